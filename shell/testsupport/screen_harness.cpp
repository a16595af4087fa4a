/*
 * Renders registered scenes of the main window to images that come out the same on each run. The
 * clocks, the font and the demo pictures are fixed, and the laboratory, drives and devices are
 * simulated. Rendering a scene gets a logged-in window of its design and size, brings it back to
 * the home step with a fresh order, runs the recipe, waits until nothing is pending and paints
 * until two paints agree. Windows are reused between scenes; a failed scene, a disconnecting one
 * or a language change marks the window stale, so that the next scene builds a new one.
 */
#include "shell/testsupport/screen_harness.h"

#include "catalog/config/config.h"
#include "catalog/shopinfo/product_visibility.h"
#include "foundation/log/log_file.h"
#include "foundation/tools/station_clock.h"
#include "platform/devices/testsupport/fake_portable_devices.h"
#include "labservice/soap/wvx_lab_client.h"
#include "order/base/ctrl_screen_base.h"
#include "order/base/main_controller.h"
#include "platform/gui/application.h"
#include "platform/gui/control.h"
#include "platform/gui/styled/animation.h"
#include "platform/gui/styled/tab_control.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/testsupport/screen_driver.h"
#include "shell/testsupport/station_config.h"
#include "sources/devices/kvfs_wpd_drives.h"
#include "sources/drives/testsupport/fake_mount_table.h"
#include "sources/media/workflow_data_source.h"
#include "sources/testsupport/picture_fixtures.h"
#include "tools/labsim/sim/labsim_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// What the screen layers register. It is shared by all harnesses of the process and outlives each
// of them.
struct TRegistry
{
    std::vector<TScreenScene> scenes;
    std::vector<std::function<void()>> setUps;
    std::vector<std::function<void(TMainNavi*)>> windowHooks;
    bool setUpDone = false;
};

// Built on first use, so that layers can register from static initialisers in whatever order those
// run.
TRegistry& registry()
{
    static TRegistry r;
    return r;
}

EScreenHarness sceneError(const QString& scene, const QString& why)
{
    return EScreenHarness(QStringLiteral("scene %1: %2").arg(scene, why).toStdString());
}

// The first control below `root`, visible all the way, that says it is not ready.
TControl* controlNotReady(TControl* root)
{
    // A hidden control ends the search for its whole branch: what cannot be seen does not hold up
    // a picture.
    if (!root || !root->Visible())
        return nullptr;
    if (auto* fb = dynamic_cast<IMacroGuiFeedBack*>(root); fb && !fb->isGuiReady())
        return root;
    for (TControl* child : root->Controls())
        if (TControl* found = controlNotReady(child))
            return found;
    return nullptr;
}

// A fixed set of pictures, their dates fixed, for the picture sources' lists.
void writeDemoPictures(const QString& folder)
{
    struct TPicture
    {
        const char* name;
        int w, h;
        QColor colour;
        QDate taken;
    };
    static const TPicture pictures[] = {
        {"beach.jpg", 640, 480, QColor(40, 120, 200), QDate(2025, 7, 14)},
        {"forest.jpg", 480, 640, QColor(30, 140, 60), QDate(2025, 9, 2)},
        {"sunset.jpg", 640, 427, QColor(230, 120, 40), QDate(2025, 9, 21)},
        {"snow.jpg", 600, 600, QColor(225, 230, 240), QDate(2026, 1, 8)},
        {"city.jpg", 800, 450, QColor(90, 90, 110), QDate(2026, 3, 30)},
        {"garden.jpg", 450, 800, QColor(200, 60, 120), QDate(2026, 5, 17)},
    };
    int i = 0;
    for (const TPicture& p : pictures) {
        // Alternates plain and quadrant pictures: beach (0) is plain in its colour, forest (1) has
        // quadrants and its colour is not used.
        QImage img = i % 2 ? PictureFixtures::Quadrants(p.w, p.h) : PictureFixtures::Plain(p.w, p.h, p.colour);
        // The hour grows with the index, from 10:30 for the first picture to 15:30 for the sixth.
        const QDateTime taken(p.taken, QTime(10 + i, 30), Qt::UTC);
        PictureFixtures::TExifFields exif;
        exif.original = exif.digitized = exif.main = taken;
        const QString path = PictureFixtures::JpegWithExif(folder + QLatin1Char('/') + QLatin1String(p.name), img, exif);
        QFile f(path);
        // Opened for reading and writing because write-only would empty the JPEG. The file date is
        // set to the date in the EXIF fields, so a list gives the same day whichever of the two it
        // reads.
        if (f.open(QIODevice::ReadWrite))
            f.setFileTime(taken, QFileDevice::FileModificationTime);
        ++i;
    }
}

} // namespace

QString ScreenDesignName(TScreenDesign design)
{
    switch (design) {
    case TScreenDesign::Kiosk:
        return QStringLiteral("kiosk");
    case TScreenDesign::Home:
        return QStringLiteral("home");
    case TScreenDesign::Mobile:
        return QStringLiteral("mobile");
    }
    return {};
}

void AddScreenScene(TScreenScene scene)
{
    // A lookup returns the first scene of a name, so a second one could never be reached.
    if (FindScreenScene(scene.name))
        throw EScreenHarness(QStringLiteral("scene %1 is registered twice").arg(scene.name).toStdString());
    registry().scenes.push_back(std::move(scene));
}

void AddScreenLayerSetUp(std::function<void()> setUp)
{
    // Run by the first harness that is constructed, so a layer must register before that.
    registry().setUps.push_back(std::move(setUp));
}

void AddScreenWindowHook(std::function<void(TMainNavi*)> hook)
{
    // Called with each new window before its login, and with null just before that window is
    // destroyed, so a layer can drop what it holds of it.
    registry().windowHooks.push_back(std::move(hook));
}

const std::vector<TScreenScene>& ScreenScenes()
{
    return registry().scenes;
}

const TScreenScene* FindScreenScene(const QString& name)
{
    // The pointer leads into the registry's vector; registering another scene may move the scenes
    // and leave it dangling.
    for (const TScreenScene& s : registry().scenes)
        if (s.name == name)
            return &s;
    return nullptr;
}

QDateTime ScreenHarnessNow()
{
    // The one time both the log and the station clock show, so dates on screen do not change from
    // run to run.
    return QDateTime(QDate(2026, 6, 15), QTime(10, 0), Qt::UTC);
}

QString ScreenHarnessFontFamily()
{
    return QStringLiteral("Liberation Sans");
}

struct TScreenHarness::TImpl
{
    TOptions options;
    TLabSimFixture lab;
    std::shared_ptr<TFakeMountTable> mountTable = std::make_shared<TFakeMountTable>();
    std::shared_ptr<TFakePortableDevices> devices = std::make_shared<TFakePortableDevices>();
    bool animationsPinned = false;
    // The window's station folder and configuration; a new design or size
    // gets a new folder.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TConfig> cfg;
    std::unique_ptr<TMainNavi> window;
    std::unique_ptr<TScreenDriver> driver;
    TScreenDesign design = TScreenDesign::Kiosk;
    QSize size;
    QString language = QStringLiteral("en");
    int windowsCreated = 0;
    // The window stays for a look until the next scene, which gets a fresh one.
    bool stale = false;

    // Takes the window down in order of use: the driver refers to the window, the window was made
    // from the configuration, and the configuration lives in the folder. The hooks and the
    // application let go of the window while it still exists. Does no harm when there is no
    // window.
    void dropWindow()
    {
        driver.reset();
        if (window) {
            for (const auto& hook : registry().windowHooks)
                hook(nullptr);
            Application().SetMainForm(nullptr);
        }
        window.reset();
        cfg.reset();
        dir.reset();
    }
};

TScreenHarness::TScreenHarness() : TScreenHarness(TOptions{}) {}

TScreenHarness::TScreenHarness(TOptions options) : d(std::make_unique<TImpl>())
{
    d->options = options;
    Application().Initialize();
    RegisterWVXLabServiceClient();
    // Another font would change the text in the pictures, so a missing one stops the harness here
    // instead of failing each comparison later.
    if (!QFontDatabase::hasFamily(ScreenHarnessFontFamily()))
        throw EScreenHarness(QStringLiteral("the font %1 is missing: install fonts-liberation (scripts/setup.sh)")
                                 .arg(ScreenHarnessFontFamily())
                                 .toStdString());
    // The text blocks' default family is the metric-compatible one on every machine.
    QFont::insertSubstitution(QStringLiteral("Arial"), ScreenHarnessFontFamily());
    TLogFile::SetClock([] { return ScreenHarnessNow(); });
    TStationClock::SetSource([] { return ScreenHarnessNow(); });
    TRegistry& r = registry();
    if (!r.setUpDone) {
        for (const auto& setUp : r.setUps)
            setUp();
        // Set only when all set-ups have run. If one raises, the next harness runs them all again,
        // from the first.
        r.setUpDone = true;
    }
}

TScreenHarness::~TScreenHarness()
{
    // The window goes while the fixed clocks are still in place; only then do the real ones come
    // back.
    d->dropWindow();
    unpinAnimationClock();
    TLogFile::SetClock({});
    TStationClock::SetSource(nullptr);
}

TMainNavi* TScreenHarness::Window() const { return d->window.get(); }
TFakeMountTable& TScreenHarness::MountTable() { return *d->mountTable; }
TFakePortableDevices& TScreenHarness::Devices() { return *d->devices; }

void TScreenHarness::MediaRemoveAll()
{
    for (const TMountEntry& e : d->mountTable->entries())
        d->mountTable->remove(e.mountPoint);
    QStringList phones;
    d->devices->GetDevices(phones);
    for (const QString& id : phones)
        d->devices->forget(id);
    // Runs the window's device watch at once, so that it sees the removal now and not at the
    // timer's next tick.
    if (d->window)
        d->window->TimerDeviceWatchTimer();
}

// Holds the animation time at one value and puts the animator in manual mode, until the scene
// ends. NotReadyReason then no longer waits for running animations, which would never finish.
void TScreenHarness::PinAnimationClock(qint64 nowMs)
{
    TAnimationClock::SetSource([nowMs] { return nowMs; });
    TAnimator::SetManual(true);
    d->animationsPinned = true;
}

void TScreenHarness::unpinAnimationClock()
{
    // Without a pin there is nothing to undo, so this can be called at the end of each scene.
    if (!d->animationsPinned)
        return;
    TAnimationClock::SetSource(nullptr);
    TAnimator::SetManual(false);
    d->animationsPinned = false;
}
TLabSimFixture& TScreenHarness::Lab() { return d->lab; }
int TScreenHarness::WindowsCreated() const { return d->windowsCreated; }
void TScreenHarness::SetReadyTimeout(int ms) { d->options.readyTimeoutMs = ms; }
const QString& TScreenHarness::Language() const { return d->language; }

void TScreenHarness::SetLanguage(const QString& isoCode)
{
    if (isoCode == d->language)
        return;
    d->language = isoCode;
    // The language is read from the configuration a window is made with, so the present window
    // stays as it is and the next scene gets a new one.
    d->stale = true;
}

QString TScreenHarness::DemoPicturesPath() const
{
    // Empty until a first window has been built, since the folder belongs to its configuration.
    return d->cfg ? d->cfg->CalcDemoImagePath() : QString();
}

// A negative timeout means the harness's ready timeout. The condition is tested before the
// deadline, so one that already holds succeeds even with a timeout of 0.
bool TScreenHarness::PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs < 0 ? d->options.readyTimeoutMs : timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Idle work is driven by hand here, between rounds of events.
        if (d->window)
            d->window->AppIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Returns the first thing still pending, or an empty string when the picture can be taken. The
// text ends up in the timeout message. With loadingShown, controllers and controls may be unready,
// because the loading state is what the scene shows; the tasks, queues, page slide and repaints
// must still be done.
QString TScreenHarness::NotReadyReason(const QString& shows, bool loadingShown)
{
    TMainNavi* w = d->window.get();
    if (!w)
        return QStringLiteral("no window");
    TTabItem* tab = w->TabControlMain().ActiveTab();
    const QString active = tab ? tab->Name() : QString();
    // A step's scene shows no box; a popup's scene may show one.
    if (TCtrlPopupMsgBox* box = w->MsgBox(); box && active == shows)
        return QStringLiteral("a message box is open: \"%1\" (%2)").arg(box->Title(), box->Message().simplified());
    if (active != shows) {
        // A popup's panel shows over the step; another step's tab is no panel.
        auto* panel = dynamic_cast<TControl*>(w->FindComponent(shows));
        // Accepts a panel only when it and its parents are visible. A tab item is refused because
        // it is a step, and a step must be the active tab.
        if (!panel || dynamic_cast<TTabItem*>(panel) || !panel->ParentedVisible())
            return QStringLiteral("%1 is not in front (active step %2)").arg(shows, active);
    }
    if (const auto controller = w->getCurrentController(); controller && !controller->isGuiReady() && !loadingShown)
        return QStringLiteral("the screen in front is not ready");
    // Looks through the whole window and not just the active step, so a popup's unready control
    // counts too.
    for (TComponent* top : w->Children())
        if (TControl* busy = loadingShown ? nullptr : controlNotReady(dynamic_cast<TControl*>(top)))
            return QStringLiteral("the control %1 is not ready")
                .arg(busy->Name().isEmpty() ? busy->ClassName() : busy->Name());
    if (!w->IsGuiReady())
        return QStringLiteral("a GUI or web-service task is pending");
    // Bitmaps load on queues of their own, so these are checked besides the window's own tasks.
    // Waiting, running and busy each count as pending.
    if (const auto source = TCtrlScreenBase::WorkflowDataIfExists<TWorkflowDataSource>(w)) {
        for (TThreadTaskQueueWkSource* q : source->pictureTaskQueues())
            if (q->hasTasks() || q->hasTaskInProgress() || q->Busy())
                return QStringLiteral("the bitmap queue is busy");
    }
    if (w->TabControlMain().TransitionRunning())
        return QStringLiteral("a page is sliding in");
    // A hover's or a press's fade back is still under way; on a pinned
    // clock nothing moves.
    if (const int running = TAnimator::RunningCount(); running && !d->animationsPinned)
        return QStringLiteral("%1 animations are running").arg(running);
    if (w->IsUpdating() || !w->UpdateRects().empty())
        return QStringLiteral("a repaint is pending");
    return {};
}

TMainNavi& TScreenHarness::windowFor(const TScreenScene& scene)
{
    // Reused only when design and size both match and nothing marked the window stale; otherwise
    // everything from the folder up is built again.
    if (d->window && !d->stale && d->design == scene.design && d->size == scene.size)
        return *d->window;
    d->dropWindow();
    d->stale = false;
    d->dir = std::make_unique<QTemporaryDir>();
    d->cfg = StationConfigIn(*d->dir);
    TConfig& cfg = *d->cfg;
    if (!cfg.IOerrorMsg().isEmpty())
        throw sceneError(scene.name, QStringLiteral("the station configuration: ") + cfg.IOerrorMsg());
    cfg.SetServerUrl(d->lab.ServerUrl());
    // Each new folder brings a new configuration, so the simulated laboratory is given its salt
    // before the window exists and logs in.
    d->lab.SetCredentialSalt(cfg.TransferCredentialSalt().toStdString());
    const bool kiosk = scene.design == TScreenDesign::Kiosk;
    cfg.SetKVuseMode(kiosk ? Kiosk : scene.design == TScreenDesign::Mobile ? Mobile : Std);
    // The kiosk design logs in with the shop kiosk's account; home and mobile share the other one.
    cfg.SetLogin(QString::fromLatin1(kiosk ? TLabSimFixture::kShopKioskLogin : TLabSimFixture::kKioskLogin));
    cfg.SetPassword(QString::fromLatin1(kiosk ? TLabSimFixture::kShopKioskPassword : TLabSimFixture::kKioskPassword));
    // Nobody presses the login button here: the wait below counts on the window logging in by
    // itself.
    cfg.SetAutoLogin(true);
    cfg.SetLanguage(d->language);
    writeDemoPictures(cfg.CalcDemoImagePath());

    TMainNavi::TOptions options;
    options.mountTable = d->mountTable;
    const QString cachePath = cfg.CalcImagesCachePath();
    // Captures the fake devices and the path by value, so the function does not depend on this
    // call's locals when the window uses it.
    options.devicesRoot = [devices = d->devices, cachePath](IMainFrame* main,
                                                            const std::shared_ptr<TKVfsWinDrivesRoot>& drives) {
        return std::make_shared<TKVfsWPDdrivesRoot>(main, cachePath, QStringLiteral("wpd:"), drives.get(),
                                                    [devices] { return devices; });
    };
    d->window = TMainNavi::Create(cfg, std::move(options));
    ++d->windowsCreated;
    // Noted only once the window exists, for the reuse test above.
    d->design = scene.design;
    d->size = scene.size;
    TMainNavi& w = *d->window;
    Application().SetMainForm(&w);
    for (const auto& hook : registry().windowHooks)
        hook(&w);
    w.SetClientSize(float(scene.size.width()), float(scene.size.height()));
    // A still shows a page slid in as one put in place: no scene waits for the slide.
    w.TabControlMain().SetTransitionDuration(0);
    d->driver = std::make_unique<TScreenDriver>(w);
    // The login runs through the window's connection step; the top bar
    // shows the cart once the whole catalogue is in.
    QString reason;
    // Waits for the home step first and then for the whole catalogue. The last reason is kept
    // outside the lambda, so the error can say what was missing.
    if (!PumpUntil([&] {
            reason = NotReadyReason(QStringLiteral("TabItem_1000homeProducts"));
            if (reason.isEmpty() && w.getProductVisibility(pvt_all) != pvm_visible)
                reason = QStringLiteral("the catalogue is still loading");
            return reason.isEmpty();
        }))
        throw sceneError(scene.name, QStringLiteral("the window never logged in to the home step: ") + reason);
    return w;
}

// Undoes what an earlier scene left in a reused window. Media go first, then popups, then the
// order and the user's preferences; the wait then confirms that the window is back at the home
// step and idle.
void TScreenHarness::startFresh(const TScreenScene& scene)
{
    TMainNavi& w = windowFor(scene);
    MediaRemoveAll();
    w.popupCloseAll();
    w.orderCancelAndUserPrefReset();
    // No pointer over a control, no focus left from the scene before.
    w.MouseLeave();
    w.SetFocused(nullptr);
    QString reason;
    if (!PumpUntil([&] { return (reason = NotReadyReason(QStringLiteral("TabItem_1000homeProducts"))).isEmpty(); }))
        throw sceneError(scene.name, QStringLiteral("the home step with a fresh order never got ready: ") + reason);
}

QImage TScreenHarness::Render(const QString& sceneName)
{
    const TScreenScene* scene = FindScreenScene(sceneName);
    if (!scene)
        throw sceneError(sceneName, QStringLiteral("unknown (--list shows the registered scenes)"));
    try {
        QImage shot = renderScene(*scene);
        // A scene that disconnects leaves its window in place for a look, but the next scene
        // cannot start from it and gets a new one.
        d->stale = scene->disconnects;
        return shot;
    } catch (...) {
        // Whatever the scene left behind never reaches the next one.
        d->stale = true;
        throw;
    }
}

// Runs one scene from a fresh order to a stable picture. Failures are raised as EScreenHarness
// with the scene's name.
QImage TScreenHarness::renderScene(const TScreenScene& sceneRef)
{
    const TScreenScene* scene = &sceneRef;
    const QString& sceneName = scene->name;
    startFresh(*scene);
    TMainNavi& w = *d->window;
    TScreenSceneRun run{*this, w, *d->driver};
    // Whatever way the scene ends, its changes beyond the order go.
    struct TAfter
    {
        TScreenHarness& h;
        const TScreenScene& scene;
        TScreenSceneRun& run;
        // Runs on a return and on an exception alike. The clock is released first, so the clean-up
        // works with moving animations. Its errors are logged and not passed on, because an
        // exception leaving a destructor would end the program.
        ~TAfter()
        {
            h.unpinAnimationClock();
            if (scene.after) {
                try {
                    scene.after(run);
                } catch (const std::exception& e) {
                    LogError(QStringLiteral("scene %1: its clean-up failed: %2").arg(scene.name, QString::fromUtf8(e.what())));
                }
            }
        }
    } after{*this, *scene, run};
    if (scene->recipe) {
        try {
            scene->recipe(run);
        } catch (const EScreenHarness&) {
            // Already a harness error with its own message, so it is not wrapped a second time.
            throw;
        } catch (const std::exception& e) {
            throw sceneError(sceneName, QStringLiteral("its recipe failed: ") + QString::fromUtf8(e.what()));
        }
    }
    // The offscreen window never paints by itself: a control that is ready
    // only once painted (a page canvas) gets its paint here, as on a screen,
    // at most every 200 ms.
    QElapsedTimer sinceRender;
    sinceRender.start();
    const auto renderForWaitingControl = [&] {
        // Only for scenes that say they need it, and not for those that show loading, whose
        // controls may stay unready.
        if (!scene->paintsToBeReady || scene->showsLoading || sinceRender.elapsed() < 200)
            return;
        for (TComponent* top : w.Children())
            if (controlNotReady(dynamic_cast<TControl*>(top))) {
                RenderForm(w);
                sinceRender.restart();
                return;
            }
    };
    const auto waitReady = [&] {
        QString reason;
        int settled = 0;
        const bool ready = PumpUntil([&] {
            renderForWaitingControl();
            reason = NotReadyReason(scene->shows, scene->showsLoading);
            // One quiet check is not enough, as a finished task may start another. Any reason sets
            // the count back to 0: with settledChecks at 3, ready, ready, busy needs three more
            // ready checks in a row.
            settled = reason.isEmpty() ? settled + 1 : 0;
            return settled >= d->options.settledChecks;
        });
        if (!ready)
            throw sceneError(sceneName, QStringLiteral("never got ready within %1 s: %2")
                                            .arg(d->options.readyTimeoutMs / 1000.0)
                                            .arg(reason));
    };
    waitReady();
    // Controls ask their pictures when painted, as on a screen, and a
    // picture that comes may ask for more (a thumbnail's print after its
    // source): the picture is taken once a paint shows what the one before
    // showed.
    QImage shot = RenderForm(w);
    // Each pass lets the work started by the last paint finish, then paints again. If the first
    // paint shows placeholders and the next two show the pictures, the second pass finds them
    // equal and returns. A scene that changes with each paint ends in the error below.
    for (int pass = 0; pass < kMaxPaintPasses; ++pass) {
        waitReady();
        QImage again = RenderForm(w);
        if (again == shot)
            return again;
        shot = std::move(again);
    }
    throw sceneError(sceneName, QStringLiteral("its picture still changed after %1 paints").arg(kMaxPaintPasses));
}

TGoldenCheck TScreenHarness::CheckGolden(const QString& sceneName, const QString& actualDir)
{
    const QImage shot = Render(sceneName);
    // The lookup cannot give null here, since Render has already raised for an unknown name. The
    // leading colons pick the free function, which this method's own name would hide.
    return ::CheckGolden(shot, FindScreenScene(sceneName)->GoldenPath(), actualDir, kChannelTolerance, kMaxFraction);
}
