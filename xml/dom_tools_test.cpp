/*
 * Checks the XML text helpers through tables of inputs and expected results, one table per rule,
 * with a few single checks beside them. Unescaping is covered twice, once for the text it returns
 * and once for the exact DOMException message it raises. The other tests cover numeric reference
 * limits, escaping, name recognition, character classes and the string builder. The tests share no
 * state, so they can run in any order.
 */
#include "xml/dom_tools.h"

#include "xml/dom_exception.h"
#include "xml/testsupport/xml_test_support.h"

#include <gtest/gtest.h>

// Names outside the predefined five stay as written, as does `&Lt;`, because the match is
// case-sensitive. A leading U+FEFF is ordinary content here and must survive.
TEST(XmlDomTools, UnescapeReplacesOnlyPredefinedEntitiesAndReferences)
{
    struct Case { const char16_t* in; const char16_t* out; };
    const Case cases[] = {
        {u"&lt;&gt;&amp;&apos;&quot;", u"<>&'\""},
        {u"&#65;&#x42;", u"AB"},
        {u"&#x1F600;", u"\xD83D\xDE00"},
        {u"a&nbsp;b", u"a&nbsp;b"},
        {u"&Lt;", u"&Lt;"},
        {u"plain", u"plain"},
        {u"\xFEFFx", u"\xFEFFx"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TqrxDOMtools::XmlUnescape(QString::fromUtf16(c.in)), QString::fromUtf16(c.out));
}

TEST(XmlDomTools, UnescapeNamesWhatIsWrong)
{
    struct Case { const char16_t* in; const char* message; };
    // Malformed references such as `&#;` get the "invalid reference" message, while well-formed
    // ones whose number is no XML character, such as `&#8;`, get the "XmlCharRef value" message.
    const Case cases[] = {
        {u"a & b", "XmlUnescape: string contains an '&' without a ';'."},
        {u"&amp", "XmlUnescape: string contains an '&' without a ';'."},
        {u"&;", "XmlUnescape: string contains an invalid reference &;."},
        {u"&#;", "XmlUnescape: string contains an invalid reference &#;."},
        {u"&#X41;", "XmlUnescape: string contains an invalid reference &#X41;."},
        {u"&#x41g;", "XmlUnescape: string contains an invalid reference &#x41g;."},
        {u"a\x01", "XmlUnescape: string contains an invalid character."},
        {u"\xFFFF", "XmlUnescape: string contains an invalid character."},
        {u"&#8;", "&#8; is not a valid XmlCharRef value."},
        {u"&#xFFFE;", "&#xFFFE; is not a valid XmlCharRef value."},
        {u"&#xDC00;", "&#xDC00; is not a valid XmlCharRef value."},
        {u"&#x110000;", "&#x110000; is not a valid XmlCharRef value."},
    };
    for (const Case& c : cases) {
        try {
            TqrxDOMtools::XmlUnescape(QString::fromUtf16(c.in));
            // Reached when nothing was thrown; without it, a row that is wrongly accepted would
            // pass unnoticed.
            ADD_FAILURE() << c.message;
        } catch (const DOMException& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
}

TEST(XmlDomTools, CharacterReferenceBounds)
{
    struct Case { const char16_t* ref; char32_t value; };
    // The values sit on the edges of the allowed ranges, on both sides of the surrogate block. The
    // last two rows show that leading zeros do not count.
    const Case ok[] = {{u"&#9;", 9},          {u"&#xD7FF;", 0xD7FF},     {u"&#xE000;", 0xE000},
                       {u"&#xFFFD;", 0xFFFD}, {u"&#x10000;", 0x10000},   {u"&#x10FFFF;", 0x10FFFF},
                       {u"&#0065;", 65},      {u"&#x00000041;", 0x41}};
    for (const Case& c : ok)
        EXPECT_EQ(TqrxDOMtools::XmlCharRefToInt(QString::fromUtf16(c.ref)), c.value);
    // 0x10FFFF less 0x10000 is 0xFFFFF, so both ten-bit halves are 0x3FF, giving 0xD800 + 0x3FF =
    // 0xDBFF and 0xDC00 + 0x3FF = 0xDFFF.
    EXPECT_EQ(TqrxDOMtools::XmlCharRefToStr(u"&#x10FFFF;"), QString::fromUtf16(u"\xDBFF\xDFFF"));
}

TEST(XmlDomTools, EscapeUsesTheFiveEntities)
{
    EXPECT_EQ(TqrxDOMtools::XmlEscape(u"a\"b&c'd<e>f\n\t"), QStringLiteral("a&quot;b&amp;c&apos;d&lt;e&gt;f\n\t"));
    EXPECT_EQ(TqrxDOMtools::XmlEscape(u"nothing"), QStringLiteral("nothing"));
}

TEST(XmlDomTools, NamesAndReferencesAreRecognised)
{
    struct Case { const char16_t* s; bool name; bool entity; bool charRef; };
    // A surrogate counts in a name when it is half of a pair, so a lone low or high one fails.
    // U+00B7 may continue a name but not start one.
    const Case cases[] = {
        {u"a", true, false, false},
        {u"_x-1.b", true, false, false},
        {u":a", true, false, false},
        {u"1a", false, false, false},
        {u"-a", false, false, false},
        {u"a b", false, false, false},
        {u"", false, false, false},
        {u"\xD83D\xDE00x", true, false, false},
        {u"\xDE00", false, false, false},
        {u"a\xD83D", false, false, false},
        {u"\x00B7", false, false, false},
        {u"a\x00B7", true, false, false},
        {u"&amp;", false, true, false},
        {u"&a b;", false, false, false},
        {u"&#65;", false, false, true},
        {u"&#x4a;", false, false, true},
        {u"&#x;", false, false, false},
        {u"&#65", false, false, false},
    };
    for (const Case& c : cases) {
        const QString s = QString::fromUtf16(c.s);
        EXPECT_EQ(TqrxDOMtools::IsXmlName(s), c.name) << s.toStdString();
        EXPECT_EQ(TqrxDOMtools::IsXmlEntityRef(s), c.entity) << s.toStdString();
        EXPECT_EQ(TqrxDOMtools::IsXmlCharRef(s), c.charRef) << s.toStdString();
    }
    EXPECT_TRUE(TqrxDOMtools::IsXmlPredefinedEntityName(u"quot"));
    EXPECT_FALSE(TqrxDOMtools::IsXmlPredefinedEntityName(u"Quot"));
    EXPECT_EQ(TqrxDOMtools::XmlPredefinedEntityToStr(u"apos"), QStringLiteral("'"));
    // An unknown name comes back unchanged, without an exception.
    EXPECT_EQ(TqrxDOMtools::XmlPredefinedEntityToStr(u"nbsp"), QStringLiteral("nbsp"));
}

TEST(XmlDomTools, CharacterClasses)
{
    // 0xD800 passes because the class looks at single UTF-16 units; pairing is not its concern.
    for (char16_t c : {u'\t', u'\n', u'\r', u' ', char16_t(0xD800), char16_t(0xFFFD)})
        EXPECT_TRUE(TqrxDOMtools::IsXmlChar(c)) << int(c);
    for (char16_t c : {char16_t(0), char16_t(0x08), char16_t(0x1F), char16_t(0xFFFE), char16_t(0xFFFF)})
        EXPECT_FALSE(TqrxDOMtools::IsXmlChar(c)) << int(c);
    // 0x1F600 less 0x10000 is 0xF600: the upper ten bits are 0x3D and the lower ten 0x200, hence
    // 0xD83D and 0xDE00.
    EXPECT_EQ(TqrxDOMtools::ExtractUtf16HighSurrogate(0x1F600), char16_t(0xD83D));
    EXPECT_EQ(TqrxDOMtools::ExtractUtf16LowSurrogate(0x1F600), char16_t(0xDE00));
}

TEST(XmlDomTools, StrBuilderAppendsRanges)
{
    TStrBuilder b;
    const QString src = QStringLiteral("hello");
    b.AddWideString(src.constData() + 1, src.constData() + 3);
    // An empty range, where start equals end, must append nothing.
    b.AddWideString(src.constData() + 3, src.constData() + 3);
    b.AddWideChar(u'!');
    b.AddWideString(u"?");
    EXPECT_EQ(b.fStr, QStringLiteral("el!?"));
}
