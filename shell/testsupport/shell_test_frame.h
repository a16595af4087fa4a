#pragma once

#include "order/base/main_controller.h"
#include "order/base/screen_enums.h"
#include "order/images/order_image.h"
#include "platform/gui/form.h"
#include "shell/frame/popup_stack.h"
#include "sources/tree/kvfs_media_root.h"
#include "testsupport/fake_main_frame.h"

#include <QStringList>
#include <QVariant>

// The main frame of the shell's tests: the fake main frame with a window to
// bind to, the popup stack, a settable active step and screen design, and the
// error boxes recorded, and the picture-source root it holds (none unless set).
class TShellTestFrame : public TFakeMainFrame, public IKVfsMediaRootContainer
{
public:
    explicit TShellTestFrame(TForm* form = nullptr)
        : fForm(form), fStack(TPopupStack::THost{this, form, [this](bool locked) { fTabsLocked = locked; }, {}, {}, {}, {}})
    {
    }

    TPopupStack& Stack() { return fStack; }
    bool TabsLocked() const { return fTabsLocked; }
    void SetWorkflowStep(TWorkflowStep step) { fStep = step; }
    void SetDesign(TKZTdesign design) { fDesign = design; }
    // What the Next and Previous actions show.
    void SetActions(bool hasNext, bool hasPrevious)
    {
        fHasNext = hasNext;
        fHasPrevious = hasPrevious;
    }
    // The screen in front as the macro player asks for it, and the
    // developer mode replay needs.
    void SetCurrentController(std::shared_ptr<IMainController> c) { fCurrent = std::move(c); }
    std::shared_ptr<IMainController> getCurrentController() override { return fCurrent; }
    void SetDevMode(bool dev) { fDevMode = dev; }
    bool GetDevMode() override { return fDevMode; }
    const QStringList& Warnings() const { return fWarnings; }
    void ShowWarning(const QString& text, TProc closeProc) override
    {
        fWarnings << text;
        if (closeProc)
            closeProc();
    }
    const QStringList& Errors() const { return fErrors; }
    IKVfsMediaRoot* MediaRoot() override { return fMediaRoot; }
    void SetMediaRoot(IKVfsMediaRoot* root) { fMediaRoot = root; }
    const QStringList& ShownExceptions() const { return fExceptions; }

    bool GetFieldValueByName(const QString& fldName, QVariant& val) override
    {
        const TFieldLookup found = fForm ? fForm->FieldByName(fldName) : TFieldLookup();
        val = QVariant::fromValue(static_cast<void*>(found.Value));
        return found.Found;
    }
    // A panel on the window itself lies above those elsewhere.
    qint32 calcPopupLevel(TControl* popupBg) override
    {
        return popupBg && popupBg->Parent() == fForm ? popupBg->ChildIndex() + 1000 : -1;
    }
    void popupAdd(const std::shared_ptr<IMainPopupController>& ctrl) override { fStack.Add(ctrl); }
    void popupClose(const std::shared_ptr<IMainPopupController>& ctrl) override { fStack.Close(ctrl); }
    std::shared_ptr<IMainPopupController> popupShownGet(qint32 idx) override { return fStack.ShownGet(idx); }
    TWorkflowStep WorkflowStep() override { return fStep; }
    bool hasActionNextClick() override { return fHasNext; }
    bool hasActionPreviousClick() override { return fHasPrevious; }
    TKZTdesign KZTdesign() override { return fDesign; }
    QString AppMemoryUsageStr() override { return {}; }
    QString AppMemoryUsageStrRelease() override { return {}; }
    QString AppMemoryUsageStrReleaseFast() override { return {}; }
    void ShowError(const QString& text, TProc closeProc) override
    {
        fErrors << text;
        if (closeProc)
            closeProc();
    }
    void ShowEx(const std::exception& ex, TProc closeProc) override
    {
        fExceptions << ExceptionMessage(ex);
        TFakeMainFrame::ShowEx(ex, std::move(closeProc));
    }

private:
    TForm* fForm;
    TPopupStack fStack;
    bool fTabsLocked = false;
    bool fHasNext = false;
    bool fHasPrevious = false;
    TWorkflowStep fStep = wsNone;
    TKZTdesign fDesign = kztd_home;
    QStringList fErrors;
    QStringList fExceptions;
    IKVfsMediaRoot* fMediaRoot = nullptr;
    QStringList fWarnings;
    std::shared_ptr<IMainController> fCurrent;
    bool fDevMode = false;
};
