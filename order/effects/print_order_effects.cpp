/*
 * Works out where a picture lands in its frame and draws it there. The operations change fields of
 * a TImageEffectInfo, and MatrixCalc turns those fields into the one matrix that the zoom
 * searches, the shifts and the drawing share. A start zoom times the user zoom gives the scale;
 * FillIn sets the start zoom, and FitIn and FramingFree refuse to run unless it is positive. The
 * two zoom searches cast rays from the frame centre at the edges of the placed picture or of the
 * frame. GenerateFinalBitmap finally draws through the same matrix.
 */
#include "order/effects/print_order_effects.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "order/main_frame.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"

#include <QtMath>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace {

using TCorners4 = std::array<QPointF, 4>;

// Goes round the rectangle from the top left, so that neighbours in the array share an edge. The
// zoom searches rely on this when they take corner j and corner (j + 1) % 4 as one side.
TCorners4 cornersOf(const QRectF& r)
{
    return {r.topLeft(), QPointF(r.right(), r.top()), r.bottomRight(), QPointF(r.left(), r.bottom())};
}

// A line y = k·x + d, or x = d when vertical; single precision as the
// screens compute it.
struct TLine
{
    bool vertical = false;
    float k = 0;
    float d = 0;
};

// Narrowing comes first, so that the equality tests look at the very values that are divided.
// Points that differ only beyond single precision count as one point and give no line. Example:
// (0,0) and (2,1) give k = 0.5, d = 0.
std::optional<TLine> lineThrough(const QPointF& a, const QPointF& b)
{
    const float ax = float(a.x()), ay = float(a.y()), bx = float(b.x()), by = float(b.y());
    if (ax == bx && ay == by)
        return std::nullopt;
    if (ax == bx)
        return TLine{true, 0, ax};
    const float k = (by - ay) / (bx - ax);
    return TLine{false, k, ay - k * ax};
}

// Takes a and b in either order. For a level edge a equals b, and v must then lie within 10 of it:
// 33310 still meets an edge at 33300, 33311 does not.
bool between(qint64 v, qint64 a, qint64 b)
{
    // Ten hundredths of tolerance past either end.
    return v >= std::min(a, b) - 10 && v <= std::max(a, b) + 10;
}

// Where the ray from a through b meets the segment p–q: the distance from
// a, or nothing.
std::optional<float> rayToSegment(const QPointF& a, const QPointF& b, const QPointF& p, const QPointF& q)
{
    // A side without length gives no line and so no hit. This is how an empty picture ends up as a
    // failed zoom search.
    const auto ray = lineThrough(a, b);
    const auto seg = lineThrough(p, q);
    if (!ray || !seg)
        return std::nullopt;
    float ix, iy;
    if (ray->vertical && seg->vertical)
        return std::nullopt;
    if (ray->vertical) {
        ix = ray->d;
        iy = seg->k * ix + seg->d;
    } else if (seg->vertical) {
        ix = seg->d;
        iy = ray->k * ix + ray->d;
    } else {
        // Parallel lines give no hit even when they lie on each other. A ray running along one
        // side still meets the neighbouring sides at their ends.
        if (ray->k == seg->k)
            return std::nullopt;
        ix = (seg->d - ray->d) / (ray->k - seg->k);
        iy = ray->k * ix + ray->d;
    }
    using E = TPrintOrderEffects;
    // The comparison is made in hundredths and with tolerance, because a ray aimed at a corner
    // meets the edge right at its end, where rounding could put it just outside.
    const qint64 rix = E::valRndInt(ix), riy = E::valRndInt(iy);
    if (!between(rix, E::valRndInt(float(p.x())), E::valRndInt(float(q.x()))) ||
        !between(riy, E::valRndInt(float(p.y())), E::valRndInt(float(q.y()))))
        return std::nullopt;
    const qint64 rax = E::valRndInt(float(a.x())), ray_ = E::valRndInt(float(a.y()));
    const qint64 rbx = E::valRndInt(float(b.x())), rby = E::valRndInt(float(b.y()));
    // A line runs both ways, so a hit behind a has to be dropped: it must lie on the same side of
    // a as b does on both axes. From (50,50) through (100,100), a crossing at (0,0) is rejected. A
    // hit beyond b counts, as b only gives the direction.
    if ((rix < rax) != (rbx < rax) || (riy < ray_) != (rby < ray_))
        return std::nullopt;
    return float(std::hypot(double(ix) - a.x(), double(iy) - a.y()));
}

float distance(const QPointF& a, const QPointF& b)
{
    return float(std::hypot(b.x() - a.x(), b.y() - a.y()));
}

// The frame's corners, the picture's corners where the placement puts them,
// and the frame centre the zoom searches cast their rays from.
struct TPlaced
{
    TCorners4 frame;
    TCorners4 picture;
    QPointF centre;
};

// Only the picture's corners go through the matrix; the frame is already in its own units. The
// current zoom, angle and shift are included, so the zoom searches answer relative to the present
// placement.
TPlaced placed(TImageEffectInfo& info)
{
    TPlaced p{cornersOf(info.frameRect()), cornersOf(info.sourceDrawRect()), info.frameCenter()};
    TPrintOrderEffects::MatrixTransfo(TPrintOrderEffects::MatrixCalc(info), p.picture.data(), 3);
    return p;
}

// The check comes before the first change, so a refused call leaves the placement as it was.
// Written as a negated comparison, it also catches NaN.
void framingStart(TImageEffectInfo& info, TImageEffectFrameLimit limit, const char* who)
{
    if (!(info.zoomFillInStart > 0))
        throw Exception(FormatText(QStringLiteral("TPrintOrderEffects.%s: zoom start problem(%f)"),
                                   {who, double(info.zoomFillInStart)}));
    info.opLimit = limit;
    info.offset = QPointF(0, 0);
    info.zoomFillInStart = 1;
    info.zoomUser = 1;
}

} // namespace

// Unlike the other two framings this one does not check the old start zoom, so it can run again
// after a failure. A failed search leaves -1 in zoomFillInStart, which makes FitIn and FramingFree
// raise.
void TPrintOrderEffects::FillIn(TImageEffectInfo& info)
{
    info.opLimit = TImageEffectFrameLimit::StayFillIn;
    info.offset = QPointF(0, 0);
    // Both zooms must be 1 before the search, since it returns a factor on top of the current
    // scale. For 4000x3000 in 100x100 the result is then 100 / 3000 itself.
    info.zoomFillInStart = 1;
    info.zoomUser = 1;
    info.zoomFillInStart = fillInZoom(info);
}

void TPrintOrderEffects::FitIn(TImageEffectInfo& info)
{
    framingStart(info, TImageEffectFrameLimit::StayFitIn, "FitIn");
    info.zoomFillInStart = fitInZoom(info);
}

// Starts at the same size as FitIn; only the limit differs.
void TPrintOrderEffects::FramingFree(TImageEffectInfo& info)
{
    framingStart(info, TImageEffectFrameLimit::StayFree, "FramingFree");
    info.zoomFillInStart = fitInZoom(info);
}

// The shift is replaced, not added to. It is stored divided by the zoom because MatrixCalc
// multiplies it again: 10 percent at a zoom of 1/30 is stored as 300.
void TPrintOrderEffects::Move(float dx, float dy, TImageEffectInfo& info)
{
    const double z = info.ZoomCalc();
    info.offset = QPointF(dx / z, dy / z);
}

void TPrintOrderEffects::Zoom(float zoom, TImageEffectInfo& info)
{
    // The order matters: the first line uses the old zoom to get the visible shift, the last one
    // the new zoom to store it again. Going from 1 to 2.5, a stored 10 becomes 4, still 10 on
    // screen. The zoom must not be 0.
    info.offset *= double(info.ZoomCalc());
    info.zoomUser = zoom;
    info.offset /= double(info.ZoomCalc());
}

void TPrintOrderEffects::Rotate(float angle, TImageEffectInfo& info, float zoomCorrec)
{
    info.angle = angle;
    // 0 stands for no correction. Any other value multiplies the user zoom, so 2 with 1.5 becomes
    // 3, and going through Zoom keeps the visible shift.
    if (zoomCorrec != 0)
        Zoom(zoomCorrec * info.zoomUser, info);
}

// Scales and turns the picture about o and puts o on the frame centre plus the shift. The angle is
// in degrees and, with y pointing down, turns counter-clockwise on screen. The shift is a
// percentage of the frame and grows with the zoom: offset 10 in a frame 100 wide at zoom 2 moves
// by 20.
TMatrix TPrintOrderEffects::MatrixCalc(TImageEffectInfo& info)
{
    const QPointF c = info.frameCenter();
    const QPointF o = info.srcAsDstOrigin ? c : info.sourceDrawCenter();
    const double theta = double(info.angle) * 0.017453292519943295;
    const double z = info.ZoomCalc();
    const QRectF fr = info.frameRect();
    const double w = fr.width(), h = fr.height();
    const double cs = std::cos(theta), sn = std::sin(theta);
    const double m31 = c.x() - o.x() * cs * z - o.y() * sn * z + info.offset.x() * w / 100 * z;
    const double m32 = c.y() + o.x() * sn * z - o.y() * cs * z + info.offset.y() * h / 100 * z;
    return TMatrix(QTransform(z * cs, -z * sn, z * sn, z * cs, m31, m32));
}

QPointF TPrintOrderEffects::MatrixTransfo(const TMatrix& matrix, const QPointF& point)
{
    return matrix.Map(point);
}

// highIndex is the last index, not the count: four corners need 3. The points are overwritten.
void TPrintOrderEffects::MatrixTransfo(const TMatrix& matrix, QPointF* points, int highIndex)
{
    for (int i = 0; i <= highIndex; ++i)
        points[i] = matrix.Map(points[i]);
}

// Casts a ray through each frame corner and keeps the shortest way to the picture's edge, as the
// corner with least cover decides. A 400x300 picture turned by 90 in a 400x300 frame is met at
// 187.5, the corner lies at 250, so the factor is 1.333.
float TPrintOrderEffects::fillInZoom(TImageEffectInfo& info, bool /*traceRects*/)
{
    const TPlaced pl = placed(info);
    const TCorners4& f = pl.frame;
    const TCorners4& s = pl.picture;
    const QPointF c = pl.centre;
    float best = std::numeric_limits<float>::max();
    for (const QPointF& fi : f) {
        bool hit = false;
        for (int j = 0; j < 4; ++j) {
            if (auto d = rayToSegment(c, fi, s[j], s[(j + 1) % 4])) {
                hit = true;
                best = std::min(best, *d);
            }
        }
        // With the centre inside the picture every ray must leave it somewhere, so a ray without a
        // hit means failure.
        if (!hit)
            return -1;
    }
    // A distance of 0 puts the centre on the picture's edge. It is returned as it is, which avoids
    // the division and makes FillInOk false.
    if (best <= 0)
        return best;
    // The first corner stands for all four, which are equally far away when the centre is the
    // middle of the frame.
    return distance(c, f[0]) / best;
}

// The reverse of fillInZoom: rays go through the picture's corners to the frame's edges. These
// corners can lie at different distances, so each gets its own ratio and the smallest wins. The
// turned 400x300 picture gives 187.5 / 250 = 0.75.
float TPrintOrderEffects::fitInZoom(TImageEffectInfo& info)
{
    const TPlaced pl = placed(info);
    const TCorners4& f = pl.frame;
    const TCorners4& s = pl.picture;
    const QPointF c = pl.centre;
    float best = std::numeric_limits<float>::max();
    for (const QPointF& sj : s) {
        const float l = distance(c, sj);
        bool hit = false;
        for (int i = 0; i < 4; ++i) {
            if (auto d = rayToSegment(c, sj, f[i], f[(i + 1) % 4])) {
                hit = true;
                best = std::min(best, *d / l);
            }
        }
        if (!hit)
            return -1;
    }
    return best;
}

QRectF TPrintOrderEffects::calcBoundingRect(const TMatrix& matrix, const QRectF& rect)
{
    TCorners4 p = cornersOf(rect);
    MatrixTransfo(matrix, p.data(), 3);
    double l = p[0].x(), r = l, t = p[0].y(), b = t;
    for (const QPointF& q : p) {
        l = std::min(l, q.x());
        r = std::max(r, q.x());
        t = std::min(t, q.y());
        b = std::max(b, q.y());
    }
    return QRectF(QPointF(l, t), QPointF(r, b));
}

QRectF TPrintOrderEffects::calcBoundingRectSrc(TImageEffectInfo& info)
{
    return calcBoundingRect(MatrixCalc(info), info.sourceRect());
}

// Looks at the low side first, and at the high side only if the low one is inside. A box from -20
// to 130 in a frame from 0 to 100 moves by 20: its left edge is aligned and the right one still
// sticks out.
QPointF TPrintOrderEffects::calcFitInMove(TImageEffectInfo& info)
{
    const QRectF b = calcBoundingRectSrc(info);
    const QRectF f = info.frameRect();
    auto axis = [](double fLow, double bLow, double fHigh, double bHigh) {
        if (fLow > bLow)
            return fLow - bLow;
        if (bHigh > fHigh)
            return fHigh - bHigh;
        return 0.0;
    };
    return QPointF(axis(f.left(), b.left(), f.right(), b.right()), axis(f.top(), b.top(), f.bottom(), b.bottom()));
}

// Maps the frame's corners back into picture pixels, where the picture is an upright rectangle
// even when turned, and keeps the largest overshoot per axis. A 100x100 picture shifted by 20
// leaves the left corners at -20, so ax is 20 and the result is -20.
QPointF TPrintOrderEffects::calcFillInMove(TImageEffectInfo& info)
{
    const TMatrix m = MatrixCalc(info);
    const TMatrix n = m.Inverse();
    const QRectF src = info.sourceRect();
    double ax = 0, ay = 0;
    for (const QPointF& corner : cornersOf(info.frameRect())) {
        const QPointF p = n.Map(corner);
        if (p.x() >= src.left() && p.x() <= src.right() && p.y() >= src.top() && p.y() <= src.bottom())
            continue;
        const double cx = p.x() < src.left() ? src.left() - p.x() : p.x() > src.right() ? src.right() - p.x() : 0;
        const double cy = p.y() < src.top() ? src.top() - p.y() : p.y() > src.bottom() ? src.bottom() - p.y() : 0;
        if (std::abs(cx) > std::abs(ax))
            ax = cx;
        if (std::abs(cy) > std::abs(ay))
            ay = cy;
    }
    // The overshoot is measured along the picture's own axes; sending it through the matrix turns
    // and scales it into frame units.
    const QPointF a = m.Map(src.center() + QPointF(ax, ay));
    // The matrix puts the picture centre on the frame centre plus the
    // visible shift, so what is left is the correction alone.
    return -(a - info.frameCenter() - info.offsetCalc());
}

// The result is the visible shift in percent of newFrame, whose width and height must not be 0. A
// picture centre at 70 seen from a frame from 50 to 150 gives 70 - 100 = -30.
QPointF TPrintOrderEffects::calcOffsetFromNewFrame(TImageEffectInfo& info, const QRectF& newFrame)
{
    const QPointF p = MatrixCalc(info).Map(info.sourceDrawCenter());
    const QPointF c = newFrame.center();
    return QPointF((p.x() - c.x()) * 100 / newFrame.width(), (p.y() - c.y()) * 100 / newFrame.height());
}

qint64 TPrintOrderEffects::valRndInt(float value)
{
    return qint64(std::nearbyint(double(value) * 100));
}

QString TPrintOrderEffects::rectsToStr(const QPointF* points, int highIndex)
{
    QStringList parts;
    for (int i = 0; i <= highIndex; ++i)
        parts << QString::number(points[i].x()) + QLatin1Char(',') + QString::number(points[i].y());
    return parts.join(QStringLiteral("; "));
}

void TPrintOrderEffects::GenerateFinalBitmap(IMainFrame* main, std::unique_ptr<TBitmapSurface>& surface,
                                             bool& surfaceReadOnly, std::unique_ptr<TKZTbitmap>& bitmap,
                                             TImageEffectInfo& info)
{
    // The renderer's state belongs to the main thread; the drawing itself is
    // on a QImage and stays in the calling thread.
    bool ready = true;
    // The lambda writes a local variable, so the call has to be finished before ready is read.
    // Without a main frame the question is skipped.
    if (main)
        TThreadTaskQueueWithoutThread::GuiThreadSynchro([&] { ready = main->Is2DrenderingReady(); });
    if (!ready)
        throw ETaskNotReady(QStringLiteral("TPrintOrderEffects.GenerateFinalBitmap: 2D rendering not ready"));

    // Created while the caller still owns the surface, so running out of memory here costs the
    // caller nothing.
    auto out = std::make_unique<TKZTbitmap>(int(std::nearbyint(info.dst.width())),
                                            int(std::nearbyint(info.dst.height())));
    TBitmap temp;
    if (surface)
        temp.Assign(*surface);
    // A read-only surface only shares the owner's pixels: letting go of it
    // frees nothing of theirs.
    surface.reset();
    surfaceReadOnly = false;
    {
        // The block ends the scene before the bitmap is handed on or copied.
        TCanvas& canvas = out->Canvas();
        TCanvasScene scene(canvas);
        if (!scene.IsOpen())
            throw Exception(QStringLiteral("TPrintOrderEffects.GenerateFinalBitmap: no canvas scene"));
        canvas.Clear(info.transparencyAllowed ? TAlphaColors::Null : TAlphaColors::White);
        const TMatrix saved = canvas.Matrix();
        canvas.SetMatrix(MatrixCalc(info));
        try {
            // Without a surface only the background is left.
            if (!temp.IsEmpty())
                canvas.DrawBitmap(temp, info.sourceRect(), info.sourceDrawRect(), 1.0f, info.fastRender);
        } catch (...) {
            canvas.SetMatrix(saved);
            throw;
        }
        canvas.SetMatrix(saved);
    }
    if (!info.rotate90) {
        bitmap = std::move(out);
        return;
    }
    // Exactly one of the two results is set at the end. The old bitmap goes before the copy is
    // made, and the drawn one before the turn, so that they do not take up memory next to the
    // turned surface.
    bitmap.reset();
    surface = std::make_unique<TBitmapSurface>();
    surface->Assign(*out);
    out.reset();
    LogDebugFmt(QStringLiteral("TPrintOrderEffects.GenerateFinalBitmap.Rotate90: start %s"),
                {TAppTools::AppMemoryUsageStr()});
    surface->Rotate90();
    LogDebugFmt(QStringLiteral("TPrintOrderEffects.GenerateFinalBitmap.Rotate90: end %s"),
                {TAppTools::AppMemoryUsageStr()});
}
