/*
 * Fixes an exception's text at construction: a TLangText is turned into a plain QString there, and
 * what() is served from a UTF-8 copy held beside it. EUser adds an optional control, which
 * ProcessShowEnd passes to one process-wide hook guarded by a mutex. The two free functions read
 * the class name and message of any std::exception, using the virtual ClassName where there is one
 * and the runtime type name otherwise.
 */
#include "foundation/texts/exceptions.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/lang_text.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeinfo>

Exception::Exception(const QString& message) : fMessage(message), fWhat(message.toUtf8()) {}

Exception::Exception(const QString& message, std::exception_ptr inner)
    : fMessage(message), fWhat(message.toUtf8()), fInner(std::move(inner))
{
}

Exception::~Exception() = default;

// Both forms change together. what() points into fWhat, so a pointer taken before this call must
// not be used after it.
void Exception::SetMessage(const QString& message)
{
    fMessage = message;
    fWhat = message.toUtf8();
}

EappBase::EappBase(const TLangText& message) : Exception(message.Text()) {}

EappBase::EappBase(const TLangText& message, std::exception_ptr inner)
    : Exception(message.Text(), std::move(inner))
{
}

ENotFound::ENotFound(const TLangText& message) : Exception(message.Text()) {}
EImgNotSupported::EImgNotSupported(const TLangText& message) : Exception(message.Text()) {}
EImgTooBig::EImgTooBig(const TLangText& message) : Exception(message.Text()) {}

namespace {

std::mutex& focusHookLock()
{
    // Allocated on first use and never deleted, so the mutex stays valid even for code that runs
    // during static destruction.
    static auto* m = new std::mutex;
    return *m;
}

EUser::FocusHook& focusHook()
{
    static auto* h = new EUser::FocusHook;
    return *h;
}

QString reinsertText(const QString& keyLabel)
{
    // "?" counts as an unknown name, just like an empty label.
    if (keyLabel.isEmpty() || keyLabel == QLatin1String("?"))
        return DefaultTexts().txReinsertDevice.Text();
    return DefaultTexts().txReinsertDeviceNamed.Text({keyLabel});
}

} // namespace

EUser::EUser(TControl* ctrl, const QString& message) : EappBase(message), fCtrl(ctrl) {}

EUser::EUser(TControl* ctrl, const TLangText& message) : EappBase(message), fCtrl(ctrl) {}

void EUser::SetFocusHook(FocusHook hook)
{
    std::lock_guard g(focusHookLock());
    focusHook() = std::move(hook);
}

void EUser::ProcessShowEnd()
{
    EappBase::ProcessShowEnd();
    if (!fCtrl)
        return;
    try {
        FocusHook hook;
        {
            std::lock_guard g(focusHookLock());
            // The hook is copied under the lock and called after its release: the mutex is not
            // recursive, so a hook that calls SetFocusHook would otherwise deadlock.
            hook = focusHook();
        }
        if (hook)
            hook(fCtrl);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("EUser.ProcessShowEnd"), e);
    }
}

EToDo::EToDo() : EUser(DefaultTexts().txFunctionNotYetSupported) {}
EUserImgTooBig::EUserImgTooBig() : EUser(DefaultTexts().txOutputResolutionTooHigh) {}
EUserImgBroken::EUserImgBroken() : EUser(DefaultTexts().txOutputResolutionTooHigh) {}

EMediaEjected::EMediaEjected(const QString& keyLabel, const QString& msg)
    : ECancel(reinsertText(keyLabel)), fMsgDetails(msg)
{
}

EMediaEjected::EMediaEjected(const QString& keyLabel, const TLangText& msg)
    : ECancel(reinsertText(keyLabel)), fMsgDetails(msg.Text())
{
}

QString ExceptionClassName(const std::exception& ex)
{
    if (auto* own = dynamic_cast<const Exception*>(&ex))
        return own->ClassName();
    int status = 0;
    // The demangled name is malloc memory, hence std::free as the deleter. If demangling fails,
    // the raw type name is returned.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(ex).name(), nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : typeid(ex).name());
}

QString ExceptionMessage(const std::exception& ex)
{
    if (auto* own = dynamic_cast<const Exception*>(&ex))
        return own->Message();
    return QString::fromUtf8(ex.what());
}
