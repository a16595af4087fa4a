// The file form, byte for byte: the examples and layout rules of the format.

#include "xml/serializer/testsupport/serializer_test_support.h"
#include "xml/serializer/testsupport/test_records.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace {

// Puts a simple field on each side of both object arrays, so the order of registration and the
// order in the file can differ. Mid, between Items and More, is the field that shows it.
class THolder : public TXMLSerializable
{
    LC_RTTI_CLASS(THolder, TXMLSerializable)
public:
    QString fName;
    std::vector<std::unique_ptr<TTestItem>> fItems;
    std::vector<std::unique_ptr<TTestItem>> fMore;
    int fMid = 0;
    int fAfter = 0;
};

// The middle level of the nesting: an object that holds an array itself and so cannot be written
// in one piece inside its owner. Tail follows the array to show where a simple field lands at that
// depth.
class TMid : public TXMLSerializable
{
    LC_RTTI_CLASS(TMid, TXMLSerializable)
public:
    std::vector<std::unique_ptr<TTestItem>> fItems;
    QString fTail;
};

// Holds one object property that the test fills and one that it leaves null, so both written forms
// of an object property appear in the same file.
class TOuter : public TXMLSerializable
{
    LC_RTTI_CLASS(TOuter, TXMLSerializable)
public:
    std::unique_ptr<TMid> fInner;
    std::unique_ptr<TTestItem> fMissing;
};

// Has simple properties only. The test saves it just as constructed, so these initial values are
// the expected texts: changing one here means changing the expected lines too.
class TConfigLike : public TXMLSerializable
{
    LC_RTTI_CLASS(TConfigLike, TXMLSerializable)
public:
    QString fServer = QStringLiteral("https://lab.example/");
    bool fDevMode = true;
    int fLogLevel = 10;
    double fRatio = 0.5;
};

class TLine : public TXMLSerializable
{
    LC_RTTI_CLASS(TLine, TXMLSerializable)
public:
    int fQty = 0;
};

class TSub : public TXMLSerializable
{
    LC_RTTI_CLASS(TSub, TXMLSerializable)
public:
    QString fCode;
};

// Combines a simple field, an object array, a single object and a string list, because the export
// form lays out each of the four differently.
class TCommandSerial : public TXMLSerializable
{
    LC_RTTI_CLASS(TCommandSerial, TXMLSerializable)
public:
    QString fType;
    std::vector<std::unique_ptr<TLine>> fLines;
    std::unique_ptr<TSub> fSub;
    QStringList fTags;
};

} // namespace

LC_RTTI_IMPLEMENT(THolder)
{
    // The name given here becomes the second half of the tag, after the class name and a dot:
    // THolder.Name. Registration order matters too, since the expected files list the properties
    // by it, apart from simple ones that follow a written array.
    b.Field("Name", &THolder::fName);
    b.Field("Items", &THolder::fItems);
    b.Field("Mid", &THolder::fMid);
    b.Field("More", &THolder::fMore);
    b.Field("After", &THolder::fAfter);
}
LC_RTTI_IMPLEMENT(TMid)
{
    b.Field("Items", &TMid::fItems);
    b.Field("Tail", &TMid::fTail);
}
LC_RTTI_IMPLEMENT(TOuter)
{
    b.Field("Inner", &TOuter::fInner);
    b.Field("Missing", &TOuter::fMissing);
}
LC_RTTI_IMPLEMENT(TConfigLike)
{
    b.Field("Server", &TConfigLike::fServer);
    b.Field("DevMode", &TConfigLike::fDevMode);
    b.Field("LogLevel", &TConfigLike::fLogLevel);
    b.Field("Ratio", &TConfigLike::fRatio);
}
LC_RTTI_IMPLEMENT(TLine)
{
    b.Field("Qty", &TLine::fQty);
}
LC_RTTI_IMPLEMENT(TSub)
{
    b.Field("Code", &TSub::fCode);
}
LC_RTTI_IMPLEMENT(TCommandSerial)
{
    // The underscore belongs to the registered name only: the export form writes this property as
    // Type.
    b.Field("Type_", &TCommandSerial::fType);
    b.Field("Lines", &TCommandSerial::fLines);
    b.Field("Sub", &TCommandSerial::fSub);
    b.Field("Tags", &TCommandSerial::fTags);
}

namespace {

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros need a function that returns void.
// If the file cannot be opened, the test is marked as failed and goes on with empty content.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Lines joined by CR LF after the byte order mark, as the files are.
std::string Lines(std::initializer_list<const char*> lines)
{
    // The three bytes of the UTF-8 byte order mark. They stand in a literal of their own, so no
    // following letter such as a to f can be read as part of the last hex escape.
    std::string out("\xEF\xBB\xBF");
    for (const char* l : lines)
        out.append(l).append("\r\n");
    // The last line gets its CR LF as well, so an expected text matches only output that ends with
    // a line break.
    return out;
}

// Turns the bytes into a std::string so that they compare directly with the result of Lines. With
// the default setup nothing is registered, and an object is then written under its own class name,
// as THolder is below.
std::string Save(const TRttiObject& obj, const TSerializerSetup& setup = {})
{
    return SaveToBytes(obj, setup).toStdString();
}

// Builds the object that corresponds to the golden file: one language with one translation. Each
// part is handed over by move, so the dictionary owns the stamp and the list.
std::unique_ptr<LangDico2> OneTranslationDictionary()
{
    auto d = std::make_unique<LangDico2>();
    d->SetIsoCode(QStringLiteral("en"));
    auto stamp = std::make_unique<TXSDateTime>();
    // Only the zone is set. The date keeps its initial value, which is why the golden file holds
    // 1899-12-30T00:00:00.000Z, with the Z coming from this line.
    stamp->TimeZone = TXSDateTime::Zone::Utc;
    d->SetLastUpdate(std::move(stamp));
    auto t = std::make_unique<Translation2>();
    t->SetInitialString(QStringLiteral("Common.GroupeProduitPhotographe.Tirages.Format001"));
    t->SetTranslatedString(QStringLiteral("Group 001"));
    // Filled by push_back because a vector of unique_ptr cannot be built from a braced list: an
    // initializer list copies its elements.
    std::vector<std::unique_ptr<Translation2>> list;
    list.push_back(std::move(t));
    d->SetTranslations(std::move(list));
    return d;
}

// Checks the golden file in both directions: a built object must give its bytes, and an object
// loaded from it must give them again. A fault that cancels itself out between writing and reading
// would still show against the file.
TEST(SerializerFormat, DictionaryExampleByteForByte)
{
    // Read as raw bytes, so the byte order mark and the CR LF line ends count. An editor or
    // checkout that changes line ends in this file breaks the comparison.
    const std::string golden = ReadFile(QStringLiteral(LC_SOURCE_DIR "/xml/serializer/testdata/langdico2.xml")).toStdString();
    auto d = OneTranslationDictionary();
    EXPECT_EQ(Save(*d, [](TXMLSerializer& s) {
                  s.ClassRegister<LangDico2>();
                  s.ClassRegister<Translation2>();
              }),
              golden);

    TXMLSerializer s;
    s.ClassRegister<LangDico2>();
    s.ClassRegister<Translation2>();
    s.LoadFromFile(QStringLiteral(LC_SOURCE_DIR "/xml/serializer/testdata/langdico2.xml"));
    std::unique_ptr<LangDico2> back = s.LoadObjectAs<LangDico2>();
    EXPECT_EQ(back->IsoCode(), "en");
    // Stops the test here if the stamp is missing, because the next check dereferences it. The
    // size check on the translations guards the index 0 in the same way.
    ASSERT_TRUE(back->LastUpdate());
    EXPECT_EQ(back->LastUpdate()->NativeToXS(), "1899-12-30T00:00:00.000Z");
    ASSERT_EQ(back->Translations().size(), 1u);
    EXPECT_EQ(back->Translations()[0]->TranslatedString(), "Group 001");
    EXPECT_TRUE(back->Translations()[0]->IsInitialStringStored());
    // Saves without registering anything and still matches, since registering a class without a
    // name gives it the same name it has by default.
    EXPECT_EQ(Save(*back), golden); // and out again the same
}

TEST(SerializerFormat, ObjectWithOnlySimplePropertiesIsWrittenInOnePiece)
{
    TConfigLike cfg;
    // The registered name replaces the class name in the object element and in the prefix of each
    // property. An object written in one piece is also indented by two under the root, unlike the
    // objects with filled arrays below, which start in the first column.
    EXPECT_EQ(Save(cfg, [](TXMLSerializer& s) { s.ClassRegister<TConfigLike>(QStringLiteral("Config")); }),
              Lines({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                     "<XmlSerializerV1_0>",
                     "  <Config>",
                     "    <Config.Server type=\"UString\">https://lab.example/</Config.Server>",
                     "    <Config.DevMode type=\"Enumeration\">true</Config.DevMode>",
                     "    <Config.LogLevel type=\"Int64\">10</Config.LogLevel>",
                     "    <Config.Ratio type=\"Double\">0.5</Config.Ratio>",
                     "  </Config>",
                     "</XmlSerializerV1_0>"}));
}

// Name comes before the first array and stays in place. Mid is reached after Items has been
// written, so it waits until More is done as well, and the file order becomes Name, Items, More,
// Mid, After.
TEST(SerializerFormat, SimplePropertiesAfterAnArrayAreHeldBackToTheEnd)
{
    THolder h;
    h.fName = QStringLiteral("n");
    h.fItems.push_back(std::make_unique<TTestItem>(QStringLiteral("a")));
    h.fItems.push_back(std::make_unique<TTestItem>(QStringLiteral("b")));
    h.fMid = 1;
    h.fMore.push_back(std::make_unique<TTestItem>(QStringLiteral("c")));
    h.fAfter = 3;
    // Items stand four spaces deeper than their array element, not two: THolder.Items is at column
    // 2, TTestItem at 6 and its Label at 8. The name attribute is the index and starts again at 0
    // for each array.
    EXPECT_EQ(Save(h), Lines({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                              "<XmlSerializerV1_0>",
                              "<THolder>",
                              "  <THolder.Name type=\"UString\">n</THolder.Name>",
                              "  <THolder.Items type=\"Array\">",
                              "      <TTestItem name=\"0\">",
                              "        <TTestItem.Label type=\"UString\">a</TTestItem.Label>",
                              "      </TTestItem>",
                              "      <TTestItem name=\"1\">",
                              "        <TTestItem.Label type=\"UString\">b</TTestItem.Label>",
                              "      </TTestItem>",
                              "  </THolder.Items>",
                              "  <THolder.More type=\"Array\">",
                              "      <TTestItem name=\"0\">",
                              "        <TTestItem.Label type=\"UString\">c</TTestItem.Label>",
                              "      </TTestItem>",
                              "  </THolder.More>",
                              "  <THolder.Mid type=\"Int64\">1</THolder.Mid>",
                              "  <THolder.After type=\"Int64\">3</THolder.After>",
                              "</THolder>",
                              "</XmlSerializerV1_0>"}));
}

// Follows the indentation through two open objects: TOuter at 0, Inner at 2, TMid at 4, its Items
// at 6, the array items at 10 and their labels at 12. Tail returns to 6, the level of TMid's own
// properties.
TEST(SerializerFormat, NestedOpenObjectsIndentByDepth)
{
    TOuter o;
    o.fInner = std::make_unique<TMid>();
    o.fInner->fItems.push_back(std::make_unique<TTestItem>(QStringLiteral("a")));
    o.fInner->fItems.push_back(nullptr); // a missing item leaves a gap in the numbering
    o.fInner->fItems.push_back(std::make_unique<TTestItem>(QStringLiteral("b")));
    o.fInner->fTail = QStringLiteral("t");
    // The null item writes nothing, yet the next one keeps its position in the vector as its name,
    // so the numbers go from 0 to 2. A null object property differs: Missing is still written, as
    // an empty element.
    EXPECT_EQ(Save(o), Lines({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                              "<XmlSerializerV1_0>",
                              "<TOuter>",
                              "  <TOuter.Inner type=\"Object\">",
                              "    <TMid>",
                              "      <TMid.Items type=\"Array\">",
                              "          <TTestItem name=\"0\">",
                              "            <TTestItem.Label type=\"UString\">a</TTestItem.Label>",
                              "          </TTestItem>",
                              "          <TTestItem name=\"2\">",
                              "            <TTestItem.Label type=\"UString\">b</TTestItem.Label>",
                              "          </TTestItem>",
                              "      </TMid.Items>",
                              "      <TMid.Tail type=\"UString\">t</TMid.Tail>",
                              "    </TMid>",
                              "  </TOuter.Inner>",
                              "  <TOuter.Missing type=\"Object\"/>",
                              "</TOuter>",
                              "</XmlSerializerV1_0>"}));
}

// Checks the export form as a whole: tags without class prefix, no type or name attributes, the
// two schema namespaces on the document element, and an indentation of its own for arrays, objects
// and string lists.
TEST(SerializerFormat, ExportFormForTheLaboratory)
{
    TCommandSerial c;
    c.fType = QStringLiteral("x");
    c.fLines.push_back(std::make_unique<TLine>());
    c.fLines[0]->fQty = 1;
    c.fSub = std::make_unique<TSub>();
    c.fSub->fCode = QStringLiteral("c");
    c.fTags = QStringList{QStringLiteral("p"), QStringLiteral("q")};
    const std::string out = Save(c, [](TXMLSerializer& s) {
        // CommandSerial and LigneDeCommande appear as element names. TSub needs no name here,
        // because in this form the properties of a single object stand directly inside the
        // property element, with no class element between them.
        s.ClassRegister<TCommandSerial>(QStringLiteral("CommandSerial"));
        s.ClassRegister<TLine>(QStringLiteral("LigneDeCommande"));
        // A null root name leaves out the XmlSerializerV1_0 element, so CommandSerial becomes the
        // document element and can carry the namespace declarations.
        s.XMLSettings().SetXMLRootId(QString());
        s.SetStorageOptions({TxsStorageOptionTypes::soDotNetExport});
        // Leaves out the type attributes, which the other expected files carry on each property
        // element.
        s.SetAddType(false);
    });
    EXPECT_EQ(out, Lines({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                          "<CommandSerial xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">",
                          "<Type>x</Type>",
                          "<Lines>",
                          "    <LigneDeCommande>",
                          "      <Qty>1</Qty>",
                          "    </LigneDeCommande>",
                          "</Lines>",
                          "  <Sub>",
                          "    <Code>c</Code>",
                          "  </Sub>",
                          "<Tags>",
                          "  <Item>p</Item>",
                          "  <Item>q</Item>",
                          "</Tags>",
                          "</CommandSerial>"}));
}

// Without the surrounding root the object moves one level to the left: TSub stands at column 0 and
// its property at 2.
TEST(SerializerFormat, WithoutRootElementTheObjectIsTheDocumentElement)
{
    TSub sub;
    sub.fCode = QStringLiteral("c");
    EXPECT_EQ(Save(sub, [](TXMLSerializer& s) { s.XMLSettings().SetXMLRootId(QString()); }),
              Lines({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<TSub>",
                     "  <TSub.Code type=\"UString\">c</TSub.Code>", "</TSub>"}));
}

TEST(SerializerFormat, StandaloneDeclaration)
{
    TSub sub;
    const std::string out = Save(sub, [](TXMLSerializer& s) { s.XMLSettings().SetStandalone(TxsStandaloneType::Yes); });
    // Compares the beginning only, up to the first line break, since the declaration is all that
    // the setting should change. The standalone attribute must come after the encoding.
    EXPECT_TRUE(QByteArray::fromStdString(out).startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"));
}

TEST(SerializerFormat, TheSettingsEncodingWithItsByteOrderMark)
{
    TSub sub;
    // One character that takes a single UTF-16 unit and one that needs a surrogate pair, so both
    // lengths pass through the writer and the reader.
    sub.fCode = QStringLiteral("\u00e9\U0001F4F7");
    const QByteArray out = SaveToBytes(sub, [](TXMLSerializer& s) {
        // The blanks around the name are deliberate: the setter drops them, and the next check
        // expects plain UTF-16.
        s.XMLSettings().SetEncoding(QStringLiteral("  UTF-16  "));
        EXPECT_EQ(s.XMLSettings().Encoding(), "UTF-16");
        EXPECT_TRUE(s.XMLSettings().IsEncodingStored());
    });
    // An ASSERT because the decoding below skips these two bytes without looking at them again.
    ASSERT_TRUE(out.startsWith("\xFF\xFE")); // little-endian, as the station's files
    // Skips the two bytes of the mark and counts in 16-bit units, hence the division by 2. Without
    // a mark fromUtf16 takes the byte order of the machine, so this check assumes a little-endian
    // one.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(out.constData() + 2), (out.size() - 2) / 2);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<XmlSerializerV1_0>\r\n"));
    EXPECT_TRUE(text.contains("<TSub.Code type=\"UString\">\u00e9\U0001F4F7</TSub.Code>"));

    TXMLSerializer r;
    r.ClassRegister<TSub>();
    // The reader is not told the encoding; it has to find it from the bytes themselves.
    r.LoadFromStream(StreamOf(out));
    EXPECT_EQ(r.LoadObjectAs<TSub>()->fCode, sub.fCode);

    TxsXMLSettings defaults;
    // A null name falls back to UTF-8, and utf-8 in small letters counts as that same default, so
    // neither leaves the encoding without a usable value and the second is not reported as stored.
    defaults.SetEncoding(QString());
    EXPECT_EQ(defaults.Encoding(), "UTF-8");
    defaults.SetEncoding(QStringLiteral("utf-8"));
    EXPECT_FALSE(defaults.IsEncodingStored());
}

// One property of TTestAllKinds as it is written.
struct ValueLine
{
    // The registered property name, used to find the element in the output. It also labels the
    // case when no line is expected.
    const char* name;
    // Changes one field of a newly made object; the others keep their initial values, so the cases
    // do not affect each other.
    std::function<void(TTestAllKinds&)> set;
    const char* line; // null: no element at all
};

TEST(SerializerFormat, TypeNamesAndValueTexts)
{
    // Some values worked out: Shades holds bits 0 and 2, so 1 + 4 = 5. Money counts
    // ten-thousandths, so 123456 is 12.3456. 2000-01-01 is day 36526 and 18 hours are 0.75 of a
    // day. The single 0.1f is widened to double first, which gives 0.100000001490116. The lowest
    // Big is written as a subtraction because 9223372036854775808 does not fit a signed 64-bit
    // literal.
    const ValueLine cases[] = {
        {"Int", [](TTestAllKinds& o) { o.fInt = -42; }, "<TTestAllKinds.Int type=\"Int64\">-42</TTestAllKinds.Int>"},
        {"Small", [](TTestAllKinds& o) { o.fSmall = -128; }, "<TTestAllKinds.Small type=\"Int64\">-128</TTestAllKinds.Small>"},
        {"Cardinal", [](TTestAllKinds& o) { o.fCardinal = 4294967295u; },
         "<TTestAllKinds.Cardinal type=\"Int64\">4294967295</TTestAllKinds.Cardinal>"},
        {"Big", [](TTestAllKinds& o) { o.fBig = -9223372036854775807LL - 1; },
         "<TTestAllKinds.Big type=\"Int64\">-9223372036854775808</TTestAllKinds.Big>"},
        {"Char", [](TTestAllKinds& o) { o.fChar = QChar(0x20AC); }, "<TTestAllKinds.Char type=\"Int64\">8364</TTestAllKinds.Char>"},
        {"Flag", [](TTestAllKinds& o) { o.fFlag = false; }, "<TTestAllKinds.Flag type=\"Enumeration\">false</TTestAllKinds.Flag>"},
        {"Single", [](TTestAllKinds& o) { o.fSingle = 0.1f; },
         "<TTestAllKinds.Single type=\"Double\">0.100000001490116</TTestAllKinds.Single>"},
        {"Double", [](TTestAllKinds& o) { o.fDouble = 1.0 / 3; },
         "<TTestAllKinds.Double type=\"Double\">0.333333333333333</TTestAllKinds.Double>"},
        {"Money", [](TTestAllKinds& o) { o.fMoney = {123456}; },
         "<TTestAllKinds.Money type=\"Double\">12.3456</TTestAllKinds.Money>"},
        {"When", [](TTestAllKinds& o) { o.fWhen = TDateTime::FromFields(2000, 1, 1, 18); },
         "<TTestAllKinds.When type=\"Double\">36526.75</TTestAllKinds.When>"},
        {"Shade", [](TTestAllKinds& o) { o.fShade = TTestShade::shDark; },
         "<TTestAllKinds.Shade type=\"Enumeration\">shDark</TTestAllKinds.Shade>"},
        {"Shades", [](TTestAllKinds& o) { o.fShades = {TTestShade::shLight, TTestShade::shTrue}; },
         "<TTestAllKinds.Shades type=\"Int64\">5</TTestAllKinds.Shades>"},
        {"Text", [](TTestAllKinds& o) { o.fText = QStringLiteral("a&b<c>d\"e'f"); },
         "<TTestAllKinds.Text type=\"UString\">a&amp;b&lt;c&gt;d&quot;e&apos;f</TTestAllKinds.Text>"},
        {"Text", [](TTestAllKinds& o) { o.fText.clear(); }, "<TTestAllKinds.Text type=\"UString\"></TTestAllKinds.Text>"},
        {"Stamp", [](TTestAllKinds& o) { o.fStamp.reset(); }, nullptr},
        {"Stamp", [](TTestAllKinds& o) { o.fStamp = std::make_unique<TXSDateTime>(); o.fStamp->XSToNative("2024-05-06T07:08:09.010+02:00"); },
         "<TTestAllKinds.Stamp type=\"XSDateTime\">2024-05-06T07:08:09.010+02:00</TTestAllKinds.Stamp>"},
        {"Amount", [](TTestAllKinds& o) { o.fAmount = TXSDecimal::FromFixed4(-12345); },
         "<TTestAllKinds.Amount type=\"XS:Decimal\">-1.2345</TTestAllKinds.Amount>"},
        {"Names", [](TTestAllKinds& o) { o.fNames.clear(); }, nullptr},
        {"Numbers", [](TTestAllKinds& o) { o.fNumbers = {1, -2, 2147483647}; },
         "<TTestAllKinds.Numbers type=\"ArrayOfInt32\">1; -2; 2147483647</TTestAllKinds.Numbers>"},
        {"Bytes", [](TTestAllKinds& o) { o.fBytes = QByteArray("\x00\xff", 2); },
         "<TTestAllKinds.Bytes type=\"ArrayOfByte\">AP8=</TTestAllKinds.Bytes>"},
        {"ShadeList", [](TTestAllKinds& o) { o.fShadeList = {TTestShade::shTrue, TTestShade::shLight}; },
         "<TTestAllKinds.ShadeList type=\"ArrayOfEnumeration\">shTrue; shLight</TTestAllKinds.ShadeList>"},
        {"Flags", [](TTestAllKinds& o) { o.fFlags = {true, false}; },
         "<TTestAllKinds.Flags type=\"ArrayOfEnumeration\">True; False</TTestAllKinds.Flags>"},
        {"Items", [](TTestAllKinds& o) { o.fItems.clear(); }, nullptr},
    };
    for (const ValueLine& c : cases) {
        SCOPED_TRACE(c.line ? c.line : c.name);
        TTestAllKinds o;
        c.set(o);
        const QString out = QString::fromStdString(Save(o));
        // The blank at the end keeps similar names apart: without it, Shade would also match
        // Shades and ShadeList, and Flag would match Flags.
        const QString open = QStringLiteral("<TTestAllKinds.%1 ").arg(QLatin1String(c.name));
        // Splits at CR LF and keeps the lines that contain the opening tag, so a case works only
        // if its whole element stands on one line.
        const QStringList found = out.split(QStringLiteral("\r\n")).filter(open);
        if (!c.line) {
            // An unset stamp, an empty string list and an empty object list leave no trace at all,
            // not even an empty element. An empty text, by contrast, is written as an opening and
            // a closing tag.
            EXPECT_TRUE(found.isEmpty()) << found.join("|").toStdString();
        } else {
            ASSERT_EQ(found.size(), 1);
            // The indentation is cut off first, as the layout tests above already cover it.
            EXPECT_EQ(found[0].trimmed(), QString::fromUtf8(c.line));
        }
    }
}

// A locale whose decimal separator is a comma, built for the test (the
// machine may have none installed).
class CommaLocale
{
public:
    // Compiles the locale into a temporary directory, points the C library at it and switches both
    // the C and the Qt default locale. The order matters: setlocale can find the new locale only
    // once it has been built and LOCPATH is set.
    CommaLocale()
    {
        QProcess p;
        p.start(QStringLiteral("localedef"), {QStringLiteral("-c"), QStringLiteral("-i"), QStringLiteral("de_DE"),
                                              QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                              fDir.filePath(QStringLiteral("de_DE.UTF-8"))});
        // The result is not examined here. If localedef is absent, fails or takes longer than 60
        // seconds, setlocale below finds no such locale and fOk stays false.
        p.waitForFinished(60000);
        qputenv("LOCPATH", fDir.path().toLocal8Bit());
        // Being accepted is not enough: the separator must really be a comma, or the test would
        // pass without testing anything. localeconv is asked only after setlocale has succeeded.
        fOk = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr && *std::localeconv()->decimal_point == ',';
        // Qt keeps a default locale of its own, apart from the one setlocale changes, so it needs
        // its own switch.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    // Puts the process into the C locale so that later tests do not run with a decimal comma. The
    // body runs before fDir is destroyed, so the locale is left before its files are removed.
    ~CommaLocale()
    {
        std::setlocale(LC_ALL, "C");
        qunsetenv("LOCPATH");
        QLocale::setDefault(QLocale::c());
    }
    bool Ok() const { return fOk; }

private:
    QTemporaryDir fDir;
    bool fOk = false;
};

struct FloatCase
{
    double value;
    const char* text;
};

// Runs the same cases twice, first under the C locale and then with a decimal comma, and expects
// identical texts, since a file must not depend on the machine that writes it.
TEST(SerializerFormat, FloatsWithFifteenDigitsUnderEveryLocale)
{
    // 0.1 + 0.2 is slightly above 0.3 as a double, and 15 digits round it to 0.3. Fifteen digits
    // before the point are written plainly, while 1e15 would need sixteen and takes an exponent.
    // On the small side 0.00001 is still plain and 0.0000099 becomes 9.9E-6.
    const FloatCase cases[] = {
        {0.5, "0.5"}, {-0.5, "-0.5"}, {0, "0"}, {1, "1"}, {100, "100"}, {0.1 + 0.2, "0.3"},
        {123456789012345.0, "123456789012345"}, {1e15, "1E15"}, {1.5e20, "1.5E20"}, {0.00001, "0.00001"},
        {0.000012345, "0.000012345"}, {0.0000099, "9.9E-6"}, {-1.25e-300, "-1.25E-300"},
        {1234.5678, "1234.5678"}, {2.0 / 3, "0.666666666666667"}, {9.99999999999999999e14, "1E15"},
        {std::numeric_limits<double>::infinity(), "INF"}, {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::nan(""), "NAN"},
    };
    auto check = [&cases] {
        for (const FloatCase& c : cases) {
            SCOPED_TRACE(c.text);
            TTestAllKinds o;
            o.fDouble = c.value;
            // A date is stored as a floating-point number of days, so it has to give the same text
            // as the plain double.
            o.fWhen = TDateTime(c.value);
            const QString out = QString::fromStdString(Save(o));
            EXPECT_TRUE(out.contains(QStringLiteral("<TTestAllKinds.Double type=\"Double\">%1</TTestAllKinds.Double>")
                                         .arg(QLatin1String(c.text))));
            EXPECT_TRUE(out.contains(QStringLiteral("<TTestAllKinds.When type=\"Double\">%1</TTestAllKinds.When>")
                                         .arg(QLatin1String(c.text))));
            // INF and NAN are checked as written text only. NaN would also fail an equality check,
            // as it is not equal to itself.
            if (std::isfinite(c.value)) {
                // and read back the same under this locale
                TXMLSerializer s;
                s.ClassRegister<TTestAllKinds>();
                s.LoadFromStream(StreamOf(out.toUtf8()));
                EXPECT_EQ(s.LoadObjectAs<TTestAllKinds>()->fDouble, QString::fromLatin1(c.text).toDouble());
            }
        }
    };
    {
        SCOPED_TRACE("C locale");
        check();
    }
    // The locale holds from here to the end of the test. The destructor undoes it even when the
    // ASSERT below returns early.
    CommaLocale comma;
    ASSERT_TRUE(comma.Ok()) << "localedef could not build de_DE.UTF-8 (package locales)";
    SCOPED_TRACE("de_DE locale");
    check();
}

// 120 bytes give 120 / 3 * 4 = 160 characters, so the text is cut into lines of 76, 76 and 8.
TEST(SerializerFormat, BytesInLinesOfSeventySixCharacters)
{
    TTestAllKinds o;
    o.fBytes = QByteArray(120, '\x5a'); // 160 Base64 characters
    const QString out = QString::fromStdString(Save(o));
    const QString b64 = QString::fromLatin1(o.fBytes.toBase64());
    const QString expected = b64.left(76) + "\r\n" + b64.mid(76, 76) + "\r\n" + b64.mid(152);
    // The tags on both sides are part of the comparison, which shows that no line break comes
    // before the first or after the last line of Base64.
    EXPECT_TRUE(out.contains(">" + expected + "</TTestAllKinds.Bytes>")) << out.toStdString();
}

TEST(SerializerFormat, LineFeedInsideTextStaysBare)
{
    TTestAllKinds o;
    o.fText = QStringLiteral("one\ntwo");
    // The line feed belongs to the value and must not grow into CR LF like the layout's own line
    // ends; the check shows both in one string.
    EXPECT_TRUE(QByteArray::fromStdString(Save(o)).contains("<TTestAllKinds.Text type=\"UString\">one\ntwo</TTestAllKinds.Text>\r\n"));
}

TEST(SerializerFormat, SkippedArrayItemsLeaveTheArrayElementEmpty)
{
    THolder h;
    h.fItems.push_back(std::make_unique<TTestItem>(QStringLiteral("a")));
    h.fItems.push_back(std::make_unique<TTestItem>(QStringLiteral("b")));
    int ends = 0;
    const std::string out = Save(h, [&ends](TXMLSerializer& s) {
        // Sets skip for each object it is called with: true for the items and false for the
        // holder, which is therefore saved as usual.
        s.OnStartObjectSave = [](TXMLSerializer&, const TRttiObject* obj, const QString&, const TXmlElement&,
                                 TXmlElement&, bool& skip) { skip = obj->InheritsFrom(TTestItem::StaticClass()); };
        s.OnEndObjectSave = [&ends](TXMLSerializer&, const TRttiObject*, const QString&, const TXmlElement&) { ++ends; };
    });
    // Items held two objects, so its element stays although both were skipped, while the empty
    // More is left out. As no item was written, Mid is not held back and the holder is laid out in
    // one piece, indented under the root.
    EXPECT_EQ(out, Lines({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                          "<XmlSerializerV1_0>",
                          "  <THolder>",
                          "    <THolder.Name type=\"UString\"></THolder.Name>",
                          "    <THolder.Items type=\"Array\"/>",
                          "    <THolder.Mid type=\"Int64\">0</THolder.Mid>",
                          "    <THolder.After type=\"Int64\">0</THolder.After>",
                          "  </THolder>",
                          "</XmlSerializerV1_0>"}));
    EXPECT_EQ(ends, 1); // only the holder: skipped objects get no end event
}

TEST(SerializerFormat, ASaveHandlerMayWriteItsOwnElement)
{
    THolder h;
    h.fItems.push_back(std::make_unique<TTestItem>(QStringLiteral("a")));
    const std::string out = Save(h, [](TXMLSerializer& s) {
        s.OnStartObjectSave = [](TXMLSerializer& ser, const TRttiObject* obj, const QString& name,
                                 const TXmlElement& parent, TXmlElement& result, bool& skip) {
            // Returning early leaves skip and result untouched, so the holder takes the normal
            // path.
            if (!obj->InheritsFrom(TTestItem::StaticClass()))
                return;
            // The name passed in is the item's index; it comes out as the name attribute, ahead of
            // the file attribute added next.
            result = ser.NewNode(parent, QStringLiteral("Picture"), name);
            result->setAttribute(QStringLiteral("file"), static_cast<const TTestItem*>(obj)->fLabel);
            // Keeps the serializer from writing the object itself, while the element placed in
            // result stays. In the test above skip is set without a result, and nothing is written
            // for the item.
            skip = true;
        };
    });
    EXPECT_TRUE(QByteArray::fromStdString(out).contains("    <THolder.Items type=\"Array\">\r\n      <Picture name=\"0\" file=\"a\"/>\r\n"
                             "    </THolder.Items>\r\n"))
        << out;
}

} // namespace
