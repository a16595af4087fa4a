#include "app/start/program_main.h"

#include "app/start/os_exception_hook.h"
#include "app/start/station_wiring.h"
#include "app/start/stop_signals.h"
#include "catalog/config/config.h"
#include "catalog/config/private_folder.h"
#include "catalog/config/single_instance.h"
#include "catalog/pictures/picture_load_ctx.h"
#include "foundation/log/log_file.h"
#include "foundation/log/runtime_hooks.h"
#include "foundation/tools/app_tools.h"
#include "platform/gui/application.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/styled/tab_control.h"
#include "shell/frame/ctrl_common_base.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/main/main_navi.h"
#include "shell/sound/station_sound_player.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace {

// No box where nobody could answer it (offscreen and minimal platforms):
// the text goes to the error output in every case.
void showProcessBox(const QString& text, const QString& caption)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    // A station without an attendant must not wait for ever.
    QTimer::singleShot(60000, &box, &QMessageBox::accept);
    box.exec();
}

QString argumentValue(const QStringList& args, const QString& key)
{
    const QString prefix = key + QLatin1Char('=');
    for (const QString& a : args)
        if (a.startsWith(prefix))
            return a.mid(prefix.size());
    return {};
}

// The window's own picture as the screen shows it: its client area, cut
// where the screen ends (a window larger than its screen shows a cut page).
QImage windowOnScreen(TMainNavi& window, QSize& wanted)
{
    QWidget* widget = window.Widget();
    wanted = widget->size();
    QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect client(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    const QRect shown = client.intersected(screen->geometry());
    if (shown.isEmpty())
        return {};
    return screen->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height()).toImage();
}

// The popup on top of the window's stack, by its class, or empty.
QString topPopupName(TMainNavi& window)
{
    QString name;
    for (int i = 0; auto popup = window.popupShownGet(i); ++i) {
        auto* ctrl = dynamic_cast<TCtrlCommonBase*>(popup.get());
        name = ctrl ? ctrl->ClassName() : QStringLiteral("a popup");
    }
    return name;
}

// A web page is drawn by the browser engine's own widget, which the
// offscreen render of the window cannot hold: the comparison leaves it out.
void webPagesBlanked(TMainNavi& window, QImage& shot, QImage& rendered)
{
    QWidget* top = window.Widget();
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->inherits("QWebEngineView") || !w->isVisible())
            continue;
        const QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
        for (QImage* image : {&shot, &rendered}) {
            QPainter painter(image);
            painter.fillRect(r, Qt::black);
        }
    }
}

// Saves the window's picture once the page shows, or a popup stays open over
// whatever page (the privacy policy after the login), and the window has
// settled: nothing waits, no page is sliding in, nothing is left to lay out
// or paint, two checks in a row (two seconds for a popup, so that one passing
// by is not taken; the popup's own wait for the customer is not waited for). The output says which popup shows. A message box over the
// window is waited for a while, then closed as its outside click would, and
// the output says which. Then the station closes. With verify the picture must
// be what the window paints offscreen: a page cut by the screen fails.
void armScreenshot(TMainNavi& window, const QString& path, const QString& page, bool verify, int& status)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto* timer = new QTimer(window.Widget());
    struct TProgress
    {
        int tries = 0;
        int boxTicks = 0;
        int settled = 0;
        QString popup;
    };
    auto progress = std::make_shared<TProgress>();
    const QString wanted = page.isEmpty() ? TMainNavi::ConnecStepName() : page;
    constexpr int kTicksPerSecond = 5;
    constexpr int kBoxWaitTicks = 5 * kTicksPerSecond;
    constexpr int kMaxTries = 60 * kTicksPerSecond;
    QObject::connect(timer, &QTimer::timeout, [&window, timer, progress, path, wanted, verify, &status] {
        ++progress->tries;
        if (TCtrlPopupMsgBox* box = window.MsgBox()) {
            progress->settled = 0;
            if (++progress->boxTicks == 1)
                std::printf("lumacraft: screenshot: waiting for the message box \"%s\" (%s)\n",
                            qPrintable(box->Title()), qPrintable(box->Message().simplified()));
            if (progress->boxTicks >= kBoxWaitTicks) {
                std::printf("lumacraft: screenshot: message box \"%s\" still open after %d s, closed\n",
                            qPrintable(box->Title()), kBoxWaitTicks / kTicksPerSecond);
                progress->boxTicks = 0;
                box->Close();
            }
            if (progress->tries < kMaxTries)
                return;
        }
        TTabItem* tab = window.TabControlMain().ActiveTab();
        const QString popup = topPopupName(window);
        if (popup != progress->popup)
            progress->settled = 0;
        progress->popup = popup;
        // A popup that waits for the customer holds the window's queue: it
        // counts as settled once it has stayed, painted, for a while.
        const bool ready = tab && (tab->Name() == wanted || !popup.isEmpty()) && window.Widget()->isVisible() &&
                           (window.IsGuiReady() || !popup.isEmpty()) && !window.TabControlMain().TransitionRunning() &&
                           !window.IsUpdating() && window.UpdateRects().empty();
        progress->settled = ready ? progress->settled + 1 : 0;
        QSize size;
        const int settledTicks = popup.isEmpty() ? 2 : 2 * kTicksPerSecond;
        QImage shot = progress->settled >= settledTicks ? windowOnScreen(window, size) : QImage();
        TImageDiff diff{};
        bool same = !shot.isNull();
        if (verify && same) {
            QImage seen = shot;
            QImage rendered = RenderForm(window);
            webPagesBlanked(window, seen, rendered);
            diff = CompareImages(seen, rendered, 48);
            same = diff.SameSize && diff.FractionOver() <= 0.01;
        }
        const bool cut = !shot.isNull() && shot.size() != size;
        if (!same && !cut && progress->tries < kMaxTries)
            return;
        timer->stop();
        if (shot.isNull())
            std::printf("lumacraft: screenshot: %s did not settle within %d s (active page %s%s%s; the window %s%s%s%s)\n",
                        qPrintable(wanted), kMaxTries / kTicksPerSecond, qPrintable(tab ? tab->Name() : QString()),
                        popup.isEmpty() ? "" : ", popup ", qPrintable(popup),
                        window.Widget()->isVisible() ? "shown" : "hidden", window.IsGuiReady() ? "" : ", busy",
                        window.TabControlMain().TransitionRunning() ? ", a page sliding in" : "",
                        window.IsUpdating() || !window.UpdateRects().empty() ? ", still painting" : "");
        status = !shot.isNull() && shot.save(path, "PNG") ? 0 : 3;
        if (!shot.isNull() && !popup.isEmpty())
            std::printf("lumacraft: screenshot: the popup %s shows over the page %s\n", qPrintable(popup),
                        qPrintable(tab ? tab->Name() : QString()));
        std::printf("lumacraft: screenshot %s %dx%d of the window's %dx%d\n", qPrintable(path), shot.width(),
                    shot.height(), size.width(), size.height());
        if (cut)
            std::printf("lumacraft: the window does not fit its screen: the page is cut\n");
        if (verify && !shot.isNull() && !diff.SameSize) {
            std::printf("lumacraft: the picture is %dx%d, the offscreen render %dx%d\n", shot.width(), shot.height(),
                        size.width(), size.height());
        } else if (verify) {
            std::printf("lumacraft: %lld of %lld pixels differ from the offscreen render (max %d)\n",
                        diff.PixelsOverTolerance, diff.PixelCount, diff.MaxChannelDelta);
        }
        if (verify && status == 0 && !same)
            status = 4;
        window.closeConfirmed();
    });
    timer->start(1000 / kTicksPerSecond);
}

} // namespace

int ProgramMain(int argc, char** argv)
{
    // Orders, archives and logs hold customers' details: this account's alone,
    // from the first file on.
    ::umask(077);
    // The browser engine of the web popups shares the window's GL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The configuration reads the command line through the application object.
    QApplication qapp(argc, argv);
    TConfig& cfg = TConfig::Instance();
    cfg.SetLastUsedByApp(TAppTools::GetAppWebSvcVersionStr());
    TLogFile::GlobalOpen(cfg.CalcLogFilePath(), static_cast<TLogLevel>(cfg.LogFileLevel()), cfg.LogFileMax(),
                         cfg.LastUsedByApp(), cfg.DebugMode());
    // What an older version left open to other accounts is closed.
    MakeStationFilesPrivate(cfg.StationDataPaths());
    TApplication& app = Application();
    app.Initialize();
    InstallRuntimeHooks();
    LogDebugFmt(QStringLiteral("%s starting (%s)..."), {TAppTools::GetAppNameStr(), TAppTools::GetAppVersionStr()});
    TOsExceptionHook::Install();
    TConfig::SetAlreadyLaunchedBox(showProcessBox);

    const QStringList args = QCoreApplication::arguments();
    const QString screenshot = argumentValue(args, QStringLiteral("screenshot"));
    int status = 0;
    std::unique_ptr<TMainNavi> window;
    try {
        if (!cfg.KZTalreadyRunning()) {
            SetSysUtilsLogHook(SysUtilsLogCallback);
            TStationSoundPlayer::Install();
            WireStation();
            window = TMainNavi::Create(cfg);
            WireStationWebPopups(*window);
            WireStationWindow(*window);
            app.SetMainForm(window.get());
            TSingleInstance::SetActivateHandler([w = window.get()] {
                w->BringToFront();
                return true;
            });
            if (!screenshot.isEmpty())
                armScreenshot(*window, screenshot, argumentValue(args, QStringLiteral("screenshot-page")),
                              args.contains(QStringLiteral("verify")), status);
            // A service manager's stop is a close: the same ordered end.
            TStopSignals stopSignals([w = window.get()](int signo) {
                LogInfoFmt(QStringLiteral("Stop requested by signal %d"), {signo});
                w->closeConfirmed();
            });
            window->Show();
            app.Run();
            LogDebugFmt(QStringLiteral("%s stopping (%s)..."),
                        {TAppTools::GetAppNameStr(), TAppTools::GetAppVersionStr()});
            TOsExceptionHook::Uninstall();
            SetSysUtilsLogHook(nullptr);
        }
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("main"), e);
        TOsExceptionHook::Uninstall();
        SetSysUtilsLogHook(nullptr);
        // Never a silent end: the reason is shown and the exit code says it.
        showProcessBox(QStringLiteral("The station could not start: ") + ExceptionMessage(e),
                       TAppTools::GetAppNameStr());
        status = 1;
    }
    TSingleInstance::SetActivateHandler({});
    app.SetMainForm(nullptr);
    UnwireStationWindow();
    window.reset();
    UnwireStationWebPopups();
    UnwireStation();
    TStationSoundPlayer::Remove();
    // The way catalogue pictures download is learned again by the next run.
    TBaseLoadCtx::ModesReset();
    TLogFile::GlobalClose();
    TConfig::InstanceFree();
    // A second instance kept the hook to the end of the process; its relay
    // thread must end before the process does.
    TOsExceptionHook::Uninstall();
    return status;
}
