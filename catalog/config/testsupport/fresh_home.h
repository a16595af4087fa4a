#pragma once

#include "catalog/config/config.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

// A station with nothing on disk yet: HOME, the temporary and the runtime
// folder point into a fresh folder for the test, and a program folder of its
// own stands for the one beside the program. The variables come back after.
class TFreshHome : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fRoot.isValid());
        Keep("HOME", Folder(QStringLiteral("home")));
        Keep("TMPDIR", Folder(QStringLiteral("tmp")));
        Keep("XDG_RUNTIME_DIR", Folder(QStringLiteral("run")));
        ::chmod(QFile::encodeName(fRoot.filePath(QStringLiteral("run"))).constData(), 0700);
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
            Keep(name, QString());
        fProgram = Folder(QStringLiteral("program"));
    }
    void TearDown() override
    {
        for (const auto& [name, value] : fSaved) {
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
    }

    QString Folder(const QString& name)
    {
        const QString path = fRoot.filePath(name);
        QDir().mkpath(path);
        return path;
    }
    QString Home() const { return fRoot.filePath(QStringLiteral("home")); }
    QString UserConfigFile() const { return Home() + QStringLiteral("/.config/RJM/Lumacraft/Lumacraft.kvcfg"); }
    QString ProgramConfigFile() const { return fProgram + QStringLiteral("/Lumacraft.kvcfg"); }

    TConfig::TEnvironment Env(QStringList args = {}) const
    {
        TConfig::TEnvironment env;
        env.args = std::move(args);
        env.programFolder = fProgram;
        env.programPath = fProgram + QStringLiteral("/lumacraft");
        env.legacyFixedPath = fRoot.filePath(QStringLiteral("nowhere/Tolvane.exe.config"));
        env.registerFileTypes = false;
        env.refreshDesktopDatabases = false; // no background work outliving the test
        return env;
    }
    // A station whose files all lie beside `cfg` (named on the command line).
    TConfig::TEnvironment EnvWithCfg(const QString& cfg) const
    {
        return Env({QStringLiteral("cfg=") + cfg});
    }

    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void Write(const QString& path, const QByteArray& data)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }
    static unsigned Mode(const QString& path)
    {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    }

    QTemporaryDir fRoot;
    QString fProgram;

private:
    void Keep(const char* name, const QString& value)
    {
        fSaved.emplace(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    std::map<QByteArray, QByteArray> fSaved;
};
