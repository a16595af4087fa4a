#include "popups/testsupport/popups_scenes.h"

#include "catalog/config/config.h"
#include "platform/gui/control.h"
#include "popups/info/ctrl_popup_media_forgotten.h"
#include "shell/main/main_popup_registry.h"
#include "shell/testsupport/screen_driver.h"
#include "shell/testsupport/screen_harness.h"
#include "sources/drives/testsupport/fake_mount_table.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QDir>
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

} // namespace

void RegisterPopupsScenes()
{
    const QString goldens = QStringLiteral(LC_POPUPS_GOLDENS_DIR);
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
}
