#include "platform/gui/application.h"
#include "platform/gui/control.h"
#include "platform/gui/form.h"
#include "platform/gui/shapes.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <set>

namespace {

// A grid of 8 x 6 cells of 40 x 30 that draws only the cells the window
// repaints, as the thumbnail lists do.
class TCellGrid : public TControl
{
public:
    explicit TCellGrid(TComponent* owner) : TControl(owner) {}
    static constexpr int Cols = 8;
    static constexpr int Rows = 6;
    static TRectF Cell(int i) { return TRectF((i % Cols) * 40.0, (i / Cols) * 30.0, 40, 30); }

    std::set<int> Painted;
    int Paints = 0;

protected:
    void Paint(TCanvas&) override
    {
        ++Paints;
        for (int i = 0; i < Cols * Rows; ++i)
            if (IsRectToPaint(Cell(i)))
                Painted.insert(i);
    }
};

struct TGridForm
{
    TForm form;
    TCellGrid* grid = nullptr;

    TGridForm()
    {
        form.SetClientSize(400, 260);
        grid = new TCellGrid(&form);
        grid->SetBounds(20, 20, 320, 180);
        grid->SetParent(&form);
    }
    // Lets the window paint what is pending; false when it never did.
    bool paintPending()
    {
        const int before = grid->Paints;
        QElapsedTimer t;
        t.start();
        while (grid->Paints == before && t.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return grid->Paints > before;
    }
};

TEST(Painting, AnInvalidatedRectIsPendingInFormCoordinatesUntilTheWindowPaints)
{
    TGridForm f;
    f.form.Show();
    ASSERT_TRUE(f.paintPending());
    const std::vector<TRectF> idle = f.form.UpdateRects();
    EXPECT_TRUE(idle.empty());

    f.grid->InvalidateRect(TCellGrid::Cell(9));
    const std::vector<TRectF> pending = f.form.UpdateRects();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0], TRectF(60, 50, 40, 30)); // the cell moved by the grid's place
    EXPECT_TRUE(f.grid->IsRectToPaint(TCellGrid::Cell(9)));
    EXPECT_FALSE(f.grid->IsRectToPaint(TCellGrid::Cell(40)));
    f.grid->InvalidateRect(TRectF(45, 35, 10, 10)); // inside the first: not kept twice
    EXPECT_EQ(f.form.UpdateRects().size(), 1u);
    ASSERT_TRUE(f.paintPending());
    EXPECT_TRUE(f.form.UpdateRects().empty());
}

TEST(Painting, AfterAPartialChangeOnlyTheCellsAroundItAreDrawn)
{
    TGridForm f;
    f.form.Show();
    ASSERT_TRUE(f.paintPending());
    EXPECT_EQ(f.grid->Painted.size(), size_t(TCellGrid::Cols * TCellGrid::Rows)) << "the first paint draws all";

    f.grid->Painted.clear();
    f.grid->InvalidateRect(TCellGrid::Cell(19));
    ASSERT_TRUE(f.paintPending());
    EXPECT_TRUE(f.grid->Painted.count(19));
    // Qt widens the repainted area by a pixel or two: the direct neighbours
    // may come along, nothing further away does.
    for (int i : f.grid->Painted) {
        EXPECT_LE(std::abs(i % TCellGrid::Cols - 19 % TCellGrid::Cols), 1) << i;
        EXPECT_LE(std::abs(i / TCellGrid::Cols - 19 / TCellGrid::Cols), 1) << i;
    }
    EXPECT_FALSE(f.form.IsPaintingWindow());
}

TEST(Painting, AnOffscreenRenderDrawsEverything)
{
    TGridForm f;
    EXPECT_FALSE(f.grid->IsRectToPaint(TCellGrid::Cell(0))) << "nothing pending, no paint";
    f.grid->MakeScreenshot();
    EXPECT_EQ(f.grid->Painted.size(), size_t(TCellGrid::Cols * TCellGrid::Rows));
}

TEST(Painting, TheLargestBitmapSideIsWhatBitmapsTake)
{
    const quint32 side = MaxBitmapSizeSupported();
    ASSERT_GT(side, 0u);
    EXPECT_NO_THROW(TBitmap(int(side), 1));
    EXPECT_ANY_THROW(TBitmap(int(side) + 1, 1));
}

} // namespace
