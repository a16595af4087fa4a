// Loads and saves that fail: the error texts, and that nothing half-built is
// handed back or left allocated (these tests also run under AddressSanitizer).

#include "xml/serializer/testsupport/serializer_test_support.h"
#include "xml/serializer/testsupport/test_records.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// SetParent takes no parent here: it answers with the class it wants instead. Below a
// TRefusingHolder the loader reports that class as awaited and the holder's as received, which is
// the text the Kids case compares.
class TRefusingChild : public TXMLSerializableNeedParent
{
    LC_RTTI_CLASS(TRefusingChild, TXMLSerializableNeedParent)
public:
    const TRttiClass* SetParent(TRttiObject*) override { return &TTestItem::StaticClass(); }
};

// Its one property, Kids, is the property named in the outer message of the refusal case.
class TRefusingHolder : public TXMLSerializable
{
    LC_RTTI_CLASS(TRefusingHolder, TXMLSerializable)
public:
    std::vector<std::unique_ptr<TRefusingChild>> fKids;
};

// Holds items it does not own, as an order's print groups hold its pictures.
class TLendingHolder : public TXMLSerializable
{
    LC_RTTI_CLASS(TLendingHolder, TXMLSerializable)
public:
    // Refs and One pass plain pointers, so destroying the holder leaves the items alone. That lets
    // the lending test put the same stack object in both, and twice in the list.
    std::vector<TTestItem*> Refs() const { return fRefs; }
    void SetRefs(std::vector<TTestItem*> refs) { fRefs = std::move(refs); }
    TTestItem* One() const { return fOne; }
    void SetOne(TTestItem* one) { fOne = one; }
    // Unlike the two pointers below, this member owns its object and has another class. A
    // TTestItem lent for it has to be refused before the unique_ptr takes it, or the pointer would
    // later delete an object that belongs to the handler.
    std::unique_ptr<TTestAllKinds> fOther;

private:
    std::vector<TTestItem*> fRefs;
    TTestItem* fOne = nullptr;
};

// Here the failure starts in the class being saved, not in the serializer. The test expects the
// getter's own text to survive as the inner message under the one naming the property.
class TFailingGetter : public TXMLSerializable
{
    LC_RTTI_CLASS(TFailingGetter, TXMLSerializable)
public:
    QString Broken() const { throw EConvertError(QStringLiteral("getter failed")); }
    // Does nothing, since this class is saved in the tests and not loaded; it gives Prop its write
    // side.
    void SetBroken(const QString&) {}
};

// Each property here has a type the serializer refuses once there is something to write. They sit
// together in one class so that each save case can fill one and leave the other three empty.
class TFloatArrays : public TXMLSerializable
{
    LC_RTTI_CLASS(TFloatArrays, TXMLSerializable)
public:
    QList<double> fValues;
    quint64 fHuge = 0;
    QList<TTestWide> fWide;
    QList<qint64> fLongs;
};

} // namespace

// No properties to register: what matters is the class and its SetParent.
LC_RTTI_IMPLEMENT(TRefusingChild) {}
LC_RTTI_IMPLEMENT(TRefusingHolder)
{
    b.Field("Kids", &TRefusingHolder::fKids);
}
LC_RTTI_IMPLEMENT(TLendingHolder)
{
    // Refs and One go through getter and setter, so the setter receives the finished list or
    // pointer; Other is registered as a member and is filled directly. The quoted names are the
    // second half of the element names in the test files, as in TLendingHolder.Refs.
    b.Prop("Refs", &TLendingHolder::Refs, &TLendingHolder::SetRefs);
    b.Prop("One", &TLendingHolder::One, &TLendingHolder::SetOne);
    b.Field("Other", &TLendingHolder::fOther);
}
LC_RTTI_IMPLEMENT(TFailingGetter)
{
    b.Prop("Broken", &TFailingGetter::Broken, &TFailingGetter::SetBroken);
}
LC_RTTI_IMPLEMENT(TFloatArrays)
{
    b.Field("Values", &TFloatArrays::fValues);
    // The number has no empty state as the lists do, so zero stands for it: with 0 the property is
    // left out, with 1 it is written and refused. The save of an empty object further down relies
    // on this.
    b.Field("Huge", &TFloatArrays::fHuge).Stored([](const TFloatArrays& o) { return o.fHuge != 0; });
    b.Field("Wide", &TFloatArrays::fWide);
    b.Field("Longs", &TFloatArrays::fLongs);
}

namespace {

// Gives a serializer the classes that the test files name as elements. Stranger is deliberately
// absent, because the cases using it need the "persistent class not found" error; adding a class
// of that name would change what they test.
void Register(TXMLSerializer& s)
{
    s.ClassRegister<TTestAllKinds>();
    s.ClassRegister<TTestItem>();
    s.ClassRegister<LangDico2>();
    s.ClassRegister<Translation2>();
    s.ClassRegister<TRefusingHolder>();
    s.ClassRegister<TRefusingChild>();
}

// Loads the bytes with a new serializer and returns the messages of the failure, or an empty list
// when the load succeeded. With into the root is the caller's object and is filled in place;
// without it the loader makes the root, and the result is dropped here.
QStringList LoadError(const QByteArray& bytes, TRttiObject* into = nullptr)
{
    TXMLSerializer s;
    Register(s);
    // Stands outside the try, so an exception raised here would leave LoadError instead of coming
    // back as messages. The cases therefore also show that content errors appear in LoadObject,
    // even for empty input.
    s.LoadFromStream(StreamOf(bytes));
    try {
        if (into)
            s.LoadObject(*into);
        else
            s.LoadObject();
    } catch (...) {
        // The list runs from the outermost exception to the innermost: first the property that
        // could not be loaded, then the cause.
        return ExceptionMessages(std::current_exception());
    }
    return {};
}

// The messages are the whole chain and are compared exactly, so a wrapper added or lost by the
// loader fails the case just as a changed text does.
struct ErrorCase
{
    QByteArray file;
    QStringList messages;
};

TEST(SerializerErrors, MalformedContentFailsWithItsText)
{
    // Filled in per case: cannot.arg("Int") gives "XML Serializer. Cannot load property Int of
    // instance of TTestAllKinds".
    const QString cannot = QStringLiteral("XML Serializer. Cannot load property %1 of instance of TTestAllKinds");
    // Errors of structure, such as a wrong root, an unknown class or a misplaced node, come as a
    // single message, even inside a list: A.B within Names is one. Errors in a property's value or
    // type come as two, the property first. Some values sit just past a limit: 4294967296 is 2 to
    // the power 32, one more than 32 bits can hold, and 1E39 is above the largest single, about
    // 3.4E38, though a double could hold it.
    const ErrorCase cases[] = {
        {"<Other><TTestAllKinds/></Other>", {"Bad xml root, expected: XmlSerializerV1_0, found: Other"}},
        {"<XmlSerializerV1_0><Stranger/></XmlSerializerV1_0>", {"Xml node Stranger invalid, persistent class not found"}},
        {"<XmlSerializerV1_0><TTestAllKinds><TTestItem.Label type=\"UString\">x</TTestItem.Label>"
         "</TTestAllKinds></XmlSerializerV1_0>",
         {"XML invalid: unknown or unexpected node TTestItem.Label"}},
        {"<XmlSerializerV1_0><TTestAllKinds><TTestAllKinds.Names type=\"ArrayOfString\"><A.B/></TTestAllKinds.Names>"
         "</TTestAllKinds></XmlSerializerV1_0>",
         {"Bad xml node(A.B), node syntax expected"}},
        {"<XmlSerializerV1_0><TTestAllKinds><Item/></TTestAllKinds></XmlSerializerV1_0>",
         {"Bad xml node(Item), node syntax expected(2)"}},
        {"<XmlSerializerV1_0><TTestAllKinds><TTestAllKinds.Items type=\"Array\"><TTestItem name=\"0\">"
         "<LangDico2.IsoCode type=\"UString\">x</LangDico2.IsoCode></TTestItem></TTestAllKinds.Items>"
         "</TTestAllKinds></XmlSerializerV1_0>",
         {"XML invalid: unknown or unexpected node LangDico2.IsoCode"}},
        {AllKindsFile("<TTestAllKinds.Shade type=\"Enumeration\">shPurple</TTestAllKinds.Shade>"),
         {cannot.arg("Shade"), "GetEnumValueReq: value 'shPurple' invalid"}},
        {AllKindsFile("<TTestAllKinds.Int type=\"Strange\">1</TTestAllKinds.Int>"), {cannot.arg("Int"), "Property type Strange unknown"}},
        {AllKindsFile("<TTestAllKinds.Int type=\"Int64\">twelve</TTestAllKinds.Int>"),
         {cannot.arg("Int"), "'twelve' is not a valid integer value"}},
        {AllKindsFile("<TTestAllKinds.Int type=\"Int64\">4294967296</TTestAllKinds.Int>"),
         {cannot.arg("Int"), "Value 4294967296 out of range for type Integer"}},
        {AllKindsFile("<TTestAllKinds.Double type=\"Double\">0,5</TTestAllKinds.Double>"),
         {cannot.arg("Double"), "'0,5' is not a valid floating point value"}},
        {AllKindsFile("<TTestAllKinds.Numbers type=\"ArrayOfInt64\">1</TTestAllKinds.Numbers>"),
         {cannot.arg("Numbers"), "XML DynArray(Int64): unsupported type for property TTestAllKinds.Numbers"}},
        {AllKindsFile("<TTestAllKinds.Names type=\"ArrayOfInt32\">1</TTestAllKinds.Names>"),
         {cannot.arg("Names"), "XML DynArray(Int): unsupported type for property TTestAllKinds.Names"}},
        {AllKindsFile("<TTestAllKinds.Numbers type=\"ArrayOfByte\">AA==</TTestAllKinds.Numbers>"),
         {cannot.arg("Numbers"), "XML DynArray(Byte): unsupported type for property TTestAllKinds.Numbers"}},
        {AllKindsFile("<TTestAllKinds.Numbers type=\"Array\"/>"),
         {cannot.arg("Numbers"), "XML DynArray(Obj): unsupported type for property TTestAllKinds.Numbers"}},
        {AllKindsFile("<TTestAllKinds.Numbers type=\"ArrayOfEnumeration\">shDark</TTestAllKinds.Numbers>"),
         {cannot.arg("Numbers"), "XML DynArray(Enumeration): unsupported type for property TTestAllKinds.Numbers"}},
        {AllKindsFile("<TTestAllKinds.Numbers type=\"ArrayOfString\"/>"),
         {cannot.arg("Numbers"), "XML DynArray(String): unsupported type for property TTestAllKinds.Numbers"}},
        {AllKindsFile("<TTestAllKinds.Numbers type=\"ArrayOfThings\"/>"),
         {cannot.arg("Numbers"), "XML DynArray(?? Things): unsupported type for property TTestAllKinds.Numbers"}},
        {AllKindsFile("<TTestAllKinds.Items type=\"Arrax\"><TTestItem name=\"0\"/></TTestAllKinds.Items>"),
         {cannot.arg("Items"), "XML invalid: property TTestAllKinds.Items holds a list, not a value of type \"Arrax\""}},
        {AllKindsFile("<TTestAllKinds.Items><TTestItem name=\"0\"/></TTestAllKinds.Items>"),
         {cannot.arg("Items"), "XML invalid: property TTestAllKinds.Items holds a list, not a value of type \"\""}},
        {AllKindsFile("<TTestAllKinds.Items type=\"Array\">two items</TTestAllKinds.Items>"),
         {cannot.arg("Items"), "XML invalid: property TTestAllKinds.Items holds text, not a list of items"}},
        {AllKindsFile("<TTestAllKinds.Items type=\"Array\"><TTestItem name=\"0\"/>and one more</TTestAllKinds.Items>"),
         {cannot.arg("Items"), "XML invalid: property TTestAllKinds.Items holds text, not a list of items"}},
        {AllKindsFile("<TTestAllKinds.Items type=\"Array\"><![CDATA[x]]></TTestAllKinds.Items>"),
         {cannot.arg("Items"), "XML invalid: property TTestAllKinds.Items holds text, not a list of items"}},
        {AllKindsFile("<TTestAllKinds.Names type=\"ArrayOfString\">a;b</TTestAllKinds.Names>"),
         {cannot.arg("Names"), "XML invalid: property TTestAllKinds.Names holds text, not a list of items"}},
        {AllKindsFile("<TTestAllKinds.Names type=\"UString\">a</TTestAllKinds.Names>"),
         {cannot.arg("Names"), "XML invalid: property TTestAllKinds.Names holds a list, not a value of type \"UString\""}},
        {AllKindsFile("<TTestAllKinds.Child type=\"UString\"><TTestItem/></TTestAllKinds.Child>"),
         {cannot.arg("Child"), "XML invalid: property TTestAllKinds.Child holds an object, not a value of type \"UString\""}},
        {AllKindsFile("<TTestAllKinds.Single type=\"Double\">1E39</TTestAllKinds.Single>"),
         {cannot.arg("Single"), "'1E39' is not a valid single value"}},
        {AllKindsFile("<TTestAllKinds.Int type=\"Array\"/>"),
         {cannot.arg("Int"), "XML DynArray: unsupported type(nil) for property TTestAllKinds.Int"}},
        {AllKindsFile("<TTestAllKinds.Bytes type=\"ArrayOfByte\">***</TTestAllKinds.Bytes>"),
         {cannot.arg("Bytes"), "Invalid Base64 text for property TTestAllKinds.Bytes"}},
        {AllKindsFile("<TTestAllKinds.Stamp type=\"XSDateTime\">soon</TTestAllKinds.Stamp>"),
         {cannot.arg("Stamp"), "'soon' is not a valid date and time"}},
        {AllKindsFile("<TTestAllKinds.Child type=\"XS:TTestItem\">1</TTestAllKinds.Child>"),
         {cannot.arg("Child"), "Value type for xml property Child is invalid, should inherit from class TRemotableXS"}},
        {AllKindsFile("<TTestAllKinds.Child type=\"XS:Decimal\">1</TTestAllKinds.Child>"),
         {cannot.arg("Child"), "Object of class TXSDecimal where class TTestItem is expected"}},
        {AllKindsFile("<TTestAllKinds.Child type=\"Object\"><LangDico2/></TTestAllKinds.Child>"),
         {cannot.arg("Child"), "Object of class LangDico2 where class TTestItem is expected"}},
        {"<XmlSerializerV1_0><TRefusingHolder><TRefusingHolder.Kids type=\"Array\"><TRefusingChild name=\"0\"/>"
         "</TRefusingHolder.Kids></TRefusingHolder></XmlSerializerV1_0>",
         {"XML Serializer. Cannot load property Kids of instance of TRefusingHolder",
          "TXMLSerializer.giveParentToSerialized: object TRefusingChild wait a parent of class TTestItem, and received "
          "a parent of class TRefusingHolder!"}},
        {"<XmlSerializerV1_0></XmlSerializerV1_0>",
         {"TXMLSerializerParserToDom.getNewInstanceRoot: no root instance created (waiting node=0)"}},
        {"<XmlSerializerV1_0><TTestItem/><TTestItem/></XmlSerializerV1_0>",
         {"Bad xml node(TTestItem), a file holds one object"}},
        {"<XmlSerializerV1_0><TTestItem></TTestAllKinds></XmlSerializerV1_0>",
         {"TqrxXmlToDomParser.stackPop: unexpected section closed"}},
        {"<XmlSerializerV1_0><TTestItem>", {"Some XML sections are not closed !"}},
    };
    // The count before the loads, not zero, is the yardstick, so items alive elsewhere do not
    // matter. It is compared after each case, which pins a leak to the file that caused it.
    const int alive = TTestItem::sAlive;
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(LoadError(c.file), c.messages);
        EXPECT_EQ(TTestItem::sAlive, alive); // what was made is freed
    }
}

// A wrong class can be asked for in two ways, by giving the root object or by naming the result
// type. Both have to end in the same text.
TEST(SerializerErrors, GivenRootOfAnotherClassIsRefused)
{
    LangDico2 d;
    // LoadError registers TTestItem, so the node is known and the mismatch with the given object
    // is what fails.
    EXPECT_EQ(LoadError("<XmlSerializerV1_0><TTestItem/></XmlSerializerV1_0>", &d),
              QStringList{"Xml node TTestItem invalid, should match class LangDico2"});
    TXMLSerializer s;
    // Registered for the same reason: without it the load would stop at an unknown class before
    // the types are compared.
    s.ClassRegister<TTestItem>();
    s.LoadFromStream(StreamOf("<XmlSerializerV1_0><TTestItem/></XmlSerializerV1_0>"));
    try {
        s.LoadObjectAs<LangDico2>();
        FAIL();
    } catch (const EXSSerializationException& e) {
        EXPECT_EQ(e.Message(), "Xml node TTestItem invalid, should match class LangDico2");
    }
}

// Every cut of a good file short of its last tag fails, whether the root is
// made or given, and frees what it had built.
TEST(SerializerErrors, TruncatedFilesNeverLoad)
{
    TTestAllKinds o;
    // Text, an owned object, a list of objects and a list of strings are all filled, so that the
    // cuts fall inside each of these forms as well as between them.
    o.fText = QStringLiteral("some text");
    o.fChild = std::make_unique<TTestItem>(QStringLiteral("c"));
    for (int i = 0; i < 3; ++i)
        o.fItems.push_back(std::make_unique<TTestItem>(QStringLiteral("item")));
    o.fNames = {QStringLiteral("x"), QStringLiteral("y")};
    o.fTail = QStringLiteral("t");
    const QByteArray full = SaveToBytes(o);
    // One past the last '>', which leaves out any line end after it. In "<a/>" followed by CR LF
    // the last '>' is at 3 and complete is 4: cuts 0 to 3 have to fail, and 4 has to load.
    const qsizetype complete = full.lastIndexOf('>') + 1;
    // Taken after o was filled, so its child and three list items are part of the count.
    const int alive = TTestItem::sAlive;
    // Starts at 0, so the empty file is tried too, and stops before complete, where the file is
    // whole.
    for (qsizetype cut = 0; cut < complete; ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(LoadError(full.left(cut)).isEmpty());
        {
            // The block ends given before the count below is read. Items loaded into it before the
            // cut belong to it and would otherwise be counted as leaked.
            TTestAllKinds given; // filled as far as the file went, and told it failed
            EXPECT_FALSE(LoadError(full.left(cut), &given).isEmpty());
        }
        EXPECT_EQ(TTestItem::sAlive, alive);
    }
    // Shows that the bound of the loop is exact: one byte more than the longest failing cut, and
    // the file loads.
    EXPECT_TRUE(LoadError(full.left(complete)).isEmpty());
}

// A failure does not put the serializer back to its starting state. The second call reports
// misuse, not the content error again, so a caller who wants to retry needs a new serializer.
TEST(SerializerErrors, AFailedLoadLeavesTheSerializerSpent)
{
    TXMLSerializer s;
    Register(s);
    s.LoadFromStream(StreamOf("<XmlSerializerV1_0><Stranger/></XmlSerializerV1_0>"));
    EXPECT_THROW(s.LoadObject(), EXSSerializationException);
    try {
        s.LoadObject();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TXMLSerializer.LoadObject: unexpected context for call");
    }
}

// The call runs a whole sequence on a fresh serializer, and the error is expected from its last
// step. A sequence that goes through without an error fails the case.
struct MisuseCase
{
    const char* text;
    std::function<void(TXMLSerializer&)> call;
};

TEST(SerializerErrors, CallsOutOfOrder)
{
    // Declared before the table because some of the lambdas hold a reference to it.
    TTestItem item;
    // The paths below /nonexistent could not be written either, yet the expected text speaks of
    // the context. The state of the serializer is thus checked before the file is touched.
    const MisuseCase cases[] = {
        {"TXMLSerializer.LoadObject: unexpected context for call", [](TXMLSerializer& s) { s.LoadObject(); }},
        {"TXMLSerializer.LoadXmlData: unexpected context for call", [](TXMLSerializer& s) { s.LoadXmlData(); }},
        {"TXMLSerializer.xmlReaderStart: unexpected context for call",
         [](TXMLSerializer& s) {
             // The first input is accepted and stays pending, as no LoadObject uses it up; the
             // second is then refused.
             s.LoadFromStream(StreamOf("<a/>"));
             s.LoadFromStream(StreamOf("<b/>"));
         }},
        {"TXMLSerializer.SaveToStream: unexpected context for call",
         [](TXMLSerializer& s) {
             // The buffer is open and writable, so the absent SaveObject is all that is wrong.
             QBuffer b;
             b.open(QIODevice::WriteOnly);
             s.SaveToStream(b);
         }},
        {"TXMLSerializer.SaveToFile: unexpected context for call",
         [](TXMLSerializer& s) { s.SaveToFile(QStringLiteral("/nonexistent/x.xml")); }},
        {"TXMLSerializer.SaveToCryptedFile: unexpected context for call",
         [](TXMLSerializer& s) { s.SaveToCryptedFile(QStringLiteral("/nonexistent/x.xml")); }},
        {"TXMLSerializer.xmlWriterStart: unexpected context for call",
         [&item](TXMLSerializer& s) {
             // The first call leaves a written object waiting for its SaveTo call, and a second
             // one may not replace it.
             s.SaveObject(&item);
             s.SaveObject(&item);
         }},
        {"TXMLSerializer.SaveToStream: unexpected context for call",
         [&item](TXMLSerializer& s) {
             QBuffer b;
             b.open(QIODevice::WriteOnly);
             s.SaveObject(&item);
             s.SaveToStream(b);
             s.SaveToStream(b); // each save needs its own SaveObject
         }},
    };
    for (const MisuseCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Made anew for each case, because a misused or spent serializer would carry its state
        // into the next.
        TXMLSerializer s;
        try {
            c.call(s);
            ADD_FAILURE() << "no error";
        } catch (const EXSSerializationException&) {
            // This handler has to come before the general one, which would accept the
            // serialization class too and hide the difference. Misuse is a programming error and
            // must stay distinguishable from a bad file.
            ADD_FAILURE() << "misuse must raise the plain exception class";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.text));
        }
    }
}

// Each set fills a single property, so the property named in the messages is known beforehand.
struct SaveErrorCase
{
    std::function<void(TFloatArrays&)> set;
    QStringList messages;
};

TEST(SerializerErrors, ValuesWithoutAFileFormCannotBeSaved)
{
    const QString cannot = QStringLiteral("XML Serializer. Cannot save property %1 of instance of TFloatArrays");
    const SaveErrorCase cases[] = {
        {[](TFloatArrays& o) { o.fValues = {0.5}; }, {cannot.arg("Values"), "Property type 2005 unknown"}},
        {[](TFloatArrays& o) { o.fHuge = 1; }, {cannot.arg("Huge"), "Property type 0015 unknown"}},
        {[](TFloatArrays& o) { o.fWide = {TTestWide::wB}; }, {cannot.arg("Wide"), "Property type 2012 unknown"}},
        {[](TFloatArrays& o) { o.fLongs = {1}; }, {cannot.arg("Longs"), "Property type 2014 unknown"}},
    };
    for (const SaveErrorCase& c : cases) {
        // Needs two messages in each case; the second tells the cases apart in the trace.
        SCOPED_TRACE(c.messages[1].toStdString());
        // A new object per case, since values left from the one before would fail first and name
        // the wrong property.
        TFloatArrays o;
        c.set(o);
        try {
            SaveToBytes(o);
            ADD_FAILURE() << "saved";
        } catch (...) {
            EXPECT_EQ(ExceptionMessages(std::current_exception()), c.messages);
        }
    }
    TFloatArrays empty; // arrays without a file form write nothing while empty
    EXPECT_NO_THROW(SaveToBytes(empty));
    // An error thrown by the object's own getter is wrapped like one of the serializer's, with the
    // property outside and the getter's text inside.
    TFailingGetter g;
    try {
        SaveToBytes(g);
        FAIL();
    } catch (...) {
        EXPECT_EQ(ExceptionMessages(std::current_exception()),
                  (QStringList{"XML Serializer. Cannot save property Broken of instance of TFailingGetter", "getter failed"}));
    }
}

// An object the load handler lends for every "Shared" element stays the
// handler's: handed to each property, never freed, whether the load ends
// well or fails with the object waiting for its property, inside an array,
// or refused by a property of another class.
TEST(SerializerErrors, ALentObjectIsNeverFreedByTheLoader)
{
    // Lives on the stack, so a loader that deleted it would make an invalid free, which
    // AddressSanitizer stops at. Without the sanitizer the count and the label below still serve
    // as signs.
    TTestItem shared(QStringLiteral("shared"));
    // Includes shared itself: a count above this means a leaked item, one below it means shared
    // was destroyed.
    const int alive = TTestItem::sAlive;
    // Wraps the inner elements in a complete, well-formed file. The case with the broken text is
    // written out by hand, since it must not be closed properly.
    const auto file = [](const char* inner) {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<XmlSerializerV1_0>\r\n<TLendingHolder>\r\n") +
               inner + "\r\n</TLendingHolder>\r\n</XmlSerializerV1_0>\r\n";
    };
    // The cases differ in where the lent object is when the load ends: stored in both properties,
    // already in an array that then fails, waiting for a property that is never closed, or refused
    // by a property of another class.
    const struct {
        const char* what;
        QByteArray xml;
        // A part of the joined messages, not the whole chain, since this test is about ownership
        // and not the wording.
        const char* error; // empty: loads
    } cases[] = {
        {"in an array and a property",
         file(R"(<TLendingHolder.Refs type="Array"><Shared name="0"/><Shared name="1"/></TLendingHolder.Refs>)"
              R"(<TLendingHolder.One type="Object"><Shared/></TLendingHolder.One>)"),
         ""},
        {"an array failing after it",
         file(R"(<TLendingHolder.Refs type="Array"><Shared name="0"/><Nothing name="1"/></TLendingHolder.Refs>)"),
         "Xml node Nothing invalid, persistent class not found"},
        {"the text breaking while it waits for its property",
         "<?xml version=\"1.0\"?><XmlSerializerV1_0><TLendingHolder><TLendingHolder.One type=\"Object\"><Shared/></Bad>",
         "unexpected section closed"},
        {"a property of another class",
         file(R"(<TLendingHolder.Other type="Object"><Shared/></TLendingHolder.Other>)"), "TTestAllKinds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TXMLSerializer s;
        s.ClassRegister<TLendingHolder>();
        s.ClassRegister<TTestAllKinds>();
        s.ClassRegister<TTestItem>();
        // Proves that the handler ran. Without it a case could pass by failing before anything was
        // lent.
        int lent = 0;
        // Must be set before the load. Shared is no registered class, so without the handler the
        // element would fail as Nothing does.
        s.OnStartObjectLoad = [&](TXMLSerializer& ser, TRttiObject*& obj, const QString& name, const TXmlElement&,
                                  bool partial, bool& skip) {
            if (name != QLatin1String("Shared"))
                return;
            // Set for both kinds of call, because the element is the handler's either way; the
            // object itself is handed out only when the call is not partial.
            skip = true;
            if (partial)
                return;
            // Tells the loader that the object is not its own. Setting obj alone would leave it
            // looking like one made for this load, which is freed on failure.
            ser.LoadObjectLend(&shared);
            obj = &shared;
            ++lent;
        };
        s.LoadFromStream(StreamOf(c.xml));
        QStringList errors;
        // Declared outside the try so that the checks can read it; after a failure it stays null.
        std::unique_ptr<TLendingHolder> h;
        try {
            h = s.LoadObjectAs<TLendingHolder>();
        } catch (const std::exception&) {
            errors = ExceptionMessages(std::current_exception());
        }
        EXPECT_GT(lent, 0);
        if (*c.error == 0) {
            // Ends the test on an error, because h would then be null and is dereferenced next.
            ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
            // Two elements, named 0 and 1, give two entries with the same address: the object was
            // neither copied nor replaced.
            EXPECT_EQ(h->Refs(), (std::vector<TTestItem*>{&shared, &shared}));
            EXPECT_EQ(h->One(), &shared);
        } else {
            EXPECT_TRUE(errors.join(QLatin1Char('\n')).contains(QLatin1String(c.error)))
                << errors.join(QLatin1Char('\n')).toStdString();
        }
        // On success the holder is still alive here, but it owns no items, so the count has to be
        // the same as after a failure.
        EXPECT_EQ(TTestItem::sAlive, alive);
        EXPECT_EQ(shared.fLabel, QStringLiteral("shared"));
    }
}

} // namespace
