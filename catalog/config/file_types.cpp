/*
 * Registers a file extension with the user's desktop by writing a MIME package, a desktop entry
 * and a default-handler line. Install drives it: it first looks for a foreign claim on the
 * extension and writes nothing if it finds one, then builds both texts, stores them where they
 * differ from what is on disk, and sets the handler. The argument string passes through
 * SplitArguments and then ExecQuoted, which share a marker character for the file's place.
 * Repeating Install with the same input leaves the files untouched and starts no database rebuild.
 */
#include "catalog/config/file_types.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/file_tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

QString XmlEscaped(QString s)
{
    // The ampersand goes first, or the ones brought in by the later replacements would be escaped
    // again: "<" would end as "&amp;lt;".
    return s.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"))
        .replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

// Stands for the opened file between SplitArguments and ExecQuoted. A control character keeps it
// apart from a real "%" in a path, which has to be doubled while this one becomes "%f".
const QChar kFileField(0x2);

// One argument of a desktop entry's Exec line: quoted, the characters the
// quoting reserves escaped, "%" doubled, and the file's place as "%f".
QString ExecQuoted(const QString& arg)
{
    // For example, 50% $x becomes "50%% \$x", quotes included.
    QString out(QLatin1Char('"'));
    for (const QChar c : arg) {
        if (c == kFileField) {
            out += QStringLiteral("%f");
            continue;
        }
        if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
        else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

// `"cfg=%cfg%" "order=%1"` -> the plain arguments, the file's place marked.
QStringList SplitArguments(const QString& arguments, const QString& cfgPath)
{
    // The separator is quote, one space, quote, so the first piece keeps its opening quote and the
    // last its closing one; the loop strips both. An empty string still yields one empty argument.
    QStringList out;
    for (QString a : arguments.split(QStringLiteral("\" \""))) {
        if (a.startsWith(QLatin1Char('"')))
            a.remove(0, 1);
        if (a.endsWith(QLatin1Char('"')))
            a.chop(1);
        // The file's place is marked before the path goes in, so a "%1" that happens to be part of
        // cfgPath stays literal.
        a.replace(QStringLiteral("%1"), QString(kFileField));
        a.replace(QStringLiteral("%cfg%"), cfgPath);
        out << a;
    }
    return out;
}

// A file that cannot be opened reads as empty, so callers cannot tell the two apart by the result.
QString ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Written only when it changes; true when it did.
bool WriteIfChanged(const QString& path, const QString& text)
{
    // The isFile test is needed because a missing file also reads as empty and would otherwise
    // count as unchanged when the text is empty.
    if (QFileInfo(path).isFile() && ReadText(path) == text)
        return false;
    TFileTools::MakeDirRec(QFileInfo(path).absolutePath());
    TFileTools::StreamSaveToFile(text.toUtf8(), path);
    return true;
}

// Another package of `dataDir` gives the extension a type.
bool ClaimedElsewhere(const QString& dataDir, const QString& ext, const QString& ownPackage)
{
    const QDir packages(QDir(dataDir).filePath(QStringLiteral("mime/packages")));
    // The quotes belong to the search text: "*.kzo" in quotes does not match a pattern for
    // "*.kzoo". A folder that does not exist lists no packages and so claims nothing.
    const QString glob = QStringLiteral("\"*.%1\"").arg(ext);
    for (const QString& name : packages.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        if (name == ownPackage)
            continue;
        if (ReadText(packages.filePath(name)).contains(glob, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Makes desktopId the default for mimeType and keeps the other lines and sections of the file as
// they are.
void SetDefaultHandler(const QString& mimeType, const QString& desktopId)
{
    const QString path =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("mimeapps.list"));
    QStringList lines = ReadText(path).split(QLatin1Char('\n'));
    // Text ending in a newline splits into a last empty piece, and so does a missing file;
    // dropping it avoids a growing tail of blank lines, as the newline is added again on writing.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString entry = mimeType + QLatin1Char('=') + desktopId;
    qsizetype section = lines.indexOf(QStringLiteral("[Default Applications]"));
    if (section < 0) {
        lines << QStringLiteral("[Default Applications]");
        section = lines.size() - 1;
    }
    // The section runs up to the next header or the end of the list.
    qsizetype end = section + 1;
    while (end < lines.size() && !lines[end].startsWith(QLatin1Char('[')))
        ++end;
    // The "=" in the comparison keeps a type from matching a longer one that begins with the same
    // text.
    for (qsizetype i = section + 1; i < end; ++i)
        if (lines[i].startsWith(mimeType + QLatin1Char('='))) {
            if (lines[i] == entry)
                return;
            // Removing a line shifts the rest, so the end moves too. With the header at 0, the old
            // entry at 1 and another at 2, end goes from 3 to 2 and the new entry is inserted
            // behind the other one, still inside the section.
            lines.removeAt(i);
            --end;
            break;
        }
    lines.insert(end, entry);
    WriteIfChanged(path, lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// Does nothing when the tool is not installed. Otherwise the tool runs detached, so its outcome is
// not known here.
void RefreshDatabase(const QString& tool, const QString& folder)
{
    const QString exe = QStandardPaths::findExecutable(tool);
    if (!exe.isEmpty())
        QProcess::startDetached(exe, {folder});
}

} // namespace

QString TFileTypeRegistration::MimePackageText() const
{
    // One arg call with three values fills all places in a single pass, so a "%1" inside the
    // description is not taken for a place.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "  <mime-type type=\"%1\">\n"
                          "    <comment>%2</comment>\n"
                          "    <glob pattern=\"*.%3\"/>\n"
                          "  </mime-type>\n"
                          "</mime-info>\n")
        .arg(MimeType(), XmlEscaped(description), ext);
}

QString TFileTypeRegistration::DesktopEntryText(const QString& program, const QString& cfgPath) const
{
    QString exec = ExecQuoted(program);
    for (const QString& a : SplitArguments(arguments, cfgPath))
        exec += QLatin1Char(' ') + ExecQuoted(a);
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Exec=%2\n"
                          "MimeType=%3;\n"
                          "NoDisplay=true\n"
                          "Terminal=false\n")
        .arg(description, exec, MimeType());
}

bool TFileTypeRegistration::Install(const QString& program, const QString& cfgPath, bool refresh) const
{
    const QString package = ProgramId() + QStringLiteral(".xml");
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (userData.isEmpty())
        throw Exception(QStringLiteral("TConfig.RegisterKZTfileExt: no user data folder"));
    // The first standard location is the user's own folder, which is checked separately below; the
    // rest are machine-wide.
    const QStringList systemData = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation).mid(1);
    for (const QString& dir : systemData)
        if (ClaimedElsewhere(dir, ext, {}))
            return false; // a machine-wide type wins
    // Here this type's own package is skipped, or a second Install would mistake the first one's
    // file for a foreign claim.
    if (ClaimedElsewhere(userData, ext, package))
        return false;
    const QString mimeDir = QDir(userData).filePath(QStringLiteral("mime"));
    const QString appsDir = QDir(userData).filePath(QStringLiteral("applications"));
    // The two results are kept apart because each database depends on one of the files.
    const bool mimeChanged = WriteIfChanged(QDir(mimeDir).filePath(QStringLiteral("packages/") + package), MimePackageText());
    const bool appChanged = WriteIfChanged(QDir(appsDir).filePath(ProgramId() + QStringLiteral(".desktop")),
                                           DesktopEntryText(program, cfgPath));
    // Runs even when both files were unchanged, so a default entry that was removed comes back.
    SetDefaultHandler(MimeType(), ProgramId() + QStringLiteral(".desktop"));
    if (refresh && mimeChanged)
        RefreshDatabase(QStringLiteral("update-mime-database"), mimeDir);
    if (refresh && appChanged)
        RefreshDatabase(QStringLiteral("update-desktop-database"), appsDir);
    return true;
}
