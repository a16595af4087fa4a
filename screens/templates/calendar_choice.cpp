/*
 * Lets the customer choose a calendar: first its type, then its size and background, and finally
 * creates it in the order. The type step stores the choice in the calendar workflow data and moves
 * on; the size step reads it back to build one tile per background. A size tile paints a small
 * preview calendar, which is built on first paint and completed on later paints as frames arrive.
 * A chosen tile leads, directly or through the information popup, to executeChoiceButtonClick,
 * which decides between a new calendar and a replaced one, and createCalendar carries that out.
 */
#include "screens/templates/calendar_choice.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/base/ctrl_screen_base.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/products/product_size_text.h"
#include "order/images/order_image.h"
#include "order/products/template_product.h"
#include "order/workflow/calendar_workflow_data.h"
#include "order/workflow/template_catalog.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/svg_image.h"
#include "screens/templates/start_date.h"
#include "screens/templates/template_preview_paint.h"
#include "screens/tiles/replace_product_ask.h"
#include "shell/workflow/step_registry.h"

// ------------------------------------------------------------------ type step

void TCtrlTileChoiceCalendarTypes::OnOpen(IMainFrame* main)
{
    // The base opens first, because the tiles made below use fMain and are parented to
    // fLayoutContainer.
    TCtrlTileChoiceBase::OnOpen(main);
    const TDefaultTexts& tx = DefaultTexts();
    const struct {
        TCalTypeButton** field;
        const char* name;
        const TLangText& text;
        const char* resId;
        const TLangText& description;
        bool annual;
    } tiles[] = {
        {&ButtonCalendarTypesYear, "ButtonCalendarTypesYear", tx.txSinglePageCalendars, "calendaryear",
         tx.txSinglePageCalendarsDescription, true},
        {&ButtonCalendarTypesMonth, "ButtonCalendarTypesMonth", tx.txPagePerMonthCalendars, "calendarmonth",
         tx.txCalendarGiftDescription, false},
    };
    for (const auto& t : tiles) {
        // The cast relies on this class's buttonCreate, which makes a TCalTypeButton. No picture
        // is passed; the tile gets a resource name instead.
        auto* tile = static_cast<TCalTypeButton*>(buttonCreate(t.text.Text(), nullptr));
        tile->SetName(QLatin1String(t.name));
        tile->Setmain(fMain);
        tile->SetResId(QLatin1String(t.resId));
        tile->Setdescription(t.description.Text());
        // Copied out of the table so that the click handler holds its own value; the table is
        // local and gone by the time of a click.
        const bool annual = t.annual;
        tile->OnClick = [this, annual](TComponent*) { typeChosen(annual); };
        *t.field = tile;
    }
}

void TCtrlTileChoiceCalendarTypes::OnClose()
{
    // The handlers capture this step, so they are cut before it closes; a late click on a tile
    // then does nothing. The pointers are cleared as well, as the step does not own the tiles.
    for (TCalTypeButton* b : {ButtonCalendarTypesYear, ButtonCalendarTypesMonth})
        if (b)
            b->OnClick = nullptr;
    ButtonCalendarTypesYear = ButtonCalendarTypesMonth = nullptr;
    TCtrlTileChoiceBase::OnClose();
}

TButton* TCtrlTileChoiceCalendarTypes::buttonCreate(const QString& caption, TRSFmxSVGDocument* picture)
{
    auto* tile = new TCalTypeButton(svgDocMountain);
    tile->SetTTextDescriptionAlign(TTextAlign::Leading);
    tile->SetText(caption);
    tile->SetParent(fLayoutContainer);
    tile->Setimage(picture);
    return tile;
}

void TCtrlTileChoiceCalendarTypes::buttonsCreate()
{
    // Starts from an empty list on each call, so tiles are not listed twice.
    fButtonList.emplace();
    auto data = WorkflowData<TWorkflowDataProductCalendar>();
    // A type is offered when its product count is above zero. The other tile is hidden and left
    // out of the list, so that it takes no place in the layout.
    const std::pair<TCalTypeButton*, bool> tiles[] = {{ButtonCalendarTypesYear, data->annualCalendarProductCount() > 0},
                                                      {ButtonCalendarTypesMonth, data->monthlyCalendarProductCount() > 0}};
    for (const auto& [tile, offered] : tiles) {
        if (!tile)
            continue;
        if (offered)
            fButtonList->push_back(tile);
        else
            tile->SetVisible(false);
    }
    fButtonWidthMax = 800;
    fButtonHeightMax = 650;
    // Needs the tiles from OnOpen, as the size is taken from the year tile, even when that one is
    // hidden. The height follows the 800 by 650 limit: a width of 400 gives 400 * 650 / 800 = 325.
    fButtonWidth = ButtonCalendarTypesYear->Width();
    fButtonHeight = fButtonWidth * 650 / 800;
}

void TCtrlTileChoiceCalendarTypes::typeChosen(bool annual)
{
    try {
        // The calendar type and the workflow type must agree: ct_year goes with the annual
        // workflow, ct_month with the monthly one. Both are set before the jump, because the size
        // step reads the type while it builds its tiles.
        WorkflowData<TWorkflowDataProductCalendar>()->SetcalType(annual ? ct_year : ct_month);
        fMain->setWorkflowType(annual ? TWorkflowCalendarAnnual : TWorkflowCalendarMonthly);
        fMain->goWorkflowStep(wsProductSizeCalendar, true, true);
    } catch (const std::exception& e) {
        // Errors end here as a message, so none leaves the click handler.
        fMain->ShowEx(e, nullptr);
    }
}

// ------------------------------------------------------------------ size tile

const TClassInfo& TProductCalendarSizeButton::StaticClassInfo()
{
    // Built once, on first use, and linked to the parent's class information.
    static const TClassInfo info = TClassInfoBuilder<TProductCalendarSizeButton>(
                                       "TProductCalendarSizeButton", &TProductSizeButton::StaticClassInfo())
                                       .Build();
    return info;
}

TProductCalendarSizeButton::TProductCalendarSizeButton(const QString& dfltStyle)
    : TProductSizeButton(nullptr, dfltStyle)
{
}

TProductCalendarSizeButton::~TProductCalendarSizeButton()
{
    // Reports the tile as gone, so that the bitmap cache does not keep a control that no longer
    // exists. The catch is needed because an exception leaving a destructor ends the program.
    try {
        if (main())
            main()->BitmapCacheCtrlDestroyed(this);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TProductCalendarSizeButton.Destroy"), e);
    }
}

void TProductCalendarSizeButton::StyleApplied()
{
    TProductSizeButton::StyleApplied();
    // The preview takes the place of the picture the parent class would show.
    if (SVGPart())
        SVGPart()->SetVisible(false);
    // A style may lack this layout; the pointer is then null, and the tile simply shows no
    // preview.
    fDrawCalendarLayout = FindStyleResource<TLayout>(QStringLiteral("drawlayout"));
    if (fDrawCalendarLayout)
        fDrawCalendarLayout->OnPaint = [this](TComponent*, TCanvas& canvas, const TRectF&) { layoutPaint(canvas); };
}

void TProductCalendarSizeButton::FreeStyle()
{
    TProductSizeButton::FreeStyle();
    // The paint handler captures the tile, so it is removed along with the style. DrawLayout() is
    // null from here until a style is applied again, which is why its users test it.
    if (fDrawCalendarLayout)
        fDrawCalendarLayout->OnPaint = nullptr;
    fDrawCalendarLayout = nullptr;
}

void TProductCalendarSizeButton::VisibleChanged()
{
    // A hidden tile gives its bitmaps back, so that a long list does not hold pictures for tiles
    // out of view.
    if (main() && !Visible())
        ReleaseTileBitmaps(main(), this);
    TProductSizeButton::VisibleChanged();
}

void TProductCalendarSizeButton::layoutPaint(TCanvas& canvas)
{
    PaintTemplatePreview(
        main(), this, this, fDrawCalendarLayout, canvas,
        [this]() -> TTemplateProduct* {
            // Without both a format and a background there is nothing to preview, and null tells
            // the painter so.
            if (!fCalendarProduct || !fTemplateVandrelData)
                return nullptr;
            auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(main());
            // The first paint builds the preview and keeps it in the tile. Later paints reuse it
            // and fill in what was not there before, so frames that arrive late need no more than
            // a repaint.
            if (!fCalendarPreview)
                fCalendarPreview = data->getPreview(fCalendarProduct, fTemplateVandrelData);
            else
                data->completePreview(fCalendarPreview.get(), fCalendarProduct, fTemplateVandrelData);
            return fCalendarPreview.get();
        },
        "TProductCalendarSizeButton.layoutCalendarPaint");
}

void TProductCalendarSizeButton::OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>&)
{
    // Which bitmap has arrived does not matter: the whole preview is painted again.
    if (fDrawCalendarLayout)
        fDrawCalendarLayout->Repaint();
}

// ------------------------------------------------------------------ size step

void TCtrlProductSizeCalendar::OnOpen(IMainFrame* main)
{
    // Made before the base opens, because buttonsCreate hands this pointer to the tiles.
    fZoom = std::make_unique<TTileZoomOwner>(this, getPanelPopupZoom());
    TCtrlProductSizeBase::OnOpen(main);
    // Frames may arrive after the tiles are shown; this event is what gets the previews painted
    // again. OnClose must unregister the same observer for the same event.
    fMain->EventObserverRegister(std::dynamic_pointer_cast<IMainObserver>(shared_from_this()),
                                 moe_templateVandrelInfoLoaded);
}

void TCtrlProductSizeCalendar::OnClose()
{
    // Done before the base closes, while fMain is still there to be used.
    fMain->EventObserverUnregister(std::dynamic_pointer_cast<IMainObserver>(shared_from_this()),
                                   moe_templateVandrelInfoLoaded);
    TCtrlProductSizeBase::OnClose();
}

void TCtrlProductSizeCalendar::EventObserved(TMainObservedEvent evtype, void*)
{
    if (evtype != moe_templateVandrelInfoLoaded)
        return;
    // The previews waiting for their frames complete on this paint.
    for (TCtrlPagingTileChoiceButton* t : Tiles())
        if (auto* c = dynamic_cast<TProductCalendarSizeButton*>(t); c && c->DrawLayout())
            c->DrawLayout()->Repaint();
    if (ScrollBox())
        ScrollBox()->Repaint();
}

QString TCtrlProductSizeCalendar::TopBarTitle()
{
    return fMain->KZTdesign() == kztd_mobile ? DefaultTexts().txSelectCalendarStyle.Text()
                                               : DefaultTexts().txChooseCalendarSize.Text();
}

QString TCtrlProductSizeCalendar::tileStyle()
{
    // Anything but ct_year gets the monthly style. The popup's preview tile uses this too, so it
    // looks like the tile in the list.
    return WorkflowData<TWorkflowDataProductCalendar>()->calType() == ct_year
               ? QStringLiteral("productsizecalendarannual")
               : QStringLiteral("productsizecalendarmonthly");
}

void TCtrlProductSizeCalendar::buttonsCreate(TPagingTileList& list)
{
    auto data = WorkflowData<TWorkflowDataProductCalendar>();
    const bool monthly = data->calType() == ct_month;
    const QString style = tileStyle();
    qint64 i = 0;
    // Tiles are made per background, not per format, so one format appears several times when it
    // has several backgrounds.
    for (TTemplateVandrelData* tpl : *data->getCalendarTemplateVandrelDataList()) {
        Tirage2* t = data->getCalendarProductFromTemplateVandrelData(tpl);
        auto* tile = new TProductCalendarSizeButton(style);
        tile->Setmain(fMain);
        tile->SetitfZoom(fZoom.get());
        tile->SetcalendarProduct(t);
        tile->SettemplateVandrelData(tpl);
        tile->SetdisplayOrder(t->PositionAffichage());
        // The running index goes above the low 32 bits, so two backgrounds of one format get
        // different ids. The third tile, for example, has i = 2 and adds 2 * 4294967296 to its
        // format's id.
        tile->Setid((i++ << 32) + TProductSizeText::TirageFormatMakeID(t->Largeur(), t->Longueur()));
        QString text = fMain->printFmtSizeLabel(t, tpl->TplVandrel(), plm_full);
        // A monthly calendar is announced with 13 pages; an annual one gets no page count.
        if (monthly)
            text += QStringLiteral(", ") + DefaultTexts().txPagesCalendar.Text({13});
        tile->SetText(text);
        const KZTtemplateVandrel2* paper = tpl->TplVandrel();
        // The template's sides are kept when they match the paper and swapped otherwise. With a
        // 148 by 105 template, paper of 148 by 105 gives x = 148 and y = 105, while paper of 105
        // by 148 gives x = 105 and y = 148. Without paper data the sides are swapped too.
        const bool same = paper && t->TemplateLargeur() == paper->LargeurPapier() &&
                          t->TemplateHauteur() == paper->HauteurPapier();
        tile->Setx(same ? t->TemplateLargeur() : t->TemplateHauteur());
        tile->Sety(same ? t->TemplateHauteur() : t->TemplateLargeur());
        // With no maximum price the text is made with 0 as its upper value.
        const Tarif2* high = data->getMaximumPrice(t);
        tile->SetpriceTxt(SizeTilePriceText(fMain, data->getMinimumPrice(t), high ? high->CoutEnPrix() : 0));
        // Numbered from 1 in the order of creation, before the sort, so the number need not match
        // the place on screen.
        tile->SetName(QStringLiteral("ButtonCalendarSize%1").arg(list.size() + 1));
        list.push_back(tile);
    }
    Sort(list);
}

void TCtrlProductSizeCalendar::onChoiceButtonClick(TCtrlPagingTileChoiceButton* sender)
{
    auto* tile = dynamic_cast<TProductCalendarSizeButton*>(sender);
    if (!tile)
        return;
    try {
        // A background whose frames are not loaded cannot make a calendar; the customer is told
        // that the server is not available, through the catch below.
        if (!tile->templateVandrelData() || !tile->templateVandrelData()->isReady())
            throw EUser(nullptr, DefaultTexts().txServerNotAvailable);
        // A format with a description shows it first. The return leaves the creation to the popup,
        // which receives this step as its IProductInfoPopup and can call executeChoiceButtonClick.
        if (tile->calendarProduct() && !tile->calendarProduct()->Description().isEmpty()) {
            OpenProductInfoPopup(std::dynamic_pointer_cast<IProductInfoPopup>(shared_from_this()), InfoPanel(), tile,
                                 true);
            return;
        }
        executeChoiceButtonClick(tile, nullptr);
    } catch (const std::exception& e) {
        fMain->ShowEx(e, nullptr);
    }
}

QString TCtrlProductSizeCalendar::productTitle(TTileButton* tile)
{
    auto* t = dynamic_cast<TProductCalendarSizeButton*>(tile);
    return t && t->calendarProduct() && t->templateVandrelData()
               ? fMain->printFmtSizeLabel(t->calendarProduct(), t->templateVandrelData()->TplVandrel(), plm_full)
               : QString();
}

QString TCtrlProductSizeCalendar::productDetails(TTileButton* tile)
{
    auto* t = dynamic_cast<TProductCalendarSizeButton*>(tile);
    return t && t->calendarProduct() ? t->calendarProduct()->Description() : QString();
}

TTileButton* TCtrlProductSizeCalendar::createPreviewButton(TTileButton* tile)
{
    auto* t = dynamic_cast<TProductCalendarSizeButton*>(tile);
    if (!t)
        return nullptr;
    // The copy shares format and background with the tile but builds its own preview when painted.
    // It gets no price, text or zoom, and with hit testing off it takes no clicks.
    auto* copy = new TProductCalendarSizeButton(tileStyle());
    copy->SetHitTest(false);
    copy->SetcalendarProduct(t->calendarProduct());
    copy->SettemplateVandrelData(t->templateVandrelData());
    copy->SetdisplayOrder(t->displayOrder());
    copy->Setid(t->id());
    copy->Setmain(fMain);
    copy->Setx(t->x());
    copy->Sety(t->y());
    return copy;
}

TSizeF TCtrlProductSizeCalendar::productSizeMm(TTileButton* tile)
{
    auto* t = dynamic_cast<TProductCalendarSizeButton*>(tile);
    // These are the sides as buttonsCreate turned them, so the popup shows the same orientation as
    // the tile. A tile of another class gives -1 by -1.
    return t ? TSizeF(t->x(), t->y()) : TSizeF(-1, -1);
}

namespace {

std::shared_ptr<TOrderImageArcList> picturesOf(const TTemplateProduct* p)
{
    // Held in a named variable because the span merely points into it; the vector has to live
    // until Create returns.
    const std::vector<TOrderImageBase*> all = p->Images();
    return TArcList<TOrderImageBase*>::Create(std::span<TOrderImageBase* const>(all));
}

} // namespace

void TCtrlProductSizeCalendar::executeChoiceButtonClick(TTileButton* tile,
                                                        const std::shared_ptr<TOrderImageArcList>& pictures)
{
    auto* t = dynamic_cast<TProductCalendarSizeButton*>(tile);
    if (!t)
        return;
    auto data = WorkflowData<TWorkflowDataProductCalendar>();
    TTemplateProduct* current = data->currentCalendarProduct();
    // The format alone is compared, so another background of the same size counts as the same too.
    // There is no question to the customer, and three copies stay three. The pictures passed in
    // are not used, since the calendar brings its own.
    if (current && current->Tirage() == t->calendarProduct() && data->calType() == ct_year) {
        // The same annual size again: recreated with its pictures and quantity.
        createCalendar(t, current, picturesOf(current), current->Quantity());
        return;
    }
    if (current) {
        // Any other change is the customer's decision. The first callback replaces the current
        // calendar and takes its pictures along; the second leaves it in place and makes another
        // without pictures. Both start at one copy.
        AskReplaceProduct(
            fMain, *this, DefaultTexts().txConfirmDeleteCalendar.Text(),
            [this, t, current] { createCalendar(t, current, picturesOf(current), 1); },
            [this, t] { createCalendar(t, nullptr, nullptr, 1); });
        return;
    }
    // With no calendar being edited, the pictures handed in by the caller are used.
    createCalendar(t, nullptr, pictures, 1);
}

void TCtrlProductSizeCalendar::createCalendar(TProductCalendarSizeButton* tile, TTemplateProduct* replaced,
                                              const std::shared_ptr<TOrderImageArcList>& pictures, qint32 quantity)
{
    auto data = WorkflowData<TWorkflowDataProductCalendar>();
    Tirage2* format = tile->calendarProduct();
    // A monthly background without its month grid cannot make the calendar.
    if (format && format->TemplateCalendrierMois() && !data->getCalendarGrid(tile->templateVandrelData()))
        throw EUser(nullptr, DefaultTexts().txCalendarGridMissing);
    // Not always the same as replaced: when a second calendar is added beside the first, replaced
    // is null while this still holds the first, and a failure has to bring it back.
    TTemplateProduct* keep = data->currentCalendarProduct();
    // chooseBackground builds the new calendar before the replaced one goes.
    data->SetcurrentCalendarProduct(replaced);
    TTemplateProduct* created = nullptr;
    try {
        created = data->chooseBackground(format, tile->templateVandrelData());
    } catch (...) {
        // Nothing changed: the calendar edited before stays the one edited.
        data->SetcurrentCalendarProduct(keep);
        // Passed on so that the caller can show the message; the steps below must not run without
        // a new calendar.
        throw;
    }
    // Pictures have to be in place before the automatic filling below. Null means that the new
    // calendar keeps the list it was made with.
    if (pictures)
        created->SetImgsAvailableList(pictures);
    // At least one copy: a quantity of 0 taken from the old calendar becomes 1.
    created->SetQuantity(std::max<qint32>(1, quantity));
    data->addFrameUserIfNeeded();
    data->autofillUserFramesToDo();
    // Announced once the calendar is complete, and before the next step opens, so that both see
    // the final state.
    fMain->orderChanged();
    fMain->goWorkflowNext(true);
}

// ------------------------------------------------------------------ registration

void RegisterCalendarChoiceSteps()
{
    // A step object is made by the registered function when its page needs one, with the page as
    // its parent control.
    RegisterStepClass(wsTileChoiceCalendarTypes,
                      [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
                          return TCtrlCommonBase::Create<TCtrlTileChoiceCalendarTypes>(main,
                                                                                      static_cast<TControl*>(page));
                      });
    RegisterStepClass(wsProductSizeCalendar, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlProductSizeCalendar>(main, static_cast<TControl*>(page));
    });
    // The start date step registers itself through its own function, but is removed by name in
    // UnregisterCalendarChoiceSteps; a step added here has to be added there as well.
    RegisterStartDateStep();
}

void UnregisterCalendarChoiceSteps()
{
    UnregisterStepClass(wsTileChoiceCalendarTypes);
    UnregisterStepClass(wsProductSizeCalendar);
    UnregisterStepClass(wsStartDate);
}
