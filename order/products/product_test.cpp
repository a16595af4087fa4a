#include "order/products/product.h"

#include "order/order/print_order.h"
#include "xml/serializer/testsupport/serializer_test_support.h"

#include <gtest/gtest.h>

namespace {

// The least product that can be made: the tests here are about the bases.
class TTestProduct : public TProduct
{
    LC_RTTI_CLASS(TTestProduct, TProduct)
public:
    TTestProduct() = default;
    explicit TTestProduct(TPrintOrder* o) : TProduct(o) {}
    bool ImageReplace(TOrderImageBase*, TOrderImageBase*) override { return false; }
    TOrderImageBase* ImageUsedAdd(TOrderImageBase*) override { return nullptr; }
    void ImageUsedDel(IMainFrame*, TOrderImageBase*, bool) override {}
    bool IsImageUsed(const TOrderImageBase*) const override { return false; }
    bool HasImgsAvailable() const override { return false; }
    bool IsEmpty() const override { return true; }
    QString ProductLabel() const override { return QStringLiteral("test"); }
    QString DebugLabel() const override { return QStringLiteral("test"); }
};

}  // namespace

LC_RTTI_IMPLEMENT(TTestProduct) {}

namespace {

TEST(Product, ParentMustBeAnOrder)
{
    TPrintOrder order(nullptr);
    TTestProduct p;
    EXPECT_EQ(p.Order(), nullptr);
    TTestProduct other;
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
        res.reset();
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

TEST(Product, QuantityGoesThroughTheSerializer)
{
    TTestProduct p;
    p.SetQuantity(3);
    const auto setup = [](TXMLSerializer& s) { s.ClassRegister<TTestProduct>(); };
    TXMLSerializer s;
    setup(s);
    s.LoadFromStream(StreamOf(SaveToBytes(p, setup)));
    const auto back = s.LoadObjectAs<TTestProduct>();
    EXPECT_EQ(back->Quantity(), 3);
}

}  // namespace
