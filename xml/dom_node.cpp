/*
 * Gives the nodes of the XML tree their common behaviour: links between parents and children,
 * look-ups by sibling and namespace, output of texts, and freeing. A parent holds one counted
 * reference per child in an array from the storage, while the child's link back is a plain pointer
 * that must be cleared when the two part. Base methods refuse or answer empty, and richer kinds
 * override them. Nodes die either singly, through LastReleased, ReleaseOwned and FreeInstance, or
 * all together in TryFreeAll, which first proves that nothing outside holds them.
 */
#include "xml/dom_node.h"

#include "xml/dom_document.h"
#include "xml/dom_exception.h"
#include "xml/dom_factory.h"
#include "xml/dom_storage.h"

#include <cstdlib>
#include <cstring>
#include <atomic>
#include <new>

// Does not return, so methods with a result can consist of this call alone.
void qrxNotSupported(const char* operation)
{
    throw DOMException(QStringLiteral("Property or Method \"%1\" is not supported by DOM Vendor \"%2\"")
                           .arg(QString::fromLatin1(operation), QrxDOMVendorName()));
}

void qrxIndexOutOfRange()
{
    throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
}

QString QrxXmlNamespace()
{
    return QStringLiteral("http://www.w3.org/XML/1998/namespace");
}

QString QrxXmlnsNamespace()
{
    return QStringLiteral("http://www.w3.org/2000/xmlns/");
}

// ---------------------------------------------------------------------------
// Reference counting

TqrxDOMInterface::~TqrxDOMInterface() = default;

// Frees a node without recursing down its tree. The outermost call does the work; when giving up
// children brings the call back here on the same thread, the nested call only queues its node. For
// a chain A > B > C, freeing A queues B, freeing B queues C, and the loop takes them in turn, so
// stack use does not grow with depth.
void TqrxDOMInterface::LastReleased() const noexcept
{
    // Per thread, so two threads freeing separate nodes need no lock and never see each other's
    // queue.
    thread_local std::vector<TqrxDOMInterface*> pending;
    thread_local bool draining = false;
    auto* self = const_cast<TqrxDOMInterface*>(this);
    if (draining) {
        try {
            pending.push_back(self);
            return;
        } catch (const std::bad_alloc&) {
            // No room for the work list: free this one directly.
            self->ReleaseOwned();
            // Children dropped by this direct path still try the queue first, so recursion goes
            // deeper only while memory stays short.
            self->FreeInstance();
            return;
        }
    }
    // Must be set before the children are given up, or their release would start a second drain
    // inside this one.
    draining = true;
    // Children go first, while the node, its array and its storage pointer still exist;
    // FreeInstance ends all three for this node.
    self->ReleaseOwned();
    self->FreeInstance();
    while (!pending.empty()) {
        // Taken off the list before it is freed, because ReleaseOwned may push more entries and
        // move the vector's memory.
        TqrxDOMInterface* next = pending.back();
        pending.pop_back();
        next->ReleaseOwned();
        next->FreeInstance();
    }
    draining = false;
}

// ---------------------------------------------------------------------------
// Teardown in bulk

namespace {

// Blocks above the storage's pooled sizes are freed one by one even after a
// teardown; smaller ones go with the chunks.
bool OwnsLargeBlock(const TqrxNodeArray& a) noexcept
{
    // Capacity counts, not size: the block keeps its full length after entries are erased. An
    // array that never grew has capacity 0 and answers false.
    return a.fCapacity * sizeof(TqrxDOMNodeBase*) > TqrxDOMStorage::kMaxPooledBlock;
}

} // namespace

// Decides from the node type which members to look at. A wrong false here would leak, since
// TryFreeAll then never runs the node's destructor; a needless true only costs time.
bool TqrxDOMTeardown::OwnsHeap(TqrxDOMNodeBase* node) noexcept
{
    switch (node->fNodeType) {
    case TqrxNodeType::Element:
    case TqrxNodeType::XmlDecl: {
        auto* e = static_cast<TqrxDOMElement*>(node);
        return OwnsLargeBlock(e->fAttributes) || OwnsLargeBlock(e->fChildren);
    }
    case TqrxNodeType::DocumentFragment:
        return OwnsLargeBlock(static_cast<TqrxDOMNodeComplex*>(node)->fChildren);
    case TqrxNodeType::Attribute: {
        auto* a = static_cast<TqrxDOMAttr*>(node);
        // The slice flag lives in the node, not in the lazy text, so it has to be handed over with
        // each call.
        return a->fNodeValue.OwnsHeap(a->fValueSliced);
    }
    case TqrxNodeType::Text:
    case TqrxNodeType::CDataSection:
    case TqrxNodeType::Comment: {
        auto* c = static_cast<TqrxDOMCharacterData*>(node);
        return c->fData.OwnsHeap(c->fValueSliced);
    }
    default:
        // Entity references and instructions hold strings of their own.
        return true;
    }
}

// Works in two phases: a read-only walk that may give up at any point, then the freeing, which
// cannot fail. For an element with one attribute and one text, three nodes live and three are
// reached, so all go. Had a caller kept a detached comment, four would live against three reached
// and the answer would be false.
bool TqrxDOMTeardown::TryFreeAll(TqrxDOMStorage* storage, std::initializer_list<TqrxDOMNodeBase*> roots) noexcept
{
    // One walk checks that each node is held by its parent alone and that
    // every living node is reached from the roots (no reference from
    // outside, no node kept apart), and notes the few nodes that own heap
    // memory. Only those are destroyed; the rest goes with the chunks.
    // Leaves (attributes, texts) are visited in place: the stack holds one
    // entry per level of elements.
    struct Frame
    {
        TqrxNodeArray* children;
        // Index of the next child to visit, so a level resumes where it stopped once a deeper one
        // is done.
        std::uint32_t next;
    };
    std::vector<Frame> stack;
    std::vector<TqrxDOMNodeBase*> heavy;
    const std::size_t live = storage->LiveNodes();
    std::size_t reached = 0;
    const auto visit = [&](TqrxDOMNodeBase* n) {
        // A count above 1 means a holder besides the parent. The second test bounds the walk by
        // the number of living nodes.
        if (n->RefCountAcquire() != 1 || ++reached > live)
            return false;
        if (OwnsHeap(n))
            heavy.push_back(n);
        return true;
    };
    // Visits a node and its attributes; answers its children (null when none).
    const auto enter = [&](TqrxDOMNodeBase* n, bool& ok) -> TqrxNodeArray* {
        // A null answer stands both for a node without children and for a failed visit, so callers
        // must look at ok to tell them apart.
        ok = visit(n);
        if (!ok)
            return nullptr;
        const int type = n->fNodeType;
        if (type == TqrxNodeType::Element || type == TqrxNodeType::XmlDecl) {
            const TqrxNodeArray& attributes = static_cast<TqrxDOMElement*>(n)->fAttributes;
            for (std::uint32_t i = 0; i < attributes.fSize && ok; ++i)
                ok = visit(attributes.fData[i]);
        } else if (type != TqrxNodeType::DocumentFragment) {
            // Attributes, texts and the other leaves end here; the cast below is valid only for
            // elements, declarations and fragments.
            return nullptr;
        }
        TqrxNodeArray* children = &static_cast<TqrxDOMNodeComplex*>(n)->fChildren;
        return children->fSize ? children : nullptr;
    };
    try {
        // Enough for 64 levels without growing. It stands inside the try because this allocation
        // can fail too.
        stack.reserve(64);
        for (TqrxDOMNodeBase* root : roots) {
            if (!root)
                continue;
            bool ok = true;
            if (TqrxNodeArray* children = enter(root, ok))
                stack.push_back({children, 0});
            if (!ok)
                return false;
            while (!stack.empty()) {
                Frame& f = stack.back();
                if (f.next >= f.children->fSize) {
                    stack.pop_back();
                    continue;
                }
                // The index advances before the new frame is pushed: push_back may move the stack
                // and leave f dangling.
                TqrxNodeArray* children = enter(f.children->fData[f.next++], ok);
                if (!ok)
                    return false;
                if (children)
                    stack.push_back({children, 0});
            }
        }
    } catch (const std::bad_alloc&) {
        // Only local vectors have changed so far, so the caller can still free the tree node by
        // node.
        return false;
    }
    // Fewer reached than living means some node is kept apart from these roots, and dropping the
    // chunks would pull its memory away.
    if (reached != live)
        return false;
    // The point of no return: all checks and allocations are behind, and the steps below do not
    // throw.
    storage->AllNodesFreed();
    for (TqrxDOMNodeBase* n : heavy) {
        const int type = n->fNodeType;
        // Blocks are dropped without releasing their entries. Those nodes are part of the same
        // teardown, and counting them down would free them a second time.
        if (type == TqrxNodeType::Element || type == TqrxNodeType::XmlDecl)
            static_cast<TqrxDOMElement*>(n)->fAttributes.dropBlock(storage);
        if (type == TqrxNodeType::Element || type == TqrxNodeType::XmlDecl || type == TqrxNodeType::DocumentFragment)
            static_cast<TqrxDOMNodeComplex*>(n)->fChildren.dropBlock(storage);
        // Only the destructor runs; the node's own block is not handed back, since it goes with
        // the chunks.
        n->~TqrxDOMNodeBase();
    }
    return true;
}

// ---------------------------------------------------------------------------
// Child and attribute arrays

void TqrxNodeArray::push(TqrxDOMStorage* storage, TqrxDOMNodeBase* node)
{
    // Room comes first: if the allocation throws, neither the count nor the array has changed.
    reserveOne(storage);
    node->_AddRef();
    fData[fSize++] = node;
}

// Needs a free slot made beforehand by reserveOne or reserve; it does not check. That is what lets
// it be noexcept.
void TqrxNodeArray::pushNew(TqrxDOMNodeBase* node) noexcept
{
    node->_AddFirstRef();
    fData[fSize++] = node;
}

// Grows only when full, by doubling: capacities run 0, 2, 4, 8, so appending n nodes copies about
// n pointers in total rather than n at each step.
void TqrxNodeArray::reserveOne(TqrxDOMStorage* storage)
{
    if (fSize == fCapacity)
        reserve(storage, fCapacity ? fCapacity * 2 : 2);
}

// Never shrinks. The new block is obtained before the old one is given up, so a failed allocation
// leaves the array intact. Pointers are copied raw: each reference moves with its pointer and no
// count changes.
void TqrxNodeArray::reserve(TqrxDOMStorage* storage, std::uint32_t capacity)
{
    if (capacity > fCapacity) {
        auto** data = static_cast<TqrxDOMNodeBase**>(storage->Allocate(capacity * sizeof(TqrxDOMNodeBase*)));
        if (fSize)
            std::memcpy(data, fData, fSize * sizeof(TqrxDOMNodeBase*));
        // The storage is told the size the block was allocated with, so this must run before
        // fCapacity changes.
        if (fData)
            storage->Deallocate(fData, fCapacity * sizeof(TqrxDOMNodeBase*));
        fData = data;
        fCapacity = capacity;
    }
}

// The references of the entries are neither released nor passed on; the caller must have dealt
// with them. A second call does nothing, as the pointer is null by then.
void TqrxNodeArray::dropBlock(TqrxDOMStorage* storage) noexcept
{
    if (fData)
        storage->Deallocate(fData, fCapacity * sizeof(TqrxDOMNodeBase*));
    fData = nullptr;
    fSize = fCapacity = 0;
}

// Closes the gap and keeps the order. With 4 entries and index 1, 4 - 1 - 1 = 2 pointers move
// down; for the last index none do. The index must be valid, and the entry's reference is left for
// the caller to take over.
void TqrxNodeArray::erase(int index)
{
    std::memmove(fData + index, fData + index + 1, (fSize - index - 1) * sizeof(TqrxDOMNodeBase*));
    --fSize;
}

void TqrxNodeArray::release(TqrxDOMStorage* storage) noexcept
{
    for (std::uint32_t i = 0; i < fSize; ++i) {
        TqrxDOMNodeBase* n = fData[i];
        // Cleared before the release: a child held elsewhere outlives this parent and must not
        // point to it, and one held only here may be gone after the next line.
        n->fParentNode = nullptr;
        n->_Release();
    }
    dropBlock(storage);
}

// ---------------------------------------------------------------------------
// Node base

QString TqrxDOMNodeBase::nodeValue() const { qrxNotSupported("get_nodeValue"); }
void TqrxDOMNodeBase::setNodeValue(const QString&) { qrxNotSupported("set_nodeValue"); }
// Unlike the refused operations, these questions have a plain answer for a leaf: no children, no
// attributes, no namespace.
TqrxRef<TqrxDOMNodeList> TqrxDOMNodeBase::childNodes() { return nullptr; }
TqrxRef<TqrxDOMNodeBase> TqrxDOMNodeBase::firstChild() const { return nullptr; }
TqrxRef<TqrxDOMNodeBase> TqrxDOMNodeBase::lastChild() const { return nullptr; }
TqrxRef<TqrxDOMNamedNodeMap> TqrxDOMNodeBase::attributes() { return nullptr; }
QString TqrxDOMNodeBase::namespaceURI() const { return {}; }

// A node does not know its position, so the parent searches for it. Stepping through n siblings
// this way costs on the order of n squared; childAt by index avoids that. A detached node has no
// siblings.
TqrxRef<TqrxDOMNodeBase> TqrxDOMNodeBase::previousSibling() const
{
    return fParentNode ? fParentNode->findPreviousChild(this) : nullptr;
}

TqrxRef<TqrxDOMNodeBase> TqrxDOMNodeBase::nextSibling() const
{
    return fParentNode ? fParentNode->findNextChild(this) : nullptr;
}

// Splits at the first colon: "a:b" gives "a". A name without a colon, or one starting with it such
// as ":b", has no prefix.
QString TqrxDOMNodeBase::prefix() const
{
    const QString name = nodeName();
    const qsizetype colon = name.indexOf(u':');
    return colon >= 1 ? name.left(colon) : QString();
}

// The counterpart of prefix: "a:b" gives "b", while "b" and ":b" come back whole.
QString TqrxDOMNodeBase::localName() const
{
    const QString name = nodeName();
    const qsizetype colon = name.indexOf(u':');
    return colon >= 1 ? name.mid(colon + 1) : name;
}

TqrxRef<TqrxDOMNodeBase> TqrxDOMNodeBase::insertBefore(TqrxDOMNodeBase*, TqrxDOMNodeBase*)
{
    qrxNotSupported("insertBefore");
}

TqrxRef<TqrxDOMNodeBase> TqrxDOMNodeBase::replaceChild(TqrxDOMNodeBase*, TqrxDOMNodeBase*)
{
    qrxNotSupported("replaceChild");
}

TqrxRef<TqrxDOMNodeBase> TqrxDOMNodeBase::removeChild(TqrxDOMNodeBase*) { qrxNotSupported("removeChild"); }
TqrxRef<TqrxDOMNodeBase> TqrxDOMNodeBase::appendChild(TqrxDOMNodeBase*) { qrxNotSupported("appendChild"); }
bool TqrxDOMNodeBase::hasChildNodes() const { return false; }
TqrxRef<TqrxDOMNodeBase> TqrxDOMNodeBase::cloneNode(bool) const { qrxNotSupported("cloneNode"); }

bool TqrxDOMNodeBase::supports(const QString& feature, const QString& version) const
{
    return GetDOM(QrxDOMVendorName())->hasFeature(feature, version);
}

QString TqrxDOMNodeBase::text() const { qrxNotSupported("get_text"); }
void TqrxDOMNodeBase::setText(const QString&) { qrxNotSupported("set_text"); }
QString TqrxDOMNodeBase::xml() { qrxNotSupported("get_xml"); }
QString TqrxDOMNodeBase::transformNode(TqrxDOMNodeBase*) { qrxNotSupported("TransformNode"); }
void TqrxDOMNodeBase::transformNode(TqrxDOMNodeBase*, TqrxDOMDocument*) { qrxNotSupported("TransformNode"); }
TqrxRef<TqrxDOMNodeBase> TqrxDOMNodeBase::selectNode(const QString&) { qrxNotSupported("selectNode"); }
TqrxRef<TqrxDOMNodeList> TqrxDOMNodeBase::selectNodes(const QString&) { qrxNotSupported("selectNodes"); }

TqrxDOMNodeBase* TqrxDOMNodeBase::findNextChild(const TqrxDOMNodeBase*) const { qrxNotSupported("findNextChild"); }

TqrxDOMNodeBase* TqrxDOMNodeBase::findPreviousChild(const TqrxDOMNodeBase*) const
{
    qrxNotSupported("findPreviousChild");
}

// Fits the default childCount of 0, for which no index is valid.
TqrxDOMNodeBase* TqrxDOMNodeBase::childAt(int) const { qrxIndexOutOfRange(); }

void TqrxDOMNodeBase::writeToXml(IqrxDomToXmlOutput&)
{
    throw EIntfCastError(QStringLiteral("Interface not supported"));
}

// Walks up iteratively: a look-up from deep inside a tree costs no stack.
QString TqrxDOMNodeBase::lookupNamespaceURI(const QString& prefix) const
{
    // An empty prefix asks for the default namespace, declared as "xmlns"; prefix "p" is looked up
    // as "xmlns:p".
    const QString declaration = prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix;
    for (const TqrxDOMNodeBase* n = this; n; n = n->fParentNode) {
        // Only elements carry declarations. The walk begins at this node, so the innermost
        // non-empty declaration wins.
        if (n->fNodeType == TqrxNodeType::Element) {
            const QString v = static_cast<const TqrxDOMElement*>(n)->ownDeclaration(declaration);
            if (!v.isEmpty())
                return v;
        }
    }
    // The two reserved prefixes need no declaration, so they are answered once the walk has found
    // none.
    if (prefix == u"xml")
        return QrxXmlNamespace();
    if (prefix == u"xmlns")
        return QrxXmlnsNamespace();
    return {};
}

// Finds the namespace in force for unprefixed names: climbs past prefixed nodes to the first one
// without a prefix, this node included, or to the document. For "p:item" inside "list" the answer
// is the namespace of "list". A detached branch of prefixed nodes gives an empty string.
QString TqrxDOMNodeBase::lookupCurrentNS() const
{
    const TqrxDOMNodeBase* n = this;
    while (n && n->fNodeType != TqrxNodeType::Document && !n->prefix().isEmpty())
        n = n->fParentNode;
    return n ? n->namespaceURI() : QString();
}

namespace {

// The storage a node lives in: its document's, even once that is gone.
TqrxDOMStorage* StorageOf(const TqrxDOMNodeBase* node)
{
    if (!node)
        return nullptr;
    if (node->nodeType() == TqrxNodeType::Document)
        return static_cast<const TqrxDOMDocument*>(node)->storage();
    // Every kind other than the document derives from TqrxDOMNode, which makes the cast valid.
    return static_cast<const TqrxDOMNode*>(node)->storage();
}

} // namespace

// Checks everything before it sets the link, so a refusal leaves the node unchanged. It takes no
// reference; the caller's array does. The storages are compared because two nodes whose documents
// are both gone would each report a null owner and seem to match.
void TqrxDOMNodeBase::DocAttach(TqrxDOMDocument* document, TqrxDOMNodeBase* parent)
{
    // Nodes kept after their documents are gone still belong to their own.
    if (ownerDocument() != document || StorageOf(this) != StorageOf(parent))
        throw DOMException(QStringLiteral("TqrxDOMNodeBase.DocAttach: owner different"));
    // One parent at a time: a node is moved by removing it first.
    if (fParentNode)
        throw DOMException(QStringLiteral("TqrxDOMNodeBase.DocAttach: parentNode already set"));
    fParentNode = parent;
}

// Clears the link only. The reference the parent held is the caller's to pass on or release.
void TqrxDOMNodeBase::DocDetach(TqrxDOMDocument* document, TqrxDOMNodeBase* parent)
{
    if (ownerDocument() != document)
        throw DOMException(QStringLiteral("TqrxDOMNodeBase.DocDetach: owner different"));
    if (fParentNode != parent)
        throw DOMException(QStringLiteral("TqrxDOMNodeBase.DocDetach: parentNode different"));
    fParentNode = nullptr;
}

bool TqrxDOMNodeBase::ManagesNamespaces(const TqrxDOMDocument* document)
{
    // The last test is a counter, not a flag: any value above zero switches the handling off.
    return document && document->fManageNamespaces && document->fVerbatimAttach == 0;
}

// ---------------------------------------------------------------------------
// Node with owner

TqrxDOMDocument* TqrxDOMNode::ownerDocument() const
{
    // The node keeps no document pointer of its own; the storage, which outlives the document,
    // answers for its nodes.
    return fStorage->Document();
}

void TqrxDOMNode::FreeInstance() noexcept
{
    // Storage and size are copied out first, because the destructor ends the members they come
    // from.
    TqrxDOMStorage* storage = fStorage;
    // The factory recorded the size in units of 8 bytes, rounded up: a 72-byte node has 9 units
    // and gives back 72. The real type is no longer needed to know it.
    const std::size_t size = fAllocUnits * kAllocUnit;
    // The destructor is virtual, so the most derived one runs and frees strings and values.
    this->~TqrxDOMNode();
    storage->Deallocate(this, size);
    // Last, after the block is back, so the storage is not touched here once it has counted the
    // node out.
    storage->NodeFreed();
}

// ---------------------------------------------------------------------------
// Complex nodes

TqrxRef<TqrxDOMNodeList> TqrxDOMNodeComplex::childNodes()
{
    return TqrxDOMNodeList::Live(this);
}

TqrxRef<TqrxDOMNodeBase> TqrxDOMNodeComplex::firstChild() const
{
    return fChildren.fSize ? fChildren.fData[0] : nullptr;
}

TqrxRef<TqrxDOMNodeBase> TqrxDOMNodeComplex::lastChild() const
{
    return fChildren.fSize ? fChildren.fData[fChildren.fSize - 1] : nullptr;
}

// Refuses first and changes later: null, then a cycle, then the owner and parent checks in
// DocAttach, and only then the array.
TqrxRef<TqrxDOMNodeBase> TqrxDOMNodeComplex::appendChild(TqrxDOMNodeBase* newChild)
{
    if (!newChild)
        throw DOMException(QStringLiteral("TqrxDOMNodeComplex.appendChild: no node given"));
    // Starts at this node, so appending a node to itself is caught as well. The cost is the depth
    // of this node, not the size of the tree.
    for (const TqrxDOMNodeBase* n = this; n; n = n->fParentNode)
        if (n == newChild)
            throw DOMException(QStringLiteral(
                "TqrxDOMNodeComplex.appendChild: a node cannot be appended under itself or its descendants"));
    newChild->DocAttach(ownerDocument(), this);
    try {
        fChildren.push(fStorage, newChild);
    } catch (...) {
        // A push that throws has taken no reference, so the parent link is all there is to undo.
        newChild->fParentNode = nullptr;
        throw;
    }
    return newChild;
}

// Skips the cycle and owner checks, which a node just created by the same document cannot fail.
// The link is set after the push, so a failed push leaves the child detached.
void TqrxDOMNodeComplex::appendNewChild(TqrxDOMNodeBase* child)
{
    fChildren.push(fStorage, child);
    child->fParentNode = this;
}

// reserveChild must have been called before the child was created; after that nothing here can
// fail, and a new node is never left without a holder.
void TqrxDOMNodeComplex::appendCreatedChild(TqrxDOMNodeBase* child) noexcept
{
    fChildren.pushNew(child);
    child->fParentNode = this;
}

// Answers null, without an error, when the node is not a child here.
TqrxRef<TqrxDOMNodeBase> TqrxDOMNodeComplex::removeChild(TqrxDOMNodeBase* oldChild)
{
    const int index = fChildren.indexOf(oldChild);
    if (index < 0)
        return nullptr;
    fChildren.erase(index);
    // Takes over the reference the array held without counting up. This keeps the node alive
    // through the detach and hands it to the caller.
    auto result = TqrxRef<TqrxDOMNodeBase>::adopt(oldChild);
    oldChild->DocDetach(ownerDocument(), this);
    return result;
}

// Three outcomes: null for a null child or the last one, the neighbour otherwise, and an exception
// for a node that is not a child here.
TqrxDOMNodeBase* TqrxDOMNodeComplex::findNextChild(const TqrxDOMNodeBase* child) const
{
    if (!child)
        return nullptr;
    const int index = fChildren.indexOf(child);
    if (index < 0)
        throw DOMException(QStringLiteral("TqrxDOMDocument.findNextChild: invalid child node: not a child of document"));
    return std::uint32_t(index + 1) < fChildren.fSize ? fChildren.fData[index + 1] : nullptr;
}

TqrxDOMNodeBase* TqrxDOMNodeComplex::findPreviousChild(const TqrxDOMNodeBase* child) const
{
    if (!child)
        return nullptr;
    const int index = fChildren.indexOf(child);
    if (index < 0)
        throw DOMException(
            QStringLiteral("TqrxDOMDocument.findPreviousChild: invalid child node: not a child of document"));
    return index > 0 ? fChildren.fData[index - 1] : nullptr;
}

// The pointer carries no reference; a caller that may change the tree must take one. The negative
// test comes first because the unsigned cast would hide the sign.
TqrxDOMNodeBase* TqrxDOMNodeComplex::childAt(int index) const
{
    if (index < 0 || std::uint32_t(index) >= fChildren.fSize)
        qrxIndexOutOfRange();
    return fChildren.fData[index];
}

// Children whose last reference this was are usually only queued by LastReleased, and freed after
// this node.
void TqrxDOMNodeComplex::ReleaseOwned() noexcept
{
    fChildren.release(fStorage);
}

void TqrxDOMNodeComplex::writeChildrenToXml(IqrxDomToXmlOutput& output)
{
    // By index: a child may not be removed while it is written.
    for (std::uint32_t i = 0; i < fChildren.fSize; ++i)
        output.writeNode(fChildren.fData[i]);
}

// ---------------------------------------------------------------------------
// Character data

QString TqrxDOMCharacterData::substringData(int offset, int count) const
{
    // A negative offset is moved to 0 and the count stays as it is. For "abcdef", offset -2 with
    // count 3 gives "abc", offset 4 with count 10 gives "ef", and offset 6 gives an empty string.
    if (offset < 0)
        offset = 0;
    const QString& data = dataRef();
    if (count <= 0 || offset >= data.size())
        return {};
    return data.mid(offset, count);
}

void TqrxDOMCharacterData::insertData(int, const QString&) { qrxNotSupported("insertData"); }
void TqrxDOMCharacterData::deleteData(int, int) { qrxNotSupported("deleteData"); }
void TqrxDOMCharacterData::replaceData(int, int, const QString&) { qrxNotSupported("replaceData"); }

TqrxRef<TqrxDOMText> TqrxDOMText::splitText(int) { qrxNotSupported("splitText"); }

void TqrxDOMText::writeToXml(IqrxDomToXmlOutput& output)
{
    output.beginNode(this);
    // A text read by the parser is written from the parser's text.
    const QStringView data = fData.View(fStorage, fValueSliced);
    // In an ordinary text, CR LF goes through the escaping like any other characters.
    if (!fLayoutLineEnds) {
        output.writeEscapedText(data);
        return;
    }
    QStringView rest(data);
    // Cuts the text at each pair: "AB\r\nCD" is written as escaped "AB", a raw line end, then
    // escaped "CD". A lone CR is no match, stays inside its piece and is escaped.
    for (qsizetype end = rest.indexOf(u"\r\n"); end >= 0; end = rest.indexOf(u"\r\n")) {
        output.writeEscapedText(rest.first(end));
        output.writeRaw(u"\r\n");
        rest = rest.sliced(end + 2);
    }
    output.writeEscapedText(rest);
}

void TqrxDOMCDATASection::writeToXml(IqrxDomToXmlOutput& output)
{
    output.beginNode(this);
    output.writeRaw(u"<![CDATA[");
    // Unescaped, since characters between these markers are read literally.
    output.writeRaw(dataRef());
    output.writeRaw(u"]]>");
}

// ---------------------------------------------------------------------------
// Node lists

TqrxRef<TqrxDOMNodeList> TqrxDOMNodeList::Live(TqrxDOMNodeBase* owner)
{
    TqrxRef<TqrxDOMNodeList> list(new TqrxDOMNodeList());
    // The list holds a reference to the node, so the node lives at least as long as the list, and
    // later changes to its children show through.
    list->fOwner = owner;
    return list;
}

// A snapshot: each entry holds its own reference, so the nodes stay valid even if they leave the
// tree.
TqrxRef<TqrxDOMNodeList> TqrxDOMNodeList::Fixed(std::vector<TqrxRef<TqrxDOMNodeBase>> nodes)
{
    TqrxRef<TqrxDOMNodeList> list(new TqrxDOMNodeList());
    list->fNodes = std::move(nodes);
    return list;
}

int TqrxDOMNodeList::length() const
{
    // A set owner marks a live list; without one the list is fixed, possibly empty.
    return fOwner ? fOwner->childCount() : int(fNodes.size());
}

TqrxRef<TqrxDOMNodeBase> TqrxDOMNodeList::item(int index) const
{
    if (fOwner)
        return fOwner->childAt(index);
    if (index < 0 || std::size_t(index) >= fNodes.size())
        qrxIndexOutOfRange();
    return fNodes[std::size_t(index)];
}

void TqrxDOMNodeList::writeToXml(IqrxDomToXmlOutput& output)
{
    // The length is asked anew each round, because a live list can change size.
    for (int i = 0; i < length(); ++i)
        output.writeNode(item(i));
}

// ---------------------------------------------------------------------------
// Casts

TqrxDOMElement* qrxAsElement(TqrxDOMNodeBase* node)
{
    // The XML declaration counts as an element here: it is stored as one, with attributes and
    // children of its own.
    if (node && (node->nodeType() == TqrxNodeType::Element || node->nodeType() == TqrxNodeType::XmlDecl))
        return static_cast<TqrxDOMElement*>(node);
    return nullptr;
}

TqrxDOMText* qrxAsText(TqrxDOMNodeBase* node)
{
    // A CDATA section derives from the text class, so it passes; a comment does not.
    if (node && (node->nodeType() == TqrxNodeType::Text || node->nodeType() == TqrxNodeType::CDataSection))
        return static_cast<TqrxDOMText*>(node);
    return nullptr;
}

TqrxDOMCharacterData* qrxAsCharacterData(TqrxDOMNodeBase* node)
{
    // Wider than qrxAsText by the comment, which has character data but is no text.
    if (node && (node->nodeType() == TqrxNodeType::Text || node->nodeType() == TqrxNodeType::CDataSection
                 || node->nodeType() == TqrxNodeType::Comment))
        return static_cast<TqrxDOMCharacterData*>(node);
    return nullptr;
}

TqrxDOMAttr* qrxAsAttr(TqrxDOMNodeBase* node)
{
    if (node && node->nodeType() == TqrxNodeType::Attribute)
        return static_cast<TqrxDOMAttr*>(node);
    return nullptr;
}
