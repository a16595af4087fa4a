/*
 * Takes orders, prices them and keeps their state in memory and in one XML file per order. New
 * orders go through registerOrder, which checks, prices and numbers the order, writes it with
 * saveOrder and only then adds it to fOrders. Later changes of status, payment or validation alter
 * the entry in fOrders and patch its file with saveOrderState, which relies on saveOrder having
 * written it. At start loadOrders rebuilds fOrders from the files. This work is done under fLock,
 * which registerOrder and orderOf expect their caller to hold.
 */
#include "tools/labsim/sim/lab_shop.h"

#include "tools/labsim/sim/lab_shop_detail.h"
#include "tools/labsim/sim/lab_shop_files.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <algorithm>
#include <map>

using namespace lab_shop_detail;

namespace {

// The current local time in XML Schema text form, the form a sent order date is also stored in, so
// GetConsumerLastOrders parses both alike.
QString nowText()
{
    TXSDateTime dt;
    dt.SetAsDateTime(TDateTime::FromQDateTime(QDateTime::currentDateTime()));
    return dt.NativeToXS();
}

} // namespace

// Reads just the root attributes; the order, lines and pages inside stay in the file. An attribute
// added to saveOrder has to be read here too, or its value is missing after the next start.
void TLabSimShop::loadOrders()
{
    QDirIterator it(path(QStringLiteral("orders")), {QStringLiteral("*.xml")}, QDir::Files);
    while (it.hasNext()) {
        TqrxRef<TqrxDOMDocument> doc = LabShopFiles::Load(it.next());
        TqrxDOMElement* e = doc->documentElementRaw();
        TOrder o;
        o.id = intAttr(e, "id");
        o.consumerId = intAttr(e, "consumer");
        o.mainId = intAttr(e, "main");
        o.numero = attr(e, "numero");
        o.status = attr(e, "status");
        o.payment = attr(e, "payment");
        o.validated = attr(e, "validated") == u"true";
        o.amount = attr(e, "amount").toDouble();
        // A kind the enumeration does not know gives a negative ordinal, which max turns into the
        // first kind.
        o.kind = Commande_TypeCommande(
            std::max(0, RttiEnumTypeOf(Commande_TypeCommande{}).OrdinalOf(attr(e, "kind"), Qt::CaseSensitive)));
        o.date = attr(e, "date");
        o.reference = attr(e, "reference");
        fOrders[o.id] = o;
    }
}

// The root attributes repeat what TOrder holds, so that loadOrders and saveOrderState need not
// decode the records inside.
void TLabSimShop::saveOrder(const TOrder& o, const Commande2& order, const ArrayOfLigneDeCommande& lignes,
                            const ArrayOfCommandeAlbumPage* pages) const
{
    TqrxRef<TqrxDOMDocument> doc = TqrxDOMDocument::Create();
    doc->setVersion(QStringLiteral("1.0"));
    doc->setEncoding(QStringLiteral("utf-8"));
    TSoapWriter w(doc);
    TqrxRef<TqrxDOMElement> root = w.AddElement(nullptr, {}, QStringLiteral("Order"));
    w.DeclarePrefixes(root);
    doc->setDocumentElement(root);
    root->setAttribute(QStringLiteral("id"), QString::number(o.id));
    root->setAttribute(QStringLiteral("consumer"), QString::number(o.consumerId));
    root->setAttribute(QStringLiteral("main"), QString::number(o.mainId));
    root->setAttribute(QStringLiteral("numero"), o.numero);
    root->setAttribute(QStringLiteral("kind"), ContractEnumName(o.kind));
    root->setAttribute(QStringLiteral("date"), o.date);
    root->setAttribute(QStringLiteral("reference"), o.reference);
    root->setAttribute(QStringLiteral("amount"), SoapDoubleText(o.amount));
    root->setAttribute(QStringLiteral("status"), o.status);
    root->setAttribute(QStringLiteral("payment"), o.payment);
    root->setAttribute(QStringLiteral("validated"), SoapBoolText(o.validated));
    // Declared as the base record, so that a template or photo-book order keeps its type.
    w.AddValue(root, {}, QStringLiteral("order"), TSoapType::Record(&Commande2::StaticClass), SoapArg(&order));
    w.AddValue(root, {}, QStringLiteral("lignes"), TSoapType::RecordArray(&LigneDeCommande2::StaticClass),
               SoapArg(lignes));
    // Without a page list there is no pages element at all, rather than an empty one.
    if (pages)
        w.AddValue(root, {}, QStringLiteral("pages"), TSoapType::RecordArray(&CommandeAlbumPage2::StaticClass),
                   SoapArg(*pages));
    LabShopFiles::Save(OrderFile(o.id), doc);
}

// Loads the file and changes three attributes, because the lines and pages are not at hand here to
// write it anew.
void TLabSimShop::saveOrderState(const TOrder& o) const
{
    TqrxRef<TqrxDOMDocument> doc = LabShopFiles::Load(OrderFile(o.id));
    TqrxDOMElement* root = doc->documentElementRaw();
    root->setAttribute(QStringLiteral("status"), o.status);
    root->setAttribute(QStringLiteral("payment"), o.payment);
    root->setAttribute(QStringLiteral("validated"), SoapBoolText(o.validated));
    LabShopFiles::Save(OrderFile(o.id), doc);
}

double TLabSimShop::unitPrice(qint32 tirageId, qint32 quantity, Tarif_TypeTarif type) const
{
    // The row of the format and kind whose range holds the quantity, else
    // the nearest one below it (a quantity past every range); money (a
    // packs row costs none), nothing without a row.
    const Tarif2* best = nullptr;
    // With rows 1 to 9 at 0.30 and 10 to 49 at 0.25, a quantity of 20 returns 0.25 at once; 60
    // fits no range, and best ends on the row starting at 10, again 0.25.
    for (const auto& t : fTarifs) {
        if (t->TirageId() != tirageId || t->TypeDeTarif() != type || !t->TarifAim().isEmpty())
            continue;
        if (t->QuantiteMinimale() <= quantity && quantity <= t->QuantiteMaximale())
            return t->CoutEnPrix();
        if (t->QuantiteMinimale() <= quantity && (!best || t->QuantiteMinimale() > best->QuantiteMinimale()))
            best = t.get();
    }
    return best ? best->CoutEnPrix() : 0.0;
}

double TLabSimShop::albumUnitPrice(qint32 albumId, qint32 quantity, Tarif_TypeTarif type) const
{
    // As prints: the row whose range holds the quantity, else the nearest below.
    const PrixAlbum2* best = nullptr;
    // Rows for extra pages are left out; registerOrder charges those pages at the price the order
    // carries.
    for (const auto& p : fAlbumPrices) {
        if (p->AlbumId() != albumId || p->EstTarifPageSupplementaire() || p->TypeDeTarif() != type)
            continue;
        if (p->QuantiteMinimale() <= quantity && quantity <= p->QuantiteMaximale())
            return p->Cout();
        if (p->QuantiteMinimale() <= quantity && (!best || p->QuantiteMinimale() > best->QuantiteMinimale()))
            best = p.get();
    }
    return best ? best->Cout() : 0.0;
}

// The checks throw through refuse before anything is stored, so a refused order leaves no file and
// no entry and uses up no id. The answer is a copy of the order with its id, number, status and
// main order filled in.
std::unique_ptr<Commande2> TLabSimShop::registerOrder(const TAccount& a, const Commande2* order,
                                                      const ArrayOfLigneDeCommande& lignes,
                                                      const ArrayOfCommandeAlbumPage* pages)
{
    if (!order)
        refuse(QStringLiteral("No order"));
    checkConsumer(a, order->ConsommateurId());
    const Consommateur2* consumer = consumerById(order->ConsommateurId());
    if (!consumer)
        refuse(QStringLiteral("Unknown consumer %1").arg(order->ConsommateurId()));
    if (lignes.empty())
        refuse(QStringLiteral("An order needs at least one line"));
    const qint32 shop = consumer->PhotographeId();
    // A format's quantity over the whole order picks its price row.
    std::map<qint32, qint32> perFormat;
    // The sums must be complete before pricing starts: two lines of 6 prints of one format are
    // both priced from the row that holds 12.
    for (const auto& l : lignes) {
        if (!l || l->Quantite() <= 0)
            refuse(QStringLiteral("Order line without quantity"));
        const qint32 product = l->TirageId();
        // The product must belong to the consumer's own shop; an id found only under another shop
        // is refused as unknown.
        if (l->IsTirageIdStored() &&
            !findIn(fPrints, [&](const Tirage2& t) { return t.Id() == product && t.PhotographeId() == shop; }))
            refuse(QStringLiteral("Unknown product %1").arg(product));
        if (l->IsTirageIdStored())
            perFormat[product] += l->Quantite();
    }
    double amount = 0;
    for (const auto& l : lignes) {
        // A negative unit price is the station's "the laboratory prices it".
        const double unit = l->UnitePrix() >= 0 || !l->IsTirageIdStored()
                                ? l->UnitePrix()
                                : unitPrice(l->TirageId(), perFormat[l->TirageId()], consumer->TypeTarif());
        const double coefficient = l->CoefficientPrix() ? l->CoefficientPrix()->NativeToXS().toDouble() : 1.0;
        amount += std::max(0.0, unit) * l->Quantite() * coefficient;
    }
    // A photo book's lines are its frames (no price): the book is priced
    // from the shop's rows, its extra pages at the unit price sent.
    if (const auto* book = dynamic_cast<const CommandeAlbum2*>(order)) {
        // A quantity below 1 is priced as one book; three books at a row price of 20 add 60.
        const qint32 quantity = std::max<qint32>(1, book->AlbumQuantite());
        amount += albumUnitPrice(book->AlbumPhotographeId(), quantity, consumer->TypeTarif()) * quantity;
        amount += std::max(0.0, book->AlbumPUPageSupplementaire()) * book->AlbumQuantitePagesSupplementaires();
    }
    // A card's or calendar's lines are its frames too: priced at the unit
    // price sent, else (negative) from the shop's rows of its format.
    if (const auto* tpl = dynamic_cast<const CommandeTemplate2*>(order)) {
        // The quantity of the template itself picks the row, not the sums in perFormat.
        const qint32 quantity = std::max<qint32>(1, tpl->TemplateQuantite());
        const double unit = tpl->TemplatePU() >= 0 ? tpl->TemplatePU()
                                                   : unitPrice(tpl->TirageId(), quantity, consumer->TypeTarif());
        amount += unit * quantity;
    }
    amount += order->FraisDePort() + order->FraisDePriseEnCharge() + order->FraisCD() + order->FraisIndex();
    // The main order has to exist already and belong to the same consumer, so it must be placed
    // before the orders that name it.
    if (order->IsCmdMainIdStored() && order->CmdMainId() > 0) {
        auto main = fOrders.find(order->CmdMainId());
        if (main == fOrders.end() || main->second.consumerId != order->ConsommateurId())
            refuse(QStringLiteral("Unknown main order %1").arg(order->CmdMainId()));
    }

    TOrder o;
    // The last key of fOrders is taken as the highest id in use, so the next order after 90001
    // gets 90002.
    o.id = fOrders.empty() ? 90001 : fOrders.rbegin()->first + 1;
    o.consumerId = order->ConsommateurId();
    // An order that names no main order is its own main, which is what ValidateMainOrder tests
    // for.
    o.mainId = order->IsCmdMainIdStored() && order->CmdMainId() > 0 ? order->CmdMainId() : o.id;
    // Order 90001 of shop 5 becomes LC5-90001.
    o.numero = QStringLiteral("LC%1-%2").arg(shop).arg(o.id);
    o.kind = order->Type_();
    o.amount = amount;
    o.status = QStringLiteral("CRE");
    o.date = order->DateCommande() ? order->DateCommande()->NativeToXS() : nowText();
    o.reference = order->Reference();

    // The copy keeps the order's real class, which lets AddOrderTemplate and AddOrderAlbum cast
    // the answer back to their own type.
    std::unique_ptr<Commande2> stored = SoapResultAs<std::unique_ptr<Commande2>>(LabShopFiles::CloneRecord(*order));
    stored->SetId(o.id);
    stored->SetNumero(o.numero);
    stored->SetCmdMainId(o.mainId);
    stored->SetStatut(o.status);
    // The station takes the consumer's pack balance from the answer.
    stored->SetSoldePacks(consumer->SoldePacks());
    // Saved before it enters fOrders: if writing throws, memory does not list an order that has no
    // file.
    saveOrder(o, *stored, lignes, pages);
    fOrders[o.id] = o;
    return stored;
}

std::unique_ptr<Commande2> TLabSimShop::PasserCommande(const Demandeur2* demandeur, const Commande2* order,
                                                       const ArrayOfLigneDeCommande& lignes)
{
    std::lock_guard g(fLock);
    return registerOrder(admit(demandeur), order, lignes, nullptr);
}

std::unique_ptr<CommandeTemplate2> TLabSimShop::AddOrderTemplate(const Demandeur2* demandeur,
                                                                 const CommandeTemplate2* order,
                                                                 const ArrayOfLigneDeCommande& lignes)
{
    std::lock_guard g(fLock);
    return SoapResultAs<std::unique_ptr<CommandeTemplate2>>(registerOrder(admit(demandeur), order, lignes, nullptr));
}

std::unique_ptr<CommandeAlbum2> TLabSimShop::AddOrderAlbum(const Demandeur2* demandeur, const CommandeAlbum2* order,
                                                           const ArrayOfLigneDeCommande& lignes,
                                                           const ArrayOfCommandeAlbumPage& pages)
{
    std::lock_guard g(fLock);
    // Tested here because registerOrder takes orders without pages too.
    if (pages.empty())
        refuse(QStringLiteral("A photo book needs its pages"));
    return SoapResultAs<std::unique_ptr<CommandeAlbum2>>(registerOrder(admit(demandeur), order, lignes, &pages));
}

// An unknown id gives nullptr. The result of checkConsumer is not used, so it can turn an account
// away only by throwing. The pointer leads into fOrders and is to be used while the lock is held.
TLabSimShop::TOrder* TLabSimShop::orderOf(const TAccount& a, qint32 id)
{
    auto it = fOrders.find(id);
    if (it == fOrders.end())
        return nullptr;
    checkConsumer(a, it->second.consumerId);
    return &it->second;
}

// The member pointer picks the text to set, which lets the status and payment methods share the
// checks and the save. The lock is taken here, so they do not take it. Blank text returns false
// and changes nothing; other text is stored trimmed.
bool TLabSimShop::setOrderText(const Demandeur2* demandeur, qint32 id, const QString& text, QString TOrder::*field)
{
    std::lock_guard g(fLock);
    TOrder* o = orderOf(admit(demandeur), id);
    if (!o || text.trimmed().isEmpty())
        return false;
    o->*field = text.trimmed();
    saveOrderState(*o);
    return true;
}

std::optional<TLabSimShop::TPaymentOrder> TLabSimShop::PaymentOrder(qint32 orderId) const
{
    std::lock_guard g(fLock);
    const auto it = fOrders.find(orderId);
    if (it == fOrders.end())
        return std::nullopt;
    return TPaymentOrder{it->second.id, it->second.numero, it->second.amount, it->second.payment};
}

// Works without an account and stores the status as given, empty text included, unlike
// ModifyOrderPaymentStatus.
bool TLabSimShop::RecordPayment(qint32 orderId, const QString& status)
{
    std::lock_guard g(fLock);
    const auto it = fOrders.find(orderId);
    if (it == fOrders.end())
        return false;
    it->second.payment = status;
    saveOrderState(it->second);
    return true;
}

bool TLabSimShop::ModifyOrderStatus(const Demandeur2* demandeur, qint32 id, const QString& status)
{
    return setOrderText(demandeur, id, status, &TOrder::status);
}

bool TLabSimShop::ModifyOrderPaymentStatus(const Demandeur2* demandeur, qint32 id, const QString& status)
{
    return setOrderText(demandeur, id, status, &TOrder::payment);
}

bool TLabSimShop::ValidateMainOrder(const Demandeur2* demandeur, qint32 id)
{
    std::lock_guard g(fLock);
    const TAccount& a = admit(demandeur);
    TOrder* main = orderOf(a, id);
    // Only a main order can be validated; asking for a dependent one returns false.
    if (!main || main->mainId != main->id)
        return false;
    // The main order's mainId is its own id, so this loop covers it along with its dependents.
    // Orders validated before are not written again, and a repeated call still returns true.
    for (auto& [oid, o] : fOrders)
        if (o.mainId == id && !o.validated) {
            o.validated = true;
            saveOrderState(o);
        }
    return true;
}

ArrayOfHistoConsoCommande TLabSimShop::GetConsumerLastOrders(const Demandeur2* demandeur, qint32 consId,
                                                             qint32 nbCmds)
{
    std::lock_guard g(fLock);
    checkConsumer(admit(demandeur), consId);
    ArrayOfHistoConsoCommande out;
    // Runs from the highest id down, so the latest registered orders come first; a count of 0 or
    // less gives an empty list.
    for (auto it = fOrders.rbegin(); it != fOrders.rend() && qint32(out.size()) < nbCmds; ++it) {
        const TOrder& o = it->second;
        if (o.consumerId != consId)
            continue;
        auto h = std::make_unique<HistoConsoCommande2>();
        h->SetId(o.id);
        h->SetConsommateurId(o.consumerId);
        h->SetNumero(o.numero);
        h->SetReference(o.reference);
        h->SetMontant(o.amount);
        auto date = std::make_unique<TXSDateTime>();
        date->XSToNative(o.date);
        h->SetDateCommande(std::move(date));
        // The status text outranks the validated flag: a validated order marked TIT shows as
        // TirageFini, while one still at CRE shows as Recue when validated and as Creee when not.
        HistoConsoCommande_StatutCommande state = HistoConsoCommande_StatutCommande::Creee;
        // "DEB": the simulator's own mark of a printing under way.
        if (o.status == u"TIT")
            state = HistoConsoCommande_StatutCommande::TirageFini;
        else if (o.status == u"DEB")
            state = HistoConsoCommande_StatutCommande::TirageDebute;
        else if (o.status == u"ANN")
            state = HistoConsoCommande_StatutCommande::Annulee;
        else if (o.validated)
            state = HistoConsoCommande_StatutCommande::Recue;
        h->SetStatut(state);
        // Without a payment the field is left unset instead of being set to empty text.
        if (!o.payment.isEmpty())
            h->SetStatutPaiement(o.payment);
        out.push_back(std::move(h));
    }
    return out;
}
