/*
 * Turns what the user does into a list of macro operations that TMacroPlay can play back. Each
 * record method builds one operation, names its target by path or controller name, and appends it
 * to Desc(). The file is opened and emptied when the recorder is made, but written only by
 * StopAndSave; StopAndCancel closes it first, after which saving does nothing. Starting a
 * recording ends a running replay or recording, and the recorder is reached through the hook
 * registry until it is stopped or cancelled.
 */
#include "shell/macro/macro_record.h"

#include "foundation/log/log_file.h"
#include "foundation/tools/process_random.h"
#include "order/base/main_controller.h"
#include "order/images/order_image.h"
#include "platform/gui/file_dialogs.h"
#include "platform/gui/form.h"
#include "platform/gui/styled/edit.h"
#include "shell/macro/macro_play.h"

#include <QFileInfo>

namespace {

TMacroMouseButton buttonOf(TMouseButton b)
{
    switch (b) {
    case TMouseButton::Right: return TMacroMouseButton::mbRight;
    case TMouseButton::Middle: return TMacroMouseButton::mbMiddle;
    // Any other button is recorded as the left one.
    default: return TMacroMouseButton::mbLeft;
    }
}

// A password typed into a field never reaches the file.
bool isSecretField(TComponent* sender)
{
    // The sender may be an inner part of the edit, so the parents are searched too; the nearest
    // TEdit decides.
    for (TComponent* c = sender; c; c = c->Parent())
        if (auto* edit = dynamic_cast<TEdit*>(c))
            return edit->Password();
    return false;
}

}

TMacroRecord::TMacroRecord(IMainFrame* main, TForm* form, const QString& fileName, bool imgName)
    : TMacroBase(main, form), fFileName(fileName), fFile(fileName), fImgName(imgName)
{
    // Opening now shows at the start, not after a long recording, that the file cannot be written.
    if (!fFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EMacro(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, fFile.errorString()));
    // -1 stands for no seed yet. One is fixed here, as the replay can only repeat random values if
    // the macro holds the seed they came from.
    if (TProcessRandom::Seed() == -1)
        TProcessRandom::SetSeed(0);
    Desc().randomSeedMem = TProcessRandom::Seed();
    // The replay gives its form this client size before the first operation; a full-screen size is
    // not worth keeping, since a full-screen form is not resized.
    if (form && !form->FullScreen()) {
        Desc().MainFormWidth = qint64(form->ClientWidth());
        Desc().MainFormHeight = qint64(form->ClientHeight());
    }
}

TMacroRecord::~TMacroRecord()
{
    // A recording that was neither stopped nor cancelled is still saved here. Errors are logged,
    // because a destructor must not let them out.
    try {
        hideGuiItf();
        StopAndSave();
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TMacroRecord.Destroy"), e);
    }
}

std::shared_ptr<TMacroRecord> TMacroRecord::StartRecordTo(IMainFrame* main, TForm* form, const QString& fileName,
                                                          const TMacroController& current, bool imgName)
{
    TMacroPlay::StopPlay();
    // The earlier recorder closes its file before the new one opens its own, which may be the
    // same.
    CancelRecord();
    auto rec = std::make_shared<TMacroRecord>(main, form, fileName, imgName);
    SetMacroRecord(rec);
    rec->showGuiItf();
    // Puts an output group at the head of the macro, then the step or popup on screen, so that the
    // replay first waits for the place where the recording began.
    rec->recordGeneratedFileStart();
    if (current) {
        if (std::dynamic_pointer_cast<IMainStepController>(current))
            rec->recordStepDisplayed(current);
        else
            rec->recordPopupDisplayed(current);
    }
    return rec;
}

QString TMacroRecord::StartRecord(IMainFrame* main, TForm* form, const TMacroController& current, bool imgName)
{
    TMacroPlay::StopPlay();
    CancelRecord();
    IFileDialogService* dialogs = FileDialogService();
    if (!dialogs)
        throw EMacro(QStringLiteral("Macro recording cancelled: dialogs not supported !"));
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::Save;
    request.Title = QStringLiteral("KZT macro record...");
    request.DefaultExt = QStringLiteral(".kzmc");
    request.Filter = QStringLiteral("KZT macro files|*.kzmc|All files|*.*||");
    // The constructor empties an existing file straight away, so the user is asked before that.
    request.Options = TFileDialogOption::OverwritePrompt;
    const QStringList files = dialogs->Execute(request);
    // An empty result tells the caller that no recording was started.
    if (files.isEmpty())
        return {};
    if (files.size() != 1)
        throw EMacro(QStringLiteral("Macro recording: invalid result for save dialog !"));
    StartRecordTo(main, form, files.front(), current, imgName);
    return files.front();
}

QString TMacroRecord::StopRecord(IMainFrame* main)
{
    const auto rec = std::dynamic_pointer_cast<TMacroRecord>(GetMacroRecord());
    if (!rec)
        return {};
    // Saved before the recorder leaves the registry. The local pointer keeps it alive for the file
    // name used below.
    rec->StopAndSave();
    rec->hideGuiItf();
    SetMacroRecord(nullptr);
    if (main)
        main->ShowWarning(QStringLiteral("Macro saved to ") + rec->FileName() + QStringLiteral(" !"), nullptr);
    return rec->FileName();
}

void TMacroRecord::CancelRecord()
{
    const auto rec = std::dynamic_pointer_cast<TMacroRecord>(GetMacroRecord());
    if (!rec)
        return;
    // The file must be closed before the last reference goes, or the destructor would save the
    // recording after all. The file stays on disk, empty.
    rec->StopAndCancel();
    rec->hideGuiItf();
    SetMacroRecord(nullptr);
}

void TMacroRecord::StopAndSave()
{
    // A closed file means already saved or cancelled, so the destructor may call this again.
    if (!fFile.isOpen())
        return;
    Save(fFileName, fFile);
    // Buffered data may fail only when it is flushed, so the error is read after this, and before
    // close, which can clear it.
    fFile.flush();
    const bool ok = fFile.error() == QFileDevice::NoError;
    const QString reason = fFile.errorString();
    fFile.close();
    if (!ok)
        throw EMacro(QStringLiteral("Cannot write file \"%1\". %2").arg(fFileName, reason));
}

void TMacroRecord::StopAndCancel()
{
    if (fFile.isOpen())
        fFile.close();
}

void TMacroRecord::showGuiItf()
{
    TMacroBase::showGuiItf();
    setStatusText(QStringLiteral("Recording macro (%1)...").arg(QFileInfo(fFileName).fileName()));
}

template <class Op>
void TMacroRecord::addMouse(Op* op, TComponent* sender, TShiftState shift, float x, float y)
{
    // Takes over the raw pointer at once, so the operation is freed if a later line raises.
    std::unique_ptr<Op> owned(op);
    owned->Sender = SenderPathFromObject(sender);
    owned->ShiftState = qint64(shift.toInt());
    const auto* control = dynamic_cast<TControl*>(sender);
    const float w = control ? control->LocalRect().width() : 0;
    const float h = control ? control->LocalRect().height() : 0;
    // Stored as a percentage of the control's size, so that a replay at another size hits the same
    // relative spot: x = 50 on a control 200 wide gives 25. A sender without size, or one that is
    // no TControl, gets 0 instead of a division by zero.
    owned->MouseX = w > 0 ? double(x) / w * 100 : 0;
    owned->MouseY = h > 0 ? double(y) / h * 100 : 0;
    owned->InPercent = true;
    Desc().addOp(std::move(owned));
}

// Adds nothing: recordMouseClick records clicks with button and position.
void TMacroRecord::recordClick(TComponent*) {}

void TMacroRecord::recordTextChanged(TComponent* sender, const QString& newText)
{
    if (isSecretField(sender))
        return;
    auto op = std::make_unique<TMacroOpTextChanged>();
    op->Sender = SenderPathFromObject(sender);
    // The whole new text, not the typed characters, so the replay can set it in one go.
    op->Text = newText;
    Desc().addOp(std::move(op));
}

void TMacroRecord::recordCheckChanged(TComponent* sender, bool checked)
{
    // The new state replaces the click that caused it. The release belonging to that click may
    // still come; its path goes into fReleaseToIgnore so that recordMouseUp can drop it.
    removeLastMouseClick(sender);
    auto op = std::make_unique<TMacroOpCheckChanged>();
    op->Sender = SenderPathFromObject(sender);
    op->Check = checked;
    Desc().addOp(std::move(op));
}

void TMacroRecord::recordMouseDown(TComponent* sender, TMouseButton button, TShiftState shift, float x, float y)
{
    auto* op = new TMacroOpMouseDown;
    op->Button = buttonOf(button);
    addMouse(op, sender, shift, x, y);
}

void TMacroRecord::recordMouseMove(TComponent* sender, TShiftState shift, float x, float y)
{
    addMouse(new TMacroOpMouseMove, sender, shift, x, y);
}

void TMacroRecord::recordMouseUp(TComponent* sender, TMouseButton button, TShiftState shift, float x, float y)
{
    if (!fReleaseToIgnore.isEmpty()) {
        // Holds for one release only: the path is cleared whether it matches or not, and a release
        // on another control is recorded as usual.
        const QString ignore = std::exchange(fReleaseToIgnore, QString());
        if (SenderPathFromObject(sender) == ignore)
            return;
    }
    auto* op = new TMacroOpMouseUp;
    op->Button = buttonOf(button);
    addMouse(op, sender, shift, x, y);
}

void TMacroRecord::recordMouseClick(TComponent* sender, TMouseButton button, TShiftState shift, float x, float y)
{
    auto* op = new TMacroOpMouseClick;
    op->Button = buttonOf(button);
    addMouse(op, sender, shift, x, y);
}

void TMacroRecord::recordMouseWheel(TComponent* sender, TShiftState shift, int wheelDelta)
{
    // Built without addMouse, as the replay of a wheel turn uses no position.
    auto op = std::make_unique<TMacroOpMouseWheel>();
    op->Sender = SenderPathFromObject(sender);
    op->ShiftState = qint64(shift.toInt());
    op->WheelDelta = wheelDelta;
    Desc().addOp(std::move(op));
}

void TMacroRecord::removeLastMouseClick(TComponent* sender)
{
    Desc().removeLastMouseClick(*this, sender, fReleaseToIgnore);
}

void TMacroRecord::recordStepDisplayed(const TMacroController& step)
{
    auto op = std::make_unique<TMacroOpStepDisplayed>();
    // The replay compares this name with that of the current controller and waits until they
    // match.
    op->Sender = MacroControllerName(step);
    Desc().addOp(std::move(op));
}

void TMacroRecord::recordPopupDisplayed(const TMacroController& popup)
{
    auto op = std::make_unique<TMacroOpPopupDisplayed>();
    op->Sender = MacroControllerName(popup);
    Desc().addOp(std::move(op));
}

void TMacroRecord::recordImageAutoFill(const void*)
{
    Desc().addOp(std::make_unique<TMacroOpImageAutoFill>());
}

void TMacroRecord::removeLastStepDisplayed(const TMacroController& step)
{
    Desc().removeLastStepDisplayed(step);
}

void TMacroRecord::removeLastPopupDisplayed(const TMacroController& popup)
{
    Desc().removeLastPopupDisplayed(popup);
}

void TMacroRecord::addImage(std::unique_ptr<TMacroOpImageBase> op, TComponent* sender, TOrderImageBase* image)
{
    op->Sender = SenderPathFromObject(sender);
    // All three values are kept because the replay has no image object and passes them to
    // OrderImageReload to get one. Without an image they stay at their defaults.
    if (image) {
        op->ImageID = image->GetImageID();
        op->ImageLabel = image->GetImageLabel();
        op->ImageData = image->GetImageData();
    }
    Desc().addOp(std::move(op));
}

void TMacroRecord::recordSelectImage(TComponent* sender, TOrderImageBase* image)
{
    addImage(std::make_unique<TMacroOpImageSelect>(), sender, image);
}

void TMacroRecord::recordUnselectImage(TComponent* sender, TOrderImageBase* image)
{
    addImage(std::make_unique<TMacroOpImageUnselect>(), sender, image);
}

void TMacroRecord::recordGeneratedFileStart()
{
    // Marks where a sending starts. In the replay this operation makes its group the player's
    // output, which the compare operation recorded at the end then checks.
    Desc().addOp(std::make_unique<TMacroOpGeneratedFileOutput>());
}

void TMacroRecord::recordGeneratedFileEnd()
{
    Desc().addOp(std::make_unique<TMacroOpGeneratedFileCompare>());
}

void TMacroRecord::recordStopAppli()
{
    Desc().addOp(std::make_unique<TMacroOpStopAppli>());
}

void TMacroRecord::recordDragQueryContinue(TComponent*, qint32 result)
{
    // The drag asks again and again, so only a change of answer is recorded. With 0 as the last
    // answer, the results 0, 0, 1, 1 add a single operation, for the first 1.
    if (result == DragAnswer())
        return;
    auto op = std::make_unique<TMacroOpDragQueryContinue>();
    op->QueryResult = result;
    Desc().addOp(std::move(op));
    // Remembered for the comparison above; without it each repeat of the new answer would be
    // recorded too.
    SetDragAnswer(result);
}

void TMacroRecord::recordDragOver(TComponent* sender, float x, float y)
{
    // Recorded with no shift state; the position is a percentage, as for the mouse operations.
    addMouse(new TMacroOpDragOver, sender, {}, x, y);
}
