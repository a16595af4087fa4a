/*
 * Supplies the lookups that the record-list template does not give by itself. The media-save ones
 * reuse the print-format search and then check the class of what it found, so the first match
 * decides even when a later record would have the right class.
 */
#include "order/catalogue/catalogue_lists.h"

namespace {

// Null passes through as "not found"; only an existing record of another class raises.
ProductMediaSave2* asMediaSave(Tirage2* t)
{
    if (!t)
        return nullptr;
    auto* m = dynamic_cast<ProductMediaSave2*>(t);
    if (!m)
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    return m;
}

} // namespace

Channel2* TChannelList::byId(qint32 id) const
{
    if (id == 0)
        return nullptr;
    return byKeyOrRaise(id, "Channel not found");
}

Tirage2* TTirageList::findByChannelId(qint32 id) const
{
    for (Tirage2* t : *this)
        if (t && t->Channel() == id)
            return t;
    return nullptr;
}

Tirage2* TTirageList::findByVisualId(qint32 id) const
{
    for (Tirage2* t : *this)
        if (t && t->IdImageTirage() == id)
            return t;
    return nullptr;
}

TMediaSaveList::TMediaSaveList(const ArrayOfProductMediaSave& arr) : TTirageList(false)
{
    for (const auto& r : arr)
        Add(r.get());
}

TMediaSaveList::TMediaSaveList(ArrayOfProductMediaSave&& arr) : TTirageList(true)
{
    // Moving into a local leaves the caller's array empty once the constructor returns.
    ArrayOfProductMediaSave taken = std::move(arr);
    for (auto& r : taken)
        Add(std::unique_ptr<Tirage2>(std::move(r)));
}

ProductMediaSave2* TMediaSaveList::findById(qint32 id) const
{
    return asMediaSave(TTirageList::findById(id));
}

ProductMediaSave2* TMediaSaveList::byId(qint32 id) const
{
    if (ProductMediaSave2* m = findById(id))
        return m;
    throw Exception(QStringLiteral("Media save not found"));
}

ProductMediaSave2* TMediaSaveList::findByChannelId(qint32 id) const
{
    return asMediaSave(TTirageList::findByChannelId(id));
}
