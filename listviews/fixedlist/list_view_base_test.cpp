#include "listviews/fixedlist/list_view_base.h"

#include "foundation/tasks/main_thread.h"
#include "listviews/testsupport/list_test_frame.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/form.h"
#include "platform/gui/styled/scroll_box.h"

#include <gtest/gtest.h>

#include <QImage>
#include <thread>

namespace {

// A grid of n numbered elements in cells of 100 x 100.
class TGridList : public TKVguiListViewBase
{
public:
    TGridList(TComponent* owner, IMainFrame* main, int n) : TKVguiListViewBase(owner), fMain(main)
    {
        for (int i = 0; i < n; ++i)
            fValues.push_back(i);
    }
    TSizeF getThumbSize() override { return cell; }
    std::vector<TListElement> itemList() override
    {
        std::vector<TListElement> items;
        for (const int& v : fValues)
            items.push_back(&v);
        return items;
    }
    int itemCount() override { return int(fValues.size()); }
    void paintItem(TCanvas&, const TRectF&, TListElement element) override
    {
        painted.push_back(*static_cast<const int*>(element));
    }
    bool onItemClick(const TKVguiThumbInfo& info) override
    {
        taps.push_back(info.indice);
        return true;
    }
    bool onItemDragStart(const TKVguiThumbInfo& info) override
    {
        dragTries.push_back(info.indice);
        return dragReady;
    }
    IMainFrame* mainFrame() override { return fMain; }
    bool isRectToPaint(const TRectF& rect) override
    {
        return dirty.isNull() ? TKVguiListViewBase::isRectToPaint(rect) : rect.intersects(dirty);
    }
    void contentChanged() override
    {
        changes += 1;
        TKVguiListViewBase::contentChanged();
    }
    void press(float x, float y) { MouseDown(TMouseButton::Left, {}, x, y); }
    void move(float x, float y) { MouseMove({}, x, y); }
    void release(float x, float y) { MouseUp(TMouseButton::Left, {}, x, y); }
    void paint(const TRectF& only = {})
    {
        dirty = only;
        painted.clear();
        MakeScreenshot();
        dirty = TRectF();
    }
    const int* element(int i) const { return &fValues[size_t(i)]; }

    TSizeF cell{100, 100};
    std::vector<int> painted;
    std::vector<int> taps;
    std::vector<int> dragTries;
    bool dragReady = true;
    int changes = 0;
    TRectF dirty;

private:
    IMainFrame* fMain;
    std::vector<int> fValues;
};

class FixedList : public ::testing::Test
{
protected:
    TGridList* grid(int n, float width, float boxHeight = 300)
    {
        TMainThread::SetMainThreadId(std::this_thread::get_id());
        form.SetClientSize(600, 500);
        box = new TVertScrollBox(&form);
        box->SetBounds(0, 0, width, boxHeight);
        box->SetParent(&form);
        auto* list = new TGridList(&form, &frame, n);
        list->SetBounds(0, 0, width, 10);
        list->SetParent(box);
        list->CalcThumbSize();
        return list;
    }

    TListTestFrame frame;
    TForm form;
    TVertScrollBox* box = nullptr;
};

TEST_F(FixedList, AnEmptyListIsTheNoImageBandHighAndSaysSo)
{
    TGridList* list = grid(0, 300);
    list->SetPadding(TBounds{0, 4, 0, 6});
    list->CalcThumbSize();
    EXPECT_FLOAT_EQ(list->Height(), 60);
    QImage img(10, 10, QImage::Format_ARGB32_Premultiplied);
    TCanvas canvas(&img);
    EXPECT_EQ(list->noItemText(canvas, TRectF()), QStringLiteral("No image found"));
    const QImage shot = list->MakeScreenshot().Image().convertToFormat(QImage::Format_ARGB32);
    bool grey = false;
    for (int y = 0; y < shot.height() && !grey; ++y)
        for (int x = 0; x < shot.width() && !grey; ++x)
            grey = shot.pixel(x, y) == 0xFFD3D3D3;
    EXPECT_TRUE(grey);
}

TEST_F(FixedList, RowsFillLeftToRightAndTheGapAfterTheLastElementHitsNothing)
{
    TGridList* list = grid(3, 250);
    EXPECT_EQ(list->ImgPerRow(), 2);
    EXPECT_FLOAT_EQ(list->Height(), 200);
    EXPECT_EQ(list->itemRect(2), TRectF(0, 100, 100, 100));
    EXPECT_TRUE(list->itemRect(3).isNull());
    const struct
    {
        float x, y;
        int indice, col, row;
    } cases[] = {{10, 10, 0, 0, 0}, {150, 20, 1, 1, 0}, {50, 150, 2, 0, 1}, {150, 150, -1, 1, 1},
                 {240, 20, -1, 2, 0}, {50, 250, -1, 0, 2}};
    for (const auto& c : cases) {
        const TKVguiThumbInfo info = list->getThumbInfoByMousePos(c.x, c.y);
        EXPECT_EQ(info.indice, c.indice) << c.x << "," << c.y;
        EXPECT_EQ(info.col, c.col) << c.x << "," << c.y;
        if (c.indice >= 0) {
            EXPECT_EQ(info.row, c.row);
            EXPECT_FLOAT_EQ(info.X, c.x - 100 * c.col);
            EXPECT_FLOAT_EQ(info.Y, c.y - 100 * c.row);
        }
    }
}

TEST_F(FixedList, ANarrowListStillHasOneCellPerRow)
{
    TGridList* list = grid(3, 60);
    EXPECT_EQ(list->ImgPerRow(), 1);
    EXPECT_FLOAT_EQ(list->Height(), 300);
    EXPECT_EQ(list->getThumbInfoByMousePos(30, 250).indice, 2);
}

TEST_F(FixedList, ACellSizeOfZeroIsRefusedAndPaintsNothing)
{
    TGridList* list = grid(3, 300);
    list->cell = TSizeF(0, 100);
    EXPECT_THROW(list->CalcThumbSize(), Exception);
    list->paint();
    EXPECT_TRUE(list->painted.empty());
}

TEST_F(FixedList, PressesBecomeTapsOrDragsByTheirTravel)
{
    const struct
    {
        float dx, dy;
        bool tap;
        bool drag;
    } cases[] = {
        {60, 10, false, true},  // mostly horizontal past 50: drags the pressed element
        {10, 60, false, false}, // mostly vertical: left to the scroll box
        {40, 0, true, false},   {0, -40, true, false}, {-40, 40, true, false},
        {-60, 5, false, true},
    };
    for (const auto& c : cases) {
        TGridList* list = grid(6, 300, 400);
        list->press(150, 50);
        list->move(150 + c.dx, 50 + c.dy);
        list->release(150 + c.dx, 50 + c.dy);
        EXPECT_EQ(list->dragTries == std::vector<int>{1}, c.drag) << c.dx << "," << c.dy;
        EXPECT_EQ(!list->taps.empty(), c.tap) << c.dx << "," << c.dy;
        delete list;
    }
}

TEST_F(FixedList, ADragThatCannotStartYetIsTriedAgainAtTheNextMove)
{
    TGridList* list = grid(6, 300);
    list->dragReady = false;
    list->press(50, 50);
    list->move(120, 50);
    EXPECT_TRUE(list->CheckDrag());
    list->dragReady = true;
    list->move(130, 50);
    EXPECT_EQ(list->dragTries, (std::vector<int>{0, 0}));
    EXPECT_FALSE(list->CheckDrag());
    list->release(130, 50);
    // After the release a hover move starts nothing.
    list->move(300, 50);
    EXPECT_EQ(list->dragTries.size(), 2u);
}

TEST_F(FixedList, ATapAfterTheListScrolledUnderThePressIsIgnored)
{
    TGridList* list = grid(12, 300, 200);
    list->press(50, 150);
    box->ScrollBy(0, 30);
    list->move(50, 150);
    list->release(50, 150);
    EXPECT_TRUE(list->taps.empty());
    EXPECT_TRUE(list->dragTries.empty());
}

TEST_F(FixedList, BringToViewLeavesTheCellTwentyInsideTheBox)
{
    TGridList* list = grid(30, 300, 200); // 10 rows of 100
    EXPECT_TRUE(list->bringToView(20));
    const TRectF last = list->itemRect(20);
    EXPECT_FLOAT_EQ(float(list->LocalToAbsolute(last.bottomRight()).y()), 180);
    EXPECT_TRUE(list->bringToView(12)); // above the box now
    EXPECT_FLOAT_EQ(float(list->LocalToAbsolute(list->itemRect(12).topLeft()).y()), 20);
    const TPointF before = box->ViewportPosition();
    const int stranger = 7;
    EXPECT_FALSE(list->bringToViewElement(&stranger));
    EXPECT_FALSE(list->bringToView(30));
    EXPECT_EQ(box->ViewportPosition(), before);
    EXPECT_TRUE(list->bringToViewElement(list->element(12)));
}

TEST_F(FixedList, OnlyTheCellsOfTheRegionToRedrawArePainted)
{
    TGridList* list = grid(9, 300); // 3 x 3
    list->paint();
    EXPECT_EQ(list->painted.size(), 9u);
    list->paint(TRectF(150, 150, 10, 10));
    EXPECT_EQ(list->painted, (std::vector<int>{4}));
    list->paint(TRectF(0, 210, 300, 5));
    EXPECT_EQ(list->painted, (std::vector<int>{6, 7, 8}));
}

TEST_F(FixedList, ABitmapLoadedOnAnotherThreadIsHandedOverWithoutWaiting)
{
    TGridList* list = grid(3, 300);
    const int before = list->changes;
    std::thread loader([&] { list->OnOrderBitmapLoaded(nullptr); });
    loader.join(); // returned without the main thread serving it
    EXPECT_EQ(list->changes, before);
    TMainThread::CheckSynchronize();
    EXPECT_EQ(list->changes, before + 1);
    // A list freed before the main thread gets to it is left alone.
    std::thread late([&] { list->OnOrderBitmapLoaded(nullptr); });
    late.join();
    delete list;
    TMainThread::CheckSynchronize();
}

}
