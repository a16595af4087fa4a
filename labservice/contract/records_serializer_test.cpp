/*
 * Saves contract records to XML and loads them back, comparing either the objects through
 * record_fill::Differences or the exact bytes. Save and Load each build their own serializer and
 * register the contract classes in it, so a loaded object depends only on the XML and on the class
 * registrations. Most tests use the ordinary form, where an element is named by class and field
 * and carries a type attribute; the last one uses the export form, with bare field names and no
 * type.
 */
#include "labservice/contract/records.h"
#include "labservice/testsupport/record_fill.h"
#include "xml/serializer/xml_serializer.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

namespace {

void RegisterContract(TXMLSerializer& s)
{
    for (const TRttiClass* c : ContractClasses())
        s.ClassRegister(c);
}

QByteArray Save(const TRttiObject& obj, bool exportForm = false)
{
    TXMLSerializer s;
    RegisterContract(s);
    if (exportForm) {
        // The form is chosen before SaveObject. It turns <Commande.Statut type="UString"> into
        // plain <Statut>.
        s.XMLSettings().SetXMLRootId(QString());
        s.SetAddType(false);
        s.SetStorageOptions({TxsStorageOptionTypes::soDotNetExport});
    }
    s.SaveObject(&obj);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    s.SaveToStream(out);
    return out.data();
}

std::unique_ptr<TRttiObject> Load(const QByteArray& xml)
{
    TXMLSerializer s;
    RegisterContract(s);
    // The buffer is filled and opened first, because ownership then passes to the serializer.
    auto in = std::make_unique<QBuffer>();
    in->setData(xml);
    in->open(QIODevice::ReadOnly);
    s.LoadFromStream(std::move(in));
    return s.LoadObject();
}

// Wraps a body in the byte order mark, declaration and root element the serializer writes. The
// body brings its own two-space indent and inner CRLFs, but no final line break, as that is added
// here.
QByteArray Xml(const char* body)
{
    return QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<XmlSerializerV1_0>\r\n") + body +
           QByteArray("\r\n</XmlSerializerV1_0>\r\n");
}

// A list of print products as the catalogue keeps them: an array of the base
// type that holds extensions too.
class TPrintProducts : public TRemotable
{
    LC_RTTI_CLASS(TPrintProducts, TRemotable)
public:
    // The array owns its elements, so it is handed in by move and read by reference.
    const ArrayOfTirage& Items() const { return fItems; }
    void SetItems(ArrayOfTirage&& items) { fItems = std::move(items); }

private:
    ArrayOfTirage fItems;
};

} // namespace

LC_RTTI_IMPLEMENT(TPrintProducts)
{
    // Items gets no stored predicate, unlike the fields of the records, which register IsXStored.
    b.Prop(QStringLiteral("Items"), &TPrintProducts::Items, &TPrintProducts::SetItems);
}

// Every record class, empty, fully set and half set, saved and loaded back:
// the same class, the same fields specified, the same values; unset fields
// stay unset, and items of a subtype or extension come back as such.
TEST(RecordsSerializer, EveryRecordRoundTrips)
{
    // pick receives a field's index and says whether to set it; the last variant sets fields 0, 2,
    // 4 and so on.
    struct Variant { const char* name; std::function<bool(int)> pick; };
    const Variant variants[] = {
        {"empty", [](int) { return false; }},
        {"full", [](int) { return true; }},
        {"even fields only", [](int i) { return i % 2 == 0; }},
    };
    for (const TRttiClass* cls : ContractClasses()) {
        for (const Variant& v : variants) {
            SCOPED_TRACE(qPrintable(cls->Name() + QStringLiteral(", ") + QLatin1String(v.name)));
            auto original = cls->Create();
            record_fill::Fill(*original, 3, v.pick);
            const QByteArray xml = Save(*original);
            std::unique_ptr<TRttiObject> loaded;
            // A load that throws ends the whole test here, with the XML that caused it in the
            // message.
            ASSERT_NO_THROW(loaded = Load(xml)) << xml.constData();
            const QStringList diffs = record_fill::Differences(original.get(), loaded.get(), cls->Name());
            EXPECT_TRUE(diffs.isEmpty()) << qPrintable(diffs.join(QLatin1Char('\n'))) << "\n" << xml.constData();
        }
    }
}

TEST(RecordsSerializer, TheDictionaryExampleIsWrittenByteForByte)
{
    LangDico2 dico;
    dico.SetIsoCode(QStringLiteral("en"));
    dico.SetLastUpdate(TXSDateTime::FromDateTime(TDateTime(0), TXSDateTime::Zone::Utc));
    ArrayOfTranslation entries;
    entries.push_back(std::make_unique<Translation2>());
    entries.back()->SetInitialString(QStringLiteral("Common.GroupeProduitPhotographe.Tirages.Format001"));
    entries.back()->SetTranslatedString(QStringLiteral("Group 001"));
    dico.SetTranslations(std::move(entries));

    // The same example as the serializer's own golden file.
    QFile golden(QStringLiteral(LC_SOURCE_DIR "/xml/serializer/testdata/langdico2.xml"));
    // Opened without QIODevice::Text, so the CRLF line ends reach the comparison unchanged.
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray expected = golden.readAll();
    EXPECT_EQ(Save(dico), expected);

    // The golden bytes are loaded too, which checks reading independently of what Save produced.
    const auto loaded = Load(expected);
    EXPECT_TRUE(record_fill::Differences(&dico, loaded.get()).isEmpty());
}

TEST(RecordsSerializer, ARecordWithoutSettersIsAnEmptyElement)
{
    EXPECT_EQ(Save(Tirage2()), Xml("  <Tirage2/>"));
}

// Specified initial values are written; fields never set are not.
TEST(RecordsSerializer, ZeroFalseAndEmptyAreWrittenWhenSpecified)
{
    // These three values equal the fields' initial ones, so only the specified flags set by the
    // setters can make them appear. Numero has no setter call and must be missing.
    Channel2 c;
    c.SetId(0);
    c.SetMarge(false);
    c.SetLibelle(QString());
    const QByteArray xml = Save(c);
    EXPECT_TRUE(xml.contains("<Channel2.Id type=\"Int64\">0</Channel2.Id>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<Channel2.Marge type=\"Enumeration\">false</Channel2.Marge>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<Channel2.Libelle type=\"UString\"></Channel2.Libelle>")) << xml.constData();
    EXPECT_FALSE(xml.contains("Channel2.Numero")) << xml.constData();
}

// A field absent from a file stays unspecified and is left out again when
// the record is saved once more.
TEST(RecordsSerializer, AnAbsentFieldIsLeftOutWhenSavedAgain)
{
    const QByteArray xml = Xml("  <Tarif2>\r\n"
                               "    <Tarif2.Id type=\"Int64\">12</Tarif2.Id>\r\n"
                               "    <Tarif2.TarifAim type=\"UString\">BASE</Tarif2.TarifAim>\r\n"
                               "  </Tarif2>");
    const auto loaded = Load(xml);
    auto* tarif = dynamic_cast<Tarif2*>(loaded.get());
    ASSERT_NE(tarif, nullptr);
    EXPECT_TRUE(tarif->IsIdStored());
    EXPECT_EQ(tarif->Id(), 12);
    EXPECT_EQ(tarif->TarifAim(), QStringLiteral("BASE"));
    EXPECT_FALSE(tarif->IsCoutEnPrixStored());
    EXPECT_FALSE(tarif->IsTypeDeTarifStored());
    // Comparing the whole text shows that loading marked exactly the two fields present, and that
    // they are written in the same order.
    EXPECT_EQ(Save(*tarif), xml);
}

TEST(RecordsSerializer, ADerivedRecordWritesItsBaseFieldsFirst)
{
    CommandeTemplate2 order;
    // The setters run in a different order from the one expected below, so the output order cannot
    // come from the calls.
    order.SetTirageId(7);
    order.SetAnneeDepart(2025);
    order.SetId(-1);
    order.SetType_(Commande_TypeCommande::Templates);
    const QByteArray xml = Save(order);
    // The trailing space matches only an opening tag with attributes, not the closing tag or a
    // longer field name.
    const qsizetype id = xml.indexOf("<CommandeTemplate2.Id ");
    const qsizetype type = xml.indexOf("<CommandeTemplate2.Type_ ");
    const qsizetype annee = xml.indexOf("<CommandeTemplate2.AnneeDepart ");
    const qsizetype tirage = xml.indexOf("<CommandeTemplate2.TirageId ");
    // indexOf gives -1 for a missing element, which would satisfy the comparisons below unnoticed.
    // A found one is above 0, since the declaration precedes it.
    ASSERT_TRUE(id > 0 && type > 0 && annee > 0 && tirage > 0) << xml.constData();
    EXPECT_LT(id, type);
    EXPECT_LT(type, annee);
    EXPECT_LT(annee, tirage);
}

TEST(RecordsSerializer, AKeyValuePairAlwaysWritesBothFields)
{
    // Nothing is assigned to the pair, so the expected 0 and empty string are its initial values.
    KeyValueOfintstring pair;
    EXPECT_EQ(Save(pair), Xml("  <KeyValueOfintstring>\r\n"
                              "    <KeyValueOfintstring.Key type=\"Int64\">0</KeyValueOfintstring.Key>\r\n"
                              "    <KeyValueOfintstring.Value type=\"UString\"></KeyValueOfintstring.Value>\r\n"
                              "  </KeyValueOfintstring>"));
}

// The catalogue receives prints and copy-to-media products in one array and
// tells them apart by their class.
TEST(RecordsSerializer, AnArrayOfPrintsKeepsItsMediaSaveProducts)
{
    // Save and Load register only the contract classes, so the test's own container has to be
    // known globally.
    TXMLSerializer::GlobalClassRegister(&TPrintProducts::StaticClass());
    TPrintProducts list;
    ArrayOfTirage items;
    items.push_back(std::make_unique<Tirage2>());
    items.back()->SetId(1);
    items.push_back(std::make_unique<ProductMediaSave2>());
    items.back()->SetId(2);
    // MediaChoice belongs to the extension, while the array hands out the base type. The cast is
    // valid because this element was created as a ProductMediaSave2 just above.
    static_cast<ProductMediaSave2&>(*items.back()).SetMediaChoice(QStringLiteral("CD"));
    items.push_back(std::make_unique<Tirage>());
    items.back()->SetId(3);
    list.SetItems(std::move(items));

    const auto loaded = Load(Save(list));
    auto* back = dynamic_cast<TPrintProducts*>(loaded.get());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Items().size(), 3u);
    EXPECT_EQ(back->Items()[0]->ClassName(), QStringLiteral("Tirage2"));
    EXPECT_EQ(back->Items()[1]->ClassName(), QStringLiteral("ProductMediaSave2"));
    // The subtype adds no fields to Tirage2, so only the class name shows that it was kept.
    EXPECT_EQ(back->Items()[2]->ClassName(), QStringLiteral("Tirage"));
    EXPECT_EQ(static_cast<const ProductMediaSave2&>(*back->Items()[1]).MediaChoice(), QStringLiteral("CD"));
    EXPECT_EQ(back->Items()[2]->Id(), 3);
    TXMLSerializer::GlobalClassUnregister(&TPrintProducts::StaticClass());
}

// A book page without a frame to send carries one frame with nothing set.
TEST(RecordsSerializer, APageWithOneEmptyFrameKeepsIt)
{
    CommandeAlbumPage2 page;
    ArrayOfCommandeAlbumCadre cadres;
    cadres.push_back(std::make_unique<CommandeAlbumCadre2>());
    page.SetCadres(std::move(cadres));
    const auto loaded = Load(Save(page));
    auto* back = dynamic_cast<CommandeAlbumPage2*>(loaded.get());
    ASSERT_NE(back, nullptr);
    // The frame has no specified field, yet it must count as one element; an empty array would be
    // a different page.
    ASSERT_EQ(back->Cadres().size(), 1u);
    EXPECT_FALSE(back->Cadres()[0]->IsIdStored());
    EXPECT_TRUE(record_fill::Differences(&page, back).isEmpty());
}

// The lab order file names the renamed fields by their element name.
TEST(RecordsSerializer, TheExportFormWritesTypeForType_)
{
    Commande order;
    order.SetType_(Commande_TypeCommande::Tirages);
    order.SetStatut(QStringLiteral("ECC"));
    const QByteArray xml = Save(order, true);
    // The member is Type_, but the element takes its external name, and the enumeration value is
    // written by name.
    EXPECT_TRUE(xml.contains("<Type>Tirages</Type>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<Statut>ECC</Statut>")) << xml.constData();
    EXPECT_FALSE(xml.contains("Type_")) << xml.constData();
}
