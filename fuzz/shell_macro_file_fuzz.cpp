// Any bytes as a macro file (".kzmc"), read as the player reads it. What
// must hold for every input: no crash, leak or undefined behaviour (a
// refusal is an exception, and fine); a macro that loaded saves a file that
// loads again with the same operations; and the folder a macro names for
// its generated files is either refused or lies inside the order archive.
#include "shell/macro/macro_base.h"
#include "shell/macro/macro_ops.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

struct TWorld {
    TWorld()
    {
        if (!dir.isValid())
            Fail("no temporary folder", QString());
        archive = dir.filePath(QStringLiteral("Order Archive"));
        QDir().mkpath(archive);
        // A way out of the archive, as a hostile macro would look for.
        QDir().mkpath(dir.filePath(QStringLiteral("outside")));
        QFile::link(dir.filePath(QStringLiteral("outside")), archive + QStringLiteral("/out"));
    }
    QTemporaryDir dir;
    QString archive;
};

TWorld& World()
{
    static TWorld* w = new TWorld; // never destroyed: static destruction order is no part of an input
    return *w;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        Fail("cannot write", path);
}

QStringList ClassesOf(const TMacroDesc& desc)
{
    QStringList out;
    for (int i = 0; i < desc.OpCount(); ++i)
        out << desc.Op(i)->ClassName();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TWorld& w = World();
    const QString file = w.dir.filePath(QStringLiteral("macro.kzmc"));
    WriteFile(file, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    std::unique_ptr<TMacroDesc> desc;
    try {
        desc = TMacroDesc::LoadFromFile(file);
    } catch (const std::exception&) {
        return 0; // refused
    }
    if (!desc)
        Fail("a load gave no macro", QString());
    const QString root = QDir(w.archive).canonicalPath();
    for (int i = 0; i < desc->OpCount(); ++i) {
        const auto* out = dynamic_cast<const TMacroOpGeneratedFileOutput*>(desc->Op(i));
        if (!out)
            continue;
        QString folder;
        try {
            folder = MacroFolderUnderArchive(out->OutputPath, w.archive);
        } catch (const EMacro&) {
            continue; // refused
        }
        const QString clean = QDir::cleanPath(folder);
        const QString link = w.archive + QStringLiteral("/out");
        if (clean == link || clean.startsWith(link + QLatin1Char('/')))
            Fail("an output folder through the link out of the archive", out->OutputPath);
        const QString real = QFileInfo(folder).canonicalFilePath();
        if (real.isEmpty() ? !clean.startsWith(w.archive + QLatin1Char('/')) : !real.startsWith(root + QLatin1Char('/')))
            Fail("an output folder outside the archive", out->OutputPath);
    }
    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    try {
        desc->SaveToStream(saved);
    } catch (const std::exception& e) {
        Fail("a loaded macro does not save", ExceptionMessage(e));
    }
    const QString again = w.dir.filePath(QStringLiteral("again.kzmc"));
    WriteFile(again, saved.data());
    try {
        std::unique_ptr<TMacroDesc> back = TMacroDesc::LoadFromFile(again);
        if (ClassesOf(*back) != ClassesOf(*desc) || back->Loop != desc->Loop ||
            back->PlayAsFastAsPossible != desc->PlayAsFastAsPossible || back->MainFormWidth != desc->MainFormWidth ||
            back->MainFormHeight != desc->MainFormHeight)
            Fail("a saved macro loads otherwise", ClassesOf(*desc).join(QLatin1Char(' ')));
    } catch (const std::exception& e) {
        Fail("a saved macro does not load", ExceptionMessage(e));
    }
    return 0;
}
