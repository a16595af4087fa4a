// Any bytes as the kernel's mount table (/proc/self/mountinfo). What must
// hold for every input: no crash or undefined behaviour; the table reads
// line by line (the whole text gives what its lines give one by one); and
// every entry read, written back in the table's own escaped form, reads as
// the same entry.
#include "sources/drives/mount_table.h"

#include <QByteArrayList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what, const QByteArray& detail)
{
    std::fprintf(stderr, "%s: %s\n", what, detail.constData());
    std::abort();
}

// As the kernel writes a field: blank, tab, newline and backslash as \ooo
// (and a field of a lone "-", which the kernel's absolute paths never are,
// so that it is not taken for the separator).
QByteArray Escaped(const QString& field)
{
    if (field == QLatin1String("-"))
        return "\\055";
    QByteArray out;
    for (const char c : field.toUtf8()) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\' || c == '\0')
            out += '\\' + QByteArray::number(quint8(c), 8).rightJustified(3, '0');
        else
            out += c;
    }
    return out; // an empty field stays empty: two blanks in a row
}

QByteArray LineOf(const TMountEntry& e)
{
    return "36 35 " + QByteArray::number(e.devMajor) + ':' + QByteArray::number(e.devMinor) + ' ' +
           Escaped(e.fsRoot) + ' ' + Escaped(e.mountPoint) + ' ' + (e.readOnly ? "ro" : "rw") +
           ",relatime shared:1 - " + Escaped(e.fsType) + ' ' + Escaped(e.source) + " rw";
}

bool Same(const TMountEntry& a, const TMountEntry& b)
{
    return a.mountPoint == b.mountPoint && a.source == b.source && a.fsType == b.fsType && a.fsRoot == b.fsRoot &&
           a.devMajor == b.devMajor && a.devMinor == b.devMinor && a.readOnly == b.readOnly;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::vector<TMountEntry> all = TMountTableLinux::Parse(text);
    const QByteArrayList lines = text.split('\n');
    if (all.size() > size_t(lines.size()))
        Fail("more entries than lines", QByteArray::number(qulonglong(all.size())));
    std::vector<TMountEntry> oneByOne;
    for (const QByteArray& line : lines)
        for (TMountEntry& e : TMountTableLinux::Parse(line))
            oneByOne.push_back(std::move(e));
    if (oneByOne.size() != all.size())
        Fail("lines read one by one differ", QByteArray::number(qulonglong(oneByOne.size())));
    for (size_t i = 0; i < all.size(); ++i) {
        if (!Same(all[i], oneByOne[i]))
            Fail("lines read one by one differ", all[i].mountPoint.toUtf8());
        const QByteArray line = LineOf(all[i]);
        const std::vector<TMountEntry> again = TMountTableLinux::Parse(line);
        if (again.size() != 1 || !Same(again[0], all[i]))
            Fail("an entry written back reads otherwise", line);
    }
    return 0;
}
