#include "shell/testsupport/shell_scenes.h"

#include "shell/steps/connec/ctrl_connec.h"
#include "shell/testsupport/screen_harness.h"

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
}
