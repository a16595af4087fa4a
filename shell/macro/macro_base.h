#pragma once

#include "order/main_frame.h"
#include "shell/macro/macro_ops.h"

#include <QIODevice>

class TForm;
class TPanel;
class TLabel;
class TButton;

LC_EXCEPTION_CLASS(EMacro, Exception);

// What recorder and player share: the macro, the window it names controls
// in, the status line, the drag answer.
class TMacroBase
{
public:
    TMacroBase(IMainFrame* main, TForm* form);
    virtual ~TMacroBase();
    TMacroBase(const TMacroBase&) = delete;
    TMacroBase& operator=(const TMacroBase&) = delete;

    IMainFrame* Main() const { return fMain; }
    TForm* Form() const { return fForm; }
    TMacroDesc& Desc() { return *fDesc; }
    int OpCount() const { return fDesc->OpCount(); }

    void Load(const QString& path);
    void Save(const QString& path, QIODevice& stream);

    // The path of a control from the window down: names joined by "/", an
    // unnamed object by its class, ":n" for the n-th of one name under a parent.
    QString SenderPathFromObject(TComponent* sender);
    static QString SenderNameFromObject(TComponent* object);

    enum class TFindReason { Found, NotFound, Hidden, Busy };
    // The object at a path; `waitReady` asks controls that may be busy.
    TComponent* findSenderByPath(const QString& path, TFindReason& reason, bool waitReady);

    virtual void showGuiItf();
    virtual void hideGuiItf();
    void setStatusText(const QString& text);
    virtual void GuiStopBtnClick();

    // Stops replay, then recording (saved; with a main frame, said in a box).
    static void Stop(IMainFrame* main);

    qint32 DragAnswer() const { return fDragAnswer; }
    void SetDragAnswer(qint32 a) { fDragAnswer = a; }
    bool DragInProgress() const { return fDragInProgress; }
    void SetDragInProgress(bool d) { fDragInProgress = d; }

protected:
    TPanel* StatusPanel() const { return fPanel; }
    // Called when the status line is gone (freed here or by the window).
    virtual void statusLineGone() {}

private:
    IMainFrame* fMain;
    TForm* fForm;
    std::unique_ptr<TMacroDesc> fDesc;
    TComponent* fCachedObject = nullptr;
    QString fCachedPath;
    // Forgets the cached path when its object goes, so that another object
    // made at the same address is not named by it.
    std::unique_ptr<TComponent> fCachedWatch;
    // Forgets the status line when the window frees it first.
    std::unique_ptr<TComponent> fPanelWatch;
    TPanel* fPanel = nullptr;
    TLabel* fStatus = nullptr;
    TButton* fStopBtn = nullptr;
    qint32 fDragAnswer = -1;
    bool fDragInProgress = false;
};

// The absolute folder of a generated-file path: a relative one under the
// archive folder. Only a subfolder of the archive folder is accepted, so
// that emptying it never reaches anything else.
QString MacroFolderUnderArchive(const QString& path, const QString& archiveRoot);
