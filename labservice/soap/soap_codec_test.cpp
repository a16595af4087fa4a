// Records of the contract in their SOAP form: written by the registry's
// description, read back from the text, with the contract's naming, flag and
// nil rules.
#include "labservice/contract/records.h"
#include "labservice/soap/soap_codec.h"
#include "labservice/testsupport/record_fill.h"
#include "labservice/testsupport/raised_message.h"

#include <gtest/gtest.h>

namespace {

// Like record_fill::Fill, but nested records and items are the declared
// record or one of its extensions, never an element subtype: a subtype
// carries its record's own type name, so no reader can tell it apart.
void fillWithoutSubtypes(TRttiObject& obj, int seed, int depth = 0)
{
    const auto& props = obj.RttiClass().Properties();
    for (int i = 0; i < int(props.size()); ++i) {
        const TRttiProperty& p = *props[size_t(i)];
        // A skipped property still uses up its index, so the seed of a later field depends on its
        // place in the whole table, not on how many fields were filled before it.
        if (p.IsEvent() || p.IsReadOnly())
            continue;
        // Seeds stay small: the sample bytes grow with them.
        const int s = (seed * 31 + i) % 997;
        // The declared class comes first, so index 0 picks it, and its extensions follow in the
        // order of ContractClasses(). With two extensions, index 4 gives 4 % 3 = 1, the first
        // extension. A class without extensions gets itself for every index. The index must not be
        // negative, which holds because the seeds start at 1 and only grow or are reduced modulo
        // 997.
        auto classFor = [](const TRttiClass& declared, int index) -> const TRttiClass& {
            QList<const TRttiClass*> candidates{&declared};
            for (const TRttiClass* c : ContractClasses())
                if (c != &declared && c->InheritsFrom(declared) && !IsElementSubtype(*c))
                    candidates << c;
            return *candidates[index % candidates.size()];
        };
        if (p.setObject) {
            const TRttiClass& declared = *p.type->Class();
            // Descendants of TRemotableXS take a ready-made sample instead of being filled
            // property by property.
            if (declared.InheritsFrom(TRemotableXS::StaticClass())) {
                p.setObject(obj, record_fill::SampleXS(declared, s));
            } else {
                auto child = classFor(declared, s).Create();
                // Bounds the recursion for records that can contain their own kind. Calls run at
                // depths 0 to 3; a record at depth 3 still gets its nested records, but those stay
                // unfilled.
                if (depth < 3)
                    fillWithoutSubtypes(*child, s, depth + 1);
                p.setObject(obj, std::move(child));
            }
        } else if (p.setItems) {
            std::vector<std::unique_ptr<TRttiObject>> items;
            // Three items with indexes 0, 1 and 2 put the declared class and its first extensions
            // side by side in one array. The seed s + k varies the items' data, so that a mix-up
            // of their order can show as a difference. At depth 3 the loop does not run and the
            // setter receives an empty array.
            for (int k = 0; k < 3 && depth < 3; ++k) {
                auto item = classFor(*p.type->elemType->Class(), k).Create();
                fillWithoutSubtypes(*item, s + k, depth + 1);
                items.push_back(std::move(item));
            }
            p.setItems(obj, std::move(items));
        } else {
            p.setValue(obj, record_fill::SampleValue(p, s));
        }
    }
}

// A record written as the element "r" of a document of its own, as text.
QString writeRecord(const TRttiObject& record, const TRttiClass& declared)
{
    TqrxRef<TqrxDOMDocument> doc = TqrxDOMDocument::Create();
    TSoapWriter w(doc);
    // Without a parent the element starts out detached; it joins the document only through
    // setDocumentElement below, which has to happen before the document is turned into text.
    TqrxRef<TqrxDOMElement> e = w.AddElement(nullptr, QStringLiteral("urn:test"), QStringLiteral("r"));
    w.DeclarePrefixes(e);
    doc->setDocumentElement(e);
    // The declared class decides whether the root carries a type attribute: the record's own class
    // gives none, a base class gives one. Callers choose it to test either form.
    w.WriteRecord(e, record, declared);
    TqrxDomToXmlParser out;
    return out.writeToString(doc);
}

TqrxRef<TqrxDOMDocument> parse(const QString& text)
{
    TqrxRef<TqrxDOMDocument> doc = TqrxDOMDocument::Create();
    // The ASSERT macros return without a value and so cannot be used in this function. A parse
    // failure is recorded with its reason and the source text, and the document is returned all
    // the same.
    EXPECT_TRUE(doc->loadxml(text)) << qPrintable(doc->parseError().reason) << "\n" << qPrintable(text);
    return doc;
}

std::unique_ptr<TRttiObject> readRecord(const QString& text, const TRttiClass& declared)
{
    TqrxRef<TqrxDOMDocument> doc = parse(text);
    // The document reference ends with this function, so the record handed back must not depend on
    // any of its elements.
    return TSoapReader::ReadRecord(doc->documentElementRaw(), declared);
}

// Record fields inside a wrapper that declares the usual prefixes.
QString wrapped(const QString& fields, const QString& attributes = {})
{
    // The attributes land on r itself, so a test can mark the whole record nil or give it a type.
    // Passing both strings to one arg call substitutes them in a single pass, so a percent
    // sequence inside the attributes is not taken for a placeholder.
    return QStringLiteral("<r xmlns:d=\"http://schemas.datacontract.org/2004/07/Vandrel.Data\" "
                          "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xmlns:arr=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\" %1>%2</r>")
        .arg(attributes, fields);
}

TEST(SoapRecords, EveryContractRecordRoundTripsThroughItsSoapForm)
{
    int seed = 1;
    for (const TRttiClass* cls : ContractClasses()) {
        // A subtype would come back as its record's class, so it cannot meet the round-trip
        // comparison.
        if (IsElementSubtype(*cls))
            continue;
        SCOPED_TRACE(cls->Name().toStdString());
        auto record = cls->Create();
        fillWithoutSubtypes(*record, seed++);
        const QString text = writeRecord(*record, *cls);
        auto back = readRecord(text, *cls);
        ASSERT_TRUE(back);
        EXPECT_EQ(record_fill::Differences(record.get(), back.get()), QStringList());
        // Writing the copy again also checks what decides the text beyond the field values, such
        // as which optional fields count as specified.
        EXPECT_EQ(writeRecord(*back, *cls), text);
    }
}

TEST(SoapRecords, OnlySpecifiedFieldsAreWrittenInTableOrder)
{
    Adresse2 a;
    // Searching for the opening "<d:" finds elements only; the xmlns:d declaration on the root
    // does not match.
    EXPECT_EQ(writeRecord(a, Adresse2::StaticClass()).count(QStringLiteral("<d:")), 0);

    a.SetVille(QStringLiteral("Lyon"));
    a.SetId(0);              // an initial value set through its setter still travels
    a.SetType_(QString());   // and so does an empty text, under its wire name
    a.SetBoitePostale(QStringLiteral("BP 7"));
    const QString text = writeRecord(a, Adresse2::StaticClass());
    // The setters above ran in the order Ville, Id, Type_, BoitePostale, so the positions expected
    // below can only come from the table.
    const qsizetype box = text.indexOf(QStringLiteral("<d:BoitePostale>BP 7</d:BoitePostale>"));
    const qsizetype id = text.indexOf(QStringLiteral("<d:Id>0</d:Id>"));
    const qsizetype type = text.indexOf(QStringLiteral("<d:Type/>"));
    const qsizetype town = text.indexOf(QStringLiteral("<d:Ville>Lyon</d:Ville>"));
    // indexOf gives -1 for a missing element. Since box must be at least 0 and each position must
    // exceed the one before, the chain also proves that all four were found.
    EXPECT_TRUE(box >= 0 && box < id && id < type && type < town) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("Type_")));
    EXPECT_FALSE(text.contains(QStringLiteral("CodePostal")));
}

TEST(SoapRecords, ExtensionsWriteTheirBaseFieldsFirstAndNameTheirType)
{
    CommandeTemplate2 order;
    // The extension's own field is set before the inherited one, so the order in the text cannot
    // be the order of the calls.
    order.SetTemplateQuantite(2);
    order.SetNumero(QStringLiteral("N1"));
    const QString asDeclared = writeRecord(order, CommandeTemplate2::StaticClass());
    EXPECT_FALSE(asDeclared.contains(QStringLiteral("i:type")));
    EXPECT_LT(asDeclared.indexOf(QStringLiteral("<d:Numero>")), asDeclared.indexOf(QStringLiteral("<d:TemplateQuantite>")));

    const QString asBase = writeRecord(order, Commande2::StaticClass());
    EXPECT_TRUE(asBase.contains(QStringLiteral("i:type=\"d:CommandeTemplate\""))) << qPrintable(asBase);
    auto back = readRecord(asBase, Commande2::StaticClass());
    ASSERT_TRUE(back);
    // The type attribute carries the external name CommandeTemplate; the reader has to map it back
    // to the class CommandeTemplate2.
    EXPECT_EQ(back->ClassName(), QStringLiteral("CommandeTemplate2"));
    EXPECT_EQ(static_cast<CommandeTemplate2*>(back.get())->TemplateQuantite(), 2);

    // The element subtype the lab order is sent as names its record's type.
    Commande labOrder;
    labOrder.SetId(-1);
    const QString subtype = writeRecord(labOrder, Commande2::StaticClass());
    EXPECT_TRUE(subtype.contains(QStringLiteral("i:type=\"d:Commande\""))) << qPrintable(subtype);
    // The subtype is lost on the way: d:Commande leads back to Commande2, not to Commande. This is
    // why fillWithoutSubtypes keeps subtypes out of nested records.
    EXPECT_EQ(readRecord(subtype, Commande2::StaticClass())->ClassName(), QStringLiteral("Commande2"));

    // A record that does not descend from the declared class is refused instead of written. The
    // message starts with the element's name and uses the class names.
    EXPECT_EQ(RaisedMessage<ESoapConvertError>([] {
                  Adresse2 other;
                  writeRecord(other, Commande2::StaticClass());
              }),
              QStringLiteral("r: a Adresse2 cannot stand for a Commande2"));
}

TEST(SoapRecords, NestedRecordsArraysAndPairs)
{
    GammeFond2 range;
    range.SetFondAlbumIds({5301, 5302});
    auto picture = std::make_unique<Vignette2>();
    picture->SetVignetteId(541);
    // The length is given because the data starts with a zero byte, at which a plain string
    // literal would end. The bytes 00 FF split into the six-bit groups 0, 15 and 60, which are A,
    // P and 8, plus one padding sign: AP8=.
    picture->SetImage(QByteArray("\x00\xFF", 2));
    range.SetImage(std::move(picture));
    range.SetImageVisuAlbum(nullptr); // specified, nil
    // The expected text below includes the serializer's line breaks and its indentation of four
    // spaces at the second level, so a change of output layout fails here too.
    const QString text = writeRecord(range, GammeFond2::StaticClass());
    EXPECT_TRUE(text.contains(QStringLiteral("<d:FondAlbumIds>\r\n    <arr:int>5301</arr:int>\r\n    "
                                             "<arr:int>5302</arr:int>")))
        << qPrintable(text);
    // This matches the inner Image, the bytes of the Vignette2, and not the range's field of the
    // same name that encloses it.
    EXPECT_TRUE(text.contains(QStringLiteral("<d:Image>AP8=</d:Image>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<d:ImageVisuAlbum i:nil=\"true\"/>")));

    AlbumPhotographe2 album;
    album.SetTypesDeTarif({Tarif_TypeTarif::EurosCB, Tarif_TypeTarif::Packs});
    const QString enums = writeRecord(album, AlbumPhotographe2::StaticClass());
    EXPECT_TRUE(enums.contains(QStringLiteral("<d:Tarif.TypeTarif>EurosCB</d:Tarif.TypeTarif>"))) << qPrintable(enums);

    // A pair is always written whole, in the arrays' namespace.
    KeyValueOfstringstring pair;
    // Value is left unset on purpose; unlike an unspecified optional field it must still appear,
    // as an empty element.
    pair.Key = QStringLiteral("star.png");
    const QString pairText = writeRecord(pair, KeyValueOfstringstring::StaticClass());
    EXPECT_TRUE(pairText.contains(QStringLiteral("<arr:Key>star.png</arr:Key>"))) << qPrintable(pairText);
    EXPECT_TRUE(pairText.contains(QStringLiteral("<arr:Value/>")));
}

TEST(SoapRecords, ReadingFindsFieldsByNameWhateverTheirOrderAndPrefix)
{
    // One namespace is bound in three ways here: as the default, as d and as x. The unknown
    // element must be passed over without an error, the spaces around 12 must not spoil the
    // number, and CDATA must count as text.
    const QString text = wrapped(
        QStringLiteral("<Ville xmlns=\"http://schemas.datacontract.org/2004/07/Vandrel.Data\">Lyon</Ville>"
                       "<d:Unknown>ignored</d:Unknown>"
                       "<x:Id xmlns:x=\"http://schemas.datacontract.org/2004/07/Vandrel.Data\"> 12 </x:Id>"
                       "<d:Type>D</d:Type><d:Rue><![CDATA[5 <rue>]]></d:Rue>"));
    auto back = readRecord(text, Adresse2::StaticClass());
    auto* a = dynamic_cast<Adresse2*>(back.get());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Ville(), QStringLiteral("Lyon"));
    EXPECT_EQ(a->Id(), 12);
    EXPECT_EQ(a->Type_(), QStringLiteral("D"));
    EXPECT_EQ(a->Rue(), QStringLiteral("5 <rue>"));
    EXPECT_FALSE(a->IsCodePostalStored());
}

TEST(SoapRecords, NilElementsReadAsNilAndLeaveScalarsUnspecified)
{
    const QString text = wrapped(QStringLiteral("<d:AlbumPages i:nil=\"true\"/><d:Numero i:nil=\"true\"/>"
                                                "<d:CmdMainId i:nil=\"true\"/><d:DateCommande i:nil=\"1\"/>"));
    auto back = readRecord(text, CommandeAlbum2::StaticClass());
    auto* o = dynamic_cast<CommandeAlbum2*>(back.get());
    ASSERT_TRUE(o);
    // Arrays and date-times can hold a nil, so the field becomes specified with an empty or null
    // value. Numero and CmdMainId cannot, so their flags stay off, as if the elements were absent.
    // The value "1" marks nil just as "true" does.
    EXPECT_TRUE(o->IsAlbumPagesStored());
    EXPECT_TRUE(o->AlbumPages().empty());
    EXPECT_TRUE(o->IsDateCommandeStored());
    EXPECT_EQ(o->DateCommande(), nullptr);
    EXPECT_FALSE(o->IsNumeroStored());
    EXPECT_FALSE(o->IsCmdMainIdStored());
    EXPECT_EQ(readRecord(wrapped({}, QStringLiteral("i:nil=\"true\"")), Commande2::StaticClass()), nullptr);
}

TEST(SoapRecords, ArrayItemsOfAnExtensionAreReadAsTheExtension)
{
    // A type attribute that names the declared type itself is accepted and changes nothing.
    const QString text = wrapped(QStringLiteral("<d:Image i:type=\"d:Vignette\"><d:VignetteId>3</d:VignetteId></d:Image>"));
    auto range = readRecord(text, GammeFond2::StaticClass());
    ASSERT_TRUE(range);
    ASSERT_TRUE(static_cast<GammeFond2*>(range.get())->Image());
    EXPECT_EQ(static_cast<GammeFond2*>(range.get())->Image()->VignetteId(), 3);

    TqrxRef<TqrxDOMDocument> doc = parse(wrapped(
        QStringLiteral("<d:Tirage><d:Id>1</d:Id></d:Tirage>"
                       "<d:Tirage i:type=\"d:ProductMediaSave\"><d:Id>2</d:Id><d:MediaChoice>CD</d:MediaChoice></d:Tirage>"
                       "<d:Tirage i:nil=\"true\"/>")));
    // Here r plays the array and its children are the items. Each item settles its own class: the
    // declared one without a type attribute, the extension where one is named. A nil item becomes
    // a null entry that keeps its place, hence the size of 3.
    auto items = SoapResultAs<ArrayOfTirage>(
        TSoapReader::ReadValue(doc->documentElementRaw(), TSoapType::RecordArray(&Tirage2::StaticClass)));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->ClassName(), QStringLiteral("Tirage2"));
    auto* media = dynamic_cast<ProductMediaSave2*>(items[1].get());
    ASSERT_TRUE(media);
    EXPECT_EQ(media->MediaChoice(), QStringLiteral("CD"));
    EXPECT_EQ(items[2], nullptr);
}

TEST(SoapRecords, ValuesThatDoNotConvertAreErrorsNamingTheirElement)
{
    struct Case
    {
        const char* name;
        QString fields;
        QString message;
    };
    // Each message is compared whole and starts with the path of parent and field. 2147483648 is
    // one more than a signed 32-bit integer holds. An empty integer element is an error, whereas a
    // nil one only leaves the field unspecified.
    const Case cases[] = {
        {"integer text", QStringLiteral("<d:Id>12a</d:Id>"), QStringLiteral("r/Id: '12a' is not a valid integer")},
        {"integer beyond 32 bits", QStringLiteral("<d:Id>2147483648</d:Id>"),
         QStringLiteral("r/Id: '2147483648' is not a valid integer")},
        {"empty integer", QStringLiteral("<d:Id/>"), QStringLiteral("r/Id: '' is not a valid integer")},
        {"boolean", QStringLiteral("<d:CmdExpress>yes</d:CmdExpress>"),
         QStringLiteral("r/CmdExpress: 'yes' is not a valid boolean")},
        {"number", QStringLiteral("<d:FraisCD>1,5</d:FraisCD>"), QStringLiteral("r/FraisCD: '1,5' is not a valid number")},
        {"enumeration value", QStringLiteral("<d:Type>tirages</d:Type>"),
         QStringLiteral("r/Type: 'tirages' is no value of Commande_TypeCommande")},
        {"date", QStringLiteral("<d:DateCommande>2024-13-01T00:00:00</d:DateCommande>"),
         QStringLiteral("r/DateCommande: '2024-13-01T00:00:00' is not a valid date and time")},
        {"element for a value", QStringLiteral("<d:Numero><d:x/></d:Numero>"),
         QStringLiteral("r/Numero: an element where a value was expected")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RaisedMessage<ESoapConvertError>([&] { readRecord(wrapped(c.fields), Commande2::StaticClass()); }),
                  c.message);
    }
    // The reader's message quotes the type as written, prefix included, and the expected record by
    // its external name Commande, while the writer's refusal names the classes.
    EXPECT_EQ(RaisedMessage<ESoapConvertError>([] {
                  readRecord(wrapped({}, QStringLiteral("i:type=\"d:Adresse\"")), Commande2::StaticClass());
              }),
              QStringLiteral("r: the type d:Adresse is not a kind of Commande"));
    // The sign @ lies outside the Base64 alphabet, so decoding must fail instead of yielding empty
    // or shortened bytes.
    EXPECT_EQ(RaisedMessage<ESoapConvertError>([] {
                  readRecord(wrapped(QStringLiteral("<d:Image>@@@</d:Image>")), Vignette2::StaticClass());
              }),
              QStringLiteral("r/Image: not valid Base64"));
}

} // namespace
