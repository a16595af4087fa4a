#pragma once

#include "labservice/contract/contract_enums.h"
#include "order/prices/product_price.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

class IMainFrame;
class TProduct;
class TReceiptOutput;
class TTarifList;
class Tarif2;
class Tirage2;

// The price aims a row can have besides the empty one (a picture, a print,
// a unit).
inline const QString kTarifAimBase = QStringLiteral("BASE");
inline const QString kTarifAimMedia = QStringLiteral("MED");

// How a quantity meets a format's tiered price rows. A quantity is never
// spread over several paid tiers: all paid units take the price of the one
// tier that holds the whole quantity, or lies nearest to it; only a free
// first tier is used up first.
namespace TarifTiers {

// At most two rows of `prices` with exactly `aim`: the free first row (when
// allowed), then the row for `qtyTotal`. The list does not own its rows.
std::unique_ptr<TTarifList> GetAppliedPrices(const TTarifList& prices, qint32 qtyTotal, bool freeAllowed,
                                             const QString& aim);

// Units each applied row takes: a row that is not the last takes at most
// its QuantiteMaximale less the units before it, the last one the rest.
std::vector<qint32> SplitUnits(const TTarifList& applied, qint32 units);

// One unit of a row in money: packs times 10,000 or the lab amount; the
// row's kind, quantity 1, not rounded.
TProductPrice RowUnitPrice(const Tarif2& row);

// The prints of one print format: `ordinary` prints of ordinary pictures
// and `gallery` prints of photographer-gallery pictures, priced on the
// format's rows (prints sold by packs when PackQty > 1; gallery prints at
// the price times `galleryCoeff`, never below it). Unit prices go through
// main's priceRound; each priced line goes to `receiptOut` when given.
// The result has `orderType`, the prints (or packs) priced as qty.
// Raises "Calc problem" when the rows do not cover every unit.
TProductPrice CalcTiragePrice(IMainFrame* main, const TTarifList& prices, Tirage2* format, const QString& label,
                              qint32 ordinary, qint32 gallery, double galleryCoeff, Tarif_TypeTarif orderType,
                              TReceiptOutput* receiptOut);

// `units` copies priced on the rows with the empty aim (free first row
// allowed); the kind of the result is that of the rows used, Undef when
// none applies. `unpriced` receives the units no row took. Lines go to
// `receiptOut` as lines of `prod`.
TProductPrice CalcUnitsPrice(IMainFrame* main, const TTarifList& prices, qint32 units, TProduct* prod,
                             const QString& label, TReceiptOutput* receiptOut, qint32& unpriced);

} // namespace TarifTiers
