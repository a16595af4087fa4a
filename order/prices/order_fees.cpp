/*
 * Computes the charges added to an order's product prices, and the taxes on both. Product prices
 * come from TOrderPrices and the per-kind price functions, and each taxed amount goes through
 * taxOfAmount, which rounds it on its own. In the exclusive mode those rounded taxes may not add
 * up to the tax of the total, so calcTaxFeesComp stores taxes by product in the shared map and has
 * the difference spread over them. getTaxFeesComp fills the map when it finds it empty, and
 * getTaxFees adds the fee taxes and checks the sum. A map filled before a change to the order must
 * be emptied before it is read again.
 */
#include "order/prices/order_fees.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "labservice/contract/records.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/prices/tax_fees_comp.h"
#include "order/products/album_product.h"
#include "order/products/print_product.h"
#include "order/products/template_product.h"

namespace {

// The placeholders take the product's label and its tax; the kind tag is appended behind them and
// must not contain a placeholder of its own.
const QString kCompStart = QStringLiteral("TPrintOrder.calcTaxFeesComp: taxes computing: -%s. tax=%f ");

Tarif_TypeTarif consumerType(IMainFrame* main)
{
    // Without a consumer the type is Undef, which the shipping fee treats as a money tariff and
    // the handling fee treats as exempt.
    const Consommateur2* consumer = main->GetWebSvcConsumerFull();
    return consumer ? consumer->TypeTarif() : Tarif_TypeTarif::Undef;
}

bool ignoresHandlingFee(const Tirage2* format)
{
    // A product without a format does not count as ignoring the fee, so it makes the order liable
    // to it.
    return format && format->FdpcIgnore();
}

// Every product of the order, prints, media saves, templates, photo books,
// each list in order.
template <class F>
void forEachProduct(const TPrintOrder& order, F&& f)
{
    for (TTirageProduct* p : order.TirageProducts())
        f(*p);
    for (TMediaSaveProduct* p : order.MediaSavesProducts())
        f(*p);
    for (TTemplateProduct* p : order.TemplatesProducts())
        f(*p);
    for (TAlbumProduct* p : order.AlbumsProducts())
        f(*p);
}

// A product's price; the print kinds are priced here.
TProductPrice productPrice(const TProduct& prod)
{
    if (const auto* print = dynamic_cast<const TTirageProduct*>(&prod))
        return TTirageProductPrices::GetPrice(*print);
    if (const auto* media = dynamic_cast<const TMediaSaveProduct*>(&prod))
        return TMediaSaveProductPrices::GetPrice(*media);
    return prod.GetPrice();
}

// The tax of one amount by the shop's mode and rate.
TMoney taxOfAmount(IMainFrame* main, TMoney amount)
{
    const Photographe2* shop = main->GetWebSvcPhotographer();
    // A missing shop means no tax here, whereas TOrderFees::shop() raises.
    if (!shop)
        return TMoney();
    const TTaxMode mode(shop->PhotTaxMode(), consumerType(main));
    if (!mode.enabled())
        return TMoney();
    // Rounding happens per amount, which is where the exclusive mode's difference comes from. If
    // the shop rounds to the nearest cent, two lines with 0.004 of tax each give 0.00 + 0.00, but
    // their total gives 0.01.
    return main->priceTaxRound(mode.TaxOf(amount, shop->PhotTaxRate()));
}

} // namespace

TOrderFees::TOrderFees(const TPrintOrder& order) : TOrderFees(order, order.TaxFeesComp()) {}

// Order and map are held by reference, so both must outlive this object. The reference also lets
// const methods such as calcTaxFeesComp write to the map.
TOrderFees::TOrderFees(const TPrintOrder& order, TTaxFeesComp& cache)
    : fOrder(order), fCache(cache), fMain(order.MainFrame())
{
}

Photographe2* TOrderFees::shop() const
{
    Photographe2* shop = fMain->GetWebSvcPhotographer();
    if (!shop)
        throw Exception(QStringLiteral("TPrintOrder: no shop information"));
    return shop;
}

bool TOrderFees::canHaveShippingFees() const
{
    // A template or album in the list is enough, whatever its quantity. Prints count only through
    // HasLabPrint, and media saves alone never lead to shipping or express fees.
    return !fOrder.TemplatesProducts().IsEmpty() || !fOrder.AlbumsProducts().IsEmpty() || fOrder.HasLabPrint();
}

bool TOrderFees::hasExpressFees() const
{
    return fOrder.ExpressOrder() && canHaveShippingFees();
}

TMoney TOrderFees::getExpressFees() const
{
    // The shop is asked for only when the fee applies, so an order without express does not raise
    // when shop information is missing.
    return hasExpressFees() ? TMoney::FromDouble(shop()->PrixExpress()) : TMoney();
}

TMoney TOrderFees::getShippingFees() const
{
    if (!fOrder.PostalShipping() || !canHaveShippingFees())
        return TMoney();
    // Pack customers pay a whole number of packs and all others, Undef included, a money price.
    // Both come back as TMoney, so the caller must know the price type to read the amount.
    if (consumerType(fMain) != Tarif_TypeTarif::Packs)
        return TMoney::FromDouble(shop()->FraisDePortEnPrix());
    return TMoney::FromUnits(shop()->FraisDePortEnPacks());
}

// The fee is due only if every test passes: a euro tariff, a non-zero fee, the shop's consent for
// payment at the shop, at least one product concerned and a total below the threshold. The total
// is computed last because it prices the whole order.
TMoney TOrderFees::getFDPCfees() const
{
    const Tarif_TypeTarif type = consumerType(fMain);
    if (type != Tarif_TypeTarif::EurosMagasin && type != Tarif_TypeTarif::EurosCB) {
        LogDebug(QStringLiteral("TPrintOrder: FDPC: ignored, payment in pack"));
        return TMoney();
    }
    const Photographe2* s = shop();
    if (s->FraisDePriseEnCharge() == 0.0) {
        LogDebug(QStringLiteral("TPrintOrder: FDPC: ignored, FDPC no set"));
        return TMoney();
    }
    if (type == Tarif_TypeTarif::EurosMagasin && !s->FraisPriseEnChargeEurosMagasin()) {
        LogDebug(QStringLiteral("TPrintOrder: FDPC: ignored, payment in euros at shop"));
        return TMoney();
    }
    // One product that does not ignore the fee is enough; an order without products stays exempt.
    bool concerned = false;
    for (TTirageProduct* p : fOrder.TirageProducts())
        concerned = concerned || !ignoresHandlingFee(p->Tirage());
    for (TMediaSaveProduct* p : fOrder.MediaSavesProducts())
        concerned = concerned || !ignoresHandlingFee(p->Tirage());
    for (TTemplateProduct* p : fOrder.TemplatesProducts())
        concerned = concerned || !ignoresHandlingFee(p->Tirage());
    for (TAlbumProduct* p : fOrder.AlbumsProducts())
        concerned = concerned || !(p->Album() && p->Album()->FdpcIgnore());
    if (!concerned) {
        LogDebug(QStringLiteral("TPrintOrder: FDPC: ignored, no product concerned"));
        return TMoney();
    }
    const double threshold = s->MontantPalierDeLaCommande();
    // Uses the bare product total, without express or shipping. The fee therefore never depends on
    // itself, although totalPriceWithFees adds it later.
    const double total = TOrderPrices(fOrder).totalPrice().price.ToDouble();
    // Reaching the threshold is enough: with a threshold of 10, a total of 10.00 is exempt and
    // 9.99 pays.
    if (total >= threshold) {
        LogDebugFmt(QStringLiteral("TPrintOrder: FDPC: ignored, threshold reached (threshold: %.3f, total order: %.3f)"),
                    {threshold, total});
        return TMoney();
    }
    const TMoney fee = TMoney::FromDouble(s->FraisDePriseEnCharge());
    LogDebugFmt(
        QStringLiteral("TPrintOrder: FDPC: applied(%.3f), threshold not reached (threshold: %.3f, total order: %.3f)"),
        {fee.ToDouble(), threshold, total});
    return fee;
}

TTaxMode TOrderFees::taxMode() const
{
    // Tolerates a missing shop by passing an empty mode, so the mode can be queried where taxRate
    // would raise.
    const Photographe2* s = fMain->GetWebSvcPhotographer();
    return TTaxMode(s ? s->PhotTaxMode() : QString(), consumerType(fMain));
}

double TOrderFees::taxRate() const
{
    return shop()->PhotTaxRate();
}

TMoney TOrderFees::getTaxFees(TMoney amount) const
{
    return taxOfAmount(fMain, amount);
}

TMoney TOrderFees::feeTaxes() const
{
    TMoney sum;
    if (hasExpressFees())
        sum += getTaxFees(getExpressFees());
    // The disc and index are taxed under the same condition as totalPrice charges them; the two
    // must stay in step for the exclusive mode's sums to be comparable.
    if (fOrder.HasLabPrint()) {
        if (fOrder.CdWanted())
            sum += getTaxFees(TMoney::FromDouble(shop()->PrixCd()));
        if (fOrder.IndexWanted())
            sum += getTaxFees(TMoney::FromDouble(shop()->PrixIndex()));
    }
    // In the exclusive mode the taxed total contains neither shipping nor handling. Adding their
    // tax here would make the raw sum cover more than getTaxFeesFromTotal does, and the
    // compensation would push that tax back out of the products.
    if (taxModeInclusive()) {
        const TMoney shipping = getShippingFees();
        if (shipping != TMoney())
            sum += getTaxFees(shipping);
        const TMoney handling = getFDPCfees();
        if (handling != TMoney())
            sum += getTaxFees(handling);
    }
    return sum;
}

TMoney TOrderFees::getTaxFeesFromRaw() const
{
    if (!taxModeEnabled())
        throw Exception(QStringLiteral("TPrintOrder.getTaxFeesFromRaw: unexpected call"));
    TMoney sum;
    forEachProduct(fOrder, [&](const TProduct& p) { sum += getTaxFeesRaw(p); });
    return sum + feeTaxes();
}

TMoney TOrderFees::getTaxFeesFromTotal() const
{
    if (!taxModeEnabled())
        throw Exception(QStringLiteral("TPrintOrder.getTaxFeesFromTotal: unexpected call"));
    // The base must be the total without taxes: totalPriceWithFees calls getTaxFees, which calls
    // this method, and would recurse without end.
    return getTaxFees(totalPriceWithExpressFees().price);
}

TMoney TOrderFees::getTirageTaxFeesRaw(bool directPrint) const
{
    TMoney sum;
    for (TTirageProduct* p : fOrder.TirageProducts())
        if (p->IsDirectPrint() == directPrint)
            sum += getTaxFeesRaw(*p);
    return sum;
}

TMoney TOrderFees::getTirageTaxFeesComp(bool directPrint) const
{
    const TTirageProduct* first =
        directPrint ? fOrder.GetFirstDirectPrintProduct() : fOrder.GetFirstLabPrintProduct();
    // Asking for the first product of the kind gives the tax of the whole lab order, since the
    // others of that kind have no entry.
    return first ? getTaxFeesComp(first) : TMoney();
}

void TOrderFees::calcTaxFeesComp() const
{
    LogDebug(QStringLiteral("TPrintOrder.calcTaxFeesComp: taxes computing START"));
    // The map is rebuilt from scratch, so shares from an earlier compensation are not compensated
    // again.
    fCache.Clear();
    const auto put = [&](const TProduct& p, TMoney tax, const char* kind) {
        fCache.Set(&p, tax);
        LogDebugFmt(kCompStart + QLatin1String(kind), {p.DebugLabel(), tax.ToDouble()});
    };
    // The prints of one kind are one lab order: the first carries its tax.
    if (!fOrder.TirageProducts().IsEmpty()) {
        // With three direct prints taxed 0.10, 0.20 and 0.05, the first is stored with 0.35 and
        // the other two get no entry; getTaxFeesComp answers zero for those.
        if (const TTirageProduct* p = fOrder.GetFirstDirectPrintProduct())
            put(*p, getTirageTaxFeesRaw(true), "[DP]");
        if (const TTirageProduct* p = fOrder.GetFirstLabPrintProduct())
            put(*p, getTirageTaxFeesRaw(false), "[LP]");
    }
    for (TMediaSaveProduct* p : fOrder.MediaSavesProducts())
        put(*p, getTaxFeesRaw(*p), "[TP]");
    for (TTemplateProduct* p : fOrder.TemplatesProducts())
        put(*p, getTaxFeesRaw(*p), "[TP]");
    for (TAlbumProduct* p : fOrder.AlbumsProducts())
        put(*p, getTaxFeesRaw(*p), "[KV]");
    // Outside the exclusive mode the line taxes stand as they are. Leaving here also matters when
    // tax is disabled, because getTaxFeesFromTotal would raise.
    if (!taxModeExclusive()) {
        LogDebug(QStringLiteral(
            "TPrintOrder.calcTaxFeesComp: taxes computing END (tax calculated on each line of order)"));
        return;
    }
    const TMoney total = getTaxFeesFromTotal();
    const TMoney raw = getTaxFeesFromRaw();
    // Positive when the lines fall short and negative when they exceed the total: 1.00 against
    // 0.98 leaves 0.02 to add. The raw sum includes the fee taxes, so the products absorb the
    // fees' rounding too.
    const TMoney diff = total - raw;
    if (diff == TMoney()) {
        LogDebugFmt(QStringLiteral("TPrintOrder.calcTaxFeesComp: taxes computing END (tax calculated on total of "
                                   "order: no compensation required: total=%f)"),
                    {total.ToDouble()});
        return;
    }
    LogDebugFmt(QStringLiteral("TPrintOrder.calcTaxFeesComp: taxes to compensate (tax calculated on total of order, "
                               "tax comp.=%f, total=%f)"),
                {diff.ToDouble(), total.ToDouble()});
    bool secondPass = false;
    const TMoney left = fCache.Compensate(
        diff, raw, [&](TMoney m) { return fMain->priceRound(m); },
        [&](const TProduct* p, TMoney share, TMoney newTax) {
            LogDebugFmt(QStringLiteral("TPrintOrder.calcTaxFeesComp: taxes computing (tax calculated on total of "
                                       "order, compensation done on %s, tax comp.=%f, new total=%f)"),
                        {p->DebugLabel(), share.ToDouble(), newTax.ToDouble()});
        },
        &secondPass);
    // Any remainder would leave the stored taxes out of step with the tax of the total, so it is
    // an error and not merely logged.
    if (left != TMoney())
        throw Exception(FormatText(QStringLiteral("TPrintOrder.calcTaxFeesComp: unable to compensate %f"),
                                   {left.ToDouble()}));
    LogDebugFmt(QStringLiteral("TPrintOrder.calcTaxFeesComp: taxes computing %s (tax calculated on total of order, "
                               "tax comp.=%f, new total=%f)"),
                {secondPass ? QStringLiteral("END1") : QStringLiteral("END0"), diff.ToDouble(), total.ToDouble()});
}

TMoney TOrderFees::getTaxFeesComp(const TProduct* prod) const
{
    // An empty map means not yet computed. If it is still empty afterwards, the order has no
    // product to carry a tax, so the caller's product cannot belong to it.
    if (fCache.IsEmpty()) {
        calcTaxFeesComp();
        if (fCache.IsEmpty())
            throw Exception(FormatText(QStringLiteral("TPrintOrder.getTaxFeesComp: unexpected call(2) (%s)"),
                                       {prod->DebugLabel()}));
    }
    if (const TMoney* tax = fCache.Find(prod))
        return *tax;
    if (dynamic_cast<const TTirageProduct*>(prod))
        // A print product whose lab order's tax sits on the first of its kind.
        return TMoney();
    // Other kinds each get their own entry, so a missing one means the product is not in this
    // order or the map is out of date.
    throw Exception(
        FormatText(QStringLiteral("TPrintOrder.getTaxFeesComp: unexpected call (%s)"), {prod->DebugLabel()}));
}

TMoney TOrderFees::getTaxFees() const
{
    // Leaves before the map is filled, since filling it prices every product and getTaxFeesRaw
    // raises on a pack price.
    if (!taxModeEnabled())
        return TMoney();
    TMoney sum;
    forEachProduct(fOrder, [&](const TProduct& p) { sum += getTaxFeesComp(&p); });
    sum += feeTaxes();
    if (taxModeExclusive()) {
        const TMoney total = getTaxFeesFromTotal();
        // An exact comparison is right because amounts are integers underneath. It fails if the
        // map no longer matches the order, as the fee taxes and the total are computed anew.
        if (sum != total)
            throw Exception(FormatText(QStringLiteral("TPrintOrder.getTaxFees: unexpected tax result (%f <> %f)"),
                                       {sum.ToDouble(), total.ToDouble()}));
    }
    return sum;
}

TProductPrice TOrderFees::totalPriceWithExpressFees() const
{
    TProductPrice total = TOrderPrices(fOrder).totalPrice();
    if (hasExpressFees())
        total.price += getExpressFees();
    return total;
}

TProductPrice TOrderFees::totalPriceWithFees() const
{
    TProductPrice total = totalPriceWithExpressFees();
    // Shipping and handling come after the express total because the exclusive tax base stops
    // there.
    total.price += getShippingFees();
    total.price += getFDPCfees();
    if (taxModeExclusive())
        total.price += getTaxFees();
    return total;
}

TMoney TOrderFees::getTaxFeesRaw(const TProduct& prod)
{
    const TProductPrice price = productPrice(prod);
    if (price.priceType == Tarif_TypeTarif::Packs)
        throw Exception(QStringLiteral("TProduct.getTaxFeesRaw: unexpected call"));
    return taxOfAmount(prod.Order()->MainFrame(), price.price);
}

TMoney TOrderFees::getTaxFeesComp(const TProduct& prod)
{
    // The temporary object works on the order's own map, so the first product asked fills it and
    // later calls reuse the result.
    return TOrderFees(*prod.Order()).getTaxFeesComp(&prod);
}
