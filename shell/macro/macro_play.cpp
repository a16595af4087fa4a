/*
 * Replays a recorded macro: a timer calls playTick, which plays the operation at fCurrentOp and
 * moves on once its play returns true, while false means another try at the next tick. The
 * operations find their target through controlFor or currentController, and so wait until the
 * window has caught up. StartPlay puts the player in the hook registry after stopping an earlier
 * replay or recording. The operations leave drag answers and the current output group in the
 * player, where the drag callbacks and the static GeneratedFile functions pick them up.
 */
#include "shell/macro/macro_play.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/macro_gui_feedback.h"
#include "foundation/tools/file_tools.h"
#include "foundation/tools/process_random.h"
#include "order/base/config_info.h"
#include "order/base/main_controller.h"
#include "platform/gui/file_dialogs.h"
#include "platform/gui/form.h"
#include "platform/gui/real_pointer.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/timer.h"
#include "shell/frame/ctrl_common_base.h"
#include "shell/macro/macro_record.h"

#include "foundation/tasks/main_thread.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace {

// Null when no player is registered, and also when the registered IMacroPlay is of another class.
std::shared_ptr<TMacroPlay> registeredPlayer()
{
    return std::dynamic_pointer_cast<TMacroPlay>(GetMacroPlay());
}

// For a path that leads to a control of the wrong class: waiting would not change that, so it
// raises instead of using up the tries.
[[noreturn]] void invalidType(const QString& path, const char* expected)
{
    throw ESystem(QStringLiteral("Invalid type for %1 (expected %2)").arg(path, QLatin1String(expected)));
}

}

TMacroPlay::TMacroPlay(IMainFrame* main, TForm* form, const QString& fileName)
    : TMacroBase(main, form), fFileName(fileName)
{
    Load(fileName);
}

TMacroPlay::~TMacroPlay()
{
    // An exception leaving a destructor would end the program, so it is logged here. Both calls do
    // no harm after StopPlay has already made them.
    try {
        hideGuiItf();
        Stop();
        fOutput = nullptr;
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TMacroPlay.Destroy"), e);
    }
}

bool TMacroPlay::ReplayAllowed(IMainFrame* main)
{
    return main && (main->GetDevMode() || main->GetDebugMode());
}

void TMacroPlay::StartPlay(IMainFrame* main, TForm* form)
{
    // Done before the dialog opens, so a replay or recording in progress ends even when the user
    // then cancels.
    StopPlay();
    TMacroRecord::CancelRecord();
    IFileDialogService* dialogs = FileDialogService();
    if (!dialogs)
        throw EMacro(QStringLiteral("Macro replay cancelled: dialogs not supported !"));
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::Open;
    request.Title = QStringLiteral("KZT macro load...");
    request.DefaultExt = QStringLiteral(".kzmc");
    request.Filter = QStringLiteral("KZT macro files|*.kzmc|All files|*.*||");
    const QStringList files = dialogs->Execute(request);
    if (files.isEmpty())
        return;
    if (files.size() != 1)
        throw EMacro(QStringLiteral("Macro replay: invalid result for open dialog !"));
    StartPlay(main, form, files.front());
}

std::shared_ptr<TMacroPlay> TMacroPlay::StartPlay(IMainFrame* main, TForm* form, const QString& fileName)
{
    if (!ReplayAllowed(main))
        throw EMacro(QStringLiteral("Macro replay is only possible in the developer or debug mode"));
    // One macro runs at a time, replayed or recorded: a recorder left running would take down what
    // the replay does.
    StopPlay();
    TMacroRecord::CancelRecord();
    // The constructor loads the file and may raise; as registration comes after it, a file that
    // fails to load leaves no player behind.
    auto player = std::make_shared<TMacroPlay>(main, form, fileName);
    SetMacroPlay(player);
    player->showGuiItf();
    player->Play();
    return player;
}

bool TMacroPlay::StopPlay()
{
    // This shared pointer keeps the player alive until the function returns, even if the registry
    // held the last other reference.
    const auto player = registeredPlayer();
    if (!player)
        return false;
    player->Stop();
    player->hideGuiItf();
    SetMacroPlay(nullptr);
    return true;
}

void TMacroPlay::showGuiItf()
{
    TMacroBase::showGuiItf();
    // The button is made once per status line and starts disabled; playTick enables it when an
    // operation keeps waiting.
    if (StatusPanel() && !fSkipBtn) {
        fSkipBtn = new TButton(Form());
        fSkipBtn->SetText(QStringLiteral("Skip"));
        fSkipBtn->SetWidth(70);
        fSkipBtn->SetAlign(TAlignLayout::Right);
        fSkipBtn->SetEnabled(false);
        fSkipBtn->OnClick = [this](TComponent*) { GuiSkipBtnClick(); };
        fSkipBtn->SetParent(StatusPanel());
        fSkipBtn->SetChildIndex(0); // left of Stop
    }
    setStatus();
}

void TMacroPlay::hideGuiItf()
{
    TMacroBase::hideGuiItf();
    // Only the pointer is dropped here, so that playTick and SkipEnabled no longer touch a button
    // of a closed status line.
    fSkipBtn = nullptr;
}

bool TMacroPlay::SkipEnabled() const
{
    return fSkipBtn && fSkipBtn->Enabled();
}

void TMacroPlay::setStatus(const QString& text)
{
    if (!text.isEmpty()) {
        setStatusText(text);
        return;
    }
    // The count is zero-based: "3/12" means operations 0 to 2 are over and number 3 is next. The
    // file name is filled in last, since a "%1" inside it would otherwise be taken for a place
    // marker.
    setStatusText(QStringLiteral("%1/%2: Playing macro (%3)...")
                      .arg(fCurrentOp)
                      .arg(OpCount())
                      .arg(QFileInfo(fFileName).fileName()));
}

void TMacroPlay::Play()
{
    if (!fTimer) {
        fTimer = new TTimer();
        fTimer->SetInterval(Desc().PlayAsFastAsPossible ? 30 : 100);
        // The timer is off while an operation plays, so an event loop run by that operation does
        // not start the next one by itself; playProcessEvents turns it on again where this is
        // wanted. An exception from playTick skips the re-enabling, and this is how the end of the
        // macro, a time-out or a failed comparison halts the replay.
        fTimer->OnTimer = [this](TComponent*) {
            fTimer->SetEnabled(false);
            playTick();
            if (fTimer)
                fTimer->SetEnabled(true);
        };
    }
    fTimer->SetEnabled(true);
}

void TMacroPlay::Stop()
{
    // Without a timer there is nothing to stop, which makes a second call harmless.
    if (!fTimer)
        return;
    fTimer->SetEnabled(false);
    delete fTimer;
    fTimer = nullptr;
    // A replayed press whose release was not played may have left the mouse captured.
    if (Form())
        Form()->ReleaseCapture();
}

void TMacroPlay::GuiSkipBtnClick()
{
    if (fSkipBtn)
        fSkipBtn->SetEnabled(false);
    // Gives up the waiting operation and starts the next one with a fresh count of tries.
    ++fCurrentOp;
    fTryCount = 0;
    setStatus();
}

void TMacroPlay::playStartInit()
{
    TMacroDesc& d = Desc();
    // -1 stands for no seed in the macro. With the recorded seed, the random values drawn in the
    // replay can follow those of the recording.
    if (d.randomSeedMem != -1)
        TProcessRandom::SetSeed(qint32(d.randomSeedMem));
    if (Form() && !Form()->FullScreen() && d.MainFormWidth > 0 && d.MainFormHeight > 0)
        Form()->SetClientSize(float(d.MainFormWidth), float(d.MainFormHeight));
}

bool TMacroPlay::playOp()
{
    if (fCurrentOp >= OpCount()) {
        if (Desc().Loop) {
            // playTick adds one after a true result, so -1 becomes 0 and the next tick starts the
            // macro over, including playStartInit.
            fCurrentOp = -1;
            return true;
        }
        // The exception keeps playTick from reaching its own setStatus, so this text stays on the
        // status line.
        setStatus(QStringLiteral("Macro terminated"));
        throw EUser(nullptr, QStringLiteral("Macro terminated"));
    }
    if (fCurrentOp == 0)
        playStartInit();
    try {
        return Desc().Op(fCurrentOp)->play(*this);
    } catch (const ETaskRetry&) {
        return false;
    }
}

void TMacroPlay::playTick()
{
    if (playOp()) {
        ++fCurrentOp;
        fTryCount = 0;
        if (fSkipBtn && fSkipBtn->Enabled())
            fSkipBtn->SetEnabled(false);
        setStatus();
        return;
    }
    // Tries are counted per operation. The sixth failed one enables Skip, the 2501st raises the
    // time-out; the count is cleared first, so that a replay set going again has all its tries.
    ++fTryCount;
    if (fTryCount > 2500) {
        fTryCount = 0;
        throw ESystem(QStringLiteral("Time out waiting event !"));
    }
    if (fTryCount > 5 && fSkipBtn)
        fSkipBtn->SetEnabled(true);
}

TMacroController TMacroPlay::currentController(bool waitReady)
{
    // Null tells the caller to wait. In fast mode the readiness of the controller and the window
    // is not asked for, and a busy controller is returned as it is.
    if (!Main())
        return nullptr;
    std::shared_ptr<IMainController> current = Main()->getCurrentController();
    // The window's own pending work first (a navigation queued by the last
    // press would otherwise cancel the next press's one).
    if (current && waitReady && !Desc().PlayAsFastAsPossible && (!current->isGuiReady() || !Main()->IsGuiReady()))
        return nullptr;
    return current;
}

TControl* TMacroPlay::controlFor(TMacroOpBase& op, const QString& path, bool waitReady, bool& missing)
{
    // Two kinds of null leave this method. With missing false the window is not ready and the
    // operation has to be tried again; with missing true the path leads to nothing, and the
    // operation decides whether that means waiting or being done.
    missing = false;
    if (waitReady && !currentController(true)) {
        op.showWaiting(*this);
        return nullptr;
    }
    TFindReason reason;
    TComponent* found = findSenderByPath(path, reason, waitReady);
    if (reason == TFindReason::Busy) {
        op.showWaiting(*this);
        return nullptr;
    }
    if (!found) {
        missing = true;
        return nullptr;
    }
    auto* control = dynamic_cast<TControl*>(found);
    if (!control)
        invalidType(path, "TControl");
    // The control must be found at the same place on several ticks. The first tick notes path and
    // place, the next three raise fSettledTicks from 0 to 3, and the fifth returns the control.
    // Those four failed tries stay below the six that enable Skip. A following operation on the
    // same control at the same place passes at once, as the count is kept.
    if (waitReady) {
        const TPointF at = control->LocalToAbsolute(TPointF(0, 0));
        if (path != fSettling || at != fSettlingAt) {
            fSettling = path;
            fSettlingAt = at;
            fSettledTicks = 0;
            op.showWaiting(*this);
            return nullptr;
        }
        // An animation's frame may not come between two ticks: still for a
        // few ticks in a row.
        if (fSettledTicks < kSettleTicks) {
            ++fSettledTicks;
            op.showWaiting(*this);
            return nullptr;
        }
    }
    return control;
}

void TMacroPlay::movePointer(TControl* control, const TPointF& local)
{
    TForm* form = Form();
    if (!form || !form->Widget())
        return;
    // Goes from the control's coordinates to the form's, then to the screen's; the rounding is
    // needed because QPoint holds whole pixels.
    const TPointF abs = control->LocalToAbsolute(local);
    const QPoint screen = form->Widget()->mapToGlobal(QPoint(qRound(abs.x()), qRound(abs.y())));
    MoveRealPointer(screen);
}

QString TMacroPlay::ArchiveRoot()
{
    TConfigInfo* cfg = Main() ? Main()->Config() : nullptr;
    // Empty without a main frame or configuration.
    return cfg ? cfg->CalcOrderArchivePath() : QString();
}

void TMacroPlay::playProcessEvents(TComponent*)
{
    // Lets ticks go on while an operation is still inside its play call, during which the timer is
    // off.
    if (fTimer)
        fTimer->SetEnabled(true);
}

qint32 TMacroPlay::playDragQueryContinue(TComponent*)
{
    // Hands the drag the answer last set, either by playDragStart or by a replayed
    // TMacroOpDragQueryContinue.
    return DragAnswer();
}

void TMacroPlay::playDragStart(TComponent* form)
{
    SetDragInProgress(true);
    // Clears the answer left by an earlier drag, then restarts the timer: when the drag begins
    // inside an operation, the moves and the drop that follow could not be played otherwise.
    SetDragAnswer(dragresult::Continue);
    playProcessEvents(form);
}

void TMacroPlay::playDragStop(TComponent*)
{
    SetDragInProgress(false);
}

void TMacroPlay::GeneratedFileStart()
{
    // The player's group is updated directly on the calling thread, whereas the recorder is called
    // on the main thread, because it appends to the list that user actions are recorded into as
    // well.
    if (const auto player = registeredPlayer())
        if (TMacroOpGeneratedFileOutput* out = player->Output())
            out->Reset(player->ArchiveRoot());
    if (HasMacroRecord())
        TMainThread::Synchronize([] {
            // Fetched again, since the recording may have ended between the check and the moment
            // the main thread gets here.
            if (const auto rec = GetMacroRecord())
                rec->recordGeneratedFileStart();
        });
}

void TMacroPlay::GeneratedFileAdd(int labOrderNumber, const QString& filePath)
{
    // No recorder part here: a recording holds the start and the end of a sending, not its single
    // files.
    if (const auto player = registeredPlayer())
        if (TMacroOpGeneratedFileOutput* out = player->Output())
            out->Add(labOrderNumber, filePath);
}

void TMacroPlay::GeneratedFileEnd()
{
    // TMacroOpGeneratedFileCompare holds the replay back until the group reports its end, so this
    // must come after the last GeneratedFileAdd.
    if (const auto player = registeredPlayer())
        if (TMacroOpGeneratedFileOutput* out = player->Output())
            out->End();
    if (HasMacroRecord())
        TMainThread::Synchronize([] {
            if (const auto rec = GetMacroRecord())
                rec->recordGeneratedFileEnd();
        });
}

// --- the operations' replay

void TMacroOpBase::showWaiting(TMacroPlay& player)
{
    player.setStatus(QStringLiteral("%1/%2: Waiting %3...").arg(player.CurrentOp()).arg(player.OpCount()).arg(opLabel()));
}

bool TMacroOpTextChanged::play(TMacroPlay& player)
{
    bool missing = false;
    TControl* c = player.controlFor(*this, Sender, true, missing);
    if (!c) {
        if (!missing)
            return false;
        // Nobody types into a hidden field: the station wrote it (a date of
        // the recap's other layout) and writes it again by itself.
        TMacroBase::TFindReason reason;
        // Asked again without waiting, just for the reason: controlFor reports a hidden field and
        // an unknown path alike as missing.
        player.findSenderByPath(Sender, reason, false);
        if (reason == TMacroBase::TFindReason::Hidden)
            return true;
        showWaiting(player);
        return false;
    }
    auto* edit = dynamic_cast<TEdit*>(c);
    if (!edit)
        invalidType(Sender, "TStyledEdit or TStyledMemo");
    edit->SetText(Text);
    return true;
}

bool TMacroOpCheckChanged::play(TMacroPlay& player)
{
    bool missing = false;
    TControl* c = player.controlFor(*this, Sender, true, missing);
    if (!c) {
        if (missing)
            showWaiting(player);
        return false;
    }
    auto* box = dynamic_cast<TCheckBox*>(c);
    if (!box)
        invalidType(Sender, "TCheckBox");
    // Sets the recorded state instead of toggling, so the outcome does not depend on how the box
    // stood before.
    box->SetIsChecked(Check);
    return true;
}

TControl* TMacroOpMouseMove::pointAt(TMacroPlay& player, TPointF& local, bool& missing, bool movePointer)
{
    TControl* c = player.controlFor(*this, Sender, true, missing);
    if (!c)
        return nullptr;
    const TRectF r = c->LocalRect();
    // Percentages follow the control's present size: 25 on a control 300 wide gives x = 75. Other
    // positions are used as they are.
    local = InPercent ? TPointF(MouseX * r.width() / 100, MouseY * r.height() / 100) : TPointF(MouseX, MouseY);
    if (movePointer)
        player.movePointer(c, local);
    return c;
}

bool TMacroOpMouseMove::replayAt(TMacroPlay& player, bool doneWhenMissing,
                                 const std::function<void(TControl&, TShiftState, const TPointF&)>& replay)
{
    TPointF p;
    bool missing = false;
    TControl* c = pointAt(player, p, missing);
    // A control that is not ready always means another try. For a missing one the caller chooses:
    // a move or a release is dropped, as its control may have gone since, while a press or a click
    // waits, because later operations build on its effect.
    if (!c)
        return doneWhenMissing && missing;
    replay(*c, TShiftState::fromInt(int(ShiftState)), p);
    return true;
}

bool TMacroOpMouseMove::play(TMacroPlay& player)
{
    return replayAt(player, true, [](TControl& c, TShiftState shift, const TPointF& p) { c.ReplayMouseMove(shift, p); });
}

bool TMacroOpMouseDown::play(TMacroPlay& player)
{
    return replayAt(player, false, [this](TControl& c, TShiftState shift, const TPointF& p) {
        c.ReplayMouseDown(MouseButton(), shift, p);
    });
}

bool TMacroOpMouseUp::play(TMacroPlay& player)
{
    return replayAt(player, true, [this](TControl& c, TShiftState shift, const TPointF& p) {
        c.ReplayMouseUp(MouseButton(), shift, p);
    });
}

bool TMacroOpMouseClick::play(TMacroPlay& player)
{
    return replayAt(player, false, [this](TControl& c, TShiftState shift, const TPointF& p) {
        c.ReplayMouseClick(MouseButton(), shift, p);
    });
}

bool TMacroOpMouseWheel::play(TMacroPlay& player)
{
    bool missing = false;
    TControl* c = player.controlFor(*this, Sender, true, missing);
    if (!c)
        return false;
    c->ReplayMouseWheel(TShiftState::fromInt(int(ShiftState)), int(WheelDelta));
    return true;
}

bool TMacroOpDragOver::play(TMacroPlay& player)
{
    TPointF p;
    bool missing = false;
    // No event is replayed on the control; the operation is done as soon as pointAt finds it.
    return pointAt(player, p, missing) != nullptr;
}

bool TMacroOpStepDisplayed::play(TMacroPlay& player)
{
    const TMacroController current = player.currentController(true);
    if (!current || (MacroControllerName(current) != Sender && !popupOverStep(player, current))) {
        showWaiting(player);
        return false;
    }
    // The reset shows the step anew (new controls): played on once it shows
    // again, never on the controls it replaces.
    if (OrderReset && player.Main() && !fResetDone) {
        // Set before the cancel, so the step is reset once per pass: the first match cancels the
        // order and reports waiting, the next match finds the flag set and goes on. Clearing it
        // below lets a looping macro reset again in its next round.
        fResetDone = true;
        player.Main()->orderCancel();
        showWaiting(player);
        return false;
    }
    fResetDone = false;
    return true;
}

// A popup the step opens as it shows may come up before the player looks:
// the step is taken as shown under the popup the next operation waits for.
bool TMacroOpStepDisplayed::popupOverStep(TMacroPlay& player, const TMacroController& current) const
{
    if (!std::dynamic_pointer_cast<IMainPopupController>(current))
        return false;
    // With operations step A, step A, popup P and P already on screen, the search from the first A
    // passes over the second and finds P, so both count as shown. Another operation in between, or
    // another popup, means waiting.
    int next = player.CurrentOp() + 1;
    // The same step told twice in a row, then its popup.
    while (next < player.OpCount()) {
        const auto* again = dynamic_cast<const TMacroOpStepDisplayed*>(player.Desc().Op(next));
        if (!again || again->Sender != Sender)
            break;
        ++next;
    }
    if (next >= player.OpCount())
        return false;
    const auto* popup = dynamic_cast<const TMacroOpPopupDisplayed*>(player.Desc().Op(next));
    return popup && popup->Sender == MacroControllerName(current);
}

bool TMacroOpPopupDisplayed::play(TMacroPlay& player)
{
    const TMacroController current = player.currentController(true);
    if (!current || MacroControllerName(current) != Sender) {
        showWaiting(player);
        return false;
    }
    return true;
}

bool TMacroOpImageBase::playImage(TMacroPlay& player, bool select)
{
    bool missing = false;
    TControl* c = player.controlFor(*this, Sender, false, missing);
    // Looked up without waiting for readiness or rest. An image list that is gone needs no
    // unselecting, but a selection has to be tried again.
    if (!c)
        return !select && missing;
    auto* list = dynamic_cast<IMacroImageSelectList*>(c);
    if (!list)
        invalidType(Sender, "TKVguiVarSizeListViewImgSelBase");
    TOrderImageBase* image = player.Main() ? player.Main()->OrderImageReload(ImageID, ImageLabel, ImageData) : nullptr;
    if (select)
        list->macroImageSelect(image);
    else
        list->macroImageUnselect(image);
    return true;
}

bool TMacroOpImageAutoFill::play(TMacroPlay& player)
{
    if (auto* fill = dynamic_cast<IMacroAutoFill*>(TCtrlCommonBase::workflowDataProduct(player.Main()).get()))
        fill->autofillUserFramesToDo();
    else
        LogDebug(QStringLiteral("TMacroOpImageAutoFill.play: no product data to fill"));
    // Done even without data to fill; this operation does not wait.
    return true;
}

bool TMacroOpStopAppli::play(TMacroPlay& player)
{
    if (player.Main())
        player.Main()->ActionExitAppClick(Force);
    return true;
}

bool TMacroOpDragQueryContinue::play(TMacroPlay& player)
{
    // A result of 0 is taken only during a drag, any other at once.
    if (QueryResult != 0 || player.DragInProgress()) {
        player.SetDragAnswer(qint32(QueryResult));
        return true;
    }
    showWaiting(player);
    return false;
}

bool TMacroOpGeneratedFileOutput::play(TMacroPlay& player)
{
    // The sending empties the group as it starts: the same group told again
    // (the recorded start of that sending, played after it) keeps what the
    // sending wrote meanwhile.
    if (const TMacroOpGeneratedFileOutput* current = player.Output(); current && current->OutputPath == OutputPath)
        return true;
    if (Enabled()) {
        // Emptied before it is published: a sending on another thread can add files as soon as
        // Output() returns this group. The player only borrows the pointer; the operation stays in
        // the macro's list.
        Reset(player.ArchiveRoot());
        player.SetOutput(this);
    }
    return true;
}

bool TMacroOpGeneratedFileCompare::play(TMacroPlay& player)
{
    if (!Enabled())
        return true;
    if (fComparePathAbs.isEmpty()) {
        const QString root = player.ArchiveRoot();
        // A relative path starts at the archive root: "ref/../good" under "/data" becomes
        // "/data/good". The result is kept for later tries and rounds.
        fComparePathAbs = QDir::isAbsolutePath(ComparePath) ? QDir::cleanPath(ComparePath)
                                                            : QDir::cleanPath(root + QLatin1Char('/') + ComparePath);
    }
    TMacroOpGeneratedFileOutput* out = player.Output();
    // Without an output group there is nothing to compare, and waiting would only run into the
    // time-out.
    if (!out)
        return true;
    if (!out->GenerationEnd())
        return false;
    // Raises when the files differ, which halts the replay at this operation.
    MacroFileCompare(out->OutputPathAbs(), fComparePathAbs);
    return true;
}
