/*
 * Checks TTemplatesInfo against small catalogues that each test composes for itself. Formats,
 * templates and grids go into a TTemplateMainFrame first; the queries and page builders then run,
 * and the answers come back as ids, picture ids, month numbers or records to compare. The order
 * matters, because the wrapped lists are built on first use, so templates and grids are added
 * before anything is asked of info. Language and the loaded state of the frame information are
 * switches on main that a test may flip between calls.
 */
#include "order/workflow/template_catalog.h"

#include "foundation/texts/exceptions.h"
#include "labservice/testsupport/raised_message.h"
#include "order/order/print_order.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/products/template_product.h"
#include "order/workflow/testsupport/template_main_frame.h"

#include <gtest/gtest.h>

namespace {

// Keeps the order of the list, so comparing with a literal vector checks the catalogue order as
// well as the choice.
std::vector<qint32> idsOf(const TTemplateVandrelDataList& list)
{
    std::vector<qint32> out;
    for (const TTemplateVandrelData* d : list)
        out.push_back(d->key());
    return out;
}

std::vector<qint32> valuesOf(const IArcList<qint32>& list)
{
    std::vector<qint32> out;
    for (qint32 v : list)
        out.push_back(v);
    return out;
}

// Lets the tests name months by year and month without relying on how the month number is encoded.
// It raises for a month outside 1 to 12 or a year outside 2000 to 2100.
qint32 month(qint32 year, qint32 m)
{
    return TTemplatesInfo::TplCalDateCalc(year, m);
}

// The picture id of a page's calendar grid frame; empty without one.
QString gridOf(const TCustomizedPageBase* page)
{
    // The first grid frame decides. One that holds no picture gives "(none)", so it can't be
    // mistaken for a page without a grid frame, which gives an empty string.
    for (const TCustomizedFrame* f : page->CustomizedFrameList())
        if (f->isCalendarGrid())
            return f->Image() ? f->Image()->ImageID() : QStringLiteral("(none)");
    return {};
}

class TemplateCatalog : public ::testing::Test
{
protected:
    // Must stay declared before info, which is constructed with its address; members are destroyed
    // in reverse order, so info goes while main still exists.
    TTemplateMainFrame main;
    TTemplatesInfo info{&main};
};

// One catalogue serves all the rows below. Templates 10 to 13 are told apart by paper, verso and
// language, 14 to 17 only by the grid they name.
TEST_F(TemplateCatalog, BackgroundsByFormatThemeAndLanguage)
{
    Tirage2* card = main.AddFormat({1, 100, 150});
    Tirage2* twoSided = main.AddFormat({2, 100, 150, false, true});
    Tirage2* monthly = main.AddFormat({3, 210, 297, true});
    main.AddTemplate({10, 5, 150, 100});                          // card, turned
    main.AddTemplate({11, 5, 100, 150, false, 110});              // card with verso
    main.AddTemplate({12, 120, 100, 150, false, 0, "FR"});        // designer print, French
    // Shares theme 1 with the four monthly templates below; the flag after the size separates
    // them, so this one answers to -3 and those to -2.
    main.AddTemplate({13, 1, 100, 150});                          // annual calendar
    main.AddTemplate({14, 1, 297, 210, true, 0, {}, {40}});       // monthly, grid in English
    main.AddTemplate({15, 1, 297, 210, true, 0, {}, {41}});       // monthly, grid in German
    main.AddTemplate({16, 1, 297, 210, true, 0, {}, {42}});       // monthly, grid of any language
    // Grid 99 is never added, so 17 appears in no row, not even the one for all languages.
    main.AddTemplate({17, 1, 297, 210, true, 0, {}, {99}});       // monthly, grid missing
    main.AddGrid(40, MonthRun(2027, 1, 12), QStringLiteral("EN"));
    // The case of the language codes is mixed on purpose: "EN", "de" and the template's "FR" have
    // to match a station language written in lower case.
    main.AddGrid(41, MonthRun(2027, 1, 12), QStringLiteral("de"));
    main.AddGrid(42, MonthRun(2027, 1, 12), QStringLiteral("XX"));

    // Example, the monthly format in "de": the 297 x 210 templates fit 210 x 297 when turned, the
    // German grid keeps 15, the grid of any language keeps 16, and 14 drops out with its English
    // grid.
    const struct {
        const char* name;
        Tirage2* format;
        qint32 theme;
        bool allLang;
        QString lang;
        std::vector<qint32> ids;
    } cases[] = {
        {"a format takes the paper in either orientation", card, -1, false, "en", {10, 11, 13}},
        {"a two-sided format needs a verso", twoSided, -1, false, "en", {11}},
        {"one theme", card, 5, false, "en", {10, 11}},
        {"another language keeps templates without language", card, -1, false, "fr", {10, 11, 12, 13}},
        {"all languages", card, -1, true, "en", {10, 11, 12, 13}},
        {"annual calendars", nullptr, -3, false, "en", {13}},
        {"monthly calendars need a grid of the language", nullptr, -2, false, "en", {14, 16}},
        {"a grid of any language serves every language", nullptr, -2, false, "it", {16}},
        {"a monthly format offers only monthly calendars", monthly, -1, false, "de", {15, 16}},
        {"without format every theme, monthly only for all languages", nullptr, -1, true, "en",
         {10, 11, 12, 13, 14, 15, 16}},
        {"without format in one language, no monthly", nullptr, -1, false, "en", {10, 11, 13}},
    };
    // The same info answers all rows, so each query also has to get past the answer cached for the
    // row before it.
    for (const auto& c : cases) {
        main.lang = c.lang;
        EXPECT_EQ(idsOf(*info.getTplBackgroundFilteredList(c.format, c.theme, c.allLang)), c.ids) << c.name;
    }
}

// Themes arrive as 5, monthly, 3, annual, 5. The ordinary ones keep the order of first appearance
// without repeats, giving 5 and 3, and theme 1 is replaced by -2 and -3 at the end.
TEST_F(TemplateCatalog, ThemeListPutsTheCalendarsLast)
{
    main.AddTemplate({1, 5, 100, 150});
    main.AddTemplate({2, 1, 297, 210, true, 0, {}, {40}});
    main.AddTemplate({3, 3, 100, 150});
    main.AddTemplate({4, 1, 100, 150});
    main.AddTemplate({5, 5, 100, 150});
    main.AddGrid(40, MonthRun(2027, 1, 12));
    EXPECT_EQ(valuesOf(*info.getTplBackgroundFilteredTypeList(nullptr, true)), (std::vector<qint32>{5, 3, -2, -3}));
}

TEST_F(TemplateCatalog, EachQueryIsCachedAndEarlierAnswersStayValid)
{
    Tirage2* card = main.AddFormat({1, 100, 150});
    main.AddTemplate({10, 5, 100, 150});
    main.AddTemplate({11, 6, 100, 150});
    auto first = info.getTplBackgroundFilteredList(card, 5, false);
    // Compares shared pointers, so equality means the very same list and not merely equal
    // contents.
    EXPECT_EQ(info.getTplBackgroundFilteredList(card, 5, false), first);
    auto other = info.getTplBackgroundFilteredList(card, 6, false);
    EXPECT_NE(other, first);
    // The query for theme 6 has taken the cache's place by now; the list for theme 5 lives on
    // through this test's own pointer and must not have been refilled.
    EXPECT_EQ(idsOf(*first), (std::vector<qint32>{10}));
    EXPECT_EQ(idsOf(*other), (std::vector<qint32>{11}));
    // The language is part of the query.
    main.lang = QStringLiteral("de");
    // Neither template has a language, so the ids would be the same in German; only a new list
    // shows that the language was compared. As other is still held, its address can't be reused by
    // the new list.
    EXPECT_NE(info.getTplBackgroundFilteredList(card, 6, false), other);
    auto themes = info.getTplBackgroundFilteredTypeList(card, false);
    EXPECT_EQ(info.getTplBackgroundFilteredTypeList(card, false), themes);
    EXPECT_EQ(valuesOf(*themes), (std::vector<qint32>{5, 6}));
}

// Template 1 names both grids and template 2 only grid 40, so each direction of the match has one
// entry to drop for its language.
TEST_F(TemplateCatalog, GridsAndTemplatesThatAcceptEachOther)
{
    KZTtemplateVandrel2* a = main.AddTemplate({1, 1, 297, 210, true, 0, {}, {40, 41}});
    main.AddTemplate({2, 1, 297, 210, true, 0, "de", {40}});
    TemplateCalendrier2* g40 = main.AddGrid(40, MonthRun(2027, 1, 12));
    main.AddGrid(41, MonthRun(2027, 1, 12), QStringLiteral("de"));
    // Template 2 accepts the grid but is itself German, so it shows up only when all languages are
    // asked for.
    EXPECT_EQ(idsOf(*info.getTplBackgroundCalFilteredList(g40, false)), (std::vector<qint32>{1}));
    EXPECT_EQ(idsOf(*info.getTplBackgroundCalFilteredList(g40, true)), (std::vector<qint32>{1, 2}));
    std::vector<qint32> grids;
    for (TTemplateCalendar* g : *info.getTplCalendarFilteredList(a, false))
        grids.push_back(g->TemplateCalendar()->Id());
    // Grid 41 is named by the template yet left out, because the query is limited to the station's
    // language.
    EXPECT_EQ(grids, (std::vector<qint32>{40}));
    EXPECT_EQ(TTemplatesInfo::GetTplCalendarById(*info.TplCalendarGlobalList(), 41)->TemplateCalendar()->Id(), 41);
    // An unknown id raises instead of returning null, so callers of GetTplCalendarById need no
    // null check.
    EXPECT_EQ(RaisedMessage<Exception>([&] { TTemplatesInfo::GetTplCalendarById(*info.TplCalendarGlobalList(), 7); }),
              QStringLiteral("TTemplatesInfo.GetTplCalendarById: ID calendar does not exist!"));
}

// Grids that run from one year into the next keep their months in order.
TEST_F(TemplateCatalog, AMonthRunAcrossTheYearsEnd)
{
    KZTtemplateVandrel2* tpl = main.AddTemplate({1, 1, 297, 210, true, 0, {}, {40}});
    Tirage2* format = main.AddFormat({3, 210, 297, true});
    // October 2026 to March 2027, and a lone picture of 2025 before a gap.
    auto months = MonthRun(2026, 10, 6);
    // Added last although it is the earliest month, so the run can't be read off the order of the
    // pictures. January to September 2026 are missing, which leaves a run of one month against the
    // six from October to March.
    months.push_back({2025, 12});
    main.AddGrid(40, months);
    TTemplateCalendar* grid = info.TplCalendarGlobalList()->GetItem(0);
    EXPECT_EQ(grid->DateMin(), month(2026, 10));
    EXPECT_EQ(grid->DateMax(), month(2027, 3));
    // The picture ids carry year and month, so a picture filed under the wrong side of the year's
    // end would show here.
    EXPECT_EQ(grid->getImgForDate(month(2027, 1))->ImageID(), QStringLiteral("vignette:\\202701"));
    EXPECT_EQ(grid->getImgForDate(month(2026, 12))->ImageID(), QStringLiteral("vignette:\\202612"));
    EXPECT_EQ(grid->getImgForDate(month(2027, 4)), nullptr);

    TTemplateProduct* prod = main.GetOrder()->TemplateProductAdd(format, 1);
    prod->SetTplCal(grid->TemplateCalendar());
    // Has to be set before the build, which counts its twelve month pages from this date. Starting
    // in November, one month into the grid, leaves five pictures for the first five month pages.
    prod->SetDateStart(month(2026, 11));
    TTemplatesInfo::BuildCalendarTemplate(&main, prod, info.TplBackgroundGlobalList()->GetItem(0), grid);
    // An assertion that stops the test, since the pages are indexed up to 12 below: one cover and
    // twelve months.
    ASSERT_EQ(prod->CustomizedPageList()->GetCount(), 13);
    EXPECT_EQ(prod->TemplatePage(0)->TplVandrel(), tpl);
    EXPECT_EQ(gridOf(prod->TemplatePage(0)), QString()); // the cover
    const QString expected[] = {"vignette:\\202611", "vignette:\\202612", "vignette:\\202701",
                                "vignette:\\202702", "vignette:\\202703"};
    // Index 0 is the cover, so month i is at index i + 1 and has page number i + 2.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(gridOf(prod->TemplatePage(i + 1)), expected[i]) << "page " << i + 2;
    // Empty rather than "(none)": a month without a picture gets no grid frame at all, while its
    // page is still made.
    EXPECT_EQ(gridOf(prod->TemplatePage(6)), QString()); // April 2027 has no picture
    EXPECT_EQ(prod->TemplatePage(12)->PageNum(), 13);
}

TEST_F(TemplateCatalog, ClassicPagesFollowTheFormatsSides)
{
    Tirage2* oneSided = main.AddFormat({1, 100, 150});
    Tirage2* twoSided = main.AddFormat({2, 100, 150, false, true});
    main.AddTemplate({10, 5, 100, 150, false, 110});
    main.AddTemplate({11, 5, 100, 150});
    auto* withVerso = info.TplBackgroundGlobalList()->GetItem(0);
    auto* rectoOnly = info.TplBackgroundGlobalList()->GetItem(1);

    // The first two rows use the same template, which shows that the format's sides decide the
    // number of pages, not the presence of a verso.
    const struct {
        const char* name;
        Tirage2* format;
        TTemplateVandrelData* bg;
        std::vector<QString> pictures; // of the background frames, page by page
        QString error;
    } cases[] = {
        {"one side", oneSided, withVerso, {"bg:\\100"}, "<nothing raised>"},
        {"recto and verso", twoSided, withVerso, {"bg:\\100", "bg:\\110"}, "<nothing raised>"},
        {"two-sided without verso", twoSided, rectoOnly, {}, "Background template without verso"},
    };
    for (const auto& c : cases) {
        TTemplateProduct prod(main.GetOrder());
        // The format must be known before the build, as it tells the builder whether a second page
        // is due.
        prod.SetTirage(c.format);
        const QString error =
            RaisedMessage<Exception>([&] { TTemplatesInfo::BuildClassicTemplate(&main, &prod, c.bg); });
        EXPECT_EQ(error, c.error) << c.name;
        std::vector<QString> pictures;
        for (TCustomizedPageBase* page : *prod.GetPagesList())
            pictures.push_back(page->getFrameBackground()->Image()->ImageID());
        // For the failing row the expected list is empty: not even the recto page may remain on
        // the product.
        EXPECT_EQ(pictures, c.pictures) << c.name;
    }

    // Frame information still loading: the caller is to retry.
    main.infoLoaded = false;
    TTemplateProduct prod(main.GetOrder());
    prod.SetTirage(oneSided);
    EXPECT_THROW(TTemplatesInfo::BuildClassicTemplate(&main, &prod, withVerso), ETaskNotReady);
    EXPECT_FALSE(withVerso->isReady());
    // The wait is signalled before a page is added, so a retry starts from an empty product.
    EXPECT_EQ(prod.CustomizedPageList()->GetCount(), 0);
}

// A background picked anew is built before the product it replaces goes:
// when the build fails the customer keeps the product and its edits.
TEST_F(TemplateCatalog, AReplacementThatFailsKeepsTheCustomersProduct)
{
    // Two-sided, so that the template without verso fails to build.
    Tirage2* format = main.AddFormat({2, 100, 150, false, true});
    main.AddTemplate({10, 5, 100, 150, false, 110});
    main.AddTemplate({11, 5, 100, 150});
    auto* good = info.TplBackgroundGlobalList()->GetItem(0);
    auto* noVerso = info.TplBackgroundGlobalList()->GetItem(1);
    TPrintOrder& order = *main.GetOrder();

    TTemplateProduct* first = TTemplatesInfo::ReplaceTemplateProduct(
        &main, nullptr, format, [&](TTemplateProduct* p) { TTemplatesInfo::BuildClassicTemplate(&main, p, good); });
    // Marks the product, so that a rebuilt copy could be told from the one the customer edited.
    first->SetQuantity(4); // the customer's edit
    ASSERT_EQ(order.TemplateProducts(), std::vector<TTemplateProduct*>{first});

    // Two kinds of failure are tried in turn on the same product: a template that can't serve the
    // format, then frame information that is still loading.
    EXPECT_THROW(TTemplatesInfo::ReplaceTemplateProduct(
                     &main, first, format,
                     [&](TTemplateProduct* p) { TTemplatesInfo::BuildClassicTemplate(&main, p, noVerso); }),
                 Exception);
    main.infoLoaded = false;
    EXPECT_THROW(TTemplatesInfo::ReplaceTemplateProduct(
                     &main, first, format,
                     [&](TTemplateProduct* p) { TTemplatesInfo::BuildClassicTemplate(&main, p, good); }),
                 ETaskNotReady);
    // Compares pointers: the order holds the same object as before and no half-built second
    // product beside it.
    ASSERT_EQ(order.TemplateProducts(), std::vector<TTemplateProduct*>{first});
    EXPECT_EQ(first->Quantity(), 4);
    EXPECT_EQ(first->CustomizedPageList()->GetCount(), 2);

    main.infoLoaded = true;
    // After this succeeds first is no longer in the order, so the checks below use only second.
    TTemplateProduct* second = TTemplatesInfo::ReplaceTemplateProduct(
        &main, first, format, [&](TTemplateProduct* p) { TTemplatesInfo::BuildClassicTemplate(&main, p, good); });
    EXPECT_EQ(order.TemplateProducts(), std::vector<TTemplateProduct*>{second});
    EXPECT_EQ(second->CustomizedPageList()->GetCount(), 2);
}

// Covers merging and turning of sizes: 150 x 100 and 100 x 150 both become 100 x 150, and the 297
// x 210 template of theme 7 is listed as 210 x 297. The two calendar themes come last and carry no
// size.
TEST_F(TemplateCatalog, FrameInformationFilesToPreload)
{
    main.AddFormat({1, 150, 100});
    main.AddFormat({2, 100, 150, false, true});
    main.AddFormat({3, 210, 297});
    main.AddFormat({4, 210, 297, true});
    main.AddTemplate({10, 5, 100, 150, false, 110});
    main.AddTemplate({11, 7, 297, 210});
    main.AddTemplate({12, 1, 297, 210});
    main.AddTemplate({13, 1, 297, 210, true, 0, {}, {40}});
    main.AddGrid(40, MonthRun(2027, 1, 12));
    const auto list = info.getTplInfoList();
    std::vector<TTemplatesInfo::TplInfoRec> recs;
    for (const auto& r : *list)
        recs.push_back(r);
    // Theme 5 fits both 100 x 150 sizes, which merge into one file.
    EXPECT_EQ(recs, (std::vector<TTemplatesInfo::TplInfoRec>{
                        {5, QSize(100, 150)}, {7, QSize(210, 297)}, {-2, QSize(-1, -1)}, {-3, QSize(-1, -1)}}));
}

} // namespace
