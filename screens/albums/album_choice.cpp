/*
 * Runs the first two steps of ordering a photo book, the choice of type and the choice of size,
 * and registers the five album steps with the workflow. Both type tiles lead to the size step,
 * whose tiles are built from the choices in the shared album workflow data. A click on a size
 * opens an information popup if there are details to show, and otherwise goes straight to
 * executeChoiceButtonClick. That method settles what happens to a book already being edited, then
 * createAlbum adds the new book to the order, makes it the current one and moves on to the theme
 * step.
 */
#include "screens/albums/album_choice.h"

#include "order/base/screen_enums.h"
#include "platform/gui/styled/tab_control.h"
#include "foundation/log/log_file.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/base/ctrl_screen_base.h"
#include "order/images/order_image.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/pages/customized_page.h"
#include "order/prices/money.h"
#include "order/products/album_product.h"
#include "order/workflow/album_workflow_data.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/shapes.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"
#include "screens/albums/album_layout.h"
#include "screens/albums/album_pages_count.h"
#include "screens/templates/template_preview_paint.h"
#include "screens/tiles/replace_product_ask.h"
#include "shell/workflow/step_registry.h"

#include <cmath>

// ------------------------------------------------------------------ type step

void TCtrlTileChoiceAlbumTypes::OnOpen(IMainFrame* main)
{
    TCtrlTileChoiceBase::OnOpen(main);
    const TDefaultTexts& tx = DefaultTexts();
    // Each row holds the address of the member that will receive its tile, so one loop can fill
    // both members. The texts are references into the default texts and are not copied here.
    const struct {
        TButton** field;
        const char* name;
        const TLangText& text;
        const TLangText& description;
    } tiles[] = {
        {&ButtonAlbumTypes1Day, "ButtonAlbumTypes1Day", tx.txSameDayPhotoBooks, tx.txSameDayBooksDescription},
        {&ButtonAlbumTypesPremium, "ButtonAlbumTypesPremium", tx.txPremiumPhotoBooks,
         tx.txPremiumBooksDescription},
    };
    for (const auto& t : tiles) {
        auto* tile = static_cast<TTileButton*>(buttonCreate(t.text.Text(), svgDocMountain));
        tile->SetName(QLatin1String(t.name));
        tile->Setdescription(t.description.Text());
        // The kind is not kept: both offer the shop's books.
        tile->OnClick = [this](TComponent*) {
            // Errors are shown through the main frame and do not leave the click handler.
            try {
                fMain->goWorkflowStep(wsProductSizeAlbum, true, true);
            } catch (const std::exception& e) {
                fMain->ShowEx(e, nullptr);
            }
        };
        *t.field = tile;
    }
    setPageTitle(tx.txSameDayOrPremiumBooks.Text());
}

// The handlers capture this screen, so they are removed while the tile pointers are still known,
// and the pointers are then cleared before the base closes.
void TCtrlTileChoiceAlbumTypes::OnClose()
{
    for (TButton* b : {ButtonAlbumTypes1Day, ButtonAlbumTypesPremium})
        if (b)
            b->OnClick = nullptr;
    ButtonAlbumTypes1Day = ButtonAlbumTypesPremium = nullptr;
    TCtrlTileChoiceBase::OnClose();
}

void TCtrlTileChoiceAlbumTypes::buttonsCreate()
{
    // Starts a new list on each call, so tiles are not added twice. The tile members are null
    // before OnOpen and after OnClose; the list is then empty and the reference size stays
    // untouched.
    fButtonList.emplace();
    for (TButton* b : {ButtonAlbumTypes1Day, ButtonAlbumTypesPremium})
        if (b)
            fButtonList->push_back(b);
    if (!fButtonList->empty())
        TileReferenceSizeComplete(fButtonWidth, fButtonHeight, fButtonList->front()->Width(),
                                  fButtonList->front()->Height());
}

// ------------------------------------------------------------------ size tile texts

TAlbumSizeTileTexts AlbumSizeTileTexts(IMainFrame* main, const AlbumPhotographe2& a, const PrixAlbum2* price)
{
    const TDefaultTexts& tx = DefaultTexts();
    TAlbumSizeTileTexts out;
    // Equal limits mean a fixed page count: 24 and 24 give the single-count text with 24, while 24
    // and 60 give the range text with both numbers.
    const bool variable = a.NombrePagesMini() < a.NombrePagesMaxi();
    out.description = variable ? tx.txFromToPages.Text({a.NombrePagesMini(), a.NombrePagesMaxi()})
                               : tx.txPagesAlbum.Text({a.NombrePagesMaxi()});
    out.description += QLatin1Char('\n');
    out.description += a.RectoVerso() ? tx.txPagesFrontBackPrinted.Text() : tx.txPagesFrontPrinted.Text();
    // Without a price or a main frame to format it, the caller still gets the full description,
    // with an empty price.
    if (!price || !main)
        return out;
    switch (price->TypeDeTarif()) {
    case Tarif_TypeTarif::Packs:
        // The cost is a floating-point number, while packs are counted whole: 2.5 would become 3,
        // since lround rounds halves away from zero.
        out.price = main->pricePackToStr(qint32(std::lround(price->Cout())), true);
        break;
    case Tarif_TypeTarif::EurosMagasin:
    case Tarif_TypeTarif::EurosCB:
        out.price = main->priceToStr(TMoney::FromDouble(price->Cout()), true);
        break;
    default:
        // Leaves before the "from" wording below, which would otherwise be wrapped around an empty
        // price.
        return out;
    }
    // With a variable page count the price is only a starting price, so the text already formatted
    // is wrapped in the "from" wording.
    if (variable)
        out.price = tx.txFromPrice.Text({out.price});
    return out;
}

// ------------------------------------------------------------------ size tile

const TClassInfo& TProductAlbumSizeButton::StaticClassInfo()
{
    // Built once, on the first call, and shared by all tiles of this class.
    static const TClassInfo info = TClassInfoBuilder<TProductAlbumSizeButton>(
                                       "TProductAlbumSizeButton", &TProductSizeButton::StaticClassInfo())
                                       .Build();
    return info;
}

TProductAlbumSizeButton::TProductAlbumSizeButton() : TProductSizeButton(nullptr, QStringLiteral("productsizealbum")) {}

TProductAlbumSizeButton::~TProductAlbumSizeButton()
{
    // An exception leaving a destructor would end the program, so a failure to notify the bitmap
    // cache is only logged.
    try {
        if (main())
            main()->BitmapCacheCtrlDestroyed(this);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TProductAlbumSizeButton.Destroy"), e);
    }
}

// Builds the preview book on first use and keeps it for later calls. It returns null as long as
// the choice or the main frame is not set, and tries again next time. The tile keeps ownership, so
// callers must not delete the result.
TAlbumProduct* TProductAlbumSizeButton::albumPreview()
{
    if (!fAlbumPreview && fChoiceAlbumProduct && main())
        fAlbumPreview = TCtrlScreenBase::WorkflowData<TWorkflowDataProductAlbum>(main())->getPreview(fChoiceAlbumProduct);
    return fAlbumPreview.get();
}

void TProductAlbumSizeButton::SethideLabel(bool v)
{
    fHideLabel = v;
    labelsUpdate();
}

void TProductAlbumSizeButton::setSubText(const QString& text)
{
    fTTextSubTextVal = text;
    labelsUpdate();
}

// The parts exist only while a style is applied, so each one is tested. The setters store their
// value first and then call this; StyleApplied calls it again, so a value set before the style
// still reaches the screen. An empty sub text or title is hidden even when labels are shown.
void TProductAlbumSizeButton::labelsUpdate()
{
    if (fTTextSubText) {
        fTTextSubText->SetText(fTTextSubTextVal);
        fTTextSubText->SetVisible(!fHideLabel && !fTTextSubTextVal.isEmpty());
    }
    if (TextPart())
        TextPart()->SetVisible(!fHideLabel && !Text().isEmpty());
    if (DescriptionPart())
        DescriptionPart()->SetVisible(!fHideLabel);
}

void TProductAlbumSizeButton::applyTextMargins()
{
    TProductSizeButton::applyTextMargins();
    if (!fTTextSubText)
        return;
    // Works on a copy of the margins and changes only left and right, so the top and bottom from
    // the style are kept.
    TBounds m = fTTextSubText->Margins();
    m.Left = TextMargins();
    m.Right = TextMargins();
    fTTextSubText->SetMargins(m);
}

void TProductAlbumSizeButton::StyleApplied()
{
    // This tile shows a drawn page instead of a picture: the image is cleared here, and the SVG
    // part is hidden once the base has applied the style.
    Setimage(nullptr);
    fTTextSubText = FindStyleResource<TText>(QStringLiteral("subtext"));
    TProductSizeButton::StyleApplied();
    if (SVGPart())
        SVGPart()->SetVisible(false);
    fDrawAlbumLayout = FindStyleResource<TLayout>(QStringLiteral("drawlayout"));
    // The handler captures this tile, so FreeStyle has to take it off again.
    if (fDrawAlbumLayout)
        fDrawAlbumLayout->OnPaint = [this](TComponent*, TCanvas& canvas, const TRectF&) { layoutCalendarPaint(canvas); };
    labelsUpdate();
    applyTextMargins();
}

void TProductAlbumSizeButton::FreeStyle()
{
    TProductSizeButton::FreeStyle();
    if (fDrawAlbumLayout)
        fDrawAlbumLayout->OnPaint = nullptr;
    fDrawAlbumLayout = nullptr;
    fTTextSubText = nullptr;
}

// A hidden tile gives back its bitmaps. The preview book itself is kept, so showing the tile again
// needs no new one.
void TProductAlbumSizeButton::VisibleChanged()
{
    if (main() && !Visible())
        ReleaseTileBitmaps(main(), this);
    TProductSizeButton::VisibleChanged();
}

void TProductAlbumSizeButton::layoutCalendarPaint(TCanvas& canvas)
{
    // The page is passed as a callback, so the preview is only built when the painting asks for
    // it. The callback yields the book's first page, or null if there is no preview or it has no
    // pages.
    PaintPagePreview(
        main(), this, this, fDrawAlbumLayout, canvas,
        [this]() -> TCustomizedPageBase* {
            TAlbumProduct* preview = albumPreview();
            return preview && preview->GetPagesList()->GetCount() > 0 ? preview->GetPagesList()->GetItem(0)
                                                                      : nullptr;
        },
        "TProductAlbumSizeButton.layoutCalendarPaint");
}

void TProductAlbumSizeButton::OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>&)
{
    // The repaint is handed to the main thread. The layout is tested inside the lambda, when it
    // runs, because it is null between FreeStyle and the next StyleApplied.
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this] {
        if (fDrawAlbumLayout)
            fDrawAlbumLayout->Repaint();
    });
}

// ------------------------------------------------------------------ size step

QString TCtrlProductSizeAlbum::TopBarTitle()
{
    return fMain->KZTdesign() == kztd_mobile ? DefaultTexts().txSelectPhotobookSize.Text()
                                               : DefaultTexts().txChooseBookSize.Text();
}

TCtrlPagingTileChoiceScrollBox* TCtrlProductSizeAlbum::scrollBoxCreate()
{
    if (fMain->KZTdesign() == kztd_mobile)
        return new TCtrlPagingTileChoiceScrollBox(this, true, false, 1);
    return TCtrlProductSizeBase::scrollBoxCreate();
}

void TCtrlProductSizeAlbum::buttonsCreate(TPagingTileList& list)
{
    auto data = WorkflowData<TWorkflowDataProductAlbum>();
    const auto choices = data->getChoiceAlbumProductList();
    for (TChoiceAlbumProduct* c : *choices) {
        // The choice goes into the tile along with its main frame, because albumPreview() needs
        // both. The price may be null, which the tile text function accepts.
        AlbumPhotographe2* a = c->album;
        auto* tile = new TProductAlbumSizeButton();
        tile->Setmain(fMain);
        tile->SetchoiceAlbumProduct(c);
        tile->Setid(a->AlbumPhotographeId());
        tile->SetText(fMain->albumFmtSizeLabel(a));
        tile->setSubText(a->NomAlbumPhotographe());
        // The page's width and height are stored as x and y; productSizeMm reads them back from
        // there.
        tile->Setx(a->LargeurPage());
        tile->Sety(a->HauteurPage());
        tile->SetdisplayOrder(a->PositionAffichage());
        const TAlbumSizeTileTexts texts = AlbumSizeTileTexts(fMain, *a, c->price);
        tile->Setdescription(texts.description);
        tile->SetpriceTxt(texts.price);
        // Names are given before sorting, so with an empty list ButtonAlbumSize1 is the first
        // choice in the workflow data, not necessarily the first tile on screen.
        tile->SetName(QStringLiteral("ButtonAlbumSize%1").arg(list.size() + 1));
        list.push_back(tile);
    }
    Sort(list);
}

void TCtrlProductSizeAlbum::onChoiceButtonClick(TCtrlPagingTileChoiceButton* sender)
{
    auto* tile = dynamic_cast<TProductAlbumSizeButton*>(sender);
    if (!tile)
        return;
    try {
        // With no details there is nothing for the popup to show, so the size is taken at once.
        if (!productDetails(tile).isEmpty()) {
            OpenProductInfoPopup(std::dynamic_pointer_cast<IProductInfoPopup>(shared_from_this()), InfoPanel(), tile,
                                 true);
            return;
        }
        executeChoiceButtonClick(tile, nullptr);
    } catch (const std::exception& e) {
        fMain->ShowEx(e, nullptr);
    }
}

QString TCtrlProductSizeAlbum::productTitle(TTileButton* tile)
{
    auto* t = dynamic_cast<TProductAlbumSizeButton*>(tile);
    if (!t || !t->choiceAlbumProduct())
        return {};
    AlbumPhotographe2* a = t->choiceAlbumProduct()->album;
    QString title = fMain->albumFmtSizeLabel(a);
    if (!a->NomAlbumPhotographe().isEmpty())
        title += QLatin1Char('\n') + a->NomAlbumPhotographe();
    return title;
}

// Joins the description with the texts on cover and binding, each on its own line, leaving out
// those of the latter that are empty. An empty result makes onChoiceButtonClick skip the popup.
QString TCtrlProductSizeAlbum::productDetails(TTileButton* tile)
{
    auto* t = dynamic_cast<TProductAlbumSizeButton*>(tile);
    if (!t || !t->choiceAlbumProduct())
        return {};
    AlbumPhotographe2* a = t->choiceAlbumProduct()->album;
    QString details = a->DescriptionAlbumPhotographe();
    for (const QString& more : {a->CouleurMatierePhotographe(), a->DescriptionReliurePhotographe(),
                                a->TypeReliurePhotographe()})
        if (!more.isEmpty())
            details += QLatin1Char('\n') + more;
    return details;
}

TTileButton* TCtrlProductSizeAlbum::createPreviewButton(TTileButton* tile)
{
    auto* t = dynamic_cast<TProductAlbumSizeButton*>(tile);
    if (!t)
        return nullptr;
    // The copy shares the choice but gets its own preview through albumPreview(). It ignores the
    // mouse and hides its labels, so only the drawn page shows.
    auto* copy = new TProductAlbumSizeButton();
    copy->SetHitTest(false);
    copy->SetchoiceAlbumProduct(t->choiceAlbumProduct());
    copy->SetdisplayOrder(t->displayOrder());
    copy->Setid(t->id());
    copy->Setx(t->x());
    copy->Sety(t->y());
    copy->Setmain(fMain);
    copy->SethideLabel(true);
    return copy;
}

TSizeF TCtrlProductSizeAlbum::productSizeMm(TTileButton* tile)
{
    auto* t = dynamic_cast<TProductAlbumSizeButton*>(tile);
    // A size of -1 by -1 marks a tile that is not an album size.
    return t ? TSizeF(t->x(), t->y()) : TSizeF(-1, -1);
}

void TCtrlProductSizeAlbum::executeChoiceButtonClick(TTileButton* tile,
                                                     const std::shared_ptr<TOrderImageArcList>& pictures)
{
    auto* t = dynamic_cast<TProductAlbumSizeButton*>(tile);
    if (!t || !t->choiceAlbumProduct())
        return;
    auto data = WorkflowData<TWorkflowDataProductAlbum>();
    TAlbumProduct* current = data->currentAlbumProduct();
    // With no book being edited there is nothing to ask, and the pictures given by the caller go
    // straight into the new one.
    if (!current) {
        createAlbum(t, nullptr, pictures);
        return;
    }
    // Whatever its size, the book being edited is the customer's to keep or drop.
    AskReplaceProduct(
        fMain, *this, DefaultTexts().txConfirmDeleteBook.Text(),
        [this, t, current] {
            // A copy: the list goes with the replaced book.
            std::shared_ptr<TOrderImageArcList> kept;
            if (const auto list = current->ImgsAvailableList()) {
                const std::vector<TOrderImageBase*> all = list->ToArray();
                kept = TArcList<TOrderImageBase*>::Create(std::span<TOrderImageBase* const>(all));
            }
            createAlbum(t, current, kept);
        },
        // The edited book stays in the cart.
        [this, t] { createAlbum(t, nullptr, nullptr); });
}

void TCtrlProductSizeAlbum::createAlbum(TProductAlbumSizeButton* tile, TAlbumProduct* replaced,
                                        const std::shared_ptr<TOrderImageArcList>& pictures)
{
    auto data = WorkflowData<TWorkflowDataProductAlbum>();
    TChoiceAlbumProduct* c = tile->choiceAlbumProduct();
    TPrintOrder* order = fMain->GetOrder();
    // The preview may still have to be built: its seed is the build's.
    TAlbumProduct* preview = tile->albumPreview();
    TAlbumProduct* b = order->AlbumProductAdd(c->album, 1);
    // If filling the new book fails, it is taken out of the order again and the error goes on to
    // the caller. The book to be replaced has not been touched by then, so the customer still has
    // it.
    try {
        if (pictures)
            b->SetImgsAvailableList(pictures);
        // If several ranges are marked as default, the last one wins; if none is, the book gets a
        // null range.
        GammeFond2* range = nullptr;
        for (TChoiceBackgroundRange* r : *c->choiceBackgroundRangeList)
            if (r->isDefault)
                range = r->backgroundRange;
        b->SetBackgroundRange(range);
    } catch (...) {
        order->AlbumProductDel(b, false);
        throw;
    }
    // Removed only now that the new book is complete. The new book becomes the current one right
    // after, so the workflow data does not go on pointing to the removed one.
    if (replaced)
        order->AlbumProductDel(replaced, false);
    data->SetcurrentAlbumProduct(b);
    // Hands the tile's seed to the workflow data; without a preview the stored seed is left as it
    // was.
    if (preview)
        data->SetrandomSeedMem(preview->randomSeedMem());
    // The order and the workflow data are both up to date before the change is announced and the
    // theme step opens.
    fMain->orderChanged();
    fMain->goWorkflowStep(wsAlbumTheme, true, true);
}

// ------------------------------------------------------------------ registration

namespace {

// The lambda captures nothing, since the screen class is fixed by the template argument. A new
// screen is created each time the registry calls it.
template <class T>
void registerStep(TWorkflowStep step)
{
    RegisterStepClass(step, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<T>(main, static_cast<TControl*>(page));
    });
}

} // namespace

void RegisterAlbumSteps()
{
    registerStep<TCtrlTileChoiceAlbumTypes>(wsTileChoiceAlbumTypes);
    registerStep<TCtrlProductSizeAlbum>(wsProductSizeAlbum);
    registerStep<TCtrlAlbumTheme>(wsAlbumTheme);
    registerStep<TCtrlAlbumFramesPerPage>(wsAlbumFramesPerPage);
    registerStep<TCtrlAlbumPagesCount>(wsAlbumPagesCount);
}

// Has to name the same five steps as RegisterAlbumSteps: a step added there and not here would
// stay registered.
void UnregisterAlbumSteps()
{
    for (TWorkflowStep s : {wsTileChoiceAlbumTypes, wsProductSizeAlbum, wsAlbumTheme, wsAlbumFramesPerPage,
                            wsAlbumPagesCount})
        UnregisterStepClass(s);
}
