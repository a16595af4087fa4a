#include "xml/xml_writer.h"

#include "xml/testsupport/xml_sample_documents.h"
#include "xml/testsupport/xml_test_support.h"

#include <QBuffer>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace {

// The writer's own example: a(k="1") holding b with the text x < y, and c.
TqrxRef<TqrxDOMDocument> ExampleDocument()
{
    auto doc = TqrxDOMDocument::Create();
    auto a = doc->createElement(QStringLiteral("a"));
    a->setAttribute(QStringLiteral("k"), QStringLiteral("1"));
    auto b = doc->createElement(QStringLiteral("b"));
    b->appendChild(doc->createTextNode(QStringLiteral("x < y")));
    a->appendChild(b);
    a->appendChild(doc->createElement(QStringLiteral("c")));
    doc->setDocumentElement(a);
    doc->setEncoding(QStringLiteral("UTF-8"));
    return doc;
}

const char kExample[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                        "<a k=\"1\">\r\n"
                        "  <b>x &lt; y</b>\r\n"
                        "  <c/>\r\n"
                        "</a>\r\n";


} // namespace

TEST(XmlWriter, WritesTheExampleLineByLine)
{
    EXPECT_EQ(ExampleDocument()->xml(), QString::fromUtf8(kExample));
}

TEST(XmlWriter, StreamsStartWithTheEncodingsByteOrderMark)
{
    auto doc = ExampleDocument();
    EXPECT_EQ(SaveBytes(doc), QByteArray("\xEF\xBB\xBF") + QByteArray(kExample));

    doc->setParserEncoding(QStringLiteral("UTF-16"));
    doc->setEncoding(QStringLiteral("UTF-16"));
    const QString text = doc->xml();
    QByteArray utf16("\xFF\xFE", 2);
    for (QChar c : text)
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    EXPECT_EQ(SaveBytes(doc), utf16);

    doc->setParserEncoding(QStringLiteral("ISO-8859-1"));
    EXPECT_EQ(SaveBytes(doc), doc->xml().toLatin1());
}

TEST(XmlWriter, ADocumentGainsItsDeclarationWhenWritten)
{
    auto doc = TqrxDOMDocument::Create();
    doc->setDocumentElement(doc->createElement(QStringLiteral("a")));
    EXPECT_EQ(doc->xml(), QStringLiteral("<?xml version=\"1.0\"?>\r\n<a/>\r\n"));
    ASSERT_NE(doc->get_xmlDeclNode(), nullptr);
    EXPECT_EQ(doc->firstChild().get(), doc->get_xmlDeclNode());
}

TEST(XmlWriter, LayoutOfTextElementsAndSections)
{
    auto doc = TqrxDOMDocument::Create();
    struct Case { std::function<TqrxRef<TqrxDOMElement>()> build; const char* text; };
    const auto el = [&](const char* name) { return doc->createElement(QString::fromUtf8(name)); };
    const Case cases[] = {
        {[&] { return el("a"); }, "<a/>\r\n"},
        {[&] {
             auto a = el("a");
             a->appendChild(doc->createTextNode(QString()));
             return a;
         },
         "<a></a>\r\n"},
        {[&] {
             auto a = el("a");
             a->setAttribute(QStringLiteral("v"), QStringLiteral("\"'&<>"));
             a->appendChild(doc->createTextNode(QStringLiteral("1\n2\t\"'&<>")));
             return a;
         },
         "<a v=\"&quot;&apos;&amp;&lt;&gt;\">1\n2\t&quot;&apos;&amp;&lt;&gt;</a>\r\n"},
        {[&] {
             auto a = el("a");
             a->appendChild(doc->createCDATASection(QStringLiteral("a<b")));
             return a;
         },
         "<a><![CDATA[a<b]]></a>\r\n"},
        {[&] {
             auto a = el("a");
             a->appendChild(doc->createTextNode(QStringLiteral("x")));
             a->appendChild(el("b"));
             a->appendChild(doc->createTextNode(QStringLiteral("y")));
             return a;
         },
         "<a>x\r\n  <b/>\r\n  y</a>\r\n"},
        {[&] {
             auto a = el("a");
             auto b = el("b");
             auto c = el("c");
             c->appendChild(el("d"));
             b->appendChild(c);
             a->appendChild(b);
             return a;
         },
         "<a>\r\n  <b>\r\n    <c>\r\n      <d/>\r\n    </c>\r\n  </b>\r\n</a>\r\n"},
        // A CR is written as a reference; so is the first blank of a text of
        // blanks alone, and no other.
        {[&] {
             auto a = el("a");
             a->setAttribute(QStringLiteral("v"), QStringLiteral("1\r\n2 "));
             a->appendChild(doc->createTextNode(QStringLiteral("x\r\ny")));
             auto b = el("b");
             b->appendChild(doc->createTextNode(QStringLiteral("\t \r")));
             a->appendChild(b);
             auto c = el("c");
             c->appendChild(doc->createTextNode(QStringLiteral(" x ")));
             a->appendChild(c);
             return a;
         },
         "<a v=\"1&#13;\n2 \">x&#13;\ny\r\n  <b>&#9; &#13;</b>\r\n  <c> x </c>\r\n</a>\r\n"},
        // A text whose CR LF pairs are layout keeps them as line ends.
        {[&] {
             auto a = el("a");
             auto t = doc->createTextNode(QStringLiteral("QUJD\r\nREVG\rx"));
             t->setLayoutLineEnds(true);
             a->appendChild(t);
             return a;
         },
         "<a>QUJD\r\nREVG&#13;x</a>\r\n"},
    };
    for (const Case& c : cases) {
        TqrxDomToXmlParser writer;
        writer.setIncludeXmlDecl(false);
        EXPECT_EQ(writer.writeToString(c.build()), QString::fromUtf8(c.text)) << c.text;
    }
}

TEST(XmlWriter, WithoutOuterTagsOnlyTheChildrenAreWritten)
{
    auto doc = ExampleDocument();
    TqrxDomToXmlParser writer;
    writer.setIncludeOuter(false);
    writer.setIncludeXmlDecl(false);
    EXPECT_EQ(writer.writeToString(doc->documentElement()), QStringLiteral("<b>x &lt; y</b>\r\n<c/>\r\n"));
    TqrxDomToXmlParser fromDocument;
    fromDocument.setIncludeOuter(false);
    fromDocument.setIncludeXmlDecl(false);
    EXPECT_EQ(fromDocument.writeToString(doc), QStringLiteral("<b>x &lt; y</b>\r\n<c/>\r\n"));
    EXPECT_EQ(doc->documentElement()->xml(), QStringLiteral("<b>x &lt; y</b>\r\n<c/>\r\n"));
}

TEST(XmlWriter, OutputOutsideAWriteIsRefused)
{
    TqrxDomToXmlParser writer;
    try {
        writer.writeRaw(u"x");
        FAIL();
    } catch (const DOMException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TqrxDomToXmlParser: not started"));
    }
}

TEST(XmlWriter, NodesWithoutOutputFormFailTheWrite)
{
    auto doc = TqrxDOMDocument::Create();
    const TqrxRef<TqrxDOMNodeBase> nodes[] = {
        doc->createComment(QStringLiteral("c")),
        doc->createProcessingInstruction(QStringLiteral("t"), QStringLiteral("d")),
        doc->createEntityReference(QStringLiteral("e")),
        doc->createDocumentFragment(),
    };
    for (const auto& n : nodes) {
        auto a = doc->createElement(QStringLiteral("a"));
        a->appendChild(n);
        TqrxDomToXmlParser writer;
        EXPECT_THROW(writer.writeToString(a), EIntfCastError) << n->nodeName().toStdString();
        // The writer is usable again afterwards.
        EXPECT_EQ(writer.writeToString(doc->createElement(QStringLiteral("z"))), QStringLiteral("<z/>\r\n"));
    }
}

TEST(XmlWriter, TooDeepATreeIsRefusedNotOverflowed)
{
    auto doc = TqrxDOMDocument::Create();
    TqrxRef<TqrxDOMElement> chain = doc->createElement(QStringLiteral("e"));
    for (int i = 0; i < kQrxMaxDepth + 100; ++i) {
        auto parent = doc->createElement(QStringLiteral("e"));
        parent->appendChild(chain);
        chain = parent;
    }
    doc->setDocumentElement(chain);
    EXPECT_THROW(doc->xml(), DOMException);
}

TEST(XmlWriter, AStreamThatRefusesBytesFailsTheSave)
{
    auto doc = ExampleDocument();
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    try {
        doc->saveToStream(readOnly);
        FAIL();
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Stream write error"));
    }
}

TEST(XmlWriter, SubclassesSeeEveryNodeAndAttribute)
{
    class Renaming : public TqrxDomToXmlParser
    {
    public:
        QStringList begun;
        void beginNode(TqrxDOMNodeBase* node) override { begun << node->nodeName(); }
        void writeAttribute(const QString& name, const QString& value) override
        {
            TqrxDomToXmlParser::writeAttribute(name == u"Type_" ? QStringLiteral("Type") : name, value);
        }
    };
    auto doc = TqrxDOMDocument::Create();
    auto a = doc->createElement(QStringLiteral("a"));
    a->setAttribute(QStringLiteral("Type_"), QStringLiteral("1"));
    a->appendChild(doc->createTextNode(QStringLiteral("t")));
    Renaming writer;
    writer.setIncludeXmlDecl(false);
    EXPECT_EQ(writer.writeToString(a), QStringLiteral("<a Type=\"1\">t</a>\r\n"));
    EXPECT_EQ(writer.begun.join(u','), QStringLiteral("a,Type_,#Text"));
}

// A subclass that takes the tokens themselves still gets each attribute's
// name and value, and the same text comes out as from the writer alone.
TEST(XmlWriter, SubclassesSeeAnAttributesTokens)
{
    class Tokens : public TqrxDomToXmlParser
    {
    public:
        QStringList raw, quoted;
        void writeRaw(QStringView text) override
        {
            raw << text.toString();
            TqrxDomToXmlParser::writeRaw(text);
        }
        void writeQuotedValue(QStringView value) override
        {
            quoted << value.toString();
            TqrxDomToXmlParser::writeQuotedValue(value);
        }
    };
    auto doc = TqrxDOMDocument::Create();
    auto a = doc->createElement(QStringLiteral("a"));
    a->setAttribute(QStringLiteral("k"), QStringLiteral("v & \"w\""));
    TqrxDomToXmlParser plain;
    plain.setIncludeXmlDecl(false);
    Tokens writer;
    writer.setIncludeXmlDecl(false);
    EXPECT_EQ(writer.writeToString(a), plain.writeToString(a));
    EXPECT_EQ(writer.quoted, QStringList{QStringLiteral("v & \"w\"")});
    EXPECT_TRUE(writer.raw.contains(QStringLiteral("k"))) << qPrintable(writer.raw.join(u'|'));
}

// Saved as UTF-8, the benchmarks' documents are the written text's bytes,
// and those laid out as the writer lays them out come back byte for byte
// (after the byte order mark).
TEST(XmlWriter, TheBenchmarkDocumentsSaveAsTheirWrittenText)
{
    using namespace XmlSampleDocuments;
    const QByteArray bom("\xEF\xBB\xBF");
    const struct
    {
        QByteArray bytes;
        bool laidOutAsWritten;
    } docs[] = {{TextHeavy(300 * 1000), true},
                {DeepAndAttributeHeavy(300 * 1000), true},
                // The reader makes the Base64 lines' CR LF line feeds.
                {LargeBase64(300 * 1000, 40 * 1000), false}};
    for (const auto& d : docs) {
        bool ok = false;
        auto doc = LoadBytes(d.bytes, &ok);
        ASSERT_TRUE(ok) << doc->parseError().reason.toStdString();
        const QByteArray saved = SaveBytes(doc);
        QStringEncoder whole(QStringConverter::Utf8);
        const QByteArray written = bom + QByteArray(whole.encode(doc->xml()));
        // Compared whole, not printed: the documents are large.
        const auto at = [&saved](const QByteArray& other) {
            return std::mismatch(saved.begin(), saved.end(), other.begin(), other.end()).first - saved.begin();
        };
        EXPECT_TRUE(saved == written) << "first difference at byte " << at(written);
        if (d.laidOutAsWritten) {
            EXPECT_TRUE(saved == bom + d.bytes) << "first difference at byte " << at(bom + d.bytes);
        }
    }
}

// A document just read is written from the parser's text (its values and
// texts not yet asked for): the same bytes as once every one was read, and
// reading them afterwards gives what the text said, references resolved.
TEST(XmlWriter, ADocumentJustReadWritesAsOnceEveryValueWasRead)
{
    const QString longText = QString(70 * 1000, u'x') + QStringLiteral("&amp;");
    const QByteArray bytes = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r>\r\n")
                             + "  <a plain=\"photo 10x15\" refs=\"caf&#233; &amp; &lt;print&gt; &#x1F600;\" empty=\"\">"
                               "glossy &amp; matte &#13; qualit\xC3\xA9</a>\r\n"
                             + "  <b>" + longText.toUtf8() + "</b>\r\n"
                             + "  <c>no reference at all</c>\r\n"
                             + "  <d v=\"&quot;&apos;\">&lt;&gt;</d>\r\n</r>\r\n";
    bool ok = false;
    auto fresh = LoadBytes(bytes, &ok);
    ASSERT_TRUE(ok) << fresh->parseError().reason.toStdString();
    const QByteArray first = SaveBytes(fresh);
    // Written twice from the slices, then once every value is read.
    EXPECT_EQ(SaveBytes(fresh), first);
    std::function<void(TqrxDOMNodeBase*)> readAll = [&](TqrxDOMNodeBase* node) {
        if (TqrxDOMElement* e = qrxAsElement(node)) {
            for (int i = 0; i < e->attributeCount(); ++i)
                (void)e->attributeAt(i)->nodeValue();
        } else {
            (void)node->nodeValue();
        }
        for (int i = 0; i < node->childCount(); ++i)
            readAll(node->childAt(i));
    };
    readAll(fresh->documentElementRaw());
    EXPECT_EQ(SaveBytes(fresh), first);

    auto again = LoadBytes(bytes, &ok);
    ASSERT_TRUE(ok);
    (void)SaveBytes(again);
    TqrxDOMElement* a = qrxAsElement(again->documentElementRaw()->childAt(0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getAttribute(QStringLiteral("refs")), QStringLiteral("caf\u00E9 & <print> \U0001F600"));
    EXPECT_EQ(a->childAt(0)->nodeValue(), QStringLiteral("glossy & matte \r qualit\u00E9"));
    EXPECT_EQ(again->documentElementRaw()->childAt(1)->childAt(0)->nodeValue(), QString(70 * 1000, u'x') + u'&');
    EXPECT_EQ(SaveBytes(again), first);
    EXPECT_TRUE(first.contains("refs=\"caf\xC3\xA9 &amp; &lt;print&gt; \xF0\x9F\x98\x80\""));
    EXPECT_TRUE(first.contains("glossy &amp; matte &#13; qualit\xC3\xA9"));
}

// Texts and values of every kind of character, of lengths that put pairs,
// lone surrogates, entities and runs of ASCII across every boundary the
// writer works in: the saved bytes are the written text in UTF-8.
TEST(XmlWriter, SavedUtf8IsTheWrittenTextWhateverTheCharacters)
{
    const char16_t* const pieces[] = {u"a", u"photo ", u"<", u">", u"&", u"\"", u"'", u"\r", u"\n", u"\t",
                                      u"\u00E9", u"\u07FF", u"\u0800", u"\u20AC", u"\uFFFD", u"\U0001F600",
                                      u"\xD800", u"\xDC00", u"\xDBFF\xDBFF", u"0123456789abcdef",
                                      // Narrowed with saturation, these come near the specials.
                                      u"\u013C", u"\u0122\u0126", u"\u8026", u"\uFF3E"};
    std::mt19937 rng(7);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int round = 0; round < 300; ++round) {
        QString text;
        // Long runs of plain ASCII now and then, so that a piece lands on
        // the writer's steps (every 16 and every 512 characters).
        const int length = round % 5 == 0 ? 500 + pick(60) : pick(40);
        while (text.size() < length)
            text += pick(4) == 0 ? QString(pick(40), u'x') : QString::fromUtf16(pieces[pick(int(std::size(pieces)))]);
        auto doc = TqrxDOMDocument::Create();
        auto a = doc->createElement(QStringLiteral("a"));
        a->setAttribute(QStringLiteral("v"), text);
        a->appendChild(doc->createTextNode(text));
        auto b = doc->createElement(QStringLiteral("b"));
        b->appendChild(doc->createTextNode(text + text));
        a->appendChild(b);
        doc->setDocumentElement(a);
        // The encoder given the whole text at once: half a pair alone is U+FFFD.
        QStringEncoder whole(QStringConverter::Utf8);
        const QByteArray expected = QByteArray("\xEF\xBB\xBF") + QByteArray(whole.encode(doc->xml()));
        EXPECT_EQ(SaveBytes(doc).toHex(' '), expected.toHex(' ')) << "round " << round;
    }
}

// A plain text of every length up to past two blocks of 32, with a character
// the writer must stop at in every place (and once more at the end): as a
// value and as a text, the saved bytes are the written text in UTF-8. The
// writer tests 32, 16 or 8 characters at a time, the last block of a text
// overlapping the one before.
TEST(XmlWriter, EveryPlaceOfAStopInTextsOfEveryLengthSavesAsWritten)
{
    const char16_t* const stops[] = {u"&", u"<", u"\"", u"\r", u"\u00E9", u"\u20AC", u"\U0001F600", u"\xD800",
                                     u"\xDC00", QStringView(u"\0", 1).utf16()};
    for (int length = 1; length <= 70; ++length) {
        auto doc = TqrxDOMDocument::Create();
        auto root = doc->createElement(QStringLiteral("r"));
        doc->setDocumentElement(root);
        for (int at = 0; at < length; ++at) {
            for (const char16_t* stop : stops) {
                const QString piece = stop[0] == 0 ? QString(QChar(0)) : QString::fromUtf16(stop);
                for (bool atEndToo : {false, true}) {
                    QString text(length, u'x');
                    text.replace(at, 1, piece);
                    if (atEndToo)
                        text.replace(text.size() - 1, 1, piece);
                    auto e = doc->createElement(QStringLiteral("e"));
                    e->setAttribute(QStringLiteral("v"), text);
                    e->appendChild(doc->createTextNode(text));
                    root->appendChild(e);
                }
            }
        }
        QStringEncoder whole(QStringConverter::Utf8);
        const QByteArray expected = QByteArray("\xEF\xBB\xBF") + QByteArray(whole.encode(doc->xml()));
        const QByteArray saved = SaveBytes(doc);
        ASSERT_EQ(saved.size(), expected.size()) << "length " << length;
        const auto differ = std::mismatch(saved.begin(), saved.end(), expected.begin()).first - saved.begin();
        EXPECT_EQ(saved, expected) << "length " << length << ", first difference at byte " << differ << ": "
                                   << saved.mid(std::max<qsizetype>(0, differ - 40), 80).toHex(' ').constData();
    }
}
