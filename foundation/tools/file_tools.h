#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>

// The text encodings the station reads and writes. Ansi is the system's own
// (UTF-8 here) and writes no byte-order mark; Utf8 and Unicode write theirs.
enum class TTextEncoding { Ansi, Utf8, Unicode };

// A text reader that owns its file.
class TTextReader
{
public:
    TTextReader(std::unique_ptr<QFile> file, TTextEncoding encoding, bool detectBOM);
    bool AtEnd() const { return fStream.atEnd(); }
    QString ReadLine() { return fStream.readLine(); }
    QString ReadToEnd() { return fStream.readAll(); }
    QTextStream& Stream() { return fStream; }

private:
    std::unique_ptr<QFile> fFile;
    QTextStream fStream;
};

// A text writer that owns its file; flushed and closed when it ends.
class TTextWriter
{
public:
    TTextWriter(std::unique_ptr<QFile> file, TTextEncoding encoding);
    ~TTextWriter();
    void Write(const QString& text) { fStream << text; }
    void Flush();

private:
    std::unique_ptr<QFile> fFile;
    QTextStream fStream;
};

// An atomic save: written to "<file>.XXXXXX" beside the file, which
// replaces the file on commit() with the file's mode, its data and the
// folder entry synced. Dropped uncommitted, the temporary goes and the old
// file stays as it was. After a failure errorString() names the file and
// the system's reason.
class TSaveFile final : public QFile
{
public:
    ~TSaveFile() override;
    TSaveFile(const TSaveFile&) = delete;
    TSaveFile& operator=(const TSaveFile&) = delete;

    bool commit();
    // A write failed: commit() will not replace the file.
    bool Failed() const { return !fReason.isEmpty() || error() != QFileDevice::NoError; }
    // Drops the temporary (as an uncommitted end would) and sets the
    // failure text from the current error.
    void cancel();
    const QString& TargetName() const { return fTarget; }
    const QString& TempName() const { return fTemp; }

protected:
    // Straight to the file, keeping the system's reason of a failure.
    qint64 writeData(const char* data, qint64 len) override;

private:
    friend class TFileTools;
    TSaveFile(QString target, const QString& temp, int fd, int mode);
    bool fail(const QString& reason);

    QString fTarget;
    QString fTemp;
    QString fReason; // of the first failed write
    int fMode; // -1: a new file, the process's umask decides
};

// Class methods for files and folders: opens with bounded retries, recursive
// delete and copy behind a path guard, natural name order, the program's
// folders. Callable from any thread.
class TFileTools
{
public:
    TFileTools() = delete;

    // `exts` holds masks like "*.jpg", sorted ordinally by its owner.
    static bool MatchExt(const QString& Path, const QStringList& exts);
    static QStringList GetFiles(const QString& Path, const QStringList& exts);
    // A strict weak order: safe as the comparison of a sort.
    static int naturalSort(const QString& str1, const QString& str2);
    static QString GetOSinvariantExtension(const QString& Filename);
    static QString GetOSinvariantFileNameWithoutExtension(const QString& Filename);

    // Others may read the file meanwhile, not write it. 3 attempts, 100 ms apart.
    static std::unique_ptr<QFile> StreamOpenForRead(const QString& Filename);
    // Creates or truncates, exclusively. A read-only file is made writable once.
    static std::unique_ptr<QFile> StreamOpenForWrite(const QString& Filename);
    // The atomic form (TSaveFile). Removes the stale temporaries of earlier
    // saves that did not end first.
    static std::unique_ptr<TSaveFile> StreamOpenForSave(const QString& Filename);
    // The "<file>.XXXXXX" temporaries beside the file that no save is
    // writing: what a save cut short between its temporary and the rename
    // left behind. Never raises; each removal is logged.
    static void RemoveStaleSaveTemporaries(const QString& Filename);
    static std::unique_ptr<TTextReader> StreamReaderCreate(const QString& Filename, TTextEncoding Encoding,
                                                           bool DetectBOM, int BufferSize);
    static std::unique_ptr<TTextWriter> StreamWriterCreate(const QString& Filename, bool Append,
                                                           TTextEncoding Encoding, int BufferSize);
    // Atomic: the file holds either its old content or all of `data`.
    static void StreamSaveToFile(const QByteArray& data, const QString& Filename);
    static qint64 FileSize(const QString& Filename);

    static QString MakeDirRec(const QString& fpath);
    // Never raises: the last failure is logged.
    static void DeleteFileTry(const QString& Filename);
    static void DeleteFileRequired(const QString& fpath);
    // Links inside the tree are removed, never followed.
    static void DeleteDirFilesRec(const QString& fpath);
    static void DeleteDirRec(const QString& fpath);
    static void CopyDirFilesRec(const QString& fpathSrc, const QString& fpathDst, const QStringList& filesToExclude,
                                bool bOverwrite);
    static void CopyDirRec(const QString& fpathSrc, const QString& fpathDstParent, bool bOverwrite);
    // A name for a file inside a folder: not empty, no separator, "..",
    // ":" or NUL, not "." nor absolute. Names from outside become paths only
    // through it.
    static bool IsPlainFileName(const QString& name);
    // Recursive work accepts only absolute folder paths of at least 10 characters.
    static bool PathGuardAccepts(const QString& fpath);

    static QString AppExePath();
    static QString AppExeName();
    static QString AppCachePathLow();
    static QString AppTempPathLow();
    static QString AppUserDataPathLow();
    static QString AppPublicPath();
    static QString GetDownloadsPath();
    static QString GetDesktopPath();
    // The folder of the operating system's own programs.
    static QString GetSystemPath();

    // Test seam: what a retry pause does (sleeps by default).
    using TRetryPause = void (*)(int milliseconds);
    static void SetRetryPause(TRetryPause pause);
    // Test seam: called by commit() before the rename with the temporary's
    // path. 0 goes on; an errno value fails the commit with that reason;
    // kSaveStopsHere leaves everything as a process killed there would.
    static constexpr int kSaveStopsHere = -1;
    using TCommitFault = int (*)(const QString& tempPath);
    static void SetCommitFault(TCommitFault fault);
};
