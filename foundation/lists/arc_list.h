/*
 * Keeps the elements in one std::vector and surrounds it with index checks, a default or supplied
 * comparison, and change notification. A change of content first alters the vector and then goes
 * through Notify, which updates the pointer look-up behind Contains before it calls the listener.
 * Reordering, and growth through SetCount, bypass Notify. Enumerators hold a shared_ptr to the
 * list plus an index and go back to GetItem and GetCount, so they see later changes. They are made
 * with shared_from_this, which is why a list has to come from Create. The lock inside the look-up
 * covers only the look-up, so changing a list needs outside ordering with its readers.
 */
#pragma once

#include "foundation/texts/exceptions.h"

#include <QString>
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The reference-counted list family: a TArcList<T> is created by TArcList<T>::Create
// and held only through std::shared_ptr to its interfaces. The list never owns
// what a raw pointer element points to (ClearAndFree frees explicitly); a
// shared_ptr element is held while it is in the list.

enum class TCollectionNotification { cnAdded, cnRemoved, cnExtracted };

// The sender is the wrapped standard list, not the TArcList itself.
template <class T>
using TCollectionNotifyEvent =
    std::function<void(const std::vector<T>* sender, const T& item, TCollectionNotification action)>;

// Negative, zero or positive, as a comparer of two elements answers.
template <class T>
using IComparer = std::function<int(const T& left, const T& right)>;

// Compares a list element with a search key (negative: element ordered before the key).
template <class T, class K>
using IArcComparer = std::function<int(const T& item, const K& key)>;

namespace arclist_detail {

// Answers false unless the partial specialization below matches, so the element kind is settled at
// compile time and can steer if constexpr branches.
template <class T>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};

// A raw pointer to a class: an object reference the list does not own.
template <class T>
constexpr bool kIsClassRef = std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>;
// A shared_ptr: an interface reference counted while it is in the list.
template <class T>
constexpr bool kIsInterfaceRef = IsSharedPtr<T>::value;

// One place for the range error, so the checks that use it raise the same type and text. Being
// noreturn, it lets a caller go on after the check without an else branch.
[[noreturn]] inline void RaiseOutOfRange()
{
    throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
}

// Equality used when the list has no comparer. An operator== of the type wins; the byte comparison
// is a fallback that compiles only for trivially copyable types.
template <class T>
bool DefaultEqual(const T& a, const T& b)
{
    if constexpr (std::equality_comparable<T>) {
        return a == b;
    } else {
        static_assert(std::is_trivially_copyable_v<T>, "records without == compare by their bytes");
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
}

// Uses only operator<, and treats two values as equal when neither is less. Unlike a subtraction
// it cannot overflow for integers far apart.
template <class T>
int Sign3(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Numbers by value, texts ordinally, references by address, records by bytes.
template <class T>
int DefaultCompare(const T& a, const T& b)
{
    if constexpr (std::is_same_v<T, QString>) {
        // QString::compare promises only a sign, so the result is brought down to -1, 0 or 1.
        const int c = a.compare(b);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else if constexpr (std::is_pointer_v<T>) {
        // The built-in < gives no dependable order for pointers into unrelated objects; std::less
        // guarantees a total one.
        std::less<T> less;
        return less(a, b) ? -1 : (less(b, a) ? 1 : 0);
    } else if constexpr (kIsInterfaceRef<T>) {
        using P = typename T::element_type*;
        // Orders by the address the shared_ptr yields, not by the object's content, so two equal
        // objects at different addresses are still different here.
        std::less<P> less;
        return less(a.get(), b.get()) ? -1 : (less(b.get(), a.get()) ? 1 : 0);
    } else if constexpr (std::totally_ordered<T>) {
        return Sign3(a, b);
    } else {
        static_assert(std::is_trivially_copyable_v<T>, "records without < order by their bytes");
        const int c = std::memcmp(&a, &b, sizeof(T));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
}

// Binary search of a sorted range: the first position not ordered before the
// searched value; found when an equal element exists.
template <class Cmp>
bool BinarySearchIn(int count, int& index, Cmp compareAt)
{
    int low = 0;
    int high = count - 1;
    bool found = false;
    while (low <= high) {
        // Written this way because low + high could overflow an int in a very long range.
        const int mid = low + (high - low) / 2;
        const int c = compareAt(mid);
        if (c < 0) {
            low = mid + 1;
        } else {
            // A match does not stop the search: going on to the left is what makes the result the
            // first of several equal elements.
            high = mid - 1;
            if (c == 0)
                found = true;
        }
    }
    // Set on failure too, and equal to count when the elements are all ordered before the value.
    // An empty range gives 0.
    index = low;
    return found;
}

// Membership of a long list of pointers, for Contains: built on the first
// question and kept in step with every announced change, so that filling a
// list while asking whether each item is in it stays linear. Const readers
// may ask from several threads at once, hence the lock around the build.
template <class T>
class TMembership
{
public:
    // Below this size the list scans its elements instead of asking here, so short lists never
    // trigger the build.
    static constexpr std::size_t kFrom = 32;

    bool Contains(const std::vector<T>& items, const T& value) const
    {
        std::lock_guard g(fLock);
        if (!fBuilt) {
            // Counts occurrences rather than noting mere presence, because the same pointer may be
            // listed more than once.
            fCount.clear();
            for (const T& v : items)
                ++fCount[v];
            fBuilt = true;
        }
        return fCount.find(value) != fCount.end();
    }
    void Added(const T& value) const
    {
        std::lock_guard g(fLock);
        // Before the build there is nothing to maintain: the first question reads the whole vector
        // and so takes in earlier additions.
        if (fBuilt)
            ++fCount[value];
    }
    void Removed(const T& value) const
    {
        std::lock_guard g(fLock);
        if (!fBuilt)
            return;
        const auto it = fCount.find(value);
        // A pointer listed twice has count 2; the first removal leaves 1 and it stays a member,
        // the second reaches 0 and drops the entry. Contains relies on this, since it only looks
        // for the key.
        if (it != fCount.end() && --it->second <= 0)
            fCount.erase(it);
    }
    // For changes that were not announced one by one. The next question builds the counts afresh
    // from the vector.
    void Forget() const
    {
        std::lock_guard g(fLock);
        fBuilt = false;
        fCount.clear();
    }

private:
    // Mutable like the fields below, since a const Contains may have to build the counts.
    mutable std::mutex fLock;
    mutable bool fBuilt = false;
    mutable std::unordered_map<T, int> fCount;
};

} // namespace arclist_detail

// Two-way enumerator. It reads the list at every step and keeps it alive.
template <class T>
class IArcEnumerator
{
public:
    virtual ~IArcEnumerator() = default;
    // The element at the position; "Argument out of range" when not on one.
    virtual T GetCurrentGen() const = 0;
    // The object behind the element (class and interface elements only).
    virtual void* GetCurrent() const = 0;
    virtual bool CurrentIsValid() const = 0;
    virtual bool MovePrevious() = 0;
    // A new or reset enumerator stands before the first element, so a step must succeed before the
    // current element can be read.
    virtual bool MoveNext() = 0;
    virtual bool MoveFirst() = 0;
    virtual bool MoveLast() = 0;
    virtual void Reset() = 0;
};

template <class T>
class IReadOnlyArcList
{
public:
    virtual ~IReadOnlyArcList() = default;

    virtual int GetCapacity() const = 0;
    virtual int GetCount() const = 0;
    virtual T GetItem(int index) const = 0;
    virtual TCollectionNotifyEvent<T> GetOnNotify() const = 0;
    // Belongs to the read-only view too: holders of a view may listen.
    virtual void SetOnNotify(TCollectionNotifyEvent<T> value) = 0;
    virtual T First() const = 0;
    virtual T Last() const = 0;
    virtual bool Contains(const T& value) const = 0;
    virtual int IndexOf(const T& value) const = 0;
    virtual int LastIndexOf(const T& value) const = 0;
    // Needs a list already sorted in the same order as the search. The index is written whether or
    // not the item is found, and on failure it is where the item could be inserted.
    virtual bool BinarySearch(const T& item, int& index) const = 0;
    virtual bool BinarySearch(const T& item, int& index, const IComparer<T>& comparer) const = 0;
    virtual std::shared_ptr<IArcEnumerator<T>> GetArcEnumerator() const = 0;
    virtual std::shared_ptr<IArcEnumerator<T>> GetEnumerator() const = 0;

    // Range-for over the live list: the count is read at every step.
    class Iterator
    {
    public:
        Iterator(const IReadOnlyArcList* list, int index) : fList(list), fIndex(index) {}
        T operator*() const { return fList->GetItem(fIndex); }
        Iterator& operator++()
        {
            ++fIndex;
            return *this;
        }
        // Uses >= and not ==, so the loop also ends when its body shrinks the list below the
        // current position.
        bool operator==(std::default_sentinel_t) const { return fIndex >= fList->GetCount(); }

    private:
        // A plain pointer: unlike an enumerator, the iterator does not keep the list alive, so the
        // list must outlive the loop.
        const IReadOnlyArcList* fList;
        int fIndex;
    };
    Iterator begin() const { return Iterator(this, 0); }
    std::default_sentinel_t end() const { return {}; }
};

template <class T>
class IArcList : public IReadOnlyArcList<T>
{
public:
    virtual void SetCapacity(int value) = 0;
    virtual void SetCount(int value) = 0;
    virtual void SetItem(int index, const T& value) = 0;
    virtual int Add(const T& value) = 0;
    // A block given in place: appended at once, then notified element by element.
    virtual void AddRange(std::span<const T> values) = 0;
    // Another list: appended element by element as its enumeration gives them.
    virtual void AddRange(const IReadOnlyArcList<T>& collection) = 0;
    // The braced values live until the end of the call, which is long enough for a span over them.
    // They take the block path, so they are inserted together before listeners hear of them.
    void AddRange(std::initializer_list<T> values) { AddRange(std::span<const T>(values.begin(), values.size())); }
    virtual void Insert(int index, const T& value) = 0;
    virtual void InsertRange(int index, std::span<const T> values) = 0;
    virtual void InsertRange(int index, const IReadOnlyArcList<T>& collection) = 0;
    void InsertRange(int index, std::initializer_list<T> values)
    {
        InsertRange(index, std::span<const T>(values.begin(), values.size()));
    }
    virtual int Remove(const T& value) = 0;
    virtual void Delete(int index) = 0;
    virtual void DeleteRange(int index, int count) = 0;
    virtual T Extract(const T& value) = 0;
    virtual void Exchange(int index1, int index2) = 0;
    virtual void Move(int curIndex, int newIndex) = 0;
    virtual void Clear() = 0;
    // Frees every object of a list of raw class pointers; refused for other kinds.
    virtual void ClearAndFree() = 0;
    virtual void Reverse() = 0;
    virtual void Sort() = 0;
    virtual void Sort(const IComparer<T>& comparer) = 0;
    virtual void TrimExcess() = 0;
    virtual std::vector<T> ToArray() const = 0;
    // The list keeps the returned array alive until the next call, ArrayClearRef or its end.
    virtual std::shared_ptr<const std::vector<T>> ToArrayKeepRef() = 0;
};

template <class T>
class TArcEnumerator final : public IArcEnumerator<T>
{
public:
    explicit TArcEnumerator(std::shared_ptr<const IReadOnlyArcList<T>> list) : fList(std::move(list)) {}

    // Holds no check of its own: a position before the start or past the end is refused by the
    // list's GetItem.
    T GetCurrentGen() const override { return fList->GetItem(fIndex); }

    void* GetCurrent() const override
    {
        if constexpr (arclist_detail::kIsClassRef<T>) {
            return const_cast<void*>(static_cast<const void*>(fList->GetItem(fIndex)));
        } else if constexpr (arclist_detail::kIsInterfaceRef<T>) {
            // The local copy holds a reference while the address is worked out. The returned
            // pointer carries no ownership.
            const T item = fList->GetItem(fIndex);
            using E = typename T::element_type;
            // For a polymorphic type, dynamic_cast to void gives the start of the complete object.
            // An interface that is a second base sits at an offset, so its own address would
            // differ from that.
            if constexpr (std::is_polymorphic_v<E>)
                return const_cast<void*>(dynamic_cast<const void*>(item.get()));
            else
                return const_cast<void*>(static_cast<const void*>(item.get()));
        } else {
            // A virtual method is compiled for value types as well, so the refusal has to come at
            // run time.
            throw Exception(QStringLiteral("TArcEnumerator<T>.GetCurrent: T must be a class"));
        }
    }

    bool CurrentIsValid() const override { return fIndex >= 0 && fIndex <= fList->GetCount() - 1; }

    bool MovePrevious() override
    {
        // At the first element this answers false and stays there; it does not step back to before
        // the start.
        if (fIndex <= 0)
            return false;
        --fIndex;
        return true;
    }

    // May go one place past the end and then stays there. With three elements the position runs
    // -1, 0, 1, 2, 3, the last step answering false, and MovePrevious then returns to element 2.
    bool MoveNext() override
    {
        const int count = fList->GetCount();
        if (fIndex >= count)
            return false;
        ++fIndex;
        return fIndex < count;
    }

    bool MoveFirst() override
    {
        // On an empty list the position is left as it was, and MoveLast does the same.
        if (fList->GetCount() == 0)
            return false;
        fIndex = 0;
        return true;
    }

    bool MoveLast() override
    {
        const int count = fList->GetCount();
        if (count == 0)
            return false;
        fIndex = count - 1;
        return true;
    }

    void Reset() override { fIndex = -1; }

private:
    std::shared_ptr<const IReadOnlyArcList<T>> fList;
    int fIndex = -1;
};

template <class T>
class TArcList final : public IArcList<T>, public std::enable_shared_from_this<TArcList<T>>
{
    // std::make_shared needs a public constructor; this private tag in its signature keeps
    // ordinary callers on the Create functions, so that shared_from_this has an owner to find.
    struct Passkey {};

public:
    using IArcList<T>::AddRange;
    using IArcList<T>::InsertRange;

    static std::shared_ptr<TArcList> Create() { return std::make_shared<TArcList>(Passkey{}); }

    static std::shared_ptr<TArcList> Create(std::span<const T> arr)
    {
        auto list = Create();
        for (const T& v : arr)
            list->Add(v);
        return list;
    }

    static std::shared_ptr<TArcList> Create(std::initializer_list<T> arr)
    {
        return Create(std::span<const T>(arr.begin(), arr.size()));
    }

    // An empty comparer means the default order of the element type.
    static std::shared_ptr<TArcList> Create(IComparer<T> comparer)
    {
        auto list = Create();
        list->fComparer = std::move(comparer);
        return list;
    }

    static std::shared_ptr<TArcList> Create(const IReadOnlyArcList<T>& collection)
    {
        auto list = Create();
        for (int i = 0; i < collection.GetCount(); ++i)
            list->Add(collection.GetItem(i));
        return list;
    }

    explicit TArcList(Passkey) {}
    TArcList(const TArcList&) = delete;
    TArcList& operator=(const TArcList&) = delete;

    // Listeners are called while the elements are still in the vector, so the sender shows the
    // full count, whereas Clear shows zero. Whatever the handler refers to must outlive the list.
    // The look-up is not updated, as it ends with the list.
    ~TArcList() override
    {
        if (fOnNotify) {
            for (const T& v : fItems)
                fOnNotify(&fItems, v, TCollectionNotification::cnRemoved);
        }
    }

    // --- read-only view
    int GetCapacity() const override { return int(fItems.capacity()); }
    int GetCount() const override { return int(fItems.size()); }

    T GetItem(int index) const override
    {
        CheckIndex(index);
        return fItems[size_t(index)];
    }

    TCollectionNotifyEvent<T> GetOnNotify() const override { return fOnNotify; }
    void SetOnNotify(TCollectionNotifyEvent<T> value) override { fOnNotify = std::move(value); }

    // On an empty list index 0 is out of range and raises; Last does the same through index -1.
    T First() const override { return GetItem(0); }
    T Last() const override { return GetItem(GetCount() - 1); }
    bool Contains(const T& value) const override
    {
        // For other element types fMembers is an empty struct without Contains, so this branch
        // must not be compiled for them.
        if constexpr (std::is_pointer_v<T>) {
            // The look-up knows only equality of addresses. With a comparer two different pointers
            // may count as equal, so then the scan has to decide.
            if (!fComparer && fItems.size() >= arclist_detail::TMembership<T>::kFrom)
                return fMembers.Contains(fItems, value);
        }
        return IndexOf(value) >= 0;
    }

    int IndexOf(const T& value) const override
    {
        for (size_t i = 0; i < fItems.size(); ++i) {
            if (Equal(fItems[i], value))
                return int(i);
        }
        return -1;
    }

    int LastIndexOf(const T& value) const override
    {
        // The index is unsigned, so it is tested before it is decremented; the body sees size - 1
        // down to 0 and an empty list skips it.
        for (size_t i = fItems.size(); i-- > 0;) {
            if (Equal(fItems[i], value))
                return int(i);
        }
        return -1;
    }

    bool BinarySearch(const T& item, int& index) const override
    {
        return arclist_detail::BinarySearchIn(GetCount(), index,
                                              [&](int i) { return Compare(fItems[size_t(i)], item); });
    }

    bool BinarySearch(const T& item, int& index, const IComparer<T>& comparer) const override
    {
        // An empty comparer falls back to the list's own order, which is the comparer given to
        // Create or else the default.
        if (!comparer)
            return BinarySearch(item, index);
        return arclist_detail::BinarySearchIn(GetCount(), index,
                                              [&](int i) { return comparer(fItems[size_t(i)], item); });
    }

    // Reached through the TArcList behind an IArcList: no interface can carry it.
    template <class K>
    bool BinarySearchKey(const K& key, int& index, const IArcComparer<T, K>& comparer) const
    {
        return arclist_detail::BinarySearchIn(GetCount(), index,
                                              [&](int i) { return comparer(fItems[size_t(i)], key); });
    }

    std::shared_ptr<IArcEnumerator<T>> GetArcEnumerator() const override
    {
        return std::make_shared<TArcEnumerator<T>>(this->shared_from_this());
    }
    std::shared_ptr<IArcEnumerator<T>> GetEnumerator() const override { return GetArcEnumerator(); }

    // --- changes
    void SetCapacity(int value) override
    {
        if (value < 0)
            arclist_detail::RaiseOutOfRange();
        // Elements beyond the new capacity are removed and announced first, so that what remains
        // fits the new storage.
        if (value < GetCount())
            RemoveTail(size_t(value));
        Reallocate(size_t(value));
    }

    void SetCount(int value) override
    {
        if (value < 0)
            arclist_detail::RaiseOutOfRange();
        if (size_t(value) > fItems.size()) {
            // Asks for the requested room directly instead of leaving the growth step to resize.
            if (size_t(value) > fItems.capacity())
                fItems.reserve(size_t(value));
            fItems.resize(size_t(value)); // new slots hold the empty value, unannounced
            // The new null slots were not announced, so existing counts would miss them and
            // Contains(nullptr) could answer wrongly.
            if constexpr (std::is_pointer_v<T>)
                fMembers.Forget();
        } else {
            RemoveTail(size_t(value));
        }
    }

    void SetItem(int index, const T& value) override
    {
        CheckIndex(index);
        // The new value is in place before either notification, so a listener sees an unchanged
        // count and, even at the removal, the new element.
        T old = std::exchange(fItems[size_t(index)], value);
        Notify(old, TCollectionNotification::cnRemoved);
        Notify(value, TCollectionNotification::cnAdded);
    }

    int Add(const T& value) override
    {
        const int index = GetCount();
        fItems.push_back(value);
        // Passes the stored element, because value may refer into this vector and push_back may
        // just have moved the storage.
        Notify(fItems.back(), TCollectionNotification::cnAdded);
        return index;
    }

    // Differs from adding a list: the whole block is in the vector before the first element is
    // announced.
    void AddRange(std::span<const T> values) override { InsertBlock(GetCount(), values); }

    void AddRange(const IReadOnlyArcList<T>& collection) override
    {
        if (&collection == this) { // its live count would never end the walk
            const std::vector<T> copy = fItems;
            for (const T& v : copy)
                Add(v);
            return;
        }
        for (int i = 0; i < collection.GetCount(); ++i)
            Add(collection.GetItem(i));
    }

    void Insert(int index, const T& value) override
    {
        // An index equal to the count is accepted and appends.
        if (index < 0 || index > GetCount())
            arclist_detail::RaiseOutOfRange();
        fItems.insert(fItems.begin() + index, value);
        Notify(value, TCollectionNotification::cnAdded);
    }

    void InsertRange(int index, std::span<const T> values) override
    {
        if (index < 0 || index > GetCount())
            arclist_detail::RaiseOutOfRange();
        InsertBlock(index, values);
    }

    void InsertRange(int index, const IReadOnlyArcList<T>& collection) override
    {
        if (&collection == this) {
            const std::vector<T> copy = fItems;
            // The growing index keeps the order of the source. Inserting 1, 2, 1, 2 into itself at
            // 1 gives 1, 1, 2, 1, 2, 2, 1, 2.
            for (const T& v : copy)
                Insert(index++, v);
            return;
        }
        for (int i = 0; i < collection.GetCount(); ++i)
            Insert(index++, collection.GetItem(i));
    }

    int Remove(const T& value) override
    {
        const int index = IndexOf(value);
        if (index >= 0)
            Delete(index);
        return index;
    }

    void Delete(int index) override
    {
        CheckIndex(index);
        // Moved out before the erase so that a held reference lasts until the listener has been
        // told.
        T old = std::move(fItems[size_t(index)]);
        fItems.erase(fItems.begin() + index);
        Notify(old, TCollectionNotification::cnRemoved);
    }

    void DeleteRange(int index, int count) override
    {
        // Summed in 64 bits: index 1 with the largest int as count would overflow an int and could
        // slip past the check.
        if (index < 0 || count < 0 || std::int64_t(index) + count > GetCount())
            arclist_detail::RaiseOutOfRange();
        if (count == 0)
            return;
        const auto first = fItems.begin() + index;
        // The elements are set aside so that the vector already has its final length when the
        // first of them is announced.
        std::vector<T> removed(std::make_move_iterator(first), std::make_move_iterator(first + count));
        fItems.erase(first, first + count);
        for (const T& v : removed)
            Notify(v, TCollectionNotification::cnRemoved);
    }

    // Hands the element to the caller and announces it as extracted, not removed, so a listener
    // can tell the two apart. With no match it returns an empty T and announces nothing.
    T Extract(const T& value) override
    {
        const int index = IndexOf(value);
        if (index < 0)
            return T{};
        T old = std::move(fItems[size_t(index)]);
        fItems.erase(fItems.begin() + index);
        Notify(old, TCollectionNotification::cnExtracted);
        return old;
    }

    void Exchange(int index1, int index2) override
    {
        CheckIndex(index1);
        CheckIndex(index2);
        std::swap(fItems[size_t(index1)], fItems[size_t(index2)]);
    }

    void Move(int curIndex, int newIndex) override
    {
        // Comes before the index checks, so equal indices are accepted even when they are out of
        // range.
        if (curIndex == newIndex)
            return;
        CheckIndex(newIndex);
        CheckIndex(curIndex);
        const auto b = fItems.begin();
        // A rotation shifts the elements between the two places by one. Move(0, 3) turns 1, 2, 3,
        // 4 into 2, 3, 4, 1; Move(3, 1) on that result gives 2, 1, 3, 4.
        if (curIndex < newIndex)
            std::rotate(b + curIndex, b + curIndex + 1, b + newIndex + 1);
        else
            std::rotate(b + newIndex, b + curIndex, b + curIndex + 1);
    }

    void Clear() override
    {
        std::vector<T> removed;
        removed.swap(fItems); // releases the storage: capacity 0
        for (const T& v : removed)
            Notify(v, TCollectionNotification::cnRemoved);
    }

    void ClearAndFree() override
    {
        if constexpr (arclist_detail::kIsClassRef<T>) {
            std::vector<T> removed;
            removed.swap(fItems);
            // Listeners hear of the objects while they still live; an object
            // listed twice is freed once.
            for (const T& v : removed)
                Notify(v, TCollectionNotification::cnRemoved);
            std::unordered_set<T> freed;
            for (T v : removed) {
                if (v && freed.insert(v).second)
                    delete v;
            }
        } else {
            throw Exception(QStringLiteral("TArcList<T>.ClearAndFree: T must be a class"));
        }
    }

    void Reverse() override { std::reverse(fItems.begin(), fItems.end()); }

    void Sort() override
    {
        // std::sort does not keep the order of equal elements, and a comparer must be consistent
        // or the behaviour is undefined. Membership does not change, so nothing is announced.
        std::sort(fItems.begin(), fItems.end(), [this](const T& a, const T& b) { return Compare(a, b) < 0; });
    }

    void Sort(const IComparer<T>& comparer) override
    {
        if (!comparer)
            return Sort();
        std::sort(fItems.begin(), fItems.end(), [&](const T& a, const T& b) { return comparer(a, b) < 0; });
    }

    void TrimExcess() override { Reallocate(fItems.size()); }

    std::vector<T> ToArray() const override { return fItems; }

    std::shared_ptr<const std::vector<T>> ToArrayKeepRef() override
    {
        auto arr = std::make_shared<const std::vector<T>>(fItems);
        // Replaces the array kept from the call before; that one lives on only if a caller still
        // holds it.
        fTmpArrKeepRef = arr;
        return arr;
    }

    void ArrayClearRef() { fTmpArrKeepRef.reset(); }

    // The sender that change handlers receive.
    const std::vector<T>* StdList() const { return &fItems; }

private:
    void CheckIndex(int index) const
    {
        if (index < 0 || index >= GetCount())
            arclist_detail::RaiseOutOfRange();
    }

    bool Equal(const T& a, const T& b) const
    {
        return fComparer ? fComparer(a, b) == 0 : arclist_detail::DefaultEqual(a, b);
    }

    int Compare(const T& a, const T& b) const
    {
        return fComparer ? fComparer(a, b) : arclist_detail::DefaultCompare(a, b);
    }

    // The look-up is updated before the listener runs, so a handler that calls Contains finds this
    // item already counted in or out. Extraction counts as a removal here.
    void Notify(const T& item, TCollectionNotification action) const
    {
        if constexpr (std::is_pointer_v<T>) {
            if (action == TCollectionNotification::cnAdded)
                fMembers.Added(item);
            else
                fMembers.Removed(item);
        }
        if (fOnNotify)
            fOnNotify(&fItems, item, action);
    }

    // Shared by SetCount and SetCapacity. Shortens the vector, keeps its storage, then announces
    // the cut elements in list order.
    void RemoveTail(size_t newCount)
    {
        if (newCount >= fItems.size())
            return;
        const auto first = fItems.begin() + std::ptrdiff_t(newCount);
        std::vector<T> removed(std::make_move_iterator(first), std::make_move_iterator(fItems.end()));
        fItems.erase(first, fItems.end());
        for (const T& v : removed)
            Notify(v, TCollectionNotification::cnRemoved);
    }

    // Moves the elements into a new vector, since reserve on the existing one cannot shrink it.
    // The capacity must not be below the count, or the new vector would simply grow again.
    void Reallocate(size_t capacity)
    {
        std::vector<T> fresh;
        fresh.reserve(capacity);
        std::move(fItems.begin(), fItems.end(), std::back_inserter(fresh));
        fItems.swap(fresh);
    }

    void InsertBlock(int index, std::span<const T> values)
    {
        if (values.empty())
            return;
        // Again std::less, because the block usually lies outside the vector's storage and the
        // built-in comparison would then give no reliable answer.
        std::less<const T*> before;
        const bool aliases = !fItems.empty() && !before(values.data(), fItems.data())
                             && before(values.data(), fItems.data() + fItems.size());
        std::vector<T> copy;
        if (aliases) { // a view of our own storage would move under the insertion
            copy.assign(values.begin(), values.end());
            values = copy;
        }
        fItems.insert(fItems.begin() + index, values.begin(), values.end());
        // The second condition is read anew at each step: a handler may shorten the list, and the
        // loop then stops instead of reading past the end.
        for (size_t i = 0; i < values.size() && size_t(index) + i < fItems.size(); ++i)
            Notify(fItems[size_t(index) + i], TCollectionNotification::cnAdded);
    }

    std::vector<T> fItems;
    IComparer<T> fComparer;
    TCollectionNotifyEvent<T> fOnNotify;
    // Lets a caller use the last array from ToArrayKeepRef without keeping its own reference.
    std::shared_ptr<const std::vector<T>> fTmpArrKeepRef;
    struct TNoMembership {};
    // Only pointer lists carry the look-up. For other types the member is an empty struct, which
    // the attribute allows to take no space.
    [[no_unique_address]] std::conditional_t<std::is_pointer_v<T>, arclist_detail::TMembership<T>, TNoMembership>
        fMembers;
};
