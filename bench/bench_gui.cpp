// The GUI layer's two hot paths on a 1920x1080 window holding 2,000 controls:
// a full layout pass and a full repaint. Each is measured beside a yardstick
// doing the least Qt itself needs for the same picture: placing 2,000 plain
// graphics items, and painting 2,000 rectangles straight into the window's
// image (and through a plain graphics scene).
//
// Changed: the realign moved nothing while its yardstick moved every item.
// The moving realign now shifts every control by a pixel each pass (the
// rows by the form's padding, the cells by their row's), as its yardstick
// does; the pass with nothing to do stands beside items set where they are.

#include "platform/gui/form.h"
#include "platform/gui/shapes.h"

#include "bench_ratio.h"

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 40;
constexpr int kPerRow = 49; // 40 rows + 40 x 49 cells = 2,000 controls
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Rows aligned to the top, each holding cells aligned to the left with
// margins, the last cell filling what is left: every control is placed by
// alignment.
std::unique_ptr<TForm> buildForm()
{
    auto form = std::make_unique<TForm>();
    form->SetClientSize(kWidth, kHeight);
    form->BeginUpdate();
    for (int r = 0; r < kRows; ++r) {
        auto* row = new TRectangle(form.get());
        row->SetAlign(TAlignLayout::Top);
        row->SetHeight(kHeight / float(kRows) - 2);
        row->SetMargins({.Top = 1, .Bottom = 1});
        row->SetPadding({2, 2, 2, 2});
        row->SetFillColor(0xFFEEEEEE);
        row->SetStrokeKind(TBrushKind::None);
        row->SetPosition(TPointF(0, r));
        row->SetParent(form.get());
        for (int c = 0; c < kPerRow; ++c) {
            auto* cell = new TRectangle(form.get());
            cell->SetAlign(c == kPerRow - 1 ? TAlignLayout::Client : TAlignLayout::Left);
            cell->SetWidth(34);
            cell->SetMargins({.Left = 1, .Right = 2});
            cell->SetFillColor(0xFF000000 | quint32((r * 6151 + c * 97) & 0xFFFFFF));
            cell->SetStrokeKind(TBrushKind::None);
            cell->SetXRadius(4);
            cell->SetYRadius(4);
            cell->SetPosition(TPointF(c, 0));
            cell->SetParent(row);
        }
    }
    form->EndUpdate();
    return form;
}

std::vector<QRectF> controlRects(TForm& form)
{
    std::vector<QRectF> rects;
    for (TControl* row : form.Controls()) {
        rects.push_back(row->AbsoluteRect());
        for (TControl* cell : row->Controls())
            rects.push_back(cell->AbsoluteRect());
    }
    return rects;
}

void BM_Realign2000Controls(benchmark::State& state)
{
    auto form = buildForm();
    for (auto _ : state) {
        // A full pass that finds every control where it is.
        form->BeginUpdate();
        form->EndUpdate();
    }
    state.counters["controls"] = kRows * (kPerRow + 1);
}

void BM_RealignMoving2000Controls(benchmark::State& state)
{
    auto form = buildForm();
    bool shift = false;
    for (auto _ : state) {
        shift = !shift;
        // One pass in which every control moves by a pixel.
        form->BeginUpdate();
        form->SetPadding({shift ? 1.0f : 0.0f, 0, 0, 0});
        for (TControl* row : form->Controls())
            row->SetPadding({shift ? 3.0f : 2.0f, 2, 2, 2});
        form->EndUpdate();
    }
    state.counters["controls"] = kRows * (kPerRow + 1);
}

void BM_Resize2000Controls(benchmark::State& state)
{
    auto form = buildForm();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        form->SetClientSize(wide ? kWidth : kWidth - 40, wide ? kHeight : kHeight - 40);
    }
}

void BM_Yardstick_Place2000QtItems(benchmark::State& state)
{
    auto form = buildForm();
    const std::vector<QRectF> rects = controlRects(*form);
    QGraphicsScene scene(0, 0, kWidth, kHeight);
    std::vector<QGraphicsRectItem*> items;
    for (size_t i = 0; i < rects.size(); ++i)
        items.push_back(scene.addRect(QRectF(0, 0, 10, 10)));
    bool shift = false;
    for (auto _ : state) {
        shift = !shift;
        for (size_t i = 0; i < items.size(); ++i) {
            items[i]->setPos(rects[i].topLeft() + QPointF(shift ? 1 : 0, 0));
            items[i]->setRect(QRectF(QPointF(0, 0), rects[i].size()));
        }
    }
}

void BM_Yardstick_Place2000QtItemsUnchanged(benchmark::State& state)
{
    auto form = buildForm();
    const std::vector<QRectF> rects = controlRects(*form);
    QGraphicsScene scene(0, 0, kWidth, kHeight);
    std::vector<QGraphicsRectItem*> items;
    for (size_t i = 0; i < rects.size(); ++i) {
        items.push_back(scene.addRect(QRectF(QPointF(0, 0), rects[i].size())));
        items.back()->setPos(rects[i].topLeft());
    }
    for (auto _ : state) {
        for (size_t i = 0; i < items.size(); ++i) {
            items[i]->setPos(rects[i].topLeft());
            items[i]->setRect(QRectF(QPointF(0, 0), rects[i].size()));
        }
    }
}

void BM_Repaint1920x1080(benchmark::State& state)
{
    auto form = buildForm();
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // What the window does on a full update: the whole scene into its surface.
        QPainter p(&target);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        form->Scene()->render(&p, QRectF(0, 0, kWidth, kHeight), QRectF(0, 0, kWidth, kHeight));
    }
}

void BM_Yardstick_QPainter2000RoundRects(benchmark::State& state)
{
    auto form = buildForm();
    const std::vector<QRectF> rects = controlRects(*form);
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&target);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRectF(0, 0, kWidth, kHeight), Qt::white);
        p.setPen(Qt::NoPen);
        for (size_t i = 0; i < rects.size(); ++i) {
            p.setBrush(QColor::fromRgb(quint32(i * 2654435761u)));
            p.drawRoundedRect(rects[i], 4, 4);
        }
    }
}

void BM_Yardstick_QtScene2000RectItems(benchmark::State& state)
{
    auto form = buildForm();
    const std::vector<QRectF> rects = controlRects(*form);
    QGraphicsScene scene(0, 0, kWidth, kHeight);
    scene.setBackgroundBrush(Qt::white);
    for (size_t i = 0; i < rects.size(); ++i) {
        auto* item = scene.addRect(QRectF(QPointF(0, 0), rects[i].size()), Qt::NoPen,
                                   QColor::fromRgb(quint32(i * 2654435761u)));
        item->setPos(rects[i].topLeft());
    }
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&target);
        p.setRenderHint(QPainter::Antialiasing);
        scene.render(&p, QRectF(0, 0, kWidth, kHeight), QRectF(0, 0, kWidth, kHeight));
    }
}

const bool kRegistered = [] {
    auto side = [](const char* name, void (*fn)(benchmark::State&)) {
        return TBenchSide{name, fn, 1, benchmark::kMillisecond};
    };
    const TBenchSide place = side("BM_Yardstick_Place2000QtItems", BM_Yardstick_Place2000QtItems);
    BenchCompare(side("BM_Realign2000Controls", BM_Realign2000Controls),
                 side("BM_Yardstick_Place2000QtItemsUnchanged", BM_Yardstick_Place2000QtItemsUnchanged));
    BenchCompare(side("BM_RealignMoving2000Controls", BM_RealignMoving2000Controls), place);
    BenchCompare(side("BM_Resize2000Controls", BM_Resize2000Controls), place);
    const TBenchSide repaint = side("BM_Repaint1920x1080", BM_Repaint1920x1080);
    BenchCompare(repaint, side("BM_Yardstick_QPainter2000RoundRects", BM_Yardstick_QPainter2000RoundRects));
    BenchCompare(repaint, side("BM_Yardstick_QtScene2000RectItems", BM_Yardstick_QtScene2000RectItems));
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
