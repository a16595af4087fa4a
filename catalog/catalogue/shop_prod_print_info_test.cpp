#include "catalog/catalogue/shop_prod_print_info.h"
#include "catalog/config/testsupport/fresh_home.h"
#include "catalog/shopinfo/shop_common_info.h"

#include <QFile>
#include <cmath>
#include <limits>

namespace {

class ShopProdPrintInfo : public TFreshHome
{
protected:
    void SetUp() override
    {
        TFreshHome::SetUp();
        fConfig = std::make_unique<TConfig>(EnvWithCfg(Folder(QStringLiteral("station")) + QStringLiteral("/Lumacraft.kvcfg")));
    }
    void TearDown() override
    {
        fConfig.reset();
        TFreshHome::TearDown();
    }

    template <class T = Tirage2>
    static std::unique_ptr<T> Product(qint32 id)
    {
        auto t = std::make_unique<T>();
        t->SetId(id);
        return t;
    }
    static std::unique_ptr<Tarif2> Price(qint32 id, qint32 tirageId)
    {
        auto t = std::make_unique<Tarif2>();
        t->SetId(id);
        t->SetTirageId(tirageId);
        return t;
    }

    // Two prints, a media save, prices of two products, a group of each kind.
    std::unique_ptr<TShopProdPrintInfo> Filled(double ts)
    {
        auto part = std::make_unique<TShopProdPrintInfo>();
        part->fTSprodPrintInfo = ts;
        part->PrintList()->Add(Product(1));
        part->PrintList()->Add(Product(3));
        part->MediaSaveList()->Add(Product<ProductMediaSave2>(2));
        ArrayOfTarif prices;
        prices.push_back(Price(10, 3));
        prices.push_back(Price(11, 1));
        prices.push_back(Price(12, 3));
        part->SetPrintTarifList(TShopCommonInfo::tarifFromFlatArray(std::move(prices)));
        auto group = std::make_unique<GroupeProduitPhotographe2>();
        group->SetNumeroRessource(4);
        part->ProductGroupList()->Add(std::move(group));
        auto surface = std::make_unique<GroupeProduitPhotographe2>();
        surface->SetNumeroRessource(5);
        part->SurfaceGroupList()->Add(std::move(surface));
        return part;
    }

    std::unique_ptr<TConfig> fConfig;
};

TEST_F(ShopProdPrintInfo, TheFileGivesThePartBackOnlyForItsOwnStamp)
{
    const double ts = 46000.5;
    auto part = Filled(ts);
    EXPECT_TRUE(part->Dirty());
    part->Save(fConfig.get());
    EXPECT_FALSE(part->Dirty());
    ASSERT_TRUE(QFile::exists(fConfig->GetShopInfoProdPrintPath()));

    auto back = TShopProdPrintInfo::TryLoadCreate(fConfig.get(), ts);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->Dirty());
    ASSERT_EQ(back->PrintList()->Count(), 2);
    EXPECT_EQ(back->PrintList()->Items(1)->Id(), 3);
    ASSERT_NE(back->MediaSaveList()->findById(2), nullptr); // still a media save
    EXPECT_EQ(back->PrintTarifList()->Keys(), (std::vector<qint32>{1, 3}));
    EXPECT_EQ(back->PrintTarifList()->Items(3)->Count(), 2);
    EXPECT_NE(back->ProductGroupList()->findById(4), nullptr);
    EXPECT_NE(back->SurfaceGroupList()->findById(5), nullptr);
    EXPECT_TRUE(back->PrintVisualList()->IsEmpty());

    EXPECT_EQ(TShopProdPrintInfo::TryLoadCreate(fConfig.get(), std::nextafter(ts, 0.0)), nullptr);
    EXPECT_EQ(TShopProdPrintInfo::TryLoadCreate(fConfig.get(), 0), nullptr);

    // A clean part is not written again.
    QFile::remove(fConfig->GetShopInfoProdPrintPath());
    back->Save(fConfig.get());
    EXPECT_FALSE(QFile::exists(fConfig->GetShopInfoProdPrintPath()));
}

TEST_F(ShopProdPrintInfo, AStoredNaNStampNeverMatches)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Filled(nan)->Save(fConfig.get());
    EXPECT_EQ(TShopProdPrintInfo::TryLoadCreate(fConfig.get(), nan), nullptr);
}

TEST_F(ShopProdPrintInfo, MissingOrDamagedFiles)
{
    EXPECT_EQ(TShopProdPrintInfo::TryLoadCreate(fConfig.get(), 1), nullptr);
    QFile f(fConfig->GetShopInfoProdPrintPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a part file");
    f.close();
    EXPECT_ANY_THROW(TShopProdPrintInfo::TryLoadCreate(fConfig.get(), 1));
}

TEST_F(ShopProdPrintInfo, DisplayPositionsFollowTheOrderGiven)
{
    auto a = Product(7), c = Product(6);
    auto b = Product<ProductMediaSave2>(5);
    TShopProdPrintInfo::ProductsDisplayOrderMem({a.get(), b.get(), c.get()});
    EXPECT_EQ(a->PositionAffichage(), 1000);
    EXPECT_EQ(b->PositionAffichage(), 1001);
    EXPECT_EQ(c->PositionAffichage(), 1002);
}

} // namespace
