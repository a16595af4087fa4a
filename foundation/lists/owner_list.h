#pragma once

#include "foundation/texts/exceptions.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <unordered_set>
#include <vector>

// The list through which one object owns a set of others. While OwnsObjects is
// set, an item is freed the moment it leaves the list (removal, clearing,
// replacement, the list's end); owners switch the flag off around a removal to
// take items out alive. Hand over ownership with Add(std::unique_ptr<T>).
template <class T>
class TOwnerList
{
public:
    using TArray = std::shared_ptr<const std::vector<T*>>;
    using TComparer = std::function<int(const T* left, const T* right)>;

    explicit TOwnerList(bool AOwnsObjects) : fOwnsObjects(AOwnsObjects) {}

    TOwnerList(TComparer AComparer, bool AOwnsObjects) : TOwnerList(AOwnsObjects)
    {
        fComparer = std::move(AComparer);
    }

    // Delegating first: should adding fail half-way, the destructor frees what got in.
    TOwnerList(std::span<T* const> arr, bool AOwnsObjects) : TOwnerList(AOwnsObjects)
    {
        fItems.reserve(arr.size());
        for (T* p : arr)
            fItems.push_back(p);
    }

    TOwnerList(std::initializer_list<T*> arr, bool AOwnsObjects)
        : TOwnerList(std::span<T* const>(arr.begin(), arr.size()), AOwnsObjects)
    {
    }

    // The same objects as `collection`, in its order; usually made non-owning.
    TOwnerList(const TOwnerList& collection, bool AOwnsObjects) : TOwnerList(collection.fItems, AOwnsObjects) {}

    TOwnerList(const TOwnerList&) = delete;
    TOwnerList& operator=(const TOwnerList&) = delete;

    ~TOwnerList() { Clear(); }

    bool OwnsObjects() const { return fOwnsObjects; }
    void SetOwnsObjects(bool value) { fOwnsObjects = value; }

    int Count() const { return int(fItems.size()); }
    // Changes whenever the items or their order do: lets an index built over
    // the list know that it is out of date.
    std::uint64_t Version() const { return fVersion; }
    bool IsEmpty() const { return fItems.empty(); }

    T* operator[](int index) const { return Items(index); }
    T* Items(int index) const
    {
        CheckIndex(index);
        return fItems[size_t(index)];
    }

    // The replaced item counts as removed.
    void SetItem(int index, T* value)
    {
        CheckIndex(index);
        T* old = std::exchange(fItems[size_t(index)], value);
        ++fVersion;
        if (old != value)
            Release(old);
    }

    int Add(T* value)
    {
        fItems.push_back(value);
        ++fVersion;
        return int(fItems.size()) - 1;
    }

    int Add(std::unique_ptr<T> value)
    {
        fItems.push_back(value.get());
        value.release();
        ++fVersion;
        return int(fItems.size()) - 1;
    }

    void Insert(int index, T* value)
    {
        if (index < 0 || index > Count())
            throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
        fItems.insert(fItems.begin() + index, value);
        ++fVersion;
    }

    int IndexOf(const T* value) const
    {
        const auto it = std::find(fItems.begin(), fItems.end(), value);
        return it == fItems.end() ? -1 : int(it - fItems.begin());
    }

    bool Contains(const T* value) const { return IndexOf(value) >= 0; }

    int Remove(const T* value)
    {
        const int index = IndexOf(value);
        if (index >= 0)
            Delete(index);
        return index;
    }

    void Delete(int index)
    {
        CheckIndex(index);
        T* old = fItems[size_t(index)];
        fItems.erase(fItems.begin() + index);
        ++fVersion;
        Release(old);
    }

    // Takes the item out alive, whatever OwnsObjects says.
    std::unique_ptr<T> Extract(const T* value)
    {
        const int index = IndexOf(value);
        if (index < 0)
            return nullptr;
        T* item = fItems[size_t(index)];
        fItems.erase(fItems.begin() + index);
        ++fVersion;
        return std::unique_ptr<T>(item);
    }

    void Exchange(int index1, int index2)
    {
        CheckIndex(index1);
        CheckIndex(index2);
        std::swap(fItems[size_t(index1)], fItems[size_t(index2)]);
        ++fVersion;
    }

    void Clear()
    {
        std::vector<T*> removed;
        removed.swap(fItems);
        ++fVersion;
        for (T* p : removed)
            Release(p);
    }

    void Sort()
    {
        if (fComparer)
            Sort(fComparer);
    }

    void Sort(const TComparer& comparer)
    {
        std::sort(fItems.begin(), fItems.end(), [&](const T* a, const T* b) { return comparer(a, b) < 0; });
        ++fVersion;
    }

    auto begin() const { return fItems.begin(); }
    auto end() const { return fItems.end(); }

    // A plain snapshot of the items.
    std::vector<T*> ToArray() const { return fItems; }

    // The reader of an array property: the list itself keeps the array alive.
    TArray ToArrayKeepRef()
    {
        auto arr = std::make_shared<const std::vector<T*>>(fItems);
        fTmpArrKeepRef = arr;
        return arr;
    }

    void ArrayClearRef() { fTmpArrKeepRef.reset(); }

    // The writer of an array property: the list becomes an owning list of
    // exactly `arr`. Objects the list held that `arr` does not name are freed;
    // those it names are kept, so handing the list its own array frees nothing.
    void AssignArray(std::span<T* const> arr)
    {
        std::vector<T*> incoming(arr.begin(), arr.end()); // `arr` may be our kept array
        if (fOwnsObjects) {
            const std::unordered_set<T*> kept(incoming.begin(), incoming.end());
            for (T* p : fItems) {
                if (!kept.count(p))
                    delete p;
            }
        }
        fItems = std::move(incoming);
        ++fVersion;
        fOwnsObjects = true;
        fTmpArrKeepRef.reset();
    }

    void AssignArray(const TArray& arr)
    {
        if (arr)
            AssignArray(std::span<T* const>(*arr));
        else
            AssignArray(std::span<T* const>());
    }

private:
    void CheckIndex(int index) const
    {
        if (index < 0 || index >= Count())
            throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    }

    void Release(T* item)
    {
        if (fOwnsObjects)
            delete item;
    }

    std::vector<T*> fItems;
    std::uint64_t fVersion = 0;
    bool fOwnsObjects;
    TComparer fComparer;
    TArray fTmpArrKeepRef;
};
