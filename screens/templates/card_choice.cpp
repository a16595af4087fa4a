/*
 * Runs the three steps that lead to a card: theme, size and background, which share their state
 * through TWorkflowDataProductCard. The theme click stores the theme, the size step lists the
 * products for it and stores the chosen cardProduct, and the background step offers the templates
 * that fit that product and creates or replaces the card being edited. Theme and background tiles
 * draw from the window's bitmap cache and repaint when it reports a loaded bitmap, so they sign
 * off from it when destroyed. The functions at the end tie the step classes to their workflow ids
 * and pull in the calendar steps.
 */
#include "screens/templates/card_choice.h"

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
#include "order/workflow/card_workflow_data.h"
#include "order/workflow/template_catalog.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/svg_image.h"
#include "screens/templates/template_preview_paint.h"
#include "screens/tiles/replace_product_ask.h"
#include "screens/tiles/res_picture_paint.h"
#include "shell/workflow/step_registry.h"

// ------------------------------------------------------------------ theme tile

const TClassInfo& TProductThemeButton::StaticClassInfo()
{
    // Built on the first call and kept for the life of the program. Asking for the parent's info
    // here makes the parent's get built first, whichever class is used first.
    static const TClassInfo info =
        TClassInfoBuilder<TProductThemeButton>("TProductThemeButton", &TProductButton::StaticClassInfo()).Build();
    return info;
}

TProductThemeButton::TProductThemeButton(TRSFmxSVGDocument* defaultImage) : TProductButton(defaultImage)
{
    SetStyleLookup(QStringLiteral("btnimage"));
}

TProductThemeButton::~TProductThemeButton()
{
    // A destructor is noexcept by default, so an exception leaving it would end the program; a
    // failing cache is logged instead. A tile that never got a main window has no cache to sign
    // off from.
    try {
        if (fMain)
            fMain->BitmapCacheCtrlDestroyed(this);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TProductThemeButton.Destroy"), e);
    }
}

// Needs Setmain beforehand: without a window no picture is fetched, and a later call with the same
// id returns at once, so it would not fetch one either. The same holds for id 0, the value a new
// tile starts with.
void TProductThemeButton::setThemeId(qint32 id)
{
    if (id == fThemeId)
        return;
    fThemeId = id;
    // Cleared before the load, so a failed or skipped one leaves the placeholder and not the
    // picture of the previous theme.
    fThemeImg = nullptr;
    try {
        // The number is padded to three digits: theme 7 asks for "card007", theme 101 for
        // "card101".
        if (fMain)
            fThemeImg = fMain->GetResImg(QStringLiteral("card%1").arg(id, 3, 10, QLatin1Char('0')),
                                         QStringLiteral("jpg"));
    } catch (const std::exception& e) {
        fThemeImg = nullptr;
        LogError(QStringLiteral("TProductThemeButton.setThemeId"), e);
    }
    updateImage();
}

// Shows either the picture layout or the SVG part, depending on fThemeImg. Both parts come from
// the style and can be null, as when setThemeId runs before a style is applied.
void TProductThemeButton::updateImage()
{
    TProductButton::updateImage();
    if (fDrawLayout)
        fDrawLayout->SetVisible(fThemeImg != nullptr);
    if (SVGPart())
        SVGPart()->SetVisible(fThemeImg == nullptr);
}

void TProductThemeButton::StyleApplied()
{
    // Looked up before the base class call, so an updateImage made from there already finds the
    // layout.
    fDrawLayout = FindStyleResource<TLayout>(QStringLiteral("drawlayout"));
    if (fDrawLayout)
        fDrawLayout->OnPaint = [this](TComponent*, TCanvas& canvas, const TRectF&) { layoutCardPaint(canvas); };
    TProductButton::StyleApplied();
}

// Drops the paint handler, which captures this, and then the pointer. Until StyleApplied finds a
// new layout, updateImage and OnOrderBitmapLoaded skip it.
void TProductThemeButton::FreeStyle()
{
    TProductButton::FreeStyle();
    if (fDrawLayout)
        fDrawLayout->OnPaint = nullptr;
    fDrawLayout = nullptr;
}

// An error while drawing is logged here and does not travel up into the GUI's paint code, where it
// would hit the other controls as well.
void TProductThemeButton::layoutCardPaint(TCanvas& canvas)
{
    try {
        PaintResPictureInLayout(fMain, this, this, fThemeImg, fDrawLayout, canvas);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TProductThemeButton.layoutCardPaint"), e);
    }
}

// The bitmap passed in is not looked at: the repaint runs layoutCardPaint again, which draws from
// fThemeImg.
void TProductThemeButton::OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>&)
{
    if (fDrawLayout)
        fDrawLayout->Repaint();
}

// ------------------------------------------------------------------ theme step

QString CardThemeCaption(bool designerPrint, qint32 themeId)
{
    const TDefaultTexts& tx = DefaultTexts();
    QString caption;
    // Both ranges are closed and do not overlap: id 12 has a caption for cards only, id 120 for
    // designer prints only, while 48 to 100 and anything above 150 have none in either mode. The
    // second table is also asked with the id itself, 101 and up, not with an offset from 100.
    if (!designerPrint && themeId >= 1 && themeId <= 47)
        caption = tx.txCardThemeNames.Text(themeId);
    else if (designerPrint && themeId >= 101 && themeId <= 150)
        caption = tx.txCardThemeNamesAbove100.Text(themeId);
    // Turns the text into a single line: a name stored as "Happy", CR, LF, "Birthday" becomes
    // "Happy Birthday". Removing CR first avoids a stray character before the space.
    caption.remove(QChar(13));
    caption.replace(QChar(10), QChar(32));
    return caption;
}

void TCtrlProductChoiceCardGroups::OnOpen(IMainFrame* main)
{
    TCtrlProductChoiceBase::OnOpen(main);
    fBtnPerRowMax = 5;
}

// The tile comes back without a window or a theme; buttonsCreate sets them, in that order.
TProductThemeButton* TCtrlProductChoiceCardGroups::themeButtonCreate(const QString& caption,
                                                                      TRSFmxSVGDocument* picture)
{
    auto* tile = new TProductThemeButton(svgDocMountain);
    tile->SetText(caption);
    tile->Setdescription(QString());
    tile->SetParent(fLayoutContainer);
    tile->Setimage(picture);
    return tile;
}

void TCtrlProductChoiceCardGroups::buttonsCreate()
{
    fButtonList.emplace();
    auto data = WorkflowData<TWorkflowDataProductCard>();
    const bool designer = data->mode == TTemplateType::DesignerPrint;
    for (qint32 id : *data->getCardThemeList()) {
        const QString caption = CardThemeCaption(designer, id);
        if (caption.isEmpty())
            continue;
        TProductThemeButton* tile = themeButtonCreate(caption, svgDocMountain);
        // The window goes in before the theme id, because setThemeId fetches the picture through
        // it.
        tile->Setmain(fMain);
        tile->setThemeId(id);
        tile->SetName(QStringLiteral("ButtonCardTheme%1").arg(id));
        // Capturing the raw tile pointer works because the handler is stored in that same tile and
        // does not outlive it.
        tile->OnClick = [this, tile](TComponent*) { themeButtonClick(tile); };
        fButtonList->push_back(tile);
    }
    // The tiles keep the proportions of the 800 by 560 maximum: a width of 300 gives a height of
    // 300 * 560 / 800 = 210. Change the maximum and this ratio together.
    fButtonMarginHorzDiv = 0;
    fButtonWidthMax = 800;
    fButtonHeightMax = 560;
    fButtonWidth = 300;
    fButtonHeight = 300.0f * 560 / 800;
}

void TCtrlProductChoiceCardGroups::themeButtonClick(TProductThemeButton* tile)
{
    try {
        // Stored before the step changes, since the size step builds its tiles from the product
        // list for this theme.
        WorkflowData<TWorkflowDataProductCard>()->SetcardTheme(tile->themeId());
        fMain->goWorkflowStep(wsProductSizeCard, true, true);
    } catch (const std::exception& e) {
        fMain->ShowEx(e, nullptr);
    }
}

// ------------------------------------------------------------------ size step

const TClassInfo& TProductCardSizeButton::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TProductCardSizeButton>(
                                       "TProductCardSizeButton", &TProductPrintSizeButton::StaticClassInfo())
                                       .Build();
    return info;
}

QString TCtrlProductSizeCard::TopBarTitle()
{
    return DefaultTexts().txSelectProduct.Text();
}

// Gives one or two lines, each closed by a line feed. Paper group 3 on a two-sided card yields the
// name of finish 3 and then the text for both sides; group 0, or one above 47, has no name to look
// up and leaves just the line about the sides.
QString TCtrlProductSizeCard::CardDescription(const Tirage2& t)
{
    const TDefaultTexts& tx = DefaultTexts();
    QString out;
    if (t.NumeroGroupePapier() > 0 && t.NumeroGroupePapier() <= 47) {
        QString paper = tx.txPrintFinishNames.Text(t.NumeroGroupePapier());
        // A line feed inside the paper name would split it over two lines of the description.
        paper.replace(QChar(10), QChar(32));
        out += paper + QChar(10);
    }
    out += (t.TemplateRectoVerso() ? tx.txBothSides : tx.txSingleSide).Text() + QChar(10);
    return out;
}

void TCtrlProductSizeCard::buttonsCreate(TPagingTileList& list)
{
    auto data = WorkflowData<TWorkflowDataProductCard>();
    const bool mobile = fMain->KZTdesign() == kztd_mobile;
    for (Tirage2* t : *data->getCardProductListForTheme()) {
        auto* tile = new TProductCardSizeButton();
        // Made from the format alone, so two products of the same size share an id. What tells
        // their tiles apart is the cardProduct set below.
        tile->Setid(TProductSizeText::TirageFormatMakeID(t->Largeur(), t->Longueur()));
        tile->SetText(fMain->printFmtSizeLabel(t, nullptr, plm_full_2_lines));
        // Mobile puts the longer side along x, the other designs the shorter one. A product of 10
        // by 15 becomes x 100, y 150 normally and x 150, y 100 on mobile, whichever way round the
        // catalogue lists it.
        const qint32 a = t->Largeur() * 10;
        const qint32 b = t->Longueur() * 10;
        tile->Setx(mobile ? std::max(a, b) : std::min(a, b));
        tile->Sety(mobile ? std::min(a, b) : std::max(a, b));
        // The filter keeps the catalogue's width and height as they are, neither multiplied by 10
        // nor swapped; the click copies them into the workflow data.
        tile->SetfilterWidth(t->Largeur());
        tile->SetfilterHeight(t->Longueur());
        tile->SetdisplayOrder(t->PositionAffichage());
        tile->Setprefix(t->Prefixe());
        tile->SethideSizeTxt(t->MasquerFormatTirage());
        tile->SetcardProduct(t);
        tile->Setdescription(CardDescription(*t));
        // A product without a maximum price passes 0 as the upper price.
        const Tarif2* high = data->getMaximumPrice(t);
        tile->SetpriceTxt(SizeTilePriceText(fMain, data->getMinimumPrice(t), high ? high->CoutEnPrix() : 0));
        // Numbered in the order of creation, before Sort runs, so the number in the name says
        // nothing about the place on screen.
        tile->SetName(QStringLiteral("ButtonCardSize%1").arg(list.size() + 1));
        list.push_back(tile);
    }
    Sort(list);
}

void TCtrlProductSizeCard::onChoiceButtonClick(TCtrlPagingTileChoiceButton* sender)
{
    auto* tile = dynamic_cast<TProductCardSizeButton*>(sender);
    // The paging list works with the base tile type; a tile of another class carries no card
    // product and is ignored.
    if (!tile)
        return;
    try {
        auto data = WorkflowData<TWorkflowDataProductCard>();
        // All three are set before the step changes: the background step reads cardProduct to
        // filter its templates and makes no tiles when it is null.
        data->cardProduct = tile->cardProduct();
        data->filterWidth = tile->filterWidth();
        data->filterHeight = tile->filterHeight();
        fMain->goWorkflowStep(wsCardBackground, true, true);
    } catch (const std::exception& e) {
        fMain->ShowEx(e, nullptr);
    }
}

// ------------------------------------------------------------------ background tile

const TClassInfo& TCardBackgroundButton::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TCardBackgroundButton>(
                                       "TCardBackgroundButton", &TProductButtonText3lines::StaticClassInfo())
                                       .Build();
    return info;
}

TCardBackgroundButton::TCardBackgroundButton(TRSFmxSVGDocument* defaultImage)
    : TProductButtonText3lines(defaultImage)
{
    SetStyleLookup(QStringLiteral("btnImageTxt3line"));
}

TCardBackgroundButton::~TCardBackgroundButton()
{
    // The cache is told while the preview card still exists, because fCardPreview is destroyed
    // after this body. Errors are kept in for the same reason as in the theme tile.
    try {
        if (fMain)
            fMain->BitmapCacheCtrlDestroyed(this);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TCardBackgroundButton.Destroy"), e);
    }
}

// The base class goes first, so the visibility set here is the last word of the style load. Unlike
// the theme tile, this one does not switch back to the SVG placeholder.
void TCardBackgroundButton::StyleApplied()
{
    TProductButtonText3lines::StyleApplied();
    fDrawCardLayout = FindStyleResource<TLayout>(QStringLiteral("drawlayout"));
    if (fDrawCardLayout) {
        fDrawCardLayout->OnPaint = [this](TComponent*, TCanvas& canvas, const TRectF&) { layoutPaint(canvas); };
        fDrawCardLayout->SetVisible(true);
    }
    if (SVGPart())
        SVGPart()->SetVisible(false);
}

void TCardBackgroundButton::FreeStyle()
{
    TProductButtonText3lines::FreeStyle();
    if (fDrawCardLayout)
        fDrawCardLayout->OnPaint = nullptr;
    fDrawCardLayout = nullptr;
}

void TCardBackgroundButton::VisibleChanged()
{
    // Gives the bitmaps back when the tile is hidden. The preview card itself stays in
    // fCardPreview, so showing the tile again does not build a new one.
    if (fMain && !Visible())
        ReleaseTileBitmaps(fMain, this);
    TProductButtonText3lines::VisibleChanged();
}

void TCardBackgroundButton::layoutPaint(TCanvas& canvas)
{
    // The painter gets its product through this callback, so no preview is built for a tile until
    // it is painted.
    PaintTemplatePreview(
        fMain, this, this, fDrawCardLayout, canvas,
        [this]() -> TTemplateProduct* {
            // Both halves are set after construction; until then null tells the painter that there
            // is no product.
            if (!fCardProduct || !fTemplateVandrelData)
                return nullptr;
            auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(fMain);
            // The first call builds the preview and the tile keeps it; later calls only complete
            // it, which is how frames that arrive late get in. If getPreview returns null, the
            // next paint tries again. The raw pointer returned stays valid as long as the tile
            // does.
            if (!fCardPreview)
                fCardPreview = data->getPreview(fCardProduct, fTemplateVandrelData);
            else
                data->completePreview(fCardPreview.get(), fCardProduct, fTemplateVandrelData);
            return fCardPreview.get();
        },
        "TCardBackgroundButton.layoutCalendarPaint");
}

void TCardBackgroundButton::OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>&)
{
    if (fDrawCardLayout)
        fDrawCardLayout->Repaint();
    Repaint();
}

// ------------------------------------------------------------------ background step

bool CardBackgroundFits(const Tirage2& chosen, const Tirage2& ofTemplate, bool hasVerso)
{
    // Works one way only: a single-sided card still accepts a background that has a verso.
    if (chosen.TemplateRectoVerso() && !hasVerso)
        return false;
    // Sizes must match exactly, upright or turned. A card template 210 high and 148 wide accepts
    // one of 148 by 210, but not one of 210 by 150.
    return (chosen.TemplateHauteur() == ofTemplate.TemplateHauteur() &&
            chosen.TemplateLargeur() == ofTemplate.TemplateLargeur()) ||
           (chosen.TemplateHauteur() == ofTemplate.TemplateLargeur() &&
            ofTemplate.TemplateHauteur() == chosen.TemplateLargeur());
}

// Changes only the type. The (-1, -1) that the step returns for an unknown size passes through as
// it is.
TPointF TTileZoomOwner::productSizeMm(TTileButton* button)
{
    const TSizeF s = fStep->productSizeMm(button);
    return TPointF(s.width(), s.height());
}

void TCtrlCardBackground::BindFields(TFieldBinder& b)
{
    TCtrlProductChoiceBase::BindFields(b);
    LC_BIND(b, PanelPopupProductInfo);
    LC_BIND(b, PanelPopupProductZoom);
}

void TCtrlCardBackground::OnOpen(IMainFrame* main)
{
    TCtrlProductChoiceBase::OnOpen(main);
    fBtnPerRowMax = 6;
    // The owner keeps a raw pointer to this step, which is fine since the step owns it. Tiles are
    // handed the raw fZoom pointer in turn, so it must not be reset while they are in use.
    fZoom = std::make_unique<TTileZoomOwner>(this, PanelPopupProductZoom);
    // shared_from_this needs the step to be held by a shared_ptr already, which is why this
    // happens on opening and not in a constructor. OnClose has to unregister the same event.
    fMain->EventObserverRegister(std::dynamic_pointer_cast<IMainObserver>(shared_from_this()),
                                 moe_templateVandrelInfoLoaded);
}

void TCtrlCardBackground::OnClose()
{
    // Unregistered before the base class closes, so that no event reaches a step that is partly
    // torn down.
    fMain->EventObserverUnregister(std::dynamic_pointer_cast<IMainObserver>(shared_from_this()),
                                   moe_templateVandrelInfoLoaded);
    TCtrlProductChoiceBase::OnClose();
}

void TCtrlCardBackground::EventObserved(TMainObservedEvent evtype, void*)
{
    // Without a list buttonsCreate has not run yet, and there is nothing to repaint.
    if (evtype != moe_templateVandrelInfoLoaded || !fButtonList)
        return;
    // The previews waiting for their frames complete on this paint.
    for (TButton* b : *fButtonList)
        if (auto* t = dynamic_cast<TCardBackgroundButton*>(b)) {
            if (t->DrawLayout())
                t->DrawLayout()->Repaint();
            t->Repaint();
        }
    if (fLayoutContainer)
        fLayoutContainer->Repaint();
}

// A null picture falls back to the mountain placeholder. The product and the template are left for
// buttonsCreate to set.
TCardBackgroundButton* TCtrlCardBackground::backgroundButtonCreate(const QString& caption,
                                                                   TRSFmxSVGDocument* picture)
{
    auto* tile = new TCardBackgroundButton(svgDocMountain);
    tile->SetText(caption);
    tile->Setdescription(QString());
    tile->Setimage(picture ? picture : svgDocMountain);
    tile->Setmain(fMain);
    tile->SetParent(fLayoutContainer);
    tile->SetWidth(125);
    tile->SetHeight(110);
    tile->OnClick = [this, tile](TComponent*) { backgroundButtonClick(tile); };
    tile->SetitfZoom(fZoom.get());
    return tile;
}

void TCtrlCardBackground::buttonsCreate()
{
    fButtonList.emplace();
    auto data = WorkflowData<TWorkflowDataProductCard>();
    Tirage2* chosen = data->cardProduct;
    // Leaves an empty list, not a missing one, so the step opens without tiles.
    if (!chosen)
        return;
    for (TTemplateVandrelData* tpl : *data->getCardTemplateVandrelDataList()) {
        // The template's own product serves just for the size comparison; a template without one
        // is skipped.
        Tirage2* of = data->getCardProductFromTemplateVandrelData(tpl);
        if (!of || !CardBackgroundFits(*chosen, *of, tpl->ImgVerso() != nullptr))
            continue;
        TCardBackgroundButton* tile = backgroundButtonCreate(QString(), svgDocMountain);
        // The tile carries the product chosen in the size step, not the template's own, which may
        // be another one of the same size or turned by 90 degrees.
        tile->SetcardProduct(chosen);
        tile->SettemplateVandrelData(tpl);
        tile->SetName(QStringLiteral("ButtonCardBackground%1").arg(fButtonList->size() + 1));
        fButtonList->push_back(tile);
    }
}

void TCtrlCardBackground::backgroundButtonClick(TCardBackgroundButton* tile)
{
    try {
        // A card cannot be built from a template that is not ready. The throw ends in the catch
        // below, which shows the text as a message.
        if (!tile->templateVandrelData() || !tile->templateVandrelData()->isReady())
            throw EUser(nullptr, DefaultTexts().txServerNotAvailable);
        // A product without a description has nothing to show in the popup, so the choice takes
        // effect at once and without pictures. Otherwise the popup gets this step as its
        // IProductInfoPopup and works through the methods below.
        if (!tile->cardProduct() || tile->cardProduct()->Description().isEmpty()) {
            executeChoiceButtonClick(tile, nullptr);
            return;
        }
        OpenProductInfoPopup(std::dynamic_pointer_cast<IProductInfoPopup>(shared_from_this()), PanelPopupProductInfo,
                             tile, true);
    } catch (const std::exception& e) {
        fMain->ShowEx(e, nullptr);
    }
}

// Like productDetails, gives an empty text for a tile of another class or one without a product.
QString TCtrlCardBackground::productTitle(TTileButton* tile)
{
    auto* t = dynamic_cast<TCardBackgroundButton*>(tile);
    return t && t->cardProduct() ? fMain->printFmtSizeLabel(t->cardProduct(), nullptr, plm_full) : QString();
}

QString TCtrlCardBackground::productDetails(TTileButton* tile)
{
    auto* t = dynamic_cast<TCardBackgroundButton*>(tile);
    return t && t->cardProduct() ? t->cardProduct()->Description() : QString();
}

// Serves both the information popup and, through TTileZoomOwner, the zoom. The copy shares the
// product and the template but builds its own preview on its first paint. It ignores clicks and is
// not added to fButtonList, so EventObserved does not repaint it.
TTileButton* TCtrlCardBackground::createPreviewButton(TTileButton* tile)
{
    auto* t = dynamic_cast<TCardBackgroundButton*>(tile);
    if (!t)
        return nullptr;
    auto* copy = new TCardBackgroundButton(svgDocMountain);
    copy->SetHitTest(false);
    copy->SetcardProduct(t->cardProduct());
    copy->SettemplateVandrelData(t->templateVandrelData());
    copy->Setmain(fMain);
    return copy;
}

// Returns (-1, -1) while the size is unknown. The size is the paper of the background template, so
// it follows the template's orientation and not that of the chosen product.
TSizeF TCtrlCardBackground::productSizeMm(TTileButton* tile)
{
    auto* t = dynamic_cast<TCardBackgroundButton*>(tile);
    if (!t || !t->templateVandrelData() || !t->templateVandrelData()->isReady() ||
        !t->templateVandrelData()->TplVandrel())
        return TSizeF(-1, -1);
    const KZTtemplateVandrel2* tpl = t->templateVandrelData()->TplVandrel();
    return TSizeF(tpl->LargeurPapier(), tpl->HauteurPapier());
}

namespace {

// Copies the list, not the pictures in it, so the new card does not depend on the list of the card
// it replaces. A null list gives an empty one, never null, and createCard therefore still sets it.
std::shared_ptr<TOrderImageArcList> copyOf(const std::shared_ptr<TOrderImageList>& list)
{
    const std::vector<TOrderImageBase*> all = list ? list->ToArray() : std::vector<TOrderImageBase*>{};
    return TArcList<TOrderImageBase*>::Create(std::span<TOrderImageBase* const>(all));
}

} // namespace

// Covers three cases: a current card of another product leads to a question, one of the same
// product gets a new background, and with no current card a new one is made. Only the last case
// uses the pictures passed in.
void TCtrlCardBackground::executeChoiceButtonClick(TTileButton* tile,
                                                   const std::shared_ptr<TOrderImageArcList>& pictures)
{
    auto* t = dynamic_cast<TCardBackgroundButton*>(tile);
    if (!t)
        return;
    auto data = WorkflowData<TWorkflowDataProductCard>();
    TTemplateProduct* current = data->currentCardProduct();
    // Compares pointers, so it relies on both coming from the same catalogue objects.
    if (current && current->Tirage() != data->cardProduct) {
        const TDefaultTexts& tx = DefaultTexts();
        const TLangText& question =
            current->TplType() == TTemplateType::DesignerPrint ? tx.txConfirmDeleteDesignerPrint : tx.txConfirmDeleteCard;
        // The first callback replaces the current card and takes over its pictures; the second
        // passes no card to replace and starts without pictures. Either way the quantity starts at
        // 1. Both hold the tile and the card as raw pointers, which must still exist when the
        // answer comes.
        AskReplaceProduct(
            fMain, *this, question.Text(),
            [this, t, current] { createCard(t, current, copyOf(current->ImgsAvailableList()), 1); },
            [this, t] { createCard(t, nullptr, nullptr, 1); });
        return;
    }
    if (current) {
        // A new background for the same card keeps its pictures and quantity.
        createCard(t, current, copyOf(current->ImgsAvailableList()), current->Quantity());
        return;
    }
    createCard(t, nullptr, pictures, 1);
}

void TCtrlCardBackground::createCard(TCardBackgroundButton* tile, TTemplateProduct* replaced,
                                     const std::shared_ptr<TOrderImageArcList>& pictures, qint32 quantity)
{
    auto data = WorkflowData<TWorkflowDataProductCard>();
    // Remembered separately because it can differ from replaced: when a card is added next to the
    // current one, replaced is null while keep is that current card.
    TTemplateProduct* keep = data->currentCardProduct();
    // chooseBackground builds the new card before the one it replaces goes.
    data->SetcurrentCardProduct(replaced);
    TTemplateProduct* created = nullptr;
    try {
        created = data->chooseBackground(data->cardProduct, tile->templateVandrelData());
    } catch (...) {
        // Nothing changed: the card edited before stays the one edited.
        data->SetcurrentCardProduct(keep);
        throw;
    }
    // Null keeps whatever list the new card came with; an empty list replaces it.
    if (pictures)
        created->SetImgsAvailableList(pictures);
    // A quantity of 0 or less becomes 1.
    created->SetQuantity(std::max<qint32>(1, quantity));
    // Comes after the pictures are set, so the automatic filling of the frames finds them on the
    // card.
    data->addFrameUserIfNeeded();
    data->autofillUserFramesToDo();
    fMain->orderChanged();
    fMain->goWorkflowNext(true);
}

// ------------------------------------------------------------------ registration

void RegisterCalendarChoiceSteps();
void UnregisterCalendarChoiceSteps();

// Stores factories only: a step object is made when its lambda is called with the window and the
// tab page.
void RegisterTemplateChoiceSteps()
{
    RegisterStepClass(wsProductChoiceCardGroups,
                      [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
                          return TCtrlCommonBase::Create<TCtrlProductChoiceCardGroups>(main,
                                                                                      static_cast<TControl*>(page));
                      });
    RegisterStepClass(wsProductSizeCard, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlProductSizeCard>(main, static_cast<TControl*>(page));
    });
    RegisterStepClass(wsCardBackground, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlCardBackground>(main, static_cast<TControl*>(page));
    });
    RegisterCalendarChoiceSteps();
}

// Mirrors the registration: a step added there needs its line here too.
void UnregisterTemplateChoiceSteps()
{
    UnregisterStepClass(wsProductChoiceCardGroups);
    UnregisterStepClass(wsProductSizeCard);
    UnregisterStepClass(wsCardBackground);
    UnregisterCalendarChoiceSteps();
}
