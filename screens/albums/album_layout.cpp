/*
 * Runs two steps of making a photo book: choosing a background theme, then how many photos go on a
 * page. Both steps take the current book from the album workflow data and make one tile per
 * choice. A tile builds its preview book when it paints, and a shared painter asks the bitmap
 * cache for two facing pages; when a bitmap arrives later, the tile repaints and asks again. A
 * click stores the choice, sets which steps are visible and then moves on. The grid and size rules
 * are plain functions that need no control.
 */
#include "screens/albums/album_layout.h"

#include "catalog/config/config_enums.h"
#include "order/base/screen_enums.h"
#include "platform/gui/styled/tab_control.h"
#include "foundation/log/log_file.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/tasks/thread_task.h"
#include "foundation/texts/default_texts.h"
#include "labservice/contract/records.h"
#include "listviews/styled/style_info.h"
#include "order/base/ctrl_screen_base.h"
#include "order/main_frame.h"
#include "order/pages/album_size.h"
#include "order/pages/customized_page.h"
#include "order/products/album_product.h"
#include "order/workflow/album_workflow_data.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/shapes.h"
#include "platform/gui/svg_image.h"
#include "sources/media/workflow_data_source.h"

#include <algorithm>
#include <cmath>

// ------------------------------------------------------------------ pure rules

TBackgroundRangeGrid BackgroundRangeGridCompute(const TSizeF& page, bool vertScroll, int perPage, int pageNo,
                                                int tileCount, float x0, float y0, float extH)
{
    TBackgroundRangeGrid g;
    // Six tiles per page without vertical scrolling give 3 columns by 2 rows. An odd count rounds
    // up: 5 also gives 3 columns, and as the paging below uses rows times columns, such a page
    // holds 6.
    g.columns = vertScroll ? 1 : (perPage + 1) / 2;
    g.rows = vertScroll ? perPage : 2;
    const int full = g.rows * g.columns;
    // Page numbers start at 1. With 6 to a page and 8 tiles, page 2 runs from index 6 to min(11,
    // 7) = 7.
    g.first = (pageNo - 1) * full;
    g.last = std::min(pageNo * full - 1, tileCount - 1);
    // The measures and counts are divisors below, so zero or less stops here.
    if (x0 <= 0 || y0 <= 0 || g.columns <= 0 || g.rows <= 0)
        return g;
    const float W = float(page.width());
    const float H = float(page.height());
    const float cols = float(g.columns);
    const float rows = float(g.rows);
    // One scale for both directions keeps the tile's proportion, so the tighter direction decides.
    // The text height is taken off per row before dividing, because text lines do not scale. A
    // page of 1040 by 745 with 3 by 2 tiles of 400 by 200 and text of 20 gives min(900 / 3 / 400,
    // 600 / 2 / 200) = min(0.75, 1.5) = 0.75.
    g.scale = std::min((W - (cols + 1) * kThemeTileGap) / cols / x0,
                       (H - (rows + 1) * kThemeTileGap - extH * rows) / rows / y0);
    // Centred as a full page, whatever this page holds.
    const float left = (W - (cols + 1) * kThemeTileGap - x0 * g.scale * cols) / 2;
    // In the same example the tiles become 300 by 170, left is 0 and top is (745 - 105 - 340) / 2
    // = 150.
    const float top = (H - (rows + 1) * kThemeTileGap - (y0 * g.scale + extH) * rows) / 2;
    const float w = x0 * g.scale;
    const float h = y0 * g.scale + extH;
    // The rectangles count from the page's first tile, so a caller subtracts first from a list
    // index to find its rectangle.
    for (int i = g.first; i <= g.last; ++i) {
        const int k = i - g.first;
        // Rows fill from the left: with 3 columns, k = 4 lands in column 1 of row 1.
        const int col = k % g.columns;
        const int row = k / g.columns;
        g.tiles.emplace_back(left + kThemeTileGap + float(col) * (kThemeTileGap + w),
                             top + kThemeTileGap + float(row) * (kThemeTileGap + h), w, h);
    }
    return g;
}

// Turns the limits of the size's page models into choices, in the order the tiles are made. Limits
// of 2 to 4 give several photos and blank; a missing size keeps 0 to 0, which gives one photo and
// blank.
std::vector<TAlbumFramesPerPage> FramesPerPageChoices(TAlbumSize* size)
{
    TPageModelFramesLimit limits{0, 0};
    if (size)
        limits = size->getPageModelFramesLimit();
    else
        LogWarn(QStringLiteral("TCtrlAlbumFramesPerPage.buttonsCreate: no album size for the book's page size"));
    std::vector<TAlbumFramesPerPage> out;
    if (limits.min <= 1)
        out.push_back(afpp_one);
    if (limits.max > 1)
        out.push_back(afpp_multi);
    // Blank pages do not depend on the limits, so the list is never empty.
    out.push_back(afpp_none);
    return out;
}

float FramesPerPageReferenceHeight(qint32 pageWidth, qint32 pageHeight)
{
    if (pageWidth <= 0) {
        LogWarn(QStringLiteral("TCtrlAlbumFramesPerPage.buttonsCreate: the book has no page width"));
        return 0;
    }
    // The width is doubled because a tile shows two facing pages: a page of 200 by 200 gives 500 /
    // 400 * 200 = 250.
    return 500.0f / (2.0f * float(pageWidth)) * float(pageHeight);
}

// ------------------------------------------------------------------ spread painting

void TAlbumSpreadPainter::paint(IMainFrame* main, TComponent* tile, IOrderBitmapNotif* notif, TLayout* layout,
                                TCanvas& canvas, TAlbumProduct* preview, const char* where)
{
    if (!main || !layout)
        return;
    // The start call needs its end call on the early returns and after an exception too, so the
    // guard's destructor makes it. The guard stands outside the try block and therefore ends the
    // use after the catch has run.
    main->BitmapCacheCtrlStartUse(tile);
    struct TEndUse
    {
        IMainFrame* main;
        TComponent* tile;
        ~TEndUse() { main->BitmapCacheCtrlEndUse(tile, true); }
    } endUse{main, tile};
    try {
        // Items 3 and 4 are read below, so a book with fewer than five pages draws nothing.
        if (!preview || preview->GetPagesList()->GetCount() < 5)
            return;
        TThreadTaskQueueBase* queue = &TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(main)->bitmapTaskQueue();
        const qint32 w = qint32(std::lround(layout->Width() / 2));
        const qint32 h = qint32(std::lround(layout->Height()));
        std::shared_ptr<IOrderBitmap> bmps[2];
        bool loaded = true;
        for (int i = 0; i < 2; ++i) {
            // The fourth and fifth pages: a spread of the inner pages.
            bmps[i] = main->BitmapCache(preview->GetPagesList()->GetItem(3 + i), w, h, obm_sizeMax);
            // The old value of loaded has to stay last in this chain: placed first, it would skip
            // the second page's request while the first page is still missing.
            loaded = bmps[i] && bmps[i]->IsBitmapLoaded(queue, notif, false) && loaded;
        }
        // The requests above carried notif, so the tile hears of a finished bitmap and its repaint
        // comes back here.
        if (!loaded)
            return;
        const std::shared_ptr<IOrderBitmap2D> left = bmps[0]->Bitmap();
        const std::shared_ptr<IOrderBitmap2D> right = bmps[1]->Bitmap();
        if (!left || !right)
            return;
        const float lw = float(left->Width());
        // Source and target rectangles have the same size, so nothing is stretched here. The right
        // page starts at the left bitmap's real width, not at half the layout, so the two meet
        // whatever rounding did to the sizes.
        canvas.DrawBitmap(left->Data(), TRectF(0, 0, lw, left->Height()), TRectF(0, 0, lw, left->Height()), 1, true);
        canvas.DrawBitmap(right->Data(), TRectF(0, 0, right->Width(), right->Height()),
                          TRectF(lw, 0, right->Width(), right->Height()), 1, true);
    } catch (const std::exception& e) {
        // Logged and not passed on, as this runs inside a paint handler; where names the calling
        // tile's method.
        LogError(QString::fromLatin1(where), e);
    }
}

// ------------------------------------------------------------------ theme tile

const TClassInfo& TBackgroundRangeButton::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TBackgroundRangeButton>(
                                       "TBackgroundRangeButton", &TCtrlPagingTileChoiceButton::StaticClassInfo())
                                       .Build();
    return info;
}

// Both kinds of preview tile use this style name, and both look in the applied style for a layout
// called drawlayout.
TBackgroundRangeButton::TBackgroundRangeButton()
    : TCtrlPagingTileChoiceButton(nullptr, QStringLiteral("productthemealbum"))
{
}

// Tells the bitmap cache that the tile is going, since painting has handed the tile to the cache
// as control and as notification target. An exception leaving a destructor would end the program,
// hence the catch.
TBackgroundRangeButton::~TBackgroundRangeButton()
{
    try {
        if (main())
            main()->BitmapCacheCtrlDestroyed(this);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TBackgroundRangeButton.Destroy"), e);
    }
}

// The layout belongs to the applied style, so it is looked up and given its paint handler again
// each time. A style without a drawlayout leaves the pointer null and the tile shows no preview.
void TBackgroundRangeButton::StyleApplied()
{
    Setimage(nullptr);
    TCtrlPagingTileChoiceButton::StyleApplied();
    fDrawAlbumLayout = FindStyleResource<TLayout>(QStringLiteral("drawlayout"));
    if (fDrawAlbumLayout)
        fDrawAlbumLayout->OnPaint = [this](TComponent*, TCanvas& canvas, const TRectF&) { layoutAlbumPaint(canvas); };
}

// Undoes StyleApplied: the handler captures this tile, and the pointer must not be used once the
// style is gone. With the pointer null, a late OnOrderBitmapLoaded does nothing.
void TBackgroundRangeButton::FreeStyle()
{
    TCtrlPagingTileChoiceButton::FreeStyle();
    if (fDrawAlbumLayout)
        fDrawAlbumLayout->OnPaint = nullptr;
    fDrawAlbumLayout = nullptr;
}

// Builds the preview at the first paint and keeps it, so a tile that is never painted costs no
// preview book. If building throws, the pointer stays null and the next paint tries again.
void TBackgroundRangeButton::layoutAlbumPaint(TCanvas& canvas)
{
    try {
        if (!fAlbumPreview && main())
            fAlbumPreview = TCtrlScreenBase::WorkflowData<TWorkflowDataProductAlbum>(main())->getBackgroundPreview(
                fBackgroundRange, afpp_multi);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TBackgroundRangeButton.layoutAlbumPaint"), e);
        return;
    }
    TAlbumSpreadPainter::paint(main(), this, this, fDrawAlbumLayout, canvas, fAlbumPreview.get(),
                               "TBackgroundRangeButton.layoutAlbumPaint");
}

// The check of the layout and the repaint both run on the main thread, where controls may be
// touched. The bitmap passed in is not used: the repaint asks the cache for both pages again.
void TBackgroundRangeButton::OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>&)
{
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this] {
        if (fDrawAlbumLayout)
            fDrawAlbumLayout->Repaint();
    });
}

// ------------------------------------------------------------------ theme page

const TClassInfo& TBackgroundRangePage::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TBackgroundRangePage>(
                                       "TBackgroundRangePage", &TCtrlPagingTileChoicePage::StaticClassInfo())
                                       .Build();
    return info;
}

// Places only this page's share of the tiles. The first tile's x and y stand for all of them,
// which holds because the theme step gives each tile the measures of the same book.
void TBackgroundRangePage::buttonsLayout()
{
    const TPagingTileList& all = Tiles();
    if (all.empty())
        return;
    const TBackgroundRangeGrid g =
        BackgroundRangeGridCompute(TSizeF(Width(), Height()), fbVertScroll, fScrollBox->ItemPerPage(), fPageNo,
                                   int(all.size()), float(all.front()->x()), float(all.front()->y()), ExternalHeight());
    for (int i = g.first; i <= g.last; ++i) {
        TCtrlPagingTileChoiceButton* tile = all[std::size_t(i)];
        const TRectF& r = g.tiles[std::size_t(i - g.first)];
        tile->SetVisible(true);
        tile->SetBounds(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
        // A tile that already has a parent keeps it, so a new layout after a resize only moves it.
        if (!tile->Parent())
            tile->SetParent(this);
    }
}

// ------------------------------------------------------------------ theme step

void TCtrlAlbumTheme::OnOpen(IMainFrame* main)
{
    TCtrlPagingTileChoiceBase::OnOpen(main);
    fButtonPagingMore->SetText(DefaultTexts().txMoreThemes.Text());
}

QString TCtrlAlbumTheme::TopBarTitle()
{
    return fMain->KZTdesign() == kztd_mobile ? DefaultTexts().txSelectPhotobookTheme.Text()
                                               : DefaultTexts().txChooseThemeForBook.Text();
}

TCtrlPagingTileChoiceScrollBox* TCtrlAlbumTheme::scrollBoxCreate()
{
    if (fMain->KZTdesign() == kztd_mobile)
        return new TCtrlPagingTileChoiceScrollBox(this, true, false, 2);
    return new TCtrlPagingTileChoiceScrollBox(this, false, true, 6);
}

// The page type decides the layout: this one brings the buttonsLayout that uses the spread grid.
TCtrlPagingTileChoicePage* TCtrlAlbumTheme::pageCreate(TCtrlPagingTileChoiceScrollBox* scrollBox, int pageNo)
{
    return new TBackgroundRangePage(scrollBox, pageNo);
}

// Without a current book or its album the list stays as it came. The tiles pushed here get no
// parent yet; buttonsLayout gives them one when their page is laid out.
void TCtrlAlbumTheme::buttonsCreate(TPagingTileList& list)
{
    auto data = WorkflowData<TWorkflowDataProductAlbum>();
    TAlbumProduct* book = data->currentAlbumProduct();
    if (!book || !book->Album())
        return;
    AlbumPhotographe2* a = book->Album();
    // Held here: the list is made for this call.
    const auto ranges = data->getCurrentAlbumProductBackgroundRangeList();
    for (GammeFond2* range : *ranges) {
        auto* tile = new TBackgroundRangeButton();
        tile->Setmain(fMain);
        tile->SetbackgroundRange(range);
        tile->Setdescription(range->Description());
        tile->Setid(range->Id());
        // These are the tile's proportion, not its position: two pages side by side, so a page of
        // 200 by 300 gives 400 by 300.
        tile->Setx(a->LargeurPage() * 2);
        tile->Sety(a->HauteurPage());
        // The size is read before the push, so the names count from 1.
        tile->SetName(QStringLiteral("ButtonAlbumTheme%1").arg(list.size() + 1));
        list.push_back(tile);
    }
}

void TCtrlAlbumTheme::onChoiceButtonClick(TCtrlPagingTileChoiceButton* sender)
{
    auto* tile = dynamic_cast<TBackgroundRangeButton*>(sender);
    if (!tile)
        return;
    try {
        auto data = WorkflowData<TWorkflowDataProductAlbum>();
        TAlbumProduct* book = data->currentAlbumProduct();
        if (!book)
            return;
        // Kept before the change, so the inner catch can put it back.
        GammeFond2* previous = book->BackgroundRange();
        book->SetBackgroundRange(tile->backgroundRange());
        try {
            data->ChangeBackgroundsIfNotEmpty();
        } catch (...) {
            // The pages keep their backgrounds: so does the book its range.
            book->SetBackgroundRange(previous);
            // Passed on to the outer catch, which shows the error; the order notice and the move
            // to the next step are skipped.
            throw;
        }
        fMain->orderChanged();
        // Made visible before going on, so that the next step can be this one.
        fMain->setWorkflowStepVisible(wsAlbumFramesPerPage, true);
        fMain->goWorkflowNext(true);
    } catch (const std::exception& e) {
        fMain->ShowEx(e, nullptr);
    }
}

// ------------------------------------------------------------------ frames-per-page tile

const TClassInfo& TAlbumFramesPerPageButton::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TAlbumFramesPerPageButton>(
                                       "TAlbumFramesPerPageButton", &TTileButton::StaticClassInfo())
                                       .Build();
    return info;
}

TAlbumFramesPerPageButton::TAlbumFramesPerPageButton() : TTileButton(nullptr, QStringLiteral("productthemealbum")) {}

TAlbumFramesPerPageButton::~TAlbumFramesPerPageButton()
{
    try {
        if (fMain)
            fMain->BitmapCacheCtrlDestroyed(this);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TAlbumFramesPerPageButton.Destroy"), e);
    }
}

// The paint handler is attached whether or not the base call then leads to a new layout of the
// step.
void TAlbumFramesPerPageButton::StyleApplied()
{
    Setimage(nullptr);
    fDrawAlbumLayout = FindStyleResource<TLayout>(QStringLiteral("drawlayout"));
    if (fDrawAlbumLayout)
        fDrawAlbumLayout->OnPaint = [this](TComponent*, TCanvas& canvas, const TRectF&) { layoutAlbumPaint(canvas); };
    // Last: the base tells the step the tile's text height.
    TTileButton::StyleApplied();
}

void TAlbumFramesPerPageButton::FreeStyle()
{
    TTileButton::FreeStyle();
    if (fDrawAlbumLayout)
        fDrawAlbumLayout->OnPaint = nullptr;
    fDrawAlbumLayout = nullptr;
}

// The preview takes the range and the frames-per-page value as they are when it is built; setting
// either one later does not rebuild it.
void TAlbumFramesPerPageButton::layoutAlbumPaint(TCanvas& canvas)
{
    try {
        if (!fAlbumPreview && fMain)
            fAlbumPreview = TCtrlScreenBase::WorkflowData<TWorkflowDataProductAlbum>(fMain)->getBackgroundPreview(
                fBackgroundRange, fNbFramesPerPage);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TAlbumFramesPerPageButton.layoutAlbumPaint"), e);
        return;
    }
    TAlbumSpreadPainter::paint(fMain, this, this, fDrawAlbumLayout, canvas, fAlbumPreview.get(),
                               "TAlbumFramesPerPageButton.layoutAlbumPaint");
}

void TAlbumFramesPerPageButton::OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>&)
{
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this] {
        if (fDrawAlbumLayout)
            fDrawAlbumLayout->Repaint();
    });
}

// ------------------------------------------------------------------ frames-per-page step

void TCtrlAlbumFramesPerPage::OnOpen(IMainFrame* main)
{
    // The tiles' text lines as last measured, so the first layout leaves room.
    fButtonMarginAddHeight = float(TGlobalStyleInfo::Get(TextHeightKey()).bottom());
    TCtrlTileChoiceBase::OnOpen(main);
    fButtonWidthMax = 600;
    fButtonHeightMax = 650;
    // TopBarTitle gives the same question; only the designs other than mobile repeat it on the
    // page.
    if (fMain->KZTdesign() != kztd_mobile)
        setPageTitle(DefaultTexts().txHowManyPhotosPerPage.Text());
}

// Cuts the links back to this step before the base closes it. The cancel waits, so no resize call
// is still running when the task is dropped, and a tile that gets its style late no longer finds a
// step to call.
void TCtrlAlbumFramesPerPage::OnClose()
{
    if (fResizeTask) {
        fResizeTask->CancelAsk(ttwm_wait);
        fResizeTask.reset();
    }
    if (fButtonList)
        for (TButton* b : *fButtonList)
            if (auto* t = dynamic_cast<TAlbumFramesPerPageButton*>(b))
                t->SetctrlToResize(nullptr);
    TCtrlTileChoiceBase::OnClose();
}

QString TCtrlAlbumFramesPerPage::TopBarTitle()
{
    return DefaultTexts().txHowManyPhotosPerPage.Text();
}

// A pending resize would still move the tiles, so the step does not count as ready until it is
// done.
bool TCtrlAlbumFramesPerPage::isGuiReady()
{
    if (fResizeTask && !fResizeTask->IsDone())
        return false;
    return TCtrlTileChoiceBase::isGuiReady();
}

// Makes the tile type that the static_cast in framesPerPageButtonCreate relies on; an override
// returning another type would break that cast.
TButton* TCtrlAlbumFramesPerPage::buttonCreate(const QString& caption, TRSFmxSVGDocument* picture)
{
    auto* tile = new TAlbumFramesPerPageButton();
    tile->Setmain(fMain);
    tile->Setdescription(caption);
    tile->Setimage(picture);
    tile->SetctrlToResize(this);
    tile->OnClick = [this, tile](TComponent*) { buttonClick(tile); };
    tile->SetParent(fLayoutContainer);
    return tile;
}

// The value and the range are set after the tile has its parent, but they have to be there before
// its first paint, which builds the preview. Without a current book the range stays null.
TAlbumFramesPerPageButton* TCtrlAlbumFramesPerPage::framesPerPageButtonCreate(const QString& text,
                                                                              TAlbumFramesPerPage value)
{
    auto* tile = static_cast<TAlbumFramesPerPageButton*>(buttonCreate(text, nullptr));
    tile->SetnbFramesPerPage(value);
    if (TAlbumProduct* book = WorkflowData<TWorkflowDataProductAlbum>()->currentAlbumProduct())
        tile->SetbackgroundRange(book->BackgroundRange());
    return tile;
}

void TCtrlAlbumFramesPerPage::buttonsCreate()
{
    // Created before the checks, so the list exists, though empty, even without a book.
    fButtonList.emplace();
    TAlbumProduct* book = WorkflowData<TWorkflowDataProductAlbum>()->currentAlbumProduct();
    AlbumPhotographe2* a = book ? book->Album() : nullptr;
    if (!a)
        return;
    TAlbumSizeList* sizes = fMain->GetWebSvcAlbumSize();
    // No size list gives null here, which FramesPerPageChoices accepts.
    TAlbumSize* size = sizes ? sizes->byWidthHeight(a->LargeurPage(), a->HauteurPage()) : nullptr;
    const TDefaultTexts& tx = DefaultTexts();
    for (TAlbumFramesPerPage choice : FramesPerPageChoices(size)) {
        const TLangText& text = choice == afpp_one     ? tx.txOnePhotoPerPage
                                : choice == afpp_multi ? tx.txMultiplePhotosPerPage
                                                       : tx.txBlankLetMeArrange;
        TAlbumFramesPerPageButton* tile = framesPerPageButtonCreate(text.Text(), choice);
        tile->SetName(QStringLiteral("ButtonAlbumFramesPerPage%1").arg(fButtonList->size() + 1));
        fButtonList->push_back(tile);
    }
    fButtonWidth = 500;
    // A height of 0 is left for the call below to complete from the first tile's own width and
    // height.
    fButtonHeight = FramesPerPageReferenceHeight(a->LargeurPage(), a->HauteurPage());
    if (!fButtonList->empty())
        TileReferenceSizeComplete(fButtonWidth, fButtonHeight, fButtonList->front()->Width(),
                                  fButtonList->front()->Height());
}

// If the book is already built with another value, the user is asked first: yes drops the build
// and runs the click again, no leaves everything as it was. Choosing the value already in use goes
// on without a question.
void TCtrlAlbumFramesPerPage::buttonClick(TAlbumFramesPerPageButton* tile)
{
    try {
        auto data = WorkflowData<TWorkflowDataProductAlbum>();
        if (data->isAlbumBuilt() && data->nbFramesPerPage() != tile->nbFramesPerPage()) {
            // The answer may come after the step is gone. The callback locks the weak pointer
            // before it uses this or the tile, and self then keeps the step alive until the
            // callback ends.
            std::weak_ptr<TCtrlScreenBase> weak = shared_from_this();
            fMain->ConfirmYesNo(
                DefaultTexts().txConfirmChangeFramesPerPage.Text(),
                [this, weak, tile] {
                    auto self = weak.lock();
                    if (!self)
                        return;
                    // Has to come before the second call, which would otherwise meet the same
                    // condition and ask again.
                    WorkflowData<TWorkflowDataProductAlbum>()->AlbumBuildReset();
                    buttonClick(tile);
                },
                [] {}, TMainPopupSize(0));
            return;
        }
        data->SetnbFramesPerPage(tile->nbFramesPerPage());
        // Hidden in one case, Mobile use with blank pages; Mobile with one photo per page, or
        // blank pages in another mode, keeps it visible.
        fMain->setWorkflowStepVisible(wsSelectImageCommon,
                                      !(fMain->KVUseMode() == Mobile && tile->nbFramesPerPage() == afpp_none));
        // Asked after the new value is stored, so the answer can take it into account.
        fMain->setWorkflowStepVisible(wsAlbumPagesCount, data->hasVariablePagesCount());
        fMain->orderChanged();
        fMain->goWorkflowNext(true);
    } catch (const std::exception& e) {
        fMain->ShowEx(e, nullptr);
    }
}

// The first tile to report a new text height stores it and queues a layout; tiles that then report
// the same height return at once, so a set of equal tiles causes one layout and not one each.
void TCtrlAlbumFramesPerPage::onTileButtonStyleApplied(TTileButton* tile)
{
    const float external = float(tile->getExternalHeight());
    if (external == fButtonMarginAddHeight)
        return;
    fButtonMarginAddHeight = external;
    // The height is kept as the rectangle's bottom, which is what OnOpen reads back the next time
    // the step opens.
    TGlobalStyleInfo::Set(TextHeightKey(), TRectF(0, 0, 0, external));
    if (fResizeTask)
        fResizeTask->CancelAsk(ttwm_nowait);
    // The tab itself keeps its size, so the remembered one is cleared to keep the queued resize
    // from passing for a repeat.
    fszFrm = QSizeF(0, 0);
    std::weak_ptr<TCtrlScreenBase> weak = shared_from_this();
    // Queued and not run here, because the reporting tile is still in the middle of applying its
    // style.
    fResizeTask = fMain->GuiQueueAddCall(
        [this, weak] {
            // The step may be destroyed before the queue gets here, so this must not be used until
            // the check has passed.
            if (weak.expired())
                return;
            ++fResizeTaskRuns;
            if (TControl* tabs = fStepTabItem->ParentControl()) {
                OnStepResize(tabs);
                tabs->Realign();
            }
        },
        false, nullptr);
}
