// The screen harness on the demonstration shop: one labsim and one window
// at a time serve the whole suite.
#include "app/testsupport/station_scenes.h"
#include "platform/gui/control.h"
#include "platform/gui/form.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/edit.h"
#include "catalog/shopinfo/product_visibility.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/layout_check.h"
#include "platform/gui/text.h"
#include "platform/gui/text_fit.h"
#include "shell/frame/ctrl_popup_base.h"
#include "foundation/texts/default_texts.h"
#include "labservice/lang/languages.h"
#include "labservice/lang/lang_tools.h"
#include "labservice/lang/testsupport/present_languages.h"
#include "foundation/tools/app_tools.h"
#include "foundation/texts/exceptions.h"
#include "order/base/config_info.h"
#include "order/web_svc_queue.h"
#include "popups/lang/ctrl_popup_lang_text.h"
#include "shell/testsupport/screen_driver.h"
#include "shell/testsupport/screen_harness.h"
#include "foundation/tools/station_clock.h"
#include "order/order/print_order.h"
#include "platform/devices/testsupport/fake_portable_devices.h"
#include "sources/devices/kvfs_wpd_drives.h"
#include "sources/drives/testsupport/fake_mount_table.h"
#include "sources/root/kvfs_folder_root.h"

#include "checkout/send/testsupport/demo_send_order.h"

#include <QTemporaryDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>

#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <gtest/gtest.h>
#include <atomic>
#include <iostream>
#include <memory>
#include <optional>

namespace {

const QString kActual = QStringLiteral(LC_BINARY_DIR "/test-output/screen-harness");
const QString kHome = QStringLiteral("TabItem_1000homeProducts.kiosk");

// A control that keeps saying its pictures are still coming.
class TNeverReadyControl : public TControl, public IMacroGuiFeedBack
{
public:
    using TControl::TControl;
    bool isGuiReady() override { return false; }
};

class ScreenHarness : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterStationScenes();
        // Scenes of the test's own, without goldens: what the harness must refuse.
        AddScreenScene({QStringLiteral("TabItem_8000shoppingCart.kiosk.neverShown"), TScreenDesign::Kiosk,
                        QStringLiteral("TabItem_8000shoppingCart"), QString(), QSize(1280, 800), {}});
        AddScreenScene({QStringLiteral("TabItem_1000homeProducts.kiosk.busyControl"), TScreenDesign::Kiosk,
                        QStringLiteral("TabItem_1000homeProducts"), QString(), QSize(1280, 800),
                        [](TScreenSceneRun& run) {
                            TTabItem* home = run.window.TabControlMain().ActiveTab();
                            auto* c = new TNeverReadyControl(home);
                            c->SetParent(home);
                            c->SetName(QStringLiteral("HarnessBusyControl"));
                            c->SetBounds(0, 0, 10, 10);
                        }});
        sHarness = std::make_unique<TScreenHarness>();
    }
    static void TearDownTestSuite() { sHarness.reset(); }
    void TearDown() override { sHarness->SetReadyTimeout(20000); }

    static std::unique_ptr<TScreenHarness> sHarness;
};
std::unique_ptr<TScreenHarness> ScreenHarness::sHarness;

// The message of the failure, or "" when the scene rendered.
std::string failureOf(TScreenHarness& h, const QString& scene)
{
    try {
        h.Render(scene);
    } catch (const EScreenHarness& e) {
        return e.what();
    }
    return {};
}

TEST_F(ScreenHarness, TheSameSceneRenderedTwiceGivesTheSamePicture)
{
    const QImage first = sHarness->Render(kHome);
    ASSERT_FALSE(first.isNull());
    const int windows = sHarness->WindowsCreated();
    // A customer left the window on the cart with an order: the next scene
    // starts from the home step with a fresh order, in the same window.
    sHarness->Window()->goWorkflowStep(wsShoppingCart, true, false);
    ASSERT_TRUE(sHarness->PumpUntil([] { return sHarness->Window()->WorkflowStep() != wsTileChoiceHomeProducts; }));
    const QImage again = sHarness->Render(kHome);
    EXPECT_EQ(sHarness->WindowsCreated(), windows) << "a scene of the same design reuses the window";
    // A scene that logs out leaves a fresh window to the next one.
    sHarness->Render(QStringLiteral("TabItem_0100connec.kiosk"));
    const QImage fresh = sHarness->Render(kHome);
    EXPECT_EQ(sHarness->WindowsCreated(), windows + 1);
    for (const auto& [what, shot] : {std::pair{"again", &again}, std::pair{"fresh", &fresh}}) {
        const TImageDiff diff = CompareImages(*shot, first, 0);
        EXPECT_TRUE(diff.SameSize) << what;
        EXPECT_EQ(diff.PixelsOverTolerance, 0) << what << ": max channel delta " << diff.MaxChannelDelta;
        if (diff.PixelsOverTolerance) {
            QDir().mkpath(kActual);
            first.save(kActual + QStringLiteral("/twice-first.png"));
            shot->save(kActual + QStringLiteral("/twice-") + QLatin1String(what) + QStringLiteral(".png"));
        }
    }
}

TEST_F(ScreenHarness, ASceneThatCannotBeShownFailsNamingItAndWhy)
{
    struct TCase
    {
        QString scene;
        const char* why;
    };
    sHarness->SetReadyTimeout(1500);
    for (const TCase& c : {TCase{QStringLiteral("TabItem_9999nothing.kiosk"), "unknown"},
                           TCase{QStringLiteral("TabItem_8000shoppingCart.kiosk.neverShown"),
                                 "TabItem_8000shoppingCart is not in front"},
                           TCase{QStringLiteral("TabItem_1000homeProducts.kiosk.busyControl"),
                                 "the control HarnessBusyControl is not ready"}}) {
        const std::string message = failureOf(*sHarness, c.scene);
        EXPECT_NE(message.find(c.scene.toStdString()), std::string::npos) << message;
        EXPECT_NE(message.find(c.why), std::string::npos) << message;
    }
    // A failed scene leaves the window fit for the next one (a fresh window
    // logs in: the usual time).
    sHarness->SetReadyTimeout(20000);
    EXPECT_EQ(failureOf(*sHarness, kHome), "");
}

TEST_F(ScreenHarness, TheDriverPressesAndTypesThroughTheWindowsRouting)
{
    sHarness->Render(QStringLiteral("TabItem_0100connec.kiosk"));
    TMainNavi& w = *sHarness->Window();
    TScreenDriver driver(w);
    driver.Type(QStringLiteral("EditLogin"), QStringLiteral("x7"));
    auto* login = dynamic_cast<TEdit*>(&driver.Control(QStringLiteral("EditLogin")));
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->Text().endsWith(QStringLiteral("x7"))) << qPrintable(login->Text());
    EXPECT_THROW(driver.Press(QStringLiteral("NoSuchButton")), std::runtime_error);

    sHarness->Render(kHome);
    // Two lab prints in the cart: its own Next, pressed through the routing, leaves it.
    QTemporaryDir pictures;
    DemoSendOrder::AddLabPrints(*sHarness->Window(), pictures.path(), {QStringLiteral("beach"), QStringLiteral("pier")});
    sHarness->Window()->goWorkflowStep(wsShoppingCart, true, false);
    ASSERT_TRUE(sHarness->PumpUntil([&] { return sHarness->NotReadyReason(QStringLiteral("TabItem_8000shoppingCart")).isEmpty(); }))
        << qPrintable(sHarness->NotReadyReason(QStringLiteral("TabItem_8000shoppingCart")));
    TScreenDriver cart(*sHarness->Window());
    cart.Press(QStringLiteral("ButtonShoppingCartOrder"));
    EXPECT_TRUE(sHarness->PumpUntil([] { return sHarness->Window()->WorkflowStep() != wsShoppingCart; }));
}

TEST_F(ScreenHarness, TheDemonstrationPicturesAreWrittenWithTheirFixedDates)
{
    sHarness->Render(kHome);
    const QFileInfoList pictures =
        QDir(sHarness->DemoPicturesPath()).entryInfoList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    ASSERT_EQ(pictures.size(), 6);
    EXPECT_EQ(pictures.front().fileName(), QStringLiteral("beach.jpg"));
    EXPECT_EQ(pictures.front().lastModified().toUTC(), QDateTime(QDate(2025, 7, 14), QTime(10, 30), Qt::UTC))
        << "dated by the machine's clock";
}

TEST_F(ScreenHarness, TheWindowsPictureSourcesReadTheHarnesssMountTable)
{
    sHarness->Render(kHome);
    TMainNavi& w = *sHarness->Window();
    ASSERT_NE(dynamic_cast<TKVfsFolderRoot*>(w.RootFolder()), nullptr);
    QTemporaryDir stick;
    TFakeMountTable& table = sHarness->MountTable();
    table.insert(stick.path(), QStringLiteral("HOLIDAYS"), QStringLiteral("HOL-1234"));
    // The station's device check asks this table, not the machine's: the
    // change it reported is taken.
    w.TimerDeviceWatchTimer();
    EXPECT_FALSE(table.changed()) << "the window's device check never asked the harness's mount table";
    table.remove(stick.path());
    w.TimerDeviceWatchTimer();
}

TEST_F(ScreenHarness, APhonePluggedInShowsUnderTheWindowsDevicesAndTheNextSceneStartsWithoutIt)
{
    sHarness->Render(kHome);
    TMainNavi& w = *sHarness->Window();
    const QString phone = QStringLiteral("\\\\?\\usb#vid_04e8&pid_6860#R58M1234");
    const QString sub = QStringLiteral("usbvid_04e8pid_6860R58M1234");
    TFakePortableDevices& devices = sHarness->Devices();
    devices.plug(phone, QStringLiteral("Galaxy S10"), QStringLiteral("Samsung"));
    devices.add(phone, kPortableDeviceObjectId, QStringLiteral("s10001"), QStringLiteral("Phone"), pct_functionalObject);
    w.TimerDeviceWatchTimer();
    IKVfsFolderPtr wpd = w.RootFolder()->FolderFind(QStringLiteral("wpd:"));
    ASSERT_TRUE(wpd) << "a kiosk lists phones";
    auto* phones = dynamic_cast<TKVfsWPDdrivesRoot*>(wpd.get());
    ASSERT_NE(phones, nullptr);
    IKVfsFolderPtr shown = phones->subFolderBySubId(sub);
    ASSERT_TRUE(shown) << "the window's devices root never asked the harness's phones";
    EXPECT_EQ(shown->folderLabel(), QStringLiteral("Galaxy S10"));

    QTemporaryDir stick;
    sHarness->MountTable().insert(stick.path(), QStringLiteral("HOLIDAYS"), QStringLiteral("HOL-1234"));
    sHarness->Render(kHome);
    EXPECT_TRUE(sHarness->MountTable().entries().empty()) << "a stick left by the scene before";
    QStringList plugged;
    devices.GetDevices(plugged);
    EXPECT_TRUE(plugged.isEmpty()) << "a phone left by the scene before";
    EXPECT_FALSE(phones->subFolderBySubId(sub)) << "the window still lists the phone";
}

TEST_F(ScreenHarness, TheWindowReadsThePinnedDate)
{
    sHarness->Render(kHome);
    EXPECT_EQ(TStationClock::Now(), ScreenHarnessNow());
    TPrintOrder* order = sHarness->Window()->GetOrder();
    ASSERT_NE(order, nullptr);
    // The fresh order every scene starts with is dated by the harness.
    EXPECT_EQ(order->DateOrder().ToQDateTime().toUTC(), ScreenHarnessNow());
}

// The driver on a small window of its own: what the pointer reaches.
struct TDriverForm
{
    TDriverForm()
    {
        form.SetClientSize(400, 300);
        target = probe("target", {50, 50, 100, 60});
        hidden = probe("hidden", {200, 50, 100, 60});
        hidden->SetVisible(false);
        covered = probe("covered", {50, 150, 100, 60});
        probe("cover", {40, 140, 120, 80});
    }
    TRectangle* probe(const char* name, QRectF r)
    {
        auto* c = new TRectangle(&form);
        c->SetName(QLatin1String(name));
        c->SetBounds(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
        c->SetParent(&form);
        c->OnClick = [this, name](TComponent*) { journal << QStringLiteral("%1:click").arg(QLatin1String(name)); };
        c->OnMouseDown = [this, name](TComponent*, TMouseButton, TShiftState, float x, float y) {
            journal << QStringLiteral("%1:down(%2,%3)").arg(QLatin1String(name)).arg(x).arg(y);
        };
        c->OnMouseUp = [this, name](TComponent*, TMouseButton, TShiftState, float x, float y) {
            journal << QStringLiteral("%1:up(%2,%3)").arg(QLatin1String(name)).arg(x).arg(y);
        };
        return c;
    }
    TForm form;
    TRectangle* target = nullptr;
    TRectangle* hidden = nullptr;
    TRectangle* covered = nullptr;
    QStringList journal;
};

TEST(ScreenDriver, PressesAndDragsWhereThePointerGoesAndRefusesWhatItCannotReach)
{
    TDriverForm f;
    TScreenDriver driver(f.form);
    driver.Press(QStringLiteral("target"));
    EXPECT_EQ(f.journal.join(QLatin1Char(' ')), QStringLiteral("target:down(50,30) target:click target:up(50,30)"));

    f.journal.clear();
    driver.Drag(QStringLiteral("target"), 30, -10, 3);
    // The capture keeps the drag on the control it started on, in its coordinates.
    EXPECT_EQ(f.journal.front(), QStringLiteral("target:down(50,30)"));
    EXPECT_TRUE(f.journal.contains(QStringLiteral("target:up(80,20)"))) << qPrintable(f.journal.join(' '));

    struct TRefused
    {
        const char* name;
        const char* why;
    };
    for (const TRefused& c : {TRefused{"nowhere", "nowhere is not in the window"}, TRefused{"hidden", "hidden is hidden"},
                              TRefused{"covered", "covered is covered by cover"}}) {
        f.journal.clear();
        try {
            driver.Press(QLatin1String(c.name));
            ADD_FAILURE() << c.name << " was pressed";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
        EXPECT_TRUE(f.journal.isEmpty()) << qPrintable(f.journal.join(' '));
    }
}

// A technician disconnects and logs in again through the connection step:
// the top bar shows Home and the cart again once the catalogue is in.
TEST_F(ScreenHarness, ANewLoginAfterADisconnectionBringsHomeAndTheCartBack)
{
    sHarness->Render(kHome);
    TMainNavi& w = *sHarness->Window();
    const auto shown = [&](const char* name) {
        auto* c = dynamic_cast<TControl*>(w.FindComponent(QLatin1String(name)));
        return c && c->ParentedVisible();
    };
    ASSERT_TRUE(shown("btnHome"));
    ASSERT_TRUE(shown("ButtonToolBarCart"));
    w.ActionDisconnectExecute();
    ASSERT_TRUE(sHarness->PumpUntil(
        [&] { return sHarness->NotReadyReason(QStringLiteral("TabItem_0100connec")).isEmpty(); }));
    EXPECT_FALSE(shown("btnHome"));
    EXPECT_FALSE(shown("ButtonToolBarCart"));
    TScreenDriver(w).Press(QStringLiteral("btnConnectStepNext"));
    ASSERT_TRUE(sHarness->PumpUntil([&] {
        return sHarness->NotReadyReason(QStringLiteral("TabItem_1000homeProducts")).isEmpty() &&
               w.getProductVisibility(pvt_all) == pvm_visible;
    })) << qPrintable(sHarness->NotReadyReason(QStringLiteral("TabItem_1000homeProducts")));
    EXPECT_TRUE(shown("btnHome"));
    EXPECT_TRUE(shown("ButtonToolBarCart"));
}

// The layout check of the window as a scene left it: every popup on the
// stack drawn on its box, every button with the picture its style names.
QString layoutProblems(TMainNavi& w)
{
    std::vector<TLayoutProblem> problems = ButtonsWithoutPicture(&w);
    for (int depth = 0; const auto popup = w.popupShownGet(depth); ++depth)
        if (const auto* hard = dynamic_cast<const TCtrlPopupHard*>(popup.get())) {
            const std::vector<TLayoutProblem> unboxed = PopupTextsWithoutBox(hard->BackgroundPanel());
            problems.insert(problems.end(), unboxed.begin(), unboxed.end());
        }
    return DescribeLayout(problems);
}

// Every registered scene matches its golden (LC_UPDATE_GOLDENS=1 rewrites
// them) and passes the layout check.
TEST_F(ScreenHarness, TheRegisteredScenesMatchTheirGoldens)
{
    std::vector<TScreenScene> scenes;
    for (const TScreenScene& s : ScreenScenes())
        if (!s.goldenDir.isEmpty())
            scenes.push_back(s);
    ASSERT_FALSE(scenes.empty());
    std::stable_sort(scenes.begin(), scenes.end(),
                     [](const TScreenScene& a, const TScreenScene& b) { return a.design < b.design; });
    QDir().mkpath(kActual);
    for (const TScreenScene& s : scenes) {
        const TGoldenCheck check = sHarness->CheckGolden(s.name, kActual);
        EXPECT_TRUE(check.Matched) << qPrintable(s.name) << ": " << qPrintable(check.Message);
        const QString layout = layoutProblems(*sHarness->Window());
        EXPECT_TRUE(layout.isEmpty()) << qPrintable(s.name) << ":\n" << qPrintable(layout);
    }
}

// The cart offers every family the demonstration shop has, whichever
// catalogue parts this process happened to load, so that each tile's text is
// held; the state before comes back after.
class TEveryCartTile
{
public:
    explicit TEveryCartTile(TMainNavi& w) : fWindow(w), fMediaSaves(w.getProductVisibility(pvt_mediaSave))
    {
        w.setProductVisibility(pvt_mediaSave, pvm_visible);
    }
    ~TEveryCartTile() { fWindow.setProductVisibility(pvt_mediaSave, fMediaSaves); }
    TEveryCartTile(const TEveryCartTile&) = delete;
    TEveryCartTile& operator=(const TEveryCartTile&) = delete;

private:
    TMainNavi& fWindow;
    TProductVisibilityMode fMediaSaves;
};

// The languages to hold the steps to: English, every built-in one, and the
// drafts of a folder named by LC_DRAFT_DICTIONARIES (a translator's files,
// tried without a build); LC_TEXTFIT_LANGUAGES="de,FI" keeps only those.
QStringList textFitLanguages(const QString& drafts)
{
    QStringList codes = PresentLanguages(drafts);
    const QString only = qEnvironmentVariable("LC_TEXTFIT_LANGUAGES");
    if (!only.isEmpty()) {
        const QStringList wanted = only.toUpper().split(u',', Qt::SkipEmptyParts);
        QStringList kept;
        for (const QString& code : codes)
            if (wanted.contains(code.toUpper()))
                kept << code;
        codes = kept;
    }
    return codes;
}

// A language through the language popup's load, as the station applies it;
// a draft of `drafts` stands in the cache, where a downloaded part would.
// The error, or "" once applied.
QString loadLanguage(TScreenHarness& harness, const QString& code, const QString& drafts)
{
    TMainNavi* w = harness.Window();
    std::atomic<bool> loaded{false};
    QString error;
    w->WebSvcAddCall([w, &loaded, &error, code, drafts] {
        try {
            if (!drafts.isEmpty()) {
                const QString cache = TThreadTaskWebSvcQueue::Current()->Config()->CalcCachePath();
                for (TLangAppId part : {kLangAppPart, kLangCommonPart}) {
                    const QString from = TLangTools::GetLangFilePath(drafts, code, part, false);
                    const QString to = TLangTools::GetLangFilePath(cache, code, part, false);
                    if (QFileInfo::exists(from)) {
                        QFile::remove(to);
                        QFile::copy(from, to);
                    }
                }
            }
            TLanguages lg;
            TCtrlPopupLangText::LanguageLoad(w, lg, code, true, false);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        loaded = true;
    });
    const bool done = harness.PumpUntil([&] { return loaded.load() && !w->WebSvcQueue().Busy(); });
    return done ? error : QStringLiteral("not loaded in time");
}

// A step shown in a language, against its golden named by the language.
TGoldenCheck checkLanguageGolden(TScreenHarness& harness, const QString& scene, const QString& code)
{
    const QImage shot = harness.Render(scene);
    const QString id = TLangTools::GetLangFileID(code, kLangAppPart).mid(8);
    return CheckGolden(shot, QStringLiteral(LC_APP_GOLDENS_DIR "/%1.%2.png").arg(scene, id), kActual,
                       TScreenHarness::kChannelTolerance, TScreenHarness::kMaxFraction);
}

const char* const kOrderSteps[] = {"TabItem_1000homeProducts.kiosk", "TabItem_8000shoppingCart.kiosk",
                                   "TabItem_z300recapOrder.kiosk"};

// A text the check still finds in a scene in a language, awaiting its mend.
struct TKnownTextFault
{
    const char* scene;
    const char* language;
    const char* text;
};
const std::vector<TKnownTextFault> kKnownTextFaults = {
#include "app/testsupport/known_text_faults.inc"
};

bool knownTextFault(const QString& scene, const QString& code, const QString& text, QSet<int>& seen)
{
    for (int i = 0; i < int(kKnownTextFaults.size()); ++i) {
        const TKnownTextFault& k = kKnownTextFaults[i];
        if (scene == QLatin1String(k.scene) && code.compare(QLatin1String(k.language), Qt::CaseInsensitive) == 0 &&
            text == QString::fromUtf8(k.text)) {
            seen.insert(i);
            return true;
        }
    }
    return false;
}

// Each text of the window as the scene left it that is not shown whole, or
// is drawn over another text: "<scene> [<language>] <control>: "<text>" ...".
QStringList textFaultsOf(TMainNavi& w, const QString& scene, const QString& code,
                         std::vector<TTextFitProblem>* problems = nullptr)
{
    std::vector<TTextFitProblem> found = TextsThatDoNotFit(&w);
    for (TTextFitProblem& p : TextsThatOverlap(w))
        found.push_back(std::move(p));
    QStringList lines;
    for (const TTextFitProblem& p : found)
        lines << QStringLiteral("%1 [%2] %3").arg(scene, code, DescribeTextFit({p}));
    if (problems)
        *problems = std::move(found);
    return lines;
}

// What the check reports on a scene of its own with a caption too wide for
// its button and two texts drawn over each other: scene, language, control
// and text.
TEST_F(ScreenHarness, TheTextCheckNamesTheSceneLanguageControlAndText)
{
    const QString scene = QStringLiteral("TabItem_1000homeProducts.kiosk.plantedTextFaults");
    static const char* const kPlanted[] = {"PlantedNarrow", "PlantedTitle", "PlantedOver"};
    if (!FindScreenScene(scene)) {
        const TScreenScene planted{scene, TScreenDesign::Kiosk, QStringLiteral("TabItem_1000homeProducts"), QString(),
                             QSize(1280, 800), [](TScreenSceneRun& run) {
                                 TTabItem* home = run.window.TabControlMain().ActiveTab();
                                 const auto add = [&](const char* name, const char* text, QRectF at) {
                                     auto* t = new TText(home);
                                     t->SetParent(home);
                                     t->SetName(QLatin1String(name));
                                     t->SetWordWrap(false);
                                     t->SetBounds(float(at.x()), float(at.y()), float(at.width()), float(at.height()));
                                     t->SetText(QLatin1String(text));
                                 };
                                 add(kPlanted[0], "Remove All Photos", QRectF(20, 700, 15, 30));
                                 add(kPlanted[1], "Please select 20 Photos", QRectF(300, 700, 300, 30));
                                 add(kPlanted[2], "Selected", QRectF(400, 700, 200, 30));
                             }};
        AddScreenScene(planted);
    }
    sHarness->Render(scene);
    const QString lines = textFaultsOf(*sHarness->Window(), scene, sHarness->Language()).join(u'\n');
    const QString step = QStringLiteral("MainNavi/LayoutAppContent/LayoutAppTabContent/TabControlMain/TabItem_1000homeProducts/");
    for (const QString& expected :
         {scene + QStringLiteral(" [en] ") + step + QStringLiteral("PlantedNarrow: \"Remove All Photos\" needs"),
          scene + QStringLiteral(" [en] ") + step + QStringLiteral("PlantedTitle: \"Please select 20 Photos\": drawn over ") +
              step + QStringLiteral("PlantedOver \"Selected\"")})
        EXPECT_TRUE(lines.contains(expected)) << qPrintable(expected) << "\nin:\n" << qPrintable(lines);
    // The home step of the scenes after shows none of them.
    std::vector<TComponent*> found;
    sHarness->Window()->ForEachInTree([&](TComponent* c) {
        for (const char* name : kPlanted)
            if (c->Name() == QLatin1String(name))
                found.push_back(c);
    });
    EXPECT_EQ(found.size(), std::size(kPlanted));
    for (TComponent* c : found)
        delete c;
}

// A customer's order from the home step to the recap in each language as
// the language popup's load applies it, every text of each step and of the
// top bar shown whole and drawn; the three steps in the language whose texts
// come out longest match their goldens (named by it: another language coming
// out longest shows as its goldens missing); English again at the end.
TEST_F(ScreenHarness, TextFitOnTheHomeCartAndRecapStepsInEachLanguage)
{
    sHarness->Render(kHome);
    TMainNavi* w = sHarness->Window();
    ASSERT_NE(w, nullptr);
    const QString drafts = qEnvironmentVariable("LC_DRAFT_DICTIONARIES");
    const TEveryCartTile tiles(*w);
    const QStringList languages = textFitLanguages(drafts);
    const bool everyLanguage = qEnvironmentVariable("LC_TEXTFIT_LANGUAGES").isEmpty();
    ASSERT_TRUE(languages.contains(QStringLiteral("en")) || !everyLanguage);
    QString longest;
    double longestWidth = 0;
    for (const QString& code : languages) {
        SCOPED_TRACE(qPrintable(code));
        ASSERT_EQ(loadLanguage(*sHarness, code, drafts), QString());
        if (code == QLatin1String("en")) {
            EXPECT_EQ(DefaultTexts().txPrintFinishNames.Text(1), "Glossy") << "the common part applied";
        }
        double width = 0;
        for (const char* scene : kOrderSteps) {
            SCOPED_TRACE(scene);
            sHarness->Render(QLatin1String(scene));
            ASSERT_EQ(sHarness->Window(), w) << "the same window, the language applied";
            const std::vector<TTextFitProblem> problems = TextsThatDoNotFit(w);
            EXPECT_TRUE(problems.empty()) << qPrintable(DescribeTextFit(problems));
            width += ShownTextsWidth(w->TabControlMain().ActiveTab());
        }
        std::cout << qPrintable(code) << ": the three steps' texts " << int(width) << " wide\n";
        if (width > longestWidth) {
            longestWidth = width;
            longest = code;
        }
    }
    // Among a few languages the longest is not the station's.
    if (everyLanguage) {
        SCOPED_TRACE(qPrintable(longest + " comes out longest"));
        ASSERT_EQ(loadLanguage(*sHarness, longest, drafts), QString());
        for (const char* scene : kOrderSteps) {
            const TGoldenCheck check = checkLanguageGolden(*sHarness, QLatin1String(scene), longest);
            EXPECT_TRUE(check.Matched) << scene << ": " << qPrintable(check.Message);
        }
    }
    ASSERT_EQ(loadLanguage(*sHarness, QStringLiteral("en"), drafts), QString());
    EXPECT_EQ(DefaultTexts().txPrintFinishNames.Text(1), "Glossy") << "English again";
}

// The languages of this part of the check: LC_TEXTFIT_SHARD="2/4" keeps
// the second of every four (ctest runs the parts side by side).
QStringList shardOf(const QStringList& languages)
{
    const QStringList shard = qEnvironmentVariable("LC_TEXTFIT_SHARD").split(u'/');
    if (shard.size() != 2)
        return languages;
    const int part = shard[0].toInt();
    const int parts = shard[1].toInt();
    QStringList kept;
    for (qsizetype i = 0; i < languages.size(); ++i)
        if (parts > 0 && int(i % parts) == part - 1)
            kept << languages[i];
    return kept;
}

// Every scene in each language, each window loading it as a station
// configured so does: every text shown whole, inside its control, and none
// drawn over another, but for the faults still known
// (known_text_faults.inc, which holds no fault that is gone).
TEST_F(ScreenHarness, TextFitOnEverySceneInEachLanguage)
{
    const QString drafts = qEnvironmentVariable("LC_DRAFT_DICTIONARIES");
    const QStringList languages = shardOf(textFitLanguages(drafts));
    ASSERT_FALSE(languages.isEmpty());
    std::vector<TScreenScene> scenes;
    for (const TScreenScene& s : ScreenScenes())
        if (!s.goldenDir.isEmpty())
            scenes.push_back(s);
    std::stable_sort(scenes.begin(), scenes.end(),
                     [](const TScreenScene& a, const TScreenScene& b) { return a.design < b.design; });
    QStringList faults;
    QSet<int> known;
    for (const QString& code : languages) {
        SCOPED_TRACE(qPrintable(code));
        QElapsedTimer took;
        took.start();
        sHarness->SetLanguage(code);
        sHarness->Render(kHome);
        if (!drafts.isEmpty()) {
            ASSERT_EQ(loadLanguage(*sHarness, code, drafts), QString());
        }
        for (const TScreenScene& s : scenes) {
            try {
                std::optional<TEveryCartTile> tiles;
                if (s.name == QLatin1String("TabItem_8000shoppingCart.kiosk")) {
                    sHarness->Render(kHome);
                    tiles.emplace(*sHarness->Window());
                }
                sHarness->Render(s.name);
            } catch (const EScreenHarness& e) {
                faults << QStringLiteral("[%1] %2").arg(code, QString::fromUtf8(e.what()));
                continue;
            }
            std::vector<TTextFitProblem> problems;
            const QStringList lines = textFaultsOf(*sHarness->Window(), s.name, code, &problems);
            for (size_t i = 0; i < problems.size(); ++i)
                if (!knownTextFault(s.name, code, problems[i].Text, known)) {
                    faults << lines[qsizetype(i)];
                    std::cout << qPrintable(faults.back()) << std::endl;
                }
        }
        std::cout << qPrintable(code) << ": " << scenes.size() << " scenes in " << took.elapsed() / 1000.0 << " s"
                  << std::endl;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " texts not shown whole or drawn over another:\n"
                                  << qPrintable(faults.join(u'\n'));
    if (qEnvironmentVariable("LC_TEXTFIT_LANGUAGES").isEmpty()) {
        QStringList gone;
        for (int i = 0; i < int(kKnownTextFaults.size()); ++i) {
            const TKnownTextFault& k = kKnownTextFaults[i];
            if (!known.contains(i) && languages.contains(QLatin1String(k.language), Qt::CaseInsensitive))
                gone << QStringLiteral("%1 [%2] \"%3\"").arg(QLatin1String(k.scene), QLatin1String(k.language),
                                                             QString::fromUtf8(k.text));
        }
        EXPECT_TRUE(gone.isEmpty()) << "known faults no longer found (take them out of known_text_faults.inc):\n"
                                    << qPrintable(gone.join(u'\n'));
    }
    sHarness->SetLanguage(QStringLiteral("en"));
    sHarness->Render(kHome);
    EXPECT_EQ(DefaultTexts().txPrintFinishNames.Text(1), "Glossy") << "English again";
}

// The cart in Japanese and in Russian, their scripts drawn: both are built
// into the program (or given as drafts by LC_DRAFT_DICTIONARIES).
TEST_F(ScreenHarness, TheCartInJapaneseAndRussianMatchesItsGoldens)
{
    sHarness->Render(kHome);
    TMainNavi* w = sHarness->Window();
    ASSERT_NE(w, nullptr);
    const QString drafts = qEnvironmentVariable("LC_DRAFT_DICTIONARIES");
    const TEveryCartTile tiles(*w);
    for (const QString& code : {QStringLiteral("JA"), QStringLiteral("RU")}) {
        SCOPED_TRACE(qPrintable(code));
        ASSERT_TRUE(PresentLanguage(code, drafts)) << "not built in";
        ASSERT_EQ(loadLanguage(*sHarness, code, drafts), QString());
        ASSERT_NE(DefaultTexts().txCancel.Text(), QStringLiteral("Cancel")) << "the language applied";
        const char* scene = "TabItem_8000shoppingCart.kiosk";
        const TGoldenCheck check = checkLanguageGolden(*sHarness, QLatin1String(scene), code);
        EXPECT_TRUE(check.Matched) << qPrintable(check.Message);
        const std::vector<TTextFitProblem> problems = TextsThatDoNotFit(w);
        EXPECT_TRUE(problems.empty()) << qPrintable(DescribeTextFit(problems));
    }
    ASSERT_EQ(loadLanguage(*sHarness, QStringLiteral("en"), drafts), QString());
    EXPECT_EQ(DefaultTexts().txCancel.Text(), QStringLiteral("Cancel")) << "English again";
}

} // namespace
