// The page canvas: its geometry, what it paints (compared with goldens;
// LC_UPDATE_GOLDENS=1 rewrites them, a mismatch leaves the actual picture in
// the build's test-output), its repaint requests and the magnet's questions.

#include "design/canvas/customized_page_canvas.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "order/base/screen_enums.h"
#include "design/testsupport/page_canvas_host.h"
#include "design/testsupport/qt_paint_tsan_suppressions.h"
#include "order/pages/testsupport/page_fakes.h"
#include "platform/gui/screenshot.h"

#include <QLinearGradient>
#include <QScopeGuard>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

// LC_TESTDATA_DIR and LC_BINARY_DIR must expand to quoted string literals, because the path is put
// together by joining adjacent literals at compile time.
const QString kGoldens = QStringLiteral(LC_TESTDATA_DIR "/goldens");
const QString kActual = QStringLiteral(LC_BINARY_DIR "/test-output/canvas-goldens");

QImage gradient(int w, int h, QColor from, QColor to)
{
    QImage img(w, h, QImage::Format_ARGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    // QImage starts with undefined pixels, so the opaque gradient has to cover the whole
    // rectangle. It runs from the top left to the bottom right corner, which also makes a shifted
    // or mirrored background visible in a golden.
    p.fillRect(img.rect(), g);
    return img;
}

// Painted again until every bitmap it asked for is in.
QImage RenderSettled(TControl& control, TCanvasHost& host)
{
    QImage img;
    // The rounds are fixed and do not end early. A bitmap asked for in the first paint shows from
    // the second one on, and the picture returned is that of the fourth paint, so whatever arrives
    // in the last Settle is not in it.
    for (int round = 0; round < 4; ++round) {
        img = RenderControl(control);
        host.Settle();
    }
    return img;
}

// A card of 100 x 150 mm: a background, two picture frames the customer
// placed (one turned) and a fixed frame of the template.
struct TCard
{
    TCard()
    {
        // Frames are added from the bottom of the stack to the top. The hit test walks the list
        // from its end, so this order also decides which frame wins a press where two of them
        // overlap.
        AddFrame(page, TTypeFrame::FrameBackground, TRectF(0, 0, 100, 150))->SetImage(&background);
        photo = AddFrame(page, TTypeFrame::FrameUser, TRectF(15, 40, 50, 40));
        photo->SetImage(&picture1);
        fixed = AddFrame(page, TTypeFrame::FrameFixed, TRectF(20, 90, 60, 45));
        fixed->SetImage(&picture2);
        turned = AddFrame(page, TTypeFrame::FrameUser, TRectF(45, 8, 35, 22), 15);
        turned->SetImage(&picture3);
    }

    TStubPicture background{QStringLiteral("memory.png"),
                            gradient(50, 75, QColor(250, 240, 225), QColor(215, 190, 160))};
    TStubPicture picture1{QStringLiteral("memory.png"),
                          MakeTestPattern(100, 80, QColor(70, 140, 200), QColor(250, 250, 250))};
    TStubPicture picture2{QStringLiteral("memory.png"),
                          MakeTestPattern(120, 90, QColor(90, 170, 90), QColor(30, 60, 30))};
    TStubPicture picture3{QStringLiteral("memory.png"),
                          MakeTestPattern(70, 44, QColor(200, 100, 80), QColor(255, 230, 200))};
    // The page is declared after the pictures, so it is destroyed before them and its frames do
    // not outlive the images whose addresses they were given.
    TTestPage page{100, 150};
    TCustomizedFrame* photo = nullptr;
    TCustomizedFrame* fixed = nullptr;
    TCustomizedFrame* turned = nullptr;
};

// Most tests use a 300 x 300 px canvas with a 100 x 150 mm card. The height decides the scale: 300
// / 150 = 2 px per mm, or 0.5 mm per px. The card is then 200 px wide, which leaves 50 px on
// either side when it is centred.
struct CustomizedPage : ::testing::Test
{
    CustomizedPage()
    {
        canvas.SetNotif(&host);
        canvas.MagnetTargetCreate();
        canvas.SetSize(300, 300);
    }
    ~CustomizedPage() override { canvas.SetCurrentPage(nullptr); }

    void checkGolden(const QImage& img, const QString& name)
    {
        const TGoldenCheck check =
            CheckGolden(img, kGoldens + QLatin1Char('/') + name + QStringLiteral(".png"), kActual, 8, 0.002);
        // The check is not fatal, so a table of cases runs on after a mismatch and one run reports
        // each golden that differs.
        EXPECT_TRUE(check.Matched) << check.Message.toStdString();
    }

    // The order of these members matters: the host is built on the main frame and the canvas calls
    // the host, so the canvas has to be the first to be destroyed.
    TPageMainFrame main;
    TCanvasHost host{main};
    TKZTguiCustomizedPage canvas;
};

} // namespace

TEST_F(CustomizedPage, PlacesThePageByPlacementAndConvertsBothWays)
{
    TTestPage page(100, 150);
    canvas.SetSize(600, 600);
    struct TCase
    {
        TPagePlacement placement;
        TPointF offset;
    };
    // A 100 x 150 mm page in 600 x 600 px is limited by its height: 600 / 150 = 4 px per mm, so it
    // is 400 px wide with 200 px to spare. Centred it starts at 100. A left page is pushed right
    // to the spine and starts at 200, a right page starts at 0.
    const TCase cases[] = {
        {TPagePlacement::PageCenter, TPointF(100, 0)},
        {TPagePlacement::PageLeft, TPointF(200, 0)},
        {TPagePlacement::PageRight, TPointF(0, 0)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.placement));
        canvas.SetPagePlacement(c.placement);
        canvas.SetCurrentPage(&page);
        EXPECT_FLOAT_EQ(canvas.RatioMmPerPx(), 0.25f);
        EXPECT_EQ(canvas.OffsetFrame(), c.offset);
        EXPECT_EQ(canvas.PageSizeInMm(), TSizeF(100, 150));
        EXPECT_FLOAT_EQ(canvas.MmToPx(100), 400);
        EXPECT_FLOAT_EQ(canvas.PxToMm(600), 150);
        // The corners and an odd point in between go to pixels and back. The tolerance is there
        // because the conversion rounds, so an exact comparison would fail without anything being
        // wrong.
        for (TPointF p : {TPointF(0, 0), TPointF(33.3, 71.7), TPointF(100, 150)}) {
            const TPointF back = canvas.PointPxToPointMm(canvas.PointMmToPointPx(p));
            EXPECT_NEAR(back.x(), p.x(), 1e-4);
            EXPECT_NEAR(back.y(), p.y(), 1e-4);
        }
    }
    // A resize places the page again.
    canvas.SetSize(300, 600);
    // Now the width is the limit: 300 / 100 = 3 px per mm. The page is 450 px high in 600, and
    // half of the 150 px left over is the 75 px above it. The placement is still that of the last
    // case, a right page.
    EXPECT_FLOAT_EQ(canvas.RatioMmPerPx(), 1.0f / 3);
    EXPECT_EQ(canvas.OffsetFrame(), TPointF(0, 75));
}

TEST_F(CustomizedPage, TheShopsDesignMarginIsKeptOnlyWhenItLeavesRoom)
{
    TTestPage page(100, 150);
    struct TCase
    {
        qint32 margin;
        float kept;
        bool warned;
    };
    // On this page the limit lies between 33 and 34 mm: 33 leaves a strip of 34 mm and is kept, 34
    // would leave 32 mm and is dropped. A refused margin becomes 0 and is logged, while a margin
    // of 0 that was asked for is valid and gives no warning.
    const TCase cases[] = {{5, 5, false}, {0, 0, false}, {40, 0, true}, {34, 0, true}, {33, 33, false}, {-1, 0, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.margin);
        TLogCapture log;
        // The margin has to be set before the page, as this test expects SetCurrentPage to take it
        // up. The new log capture of each round keeps the warning count to that one case.
        main.Shop().SetMargeSecu(c.margin);
        canvas.SetCurrentPage(&page);
        // The usable rectangle is the page less the margin on all four sides: a margin of 33 gives
        // (33, 33) to (67, 117). The magnet must hold the same value, or it would pull frames to a
        // line the limits do not know.
        EXPECT_EQ(canvas.PageRectInMm(), TRectF(QPointF(c.kept, c.kept), QPointF(100 - c.kept, 150 - c.kept)));
        EXPECT_FLOAT_EQ(canvas.MagnetTarget()->GetDesignMargin(), c.kept);
        EXPECT_EQ(log.Count(QStringLiteral("TKZTguiCustomizedPage.CalcPageAspectSizes: design margin invalid(")),
                  c.warned ? 1 : 0);
    }
}

TEST_F(CustomizedPage, FrameRectangleFollowsThePageAndTurnsTheFramesMatrix)
{
    TCard card;
    canvas.SetCurrentPage(&card.page);
    // 0.5 mm a pixel, the page from x = 50.
    EXPECT_EQ(canvas.frameRectInPx(card.photo), TRectF(80, 80, 100, 80));
    // The rectangle returned is the one before the turn, 45 x 2 + 50 = 140 and 8 x 2 = 16. The
    // turn itself is found in the frame's matrix, which is read after this call.
    const TRectF turned = canvas.frameRectInPx(card.turned);
    EXPECT_EQ(turned, TRectF(140, 16, 70, 44));
    // The turn is about the rectangle's centre: the centre stays, a corner moves.
    const TMatrix m = card.turned->getLocMatrix();
    EXPECT_NEAR(m.Map(turned.center()).x(), turned.center().x(), 1e-4);
    // With 15 degrees about the centre of a 70 x 44 px rectangle, the top left corner moves by
    // about 8 px vertically, well past the 5 asked for.
    EXPECT_GT(std::abs(m.Map(turned.topLeft()).y() - turned.top()), 5);
    EXPECT_EQ(canvas.OnMagnetTargetUpdateLocMatrix(nullptr, card.photo), TRectF(80, 80, 100, 80));

    TTestPage other(50, 50);
    // This frame has a valid rectangle but belongs to a page the canvas does not show. The answer
    // must be an exception and not a rectangle computed with the wrong page.
    TCustomizedFrame* stray = AddFrame(other, TTypeFrame::FrameUser, TRectF(0, 0, 10, 10));
    try {
        canvas.OnMagnetTargetUpdateLocMatrix(nullptr, stray);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TKZTguiCustomizedPage.OnMagnetTargetUpdateLocMatrix: unexpected frame"));
    }
    EXPECT_EQ(canvas.OnMagnetTargetFrameList(nullptr), card.page.Frames());
    EXPECT_EQ(canvas.OnMagnetTargetPage(nullptr), &card.page);
}

TEST_F(CustomizedPage, PaintsTheSelectionAsTheFrameAllows)
{
    const int designBefore = main.design;
    struct TCase
    {
        const char* golden;
        std::function<void(TCard&, TKZTguiCustomizedPage&)> setUp;
        std::function<void(TCard&, TKZTguiCustomizedPage&)> check;
    };
    // Each case selects and prepares in setUp, is painted, and is then checked, because the button
    // rectangles are asserted as the paint left them. The buttons are 40 px high and 42 px apart:
    // in the first case 20, 62, 104, 146 and 188, from rotate down to delete.
    const TCase cases[] = {
        {"card_movable",
         [](TCard& c, TKZTguiCustomizedPage& cv) { cv.SetFrameSelected(c.photo); },
         [](TCard&, TKZTguiCustomizedPage& cv) {
             // Right of the frame, from above it: rotate, front, edit, swap, delete.
             EXPECT_EQ(cv.PictoRotateRect(), TRectF(197, 20, 40, 40));
             EXPECT_EQ(cv.PictoTrashRect(), TRectF(197, 188, 40, 40));
             EXPECT_FALSE(cv.PictoEditRect().isEmpty());
             EXPECT_FALSE(cv.PictoSwapRect().isEmpty());
         }},
        {"card_fixed",
         [](TCard& c, TKZTguiCustomizedPage& cv) { cv.SetFrameSelected(c.fixed); },
         [](TCard&, TKZTguiCustomizedPage& cv) {
             // Not movable: no turn or front, not deletable; edit and swap right of the thin border.
             EXPECT_TRUE(cv.PictoRotateRect().isEmpty());
             EXPECT_TRUE(cv.PictoForegdRect().isEmpty());
             EXPECT_TRUE(cv.PictoTrashRect().isEmpty());
             EXPECT_EQ(cv.PictoEditRect(), TRectF(215.75, 140, 40, 40));
             EXPECT_EQ(cv.PictoSwapRect(), TRectF(215.75, 182, 40, 40));
         }},
        {"card_fixed_mobile",
         [this](TCard& c, TKZTguiCustomizedPage& cv) {
             // The design is changed on the main frame shared by all cases. It has to stay changed
             // over the paint, so it is put back in check and not here; otherwise the later cases
             // would be painted in the mobile design.
             main.design = kztd_mobile;
             cv.SetFrameSelected(c.fixed);
         },
         [this, designBefore](TCard&, TKZTguiCustomizedPage& cv) {
             // The mobile design edits only frames that can be moved: swap alone.
             EXPECT_TRUE(cv.PictoEditRect().isEmpty());
             EXPECT_FALSE(cv.PictoSwapRect().isEmpty());
             main.design = designBefore;
         }},
        {"card_turned",
         [](TCard& c, TKZTguiCustomizedPage& cv) { cv.SetFrameSelected(c.turned); },
         [](TCard&, TKZTguiCustomizedPage& cv) { EXPECT_FALSE(cv.PictoRotateRect().isEmpty()); }},
        {"card_right_edge",
         [](TCard& c, TKZTguiCustomizedPage& cv) {
             // The frame's right edge is at 50 + 100 x 2 = 250 px. With the 17 px distance seen in
             // the first case, a 40 px button would end at 307, outside the 300 px canvas. Inside,
             // it ends 17 px before the edge: 193 + 40 = 233.
             TCustomizedFrame* edge = AddFrame(c.page, TTypeFrame::FrameUser, TRectF(60, 5, 40, 30));
             edge->SetImage(&c.picture1);
             cv.SetFrameSelected(edge);
         },
         [](TCard&, TKZTguiCustomizedPage& cv) {
             // No room right of the page: the column goes inside the frame.
             EXPECT_EQ(cv.PictoRotateRect(), TRectF(193, 27, 40, 40));
         }},
        {"card_swap",
         [](TCard& c, TKZTguiCustomizedPage& cv) {
             cv.SetFrameSelected(c.photo);
             cv.SetSwapFrameSource(c.photo);
         },
         [](TCard&, TKZTguiCustomizedPage& cv) {
             EXPECT_TRUE(cv.PictoRotateRect().isEmpty());
             EXPECT_TRUE(cv.PictoSwapRect().isEmpty());
         }},
        {"card_dragover",
         [](TCard& c, TKZTguiCustomizedPage& cv) {
             cv.SetFrameSelected(c.fixed);
             cv.SetSelectedLocation(TPointClickLocation::DragOver);
         },
         [](TCard&, TKZTguiCustomizedPage& cv) { EXPECT_TRUE(cv.PictoEditRect().isEmpty()); }},
        {"card_guides",
         [](TCard& c, TKZTguiCustomizedPage& cv) {
             cv.MagnetTargetLock().Lock(cv.MagnetTarget());
             cv.SetFrameSelected(c.photo);
             // The fixed frame has its left edge at 20 mm. The photo is put 1.5 mm beside that, so
             // the magnet has something near to pull it to, and check expects exactly 20.
             c.photo->SetPositionX(21.5);
             cv.MagnetTarget()->targetMove(&cv, {c.photo, TPointClickLocation::Inner}, true);
         },
         [](TCard& c, TKZTguiCustomizedPage& cv) {
             EXPECT_FLOAT_EQ(c.photo->PositionX(), 20);
             cv.MagnetTargetLock().Unlock();
         }},
    };
    main.Shop().SetMargeSecu(4);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.golden);
        TCard card;
        canvas.SetCurrentPage(&card.page);
        c.setUp(card, canvas);
        const QImage img = RenderSettled(canvas, host);
        c.check(card, canvas);
        checkGolden(img, QString::fromLatin1(c.golden));
        // The canvas and its magnet are shared by all cases. The guides are hidden so they do not
        // show in the next golden, and the page is let go because the card is destroyed at the end
        // of this round.
        canvas.MagnetTarget()->targetHide();
        canvas.SetCurrentPage(nullptr);
    }
}

TEST_F(CustomizedPage, ASpreadSharesOneMagnetMirroredAcrossTheSpine)
{
    TControl spread;
    spread.SetSize(600, 300);
    auto* left = new TKZTguiCustomizedPage(&spread);
    left->SetParent(&spread);
    left->SetNotif(&host);
    left->SetBounds(0, 0, 300, 300);
    left->SetPagePlacement(TPagePlacement::PageLeft);
    auto* right = new TKZTguiCustomizedPage(&spread);
    right->SetParent(&spread);
    right->SetNotif(&host);
    right->SetBounds(300, 0, 300, 300);
    right->SetPagePlacement(TPagePlacement::PageRight);
    // There is one magnet for the spread: the right canvas creates it and the left one is given
    // the same object. The link between the canvases has to be set in both directions, since each
    // side acts on the other through its own pointer.
    right->MagnetTargetCreate();
    left->SetMagnetTarget(right->MagnetTarget());
    left->SetPageLinked(right);
    right->SetPageLinked(left);

    TStubPicture pic1(QStringLiteral("memory.png"), MakeTestPattern(80, 60, QColor(80, 120, 190), QColor(240, 240, 240)));
    TStubPicture pic2(QStringLiteral("memory.png"), MakeTestPattern(80, 60, QColor(190, 140, 60), QColor(60, 40, 20)));
    TStubPicture bg(QStringLiteral("memory.png"), gradient(60, 60, QColor(245, 245, 240), QColor(200, 205, 215)));
    TTestPage leftPage(150, 150), rightPage(150, 150);
    AddFrame(leftPage, TTypeFrame::FrameBackground, TRectF(0, 0, 150, 150))->SetImage(&bg);
    AddFrame(rightPage, TTypeFrame::FrameBackground, TRectF(0, 0, 150, 150))->SetImage(&bg);
    // The frame's left edge is 150 - 83.5 = 66.5 mm from the spine, and the far edge of the frame
    // on the right page is 20 + 48 = 68 mm from it. Mirrored, that is x = 150 - 68 = 82 on the
    // left page, so the magnet has 1.5 mm to correct.
    TCustomizedFrame* moved = AddFrame(leftPage, TTypeFrame::FrameUser, TRectF(83.5, 30, 48, 36));
    moved->SetImage(&pic1);
    // 20 mm from the spine on the right page.
    TCustomizedFrame* facing = AddFrame(rightPage, TTypeFrame::FrameUser, TRectF(20, 80, 48, 36));
    facing->SetImage(&pic2);
    left->SetCurrentPage(&leftPage);
    right->SetCurrentPage(&rightPage);

    left->MagnetTargetLock().Lock(left->MagnetTarget());
    left->SetFrameSelected(moved);
    left->MagnetTarget()->targetMove(left, {moved, TPointClickLocation::Inner}, true);
    EXPECT_FLOAT_EQ(moved->PositionX(), 82);
    EXPECT_FALSE(host.invalidated.empty());
    // The parent is painted, not one canvas, so both pages and the guides on either side of the
    // spine are in one picture.
    const QImage img = RenderSettled(spread, host);
    checkGolden(img, QStringLiteral("spread_guides"));
    left->MagnetTargetLock().Unlock();
    // On the right page the guide lies on its frame's edge away from the spine
    // (68 mm = 136 px from it), as the moved frame's left edge on the left page.
    const QColor guide = img.pixelColor(300 + 136, 10);
    EXPECT_GT(guide.green(), guide.red());
    // The pages are declared after the spread and are destroyed before it, so both canvases have
    // to let them go first.
    left->SetCurrentPage(nullptr);
    right->SetCurrentPage(nullptr);
}

TEST_F(CustomizedPage, WithoutAPageOnlyTheBackgroundAndTheDebugLine)
{
    TLogCapture log;
    const QImage img = RenderControl(canvas);
    ASSERT_FALSE(img.isNull());
    // The first pixel is the reference, so the test asks for one even colour without depending on
    // which colour it is.
    const QRgb first = img.pixel(0, 0);
    int other = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            other += img.pixel(x, y) != first ? 1 : 0;
    EXPECT_EQ(other, 0);
    EXPECT_EQ(log.Count(QStringLiteral("TKZTguiCustomizedPage(TKZTguiCustomizedPage).Painting: no page")), 1);
}

TEST_F(CustomizedPage, RepaintRequestsTellTheHostAndTheOrderAsAsked)
{
    TCard card;
    canvas.SetCurrentPage(&card.page);
    RenderSettled(canvas, host);
    ASSERT_TRUE(canvas.isGuiReady());
    struct TCase
    {
        const char* name;
        void (TKZTguiCustomizedPage::*request)();
        size_t orderChanges;
        size_t invalidations;
    };
    const TCase cases[] = {
        {"repaint", &TKZTguiCustomizedPage::contentRepaint, 0, 0},
        {"content", &TKZTguiCustomizedPage::contentChanged, 0, 1},
        {"content and order", &TKZTguiCustomizedPage::contentAndOrderChanged, 1, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The main frame keeps all calls since the start of the test, so the count before the
        // request is subtracted. The host's list is simply cleared.
        const size_t orders = main.CallsOf(QStringLiteral("orderChanged")).size();
        host.invalidated.clear();
        (canvas.*c.request)();
        // Each kind of request must leave the canvas in need of a paint, and the render further
        // down must settle that again, so the next case starts from a ready canvas.
        EXPECT_FALSE(canvas.isGuiReady());
        EXPECT_EQ(main.CallsOf(QStringLiteral("orderChanged")).size() - orders, c.orderChanges);
        EXPECT_EQ(host.invalidated, std::vector<TCustomizedPageBase*>(c.invalidations, &card.page));
        RenderControl(canvas);
        EXPECT_TRUE(canvas.isGuiReady());
    }
    // The paint was done inside the bitmap cache's use.
    EXPECT_FALSE(main.CallsOf(QStringLiteral("BitmapCacheCtrlStartUse")).empty());
    EXPECT_EQ(main.CallsOf(QStringLiteral("BitmapCacheCtrlStartUse")).size(),
              main.CallsOf(QStringLiteral("BitmapCacheCtrlEndUse")).size());
}

TEST_F(CustomizedPage, ABitmapLoadedOnAWorkerRepaintsOnTheMainThread)
{
    TCard card;
    canvas.SetCurrentPage(&card.page);
    // The first paint asks the pictures of the queue; each that arrives asks
    // for a paint again, on the main thread.
    RenderControl(canvas);
    EXPECT_TRUE(canvas.isGuiReady());
    bool askedAgain = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!askedAgain && std::chrono::steady_clock::now() < deadline) {
        // The condition is never true, so this is a plain wait of 2 ms in which work handed to the
        // main thread can run. The loop ends as soon as one arrival has asked for a paint, or at
        // the deadline.
        TMainThread::WaitUntil([] { return false; }, std::chrono::milliseconds(2));
        askedAgain = !canvas.isGuiReady();
    }
    EXPECT_TRUE(askedAgain);
    // The remaining pictures are let in before the next paint. One arriving between the paint and
    // the check would make the canvas unready again.
    host.Settle();
    RenderControl(canvas);
    EXPECT_TRUE(canvas.isGuiReady());

    // A worker's notice while the main thread waits and reads the state: the
    // worker starts once the main thread has read it, with no hand-over
    // between them (relaxed), so a change made off the main thread races.
    std::atomic<bool> done{false};
    std::atomic<bool> waiting{false};
    std::thread worker([&] {
        while (!waiting.load(std::memory_order_relaxed))
            std::this_thread::yield();
        canvas.OnOrderBitmapLoaded(nullptr);
        // The flag is set before the waiters are woken, so a main thread that looks again on this
        // notice finds it set.
        done = true;
        TMainThread::NotifyWaiters();
    });
    TMainThread::WaitUntil(
        [&] {
            // The state is read before the worker is released. In the other order the worker's
            // change could come first, and the unsynchronised read this part is about would not
            // take place.
            const bool ready = canvas.isGuiReady();
            waiting.store(true, std::memory_order_relaxed);
            return done.load() && !ready;
        },
        std::chrono::seconds(20));
    // The worker uses locals of this test by reference, so it must have ended before they go out
    // of scope.
    worker.join();
    EXPECT_TRUE(done);
    EXPECT_FALSE(canvas.isGuiReady());
    RenderControl(canvas);
    EXPECT_TRUE(canvas.isGuiReady());
}

TEST_F(CustomizedPage, PaintsAMoveWithItsGuidesAndATurnedFrameResized)
{
    TCard c;
    // The card goes before the fixture's canvas: the canvas lets its page go first.
    const auto pageGone = qScopeGuard([this] { canvas.SetCurrentPage(nullptr); });
    canvas.SetCurrentPage(&c.page);
    // The photo taken inside and moved: its border, handles and the guides of the hold.
    const QPointF from = canvas.PointMmToPointPx(TPointF(40, 60));
    canvas.ReplayMouseDown(TMouseButton::Left, {}, from);
    ASSERT_TRUE(canvas.MoveFrameStarted());
    // At 0.5 mm per px this asks for 4 mm to the left and 2.5 mm down, from (15, 40) to (11,
    // 42.5), before the magnet has its say.
    canvas.ReplayMouseMove({}, from + QPointF(-8, 5));
    EXPECT_TRUE(canvas.MagnetTargetLock().isLocked());
    checkGolden(RenderSettled(canvas, host), QStringLiteral("edit_move_guides"));
    canvas.ReplayMouseUp(TMouseButton::Left, {}, from + QPointF(-8, 5));
    EXPECT_FALSE(canvas.MagnetTargetLock().isLocked());

    // The turned frame pulled by its bottom-left handle (its buttons lie on the right): larger, still turned.
    canvas.SetFrameSelected(c.turned);
    const TRectF r = canvas.frameRectInPx(c.turned);
    // frameRectInPx gives the rectangle before the turn, so its corner has to go through the
    // frame's matrix to be where the handle is drawn and where the press must land.
    const QPointF corner = c.turned->getLocMatrix().Map(r.bottomLeft());
    canvas.ReplayMouseDown(TMouseButton::Left, {}, corner);
    ASSERT_TRUE(canvas.ChangeSizeFrameStarted());
    // Along the frame's own axis, turned by 15 degrees, the pull is about 10.6 px to the left, or
    // 5.3 mm. A corner keeps the proportions, so 35 x 22 becomes about 40.3 x 25.3 before any
    // correction.
    canvas.ReplayMouseMove({}, corner + QPointF(-12, 4));
    canvas.ReplayMouseUp(TMouseButton::Left, {}, corner + QPointF(-12, 4));
    EXPECT_GT(c.turned->Width(), 35);
    EXPECT_FLOAT_EQ(c.turned->RotationAngle(), 15);
    checkGolden(RenderSettled(canvas, host), QStringLiteral("edit_turned_resized"));
}
