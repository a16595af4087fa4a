#include "popups/testsupport/popups_scenes.h"

#include "catalog/config/config.h"
#include "platform/gui/control.h"
#include "labservice/contract/records.h"
#include "labservice/soap/wvx_lab_client.h"
#include "order/order/print_order.h"
#include "popups/code/ctrl_popup_wait_for_code.h"
#include "popups/info/ctrl_popup_cgu.h"
#include "popups/info/ctrl_popup_media_forgotten.h"
#include "popups/kiosk/ctrl_popup_order_sent.h"
#include "platform/gui/image.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/timer.h"
#include "popups/lang/ctrl_popup_lang_text.h"
#include "labservice/lang/languages.h"
#include "platform/gui/styled/list_box.h"
#include "popups/upkeep/ctrl_popup_hidden_bck.h"
#include "popups/upkeep/ctrl_popup_updater.h"
#include "popups/web/popup_web_browser_payment.h"
#include "popups/web/popup_web_browser_privacy_policy.h"
#include "shell/main/main_popup_registry.h"
#include "shell/testsupport/screen_driver.h"
#include "shell/testsupport/screen_harness.h"
#include "shell/testsupport/window_pump.h"
#include "sources/drives/testsupport/fake_mount_table.h"
#include "sources/testsupport/picture_fixtures.h"
#include "tools/labsim/sim/labsim_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The popup of `kind` over its own panel, as the window's action opens it.
void openPopup(TMainNavi& w, TMainPopupKind kind, const QString& panel)
{
    TMainPopupRequest request;
    request.kind = kind;
    request.main = &w;
    request.acceptProc = [] {};
    request.background = dynamic_cast<TControl*>(w.FindComponent(panel));
    w.popupAdd(CreateMainPopup(request));
}

// The terms of sale as the main laboratory's stations show them: they must
// be accepted, so Print, Save and Refuse show beside Accept. The popup
// reads that when it opens; the station goes back to labsim's address.
void openTermsMandatory(TScreenSceneRun& run)
{
    TConfig& cfg = *run.window.ConfigObj();
    const QString url = cfg.ServerUrl();
    cfg.SetServerUrl(QStringLiteral("https://lab.rjm-photo.example/"));
    try {
        openPopup(run.window, TMainPopupKind::Cgv, QStringLiteral("PanelPopUpCgv"));
    } catch (...) {
        cfg.SetServerUrl(url);
        throw;
    }
    cfg.SetServerUrl(url);
}

// A customer's stick left in the kiosk, holding a picture.
void stickLeftIn(TScreenSceneRun& run)
{
    static QTemporaryDir stick;
    QDir().mkpath(stick.filePath(QStringLiteral("DCIM")));
    PictureFixtures::Save(stick.filePath(QStringLiteral("DCIM/holiday.jpg")),
                          PictureFixtures::Plain(200, 150, Qt::darkGreen), "JPG", 90);
    run.harness.MountTable().insert(stick.path(), QStringLiteral("HOLIDAYS"), QStringLiteral("HOL-1234"));
    run.window.TimerDeviceWatchTimer();
    if (!TCtrlPopupMediaForgotten::OpenWhenMediumLeft(&run.window))
        throw EScreenHarness("the window saw no stick left in");
}

TControl* panelOf(TMainNavi& w, const char* name)
{
    auto* panel = dynamic_cast<TControl*>(w.FindComponent(QLatin1String(name)));
    if (!panel)
        throw EScreenHarness(std::string("the window has no ") + name);
    return panel;
}

// The terms of use as the order recap asks for them: Agree and Disagree.
void openTermsOfUseAsked(TScreenSceneRun& run)
{
    struct TAnswers : ICtrlPopupCguNotif
    {
        void onCtrlPopupCguAgree() override {}
        void onCtrlPopupCguDisagree() override {}
    };
    run.window.popupAdd(TCtrlCommonBase::Create<TCtrlPopupCgu>(static_cast<IMainFrame*>(&run.window),
                                                               panelOf(run.window, "PanelPopUpCgu"),
                                                               std::make_shared<TAnswers>()));
}

// The shop's privacy policy on labsim's page, the customer asked to agree.
// Registered for the scene only: the window's check after a login would
// open it over every other scene of a customer's station.
void openPrivacyPolicyAsked(TScreenSceneRun& run)
{
    RegisterMainPopupClass(TMainPopupKind::PrivacyPolicy, [](const TMainPopupRequest& r) {
        auto popup = TCtrlCommonBase::Create<TCtrlPopupWebBrowserPrivacyPolicy>(r.main, r.background, nullptr);
        popup->SetAcceptProc(r.acceptProc);
        popup->SetRefuseProc(r.refuseProc);
        popup->SetPhotographeActivKey(r.main->GetWebSvcPhotographer());
        return std::static_pointer_cast<IMainPopupController>(popup);
    });
    TMainPopupRequest request;
    request.kind = TMainPopupKind::PrivacyPolicy;
    request.main = &run.window;
    request.background = panelOf(run.window, "PanelPopUpWebBrowser");
    request.acceptProc = [] {};
    request.refuseProc = [] {};
    run.window.popupAdd(CreateMainPopup(request));
}

// A card-paying customer's order registered at labsim: its payment page
// waits for the customer.
void openPaymentWaiting(TScreenSceneRun& run)
{
    static Commande2 sent;
    const auto asker = WVXLabAsker(QString::fromLatin1(TLabSimFixture::kConsumerLogin),
                                   QString::fromLatin1(TLabSimFixture::kConsumerPassword), QStringLiteral("4.2.0"));
    Commande2 order;
    order.SetConsommateurId(TLabSimFixture::kConsumerId);
    ArrayOfLigneDeCommande lines;
    auto line = std::make_unique<LigneDeCommande2>();
    line->SetQuantite(3);
    line->SetUnitePrix(0.25);
    lines.push_back(std::move(line));
    const std::unique_ptr<Commande2> stored = run.harness.Lab().Shop().PasserCommande(asker.get(), &order, lines);
    sent.SetId(stored->Id());
    run.window.GetOrder()->SetWebSvcFirstLabOrderSent(&sent);
    Photographe2* shop = run.window.GetWebSvcPhotographer();
    if (!shop)
        throw EScreenHarness("no shop record");
    shop->SetTypeOnlinePaymentMode(QStringLiteral("STR"));
    IMainFrame* main = &run.window;
    run.window.popupAdd(TCtrlCommonBase::Create<TCtrlPopupWebBrowserPayment>(
        main, static_cast<ICtrlPaymentNotif*>(&run.window), panelOf(run.window, "PanelPopUpWebBrowser")));
}

void paymentSceneAfter(TScreenSceneRun& run)
{
    run.window.popupCloseAll();
    if (TPrintOrder* order = run.window.GetOrder())
        order->SetWebSvcFirstLabOrderSent(nullptr);
    if (Photographe2* shop = run.window.GetWebSvcPhotographer())
        shop->SetTypeOnlinePaymentMode(QString());
}

// The staff called to a kiosk whose station's code is set, nothing typed yet.
void openWaitForCode(TScreenSceneRun& run)
{
    run.window.ConfigObj()->SetDirectPrintStaffCode(QStringLiteral("scene-4321"));
    auto* panel = dynamic_cast<TControl*>(run.window.FindComponent(QStringLiteral("PanelPopupWaitForCode")));
    run.window.popupAdd(TCtrlCommonBase::Create<TCtrlPopupWaitForCode>(&run.window, panel, nullptr, [] {}, [] {}));
}

// The drive list names a stick by its mount point: one that is the same on
// every run.
QString supportStick()
{
    const QString path = QStringLiteral("/tmp/lcstick");
    QDir().mkpath(path);
    return path;
}

// The staff's maintenance popup on a kiosk with a support stick in; the
// status line's memory and cache figures pinned, as they change each run.
void openHiddenBckWithStick(TScreenSceneRun& run)
{
    run.harness.MountTable().insert(supportStick(), QStringLiteral("SUPPORT"), QStringLiteral("SUP-0001"));
    run.window.TimerDeviceWatchTimer();
    TCtrlPopupHiddenBck::SetResourceFiguresSource([] {
        return TCtrlPopupHiddenBck::TResourceFigures{QStringLiteral("en-US"), QStringLiteral("512 MB"), 12.5, 48};
    });
    auto popup = TCtrlCommonBase::Create<TCtrlPopupHiddenBck>(&run.window, panelOf(run.window, "PanelPopUpHiddenBck"));
    run.window.popupAdd(popup);
    if (!PumpWindowUntil(run.window, [&] { return popup->DriveChoice()->Count() == 1; }))
        throw EScreenHarness("the maintenance popup lists no stick");
}

void hiddenBckSceneAfter(TScreenSceneRun& run)
{
    run.window.popupCloseAll();
    TCtrlPopupHiddenBck::SetResourceFiguresSource(nullptr);
    run.harness.MountTable().remove(supportStick());
    run.window.TimerDeviceWatchTimer();
}

// The shop's update server holding a newer version than the one running.
void openUpdaterNewer(TScreenSceneRun& run)
{
    const QString folder = run.harness.Lab().RootPath(TCtrlPopupUpdater::UpdateServerFolder());
    QDir().mkpath(folder);
    for (const char* name : {"V8.12.0.10.ver", "lumacraft"}) {
        QFile f(QDir(folder).filePath(QLatin1String(name)));
        if (!f.open(QIODevice::WriteOnly) || f.write("8.12.0.10") < 0)
            throw EScreenHarness("cannot write the update server's folder");
    }
    TCtrlPopupUpdater::SetInstalledVersionSource([] { return QStringLiteral("8.12.0.9"); });
    auto popup = TCtrlCommonBase::Create<TCtrlPopupUpdater>(&run.window, panelOf(run.window, "PanelPopupUpdater"),
                                                            updaterCheckManual);
    run.window.popupAdd(popup);
    if (!PumpWindowUntil(run.window, [&] { return !popup->isWaiting(); }) || popup->UpdateNeeded() != 1)
        throw EScreenHarness("the updater found no newer version");
}

// The window's timer the popup counts on, held still for the picture.
void timerHeld(TMainNavi& w, const char* name)
{
    if (auto* timer = dynamic_cast<TTimer*>(w.FindComponent(QLatin1String(name))))
        timer->SetEnabled(false);
}

// The countdown at its start, as the idle delay of a customer's order ends.
void openUserIdle(TScreenSceneRun& run)
{
    run.window.GetOrder()->markAsUsed();
    run.window.userIdleTimeout();
    timerHeld(run.window, "TimerUserIdle");
}

void openOrderSent(TScreenSceneRun& run)
{
    run.window.popupAdd(TCtrlCommonBase::Create<TCtrlPopupOrderSent>(&run.window, panelOf(run.window, "PanelPopupOrderSent"),
                                                                     stUpload));
    timerHeld(run.window, "TimerGuiEffect");
}

// The demonstration shop's chart, as the window loads it before the offer.
void openCalibration(TScreenSceneRun& run)
{
    static QTemporaryDir dir;
    const QString chart = dir.filePath(QStringLiteral("calibration.jpg"));
    QImage picture(300, 200, QImage::Format_RGB32);
    for (int x = 0; x < 300; ++x)
        for (int y = 0; y < 200; ++y)
            picture.setPixelColor(x, y, QColor::fromHsv((x * 360 / 300) % 360, 255, 255 - y));
    PictureFixtures::Save(chart, picture, "JPG", 90);
    if (auto* image = dynamic_cast<TImage*>(run.window.FindComponent(QStringLiteral("imgPanelPopUpCalibration"))))
        image->LoadFromFile(chart);
    openPopup(run.window, TMainPopupKind::Calibration, QStringLiteral("PanelPopUpCalibration"));
}

// A customer's order under way, so that it can be abandoned.
void openBackHome(TScreenSceneRun& run)
{
    run.window.GetOrder()->markAsUsed();
    if (auto* cancel = dynamic_cast<TAction*>(run.window.FindComponent(QStringLiteral("ActionCancelOrder"))))
        run.window.setActionActivatedStatus(cancel, true);
    openPopup(run.window, TMainPopupKind::BackHome, QStringLiteral("PanelPopupBackHome"));
}

void closeAll(TScreenSceneRun& run)
{
    run.window.popupCloseAll();
}

} // namespace

void RegisterPopupsScenes()
{
    const QString goldens = QStringLiteral(LC_POPUPS_GOLDENS_DIR);
    // As the program registers them: the window loads their forms when made.
    AddScreenLayerSetUp([] {
        RegisterHiddenBckPopup();
        RegisterUpdaterPopup();
        // Each window loads its language behind this popup as it starts.
        RegisterLangPopup();
    });
    RegisterWaitForCodePopup();
    TScreenScene waitForCode{QStringLiteral("PanelPopupWaitForCode.kiosk"), TScreenDesign::Kiosk,
                             QStringLiteral("PanelPopupWaitForCode"), goldens, QSize(1280, 800), openWaitForCode};
    waitForCode.after = [](TScreenSceneRun& run) { run.window.popupCloseAll(); };
    AddScreenScene(waitForCode);
    // The customer's language choice: every language of the station's own
    // list, each by its own name in its own script; tall enough to show them
    // all.
    static QString listPathBefore;
    TScreenScene langChoice{QStringLiteral("PanelPopupLangText.kiosk"), TScreenDesign::Kiosk,
                            QStringLiteral("PanelPopupLangText"), goldens, QSize(1280, 1640), [](TScreenSceneRun& run) {
                                // The check after the connection first: its new texts
                                // re-open the step once no popup is left.
                                PumpWindowUntil(run.window, [&] {
                                    return !run.window.WebSvcQueue().Busy() && run.window.IsGuiReady();
                                });
                                // No list saved yet: the built-in one is taken.
                                static QTemporaryDir listDir;
                                const QString list = listDir.filePath(QStringLiteral("lang_choices.xml"));
                                QFile::remove(list);
                                QFile::remove(list + QStringLiteral("res"));
                                listPathBefore = TLanguages::getLanguagesListPath();
                                TLanguages::setLanguagesListPath(list);
                                TMainPopupRequest request;
                                request.kind = TMainPopupKind::Lang;
                                request.main = &run.window;
                                request.langMode = LangChoose;
                                run.window.popupAdd(CreateMainPopup(request));
                            }};
    langChoice.after = [](TScreenSceneRun& run) {
        run.window.popupCloseAll();
        TLanguages::setLanguagesListPath(listPathBefore);
    };
    AddScreenScene(langChoice);
    AddScreenScene({QStringLiteral("PanelPopUpCgv.kiosk"), TScreenDesign::Kiosk, QStringLiteral("PanelPopUpCgv"),
                    goldens, QSize(1280, 800), openTermsMandatory});
    // A laboratory that does not ask for them: the terms are only read, then
    // closed.
    AddScreenScene({QStringLiteral("PanelPopUpCgv.kiosk.readOnly"), TScreenDesign::Kiosk,
                    QStringLiteral("PanelPopUpCgv"), goldens, QSize(1280, 800), [](TScreenSceneRun& run) {
                        openPopup(run.window, TMainPopupKind::Cgv, QStringLiteral("PanelPopUpCgv"));
                    }});
    // The demonstration kiosk's own conditions, asked before the first product.
    AddScreenScene({QStringLiteral("PanelPopupCondKioskUse.kiosk"), TScreenDesign::Kiosk,
                    QStringLiteral("PanelPopupCondKioskUse"), goldens, QSize(1280, 800), [](TScreenSceneRun& run) {
                        openPopup(run.window, TMainPopupKind::CondKioskUse, QStringLiteral("PanelPopupCondKioskUse"));
                    }});
    AddScreenScene({QStringLiteral("PanelPopupMediaForgotten.kiosk"), TScreenDesign::Kiosk,
                    QStringLiteral("PanelPopupMediaForgotten"), goldens, QSize(1280, 800), stickLeftIn});
    AddScreenScene({QStringLiteral("PanelPopUpCgu.kiosk"), TScreenDesign::Kiosk, QStringLiteral("PanelPopUpCgu"),
                    goldens, QSize(1280, 800), openTermsOfUseAsked});
    // Below 205 wide the buttons shrink with the box.
    AddScreenScene({QStringLiteral("PanelPopUpCgu.kiosk.narrow"), TScreenDesign::Kiosk, QStringLiteral("PanelPopUpCgu"),
                    goldens, QSize(500, 800), openTermsOfUseAsked});
    const auto privacyAfter = [](TScreenSceneRun& run) {
        run.window.popupCloseAll();
        UnregisterMainPopupClass(TMainPopupKind::PrivacyPolicy);
    };
    TScreenScene privacy{QStringLiteral("PanelPopUpWebBrowser.kiosk.privacyPolicy"), TScreenDesign::Kiosk,
                         QStringLiteral("PanelPopUpWebBrowser"), goldens, QSize(1280, 800), openPrivacyPolicyAsked};
    privacy.after = privacyAfter;
    AddScreenScene(privacy);
    // A phone's narrow window: small margins, the button bar scaled down.
    TScreenScene privacyMobile{QStringLiteral("PanelPopUpWebBrowser.mobile.privacyPolicy"), TScreenDesign::Mobile,
                               QStringLiteral("PanelPopUpWebBrowser"), goldens, QSize(400, 800), openPrivacyPolicyAsked};
    privacyMobile.after = privacyAfter;
    AddScreenScene(privacyMobile);
    TScreenScene payment{QStringLiteral("PanelPopUpWebBrowser.kiosk.payment"), TScreenDesign::Kiosk,
                         QStringLiteral("PanelPopUpWebBrowser"), goldens, QSize(1280, 800), openPaymentWaiting};
    payment.after = paymentSceneAfter;
    AddScreenScene(payment);
    TScreenScene hiddenBck{QStringLiteral("PanelPopUpHiddenBck.kiosk.stick"), TScreenDesign::Kiosk,
                           QStringLiteral("PanelPopUpHiddenBck"), goldens, QSize(1280, 800), openHiddenBckWithStick};
    hiddenBck.after = hiddenBckSceneAfter;
    AddScreenScene(hiddenBck);
    TScreenScene updater{QStringLiteral("PanelPopupUpdater.home.newer"), TScreenDesign::Home,
                         QStringLiteral("PanelPopupUpdater"), goldens, QSize(1280, 800), openUpdaterNewer};
    updater.after = [](TScreenSceneRun& run) {
        run.window.popupCloseAll();
        TCtrlPopupUpdater::SetInstalledVersionSource(nullptr);
    };
    AddScreenScene(updater);
    // The popups of the order's end and of the window's menus.
    const struct {
        const char* name;
        TScreenDesign design;
        const char* panel;
        QSize size;
        std::function<void(TScreenSceneRun&)> recipe;
    } kioskPopups[] = {
        {"PanelPopUpHelp.kiosk", TScreenDesign::Kiosk, "PanelPopUpHelp", QSize(1280, 800),
         [](TScreenSceneRun& run) { openPopup(run.window, TMainPopupKind::Help, QStringLiteral("PanelPopUpHelp")); }},
        {"PanelPopupUserIdle.kiosk", TScreenDesign::Kiosk, "PanelPopupUserIdle", QSize(1280, 800), openUserIdle},
        {"PanelPopupOrderSent.kiosk", TScreenDesign::Kiosk, "PanelPopupOrderSent", QSize(1280, 800), openOrderSent},
        // Wide enough for its 900, then narrower (the harness's window is at
        // least 650 wide: the box is 610 there, its scaling below 610 is the
        // popup's test's).
        {"PanelPopupBackHome.kiosk.w1000", TScreenDesign::Kiosk, "PanelPopupBackHome", QSize(1000, 800), openBackHome},
        {"PanelPopupBackHome.kiosk.narrow", TScreenDesign::Kiosk, "PanelPopupBackHome", QSize(650, 800), openBackHome},
        {"PanelPopUpShopInfo.kiosk", TScreenDesign::Kiosk, "PanelPopUpShopInfo", QSize(1280, 800),
         [](TScreenSceneRun& run) { openPopup(run.window, TMainPopupKind::ShopInfo, QStringLiteral("PanelPopUpShopInfo")); }},
        {"PanelPopUpCalibration.kiosk", TScreenDesign::Kiosk, "PanelPopUpCalibration", QSize(1280, 800), openCalibration},
        {"PanelMobileMenuPopup.mobile", TScreenDesign::Mobile, "PanelMobileMenuPopup", QSize(400, 800),
         [](TScreenSceneRun& run) { run.window.ActionMobileMenuOpenExecute(); }},
    };
    for (const auto& p : kioskPopups) {
        TScreenScene scene{QLatin1String(p.name), p.design, QLatin1String(p.panel), goldens, p.size, p.recipe};
        scene.after = closeAll;
        AddScreenScene(scene);
    }
}
