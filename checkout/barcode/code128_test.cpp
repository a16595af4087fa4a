/*
 * Checks the Code 128 encoder and the bitmaps drawn from it, from single table rows up to images
 * that an external reader decodes. TCode128 is driven in steps: initCode128 fills the symbol
 * table, getEncoding then builds the entries and the module string, and FormattedData and
 * calculateCheckDigit are read afterwards. TBarCode and TBarCodeForOrder are driven through encode
 * and their static text helpers. No encoder is shared between tests; the one process-wide state
 * touched is the default QLocale, which the Turkish test swaps and puts back.
 */
#include "checkout/barcode/bar_code.h"
#include "checkout/barcode/code128.h"
#include "checkout/testsupport/scan_tools.h"
#include "foundation/texts/exceptions.h"

#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString message(const std::exception& ex)
{
    return ExceptionMessage(ex);
}

// The entries after the code-set switches, the check symbol's value, the
// module count; every row's bitmap must also read back through zbar.
struct TEncodeCase {
    // Becomes the suffix of the test's name through the lambda at the end of the instantiation, so
    // it must be unique in the list and made of letters, digits or underscores, as GoogleTest
    // demands.
    const char* name;
    QString text;
    // Start and switch names count as entries too, because each of them takes one symbol of 11
    // modules.
    QStringList entries;
    // A remainder modulo 103, so it lies between 0 and 102 and findByValue has a row for it.
    int check;
    int modules;
};

// Both parameterised tests run on each case, so a new case is checked for its structure and for
// being readable as an image.
class Code128EncodeTest : public testing::TestWithParam<TEncodeCase>
{
};

TEST_P(Code128EncodeTest, EntriesCheckAndModules)
{
    const TEncodeCase& c = GetParam();
    TCode128 code(c.text);
    // The table is empty until this call, and getEncoding needs it to turn entries into patterns.
    // The entries and the check symbol are read only after getEncoding has built them.
    code.initCode128();
    const QString modules = code.getEncoding();
    EXPECT_EQ(code.FormattedData(), c.entries);
    // calculateCheckDigit returns a pattern, not a number, so the expected value is first turned
    // into its pattern through the table.
    EXPECT_EQ(code.calculateCheckDigit(), code.Table().findByValue(QString::number(c.check))->Encoding());
    EXPECT_EQ(modules.size(), c.modules);
    // The 24 fixed modules are 11 for the check symbol and 13 for the stop. The text "12" has two
    // entries, START_C and 12, which gives 22 + 24 = 46.
    EXPECT_EQ(modules.size(), 11 * c.entries.size() + 24);
    // The check pattern sits before the stop pattern and its final bar.
    EXPECT_EQ(modules.mid(modules.size() - 24, 11), code.calculateCheckDigit());
    // The stop row's own 11 modules are 11000111010; the closing bar adds the last two, 11.
    EXPECT_TRUE(modules.endsWith(QStringLiteral("1100011101011")));
}

TEST_P(Code128EncodeTest, ZbarReadsTheBitmapBack)
{
    const TEncodeCase& c = GetParam();
    // A missing reader fails the test instead of skipping it, so a machine without the tool cannot
    // pass unnoticed.
    ASSERT_FALSE(ScanTools::Tool(QStringLiteral("zbarimg")).isEmpty()) << "zbarimg missing: run scripts/setup.sh";
    TBarCode bar;
    // The longest case has 167 modules, which leaves 3 pixels for each module at a width of 600.
    const auto bitmap = bar.encode(c.text, 600, 120);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("code.png"));
    // Columns without a bar stay fully transparent in the bitmap, so it is laid on white to give
    // the reader its contrast.
    ASSERT_TRUE(ScanTools::SaveOnWhite(bitmap->Image(), png));
    EXPECT_EQ(ScanTools::DecodeCode128(png), QStringList{c.text});
}

// The check sum starts with the start symbol's value and adds each later entry's value times its
// position, modulo 103. For "A12" that is 103 + 33 * 1 + 99 * 2 + 12 * 3 = 370, which leaves 61.
// For "123" the left-over digit needs a switch out of set C: 105 + 12 * 1 + 101 * 2 + 19 * 3 =
// 376, which leaves 67. A lone digit has no partner for set C, so "7" starts in set A.
INSTANTIATE_TEST_SUITE_P(
    Cases, Code128EncodeTest,
    testing::Values(
        TEncodeCase{"DigitPair", QStringLiteral("12"), {QStringLiteral("START_C"), QStringLiteral("12")}, 14, 46},
        TEncodeCase{"LetterThenPair",
                    QStringLiteral("A12"),
                    {QStringLiteral("START_A"), QStringLiteral("A"), QStringLiteral("CODE_C"), QStringLiteral("12")},
                    61,
                    68},
        TEncodeCase{"OddDigitRun",
                    QStringLiteral("123"),
                    {QStringLiteral("START_C"), QStringLiteral("12"), QStringLiteral("CODE_A"), QStringLiteral("3")},
                    67,
                    68},
        TEncodeCase{"SingleDigit", QStringLiteral("7"), {QStringLiteral("START_A"), QStringLiteral("7")}, 23, 46},
        TEncodeCase{"LowerAfterCapital",
                    QStringLiteral("Ab"),
                    {QStringLiteral("START_A"), QStringLiteral("A"), QStringLiteral("CODE_B"), QStringLiteral("b")},
                    19,
                    68},
        TEncodeCase{"CapitalAfterLower",
                    QStringLiteral("bA"),
                    {QStringLiteral("START_B"), QStringLiteral("b"), QStringLiteral("CODE_A"), QStringLiteral("A")},
                    59,
                    68},
        TEncodeCase{"Apostrophe", QStringLiteral("'"), {QStringLiteral("START_A"), QStringLiteral("'")}, 7, 46},
        TEncodeCase{"OrderNumber",
                    QStringLiteral("K-20240305/0042"),
                    {QStringLiteral("START_A"), QStringLiteral("K"), QStringLiteral("-"), QStringLiteral("CODE_C"),
                     QStringLiteral("20"), QStringLiteral("24"), QStringLiteral("03"), QStringLiteral("05"),
                     QStringLiteral("CODE_A"), QStringLiteral("/"), QStringLiteral("CODE_C"), QStringLiteral("00"),
                     QStringLiteral("42")},
                    (103 + 43 * 1 + 13 * 2 + 99 * 3 + 20 * 4 + 24 * 5 + 3 * 6 + 5 * 7 + 101 * 8 + 15 * 9 + 99 * 10 +
                     0 * 11 + 42 * 12) %
                        103,
                    11 * 13 + 24}),
    [](const testing::TestParamInfo<TEncodeCase>& info) { return std::string(info.param.name); });

TEST(Code128Test, PatternsOfTheFirstExample)
{
    TCode128 code(QStringLiteral("12"));
    // EncodedValue runs the whole encoding by itself, so unlike the step-by-step tests there is no
    // initCode128 call before it. The first 11 modules must be the START_C pattern.
    const QString modules = code.EncodedValue();
    EXPECT_TRUE(modules.startsWith(QStringLiteral("11010011100")));
    EXPECT_EQ(modules.right(13), QStringLiteral("1100011101011"));
}

TEST(Code128Test, FailuresOfTheEncoder)
{
    // Text made of blanks alone is refused just like empty text. The accented small letter has no
    // cell in any of the three sets, so the search for a code set fails although the "A" before it
    // could be encoded.
    struct {
        QString text;
        QString message;
    } cases[] = {
        {QString(), QStringLiteral("TBarCode.encode: Input data not allowed to be blank.")},
        {QStringLiteral(" \t "), QStringLiteral("TBarCode.encode: Input data not allowed to be blank.")},
        {QStringLiteral("A\u00E9"), QStringLiteral("TCode128.findStartorCodeCharacter: Could not determine start character")},
    };
    for (const auto& c : cases) {
        TBarCode bar;
        try {
            bar.encode(c.text);
            // Does not end the test, so the remaining cases still run after one that raised
            // nothing.
            ADD_FAILURE() << "no error for " << c.text.toStdString();
        } catch (const std::exception& ex) {
            EXPECT_EQ(message(ex), c.message) << c.text.toStdString();
        }
    }
}

TEST(Code128Test, BlanksAroundAreEncoded)
{
    // Only a text that is blank as a whole is refused; blanks around other characters are data and
    // must reach the symbol. The blank and the lone digit both exist in set A, so no switch
    // appears.
    TCode128 code(QStringLiteral(" 7 "));
    code.initCode128();
    code.getEncoding();
    EXPECT_EQ(code.FormattedData(),
              (QStringList{QStringLiteral("START_A"), QStringLiteral(" "), QStringLiteral("7"), QStringLiteral(" ")}));
}

TEST(Code128Test, TableRows)
{
    TCode128 code{QString()};
    code.initCode128();
    const TCode128Table& t = code.Table();
    // Values 0 to 105 and the stop row, which comes last.
    ASSERT_EQ(t.Count(), 107);
    for (int v = 0; v < 106; ++v) {
        // A row's index equals its value for these 106 rows; the look-ups below and the switch
        // rows at 99 to 101 are checked against that order.
        const TCode128Row* row = t.Row(v);
        EXPECT_EQ(row->Value(), QString::number(v));
        EXPECT_EQ(row->Encoding().size(), 11);
        // Every pattern starts with a bar, ends with a space and is unique.
        EXPECT_TRUE(row->Encoding().startsWith(QLatin1Char('1')) && row->Encoding().endsWith(QLatin1Char('0')));
        // findByEncoding answers the first match, so it returns this very row only if no earlier
        // row has the same pattern.
        EXPECT_EQ(t.findByEncoding(row->Encoding()), row);
    }
    // The stop row has no value and therefore never enters the check sum; this is also why the
    // look-up of "106" further down finds nothing.
    EXPECT_EQ(t.Row(106)->Value(), QString());
    EXPECT_EQ(t.Row(106)->A(), QStringLiteral("STOP"));
    EXPECT_EQ(t.Row(106)->Encoding(), QStringLiteral("11000111010"));

    // The picked rows cover the places where the sets part: from 64 on set A holds control
    // characters while set B holds small letters, and at 100 and 101 a set's own column holds no
    // switch to itself.
    struct {
        int value;
        QString a, b, c;
    } cells[] = {
        {0, QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("00")},
        {7, QStringLiteral("'"), QStringLiteral("'"), QStringLiteral("07")},
        {33, QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("33")},
        {63, QStringLiteral("_"), QStringLiteral("_"), QStringLiteral("63")},
        {64, QString(QChar(0)), QStringLiteral("`"), QStringLiteral("64")},
        {95, QString(QChar(0x1F)), QString(QChar(0x7F)), QStringLiteral("95")},
        {96, QStringLiteral("\u00CA"), QStringLiteral("\u00CA"), QStringLiteral("96")},
        {97, QStringLiteral("\u00C9"), QStringLiteral("\u00C9"), QStringLiteral("97")},
        {98, QStringLiteral("SHIFT"), QStringLiteral("SHIFT"), QStringLiteral("98")},
        {99, QStringLiteral("CODE_C"), QStringLiteral("CODE_C"), QStringLiteral("99")},
        {100, QStringLiteral("CODE_B"), QStringLiteral("\u00CB"), QStringLiteral("CODE_B")},
        {101, QStringLiteral("\u00CB"), QStringLiteral("CODE_A"), QStringLiteral("CODE_A")},
        {102, QStringLiteral("\u00C8"), QStringLiteral("\u00C8"), QStringLiteral("\u00C8")},
        {103, QStringLiteral("START_A"), QStringLiteral("START_A"), QStringLiteral("START_A")},
        {105, QStringLiteral("START_C"), QStringLiteral("START_C"), QStringLiteral("START_C")},
    };
    for (const auto& c : cells) {
        const TCode128Row* row = t.findByValue(QString::number(c.value));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->A(), c.a) << c.value;
        EXPECT_EQ(row->B(), c.b) << c.value;
        EXPECT_EQ(row->C(), c.c) << c.value;
    }
    // First in list order, exact and case-sensitive.
    EXPECT_EQ(t.findByA(QStringLiteral("CODE_B")), t.Row(100));
    // Set B names the switch to set A in row 101, whereas set A names the switch to set B in row
    // 100.
    EXPECT_EQ(t.findByB(QStringLiteral("CODE_A")), t.Row(101));
    EXPECT_EQ(t.findByA(QStringLiteral("code_b")), nullptr);
    // Cells of set C are two digits wide, so the digit 7 is found there as "07" and not as "7".
    EXPECT_EQ(t.findByC(QStringLiteral("7")), nullptr);
    EXPECT_EQ(t.findByValue(QStringLiteral("106")), nullptr);
}

TEST(Code128Test, CandidatesAndColumn)
{
    // One encoder serves the whole test on purpose: the first call picks the start symbol and
    // stores it, and the later calls answer with switches because of it. Reordering the calls
    // changes the expected rows.
    TCode128 code{QString()};
    code.initCode128();
    int col = 0;
    // Shared by sets A and B: the set A selector alone, and it starts the code.
    auto c = code.findStartorCodeCharacter(QStringLiteral("A"), col);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0]->Value(), QStringLiteral("103"));
    // The set A selectors are reported in column 2, the selectors of sets B and C in column 1.
    EXPECT_EQ(col, 2);
    EXPECT_EQ(code.StartCharacter(), c[0]);
    // Once started, selectors are code switches.
    c = code.findStartorCodeCharacter(QStringLiteral("a"), col);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0]->Value(), QStringLiteral("100"));
    // Row 100 carries CODE_B in its set A cell, hence column 1.
    EXPECT_EQ(col, 1);
    c = code.findStartorCodeCharacter(QStringLiteral("42"), col);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0]->Value(), QStringLiteral("99"));
    EXPECT_EQ(col, 1);
    // A control character exists in set A alone, so the switch must be CODE_A, found in the set B
    // cell of row 101.
    c = code.findStartorCodeCharacter(QString(QChar(0x01)), col);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0]->Value(), QStringLiteral("101"));
    EXPECT_EQ(col, 2);
}

TEST(Code128Test, BreakUpPairsFromTheFirstDigitOfEachRun)
{
    // Pairing starts afresh at the first digit of each run, so an odd run leaves its last digit
    // single: "123" gives 12 and 3, not 1 and 23.
    struct {
        QString text;
        QStringList entries;
    } cases[] = {
        {QStringLiteral("123"), {QStringLiteral("12"), QStringLiteral("3")}},
        {QStringLiteral("A12B"), {QStringLiteral("A"), QStringLiteral("12"), QStringLiteral("B")}},
        {QStringLiteral("1A2345"),
         {QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("23"), QStringLiteral("45")}},
        {QString(), {}},
    };
    for (const auto& c : cases) {
        TCode128 code(c.text);
        // Splitting works on the text alone, so no table is set up here; start and switch entries
        // are not added yet.
        code.breakUpDataForEncoding();
        EXPECT_EQ(code.FormattedData(), c.entries) << c.text.toStdString();
    }
}

TEST(Code128Test, CommonErrorAndNumeric)
{
    TCode128 code{QString()};
    try {
        code.error(QStringLiteral("bad input"));
        ADD_FAILURE() << "no error";
    } catch (const std::exception& ex) {
        // The raised message carries the method's name in front, while the list of errors keeps
        // the bare text.
        EXPECT_EQ(message(ex), QStringLiteral("TBarCodeCommon.error: bad input"));
    }
    EXPECT_EQ(code.Errors(), QStringList{QStringLiteral("bad input")});
    // A sign is accepted but a decimal point is not, so a true answer does not mean that the text
    // consists of digits only.
    struct {
        QString text;
        bool numeric;
    } cases[] = {{QStringLiteral("12"), true}, {QStringLiteral("-3"), true}, {QStringLiteral("1.5"), false},
                 {QStringLiteral("A1"), false}, {QString(), false}};
    for (const auto& c : cases)
        EXPECT_EQ(TBarCodeCommon::isNumeric(c.text), c.numeric) << c.text.toStdString();
}

// Module width, offset, and every pixel column against the modules.
TEST(BarCodeTest, BitmapGeometry)
{
    // The module width is the bitmap width divided by the module count, rounded down, at least 1
    // and capped by a positive barWidthMax; -1 and 0 set no cap. The offset centres the code: 300
    // / 46 gives 6, and (300 - 46 * 6) / 2 = 12. With 200 modules in 100 pixels the width stays 1
    // and the offset becomes -50, so both ends are cut off.
    struct {
        QString text;
        int width;
        int barWidthMax;
        int modules;
        int moduleWidth;
        int offset;
    } cases[] = {
        {QStringLiteral("12"), 300, -1, 46, 6, 12},
        {QStringLiteral("ABCDEFGHIJKLMNO"), 100, -1, 200, 1, -50},
        {QStringLiteral("12"), 300, 2, 46, 2, 104},
        {QStringLiteral("12"), 300, 0, 46, 6, 12},
        {QStringLiteral("12"), 47, -1, 46, 1, 0},
    };
    for (const auto& c : cases) {
        TBarCode bar;
        bar.SetBarWidthMax(c.barWidthMax);
        // The bars take this colour with full alpha: 0x40102030 is expected as 0xFF102030, and all
        // other pixels as 0.
        bar.SetBackColor(0x40102030);
        const auto bitmap = bar.encode(c.text, c.width, 20);
        SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.width));
        ASSERT_EQ(bar.EncodedValue().size(), c.modules);
        EXPECT_EQ(bar.ModuleWidth(), c.moduleWidth);
        EXPECT_EQ(bar.LeftOffset(), c.offset);
        ASSERT_EQ(bitmap->Width(), c.width);
        ASSERT_EQ(bitmap->Height(), 20);
        int wrong = 0;
        for (int x = 0; x < c.width; ++x) {
            // Columns left of the code are singled out first, because integer division rounds
            // towards zero: with an offset of 12 and width 6, column 11 would give -1 / 6 = 0 and
            // pass for the first module.
            const int m = x - c.offset < 0 ? -1 : (x - c.offset) / c.moduleWidth;
            const bool isBar = m >= 0 && m < c.modules && bar.EncodedValue()[m] == QLatin1Char('1');
            // The first and the last row stand for the full height of the bars.
            for (int y : {0, 19}) {
                const TAlphaColor px = bitmap->GetPixel(x, y);
                if (px != (isBar ? 0xFF102030u : 0u))
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(BarCodeTest, Defaults)
{
    TBarCode bar;
    EXPECT_EQ(bar.ForeColor(), 0xFFFFFFFFu);
    EXPECT_EQ(bar.BackColor(), 0xFF000000u);
    EXPECT_EQ(bar.Width(), 300);
    EXPECT_EQ(bar.Height(), 150);
    EXPECT_EQ(bar.BarWidthMax(), -1);
    // This overload also stores its colours and size in the object, as the checks after it show.
    const auto bitmap = bar.encode(QStringLiteral("12"), 0xFF00FF00, 0xFF0000FF, 200, 30);
    EXPECT_EQ(bar.RawData(), QStringLiteral("12"));
    EXPECT_EQ(bar.ForeColor(), 0xFF00FF00u);
    EXPECT_EQ(bar.Width(), 200);
    EXPECT_EQ(bitmap->Height(), 30);
}

TEST(BarCodeForOrderTest, AllowedSet)
{
    const QString& s = TBarCodeForOrder::AllowedChars();
    // 1 + 14 + 12 + 7 characters up to "@", then 26 capitals and three brackets and backslash make
    // 63. The digit 0 is listed twice, so the set has 62 different characters.
    ASSERT_EQ(s.size(), 63);
    EXPECT_EQ(s.front(), QLatin1Char('.'));
    EXPECT_EQ(s.mid(1, 14), QStringLiteral(" !\"#$%&'()*+,-"));
    EXPECT_EQ(s.mid(15, 12), QStringLiteral("/01234567890"));
    EXPECT_EQ(s.mid(27, 7), QStringLiteral(":;<=>?@"));
    EXPECT_TRUE(s.endsWith(QStringLiteral("XYZ[\\]")));
    // The set lists capitals only, yet a small letter is valid because its case is ignored.
    EXPECT_TRUE(TBarCodeForOrder::orderCharValid(QLatin1Char('q')));
    EXPECT_FALSE(TBarCodeForOrder::orderCharValid(QLatin1Char('^')));
    EXPECT_FALSE(TBarCodeForOrder::orderCharValid(QLatin1Char('_')));
    EXPECT_FALSE(TBarCodeForOrder::orderCharValid(QChar(0x131)));
}

TEST(BarCodeForOrderTest, OrderTexts)
{
    // "int" replaces each character outside the set with a dot. "clean" trims such characters at
    // both ends but keeps them inside, so "{a}b{" becomes "A}B". "cmp" accepts a scan that has
    // "]C" or one extra character in front, but not both, and nothing may be cut off at the end.
    struct {
        const char* op;
        QString in;
        QString scan;
        QString outText;
        bool outBool;
    } cases[] = {
        {"int", QStringLiteral("ab-12/\u00E9"), {}, QStringLiteral("AB-12/."), false},
        {"int", QStringLiteral("x_y^z{}"), {}, QStringLiteral("X.Y.Z.."), false},
        {"clean", QStringLiteral("{12ab}"), {}, QStringLiteral("12AB"), false},
        {"clean", QStringLiteral("  a-1 \t"), {}, QStringLiteral("  A-1 "), false},
        {"clean", QStringLiteral("{a}b{"), {}, QStringLiteral("A}B"), false},
        {"clean", QStringLiteral("{}"), {}, QString(), false},
        {"cmp", QStringLiteral("A-1"), QStringLiteral("A-1"), {}, true},
        {"cmp", QStringLiteral("a-1"), QStringLiteral("A-1"), {}, true},
        {"cmp", QStringLiteral("A-1"), QStringLiteral("]CA-1"), {}, true},
        {"cmp", QStringLiteral("A-1"), QStringLiteral("XA-1"), {}, true},
        {"cmp", QStringLiteral("A-1"), QStringLiteral("X]CA-1"), {}, false},
        {"cmp", QStringLiteral("A-1"), QStringLiteral("]CA-2"), {}, false},
        {"cmp", QStringLiteral("A-12"), QStringLiteral("A-1"), {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.in.toStdString() + " " + c.scan.toStdString());
        if (std::string(c.op) == "int")
            EXPECT_EQ(TBarCodeForOrder::orderToIntBarCode(c.in), c.outText);
        else if (std::string(c.op) == "clean")
            EXPECT_EQ(TBarCodeForOrder::orderFromScanClean(c.in), c.outText);
        else
            EXPECT_EQ(TBarCodeForOrder::orderToIntBarCodeCompare(c.in, c.scan), c.outBool);
    }
}

TEST(BarCodeForOrderTest, TurkishLocaleKeepsTheDotlessCapital)
{
    // Takes a copy of the current default, so that it can be restored below.
    const QLocale before;
    // Turkish rules turn a small i into a dotted capital, which is outside the allowed set; the
    // order texts must not follow them.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QString out = TBarCodeForOrder::orderToIntBarCode(QStringLiteral("kiosk-i1"));
    const QString clean = TBarCodeForOrder::orderFromScanClean(QStringLiteral("{kiosk-i1}"));
    const bool same = TBarCodeForOrder::orderToIntBarCodeCompare(QStringLiteral("kiosk-i1"), QStringLiteral("KIOSK-I1"));
    // Restored before the checks, so that nothing after this line runs under the Turkish default.
    QLocale::setDefault(before);
    EXPECT_EQ(out, QStringLiteral("KIOSK-I1"));
    EXPECT_EQ(clean, QStringLiteral("KIOSK-I1"));
    EXPECT_TRUE(same);
}

TEST(BarCodeForOrderTest, OrderBarCodeReadsBackAsTheNumber)
{
    ASSERT_FALSE(ScanTools::Tool(QStringLiteral("zbarimg")).isEmpty()) << "zbarimg missing: run scripts/setup.sh";
    TBarCodeForOrder bar(QStringLiteral("kz-0042/b\u00E9"));
    EXPECT_EQ(bar.RawData(), QStringLiteral("KZ-0042/B."));
    // The text makes 11 entries, so 11 * 11 + 24 = 145 modules, drawn 2 pixels wide in 383.
    const auto bitmap = bar.encode(bar.RawData(), 383, 64);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("order.png"));
    ASSERT_TRUE(ScanTools::SaveOnWhite(bitmap->Image(), png));
    const QStringList read = ScanTools::DecodeCode128(png);
    // Ends the test when the reader found nothing, before read[0] is used.
    ASSERT_EQ(read.size(), 1);
    // The scan is compared with the number as first written, so the comparison has to apply the
    // same capitals and dots as the constructor did.
    EXPECT_TRUE(TBarCodeForOrder::orderToIntBarCodeCompare(QStringLiteral("kz-0042/b\u00E9"), read[0]));
}

} // namespace
