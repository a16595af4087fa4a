#pragma once

#include "order/bitmapcache/order_bitmap.h"
#include "order/main_observer.h"
#include "order/order/print_order.h"
#include "popups/products/ctrl_popup_product_info.h"
#include "screens/tiles/cal_type_button.h"
#include "screens/tiles/tile_choice_base.h"

#include <memory>

class TGroupIdChoice;
class TLayout;
class TTimer;
class TText;
class TTirageProduct;
template <class T>
class TOwnerList;
using TGroupIdChoiceList = TOwnerList<TGroupIdChoice>;

// A tile of the print group, surface and finish steps.
class TProductChoicePrintButton : public TProductButton
{
    LC_GUI_CLASS(TProductChoicePrintButton)

public:
    explicit TProductChoicePrintButton(TRSFmxSVGDocument* defaultImage = nullptr) : TProductButton(defaultImage) {}
    // Owned by the print workflow data.
    TGroupIdChoice* choiceId() const { return fChoiceId; }
    void SetchoiceId(TGroupIdChoice* c) { fChoiceId = c; }

private:
    TGroupIdChoice* fChoiceId = nullptr;
};

// The steps that narrow the print catalogue by one of the workflow data's
// choice lists; a single choice is taken by itself and the step is hidden.
class TCtrlProductChoicePrintBase : public TCtrlProductChoiceBase
{
public:
    using TCtrlProductChoiceBase::TCtrlProductChoiceBase;

    // Builds the tiles: raises "No choice found" without any.
    void OnOpen(IMainFrame* main) override;
    void buttonsCreate() override;

    virtual TProductChoicePrintButton* printButtonCreate(TGroupIdChoice* choice);
    virtual void singleChoiceAutoSelect();
    virtual void choiceSelect(TGroupIdChoice* choice) = 0;
    virtual TGroupIdChoiceList* choiceList() = 0;

protected:
    // The page title, outside the mobile design.
    virtual QString pageTitle() = 0;
};

class TCtrlProductChoicePrintGroup : public TCtrlProductChoicePrintBase
{
public:
    using TCtrlProductChoicePrintBase::TCtrlProductChoicePrintBase;
    QString ClassName() const override { return QStringLiteral("TCtrlProductChoicePrintGroup"); }
    QString TopBarTitle() override;
    void choiceSelect(TGroupIdChoice* choice) override;
    TGroupIdChoiceList* choiceList() override;

protected:
    QString pageTitle() override;
};

class TCtrlProductChoicePrintSurface : public TCtrlProductChoicePrintBase
{
public:
    using TCtrlProductChoicePrintBase::TCtrlProductChoicePrintBase;
    QString ClassName() const override { return QStringLiteral("TCtrlProductChoicePrintSurface"); }
    QString TopBarTitle() override;
    void choiceSelect(TGroupIdChoice* choice) override;
    TGroupIdChoiceList* choiceList() override;

protected:
    QString pageTitle() override;
};

class TCtrlProductChoicePrintFinish : public TCtrlProductChoicePrintBase
{
public:
    using TCtrlProductChoicePrintBase::TCtrlProductChoicePrintBase;
    QString ClassName() const override { return QStringLiteral("TCtrlProductChoicePrintFinish"); }
    QString TopBarTitle() override;
    void choiceSelect(TGroupIdChoice* choice) override;
    TGroupIdChoiceList* choiceList() override;

protected:
    QString pageTitle() override;
};

// A border tile: with or without the classic white border.
class TProductBorderButton : public TCalTypeButton
{
    LC_GUI_CLASS(TProductBorderButton)

public:
    explicit TProductBorderButton(TRSFmxSVGDocument* defaultImage = nullptr) : TCalTypeButton(defaultImage) {}
    bool border() const { return fBorder; }
    void Setborder(bool b) { fBorder = b; }

private:
    bool fBorder = false;
};

// The white border: finds or adds the order's print product of the chosen
// record, and shows its information over the next step when it has some.
class TCtrlProductChoicePrintBorder : public TCtrlProductChoiceBase, public IProductInfoPopup
{
public:
    using TCtrlProductChoiceBase::TCtrlProductChoiceBase;
    QString ClassName() const override { return QStringLiteral("TCtrlProductChoicePrintBorder"); }
    void OnOpen(IMainFrame* main) override;
    QString TopBarTitle() override;
    void buttonsCreate() override;

    void borderSelect(TProductBorderButton* tile);
    void popupProductInfo(TTirageProduct* product);
    TTirageProduct* PrintProduct() const { return fPrintProduct; }

    // --- IProductInfoPopup
    QString productTitle(TTileButton* tile) override;
    QString productDetails(TTileButton* tile) override;
    TTileButton* createPreviewButton(TTileButton*) override { return nullptr; }
    TSizeF productSizeMm(TTileButton*) override { return TSizeF(-1, -1); }
    void executeChoiceButtonClick(TTileButton* tile, const std::shared_ptr<TOrderImageArcList>& pictures) override;
    void productCancel(void* unused) override;
    IMainFrame* mainFrame() override { return fMain; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    TTirageProduct* fPrintProduct = nullptr;
    TPanel* PanelPopupProductInfo = nullptr;
};

class TCtrlProductChoicePrintFront;

// A front-print tile: the sample picture of its date format, framed.
class TProductFrontButton : public TProductButton, public IOrderBitmapNotif
{
    LC_GUI_CLASS(TProductFrontButton)

public:
    explicit TProductFrontButton(TRSFmxSVGDocument* defaultImage = nullptr) : TProductButton(defaultImage) {}
    ~TProductFrontButton() override;

    TPrintDateFormat dateFormat() const { return fDateFormat; }
    void SetdateFormat(TPrintDateFormat f) { fDateFormat = f; }
    TCtrlProductChoicePrintFront* notif() const { return fNotif; }
    void Setnotif(TCtrlProductChoicePrintFront* n) { fNotif = n; }
    TLayout* DrawPreviewLayout() const { return fDrawPreviewLayout; }
    // The frame of the last sample drawn; empty when none was.
    TRectF LastDrawn() const { return fLastDrawn; }

    void OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>& bmp) override;
    TComponent* NotifComponent() override { return this; }

protected:
    void StyleApplied() override;
    void FreeStyle() override;

private:
    void layoutPreviewPaint(TCanvas& canvas, const TRectF& rect);

    TPrintDateFormat fDateFormat = pdWithout;
    TCtrlProductChoicePrintFront* fNotif = nullptr;
    TLayout* fDrawPreviewLayout = nullptr;
    TRectF fLastDrawn;
};

// The date printed on the pictures. While a sample picture is missing the
// window's waiting indicator shows; it never outlives the step nor a
// bounded wait for the download.
class TCtrlProductChoicePrintFront : public TCtrlProductChoiceBase, public IMainObserver
{
public:
    // How long the samples are waited for before the tiles paint without them.
    static constexpr int kSampleWaitMs = 10000;

    using TCtrlProductChoiceBase::TCtrlProductChoiceBase;
    QString ClassName() const override { return QStringLiteral("TCtrlProductChoicePrintFront"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    QString TopBarTitle() override;
    void OnStepResize(TControl* tabControl) override;
    void buttonsCreate() override;
    void EventObserved(TMainObservedEvent evtype, void* data) override;

    void frontSelect(TProductFrontButton* tile);
    void waitingForImagesSet(bool waiting);
    bool IsWaitingForImages() const { return fIsWaitingForImages; }
    bool WaitGaveUp() const { return fWaitGaveUp; }
    // The sample picture of a date format; null without one.
    TOrderImageBase* samplePicture(TPrintDateFormat format);
    TText* CautionText() const { return TextPrintFrontCaution; }
    // Runs while a sample is waited for.
    TTimer* WaitTimer() const { return fWaitTimer.get(); }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    void repaintTiles();

    bool fIsWaitingForImages = false;
    bool fWaitGaveUp = false;
    std::unique_ptr<TTimer> fWaitTimer;
    TText* TextPrintFrontCaution = nullptr;
    TLayout* LayoutPrintFrontCaution = nullptr;
};

void RegisterPrintChoiceSteps();
