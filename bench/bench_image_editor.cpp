// The image editor's repaint after a zoom step (the picture's geometry
// through the canvas matrix, the bitmap already loaded) against the repaint
// after a sepia toggle once the repaint timer dropped the cached bitmaps
// (the picture rendered again from the 24-megapixel source), on the same
// picture in a 1280 x 800 editor area.
#include "bench_ratio.h"

#include "design/editor/ctrl_image_editor.h"
#include "order/effects/image_effect_info.h"
#include "order/effects/image_effects.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/pages/testsupport/page_fakes.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"

#include <QGuiApplication>

namespace {

constexpr int kPictureWidth = 6000;
constexpr int kPictureHeight = 4000;
constexpr int kAreaWidth = 1280;
constexpr int kAreaHeight = 800;
// The editor asks for the picture at most the area less its margin, square.
constexpr int kBitmapSide = kAreaWidth - int(TCtrlImageEditor::kPaintMargin);

struct TBenchEditor {
    TPageMainFrame main;
    TStubPicture picture{QStringLiteral("big.jpg"),
                         MakeTestPattern(kPictureWidth, kPictureHeight, QColor(60, 160, 90), Qt::white)};
    TTestPage page{300, 200};
    TCustomizedFrame* frame = nullptr;
    TThreadTaskQueue::TOwner<TThreadTaskQueue> queue =
        TThreadTaskQueue::Create(QCoreApplication::instance(), &main, QStringLiteral("bench render"));
    TBitmap screen{kAreaWidth, kAreaHeight};

    TBenchEditor()
    {
        auto f = std::make_unique<TCustomizedFrame>(&page);
        f->SetWidth(150);
        f->SetHeight(100);
        f->SetImage(&picture);
        f->SetImageEffects(std::make_unique<TImageEffects>());
        frame = f.get();
        page.FrameAdd(std::move(f));
    }
    ~TBenchEditor()
    {
        queue.reset();
        main.Cache().ClearAll();
    }

    // The bitmap the editor paints: the pixel effects only, loaded on the worker.
    std::shared_ptr<IOrderBitmap2D> bitmap()
    {
        std::shared_ptr<IOrderBitmap> bmp = main.BitmapCache(frame, kBitmapSide, kBitmapSide, obm_sizeMaxNoRender);
        bmp->IsBitmapLoaded(queue.get(), nullptr, false);
        while (!bmp->IsBitmapLoaded())
            TMainThread::WaitUntil([&] { return bmp->IsBitmapLoaded(); }, std::chrono::milliseconds(1));
        return bmp->Bitmap();
    }

    // One paint of the editor's area, as the container's paint does it.
    void paint(const TBitmap& bmp)
    {
        TCanvas& canvas = screen.Canvas();
        canvas.BeginScene();
        canvas.Clear(0xFFF0F4F8);
        const TRectF frameRect(140, 90, 1000, 667);
        TImageEffectInfo info;
        ImageEditorDrawPicture(canvas, frame->GetEffects(), bmp, info, frameRect, true);
        ImageEditorDrawPicture(canvas, frame->GetEffects(), bmp, info, frameRect, false);
        canvas.EndScene();
    }
};

TBenchEditor& Bench()
{
    static auto* b = new TBenchEditor;
    return *b;
}

void BM_EditorZoomStepRepaint(benchmark::State& state)
{
    TBenchEditor& b = Bench();
    const auto bmp = b.bitmap();
    bool in = true;
    for (auto _ : state) {
        // In and out again, so the zoom stays within its bounds.
        b.frame->GetEffects()->ZoomMultiply(in ? 1.05f : 0.95238096f);
        in = !in;
        b.paint(bmp->Data());
    }
}

void BM_EditorSepiaRepaintAfterTheTimer(benchmark::State& state)
{
    TBenchEditor& b = Bench();
    for (auto _ : state) {
        TImageEffects* fx = b.frame->GetEffects();
        fx->SetSepia(!fx->Sepia());
        b.frame->CacheInvalidate(nullptr);
        b.paint(b.bitmap()->Data());
    }
}

const bool kRegistered = [] {
    BenchCompare(TBenchSide{"BM_EditorZoomStepRepaint", BM_EditorZoomStepRepaint, 1, benchmark::kMillisecond},
                 TBenchSide{"BM_EditorSepiaRepaintAfterTheTimer", BM_EditorSepiaRepaintAfterTheTimer, 1,
                            benchmark::kMillisecond});
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return TBenchPairs::Instance().Run(argc, argv);
}
