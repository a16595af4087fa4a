/*
 * Checks FormatText from both sides: a table of formats and arguments that must give an exact
 * text, and a table of mismatches that must raise EConvertError with a given message part. Both
 * tables store lambdas, so each argument list is built with its own types when the loop calls it,
 * and the trace name tells which case failed. The pointer form, independence from the locale and
 * the full wording of one message have tests of their own.
 */
#include "foundation/texts/format.h"

#include "foundation/texts/exceptions.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <climits>
#include <functional>

namespace {

// run is handed the format by the loop, so the lambda needs no capture; format and name come from
// the same literal.
struct FormatCase {
    const char* name;
    QString format;
    std::function<QString(const QString&)> run;
    QString expected;
};

// Each case formats through a lambda so the argument list keeps its types.
#define CASE(fmt, expected, ...) \
    FormatCase{fmt " -> " expected, QStringLiteral(fmt), [](const QString& f) { return FormatText(f, {__VA_ARGS__}); }, QStringLiteral(expected)}

// An explicit index also moves the position for the fields after it: "%1:d %s" with 1, 2, "c"
// takes argument 1, the 2, and then argument 2, giving "2 c". Surplus arguments are ignored.
TEST(FormatText, EveryFormGivesTheRuntimeText)
{
    // Width counts the sign and precision counts digits alone: -42 gives "-0042" with "%05d" but
    // "-00042" with "%.5d". The type of a negative integer matters as well: "%u" shows -1 as
    // 4294967295, but -1LL as 18446744073709551615. A value rounded to zero loses its minus sign,
    // so -0.001 with "%.2f" is "0.00".
    const FormatCase cases[] = {
        CASE("plain text", "plain text"),
        CASE("%s", "abc", QStringLiteral("abc")),
        CASE("%S", "abc", "abc"),
        CASE("[%5s]", "[   ab]", "ab"),
        CASE("[%-5s]", "[ab   ]", "ab"),
        CASE("[%.2s]", "[ab]", "abcdef"),
        CASE("%s", "x", QChar(u'x')),
        CASE("%s/%s", "True/False", true, false),
        CASE("%d", "42", 42),
        CASE("%d", "-42", -42),
        CASE("%d", "-2147483648", INT_MIN),
        CASE("%d", "-9223372036854775808", LLONG_MIN),
        CASE("%d", "18446744073709551615", ULLONG_MAX),
        CASE("%03d", "007", 7),
        CASE("%03d", "1234", 1234),
        CASE("%05d", "-0042", -42),
        CASE("%.2d", "05", 5),
        CASE("%.5d", "-00042", -42),
        CASE("[%4d]", "[  42]", 42),
        CASE("[%-4d]", "[42  ]", 42),
        CASE("Select %1d - %2d Photos", "Select 20 -  5 Photos", 20, 5),
        CASE("%u", "7", 7u),
        CASE("%u", "4294967295", -1),
        CASE("%u", "18446744073709551615", -1LL),
        CASE("%x", "FF", 255),
        CASE("%X", "FF", 255),
        CASE("%02X", "0A", 10),
        CASE("%02X", "80", 128),
        CASE("%08X", "C0000005", 0xC0000005u),
        CASE("%x", "FFFFFFFF", -1),
        CASE("%4x", "  1F", 31),
        CASE("%.4x", "001F", 31),
        CASE("%f", "1.50", 1.5),
        CASE("%.3f", "3.142", 3.14159),
        CASE("%.0f", "3", 2.5 + 0.4),
        CASE("%.1f", "-0.5", -0.5),
        CASE("%.2f", "0.00", -0.001),
        CASE("%0.0f%%", "50%", 50.0),
        CASE("[%8.2f]", "[   -1.50]", -1.5),
        CASE("[%08.2f]", "[-0001.50]", -1.5),
        CASE("%.2f", "1234567.89", 1234567.891),
        CASE("%f", "NAN", std::nan("")),
        CASE("%f", "-INF", -HUGE_VAL),
        CASE("100%%", "100%", ),
        CASE("%%%d%%", "%5%", 5),
        CASE("%0:s-%0:s", "a-a", "a"),
        CASE("%1:s %0:s", "world hello", "hello", "world"),
        CASE("%1:d %s", "2 c", 1, 2, "c"),
        CASE("%0:.2f", "2.50", 2.5),
        CASE("%0:-4s|", "ab  |", "ab"),
        CASE("%3:.0f", "4", 1, 2, 3, 4.0),
        CASE("%s", "€ ümlaut", QString::fromUtf8("€ ümlaut")),
        CASE("%d extra ignored", "1 extra ignored", 1, 2, 3),
    };
    for (const auto& c : cases) {
        // All cases fail at the same expectation below, so the trace is what names the row.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(c.format), c.expected);
    }
}

// The value has eight hex digits, so eight zeros must lead. The pointer is only printed, never
// dereferenced.
TEST(FormatText, PointerIsSixteenUpperCaseHexDigits)
{
    const void* p = reinterpret_cast<const void*>(quintptr(0xABCDEF12));
    EXPECT_EQ(FormatText(QStringLiteral("%p"), {p}), QStringLiteral("00000000ABCDEF12"));
}

TEST(FormatText, DecimalPointIgnoresTheLocale)
{
    // A default-constructed QLocale is the current default, so it must be taken before setDefault
    // to be restorable afterwards.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // French writes a decimal comma, so a locale-aware conversion would show here. The result also
    // has no thousands separator.
    const QString s = FormatText(QStringLiteral("%.3f"), {1234.5});
    QLocale::setDefault(saved);
    EXPECT_EQ(s, QStringLiteral("1234.500"));
}

// messagePart is matched as a substring, so a case may give the whole message or just the part
// that matters to it.
struct BadCase {
    const char* name;
    std::function<QString()> run;
    const char* messagePart;
};

// The call sits inside the lambda, so the error is raised when the loop runs the case within its
// try block, not while the table is built.
#define BAD(fmt, part, ...) \
    BadCase{fmt, [] { return FormatText(QStringLiteral(fmt), {__VA_ARGS__}); }, part}

TEST(FormatText, MismatchesRaiseConvertErrorNamingTheField)
{
    // The quoted field stops where parsing gave up: "%*d" is reported as "%*", and "%99999d" as
    // "%99999". In "%1:d %d" with two arguments the second field goes on to argument 2, which does
    // not exist.
    const BadCase cases[] = {
        BAD("%d", "No argument for format '%d': \"%d\" needs argument 0, 0 given"),
        BAD("%s %s", "\"%s\" needs argument 1, 1 given", "a"),
        BAD("%2:s", "\"%2:s\" needs argument 2, 2 given", "a", "b"),
        BAD("%1:d %d", "\"%d\" needs argument 2, 2 given", 1, 2),
        BAD("%d", "\"%d\" given a text (argument 0)", "7"),
        BAD("%s", "\"%s\" given an integer (argument 0)", 7),
        BAD("%s", "\"%s\" given a floating-point number", 7.0),
        BAD("%f", "\"%f\" given an integer", 7),
        BAD("%d", "\"%d\" given a floating-point number", 7.5),
        BAD("%x", "\"%x\" given a boolean", true),
        BAD("%d", "\"%d\" given a character", QChar(u'a')),
        BAD("%s %p", "\"%p\" given an integer (argument 1)", "a", 1),
        BAD("%s", "\"%s\" given a pointer", static_cast<const void*>(nullptr)),
        BAD("50%", "\"%\" has no conversion type"),
        BAD("%5", "\"%5\" has no conversion type", 1),
        BAD("%q", "\"%q\" is not a known conversion", 1),
        BAD("%e", "\"%e\" is not a known conversion", 1.0),
        BAD("%*d", "\"%*\" is not a known conversion", 3, 1),
        BAD("%99999d", "\"%99999\" has a field size out of range", 1),
        BAD("%.12345678901f", "has a field size out of range", 1.0),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const QString s = c.run();
            // A non-fatal failure, so the remaining cases still run.
            ADD_FAILURE() << "no error, gave " << s.toStdString();
        } catch (const EConvertError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.messagePart))) << e.Message().toStdString();
        }
    }
}

TEST(FormatText, ErrorMessageQuotesTheWholeFormat)
{
    try {
        FormatText(QStringLiteral("Order %d of %s"), {QStringLiteral("x")});
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        // The first field already fails on its type, so the missing argument for "%s" does not
        // appear in the message.
        EXPECT_EQ(e.Message(), QStringLiteral("Format 'Order %d of %s' invalid or incompatible with argument: "
                                              "\"%d\" given a text (argument 0)"));
        EXPECT_EQ(ExceptionClassName(e), QStringLiteral("EConvertError"));
    }
}

} // namespace
