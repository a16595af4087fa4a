// The page canvas hosted by the real window over the laboratory simulator
// and its demonstration shop: the shop's design margin, the window's bitmap
// cache and the media-source bitmap queue.
#include "design/canvas/customized_page_canvas.h"
#include "design/design_screens.h"
#include "order/base/ctrl_screen_base.h"
#include "order/pages/testsupport/page_fakes.h"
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
    TThreadTaskQueueBase* getBitmapTaskQueue() override
    {
        return &TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(&fWindow)->bitmapTaskQueue();
    }
    void OnFrameSelected(TCustomizedFrame*) override {}
    void OnFrameRemoved() override {}
    void OnTextEditStart() override {}
    void OnTextEditEnd(TCustomizedFrame*) override {}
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
    TMainNavi& fWindow;
};

class CustomizedPageStation : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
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
    TStubPicture photo(QStringLiteral("memory.png"), MakeTestPattern(200, 150, QColor(70, 140, 200), Qt::white));
    TTestPage card(100, 150);
    TCustomizedFrame* frame = AddFrame(card, TTypeFrame::FrameUser, TRectF(20, 30, 60, 45));
    frame->SetImage(&photo);
    {
        TKZTguiCustomizedPage canvas;
        canvas.SetNotif(&host);
        canvas.MagnetTargetCreate();
        canvas.SetSize(300, 300);
        canvas.SetCurrentPage(&card);
        // The demonstration shop keeps 3 mm free along the paper's edges.
        EXPECT_EQ(canvas.PageRectInMm(), TRectF(QPointF(3, 3), QPointF(97, 147)));
        EXPECT_FLOAT_EQ(canvas.MagnetTarget()->GetDesignMargin(), 3);

        canvas.SetFrameSelected(frame);
        canvas.contentAndOrderChanged();
        EXPECT_EQ(host.invalidated, std::vector<TCustomizedPageBase*>{&card});
        // The picture comes from the media-source queue; the canvas is not
        // ready until it has painted it (its white corner, its blue ground).
        QImage img;
        ASSERT_TRUE(PumpUntil(*w, [&] {
            img = RenderControl(canvas);
            const QColor corner = img.pixelColor(112, 79);
            const QColor ground = img.pixelColor(150, 130);
            return canvas.isGuiReady() && corner.red() > 240 && corner.blue() > 240 &&
                   ground.blue() > ground.red() + 80;
        }));
        const TGoldenCheck check = CheckGolden(img, kGoldens + QStringLiteral("/station_card.png"), kActual, 8, 0.002);
        EXPECT_TRUE(check.Matched) << check.Message.toStdString();
        canvas.SetCurrentPage(nullptr);
    }
    // The window's cache was told the canvas is gone: painting goes on.
    EXPECT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
}
