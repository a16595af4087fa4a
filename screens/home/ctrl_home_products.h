#pragma once

#include "catalog/shopinfo/product_visibility.h"
#include "order/main_observer.h"
#include "order/order/print_order.h"
#include "screens/tiles/tile_choice_base.h"
#include "shell/main/main_popup_registry.h"

#include <optional>

#include <functional>
#include <memory>

class THomeButton;
class TRectangle;
class TButton;

// The home step: one picture tile per product family the shop offers, and
// in the home design the shop's contact box.
class TCtrlTileChoiceHomeProducts : public TCtrlTileChoiceBase,
                                    public IMainObserver
{
public:
    using TCtrlTileChoiceBase::TCtrlTileChoiceBase;

    QString ClassName() const override { return QStringLiteral("TCtrlTileChoiceHomeProducts"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void buttonsCreate() override;
    void buttonsLayout() override;
    void EventObserved(TMainObservedEvent evtype, void* data) override;

    THomeButton* homeButtonCreate(const QString& caption, const QString& resId);
    // True when no terms popup is needed; otherwise one is open and runs
    // acceptProc once the customer accepts.
    bool conditionsAccepted(const TProc& acceptProc);
    // Which terms popup a click must open first, if any.
    static std::optional<TMainPopupKind> TermsPopupNeeded(IMainFrame* main);
    void shopInfoFill();
    void shopInfoResize();

    // The tile of a family, in the table's order.
    THomeButton* Tile(TProductVisibilityType type) const;

    // The shop box's address in the one or the other order.
    static QString AddressText(const QString& street, const QString& postalCode, const QString& city, bool japan);

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    struct THomeTile;
    void tileClick(TProductVisibilityType type);
    void mobileButtonsUpdate();
    void captionsFit();

    THomeButton* ButtonHomePrints = nullptr;
    THomeButton* ButtonHomeMediaSaves = nullptr;
    THomeButton* ButtonHomePhotoBooks = nullptr;
    THomeButton* ButtonHomeCalendars = nullptr;
    THomeButton* ButtonHomeCards = nullptr;
    THomeButton* ButtonHomeDesignerPrints = nullptr;
    THomeButton* ButtonHomeOtherProducts = nullptr;

    TLayout* LayoutHomeProductsShopInfo = nullptr;
    TLayout* LayoutHomeProductsInfosContent = nullptr;
    TLayout* LayoutInfosPackBalance = nullptr;
    TLayout* LayoutInfosMessage = nullptr;
    TRectangle* RectangleHomeProductsPack = nullptr;
    TRectangle* RectangleHomeProductsTextBox = nullptr;
    TText* TextHomeProductsContact = nullptr;
    TText* TextHomeProductsEmail = nullptr;
    TText* TextHomeProductsAddress = nullptr;
    TText* TextHomeProductsPhone = nullptr;
    TText* TextHomeProductsShopName = nullptr;
    TText* TextHomeProductsMessage = nullptr;
    TText* TextHomeProductsPackBalance = nullptr;
    TControl* ButtonMobileCart = nullptr;
    TControl* ButtonMobileShopInfo = nullptr;
    TControl* PanelPopUpWebBrowser = nullptr;
    TControl* PanelPopupWebLink = nullptr;
    // The image editor's side panels, put back in their shown state.
    TLayout* imageEditorActionsLayerLeft = nullptr;
    TLayout* imageEditorActionsLayerRight = nullptr;
    TButton* imageEditorPanelHideLeft = nullptr;
    TButton* imageEditorPanelHideRight = nullptr;
    void imageEditorSidesReset();
    std::shared_ptr<TCtrlTileChoiceHomeProducts> self();
    bool fObserving = false;
};

void RegisterHomeStep();
