// Frame editing on the page canvas, driven as the customer does: presses,
// moves and releases in the canvas's pixels, drags and drops, the frame
// buttons; the page's frames are checked in millimetres.
//
// The canvas is 400 x 600 px over a 100 x 150 mm page: 4 px a millimetre,
// the page at (0, 0), so the 30 px band and handles are 7.5 mm.

#include "design/canvas/customized_page_canvas.h"
#include "design/testsupport/page_canvas_host.h"
#include "foundation/texts/default_texts.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "order/base/screen_enums.h"
#include "order/effects/image_effects.h"
#include "order/images/drag_order_image.h"
#include "order/pages/testsupport/page_fakes.h"
#include "order/products/template_product.h"
#include "platform/gui/screenshot.h"

#include <gtest/gtest.h>

namespace {

// The main window's answers frame editing asks for: the delete question, the
// drag it starts and the picture a drag carries.
class TEditMainFrame : public TPageMainFrame
{
public:
    // Answers at once, inside the call, so when a tap on the trash button returns the deletion has
    // been done or refused and the test can check it on the next line. The question is recorded
    // whichever answer is given, and an empty procedure is skipped.
    void ConfirmYesNo(const QString& text, TProc yesProc, TProc noProc, TMainPopupSize) override
    {
        asked.push_back(text);
        if (answerYes && yesProc)
            yesProc();
        if (!answerYes && noProc)
            noProc();
    }
    // Notes the request and starts nothing, so the test plays the rest of the drag itself by
    // calling DragOver and DragDrop. The bitmap's size is copied and its pointer is not kept. With
    // no bitmap the size is the invalid QSize(), which differs from any real one.
    void BeginDrag(TComponent* source, const TBitmap* bitmap) override
    {
        dragSource = source;
        dragBitmapSize = bitmap ? QSize(bitmap->Width(), bitmap->Height()) : QSize();
    }
    // The Source tells the two kinds of drag apart: none means a picture from a list, which also
    // needs dragged to be set, while a frame's own picture carries the component that started the
    // drag and must be taken as a swap.
    bool dragObjectIsImage(const TDragObject& data) override { return dragged && data.Source == nullptr; }
    // Overwrites img in both cases, so the caller is left with null and false for a frame's drag,
    // and also when the test has set no picture.
    bool dragObjectAsImage(const TDragObject& data, std::shared_ptr<IDragOrderImage>& img) override
    {
        img = data.Source == nullptr ? dragged : nullptr;
        return img != nullptr;
    }

    bool answerYes = true;
    std::vector<QString> asked;
    // Stays null until the canvas really starts a drag. Tests that try several drags set it back
    // to null themselves.
    TComponent* dragSource = nullptr;
    QSize dragBitmapSize;
    std::shared_ptr<IDragOrderImage> dragged;
};

// A picture dragged from a list: handed over when the page keeps it.
class TDraggedPicture : public IDragOrderImage
{
public:
    // Owns the picture until it is detached. A picture the page never takes is freed together with
    // the drag.
    explicit TDraggedPicture(std::unique_ptr<TStubPicture> img) : fImg(std::move(img)) {}
    // Gives the same picture before and after the handover: first the owned one, then the pointer
    // remembered when it was detached.
    TOrderImageBase* DraggedImage() override { return fImg ? fImg.get() : fKept; }
    // Gives up ownership of the dragged picture itself and ignores another one. From then on fKept
    // is a bare pointer, and whoever detached the picture answers for its lifetime.
    void DraggedImageDetach(TOrderImageBase* img) override
    {
        if (img == fImg.get())
            fKept = fImg.release();
    }
    void DropUseEnd() override { ++ended; }

    // Counts the ends of use: one is expected for each drop or tap that deals with the picture,
    // also when the picture is refused.
    int ended = 0;
    // Null as long as nobody has detached the picture, which is how a test sees that the order
    // used a picture it already had.
    TOrderImageBase* fKept = nullptr;

private:
    std::unique_ptr<TStubPicture> fImg;
};

// The drop side of the control, as the window's drag calls it.
class TEditCanvas : public TKZTguiCustomizedPage
{
public:
    using TKZTguiCustomizedPage::DragDrop;
    using TKZTguiCustomizedPage::DragLeave;
    using TKZTguiCustomizedPage::DragOver;
};

// A page that refuses customizing, with everything else as in the test page, to check that taps
// and drops are turned away by the page and not by its frames.
class TFixedPage : public TTestPage
{
public:
    using TTestPage::TTestPage;
    bool GetIsCustomizable() const override { return false; }
};

// Every picture made here has the same image id. That does no harm where they go straight into
// frames with SetImage and are compared by address, but a picture dropped on the page is looked up
// by its id and needs its own.
TStubPicture makePicture(QColor c) { return TStubPicture(QStringLiteral("memory.png"), MakeTestPattern(80, 60, c, Qt::white)); }


struct CanvasEdit : ::testing::Test
{
    // Leaves the page off the canvas, so a derived fixture can add its frames first and then call
    // show().
    CanvasEdit()
    {
        canvas.SetNotif(&host);
        canvas.SetSize(400, 600);
        page.SetProduct(&product);
    }
    // Members go in reverse order of declaration, the page first, so the canvas has to let go of
    // it here, while both still exist. The page lets go of the product for the same reason.
    ~CanvasEdit() override
    {
        canvas.SetCurrentPage(nullptr);
        page.SetProduct(nullptr);
    }

    // Frames are stacked in the order they are added, a later one above an earlier one. The
    // picture stays the fixture's: the frame gets a pointer to a member that outlives the page.
    TCustomizedFrame* add(TTypeFrame kind, TRectF mm, TOrderImageBase* img, float angle = 0)
    {
        TCustomizedFrame* f = AddFrame(page, kind, mm, angle);
        f->SetImage(img);
        return f;
    }
    void show() { canvas.SetCurrentPage(&page); }
    // A press on the page point (mm), taken on the frame as turned on screen.
    QPointF onScreen(TCustomizedFrame* f, const TPointF& mm)
    {
        // Called for its effect on the frame, as the returned rectangle is dropped: the matrix
        // read on the next line must belong to the frame's present place and angle.
        canvas.frameRectInPx(f);
        return f->getLocMatrix().Map(canvas.PointMmToPointPx(mm));
    }
    // The button rectangles lie in the frame's unturned pixels, so the centre goes through the
    // frame's matrix to reach the screen. They come from painting: select the frame and call
    // RenderControl before asking for one, and again after the frame has changed.
    QPointF buttonCentre(TCustomizedFrame* f, const TRectF& button)
    {
        canvas.frameRectInPx(f);
        return f->getLocMatrix().Map(button.center());
    }
    // With forDrag the question is where a dragged object would land, otherwise what a press would
    // take. The two answers differ around a selected frame and over the customer's background.
    TPointClickInfo hit(const TPointF& mm, bool forDrag = false) { return canvas.PointMmToFrame(mm, forDrag); }
    void press(const QPointF& p) { canvas.ReplayMouseDown(TMouseButton::Left, {}, p); }
    void move(const QPointF& p) { canvas.ReplayMouseMove({}, p); }
    void release(const QPointF& p) { canvas.ReplayMouseUp(TMouseButton::Left, {}, p); }
    void tap(const QPointF& p)
    {
        press(p);
        release(p);
    }
    // Moves in two steps, to halfway and then to the end, so a canvas that added up distances from
    // the press would be caught: for a drag of 10 mm the moves are 5 and 10 from the press, and
    // the frame must end at 10, not 15.
    void drag(const QPointF& from, const QPointF& to)
    {
        press(from);
        move((from + to) / 2);
        move(to);
        release(to);
    }
    // Counts from the start of the test, set-up included, so compare it with a value taken just
    // before the action.
    size_t orderChanges() const { return main.CallsOf(QStringLiteral("orderChanged")).size(); }
    // The frame's corner as drawn (page mm).
    static QPointF cornerOnPage(TCustomizedFrame* f, const QPointF& local)
    {
        // Here local is measured in mm from the top-left corner of the unturned frame, and the
        // matrix turns it about the frame's centre. A 40 x 20 frame at (30, 60) has its centre at
        // (50, 70); its top-right corner (70, 60) is (20, -10) from there, which a quarter turn
        // makes (10, 20), so the corner is drawn at (60, 90).
        const TRectF r(f->PositionX(), f->PositionY(), f->Width(), f->Height());
        return TCustomizedFrame::FrameMatrix(r, f->RotationAngle()).Map(r.topLeft() + local);
    }
    static TRectF boundsOnPage(TCustomizedFrame* f)
    {
        // The upright box around the turned frame, larger than the frame itself at a slant. This
        // is what has to stay on the page, not the stored position and size.
        const TRectF r(f->PositionX(), f->PositionY(), f->Width(), f->Height());
        return TCustomizedFrame::FrameMatrix(r, f->RotationAngle()).MapRect(r);
    }

    // Declared first because the host and the product are built from it, and therefore destroyed
    // last.
    TEditMainFrame main;
    // Before the host: its bitmap queue may still be loading one of them
    // when the test ends, so they go after the queue has stopped.
    TStubPicture bgPicture = makePicture(QColor(240, 230, 210));
    TStubPicture red = makePicture(QColor(200, 60, 60));
    TStubPicture green = makePicture(QColor(60, 160, 60));
    TStubPicture blue = makePicture(QColor(60, 90, 200));
    TCanvasHost host{main};
    TEditCanvas canvas;
    TTemplateProduct product{main.GetOrder()};
    // Declared last, as the first to go: its frames point to the pictures above, which must still
    // be there when it is destroyed.
    TTestPage page{100, 150};
};

// The tolerance holds for each axis on its own, not for the distance between the points.
void expectNear(const QPointF& a, const QPointF& b, double tol = 0.01)
{
    EXPECT_NEAR(a.x(), b.x(), tol);
    EXPECT_NEAR(a.y(), b.y(), tol);
}

} // namespace

// ---------------------------------------------------------------- hit test

struct FrameHitTest : CanvasEdit
{
    // The order of the calls is the stacking order. The frames low and high share the area from
    // (30, 20) to (50, 40), where the topmost must win; small is narrower than two handles side by
    // side; fixed stands clear of the others. Nothing is selected yet.
    FrameHitTest()
    {
        bg = add(TTypeFrame::FrameBackground, TRectF(0, 0, 100, 150), &bgPicture);
        low = add(TTypeFrame::FrameUser, TRectF(10, 10, 40, 30), &red);
        high = add(TTypeFrame::FrameUser, TRectF(30, 20, 40, 30), &green);
        small = add(TTypeFrame::FrameUser, TRectF(80, 60, 10, 10), &blue);
        fixed = add(TTypeFrame::FrameFixed, TRectF(10, 100, 30, 30), &blue);
        show();
    }
    TCustomizedFrame* bg = nullptr;
    TCustomizedFrame* low = nullptr;
    TCustomizedFrame* high = nullptr;
    TCustomizedFrame* small = nullptr;
    TCustomizedFrame* fixed = nullptr;
};

// With nothing selected there are no handles, buttons or band to tell apart, so even a point deep
// inside a frame answers Border. Inner needs the frame to be selected first.
TEST_F(FrameHitTest, WithoutSelectionTheTopmostFrameHoldingThePointAnswersAndTheBackgroundLast)
{
    using L = TPointClickLocation;
    struct TCase
    {
        // The expected frame is a pointer to a member, resolved with this->* in the loop, so a row
        // can name a frame of the fixture.
        TPointF mm;
        TCustomizedFrame* FrameHitTest::*frame;
        L loc;
    };
    const TCase cases[] = {
        {TPointF(40, 30), &FrameHitTest::high, L::Border}, // inside both: the higher one
        {TPointF(15, 15), &FrameHitTest::low, L::Border},
        {TPointF(20, 110), &FrameHitTest::fixed, L::Border},
        {TPointF(5, 5), &FrameHitTest::bg, L::Border}, // the background is reached last
        {TPointF(95, 145), &FrameHitTest::bg, L::Border},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mm.x() << "," << c.mm.y());
        const TPointClickInfo got = hit(c.mm);
        EXPECT_EQ(got.frame, this->*c.frame);
        EXPECT_EQ(got.loc, c.loc);
    }
    // Off the page not even the background answers, and without a page there is nothing to search;
    // both give a null frame, which callers must expect.
    EXPECT_EQ(hit(TPointF(150, 5)).frame, nullptr);
    canvas.SetCurrentPage(nullptr);
    EXPECT_EQ(hit(TPointF(40, 30)).frame, nullptr);
}

// The selected frame is asked about its surroundings too: handle squares centred on the corners
// and on the middles of the sides, and between them the band along the outline. Both reach 3.75 mm
// outwards, half of 7.5. Frames stacked above the selected one still come first.
TEST_F(FrameHitTest, AroundTheSelectedFrameTheBandAndTheHandlesAnswerAndTheLastSquareWins)
{
    using L = TPointClickLocation;
    struct TCase
    {
        TCustomizedFrame* FrameHitTest::*selected;
        TPointF mm;
        TCustomizedFrame* FrameHitTest::*frame;
        L loc;
    };
    // On small, (80, 60) 10 x 10, the TopLeft square covers x 76.25 to 83.75 and y 56.25 to 63.75,
    // Top starts at x 81.25 and Left at y 61.25. So (80.5, 60.5) is in TopLeft alone, (82, 61)
    // also in Top, and (82, 62) in all three, where Left wins. The same rule gives (88, 69) to
    // BottomRight, although Bottom holds it as well. Changing the order in which the squares are
    // tested changes these answers.
    const TCase cases[] = {
        // high is (30, 20) 40 x 30: E reaches 3.75 mm out, the band 7.5 mm in from E.
        {&FrameHitTest::high, TPointF(50, 35), &FrameHitTest::high, L::Inner},
        {&FrameHitTest::high, TPointF(30.5, 28), &FrameHitTest::high, L::Border}, // just inside the outline
        {&FrameHitTest::high, TPointF(27, 28), &FrameHitTest::high, L::Border},   // just outside it
        {&FrameHitTest::high, TPointF(25, 28), &FrameHitTest::low, L::Border},    // beyond the band
        {&FrameHitTest::high, TPointF(30, 20), &FrameHitTest::high, L::TopLeft},
        {&FrameHitTest::high, TPointF(50, 20), &FrameHitTest::high, L::Top},
        {&FrameHitTest::high, TPointF(70, 20), &FrameHitTest::high, L::TopRight},
        {&FrameHitTest::high, TPointF(30, 35), &FrameHitTest::high, L::Left},
        {&FrameHitTest::high, TPointF(70, 35), &FrameHitTest::high, L::Right},
        {&FrameHitTest::high, TPointF(30, 50), &FrameHitTest::high, L::BottomLeft},
        {&FrameHitTest::high, TPointF(50, 50), &FrameHitTest::high, L::Bottom},
        {&FrameHitTest::high, TPointF(73, 53), &FrameHitTest::high, L::BottomRight},
        // On a 10 mm frame the squares overlap: the later one in the order wins.
        {&FrameHitTest::small, TPointF(80.5, 60.5), &FrameHitTest::small, L::TopLeft},
        {&FrameHitTest::small, TPointF(82, 61), &FrameHitTest::small, L::Top},
        {&FrameHitTest::small, TPointF(82, 62), &FrameHitTest::small, L::Left},
        {&FrameHitTest::small, TPointF(88, 69), &FrameHitTest::small, L::BottomRight},
        // The selected low frame still loses a point inside high, which is higher.
        {&FrameHitTest::low, TPointF(40, 30), &FrameHitTest::high, L::Border},
        {&FrameHitTest::low, TPointF(30, 25), &FrameHitTest::high, L::Border},
        // A fixed frame has no band: inside it, or within E, is inside.
        {&FrameHitTest::fixed, TPointF(25, 115), &FrameHitTest::fixed, L::Inner},
        {&FrameHitTest::fixed, TPointF(8, 115), &FrameHitTest::fixed, L::Inner},
        {&FrameHitTest::fixed, TPointF(5, 115), &FrameHitTest::bg, L::Border},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mm.x() << "," << c.mm.y());
        // Selected anew for each row, since the same point answers differently depending on the
        // selection.
        canvas.SetFrameSelected(this->*c.selected);
        const TPointClickInfo got = hit(c.mm);
        EXPECT_EQ(got.frame, this->*c.frame);
        EXPECT_EQ(int(got.loc), int(c.loc));
    }
}

// Clicks are compared with the rectangles the painting left behind, so drawing and hit testing
// cannot drift apart unnoticed. The turned frame adds the matrix: the point goes out to the screen
// through it and the hit test has to undo the turn.
TEST_F(FrameHitTest, TheSelectedFramesButtonsAnswerWhereTheyArePaintedAlsoOnATurnedFrame)
{
    using L = TPointClickLocation;
    TCustomizedFrame* turned = add(TTypeFrame::FrameUser, TRectF(20, 60, 40, 25), &red, 30);
    for (TCustomizedFrame* f : {high, turned}) {
        SCOPED_TRACE(f == turned ? "turned" : "straight");
        canvas.SetFrameSelected(f);
        // The rectangles belong to the frame painted last as selected, so each frame is painted
        // before they are read.
        RenderControl(canvas);
        const std::pair<TRectF, L> buttons[] = {{canvas.PictoTrashRect(), L::Delete},
                                                {canvas.PictoEditRect(), L::PopupEdit},
                                                {canvas.PictoSwapRect(), L::FrameSwap},
                                                {canvas.PictoRotateRect(), L::Rotate},
                                                {canvas.PictoForegdRect(), L::Foreground}};
        for (const auto& [rect, loc] : buttons) {
            SCOPED_TRACE(int(loc));
            // An empty rectangle stands for a button that is not shown, and its centre would prove
            // nothing.
            ASSERT_FALSE(rect.isEmpty());
            const TPointClickInfo got = hit(canvas.PointPxToPointMm(buttonCentre(f, rect)));
            EXPECT_EQ(got.frame, f);
            EXPECT_EQ(int(got.loc), int(loc));
        }
    }
    // A fixed frame shows no turn nor front button: their places answer nothing of the kind.
    canvas.SetFrameSelected(fixed);
    // Painted again for the fixed frame, or the rectangles would still describe the turned one.
    RenderControl(canvas);
    EXPECT_TRUE(canvas.PictoRotateRect().isEmpty());
    EXPECT_FALSE(canvas.PictoSwapRect().isEmpty());
    EXPECT_EQ(int(hit(canvas.PointPxToPointMm(buttonCentre(fixed, canvas.PictoSwapRect()))).loc), int(L::FrameSwap));
}

TEST_F(FrameHitTest, ADragTakesDroppableFramesOnlyAndNothingUnderTheCustomersBackground)
{
    // A drag passes over the selection's band and buttons.
    canvas.SetFrameSelected(high);
    // A press at (27, 28) takes the band of high, as it is 3 mm outside its left edge at 30. A
    // drag ignores the band and gets low, which really contains the point.
    EXPECT_EQ(hit(TPointF(27, 28), true).frame, low);
    EXPECT_EQ(hit(TPointF(20, 110), true).frame, fixed);

    // Added last, so it lies above the fixed frame and covers the page from y = 90 down.
    TCustomizedFrame* bgUser = add(TTypeFrame::FrameBgUser, TRectF(0, 90, 100, 60), &bgPicture);
    canvas.FrameUnselect();
    // A press takes the customer's background itself, a drag cannot drop on it
    // and reaches only the page background: the fixed frame under it is out of reach.
    EXPECT_EQ(hit(TPointF(20, 110)).frame, bgUser);
    EXPECT_EQ(hit(TPointF(20, 110), true).frame, bg);
    // The frame found for a drag may itself refuse a drop: the page background is returned as the
    // last resort. Code using the answer has to ask isDroppable() or treat the background
    // separately.
    EXPECT_FALSE(hit(TPointF(20, 110), true).frame->isDroppable());
}

// First means first in the stacking order, not topmost: low was added before high. The pages that
// follow take away the candidates one by one until nothing is left to select and the answer is
// false.
TEST_F(FrameHitTest, TheFirstFrameSelectedIsTheFirstToFillElseTheBackground)
{
    EXPECT_TRUE(canvas.SelectFirstFrame());
    EXPECT_EQ(canvas.FrameSelected(), low);

    // The pages made here have no product. They replace the fixture's page on the canvas one after
    // the other.
    TTestPage bare(100, 150);
    TCustomizedFrame* onlyBg = AddFrame(bare, TTypeFrame::FrameBackground, TRectF(0, 0, 100, 150));
    canvas.SetCurrentPage(&bare);
    EXPECT_TRUE(canvas.SelectFirstFrame());
    EXPECT_EQ(canvas.FrameSelected(), onlyBg);

    // A frame to fill under the background gives the customer's background, when there is one.
    TTestPage under(100, 150);
    AddFrame(under, TTypeFrame::FrameFixedUnderBg, TRectF(10, 10, 30, 30))->SetImage(&red);
    TCustomizedFrame* userBg = AddFrame(under, TTypeFrame::FrameBgUser, TRectF(0, 0, 100, 150));
    canvas.SetCurrentPage(&under);
    EXPECT_TRUE(canvas.SelectFirstFrame());
    EXPECT_EQ(canvas.FrameSelected(), userBg);

    TTestPage empty(100, 150);
    canvas.SetCurrentPage(&empty);
    EXPECT_FALSE(canvas.SelectFirstFrame());
    EXPECT_EQ(canvas.FrameSelected(), nullptr);
    // Checks the answer without a page, and leaves the canvas holding none of the local pages when
    // they go out of scope.
    canvas.SetCurrentPage(nullptr);
    EXPECT_FALSE(canvas.SelectFirstFrame());
}

// ---------------------------------------------------------------- resize and turn

struct FrameResize : CanvasEdit
{
    // The frame is twice as wide as high, with its centre at (50, 70) and room on all sides, so
    // the small drags below never meet the edge of the page.
    FrameResize()
    {
        add(TTypeFrame::FrameBackground, TRectF(0, 0, 100, 150), &bgPicture);
        frame = add(TTypeFrame::FrameUser, TRectF(30, 60, 40, 20), &red);
        show();
        canvas.SetFrameSelected(frame);
    }
    // Drags the frame's handle at its own point (mm from its top-left) by d (page mm).
    void dragHandle(const QPointF& local, const QPointF& d)
    {
        // The start point follows the frame's turn, but d does not: it is a movement on the page,
        // turned into pixels at 4 px a mm. To pull along the axes of a turned frame the caller
        // must turn d itself.
        const QPointF from = onScreen(frame, QPointF(frame->PositionX(), frame->PositionY()) + local);
        drag(from, from + d * 4);
    }
    TCustomizedFrame* frame = nullptr;
};

// A corner handle scales both sides alike: 4 mm outwards at the top-left makes 40 into 44, and the
// height follows as 44 x 20 / 40 = 22 although the pointer did not move vertically. A side handle
// changes its own direction and ignores the other part of the drag: (6, 3) on the right handle
// gives 46 x 20.
TEST_F(FrameResize, AHandleKeepsTheOppositePointOnThePageACornerKeepsTheProportions)
{
    struct TCase
    {
        const char* name;
        float angle;
        QPointF handle;   // mm from the top-left corner
        QPointF opposite; // the point that must stay
        QPointF drag;     // page mm
        QSizeF size;      // expected
    };
    // Straight: dragging right and down by 4 mm.
    const TCase cases[] = {
        {"top-left", 0, QPointF(0, 0), QPointF(40, 20), QPointF(-4, 0), QSizeF(44, 22)},
        {"bottom-right", 0, QPointF(40, 20), QPointF(0, 0), QPointF(-4, 0), QSizeF(36, 18)},
        {"top", 0, QPointF(20, 0), QPointF(20, 20), QPointF(0, -5), QSizeF(40, 25)},
        {"right", 0, QPointF(40, 10), QPointF(0, 10), QPointF(6, 3), QSizeF(46, 20)},
        {"left", 0, QPointF(0, 10), QPointF(40, 10), QPointF(6, 3), QSizeF(34, 20)},
        {"bottom", 0, QPointF(20, 20), QPointF(20, 0), QPointF(7, -2), QSizeF(40, 18)},
        // Turned by 30 degrees: the drag is measured along the frame's own axes.
        {"turned top-left", 30, QPointF(0, 0), QPointF(40, 20), QPointF(-4 * 0.8660254, -4 * 0.5), QSizeF(44, 22)},
        {"turned right", 30, QPointF(40, 10), QPointF(0, 10), QPointF(5 * 0.8660254, 5 * 0.5), QSizeF(45, 20)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the same geometry for each row, as the drag before has changed it.
        frame->SetPositionX(30);
        frame->SetPositionY(60);
        frame->SetWidth(40);
        frame->SetHeight(20);
        frame->SetRotationAngle(c.angle);
        // Taken before the drag and in page coordinates. On a turned frame the position and the
        // size must change together to hold this point still, so checking the stored position
        // alone would not be enough.
        const QPointF keep = cornerOnPage(frame, c.opposite);
        dragHandle(c.handle, c.drag);
        EXPECT_NEAR(frame->Width(), c.size.width(), 0.05);
        EXPECT_NEAR(frame->Height(), c.size.height(), 0.05);
        EXPECT_NEAR(frame->RotationAngle(), c.angle, 1e-4);
        // The opposite point is given for the 40 x 20 frame and is scaled to the new size before
        // comparing: (40, 20) becomes (44, 22) after the top-left drag, which is still the
        // bottom-right corner.
        const QSizeF now(frame->Width(), frame->Height());
        expectNear(cornerOnPage(frame, QPointF(c.opposite.x() / 40 * now.width(), c.opposite.y() / 20 * now.height())),
                   keep, 0.05);
        EXPECT_FALSE(canvas.ChangeSizeFrameStarted());
    }
}

// Reaching the smallest size ends the resize in the middle of the gesture, with the button still
// down, while reaching the edge of the page merely limits the size.
TEST_F(FrameResize, ShrinkingStopsAtTenMillimetresAndEndsTheGestureAndTheAreaCapsGrowth)
{
    const QPointF right = onScreen(frame, QPointF(70, 70));
    press(right);
    EXPECT_TRUE(canvas.ChangeSizeFrameStarted());
    // 38 mm to the left would leave a width of 2, so the frame is held at 10 and the gesture is
    // over before the release.
    move(right - QPointF(38 * 4, 0));
    EXPECT_FLOAT_EQ(frame->Width(), 10);
    EXPECT_FALSE(canvas.ChangeSizeFrameStarted());
    // The rest of the gesture does nothing more.
    move(right - QPointF(20 * 4, 0));
    // Measured from the press this point would mean a width of 20. The width staying at 10 shows
    // that the moves after the stop are ignored.
    release(right - QPointF(20 * 4, 0));
    EXPECT_FLOAT_EQ(frame->Width(), 10);
    EXPECT_FLOAT_EQ(frame->PositionX(), 30);

    // Pulled far past the page's right edge, the frame stops at it, its left edge in place.
    frame->SetWidth(40);
    // The right handle may grow the frame from x = 30 to the edge at 100, which makes 70. The
    // height does not follow, since this is a side handle.
    dragHandle(QPointF(40, 10), QPointF(200, 0));
    EXPECT_NEAR(frame->PositionX(), 30, 0.05);
    EXPECT_NEAR(frame->Width(), 70, 0.05);
    EXPECT_FLOAT_EQ(frame->Height(), 20);
}

// The angle comes from the direction of the pointer seen from the frame's centre, compared with
// that at the press. The size is touched when the turned frame would stick out of the page.
TEST_F(FrameResize, TurningFollowsThePointerAndScalesTheFrameDownNearTheEdge)
{
    canvas.SetFrameSelected(frame);
    RenderControl(canvas);
    const QPointF centre = canvas.PointMmToPointPx(QPointF(50, 70));
    // With y pointing down, (x, y) to (-y, x) is a clockwise quarter turn: a point 10 px to the
    // right of the centre goes to 10 px below it.
    auto quarterTurnFrom = [&centre](const QPointF& p) {
        const QPointF v = p - centre;
        return centre + QPointF(-v.y(), v.x()); // clockwise on screen
    };
    QPointF button = buttonCentre(frame, canvas.PictoRotateRect());
    press(button);
    EXPECT_EQ(canvas.Selected().loc, TPointClickLocation::Rotate);
    // Turning runs as a frame move, told apart by the location that was pressed.
    EXPECT_TRUE(canvas.MoveFrameStarted());
    // At the centre there is no angle: nothing changes.
    move(centre);
    EXPECT_FLOAT_EQ(frame->RotationAngle(), 0);
    move(quarterTurnFrom(button));
    EXPECT_NEAR(frame->RotationAngle(), 90, 1e-3);
    // Turned upright the frame covers y from 50 to 90, which fits on the page, so the size must
    // not change here.
    EXPECT_FLOAT_EQ(frame->Width(), 40);
    release(quarterTurnFrom(button));
    // The top-right corner went a quarter turn clockwise with the pointer.
    expectNear(cornerOnPage(frame, QPointF(40, 0)), QPointF(60, 90), 0.01);

    // Near the top edge a turned wide frame no longer fits: it shrinks about its centre.
    frame->SetPositionX(5);
    // A 90 x 20 frame centred at (50, 15). Upright it would need 45 mm above its centre and has
    // 15, so to keep the centre its length has to come down to about 30 mm, and the height with it
    // in the same proportion of 4.5.
    frame->SetPositionY(5);
    frame->SetWidth(90);
    frame->SetHeight(20);
    frame->SetRotationAngle(0);
    // The frame has moved and changed size, so its buttons must be painted again before the turn
    // button is looked up.
    RenderControl(canvas);
    const QPointF c2 = canvas.PointMmToPointPx(QPointF(50, 15));
    button = buttonCentre(frame, canvas.PictoRotateRect());
    press(button);
    const QPointF v = button - c2;
    move(c2 + QPointF(-v.y(), v.x()));
    release(c2 + QPointF(-v.y(), v.x()));
    EXPECT_NEAR(frame->RotationAngle(), 90, 1e-3);
    EXPECT_LT(frame->Width(), 90);
    EXPECT_NEAR(frame->Width() / frame->Height(), 4.5, 1e-3);
    expectNear(QRectF(frame->PositionX(), frame->PositionY(), frame->Width(), frame->Height()).center(),
               QPointF(50, 15), 0.01);
    // The limits apply to the turned outline. The stored top, centre less half the height, would
    // lie well inside the page and prove nothing.
    const TRectF b = boundsOnPage(frame);
    EXPECT_GE(b.top(), -0.1);
    EXPECT_LE(b.bottom(), 150.1);
    EXPECT_NEAR(b.top(), 0, 0.2); // as large as fits
}

TEST_F(FrameResize, MovesStayOnThePageAndNewFramesAreCentredWithinTheAreaBy1_3)
{
    // A move is measured from the press; the frame never leaves the page.
    drag(onScreen(frame, QPointF(50, 70)), onScreen(frame, QPointF(60, 65)));
    // From (50, 70) to (60, 65) is 10 right and 5 up: x goes from 30 to 40 and y from 60 to 55.
    EXPECT_FLOAT_EQ(frame->PositionX(), 40);
    EXPECT_FLOAT_EQ(frame->PositionY(), 55);
    // The drag asks for 80 mm, which would put the frame at x = 120. It stops at 100 - 40 = 60 and
    // keeps its width: a move never shrinks an upright frame here.
    drag(onScreen(frame, QPointF(60, 65)), canvas.PointMmToPointPx(QPointF(140, 65)));
    EXPECT_NEAR(frame->PositionX(), 60, 0.01);
    EXPECT_FLOAT_EQ(frame->Width(), 40);

    struct TCase
    {
        QSizeF initial;
        QSizeF expected;
    };
    // A picture that reaches the area in either direction is scaled until the tighter side is the
    // area's divided by 1.3. 200 x 400 on 100 x 150 is limited by its height, since 150 / 400 is
    // less than 100 / 200, and becomes 57.7 x 115.4. A side exactly as long as the area counts as
    // too large, while 80 x 60 keeps its size.
    const TCase cases[] = {
        {QSizeF(80, 60), QSizeF(80, 60)},                           // fits: only centred
        {QSizeF(200, 50), QSizeF(100 / 1.3, 100 / 1.3 / 4)},        // wider than the area
        {QSizeF(50, 200), QSizeF(150 / 1.3 / 4, 150 / 1.3)},        // higher
        {QSizeF(50, 150), QSizeF(150 / 1.3 / 3, 150 / 1.3)},        // as high: also reduced
        {QSizeF(200, 400), QSizeF(150 / 1.3 / 2, 150 / 1.3)},       // both
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.initial.width() << "x" << c.initial.height());
        TCustomizedFrame fresh(&page);
        fresh.SetWidth(float(c.initial.width()));
        fresh.SetHeight(float(c.initial.height()));
        canvas.checkNewFrameSize(&fresh);
        EXPECT_NEAR(fresh.Width(), c.expected.width(), 1e-3);
        EXPECT_NEAR(fresh.Height(), c.expected.height(), 1e-3);
        expectNear(QRectF(fresh.PositionX(), fresh.PositionY(), fresh.Width(), fresh.Height()).center(),
                   QPointF(50, 75), 1e-3);
    }
}

TEST_F(FrameResize, AFixedFrameIsNeverCheckedAMovableOneComesBackOntoThePage)
{
    // Far larger than the page and partly off it, so either check would have plenty to correct if
    // it looked at fixed frames.
    TCustomizedFrame* fixed = add(TTypeFrame::FrameFixed, TRectF(-50, -50, 300, 300), &blue);
    EXPECT_FALSE(canvas.checkFrameSizeAndPos(fixed, TPointClickLocation::Border));
    EXPECT_FALSE(canvas.checkFrameSizeAndPosBasic(fixed));
    EXPECT_FLOAT_EQ(fixed->Width(), 300);
    // A frame with its centre off the page comes back with its centre on the edge.
    frame->SetPositionX(-40);
    // The basic check cares about the centre alone: 40 wide at x = -40 the centre is at -20, so
    // the frame moves to x = -20 and half of it is still outside. The full check below then brings
    // the whole frame in, to x = 0.
    EXPECT_TRUE(canvas.checkFrameSizeAndPosBasic(frame));
    EXPECT_FLOAT_EQ(frame->PositionX() + frame->Width() / 2, 0);
    EXPECT_TRUE(canvas.checkFrameSizeAndPos(frame, TPointClickLocation::Border));
    EXPECT_NEAR(frame->PositionX(), 0, 0.01);
}

// ---------------------------------------------------------------- gestures and their notifications

struct CustomizedPageEdit : CanvasEdit
{
    // The events are cleared at the end, so the tests see what their own gestures cause and not
    // what showing the page caused.
    CustomizedPageEdit()
    {
        add(TTypeFrame::FrameBackground, TRectF(0, 0, 100, 150), &bgPicture);
        low = add(TTypeFrame::FrameUser, TRectF(10, 10, 40, 30), &red);
        high = add(TTypeFrame::FrameUser, TRectF(30, 20, 40, 30), &green);
        fixed = add(TTypeFrame::FrameFixed, TRectF(10, 100, 30, 30), &blue);
        show();
        host.events.clear();
    }
    TCustomizedFrame* low = nullptr;
    TCustomizedFrame* high = nullptr;
    TCustomizedFrame* fixed = nullptr;
};

// The order of the events is part of what the canvas promises its host: the selection is told
// before the gesture starts, and the gesture is closed before what follows from it, such as the
// swap being turned on.
TEST_F(CustomizedPageEdit, EachGestureTellsTheHostInOrder)
{
    using E = std::vector<std::string>;
    // Select and move.
    drag(canvas.PointMmToPointPx(QPointF(60, 40)), canvas.PointMmToPointPx(QPointF(62, 44)));
    EXPECT_EQ(host.events, (E{"selected", "gesture start", "invalidated", "gesture end", "invalidated"}));
    EXPECT_FLOAT_EQ(high->PositionX(), 32);
    EXPECT_GT(orderChanges(), 0u);

    // A press on empty page: the background is selected, nothing moves.
    host.events.clear();
    tap(canvas.PointMmToPointPx(QPointF(90, 140)));
    // The background can be selected but not moved, so no gesture start is told, and no end
    // either.
    EXPECT_EQ(host.events, (E{"selected"}));

    // The swap button on, then again off.
    canvas.SetFrameSelected(high);
    RenderControl(canvas);
    const QPointF swap = buttonCentre(high, canvas.PictoSwapRect());
    host.events.clear();
    tap(swap);
    // The press tells the selection although high was already selected from code. The second tap
    // on the same button does not tell it again.
    EXPECT_EQ(host.events, (E{"selected", "gesture start", "gesture end", "swap on"}));
    EXPECT_EQ(canvas.swapFrameSource(), high);
    host.events.clear();
    tap(swap);
    EXPECT_EQ(host.events, (E{"gesture start", "gesture end", "swap off"}));
    EXPECT_EQ(canvas.swapFrameSource(), nullptr);

    // A fixed frame: the first press selects it, the next moves its picture,
    // not the frame.
    host.events.clear();
    const QPointF in = canvas.PointMmToPointPx(QPointF(25, 115));
    tap(in);
    EXPECT_FALSE(canvas.MoveImgStarted());
    press(in);
    EXPECT_TRUE(canvas.MoveImgStarted());
    move(in + QPointF(12, 0));
    release(in + QPointF(12, 0));
    // Two selections, one for each press: the first press found the frame unselected, the second
    // found it selected and took its inside, which starts the move of the picture.
    EXPECT_EQ(host.events, (E{"selected", "selected", "gesture start", "invalidated", "gesture end", "invalidated"}));
    EXPECT_FLOAT_EQ(fixed->PositionX(), 10);
    ASSERT_NE(fixed->ImageEffects(), nullptr);
    // Only the direction is checked: the picture follows the pointer to the right while the frame
    // keeps its place.
    EXPECT_GT(fixed->ImageEffects()->Offset().x(), 0);
}

// The point (40, 30) lies in both frames, so it shows which of them is on top before and after.
TEST_F(CustomizedPageEdit, BringToFrontReordersTheListAndTheHitTest)
{
    EXPECT_EQ(hit(TPointF(40, 30)).frame, high);
    canvas.SetFrameSelected(low);
    RenderControl(canvas);
    const size_t before = orderChanges();
    tap(buttonCentre(low, canvas.PictoForegdRect()));
    EXPECT_EQ(page.CustomizedFrameList().Last(), low);
    EXPECT_GT(orderChanges(), before);
    // Unselected so that the answer below rests on the stacking alone and not on low being the
    // selected frame.
    canvas.FrameUnselect();
    EXPECT_EQ(hit(TPointF(40, 30)).frame, low);
}

TEST_F(CustomizedPageEdit, DeleteAsksFirstNoKeepsTheFrameYesFreesIt)
{
    canvas.SetFrameSelected(low);
    RenderControl(canvas);
    // Good for both taps: the answer no leaves the frame, its place and the selection as they
    // were, so the button has not moved.
    const QPointF trash = buttonCentre(low, canvas.PictoTrashRect());
    main.answerYes = false;
    tap(trash);
    ASSERT_EQ(main.asked.size(), 1u);
    EXPECT_EQ(main.asked[0], QStringLiteral("Are you sure you want to delete this frame?"));
    EXPECT_TRUE(page.CustomizedFrameList().Contains(low));
    EXPECT_EQ(canvas.FrameSelected(), low);

    main.answerYes = true;
    host.events.clear();
    tap(trash);
    // From here low points to a freed frame. Its address may still be looked for in the list, but
    // it must not be dereferenced.
    EXPECT_FALSE(page.CustomizedFrameList().Contains(low));
    // Four frames were set up, the background included, and one is gone.
    EXPECT_EQ(page.CustomizedFrameList().GetCount(), 3);
    EXPECT_EQ(canvas.FrameSelected(), nullptr);
    EXPECT_EQ(host.events, (std::vector<std::string>{"removed", "invalidated"}));

    // Without a selection the plain error.
    try {
        canvas.removeFrameSelected();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TKZTguiCustomizedPage.removeFrameSelected: no frame selected"));
    }
}

// The press merely records that the editor is wanted, and the host is asked at the release. The
// same press must not start moving the picture as well.
TEST_F(CustomizedPageEdit, InTheMobileDesignAPressOnAFixedEditableFrameOpensItsEditorAtTheRelease)
{
    main.design = kztd_mobile;
    const QPointF in = canvas.PointMmToPointPx(QPointF(25, 115));
    press(in);
    EXPECT_EQ(canvas.Selected().loc, TPointClickLocation::PopupEdit);
    EXPECT_TRUE(host.popupEdited.empty());
    release(in);
    EXPECT_EQ(host.popupEdited, std::vector<TCustomizedFrame*>{fixed});
    EXPECT_FALSE(canvas.MoveImgStarted());

    // In the kiosk design the press selects, the next one moves the picture.
    main.design = kztd_kiosk;
    // Unselected first, because with the frame still selected the next press would already move
    // the picture instead of selecting the frame.
    canvas.FrameUnselect();
    tap(in);
    EXPECT_EQ(canvas.Selected().loc, TPointClickLocation::Border);
    press(in);
    EXPECT_TRUE(canvas.MoveImgStarted());
    release(in);
    // Still the one opening from the mobile part: the kiosk presses added none.
    EXPECT_EQ(host.popupEdited.size(), 1u);
}

// A tap in the picture list has no position on the page, so the selected frame decides where the
// picture goes. Where no target can be found the customer gets a message in the form of an EUser,
// not the plain exception used for a wrong call.
TEST_F(CustomizedPageEdit, APictureTappedGoesIntoTheSelectedFrameAndAPageNotCustomizableRefusesIt)
{
    auto tapped = std::make_shared<TDraggedPicture>(std::make_unique<TStubPicture>(
        QStringLiteral("tapped.png"), MakeTestPattern(60, 40, QColor(250, 200, 0), Qt::black)));
    canvas.SetFrameSelected(high);
    canvas.addImgIntoCustomizedPage(tapped);
    // The frame holds the very picture that was dragged, not a copy. It must also have been
    // detached, or it would be freed with the drag.
    EXPECT_EQ(high->Image(), tapped->fKept);
    EXPECT_NE(tapped->fKept, nullptr);
    EXPECT_EQ(tapped->ended, 1);

    TFixedPage fixedPage(100, 150);
    canvas.SetCurrentPage(&fixedPage);
    auto other = std::make_shared<TDraggedPicture>(std::make_unique<TStubPicture>(QStringLiteral("x.png")));
    try {
        canvas.addImgIntoCustomizedPage(other);
        FAIL() << "no error";
    } catch (const EUser& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Please select a frame or a page first."));
    }
}

// ---------------------------------------------------------------- swaps

struct FrameSwap : CanvasEdit
{
    // Two pages side by side, each on its own canvas. The link is set in both directions, so a
    // swap begun on one page is known on the other and a selection on one clears the other. The
    // frames do not overlap, so stacking plays no part here.
    FrameSwap()
    {
        add(TTypeFrame::FrameBackground, TRectF(0, 0, 100, 150), &bgPicture);
        left = add(TTypeFrame::FrameUser, TRectF(20, 20, 40, 30), &red);
        other = add(TTypeFrame::FrameUser, TRectF(20, 80, 40, 30), &blue);
        AddFrame(facing, TTypeFrame::FrameBackground, TRectF(0, 0, 100, 150))->SetImage(&bgPicture);
        right = AddFrame(facing, TTypeFrame::FrameUser, TRectF(30, 40, 40, 30));
        right->SetImage(&green);
        canvas.SetPagePlacement(TPagePlacement::PageLeft);
        show();
        facingCanvas.SetNotif(&facingHost);
        facingCanvas.SetSize(400, 600);
        facingCanvas.SetPagePlacement(TPagePlacement::PageRight);
        facingCanvas.SetCurrentPage(&facing);
        canvas.SetPageLinked(&facingCanvas);
        facingCanvas.SetPageLinked(&canvas);
    }
    // The base destructor looks after the first canvas; the second one lets go of its page here,
    // while its members still exist.
    ~FrameSwap() override { facingCanvas.SetCurrentPage(nullptr); }
    // The returned point stays good as long as the frame is not moved or resized, so tests take it
    // once and press it repeatedly.
    QPointF swapButton(TCustomizedFrame* f)
    {
        canvas.SetFrameSelected(f);
        RenderControl(canvas);
        return buttonCentre(f, canvas.PictoSwapRect());
    }

    // Declared before its canvas and so destroyed after it.
    TTestPage facing{100, 150};
    // Shares the main window with the first host, so order changes and drags from both pages are
    // counted in one place, while each host keeps its own events.
    TCanvasHost facingHost{main};
    TEditCanvas facingCanvas;
    TCustomizedFrame* left = nullptr;
    TCustomizedFrame* other = nullptr;
    TCustomizedFrame* right = nullptr;
};

TEST_F(FrameSwap, TheSwapButtonThenAFrameOnTheFacingPageExchangesThePictures)
{
    tap(swapButton(left));
    // The source is a frame of the other page. The facing canvas has to know it, since the press
    // that completes the swap arrives there.
    EXPECT_EQ(facingCanvas.swapFrameSource(), left);
    const size_t before = orderChanges();
    // Replayed directly, because press() and release() drive the first canvas. The point is the
    // centre of the frame on the facing page.
    facingCanvas.ReplayMouseDown(TMouseButton::Left, {}, facingCanvas.PointMmToPointPx(QPointF(50, 55)));
    facingCanvas.ReplayMouseUp(TMouseButton::Left, {}, facingCanvas.PointMmToPointPx(QPointF(50, 55)));
    EXPECT_EQ(left->Image(), &green);
    EXPECT_EQ(right->Image(), &red);
    EXPECT_GT(orderChanges(), before);
    EXPECT_EQ(canvas.swapFrameSource(), nullptr);
    EXPECT_EQ(facingCanvas.swapFrameSource(), nullptr);
    EXPECT_NE(std::find(host.events.begin(), host.events.end(), "swap off"), host.events.end());
    // The press completed the swap: it did not start a move of the frame.
    EXPECT_FLOAT_EQ(right->PositionX(), 30);
    // Selecting on one page of the spread unselects the other.
    EXPECT_EQ(canvas.FrameSelected(), nullptr);
}

// A swap left waiting would catch a later press meant for something else, so whatever else the
// customer does must end it on both canvases, tell the host and leave the pictures where they
// were.
TEST_F(FrameSwap, AnyOtherActionCancelsTheSwap)
{
    struct TCase
    {
        const char* name;
        std::function<void(FrameSwap&)> act;
    };
    const QPointF button = swapButton(left);
    const TCase cases[] = {
        {"swap button again", [&button](FrameSwap& t) { t.tap(button); }},
        {"bring to front", [](FrameSwap& t) { t.canvas.bringToFrontFrameSelected(); }},
        {"selected from outside", [](FrameSwap& t) { t.canvas.SetFrameSelected(t.other); }},
        {"unselected", [](FrameSwap& t) { t.canvas.FrameUnselect(); }},
        {"a press off the frames", [](FrameSwap& t) { t.tap(t.canvas.PointMmToPointPx(QPointF(90, 140))); }},
        {"selected on the facing page", [](FrameSwap& t) { t.facingCanvas.SetFrameSelected(t.right); }},
        {"the edit button", [](FrameSwap& t) { t.canvas.popupEditFrameSelected(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        canvas.SetFrameSelected(left);
        tap(button);
        ASSERT_EQ(canvas.swapFrameSource(), left);
        // Cleared after the swap was turned on, so the event found below was caused by the action
        // of the row.
        host.events.clear();
        c.act(*this);
        EXPECT_EQ(canvas.swapFrameSource(), nullptr);
        EXPECT_EQ(facingCanvas.swapFrameSource(), nullptr);
        EXPECT_EQ(left->Image(), &red);
        EXPECT_NE(std::find(host.events.begin(), host.events.end(), "swap off"), host.events.end());
    }
    EXPECT_EQ(right->Image(), &green);
}

TEST_F(FrameSwap, ADragFromTheSwapDiscStartsPastTenPixelsOnEitherAxisAndASlipIsAPress)
{
    const QPointF button = swapButton(left);
    // The frame's picture is in before a drag can start: the first try only asks for it.
    press(button);
    // Far enough for a drag, but none starts, because the picture has still to be loaded. Settle()
    // lets the loading finish, so the rows below test the distance alone.
    move(button + QPointF(0, 20));
    EXPECT_EQ(main.dragSource, nullptr);
    host.Settle();
    release(button);
    // The release without a drag counted as a press on the swap button and turned the swap on, so
    // it is ended before the rows start.
    canvas.swapFrameSelectedCancel(false);

    struct TCase
    {
        const char* name;
        QPointF to;
        bool drags;
    };
    // The distance is taken for each axis and 10 px is already enough. A slip of (9, -9) is nearly
    // 13 px in a straight line and still counts as a press, since neither axis reaches 10.
    const TCase cases[] = {
        {"straight sideways", QPointF(12, 0), true},
        {"straight down", QPointF(0, 12), true},
        {"straight up", QPointF(0, -10), true},
        {"diagonal", QPointF(-15, 15), true},
        {"a slip on both axes", QPointF(9, -9), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgotten before each row, or the drag of an earlier row would pass for a new one.
        main.dragSource = nullptr;
        canvas.SetFrameSelected(left);
        press(button);
        move(button + c.to);
        EXPECT_EQ(main.dragSource != nullptr, c.drags);
        release(button + c.to);
        // Released without a drag, the press was on the swap button.
        EXPECT_EQ(canvas.swapFrameSource(), c.drags ? nullptr : left);
        // The row without a drag leaves the swap on, and the next row must begin without one.
        canvas.swapFrameSelectedCancel(false);
    }
}

TEST_F(FrameSwap, AFramesPictureDraggedOntoAnotherFrameSwapsOntoItselfOrTheBackgroundNothing)
{
    const QPointF button = swapButton(left);
    // The drag starts once the frame's picture is in.
    press(button);
    move(button + QPointF(20, 20));
    EXPECT_EQ(main.dragSource, nullptr);
    host.Settle();
    // The same gesture goes on: once the picture is in, the next move starts the drag with no new
    // press.
    move(button + QPointF(22, 22));
    ASSERT_NE(main.dragSource, nullptr);
    // The frame's size on screen: 40 x 30 mm at 4 px a mm.
    EXPECT_EQ(main.dragBitmapSize, QSize(160, 120));
    EXPECT_FALSE(canvas.MoveImgStarted());
    release(button + QPointF(22, 22));
    EXPECT_EQ(canvas.swapFrameSource(), nullptr); // a drag is not the swap button
    // Carries the source that the canvas gave to BeginDrag, so the main window does not take it
    // for a picture from a list and the canvas treats it as a swap.
    const TDragObject data{main.dragSource, {}, {}};

    struct TCase
    {
        const char* name;
        QPointF mm;
        TDragOperation op;
        bool swapped;
    };
    // The row that swaps stands last, since the ones before it expect the pictures in their first
    // places.
    const TCase cases[] = {
        {"onto itself", QPointF(40, 35), TDragOperation::None, false},
        {"onto the background", QPointF(90, 140), TDragOperation::None, false},
        {"onto another frame", QPointF(40, 95), TDragOperation::Move, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as Copy, which no row expects, so the value found afterwards must have been set
        // by DragOver.
        TDragOperation op = TDragOperation::Copy;
        const QPointF at = canvas.PointMmToPointPx(c.mm);
        canvas.DragOver(data, at, op);
        EXPECT_EQ(op, c.op);
        if (c.swapped) {
            EXPECT_EQ(canvas.Selected().loc, TPointClickLocation::DragOver);
            EXPECT_EQ(canvas.FrameSelected(), other);
        } else {
            EXPECT_EQ(canvas.FrameSelected(), nullptr); // no outline
        }
        const size_t before = orderChanges();
        // Dropped even where DragOver has refused, so the drop has to refuse by itself and leave
        // the pictures and the order unchanged.
        canvas.DragDrop(data, at);
        EXPECT_EQ(left->Image(), c.swapped ? &blue : &red);
        EXPECT_EQ(other->Image(), c.swapped ? &red : &blue);
        EXPECT_EQ(orderChanges() > before, c.swapped);
    }
    EXPECT_EQ(canvas.FrameSelected(), other);
}

// ---------------------------------------------------------------- drops of pictures

struct PageDrop : CanvasEdit
{
    // A background, a frame that takes pictures and a fixed frame, with free space around (50,
    // 100) where a drop meets the background alone.
    PageDrop()
    {
        bg = add(TTypeFrame::FrameBackground, TRectF(0, 0, 100, 150), &bgPicture);
        target = add(TTypeFrame::FrameUser, TRectF(10, 10, 40, 30), &red);
        add(TTypeFrame::FrameFixed, TRectF(60, 110, 30, 30), &blue);
        show();
    }
    std::shared_ptr<TDraggedPicture> dragged(int w, int h)
    {
        // Each its own picture: the order would give back one it already has by its id.
        auto pic = std::make_unique<TStubPicture>(QStringLiteral("dropped%1.png").arg(++fDragged),
                                                  MakeTestPattern(w, h, QColor(250, 200, 0), Qt::black));
        // The resolution decides the size of a frame made from the picture: at 25.4 dpi, 300 x 200
        // px are 300 x 200 mm.
        pic->dpi = 25.4f; // a pixel a millimetre
        auto d = std::make_shared<TDraggedPicture>(std::move(pic));
        // The main window hands out this picture from now on. The caller gets a share as well, so
        // it can still look at fKept and ended after the drop.
        main.dragged = d;
        return d;
    }
    TCustomizedFrame* bg = nullptr;
    TCustomizedFrame* target = nullptr;
    int fDragged = 0;
};

TEST_F(PageDrop, APictureOnAFrameReplacesItsPictureOnEmptySpaceMakesACentredFrame)
{
    auto d = dragged(300, 200);
    // Without a source, so the drag counts as a picture from a list.
    const TDragObject data{};
    TDragOperation op = TDragOperation::None;
    canvas.DragOver(data, canvas.PointMmToPointPx(QPointF(20, 20)), op);
    EXPECT_EQ(op, TDragOperation::Copy);
    EXPECT_EQ(canvas.FrameSelected(), target);
    // Shifts the old picture, so that the offset of zero checked after the drop shows it was reset
    // for the new one.
    target->ImageEffects()->OffsetAdd(10, 0);
    canvas.DragDrop(data, canvas.PointMmToPointPx(QPointF(20, 20)));
    EXPECT_EQ(target->Image(), d->fKept);
    ASSERT_NE(d->fKept, nullptr);
    EXPECT_EQ(target->ImageEffects()->Offset(), QPointF(0, 0));
    EXPECT_EQ(d->ended, 1);
    EXPECT_EQ(canvas.FrameSelected(), target);

    // On empty space: a new frame at the picture's size, reduced to the area / 1.3, on top.
    auto e = dragged(300, 200);
    const int count = page.CustomizedFrameList().GetCount();
    // Over the background, which takes a new frame.
    canvas.DragOver(data, canvas.PointMmToPointPx(QPointF(50, 100)), op);
    EXPECT_EQ(op, TDragOperation::Copy);
    // Over empty space the background is the one marked, though the drop leaves it alone and adds
    // a frame above it.
    EXPECT_EQ(canvas.FrameSelected(), bg);
    canvas.DragDrop(data, canvas.PointMmToPointPx(QPointF(50, 100)));
    ASSERT_EQ(page.CustomizedFrameList().GetCount(), count + 1);
    TCustomizedFrame* made = page.CustomizedFrameList().Last();
    EXPECT_EQ(made->TypeFrame(), TTypeFrame::FrameUser);
    EXPECT_EQ(made->Image(), e->fKept);
    // 300 x 200 mm is too wide for a 100 mm page, so the width becomes 100 / 1.3 = 76.9 and the
    // height follows at two thirds, 51.3. Centred at (50, 100) this lies wholly on the page and
    // needs no push.
    EXPECT_NEAR(made->Width(), 100 / 1.3, 1e-3);
    EXPECT_NEAR(made->Height(), 100 / 1.3 * 2 / 3, 1e-3);
    expectNear(QRectF(made->PositionX(), made->PositionY(), made->Width(), made->Height()).center(), QPointF(50, 100),
               1e-3);
    EXPECT_EQ(canvas.FrameSelected(), made);
    EXPECT_EQ(e->ended, 1);

    // A picture the order already has is used again, the dragged copy left to the drag.
    auto again = std::make_shared<TDraggedPicture>(std::make_unique<TStubPicture>(
        e->fKept->ImageID(), MakeTestPattern(300, 200, QColor(250, 200, 0), Qt::black)));
    main.dragged = again;
    // Has the id of the picture in the new frame but is another object, so the result shows which
    // of the two the order chose.
    canvas.DragDrop(data, canvas.PointMmToPointPx(QPointF(20, 20)));
    EXPECT_EQ(target->Image(), e->fKept);
    EXPECT_EQ(again->fKept, nullptr);
    EXPECT_EQ(again->ended, 1);

    // Near the edge the new frame is pushed back onto the page.
    auto f = dragged(40, 40);
    // 40 mm wide and centred at x = 95 the frame would reach from 75 to 115. It is pushed back to
    // end at 100 and keeps its size.
    canvas.DragDrop(data, canvas.PointMmToPointPx(QPointF(95, 60)));
    TCustomizedFrame* edge = page.CustomizedFrameList().Last();
    EXPECT_NEAR(edge->PositionX() + edge->Width(), 100, 0.01);
    EXPECT_EQ(f->ended, 1);
}

// A picture that cannot be used yet must change nothing, neither by adding an empty frame nor by
// clearing the one it is dropped on.
TEST_F(PageDrop, APictureNotReadyAddsNothingAndAPageNotCustomizableTakesNoDrop)
{
    auto d = dragged(30, 30);
    auto* pic = static_cast<TStubPicture*>(d->DraggedImage());
    pic->valid = false;
    const int count = page.CustomizedFrameList().GetCount();
    canvas.DragDrop(TDragObject{}, canvas.PointMmToPointPx(QPointF(50, 100)));
    // The first drop falls on empty space, where a frame would be made, and this one on a frame
    // that already has a picture and must keep it.
    canvas.DragDrop(TDragObject{}, canvas.PointMmToPointPx(QPointF(20, 20)));
    EXPECT_EQ(page.CustomizedFrameList().GetCount(), count);
    EXPECT_EQ(target->Image(), &red);
    // One end for each drop: the drag is told that its picture is no longer in use although
    // nothing was taken.
    EXPECT_EQ(d->ended, 2);

    TFixedPage fixedPage(100, 150);
    AddFrame(fixedPage, TTypeFrame::FrameUser, TRectF(10, 10, 40, 30));
    canvas.SetCurrentPage(&fixedPage);
    TDragOperation op = TDragOperation::Copy;
    // The frame under the point would take pictures on another page. Here the page decides, and
    // the Copy given in has to be turned into None.
    canvas.DragOver(TDragObject{}, canvas.PointMmToPointPx(QPointF(20, 20)), op);
    EXPECT_EQ(op, TDragOperation::None);
    canvas.DragDrop(TDragObject{}, canvas.PointMmToPointPx(QPointF(20, 20)));
    EXPECT_EQ(fixedPage.CustomizedFrameList().GetCount(), 1);
}
