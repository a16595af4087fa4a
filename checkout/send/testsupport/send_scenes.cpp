/*
 * Registers the pictures of the sending step and of the disc burning popup with the screen
 * harness. The sending is a real one against the simulated laboratory, frozen by faults queued
 * before the step is entered. The burn popup is a subclass whose modal wait paints a fixed state
 * instead of burning. Registration just describes the scenes; their functions act later, on the
 * window of the run they are given.
 */
#include "checkout/send/testsupport/send_scenes.h"

#include "checkout/send/ctrl_popup_cd_burner.h"
#include "checkout/send/testsupport/demo_send_order.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/format.h"
#include "order/base/screen_enums.h"
#include "platform/gui/control.h"
#include "shell/testsupport/fake_cd_burner.h"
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
    // Static because the sending is still under way when this function returns, and its pictures
    // must still be on disk. A second design run in the same process writes the same two names
    // again.
    static QTemporaryDir pictures;
    DemoSendOrder::AddLabPrints(run.window, pictures.path(), {QStringLiteral("beach"), QStringLiteral("pier")});
    TLabSimFaults& faults = run.harness.Lab().Faults();
    // The first upload passes, the second one waits.
    TLabSimFault first;
    // A stall of 0 ms delays nothing: it uses up the fault meant for the first PUT, so that the
    // next one falls on the second picture.
    first.kind = TLabSimFaultKind::Stall;
    first.operation = "PUT";
    first.stallMs = 0;
    faults.Add(first);
    TLabSimFault held = first;
    // Still a stalled PUT, copied from the first; the minute it lasts is the time there is to take
    // the scene.
    held.stallMs = 60000;
    faults.Add(held);
    run.window.goWorkflowStep(wsImgSend, false, false);
    // No fault pending means that both were taken, hence that the second upload has begun and is
    // being held. Faults must be queued before the step is entered, or an upload could pass ahead
    // of them.
    if (!run.harness.PumpUntil([&] { return faults.Pending() == 0; }))
        throw std::runtime_error("the sending never reached its second upload");
}

// The burn popup in one of its states, without the burn that its modal
// wait would run: the scene is taken while the popup stays open.
class TSceneCDBurner final : public TCtrlPopupCDBurner
{
public:
    enum TState { WaitingDisc, Writing, ErrorBox };
    TSceneCDBurner(IMainFrame* main, TControl* bg, TState state)
        : TCtrlPopupCDBurner(main, bg, TFakeCDburners().Factory()), fState(state)
    {
    }
    void OnPopupModalWait() override
    {
        const TDefaultTexts& tx = DefaultTexts();
        switch (fState) {
        case WaitingDisc:
        case ErrorBox:
            SetButtonStartVisible(true);
            UpdateInterface(QStringLiteral("?"), QStringLiteral(" "), 0, 0, 0, 0, -1);
            break;
        case Writing:
            SetButtonStartVisible(false);
            UpdateInterface(QString(), QStringLiteral("DVD+R"), -1, -1, 2, -1, -1);
            UpdateInterface(tx.txWaitBurnProcess.Text() + QStringLiteral(" ") + WriteActionText(waWritingData),
                            QString(), 75, 45, -1, 75, 120);
            break;
        }
        // Opened after the switch, so the box lies over a panel already painted as waiting for a
        // disc.
        if (fState == ErrorBox)
            fMain->MessageDlgCusto(QStringLiteral("msgbox_error"), tx.txError.Text(),
                                   tx.txBurnError.Text() + QStringLiteral("\r\n") +
                                       FormatText(tx.txMediaNotExpectedType.Text(),
                                                  {QStringLiteral("DVD"), QStringLiteral("CD-R")}),
                                   tx.txRetryBurn.Text(), nullptr, tx.txCancelBurn.Text(), nullptr, true, nullptr,
                                   mps_std);
    }

private:
    TState fState;
};

void openBurnPopup(TScreenSceneRun& run, TSceneCDBurner::TState state)
{
    // The cast gives null both when the component is missing and when it is not a control, so one
    // test covers the two.
    auto* panel = dynamic_cast<TControl*>(run.window.FindComponent(QStringLiteral("PanelPopupCdBurner")));
    if (!panel)
        throw std::runtime_error("the window has no burn panel");
    run.window.popupAdd(TCtrlCommonBase::Create<TSceneCDBurner>(&run.window, panel, state));
}

} // namespace

void RegisterSendScenes()
{
    // The build has to define this macro as a string literal, since QStringLiteral does not accept
    // a runtime value.
    const QString goldens = QStringLiteral(LC_SEND_GOLDENS_DIR);
    // The mobile design has a panel style and an information text of its own.
    for (TScreenDesign design : {TScreenDesign::Kiosk, TScreenDesign::Mobile}) {
        TScreenScene scene{QStringLiteral("TabItem_z400sendImg.") + ScreenDesignName(design), design,
                           QStringLiteral("TabItem_z400sendImg"), goldens, QSize(1280, 800), SendingHalfUploaded};
        // The held sending is cancelled with its window.
        scene.disconnects = true;
        AddScreenScene(scene);
    }
    const std::pair<const char*, TSceneCDBurner::TState> burns[] = {
        {"PanelPopupCdBurner.kiosk", TSceneCDBurner::WaitingDisc},
        {"PanelPopupCdBurner.kiosk.writing", TSceneCDBurner::Writing},
        {"PanelPopupCdBurner.kiosk.error", TSceneCDBurner::ErrorBox},
    };
    for (const auto& [name, state] : burns) {
        // The error scene ends with the message box on top, so that is the panel to expect rather
        // than the burn popup beneath it.
        const QString shows = state == TSceneCDBurner::ErrorBox ? QStringLiteral("PanelPopupMsgBox")
                                                                : QStringLiteral("PanelPopupCdBurner");
        // The state is copied into the lambda, which runs after this loop and its array are gone.
        // The init-capture is needed because C++17 does not let a lambda capture a structured
        // binding by its plain name.
        TScreenScene scene{QLatin1String(name), TScreenDesign::Kiosk, shows, goldens,
                           QSize(1280, 800), [state = state](TScreenSceneRun& run) { openBurnPopup(run, state); }};
        // Closes the burn popup, and the message box over it in the error scene, once the scene is
        // done.
        scene.after = [](TScreenSceneRun& run) { run.window.popupCloseAll(); };
        AddScreenScene(scene);
    }
}
