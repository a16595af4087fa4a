#include "order/products/product.h"

#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/order/print_order.h"

#include "order/catalogue/catalogue_lists.h"

#include <algorithm>

namespace {

// What the runtime says when an operation a kind does not supply is called.
[[noreturn]] void abstractCall()
{
    throw Exception(QStringLiteral("Abstract Error"));
}

} // namespace

LC_RTTI_IMPLEMENT(TProductBase) {}

IMainFrame* TProductBase::mainFrame() const
{
    return fOrder ? fOrder->MainFrame() : nullptr;
}

std::shared_ptr<TOrderImageList> TProductBase::ImgsAvailableList() const
{
    abstractCall();
}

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

bool TProduct::XMLloadFinalize(TPrintOrder*, IMainFrame*)
{
    abstractCall();
}

QString TProduct::ProductShortLabel() const
{
    abstractCall();
}

QString TProduct::ProductCartLabel() const
{
    abstractCall();
}

TProductPrice TProduct::GetPrice() const
{
    abstractCall();
}

TCustomizedPageBase* TProduct::GetPageByNum(qint32) const
{
    abstractCall();
}

std::shared_ptr<TCustomizedPageList> TProduct::GetPagesList() const
{
    abstractCall();
}

QString TProduct::PageLabel(qint32, TProductLabelMode) const
{
    abstractCall();
}

qint32 TProduct::ChannelId() const
{
    abstractCall();
}

QString TProduct::FormatSize(IMainFrame*, qint32 widthmm, qint32 heightmm, TProductLabelMode mode)
{
    return TProductSizeText::FormatSize(widthmm, heightmm, mode);
}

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

TTirageList* TTirageProductBase::AvailablePrintList(IMainFrame*) const
{
    abstractCall();
}

bool TTirageProductBase::XMLloadFinalize(TPrintOrder*, IMainFrame* main)
{
    if (!fTirage)
        return false;
    TTirageList* list = AvailablePrintList(main);
    Tirage2* found = list ? list->findById(fTirage->Id()) : nullptr;
    if (!found)
        return false;
    SetTirage(found, false);
    return true;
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
