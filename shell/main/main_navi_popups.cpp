// The main window's popup stack and its message boxes.
#include "catalog/config/config.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/tools/app_tools.h"
#include "labservice/net/net_transfer.h"
#include "order/base/ctrl_screen_base.h"
#include "order/base/show_ex.h"
#include "platform/gui/control.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/text.h"
#include "shell/frame/ctrl_common_base.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/frame/popup_stack.h"
#include "shell/main/main_navi.h"
#include "shell/main/main_popup_registry.h"

void TMainNavi::mainThreadCheck() const
{
    TCtrlScreenBase::mainThreadCheck();
}

TCtrlPopupMsgBox* TMainNavi::MsgBox() const
{
    if (!fPopupLst)
        return nullptr;
    return dynamic_cast<TCtrlPopupMsgBox*>(fPopupLst->ShownGet(0).get());
}

void TMainNavi::popupAdd(const std::shared_ptr<IMainPopupController>& ctrl)
{
    mainThreadCheck();
    fPopupLst->Add(ctrl);
    checkBluetoothService();
    userIdleTimerUpdate();
}

void TMainNavi::popupClose(const std::shared_ptr<IMainPopupController>& ctrl)
{
    mainThreadCheck();
    fPopupLst->Close(ctrl);
    checkBluetoothService();
    userIdleTimerUpdate();
}

void TMainNavi::popupCloseAll()
{
    fPopupLst->CloseAll();
    checkBluetoothService();
    userIdleTimerUpdate();
}

void TMainNavi::popupInAppContentCloseAll()
{
    fPopupLst->InAppContentCloseAll();
}

std::shared_ptr<IMainPopupController> TMainNavi::popupShownGet(qint32 idx)
{
    mainThreadCheck();
    return fPopupLst ? fPopupLst->ShownGet(idx) : nullptr;
}

void TMainNavi::popupNoneCheck()
{
    mainThreadCheck();
    if (!fPopupLst || fPopupLst->Empty())
        return;
    // The user must be able to answer the popup the task waits for.
    if (fWaitingGuiTasksGuiLock) {
        fWaitingGuiTasksGuiLock = false;
        waitingIndicatorUpdate();
    }
    throw ETaskRetry(QStringLiteral("Waiting popup close"));
}

qint32 TMainNavi::calcPopupLevel(TControl* popupBg)
{
    if (popupBg && popupBg->Parent() == this)
        return popupBg->ChildIndex() + 1000;
    auto* content = dynamic_cast<TControl*>(FindComponent(QStringLiteral("LayoutAppTabContent")));
    if (popupBg && content && popupBg->Parent() == content)
        return popupBg->ChildIndex();
    throw Exception(QStringLiteral("TMainNavi.calcPopupLevel: bg panel must be a direct child of TMainNavi or of LayoutAppTabContent"));
}

void TMainNavi::tabControlMainLock(bool locked)
{
    fTabControlMain->SetEnabled(!locked);
}

void TMainNavi::focusClear()
{
    try {
        SetFocused(nullptr);
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TMainNavi.focusClear"), e);
    }
}

void TMainNavi::onPopupClosing(const std::shared_ptr<IMainPopupController>& popup)
{
    // The start-up language popup's close opens the connection step.
    if (!fFirstLangPopup || popup.get() != fFirstLangPopup)
        return;
    fFirstLangPopup = nullptr;
    GuiQueueAddCall(
        [this] {
            popupNoneCheck();
            firstStartOpenConnec();
            startupCommandAfterLang();
        },
        true, {});
}

void TMainNavi::activeStepClose()
{
    if (!fActiveStep)
        return;
    const std::shared_ptr<IMainStepController> step = std::move(fActiveStep);
    fActiveStep = nullptr;
    focusClear();
    step->OnClose();
    fDebugInfoToUpdate = true;
}

// ------------------------------------------------------------------ message boxes

std::shared_ptr<IMainPopupController> TMainNavi::MessageDlgCusto(const QString& icon, const QString& title,
                                                                 const QString& msg, const QString& btnText1,
                                                                 TProc btnProc1, const QString& btnText2,
                                                                 TProc btnProc2, bool bBtn2IfClickOut,
                                                                 TProc closeProc, TMainPopupSize size)
{
    mainThreadCheck();
    if (fCfg.GetLaunchMode() != Normal) {
        SetClientHeight(500);
        if (!btnProc1 && !btnProc2) {
            // Without the normal start nothing else is left to do once the box is read.
            const TProc leave = [this] {
                fCloseMode = TCloseMode::CloseAsked;
                Close();
            };
            btnProc1 = leave;
            btnProc2 = leave;
        }
    }
    if (!fPopupLst) {
        showBox(title, msg, btnProc2 ? btnProc2 : btnProc1);
        return nullptr;
    }
    TCtrlPopupMsgBox::TArgs args{icon,     title,           msg,      btnText1, std::move(btnProc1), btnText2,
                                 std::move(btnProc2), bBtn2IfClickOut, std::move(closeProc), size};
    auto box = TCtrlCommonBase::Create<TCtrlPopupMsgBox>(
        static_cast<IMainFrame*>(this), dynamic_cast<TControl*>(FindComponent(QStringLiteral("PanelPopUpMsgBox"))),
        std::move(args));
    std::shared_ptr<IMainPopupController> popup = box;
    popupAdd(popup);
    return popup;
}

void TMainNavi::ShowError(const QString& text, TProc closeProc)
{
    LogError(text);
    const TDefaultTexts& tx = DefaultTexts();
    MessageDlgCusto(QStringLiteral("msgbox_error"), tx.txError.Text(), text, tx.txOK.Text(), closeProc, QString(),
                    closeProc, true, nullptr, mps_std);
}

void TMainNavi::ShowInfo(const QString& text, TProc closeProc)
{
    const TDefaultTexts& tx = DefaultTexts();
    MessageDlgCusto(QStringLiteral("msgbox_info"), tx.txInformation.Text(), text, tx.txOK.Text(), closeProc,
                    QString(), closeProc, true, nullptr, mps_std);
}

void TMainNavi::ShowWarning(const QString& text, TProc closeProc)
{
    const TDefaultTexts& tx = DefaultTexts();
    MessageDlgCusto(QStringLiteral("msgbox_warn"), tx.txWarning.Text(), text, tx.txOK.Text(), closeProc, QString(),
                    closeProc, true, nullptr, mps_std);
}

void TMainNavi::ConfirmYesNo(const QString& text, TProc yesProc, TProc noProc, TMainPopupSize size)
{
    const TDefaultTexts& tx = DefaultTexts();
    MessageDlgCusto(QStringLiteral("msgbox_question"), tx.txQuestion.Text(), text, tx.txYes.Text(),
                    std::move(yesProc), tx.txNo.Text(), std::move(noProc), false, nullptr, size);
}

void TMainNavi::ConfirmOkCancel(const QString& text, TProc okProc, TProc cancelProc, TMainPopupSize size)
{
    const TDefaultTexts& tx = DefaultTexts();
    MessageDlgCusto(QStringLiteral("msgbox_question"), tx.txQuestion.Text(), text, tx.txOK.Text(), std::move(okProc),
                    tx.txCancel.Text(), std::move(cancelProc), false, nullptr, size);
}

void TMainNavi::ShowEx(const std::exception& ex, TProc closeProc)
{
    mainThreadCheck();
    const TShowExDecision d =
        ShowExPrepare(ex, GetDebugMode(), [](const std::exception& e) { return TNetTransfer::isNetError(e); });
    const TDefaultTexts& tx = DefaultTexts();
    switch (d.box) {
    case TShowExBox::None:
        if (closeProc)
            closeProc();
        return;
    case TShowExBox::Info:
        ShowInfo(d.text, std::move(closeProc));
        return;
    case TShowExBox::Warning:
        ShowWarning(d.text, std::move(closeProc));
        return;
    case TShowExBox::Error:
        // Logged already: the box without ShowError's own line.
        MessageDlgCusto(QStringLiteral("msgbox_error"), tx.txError.Text(), d.text, tx.txOK.Text(), closeProc,
                        QString(), closeProc, true, nullptr, mps_std);
        return;
    }
}

// ------------------------------------------------------------------ debug line

QString TMainNavi::DebugInfoText() const
{
    QString text;
    if (fCfg.DebugMode())
        text = QStringLiteral("%1/%2/").arg(TCtrlScreenBase::LiveCount()).arg(TControl::LiveCount());
    return text + QStringLiteral("V") + TAppTools::GetAppVersionStr();
}

void TMainNavi::debugInfoUpdate()
{
    fDebugInfoToUpdate = false;
    debugInfoShow(DebugInfoText());
}
