/*
 * Checks the overview lists of designed cards, calendars and albums, from pure geometry up to
 * whole workflows. The first tests call free functions that turn a pointer position into a drop
 * operation and that operation into a page move. The list tests then build a styled form with a
 * recording frame, fill it with fake pages, and drive drags, taps and painting through it. The
 * workflow tests let the workflow data fill the lists instead of doing it by hand. Several seams
 * are global setters, so the fixtures install them before each test and clear them afterwards.
 */
#include "listviews/overview/overview_list.h"

#include "foundation/texts/exceptions.h"
#include "listviews/imgsel/img_sel_list.h"
#include "listviews/testsupport/list_product_fakes.h"
#include "listviews/testsupport/styled_list_fixture.h"
#include "order/base/ctrl_screen_base.h"
#include "order/order/print_order.h"
#include "order/products/album_product.h"
#include "order/workflow/designed_workflow_data.h"
#include "order/products/template_product.h"
#include "platform/gui/styled/controls.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kGoldens = QStringLiteral(LC_TESTDATA_DIR "/goldens");
const QString kActual = QStringLiteral(LC_BINARY_DIR "/test-output/listviews-overview-goldens");

// An element 120 wide from x = 100, margins 4 each side, gaps of 20.
const TRectF kElement(100, 10, 120, 160);
// The larger bottom margin leaves a marker height of 160 - 4 - 24 = 132, starting at y = 10 + 4 =
// 14, which is the vertical extent in each expected rectangle below.
const TRectF kMargins = StyleMargins(4, 4, 4, 24);

// One pointer position with the operation and marker rectangle it must give; the side is not
// stored because a single page has only one.
struct TZoneCase
{
    float x;
    TKZTguiOverviewDragOp op;
    TRectF rect;
};

TEST(OverviewDropZones, ASinglePageIsCutInSixths)
{
    // A sixth of 120 is 20, so the cuts lie at x = 120 and x = 200, and both belong to the zone on
    // their right: 119.9 still inserts before, 120 already exchanges. An insert marker fills the
    // gap beside the element (80 to 100, or 220 to 240), while the exchange marker covers the
    // element less its margins, 104 to 216.
    const std::vector<TZoneCase> cases{
        {100, godo_moveBefore, TRectF(80, 14, 20, 132)},
        {119.9f, godo_moveBefore, TRectF(80, 14, 20, 132)},
        {120, godo_Replace, TRectF(104, 14, 112, 132)},
        {160, godo_Replace, TRectF(104, 14, 112, 132)},
        {199.9f, godo_Replace, TRectF(104, 14, 112, 132)},
        {200, godo_moveAfter, TRectF(220, 14, 20, 132)},
        {219, godo_moveAfter, TRectF(220, 14, 20, 132)},
    };
    for (const TZoneCase& c : cases) {
        const TOverviewDropZone z = OverviewDropZone(kElement, kMargins, 20, c.x);
        // The streamed x names the failing row, since the loop runs all of them through the same
        // lines.
        EXPECT_EQ(z.op, c.op) << c.x;
        EXPECT_EQ(z.rect, c.rect) << c.x;
        EXPECT_EQ(z.side, TOverviewDropSide::single) << c.x;
    }
}

TEST(OverviewDropZones, ASpreadIsCutInTwelfthsAroundItsSpine)
{
    // 240 wide from 100: spine at 220, a twelfth is 20.
    const TRectF spread(100, 10, 240, 160);
    struct TCase
    {
        float x;
        TKZTguiOverviewDragOp op;
        TOverviewDropSide side;
        TRectF rect;
    };
    // The insert zone at the spine reaches a twelfth to both sides, 200 to 240, and counts as
    // after the left page even when the pointer is over the right one. There is therefore no zone
    // before the right page. The marker is one gap wide and centred on the spine, 210 to 230.
    // Exchange markers lose a margin only on their outer side, so the left one runs from 104 to
    // the spine at 220 and the right one from there to 336.
    const std::vector<TCase> cases{
        {105, godo_moveBefore, TOverviewDropSide::left, TRectF(80, 14, 20, 132)},
        {120, godo_Replace, TOverviewDropSide::left, TRectF(104, 14, 116, 132)},
        {199, godo_Replace, TOverviewDropSide::left, TRectF(104, 14, 116, 132)},
        {200, godo_moveAfter, TOverviewDropSide::left, TRectF(210, 14, 20, 132)},
        {239, godo_moveAfter, TOverviewDropSide::left, TRectF(210, 14, 20, 132)},
        {240, godo_Replace, TOverviewDropSide::right, TRectF(220, 14, 116, 132)},
        {319, godo_Replace, TOverviewDropSide::right, TRectF(220, 14, 116, 132)},
        {320, godo_moveAfter, TOverviewDropSide::right, TRectF(340, 14, 20, 132)},
    };
    for (const TCase& c : cases) {
        const TOverviewDropZone z = OverviewSpreadDropZone(spread, kMargins, 20, c.x);
        EXPECT_EQ(z.op, c.op) << c.x;
        EXPECT_EQ(z.side, c.side) << c.x;
        EXPECT_EQ(z.rect, c.rect) << c.x;
    }
}

TEST(OverviewPageMoves, MovesAndExchangesLandWhereTheMarkerShowed)
{
    struct TCase
    {
        TKZTguiOverviewDragOp op;
        int source;
        int target;
        TOverviewPageMove move;
    };
    // All indices count from 0, and the resulting index is the page's place once it has been taken
    // out. Moving 1 before 4 thus gives 3, because the removal shifts the target down by one,
    // while moving 4 before 1 needs no correction. An exchange removes nothing, so it keeps both
    // indices as given.
    const std::vector<TCase> cases{
        // The fifth page before the second: it becomes the second.
        {godo_moveBefore, 4, 1, {false, 4, 1}},
        {godo_moveBefore, 1, 4, {false, 1, 3}},
        {godo_moveAfter, 4, 1, {false, 4, 2}},
        {godo_moveAfter, 1, 4, {false, 1, 4}},
        {godo_Replace, 4, 1, {true, 4, 1}},
    };
    for (const TCase& c : cases) {
        const TOverviewPageMove m = OverviewPageMove(c.op, c.source, c.target);
        EXPECT_EQ(m.replace, c.move.replace) << c.source << "->" << c.target;
        EXPECT_EQ(m.from, c.move.from) << c.source << "->" << c.target;
        EXPECT_EQ(m.to, c.move.to) << c.source << "->" << c.target;
    }
    // A page dropped on itself or an index below zero is refused with an exception instead of
    // becoming a move that does nothing, so callers have to rule these out first.
    EXPECT_THROW(OverviewPageMove(godo_Replace, 2, 2), Exception);
    EXPECT_THROW(OverviewPageMove(godo_moveAfter, -1, 2), Exception);
}

TEST(OverviewPageMoves, PagesThatMayNotMoveAreProtected)
{
    // A book: front cover, four pages, back cover.
    const std::vector<bool> book{false, true, true, true, true, false};
    struct TCase
    {
        const char* name;
        int dragged;
        int target;
        TKZTguiOverviewDragOp op;
        bool ok;
    };
    // The flags protect the two ends: no page may land at index 0 or 5, but the inner side of a
    // cover is a legal target. The last row is refused for another reason: page 1 placed after
    // page 0 would arrive at index 1, where it already is.
    const std::vector<TCase> cases{
        {"a page onto a page", 2, 3, godo_Replace, true},
        {"a cover is never dragged", 0, 2, godo_moveAfter, false},
        {"a cover is never exchanged", 2, 0, godo_Replace, false},
        {"onto itself", 2, 2, godo_moveAfter, false},
        {"after the front cover", 3, 0, godo_moveAfter, true},
        {"before the front cover, the first page", 3, 0, godo_moveBefore, false},
        {"before the back cover", 2, 5, godo_moveBefore, true},
        {"after the back cover, the last page", 2, 5, godo_moveAfter, false},
        {"after the front cover next to itself", 1, 0, godo_moveAfter, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(OverviewPageDroppable(book, c.dragged, c.target, c.op), c.ok) << c.name;
}

// --- the card overview in a window

struct CardOverview : ::testing::Test
{
    // Builds a card of six pages and one list element for each. The seams get lambdas that capture
    // this fixture, so they are valid only until TearDown clears them.
    void SetUp() override
    {
        SetImgSelProductWorkflowData([this](IMainFrame*) { return &data; });
        SetOverviewBitmapTaskQueue(&fx.queue);
        SetOverviewAskedPageSetter([this](IMainFrame*, TWorkflowType kind, int page) {
            askedKind = kind;
            askedPage = page;
        });
        data.current = &product;
        const QRgb colours[] = {0xFFC04040, 0xFF40A040, 0xFF4060C0, 0xFFE0B020, 0xFF8040C0, 0xFF40C0C0};
        // The last argument of the fake page says whether it may be moved, so only the front page,
        // i = 0, is fixed. The differing colours let the picture test tell the pages apart.
        for (int i = 0; i < 6; ++i) {
            auto* page = new TListFakePage(i + 1, 100, 150, colours[i], i != 0);
            product.CustomizedPageList()->Add(page);
            made.push_back(page);
            // The path is the page number padded to two digits, so i = 0 asks for "01"; with the
            // create flag the element is made when it is not there yet.
            auto e = std::dynamic_pointer_cast<TKZTguiOverviewBaseItem>(
                fx.list->itemByPath(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), vf_createIfNot));
            e->SetcustomizedPage(page);
            // The page is assigned before the initialization is closed, the order that the other
            // hand-filled list in these tests follows too.
            e->InitializationEnd();
        }
    }
    // GoogleTest runs this even after a failed ASSERT in the test body, so no later test meets a
    // lambda or queue that belongs to a destroyed fixture.
    void TearDown() override
    {
        SetImgSelProductWorkflowData({});
        SetOverviewBitmapTaskQueue(nullptr);
        SetOverviewAskedPageSetter({});
    }
    // Returns the element at a position counted from 0, so item(4) is the fifth page as long as
    // nothing has been moved.
    std::shared_ptr<TKZTguiOverviewBaseItem> item(int i)
    {
        return std::dynamic_pointer_cast<TKZTguiOverviewBaseItem>(fx.list->RootFolder()->GetItem(i));
    }
    // The pages by their first place (the product numbers them again).
    QList<int> order()
    {
        QList<int> out;
        // A page's position in the creation list plus one is its lasting name here. A page that
        // was not made in SetUp would show up as 7, one past the six known ones, and fail the
        // comparison.
        for (TCustomizedPageBase* p : product.Pages())
            out << int(std::find(made.begin(), made.end(), p) - made.begin()) + 1;
        return out;
    }
    // Gives a point at half the element's height and at a fraction of its width. Fractions below
    // 1/6 insert before, those from 1/6 up to 5/6 exchange, and those from 5/6 insert after, so
    // 0.05, 0.5 and 0.95 stay well inside their zones.
    TPointF inList(int i, float fractionX)
    {
        const TRectF r = item(i)->FinalViewRect(vrt_Item);
        return TPointF(r.left() + r.width() * fractionX, r.center().y());
    }

    // Declared first because the workflow data below takes the address of its frame; members are
    // built in this order and destroyed in the reverse one.
    TStyledListFixture<TKZTguiOverviewCardList> fx{
        [](TForm& f, TListTestFrame& m) { return new TKZTguiOverviewCardList(&f, &m); }, 760, 560};
    TListProductData data{&fx.frame};
    // Its pages go before the frame, whose cache they tell.
    TTemplateProduct product;
    // Remembers the creation order with plain pointers, which order() compares but never follows.
    std::vector<TCustomizedPageBase*> made;
    TWorkflowType askedKind = TWorkflowNone;
    // Starts at -1, which is no page number, so a setter that was never called cannot pass for a
    // request.
    int askedPage = -1;
};

TEST_F(CardOverview, DroppingTheFifthPageOnTheSecondsLeftSixthPutsItBefore)
{
    fx.settle();
    auto* ctrl = dynamic_cast<TKZTguiOverviewBaseItemCtrl*>(item(4)->Ctrl());
    ASSERT_TRUE(ctrl);
    // The drag object carries the control being dragged, as a drag started by the window would, so
    // the list can be tested without a real drag loop.
    TDragObject drag{ctrl, {}, {}};
    TDragOperation op;
    // Hovering only reports the operation and shows the marker; the pages are moved by dropAt
    // further down.
    fx.list->dragOverPoint(drag, inList(1, 0.05f), op);
    EXPECT_EQ(op, TDragOperation::Move);
    EXPECT_EQ(fx.list->DragOp(), godo_moveBefore);
    ASSERT_TRUE(fx.list->DragTargetPanel());
    EXPECT_EQ(fx.list->DragTargetPanel()->StyleLookup(), QStringLiteral("dragDropInsertStyle"));
    fx.list->dropAt(drag, inList(1, 0.05f));
    // Page 5 goes from index 4 to index 1, and pages 2 to 4 each move back one place.
    EXPECT_EQ(order(), (QList<int>{1, 5, 2, 3, 4, 6}));
    // After the drop the marker panel still exists but has been taken off its parent, so it is no
    // longer shown and can be used by the next drag.
    EXPECT_FALSE(fx.list->DragTargetPanel()->ParentControl());
}

TEST_F(CardOverview, DroppingOnTheMiddleExchangesAndOnlyTheLastRefillStays)
{
    fx.settle();
    auto* ctrl = dynamic_cast<TKZTguiOverviewBaseItemCtrl*>(item(4)->Ctrl());
    ASSERT_TRUE(ctrl);
    TDragObject drag{ctrl, {}, {}};
    fx.list->dropAt(drag, inList(1, 0.5f));
    // Only indices 1 and 4 trade places; the pages between them keep theirs, unlike with an
    // insert.
    EXPECT_EQ(order(), (QList<int>{1, 5, 3, 4, 2, 6}));
    // The task is held across the second drop, since the list then hands out a newer one and the
    // earlier could not be asked for its cancel state any more.
    const auto first = fx.list->UpdateTask();
    ASSERT_TRUE(first);
    fx.list->dropAt(TDragObject{ctrl, {}, {}}, inList(2, 0.5f));
    EXPECT_TRUE(first->GetToCancel());
    EXPECT_FALSE(fx.list->UpdateTask()->GetToCancel());
}

TEST_F(CardOverview, TheFrontPageIsNeitherDraggedNorExchanged)
{
    fx.settle();
    auto* front = dynamic_cast<TKZTguiOverviewBaseItemCtrl*>(item(0)->Ctrl());
    auto* third = dynamic_cast<TKZTguiOverviewBaseItemCtrl*>(item(2)->Ctrl());
    ASSERT_TRUE(front && third);
    TDragOperation op;
    // The front page fails as the source here and as the target in the next call, so both
    // directions of the protection are covered.
    fx.list->dragOverPoint(TDragObject{front, {}, {}}, inList(2, 0.5f), op);
    EXPECT_EQ(op, TDragOperation::None);
    fx.list->dragOverPoint(TDragObject{third, {}, {}}, inList(0, 0.5f), op);
    EXPECT_EQ(op, TDragOperation::None);
    // Before it is the start of the list; after it the second page may move.
    fx.list->dragOverPoint(TDragObject{third, {}, {}}, inList(0, 0.05f), op);
    EXPECT_EQ(op, TDragOperation::None);
    // The third page would land at index 1, behind the fixed front page, so this edge of the same
    // element is accepted.
    fx.list->dragOverPoint(TDragObject{third, {}, {}}, inList(0, 0.95f), op);
    EXPECT_EQ(op, TDragOperation::Move);
}

TEST_F(CardOverview, AVerticalMoveOfFiftyStartsTheWindowsDragAndEndsIt)
{
    fx.settle();
    auto* ctrl = dynamic_cast<TKZTguiOverviewBaseItemCtrl*>(item(3)->Ctrl());
    ASSERT_TRUE(ctrl);
    // The list lies in a vertical box: a long tap is needed, or a sideways move.
    EXPECT_TRUE(fx.list->dragLongTap());
    // Mouse events go to the form in absolute coordinates, so the point 40, 40 inside the control
    // is converted first. The hit test on the next line makes sure that the press really reaches
    // this control.
    const TPointF p = ctrl->LocalToAbsolute(TPointF(40, 40));
    EXPECT_EQ(fx.box->ObjectAtPoint(p), ctrl);
    fx.form.MouseDown(TMouseButton::Left, {}, float(p.x()), float(p.y()));
    EXPECT_TRUE(ctrl->LongTapPending());
    // A sideways move of 8 is enough to give up the waiting long tap but does not yet start a
    // drag.
    fx.form.MouseMove(TShiftState(TShiftFlag::Left), float(p.x() + 8), float(p.y()));
    EXPECT_FALSE(ctrl->LongTapPending());
    // Offsets are measured from the press, so the pointer is now 60 away in x with y unchanged,
    // and this starts the drag exactly once.
    fx.form.MouseMove(TShiftState(TShiftFlag::Left), float(p.x() + 60), float(p.y()));
    EXPECT_EQ(fx.frame.CallsOf(QStringLiteral("BeginDrag")).size(), 1u);
    // The frame records BeginDrag and returns, so the drag is already over here and the list must
    // have let go of the dragged control.
    EXPECT_EQ(fx.list->CtrlInDrag(), nullptr);
    fx.form.MouseUp(TMouseButton::Left, {}, float(p.x() + 60), float(p.y()));
}

TEST_F(CardOverview, ALongTapStartsTheDragOnceThePageBitmapIsThere)
{
    // Laid out, painted and styled, but no bitmap loaded yet.
    fx.layout();
    // The first painting comes before the pending styles are applied and the second after it,
    // which gives the control its drawing layout. settle() is avoided at this point because it
    // would load the bitmaps as well.
    RenderForm(fx.form);
    ApplyPendingStyles(&fx.form);
    RenderForm(fx.form);
    auto* ctrl = dynamic_cast<TKZTguiOverviewBaseItemCtrl*>(item(2)->Ctrl());
    ASSERT_TRUE(ctrl && ctrl->DrawLayout());
    const TPointF p = ctrl->LocalToAbsolute(TPointF(40, 40));
    fx.form.MouseDown(TMouseButton::Left, {}, float(p.x()), float(p.y()));
    // Called directly in place of waiting for the timer. Without a bitmap the tick must start
    // nothing and keep the long tap pending, so that a later tick can still succeed.
    ctrl->longTapTick();
    EXPECT_EQ(fx.frame.CallsOf(QStringLiteral("BeginDrag")).size(), 0u);
    EXPECT_TRUE(ctrl->LongTapPending());
    // Lets the bitmap arrive while the button is still held; the next tick then starts the drag
    // without a new press.
    fx.settle(2);
    ctrl->longTapTick();
    EXPECT_EQ(fx.frame.CallsOf(QStringLiteral("BeginDrag")).size(), 1u);
    fx.form.MouseUp(TMouseButton::Left, {}, float(p.x()), float(p.y()));
}

TEST_F(CardOverview, ATapAsksTheDesignAtThePageOrTellsTheHost)
{
    // Counts the clicks that the list passes to a host instead of handling them itself.
    struct TNotif : IOverviewListItemNotif
    {
        void onOverviewItemClick() override { clicks += 1; }
        int clicks = 0;
    } notif;
    fx.settle();
    auto* ctrl = dynamic_cast<TKZTguiOverviewBaseItemCtrl*>(item(2)->Ctrl());
    ASSERT_TRUE(ctrl);
    ctrl->tapAction();
    EXPECT_EQ(askedKind, TWorkflowCard);
    // Page numbers count from 1, so the element at index 2 asks for page 3.
    EXPECT_EQ(askedPage, 3);
    EXPECT_EQ(fx.frame.CallsOf(QStringLiteral("goWorkflowStep")).size(), 1u);
    // Once a host is set, a tap goes to it alone: the click count rises to 1 while the workflow
    // step count stays at 1 from the first tap.
    fx.list->SetitemNotif(&notif);
    ctrl->tapAction();
    EXPECT_EQ(notif.clicks, 1);
    EXPECT_EQ(fx.frame.CallsOf(QStringLiteral("goWorkflowStep")).size(), 1u);
}

TEST_F(CardOverview, FoldersAreRefused)
{
    // The create flag does not help: this list holds its pages directly under the root, and asking
    // for a folder throws.
    EXPECT_THROW(fx.list->folderByPath(QStringLiteral("x"), vf_createIfNot), Exception);
}

TEST_F(CardOverview, MatchesItsPicture)
{
    // The style information is global, so it is reset before painting to keep earlier tests out of
    // the picture, and again at the end to keep this one out of later tests.
    TGlobalStyleInfo::Reset();
    const QImage shot = fx.settle(8);
    // The picture just painted is compared with the stored one; the last path lies in the build
    // tree, apart from the test data.
    const TGoldenCheck check = CheckGolden(shot, kGoldens + QStringLiteral("/card_overview.png"), kActual, 24, 0.01);
    EXPECT_TRUE(check.Matched) << check.Message.toStdString();
    TGlobalStyleInfo::Reset();
}

} // namespace

namespace {

// Runs the same 13 pages through both kinds of calendar, building a new form, list and product
// each time so that nothing carries over. Only the template type differs, and it alone must decide
// the style name.
TEST(CalendarOverview, ElementsAreKeyedByPageAndStyledByTheCalendarsKind)
{
    struct TCase
    {
        TTemplateType type;
        const char* style;
    };
    for (const TCase& c : {TCase{TTemplateType::MonthCalendar, "productsizecalendarmonthly"},
                           TCase{TTemplateType::ClassicTemplate, "productsizecalendarannual"}}) {
        TStyledListFixture<TKZTguiOverviewCalendarList> fx(
            [](TForm& f, TListTestFrame& m) { return new TKZTguiOverviewCalendarList(&f, &m); });
        TTemplateProduct calendar;
        calendar.SetTplType(c.type);
        // The list is not given the product directly: the calendar is set on the workflow data of
        // the same frame that the list was built with.
        TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(&fx.frame)->SetcurrentCalendarProduct(&calendar);
        for (int i = 1; i <= 13; ++i) {
            auto* page = new TListFakePage(i, 200, 100, 0xFF808080);
            calendar.CustomizedPageList()->Add(page);
            auto e = std::dynamic_pointer_cast<TKZTguiOverviewBaseItem>(
                fx.list->itemByPath(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), vf_createIfNot));
            e->SetcustomizedPage(page);
            e->InitializationEnd();
        }
        const auto root = fx.list->RootFolder();
        ASSERT_EQ(root->Count(), 13);
        EXPECT_EQ(root->GetItem(0)->ID(), QStringLiteral("01"));
        EXPECT_EQ(root->GetItem(12)->ID(), QStringLiteral("13"));
        auto first = std::dynamic_pointer_cast<TKZTguiOverviewBaseItem>(root->GetItem(0));
        EXPECT_EQ(first->getCtrlStyleIdFmx(), QString::fromLatin1(c.style));
        EXPECT_EQ(first->getCtrlStyleIdMem(), QString::fromLatin1(c.style) + QStringLiteral(".ow.desc"));
        // A page of 200 by 100 is scaled to fit and keeps its proportions: the width limits it to
        // a factor of 0.5, giving 100 by 50.
        EXPECT_EQ(first->GetOverviewSize(TSizeF(100, 100)), TSizeF(100, 50));
        // An element without a page has no proportions to scale, so its size must come out as zero
        // rather than fail.
        TKZTguiOverviewCalendarItem bare(root, QStringLiteral("99"));
        EXPECT_EQ(bare.GetOverviewSize(TSizeF(100, 100)), TSizeF(0, 0));
    }
}

} // namespace

namespace {

// Builds the elements directly, without a product or a workflow. An element has a left and a right
// slot, and which of them are filled decides everything here: right only is the front cover, both
// are an open spread, left only is the back.
TEST(AlbumOverview, SpreadsAndSinglePagesTakeTheirStyleSizeAndHalf)
{
    TStyledListFixture<TKZTguiOverviewAlbumList> fx(
        [](TForm& f, TListTestFrame& m) { return new TKZTguiOverviewAlbumList(&f, &m); });
    TListFakePage front(1, 100, 150, 0xFF808080, false);
    TListFakePage left(2, 100, 150, 0xFF808080);
    TListFakePage right(3, 100, 150, 0xFF808080);
    TListFakePage back(4, 100, 150, 0xFF808080, false);
    const auto root = fx.list->RootFolder();
    TKZTguiOverviewAlbumItem cover(root, QStringLiteral("0001"));
    cover.SetcustomizedPage(&front);
    TKZTguiOverviewAlbumItem spread(root, QStringLiteral("0003"));
    spread.SetcustomizedPageLeft(&left);
    spread.SetcustomizedPage(&right);
    TKZTguiOverviewAlbumItem last(root, QStringLiteral("0005"));
    last.SetcustomizedPageLeft(&back);

    EXPECT_EQ(cover.getCtrlStyleIdFmx(), QStringLiteral("productoverviewalbumfront"));
    EXPECT_EQ(spread.getCtrlStyleIdFmx(), QStringLiteral("productoverviewalbumopen"));
    EXPECT_EQ(last.getCtrlStyleIdFmx(), QStringLiteral("productoverviewalbumback"));
    // A spread is two pages wide in the whole room; a single page in half of it.
    EXPECT_EQ(spread.GetOverviewSize(TSizeF(400, 240)), TSizeF(320, 240));
    // A spread measures 200 by 150, and the height limits it to a factor of 240 / 150 = 1.6,
    // giving 320 by 240. The single page of 100 by 150 gets a room of 200 by 240 and the same
    // factor, giving 160 by 240, so covers and spreads show pages of equal size.
    EXPECT_EQ(cover.GetOverviewSize(TSizeF(400, 240)), TSizeF(160, 240));
    // The half under the press is the page a tap opens or a drag carries.
    EXPECT_EQ(spread.pageAt(10, 200), &left);
    // The arguments are the x of the press and the width it is measured against: 150 of 200 lies
    // in the right half. The next check uses the same point on the back cover, where the only page
    // answers for both halves.
    EXPECT_EQ(spread.pageAt(150, 200), &right);
    EXPECT_EQ(last.pageAt(150, 200), &back);
    EXPECT_EQ(fx.list->ViewItemSizeMax(), TSizeF(400, 240));
}

} // namespace

// --- the overviews filled by the workflows of the designed products

namespace {

// Connects the real seams instead of test lambdas, so filling a list and tapping it run through
// the workflow data. TearDown also clears the bitmap queue, which only some of the tests set.
class OverviewWorkflows : public ::testing::Test
{
protected:
    void SetUp() override { ConnectOverviewsToWorkflows(); }
    void TearDown() override
    {
        SetOverviewPageListResolver({});
        SetAlbumOverviewListOf({});
        SetOverviewAskedPageSetter({});
        SetOverviewBitmapTaskQueue(nullptr);
    }
    // Returns null when the element is of another type, so callers assert before using it. The
    // plain pointer stays usable because the root goes on holding the element.
    static TKZTguiOverviewBaseItem* element(const std::shared_ptr<TKVguiVarSizeRoot>& root, int i)
    {
        return dynamic_cast<TKZTguiOverviewBaseItem*>(root->GetItem(i).get());
    }
};

TEST_F(OverviewWorkflows, TheCalendarWorkflowFillsItsOverviewAndATapAsksItsPage)
{
    TStyledListFixture<TKZTguiOverviewCalendarList> fx(
        [](TForm& f, TListTestFrame& m) { return new TKZTguiOverviewCalendarList(&f, &m); }, 760, 560);
    SetOverviewBitmapTaskQueue(&fx.queue);
    TTemplateProduct calendar;
    calendar.SetTplType(TTemplateType::MonthCalendar);
    std::vector<TCustomizedPageBase*> pages;
    for (int i = 1; i <= 13; ++i) {
        pages.push_back(new TListFakePage(i, 200, 100, 0xFF808080));
        calendar.CustomizedPageList()->Add(pages.back());
    }
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(&fx.frame);
    data->SetcurrentCalendarProduct(&calendar);
    // The list starts empty, so all 13 elements checked below come from the workflow, not from the
    // test.
    data->UpdateControlList(fx.list);
    data->UpdateControlList(fx.list); // again: the same elements, refreshed
    const auto root = fx.list->RootFolder();
    ASSERT_EQ(root->Count(), 13);
    for (int i = 0; i < 13; ++i) {
        TKZTguiOverviewBaseItem* e = element(root, i);
        ASSERT_TRUE(e) << i;
        EXPECT_EQ(e->ID(), QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        // Comparing pointers proves that the element shows the very page of the product and in the
        // right order, not merely one with the same number.
        EXPECT_EQ(e->customizedPage(), pages[size_t(i)]) << i;
        EXPECT_TRUE(e->IsInitialized()) << i;
    }
    EXPECT_EQ(element(root, 0)->getCtrlStyleIdFmx(), QStringLiteral("productsizecalendarmonthly"));

    fx.settle();
    auto* ctrl = dynamic_cast<TKZTguiOverviewBaseItemCtrl*>(element(root, 4)->Ctrl());
    ASSERT_TRUE(ctrl);
    ctrl->tapAction();
    // The element at index 4 holds page 5. The number has passed from the tap through the
    // connected setter into the calendar's own workflow data.
    EXPECT_EQ(data->askedPageNum(), 5);
    EXPECT_EQ(fx.frame.CallsOf(QStringLiteral("goWorkflowStep")).size(), 1u);
}

TEST_F(OverviewWorkflows, EachWorkflowTakesOnlyItsOwnKindOfOverview)
{
    TStyledListFixture<TKZTguiOverviewAlbumList> fx(
        [](TForm& f, TListTestFrame& m) { return new TKZTguiOverviewAlbumList(&f, &m); });
    auto* cards = new TKZTguiOverviewCardList(&fx.form, &fx.frame); // the form frees it
    TTemplateProduct card;
    card.CustomizedPageList()->Add(new TListFakePage(1, 100, 150, 0xFF808080));
    auto cardData = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(&fx.frame);
    cardData->SetcurrentCardProduct(&card);
    cardData->UpdateControlList(cards);
    EXPECT_EQ(cards->RootFolder()->Count(), 1);
    TPanel notAList(nullptr);
    // A control that is no overview list at all resolves to null, and the workflow turns that into
    // an invalid cast instead of quietly filling nothing.
    EXPECT_THROW(cardData->UpdateControlList(&notAList), EInvalidCast);
    EXPECT_THROW(cardData->UpdateControlList(fx.list), EInvalidCast) << "a book's spreads are keyed otherwise";
    auto book = TCtrlScreenBase::WorkflowData<TWorkflowDataProductAlbum>(&fx.frame);
    // The refusal holds the other way round too: the book's workflow has its own resolver, which
    // accepts album lists only.
    EXPECT_THROW(book->UpdateControlList(cards), EInvalidCast);
}

TEST_F(OverviewWorkflows, TheBookWorkflowFillsSpreadsOfALeftAndARightPage)
{
    TStyledListFixture<TKZTguiOverviewAlbumList> fx(
        [](TForm& f, TListTestFrame& m) { return new TKZTguiOverviewAlbumList(&f, &m); });
    TAlbumProduct book;
    std::vector<TCustomizedPageBase*> pages;
    for (int i = 1; i <= 6; ++i) {
        // The first and the last of the six pages are the covers and may not be moved.
        pages.push_back(new TListFakePage(i, 100, 150, 0xFF808080, i != 1 && i != 6));
        book.CustomizedAlbumPageList()->Add(pages.back());
    }
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductAlbum>(&fx.frame);
    data->SetcurrentAlbumProduct(&book);
    data->UpdateControlList(fx.list);
    data->UpdateControlList(fx.list); // a new tree, not one added to the old
    // The root is fetched only after both fills, because the second one replaces the tree and an
    // earlier root would show the old elements.
    const auto root = fx.list->RootFolder();
    ASSERT_EQ(root->Count(), 4);
    struct TSpread
    {
        const char* key;
        int left; // page index, -1 none
        int right;
    };
    // A key is the number of the right page in four digits: pages 2 and 3 form "0003". Page 6
    // stands alone on the left, and its key is the 7 that a right page would have had. Six pages
    // therefore give four elements.
    const TSpread spreads[] = {{"0001", -1, 0}, {"0003", 1, 2}, {"0005", 3, 4}, {"0007", 5, -1}};
    for (int i = 0; i < 4; ++i) {
        auto* e = dynamic_cast<TKZTguiOverviewAlbumItem*>(root->GetItem(i).get());
        ASSERT_TRUE(e) << i;
        const TSpread& s = spreads[i];
        EXPECT_EQ(e->ID(), QString::fromLatin1(s.key));
        EXPECT_EQ(e->customizedPageLeft(), s.left < 0 ? nullptr : pages[size_t(s.left)]) << s.key;
        EXPECT_EQ(e->customizedPage(), s.right < 0 ? nullptr : pages[size_t(s.right)]) << s.key;
        EXPECT_TRUE(e->IsInitialized()) << s.key;
    }

    // Painted, each page of a spread takes half its drawing rectangle, also
    // when its style is applied at the size it keeps (no resize follows).
    SetOverviewBitmapTaskQueue(&fx.queue);
    fx.settle();
    // Only the two inner elements have both pages; the covers have no second half to compare.
    for (int i : {1, 2}) {
        SCOPED_TRACE(spreads[i].key);
        auto* e = dynamic_cast<TKZTguiOverviewBaseItem*>(root->GetItem(i).get());
        ASSERT_TRUE(e);
        auto* ctrl = dynamic_cast<TStyledControl*>(e->Ctrl());
        ASSERT_TRUE(ctrl);
        // Requests the style again and applies it at once, so the halves have to be laid out by
        // the style application itself.
        ctrl->NeedStyleLookup();
        ctrl->ApplyStyleLookup();
        auto* whole = ctrl->FindStyleResource<TControl>(QStringLiteral("drawRect"));
        auto* left = ctrl->FindStyleResource<TControl>(QStringLiteral("rectangleleft"));
        auto* right = ctrl->FindStyleResource<TControl>(QStringLiteral("rectangleright"));
        ASSERT_TRUE(whole && left && right);
        // Without this check, rectangles of zero width would pass the comparisons below, since
        // half of nothing is nothing.
        ASSERT_GT(whole->Width(), 0);
        EXPECT_FLOAT_EQ(left->Width(), whole->Width() / 2);
        EXPECT_FLOAT_EQ(right->Width(), whole->Width() / 2);
        EXPECT_FLOAT_EQ(left->Height(), right->Height());
    }
}

// Sends page 4 through the connected setter for each workflow kind and reads all three workflow
// data objects after each call, so a number that reaches the wrong one is noticed as well.
TEST_F(OverviewWorkflows, ATappedPageGoesToTheAskedPageOfItsWorkflow)
{
    TListTestFrame frame;
    auto card = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(&frame);
    auto calendar = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(&frame);
    auto book = TCtrlScreenBase::WorkflowData<TWorkflowDataProductAlbum>(&frame);
    struct TCase
    {
        TWorkflowType kind;
        int card, calendar, book; // the asked pages afterwards (1: none asked)
    };
    // The rows share the same three objects, so a 4 read in one row must be gone by the next: the
    // second row leaves it with the card, and the third expects 1 there again. Printing has no
    // overview page to open, so its row leaves all three at 1.
    const TCase cases[] = {
        {TWorkflowCard, 4, 1, 1},           {TWorkflowDesignerPrint, 4, 1, 1}, {TWorkflowCalendarMonthly, 1, 4, 1},
        {TWorkflowCalendarAnnual, 1, 4, 1}, {TWorkflowAlbum, 1, 1, 4},         {TWorkflowPrint, 1, 1, 1},
    };
    for (const TCase& c : cases) {
        OverviewAskedPageSet(&frame, c.kind, 4);
        EXPECT_EQ(card->askedPageNum(), c.card) << int(c.kind);
        EXPECT_EQ(calendar->askedPageNum(), c.calendar) << int(c.kind);
        EXPECT_EQ(book->askedPageNum(), c.book) << int(c.kind);
    }
}

} // namespace
