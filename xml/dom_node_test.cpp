/*
 * Builds small trees through the document's create calls or from parsed text, then checks
 * navigation, attach rules, refusals and lifetimes of the nodes. Each test makes its own
 * documents, so no tree is passed from one to another. Refused calls are checked by the exact
 * message obtained from them, which makes those texts part of the contract. The lifetime tests use
 * inner blocks to end a document or parent at a known point, while counted references declared
 * outside keep chosen nodes alive. The later ones also cover teardown: very deep trees, nodes that
 * own memory of their own, and storage reused across threads.
 */
#include "xml/dom_node.h"

#include "xml/dom_document.h"

#include "xml/testsupport/xml_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

TEST(XmlDomNode, KindsWithoutChildrenAnswerNoList)
{
    auto doc = TqrxDOMDocument::Create();
    // Counted references in the array keep these nodes alive through the loop, as none of them is
    // attached to a tree.
    const TqrxRef<TqrxDOMNodeBase> leaves[] = {doc->createTextNode(QStringLiteral("t")),
                                               doc->createAttribute(QStringLiteral("a")),
                                               doc->createComment(QStringLiteral("c")),
                                               doc->createCDATASection(QStringLiteral("d"))};
    for (const auto& n : leaves) {
        EXPECT_EQ(n->childNodes(), nullptr);
        EXPECT_FALSE(n->hasChildNodes());
        EXPECT_EQ(n->firstChild(), nullptr);
        // The element offered is new, has no parent and belongs to the same document, so the
        // refusal can come only from the kind of node asked to take it.
        EXPECT_EQ(MessageOf([&] { n->appendChild(doc->createElement(QStringLiteral("x"))); }), Refusal("appendChild"));
    }
    auto e = doc->createElement(QStringLiteral("e"));
    // An element without children answers an empty list, not null. The assertion stops the test
    // here because the next line dereferences the list.
    ASSERT_NE(e->childNodes(), nullptr);
    EXPECT_EQ(e->childNodes()->length(), 0);
    EXPECT_EQ(e->firstChild(), nullptr);
    EXPECT_EQ(e->lastChild(), nullptr);
    EXPECT_FALSE(e->hasChildNodes());
}

TEST(XmlDomNode, KindsAnswerTheirFixedNames)
{
    auto doc = TqrxDOMDocument::Create();
    // The node is held by a counted reference because most cases are created inside the
    // initializer and nothing else owns them when the loop runs.
    struct Case { TqrxRef<TqrxDOMNodeBase> node; int type; const char* name; };
    const Case cases[] = {
        {TqrxDOMDocument::createXmlDeclNode(doc, QStringLiteral("?xml")), 0, "?xml"},
        {doc->createElement(QStringLiteral("e")), 1, "e"},
        {doc->createAttribute(QStringLiteral("a")), 2, "a"},
        {doc->createTextNode({}), 3, "#Text"},
        {doc->createCDATASection({}), 4, "#CDATA"},
        {doc->createEntityReference(QStringLiteral("r")), 5, "r"},
        {doc->createProcessingInstruction(QStringLiteral("t"), {}), 7, "t"},
        {doc->createComment({}), 8, "#Comment"},
        {doc.get(), 9, ""},
        {doc->createDocumentFragment(), 11, "#Fragment"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.node->nodeType(), c.type);
        EXPECT_EQ(c.node->nodeName(), QString::fromUtf8(c.name));
        // The document is itself one of the cases, so this also fixes that a document answers
        // itself as its owner.
        EXPECT_EQ(c.node->ownerDocument(), doc.get());
    }
}

TEST(XmlDomNode, PrefixAndLocalNameSplitAtTheFirstColon)
{
    auto doc = TqrxDOMDocument::Create();
    struct Case { const char* name; const char* prefix; const char* local; };
    // A colon in first place gives no prefix, so ":a" stays whole as the local name. In "a:b:c"
    // the split is at index 1, leaving "b:c" with its own colon, and "a:" leaves an empty local
    // name.
    const Case cases[] = {
        {"a", "", "a"}, {"p:a", "p", "a"}, {":a", "", ":a"}, {"a:b:c", "a", "b:c"}, {"a:", "a", ""},
    };
    for (const Case& c : cases) {
        auto e = doc->createElement(QString::fromUtf8(c.name));
        EXPECT_EQ(e->prefix(), QString::fromUtf8(c.prefix)) << c.name;
        EXPECT_EQ(e->localName(), QString::fromUtf8(c.local)) << c.name;
    }
    // A node that has no qualified name answers its fixed node name as the local name.
    EXPECT_EQ(doc->createTextNode({})->localName(), QStringLiteral("#Text"));
}

TEST(XmlDomNode, AppendingFollowsTheTreeRules)
{
    auto doc = TqrxDOMDocument::Create();
    auto other = TqrxDOMDocument::Create();
    auto a = doc->createElement(QStringLiteral("a"));
    auto b = doc->createElement(QStringLiteral("b"));
    auto c = doc->createElement(QStringLiteral("c"));
    a->appendChild(b);
    b->appendChild(c);

    // A node is not moved implicitly: c still hangs under b, so another parent must refuse it
    // until removeChild has cleared the link.
    EXPECT_EQ(MessageOf([&] { doc->createElement(QStringLiteral("z"))->appendChild(c); }),
              QStringLiteral("TqrxDOMNodeBase.DocAttach: parentNode already set"));
    // The refused append must leave the old link as it was.
    EXPECT_EQ(c->parentNode().get(), b.get());
    EXPECT_EQ(MessageOf([&] { a->appendChild(other->createElement(QStringLiteral("x"))); }),
              QStringLiteral("TqrxDOMNodeBase.DocAttach: owner different"));
    // A node under itself or its own descendant would make a loop.
    const QString loop =
        QStringLiteral("TqrxDOMNodeComplex.appendChild: a node cannot be appended under itself or its descendants");
    // Here a has no parent and the same owner as c, so neither of the two checks above would stop
    // this append; only a walk up the ancestors of c (c, b, a) finds the loop.
    EXPECT_EQ(MessageOf([&] { c->appendChild(a); }), loop);
    EXPECT_EQ(MessageOf([&] { a->appendChild(a); }), loop);
    // The refusals must come before any change: a still holds just b, c holds nothing, and a has
    // gained no parent.
    EXPECT_EQ(a->childCount(), 1);
    EXPECT_EQ(c->childCount(), 0);
    EXPECT_EQ(a->parentNode(), nullptr);
    // A document is nobody's child.
    auto fragment = doc->createDocumentFragment();
    EXPECT_EQ(MessageOf([&] { fragment->appendChild(doc); }),
              QStringLiteral("TqrxDOMDocument.DocAttach: a document cannot be a child"));

    // Removing a node that is not a child answers null instead of throwing; a is in fact the
    // parent of b.
    EXPECT_EQ(b->removeChild(a), nullptr);
    EXPECT_EQ(b->removeChild(c).get(), c.get());
    EXPECT_EQ(c->parentNode(), nullptr);
    // This succeeds only because the removal above reset the parent link of c. The dump then shows
    // b and c side by side under a, no longer nested.
    a->appendChild(c);
    EXPECT_EQ(DumpTree(a), QStringLiteral("<a(<b><c>)>"));
}

TEST(XmlDomNode, SiblingsComeFromTheParent)
{
    auto doc = TqrxDOMDocument::Create();
    auto a = doc->createElement(QStringLiteral("a"));
    auto x = doc->createTextNode(QStringLiteral("x"));
    auto y = doc->createElement(QStringLiteral("y"));
    a->appendChild(x);
    a->appendChild(y);
    EXPECT_EQ(x->nextSibling().get(), y.get());
    EXPECT_EQ(y->previousSibling().get(), x.get());
    EXPECT_EQ(y->nextSibling(), nullptr);
    EXPECT_EQ(x->previousSibling(), nullptr);
    // Without a parent there is nothing to search, so the answer is null and not an error.
    EXPECT_EQ(doc->createElement(QStringLiteral("d"))->nextSibling(), nullptr);
    // An attribute's parent is its element, but it is not among the children.
    a->setAttribute(QStringLiteral("k"), QStringLiteral("v"));
    TqrxRef<TqrxDOMNodeBase> attr = a->attributeAt(0);
    // The sibling search asks the parent to find the node among its children. An attribute has a
    // parent but is missing from that list, so the search throws where a parentless node answers
    // null.
    EXPECT_EQ(MessageOf([&] { attr->nextSibling(); }),
              QStringLiteral("TqrxDOMDocument.findNextChild: invalid child node: not a child of document"));
    EXPECT_EQ(MessageOf([&] { attr->previousSibling(); }),
              QStringLiteral("TqrxDOMDocument.findPreviousChild: invalid child node: not a child of document"));
    EXPECT_EQ(a->findNextChild(nullptr), nullptr);
}

TEST(XmlDomNode, NodeListsCheckTheirIndex)
{
    auto doc = TqrxDOMDocument::Create();
    auto a = doc->createElement(QStringLiteral("a"));
    // Taken while the element is still empty, so that the length read later shows whether the list
    // follows the children added after it.
    auto list = a->childNodes();
    a->appendChild(doc->createElement(QStringLiteral("b")));
    a->appendChild(doc->createElement(QStringLiteral("c")));
    // The list is live.
    ASSERT_EQ(list->length(), 2);
    EXPECT_EQ(list->item(1)->nodeName(), QStringLiteral("c"));
    // With two children the valid indexes are 0 and 1; 2 is the first one past the end, where an
    // off-by-one check would let it through.
    for (int bad : {2, -1, 100})
        EXPECT_THROW(list->item(bad), EArgumentOutOfRangeException) << bad;
    EXPECT_EQ(MessageOf([&] { list->item(2); }), QStringLiteral("Argument out of range"));
}

TEST(XmlDomNode, SubstringDataStaysInsideTheText)
{
    // The document is a temporary released at the end of this statement, so everything below runs
    // on a text node whose document is already gone.
    auto text = TqrxDOMDocument::Create()->createTextNode(QStringLiteral("abcdef"));
    struct Case { int offset; int count; const char* result; };
    // The text has 6 characters. Offset 2 with count 100 is cut to the 4 that remain, "cdef".
    // Offset -3 is raised to 0 while the count stays 2, giving "ab". An offset at the end or a
    // negative count gives an empty string, not an exception.
    const Case cases[] = {{2, 100, "cdef"}, {-3, 2, "ab"}, {6, 1, ""}, {0, 0, ""}, {1, -1, ""}, {5, 1, "f"}, {0, 6, "abcdef"}};
    for (const Case& c : cases)
        EXPECT_EQ(text->substringData(c.offset, c.count), QString::fromUtf8(c.result)) << c.offset << "," << c.count;
    text->appendData(QStringLiteral("g"));
    EXPECT_EQ(text->nodeValue(), QStringLiteral("abcdefg"));
    EXPECT_EQ(text->length(), 7);
}

TEST(XmlDomNode, UnimplementedOperationsAreRefusedByName)
{
    auto doc = TqrxDOMDocument::Create();
    auto e = doc->createElement(QStringLiteral("e"));
    auto t = doc->createTextNode(QStringLiteral("t"));
    auto pi = doc->createProcessingInstruction(QStringLiteral("p"), QStringLiteral("d"));
    struct Case { std::function<void()> call; const char* name; };
    // The lambdas capture the nodes by reference and run in the loop below, while those nodes are
    // still in scope. Some operations are refused only by certain kinds: removeChild works on an
    // element but is refused by a text node, and nodeValue is refused by an element though a text
    // node answers it.
    const Case cases[] = {
        {[&] { e->nodeValue(); }, "get_nodeValue"},
        {[&] { e->setNodeValue({}); }, "set_nodeValue"},
        {[&] { pi->nodeValue(); }, "get_nodeValue"},
        {[&] { e->insertBefore(t, nullptr); }, "insertBefore"},
        {[&] { e->replaceChild(t, nullptr); }, "replaceChild"},
        {[&] { e->cloneNode(true); }, "cloneNode"},
        {[&] { t->cloneNode(false); }, "cloneNode"},
        {[&] { e->text(); }, "get_text"},
        {[&] { e->setText({}); }, "set_text"},
        {[&] { t->xml(); }, "get_xml"},
        {[&] { e->transformNode(e); }, "TransformNode"},
        {[&] { e->transformNode(e, doc); }, "TransformNode"},
        {[&] { e->selectNode(QStringLiteral("x")); }, "selectNode"},
        {[&] { e->selectNodes(QStringLiteral("x")); }, "selectNodes"},
        {[&] { t->removeChild(e); }, "removeChild"},
        {[&] { t->findNextChild(e); }, "findNextChild"},
        {[&] { t->findPreviousChild(e); }, "findPreviousChild"},
        {[&] { t->insertData(0, {}); }, "insertData"},
        {[&] { t->deleteData(0, 1); }, "deleteData"},
        {[&] { t->replaceData(0, 1, {}); }, "replaceData"},
        {[&] { t->splitText(1); }, "splitText"},
        {[&] { e->removeAttributeNS({}, {}); }, "removeAttributeNS"},
        {[&] { e->getElementsByTagName({}); }, "getElementsByTagName"},
        {[&] { e->getElementsByTagNameNS({}, {}); }, "getElementsByTagNameNS"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageOf(c.call), Refusal(c.name)) << c.name;
    // The message comparison says nothing about the exception class, so the type that callers
    // catch is checked separately.
    EXPECT_THROW(e->cloneNode(true), DOMException);
}

TEST(XmlDomNode, AFragmentIsAppendedAsItself)
{
    auto doc = TqrxDOMDocument::Create();
    auto f = doc->createDocumentFragment();
    f->appendChild(doc->createElement(QStringLiteral("x")));
    auto a = doc->createElement(QStringLiteral("a"));
    // The fragment becomes the child and keeps its own children. The W3C DOM would instead move x
    // under a and leave the fragment empty, so code written for that behaviour sees one more level
    // here.
    a->appendChild(f);
    EXPECT_EQ(a->childCount(), 1);
    EXPECT_EQ(a->firstChild().get(), f.get());
    EXPECT_EQ(f->childCount(), 1);
}

// A node kept by a caller outlives its parent: its link then reads null and
// it can go into another tree.
TEST(XmlDomNode, ALinkToAFreedParentReadsNull)
{
    auto doc = TqrxDOMDocument::Create();
    TqrxRef<TqrxDOMElement> child = doc->createElement(QStringLiteral("child"));
    TqrxRef<TqrxDOMNodeBase> attr;
    {
        // This local is the sole counted reference to the parent, so the end of the block frees it
        // while child and attr are still held outside.
        auto parent = doc->createElement(QStringLiteral("parent"));
        parent->appendChild(child);
        parent->setAttribute(QStringLiteral("k"), QStringLiteral("v"));
        attr = parent->attributeAt(0);
        ASSERT_EQ(child->parentNode().get(), parent.get());
    }
    EXPECT_EQ(child->parentNode(), nullptr);
    EXPECT_EQ(attr->parentNode(), nullptr);
    auto other = doc->createElement(QStringLiteral("other"));
    // The attach check refuses a node whose parent is set, so this works only if the freed parent
    // has cleared the link in its former child.
    other->appendChild(child);
    EXPECT_EQ(child->parentNode().get(), other.get());
}

TEST(XmlDomNode, ANodeOutlivesItsDocument)
{
    TqrxRef<TqrxDOMElement> kept;
    TqrxRef<TqrxDOMElement> foreign;
    {
        auto doc = TqrxDOMDocument::Create();
        ASSERT_TRUE(doc->loadxml(QStringLiteral("<a k=\"v\"><b>t</b></a>")));
        // The cast is valid because the first child of the root is the element b. The outer
        // reference takes its own count before the temporaries of this statement go.
        kept = static_cast<TqrxDOMElement*>(doc->documentElement()->firstChild().get());
        // The second document lives only for this statement, so foreign has lost its document even
        // before the block ends.
        foreign = TqrxDOMDocument::Create()->createElement(QStringLiteral("f"));
    }
    // Both documents are gone; their nodes still do not mix.
    EXPECT_EQ(MessageOf([&] { kept->appendChild(foreign); }), QStringLiteral("TqrxDOMNodeBase.DocAttach: owner different"));
    EXPECT_EQ(kept->ownerDocument(), nullptr);
    EXPECT_EQ(kept->parentNode(), nullptr);
    EXPECT_EQ(DumpTree(kept), QStringLiteral("<b(\"t\")>"));
    // Attributes can still be added without a document, and the lookup with "X" finds "x" because
    // names are matched without regard to case.
    kept->setAttribute(QStringLiteral("x"), QStringLiteral("1"));
    EXPECT_EQ(kept->getAttribute(QStringLiteral("X")), QStringLiteral("1"));
}

TEST(XmlDomNode, AVeryDeepTreeIsFreedWithoutRecursion)
{
    auto doc = TqrxDOMDocument::Create();
    const TqrxRef<TqrxDOMElement> leaf = doc->createElement(QStringLiteral("leaf"));
    TqrxRef<TqrxDOMElement> chain = leaf;
    // The chain grows upwards: each round wraps the tree so far in a new element. Freeing it with
    // one nested call per level would need about 300000 stack frames, and the attribute gives each
    // level something further to release.
    for (int i = 0; i < 300000; ++i) {
        auto parent = doc->createElement(QStringLiteral("e"));
        parent->appendChild(chain);
        parent->setAttribute(QStringLiteral("i"), QString::number(i));
        chain = parent;
    }
    doc->setDocumentElement(chain);
    // The order matters: while chain still counted the top element, dropping the document would
    // not free the tree, and the checks below would not see a teardown.
    chain = nullptr;
    doc = nullptr;
    // Every ancestor is gone, the kept leaf with it detached.
    EXPECT_EQ(leaf->parentNode(), nullptr);
    EXPECT_EQ(leaf->ownerDocument(), nullptr);
}

// Whatever a caller keeps when its document goes (a node never attached, an
// attribute map, a text inside the tree, a child list) stays usable, and so
// does everything it reaches; a document nobody else holds goes at once.
TEST(XmlDomNode, WhatACallerKeepsOutlivesTheTreeFreedWithItsDocument)
{
    struct Kept
    {
        TqrxRef<TqrxDOMElement> apart;
        TqrxRef<TqrxDOMNamedNodeMap> map;
        TqrxRef<TqrxDOMNodeBase> text;
        TqrxRef<TqrxDOMNodeList> children;
    };
    // Each entry keeps a different kind of object and leaves the other fields null, so the checks
    // below pick their case by testing the fields. The last entry keeps nothing, which covers a
    // document that goes with no outside reference.
    const std::function<void(TqrxDOMDocument*, Kept&)> keep[] = {
        [](TqrxDOMDocument* doc, Kept& k) { k.apart = doc->createElement(QStringLiteral("apart")); },
        [](TqrxDOMDocument* doc, Kept& k) { k.map = doc->documentElement()->attributes(); },
        [](TqrxDOMDocument* doc, Kept& k) { k.text = doc->documentElement()->firstChild()->firstChild(); },
        [](TqrxDOMDocument* doc, Kept& k) { k.children = doc->documentElement()->childNodes(); },
        [](TqrxDOMDocument*, Kept&) {},
    };
    for (const auto& what : keep) {
        // Declared outside the inner block, so that what it holds is still referenced when the
        // document is released.
        Kept k;
        {
            auto doc = TqrxDOMDocument::Create();
            ASSERT_TRUE(doc->loadxml(QStringLiteral("<a k=\"v\"><b>t</b><c x=\"1\"/></a>")));
            what(doc, k);
        }
        if (k.apart) {
            k.apart->setAttribute(QStringLiteral("n"), QStringLiteral("1"));
            EXPECT_EQ(DumpTree(k.apart), QStringLiteral("<apart[n=1]>"));
        }
        if (k.map) {
            ASSERT_EQ(k.map->length(), 1);
            EXPECT_EQ(k.map->item(0)->nodeValue(), QStringLiteral("v"));
        }
        if (k.text) {
            EXPECT_EQ(k.text->nodeValue(), QStringLiteral("t"));
        }
        if (k.children) {
            ASSERT_EQ(k.children->length(), 2);
            // Reaching c through the kept list shows that the elements behind it survived too,
            // together with their attributes.
            EXPECT_EQ(DumpTree(k.children->item(1)), QStringLiteral("<c[x=1]>"));
        }
    }
}

// A document freed in one piece still frees what its nodes own apart from
// the storage: values read or set (strings of their own), instructions,
// entity references, attribute lists too long for a storage block. The
// sanitizer build reports any of them left behind; a value still a slice of
// the text read stays readable from a node kept outside.
TEST(XmlDomNode, ATreeFreedAtOnceFreesWhatItsNodesOwn)
{
    QString many = QStringLiteral("<m");
    // arg replaces both places of the marker, so round 7 adds a7="7" and the names run from a0 to
    // a99.
    for (int i = 0; i < 100; ++i)
        many += QStringLiteral(" a%1=\"%1\"").arg(i);
    many += QStringLiteral("/>");
    // Without a node kept the tree goes in one piece; a kept one holds it.
    for (const bool keep : {false, true}) {
        TqrxRef<TqrxDOMAttr> unread;
        {
            auto doc = TqrxDOMDocument::Create();
            ASSERT_TRUE(doc->loadxml(QStringLiteral("<r k=\"v&amp;w\" u=\"slice\"><b>text &lt;1&gt;</b>") + many
                                     + QStringLiteral("<c/></r>")));
            TqrxDOMElement* root = doc->documentElement();
            // The entity in the source makes the value differ from the text read ("v&amp;w"
            // becomes "v&w"), so it cannot be a slice and needs a string of its own.
            EXPECT_EQ(root->getAttribute(QStringLiteral("k")), QStringLiteral("v&w"));
            EXPECT_EQ(root->firstChild()->firstChild()->nodeValue(), QStringLiteral("text <1>"));
            root->setAttribute(QStringLiteral("set"), QStringLiteral("own"));
            root->appendChild(doc->createComment(QStringLiteral("comment")));
            root->appendChild(doc->createProcessingInstruction(QStringLiteral("pi"), QStringLiteral("data")));
            root->appendChild(doc->createEntityReference(QStringLiteral("entity")));
            // Index 1 is m: b comes first, c after it, and the nodes appended above go to the end.
            auto* m = qrxAsElement(root->childAt(1));
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->attributeCount(), 100);
            EXPECT_EQ(m->getAttribute(QStringLiteral("a99")), QStringLiteral("99"));
            // Only the node is fetched here. Its value must not be read before the document is
            // gone, or the later check would no longer cover a first read from the kept slice.
            if (keep)
                unread = root->getAttributeNode(QStringLiteral("u"));
        }
        if (keep) {
            ASSERT_TRUE(unread);
            EXPECT_EQ(unread->value(), QStringLiteral("slice"));
            EXPECT_EQ(unread->ownerDocument(), nullptr);
        }
    }
}

// Chunks of documents freed on one thread carry the next documents of
// another: each tree reads back whole, and the chunks kept stay bounded.
TEST(XmlDomNode, StorageChunksPassBetweenThreads)
{
    QString text = QStringLiteral("<list>");
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("<item id=\"%1\" name=\"picture %1\">caption %1</item>").arg(i);
    text += QStringLiteral("</list>");
    // The lambda holds the text by reference and only reads it, so both threads can share it.
    // Failures go to a counter supplied by the caller, which keeps the threads from writing to the
    // same integer.
    const auto work = [&text](int rounds, int* failures) {
        for (int round = 0; round < rounds; ++round) {
            auto doc = TqrxDOMDocument::Create();
            if (!doc->loadxml(text)) {
                ++*failures;
                // A failed parse counts once and skips the checks, which need the document
                // element.
                continue;
            }
            TqrxDOMElement* list = doc->documentElement();
            // The first, a middle and the last item are enough to show a tree damaged at either
            // end or inside.
            for (int i : {0, 1234, 2999}) {
                auto* item = qrxAsElement(list->childAt(i));
                // The null test stands before the uses of item, so a wrong or missing child counts
                // as a failure instead of being dereferenced.
                if (list->childCount() != 3000 || !item || item->getAttribute(QStringLiteral("id")) != QString::number(i)
                    || item->firstChild()->nodeValue() != QStringLiteral("caption %1").arg(i))
                    ++*failures;
            }
        }
    };
    int failures[2] = {};
    // Both threads parse and free 20 documents at the same time, so chunks released by one can be
    // taken up by the other.
    std::thread other(work, 20, &failures[1]);
    work(20, &failures[0]);
    // The join has to come before failures[1] is read and before text goes out of scope, since the
    // other thread uses both.
    other.join();
    EXPECT_EQ(failures[0], 0);
    EXPECT_EQ(failures[1], 0);
    // No document of this test is alive any more, so a figure above zero means freed chunks were
    // kept for reuse; the next check holds that amount to its limit.
    EXPECT_GT(TqrxDOMStorage::PooledChunkBytes(), 0u);
    EXPECT_LE(TqrxDOMStorage::PooledChunkBytes(), TqrxDOMStorage::kPooledChunkBytes);
}
