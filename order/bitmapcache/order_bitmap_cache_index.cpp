/*
 * Keeps entries, recency links and hash slots in separate flat arrays that must change together:
 * an entry and its link share a position, and a slot holds that position. Insert appends at the
 * end and Take fills the gap with the last entry, so positions run densely from 0 to size - 1. The
 * index does no locking, so its callers must serialise access, while the pool of reference-count
 * blocks has its own mutex and may be used from any thread.
 */
#include "order/bitmapcache/order_bitmap_cache_index.h"

#include <algorithm>
#include <bit>
#include <mutex>

namespace {

struct TRefPool
{
    std::mutex lock;
    // Head of a list threaded through the free blocks themselves: the first bytes of each hold the
    // pointer to the next.
    void* free = nullptr;
};

// Never freed: a count can outlive the statics, held by a task at exit.
TRefPool& RefPool()
{
    static auto* pool = new TRefPool();
    return *pool;
}

constexpr std::size_t kRefSlabBlocks = 2048;

} // namespace

void* OrderBitmapCacheRefTake()
{
    TRefPool& pool = RefPool();
    std::lock_guard g(pool.lock);
    if (!pool.free) {
        // Threaded in address order: entries made one after the other get
        // neighbouring counts.
        auto* slab = static_cast<std::byte*>(::operator new(kRefSlabBlocks * kOrderBitmapCacheRefBlock));
        for (std::size_t i = kRefSlabBlocks; i-- > 0;) {
            void* block = slab + i * kOrderBitmapCacheRefBlock;
            *static_cast<void**>(block) = pool.free;
            pool.free = block;
        }
    }
    void* block = pool.free;
    pool.free = *static_cast<void**>(block);
    return block;
}

void OrderBitmapCacheRefGive(void* block) noexcept
{
    TRefPool& pool = RefPool();
    std::lock_guard g(pool.lock);
    *static_cast<void**>(block) = pool.free;
    pool.free = block;
}

quint32 TOrderBitmapCacheIndex::Insert(const TOrderBitmapCacheId& key, TItemRef item)
{
    // At most half full: a look-up seldom reads past its first slot.
    if ((fEntries.size() + 1) * 2 > fSlots.size())
        grow();
    // Positions start at the old size. With 16 slots the eighth entry still fits (8 * 2 = 16), and
    // the ninth first doubles the table to 32.
    const auto pos = quint32(fEntries.size());
    fEntries.push_back(TEntry{key, std::move(item)});
    fLinks.emplace_back();
    placeSlot(Hash(key), pos);
    append(pos);
    return pos;
}

TOrderBitmapCacheIndex::TItemRef TOrderBitmapCacheIndex::Take(quint32 pos)
{
    TItemRef item = std::move(fEntries[pos].item);
    removeSlot(slotOf(pos));
    unlink(pos);
    const auto last = quint32(fEntries.size() - 1);
    if (pos != last) {
        // Looked up before fEntries[pos] is overwritten, since slotOf needs the key at the old
        // position. Taking position 1 of 4 moves entry 3 to position 1.
        fSlots[slotOf(last)].index = pos;
        // Copied after unlink(pos), so the links are right even when both entries were neighbours
        // in the list.
        const TLink moved = fLinks[last];
        (moved.prev == npos ? fFirst : fLinks[moved.prev].next) = pos;
        (moved.next == npos ? fLast : fLinks[moved.next].prev) = pos;
        fLinks[pos] = moved;
        fEntries[pos] = std::move(fEntries[last]);
    }
    fEntries.pop_back();
    fLinks.pop_back();
    return item;
}

std::vector<TOrderBitmapCacheIndex::TItemRef> TOrderBitmapCacheIndex::TakeAll()
{
    std::vector<TItemRef> all;
    all.reserve(fEntries.size());
    for (quint32 pos = fFirst; pos != npos; pos = fLinks[pos].next)
        all.push_back(std::move(fEntries[pos].item));
    *this = TOrderBitmapCacheIndex();
    return all;
}

quint32 TOrderBitmapCacheIndex::slotOf(quint32 pos) const
{
    quint32 s = Home(Hash(fEntries[pos].key));
    while (fSlots[s].index != pos)
        s = (s + 1) & fMask;
    return s;
}

void TOrderBitmapCacheIndex::placeSlot(quint32 hash, quint32 pos)
{
    quint32 s = Home(hash);
    while (fSlots[s].index != npos)
        s = (s + 1) & fMask;
    fSlots[s] = TSlot{hash, pos};
}

// Linear probing without tombstones: the slots after the hole move back
// into it when their own slot lies at or before it.
void TOrderBitmapCacheIndex::removeSlot(quint32 s)
{
    quint32 hole = s;
    for (quint32 j = (s + 1) & fMask; fSlots[j].index != npos; j = (j + 1) & fMask) {
        const quint32 home = Home(fSlots[j].hash);
        // Compares distances modulo the table size. With the hole at 3, an entry in slot 5 moves
        // if its home is 3 (2 >= 2) but stays if it is 4 (1 < 2), where a look-up would start past
        // the hole.
        if (((j - home) & fMask) >= ((j - hole) & fMask)) {
            fSlots[hole] = fSlots[j];
            hole = j;
        }
    }
    fSlots[hole] = TSlot{};
}

void TOrderBitmapCacheIndex::grow()
{
    const std::size_t n = std::max<std::size_t>(16, fSlots.size() * 2);
    fSlots.assign(n, TSlot{});
    fMask = quint32(n - 1);
    // The size stays a power of two, as the mask requires: 16 slots give a shift of 28, leaving
    // the top four bits, 0 to 15.
    fShift = 32 - quint32(std::countr_zero(n));
    for (quint32 pos = 0; pos < fEntries.size(); ++pos)
        placeSlot(Hash(fEntries[pos].key), pos);
}
