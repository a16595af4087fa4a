/*
 * Compares price rows, picks the cheapest or dearest of one aim, and keeps one owned list of rows
 * for each format id. Both extremes go through one scan that relies on priceCompare, so its errors
 * reach the callers. Pointers handed out by the dictionary stay owned by it.
 */
#include "order/catalogue/tarif_list.h"

int TTarifList::priceCompare(const Tarif2* price1, const Tarif2* price2)
{
    if (!price1 || !price2)
        throw EArgumentException(QStringLiteral("TTarifList.priceCompare: no price given"));
    // With the kinds known to be equal, the switch below needs to look at price1 only.
    if (price1->TypeDeTarif() != price2->TypeDeTarif())
        throw Exception(QStringLiteral("TTarifList.priceCompare: prices not comparable"));
    switch (price1->TypeDeTarif()) {
    case Tarif_TypeTarif::Packs: {
        const qint32 a = price1->CoutEnPacks(), b = price2->CoutEnPacks();
        return a > b ? 1 : a < b ? -1 : 0;
    }
    case Tarif_TypeTarif::EurosMagasin:
    case Tarif_TypeTarif::EurosCB: {
        const double a = price1->CoutEnPrix(), b = price2->CoutEnPrix();
        return a > b ? 1 : a < b ? -1 : 0;
    }
    default:
        throw Exception(QStringLiteral("TTarifList.priceCompare: unsupported currency mode"));
    }
}

Tarif2* TTarifList::extreme(const QString& aim, int wanted) const
{
    Tarif2* best = nullptr;
    for (Tarif2* t : *this) {
        if (!t || t->TarifAim() != aim)
            continue;
        // Equal rows compare as 0, which is never the wanted 1 or -1, so the earlier row stays:
        // for 0.40, 0.30, 0.30 and wanted -1 the second row is kept. A single matching row is
        // answered without any comparison, whatever its kind.
        if (!best || priceCompare(t, best) == wanted)
            best = t;
    }
    return best;
}

Tarif2* TTarifList::getMinimumPrice(const QString& aim) const
{
    return extreme(aim, -1);
}

Tarif2* TTarifList::getMaximumPrice(const QString& aim) const
{
    return extreme(aim, 1);
}

TPrintTarifList::~TPrintTarifList() = default;

void TPrintTarifList::Add(qint32 formatId, std::unique_ptr<TTarifList> prices)
{
    if (fLists.count(formatId))
        throw EListError(QStringLiteral("Duplicates not allowed"));
    fLists.emplace(formatId, std::move(prices));
}

void TPrintTarifList::AddOrSetValue(qint32 formatId, std::unique_ptr<TTarifList> prices)
{
    // Replacing an entry destroys the list it held, so pointers got earlier from Items or
    // TryGetValue are no longer valid.
    fLists[formatId] = std::move(prices);
}

TTarifList* TPrintTarifList::Items(qint32 formatId) const
{
    const auto it = fLists.find(formatId);
    if (it == fLists.end())
        throw EListError(QStringLiteral("Item not found"));
    return it->second.get();
}

TTarifList* TPrintTarifList::TryGetValue(qint32 formatId) const
{
    const auto it = fLists.find(formatId);
    return it == fLists.end() ? nullptr : it->second.get();
}

void TPrintTarifList::Remove(qint32 formatId)
{
    fLists.erase(formatId);
}

void TPrintTarifList::Clear()
{
    fLists.clear();
}

std::vector<qint32> TPrintTarifList::Keys() const
{
    std::vector<qint32> keys;
    keys.reserve(fLists.size());
    // The map iterates in key order, which gives the increasing ids.
    for (const auto& [id, list] : fLists)
        keys.push_back(id);
    return keys;
}
