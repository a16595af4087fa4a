/*
 * Declares the recording half of the macro feature: an object that receives the program's
 * user-action hooks and turns them into operations of the macro description it inherits. The
 * static functions begin and end a recording, and the instance functions do the work of saving or
 * dropping it. A recording that is given a screen in front starts with that screen as its first
 * displayed step.
 */
#pragma once

#include "shell/macro/macro_base.h"

#include <QFile>

// Records what the user does into a macro file, while registered as the
// hook registry's recorder. Password fields are never recorded.
class TMacroRecord : public TMacroBase, public IMacroRecord
{
public:
    TMacroRecord(IMainFrame* main, TForm* form, const QString& fileName, bool imgName);
    ~TMacroRecord() override;

    // Asks for the file; empty when the user cancelled. `current`: the
    // screen in front, recorded as the first display.
    static QString StartRecord(IMainFrame* main, TForm* form, const TMacroController& current, bool imgName);
    // Starts on a known file (the dialog's answer).
    static std::shared_ptr<TMacroRecord> StartRecordTo(IMainFrame* main, TForm* form, const QString& fileName,
                                                       const TMacroController& current, bool imgName);
    // Writes the file and answers its path. A null main frame is accepted and the file is still
    // written.
    static QString StopRecord(IMainFrame* main);
    static void CancelRecord();

    const QString& FileName() const { return fFileName; }
    void StopAndSave();
    void StopAndCancel();
    void showGuiItf() override;

    // --- IMacroRecord
    void recordClick(TComponent* sender) override;
    void recordTextChanged(TComponent* sender, const QString& newText) override;
    void recordCheckChanged(TComponent* sender, bool checked) override;
    void recordMouseDown(TComponent* sender, TMouseButton button, TShiftState shift, float x, float y) override;
    void recordMouseMove(TComponent* sender, TShiftState shift, float x, float y) override;
    void recordMouseUp(TComponent* sender, TMouseButton button, TShiftState shift, float x, float y) override;
    void recordMouseClick(TComponent* sender, TMouseButton button, TShiftState shift, float x, float y) override;
    void recordMouseWheel(TComponent* sender, TShiftState shift, int wheelDelta) override;
    // Withdraws what the sender's press has recorded so far. The release of that press is still to
    // come, and it is left out too.
    void removeLastMouseClick(TComponent* sender) override;
    void recordStepDisplayed(const TMacroController& step) override;
    void recordPopupDisplayed(const TMacroController& popup) override;
    void recordImageAutoFill(const void* sender) override;
    void removeLastStepDisplayed(const TMacroController& step) override;
    void removeLastPopupDisplayed(const TMacroController& popup) override;
    void recordSelectImage(TComponent* sender, TOrderImageBase* image) override;
    void recordUnselectImage(TComponent* sender, TOrderImageBase* image) override;
    void recordGeneratedFileStart() override;
    void recordGeneratedFileEnd() override;
    void recordStopAppli() override;
    // Repeated answers collapse: Continue, Continue, Drop is recorded as Continue, Drop.
    void recordDragQueryContinue(TComponent* sender, qint32 result) override;
    void recordDragOver(TComponent* sender, float x, float y) override;
    bool recordImgName() override { return fImgName; }

private:
    template <class Op>
    void addMouse(Op* op, TComponent* sender, TShiftState shift, float x, float y);
    // The operation is handed over with its ownership.
    void addImage(std::unique_ptr<class TMacroOpImageBase> op, TComponent* sender, TOrderImageBase* image);

    QString fFileName;
    QFile fFile;
    // Set by a withdrawn press until the next release. A release on another control is recorded
    // and ends the wait.
    QString fReleaseToIgnore;
    bool fImgName;
};
