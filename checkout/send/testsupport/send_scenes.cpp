#include "checkout/send/testsupport/send_scenes.h"

#include "checkout/send/testsupport/demo_send_order.h"
#include "shell/testsupport/screen_harness.h"
#include "tools/labsim/sim/labsim_fixture.h"

#include <QTemporaryDir>
#include <stdexcept>

namespace {

// The demonstration order's two lab prints, the sending held by the
// laboratory's file server on the second picture's upload: the panel shows
// the upload half done.
void SendingHalfUploaded(TScreenSceneRun& run)
{
    static QTemporaryDir pictures;
    DemoSendOrder::AddLabPrints(run.window, pictures.path(), {QStringLiteral("beach"), QStringLiteral("pier")});
    TLabSimFaults& faults = run.harness.Lab().Faults();
    // The first upload passes, the second one waits.
    TLabSimFault first;
    first.kind = TLabSimFaultKind::Stall;
    first.operation = "PUT";
    first.stallMs = 0;
    faults.Add(first);
    TLabSimFault held = first;
    held.stallMs = 60000;
    faults.Add(held);
    run.window.goWorkflowStep(wsImgSend, false, false);
    if (!run.harness.PumpUntil([&] { return faults.Pending() == 0; }))
        throw std::runtime_error("the sending never reached its second upload");
}

} // namespace

void RegisterSendScenes()
{
    const QString goldens = QStringLiteral(LC_SEND_GOLDENS_DIR);
    // The mobile design has a panel style and an information text of its own.
    for (TScreenDesign design : {TScreenDesign::Kiosk, TScreenDesign::Mobile}) {
        TScreenScene scene{QStringLiteral("TabItem_z400sendImg.") + ScreenDesignName(design), design,
                           QStringLiteral("TabItem_z400sendImg"), goldens, QSize(1280, 800), SendingHalfUploaded};
        // The held sending is cancelled with its window.
        scene.disconnects = true;
        AddScreenScene(scene);
    }
}
