// One mouse move of a frame on a page of 50 frames while the magnet glues
// it (the alignment search over every frame, the correction and the repaint
// the correction asks for), against one plain paint of the same page (the
// yardstick): the ratio is what a move costs beyond the paint it causes.
#include "bench_ratio.h"

#include "design/testsupport/page_canvas_host.h"
#include "platform/gui/screenshot.h"

#include <QApplication>

namespace {

// A 300 x 200 mm page on a 1200 x 800 canvas: 10 x 5 frames of 24 x 30 mm.
struct TBenchCanvas {
    TPageMainFrame main;
    TCanvasHost host{main};
    TStubPicture picture{QStringLiteral("p.jpg"), MakeTestPattern(240, 300, QColor(60, 160, 90), Qt::white)};
    TTestPage page{300, 200};
    TKZTguiCustomizedPage canvas;
    TCustomizedFrame* moved = nullptr;

    TBenchCanvas()
    {
        canvas.SetNotif(&host);
        canvas.MagnetTargetCreate();
        canvas.SetSize(1200, 800);
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 10; ++col)
                AddFrame(page, TTypeFrame::FrameUser, TRectF(3 + col * 29.7, 4 + row * 39, 24, 30))->SetImage(&picture);
        moved = page.Frames().back();
        canvas.SetCurrentPage(&page);
        canvas.SetFrameSelected(moved);
        canvas.MagnetTargetLock().Lock(canvas.MagnetTarget());
        // Every frame's bitmap in the cache before timing.
        for (int round = 0; round < 4; ++round) {
            RenderControl(canvas);
            host.Settle();
        }
    }
};

TBenchCanvas& Bench()
{
    static auto* b = new TBenchCanvas;
    return *b;
}

void BM_CanvasPaint(benchmark::State& state)
{
    TBenchCanvas& b = Bench();
    for (auto _ : state) {
        b.canvas.contentRepaint();
        benchmark::DoNotOptimize(RenderControl(b.canvas).constBits());
    }
}

void BM_CanvasGluedMove(benchmark::State& state)
{
    TBenchCanvas& b = Bench();
    for (auto _ : state) {
        // 1.5 mm off the left edge of the frames above it: the glue moves it back.
        b.moved->SetPositionX(3 + 9 * 29.7f + 1.5f);
        b.canvas.MagnetTarget()->targetMove(&b.canvas, {b.moved, TPointClickLocation::Inner}, true);
        benchmark::DoNotOptimize(RenderControl(b.canvas).constBits());
    }
}

const bool kRegistered = [] {
    BenchCompare(TBenchSide{"BM_CanvasGluedMove", BM_CanvasGluedMove, 1, benchmark::kMillisecond},
                 TBenchSide{"BM_CanvasPaint", BM_CanvasPaint, 1, benchmark::kMillisecond});
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return TBenchPairs::Instance().Run(argc, argv);
}
