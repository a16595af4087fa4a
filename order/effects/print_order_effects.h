#pragma once

#include "order/effects/image_effect_info.h"
#include "platform/graphics/matrix.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <memory>

class IMainFrame;
class TBitmapSurface;
class TKZTbitmap;

// The geometry of a picture placed in a frame: how each geometric operation
// changes the placement, the matrix from picture pixels to the frame, the
// zooms at which it covers or fits the frame and the shifts that bring it
// back there. Pure functions of the placement, usable on any thread.
class TPrintOrderEffects
{
public:
    TPrintOrderEffects() = delete;

    static void FillIn(TImageEffectInfo& info);
    // Both raise when the last fill-in failed (zoomFillInStart <= 0).
    static void FitIn(TImageEffectInfo& info);
    static void FramingFree(TImageEffectInfo& info);
    // dx, dy: the visible shift in percent of the frame.
    static void Move(float dx, float dy, TImageEffectInfo& info);
    // Keeps the visible shift.
    static void Zoom(float zoom, TImageEffectInfo& info);
    static void Rotate(float angle, TImageEffectInfo& info, float zoomCorrec);

    static TMatrix MatrixCalc(TImageEffectInfo& info);
    static QPointF MatrixTransfo(const TMatrix& matrix, const QPointF& point);
    static void MatrixTransfo(const TMatrix& matrix, QPointF* points, int highIndex);

    // Factor by which the placement must be scaled about the frame centre to
    // cover the frame exactly; -1 when the frame centre is off the picture.
    static float fillInZoom(TImageEffectInfo& info, bool traceRects = false);
    // Factor to fit the picture exactly inside the frame; -1 on failure.
    static float fitInZoom(TImageEffectInfo& info);
    static bool FillInOk(TImageEffectInfo& info) { return fillInZoom(info, false) > 0; }
    static bool FitInOk(TImageEffectInfo& info) { return fitInZoom(info) > 0; }

    static QRectF calcBoundingRect(const TMatrix& matrix, const QRectF& rect);
    static QRectF calcBoundingRectSrc(TImageEffectInfo& info);
    // Shifts in frame units.
    static QPointF calcFitInMove(TImageEffectInfo& info);
    static QPointF calcFillInMove(TImageEffectInfo& info);
    // The Move arguments that keep the picture centre in place in newFrame.
    static QPointF calcOffsetFromNewFrame(TImageEffectInfo& info, const QRectF& newFrame);

    // Coordinates compared in hundredths.
    static qint64 valRndInt(float value);
    static QString rectsToStr(const QPointF* points, int highIndex);

    // Draws, in the caller's thread, the surface through the placement into
    // a new bitmap of the frame size; with rotate90 the result is a surface
    // turned a quarter instead.
    // The variables always get back what is left in them, also on failure.
    static void GenerateFinalBitmap(IMainFrame* main, std::unique_ptr<TBitmapSurface>& surface,
                                    bool& surfaceReadOnly, std::unique_ptr<TKZTbitmap>& bitmap,
                                    TImageEffectInfo& info);
};
