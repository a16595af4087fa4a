/*
 * Drives the home screen from one static table whose rows link a tile field, caption, picture,
 * visibility type and workflow. OnOpen creates the tiles and subscribes to visibility changes;
 * such an event empties the button list and lays the page out again, with the shop box shown or
 * hidden to match. A click passes the terms check, clears the chosen workflow's data, sets the
 * workflow type and moves to the next step. OnClose unsubscribes and drops handlers and tile
 * pointers, so code walking the table must allow for null tiles.
 */
#include "screens/home/ctrl_home_products.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "labservice/contract/records.h"
#include "order/base/screen_enums.h"
#include "order/main_frame.h"
#include "order/main_observed_event.h"
#include "order/products/template_product.h"
#include "order/workflow/album_workflow_data.h"
#include "popups/info/ctrl_popup_media_forgotten.h"
#include "order/workflow/calendar_workflow_data.h"
#include "order/workflow/card_workflow_data.h"
#include "order/workflow/media_save_workflow_data.h"
#include "order/workflow/print_workflow_data.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/text.h"
#include "screens/home/home_button.h"
#include "screens/weblink/other_products.h"
#include "platform/gui/styled/tab_control.h"
#include "shell/main/main_frame_pending.h"
#include "shell/main/main_popup_registry.h"
#include "shell/workflow/step_registry.h"

namespace {

// The rows are shared by all instances of the screen, so a row holds no tile: field is a pointer
// to member, resolved against the screen at hand with this->*row.field.
struct THomeTileRow
{
    THomeButton* TCtrlTileChoiceHomeProducts::*field;
    // The tile's component name: macros and the screen driver find it by it.
    const char* name;
    // A function and not the text itself, so the caption is looked up when OnOpen makes the tile
    // and not once when the table is built.
    const TLangText& (*caption)();
    const char* resId;
    TProductVisibilityType visibility;
    TWorkflowType workflow;
};

} // namespace

// Nested in the screen class because the rows take the addresses of its private tile fields.
struct TCtrlTileChoiceHomeProducts::THomeTile
{
    static const std::vector<THomeTileRow>& rows()
    {
        using T = TCtrlTileChoiceHomeProducts;
        // Row order is the order in which OnOpen creates the tiles and buttonsCreate lists them.
        // Tile and tileClick take the first row with a matching visibility type, so a second row
        // of the same type would never be found by them.
        static const std::vector<THomeTileRow> table{
            {&T::ButtonHomePrints, "ButtonHomePrints",
             []() -> const TLangText& { return DefaultTexts().txPrints; }, "home_prints", pvt_print,
             TWorkflowPrint},
            {&T::ButtonHomeMediaSaves, "ButtonHomeMediaSaves",
             []() -> const TLangText& { return DefaultTexts().txMediaSaveHome; },
             "home_mediasaves", pvt_mediaSave, TWorkflowMediaSave},
            {&T::ButtonHomePhotoBooks, "ButtonHomePhotoBooks",
             []() -> const TLangText& { return DefaultTexts().txPhotoBooks; },
             "home_photobooks", pvt_book, TWorkflowAlbum},
            {&T::ButtonHomeCalendars, "ButtonHomeCalendars",
             []() -> const TLangText& { return DefaultTexts().txCalendars; },
             "home_calendars", pvt_calendar, TWorkflowCalendarMonthly},
            {&T::ButtonHomeCards, "ButtonHomeCards",
             []() -> const TLangText& { return DefaultTexts().txCards; }, "home_cards", pvt_card,
             TWorkflowCard},
            {&T::ButtonHomeDesignerPrints, "ButtonHomeDesignerPrints",
             []() -> const TLangText& { return DefaultTexts().txDesignerPrints; },
             "home_designer_prints", pvt_photoprod, TWorkflowDesignerPrint},
            {&T::ButtonHomeOtherProducts, "ButtonHomeOtherProducts",
             []() -> const TLangText& { return DefaultTexts().txOtherProducts; },
             "home_otherproducts", pvt_otherproducts, TWorkflowNone},
        };
        return table;
    }
};

// The tile fields are absent here because OnOpen creates those tiles in code.
void TCtrlTileChoiceHomeProducts::BindFields(TFieldBinder& b)
{
    TCtrlTileChoiceBase::BindFields(b);
    LC_BIND(b, LayoutHomeProductsShopInfo);
    LC_BIND(b, LayoutHomeProductsInfosContent);
    LC_BIND(b, LayoutInfosPackBalance);
    LC_BIND(b, LayoutInfosMessage);
    LC_BIND(b, RectangleHomeProductsPack);
    LC_BIND(b, RectangleHomeProductsTextBox);
    LC_BIND(b, TextHomeProductsContact);
    LC_BIND(b, TextHomeProductsEmail);
    LC_BIND(b, TextHomeProductsAddress);
    LC_BIND(b, TextHomeProductsPhone);
    LC_BIND(b, TextHomeProductsShopName);
    LC_BIND(b, TextHomeProductsMessage);
    LC_BIND(b, TextHomeProductsPackBalance);
    LC_BIND(b, ButtonMobileCart);
    LC_BIND(b, ButtonMobileShopInfo);
    LC_BIND(b, imageEditorActionsLayerLeft);
    LC_BIND(b, imageEditorActionsLayerRight);
    LC_BIND(b, imageEditorPanelHideLeft);
    LC_BIND(b, imageEditorPanelHideRight);
    LC_BIND(b, PanelPopUpWebBrowser);
    LC_BIND(b, PanelPopupWebLink);
}

void TCtrlTileChoiceHomeProducts::imageEditorSidesReset()
{
    TBounds left = imageEditorActionsLayerLeft->Margins();
    left.Left = 0;
    imageEditorActionsLayerLeft->SetMargins(left);
    TBounds right = imageEditorActionsLayerRight->Margins();
    right.Right = 0;
    imageEditorActionsLayerRight->SetMargins(right);
    imageEditorPanelHideLeft->SetStyleLookup(QStringLiteral("buttoncarretleftright"));
    imageEditorPanelHideRight->SetStyleLookup(QStringLiteral("buttoncarretrightleft"));
}

// Null for a type without a row, and also for a known type while the screen is closed, since the
// fields are null then.
THomeButton* TCtrlTileChoiceHomeProducts::Tile(TProductVisibilityType type) const
{
    for (const THomeTileRow& row : THomeTile::rows())
        if (row.visibility == type)
            return this->*row.field;
    return nullptr;
}

// The new tile is still invisible, as the THomeButton constructor hides it, and SetresId asks for
// its picture at once. The caller stores it and sets the click.
THomeButton* TCtrlTileChoiceHomeProducts::homeButtonCreate(const QString& caption, const QString& resId)
{
    auto* tile = new THomeButton(fMain);
    tile->SetText(caption);
    tile->SetresId(resId);
    tile->SetParent(fLayoutContainer);
    return tile;
}

void TCtrlTileChoiceHomeProducts::buttonsCreate()
{
    // Drops any earlier list, so repeated calls add no tile twice.
    fButtonList.emplace();
    for (const THomeTileRow& row : THomeTile::rows()) {
        THomeButton* tile = this->*row.field;
        if (!tile)
            continue;
        const TProductVisibilityMode mode = fMain->getProductVisibility(row.visibility);
        // Tiles that are loading or in error keep their place in the list. Hidden ones are left
        // out but still get their mode below, which takes them off the screen.
        if (mode != pvm_hidden)
            fButtonList->push_back(tile);
        tile->SetVisibilityMode(mode);
    }
    fButtonWidthMax = 800;
    fButtonHeightMax = 560;
    if (ButtonHomePrints) {
        // Height follows width in the ratio of the two maxima: a tile 400 wide becomes 400 * 560 /
        // 800 = 280 high.
        fButtonWidth = ButtonHomePrints->Width();
        fButtonHeight = fButtonWidth * 560 / 800;
    }
}

void TCtrlTileChoiceHomeProducts::buttonsLayout()
{
    // The base goes first, because captionsFit measures the captions in the tiles as laid out.
    TCtrlTileChoiceBase::buttonsLayout();
    captionsFit();
}

void TCtrlTileChoiceHomeProducts::captionsFit()
{
    // One size for every caption: the largest (the tile style's) at which the
    // widest still shows whole in its tile, so the tiles look alike.
    constexpr float kLargest = 22;
    constexpr float kSmallest = 12;
    // Invisible tiles are left out, so a long caption nobody sees does not shrink the others.
    std::vector<THomeButton*> shown;
    for (const THomeTileRow& row : THomeTile::rows())
        if (THomeButton* tile = this->*row.field; tile && tile->Visible())
            shown.push_back(tile);
    // Whole as set, not as the text would shrink itself in its room.
    const auto whole = [](const TText& t) {
        // Wrapped text is measured at its own width and must fit in height too; unwrapped text is
        // tested on width alone. The half unit of slack absorbs rounding: in a width of 200, text
        // of 200.4 passes and 200.6 does not.
        const TSizeF s = t.MeasureSize(t.WordWrap() ? t.Width() : 0);
        return s.width() <= t.Width() + 0.5f && (!t.WordWrap() || s.height() <= t.Height() + 0.5f);
    };
    float size = kLargest;
    // The size carries over from tile to tile and can only fall. If the first caption fits at 22
    // and the second needs 18, the third starts at 18. At 12 the search stops, even if a caption
    // is still too wide.
    for (THomeButton* tile : shown) {
        tile->ApplyStyleLookup();
        TText* text = tile->TextObject();
        if (!text)
            continue;
        tile->SetFontSize(size);
        while (size > kSmallest && !whole(*text)) {
            size -= 1;
            tile->SetFontSize(size);
        }
    }
    // Tiles measured early still have the larger size they passed at, so the final one is set on
    // them all.
    for (THomeButton* tile : shown)
        tile->SetFontSize(size);
}

// Street "1 High St", code "12345" and city "Town" give the street on the first line and 12345, a
// tab and Town on the second; with japan set the two lines swap.
QString TCtrlTileChoiceHomeProducts::AddressText(const QString& street, const QString& postalCode, const QString& city,
                                                 bool japan)
{
    // Built piecewise: an address part holding "%1" must stay as typed.
    if (japan)
        return postalCode + QLatin1Char('\t') + city + QLatin1Char('\n') + street;
    return street + QLatin1Char('\n') + postalCode + QLatin1Char('\t') + city;
}

// Missing records give empty texts, so nothing from an earlier fill stays in the box. The pack
// panel appears when there is a message, a pack tariff or both, and each part is then shown on its
// own condition.
void TCtrlTileChoiceHomeProducts::shopInfoFill()
{
    Adresse2* address = fMain->GetWebSvcAddressPhotographer();
    TextHomeProductsContact->SetText(address ? address->Identite() : QString());
    TextHomeProductsPhone->SetText(address ? address->Telephone() : QString());
    Photographe2* shop = fMain->GetWebSvcPhotographer();
    TextHomeProductsEmail->SetText(shop ? shop->Email() : QString());
    TextHomeProductsShopName->SetText(fMain->WebSvcPhotographerName());
    TextHomeProductsAddress->SetText(address ? AddressText(address->Rue(), address->CodePostal(), address->Ville(),
                                                           fMain->isJapanAddressStyle())
                                             : QString());
    KZTconsumer2* boot = fMain->GetWebSvcConsumerBoot();
    Consommateur2* full = fMain->GetWebSvcConsumerFull();
    const QString message = boot ? boot->Message_() : QString();
    const bool packs = full && full->TypeTarif() == Tarif_TypeTarif::Packs;
    if (message.isEmpty() && !packs) {
        RectangleHomeProductsPack->SetVisible(false);
        LayoutHomeProductsInfosContent->SetAlign(TAlignLayout::HorzCenter);
        const TBounds& m = RectangleHomeProductsTextBox->Margins();
        LayoutHomeProductsInfosContent->SetWidth(RectangleHomeProductsTextBox->Width() + m.Left + m.Right);
    } else {
        LayoutHomeProductsInfosContent->SetAlign(TAlignLayout::Client);
        RectangleHomeProductsPack->SetAlign(TAlignLayout::Client);
        RectangleHomeProductsPack->SetVisible(true);
        LayoutInfosMessage->SetVisible(!message.isEmpty());
        TextHomeProductsMessage->SetText(message);
        LayoutInfosPackBalance->SetVisible(packs);
        TextHomeProductsPackBalance->SetText(packs ? QString::number(full->SoldePacks()) : QString());
    }
    // The handler holds a bare this, so OnClose has to clear it. The direct call after it fits the
    // content now, without waiting for a resize.
    LayoutHomeProductsShopInfo->OnResize = [this](TComponent*) { shopInfoResize(); };
    shopInfoResize();
}

// Centres the content when there is room to spare and otherwise lets it fill the layout. A visible
// pack panel counts as wide as the text box, plus its own margins. With a text box of 300 and side
// margins of 10 throughout, needed is 320, or 640 with the panel: a layout of 700 centres the
// content, one of exactly 640 is filled.
void TCtrlTileChoiceHomeProducts::shopInfoResize()
{
    const TBounds& tm = RectangleHomeProductsTextBox->Margins();
    float needed = RectangleHomeProductsTextBox->Width() + tm.Left + tm.Right;
    if (RectangleHomeProductsPack->Visible()) {
        const TBounds& pm = RectangleHomeProductsPack->Margins();
        needed += RectangleHomeProductsTextBox->Width() + pm.Left + pm.Right;
    }
    if (LayoutHomeProductsShopInfo->Width() > needed) {
        LayoutHomeProductsInfosContent->SetAlign(TAlignLayout::HorzCenter);
        LayoutHomeProductsInfosContent->SetWidth(needed);
    } else {
        LayoutHomeProductsInfosContent->SetAlign(TAlignLayout::Client);
    }
}

std::optional<TMainPopupKind> TCtrlTileChoiceHomeProducts::TermsPopupNeeded(IMainFrame* main)
{
    // Between a change of shop and the next reset there is no order: the
    // terms count as not accepted then.
    TPrintOrder* order = main->GetOrder();
    const bool accepted = order && order->acceptedCgv();
    if (accepted)
        return std::nullopt;
    // A kiosk looks at its own conditions alone and never falls through to the general terms
    // below, which need both a non-empty text and the mandatory flag.
    if (main->IsKiosk()) {
        ConditionsKioskUse2* cond = main->GetWebSvcCondKioskUse();
        if (cond && cond->ConditionsEnabled())
            return TMainPopupKind::CondKioskUse;
        return std::nullopt;
    }
    if (!main->GetWebSvcPhotographerCgv().isEmpty() && main->isCguMandatory())
        return TMainPopupKind::Cgv;
    return std::nullopt;
}

bool TCtrlTileChoiceHomeProducts::conditionsAccepted(const TProc& acceptProc)
{
    const std::optional<TMainPopupKind> kind = TermsPopupNeeded(fMain);
    if (!kind)
        return true;
    TMainPopupRequest request;
    request.kind = *kind;
    request.main = fMain;
    request.acceptProc = acceptProc;
    QVariant panel;
    const QString panelName =
        *kind == TMainPopupKind::CondKioskUse ? QStringLiteral("PanelPopupCondKioskUse") : QStringLiteral("PanelPopUpCgv");
    // If the lookup fails, the request keeps its default background. The variant carries a bare
    // void*, so what was stored must have been a TControl* for the cast back to be valid.
    if (fMain->GetFieldValueByName(panelName, panel))
        request.background = static_cast<TControl*>(panel.value<void*>());
    fMain->popupAdd(CreateMainPopup(request));
    return false;
}

void TCtrlTileChoiceHomeProducts::tileClick(TProductVisibilityType type)
{
    try {
        const auto row = std::find_if(THomeTile::rows().begin(), THomeTile::rows().end(),
                                      [type](const THomeTileRow& r) { return r.visibility == type; });
        // Launches a link and starts no workflow, so it leaves before the terms check, and the
        // TWorkflowNone in its row is not applied here.
        if (type == pvt_otherproducts) {
            TOtherProductsLink::Launch(fMain, PanelPopUpWebBrowser, PanelPopupWebLink);
            return;
        }
        // The popup may outlast this screen, so the callback holds a weak pointer and does nothing
        // once the screen is gone. On acceptance tileClick runs again from the top and repeats the
        // terms check.
        std::weak_ptr<TCtrlTileChoiceHomeProducts> weak = self();
        if (!conditionsAccepted([weak, type] {
                if (auto s = weak.lock())
                    s->tileClick(type);
            }))
            return;
        switch (type) {
        case pvt_print:
            WorkflowDataClear<TWorkflowDataProductPrint>();
            break;
        case pvt_mediaSave: {
            WorkflowDataClear<TWorkflowDataProductMediaSave>();
            auto data = WorkflowData<TWorkflowDataProductMediaSave>();
            if (data && data->HasOnlyCdToBurnOnKioskProducts())
                if (TPrintOrder* order = fMain->GetOrder())
                    order->CheckNoCdToBurnOnKiosk();
            break;
        }
        case pvt_book:
            WorkflowDataClear<TWorkflowDataProductAlbum>();
            break;
        case pvt_calendar:
            WorkflowDataClear<TWorkflowDataProductCalendar>();
            break;
        case pvt_card:
        case pvt_photoprod:
            // Cards and designer prints share one data type and are told apart by mode, which is
            // set after the clear so that the clear cannot wipe it.
            WorkflowDataClear<TWorkflowDataProductCard>();
            WorkflowData<TWorkflowDataProductCard>()->mode =
                type == pvt_card ? TTemplateType::ClassicTemplate : TTemplateType::DesignerPrint;
            break;
        default:
            break;
        }
        // Set before the step forward, which would otherwise start with the TWorkflowNone that
        // OnOpen left.
        fMain->setWorkflowType(row->workflow);
        fMain->goWorkflowNext(true);
    } catch (const std::exception& e) {
        fMain->ShowEx(e, nullptr);
    }
}

std::shared_ptr<TCtrlTileChoiceHomeProducts> TCtrlTileChoiceHomeProducts::self()
{
    // Needs a shared_ptr that already owns the screen, so it cannot be called from the
    // constructor.
    return std::static_pointer_cast<TCtrlTileChoiceHomeProducts>(shared_from_this());
}

void TCtrlTileChoiceHomeProducts::mobileButtonsUpdate()
{
    const bool mobile = fMain->KZTdesign() == kztd_mobile;
    // Only pvm_visible counts: while the setting is loading or in error the button stays hidden.
    ButtonMobileShopInfo->SetVisible(mobile && fMain->getProductVisibility(pvt_common) == pvm_visible);
    ButtonMobileCart->SetVisible(mobile && fMain->getProductVisibility(pvt_all) == pvm_visible);
}

void TCtrlTileChoiceHomeProducts::OnOpen(IMainFrame* main)
{
    TCtrlTileChoiceBase::OnOpen(main);
    // A customer who hid the editor's side panels finds them shown next time.
    imageEditorSidesReset();
    if (fMain->KZTdesign() == kztd_home) {
        setPageTitle(DefaultTexts().txWelcomeToApp.Text());
        const TBounds& m = LayoutHomeProductsShopInfo->Margins();
        // The height is counted even if the box is hidden now; EventObserved can show it later
        // without touching this sum.
        fHeightAlreadyUsed += LayoutHomeProductsShopInfo->Height() + m.Top + m.Bottom;
        const bool shown = fMain->getProductVisibility(pvt_common) == pvm_visible;
        if (shown)
            shopInfoFill();
        LayoutHomeProductsShopInfo->SetVisible(shown);
        RectangleHomeProductsTextBox->SetVisible(shown);
    } else {
        LayoutHomeProductsShopInfo->SetVisible(false);
        RectangleHomeProductsTextBox->SetVisible(false);
    }
    for (const THomeTileRow& row : THomeTile::rows()) {
        THomeButton* tile = homeButtonCreate(row.caption().Text(), QLatin1String(row.resId));
        tile->SetName(QLatin1String(row.name));
        this->*row.field = tile;
        const TProductVisibilityType type = row.visibility;
        tile->OnClick = [this, type](TComponent*) { tileClick(type); };
    }
    // Showing the shop box above realigns the page, which laid out a list
    // made before the tiles existed and kept the page's size: the window's
    // resize after the open must place the tiles.
    buttonsForget();
    // A default QSizeF is -1 by -1 and so matches no real page size.
    fszFrm = QSizeF();
    fMain->setWorkflowType(TWorkflowNone);
    if (TPrintOrder* order = fMain->GetOrder())
        order->ProductsClean();
    mobileButtonsUpdate();
    fMain->setWorkflowStepMax(wsTileChoiceHomeProducts);
    fMain->EventObserverRegister(self(), moe_productVisibility);
    fObserving = true;
    // A kiosk customer who walks away from a fresh order may have left a stick or a phone.
    TCtrlPopupMediaForgotten::OpenWhenMediumLeft(fMain);
}

void TCtrlTileChoiceHomeProducts::EventObserved(TMainObservedEvent evtype, void*)
{
    if (evtype != moe_productVisibility)
        return;
    mobileButtonsUpdate();
    if (fMain->KZTdesign() == kztd_home) {
        const bool shown = fMain->getProductVisibility(pvt_common) == pvm_visible;
        // Acts on a change of state alone: a box already in view keeps its texts, and one coming
        // into view is filled before it is shown.
        if (!shown && LayoutHomeProductsShopInfo->Visible()) {
            LayoutHomeProductsShopInfo->SetVisible(false);
            RectangleHomeProductsTextBox->SetVisible(false);
        } else if (shown && !LayoutHomeProductsShopInfo->Visible()) {
            shopInfoFill();
            LayoutHomeProductsShopInfo->SetVisible(true);
            RectangleHomeProductsTextBox->SetVisible(true);
        }
    }
    // Emptied only: the tiles keep their clicks for the new list.
    fButtonList.reset();
    buttonsLayout();
}

void TCtrlTileChoiceHomeProducts::OnClose()
{
    // Unsubscribing comes first so that no visibility event reaches a screen whose tiles are being
    // let go. The flag keeps a repeated OnClose from unregistering twice.
    if (fObserving) {
        fMain->EventObserverUnregister(self(), moe_productVisibility);
        fObserving = false;
    }
    for (const THomeTileRow& row : THomeTile::rows()) {
        // The tile is not deleted here, so its handler, which captures this screen, must go before
        // the pointer is dropped.
        if (THomeButton* tile = this->*row.field)
            tile->OnClick = nullptr;
        this->*row.field = nullptr;
    }
    TCtrlTileChoiceBase::OnClose();
    ButtonMobileCart->SetVisible(false);
    ButtonMobileShopInfo->SetVisible(false);
    LayoutHomeProductsShopInfo->OnResize = nullptr;
}

// Registers a factory, so this call makes no screen itself. Create hands back a shared_ptr, which
// self() relies on.
void RegisterHomeStep()
{
    RegisterStepClass(wsTileChoiceHomeProducts,
                      [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
                          return TCtrlCommonBase::Create<TCtrlTileChoiceHomeProducts>(
                              main, static_cast<TControl*>(page));
                      });
}
