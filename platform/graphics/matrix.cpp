/*
 * Builds rotation, scaling and translation matrices on QTransform and inverts them.
 */
#include "platform/graphics/matrix.h"

#include <cmath>

TMatrix TMatrix::CreateRotation(double radians)
{
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    // With points as rows, (1, 0) maps to (c, s), so a quarter turn takes it to (0, 1).
    return TMatrix(QTransform(c, s, -s, c, 0, 0));
}

TMatrix TMatrix::CreateScaling(double sx, double sy)
{
    return TMatrix(QTransform::fromScale(sx, sy));
}

TMatrix TMatrix::CreateTranslation(double dx, double dy)
{
    return TMatrix(QTransform::fromTranslate(dx, dy));
}

TMatrix TMatrix::Inverse() const
{
    bool invertible = false;
    const QTransform inv = fT.inverted(&invertible);
    return invertible ? TMatrix(inv) : TMatrix();
}
