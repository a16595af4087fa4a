#pragma once

#include "foundation/texts/format.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>

class QIODevice;

// Levels compare as numbers; any other value is written as "??".
enum class TLogLevel : std::uint8_t { Debug = 0, Info = 10, Warn = 20, Error = 30, Fatal = 40 };

enum class TKVLogDest { MsgBox = 0, EventLog = 1, FileLog = 2 };

// The one process log: a daily UTF-8 file, written from any thread through
// the Log... procedures below. At most one instance, reached through Global...
// The file of a day is "KV-yyyymmdd.log". Logging must never be what fails:
// a failed rotation or format still writes the entry, then an ERROR line. An
// entry is written whole or cut off again, so the next one starts on its own
// line and no UTF-8 character is split. GlobalClose waits for the last writer.
class TLogFile
{
public:
    static void GlobalOpen(const QString& path, TLogLevel level, int fileCount,
                           const QString& appInfo, bool debugMode);
    static void GlobalClose();
    static void GlobalChangeLevel(TLogLevel level, bool debugMode);
    static void GlobalLogAdd(TLogLevel level, const QString& text, const std::exception* ex = nullptr);
    // Formats only when the level passes; never raises into the caller.
    static void GlobalLogAddFmt(TLogLevel level, const QString& format, TFormatArgs args,
                                const std::exception* ex = nullptr);
    static TLogLevel GlobalLogLevel();
    static void GlobalDumpInFile(TLogLevel level, QIODevice& stream, const QString& name);
    static void GlobalLogTraceLock();
    static void GlobalLogTraceUnlock();

    static QString exceptionToString(const std::exception& ex, TKVLogDest logDest, bool bForDebug);
    static QString logLevelToString(TLogLevel level);

    // Test seams: a fixed clock and the debugger-output sink.
    using Clock = std::function<QDateTime()>;
    static void SetClock(Clock clock);
    using DebugSink = std::function<void(const QString&)>;
    static void SetDebugSink(DebugSink sink);

    ~TLogFile();

private:
    TLogFile(const QString& path, TLogLevel level, int fileCount, const QString& appInfo, bool debugMode);
    struct Impl;
    Impl* d;
};

void LogDebug(const QString& text);
void LogDebug(const QString& text, const std::exception& ex);
void LogDebugFmt(const QString& format, TFormatArgs args);
void LogDebugFmt(const QString& format, TFormatArgs args, const std::exception& ex);
void LogInfo(const QString& text);
void LogInfo(const QString& text, const std::exception& ex);
void LogInfoFmt(const QString& format, TFormatArgs args);
void LogInfoFmt(const QString& format, TFormatArgs args, const std::exception& ex);
void LogWarn(const QString& text);
void LogWarn(const QString& text, const std::exception& ex);
void LogWarnFmt(const QString& format, TFormatArgs args);
void LogWarnFmt(const QString& format, TFormatArgs args, const std::exception& ex);
void LogError(const QString& text);
void LogError(const QString& text, const std::exception& ex);
void LogErrorFmt(const QString& format, TFormatArgs args);
void LogErrorFmt(const QString& format, TFormatArgs args, const std::exception& ex);
void LogFatal(const QString& text);
void LogFatal(const QString& text, const std::exception& ex);
void LogFatalFmt(const QString& format, TFormatArgs args);
void LogFatalFmt(const QString& format, TFormatArgs args, const std::exception& ex);
bool LogIsDebugLevel();
void LogTraceLock();
void LogTraceUnlock();
