#include "order/products/product.h"

#include "order/order/print_order.h"

#include <algorithm>

LC_RTTI_IMPLEMENT(TProductBase) {}

const TRttiClass* TProductBase::SetParent(TRttiObject* parent)
{
    auto* order = dynamic_cast<TPrintOrder*>(parent);
    if (!order)
        return &TPrintOrder::StaticClass();
    fOrder = order;
    return nullptr;
}

LC_RTTI_IMPLEMENT(TProduct)
{
    b.Prop("Quantity", &TProduct::Quantity, &TProduct::SetQuantity);
}

TProduct::~TProduct() = default;

void TProduct::SetQuantity(qint32 v)
{
    if (fQuantity != v)
        fQuantity = v;
}

void TProduct::AddArcResource(const std::shared_ptr<void>& res)
{
    if (!res || std::find(fLstResource.begin(), fLstResource.end(), res) != fLstResource.end())
        return;
    fLstResource.push_back(res);
}
