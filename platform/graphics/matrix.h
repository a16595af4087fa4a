#pragma once

#include "platform/graphics/graphic_types.h"

#include <QTransform>

// A 2-D affine transformation as the screens compose them: points are rows,
// so A * B applies A first, then B (Qt's convention too). Angles in radians.
class TMatrix
{
public:
    TMatrix() = default;
    TMatrix(const QTransform& t) : fT(t) {}

    static TMatrix Identity() { return TMatrix(); }
    static TMatrix CreateRotation(double radians);
    static TMatrix CreateScaling(double sx, double sy);
    static TMatrix CreateTranslation(double dx, double dy);

    TMatrix operator*(const TMatrix& other) const { return TMatrix(fT * other.fT); }
    bool operator==(const TMatrix& other) const { return fT == other.fT; }

    // The inverse; the identity for a matrix that has none.
    TMatrix Inverse() const;
    double Determinant() const { return fT.determinant(); }
    bool IsIdentity() const { return fT.isIdentity(); }

    TPointF Map(const TPointF& p) const { return fT.map(p); }
    // The bounding rectangle of the mapped corners.
    TRectF MapRect(const TRectF& r) const { return fT.mapRect(r); }

    double m11() const { return fT.m11(); }
    double m12() const { return fT.m12(); }
    double m21() const { return fT.m21(); }
    double m22() const { return fT.m22(); }
    double m31() const { return fT.m31(); }
    double m32() const { return fT.m32(); }

    const QTransform& ToQTransform() const { return fT; }
    operator const QTransform&() const { return fT; }

private:
    QTransform fT;
};

inline TPointF operator*(const TPointF& p, const TMatrix& m)
{
    return m.Map(p);
}
