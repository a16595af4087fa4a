/*
 * Shows the choices of a step as tiles on pages in a scroll box, with a bar for turning the pages.
 * On opening, the step collects its tiles and builds the bar and the scroll box, which asks the
 * step for its pages when they are first needed. Once a drag ends, a timer moves the viewport in
 * small steps to a page edge; the arithmetic for that lies in free functions that need no window.
 * Viewport movements update the current page and through it the bar. When a styled tile reports a
 * new text height, the step queues a fresh layout, which must be cancelled before the controls are
 * freed.
 */
#include "screens/sizes/paging_tile_choice.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/thread_task.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "listviews/styled/style_info.h"
#include "order/base/screen_enums.h"
#include "order/main_frame.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"
#include "platform/gui/timer.h"

#include <algorithm>
#include <cmath>

// ------------------------------------------------------------------ arithmetic

TPageSeek PageSeekCompute(const std::vector<TPageSpan>& pages, float pos, float start)
{
    TPageSeek seek;
    if (pages.empty())
        return seek;
    // Not having moved counts as backward, since only a difference above zero is forward.
    const bool forward = pos - start > 0;
    // Stays the target when pos lies beyond the limits of all pages.
    seek.target = int(pages.size()) - 1;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const TPageSpan& p = pages[i];
        // A tenth of a page in the direction of movement is enough to turn it. With pages of 1000,
        // the first one is left above 100 going forward, and going backward it is taken again at
        // 900 or less.
        const float threshold = forward ? p.offset + p.size / 10 : p.offset + 9 * p.size / 10;
        if (threshold >= pos) {
            seek.target = int(i);
            break;
        }
    }
    const TPageSpan& t = pages[std::size_t(seek.target)];
    seek.distance = t.offset - pos;
    // Treats a remainder of less than a tenth of a pixel as arrived. Float rounding could
    // otherwise leave a tiny distance that keeps the timer running.
    if (std::fabs(seek.distance) < 0.1f)
        seek.distance = 0;
    seek.stepLimit = t.size / 5;
    return seek;
}

int PageFromScrollPosition(const std::vector<TPageSpan>& pages, float pos)
{
    const int count = int(pages.size());
    // One past the last page, for a position behind all limits; the clamp below turns it into the
    // last page.
    int p = count + 1;
    for (int i = 0; i < count; ++i)
        if (pages[std::size_t(i)].offset + pages[std::size_t(i)].size * 4 / 5 >= pos) {
            p = i + 1;
            break;
        }
    // The upper bound is raised to 1 for an empty list, because std::clamp is undefined when its
    // upper bound is below the lower one. The page is then 1 although there is none.
    return std::clamp(p, 1, std::max(count, 1));
}

TPagingBarLayout PagingBarCompute(float frameWidth, float previousWidth, float moreMarginLeft, float moreMarginRight,
                                  float nextWidth)
{
    TPagingBarLayout bar;
    // The bar's natural width, in which 200 stands for the middle button. It has to match the
    // width that OnOpen gives fButtonPagingMore.
    const float d = previousWidth + moreMarginLeft + moreMarginRight + nextWidth + 200;
    // The extra 20 leaves a margin of 10 on both sides. With d = 350, a frame of 370 still fits
    // unscaled, and one of 300 is scaled by 300 / 370.
    if (frameWidth - d - 20 < 0) {
        bar.leftMargin = 10;
        bar.rightMargin = 10;
        bar.scale = frameWidth / (d + 20);
    } else {
        bar.leftMargin = (frameWidth - d) / 2;
        bar.rightMargin = bar.leftMargin;
        bar.scale = 1;
    }
    return bar;
}

// Compares the fields instead of subtracting them, so large or negative ids cannot overflow. The
// result is -1, 0 or 1.
int PagingTileCompare(const TPagingTileSortKey& l, const TPagingTileSortKey& r)
{
    if (l.displayOrder != r.displayOrder)
        return l.displayOrder < r.displayOrder ? -1 : 1;
    if (l.y != r.y)
        return l.y < r.y ? -1 : 1;
    if (l.x != r.x)
        return l.x < r.x ? -1 : 1;
    if (l.id != r.id)
        return l.id < r.id ? -1 : 1;
    return 0;
}

// ------------------------------------------------------------------ tile

const TClassInfo& TCtrlPagingTileChoiceButton::StaticClassInfo()
{
    // Built on the first call and kept. Asking the parent class through its own function makes
    // sure that its info exists first, whatever the order in which source files are initialised.
    static const TClassInfo info =
        TClassInfoBuilder<TCtrlPagingTileChoiceButton>("TCtrlPagingTileChoiceButton", &TTileButton::StaticClassInfo())
            .Build();
    return info;
}

TCtrlPagingTileChoiceButton::TCtrlPagingTileChoiceButton(TRSFmxSVGDocument* defaultImage, const QString& dfltStyle)
    : TTileButton(defaultImage, dfltStyle)
{
}

// ------------------------------------------------------------------ page

const TClassInfo& TCtrlPagingTileChoicePage::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TCtrlPagingTileChoicePage>("TCtrlPagingTileChoicePage", &TLayout::StaticClassInfo()).Build();
    return info;
}

// Direction and scaling are copied from the scroll box here, so the box must have them set before
// it creates pages.
TCtrlPagingTileChoicePage::TCtrlPagingTileChoicePage(TCtrlPagingTileChoiceScrollBox* scrollBox, int pageNo)
    : TLayout(scrollBox), fbVertScroll(scrollBox->VertScroll()), fbScaledProducts(scrollBox->ScaledProducts()),
      fPageNo(pageNo), fScrollBox(scrollBox)
{
}

TCtrlPagingTileChoiceBase* TCtrlPagingTileChoicePage::Controller() const
{
    return fScrollBox->Controller();
}

// The tiles of the whole step, not just those of this page; a page has to pick its own by page
// number.
const TPagingTileList& TCtrlPagingTileChoicePage::Tiles() const
{
    return Controller()->Tiles();
}

// Read from the step at each layout, because the value changes once the tiles have their style and
// are measured.
float TCtrlPagingTileChoicePage::ExternalHeight() const
{
    return Controller()->ExternalHeightForSizeCalc();
}

void TCtrlPagingTileChoicePage::Resize()
{
    TLayout::Resize();
    buttonsLayout();
}

// ------------------------------------------------------------------ scroll calculations

TCtrlPagingTileChoiceScrollCalc::TCtrlPagingTileChoiceScrollCalc(TCtrlPagingTileChoiceScrollBox* box)
    : fBox(box), fTimer(std::make_unique<TTimer>())
{
    // Idle until a drag ends away from a page edge. The interval is the scroll box's own update
    // interval.
    fTimer->SetEnabled(false);
    fTimer->SetInterval(TCustomScrollBox::UpdateIntervalMs());
    fTimer->OnTimer = [this](TComponent*) { TimerTick(); };
}

TCtrlPagingTileChoiceScrollCalc::~TCtrlPagingTileChoiceScrollCalc()
{
    timerStop();
}

bool TCtrlPagingTileChoiceScrollCalc::TimerRunning() const
{
    return fTimer->Enabled();
}

void TCtrlPagingTileChoiceScrollCalc::timerStop()
{
    fTimer->SetEnabled(false);
}

void TCtrlPagingTileChoiceScrollCalc::DoStart()
{
    // ScrollPageSeek moves the viewport itself. A start reported during that is not a new drag and
    // must not replace the remembered start position.
    if (fBox->InScrollPageSeek()) {
        LogDebug(QStringLiteral("TCtrlPagingTileChoiceScrollCalc.DoStart: skipped"));
        return;
    }
    // A new drag takes over from a snap that is still running; otherwise the timer would pull
    // against it.
    timerStop();
    fScrollPosStart = fBox->Destroying() ? 0 : fBox->ScrollPosition();
}

void TCtrlPagingTileChoiceScrollCalc::DoStop()
{
    if (fBox->InScrollPageSeek()) {
        LogDebug(QStringLiteral("TCtrlPagingTileChoiceScrollCalc.DoStop: skipped"));
        return;
    }
    fScrollDiff = 0;
    fScrollDiffStep = 0;
    if (fBox->Destroying())
        return;
    // The step of -1 asks for the distance without moving anything. The timer then does the
    // moving, and it is not started if the box already rests on an edge.
    fScrollDiff = fBox->ScrollPageSeek(fScrollPosStart, -1);
    if (fScrollDiff != 0 && !fTimer->Enabled())
        fTimer->SetEnabled(true);
}

void TCtrlPagingTileChoiceScrollCalc::TimerTick()
{
    // An error must not leave the timer callback. It is logged, and the zero distance stops the
    // timer so that the error does not repeat with each tick.
    try {
        fScrollDiff = fBox->ScrollPageSeek(fScrollPosStart, fScrollDiffStep);
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TCtrlPagingTileChoiceScrollCalc.TimerTick"), e);
        fScrollDiff = 0;
    }
    // The tick that lands on the edge still returns what it moved, so the timer stops one tick
    // later. A distance of 850 with a limit of 200 takes five moving ticks and a sixth that finds
    // zero.
    if (fScrollDiff != 0) {
        ++fScrollDiffStep;
        return;
    }
    timerStop();
    fScrollDiffStep = 0;
}

void TCtrlPagingTileChoiceScrollCalc::AnimateScroll(float dx, float dy)
{
    // With nothing to move, no animation is begun; isGuiReady reports the step as busy while the
    // box has an animation target.
    if (dx == 0 && dy == 0)
        return;
    fBox->AnimateScroll(dx, dy);
}

// ------------------------------------------------------------------ scroll box

const TClassInfo& TCtrlPagingTileChoiceScrollBox::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TCtrlPagingTileChoiceScrollBox>(
                                       "TCtrlPagingTileChoiceScrollBox", &TCustomScrollBox::StaticClassInfo())
                                       .Build();
    return info;
}

// The items per page are raised to at least 1 because pagesBuild divides by them.
TCtrlPagingTileChoiceScrollBox::TCtrlPagingTileChoiceScrollBox(TCtrlPagingTileChoiceBase* ctrl, bool bVertScroll,
                                                               bool bScaledProducts, int itemPerPage)
    : TCustomScrollBox(ctrl->StepTabItem()->Owner(),
                       bVertScroll ? TScrollDirections::Vertical : TScrollDirections::Horizontal),
      fbVertScroll(bVertScroll), fbScaledProducts(bScaledProducts), fItemPerPage(std::max(itemPerPage, 1)),
      fCtrl(ctrl), fCalc(std::make_unique<TCtrlPagingTileChoiceScrollCalc>(this))
{
    SetShowScrollBars(false);
    SetStyleLookup(QStringLiteral("scrollboxstyle"));
    OnViewportPositionChange = [this](TComponent*) { ViewportMoved(); };
}

TCtrlPagingTileChoiceScrollBox::~TCtrlPagingTileChoiceScrollBox()
{
    // Set first, so that a scroll start or stop arriving during destruction no longer reads the
    // viewport. The handler and the calculator, both of which call back into this box, go before
    // the base class is destroyed.
    fDestroying = true;
    OnViewportPositionChange = nullptr;
    fCalc.reset();
}

float TCtrlPagingTileChoiceScrollBox::ScrollPosition() const
{
    return float(fbVertScroll ? ViewportPosition().y() : ViewportPosition().x());
}

// Collected anew for each call, since Resize moves the pages and changes their size.
std::vector<TPageSpan> TCtrlPagingTileChoiceScrollBox::spans() const
{
    std::vector<TPageSpan> out;
    out.reserve(fPages.size());
    for (const TCtrlPagingTileChoicePage* p : fPages)
        out.push_back(fbVertScroll ? TPageSpan{float(p->Position().y()), p->Height()}
                                   : TPageSpan{float(p->Position().x()), p->Width()});
    return out;
}

void TCtrlPagingTileChoiceScrollBox::pagesBuild()
{
    // The second flag stops a nested call: giving a page its parent can lead back here through a
    // resize while the list is half filled.
    if (fPagesBuilt || fInPagesBuild)
        return;
    fInPagesBuild = true;
    const int tiles = int(fCtrl->Tiles().size());
    // Rounds up, so 7 tiles at 3 a page make (7 + 2) / 3 = 3 pages, and no tiles make none.
    const int count = (tiles + fItemPerPage - 1) / fItemPerPage;
    for (int n = 1; n <= count; ++n) {
        TCtrlPagingTileChoicePage* page = pageCreate(n);
        // Hidden until Resize has given the page its bounds.
        page->SetVisible(false);
        page->SetParent(this);
        fPages.push_back(page);
    }
    // Must be set before SetCurrentPage, which calls pagesBuild itself and would otherwise build
    // the pages a second time.
    fPagesBuilt = true;
    fInPagesBuild = false;
    SetCurrentPage(1);
}

const std::vector<TCtrlPagingTileChoicePage*>& TCtrlPagingTileChoiceScrollBox::Pages()
{
    pagesBuild();
    return fPages;
}

TCtrlPagingTileChoicePage* TCtrlPagingTileChoiceScrollBox::pageCreate(int pageNo)
{
    return fCtrl->pageCreate(this, pageNo);
}

int TCtrlPagingTileChoiceScrollBox::CurrentPage()
{
    pagesBuild();
    return fCurrentPage;
}

int TCtrlPagingTileChoiceScrollBox::PageCount()
{
    pagesBuild();
    return int(fPages.size());
}

void TCtrlPagingTileChoiceScrollBox::SetCurrentPage(int page)
{
    pagesBuild();
    fCurrentPage = std::clamp(page, 1, std::max(int(fPages.size()), 1));
    // Without pages the current page is still 1, and this check keeps the index inside the empty
    // list.
    if (fCurrentPage <= int(fPages.size())) {
        const TCtrlPagingTileChoicePage* p = fPages[std::size_t(fCurrentPage - 1)];
        const TPointF at = ViewportPosition();
        fCalc->AnimateScroll(fbVertScroll ? 0 : float(p->Position().x() - at.x()),
                             fbVertScroll ? float(p->Position().y() - at.y()) : 0);
    }
    // Called even when the page number did not change, so that the bar gets its first text and
    // visibility after the pages are built.
    fCtrl->pagingUpdate(this);
}

void TCtrlPagingTileChoiceScrollBox::goNextPage()
{
    const int count = PageCount();
    // Wraps from the last page to the first, so the middle button can go round through all the
    // sizes.
    SetCurrentPage(CurrentPage() >= count ? 1 : CurrentPage() + 1);
}

void TCtrlPagingTileChoiceScrollBox::goPreviousPage()
{
    const int count = PageCount();
    SetCurrentPage(CurrentPage() <= 1 ? count : CurrentPage() - 1);
}

// With a negative step it returns the distance to the page edge and leaves the viewport alone;
// otherwise it moves by at most a fifth of a page and returns the part moved. Zero means there is
// nothing to do, as it does for boxes whose products are not to scale.
float TCtrlPagingTileChoiceScrollBox::ScrollPageSeek(float start, int step)
{
    if (fPages.empty() || !fbScaledProducts)
        return 0;
    if (fInScrollPageSeek)
        throw Exception(QStringLiteral("TCtrlPagingTileChoiceScrollBox.ScrollPageSeek: recursive call"));
    fInScrollPageSeek = true;
    // Clears the flag on each way out, including an exception. If it stayed set, later drags would
    // be skipped and the next call would throw.
    struct TClear
    {
        bool& flag;
        ~TClear() { flag = false; }
    } clear{fInScrollPageSeek};
    const float pos = ScrollPosition();
    const TPageSeek seek = PageSeekCompute(spans(), pos, start);
    if (seek.distance == 0)
        return 0;
    if (step < 0)
        return seek.distance;
    const float moved = std::clamp(seek.distance, -seek.stepLimit, seek.stepLimit);
    const TPointF at = ViewportPosition();
    SetViewportPosition(fbVertScroll ? TPointF(at.x(), at.y() + moved) : TPointF(at.x() + moved, at.y()));
    return moved;
}

void TCtrlPagingTileChoiceScrollBox::Resize()
{
    TCustomScrollBox::Resize();
    pagesBuild();
    float x = 0;
    float y = 0;
    // Each page is as large as the box itself, and they stand in one row or column in page order.
    // The offsets that spans reads come from here.
    for (TCtrlPagingTileChoicePage* page : fPages) {
        page->SetBounds(x, y, Width(), Height());
        page->SetVisible(true);
        if (fbVertScroll)
            y += Height();
        else
            x += Width();
    }
}

void TCtrlPagingTileChoiceScrollBox::ScrollStart()
{
    fCalc->DoStart();
}

void TCtrlPagingTileChoiceScrollBox::ScrollStop()
{
    // Boxes that are not to scale do not snap, so they stay where the drag left them.
    if (fbScaledProducts)
        fCalc->DoStop();
}

void TCtrlPagingTileChoiceScrollBox::ViewportMoved()
{
    // Tests the flag instead of calling Pages(), which would build the pages in the middle of a
    // viewport change.
    if (!fPagesBuilt || fPages.empty())
        return;
    const int p = PageFromScrollPosition(spans(), ScrollPosition());
    // The viewport moves many times during one scroll, so the bar is updated only when the page
    // changes.
    if (p != fCurrentPage) {
        fCurrentPage = p;
        fCtrl->pagingUpdate(this);
    }
}

// ------------------------------------------------------------------ step

TCtrlPagingTileChoiceBase::TCtrlPagingTileChoiceBase(IMainFrame* main, TControl* stepTabItem)
    : TCtrlStepBase(main, stepTabItem)
{
}

TCtrlPagingTileChoiceBase::~TCtrlPagingTileChoiceBase()
{
    // No waiting here: the queued call holds a weak reference and returns without touching the
    // step once that has expired.
    if (fResizeTask)
        fResizeTask->CancelAsk(ttwm_nowait);
    freeControls();
}

void TCtrlPagingTileChoiceBase::BindFields(TFieldBinder& b)
{
    TCtrlStepBase::BindFields(b);
    LC_BIND(b, svgDocArrowLeft);
    LC_BIND(b, svgDocArrowRight);
}

QString TCtrlPagingTileChoiceBase::TextHeightKey() const
{
    // The class name gives each kind of step its own stored text height, for example
    // TCtrlProductSizePrint.szch.
    return ClassName() + QStringLiteral(".szch");
}

bool TCtrlPagingTileChoiceBase::ResizeTaskPending() const
{
    return fResizeTask && !fResizeTask->IsDone();
}

// Not ready while a layout is queued or the box is still moving, as tile positions may change
// until then.
bool TCtrlPagingTileChoiceBase::isGuiReady()
{
    if (ResizeTaskPending())
        return false;
    if (fScrollBox && (fScrollBox->ScrollCalc().TimerRunning() || fScrollBox->HasAnimationTarget()))
        return false;
    return TCtrlStepBase::isGuiReady();
}

int TCtrlPagingTileChoiceBase::Compare(const TCtrlPagingTileChoiceButton* left,
                                       const TCtrlPagingTileChoiceButton* right) const
{
    return PagingTileCompare(left->SortKey(), right->SortKey());
}

void TCtrlPagingTileChoiceBase::Sort(TPagingTileList& list) const
{
    // Stable, so tiles with equal keys keep the order in which they were created.
    std::stable_sort(list.begin(), list.end(), [this](const TCtrlPagingTileChoiceButton* l,
                                                      const TCtrlPagingTileChoiceButton* r) {
        return Compare(l, r) < 0;
    });
}

TCtrlPagingTileChoiceScrollBox* TCtrlPagingTileChoiceBase::scrollBoxCreate()
{
    // The mobile design scrolls vertically, two tiles a page, without a common scale or snapping.
    // Otherwise the pages lie side by side with three tiles each, drawn to scale.
    if (fMain->KZTdesign() == kztd_mobile)
        return new TCtrlPagingTileChoiceScrollBox(this, true, false, 2);
    return new TCtrlPagingTileChoiceScrollBox(this, false, true, 3);
}

void TCtrlPagingTileChoiceBase::buttonsInit()
{
    fBtnChoiceList.clear();
    buttonsCreate(fBtnChoiceList);
    for (TCtrlPagingTileChoiceButton* tile : fBtnChoiceList) {
        tile->Setmain(fMain);
        tile->OnClick = [this, tile](TComponent*) { onChoiceButtonClick(tile); };
        tile->SetctrlToResize(this);
    }
}

void TCtrlPagingTileChoiceBase::OnOpen(IMainFrame* main)
{
    TCtrlStepBase::OnOpen(main);
    // The text lines of the tiles as this step class last measured them, so
    // that the first layout already leaves room for them.
    fBtnExternalHeightForSizeCalc = float(TGlobalStyleInfo::Get(TextHeightKey()).bottom());
    // Must come before the scroll box, which works out its number of pages from this list.
    buttonsInit();

    TComponent* owner = fStepTabItem->Owner();
    fTextTitle = new TText(owner);
    fTextTitle->SetAlign(TAlignLayout::Top);
    fTextTitle->SetFontSize(30);
    fTextTitle->SetFontStyle(TFontStyle::Bold);
    fTextTitle->SetHeight(50);
    fTextTitle->SetParent(fStepTabItem);
    const bool mobile = fMain->KZTdesign() == kztd_mobile;
    fTextTitle->SetVisible(!mobile);
    if (!mobile)
        fTextTitle->SetText(TopBarTitle());

    fLayoutPaging = new TLayout(owner);
    fLayoutPaging->SetAlign(TAlignLayout::Bottom);
    fLayoutPaging->SetHeight(105);
    fLayoutPaging->SetParent(fStepTabItem);
    fLayoutPagingTop = new TLayout(owner);
    fLayoutPagingTop->SetAlign(TAlignLayout::Top);
    fLayoutPagingTop->SetHeight(75);
    fLayoutPagingTop->SetPadding(TBounds{0, 10, 0, 0});
    fLayoutPagingTop->SetParent(fLayoutPaging);
    // Both halves of the bar stay hidden until pagingUpdate finds more tiles than fit on one page.
    fLayoutPagingTop->SetVisible(false);

    fButtonPagingPrevious =
        new TFloatingButtonImage(owner, svgDocArrowLeft, QStringLiteral("btnfloatinglowimageonly"));
    fButtonPagingPrevious->SetAlign(TAlignLayout::Left);
    fButtonPagingPrevious->SetWidth(65);
    fButtonPagingPrevious->Setimage(svgDocArrowLeft);
    fButtonPagingPrevious->SetName(QStringLiteral("ButtonPagingPrevious"));
    fButtonPagingPrevious->SetParent(fLayoutPagingTop);
    fButtonPagingNext = new TFloatingButtonImage(owner, svgDocArrowRight, QStringLiteral("btnfloatinglowimageonly"));
    fButtonPagingNext->SetAlign(TAlignLayout::Right);
    fButtonPagingNext->SetWidth(65);
    fButtonPagingNext->Setimage(svgDocArrowRight);
    fButtonPagingNext->SetName(QStringLiteral("ButtonPagingNext"));
    fButtonPagingNext->SetParent(fLayoutPagingTop);
    fButtonPagingMore = new TButton(owner);
    fButtonPagingMore->SetStyleLookup(QStringLiteral("btnfloatingblacklarge"));
    fButtonPagingMore->SetAlign(TAlignLayout::Client);
    fButtonPagingMore->SetMargins(TBounds{10, 0, 10, 0});
    fButtonPagingMore->SetWidth(200);
    fButtonPagingMore->SetText(DefaultTexts().txMoreSizes.Text());
    fButtonPagingMore->SetName(QStringLiteral("ButtonPagingMore"));
    fButtonPagingMore->SetParent(fLayoutPagingTop);

    fLayoutPagingBottom = new TLayout(owner);
    fLayoutPagingBottom->SetAlign(TAlignLayout::Client);
    fLayoutPagingBottom->SetParent(fLayoutPaging);
    fLayoutPagingBottom->SetVisible(false);
    fTextPaging = new TText(owner);
    fTextPaging->SetAlign(TAlignLayout::Client);
    fTextPaging->SetFontSize(14);
    fTextPaging->SetParent(fLayoutPagingBottom);

    // Created after the bar, because building the pages calls pagingUpdate, which writes to the
    // bar's controls.
    fScrollBox = scrollBoxCreate();
    fScrollBox->SetName(QStringLiteral("ScrollBoxPagingTileChoice"));
    fScrollBox->SetAlign(TAlignLayout::Client);
    fScrollBox->SetParent(fStepTabItem);
    fButtonPagingPrevious->OnClick = [this](TComponent*) { fScrollBox->goPreviousPage(); };
    fButtonPagingNext->OnClick = [this](TComponent*) { fScrollBox->goNextPage(); };
    fButtonPagingMore->OnClick = [this](TComponent*) { fScrollBox->goNextPage(); };
}

void TCtrlPagingTileChoiceBase::OnStepResize(TControl* tabControl)
{
    TCtrlStepBase::OnStepResize(tabControl);
    if (!tabControl)
        return;
    const QSizeF size(tabControl->Width(), tabControl->Height());
    if (size == fszFrm)
        return;
    // Remembered before the layout, so that a resize coming back from Realign with the same size
    // ends at the check above.
    fszFrm = size;
    pagingLayout(size);
    tabControl->Realign();
}

void TCtrlPagingTileChoiceBase::noChoiceAvailable()
{
    // Leaves the step first and then raises the message, so this does not return and pagingLayout
    // goes no further without tiles.
    fMain->goWorkflowStep(wsTileChoiceHomeProducts, true, true);
    throw EUser(DefaultTexts().txNoProductForLanguage);
}

void TCtrlPagingTileChoiceBase::pagingLayout(const QSizeF& frame)
{
    if (fBtnChoiceList.empty())
        noChoiceAvailable();
    if (frame.width() == 0 || !fLayoutPaging)
        return;
    const TBounds& m = fButtonPagingMore->Margins();
    const TPagingBarLayout bar = PagingBarCompute(float(frame.width()), fButtonPagingPrevious->Width(), m.Left,
                                                  m.Right, fButtonPagingNext->Width());
    // The margins are copied and changed on the outer side only, which keeps the other three as
    // they were.
    TBounds pm = fButtonPagingPrevious->Margins();
    pm.Left = bar.leftMargin;
    fButtonPagingPrevious->SetMargins(pm);
    TBounds nm = fButtonPagingNext->Margins();
    nm.Right = bar.rightMargin;
    fButtonPagingNext->SetMargins(nm);
    fLayoutPaging->SetScale(TPointF(bar.scale, bar.scale));
    fLayoutPaging->Realign();
}

void TCtrlPagingTileChoiceBase::pagingUpdate(TCtrlPagingTileChoiceScrollBox* box)
{
    // There is no text control before OnOpen has made it or after freeControls has cleared it, and
    // calls in those phases do nothing.
    if (!fTextPaging || !box)
        return;
    const int page = box->CurrentPage();
    const int count = box->PageCount();
    fTextPaging->SetText(DefaultTexts().txPageOfPages.Text({page, count}));
    const bool paged = int(fBtnChoiceList.size()) > box->ItemPerPage();
    fLayoutPagingTop->SetVisible(paged);
    fLayoutPagingBottom->SetVisible(paged);
    LogDebugFmt(QStringLiteral("Choice list(%s): page %d %s"), {ClassName(), page, fMain->AppMemoryUsageStr()});
}

void TCtrlPagingTileChoiceBase::onTileButtonStyleApplied(TTileButton* tile)
{
    const float external = float(tile->getExternalHeight());
    // Ends the cycle of styling and layout: tiles that report the known height again do not queue
    // another pass.
    if (external == fBtnExternalHeightForSizeCalc)
        return;
    fBtnExternalHeightForSizeCalc = external;
    // Kept under the step class's key, where the next OnOpen reads it to leave the right room from
    // its first layout.
    TGlobalStyleInfo::Set(TextHeightKey(), TRectF(0, 0, 0, external));
    // Several tiles may report in turn. An earlier queued layout is cancelled, since the new one
    // covers it.
    if (fResizeTask)
        fResizeTask->CancelAsk(ttwm_nowait);
    // Forgets the frame size, as OnStepResize would otherwise skip the unchanged size.
    fszFrm = QSizeF(0, 0);
    std::weak_ptr<TCtrlScreenBase> weak = shared_from_this();
    fResizeTask = fMain->GuiQueueAddCall(
        [this, weak] {
            if (weak.expired())
                return;
            ++fResizeTaskRuns;
            resizeAll();
        },
        false, nullptr);
}

void TCtrlPagingTileChoiceBase::resizeAll()
{
    if (TControl* tabs = fStepTabItem->ParentControl()) {
        OnStepResize(tabs);
        tabs->Realign();
    }
    if (!fScrollBox)
        return;
    fScrollBox->Resize();
    // The pages are laid out explicitly because their bounds may be unchanged when just the text
    // height is new.
    for (TCtrlPagingTileChoicePage* page : fScrollBox->Pages())
        page->buttonsLayout();
}

void TCtrlPagingTileChoiceBase::freeControls()
{
    // All tiles are detached before the first one is deleted, so no callback can reach the step
    // while the list holds deleted tiles.
    for (TCtrlPagingTileChoiceButton* tile : fBtnChoiceList) {
        tile->OnClick = nullptr;
        tile->SetctrlToResize(nullptr);
    }
    // Tiles placed on a page go with it; the others are freed here.
    for (TCtrlPagingTileChoiceButton* tile : fBtnChoiceList)
        delete tile;
    // Emptied before the scroll box goes, so that its pages cannot find deleted tiles through
    // Tiles().
    fBtnChoiceList.clear();
    // Takes the bar's layouts, buttons and text with it, which is why those pointers are just
    // cleared. Clearing them also lets a second call, from the destructor after OnClose, do
    // nothing.
    delete fLayoutPaging;
    fLayoutPaging = nullptr;
    fLayoutPagingTop = nullptr;
    fLayoutPagingBottom = nullptr;
    fButtonPagingMore = nullptr;
    fButtonPagingPrevious = nullptr;
    fButtonPagingNext = nullptr;
    fTextPaging = nullptr;
    delete fScrollBox;
    fScrollBox = nullptr;
    delete fTextTitle;
    fTextTitle = nullptr;
}

void TCtrlPagingTileChoiceBase::OnClose()
{
    if (fResizeTask) {
        // Waits, unlike the destructor: the step still exists here, so its weak reference is valid
        // and a running layout could use the controls that are freed below.
        fResizeTask->CancelAsk(ttwm_wait);
        fResizeTask.reset();
    }
    TCtrlStepBase::OnClose();
    freeControls();
}
