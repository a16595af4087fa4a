/*
 * Builds pseudo-random XML from a seed and checks that loading, writing and loading again keeps
 * the tree. The generator writes each piece of text and, in the same step, builds the matching
 * node through the DOM, so the expected tree does not depend on the parser. The first test dumps
 * the parsed tree, compares it with the expected one, and then uses that dump as the yardstick for
 * every other path: string, UTF-8 and UTF-16. The second test feeds hand-picked values made of
 * blanks and carriage returns through the same paths, then repeats save and load on a bare
 * instruction.
 */
#include "xml/testsupport/xml_test_support.h"

#include <QBuffer>
#include <QMap>
#include <gtest/gtest.h>

#include <random>

namespace {

// Makes random documents of the shapes the station reads and writes (an
// element holds text and CDATA sections, or elements and CDATA sections),
// with namespaces, entities, references and odd characters, together with
// the tree the parser must build from each, made through the DOM itself.
class DocumentGenerator
{
public:
    explicit DocumentGenerator(unsigned seed) : fRng(seed) {}

    struct Generated
    {
        QString text;
        TqrxRef<TqrxDOMDocument> expected;
    };

    // Each call starts a fresh expected document, which Element() fills while it appends to `out`.
    // The declaration has to go in before any filler, because XML allows nothing ahead of it. The
    // root starts with an empty Scope, so no prefix is bound yet.
    Generated Make()
    {
        fExpected = TqrxDOMDocument::Create();
        fExpected->setManageNamespaces(false);
        QString out;
        if (Chance(50)) {
            out += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
            fExpected->setEncoding(QStringLiteral("UTF-8"));
        } else {
            fExpected->get_xmlDeclNodeForced();
        }
        Filler(out, true);
        Element(0, Scope(), fExpected, out);
        Filler(out, true);
        return {out, fExpected};
    }

private:
    // Namespace bindings in force at one element. Element() copies its parent's Scope before
    // changing it, so a declaration reaches descendants but not siblings.
    struct Scope
    {
        QString defaultNs;
        QMap<QString, QString> prefixes;
    };

    // Uniform in 0 to n - 1, so n must be at least 1. Chance(30) is true for draws 0 to 29.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(fRng); }
    bool Chance(int percent) { return Pick(100) < percent; }
    template <class T>
    const T& OneOf(std::initializer_list<T> items) { return items.begin()[Pick(int(items.size()))]; }

    // One to seven characters. Neither alphabet holds a colon, so a colon in a finished name means
    // that a prefix was added. Names starting with "xml" in any case are drawn again, since XML
    // reserves them.
    QString Name()
    {
        static const QString first = QString::fromUtf8("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_\xC3\xA9");
        static const QString rest = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789-._");
        for (;;) {
            QString name(first[Pick(int(first.size()))]);
            for (int i = Pick(7); i > 0; --i)
                name += rest[Pick(int(rest.size()))];
            if (!name.startsWith(QStringLiteral("xml"), Qt::CaseInsensitive))
                return name;
        }
    }

    // One piece of character data: what is written and what it means.
    // `quote` is the quote around an attribute's value, 0 in text.
    void Piece(char16_t quote, QString& raw, QString& data)
    {
        // `<` and `&` are written escaped in every case. No piece contains `]`, so a bare `>`
        // cannot complete a "]]>" in text. Line feeds and tabs are expected back unchanged even in
        // attribute values, where standard normalization would give spaces.
        switch (Pick(14)) {
        case 0: {
            const QString w = Name();
            raw += w;
            data += w;
            break;
        }
        case 1: raw += u' '; data += u' '; break;
        case 2: raw += u'\n'; data += u'\n'; break;
        case 3: raw += u'\t'; data += u'\t'; break;
        case 4: raw += OneOf({u"&lt;", u"&#60;", u"&#x3c;"}); data += u'<'; break;
        case 5: raw += OneOf({u"&amp;", u"&#38;"}); data += u'&'; break;
        case 6: raw += OneOf({u">", u"&gt;"}); data += u'>'; break;
        case 7: raw += quote == u'"' ? QStringLiteral("&quot;") : QString::fromUtf16(OneOf({u"\"", u"&quot;"})); data += u'"'; break;
        case 8: raw += quote == u'\'' ? QStringLiteral("&apos;") : QString::fromUtf16(OneOf({u"'", u"&apos;"})); data += u'\''; break;
        // The draw itself is not kept, so the meaning is read off the end of `raw`: a euro sign
        // means itself, while the other two spellings both mean U+00E9. The blank references below
        // work the same way.
        case 9: raw += OneOf({u"\u00E9", u"&#233;", u"\u20AC"}); data += raw.endsWith(u"\u20AC") ? u'\u20AC' : u'\u00E9'; break;
        case 10: raw += OneOf({u"\U0001F600", u"&#x1F600;"}); data += QString::fromUtf16(u"\U0001F600"); break;
        // Blanks only a reference keeps: a CR, and a blank in a text of blanks.
        case 11: raw += OneOf({u"&#13;", u"&#xD;"}); data += u'\r'; break;
        case 12: raw += OneOf({u"&#32;", u"&#x9;"}); data += raw.endsWith(u"&#32;") ? u' ' : u'\t'; break;
        // An entity that XML does not predefine: the expected data is the reference as written,
        // ampersand included.
        default: raw += u"&nbsp;"; data += u"&nbsp;"; break;
        }
    }

    // Appends zero to maxPieces pieces to `raw` and returns what they mean.
    QString CharacterData(char16_t quote, QString& raw, int maxPieces)
    {
        QString data;
        for (int i = Pick(maxPieces + 1); i > 0; --i)
            Piece(quote, raw, data);
        return data;
    }

    QString CDataContent()
    {
        // Single pieces are harmless, but "]", "]", ">" in a row would end the section early, so
        // such a string is drawn again. "&amp;" stands for its five literal characters here.
        for (;;) {
            QString s;
            for (int i = Pick(6); i > 0; --i)
                s += OneOf({u"x", u" ", u"<", u"&amp;", u">", u"]", u"\n", u"/", u"\u00E9", u"--"});
            if (!s.contains(QStringLiteral("]]>")))
                return s;
        }
    }

    // Blanks and comments where they leave no trace in the tree.
    void Filler(QString& out, bool comments)
    {
        for (int i = Pick(3); i > 0; --i) {
            if (comments && Chance(30))
                out += OneOf({u"<!--c-->", u"<!-- a comment -->", u"<!---->"});
            else
                out += OneOf({u" ", u"\n", u"\t", u"\n  "});
        }
    }

    // Writes one element with its subtree to `out` and attaches the same nodes below
    // expectedParent. Attributes are settled first, because the element's namespace depends on the
    // declarations among them.
    void Element(int depth, const Scope& parentScope, TqrxDOMNodeBase* expectedParent, QString& out)
    {
        Scope scope = parentScope;
        // `raw` is what stands between the quotes, `data` the value it means. Declarations keep
        // the default double quote.
        struct Attr { QString name; QString ns; QString raw; QString data; bool valueless; char16_t quote = u'"'; };
        std::vector<Attr> attrs;
        if (Chance(20)) {
            // An empty URI writes xmlns="", which takes unprefixed elements below it out of the
            // inherited default namespace.
            scope.defaultNs = Chance(20) ? QString() : QStringLiteral("urn:d%1").arg(Pick(3));
            attrs.push_back({QStringLiteral("xmlns"), {}, scope.defaultNs, scope.defaultNs, false});
        }
        for (int i = 0; i < 3; ++i) {
            if (Chance(15)) {
                const QString p = QStringLiteral("p%1").arg(i);
                // The URI contains the prefix, so two different prefixes never share a namespace
                // and p0:a cannot be the same attribute as p1:a.
                scope.prefixes[p] = QStringLiteral("urn:%1-%2").arg(p).arg(Pick(3));
                attrs.push_back({QStringLiteral("xmlns:") + p, {}, scope.prefixes[p], scope.prefixes[p], false});
            }
        }
        // Returns the qualified name and sets `ns` for a bound prefix. A draw of 10 picks a bound
        // prefix if there is one; otherwise it falls through to "u0:", which is never declared and
        // leaves `ns` empty. So "u0:" comes up in 5 of 100 draws with prefixes in scope and in 30
        // without.
        const auto prefixed = [&](QString local, QString& ns) {
            const int r = Pick(100);
            if (r < 25 && !scope.prefixes.isEmpty()) {
                const QString p = scope.prefixes.keys()[Pick(int(scope.prefixes.size()))];
                ns = scope.prefixes[p];
                return p + u':' + local;
            }
            if (r < 30)
                return QStringLiteral("u0:") + local;
            return local;
        };

        QString elementNs;
        const QString name = prefixed(Name(), elementNs);
        // The default namespace applies to unprefixed elements but not to unprefixed attributes,
        // so the attribute loop has no such step.
        if (!name.contains(u':'))
            elementNs = scope.defaultNs;

        for (int i = Pick(4); i > 0; --i) {
            Attr a;
            a.name = Chance(10) ? QStringLiteral("xml:lang") : prefixed(Name(), a.ns);
            if (a.name == u"xml:lang")
                a.ns = QStringLiteral("http://www.w3.org/XML/1998/namespace");
            // A repeated attribute name is not well-formed. The check ignores case, covers the
            // declarations too, and drops the newcomer instead of drawing again.
            bool clash = false;
            for (const Attr& b : attrs)
                clash = clash || b.name.compare(a.name, Qt::CaseInsensitive) == 0;
            if (clash)
                continue;
            // A valueless attribute is written as a bare name with no equals sign, and the
            // expected tree holds it with an empty value.
            a.valueless = Chance(10);
            a.quote = Chance(30) ? u'\'' : u'"';
            a.data = a.valueless ? QString() : CharacterData(a.quote, a.raw, 4);
            attrs.push_back(a);
        }

        auto element = fExpected->createElementNS(elementNs, name);
        for (const Attr& a : attrs) {
            auto attr = fExpected->createAttributeNS(a.ns, a.name);
            attr->setValue(a.data);
            element->setAttributeNode(attr);
        }
        // The element is attached before its content is generated, so recursive calls append to a
        // node already in place.
        if (expectedParent->nodeType() == TqrxNodeType::Document)
            fExpected->setDocumentElement(element);
        else
            expectedParent->appendChild(element);

        out += u'<' + name;
        for (const Attr& a : attrs) {
            out += QString::fromUtf16(OneOf({u" ", u"\n  ", u"\t"})) + a.name;
            if (!a.valueless)
                out += u'=' + QChar(a.quote) + a.raw + QChar(a.quote);
        }
        if (Chance(20))
            out += u' ';

        // The root always gets child elements. From depth 5 on, mode 2 is ruled out, which ends
        // the recursion.
        const int mode = depth == 0 ? 2 : depth >= 5 ? Pick(2) : Pick(3);
        if (mode == 0) {
            // Both spellings of an empty element mean the same tree. The name and closing bracket
            // belong to the second alternative alone.
            out += Chance(50) ? QStringLiteral("/>") : QStringLiteral("></") + name + u'>';
            return;
        }
        out += u'>';
        if (mode == 1) {
            // Two text nodes in a row would be read back as one, so a text is followed by a CDATA
            // section or the end tag.
            bool lastWasText = false;
            for (int i = 1 + Pick(3); i > 0; --i) {
                if (!lastWasText && Chance(60)) {
                    QString raw;
                    const QString data = CharacterData(0, raw, 5);
                    // Blanks alone as written are no text; as references they are.
                    if (QStringView(raw).trimmed().isEmpty())
                        continue;
                    out += raw;
                    element->appendChild(fExpected->createTextNode(data));
                    lastWasText = true;
                } else {
                    const QString content = CDataContent();
                    out += QStringLiteral("<![CDATA[") + content + QStringLiteral("]]>");
                    element->appendChild(fExpected->createCDATASection(content));
                    lastWasText = false;
                }
            }
        } else {
            for (int i = 1 + Pick(4); i > 0; --i) {
                Filler(out, true);
                if (Chance(15)) {
                    const QString content = CDataContent();
                    out += QStringLiteral("<![CDATA[") + content + QStringLiteral("]]>");
                    element->appendChild(fExpected->createCDATASection(content));
                }
                Element(depth + 1, scope, element, out);
            }
            Filler(out, true);
        }
        out += QStringLiteral("</") + name + u'>';
    }

    // The seed and the order of draws fix the whole document, so adding or moving a draw changes
    // what every seed produces.
    std::mt19937 fRng;
    TqrxRef<TqrxDOMDocument> fExpected;
};

// Loads bytes, failing the test when they do not load.
TqrxRef<TqrxDOMDocument> Loaded(const QByteArray& bytes)
{
    bool ok = false;
    auto doc = LoadBytes(bytes, &ok);
    EXPECT_TRUE(ok) << doc->parseError().reason.toStdString();
    return doc;
}

} // namespace

// Parse, write, parse again: the same tree, as a string, as UTF-8 bytes
// and as UTF-16 bytes; and the first parse builds the tree that was meant.
TEST(XmlRoundTrip, WrittenDocumentsReadBackTheSame)
{
    for (unsigned seed = 1; seed <= 400; ++seed) {
        // A new generator per seed lets a reported seed reproduce its document without running the
        // earlier ones.
        DocumentGenerator gen(seed);
        const DocumentGenerator::Generated g = gen.Make();
        auto first = TqrxDOMDocument::Create();
        ASSERT_TRUE(first->loadxml(g.text)) << "seed " << seed << ": " << first->parseError().reason.toStdString()
                                            << " at " << first->parseError().filePos << "\n"
                                            << g.text.toStdString();
        const QString written = first->xml();
        const QString tree = DumpTree(first);
        // Without this comparison, a parser that lost the same data on every load would still pass
        // the round trips below.
        ASSERT_EQ(tree, DumpTree(g.expected)) << "seed " << seed << "\n" << g.text.toStdString();

        auto again = TqrxDOMDocument::Create();
        ASSERT_TRUE(again->loadxml(written)) << "seed " << seed << "\n" << written.toStdString();
        ASSERT_EQ(DumpTree(again), tree) << "seed " << seed << "\n" << written.toStdString();
        // Writing must also be stable: the reread document yields the identical string, not merely
        // an equal tree.
        EXPECT_EQ(again->xml(), written) << "seed " << seed;

        ASSERT_EQ(DumpTree(Loaded(SaveBytes(first))), tree) << "seed " << seed;
        auto fromBytes = Loaded(g.text.toUtf8());
        fromBytes->get_xmlDeclNodeForced();
        ASSERT_EQ(DumpTree(fromBytes), tree) << "seed " << seed;
        // Comes after the other saves because it changes `first` itself.
        first->setParserEncoding(QStringLiteral("UTF-16"));
        ASSERT_EQ(DumpTree(Loaded(SaveBytes(first))), tree) << "seed " << seed;
    }
}

// What the reader would drop or change is written so that it comes back as it
// was, from a string and from saved bytes: CRs in text and values (a file's
// line ends would make them line feeds), texts of blanks alone (the reader
// drops the blanks between tags), an instruction without data.
TEST(XmlRoundTrip, DataTheReaderWouldChangeComesBack)
{
    const char16_t* const values[] = {u"x\ry", u"\r", u" ", u"  ", u"\t", u"\n", u"\r\n", u" \r\n\t", u"a\r\n b\r"};
    for (const char16_t* value : values) {
        const QString v = QString::fromUtf16(value);
        auto doc = TqrxDOMDocument::Create();
        auto a = doc->createElement(QStringLiteral("a"));
        a->setAttribute(QStringLiteral("v"), v);
        auto b = doc->createElement(QStringLiteral("b"));
        // The text is the sole child of `b`, so a value of blanks stands directly between two
        // tags, just where the reader would drop it.
        b->appendChild(doc->createTextNode(v));
        a->appendChild(b);
        doc->setDocumentElement(a);
        const QString written = doc->xml();
        const QString tree = DumpTree(doc);

        auto fromString = TqrxDOMDocument::Create();
        ASSERT_TRUE(fromString->loadxml(written)) << written.toStdString();
        EXPECT_EQ(DumpTree(fromString), tree) << written.toStdString();
        EXPECT_EQ(fromString->xml(), written);
        EXPECT_EQ(DumpTree(Loaded(SaveBytes(doc))), tree) << written.toStdString();
        doc->setParserEncoding(QStringLiteral("UTF-16"));
        EXPECT_EQ(DumpTree(Loaded(SaveBytes(doc))), tree) << written.toStdString();
    }

    // An instruction without data keeps its name cycle after cycle.
    auto doc = TqrxDOMDocument::Create();
    ASSERT_TRUE(doc->loadxml(QStringLiteral("<?pi?><a/>")));
    const QString written = doc->xml();
    // Each top-level node is followed by CR LF, although the source had no line breaks. The dumps
    // below show that these add no nodes.
    EXPECT_EQ(written, QStringLiteral("<?pi?>\r\n<a/>\r\n"));
    for (int cycle = 0; cycle < 3; ++cycle) {
        auto again = Loaded(SaveBytes(doc));
        EXPECT_EQ(DumpTree(again), QStringLiteral("<?pi><a>"));
        EXPECT_EQ(again->xml(), written);
        // The next cycle saves the document just loaded, so a small change per cycle would add up
        // and show.
        doc = again;
    }
}
