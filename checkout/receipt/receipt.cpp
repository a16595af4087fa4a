/*
 * Builds the priced content of a receipt from the current order: dated header, customer fields,
 * sections of item lines, extra costs and totals. The constructor takes the date and the fees,
 * then callers feed lines through AddItem, which finds or creates the section each belongs to.
 * Totals are computed on demand from the sections and the stored costs, whereas customer fields
 * and tax mode are read from the order at each call. Shipping costs are a stored copy, so
 * updateShippingFees has to run again after a change that affects them.
 */
#include "checkout/receipt/receipt.h"

#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/prices/order_fees.h"
#include "order/products/album_product.h"
#include "order/products/print_product.h"
#include "order/products/template_product.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

TProductPrice TOrderItem::getTotalPrice() const
{
    TProductPrice total = fUnitPrice;
    total.price = fUnitPrice.price * fQuantity;
    return total;
}

QString TOrderItem::getPriceString() const
{
    const QString total = fMain->priceToStr(getTotalPrice(), true);
    if (!fDisplayUnitPrice)
        return total;
    return QString::number(fQuantity) + QStringLiteral(" x ") + fMain->priceToStr(fUnitPrice, true) +
           QStringLiteral(" = ") + total;
}

// Appends a line on every call, so the same designation added twice gives two lines.
void TReceiptOrder::addOrUpdateItem(const QString& designation, const TProductPrice& unitPrice, qint32 quantity,
                                    bool displayUnitPrice)
{
    fItemsList.push_back(std::make_unique<TOrderItem>(fMain, designation, unitPrice, quantity, displayUnitPrice));
}

TProductPrice TReceiptOrder::getTotalPrice() const
{
    if (fItemsList.empty())
        return TProductPrice();
    // Starts from a copy of the first line, which supplies the fields that are not summed; the
    // loop therefore begins at index 1.
    TProductPrice total = fItemsList.front()->getTotalPrice();
    for (size_t i = 1; i < fItemsList.size(); ++i) {
        const TProductPrice line = fItemsList[i]->getTotalPrice();
        total.price += line.price;
        total.qty += line.qty;
    }
    return total;
}

TReceipt::TReceipt(IMainFrame* main) : fMain(main)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    fDate = locale.toString(now.date(), fMain->isJapanAddressStyle() ? QStringLiteral("yyyy/MM/dd dddd")
                                                                      : QStringLiteral("dddd d MMMM yyyy"));
    // The long time form without the time zone, which Qt's long form adds and
    // a receipt has no room for.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    // The pattern drops a run of t with the spaces before it, so "HH:mm:ss t" becomes "HH:mm:ss".
    // Trimming covers a zone placed at the front.
    fHour = locale.toString(now.time(), locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed());
    // Without an order the receipt keeps its date and hour, and the costs stay at their initial
    // values.
    const TPrintOrder* order = fMain->GetOrder();
    if (!order)
        return;
    const Photographe2* shop = fMain->GetWebSvcPhotographer();
    if (order->CdWanted() && shop)
        fCdBurnCosts = TMoney::FromDouble(shop->PrixCd());
    if (order->IndexWanted() && shop)
        fIndexCosts = TMoney::FromDouble(shop->PrixIndex());
    const TOrderFees fees(*order);
    fExpressCosts = fees.getExpressFees();
    fFdpcCosts = fees.getFDPCfees();
    updateShippingFees();
}

TReceipt::~TReceipt() = default;

QString TReceipt::customerName() const
{
    const TPrintOrder* order = fMain->GetOrder();
    return order ? order->ConsumerName() : QString();
}

QString TReceipt::customerPhone() const
{
    const TPrintOrder* order = fMain->GetOrder();
    return order ? order->ConsumerPhone() : QString();
}

QString TReceipt::customerRef() const
{
    const TPrintOrder* order = fMain->GetOrder();
    return order ? order->Comments() : QString();
}

// Refreshes the FDPC costs along with shipping, but not the express costs, which are read in the
// constructor alone. Without an order the stored values are kept.
void TReceipt::updateShippingFees()
{
    const TPrintOrder* order = fMain->GetOrder();
    if (!order)
        return;
    const TOrderFees fees(*order);
    fShippingCosts = fees.getShippingFees();
    fFdpcCosts = fees.getFDPCfees();
}

// Print lines are grouped by type and other lines by product pointer: two albums get two sections,
// while ten Print lines share one. Sections are held by unique_ptr, so a returned pointer stays
// valid when the list grows.
TReceiptOrder* TReceipt::sectionFor(TOrderType type, TProduct* prod)
{
    const bool printKind = type == TOrderType::Print || type == TOrderType::DirectPrint;
    for (const auto& section : fOrderList)
        if (printKind ? section->orderType() == type : section->product() == prod)
            return section.get();
    fOrderList.push_back(std::make_unique<TReceiptOrder>(fMain, type, printKind ? nullptr : prod));
    return fOrderList.back().get();
}

void TReceipt::AddItem(Tirage2* tirage, const QString& description, TProductPrice& unitPrice, qint32 qtyLine)
{
    // Both conditions are needed for the DirectPrint section; a null tirage goes to Print.
    const bool station = tirage && tirage->Channel() == 0 && tirage->ImprimanteBorneId() != 0;
    sectionFor(station ? TOrderType::DirectPrint : TOrderType::Print, nullptr)
        ->addOrUpdateItem(description, unitPrice, qtyLine, true);
}

void TReceipt::AddItem(TProduct* prod, const QString& description, TProductPrice& unitPrice, qint32 qtyLine,
                       bool displayUnitPrice)
{
    TOrderType type;
    if (dynamic_cast<TTemplateProduct*>(prod))
        type = TOrderType::Template;
    else if (dynamic_cast<TAlbumProduct*>(prod))
        type = TOrderType::Album;
    else if (dynamic_cast<TMediaSaveProduct*>(prod))
        type = TOrderType::MediaSave;
    else
        throw Exception(QStringLiteral("TReceipt.AddItem: product not supported"));
    sectionFor(type, prod)->addOrUpdateItem(description, unitPrice, qtyLine, displayUnitPrice);
}

TReceiptOrder* TReceipt::getPrintOrder() const
{
    for (const auto& s : fOrderList)
        if (s->orderType() == TOrderType::Print)
            return s.get();
    return nullptr;
}

TReceiptOrder* TReceipt::getDirectPrintOrder() const
{
    for (const auto& s : fOrderList)
        if (s->orderType() == TOrderType::DirectPrint)
            return s.get();
    return nullptr;
}

TReceiptOrder* TReceipt::getOrderByProduct(const TProduct* prod) const
{
    for (const auto& s : fOrderList)
        if (s->product() == prod)
            return s.get();
    return nullptr;
}

bool TReceipt::HasMediaSaveOrder() const
{
    for (const auto& s : fOrderList)
        if (s->orderType() == TOrderType::MediaSave)
            return true;
    return false;
}

// There is at most one Print section, so CD and index costs are counted once, and not at all when
// the receipt has no such section.
TMoney TReceipt::getExtraCostsPrice(const TReceiptOrder& order) const
{
    return order.orderType() == TOrderType::Print ? fCdBurnCosts + fIndexCosts : TMoney();
}

// False without an order, as is taxInclusive, so a false result here does not imply the inclusive
// mode.
bool TReceipt::taxExclusive() const
{
    const TPrintOrder* order = fMain->GetOrder();
    return order && TOrderFees(*order).taxModeExclusive();
}

bool TReceipt::taxInclusive() const
{
    const TPrintOrder* order = fMain->GetOrder();
    return order && TOrderFees(*order).taxModeInclusive();
}

TProductPrice TReceipt::getTotalPrice() const
{
    TProductPrice total;
    bool first = true;
    for (const auto& s : fOrderList) {
        const TProductPrice section = s->getTotalPrice();
        if (first) {
            total = section;
            total.price += getExtraCostsPrice(*s);
            // The receipt counts as one unit, whatever quantities its sections add up to.
            total.qty = 1;
            first = false;
        } else {
            total.price += section.price + getExtraCostsPrice(*s);
        }
    }
    total.price += fExpressCosts;
    // With sections of 10 and 5, express 2, FDPC 1 and shipping 4, the total is 22, or 17 in
    // exclusive mode, where getReceiptTotalPrice adds the last two.
    if (!taxExclusive())
        total.price += fFdpcCosts + fShippingCosts;
    return total;
}

TProductPrice TReceipt::getReceiptTotalPrice() const
{
    // This check also guarantees an order for the dereference below, since taxExclusive is false
    // without one. Continuing the example of 17, a tax of 3 gives 17 + 3 + 1 + 4 = 25.
    if (!taxExclusive())
        throw Exception(QStringLiteral("Receipt.getReceiptTotalPrice: unexpected call"));
    TProductPrice total = getTotalPrice();
    total.price += TOrderFees(*fMain->GetOrder()).getTaxFees() + fFdpcCosts + fShippingCosts;
    return total;
}

// Counts one line per cost above zero, two extra lines per section and one for the whole. Sections
// of 3 and 1 items with shipping as the sole cost give 1 + 5 + 3 + 1 = 10.
int TReceipt::getRecapLinesCount() const
{
    int lines = 0;
    for (TMoney fee : {fCdBurnCosts, fShippingCosts, fFdpcCosts, fIndexCosts, fExpressCosts})
        if (fee > TMoney())
            ++lines;
    for (const auto& s : fOrderList)
        lines += int(s->itemsList().size()) + 2;
    return lines + 1;
}
