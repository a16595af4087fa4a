#pragma once

// The bitmap cache's dictionary and recency list in flat arrays. A hit is
// the hottest path of a paint: it reads one slot and one entry and relinks
// three small links, all in dense memory, where a node-based map and a list
// threaded through the entries themselves read four or five lines scattered
// over the heap.
#include "order/bitmapcache/order_bitmap.h"

#include <QtGlobal>
#include <cstddef>
#include <memory>
#include <vector>

class TOrderBitmapCacheItem;

// Blocks of 32 bytes from slabs of their own, under a lock of their own
// (a leaf: it is taken with or without the cache's lock, on any thread).
void* OrderBitmapCacheRefTake();
void OrderBitmapCacheRefGive(void* block) noexcept;
constexpr std::size_t kOrderBitmapCacheRefBlock = 32;

// The entries' reference counts lie side by side: a hit touches only its
// entry's count, which then shares a line with others instead of heading an
// entry of two hundred bytes, and a paint's counts stay in a small memory.
template <class T>
struct TOrderBitmapCacheRefAllocator
{
    using value_type = T;
    static constexpr bool kPooled = sizeof(T) <= kOrderBitmapCacheRefBlock && alignof(T) <= 16;

    TOrderBitmapCacheRefAllocator() = default;
    template <class U>
    TOrderBitmapCacheRefAllocator(const TOrderBitmapCacheRefAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        if (kPooled && n == 1)
            return static_cast<T*>(OrderBitmapCacheRefTake());
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (kPooled && n == 1)
            OrderBitmapCacheRefGive(p);
        else
            std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const TOrderBitmapCacheRefAllocator<U>&) const noexcept
    {
        return true;
    }
};

class TOrderBitmapCacheIndex
{
public:
    using TItemRef = std::shared_ptr<TOrderBitmapCacheItem>;
    // Positions name entries until the next Take, which may move one.
    static constexpr quint32 npos = ~quint32(0);

    // Two to a cache line, never across two.
    struct alignas(32) TEntry
    {
        TOrderBitmapCacheId key;
        TItemRef item;
    };

    quint32 Find(const TOrderBitmapCacheId& key) const
    {
        if (fEntries.empty())
            return npos;
        const quint32 hash = Hash(key);
        for (quint32 s = Home(hash);; s = (s + 1) & fMask) {
            const TSlot slot = fSlots[s];
            if (slot.index == npos)
                return npos;
            if (slot.hash == hash && fEntries[slot.index].key == key)
                return slot.index;
        }
    }
    // The key must be absent; the entry becomes the most recently used.
    quint32 Insert(const TOrderBitmapCacheId& key, TItemRef item);
    // Takes the entry out of both; the last entry moves into its position.
    TItemRef Take(quint32 pos);
    // Makes the entry the most recently used.
    void Touch(quint32 pos)
    {
        if (pos == fLast)
            return;
        unlink(pos);
        append(pos);
    }
    // Drops every entry; their references, least recently used first.
    std::vector<TItemRef> TakeAll();

    // Least recently used first.
    quint32 First() const { return fFirst; }
    quint32 Next(quint32 pos) const { return fLinks[pos].next; }
    const TEntry& operator[](quint32 pos) const { return fEntries[pos]; }
    std::size_t size() const { return fEntries.size(); }
    // Every entry in no particular order, for walks that visit them all.
    const std::vector<TEntry>& Entries() const { return fEntries; }

    // A slot is picked by the top bits. Pictures are allocated one after the
    // other: the multiply spreads their neighbouring addresses over them.
    static quint32 Hash(const TOrderBitmapCacheId& key)
    {
        const quint64 rest = quint64(key.bitmapWidthMax) | (quint64(key.bitmapHeightMax) << 16)
                             | (quint64(quint32(key.bitmapMode)) << 32);
        const quint64 h = (quint64(quintptr(key.imageSource)) ^ (rest * 0xc2b2ae3d27d4eb4full)) * 0x9e3779b97f4a7c15ull;
        return quint32(h >> 32);
    }

private:
    struct TSlot
    {
        quint32 hash = 0;
        quint32 index = npos;
    };

    quint32 Home(quint32 hash) const { return hash >> fShift; }
    quint32 slotOf(quint32 pos) const;
    void placeSlot(quint32 hash, quint32 pos);
    void removeSlot(quint32 s);
    void grow();
    void unlink(quint32 pos)
    {
        const TLink& e = fLinks[pos];
        (e.prev == npos ? fFirst : fLinks[e.prev].next) = e.next;
        (e.next == npos ? fLast : fLinks[e.next].prev) = e.prev;
    }
    void append(quint32 pos)
    {
        TLink& e = fLinks[pos];
        e.prev = fLast;
        e.next = npos;
        (fLast == npos ? fFirst : fLinks[fLast].next) = pos;
        fLast = pos;
    }

    // The recency list apart from the entries: a hit relinks three of
    // these, eight bytes each, in memory that stays close at hand.
    struct TLink
    {
        quint32 prev = npos; // towards the least recently used
        quint32 next = npos;
    };

    std::vector<TEntry> fEntries;
    std::vector<TLink> fLinks;
    std::vector<TSlot> fSlots;
    quint32 fMask = 0;
    quint32 fShift = 32;
    quint32 fFirst = npos;
    quint32 fLast = npos;
};
