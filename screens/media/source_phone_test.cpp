// The phone choice, the phone cable guidance and the Bluetooth guidance on
// the real window.
#include "foundation/texts/default_texts.h"
#include "listviews/controls/floating_button.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"
#include "platform/gui/timer.h"
#include "screens/media/ctrl_media_guidance.h"
#include "screens/media/ctrl_source_media.h"
#include "screens/media/ctrl_source_phone.h"
#include "screens/media/testsupport/media_test_station.h"
#include "shell/frame/popup_msg_box.h"
#include "sources/bluetooth/bluetooth_service.h"
#include "sources/media/workflow_data_source.h"

#include <gtest/gtest.h>

namespace {

// An adapter that reports itself connected and has a fixed name, with the pairing code chosen by
// the test.
class TPhoneAdapter : public TBluetoothServiceBase
{
public:
    TPhoneAdapter(QStringList exts, QString pwd) : TBluetoothServiceBase(std::move(exts)), fPwd(std::move(pwd)) {}
    QString GetAdapterName() override { return QStringLiteral("Lumacraft kiosk"); }
    QString GetAdapterPwd() override { return fPwd; }
    bool GetAdapterConnected() override { return true; }

private:
    QString fPwd;
};

// Brings the window to the phone step by clicking through the source step, and finds tiles and
// named controls on it.
class SourcePhoneStep : public TMediaStationTest
{
protected:
    // On the phone step, with or without a Bluetooth adapter.
    std::unique_ptr<TMainNavi> OnPhoneStep(bool adapter, const QString& pwd = QString())
    {
        // An ASSERT cannot be used in a function that returns a value, so each failure gives null
        // and the calling test asserts on that.
        auto w = Window();
        if (!w)
            return nullptr;
        // Without an adapter no factory is set. With one, the factory has to be in place before
        // the source step opens.
        if (adapter)
            w->SetBluetoothServiceFactory(
                [pwd](TBluetoothMode, const QStringList& exts, const QString&, const QString&)
                    -> std::unique_ptr<TBluetoothServiceBase> { return std::make_unique<TPhoneAdapter>(exts, pwd); });
        if (!ToSourceStep(*w))
            return nullptr;
        auto source = std::dynamic_pointer_cast<TCtrlTileChoiceSourceMedia>(w->ActiveStep());
        source->Tile(TCtrlTileChoiceSourceMedia::tPhone)->Click();
        if (!ShowsStep(*w, "TabItem_2100sourcePhone"))
            return nullptr;
        return w;
    }
    static std::shared_ptr<TCtrlTileChoiceSourcePhone> Phone(TMainNavi& w)
    {
        return std::dynamic_pointer_cast<TCtrlTileChoiceSourcePhone>(w.ActiveStep());
    }
    static std::vector<TCtrlTileChoiceSourcePhone::TTile> Placed(TCtrlTileChoiceSourcePhone& step)
    {
        // Follows the order of the placed list, so the tests can compare both the choice of tiles
        // and their order.
        std::vector<TCtrlTileChoiceSourcePhone::TTile> out;
        for (TButton* b : *step.buttonsGet())
            for (int t = 0; t < TCtrlTileChoiceSourcePhone::tCount; ++t)
                if (step.Tile(TCtrlTileChoiceSourcePhone::TTile(t)) == b) {
                    out.push_back(TCtrlTileChoiceSourcePhone::TTile(t));
                    // A placed tile must also be visible, which checks the two halves of a page
                    // against each other: the list and the visibility.
                    EXPECT_TRUE(b->Visible()) << t;
                }
        return out;
    }
    template <class C>
    static C* Find(TMainNavi& w, const char* name)
    {
        // Null when no component has this name or when it is of another class than C.
        return dynamic_cast<C*>(w.FindComponent(QLatin1String(name)));
    }
};

using P = TCtrlTileChoiceSourcePhone;

TEST_F(SourcePhoneStep, TheFirstPageOffersTheThreePhonesUnderItsTitles)
{
    auto w = OnPhoneStep(false);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Phone(*w);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->Page(), tcspHome);
    EXPECT_EQ(Placed(*step), (std::vector<P::TTile>{P::tIphone, P::tAndroid, P::tWindows}));
    // These four are made with the step but stay hidden on the first page, whatever the station
    // has.
    for (P::TTile t : {P::tApp, P::tUsb, P::tAirPrint, P::tBluetooth})
        EXPECT_FALSE(step->Tile(t)->Visible()) << int(t);
    EXPECT_EQ(step->PageTitle()->Text(), QStringLiteral("Connect your phone"));
    EXPECT_EQ(step->PageSubtitle()->Text(), QStringLiteral("or select an option for more instructions"));
    // The click on the phone tile of the source step has been recorded by the time this step is
    // shown.
    EXPECT_EQ(int(TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get())->photoSourceChoice()), int(psc_phone));
}

// Follows the one phone without a second page: a single click records both the phone and the
// cable, and the guidance step shows the texts and the drawing for that phone.
TEST_F(SourcePhoneStep, AnApplePhoneGoesStraightToTheCableGuidanceWithTheIphoneTexts)
{
    auto w = OnPhoneStep(false);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    Phone(*w)->Tile(P::tIphone)->Click();
    ASSERT_TRUE(ShowsStep(*w, "TabItem_2130usbPhone")) << qPrintable(ActiveTabName(*w));
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get());
    EXPECT_EQ(int(data->photoSourcePhone()), int(psp_iphone));
    EXPECT_EQ(int(data->photoSourcePhoneChoice()), int(pspc_usb));
    EXPECT_TRUE(Find<TText>(*w, "TextUsbIphoneSubtitle")->Visible());
    EXPECT_TRUE(Find<TText>(*w, "TextUsbIphoneExplanation")->Visible());
    // The texts of the other phones are on the same page, so they must be hidden and not just
    // covered.
    EXPECT_FALSE(Find<TText>(*w, "TextUsbAndroidSubtitle")->Visible());
    EXPECT_FALSE(Find<TControl>(*w, "LayoutUsbPhoneAndroidMTPexp")->Visible());
    EXPECT_TRUE(Find<TControl>(*w, "LayoutUsbPhoneIphone")->Visible());
    EXPECT_FALSE(Find<TControl>(*w, "LayoutUsbPhoneAndroid")->Visible());
    EXPECT_EQ(Find<TRSSVGImage>(*w, "svgImgPhone8")->SVGDocument(), Find<TRSFmxSVGDocument>(*w, "svgDocAppleIphone5"));
    // "Choose trust" before the phone shows up changes nothing; the phone then moves on.
    Find<TButton>(*w, "ButtonUsbPhoneApple")->Click();
    PumpTurns(*w);
    EXPECT_EQ(ActiveTabName(*w), QLatin1String("TabItem_2130usbPhone"));
    // A stick named for the phone takes its place: to the device watch it is a medium that has
    // come in.
    InsertStick(QStringLiteral("phone"));
    w->TimerDeviceWatchTimer();
    // Any page whose name begins this way is accepted, so the test does not depend on which of the
    // prints pages this shop starts with.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        return ActiveTabName(*w).startsWith(QLatin1String("TabItem_31")) && w->IsGuiReady();
    })) << qPrintable(ActiveTabName(*w));
}

// A phone, whether the station has an adapter, and the page and tiles that the click on that phone
// should lead to.
struct TSecondPageCase
{
    const char* name;
    P::TTile phone;
    bool adapter;
    TTCSPPage page;
    std::vector<P::TTile> placed;
};

class SourcePhonePages : public SourcePhoneStep, public ::testing::WithParamInterface<TSecondPageCase>
{
};

// Goes from the phones to the second page, back with Previous, and again to the second page to
// take the cable. The return trip shows that both pages can be rebuilt from the same tiles.
TEST_P(SourcePhonePages, TheSecondPageOffersTheCableAndBluetoothAndPreviousComesBack)
{
    const TSecondPageCase c = GetParam();
    auto w = OnPhoneStep(c.adapter);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Phone(*w);
    step->Tile(c.phone)->Click();
    EXPECT_EQ(step->Page(), c.page);
    EXPECT_EQ(Placed(*step), c.placed);
    for (P::TTile t : {P::tIphone, P::tAndroid, P::tWindows})
        EXPECT_FALSE(step->Tile(t)->Visible()) << int(t);
    // The tile's visibility follows the adapter alone; the phone makes no difference.
    EXPECT_EQ(step->Tile(P::tBluetooth)->Visible(), c.adapter);

    w->ActionPreviousStepExecute();
    PumpTurns(*w);
    // The same object as before: Previous was handled inside the step, and no new step was opened
    // in its place.
    EXPECT_EQ(Phone(*w), step) << "the step stays";
    EXPECT_EQ(step->Page(), tcspHome);
    EXPECT_EQ(Placed(*step), (std::vector<P::TTile>{P::tIphone, P::tAndroid, P::tWindows}));
    EXPECT_FALSE(step->Tile(P::tUsb)->Visible());

    // The cable from the second page: the phone's own drawing and texts.
    step->Tile(c.phone)->Click();
    step->Tile(P::tUsb)->Click();
    ASSERT_TRUE(ShowsStep(*w, "TabItem_2130usbPhone"));
    // The cases hold just Android and Windows phones, so false stands for a Windows phone here.
    const bool android = c.phone == P::tAndroid;
    EXPECT_FALSE(Find<TText>(*w, "TextUsbIphoneSubtitle")->Visible());
    EXPECT_FALSE(Find<TText>(*w, "TextUsbIphoneExplanation")->Visible());
    // The Android subtitle and its extra explanation are for Android alone; a Windows phone shares
    // the layout checked below but shows neither.
    EXPECT_EQ(Find<TText>(*w, "TextUsbAndroidSubtitle")->Visible(), android);
    EXPECT_EQ(Find<TControl>(*w, "LayoutUsbPhoneAndroidMTPexp")->Visible(), android);
    EXPECT_TRUE(Find<TControl>(*w, "LayoutUsbPhoneAndroid")->Visible());
    EXPECT_FALSE(Find<TControl>(*w, "LayoutUsbPhoneIphone")->Visible());
    EXPECT_EQ(Find<TRSSVGImage>(*w, "svgImgPhone8")->SVGDocument(),
              Find<TRSFmxSVGDocument>(*w, android ? "svgDocAndroidPhone" : "svgDocWindowsPhone"));
}

// Both phones with and without an adapter. The cable is there in all four cases, and Bluetooth
// comes second where there is an adapter.
INSTANTIATE_TEST_SUITE_P(
    Phones, SourcePhonePages,
    ::testing::Values(TSecondPageCase{"AndroidWithAdapter", P::tAndroid, true, tcspAndroid, {P::tUsb, P::tBluetooth}},
                      TSecondPageCase{"AndroidWithoutAdapter", P::tAndroid, false, tcspAndroid, {P::tUsb}},
                      TSecondPageCase{"WindowsWithAdapter", P::tWindows, true, tcspWindows, {P::tUsb, P::tBluetooth}},
                      TSecondPageCase{"WindowsWithoutAdapter", P::tWindows, false, tcspWindows, {P::tUsb}}),
    [](const ::testing::TestParamInfo<TSecondPageCase>& info) { return std::string(info.param.name); });

TEST_F(SourcePhoneStep, PreviousOnTheFirstPageLeavesTheStep)
{
    auto w = OnPhoneStep(false);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Phone(*w);
    // On the first page the step passes Previous on to its base class; false means that the step
    // has not used it up, so the caller may leave the step.
    EXPECT_FALSE(step->OnActionPrevious());
}

// ------------------------------------------------------------------ Bluetooth

class MediaGuidanceBluetooth : public SourcePhoneStep
{
protected:
    // The Bluetooth step of the source choice, with an adapter.
    std::unique_ptr<TMainNavi> OnBluetoothStep(const QString& pwd)
    {
        auto w = Window();
        if (!w)
            return nullptr;
        // Set for every test of this group, as the source step offers its Bluetooth tile when
        // there is an adapter.
        w->SetBluetoothServiceFactory(
            [pwd](TBluetoothMode, const QStringList& exts, const QString&, const QString&)
                -> std::unique_ptr<TBluetoothServiceBase> { return std::make_unique<TPhoneAdapter>(exts, pwd); });
        if (!ToSourceStep(*w))
            return nullptr;
        std::dynamic_pointer_cast<TCtrlTileChoiceSourceMedia>(w->ActiveStep())
            ->Tile(TCtrlTileChoiceSourceMedia::tBluetooth)
            ->Click();
        if (!ShowsStep(*w, "TabItem_2600bluetooth"))
            return nullptr;
        return w;
    }
    static std::shared_ptr<TCtrlMediaGuidanceBluetoothBase> Bt(TMainNavi& w)
    {
        // Cast to the common base, so the same helper serves the Bluetooth step reached from the
        // source choice and the one reached from the phone choice.
        return std::dynamic_pointer_cast<TCtrlMediaGuidanceBluetoothBase>(w.ActiveStep());
    }
};

TEST_F(MediaGuidanceBluetooth, TheAdapterNameAndPairingCodeShowAndAnEmptyCodeHidesThePinLine)
{
    // Each code gets a window of its own, as the adapter is made by the factory set for that
    // window. The zeros at the front of the first code must survive, so it is handled as text.
    for (const QString& pwd : {QStringLiteral("0042"), QString()}) {
        auto w = OnBluetoothStep(pwd);
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        auto bt = Bt(*w);
        ASSERT_NE(bt, nullptr);
        EXPECT_EQ(bt->deviceNameText()->Text(), QStringLiteral("Lumacraft kiosk"));
        // The title and the code go together: with an empty code both are hidden, and no title is
        // left standing without a number.
        EXPECT_EQ(bt->pinTitleLabel()->Visible(), !pwd.isEmpty()) << qPrintable(pwd);
        EXPECT_EQ(bt->pinText()->Visible(), !pwd.isEmpty());
        EXPECT_EQ(bt->pinText()->Text(), pwd);
        EXPECT_EQ(bt->statusLabel()->Text(), QString());
        // The phone of an unknown customer is drawn as an Android one.
        EXPECT_EQ(Find<TRSSVGImage>(*w, "svgImgPhoneBt1PU")->SVGDocument(),
                  Find<TRSFmxSVGDocument>(*w, "svgDocAndroidPhone"));
    }
}

// Plays the events of one connection by hand and turns the timer by hand too, so the colours can
// be checked tick by tick without waiting.
TEST_F(MediaGuidanceBluetooth, TheStatusBlinksWhileAConnectionRunsAndStopsBlack)
{
    auto w = OnBluetoothStep(QString());
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto bt = Bt(*w);
    TTimer* timer = bt->GuiEffectTimer();
    TLabel* status = bt->statusLabel();
    const auto orange = TCtrlMediaGuidanceBluetoothBase::kBlinkOrange;
    const auto black = TCtrlMediaGuidanceBluetoothBase::kBlinkBlack;

    bt->OnRecvConnecStart(nullptr);
    EXPECT_EQ(status->Text(), QStringLiteral("Bluetooth connection started..."));
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 200);
    // The first colour is there at once, before any tick; each tick then swaps orange and black.
    EXPECT_EQ(status->FontColor(), orange);
    timer->Tick();
    EXPECT_EQ(status->FontColor(), black);
    timer->Tick();
    EXPECT_EQ(status->FontColor(), orange);
    // A second start while blinking keeps the rhythm.
    bt->OnRecvFileStart(nullptr, QStringLiteral("a.jpg"), 100);
    EXPECT_EQ(status->Text(), QStringLiteral("Bluetooth reception started..."));
    EXPECT_EQ(status->FontColor(), orange);
    bt->OnRecvFileProgress(nullptr, QStringLiteral("a.jpg"), 50, 100);
    // Progress at 50 of 100 leaves the text of the reception's start in place.
    EXPECT_EQ(status->Text(), QStringLiteral("Bluetooth reception started..."));

    bt->OnRecvConnecEnd(nullptr);
    EXPECT_FALSE(timer->Enabled());
    // The timer is not just stopped: its handler is taken off as well.
    EXPECT_FALSE(bool(timer->OnTimer));
    // The status was orange when the connection ended, so black here is set by the end and not
    // left over from a tick.
    EXPECT_EQ(status->FontColor(), black);
    EXPECT_EQ(status->Text(), QString());
}

// A normal end clears the status, as the test above shows. After an error the same event must
// leave the text, or the customer could miss it.
TEST_F(MediaGuidanceBluetooth, AConnectionErrorSurvivesItsEndUntilTheNextConnectionStarts)
{
    auto w = OnBluetoothStep(QString());
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto bt = Bt(*w);
    bt->OnRecvConnecStart(nullptr);
    EXPECT_TRUE(bt->OnRecvConnecError(nullptr, Exception(QStringLiteral("the phone went away"))));
    EXPECT_EQ(bt->statusLabel()->Text(), QStringLiteral("Bluetooth error !"));
    // The error ends the blinking by itself, before the connection's end is reported.
    EXPECT_FALSE(bt->GuiEffectTimer()->Enabled());
    // The message box is waited for, as it need not be there when the error handler returns.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    EXPECT_TRUE(w->MsgBox()->Message().contains(QLatin1String("the phone went away")));
    bt->OnRecvConnecEnd(nullptr);
    EXPECT_EQ(bt->statusLabel()->Text(), QStringLiteral("Bluetooth error !"));
    // A new connection replaces the error's text, so an old failure does not stay over a working
    // one.
    bt->OnRecvConnecStart(nullptr);
    EXPECT_EQ(bt->statusLabel()->Text(), QStringLiteral("Bluetooth connection started..."));
    EXPECT_EQ(ActiveTabName(*w), QLatin1String("TabItem_2600bluetooth"));
}

// Two ways out of the Bluetooth step: a failing service leads back to the source step with a
// message, and a received file leads on to the prints.
TEST_F(MediaGuidanceBluetooth, AServiceErrorGoesBackAndAReceivedFileMovesOn)
{
    {
        // The block ends the first window's life before the second one is opened.
        auto w = OnBluetoothStep(QString());
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        Bt(*w)->OnServiceError(Exception(QStringLiteral("no adapter after all")));
        ASSERT_TRUE(ShowsStep(*w, "TabItem_2000sourceMedia")) << qPrintable(ActiveTabName(*w));
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    }
    auto w = OnBluetoothStep(QString());
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // The event is called directly, so no file has to be sent; the source is recorded as Bluetooth
    // before the workflow moves on.
    Bt(*w)->OnRecvFileEnd(nullptr, QStringLiteral("a.jpg"), 100);
    EXPECT_EQ(int(TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get())->photoSourceChoice()),
              int(psc_bluetooth));
    ASSERT_TRUE(PumpUntil(*w, [&] {
        return ActiveTabName(*w).startsWith(QLatin1String("TabItem_31")) && w->IsGuiReady();
    })) << qPrintable(ActiveTabName(*w));
}

// Comes to Bluetooth by way of the phone choice. That is another step than the one behind the
// source step's own tile, and here the phone is known, so its drawing is used.
TEST_F(MediaGuidanceBluetooth, ThePhonesBluetoothStepDrawsTheCustomersPhone)
{
    auto w = OnPhoneStep(true, QStringLiteral("7"));
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    Phone(*w)->Tile(P::tWindows)->Click();
    // The tile is there after the first click because the second page was built with an adapter
    // present.
    Phone(*w)->Tile(P::tBluetooth)->Click();
    ASSERT_TRUE(ShowsStep(*w, "TabItem_2140bluetooth")) << qPrintable(ActiveTabName(*w));
    EXPECT_EQ(int(TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get())->photoSourcePhoneChoice()),
              int(pspc_bluetooth));
    // The phone is drawn three times on the page, and all three must show the chosen one.
    for (const char* img : {"svgImgPhoneBt1PD", "svgImgPhoneBt2PD", "svgImgPhoneBt3PD"})
        EXPECT_EQ(Find<TRSSVGImage>(*w, img)->SVGDocument(), Find<TRSFmxSVGDocument>(*w, "svgDocWindowsPhone")) << img;
    EXPECT_EQ(Bt(*w)->pinText()->Text(), QStringLiteral("7"));
}

} // namespace

namespace {

// The Wi-Fi and AirPrint drawings name what the station's settings say, and
// the log never sees the password.
class MediaGuidanceWifi : public TMediaStationTest
{
};

TEST_F(MediaGuidanceWifi, TheNetworkAndPrinterAreTheStationsSettings)
{
    // The settings are made before the window exists, so the step finds them whenever it reads
    // them.
    fCfg->SetWifiNetworkName(QStringLiteral("Studio-Guests"));
    fCfg->SetWifiNetworkPassword(QStringLiteral("pa55-w0rd-9"));
    fCfg->SetAirPrintPrinterName(QStringLiteral("Kiosk Printer"));
    auto w = Window();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_TRUE(ToSourceStep(*w));
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get());
    // Set by hand, as no page of the phone step shows the AirPrint tile. The step is then opened
    // directly.
    data->SetphotoSourcePhoneChoice(pspc_airPrint);
    w->goWorkflowStep(wsMediaGuidanceWifiConnection, false, true);
    ASSERT_TRUE(ShowsStep(*w, "TabItem_2111wifiConnection"));
    const auto text = [&](const char* name) {
        auto* t = dynamic_cast<TText*>(w->FindComponent(QLatin1String(name)));
        // A text for a missing component makes the comparison fail with a readable message where a
        // null pointer would end the whole run.
        return t ? t->Text() : QStringLiteral("(missing)");
    };
    EXPECT_EQ(text("TextWifiNetworkName"), QStringLiteral("Studio-Guests"));
    EXPECT_EQ(text("TextWifiNetworkPassword"), QStringLiteral("pa55-w0rd-9"));
    // "Connected" for AirPrint leads to its own drawing.
    dynamic_cast<TButton*>(w->FindComponent(QStringLiteral("ButtonWifiConnectionConnected")))->Click();
    // The button is the same for both ways of sending; the recorded choice decides. AirPrint leads
    // here, and the app leads to its own page in the next test.
    ASSERT_TRUE(ShowsStep(*w, "TabItem_2120airPrintSend")) << qPrintable(ActiveTabName(*w));
    EXPECT_EQ(text("TextAirPrintPrinterName"), QStringLiteral("Kiosk Printer"));
    EXPECT_EQ(fLog.Count(QStringLiteral("pa55-w0rd-9")), 0);
}

// With no network named in the settings the texts must be empty, with nothing left in them from
// the design. The walk through the app's three pages is checked along the way.
TEST_F(MediaGuidanceWifi, NothingIsShownWhenTheStationSaysNothing)
{
    auto w = Window();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_TRUE(ToSourceStep(*w));
    // The app's way: "Connected" goes to the app's sending drawing.
    TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get())->SetphotoSourcePhoneChoice(pspc_app);
    w->goWorkflowStep(wsMediaGuidanceAppInstall, false, true);
    ASSERT_TRUE(ShowsStep(*w, "TabItem_2110appInstall"));
    dynamic_cast<TButton*>(w->FindComponent(QStringLiteral("ButtonAppInstalled")))->Click();
    ASSERT_TRUE(ShowsStep(*w, "TabItem_2111wifiConnection")) << qPrintable(ActiveTabName(*w));
    EXPECT_EQ(dynamic_cast<TText*>(w->FindComponent(QStringLiteral("TextWifiNetworkName")))->Text(), QString());
    EXPECT_EQ(dynamic_cast<TText*>(w->FindComponent(QStringLiteral("TextWifiNetworkPassword")))->Text(), QString());
    dynamic_cast<TButton*>(w->FindComponent(QStringLiteral("ButtonWifiConnectionConnected")))->Click();
    ASSERT_TRUE(ShowsStep(*w, "TabItem_2112appSend")) << qPrintable(ActiveTabName(*w));
}

// Opens the same guidance step three times in one window with a different phone each time, so a
// text left over from the phone before would show up.
TEST_F(MediaGuidanceWifi, TheAppInstallNamesThePhonesOwnStoreAndNoneForAWindowsPhone)
{
    auto w = Window();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_TRUE(ToSourceStep(*w));
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get());
    data->SetphotoSourcePhoneChoice(pspc_app);
    const TDefaultTexts& tx = DefaultTexts();
    // In this order in one window: the Windows phone comes after the Android one's store.
    const struct {
        // The phone recorded for the round, followed by the title and search line expected for it.
        // The two texts are references into the default texts, which outlive this table.
        TPhotoSourcePhone phone;
        const TLangText& title;
        const TLangText& search;
    } cases[] = {
        {psp_iphone, tx.txDownloadAppFromAppStore, tx.txSearchVandrelInAppStore},
        {psp_android, tx.txDownloadAppFromPlayStore, tx.txSearchVandrelInPlayStore},
        {psp_windows, tx.txDownloadApp, tx.txSearchVandrel},
    };
    const auto text = [&](const char* name) {
        auto* t = dynamic_cast<TText*>(w->FindComponent(QLatin1String(name)));
        return t ? t->Text() : QStringLiteral("(missing)");
    };
    for (const auto& c : cases) {
        // Adds the phone's number to any failure in this round, as the checks are the same for all
        // three.
        SCOPED_TRACE(int(c.phone));
        // Recorded before the step is opened, so that the step can choose its texts by it.
        data->SetphotoSourcePhone(c.phone);
        w->goWorkflowStep(wsMediaGuidanceAppInstall, false, true);
        ASSERT_TRUE(ShowsStep(*w, "TabItem_2110appInstall"));
        EXPECT_EQ(text("TextAppInstallTitle"), c.title.Text());
        EXPECT_EQ(text("TextSearchVandrelApp"), c.search.Text());
        // Leaves the guidance step, so that the next round opens it again for the next phone.
        w->goWorkflowStep(wsTileChoiceSourceMedia, false, true);
        ASSERT_TRUE(ShowsStep(*w, "TabItem_2000sourceMedia"));
    }
}

} // namespace
