#include "catalog/catalogue/shop_tpl_info.h"
#include "catalog/config/testsupport/fresh_home.h"
#include "labservice/testsupport/raised_message.h"

#include <QFileInfo>
#include <cmath>

namespace {

class ShopTplInfo : public TFreshHome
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
    std::unique_ptr<TConfig> fConfig;
};

TEST_F(ShopTplInfo, SavedUnderTheNameItIsReadBackByForItsOwnStamp)
{
    const double ts = 46001.25;
    TShopTplInfo info(5, 300, 200, ts);
    EXPECT_EQ(info.TplSizeMin(), 200);
    EXPECT_EQ(info.TplSizeMax(), 300);
    info.SetKZTtemplatesVandrelString({QStringLiteral("3001|1;8;8;132;89;0;0#2;10;10;60;85;0;-3"),
                                       QStringLiteral("3002|1;15;20;180;120;0;0")});
    info.Save(fConfig.get());
    EXPECT_FALSE(info.Dirty());
    EXPECT_EQ(QFileInfo(fConfig->GetShopTplInfoPath(5, 200, 300)).fileName(), QStringLiteral("ShopTplInfo-5-200-300.kvinf"));

    auto back = TShopTplInfo::TryLoadCreate(fConfig.get(), 5, 300, 200, ts);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->Dirty());
    EXPECT_EQ(back->ThemeId(), 5);
    EXPECT_EQ(back->KZTtemplatesVandrelString(), info.KZTtemplatesVandrelString());
    ASSERT_NE(back->findById(3001), nullptr);
    EXPECT_EQ(back->findById(3001)->Cadres().Count(), 2);
    EXPECT_EQ(back->findById(4000), nullptr);

    EXPECT_EQ(TShopTplInfo::TryLoadCreate(fConfig.get(), 5, 300, 200, std::nextafter(ts, 1e9)), nullptr);
    EXPECT_EQ(TShopTplInfo::TryLoadCreate(fConfig.get(), 6, 300, 200, ts), nullptr); // another theme's file
}

TEST_F(ShopTplInfo, NoTextsNoFrames)
{
    TShopTplInfo info(12, 0, 0, 1);
    info.SetKZTtemplatesVandrelString({});
    EXPECT_TRUE(info.TemplatesVandrelList().IsEmpty());
    EXPECT_TRUE(info.KZTtemplatesVandrelString().isEmpty());
    EXPECT_EQ(info.findById(0), nullptr);
}

TEST(ShopTplInfoTheme, ThemeIdsOfTemplates)
{
    const struct {
        qint32 type;
        bool monthly;
        qint32 theme;
    } cases[] = {{1, true, -2}, {7, true, -2}, {1, false, -3}, {2, false, 2}, {101, false, 101}};
    for (const auto& c : cases) {
        KZTtemplateVandrel2 tpl;
        tpl.SetType_(c.type);
        tpl.SetCalendrierMois(c.monthly);
        EXPECT_EQ(TShopTplInfo::ThemeIdFrom(&tpl), c.theme) << c.type;
    }
    EXPECT_EQ(TShopTplInfo::ThemeIdFrom(nullptr), -1);
    KZTtemplateVandrel2 bad;
    bad.SetType_(0);
    EXPECT_EQ(RaisedMessage<Exception>([&] { TShopTplInfo::ThemeIdFrom(&bad); }),
              QStringLiteral("TShopTplInfo.ThemeIdFrom: unexpected template type"));
}

} // namespace
