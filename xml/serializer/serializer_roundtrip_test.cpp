// Saving and loading back: every property kind, the readers' tolerance, the
// class registries and the load events.

#include "xml/serializer/testsupport/serializer_test_support.h"
#include "xml/serializer/testsupport/test_records.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

class TParentHolder;

// Accepts only a TParentHolder as its parent and remembers it, so a test can see which object the
// loader passed in.
class TChildNeedsParent : public TXMLSerializableNeedParent
{
    LC_RTTI_CLASS(TChildNeedsParent, TXMLSerializableNeedParent)
public:
    const TRttiClass* SetParent(TRttiObject* parent) override;
    // Not owned, and not registered as a property, so it does not reach the file. It stays valid
    // as long as the holder that owns this child.
    TRttiObject* fParent = nullptr;
    int fV = 0;
};

// Holds such children both in an array and as a single property, because the loader has to pass
// the parent on in both cases.
class TParentHolder : public TXMLSerializable
{
    LC_RTTI_CLASS(TParentHolder, TXMLSerializable)
public:
    std::vector<std::unique_ptr<TChildNeedsParent>> fKids;
    std::unique_ptr<TChildNeedsParent> fOne;
};

// Does not derive from TParentHolder, so TChildNeedsParent::SetParent would turn it down. The
// tests below use it as the class for the process-wide registry.
class TOtherHolder : public TXMLSerializable
{
    LC_RTTI_CLASS(TOtherHolder, TXMLSerializable)
public:
    std::unique_ptr<TChildNeedsParent> fOne;
};

// Returns null when the parent is accepted and otherwise the class that would have been needed.
// Null and a parent of the wrong class take the same path, and fParent then stays as it was.
const TRttiClass* TChildNeedsParent::SetParent(TRttiObject* parent)
{
    if (!parent || !parent->InheritsFrom(TParentHolder::StaticClass()))
        return &TParentHolder::StaticClass();
    fParent = parent;
    return nullptr;
}

// The initial values differ from an empty string and 0, so after loading one can tell a field that
// was left alone from one that was cleared.
class TLanguagesLike : public TXMLSerializable
{
    LC_RTTI_CLASS(TLanguagesLike, TXMLSerializable)
public:
    std::vector<std::unique_ptr<Translation2>> fChoices;
    QString fDefault = QStringLiteral("constructor");
    int fCount = 7;
};

} // namespace

LC_RTTI_IMPLEMENT(TChildNeedsParent)
{
    b.Field("V", &TChildNeedsParent::fV);
}
LC_RTTI_IMPLEMENT(TParentHolder)
{
    b.Field("Kids", &TParentHolder::fKids);
    b.Field("One", &TParentHolder::fOne);
}
LC_RTTI_IMPLEMENT(TOtherHolder)
{
    b.Field("One", &TOtherHolder::fOne);
}
LC_RTTI_IMPLEMENT(TLanguagesLike)
{
    b.Field("Choices", &TLanguagesLike::fChoices);
    b.Field("Default", &TLanguagesLike::fDefault);
    b.Field("Count", &TLanguagesLike::fCount);
}

namespace {

// Registers T under its own class name before the setup runs. A setup passed in must therefore not
// give T another main name, because ClassRegister refuses a second one; it is the place for the
// classes of nested objects.
template <class T>
std::unique_ptr<T> LoadBytes(const QByteArray& bytes, const TSerializerSetup& setup = {})
{
    TXMLSerializer s;
    s.ClassRegister<T>();
    if (setup)
        setup(s);
    s.LoadFromStream(StreamOf(bytes));
    return s.LoadObjectAs<T>();
}

// Gives each property a value that a careless writer or reader would damage: limits of the integer
// types, signs, markup characters, line feeds, empty strings between filled ones and binary data.
void FillAll(TTestAllKinds& o)
{
    // The lowest int is written as a subtraction because 2147483648 alone does not fit an int. The
    // last entry of fNumbers is written that way for the same reason.
    o.fInt = -2147483647 - 1;
    o.fSmall = 127;
    // Above 2147483647, so it survives only if it is handled as unsigned or in a wider type.
    o.fCardinal = 4000000000u;
    o.fBig = 9223372036854775807LL;
    o.fChar = QChar(0xE9);
    o.fFlag = true;
    // 0.25 is exact in binary, so the value can be compared for equality after the detour through
    // decimal text.
    o.fSingle = 0.25f;
    o.fDouble = -1.5e-7;
    o.fMoney = {-987654321};
    o.fWhen = TDateTime::FromFields(2024, 2, 29, 13, 14, 15, 500);
    o.fShade = TTestShade::shTrue;
    o.fShades = {TTestShade::shDark, TTestShade::shTrue};
    // Holds the characters that need escaping, one outside the 16-bit range and a line feed, which
    // must all come back unchanged.
    o.fText = QStringLiteral("<é & \U0001F4F7 \"q\" 'a'>\nline two");
    o.fStamp = std::make_unique<TXSDateTime>();
    o.fStamp->XSToNative("2023-11-05T23:59:59.999-03:00");
    o.fAmount = TXSDecimal::FromFixed4(1234567);
    o.fChild = std::make_unique<TTestItem>(QStringLiteral("child"));
    o.fItems.push_back(std::make_unique<TTestItem>(QStringLiteral("i0")));
    o.fItems.push_back(std::make_unique<TTestItem>(QString()));
    o.fItems.push_back(std::make_unique<TTestItem>(QStringLiteral("i2")));
    o.fNames = {QStringLiteral("a"), QString(), QStringLiteral("c & d")};
    o.fNumbers = {0, -1, 2147483647, -2147483647 - 1};
    // 200 bytes become 268 Base64 characters, more than one line of 76, so the reader has to cope
    // with line breaks inside the data. The multiples of 7 wrap at 256: index 37 gives 259, stored
    // as 3.
    o.fBytes = QByteArray(200, '\0');
    for (int i = 0; i < o.fBytes.size(); ++i)
        o.fBytes[i] = char(i * 7);
    o.fShadeList = {TTestShade::shDark, TTestShade::shLight, TTestShade::shDark};
    o.fFlags = {false, true, true};
    o.fTail = QStringLiteral("tail");
}

// Compares field by field first, so that a failure names the property, and then saves the loaded
// object again, which must give the same bytes.
TEST(SerializerRoundTrip, EveryPropertyKindComesBack)
{
    TTestAllKinds o;
    FillAll(o);
    const QByteArray bytes = SaveToBytes(o);
    std::unique_ptr<TTestAllKinds> b = LoadBytes<TTestAllKinds>(bytes, [](TXMLSerializer& s) {
        // Needed for the nested objects: Child and Items hold elements named TTestItem, and the
        // reader has to find a class for that name.
        s.ClassRegister<TTestItem>();
    });
    EXPECT_EQ(b->fInt, o.fInt);
    EXPECT_EQ(b->fSmall, o.fSmall);
    EXPECT_EQ(b->fCardinal, o.fCardinal);
    EXPECT_EQ(b->fBig, o.fBig);
    EXPECT_EQ(b->fChar, o.fChar);
    EXPECT_EQ(b->fFlag, o.fFlag);
    EXPECT_EQ(b->fSingle, o.fSingle);
    EXPECT_EQ(b->fDouble, o.fDouble);
    EXPECT_EQ(b->fMoney, o.fMoney);
    // Compared as calendar times because the date is stored as a double, and 15 written digits
    // need not give back the very same one.
    EXPECT_EQ(b->fWhen.ToQDateTime(), o.fWhen.ToQDateTime());
    EXPECT_EQ(b->fShade, o.fShade);
    EXPECT_EQ(b->fShades, o.fShades);
    EXPECT_EQ(b->fText, o.fText);
    ASSERT_TRUE(b->fStamp);
    // Compares the texts: comparing the two pointers would compare addresses.
    EXPECT_EQ(b->fStamp->NativeToXS(), o.fStamp->NativeToXS());
    ASSERT_TRUE(b->fAmount);
    EXPECT_EQ(b->fAmount->ToFixed4(), 1234567);
    ASSERT_TRUE(b->fChild);
    EXPECT_EQ(b->fChild->fLabel, "child");
    // The size must hold before the three items are indexed.
    ASSERT_EQ(b->fItems.size(), 3u);
    EXPECT_EQ(b->fItems[0]->fLabel, "i0");
    EXPECT_EQ(b->fItems[1]->fLabel, ""); // written empty: keeps the constructor's value
    EXPECT_EQ(b->fItems[2]->fLabel, "i2");
    EXPECT_EQ(b->fNames, o.fNames);
    EXPECT_EQ(b->fNumbers, o.fNumbers);
    EXPECT_EQ(b->fBytes, o.fBytes);
    EXPECT_EQ(b->fShadeList, o.fShadeList);
    EXPECT_EQ(b->fFlags, o.fFlags);
    EXPECT_EQ(b->fTail, o.fTail);
    // The loaded tree writes the same bytes again.
    EXPECT_EQ(SaveToBytes(*b), bytes);
}

// Every value the reader accepts is written so that it loads again: where
// 15 digits would round past the largest value, the digits that give it
// back exactly; elsewhere the files' 15 digits.
TEST(SerializerRoundTrip, TheLargestValuesAndTheirNeighboursLoadAgain)
{
    constexpr double kMax = std::numeric_limits<double>::max();
    constexpr float kSingleMax = std::numeric_limits<float>::max();
    // With 15 digits the largest double would become 1.79769313486232E308, which is beyond the
    // range; its next lower neighbour rounds to the same text. Both therefore get 17 digits.
    // 1.79769313486231E308 is still in range and keeps the short form, as does the smallest normal
    // double, whose short text loads as a slightly different number.
    const struct {
        const char* what;
        double value;
        const char* text;
    } doubles[] = {
        {"the largest double", kMax, "1.7976931348623157E308"},
        {"its negative", -kMax, "-1.7976931348623157E308"},
        {"the next below", std::nextafter(kMax, 0.0), "1.7976931348623155E308"},
        {"15 digits below the largest", 1.79769313486231E308, "1.79769313486231E308"},
        // 15 digits that load, not exactly: the files' form stays.
        {"the smallest normal double", std::numeric_limits<double>::min(), "2.2250738585072E-308"},
        {"a date far away", 2958465.99999999, "2958465.99999999"},
    };
    for (const auto& c : doubles) {
        SCOPED_TRACE(c.what);
        TTestAllKinds o;
        o.fDouble = c.value;
        o.fWhen = TDateTime(c.value);
        const QByteArray bytes = SaveToBytes(o);
        // The "<" after the number makes sure that the text ends there; otherwise a longer run of
        // digits would also match.
        EXPECT_TRUE(bytes.contains(QByteArray("<TTestAllKinds.Double type=\"Double\">") + c.text + "<")) << bytes.constData();
        std::unique_ptr<TTestAllKinds> back = LoadBytes<TTestAllKinds>(bytes);
        // Measured against the written text and not c.value, since the short form need not be
        // exact. strtod follows the C locale in force, so this needs one with a decimal point.
        EXPECT_EQ(back->fDouble, std::strtod(c.text, nullptr));
        EXPECT_EQ(back->fWhen.value, std::strtod(c.text, nullptr));
    }
    // A single is written through a double. Fifteen digits of the largest one would be
    // 3.40282346638529E38, which is above the limit, so it gets 17 digits as well.
    const struct {
        const char* what;
        float value;
        const char* text;
    } singles[] = {
        {"the largest single", kSingleMax, "3.4028234663852886E38"},
        {"its negative", -kSingleMax, "-3.4028234663852886E38"},
        {"a single of 15 digits", 0.1f, "0.100000001490116"},
    };
    for (const auto& c : singles) {
        SCOPED_TRACE(c.what);
        TTestAllKinds o;
        o.fSingle = c.value;
        const QByteArray bytes = SaveToBytes(o);
        EXPECT_TRUE(bytes.contains(QByteArray("<TTestAllKinds.Single type=\"Double\">") + c.text + "<")) << bytes.constData();
        // Here the original value itself must come back: 15 digits are more than the nine that
        // identify a single.
        EXPECT_EQ(LoadBytes<TTestAllKinds>(bytes)->fSingle, c.value);
    }
    // Amounts in ten-thousandths: the largest the reader takes, both signs.
    for (const qint64 raw : {qint64(9223372036854774784), qint64(-9223372036854775807 - 1), qint64(12345)}) {
        SCOPED_TRACE(raw);
        TTestAllKinds o;
        o.fMoney.raw = raw;
        const QByteArray bytes = SaveToBytes(o);
        std::unique_ptr<TTestAllKinds> back = LoadBytes<TTestAllKinds>(bytes);
        // Amounts of this size have more digits than the decimal text carries. The first value is
        // 2^63 - 1024, the largest double below 2^63, and the tolerance of 2048 equals two steps
        // between doubles there.
        EXPECT_NEAR(double(back->fMoney.raw), double(raw), 2048.0) << bytes.constData();
        // Shows that the loss happens once at most: what was loaded writes the same text again.
        // For the small amount 12345 this is also the sharper check, as the tolerance above would
        // let a wrong value through.
        EXPECT_EQ(SaveToBytes(*back), bytes) << "and writes the same again";
    }
}

// Tells apart a field that was never set, which leaves no element, and one that was set to an
// empty text, which is written. The way back is not symmetrical: the empty element does not make
// the field set again.
TEST(SerializerRoundTrip, UnsetRecordFieldsStayUnset)
{
    LangDico2 d;
    d.SetIsoCode(QString()); // specified, though empty
    const QByteArray bytes = SaveToBytes(d);
    EXPECT_TRUE(bytes.contains("<LangDico2.IsoCode type=\"UString\"></LangDico2.IsoCode>"));
    EXPECT_FALSE(bytes.contains("LastUpdate"));
    EXPECT_FALSE(bytes.contains("Translations"));
    std::unique_ptr<LangDico2> b = LoadBytes<LangDico2>(bytes);
    EXPECT_FALSE(b->IsLastUpdateStored());
    EXPECT_FALSE(b->IsTranslationsStored());
    // An element without text leaves the field as it was, unset.
    EXPECT_FALSE(b->IsIsoCodeStored());
}

// A property element as a file may have it, and what the object holds after.
struct ReadCase
{
    // A fragment only; AllKindsFile puts it into a complete file.
    const char* element; // inside <TTestAllKinds>
    std::function<bool(const TTestAllKinds&)> check;
};

TEST(SerializerRoundTrip, ReaderAcceptsTheFormsFilesHold)
{
    // The type attribute need not match the property: 2.5 marked as Double goes into an int as 2.
    // The amounts come out as rounding halves to even gives them: 0.00005 is 0.5 ten-thousandths
    // and becomes 0, 2.00015 is 20001.5 and becomes 20002. Set value 3 is bits 0 and 1. In Names
    // the order of the items counts, not their name attribute, so "9" is simply the second string.
    const ReadCase cases[] = {
        {"<TTestAllKinds.Flag type=\"Enumeration\">TRUE</TTestAllKinds.Flag>", [](auto& o) { return o.fFlag; }},
        {"<TTestAllKinds.Flag type=\"Boolean\">True</TTestAllKinds.Flag>", [](auto& o) { return o.fFlag; }},
        {"<TTestAllKinds.Int type=\"Int64\">  -17</TTestAllKinds.Int>", [](auto& o) { return o.fInt == -17; }},
        {"<TTestAllKinds.Int type=\"Integer\">17</TTestAllKinds.Int>", [](auto& o) { return o.fInt == 17; }},
        {"<TTestAllKinds.Int type=\"Double\">2.5</TTestAllKinds.Int>", [](auto& o) { return o.fInt == 2; }},
        {"<TTestAllKinds.Int type=\"UString\">33</TTestAllKinds.Int>", [](auto& o) { return o.fInt == 33; }},
        {"<tTESTaLLkINDS.Int type=\"int64\">5</tTESTaLLkINDS.Int>", [](auto& o) { return o.fInt == 5; }},
        {"<TTestAllKinds.Double type=\"Double\">1.5E-7</TTestAllKinds.Double>", [](auto& o) { return o.fDouble == 1.5e-7; }},
        {"<TTestAllKinds.Double type=\"Int64\">3</TTestAllKinds.Double>", [](auto& o) { return o.fDouble == 3; }},
        {"<TTestAllKinds.Money type=\"Double\">0.00005</TTestAllKinds.Money>", [](auto& o) { return o.fMoney.raw == 0; }},
        {"<TTestAllKinds.Money type=\"Currency\">2.00015</TTestAllKinds.Money>", [](auto& o) { return o.fMoney.raw == 20002; }},
        {"<TTestAllKinds.When type=\"Date\">2000-01-01T18:00:00.000Z</TTestAllKinds.When>",
         [](auto& o) { return o.fWhen.value == 36526.75; }},
        {"<TTestAllKinds.Shade type=\"Enumeration\">SHDARK</TTestAllKinds.Shade>",
         [](auto& o) { return o.fShade == TTestShade::shDark; }},
        {"<TTestAllKinds.Shade type=\"Int64\">2</TTestAllKinds.Shade>", [](auto& o) { return o.fShade == TTestShade::shTrue; }},
        {"<TTestAllKinds.Shades type=\"Int64\">3</TTestAllKinds.Shades>",
         [](auto& o) { return o.fShades == TSetOf<TTestShade>{TTestShade::shLight, TTestShade::shDark}; }},
        {"<TTestAllKinds.Text type=\"String\">  kept  </TTestAllKinds.Text>", [](auto& o) { return o.fText == "  kept  "; }},
        {"<TTestAllKinds.Text type=\"OleStr\"><![CDATA[<raw>&]]></TTestAllKinds.Text>",
         [](auto& o) { return o.fText == "<raw>&"; }},
        {"<TTestAllKinds.Text type=\"UString\"/>", [](auto& o) { return o.fText.isNull(); }},
        {"<TTestAllKinds.Unknown type=\"UString\">x</TTestAllKinds.Unknown>", [](auto& o) { return o.fInt == 0; }},
        {"<TTestAllKinds.Numbers type=\"ArrayOfInt32\"> 1;2 ; -3</TTestAllKinds.Numbers>",
         [](auto& o) { return o.fNumbers == QList<qint32>{1, 2, -3}; }},
        {"<TTestAllKinds.ShadeList type=\"arrayofenumeration\">shdark ;SHLIGHT</TTestAllKinds.ShadeList>",
         [](auto& o) { return o.fShadeList == QList<TTestShade>{TTestShade::shDark, TTestShade::shLight}; }},
        {"<TTestAllKinds.Bytes type=\"ArrayOfByte\">AAEC\r\nAwQ=</TTestAllKinds.Bytes>",
         [](auto& o) { return o.fBytes == QByteArray("\0\1\2\3\4", 5); }},
        {"<TTestAllKinds.Names type=\"ArrayOfString\"><Item name=\"0\">x</Item><Item name=\"9\"/></TTestAllKinds.Names>",
         [](auto& o) { return o.fNames == QStringList{"x", ""}; }},
        {"<TTestAllKinds.Child type=\"Object\"/>", [](auto& o) { return !o.fChild; }},
        {"<TTestAllKinds.Stamp type=\"XSDateTime\">2020-02-02T02:02:02</TTestAllKinds.Stamp>",
         [](auto& o) { return o.fStamp && o.fStamp->NativeToXS() == "2020-02-02T02:02:02.000"; }},
        {"<TTestAllKinds.Amount type=\"XS:Decimal\">-0.50</TTestAllKinds.Amount>",
         [](auto& o) { return o.fAmount && o.fAmount->ToFixed4() == -5000; }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.element);
        // Declared outside the macro because the assignment happens inside ASSERT_NO_THROW and the
        // check after it needs the object.
        std::unique_ptr<TTestAllKinds> o;
        ASSERT_NO_THROW(o = LoadBytes<TTestAllKinds>(AllKindsFile(c.element)));
        EXPECT_TRUE(c.check(*o));
    }
}

TEST(SerializerRoundTrip, MissingPropertiesKeepTheConstructorValues)
{
    // This input has no byte order mark and no XML declaration, and Count precedes Default
    // although it is registered after it, so the reader depends on none of these.
    std::unique_ptr<TLanguagesLike> o = LoadBytes<TLanguagesLike>(
        "<XmlSerializerV1_0><TLanguagesLike><TLanguagesLike.Count type=\"Int64\">3</TLanguagesLike.Count>"
        "<TLanguagesLike.Default type=\"UString\"></TLanguagesLike.Default></TLanguagesLike></XmlSerializerV1_0>");
    EXPECT_EQ(o->fCount, 3);
    // An empty element counts like a missing one: the constructor's text stays. Choices does not
    // occur in the file and remains empty.
    EXPECT_EQ(o->fDefault, "constructor");
    EXPECT_TRUE(o->fChoices.empty());
}

TEST(SerializerRoundTrip, RootNameMatchesInAnyCaseAndAGivenInstanceIsFilled)
{
    TLanguagesLike target;
    // The class is not registered with this serializer. That works because the caller supplies the
    // object and no class has to be looked up by name.
    TXMLSerializer s;
    s.LoadFromStream(StreamOf("<xmlserializerv1_0><TLanguagesLike><TLanguagesLike.Count type=\"Int64\">9</TLanguagesLike.Count>"
                            "</TLanguagesLike></xmlserializerv1_0>"));
    // Compares addresses to show that the given object itself was filled and returned, not a copy.
    EXPECT_EQ(&s.LoadObject(target), &target);
    EXPECT_EQ(target.fCount, 9);
}

TEST(SerializerRegistry, AlternativeNamesAreReadMainNameIsWritten)
{
    // Shared by saving and loading, so both sides know the same names. The true in the second call
    // marks OldTranslation as an alternative, which is accepted when reading but not chosen when
    // writing.
    auto setup = [](TXMLSerializer& s) {
        s.ClassRegister<Translation2>(QStringLiteral("Translation"));
        s.ClassRegister<Translation2>(QStringLiteral("OldTranslation"), true);
        s.ClassRegister<TLanguagesLike>(QStringLiteral("Languages"));
    };
    TLanguagesLike l;
    l.fChoices.push_back(std::make_unique<Translation2>());
    l.fChoices[0]->SetInitialString(QStringLiteral("a"));
    const QByteArray bytes = SaveToBytes(l, setup);
    EXPECT_TRUE(bytes.contains("<Translation name=\"0\">"));
    EXPECT_TRUE(bytes.contains("<Translation.InitialString type=\"UString\">a</Translation.InitialString>"));
    EXPECT_TRUE(bytes.contains("<Languages>"));

    QByteArray old = bytes;
    // Renames the object elements and the prefixes of their properties together, opening and
    // closing tags alike. The stored value "a" does not contain the word, so the data stays the
    // same.
    old.replace("Translation", "OldTranslation");
    for (const QByteArray& file : {bytes, old}) {
        TXMLSerializer s;
        setup(s);
        s.LoadFromStream(StreamOf(file));
        auto back = s.LoadObjectAs<TLanguagesLike>();
        ASSERT_EQ(back->fChoices.size(), 1u);
        EXPECT_EQ(back->fChoices[0]->InitialString(), "a");
    }
}

TEST(SerializerRegistry, ConflictsAndLookups)
{
    TXMLSerializer s;
    s.ClassRegister<TTestItem>(QStringLiteral("Item2"));
    // Uses try and catch instead of EXPECT_THROW because the message is checked too. FAIL returns
    // from the test when no exception comes.
    try {
        s.ClassRegister<TLanguagesLike>(QStringLiteral("Item2"));
        FAIL() << "taken name accepted";
    } catch (const EXSSerializationException& e) {
        EXPECT_EQ(e.Message(), "TXMLSerializer.ClassRegister: a class is already registered with name Item2");
    }
    try {
        s.ClassRegister<TTestItem>(QStringLiteral("Other"));
        FAIL() << "second main name accepted";
    } catch (const EXSSerializationException& e) {
        EXPECT_EQ(e.Message(), "TXMLSerializer.ClassRegister: class TTestItem already registered (given name: Other)");
    }
    EXPECT_TRUE(s.IsClassRegistered(&TTestItem::StaticClass(), QStringLiteral("Item2")));
    // Without a name the answer is no, although the class is registered: it is known as Item2 and
    // not under its class name.
    EXPECT_FALSE(s.IsClassRegistered(&TTestItem::StaticClass()));
    EXPECT_EQ(s.ClassFind(QStringLiteral("Item2")), &TTestItem::StaticClass());
    EXPECT_EQ(s.ClassFind(QStringLiteral("item2")), nullptr); // exact case
    EXPECT_EQ(s.ClassName(&TTestItem::StaticClass(), true), "Item2");
    // With false an unregistered class falls back to its class name; with true the same question
    // throws, as the next block shows.
    EXPECT_EQ(s.ClassName(&TLanguagesLike::StaticClass(), false), "TLanguagesLike");
    try {
        s.ClassName(&TLanguagesLike::StaticClass(), true);
        FAIL();
    } catch (const EXSSerializationException& e) {
        EXPECT_EQ(e.Message(), "TXMLSerializer.ClassName: unsupported class(TLanguagesLike)");
    }
    TTestItem item;
    // Ignores case, unlike ClassFind above. The class name itself no longer fits once the class
    // has been registered under another name.
    EXPECT_TRUE(s.ClassNameForInstanceIsOk(&item, QStringLiteral("ITEM2")));
    EXPECT_FALSE(s.ClassNameForInstanceIsOk(&item, QStringLiteral("TTestItem")));
    s.ClassUnregister(&TTestItem::StaticClass(), QStringLiteral("Item2"));
    EXPECT_EQ(s.ClassFind(QStringLiteral("Item2")), nullptr);
    // The main name for writing stays: only the reading dictionary loses it.
    EXPECT_EQ(s.ClassName(&TTestItem::StaticClass(), true), "Item2");
    // The XML Schema decimal is known process-wide.
    EXPECT_EQ(s.ClassFind(QStringLiteral("Decimal")), &TXSDecimal::StaticClass());
    // A name that no registry knows is an error here, while ClassFind just returns null for it.
    try {
        s.NewObject(QStringLiteral("Nobody"));
        FAIL();
    } catch (const EXSSerializationException& e) {
        EXPECT_EQ(e.Message(), "Xml node Nobody invalid, persistent class not found");
    }
}

TEST(SerializerRegistry, ProcessWideRegistry)
{
    // This registry belongs to the process and not to a serializer, so the entry would be visible
    // to later tests. The unregister call at the end takes it out again.
    TXMLSerializer::GlobalClassRegister(&TOtherHolder::StaticClass(), QStringLiteral("GlobalOther"));
    EXPECT_TRUE(TXMLSerializer::IsGlobalClassRegistered(&TOtherHolder::StaticClass(), QStringLiteral("GlobalOther")));
    try {
        TXMLSerializer::GlobalClassRegister(&TOtherHolder::StaticClass(), QStringLiteral("Again"));
        FAIL();
    } catch (const EXSSerializationException& e) {
        EXPECT_EQ(e.Message(), "TXMLSerializer.GlobalClassRegister: class TOtherHolder already registered (given name: Again)");
    }
    TXMLSerializer s;
    // A serializer made after the registration finds the class without registering it itself, both
    // by name for reading and by class for writing.
    EXPECT_EQ(s.ClassFind(QStringLiteral("GlobalOther")), &TOtherHolder::StaticClass());
    EXPECT_EQ(s.ClassName(&TOtherHolder::StaticClass(), true), "GlobalOther");
    // This serializer's own name wins over the process-wide one.
    s.ClassRegister<TOtherHolder>(QStringLiteral("LocalOther"));
    EXPECT_EQ(s.ClassName(&TOtherHolder::StaticClass(), true), "LocalOther");
    TXMLSerializer::GlobalClassUnregister(&TOtherHolder::StaticClass(), QStringLiteral("GlobalOther"));
    EXPECT_FALSE(TXMLSerializer::IsGlobalClassRegistered(&TOtherHolder::StaticClass(), QStringLiteral("GlobalOther")));
}

TEST(SerializerRegistry, OnlyRegisteredClassesWhenAsked)
{
    TTestAllKinds o;
    o.fChild = std::make_unique<TTestItem>();
    try {
        SaveToBytes(o, [](TXMLSerializer& s) {
            // The outer class is registered so that the refusal can come only from the child,
            // whose class is not.
            s.ClassRegister<TTestAllKinds>();
            s.SetClassesOptions({TxsSpecialClassTypes::scTonlyRegistered});
        });
        FAIL();
    } catch (const EXSSetPropertyException& e) {
        // The outer exception says which property failed and the inner one says why, so a failure
        // deep in a tree can be traced to its place.
        EXPECT_EQ(e.Message(), "XML Serializer. Cannot save property Child of instance of TTestAllKinds");
        // Must hold before the rethrow, because rethrowing a null exception pointer is undefined.
        // Throwing it again is the way to get at the type and message inside.
        ASSERT_TRUE(e.InnerException());
        try {
            std::rethrow_exception(e.InnerException());
        } catch (const EXSSerializationException& inner) {
            EXPECT_EQ(inner.Message(), "TXMLSerializer.ClassName: unsupported class(TTestItem)");
        }
    }
}

TEST(SerializerLoad, ChildrenReceiveTheirParent)
{
    TParentHolder h;
    h.fKids.push_back(std::make_unique<TChildNeedsParent>());
    h.fKids.push_back(std::make_unique<TChildNeedsParent>());
    // A value of its own for the second child, so that the check after loading also shows that the
    // order was kept.
    h.fKids[1]->fV = 2;
    h.fOne = std::make_unique<TChildNeedsParent>();
    std::unique_ptr<TParentHolder> b = LoadBytes<TParentHolder>(SaveToBytes(h), [](TXMLSerializer& s) {
        s.ClassRegister<TChildNeedsParent>();
    });
    ASSERT_EQ(b->fKids.size(), 2u);
    // The parent must be the very object that the load returned, which rules out a temporary that
    // was copied or replaced later.
    EXPECT_EQ(b->fKids[0]->fParent, b.get());
    EXPECT_EQ(b->fKids[1]->fV, 2);
    ASSERT_TRUE(b->fOne);
    EXPECT_EQ(b->fOne->fParent, b.get());
}

TEST(SerializerLoad, HandlerSkipsAtTheStartAndBuildsAtTheEnd)
{
    TTestAllKinds o;
    o.fItems.push_back(std::make_unique<TTestItem>(QStringLiteral("a")));
    o.fItems.push_back(std::make_unique<TTestItem>(QStringLiteral("b")));
    const QByteArray bytes = SaveToBytes(o);
    QStringList partialNames, completeNames, ends;
    TXMLSerializer s;
    s.ClassRegister<TTestAllKinds>();
    s.ClassRegister<TTestItem>();
    // Called twice for each item: first with partial set, when just the element's name is known,
    // and again when the element is complete. Saying skip the first time keeps the serializer from
    // creating the object itself, and the second call can then supply one.
    s.OnStartObjectLoad = [&](TXMLSerializer& ser, TRttiObject*& obj, const QString& name, const TXmlElement& node,
                              bool partial, bool& skip) {
        // Leaves the outer TTestAllKinds to the serializer, which creates it in the usual way.
        if (name != QLatin1String("TTestItem"))
            return;
        if (partial) {
            partialNames << name;
            skip = true; // only the name is known now
            return;
        }
        // The complete element: attributes and the properties not loaded yet.
        const TXmlElement label = ser.FindNodeByTag(node, QStringLiteral("TTestItem.Label"));
        completeNames << node->getAttribute(QStringLiteral("name"));
        // Handed over through the reference and not deleted here; it ends up in fItems, which owns
        // it. The label starts as "made:a" and becomes plain "a" when the Label element is loaded
        // into the object afterwards.
        obj = new TTestItem(QStringLiteral("made:") + (label ? ser.GetNodeValue(label) : QString()));
    };
    s.OnEndObjectLoad = [&](TXMLSerializer&, TRttiObject* obj, const QString& name, const TXmlElement&) {
        ends << name + ":" + obj->ClassName();
    };
    s.LoadFromStream(StreamOf(bytes));
    auto b = s.LoadObjectAs<TTestAllKinds>();
    EXPECT_EQ(partialNames, (QStringList{"TTestItem", "TTestItem"}));
    EXPECT_EQ(completeNames, (QStringList{"0", "1"}));
    ASSERT_EQ(b->fItems.size(), 2u);
    EXPECT_EQ(b->fItems[0]->fLabel, "a"); // its Label element was loaded into the new object
    EXPECT_EQ(b->fItems[1]->fLabel, "b");
    // The end events come from the inside out: both items are finished before the object that
    // contains them.
    EXPECT_EQ(ends, (QStringList{"TTestItem:TTestItem", "TTestItem:TTestItem", "TTestAllKinds:TTestAllKinds"}));
}

TEST(SerializerLoad, XmlDataAndItsTextWithoutObjects)
{
    TXMLSerializer s;
    s.LoadFromStream(StreamOf(AllKindsFile("<TTestAllKinds.Int type=\"Int64\">4</TTestAllKinds.Int>")));
    // Reads the elements without creating objects, so no class needs to be registered.
    s.LoadXmlData();
    // With a null start node the path begins below the root element, which is not named in it. The
    // first step is in small letters on purpose: tags are found in any case.
    const TXmlElement prop = s.FindNodeByTagPath(nullptr, {QStringLiteral("ttestallkinds"), QStringLiteral("TTestAllKinds.Int")});
    ASSERT_TRUE(prop);
    EXPECT_EQ(s.GetNodeValue(prop), "4");
    EXPECT_EQ(s.FindNodeByTagPath(nullptr, {QStringLiteral("nope")}), nullptr);
    // The text carries no byte order mark, unlike a saved file, but has the same declaration,
    // indentation and CR LF line ends.
    EXPECT_EQ(s.XMLString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<XmlSerializerV1_0>\r\n  <TTestAllKinds>\r\n"
                             "    <TTestAllKinds.Int type=\"Int64\">4</TTestAllKinds.Int>\r\n  </TTestAllKinds>\r\n"
                             "</XmlSerializerV1_0>\r\n");
}

} // namespace
