// The card and calendar choice steps: their pure rules, then the steps in
// the real window over the laboratory simulator's demonstration shop.
#include "labservice/contract/records.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/order/print_order.h"
#include "order/prices/money.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/products/template_product.h"
#include "order/testsupport/stub_picture.h"
#include "order/workflow/calendar_workflow_data.h"
#include "order/workflow/card_workflow_data.h"
#include "order/workflow/template_catalog.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/list_box.h"
#include "platform/gui/styled/tab_control.h"
#include "popups/info/info_popups.h"
#include "popups/products/ctrl_popup_product_info.h"
#include "screens/home/ctrl_home_products.h"
#include "screens/home/home_button.h"
#include "screens/ordering_screens.h"
#include "screens/templates/calendar_choice.h"
#include "screens/templates/card_choice.h"
#include "screens/templates/start_date.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/testsupport/station_window_test.h"
#include "shell/workflow/step_registry.h"

#include <gtest/gtest.h>

namespace {

// Month counts run as year * 12 + m - 1 with m from 1 to 12, so month(2025, 1) is 24300. The month
// lists and the month box count from 0 instead, so a value from there needs 1 added before it is
// passed here.
qint32 month(qint32 year, qint32 m)
{
    return TTemplateProduct::getDateAsInt(year, m);
}

// ------------------------------------------------------------------ pure rules

TEST(CardChoice, ThemeTilesFollowTheModeAndTheirCaptionsTheTable)
{
    // The ids sit around the border between the two modes: 47 is a classic theme, 101 a designer
    // one, and 100 gets no tile in either. An empty caption is how CardThemeCaption says that
    // there is no tile.
    const struct {
        bool designer;
        qint32 id;
        bool tile;
    } cases[] = {
        {false, 5, true},    {false, 47, true},   {false, 100, false}, {false, 101, false}, {false, 150, false},
        {true, 5, false},    {true, 47, false},   {true, 100, false},  {true, 101, true},   {true, 150, true},
    };
    for (const auto& c : cases) {
        const QString caption = CardThemeCaption(c.designer, c.id);
        EXPECT_EQ(!caption.isEmpty(), c.tile) << c.designer << " " << c.id;
        // The id is padded to three digits with zeros, so theme 5 gives a key ending in Type005
        // and theme 101 one ending in Type101.
        if (c.tile) {
            // Untranslated, the caption is the key of the theme's name.
            EXPECT_EQ(caption, QStringLiteral("Common.TypeTemplateVandrel.Type%1").arg(c.id, 3, 10, QLatin1Char('0')));
            // Codes 10 and 13 are line feed and carriage return: the caption has to stay on one
            // line.
            EXPECT_FALSE(caption.contains(QChar(10)) || caption.contains(QChar(13)));
        }
    }
}

TEST(CardBackground, TheFilterTakesEitherOrientationAndAVersoForTwoSidedCards)
{
    // Builds a format with just the three properties that the cases vary. It is returned as a
    // unique_ptr, so the table below owns its formats and its rows can be visited by reference but
    // not copied.
    auto format = [](qint32 w, qint32 h, bool twoSided) {
        auto t = std::make_unique<Tirage2>();
        t->SetTemplateLargeur(w);
        t->SetTemplateHauteur(h);
        t->SetTemplateRectoVerso(twoSided);
        return t;
    };
    // The third row shares one side, 148, with the chosen format and still does not fit: both
    // sides have to match, straight or swapped. A verso is required of two-sided cards, while on a
    // one-sided card an extra verso does no harm.
    const struct {
        const char* name;
        std::unique_ptr<Tirage2> chosen, ofTemplate;
        bool verso, fits;
    } cases[] = {
        {"the same size", format(148, 105, false), format(148, 105, false), false, true},
        {"swapped sizes", format(148, 105, false), format(105, 148, false), false, true},
        {"another size", format(148, 105, false), format(210, 148, false), false, false},
        {"two-sided without verso", format(148, 105, true), format(148, 105, true), false, false},
        {"two-sided with verso", format(148, 105, true), format(105, 148, true), true, true},
        {"one-sided with verso", format(148, 105, false), format(148, 105, false), true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CardBackgroundFits(*c.chosen, *c.ofTemplate, c.verso), c.fits) << c.name;
}

TEST(StartDate, TheListsKeepTwelveMonthsInsideTheGrid)
{
    // These are 24300 and 24335. Twelve months must still follow the start, so the last possible
    // start is 24335 - 11 = 24324, January 2027. That is why 2027 is offered as a year although it
    // has a single month.
    const qint32 jan2025 = month(2025, 1), dec2027 = month(2027, 12);
    EXPECT_EQ(StartDateYears(jan2025, dec2027), (std::vector<qint32>{2025, 2026, 2027}));
    std::vector<int> all(12);
    for (int i = 0; i < 12; ++i)
        all[i] = i;
    // The selected column is an index into the months of the row, not a month number. In the last
    // row the list begins at April (3), so the kept June (5) is expected at index 2. A previous
    // month before the first one offered is dropped, giving -1, while one after the last is pulled
    // back to the last.
    const struct {
        const char* name;
        qint32 year, dateMin, dateMax;
        int previous;
        std::vector<int> months;
        int selected;
    } cases[] = {
        {"2025 whole", 2025, jan2025, dec2027, -1, all, -1},
        {"2026 whole, March kept", 2026, jan2025, dec2027, 2, all, 2},
        {"2027 January alone", 2027, jan2025, dec2027, -1, {0}, 0},
        {"November then the last year: its last month", 2027, jan2025, dec2027, 10, {0}, 0},
        {"the first year, an earlier month: none", 2025, month(2025, 4), dec2027, 1, {3, 4, 5, 6, 7, 8, 9, 10, 11},
         -1},
        {"the first year keeps a month it offers", 2025, month(2025, 4), dec2027, 5, {3, 4, 5, 6, 7, 8, 9, 10, 11}, 2},
    };
    for (const auto& c : cases) {
        // A previous of -1 does not give the same result everywhere: a full 2025 stays unselected,
        // whereas the lone January of 2027 is expected to be selected.
        const TStartDateMonths m = StartDateMonths(c.year, c.dateMin, c.dateMax, c.previous);
        EXPECT_EQ(m.months, c.months) << c.name;
        EXPECT_EQ(m.selected, c.selected) << c.name;
    }
    // Fewer than twelve months: its year, and no month to start in.
    EXPECT_EQ(StartDateYears(month(2025, 10), month(2026, 3)), (std::vector<qint32>{2025}));
    // October 2025 is 24309 and March 2026 is 24314. The last start would be 24314 - 11 = 24303,
    // which lies before the first month of the grid, so the month list comes out empty.
    EXPECT_TRUE(StartDateMonths(2025, month(2025, 10), month(2026, 3), -1).months.empty());
}

TEST(StartDate, TheRowsAreScaledToTheTabAndCentred)
{
    // At scale 2 the title is 700 wide, which leaves (1200 - 700) / 2 = 250 on each side. The
    // block that is centred is 400 high, since (713 - 400) / 2 = 156.5. The rows themselves end at
    // 456.5 + 70 = 526.5, so 30 of those 400 lie below the Continue row.
    const TStartDateRows r = StartDateLayoutCompute(QSizeF(1200, 713), QSizeF(350, 50), 25, 25, 35);
    EXPECT_FLOAT_EQ(r.scale, 2);
    EXPECT_FLOAT_EQ(r.x, 250);
    EXPECT_FLOAT_EQ(r.titleY, 156.5);
    EXPECT_FLOAT_EQ(r.yearY, 296.5);
    EXPECT_FLOAT_EQ(r.monthY, 356.5);
    EXPECT_FLOAT_EQ(r.continueY, 456.5);
    EXPECT_FLOAT_EQ(r.containerHeight, 713);
    // A narrow tab: smaller than 1, and the rows from the top when taller than it.
    const TStartDateRows n = StartDateLayoutCompute(QSizeF(195, 100), QSizeF(350, 50), 25, 25, 35);
    // The plain ratio 195 / 350 would be about 0.56. At 0.5 the title takes 175 and leaves 10 on
    // each side, so a margin is kept.
    EXPECT_FLOAT_EQ(n.scale, 0.5);
    // The block of 400 at scale 2 is 100 at scale 0.5, exactly the height of the tab, so centring
    // puts the title at 0 as well.
    EXPECT_FLOAT_EQ(n.titleY, 0);
    EXPECT_FLOAT_EQ(n.containerHeight, 100);
}

// ------------------------------------------------------------------ the window

class TemplateStepsTest : public TStationConnectionTest
{
protected:
    // The base fixture is set up first, then the screens and popups are registered, and this has
    // to happen before a test calls Connected() and moves the window to one of these steps.
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        RegisterOrderingScreens();
        RegisterInfoPopups();
    }
    // The step classes are taken out again before the base fixture is torn down, the reverse of
    // the order in SetUp, so that the next test can register them afresh.
    void TearDown() override
    {
        UnregisterStepClass(wsTileChoiceHomeProducts);
        UnregisterProductSizeSteps();
        UnregisterTemplateChoiceSteps();
        TStationConnectionTest::TearDown();
    }

    template <class T>
    std::shared_ptr<T> Step(TMainNavi& w)
    {
        // Gives null when the active step is of another class, which lets Settle use it as a test
        // for arrival. The result shares ownership of the step.
        return std::dynamic_pointer_cast<T>(w.ActiveStep());
    }
    template <class T>
    std::shared_ptr<T> Open(TMainNavi& w, TWorkflowType type, TWorkflowStep step)
    {
        // The workflow type is set before the move, so the step is entered with the right type
        // already in place. Settle then waits for the step and gives null if it does not arrive.
        w.setWorkflowType(type);
        w.goWorkflowStep(step, false, true);
        return Settle<T>(w);
    }
    template <class T>
    std::shared_ptr<T> Settle(TMainNavi& w)
    {
        // There are two waits. This one is for the step to become active, and its failure is
        // reported as null. After a first drawing, the second waits for the tab transition to end,
        // and its result is not looked at.
        if (!PumpUntil(w, [&] { return Step<T>(w) != nullptr && w.IsGuiReady(); }))
            return nullptr;
        RenderForm(w);
        PumpUntil(w, [&] { return w.IsGuiReady() && !w.TabControlMain().TransitionRunning(); });
        // The active step is read again rather than remembered, so a step that was left during the
        // second wait gives null or the new object, not the old one.
        return Step<T>(w);
    }
    // The frames of a theme's backgrounds, loaded as the steps ask them.
    bool FramesLoaded(TMainNavi& w, TTemplateVandrelData* tpl, qint32 theme)
    {
        // The request is made by theme and paper size, not by the id of the background, while the
        // wait is on this one background. The calendar tests pass a negative theme: -2 for the
        // page-per-month background and -3 for the annual one.
        const KZTtemplateVandrel2* t = tpl->TplVandrel();
        w.LoadWebSvcTemplateVandrelInfo(theme, t->LargeurPapier(), t->HauteurPapier());
        return PumpUntil(w, [&] { return tpl->isReady(); });
    }
    static Tirage2* Format(TMainNavi& w, qint32 id)
    {
        // The list is typed by a base class, so the cast passes over entries that are not a
        // Tirage2. The result is a plain pointer to the list's own object and must not be deleted
        // by the caller. An unknown id gives null.
        for (int i = 0; i < w.GetWebSvcTemplateProducts()->Count(); ++i)
            if (auto* t = dynamic_cast<Tirage2*>(w.GetWebSvcTemplateProducts()->Items(i)); t && t->Id() == id)
                return t;
        return nullptr;
    }
    // A picture in the product's first picture frame: a product with none is
    // dropped from the cart once it is no longer the one edited.
    static bool Fill(TTemplateProduct& p, TOrderImageBase& picture)
    {
        // Pages and frames are taken in order and the search stops at the first frame that accepts
        // a picture. False means that the product has no such frame, for instance because its
        // pages were not built. The picture is passed by address, so it has to outlive its use by
        // the product.
        for (TCustomizedPageBase* page : p.Pages())
            for (TCustomizedFrame* f : page->CustomizedFrameList())
                if (f->isImageCustomizable()) {
                    f->SetImage(&picture);
                    return true;
                }
        return false;
    }
    static TTemplateVandrelData* Background(TMainNavi& w, qint32 id)
    {
        for (TTemplateVandrelData* t : *TCtrlScreenBase::WorkflowData<TTemplatesInfo>(&w)->TplBackgroundGlobalList())
            if (t->TplVandrel() && t->TplVandrel()->Id() == id)
                return t;
        return nullptr;
    }
    static TProductThemeButton* ThemeTile(TCtrlProductChoiceCardGroups& step, qint32 theme)
    {
        // The theme is looked up by id instead of by position, so a test does not depend on the
        // order of the tiles. Null means that the theme has no tile, which the designer test
        // relies on.
        for (TButton* b : *step.buttonsGet())
            if (auto* t = dynamic_cast<TProductThemeButton*>(b); t && t->themeId() == theme)
                return t;
        return nullptr;
    }
    static std::vector<TCardBackgroundButton*> Backgrounds(TCtrlCardBackground& step)
    {
        // The result is a copy of the list but not of the buttons, which belong to the step. After
        // leaving and reopening the step the tiles have to be fetched again.
        std::vector<TCardBackgroundButton*> out;
        for (TButton* b : *step.buttonsGet())
            if (auto* t = dynamic_cast<TCardBackgroundButton*>(b))
                out.push_back(t);
        return out;
    }
    // The card workflow at its background step for the two-sided card.
    std::shared_ptr<TCtrlCardBackground> OpenBackgrounds(TMainNavi& w, TTemplateType mode = TTemplateType::ClassicTemplate,
                                                         qint32 theme = 5, qint32 format = 2001)
    {
        // Mode, theme and card go into the shared workflow data before the step is opened, as the
        // theme and size steps would have left them. Set afterwards, they would come too late for
        // the tiles made on opening.
        auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(&w);
        data->mode = mode;
        data->SetcardTheme(theme);
        data->cardProduct = Format(w, format);
        return Open<TCtrlCardBackground>(w, mode == TTemplateType::DesignerPrint ? TWorkflowDesignerPrint : TWorkflowCard,
                                         wsCardBackground);
    }
};

TEST_F(TemplateStepsTest, CardChoiceThemesAndSizesOfTheDemonstrationShop)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(w.get());
    // The mode decides which themes get a tile, so it is set before the theme step is opened. The
    // same test later switches it to see the other set.
    data->mode = TTemplateType::ClassicTemplate;
    auto themes = Open<TCtrlProductChoiceCardGroups>(*w, TWorkflowCard, wsProductChoiceCardGroups);
    ASSERT_NE(themes, nullptr) << qPrintable(fLog.Text());
    ASSERT_EQ(themes->buttonsGet()->size(), 1u);
    TProductThemeButton* theme = ThemeTile(*themes, 5);
    ASSERT_NE(theme, nullptr);
    EXPECT_NE(theme->ThemeImg(), nullptr) << "the built-in picture card005";
    theme->Click();
    auto sizes = Settle<TCtrlProductSizeCard>(*w);
    ASSERT_NE(sizes, nullptr) << int(w->WorkflowStep());
    EXPECT_EQ(data->cardTheme(), 5);
    EXPECT_EQ(sizes->TopBarTitle(), QStringLiteral("Select Product"));
    ASSERT_EQ(sizes->Tiles().size(), 1u);
    auto* tile = dynamic_cast<TProductCardSizeButton*>(sizes->Tiles().front());
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->cardProduct()->Id(), 2001);
    // Portrait outside the mobile design.
    EXPECT_EQ(std::pair(tile->x(), tile->y()), std::pair(100, 150));
    EXPECT_EQ(tile->description(), QStringLiteral("Both sides\n"));
    // Two money tariffs, 2.50 and 1.90: the range, its second amount bare.
    EXPECT_TRUE(tile->priceTxt().startsWith(QStringLiteral("From "))) << qPrintable(tile->priceTxt());
    // The first amount is not compared, and neither is the currency sign: the two checks pin the
    // opening word and the second amount without fixing how the shop writes its currency.
    EXPECT_TRUE(tile->priceTxt().contains(QStringLiteral(" to 2.50"))) << qPrintable(tile->priceTxt());
    // Kept aside before the click, because it is compared with the workflow data when the tile can
    // no longer be read.
    Tirage2* chosen = tile->cardProduct();
    sizes->onChoiceButtonClick(tile); // the tile goes with its step
    auto backgrounds = Settle<TCtrlCardBackground>(*w);
    ASSERT_NE(backgrounds, nullptr) << int(w->WorkflowStep());
    EXPECT_EQ(data->cardProduct, chosen);
    // The tile measured 100 by 150, and the filter carries the same shape at a tenth of it, 10 by
    // 15.
    EXPECT_EQ(std::pair(data->filterWidth, data->filterHeight), std::pair(10, 15));

    // The designer prints: theme 101 alone.
    w->goWorkflowStep(wsTileChoiceHomeProducts, false, true);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
    // The mode is changed while the home step is active, so the theme step is entered with the new
    // mode and makes its tiles from it. Theme 5 then has to be gone and 101 has to be the single
    // tile.
    data->mode = TTemplateType::DesignerPrint;
    themes = Open<TCtrlProductChoiceCardGroups>(*w, TWorkflowDesignerPrint, wsProductChoiceCardGroups);
    ASSERT_NE(themes, nullptr);
    ASSERT_EQ(themes->buttonsGet()->size(), 1u);
    EXPECT_NE(ThemeTile(*themes, 101), nullptr);
}

TEST_F(TemplateStepsTest, CardChoiceSizeTilesAreLandscapeInTheMobileDesign)
{
    // The mode has to be in the configuration before Connected() makes the window. The design is
    // checked right after, since in another design the sizes below would be the other way round.
    fCfg->SetKVuseMode(Mobile);
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_EQ(int(w->KZTdesign()), int(kztd_mobile));
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(w.get());
    data->mode = TTemplateType::ClassicTemplate;
    data->SetcardTheme(5);
    auto sizes = Open<TCtrlProductSizeCard>(*w, TWorkflowCard, wsProductSizeCard);
    ASSERT_NE(sizes, nullptr) << qPrintable(fLog.Text());
    ASSERT_EQ(sizes->Tiles().size(), 1u);
    // The same theme in the other designs gives 100 by 150, so width and height are swapped here.
    EXPECT_EQ(std::pair(sizes->Tiles().front()->x(), sizes->Tiles().front()->y()), std::pair(150, 100));
}

TEST_F(TemplateStepsTest, CardBackgroundOffersTheFittingBackgroundsAndRefusesOneWithoutFrames)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenBackgrounds(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    // The two-sided card: the background with its verso, not the one without.
    const std::vector<TCardBackgroundButton*> tiles = Backgrounds(*step);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0]->templateVandrelData()->TplVandrel()->Id(), 3003);
    EXPECT_EQ(tiles[0]->cardProduct()->Id(), 2001);
    // A background whose frames the laboratory never sent: refused, nothing changes.
    KZTtemplateVandrel2 unknown;
    // Everything but the frames is in order: theme 5, the size of the card, a recto and a verso.
    // The refusal can therefore come from the missing frames alone, and not from the size or verso
    // rule.
    unknown.SetId(3999);
    unknown.SetType_(5);
    unknown.SetLargeurPapier(148);
    unknown.SetHauteurPapier(105);
    unknown.SetCodeLangue(QStringLiteral("en"));
    unknown.SetRectoSDid(511);
    unknown.SetVersoSDid(512);
    TTemplateVandrelData notReady(w.get(), &unknown);
    ASSERT_FALSE(notReady.isReady());
    // This button is never placed on the step. It gets by hand what the click handler needs: the
    // window, the card and the background. It is a local object, so the background and the data it
    // points to are declared before it and outlive it.
    TCardBackgroundButton waiting;
    waiting.Setmain(w.get());
    waiting.SetcardProduct(tiles[0]->cardProduct());
    waiting.SettemplateVandrelData(&notReady);
    step->backgroundButtonClick(&waiting);
    // The message box does not have to be there when the click returns, so the test pumps events
    // until it appears.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    EXPECT_EQ(w->MsgBox()->Message(), QStringLiteral("Connection to Lumacraft server not available.\nPlease connect to internet."));
    EXPECT_TRUE(w->GetOrder()->TemplateProducts().empty());
    EXPECT_EQ(ActiveTabName(*w), QStringLiteral("TabItem_3340cardBackground"));
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    // The frames arrive: the event repaints, and the waiting preview completes.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        // Drawing is repeated at each poll. Unlike the tests that call FramesLoaded, this one does
        // not ask for the frames itself but leaves that to the step and its tiles.
        RenderForm(*w);
        return tiles[0]->templateVandrelData()->isReady();
    })) << qPrintable(fLog.Text());
    ASSERT_TRUE(PumpUntil(*w, [&] {
        RenderForm(*w);
        // Readiness of the background is not enough: the preview is a product of its own, null
        // until it is made, and it counts as complete once it has a customizable frame.
        const TTemplateProduct* p = tiles[0]->CardPreview();
        return p && p->GetNbCustomizableFrames() > 0;
    })) << "the preview never completed";
    // The arrival of the frames repaints the tiles but must not move the customer on to another
    // step.
    EXPECT_EQ(ActiveTabName(*w), QStringLiteral("TabItem_3340cardBackground"));
    // The zoom and information popups read the template's paper size.
    EXPECT_EQ(step->productSizeMm(tiles[0]), TSizeF(148, 105));
}

TEST_F(TemplateStepsTest, CardBackgroundCreationKeepsOrDropsTheEditedCard)
{
    // Declared before the window, so it is destroyed after it. The products of the window's order
    // are given its address.
    TStubPicture picture(QStringLiteral("stub:card"));
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenBackgrounds(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TCardBackgroundButton* tile = Backgrounds(*step).at(0);
    ASSERT_TRUE(FramesLoaded(*w, tile->templateVandrelData(), 5)) << qPrintable(fLog.Text());
    TPrintOrder& order = *w->GetOrder();
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(w.get());
    Tirage2* card = Format(*w, 2001);
    Tirage2* other = Format(*w, 2003);
    enum TAnswer { none, yes, no };
    // In the first row the edited card is of the same product as the tile, so it is replaced
    // without a question and keeps its quantity of 3. With another product the question comes. Yes
    // carries the pictures over but not the quantity. No leaves two cards in the order, the new
    // one starting with no pictures and a quantity of 1.
    const struct {
        const char* name;
        Tirage2* edited; // of the card being edited
        TAnswer answer;
        size_t cards;     // in the order after
        int pictures;     // of the new card
        qint32 quantity;  // of the new card
    } cases[] = {
        {"a new background for the edited card keeps pictures and quantity", card, none, 1, 1, 3},
        {"another product, Yes: its pictures, quantity 1", other, yes, 1, 1, 1},
        {"another product, No: both stay, no pictures", other, no, 2, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (TTemplateProduct* p : order.TemplateProducts())
            order.TemplateProductDel(p, false);
        // The edited card with its pages (a card without any is dropped from the cart).
        TTemplateProduct* edited = order.TemplateProductAdd(c.edited, 3);
        TTemplatesInfo::BuildClassicTemplate(w.get(), edited, tile->templateVandrelData());
        ASSERT_TRUE(Fill(*edited, picture));
        // This list of available pictures is separate from the picture put in a frame by Fill. Its
        // count is what the pictures column checks on the new card.
        auto pictures = TArcList<TOrderImageBase*>::Create();
        pictures->Add(&picture);
        edited->SetImgsAvailableList(pictures);
        data->SetcurrentCardProduct(edited);
        // The handler is called directly, which leaves out the information popup that a click on
        // the tile opens for a card with a description.
        step->executeChoiceButtonClick(tile, nullptr);
        // In this question the first button is Yes and the second is No. When no answer is
        // expected, a box that did appear would keep the workflow from reaching the picture
        // selection, and the wait below would fail.
        if (c.answer != none) {
            ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
            EXPECT_EQ(w->MsgBox()->Message(),
                      QStringLiteral("Do you want to delete the current card before creating the new one ?"));
            if (c.answer == yes)
                w->MsgBox()->ButtonPopUpMsgBox1Click();
            else
                w->MsgBox()->ButtonPopUpMsgBox2Click();
        }
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsSelectImageCommon; })) << int(w->WorkflowStep());
        EXPECT_EQ(order.TemplateProducts().size(), c.cards);
        TTemplateProduct* made = data->currentCardProduct();
        ASSERT_NE(made, nullptr);
        // Just the address of the former card is compared. In the first two cases that product has
        // left the order, so it must not be read here.
        EXPECT_NE(made, edited);
        EXPECT_EQ(made->Tirage(), card);
        EXPECT_EQ(made->ImgsAvailableList()->GetCount(), c.pictures);
        EXPECT_EQ(made->Quantity(), c.quantity);
        EXPECT_GT(made->CustomizedPageList()->GetCount(), 0);
        // Creating a card has moved the workflow on, so the background step is opened again and
        // both step and tile are fetched anew. The pointers of the previous round belong to a step
        // that was left.
        w->goWorkflowStep(wsCardBackground, false, true);
        step = Settle<TCtrlCardBackground>(*w);
        ASSERT_NE(step, nullptr);
        tile = Backgrounds(*step).at(0);
    }
}

TEST_F(TemplateStepsTest, CardBackgroundAFailedBuildLeavesTheEditedCard)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenBackgrounds(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TCardBackgroundButton* tile = Backgrounds(*step).at(0);
    ASSERT_TRUE(FramesLoaded(*w, tile->templateVandrelData(), 5));
    TPrintOrder& order = *w->GetOrder();
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(w.get());
    // The edited card is of the same product as the tile, so there is no question to answer and
    // the handler goes straight to the build. The quantity of 2 is there to recognise the card
    // afterwards.
    TTemplateProduct* edited = order.TemplateProductAdd(Format(*w, 2001), 2);
    data->SetcurrentCardProduct(edited);
    // The card's background without its verso: the two-sided card's build raises.
    KZTtemplateVandrel2 noVerso;
    // Id, theme and size are those of the real background and just the verso images are left out.
    // The frames loaded above therefore serve it too, which the isReady check confirms, and the
    // build gets as far as the verso.
    noVerso.SetId(3003);
    noVerso.SetType_(5);
    noVerso.SetLargeurPapier(148);
    noVerso.SetHauteurPapier(105);
    noVerso.SetCodeLangue(QStringLiteral("en"));
    noVerso.SetRectoSDid(511);
    noVerso.SetRectoHDid(511);
    TTemplateVandrelData bg(w.get(), &noVerso);
    ASSERT_TRUE(bg.isReady());
    TCardBackgroundButton wrong;
    wrong.Setmain(w.get());
    wrong.SetcardProduct(Format(*w, 2001));
    wrong.SettemplateVandrelData(&bg);
    // The exception is caught by hand so that its text can be compared as well. Reaching the line
    // after the call is itself a failure.
    try {
        step->executeChoiceButtonClick(&wrong, nullptr);
        ADD_FAILURE() << "the build did not raise";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Background template without verso"));
    }
    // The order holds the same card with the same quantity, and it is still the current one. For
    // this to hold, the former card may be removed only once the new one has been built.
    ASSERT_EQ(order.TemplateProducts().size(), 1u);
    EXPECT_EQ(order.TemplateProducts().front(), edited);
    EXPECT_EQ(edited->Quantity(), 2);
    EXPECT_EQ(data->currentCardProduct(), edited);
    EXPECT_EQ(ActiveTabName(*w), QStringLiteral("TabItem_3340cardBackground"));
}

TEST_F(TemplateStepsTest, CardBackgroundTheDesignerPrintQuestion)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenBackgrounds(*w, TTemplateType::DesignerPrint, 101, 2003);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    ASSERT_EQ(Backgrounds(*step).size(), 1u);
    TCardBackgroundButton* tile = Backgrounds(*step).at(0);
    ASSERT_TRUE(FramesLoaded(*w, tile->templateVandrelData(), 101));
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(w.get());
    // The edited card is of format 2001 and the step was opened for 2003, so the question is
    // asked. Both the mode and the card are set to DesignerPrint, and the message then speaks of a
    // Designer Print instead of a card.
    TTemplateProduct* edited = w->GetOrder()->TemplateProductAdd(Format(*w, 2001), 1);
    edited->SetTplType(TTemplateType::DesignerPrint);
    data->SetcurrentCardProduct(edited);
    step->executeChoiceButtonClick(tile, nullptr);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    EXPECT_EQ(w->MsgBox()->Message(),
              QStringLiteral("Do you want to delete the current Designer Print before creating the new one ?"));
}

TEST_F(TemplateStepsTest, CalendarTypeTilesFollowTheShopsBackgrounds)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Open<TCtrlTileChoiceCalendarTypes>(*w, TWorkflowCalendarMonthly, wsTileChoiceCalendarTypes);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    // The demonstration shop has both kinds.
    ASSERT_EQ(step->buttonsGet()->size(), 2u);
    EXPECT_EQ(step->YearButton()->Text(), QStringLiteral("Single-page calendars"));
    EXPECT_EQ(step->YearButton()->description(), QStringLiteral("Perfect for planning and the office."));
    EXPECT_EQ(step->MonthButton()->Text(), QStringLiteral("Page-Per-Month Calendars"));
    EXPECT_NE(step->YearButton()->ResImg(), nullptr);
    EXPECT_NE(step->MonthButton()->ResImg(), nullptr);
    // The tile keeps the proportions of an 800 by 650 picture, a height of 0.8125 times the width,
    // whatever the size of the window.
    EXPECT_FLOAT_EQ(step->YearButton()->Height() / step->YearButton()->Width(), 650.0f / 800);
    step->MonthButton()->Click();
    auto sizes = Settle<TCtrlProductSizeCalendar>(*w);
    ASSERT_NE(sizes, nullptr);
    // The click has to store the calendar type before the size step opens, because that step
    // chooses its sizes by it. The workflow type was monthly from the start and must stay so.
    EXPECT_EQ(TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(w.get())->calType(), ct_month);
    EXPECT_EQ(w->getWorkflowType(), TWorkflowCalendarMonthly);
}

TEST_F(TemplateStepsTest, CalendarTypeTilesOfAShopWithOneKindOnly)
{
    // Background 3001 is the annual one and 3002 the monthly one, so removing either leaves a shop
    // with the other kind alone.
    const struct {
        const char* name;
        qint32 removed; // the background the shop lacks
        bool year, month;
    } cases[] = {
        {"annual only", 3002, true, false},
        {"monthly only", 3001, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        TTemplateVandrelList* templates = w->GetWebSvcTemplatesVandrel();
        ASSERT_NE(templates, nullptr);
        std::unique_ptr<KZTtemplateVandrel2> gone;
        for (KZTtemplateVandrel2* t : *templates)
            if (t->Id() == c.removed)
                gone = templates->Extract(t);
        ASSERT_NE(gone, nullptr);
        // The lists made from the catalogue before are made again.
        TCtrlScreenBase::WorkflowDataClear<TTemplatesInfo>(w.get());
        TCtrlScreenBase::WorkflowDataClear<TWorkflowDataProductCalendar>(w.get());
        auto step = Open<TCtrlTileChoiceCalendarTypes>(*w, TWorkflowCalendarMonthly, wsTileChoiceCalendarTypes);
        ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
        const TTileButtonList& tiles = *step->buttonsGet();
        ASSERT_EQ(tiles.size(), 1u);
        EXPECT_EQ(tiles.front() == step->YearButton(), c.year);
        EXPECT_EQ(tiles.front() == step->MonthButton(), c.month);
        // Both buttons exist in either case. The one without a background is hidden and left out
        // of buttonsGet, so the list and the visibility have to agree.
        EXPECT_EQ(step->YearButton()->Visible(), c.year);
        EXPECT_EQ(step->MonthButton()->Visible(), c.month);
        // The calendar step is left before the catalogue changes again, so the background is not
        // put back under a step that is showing its tiles.
        w->goWorkflowStep(wsTileChoiceHomeProducts, false, true);
        PumpUntil(*w, [&] { return w->IsGuiReady(); });
        // Ownership goes back to the list. Until here the unique_ptr held the background, and it
        // would have deleted it at the end of the round.
        templates->Add(gone.release());
    }
}

TEST_F(TemplateStepsTest, CalendarSizeTilesReadTheirPagesOrientationAndPrice)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(w.get());
    // The monthly calendar is upright, 210 by 297, and names its 13 pages. The annual one lies
    // flat, 148 by 105, and its text must not end with a page count.
    const struct {
        TCalendarType type;
        TWorkflowType workflow;
        const char* style;
        bool pages;
        std::pair<qint32, qint32> mm;
    } cases[] = {
        {ct_month, TWorkflowCalendarMonthly, "productsizecalendarmonthly", true, {210, 297}},
        {ct_year, TWorkflowCalendarAnnual, "productsizecalendarannual", false, {148, 105}},
    };
    for (const auto& c : cases) {
        data->SetcalType(c.type);
        auto step = Open<TCtrlProductSizeCalendar>(*w, c.workflow, wsProductSizeCalendar);
        ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
        EXPECT_EQ(step->TopBarTitle(), QStringLiteral("Choose a calendar size"));
        ASSERT_EQ(step->Tiles().size(), 1u) << c.style;
        auto* tile = dynamic_cast<TProductCalendarSizeButton*>(step->Tiles().front());
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->StyleLookup(), QLatin1String(c.style));
        EXPECT_EQ(tile->Text().endsWith(QStringLiteral(", 13 pages")), c.pages) << qPrintable(tile->Text());
        EXPECT_EQ(std::pair(tile->x(), tile->y()), c.mm) << c.style;
        // Nothing is packed into the bits above the lower 32, and the id is not negative, as
        // shifting a negative one would give -1.
        EXPECT_EQ(tile->id() >> 32, 0);
        EXPECT_FALSE(tile->priceTxt().isEmpty());
        // Going home between the rounds makes the next one enter the size step anew, with the
        // other calendar type already set.
        w->goWorkflowStep(wsTileChoiceHomeProducts, false, true);
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
    }
}

TEST_F(TemplateStepsTest, CalendarSizeTheSameAnnualSizeAgainAndAMonthlySizeAsks)
{
    TStubPicture picture(QStringLiteral("stub:calendar"));
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(w.get());
    data->SetcalType(ct_year);
    auto step = Open<TCtrlProductSizeCalendar>(*w, TWorkflowCalendarAnnual, wsProductSizeCalendar);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    auto* tile = dynamic_cast<TProductCalendarSizeButton*>(step->Tiles().front());
    ASSERT_TRUE(FramesLoaded(*w, tile->templateVandrelData(), -3)) << qPrintable(fLog.Text());
    TPrintOrder& order = *w->GetOrder();
    // The product is the very one of the tile, so choosing it again counts as a new start on the
    // same calendar. It has to be replaced without a question and hand on its quantity of 4 and
    // its single picture.
    TTemplateProduct* edited = order.TemplateProductAdd(tile->calendarProduct(), 4);
    auto pictures = TArcList<TOrderImageBase*>::Create();
    pictures->Add(&picture);
    edited->SetImgsAvailableList(pictures);
    data->SetcurrentCalendarProduct(edited);
    step->executeChoiceButtonClick(tile, nullptr);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() != wsProductSizeCalendar; }));
    EXPECT_EQ(w->MsgBox(), nullptr);
    ASSERT_EQ(order.TemplateProducts().size(), 1u);
    TTemplateProduct* again = data->currentCalendarProduct();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, edited);
    EXPECT_EQ(again->Quantity(), 4);
    EXPECT_EQ(again->ImgsAvailableList()->GetCount(), 1);
    // From here on another calendar becomes the edited one, and a product without a picture in a
    // frame would then be dropped from the cart. Without this line the count of two further down
    // would not be reached.
    ASSERT_TRUE(Fill(*again, picture));

    // A monthly size while that calendar is edited asks; No keeps both.
    data->SetcalType(ct_month);
    step = Open<TCtrlProductSizeCalendar>(*w, TWorkflowCalendarMonthly, wsProductSizeCalendar);
    ASSERT_NE(step, nullptr);
    tile = dynamic_cast<TProductCalendarSizeButton*>(step->Tiles().front());
    // The tile and its background are those of the newly opened step, so the frames are asked for
    // again, this time with the monthly theme.
    ASSERT_TRUE(FramesLoaded(*w, tile->templateVandrelData(), -2)) << qPrintable(fLog.Text());
    step->executeChoiceButtonClick(tile, nullptr);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    EXPECT_EQ(w->MsgBox()->Message(),
              QStringLiteral("Do you want to delete the current calendar before creating the new one ?"));
    w->MsgBox()->ButtonPopUpMsgBox2Click();
    // A monthly calendar goes to the start date step before the pictures.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsStartDate; })) << int(w->WorkflowStep());
    EXPECT_EQ(order.TemplateProducts().size(), 2u);
    TTemplateProduct* monthly = data->currentCalendarProduct();
    ASSERT_NE(monthly, nullptr);
    EXPECT_EQ(monthly->TplType(), TTemplateType::MonthCalendar);
    EXPECT_EQ(monthly->ImgsAvailableList()->GetCount(), 0);
    TTemplateCalendar* grid = data->currentCalendarGrid();
    ASSERT_NE(grid, nullptr);
    // A new calendar starts at the count after today's, moved into the range of the grid where
    // needed. The expected value is computed with the same call instead of a fixed date, so the
    // test does not age.
    EXPECT_EQ(monthly->DateStart(),
              TWorkflowDataProductCalendar::adaptBeginDateToCalendarGrid(grid, TTemplateProduct::getTodayAsInt() + 1));

    // The start date step shows the stored month and Continue stores another.
    auto start = Settle<TCtrlStartDate>(*w);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(start->YearBox()->Selected(), nullptr);
    ASSERT_NE(start->MonthBox()->Selected(), nullptr);
    EXPECT_EQ(start->YearBox()->Selected()->Tag(), TTemplateProduct::getYearFromDate(monthly->DateStart()));
    // The tag of a year is the year itself, but the tag of a month counts from 0, so January is 0
    // there and 1 in getMonthFromDate.
    EXPECT_EQ(start->MonthBox()->Selected()->Tag() + 1, TTemplateProduct::getMonthFromDate(monthly->DateStart()));
    // The demonstration grid runs two years: every month of the first is a start.
    EXPECT_EQ(start->YearBox()->Count(), 2);
    // Take a grid from January of one year to December of the next. The last start is then the
    // first month + 23 - 11, twelve months on: January of the second year. So there are two years
    // to choose from and twelve months in the first.
    EXPECT_EQ(start->MonthBox()->Count(), 12);
    // With no month selected, Continue has to ask for one instead of storing a date, and the step
    // has to stay open.
    start->MonthBox()->SetItemIndex(-1);
    start->ContinueButton()->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    EXPECT_EQ(w->MsgBox()->Message(), QStringLiteral("Please fill year and month"));
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    // The box must be gone before Continue is clicked a second time, so that the next wait does
    // not see the old message.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() == nullptr; }));
    start->MonthBox()->SetItemIndex(0);
    // Worked out from the boxes before the click, since the step is left by it. With the tag 0 of
    // January, month() gets 1.
    const qint32 chosen = month(qint32(start->YearBox()->Selected()->Tag()), int(start->MonthBox()->Selected()->Tag()) + 1);
    start->ContinueButton()->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsSelectImageCommon; })) << int(w->WorkflowStep());
    EXPECT_EQ(monthly->DateStart(), chosen);
}

TEST_F(TemplateStepsTest, StartDateRowsInTheWindow)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(w.get());
    data->SetcalType(ct_month);
    auto sizes = Open<TCtrlProductSizeCalendar>(*w, TWorkflowCalendarMonthly, wsProductSizeCalendar);
    ASSERT_NE(sizes, nullptr);
    auto* tile = dynamic_cast<TProductCalendarSizeButton*>(sizes->Tiles().front());
    ASSERT_TRUE(FramesLoaded(*w, tile->templateVandrelData(), -2));
    // The start date step needs a current calendar with a grid, so it is reached by choosing a
    // size instead of being opened directly.
    sizes->executeChoiceButtonClick(tile, nullptr);
    auto start = Settle<TCtrlStartDate>(*w);
    ASSERT_NE(start, nullptr) << int(w->WorkflowStep());
    TControl* tabs = &w->TabControlMain();
    // The expected rows come from the same pure function with the real size of the tab and the
    // unscaled sizes of the controls. The numbers thus hold for whatever size the window has, and
    // the test checks that the step applies them.
    const TStartDateRows r = StartDateLayoutCompute(QSizeF(tabs->Width(), tabs->Height()), QSizeF(350, 50), 25, 25, 35);
    EXPECT_FLOAT_EQ(start->TitleRow()->Position().x(), r.x);
    EXPECT_FLOAT_EQ(start->YearRow()->Position().y(), r.yearY);
    EXPECT_FLOAT_EQ(start->ContinueRow()->Position().y(), r.continueY);
    EXPECT_FLOAT_EQ(start->TitleRow()->Scale().x(), r.scale);
}

TEST_F(TemplateStepsTest, CardChoiceSizeTilePriceTexts)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // A tariff carries an amount and a number of packs side by side, and its kind tells which one
    // counts. The cases leave the other at 0.
    auto tariff = [](Tarif_TypeTarif kind, double amount, qint32 packs) {
        auto t = std::make_shared<Tarif2>();
        t->SetTypeDeTarif(kind);
        t->SetCoutEnPrix(amount);
        t->SetCoutEnPacks(packs);
        return t;
    };
    const QString single = w->priceToStr(TMoney::FromDouble(2.5), true);
    const QString bare = w->priceToStr(TMoney::FromDouble(3.9), false);
    // The word From depends on the kind as well as on the amounts: one price in packs still gets
    // it, while one price in money, with lowest and highest both 2.50, stands alone. Packs ignore
    // the highest amount, and a tariff without a kind gives an empty text.
    const struct {
        const char* name;
        std::shared_ptr<Tarif2> lowest;
        double highest;
        QString expected;
    } cases[] = {
        {"packs, all equal: still From", tariff(Tarif_TypeTarif::Packs, 0, 10), 0,
         QStringLiteral("From ") + w->pricePackToStr(10, true)},
        {"one price with its symbol", tariff(Tarif_TypeTarif::EurosMagasin, 2.5, 0), 2.5, single},
        {"a range, the second amount bare", tariff(Tarif_TypeTarif::EurosCB, 2.5, 0), 3.9,
         QStringLiteral("From ") + single + QStringLiteral(" to ") + bare},
        {"no kind: no price", tariff(Tarif_TypeTarif::Undef, 2.5, 0), 2.5, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizeTilePriceText(w.get(), c.lowest.get(), c.highest), c.expected) << c.name;
    // Guards the cases above: the two texts have to differ, or a wrong choice of symbol could go
    // unnoticed. The amounts differ too, so this is a coarse check.
    EXPECT_NE(single, bare);
}

TEST_F(TemplateStepsTest, CalendarSizeAMonthlyBackgroundWithoutGridIsRefusedAndChangesNothing)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(w.get());
    data->SetcalType(ct_month);
    auto step = Open<TCtrlProductSizeCalendar>(*w, TWorkflowCalendarMonthly, wsProductSizeCalendar);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    auto* real = dynamic_cast<TProductCalendarSizeButton*>(step->Tiles().front());
    ASSERT_TRUE(FramesLoaded(*w, real->templateVandrelData(), -2));
    // The monthly background names a grid the shop does not have.
    KZTtemplateVandrel2 orphan;
    // Id, size and paper are those of the monthly background, whose frames are loaded above. Only
    // the grid id leads nowhere, so the build fails for the grid and not for missing frames.
    orphan.SetId(3002);
    orphan.SetType_(1);
    orphan.SetCalendrierMois(true);
    orphan.SetLargeurPapier(210);
    orphan.SetHauteurPapier(297);
    orphan.SetCodeLangue(QStringLiteral("en"));
    orphan.SetRectoSDid(513);
    orphan.SetTemplateCalendrierIds({4999});
    TTemplateVandrelData bg(w.get(), &orphan);
    TProductCalendarSizeButton tile;
    tile.Setmain(w.get());
    tile.SetcalendarProduct(real->calendarProduct());
    tile.SettemplateVandrelData(&bg);
    try {
        step->executeChoiceButtonClick(&tile, nullptr);
        ADD_FAILURE() << "a calendar was made without its grid";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("This calendar cannot be made: its month grid is missing."));
    }
    // Nothing may be left half done: no product in the order, no current calendar, and the size
    // step still active for another choice.
    EXPECT_TRUE(w->GetOrder()->TemplateProducts().empty());
    EXPECT_EQ(data->currentCalendarProduct(), nullptr);
    EXPECT_EQ(w->WorkflowStep(), wsProductSizeCalendar);
}

// The customer's roads on the real window, from the home step's tiles.
TEST_F(TemplateStepsTest, CardChoiceRoadFromHomeToThePictureSelection)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    w->GetOrder()->SetacceptedCgv(true);
    // The home step is already active once the window is connected, so it is read directly,
    // without Settle.
    auto home = Step<TCtrlTileChoiceHomeProducts>(*w);
    ASSERT_NE(home, nullptr);
    home->Tile(pvt_card)->Click();
    auto themes = Settle<TCtrlProductChoiceCardGroups>(*w);
    ASSERT_NE(themes, nullptr) << int(w->WorkflowStep());
    ThemeTile(*themes, 5)->Click();
    auto sizes = Settle<TCtrlProductSizeCard>(*w);
    ASSERT_NE(sizes, nullptr) << int(w->WorkflowStep());
    sizes->Tiles().front()->Click();
    auto backgrounds = Settle<TCtrlCardBackground>(*w);
    ASSERT_NE(backgrounds, nullptr) << int(w->WorkflowStep());
    TCardBackgroundButton* tile = Backgrounds(*backgrounds).at(0);
    // The tile may be clicked only when its frames are there, since a background that is not ready
    // is refused with a message and the road would end here.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        RenderForm(*w);
        return tile->templateVandrelData()->isReady();
    }));
    tile->Click();
    // The card has a description: the information popup, then its order button.
    TCtrlPopupProductInfo* info = nullptr;
    // The popup is found by its class among whatever controller is current, so the cast stays null
    // until it has opened. The assignment inside the condition hands the pointer out of the lambda
    // for the lines below.
    ASSERT_TRUE(PumpUntil(*w, [&] { return (info = dynamic_cast<TCtrlPopupProductInfo*>(w->getCurrentController().get())); }));
    EXPECT_EQ(info->DetailsText()->Text(), QStringLiteral("Greeting card 10x15, folded"));
    info->OrderButton()->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsSelectImageCommon && w->IsGuiReady(); }))
        << int(w->WorkflowStep());
    ASSERT_EQ(w->GetOrder()->TemplateProducts().size(), 1u);
    EXPECT_EQ(w->GetOrder()->TemplateProducts().front()->Tirage()->Id(), 2001);
}

TEST_F(TemplateStepsTest, StartDateRoadFromHomeThroughAPagePerMonthCalendar)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    w->GetOrder()->SetacceptedCgv(true);
    auto home = Step<TCtrlTileChoiceHomeProducts>(*w);
    ASSERT_NE(home, nullptr);
    home->Tile(pvt_calendar)->Click();
    auto types = Settle<TCtrlTileChoiceCalendarTypes>(*w);
    ASSERT_NE(types, nullptr) << int(w->WorkflowStep());
    types->MonthButton()->Click();
    auto sizes = Settle<TCtrlProductSizeCalendar>(*w);
    ASSERT_NE(sizes, nullptr) << int(w->WorkflowStep());
    auto* tile = dynamic_cast<TProductCalendarSizeButton*>(sizes->Tiles().front());
    ASSERT_TRUE(PumpUntil(*w, [&] {
        RenderForm(*w);
        return tile->templateVandrelData()->isReady();
    }));
    // As with the card, the click opens the information popup first, and the order button there
    // makes the calendar.
    tile->Click();
    TCtrlPopupProductInfo* info = nullptr;
    ASSERT_TRUE(PumpUntil(*w, [&] { return (info = dynamic_cast<TCtrlPopupProductInfo*>(w->getCurrentController().get())); }));
    info->OrderButton()->Click();
    auto start = Settle<TCtrlStartDate>(*w);
    ASSERT_NE(start, nullptr) << int(w->WorkflowStep());
    // No year or month is chosen here. The boxes open on the start stored when the calendar was
    // made, so Continue can be clicked at once.
    start->ContinueButton()->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsSelectImageCommon && w->IsGuiReady(); }))
        << int(w->WorkflowStep());
    ASSERT_EQ(w->GetOrder()->TemplateProducts().size(), 1u);
    EXPECT_EQ(w->GetOrder()->TemplateProducts().front()->TplType(), TTemplateType::MonthCalendar);
}

} // namespace
