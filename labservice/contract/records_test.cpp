/*
 * Checks what the record classes of the SOAP contract promise: which fields count as specified,
 * who owns nested records and arrays, and what is freed when these are replaced, taken, unset or
 * destroyed. Small subclasses of three record types append a name or number to one static list in
 * their destructors. A test moves such objects into a record through its setters, then compares
 * the list with the objects it expects to be gone, order included. The list outlives the records,
 * so the fixture empties it before each test.
 */
#include "labservice/contract/records.h"

#include <gtest/gtest.h>

namespace {

// Records that count their destruction, to see what a record frees.
struct Freed
{
    static inline QList<QString> names;
};

struct CountedVignette : Vignette2
{
    // The name is a plain literal, converted as Latin-1, so the tests can write short C strings.
    explicit CountedVignette(const char* name) { SetNom(QString::fromLatin1(name)); }
    // The body runs before the members of the base are destroyed, so Nom() can still be read here.
    // Records hold the object through a pointer to its base type, and this destructor is reached
    // only because the base destructor is virtual.
    ~CountedVignette() override { Freed::names << Nom(); }
};

struct CountedImage : TemplateCalendrierImage2
{
    explicit CountedImage(int id) { SetId(id); }
    ~CountedImage() override { Freed::names << QString::number(Id()); }
};

struct CountedCadre : CommandeAlbumCadre2
{
    explicit CountedCadre(int id) { SetId(id); }
    // The prefix tells frames apart from images, which log a bare number: frame 11 gives
    // "cadre11".
    ~CountedCadre() override { Freed::names << QStringLiteral("cadre%1").arg(Id()); }
};

class RecordsTest : public ::testing::Test
{
protected:
    // Cleared at the start, not at the end, because records still held by a test's locals are
    // destroyed after its last expectation and add their names then.
    void SetUp() override { Freed::names.clear(); }
};

} // namespace

TEST_F(RecordsTest, ANewRecordHoldsInitialValuesAndNothingSpecified)
{
    Photographe2 p;
    EXPECT_EQ(p.AccountStatus(), PhotographerStatus::novalue);
    EXPECT_EQ(p.Id(), 0);
    EXPECT_FALSE(p.CompteActif());
    EXPECT_TRUE(p.Email().isEmpty());
    // Dates and nested records are null until set, unlike numbers, flags and strings, which start
    // at 0, false and empty.
    EXPECT_EQ(p.DateCreation(), nullptr);
    EXPECT_EQ(p.PhotMonnaie(), nullptr);
    EXPECT_TRUE(p.KZTfeaturesDisabled().isEmpty());
    EXPECT_FALSE(p.IsAccountStatusStored());
    EXPECT_FALSE(p.IsIdStored());
    EXPECT_FALSE(p.IsEmailStored());
    EXPECT_FALSE(p.IsPhotMonnaieStored());
    EXPECT_FALSE(p.IsKZTfeaturesDisabledStored());
}

// A setter marks its field specified even with the initial value, and only
// its own field.
TEST_F(RecordsTest, SettersMarkOnlyTheirFieldEvenWithTheInitialValue)
{
    Commande2 c;
    c.SetId(0);
    c.SetNumero(QString());
    c.SetCmdExpress(false);
    c.SetType_(Commande_TypeCommande::Tirages);
    EXPECT_TRUE(c.IsIdStored());
    EXPECT_TRUE(c.IsNumeroStored());
    EXPECT_TRUE(c.IsCmdExpressStored());
    EXPECT_TRUE(c.IsType_Stored());
    EXPECT_FALSE(c.IsCmdMainIdStored());
    EXPECT_FALSE(c.IsStatutStored());
    EXPECT_FALSE(c.IsDateCommandeStored());

    c.SetId(-1);
    c.SetStatut(QStringLiteral("ECC"));
    c.SetCmdTaxRate(19.6);
    c.SetDateCommande(TXSDateTime::FromDateTime(TDateTime::FromFields(2024, 3, 1, 10, 30)));
    EXPECT_EQ(c.Id(), -1);
    EXPECT_EQ(c.Statut(), QStringLiteral("ECC"));
    EXPECT_DOUBLE_EQ(c.CmdTaxRate(), 19.6);
    // An assertion, not an expectation, since the next line dereferences the pointer.
    ASSERT_NE(c.DateCommande(), nullptr);
    // The text carries three digits of milliseconds and no zone suffix, so half past ten is
    // written 10:30:00.000.
    EXPECT_EQ(c.DateCommande()->NativeToXS(), QStringLiteral("2024-03-01T10:30:00.000"));

    // Setting nil still marks the field: the station clears a date this way.
    KZTconsumer2 k;
    k.SetLastUpdateConsumer(nullptr);
    EXPECT_TRUE(k.IsLastUpdateConsumerStored());
    EXPECT_EQ(k.LastUpdateConsumer(), nullptr);
}

TEST_F(RecordsTest, ExtensionsAndSubtypesHaveTheSettersOfTheirBase)
{
    ProductMediaSave2 m;
    m.SetPrefixe(QStringLiteral("CD"));
    m.SetDirectBurn(true);
    EXPECT_TRUE(m.IsPrefixeStored());
    EXPECT_TRUE(m.IsDirectBurnStored());
    EXPECT_FALSE(m.IsIdStored());
    Tirage2& asPrint = m;
    // Class objects are compared by address. Asked through the base reference, the record must
    // still answer with its own class, not that of Tirage2.
    EXPECT_EQ(&asPrint.RttiClass(), &ProductMediaSave2::StaticClass());

    Commande order;
    order.SetStatut(QStringLiteral("ECC"));
    EXPECT_TRUE(order.IsStatutStored());
    // The class name and the XML type name both come from the extension and lack the final 2 of
    // its base.
    EXPECT_EQ(order.ClassName(), QStringLiteral("Commande"));
    EXPECT_EQ(order.RttiClass().XmlTypeName(), QStringLiteral("Commande"));
}

TEST_F(RecordsTest, KeyValuePairsArePlainFields)
{
    // Key and Value are assigned directly, with no setter between; the unique_ptr alone owns the
    // address.
    KeyValueOfintAdressedVWEscjg pair;
    pair.Key = 12;
    pair.Value = std::make_unique<Adresse2>();
    pair.Value->SetVille(QStringLiteral("Lyon"));
    EXPECT_EQ(pair.Key, 12);
    EXPECT_EQ(pair.Value->Ville(), QStringLiteral("Lyon"));
}

TEST_F(RecordsTest, ReplacingANestedRecordFreesTheOldOne)
{
    Reliure2 r;
    r.SetImage(std::make_unique<CountedVignette>("first"));
    // The old image must be destroyed within the call, not when the record dies: the list is read
    // while the record is still alive.
    r.SetImage(std::make_unique<CountedVignette>("second"));
    EXPECT_EQ(Freed::names, QList<QString>{QStringLiteral("first")});
    r.SetImage(nullptr);
    EXPECT_EQ(Freed::names, (QList<QString>{QStringLiteral("first"), QStringLiteral("second")}));
}

// Handing the record its own nested object again must not free it.
TEST_F(RecordsTest, SettingTheSameNestedRecordAgainKeepsIt)
{
    Reliure2 r;
    r.SetImage(std::make_unique<CountedVignette>("kept"));
    Vignette2* same = r.Image();
    // For a moment both the record and this temporary own the same object. A plain move assignment
    // in the setter would delete it and keep a dangling pointer, so the setter has to recognise
    // its own pointer.
    r.SetImage(std::unique_ptr<Vignette2>(same));
    EXPECT_TRUE(Freed::names.isEmpty());
    EXPECT_EQ(r.Image(), same);
    EXPECT_EQ(r.Image()->Nom(), QStringLiteral("kept"));
}

TEST_F(RecordsTest, TakingANestedRecordHandsItOver)
{
    auto r = std::make_unique<FrontPrintDateTime2>();
    r->SetImgWithDate(std::make_unique<CountedVignette>("date"));
    std::unique_ptr<Vignette2> taken = r->TakeImgWithDate();
    EXPECT_EQ(r->ImgWithDate(), nullptr);
    // Taking empties the field but leaves it marked as specified, unlike unsetting, which clears
    // the mark too.
    EXPECT_TRUE(r->IsImgWithDateStored());
    // The record dies before its former image is read, which shows that it no longer owns it.
    r.reset();
    EXPECT_TRUE(Freed::names.isEmpty());
    EXPECT_EQ(taken->Nom(), QStringLiteral("date"));
}

// A photo-book post leaves the pages out of the lab order this way.
TEST_F(RecordsTest, UnsettingAnOwnedFieldFreesItAndLeavesItOut)
{
    FrontPrintDateTime2 r;
    r.SetImgWithDate(std::make_unique<CountedVignette>("date"));
    r.UnsetImgWithDate();
    EXPECT_EQ(r.ImgWithDate(), nullptr);
    EXPECT_FALSE(r.IsImgWithDateStored());
    EXPECT_EQ(Freed::names, QList<QString>{QStringLiteral("date")});
}

// The catalogue trims a calendar grid's pages by setting the array again
// with the pages it keeps, built from the old array's elements.
TEST_F(RecordsTest, AnArrayThatReusesElementsFreesOnlyTheDroppedOnes)
{
    auto grid = std::make_unique<TemplateCalendrier2>();
    ArrayOfTemplateCalendrierImage pages;
    for (int id = 1; id <= 4; ++id)
        pages.push_back(std::make_unique<CountedImage>(id));
    grid->SetImages(std::move(pages));

    ArrayOfTemplateCalendrierImage kept;
    // These two entries wrap elements the grid still owns. Until SetImages sorts out the
    // ownership, nothing may destroy either array, or the elements would be deleted twice.
    kept.emplace_back(grid->Images()[2].get());
    kept.emplace_back(grid->Images()[0].get());
    kept.push_back(std::make_unique<CountedImage>(5));
    grid->SetImages(std::move(kept));

    // The old pages were 1, 2, 3, 4 and the new ones are 3, 1, 5, so just 2 and 4 are dropped,
    // freed in their old order.
    EXPECT_EQ(Freed::names, (QList<QString>{QStringLiteral("2"), QStringLiteral("4")}));
    ASSERT_EQ(grid->Images().size(), 3u);
    EXPECT_EQ(grid->Images()[0]->Id(), 3);
    EXPECT_EQ(grid->Images()[1]->Id(), 1);
    EXPECT_EQ(grid->Images()[2]->Id(), 5);

    Freed::names.clear();
    grid.reset();
    EXPECT_EQ(Freed::names, (QList<QString>{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("5")}));
}

TEST_F(RecordsTest, AnElementGivenTwiceInAnArrayIsOwnedOnce)
{
    auto dico = std::make_unique<TemplateCalendrier2>();
    ArrayOfTemplateCalendrierImage pages;
    pages.push_back(std::make_unique<CountedImage>(7));
    // Two unique_ptrs now hold image 7. The setter must let the first keep it and release the
    // second without deleting; the slot stays as a null entry, so the size remains 2.
    pages.emplace_back(pages[0].get());
    dico->SetImages(std::move(pages));
    ASSERT_EQ(dico->Images().size(), 2u);
    EXPECT_EQ(dico->Images()[0]->Id(), 7);
    EXPECT_EQ(dico->Images()[1], nullptr);
    dico.reset();
    EXPECT_EQ(Freed::names, QList<QString>{QStringLiteral("7")});
}

TEST_F(RecordsTest, TakeAndSetAgainGrowsAnArrayWithoutCopying)
{
    LangDico2 dico;
    ArrayOfTranslation first;
    first.push_back(std::make_unique<Translation2>());
    first.back()->SetInitialString(QStringLiteral("a"));
    dico.SetTranslations(std::move(first));
    // The address is remembered to prove that the element itself comes back, not an equal copy.
    const Translation2* a = dico.Translations()[0].get();

    // The array is moved out, extended and moved in again; while it is out, the elements belong to
    // the local variable.
    ArrayOfTranslation longer = dico.TakeTranslations();
    longer.push_back(std::make_unique<Translation2>());
    longer.back()->SetInitialString(QStringLiteral("b"));
    dico.SetTranslations(std::move(longer));

    ASSERT_EQ(dico.Translations().size(), 2u);
    EXPECT_EQ(dico.Translations()[0].get(), a);
    EXPECT_EQ(dico.Translations()[1]->InitialString(), QStringLiteral("b"));
}

TEST_F(RecordsTest, DestroyingABookOrderFreesItsPagesAndTheirFrames)
{
    auto order = std::make_unique<CommandeAlbum2>();
    ArrayOfCommandeAlbumPage pages;
    for (int p = 0; p < 2; ++p) {
        auto page = std::make_unique<CommandeAlbumPage2>();
        ArrayOfCommandeAlbumCadre cadres;
        // The numbers show page and frame: the first page gets 1 and 2, the second 11 and 12. The
        // expected list therefore also fixes the order, page by page and frame by frame.
        cadres.push_back(std::make_unique<CountedCadre>(p * 10 + 1));
        cadres.push_back(std::make_unique<CountedCadre>(p * 10 + 2));
        page->SetCadres(std::move(cadres));
        pages.push_back(std::move(page));
    }
    order->SetAlbumPages(std::move(pages));
    order->SetDateCommande(std::make_unique<TXSDateTime>());
    order.reset();
    EXPECT_EQ(Freed::names, (QList<QString>{QStringLiteral("cadre1"), QStringLiteral("cadre2"),
                                            QStringLiteral("cadre11"), QStringLiteral("cadre12")}));
}

// Records of either family live in arrays of their base type.
TEST_F(RecordsTest, AnArrayOfPrintsHoldsMediaSaveProducts)
{
    // The elements are pointers to a base type, so the class names below must come from virtual
    // calls; the cast then shows that the full object is still there.
    ArrayOfTirage products;
    products.push_back(std::make_unique<Tirage2>());
    products.push_back(std::make_unique<ProductMediaSave2>());
    products.push_back(std::make_unique<Tirage>());
    EXPECT_EQ(products[0]->ClassName(), QStringLiteral("Tirage2"));
    EXPECT_EQ(products[1]->ClassName(), QStringLiteral("ProductMediaSave2"));
    EXPECT_EQ(products[2]->ClassName(), QStringLiteral("Tirage"));
    EXPECT_NE(dynamic_cast<ProductMediaSave2*>(products[1].get()), nullptr);
}
