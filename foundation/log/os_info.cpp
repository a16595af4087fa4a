/*
 * Builds a one-line system description from os-release text and the uname fields. OsDescription
 * gathers the inputs, and OsDescriptionFrom parses them as plain values, so it can be run on fixed
 * text. Either source may be missing: the name then falls back to Linux, the version numbers to 0
 * and the bitness to the pointer size of this process.
 */
#include "foundation/log/os_info.h"

#include "foundation/texts/format.h"

#include <QFile>
#include <QList>

#include <sys/utsname.h>

namespace {

// os-release values may be quoted and backslash-escaped, shell style.
QString osReleaseValue(const QByteArray& text, const QByteArray& key)
{
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        // Matching from the line start, with the '=', keeps NAME from finding PRETTY_NAME. The
        // first matching line wins.
        if (!line.startsWith(key + '='))
            continue;
        QByteArray v = line.mid(key.size() + 1);
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        QByteArray out;
        for (qsizetype i = 0; i < v.size(); ++i) {
            // A backslash at the very end has nothing to escape and is kept.
            if (v.at(i) == '\\' && i + 1 < v.size())
                ++i;
            out += v.at(i);
        }
        return QString::fromUtf8(out);
    }
    return {};
}

QByteArray readOsRelease()
{
    // The first file that opens is used, even if it is empty.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile f(QString::fromLatin1(path));
        if (f.open(QIODevice::ReadOnly))
            return f.readAll();
    }
    return {};
}

} // namespace

QString OsDescriptionFrom(const QByteArray& osRelease, const QString& kernelRelease, const QString& machine)
{
    QString name = osReleaseValue(osRelease, "PRETTY_NAME");
    if (name.isEmpty())
        name = osReleaseValue(osRelease, "NAME");
    if (name.isEmpty())
        name = QStringLiteral("Linux");

    // "6.1.0-18-amd64": major 6, minor 1, build 0; missing parts are 0.
    int numbers[3] = {0, 0, 0};
    const QString numeric = kernelRelease.section(QLatin1Char('-'), 0, 0);
    const QStringList parts = numeric.split(QLatin1Char('.'));
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        numbers[i] = parts.at(i).toInt();

    // s390x is 64-bit without a 64 in its name; i686 and armv7l come out as 32-bit.
    const bool is64 = machine.isEmpty() ? sizeof(void*) == 8
                                        : machine.contains(QLatin1String("64")) || machine == QLatin1String("s390x");
    const QString edition = is64 ? QStringLiteral("64-bit Edition") : QStringLiteral("32-bit Edition");
    // %5:s takes argument 5, counted from 0, so the 0 at index 4 is passed over.
    return FormatText(QStringLiteral("%s (Version %d.%d, Build %d, %5:s)"),
                      {name, numbers[0], numbers[1], numbers[2], 0, edition});
}

QString OsDescription()
{
    struct utsname u {};
    if (uname(&u) != 0)
        return OsDescriptionFrom(readOsRelease(), QString(), QString());
    return OsDescriptionFrom(readOsRelease(), QString::fromUtf8(u.release), QString::fromUtf8(u.machine));
}
