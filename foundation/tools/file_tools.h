#pragma once

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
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
    // The atomic form: written to a temporary file beside it and renamed over
    // it on commit(); dropped uncommitted, the old file stays as it was.
    static std::unique_ptr<QSaveFile> StreamOpenForSave(const QString& Filename);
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
};
