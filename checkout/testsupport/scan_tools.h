#pragma once

// The outside readers the checkout's tests check printed and painted
// receipts with: zbar reads bar codes back from a picture, poppler turns a
// PDF into pictures and text. scripts/setup.sh installs both.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace ScanTools {

// The tool's path, empty when it is not installed.
inline QString Tool(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

// What the tool wrote on its standard output; empty when it failed or took
// more than 30 seconds.
inline QString Run(const QString& tool, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(Tool(tool), args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every Code 128 symbol zbar finds in the picture, one text each, in the
// order zbar reports them (top to bottom).
inline QStringList DecodeCode128(const QString& pngPath)
{
    const QString out = Run(QStringLiteral("zbarimg"),
                            {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                             QStringLiteral("-Scode128.enable"), pngPath});
    QStringList texts = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return texts;
}

// A bitmap with transparent spaces laid on white with a quiet zone of
// `margin` pixels, as paper would show it, written to `pngPath`.
inline bool SaveOnWhite(const QImage& image, const QString& pngPath, int margin = 40)
{
    QImage page(image.width() + 2 * margin, image.height() + 2 * margin, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.drawImage(margin, margin, image);
    p.end();
    return page.save(pngPath, "PNG");
}

// The PDF's pages as PNG files at `dpi` ("<prefix>-1.png", ...), their paths.
inline QStringList PdfToPngs(const QString& pdfPath, const QString& prefix, int dpi)
{
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                     QStringLiteral("-aa"), QStringLiteral("no"), QStringLiteral("-aaVector"),
                                     QStringLiteral("no"), pdfPath, prefix});
    const QFileInfo fi(prefix);
    QStringList found =
        QDir(fi.path()).entryList({fi.fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
    for (QString& f : found)
        f = QDir(fi.path()).filePath(f);
    return found;
}

// The PDF's text, lines in reading order (layout kept).
inline QStringList PdfText(const QString& pdfPath)
{
    const QString out = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    QStringList lines;
    for (const QString& l : out.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            lines << l.trimmed();
    return lines;
}

} // namespace ScanTools
