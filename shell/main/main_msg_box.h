#pragma once

#include "foundation/tasks/thread_task.h"

#include <QString>
#include <deque>

class TForm;
class TControl;
class TText;
class TButton;

// The window's message box on its panel "PanelPopUpMsgBox": a title, a text
// and one or two buttons. It never blocks: the answer runs the button's
// procedure. A box asked for while one is open waits behind it.
class TMainMsgBox
{
public:
    struct TBox {
        QString title;
        QString text;
        QString yesText;
        QString noText; // empty: one button only
        TProc yesProc;
        TProc noProc;
    };

    // Binds the panel's parts by name; raises when one is missing.
    explicit TMainMsgBox(TForm& form);

    void Show(TBox box);
    bool IsOpen() const { return fOpen; }
    const QString& Title() const;
    const QString& Text() const;
    // Answers the open box as its buttons do (the first button is yes).
    void Answer(bool yes);

private:
    void showFront();

    TControl* fPanel = nullptr;
    TText* fTitle = nullptr;
    TText* fText = nullptr;
    TButton* fYes = nullptr;
    TButton* fNo = nullptr;
    std::deque<TBox> fBoxes;
    bool fOpen = false;
};
