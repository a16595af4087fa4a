/*
 * Checks the rules for attributes and namespaces on elements: how names are matched, where a new
 * or replacing attribute lands, what a failed attach leaves behind and which declarations are
 * added. The expected trees are written in DumpTree's notation, with attributes in square
 * brackets, a namespace in braces after the name and children in parentheses. Tests that look only
 * at the attribute list turn namespace management off first, since an attach could otherwise add
 * declarations to the result.
 */
#include "xml/dom_element.h"

#include "xml/testsupport/xml_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The namespace of added declarations as it appears in a dump, braces included.
const QString kXmlns = QStringLiteral("{http://www.w3.org/2000/xmlns/}");

} // namespace

TEST(XmlDomElement, AttributeNamesIgnoreLetterCase)
{
    auto doc = TqrxDOMDocument::Create();
    auto e = doc->createElement(QStringLiteral("e"));
    e->setAttribute(QStringLiteral("Name"), QStringLiteral("1"));
    EXPECT_EQ(e->getAttribute(QStringLiteral("name")), QStringLiteral("1"));
    e->setAttribute(QStringLiteral("NAME"), QStringLiteral("x"));
    EXPECT_TRUE(e->hasAttribute(QStringLiteral("nAmE")));
    // The second set changed the value but kept the spelling first given.
    EXPECT_EQ(DumpTree(e), QStringLiteral("<e[Name=x]>"));
    // Outside ASCII too, and the same under every locale.
    e->setAttribute(QString::fromUtf8("\xC3\x89t\xC3\xA9"), QStringLiteral("2"));
    // Stored as "Été" and asked for as "éTÉ": the names differ from the first character on, and
    // that character is outside ASCII.
    EXPECT_EQ(e->getAttribute(QString::fromUtf8("\xC3\xA9T\xC3\x89")), QStringLiteral("2"));
    // A shorter name that matches as far as it goes is still another name.
    EXPECT_FALSE(e->hasAttribute(QStringLiteral("Nam")));
}

TEST(XmlDomElement, AttributesKeepInsertionOrder)
{
    auto doc = TqrxDOMDocument::Create();
    auto e = doc->createElement(QStringLiteral("e"));
    for (const char* n : {"a", "b", "c"})
        e->setAttribute(QString::fromUtf8(n), QStringLiteral("1"));
    e->removeAttribute(QStringLiteral("a"));
    // Once removed, the name is new again and goes to the end, unlike a set on an attribute that
    // is still present.
    e->setAttribute(QStringLiteral("a"), QStringLiteral("2"));
    EXPECT_EQ(DumpTree(e), QStringLiteral("<e[b=1 c=1 a=2]>"));
    // Removing an unknown name does nothing and does not throw.
    e->removeAttribute(QStringLiteral("missing"));
    EXPECT_EQ(e->attributeCount(), 3);
}

TEST(XmlDomElement, NamespacedLookupsTakeTwoPasses)
{
    auto doc = TqrxDOMDocument::Create();
    doc->setManageNamespaces(false);
    auto e = doc->createElement(QStringLiteral("e"));
    e->setAttributeNS(QStringLiteral("ns1"), QStringLiteral("p:b"), QStringLiteral("v"));
    auto map = e->attributes();
    // Found by its local part in the second pass; the next line finds it by its whole name in the
    // first.
    EXPECT_NE(map->getNamedItemNS(QStringLiteral("ns1"), QStringLiteral("b")), nullptr);
    EXPECT_NE(map->getNamedItemNS(QStringLiteral("ns1"), QStringLiteral("p:b")), nullptr);
    EXPECT_EQ(map->getNamedItemNS(QStringLiteral("ns2"), QStringLiteral("b")), nullptr);
    // The look-up without a namespace does not see the attribute, even under its exact name.
    EXPECT_EQ(map->getNamedItem(QStringLiteral("p:b")), nullptr);
    EXPECT_EQ(e->getAttributeNS(QStringLiteral("ns1"), QStringLiteral("B")), QStringLiteral("v"));
    EXPECT_TRUE(e->hasAttributeNS(QStringLiteral("ns1"), QStringLiteral("b")));
    // An attribute without namespace of the same name gives way to it.
    e->setAttribute(QStringLiteral("q"), QStringLiteral("plain"));
    // Nothing in ns2 matches, so a new attribute is made. Its insertion looks by name alone,
    // ignoring case, and so finds and removes the plain q.
    e->setAttributeNS(QStringLiteral("ns2"), QStringLiteral("Q"), QStringLiteral("spaced"));
    EXPECT_EQ(DumpTree(e), QStringLiteral("<e[p:b{ns1}=v Q{ns2}=spaced]>"));
}

TEST(XmlDomElement, SetAttributeNodeAlwaysAnswersNull)
{
    auto doc = TqrxDOMDocument::Create();
    doc->setManageNamespaces(false);
    auto e = doc->createElement(QStringLiteral("e"));
    auto a = doc->createAttribute(QStringLiteral("a"));
    EXPECT_EQ(e->setAttributeNode(a), nullptr);
    // The same attribute again is recognised as already present, so there is no error and no
    // second entry.
    EXPECT_EQ(e->setAttributeNode(a), nullptr);
    EXPECT_EQ(e->attributeCount(), 1);
    auto n = doc->createAttributeNS(QStringLiteral("ns"), QStringLiteral("n"));
    e->setAttributeNodeNS(n);
    // Unlike a above, n has a namespace, so the look-up without namespace does not recognise it as
    // present. It goes on to the attach, which refuses it because its parent is set.
    EXPECT_EQ(MessageOf([&] { e->setAttributeNode(n); }),
              QStringLiteral("TqrxDOMNodeBase.DocAttach: parentNode already set"));
    EXPECT_EQ(e->attributeCount(), 2);

    auto other = doc->createElement(QStringLiteral("o"));
    other->setAttribute(QStringLiteral("x"), QStringLiteral("1"));
    // The name x is not what counts: the node sits in another element's list, so nothing is
    // removed.
    EXPECT_EQ(e->removeAttributeNode(other->getAttributeNode(QStringLiteral("x"))), nullptr);
    EXPECT_EQ(e->removeAttributeNode(a).get(), a.get());
    EXPECT_EQ(a->parentNode(), nullptr);
}

// An attribute that cannot be attached leaves the element as it was: the
// attribute it would have replaced stays.
TEST(XmlDomElement, AFailedReplaceKeepsTheOldAttribute)
{
    auto doc = TqrxDOMDocument::Create();
    auto other = TqrxDOMDocument::Create();
    auto e = doc->createElement(QStringLiteral("e"));
    e->setAttribute(QStringLiteral("k"), QStringLiteral("old"));
    // "K" matches the "k" already there, so this attribute would replace it if its owner were
    // right.
    auto foreign = other->createAttribute(QStringLiteral("K"));
    EXPECT_EQ(MessageOf([&] { e->setAttributeNode(foreign); }), QStringLiteral("TqrxDOMNodeBase.DocAttach: owner different"));
    EXPECT_EQ(DumpTree(e), QStringLiteral("<e[k=old]>"));
    auto taken = doc->createElement(QStringLiteral("t"));
    auto attr = doc->createAttribute(QStringLiteral("k"));
    taken->setAttributeNode(attr);
    // The owner is right this time, but the attribute already belongs to another element.
    EXPECT_THROW(e->setAttributeNode(attr), DOMException);
    EXPECT_EQ(DumpTree(e), QStringLiteral("<e[k=old]>"));
}

TEST(XmlDomElement, OwnerElementNeedsAnElementParent)
{
    auto doc = TqrxDOMDocument::Create();
    const QString invalid = QStringLiteral("TqrxDOMAttr.get_ownerElement: parent has an invalid type or is not set");
    auto a = doc->createAttribute(QStringLiteral("a"));
    EXPECT_EQ(MessageOf([&] { a->ownerElement(); }), invalid);
    auto e = doc->createElement(QStringLiteral("e"));
    e->setAttributeNode(a);
    EXPECT_EQ(a->ownerElement().get(), e.get());
    // Any node fits in the map; read back as an attribute it fails.
    e->attributes()->setNamedItem(doc->createElement(QStringLiteral("odd")));
    // The look-up finds the entry, but it is an element, so the typed getter throws instead of
    // answering null.
    EXPECT_EQ(MessageOf([&] { e->getAttributeNode(QStringLiteral("odd")); }), invalid);
}

TEST(XmlDomElement, NamespaceDeclarationsAreAddedOnAttach)
{
    auto doc = TqrxDOMDocument::Create();
    auto x = doc->createElementNS(QStringLiteral("ns1"), QStringLiteral("x"));
    doc->setDocumentElement(x);
    struct Case { TqrxRef<TqrxDOMElement> child; const char* tree; };
    // The children are appended one after another to the same x, so their order here gives their
    // index: p:y is child 2. Each one is judged against the default ns1 declared on x.
    const Case cases[] = {
        {doc->createElementNS(QStringLiteral("ns1"), QStringLiteral("x")), "<x{ns1}>"},
        {doc->createElement(QStringLiteral("x")), "<x[xmlns{XMLNS}=]>"},
        {doc->createElementNS(QStringLiteral("ns2"), QStringLiteral("p:y")), "<p:y{ns2}[xmlns:p{XMLNS}=ns2]>"},
        {doc->createElementNS(QStringLiteral("ns2"), QStringLiteral("z")), "<z{ns2}[xmlns{XMLNS}=ns2]>"},
        // No declaration can bind a prefix to no namespace.
        {doc->createElement(QStringLiteral("p:w")), "<p:w>"},
    };
    // Attached to a document that has no default namespace, x declares its own.
    EXPECT_EQ(DumpTree(x), QStringLiteral("<x{ns1}[xmlns") + kXmlns + QStringLiteral("=ns1]>"));
    for (const Case& c : cases) {
        x->appendChild(c.child);
        // The table writes {XMLNS} for the long namespace name, which is filled in here.
        EXPECT_EQ(DumpTree(c.child), QString::fromUtf8(c.tree).replace(QStringLiteral("{XMLNS}"), kXmlns));
    }
    // A prefix the DOM declared on an ancestor is in scope for the descendants.
    auto y = static_cast<TqrxDOMElement*>(x->childAt(2));
    EXPECT_EQ(y->lookupNamespaceURI(QStringLiteral("p")), QStringLiteral("ns2"));
    auto deeper = doc->createElementNS(QStringLiteral("ns2"), QStringLiteral("p:d"));
    y->appendChild(deeper);
    // The prefix p is already bound to ns2 by the parent, so nothing is added.
    EXPECT_EQ(deeper->attributeCount(), 0);
}

TEST(XmlDomElement, NamespacedAttributesNeedAPrefix)
{
    auto doc = TqrxDOMDocument::Create();
    auto e = doc->createElement(QStringLiteral("e"));
    doc->setDocumentElement(e);
    // It has a namespace but no prefix to carry it, and only xmlns itself may be like that.
    auto bad = doc->createAttributeNS(QStringLiteral("ns1"), QStringLiteral("y"));
    EXPECT_EQ(MessageOf([&] { e->setAttributeNode(bad); }), QStringLiteral("TqrxDOMAttr.DocAttach: Namespace error."));
    EXPECT_EQ(e->attributeCount(), 0);
    // The refused attribute is left without parent.
    EXPECT_EQ(bad->parentNode(), nullptr);

    e->setAttributeNS(QStringLiteral("ns1"), QStringLiteral("q:y"), QStringLiteral("v"));
    // The declaration stands first because it is added while q:y is being attached, before q:y
    // enters the list.
    EXPECT_EQ(DumpTree(e), QStringLiteral("<e[xmlns:q") + kXmlns + QStringLiteral("=ns1 q:y{ns1}=v]>"));
    e->setAttributeNS(QStringLiteral("ns1"), QStringLiteral("q:z"), QStringLiteral("w"));
    // The prefix q is bound by now, so only q:z joins the two entries already there.
    EXPECT_EQ(e->attributeCount(), 3);
}

TEST(XmlDomElement, WithoutNamespaceManagementNothingIsAdded)
{
    auto doc = TqrxDOMDocument::Create();
    doc->setManageNamespaces(false);
    auto x = doc->createElementNS(QStringLiteral("ns1"), QStringLiteral("x"));
    doc->setDocumentElement(x);
    x->appendChild(doc->createElementNS(QStringLiteral("ns2"), QStringLiteral("p:y")));
    // The kind of attribute refused in the test above: with management off it is taken as it is.
    x->setAttributeNS(QStringLiteral("ns1"), QStringLiteral("y"), QStringLiteral("v"));
    EXPECT_EQ(DumpTree(x), QStringLiteral("<x{ns1}[y{ns1}=v](<p:y{ns2}>)>"));
}

TEST(XmlDomElement, ReservedPrefixesAreAlwaysBound)
{
    auto doc = TqrxDOMDocument::Create();
    ASSERT_TRUE(doc->loadxml(QStringLiteral("<a xmlns:p=\"urn:p\"><b/></a>")));
    auto b = doc->documentElement()->firstChild();
    // The text declares neither xml nor xmlns, only p, which is found on the parent a.
    EXPECT_EQ(b->lookupNamespaceURI(QStringLiteral("xml")), QStringLiteral("http://www.w3.org/XML/1998/namespace"));
    EXPECT_EQ(b->lookupNamespaceURI(QStringLiteral("xmlns")), QStringLiteral("http://www.w3.org/2000/xmlns/"));
    EXPECT_EQ(b->lookupNamespaceURI(QStringLiteral("p")), QStringLiteral("urn:p"));
    // An unbound prefix gives a null string and no exception.
    EXPECT_EQ(b->lookupNamespaceURI(QStringLiteral("zz")), QString());
    // The document answers as well, though it has no attributes in which a declaration could
    // stand.
    EXPECT_EQ(doc->lookupNamespaceURI(QStringLiteral("xml")), QStringLiteral("http://www.w3.org/XML/1998/namespace"));
}

TEST(XmlDomElement, RenamingKeepsContent)
{
    auto doc = TqrxDOMDocument::Create();
    ASSERT_TRUE(doc->loadxml(QStringLiteral("<Type_ a=\"1\">t</Type_>")));
    // Only the name is replaced; the attribute and the text child stay where they are.
    doc->documentElement()->change_nodeName(QStringLiteral("Type"));
    EXPECT_EQ(DumpTree(doc->documentElement()), QStringLiteral("<Type[a=1](\"t\")>"));
}
