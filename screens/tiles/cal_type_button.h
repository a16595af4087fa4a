#pragma once

#include "listviews/controls/floating_button.h"
#include "order/bitmapcache/order_bitmap.h"

class TCanvas;
class TOrderImageBase;

// A three-line product tile showing a built-in picture (named by ResId)
// through the bitmap cache; the placeholder picture shows while there is none.
class TCalTypeButton : public TProductButtonText3lines, public IOrderBitmapNotif
{
    LC_GUI_CLASS(TCalTypeButton)

public:
    explicit TCalTypeButton(TRSFmxSVGDocument* defaultImage = nullptr);
    ~TCalTypeButton() override;

    IMainFrame* main() const { return fMain; }
    void Setmain(IMainFrame* main) { fMain = main; }
    const QString& ResId() const { return fResId; }
    void SetResId(const QString& id);
    // Owned by the window's resource picture cache.
    TOrderImageBase* ResImg() const { return fResImg; }

    void updateImage() override;
    void OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>& bmp) override;
    TComponent* NotifComponent() override { return this; }

    TLayout* DrawLayout() const { return fDrawLayout; }

protected:
    void StyleApplied() override;
    void FreeStyle() override;

private:
    void layoutPaint(TCanvas& canvas);

    QString fResId;
    TLayout* fDrawLayout = nullptr;
    IMainFrame* fMain = nullptr;
    TOrderImageBase* fResImg = nullptr;
};
