#pragma once

#include "foundation/tasks/thread_task.h"
#include "order/base/screen_enums.h"
#include "shell/frame/ctrl_popup_base.h"

class TButton;
class TGroupBox;
class TImage;
class TLayout;
class TPanel;
class TText;

// The one message box: an icon, a title, a message and up to two buttons on
// the window's panel "PanelPopUpMsgBox". It never blocks its caller; exactly
// one procedure runs when it closes: button 1's, button 2's, or, when it
// closes otherwise, the close procedure, else button 2's.
class TCtrlPopupMsgBox : public TCtrlPopupHard
{
public:
    struct TArgs
    {
        QString icon; // "msgbox_error", "msgbox_info", "msgbox_question", "msgbox_warn"
        QString title;
        QString msg;
        QString btnText1; // empty hides the button
        TProc btnProc1;
        QString btnText2;
        TProc btnProc2;
        bool cancelIfClickOut = false;
        TProc closeProc;
        TMainPopupSize size = mps_std;
    };

    TCtrlPopupMsgBox(IMainFrame* main, TControl* bgPanel, TArgs args);

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    // The box is scaled as a whole into a narrow panel.
    void OnPopupResize(TComponent* sender) override;
    void PanelClick(TComponent* sender) override;

    void ButtonPopUpMsgBox1Click();
    void ButtonPopUpMsgBox2Click();

    const QString& Title() const { return fArgs.title; }
    const QString& Message() const { return fArgs.msg; }
    const QString& Icon() const { return fArgs.icon; }
    TMainPopupSize BoxSize() const { return fArgs.size; }


protected:
    void BindFields(TFieldBinder& binder) override;

private:
    TArgs fArgs;
    TGroupBox* GroupBoxPopUpMsgBox = nullptr;
    TImage* ImagePopUpMsgBox = nullptr;
    TText* TextPopUpMsgBox = nullptr;
    TLayout* LayoutPopUpMsgBoxButton = nullptr;
    TButton* ButtonPopUpMsgBox1 = nullptr;
    TButton* ButtonPopUpMsgBox2 = nullptr;
    TControl* PanelPopupMsgBox = nullptr;
};
