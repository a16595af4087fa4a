// The photo-book choice steps: their pure rules, then the steps in the real
// window over the laboratory simulator's demonstration shop.
#include "labservice/contract/records.h"
#include "listviews/styled/style_info.h"
#include "order/order/print_order.h"
#include "order/pages/album_page.h"
#include "order/pages/album_size.h"
#include "order/products/album_product.h"
#include "order/testsupport/stub_picture.h"
#include "order/workflow/album_workflow_data.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/tab_control.h"
#include "popups/info/info_popups.h"
#include "popups/products/ctrl_popup_product_info.h"
#include "screens/albums/album_choice.h"
#include "screens/albums/album_layout.h"
#include "screens/albums/album_pages_count.h"
#include "screens/home/ctrl_home_products.h"
#include "screens/home/home_button.h"
#include "screens/ordering_screens.h"
#include "screens/overview/ctrl_overview.h"
#include "screens/select/ctrl_select_image_common.h"
#include "listviews/overview/overview_list.h"
#include "listviews/imgsel/img_sel_list.h"
#include "popups/help/ctrl_popup_help_info.h"
#include "sources/media/workflow_data_source.h"
#include "screens/sizes/testsupport/album_scenes.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/testsupport/station_window_test.h"
#include "shell/workflow/step_registry.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// ------------------------------------------------------------------ pure rules

TEST(AlbumTheme, TheGridOfAFullPageCentredEvenWithFewerTiles)
{
    // A double page of 594 x 210 mm, 40 of text lines below each tile.
    const struct {
        // The input columns come first, then the expected result: rows and columns are those of a
        // full page, while first and last index the tiles actually shown, counted from zero and
        // both included.
        const char* name;
        bool vert;
        int perPage, pageNo, count;
        int rows, columns, first, last;
    } cases[] = {
        {"six tiles on one page", false, 6, 1, 6, 2, 3, 0, 5},
        {"the second page holds two", false, 6, 2, 8, 2, 3, 6, 7},
        {"the mobile box: one column", true, 2, 2, 3, 2, 1, 2, 2},
    };
    // Page numbers start at one. With six tiles to a page, page 2 of 8 tiles starts at index 6 and
    // ends at 7, and page 2 of 3 tiles in a box of two holds index 2 alone.
    for (const auto& c : cases) {
        const TBackgroundRangeGrid g =
            BackgroundRangeGridCompute(TSizeF(1200, 600), c.vert, c.perPage, c.pageNo, c.count, 594, 210, 40);
        EXPECT_EQ(std::tuple(g.rows, g.columns, g.first, g.last), std::tuple(c.rows, c.columns, c.first, c.last))
            << c.name;
        // A fatal check, because the lines below read the front tile and would be undefined on an
        // empty list.
        ASSERT_EQ(int(g.tiles.size()), c.last - c.first + 1) << c.name;
        const float cols = float(c.columns), rows = float(c.rows);
        // The tighter direction decides the scale, with 35 between and around the tiles and the 40
        // of text left unscaled. Six tiles in 1200 x 600 allow 1060 / 3 / 594 = 0.595 across and
        // 415 / 2 / 210 = 0.988 down, so the width rules. In the one-column case the height rules,
        // with the same 0.988.
        const float scale = std::min((1200 - (cols + 1) * 35) / cols / 594, (600 - (rows + 1) * 35 - 40 * rows) / rows / 210);
        EXPECT_FLOAT_EQ(g.scale, scale) << c.name;
        // The full grid is centred: its first tile as far from the left as its
        // last column's right edge is from the right.
        const float w = 594 * scale, h = 210 * scale + 40;
        // For the six tiles the grid is as wide as the room, 1060 + 140 = 1200, and about 434.8
        // high. The first tile then lies at x = 35 and at y = 35 + 82.6. A page with fewer tiles
        // expects the same place, since the sizes come from the full rows and columns and not from
        // the tiles present.
        const float gridW = cols * w + (cols + 1) * 35, gridH = rows * h + (rows + 1) * 35;
        EXPECT_FLOAT_EQ(float(g.tiles.front().x()) - 35, (1200 - gridW) / 2) << c.name;
        EXPECT_FLOAT_EQ(float(g.tiles.front().y()) - 35, (600 - gridH) / 2) << c.name;
        EXPECT_FLOAT_EQ(float(g.tiles.front().width()), w) << c.name;
        EXPECT_FLOAT_EQ(float(g.tiles.front().height()), h) << c.name;
    }
    // Rows fill left to right.
    const TBackgroundRangeGrid g = BackgroundRangeGridCompute(TSizeF(1200, 600), false, 6, 1, 6, 594, 210, 40);
    // Tiles 0 and 1 share a row and tile 3 opens the second one. This ties the index of a tile to
    // its place, which the table above leaves open beyond the first tile.
    EXPECT_GT(g.tiles[1].x(), g.tiles[0].x());
    EXPECT_EQ(g.tiles[1].y(), g.tiles[0].y());
    EXPECT_EQ(g.tiles[3].x(), g.tiles[0].x());
    EXPECT_GT(g.tiles[3].y(), g.tiles[0].y());
}

// The vectors are compared whole, so the order of the choices is part of the rule: one frame, then
// several, then the blank page, which closes the list in each case here. Later tests pick tiles by
// front, back and index and depend on that order.
TEST(FramesPerPage, TheChoicesFollowThePageModelsOfTheBooksSize)
{
    // A size flag of false stands for a null album size. It expects the same two choices as a size
    // with an empty model list, so neither may lead to an empty step.
    const struct {
        const char* name;
        bool size;
        QStringList models;
        std::vector<TAlbumFramesPerPage> choices;
    } cases[] = {
        {"models of one frame", true, {"1;0|10;10;100;100", "0;1|10;10;100;150"}, {afpp_one, afpp_none}},
        {"models of several frames", true, {"2;0|10;10;50;50#70;10;50;50", "1;2|1;1;5;5#10;1;5;5#20;1;5;8"},
         {afpp_multi, afpp_none}},
        {"both", true, {"1;0|10;10;100;100", "2;0|10;10;50;50#70;10;50;50"}, {afpp_one, afpp_multi, afpp_none}},
        {"no models", true, {}, {afpp_one, afpp_none}},
        {"no album size for the book", false, {}, {afpp_one, afpp_none}},
    };
    // The size is built afresh for each case, so no models carry over from the case before.
    for (const auto& c : cases) {
        TAlbumSize size(297, 210);
        size.PageModelListStr(c.models);
        EXPECT_EQ(FramesPerPageChoices(c.size ? &size : nullptr), c.choices) << c.name;
    }
    // The reference is a double page, 2 x 297 = 594 wide, brought to a width of 500. A height of
    // 210 becomes about 176.8.
    EXPECT_FLOAT_EQ(FramesPerPageReferenceHeight(297, 210), 500.0f / 594 * 210);
    // No width: the tiles keep their own proportion.
    EXPECT_EQ(FramesPerPageReferenceHeight(0, 210), 0);
}

TEST(AlbumPagesCount, TheFormScalesDownBelowItsSize)
{
    // The case 622.5 x 525 sits exactly where both ratios reach 1.5, and 207.5 x 175 where both
    // are 0.5, so a wrong reference size on either side shows up.
    const struct {
        double w, h;
        float scale;
    } cases[] = {
        {1200, 800, 1.5f}, {622.5, 525, 1.5f}, {415, 800, 1.0f}, {300, 800, 300.0f / 415},
        {1200, 350, 1.0f}, {1200, 175, 0.5f},  {207.5, 175, 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(PagesCountFormScale(QSizeF(c.w, c.h)), c.scale) << c.w << " x " << c.h;
}

// ------------------------------------------------------------------ the window

class AlbumStepsTest : public TStationConnectionTest
{
protected:
    // The base fixture is set up first and the step classes are registered after it, before any
    // test body makes its window. Without the registrations the window could not be expected to
    // make the steps the tests open.
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        RegisterOrderingScreens();
        RegisterInfoPopups();
    }
    // Runs the other way round from the set-up: the step classes are taken out while the base
    // fixture still stands, and the base is torn down last.
    void TearDown() override
    {
        UnregisterStepClass(wsTileChoiceHomeProducts);
        UnregisterAlbumSteps();
        TStationConnectionTest::TearDown();
    }

    // Gives an empty pointer when no step is active or when the active one is of another class, so
    // the callers can use it both as a test and as a lookup.
    template <class T>
    std::shared_ptr<T> Step(TMainNavi& w)
    {
        return std::dynamic_pointer_cast<T>(w.ActiveStep());
    }
    // Goes straight to a step without walking the road before it. The workflow type is set first,
    // because the step asked for belongs to the album workflow. The result is empty if the step
    // does not come up, so callers check it before use.
    template <class T>
    std::shared_ptr<T> Open(TMainNavi& w, TWorkflowStep step)
    {
        w.setWorkflowType(TWorkflowAlbum);
        w.goWorkflowStep(step, false, true);
        return Settle<T>(w);
    }
    // Waits in two rounds. The first ends when the wanted step is active and the window is ready.
    // The form is then rendered, which can start more work, so the second round waits for
    // readiness again and for the tab transition to end.
    template <class T>
    std::shared_ptr<T> Settle(TMainNavi& w)
    {
        // A step of another class, or a window that never gets ready, ends here with an empty
        // pointer once the wait gives up.
        if (!PumpUntil(w, [&] { return Step<T>(w) != nullptr && w.IsGuiReady(); }))
            return nullptr;
        RenderForm(w);
        PumpUntil(w, [&] { return w.IsGuiReady() && !w.TabControlMain().TransitionRunning(); });
        // The step is looked up again instead of being kept from the first round, since pumping in
        // between may have changed the active step.
        return Step<T>(w);
    }
    // Looks the data up on each call and returns a reference, so a test sees the window's present
    // state and its own changes go into that same object.
    static TWorkflowDataProductAlbum& Data(TMainNavi& w)
    {
        return *TCtrlScreenBase::WorkflowData<TWorkflowDataProductAlbum>(&w);
    }
    // Finds a tile by the id of its book, so the tests do not depend on the display order. The
    // result is null when no tile has the id or when the tile is of another class.
    static TProductAlbumSizeButton* SizeTile(TCtrlProductSizeAlbum& step, int albumId)
    {
        for (TCtrlPagingTileChoiceButton* t : step.Tiles())
            if (t->id() == albumId)
                return dynamic_cast<TProductAlbumSizeButton*>(t);
        return nullptr;
    }
    // Answers the open question: Yes or No.
    static bool Answer(TMainNavi& w, const QString& question, bool yes)
    {
        // The question may appear only after some pumping, so it is awaited first. False here
        // means that no question came, which callers treat as a failure.
        if (!PumpUntil(w, [&] { return w.MsgBox() != nullptr; }))
            return false;
        // A non-fatal check on purpose of its form: the fatal ones need a function returning void.
        // A wrong text is therefore reported and the box is still answered, which keeps the window
        // from staying blocked.
        EXPECT_EQ(w.MsgBox()->Message(), question);
        if (yes)
            w.MsgBox()->ButtonPopUpMsgBox1Click();
        else
            w.MsgBox()->ButtonPopUpMsgBox2Click();
        // The effects of the answer are checked by the callers, so the function returns only after
        // the box has gone.
        return PumpUntil(w, [&] { return w.MsgBox() == nullptr; });
    }
    // Starts a demonstration book with the given number of stub pictures. The book receives plain
    // pointers while the fixture keeps ownership. Clearing the list destroys the pictures of an
    // earlier call, so a book still using them has to be removed before the next call.
    TAlbumProduct* Book(TMainNavi& w, int albumId, int pictures)
    {
        fPictures.clear();
        std::vector<TOrderImageBase*> list;
        for (int i = 0; i < pictures; ++i) {
            fPictures.push_back(std::make_unique<TStubPicture>(QStringLiteral("p-%1").arg(i)));
            list.push_back(fPictures.back().get());
        }
        return DemoBookStart(w, albumId, list);
    }

    // Owns the pictures that the books point to. As a member of the fixture it outlives the local
    // variables of a test body, the window among them.
    std::vector<std::unique_ptr<TStubPicture>> fPictures;
};

// Neither type filters the road at this point: both tiles go on to the same size step. The type
// step is reopened for each of them, since a click leaves it.
TEST_F(AlbumStepsTest, AlbumTypeBothTilesLeadToTheSizeStep)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    for (bool premium : {false, true}) {
        auto types = Open<TCtrlTileChoiceAlbumTypes>(*w, wsTileChoiceAlbumTypes);
        ASSERT_NE(types, nullptr) << qPrintable(fLog.Text());
        // Fatal, because the button accessors used below count on both buttons being there.
        ASSERT_EQ(types->buttonsGet()->size(), 2u);
        EXPECT_EQ(types->PageTitle()->Text(), QStringLiteral("Some-day books or Premium books?"));
        EXPECT_EQ(types->OneDayButton()->Text(), QStringLiteral("Same-day photo books"));
        EXPECT_EQ(types->PremiumButton()->Text(), QStringLiteral("Premium photo books"));
        (premium ? types->PremiumButton() : types->OneDayButton())->Click();
        ASSERT_NE(Settle<TCtrlProductSizeAlbum>(*w), nullptr) << premium << " " << int(w->WorkflowStep());
    }
}

TEST_F(AlbumStepsTest, AlbumSizeTileTextsAsATable)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // A book with equal limits has a fixed count and gets the short text, "24 pages". Different
    // limits give the range, "From 20 to 60 pages", and put "From" before the price too.
    auto album = [](qint32 min, qint32 max, bool twoSided) {
        auto a = std::make_unique<AlbumPhotographe2>();
        a->SetNombrePagesMini(min);
        a->SetNombrePagesMaxi(max);
        a->SetRectoVerso(twoSided);
        return a;
    };
    // The type decides how the amount is written: as money for the two euro types, as a number of
    // packs for packs, and as nothing for the undefined type, even though its amount is 3.
    auto price = [](Tarif_TypeTarif type, double amount) {
        auto p = std::make_unique<PrixAlbum2>();
        p->SetTypeDeTarif(type);
        p->SetCout(amount);
        return p;
    };
    // The expected prices are formatted by the window itself, so the table checks which amount and
    // which wording are chosen, not the currency format. Packs round to the nearest whole number:
    // 2.6 and 3.2 both become 3.
    const struct {
        const char* name;
        std::unique_ptr<AlbumPhotographe2> album;
        std::unique_ptr<PrixAlbum2> price;
        QString description, priceText;
    } cases[] = {
        {"a fixed count", album(24, 24, true), price(Tarif_TypeTarif::EurosMagasin, 34.9),
         "24 pages\nPages front and back printed", w->priceToStr(TMoney::FromDouble(34.9), true)},
        {"a variable count", album(20, 60, false), price(Tarif_TypeTarif::EurosCB, 27.9),
         "From 20 to 60 pages\nPages front printed",
         "From " + w->priceToStr(TMoney::FromDouble(27.9), true)},
        {"packs, rounded to whole packs", album(24, 24, true), price(Tarif_TypeTarif::Packs, 2.6),
         "24 pages\nPages front and back printed", w->pricePackToStr(3, true)},
        {"packs of a variable count", album(20, 40, true), price(Tarif_TypeTarif::Packs, 3.2),
         "From 20 to 40 pages\nPages front and back printed", "From " + w->pricePackToStr(3, true)},
        {"no kind of price", album(24, 24, true), price(Tarif_TypeTarif::Undef, 3), "24 pages\nPages front and back printed",
         ""},
    };
    for (const auto& c : cases) {
        const TAlbumSizeTileTexts t = AlbumSizeTileTexts(w.get(), *c.album, c.price.get());
        EXPECT_EQ(t.description, c.description) << c.name;
        EXPECT_EQ(t.price, c.priceText) << c.name;
    }
    // The shop's two books as the step shows them.
    auto sizes = Open<TCtrlProductSizeAlbum>(*w, wsProductSizeAlbum);
    ASSERT_NE(sizes, nullptr) << qPrintable(fLog.Text());
    EXPECT_EQ(sizes->TopBarTitle(), QStringLiteral("Choose a book size"));
    // The count is fixed by a fatal check before the front tile is read further down.
    ASSERT_EQ(sizes->Tiles().size(), 2u);
    TProductAlbumSizeButton* fixed = SizeTile(*sizes, kDemoBookFixed);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->subText(), QStringLiteral("Photo book A4 24 pages"));
    EXPECT_EQ(fixed->description(), QStringLiteral("24 pages\nPages front and back printed"));
    // The tile's proportion here is a single page, 297 x 210. The theme step uses the double page
    // of 594 for the same book.
    EXPECT_EQ(std::pair(fixed->x(), fixed->y()), std::pair(297, 210));
    EXPECT_EQ(sizes->Tiles().front()->id(), kDemoBookVariable) << "in display order";
    EXPECT_EQ(sizes->productDetails(fixed), QStringLiteral("Photo book A4 landscape, 24 pages, hard cover"));
    // Only the end of the title is compared, so whatever stands on the lines before the book's
    // name is left open.
    EXPECT_TRUE(sizes->productTitle(fixed).endsWith(QStringLiteral("\nPhoto book A4 24 pages")));
}

// Two of the ways through the question. With Yes the edited book is replaced: one book is left and
// its 3 pictures move to the new one. With No it stays beside the new book, which makes two, and
// the new one starts with no pictures.
TEST_F(AlbumStepsTest, AlbumSizeCreationAsksKeepsOrCarriesTheEditedBook)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TPrintOrder& order = *w->GetOrder();
    const struct {
        const char* name;
        int edited, chosen;
        bool yes;
        size_t books;
        int pictures;
    } cases[] = {
        {"the same size, Yes: the pictures carried", kDemoBookVariable, kDemoBookVariable, true, 1, 3},
        {"another size, No: the edited book stays", kDemoBookVariable, kDemoBookFixed, false, 2, 0},
    };
    for (const auto& c : cases) {
        // Both cases run in the same window, so the cart is emptied first. Otherwise the number of
        // books expected below would include those of the case before. This also has to come
        // before the pictures are renewed.
        order.ProductsClean();
        for (TAlbumProduct* b : order.AlbumProducts())
            order.AlbumProductDel(b, false);
        TAlbumProduct* edited = Book(*w, c.edited, 3);
        ASSERT_NE(edited, nullptr);
        // Built: an empty book would leave the cart by itself.
        Data(*w).BuildAlbumIfEmpty();
        auto sizes = Open<TCtrlProductSizeAlbum>(*w, wsProductSizeAlbum);
        ASSERT_NE(sizes, nullptr) << qPrintable(fLog.Text());
        TProductAlbumSizeButton* tile = SizeTile(*sizes, c.chosen);
        ASSERT_NE(tile, nullptr);
        ASSERT_NE(tile->albumPreview(), nullptr);
        // The number is copied before the choice, because the tile and its preview belong to the
        // step that the choice leaves.
        const qint32 seed = tile->albumPreview()->randomSeedMem();
        sizes->executeChoiceButtonClick(tile, nullptr);
        ASSERT_TRUE(Answer(*w, QStringLiteral("Do you want to delete the current book before creating the new one ?"),
                           c.yes))
            << c.name;
        // The step number is enough here, as the checks concern the order and the workflow data
        // and not the theme form.
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsAlbumTheme; })) << c.name;
        ASSERT_EQ(order.AlbumProducts().size(), c.books) << c.name;
        TAlbumProduct* made = Data(*w).currentAlbumProduct();
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_NE(made, edited) << c.name;
        EXPECT_EQ(made->Album()->AlbumPhotographeId(), c.chosen) << c.name;
        // The available pictures tell the two answers apart: 3 were carried over, or none.
        EXPECT_EQ(made->ImgsAvailableList()->GetCount(), c.pictures) << c.name;
        ASSERT_NE(made->BackgroundRange(), nullptr) << c.name;
        EXPECT_EQ(made->BackgroundRange()->Id(), 5401) << c.name << ": the book's own range";
        // The build repeats the preview's layout.
        EXPECT_EQ(Data(*w).randomSeedMem(), seed) << c.name;
    }
}

// The preview and the book must be laid out from the same seed, so that the customer gets the
// backgrounds seen on the tile. The test compares the seed itself and then the backgrounds of the
// first three pages.
TEST_F(AlbumStepsTest, AlbumSizeTheBuiltBookStartsFromItsPreviewsSeed)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto sizes = Open<TCtrlProductSizeAlbum>(*w, wsProductSizeAlbum);
    ASSERT_NE(sizes, nullptr) << qPrintable(fLog.Text());
    TProductAlbumSizeButton* tile = SizeTile(*sizes, kDemoBookVariable);
    ASSERT_NE(tile, nullptr);
    TAlbumProduct* preview = tile->albumPreview();
    ASSERT_NE(preview, nullptr);
    // The tile goes with the step: what the preview shows is noted first.
    const qint32 seed = preview->randomSeedMem();
    std::vector<qint32> previewBackgrounds;
    // The loop also stops at the end of a shorter preview. The check on the size after it then
    // fails clearly instead of comparing missing entries.
    for (int i = 0; i < 3 && i < preview->GetPagesList()->GetCount(); ++i) {
        auto* its = dynamic_cast<TCustomizedAlbumPageBase*>(preview->GetPagesList()->GetItem(i));
        // The value -1 stands for a page without a background or of another class. The built book
        // is read with the same rule, so two pages without a background count as equal.
        previewBackgrounds.push_back(its && its->BgAlbum() ? its->BgAlbum()->Id() : -1);
    }
    ASSERT_EQ(previewBackgrounds.size(), 3u);
    sizes->executeChoiceButtonClick(tile, nullptr);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsAlbumTheme; }));
    TAlbumProduct* book = Data(*w).currentAlbumProduct();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(Data(*w).randomSeedMem(), seed);
    // The pictures are added after the choice, since the book does not exist before it, and ahead
    // of the build, which needs them.
    for (int i = 0; i < 3; ++i)
        fPictures.push_back(std::make_unique<TStubPicture>(QStringLiteral("s-%1").arg(i)));
    for (auto& p : fPictures)
        book->ImgsAvailableList()->Add(p.get());
    // The frames per page are set directly, in place of the step that would ask for them, and must
    // be known when the build starts.
    Data(*w).SetnbFramesPerPage(afpp_multi);
    Data(*w).BuildAlbumIfEmpty();
    // Fatal, as the first three pages are read by index below.
    ASSERT_GE(book->GetPagesList()->GetCount(), 3);
    // The covers and the first inner page lie where the preview put them.
    for (int i = 0; i < 3; ++i) {
        auto* mine = dynamic_cast<TCustomizedAlbumPageBase*>(book->GetPagesList()->GetItem(i));
        ASSERT_TRUE(mine) << i;
        EXPECT_EQ(mine->BgAlbum() ? mine->BgAlbum()->Id() : -1, previewBackgrounds[std::size_t(i)]) << i;
    }
}

// Choosing a theme for a built book has to reach the pages as well as the book's range, and the
// build must survive without a question being answered.
TEST_F(AlbumStepsTest, AlbumThemeANewThemeGivesTheBuiltPagesItsBackgrounds)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TAlbumProduct* book = Book(*w, kDemoBookVariable, 4);
    ASSERT_NE(book, nullptr);
    Data(*w).BuildAlbumIfEmpty();
    ASSERT_TRUE(Data(*w).isAlbumBuilt());
    auto themes = Open<TCtrlAlbumTheme>(*w, wsAlbumTheme);
    ASSERT_NE(themes, nullptr) << qPrintable(fLog.Text());
    EXPECT_EQ(themes->MoreButton()->Text(), QStringLiteral("More Themes"));
    EXPECT_EQ(themes->TopBarTitle(), QStringLiteral("Choose a theme for your book"));
    ASSERT_EQ(themes->Tiles().size(), 2u);
    // The second tile is taken, whose range 5402 differs from the book's own 5401. Choosing the
    // first would not prove a change.
    auto* sand = dynamic_cast<TBackgroundRangeButton*>(themes->Tiles()[1]);
    ASSERT_NE(sand, nullptr);
    EXPECT_EQ(sand->description(), QStringLiteral("Sand"));
    EXPECT_EQ(std::pair(sand->x(), sand->y()), std::pair(594, 210)) << "a double page";
    themes->onChoiceButtonClick(sand);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsAlbumFramesPerPage; })) << int(w->WorkflowStep());
    EXPECT_EQ(book->BackgroundRange()->Id(), 5402);
    int inner = 0;
    // Pages of other classes, and inner pages without a background, are passed over. The counter
    // is there because a loop that matched nothing would otherwise let the test succeed.
    for (TCustomizedPageBase* p : book->GetPagesList()->ToArray())
        if (auto* page = dynamic_cast<TCustomizedAlbumPage*>(p); page && page->BgAlbum()) {
            ++inner;
            EXPECT_EQ(page->BgAlbum()->Id(), 5302);
        }
    EXPECT_GT(inner, 0);
}

// The new range is refused before anything is changed: the message appears, the step stays and the
// book keeps the range it had.
TEST_F(AlbumStepsTest, AlbumThemeARangeWithoutAFittingBackgroundShowsTheErrorAndStays)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TAlbumProduct* book = Book(*w, kDemoBookVariable, 4);
    Data(*w).BuildAlbumIfEmpty();
    ASSERT_TRUE(Data(*w).isAlbumBuilt());
    GammeFond2* before = book->BackgroundRange();
    auto themes = Open<TCtrlAlbumTheme>(*w, wsAlbumTheme);
    ASSERT_NE(themes, nullptr) << qPrintable(fLog.Text());
    auto* tile = dynamic_cast<TBackgroundRangeButton*>(themes->Tiles()[1]);
    ASSERT_NE(tile, nullptr);
    // A range made up for the test, naming a background id of its own. It replaces the one on a
    // real tile, so the usual click path meets the failure.
    GammeFond2 none;
    none.SetId(9999);
    none.SetFamilleFondId(7);
    none.SetFondAlbumIds({9998});
    tile->SetbackgroundRange(&none);
    themes->onChoiceButtonClick(tile);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    EXPECT_TRUE(w->MsgBox()->Message().contains(QStringLiteral("No background found"))) << qPrintable(w->MsgBox()->Message());
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() == nullptr; }));
    EXPECT_EQ(w->WorkflowStep(), wsAlbumTheme);
    EXPECT_EQ(book->BackgroundRange(), before) << "the pages keep their range";
    // The range is a local variable that is destroyed before the step and the window, so the tile
    // must let go of its pointer first.
    tile->SetbackgroundRange(nullptr);
}

// Follows the tiles of a book that is not yet built: their order and texts, the one-time measuring
// of the text lines, and the choice made without a question.
TEST_F(AlbumStepsTest, FramesPerPageTilesOfTheDemonstrationBook)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    Book(*w, kDemoBookVariable, 4);
    auto step = Open<TCtrlAlbumFramesPerPage>(*w, wsAlbumFramesPerPage);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    EXPECT_EQ(step->TopBarTitle(), QStringLiteral("How many photos per page ?"));
    ASSERT_EQ(step->buttonsGet()->size(), 3u);
    // Collected into one list, so a single comparison covers both the wording and the order.
    std::vector<QString> texts;
    for (TButton* b : *step->buttonsGet())
        texts.push_back(static_cast<TTileButton*>(b)->description());
    EXPECT_EQ(texts, (std::vector<QString>{"One Photo Per Page", "Multiple Photos Per Page", "Blank, Let Me Arrange"}));
    EXPECT_FLOAT_EQ(step->ReferenceHeight(), 500.0f / 594 * 210);
    // The tiles' text lines were measured and stored once; the re-layout ran once.
    ASSERT_TRUE(PumpUntil(*w, [&] { return step->isGuiReady(); }));
    // An upper limit and not an exact count: no re-layout at all passes too, while a second one
    // would mean that the measured height keeps triggering new layouts.
    EXPECT_LE(step->ResizeTaskRuns(), 1);
    // The measured height is kept in the shared style info as the bottom margin under the step's
    // key, and the step must be laid out with that same value.
    EXPECT_EQ(float(TGlobalStyleInfo::Get(step->TextHeightKey()).bottom()), step->MarginAddHeight());
    // Choosing one photo a page: the page count shown for this variable book.
    auto* one = static_cast<TAlbumFramesPerPageButton*>(step->buttonsGet()->front());
    step->buttonClick(one);
    EXPECT_EQ(int(Data(*w).nbFramesPerPage()), int(afpp_one));
    // The page count can be chosen for a book from 20 to 60 pages, so its step is shown. Compare
    // the fixed book below, where it is hidden.
    EXPECT_TRUE(w->getWorkflowStepVisible(wsAlbumPagesCount));
    EXPECT_TRUE(w->getWorkflowStepVisible(wsSelectImageCommon));
}

// A built book holds edits that a new choice would lose. The test asks twice from the same step,
// so it also shows that a refusal leaves the question free to come again.
TEST_F(AlbumStepsTest, FramesPerPageABuiltBookAsksAndNoChangesNothing)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TAlbumProduct* book = Book(*w, kDemoBookVariable, 4);
    Data(*w).BuildAlbumIfEmpty();
    const int pages = book->GetPagesList()->GetCount();
    auto step = Open<TCtrlAlbumFramesPerPage>(*w, wsAlbumFramesPerPage);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    // The first tile means one photo a page, while the book stands at several, so the click is a
    // real change.
    auto* one = static_cast<TAlbumFramesPerPageButton*>(step->buttonsGet()->front());
    const QString question = QStringLiteral(
        "Do you really want to change the number of frames per page?\nYou will lose all your edit like adding text, "
        "frames, rotations, page moving and so on...");
    step->buttonClick(one);
    ASSERT_TRUE(Answer(*w, question, false));
    EXPECT_EQ(int(Data(*w).nbFramesPerPage()), int(afpp_multi));
    EXPECT_TRUE(Data(*w).isAlbumBuilt());
    EXPECT_EQ(book->GetPagesList()->GetCount(), pages);
    // A refusal must not move the workflow on either: the customer is still at the choice.
    EXPECT_EQ(w->WorkflowStep(), wsAlbumFramesPerPage);
    // Yes: the build is dropped and the choice made.
    step->buttonClick(one);
    ASSERT_TRUE(Answer(*w, question, true));
    EXPECT_EQ(int(Data(*w).nbFramesPerPage()), int(afpp_one));
    // The answer drops the build without making a new one at once.
    EXPECT_FALSE(Data(*w).isAlbumBuilt());
}

// With blank pages on a phone the customer goes on without choosing pictures first, so that step
// is hidden once the choice is made.
TEST_F(AlbumStepsTest, FramesPerPageBlankPagesSkipThePictureSelectionOnAPhone)
{
    // The mode is set before the window connects, as the window is made for the mode it finds.
    fCfg->SetKVuseMode(Mobile);
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    Book(*w, kDemoBookFixed, 0);
    auto step = Open<TCtrlAlbumFramesPerPage>(*w, wsAlbumFramesPerPage);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    auto* blank = static_cast<TAlbumFramesPerPageButton*>(step->buttonsGet()->back());
    // Confirms that the last tile really is the blank one before it is clicked, since the cast and
    // the position alone would not show it.
    ASSERT_EQ(int(blank->nbFramesPerPage()), int(afpp_none));
    step->buttonClick(blank);
    EXPECT_FALSE(w->getWorkflowStepVisible(wsSelectImageCommon));
    EXPECT_FALSE(w->getWorkflowStepVisible(wsAlbumPagesCount)) << "a fixed count";
}

// Moves the bar of a book that is not built, where no question comes up, and checks the count, the
// three prices and the warning after each move.
TEST_F(AlbumStepsTest, AlbumPagesCountMovesPricesAndTheWarning)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // Started without pictures, and the 45 are added by hand. With one picture on the first page
    // and two on each other, 22 pages hold 43 and 24 hold 47, so the warning ends between these
    // two counts.
    TAlbumProduct* book = Book(*w, kDemoBookVariable, 0);
    // More pictures than twenty pages of two frames hold (and the first page's one).
    for (int i = 0; i < 45; ++i) {
        fPictures.push_back(std::make_unique<TStubPicture>(QStringLiteral("m-%1").arg(i)));
        book->ImgsAvailableList()->Add(fPictures.back().get());
    }
    auto step = Open<TCtrlAlbumPagesCount>(*w, wsAlbumPagesCount);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    // The workflow data is told that the count is being set for as long as this step is open, and
    // opening it is enough for that.
    EXPECT_TRUE(Data(*w).InNbPagesSetting());
    EXPECT_EQ(step->MaxPages()->Text(), QStringLiteral("Maximum\n60 pages"));
    EXPECT_EQ(step->MinPages()->Text(), QStringLiteral("Minimum\n20 pages"));
    EXPECT_EQ(step->SelectedImages()->Text(), QStringLiteral("45"));
    EXPECT_EQ(step->TrackBar()->SmallChange(), 2) << "printed on both sides";
    EXPECT_TRUE(step->TitleRow()->Visible());
    const QString base = w->priceToStr(book->GetUnitPrice(1, false), true);
    // The second argument picks the price of one extra page, where false gives the price of the
    // book with its minimum of pages.
    const TProductPrice extraOne = book->GetUnitPrice(1, true);
    const struct {
        const char* name;
        float value;
        int pages;
        bool warn;
    } cases[] = {
        {"the minimum", 20, 20, true},
        {"an odd count becomes the next even one", 21, 22, true},
        {"enough pages for every picture", 24, 24, false},
        {"past the maximum", 70, 60, false},
    };
    for (const auto& c : cases) {
        // Nothing is pumped between this move and the checks, so the count, texts and warning have
        // to be updated within the call. The bar itself is corrected as well: 21 becomes 22, and
        // 70 is held at 60.
        step->TrackBar()->SetValue(c.value);
        EXPECT_EQ(Data(*w).GetnbPagesForBuild(), c.pages) << c.name;
        EXPECT_EQ(int(step->TrackBar()->Value()), c.pages) << c.name;
        EXPECT_EQ(step->Pages()->Text(), QString::number(c.pages)) << c.name;
        EXPECT_EQ(step->WarnRow()->Visible(), c.warn) << c.name;
        TProductPrice extra = extraOne;
        // Pages above the minimum of 20 are charged one by one. At 24 pages that is 4 times the
        // unit, and at the maximum 40 times.
        extra.price = extra.price * (c.pages - 20);
        TProductPrice sub = book->GetUnitPrice(1, false);
        sub.price = sub.price + extra.price;
        EXPECT_EQ(step->BasePrice()->Text(), base) << c.name;
        EXPECT_EQ(step->ExtraPrice()->Text(), w->priceToStr(extra, true)) << c.name;
        EXPECT_EQ(step->SubTotal()->Text(), w->priceToStr(sub, true)) << c.name;
        // At the minimum the extra price is still written out as a zero in the same kind of price,
        // and the total equals the base price.
        if (c.pages == 20) {
            EXPECT_EQ(step->ExtraPrice()->Text(), w->priceToStr(TProductPrice(1, TMoney(), extraOne.priceType), true));
            EXPECT_EQ(step->SubTotal()->Text(), base);
        }
    }
}

// Covers both answers for a built book. The question belongs to the first move, and later moves
// while it is open neither open another nor change what is being asked.
TEST_F(AlbumStepsTest, AlbumPagesCountABuiltBookAsksOnceWhateverTheMoves)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TAlbumProduct* book = Book(*w, kDemoBookVariable, 6);
    Data(*w).BuildAlbumIfEmpty();
    ASSERT_TRUE(Data(*w).isAlbumBuilt());
    auto step = Open<TCtrlAlbumPagesCount>(*w, wsAlbumPagesCount);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    // The count to return to. The moves below add even numbers, so the steps of two pages do not
    // alter them.
    const int built = Data(*w).GetnbPagesForBuild();
    const QString question = QStringLiteral(
        "Do you really want to change the number of pages?\nYou will lose all your edit like adding text, frames, "
        "rotations, page moving and so on...");
    // No: the bar goes back, the book keeps its pages.
    step->TrackBar()->SetValue(float(built + 4));
    // A second move before the answer. If each move asked, another box would stand here after the
    // first was closed, and the wait in the helper would not end.
    step->TrackBar()->SetValue(float(built + 8));
    ASSERT_TRUE(Answer(*w, question, false));
    // The bar had been left at another place, so a refusal has to set it back, and doing so must
    // not raise the question anew.
    EXPECT_EQ(int(step->TrackBar()->Value()), built);
    EXPECT_TRUE(Data(*w).isAlbumBuilt());
    EXPECT_EQ(Data(*w).GetnbPagesForBuild(), built);
    // Moves while the question is open ask nothing more; Yes makes the one asked change.
    step->TrackBar()->SetValue(float(built + 4));
    // The question was opened for four pages more. The bar then goes on to twelve more, but Yes
    // still makes the change of four.
    step->TrackBar()->SetValue(float(built + 10));
    step->TrackBar()->SetValue(float(built + 12));
    ASSERT_TRUE(Answer(*w, question, true));
    EXPECT_EQ(w->MsgBox(), nullptr);
    // Dropping the build keeps the newly chosen count, which the next build then uses.
    EXPECT_FALSE(Data(*w).isAlbumBuilt());
    EXPECT_EQ(Data(*w).GetnbPagesForBuild(), built + 4);
    // The bar comes back from its last place, twelve pages up, to the count that was agreed.
    EXPECT_EQ(int(step->TrackBar()->Value()), built + 4);
    (void)book;
}

// The design follows the mode set before connecting. With the title row hidden, the form is given
// the height of the tabs less 10.
TEST_F(AlbumStepsTest, AlbumPagesCountTheMobileDesignHidesTheTitleRow)
{
    fCfg->SetKVuseMode(Mobile);
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    Book(*w, kDemoBookVariable, 3);
    auto step = Open<TCtrlAlbumPagesCount>(*w, wsAlbumPagesCount);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    EXPECT_FALSE(step->TitleRow()->Visible());
    const TControl& tabs = w->TabControlMain();
    EXPECT_FLOAT_EQ(float(step->Room().height()), tabs.Height() - 10) << "the title's height given to the form";
    // The form must be scaled from the room the step has stored, so the scale is worked out again
    // from that same value.
    EXPECT_FLOAT_EQ(step->FormContainer()->Scale().x(), PagesCountFormScale(step->Room()));
}

// The customer's road on the real window: from the home step's tile to the
// book overview with its built spreads.
TEST_F(AlbumStepsTest, AlbumRoadFromHomeToTheBookOverview)
{
    // Done before the window is made, so that the overview is connected by the time the road
    // reaches it. The other tests stop before the overview and do without this.
    ConnectOverviewsToWorkflows();
    // The shop's kiosk, whose pictures come from the media.
    fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
    // Login, password and mode have to be in the settings before the connection is made, which
    // happens further down.
    fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
    fCfg->SetKVuseMode(Kiosk);
    // Twelve demonstration pictures: more than the book's fewest (10).
    const QString demo = fCfg->CalcDemoImagePath();
    // The folder may not exist yet, and saving an image does not create it.
    QDir().mkpath(demo);
    // Hues 30 degrees apart, from 0 to 330, make each of the twelve pictures a different colour.
    for (int i = 0; i < 12; ++i) {
        QImage img(400, 300, QImage::Format_RGB32);
        img.fill(QColor::fromHsv(i * 30, 150, 210));
        ASSERT_TRUE(img.save(demo + QStringLiteral("/demo_%1.jpg").arg(i), "JPG"));
    }
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    w->GetOrder()->SetacceptedCgv(true);
    // A hint in front is read and closed.
    auto hintsClosed = [&] {
        // Does nothing if the controller in front is not a hint, so it can be called at each place
        // where one might appear.
        if (auto hint = std::dynamic_pointer_cast<TCtrlPopupHelpInfo>(w->getCurrentController()))
            hint->OkClick();
        return PumpUntil(*w, [&] { return w->IsGuiReady(); });
    };
    // The home step is where the connected window starts, so it is looked up directly. From here
    // on the workflow is entered by its tile, not by the helper that sets it.
    auto home = Step<TCtrlTileChoiceHomeProducts>(*w);
    ASSERT_NE(home, nullptr);
    home->Tile(pvt_book)->Click();
    // The media first: the demonstration pictures.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsTileChoiceSourceMedia && w->IsGuiReady(); }))
        << int(w->WorkflowStep());
    // The source is written into the workflow data instead of clicking a tile, and the Next action
    // then carries it on.
    TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get())->SetphotoSourceChoice(psc_demo);
    w->ActionNextClick();
    ASSERT_NE(Settle<TCtrlProductSizeAlbum>(*w), nullptr) << int(w->WorkflowStep());
    // The type step, as the cart opens it, leads back to the sizes.
    w->goWorkflowStep(wsTileChoiceAlbumTypes, false, true);
    auto types = Settle<TCtrlTileChoiceAlbumTypes>(*w);
    ASSERT_NE(types, nullptr) << int(w->WorkflowStep());
    types->PremiumButton()->Click();
    auto sizes = Settle<TCtrlProductSizeAlbum>(*w);
    ASSERT_NE(sizes, nullptr) << int(w->WorkflowStep());
    SizeTile(*sizes, kDemoBookVariable)->Click();
    // The book has a description: its information popup, then Order.
    TCtrlPopupProductInfo* info = nullptr;
    // The assignment inside the condition keeps the popup that ended the wait. The pointer does
    // not own it, so it is used only while the popup is in front.
    ASSERT_TRUE(PumpUntil(*w, [&] { return (info = dynamic_cast<TCtrlPopupProductInfo*>(w->getCurrentController().get())); }));
    EXPECT_EQ(info->DetailsText()->Text(), QStringLiteral("Photo book A4 landscape, hard cover"));
    info->OrderButton()->Click();
    auto themes = Settle<TCtrlAlbumTheme>(*w);
    ASSERT_NE(themes, nullptr) << int(w->WorkflowStep());
    themes->Tiles().front()->Click();
    auto perPage = Settle<TCtrlAlbumFramesPerPage>(*w);
    ASSERT_NE(perPage, nullptr) << int(w->WorkflowStep());
    // Index 1 is the tile for several photos a page, second of the three choices. The check after
    // it would catch a changed order.
    perPage->buttonsGet()->at(1)->Click();
    EXPECT_EQ(int(Data(*w).nbFramesPerPage()), int(afpp_multi));
    auto select = Settle<TCtrlSelectImageCommon>(*w);
    ASSERT_NE(select, nullptr) << int(w->WorkflowStep());
    // The list fills while the window is pumped. Selecting before the feed has ended would take
    // only the pictures loaded so far, and the count of 12 below would fail.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        return select->List() && !select->List()->feedInProgress() && select->List()->RootFolder()->Count() > 0;
    }));
    select->SelectAllButton()->Click();
    // Selecting everything asks for a confirmation first, and the first button accepts it.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() == nullptr; }));
    TAlbumProduct* book = Data(*w).currentAlbumProduct();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->ImgsAvailableList()->GetCount(), 12);
    ASSERT_TRUE(hintsClosed());
    // The selection's Next: the overview builds the book (the selection step
    // leaves the page count out there; the overview puts it back).
    w->ActionNextClick();
    auto overview = Settle<TCtrlOverviewAlbum>(*w);
    ASSERT_NE(overview, nullptr) << int(w->WorkflowStep());
    ASSERT_TRUE(hintsClosed());
    EXPECT_TRUE(Data(*w).isAlbumBuilt());
    // The step has to be visible again here, or the Previous action below would pass over it.
    EXPECT_TRUE(w->getWorkflowStepVisible(wsAlbumPagesCount)) << "a variable count";
    // Back to the page count: more pages ask first, then the overview shows the new build.
    w->ActionPreviousClick();
    auto count = Settle<TCtrlAlbumPagesCount>(*w);
    ASSERT_NE(count, nullptr) << int(w->WorkflowStep());
    const int pages = Data(*w).GetnbPagesForBuild();
    // Two pages are the smallest change this book allows, and enough to bring up the question
    // because the overview has built it.
    count->TrackBar()->SetValue(float(pages + 2));
    ASSERT_TRUE(Answer(*w, QStringLiteral("Do you really want to change the number of pages?\nYou will lose all your "
                                          "edit like adding text, frames, rotations, page moving and so on..."),
                       true));
    EXPECT_EQ(Data(*w).GetnbPagesForBuild(), pages + 2);
    count->NextButton()->Click();
    // The answer dropped the build, so the overview has to make it again on this second visit, now
    // with the new count.
    overview = Settle<TCtrlOverviewAlbum>(*w);
    ASSERT_NE(overview, nullptr) << int(w->WorkflowStep());
    ASSERT_TRUE(hintsClosed());
    EXPECT_TRUE(Data(*w).isAlbumBuilt());
    // The page list holds four entries more than the chosen count: a book of 24 pages has 28.
    EXPECT_EQ(book->GetPagesList()->GetCount(), Data(*w).GetnbPagesForBuild() + 4) << "its pages and covers";
    ASSERT_NE(overview->List(), nullptr);
    // Two facing pages share one entry, so the list must have more than half as many entries as
    // there are pages, for example more than 12 for 24.
    EXPECT_GT(overview->List()->RootFolder()->Count(), Data(*w).GetnbPagesForBuild() / 2) << "the spreads";
    ASSERT_EQ(w->GetOrder()->AlbumProducts().size(), 1u);
    // The change of count rebuilt the pages within the same book: the cart still holds one
    // product, and it is the object noted before the first build.
    EXPECT_EQ(w->GetOrder()->AlbumProducts().front(), book);
}

} // namespace
