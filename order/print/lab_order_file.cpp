/*
 * Sets the fees of an order on the lab orders sent for it and saves a lab order as an XML file.
 * ApplyFees changes the lab order itself and so has to run before Write, which gathers lab order,
 * consumer, address and lines in a TPrintOrderSerial and passes that to the serializer. The caller
 * keeps one TLabOrderFeesCharged through a sending, so that disc and index are charged once. The
 * record holds plain pointers, so what it points at must outlive the save.
 */
#include "order/print/lab_order_file.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/orderfile/order_file.h"
#include "xml/serializer/xml_serializer.h"

#include <QDir>
#include <cmath>

namespace {

// The serializer saves read-write properties only. The record refers to
// records it does not own; what a reader would hand it is kept with it.
template <class T>
auto Refer(T* TPrintOrderSerial::*field)
{
    return [field](TPrintOrderSerial& s, std::unique_ptr<T> v) {
        // The pointer is taken before the move, since the move leaves v empty.
        s.*field = v.get();
        s.KeepLoaded(std::move(v));
    };
}

} // namespace

LC_RTTI_IMPLEMENT(TPrintOrderSerial)
{
    using S = TPrintOrderSerial;
    b.Field(QStringLiteral("TypeCommande"), &S::TypeCommande);
    b.Prop(QStringLiteral("Consommateur"), &S::Consommateur, Refer(&S::Consommateur));
    b.Field(QStringLiteral("DelaiTirage"), &S::DelaiTirage);
    b.Field(QStringLiteral("TypeTarif"), &S::TypeTarif);
    b.Field(QStringLiteral("PrixTotalCommande"), &S::PrixTotalCommande);
    b.Prop(QStringLiteral("AdresseLivraison"), &S::AdresseLivraison, Refer(&S::AdresseLivraison));
    b.Prop(QStringLiteral("Commande"), &S::Commande, Refer(&S::Commande));
    b.Prop(QStringLiteral("CommandeTemplate"), &S::CommandeTemplate, Refer(&S::CommandeTemplate));
    b.Prop(QStringLiteral("CommandeAlbum"), &S::CommandeAlbum, Refer(&S::CommandeAlbum));
    // Loading replaces the list: the plain pointers go into the property, their ownership into the
    // record, in the order read.
    b.Prop(QStringLiteral("ListLigneDeCommande"), &S::ListLigneDeCommande,
           [](S& s, std::vector<std::unique_ptr<LigneDeCommande2>> lines) {
               s.ListLigneDeCommande.clear();
               for (auto& l : lines) {
                   s.ListLigneDeCommande.push_back(l.get());
                   s.KeepLoaded(std::move(l));
               }
           });
}

TPrintOrderSerial::TPrintOrderSerial() = default;
TPrintOrderSerial::~TPrintOrderSerial() = default;

void TPrintOrderSerial::KeepLoaded(std::unique_ptr<TRttiObject> obj)
{
    fLoaded.push_back(std::move(obj));
}

void TPrintOrderSerial::SetLabOrder(Commande2* labOrder)
{
    // All three are cleared first, so that a record used again never refers to two lab orders.
    Commande = nullptr;
    CommandeTemplate = nullptr;
    CommandeAlbum = nullptr;
    // Templates and albums are Commande2 objects too, so they are tested before the fallback,
    // which would write them as plain prints. A null pointer ends in the fallback and leaves all
    // three null.
    if (auto* t = dynamic_cast<CommandeTemplate2*>(labOrder)) {
        TypeCommande = Commande_TypeCommande::Templates;
        CommandeTemplate = t;
    } else if (auto* a = dynamic_cast<CommandeAlbum2*>(labOrder)) {
        TypeCommande = Commande_TypeCommande::Albums;
        CommandeAlbum = a;
    } else {
        TypeCommande = Commande_TypeCommande::Tirages;
        Commande = labOrder;
    }
}

namespace {

bool IsPlainLabOrder(const Commande2& labOrder)
{
    return !dynamic_cast<const CommandeTemplate2*>(&labOrder) && !dynamic_cast<const CommandeAlbum2*>(&labOrder);
}

// CmdTaxPrice raised by the tax of one fee, as the laboratory adds it up.
void AddTax(Commande2& labOrder, const TLabOrderFees& fees, TMoney amount)
{
    // Raised only when a tax is due, so TaxOf may stay empty while both tax flags are off.
    if (!fees.TaxOf)
        throw Exception(QStringLiteral("TPrintOrder.GenerateLabOrderFile: no tax computation"));
    const TMoney tax = fees.TaxOf(amount);
    // Adds in ten-thousandths: a tax price of 1.5 and a tax of 0.9 give (15000 + 9000) / 10000 =
    // 2.4.
    labOrder.SetCmdTaxPrice((labOrder.CmdTaxPrice() * 10000.0 + double(tax.Scaled())) / 10000.0);
}

} // namespace

void TLabOrderFile::ApplyFees(Commande2& labOrder, const TLabOrderFees& fees, const Consommateur2& consumer,
                              bool firstProdSent, TLabOrderFeesCharged& charged)
{
    // The first lab order starts a new sending, so marks left from an earlier one are dropped.
    if (firstProdSent)
        charged = {};
    const bool packs = consumer.TypeTarif() == Tarif_TypeTarif::Packs;

    // This does not depend on firstProdSent: if a template goes first, a later plain lab order
    // still takes the disc and index fees.
    if (IsPlainLabOrder(labOrder) && !labOrder.CmdForImprimanteBorne() && !charged.DiscAndIndex
        && (fees.CdWanted || fees.IndexWanted)) {
        if (fees.CdWanted) {
            labOrder.SetFraisCD(fees.PrixCd);
            if (fees.TaxEnabled)
                AddTax(labOrder, fees, TMoney::FromDouble(labOrder.FraisCD()));
        }
        if (fees.IndexWanted) {
            labOrder.SetFraisIndex(fees.PrixIndex);
            if (fees.TaxEnabled)
                AddTax(labOrder, fees, TMoney::FromDouble(labOrder.FraisIndex()));
        }
        charged.DiscAndIndex = true;
    }

    // The express flag goes on every lab order, but the fee on the first alone; later ones get an
    // explicit 0. Without express the fee field is not touched.
    labOrder.SetCmdExpress(fees.ExpressOrder);
    if (fees.ExpressOrder) {
        labOrder.SetCmdExpressFrais(firstProdSent ? fees.ExpressFees.ToDouble() : 0);
        if (firstProdSent && fees.TaxEnabled)
            AddTax(labOrder, fees, fees.ExpressFees);
    }

    if (fees.PostalShipping) {
        // Pack consumers pay shipping in whole packs, in a field of their own and without tax
        // here. Others pay money, taxed only in the inclusive mode, whereas the express tax
        // follows TaxEnabled.
        if (!packs) {
            labOrder.SetFraisDePort(firstProdSent ? fees.ShippingFees.ToDouble() : 0);
            if (firstProdSent && fees.TaxInclusive)
                AddTax(labOrder, fees, fees.ShippingFees);
        } else {
            labOrder.SetFraisDePortPacks(
                firstProdSent ? qint32(std::nearbyint(fees.ShippingFees.ToDouble())) : 0); // ties to even
        }
    }

    labOrder.SetFraisDePriseEnCharge(firstProdSent ? fees.HandlingFees.ToDouble() : 0);
    if (firstProdSent && fees.TaxInclusive)
        AddTax(labOrder, fees, fees.HandlingFees);

    // The balance goes on each lab order of a pack consumer, not just the first.
    if (packs)
        labOrder.SetSoldePacks(consumer.SoldePacks());
}

std::unique_ptr<Consommateur2> TLabOrderFile::ConsumerForFile(const Consommateur2& consumer)
{
    // Created through the run-time class, so a derived consumer gives a copy of its own type.
    std::unique_ptr<TRttiObject> made = consumer.RttiClass().Create();
    auto copy = std::unique_ptr<Consommateur2>(static_cast<Consommateur2*>(made.release()));
    for (const TRttiProperty* p : consumer.RttiClass().Properties()) {
        // Unset fields are skipped so that they stay unset in the copy and do not turn into stored
        // defaults.
        if (p->secret || !p->IsStored(consumer))
            continue;
        if (p->Kind() == TRttiKind::Object) {
            // Object values are copied through their XML text into a new object, so the copy
            // shares none with the account. Kinds that cannot be copied raise, so that no field
            // gets lost silently.
            const auto* xs = dynamic_cast<const TRemotableXS*>(p->getObject(consumer));
            if (!xs || !p->setObject)
                throw Exception(QStringLiteral("TPrintOrder.GenerateLabOrderFile: cannot copy ") + p->name);
            std::unique_ptr<TRttiObject> value = xs->RttiClass().Create();
            static_cast<TRemotableXS&>(*value).XSToNative(xs->NativeToXS());
            p->setObject(*copy, std::move(value));
        } else if (p->getValue && p->setValue) {
            p->setValue(*copy, p->getValue(consumer));
        } else {
            throw Exception(QStringLiteral("TPrintOrder.GenerateLabOrderFile: cannot copy ") + p->name);
        }
    }
    return copy;
}

QString TLabOrderFile::Write(const QString& folder, const TLabOrderFileInput& input)
{
    if (!input.LabOrder || !input.Consumer)
        throw Exception(QStringLiteral("TPrintOrder.GenerateLabOrderFile: no lab order or consumer"));
    // The file travels with the pictures: it carries no secret of the account.
    const std::unique_ptr<Consommateur2> consumer = ConsumerForFile(*input.Consumer);
    // The consumer copy is declared before the record and so outlives it. DelaiTirage and
    // PrixTotalCommande are not set here and keep their defaults.
    TPrintOrderSerial serial;
    serial.Consommateur = consumer.get();
    serial.AdresseLivraison = input.PostalAddress;
    serial.TypeTarif = input.Consumer->TypeTarif();
    serial.ListLigneDeCommande = input.Lines;
    serial.SetLabOrder(input.LabOrder);
    LogDebug(QStringLiteral("WVX order ready, preparing save..."));

    TXMLSerializer s;
    s.SetAddType(false);
    s.XMLSettings().SetXMLRootId(QString());
    s.SetStorageOptions({TxsStorageOptionTypes::soDotNetExport});
    RegisterOrderXmlClasses(s);
    // No source picture occurs in the record; the order file's hook is set all the same.
    s.OnStartObjectSave = OrderImageSaveHandler(nullptr);
    s.SaveObject(&serial);
    const QString path = QDir(folder).filePath(QStringLiteral("order.xml"));
    LogDebugFmt(QStringLiteral("Saving order xml as file %s..."), {path});
    s.SaveToFile(path);
    return path;
}
