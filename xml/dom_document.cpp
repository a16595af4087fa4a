/*
 * Implements an XML document with two child slots, one for the declaration and one for the root
 * element, and the registry through which callers find a DOM implementation. Nodes are made by the
 * create functions in the document's storage and become children only when attached through
 * appendChild() or the two slot setters, which keep slot and parent link in step. Loading and
 * saving are handed to a parser or writer made for the one call. Operations the document doesn't
 * offer end in qrxNotSupported(). The registry at the end is shared by the whole process and
 * guarded by one mutex.
 */
#include "xml/dom_document.h"

#include "xml/dom_exception.h"
#include "xml/dom_factory.h"
#include "xml/dom_storage.h"
#include "xml/xml_document_builder.h"
#include "xml/xml_writer.h"

#include <algorithm>
#include <mutex>

QString QrxDOMVendorName()
{
    return QStringLiteral("XML QRX-WDN");
}

// ---------------------------------------------------------------------------
// Document

TqrxRef<TqrxDOMDocument> TqrxDOMDocument::Create(TqrxDOMImplementation* implementation)
{
    // Null selects the process-wide implementation. The document keeps a raw pointer, so an
    // implementation passed in must live as long as domImplementation() is used.
    if (!implementation)
        implementation = TqrxDOMImplementationFactory::Instance().DOMImplementation();
    return TqrxRef<TqrxDOMDocument>(new TqrxDOMDocument(implementation));
}

TqrxDOMDocument::TqrxDOMDocument(TqrxDOMImplementation* implementation)
    : TqrxDOMNodeBase(TqrxNodeType::Document),
      fWrapperDOMImpl(implementation),
      fStorage(TqrxDOMStorage::Create(this))
{
}

TqrxDOMDocument::~TqrxDOMDocument()
{
    // fStorage is a raw pointer and isn't deleted here; the storage is only told that its document
    // has ended.
    fStorage->DocumentGone();
}

void TqrxDOMDocument::ReleaseOwned() noexcept
{
    // First choice is to free the whole tree in one go. After that the references point at freed
    // nodes, so they are detached rather than set to null, which would release nodes that no
    // longer exist.
    if (TqrxDOMTeardown::TryFreeAll(fStorage, {fXmlDeclNode.get(), fDocumentElement.get()})) {
        fXmlDeclNode.detach();
        fDocumentElement.detach();
        return;
    }
    if (fXmlDeclNode) {
        // A node may live on through a reference held elsewhere, so its parent pointer is cleared
        // to keep it from pointing at a dead document. This comes before the reference is dropped,
        // since that may destroy the node.
        fXmlDeclNode->fParentNode = nullptr;
        fXmlDeclNode = nullptr;
    }
    if (fDocumentElement) {
        fDocumentElement->fParentNode = nullptr;
        fDocumentElement = nullptr;
    }
}

TqrxRef<TqrxDOMNodeList> TqrxDOMDocument::childNodes()
{
    std::vector<TqrxRef<TqrxDOMNodeBase>> nodes;
    if (fXmlDeclNode)
        nodes.emplace_back(fXmlDeclNode.get());
    if (fDocumentElement)
        nodes.emplace_back(fDocumentElement.get());
    return TqrxDOMNodeList::Fixed(std::move(nodes));
}

TqrxRef<TqrxDOMNodeBase> TqrxDOMDocument::firstChild() const
{
    if (fXmlDeclNode)
        return fXmlDeclNode.get();
    return fDocumentElement.get();
}

TqrxRef<TqrxDOMNodeBase> TqrxDOMDocument::lastChild() const
{
    if (fDocumentElement)
        return fDocumentElement.get();
    return fXmlDeclNode.get();
}

TqrxRef<TqrxDOMNodeBase> TqrxDOMDocument::appendChild(TqrxDOMNodeBase* newChild)
{
    if (!newChild)
        throw DOMException(QStringLiteral("TqrxDOMDocument.appendChild: no node given"));
    if (newChild->nodeType() == TqrxNodeType::XmlDecl) {
        // Unlike set_xmlDeclNode(), appending never replaces: a filled slot is an error. A
        // declaration may be appended after the root element and still comes first, because
        // position follows from the slot, not from the order of calls.
        if (fXmlDeclNode)
            throw DOMException(QStringLiteral("TqrxDOMDocument.appendChild: there is already an xml declaration node"));
        set_xmlDeclNode(static_cast<TqrxDOMxmlDclType*>(newChild));
        return newChild;
    }
    // This test comes before the type check, so a comment node appended to a document with a root
    // gets this error, and one appended to a document without a root gets the cast error.
    if (fDocumentElement)
        throw DOMException(QStringLiteral("TqrxDOMDocument.appendChild: there is already an document element node"));
    if (newChild->nodeType() != TqrxNodeType::Element)
        throw EIntfCastError(QStringLiteral("Interface not supported"));
    setDocumentElement(static_cast<TqrxDOMElement*>(newChild));
    return newChild;
}

TqrxRef<TqrxDOMNodeBase> TqrxDOMDocument::removeChild(TqrxDOMNodeBase* oldChild)
{
    if (!oldChild)
        return nullptr;
    if (oldChild == fDocumentElement.get()) {
        // Holds the node while the setter drops the document's reference; without it the node
        // could be destroyed before it is returned.
        TqrxRef<TqrxDOMNodeBase> removed(oldChild);
        setDocumentElement(nullptr);
        return removed;
    }
    if (oldChild == fXmlDeclNode.get()) {
        TqrxRef<TqrxDOMNodeBase> removed(oldChild);
        set_xmlDeclNode(nullptr);
        return removed;
    }
    // A node that isn't a child gives null here, whereas findNextChild() and findPreviousChild()
    // throw for it.
    return nullptr;
}

TqrxDOMNodeBase* TqrxDOMDocument::findNextChild(const TqrxDOMNodeBase* child) const
{
    if (!child)
        return nullptr;
    if (child == fXmlDeclNode.get())
        return fDocumentElement.get();
    if (child == fDocumentElement.get())
        return nullptr;
    throw DOMException(QStringLiteral("TqrxDOMDocument.findNextChild: invalid child node: not a child of document"));
}

TqrxDOMNodeBase* TqrxDOMDocument::findPreviousChild(const TqrxDOMNodeBase* child) const
{
    if (!child)
        return nullptr;
    if (child == fDocumentElement.get())
        return fXmlDeclNode.get();
    if (child == fXmlDeclNode.get())
        return nullptr;
    throw DOMException(
        QStringLiteral("TqrxDOMDocument.findPreviousChild: invalid child node: not a child of document"));
}

int TqrxDOMDocument::childCount() const
{
    return (fXmlDeclNode ? 1 : 0) + (fDocumentElement ? 1 : 0);
}

TqrxDOMNodeBase* TqrxDOMDocument::childAt(int index) const
{
    if (index == 0 && fXmlDeclNode)
        return fXmlDeclNode.get();
    // The root element is the last child whenever it exists. With both children, index 1 equals 2
    // - 1 and gives the root; with a root alone, index 0 equals 1 - 1. In an empty document index
    // -1 equals 0 - 1, and the null check sends it on to the range error.
    if (index == childCount() - 1 && fDocumentElement)
        return fDocumentElement.get();
    qrxIndexOutOfRange();
}

QString TqrxDOMDocument::xml()
{
    TqrxDomToXmlParser writer;
    writer.setManageNamespaces(fManageNamespaces);
    return writer.writeToString(this);
}

void TqrxDOMDocument::DocAttach(TqrxDOMDocument*, TqrxDOMNodeBase*)
{
    throw DOMException(QStringLiteral("TqrxDOMDocument.DocAttach: a document cannot be a child"));
}

void TqrxDOMDocument::setDocumentElement(TqrxDOMElement* element)
{
    // Setting the current root again detaches and reattaches it. If attaching fails, the element
    // has already been detached, so the slot is emptied rather than left holding a node that isn't
    // attached.
    if (element && element == fDocumentElement.get()) {
        element->DocDetach(this, this);
        try {
            element->DocAttach(this, this);
        } catch (...) {
            fDocumentElement = nullptr;
            throw;
        }
        return;
    }
    // The new element is attached before the slot is touched: if DocAttach() throws, the old root
    // is still in place.
    if (element)
        element->DocAttach(this, this);
    // The local reference keeps the old root alive until DocDetach() has run on it, by which time
    // the slot already holds the new one. A null element simply empties the slot.
    TqrxRef<TqrxDOMElement> old = std::move(fDocumentElement);
    fDocumentElement = element;
    if (old)
        old->DocDetach(this, this);
}

void TqrxDOMDocument::set_xmlDeclNode(TqrxDOMxmlDclType* declaration)
{
    // Follows the same steps as setDocumentElement(), with the same outcome when attaching fails:
    // an unchanged slot for a new declaration, an empty one for the current declaration set again.
    if (declaration && declaration == fXmlDeclNode.get()) {
        declaration->DocDetach(this, this);
        try {
            declaration->DocAttach(this, this);
        } catch (...) {
            fXmlDeclNode = nullptr;
            throw;
        }
        return;
    }
    if (declaration)
        declaration->DocAttach(this, this);
    TqrxRef<TqrxDOMxmlDclType> old = std::move(fXmlDeclNode);
    fXmlDeclNode = declaration;
    if (old)
        old->DocDetach(this, this);
}

TqrxDOMxmlDclType* TqrxDOMDocument::get_xmlDeclNodeForced()
{
    if (!fXmlDeclNode) {
        TqrxRef<TqrxDOMxmlDclType> declaration = createXmlDeclNode(this, QStringLiteral("?xml"));
        set_xmlDeclNode(declaration);
        declaration->setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    }
    // The pointer is borrowed: the document's slot owns the declaration, so it can dangle once the
    // declaration is replaced or removed.
    return fXmlDeclNode.get();
}

// ---------------------------------------------------------------------------
// Factories

TqrxRef<TqrxDOMElement> TqrxDOMDocument::createElement(const QString& tagName)
{
    return TqrxDOMNodeFactory::New<TqrxDOMElement>(fStorage, tagName, QString());
}

TqrxRef<TqrxDOMElement> TqrxDOMDocument::createElementNS(const QString& namespaceURI, const QString& qualifiedName)
{
    // The factory takes the name first and the namespace second, the reverse of this method's
    // parameters. createAttributeNS() swaps them likewise.
    return TqrxDOMNodeFactory::New<TqrxDOMElement>(fStorage, qualifiedName, namespaceURI);
}

TqrxRef<TqrxDOMAttr> TqrxDOMDocument::createAttribute(const QString& name)
{
    return TqrxDOMNodeFactory::New<TqrxDOMAttr>(fStorage, name, QString());
}

TqrxRef<TqrxDOMAttr> TqrxDOMDocument::createAttributeNS(const QString& namespaceURI, const QString& qualifiedName)
{
    return TqrxDOMNodeFactory::New<TqrxDOMAttr>(fStorage, qualifiedName, namespaceURI);
}

TqrxRef<TqrxDOMText> TqrxDOMDocument::createTextNode(const QString& data)
{
    return TqrxDOMNodeFactory::New<TqrxDOMText>(fStorage, data);
}

TqrxRef<TqrxDOMComment> TqrxDOMDocument::createComment(const QString& data)
{
    return TqrxDOMNodeFactory::New<TqrxDOMComment>(fStorage, data);
}

TqrxRef<TqrxDOMCDATASection> TqrxDOMDocument::createCDATASection(const QString& data)
{
    return TqrxDOMNodeFactory::New<TqrxDOMCDATASection>(fStorage, data);
}

TqrxRef<TqrxDOMProcessingInstruction> TqrxDOMDocument::createProcessingInstruction(const QString& target,
                                                                                   const QString& data)
{
    return TqrxDOMNodeFactory::New<TqrxDOMProcessingInstruction>(fStorage, target, data);
}

TqrxRef<TqrxDOMEntityReference> TqrxDOMDocument::createEntityReference(const QString& name)
{
    return TqrxDOMNodeFactory::New<TqrxDOMEntityReference>(fStorage, name);
}

TqrxRef<TqrxDOMDocumentFragment> TqrxDOMDocument::createDocumentFragment()
{
    return TqrxDOMNodeFactory::New<TqrxDOMDocumentFragment>(fStorage);
}

TqrxRef<TqrxDOMxmlDclType> TqrxDOMDocument::createXmlDeclNode(TqrxDOMDocument* document, const QString& name)
{
    // Being static, this takes its storage from the document passed in, which therefore must not
    // be null. The node still has to be attached with set_xmlDeclNode().
    return TqrxDOMNodeFactory::New<TqrxDOMxmlDclType>(document->fStorage, name);
}

TqrxRef<TqrxDOMNodeBase> TqrxDOMDocument::doctype() const { qrxNotSupported("get_doctype"); }
TqrxRef<TqrxDOMElement> TqrxDOMDocument::getElementById(const QString&) { qrxNotSupported("getElementById"); }

TqrxRef<TqrxDOMNodeList> TqrxDOMDocument::getElementsByTagName(const QString&)
{
    qrxNotSupported("getElementsByTagName");
}

TqrxRef<TqrxDOMNodeList> TqrxDOMDocument::getElementsByTagNameNS(const QString&, const QString&)
{
    qrxNotSupported("getElementsByTagNameNS");
}

TqrxRef<TqrxDOMNodeBase> TqrxDOMDocument::importNode(TqrxDOMNodeBase*, bool) { qrxNotSupported("importNode"); }

// ---------------------------------------------------------------------------
// Prolog, options, persistence

TqrxDOMElement* TqrxDOMDocument::prologNode()
{
    // Even a getter such as encoding() changes the document through this call: with a root alone,
    // childCount() goes from 1 to 2 and the root moves from index 0 to 1.
    return get_xmlDeclNodeForced();
}

QString TqrxDOMDocument::encoding()
{
    return prologNode()->getAttribute(QStringLiteral("encoding"));
}

void TqrxDOMDocument::setEncoding(const QString& value)
{
    // An empty value removes the attribute instead of storing an empty one. Only the declaration
    // changes; parserEncoding() is a separate setting and stays as it was.
    if (value.isEmpty())
        prologNode()->removeAttribute(QStringLiteral("encoding"));
    else
        prologNode()->setAttribute(QStringLiteral("encoding"), value);
}

QString TqrxDOMDocument::standalone()
{
    return prologNode()->getAttribute(QStringLiteral("standalone"));
}

void TqrxDOMDocument::setStandalone(const QString& value)
{
    if (value.isEmpty())
        prologNode()->removeAttribute(QStringLiteral("standalone"));
    else
        prologNode()->setAttribute(QStringLiteral("standalone"), value);
}

QString TqrxDOMDocument::version()
{
    return prologNode()->getAttribute(QStringLiteral("version"));
}

void TqrxDOMDocument::setVersion(const QString& value)
{
    prologNode()->setAttribute(QStringLiteral("version"), value);
}

void TqrxDOMDocument::setAsync(bool value)
{
    // False is accepted silently because it is the fixed value async() reports; only a request to
    // turn the option on fails. The next two setters work alike.
    if (value)
        qrxNotSupported("set_async(True)");
}

void TqrxDOMDocument::setResolveExternals(bool value)
{
    if (value)
        qrxNotSupported("set_resolveExternals(True)");
}

void TqrxDOMDocument::setValidate(bool value)
{
    if (value)
        qrxNotSupported("set_validate(True)");
}

bool TqrxDOMDocument::loadxml(const QString& text)
{
    TqrxXmlToDomParser parser;
    // The parser is handed fParseError to report into, which is what parseError() shows
    // afterwards.
    return parser.writeFromString(this, text, fParseError);
}

bool TqrxDOMDocument::loadFromStream(QIODevice& stream)
{
    TqrxXmlToDomParser parser;
    return parser.writeFromStream(this, stream, fParseError);
}

void TqrxDOMDocument::saveToStream(QIODevice& stream)
{
    TqrxDomToXmlParser writer;
    // The same option as in xml(), so that both ways of writing treat namespaces alike.
    writer.setManageNamespaces(fManageNamespaces);
    writer.writeToStream(this, stream);
}

bool TqrxDOMDocument::load(const QString&) { qrxNotSupported("load(object)"); }
void TqrxDOMDocument::save(const QString&) { qrxNotSupported("save(object)"); }

// ---------------------------------------------------------------------------
// Implementation, vendor, registry

TqrxRef<TqrxDOMDocument> TqrxDOMImplementation::createDocument(const QString&, const QString&, TqrxDOMNodeBase*)
{
    // The arguments are ignored: the new document is empty, and no root element is made from the
    // qualified name.
    return TqrxDOMDocument::Create(this);
}

TqrxRef<TqrxDOMNodeBase> TqrxDOMImplementation::createDocumentType(const QString&, const QString&, const QString&)
{
    qrxNotSupported("createDocumentType");
}

bool TqrxDOMImplementation::hasFeature(const QString& feature, const QString& version) const
{
    // The feature name ignores case, but the version must match exactly or be empty: "xml" with
    // "2.0" is true, "XML" with "3.0" is false.
    const bool known = feature.compare(u"XML", Qt::CaseInsensitive) == 0
                    || feature.compare(u"Core", Qt::CaseInsensitive) == 0;
    return known && (version.isEmpty() || version == u"1.0" || version == u"2.0");
}

TqrxDOMImplementationFactory& TqrxDOMImplementationFactory::Instance()
{
    static TqrxDOMImplementationFactory factory;
    return factory;
}

QString TqrxDOMImplementationFactory::Description() const
{
    return QrxDOMVendorName();
}

TqrxDOMImplementation* TqrxDOMImplementationFactory::DOMImplementation()
{
    // Made on the first request, once, whichever thread asks first.
    static const TqrxRef<TqrxDOMImplementation> implementation(new TqrxDOMImplementation());
    return implementation.get();
}

namespace {

// The lock guards both the vendor list and the default name. The list holds raw pointers it
// doesn't own, so a vendor must stay alive until it is unregistered.
struct VendorRegistry
{
    // The built-in vendor goes in first, which makes it the one GetDOM() falls back on when no
    // name is given and no default is set.
    VendorRegistry() { vendors.push_back(&TqrxDOMImplementationFactory::Instance()); }
    std::mutex lock;
    std::vector<TDOMVendor*> vendors;
    QString defaultName;
};

VendorRegistry& Registry()
{
    static VendorRegistry registry;
    return registry;
}

} // namespace

void RegisterDOMVendor(TDOMVendor* vendor)
{
    VendorRegistry& r = Registry();
    std::lock_guard guard(r.lock);
    // Null and vendors already listed are ignored, so registering twice does no harm and one
    // unregistering is enough.
    if (vendor && std::find(r.vendors.begin(), r.vendors.end(), vendor) == r.vendors.end())
        r.vendors.push_back(vendor);
}

void UnRegisterDOMVendor(TDOMVendor* vendor)
{
    VendorRegistry& r = Registry();
    std::lock_guard guard(r.lock);
    // An unlisted vendor changes nothing. The default name isn't cleared: if it named the removed
    // vendor, GetDOM() without a name finds no match and throws.
    r.vendors.erase(std::remove(r.vendors.begin(), r.vendors.end(), vendor), r.vendors.end());
}

TqrxDOMImplementation* GetDOM(const QString& vendorDesc)
{
    VendorRegistry& r = Registry();
    // The lock stays held while the vendor's Description() and DOMImplementation() run. They must
    // not call back into the registry functions, as std::mutex can't be locked again by the same
    // thread.
    std::lock_guard guard(r.lock);
    const QString name = vendorDesc.isEmpty() ? r.defaultName : vendorDesc;
    // Reached with an empty name only when the caller gave none and no default is set; the
    // earliest vendor still listed then serves.
    if (name.isEmpty() && !r.vendors.empty())
        return r.vendors.front()->DOMImplementation();
    // Names are compared exactly, including case, and the first match in order of registration
    // wins.
    for (TDOMVendor* v : r.vendors)
        if (v->Description() == name)
            return v->DOMImplementation();
    throw DOMException(QStringLiteral("No matching DOM Vendor: \"%1\"").arg(name));
}

QString DefaultDOMVendor()
{
    VendorRegistry& r = Registry();
    std::lock_guard guard(r.lock);
    return r.defaultName;
}

void SetDefaultDOMVendor(const QString& vendorDesc)
{
    VendorRegistry& r = Registry();
    std::lock_guard guard(r.lock);
    // The name isn't checked here; an unknown one shows only when GetDOM() is called without a
    // name. An empty one restores the choice of the first vendor.
    r.defaultName = vendorDesc;
}
