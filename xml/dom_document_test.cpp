/*
 * Exercises the document node through its public calls: which children it admits, how the
 * declaration holds the prologue, how the document element is replaced, which operations are
 * refused, how vendors are registered and how text is written. Trees are compared as the text
 * DumpTree gives, failures as the message MessageOf gives for a lambda. Documents are created
 * afresh in each test, while the vendor registry outlives a test, so the test that changes it puts
 * the default back before it ends.
 */
#include "xml/dom_document.h"

#include "xml/testsupport/xml_test_support.h"

#include <gtest/gtest.h>

#include <functional>

TEST(XmlDomDocument, ANewDocumentIsEmpty)
{
    auto doc = TqrxDOMDocument::Create();
    EXPECT_EQ(doc->documentElement(), nullptr);
    EXPECT_EQ(doc->childNodes()->length(), 0);
    EXPECT_EQ(doc->firstChild(), nullptr);
    EXPECT_FALSE(doc->hasChildNodes());
    EXPECT_EQ(doc->ownerDocument(), doc.get());
    EXPECT_EQ(doc->nodeName(), QString());
    EXPECT_EQ(doc->nodeType(), 9);
    EXPECT_EQ(doc->parentNode(), nullptr);
    EXPECT_TRUE(doc->manageNamespaces());
    EXPECT_EQ(doc->parserEncoding(), QStringLiteral("UTF-8"));
    EXPECT_EQ(doc->parseError().errorCode, 0);
}

TEST(XmlDomDocument, ThePrologLivesInTheDeclaration)
{
    auto doc = TqrxDOMDocument::Create();
    // A new document has no child, yet after these reads a declaration with version 1.0 is its
    // first child. Reading the prologue can therefore change the tree.
    EXPECT_EQ(doc->encoding(), QString());
    ASSERT_NE(doc->get_xmlDeclNode(), nullptr);
    EXPECT_EQ(doc->firstChild().get(), doc->get_xmlDeclNode());
    EXPECT_EQ(doc->get_xmlDeclNode()->getAttribute(QStringLiteral("version")), QStringLiteral("1.0"));

    doc->setEncoding(QStringLiteral("UTF-8"));
    doc->setStandalone(QStringLiteral("yes"));
    EXPECT_EQ(DumpTree(doc), QStringLiteral("<?xml[version=1.0 encoding=UTF-8 standalone=yes]>"));
    // A null string removes encoding and standalone altogether, but version stays as an attribute
    // with an empty value: three pseudo-attributes shrink to one, not to none.
    doc->setEncoding(QString());
    doc->setStandalone(QString());
    doc->setVersion(QString());
    EXPECT_EQ(DumpTree(doc), QStringLiteral("<?xml[version=]>"));
    EXPECT_EQ(doc->version(), QString());
}

TEST(XmlDomDocument, HoldsOneDeclarationAndOneElement)
{
    auto doc = TqrxDOMDocument::Create();
    // The kind of node is checked apart from the count of children: text is refused with
    // EIntfCastError even while the document is empty.
    EXPECT_THROW(doc->appendChild(doc->createTextNode(QStringLiteral("t"))), EIntfCastError);
    auto a = doc->createElement(QStringLiteral("a"));
    doc->appendChild(a);
    EXPECT_EQ(MessageOf([&] { doc->appendChild(doc->createElement(QStringLiteral("b"))); }),
              QStringLiteral("TqrxDOMDocument.appendChild: there is already an document element node"));
    // Appended after the element on purpose, so that the checks on order below mean something.
    doc->appendChild(TqrxDOMDocument::createXmlDeclNode(doc, QStringLiteral("?xml")));
    EXPECT_EQ(MessageOf([&] { doc->appendChild(TqrxDOMDocument::createXmlDeclNode(doc, QStringLiteral("?xml"))); }),
              QStringLiteral("TqrxDOMDocument.appendChild: there is already an xml declaration node"));

    // The declaration comes first whatever the order of appending.
    EXPECT_EQ(doc->childNodes()->length(), 2);
    EXPECT_EQ(doc->childNodes()->item(0)->nodeType(), 0);
    EXPECT_EQ(doc->get_xmlDeclNode()->nextSibling().get(), a.get());
    EXPECT_EQ(a->previousSibling().get(), doc->get_xmlDeclNode());
    // The element z was created by this document but never appended, so having the right owner is
    // not enough to be found as a child.
    EXPECT_EQ(MessageOf([&] { doc->findNextChild(doc->createElement(QStringLiteral("z"))); }),
              QStringLiteral("TqrxDOMDocument.findNextChild: invalid child node: not a child of document"));

    auto b = doc->createElement(QStringLiteral("b"));
    // appendChild refused a second element above; this setter replaces the first one instead, so a
    // loses its parent as b gains one.
    doc->setDocumentElement(b);
    EXPECT_EQ(a->parentNode(), nullptr);
    EXPECT_EQ(b->parentNode().get(), doc.get());
    // By now a is no child of the document, and removing it answers null instead of throwing.
    // Removing b hands b back.
    EXPECT_EQ(doc->removeChild(a), nullptr);
    EXPECT_EQ(doc->removeChild(b).get(), b.get());
    // This declaration came from createXmlDeclNode and carries no version, unlike the one met in
    // the prologue test.
    EXPECT_EQ(DumpTree(doc), QStringLiteral("<?xml>"));
}

TEST(XmlDomDocument, AFailedSetKeepsTheDocumentElement)
{
    auto doc = TqrxDOMDocument::Create();
    auto other = TqrxDOMDocument::Create();
    auto a = doc->createElement(QStringLiteral("a"));
    doc->setDocumentElement(a);
    // The element x belongs to another document. The refusal must come before a is let go, or the
    // document would be left without its element.
    EXPECT_EQ(MessageOf([&] { doc->setDocumentElement(other->createElement(QStringLiteral("x"))); }),
              QStringLiteral("TqrxDOMNodeBase.DocAttach: owner different"));
    EXPECT_EQ(doc->documentElement().get(), a.get());
    auto held = doc->createElement(QStringLiteral("held"));
    a->appendChild(held);
    // The new element already hangs below a, the very element it would replace, so it has a parent
    // and cannot be attached a second time.
    EXPECT_THROW(doc->setDocumentElement(held), DOMException);
    EXPECT_EQ(doc->documentElement().get(), a.get());
    // Setting the same element again is no change.
    doc->setDocumentElement(a);
    EXPECT_EQ(DumpTree(doc), QStringLiteral("<a(<held>)>"));
}

TEST(XmlDomDocument, ParseOptionsOnlyTakeTheirFixedValues)
{
    auto doc = TqrxDOMDocument::Create();
    doc->setAsync(false);
    doc->setValidate(false);
    doc->setResolveExternals(false);
    // Accepted without an exception but without effect: the getter still answers true.
    doc->setPreserveWhiteSpace(false);
    EXPECT_TRUE(doc->preserveWhiteSpace());
    EXPECT_FALSE(doc->resolveExternals());
    EXPECT_EQ(MessageOf([&] { doc->setAsync(true); }), Refusal("set_async(True)"));
    EXPECT_EQ(MessageOf([&] { doc->setValidate(true); }), Refusal("set_validate(True)"));
    EXPECT_EQ(MessageOf([&] { doc->setResolveExternals(true); }), Refusal("set_resolveExternals(True)"));
    EXPECT_EQ(MessageOf([&] { doc->load(QStringLiteral("f.xml")); }), Refusal("load(object)"));
    EXPECT_EQ(MessageOf([&] { doc->save(QStringLiteral("f.xml")); }), Refusal("save(object)"));
    EXPECT_EQ(MessageOf([&] { doc->doctype(); }), Refusal("get_doctype"));
    EXPECT_EQ(MessageOf([&] { doc->getElementById({}); }), Refusal("getElementById"));
    EXPECT_EQ(MessageOf([&] { doc->getElementsByTagName({}); }), Refusal("getElementsByTagName"));
    EXPECT_EQ(MessageOf([&] { doc->getElementsByTagNameNS({}, {}); }), Refusal("getElementsByTagNameNS"));
    // Refused even for an element of the same document, so the refusal does not depend on where
    // the node comes from.
    EXPECT_EQ(MessageOf([&] { doc->importNode(doc->createElement(QStringLiteral("e")), true); }), Refusal("importNode"));
    EXPECT_EQ(MessageOf([&] { doc->nodeValue(); }), Refusal("get_nodeValue"));
}

TEST(XmlDomDocument, TheVendorRegistryServesTheOwnDom)
{
    TqrxDOMImplementation* dom = GetDOM(QStringLiteral("XML QRX-WDN"));
    ASSERT_NE(dom, nullptr);
    EXPECT_EQ(GetDOM(QStringLiteral("XML QRX-WDN")), dom);
    // Without a name the default vendor answers, and at this point that is the same object as the
    // one asked for by name.
    EXPECT_EQ(GetDOM(), dom);
    auto d1 = dom->createDocument({}, {}, nullptr);
    auto d2 = dom->createDocument({}, {}, nullptr);
    EXPECT_NE(d1.get(), d2.get());
    EXPECT_EQ(d1->domImplementation(), dom);
    EXPECT_EQ(MessageOf([&] { GetDOM(QStringLiteral("Other DOM")); }), QStringLiteral("No matching DOM Vendor: \"Other DOM\""));
    EXPECT_EQ(MessageOf([&] { dom->createDocumentType({}, {}, {}); }), Refusal("createDocumentType"));

    // The vendor holds its implementation by value, so the pointer it gives out is good for as
    // long as the vendor itself.
    class OtherVendor : public TDOMVendor
    {
    public:
        QString Description() const override { return QStringLiteral("Other DOM"); }
        TqrxDOMImplementation* DOMImplementation() override { return &fImpl; }
        TqrxDOMImplementation fImpl;
    };
    // Static, so the address given to the registry stays valid even if the test body is left
    // early.
    static OtherVendor other;
    RegisterDOMVendor(&other);
    SetDefaultDOMVendor(QStringLiteral("Other DOM"));
    EXPECT_EQ(GetDOM(), &other.fImpl);
    // The default is switched back first and the vendor withdrawn second, so the default name does
    // not point at a vendor that is gone.
    SetDefaultDOMVendor(QrxDOMVendorName());
    UnRegisterDOMVendor(&other);
    EXPECT_EQ(GetDOM(), dom);
    EXPECT_THROW(GetDOM(QStringLiteral("Other DOM")), DOMException);
}

TEST(XmlDomDocument, XmlOfAnEmptyElement)
{
    auto doc = TqrxDOMDocument::Create();
    doc->setDocumentElement(doc->createElement(QStringLiteral("a")));
    // The text begins with a declaration although the test added none. A childless element is
    // written as one closed tag, and both lines end in CR LF.
    EXPECT_EQ(doc->xml(), QStringLiteral("<?xml version=\"1.0\"?>\r\n<a/>\r\n"));
}
