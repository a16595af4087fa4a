/*
 * Helpers for tests that load XML bytes, look at the resulting tree and save it again. LoadBytes
 * and SaveBytes run a document through in-memory buffers, and DumpTree turns what was loaded into
 * a string that a test can compare in one assertion. MessageOf turns a raised exception into a
 * string, which can be held against the text that Refusal builds.
 */
#pragma once

#include "xml/dom.h"

#include <QBuffer>
#include <QString>

#include <functional>
#include <ostream>

// A one-line picture of a tree, for comparing trees in tests:
//   element  <name{namespace}[attr{namespace}=value ...](children)>
//   text     "data"    CDATA  [[data]]    declaration  <?name[...]>
inline QString DumpTree(TqrxDOMNodeBase* node)
{
    if (!node)
        return QStringLiteral("null");
    // Backslashes are doubled first; done later, that step would also double the ones added for
    // line ends and tabs. A line feed becomes \n, while a backslash followed by the letter n
    // becomes \\n, so the two stay apart.
    const auto escaped = [](QString s) {
        return s.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
            .replace(QStringLiteral("\n"), QStringLiteral("\\n"))
            .replace(QStringLiteral("\r"), QStringLiteral("\\r"))
            .replace(QStringLiteral("\t"), QStringLiteral("\\t"));
    };
    const auto attrs = [&](TqrxDOMElement* e) {
        QString out;
        for (int i = 0; i < e->attributeCount(); ++i) {
            TqrxDOMNodeBase* a = e->attributeAt(i);
            out += (i ? QStringLiteral(" ") : QStringLiteral("[")) + a->nodeName();
            if (!a->namespaceURI().isEmpty())
                out += u'{' + a->namespaceURI() + u'}';
            out += QStringLiteral("=") + escaped(a->nodeValue());
        }
        // An element without attributes gets no brackets at all; two attributes give [a=1 b=2], in
        // the order the element holds them.
        return out.isEmpty() ? out : out + u']';
    };
    QString out;
    switch (node->nodeType()) {
    case TqrxNodeType::Document:
        // The document adds nothing of its own: the pictures of its children follow one another
        // without a separator.
        for (int i = 0; i < node->childCount(); ++i)
            out += DumpTree(node->childAt(i));
        return out;
    case TqrxNodeType::XmlDecl: {
        auto* e = static_cast<TqrxDOMElement*>(node);
        return u'<' + e->nodeName() + attrs(e) + u'>';
    }
    case TqrxNodeType::Element: {
        auto* e = static_cast<TqrxDOMElement*>(node);
        out = u'<' + e->nodeName();
        if (!e->namespaceURI().isEmpty())
            out += u'{' + e->namespaceURI() + u'}';
        out += attrs(e);
        if (e->childCount()) {
            out += u'(';
            for (int i = 0; i < e->childCount(); ++i)
                out += DumpTree(e->childAt(i));
            out += u')';
        }
        return out + u'>';
    }
    case TqrxNodeType::Text:
        return u'"' + escaped(node->nodeValue()) + u'"';
    case TqrxNodeType::CDataSection:
        return QStringLiteral("[[") + escaped(node->nodeValue()) + QStringLiteral("]]");
    default:
        return u'#' + node->nodeName();
    }
}

// The message of what the call raised, or "<no error>".
inline QString MessageOf(const std::function<void()>& call)
{
    // Exceptions not derived from std::exception are not caught here and reach the caller.
    try {
        call();
    } catch (const std::exception& e) {
        return ExceptionMessage(e);
    }
    return QStringLiteral("<no error>");
}

// The text of the refusal of an operation this DOM does not implement.
inline QString Refusal(const char* operation)
{
    return QStringLiteral("Property or Method \"%1\" is not supported by DOM Vendor \"XML QRX-WDN\"")
        .arg(QLatin1String(operation));
}

// A document loaded from bytes, and whether the load succeeded.
inline TqrxRef<TqrxDOMDocument> LoadBytes(const QByteArray& bytes, bool* ok = nullptr,
                                          const QString& parserEncoding = QStringLiteral("UTF-8"))
{
    auto doc = TqrxDOMDocument::Create();
    doc->setParserEncoding(parserEncoding);
    QBuffer buffer;
    // QBuffer ignores setData once it is open, so the bytes go in first.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The document is returned whether or not the load succeeded, so a test that cares passes ok.
    const bool loaded = doc->loadFromStream(buffer);
    if (ok)
        *ok = loaded;
    return doc;
}

// The bytes a document saves.
inline QByteArray SaveBytes(TqrxDOMDocument* doc)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    doc->saveToStream(buffer);
    return buffer.data();
}

// gtest prints QStrings readably with this.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
