/*
 * Collects the files an order produces under names that repeat from run to run, then compares such
 * a folder with a reference folder. Reset prepares the folder, Add takes one file at a time, and
 * End closes the collection. Pictures have to be added before the XML that mentions them, because
 * Add rewrites the XML with the names gathered so far. The comparison masks XML values that change
 * between runs and compares pictures byte by byte.
 */
#include "foundation/log/log_file.h"
#include "foundation/tools/file_tools.h"
#include "shell/macro/macro_base.h"
#include "shell/macro/macro_play.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Trailing white space of each line, a carriage return included, and empty lines at the end are
// dropped, so files that differ only in these compare as equal.
QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EMacro(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    QStringList lines = QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        qsizetype n = line.size();
        while (n > 0 && line.at(n - 1).isSpace())
            --n;
        line.truncate(n);
    }
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char('\n'));
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EMacro(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    return f.readAll();
}

// The test is case-sensitive; a name with any other ending is treated as a picture.
bool isXml(const QString& name)
{
    return name.endsWith(QLatin1String(".xml"));
}

}

void TMacroOpGeneratedFileOutput::Reset(const QString& archiveRoot)
{
    // This raises for a folder outside the archive, so it has to come before anything is deleted.
    fOutputPathAbs = MacroFolderUnderArchive(OutputPath, archiveRoot);
    if (QFileInfo(fOutputPathAbs).isDir())
        TFileTools::DeleteDirFilesRec(fOutputPathAbs);
    else
        TFileTools::MakeDirRec(fOutputPathAbs);
    // Names and index start afresh with each run, otherwise the same pictures would get other
    // numbers than in the reference.
    fGenerationEnd = false;
    fGenerationIndex = 0;
    fNames.clear();
}

void TMacroOpGeneratedFileOutput::Add(int labOrderNumber, const QString& filePath)
{
    const QFileInfo src(filePath);
    if (!isXml(src.fileName())) {
        // The extension runs from the last dot. For order 7, the third picture "photo.jpg" has
        // index 2 and becomes "007-000002.jpg".
        const QString ext = src.fileName().contains(QLatin1Char('.'))
                                ? src.fileName().mid(src.fileName().lastIndexOf(QLatin1Char('.')))
                                : QString();
        const QString name = QString::asprintf("%03d-%06d", labOrderNumber, fGenerationIndex) + ext;
        fNames.insert(name, src.fileName());
        const QString target = fOutputPathAbs + QLatin1Char('/') + name;
        // QFile::copy does not overwrite, so an existing target ends here too. The index moves on
        // only after a successful copy.
        if (!QFile::copy(filePath, target))
            throw EMacro(QStringLiteral("Cannot copy file \"%1\" to \"%2\"").arg(filePath, target));
        ++fGenerationIndex;
        return;
    }
    // XML files keep their own name behind the order number, as in "007-order.xml", and do not use
    // up an index.
    const QString name = QString::asprintf("%03d-", labOrderNumber) + src.fileName();
    QString text = readText(filePath);
    // Source names of pictures may differ from run to run; putting the generated names in their
    // place makes the text comparable.
    for (auto it = fNames.cbegin(); it != fNames.cend(); ++it)
        text.replace(it.value(), it.key());
    TFileTools::StreamSaveToFile(text.toLocal8Bit(), fOutputPathAbs + QLatin1Char('/') + name);
}

void TMacroOpGeneratedFileOutput::End()
{
    fNames.clear();
    // Set last: the flag is atomic, so a thread that sees it true also sees the names cleared.
    fGenerationEnd = true;
}

// Puts a fixed token in place of the content of each listed element, so whatever DateCommande
// holds reads RPL006 on both sides. Only the first occurrence is masked, and only when its opening
// tag has no attributes; an absent or unclosed element is left alone.
QString MacroMaskXml(QString text)
{
    static const struct {
        const char* element;
        const char* token;
    } masks[] = {
        {"LastUpdateBook", "RPL001"},     {"LastUpdateCalendar", "RPL002"},
        {"LastUpdateConsumer", "RPL003"}, {"LastUpdateTemplate", "RPL004"},
        {"PrivacyPolicyAcceptDate", "RPL005"}, {"DateCommande", "RPL006"},
        {"DatePassage", "RPL007"},        {"NumeroVersion", "RPL008"},
    };
    for (const auto& m : masks) {
        const QString open = QStringLiteral("<%1>").arg(QLatin1String(m.element));
        const QString close = QStringLiteral("</%1>").arg(QLatin1String(m.element));
        const qsizetype start = text.indexOf(open);
        if (start < 0)
            continue;
        const qsizetype from = start + open.size();
        const qsizetype end = text.indexOf(close, from);
        if (end < 0)
            continue;
        text.replace(from, end - from, QLatin1String(m.token));
    }
    return text;
}

// Goes through both folders to the end and logs each difference before raising once, so a single
// run shows them all. Only files directly in the folders count, not those in subfolders.
void MacroFileCompare(const QString& output, const QString& reference)
{
    LogInfoFmt(QStringLiteral("macro files comparison: output=%s, compare to=%s"), {output, reference});
    const QStringList outFiles = QDir(output).entryList(QDir::Files, QDir::Name);
    const QStringList refFiles = QDir(reference).entryList(QDir::Files, QDir::Name);
    bool differs = false;
    int pictures = 0, pictureDiffs = 0, xmls = 0, xmlDiffs = 0;
    // A file missing on one side raises the total as well as the differences. With three pictures
    // in the output, one of them changed, and a fourth only in the reference, the message says
    // 2/4.
    const auto countMissing = [&](const QString& name) {
        differs = true;
        if (isXml(name)) {
            ++xmls;
            ++xmlDiffs;
        } else {
            ++pictures;
            ++pictureDiffs;
        }
    };
    if (outFiles.size() != refFiles.size()) {
        differs = true;
        LogInfoFmt(QStringLiteral(" -> difference in count: output=%d, compare to=%d"),
                   {qint64(outFiles.size()), qint64(refFiles.size())});
    }
    for (const QString& name : outFiles) {
        const QString outPath = output + QLatin1Char('/') + name;
        const QString refPath = reference + QLatin1Char('/') + name;
        if (!refFiles.contains(name)) {
            LogInfoFmt(QStringLiteral(" -> %s: difference: does not exist in 'compare to' folder"), {name});
            countMissing(name);
            continue;
        }
        if (!isXml(name)) {
            ++pictures;
            // Pictures are compared without any masking, so a single changed byte is a difference.
            const QByteArray a = readBytes(outPath), b = readBytes(refPath);
            if (a != b) {
                differs = true;
                ++pictureDiffs;
                LogInfoFmt(QStringLiteral(" -> %s: difference in content: output=%d bytes, 'compare to' folder=%d bytes"),
                           {name, qint64(a.size()), qint64(b.size())});
            }
            continue;
        }
        ++xmls;
        const QString a = MacroMaskXml(readText(outPath)), b = MacroMaskXml(readText(refPath));
        if (a != b) {
            differs = true;
            ++xmlDiffs;
            LogInfoFmt(QStringLiteral(" -> %s: difference in content: output=%d chars, 'compare to' folder=%d chars"),
                       {name, qint64(a.size()), qint64(b.size())});
        }
    }
    // Files present on both sides were compared above; this pass adds only those the output lacks.
    for (const QString& name : refFiles)
        if (!outFiles.contains(name)) {
            LogInfoFmt(QStringLiteral(" -> %s: difference: does not exist in output folder"), {name});
            countMissing(name);
        }
    if (differs)
        throw ESystem(QStringLiteral("Macro player: There are differences in generated files compared to reference "
                                     "path:\n%1/%2 image(s), %3/%4 xml file(s) with differences !\n(See logs for "
                                     "details)")
                          .arg(pictureDiffs)
                          .arg(pictures)
                          .arg(xmlDiffs)
                          .arg(xmls));
    LogInfo(QStringLiteral("macro files comparison: generated files are OK"));
}
