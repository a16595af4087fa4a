/*
 * Draws a home tile from a resource picture, falls back to the style's SVG part when there is
 * none, and lays loading or error layers over it by visibility mode. The picture and the mode
 * belong to the tile and outlive a style, while the layout pointers are borrowed from the style
 * between StyleApplied and FreeStyle. They are null outside that span, so they are tested before
 * use.
 */
#include "screens/home/home_button.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "order/main_frame.h"
#include "platform/gui/shapes.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"
#include "screens/tiles/res_picture_paint.h"

#include "platform/gui/class_registry.h"

const TClassInfo& THomeButton::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<THomeButton>("THomeButton", &TTileButton::StaticClassInfo()).Build();
    return info;
}

THomeButton::THomeButton(IMainFrame* main) : TTileButton(nullptr, QStringLiteral("btntileblack")), fMain(main)
{
    SetVisible(false);
}

THomeButton::~THomeButton()
{
    // The frame is told so that its bitmap cache can forget this control. An exception leaving a
    // destructor would end the program, so it is logged instead.
    try {
        if (fMain)
            fMain->BitmapCacheCtrlDestroyed(this);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("THomeButton.Destroy"), e);
    }
}

void THomeButton::SetresId(const QString& id)
{
    if (id == fResId)
        return;
    fResId = id;
    // Cleared before loading, so a failed load shows the SVG part and not the previous picture.
    fHomeImg = nullptr;
    try {
        if (fMain)
            fHomeImg = fMain->GetResImg(id, QStringLiteral("jpg"));
    } catch (const std::exception& e) {
        fHomeImg = nullptr;
        LogError(QStringLiteral("THomeButton.sethomeId"), e);
    }
    updateImage();
}

void THomeButton::updateImage()
{
    TTileButton::updateImage();
    if (fDrawLayout)
        fDrawLayout->SetVisible(fHomeImg != nullptr);
    if (SVGPart())
        SVGPart()->SetVisible(fHomeImg == nullptr);
}

void THomeButton::SetVisibilityMode(TProductVisibilityMode mode)
{
    if (mode == fVisibilityMode)
        return;
    fVisibilityMode = mode;
    visibilityStatesUpdate();
    // Only hiding is done here; leaving pvm_hidden does not make the tile visible again.
    if (mode == pvm_hidden)
        SetVisible(false);
}

void THomeButton::visibilityStatesUpdate()
{
    const bool loading = fVisibilityMode == pvm_loading;
    if (fLoadingAni)
        fLoadingAni->SetRunning(loading);
    if (fLoadingLayout)
        fLoadingLayout->SetVisible(loading);
    if (fErrorLayout)
        fErrorLayout->SetVisible(fVisibilityMode == pvm_error);
}

void THomeButton::StyleApplied()
{
    fDrawLayout = FindStyleResource<TLayout>(QStringLiteral("drawlayout"));
    if (fDrawLayout)
        fDrawLayout->OnPaint = [this](TComponent*, TCanvas& canvas, const TRectF& rect) {
            layoutHomeButtonPaint(canvas, rect);
        };
    if (auto* t = FindStyleResource<TText>(QStringLiteral("textloading")))
        t->SetText(DefaultTexts().txLoading.Text());
    fLoadingLayout = FindStyleResource<TLayout>(QStringLiteral("layoutloading"));
    fLoadingAni = FindStyleResource<TAniIndicator>(QStringLiteral("aniloading"));
    if (auto* t = FindStyleResource<TText>(QStringLiteral("texterror")))
        t->SetText(DefaultTexts().txLoadError.Text());
    fErrorLayout = FindStyleResource<TLayout>(QStringLiteral("layouterror"));
    // The mode may have been set before the style existed, so it is applied again to the newly
    // found parts.
    visibilityStatesUpdate();
    TTileButton::StyleApplied();
}

void THomeButton::FreeStyle()
{
    // The layouts and the animation belong to the style, which the base frees.
    if (fDrawLayout)
        fDrawLayout->OnPaint = nullptr;
    if (fLoadingAni)
        fLoadingAni->SetRunning(false);
    // Handlers are detached and the animation stopped while the parts still exist; the pointers
    // are cleared afterwards so that none is left dangling.
    TTileButton::FreeStyle();
    fDrawLayout = nullptr;
    fLoadingLayout = nullptr;
    fErrorLayout = nullptr;
    fLoadingAni = nullptr;
}

void THomeButton::layoutHomeButtonPaint(TCanvas& canvas, const TRectF&)
{
    try {
        PaintResPictureInLayout(fMain, this, this, fHomeImg, fDrawLayout, canvas);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("THomeButton.layoutHomeButtonPaint"), e);
    }
}

void THomeButton::OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>&)
{
    // The bitmap is not kept here: a repaint runs the paint handler again, now that it has loaded.
    if (fDrawLayout)
        fDrawLayout->Repaint();
}
