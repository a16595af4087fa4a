/*
 * Turns a name sent by a peer into one that can be used as a plain file name in the receiving
 * folder, and makes numbered variants of it. BluetoothPlainFileName keeps what follows the last
 * separator, then replaces refused characters, trims the ends and shortens the result, in that
 * order. BluetoothNumberedName works on a name already made plain and holds it to the same byte
 * limit, but doesn't replace or trim again.
 */
#include "sources/bluetooth/received_names.h"

#include <QFile>

namespace {

constexpr int kMaxNameBytes = 255;

// Neither slash is listed here: BluetoothPlainFileName has cut them away before this test runs.
bool IsReserved(QChar c)
{
    // Besides the control characters, what the other systems that may share
    // the folder refuse in a name.
    return c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"<>:\"|?*").contains(c);
}

QString Replaced(const QString& part)
{
    QString out;
    out.reserve(part.size());
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar c = part[i];
        // A valid surrogate pair is copied whole; a half without its partner is no character and
        // becomes one underscore.
        if (c.isHighSurrogate() && i + 1 < part.size() && part[i + 1].isLowSurrogate()) {
            out += c;
            out += part[++i];
        } else if (c.isSurrogate() || IsReserved(c)) {
            out += QLatin1Char('_');
        } else {
            out += c;
        }
    }
    return out;
}

QString Trimmed(QString name)
{
    // A leading dot would hide the file (and "." and ".." are folders);
    // trailing dots and spaces are dropped by other systems.
    qsizetype start = 0;
    while (start < name.size() && (name[start] == QLatin1Char('.') || name[start].isSpace()))
        ++start;
    qsizetype end = name.size();
    while (end > start && (name[end - 1] == QLatin1Char('.') || name[end - 1].isSpace()))
        --end;
    return name.mid(start, end - start);
}

QString Shortened(const QString& name)
{
    if (QFile::encodeName(name).size() <= kMaxNameBytes)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // An extension counts only up to 16 characters with its dot; a longer one is shortened like
    // the rest of the name.
    QString ext = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
    QString base = name.left(name.size() - ext.size());
    while (!base.isEmpty() && QFile::encodeName(base + ext).size() > kMaxNameBytes) {
        // The limit is in encoded bytes, so each round encodes again. With UTF-8, 300 "é" and
        // ".jpg" take 604 bytes and end as 125 "é" and ".jpg", 254 bytes.
        base.chop(1);
        if (!base.isEmpty() && base.back().isHighSurrogate())
            base.chop(1);
    }
    return base + ext;
}

} // namespace

QString BluetoothPlainFileName(const QString& peerName)
{
    // With no separator cut stays -1, and mid(0) takes the whole name.
    qsizetype cut = -1;
    for (qsizetype i = 0; i < peerName.size(); ++i)
        if (peerName[i] == QLatin1Char('/') || peerName[i] == QLatin1Char('\\'))
            cut = i;
    const QString name = Shortened(Trimmed(Replaced(peerName.mid(cut + 1))));
    return name.isEmpty() ? QStringLiteral("received") : name;
}

QString BluetoothNumberedName(const QString& name, int n)
{
    if (n < 1)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString tail = QLatin1Char('-') + QString::number(n) + (dot > 0 ? name.mid(dot) : QString());
    QString out = base + tail;
    while (QFile::encodeName(out).size() > kMaxNameBytes && out.size() > tail.size()) {
        // Removes the character just before the tail, so number and extension survive. A base of
        // 251 letters with "-12.jpg" drops to 248 letters, 255 bytes.
        out.remove(out.size() - tail.size() - 1, 1);
        if (out.size() > tail.size() && out[out.size() - tail.size() - 1].isHighSurrogate())
            out.remove(out.size() - tail.size() - 1, 1);
    }
    return out;
}
