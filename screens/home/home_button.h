/*
 * Declares a clickable tile that joins a built-in picture, a visibility mode and the parts of its
 * style. The mode drives both readiness and the loading and error parts, while
 * OnOrderBitmapLoaded() receives the picture's bitmap notifications. The part pointers depend on
 * the style, which comes and goes through StyleApplied() and FreeStyle().
 */
#pragma once

#include "catalog/shopinfo/product_visibility.h"
#include "foundation/tasks/macro_gui_feedback.h"
#include "listviews/controls/floating_button.h"
#include "order/bitmapcache/order_bitmap.h"

class TAniIndicator;
class TCanvas;
class TOrderImageBase;

// A home tile: a built-in picture painted through the bitmap cache, and
// loading and error parts that follow the family's visibility.
class THomeButton : public TTileButton, public IMacroGuiFeedBack, public IOrderBitmapNotif
{
    LC_GUI_CLASS(THomeButton)

public:
    explicit THomeButton(IMainFrame* main = nullptr);
    ~THomeButton() override;

    const QString& resId() const { return fResId; }
    void SetresId(const QString& id);
    IMainFrame* main() const { return fMain; }
    void Setmain(IMainFrame* main) { fMain = main; }
    TProductVisibilityMode VisibilityMode() const { return fVisibilityMode; }
    void SetVisibilityMode(TProductVisibilityMode mode);
    TOrderImageBase* HomeImg() const { return fHomeImg; }

    void updateImage() override;
    void visibilityStatesUpdate();

    // Only pvm_loading reports the tile as not ready. A hidden or failed family counts as ready.
    bool isGuiReady() override { return fVisibilityMode != pvm_loading; }
    void OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>& bmp) override;
    TComponent* NotifComponent() override { return this; }

    // The layouts and the indicator start as null, so whoever reads them before the tile is styled
    // must wait or check.
    TLayout* DrawLayout() const { return fDrawLayout; }
    TLayout* LoadingLayout() const { return fLoadingLayout; }
    TLayout* ErrorLayout() const { return fErrorLayout; }
    TAniIndicator* LoadingAni() const { return fLoadingAni; }

protected:
    void StyleApplied() override;
    void FreeStyle() override;

private:
    void layoutHomeButtonPaint(TCanvas& canvas, const TRectF& rect);

    TOrderImageBase* fHomeImg = nullptr;
    QString fResId;
    TLayout* fDrawLayout = nullptr;
    TLayout* fLoadingLayout = nullptr;
    TLayout* fErrorLayout = nullptr;
    TAniIndicator* fLoadingAni = nullptr;
    IMainFrame* fMain = nullptr;
    // Starts hidden, so a new tile already counts as ready.
    TProductVisibilityMode fVisibilityMode = pvm_hidden;
};
