/*
 * Checks TOwnerList with items that enter a shared set when built and leave it when destroyed, so
 * the set shows what a list freed and what it left alive. The tests change lists with ownership on
 * and off and compare the set with pointers they kept. Such a pointer may be looked up after its
 * item is gone, since the lookup compares addresses and reads nothing through them. The set has to
 * outlive the lists, because the items' destructors still write to it.
 */
#include "foundation/lists/owner_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// Items register while alive, so a test sees exactly what a list freed.
struct Item
{
    Item(std::set<const Item*>& live, int v) : fLive(live), value(v) { fLive.insert(this); }
    ~Item() { fLive.erase(this); }
    std::set<const Item*>& fLive;
    int value;
};

class OwnerList : public testing::Test
{
protected:
    // Returns an item nobody owns yet: an owning list has to take it, or the test deletes it by
    // hand.
    Item* make(int v) { return new Item(live, v); }
    std::vector<int> values(const TOwnerList<Item>& l)
    {
        std::vector<int> out;
        for (Item* i : l)
            out.push_back(i->value);
        return out;
    }
    std::set<const Item*> live;
};

} // namespace

TEST_F(OwnerList, BuiltFromAnArrayOwnsItInOrder)
{
    {
        TOwnerList<Item> empty(std::vector<Item*>{}, true);
        EXPECT_EQ(empty.Count(), 0);
    }
    Item* a = make(1);
    Item* b = make(2);
    Item* c = make(3);
    {
        TOwnerList<Item> list({a, b, c}, true);
        EXPECT_EQ(list[0], a);
        EXPECT_EQ(list[1], b);
        EXPECT_EQ(list[2], c);
    }
    EXPECT_TRUE(live.empty());
}

TEST_F(OwnerList, FreesWhatLeavesWhileOwning)
{
    TOwnerList<Item> list(true);
    Item* a = make(1);
    list.Add(a);
    list.Add(std::unique_ptr<Item>(make(2)));
    Item* c = make(3);
    list.Add(c);
    Item* d = make(4);

    list.SetItem(0, d); // the replaced item counts as removed
    EXPECT_FALSE(live.count(a));
    // By value the list is {4, 2, 3}. Without SetItem's comparison of old and new, this call would
    // free item 4 while slot 0 still points to it.
    list.SetItem(0, d); // the same object again frees nothing
    EXPECT_TRUE(live.count(d));
    EXPECT_EQ(list.Remove(c), 2);
    EXPECT_FALSE(live.count(c));
    list.Delete(0);
    EXPECT_FALSE(live.count(d));
    EXPECT_EQ(values(list), (std::vector<int>{2}));
    list.Clear();
    EXPECT_TRUE(live.empty());
}

TEST_F(OwnerList, OwnershipSwitchedOffLeavesItemsAlive)
{
    Item* a = make(1);
    Item* b = make(2);
    Item* c = make(3);
    TOwnerList<Item> list({a, b, c}, true);

    // Owners swap two items by two replacements with ownership off.
    list.SetOwnsObjects(false);
    Item* first = list[0];
    // By value the list goes from {1, 2, 3} to {3, 2, 3}, then {3, 2, 1}, and {3, 1} once b is
    // removed. With ownership on, this first replacement would free item 1 before it reaches slot
    // 2.
    list.SetItem(0, list[2]);
    list.SetItem(2, first);
    list.Remove(b);
    list.SetOwnsObjects(true);
    EXPECT_EQ(values(list), (std::vector<int>{3, 1}));
    EXPECT_EQ(live.size(), 3u);
    list.Add(b);

    list.Delete(0);
    EXPECT_FALSE(live.count(c));
    // Extract does not go through Release, so item 1 survives although the list owns its objects;
    // `taken` frees it when the test ends.
    auto taken = list.Extract(a);
    EXPECT_EQ(taken.get(), a);
    EXPECT_TRUE(live.count(a));
    list.SetOwnsObjects(false);
    list.Clear();
    EXPECT_TRUE(live.count(b));
    delete b;
}

TEST_F(OwnerList, CopiesOverAnOwningListFreeNothing)
{
    TOwnerList<Item> owner({make(1), make(2)}, true);
    {
        TOwnerList<Item> view(owner, false);
        EXPECT_EQ(values(view), (std::vector<int>{1, 2}));
        // The copy lets a routine remove from the owner while it walks.
        for (Item* i : view) {
            // The value is read before Remove frees the item. The walk can go on because `view`
            // iterates its own vector, which the erase in `owner` does not touch.
            if (i->value == 1)
                owner.Remove(i);
        }
    }
    EXPECT_EQ(live.size(), 1u);
    TOwnerList<Item> temp(true);
    temp.Add(make(9));
    temp.SetOwnsObjects(false);
    Item* nine = temp[0];
    temp.Clear();
    EXPECT_TRUE(live.count(nine));
    delete nine;
}

TEST_F(OwnerList, KeptArrayIsASnapshotTheListHolds)
{
    TOwnerList<Item> list(true);
    EXPECT_TRUE(list.ToArrayKeepRef()->empty());
    list.Add(make(1));
    list.Add(make(2));
    auto first = list.ToArrayKeepRef();
    auto second = list.ToArrayKeepRef();
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(*first, *second);

    // A weak pointer adds no owner, so once `second` is reset the list's own reference is what
    // keeps the array.
    std::weak_ptr<const std::vector<Item*>> watch = second;
    second.reset();
    EXPECT_FALSE(watch.expired()); // readable by a reader that keeps no reference
    list.Add(make(3));
    EXPECT_EQ(watch.lock()->size(), 2u);
    list.ArrayClearRef();
    EXPECT_TRUE(watch.expired());
    list.ArrayClearRef(); // nothing kept: nothing changes
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(OwnerList, ArrayPropertyWriteReplacesTheSet)
{
    Item* a = make(1);
    Item* b = make(2);
    Item* c = make(3);
    TOwnerList<Item> list({a, b, c}, true);

    // x.Choices = x.Choices: reading the property and writing it back.
    list.AssignArray(list.ToArrayKeepRef());
    EXPECT_EQ(values(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(live.size(), 3u);

    Item* d = make(4);
    std::vector<Item*> next = {b, d};
    // Item 2 is in both sets and survives; items 1 and 3 are missing from `next` and are freed.
    list.AssignArray(next);
    EXPECT_FALSE(live.count(a));
    EXPECT_FALSE(live.count(c));
    EXPECT_EQ(values(list), (std::vector<int>{2, 4}));

    list.AssignArray(TOwnerList<Item>::TArray());
    EXPECT_TRUE(live.empty());
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(OwnerList, ArrayWriteOnANonOwningListOwnsTheNewItems)
{
    Item* kept = make(1);
    TOwnerList<Item> list({kept}, false);
    // Item 1 is not freed, because the list owned nothing when the array came in. Ownership starts
    // with the new set, so Clear frees item 2 alone.
    list.AssignArray(std::vector<Item*>{make(2)});
    EXPECT_TRUE(list.OwnsObjects());
    EXPECT_TRUE(live.count(kept));
    list.Clear();
    EXPECT_EQ(live.size(), 1u);
    delete kept;
}

TEST_F(OwnerList, IndexOutOfRangeRaises)
{
    TOwnerList<Item> list({make(1)}, true);
    for (int index : {-1, 1}) {
        EXPECT_THROW(list.Items(index), EArgumentOutOfRangeException);
        EXPECT_THROW(list.SetItem(index, nullptr), EArgumentOutOfRangeException);
        EXPECT_THROW(list.Delete(index), EArgumentOutOfRangeException);
    }
    // Insert accepts an index equal to the count, which appends, so with one item 2 is the first
    // index too high for it.
    EXPECT_THROW(list.Insert(2, nullptr), EArgumentOutOfRangeException);
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(OwnerList, SortsWithItsComparer)
{
    // Descending: for 3 and 1 it returns 1 - 3 = -2, and a negative result puts the left item
    // first.
    TOwnerList<Item> list([](const Item* l, const Item* r) { return r->value - l->value; }, true);
    list.Add(make(1));
    list.Add(make(3));
    list.Add(make(2));
    list.Sort();
    EXPECT_EQ(values(list), (std::vector<int>{3, 2, 1}));
}

TEST_F(OwnerList, EveryChangeOfTheItemsOrTheirOrderChangesTheVersion)
{
    using TMake = std::function<Item*(int)>;
    using TChange = std::function<void(const TMake&, TOwnerList<Item>&)>;
    const std::vector<std::pair<const char*, TChange>> changes = {
        {"Add", [](const TMake& make, TOwnerList<Item>& l) { l.Add(make(9)); }},
        {"Add owned", [](const TMake& make, TOwnerList<Item>& l) { l.Add(std::unique_ptr<Item>(make(9))); }},
        {"Insert", [](const TMake& make, TOwnerList<Item>& l) { l.Insert(0, make(9)); }},
        {"SetItem", [](const TMake& make, TOwnerList<Item>& l) { l.SetItem(0, make(9)); }},
        {"Delete", [](const TMake&, TOwnerList<Item>& l) { l.Delete(0); }},
        {"Remove", [](const TMake&, TOwnerList<Item>& l) { l.Remove(l[1]); }},
        {"Extract", [](const TMake&, TOwnerList<Item>& l) { l.Extract(l[0]); }},
        {"Exchange", [](const TMake&, TOwnerList<Item>& l) { l.Exchange(0, 1); }},
        {"Sort",
         [](const TMake&, TOwnerList<Item>& l) {
             l.Sort([](const Item* a, const Item* b) { return b->value - a->value; });
         }},
        {"Clear", [](const TMake&, TOwnerList<Item>& l) { l.Clear(); }},
        {"AssignArray", [](const TMake&, TOwnerList<Item>& l) { l.AssignArray(l.ToArrayKeepRef()); }},
    };
    for (const auto& [name, change] : changes) {
        // A new list {1, 2} for each row, so rows do not affect one another and those that use
        // index 1 find an item there.
        TOwnerList<Item> l(true);
        l.Add(make(1));
        l.Add(make(2));
        const auto before = l.Version();
        change([this](int v) { return make(v); }, l);
        EXPECT_NE(l.Version(), before) << name;
    }
    // Reading leaves it as it is.
    TOwnerList<Item> l(true);
    l.Add(make(1));
    const auto version = l.Version();
    EXPECT_EQ(l.IndexOf(l[0]), 0);
    // A null pointer is not in this list, so Extract returns before it would count a change.
    EXPECT_EQ(l.Extract(nullptr), nullptr);
    EXPECT_EQ(l.ToArray().size(), 1u);
    EXPECT_EQ(l.Version(), version);
}
