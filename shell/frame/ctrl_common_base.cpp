/*
 * Shared behaviour of the screen controllers: component fields bound by name after construction, a
 * counter of background work, status texts and input-field checks. Create constructs an object and
 * then calls initFromMain, which hands BindFields a lookup into the main frame. Background work
 * runs between waitStart and one of the waitEnd calls; a start adds a reference to the controller
 * itself, and the matching end drops it. Calls from a worker are carried over to the main thread,
 * where the counter and its references are changed.
 */
#include "shell/frame/ctrl_common_base.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/workflow/designed_workflow_data.h"
#include "order/workflow/media_save_workflow_data.h"
#include "order/workflow/print_workflow_data.h"
#include "order/products/album_product.h"
#include "order/products/print_product.h"
#include "order/products/template_product.h"
#include "order/order/print_order.h"
#include "platform/gui/styled/edit.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QVariant>
#include <cxxabi.h>
#include <cstdlib>

TCtrlCommonBase::TCtrlCommonBase(IMainFrame* main, TControl* parent) : TCtrlScreenBase(main, parent) {}

TCtrlCommonBase::~TCtrlCommonBase()
{
    try {
        LogInfoFmt(QStringLiteral("Step stopping : %s %s"), {fLoggedName, memoryTextForLog()});
    } catch (...) {
        // a destructor logs what it can
    }
}

QString TCtrlCommonBase::ClassName() const
{
    // The name typeid gives is mangled, so it is demangled and cut after the last scope mark:
    // "(anonymous namespace)::TTestPopup" becomes "TTestPopup". When demangling fails, the mangled
    // name is used.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && plain ? plain : mangled);
    // __cxa_demangle allocates with malloc, so free releases the buffer, after fromLatin1 has
    // copied the text. Freeing null does nothing.
    std::free(plain);
    const int scope = name.lastIndexOf(QStringLiteral("::"));
    return scope >= 0 ? name.mid(scope + 2) : name;
}

void TCtrlCommonBase::initFromMain()
{
    fLoggedName = ClassName();
    LogInfoFmt(QStringLiteral("Step starting : %s %s"), {fLoggedName, memoryTextForLog()});
    IMainFrame* main = fMain;
    // Two failures stay apart: Found false means the frame knows no such name, Found true with a
    // null Value means the name has no component. The variant must hold a void* made from a
    // TComponent*, as the static_cast neither checks nor adjusts it.
    TFieldBinder binder(ClassName(), [main](const QString& name) {
        TFieldLookup found;
        if (!main)
            return found;
        QVariant value;
        found.Found = main->GetFieldValueByName(name, value);
        found.Value = static_cast<TComponent*>(value.value<void*>());
        return found;
    });
    BindFields(binder);
}

void TCtrlCommonBase::BindFields(TFieldBinder&) {}

void TCtrlCommonBase::OnOpen(IMainFrame*) {}

void TCtrlCommonBase::OnClose() {}

// ------------------------------------------------------------------ status and wait

void TCtrlCommonBase::status(const QString& lbl)
{
    if (isMainThread()) {
        OnStatus(lbl);
        return;
    }
    TThreadTaskQueueWithoutThread::CheckCancel();
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this, lbl] { OnStatus(lbl); });
}

void TCtrlCommonBase::OnStatus(const QString&) {}
void TCtrlCommonBase::OnWaitStart() {}
void TCtrlCommonBase::OnWaitEnd() {}

void TCtrlCommonBase::waitStart()
{
    mainThreadCheck();
    // On the first start OnWaitStart runs before the count rises, so isWaiting is still false
    // inside it. If it throws, neither the count nor the references have changed.
    if (fWaitLck == 0)
        OnWaitStart();
    ++fWaitLck;
    fWaitSelf.push_back(shared_from_this());
}

// Ends one start: from a count of 2 the first call leaves 1 and is silent, the second reaches 0
// and calls OnWaitEnd. With the count already at 0 it stays there, and OnWaitEnd still runs.
void TCtrlCommonBase::waitEndOnMain()
{
    // The reference is let go last, after OnWaitEnd, whatever it does.
    std::shared_ptr<TCtrlScreenBase> self;
    if (!fWaitSelf.empty()) {
        self = std::move(fWaitSelf.back());
        fWaitSelf.pop_back();
    }
    if (fWaitLck > 0)
        --fWaitLck;
    if (fWaitLck == 0)
        OnWaitEnd();
}

// proc may drop the last reference to this controller, so nothing here touches a member once it
// has run. The cancel path below uses this only when proc was skipped and the wait's own reference
// is still held.
void TCtrlCommonBase::waitEndCall(const TProc& proc)
{
    if (isMainThread()) {
        proc();
        return;
    }
    bool ran = false;
    try {
        TThreadTaskQueueWithoutThread::MainThreadSynchro([&ran, &proc] {
            ran = true;
            proc();
        });
    } catch (const ECancel&) {
        // The cancellation came out of proc itself, which has already ended the wait; queuing
        // another end would count one start twice.
        if (ran)
            throw;
        // The task was cancelled (the step left, the order reset, the window
        // closing) and the call skipped; the wait must still end, else the
        // controller keeps itself alive for good. A closing window runs the
        // queued call once its worker is joined.
        std::weak_ptr<TCtrlScreenBase> alive = weak_from_this();
        // Object and count are both checked, since other ends may come first. Only the end of the
        // wait is queued; an error text or focus passed to waitEndError is not carried along.
        TMainThread::Queue([this, alive] {
            if (alive.lock() && isWaiting())
                waitEndOnMain();
        });
        throw;
    }
}

void TCtrlCommonBase::waitEnd()
{
    waitEndCall([this] { waitEndOnMain(); });
}

void TCtrlCommonBase::waitEndError(const QString& errorText, TControl* focus)
{
    waitEndCall([this, errorText, focus] {
        // Keeps this alive past the reference waitEnd lets go.
        const std::shared_ptr<TCtrlScreenBase> self = shared_from_this();
        waitEndOnMain();
        if (focus)
            focus->SetFocus();
        if (!errorText.isEmpty() && fMain)
            fMain->ShowError(errorText, nullptr);
        status(QString());
    });
}

void TCtrlCommonBase::waitEndEx(const std::exception& ex, TControl* focus)
{
    // ex is captured by reference, which holds because the worker waits here until the call has
    // run; the queued end in waitEndCall does not use it.
    waitEndCall([this, &ex, focus] {
        const std::shared_ptr<TCtrlScreenBase> self = shared_from_this();
        waitEndOnMain();
        if (focus) {
            try {
                focus->SetFocus();
            } catch (const std::exception&) {
                // the focus is a courtesy; the error is what must be seen
            }
        }
        if (fMain)
            fMain->ShowEx(ex, nullptr);
        status(QString());
    });
}

// ------------------------------------------------------------------ field checks

bool TCtrlCommonBase::FieldTextPasses(const QString& text, int maxLength, int minLength, const QString& pattern)
{
    // Lengths are checked before the pattern, and a maxLength of 0 sets no upper limit. An empty
    // text is not exempt from the pattern: with minLength 0 and "date" it still fails.
    if (text.length() < minLength)
        return false;
    if (maxLength > 0 && text.length() > maxLength)
        return false;
    if (pattern.isEmpty())
        return true;
    if (pattern == QLatin1String("date")) {
        const QLocale locale = QLocale::system();
        return locale.toDate(text, locale.dateFormat(QLocale::ShortFormat)).isValid();
    }
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
    if (!re.isValid())
        throw Exception(QStringLiteral("TCtrlCommonBase.setFieldStyle: invalid pattern \"%1\" (%2)")
                            .arg(pattern, re.errorString()));
    return re.match(text).hasMatch();
}

bool TCtrlCommonBase::setFieldStyle(TStyledControl* label, TEdit* edit, int maxLength, int minLength,
                                    const QString& pattern, bool focus)
{
    // A missing edit counts as an empty text, so it fails as soon as minLength is above 0.
    const bool ok = FieldTextPasses(edit ? edit->Text() : QString(), maxLength, minLength, pattern);
    if (ok) {
        if (label)
            label->SetStyleLookup(QStringLiteral("lblFieldStyle"));
        if (edit)
            edit->SetStyleLookup(QStringLiteral("editFieldStyle"));
        return true;
    }
    if (label)
        label->SetStyleLookup(QStringLiteral("lblFieldRequiredStyle"));
    if (edit)
        edit->SetStyleLookup(QStringLiteral("editFieldRequiredStyle"));
    // The flag also marks the first failure of a pass. A first failure with focus false uses up
    // the turn as well, so later fields no longer take the focus.
    if (fFieldCheckOk) {
        if (focus && edit)
            edit->SetFocus();
        fFieldCheckOk = false;
    }
    return false;
}

// ------------------------------------------------------------------ workflow data and memory

std::shared_ptr<TWorkflowData> TCtrlCommonBase::workflowDataProduct()
{
    return workflowDataProduct(fMain);
}

std::shared_ptr<TWorkflowData> TCtrlCommonBase::workflowDataProduct(IMainFrame* main)
{
    return WorkflowDataProductOf(main);
}

QString TCtrlCommonBase::memoryTextForLog()
{
    try {
        return AppMemoryUsageStrReleaseFast();
    } catch (const std::exception&) {
        return {}; // a main frame without the figures still logs the line
    }
}

QString TCtrlCommonBase::AppMemoryUsageStr()
{
    return fMain ? fMain->AppMemoryUsageStr() : QString();
}

QString TCtrlCommonBase::AppMemoryUsageStrRelease()
{
    return fMain ? fMain->AppMemoryUsageStrRelease() : QString();
}

QString TCtrlCommonBase::AppMemoryUsageStrReleaseFast()
{
    return fMain ? fMain->AppMemoryUsageStrReleaseFast() : QString();
}
