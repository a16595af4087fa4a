/*
 * Prices a number of prints or copies on tiered catalogue rows. GetAppliedPrices picks at most two
 * rows, a free first row and the tier for the quantity; the two Calc functions walk them in that
 * order, fill the free row first and give the rest to the last row. Unit prices are rounded before
 * they are multiplied, so a receipt line shows the exact factor behind its amount. The applied
 * list points at rows of the caller's list, which must outlive it.
 */
#include "order/prices/tarif_tiers.h"

#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/lang_text.h"
#include "labservice/contract/records.h"
#include "order/base/receipt_output.h"
#include "order/catalogue/tarif_list.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Rounds up for a of 0 or more and a positive b: 12 prints in packs of 10 make 1 + 1 = 2 packs, 20
// prints also make 2.
qint32 ceilDiv(qint32 a, qint32 b)
{
    return a / b + (a % b != 0 ? 1 : 0);
}

// The dearer of the price and the price times the gallery coefficient.
TProductPrice galleryUnitPrice(const Tarif2& row, double coeff)
{
    // The larger value wins, so a coefficient below 1 cannot lower the price, and a free row stays
    // free. One pack at 2.5 gives 2.5, which goes to 2 in the default rounding mode.
    if (row.TypeDeTarif() == Tarif_TypeTarif::Packs) {
        const double packs = std::max(double(row.CoutEnPacks()), double(row.CoutEnPacks()) * coeff);
        // Whole packs, ties to even.
        return {1, TMoney::FromUnits(std::int64_t(std::nearbyint(packs))), Tarif_TypeTarif::Packs};
    }
    const double prix = std::max(row.CoutEnPrix(), row.CoutEnPrix() * coeff);
    return {1, TMoney::FromDouble(prix), row.TypeDeTarif()};
}

} // namespace

namespace TarifTiers {

std::unique_ptr<TTarifList> GetAppliedPrices(const TTarifList& prices, qint32 qtyTotal, bool freeAllowed,
                                             const QString& aim)
{
    auto result = std::make_unique<TTarifList>(false);
    Tarif2* freeRow = nullptr;
    Tarif2* best = nullptr;
    qint64 smallest = std::numeric_limits<qint32>::max();
    bool first = true;
    for (Tarif2* row : prices) {
        if (!row || row->TarifAim() != aim)
            continue;
        // Only the first row with this aim can count as free; a free row further down is treated
        // as an ordinary tier.
        if (first) {
            first = false;
            if (TPrintOrder::IsFreePrice(*row)) {
                if (freeAllowed) {
                    freeRow = row;
                    if (qtyTotal <= row->QuantiteMaximale())
                        break;
                }
                // A free row that is not allowed or too small is left out of the search below, so
                // it cannot win as the nearest tier.
                continue;
            }
        }
        if (row->QuantiteMinimale() <= qtyTotal && qtyTotal <= row->QuantiteMaximale()) {
            best = row;
            break;
        }
        // In 64 bits: bounds far from the quantity must not overflow.
        const qint64 distance = std::min(std::llabs(qint64(qtyTotal) - row->QuantiteMinimale()),
                                         std::llabs(qint64(qtyTotal) - row->QuantiteMaximale()));
        // Strictly smaller, so the earlier row stays on a tie: 15 lies 6 away from both 1-9 and
        // 21-49 and takes 1-9. Against 20-49 the distance is 5, and that row wins.
        if (distance < smallest) {
            smallest = distance;
            best = row;
        }
    }
    if (freeRow)
        result->Add(freeRow);
    if (best)
        result->Add(best);
    return result;
}

std::vector<qint32> SplitUnits(const TTarifList& applied, qint32 units)
{
    std::vector<qint32> shares;
    qint32 priced = 0;
    // Each row gets a share, zero included, so shares and rows keep the same index. 5 units on 1-2
    // and 3-99 give 2 and 3; the last row takes what is left even past its own maximum.
    for (int i = 0; i < applied.Count(); ++i) {
        qint32 take = units - priced;
        if (i + 1 < applied.Count())
            take = std::max<qint32>(0, std::min(take, applied[i]->QuantiteMaximale() - priced));
        shares.push_back(take);
        priced += take;
    }
    return shares;
}

// Keeps four decimals where FromTarif cuts to two: 0.125 stays 0.1250 and priceRound can make it
// 0.13, while FromTarif gives 0.12. An Undef kind passes here and is refused later, by priceRound.
TProductPrice RowUnitPrice(const Tarif2& row)
{
    if (row.TypeDeTarif() == Tarif_TypeTarif::Packs)
        return {1, TMoney::FromUnits(row.CoutEnPacks()), Tarif_TypeTarif::Packs};
    return {1, TMoney::FromDouble(row.CoutEnPrix()), row.TypeDeTarif()};
}

TProductPrice CalcTiragePrice(IMainFrame* main, const TTarifList& prices, Tirage2* format, const QString& label,
                              qint32 ordinary, qint32 gallery, double galleryCoeff, Tarif_TypeTarif orderType,
                              TReceiptOutput* receiptOut)
{
    TProductPrice result(0, TMoney(), orderType);
    qint32 n = ordinary;
    qint32 t = gallery;
    qint32 total = n + t;
    const qint32 packQty = format ? format->PackQty() : 0;
    // Rounding up the total first keeps a mixed order from opening an extra pack. In tens, 7
    // ordinary and 5 gallery prints are 2 packs, 1 of each; 7 and 2 are a single pack, charged as
    // ordinary.
    if (packQty > 1) {
        total = ceilDiv(total, packQty);
        n = ceilDiv(n, packQty);
        t = total - n;
    }
    const auto applied = GetAppliedPrices(prices, total, true, QString());
    qint32 priced = 0;
    for (int i = 0; i < applied->Count(); ++i) {
        const Tarif2& row = *(*applied)[i];
        qint32 cn = n;
        qint32 ct = t;
        // Ordinary prints use the free row before gallery ones: 1 and 4 prints on a free 1-2 row
        // take 1 place each, and 3 gallery prints go on to the paid row.
        if (i + 1 < applied->Count()) {
            cn = std::max<qint32>(0, std::min(n, row.QuantiteMaximale() - priced));
            ct = std::max<qint32>(0, std::min(t, row.QuantiteMaximale() - cn - priced));
        }
        if (cn > 0) {
            TProductPrice unit = RowUnitPrice(row);
            main->priceRound(unit);
            unit.qty = cn;
            if (receiptOut)
                receiptOut->AddItem(format, label, unit, cn);
            // Adds plain amounts, so the row's kind is not checked against orderType, which the
            // result keeps.
            result.price += unit.price * cn;
            result.qty += cn;
            n -= cn;
            priced += cn;
        }
        if (ct > 0) {
            TProductPrice unit = galleryUnitPrice(row, galleryCoeff);
            main->priceRound(unit);
            unit.qty = ct;
            if (receiptOut)
                receiptOut->AddItem(format, label + QLatin1Char(' ') + DefaultTexts().txPROPictures.Text(), unit, ct);
            result.price += unit.price * ct;
            result.qty += ct;
            t -= ct;
            priced += ct;
        }
    }
    // The last row takes the rest, so prints are left over only when no row applied. An order of
    // zero prints passes even without rows.
    if (priced != total)
        throw Exception(QStringLiteral("Calc problem"));
    return result;
}

TProductPrice CalcUnitsPrice(IMainFrame* main, const TTarifList& prices, qint32 units, TProduct* prod,
                             const QString& label, TReceiptOutput* receiptOut, qint32& unpriced)
{
    TProductPrice result(0, TMoney(), Tarif_TypeTarif::Undef);
    const auto applied = GetAppliedPrices(prices, units, true, QString());
    const std::vector<qint32> shares = SplitUnits(*applied, units);
    unpriced = units;
    for (int i = 0; i < applied->Count(); ++i) {
        const qint32 k = shares[std::size_t(i)];
        unpriced -= k;
        // A row without a share must not set the kind either: zero units leave the result Undef.
        if (k < 1)
            continue;
        TProductPrice unit = TProductPrice::FromTarif((*applied)[i]);
        result.priceType = unit.priceType;
        main->priceRound(unit);
        unit.qty = k;
        if (receiptOut)
            receiptOut->AddItem(prod, label, unit, k, true);
        result.price += unit.price * k;
        result.qty += k;
    }
    return result;
}

} // namespace TarifTiers
