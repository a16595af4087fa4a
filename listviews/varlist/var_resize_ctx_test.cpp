/*
 * Lays out lists whose leaves have known sizes and checks the exact rectangles, list extents and
 * mouse hits that result. A leaf carries its size in its title, which the test list parses instead
 * of using the list's own size rule. Most tests work on the fixture's 1000 by 800 list: they add
 * leaves and folders, choose an alignment, run layout() and read the final rectangles, which raise
 * an exception until a pass has placed them. Two tests run the slices of a pass by hand, to count
 * its steps and to watch the height between them.
 */
#include "listviews/testsupport/list_fixture.h"
#include "listviews/varlist/var_resize_ctx.h"

#include <gtest/gtest.h>

namespace {

// A list whose leaves are given sizes by id ("w x h" in the title).
class TSizedList : public TKVguiVarSizeThumbList
{
public:
    using TKVguiVarSizeThumbList::TKVguiVarSizeThumbList;
    TSizeF calcItemSize(TKVguiVarResizeCalcCtx* pass, const TVarItemRef& item) override
    {
        const QStringList wh = item->GetTitle().split(QLatin1Char('x'));
        if (wh.size() != 2)
            return TKVguiVarSizeThumbList::calcItemSize(pass, item);
        return TSizeF(wh[0].toDouble(), wh[1].toDouble());
    }
    // A closing block of no size joins the last line, which the end of the
    // pass then closes as the line not full.
    TSizeF calcFolderEndSize(TKVguiVarResizeCalcCtx*, const TVarFolderRef&) override { return TSizeF(0, 0); }
};

TEST(VarLayoutRule, LargestLeafAndGapsFollowTheViewWidth)
{
    TListTestFrame frame;
    TTestQueue queue;
    TKVguiVarSizeThumbList list(nullptr, &frame, &queue);
    const struct
    {
        // A gap is a fortieth of its side of the view, at most 10: 150 wide gives 3.75, 300 high
        // gives 7.5, and the 25 of a 1000 wide view is cut to 10. In the first case five leaves
        // and four gaps take 5 * 191.6 + 4 * 10 = 998.
        double width, height, factor;
        double leafW, leafH, gapX, gapY;
    } cases[] = {
        {1000, 800, 100, 191.6, 191.6, 10, 10}, // 5 columns: n = 4.8
        {900, 800, 100, 200, 200, 10, 10},      // n about 4.32 keeps the default
        {950, 800, 100, 229.5, 229.5, 10, 10},  // n about 4.56: 4 columns stretched
        {150, 800, 100, 148, 148, 3.75, 10},    // narrower than a leaf: one column of avail - gap
        {1000, 300, 100, 191.6, 191.6, 10, 7.5},
        {900, 800, 125, 250, 250, 10, 10},      // a kiosk factor
    };
    for (const auto& c : cases) {
        TSizeF leaf;
        TSizeF gaps;
        list.calcItemSizeMax(TRectF(0, 0, c.width, c.height), float(c.factor), leaf, gaps);
        EXPECT_NEAR(leaf.width(), c.leafW, 1e-3) << c.width;
        EXPECT_NEAR(leaf.height(), c.leafH, 1e-3) << c.width;
        EXPECT_NEAR(gaps.width(), c.gapX, 1e-6) << c.width;
        EXPECT_NEAR(gaps.height(), c.gapY, 1e-6) << c.width;
    }
    TSizeF leaf;
    TSizeF gaps;
    list.calcItemSizeMax(TRectF(0, 0, 200, 800), 100, leaf, gaps);
    EXPECT_DOUBLE_EQ(gaps.width(), 5);
}

TEST(VarLayoutRule, KioskFactorIsAQuarterMore)
{
    TListTestFrame frame;
    TTestQueue queue;
    TKVguiVarSizeThumbList list(nullptr, &frame, &queue);
    EXPECT_FLOAT_EQ(list.GetThumbnailsFactor(), 100);
    // The same list answers differently after this, so the factor is read from the frame when
    // asked and not kept from construction.
    frame.kiosk = true;
    EXPECT_FLOAT_EQ(list.GetThumbnailsFactor(), 125);
}

class VarLayout : public ::testing::Test
{
protected:
    VarLayout()
    {
        sized = new TSizedList(&f.form, &f.frame, &f.queue);
        sized->SetBounds(0, 0, 1000, 800); // gaps are capped by a fortieth of the height
        sized->SetParent(f.box);
    }
    // The title is set while the leaf is still uninitialized, so it asks for no recalculation;
    // InitializationEnd then asks once. A second call for the same path raises, because the
    // initialization has already ended.
    std::shared_ptr<TKVguiVarSizeItem> leaf(const QString& path, const QString& size = {})
    {
        auto item = sized->itemByPath(path, vf_createIfNot);
        item->SetTitle(size);
        item->InitializationEnd();
        return item;
    }
    // Call this before leaf() for a path inside the folder. Looking up a leaf ends the
    // initialization of the folders on its way, and InitializationEnd here would then raise.
    TVarFolderRef folder(const QString& path, bool expanded = true)
    {
        auto dir = sized->folderByPath(path, vf_createIfNot);
        dir->SetExpanded(expanded);
        dir->InitializationEnd();
        return dir;
    }
    // A pass may need several slices, and a request made meanwhile leaves the root marked, so both
    // conditions are tested. The bound of 100 turns a pass that does not finish into a failed
    // check instead of a hang.
    void layout()
    {
        for (int i = 0; i < 100 && (sized->CalcRunning() || sized->RootFolder()->SizeToCalc()); ++i)
            sized->calcSizeStep();
    }
    static TRectF rect(const TVarItemRef& e) { return e->FinalViewRect(vrt_Item); }

    TVarListFixture f;
    TSizedList* sized = nullptr;
};

TEST_F(VarLayout, FullLinesAreLeftAlignedAndTheLastLineCentred)
{
    // 1000 wide, gaps 10: four 240 blocks fill 990, the fifth wraps.
    std::vector<std::shared_ptr<TKVguiVarSizeItem>> items;
    for (int i = 1; i <= 5; ++i)
        items.push_back(leaf(QStringLiteral("i%1").arg(i), QStringLiteral("240x100")));
    layout();
    EXPECT_EQ(rect(items[0]), TRectF(0, 0, 240, 100)); // the first line's top is the view's top
    EXPECT_EQ(rect(items[3]), TRectF(750, 0, 240, 100));
    // Centred with the root's closing block, which takes a gap after it: (1000 - 250) / 2.
    EXPECT_EQ(rect(items[4]), TRectF(375, 110, 240, 100));
    EXPECT_FLOAT_EQ(sized->Height(), 600);                 // at least the empty-list height of the box
}

TEST_F(VarLayout, BlocksAreCentredVerticallyInTheirLine)
{
    auto tall = leaf(QStringLiteral("a"), QStringLiteral("100x200"));
    auto low = leaf(QStringLiteral("b"), QStringLiteral("100x100"));
    // This line is not full and would otherwise be centred, so leading alignment keeps the
    // expected left edges at 0 and 110. The line is 200 high, which puts the low block at (200 -
    // 100) / 2 = 50.
    sized->SetAlignHorzLineNotFull(vat_Leading);
    layout();
    EXPECT_EQ(rect(tall), TRectF(0, 0, 100, 200));
    EXPECT_EQ(rect(low), TRectF(110, 50, 100, 100));
}

TEST_F(VarLayout, JustifiedLinesSpreadTheirFreeSpace)
{
    sized->SetAlignHorz(vat_Justify);
    std::vector<std::shared_ptr<TKVguiVarSizeItem>> items;
    for (int i = 1; i <= 5; ++i)
        items.push_back(leaf(QStringLiteral("i%1").arg(i), QStringLiteral("240x50")));
    layout();
    // The full line ends at 990: the 10 left are shared over three intervals.
    EXPECT_EQ(rect(items[0]).left(), 0);
    // One share of 10 / 3 has been added before the second block and three before the fourth,
    // which moves its right edge from 990 to 1000. Thirds are not exact in binary, hence the
    // tolerance.
    EXPECT_NEAR(rect(items[1]).left(), 250 + 10.0 / 3, 1e-4);
    EXPECT_NEAR(rect(items[3]).right(), 1000, 1e-4);
}

TEST_F(VarLayout, EmptyBlocksTakeNoGapAndWholeLineBlocksStandAlone)
{
    auto first = leaf(QStringLiteral("a"), QStringLiteral("100x100"));
    // The zero width block starts at 110 and adds neither width nor gap, so the next one starts at
    // 110 too.
    auto zero = leaf(QStringLiteral("b"), QStringLiteral("0x100"));
    auto next = leaf(QStringLiteral("c"), QStringLiteral("100x100"));
    // A width of -1 asks for the whole line: the block starts below the first line at 100 + 10 and
    // gets the full 1000. The next line follows at 110 + 30 + 10 = 150.
    auto whole = leaf(QStringLiteral("d"), QStringLiteral("-1x30"));
    auto after = leaf(QStringLiteral("e"), QStringLiteral("100x100"));
    sized->SetAlignHorzLineNotFull(vat_Leading);
    layout();
    EXPECT_EQ(rect(zero).left(), 110);
    EXPECT_EQ(rect(next).left(), 110);
    EXPECT_EQ(rect(whole), TRectF(0, 110, 1000, 30));
    EXPECT_EQ(rect(after).top(), 150);
}

TEST_F(VarLayout, FoldersPlaceAHeaderTheirChildrenAndAClosingBlock)
{
    sized->SetFolderIndent(30);
    sized->SetAlignHorzLineNotFull(vat_Leading);
    auto day = folder(QStringLiteral("day"));
    auto a = leaf(TVarListFixture::path({QStringLiteral("day"), QStringLiteral("a")}), QStringLiteral("100x100"));
    auto shut = folder(QStringLiteral("later"), false);
    leaf(TVarListFixture::path({QStringLiteral("later"), QStringLiteral("x")}), QStringLiteral("100x100"));
    layout();
    EXPECT_EQ(day->FinalViewRect(vrt_FolderStart), TRectF(0, 0, 1000, 40));
    EXPECT_EQ(rect(a), TRectF(30, 50, 100, 100)); // indented
    EXPECT_TRUE(day->FinalDrawnExpanded());
    EXPECT_EQ(day->YposCount(), 1);
    // A collapsed folder is one block with an empty index.
    EXPECT_FALSE(shut->FinalDrawnExpanded());
    EXPECT_EQ(shut->YposCount(), 0);
    // The open folder's header ends at 40 and its leaf runs from 50 to 150, so one more gap gives
    // 160; the closing block of no size adds nothing.
    EXPECT_EQ(rect(shut).top(), 160);
    TKVguiVarThumbInfo info = sized->getThumbInfoByMousePos(TPointF(500, 170));
    EXPECT_EQ(info.item, shut);
    // The header of an open folder is on no leaf.
    EXPECT_EQ(sized->getThumbInfoByMousePos(TPointF(500, 20)).item, nullptr);
}

TEST_F(VarLayout, APointInTheGapHitsTheNearerLeafWithinHalfTheGap)
{
    auto a = leaf(QStringLiteral("a"), QStringLiteral("100x100"));
    auto b = leaf(QStringLiteral("b"), QStringLiteral("100x100"));
    sized->SetAlignHorzLineNotFull(vat_Leading);
    layout();
    // a ends at 100, b starts at 110.
    EXPECT_EQ(sized->getThumbInfoByMousePos(TPointF(103, 50)).item, a);
    EXPECT_EQ(sized->getThumbInfoByMousePos(TPointF(107, 50)).item, b);
    const TKVguiVarThumbInfo info = sized->getThumbInfoByMousePos(TPointF(107, 50));
    // Half the gap, 5, widens a leaf on both sides, so b answers from 105 on. The local point is
    // still measured from its real left edge: 107 - 110 = -3.
    EXPECT_EQ(info.ptLocal, TPointF(-3, 50));
    EXPECT_EQ(info.itemRect, TRectF(110, 0, 100, 100));
}

TEST_F(VarLayout, ALongPassRunsInSlicesOfAThousandSteps)
{
    for (int d = 0; d < 10; ++d) {
        const QString dir = QStringLiteral("d%1").arg(d);
        folder(dir);
        for (int i = 0; i < 250; ++i)
            leaf(TVarListFixture::path({dir, QStringLiteral("p%1").arg(i)}));
    }
    TKVguiVarResizeCalcCtx pass(sized);
    int slices = 0;
    bool done = false;
    while (!done && slices < 10) {
        done = pass.CalcSize();
        slices += 1;
    }
    pass.CalcSizeEnd();
    // The 2500 leaves take one step each, and the ten folders and the root take two each, for
    // header and closing block: 2500 + 22. That makes slices of 1000, 1000 and 522.
    EXPECT_EQ(pass.StepCount(), 2522);
    EXPECT_EQ(slices, 3);
    EXPECT_EQ(pass.ItemCount(), 2500);
}

TEST_F(VarLayout, TheListGrowsWhileAPassRunsAndShrinksOnlyAtItsEnd)
{
    // With the root's two blocks this makes 1502 steps, so the first slice leaves the pass running
    // and the second ends it. Four leaves fit a line, which gives 375 lines of 110, less the gap
    // after the last.
    for (int i = 0; i < 1500; ++i)
        leaf(QStringLiteral("p%1").arg(i), QStringLiteral("240x100"));
    sized->calcSizeStep();
    ASSERT_TRUE(sized->CalcRunning());
    const float partial = sized->Height();
    EXPECT_GT(partial, 600);
    sized->calcSizeStep();
    EXPECT_FALSE(sized->CalcRunning());
    EXPECT_GT(sized->Height(), partial);
    EXPECT_FLOAT_EQ(sized->Height(), 375 * 110 - 10);
    // Fewer leaves: the next pass ends smaller.
    sized->RootDetach();
    leaf(QStringLiteral("only"), QStringLiteral("240x100"));
    layout();
    EXPECT_FLOAT_EQ(sized->Height(), 600);
}

TEST_F(VarLayout, AHorizontalListIsOneRowClosedEveryElevenEntries)
{
    auto* hbox = new THorzScrollBox(&f.form);
    hbox->SetBounds(0, 0, 800, 200);
    hbox->SetParent(&f.form);
    auto* row = new TSizedList(&f.form, &f.frame, &f.queue);
    row->SetBounds(0, 0, 10, 200);
    row->SetParent(hbox);
    std::vector<std::shared_ptr<TKVguiVarSizeItem>> items;
    for (int i = 0; i < 12; ++i) {
        // The zero padding keeps the order of creation even where ids are compared as text, which
        // would put "i10" before "i2".
        auto item = row->itemByPath(QStringLiteral("i%1").arg(i, 2, 10, QLatin1Char('0')), vf_createIfNot);
        item->SetTitle(QStringLiteral("50x100"));
        item->InitializationEnd();
        items.push_back(item);
    }
    for (int i = 0; i < 10 && (row->CalcRunning() || row->RootFolder()->SizeToCalc()); ++i)
        row->calcSizeStep();
    EXPECT_EQ(rect(items[0]), TRectF(0, 50, 50, 100)); // centred in the 200 high view
    EXPECT_EQ(rect(items[11]).left(), 11 * 60);
    // Twelve blocks need 12 * 60 - 10 = 710, less than the box, so its width wins.
    EXPECT_FLOAT_EQ(row->Width(), 800); // at least the box's width
}

}
