/*
 * Implements elements with their attribute list, the XML declaration and the attributes
 * themselves. The public setters first look for an entry and change its value in place; failing
 * that they build an attribute and pass it to mapSetNamedItem, which attaches it, appends it and
 * only then drops the entry it replaces. Attaching may add xmlns declarations through
 * setAttributeNS, so the list can grow in the middle of such a call. The parser's functions append
 * directly and skip the attach. The list owns one reference to each entry, which the removing code
 * must release or take over.
 */
#include "xml/dom_element.h"

#include "xml/dom_document.h"
#include "xml/dom_exception.h"
#include "xml/dom_factory.h"
#include "xml/dom_storage.h"
#include "xml/dom_tools.h"
#include "xml/xml_writer.h"

#include <cstring>

namespace {

// Case-insensitive by Unicode simple case folding, which keeps lengths:
// the same answer under every locale. ASCII is folded here; the rest goes
// to Qt from the first character outside ASCII that differs.
bool SameName(QStringView a, QStringView b)
{
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    const char16_t* p = a.utf16();
    const char16_t* q = b.utf16();
    // The same buffer with the same length needs no scan.
    if (p == q)
        return true;
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = p[i];
        char16_t y = q[i];
        if (x == y)
            continue;
        // The OR reaches 0x80 as soon as one of the two characters does. The letter k against the
        // Kelvin sign U+212A thus goes to Qt, which folds them together, where the ASCII rule
        // below would call them different.
        if ((x | y) >= 0x80) {
            // From the start of a surrogate pair, so that it is folded whole.
            const qsizetype from = i > 0 && QChar::isLowSurrogate(x) ? i - 1 : i;
            // What lies before this point is already known to match, so comparing the rest settles
            // the whole name.
            return a.sliced(from).compare(b.sliced(from), Qt::CaseInsensitive) == 0;
        }
        if (x >= u'A' && x <= u'Z')
            x += 32;
        if (y >= u'A' && y <= u'Z')
            y += 32;
        if (x != y)
            return false;
    }
    return true;
}

// The part of a prefixed name after its first colon; empty when unprefixed.
QStringView AfterPrefix(QStringView name)
{
    const qsizetype colon = name.indexOf(u':');
    // A colon at index 0 does not make a prefix, so ":b" counts as unprefixed. "p:b" gives "b".
    // Callers tell the unprefixed case by the null view.
    return colon >= 1 ? name.mid(colon + 1) : QStringView();
}

// Attribute entries answer without a copy; other kinds go the general way.
struct EntryView
{
    // For a node that is no attribute the pointers refer to this object's own strings, so a copy
    // would point into the object it was copied from. For an attribute they refer into the entry,
    // which must outlive the view. Use it as a short-lived local.
    explicit EntryView(TqrxDOMNodeBase* e)
    {
        if (auto* a = qrxAsAttr(e)) {
            fName = &a->name();
            fNamespace = &a->namespaceRef();
        } else {
            fOwnName = e->nodeName();
            fOwnNamespace = e->namespaceURI();
            fName = &fOwnName;
            fNamespace = &fOwnNamespace;
        }
    }
    const QString* fName;
    const QString* fNamespace;
    QString fOwnName;
    QString fOwnNamespace;
};

// Shared by ownerElement and the typed attribute getters, which is why a look-up that hits a node
// of another kind reports an owner problem.
[[noreturn]] void InvalidOwner()
{
    throw DOMException(QStringLiteral("TqrxDOMAttr.get_ownerElement: parent has an invalid type or is not set"));
}

} // namespace

// ---------------------------------------------------------------------------
// Attribute map

TqrxDOMNodeBase* TqrxDOMElement::attributeAt(int index) const
{
    // Valid indexes run from 0 to fSize - 1, so an empty list refuses every index. The sign is
    // tested before the cast to unsigned.
    if (index < 0 || std::uint32_t(index) >= fAttributes.fSize)
        qrxIndexOutOfRange();
    return fAttributes.fData[index];
}

// Sees only entries without a namespace: "p:b" in a namespace is not found here even by its full
// name. The first match wins, and the pointer is borrowed, so a caller that goes on to remove the
// entry must hold a reference.
TqrxDOMNodeBase* TqrxDOMElement::mapGetNamedItem(QStringView name) const
{
    for (std::uint32_t i = 0; i < fAttributes.fSize; ++i) {
        TqrxDOMNodeBase* e = fAttributes.fData[i];
        if (auto* a = qrxAsAttr(e)) {
            if (a->namespaceRef().isEmpty() && SameName(a->name(), name))
                return e;
        } else if (e->namespaceURI().isEmpty() && SameName(e->nodeName(), name)) {
            return e;
        }
    }
    return nullptr;
}

// The first pass compares whole names, the second only the part after the prefix. With "p:b" in
// ns1, asking for "b" fails in the first pass and succeeds in the second. A whole-name match thus
// wins even over a local match that stands earlier in the list.
TqrxDOMNodeBase* TqrxDOMElement::mapGetNamedItemNS(QStringView namespaceURI, QStringView name) const
{
    for (std::uint32_t i = 0; i < fAttributes.fSize; ++i) {
        const EntryView v(fAttributes.fData[i]);
        if (*v.fNamespace == namespaceURI && SameName(*v.fName, name))
            return fAttributes.fData[i];
    }
    // Local parts are tried only inside a namespace and for a name without a colon; a prefixed
    // name has to match whole.
    if (namespaceURI.isEmpty() || name.contains(u':'))
        return nullptr;
    for (std::uint32_t i = 0; i < fAttributes.fSize; ++i) {
        const EntryView v(fAttributes.fData[i]);
        if (*v.fNamespace != namespaceURI)
            continue;
        const QStringView local = AfterPrefix(*v.fName);
        if (!local.isNull() && SameName(local, name))
            return fAttributes.fData[i];
    }
    return nullptr;
}

// The new node is attached before the entry it replaces is removed, so a
// node that cannot be attached leaves the map as it was.
TqrxRef<TqrxDOMNodeBase> TqrxDOMElement::mapSetNamedItem(TqrxDOMNodeBase* node, bool byNamespace)
{
    if (!node)
        throw DOMException(QStringLiteral("TqrxDOMNamedNodeMap.setNamedItem: no node given"));
    // A reference of its own keeps the node alive while it is attached and pushed, whatever the
    // caller holds.
    TqrxRef<TqrxDOMNodeBase> keep(node);
    // Held as a counted reference because the list's own reference is released below, before the
    // entry is detached.
    TqrxRef<TqrxDOMNodeBase> found =
        byNamespace ? mapGetNamedItemNS(node->namespaceURI(), node->nodeName()) : mapGetNamedItem(node->nodeName());
    // Setting an entry that is already here is no change. Without this test the attach would
    // refuse the node for having a parent.
    if (found.get() == node)
        return nullptr;
    TqrxDOMDocument* document = ownerDocument();
    // May re-enter this function to add a declaration, which then stands in the list before the
    // node itself.
    node->DocAttach(document, this);
    try {
        fAttributes.push(fStorage, node);
    } catch (...) {
        node->fParentNode = nullptr;
        throw;
    }
    // The attach may have added declarations; the replaced entry is found again.
    if (found) {
        const int index = fAttributes.indexOf(found);
        if (index >= 0) {
            fAttributes.erase(index);
            // Erasing only takes the pointer out of the list, so the list's reference is dropped
            // by hand; the local one keeps the entry alive for the detach.
            found->_Release();
            found->DocDetach(document, this);
        }
    }
    // Answers the node just set, not the one it replaced; null means that nothing changed.
    return node;
}

TqrxRef<TqrxDOMNodeBase> TqrxDOMElement::mapRemoveItem(TqrxDOMNodeBase* node)
{
    // Looks for the node itself, not for its name: an attribute of another element, or null, is
    // not found and the answer is null.
    const int index = node ? fAttributes.indexOf(node) : -1;
    if (index < 0)
        return nullptr;
    fAttributes.erase(index);
    // Takes over the list's reference instead of adding one, which also keeps the node alive
    // through the detach.
    auto result = TqrxRef<TqrxDOMNodeBase>::adopt(node);
    node->DocDetach(ownerDocument(), this);
    return result;
}

TqrxRef<TqrxDOMNodeBase> TqrxDOMElement::mapRemoveNamedItem(QStringView name)
{
    return mapRemoveItem(mapGetNamedItem(name));
}

TqrxRef<TqrxDOMNodeBase> TqrxDOMElement::mapRemoveNamedItemNS(QStringView namespaceURI, QStringView name)
{
    return mapRemoveItem(mapGetNamedItemNS(namespaceURI, name));
}

void TqrxDOMElement::mapWriteToXml(IqrxDomToXmlOutput& output)
{
    for (std::uint32_t i = 0; i < fAttributes.fSize; ++i)
        fAttributes.fData[i]->writeToXml(output);
}

// ---------------------------------------------------------------------------
// Element

TqrxRef<TqrxDOMNamedNodeMap> TqrxDOMElement::attributes()
{
    return TqrxRef<TqrxDOMNamedNodeMap>(new TqrxDOMNamedNodeMap(this));
}

QString TqrxDOMElement::getAttribute(const QString& name) const
{
    TqrxDOMNodeBase* found = mapGetNamedItem(name);
    // A missing attribute gives a null string, which compares equal to an empty value;
    // hasAttribute tells the two apart.
    return found ? found->nodeValue() : QString();
}

void TqrxDOMElement::setAttribute(const QString& name, const QString& value)
{
    if (TqrxDOMNodeBase* found = mapGetNamedItem(name)) {
        // Only the value changes, so the entry keeps its place and its first spelling: "Name" set
        // again as "NAME" stays "Name".
        found->setNodeValue(value);
        return;
    }
    TqrxRef<TqrxDOMAttr> attr(TqrxDOMNodeFactory::New<TqrxDOMAttr>(fStorage, name, QString()));
    attr->setValue(value);
    mapSetNamedItem(attr, false);
}

int TqrxDOMElement::setAttributeParsed(const QString& name, const TqrxParsedValue& value)
{
    // A name repeated in the text overwrites the first entry without a namespace, so the last
    // value wins and the count stays the same.
    for (std::uint32_t i = 0; i < fAttributes.fSize; ++i)
        if (setAttributeParsedAt(int(i), name, value))
            return int(i);
    return appendAttributeParsed(name, value);
}

bool TqrxDOMElement::setAttributeParsedAt(int index, const QString& name, const TqrxParsedValue& value)
{
    // The index is not checked here: the caller must pass one below fSize.
    TqrxDOMAttr* a = qrxAsAttr(fAttributes.fData[index]);
    if (!a || !a->fNamespaceURI->isEmpty() || !SameName(*a->fNodeName, name))
        return false;
    a->setParsed(value);
    return true;
}

int TqrxDOMElement::appendAttributeParsed(const QString& name, const TqrxParsedValue& value)
{
    // Room is made before the attribute exists, so a failure to grow leaves nothing to clean up.
    fAttributes.reserveOne(fStorage);
    TqrxDOMAttr* attr = TqrxDOMNodeFactory::New<TqrxDOMAttr>(fStorage, TqrxStableString{&name}, TqrxStableString{});
    try {
        attr->setParsed(value);
    } catch (...) {
        // The attribute is in no list yet; taking a reference and dropping it disposes of it.
        TqrxRef<TqrxDOMAttr> drop(attr);
        throw;
    }
    fAttributes.pushNew(attr);
    // The parent is set directly, without DocAttach. An attribute without a namespace would get no
    // declaration there, and this one comes from the element's own storage.
    attr->fParentNode = this;
    return int(fAttributes.fSize) - 1;
}

void TqrxDOMElement::removeAttribute(const QString& name)
{
    mapRemoveNamedItem(name);
}

TqrxRef<TqrxDOMAttr> TqrxDOMElement::getAttributeNode(const QString& name) const
{
    TqrxDOMNodeBase* found = mapGetNamedItem(name);
    if (found && !qrxAsAttr(found))
        InvalidOwner();
    return qrxAsAttr(found);
}

TqrxRef<TqrxDOMAttr> TqrxDOMElement::setAttributeNode(TqrxDOMAttr* newAttr)
{
    // An attribute without a namespace that has the same name is detached and dropped here, so a
    // caller who still needs it must fetch it first. A null argument throws.
    mapSetNamedItem(newAttr, false);
    return nullptr;
}

TqrxRef<TqrxDOMAttr> TqrxDOMElement::removeAttributeNode(TqrxDOMAttr* oldAttr)
{
    TqrxRef<TqrxDOMNodeBase> removed = mapRemoveItem(oldAttr);
    return qrxAsAttr(removed);
}

TqrxRef<TqrxDOMNodeList> TqrxDOMElement::getElementsByTagName(const QString&)
{
    qrxNotSupported("getElementsByTagName");
}

QString TqrxDOMElement::getAttributeNS(const QString& namespaceURI, const QString& localName) const
{
    TqrxDOMNodeBase* found = mapGetNamedItemNS(namespaceURI, localName);
    return found ? found->nodeValue() : QString();
}

void TqrxDOMElement::setAttributeNS(const QString& namespaceURI, const QString& qualifiedName, const QString& value)
{
    // The look-up also matches by local part: with "p:b" present in ns1, setting "b" in ns1
    // changes the value of "p:b" and adds nothing.
    if (TqrxDOMNodeBase* found = mapGetNamedItemNS(namespaceURI, qualifiedName)) {
        found->setNodeValue(value);
        return;
    }
    TqrxRef<TqrxDOMAttr> attr(TqrxDOMNodeFactory::New<TqrxDOMAttr>(fStorage, qualifiedName, namespaceURI));
    attr->setValue(value);
    // Inserted through the look-up without namespace, so a plain "q" gives way to a new "Q" in
    // ns2.
    mapSetNamedItem(attr, false);
}

void TqrxDOMElement::removeAttributeNS(const QString&, const QString&)
{
    qrxNotSupported("removeAttributeNS");
}

TqrxRef<TqrxDOMAttr> TqrxDOMElement::getAttributeNodeNS(const QString& namespaceURI, const QString& localName) const
{
    TqrxDOMNodeBase* found = mapGetNamedItemNS(namespaceURI, localName);
    if (found && !qrxAsAttr(found))
        InvalidOwner();
    return qrxAsAttr(found);
}

TqrxRef<TqrxDOMAttr> TqrxDOMElement::setAttributeNodeNS(TqrxDOMAttr* newAttr)
{
    mapSetNamedItem(newAttr, false);
    return nullptr;
}

TqrxRef<TqrxDOMNodeList> TqrxDOMElement::getElementsByTagNameNS(const QString&, const QString&)
{
    qrxNotSupported("getElementsByTagNameNS");
}

bool TqrxDOMElement::hasAttribute(const QString& name) const
{
    return mapGetNamedItem(name) != nullptr;
}

bool TqrxDOMElement::hasAttributeNS(const QString& namespaceURI, const QString& localName) const
{
    return mapGetNamedItemNS(namespaceURI, localName) != nullptr;
}

QString TqrxDOMElement::xml()
{
    TqrxDomToXmlParser writer;
    writer.setIncludeOuter(false);
    writer.setIncludeXmlDecl(false);
    if (TqrxDOMDocument* document = ownerDocument())
        writer.setManageNamespaces(document->manageNamespaces());
    return writer.writeToString(this);
}

QString TqrxDOMElement::ownDeclaration(QStringView declarationName) const
{
    // An empty value in the plain form does not end the search, since the form in the xmlns
    // namespace may still hold one.
    if (TqrxDOMNodeBase* plain = mapGetNamedItem(declarationName)) {
        const QString v = plain->nodeValue();
        if (!v.isEmpty())
            return v;
    }
    const QString xmlns = QrxXmlnsNamespace();
    for (std::uint32_t i = 0; i < fAttributes.fSize; ++i) {
        TqrxDOMAttr* a = qrxAsAttr(fAttributes.fData[i]);
        if (a && a->namespaceRef() == xmlns && SameName(a->name(), declarationName))
            return a->value();
    }
    return {};
}

void TqrxDOMElement::DocAttach(TqrxDOMDocument* document, TqrxDOMNodeBase* parent)
{
    // The base goes first: it refuses a node with a foreign owner or an existing parent before any
    // attribute is touched.
    TqrxDOMNodeBase::DocAttach(document, parent);
    if (nodeType() != TqrxNodeType::Element || !ManagesNamespaces(document))
        return;
    try {
        addNamespaceDeclaration(parent);
    } catch (...) {
        // Clears the link set by the base, so that the element can be attached again after a
        // failure.
        fParentNode = nullptr;
        throw;
    }
}

void TqrxDOMElement::addNamespaceDeclaration(TqrxDOMNodeBase* parent)
{
    const QString ns = *fNamespaceURI;
    const QString pfx = prefix();
    if (pfx.isEmpty()) {
        // The parent's scope decides. Below a default of ns1, an element in ns1 needs nothing, one
        // in ns2 gets xmlns="ns2", and one without a namespace gets xmlns="" to leave the
        // inherited default.
        if (ns != parent->lookupCurrentNS())
            setAttributeNS(QrxXmlnsNamespace(), QStringLiteral("xmlns"), ns);
        return;
    }
    // A prefix cannot be bound to no namespace: such a declaration is not XML.
    if (ns.isEmpty() || !parent->lookupNamespaceURI(pfx).isEmpty())
        return;
    // For p:y in ns2 this adds xmlns:p="ns2". The prefix of the new attribute is xmlns, which is
    // bound at all times, so its own attach adds no further declaration and the recursion ends.
    setAttributeNS(QrxXmlnsNamespace(), QStringLiteral("xmlns:") + pfx, ns);
}

void TqrxDOMElement::ReleaseOwned() noexcept
{
    fAttributes.release(fStorage);
    TqrxDOMNodeComplex::ReleaseOwned();
}

void TqrxDOMElement::writeOuterToXml(IqrxDomToXmlOutput& output)
{
    // False means the header has already closed the tag as "/>", so neither content nor an end tag
    // may follow.
    if (writeHeaderToXml(output)) {
        writeInnerToXml(output);
        writeFooterToXml(output);
    }
}

void TqrxDOMElement::writeTagStart(IqrxDomToXmlOutput& output)
{
    output.beginNode(this);
    output.startLine(u"<");
    output.writeRaw(*fNodeName);
    mapWriteToXml(output);
}

bool TqrxDOMElement::writeHeaderToXml(IqrxDomToXmlOutput& output)
{
    writeTagStart(output);
    if (fChildren.fSize) {
        output.writeRaw(u">");
        return true;
    }
    output.endLine(u"/>");
    return false;
}

void TqrxDOMElement::writeInnerToXml(IqrxDomToXmlOutput& output)
{
    writeChildrenToXml(output);
}

void TqrxDOMElement::writeFooterToXml(IqrxDomToXmlOutput& output)
{
    output.writeRaw(u"</");
    output.writeRaw(*fNodeName);
    output.endLine(u">");
}

// ---------------------------------------------------------------------------
// Declaration

void TqrxDOMxmlDclType::writeOuterToXml(IqrxDomToXmlOutput& output)
{
    writeHeaderToXml(output);
}

bool TqrxDOMxmlDclType::writeHeaderToXml(IqrxDomToXmlOutput& output)
{
    // The node name carries the question mark, so "<" plus "?xml" gives the right opening without
    // a special case.
    writeTagStart(output);
    output.endLine(u"?>");
    return false;
}

void TqrxDOMxmlDclType::DocAttach(TqrxDOMDocument* document, TqrxDOMNodeBase* parent)
{
    // Goes past the element's version to the base, so a declaration never receives xmlns
    // attributes.
    TqrxDOMNodeBase::DocAttach(document, parent);
}

// ---------------------------------------------------------------------------
// Attribute

TqrxRef<TqrxDOMElement> TqrxDOMAttr::ownerElement() const
{
    TqrxDOMElement* e = qrxAsElement(fParentNode);
    if (!e)
        InvalidOwner();
    return e;
}

void TqrxDOMAttr::DocAttach(TqrxDOMDocument* document, TqrxDOMNodeBase* parent)
{
    TqrxDOMNodeBase::DocAttach(document, parent);
    if (fNamespaceURI->isEmpty() || !ManagesNamespaces(document))
        return;
    try {
        const QString pfx = prefix();
        if (pfx.isEmpty()) {
            // In XML namespaces a default declaration does not apply to attributes, so one with a
            // namespace but no prefix could not be written faithfully. The attribute xmlns itself
            // is the exception.
            if (*fNodeName != u"xmlns")
                throw DOMException(QStringLiteral("TqrxDOMAttr.DocAttach: Namespace error."));
            return;
        }
        // The base has set the parent by now, so the look-up can climb from the new element. For
        // q:y in ns1 with q unbound, xmlns:q="ns1" is added to that element first and q:y follows
        // it in the list.
        if (lookupNamespaceURI(pfx) != *fNamespaceURI)
            if (TqrxDOMElement* e = qrxAsElement(parent))
                e->setAttributeNS(QrxXmlnsNamespace(), QStringLiteral("xmlns:") + pfx, *fNamespaceURI);
    } catch (...) {
        // A failed attach leaves the attribute as it was: without a parent.
        fParentNode = nullptr;
        throw;
    }
}

void TqrxDOMAttr::writeToXml(IqrxDomToXmlOutput& output)
{
    output.beginNode(this);
    // A value read by the parser is written from the parser's text.
    if (fValueSliced)
        output.writeAttributeView(*fNodeName, fNodeValue.View(fStorage, fValueSliced));
    else
        output.writeAttribute(*fNodeName, valueRef());
}

