#pragma once

#include "xml/dom_ref.h"
#include "xml/dom_storage.h"
#include "xml/dom_to_xml_output.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <initializer_list>
#include <vector>

class TqrxDOMDocument;
class TqrxDOMElement;
class TqrxDOMNodeList;
class TqrxDOMNamedNodeMap;
class TqrxDOMStorage;

// W3C node type codes; the XML declaration's 0 is the system's own.
struct TqrxNodeType
{
    enum : int {
        XmlDecl = 0,
        Element = 1,
        Attribute = 2,
        Text = 3,
        CDataSection = 4,
        EntityReference = 5,
        ProcessingInstruction = 7,
        Comment = 8,
        Document = 9,
        DocumentFragment = 11,
    };
};

// The deepest nesting the parser accepts and the writer writes: deeper input
// is refused with a clear error instead of exhausting the stack.
inline constexpr int kQrxMaxDepth = 1000;

// The namespace names the Namespaces in XML recommendation reserves.
QString QrxXmlNamespace();
QString QrxXmlnsNamespace();

// Children or attributes of a node, in order. Blocks come from the
// document's storage; the owner node holds one reference per entry.
struct TqrxNodeArray
{
    class TqrxDOMNodeBase** fData = nullptr;
    std::uint32_t fSize = 0;
    std::uint32_t fCapacity = 0;

    int indexOf(const TqrxDOMNodeBase* node) const
    {
        for (std::uint32_t i = 0; i < fSize; ++i)
            if (fData[i] == node)
                return int(i);
        return -1;
    }
    void push(TqrxDOMStorage* storage, TqrxDOMNodeBase* node);
    // Room for one more entry, then the append of a node just created (its
    // first reference) into that room.
    void reserveOne(TqrxDOMStorage* storage);
    // Room for this many entries in all.
    void reserve(TqrxDOMStorage* storage, std::uint32_t capacity);
    void pushNew(TqrxDOMNodeBase* node) noexcept;
    void erase(int index);
    void release(TqrxDOMStorage* storage) noexcept;
    // Gives the block back without touching the entries.
    void dropBlock(TqrxDOMStorage* storage) noexcept;
};

// Frees a document's whole tree at once when nothing outside holds any of
// its nodes: no reference count is touched and no block goes back to a free
// list one by one. Answers false, having changed nothing, otherwise.
struct TqrxDOMTeardown
{
    static bool TryFreeAll(TqrxDOMStorage* storage, std::initializer_list<TqrxDOMNodeBase*> roots) noexcept;

private:
    // True when destroying the node frees something the storage's chunks do
    // not hold (a string of its own, a large block).
    static bool OwnsHeap(TqrxDOMNodeBase* node) noexcept;
};

// Base of every node: the W3C DOM Level 2 Core operations this system uses
// (the rest refused with one fixed error), the parent link, and the system's
// own tree operations. Nodes are created by their document only.
class TqrxDOMNodeBase : public TqrxDOMInterface
{
public:
    virtual QString nodeName() const = 0;
    virtual QString nodeValue() const;
    virtual void setNodeValue(const QString& value);
    int nodeType() const { return fNodeType; }
    // The parent (element, fragment or document); null while detached and
    // once the parent has been freed.
    TqrxRef<TqrxDOMNodeBase> parentNode() const { return fParentNode; }
    virtual TqrxRef<TqrxDOMNodeList> childNodes();
    virtual TqrxRef<TqrxDOMNodeBase> firstChild() const;
    virtual TqrxRef<TqrxDOMNodeBase> lastChild() const;
    TqrxRef<TqrxDOMNodeBase> previousSibling() const;
    TqrxRef<TqrxDOMNodeBase> nextSibling() const;
    virtual TqrxRef<TqrxDOMNamedNodeMap> attributes();
    // Plain link; null once the document is gone.
    virtual TqrxDOMDocument* ownerDocument() const = 0;
    virtual QString namespaceURI() const;
    QString prefix() const;
    QString localName() const;
    virtual TqrxRef<TqrxDOMNodeBase> insertBefore(TqrxDOMNodeBase* newChild, TqrxDOMNodeBase* refChild);
    virtual TqrxRef<TqrxDOMNodeBase> replaceChild(TqrxDOMNodeBase* newChild, TqrxDOMNodeBase* oldChild);
    virtual TqrxRef<TqrxDOMNodeBase> removeChild(TqrxDOMNodeBase* oldChild);
    virtual TqrxRef<TqrxDOMNodeBase> appendChild(TqrxDOMNodeBase* newChild);
    virtual bool hasChildNodes() const;
    virtual TqrxRef<TqrxDOMNodeBase> cloneNode(bool deep) const;
    virtual void normalize() {}
    virtual bool supports(const QString& feature, const QString& version) const;

    virtual QString text() const;
    virtual void setText(const QString& value);
    virtual QString xml();
    virtual QString transformNode(TqrxDOMNodeBase* stylesheet);
    virtual void transformNode(TqrxDOMNodeBase* stylesheet, TqrxDOMDocument* output);
    virtual TqrxRef<TqrxDOMNodeBase> selectNode(const QString& nodePath);
    virtual TqrxRef<TqrxDOMNodeList> selectNodes(const QString& nodePath);

    virtual QString lookupNamespaceURI(const QString& prefix) const;
    virtual QString lookupCurrentNS() const;
    virtual TqrxDOMNodeBase* findNextChild(const TqrxDOMNodeBase* child) const;
    virtual TqrxDOMNodeBase* findPreviousChild(const TqrxDOMNodeBase* child) const;
    // Every tree change goes through these two.
    virtual void DocAttach(TqrxDOMDocument* document, TqrxDOMNodeBase* parent);
    virtual void DocDetach(TqrxDOMDocument* document, TqrxDOMNodeBase* parent);

    // Index walk without a list object; the pointers stay valid while the
    // tree holds the children.
    virtual int childCount() const { return 0; }
    virtual TqrxDOMNodeBase* childAt(int index) const;
    TqrxDOMNodeBase* parentRaw() const { return fParentNode; }
    // Kinds without an output form (comments, instructions, entity
    // references, fragments) refuse to write themselves. Declared here, not
    // through IqrxDomToXmlNode: a second table pointer in every node would
    // cost 8 bytes a node.
    virtual void writeToXml(IqrxDomToXmlOutput& output);

protected:
    explicit TqrxDOMNodeBase(int nodeType) : fNodeType(std::uint8_t(nodeType)) {}
    // Namespace declarations go by the document's setting, and not at all
    // while the parser builds from text that carries its own.
    static bool ManagesNamespaces(const TqrxDOMDocument* document);

    // The one-byte fields first: they fill the room the reference count
    // leaves before the parent link.
    // The node's block in its storage, in units of kAllocUnit bytes.
    static constexpr std::size_t kAllocUnit = 8;
    std::uint8_t fAllocUnits = 0;
    // Texts only (TqrxDOMText::layoutLineEnds).
    bool fLayoutLineEnds = false;
    // Attributes and character data: their value is still a slice of the
    // parser's text (TqrxLazyText).
    mutable bool fValueSliced = false;

private:
    friend struct TqrxNodeArray;
    friend struct TqrxDOMTeardown;
    friend class TqrxDOMNodeComplex;
    friend class TqrxDOMElement;
    friend class TqrxDOMDocument;
    friend struct TqrxDOMNodeFactory;
    std::uint8_t fNodeType;

protected:
    TqrxDOMNodeBase* fParentNode = nullptr;
};

// A node made by a document: its owner link and namespace name.
class TqrxDOMNode : public TqrxDOMNodeBase
{
public:
    TqrxDOMDocument* ownerDocument() const override;
    QString namespaceURI() const override { return *fNamespaceURI; }
    const QString& namespaceRef() const { return *fNamespaceURI; }
    // Sets the namespace name of a node already created (the parser, once a
    // prefix is resolved), without any attach logic.
    virtual void change_namespaceURI(const QString& namespaceURI)
    {
        fNamespaceURI = fStorage->Stable(namespaceURI).p;
    }
    TqrxDOMStorage* storage() const { return fStorage; }

protected:
    TqrxDOMNode(TqrxDOMStorage* storage, int nodeType, TqrxStableString namespaceURI = {})
        : TqrxDOMNodeBase(nodeType), fStorage(storage), fNamespaceURI(namespaceURI.p)
    {
    }
    TqrxDOMNode(TqrxDOMStorage* storage, int nodeType, const QString& namespaceURI)
        : TqrxDOMNode(storage, nodeType, storage->Stable(namespaceURI))
    {
    }
    void FreeInstance() noexcept override;

    TqrxDOMStorage* fStorage;
    // Kept by the storage.
    const QString* fNamespaceURI;
};

// A node that holds children: elements and fragments.
class TqrxDOMNodeComplex : public TqrxDOMNode
{
public:
    TqrxRef<TqrxDOMNodeList> childNodes() override;
    TqrxRef<TqrxDOMNodeBase> firstChild() const override;
    TqrxRef<TqrxDOMNodeBase> lastChild() const override;
    TqrxRef<TqrxDOMNodeBase> removeChild(TqrxDOMNodeBase* oldChild) override;
    // Refuses a node that is this node or one of its ancestors: the tree
    // would hold itself and could never be written or freed.
    TqrxRef<TqrxDOMNodeBase> appendChild(TqrxDOMNodeBase* newChild) override;
    bool hasChildNodes() const override { return fChildren.fSize > 0; }
    TqrxDOMNodeBase* findNextChild(const TqrxDOMNodeBase* child) const override;
    TqrxDOMNodeBase* findPreviousChild(const TqrxDOMNodeBase* child) const override;
    int childCount() const override { return int(fChildren.fSize); }
    TqrxDOMNodeBase* childAt(int index) const override;

protected:
    using TqrxDOMNode::TqrxDOMNode;
    void ReleaseOwned() noexcept override;
    void writeChildrenToXml(IqrxDomToXmlOutput& output);

    TqrxNodeArray fChildren;

private:
    friend class TqrxXmlToDomParser;
    friend struct TqrxDOMTeardown;
    // The parser's append of a node it has just created.
    void appendNewChild(TqrxDOMNodeBase* child);
    // The same for a node nothing holds yet, into room reserved before it
    // was created.
    void reserveChild() { fChildren.reserveOne(fStorage); }
    void appendCreatedChild(TqrxDOMNodeBase* child) noexcept;
};

// Text, CDATA sections and comments.
class TqrxDOMCharacterData : public TqrxDOMNode
{
public:
    const QString& data() const { return dataRef(); }
    void setData(const QString& data) { fData.Set(fStorage, fValueSliced, data); }
    int length() const { return int(dataRef().size()); }
    QString substringData(int offset, int count) const;
    void appendData(const QString& arg) { fData.Text(fStorage, fValueSliced).append(arg); }
    void insertData(int offset, const QString& arg);
    void deleteData(int offset, int count);
    void replaceData(int offset, int count, const QString& arg);
    QString nodeValue() const override { return dataRef(); }
    void setNodeValue(const QString& value) override { setData(value); }

protected:
    friend class TqrxXmlToDomParser;
    friend struct TqrxDOMTeardown;
    TqrxDOMCharacterData(TqrxDOMStorage* storage, int nodeType, const QString& data)
        : TqrxDOMNode(storage, nodeType), fData(storage, data)
    {
    }
    ~TqrxDOMCharacterData() override { fData.Destroy(fStorage, fValueSliced); }

    const QString& dataRef() const { return fData.Read(fStorage, fValueSliced); }
    // Text read by the parser stays a slice of the text read until asked for.
    void setParsed(const TqrxParsedValue& value) { fData.SetParsed(fStorage, fValueSliced, value); }

    mutable TqrxLazyText fData;
};

class TqrxDOMText : public TqrxDOMCharacterData
{
public:
    QString nodeName() const override { return QStringLiteral("#Text"); }
    TqrxRef<TqrxDOMText> splitText(int offset);
    // Every CR is written as a reference so that it reads back, except, in a
    // text whose CR LF pairs are layout (lines of Base64), those pairs: they
    // are written as line ends and read back as line feeds.
    void writeToXml(IqrxDomToXmlOutput& output) override;
    bool layoutLineEnds() const { return fLayoutLineEnds; }
    void setLayoutLineEnds(bool value) { fLayoutLineEnds = value; }

protected:
    friend struct TqrxDOMNodeFactory;
    TqrxDOMText(TqrxDOMStorage* storage, const QString& data, int nodeType = TqrxNodeType::Text)
        : TqrxDOMCharacterData(storage, nodeType, data)
    {
    }
};

class TqrxDOMCDATASection : public TqrxDOMText
{
public:
    QString nodeName() const override { return QStringLiteral("#CDATA"); }
    void writeToXml(IqrxDomToXmlOutput& output) override;

protected:
    friend struct TqrxDOMNodeFactory;
    TqrxDOMCDATASection(TqrxDOMStorage* storage, const QString& data)
        : TqrxDOMText(storage, data, TqrxNodeType::CDataSection)
    {
    }
};

class TqrxDOMComment : public TqrxDOMCharacterData
{
public:
    QString nodeName() const override { return QStringLiteral("#Comment"); }

protected:
    friend struct TqrxDOMNodeFactory;
    TqrxDOMComment(TqrxDOMStorage* storage, const QString& data)
        : TqrxDOMCharacterData(storage, TqrxNodeType::Comment, data)
    {
    }
};

class TqrxDOMEntityReference : public TqrxDOMNode
{
public:
    QString nodeName() const override { return fNodeName; }

protected:
    friend struct TqrxDOMNodeFactory;
    TqrxDOMEntityReference(TqrxDOMStorage* storage, const QString& name)
        : TqrxDOMNode(storage, TqrxNodeType::EntityReference), fNodeName(name)
    {
    }

    QString fNodeName;
};

class TqrxDOMProcessingInstruction : public TqrxDOMNode
{
public:
    QString nodeName() const override { return fTarget; }
    const QString& target() const { return fTarget; }
    const QString& data() const { return fData; }
    void setData(const QString& data) { fData = data; }

protected:
    friend struct TqrxDOMNodeFactory;
    TqrxDOMProcessingInstruction(TqrxDOMStorage* storage, const QString& target, const QString& data)
        : TqrxDOMNode(storage, TqrxNodeType::ProcessingInstruction), fTarget(target), fData(data)
    {
    }

    QString fTarget;
    QString fData;
};

// Appending a fragment appends the fragment node itself.
class TqrxDOMDocumentFragment : public TqrxDOMNodeComplex
{
public:
    QString nodeName() const override { return QStringLiteral("#Fragment"); }

protected:
    friend struct TqrxDOMNodeFactory;
    explicit TqrxDOMDocumentFragment(TqrxDOMStorage* storage)
        : TqrxDOMNodeComplex(storage, TqrxNodeType::DocumentFragment)
    {
    }
};

// An ordered list of nodes: the live children of a node, or a fixed list
// (the document's children when asked).
class TqrxDOMNodeList : public TqrxDOMInterface, public IqrxDomToXmlNode
{
public:
    static TqrxRef<TqrxDOMNodeList> Live(TqrxDOMNodeBase* owner);
    static TqrxRef<TqrxDOMNodeList> Fixed(std::vector<TqrxRef<TqrxDOMNodeBase>> nodes);

    int length() const;
    // An index outside 0 .. length-1 fails; never null.
    TqrxRef<TqrxDOMNodeBase> item(int index) const;
    void writeToXml(IqrxDomToXmlOutput& output) override;

private:
    TqrxDOMNodeList() = default;
    TqrxRef<TqrxDOMNodeBase> fOwner;
    std::vector<TqrxRef<TqrxDOMNodeBase>> fNodes;
};

// Downcasts by node type (no RTTI walk); null when the node is another kind.
TqrxDOMElement* qrxAsElement(TqrxDOMNodeBase* node);
TqrxDOMText* qrxAsText(TqrxDOMNodeBase* node);
TqrxDOMCharacterData* qrxAsCharacterData(TqrxDOMNodeBase* node);
class TqrxDOMAttr;
TqrxDOMAttr* qrxAsAttr(TqrxDOMNodeBase* node);
