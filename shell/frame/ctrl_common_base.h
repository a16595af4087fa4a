#pragma once

#include "order/base/ctrl_screen_base.h"
#include "platform/gui/field_binder.h"

#include <QString>
#include <memory>
#include <vector>

class TControl;
class TEdit;
class TStyledControl;
class TWorkflowData;

// What steps and popups share: the binding of their component fields to the
// window's components of the same names, the wait counter of their
// background work, status texts and input-field checks.
//
// Controllers are made through Create<T>(...) only: the binding runs once the
// object is whole, so each class's BindFields is reached.
class TCtrlCommonBase : public TCtrlScreenBase
{
public:
    TCtrlCommonBase(IMainFrame* main, TControl* parent);
    ~TCtrlCommonBase() override;

    template <class T, class... A>
    static std::shared_ptr<T> Create(A&&... args)
    {
        auto made = std::make_shared<T>(std::forward<A>(args)...);
        made->initFromMain();
        return made;
    }

    // The class name the logs and the binding errors give.
    virtual QString ClassName() const;

    // --- IMainController defaults
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    QString TopBarTitle() override { return {}; }
    QString TopBarSubTitle() override { return {}; }
    bool hasActionNext() override { return false; }
    bool hasActionPrevious() override { return false; }
    bool hasActionMobileMenu() override { return true; }
    bool OnActionNext() override { return false; }
    bool OnActionPrevious() override { return false; }
    bool OnActionMobileMenu() override { return isWaiting(); }

    // From any thread: OnStatus on the main thread. A cancelled task gets
    // its cancellation instead.
    void status(const QString& lbl) override;
    virtual void OnStatus(const QString& lbl);
    virtual void OnWaitStart();
    virtual void OnWaitEnd();
    // Main thread only. The controller stays alive until the matching end.
    virtual void waitStart();
    // From any thread (a worker waits for the main thread).
    virtual void waitEnd();
    virtual void waitEndError(const QString& errorText, TControl* focus);
    virtual void waitEndEx(const std::exception& ex, TControl* focus);
    bool isWaiting() const { return fWaitLck > 0; }
    qint32 WaitCount() const { return fWaitLck; }

    // A validation pass: fieldCheckOkSet, then setFieldStyle per field, then
    // FieldCheckOk says whether all passed. The pattern "date" asks for a
    // date in the system's format; another pattern is a regular expression
    // searched in the text, case ignored.
    void fieldCheckOkSet() { fFieldCheckOk = true; }
    bool FieldCheckOk() const { return fFieldCheckOk; }
    bool setFieldStyle(TStyledControl* label, TEdit* edit, int maxLength, int minLength, const QString& pattern,
                       bool focus);
    // Only the check, without styles.
    static bool FieldTextPasses(const QString& text, int maxLength, int minLength, const QString& pattern);

    // The product workflow data of the main frame's workflow type.
    std::shared_ptr<TWorkflowData> workflowDataProduct();
    static std::shared_ptr<TWorkflowData> workflowDataProduct(IMainFrame* main);

    QString AppMemoryUsageStr();
    QString AppMemoryUsageStrRelease();
    QString AppMemoryUsageStrReleaseFast();

    // Logs "Step starting" and binds the fields; Create runs it.
    void initFromMain();

protected:
    // Each class binds its own component fields after its base's.
    virtual void BindFields(TFieldBinder& binder);

    bool fFieldCheckOk = true;

private:
    void waitEndOnMain();
    // Runs proc on the main thread; a cancelled call still ends the wait later.
    void waitEndCall(const std::function<void()>& proc);
    QString memoryTextForLog();

    QString fLoggedName; // the dynamic class is gone in the destructor
    qint32 fWaitLck = 0;
    std::vector<std::shared_ptr<TCtrlScreenBase>> fWaitSelf;
};
