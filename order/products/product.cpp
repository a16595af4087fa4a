#include "order/products/product.h"

#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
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

void TProduct::SetSentLabOrder(std::unique_ptr<Commande2> v)
{
    fLabOrderSent = std::move(v);
}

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

LC_RTTI_IMPLEMENT(TTirageProductBase) {}

TTirageProductBase::~TTirageProductBase()
{
    if (fTirageToFree)
        delete fTirage;
}

void TTirageProductBase::SetTirage(Tirage2* tir, bool owned)
{
    if (tir != fTirage && fTirageToFree)
        delete fTirage;
    fTirage = tir;
    fTirageToFree = owned && tir != nullptr;
}

qint32 TTirageProductBase::GetTirageId() const
{
    if (!fTirage)
        throw Exception(QStringLiteral("TTirageProductBase.GetTirageId: no tirage"));
    return fTirage->Id();
}

qint32 TTirageProductBase::ChannelId() const
{
    return fTirage ? fTirage->Channel() : 0;
}

QString TTirageProductBase::TirageLabel(TProductLabelMode mode) const
{
    if (!fTirage || !Order())
        return QStringLiteral("?");
    return TProductSizeText::FormatTirageName(*fTirage, mode);
}

QString TTirageProductBase::DebugLabel() const
{
    return ProductLabel() + QStringLiteral("(ID : ") + (fTirage ? QString::number(fTirage->Id()) : QStringLiteral("?")) +
           QLatin1Char(')');
}
