#include "screens/home/home_button.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "order/base/ctrl_screen_base.h"
#include "order/bitmapcache/order_bitmap_cache.h"
#include "order/images/order_image.h"
#include "order/main_frame.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/shapes.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"
#include "sources/media/workflow_data_source.h"

#include "platform/gui/class_registry.h"

#include <cmath>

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
    visibilityStatesUpdate();
    TTileButton::StyleApplied();
}

void THomeButton::FreeStyle()
{
    TTileButton::FreeStyle();
    if (fDrawLayout)
        fDrawLayout->OnPaint = nullptr;
    if (fLoadingAni)
        fLoadingAni->SetRunning(false);
    fDrawLayout = nullptr;
    fLoadingLayout = nullptr;
    fErrorLayout = nullptr;
    fLoadingAni = nullptr;
}

void THomeButton::layoutHomeButtonPaint(TCanvas& canvas, const TRectF&)
{
    if (!fHomeImg || !fMain || !fDrawLayout)
        return;
    // The canvas paints in the draw layout's own coordinates.
    const TRectF rect = fDrawLayout->LocalRect();
    try {
        fMain->BitmapCacheCtrlStartUse(this);
        struct TEndUse
        {
            IMainFrame* main;
            TComponent* ctrl;
            ~TEndUse() { main->BitmapCacheCtrlEndUse(ctrl, true); }
        } endUse{fMain, this};
        const qint32 w = qint32(std::lround(rect.width()));
        const qint32 h = qint32(std::lround(rect.height()));
        std::shared_ptr<IOrderBitmap> bmp = fMain->BitmapCache(fHomeImg, w, h, obm_sizeMax);
        TThreadTaskQueueBase* queue = &TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(fMain)->bitmapTaskQueue();
        if (!bmp || !bmp->IsBitmapLoaded(queue, this, false))
            return;
        const std::shared_ptr<IOrderBitmap2D> b = bmp->Bitmap();
        if (!b)
            return;
        const float bw = float(b->Width());
        const float bh = float(b->Height());
        const float left = float(rect.left()) + (float(rect.width()) - bw) / 2;
        const float top = float(rect.top()) + (float(rect.height()) - bh) / 2;
        canvas.DrawBitmap(b->Data(), TRectF(0, 0, bw, bh), TRectF(left, top, bw, bh), 1, true);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("THomeButton.layoutHomeButtonPaint"), e);
    }
}

void THomeButton::OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>&)
{
    if (fDrawLayout)
        fDrawLayout->Repaint();
}
