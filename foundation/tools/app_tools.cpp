/*
 * Gathers the program's shared helpers: version lookup and comparison, process queries and
 * killing, file-name encoding, resource and file loading, XOR scrambling of files and a dump of an
 * object tree to the log. The methods of TAppTools are thin and lean on the functions in the
 * unnamed namespace, which hold the parsing and formatting rules. Three pieces of process-wide
 * state lie behind them, the resource index, the scramble key and the tree-node factory, each with
 * its own mutex. A scrambled file is loaded whole and combined with the key set through
 * SetScrambleKey, or else with one read from the resources. The same key must therefore be in
 * place when a file is written and when it is read back.
 */
#include "foundation/tools/app_tools.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/file_tools.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringEncoder>
#include <algorithm>
#include <climits>
#include <csignal>
#include <mutex>
#include <new>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef LC_VERSION_MAJOR
// A build that passes no version gets 0.0.0.0. The guard looks at the major number alone, so a
// build that defines it has to define the other three too.
#define LC_VERSION_MAJOR 0
#define LC_VERSION_MINOR 0
#define LC_VERSION_RELEASE 0
#define LC_VERSION_BUILD 0
#endif
#define LC_STR_(x) #x
// The second step lets the argument expand before # turns it into text. With LC_STR_ alone the
// mark would hold the word LC_VERSION_MAJOR instead of its number.
#define LC_STR(x) LC_STR_(x)

// Static resources of a library are registered by name from outside any namespace.
static void RegisterToolsResources()
{
    Q_INIT_RESOURCE(tools_resources);
}

namespace {

// Linux program files have no version resource: each carries this mark instead.
[[gnu::used]] const char kVersionMark[] = "LUMACRAFT-VERSION:" LC_STR(LC_VERSION_MAJOR) "." LC_STR(
    LC_VERSION_MINOR) "." LC_STR(LC_VERSION_RELEASE) "." LC_STR(LC_VERSION_BUILD) ";";
// Has to stay identical to the start of kVersionMark, up to and including the colon, or
// GetAppVersion finds no version in a program file.
const QByteArray kVersionTag = QByteArrayLiteral("LUMACRAFT-VERSION:");

// The affixes the laboratory service strips from the password of its calls.
const QString kPasswordPrefix = QStringLiteral("Kzt");
const QString kPasswordSuffix = QStringLiteral("tzK");

// The 20 characters the service takes, less the three of the "w64" that WebSvcVersionStr appends.
constexpr int kWebSvcVersionMax = 17;

// Maps a to z only and leaves every other character as it is, so the result depends on no locale.
// KillProcess puts both sides of its comparison through it.
QString AsciiUpper(const QString& s)
{
    QString out = s;
    for (QChar& c : out) {
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(char16_t(c.unicode() - u'a' + u'A'));
    }
    return out;
}

bool ParseVersionAfterTag(const QByteArray& data, qsizetype from, TAppVersion& v)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,5})\\.(\\d{1,5})\\.(\\d{1,5})\\.(\\d{1,5});"));
    const QString text = QString::fromLatin1(data.mid(from, 32));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    v = {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()};
    return true;
}

// An empty part, as in "1..2", raises EConvertError just as letters do.
int ToVersionPart(const QString& part)
{
    bool ok = false;
    const int v = part.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(part));
    return v;
}

// --- processes

bool SameUser(int pid, uid_t me)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (!line.startsWith("Uid:"))
            continue;
        // The line lists the real user id first and the effective one second, separated by tabs
        // that simplified() turns into single blanks. Both must be the given user. A process that
        // has ended meanwhile has no status file and counts as another user's.
        const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
        return ids.size() >= 2 && ids[0].toUInt() == me && ids[1].toUInt() == me;
    }
    return false;
}

// The whole program path from the kernel, never the short process name,
// which is cut at 15 characters.
QString ProcessImage(int pid)
{
    // Empty when the process is gone or its link may not be read; KillProcess takes that as no
    // match.
    QString image = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    const QString replaced = QStringLiteral(" (deleted)"); // the program file was updated meanwhile
    if (image.endsWith(replaced))
        image.chop(replaced.size());
    return image;
}

// --- file names

bool AlwaysKept(char16_t u)
{
    // EncodeFileName asks this before it looks at the caller's list, so these characters pass even
    // when the list names them. The percent sign is missing here because encoding gives it a
    // meaning of its own.
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u' '
           || u == u'.' || u == u'_' || u == u'-' || u == u'=';
}

// Writes the group that DecodeFileName reads back: a colon becomes "%3A%", the euro sign "%20AC%".
// The percent sign and the backslash have short forms of their own, neither of which can be
// mistaken for a hexadecimal number.
QString EncodedChar(char16_t u)
{
    if (u == u'%')
        return QStringLiteral("%%");
    if (u == u'\\')
        return QStringLiteral("%_%");
    return QLatin1Char('%') + QString::number(u, 16).toUpper() + QLatin1Char('%');
}

// Characters up to the blank count as blanks.
QString TrimBlanks(const QString& s, bool left = true)
{
    // With left false only the end is trimmed, which keeps the indentation of the lines
    // LoadStringFromFile reads.
    qsizetype b = 0;
    qsizetype e = s.size();
    while (left && b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

// "." and ".." name folders, not files.
QString NotAFolderName(const QString& dots, TCleanFileNameMode mode)
{
    // Here the dots are coded although they normally pass, so ".." becomes "%2E%%2E%" and decodes
    // to ".." again. The X mode gives one X for each dot; the remove mode would leave nothing,
    // hence its single X.
    if (mode == cfnm_encode)
        return QString(dots).replace(QLatin1Char('.'), QStringLiteral("%2E%"));
    if (mode == cfnm_Xreplace)
        return QString(dots.size(), QLatin1Char('X'));
    return QStringLiteral("X");
}

[[noreturn]] void RaiseDecodeError(std::exception_ptr inner = nullptr)
{
    throw Exception(QStringLiteral("TAppTools.DecodeFileName: invalid input string"), inner);
}

// Turns the hexadecimal digits between two percent signs into one character, in upper or lower
// case: "3A" gives 3 * 16 + 10 = 58, the colon. The bound is checked after each digit, so v never
// exceeds 0xFFFF before it is multiplied and cannot overflow. "10000" fails at its fifth digit.
char16_t DecodeGroup(const QString& inner)
{
    std::uint32_t v = 0;
    bool ok = !inner.isEmpty();
    for (QChar c : inner) {
        const char16_t u = c.unicode();
        const int d = (u >= u'0' && u <= u'9')   ? u - u'0'
                      : (u >= u'a' && u <= u'f') ? u - u'a' + 10
                      : (u >= u'A' && u <= u'F') ? u - u'A' + 10
                                                 : -1;
        // One UTF-16 unit at most: a larger code is no name the encoder made.
        if (d < 0 || (v = v * 16 + std::uint32_t(d)) > 0xFFFF) {
            ok = false;
            break;
        }
    }
    // The inner exception carries the group that could not be read; the outer one only says that
    // the whole input is invalid.
    if (!ok)
        RaiseDecodeError(std::make_exception_ptr(
            EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(inner))));
    return char16_t(v);
}

// --- resources

std::mutex gResourceMutex;
// Read and written under gResourceMutex only.
QHash<QString, QString> gResourceIndex; // upper-cased name -> path

// Tries the name as spelled first, which needs no lock, then the index without regard to case. A
// miss rebuilds the index from the files directly under :/res, and a name still unknown gives an
// empty path. Of two files that differ only in case, the one listed last is what the index
// returns.
QString FindResource(const QString& name)
{
    static std::once_flag registered;
    // Must come before the first look at :/res, since the library's own resources are not there
    // until they are registered.
    std::call_once(registered, RegisterToolsResources);
    const QString exact = QStringLiteral(":/res/") + name;
    if (!name.isEmpty() && QFileInfo(exact).isFile())
        return exact;
    const QString key = name.toUpper();
    std::lock_guard lock(gResourceMutex);
    if (const auto it = gResourceIndex.constFind(key); it != gResourceIndex.constEnd())
        return *it;
    // Other libraries may have registered theirs since the last look.
    gResourceIndex.clear();
    QDirIterator it(QStringLiteral(":/res"), QDir::Files);
    while (it.hasNext()) {
        it.next();
        gResourceIndex.insert(it.fileName().toUpper(), it.filePath());
    }
    return gResourceIndex.value(key);
}

// --- scrambling

std::mutex gKeyMutex;
QByteArray gScrambleKey; // empty: the built-in key

// --- the object-tree dump

std::mutex gGuiTreeMutex;
// Guarded by gGuiTreeMutex. While it is empty, guiTreeDump describes objects through
// TQObjectTreeNode.
TGuiTreeNodeFactory gGuiTreeNodeFactory;

// Stands in for a plain QObject when the factory supplies no node. Since it claims to be no visual
// control, DescribeNode never asks it for visibility or rectangle. It does not own the object,
// which must outlive the node and keep its children unchanged while the dump runs.
class TQObjectTreeNode final : public IGuiTreeNode
{
public:
    explicit TQObjectTreeNode(QObject* o) : fObject(o) {}
    QString ClassName() const override { return QString::fromLatin1(fObject->metaObject()->className()); }
    QString ComponentName() const override { return fObject->objectName(); }
    QString StyleName() const override { return {}; }
    bool IsStored() const override { return false; }
    bool IsVisualControl() const override { return false; }
    bool IsVisible() const override { return false; }
    TUpdateRect UpdateRect(double&, double&, double&, double&) const override { return TUpdateRect::empty; }
    int ChildCount() const override { return int(fObject->children().size()); }
    std::unique_ptr<IGuiTreeNode> Child(int index) const override
    {
        return std::make_unique<TQObjectTreeNode>(fObject->children().at(index));
    }

private:
    QObject* fObject;
};

QString Quoted(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Builds the inside of one tag, such as QTimer name="poll". The style name appears only when the
// component name is empty.
QString DescribeNode(const IGuiTreeNode& node)
{
    QString d = node.ClassName();
    if (!node.ComponentName().isEmpty())
        d += QStringLiteral(" name=") + Quoted(node.ComponentName());
    else if (!node.StyleName().isEmpty())
        d += QStringLiteral(" styleName=") + Quoted(node.StyleName());
    if (node.IsStored())
        d += QStringLiteral(" STORED");
    if (node.IsVisualControl()) {
        d += QStringLiteral(" visible=") + Quoted(node.IsVisible() ? QStringLiteral("true") : QStringLiteral("false"));
        // UpdateRect fills these by reference, and they are printed only when it answers rect. The
        // second pair is a size, not a corner: (10,20)-(100x30) ends at 110,50.
        double l = 0, t = 0, w = 0, h = 0;
        QString rect;
        switch (node.UpdateRect(l, t, w, h)) {
        case IGuiTreeNode::TUpdateRect::toRecalc: rect = QStringLiteral("toRecalc"); break;
        case IGuiTreeNode::TUpdateRect::empty: rect = QStringLiteral("empty"); break;
        case IGuiTreeNode::TUpdateRect::rect: rect = QString::asprintf("(%.0f,%.0f)-(%.0fx%.0f)", l, t, w, h); break;
        }
        d += QStringLiteral(" updateRect=") + Quoted(rect);
    }
    return d;
}

// Walks the tree depth first. A childless node takes one closed tag; any other gets an opening
// line, its children two blanks further in, and a closing line with the class name alone.
void DumpNode(const IGuiTreeNode& node, int depth, QStringList& lines)
{
    // "$$" makes the log write the line without its header.
    const QString lead = QStringLiteral("$$") + QString(2 * depth, QLatin1Char(' '));
    const int children = node.ChildCount();
    if (children == 0) {
        lines << lead + QLatin1Char('<') + DescribeNode(node) + QStringLiteral(" />");
        return;
    }
    lines << lead + QLatin1Char('<') + DescribeNode(node) + QStringLiteral(" >");
    // The node returned by Child is a temporary that lives until the recursive call returns, so at
    // any moment only the nodes on the current path exist.
    for (int i = 0; i < children; ++i)
        DumpNode(*node.Child(i), depth + 1, lines);
    lines << lead + QStringLiteral("</") + node.ClassName() + QLatin1Char('>');
}

} // namespace

QString TAppTools::GetAppNameStr() { return QStringLiteral("Lumacraft"); }

QString TAppTools::GetAppNameStrForUI()
{
    // GUI captions take a single & as the mark of a shortcut letter, so a name holding one must
    // double it to show it.
    QString s = GetAppNameStr();
    return s.replace(QStringLiteral("&"), QStringLiteral("&&"));
}

// ---------------------------------------------------------------- versions

TAppVersion TAppTools::GetAppVersion()
{
    return {LC_VERSION_MAJOR, LC_VERSION_MINOR, LC_VERSION_RELEASE, LC_VERSION_BUILD};
}

TAppVersion TAppTools::GetAppVersion(const QString& filepath)
{
    auto file = TFileTools::StreamOpenForRead(filepath);
    constexpr qint64 kChunk = 1 << 20;
    // The tail kept between chunks, so that a mark lying across a chunk border is still found. A
    // full mark is at most 18 + 24 = 42 bytes and the tail is 50, so whatever is dropped was
    // either complete and examined already or can start no mark that is still unfinished.
    const qsizetype overlap = kVersionTag.size() + 32;
    QByteArray window;
    for (;;) {
        const QByteArray chunk = file->read(kChunk);
        if (chunk.isEmpty())
            break;
        window += chunk;
        // The tag occurs also as the searching code's own text: keep looking
        // until one is followed by a version.
        for (qsizetype at = window.indexOf(kVersionTag); at >= 0; at = window.indexOf(kVersionTag, at + 1)) {
            TAppVersion v;
            if (ParseVersionAfterTag(window, at + kVersionTag.size(), v))
                return v;
        }
        if (window.size() > overlap)
            window = window.right(overlap);
    }
    // Reached only at the end of the file, with no tag followed by a readable version.
    throw EOSError(QStringLiteral("The specified resource type cannot be found in the image file: '%1'").arg(filepath));
}

QString TAppTools::GetAppVersionStr()
{
    const TAppVersion v = GetAppVersion();
    return QStringLiteral("%1.%2.%3.%4").arg(v.major).arg(v.minor).arg(v.release).arg(v.build);
}

QString TAppTools::GetAppVersionStr(const QString& filepath)
{
    const TAppVersion v = GetAppVersion(filepath);
    return QStringLiteral("%1.%2.%3.%4").arg(v.major).arg(v.minor).arg(v.release).arg(v.build);
}

QString TAppTools::GetAppWebSvcVersionStr()
{
    return WebSvcVersionStr(GetAppVersion());
}

QString TAppTools::WebSvcVersionStr(const TAppVersion& version)
{
    // The release number is left out; the service takes 20 characters at most.
    QString s = QStringLiteral("d%1.%2.%3").arg(version.major).arg(version.minor).arg(version.build);
    // Version 5.2.0.1234 gives "d5.2.1234" and fits. Three parts of five digits make 18
    // characters, so the last digit is cut and the error log shows the full text.
    if (s.size() > kWebSvcVersionMax) {
        LogErrorFmt(QStringLiteral("App version for websvc too long: %s"), {s});
        s.truncate(kWebSvcVersionMax);
    }
    return s + QStringLiteral("w64");
}

int TAppTools::VersionCompare(const QString& sver1, const QString& sver2)
{
    // Compares part by part as numbers, so "1.2" comes before "1.10". When all shared parts are
    // equal the shorter text is the smaller, which puts "1.2" before "1.2.0" and an empty version
    // before any other. Parts after the first difference are not parsed and raise nothing.
    const QStringList p1 = sver1.isEmpty() ? QStringList() : sver1.split(QLatin1Char('.'));
    const QStringList p2 = sver2.isEmpty() ? QStringList() : sver2.split(QLatin1Char('.'));
    const qsizetype n = std::max(p1.size(), p2.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (i >= p1.size())
            return -1;
        if (i >= p2.size())
            return 1;
        // Taken in 64 bits because the difference of two ints can exceed an int: 2147483647
        // against -1 gives 2147483648, which is clamped to INT_MAX and keeps its sign.
        const std::int64_t d = std::int64_t(ToVersionPart(p1[i])) - ToVersionPart(p2[i]);
        if (d != 0)
            return int(std::clamp<std::int64_t>(d, INT_MIN, INT_MAX));
    }
    return 0;
}

// ---------------------------------------------------------------- machine and process

QString TAppTools::ComputerName()
{
    // Room for every name the system allows, not only the short ones.
    char buffer[HOST_NAME_MAX + 1] = {};
    if (::gethostname(buffer, sizeof buffer) != 0)
        throw Exception(QStringLiteral("TShopInfo.ComputerName: failed"));
    // A name that had to be cut may come back without its terminating zero.
    buffer[HOST_NAME_MAX] = '\0';
    const QString name = QString::fromLocal8Bit(buffer);
    if (name.isEmpty())
        throw Exception(QStringLiteral("TShopInfo.ComputerName: failed"));
    LogDebugFmt(QStringLiteral("TAppTools.ComputerName=%s(%d)"), {name, int(name.size())});
    return name;
}

std::uint64_t GetProcessMemoryUsage(const QString& statmPath)
{
    QFile statm(statmPath);
    if (!statm.open(QIODevice::ReadOnly))
        throw EOSError(QStringLiteral("GetProcessMemoryUsage: %1").arg(statm.errorString()));
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    bool ok = false;
    // The second field is the resident set, counted in pages: 1200 pages of 4096 bytes make
    // 4915200 bytes. A missing field leaves ok false and ends in the exception below.
    const qulonglong residentPages = fields.size() >= 2 ? fields[1].toULongLong(&ok) : 0;
    if (!ok)
        throw EOSError(QStringLiteral("GetProcessMemoryUsage: unreadable %1").arg(statmPath));
    return residentPages * std::uint64_t(::sysconf(_SC_PAGESIZE));
}

std::uint64_t GetProcessMemoryUsage()
{
    return GetProcessMemoryUsage(QStringLiteral("/proc/self/statm"));
}

std::uint64_t TAppTools::GetAppMemoryUsage()
{
    try {
        return GetProcessMemoryUsage();
    } catch (const std::exception& e) {
        // A failure is logged and not passed on, so a result of 0 means the usage is unknown.
        LogFatal(QStringLiteral("TAppTools.GetAppMemoryUsage"), e);
        return 0;
    }
}

QString TAppTools::AppMemoryUsageStr()
{
    // 157286400 bytes read as 150.000MB where the decimal sign is a point.
    QLocale locale; // the user's number format, without grouping
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(double(GetAppMemoryUsage()) / 1048576.0, 'f', 3) + QStringLiteral("MB");
}

// Kills every other process of this user whose program matches, by bare file name or by whole
// path, ignoring ASCII case. The result reports the last match only: 1 if its signal was sent, 0
// if that failed or nothing matched.
int TAppTools::KillProcess(const QString& ExeFileName)
{
    const QString wanted = AsciiUpper(ExeFileName);
    const uid_t me = ::getuid();
    const int self = int(::getpid());
    int result = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool ok = false;
        const int pid = entry.toInt(&ok);
        // /proc also holds folders that are no process, such as "sys"; only numeric names are
        // taken, and never this process itself.
        if (!ok || pid <= 0 || pid == self)
            continue;
        // Held first: should the process end and its number be reused while
        // it is checked, the signal goes nowhere.
        const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
        // Fails for a process that has just ended. On a kernel without this call it fails for all
        // of them, and the method returns 0.
        if (pidfd < 0)
            continue;
        const QString image = ProcessImage(pid);
        const bool match = !image.isEmpty() && SameUser(pid, me)
                           && (AsciiUpper(QFileInfo(image).fileName()) == wanted || AsciiUpper(image) == wanted);
        if (match)
            result = ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0) == 0 ? 1 : 0;
        ::close(pidfd);
    }
    return result;
}

bool TAppTools::IsOutOfMem(const std::exception& ex)
{
    return dynamic_cast<const std::bad_alloc*>(&ex) || dynamic_cast<const EImgTooBig*>(&ex)
           || dynamic_cast<const EUserImgTooBig*>(&ex);
}

// ---------------------------------------------------------------- file names

const QString& TAppTools::UnsafeFileNameChars()
{
    // The percent sign is not among them: EncodeFileName replaces it in the encode mode and lets
    // it pass in the other two.
    static const QString chars = QString::fromUtf8("°&~#\\\"'{([|`\\/)]}+<>?,;:§!¨^*µ£$¤²€");
    return chars;
}

// Given UnsafeFileNameChars(), "a/b:c" becomes "a%2F%b%3A%c" when encoded, "aXbXc" with X and
// "abc" when removed. The result is never empty and never "." or "..". An empty input raises
// instead.
QString TAppTools::EncodeFileName(const QString& chaine, const QString& charsToExclude, TCleanFileNameMode rplmode)
{
    if (chaine.isEmpty())
        throw Exception(QStringLiteral("TAppTools.EncodeFileName: called on an empty string"));
    QString out;
    out.reserve(chaine.size());
    for (const QChar c : chaine) {
        const char16_t u = c.unicode();
        bool mustGo = false;
        if (AlwaysKept(u))
            mustGo = false;
        else if (u < 32 || u == u'/') // the path delimiter never passes
            mustGo = true;
        else if (u == u'%' && rplmode == cfnm_encode)
            mustGo = true;
        else
            mustGo = charsToExclude.contains(c);
        if (!mustGo) {
            out += c;
            continue;
        }
        switch (rplmode) {
        case cfnm_Xreplace: out += QLatin1Char('X'); break;
        case cfnm_encode: out += EncodedChar(u); break;
        case cfnm_remove: break;
        }
    }
    // Trimming has to come before the two checks below: a name of blanks only becomes empty here,
    // and " .. " becomes "..". Blanks at the ends are lost in the encode mode as well, so decoding
    // does not bring them back.
    out = TrimBlanks(out);
    if (out.isEmpty())
        return QStringLiteral("X");
    if (out == QLatin1String(".") || out == QLatin1String(".."))
        return NotAFolderName(out, rplmode);
    return out;
}

QString TAppTools::CleanFileName(const QString& chaine, TCleanFileNameMode rplmode)
{
    return EncodeFileName(chaine, UnsafeFileNameChars(), rplmode);
}

// Reverses the encode mode. In "a%2F%b" the group opens at index 1 and closes at 4, "2F" becomes
// the slash, and reading goes on at 5. The result may hold slashes and control characters again,
// so it is a text and not a file name.
QString TAppTools::DecodeFileName(const QString& chaine)
{
    QString out;
    out.reserve(chaine.size());
    qsizetype i = 0;
    while (i < chaine.size()) {
        if (chaine[i] != QLatin1Char('%')) {
            out += chaine[i++];
            continue;
        }
        const qsizetype close = chaine.indexOf(QLatin1Char('%'), i + 1);
        // A percent sign without a partner, as in "50%", never comes from the encoder.
        if (close < 0)
            RaiseDecodeError();
        const QString inner = chaine.mid(i + 1, close - i - 1);
        if (inner.isEmpty())
            out += QLatin1Char('%');
        else if (inner == QLatin1String("_"))
            out += QLatin1Char('\\');
        else
            out += QChar(DecodeGroup(inner));
        i = close + 1;
    }
    return out;
}

// ---------------------------------------------------------------- texts

QString TAppTools::CrypterMotDePasseAppelService(const QString& pwd)
{
    // An empty password stays empty and does not turn into the two affixes alone.
    if (pwd.isEmpty())
        return {};
    return kPasswordPrefix + pwd + kPasswordSuffix;
}

QString TAppTools::GenerateRandomString(int minLength, int maxLength)
{
    if (minLength > maxLength)
        std::swap(minLength, maxLength);
    minLength = std::max(minLength, 0);
    maxLength = std::max(maxLength, 0);
    QRandomGenerator* rng = QRandomGenerator::global();
    // The upper bound is exclusive: 5 and 8 give a length of 5, 6 or 7, while 5 and 5 give exactly
    // 5. The bounds may come in either order, and negative ones count as 0.
    const int length = minLength == maxLength ? minLength : minLength + int(rng->bounded(maxLength - minLength));
    QString out;
    out.reserve(length);
    for (int i = 0; i < length; ++i) {
        // Draws the kind first, then the character, so a given digit comes up once in 30 draws and
        // a given letter once in 78.
        switch (rng->bounded(3)) {
        case 0: out += QChar(char16_t(u'a' + rng->bounded(26))); break;
        case 1: out += QChar(char16_t(u'A' + rng->bounded(26))); break;
        default: out += QChar(char16_t(u'0' + rng->bounded(10))); break;
        }
    }
    return out;
}

QString TAppTools::GetMd5FromStr(const QString& str)
{
    // Hashes the UTF-8 bytes and returns 32 lower-case hexadecimal digits.
    return QString::fromLatin1(QCryptographicHash::hash(str.toUtf8(), QCryptographicHash::Md5).toHex());
}

// ---------------------------------------------------------------- resources

std::unique_ptr<QIODevice> TAppTools::LoadStreamFromRes(const QString& ResName)
{
    const QString path = FindResource(ResName);
    auto file = std::make_unique<QFile>(path);
    if (path.isEmpty() || !file->open(QIODevice::ReadOnly))
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(ResName));
    return file;
}

QByteArray TAppTools::StreamToByteArray(QIODevice* Stream)
{
    if (!Stream)
        return {};
    // Goes back to the start, so a stream already partly read still gives its whole content. A
    // sequential device cannot go back and yields only what is left.
    if (!Stream->isSequential())
        Stream->seek(0);
    return Stream->readAll();
}

QByteArray TAppTools::LoadByteArrayFromRes(const QString& ResName)
{
    auto stream = LoadStreamFromRes(ResName);
    return StreamToByteArray(stream.get());
}

// ---------------------------------------------------------------- files

QByteArray TAppTools::LoadByteArrayFromFile(const QString& FileName)
{
    auto file = TFileTools::StreamOpenForRead(FileName);
    QByteArray data = file->readAll();
    // readAll returns what it got before a failure without reporting it, so the error has to be
    // asked for or a shortened file would pass as complete.
    if (file->error() != QFileDevice::NoError)
        throw EInOutError(file->errorString());
    return data;
}

void TAppTools::WriteByteArrayToFile(const QByteArray& data, const QString& fname)
{
    TFileTools::StreamSaveToFile(data, fname);
}

QString TAppTools::LoadStringFromFile(const QString& FileName)
{
    // Lines are joined with a plain line feed after their trailing blanks are cut: two empty
    // lines, "A  ", an empty line and "B" give "A", an empty line and "B". The line break ending
    // the last line is not kept.
    auto reader = TFileTools::StreamReaderCreate(FileName, TTextEncoding::Ansi, true, 4096);
    QString text;
    QString line;
    while (reader->Stream().readLineInto(&line)) {
        // Leading empty lines vanish; inner ones stay.
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += TrimBlanks(line, false);
    }
    return text;
}

void TAppTools::WriteStringToFile(const QString& str, const QString& FileName)
{
    // The system's encoding decides the bytes, so characters it lacks do not survive and the same
    // text may give another file elsewhere.
    QStringEncoder encoder(QStringConverter::System);
    const QByteArray bytes = encoder.encode(str);
    TFileTools::StreamSaveToFile(bytes, FileName);
}

// ---------------------------------------------------------------- scrambling

QByteArray TAppTools::CryptXOR(const QByteArray& data, const QByteArray& key)
{
    // Without this check i % k below would divide by zero.
    if (key.isEmpty())
        throw Exception(QStringLiteral("TAppTools.CryptXOR: empty key"));
    QByteArray out(data.size(), Qt::Uninitialized);
    const qsizetype k = key.size();
    // The key repeats along the data: with three key bytes, data byte 4 meets key byte 1. Applying
    // the same key twice restores the data, as 0x41 ^ 0x5A = 0x1B and 0x1B ^ 0x5A = 0x41, so one
    // function serves both directions.
    for (qsizetype i = 0; i < data.size(); ++i)
        out[i] = char(data[i] ^ key[i % k]);
    return out;
}

// Replaces the file by its scrambled form, and a second call with the same key turns it back.
// LoadByteArrayFromCryptedFile does the same in memory and leaves the file alone.
void TAppTools::CryptFile(const QString& fname)
{
    WriteByteArrayToFile(CryptXOR(LoadByteArrayFromFile(fname), ScrambleKey()), fname);
}

QByteArray TAppTools::LoadByteArrayFromCryptedFile(const QString& FileName)
{
    return CryptXOR(LoadByteArrayFromFile(FileName), ScrambleKey());
}

QByteArray TAppTools::ScrambleKey()
{
    {
        // The lock ends with this block, before the built-in key is fetched, since that may load a
        // resource and take the resource lock.
        std::lock_guard lock(gKeyMutex);
        if (!gScrambleKey.isEmpty())
            return gScrambleKey;
    }
    return BuiltInScrambleKey();
}

void TAppTools::SetScrambleKey(const QByteArray& key)
{
    std::lock_guard lock(gKeyMutex);
    // An empty key brings the built-in one back. Files scrambled under the previous key can be
    // read only once that key is set again.
    gScrambleKey = key;
}

QByteArray TAppTools::BuiltInScrambleKey()
{
    // Loaded on the first call and kept for the life of the process. If loading throws, the
    // variable stays uninitialised and the next call tries again.
    static const QByteArray key = LoadByteArrayFromRes(QStringLiteral("CRYPTKEY"));
    return key;
}

// ---------------------------------------------------------------- object tree

QStringList TAppTools::guiTreeDumpLines(const IGuiTreeNode& root)
{
    QStringList lines;
    // The start and end lines carry no "$$", so unlike the tree's lines they get the log's usual
    // header.
    lines << QString(77, QLatin1Char('-'))
          << QStringLiteral("---------------- TAppTools.guiTreeDump: START -------------------------------");
    DumpNode(root, 0, lines);
    lines << QStringLiteral("---------------- TAppTools.guiTreeDump: END   -------------------------------");
    return lines;
}

void TAppTools::guiTreeDump(const IGuiTreeNode& root)
{
    for (const QString& line : guiTreeDumpLines(root))
        LogDebug(line);
}

void TAppTools::guiTreeDump(QObject* root)
{
    if (!root)
        return;
    // Copied under the lock and called after it is released, so a factory may itself call
    // SetGuiTreeNodeFactory without a deadlock.
    TGuiTreeNodeFactory factory;
    {
        std::lock_guard lock(gGuiTreeMutex);
        factory = gGuiTreeNodeFactory;
    }
    std::unique_ptr<IGuiTreeNode> node = factory ? factory(root) : nullptr;
    // A factory may decline an object by returning null. The replacement is chosen for the root
    // only; further down, each node's Child decides what stands for its children.
    if (!node)
        node = std::make_unique<TQObjectTreeNode>(root);
    guiTreeDump(*node);
}

// An empty factory restores the plain QObject description from the next dump on.
void TAppTools::SetGuiTreeNodeFactory(TGuiTreeNodeFactory factory)
{
    std::lock_guard lock(gGuiTreeMutex);
    gGuiTreeNodeFactory = std::move(factory);
}
