#pragma once

#include "labservice/contract/records.h"
#include "order/catalogue/record_list.h"

#include <map>
#include <memory>
#include <vector>

// The price rows of one format.
class TTarifList : public TRecordListById<Tarif2, &Tarif2::Id>
{
public:
    using TRecordListById::TRecordListById;
    Tarif2* byId(qint32 id) const { return byKeyOrRaise(id, "Tarif not found"); }

    // 1, 0 or -1 as price1 is dearer than, equal to or cheaper than price2.
    // Rows of different kinds, or of the kind Undef, are not comparable.
    static int priceCompare(const Tarif2* price1, const Tarif2* price2);
    // The cheapest (dearest) row whose aim is exactly `aim`, the first of
    // equal ones; null when no row has that aim.
    Tarif2* getMinimumPrice(const QString& aim) const;
    Tarif2* getMaximumPrice(const QString& aim) const;

private:
    Tarif2* extreme(const QString& aim, int wanted) const;
};

// The shop's price lists: format id -> its rows. Owns its lists.
class TPrintTarifList
{
public:
    TPrintTarifList() = default;
    TPrintTarifList(const TPrintTarifList&) = delete;
    TPrintTarifList& operator=(const TPrintTarifList&) = delete;
    ~TPrintTarifList();

    // Raises EListError when the id already has a list.
    void Add(qint32 formatId, std::unique_ptr<TTarifList> prices);
    void AddOrSetValue(qint32 formatId, std::unique_ptr<TTarifList> prices);
    // The list of a format id; EListError "Item not found" when there is none.
    TTarifList* Items(qint32 formatId) const;
    TTarifList* operator[](qint32 formatId) const { return Items(formatId); }
    // Null when there is none.
    TTarifList* TryGetValue(qint32 formatId) const;
    bool ContainsKey(qint32 formatId) const { return fLists.count(formatId) != 0; }
    void Remove(qint32 formatId);
    void Clear();
    int Count() const { return int(fLists.size()); }
    // Format ids in increasing order.
    std::vector<qint32> Keys() const;

    // Rows handed out as an array stay alive here until ArrayClearRef.
    std::shared_ptr<const std::vector<Tarif2*>> TmpArr;
    void ArrayClearRef() { TmpArr.reset(); }

private:
    std::map<qint32, std::unique_ptr<TTarifList>> fLists;
};
