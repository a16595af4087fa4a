#pragma once

#include "foundation/rtti/remotable.h"
#include "labservice/contract/contract_enums.h"
#include "order/prices/money.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class Adresse2;
class Commande2;
class CommandeAlbum2;
class CommandeTemplate2;
class Consommateur2;
class LigneDeCommande2;

// The lab order file's record ("CommandSerial"): refers to the records of
// one lab order, owns none of them.
class TPrintOrderSerial : public TRemotable
{
    LC_RTTI_CLASS(TPrintOrderSerial, TRemotable)
public:
    Commande_TypeCommande TypeCommande = Commande_TypeCommande::Tirages;
    Consommateur2* Consommateur = nullptr;
    qint32 DelaiTirage = 0;
    Tarif_TypeTarif TypeTarif = Tarif_TypeTarif::Packs;
    TMoney PrixTotalCommande;
    Adresse2* AdresseLivraison = nullptr;
    Commande2* Commande = nullptr;
    CommandeTemplate2* CommandeTemplate = nullptr;
    CommandeAlbum2* CommandeAlbum = nullptr;
    std::vector<LigneDeCommande2*> ListLigneDeCommande;

    TPrintOrderSerial();
    ~TPrintOrderSerial() override;
    TPrintOrderSerial(const TPrintOrderSerial&) = delete;
    TPrintOrderSerial& operator=(const TPrintOrderSerial&) = delete;

    // Sets TypeCommande and the one lab order property that fits the record.
    void SetLabOrder(Commande2* labOrder);
    // Records a reader of the file would hand over: freed with this record.
    void KeepLoaded(std::unique_ptr<TRttiObject> obj);

private:
    std::vector<std::unique_ptr<TRttiObject>> fLoaded;
};

// What the order and the shop give for the fees of a lab order file.
struct TLabOrderFees
{
    bool CdWanted = false;
    bool IndexWanted = false;
    bool ExpressOrder = false;
    bool PostalShipping = false;
    // The shop's disc and index prices.
    double PrixCd = 0;
    double PrixIndex = 0;
    // The order's express, shipping (packs for a pack consumer) and handling fees.
    TMoney ExpressFees;
    TMoney ShippingFees;
    TMoney HandlingFees;
    bool TaxEnabled = false;
    bool TaxInclusive = false;
    // The tax of one amount.
    std::function<TMoney(TMoney)> TaxOf;
};

// The fees of one sending already charged. Disc and index go on one lab
// order of the customer's order, not on each.
struct TLabOrderFeesCharged
{
    bool DiscAndIndex = false;
};

// The lab order, its consumer, delivery address and lines, as one file.
struct TLabOrderFileInput
{
    Commande2* LabOrder = nullptr;
    const Consommateur2* Consumer = nullptr;
    // Only with postal shipping.
    Adresse2* PostalAddress = nullptr;
    std::vector<LigneDeCommande2*> Lines;
};

class IMainFrame;
class TPrintOrder;

class TLabOrderFile
{
public:
    // The order's options, the shop's disc and index prices, the order's
    // fees and its tax rules.
    static TLabOrderFees FeesOf(IMainFrame* main, const TPrintOrder& order);

    // What the order's GenerateLabOrderFile does for the lab order being
    // sent, with its lines: the fees set on it, the file written into the
    // configuration's temporary folder; returns the file's path. `charged`
    // lives as long as the sending.
    static QString Generate(IMainFrame* main, const TPrintOrder& order, Commande2& labOrder,
                            const std::vector<LigneDeCommande2*>& lines, bool firstProdSent,
                            TLabOrderFeesCharged& charged);

    // Sets the order-level fees and their taxes on the lab order. The first
    // lab order of a sending (`firstProdSent`) takes the express, shipping
    // and handling fees, the later ones 0; disc and index go on the first
    // plain lab order not for the kiosk printer.
    static void ApplyFees(Commande2& labOrder, const TLabOrderFees& fees, const Consommateur2& consumer,
                          bool firstProdSent, TLabOrderFeesCharged& charged);

    // The consumer as the file shows it: every specified field but the
    // secrets (the password).
    static std::unique_ptr<Consommateur2> ConsumerForFile(const Consommateur2& consumer);

    // Writes "order.xml" in `folder` (replacing it, atomically) in the
    // laboratory's export form; returns its path.
    static QString Write(const QString& folder, const TLabOrderFileInput& input);
};
