#pragma once

// Interim: the few DOM, writer and builder operations the serializer needs,
// kept here until the station's own XML stack is in xml/. The serializer
// reaches them only through the names below, so that moving onto that stack
// touches the serializer's streaming writer and loader, nothing else.

#include "foundation/texts/exceptions.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringEncoder>
#include <memory>
#include <vector>

class QIODevice;

namespace xs_interim {

LC_EXCEPTION_CLASS(DOMException, Exception);

class TNode;
using TNodePtr = std::shared_ptr<TNode>;

class TNode
{
public:
    enum class Kind { Element, Text, CData, Declaration };

    static TNodePtr NewElement(const QString& name);
    static TNodePtr NewText(const QString& data, Kind kind = Kind::Text);

    Kind kind() const { return fKind; }
    bool isElement() const { return fKind == Kind::Element; }
    bool isText() const { return fKind == Kind::Text || fKind == Kind::CData; }
    const QString& nodeName() const { return fName; }
    void setNodeName(const QString& name) { fName = name; }
    const QString& data() const { return fData; }
    void setData(const QString& data) { fData = data; }

    TNode* parentNode() const { return fParent; }
    const std::vector<TNodePtr>& childNodes() const { return fChildren; }
    bool hasChildNodes() const { return !fChildren.empty(); }
    TNodePtr firstChild() const { return fChildren.empty() ? nullptr : fChildren.front(); }
    void appendChild(const TNodePtr& child);
    // The removed node, or null when it is not a child.
    TNodePtr removeChild(const TNode* child);

    const QList<QPair<QString, QString>>& attributes() const { return fAttrs; }
    QString getAttribute(const QString& name) const;
    bool hasAttribute(const QString& name) const;
    void setAttribute(const QString& name, const QString& value);
    void setAttributes(QList<QPair<QString, QString>> attrs) { fAttrs = std::move(attrs); }

private:
    explicit TNode(Kind kind) : fKind(kind) {}
    Kind fKind;
    QString fName;
    QString fData;
    QList<QPair<QString, QString>> fAttrs;
    std::vector<TNodePtr> fChildren;
    TNode* fParent = nullptr;
};

class TDocument
{
public:
    TNodePtr documentElement;
    // Written before the first node: version, encoding and standalone.
    QString encoding = QStringLiteral("UTF-8");
    bool standalone = false;

    TNodePtr createElement(const QString& name) const { return TNode::NewElement(name); }
    TNodePtr createDeclaration() const;
};

// Writes nodes as indented lines ended by CR LF, into a byte stream in an
// encoding (its byte order mark first) or into a string.
class TWriter
{
public:
    TWriter(const TDocument& doc);
    virtual ~TWriter();

    // The byte stream target; raises DOMException for an unknown encoding.
    void startStream(QIODevice& out, const QString& encoding);
    void startString();
    QString takeString();
    // Writes what is buffered; raises when the stream refuses bytes.
    void flushOutput();

    bool includeXmlDecl = true;
    int fLevel = 0;

    // The node in one piece, one level deeper.
    void writeNode(const TNode& node);
    // The start tag of an element; true when content follows.
    bool writeElementHeader(const TNode& node);
    void writeElementFooter(const TNode& node);

protected:
    virtual void beginNode(TNode& node);
    virtual void writeAttribute(const QString& name, const QString& value);

    void writeRaw(QStringView text);
    void writeEscapedText(QStringView text);
    void startLine(QStringView text);
    void endLine(QStringView text);

private:
    void writeSelf(const TNode& node);
    void output(QStringView text);
    void outputEscaped(QStringView text);
    void outputDone();

    const TDocument& fDoc;
    QIODevice* fStream = nullptr;
    QStringEncoder fEncoder;
    QString fBuffer;
    bool fToString = false;
    bool fLineToStart = true;
    bool fLineToEnd = false;
};

// Builds a document from text and offers a hook on every push and pop of an
// open element, so that a subclass can act while the text is read.
class TBuilder
{
public:
    struct TStackLevel
    {
        TNodePtr fNode;
        void* fData = nullptr;
        int fType = 0;
    };

    explicit TBuilder(TDocument& doc);
    virtual ~TBuilder();

    // A byte stream in the given encoding (a byte order mark wins).
    void parseStream(QIODevice& in, const QString& encoding);
    void parseString(const QString& text);

protected:
    // n is the number of open ancestors: the level is not on the stack yet.
    virtual void onStackPush(TStackLevel& level, int n);
    virtual void onStackPop(TStackLevel& level);
    // At the end of every parse, also after an error.
    virtual void resetStack();
    std::vector<TStackLevel>& stack() { return fStack; }

private:
    void parseText(const QString& text);
    void startTag(const QString& name);
    void attribute(const QString& name, const QString& value);
    void startTagClosed(bool selfClosing);
    void endTag(const QString& name);
    void text(const QString& raw, bool cdata);
    void push(const TNodePtr& node);
    void pop(const QString* name);

    TDocument& fDoc;
    std::vector<TStackLevel> fStack;
    TNodePtr fDecl;
};

QString XmlEscape(const QString& s);
QString XmlUnescape(const QString& s);

} // namespace xs_interim
