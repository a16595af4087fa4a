/*
 * Turns the bytes of a camera's print order into a list of valid jobs, or logs the reason and
 * gives null. The stream overload only collects bytes; the other one decodes them and hands the
 * text to the reader, which works line by line. A "[JOB]" line opens a job, definitions fill it,
 * and the next section or the end of the text closes it, when it joins the order only if it is
 * valid. A malformed line throws and discards the whole order, while a bad quantity or a refused
 * path costs at most its own job.
 */
#include "catalog/dpof/auto_print_mrk.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

namespace {

// Windows-1252 where it differs from Latin-1 (0x80 to 0x9F); the five codes
// it leaves undefined keep their own value, as the system's decoder does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Cuts every character up to code 32 from both ends, so NUL and other control characters go as
// well as blanks, while a no-break space (160) stays. Text made only of such characters comes back
// empty.
QString trimLow(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

bool isSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

// Cuts at the last separator and drops it too: "E:\MISC" gives "E:". A path without a separator
// gives an empty string, which is how climbing past the top shows up in ResolveImgSrc.
QString withoutLastComponent(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path[i]))
            return path.left(i);
    return {};
}

QString lastComponent(const QString& path) { return path.mid(withoutLastComponent(path).size() + 1); }

// A quantity as the camera writes it: decimal digits, leading zeros allowed.
bool readQty(const QString& value, qint32& qty)
{
    QString digits = value;
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative || digits.startsWith(QLatin1Char('+')))
        digits.remove(0, 1);
    // Nine digits at most, leading zeros included, keep toInt() within 32 bits.
    if (digits.isEmpty() || digits.size() > 9)
        return false;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    const int v = negative ? -digits.toInt() : digits.toInt();
    // "-0" passes as 0. On every failure qty keeps the value it had, which is 0 in a fresh job.
    if (v < 0 || v > 9999)
        return false;
    qty = v;
    return true;
}

// A path that names its own root: a leading separator or a drive ("E:").
bool isAbsolute(const QString& value)
{
    if (!value.isEmpty() && isSeparator(value[0]))
        return true;
    // Any first component that ends in a colon counts, so "root:\x" is absolute just like "E:/x".
    const QString first = value.section(QRegularExpression(QStringLiteral("[\\\\/]")), 0, 0);
    return first.endsWith(QLatin1Char(':'));
}

} // namespace

// The line machine of one file; fills the order it is given.
class TAutoPrintMrkReader
{
public:
    TAutoPrintMrkReader(TAutoPrintMrk& mrk, const QString& abspath, const QString& mediumRoot)
        : fMrk(mrk), fParseAbspath(withoutLastComponent(abspath)), fMediumRoot(mediumRoot)
    {
        // ResolveImgSrc appends its own "\" to the root before comparing, so "root:\S\" must
        // become "root:\S" here. A root made only of separators ends up empty and takes the
        // default below.
        while (!fMediumRoot.isEmpty() && isSeparator(fMediumRoot.back()))
            fMediumRoot.chop(1);
        fMrk.fFileName = abspath;
        if (fMediumRoot.isEmpty())
            fMediumRoot = lastComponent(fParseAbspath).compare(QLatin1String("MISC"), Qt::CaseInsensitive) == 0
                              ? withoutLastComponent(fParseAbspath)
                              : fParseAbspath;
    }

    void Read(const QString& text)
    {
        // CR, LF and CR LF each end one line, but LF CR counts as two, the second one empty. A
        // break at the very end adds no further line.
        qsizetype pos = 0;
        while (pos < text.size()) {
            qsizetype end = pos;
            while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
                ++end;
            readLine(text.mid(pos, end - pos));
            if (end < text.size() && text[end] == QLatin1Char('\r') && end + 1 < text.size()
                && text[end + 1] == QLatin1Char('\n'))
                ++end;
            pos = end + 1;
        }
        // No section line follows the last job, so it has to be closed here, before the count is
        // checked.
        closeJob();
        if (fMrk.fJobs.Count() == 0)
            throw Exception(QStringLiteral("Autprint.mrk is empty"));
    }

    int LineNo() const { return fParseLineNo; }

private:
    void readLine(const QString& raw)
    {
        // Counted before blank lines are skipped, so that a logged number matches the line in the
        // file.
        ++fParseLineNo;
        const QString line = trimLow(raw);
        if (line.isEmpty())
            return;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')) || line.size() < 2)
                throw Exception(QStringLiteral("Missing end character ']' on section line (syntax: [section name])"));
            sectionStart(line.mid(1, line.size() - 2));
        } else if (line.startsWith(QLatin1Char('<'))) {
            if (!line.endsWith(QLatin1Char('>')) || line.size() < 2)
                throw Exception(QStringLiteral("Missing end character '>'"));
            definition(line.mid(1, line.size() - 2));
        } else {
            definition(line);
        }
    }

    void sectionStart(const QString& name)
    {
        // Any section ends the open job, but only the exact name "JOB" starts a new one; "[ JOB ]"
        // does not.
        closeJob();
        if (name == QLatin1String("JOB"))
            fParseJob = std::make_unique<TAutoPrintMrkJob>();
    }

    void definition(const QString& line)
    {
        // The first "=" splits the line, so a value may contain more of them. The check comes
        // before the test for an open job, so a line without "=" rejects the file even outside a
        // job.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            throw Exception(
                QStringLiteral("Missing character '=' on definition line (syntax: var name=var value)"));
        if (!fParseJob)
            return;
        const QString name = trimLow(line.left(eq));
        QString value = trimLow(line.mid(eq + 1));
        // A lone quote both starts and ends the value, hence the size test. A value with a quote
        // at one end only stays as it is.
        if (value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.size() < 2 ? QString() : value.mid(1, value.size() - 2);
        // Names must match exactly, including case; unknown ones are ignored. If a name is
        // repeated the later line wins, so a refused second source clears an accepted first one,
        // whereas an unreadable second quantity leaves the first in place.
        if (name == QLatin1String("IMG SRC"))
            fParseJob->fAbsPath = imgSrc(value);
        else if (name == QLatin1String("PRT QTY"))
            readQty(value, fParseJob->fQty);
        else if (name == QLatin1String("PRT TYP"))
            fParseJob->fType = value;
    }

    // A refused path comes back empty, which makes the job invalid without stopping the reading.
    // An empty value gives the same result but no warning.
    QString imgSrc(const QString& value)
    {
        const QString path = TAutoPrintMrk::ResolveImgSrc(fParseAbspath, value, fMediumRoot);
        if (path.isEmpty() && !value.isEmpty())
            LogWarnFmt(QStringLiteral("TAutoPrintMrk.TryLoadCreate(%s): picture outside the medium refused (line no %d): %s"),
                       {fMrk.fFileName, fParseLineNo, value});
        return path;
    }

    void closeJob()
    {
        // The move leaves fParseJob null, so definitions in a section other than "[JOB]" find no
        // job to fill. An invalid job is destroyed on return.
        std::unique_ptr<TAutoPrintMrkJob> job = std::move(fParseJob);
        if (job && job->isValid())
            fMrk.fJobs.Add(job.release());
    }

    TAutoPrintMrk& fMrk;
    // Stays 0 until a line is read; TryLoadCreate then logs no line number.
    int fParseLineNo = 0;
    std::unique_ptr<TAutoPrintMrkJob> fParseJob;
    // The folder of the order file, not the file's own path.
    QString fParseAbspath;
    QString fMediumRoot;
};

bool TAutoPrintMrkJob::isValid() const
{
    // The defaults (0 and two empty strings) all fail here, so a job lacking any of the three
    // definitions is dropped.
    return fQty > 0 && !fAbsPath.isEmpty() && fType == QLatin1String("STD");
}

QString TAutoPrintMrk::DecodeText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringDecoder(QStringDecoder::Utf8)(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // For example 0x80 takes entry 0 and becomes U+20AC, while 0xE9 lies outside the table and
        // stays U+00E9.
        text[i] = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

QString TAutoPrintMrk::ResolveImgSrc(const QString& folder, const QString& value, const QString& mediumRoot)
{
    if (isAbsolute(value))
        return {};
    // With folder "E:\MISC" and root "E:", "../DCIM/a.jpg" goes to "E:", "E:\DCIM" and
    // "E:\DCIM\a.jpg". "../../a.jpg" goes to "E:", then to an empty string, then to "\a.jpg",
    // which fails the check at the end.
    const QStringList parts = value.split(QRegularExpression(QStringLiteral("[\\\\/]")));
    QString result;
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty())
            continue;
        // A leading separator was refused above, so part 0 is empty only for an empty value;
        // result then stays empty and is refused.
        if (i == 0)
            result = folder;
        if (part == QLatin1String(".."))
            result = withoutLastComponent(result);
        else if (part != QLatin1String("."))
            result += QLatin1Char('\\') + part;
    }
    // The order names pictures of its own card only.
    if (!result.startsWith(mediumRoot + QLatin1Char('\\')) || result.size() <= mediumRoot.size() + 1)
        return {};
    return result;
}

IAutoPrintMrkPtr TAutoPrintMrk::TryLoadCreate(const QByteArray& bytes, const QString& abspath,
                                              const QString& mediumRoot)
{
    auto mrk = std::make_shared<TAutoPrintMrk>();
    // Declared outside the try block because the handler needs its line number. It refers to *mrk,
    // so mrk must be created first.
    TAutoPrintMrkReader reader(*mrk, abspath, mediumRoot);
    try {
        reader.Read(DecodeText(bytes));
        return mrk;
    } catch (const std::exception& ex) {
        const QString at = reader.LineNo() > 0 ? QStringLiteral("(line no %1)").arg(reader.LineNo()) : QString();
        LogErrorFmt(QStringLiteral("TAutoPrintMrk.TryLoadCreate(%s%s)"), {abspath, at}, ex);
        return nullptr;
    }
}

IAutoPrintMrkPtr TAutoPrintMrk::TryLoadCreate(QIODevice& stm, const QString& abspath, const QString& mediumRoot)
{
    QByteArray bytes;
    try {
        if (!stm.isReadable())
            throw EInOutError(QStringLiteral("stream not readable: ") + stm.errorString());
        // readAll() does not throw on a read error; whatever bytes it returns are parsed, and none
        // at all end as an empty order.
        bytes = stm.readAll();
    } catch (const std::exception& ex) {
        LogErrorFmt(QStringLiteral("TAutoPrintMrk.TryLoadCreate(%s%s)"), {abspath, QString()}, ex);
        return nullptr;
    }
    return TryLoadCreate(bytes, abspath, mediumRoot);
}
