#pragma once

#include "xml/dom_node.h"
#include "xml/dom_storage.h"

class TqrxDOMAttr;

// An element: its name (prefix included), children and attributes. Attribute
// names compare without regard to case, namespace names exactly; attributes
// keep insertion order and a replacing attribute goes to the end.
class TqrxDOMElement : public TqrxDOMNodeComplex
{
public:
    QString nodeName() const override { return *fNodeName; }
    const QString& tagName() const { return *fNodeName; }
    TqrxRef<TqrxDOMNamedNodeMap> attributes() override;

    QString getAttribute(const QString& name) const;
    void setAttribute(const QString& name, const QString& value);
    void removeAttribute(const QString& name);
    TqrxRef<TqrxDOMAttr> getAttributeNode(const QString& name) const;
    // Both forms add through the look-up by name without namespace and
    // always answer null.
    TqrxRef<TqrxDOMAttr> setAttributeNode(TqrxDOMAttr* newAttr);
    TqrxRef<TqrxDOMAttr> removeAttributeNode(TqrxDOMAttr* oldAttr);
    TqrxRef<TqrxDOMNodeList> getElementsByTagName(const QString& name);
    QString getAttributeNS(const QString& namespaceURI, const QString& localName) const;
    void setAttributeNS(const QString& namespaceURI, const QString& qualifiedName, const QString& value);
    void removeAttributeNS(const QString& namespaceURI, const QString& localName);
    TqrxRef<TqrxDOMAttr> getAttributeNodeNS(const QString& namespaceURI, const QString& localName) const;
    TqrxRef<TqrxDOMAttr> setAttributeNodeNS(TqrxDOMAttr* newAttr);
    TqrxRef<TqrxDOMNodeList> getElementsByTagNameNS(const QString& namespaceURI, const QString& localName);
    bool hasAttribute(const QString& name) const;
    bool hasAttributeNS(const QString& namespaceURI, const QString& localName) const;

    // The element's content as text, without its own tags.
    QString xml() override;
    // Renames the element in place (the serializer's export form).
    virtual void change_nodeName(const QString& name) { fNodeName = fStorage->Stable(name).p; }
    void DocAttach(TqrxDOMDocument* document, TqrxDOMNodeBase* parent) override;

    void writeToXml(IqrxDomToXmlOutput& output) override { writeOuterToXml(output); }
    virtual void writeOuterToXml(IqrxDomToXmlOutput& output);
    // Writes the start tag; true when children follow (the tag is left open).
    virtual bool writeHeaderToXml(IqrxDomToXmlOutput& output);
    virtual void writeInnerToXml(IqrxDomToXmlOutput& output);
    virtual void writeFooterToXml(IqrxDomToXmlOutput& output);

    int attributeCount() const { return int(fAttributes.fSize); }
    TqrxDOMNodeBase* attributeAt(int index) const;

    // The attribute map's operations; TqrxDOMNamedNodeMap forwards here.
    TqrxDOMNodeBase* mapGetNamedItem(QStringView name) const;
    TqrxDOMNodeBase* mapGetNamedItemNS(QStringView namespaceURI, QStringView name) const;
    TqrxRef<TqrxDOMNodeBase> mapSetNamedItem(TqrxDOMNodeBase* node, bool byNamespace);
    TqrxRef<TqrxDOMNodeBase> mapRemoveNamedItem(QStringView name);
    TqrxRef<TqrxDOMNodeBase> mapRemoveNamedItemNS(QStringView namespaceURI, QStringView name);
    TqrxRef<TqrxDOMNodeBase> mapRemoveItem(TqrxDOMNodeBase* node);
    void mapWriteToXml(IqrxDomToXmlOutput& output);

protected:
    friend struct TqrxDOMNodeFactory;
    friend class TqrxXmlToDomParser;
    TqrxDOMElement(TqrxDOMStorage* storage, TqrxStableString name, TqrxStableString namespaceURI,
                   int nodeType = TqrxNodeType::Element)
        : TqrxDOMNodeComplex(storage, nodeType, namespaceURI), fNodeName(name.p)
    {
    }
    TqrxDOMElement(TqrxDOMStorage* storage, const QString& name, const QString& namespaceURI,
                   int nodeType = TqrxNodeType::Element)
        : TqrxDOMElement(storage, storage->Stable(name), storage->Stable(namespaceURI), nodeType)
    {
    }
    void ReleaseOwned() noexcept override;
    // "<", the name and the attributes: the common start of every tag written.
    void writeTagStart(IqrxDomToXmlOutput& output);

    // Kept by the storage.
    const QString* fNodeName;
    TqrxNodeArray fAttributes;

private:
    friend class TqrxDOMNodeBase;
    friend struct TqrxDOMTeardown;
    // The value an element itself declares for xmlns or xmlns:p, in either
    // form: parsed (no namespace) or added by the DOM (xmlns namespace).
    QString ownDeclaration(QStringView declarationName) const;
    void addNamespaceDeclaration(TqrxDOMNodeBase* parent);
    // The parser's attribute set: the look-up of setAttribute, one pass;
    // answers the attribute's index. The parser's names are interned
    // (TqrxDOMStorage::InternName), so nodes point to them.
    int setAttributeParsed(const QString& name, const TqrxParsedValue& value);
    // Appends an attribute the parser knows to be new; answers its index.
    int appendAttributeParsed(const QString& name, const TqrxParsedValue& value);
    // The value of the attribute at `index` replaced when it has this name.
    bool setAttributeParsedAt(int index, const QString& name, const TqrxParsedValue& value);
};

// The XML declaration: an element named "?xml" whose pseudo-attributes are
// version, encoding and standalone; only its name and attributes are written.
class TqrxDOMxmlDclType : public TqrxDOMElement
{
public:
    void writeOuterToXml(IqrxDomToXmlOutput& output) override;
    bool writeHeaderToXml(IqrxDomToXmlOutput& output) override;
    void writeInnerToXml(IqrxDomToXmlOutput&) override {}
    void writeFooterToXml(IqrxDomToXmlOutput&) override {}
    void DocAttach(TqrxDOMDocument* document, TqrxDOMNodeBase* parent) override;

protected:
    friend struct TqrxDOMNodeFactory;
    TqrxDOMxmlDclType(TqrxDOMStorage* storage, const QString& name)
        : TqrxDOMElement(storage, storage->Stable(name), {}, TqrxNodeType::XmlDecl)
    {
    }
};

class TqrxDOMAttr : public TqrxDOMNode
{
public:
    QString nodeName() const override { return *fNodeName; }
    const QString& name() const { return *fNodeName; }
    const QString& value() const { return valueRef(); }
    void setValue(const QString& value) { fNodeValue.Set(fStorage, fValueSliced, value); }
    // Every attribute held was given in the text or set: none is a default.
    bool specified() const { return true; }
    QString nodeValue() const override { return valueRef(); }
    void setNodeValue(const QString& value) override { setValue(value); }
    // The owning element; fails when detached.
    TqrxRef<TqrxDOMElement> ownerElement() const;
    void DocAttach(TqrxDOMDocument* document, TqrxDOMNodeBase* parent) override;
    void writeToXml(IqrxDomToXmlOutput& output) override;

protected:
    friend struct TqrxDOMNodeFactory;
    friend class TqrxDOMElement;
    friend struct TqrxDOMTeardown;
    TqrxDOMAttr(TqrxDOMStorage* storage, TqrxStableString name, TqrxStableString namespaceURI)
        : TqrxDOMNode(storage, TqrxNodeType::Attribute, namespaceURI), fNodeName(name.p)
    {
    }
    TqrxDOMAttr(TqrxDOMStorage* storage, const QString& name, const QString& namespaceURI)
        : TqrxDOMAttr(storage, storage->Stable(name), storage->Stable(namespaceURI))
    {
    }
    ~TqrxDOMAttr() override { fNodeValue.Destroy(fStorage, fValueSliced); }

    const QString& valueRef() const { return fNodeValue.Read(fStorage, fValueSliced); }
    // A value read by the parser stays a slice of the text read, with no
    // allocation of its own, until it is asked for.
    void setParsed(const TqrxParsedValue& value) { fNodeValue.SetParsed(fStorage, fValueSliced, value); }

    // Kept by the storage.
    const QString* fNodeName;
    mutable TqrxLazyText fNodeValue;
};

// The attribute map of an element: a view that keeps its element alive.
class TqrxDOMNamedNodeMap : public TqrxDOMInterface, public IqrxDomToXmlNode
{
public:
    explicit TqrxDOMNamedNodeMap(TqrxDOMElement* element) : fElement(element) {}

    int length() const { return fElement->attributeCount(); }
    TqrxRef<TqrxDOMNodeBase> item(int index) const { return fElement->attributeAt(index); }
    TqrxRef<TqrxDOMNodeBase> getNamedItem(const QString& name) const { return fElement->mapGetNamedItem(name); }
    TqrxRef<TqrxDOMNodeBase> setNamedItem(TqrxDOMNodeBase* node) { return fElement->mapSetNamedItem(node, false); }
    TqrxRef<TqrxDOMNodeBase> removeNamedItem(const QString& name) { return fElement->mapRemoveNamedItem(name); }
    TqrxRef<TqrxDOMNodeBase> getNamedItemNS(const QString& namespaceURI, const QString& name) const
    {
        return fElement->mapGetNamedItemNS(namespaceURI, name);
    }
    TqrxRef<TqrxDOMNodeBase> setNamedItemNS(TqrxDOMNodeBase* node) { return fElement->mapSetNamedItem(node, true); }
    TqrxRef<TqrxDOMNodeBase> removeNamedItemNS(const QString& namespaceURI, const QString& name)
    {
        return fElement->mapRemoveNamedItemNS(namespaceURI, name);
    }
    TqrxRef<TqrxDOMNodeBase> removeItem(TqrxDOMNodeBase* node) { return fElement->mapRemoveItem(node); }
    void writeToXml(IqrxDomToXmlOutput& output) override { fElement->mapWriteToXml(output); }

private:
    TqrxRef<TqrxDOMElement> fElement;
};
