/*
 * Exercises the property descriptions from registration to use: class relations and factories,
 * property order and flags, type kinds, reading and writing values, and passing objects with their
 * ownership. Fixture classes declare themselves with LC_RTTI_CLASS and fill their tables in
 * LC_RTTI_IMPLEMENT; the tests then fetch a description by name through Prop and call its
 * accessors on a live object. The later tests cover enum names, day-count dates, and the text
 * forms of XML Schema dates and decimals. Many tests walk a table of cases, with SCOPED_TRACE
 * naming the one that failed.
 */
#include "foundation/rtti/remotable.h"
#include "foundation/rtti/rtti.h"
#include "foundation/texts/exceptions.h"

#include <gtest/gtest.h>

namespace {

// The ordinals follow the order of the names: Red is 0, Green 1, Blue 2. The tests below rely on
// these numbers, and on the one-byte base type for the reported size.
LC_RTTI_ENUM(TTestColour, quint8, Red, Green, Blue)

class TTestPart : public TRemotable
{
    LC_RTTI_CLASS(TTestPart, TRemotable)
public:
    QString fLabel;
    // Number of TTestPart objects now alive; the ownership test compares it before and after to
    // find leaks and double frees.
    static int sAlive;
    TTestPart() { ++sAlive; }
    ~TTestPart() override { --sAlive; }
};
int TTestPart::sAlive = 0;

class TTestOtherPart : public TRemotable
{
    LC_RTTI_CLASS(TTestOtherPart, TRemotable)
};

// The pure virtual method keeps this class from being instantiated, so its description must come
// without a factory.
class TTestAbstract : public TRemotable
{
    LC_RTTI_CLASS(TTestAbstract, TRemotable)
public:
    virtual void Pure() = 0;
};

class TTestBase : public TRemotable
{
    LC_RTTI_CLASS(TTestBase, TRemotable)
public:
    int Count() const { return fCount; }
    void SetCount(int v)
    {
        fCount = v;
        // Set even when v equals the default, so that a count assigned as 0 can be told from one
        // never assigned.
        fCountSet = true;
    }
    bool IsCountStored() const { return fCountSet; }

    int fCount = 0;
    bool fCountSet = false;
    QString fName = QStringLiteral("base");
    int fId = 7;
    std::function<void()> fOnChange;
};

class TTestDerived : public TTestBase
{
    LC_RTTI_CLASS(TTestDerived, TTestBase)
public:
    // Redeclared: keeps the ancestor's place.
    QString DisplayName() const { return QStringLiteral("derived:") + fName; }

    qint8 fI8 = 0;
    quint16 fU16 = 0;
    qint64 fI64 = 0;
    quint64 fU64 = 0;
    QChar fChar;
    bool fFlag = false;
    float fSingle = 0;
    double fDouble = 0;
    TDateTime fWhen;
    TTestColour fColour = TTestColour::Red;
    TSetOf<TTestColour> fColours;
    QByteArray fBytes;
    QStringList fTexts;
    QList<qint32> fInts;
    QList<TTestColour> fColourList;
    QList<double> fDoubles;
    std::unique_ptr<TTestPart> fPart;
    std::vector<std::unique_ptr<TTestPart>> fParts;
    QList<TTestPart*> fLoose; // filled by a setter that takes ownership
    // Owns the pointers from here on. The old parts are deleted before the new list is taken over,
    // so the new list must not contain any pointer still held in fLoose.
    void SetLoose(QList<TTestPart*> parts)
    {
        qDeleteAll(fLoose);
        fLoose = std::move(parts);
    }
    // The list holds raw pointers, which nothing else would delete; fPart and fParts free their
    // objects themselves.
    ~TTestDerived() override { qDeleteAll(fLoose); }
};

} // namespace

LC_RTTI_IMPLEMENT(TTestPart)
{
    b.Field("Label", &TTestPart::fLabel);
}
LC_RTTI_IMPLEMENT(TTestOtherPart) {}
LC_RTTI_IMPLEMENT(TTestAbstract) {}
LC_RTTI_IMPLEMENT(TTestBase)
{
    // Whether Count is stored is asked of the object through IsCountStored, and does not follow
    // from comparing the value with the default.
    b.Prop("Count", &TTestBase::Count, &TTestBase::SetCount).Stored(&TTestBase::IsCountStored).Default(0);
    b.Field("Name", &TTestBase::fName);
    b.Prop("Id", &TTestBase::fId); // read-only
    b.Event("OnChange");
}
LC_RTTI_IMPLEMENT(TTestDerived)
{
    b.Field("I8", &TTestDerived::fI8);
    // Reading and writing take different paths: the getter returns DisplayName, the setter assigns
    // fName. Writing "x" therefore reads back as "derived:x". The entry stands after I8 here but
    // keeps the place that Name has in the base class.
    b.Prop("Name", &TTestDerived::DisplayName, &TTestDerived::fName).External("DisplayName");
    b.Field("U16", &TTestDerived::fU16);
    b.Field("I64", &TTestDerived::fI64);
    b.Field("U64", &TTestDerived::fU64);
    b.Field("Char", &TTestDerived::fChar);
    // A fixed answer in place of a method: the property reports itself as not stored whatever the
    // object holds.
    b.Field("Flag", &TTestDerived::fFlag).Stored(false);
    b.Field("Single", &TTestDerived::fSingle);
    b.Field("Double", &TTestDerived::fDouble);
    b.Field("When", &TTestDerived::fWhen);
    b.Field("Colour", &TTestDerived::fColour);
    b.Field("Colours", &TTestDerived::fColours);
    b.Field("Bytes", &TTestDerived::fBytes);
    b.Field("Texts", &TTestDerived::fTexts).Items("string").Flags(rpfOptional | rpfNillable);
    b.Field("Ints", &TTestDerived::fInts);
    b.Field("ColourList", &TTestDerived::fColourList);
    b.Field("Doubles", &TTestDerived::fDoubles);
    b.Field("Part", &TTestDerived::fPart);
    b.Field("Parts", &TTestDerived::fParts);
    // Read straight from the field but written through SetLoose, because assigning the field
    // directly would leak the parts it already holds.
    b.Prop("Loose", &TTestDerived::fLoose, &TTestDerived::SetLoose).Secret();
}

namespace {

// Throws instead of returning null, so callers can use the result unchecked and a misspelt name
// fails with that name in the message.
const TRttiProperty& Prop(const TRttiClass& cls, const char* name)
{
    const TRttiProperty* p = cls.FindProperty(QString::fromLatin1(name));
    if (!p)
        throw std::runtime_error(std::string("no property ") + name);
    return *p;
}

TEST(RttiClass, NameParentAndInheritance)
{
    const TRttiClass& d = TTestDerived::StaticClass();
    EXPECT_EQ(d.Name(), "TTestDerived");
    EXPECT_EQ(d.Parent(), &TTestBase::StaticClass());
    EXPECT_EQ(TTestBase::StaticClass().Parent(), &TRemotable::StaticClass());
    EXPECT_EQ(TRemotable::StaticClass().Parent(), &TRttiObject::StaticClass());
    EXPECT_TRUE(d.InheritsFrom(TRemotable::StaticClass()));
    EXPECT_FALSE(TTestBase::StaticClass().InheritsFrom(d));
    TTestDerived obj;
    // Seen through the root type, the object must still report its dynamic class.
    const TRttiObject& asRoot = obj;
    EXPECT_EQ(&asRoot.RttiClass(), &d);
    EXPECT_EQ(asRoot.ClassName(), "TTestDerived");
}

TEST(RttiClass, FactoryMakesTheRightClassAndAbstractClassesHaveNone)
{
    std::unique_ptr<TRttiObject> o = TTestDerived::StaticClass().Create();
    ASSERT_NE(dynamic_cast<TTestDerived*>(o.get()), nullptr);
    EXPECT_EQ(&o->RttiClass(), &TTestDerived::StaticClass());
    EXPECT_FALSE(TTestAbstract::StaticClass().CanCreate());
    EXPECT_THROW(TTestAbstract::StaticClass().Create(), Exception);
}

TEST(RttiClass, AncestorsFirstAndRedeclaredKeepsItsPlace)
{
    // Gathers the whole table, events and read-only entries included, unlike the cache for the
    // serializer.
    QStringList names;
    for (const TRttiProperty* p : TTestDerived::StaticClass().Properties())
        names << p->name;
    EXPECT_EQ(names, (QStringList{"Count", "Name", "Id", "OnChange", "I8", "U16", "I64", "U64", "Char",
                                  "Flag", "Single", "Double", "When", "Colour", "Colours", "Bytes", "Texts",
                                  "Ints", "ColourList", "Doubles", "Part", "Parts", "Loose"}));
    const TRttiProperty& name = Prop(TTestDerived::StaticClass(), "Name");
    EXPECT_EQ(name.owner, &TTestDerived::StaticClass());
    EXPECT_EQ(name.WireName(), "DisplayName");
    TTestDerived obj;
    // The default fName is "base", and the prefix shows that the value came through DisplayName
    // and not from the field.
    EXPECT_EQ(std::get<QString>(name.getValue(obj)), "derived:base");
    // The base class keeps its own description.
    EXPECT_EQ(Prop(TTestBase::StaticClass(), "Name").owner, &TTestBase::StaticClass());
}

struct KindCase
{
    const char* prop;
    TRttiKind kind;
    int size;
    const char* typeName;
};

// The descriptions are all looked up through TTestDerived, so Count and OnChange also show that
// inherited entries can be found there.
TEST(RttiClass, KindsFollowTheCppTypes)
{
    const KindCase cases[] = {
        {"Count", TRttiKind::Integer, 4, "Integer"},   {"I8", TRttiKind::Integer, 1, "ShortInt"},
        {"U16", TRttiKind::Integer, 2, "Word"},        {"I64", TRttiKind::Int64, 8, "Int64"},
        {"U64", TRttiKind::UInt64, 8, "UInt64"},       {"Char", TRttiKind::Char, 2, "WideChar"},
        {"Flag", TRttiKind::Enumeration, 1, "Boolean"}, {"Single", TRttiKind::Float, 4, "Single"},
        {"Double", TRttiKind::Float, 8, "Double"},     {"When", TRttiKind::DateTime, 8, "TDateTime"},
        {"Colour", TRttiKind::Enumeration, 1, "TTestColour"},
        {"Colours", TRttiKind::Set, 8, "set of TTestColour"},
        {"Name", TRttiKind::UString, 8, "string"},     {"OnChange", TRttiKind::Event, 16, "event"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.prop);
        const TRttiProperty& p = Prop(TTestDerived::StaticClass(), c.prop);
        EXPECT_EQ(p.Kind(), c.kind);
        EXPECT_EQ(p.type->size, c.size);
        EXPECT_EQ(p.type->name, c.typeName);
    }
    // For arrays the kind of the property is the same in each case, so the element type is what
    // tells them apart. A QByteArray counts as an array of one-byte integers.
    struct ArrayCase
    {
        const char* prop;
        TRttiKind elemKind;
        int elemSize;
    };
    const ArrayCase arrays[] = {{"Bytes", TRttiKind::Integer, 1},     {"Texts", TRttiKind::UString, 8},
                                {"Ints", TRttiKind::Integer, 4},      {"ColourList", TRttiKind::Enumeration, 1},
                                {"Doubles", TRttiKind::Float, 8},     {"Parts", TRttiKind::Object, 8},
                                {"Loose", TRttiKind::Object, 8}};
    for (const ArrayCase& c : arrays) {
        SCOPED_TRACE(c.prop);
        const TRttiProperty& p = Prop(TTestDerived::StaticClass(), c.prop);
        // An assertion that ends the test, since elemType is followed next and only makes sense
        // for an array.
        ASSERT_EQ(p.Kind(), TRttiKind::DynArray);
        EXPECT_EQ(p.type->elemType->kind, c.elemKind);
        EXPECT_EQ(p.type->elemType->size, c.elemSize);
    }
    // An object type must lead back to the description of its class, both for a single part and
    // for the elements of a list.
    EXPECT_EQ(Prop(TTestDerived::StaticClass(), "Part").type->Class(), &TTestPart::StaticClass());
    EXPECT_EQ(Prop(TTestDerived::StaticClass(), "Parts").type->elemType->Class(), &TTestPart::StaticClass());
}

TEST(RttiClass, FlagsOfTheProperties)
{
    const TRttiClass& d = TTestDerived::StaticClass();
    EXPECT_TRUE(Prop(d, "Id").IsReadOnly());
    EXPECT_TRUE(Prop(d, "OnChange").IsEvent());
    EXPECT_FALSE(Prop(d, "Count").IsReadOnly());
    EXPECT_FALSE(Prop(d, "Parts").IsReadOnly());
    EXPECT_TRUE(Prop(d, "Loose").secret);
    EXPECT_EQ(Prop(d, "Texts").itemName, "string");
    // The word holds both flags given at registration, or-ed together.
    EXPECT_EQ(Prop(d, "Texts").flagWord, 5);
    // Must hold before the optional is dereferenced on the next line.
    ASSERT_TRUE(Prop(d, "Count").defaultValue.has_value());
    EXPECT_EQ(std::get<qint64>(*Prop(d, "Count").defaultValue), 0);

    TTestDerived obj;
    EXPECT_FALSE(Prop(d, "Count").IsStored(obj));
    // Assigns the value that the field already has and that is also the default; only the call of
    // the setter turns the answer to true.
    obj.SetCount(0);
    EXPECT_TRUE(Prop(d, "Count").IsStored(obj));
    EXPECT_FALSE(Prop(d, "Flag").IsStored(obj));
    EXPECT_TRUE(Prop(d, "I8").IsStored(obj));
}

// One value to pass to setValue, shared by the tests of accepted and of refused values. The
// alternative held by the variant matters as much as the value: ordinals travel as qint64, real
// numbers as double.
struct ValueCase
{
    const char* prop;
    TRttiValue value;
};

TEST(RttiClass, SimpleValuesGoInAndComeBack)
{
    // Many values sit at the edge of their type, such as -128 for I8 and 65535 for U16. The set
    // value 5 has bits 0 and 2 on, which are Red and Blue. 0.5 has an exact float form, so Single
    // comes back equal, which 0.1 would not. Bytes gives its length because the data starts with a
    // zero byte, where a C string would end.
    const ValueCase cases[] = {
        {"Count", qint64(-2147483647 - 1)},
        {"I8", qint64(-128)},
        {"U16", qint64(65535)},
        {"I64", qint64(-9000000000000000000)},
        {"U64", qint64(-1)}, // the bit pattern of the largest value
        {"Char", qint64(0x20AC)},
        {"Flag", true},
        {"Single", 0.5},
        {"Double", 1e300},
        {"When", 36526.5},
        {"Colour", qint64(2)},
        {"Colours", qint64(5)},
        {"Name", QStringLiteral("x")},
        {"Bytes", QByteArray("\x00\x01\xff", 3)},
        {"Texts", QStringList{"a", "", "c"}},
        {"Ints", QList<qint64>{1, -2, 2147483647}},
        {"ColourList", QList<qint64>{2, 0}},
        {"Doubles", QList<double>{0.25, -1}},
    };
    TTestDerived obj;
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.prop);
        const TRttiProperty& p = Prop(TTestDerived::StaticClass(), c.prop);
        p.setValue(obj, c.value);
        // Name cannot be compared through its getter, which adds the prefix, so the field is
        // checked instead.
        if (QLatin1String(c.prop) == QLatin1String("Name"))
            EXPECT_EQ(obj.fName, "x");
        else
            EXPECT_EQ(p.getValue(obj), c.value);
    }
    // Looks at the members themselves, because a getter and setter that were wrong in matching
    // ways would still pass the round trip above.
    EXPECT_EQ(obj.fU64, ~quint64(0));
    EXPECT_EQ(obj.fColours, (TSetOf<TTestColour>{TTestColour::Red, TTestColour::Blue}));
    EXPECT_EQ(obj.fChar, QChar(0x20AC));
    EXPECT_EQ(obj.fCount, -2147483647 - 1);
    EXPECT_TRUE(obj.fCountSet); // through the setter
}

TEST(RttiClass, ValuesOutOfRangeOrOfAnotherKindAreRefused)
{
    // Several numbers lie just past an end: 128 for I8, 3 for Colour after Blue at 2, and 8 for
    // Colours, whose bit 3 belongs to no member. List elements are checked too, as 1 shifted left
    // by 40 does not fit a qint32. Text is not parsed into numbers, and a list of integers is
    // refused for Texts even when it is empty.
    const ValueCase cases[] = {
        {"Count", qint64(2147483648)}, {"I8", qint64(128)},           {"U16", qint64(-1)},
        {"Char", qint64(0x10000)},     {"Colour", qint64(3)},         {"Colour", qint64(-1)},
        {"Colours", qint64(8)},        {"Flag", qint64(2)},           {"Count", QStringLiteral("1")},
        {"Name", qint64(1)},           {"Ints", QList<qint64>{1LL << 40}}, {"Texts", QList<qint64>{}},
        {"Double", QStringLiteral("0.5")},
    };
    TTestDerived obj;
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.prop);
        EXPECT_THROW(Prop(TTestDerived::StaticClass(), c.prop).setValue(obj, c.value), EConvertError);
    }
    // A refused value must leave the field as it was; both still have their initial values.
    EXPECT_EQ(obj.fCount, 0);
    EXPECT_EQ(obj.fColour, TTestColour::Red);
}

TEST(RttiClass, ObjectSettersTakeOwnershipAndRefuseOtherClasses)
{
    // Taken as a base line, so the checks do not depend on the count being zero at the start.
    const int alive = TTestPart::sAlive;
    {
        TTestDerived obj;
        const TRttiProperty& part = Prop(TTestDerived::StaticClass(), "Part");
        EXPECT_EQ(part.getObject(obj), nullptr);
        auto p = std::make_unique<TTestPart>();
        // Kept for comparison, since p is empty once it has been moved into the property.
        TTestPart* raw = p.get();
        part.setObject(obj, std::move(p));
        EXPECT_EQ(part.getObject(obj), raw);
        EXPECT_THROW(part.setObject(obj, std::make_unique<TTestOtherPart>()), EConvertError);
        EXPECT_EQ(obj.fPart.get(), raw); // unchanged by the refused one

        const TRttiProperty& parts = Prop(TTestDerived::StaticClass(), "Parts");
        std::vector<std::unique_ptr<TRttiObject>> items;
        items.push_back(std::make_unique<TTestPart>());
        // A null element is accepted and keeps its place, so the list has three entries but only
        // two parts.
        items.push_back(nullptr);
        items.push_back(std::make_unique<TTestPart>());
        parts.setItems(obj, std::move(items));
        ASSERT_EQ(obj.fParts.size(), 3u);
        EXPECT_EQ(obj.fParts[1], nullptr);
        // The pointers returned are the ones fParts owns, so they must not be deleted here.
        const std::vector<TRttiObject*> got = parts.getItems(obj);
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[0], obj.fParts[0].get());

        std::vector<std::unique_ptr<TRttiObject>> bad;
        bad.push_back(std::make_unique<TTestPart>());
        // The wrong class comes second, after an element that would be accepted, so the test shows
        // that the list is refused as a whole and fParts is not half replaced.
        bad.push_back(std::make_unique<TTestOtherPart>());
        EXPECT_THROW(parts.setItems(obj, std::move(bad)), EConvertError);
        EXPECT_EQ(obj.fParts.size(), 3u);

        const TRttiProperty& loose = Prop(TTestDerived::StaticClass(), "Loose");
        std::vector<std::unique_ptr<TRttiObject>> more;
        more.push_back(std::make_unique<TTestPart>());
        loose.setItems(obj, std::move(more));
        ASSERT_EQ(obj.fLoose.size(), 1);
        EXPECT_EQ(loose.getItems(obj).at(0), obj.fLoose[0]);
        // One part in Part, two in Parts beside the null, and one in Loose make four. The valid
        // part from the refused list must already be gone, or the count would be five.
        EXPECT_EQ(TTestPart::sAlive, alive + 4);
    }
    EXPECT_EQ(TTestPart::sAlive, alive); // nothing leaked, nothing freed twice
}

TEST(RttiEnum, NamesAndOrdinals)
{
    const TRttiEnumType& e = RttiEnumTypeOf(TTestColour{});
    EXPECT_EQ(e.Name(), "TTestColour");
    EXPECT_EQ(e.ValueNames(), (QStringList{"Red", "Green", "Blue"}));
    EXPECT_EQ(e.Size(), 1);
    // Look-up ignores case unless told otherwise, and an unknown name gives -1, which is no valid
    // ordinal.
    EXPECT_EQ(e.OrdinalOf("blue"), 2);
    EXPECT_EQ(e.OrdinalOf("blue", Qt::CaseSensitive), -1);
    EXPECT_EQ(e.OrdinalOf("Purple"), -1);
    EXPECT_EQ(e.NameOf(1), "Green");
    // An ordinal past the last name gives an empty string and does not throw.
    EXPECT_EQ(e.NameOf(3), "");
    EXPECT_EQ(RttiBooleanEnum().ValueNames(), (QStringList{"False", "True"}));
}

// Calendar fields and the day count they stand for, used in both directions.
struct DateCase
{
    int y, mo, d, h, mi, s, ms;
    double days;
};

TEST(RttiDateTime, DayCountsBothWays)
{
    // Day 0 is 30 December 1899, and the fraction is the time of day. Before day 0 the fraction
    // still counts forward from midnight: -1.25 is day -1 plus a quarter of a day, so 29 December
    // at 06:00 and not 28 December at 18:00. The last case is one millisecond short of a full day.
    const DateCase cases[] = {
        {1899, 12, 30, 0, 0, 0, 0, 0.0},     {1900, 1, 1, 0, 0, 0, 0, 2.0},
        {2000, 1, 1, 12, 0, 0, 0, 36526.5}, {1899, 12, 29, 6, 0, 0, 0, -1.25},
        {2024, 2, 29, 18, 0, 0, 0, 45351.75}, {1899, 12, 30, 23, 59, 59, 999, 0.99999998842592596},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.days);
        EXPECT_DOUBLE_EQ(TDateTime::FromFields(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms).value, c.days);
        // The way back must hit the exact millisecond. Cutting off a product that came out
        // slightly below 86399999 would lose one, so this is where rounding shows.
        const QDateTime q = TDateTime(c.days).ToQDateTime();
        EXPECT_EQ(q.date(), QDate(c.y, c.mo, c.d));
        EXPECT_EQ(q.time(), QTime(c.h, c.mi, c.s, c.ms));
    }
}

struct XSDateCase
{
    const char* text;
    const char* written; // null: the same
};

TEST(RttiXSDateTime, TextFormsRoundTrip)
{
    // The written form has three digits of fraction: a missing one is filled with zeros and a
    // longer one is shortened. Surrounding blanks are dropped. The zone is kept as it was given,
    // so +00:00 does not turn into Z and a text without a zone stays without one.
    const XSDateCase cases[] = {
        {"1899-12-30T00:00:00.000Z", nullptr},
        {"2024-05-06T07:08:09.010", nullptr},
        {"2024-05-06T07:08:09.010+02:00", nullptr},
        {"2024-05-06T07:08:09.010-05:30", nullptr},
        {"2024-05-06T07:08:09", "2024-05-06T07:08:09.000"},
        {" 2024-05-06T07:08:09.1234567Z ", "2024-05-06T07:08:09.123Z"},
        {"2024-05-06T07:08:09+00:00", "2024-05-06T07:08:09.000+00:00"},
    };
    for (const XSDateCase& c : cases) {
        SCOPED_TRACE(c.text);
        TXSDateTime x;
        x.XSToNative(QString::fromLatin1(c.text));
        EXPECT_EQ(x.NativeToXS(), QString::fromLatin1(c.written ? c.written : c.text));
    }
    // Covers fields out of range, a day its month does not have, a blank in place of the T, hour
    // 24, and an offset hour with a single digit.
    for (const char* bad : {"", "2024-13-01T00:00:00", "2024-02-30T00:00:00", "2024-01-01 00:00:00",
                            "2024-01-01T24:00:00", "2024-01-01T00:00:00+1:00", "yesterday"}) {
        SCOPED_TRACE(bad);
        // A new object for each text, so that the check below compares with the initial value, day
        // 0 without a zone.
        TXSDateTime x;
        EXPECT_THROW(x.XSToNative(QString::fromLatin1(bad)), EConvertError);
        EXPECT_EQ(x.NativeToXS(), "1899-12-30T00:00:00.000"); // untouched
    }
    TXSDateTime x;
    x.XSToNative("2000-01-01T12:00:00.000+01:00");
    // The offset is not applied: 12:00+01:00 gives noon, 36526.5, and not 11:00.
    EXPECT_DOUBLE_EQ(x.AsDateTime().value, 36526.5);
    auto y = TXSDateTime::FromDateTime(TDateTime(36526.5), TXSDateTime::Zone::Utc);
    EXPECT_EQ(y->NativeToXS(), "2000-01-01T12:00:00.000Z");
    // Equal although one has the zone +01:00 and the other UTC, as only the date and time fields
    // are compared.
    EXPECT_TRUE(x.SameFields(*y));
}

TEST(RttiXSDecimal, CanonicalTextAndAmounts)
{
    // Pairs of input and canonical text: no plus sign, no needless zeros at either end, a digit
    // before the point, and no minus on zero.
    const std::pair<const char*, const char*> texts[] = {
        {"12.3400", "12.34"}, {"-0.0", "0"}, {"+007", "7"}, {".5", "0.5"}, {"5.", "5"}, {"-1.25", "-1.25"}};
    for (const auto& [in, out] : texts) {
        SCOPED_TRACE(in);
        TXSDecimal d;
        d.XSToNative(QString::fromLatin1(in));
        EXPECT_EQ(d.NativeToXS(), QString::fromLatin1(out));
    }
    // Exponents, a comma as the decimal mark and doubled signs are no part of the accepted form,
    // and neither is a point without digits.
    for (const char* bad : {"", ".", "1e5", "1,5", "--1"}) {
        TXSDecimal d;
        EXPECT_THROW(d.XSToNative(QString::fromLatin1(bad)), EConvertError) << bad;
    }
    // The amount is the value times 10000, with exact halves going to the even neighbour: 1.00005
    // is 10000.5 and gives 10000, while 1.00015 is 10001.5 and gives 10002. Anything above the
    // half goes up, so 1.000051 gives 10001.
    const std::pair<const char*, qint64> amounts[] = {
        {"1.00005", 10000}, {"1.00015", 10002}, {"1.000051", 10001}, {"-2.5", -25000}, {"0.12345", 1234}};
    for (const auto& [text, fixed] : amounts) {
        TXSDecimal d;
        d.XSToNative(QString::fromLatin1(text));
        EXPECT_EQ(d.ToFixed4(), fixed) << text;
    }
    // The way back divides by 10000, so -123450 is -12.3450, and the canonical text drops the last
    // zero.
    EXPECT_EQ(TXSDecimal::FromFixed4(-123450)->NativeToXS(), "-12.345");
    EXPECT_EQ(TXSDecimal::FromFixed4(0)->NativeToXS(), "0");
    TXSDecimal big;
    big.XSToNative("123456789012345");
    EXPECT_THROW(big.ToFixed4(), EConvertError);
}

} // namespace
