// Any bytes as the station's configuration file, loaded as at start. What
// must hold for every input: no crash, leak or undefined behaviour, and
// nothing raised (a failure ends in the message the window shows); a file
// that does not load is kept aside, never lost, and what the station writes
// in its place loads again without being kept aside itself.
#include "catalog/config/config.h"
#include "foundation/texts/exceptions.h"

#include <QCoreApplication>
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
        // The replay test's main has one already.
        if (!QCoreApplication::instance())
            app = std::make_unique<QCoreApplication>(argc, argv);
        if (!dir.isValid())
            Fail("no temporary folder", QString());
    }
    int argc = 1;
    char name[32] = "catalog_config_file_fuzz";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    QTemporaryDir dir;
};

TWorld& World()
{
    static TWorld* w = new TWorld; // never destroyed: static destruction order is no part of an input
    return *w;
}

TConfig::TEnvironment EnvFor(const QString& folder, const QString& file)
{
    TConfig::TEnvironment env;
    env.args = QStringList{QStringLiteral("cfg=") + file};
    env.programFolder = folder + QStringLiteral("/program");
    env.programPath = env.programFolder + QStringLiteral("/lumacraft");
    env.legacyFixedPath = folder + QStringLiteral("/nowhere/Tolvane.exe.config");
    env.registerFileTypes = false;
    env.refreshDesktopDatabases = false;
    return env;
}

QStringList KeptAside(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("Lumacraft.kvcfg.damaged-*")}, QDir::Files | QDir::Hidden);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TWorld& w = World();
    const QString folder = w.dir.filePath(QStringLiteral("station"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/Lumacraft.kvcfg");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            Fail("cannot write", file);
    }
    QString message;
    try {
        TConfig cfg(EnvFor(folder, file));
        message = cfg.IOerrorMsg();
    } catch (const std::exception& e) {
        Fail("the configuration raised", ExceptionMessage(e));
    }
    const QStringList aside = KeptAside(folder);
    if (aside.size() > 1)
        Fail("kept aside more than once", aside.join(QLatin1Char(' ')));
    if (!aside.isEmpty()) {
        if (message.isEmpty())
            Fail("kept aside without saying why", aside[0]);
        QFile kept(folder + QLatin1Char('/') + aside[0]);
        if (!kept.open(QIODevice::ReadOnly) || kept.readAll() != bytes)
            Fail("the file kept aside is not the one that failed", aside[0]);
    }
    if (!QFileInfo(file).isFile())
        Fail("no configuration file written", file);
    try {
        TConfig again(EnvFor(folder, file));
    } catch (const std::exception& e) {
        Fail("the configuration raised", ExceptionMessage(e));
    }
    if (KeptAside(folder) != aside)
        Fail("what the station wrote does not load", file);
    return 0;
}
