/*
 * Checks the list family through its public behaviour: stepping, searching, changing, notifying
 * and releasing. Many tests run a table of cases, with a fresh list for each case so that one
 * cannot affect the next. Small helpers turn a list into a vector or check the text of an
 * exception, and Tracked counts live objects to show what a list frees. The last test instead
 * drives one long pointer list through a fixed sequence, where each step builds on the state left
 * by the one before.
 */
#include "foundation/lists/arc_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using IntList = TArcList<int>;

// Reads through range-for, so comparisons made with it also exercise begin, end and the iterator.
std::vector<int> Items(const IReadOnlyArcList<int>& l)
{
    std::vector<int> out;
    for (int v : l)
        out.push_back(v);
    return out;
}

// Catches only the range exception; a different one leaves the helper and fails the test. The text
// is compared as well, because it is part of what callers see.
template <class F>
void ExpectOutOfRange(F&& f)
{
    try {
        f();
        ADD_FAILURE() << "no exception";
    } catch (const EArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Argument out of range"));
    }
}

template <class F>
void ExpectMessage(F&& f, const QString& message)
{
    try {
        f();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

// An object that knows whether it is alive, to see what a list frees.
struct Tracked
{
    explicit Tracked(int& live) : fLive(live) { ++fLive; }
    ~Tracked() { --fLive; }
    // A reference to the test's own counter, which therefore has to outlive the tracked objects.
    int& fLive;
};

struct IShape
{
    virtual ~IShape() = default;
    virtual int Sides() const = 0;
};
struct INamed
{
    virtual ~INamed() = default;
    virtual QString Name() const = 0;
};
// INamed is the second base, so its sub-object does not start at the object.
struct Square : IShape, INamed
{
    int Sides() const override { return 4; }
    QString Name() const override { return QStringLiteral("square"); }
};

enum class Opt : unsigned char { a, b, c };
struct Rec
{
    int x;
    int y;
    float z;
    // With this operator the list compares records member by member, not by their bytes.
    bool operator==(const Rec&) const = default;
};

} // namespace

// ---------------------------------------------------------------- enumerator

TEST(ArcEnumerator, StepsThroughBothDirections)
{
    // op: N MoveNext, P MovePrevious, F MoveFirst, L MoveLast, R Reset.
    struct Step { char op; bool result; int current; }; // current -1: not on an element
    // The second table entry walks past the end twice, and the step back still lands on 30: the
    // position stops at 3 however often MoveNext is called. After a reset, MovePrevious fails and
    // MoveNext starts again at 10.
    struct Case { std::vector<int> items; std::vector<Step> steps; };
    const Case cases[] = {
        {{}, {{'P', false, -1}, {'N', false, -1}, {'N', false, -1}, {'P', false, -1}, {'F', false, -1},
              {'L', false, -1}}},
        {{10, 20, 30}, {{'N', true, 10}, {'N', true, 20}, {'N', true, 30}, {'N', false, -1}, {'N', false, -1},
                        {'P', true, 30}, {'F', true, 10}, {'P', false, 10}, {'L', true, 30}, {'R', false, -1},
                        {'P', false, -1}, {'N', true, 10}}},
    };
    for (const auto& c : cases) {
        auto list = IntList::Create(std::span<const int>(c.items));
        auto e = list->GetArcEnumerator();
        // A new enumerator stands before the first element, even when the list has elements.
        EXPECT_FALSE(e->CurrentIsValid());
        int n = 0;
        for (const Step& s : c.steps) {
            // Names the list size, step number and operation in a failure, as the checks below are
            // shared by all steps.
            SCOPED_TRACE(testing::Message() << "items " << c.items.size() << " step " << n++ << " " << s.op);
            bool r = false;
            switch (s.op) {
            case 'N': r = e->MoveNext(); break;
            case 'P': r = e->MovePrevious(); break;
            case 'F': r = e->MoveFirst(); break;
            case 'L': r = e->MoveLast(); break;
            case 'R': e->Reset(); break;
            }
            EXPECT_EQ(r, s.result);
            // The result of a step and the validity of the position are checked apart, since they
            // can differ: MovePrevious on the first element answers false yet stays on a valid
            // element.
            EXPECT_EQ(e->CurrentIsValid(), s.current >= 0);
            if (s.current >= 0) {
                EXPECT_EQ(e->GetCurrentGen(), s.current);
            } else {
                ExpectOutOfRange([&] { e->GetCurrentGen(); });
            }
        }
    }
}

// The position is a bare index. It is 1 when element 0 goes, so it now reads 3 from 2, 3, 4; after
// the next deletion only 2 is left and index 1 is past the end until a step back.
TEST(ArcEnumerator, SeesChangesWithoutAdjustingItsPosition)
{
    auto list = IntList::Create({1, 2, 3, 4});
    auto e = list->GetArcEnumerator();
    e->MoveNext();
    e->MoveNext(); // on 2
    list->Delete(0);
    EXPECT_EQ(e->GetCurrentGen(), 3); // the next element slid under the position
    list->DeleteRange(1, 2);
    EXPECT_FALSE(e->CurrentIsValid()); // no step taken
    EXPECT_TRUE(e->MovePrevious());
    EXPECT_EQ(e->GetCurrentGen(), 2);
}

TEST(ArcEnumerator, UntypedCurrentGivesTheObjectOrRefuses)
{
    auto texts = TArcList<QString>::Create({QStringLiteral("a")});
    auto te = texts->GetArcEnumerator();
    te->MoveNext();
    ExpectMessage([&] { te->GetCurrent(); }, QStringLiteral("TArcEnumerator<T>.GetCurrent: T must be a class"));
    auto ints = IntList::Create({1});
    auto ie = ints->GetArcEnumerator();
    // No step is taken first: the refusal depends on the element type and comes before the
    // position is looked at.
    ExpectMessage([&] { ie->GetCurrent(); }, QStringLiteral("TArcEnumerator<T>.GetCurrent: T must be a class"));

    auto sq = std::make_shared<Square>();
    std::shared_ptr<INamed> named = sq;
    // Makes sure the premise holds: if both addresses were equal, the check of GetCurrent below
    // would prove nothing.
    ASSERT_NE(static_cast<void*>(named.get()), static_cast<void*>(sq.get()));
    auto ifaces = TArcList<std::shared_ptr<INamed>>::Create({named, nullptr});
    auto ne = ifaces->GetArcEnumerator();
    // Still before the first element, so the range error comes from the list's GetItem.
    ExpectOutOfRange([&] { ne->GetCurrent(); });
    ne->MoveNext();
    // The untyped pointer is the start of the Square, not of its INamed part.
    EXPECT_EQ(ne->GetCurrent(), static_cast<void*>(sq.get()));
    ne->MoveNext();
    // A null reference is a valid element and yields a null pointer, not an exception.
    EXPECT_EQ(ne->GetCurrent(), nullptr);

    Square obj;
    auto objs = TArcList<Square*>::Create({&obj});
    auto oe = objs->GetArcEnumerator();
    oe->MoveFirst();
    EXPECT_EQ(oe->GetCurrent(), static_cast<void*>(&obj));
}

TEST(ArcEnumerator, KeepsItsListAlive)
{
    // Watches the list without holding it, so its expiry shows exactly when the last owner has
    // gone.
    std::weak_ptr<IArcList<int>> watch;
    std::shared_ptr<IArcEnumerator<int>> e;
    {
        std::shared_ptr<IArcList<int>> list = IntList::Create({7});
        watch = list;
        e = list->GetEnumerator();
    }
    // The only named owner went out of scope, so what keeps the list alive is the enumerator.
    EXPECT_FALSE(watch.expired());
    EXPECT_TRUE(e->MoveNext());
    EXPECT_EQ(e->GetCurrentGen(), 7);
    e.reset();
    EXPECT_TRUE(watch.expired());
}

// ---------------------------------------------------------------- searches

TEST(ArcList, BinarySearchFindsTheFirstNotOrderedBefore)
{
    // Covers a hit among duplicates, gaps, both ends, and the empty list. With five 3s the search
    // hits at mid 2, then at mid 0, and ends at index 0.
    struct Case { std::vector<int> items; int value; bool found; int index; };
    const Case cases[] = {
        {{1, 3, 3, 5}, 3, true, 1},  {{1, 3, 3, 5}, 4, false, 3}, {{1, 3, 3, 5}, 0, false, 0},
        {{1, 3, 3, 5}, 9, false, 4}, {{1, 3, 3, 5}, 1, true, 0},  {{1, 3, 3, 5}, 5, true, 3},
        {{}, 3, false, 0},           {{3, 3, 3, 3, 3}, 3, true, 0}, {{2}, 2, true, 0},
    };
    for (const auto& c : cases) {
        auto list = IntList::Create(std::span<const int>(c.items));
        // An impossible starting value, so a search that left the index unwritten would be
        // noticed.
        int index = -7;
        EXPECT_EQ(list->BinarySearch(c.value, index), c.found) << c.value;
        EXPECT_EQ(index, c.index) << c.value;
    }
}

TEST(ArcList, BinarySearchUsesTheGivenOrder)
{
    // The subtraction is fine for these small numbers and reverses the order: a larger left value
    // gives a negative answer.
    const IComparer<int> descending = [](const int& a, const int& b) { return b - a; };
    auto list = IntList::Create({9, 7, 7, 2});
    int index = -1;
    EXPECT_TRUE(list->BinarySearch(7, index, descending));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(list->BinarySearch(5, index, descending));
    // In 9, 7, 7, 2 the value 5 belongs before the 2, so the insertion point is 3.
    EXPECT_EQ(index, 3);

    // A list created with that comparer searches and sorts by it.
    auto sorted = IntList::Create(descending);
    sorted->AddRange({2, 9, 7});
    sorted->Sort();
    EXPECT_EQ(Items(*sorted), (std::vector<int>{9, 7, 2}));
    // By the default ascending order 2 would not be found in 9, 7, 2; the hit shows that the
    // stored comparer is used.
    EXPECT_TRUE(sorted->BinarySearch(2, index));
    EXPECT_EQ(index, 2);
}

TEST(ArcList, BinarySearchKeyFindsByAnotherType)
{
    struct Item { QString id; float top; };
    // Filled completely before addresses are taken, since a later growth of the vector would move
    // the items and leave the list with dangling pointers.
    std::vector<Item> store = {{"a", 0.f}, {"c", 10.f}, {"e", 25.5f}};
    auto list = TArcList<Item*>::Create();
    for (auto& it : store)
        list->Add(&it);
    const IArcComparer<Item*, QString> byId = [](Item* const& i, const QString& k) { return i->id.compare(k); };
    const IArcComparer<Item*, float> byTop = [](Item* const& i, const float& k) {
        return i->top < k ? -1 : (i->top > k ? 1 : 0);
    };
    struct IdCase { QString key; bool found; int index; };
    // The keys are a hit, a gap and a value past the end: d falls between c and e, so index 2, and
    // z comes after all three.
    for (const IdCase& c : {IdCase{"c", true, 1}, IdCase{"d", false, 2}, IdCase{"z", false, 3}}) {
        int index = -1;
        EXPECT_EQ(list->BinarySearchKey<QString>(c.key, index, byId), c.found) << c.key.toStdString();
        EXPECT_EQ(index, c.index);
    }
    int index = -1;
    // 12 lies between the tops 10 and 25.5, so the same list, now searched by another field, gives
    // insertion point 2.
    EXPECT_FALSE(list->BinarySearchKey<float>(12.f, index, byTop));
    EXPECT_EQ(index, 2);
}

TEST(ArcList, SearchesByValueOrByComparer)
{
    auto texts = TArcList<QString>::Create({"a", "B", "a", "c"});
    EXPECT_EQ(texts->IndexOf("a"), 0);
    EXPECT_EQ(texts->LastIndexOf("a"), 2);
    EXPECT_EQ(texts->IndexOf("b"), -1); // plain equality is case-sensitive
    EXPECT_EQ(texts->Remove("zz"), -1);
    // A text that is not listed gives back an empty value, and the count below confirms that
    // nothing was taken out.
    EXPECT_EQ(texts->Extract("zz"), QString());
    EXPECT_EQ(texts->GetCount(), 4);

    auto caseless = TArcList<QString>::Create(
        IComparer<QString>([](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive); }));
    caseless->AddRange({"x", "B"});
    // The comparer given at creation also decides IndexOf, Contains and Extract, not just sorting.
    EXPECT_EQ(caseless->IndexOf("b"), 1);
    EXPECT_TRUE(caseless->Contains("X"));
    // The stored element comes back, capital letter included, not the value that was searched for.
    EXPECT_EQ(caseless->Extract("b"), QStringLiteral("B"));

    // Default orders: texts ordinal (capitals first), numbers by value.
    texts->Sort();
    EXPECT_EQ(texts->ToArray(), (std::vector<QString>{"B", "a", "a", "c"}));
    auto nums = IntList::Create({10, -2, 3});
    nums->Sort();
    EXPECT_EQ(Items(*nums), (std::vector<int>{-2, 3, 10}));

    auto recs = TArcList<Rec>::Create({Rec{1, 2, 3.f}, Rec{4, 5, 6.f}});
    EXPECT_EQ(recs->IndexOf(Rec{4, 5, 6.f}), 1);
    // With no match the result is a value-initialized record, its numbers zero.
    EXPECT_EQ(recs->Extract(Rec{9, 9, 9.f}), Rec{});
}

// ---------------------------------------------------------------- changes

TEST(ArcList, OutOfRangeRaisesAndChangesNothing)
{
    // The operations take the interface, so the calls go through the virtual methods and the
    // braced-list overload declared there.
    struct Case { const char* what; std::function<void(IArcList<int>&)> op; };
    // DeleteRange(-1, 0) shows that the range is checked before a zero count is let through. The
    // huge count would overflow an int when added to index 1.
    const Case cases[] = {
        {"GetItem(-1)", [](IArcList<int>& l) { l.GetItem(-1); }},
        {"GetItem(Count)", [](IArcList<int>& l) { l.GetItem(l.GetCount()); }},
        {"SetItem(Count)", [](IArcList<int>& l) { l.SetItem(l.GetCount(), 0); }},
        {"Insert(Count+1)", [](IArcList<int>& l) { l.Insert(l.GetCount() + 1, 0); }},
        {"Insert(-1)", [](IArcList<int>& l) { l.Insert(-1, 0); }},
        {"InsertRange(Count+1)", [](IArcList<int>& l) { l.InsertRange(l.GetCount() + 1, {1, 2}); }},
        {"Delete(Count)", [](IArcList<int>& l) { l.Delete(l.GetCount()); }},
        {"DeleteRange(0,Count+1)", [](IArcList<int>& l) { l.DeleteRange(0, l.GetCount() + 1); }},
        {"DeleteRange(-1,0)", [](IArcList<int>& l) { l.DeleteRange(-1, 0); }},
        {"DeleteRange(0,-1)", [](IArcList<int>& l) { l.DeleteRange(0, -1); }},
        {"DeleteRange(huge)", [](IArcList<int>& l) { l.DeleteRange(1, 0x7fffffff); }},
        {"Move(0,Count)", [](IArcList<int>& l) { l.Move(0, l.GetCount()); }},
        {"Exchange(0,-1)", [](IArcList<int>& l) { l.Exchange(0, -1); }},
        {"SetCount(-1)", [](IArcList<int>& l) { l.SetCount(-1); }},
        {"SetCapacity(-1)", [](IArcList<int>& l) { l.SetCapacity(-1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = IntList::Create({1, 2, 3});
        ExpectOutOfRange([&] { c.op(*list); });
        // The checks come before the first change, so a refused call leaves the elements as they
        // were.
        EXPECT_EQ(Items(*list), (std::vector<int>{1, 2, 3}));
    }
    auto empty = IntList::Create();
    ExpectOutOfRange([&] { empty->First(); });
    ExpectOutOfRange([&] { empty->Last(); });
}

TEST(ArcList, BoundaryIndicesThatAreAccepted)
{
    auto list = IntList::Create({1, 2, 3});
    list->Insert(3, 4); // the count appends
    // Index equal to the count with nothing to delete is still within the allowed range.
    list->DeleteRange(4, 0);
    list->Move(9, 9); // equal indices do nothing, whatever they are
    EXPECT_EQ(Items(*list), (std::vector<int>{1, 2, 3, 4}));
    list->Move(0, 3);
    EXPECT_EQ(Items(*list), (std::vector<int>{2, 3, 4, 1}));
    // Moves the 1 from the end back to position 1, the other direction of the rotation.
    list->Move(3, 1);
    EXPECT_EQ(Items(*list), (std::vector<int>{2, 1, 3, 4}));
    list->InsertRange(0, {8, 9});
    EXPECT_EQ(Items(*list), (std::vector<int>{8, 9, 2, 1, 3, 4}));
    list->Reverse();
    EXPECT_EQ(list->First(), 4);
    EXPECT_EQ(list->Last(), 8);
}

TEST(ArcList, CountAndCapacity)
{
    auto list = IntList::Create({1, 2, 3});
    // Reallocates to the requested size, so an exact comparison is possible here; after the growth
    // by SetCount below only a minimum is checked.
    list->SetCapacity(10);
    EXPECT_EQ(list->GetCapacity(), 10);
    list->SetCount(0); // empties, keeps the storage
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->GetCapacity(), 10);
    list->SetCount(12); // grows with empty values
    EXPECT_EQ(list->GetCount(), 12);
    EXPECT_GE(list->GetCapacity(), 12);
    EXPECT_EQ(list->GetItem(11), 0);
    list->SetCapacity(2); // cuts the count first
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetCapacity(), 2);
    list->Add(5);
    // The Add outgrew a capacity of 2 and may have reserved more than it needed, so trimming to
    // the count of 3 is a real change.
    list->TrimExcess();
    EXPECT_EQ(list->GetCapacity(), 3);
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->GetCapacity(), 0);

    auto texts = TArcList<QString>::Create();
    texts->SetCount(2);
    // A grown text list holds null strings, the default value of the type.
    EXPECT_TRUE(texts->GetItem(1).isNull());
    auto recs = TArcList<Rec>::Create();
    recs->SetCount(1);
    EXPECT_EQ(recs->GetItem(0), Rec{});
}

// The source and the target are the same storage here. Walking a live count would never end, and
// an insertion could move the elements being read, so the list has to work from a copy.
TEST(ArcList, AddsItselfAndViewsOfItsOwnStorage)
{
    auto list = IntList::Create({1, 2});
    list->AddRange(*list);
    EXPECT_EQ(Items(*list), (std::vector<int>{1, 2, 1, 2}));
    list->InsertRange(1, *list);
    EXPECT_EQ(Items(*list), (std::vector<int>{1, 1, 2, 1, 2, 2, 1, 2}));
    list->TrimExcess(); // the next insertion must reallocate under the view
    // The span covers all 8 elements of the full vector, so the insertion has to reallocate; the
    // count must double to 16.
    list->AddRange(std::span<const int>(*list->StdList()));
    EXPECT_EQ(list->GetCount(), 16);
    EXPECT_EQ(list->Last(), 2);

    auto other = IntList::Create({5});
    auto copy = IntList::Create(*list);
    // The source is a different list this time, with 16 elements added to the one already there.
    other->AddRange(*copy);
    EXPECT_EQ(other->GetCount(), 17);
}

// ---------------------------------------------------------------- notifications

namespace {
struct Event
{
    char action; // '+' added, '-' removed, 'x' extracted
    int item;
    // The size of the sender at the moment of the call, which shows whether the list had already
    // changed when the listener was told.
    int countSeen;
    bool operator==(const Event&) const = default;
};
// Gives readable failure output: an added 4 seen with five elements prints as +4@5.
std::ostream& operator<<(std::ostream& os, const Event& e)
{
    return os << e.action << e.item << "@" << e.countSeen;
}
} // namespace

TEST(ArcList, NotifiesEachChangeButNotReordering)
{
    struct Case { const char* what; std::function<void(IArcList<int>&)> op; std::vector<Event> events; };
    // The counts tell the two AddRange forms apart: a block of two reports 5 and 5, as both are in
    // before the first event, while a list reports 4 and 5. Clear reports 0 throughout, since the
    // vector is emptied first.
    const Case cases[] = {
        {"Add", [](IArcList<int>& l) { l.Add(4); }, {{'+', 4, 4}}},
        {"SetItem", [](IArcList<int>& l) { l.SetItem(0, 9); }, {{'-', 1, 3}, {'+', 9, 3}}},
        {"Insert", [](IArcList<int>& l) { l.Insert(0, 0); }, {{'+', 0, 4}}},
        {"AddRange block, all in first", [](IArcList<int>& l) { l.AddRange({4, 5}); }, {{'+', 4, 5}, {'+', 5, 5}}},
        {"AddRange of a list, one by one",
         [](IArcList<int>& l) { l.AddRange(*IntList::Create({4, 5})); }, {{'+', 4, 4}, {'+', 5, 5}}},
        {"Remove", [](IArcList<int>& l) { l.Remove(2); }, {{'-', 2, 2}}},
        {"Delete", [](IArcList<int>& l) { l.Delete(0); }, {{'-', 1, 2}}},
        {"DeleteRange, removed then told", [](IArcList<int>& l) { l.DeleteRange(0, 2); }, {{'-', 1, 1}, {'-', 2, 1}}},
        {"Extract", [](IArcList<int>& l) { l.Extract(3); }, {{'x', 3, 2}}},
        {"SetCount smaller", [](IArcList<int>& l) { l.SetCount(1); }, {{'-', 2, 1}, {'-', 3, 1}}},
        {"SetCount larger", [](IArcList<int>& l) { l.SetCount(5); }, {}},
        {"SetCapacity smaller", [](IArcList<int>& l) { l.SetCapacity(2); }, {{'-', 3, 2}}},
        {"Clear", [](IArcList<int>& l) { l.Clear(); }, {{'-', 1, 0}, {'-', 2, 0}, {'-', 3, 0}}},
        {"Exchange", [](IArcList<int>& l) { l.Exchange(0, 2); }, {}},
        {"Move", [](IArcList<int>& l) { l.Move(0, 2); }, {}},
        {"Reverse", [](IArcList<int>& l) { l.Reverse(); }, {}},
        {"Sort", [](IArcList<int>& l) { l.Sort(IComparer<int>([](const int& a, const int& b) { return b - a; })); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Event> seen; // outlives the list, whose end notifies too
        const std::vector<int>* sender = nullptr;
        auto list = IntList::Create({1, 2, 3});
        // Set after the list is filled, so the three initial additions are not recorded.
        list->SetOnNotify([&](const std::vector<int>* s, const int& item, TCollectionNotification a) {
            sender = s;
            const char code = a == TCollectionNotification::cnAdded ? '+' : a == TCollectionNotification::cnRemoved ? '-' : 'x';
            seen.push_back({code, item, int(s->size())});
        });
        c.op(*list);
        EXPECT_EQ(seen, c.events);
        // Cases without events never receive a sender, so there is nothing to compare for them.
        if (!seen.empty()) {
            EXPECT_EQ(sender, list->StdList());
        }
    }
}

TEST(ArcList, EndOfTheListNotifiesAndReleasesInterfaces)
{
    auto a = std::make_shared<Square>();
    auto b = std::make_shared<Square>();
    std::vector<int> removed;
    {
        auto list = TArcList<std::shared_ptr<IShape>>::Create({a, b, a});
        // One reference is the local variable, the other two are the list's two slots for the same
        // object.
        EXPECT_EQ(a.use_count(), 3);
        list->SetOnNotify([&](auto*, const std::shared_ptr<IShape>& s, TCollectionNotification n) {
            if (n == TCollectionNotification::cnRemoved)
                removed.push_back(s->Sides());
        });
        EXPECT_EQ(list->Extract(b), b); // the reference passes to the caller
        // The list gave up its reference and the returned one ended with the statement above,
        // leaving only the local variable.
        EXPECT_EQ(b.use_count(), 1);
    }
    // The two entries come from the two slots of a, told when the list ended. The extraction of b
    // was also announced, but as another action, which the handler ignores.
    EXPECT_EQ(removed, (std::vector<int>{4, 4}));
    EXPECT_EQ(a.use_count(), 1);
}

// The objects are local variables, so a list that freed its pointers would destroy them wrongly;
// the live count must stay at 2.
TEST(ArcList, ReleasingAListOfObjectsFreesNone)
{
    int live = 0;
    Tracked one(live), two(live);
    TArcList<Tracked*>::Create({&one, &two}).reset();
    EXPECT_EQ(live, 2);
}

TEST(ArcList, ClearAndFreeFreesObjectsOnly)
{
    int live = 0;
    auto list = TArcList<Tracked*>::Create();
    auto* twice = new Tracked(live);
    // Five entries for three objects: one is listed twice and one entry is null.
    list->AddRange({new Tracked(live), twice, nullptr, twice, new Tracked(live)});
    EXPECT_EQ(live, 3);
    int told = 0;
    list->SetOnNotify([&](auto*, Tracked* const& t, TCollectionNotification) {
        if (t) {
            EXPECT_GT(t->fLive, 0); // still alive when listeners hear of it
        }
        ++told;
    });
    list->ClearAndFree();
    EXPECT_EQ(live, 0);
    // Listeners hear once per entry, the null and the repeated pointer included, although only
    // three objects are freed.
    EXPECT_EQ(told, 5);
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->GetCapacity(), 0);

    // The method exists for these element types too, so the refusal is an exception at run time,
    // and the list keeps its content.
    const QString refused = QStringLiteral("TArcList<T>.ClearAndFree: T must be a class");
    auto texts = TArcList<QString>::Create({"a"});
    ExpectMessage([&] { texts->ClearAndFree(); }, refused);
    EXPECT_EQ(texts->GetCount(), 1);
    auto ints = IntList::Create({1});
    ExpectMessage([&] { ints->ClearAndFree(); }, refused);
    auto opts = TArcList<Opt>::Create({Opt::b});
    ExpectMessage([&] { opts->ClearAndFree(); }, refused);
    auto recs = TArcList<Rec>::Create({Rec{1, 2, 3.f}});
    ExpectMessage([&] { recs->ClearAndFree(); }, refused);
    auto ifaces = TArcList<std::shared_ptr<IShape>>::Create({std::make_shared<Square>()});
    // Shared references are refused as well: those objects belong to their shared_ptr owners and
    // must not be deleted directly.
    ExpectMessage([&] { ifaces->ClearAndFree(); }, refused);
    EXPECT_EQ(ifaces->GetCount(), 1);
}

TEST(ArcList, KeptArrayLivesUntilReplacedOrCleared)
{
    auto list = IntList::Create({1, 2});
    auto first = list->ToArrayKeepRef();
    std::weak_ptr<const std::vector<int>> firstWatch = first;
    first.reset();
    EXPECT_FALSE(firstWatch.expired()); // the list holds it for readers that keep none

    auto held = list->ToArrayKeepRef();
    // The second call replaced the array kept by the list, and the test had already let go of its
    // own reference.
    EXPECT_TRUE(firstWatch.expired());
    auto second = list->ToArrayKeepRef();
    // A new array is made even though the list has not changed between the calls.
    EXPECT_NE(held.get(), second.get());
    EXPECT_EQ(*held, *second);
    list->Add(3);
    EXPECT_EQ(*second, (std::vector<int>{1, 2})); // a snapshot
    std::weak_ptr<const std::vector<int>> secondWatch = second;
    second.reset();
    // Until this call the list was the last holder of the second array.
    list->ArrayClearRef();
    EXPECT_TRUE(secondWatch.expired());
    // Releasing the kept array does not touch one that a caller still owns.
    EXPECT_EQ(held->size(), 2u);

    // An empty list gives an empty array, not a null pointer.
    EXPECT_TRUE(IntList::Create()->ToArrayKeepRef()->empty());
}

// A long list of pointers answers Contains from a look-up kept beside it:
// after every kind of change it must answer as a scan of the list does.
TEST(ArcList, ContainsOfALongListOfPointersFollowsEveryChange)
{
    // Only the addresses matter, not the numbers. The vector is never resized, so the pointers
    // stay valid, and slots that are not listed serve as pointers the list must deny.
    std::vector<int> slots(100);
    auto at = [&](int i) { return &slots[size_t(i)]; };
    auto list = TArcList<int*>::Create();
    // With the repeated pointer this makes 41 entries, above the 32 at which Contains turns to the
    // look-up.
    for (int i = 0; i < 40; ++i)
        list->Add(at(i));
    list->Add(at(0)); // listed twice

    // The order matters. The first entry changes nothing but lets the checks build the look-up, so
    // later steps test how it is maintained. Adding the list to itself gives 76 entries, and
    // cutting to 45 leaves seven pointers listed twice and 31 once, which tests the counting.
    // Except after Clear, the list stays long enough for the look-up to answer.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"first question", [] {}},
        {"Add", [&] { list->Add(at(50)); }},
        {"Insert", [&] { list->Insert(3, at(51)); }},
        {"Remove one of a pair", [&] { list->Remove(at(0)); }},
        {"Remove the other", [&] { list->Remove(at(0)); }},
        {"Delete", [&] { list->Delete(0); }},
        {"DeleteRange", [&] { list->DeleteRange(2, 3); }},
        {"Extract", [&] { list->Extract(at(10)); }},
        {"SetItem", [&] { list->SetItem(4, at(52)); }},
        {"InsertRange", [&] { list->InsertRange(1, std::vector<int*>{at(60), at(61)}); }},
        {"AddRange of itself", [&] { list->AddRange(*list); }},
        {"SetCount smaller", [&] { list->SetCount(45); }},
        {"SetCount larger", [&] { list->SetCount(50); }},
        {"Exchange and Sort", [&] { list->Exchange(0, 1); list->Sort(); }},
        {"Clear", [&] { list->Clear(); }},
        {"refilled", [&] { for (int i = 20; i < 60; ++i) list->Add(at(i)); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        // IndexOf scans the vector and so serves as the reference answer, for listed and unlisted
        // slots alike.
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(list->Contains(at(i)), list->IndexOf(at(i)) >= 0) << name << ", slot " << i;
        // Null becomes a member only when SetCount grows the list with empty slots, a change that
        // is not announced.
        EXPECT_EQ(list->Contains(nullptr), list->IndexOf(nullptr) >= 0) << name << ", the empty value";
    }
}
