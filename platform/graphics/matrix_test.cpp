/*
 * Pins down the conventions callers of TMatrix rely on: the sense of rotation, the order of a
 * product, and the inverse of regular and singular matrices.
 */
#include "platform/graphics/matrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectPoint(const TPointF& p, double x, double y)
{
    EXPECT_NEAR(p.x(), x, 1e-9);
    EXPECT_NEAR(p.y(), y, 1e-9);
}

TEST(Matrix, APositiveRotationTurnsClockwiseOnScreen)
{
    expectPoint(TPointF(1, 0) * TMatrix::CreateRotation(M_PI / 2), 0, 1);
    expectPoint(TPointF(0, 1) * TMatrix::CreateRotation(M_PI / 2), -1, 0);
}

TEST(Matrix, TheLeftFactorAppliesFirst)
{
    const TMatrix t = TMatrix::CreateTranslation(10, 0);
    const TMatrix s = TMatrix::CreateScaling(2, 3);
    // Translating first gives (1 + 10) * 2 = 22; scaling first gives 1 * 2 + 10 = 12.
    expectPoint(TPointF(1, 1) * (t * s), 22, 3);
    expectPoint(TPointF(1, 1) * (s * t), 12, 3);
}

TEST(Matrix, TheInverseUndoesAndASingularMatrixHasTheIdentity)
{
    const TMatrix m = TMatrix::CreateScaling(2, 4) * TMatrix::CreateRotation(0.3) * TMatrix::CreateTranslation(5, -7);
    expectPoint(TPointF(3, 9) * m * m.Inverse(), 3, 9);
    // A zero scale makes the determinant 0.
    EXPECT_TRUE(TMatrix::CreateScaling(0, 1).Inverse().IsIdentity());
}

}
