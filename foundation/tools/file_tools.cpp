/*
 * Opens, saves, copies, compares and deletes files on a POSIX system, using advisory flock locks
 * and short pauses between tries. The stream functions pass a single-try lambda to
 * OpenWithRetries, which repeats it and leaves the last error text for the exception. A save goes
 * from StreamOpenForSave into a locked temporary beside the target; commit puts it in the target's
 * place, and destroying the object without a commit drops it. Recursive deletes and copies check
 * their paths with PathGuardAccepts at each level before touching anything. The retry pause and
 * the commit fault are shared by the whole process and can be swapped at run time.
 */
#include "foundation/tools/file_tools.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <optional>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Counts tries, not repeats: 3 tries have two pauses between them, so a plain open gives up after
// about 200 ms.
constexpr int kOpenAttempts = 3;
constexpr int kWriterAttempts = 2;
constexpr int kRetryPauseMs = 100;
constexpr int kGuardMinLength = 10;

void SleepPause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Atomic, because one thread may replace the function while another is about to pause. It never
// holds null, so RetryPause calls it unchecked.
std::atomic<TFileTools::TRetryPause> gRetryPause{&SleepPause};
std::atomic<TFileTools::TCommitFault> gCommitFault{nullptr};

void RetryPause()
{
    gRetryPause.load()(kRetryPauseMs);
}

// Takes the code as an argument so that callers read errno at once, before another system call
// such as close can overwrite it.
QString ErrnoText(int err)
{
    return qt_error_string(err);
}

const QString kInUse = QStringLiteral("The file is in use by another process");

// Sharing as the station expects it, through advisory locks: readers share,
// a writer is alone. A file system without locks is used unlocked.
bool TryLock(int fd, int operation)
{
    // The lock belongs to the open descriptor and goes when that is closed, which is why nothing
    // here unlocks by hand. LOCK_NB makes a busy file fail at once and leaves the waiting to the
    // retry loop.
    if (::flock(fd, operation | LOCK_NB) == 0)
        return true;
    // Only EWOULDBLOCK means that someone else holds the lock; other errors let the open go on
    // without one.
    return errno != EWOULDBLOCK;
}

std::unique_ptr<QFile> TryOpenRead(const QString& name, QString& error)
{
    auto file = std::make_unique<QFile>(name);
    if (!file->open(QIODevice::ReadOnly)) {
        error = file->errorString();
        return nullptr;
    }
    // The shared lock lasts as long as the returned QFile stays open. On refusal the local QFile
    // is destroyed, which closes the descriptor again.
    if (!TryLock(file->handle(), LOCK_SH)) {
        error = kInUse;
        return nullptr;
    }
    return file;
}

// Locks before truncating, so a file in use elsewhere keeps its content.
std::unique_ptr<QFile> TryOpenWrite(const QString& name, bool append, QString& error)
{
    const QByteArray native = QFile::encodeName(name);
    // O_TRUNC is left out on purpose: it would empty the file inside open, before the lock has
    // been asked for.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : 0);
    const int fd = ::open(native.constData(), flags, 0666);
    if (fd < 0) {
        error = ErrnoText(errno);
        return nullptr;
    }
    if (!TryLock(fd, LOCK_EX)) {
        ::close(fd);
        error = kInUse;
        return nullptr;
    }
    if (!append && ::ftruncate(fd, 0) != 0) {
        error = ErrnoText(errno);
        ::close(fd);
        return nullptr;
    }
    auto file = std::make_unique<QFile>(name);
    const QIODevice::OpenMode mode = append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly;
    // AutoCloseHandle hands the descriptor to the QFile once this open succeeds. Until then it
    // belongs to this function, so each failure path closes it by hand.
    if (!file->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        error = file->errorString();
        ::close(fd);
        return nullptr;
    }
    return file;
}

bool IsReadOnlyFile(const QString& name)
{
    const QFileInfo info(name);
    // A missing file or a folder gives false, so the read-only rule is not tried where changing
    // permissions could not help.
    return info.exists() && info.isFile() && !info.isWritable();
}

// The read-only rule: cleared once per call, then an immediate retry.
bool ClearReadOnly(const QString& name)
{
    // Adds the write bits to the present permissions and keeps the others. The system refuses this
    // for a file owned by another user; the caller then counts the failed open as usual.
    if (!QFile::setPermissions(name, QFile::permissions(name) | QFileDevice::WriteOwner | QFileDevice::WriteUser))
        return false;
    LogDebugFmt(QStringLiteral("File %s : attribute readonly removed"), {name});
    return true;
}

// Runs `attempt` until it succeeds or `attempts` counted failures have
// happened, pausing between them; the read-only rule may add one uncounted try.
template <class Open>
auto OpenWithRetries(const QString& name, int attempts, bool readOnlyRule, Open attempt, QString& error)
    -> decltype(attempt(error))
{
    bool readOnlyCleared = false;
    int failures = 0;
    for (;;) {
        if (auto result = attempt(error))
            return result;
        // Applies to the first failure only, and the flag is set before the attempt to clear, so a
        // failed clearing is not repeated. With 3 attempts and a read-only file there can be four
        // tries: the first, uncounted, then three counted ones with two pauses between them.
        if (readOnlyRule && failures == 0 && !readOnlyCleared && IsReadOnlyFile(name)) {
            readOnlyCleared = true;
            if (ClearReadOnly(name))
                continue;
        }
        if (++failures >= attempts)
            return nullptr;
        RetryPause();
    }
}

QString OpenErrorText(const QString& name, const QString& error)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(name), error);
}

QString CreateErrorText(const QString& name, const QString& error)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(name), error);
}

QString Join(const QString& folder, const QString& name)
{
    // Avoids a doubled slash: "/" and "a" give "/a". An empty folder would also give "/a", a path
    // at the root, so callers rule that out first.
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString SaveTemporarySuffix()
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // One generator per thread, so that saves running in parallel need no lock around it.
    thread_local std::mt19937 gen{std::random_device{}()};
    // The bounds are inclusive and sizeof counts the closing zero: 62 characters make 63 bytes, so
    // the last valid index is 61.
    std::uniform_int_distribution<int> pick(0, int(sizeof kChars) - 2);
    QString out;
    for (int i = 0; i < 6; ++i)
        out += QLatin1Char(kChars[pick(gen)]);
    return out;
}

// "<file>.XXXXXX": the file's name, a dot and six letters or digits.
bool IsSaveTemporaryOf(const QString& name, const QString& prefix)
{
    // The 6 must stay in step with the length SaveTemporarySuffix produces, or leftovers would no
    // longer be recognised. For "a.txt" the prefix has 6 characters, so only names of 12 are
    // looked at further.
    if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        const char16_t u = name.at(i).unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')))
            return false;
    }
    return true;
}

void SyncFolderOf(const QString& path)
{
    // A rename is recorded in the folder, not in the file, so the folder needs its own fsync to
    // make the new name last through a power loss. Failure is ignored because the file is already
    // in place.
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // some file systems cannot, and need not
    ::close(fd);
}

QStringConverter::Encoding QtEncoding(TTextEncoding e)
{
    // Unicode means little-endian UTF-16 whatever the byte order of the machine. Ansi leaves the
    // switch and gets the system's own encoding.
    switch (e) {
    case TTextEncoding::Utf8: return QStringConverter::Utf8;
    case TTextEncoding::Unicode: return QStringConverter::Utf16LE;
    case TTextEncoding::Ansi: break;
    }
    return QStringConverter::System;
}

bool IsAsciiDigit(QChar c)
{
    // QChar::isDigit would also accept digits of other scripts, whose zeros CompareNumbers does
    // not strip.
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool IsAsciiAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

// The user's default locale, case-sensitive; one per thread, renewed when
// the default locale changes.
const QCollator& UserCollator()
{
    // A QCollator must not be used by several threads at once, hence one for each. The returned
    // reference holds until a later call on the same thread finds another locale and rebuilds it.
    thread_local std::optional<QCollator> collator;
    thread_local QString localeName;
    const QLocale locale;
    if (!collator || localeName != locale.bcp47Name()) {
        collator.emplace(locale);
        collator->setCaseSensitivity(Qt::CaseSensitive);
        localeName = locale.bcp47Name();
    }
    return *collator;
}

int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Digit runs compare by value, of any length: leading zeros do not count.
int CompareNumbers(QStringView a, QStringView b)
{
    // "007" and "7" come out equal, and a run of zeros alone shrinks to nothing, so "0" equals
    // "000".
    while (!a.isEmpty() && a.front() == u'0')
        a = a.mid(1);
    while (!b.isEmpty() && b.front() == u'0')
        b = b.mid(1);
    // Without leading zeros the longer run is the larger number: "10" is above "9". At equal
    // length text order is number order, so nothing is converted and no run can overflow.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return Sign(a.compare(b));
}

// Whether a text run sorts before the digits in the user's locale. It
// depends on that run alone, which keeps mixed comparisons transitive.
bool TextBeforeDigits(QStringView text)
{
    return UserCollator().compare(text, u"0") < 0;
}

int RunEnd(QStringView s, int from)
{
    // Needs from to be inside the text. The result is at least from + 1, so a caller's loop moves
    // on with each step. In "ab12c" the runs starting at 0, 2 and 4 end at 2, 4 and 5.
    const bool digits = IsAsciiDigit(s[from]);
    int i = from + 1;
    while (i < s.size() && IsAsciiDigit(s[i]) == digits)
        ++i;
    return i;
}

} // namespace

// --------------------------------------------------------------- text streams

TTextReader::TTextReader(std::unique_ptr<QFile> file, TTextEncoding encoding, bool detectBOM)
    : fFile(std::move(file)), fStream(fFile.get())
{
    // fStream only borrows the file that fFile owns, so fFile has to be initialised first and
    // destroyed last.
    fStream.setEncoding(QtEncoding(encoding));
    // With detection on, a byte order mark found in the file overrides the encoding set above;
    // without a mark that encoding stays.
    fStream.setAutoDetectUnicode(detectBOM);
}

TTextWriter::TTextWriter(std::unique_ptr<QFile> file, TTextEncoding encoding)
    : fFile(std::move(file)), fStream(fFile.get())
{
    fStream.setEncoding(QtEncoding(encoding));
    // A mark belongs only at the very start of a file. The size is zero for a new or truncated
    // file, while appending to existing text adds no second mark.
    fStream.setGenerateByteOrderMark(encoding != TTextEncoding::Ansi && fFile->size() == 0);
}

TTextWriter::~TTextWriter()
{
    // Text still buffered in the stream must reach the file before the members are destroyed. A
    // failure is not reported here; a caller that has to know calls Flush first.
    fStream.flush();
}

void TTextWriter::Flush()
{
    fStream.flush();
    // Both states are checked, since the stream and the file each keep their own record of a
    // failure.
    if (fStream.status() != QTextStream::Ok || fFile->error() != QFileDevice::NoError)
        throw EInOutError(fFile->errorString());
}

// --------------------------------------------------------------- names

bool TFileTools::MatchExt(const QString& Path, const QStringList& exts)
{
    const QString ext = GetOSinvariantExtension(Path);
    if (ext.isEmpty())
        return false;
    // exts must be sorted and hold lower-case masks, as binary_search finds nothing reliably
    // otherwise. "PHOTO.JPG" is looked up as "*.jpg".
    const QString mask = QLatin1Char('*') + ext.toLower();
    return std::binary_search(exts.begin(), exts.end(), mask);
}

QStringList TFileTools::GetFiles(const QString& Path, const QStringList& exts)
{
    QStringList result;
    const QDir dir(Path);
    // QDir takes an empty path for the current folder, so that case is caught separately and gives
    // an empty list, like a missing folder.
    if (Path.isEmpty() || !dir.exists())
        return result;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString& name : names) {
        if (MatchExt(name, exts))
            result.append(Join(Path, name));
    }
    return result;
}

// Walks both names run by run, each run being all digits or all other characters, until one pair
// differs. "img2b" against "img10a" ties on "img", then 2 is below 10 and the result is -1. A
// result of 0 does not mean identical text: "a01" and "a1" also tie.
int TFileTools::naturalSort(const QString& str1, const QString& str2)
{
    const QStringView a(str1);
    const QStringView b(str2);
    int i = 0;
    int j = 0;
    for (;;) {
        const bool endA = i >= a.size();
        const bool endB = j >= b.size();
        // With all earlier runs equal, the name that ends first sorts first: "a" comes before
        // "a1".
        if (endA || endB)
            return endA == endB ? 0 : (endA ? -1 : 1);
        const int ea = RunEnd(a, i);
        const int eb = RunEnd(b, j);
        const QStringView ra = a.mid(i, ea - i);
        const QStringView rb = b.mid(j, eb - j);
        const bool da = IsAsciiDigit(a[i]);
        const bool db = IsAsciiDigit(b[j]);
        // Two digit runs compare as numbers and two text runs through the user's collator. In a
        // mixed pair only the text run decides, whatever the number is.
        int r = 0;
        if (da && db)
            r = CompareNumbers(ra, rb);
        else if (!da && !db)
            r = Sign(UserCollator().compare(ra, rb));
        else if (da)
            r = TextBeforeDigits(rb) ? 1 : -1;
        else
            r = TextBeforeDigits(ra) ? -1 : 1;
        if (r != 0)
            return r;
        i = ea;
        j = eb;
    }
}

QString TFileTools::GetOSinvariantExtension(const QString& Filename)
{
    // Scans back over ASCII letters and digits until a dot. Any other character ends the search
    // without an extension, so "a.b-c" has none, and a dot in a folder name such as "dir.x/file"
    // is not mistaken for one.
    for (qsizetype i = Filename.size() - 1; i >= 0; --i) {
        const QChar c = Filename[i];
        if (IsAsciiAlnum(c))
            continue;
        if (c == QLatin1Char('.'))
            return Filename.mid(i);
        break;
    }
    return {};
}

QString TFileTools::GetOSinvariantFileNameWithoutExtension(const QString& Filename)
{
    // Both delimiters: names arrive from Windows-made orders and archives too.
    const qsizetype cut = std::max(Filename.lastIndexOf(QLatin1Char('/')), Filename.lastIndexOf(QLatin1Char('\\')));
    // When neither delimiter occurs, cut is -1 and the whole text is the name. Only the last
    // extension is dropped: "in/a.tar.gz" gives "a.tar".
    const QString name = Filename.mid(cut + 1);
    const QString ext = GetOSinvariantExtension(name);
    return name.left(name.size() - ext.size());
}

// --------------------------------------------------------------- streams

std::unique_ptr<QFile> TFileTools::StreamOpenForRead(const QString& Filename)
{
    QString error;
    auto file = OpenWithRetries(
        Filename, kOpenAttempts, false, [&](QString& e) { return TryOpenRead(Filename, e); }, error);
    if (!file)
        throw EFOpenError(OpenErrorText(Filename, error));
    return file;
}

std::unique_ptr<QFile> TFileTools::StreamOpenForWrite(const QString& Filename)
{
    // Existing content is gone as soon as this returns. StreamOpenForSave is the way to keep the
    // old file until the new one is complete.
    QString error;
    auto file = OpenWithRetries(
        Filename, kOpenAttempts, true, [&](QString& e) { return TryOpenWrite(Filename, false, e); }, error);
    if (!file)
        throw EFCreateError(CreateErrorText(Filename, error));
    return file;
}

// Takes over the descriptor of the temporary, already created and locked. A mode of -1 means there
// was no earlier file whose permissions have to be carried over.
TSaveFile::TSaveFile(QString target, const QString& temp, int fd, int mode)
    : fTarget(std::move(target)), fTemp(temp), fMode(mode)
{
    if (!open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        ::close(fd);
}

TSaveFile::~TSaveFile()
{
    // An open file here means that neither commit nor cancel has ended the save, as both close it.
    // The temporary then goes and the target stays as it was.
    if (isOpen())
        cancel();
}

bool TSaveFile::fail(const QString& reason)
{
    // Closing comes first because it resets the error text; the message set after it is the one
    // the caller reads.
    close();
    ::unlink(QFile::encodeName(fTemp).constData());
    setErrorString(QStringLiteral("Cannot write file \"%1\". %2").arg(QDir::toNativeSeparators(fTarget), reason));
    return false;
}

qint64 TSaveFile::writeData(const char* data, qint64 len)
{
    // The first failure sticks: later writes are refused, so a file with a gap in the middle can
    // never be committed, even if the caller ignored the result of write.
    if (!fReason.isEmpty())
        return -1;
    qint64 done = 0;
    // write may take fewer bytes than asked. If it takes 10 of 16, the next round sends the
    // remaining 6 from offset 10.
    while (done < len) {
        const ssize_t n = ::write(handle(), data + done, size_t(len - done));
        // A signal interrupted the call before anything was written, so the same bytes are sent
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing sets no errno, so it is reported as a full disk instead
            // of looping forever.
            fReason = ErrnoText(n < 0 ? errno : ENOSPC);
            setErrorString(fReason);
            return -1;
        }
        done += n;
    }
    return done;
}

void TSaveFile::cancel()
{
    if (!fReason.isEmpty())
        fail(fReason);
    else
        fail(error() != QFileDevice::NoError ? QFile::errorString() : QStringLiteral("Save cancelled"));
}

bool TSaveFile::commit()
{
    // A second commit, or one after cancel, ends here with false; the target is not touched again.
    if (!isOpen())
        return fail(QStringLiteral("The save has ended already"));
    if (!fReason.isEmpty())
        return fail(fReason);
    if (error() != QFileDevice::NoError || !flush())
        return fail(QFile::errorString());
    // The data must be on disk before the rename. In the other order a crash could leave the
    // target's name on an empty or partial file.
    if (::fsync(handle()) != 0)
        return fail(ErrnoText(errno));
    // Set on the temporary, so the target never appears under its own name with other permissions.
    if (fMode >= 0 && ::fchmod(handle(), mode_t(fMode)) != 0)
        return fail(ErrnoText(errno));
    const QByteArray temp = QFile::encodeName(fTemp);
    close();
    const TFileTools::TCommitFault fault = gCommitFault.load();
    const int injected = fault ? fault(fTemp) : 0;
    // Leaves the temporary on disk, as a process ending at this point would. The next
    // StreamOpenForSave for the same target removes it.
    if (injected == TFileTools::kSaveStopsHere) {
        setErrorString(QStringLiteral("Save stopped before its rename"));
        return false;
    }
    if (injected != 0)
        return fail(ErrnoText(injected));
    // Source and target share a folder, so this is one atomic step: a reader opening the target
    // gets either the whole old file or the whole new one.
    if (::rename(temp.constData(), QFile::encodeName(fTarget).constData()) != 0)
        return fail(ErrnoText(errno));
    SyncFolderOf(fTarget);
    return true;
}

std::unique_ptr<TSaveFile> TFileTools::StreamOpenForSave(const QString& Filename)
{
    // A link is followed, so that the file it names is replaced, not the link.
    const QFileInfo info(Filename);
    // For a link that leads nowhere canonicalFilePath is empty; the given name is used then, and
    // the link itself is replaced.
    const QString target = info.isSymLink() && !info.canonicalFilePath().isEmpty() ? info.canonicalFilePath()
                                                                                    : Filename;
    // Checked up front, since otherwise the rename would fail only at commit, after all the data
    // had been written.
    if (QFileInfo(target).isDir())
        throw EFCreateError(CreateErrorText(Filename, ErrnoText(EISDIR)));
    RemoveStaleSaveTemporaries(target);
    int mode = -1;
    struct stat st;
    // Keeps the permission bits of the file being replaced, such as 0640. If there is none, mode
    // stays -1 and the new file keeps what the umask left of 0666.
    if (::stat(QFile::encodeName(target).constData(), &st) == 0)
        mode = int(st.st_mode & 07777);
    auto attempt = [&](QString& e) -> std::unique_ptr<TSaveFile> {
        for (int names = 0; names < 100; ++names) {
            const QString temp = target + QLatin1Char('.') + SaveTemporarySuffix();
            const QByteArray native = QFile::encodeName(temp);
            // O_EXCL makes the open fail if the name is taken, so no existing file is written
            // over. A collision just draws another name; any other error ends this try and is
            // counted by OpenWithRetries.
            const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) {
                if (errno == EEXIST)
                    continue;
                e = ErrnoText(errno);
                return nullptr;
            }
            // Locked while written, so that no cleanup takes it for stale. A
            // cleanup that came between the creation and the lock removed it.
            struct stat mine, named;
            // fstat describes the open file, stat whatever the name leads to now. If they differ
            // or the name is gone, this descriptor points to a removed file whose data could never
            // be renamed into place, so a new name is drawn.
            if (!TryLock(fd, LOCK_EX) || ::fstat(fd, &mine) != 0 || ::stat(native.constData(), &named) != 0 ||
                mine.st_ino != named.st_ino || mine.st_dev != named.st_dev) {
                ::close(fd);
                continue;
            }
            return std::unique_ptr<TSaveFile>(new TSaveFile(target, temp, fd, mode));
        }
        e = QStringLiteral("No free name for a temporary file");
        return nullptr;
    };
    QString error;
    auto file = OpenWithRetries(Filename, kOpenAttempts, false, attempt, error);
    if (!file)
        throw EFCreateError(CreateErrorText(Filename, error));
    return file;
}

void TFileTools::RemoveStaleSaveTemporaries(const QString& Filename)
{
    const QFileInfo info(Filename);
    const QString prefix = info.fileName() + QLatin1Char('.');
    // A path ending in a slash has no file name, and the prefix would be a bare dot that fits
    // unrelated hidden files.
    if (info.fileName().isEmpty())
        return;
    const QDir dir = info.absoluteDir();
    // Hidden is needed because the temporary of a target such as ".config" starts with a dot as
    // well.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QString& name : names) {
        if (!IsSaveTemporaryOf(name, prefix))
            continue;
        const QString path = dir.filePath(name);
        const QByteArray native = QFile::encodeName(path);
        // O_NOFOLLOW turns down a link with a fitting name, so the lock and the checks below apply
        // to the entry itself and not to a file elsewhere.
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // flock is called directly, not through TryLock, which treats an unsupported lock as
        // success. Here that would remove a temporary still being written, so without a real lock
        // the file stays.
        struct stat st;
        // A save still writing it holds its lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            // Removed while the lock is still held. A save that created this name but had not
            // locked it yet finds out by its inode comparison and picks another.
            if (::unlink(native.constData()) == 0)
                LogWarn(QStringLiteral("Temporary of an interrupted save removed: ") + QDir::toNativeSeparators(path));
            else
                LogWarn(QStringLiteral("Cannot remove the temporary of an interrupted save \"%1\". %2")
                            .arg(QDir::toNativeSeparators(path), ErrnoText(errno)));
        }
        ::close(fd);
    }
}

std::unique_ptr<TTextReader> TFileTools::StreamReaderCreate(const QString& Filename, TTextEncoding Encoding,
                                                            bool DetectBOM, int /*BufferSize: the stream's own*/)
{
    // StreamOpenForRead already tries three times, so this loop makes up to nine tries with eight
    // pauses, about 800 ms by default. Only EFOpenError is retried; the last one goes on to the
    // caller.
    for (int attempt = 1;; ++attempt) {
        try {
            return std::make_unique<TTextReader>(StreamOpenForRead(Filename), Encoding, DetectBOM);
        } catch (const EFOpenError&) {
            if (attempt >= kOpenAttempts)
                throw;
        }
        RetryPause();
    }
}

std::unique_ptr<TTextWriter> TFileTools::StreamWriterCreate(const QString& Filename, bool Append,
                                                            TTextEncoding Encoding, int /*BufferSize*/)
{
    QString error;
    // The read-only rule is off, so a write-protected file makes this fail and keeps its
    // permissions.
    auto file = OpenWithRetries(
        Filename, kWriterAttempts, false, [&](QString& e) { return TryOpenWrite(Filename, Append, e); }, error);
    if (!file)
        throw EFCreateError(CreateErrorText(Filename, error));
    return std::make_unique<TTextWriter>(std::move(file), Encoding);
}

void TFileTools::StreamSaveToFile(const QByteArray& data, const QString& Filename)
{
    auto file = StreamOpenForSave(Filename);
    // The result can be ignored because TSaveFile remembers a failed write and commit then returns
    // false. The old file stays in place in that case.
    file->write(data);
    if (!file->commit())
        throw EInOutError(file->errorString());
}

qint64 TFileTools::FileSize(const QString& Filename)
{
    QString error;
    // One try without a pause: a file that a writer has locked raises an error at once rather than
    // giving a size that is still changing.
    auto file = TryOpenRead(Filename, error);
    if (!file)
        throw EFOpenError(OpenErrorText(Filename, error));
    return file->size();
}

// --------------------------------------------------------------- folders

bool TFileTools::IsPlainFileName(const QString& name)
{
    // Two dots are refused anywhere, so "a..b" fails too. The check is meant for single names that
    // get joined to a folder, not for paths.
    if (name.isEmpty() || name.contains(u"..") || name.contains(u'/') || name.contains(u'\\') || name.contains(u':') ||
        name.contains(QChar(0)))
        return false;
    return name != u"." && !QDir::isAbsolutePath(name);
}

QString TFileTools::MakeDirRec(const QString& fpath)
{
    // mkpath also succeeds when the folder exists already. The path is returned so that calls can
    // be nested.
    if (fpath.isEmpty() || !QDir().mkpath(fpath))
        throw Exception(QStringLiteral("TFileTools.MakeDirRec failure on path \"%1\"").arg(fpath));
    return fpath;
}

void TFileTools::DeleteFileTry(const QString& Filename)
{
    for (int attempt = 1;; ++attempt) {
        // A file that is already gone counts as deleted. After the last try the failure is logged,
        // not thrown, unlike in DeleteFileRequired.
        if (!QFileInfo::exists(Filename) || QFile::remove(Filename))
            return;
        if (attempt >= kOpenAttempts)
            break;
        RetryPause();
    }
    LogError(QStringLiteral("TFileTools.DeleteFileTry"),
             Exception(QStringLiteral("Can't delete file '%1'").arg(Filename)));
}

void TFileTools::DeleteFileRequired(const QString& fpath)
{
    // One try, and a missing file is an error here.
    if (!QFile::remove(fpath))
        throw Exception(QStringLiteral("TFileTools.DeleteFile: can't delete file '%1'").arg(fpath));
}

bool TFileTools::PathGuardAccepts(const QString& fpath)
{
    // Thrown rather than answered with false: system calls stop at a zero character, so the path
    // they used would be shorter than the one judged.
    if (fpath.contains(QChar(u'\0')))
        throw EArgumentException(QStringLiteral("Illegal characters in path."));
    // Judged on the cleaned form: "/tmp/../.." is the root, whatever its length.
    const QString clean = QDir::cleanPath(fpath);
    // Relative paths and short ones near the root are refused. "/home/user" has exactly 10
    // characters and passes, "/data/old/" shrinks to 9 and does not.
    return clean.startsWith(QLatin1Char('/')) && clean.size() >= kGuardMinLength;
}

void TFileTools::DeleteDirFilesRec(const QString& fpath)
{
    if (!PathGuardAccepts(fpath))
        throw Exception(QStringLiteral("TFileTools.DeleteDirFilesRec: forbidden directory path: '%1'").arg(fpath));
    // Empties the folder but keeps it. The list is complete before the first removal, and Hidden
    // and System bring in entries whose leftovers would make the later rmdir fail. The first error
    // stops the work, with earlier removals already done.
    const QFileInfoList entries =
        QDir(fpath).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        // A link is removed itself: what it points to is outside the tree.
        if (entry.isDir() && !entry.isSymLink())
            DeleteDirRec(entry.absoluteFilePath());
        else
            DeleteFileRequired(entry.absoluteFilePath());
    }
}

void TFileTools::DeleteDirRec(const QString& fpath)
{
    DeleteDirFilesRec(fpath);
    // rmdir takes only an empty folder, so the contents have to go first.
    if (!QDir().rmdir(fpath))
        throw Exception(QStringLiteral("TFileTools.DeleteDirRec: can't delete directory '%1'").arg(fpath));
}

namespace {

void CheckCopyPaths(const char* op, const QString& src, const QString& dst)
{
    const QString where = QStringLiteral("TFileTools.") + QLatin1String(op);
    // Both folders must exist before a copy starts; only CopyDirRec creates the level below the
    // destination.
    if (!QFileInfo(src).isDir())
        throw Exception(where + QStringLiteral(": not found directory path src: '%1'").arg(src));
    if (!QFileInfo(dst).isDir())
        throw Exception(where + QStringLiteral(": not found directory path dst: '%1'").arg(dst));
    if (!TFileTools::PathGuardAccepts(src))
        throw Exception(where + QStringLiteral(": forbidden directory path src: '%1'").arg(src));
    if (!TFileTools::PathGuardAccepts(dst))
        throw Exception(where + QStringLiteral(": forbidden directory path dst: '%1'").arg(dst));
}

void MakeRoomFor(const QString& target, bool overwrite)
{
    const QFileInfo info(target);
    // exists follows links and reports a dangling one as missing, yet its name is taken. The
    // isSymLink test catches that case.
    if (!info.exists() && !info.isSymLink())
        return;
    if (!overwrite)
        throw EInOutError(QStringLiteral("Cannot copy to '%1': the file exists").arg(target));
    // QFile::copy and symlink both refuse a name in use, so the old entry must be removed first. A
    // folder in the way cannot be removed like this and raises the error.
    if (!QFile::remove(target))
        throw EInOutError(QStringLiteral("Cannot replace '%1'").arg(target));
}

// A folder link or a dangling one is copied as a link: following it could
// leave the tree or never end.
void CopyLink(const QFileInfo& entry, const QString& target, bool overwrite)
{
    const QByteArray from = QFile::encodeName(entry.absoluteFilePath());
    QByteArray pointsTo(4096, '\0');
    const ssize_t n = ::readlink(from.constData(), pointsTo.data(), size_t(pointsTo.size()));
    if (n < 0)
        throw EInOutError(qt_error_string(errno));
    // readlink adds no closing zero and returns the length, so the buffer is cut to it. The text
    // is copied unchanged: a relative link is resolved from its new place.
    pointsTo.truncate(n);
    // Comes after the link has been read, so a failed read leaves the existing target alone.
    MakeRoomFor(target, overwrite);
    if (::symlink(pointsTo.constData(), QFile::encodeName(target).constData()) != 0)
        throw EInOutError(qt_error_string(errno));
}

} // namespace

void TFileTools::CopyDirFilesRec(const QString& fpathSrc, const QString& fpathDst, const QStringList& filesToExclude,
                                 bool bOverwrite)
{
    CheckCopyPaths("CopyDirFilesRec", fpathSrc, fpathDst);
    const QFileInfoList entries = QDir(fpathSrc).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        // Matches the name without regard to case, and at this level only, as CopyDirRec passes an
        // empty list for subfolders.
        if (filesToExclude.contains(name, Qt::CaseInsensitive)) {
            LogDebugFmt(QStringLiteral("COPY: file ignored %s: %s -> %s"), {name, fpathSrc, fpathDst});
            continue;
        }
        const QString target = Join(fpathDst, name);
        // A link to an existing file does not come in here: it falls through to isFile and its
        // content is copied.
        if (entry.isSymLink() && (entry.isDir() || !entry.exists())) {
            CopyLink(entry, target, bOverwrite);
        } else if (entry.isDir()) {
            // Gets fpathDst and not target, because CopyDirRec appends the folder's name itself.
            CopyDirRec(entry.absoluteFilePath(), fpathDst, bOverwrite);
        } else if (entry.isFile()) {
            LogDebugFmt(QStringLiteral("COPY: file %s: %s -> %s"), {name, fpathSrc, fpathDst});
            MakeRoomFor(target, bOverwrite);
            QFile source(entry.absoluteFilePath());
            if (!source.copy(target))
                throw EInOutError(source.errorString());
        }
        // Sockets and pipes are not files to copy.
    }
}

void TFileTools::CopyDirRec(const QString& fpathSrc, const QString& fpathDstParent, bool bOverwrite)
{
    CheckCopyPaths("CopyDirRec", fpathSrc, fpathDstParent);
    // A trailing slash would leave fileName empty: "/data/orders/" must first become
    // "/data/orders" to give "orders". If the folder exists already, the contents are merged into
    // it.
    const QString target = MakeDirRec(Join(fpathDstParent, QFileInfo(QDir::cleanPath(fpathSrc)).fileName()));
    CopyDirFilesRec(fpathSrc, target, {}, bOverwrite);
}

// --------------------------------------------------------------- program folders

namespace {

QString ProgramFolderIn(QStandardPaths::StandardLocation location)
{
    const QString base = QStandardPaths::writableLocation(location);
    if (base.isEmpty()) // no home: never fall back to a folder at the root
        throw Exception(QStringLiteral("TFileTools.MakeDirRec failure on path \"RJM/Lumacraft\""));
    // Created on first use, so callers get a path that exists or an exception.
    return TFileTools::MakeDirRec(Join(Join(base, QStringLiteral("RJM")), QStringLiteral("Lumacraft")));
}

QString ExeFile()
{
    // On Linux this link names the running program's file, whatever the working folder or the way
    // it was started.
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

} // namespace

QString TFileTools::AppExePath()
{
    return QFileInfo(ExeFile()).absolutePath();
}

QString TFileTools::AppExeName()
{
    return QFileInfo(ExeFile()).fileName();
}

QString TFileTools::AppCachePathLow()
{
    // The Generic locations carry no application name of their own, so the subfolders added by
    // ProgramFolderIn are what sets this program apart.
    return ProgramFolderIn(QStandardPaths::GenericCacheLocation);
}

QString TFileTools::AppTempPathLow()
{
    return ProgramFolderIn(QStandardPaths::TempLocation);
}

QString TFileTools::AppUserDataPathLow()
{
    return ProgramFolderIn(QStandardPaths::GenericConfigLocation);
}

QString TFileTools::AppPublicPath()
{
    // The same folder as the user data, so names used through the two functions must not clash.
    return AppUserDataPathLow();
}

QString TFileTools::GetDownloadsPath()
{
    // Only asks for the place and creates nothing; the result is empty if it cannot be determined.
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QString TFileTools::GetDesktopPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString TFileTools::GetSystemPath()
{
    // A failed first look is retried by the next call; a success is kept.
    static const QString path = [] {
        const QString usr = QStringLiteral("/usr");
        if (!QFileInfo(usr).isDir())
            throw Exception(QStringLiteral("TFileTools.GetSystemPath: internal error"));
        return usr;
    }();
    return path;
}

void TFileTools::SetRetryPause(TRetryPause pause)
{
    // Null brings back the real sleep, which keeps the stored pointer callable.
    gRetryPause.store(pause ? pause : &SleepPause);
}

void TFileTools::SetCommitFault(TCommitFault fault)
{
    // Stays in force for all later commits in the process until null is set. A commit reads it
    // once, so a change halfway does not affect it.
    gCommitFault = fault;
}
