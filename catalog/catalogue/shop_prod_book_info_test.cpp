/*
 * Runs the photo book load against an in-process laboratory shop and checks both the lists it
 * builds and the calls it makes. A test describes books and backgrounds as small rows, and Shop()
 * writes them over the seeded shop's files and plugs a counting service into the test frame.
 * loadInfoFromWebSvc then reads through that frame, using the consumer prepared in SetUp. The
 * recorded arguments show that repeated sizes, covers and materials are requested once.
 */
#include "catalog/catalogue/shop_prod_book_info.h"
#include "catalog/config/testsupport/fresh_home.h"
#include "catalog/shopinfo/shop_common_info.h"
#include "catalog/shopinfo/testsupport/shop_test_frame.h"
#include "tools/labsim/sim/lab_shop.h"
#include "tools/labsim/sim/labsim_fixture.h"

#include <QFile>

namespace {

// The demonstration shop with a photo-book catalogue of the test's making,
// called in process, counting the calls the assembly depends on.
class TCountingShop final : public TLabSimShop
{
public:
    using TLabSimShop::TLabSimShop;

    // Records the arguments and then lets the simulated shop answer, so the load still receives
    // real data. The other overrides follow the same pattern.
    ArrayOfFondAlbum GetFondsAlbumParFamille(const Demandeur2* d, qint32 family, qint32 w, qint32 h,
                                             bool images) override
    {
        backgroundCalls.push_back({family, w, h});
        return TLabSimShop::GetFondsAlbumParFamille(d, family, w, h, images);
    }
    ArrayOfstring GetKZTModelesPage(const Demandeur2* d, qint32 w, qint32 h) override
    {
        modelCalls.push_back({w, h});
        return TLabSimShop::GetKZTModelesPage(d, w, h);
    }
    ArrayOfCouverture GetCouverturesParListe(const Demandeur2* d, const ArrayOfint& ids, bool images) override
    {
        coverIds = ids;
        return TLabSimShop::GetCouverturesParListe(d, ids, images);
    }
    ArrayOfCouleurMatiere GetCouleurMatieresParListe(const Demandeur2* d, const ArrayOfint& ids, bool images) override
    {
        materialIds = ids;
        return TLabSimShop::GetCouleurMatieresParListe(d, ids, images);
    }

    // These two grow with each call, so their length is the number of calls and their order the
    // order of the requests.
    std::vector<std::vector<qint32>> backgroundCalls, modelCalls;
    // These hold the ids of the latest call only, since the overrides assign them. Empty means no
    // call was made, or one with no ids.
    ArrayOfint coverIds, materialIds;
};

// Rows are filled by position, so the field order matters: {1, 7, 200, 300, 4, 0, 5} is book 1 of
// family 7, 200 wide and 300 high, with cover 4, material 0 and back material 5.
struct TAlbum
{
    qint32 id, family, width, height, cover, material, materialBack;
};
// One background id may stand in several rows to put it in several families.
struct TBackground
{
    qint32 id, family, width, height;
};

class ShopProdBookInfo : public TFreshHome
{
protected:
    void SetUp() override
    {
        TFreshHome::SetUp();
        fShopFolder = Folder(QStringLiteral("lab"));
        // Shop() later replaces the books, backgrounds and ranges; whatever else the load reads,
        // such as prices, stays as seeded here.
        TLabSimShop::SeedDemo(fShopFolder);
        fConfig = std::make_unique<TConfig>(EnvWithCfg(Folder(QStringLiteral("station")) + QStringLiteral("/Lumacraft.kvcfg")));
        fFrame = std::make_unique<TShopTestFrame>(fConfig.get(), QStringLiteral("http://127.0.0.1:1/"),
                                                  QString::fromLatin1(TLabSimFixture::kKioskLogin),
                                                  QString::fromLatin1(TLabSimFixture::kKioskPassword));
        // The load throws without a consumer. Its Id selects the books, its PhotographeId the
        // prices, and its TypeTarif decides which prices are kept.
        fCommon.SetConsumer(std::make_unique<Consommateur2>());
        fCommon.Consumer()->SetId(TLabSimFixture::kKioskId);
        fCommon.Consumer()->SetPhotographeId(TLabSimFixture::kShopId);
        fCommon.Consumer()->SetTypeTarif(Tarif_TypeTarif::EurosMagasin);
    }
    void TearDown() override
    {
        // The frame was given a raw pointer to the configuration, so it goes first.
        fFrame.reset();
        fConfig.reset();
        TFreshHome::TearDown();
    }

    // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper; the
    // calling test carries on. The file is flushed and closed when f goes out of scope.
    void WriteShopFile(const QString& name, const QString& root, const QString& items)
    {
        QFile f(fShopFolder + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Both values go in through one arg call, so a percent sign inside the items is not taken
        // for a placeholder. The root name fills the opening and the closing tag.
        f.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<%1 "
                               "xmlns=\"http://schemas.datacontract.org/2004/07/Vandrel.Data\" "
                               "xmlns:a=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\">%2</%1>\n")
                    .arg(root, items)
                    .toUtf8());
    }

    // The shop's books and backgrounds replaced; one range per family.
    std::shared_ptr<TCountingShop> Shop(const std::vector<TAlbum>& albums, const std::vector<TBackground>& backgrounds)
    {
        QString a;
        // The placeholders follow the XML, not the struct: height comes before width, and the
        // book's id is last.
        for (const TAlbum& x : albums)
            a += QStringLiteral("<AlbumPhotographe><CouleurMatiereId>%1</CouleurMatiereId>"
                                "<CouleurMatiereIdBack>%2</CouleurMatiereIdBack><CouvertureId>%3</CouvertureId>"
                                "<FamilleFondId>%4</FamilleFondId><HauteurPage>%5</HauteurPage>"
                                "<LargeurPage>%6</LargeurPage><AlbumPhotographeId>%7</AlbumPhotographeId>"
                                "<PhotographeId>1</PhotographeId></AlbumPhotographe>")
                     .arg(x.material).arg(x.materialBack).arg(x.cover).arg(x.family).arg(x.height).arg(x.width).arg(x.id);
        WriteShopFile(QStringLiteral("albums.xml"), QStringLiteral("ArrayOfAlbumPhotographe"), a);
        QString b;
        // An ordered map, so the ranges are written by ascending family whatever the order of the
        // rows.
        std::map<qint32, QString> ranges;
        for (const TBackground& x : backgrounds) {
            // The element itself names no family; the link exists only through the range that
            // lists the id. An id given for two families is written twice here and appears in both
            // ranges.
            b += QStringLiteral("<FondAlbum><Hauteur>%1</Hauteur><Id>%2</Id><Largeur>%3</Largeur></FondAlbum>")
                     .arg(x.height).arg(x.id).arg(x.width);
            ranges[x.family] += QStringLiteral("<a:int>%1</a:int>").arg(x.id);
        }
        WriteShopFile(QStringLiteral("backgrounds.xml"), QStringLiteral("ArrayOfFondAlbum"), b);
        QString r;
        // The range id is derived from the family, for example 9007 for family 7, which keeps the
        // ranges distinct.
        for (const auto& [family, ids] : ranges)
            r += QStringLiteral("<GammeFond><FamilleFondId>%1</FamilleFondId><FondAlbumIds>%2</FondAlbumIds>"
                                "<Id>%3</Id></GammeFond>")
                     .arg(family).arg(ids).arg(9000 + family);
        WriteShopFile(QStringLiteral("background_ranges.xml"), QStringLiteral("ArrayOfGammeFond"), r);
        auto shop = std::make_shared<TCountingShop>(fShopFolder);
        // The frame and the test share the object, so the test can read the recorded calls after
        // the load.
        fFrame->service = shop;
        return shop;
    }

    // Keeps the list order, so a comparison also checks the order in which backgrounds were
    // merged.
    static std::vector<qint32> BackgroundIds(TAlbumSize& size)
    {
        std::vector<qint32> ids;
        for (const FondAlbum2* f : size.BackgroundList())
            ids.push_back(f->Id());
        return ids;
    }

    QString fShopFolder;
    std::unique_ptr<TConfig> fConfig;
    std::unique_ptr<TShopTestFrame> fFrame;
    TShopCommonInfo fCommon;
};

TEST_F(ShopProdBookInfo, OneAlbumSizePerPageSizeWithOneCallEach)
{
    // Books 1 and 2 share 200 x 200 and book 3 adds 300 x 200: three books, two sizes, and so two
    // background calls and two page model calls.
    auto shop = Shop({{1, 7, 200, 200, 4, 0, 5}, {2, 7, 200, 200, 4, 5, 6}, {3, 7, 300, 200, 8, 5, 5}},
                     {{11, 7, 200, 200}, {12, 7, 300, 200}});
    TShopProdBookInfo part;
    bool scrap = false;
    part.loadInfoFromWebSvc(fFrame.get(), &fCommon, nullptr, scrap);
    EXPECT_TRUE(scrap);
    ASSERT_EQ(part.AlbumSizeList()->Count(), 2);
    EXPECT_EQ(shop->backgroundCalls, (std::vector<std::vector<qint32>>{{7, 200, 200}, {7, 300, 200}}));
    EXPECT_EQ(shop->modelCalls, (std::vector<std::vector<qint32>>{{200, 200}, {300, 200}}));
    // Covers 4, 4, 8 collapse to two ids.
    EXPECT_EQ(shop->coverIds, (ArrayOfint{4, 8}));
    EXPECT_EQ(shop->materialIds, (ArrayOfint{0, 5, 6})); // a 0 counts like any id
    EXPECT_EQ(BackgroundIds(*part.AlbumSizeList()->byWidthHeight(300, 200)), (std::vector<qint32>{12}));
    std::vector<qint32> positions;
    for (const AlbumPhotographe2* a : *part.PhotographerAlbumList())
        positions.push_back(a->PositionAffichage());
    // Positions count from 1000 in list order.
    EXPECT_EQ(positions, (std::vector<qint32>{1000, 1001, 1002}));
}

TEST_F(ShopProdBookInfo, FamiliesSharingAPageSizeShareItsBackgroundsWithoutDuplicates)
{
    // Both books have the same page size but different families, and background 12 belongs to both
    // families.
    auto shop = Shop({{1, 7, 200, 200, 4, 5, 5}, {2, 8, 200, 200, 4, 5, 5}},
                     {{11, 7, 200, 200}, {12, 7, 200, 200}, {12, 8, 200, 200}, {13, 8, 200, 200}});
    TShopProdBookInfo part;
    bool scrap = false;
    part.loadInfoFromWebSvc(fFrame.get(), &fCommon, nullptr, scrap);
    ASSERT_EQ(part.AlbumSizeList()->Count(), 1);
    EXPECT_EQ(shop->backgroundCalls.size(), 2u); // once per family
    // Family 7 is asked first and gives 11 and 12; from family 8 only 13 is new.
    EXPECT_EQ(BackgroundIds(*part.AlbumSizeList()->Items(0)), (std::vector<qint32>{11, 12, 13}));
}

TEST_F(ShopProdBookInfo, PortraitAndLandscapeAreTwoSizes)
{
    // The same two numbers swapped between width and height. No backgrounds are needed, as only
    // the sizes are checked.
    Shop({{1, 7, 200, 300, 4, 5, 5}, {2, 7, 300, 200, 4, 5, 5}}, {});
    TShopProdBookInfo part;
    bool scrap = false;
    part.loadInfoFromWebSvc(fFrame.get(), &fCommon, nullptr, scrap);
    EXPECT_NE(part.AlbumSizeList()->byWidthHeight(200, 300), nullptr);
    EXPECT_NE(part.AlbumSizeList()->byWidthHeight(300, 200), nullptr);
    EXPECT_EQ(part.AlbumSizeList()->Count(), 2);
}

TEST_F(ShopProdBookInfo, OnlyThePricesOfTheAccountsPaymentModeStay)
{
    // The counts rest on the prices seeded for book 5001, since Shop() writes no price file.
    const struct {
        Tarif_TypeTarif mode;
        int kept;
    } cases[] = {{Tarif_TypeTarif::EurosMagasin, 2}, {Tarif_TypeTarif::EurosCB, 2}, {Tarif_TypeTarif::Packs, 0}};
    for (const auto& c : cases) {
        Shop({{5001, 7, 297, 210, 4, 5, 5}}, {});
        // The load compares prices with this value, so it has to be set before the call. The part
        // is new in each round, while the consumer is shared.
        fCommon.Consumer()->SetTypeTarif(c.mode);
        TShopProdBookInfo part;
        bool scrap = false;
        part.loadInfoFromWebSvc(fFrame.get(), &fCommon, nullptr, scrap);
        EXPECT_EQ(part.AlbumPriceList()->Count(), c.kept);
        for (const PrixAlbum2* p : *part.AlbumPriceList())
            EXPECT_EQ(p->TypeDeTarif(), c.mode);
        EXPECT_TRUE(part.hasBooks()); // the books stay without prices
    }
}

TEST_F(ShopProdBookInfo, NoBookLeavesTheFlagAndCallsNothingElse)
{
    auto shop = Shop({}, {});
    TShopProdBookInfo part;
    // Both starting values are tried, since a load that always wrote false, or always true, would
    // pass with one of them.
    for (bool scrap : {false, true}) {
        bool flag = scrap;
        part.loadInfoFromWebSvc(fFrame.get(), &fCommon, nullptr, flag);
        EXPECT_EQ(flag, scrap);
    }
    EXPECT_FALSE(part.hasBooks());
    // Empty records show that the load returned before the requests for covers and page models.
    EXPECT_TRUE(shop->modelCalls.empty());
    EXPECT_TRUE(shop->coverIds.empty());
}

TEST_F(ShopProdBookInfo, ABookWithoutItsSizeIsCleanedAway)
{
    TShopProdBookInfo part;
    Shop({{1, 7, 200, 200, 4, 5, 5}, {2, 7, 300, 200, 4, 5, 5}}, {});
    bool scrap = false;
    part.loadInfoFromWebSvc(fFrame.get(), &fCommon, nullptr, scrap);
    // The load itself gives both books a size, so one is taken away by hand. Entry 0 is the 200 x
    // 200 of book 1, the first one seen, which leaves book 2 as the survivor.
    part.AlbumSizeList()->Delete(0);
    part.AlbumClean();
    ASSERT_EQ(part.PhotographerAlbumList()->Count(), 1);
    EXPECT_EQ(part.PhotographerAlbumList()->Items(0)->AlbumPhotographeId(), 2);
}

} // namespace
