/*
 * Fills the box from fArgs when it opens and turns each way of closing it into at most one
 * procedure call. The button handlers do not run a procedure themselves: they rearrange fArgs and
 * call Close, and OnClose then picks what to run from what is left there. Any new way of closing
 * must therefore set up fArgs before Close is called.
 */
#include "shell/frame/popup_msg_box.h"

#include "foundation/log/log_file.h"
#include "foundation/tools/image_tools.h"
#include "platform/gui/image.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/text.h"

static void initFrameResources()
{
    // The static initializer runs once, however many boxes are created, and has finished before
    // any constructor goes on.
    static const bool done = [] {
        Q_INIT_RESOURCE(frame_resources);
        return true;
    }();
    (void)done;
}

TCtrlPopupMsgBox::TCtrlPopupMsgBox(IMainFrame* main, TControl* bgPanel, TArgs args)
    : TCtrlPopupHard(main, bgPanel, nullptr), fArgs(std::move(args))
{
    initFrameResources();
    if (fArgs.size == mps_big) {
        fOriginalWidth = 800;
        fOriginalHeight = 600;
    } else {
        fOriginalWidth = 535;
        fOriginalHeight = 303;
    }
}

void TCtrlPopupMsgBox::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, GroupBoxPopUpMsgBox);
    LC_BIND(b, ImagePopUpMsgBox);
    LC_BIND(b, TextPopUpMsgBox);
    LC_BIND(b, LayoutPopUpMsgBoxButton);
    LC_BIND(b, ButtonPopUpMsgBox1);
    LC_BIND(b, ButtonPopUpMsgBox2);
    LC_BIND(b, PanelPopupMsgBox);
}

void TCtrlPopupMsgBox::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    LogInfoFmt(QStringLiteral("TCtrlPopupMsgBox.OnOpen: title=%s, message=%s"), {fArgs.title, fArgs.msg});
    try {
        TBitmap icon;
        icon.LoadFromData(TImageTools::LoadBitmapDataFromRes(fArgs.icon));
        ImagePopUpMsgBox->SetBitmap(icon);
    } catch (const std::exception& e) {
        // A missing or unreadable icon only costs the picture: the box still opens with its texts
        // and buttons.
        LogError(QStringLiteral("TCtrlPopupMsgBox.OnOpen"), e);
        ImagePopUpMsgBox->SetBitmap(TBitmap());
    }
    GroupBoxPopUpMsgBox->SetText(fArgs.title);
    TextPopUpMsgBox->SetText(fArgs.msg);
    const auto showButton = [](TButton* button, const QString& text) {
        button->SetText(text);
        button->SetVisible(!text.isEmpty());
    };
    showButton(ButtonPopUpMsgBox1, fArgs.btnText1);
    showButton(ButtonPopUpMsgBox2, fArgs.btnText2);
    // A button's click may free the box: it keeps itself until the click is done.
    ButtonPopUpMsgBox1->OnClick = [this](TComponent*) {
        const std::shared_ptr<TCtrlScreenBase> keep = shared_from_this();
        ButtonPopUpMsgBox1Click();
    };
    ButtonPopUpMsgBox2->OnClick = [this](TComponent*) {
        const std::shared_ptr<TCtrlScreenBase> keep = shared_from_this();
        ButtonPopUpMsgBox2Click();
    };
}

void TCtrlPopupMsgBox::ButtonPopUpMsgBox1Click()
{
    LogInfoFmt(QStringLiteral("TCtrlPopupMsgBox.ButtonPopUpMsgBox1Click: btn=%s called"), {ButtonPopUpMsgBox1->Text()});
    // closeProc has priority in OnClose, so it is dropped here, and button 1's procedure takes the
    // slot OnClose falls back to. If btnProc1 is empty, nothing runs, not even button 2's.
    fArgs.closeProc = nullptr;
    fArgs.btnProc2 = fArgs.btnProc1;
    Close();
}

void TCtrlPopupMsgBox::ButtonPopUpMsgBox2Click()
{
    LogInfoFmt(QStringLiteral("TCtrlPopupMsgBox.ButtonPopUpMsgBox2Click: btn=%s called"), {ButtonPopUpMsgBox2->Text()});
    fArgs.closeProc = nullptr;
    Close();
}

void TCtrlPopupMsgBox::PanelClick(TComponent* sender)
{
    // A click let through here leaves fArgs untouched, so a close that follows runs closeProc or,
    // without one, counts as button 2.
    if (!fArgs.cancelIfClickOut)
        return;
    LogInfo(QStringLiteral("TCtrlPopupMsgBox.PanelClick -> close"));
    TCtrlPopupHard::PanelClick(sender);
}

void TCtrlPopupMsgBox::OnClose()
{
    TCtrlPopupHard::OnClose();
    ButtonPopUpMsgBox1->OnClick = nullptr;
    ButtonPopUpMsgBox2->OnClick = nullptr;
    // Copied out before the fields are cleared, so a second OnClose finds nothing left to run.
    TProc run = fArgs.closeProc ? fArgs.closeProc : fArgs.btnProc2;
    fArgs.closeProc = nullptr;
    fArgs.btnProc1 = nullptr;
    fArgs.btnProc2 = nullptr;
    if (run)
        run();
}

void TCtrlPopupMsgBox::OnPopupResize(TComponent*)
{
    // The 40 is spare width around the box. A standard box needs 535 + 40 = 575, so a panel 460
    // wide gives a scale of 0.8; wider panels never enlarge it beyond 1.
    const float room = fOriginalWidth + 40;
    const float s = fbg->Width() >= room ? 1.0f : fbg->Width() / room;
    if (GroupBoxPopUpMsgBox->Scale() != TPointF(s, s)) {
        GroupBoxPopUpMsgBox->SetScale(TPointF(s, s));
        fbg->Realign();
    }
}
