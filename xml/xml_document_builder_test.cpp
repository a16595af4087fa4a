/*
 * Feeds XML to the DOM builder as strings and as byte streams and compares the result with a
 * one-line dump of the tree, or with the error record when the load must fail. Most tests go
 * through a document's load methods, which answer true or false and leave the outcome in
 * parseError(). The last ones drive the parser directly, through small subclasses that record
 * hooks or expose protected steps. Table-driven tests pass the input text as the failure message,
 * so a failing row can be told from its neighbours.
 */
#include "xml/xml_document_builder.h"

#include "xml/testsupport/xml_test_support.h"

#include <QBuffer>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// A failed load is recorded with EXPECT, not ASSERT, so the document is still returned and the
// caller's dump then shows how far the reading got.
TqrxRef<TqrxDOMDocument> Load(const QString& text)
{
    TqrxRef<TqrxDOMDocument> doc = TqrxDOMDocument::Create();
    EXPECT_TRUE(doc->loadxml(text)) << text.toStdString() << ": " << doc->parseError().reason.toStdString();
    return doc;
}

// The byte-stream counterpart of Load. The encoding named here counts only for bytes without a
// byte order mark, so the default suits plain UTF-8 input.
TqrxRef<TqrxDOMDocument> Loaded(const QByteArray& bytes, const QString& parserEncoding = QStringLiteral("UTF-8"))
{
    bool ok = false;
    auto doc = LoadBytes(bytes, &ok, parserEncoding);
    EXPECT_TRUE(ok) << doc->parseError().reason.toStdString();
    return doc;
}

} // namespace

TEST(XmlDocumentBuilder, BuildsTheTreeOfWellFormedText)
{
    struct Case { const char* text; const char* tree; };
    // In a dump, an element is its name, then {namespace}, [attributes] and (children), each left
    // out when empty. Texts stand in double quotes and CDATA in [[ ]], so <a k="1">x</a> reads
    // <a[k=1]("x")>. A comment leaves no trace, which is why the rows with comments expect only
    // their neighbours.
    const Case cases[] = {
        {"<a/>", "<a>"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a k=\"1\"/>", "<?xml[version=1.0 encoding=UTF-8]><a[k=1]>"},
        // An element holding only blanks has no children; a word keeps its blanks.
        {"<a> \n\t </a>", "<a>"},
        {"<a>  x  </a>", "<a(\"  x  \")>"},
        {"<a>&lt;&#65;&#x42;&gt;&amp;&quot;&apos;&nbsp;</a>", "<a(\"<AB>&\"'&nbsp;\")>"},
        {"<a>&#x1F600;</a>", "<a(\"\xF0\x9F\x98\x80\")>"},
        {"<a><![CDATA[x < &amp; y]]></a>", "<a([[x < &amp; y]])>"},
        {"<a><![CDATA[]]></a>", "<a([[]])>"},
        {"<a><!-- c --><b/></a>", "<a(<b>)>"},
        // A comment without blanks before the document element.
        {"<?xml version=\"1.0\"?><!--x--><a/>", "<?xml[version=1.0]><a>"},
        {"<a b c=\"\" d=x y/>", "<a[b= c= d=x y]>"},
        {"<a B=\"1\" b=\"2\"/>", "<a[B=2]>"},
        // Repeated later in the tag, among others, and outside ASCII.
        {"<a x=\"1\" y=\"2\" X=\"3\" z=\"4\" Y=\"5\"/>", "<a[x=3 y=5 z=4]>"},
        {"<a b=\"0\" \xC3\xA9=\"1\" \xC3\x89=\"2\" B=\"3\"/>", "<a[b=3 \xC3\xA9=2]>"},
        {"<a v=\"&quot;&amp;&apos;&lt;&gt;\"/>", "<a[v=\"&'<>]>"},
        {"<a>x<b/>y</a>", "<a(\"x\"<b>\"y\")>"},
        {"<a>x\r\ny</a>", "<a(\"x\\r\\ny\")>"},
        {"<a\n  b=\"1\"\n/>\n", "<a[b=1]>"},
        // Windows line ends inside tags of string input.
        {"<a\r\n  b=\"1\"\r\n>x\r\n</a>", "<a[b=1](\"x\\r\\n\")>"},
        {"\n\n<a/>\n\n", "<a>"},
        {"<a\t/>", "<a>"},
        {"<a b='1' c='\"&apos;'/>", "<a[b=1 c=\"']>"},
        {"<?pi?><a/>", "<?pi><a>"},
        // Blanks written as references are text.
        {"<a>&#32;</a><!-- -->", "<a(\" \")>"},
        // Values read eight characters at a time: a reference or the quote
        // before, at and after the eighth.
        {"<a v=\"abcdefghij&amp;k\" w=\"0123456789abcdef\" x=\"a&lt;bcdefghijkl\"/>",
         "<a[v=abcdefghij&k w=0123456789abcdef x=a<bcdefghijkl]>"},
        {"<a v=\"abcdefgh\" w=\"abcdefg&amp;\" x=\"abcdefghi\"/>", "<a[v=abcdefgh w=abcdefg& x=abcdefghi]>"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        auto doc = Load(text);
        EXPECT_EQ(DumpTree(doc), QString::fromUtf8(c.tree)) << c.text;
        // Code 0 stands for success; the failing loads below give 1. It is checked beside the tree
        // because a correct tree alone does not prove that no error was recorded.
        EXPECT_EQ(doc->parseError().errorCode, 0);
    }
}

// A declaration already applies to the element that carries it, and an inner one hides the outer
// until that element ends: p:b is in urn:2, while its sibling p:c is back in urn:1.
TEST(XmlDocumentBuilder, ResolvesPrefixedAndDefaultNamespaces)
{
    struct Case { const char* text; const char* tree; };
    // The default namespace covers elements only, so y="2" without prefix has none even inside
    // p:b. An empty xmlns switches the default off for its subtree: c and d have no namespace,
    // while e, after c has closed, is in urn:d again. The xml prefix resolves without being
    // declared.
    const Case cases[] = {
        {"<p:a xmlns:p=\"urn:p\"><p:b p:x=\"1\" y=\"2\"/></p:a>",
         "<p:a{urn:p}[xmlns:p=urn:p](<p:b{urn:p}[p:x{urn:p}=1 y=2]>)>"},
        // The laboratory's answers put their payload in a default namespace.
        {"<s:Envelope xmlns:s=\"urn:s\"><s:Body><R xmlns=\"urn:t\"><v>1</v></R></s:Body></s:Envelope>",
         "<s:Envelope{urn:s}[xmlns:s=urn:s](<s:Body{urn:s}(<R{urn:t}[xmlns=urn:t](<v{urn:t}(\"1\")>)>)>)>"},
        {"<a xmlns=\"urn:d\"><b/><c xmlns=\"\"><d/></c><e/></a>",
         "<a{urn:d}[xmlns=urn:d](<b{urn:d}><c[xmlns=](<d>)><e{urn:d}>)>"},
        {"<p:a xmlns:p=\"urn:p\" xmlns=\"urn:d\"><b/></p:a>", "<p:a{urn:p}[xmlns:p=urn:p xmlns=urn:d](<b{urn:d}>)>"},
        // An unknown prefix stays without namespace; nothing is added to the text.
        {"<q:a/>", "<q:a>"},
        {"<a xml:lang=\"fr\"/>", "<a[xml:lang{http://www.w3.org/XML/1998/namespace}=fr]>"},
        {"<a xmlns:p=\"urn:1\"><p:b xmlns:p=\"urn:2\"/><p:c/></a>",
         "<a[xmlns:p=urn:1](<p:b{urn:2}[xmlns:p=urn:2]><p:c{urn:1}>)>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DumpTree(Load(QString::fromUtf8(c.text))), QString::fromUtf8(c.tree)) << c.text;
}

TEST(XmlDocumentBuilder, WithoutNamespaceManagementNamesStayPlain)
{
    auto doc = TqrxDOMDocument::Create();
    // Must come before the load, since namespaces are resolved while the text is read. The xmlns
    // attributes then remain as ordinary attributes and no name in the dump carries a {namespace}.
    doc->setManageNamespaces(false);
    ASSERT_TRUE(doc->loadxml(QStringLiteral("<p:a xmlns:p=\"urn:p\" xmlns=\"urn:d\"><b p:x=\"1\"/></p:a>")));
    EXPECT_EQ(DumpTree(doc), QStringLiteral("<p:a[xmlns:p=urn:p xmlns=urn:d](<b[p:x=1]>)>"));
}

// A failed load answers false with the error's text and where it stopped;
// nothing in the text is ever taken for a success with a partial tree.
TEST(XmlDocumentBuilder, MalformedTextFailsWithTextAndPosition)
{
    struct Case { const char* text; const char* errorClass; const char* reason; int line; int col; int pos; };
    // Lines count from 1. The last two numbers depend on the kind of error. A bad character or tag
    // is given by its own place: in "<a></b>" both are 5, the slash. A bad reference is given by
    // the start of the whole text or value around it: for "<a>&bogus</a>" the column is 3, the
    // characters before it, and the file position 4, its first character counted from 1. An
    // unclosed text is reported at its end.
    const Case cases[] = {
        {"<a></b>", "DOMException", "TqrxXmlToDomParser.stackPop: unexpected section closed", 1, 5, 5},
        {"<a>\n  <b>\n</a>", "DOMException", "TqrxXmlToDomParser.stackPop: unexpected section closed", 3, 2, 12},
        // Lines counted over blanks between tags, short and long runs, and
        // over blanks that turn out to begin a text.
        {"<a>\n \t\r\n                  \n<b></a>", "DOMException",
         "TqrxXmlToDomParser.stackPop: unexpected section closed", 4, 5, 32},
        {"<a>\n   \n  x\n</b>", "DOMException", "TqrxXmlToDomParser.stackPop: unexpected section closed", 4, 2, 14},
        {"<a>\n                   \n x&bogus</a>", "DOMException", "XmlUnescape: string contains an '&' without a ';'.",
         2, 0, 4},
        {"<a>", "DOMException", "Some XML sections are not closed !", 1, 3, 3},
        {"<a><b>text", "DOMException", "Some XML sections are not closed !", 1, 10, 10},
        {"<a", "DOMException", "Missing '>' or quoted string not closed !", 1, 2, 2},
        {"<a b=\"1>", "DOMException", "Missing '>' or quoted string not closed !", 1, 8, 8},
        {"<a><!-- open", "DOMException", "Missing '>' or quoted string not closed !", 1, 12, 12},
        {"<a></a >", "DOMException", "XML contains an invalid character. (MS.InSectionStop)", 1, 7, 7},
        {"<a>\x01</a>", "DOMException", "XML contains an invalid character. (MS.Noop)", 1, 4, 4},
        {"\x01<a/>", "DOMException", "XML contains an invalid character. (MS.Noop)", 1, 1, 1},
        {"<a b = \"1\"/>", "DOMException", "XML contains an invalid character. (MS.InSectionStartTagWaiting)", 1, 6, 6},
        {"<a/><b/>", "DOMException", "Invalid XML file", 1, 5, 6},
        {"junk<a/>", "EArgumentOutOfRangeException", "Argument out of range: text before the document element", 1, 0, 1},
        {"<a/>junk", "EArgumentOutOfRangeException", "Argument out of range: text after the document element", 1, 4, 5},
        {"<a/>\n<![CDATA[x]]>", "EArgumentOutOfRangeException",
         "Argument out of range: text after the document element", 2, 1, 7},
        {"<a></a></a>", "EArgumentOutOfRangeException", "Argument out of range", 1, 9, 9},
        {"<a>&bogus</a>", "DOMException", "XmlUnescape: string contains an '&' without a ';'.", 1, 3, 4},
        {"<a>& b;</a>", "DOMException", "XmlUnescape: string contains an invalid reference & b;.", 1, 3, 4},
        // The same past a valid reference, in runs longer than eight characters.
        {"<a>0123456789 &amp; 0123456789&bogus 0123456789</a>", "DOMException",
         "XmlUnescape: string contains an '&' without a ';'.", 1, 3, 4},
        {"<a>0123456789 &lt; 0123456789&a b c d e f g;</a>", "DOMException",
         "XmlUnescape: string contains an invalid reference &a b c d e f g;.", 1, 3, 4},
        {"<a>&#0;</a>", "DOMException", "&#0; is not a valid XmlCharRef value.", 1, 3, 4},
        {"<a>&#xD800;</a>", "DOMException", "&#xD800; is not a valid XmlCharRef value.", 1, 3, 4},
        {"<a>&#99999999999;</a>", "DOMException", "&#99999999999; is not a valid XmlCharRef value.", 1, 3, 4},
        {"<a v=\"&x\"/>", "DOMException", "XmlUnescape: string contains an '&' without a ';'.", 1, 6, 7},
        {"<a v=\"abcdefghij&x\"/>", "DOMException", "XmlUnescape: string contains an '&' without a ';'.", 1, 6, 7},
        {"<a v=\"a\x01\"/>", "DOMException", "XML contains an invalid character. (MS.InTagName)", 1, 8, 8},
        {"<a v=\"abcdefghij\x01\" w=\"0123456789\"/>", "DOMException",
         "XML contains an invalid character. (MS.InTagName)", 1, 17, 17},
        {"<a v=\"abcdefghij\xEF\xBF\xBF\" w=\"0123456789\"/>", "DOMException",
         "XML contains an invalid character. (MS.InTagName)", 1, 17, 17},
        // The same in a later attribute of a start tag over two lines.
        {"<a x=\"1\"\n y=\"2\" v=\"&x\"/>", "DOMException", "XmlUnescape: string contains an '&' without a ';'.", 2,
         10, 20},
        {"<a><?xml version=\"1.0\"?></a>", "DOMException", "Unexpected Xml declaration node", 1, 4, 5},
        {"<!DOCTYPE a SYSTEM \"http://127.0.0.1:9/a.dtd\"><a/>", "DOMException",
         "TqrxXmlToDomParser.onStartTag: declarations beginning with \"<!\" are not supported", 1, 1, 2},
        {"", "DOMException", "Invalid XML file: no document element", 1, 0, 0},
        {"  \n ", "DOMException", "Invalid XML file: no document element", 2, 1, 4},
        {"<!-- only a comment -->", "DOMException", "Invalid XML file: no document element", 1, 23, 23},
        // A CR inside markup is a blank: it cannot make a name.
        {"<a \r=\"1\"/>", "DOMException", "XML contains an invalid character. (MS.InSectionStartTagWaiting)", 1, 5, 5},
        {"<\r\r\"\" d=\"x\"/>", "DOMException", "XML contains an invalid character. (MS.InSection)", 1, 4, 4},
    };
    // Each row gets a new document, so no error record or partial tree can pass from one row to
    // the next.
    for (const Case& c : cases) {
        auto doc = TqrxDOMDocument::Create();
        EXPECT_FALSE(doc->loadxml(QString::fromUtf8(c.text))) << c.text;
        const TqrxParseErrorInfo& e = doc->parseError();
        // The code is the same 1 for each row; the kind of failure is told by errorCodeStr, which
        // holds the name of the exception class, and by the reason.
        EXPECT_EQ(e.errorCode, 1) << c.text;
        EXPECT_EQ(e.errorCodeStr, QString::fromUtf8(c.errorClass)) << c.text;
        EXPECT_EQ(e.reason, QString::fromUtf8(c.reason)) << c.text;
        EXPECT_EQ(e.srcText, QString());
        EXPECT_EQ(e.line, c.line) << c.text;
        EXPECT_EQ(e.linePos, c.col) << c.text;
        EXPECT_EQ(e.filePos, c.pos) << c.text;
    }
}

TEST(XmlDocumentBuilder, ASuccessfulLoadClearsTheLastError)
{
    auto doc = TqrxDOMDocument::Create();
    ASSERT_FALSE(doc->loadxml(QStringLiteral("<a>")));
    ASSERT_EQ(doc->parseError().errorCode, 1);
    // What was read before the error stays for inspection.
    EXPECT_EQ(DumpTree(doc), QStringLiteral("<a>"));
    // The same document is loaded again on purpose: the second load has to replace both the error
    // and the leftover <a>, so the dump below shows <b> alone.
    ASSERT_TRUE(doc->loadxml(QStringLiteral("<b/>")));
    EXPECT_EQ(doc->parseError().errorCode, 0);
    EXPECT_EQ(doc->parseError().reason, QString());
    // Zero cannot be mistaken for a position, because the lines of real errors begin at 1.
    EXPECT_EQ(doc->parseError().line, 0);
    EXPECT_EQ(DumpTree(doc), QStringLiteral("<b>"));
}

// Past a few dozen attributes the builder indexes them; the rules stay those
// of setAttribute: a repeated name, in any letter case, replaces the value.
TEST(XmlDocumentBuilder, ManyAttributesFollowTheSameRules)
{
    // The prefix is declared on the parent, so p:z inside the long start tag must find its
    // namespace in an enclosing scope even though the tag's attributes are indexed.
    QString text = QStringLiteral("<r xmlns:p=\"urn:p\"><e");
    QString expected = QStringLiteral("<r[xmlns:p=urn:p](<e[");
    for (int i = 0; i < 100; ++i) {
        text += QStringLiteral(" a%1=\"%1\"").arg(i);
        // Attributes 5 and 70 are expected with the values given at the end of the tag, 9 and 7,
        // but in their first place and under their first spelling: a70=7, not A70=7 after a99.
        expected += QStringLiteral("%1a%2=%3").arg(i ? QStringLiteral(" ") : QString()).arg(i).arg(i == 70 ? 7 : i == 5 ? 9 : i);
    }
    // The repeats come after the hundred others and in the other letter case, so they must be
    // found among many names. P:Z does the same for a prefixed name: one attribute p:z remains,
    // with the value w.
    text += QStringLiteral(" A70=\"7\" p:z=\"q\" A5=\"9\" P:Z=\"w\"/></r>");
    expected += QStringLiteral(" p:z{urn:p}=w]>)>");
    EXPECT_EQ(DumpTree(Load(text)), expected);
}

// Prefixes compare without letter case, so xmlns:P on a serves p:x, and the outer declaration is
// back for p:y once a has closed. An empty xmlns:p hides nothing, unlike an empty default
// namespace: p:z still resolves to urn:outer.
TEST(XmlDocumentBuilder, PrefixesGoOutOfScopeWithTheirElement)
{
    auto doc = Load(QStringLiteral("<r xmlns:p=\"urn:outer\"><a xmlns:P=\"urn:inner\"><p:x/></a><p:y/>"
                                   "<b xmlns:p=\"\"><p:z/></b></r>"));
    EXPECT_EQ(DumpTree(doc), QStringLiteral("<r[xmlns:p=urn:outer](<a[xmlns:P=urn:inner](<p:x{urn:inner}>)>"
                                            "<p:y{urn:outer}><b[xmlns:p=](<p:z{urn:outer}>)>)>"));
}

// Checks both sides of the limit: exactly kQrxMaxDepth open elements load, and one more fails with
// an ordinary error record.
TEST(XmlDocumentBuilder, NestingIsBounded)
{
    QString deep;
    for (int i = 0; i < kQrxMaxDepth; ++i)
        deep += QStringLiteral("<e>");
    for (int i = 0; i < kQrxMaxDepth; ++i)
        deep += QStringLiteral("</e>");
    EXPECT_TRUE(TqrxDOMDocument::Create()->loadxml(deep));

    auto doc = TqrxDOMDocument::Create();
    // One more pair around the accepted text gives kQrxMaxDepth + 1 levels, the smallest depth
    // that must be refused.
    EXPECT_FALSE(doc->loadxml(QStringLiteral("<e>") + deep + QStringLiteral("</e>")));
    EXPECT_EQ(doc->parseError().reason,
              QStringLiteral("TqrxXmlToDomParser.onStartTag: XML nesting deeper than %1 levels").arg(kQrxMaxDepth));
}

// Only the five predefined entities and character references are replaced,
// each by at most two code units: no text grows when it is read.
TEST(XmlDocumentBuilder, EntitiesNeverExpandBeyondTheirText)
{
    // Each repeat has 21 characters and yields 9: &lol9; is an unknown name and stays as its 6
    // characters, &amp; becomes 1, and &#x10FFFF; becomes a surrogate pair of 2. The whole run
    // thus shrinks from 210000 to 90000 code units.
    const QString laughs = QStringLiteral("&lol9;&amp;&#x10FFFF;").repeated(10000);
    auto doc = Load(QStringLiteral("<a>") + laughs + QStringLiteral("</a>"));
    const QString text = doc->documentElement()->firstChild()->nodeValue();
    EXPECT_LE(text.size(), laughs.size());
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("&lol9;&\xF4\x8F\xBF\xBF")));

    // Entity declarations are refused before anything could refer to them.
    auto withDtd = TqrxDOMDocument::Create();
    EXPECT_FALSE(withDtd->loadxml(QStringLiteral(
        "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><r>&b;</r>")));
    // Without a document element, nothing after the declaration was built, so &b; was never read
    // as content.
    EXPECT_EQ(withDtd->documentElement(), nullptr);
}

// A reference anywhere in a run, whatever its place in the blocks the
// scanner reads, is replaced.
TEST(XmlDocumentBuilder, ReferencesAreFoundAtEveryPlaceInARun)
{
    // The text around the reference is 40 characters long at each step, so only the reference
    // moves. Over 41 steps it begins at each offset of several blocks of eight, and at 0 and 40 it
    // touches the quote or tag on either side.
    for (int at = 0; at <= 40; ++at) {
        const QString before(at, u'x');
        const QString after(40 - at, u'y');
        auto doc = Load(QStringLiteral("<a v=\"") + before + QStringLiteral("&amp;") + after + QStringLiteral("\">")
                        + before + QStringLiteral("&lt;") + after + QStringLiteral("</a>"));
        EXPECT_EQ(DumpTree(doc), QStringLiteral("<a[v=") + before + u'&' + after + QStringLiteral("](\"") + before + u'<'
                                     + after + QStringLiteral("\")>"))
            << at;
    }
}

// Values and texts stay slices of the text read until asked for: they read
// as written whatever becomes of the caller's text and of the document, in
// short words and in words longer than a piece of a stream.
TEST(XmlDocumentBuilder, ValuesAndTextsOutliveTheTextTheyWereReadFrom)
{
    // At 65536 characters a piece, the size the next test works with, a word of 150000 cannot lie
    // in fewer than three pieces, so the stream case has to join it.
    const QString longWord(150000, u'w');
    const QString text = QStringLiteral("<a k=\"v&amp;w\" e=\"\"><b>t&lt;u</b><c x=\"") + longWord
                         + QStringLiteral("&#65;\">") + longWord + QStringLiteral("&gt;</c></a>");
    const QString tree = QStringLiteral("<a[k=v&w e=](<b(\"t<u\")><c[x=") + longWord + QStringLiteral("A](\"")
                         + longWord + QStringLiteral(">\")>)>");
    struct Case
    {
        const char* what;
        // A function rather than a ready document, because the loop loads each case twice.
        std::function<TqrxRef<TqrxDOMDocument>()> load;
    };
    const Case cases[] = {
        // Raw data the caller overwrites once loaded.
        {"raw string", [&] {
             std::vector<QChar> buffer(text.begin(), text.end());
             auto doc = TqrxDOMDocument::Create();
             // fromRawData makes a string over the vector's memory without copying it. The fill
             // below, and the end of the vector when the lambda returns, would therefore show in
             // the tree if the document still referred to that memory.
             EXPECT_TRUE(doc->loadxml(QString::fromRawData(buffer.data(), qsizetype(buffer.size()))));
             std::fill(buffer.begin(), buffer.end(), QChar(u'#'));
             return doc;
         }},
        {"string", [&] {
             QString copy = text;
             auto doc = Load(copy);
             // fill detaches from a shared buffer before it writes, so the other holders of the
             // old characters, the outer text among them, keep them.
             copy.fill(u'#');
             return doc;
         }},
        {"stream", [&] { return Loaded(text.toUtf8()); }},
    };
    for (const Case& c : cases) {
        auto doc = c.load();
        EXPECT_EQ(DumpTree(doc), tree) << c.what;
        // Nodes kept without their document, read for the first time.
        TqrxRef<TqrxDOMElement> element = doc->documentElement();
        // Hides the outer text string for the rest of the loop body; this one is the text node
        // inside b.
        TqrxRef<TqrxDOMNodeBase> text = element->firstChild()->firstChild();
        // The dump above has already read the values of the first document. The second one is not
        // dumped, so its last element is first asked for its value after the document has been let
        // go.
        auto again = c.load();
        TqrxRef<TqrxDOMElement> last = qrxAsElement(again->documentElement()->lastChild());
        // From here the test holds only the nodes element, text and last; what they return below
        // must not depend on a reference to their documents.
        doc = nullptr;
        again = nullptr;
        EXPECT_EQ(element->getAttribute(QStringLiteral("k")), QStringLiteral("v&w")) << c.what;
        EXPECT_EQ(text->nodeValue(), QStringLiteral("t<u")) << c.what;
        EXPECT_EQ(last->getAttribute(QStringLiteral("x")), longWord + u'A') << c.what;
        EXPECT_EQ(last->firstChild()->nodeValue(), longWord + u'>') << c.what;
    }
}

// Long texts of a stream are read into buffers freed documents left: the
// texts of each document stay its own, a short text gathered into a large
// buffer included (the first piece ends 5000 characters into it).
TEST(XmlDocumentBuilder, LongTextsInBuffersOfFreedDocumentsStayTheirOwn)
{
    // The size of the first piece the input is laid out for. If the reader's piece size changes,
    // this has to follow, or the short text no longer crosses the border.
    const qsizetype kPiece = 64 * 1024;
    auto bytes = [&](char fill) {
        QByteArray head("<a p=\"");
        // The p's fill up what remains: 65536 - 5000 - 6 for the opening <a p=" - 5 for "><b>
        // makes 60525. The text of b thus begins at byte 60536, with 5000 of its 8000 characters
        // in the first piece and 3000 in the next.
        head += QByteArray(kPiece - 5000 - head.size() - 5, 'p') + "\"><b>";
        return head + QByteArray(8000, fill) + "</b><c>" + QByteArray(150000, fill) + "&amp;</c>\r\n<d>"
               + QByteArray(300000, fill) + "</d></a>";
    };
    // Elements only: their documents go away in the loop, while the texts below them must last
    // until the final checks.
    std::vector<TqrxRef<TqrxDOMElement>> kept;
    for (char fill : {'x', 'y', 'z', 'x'}) {
        auto doc = Loaded(bytes(fill));
        kept.push_back(doc->documentElement());
        // Replaces the document just read, keeping only its element, and loads a second one of the
        // same layout. Once that is dropped too, its buffers are free for the next round. A buffer
        // still used by a kept element would then show # or a later letter in its text.
        doc = Loaded(bytes('#'));
        doc = nullptr;
    }
    // Shows that buffers really were kept for reuse; with an empty pool the checks below would
    // pass without testing it. The next line holds the pool to its limit.
    EXPECT_GT(TqrxDOMStorage::PooledTextBytes(), 0u);
    EXPECT_LE(TqrxDOMStorage::PooledTextBytes(), TqrxDOMStorage::kPooledTextBytes);
    const char fills[] = {'x', 'y', 'z', 'x'};
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const QChar fill = QLatin1Char(fills[k]);
        TqrxRef<TqrxDOMNodeBase> b = kept[k]->firstChild();
        EXPECT_EQ(b->firstChild()->nodeValue(), QString(8000, fill)) << k;
        // The reference at the end of the long word is replaced, so one & follows the 150000
        // letters.
        EXPECT_EQ(b->nextSibling()->firstChild()->nodeValue(), QString(150000, fill) + u'&') << k;
        EXPECT_EQ(b->nextSibling()->nextSibling()->firstChild()->nodeValue(), QString(300000, fill)) << k;
    }
}

TEST(XmlDocumentBuilder, ReadsByteStreamsByTheirByteOrderMark)
{
    const QString expected = QString::fromUtf8("<a(\"\xC3\xA9\xE2\x82\xAC\")>");
    const QString text = QString::fromUtf8("<a>\xC3\xA9\xE2\x82\xAC</a>");
    QByteArray utf16le("\xFF\xFE", 2), utf16be("\xFE\xFF", 2);
    // Writes each code unit as two bytes, low byte first for one mark and high byte first for the
    // other: the euro sign, 20AC, becomes AC 20 and 20 AC.
    for (QChar c : text) {
        utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    struct Case { QByteArray bytes; const char* parserEncoding; };
    // The UTF-16 rows name UTF-8 as parser encoding, so they can be read only by their mark. The
    // last row has no mark and relies on the named encoding: in windows-1252 the byte 80 is the
    // euro sign.
    const Case cases[] = {
        {QByteArray("\xEF\xBB\xBF") + text.toUtf8(), "UTF-8"},
        // A UTF-8 mark wins over the document's parser encoding.
        {QByteArray("\xEF\xBB\xBF") + text.toUtf8(), "UTF-16"},
        {QByteArray("\xEF\xBB\xBF") + text.toUtf8(), "ISO-8859-1"},
        {utf16le, "UTF-8"},
        {utf16be, "UTF-8"},
        {text.toUtf8(), "UTF-8"},
        {QByteArray("<a>\xE9\x80</a>"), "windows-1252"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DumpTree(Loaded(c.bytes, QString::fromLatin1(c.parserEncoding))), expected) << c.parserEncoding;

    // Kept apart from the table because ISO-8859-1 has no euro sign; E9 alone is enough to show
    // that the byte was not read as UTF-8.
    EXPECT_EQ(DumpTree(Loaded(QByteArray("<a>\xE9</a>"), QStringLiteral("ISO-8859-1"))),
              QString::fromUtf8("<a(\"\xC3\xA9\")>"));
}

// CR LF and a lone CR each become one line feed, while two line feeds remain two, in texts and in
// attribute values alike. Text loaded from a string keeps its CR LF, as the first test expects.
TEST(XmlDocumentBuilder, StreamLinesEndWithOneLineFeed)
{
    auto doc = Loaded(QByteArray("<a>x\r\ny\rz\n\nw</a>\r\n"));
    EXPECT_EQ(DumpTree(doc), QStringLiteral("<a(\"x\\ny\\nz\\n\\nw\")>"));
    EXPECT_EQ(DumpTree(Loaded(QByteArray("<a v=\"1\r\n2\"/>"))), QStringLiteral("<a[v=1\\n2]>"));
}

TEST(XmlDocumentBuilder, AnUnknownParserEncodingFailsTheLoad)
{
    auto doc = TqrxDOMDocument::Create();
    // The unknown name is accepted here and matters only when the bytes, which have no mark, are
    // decoded. The load then answers false with an error record instead of raising.
    doc->setParserEncoding(QStringLiteral("no-such-encoding"));
    QBuffer buffer;
    buffer.setData("<a/>");
    buffer.open(QIODevice::ReadOnly);
    EXPECT_FALSE(doc->loadFromStream(buffer));
    EXPECT_EQ(doc->parseError().errorCodeStr, QStringLiteral("EEncodingError"));
    EXPECT_EQ(doc->parseError().reason, QStringLiteral("Unknown text encoding: \"no-such-encoding\""));
}

TEST(XmlDocumentBuilder, ATruncatedStreamIsAFailedLoad)
{
    const QByteArray whole("<?xml version=\"1.0\"?>\r\n<r>\r\n  <a k=\"1\">v</a>\r\n  <b/>\r\n</r>\r\n");
    // Cuts the stream after each byte short of the last, so the end falls inside the declaration,
    // names, values, blanks and end tags in turn. Only the last two cuts contain all of </r>; they
    // miss just part of the line end, which is not needed.
    for (qsizetype cut = 1; cut < whole.size(); ++cut) {
        const QByteArray part = whole.left(cut);
        auto doc = TqrxDOMDocument::Create();
        QBuffer buffer;
        buffer.setData(part);
        buffer.open(QIODevice::ReadOnly);
        const bool ok = doc->loadFromStream(buffer);
        // Only once the root's end tag is in does the load succeed.
        EXPECT_EQ(ok, part.contains("</r>")) << part.constData();
    }
}

namespace {

// Writes the hooks down in the order they are called, so that one string comparison covers both
// their order and the depth at each push.
class HookRecorder : public TqrxXmlToDomParser
{
public:
    QStringList events;

protected:
    void onStackPush(TStackLevel& level) override
    {
        events << QStringLiteral("push %1@%2").arg(level.fNode->nodeName()).arg(stackCount());
        // Set at the push and read again at the pop: a 7 in each pop event shows that the level
        // keeps the subclass's data while its element is open.
        level.fType = 7;
    }
    void onStackPop(TStackLevel& level) override
    {
        events << QStringLiteral("pop %1 type %2").arg(level.fNode->nodeName()).arg(level.fType);
    }
    void onXmlDeclClosed(TqrxDOMxmlDclType* declaration) override
    {
        // The version can be read here because the hook runs after the declaration's attributes
        // have been stored.
        events << QStringLiteral("decl %1").arg(declaration->getAttribute(QStringLiteral("version")));
    }
};

} // namespace

// The declaration passes through the stack like an element, but is popped before its own hook
// runs. That is why r is pushed at 0 again, and a and b, one after the other under r, are both
// pushed at 1.
TEST(XmlDocumentBuilder, HooksSeeEveryPushAndPop)
{
    HookRecorder parser;
    auto doc = TqrxDOMDocument::Create();
    parser.writeFromString(doc, QStringLiteral("<?xml version=\"1.0\"?><r><a/><b><c/></b></r>"));
    EXPECT_EQ(parser.events.join(u", "),
              QStringLiteral("push ?xml@0, pop ?xml type 7, decl 1.0, push r@0, push a@1, pop a type 7, push b@1, "
                             "push c@2, pop c type 7, pop b type 7, pop r type 7"));
    // The builder serves the next document.
    auto other = TqrxDOMDocument::Create();
    parser.writeFromString(other, QStringLiteral("<x/>"));
    EXPECT_EQ(DumpTree(other), QStringLiteral("<x>"));
}

TEST(XmlDocumentBuilder, PlainFormRaisesAndUnbinds)
{
    TqrxXmlToDomParser parser;
    auto doc = TqrxDOMDocument::Create();
    try {
        // The overload without an error record raises. Here </a> arrives while b is the top of the
        // stack, so two elements are still open when the exception leaves the parser.
        parser.writeFromString(doc, QStringLiteral("<a><b></a>"));
        // Reached only if nothing was raised.
        FAIL();
    } catch (const DOMException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TqrxXmlToDomParser.stackPop: unexpected section closed"));
    }
    try {
        // The same parser again: the message must be that of this text, not a complaint about a
        // parse already begun or about elements left from the failed one. The load after it checks
        // the same for an error found at the end of a text.
        parser.writeFromString(doc, QStringLiteral("<a>"));
        FAIL();
    } catch (const DOMException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Some XML sections are not closed !"));
    }
    parser.writeFromString(doc, QStringLiteral("<ok/>"));
    EXPECT_EQ(DumpTree(doc), QStringLiteral("<ok>"));
}

// An unclosed text is logged as the parser's error and reported to the
// caller as a failed load.
TEST(XmlDocumentBuilder, OpenSectionsAreLoggedAndReported)
{
    // Collects what the parser hands to onParseError, to tell errors logged there from those that
    // only reach the caller.
    class Logging : public TqrxXmlToDomParser
    {
    public:
        QStringList logged;

    protected:
        void onParseError(const std::exception& e) override { logged << ExceptionMessage(e); }
    };
    Logging parser;
    auto doc = TqrxDOMDocument::Create();
    TqrxParseErrorInfo info;
    // b closes itself and a stays open, so the error is found only after all the text has been
    // read; the tree read so far is kept.
    EXPECT_FALSE(parser.writeFromString(doc, QStringLiteral("<a><b/>"), info));
    EXPECT_EQ(parser.logged, QStringList{QStringLiteral("Some XML sections are not closed !")});
    EXPECT_EQ(info.reason, QStringLiteral("Some XML sections are not closed !"));
    EXPECT_EQ(DumpTree(doc), QStringLiteral("<a(<b>)>"));
    // An error inside the text is not logged twice: it reaches the caller only.
    parser.logged.clear();
    EXPECT_FALSE(parser.writeFromString(doc, QStringLiteral("<a></b>"), info));
    EXPECT_TRUE(parser.logged.isEmpty());
}

TEST(XmlDocumentBuilder, ParseStartNeedsADocumentOfItsOwn)
{
    // Makes the two protected steps callable on their own, so that their order can be broken
    // without reading any text.
    class Probe : public TqrxXmlToDomParser
    {
    public:
        void start(TqrxDOMNodeBase* root) { parseStart(root); }
        void end(TqrxDOMNodeBase* root) { parseEnd(root); }
    };
    Probe p;
    try {
        p.start(nullptr);
        FAIL();
    } catch (const DOMException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TqrxXmlToDomParser.parseStart: no document owner"));
    }
    try {
        // No start has succeeded yet, since the null root was refused, so the end must report the
        // missing start.
        p.end(nullptr);
        FAIL();
    } catch (const DOMException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TqrxXmlToDomParser.parseEnd: parseStart: not called"));
    }
    auto doc = TqrxDOMDocument::Create();
    // Binds the parser to the document. Without an end in between, a second start is refused even
    // for the same document.
    p.start(doc);
    try {
        p.start(doc);
        FAIL();
    } catch (const DOMException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TqrxXmlToDomParser.parseStart: already called"));
    }
}
