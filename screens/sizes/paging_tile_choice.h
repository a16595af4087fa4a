#pragma once

#include "listviews/controls/floating_button.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/scroll_box.h"
#include "shell/frame/ctrl_step_base.h"

#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

class IThreadTask;
class TButton;
class TCtrlPagingTileChoiceBase;
class TCtrlPagingTileChoiceScrollBox;
class TRSFmxSVGDocument;
class TText;
class TTimer;

// --- the arithmetic of the paged tiles, apart from any control

// A page's offset and size along the box's axis.
struct TPageSpan
{
    float offset = 0;
    float size = 0;
};

// Where a snap goes: the target page and the distance from the scroll
// position to its edge (0 when already there, within a tenth of a pixel).
struct TPageSeek
{
    int target = -1;
    float distance = 0;
    // The most one timer tick may move: a fifth of the target page.
    float stepLimit = 0;
};
// Moving forward (pos past start) aims at the first page whose tenth is
// reached, moving back at the first whose nine tenths are.
TPageSeek PageSeekCompute(const std::vector<TPageSpan>& pages, float pos, float start);
// The page (from 1) the scroll position shows: the first page whose four
// fifths are at or past it, else the last.
int PageFromScrollPosition(const std::vector<TPageSpan>& pages, float pos);

// The paging bar's arrow margins and scale for a frame width.
struct TPagingBarLayout
{
    float leftMargin = 0;
    float rightMargin = 0;
    float scale = 1;
};
TPagingBarLayout PagingBarCompute(float frameWidth, float previousWidth, float moreMarginLeft, float moreMarginRight,
                                  float nextWidth);

// The sort keys of a choice tile.
struct TPagingTileSortKey
{
    qint32 displayOrder = 0;
    qint32 y = 0;
    qint32 x = 0;
    qint64 id = 0;
};
// By display order, then height, width and id, each ascending.
int PagingTileCompare(const TPagingTileSortKey& left, const TPagingTileSortKey& right);

// --- the controls

// A choice tile with the product's measures in the units its page lays out
// with (millimetres for sizes) and its sort keys.
class TCtrlPagingTileChoiceButton : public TTileButton
{
    LC_GUI_CLASS(TCtrlPagingTileChoiceButton)

public:
    TCtrlPagingTileChoiceButton(TRSFmxSVGDocument* defaultImage, const QString& dfltStyle);

    qint32 x() const { return fX; }
    void Setx(qint32 v) { fX = v; }
    qint32 y() const { return fY; }
    void Sety(qint32 v) { fY = v; }
    qint64 id() const { return fId; }
    void Setid(qint64 v) { fId = v; }
    qint32 displayOrder() const { return fDisplayOrder; }
    void SetdisplayOrder(qint32 v) { fDisplayOrder = v; }
    IMainFrame* main() const { return fMain; }
    void Setmain(IMainFrame* m) { fMain = m; }

    TPagingTileSortKey SortKey() const { return {fDisplayOrder, fY, fX, fId}; }

private:
    qint32 fX = 0;
    qint32 fY = 0;
    qint64 fId = 0;
    qint32 fDisplayOrder = 0;
    IMainFrame* fMain = nullptr;
};

using TPagingTileList = std::vector<TCtrlPagingTileChoiceButton*>;

// One page of tiles; which tiles and where is its subclass's layout.
class TCtrlPagingTileChoicePage : public TLayout
{
    LC_GUI_CLASS(TCtrlPagingTileChoicePage)

public:
    TCtrlPagingTileChoicePage(TCtrlPagingTileChoiceScrollBox* scrollBox, int pageNo);

    int PageNo() const { return fPageNo; }
    bool VertScroll() const { return fbVertScroll; }
    bool ScaledProducts() const { return fbScaledProducts; }
    TCtrlPagingTileChoiceScrollBox* ScrollBox() const { return fScrollBox; }
    TCtrlPagingTileChoiceBase* Controller() const;
    const TPagingTileList& Tiles() const;
    float ExternalHeight() const;

    virtual void buttonsLayout() = 0;

protected:
    void Resize() override;

    bool fbVertScroll;
    bool fbScaledProducts;
    int fPageNo;
    TCtrlPagingTileChoiceScrollBox* fScrollBox;
};

class TCtrlPagingTileChoiceScrollCalc;

// The pages side by side (or stacked in the mobile design); scaled boxes
// snap to page edges once a movement ends.
class TCtrlPagingTileChoiceScrollBox : public TCustomScrollBox
{
    LC_GUI_CLASS(TCtrlPagingTileChoiceScrollBox)

public:
    TCtrlPagingTileChoiceScrollBox(TCtrlPagingTileChoiceBase* ctrl, bool bVertScroll, bool bScaledProducts,
                                   int itemPerPage);
    ~TCtrlPagingTileChoiceScrollBox() override;

    int CurrentPage();
    void SetCurrentPage(int page);
    int ItemPerPage() const { return fItemPerPage; }
    int PageCount();
    TCtrlPagingTileChoiceBase* Controller() const { return fCtrl; }
    bool VertScroll() const { return fbVertScroll; }
    bool ScaledProducts() const { return fbScaledProducts; }
    // The pages, built on first use.
    const std::vector<TCtrlPagingTileChoicePage*>& Pages();
    TCtrlPagingTileChoiceScrollCalc& ScrollCalc() { return *fCalc; }

    void goNextPage();
    void goPreviousPage();
    // One snap step: the distance left to the target page's edge, moved by
    // at most a fifth of a page unless step is negative (then only told).
    float ScrollPageSeek(float start, int step);
    bool InScrollPageSeek() const { return fInScrollPageSeek; }
    // The scroll position along the box's axis.
    float ScrollPosition() const;
    bool Destroying() const { return fDestroying; }

    virtual TCtrlPagingTileChoicePage* pageCreate(int pageNo);

    void Resize() override;

protected:
    void ScrollStart() override;
    void ScrollStop() override;
    // Told after the viewport moved: the current page follows the position.
    virtual void ViewportMoved();

private:
    void pagesBuild();
    std::vector<TPageSpan> spans() const;

    bool fbVertScroll;
    bool fbScaledProducts;
    int fItemPerPage;
    int fCurrentPage = 1;
    bool fPagesBuilt = false;
    bool fInPagesBuild = false;
    std::vector<TCtrlPagingTileChoicePage*> fPages;
    TCtrlPagingTileChoiceBase* fCtrl;
    bool fInScrollPageSeek = false;
    bool fDestroying = false;
    std::unique_ptr<TCtrlPagingTileChoiceScrollCalc> fCalc;
};

// The box's part of a movement: where a drag began, and the page-seek timer
// that snaps to a page once the movement ends.
class TCtrlPagingTileChoiceScrollCalc
{
public:
    explicit TCtrlPagingTileChoiceScrollCalc(TCtrlPagingTileChoiceScrollBox* box);
    ~TCtrlPagingTileChoiceScrollCalc();

    void DoStart();
    void DoStop();
    void AnimateScroll(float dx, float dy);
    // One tick of the page-seek timer.
    void TimerTick();
    bool TimerRunning() const;
    float ScrollPosStart() const { return fScrollPosStart; }
    float ScrollDiff() const { return fScrollDiff; }
    int ScrollDiffStep() const { return fScrollDiffStep; }

private:
    void timerStop();

    TCtrlPagingTileChoiceScrollBox* fBox;
    std::unique_ptr<TTimer> fTimer;
    float fScrollPosStart = 0;
    float fScrollDiff = 0;
    int fScrollDiffStep = 0;
};

// A workflow step offering a handful of products as large tiles in pages,
// with arrows, a "More Sizes" button and a page indicator. Subclasses make
// the tiles, the page class and the click.
class TCtrlPagingTileChoiceBase : public TCtrlStepBase, public ICtrlToResize
{
public:
    TCtrlPagingTileChoiceBase(IMainFrame* main, TControl* stepTabItem);
    ~TCtrlPagingTileChoiceBase() override;

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnStepResize(TControl* tabControl) override;
    // Not while a re-layout is queued or the pages are snapping.
    bool isGuiReady() override;

    virtual TCtrlPagingTileChoiceScrollBox* scrollBoxCreate();
    virtual void buttonsCreate(TPagingTileList& list) = 0;
    virtual void buttonsInit();
    virtual void noChoiceAvailable();
    virtual void pagingLayout(const QSizeF& frame);
    virtual void onChoiceButtonClick(TCtrlPagingTileChoiceButton* sender) = 0;
    virtual TCtrlPagingTileChoicePage* pageCreate(TCtrlPagingTileChoiceScrollBox* scrollBox, int pageNo) = 0;

    void pagingUpdate(TCtrlPagingTileChoiceScrollBox* box);
    void onTileButtonStyleApplied(TTileButton* tile) override;
    int Compare(const TCtrlPagingTileChoiceButton* left, const TCtrlPagingTileChoiceButton* right) const;
    // Sorts with Compare.
    void Sort(TPagingTileList& list) const;

    const TPagingTileList& Tiles() const { return fBtnChoiceList; }
    float ExternalHeightForSizeCalc() const { return fBtnExternalHeightForSizeCalc; }
    TCtrlPagingTileChoiceScrollBox* ScrollBox() const { return fScrollBox; }
    TText* Title() const { return fTextTitle; }
    TLayout* PagingBar() const { return fLayoutPaging; }
    TLayout* PagingTop() const { return fLayoutPagingTop; }
    TLayout* PagingBottom() const { return fLayoutPagingBottom; }
    TButton* MoreButton() const { return fButtonPagingMore; }
    TFloatingButtonImage* PreviousButton() const { return fButtonPagingPrevious; }
    TFloatingButtonImage* NextButton() const { return fButtonPagingNext; }
    TText* PagingText() const { return fTextPaging; }
    // The key the tiles' text height is kept under in the list style information.
    QString TextHeightKey() const;
    // How many deferred re-layouts ran.
    int ResizeTaskRuns() const { return fResizeTaskRuns; }
    bool ResizeTaskPending() const;

protected:
    void BindFields(TFieldBinder& binder) override;
    void resizeAll();

    QSizeF fszFrm{0, 0};
    TPagingTileList fBtnChoiceList;
    TText* fTextTitle = nullptr;
    TCtrlPagingTileChoiceScrollBox* fScrollBox = nullptr;
    TLayout* fLayoutPaging = nullptr;
    TLayout* fLayoutPagingTop = nullptr;
    TLayout* fLayoutPagingBottom = nullptr;
    TButton* fButtonPagingMore = nullptr;
    TFloatingButtonImage* fButtonPagingPrevious = nullptr;
    TFloatingButtonImage* fButtonPagingNext = nullptr;
    TText* fTextPaging = nullptr;
    float fBtnExternalHeightForSizeCalc = 0;
    std::shared_ptr<IThreadTask> fResizeTask;
    TRSFmxSVGDocument* svgDocArrowLeft = nullptr;
    TRSFmxSVGDocument* svgDocArrowRight = nullptr;

private:
    void freeControls();
    int fResizeTaskRuns = 0;
};
