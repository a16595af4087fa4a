/*
 * Checks the name functions on their text results alone; no file is created. The long names are
 * measured through QFile::encodeName, because the limit counts encoded bytes and not characters.
 */
#include "sources/bluetooth/received_names.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(BluetoothPlainFileName, KeepsOnlyAPlainNameInsideTheFolder)
{
    // Each row gives a sent name and the plain name expected. The two surrogate rows differ on
    // purpose: a lone half becomes an underscore, while a whole pair must come through unchanged.
    struct Case {
        QString sent, plain;
    } cases[] = {
        {"photo.jpg", "photo.jpg"},
        {"../../../home/user/.bashrc", "bashrc"},
        {"DCIM\\100ANDRO\\IMG_2.JPG", "IMG_2.JPG"},
        {"/", "received"},
        {"", "received"},
        {"...", "received"},
        {" . ", "received"},
        {"photo.jpg. ", "photo.jpg"},
        {"tab\there.jpg", "tab_here.jpg"},
        {"del\x7f.jpg", "del_.jpg"},
        {"what?*<>:\".jpg", "what______.jpg"},
        {QString("lone") + QChar(0xD800) + ".jpg", "lone_.jpg"},
        {QString("pair") + QChar(0xD83D) + QChar(0xDE00) + ".jpg", QString("pair") + QChar(0xD83D) + QChar(0xDE00) + ".jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BluetoothPlainFileName(c.sent), c.plain) << c.sent.toStdString();
}

TEST(BluetoothPlainFileName, ALongNameIsShortenedToWhatTheDiskTakesKeepingItsType)
{
    const QString plain = BluetoothPlainFileName(QString(300, QChar(u'é')) + ".jpg");
    EXPECT_LE(QFile::encodeName(plain).size(), 255);
    EXPECT_TRUE(plain.endsWith(".jpg"));
    // Guards against cutting far more than needed: with UTF-8 names 129 characters remain.
    EXPECT_GT(plain.size(), 100);
}

TEST(BluetoothNumberedName, CountsBeforeTheExtension)
{
    EXPECT_EQ(BluetoothNumberedName("photo.jpg", 0), "photo.jpg");
    EXPECT_EQ(BluetoothNumberedName("photo.jpg", 1), "photo-1.jpg");
    EXPECT_EQ(BluetoothNumberedName("photo.tar.gz", 2), "photo.tar-2.gz");
    EXPECT_EQ(BluetoothNumberedName("received", 3), "received-3");
    // This name already fills all 255 bytes (251 letters and ".jpg"), so adding "-12" fits only if
    // three letters of the base give way.
    const QString longest = BluetoothPlainFileName(QString(300, 'a') + ".jpg");
    const QString numbered = BluetoothNumberedName(longest, 12);
    EXPECT_LE(QFile::encodeName(numbered).size(), 255);
    EXPECT_TRUE(numbered.endsWith("-12.jpg"));
}

} // namespace
