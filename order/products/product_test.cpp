/*
 * Checks what the product base classes do by themselves: the link to an order, shared resources,
 * saving and loading, and the ownership of the print format and of the sent lab order. Small
 * concrete products stand on TNoPictures, which answers the picture methods with nothing, so that
 * a failure points to the base. Ownership is checked through weak pointers and pointer identity,
 * and one test relies on the address sanitizer.
 */
#include "order/products/product.h"

#include "order/order/print_order.h"
#include "xml/serializer/testsupport/serializer_test_support.h"

#include <gtest/gtest.h>

namespace {

// The least products that can be made: the tests here are about the bases.
template <class Base>
class TNoPictures : public Base
{
public:
    using Base::Base;
    bool ImageReplace(TOrderImageBase*, TOrderImageBase*) override { return false; }
    TOrderImageBase* ImageUsedAdd(TOrderImageBase*) override { return nullptr; }
    void ImageUsedDel(IMainFrame*, TOrderImageBase*, bool) override {}
    bool IsImageUsed(const TOrderImageBase*) const override { return false; }
    bool HasImgsAvailable() const override { return false; }
    bool IsEmpty() const override { return true; }
};

class TTestProduct : public TNoPictures<TProduct>
{
    LC_RTTI_CLASS(TTestProduct, TProduct)
public:
    TTestProduct() = default;
    QString ProductLabel() const override { return QStringLiteral("test"); }
    QString DebugLabel() const override { return QStringLiteral("test"); }
};

}  // namespace

// The body is empty because the class publishes no property of its own; the quantity in the round
// trip below comes from the base.
LC_RTTI_IMPLEMENT(TTestProduct) {}

namespace {

TEST(Product, ParentMustBeAnOrder)
{
    TPrintOrder order(nullptr);
    TTestProduct p;
    EXPECT_EQ(p.Order(), nullptr);
    TTestProduct other;
    // SetParent returns null on success, otherwise the class it wanted as parent. A refused parent
    // must leave the product without an order.
    EXPECT_EQ(p.SetParent(&other), &TPrintOrder::StaticClass());
    EXPECT_EQ(p.Order(), nullptr);
    EXPECT_EQ(p.SetParent(&order), nullptr);
    EXPECT_EQ(p.Order(), &order);
}

TEST(Product, ResourcesAreKeptOnceAndReleasedWithTheProduct)
{
    auto res = std::make_shared<int>(5);
    std::weak_ptr<int> watch = res;
    {
        TTestProduct p;
        p.AddArcResource(res);
        p.AddArcResource(res);
        p.AddArcResource(nullptr);
        EXPECT_EQ(p.ArcResourceCount(), 1);
        // From here the product holds the last reference, so the weak pointer tells whether the
        // product lets go when the scope ends.
        res.reset();
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

TEST(Product, QuantityGoesThroughTheSerializer)
{
    TTestProduct p;
    p.SetQuantity(3);
    // One setup serves both writing and reading, since each serializer has to know the test class.
    const auto setup = [](TXMLSerializer& s) { s.ClassRegister<TTestProduct>(); };
    TXMLSerializer s;
    setup(s);
    s.LoadFromStream(StreamOf(SaveToBytes(p, setup)));
    const auto back = s.LoadObjectAs<TTestProduct>();
    EXPECT_EQ(back->Quantity(), 3);
}

}  // namespace

#include "labservice/contract/records.h"
#include "order/catalogue/catalogue_lists.h"

namespace {

// The catalogue is a plain field, so a test can choose the formats that the reload searches
// without a main frame.
class TTestTirageProduct : public TNoPictures<TTirageProductBase>
{
public:
    explicit TTestTirageProduct(TPrintOrder* o) : TNoPictures<TTirageProductBase>(o) {}
    QString ProductLabel() const override { return "Print " + TirageLabel(plm_std); }
    TTirageList* AvailablePrintList(IMainFrame*) const override { return catalogue; }
    TTirageList* catalogue = nullptr;
};

TEST(TirageProductBase, FormatIdLabelsAndChannel)
{
    TPrintOrder order(nullptr);
    TTestTirageProduct p(&order);
    // A try block instead of EXPECT_THROW, because the message is checked as well as the throw.
    try {
        (void)p.GetTirageId();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TTirageProductBase.GetTirageId: no tirage");
    }
    // Unlike GetTirageId, the label and the channel do not raise without a format: they give a
    // question mark and 0.
    EXPECT_EQ(p.TirageLabel(plm_std), "?");
    EXPECT_EQ(p.ChannelId(), 0);
    Tirage2 tir;
    tir.SetId(77);
    tir.SetChannel(4);
    tir.SetLargeur(10);
    tir.SetLongueur(15);
    tir.SetPrefixe("Matt");
    p.SetTirage(&tir);
    EXPECT_EQ(p.GetTirageId(), 77);
    EXPECT_EQ(p.ChannelId(), 4);
    EXPECT_EQ(p.ProductShortLabel(), "10x15 Matt");
    EXPECT_EQ(p.DebugLabel(), "Print 10x15 Matt(ID : 77)");
    // A format alone is not enough for a label: without an order the text stays a question mark.
    TTestTirageProduct orphan(nullptr);
    orphan.SetTirage(&tir);
    EXPECT_EQ(orphan.TirageLabel(plm_full), "?");
}

TEST(TirageProductBase, OwnedFormatIsFreedWhenReplacedOrWithTheProduct)
{
    // Run under the address sanitizer: a leak or a double free shows there.
    TPrintOrder order(nullptr);
    Tirage2 catalogue;
    {
        TTestTirageProduct p(&order);
        p.SetTirage(new Tirage2, true);
        p.SetTirage(&catalogue);  // the read record goes, the catalogue's stays
        EXPECT_EQ(p.Tirage(), &catalogue);
        // This record is still held when the scope ends, so the destructor has to free it.
        p.SetTirage(new Tirage2, true);
    }
    catalogue.SetId(1);
    EXPECT_EQ(catalogue.Id(), 1);
}

TEST(TirageProductBase, ReloadTakesTheCataloguesFormatById)
{
    TPrintOrder order(nullptr);
    TTirageList formats(true);
    auto rec = std::make_unique<Tirage2>();
    rec->SetId(77);
    // Keeps the address of the catalogue's record, as the checks below compare objects and not
    // just ids.
    Tirage2* catalogue = formats[formats.Add(std::move(rec))];

    TTestTirageProduct p(&order);
    p.catalogue = &formats;
    EXPECT_FALSE(p.XMLloadFinalize(&order, nullptr)) << "no format at all";
    // Same id 77 but another object, as after reading an order file; the reload must swap it for
    // the catalogue's.
    auto copy = std::make_unique<Tirage2>();
    copy->SetId(77);
    p.SetTirageOwned(std::move(copy));
    EXPECT_TRUE(p.XMLloadFinalize(&order, nullptr));
    EXPECT_EQ(p.Tirage(), catalogue) << "the copy is freed, the catalogue's taken";
    EXPECT_TRUE(p.XMLloadFinalize(&order, nullptr)) << "already the catalogue's";

    auto gone = std::make_unique<Tirage2>();
    gone->SetId(78);
    // The raw pointer is taken before the move, to prove later that the very same copy is still
    // held.
    Tirage2* goneCopy = gone.get();
    p.SetTirageOwned(std::move(gone));
    EXPECT_FALSE(p.XMLloadFinalize(&order, nullptr));
    EXPECT_EQ(p.Tirage(), goneCopy) << "not found: the copy stays the product's";
    EXPECT_EQ(p.TirageId(), 78);
    EXPECT_THROW(p.PageLabel(1, plm_std), Exception) << "a print has no pages to name";
    EXPECT_EQ(p.GetPagesList(), nullptr);
}

TEST(Product, SentLabOrderIsOwnedAndCleared)
{
    TTestProduct p;
    EXPECT_FALSE(p.IsSentToLab());
    p.SetSentLabOrder(std::make_unique<Commande2>());
    EXPECT_TRUE(p.IsSentToLab());
    p.SetSentLabOrder(std::make_unique<Commande2>());  // the first is freed
    // Clearing must both free the lab order and turn IsSentToLab back to false.
    p.SentLabOrderClear();
    EXPECT_FALSE(p.IsSentToLab());
    EXPECT_EQ(p.SentLabOrder(), nullptr);
}

}  // namespace
