#pragma once

#include "platform/gui/screenshot.h"
#include "shell/main/main_navi.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class TLabSimFixture;
class TFakeMountTable;
class TFakePortableDevices;
class TScreenDriver;

// The screen harness: the real window over labsim, logged in on the
// demonstration shop, shows one named scene after another and renders each
// to a picture. It knows no screen: every layer's test support adds the
// scenes of its screens and the registration its screens need.

enum class TScreenDesign { Kiosk, Home, Mobile };
QString ScreenDesignName(TScreenDesign design);

class TScreenHarness;

// What a scene's recipe works with: the window and a driver on it.
struct TScreenSceneRun
{
    TScreenHarness& harness;
    TMainNavi& window;
    TScreenDriver& driver;
};

struct TScreenScene
{
    // The tab item or panel name, the design and a variant where one
    // screen has several states: "TabItem_1000homeProducts.kiosk".
    QString name;
    TScreenDesign design = TScreenDesign::Kiosk;
    // The tab item or popup panel that must be in front when the scene is ready.
    QString shows;
    // Where its golden lies (the folder of the layer that registered it).
    QString goldenDir;
    QSize size = QSize(1280, 800);
    // Sets the workflow type and data, goes to a step, opens a popup. Empty:
    // the home step as a fresh order shows it.
    std::function<void(TScreenSceneRun&)> recipe;
    // The recipe logs the window out: the next scene gets a fresh window
    // (a window logged in again does not show what a first login shows).
    bool disconnects = false;
    // The scene shows a screen still loading on purpose: a control that
    // says it is not ready does not hold the picture back (the queues, the
    // animations and the repaints still do; a spinner needs the animation
    // clock pinned).
    bool showsLoading = false;
    // Run once the picture is taken, or the scene failed: puts back what the
    // recipe changed beyond the order (a shop's visibility, a setting).
    std::function<void(TScreenSceneRun&)> after = nullptr;
    // A control on it is ready only once painted (a page canvas): the
    // harness renders the window while it waits, as a screen would paint.
    // Other scenes are not rendered before their picture, so what a paint
    // starts loading cannot make their picture depend on timing.
    bool paintsToBeReady = false;

    QString GoldenPath() const { return goldenDir + QLatin1Char('/') + name + QStringLiteral(".png"); }
};

// A scene failed: its name and why (unknown, never ready, a recipe's fault).
class EScreenHarness : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// --- the registry every layer's test support fills
// Raises EScreenHarness for a name given twice.
void AddScreenScene(TScreenScene scene);
// Run once before the first window: a layer's registration of its steps
// and popups (what ProgramMain calls for that layer).
void AddScreenLayerSetUp(std::function<void()> setUp);
// Told of each new window, and of null before it goes: a layer's seams that
// need the window (what ProgramMain connects once the window exists).
void AddScreenWindowHook(std::function<void(TMainNavi*)> hook);
// In the order added.
const std::vector<TScreenScene>& ScreenScenes();
// Null when unknown.
const TScreenScene* FindScreenScene(const QString& name);

// The date and the fonts every picture is made with.
QDateTime ScreenHarnessNow();
QString ScreenHarnessFontFamily();

class TScreenHarness
{
public:
    struct TOptions
    {
        int readyTimeoutMs = 20000;
        // The window's settled state must hold this many checks in a row.
        int settledChecks = 2;
    };

    // Starts labsim on a fresh copy of the demonstration shop. Raises
    // EScreenHarness when the pinned fonts are missing.
    explicit TScreenHarness(TOptions options);
    TScreenHarness();
    ~TScreenHarness();

    // The scene shown and rendered. Raises EScreenHarness naming the scene
    // when it is unknown, its window never logs in, or it never gets ready;
    // after a failure the next scene gets a fresh window.
    QImage Render(const QString& sceneName);
    // Rendered and compared with its golden (LC_UPDATE_GOLDENS=1 rewrites it).
    TGoldenCheck CheckGolden(const QString& sceneName, const QString& actualDir);

    // The window of the last scene; null before the first.
    TMainNavi* Window() const;
    // The picture sources' mount table of every window: a scene inserts a stick here.
    TFakeMountTable& MountTable();
    // The phones and cameras every window's "wpd:" root lists: a scene plugs a phone here.
    TFakePortableDevices& Devices();
    // Every scene starts with no stick and no phone in.
    void MediaRemoveAll();
    // Animations stand still at this time until the scene is over; running
    // ones (a spinner) then no longer hold the picture back.
    void PinAnimationClock(qint64 nowMs = 100000);
    TLabSimFixture& Lab();
    // The folder the demonstration pictures were written to.
    QString DemoPicturesPath() const;
    // How many windows were made so far (one per design and size).
    int WindowsCreated() const;

    // How long a scene may take to get ready from now on.
    void SetReadyTimeout(int ms);
    // The language the station is configured with ("en" at first): each
    // window loads it as it starts, as a station does. Another language
    // gives the next scene a fresh window.
    void SetLanguage(const QString& isoCode);
    const QString& Language() const;

    // Pumps the window until done(); false when the time ran out.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = -1);
    // Empty when the window has settled on `shows`, else what it waits for.
    // With loadingShown, a control saying it is not ready is let through.
    QString NotReadyReason(const QString& shows, bool loadingShown = false);

    static constexpr int kChannelTolerance = 8;
    // Paints of a scene before its picture must have settled.
    static constexpr int kMaxPaintPasses = 6;
    static constexpr double kMaxFraction = 0.002;

private:
    struct TImpl;
    TMainNavi& windowFor(const TScreenScene& scene);
    void startFresh(const TScreenScene& scene);
    void unpinAnimationClock();
    QImage renderScene(const TScreenScene& scene);
    std::unique_ptr<TImpl> d;
};
