/*
 * Runs the basket step: it turns the current order into a column of line controls and keeps the
 * disc and index options, the subtotal and the reachable workflow steps in agreement with it.
 * OnOpen() builds the lines and then observes order events; a reload rebuilds the lines, other
 * events refresh the total alone. Changes go into the order first and are then announced with
 * orderChanged(). The lines refer to the order's products by pointer, so they must be dropped or
 * rebuilt when the product lists change. OnClose() undoes what OnOpen() set up.
 */
#include "checkout/cart/ctrl_shopping_cart.h"

#include "checkout/cart/cross_selling.h"
#include "checkout/cart/customer_details_reset.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "labservice/contract/records.h"
#include "order/base/connection_mode.h"
#include "order/base/screen_enums.h"
#include "order/main_observed_event.h"
#include "order/order/print_order.h"
#include "order/products/album_product.h"
#include "order/products/print_product.h"
#include "order/products/template_product.h"
#include "order/workflow/album_workflow_data.h"
#include "order/workflow/calendar_workflow_data.h"
#include "order/workflow/card_workflow_data.h"
#include "order/workflow/media_save_workflow_data.h"
#include "order/workflow/print_workflow_data.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/text.h"
#include "platform/gui/styled/tab_control.h"
#include "shell/workflow/step_registry.h"

#include <cmath>

namespace {

// refreshTotal() multiplies these by the number of lines instead of measuring the controls, so a
// line whose real height changes needs its constant changed too.
constexpr float kLineHeight = 121;
constexpr float kLineHeightMobile = 112;
constexpr float kOptionLineHeight = 56;

} // namespace

// Repeats the releases of OnClose() for a step destroyed while still open; after a close there is
// nothing left to release here.
TCtrlShoppingCart::~TCtrlShoppingCart()
{
    // Lines first: they tell the main frame they go.
    fShoppingCartList.clear();
    fShoppingCartOptionDictionary.clear();
    fShoppingCartCrossSelling.reset();
}

void TCtrlShoppingCart::BindFields(TFieldBinder& b)
{
    TCtrlStepBase::BindFields(b);
    LC_BIND(b, layoutShoppingCartContent);
    LC_BIND(b, VertScrollBoxShoppingCartContent);
    LC_BIND(b, LayoutShoppingCartCheckout);
    LC_BIND(b, LayoutShoppingCartBottom);
    LC_BIND(b, LayoutShoppingCartSubTotal);
    // The action's caption carries the cart's amount. This class adds up no prices itself; it puts
    // the caption into the subtotal texts.
    LC_BIND(b, ActionCart);
    LC_BIND(b, TextShoppingCartSubTotal);
    LC_BIND(b, ButtonShoppingCartHome);
    LC_BIND(b, ButtonShoppingCartOrder);
}

// Works only while a shared_ptr owns the step, so it can't be used in the constructor or the
// destructor.
std::shared_ptr<TCtrlShoppingCart> TCtrlShoppingCart::self()
{
    return std::static_pointer_cast<TCtrlShoppingCart>(shared_from_this());
}

bool TCtrlShoppingCart::mobile()
{
    return fMain->KZTdesign() == kztd_mobile;
}

QString TCtrlShoppingCart::TopBarTitle()
{
    return DefaultTexts().txBasket.Text();
}

QString TCtrlShoppingCart::TopBarSubTitle()
{
    // Without a bound action the text is formatted with an empty amount.
    return FormatText(DefaultTexts().txCartSubtotal.Text(), {ActionCart ? ActionCart->Text() : QString()});
}

// ------------------------------------------------------------------ lifecycle

void TCtrlShoppingCart::OnOpen(IMainFrame* main)
{
    TCtrlStepBase::OnOpen(main);
    CustomerDetailsReset();
    // Comes before refreshLines(), so that the lines are built from the product lists as this call
    // leaves them.
    if (TPrintOrder* order = fMain->GetOrder())
        order->ProductsClean();
    refreshLines();
    const bool isMobile = mobile();
    if (isMobile) {
        LayoutShoppingCartSubTotal->SetVisible(false);
        LayoutShoppingCartBottom->SetHeight(55);
        ButtonShoppingCartHome->SetVisible(true);
        // The home action's own caption is the top bar's; this button says where it leads.
        ButtonShoppingCartHome->SetText(DefaultTexts().txContinueShopping.Text());
        ButtonShoppingCartHome->SetScale(TPointF(1, 1));
        ButtonShoppingCartHome->SetMargins(TBounds{ButtonShoppingCartHome->Margins().Left, 10,
                                                   ButtonShoppingCartHome->Margins().Right, 5});
        ButtonShoppingCartOrder->SetScale(TPointF(1, 1));
        ButtonShoppingCartOrder->SetMargins(TBounds{ButtonShoppingCartOrder->Margins().Left, 10,
                                                    ButtonShoppingCartOrder->Margins().Right, 5});
    } else {
        // Exists only outside the mobile design, which is why the other methods test this pointer
        // before they touch a tile.
        fShoppingCartCrossSelling = std::make_unique<TShoppingCartCrossSelling>(nullptr);
        fShoppingCartCrossSelling->Setmain(fMain);
        // The panel keeps the step as a bare pointer. That holds because the step owns the panel
        // and releases it no later than in its own destructor.
        fShoppingCartCrossSelling->SetoptionNotif(this);
        fShoppingCartCrossSelling->SetParent(LayoutShoppingCartCheckout);
        fShoppingCartCrossSelling->SetVisible(true);
        LayoutShoppingCartSubTotal->SetVisible(true);
        LayoutShoppingCartBottom->SetHeight(300);
        ButtonShoppingCartHome->SetVisible(false);
        ButtonShoppingCartOrder->SetScale(TPointF(1.5f, 1.5f));
        ButtonShoppingCartOrder->SetMargins(TBounds{ButtonShoppingCartOrder->Margins().Left, 110,
                                                    ButtonShoppingCartOrder->Margins().Right,
                                                    ButtonShoppingCartOrder->Margins().Bottom});
    }
    // Registered last: refreshLines() above can itself announce a changed order through
    // refreshOption(), and the step should not observe events before its controls are built.
    // OnClose() must list the same events, as each is unregistered by itself.
    for (TMainObservedEvent e : {moe_cartEmptiedOrReloaded, moe_orderChanged, moe_productVisibility})
        fMain->EventObserverRegister(self(), e);
    fObserving = true;
}

void TCtrlShoppingCart::OnClose()
{
    // The flag makes a second close, or a close without a finished OnOpen(), skip the
    // unregistering.
    if (fObserving) {
        for (TMainObservedEvent e : {moe_cartEmptiedOrReloaded, moe_orderChanged, moe_productVisibility})
            fMain->EventObserverUnregister(self(), e);
        fObserving = false;
    }
    // The lines go after the unregistering, so that an event raised while they disappear can't
    // make EventObserved() build new ones.
    linesClear();
    optionLinesClear();
    fShoppingCartCrossSelling.reset();
    TCtrlStepBase::OnClose();
}

// Destroys the line controls, so a line pointer kept elsewhere dangles afterwards. askProductDel()
// therefore remembers the product and looks its line up again.
void TCtrlShoppingCart::linesClear()
{
    fShoppingCartList.clear();
}

void TCtrlShoppingCart::optionLinesClear()
{
    fShoppingCartOptionDictionary.clear();
}

// Returns null while the option has no line. The step keeps ownership, and the pointer holds until
// refreshOption() removes the line or the step closes.
TShoppingCartOptionLine* TCtrlShoppingCart::OptionLine(TShoppingCartOptions option) const
{
    const auto found = fShoppingCartOptionDictionary.find(option);
    return found == fShoppingCartOptionDictionary.end() ? nullptr : found->second.get();
}

void TCtrlShoppingCart::EventObserved(TMainObservedEvent evtype, void*)
{
    switch (evtype) {
    // Only this event can exchange the products themselves, so it alone rebuilds the lines; the
    // other two keep the existing controls.
    case moe_cartEmptiedOrReloaded:
        refreshLines();
        break;
    case moe_orderChanged:
    case moe_productVisibility:
        refreshTotal();
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------------ lines

void TCtrlShoppingCart::refreshLines()
{
    // The old lines go before the order is read, since their products may already have left it.
    // Without an order the list stays empty, and the total and options are still refreshed.
    linesClear();
    TPrintOrder* order = fMain->GetOrder();
    if (order) {
        // Empty print and media products get no line, whereas albums and template products are
        // listed unconditionally.
        for (TTirageProduct* p : order->PrintProducts())
            if (!p->IsEmpty())
                fShoppingCartList.push_back(
                    std::make_unique<TShoppingCartLinePrint>(fMain, this, layoutShoppingCartContent, p));
        for (TAlbumProduct* p : order->AlbumProducts())
            fShoppingCartList.push_back(
                std::make_unique<TShoppingCartLineAlbum>(fMain, this, layoutShoppingCartContent, p));
        for (TTemplateProduct* p : order->TemplateProducts()) {
            // Every template product that is no calendar gets a card line, designer prints
            // included; askProductTransfert() tells those apart by TplType().
            if (p->IsCalendar())
                fShoppingCartList.push_back(
                    std::make_unique<TShoppingCartLineCalendar>(fMain, this, layoutShoppingCartContent, p));
            else
                fShoppingCartList.push_back(
                    std::make_unique<TShoppingCartLineCard>(fMain, this, layoutShoppingCartContent, p));
        }
        for (TMediaSaveProduct* p : order->MediaSaveProducts())
            if (!p->IsEmpty())
                fShoppingCartList.push_back(
                    std::make_unique<TShoppingCartLineMediaSave>(fMain, this, layoutShoppingCartContent, p));
    }
    const int count = int(fShoppingCartList.size());
    // The tab order runs against the order of creation: three lines get 2, 1 and 0.
    for (int i = 0; i < count; ++i)
        fShoppingCartList[size_t(i)]->SetTabOrder(count - 1 - i);
    refreshTotal();
    refreshOption(sco_cd);
    refreshOption(sco_index);
}

// Updates what depends on the amount and the number of lines, but creates and removes none, so it
// can answer any order event. It must follow each change to the line list or the option
// dictionary.
void TCtrlShoppingCart::refreshTotal()
{
    if (TextShoppingCartSubTotal)
        TextShoppingCartSubTotal->SetText(
            FormatText(DefaultTexts().txCartSubtotal.Text(), {ActionCart ? ActionCart->Text() : QString()}));
    fMain->updateTopBarInfo();
    // On the desktop two product lines and one option line give 2 * 121 + 56 = 298; on mobile the
    // same cart gives 2 * 112 + 56 = 280.
    if (layoutShoppingCartContent)
        layoutShoppingCartContent->SetHeight(float(fShoppingCartList.size()) *
                                                 (mobile() ? kLineHeightMobile : kLineHeight) +
                                             float(fShoppingCartOptionDictionary.size()) * kOptionLineHeight);
    refreshWorkflowSteps();
}

void TCtrlShoppingCart::refreshWorkflowSteps()
{
    TPrintOrder* order = fMain->GetOrder();
    const bool ready = order && order->IsReadyToPrint();
    if (ready)
        fMain->setWorkflowStepNextMax(wsShoppingCart);
    else
        fMain->setWorkflowStepMax(wsShoppingCart);
    // Both start as false and are passed on in every case, so steps shown earlier disappear again
    // once the order is no longer ready.
    bool express = false;
    bool details = false;
    if (ready && fMain->IsKiosk() && !order->HasOnlyDirectPrintOrBurn()) {
        Photographe2* shop = fMain->GetWebSvcPhotographer();
        // Express needs a shop record with a price above 0, and is not offered in the mode
        // kcm_kioskOnline.
        express = shop && shop->PrixExpress() > 0 && fMain->KVConnectionMode() != kcm_kioskOnline;
        details = fMain->customerDetailMode() != cdm_none;
    }
    fMain->setWorkflowStepVisible(wsOrderInfosAskExpress, express);
    fMain->setWorkflowStepVisible(wsCustomerDetails, details);
}

// ------------------------------------------------------------------ options

TMoney TCtrlShoppingCart::optionPrice(TShoppingCartOptions option)
{
    Photographe2* shop = fMain->GetWebSvcPhotographer();
    // Without a shop record the price is an empty TMoney. optionAvailable() asks for more than
    // that, so neither option is then offered.
    if (!shop)
        return TMoney();
    switch (option) {
    case sco_cd:
        return TMoney::FromDouble(shop->PrixCd());
    case sco_index:
        return TMoney::FromDouble(shop->PrixIndex());
    default:
        // A new option needs its own case here and in optionAvailable(), and a place in
        // refreshOption().
        throw EToDo();
    }
}

bool TCtrlShoppingCart::optionAvailable(TShoppingCartOptions option)
{
    TPrintOrder* order = fMain->GetOrder();
    // Both options accompany lab prints and belong to the kiosk design; on other designs the price
    // doesn't matter.
    if (!order || !order->HasLabPrint() || fMain->KZTdesign() != kztd_kiosk)
        return false;
    const TMoney price = optionPrice(option);
    switch (option) {
    case sco_cd: {
        Photographe2* shop = fMain->GetWebSvcPhotographer();
        // When the kiosk burns the disc itself, the burning option decides and not the price, so a
        // disc priced at 0 can still be offered.
        if (shop && shop->CDburnOnKiosk())
            return fMain->IsKioskCdBurningOptionAvailable();
        return price > TMoney();
    }
    case sco_index:
        return price > TMoney();
    default:
        throw EToDo();
    }
}

// Brings one option into one of three states: not available, with neither tile nor line; wanted,
// with a line in the cart; or merely offered, with its tile. Tile and line thus never invite and
// list the same option at once.
void TCtrlShoppingCart::refreshOption(TShoppingCartOptions option)
{
    // Tested first because optionPrice() returns before its own test when there is no shop, and
    // the choices below take anything but sco_cd for the index.
    if (option != sco_cd && option != sco_index)
        throw EToDo();
    TPrintOrder* order = fMain->GetOrder();
    const bool available = optionAvailable(option);
    const TMoney price = optionPrice(option);
    TControl* tile = nullptr;
    TText* tilePrice = nullptr;
    if (fShoppingCartCrossSelling) {
        tile = option == sco_cd ? fShoppingCartCrossSelling->LayoutCd() : fShoppingCartCrossSelling->LayoutIndex();
        tilePrice = option == sco_cd ? fShoppingCartCrossSelling->TextCd() : fShoppingCartCrossSelling->TextIndex();
    }
    const bool wanted = order && (option == sco_cd ? order->CdWanted() : order->IndexWanted());
    // An option can lose its ground after it was chosen, for example when the last lab print goes.
    // The wish is then withdrawn from the order before the change is announced. The
    // moe_orderChanged event leads only to refreshTotal(), so it doesn't re-enter this method.
    if (!available && wanted) {
        if (option == sco_cd)
            order->SetCdWanted(false);
        else
            order->SetIndexWanted(false);
        fMain->orderChanged();
    }
    if (!available) {
        if (tile)
            tile->SetVisible(false);
        fShoppingCartOptionDictionary.erase(option);
    } else if (wanted) {
        if (tile)
            tile->SetVisible(false);
        // The lookup adds an empty entry if there is none, which is filled at once. An existing
        // line is kept and just gets the current price.
        auto& line = fShoppingCartOptionDictionary[option];
        if (!line)
            line = std::make_unique<TShoppingCartOptionLine>(fMain, this, layoutShoppingCartContent, option);
        line->SettotalPrice(price);
    } else {
        if (tile)
            tile->SetVisible(true);
        fShoppingCartOptionDictionary.erase(option);
    }
    // Also set while the tile is hidden, so the price is right when the customer drops the option
    // and the tile returns.
    if (available && tilePrice)
        tilePrice->SetText(fMain->priceToStr(price, true));
    // An option line may have come or gone, which changes the content height. The tiles are
    // rescaled afterwards because their scale depends on how many are visible.
    refreshTotal();
    if (fShoppingCartCrossSelling)
        fShoppingCartCrossSelling->recalcScale();
}

// ------------------------------------------------------------------ products

void TCtrlShoppingCart::productChanged()
{
    fMain->orderChanged();
}

// Only puts the question; the work happens in the two answers, which may come when the step is
// closed or its lines were rebuilt. They therefore hold the step weakly and capture the product
// instead of the line.
void TCtrlShoppingCart::askProductDel(TShoppingCartLineBase* line)
{
    const QString text =
        FormatText(DefaultTexts().txConfirmDeleteProduct.Text(), {line->product()->ProductLabel()});
    std::weak_ptr<TCtrlShoppingCart> weak = self();
    TProduct* product = line->product();
    const auto lineOf = [weak, product]() -> TShoppingCartLineBase* {
        const auto cart = weak.lock();
        if (!cart)
            return nullptr;
        for (const auto& l : cart->fShoppingCartList)
            if (l->product() == product)
                return l.get();
        return nullptr;
    };
    fMain->ConfirmYesNo(
        text,
        [weak, product, lineOf] {
            const auto cart = weak.lock();
            if (!cart)
                return;
            IMainFrame* main = cart->fMain;
            TPrintOrder* order = main->GetOrder();
            if (auto* album = dynamic_cast<TAlbumProduct*>(product)) {
                order->AlbumProductDel(album, true);
            } else if (auto* tpl = dynamic_cast<TTemplateProduct*>(product)) {
                order->TemplateProductDel(tpl, true);
            } else if (auto* prints = dynamic_cast<TTirageProduct*>(product)) {
                order->TirageProductDel(prints, true);
                // The options depend on HasLabPrint(), which removing prints can change, so a disc
                // or index chosen earlier may have to go as well.
                cart->refreshOption(sco_cd);
                cart->refreshOption(sco_index);
            } else if (auto* media = dynamic_cast<TMediaSaveProduct*>(product)) {
                order->MediaSaveProductDel(media, true);
            } else {
                throw Exception(QStringLiteral("TCtrlShoppingCart.askProductDel/Yes: product not supported"));
            }
            // The product may be gone by now, so its pointer is only compared and no longer
            // followed. If the lines were rebuilt meanwhile, none matches and nothing is erased.
            if (TShoppingCartLineBase* l = lineOf()) {
                auto& lines = cart->fShoppingCartList;
                for (auto it = lines.begin(); it != lines.end(); ++it)
                    if (it->get() == l) {
                        lines.erase(it);
                        break;
                    }
            }
            // Follows the erasing, so that a refreshTotal() set off by it counts the remaining
            // lines. An order left without valid products is cancelled after that.
            main->orderChanged();
            if (!order->HasProductsValid())
                main->orderCancel();
        },
        [weak, product, lineOf] {
            const auto cart = weak.lock();
            // Declining restores a product whose quantity was lowered to 0 by setting it to 1;
            // with a quantity of 3 there is nothing to undo.
            if (!cart || product->Quantity() > 0)
                return;
            product->SetQuantity(1);
            // SetQuantity() changed the product alone, so its line has to reread the figures and
            // the copies field.
            if (TShoppingCartLineBase* l = lineOf()) {
                l->refreshInfo();
                l->copyEditRefresh();
            }
            cart->fMain->orderChanged();
        },
        mps_std);
}

// Reopens a product for editing: the kind of line decides which workflow data receive the product,
// which workflow runs and at which step it starts. Each branch clears its data first, so nothing
// remains of a product edited before.
void TCtrlShoppingCart::askProductTransfert(TShoppingCartLineBase* line)
{
    TWorkflowType type = TWorkflowNone;
    TWorkflowStep step = wsNone;
    if (dynamic_cast<TShoppingCartLinePrint*>(line)) {
        WorkflowDataClear<TWorkflowDataProductPrint>();
        // The cast relies on refreshLines(), which builds this kind of line from print products
        // only; the media branch relies on the same pairing.
        WorkflowData<TWorkflowDataProductPrint>()->SetcurrentPrintProduct(
            static_cast<TTirageProduct*>(line->product()));
        type = TWorkflowPrint;
        step = wsPrintCropCheck;
    } else if (dynamic_cast<TShoppingCartLineMediaSave*>(line)) {
        WorkflowDataClear<TWorkflowDataProductMediaSave>();
        WorkflowData<TWorkflowDataProductMediaSave>()->SetcurrentMediaSaveProduct(
            static_cast<TMediaSaveProduct*>(line->product()));
        type = TWorkflowMediaSave;
        step = wsSelectImageCommon;
    } else if (auto* cal = dynamic_cast<TShoppingCartLineCalendar*>(line)) {
        WorkflowDataClear<TWorkflowDataProductCalendar>();
        const auto data = WorkflowData<TWorkflowDataProductCalendar>();
        data->SetcurrentCalendarProduct(cal->calendarProduct());
        // A monthly calendar reopens at its overview; any other type counts as annual and goes
        // straight to the design step.
        const bool monthly = cal->calendarProduct()->TplType() == TTemplateType::MonthCalendar;
        data->SetcalType(monthly ? ct_month : ct_year);
        type = monthly ? TWorkflowCalendarMonthly : TWorkflowCalendarAnnual;
        step = monthly ? wsOverviewCalendar : wsDesignCalendar;
    } else if (auto* album = dynamic_cast<TShoppingCartLineAlbum*>(line)) {
        WorkflowDataClear<TWorkflowDataProductAlbum>();
        WorkflowData<TWorkflowDataProductAlbum>()->SetcurrentAlbumProduct(album->albumProduct());
        const auto pages = album->albumProduct()->GetPagesList();
        type = TWorkflowAlbum;
        // An album with at least one page reopens at the overview. Without a page list, or with 0
        // pages, it starts again at the choice of theme.
        step = pages && pages->GetCount() > 0 ? wsOverviewAlbum : wsAlbumTheme;
    } else if (auto* card = dynamic_cast<TShoppingCartLineCard*>(line)) {
        WorkflowDataClear<TWorkflowDataProductCard>();
        const auto data = WorkflowData<TWorkflowDataProductCard>();
        data->SetcurrentCardProduct(card->cardProduct());
        data->mode = card->cardProduct()->TplType();
        type = card->cardProduct()->TplType() == TTemplateType::DesignerPrint ? TWorkflowDesignerPrint : TWorkflowCard;
        step = wsDesignCard;
    } else {
        throw Exception(QStringLiteral("TCtrlShoppingCart.askProductTransfert: product not supported"));
    }
    // Reached only with the product's data in place; an unknown line has thrown before the
    // workflow was touched.
    fMain->setWorkflowType(type);
    fMain->goWorkflowStep(step, true, true);
}

// ------------------------------------------------------------------ leaving and size

namespace {

// True when the refusal is a photo book's, calendar's or card's: one with a
// frame left empty, or no picture at all.
bool designedProductRefused(const TPrintOrder& order, const QString& refusal)
{
    // The order's refusal doesn't tell which product caused it, so each designed product is
    // checked again and the texts are compared. A product refused with a different text doesn't
    // count, and exceptions other than EUser pass through.
    const auto refuses = [&](const auto* product) {
        try {
            product->Check();
        } catch (const EUser& e) {
            return ExceptionMessage(e) == refusal;
        }
        return false;
    };
    for (const TAlbumProduct* p : order.AlbumProducts())
        if (refuses(p))
            return true;
    for (const TTemplateProduct* p : order.TemplateProducts())
        if (refuses(p))
            return true;
    return false;
}

// The order's check; a designed product's refusal says what to do about it.
void checkOrder(TPrintOrder& order)
{
    try {
        order.Check();
    } catch (const EUser& e) {
        const QString refusal = ExceptionMessage(e);
        // Other refusals are thrown on unchanged. A designed product's refusal becomes a new EUser
        // with its text, a blank line and the advice to fill the frames.
        if (!designedProductRefused(order, refusal))
            throw;
        throw EUser(nullptr, refusal + QStringLiteral("\n\n") + DefaultTexts().txFillEmptyFrames.Text());
    }
}

} // namespace

void TCtrlShoppingCart::OnStepNext()
{
    TPrintOrder* order = fMain->GetOrder();
    // The first check runs before the workflow type is reset, so a refused order throws with the
    // type unchanged. The order must then pass again under TWorkflowNone before the base class
    // moves on.
    checkOrder(*order);
    fMain->setWorkflowType(TWorkflowNone);
    checkOrder(*order);
    TCtrlStepBase::OnStepNext();
}

void TCtrlShoppingCart::OnStepResize(TControl* tabControl)
{
    TCtrlStepBase::OnStepResize(tabControl);
    // A resize may arrive before the controls are bound.
    if (!tabControl || !LayoutShoppingCartBottom)
        return;
    const float w = tabControl->Width();
    const float h = tabControl->Height();
    const float base = mobile() ? 410 : 1200;
    // Shrinks the bottom bar but never enlarges it. On the desktop a width of 900 gives 900 / 1200
    // = 0.75 and a height of 540 gives 540 / 600 = 0.9, so 0.75 is used. Height counts only when
    // the tiles exist.
    float scale = 1;
    if (w < base)
        scale = w / base;
    if (fShoppingCartCrossSelling && h < 600)
        scale = std::min(scale, h / 600);
    // Realigning only on a changed scale lets a resize caused by Realign() end here, since the
    // same size yields the same scale.
    if (LayoutShoppingCartBottom->Scale().x() != scale) {
        LayoutShoppingCartBottom->SetScale(TPointF(scale, scale));
        tabControl->Realign();
    }
    if (fShoppingCartCrossSelling)
        fShoppingCartCrossSelling->recalcScale();
}

// Stands outside any namespace because Qt's Q_INIT_RESOURCE can't be used inside one.
static void initCartStepResources()
{
    Q_INIT_RESOURCE(cart_steps);
}

// Has to run before the workflow first asks for this step. It only stores a factory; the step is
// created when the factory is called, under the shared pointer that self() needs.
void RegisterShoppingCartStep()
{
    initCartStepResources();
    RegisterStepClass(wsShoppingCart, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlShoppingCart>(main, static_cast<TControl*>(page));
    });
}
