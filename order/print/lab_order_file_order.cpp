// The order's side of the lab order file: its fees, its consumer and
// delivery address, the temporary folder.

#include "order/print/lab_order_file.h"

#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/base/config_info.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/prices/order_fees.h"
#include "order/prices/tax_fees_comp.h"

// Raises without a shop, whose disc and index prices are needed. The result is a snapshot of the
// options and fees, except for TaxOf, which still computes on demand.
TLabOrderFees TLabOrderFile::FeesOf(IMainFrame* main, const TPrintOrder& order)
{
    const Photographe2* shop = main->GetWebSvcPhotographer();
    if (!shop)
        throw Exception(QStringLiteral("TPrintOrder.GenerateLabOrderFile: no shop"));
    // The tax of one amount needs no compensation: a map of its own.
    struct THeld
    {
        explicit THeld(const TPrintOrder& o) : fees(o, cache) {}
        // Must stay declared before the fees, which are constructed with it: members are built in
        // the order of their declaration.
        TTaxFeesComp cache;
        TOrderFees fees;
    };
    auto held = std::make_shared<THeld>(order);

    TLabOrderFees f;
    f.CdWanted = order.CdWanted();
    f.IndexWanted = order.IndexWanted();
    f.ExpressOrder = order.ExpressOrder();
    f.PostalShipping = order.PostalShipping();
    f.PrixCd = shop->PrixCd();
    f.PrixIndex = shop->PrixIndex();
    f.ExpressFees = held->fees.getExpressFees();
    f.ShippingFees = held->fees.getShippingFees();
    f.HandlingFees = held->fees.getFDPCfees();
    f.TaxEnabled = held->fees.taxModeEnabled();
    f.TaxInclusive = held->fees.taxModeInclusive();
    // The lambda shares ownership, so the fee rules live on after this method returns, as long as
    // a copy of the result does. A shared pointer also keeps the lambda copyable, which
    // std::function demands.
    f.TaxOf = [held](TMoney amount) { return held->fees.getTaxFees(amount); };
    return f;
}

QString TLabOrderFile::Generate(IMainFrame* main, const TPrintOrder& order, Commande2& labOrder,
                                const std::vector<LigneDeCommande2*>& lines, bool firstProdSent,
                                TLabOrderFeesCharged& charged)
{
    const Consommateur2* consumer = main->GetWebSvcConsumerFull();
    TConfigInfo* config = main->Config();
    if (!consumer || !config)
        throw Exception(QStringLiteral("TPrintOrder.GenerateLabOrderFile: no consumer or configuration"));
    // Fees come first, because Write saves the lab order as it stands.
    ApplyFees(labOrder, FeesOf(main, order), *consumer, firstProdSent, charged);
    // Without postal shipping the address is left out, even if the order has one.
    return Write(config->CalcTempPath(),
                 {&labOrder, consumer, order.PostalShipping() ? order.PostalAddress() : nullptr, lines});
}
