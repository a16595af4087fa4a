#pragma once

#include "xml/dom_element.h"

#include <QString>

class QIODevice;
class TqrxDOMImplementation;

// What the last load of a document found: code 0 after a success, 1 after
// a failure with the error's class, message and the parser's position.
struct TqrxParseErrorInfo
{
    int errorCode = 0;
    QString errorCodeStr;
    QString url;
    QString reason;
    QString srcText;
    int line = 0;
    int linePos = 0;
    int filePos = 0;

    void clear() { *this = TqrxParseErrorInfo(); }
};

// The document: owner and factory of every node, holder of the XML
// declaration and the document element (its only two children), of the last
// parse error and of the encoding of its byte streams. It reads and writes
// no files itself: callers hand it strings or streams.
class TqrxDOMDocument : public TqrxDOMNodeBase
{
public:
    // A new empty document (no declaration, no document element).
    static TqrxRef<TqrxDOMDocument> Create(TqrxDOMImplementation* implementation = nullptr);

    QString nodeName() const override { return {}; }
    TqrxDOMDocument* ownerDocument() const override { return const_cast<TqrxDOMDocument*>(this); }
    // A new list of the declaration and the document element, as they are now.
    TqrxRef<TqrxDOMNodeList> childNodes() override;
    TqrxRef<TqrxDOMNodeBase> firstChild() const override;
    TqrxRef<TqrxDOMNodeBase> lastChild() const override;
    bool hasChildNodes() const override { return fXmlDeclNode || fDocumentElement; }
    TqrxRef<TqrxDOMNodeBase> appendChild(TqrxDOMNodeBase* newChild) override;
    TqrxRef<TqrxDOMNodeBase> removeChild(TqrxDOMNodeBase* oldChild) override;
    TqrxDOMNodeBase* findNextChild(const TqrxDOMNodeBase* child) const override;
    TqrxDOMNodeBase* findPreviousChild(const TqrxDOMNodeBase* child) const override;
    int childCount() const override;
    TqrxDOMNodeBase* childAt(int index) const override;
    QString xml() override;
    QString lookupCurrentNS() const override { return {}; }
    // A document is never anybody's child.
    void DocAttach(TqrxDOMDocument* document, TqrxDOMNodeBase* parent) override;

    TqrxRef<TqrxDOMElement> documentElement() const { return fDocumentElement; }
    TqrxDOMElement* documentElementRaw() const { return fDocumentElement; }
    // Replaces without error; when the new element cannot be attached the
    // document keeps the old one.
    void setDocumentElement(TqrxDOMElement* element);
    TqrxDOMxmlDclType* get_xmlDeclNode() const { return fXmlDeclNode; }
    void set_xmlDeclNode(TqrxDOMxmlDclType* declaration);
    // The declaration, made with version "1.0" when there is none.
    TqrxDOMxmlDclType* get_xmlDeclNodeForced();

    TqrxRef<TqrxDOMElement> createElement(const QString& tagName);
    TqrxRef<TqrxDOMElement> createElementNS(const QString& namespaceURI, const QString& qualifiedName);
    TqrxRef<TqrxDOMAttr> createAttribute(const QString& name);
    TqrxRef<TqrxDOMAttr> createAttributeNS(const QString& namespaceURI, const QString& qualifiedName);
    TqrxRef<TqrxDOMText> createTextNode(const QString& data);
    TqrxRef<TqrxDOMComment> createComment(const QString& data);
    TqrxRef<TqrxDOMCDATASection> createCDATASection(const QString& data);
    TqrxRef<TqrxDOMProcessingInstruction> createProcessingInstruction(const QString& target, const QString& data);
    TqrxRef<TqrxDOMEntityReference> createEntityReference(const QString& name);
    TqrxRef<TqrxDOMDocumentFragment> createDocumentFragment();
    static TqrxRef<TqrxDOMxmlDclType> createXmlDeclNode(TqrxDOMDocument* document, const QString& name);

    TqrxDOMImplementation* domImplementation() const { return fWrapperDOMImpl; }
    TqrxRef<TqrxDOMNodeBase> doctype() const;
    TqrxRef<TqrxDOMElement> getElementById(const QString& elementId);
    TqrxRef<TqrxDOMNodeList> getElementsByTagName(const QString& tagName);
    TqrxRef<TqrxDOMNodeList> getElementsByTagNameNS(const QString& namespaceURI, const QString& localName);
    TqrxRef<TqrxDOMNodeBase> importNode(TqrxDOMNodeBase* importedNode, bool deep);

    // Prolog: every access gives the document a declaration when it had none.
    QString encoding();
    void setEncoding(const QString& value);
    QString standalone();
    void setStandalone(const QString& value);
    QString version();
    void setVersion(const QString& value);

    bool async() const { return false; }
    void setAsync(bool value);
    bool preserveWhiteSpace() const { return true; }
    void setPreserveWhiteSpace(bool) {}
    bool resolveExternals() const { return false; }
    void setResolveExternals(bool value);
    bool validate() const { return false; }
    void setValidate(bool value);

    const TqrxParseErrorInfo& parseError() const { return fParseError; }

    // True when the text was read completely; otherwise the parse error
    // tells why and where.
    bool loadxml(const QString& text);
    // Decoded in parserEncoding(), unless the stream starts with a byte order mark.
    bool loadFromStream(QIODevice& stream);
    // The text of xml() encoded in parserEncoding(), byte order mark first.
    void saveToStream(QIODevice& stream);
    int asyncLoadState() const { return 0; }
    bool load(const QString& source);
    void save(const QString& destination);

    bool manageNamespaces() const { return fManageNamespaces; }
    void setManageNamespaces(bool value) { fManageNamespaces = value; }
    const QString& parserEncoding() const { return fParserEncoding; }
    void setParserEncoding(const QString& value) { fParserEncoding = value; }
    TqrxDOMStorage* storage() const { return fStorage; }

protected:
    explicit TqrxDOMDocument(TqrxDOMImplementation* implementation);
    ~TqrxDOMDocument() override;
    void ReleaseOwned() noexcept override;

private:
    friend class TqrxDOMNodeBase;
    friend class TqrxXmlToDomParser;
    TqrxDOMElement* prologNode();

    TqrxDOMImplementation* fWrapperDOMImpl;
    bool fManageNamespaces = true;
    // Set while the parser builds: text carries its own declarations.
    int fVerbatimAttach = 0;
    TqrxRef<TqrxDOMElement> fDocumentElement;
    TqrxParseErrorInfo fParseError;
    QString fParserEncoding = QStringLiteral("UTF-8");
    TqrxRef<TqrxDOMxmlDclType> fXmlDeclNode;
    TqrxDOMStorage* fStorage;
};

// The DOM implementation: makes documents.
class TqrxDOMImplementation : public TqrxDOMInterface
{
public:
    TqrxDOMImplementation() = default;
    virtual TqrxRef<TqrxDOMDocument> createDocument(const QString& namespaceURI, const QString& qualifiedName,
                                                    TqrxDOMNodeBase* doctype);
    TqrxRef<TqrxDOMNodeBase> createDocumentType(const QString& qualifiedName, const QString& publicId,
                                                const QString& systemId);
    virtual bool hasFeature(const QString& feature, const QString& version) const;
};

// A DOM vendor as the process-wide registry knows it.
class TDOMVendor
{
public:
    virtual ~TDOMVendor() = default;
    virtual QString Description() const = 0;
    virtual TqrxDOMImplementation* DOMImplementation() = 0;
};

// The system's own vendor, "XML QRX-WDN".
class TqrxDOMImplementationFactory : public TDOMVendor
{
public:
    static TqrxDOMImplementationFactory& Instance();
    QString Description() const override;
    // One implementation object for the whole process.
    TqrxDOMImplementation* DOMImplementation() override;
};

QString QrxDOMVendorName();

// Process-wide registry of DOM implementations by vendor name. The system's
// own vendor is registered before the first look-up.
void RegisterDOMVendor(TDOMVendor* vendor);
void UnRegisterDOMVendor(TDOMVendor* vendor);
// An empty name means the default vendor; an unknown name fails.
TqrxDOMImplementation* GetDOM(const QString& vendorDesc = {});
QString DefaultDOMVendor();
void SetDefaultDOMVendor(const QString& vendorDesc);
