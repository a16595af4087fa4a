// The page canvas hosted by the real window over the laboratory simulator
// and its demonstration shop: the shop's design margin, the window's bitmap
// cache and the media-source bitmap queue, and the window's drag and drop
// onto and out of its frames.
#include "design/canvas/customized_page_canvas.h"
#include "design/design_screens.h"
#include "order/base/ctrl_screen_base.h"
#include "order/images/drag_order_image.h"
#include "order/order/print_order.h"
#include "order/pages/testsupport/page_fakes.h"
#include "order/products/template_product.h"
#include "platform/gui/shapes.h"
#include "platform/gui/screenshot.h"
#include "screens/ordering_screens.h"
#include "shell/testsupport/station_window_test.h"
#include "sources/media/workflow_data_source.h"

#include <gtest/gtest.h>

namespace {

const QString kGoldens = QStringLiteral(LC_TESTDATA_DIR "/goldens");
const QString kActual = QStringLiteral(LC_BINARY_DIR "/test-output/canvas-station-goldens");

// What a design step answers the canvas, over the window.
class TWindowHost : public IKZTguiCustomizedPageNotif
{
public:
    explicit TWindowHost(TMainNavi& w) : fWindow(w) {}
    IMainFrame* getMain() override { return &fWindow; }
    // The queue comes from the window's own media-source workflow data, looked up at each call, so
    // the canvas under test loads its pictures on the queue that the running window uses.
    TThreadTaskQueueBase* getBitmapTaskQueue() override
    {
        return &TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(&fWindow)->bitmapTaskQueue();
    }
    void OnFrameSelected(TCustomizedFrame*) override {}
    void OnFrameRemoved() override {}
    void OnTextEditStart() override {}
    void OnTextEditEnd(TCustomizedFrame*) override {}
    // Pages are kept in the order they were reported, repeats included, so a test can compare the
    // whole vector and notice one notification too many.
    void OnPageInvalidated(TCustomizedPageBase* page) override { invalidated.push_back(page); }
    void OnSelectedFramingCorrect() override {}
    void OnSelectedFrameRefresh() override {}
    void OnSelectedFrameRedraw() override {}
    void OnFramePopupEdit(TKZTguiCustomizedPage*, TCustomizedFrame*) override {}
    void OnEditGestureStart(TKZTguiCustomizedPage*) override {}
    void OnEditGestureEnd(TKZTguiCustomizedPage*) override {}
    void OnSwapModeChanged(TKZTguiCustomizedPage*, bool) override {}

    std::vector<TCustomizedPageBase*> invalidated;

private:
    // The host only refers to the window, so it must be gone before the window is. The tests keep
    // that order by declaring the window first.
    TMainNavi& fWindow;
};

// A picture of a list as the window drags it: the control is the drag's source.
class TPictureTile : public TControl, public IDragOrderImage
{
public:
    TPictureTile(TComponent* owner, std::unique_ptr<TStubPicture> img) : TControl(owner), fImg(std::move(img))
    {
        SetHitTest(true);
    }
    // Gives the same pointer before and after the picture is handed over: the owned one at first,
    // then the one remembered in kept.
    TOrderImageBase* DraggedImage() override { return fImg ? fImg.get() : kept; }
    // Only the tile's own picture is let go; another pointer changes nothing. After release() the
    // tile no longer deletes the picture, and kept is a plain pointer by which the test can
    // recognise it.
    void DraggedImageDetach(TOrderImageBase* img) override
    {
        if (img == fImg.get())
            kept = fImg.release();
    }
    // A count rather than a flag, so that a drag ended twice shows up as 2.
    void DropUseEnd() override { ++ended; }

    TOrderImageBase* kept = nullptr;
    int ended = 0;

private:
    std::unique_ptr<TStubPicture> fImg;
};

class CustomizedPageStation : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the step classes are registered on top of it, before a
        // test asks for its window with Connected().
        TStationConnectionTest::SetUp();
        RegisterOrderingScreens();
        RegisterDesignScreens();
    }
    void TearDown() override
    {
        UnregisterStepClass(wsTileChoiceHomeProducts);
        TStationConnectionTest::TearDown();
    }
};

} // namespace

TEST_F(CustomizedPageStation, PaintsACardThroughTheWindowWithTheShopsDesignMargin)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TWindowHost host(*w);
    // The frame is given the address of this picture, so it is declared before the card and
    // outlives it.
    TStubPicture photo(QStringLiteral("memory.png"), MakeTestPattern(200, 150, QColor(70, 140, 200), Qt::white));
    TTestPage card(100, 150);
    // The frame runs from 20 to 80 mm across and 30 to 75 mm down. Its 60 by 45 has the 4:3
    // proportion of the 200 by 150 picture.
    TCustomizedFrame* frame = AddFrame(card, TTypeFrame::FrameUser, TRectF(20, 30, 60, 45));
    frame->SetImage(&photo);
    {
        // The canvas has a block of its own so that it is destroyed while the window still runs;
        // the last pump of the test then works without it.
        TKZTguiCustomizedPage canvas;
        // The notifier gives the canvas its window and its bitmap queue, so it is set before the
        // page.
        canvas.SetNotif(&host);
        canvas.MagnetTargetCreate();
        canvas.SetSize(300, 300);
        canvas.SetCurrentPage(&card);
        // The demonstration shop keeps 3 mm free along the paper's edges.
        EXPECT_EQ(canvas.PageRectInMm(), TRectF(QPointF(3, 3), QPointF(97, 147)));
        EXPECT_FLOAT_EQ(canvas.MagnetTarget()->GetDesignMargin(), 3);

        canvas.SetFrameSelected(frame);
        // Exactly one entry is expected after this call, which also proves that setting the page
        // and selecting the frame reported nothing.
        canvas.contentAndOrderChanged();
        EXPECT_EQ(host.invalidated, std::vector<TCustomizedPageBase*>{&card});
        // The picture comes from the media-source queue; the canvas is not
        // ready until it has painted it (its white corner, its blue ground).
        QImage img;
        // Each turn paints the canvas again into img, captured by reference, so the image compared
        // below is the very one that met the condition. The ground test needs blue over red by
        // more than 80: the pattern's 200 against 70 passes, while plain white, 255 against 255,
        // does not.
        ASSERT_TRUE(PumpUntil(*w, [&] {
            img = RenderControl(canvas);
            const QColor corner = img.pixelColor(112, 79);
            const QColor ground = img.pixelColor(150, 130);
            return canvas.isGuiReady() && corner.red() > 240 && corner.blue() > 240 &&
                   ground.blue() > ground.red() + 80;
        }));
        const TGoldenCheck check = CheckGolden(img, kGoldens + QStringLiteral("/station_card.png"), kActual, 8, 0.002);
        EXPECT_TRUE(check.Matched) << check.Message.toStdString();
        // The page is taken off the canvas before the canvas is destroyed, in the same order as
        // the staged canvas keeps below.
        canvas.SetCurrentPage(nullptr);
    }
    // The window's cache was told the canvas is gone: painting goes on.
    EXPECT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
}

namespace {

// A canvas on a stage over the window's step, the way a design step shows it.
struct TStagedCanvas
{
    // The members are initialised before this body runs, so the pictures, the product and the card
    // exist by the time the frames are filled. The body then builds the controls and shows the
    // page last, once its frames are complete.
    explicit TStagedCanvas(TMainNavi& w) : window(w), host(w)
    {
        // The window owns the stage and the stage owns the canvas, so deleting the stage early in
        // the destructor takes the controls on it along.
        stage = new TLayout(&w);
        stage->SetBounds(0, 0, 900, 600);
        stage->SetParent(&w);
        stage->BringToFront();
        canvas = new TKZTguiCustomizedPage(stage);
        canvas->SetNotif(&host);
        // The canvas takes x from 400 to 800 in the stage, which leaves the left part free for a
        // tile to drag from.
        canvas->SetBounds(400, 0, 400, 600);
        canvas->SetParent(stage);
        // The product is built on the window's order and the card is attached to it, so the page
        // under test belongs to a real order, whose Dirty() a test can read.
        card.SetProduct(&product);
        AddFrame(card, TTypeFrame::FrameBackground, TRectF(0, 0, 100, 150))->SetImage(&ground);
        // In page millimetres this frame covers 10 to 60 across and 10 to 50 down, and the second
        // one 20 to 70 across and 90 to 130 down. They don't overlap, so a point such as (30, 110)
        // hits the second one and the background only.
        first = AddFrame(card, TTypeFrame::FrameUser, TRectF(10, 10, 50, 40));
        first->SetImage(&red);
        second = AddFrame(card, TTypeFrame::FrameUser, TRectF(20, 90, 50, 40));
        second->SetImage(&blue);
        canvas->SetCurrentPage(&card);
    }
    ~TStagedCanvas()
    {
        // The order matters: the canvas lets go of the page while the page still exists, then the
        // controls go, and the card leaves its product before both are destroyed as members.
        canvas->SetCurrentPage(nullptr);
        delete stage;
        card.SetProduct(nullptr);
    }
    // A page point (mm) in the window.
    TPointF at(const TPointF& mm) const { return canvas->LocalToAbsolute(canvas->PointMmToPointPx(mm)); }

    // Declared before product, whose initialiser calls window.GetOrder(); members are initialised
    // in this order.
    TMainNavi& window;
    TWindowHost host;
    TLayout* stage = nullptr;
    TKZTguiCustomizedPage* canvas = nullptr;
    TTemplateProduct product{window.GetOrder()};
    TStubPicture ground{QStringLiteral("ground.png"), MakeTestPattern(50, 75, QColor(240, 230, 210), Qt::white)};
    TStubPicture red{QStringLiteral("red.png"), MakeTestPattern(100, 80, QColor(200, 60, 60), Qt::white)};
    TStubPicture blue{QStringLiteral("blue.png"), MakeTestPattern(100, 80, QColor(60, 90, 200), Qt::white)};
    // Declared after the product and the pictures, so it is destroyed before them and its frames
    // don't outlive what they point to.
    TTestPage card{100, 150};
    TCustomizedFrame* first = nullptr;
    TCustomizedFrame* second = nullptr;
};

} // namespace

TEST_F(CustomizedPageStation, APictureDraggedFromAListThroughTheWindowLandsInTheFrameUnderIt)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TStagedCanvas staged(*w);
    // Owned by the stage, so its fields may be read up to the end of the test, when staged is
    // destroyed.
    auto* tile = new TPictureTile(staged.stage, std::make_unique<TStubPicture>(
                                                    QStringLiteral("dragged.png"),
                                                    MakeTestPattern(60, 40, QColor(250, 200, 0), Qt::black)));
    tile->SetBounds(0, 0, 100, 100);
    tile->SetParent(staged.stage);
    RenderForm(*w);

    const TShiftState left(TShiftFlag::Left);
    // The press falls in the middle of the tile, which covers 0 to 100 both ways.
    w->MouseDown(TMouseButton::Left, {}, 50, 50);
    TBitmap picture(60, 40);
    // The drag is started directly instead of being recognised from a mouse movement; the window
    // gets the tile as source and a bitmap of the picture's size.
    w->BeginDrag(tile, &picture);
    ASSERT_TRUE(w->IsDragging());
    // 30 mm across and 110 mm down lies inside the second frame (20 to 70, 90 to 130).
    const TPointF over = staged.at(TPointF(30, 110));
    // The first move stays left of the canvas, which begins at x = 400; the second one enters it,
    // so the drag comes in from outside.
    w->MouseMove(left, 200, 200);
    w->MouseMove(left, float(over.x()), float(over.y()));
    // The frame under the pointer is outlined for the drop.
    EXPECT_EQ(staged.canvas->FrameSelected(), staged.second);
    EXPECT_EQ(staged.canvas->Selected().loc, TPointClickLocation::DragOver);
    w->MouseUp(TMouseButton::Left, {}, float(over.x()), float(over.y()));

    EXPECT_FALSE(w->IsDragging());
    // kept is set only when DraggedImageDetach is called for the tile's own picture, so a null
    // here means that nobody took it over. The next check compares against this pointer.
    ASSERT_NE(tile->kept, nullptr) << "the page kept the dragged picture";
    EXPECT_EQ(staged.second->Image(), tile->kept);
    EXPECT_EQ(staged.first->Image(), &staged.red);
    EXPECT_EQ(tile->ended, 1);
    EXPECT_TRUE(w->GetOrder()->Dirty());
}

TEST_F(CustomizedPageStation, AFramesPictureDraggedOutThroughTheWindowOntoAnotherFrameSwaps)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TStagedCanvas staged(*w);
    // The swap button belongs to the selected frame, so the frame is selected and the window
    // painted before the button's rectangle is read.
    staged.canvas->SetFrameSelected(staged.first);
    RenderForm(*w);
    ASSERT_FALSE(staged.canvas->PictoSwapRect().isEmpty());
    staged.canvas->frameRectInPx(staged.first);
    // The button's centre is in the frame's own coordinates. The frame's matrix takes it to the
    // canvas, and LocalToAbsolute from there to the window.
    const TPointF button =
        staged.canvas->LocalToAbsolute(staged.first->getLocMatrix().Map(staged.canvas->PictoSwapRect().center()));

    const TShiftState left(TShiftFlag::Left);
    w->MouseDown(TMouseButton::Left, {}, float(button.x()), float(button.y()));
    // The drag starts once the frame's picture is in the window's cache.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        w->MouseMove(left, float(button.x() + 20), float(button.y() + 20));
        return w->IsDragging();
    })) << qPrintable(fLog.Text());
    const TPointF over = staged.at(TPointF(40, 110));
    w->MouseMove(left, float(over.x()), float(over.y()));
    w->MouseUp(TMouseButton::Left, {}, float(over.x()), float(over.y()));

    EXPECT_FALSE(w->IsDragging());
    // The two pictures have changed places and neither was copied: each frame now holds the
    // other's pointer. The selection follows the dragged picture to its new frame, and the canvas
    // has left swap mode.
    EXPECT_EQ(staged.first->Image(), &staged.blue);
    EXPECT_EQ(staged.second->Image(), &staged.red);
    EXPECT_EQ(staged.canvas->FrameSelected(), staged.second);
    EXPECT_EQ(staged.canvas->swapFrameSource(), nullptr);
}
