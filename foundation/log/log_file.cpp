/*
 * Writes log entries to one text file per day, with at most one log open in the process. The free
 * Log functions call static methods, which drop an entry below the atomic gate, take a shared
 * reference to the open log and hand the entry to Impl. There it is stamped, joined with the text
 * of its exception and appended under the file mutex, or held in memory while the log is locked.
 * The first entry brings a header with it, and a missing day file sets off the deletion of old
 * ones. Closing waits until writers have let go of their references.
 */
#include "foundation/log/log_file.h"

#include "foundation/log/os_info.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Ends an entry on disk. appendToFile and cutTornTail spell out the same two bytes themselves, so
// a change here has to be made there too.
constexpr QLatin1String kCrLf("\r\n");
constexpr int kDashCount = 86;
// Above every level: nothing passes while no log is open.
constexpr int kClosedGate = 256;
// An exception chain longer than this is cut: a chain is never that deep.
constexpr int kMaxInnerChain = 64;

// The one open log and what writers share. Never destroyed, so an entry made
// during static destruction still finds it (and is dropped).
struct TLogGlobals {
    // Guards instance, clock, sink and the writes to gate. It is not re-entrant, so callbacks and
    // the log's deleter must run while the calling thread does not hold it.
    std::mutex lock;
    std::condition_variable released;
    std::shared_ptr<TLogFile> instance;
    // The open log's level, read without a lock: below it an entry costs one
    // comparison.
    std::atomic<int> gate{kClosedGate};
    TLogFile::Clock clock;
    TLogFile::DebugSink sink;
};

TLogGlobals& globals()
{
    static TLogGlobals* g = new TLogGlobals;
    return *g;
}


// A copy of a shared field, taken under the lock and used outside it.
template <class T>
T lockedCopy(const T& field)
{
    std::lock_guard lock(globals().lock);
    return field;
}

// The returned copy keeps the log alive until the caller drops it, even if GlobalClose empties the
// shared field meanwhile; null means that no log is open.
std::shared_ptr<TLogFile> currentLog() { return lockedCopy(globals().instance); }

QDateTime clockNow()
{
    const TLogFile::Clock clock = lockedCopy(globals().clock);
    return clock ? clock() : QDateTime::currentDateTime();
}

// The debugger output of the platform; on Linux standard error.
void debugOutput(const QString& text)
{
    // Copied first and called without the globals lock: a sink that logs needs that lock in
    // currentLog and would otherwise wait for itself.
    const TLogFile::DebugSink sink = lockedCopy(globals().sink);
    if (sink)
        sink(text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// ASCII digits whatever the locale: QString::asprintf ignores it.
QString dayStamp(const QDate& date)
{
    // The zero padding makes the alphabetical order of the file names the order of their days,
    // which logRotate relies on.
    return QString::asprintf("%04d%02d%02d", date.year(), date.month(), date.day());
}

// "yyyy-mm-dd hh:nn:ss.zzz".
QString timeStamp(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second(), t.msec());
}

const QString& threadIdText()
{
    // Built once per thread, as eight upper-case hex digits: thread 43981 becomes 0000ABCD.
    thread_local const QString id =
        QStringLiteral("%1").arg(uint(gettid()), 8, 16, QLatin1Char('0')).toUpper();
    return id;
}

bool isLoggingOff(const QString& folder)
{
    return folder.isEmpty() || folder == QLatin1String("none");
}

std::exception_ptr innerOf(const std::exception& ex)
{
    // An Exception answers for itself, even when its inner exception is null. Other types are
    // asked through std::nested_exception, the base that std::throw_with_nested adds; null ends
    // the chain.
    if (auto* own = dynamic_cast<const Exception*>(&ex))
        return own->InnerException();
    if (auto* nested = dynamic_cast<const std::nested_exception*>(&ex))
        return nested->nested_ptr();
    return nullptr;
}

QString detailsOf(const std::exception& ex)
{
    auto* app = dynamic_cast<const EappBase*>(&ex);
    return app ? app->MessageDetails() : QString();
}

} // namespace

// The state and the file work of one log. Fields that are neither const nor atomic are guarded by
// fFileSync. The level is atomic so that it can be tested before the mutex is taken, and a
// rejected entry does not wait for a writer.
struct TLogFile::Impl {
    Impl(const QString& path, TLogLevel level, int fileCount, const QString& appInfo, bool debugMode)
        : fLogFilePath(path), fLogFileCount(fileCount), fAppInfo(appInfo)
    {
        ChangeLevel(level, debugMode);
    }

    const QString fLogFilePath;
    std::atomic<std::uint8_t> fLogLevel{0};
    const int fLogFileCount;
    const QString fAppInfo;
    bool fStarted = false;
    bool fLineOpen = false; // a failed entry left a line without its end
    QSet<QString> fTailChecked; // day files whose last entry this process has looked at
    std::atomic<bool> fDebugMode{false};
    // Re-entrant: the header asks for the device texts, which may log.
    std::recursive_mutex fFileSync;
    int fLogLock = 0;
    // Entries made while the log is locked, written at the last unlock; a
    // bounded number, the rest counted.
    static constexpr size_t kHeldMax = 20000;
    std::vector<std::pair<QDateTime, QString>> fHeld;
    int fHeldDropped = 0;

    void ChangeLevel(TLogLevel level, bool debugMode)
    {
        // Debug mode lowers the threshold to 0. Otherwise a level above Info is cut to Info, so
        // whatever the caller asks for, Info entries and those above it still pass.
        auto v = std::uint8_t(level);
        if (debugMode)
            v = 0;
        else if (v > std::uint8_t(TLogLevel::Info))
            v = std::uint8_t(TLogLevel::Info);
        fDebugMode = debugMode;
        fLogLevel = v;
    }

    bool passes(TLogLevel level) const { return std::uint8_t(level) >= fLogLevel.load(std::memory_order_relaxed); }

    void LogAdd(TLogLevel level, const QString& text, const std::exception* ex)
    {
        if (!passes(level))
            return;
        std::lock_guard lock(fFileSync);
        try {
            // Taken once, so the stamp and the day file come from the same moment, also for an
            // entry that is held and written after midnight.
            const QDateTime now = clockNow();
            // Text that starts with "$$" goes in bare, without level, time and thread: "$$abc" is
            // written as "abc".
            QString out = text.startsWith(QLatin1String("$$")) ? text.mid(2) : entryLine(level, now, text);
            if (ex) {
                if (!text.isEmpty())
                    out += kCrLf;
                // Turned into text here, so a held entry does not refer to the exception after the
                // caller has left.
                out += TLogFile::exceptionToString(*ex, TKVLogDest::FileLog, fDebugMode);
            }
            if (fLogLock > 0) {
                // The files are being read (a support zip): the entry waits.
                if (fHeld.size() < kHeldMax)
                    fHeld.emplace_back(now, std::move(out));
                else
                    ++fHeldDropped;
                return;
            }
            logWrite(now, out);
        } catch (const std::exception& e) {
            debugOutput(QStringLiteral("LOGERROR: ") + ExceptionMessage(e) + QStringLiteral(".      "));
        } catch (...) {
            debugOutput(QStringLiteral("LOGERROR: unknown failure.      "));
        }
    }

    static QString entryLine(TLogLevel level, const QDateTime& when, const QString& text)
    {
        return TLogFile::logLevelToString(level) + QLatin1Char(' ') + timeStamp(when) + QLatin1Char(':')
               + threadIdText() + QLatin1Char(':') + text;
    }

    QString headerText() const
    {
        const QString dashes(kDashCount, QLatin1Char('-'));
        const QStringList lines{
            QString(),
            dashes,
            QStringLiteral("App Info: ") + fAppInfo,
            QStringLiteral("OS Info : ") + OsDescription(),
            QStringLiteral("Device  : ") + TAppTools::getDeviceDebugInfo(),
            QStringLiteral("Compil. : [GUI DISAPPEAR OPTIM] [BMP RES OPTIM] [BMP TEX OPTIM] [STYLECACHE OFF]"),
            dashes,
        };
        return lines.join(kCrLf);
    }

    QString logFileName(const QDate& date) const
    {
        if (isLoggingOff(fLogFilePath))
            return {};
        if (!QDir().mkpath(fLogFilePath))
            throw Exception(QStringLiteral("TLogFile.logFileName failure on path \"") + fLogFilePath
                            + QLatin1Char('"'));
        return QDir(fLogFilePath).filePath(QStringLiteral("KV-") + dayStamp(date) + QStringLiteral(".log"));
    }

    void logWrite(const QDateTime& when, const QString& text)
    {
        const QString path = logFileName(when.date());
        if (path.isEmpty())
            return;
        if (!fStarted) {
            // Has to be set before the nested call, which would otherwise start the header again
            // without end. When the day file is missing, that nested call also does the rotation
            // and creates the file, so the entry itself then finds it in place.
            fStarted = true;
            debugOutput(QStringLiteral("DEBUG: logfile=") + path + QStringLiteral(".      "));
            logWrite(when, headerText());
        }
        QString out = text + kCrLf;
        if (!QFileInfo::exists(path)) {
            // A rotation that fails must not cost the day its entries: the
            // text is written anyway and the failure goes in behind it.
            try {
                logRotate();
            } catch (const std::exception& e) {
                const QString why = ExceptionMessage(e);
                debugOutput(QStringLiteral("LOGERROR: ") + why + QStringLiteral(".      "));
                out += entryLine(TLogLevel::Error, when, QStringLiteral("TLogFile.logRotate: ") + why) + kCrLf;
            }
        }
        appendToFile(path, out);
    }

    // An entry is written whole or not at all: what a failed write (a full
    // disk) left of it is cut off again, so that the next entry starts on a
    // line of its own and no character is split. Where the cut fails too,
    // the next entry starts with a line break.
    void appendToFile(const QString& path, const QString& text)
    {
        const QByteArray native = QFile::encodeName(path);
        const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            throw Exception(QStringLiteral("Cannot open \"") + path + QStringLiteral("\": ") + qt_error_string(errno));
        auto closer = qScopeGuard([fd] { ::close(fd); });
        // Shared among writers (appends do not mix); the cut of a torn tail
        // takes it alone.
        if (!fTailChecked.contains(path)) {
            // Noted before the attempt. If another process holds its lock, the tail is left alone
            // and this log does not look at it again: a line without an end may be one that
            // process is writing just now.
            fTailChecked.insert(path);
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                cutTornTail(fd, path);
        }
        // Turns the exclusive lock, if one was taken, into a shared one. It waits while another
        // process cuts a tail, and starts over when a signal interrupts the wait.
        while (::flock(fd, LOCK_SH) != 0 && errno == EINTR) {
        }
        // Measured after the tail was cut, since a file cut down to 0 bytes needs its byte-order
        // mark again. A failed write is cut back to this size.
        struct stat st;
        if (::fstat(fd, &st) != 0)
            throw Exception(QStringLiteral("Cannot open \"") + path + QStringLiteral("\": ") + qt_error_string(errno));
        QByteArray bytes;
        if (st.st_size == 0)
            bytes = QByteArrayLiteral("\xEF\xBB\xBF");
        else if (fLineOpen)
            bytes = QByteArrayLiteral("\r\n");
        bytes += text.toUtf8();
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // Saved at once, because ftruncate can overwrite errno. A write of 0 bytes sets no
                // errno and is reported as a full disk.
                const int err = n < 0 ? errno : ENOSPC;
                if (done > 0 && ::ftruncate(fd, st.st_size) != 0)
                    fLineOpen = true;
                throw Exception(QStringLiteral("Cannot write \"") + path + QStringLiteral("\": ") + qt_error_string(err));
            }
            done += n;
        }
        fLineOpen = false;
    }

    // A process killed while it wrote an entry left part of it: everything
    // behind the last line end goes (a character cut in two with it), so
    // the entries that follow start on a line of their own and the file
    // stays UTF-8.
    static void cutTornTail(int fd, const QString& path)
    {
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
            return;
        const off_t size = st.st_size;
        // The entries' descriptor only writes.
        const int in = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return;
        auto closer = qScopeGuard([in] { ::close(in); });
        constexpr off_t kChunk = 65536;
        QByteArray chunk;
        off_t keep = -1;
        // Backwards a chunk at a time; one byte of overlap so a CR LF across
        // two chunks is seen.
        for (off_t end = size; end > 0 && keep < 0;) {
            // With 100000 bytes the first round reads 34464 to 99999. If no CR LF is there, the
            // second reads 0 to 34464, taking byte 34464 again, so a CR at 34463 and its LF are
            // found together.
            const off_t start = end > kChunk ? end - kChunk : 0;
            const off_t readEnd = end < size ? end + 1 : end;
            chunk.resize(qsizetype(readEnd - start));
            const ssize_t n = ::pread(in, chunk.data(), size_t(chunk.size()), start);
            if (n != ssize_t(chunk.size()))
                return;
            const qsizetype at = chunk.lastIndexOf("\r\n");
            // The position just behind the line end: in a file of 120 bytes whose last CR LF is at
            // 98 and 99, keep is 100 and 20 bytes go.
            if (at >= 0)
                keep = start + at + 2;
            end = start;
        }
        if (keep < 0) {
            // No whole line at all: only the byte-order mark stays.
            char bom[3] = {};
            keep = size >= 3 && ::pread(in, bom, 3, 0) == 3 && QByteArray(bom, 3) == "\xEF\xBB\xBF" ? 3 : 0;
        }
        if (keep == size)
            return;
        if (::ftruncate(fd, keep) == 0)
            debugOutput(QStringLiteral("LOG: %1 bytes of a torn last entry cut from %2.      ")
                            .arg(qint64(size - keep))
                            .arg(path));
    }

    void logRotate() const
    {
        const QDir dir(fLogFilePath);
        if (fLogFileCount <= 0 || !dir.exists())
            return;
        const QStringList names =
            dir.entryList({QStringLiteral("*.log")}, QDir::Files | QDir::Hidden, QDir::NoSort);
        QStringList paths;
        paths.reserve(names.size());
        for (const QString& n : names)
            paths << dir.filePath(n);
        // Ordinal order of the names is oldest first ("KV-yyyymmdd...").
        std::sort(paths.begin(), paths.end());
        // One more than the surplus goes, to make room for the file about to be created: with 10
        // files and a limit of 10, excess is 1. A negative excess deletes nothing. Dumps end in
        // .log as well and count towards the limit.
        const qsizetype excess = paths.size() - fLogFileCount + 1;
        for (qsizetype i = 0; i < excess; ++i) {
            QFile f(paths.at(i));
            if (!f.remove())
                throw Exception(QStringLiteral("Cannot delete \"") + paths.at(i) + QStringLiteral("\": ")
                                + f.errorString());
        }
    }

    void DumpInFile(TLogLevel level, QIODevice& stream, const QString& name)
    {
        if (!passes(level) || isLoggingOff(fLogFilePath))
            return;
        try {
            if (!QDir().mkpath(fLogFilePath))
                throw Exception(QStringLiteral("TLogFile.DumpInFile failure on path \"") + fLogFilePath
                                + QLatin1Char('"'));
            // A second dump under the same name on the same day replaces the first.
            copyStream(stream, QDir(fLogFilePath).filePath(QStringLiteral("KV-") + dayStamp(clockNow().date())
                                                           + QLatin1Char('-') + name + QStringLiteral(".log")));
        } catch (const std::exception& e) {
            LogAdd(TLogLevel::Fatal, QStringLiteral("TLogFile.DumpInFile"), &e);
        }
    }

    static void copyStream(QIODevice& stream, const QString& path)
    {
        if (!stream.isReadable())
            throw Exception(QStringLiteral("TLogFile.DumpInFile: the stream is not readable"));
        // A seekable stream is copied from its start and put back to its old position, also after
        // a failure; a sequential one is copied from where it stands.
        const bool seekable = !stream.isSequential();
        const qint64 pos = stream.pos();
        auto restore = qScopeGuard([&] {
            if (seekable)
                stream.seek(pos);
        });
        if (seekable && !stream.seek(0))
            throw Exception(QStringLiteral("TLogFile.DumpInFile: cannot rewind the stream"));
        // Written aside and renamed: a failed dump never leaves half a file.
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            throw Exception(QStringLiteral("Cannot create \"") + path + QStringLiteral("\": ") + out.errorString());
        char buf[65536];
        for (;;) {
            const qint64 n = stream.read(buf, sizeof buf);
            if (n < 0)
                throw Exception(QStringLiteral("TLogFile.DumpInFile: read failure: ") + stream.errorString());
            if (n == 0)
                break;
            if (out.write(buf, n) != n)
                throw Exception(QStringLiteral("Cannot write \"") + path + QStringLiteral("\": ") + out.errorString());
        }
        if (!out.commit())
            throw Exception(QStringLiteral("Cannot write \"") + path + QStringLiteral("\": ") + out.errorString());
    }

    void logLock()
    {
        int before;
        {
            std::lock_guard lock(fFileSync);
            before = fLogLock;
        }
        // Logged before the depth goes up, or the message itself would be held back. Nested locks
        // stay silent.
        if (before == 0)
            LogAdd(TLogLevel::Debug, QStringLiteral("TLogFile.logLock: logs locked"), nullptr);
        std::lock_guard lock(fFileSync);
        ++fLogLock;
    }

    void logUnlock()
    {
        bool reachedZero = false;
        bool unexpected = false;
        int dropped = 0;
        {
            std::lock_guard lock(fFileSync);
            // The depth does not go below 0: an unlock without a lock changes nothing and is
            // reported once the mutex is free.
            if (fLogLock > 0)
                reachedZero = --fLogLock == 0;
            else
                unexpected = true;
            if (reachedZero) {
                // Written before anything newer can be.
                std::vector<std::pair<QDateTime, QString>> held;
                held.swap(fHeld);
                dropped = std::exchange(fHeldDropped, 0);
                for (const auto& [when, out] : held) {
                    // Caught for each entry, so one that cannot be written does not cost the ones
                    // behind it.
                    try {
                        logWrite(when, out);
                    } catch (const std::exception& e) {
                        debugOutput(QStringLiteral("LOGERROR: ") + ExceptionMessage(e) + QStringLiteral(".      "));
                    }
                }
            }
        }
        if (reachedZero)
            LogAdd(TLogLevel::Debug, QStringLiteral("TLogFile.logUnlock: logs unlocked"), nullptr);
        if (dropped > 0)
            LogAdd(TLogLevel::Warn,
                   QStringLiteral("TLogFile.logUnlock: %1 entries dropped while the log was locked").arg(dropped), nullptr);
        if (unexpected)
            LogAdd(TLogLevel::Error, QStringLiteral("TLogFile.logUnlock: unexpected call"), nullptr);
    }
};

TLogFile::TLogFile(const QString& path, TLogLevel level, int fileCount, const QString& appInfo, bool debugMode)
    : d(new Impl(path, level, fileCount, appInfo, debugMode))
{
}

TLogFile::~TLogFile() { delete d; }

// Creates no file: that happens with the first entry. A second open without a close in between
// throws.
void TLogFile::GlobalOpen(const QString& path, TLogLevel level, int fileCount, const QString& appInfo,
                          bool debugMode)
{
    auto& g = globals();
    std::lock_guard lock(g.lock);
    if (g.instance)
        throw Exception(QStringLiteral("TLogFile.GlobalOpen: already opened"));
    // The last writer to let go frees the log and wakes a waiting GlobalClose.
    g.instance.reset(new TLogFile(path, level, fileCount, appInfo, debugMode), [](TLogFile* log) {
        delete log;
        // The reference count is already 0 when this deleter runs. Passing through the lock once
        // means that a waiting GlobalClose either has not tested the count yet or is already
        // asleep, so the notification cannot fall between its test and its wait.
        auto& g = globals();
        { std::lock_guard lock(g.lock); }
        g.released.notify_all();
    });
    g.gate = g.instance->d->fLogLevel;
}

// Blocks until the last reference is gone. A clock or sink called during an entry must not call
// this: that entry's own reference could not go away, and the wait would not end.
void TLogFile::GlobalClose()
{
    auto& g = globals();
    std::shared_ptr<TLogFile> log;
    {
        std::lock_guard lock(g.lock);
        g.gate = kClosedGate;
        log = std::move(g.instance);
    }
    if (!log)
        return;
    // Entries already under way finish first; none can start any more.
    std::weak_ptr<TLogFile> watch = log;
    // Dropped before the lock is taken, since the deleter takes the same lock if this was the last
    // reference.
    log.reset();
    std::unique_lock lock(g.lock);
    g.released.wait(lock, [&] { return watch.expired(); });
}

void TLogFile::GlobalChangeLevel(TLogLevel level, bool debugMode)
{
    auto& g = globals();
    // Declared before the lock guard and so released after it: the deleter needs the lock if this
    // turns out to be the last reference.
    std::shared_ptr<TLogFile> log = currentLog();
    if (!log)
        return;
    log->d->ChangeLevel(level, debugMode);
    std::lock_guard lock(g.lock);
    // Another thread may have closed or reopened the log meanwhile; the gate then belongs to the
    // new state and stays as it is.
    if (g.instance == log)
        g.gate = log->d->fLogLevel;
}

void TLogFile::GlobalLogAdd(TLogLevel level, const QString& text, const std::exception* ex)
{
    if (int(level) < globals().gate.load(std::memory_order_relaxed))
        return;
    if (auto log = currentLog())
        log->d->LogAdd(level, text, ex);
}

void TLogFile::GlobalLogAddFmt(TLogLevel level, const QString& format, TFormatArgs args, const std::exception* ex)
{
    if (int(level) < globals().gate.load(std::memory_order_relaxed))
        return;
    auto log = currentLog();
    // The log's own level is tested before the formatting, so a rejected entry does not pay for
    // it.
    if (!log || !log->d->passes(level))
        return;
    QString text;
    try {
        text = FormatText(format, args);
    } catch (const std::exception& e) {
        // Callers are often error handlers: a bad format costs them nothing,
        // the entry keeps its raw format and the error follows it.
        log->d->LogAdd(level, format, ex);
        log->d->LogAdd(TLogLevel::Error, QStringLiteral("TLogFile.GlobalLogAdd: format error on \"") + format
                                             + QLatin1Char('"'),
                       &e);
        return;
    }
    log->d->LogAdd(level, text, ex);
}

TLogLevel TLogFile::GlobalLogLevel()
{
    const int gate = globals().gate.load(std::memory_order_relaxed);
    // With no log open the answer is Info, which makes LogIsDebugLevel return false.
    return gate >= kClosedGate ? TLogLevel::Info : TLogLevel(gate);
}

void TLogFile::GlobalDumpInFile(TLogLevel level, QIODevice& stream, const QString& name)
{
    if (auto log = currentLog())
        log->d->DumpInFile(level, stream, name);
}

void TLogFile::GlobalLogTraceLock()
{
    auto log = currentLog();
    // Locking needs an open log and throws without one, while unlocking without one does nothing.
    // So the matching unlock may still come after the log was closed.
    if (!log)
        throw Exception(QStringLiteral("TLogFile.GlobalLogTraceLock: unexpected call"));
    log->d->logLock();
}

void TLogFile::GlobalLogTraceUnlock()
{
    if (auto log = currentLog())
        log->d->logUnlock();
}

QString TLogFile::exceptionToString(const std::exception& ex, TKVLogDest logDest, bool bForDebug)
{
    // A message box gets the plain message and, unless bForDebug is set, nothing of the inner
    // chain. Other destinations put the class name in brackets before the message and follow the
    // chain whatever bForDebug says.
    const bool msgBox = logDest == TKVLogDest::MsgBox;
    QString s = ExceptionMessage(ex);
    if (!msgBox)
        s.prepend(QLatin1Char('[') + ExceptionClassName(ex) + QLatin1Char(']'));
    // Details of the outermost exception go to the file log alone; inner ones add theirs for any
    // destination that gets the chain.
    if (logDest == TKVLogDest::FileLog) {
        const QString details = detailsOf(ex);
        if (!details.isEmpty())
            s += kCrLf + details;
    }
    if (msgBox && !bForDebug)
        return s;
    std::exception_ptr inner = innerOf(ex);
    for (int depth = 0; inner && depth < kMaxInnerChain; ++depth) {
        s += kCrLf;
        try {
            std::rethrow_exception(inner);
        } catch (const std::exception& e) {
            if (!msgBox)
                s += QLatin1Char('[') + ExceptionClassName(e) + QLatin1Char(']');
            s += ExceptionMessage(e);
            const QString details = detailsOf(e);
            if (!details.isEmpty())
                s += kCrLf + details;
            inner = innerOf(e);
        } catch (...) {
            s += msgBox ? QStringLiteral("unknown exception") : QStringLiteral("[?]unknown exception");
            // A type outside std::exception offers no way on to an inner exception here, so the
            // chain ends.
            inner = nullptr;
        }
    }
    return s;
}

QString TLogFile::logLevelToString(TLogLevel level)
{
    switch (level) {
    case TLogLevel::Debug: return QStringLiteral("DEBUG");
    case TLogLevel::Info: return QStringLiteral("INFO");
    case TLogLevel::Warn: return QStringLiteral("WARN");
    case TLogLevel::Error: return QStringLiteral("ERROR");
    case TLogLevel::Fatal: return QStringLiteral("FATAL");
    }
    return QStringLiteral("??");
}

// An empty clock brings back the system time. An entry in progress may have copied the old clock
// and call it after this returns, so what that clock refers to has to live on.
void TLogFile::SetClock(Clock clock)
{
    auto& g = globals();
    std::lock_guard lock(g.lock);
    g.clock = std::move(clock);
}

void TLogFile::SetDebugSink(DebugSink sink)
{
    auto& g = globals();
    std::lock_guard lock(g.lock);
    g.sink = std::move(sink);
}

// One use defines four functions for a level: text or format, with or without an exception. The
// exception goes by address, which is enough because it is turned into text before the call
// returns.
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
// Calls nest and have to be balanced: entries stay in memory until the last unlock.
void LogTraceLock() { TLogFile::GlobalLogTraceLock(); }
void LogTraceUnlock() { TLogFile::GlobalLogTraceUnlock(); }
