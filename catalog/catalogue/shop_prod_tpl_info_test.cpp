#include "catalog/catalogue/shop_prod_tpl_info.h"
#include "order/workflow/template_catalog.h"
#include "catalog/shopinfo/shop_common_info.h"
#include "labservice/testsupport/raised_message.h"

#include <gtest/gtest.h>

namespace {

struct TProduct
{
    qint32 id, width, height;
    bool monthly = false, twoSided = false;
};
struct TDefinition
{
    qint32 id, type, width, height;
    bool monthly = false;
    qint32 verso = 0;
    QList<qint32> calendars = {};
};
struct TGrid
{
    qint32 id, width, height;
    std::vector<std::pair<qint32, qint32>> months; // (year, month)
};

std::vector<std::pair<qint32, qint32>> Months(qint32 year, qint32 month, int count)
{
    std::vector<std::pair<qint32, qint32>> out;
    for (int i = 0; i < count; ++i) {
        out.push_back({year, month});
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return out;
}

ArrayOfTemplateCalendrierImage Images(const std::vector<std::pair<qint32, qint32>>& months)
{
    ArrayOfTemplateCalendrierImage out;
    for (const auto& [year, month] : months) {
        auto img = std::make_unique<TemplateCalendrierImage2>();
        img->SetAnnee(year);
        img->SetMois(month);
        out.push_back(std::move(img));
    }
    return out;
}

// A template catalogue of the test's making, every product priced and on a
// known channel, so that only the template rules remove anything.
class ShopProdTplInfo : public ::testing::Test
{
protected:
    ShopProdTplInfo()
    {
        auto channels = std::make_unique<TChannelList>(true);
        auto channel = std::make_unique<Channel2>();
        channel->SetNumero(1);
        channels->Add(std::move(channel));
        fCommon.SetChannelList(std::move(channels));
    }

    void Fill(const std::vector<TProduct>& products, const std::vector<TDefinition>& definitions,
              const std::vector<TGrid>& grids)
    {
        ArrayOfTarif prices;
        for (const TProduct& p : products) {
            auto t = std::make_unique<Tirage2>();
            t->SetId(p.id);
            t->SetChannel(1);
            t->SetTemplate(true);
            t->SetTemplateLargeur(p.width);
            t->SetTemplateHauteur(p.height);
            t->SetTemplateCalendrierMois(p.monthly);
            t->SetTemplateRectoVerso(p.twoSided);
            fPart.TemplateList()->Add(std::move(t));
            auto price = std::make_unique<Tarif2>();
            price->SetId(p.id);
            price->SetTirageId(p.id);
            prices.push_back(std::move(price));
        }
        fPart.SetTemplateTarifList(TShopCommonInfo::tarifFromFlatArray(std::move(prices)));
        for (const TDefinition& d : definitions) {
            auto t = std::make_unique<KZTtemplateVandrel2>();
            t->SetId(d.id);
            t->SetType_(d.type);
            t->SetLargeurPapier(d.width);
            t->SetHauteurPapier(d.height);
            t->SetCalendrierMois(d.monthly);
            t->SetVersoSDid(d.verso);
            t->SetTemplateCalendrierIds(d.calendars);
            fPart.TemplatesVandrelList()->Add(std::move(t));
        }
        for (const TGrid& g : grids) {
            auto c = std::make_unique<TemplateCalendrier2>();
            c->SetId(g.id);
            c->SetLargeurPapier(g.width);
            c->SetHauteurPapier(g.height);
            c->SetImages(Images(g.months));
            fPart.CalendarList()->Add(std::move(c));
        }
    }

    template <class L>
    static std::vector<qint32> Ids(const L& list)
    {
        std::vector<qint32> ids;
        for (const auto* r : list)
            ids.push_back(r->Id());
        return ids;
    }

    TShopCommonInfo fCommon;
    TShopProdTplInfo fPart;
};

TEST_F(ShopProdTplInfo, DefinitionsStayOnlyWithAProductOfTheirSize)
{
    Fill({{1, 150, 100}, {2, 210, 148, false, true}, {3, 297, 210, true}},
         {{10, 5, 100, 150},                             // one-sided, either orientation
          {11, 5, 148, 210},                             // one-sided: never for a two-sided product
          {12, 5, 210, 148, false, 5},                   // two-sided
          {13, 5, 150, 100, false, 5},                   // two-sided serves a one-sided product
          {14, 1, 210, 297, true, 0, {7, 9}},            // monthly, grid 9 exists
          {15, 1, 210, 297, true, 0, {7, 8}},            // monthly, no grid
          {16, 1, 210, 297}},                            // annual: the product is monthly
         {{9, 210, 297, {}}});
    fPart.TemplateClean(fCommon);
    EXPECT_EQ(Ids(*fPart.TemplatesVandrelList()), (std::vector<qint32>{10, 12, 13, 14}));
    EXPECT_EQ(Ids(*fPart.TemplateList()), (std::vector<qint32>{1, 2, 3}));
}

TEST_F(ShopProdTplInfo, CleaningRepeatsUntilNothingChanges)
{
    // Grid 7 has only 11 months in a row; the definition of the 297 x 420
    // calendar names only grid 7, so that product, then its grid, go in
    // later passes.
    Fill({{1, 210, 297, true}, {2, 148, 210, true}, {3, 100, 150}, {4, 297, 420, true}},
         {{20, 1, 210, 297, true, 0, {9}},
          {21, 1, 148, 210, true, 0, {7}},
          {22, 5, 150, 100},
          {23, 1, 297, 420, true, 0, {7}}},
         {{9, 297, 210, [] {
               auto m = Months(2018, 1, 24);
               m.push_back({2017, 12}); // before the year kept
               return m;
           }()},
          {7, 148, 210, Months(2018, 1, 11)},
          {11, 297, 420, Months(2018, 1, 12)}});
    fPart.CalendarClean(2019);
    EXPECT_EQ(Ids(*fPart.TemplateList()), (std::vector<qint32>{1, 3}));
    EXPECT_EQ(Ids(*fPart.CalendarList()), (std::vector<qint32>{9}));
    EXPECT_EQ(Ids(*fPart.TemplatesVandrelList()), (std::vector<qint32>{20, 22}));
    EXPECT_EQ(fPart.CalendarList()->byId(9)->Images().size(), 24u);

    // Already at its fixpoint: a further clean changes nothing.
    fPart.CalendarClean(2019);
    EXPECT_EQ(Ids(*fPart.TemplateList()), (std::vector<qint32>{1, 3}));
    EXPECT_EQ(Ids(*fPart.CalendarList()), (std::vector<qint32>{9}));
}

TEST_F(ShopProdTplInfo, ATwoSidedMonthlyProductNeverFindsAGrid)
{
    Fill({{1, 210, 297, true, true}}, {{20, 1, 210, 297, true, 5, {9}}}, {{9, 210, 297, Months(2018, 1, 24)}});
    fPart.CalendarClean(2019);
    EXPECT_TRUE(fPart.TemplateList()->IsEmpty());
    EXPECT_TRUE(fPart.CalendarList()->IsEmpty());
    EXPECT_TRUE(fPart.TemplatesVandrelList()->IsEmpty());
}

TEST_F(ShopProdTplInfo, ThemeClassesOfTheDefinitions)
{
    const struct {
        qint32 type;
        bool calendars, cards, photoprod;
    } cases[] = {{1, true, false, false}, {2, false, true, false}, {100, false, true, false},
                 {101, false, false, true}};
    for (const auto& c : cases) {
        TShopProdTplInfo part;
        auto t = std::make_unique<KZTtemplateVandrel2>();
        t->SetType_(c.type);
        part.TemplatesVandrelList()->Add(std::move(t));
        EXPECT_FALSE(part.hasCards() || part.hasCalendars() || part.hasPhotoprod()) << c.type; // no product
        part.TemplateList()->Add(std::make_unique<Tirage2>());
        EXPECT_EQ(part.hasCalendars(), c.calendars) << c.type;
        EXPECT_EQ(part.hasCards(), c.cards) << c.type;
        EXPECT_EQ(part.hasPhotoprod(), c.photoprod) << c.type;
    }
}

TEST(TemplatesInfo, MonthNumbers)
{
    EXPECT_EQ(TTemplatesInfo::TplCalDateCalc(2020, 1), 24240);
    EXPECT_EQ(RaisedMessage<Exception>([] { TTemplatesInfo::TplCalDateCalc(1999, 5); }),
              QStringLiteral("TTemplatesInfo.TplCalDateCalc: year invalid"));
    EXPECT_EQ(RaisedMessage<Exception>([] { TTemplatesInfo::TplCalDateCalc(2020, 13); }),
              QStringLiteral("TTemplatesInfo.TplCalDateCalc: month invalid"));
    EXPECT_EQ(RaisedMessage<Exception>([] { TTemplatesInfo::TplCalDateCalc(1999, 0); }),
              QStringLiteral("TTemplatesInfo.TplCalDateCalc: month invalid"));
}

TEST(TemplatesInfo, GapFreeMonthRanges)
{
    auto join = [](std::vector<std::pair<qint32, qint32>> a, const std::vector<std::pair<qint32, qint32>>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    auto without = [](std::vector<std::pair<qint32, qint32>> a, std::pair<qint32, qint32> m) {
        a.erase(std::remove(a.begin(), a.end(), m), a.end());
        return a;
    };
    const struct {
        const char* name;
        std::vector<std::pair<qint32, qint32>> months;
        qint32 yearMin;
        std::pair<qint32, qint32> first, last;
    } cases[] = {
        {"latest full year over an earlier half year", join(Months(2020, 1, 6), Months(2021, 1, 12)), 0, {2021, 1},
         {2021, 12}},
        {"latest run longer than the earlier one", without(join(Months(2019, 1, 12), Months(2020, 1, 3)), {2019, 7}),
         0, {2019, 8}, {2020, 3}},
        {"a short latest run gives way to a longer one", join(Months(2018, 1, 15), Months(2020, 1, 1)), 0,
         {2018, 1}, {2019, 3}},
        {"pictures before the year kept do not count", join(Months(2016, 1, 24), Months(2018, 1, 3)), 2018,
         {2018, 1}, {2018, 3}},
    };
    for (const auto& c : cases) {
        qint32 lo = -1, hi = -1;
        TTemplatesInfo::TplCalDateRangeCalc(Images(c.months), lo, hi, c.yearMin);
        EXPECT_EQ(lo, TTemplatesInfo::TplCalDateCalc(c.first.first, c.first.second)) << c.name;
        EXPECT_EQ(hi, TTemplatesInfo::TplCalDateCalc(c.last.first, c.last.second)) << c.name;
    }
    qint32 lo = -1, hi = -1;
    TTemplatesInfo::TplCalDateRangeCalc({}, lo, hi, 0);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
}

} // namespace
