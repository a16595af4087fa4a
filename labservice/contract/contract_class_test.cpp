/*
 * Checks the class descriptions against tables written out by hand: names, namespaces,
 * inheritance, fields, enumerations, secrets and factories. Most tests look a class up by name
 * through ClassNamed and compare what it reports with a row. Several also sweep ContractClasses()
 * the other way, so that an array field, an extension or a secret added to the contract without a
 * matching row fails too. Descriptions and fields are often compared by address, since each exists
 * once and is shared.
 */
#include "labservice/contract/contract_class.h"
#include "labservice/contract/records.h"

#include <gtest/gtest.h>

namespace {

QString S(const char* text)
{
    return QString::fromLatin1(text);
}

// Throws instead of using ASSERT, which cannot leave a function that returns a value. GoogleTest
// reports the exception as a failure of the running test, so callers may use the reference without
// a check.
const TContractClass& ClassNamed(const char* name)
{
    const TContractClass* c = FindContractClass(S(name));
    if (!c)
        throw std::runtime_error(std::string("no contract class ") + name);
    return *c;
}

} // namespace

// The contract's list of record types by subject: each is a record of the
// data-contract namespace whose XML type is its name without the final "2",
// with an element subtype of that short name.
TEST(ContractClass, EveryListedRecordTypeHasItsXmlTypeAndElementSubtype)
{
    // The names are spelled out instead of being taken from ContractClasses(), so a record that
    // vanishes from the contract or is renamed fails the lookup.
    const char* const records[] = {
        "Photographe2", "PhotographeWebLink2", "PhotographeAdresse2", "Consommateur2", "KZTconsumer2",
        "Pack2", "Assistant2", "AssociationProduit2", "AssociationAlbum2", "Module2",
        "ConditionsKioskUse2", "CommandeIdNum2", "Tirage2", "ProductMediaSave2", "Tarif2", "Channel2",
        "ImageTirage2", "CouleurMatiere2", "Couverture2", "FondAlbum2", "GammeFond2", "ScrapFrame2",
        "ModelePage2", "ModelePageCadre2", "Commande2", "CommandeTemplate2", "CommandeAlbum2",
        "LigneDeCommande2", "CommandeTemplateCadre2", "CommandeAlbumPage2", "CommandeAlbumCadre2",
        "OrderSlave2", "Adresse2", "Demandeur2", "CommandePaymentPayPal2", "CommandePaymentVAD2",
        "HistoCommande2", "HistoLigneDeCommande2", "HistoConsoCommande2", "HistoCommandeDetailAlbum2",
        "HistoCommandeDetailTemplate2", "InfoClient2", "InfoExportClient2", "MessagePhotographe2",
        "Vignette2", "VignetteDeco2", "TemplateVandrel2", "TemplateVandrelCadre2", "KZTtemplateVandrel2",
        "KZTtemplateVandrelInfo2", "TemplateCalendrier2", "TemplateCalendrierImage2", "AlbumVandrel2",
        "AlbumPhotographe2", "PrixAlbum2", "Fournisseur2", "Reliure2", "GroupeProduitPhotographe2",
        "PositionAffichage2", "PhotographeConfig2", "MailJob2", "MailSubstVariable2",
        "MailSubstResult2", "FrontPrintDateTime2", "Monnaie2", "ImprimanteBorne2", "LangDico2",
        "Translation2", "LangChoice2",
    };
    for (const char* name : records) {
        SCOPED_TRACE(name);
        const TContractClass& c = ClassNamed(name);
        // "Tirage2" becomes "Tirage", which is both the XML type and the class name of the element
        // subtype.
        const QString shortName = c.className.chopped(1);
        EXPECT_EQ(c.xmlType, shortName);
        EXPECT_EQ(c.xmlNamespace, DataContractNamespace());
        EXPECT_FALSE(c.elementSubtype);
        // The temporary byte array lives until the end of this full expression. ClassNamed is done
        // with the text by then and returns a reference to a static description, not to anything
        // in the temporary.
        const TContractClass& sub = ClassNamed(shortName.toLatin1().constData());
        EXPECT_TRUE(sub.elementSubtype);
        // Compared by address: the subtype must lead to this very description, not to an equal
        // one.
        EXPECT_EQ(sub.Base(), &c);
        EXPECT_EQ(sub.xmlType, c.xmlType);
        // The lists hold pointers, so equality means the same field objects in the same order,
        // which holds because the subtype adds no fields of its own.
        EXPECT_EQ(sub.Fields(), c.Fields());
    }
}

TEST(ContractClass, KeyValuePairsKeepTheirNamesInTheArraysNamespace)
{
    // keyFlag is the expected flagWord of Key: 0 for the int keys, which must be present and not
    // nil, and 4 for the string key, which may be nil.
    struct Case { const char* name; TContractKind key; int keyFlag; TContractKind value; };
    const Case cases[] = {
        {"KeyValueOfintArrayOfintty7Ep6D1", TContractKind::Int32, 0, TContractKind::Int32Array},
        {"KeyValueOfintAdressedVWEscjg", TContractKind::Int32, 0, TContractKind::Record},
        {"KeyValueOfintstring", TContractKind::Int32, 0, TContractKind::String},
        {"KeyValueOfstringstring", TContractKind::String, 4, TContractKind::String},
        {"KeyValueOfintArrayOfModuledVWEscjg", TContractKind::Int32, 0, TContractKind::RecordArray},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const TContractClass& c = ClassNamed(k.name);
        EXPECT_TRUE(c.keyValuePair);
        // Unlike a record, a pair has the same text for its class name and its XML type, with no
        // "2" to cut off.
        EXPECT_EQ(c.xmlType, S(k.name));
        EXPECT_EQ(c.xmlNamespace, SerializationArraysNamespace());
        EXPECT_EQ(c.ArrayTypeName(), S("ArrayOf") + S(k.name));
        EXPECT_EQ(FindContractClass(c.className.chopped(1)), nullptr) << "a pair has no element subtype";
        const auto fields = c.Fields();
        // Has to stop the test on a mismatch, because the lines below index both fields.
        ASSERT_EQ(fields.size(), 2);
        EXPECT_EQ(fields[0]->name, S("Key"));
        EXPECT_EQ(fields[0]->kind, k.key);
        EXPECT_EQ(fields[0]->flagWord, k.keyFlag);
        EXPECT_EQ(fields[1]->name, S("Value"));
        EXPECT_EQ(fields[1]->kind, k.value);
        // 4 sets the nillable bit but not the optional one: the Value element has to be there,
        // though it may be nil.
        EXPECT_EQ(fields[1]->flagWord, 4);
        EXPECT_TRUE(fields[0]->plain && fields[1]->plain);
    }
}

// The contract's table of external names: renamed elements and array items.
TEST(ContractClass, ExternalNamesOfFieldsAndArrayItems)
{
    // An empty items text stands for a field that is no array. ItemName then returns a null
    // QString, which Qt treats as equal to an empty one.
    struct Case { const char* record; const char* field; const char* element; const char* items; };
    const Case cases[] = {
        {"Adresse2", "Type_", "Type", ""},
        {"Commande2", "Type_", "Type", ""},
        {"CommandeTemplate2", "Type_", "Type", ""},
        {"CommandeAlbum2", "Type_", "Type", ""},
        {"GroupeProduitPhotographe2", "Type_", "Type", ""},
        {"KZTtemplateVandrel2", "Type_", "Type", ""},
        {"TemplateVandrel2", "Type_", "Type", ""},
        {"KZTconsumer2", "Message_", "Message", ""},
        {"KZTtemplateVandrel2", "TemplateCalendrierIds", "TemplateCalendrierIds", "int"},
        {"TemplateVandrel2", "TemplateCalendrierIds", "TemplateCalendrierIds", "int"},
        {"GammeFond2", "FondAlbumIds", "FondAlbumIds", "int"},
        {"KeyValueOfintArrayOfintty7Ep6D1", "Value", "Value", "int"},
        {"Photographe2", "KZTfeaturesDisabled", "KZTfeaturesDisabled", "string"},
        {"Photographe2", "KZWmodulesEnabled", "KZWmodulesEnabled", "string"},
        {"KZTtemplateVandrelInfo2", "Cadres", "Cadres", "TemplateVandrelCadre"},
        {"TemplateVandrel2", "Cadres", "Cadres", "TemplateVandrelCadre"},
        {"TemplateCalendrier2", "Images", "Images", "TemplateCalendrierImage"},
        {"KeyValueOfintArrayOfModuledVWEscjg", "Value", "Value", "Module"},
        {"HistoCommande2", "Lignes", "Lignes", "HistoLigneDeCommande"},
        {"CommandeAlbumPage2", "Cadres", "Cadres", "CommandeAlbumCadre"},
        {"CommandeTemplate2", "TemplateCadres", "TemplateCadres", "CommandeTemplateCadre"},
        {"CommandeAlbum2", "AlbumPages", "AlbumPages", "CommandeAlbumPage"},
        {"AlbumPhotographe2", "TypesDeTarif", "TypesDeTarif", "Tarif.TypeTarif"},
        {"LangDico2", "Translations", "Translations", "Translation"},
        {"ModelePage2", "Cadres", "Cadres", "ModelePageCadre"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.record) + "." + k.field);
        // FindField climbs to the base classes, so a row may name a field that its record only
        // inherits.
        const TContractField* f = ClassNamed(k.record).FindField(S(k.field));
        // Ends the test at the first missing field, since the checks below dereference f.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->xmlName, S(k.element));
        EXPECT_EQ(f->ItemName(), S(k.items));
    }
    // Every array field of the contract is in that table.
    int arrays = 0;
    // The reverse check: it goes through the contract's own fields and looks for a row for each
    // array. A row counts only under the class that declares the field, because ownFields leaves
    // out inherited ones.
    for (const TContractClass* c : ContractClasses()) {
        if (c->elementSubtype)
            continue;
        for (const TContractField& f : c->ownFields) {
            if (!f.IsArray())
                continue;
            ++arrays;
            const bool listed = std::any_of(std::begin(cases), std::end(cases), [&](const Case& k) {
                return c->className == S(k.record) && f.name == S(k.field);
            });
            EXPECT_TRUE(listed) << qPrintable(c->className) << "." << qPrintable(f.name);
        }
    }
    // Without this, a contract whose fields no longer counted as arrays would pass the sweep
    // having checked nothing.
    EXPECT_GT(arrays, 0);
}

// One field for each of the four array kinds: records and enumeration values are types of the
// contract and take its namespace, while int and string items take the serialization arrays
// namespace.
TEST(ContractClass, ArrayItemsAreQualifiedByTheirKind)
{
    const TContractField* cadres = ClassNamed("ModelePage2").FindField(S("Cadres"));
    const TContractField* ids = ClassNamed("GammeFond2").FindField(S("FondAlbumIds"));
    const TContractField* codes = ClassNamed("Photographe2").FindField(S("KZTfeaturesDisabled"));
    const TContractField* tarifs = ClassNamed("AlbumPhotographe2").FindField(S("TypesDeTarif"));
    // The lookups give nullptr for an unknown name, so all four are checked before the first is
    // used.
    ASSERT_TRUE(cadres && ids && codes && tarifs);
    EXPECT_EQ(cadres->ItemNamespace(), DataContractNamespace());
    EXPECT_EQ(tarifs->ItemNamespace(), DataContractNamespace());
    EXPECT_EQ(ids->ItemNamespace(), SerializationArraysNamespace());
    EXPECT_EQ(codes->ItemNamespace(), SerializationArraysNamespace());
    // The declared item type is the record with the "2", although its items are written as
    // "ModelePageCadre".
    EXPECT_EQ(cadres->recordType().className, S("ModelePageCadre2"));
}

TEST(ContractClass, EnumerationsWithTheirXmlNamesAndValues)
{
    // The order of values matters as much as the names, because a value's place in the list is its
    // ordinal. "Undef" has no fixed place: it comes last in some enumerations and first in others.
    struct Case { const TContractEnum& e; const char* xml; QStringList values; };
    // Shared by the template and album status enumerations, which must list the same values in the
    // same order.
    const QStringList statut{S("NonValidee"), S("CorrectionAutoEnCours"), S("CorrectionManuelleEnCours"),
                             S("FusionEnCours"), S("FusionTerminee"), S("FusionErreur"), S("Undef")};
    const Case cases[] = {
        {ContractEnum<Tarif_TypeTarif>(), "Tarif.TypeTarif", {S("Packs"), S("EurosMagasin"), S("EurosCB"), S("Undef")}},
        {ContractEnum<Commande_TypeCommande>(), "Commande.TypeCommande", {S("Tirages"), S("Albums"), S("Templates"), S("Undef")}},
        {ContractEnum<CommandeTemplate_StatutCommandeTemplate>(), "CommandeTemplate.StatutCommandeTemplate", statut},
        {ContractEnum<CommandeAlbum_StatutCommandeAlbum>(), "CommandeAlbum.StatutCommandeAlbum", statut},
        {ContractEnum<HistoConsoCommande_StatutCommande>(), "HistoConsoCommande.StatutCommande",
         {S("Creee"), S("Recue"), S("TirageDebute"), S("TirageFini"), S("Annulee")}},
        {ContractEnum<GroupeProduitPhotographe_TypeGroupe>(), "GroupeProduitPhotographe.TypeGroupe",
         {S("Undef"), S("Tirages_Format"), S("Tirages_TypePapier"), S("Template_Format"), S("Template_TypePapier")}},
        {ContractEnum<Demandeur_Profil>(), "Demandeur.Profil", {S("Photographe"), S("Consommateur"), S("Vandrel"), S("VandrelReader")}},
        {ContractEnum<AlbumVandrel_Texture>(), "AlbumVandrel.Texture", {S("Undef"), S("Rigide"), S("Souple")}},
        {ContractEnum<PhotographerStatus>(), "PhotographerStatus", {S("novalue"), S("disabled"), S("locked"), S("enabled")}},
        {ContractEnum<Photographe_TypePaiementEnLigne>(), "Photographe.TypePaiementEnLigne", {S("NA"), S("VAD"), S("PAYPAL"), S("PAYBOX")}},
        {ContractEnum<Photographe_TireuseType>(), "Photographe.TireuseType", {S("Undef"), S("Vandrel"), S("Epson")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.xml);
        EXPECT_EQ(k.e.xmlName, S(k.xml));
        EXPECT_EQ(k.e.values, k.values);
    }
    // Ties the table to the contract: an enumeration added to ContractEnums() needs a row here as
    // well.
    EXPECT_EQ(ContractEnums().size(), int(std::size(cases)));
    EXPECT_EQ(ContractEnumName(Photographe_TypePaiementEnLigne::PAYPAL), S("PAYPAL"));
    // Ordinals count from zero: Tirages is 0, Albums 1 and Templates 2.
    EXPECT_EQ(ContractEnum<Commande_TypeCommande>().OrdinalOf(S("Templates")), 2);
    // The lookup is case-sensitive, and -1 means that no value has the name.
    EXPECT_EQ(ContractEnum<Commande_TypeCommande>().OrdinalOf(S("templates")), -1);
}

// The contract's arrays of records: each holds the record of its name.
TEST(ContractClass, EveryArrayOfRecordsNamesARecord)
{
    const char* const arrays[] = {
        "ArrayOfAdresse", "ArrayOfAlbumPhotographe", "ArrayOfAlbumVandrel", "ArrayOfAssistant",
        "ArrayOfAssociationAlbum", "ArrayOfAssociationProduit", "ArrayOfChannel", "ArrayOfCommande",
        "ArrayOfCommandeAlbum", "ArrayOfCommandeAlbumCadre", "ArrayOfCommandeAlbumPage",
        "ArrayOfCommandeIdNum", "ArrayOfCommandeTemplate", "ArrayOfCommandeTemplateCadre",
        "ArrayOfConsommateur", "ArrayOfCouleurMatiere", "ArrayOfCouverture", "ArrayOfFondAlbum",
        "ArrayOfFournisseur", "ArrayOfGammeFond", "ArrayOfGroupeProduitPhotographe",
        "ArrayOfHistoCommande", "ArrayOfHistoConsoCommande", "ArrayOfHistoLigneDeCommande",
        "ArrayOfImageTirage", "ArrayOfImprimanteBorne", "ArrayOfInfoClient", "ArrayOfInfoExportClient",
        "ArrayOfKZTtemplateVandrel", "ArrayOfKZTtemplateVandrelInfo", "ArrayOfLangChoice",
        "ArrayOfLigneDeCommande", "ArrayOfMailSubstVariable", "ArrayOfMessagePhotographe",
        "ArrayOfModelePage", "ArrayOfModelePageCadre", "ArrayOfModule", "ArrayOfMonnaie",
        "ArrayOfOrderSlave", "ArrayOfPack", "ArrayOfPhotographe", "ArrayOfPhotographeAdresse",
        "ArrayOfPositionAffichage", "ArrayOfPrixAlbum", "ArrayOfReliure", "ArrayOfScrapFrame",
        "ArrayOfTarif", "ArrayOfTemplateCalendrier", "ArrayOfTemplateCalendrierImage",
        "ArrayOfTemplateVandrel", "ArrayOfTemplateVandrelCadre", "ArrayOfTirage", "ArrayOfTranslation",
        "ArrayOfVignette", "ArrayOfVignetteDeco",
    };
    for (const char* name : arrays) {
        SCOPED_TRACE(name);
        // "ArrayOf" has seven characters, so mid(7) turns "ArrayOfTirage" into "Tirage", and
        // adding "2" names the record. An array name without such a record makes ClassNamed throw.
        const TContractClass& item = ClassNamed((S(name).mid(7) + S("2")).toLatin1().constData());
        // Goes the way back, from the record's XML type to the array name it started from.
        EXPECT_EQ(item.ArrayTypeName(), S(name));
    }
}

TEST(ContractClass, ExtensionsBeginWithTheFieldsOfTheirBase)
{
    // firstOwn is the first field the extension adds after those of its base.
    struct Case { const char* record; const char* base; const char* firstOwn; };
    const Case cases[] = {
        {"CommandeTemplate2", "Commande2", "AnneeDepart"},
        {"CommandeAlbum2", "Commande2", "AlbumPU"},
        {"AlbumPhotographe2", "AlbumVandrel2", "AlbumPhotographeId"},
        {"ProductMediaSave2", "Tirage2", "DirectBurn"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.record);
        const TContractClass& c = ClassNamed(k.record);
        const TContractClass& b = ClassNamed(k.base);
        EXPECT_EQ(c.Base(), &b);
        EXPECT_TRUE(c.DerivesFrom(b));
        // The relation runs one way only. DerivesFrom also accepts a class as derived from itself,
        // so this shows that the two are distinct as well.
        EXPECT_FALSE(b.DerivesFrom(c));
        const auto fields = c.Fields();
        const auto baseFields = b.Fields();
        // Ensures that the extension adds at least one field, so that the index baseFields.size()
        // below is within the list.
        ASSERT_GT(fields.size(), baseFields.size());
        // Compares pointers: the leading entries must be the base's own field objects, not
        // redeclared copies with the same names.
        EXPECT_EQ(fields.mid(0, baseFields.size()), baseFields);
        EXPECT_EQ(fields[baseFields.size()]->name, S(k.firstOwn));
    }
    // Every other record derives directly from the record base.
    for (const TContractClass* c : ContractClasses()) {
        // Subtypes are skipped because each has its record as base. Roots and key-value pairs have
        // no base at all, so only true extensions are left to be matched with a row.
        if (c->elementSubtype || !c->Base())
            continue;
        const bool listed = std::any_of(std::begin(cases), std::end(cases),
                                        [&](const Case& k) { return c->className == S(k.record); });
        EXPECT_TRUE(listed) << qPrintable(c->className);
    }
}

TEST(ContractClass, SecretsAreThePasswordsPaymentDataAndAppSecret)
{
    // Each entry is the declaring class and the property name. The list must match exactly: a
    // field that loses its secret mark is missing from found, and a newly marked one is extra, so
    // either change fails until this list follows.
    const QStringList expected{
        S("Photographe2.FacebookAppSecret"), S("Photographe2.Password"),
        S("Photographe2.PasswordForImprimanteBorne"), S("Photographe2.PasswordFtp"),
        S("Photographe2.PasswordFtpForUpdate"), S("Photographe2.PasswordPayPalAPI"),
        S("Photographe2.PaymentParam1"), S("Photographe2.PaymentParam2"), S("Photographe2.PaymentParam3"),
        S("Photographe2.SignaturePayPalAPI"), S("Consommateur2.Password"), S("Demandeur2.Password"),
        S("CommandePaymentPayPal2.TokenPayPal"), S("CommandePaymentVAD2.CryptogrammeCarte"),
        S("CommandePaymentVAD2.FinValiditeCarte"), S("CommandePaymentVAD2.NumeroCarte"),
    };
    QStringList found;
    for (const TContractClass* c : ContractClasses()) {
        // Reads ownFields rather than Fields(), which would list an inherited secret again for
        // each subtype and extension.
        for (const TContractField& f : c->ownFields) {
            if (f.secret)
                found << c->className + QLatin1Char('.') + f.name;
        }
    }
    // The sweep follows the order of the contract and the table its own, so both are sorted before
    // they are compared.
    found.sort();
    QStringList sorted = expected;
    sorted.sort();
    EXPECT_EQ(found, sorted);
}

TEST(ContractClass, FlagWordsSayWhichElementsAreOptionalAndNillable)
{
    // Gives the two meanings apart instead of the raw number: bit 1 is optional and bit 4
    // nillable, so a flagWord of 5 reads as true, true and 4 as false, true.
    struct Case { const char* record; const char* field; bool optional; bool nillable; };
    const Case cases[] = {
        {"Photographe2", "AccountStatus", true, false},
        {"Photographe2", "Commentaire", true, true},
        {"Photographe2", "PhotMonnaie", true, true},
        {"Photographe2", "TpsAttenteUpdateCheckSec", true, true},
        {"Consommateur2", "PrivacyPolicyAcceptDate", true, true},
        {"Consommateur2", "LastUpdateBook", true, false},
        {"TemplateVandrelCadre2", "AngleRot", true, true},
        {"TemplateVandrelCadre2", "Hauteur", true, false},
        {"KeyValueOfintstring", "Key", false, false},
        {"KeyValueOfintstring", "Value", false, true},
        {"KeyValueOfstringstring", "Key", false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.record) + "." + k.field);
        const TContractField* f = ClassNamed(k.record).FindField(S(k.field));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->IsOptional(), k.optional);
        EXPECT_EQ(f->IsNillable(), k.nillable);
    }
}

TEST(ContractClass, FactoriesMakeTheirOwnClass)
{
    // Runs over subtypes and pairs too, not only the records.
    for (const TContractClass* c : ContractClasses()) {
        SCOPED_TRACE(qPrintable(c->className));
        // create is a plain function pointer that is null by default, and calling it null would
        // crash the run instead of failing one class.
        ASSERT_NE(c->create, nullptr);
        const std::unique_ptr<TContractRecord> r = c->create();
        // The object must report the very description whose factory made it. A Tirage that merely
        // inherited the answer of Tirage2 would fail here.
        EXPECT_EQ(&r->ContractClass(), c);
        // Also shows that class names are unique: the lookup returns the first match, so the
        // second of two classes with one name would get the other's description.
        EXPECT_EQ(FindContractClass(c->className), c);
    }
}
