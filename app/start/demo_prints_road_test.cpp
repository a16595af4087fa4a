// Prints ordered from the run command's demonstration pictures, without a
// stick, on a station set up as the run command sets it, driven on the
// window over labsim.
#include "app/testsupport/customer_road.h"

#include <QFile>
#include <tuple>
#include <gtest/gtest.h>

QString KeptRoads();

namespace {

class DemoPrintsRoad : public TCustomerRoadTest
{
protected:
    void SetUp() override
    {
        TCustomerRoadTest::SetUp();
        // The run command's kiosk and its configuration.
        fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
        fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
        fCfg->SetDevMode(true);
        fCfg->SetBluetoothMode(BluetoothExtern);
        fCfg->SetBluetoothDeviceId(QStringLiteral("Lumacraft Demo"));
        // Its pictures: the first of the kept stick's as demonstration
        // pictures, the next as the shop's gallery.
        QStringList kept = QDir(KeptRoads() + QStringLiteral("/customer_road_stick/DCIM"))
                               .entryList({QStringLiteral("IMG_1*.jpg")}, QDir::Files, QDir::Name);
        ASSERT_GE(kept.size(), kDemoPictures + 6);
        for (const auto& [folder, from, count] :
             {std::tuple{fCfg->CalcDemoImagePath(), 0, kDemoPictures}, std::tuple{fCfg->CalcTessarinePath(), kDemoPictures, 6}}) {
            ASSERT_TRUE(QDir().mkpath(folder));
            for (int i = from; i < from + count; ++i)
                ASSERT_TRUE(QFile::copy(KeptRoads() + QStringLiteral("/customer_road_stick/DCIM/") + kept[i],
                                        folder + QLatin1Char('/') + kept[i]));
        }
    }

    static constexpr int kDemoPictures = 8;
};

} // namespace

TEST_F(DemoPrintsRoad, TheRunCommandsStationOrdersPrintsFromItsDemonstrationPictures)
{
    TMainNavi* w = Station();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    w->SetClientSize(1280, 800);
    ASSERT_EQ(w->MsgBox(), nullptr) << qPrintable(w->MsgBox()->Message());
    ASSERT_NO_FATAL_FAILURE(DriveHomeToSources(*w));
    auto sources = Settled<TCtrlTileChoiceSourceMedia>(*w);
    ASSERT_NE(sources, nullptr) << Where(*w);
    ASSERT_TRUE(Tap(*w, *sources->Tile(TCtrlTileChoiceSourceMedia::tDemoImages))) << Where(*w);
    ASSERT_NO_FATAL_FAILURE(DrivePrintOptionsToSelection(*w));
    ASSERT_NO_FATAL_FAILURE(ChoosePrintsToCart(*w, kDemoPictures));
    ASSERT_NO_FATAL_FAILURE(DriveCartToRecap(*w));
    ASSERT_TRUE(TapNamed(*w, "btnPanelBottomRecapNext")) << Where(*w);
    std::shared_ptr<TCtrlPopupOrderSent> told;
    ASSERT_TRUE(Pump(*w, [&] { return (told = Shown<TCtrlPopupOrderSent>(*w)) != nullptr; })) << Where(*w);
    EXPECT_EQ(RequestsFor("PasserCommande"), 1) << "the order sent";
    EXPECT_EQ(RequestsFor("ValidateMainOrder"), 1);
    EXPECT_NE(ActiveTabName(*w), QStringLiteral("TabItem_2200usb"));
}
