// Painting the preview of a cart's print line whose product has 2,000
// pictures, against one of 20 pictures in the same run. Only the thumbnails
// that fit in the preview are asked of the bitmap cache and drawn, so the
// ratio stays near 1 whatever the product's size.
//
// Changed: the cache answered no bitmap, so the preview drew no thumbnail;
// it now answers loaded ones, which both sides draw.
#include "bench/bench_ratio.h"
#include "checkout/cart/shopping_cart_lines.h"
#include "checkout/testsupport/checkout_test_frame.h"
#include "order/products/testsupport/designed_test_frame.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/form.h"
#include "platform/gui/shapes.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A thumbnail as the cache holds it for a 10 x 15 print: a picture's
// colours, not one flat fill.
QImage thumbnailPicture()
{
    QImage img(150, 100, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (y * 5) & 0xFF, (x * y) & 0xFF));
    return img;
}

// The checkout frame whose thumbnails are all loaded: what is timed is the
// line's own walk over its pictures, the cache look-ups and the drawing.
class TPreviewFrame : public TCheckoutTestFrame
{
public:
    using TCheckoutTestFrame::TCheckoutTestFrame;
    std::shared_ptr<IOrderBitmap> BitmapCache(TImageSource*, qint32, qint32, TOrderBitmapMode) override
    {
        ++asked;
        if (!fReady)
            fReady = std::make_shared<TReadyBitmap>(thumbnailPicture());
        return fReady;
    }
    long asked = 0;

private:
    std::shared_ptr<IOrderBitmap> fReady;
};

// One print line of `pictures` pictures in a window of its own, its
// preview 600 x 90 (room for four thumbnails of a 10 x 15 print).
struct TPreviewLine
{
    explicit TPreviewLine(int pictures)
    {
        form.SetClientSize(1200, 200);
        frame.labFormat.SetLargeur(150);
        frame.labFormat.SetLongueur(100);
        std::initializer_list<qint32> none = {};
        TTirageProduct* prints = frame.AddPrints(frame.labFormat, 0.25, none);
        for (int i = 0; i < pictures; ++i) {
            auto* picture = new TStubPicture(QStringLiteral("p%1").arg(i));
            picture->SetSize(QSizeF(1500, 1000));
            prints->ImageUsedSet(picture, 1);
        }
        content = new TLayout(&form);
        content->SetParent(&form);
        content->SetAlign(TAlignLayout::Client);
        line = std::make_unique<TShoppingCartLinePrint>(&frame, nullptr, content, prints);
        ApplyPendingStyles(&form);
        line->LayoutPreview()->SetAlign(TAlignLayout::None);
        line->LayoutPreview()->SetSize(600, 90);
    }
    void paint()
    {
        TCanvas canvas(&image);
        canvas.BeginScene();
        line->fmxLayoutPreviewPaint(canvas, line->LayoutPreview()->LocalRect());
        canvas.EndScene();
    }

    TPreviewFrame frame{&form};
    TForm form;
    QImage image{600, 90, QImage::Format_ARGB32_Premultiplied};
    TLayout* content = nullptr;
    std::unique_ptr<TShoppingCartLinePrint> line;
};

void runPaint(benchmark::State& state, int pictures)
{
    TPreviewLine line(pictures);
    line.paint(); // the first paint fetches the line's print entries
    const long before = line.frame.asked;
    for (auto _ : state)
        line.paint();
    state.counters["thumbnails_per_paint"] =
        state.iterations() ? double(line.frame.asked - before) / double(state.iterations()) : 0;
}

void BM_CartPreview2000Pictures(benchmark::State& state)
{
    runPaint(state, 2000);
}

void BM_CartPreview20Pictures(benchmark::State& state)
{
    runPaint(state, 20);
}

const bool kRegistered = [] {
    BenchCompare(TBenchSide{"BM_CartPreview2000Pictures", BM_CartPreview2000Pictures, 1, benchmark::kMicrosecond},
                 TBenchSide{"BM_CartPreview20Pictures", BM_CartPreview20Pictures, 1, benchmark::kMicrosecond});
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
