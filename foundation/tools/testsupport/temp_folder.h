/*
 * Gives each test a fresh folder, removed with the fixture, and takes file names relative to it.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A test with a temporary folder of its own and small helpers on its files.
class TTempFolderTest : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }

    QString path(const QString& rel) const { return tmp.filePath(rel); }
    void write(const QString& rel, const QByteArray& data)
    {
        // Opening a file for writing does not create its parent folders.
        QDir().mkpath(QFileInfo(path(rel)).absolutePath());
        QFile f(path(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QByteArray read(const QString& rel) const
    {
        QFile f(path(rel));
        // The marker tells a missing file from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    bool exists(const QString& rel) const { return QFileInfo::exists(path(rel)); }

    QTemporaryDir tmp;
};
