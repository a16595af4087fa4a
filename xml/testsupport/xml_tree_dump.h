/*
 * Draws a DOM tree as one line of text by walking it depth first, so that a test compares two
 * trees by comparing strings. xml_test_support.h defines the same two inline functions, so a
 * source file can include just one of these headers, and the definitions must stay identical
 * within one program.
 */
#pragma once

#include "xml/dom.h"

#include <QString>

#include <ostream>

// A one-line picture of a tree, for comparing trees in tests:
//   element  <name{namespace}[attr{namespace}=value ...](children)>
//   text     "data"    CDATA  [[data]]    declaration  <?name[...]>
inline QString DumpTree(TqrxDOMNodeBase* node)
{
    // A null node has a picture too, so a test can compare it like any other.
    if (!node)
        return QStringLiteral("null");
    // The string is taken by value because replace changes it in place.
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
        return out.isEmpty() ? out : out + u']';
    };
    QString out;
    switch (node->nodeType()) {
    case TqrxNodeType::Document:
        for (int i = 0; i < node->childCount(); ++i)
            out += DumpTree(node->childAt(i));
        return out;
    case TqrxNodeType::XmlDecl: {
        // The cast rests on the node type alone; nothing checks it at run time.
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
        // Text nodes side by side keep their own quotes, as in "a""b", so a split text differs
        // from a joined one.
        return u'"' + escaped(node->nodeValue()) + u'"';
    case TqrxNodeType::CDataSection:
        return QStringLiteral("[[") + escaped(node->nodeValue()) + QStringLiteral("]]");
    default:
        // Other node types show no value and no children.
        return u'#' + node->nodeName();
    }
}

// gtest prints QStrings readably with this.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
