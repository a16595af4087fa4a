/*
 * Checks the orientation transforms on small in-memory pictures, and the Exif reading and writing
 * on files in a temporary directory. The orientation test compares with a pixel mapping worked out
 * separately from the code under test. The file tests go through the ImageExifFile fixture, which
 * prepares and inspects files with Exiv2 directly or with raw bytes, so a mistake shared by
 * TImageExif's reading and writing would still show.
 */
#include "order/images/image_exif.h"

#include "foundation/tools/jfif_check.h"
#include "foundation/tools/testsupport/log_capture.h"

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

namespace {

QImage Upright()
{
    // Every pixel its own colour, so any wrong turn or flip shows.
    QImage u(3, 2, QImage::Format_RGB32);
    // Pixel (2, 1) gets red 90, green 120 and blue 35. The 3 by 2 size also makes a wrong quarter
    // turn show in the dimensions.
    for (int y = 0; y < u.height(); ++y)
        for (int x = 0; x < u.width(); ++x)
            u.setPixel(x, y, qRgb(40 * x + 10, 100 * y + 20, 7 * (x + 3 * y)));
    return u;
}

// The stored picture for a tag, from the tag's meaning (where the stored
// first row and first column lie in the upright picture).
QImage StoredFor(const QImage& u, int tag)
{
    const int W = u.width(), H = u.height();
    const bool transposed = tag >= 5;
    QImage s(transposed ? H : W, transposed ? W : H, QImage::Format_RGB32);
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            int ux = x, uy = y;
            // (x, y) is the stored pixel and (ux, uy) the upright one it holds. For tag 6 the
            // stored corner (0, 0) comes from (2, 0), the upper right, and a clockwise quarter
            // turn brings it back there.
            switch (tag) {
            case 2: ux = W - 1 - x; break;
            case 3: ux = W - 1 - x; uy = H - 1 - y; break;
            case 4: uy = H - 1 - y; break;
            case 5: ux = y; uy = x; break;
            case 6: ux = W - 1 - y; uy = x; break;
            case 7: ux = W - 1 - y; uy = H - 1 - x; break;
            case 8: ux = y; uy = H - 1 - x; break;
            default: break;
            }
            s.setPixel(x, y, u.pixel(ux, uy));
        }
    return s;
}

TEST(ExifOrientation, EveryTagMakesTheStoredPictureUpright)
{
    const QImage u = Upright();
    for (int tag = 1; tag <= 8; ++tag) {
        SCOPED_TRACE(tag);
        // transformed shifts the result back to the origin, so the negative coordinates the
        // transform yields do not matter here. The conversion makes the pixel values comparable
        // whatever format it returns.
        const QImage shown = StoredFor(u, tag)
                                 .transformed(TExifOrientation::FromTag(tag).UprightTransform())
                                 .convertToFormat(QImage::Format_RGB32);
        // Stops here on a wrong size, as the loops below could then read pixels outside the shown
        // picture.
        ASSERT_EQ(shown.size(), u.size());
        for (int y = 0; y < u.height(); ++y)
            for (int x = 0; x < u.width(); ++x)
                EXPECT_EQ(shown.pixel(x, y), u.pixel(x, y)) << x << "," << y;
    }
}

TEST(ExifOrientation, MirroredTagsAreFlaggedAndUnknownTagsAreUpright)
{
    struct Case { int tag; int deg; bool mirrored; };
    const Case cases[] = {{0, 0, false}, {1, 0, false}, {2, 0, true},   {3, 180, false}, {4, 180, true},
                          {5, 90, true}, {6, 90, false}, {7, 270, true}, {8, 270, false}, {9, 0, false}};
    for (const Case& c : cases) {
        const TExifOrientation o = TExifOrientation::FromTag(c.tag);
        EXPECT_EQ(o.RotationDeg, c.deg) << c.tag;
        EXPECT_EQ(o.Mirrored, c.mirrored) << c.tag;
    }
}

class ImageExifFile : public ::testing::Test
{
protected:
    // Without fill the file has no Exif block. The helpers use EXPECT because ASSERT needs a
    // function returning void.
    QString Jpeg(const QString& name, const std::function<void(Exiv2::ExifData&)>& fill = {})
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QImage(40, 30, QImage::Format_RGB32).save(path, "JPEG"));
        if (fill) {
            auto img = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
            img->readMetadata();
            Exiv2::ExifData exif;
            fill(exif);
            img->setExifData(exif);
            img->writeMetadata();
        }
        return path;
    }
    QString TextFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // A picture whose Exif block holds one Make entry of the given type and
    // the given offset of a next directory, written byte by byte.
    QString DamagedExif(const QString& name, quint16 type, quint32 next)
    {
        const QString path = Jpeg(name);
        // The length is given because the literal's zero byte would otherwise end it. II announces
        // low byte first, the order in which u16 and u32 write.
        QByteArray tiff("II*\0", 4);
        const auto u16 = [&](quint16 v) { tiff.append(char(v & 0xff)).append(char(v >> 8)); };
        const auto u32 = [&](quint32 v) {
            u16(quint16(v & 0xffff));
            u16(quint16(v >> 16));
        };
        u32(8); // the first directory
        u16(1); // one entry, its four bytes in place
        u16(0x010f);
        u16(type);
        // With type 2 these are four characters, counting the closing zero, which fit in the entry
        // itself, so no offset to a value elsewhere is needed.
        u32(4);
        tiff.append("abc\0", 4);
        // 0 ends the chain of directories; 0xffff points far beyond this block of 26 bytes.
        u32(next);
        const QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
        // A JPEG segment's length counts its own two bytes but not the marker: 6 + 26 + 2 gives
        // 34, stored high byte first, unlike the numbers inside the block.
        const int length = int(app1.size()) + 2;
        QByteArray bytes = Bytes(path);
        // Position 2 is right behind the start-of-image marker, ahead of the segments the file
        // already has.
        bytes.insert(2, QByteArray("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + app1);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    static QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    static std::string Tag(const QString& path, const char* key)
    {
        auto img = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        img->readMetadata();
        auto it = img->exifData().findKey(Exiv2::ExifKey(key));
        return it == img->exifData().end() ? std::string("<none>") : it->toString();
    }
    // Each test has its own fixture object and so its own directory, removed with its files when
    // the test ends.
    QTemporaryDir dir;
};

TEST_F(ImageExifFile, ReadsOrientationResolutionAndDate)
{
    const QString path = Jpeg("o6.jpg", [](Exiv2::ExifData& e) {
        e["Exif.Image.Orientation"] = uint16_t(6);
        e["Exif.Image.XResolution"] = Exiv2::URational(300, 1);
        // 600/2 must come out as 300 too, which shows that the denominator is used.
        e["Exif.Image.YResolution"] = Exiv2::URational(600, 2);
        e["Exif.Image.ResolutionUnit"] = uint16_t(2);
        e["Exif.Photo.DateTimeOriginal"] = "2019:03:05 14:07:09";
    });
    const auto d = TImageExif::Read(path);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Orientation, 6);
    EXPECT_FLOAT_EQ(d->ResolutionX, 300);
    EXPECT_FLOAT_EQ(d->ResolutionY, 300);
    EXPECT_EQ(d->DateTimeOriginal, QDateTime(QDate(2019, 3, 5), QTime(14, 7, 9)));
}

TEST_F(ImageExifFile, CentimetreResolutionIsGivenPerInch)
{
    const QString path = Jpeg("cm.jpg", [](Exiv2::ExifData& e) {
        e["Exif.Image.XResolution"] = Exiv2::URational(100, 1);
        e["Exif.Image.YResolution"] = Exiv2::URational(100, 1);
        e["Exif.Image.ResolutionUnit"] = uint16_t(3);
    });
    const auto d = TImageExif::Read(path);
    ASSERT_TRUE(d);
    EXPECT_FLOAT_EQ(d->ResolutionX, 254);
    EXPECT_EQ(d->Orientation, 1);
    EXPECT_FALSE(d->DateTimeOriginal.isValid());
}

TEST_F(ImageExifFile, NoBlockOrNoPictureGivesNothing)
{
    // Three ways to no result: a picture without a block, a file that is no picture, and a path
    // that does not exist.
    EXPECT_FALSE(TImageExif::Read(Jpeg("plain.jpg")));
    EXPECT_FALSE(TImageExif::Read(TextFile("not.jpg", "not a picture")));
    EXPECT_FALSE(TImageExif::Read(dir.filePath("missing.jpg")));
}

TEST_F(ImageExifFile, LibraryMessagesOnADamagedBlockReachTheProcessLogAtTheirLevel)
{
    struct Case { quint16 type; quint32 next; const char* entry; };
    // Type 99 is no TIFF type and gives a warning; the second case has a valid type but a next
    // offset out of range. The patterns hold Exiv2's own wording, so a library that words it
    // differently fails here.
    const Case cases[] = {
        {99, 0, "^WARN [^\\r\\n]*:Exiv2: Directory Image, entry 0x010f has unknown Exif \\(TIFF\\) type 99"},
        {2, 0xffff, "^ERROR [^\\r\\n]*:Exiv2: Directory Image: Next pointer is out of bounds"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // A new capture for each case, started before the read, keeps the first case's entry from
        // satisfying the second.
        TLogCapture log;
        TImageExif::Read(DamagedExif(QStringLiteral("d%1.jpg").arg(n++), c.type, c.next));
        // The option lets ^ match at the start of each log line, not just of the whole text.
        const QRegularExpression entry(QString::fromLatin1(c.entry), QRegularExpression::MultilineOption);
        EXPECT_TRUE(entry.match(log.Text()).hasMatch()) << log.Text().toStdString();
    }
}

TEST_F(ImageExifFile, WrittenBlockHoldsOnlySoftwareAndDateAndTheFileStaysComplete)
{
    const QString path = Jpeg("sent.jpg", [](Exiv2::ExifData& e) {
        e["Exif.Image.Orientation"] = uint16_t(8);
        e["Exif.Image.Make"] = "Camera maker";
    });
    ASSERT_TRUE(TJFIFchecker::IsImageOk(path));
    TImageExif::WriteSoftwareAndDate(path, QStringLiteral("VANDREL Lumacraft"),
                                     QDateTime(QDate(2020, 12, 31), QTime(23, 59, 58)));
    EXPECT_TRUE(TJFIFchecker::IsImageOk(path));
    EXPECT_EQ(Tag(path, "Exif.Image.Software"), "VANDREL Lumacraft");
    EXPECT_EQ(Tag(path, "Exif.Photo.DateTimeOriginal"), "2020:12:31 23:59:58");
    EXPECT_EQ(Tag(path, "Exif.Image.Make"), "<none>");
    EXPECT_EQ(Tag(path, "Exif.Image.Orientation"), "<none>");
    EXPECT_FALSE(QImage(path).isNull());
}

TEST_F(ImageExifFile, WritingIntoWhatIsNoPictureRaises)
{
    const QString text = TextFile("bad.jpg", "nothing");
    // Both the unrecognised file and the missing one must raise the program's Exception, not an
    // Exiv2 error.
    EXPECT_THROW(TImageExif::WriteSoftwareAndDate(text, QStringLiteral("x"), QDateTime::currentDateTime()), Exception);
    EXPECT_THROW(TImageExif::WriteSoftwareAndDate(dir.filePath("none.jpg"), QStringLiteral("x"),
                                                  QDateTime::currentDateTime()),
                 Exception);
}

TEST_F(ImageExifFile, SentFileGetsTheBlockOnlyWhenTheOrderPrintsDates)
{
    const QDateTime when(QDate(2018, 7, 1), QTime(8, 30, 0));
    struct Case { bool printsDates; bool hasDate; bool written; };
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const QString path = Jpeg(QStringLiteral("s%1.jpg").arg(n++));
        const QByteArray before = Bytes(path);
        TImageExif::SaveForSentFile(c.printsDates, c.hasDate, when, "/m/IMG.JPG", path);
        // Comparing whole files shows that a skipped case leaves each byte as it was.
        EXPECT_EQ(Bytes(path) != before, c.written);
        EXPECT_EQ(Tag(path, "Exif.Image.Software"), c.written ? "VANDREL Lumacraft" : "<none>");
        EXPECT_TRUE(TJFIFchecker::IsImageOk(path));
    }
}

TEST_F(ImageExifFile, SentFileThatCannotTakeTheBlockIsLeftAlone)
{
    const QString text = TextFile("bad.jpg", "nothing");
    // Both flags are true, so the write is tried and fails; the error must stay inside and the
    // text file unchanged.
    EXPECT_NO_THROW(TImageExif::SaveForSentFile(true, true, QDateTime::currentDateTime(), "/m/x.jpg", text));
    EXPECT_EQ(Bytes(text), "nothing");
}

}  // namespace
