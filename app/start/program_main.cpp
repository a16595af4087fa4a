#include "app/start/program_main.h"

#include "app/start/os_exception_hook.h"
#include "catalog/config/config.h"
#include "catalog/config/single_instance.h"
#include "catalog/pictures/picture_load_ctx.h"
#include "foundation/log/log_file.h"
#include "foundation/log/runtime_hooks.h"
#include "foundation/tools/app_tools.h"
#include "labservice/soap/wvx_lab_client.h"
#include "listviews/shellseam/main_frame_drag_seam.h"
#include "listviews/overview/overview_list.h"
#include "listviews/styled/style_info_store_link.h"
#include "listviews/varlist/main_frame_observer_seam.h"
#include "platform/gui/application.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/styled/virtual_keyboard_service.h"
#include "popups/social/station_web_popups.h"
#include "shell/main/main_navi.h"
#include "shell/sound/station_sound_player.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>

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

// Saves the X screen once the page shows (the connection step unless
// named), then closes the station.
void armScreenshot(TMainNavi& window, const QString& path, const QString& page, bool verify, int& status)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto* timer = new QTimer(window.Widget());
    auto tries = std::make_shared<int>(0);
    const QString wanted = page.isEmpty() ? TMainNavi::ConnecStepName() : page;
    QObject::connect(timer, &QTimer::timeout, [&window, timer, tries, path, wanted, verify, &status] {
        TTabItem* tab = window.TabControlMain().ActiveTab();
        const bool onStart = tab && tab->Name() == wanted && window.Widget()->isVisible() && window.IsGuiReady();
        QScreen* screen = QGuiApplication::primaryScreen();
        const QPixmap shot = onStart && screen ? screen->grabWindow(0) : QPixmap();
        TImageDiff diff{};
        bool same = !shot.isNull();
        if (verify && same) {
            const QPoint at = window.Widget()->mapToGlobal(QPoint(0, 0));
            diff = CompareImages(shot.toImage().copy(QRect(at, window.Widget()->size())), RenderForm(window), 48);
            same = diff.SameSize && diff.FractionOver() <= 0.01;
        }
        if (!same && ++*tries < 100)
            return;
        timer->stop();
        status = !shot.isNull() && shot.save(path, "PNG") ? 0 : 3;
        std::printf("lumacraft: screenshot %s %dx%d\n", qPrintable(path), shot.width(), shot.height());
        if (verify) {
            std::printf("lumacraft: %lld of %lld pixels differ from the offscreen render (max %d)\n",
                        diff.PixelsOverTolerance, diff.PixelCount, diff.MaxChannelDelta);
            if (status == 0 && !same)
                status = 4;
        }
        window.closeConfirmed();
    });
    timer->start(200);
}

} // namespace

int ProgramMain(int argc, char** argv)
{
    // The browser engine of the web popups shares the window's GL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The configuration reads the command line through the application object.
    QApplication qapp(argc, argv);
    TConfig& cfg = TConfig::Instance();
    cfg.SetLastUsedByApp(TAppTools::GetAppWebSvcVersionStr());
    TLogFile::GlobalOpen(cfg.CalcLogFilePath(), static_cast<TLogLevel>(cfg.LogFileLevel()), cfg.LogFileMax(),
                         cfg.LastUsedByApp(), cfg.DebugMode());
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
            RegisterWVXLabServiceClient();
            TStationSoundPlayer::Install();
            RegisterConnecStep();
            ConnectMainWindowDrag();
            ConnectOverviewsToWorkflows();
            ConnectStyleInfoStore();
            RegisterVirtualKeyboardService();
            window = TMainNavi::Create(cfg);
            ConnectWebPopups(*window);
            SetVarListObserverSeam(std::make_shared<TMainFrameListObserverSeam>(window.get()));
            app.SetMainForm(window.get());
            TSingleInstance::SetActivateHandler([w = window.get()] {
                w->BringToFront();
                return true;
            });
            if (!screenshot.isEmpty())
                armScreenshot(*window, screenshot, argumentValue(args, QStringLiteral("screenshot-page")),
                              args.contains(QStringLiteral("verify")), status);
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
    SetVarListObserverSeam(nullptr);
    window.reset();
    DisconnectWebPopups();
    DisconnectStyleInfoStore();
    DisconnectMainWindowDrag();
    UnregisterVirtualKeyboardService();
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
