/*
 * Answers the address calls of the simulator shop: reading, adding, changing, unlinking and
 * deleting. The public calls take fLock, turn the demandeur into an account with admit, test that
 * account's rights, then work on fAddresses and the two id lists, fShippingLinks and
 * fCreatedAddresses. Reading is allowed by seesAddress, which is wider than the ownsAddress that
 * changing and deleting need. Changes are written to disk before the call returns, and records are
 * handed out as clones, so callers do not share the stored objects.
 */
#include "tools/labsim/sim/lab_shop.h"

#include "tools/labsim/sim/lab_shop_detail.h"
#include "tools/labsim/sim/lab_shop_files.h"

#include <algorithm>

using namespace lab_shop_detail;

// A photographer account passes for whatever id, even one with no record, so callers must still
// look the address up. Other accounts own their current and billing addresses, the ones linked to
// them and the ones they created.
bool TLabSimShop::ownsAddress(const TAccount& a, qint32 id) const
{
    if (a.profile == Demandeur_Profil::Photographe)
        return true;
    const Consommateur2* c = consumerById(a.id);
    if (c && (c->AdresseCouranteId() == id || c->AdresseFacturationId() == id))
        return true;
    // find is used because operator[] would insert an empty list, which a const method cannot do.
    for (const auto* links : {&fShippingLinks, &fCreatedAddresses}) {
        auto it = links->find(a.id);
        if (it != links->end() && it->second.contains(id))
            return true;
    }
    return false;
}

bool TLabSimShop::seesAddress(const TAccount& a, qint32 id) const
{
    if (ownsAddress(a, id))
        return true;
    const qint32 shop = shopOf(a);
    for (const auto& s : fShops)
        if (s->Id() == shop && s->AdresseMagasinId() == id)
            return true;
    return filesOf(shop).altReceiveAddresses.contains(id);
}

std::unique_ptr<Adresse2> TLabSimShop::GetAddress(const Demandeur2* demandeur, qint32 id)
{
    std::lock_guard g(fLock);
    // An address that is not visible and one that does not exist both give nullptr.
    if (!seesAddress(admit(demandeur), id))
        return nullptr;
    const Adresse2* a = addressById(id);
    return a ? LabShopFiles::Clone(*a) : nullptr;
}

ArrayOfAdresse TLabSimShop::GetConsumerShippingAddresses(const Demandeur2* demandeur, qint32 consId)
{
    std::lock_guard g(fLock);
    checkConsumer(admit(demandeur), consId);
    ArrayOfAdresse out;
    auto it = fShippingLinks.find(consId);
    if (it != fShippingLinks.end())
        for (qint32 id : it->second)
            if (const Adresse2* a = addressById(id))
                out.push_back(LabShopFiles::Clone(*a));
    return out;
}

ArrayOfAdresse TLabSimShop::GetAltReceiveAddressesForConsumersOfPhotographer(const Demandeur2* demandeur,
                                                                             qint32 photId)
{
    std::lock_guard g(fLock);
    checkShop(admit(demandeur), photId);
    ArrayOfAdresse out;
    for (qint32 id : filesOf(photId).altReceiveAddresses)
        if (const Adresse2* a = addressById(id))
            out.push_back(LabShopFiles::Clone(*a));
    return out;
}

// Expects fLock to be held. The id in the given record is replaced by the highest stored id plus
// one: with 3 and 8 stored the new one is 9, with none it is 1. A null record stores nothing and
// gives 0.
qint32 TLabSimShop::addAddress(const TAccount& owner, const Adresse2* adresse)
{
    if (!adresse)
        return 0;
    qint32 id = 0;
    for (const auto& a : fAddresses)
        id = std::max(id, a->Id());
    ++id;
    auto stored = LabShopFiles::Clone(*adresse);
    stored->SetId(id);
    fAddresses.push_back(std::move(stored));
    saveAddresses();
    // Photographer accounts need no such note, since ownsAddress passes them without it.
    if (owner.profile == Demandeur_Profil::Consommateur) {
        fCreatedAddresses[owner.id].append(id);
        saveLinks();
    }
    return id;
}

qint32 TLabSimShop::AddAddress(const Demandeur2* demandeur, const Adresse2* adresse)
{
    std::lock_guard g(fLock);
    return addAddress(admit(demandeur), adresse);
}

qint32 TLabSimShop::AddConsumerAddress(const Demandeur2* demandeur, qint32 consId, const Adresse2* adresse)
{
    std::lock_guard g(fLock);
    const TAccount& a = admit(demandeur);
    checkConsumer(a, consId);
    const qint32 id = addAddress(a, adresse);
    // The link makes the address the consumer's own in ownsAddress, even when a photographer
    // account added it.
    if (id > 0) {
        fShippingLinks[consId].append(id);
        saveLinks();
    }
    return id;
}

bool TLabSimShop::ModifyAddress(const Demandeur2* demandeur, const Adresse2* adresse)
{
    std::lock_guard g(fLock);
    const TAccount& a = admit(demandeur);
    if (!adresse || !adresse->IsIdStored() || !ownsAddress(a, adresse->Id()))
        return false;
    Adresse2* target = addressById(adresse->Id());
    if (!target)
        return false;
    LabShopFiles::MergeRecord(*adresse, *target);
    saveAddresses();
    return true;
}

bool TLabSimShop::DeleteConsumerAddressLink(const Demandeur2* demandeur, qint32 consId, qint32 addrid)
{
    std::lock_guard g(fLock);
    checkConsumer(admit(demandeur), consId);
    // Only the link goes. The record stays, and fCreatedAddresses still lets its creator delete it
    // afterwards.
    auto it = fShippingLinks.find(consId);
    if (it == fShippingLinks.end() || !it->second.removeOne(addrid))
        return false;
    saveLinks();
    return true;
}

bool TLabSimShop::DeleteAddress(const Demandeur2* demandeur, qint32 adresseId)
{
    std::lock_guard g(fLock);
    if (!ownsAddress(admit(demandeur), adresseId))
        return false;
    // An address still in use (a shop's, an account's, a linked one) stays.
    for (const auto& c : fConsumers)
        if (c->AdresseCouranteId() == adresseId || c->AdresseFacturationId() == adresseId)
            return false;
    for (const auto& s : fShops)
        if (s->AdresseMagasinId() == adresseId)
            return false;
    for (const auto& [consumer, ids] : fShippingLinks)
        if (ids.contains(adresseId))
            return false;
    const auto before = fAddresses.size();
    std::erase_if(fAddresses, [adresseId](const auto& a) { return a->Id() == adresseId; });
    // An unknown id gets this far for a photographer account; nothing was erased, so nothing is
    // saved.
    if (fAddresses.size() == before)
        return false;
    saveAddresses();
    return true;
}
