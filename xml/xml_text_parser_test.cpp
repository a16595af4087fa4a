#include "xml/xml_text_parser.h"

#include "xml/dom_document.h"
#include "xml/testsupport/xml_test_support.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <random>

namespace {

// Writes every word the machine reports, with its position, as one line.
class RecordingParser : public TqrxXmlToObjectParser
{
public:
    QStringList events;
    bool withPositions = false;

protected:
    QString at(const TqrxParseLocation& p) const
    {
        return withPositions ? QStringLiteral("@%1:%2:%3").arg(p.lineNo).arg(p.colNo).arg(p.filePos) : QString();
    }
    void onText(QStringView text, const TqrxParseLocation& pos) override
    {
        events << QStringLiteral("T(") + text.toString() + QStringLiteral(")") + at(pos);
    }
    void onCData(QStringView text, const TqrxParseLocation& pos) override
    {
        events << QStringLiteral("D(") + text.toString() + QStringLiteral(")") + at(pos);
    }
    void onComment(QStringView text, const TqrxParseLocation& pos) override
    {
        events << QStringLiteral("M(") + text.toString() + QStringLiteral(")") + at(pos);
    }
    void onStartTag(QStringView name, const TqrxParseLocation& pos) override
    {
        events << QStringLiteral("S(") + name.toString() + QStringLiteral(")") + at(pos);
    }
    void onEndTag(QStringView name, const TqrxParseLocation& pos) override
    {
        events << QStringLiteral("E(") + name.toString() + QStringLiteral(")") + at(pos);
    }
    void onStartTagClosed(bool selfClosing) override { events << (selfClosing ? QStringLiteral("C/") : QStringLiteral("C")); }
    void onAttribute(QStringView name, const TqrxParseLocation& namePos, bool valueSpecified, QStringView value,
                     const TqrxParseLocation& valuePos) override
    {
        events << QStringLiteral("A(") + name.toString() + (valueSpecified ? QStringLiteral("=") + value.toString() : QString()) + QStringLiteral(")")
                      + at(namePos) + (valueSpecified ? at(valuePos) : QString());
    }
};

QString Events(const QString& text, bool positions = false)
{
    RecordingParser p;
    p.withPositions = positions;
    p.parseText(text);
    p.parseEndCheck();
    return p.events.join(u' ');
}

} // namespace

TEST(XmlTextParser, ReportsEveryKindOfWord)
{
    struct Case { const char16_t* text; const char16_t* events; };
    const Case cases[] = {
        {u"<a b=\"1\"/>", u"S(a) A(b=1) C/"},
        // Names past eight characters, ended by each kind of character.
        {u"<a abcdefghijklm=\"1\" nopqrstuvw='2'/>", u"S(a) A(abcdefghijklm=1) A(nopqrstuvw=2) C/"},
        {u"<a abcdefghijk/><b abcdefghijk><c abcdefghij\tk=\"1\" \u00e9012345678=\"2\">",
         u"S(a) A(abcdefghijk) C/ S(b) A(abcdefghijk) C S(c) A(abcdefghij) A(k=1) A(\u00e9012345678=2) C"},
        // An attribute without "=" and one with an empty quoted value have no value.
        {u"<a b c=\"\">", u"S(a) A(b) A(c) C"},
        // An unquoted value runs to ">" or "/", blanks included.
        {u"<a b=x y/>", u"S(a) A(b=x y) C/"},
        {u"<a b= x y >", u"S(a) A(b=x y ) C"},
        {u"<a>x<![CDATA[ a ]]><![CDATA[>]]></a>", u"S(a) C T(x) D( a ) D(>) E(a)"},
        {u"<!--x--><!-- y z -->t", u"M(x) M( y z ) T(t)"},
        {u"<!----><!-- a -- b -->", u"M() M( a -- b )"},
        // "-->" can only end a comment after its opening "<!--".
        {u"<!--->x-->", u"M(->x)"},
        {u"<![CDATA[a]] b]]>", u"D(a]] b)"},
        {u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", u"S(?xml) A(version=1.0) A(encoding=UTF-8) C"},
        {u"<?xml version=\"1.0\"?>", u"S(?xml) A(version=1.0) C"},
        {u"<a\tb=\"1\"\tc=\"2\">", u"S(a) A(b=1) A(c=2) C"},
        {u"<a\nb=\"1\n2\"/>", u"S(a) A(b=1\n2) C/"},
        {u"<a\r\nb=\"1\r\"\r></a>", u"S(a) A(b=1\r) C E(a)"},
        {u"< a ></a>", u"S(a) C E(a)"},
        {u"<a/ >", u"S(a) C/"},
        {u"</>", u""},
        {u"<a>&lt;&amp;</a>", u"S(a) C T(&lt;&amp;) E(a)"},
        // A value in single quotes ends at the next single quote; each quote
        // is an ordinary character inside the other.
        {u"<a b='1' c='x\"y>' d=\"it's\"/>", u"S(a) A(b=1) A(c=x\"y>) A(d=it's) C/"},
        {u"<a b= '' c='x y'>", u"S(a) A(b) A(c=x y) C"},
        // Only where a value begins: inside an unquoted one it is a character.
        {u"<a b=x'y/>", u"S(a) A(b=x'y) C/"},
        // The "?" before ">" closes an instruction without data.
        {u"<?pi?><?xml version='1.0'?>", u"S(?pi) C S(?xml) A(version=1.0) C"},
        {u"<?" "?>", u"S(?) C"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Events(QString::fromUtf16(c.text)), QString::fromUtf16(c.events)) << QString::fromUtf16(c.text).toStdString();
}

TEST(XmlTextParser, WordsCarryLineColumnAndOffset)
{
    // Columns are 0-based for words, offsets 1-based; a line feed starts its
    // new line at column 0; an end tag's name takes the position of its "/".
    EXPECT_EQ(Events(QStringLiteral("<a>\n <b x=\"1\">t</b></a>"), true),
              QStringLiteral("S(a)@1:1:2 C T(\n )@2:0:4 S(b)@2:2:7 A(x=1)@2:4:9@2:7:12 C T(t)@2:10:15 E(b)@2:13:17 "
                             "E(a)@2:17:21"));
}

TEST(XmlTextParser, InvalidCharacterNamesTheState)
{
    struct Case { const char16_t* text; const char* where; int col; };
    const Case cases[] = {
        {u"\x01", "MS.Noop", 1},
        {u"<\x01", "MS.InSection", 2},
        {u"<\"", "MS.InSection", 2},
        {u"<a\x01", "MS.InSectionStart", 3},
        {u"<a></a\x01", "MS.InSectionStop", 7},
        {u"<a></a >", "MS.InSectionStop", 7},
        {u"<a></a\r>", "MS.InSectionStop", 7},
        {u"<a \x01", "MS.InSectionStartTagWaiting", 4},
        {u"<a b = \"1\">", "MS.InSectionStartTagWaiting", 6},
        {u"<a /\x01", "MS.InSectionStartClose", 5},
        {u"<a/x>", "MS.InSectionStartClose", 4},
        {u"<a b\x01", "MS.InTagName", 5},
        {u"<a b\"", "MS.InTagName", 5},
        {u"<a b=\x01", "MS.InTagName", 6},
        {u"<a b=\"\x01", "MS.InTagName", 7},
        // Inside a run of attributes read without steps.
        {u"<a x=\"1\" b=\"\x01\"", "MS.InTagName", 13},
        {u"<a x=\"1\" b=\"v\x01\"", "MS.InTagName", 14},
        {u"<a x=\"1\" \x01", "MS.InSectionStartTagWaiting", 10},
        {u"<a x=\"1\"  y=\"2\"\x01", "MS.InSectionStartTagWaiting", 16},
        {u"<![CDATA[ \x01", "MS.InDataStopSearch/InCommentStopSearch", 11},
        {u"<!-- \x01", "MS.InDataStopSearch/InCommentStopSearch", 6},
        {u"<a>\xFFFF", "MS.Noop", 4},
        {u"<a>\xFFFE", "MS.Noop", 4},
    };
    for (const Case& c : cases) {
        RecordingParser p;
        const QString text = QString::fromUtf16(c.text);
        TqrxParseErrorInfo info;
        try {
            p.parseText(text);
            ADD_FAILURE() << "no error for " << text.toStdString();
        } catch (const std::exception& e) {
            p.parseErrorFill(info, e);
        }
        EXPECT_EQ(info.reason, QStringLiteral("XML contains an invalid character. (%1)").arg(QLatin1String(c.where)))
            << text.toStdString();
        EXPECT_EQ(info.errorCodeStr, QStringLiteral("DOMException"));
        EXPECT_EQ(info.line, 1);
        EXPECT_EQ(info.linePos, c.col) << text.toStdString();
        EXPECT_EQ(info.filePos, c.col) << text.toStdString();
    }
}

TEST(XmlTextParser, SurrogatesAreCharacters)
{
    EXPECT_EQ(Events(QString::fromUtf16(u"<a>\xD83D\xDE00\xDC00</a>")),
              QString::fromUtf16(u"S(a) C T(\xD83D\xDE00\xDC00) E(a)"));
}

TEST(XmlTextParser, RefusesTextAfterAnError)
{
    RecordingParser p;
    EXPECT_THROW(p.parseText(u"<\x01"), DOMException);
    try {
        p.parseText(u"<a/>");
        FAIL();
    } catch (const DOMException& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("TqrxXmlToObjectParser.parseText: parser in error, can't continue to parse text"));
    }
    p.parseReset();
    p.parseText(u"<a/>");
    EXPECT_EQ(p.events.last(), QStringLiteral("C/"));
}

TEST(XmlTextParser, EndCheckFindsOpenMarkup)
{
    for (const char16_t* text : {u"<a", u"<a b=\"1", u"<![CDATA[x", u"<!-- x", u"<a b"}) {
        RecordingParser p;
        p.parseText(text);
        try {
            p.parseEndCheck();
            ADD_FAILURE() << QString::fromUtf16(text).toStdString();
        } catch (const DOMException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Missing '>' or quoted string not closed !"));
        }
    }
}

TEST(XmlTextParser, TextAfterTheLastTagIsReported)
{
    EXPECT_EQ(Events(QStringLiteral("<a/>tail")), QStringLiteral("S(a) C/ T(tail)"));
}

// However the text is cut into pieces, the machine reports the same words at
// the same positions: streams arrive in pieces.
TEST(XmlTextParser, PiecesGiveTheSameWords)
{
    const QString texts[] = {
        QStringLiteral("<?xml version=\"1.0\"?>\n<r a=\"1\" b=x y c\n d=\"\">\n  <p:q xmlns:p=\"u\">t&amp;u</p:q>"
                       "<![CDATA[ c>d ]]><!-- n -- m --><e/>< f / >\n</r>\ntrail"),
        QStringLiteral("<a b=unquoted value with blanks/><c d=\"v\"e=\"w\"></c><!----><![CDATA[]]>"),
        QStringLiteral("<?pi?><a b='single \"quoted\" &amp; long enough to be scanned in blocks' c='x'/>"),
        // Runs of attributes: values over lines (LF, CR LF), starting with a
        // line feed or a reference, empty ones, names outside ASCII, blanks
        // other than spaces, a valueless name before and after.
        QStringLiteral("<r a=\"x\ny\" b=\"p\r\nq\" c=\"\nz\" d=\"&lt;&#233;\" e=\"\" f=\"1\"\tg=\"2\"\n h=\"3\">"
                       "<caf\u00E9 \u00E9t\u00E9=\"\u20AC\" k l=\"4\" m n=\"5\"/></r>"),
        QStringLiteral("<a b=\"1\"c=\"2\" d='3' e=\"'\" f='\"'>t</a>"),
        // Values with a tab or a line feed after plain characters, a
        // reference at the end.
        QStringLiteral("<a t=\"x\ty\" u=\"p q\n r\" v=\"w&amp;\" w='\t'/>"),
    };
    std::mt19937 rng(20240611);
    for (const QString& text : texts) {
        const QString whole = Events(text, true);
        for (int round = 0; round < 50; ++round) {
            RecordingParser p;
            p.withPositions = true;
            qsizetype pos = 0;
            while (pos < text.size()) {
                const qsizetype len = round == 0 ? 1 : std::uniform_int_distribution<qsizetype>(1, 7)(rng);
                p.parseText(QStringView(text).mid(pos, len));
                pos += len;
            }
            p.parseEndCheck();
            ASSERT_EQ(p.events.join(u' '), whole) << "round " << round;
        }
    }
}
