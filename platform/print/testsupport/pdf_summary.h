#pragma once

// What a test needs to know of a PDF file the printer service wrote: each
// page's paper and where pictures were drawn on it, and the pictures, as
// Qt's PDF writer lays them out (plain object dictionaries, page content as
// Flate streams, pictures as DCT streams).

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QtEndian>
#include <array>
#include <vector>

struct TPdfPage
{
    QSizeF PaperInPoints;
    // Each picture drawn, in points from the bottom-left corner.
    std::vector<QRectF> DrawnImages;
};

struct TPdfSummary
{
    bool Read = false;
    std::vector<TPdfPage> Pages;
    std::vector<QImage> Images;

    size_t PageCount() const { return Pages.size(); }

    static TPdfSummary Of(const QString& path)
    {
        TPdfSummary s;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return s;
        const QByteArray data = f.readAll();
        s.Read = data.startsWith("%PDF-");

        struct Object { QByteArray dict, stream; };
        QMap<int, Object> objects;
        static const QRegularExpression objStart(QStringLiteral("(?:^|\\n)(\\d+) 0 obj\\n"));
        auto it = objStart.globalMatch(QString::fromLatin1(data));
        while (it.hasNext()) {
            const auto m = it.next();
            const qsizetype from = m.capturedEnd();
            const qsizetype end = data.indexOf("endobj", from);
            if (end < 0)
                break;
            const QByteArray body = data.mid(from, end - from);
            const qsizetype streamAt = body.indexOf("stream\n");
            Object o;
            o.dict = streamAt >= 0 ? body.left(streamAt) : body;
            if (streamAt >= 0)
                o.stream = body.mid(streamAt + 7, body.lastIndexOf("endstream") - streamAt - 7);
            objects.insert(m.captured(1).toInt(), o);
        }

        static const QRegularExpression mediaBox(
            QStringLiteral("/MediaBox \\[\\s*([-0-9.]+)\\s+([-0-9.]+)\\s+([-0-9.]+)\\s+([-0-9.]+)\\s*\\]"));
        static const QRegularExpression contents(QStringLiteral("/Contents (\\d+) 0 R"));
        for (const Object& o : objects) {
            if (o.dict.contains("/Subtype /Image") && o.dict.contains("/DCTDecode"))
                s.Images.push_back(QImage::fromData(o.stream, "JPEG"));
            if (!o.dict.contains("/Type /Page\n"))
                continue;
            TPdfPage page;
            const QString dict = QString::fromLatin1(o.dict);
            if (const auto m = mediaBox.match(dict); m.hasMatch())
                page.PaperInPoints = QSizeF(m.captured(3).toDouble() - m.captured(1).toDouble(),
                                            m.captured(4).toDouble() - m.captured(2).toDouble());
            if (const auto m = contents.match(dict); m.hasMatch())
                page.DrawnImages = drawnImages(inflate(objects.value(m.captured(1).toInt()).stream));
            s.Pages.push_back(page);
        }
        return s;
    }

    // Points to millimetres.
    static double Mm(double points) { return points * 25.4 / 72.0; }

private:
    static QByteArray inflate(const QByteArray& zlib)
    {
        QByteArray sized(4, 0);
        qToBigEndian<quint32>(64u << 20, sized.data());
        return qUncompress(sized + zlib);
    }

    // Follows the graphics state's matrix through q, Q and cm; each Do of a
    // picture maps the unit square.
    static std::vector<QRectF> drawnImages(const QByteArray& content)
    {
        using M = std::array<double, 6>;
        std::vector<QRectF> out;
        M ctm{1, 0, 0, 1, 0, 0};
        QList<M> stack;
        QList<double> numbers;
        for (const QByteArray& tok : content.simplified().split(' ')) {
            bool isNumber = false;
            const double v = tok.toDouble(&isNumber);
            if (isNumber) {
                numbers.append(v);
                continue;
            }
            if (tok == "q") {
                stack.append(ctm);
            } else if (tok == "Q") {
                if (!stack.isEmpty())
                    ctm = stack.takeLast();
            } else if (tok == "cm" && numbers.size() >= 6) {
                const double* n = numbers.constData() + numbers.size() - 6;
                const M o = ctm;
                ctm = {n[0] * o[0] + n[1] * o[2], n[0] * o[1] + n[1] * o[3],
                       n[2] * o[0] + n[3] * o[2], n[2] * o[1] + n[3] * o[3],
                       n[4] * o[0] + n[5] * o[2] + o[4], n[4] * o[1] + n[5] * o[3] + o[5]};
            } else if (tok == "Do") {
                out.push_back(QRectF(QPointF(ctm[4], ctm[5]), QPointF(ctm[4] + ctm[0], ctm[5] + ctm[3])).normalized());
            }
            numbers.clear();
        }
        return out;
    }
};
