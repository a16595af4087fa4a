/*
 * Checks the print order reader through its public entry points. One table feeds whole files to
 * TryLoadCreate and compares the jobs, the null result and the log text; a second gives single
 * paths to ResolveImgSrc. Three separate tests cover a medium root named by the caller, reading
 * from the middle of a stream, and a stream that was never opened.
 */
#include "catalog/dpof/auto_print_mrk.h"

#include "foundation/tools/testsupport/log_capture.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// A virtual id that mixes both separators. Cutting two components leaves "root:\/media/card", the
// default medium root for the cases that use this path.
const QString kCardFile = QStringLiteral("root:\\/media/card\\MISC\\AUTPRINT.MRK");

// The header a camera writes before its jobs.
QByteArray header()
{
    // The "GEN CRT" value starts with a quote but does not end with one. None of these lines may
    // affect a job, since no "[JOB]" is open yet.
    return "[HDR]\r\nGEN REV = 01.10\r\nGEN CRT = \"CAMERA\" -01.00\r\nGEN DTM = 2024:03:05:10:00:00\r\n\r\n";
}

// Writes the source in angle brackets and quotes. "PRT PID" and "IMG FMT" are names the reader
// does not know and has to pass over. Cases that need an unquoted source spell out their own
// bytes.
QByteArray job(const QByteArray& type, const QByteArray& qty, const QByteArray& src)
{
    return "[JOB]\r\nPRT PID = 001\r\nPRT TYP = " + type + "\r\nPRT QTY = " + qty
           + "\r\nIMG FMT = EXIF2 -J\r\n<IMG SRC = \"" + src + "\">\r\n";
}

struct TJobSeen {
    QString path;
    int qty;
};

// An empty job list means that TryLoadCreate must return null. A log text may go with either
// outcome: in "LeadingSeparatorRefused" one job is refused with a warning while the next still
// makes an order.
struct TMrkCase {
    const char* name;
    QByteArray bytes;
    std::vector<TJobSeen> jobs;  // empty: no order
    // Only a part of the expected log text; null skips that check.
    const char* logged = nullptr;
};

std::vector<TJobSeen> jobsOf(const IAutoPrintMrkPtr& mrk)
{
    // A null order and an order without jobs look the same here, so the caller tests the pointer
    // separately.
    std::vector<TJobSeen> out;
    if (mrk)
        for (int i = 0; i < mrk->Jobs().Count(); ++i)
            out.push_back({mrk->Jobs()[i]->AbsPath(), mrk->Jobs()[i]->Qty()});
    return out;
}

const QString kPic1 = QStringLiteral("root:\\/media/card\\DCIM\\100ABCDE\\IMG_0001.JPG");
const QString kPic2 = QStringLiteral("root:\\/media/card\\DCIM\\100ABCDE\\IMG_0002.JPG");

std::vector<TMrkCase> mrkCases()
{
    // "../" climbs from "MISC" to the card, so this source resolves to kPic1 and the next one to
    // kPic2.
    const QByteArray j1 = job("STD", "001", "../DCIM/100ABCDE/IMG_0001.JPG");
    const QByteArray j2 = job("STD", "002", "../DCIM/100ABCDE/IMG_0002.JPG");
    // Several cases depend on exact counts. "EmptyLineNumberIsTheLastLine" has three lines with
    // text, an empty one and one of blanks, which makes 5. chopped(2) removes just the final CR
    // LF, while chopped(10) cuts back to "../DCIM" and so loses the ">". Byte strings containing
    // NUL need their length given, or they would end at the first NUL: the cut UTF-16 case has 2
    // bytes of mark, 8 for "[JOB" and 1 of the "]", 11 in all.
    return {
        {"StandardJobWithQuotedSourceAndLeadingZeros", header() + j2, {{kPic2, 2}}},
        {"TwoJobsInFileOrder", header() + j1 + j2, {{kPic1, 1}, {kPic2, 2}}},
        {"LastJobClosedAtEndWithoutNewline", header() + j1.chopped(2), {{kPic1, 1}}},
        {"IndexAndSizePrintsDropped",
         header() + job("IDX", "001", "../DCIM/a.jpg") + job("SIZ", "001", "../DCIM/b.jpg") + j1, {{kPic1, 1}}},
        {"OnlyDroppedJobsGiveNothing", header() + job("IDX", "001", "../DCIM/a.jpg") + job("STD", "000", "../DCIM/a.jpg"),
         {}, "Autprint.mrk is empty"},
        {"EmptyLineNumberIsTheLastLine", "[JOB]\r\nPRT TYP = STD\r\nPRT QTY = 1\r\n\r\n   \r\n", {},
         "(line no 5)"},
        {"QuantityOutOfRangeLeavesZero", header() + job("STD", "10000", "../DCIM/a.jpg"), {}, "Autprint.mrk is empty"},
        {"QuantityNotANumberLeavesZero", header() + job("STD", "2x", "../DCIM/a.jpg"), {}, "Autprint.mrk is empty"},
        {"QuantityUpperBound", header() + job("STD", "9999", "../DCIM/100ABCDE/IMG_0001.JPG"), {{kPic1, 9999}}},
        {"LowerCaseNamesIgnored", "[JOB]\r\nprt typ = STD\r\nprt qty = 1\r\n<img src = \"../DCIM/a.jpg\">\r\n", {},
         "Autprint.mrk is empty"},
        {"JobWithoutSourceDropped", "[JOB]\r\nPRT TYP = STD\r\nPRT QTY = 1\r\n", {}, "Autprint.mrk is empty"},
        {"DefinitionsOutsideJobIgnored", "PRT TYP = STD\r\n[HDR]\r\nPRT QTY = 3\r\n" + j1, {{kPic1, 1}}},
        {"MissingEqualEndsReading", header() + j1 + "GARBAGE\r\n", {},
         "Missing character '=' on definition line (syntax: var name=var value)"},
        {"MissingSectionBracket", header() + "[JOB\r\n", {}, "Missing end character ']' on section line"},
        {"MissingAngleBracket", header() + "[JOB]\r\n<IMG SRC = \"../DCIM/a.jpg\"\r\n", {},
         "Missing end character '>'"},
        {"LoneQuoteBecomesEmpty", "[JOB]\r\nPRT TYP = \"\r\nPRT QTY = 1\r\n<IMG SRC = ../DCIM/a.jpg>\r\n", {},
         "Autprint.mrk is empty"},
        {"BareLineEndsAndMixedEnds", "[JOB]\nPRT TYP = STD\rPRT QTY = 1\n\r<IMG SRC = ../DCIM/100ABCDE/IMG_0001.JPG>",
         {{kPic1, 1}}},
        {"DotComponentsAndDoubledSeparators",
         "[JOB]\r\nPRT TYP = STD\r\nPRT QTY = 1\r\n<IMG SRC = ./..//DCIM/./100ABCDE\\IMG_0001.JPG>\r\n", {{kPic1, 1}}},
        // Hostile orders: a card names nothing beyond itself.
        {"ClimbingAboveTheCardRefused", "[JOB]\r\nPRT TYP = STD\r\nPRT QTY = 1\r\n<IMG SRC = ../../other/DCIM/a.jpg>\r\n",
         {}, "picture outside the medium refused"},
        {"ClimbingIntoAnotherRootRefused",
         "[JOB]\r\nPRT TYP = STD\r\nPRT QTY = 1\r\n<IMG SRC = ../../../../extern:/etc/passwd.jpg>\r\n", {},
         "picture outside the medium refused"},
        {"LeadingSeparatorRefused", "[JOB]\r\nPRT TYP = STD\r\nPRT QTY = 1\r\n<IMG SRC = /DCIM/a.jpg>\r\n" + j1,
         {{kPic1, 1}}, "picture outside the medium refused"},
        {"BackslashRootRefused", "[JOB]\r\nPRT TYP = STD\r\nPRT QTY = 1\r\n<IMG SRC = \\etc\\a.jpg>\r\n", {},
         "picture outside the medium refused"},
        {"DriveLetterRefused", "[JOB]\r\nPRT TYP = STD\r\nPRT QTY = 1\r\n<IMG SRC = C:\\Users\\a.jpg>\r\n", {},
         "picture outside the medium refused"},
        {"TheCardItselfIsNoPicture", "[JOB]\r\nPRT TYP = STD\r\nPRT QTY = 1\r\n<IMG SRC = ..>\r\n", {},
         "Autprint.mrk is empty"},
        // Odd bytes.
        {"Utf8ByteOrderMark", "\xEF\xBB\xBF" + header() + job("STD", "1", "../DCIM/\xC3\xA9t\xC3\xA9.jpg"),
         {{QStringLiteral("root:\\/media/card\\DCIM\\\u00E9t\u00E9.jpg"), 1}}},
        {"Windows1252Bytes", header() + job("STD", "1", "../DCIM/\x80\xE9.jpg"),
         {{QStringLiteral("root:\\/media/card\\DCIM\\\u20AC\u00E9.jpg"), 1}}},
        {"Utf16LittleEndian",
         QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(
                                                    QString::fromLatin1(header() + j1).utf16()),
                                                (header() + j1).size() * 2),
         {{kPic1, 1}}},
        {"Utf16CutInTheMiddleOfACharacter", QByteArray("\xFF\xFE[\0J\0O\0B\0]", 11), {},
         "Missing end character ']'"},
        {"NulBytesInsideALine", QByteArray("[JOB]\r\nPRT\0TYP = STD\r\n", 22), {}, "Autprint.mrk is empty"},
        {"EmptyFile", QByteArray(), {}, "Autprint.mrk is empty"},
        {"TruncatedInsideTheSourceLine", header() + job("STD", "1", "../DCIM/a.jpg").chopped(10), {},
         "Missing end character '>'"},
    };
}

class AutoPrintMrkRead : public ::testing::TestWithParam<TMrkCase>
{
};

TEST_P(AutoPrintMrkRead, GivesTheJobsOrLogsWhy)
{
    const TMrkCase& c = GetParam();
    // Has to exist before the call so that it sees the messages logged during it.
    TLogCapture log;
    const IAutoPrintMrkPtr mrk = TAutoPrintMrk::TryLoadCreate(c.bytes, kCardFile);
    const std::vector<TJobSeen> seen = jobsOf(mrk);
    // Stops the test on a different count, because the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(seen.size(), c.jobs.size()) << log.Text().toStdString();
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].path, c.jobs[i].path) << i;
        EXPECT_EQ(seen[i].qty, c.jobs[i].qty) << i;
    }
    // An order that was loaded but has no jobs would pass the size check; this line makes sure the
    // result is null instead.
    EXPECT_EQ(mrk == nullptr, c.jobs.empty());
    if (c.logged) {
        EXPECT_TRUE(log.Text().contains(QString::fromLatin1(c.logged))) << log.Text().toStdString();
    }
    if (!mrk) {
        // The line number, if there is one, comes right after the path, so this beginning fits
        // messages with and without it.
        EXPECT_TRUE(log.Text().contains(QStringLiteral("TAutoPrintMrk.TryLoadCreate(") + kCardFile));
    }
}

// The name becomes part of the test's name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AutoPrintMrkRead, ::testing::ValuesIn(mrkCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty expected path means that the value is refused.
struct TResolveCase {
    const char* folder;
    const char* value;
    const char* root;
    const char* expected;
};

class AutoPrintMrkResolve : public ::testing::TestWithParam<TResolveCase>
{
};

TEST_P(AutoPrintMrkResolve, StaysOnTheMedium)
{
    const TResolveCase& c = GetParam();
    EXPECT_EQ(TAutoPrintMrk::ResolveImgSrc(QString::fromLatin1(c.folder), QString::fromLatin1(c.value),
                                           QString::fromLatin1(c.root)),
              QString::fromLatin1(c.expected));
}

// Only the final path is compared with the root. "../../X/DCIM/a.jpg" leaves "root:\X" and comes
// back, so it is accepted. "a/../../../E:/IMG.JPG" climbs to an empty string and ends as
// "\E:\IMG.JPG", which does not start with "E:\". "root:\XY\a.jpg" shares the letters of "root:\X"
// but not the separator after them.
INSTANTIATE_TEST_SUITE_P(Cases, AutoPrintMrkResolve,
                         ::testing::Values(TResolveCase{"E:\\MISC", "../DCIM/100ABCDE/IMG_0001.JPG", "E:",
                                                        "E:\\DCIM\\100ABCDE\\IMG_0001.JPG"},
                                           TResolveCase{"E:\\MISC", "IMG.JPG", "E:", "E:\\MISC\\IMG.JPG"},
                                           TResolveCase{"E:\\MISC", "../../IMG.JPG", "E:", ""},
                                           TResolveCase{"E:\\MISC", "a/../../../E:/IMG.JPG", "E:", ""},
                                           TResolveCase{"E:\\MISC", "\\DCIM\\IMG.JPG", "E:", ""},
                                           TResolveCase{"E:\\MISC", "", "E:", ""},
                                           TResolveCase{"root:\\X\\MISC", "../../X/DCIM/a.jpg", "root:\\X",
                                                        "root:\\X\\DCIM\\a.jpg"},
                                           TResolveCase{"root:\\X\\MISC", "../../XY/a.jpg", "root:\\X", ""}));

TEST(AutoPrintMrk, MediumRootGivenByTheCallerBoundsTheOrder)
{
    // From the folder "root:\S\DCIM\MISC" this source resolves to "root:\S\DCIM\a.jpg" in all
    // three calls; only the root it is checked against changes.
    const QByteArray bytes = job("STD", "1", "../a.jpg");
    const QString file = QStringLiteral("root:\\S\\DCIM\\MISC\\AUTPRINT.MRK");
    // The card's top is the folder above "MISC" unless the caller names it.
    EXPECT_TRUE(TAutoPrintMrk::TryLoadCreate(bytes, file));
    // With "MISC" itself as the root the picture lies outside, the only job is dropped and no
    // order is left.
    EXPECT_FALSE(TAutoPrintMrk::TryLoadCreate(bytes, file, QStringLiteral("root:\\S\\DCIM\\MISC")));
    // The wider root accepts the picture, and its trailing "\" must make no difference.
    const auto mrk = TAutoPrintMrk::TryLoadCreate(bytes, file, QStringLiteral("root:\\S\\"));
    ASSERT_TRUE(mrk);
    EXPECT_EQ(mrk->Jobs()[0]->AbsPath(), QStringLiteral("root:\\S\\DCIM\\a.jpg"));
}

TEST(AutoPrintMrk, ReadsFromTheStreamPositionAndKeepsTheUsedFlag)
{
    QBuffer buf;
    buf.setData("GARBAGE WITHOUT EQUAL\r\n" + job("STD", "3", "../DCIM/100ABCDE/IMG_0001.JPG"));
    ASSERT_TRUE(buf.open(QIODevice::ReadOnly));
    // The first line takes 21 characters plus CR LF, so 23 is where "[JOB]" starts. Reading from 0
    // would fail on the missing "=".
    buf.seek(23);
    const auto mrk = TAutoPrintMrk::TryLoadCreate(buf, kCardFile);
    ASSERT_TRUE(mrk);
    EXPECT_EQ(mrk->FileName(), kCardFile);
    EXPECT_FALSE(mrk->GetUsed());
    mrk->SetUsed(true);
    EXPECT_TRUE(mrk->GetUsed());
    EXPECT_TRUE(buf.isOpen()) << "the stream stays the caller's";
}

TEST(AutoPrintMrk, UnreadableStreamGivesNothing)
{
    TLogCapture log;
    // Never opened, so isReadable() is false and nothing is read.
    QBuffer closed;
    EXPECT_FALSE(TAutoPrintMrk::TryLoadCreate(closed, kCardFile));
    // The bracket straight after the path shows that no line number was added.
    EXPECT_TRUE(log.Text().contains(QStringLiteral("TAutoPrintMrk.TryLoadCreate(") + kCardFile + QLatin1Char(')')));
}

} // namespace
