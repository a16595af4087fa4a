#include "foundation/log/log_file.h"

// Placeholder until the process log lands: every entry is dropped.
struct TLogFile::Impl {};

TLogFile::TLogFile(const QString&, TLogLevel, int, const QString&, bool) : d(new Impl) {}
TLogFile::~TLogFile() { delete d; }
void TLogFile::GlobalOpen(const QString&, TLogLevel, int, const QString&, bool) {}
void TLogFile::GlobalClose() {}
void TLogFile::GlobalChangeLevel(TLogLevel, bool) {}
void TLogFile::GlobalLogAdd(TLogLevel, const QString&, const std::exception*) {}
void TLogFile::GlobalLogAddFmt(TLogLevel, const QString&, TFormatArgs, const std::exception*) {}
TLogLevel TLogFile::GlobalLogLevel() { return TLogLevel::Info; }
void TLogFile::GlobalDumpInFile(TLogLevel, QIODevice&, const QString&) {}
void TLogFile::GlobalLogTraceLock() {}
void TLogFile::GlobalLogTraceUnlock() {}
QString TLogFile::exceptionToString(const std::exception&, TKVLogDest, bool) { return {}; }
QString TLogFile::logLevelToString(TLogLevel) { return {}; }
void TLogFile::SetClock(Clock) {}
void TLogFile::SetDebugSink(DebugSink) {}

#define LC_LOG_PROCS(Name, Level)                                                                   \
    void Log##Name(const QString& t) { TLogFile::GlobalLogAdd(Level, t); }                          \
    void Log##Name(const QString& t, const std::exception& e) { TLogFile::GlobalLogAdd(Level, t, &e); } \
    void Log##Name##Fmt(const QString& f, TFormatArgs a) { TLogFile::GlobalLogAddFmt(Level, f, a); } \
    void Log##Name##Fmt(const QString& f, TFormatArgs a, const std::exception& e)                   \
    {                                                                                               \
        TLogFile::GlobalLogAddFmt(Level, f, a, &e);                                                 \
    }
LC_LOG_PROCS(Debug, TLogLevel::Debug)
LC_LOG_PROCS(Info, TLogLevel::Info)
LC_LOG_PROCS(Warn, TLogLevel::Warn)
LC_LOG_PROCS(Error, TLogLevel::Error)
LC_LOG_PROCS(Fatal, TLogLevel::Fatal)

bool LogIsDebugLevel() { return TLogFile::GlobalLogLevel() == TLogLevel::Debug; }
void LogTraceLock() { TLogFile::GlobalLogTraceLock(); }
void LogTraceUnlock() { TLogFile::GlobalLogTraceUnlock(); }
