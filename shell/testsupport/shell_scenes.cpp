#include "shell/testsupport/shell_scenes.h"

#include "shell/steps/connec/ctrl_connec.h"
#include "shell/testsupport/screen_harness.h"

namespace {

// A box of the icon with the captions given (an empty one hides its button).
std::function<void(TScreenSceneRun&)> msgBox(const char* icon, const char* title, const char* button1, const char* button2,
                                             TMainPopupSize size)
{
    return [=](TScreenSceneRun& run) {
        run.window.MessageDlgCusto(QLatin1String(icon), QLatin1String(title),
                                   QStringLiteral("The shop's printer is out of paper.\nPlease call the staff."),
                                   QLatin1String(button1), nullptr, QLatin1String(button2), nullptr, false, nullptr, size);
    };
}

} // namespace

void RegisterShellScenes()
{
    AddScreenLayerSetUp([] { RegisterConnecStep(); });
    const QString goldens = QStringLiteral(LC_SHELL_GOLDENS_DIR);
    for (TScreenDesign design : {TScreenDesign::Kiosk, TScreenDesign::Home, TScreenDesign::Mobile}) {
        const QString suffix = QLatin1Char('.') + ScreenDesignName(design);
        // The connection step as a technician finds it after a disconnection.
        AddScreenScene({TMainNavi::ConnecStepName() + suffix, design, TMainNavi::ConnecStepName(), goldens,
                        QSize(1280, 800), [](TScreenSceneRun& run) { run.window.ActionDisconnectExecute(); },
                        true});
    }
    // The message box: one picture per icon with its two buttons, one with a
    // single button, and the large box in a window narrower than it (the
    // box scales down; the harness's window is at least 650 wide).
    const struct {
        const char* name;
        const char* icon;
        const char* title;
        const char* button1;
        const char* button2;
        QSize size;
        TMainPopupSize boxSize = mps_std;
    } boxes[] = {
        {"PanelPopUpMsgBox.kiosk.error", "msgbox_error", "Error !", "OK", "Cancel", QSize(1280, 800)},
        {"PanelPopUpMsgBox.kiosk.info", "msgbox_info", "Information", "OK", "Cancel", QSize(1280, 800)},
        {"PanelPopUpMsgBox.kiosk.warn", "msgbox_warn", "Warning", "OK", "Cancel", QSize(1280, 800)},
        {"PanelPopUpMsgBox.kiosk.question", "msgbox_question", "Question ?", "Yes", "No", QSize(1280, 800)},
        {"PanelPopUpMsgBox.kiosk.oneButton", "msgbox_info", "Information", "OK", "", QSize(1280, 800)},
        {"PanelPopUpMsgBox.kiosk.narrow", "msgbox_warn", "Warning", "OK", "Cancel", QSize(650, 800), mps_big},
    };
    for (const auto& b : boxes) {
        TScreenScene scene{QLatin1String(b.name), TScreenDesign::Kiosk, QStringLiteral("PanelPopUpMsgBox"), goldens, b.size,
                           msgBox(b.icon, b.title, b.button1, b.button2, b.boxSize)};
        scene.after = [](TScreenSceneRun& run) { run.window.popupCloseAll(); };
        AddScreenScene(scene);
    }
}
