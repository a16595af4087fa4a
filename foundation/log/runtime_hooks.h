#pragma once

#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"

#include <QString>
#include <exception>

// Where the runtime itself writes to the process log: at process exit and
// for an exception nothing handled. The runtime cannot call the log, so it
// goes through a hook that the start-up points at SysUtilsLogCallback while
// the main window runs, and empties afterwards.
using TSysUtilsLogHook = void (*)(bool debug, const QString& format, TFormatArgs args);

void SetSysUtilsLogHook(TSysUtilsLogHook hook);
TSysUtilsLogHook SysUtilsLogHook();

// Each reads the hook once; with none set they do nothing. Neither formats.
void SysUtilsLogDebug(const QString& format, TFormatArgs args);
void SysUtilsLogFatal(const QString& format, TFormatArgs args);

// The start-up's callback: DEBUG when debug is set, FATAL otherwise; raises nothing.
void SysUtilsLogCallback(bool debug, const QString& format, TFormatArgs args);

// Once per process: the exit-code entry (on_exit) and the report of an
// unhandled exception (terminate handler, chained to the previous one).
void InstallRuntimeHooks();

// The report text of an exception nothing handled, at most 1024 characters.
QString UnhandledExceptionReport(std::exception_ptr ex);

LC_EXCEPTION_CLASS(EAssertionFailed, Exception);

// The consistency check of a free-notification request between two components.
QString ComponentAlreadyDestroyedText(const QString& name, const QString& className);
[[noreturn]] void RaiseComponentAlreadyDestroyed(const QString& name, const QString& className, const char* file,
                                                 int line);
#define LC_ASSERT_COMPONENT_ALIVE(alive, name, className)                                 \
    do {                                                                                  \
        if (!(alive))                                                                     \
            RaiseComponentAlreadyDestroyed((name), (className), __FILE__, __LINE__);      \
    } while (false)
