/*
 * Builds small JPEG-like byte streams from segment helpers and checks how the marker walk judges
 * them. The fixtures carry correct lengths but meaningless contents, since the walk decodes no
 * picture. One table pairs each stream with its expected result; further tests cover the log text,
 * the starting position, scans longer than the read buffer and the file name filter. The last test
 * drives the save functions with fake savers and looks at what remains on disk.
 */
#include "foundation/tools/jfif_check.h"

#include "foundation/tools/file_tools.h"
#include "foundation/tools/testsupport/log_capture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Takes ints because 0xFF in a braced list of char would be a narrowing error where char is
// signed; the cast keeps the low eight bits.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

QByteArray Marker(int code)
{
    return Bytes({0xFF, code});
}

// A segment whose length field counts itself and the payload.
QByteArray Segment(int code, const QByteArray& payload)
{
    // A payload of 14 bytes gives 16, stored high byte first as 00 10.
    const int length = int(payload.size()) + 2;
    return Marker(code) + Bytes({length >> 8, length & 0xFF}) + payload;
}

const QByteArray kSOI = Marker(0xD8);
const QByteArray kEOI = Marker(0xD9);

QByteArray JfifApp0(int payloadSize = 14)
{
    // The explicit size keeps the zero after JFIF, and the nine bytes that follow bring the
    // payload to 14. Asking for 13 cuts the last one off, one short of what the checker accepts.
    QByteArray p = QByteArray("JFIF\0", 5) + Bytes({1, 1, 0, 0, 1, 0, 1, 0, 0});
    p.resize(payloadSize, '\0');
    return Segment(0xE0, p);
}

// Only the marker codes and lengths matter here; the table contents are filler.
QByteArray Tables()
{
    return Segment(0xDB, QByteArray(65, '\x01')) + Segment(0xC0, Bytes({8, 0, 16, 0, 16, 1, 1, 0x11, 0}))
           + Segment(0xC4, QByteArray(20, '\x02'));
}

QByteArray Sos()
{
    return Segment(0xDA, Bytes({1, 1, 0, 0, 63, 0}));
}

// Scan data with stuffed zeros, a restart marker and an odd length, so that
// markers fall on both halves of a byte pair.
QByteArray ScanData()
{
    return Bytes({0x12, 0xFF, 0x00, 0x34, 0x56}) + Marker(0xD0) + Bytes({0x78, 0xFF, 0x00, 0x9A});
}

// Comes to 149 bytes: SOI 2, APP0 18, tables 106, scan header 10, scan data 11, EOI 2. Tests that
// cut the stream at a fixed size depend on this layout.
QByteArray Complete()
{
    return kSOI + JfifApp0() + Tables() + Sos() + ScanData() + kEOI;
}

struct Fixture
{
    const char* name;
    QByteArray bytes;
    TJFIFcheckResult result;
};

std::vector<Fixture> Fixtures()
{
    const QByteArray body = Tables() + Sos() + ScanData();
    // An APP1 segment with a payload of 40 bytes. It is skipped by its length and never counts as
    // the JFIF segment.
    const QByteArray exif = Segment(0xE1, QByteArray("Exif\0\0MM\0*", 10) + QByteArray(30, '\0'));
    // In the fill byte row, mid(1) drops the 0xFF of the first table, so the run reads FF FF FF
    // DB. The segment longer than the file claims 256 bytes, thus a payload of 254, and supplies
    // five. A scan before SOI is reported only after its header has been read whole.
    return {
        {"complete", Complete(), TJFIFcheckResult::ok},
        {"fill bytes before markers", kSOI + JfifApp0() + Bytes({0xFF, 0xFF, 0xFF}) + Tables().mid(1) + Sos()
                                          + ScanData() + Bytes({0xFF, 0xFF}) + kEOI,
         TJFIFcheckResult::ok},
        {"odd scan length", kSOI + JfifApp0() + Tables() + Sos() + Bytes({1, 2, 3}) + kEOI, TJFIFcheckResult::ok},
        {"progressive scans", kSOI + JfifApp0() + Tables() + Sos() + ScanData() + Segment(0xC4, QByteArray(5, 3))
                                  + Sos() + ScanData() + kEOI,
         TJFIFcheckResult::ok},
        {"JFIF after the scan", kSOI + Tables() + Sos() + ScanData() + JfifApp0() + kEOI, TJFIFcheckResult::ok},
        {"markers before SOI", Segment(0xFE, "note") + kSOI + JfifApp0() + body + kEOI, TJFIFcheckResult::ok},
        {"anything after EOI", Complete() + "trailing junk", TJFIFcheckResult::ok},
        {"Exif beside JFIF", kSOI + JfifApp0() + exif + body + kEOI, TJFIFcheckResult::ok},
        {"empty", {}, TJFIFcheckResult::fileTruncated},
        {"ends inside the scan", Complete().left(Complete().size() - 3), TJFIFcheckResult::fileTruncated},
        {"ends after the scan header", kSOI + JfifApp0() + Tables() + Sos(), TJFIFcheckResult::fileTruncated},
        {"stray byte between segments", kSOI + JfifApp0() + "\x01" + body + kEOI, TJFIFcheckResult::fileTruncated},
        {"segment longer than the file", kSOI + JfifApp0() + Marker(0xDB) + Bytes({0x01, 0x00}) + "short",
         TJFIFcheckResult::segmentTruncated},
        {"length field cut", kSOI + Marker(0xE0) + Bytes({0x00}), TJFIFcheckResult::segmentTruncated},
        {"length 0", kSOI + Marker(0xE0) + Bytes({0, 0}) + body + kEOI, TJFIFcheckResult::segmentTruncated},
        {"length 1", kSOI + Marker(0xFE) + Bytes({0, 1}) + body + kEOI, TJFIFcheckResult::segmentTruncated},
        {"no JFIF segment", kSOI + body + kEOI, TJFIFcheckResult::noJfifSegment},
        {"Exif only", kSOI + exif + body + kEOI, TJFIFcheckResult::noJfifSegment},
        {"JFXX is not JFIF", kSOI + Segment(0xE0, QByteArray("JFXX\0", 5) + QByteArray(9, '\0')) + body + kEOI,
         TJFIFcheckResult::noJfifSegment},
        {"JFIF APP0 of 13 bytes", kSOI + JfifApp0(13) + body + kEOI, TJFIFcheckResult::noJfifSegment},
        {"JFIF in APP1", kSOI + Segment(0xE1, QByteArray("JFIF\0", 5) + QByteArray(9, '\0')) + body + kEOI,
         TJFIFcheckResult::noJfifSegment},
        {"no scan", kSOI + JfifApp0() + Tables() + kEOI, TJFIFcheckResult::noImageData},
        {"second SOI", kSOI + JfifApp0() + kSOI + body + kEOI, TJFIFcheckResult::unexpectedSOI},
        {"EOI before SOI", kEOI + Complete(), TJFIFcheckResult::unexpectedEOI},
        {"scan before SOI", Sos() + Complete(), TJFIFcheckResult::unexpectedSOS},
    };
}

} // namespace

TEST(JfifCheck, WalksTheMarkersOfByteFixtures)
{
    for (const Fixture& f : Fixtures()) {
        QBuffer buffer;
        buffer.setData(f.bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        TJFIFchecker checker(buffer);
        EXPECT_EQ(checker.IsFormatOk(), f.result == TJFIFcheckResult::ok) << f.name;
        // The reason is checked besides the return value, since a fixture could otherwise fail for
        // the wrong cause.
        EXPECT_EQ(checker.Result(), f.result) << f.name;
    }
}

TEST(JfifCheck, LogsTheReasonAtError)
{
    struct Case { QByteArray bytes; std::vector<const char*> entries; };
    const QByteArray complete = Complete();
    // The stray byte row needs its trailing 0xFF: bytes are read in pairs before the first is
    // judged, so a lone 0x01 would end as missing data and log no invalid data entry.
    const Case cases[] = {
        {complete.left(complete.size() - 3),
         {"ERROR", "TJFIFchecker.IsFormatOk -> false: file truncated: EOI not found, JFIF seg found, Img data found"}},
        {{}, {"TJFIFchecker.IsFormatOk -> false: file truncated: EOI not found, JFIF seg not found, Img data not found"}},
        {kSOI + Marker(0xE0) + Bytes({0, 1}),
         {"TJFIFchecker.readMarker: invalid segment length found", "TJFIFchecker.IsFormatOk -> false: segment truncated"}},
        {kSOI + JfifApp0() + "\x01\xFF",
         {"TJFIFchecker.readMarker: invalid data found", "JFIF seg found, Img data not found"}},
        {complete, {"DEBUG", "TJFIFchecker.IsFormatOk -> true: EOI found and JFIF seg found"}},
    };
    for (const auto& c : cases) {
        // Created anew for each case and before the walk, so that the walk's entries are captured.
        TLogCapture log;
        QBuffer buffer;
        buffer.setData(c.bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        TJFIFchecker::IsImageOk(buffer);
        for (const char* entry : c.entries)
            EXPECT_TRUE(log.Text().contains(QString::fromLatin1(entry))) << entry << "\n" << log.Text().toStdString();
    }
}

TEST(JfifCheck, ChecksFromTheStreamPosition)
{
    QBuffer buffer;
    buffer.setData("HEADER" + Complete());
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // Starts at the letters of the prefix, where the first byte is not 0xFF.
    EXPECT_FALSE(TJFIFchecker::IsImageOk(buffer));
    // The failed check has moved the device forward through its buffered read, so the position is
    // set explicitly to the first byte after the six-letter prefix.
    buffer.seek(6);
    EXPECT_TRUE(TJFIFchecker::IsImageOk(buffer));
}

TEST(JfifCheck, LongScansAcrossReadBuffers)
{
    QByteArray scan;
    // Every 97th step adds a stuffed pair, and the other bytes stay below 0x80, so no 0xFF here
    // opens a real marker. The scan exceeds 300000 bytes against a read buffer of 65536.
    for (int i = 0; i < 300000; ++i)
        scan += (i % 97 == 0) ? QByteArray("\xFF\x00", 2) : QByteArray(1, char(i & 0x7F));
    const QByteArray good = kSOI + JfifApp0() + Tables() + Sos() + scan + kEOI;
    // The cuts remove the whole EOI, then only its code; in the second case the search finds a
    // final 0xFF with nothing after it.
    for (const auto& [bytes, ok] : {std::pair{good, true}, std::pair{good.left(good.size() - 2), false},
                                    std::pair{good.left(good.size() - 1), false}}) {
        QBuffer buffer;
        buffer.setData(bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        EXPECT_EQ(TJFIFchecker::IsImageOk(buffer), ok);
    }
}

TEST(JfifCheck, OnlyJpegNamesAreChecked)
{
    const std::pair<const char*, bool> names[] = {
        {"a.jpg", true},  {"a.JPG", true},   {"b.jpeg", true}, {"b.JPEG", true}, {"/x/c.JpEg", true},
        {"a.jpe", false}, {"a.png", false},  {"jpg", false},   {"a.jpg.tmp", false},
    };
    for (const auto& [name, jpeg] : names)
        EXPECT_EQ(TJFIFchecker::IsJpegFileName(QString::fromLatin1(name)), jpeg) << name;

    QTemporaryDir tmp;
    // SOI and APP0 take 20 bytes, so the cut at 40 falls inside the first table segment.
    const QByteArray corrupt = Complete().left(40);
    for (const char* name : {"bad.png", "bad.jpe"}) {
        QFile f(tmp.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(corrupt);
        // Closing flushes QFile's buffer, so the check that opens the file by name sees all the
        // bytes.
        f.close();
        EXPECT_FALSE(TJFIFchecker::IsImageOk(f.fileName()));
        // The same corrupt bytes pass without an exception here, because the name alone decides
        // whether the file is checked.
        EXPECT_NO_THROW(TJFIFchecker::CheckImageOk(f.fileName()));
    }
    QFile bad(tmp.filePath("bad.JPG"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(corrupt);
    bad.close();
    try {
        TJFIFchecker::CheckImageOk(bad.fileName());
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Image " + bad.fileName() + " corrupted");
    }
    // A JPEG name that cannot be opened raises instead of giving false.
    EXPECT_THROW(TJFIFchecker::IsImageOk(tmp.filePath("missing.jpg")), EFOpenError);
}

TEST(JfifCheck, SaveAndCheckLeavesNoBadFileBehind)
{
    // Replaces the pause between retries with one that does nothing, so the deletions below do not
    // wait. The setting outlives this test's objects, hence the reset at the end.
    TFileTools::SetRetryPause([](int) {});
    QTemporaryDir tmp;
    const QString jpg = tmp.filePath("print.jpg");
    const auto writer = [](const QByteArray& bytes, bool result = true) {
        // Captures by value, because the returned function is called after the arguments of
        // `writer` are gone. With `result` false it still writes the bytes, leaving a partial file
        // that must be deleted.
        return [bytes, result](const QString& name) {
            QFile f(name);
            if (!f.open(QIODevice::WriteOnly))
                return false;
            f.write(bytes);
            return result;
        };
    };
    struct Case {
        const char* what;
        TJFIFchecker::TSaveProc save;
        TJFIFchecker::TExifProc exif;
        const char* message; // nullptr: success
    };
    const QByteArray good = Complete();
    // Rows share one path, so the truncated row starts with the good file of the row before it.
    // The last row cuts the file to 20 bytes, exactly SOI and APP0, so the next marker is missing.
    const Case cases[] = {
        {"good", writer(good), {}, nullptr},
        {"good with Exif", writer(good), [](const QString&) {}, nullptr},
        {"truncated", writer(good.left(good.size() - 4)), {}, "corrupted"},
        {"codec failure", writer(good.left(10), false), {}, "Saving bitmap failed."},
        {"saver raises", [](const QString& n) -> bool {
             QFile f(n);
             f.open(QIODevice::WriteOnly);
             throw EInOutError("disk full");
         }, {}, "disk full"},
        {"Exif raises", writer(good), [](const QString&) { throw Exception("exif"); }, "exif"},
        // The check runs on the file as the Exif step left it.
        {"Exif breaks the file", writer(good), [](const QString& n) { QFile(n).resize(20); }, "corrupted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString message;
        try {
            TJFIFchecker::SaveToFilePlusExifAndCheck(jpg, c.save, c.exif);
        } catch (const Exception& e) {
            message = e.Message();
        }
        if (c.message) {
            EXPECT_TRUE(message.contains(QString::fromLatin1(c.message))) << message.toStdString();
            EXPECT_FALSE(QFileInfo::exists(jpg));
        } else {
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
            EXPECT_TRUE(QFileInfo::exists(jpg));
        }
    }
    // Checks the type, not just the text, through the overload without an Exif step.
    EXPECT_THROW(TJFIFchecker::SaveToFileAndCheck(jpg, writer(good, false)), EBitmapSavingFailed);

    const QString png = tmp.filePath("frame.png");
    // The content is no picture at all, yet the file stays: other extensions are saved without a
    // structural check.
    EXPECT_NO_THROW(TJFIFchecker::SaveToFileAndCheck(png, writer("not checked")));
    EXPECT_TRUE(QFileInfo::exists(png));
    TFileTools::SetRetryPause(nullptr);
}
