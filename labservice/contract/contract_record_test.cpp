#include "labservice/contract/contract_record.h"
#include "labservice/contract/records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

QString S(const char* text)
{
    return QString::fromLatin1(text);
}

const TRttiClass& ClassNamed(const QString& name)
{
    const TRttiClass* c = FindContractClass(name);
    if (!c)
        throw std::runtime_error("no contract class " + name.toStdString());
    return *c;
}

const TRttiProperty& PropertyOf(const char* cls, const char* prop)
{
    const TRttiProperty* p = ClassNamed(S(cls)).FindProperty(S(prop));
    if (!p)
        throw std::runtime_error(std::string("no property ") + cls + "." + prop);
    return *p;
}

bool IsArrayField(const TRttiProperty& p)
{
    return !p.itemName.isEmpty();
}

} // namespace

// The contract's list of record types by subject: each is a record of the
// data-contract namespace whose XML type is its name without the final "2",
// with an element subtype of that short name.
TEST(ContractRecord, EveryListedRecordTypeHasItsXmlTypeAndElementSubtype)
{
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
        const TRttiClass& c = ClassNamed(S(name));
        const QString shortName = c.Name().chopped(1);
        EXPECT_EQ(c.XmlTypeName(), shortName);
        EXPECT_EQ(c.XmlNamespace(), DataContractNamespace());
        EXPECT_FALSE(IsElementSubtype(c));
        EXPECT_FALSE(IsKeyValuePair(c));
        EXPECT_TRUE(c.InheritsFrom(TContractRecord::StaticClass()));
        const TRttiClass& sub = ClassNamed(shortName);
        EXPECT_TRUE(IsElementSubtype(sub));
        EXPECT_EQ(sub.Parent(), &c);
        EXPECT_EQ(sub.XmlTypeName(), c.XmlTypeName());
        EXPECT_EQ(sub.Properties(), c.Properties());
    }
}

TEST(ContractRecord, KeyValuePairsKeepTheirNamesInTheArraysNamespace)
{
    struct Case { const char* name; TRttiKind key; int keyFlag; TRttiKind value; };
    const Case cases[] = {
        {"KeyValueOfintArrayOfintty7Ep6D1", TRttiKind::Integer, 0, TRttiKind::DynArray},
        {"KeyValueOfintAdressedVWEscjg", TRttiKind::Integer, 0, TRttiKind::Object},
        {"KeyValueOfintstring", TRttiKind::Integer, 0, TRttiKind::UString},
        {"KeyValueOfstringstring", TRttiKind::UString, 4, TRttiKind::UString},
        {"KeyValueOfintArrayOfModuledVWEscjg", TRttiKind::Integer, 0, TRttiKind::DynArray},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const TRttiClass& c = ClassNamed(S(k.name));
        EXPECT_TRUE(IsKeyValuePair(c));
        EXPECT_FALSE(IsElementSubtype(c));
        EXPECT_EQ(c.XmlTypeName(), S(k.name));
        EXPECT_EQ(c.XmlNamespace(), SerializationArraysNamespace());
        EXPECT_EQ(ContractArrayTypeName(c), S("ArrayOf") + S(k.name));
        EXPECT_EQ(FindContractClass(c.Name().chopped(1)), nullptr) << "a pair has no element subtype";
        const auto& props = c.Properties();
        ASSERT_EQ(props.size(), 2u);
        EXPECT_EQ(props[0]->name, S("Key"));
        EXPECT_EQ(props[0]->Kind(), k.key);
        EXPECT_EQ(props[0]->flagWord, k.keyFlag);
        EXPECT_EQ(props[1]->name, S("Value"));
        EXPECT_EQ(props[1]->Kind(), k.value);
        EXPECT_EQ(props[1]->flagWord, 4);
        EXPECT_FALSE(props[0]->stored || props[1]->stored) << "both fields are always written";
    }
}

// The contract's table of external names: renamed elements and array items.
TEST(ContractRecord, ExternalNamesOfFieldsAndArrayItems)
{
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
        const TRttiProperty& p = PropertyOf(k.record, k.field);
        EXPECT_EQ(p.WireName(), S(k.element));
        EXPECT_EQ(p.itemName, S(k.items));
    }
    // Every array of the contract is in that table; bytes are not an array.
    for (const TRttiClass* c : ContractClasses()) {
        for (const auto& p : c->OwnProperties()) {
            const bool array = p->Kind() == TRttiKind::DynArray && p->type->name != S("TBytes");
            EXPECT_EQ(array, IsArrayField(*p)) << qPrintable(c->Name()) << "." << qPrintable(p->name);
            if (!array)
                continue;
            const bool listed = std::any_of(std::begin(cases), std::end(cases), [&](const Case& k) {
                return c->Name() == S(k.record) && p->name == S(k.field);
            });
            EXPECT_TRUE(listed) << qPrintable(c->Name()) << "." << qPrintable(p->name);
        }
    }
}

TEST(ContractRecord, ArrayItemsAreQualifiedByTheirKind)
{
    EXPECT_EQ(ContractItemNamespace(PropertyOf("ModelePage2", "Cadres")), DataContractNamespace());
    EXPECT_EQ(ContractItemNamespace(PropertyOf("AlbumPhotographe2", "TypesDeTarif")), DataContractNamespace());
    EXPECT_EQ(ContractItemNamespace(PropertyOf("GammeFond2", "FondAlbumIds")), SerializationArraysNamespace());
    EXPECT_EQ(ContractItemNamespace(PropertyOf("Photographe2", "KZTfeaturesDisabled")),
              SerializationArraysNamespace());
    EXPECT_EQ(ContractItemNamespace(PropertyOf("Vignette2", "Image")), QString()) << "bytes have no items";
    EXPECT_EQ(PropertyOf("ModelePage2", "Cadres").type->elemType->Class(), &ModelePageCadre2::StaticClass());
    EXPECT_EQ(PropertyOf("Photographe2", "PhotMonnaie").type->Class(), &Monnaie2::StaticClass());
}

TEST(ContractRecord, EnumerationsWithTheirXmlNamesAndValues)
{
    struct Case { const TRttiEnumType& e; const char* xml; QStringList values; };
    const QStringList statut{S("NonValidee"), S("CorrectionAutoEnCours"), S("CorrectionManuelleEnCours"),
                             S("FusionEnCours"), S("FusionTerminee"), S("FusionErreur"), S("Undef")};
    const Case cases[] = {
        {RttiEnumTypeOf(Tarif_TypeTarif{}), "Tarif.TypeTarif", {S("Packs"), S("EurosMagasin"), S("EurosCB"), S("Undef")}},
        {RttiEnumTypeOf(Commande_TypeCommande{}), "Commande.TypeCommande",
         {S("Tirages"), S("Albums"), S("Templates"), S("Undef")}},
        {RttiEnumTypeOf(CommandeTemplate_StatutCommandeTemplate{}), "CommandeTemplate.StatutCommandeTemplate", statut},
        {RttiEnumTypeOf(CommandeAlbum_StatutCommandeAlbum{}), "CommandeAlbum.StatutCommandeAlbum", statut},
        {RttiEnumTypeOf(HistoConsoCommande_StatutCommande{}), "HistoConsoCommande.StatutCommande",
         {S("Creee"), S("Recue"), S("TirageDebute"), S("TirageFini"), S("Annulee")}},
        {RttiEnumTypeOf(GroupeProduitPhotographe_TypeGroupe{}), "GroupeProduitPhotographe.TypeGroupe",
         {S("Undef"), S("Tirages_Format"), S("Tirages_TypePapier"), S("Template_Format"), S("Template_TypePapier")}},
        {RttiEnumTypeOf(Demandeur_Profil{}), "Demandeur.Profil",
         {S("Photographe"), S("Consommateur"), S("Vandrel"), S("VandrelReader")}},
        {RttiEnumTypeOf(AlbumVandrel_Texture{}), "AlbumVandrel.Texture", {S("Undef"), S("Rigide"), S("Souple")}},
        {RttiEnumTypeOf(PhotographerStatus{}), "PhotographerStatus",
         {S("novalue"), S("disabled"), S("locked"), S("enabled")}},
        {RttiEnumTypeOf(Photographe_TypePaiementEnLigne{}), "Photographe.TypePaiementEnLigne",
         {S("NA"), S("VAD"), S("PAYPAL"), S("PAYBOX")}},
        {RttiEnumTypeOf(Photographe_TireuseType{}), "Photographe.TireuseType", {S("Undef"), S("Vandrel"), S("Epson")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.xml);
        EXPECT_EQ(k.e.XmlTypeName(), S(k.xml));
        EXPECT_EQ(k.e.XmlNamespace(), DataContractNamespace());
        EXPECT_EQ(k.e.ValueNames(), k.values);
        EXPECT_EQ(k.e.Size(), 1) << "arrays of enumerations have a file form only for one byte";
        EXPECT_TRUE(ContractEnums().contains(&k.e));
    }
    EXPECT_EQ(ContractEnums().size(), qsizetype(std::size(cases)));
    EXPECT_EQ(ContractEnumName(Photographe_TypePaiementEnLigne::PAYPAL), S("PAYPAL"));
    EXPECT_EQ(PropertyOf("Commande2", "Type_").type->enumType, &RttiEnumTypeOf(Commande_TypeCommande{}));
}

// The contract's arrays of records: each holds the record of its name.
TEST(ContractRecord, EveryArrayOfRecordsNamesARecord)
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
        const TRttiClass& item = ClassNamed(S(name).mid(7) + S("2"));
        EXPECT_EQ(ContractArrayTypeName(item), S(name));
    }
}

TEST(ContractRecord, ExtensionsBeginWithTheFieldsOfTheirBase)
{
    struct Case { const char* record; const char* base; const char* firstOwn; };
    const Case cases[] = {
        {"CommandeTemplate2", "Commande2", "AnneeDepart"},
        {"CommandeAlbum2", "Commande2", "AlbumPU"},
        {"AlbumPhotographe2", "AlbumVandrel2", "AlbumPhotographeId"},
        {"ProductMediaSave2", "Tirage2", "DirectBurn"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.record);
        const TRttiClass& c = ClassNamed(S(k.record));
        const TRttiClass& b = ClassNamed(S(k.base));
        EXPECT_EQ(c.Parent(), &b);
        EXPECT_FALSE(IsElementSubtype(c));
        const auto& props = c.Properties();
        const auto& baseProps = b.Properties();
        ASSERT_GT(props.size(), baseProps.size());
        EXPECT_TRUE(std::equal(baseProps.begin(), baseProps.end(), props.begin()));
        EXPECT_EQ(props[baseProps.size()]->name, S(k.firstOwn));
    }
    // Every other record derives directly from the record base.
    for (const TRttiClass* c : ContractClasses()) {
        if (IsElementSubtype(*c) || c->Parent() == &TContractRecord::StaticClass())
            continue;
        const bool listed = std::any_of(std::begin(cases), std::end(cases),
                                        [&](const Case& k) { return c->Name() == S(k.record); });
        EXPECT_TRUE(listed) << qPrintable(c->Name());
    }
}

TEST(ContractRecord, SecretsAreThePasswordsPaymentDataAndAppSecret)
{
    QStringList expected{
        S("Photographe2.FacebookAppSecret"), S("Photographe2.Password"),
        S("Photographe2.PasswordForImprimanteBorne"), S("Photographe2.PasswordFtp"),
        S("Photographe2.PasswordFtpForUpdate"), S("Photographe2.PasswordPayPalAPI"),
        S("Photographe2.PaymentParam1"), S("Photographe2.PaymentParam2"), S("Photographe2.PaymentParam3"),
        S("Photographe2.SignaturePayPalAPI"), S("Consommateur2.Password"), S("Demandeur2.Password"),
        S("CommandePaymentPayPal2.TokenPayPal"), S("CommandePaymentVAD2.CryptogrammeCarte"),
        S("CommandePaymentVAD2.FinValiditeCarte"), S("CommandePaymentVAD2.NumeroCarte"),
    };
    QStringList found;
    for (const TRttiClass* c : ContractClasses()) {
        for (const auto& p : c->OwnProperties()) {
            if (p->secret)
                found << c->Name() + QLatin1Char('.') + p->name;
        }
    }
    found.sort();
    expected.sort();
    EXPECT_EQ(found, expected);
}

TEST(ContractRecord, FlagWordsSayWhichElementsAreOptionalAndNillable)
{
    struct Case { const char* record; const char* field; int flagWord; };
    const Case cases[] = {
        {"Photographe2", "AccountStatus", 1},
        {"Photographe2", "Commentaire", 5},
        {"Photographe2", "PhotMonnaie", 5},
        {"Photographe2", "TpsAttenteUpdateCheckSec", 5},
        {"Consommateur2", "PrivacyPolicyAcceptDate", 5},
        {"Consommateur2", "LastUpdateBook", 1},
        {"TemplateVandrelCadre2", "AngleRot", 5},
        {"TemplateVandrelCadre2", "Hauteur", 1},
        {"KeyValueOfintstring", "Key", 0},
        {"KeyValueOfintstring", "Value", 4},
        {"KeyValueOfstringstring", "Key", 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.record) + "." + k.field);
        EXPECT_EQ(PropertyOf(k.record, k.field).flagWord, k.flagWord);
    }
    // Every field of a record (not a pair) is optional, with a stored test.
    for (const TRttiClass* c : ContractClasses()) {
        if (IsKeyValuePair(*c))
            continue;
        for (const TRttiProperty* p : c->Properties()) {
            EXPECT_TRUE(p->flagWord == 1 || p->flagWord == 5) << qPrintable(c->Name()) << "." << qPrintable(p->name);
            EXPECT_TRUE(bool(p->stored)) << qPrintable(c->Name()) << "." << qPrintable(p->name);
        }
    }
}

TEST(ContractRecord, FactoriesMakeTheirOwnClass)
{
    EXPECT_FALSE(TContractRecord::StaticClass().CanCreate());
    for (const TRttiClass* c : ContractClasses()) {
        SCOPED_TRACE(qPrintable(c->Name()));
        const std::unique_ptr<TRttiObject> r = c->Create();
        EXPECT_EQ(&r->RttiClass(), c);
        EXPECT_EQ(FindContractClass(c->Name()), c);
    }
}

TEST(ContractRecord, SchemaInstanceTypesChooseTheExtension)
{
    struct Case { const TRttiClass& declared; const char* xmlType; const TRttiClass* expected; };
    const Case cases[] = {
        {Tirage2::StaticClass(), "Tirage", &Tirage2::StaticClass()},
        {Tirage2::StaticClass(), "ProductMediaSave", &ProductMediaSave2::StaticClass()},
        {Commande2::StaticClass(), "Commande", &Commande2::StaticClass()},
        {Commande2::StaticClass(), "CommandeTemplate", &CommandeTemplate2::StaticClass()},
        {Commande2::StaticClass(), "CommandeAlbum", &CommandeAlbum2::StaticClass()},
        {AlbumVandrel2::StaticClass(), "AlbumPhotographe", &AlbumPhotographe2::StaticClass()},
        {Commande::StaticClass(), "Commande", &Commande2::StaticClass()},
        {ProductMediaSave2::StaticClass(), "Tirage", nullptr},
        {Tirage2::StaticClass(), "Channel", nullptr},
        {Tirage2::StaticClass(), "tirage", nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(qPrintable(k.declared.Name() + QStringLiteral(" / ") + S(k.xmlType)));
        EXPECT_EQ(ContractClassForXmlType(k.declared, S(k.xmlType)), k.expected);
    }
}
