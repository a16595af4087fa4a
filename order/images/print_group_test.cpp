/*
 * Tests print groups and entries against a stub main window with a real order and a stub picture.
 * The fixture puts products into the order, and each test builds groups on them and checks the
 * entries they hold. Covered are creation, lookup and deletion, the attachment of loaded entries
 * to products, labels and parents, print sizes, and a save and load round trip. Several checks
 * depend on the order of calls, because asking a group about a product can attach an entry to it.
 */
#include "order/images/print_group.h"

#include "order/effects/image_effects.h"
#include "order/images/testsupport/picture_fixtures.h"
#include "order/products/print_product.h"
#include "order/testsupport/xml_round_trip.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// A print format in centimetres, as the laboratory gives it.
std::unique_ptr<Tirage2> Format(qint32 id, qint32 widthCm, qint32 lengthCm, qint32 channel = 0,
                                bool variableLength = false, const QString& stationPrinter = {})
{
    auto t = std::make_unique<Tirage2>();
    t->SetId(id);
    t->SetLargeur(widthCm);
    t->SetLongueur(lengthCm);
    t->SetChannel(channel);
    // This flag is what makes a product of the format report a variable length.
    t->SetMasquerCadreRedim(variableLength);
    // The default empty name means no station printer, so such a format does not print directly.
    t->SetImprimanteBorneNomWindows(stationPrinter);
    t->SetNomSimple(QStringLiteral("F%1").arg(id));
    return t;
}

// Products and groups hold plain pointers to the formats and the picture. The fixture owns both,
// so they stay alive for the whole test body.
class PrintGroup : public ::testing::Test
{
protected:
    PrintGroup()
    {
        // A landscape picture of ratio 1.5, the same as a 10 x 15 format turned on its side; tests
        // that need another shape set their own size.
        img.SetSize(QSizeF(6000, 4000));
    }

    TTirageProduct& Product(std::unique_ptr<Tirage2> format, qint32 qty)
    {
        auto p = std::make_unique<TTirageProduct>(&order());
        // The product gets the bare address here. Moving the owning pointer into formats
        // afterwards does not move the format itself, so that address stays good.
        p->SetTirage(format.get());
        p->SetQuantity(qty);
        formats.push_back(std::move(format));
        // The reference is taken before p is moved into the order and stays valid, because the
        // move passes on ownership and leaves the product where it is.
        TTirageProduct& ref = *p;
        order().TirageProducts().Add(std::move(p));
        return ref;
    }
    TPrintOrder& order() { return *main.GetOrder(); }
    // The default qty of 0 gives the entry the product's own quantity.
    std::unique_ptr<TImageTirageGroupData> Group(TTirageProduct& prod, qint32 qty = 0)
    {
        return std::make_unique<TImageTirageGroupData>(&order(), &img, &prod, qty);
    }

    // Declared before main, so the folder exists when main receives its path and is removed after
    // main is gone.
    QTemporaryDir dir;
    TPictureMainFrame main{dir.filePath(QStringLiteral("tmp"))};
    std::vector<std::unique_ptr<Tirage2>> formats;
    // The label derived from this path is IMG_0001, without folder and extension; the messages and
    // labels below rely on it.
    TStubPicture img{QStringLiteral(R"(root:\usb\IMG_0001.JPG)")};
};

TEST_F(PrintGroup, NewEntryTakesTheFormatAndAPositiveQuantityElseTheProducts)
{
    TTirageProduct& prod = Product(Format(7, 10, 15, 12), 4);
    // The product has quantity 4, so 3 is kept while 0 and -1 are replaced by 4.
    for (const auto& [qty, expected] : {std::pair{3, 3}, std::pair{0, 4}, std::pair{-1, 4}}) {
        SCOPED_TRACE(qty);
        auto group = Group(prod, qty);
        ASSERT_EQ(group->LstFormats().size(), 1U);
        const TImageTirageData& e = *group->LstFormats()[0];
        EXPECT_EQ(e.Quantity(), expected);
        EXPECT_EQ(e.Channel(), 12);
        EXPECT_EQ(e.TirageId(), 7);
        EXPECT_EQ(e.Product(), &prod);
        EXPECT_EQ(e.Group(), group.get());
        EXPECT_EQ(e.Image(), &img);
        ASSERT_TRUE(e.GetEffects());
        EXPECT_TRUE(e.GetEffects()->isEmpty());
    }
}

TEST_F(PrintGroup, ProductAddAndSetFindTheProductsEntries)
{
    TTirageProduct& a = Product(Format(1, 10, 15), 2);
    TTirageProduct& b = Product(Format(2, 13, 18), 5);
    auto group = Group(a, 1);

    group->TirageProductAdd(&b, false);
    ASSERT_EQ(group->LstFormats().size(), 2U);
    // A new entry takes the product's 5 although no reset was asked for; the flag matters for
    // existing entries alone.
    EXPECT_EQ(group->LstFormats()[1]->Quantity(), 5);

    // A second entry of the same product: Set touches only the first one.
    TImageTirageData* second = group->TirageDuplicate(&main, group->LstFormats()[0].get());
    EXPECT_EQ(second->Product(), &a);
    // The 2 is the product's quantity. The entry it was duplicated from holds 1, which shows that
    // the quantity is not copied.
    EXPECT_EQ(second->Quantity(), 2);
    EXPECT_TRUE(second->GetEffects()->isEmpty());
    group->TirageProductSet(&a, 9);
    EXPECT_EQ(group->LstFormats()[0]->Quantity(), 9);
    EXPECT_EQ(second->Quantity(), 2);

    // Adding with a reset gives every entry of the product its quantity.
    group->TirageProductAdd(&a, true);
    // The 9 set above is overwritten with the product's 2.
    EXPECT_EQ(group->LstFormats()[0]->Quantity(), 2);
    EXPECT_EQ(second->Quantity(), 2);
    // Two entries of the first product and one of the second: the reset found existing entries, so
    // nothing was appended.
    EXPECT_EQ(group->LstFormats().size(), 3U);
    EXPECT_EQ(group->TiragesFindByProd(&a)->GetCount(), 2);
    EXPECT_EQ(group->TiragesFindByProd(&b)->GetCount(), 1);

    // Set for a product without entry appends one; 0 takes the product's.
    TTirageProduct& c = Product(Format(3, 20, 30), 6);
    group->TirageProductSet(&c, 0);
    ASSERT_EQ(group->LstFormats().size(), 4U);
    // The constructor turned the 0 into 6. An entry that already existed would have been set to 0.
    EXPECT_EQ(group->LstFormats()[3]->Quantity(), 6);
}

TEST_F(PrintGroup, LoadedEntryIsClaimedByTheFirstProductOfItsFormat)
{
    TTirageProduct& other = Product(Format(1, 10, 15), 1);
    TTirageProduct& first = Product(Format(2, 10, 15), 1);
    TTirageProduct& second = Product(Format(2, 10, 15), 1);
    TImageTirageGroupData group;
    // This group has no order, so setting the picture notifies nobody.
    group.SetImage(&img);
    TImageTirageGroupData::TEntries loaded;
    loaded.push_back(std::make_unique<TImageTirageData>());
    // The format id is the sole link to a product at this point; two of the three products share
    // the id 2.
    loaded.back()->SetTirageId(2);
    loaded.back()->SetQuantity(3);
    group.SetFormats(std::move(loaded));
    TImageTirageData* e = group.LstFormats()[0].get();
    EXPECT_EQ(e->Group(), &group);
    EXPECT_EQ(e->Product(), nullptr);

    EXPECT_FALSE(group.HasImgsAvailableForProd(&other));
    // A product of format 1 leaves the entry unattached, so it remains free for the next question.
    EXPECT_EQ(e->Product(), nullptr);
    EXPECT_TRUE(group.HasImgsAvailableForProd(&first));
    // The question itself made the attachment.
    EXPECT_EQ(e->Product(), &first);
    // Although its format matches too, the entry now has a product and is no longer up for a
    // claim.
    EXPECT_FALSE(group.HasImgsAvailableForProd(&second));
}

TEST_F(PrintGroup, ProductOrderCountsProductsOfTheSameFormat)
{
    TTirageProduct& a = Product(Format(2, 10, 15), 1);
    Product(Format(3, 10, 15), 1);
    TTirageProduct& b = Product(Format(2, 10, 15), 1);
    auto group = Group(a);
    group->TirageProductAdd(&b, false);
    TImageTirageGroupData* g = group.get();
    // With formats 2, 3, 2 in the order, the first product has nothing before it, and the last has
    // one product of format 2 before it. The product of format 3 does not count.
    EXPECT_EQ(g->LstFormats()[0]->ProductOrder(), 0);
    EXPECT_EQ(g->LstFormats()[1]->ProductOrder(), 1);
    TTirageProduct outside(&order());
    auto loose = Format(2, 10, 15);
    outside.SetTirage(loose.get());
    // The new product has the same format id but is not in the order, so the search runs to the
    // end and gives -1. A matching format alone is not enough.
    g->LstFormats()[1]->SetProduct(&outside);
    EXPECT_EQ(g->LstFormats()[1]->ProductOrder(), -1);
}

TEST_F(PrintGroup, DeletingACustomizedEntryNeedsForce)
{
    TTirageProduct& prod = Product(Format(1, 10, 15), 1);
    auto group = Group(prod);
    TImageTirageData* e = group->LstFormats()[0].get();
    // One edit makes the list non-empty, and that is what protects the entry.
    e->GetEffects()->SetSepia(true);
    EXPECT_EQ(MessageOf([&] { group->TirageDel(&main, e, false); }),
              QStringLiteral("You have customized the image IMG_0001 for print !"));
    // The refusal comes before the removal, so the entry is still there.
    EXPECT_EQ(group->LstFormats().size(), 1U);
    EXPECT_EQ(MessageOf([&] { group->TirageProductDel(&main, &prod, false); }),
              QStringLiteral("You have customized the image IMG_0001 for print !"));
    // From here on e points to a destroyed entry and must not be used.
    group->TirageDel(&main, e, true);
    EXPECT_TRUE(group->LstFormats().empty());

    // An entry without edits goes without force.
    group->TirageProductAdd(&prod, false);
    group->TirageProductDel(&main, &prod, false);
    EXPECT_TRUE(group->LstFormats().empty());
}

TEST_F(PrintGroup, ImageTirageDelRefusesAForeignEntryAndTellsWhenEmpty)
{
    TTirageProduct& prod = Product(Format(1, 10, 15), 1);
    auto group = Group(prod);
    auto other = Group(prod);
    TImageTirageData* second = group->TirageDuplicate(&main, group->LstFormats()[0].get());
    // The foreign entry has the same product and picture, yet it is refused: entries are found by
    // address, not by content.
    EXPECT_EQ(MessageOf([&] { group->ImageTirageDel(other->LstFormats()[0].get()); }),
              QStringLiteral("TImageTirageGroupData.ImageTirageDel : tirageData not found"));
    // One entry is left after the first deletion, none after the second.
    EXPECT_FALSE(group->ImageTirageDel(second));
    EXPECT_TRUE(group->ImageTirageDel(group->LstFormats()[0].get()));
}

TEST_F(PrintGroup, CheckNamesTheProductAndTheInvalidPicture)
{
    TTirageProduct& prod = Product(Format(1, 10, 15), 1);
    auto group = Group(prod);
    EXPECT_NO_THROW(group->Check());
    // The reported load error makes the picture invalid, and with it the entry that prints it.
    img.onBitmapLoadError(&main, EInOutError(QStringLiteral("gone")));
    EXPECT_EQ(MessageOf([&] { group->Check(); }),
              QStringLiteral("The product '%1' has at least one invalid image (IMG_0001)").arg(prod.ProductLabel()));
    // The exception type is checked separately, since the comparison above looks at the text.
    EXPECT_THROW(group->Check(), EUser);
}

TEST_F(PrintGroup, LabelsAndParents)
{
    TTirageProduct& prod = Product(Format(1, 10, 15), 1);
    auto group = Group(prod);
    EXPECT_EQ(group->ImageLabel(), QStringLiteral("IMG_0001"));
    EXPECT_EQ(group->DebugLabel(), QStringLiteral("TImageTirageGroupData(") + img.DebugLabel() + QLatin1Char(')'));
    TImageTirageGroupData empty;
    EXPECT_EQ(empty.DebugLabel(), QStringLiteral("TImageTirageGroupData(image=nil)"));
    const TImageTirageData& e = *group->LstFormats()[0];
    EXPECT_EQ(e.DebugLabel(), QStringLiteral("TImageTirageData(") + img.DebugLabel() + QStringLiteral(")(") +
                                  prod.DebugLabel() + QLatin1Char(')'));
    TImageTirageData loose;
    EXPECT_EQ(loose.DebugLabel(), QStringLiteral("TImageTirageData(image=nil)(prod=nil)"));

    // An entry takes only a group, a group only the order.
    EXPECT_EQ(loose.SetParent(&order()), &TImageTirageGroupData::StaticClass());
    EXPECT_EQ(loose.SetParent(group.get()), nullptr);
    EXPECT_EQ(loose.Group(), group.get());
    EXPECT_EQ(empty.SetParent(group.get()), &TPrintOrder::StaticClass());
    EXPECT_EQ(empty.SetParent(&order()), nullptr);
    EXPECT_EQ(empty.Order(), &order());
}

TEST_F(PrintGroup, DirectPrintNeedsNoChannelAndAStationPrinter)
{
    struct Case { qint32 channel; const char* printer; bool direct; };
    const Case cases[] = {
        {0, "Station Printer", true},
        {0, "", false},
        {5, "Station Printer", false},
    };
    main.AddChannel(5, 100, 90, 102, 152);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer);
        // Each pass adds another product with format id 1. The passes do not disturb one another,
        // as each group's entry is created with its own product.
        TTirageProduct& prod = Product(Format(1, 10, 15, c.channel, false, QString::fromUtf8(c.printer)), 1);
        auto group = Group(prod);
        EXPECT_EQ(group->LstFormats()[0]->IsDirectPrint(), c.direct);
    }
}

// Print sizes in mm: the format's centimetres, or the channel's mm; a
// variable length follows the picture up to three times the nominal length.
TEST_F(PrintGroup, PrintEntryGeometry)
{
    struct Case {
        const char* what;
        QSizeF picture;
        qint32 widthCm, lengthCm, channel;
        bool variable;
        float adjust;
        QSizeF sizeMm;
        bool crop;
    };
    // The last two numbers, 102 and 152, are the print size in mm that the "channel" case expects
    // in place of the format's 100 x 150.
    main.AddChannel(4, 100, 90, 102, 152);
    const Case cases[] = {
        {"fixed", {6000, 4000}, 10, 15, 0, false, 1, {100, 150}, false},
        {"channel", {6000, 4000}, 10, 15, 4, false, 1, {102, 152}, false},
        {"variable", {6000, 2000}, 30, 30, 0, true, 1, {300, 900}, false},
        {"variable capped", {6000, 2000}, 30, 30, 0, true, 2, {300, 900}, true},
        {"variable square", {3000, 3000}, 30, 30, 0, true, 1, {300, 300.01}, false},
        {"variable portrait", {2000, 5000}, 30, 30, 0, true, 1, {300, 750}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTirageProduct& prod = Product(Format(1, c.widthCm, c.lengthCm, c.channel, c.variable), 1);
        // The ratio is read from the picture on each call, so the size set here applies to the
        // sizes asked for below.
        img.SetSize(c.picture);
        auto group = Group(prod);
        TImageTirageData& e = *group->LstFormats()[0];
        if (c.adjust != 1)
            e.GetEffects()->SetAspectRatioAdjust(c.adjust);
        EXPECT_EQ(e.IsVariableLength(), c.variable);
        // Worked through for "variable portrait": 5000 / 2000 = 2.5, and 300 x 2.5 = 750. For
        // "variable capped", 300 x 3 x 2 = 1800 is cut to 900.
        const QSizeF s = e.GetImageSizeInMm(&main);
        EXPECT_NEAR(s.width(), c.sizeMm.width(), 1e-3);
        EXPECT_NEAR(s.height(), c.sizeMm.height(), 1e-3);
        // No main window is passed here; the entry finds it through its group and the order.
        EXPECT_EQ(e.requiresCrop(), c.crop);
    }
}

TEST_F(PrintGroup, VariableLengthLimitsAndAspectRatio)
{
    img.SetSize(QSizeF(6000, 2000));
    TTirageProduct& prod = Product(Format(1, 30, 30, 0, true), 1);
    auto group = Group(prod);
    TImageTirageData& e = *group->LstFormats()[0];
    EXPECT_EQ(e.VariableLengthMaxSizeInMm(&main), QSizeF(300, 900));
    EXPECT_NEAR(e.VariableLengthMinSizeInMm(&main).height(), 300.01, 1e-4);
    // The limits are width over length, so the maximum length has the ratio 0.33.
    // VariableLengthAspectRatio below is long side over short side and gives 3 for this picture.
    EXPECT_NEAR(e.VariableLengthMaxAspectRatio(&main), 300.0 / 900, 1e-6);
    EXPECT_NEAR(e.VariableLengthMinAspectRatio(&main), 300.0 / 300.01, 1e-6);

    EXPECT_FLOAT_EQ(e.VariableLengthAspectRatio(), 3);
    // The picture's ratio stays 3 and the adjust becomes 2/3, so the length drops from 900 to 300
    // x 2 = 600.
    e.SetVariableLengthAspectRatio(2);
    EXPECT_FLOAT_EQ(e.VariableLengthAspectRatio(), 2);
    EXPECT_NEAR(e.GetImageSizeInMm(&main).height(), 600, 1e-3);

    // A format wider than three times its length: the longest print is just
    // longer than wide.
    TTirageProduct& flat = Product(Format(2, 40, 10, 0, true), 1);
    auto g2 = Group(flat);
    // The format is 400 x 100 mm. Three lengths make 300, less than the width, so the limit is 400
    // plus 0.01.
    EXPECT_NEAR(g2->LstFormats()[0]->VariableLengthMaxSizeInMm(&main).height(), 400.01, 1e-4);
}

TEST_F(PrintGroup, CacheBoxFollowsThePrintShape)
{
    img.SetSize(QSizeF(6000, 4000));
    TTirageProduct& prod = Product(Format(1, 10, 15), 1);
    auto group = Group(prod);
    TImageTirageData& e = *group->LstFormats()[0];
    // 100 x 150 mm: a portrait box.
    EXPECT_EQ(e.ImageSizeForMax(300, 300, obm_sizeMax), QSizeF(200, 300));
    EXPECT_EQ(e.ImageSizeForMax(-300, -300, obm_sizeMax), QSizeF(200, 300));
    // Without rotation a landscape picture keeps a landscape box.
    EXPECT_EQ(e.ImageSizeForMax(300, 300, obm_sizeMaxNoRotate), QSizeF(300, 200));
    e.GetEffects()->SetRotateFrame(true);
    // The turned frame swaps the print's sides to 150 x 100, and the box becomes landscape even in
    // the mode that gave 200 x 300 before.
    EXPECT_EQ(e.ImageSizeForMax(300, 300, obm_sizeMax), QSizeF(300, 200));

    // The group is cached as its picture.
    EXPECT_EQ(group->GetImageSize(), img.GetImageSize());
    // The group hands the question to the picture, so neither the 10 x 15 format nor the turned
    // frame of its entry affects the answer.
    EXPECT_EQ(group->ImageSizeForMax(300, 300, obm_sizeMax), img.ImageSizeForMax(300, 300, obm_sizeMax));
    EXPECT_EQ(group->GetImageCacheRef(), &img);
}

TEST_F(PrintGroup, SavedAndLoadedUnderTheirElementNames)
{
    TTirageProduct& prod = Product(Format(7, 10, 15, 3), 2);
    auto group = Group(prod, 4);
    group->LstFormats()[0]->GetEffects()->SetSepia(true);
    // Pictures are written by the order file as their own elements.
    group->SetImage(nullptr);
    // The effect classes are registered along with the group classes, because the sepia edit is
    // saved inside the entry.
    const QByteArray bytes = SaveToBytes(*group, [](TXMLSerializer& s) {
        RegisterPrintGroupClasses(s);
        ImageEffectsClassesRegister(s);
    });
    EXPECT_TRUE(bytes.contains("ImagePrintGroupData"));
    EXPECT_TRUE(bytes.contains("ImagePrintData"));

    // A new serializer shares nothing with the one that saved, so its classes have to be
    // registered again before the stream is read.
    TXMLSerializer s;
    RegisterPrintGroupClasses(s);
    ImageEffectsClassesRegister(s);
    s.LoadFromStream(StreamOf(bytes));
    auto loaded = s.LoadObjectAs<TImageTirageGroupData>();
    ASSERT_EQ(loaded->LstFormats().size(), 1U);
    const TImageTirageData& e = *loaded->LstFormats()[0];
    // The back pointer is not a saved property; it is set again while the group is being loaded.
    EXPECT_EQ(e.Group(), loaded.get());
    // The entry's own 4 is restored, not the product's 2.
    EXPECT_EQ(e.Quantity(), 4);
    EXPECT_EQ(e.Channel(), 3);
    EXPECT_EQ(e.TirageId(), 7);
    // The file holds the format id and the position but no product, so the entry waits to be
    // claimed by one.
    EXPECT_EQ(e.Product(), nullptr);
    EXPECT_TRUE(e.GetEffects()->Sepia());
}

} // namespace
