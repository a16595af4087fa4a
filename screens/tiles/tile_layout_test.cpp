/*
 * Checks how choice tiles are sized and placed, first as plain arithmetic and then on live
 * controls. The TileChoiceLayout tests mostly pass a TTileLayoutInput to TileLayoutCompute and
 * compare the result with numbers worked out by hand; one goes on to TileLayoutApply with real
 * buttons. The TileChoiceStep tests take small subclasses of the step and popup bases through
 * opening, resizing and closing. There the subclass makes the tiles in buttonsCreate, the base
 * lays them out, and the tests read the controls back.
 */
#include "listviews/controls/floating_button.h"
#include "platform/gui/form.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"
#include "screens/tiles/tile_choice_base.h"
#include "screens/tiles/tile_layout.h"
#include "shell/testsupport/shell_test_frame.h"

#include <gtest/gtest.h>

namespace {

// Sets the sizes and the count and nothing else: the margins, the column limit and the popup flag
// keep the defaults of TTileLayoutInput, on which the wanted numbers below rest.
TTileLayoutInput area(float w, float h, int n, float bw, float bh)
{
    TTileLayoutInput in;
    in.areaWidth = w;
    in.areaHeight = h;
    in.count = n;
    in.buttonWidth = bw;
    in.buttonHeight = bh;
    return in;
}

float centreX(const QRectF& r) { return float(r.x() + r.width() / 2); }

TEST(TileChoiceLayout, ColumnCountsRoundHalvesToEven)
{
    // A half goes to the even neighbour, so 2.5 gives 2 while 3.5 gives 4; rounding halves up
    // would turn 2.5 into 3 and 0.5 into 1.
    const struct {
        float value;
        int want;
    } cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {2.4f, 2}, {2.6f, 3}, {3.0f, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(TileColumnsRounded(c.value), c.want) << c.value;
}

// The cases of the rule, each with the fields it shows; the sizes are the
// rule's own arithmetic worked by hand.
TEST(TileChoiceLayout, TableOfAreas)
{
    struct TCase
    {
        const char* what;
        TTileLayoutInput in;
        int columns;
        int rows;
        // Unless the tiles shrink, this is the area's width less one gap more than there are
        // columns, shared among the columns. For a width of 1000, a gap of 50 and three columns:
        // (1000 - 4 x 50) / 3 = 800 / 3.
        float tileWidth;
        // Follows the aspect of the reference size: 800 / 3 wide with a 300 by 210 reference gives
        // 800 / 3 x 210 / 300 = 560 / 3.
        float tileHeight;
        // Equals the input's height except in the scrolling rows, where it is what the tiles need:
        // two rows of 200 and three gaps of 20 make 460 in an area of 250.
        float areaHeight;
        bool scrolls;
        // True where the rows are squeezed into the height: (400 - 3 x 20) / 2 = 170 high, and the
        // width follows the aspect to 680 / 3. A height of 260 gives 100, half of the full 200,
        // and still shrinks; 250 would give 95, so that row scrolls at full size instead.
        bool shrunk;
    };
    // These helpers take the input by value and return the changed copy, so they can be nested, as
    // in perRow(noDiv(...), 4).
    auto perRow = [](TTileLayoutInput in, int max) {
        in.btnPerRowMax = max;
        return in;
    };
    // Without a divisor the gap is 20 at any width. That makes exact halves possible: (720 - 20) /
    // (260 + 20) = 2.5 columns, and with tiles of 180 it is 700 / 200 = 3.5.
    auto noDiv = [](TTileLayoutInput in) {
        in.marginHorzDiv = 0;
        return in;
    };
    // The 30 is there to show that a popup ignores it: the wanted tile stays square, like its 120
    // by 120 reference.
    auto popup = [](TTileLayoutInput in) {
        in.popup = true;
        in.marginAddHeight = 30;
        return in;
    };
    const TCase cases[] = {
        {"two tiles, three columns", area(1000, 800, 2, 300, 210), 3, 1, 800.0f / 3, 560.0f / 3, 800, false, false},
        {"seven tiles", area(1200, 2000, 7, 300, 200), 3, 3, 320, 640.0f / 3, 2000, false, false},
        // w 133 < 150 at three columns: two, and two stays the limit, so the
        // low area scrolls instead of trying three again.
        {"narrow drops a column", area(500, 400, 6, 120, 120), 2, 3, 212.5f, 212.5f, 717.5f, true, false},
        {"low tries more columns", perRow(area(1000, 700, 6, 400, 300), 4), 3, 2, 800.0f / 3, 200, 700, false, false},
        {"low shrinks", area(1000, 400, 6, 400, 300), 3, 2, 680.0f / 3, 170, 400, false, true},
        {"low shrinks to exactly the minimum", area(1000, 260, 6, 400, 300), 3, 2, 400.0f / 3, 100, 260, false, true},
        {"too low scrolls", area(1000, 250, 6, 400, 300), 3, 2, 800.0f / 3, 200, 460, true, false},
        {"2.5 columns round to 2", perRow(noDiv(area(720, 2000, 4, 260, 260)), 4), 2, 2, 330, 330, 2000, false, false},
        {"3.5 columns round to 4", perRow(noDiv(area(720, 2000, 4, 180, 180)), 4), 4, 1, 155, 155, 2000, false, false},
        // No minimum width, so three columns of 133; no added height.
        {"popup", popup(area(500, 400, 6, 120, 120)), 3, 2, 400.0f / 3, 400.0f / 3, 400, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TTileLayout got = TileLayoutCompute(c.in);
        ASSERT_FALSE(got.empty);
        EXPECT_EQ(got.columns, c.columns);
        EXPECT_EQ(got.rows, c.rows);
        EXPECT_NEAR(got.tileWidth, c.tileWidth, 0.01);
        EXPECT_NEAR(got.tileHeight, c.tileHeight, 0.01);
        EXPECT_NEAR(got.areaHeight, c.areaHeight, 0.01);
        EXPECT_EQ(got.scrolls, c.scrolls);
        EXPECT_EQ(got.shrunk, c.shrunk);
        // A failed ASSERT ends the whole test, later rows of the table included, whereas the
        // EXPECTs above let the row go on.
        ASSERT_EQ(int(got.tiles.size()), c.in.count);
        for (const QRectF& r : got.tiles) {
            EXPECT_NEAR(r.width(), c.tileWidth, 0.01);
            EXPECT_GE(r.x(), 0);
            EXPECT_LE(r.x() + r.width(), c.in.areaWidth + 0.01);
        }
    }
}

TEST(TileChoiceLayout, GapFollowsTheAreaWidthWithinItsBounds)
{
    // The gap is a twentieth of the width, held between 20 and 100: 1000 gives 50, 300 would give
    // 15 and is raised to 20, 2400 would give 120 and is cut to 100.
    const struct {
        float width;
        float gap;
    } cases[] = {{1000, 50}, {300, 20}, {2400, 100}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(TileLayoutCompute(area(c.width, 1000, 1, 100, 100)).gap, c.gap) << c.width;
    TTileLayoutInput fixed = area(2400, 1000, 1, 100, 100);
    fixed.marginHorzDiv = 0;
    EXPECT_FLOAT_EQ(TileLayoutCompute(fixed).gap, 20);
}

TEST(TileChoiceLayout, AShortLastRowIsCentredAndFullRowsSpanTheArea)
{
    // Two tiles leave one of the three columns unused. The row is centred as a whole, so its outer
    // edges average to 500, half of the area's width.
    const TTileLayout two = TileLayoutCompute(area(1000, 800, 2, 300, 210));
    EXPECT_NEAR((two.tiles[0].left() + two.tiles[1].right()) / 2, 500, 0.01);
    EXPECT_FLOAT_EQ(float(two.tiles[0].top()), float(two.tiles[1].top()));
    // The row stands in the middle of the free height.
    EXPECT_NEAR(two.tiles[0].top() + two.tiles[0].height() / 2, 400, 0.01);

    const TTileLayout seven = TileLayoutCompute(area(1200, 2000, 7, 300, 200));
    // Rows 0 and 1 are full: their first and last tiles share a top, and their middle tiles, 1 and
    // 4, sit on the centre line at 600.
    for (int row = 0; row < 2; ++row) {
        EXPECT_FLOAT_EQ(float(seven.tiles[row * 3].top()), float(seven.tiles[row * 3 + 2].top()));
        EXPECT_NEAR(centreX(seven.tiles[row * 3 + 1]), 600, 0.01);
    }
    // Tile 6 is alone in the third row and stands in the middle, not below tile 3.
    EXPECT_NEAR(centreX(seven.tiles[6]), 600, 0.01);
    EXPECT_GT(seven.tiles[6].top(), seven.tiles[3].bottom());
    EXPECT_GT(seven.tiles[3].top(), seven.tiles[0].bottom());
}

TEST(TileChoiceLayout, NothingToPlaceWithoutTilesOrReferenceSize)
{
    // Each call zeroes one value: the count, the reference width, the reference height, the area's
    // width. One zero is enough for an empty layout.
    EXPECT_TRUE(TileLayoutCompute(area(1000, 800, 0, 300, 200)).empty);
    EXPECT_TRUE(TileLayoutCompute(area(1000, 800, 3, 0, 200)).empty);
    EXPECT_TRUE(TileLayoutCompute(area(1000, 800, 3, 300, 0)).empty);
    EXPECT_TRUE(TileLayoutCompute(area(0, 800, 3, 300, 200)).empty);
}

TEST(TileChoiceLayout, ReferenceSizeCompletedFromTheFirstTile)
{
    const struct {
        float width, height, firstWidth, firstHeight, wantWidth, wantHeight;
    } cases[] = {
        {0, 0, 200, 100, 200, 100},   // neither set: the tile's own size
        {0, 50, 200, 100, 100, 50},   // only the height: the tile's aspect
        {300, 0, 200, 100, 300, 150}, // only the width
        {300, 90, 200, 100, 300, 90}, // both set: kept
    };
    for (const auto& c : cases) {
        // Copies, because the call completes both values in place. With 0 and 50 against a tile of
        // 200 by 100, the width becomes 50 x 200 / 100 = 100.
        float w = c.width, h = c.height;
        TileReferenceSizeComplete(w, h, c.firstWidth, c.firstHeight);
        EXPECT_FLOAT_EQ(w, c.wantWidth);
        EXPECT_FLOAT_EQ(h, c.wantHeight);
    }
}

TEST(TileChoiceLayout, APopupLeavesTheTilesVisibilityAlone)
{
    TLayout parent;
    auto* a = new TButton(&parent);
    auto* b = new TButton(&parent);
    a->SetParent(&parent);
    b->SetParent(&parent);
    // Both start hidden, so a layout that showed them without being told to would be noticed.
    a->SetVisible(false);
    b->SetVisible(false);
    const TTileButtonList tiles{a, b};
    TTileLayoutInput in = area(1000, 800, 2, 300, 210);
    in.popup = true;
    const TTileLayout layout = TileLayoutCompute(in);
    // The last argument decides about showing: with false the tiles are sized and moved but stay
    // hidden, with true they are shown too.
    TileLayoutApply(tiles, layout, false);
    EXPECT_FALSE(a->Visible());
    EXPECT_NEAR(a->Width(), layout.tileWidth, 0.01);
    EXPECT_NEAR(b->Position().x(), layout.tiles[1].x(), 0.01);
    TileLayoutApply(tiles, layout, true);
    EXPECT_TRUE(a->Visible());
    EXPECT_TRUE(b->Visible());
}

// ------------------------------------------------------------------ the step base

class TTestTileStep : public TCtrlTileChoiceBase
{
public:
    using TCtrlTileChoiceBase::TCtrlTileChoiceBase;
    // The list is started afresh with emplace, so with no tiles it exists but is empty.
    void buttonsCreate() override
    {
        fButtonList.emplace();
        for (int i = 0; i < tiles; ++i) {
            TButton* b = buttonCreate(QStringLiteral("Tile %1").arg(i), nullptr);
            b->SetSize(firstWidth, firstHeight);
            fButtonList->push_back(b);
        }
        // A setWidth of 0 leaves the reference width open, to be completed from the first tile.
        fButtonWidth = setWidth;
    }
    void SetAddHeight(float h) { fButtonMarginAddHeight = h; }
    float ReferenceWidth() const { return fButtonWidth; }
    float ReferenceHeight() const { return fButtonHeight; }
    // These are read when buttonsCreate runs, not at construction, so a test can still change them
    // between open() and the first OnStepResize.
    int tiles = 3;
    float firstWidth = 300;
    float firstHeight = 200;
    float setWidth = 0;
};

class TileChoiceStep : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* mountain = new TRSFmxSVGDocument(&fForm);
        mountain->SetName(QStringLiteral("svgDocMountain"));
        fPage = new TLayout(&fForm);
        fPage->SetName(QStringLiteral("PageTiles"));
        fForm.AddObject(fPage);
        fPage->SetSize(1000, 800);
        // Never added to the form: the tests pass it to OnStepResize as the control whose size the
        // step takes over.
        fTabs = new TLayout(&fForm);
        fTabs->SetSize(1000, 800);
    }

    // The step comes back open but without tiles, which wait for the first OnStepResize. Whoever
    // calls this finishes with OnClose.
    std::shared_ptr<TTestTileStep> open()
    {
        auto step = TCtrlCommonBase::Create<TTestTileStep>(&fFrame, fPage);
        step->OnOpen(&fFrame);
        return step;
    }

    // Declared before fFrame, which is built on its address; members are destroyed in reverse
    // order, so the form outlives the frame.
    TForm fForm;
    TShellTestFrame fFrame{&fForm};
    TLayout* fPage = nullptr;
    TLayout* fTabs = nullptr;
};

TEST_F(TileChoiceStep, TitleAndSubtitleHeightsCountOnceInEachDesign)
{
    const struct {
        TKZTdesign design;
        float title;
        float subtitle;
    } cases[] = {{kztd_kiosk, 50, 50}, {kztd_home, 50, 50}, {kztd_mobile, 80, 45}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.design));
        fFrame.SetDesign(c.design);
        auto step = open();
        // Set twice on purpose: if each call added its height, the kiosk design would report 100
        // instead of 50.
        step->setPageTitle(QStringLiteral("Title"));
        step->setPageTitle(QStringLiteral("Another title"));
        EXPECT_FLOAT_EQ(step->HeightAlreadyUsed(), c.title);
        step->setPageSubtitle(QStringLiteral("Subtitle"));
        EXPECT_FLOAT_EQ(step->HeightAlreadyUsed(), c.title + c.subtitle);
        // A null string removes the label and gives its height back, so the mobile design drops
        // from 125 to 45.
        step->setPageTitle(QString());
        EXPECT_EQ(step->PageTitle(), nullptr);
        EXPECT_FLOAT_EQ(step->HeightAlreadyUsed(), c.subtitle);
        step->setPageTitle(QStringLiteral("Back again"));
        ASSERT_NE(step->PageTitle(), nullptr);
        EXPECT_EQ(step->PageTitle()->Text(), QStringLiteral("Back again"));
        EXPECT_FLOAT_EQ(step->HeightAlreadyUsed(), c.title + c.subtitle);
        step->OnClose();
        EXPECT_FLOAT_EQ(step->HeightAlreadyUsed(), 0);
    }
}

TEST_F(TileChoiceStep, AResizeToTheSameSizeLaysNothingOutAgain)
{
    auto step = open();
    step->OnStepResize(fTabs);
    // The first resize lays out, the second brings the same 1000 by 800 and must not count, and
    // 900 by 800 counts again.
    EXPECT_EQ(step->LayoutCount(), 1);
    step->OnStepResize(fTabs);
    EXPECT_EQ(step->LayoutCount(), 1);
    fTabs->SetSize(900, 800);
    step->OnStepResize(fTabs);
    EXPECT_EQ(step->LayoutCount(), 2);
    EXPECT_EQ(step->StepSize(), QSizeF(900, 800));
    step->OnClose();
}

TEST_F(TileChoiceStep, TilesArePlacedInTheTileAreaFromTheFirstTilesAspect)
{
    auto step = open();
    step->tiles = 2;
    step->setPageTitle(QStringLiteral("Title"));
    step->OnStepResize(fTabs);
    const TTileButtonList* list = step->buttonsGet();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_FLOAT_EQ(step->ReferenceWidth(), 300);
    EXPECT_FLOAT_EQ(step->ReferenceHeight(), 200);
    for (TButton* b : *list) {
        EXPECT_TRUE(b->Visible());
        EXPECT_EQ(b->Parent(), step->TileArea());
        EXPECT_NEAR(b->Height(), b->Width() * 200 / 300, 0.01);
    }
    // The area below the title is the page less the title's height.
    EXPECT_NEAR(step->TileArea()->Height(), 750, 0.01);
    step->OnClose();
    EXPECT_EQ(step->TileArea(), nullptr);
    EXPECT_EQ(step->ScrollBox(), nullptr);
}

TEST_F(TileChoiceStep, OnlyAWidthSetTakesTheHeightFromTheFirstTile)
{
    auto step = open();
    // Just the width is given, so the height comes from the first tile's 300 by 200: 450 x 200 /
    // 300 = 300.
    step->setWidth = 450;
    step->OnStepResize(fTabs);
    EXPECT_FLOAT_EQ(step->ReferenceWidth(), 450);
    EXPECT_FLOAT_EQ(step->ReferenceHeight(), 300);
    step->OnClose();
}

TEST_F(TileChoiceStep, NoTilesLeavesTheTileAreaAsItWas)
{
    auto step = open();
    step->tiles = 0;
    // An arbitrary height as a marker: finding it again after the resize shows that the area was
    // not touched.
    step->TileArea()->SetHeight(123);
    step->OnStepResize(fTabs);
    EXPECT_FLOAT_EQ(step->TileArea()->Height(), 123);
    EXPECT_EQ(step->LayoutCount(), 0);
    step->OnClose();
}

} // namespace

// ------------------------------------------------------------------ the popup base

namespace {

class TTestTilePopup : public TCtrlPopupTileChoiceBase
{
public:
    using TCtrlPopupTileChoiceBase::TCtrlPopupTileChoiceBase;
    TControl* buttonsParent() override { return popupGroupBox(); }
    void buttonsCreate() override
    {
        fButtonList.emplace();
        for (int i = 0; i < 3; ++i) {
            TButton* b = buttonCreate(QStringLiteral("Tile %1").arg(i), nullptr);
            b->SetSize(200, 150);
            // Tile 1 starts hidden, so the test can tell whether the layout shows tiles that the
            // popup wants hidden.
            b->SetVisible(i != 1);
            fButtonList->push_back(b);
        }
    }
};

// Borrows the step fixture for its form and frame. Unnamed namespaces in one source file are the
// same namespace, so the fixture is visible here.
TEST_F(TileChoiceStep, APopupsTilesFillItsBoxAndKeepTheirVisibility)
{
    auto* panel = new TPanel(&fForm);
    panel->SetName(QStringLiteral("PanelPopupTiles"));
    fForm.AddObject(panel);
    panel->SetSize(1200, 800);
    auto* box = new TGroupBox(&fForm);
    panel->AddObject(box);
    auto popup = TCtrlCommonBase::Create<TTestTilePopup>(&fFrame, static_cast<TControl*>(panel), nullptr);
    // Adding the popup also opens it: the box already has its size in the next check, before any
    // resize call.
    fFrame.popupAdd(popup);
    // The tile popups' preferred box, with room for it on the panel.
    EXPECT_EQ(box->Size(), TSizeF(840, 420));
    popup->OnPopupResize(nullptr);
    const TTileButtonList* tiles = popup->buttonsGet();
    ASSERT_NE(tiles, nullptr);
    ASSERT_EQ(tiles->size(), 3u);
    // Laid out over the box, as a popup: no minimum width, visibility untouched.
    TTileLayoutInput in = popup->LayoutInput(3);
    EXPECT_TRUE(in.popup);
    // The box's size goes in by hand and the same arithmetic runs again, so the wanted places come
    // from the rule, not from fixed numbers.
    in.areaWidth = box->Width();
    in.areaHeight = box->Height();
    const TTileLayout want = TileLayoutCompute(in);
    ASSERT_FALSE(want.empty);
    for (std::size_t i = 0; i < tiles->size(); ++i) {
        EXPECT_NEAR((*tiles)[i]->Width(), want.tileWidth, 0.01) << i;
        EXPECT_NEAR((*tiles)[i]->Position().x(), want.tiles[i].x(), 0.01) << i;
    }
    EXPECT_TRUE((*tiles)[0]->Visible());
    EXPECT_FALSE((*tiles)[1]->Visible());
    EXPECT_NEAR(popup->TileArea()->Height(), want.areaHeight, 0.01);
    // A click on the panel closes this popup, and closing drops the tile area.
    panel->Click();
    EXPECT_FALSE(popup->Opened());
    EXPECT_EQ(popup->TileArea(), nullptr);
}

} // namespace
