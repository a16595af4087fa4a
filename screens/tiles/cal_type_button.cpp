/*
 * Shows either a built-in picture or the placeholder on a tile. A new id is looked up through the
 * main frame, and updateImage then makes the draw layout or the SVG part visible, never both. The
 * draw layout comes from the style, and its paint callback draws the picture; a bitmap that
 * finishes loading later leads to a repaint. Setmain has to come before SetResId: without a frame
 * the id is remembered with no picture, and setting the same id again returns early.
 */
#include "screens/tiles/cal_type_button.h"

#include "foundation/log/log_file.h"
#include "order/main_frame.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/shapes.h"
#include "platform/gui/svg_image.h"
#include "screens/tiles/res_picture_paint.h"

const TClassInfo& TCalTypeButton::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TCalTypeButton>("TCalTypeButton", &TProductButtonText3lines::StaticClassInfo()).Build();
    return info;
}

TCalTypeButton::TCalTypeButton(TRSFmxSVGDocument* defaultImage) : TProductButtonText3lines(defaultImage) {}

TCalTypeButton::~TCalTypeButton()
{
    // A destructor must not let an exception out, as that would end the program, so a failing
    // cache call is logged.
    try {
        if (fMain)
            fMain->BitmapCacheCtrlDestroyed(this);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TCalTypeButton.Destroy"), e);
    }
}

void TCalTypeButton::SetResId(const QString& id)
{
    if (id == fResId)
        return;
    fResId = id;
    // Cleared before the lookup, so that without a frame the former id's picture does not stay
    // under the new id.
    fResImg = nullptr;
    try {
        if (fMain)
            fResImg = fMain->GetResImg(id, QStringLiteral("jpg"));
    } catch (const std::exception& e) {
        fResImg = nullptr;
        LogError(QStringLiteral("TCalTypeButton.setResId"), e);
    }
    updateImage();
}

void TCalTypeButton::updateImage()
{
    TProductButtonText3lines::updateImage();
    if (fDrawLayout)
        fDrawLayout->SetVisible(fResImg != nullptr);
    if (SVGPart())
        SVGPart()->SetVisible(fResImg == nullptr);
}

void TCalTypeButton::StyleApplied()
{
    fDrawLayout = FindStyleResource<TLayout>(QStringLiteral("drawlayout"));
    if (fDrawLayout)
        fDrawLayout->OnPaint = [this](TComponent*, TCanvas& canvas, const TRectF&) { layoutPaint(canvas); };
    TProductButtonText3lines::StyleApplied();
}

void TCalTypeButton::FreeStyle()
{
    TProductButtonText3lines::FreeStyle();
    if (fDrawLayout)
        fDrawLayout->OnPaint = nullptr;
    fDrawLayout = nullptr;
}

void TCalTypeButton::layoutPaint(TCanvas& canvas)
{
    try {
        PaintResPictureInLayout(fMain, this, this, fResImg, fDrawLayout, canvas);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TCalTypeButton.layouTCalTypeButtonPaint"), e);
    }
}

// The bitmap passed in is not used: the repaint runs layoutPaint, which asks the cache for it
// again.
void TCalTypeButton::OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>&)
{
    if (fDrawLayout)
        fDrawLayout->Repaint();
}
