#pragma once

// What a test needs to know of a PDF file the printer service wrote: the
// pages' paper sizes and the pictures drawn, as Qt's PDF writer lays them out
// (plain object dictionaries, pictures as DCT streams).

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <vector>

struct TPdfSummary
{
    bool Read = false;
    std::vector<QSizeF> PagesInPoints;
    std::vector<QImage> Images;

    static TPdfSummary Of(const QString& path)
    {
        TPdfSummary s;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return s;
        const QByteArray data = f.readAll();
        s.Read = data.startsWith("%PDF-");
        static const QRegularExpression mediaBox(
            QStringLiteral("/MediaBox \\[\\s*([-0-9.]+)\\s+([-0-9.]+)\\s+([-0-9.]+)\\s+([-0-9.]+)\\s*\\]"));
        qsizetype from = 0;
        while ((from = data.indexOf("obj\n", from)) >= 0) {
            const qsizetype end = data.indexOf("endobj", from);
            if (end < 0)
                break;
            const QByteArray object = data.mid(from, end - from);
            from = end;
            const qsizetype streamAt = object.indexOf("stream\n");
            const QByteArray dict = streamAt >= 0 ? object.left(streamAt) : object;
            if (dict.contains("/Type /Page\n")) {
                const auto m = mediaBox.match(QString::fromLatin1(dict));
                if (m.hasMatch())
                    s.PagesInPoints.emplace_back(m.captured(3).toDouble() - m.captured(1).toDouble(),
                                                 m.captured(4).toDouble() - m.captured(2).toDouble());
                else
                    s.PagesInPoints.emplace_back();
            } else if (dict.contains("/Subtype /Image") && dict.contains("/DCTDecode") && streamAt >= 0) {
                const qsizetype bytesAt = streamAt + 7;
                const qsizetype bytesEnd = object.lastIndexOf("endstream");
                s.Images.push_back(QImage::fromData(object.mid(bytesAt, bytesEnd - bytesAt), "JPEG"));
            }
        }
        return s;
    }

    // Points to millimetres.
    static double Mm(double points) { return points * 25.4 / 72.0; }
};
