/*
 * Carries the exit code and unhandled exceptions to the log through one replaceable function
 * pointer. InstallRuntimeHooks registers an exit handler and a terminate handler; both pass a
 * format and its arguments to the SysUtilsLog functions, which drop them while gHook is null.
 * Installing and setting the hook are independent, so an entry is written only if the hook is set
 * when the event happens.
 */
#include "foundation/log/runtime_hooks.h"

#include "foundation/log/log_file.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::atomic<TSysUtilsLogHook> gHook{nullptr};
std::terminate_handler gPreviousTerminate = nullptr;

void logExitCode(int status, void*)
{
    const QString text = QStringLiteral("System.SysUtils: DoExitProc called => exit code=%d");
    if (status == 0)
        SysUtilsLogDebug(text, {status});
    else
        SysUtilsLogFatal(text, {status});
}

[[noreturn]] void reportUnhandled()
{
    const QString report = UnhandledExceptionReport(std::current_exception());
    // The report goes in as an argument, so a % in an exception message is not read as a format
    // specifier.
    SysUtilsLogFatal(QStringLiteral("Unhandled exception: %s"), {report});
    // Standard error gets the report even when no hook is set.
    std::fprintf(stderr, "%s\n", report.toLocal8Bit().constData());
    std::fflush(stderr);
    if (gPreviousTerminate)
        gPreviousTerminate();
    // Reached when there was no previous handler or it returned; a terminate handler must not
    // return.
    std::abort();
}

}

void SetSysUtilsLogHook(TSysUtilsLogHook hook) { gHook = hook; }

TSysUtilsLogHook SysUtilsLogHook() { return gHook; }

void SysUtilsLogDebug(const QString& format, TFormatArgs args)
{
    // One load serves both the test and the call, so a hook cleared by another thread in between
    // cannot lead to a null call.
    if (auto hook = gHook.load())
        hook(true, format, args);
}

void SysUtilsLogFatal(const QString& format, TFormatArgs args)
{
    if (auto hook = gHook.load())
        hook(false, format, args);
}

void SysUtilsLogCallback(bool debug, const QString& format, TFormatArgs args)
{
    try {
        if (debug)
            LogDebugFmt(format, args);
        else
            LogFatalFmt(format, args);
    } catch (...) {
        // The runtime's own paths must not fail because of the log.
    }
}

void InstallRuntimeHooks()
{
    // A second installation would save reportUnhandled as its own predecessor and make it call
    // itself without end.
    static std::once_flag once;
    std::call_once(once, [] {
        // Unlike atexit, on_exit hands the exit status to the handler.
        on_exit(logExitCode, nullptr);
        gPreviousTerminate = std::set_terminate(reportUnhandled);
    });
}

QString UnhandledExceptionReport(std::exception_ptr ex)
{
    QString report;
    if (!ex) {
        report = QStringLiteral("terminate called without an active exception");
    } else {
        try {
            // Rethrowing is how the type behind an exception_ptr is recovered.
            std::rethrow_exception(ex);
        } catch (const std::exception& e) {
            report = QStringLiteral("Exception %1: %2").arg(ExceptionClassName(e), ExceptionMessage(e));
        } catch (...) {
            report = QStringLiteral("Exception of unknown type");
        }
    }
    return report.left(1024);
}

QString ComponentAlreadyDestroyedText(const QString& name, const QString& className)
{
    return QStringLiteral("Component already destroyed: ") + name + QStringLiteral(" ClassName: ") + className;
}

void RaiseComponentAlreadyDestroyed(const QString& name, const QString& className, const char* file, int line)
{
    throw EAssertionFailed(QStringLiteral("%1 (%2, line %3)")
                               .arg(ComponentAlreadyDestroyedText(name, className), QString::fromUtf8(file))
                               .arg(line));
}
