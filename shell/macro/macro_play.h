#pragma once

#include "shell/macro/macro_base.h"

class TTimer;

// Replays a macro file, one operation per timer tick, while registered as
// the hook registry's player.
class TMacroPlay : public TMacroBase, public IMacroPlay, public std::enable_shared_from_this<TMacroPlay>
{
public:
    TMacroPlay(IMainFrame* main, TForm* form, const QString& fileName);
    ~TMacroPlay() override;

    // Asks for the file, then plays it; nothing when the user cancelled.
    static void StartPlay(IMainFrame* main, TForm* form);
    static std::shared_ptr<TMacroPlay> StartPlay(IMainFrame* main, TForm* form, const QString& fileName);
    static bool StopPlay();
    // Replay drives the station by itself: only for developers and debugging.
    static bool ReplayAllowed(IMainFrame* main);

    // The sending of an order (any thread).
    static void GeneratedFileStart();
    static void GeneratedFileAdd(int labOrderNumber, const QString& filePath);
    static void GeneratedFileEnd();

    void showGuiItf() override;
    void hideGuiItf() override;
    void setStatus(const QString& text = {});
    void Play();
    void Stop();
    void GuiSkipBtnClick();
    // One tick's work (the timer's, and the tests').
    void playTick();

    int CurrentOp() const { return fCurrentOp; }
    int TryCount() const { return fTryCount; }
    bool SkipEnabled() const;
    bool FastMode() { return Desc().PlayAsFastAsPossible; }
    TTimer* Timer() const { return fTimer; }
    const QString& FileName() const { return fFileName; }

    // The current controller, none while it is busy (when asked to wait).
    TMacroController currentController(bool waitReady);
    // The control of a path for an operation; null with `missing` false when
    // not ready yet.
    TControl* controlFor(TMacroOpBase& op, const QString& path, bool waitReady, bool& missing);
    // Puts the system pointer over the control's local point.
    void movePointer(TControl* control, const TPointF& local);

    TMacroOpGeneratedFileOutput* Output() const { return fOutput; }
    void SetOutput(TMacroOpGeneratedFileOutput* output) { fOutput = output; }
    QString ArchiveRoot();

    // --- IMacroPlay
    void playProcessEvents(TComponent* sender) override;
    qint32 playDragQueryContinue(TComponent* sender) override;
    void playDragStart(TComponent* form) override;
    void playDragStop(TComponent* form) override;

protected:
    void statusLineGone() override { fSkipBtn = nullptr; }

private:
    bool playOp();
    void playStartInit();

    QString fFileName;
    TTimer* fTimer = nullptr;
    int fCurrentOp = 0;
    int fTryCount = 0;
    TMacroOpGeneratedFileOutput* fOutput = nullptr;
    TButton* fSkipBtn = nullptr;
    // A control still moving (a page sliding in) drops a press whose click
    // comes after it moved: it is played on once it has stood where it
    // stands for a few ticks.
    static constexpr int kSettleTicks = 3;
    QString fSettling; // by path: a list may make its controls anew at each paint
    TPointF fSettlingAt;
    int fSettledTicks = 0;
};

// Compares the generated files with a reference folder (top level only);
// raises when they differ.
void MacroFileCompare(const QString& output, const QString& reference);
// The text of a lab order file with the run-dependent elements masked.
QString MacroMaskXml(QString text);

// What a picture-selection list offers the player (the lists implement it).
class IMacroImageSelectList
{
public:
    virtual ~IMacroImageSelectList() = default;
    virtual void macroImageSelect(TOrderImageBase* image) = 0;
    virtual void macroImageUnselect(TOrderImageBase* image) = 0;
};

