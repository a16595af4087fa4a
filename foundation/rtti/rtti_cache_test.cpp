/*
 * Checks which properties the per-class cache takes in, in what order, how look-up by name
 * behaves, and that one cache serves a class however it is reached. The small classes are
 * registered through the LC_RTTI macros, and the tests read their caches through TRttiCache::Get
 * and the helper Names. A cache stays once it is built, so a test of first use needs a class to
 * itself.
 */
#include "foundation/rtti/remotable.h"
#include "foundation/rtti/rtti_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class TCacheBase : public TRemotable
{
    LC_RTTI_CLASS(TCacheBase, TRemotable)
public:
    int fA = 0;
    QString fB;
    int GetReadOnly() const { return 1; }
};

class TCacheChild : public TCacheBase
{
    LC_RTTI_CLASS(TCacheChild, TCacheBase)
public:
    int fC = 0;
};

class TCacheEmpty : public TRemotable
{
    LC_RTTI_CLASS(TCacheEmpty, TRemotable)
};

// Made only by the concurrency test, so its cache is new there.
class TCacheRace : public TRemotable
{
    LC_RTTI_CLASS(TCacheRace, TRemotable)
public:
    int fX = 0;
};

} // namespace

// The two entries the cache must skip stand between A and B, so the expected list A, B also shows
// that skipping keeps the order.
LC_RTTI_IMPLEMENT(TCacheBase)
{
    b.Field("A", &TCacheBase::fA);
    b.Prop("ReadOnly", &TCacheBase::GetReadOnly);
    b.Event("OnDone");
    b.Field("B", &TCacheBase::fB);
}
LC_RTTI_IMPLEMENT(TCacheChild)
{
    b.Field("C", &TCacheChild::fC);
    // The field itself is inherited; only its description is new. It replaces the inherited entry
    // in place, giving A, B, C and not B, C, A.
    b.Field("A", &TCacheChild::fA); // declared again
}
LC_RTTI_IMPLEMENT(TCacheEmpty) {}
LC_RTTI_IMPLEMENT(TCacheRace)
{
    b.Field("X", &TCacheRace::fX);
}

namespace {

// Also checks that the name copied into each item agrees with the description it points to.
QStringList Names(const TRttiCache& c)
{
    QStringList out;
    for (const TRttiItem& it : c.PropInfoForRead()) {
        EXPECT_EQ(it.propName, it.propInfo->name);
        out << it.propName;
    }
    return out;
}

TEST(RttiCache, ReadOnlyAndEventsAreLeftOut)
{
    const TRttiCache& c = TRttiCache::Get<TCacheBase>();
    EXPECT_EQ(Names(c), (QStringList{"A", "B"}));
    EXPECT_EQ(c.PropInfoForWrite("ReadOnly"), nullptr);
    EXPECT_EQ(c.PropInfoForWrite("OnDone"), nullptr);
    ASSERT_NE(c.PropInfoForWrite("B"), nullptr);
    EXPECT_EQ(c.PropInfoForWrite("B")->name, "B");
    EXPECT_EQ(c.PropInfoForWrite("b"), nullptr); // exact case only
    EXPECT_EQ(c.PropInfoForWrite("Missing"), nullptr);
}

TEST(RttiCache, DescendantListsInheritedPropertiesFirst)
{
    const TRttiCache& c = TRttiCache::Get<TCacheChild>();
    EXPECT_EQ(Names(c), (QStringList{"A", "B", "C"}));
    // The redeclared property keeps its place with the descendant's description.
    EXPECT_EQ(c.PropInfoForRead()[0].propInfo->owner, &TCacheChild::StaticClass());
    // The look-up by name must lead to the descendant's description just as the list does, while
    // the cache of the base class still holds its own.
    EXPECT_EQ(c.PropInfoForWrite("A")->owner, &TCacheChild::StaticClass());
    EXPECT_EQ(TRttiCache::Get<TCacheBase>().PropInfoForWrite("A")->owner, &TCacheBase::StaticClass());
}

TEST(RttiCache, OneCachePerClass)
{
    EXPECT_EQ(&TRttiCache::Get<TCacheChild>(), &TRttiCache::Get(TCacheChild::StaticClass()));
    EXPECT_NE(&TRttiCache::Get<TCacheChild>(), &TRttiCache::Get<TCacheBase>());
    EXPECT_TRUE(TRttiCache::Get<TCacheEmpty>().PropInfoForRead().empty());
    EXPECT_EQ(&TRttiCache::Get<TCacheEmpty>().Class(), &TCacheEmpty::StaticClass());
}

TEST(RttiCache, ThreadsMeetingANewClassShareOneCache)
{
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    // Each thread writes only its own slot, so the array needs no lock; the joins below make the
    // writes visible here.
    const TRttiCache* seen[kThreads] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            ready.fetch_add(1);
            // Spins until every thread has arrived, so that the first calls to Get fall close
            // together. Without this the first thread could finish the cache before the last one
            // starts.
            while (ready.load() < kThreads) {
            }
            seen[i] = &TRttiCache::Get<TCacheRace>();
        });
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i) {
        // Ends the test on a null, before seen[0] is dereferenced below.
        ASSERT_NE(seen[i], nullptr);
        EXPECT_EQ(seen[i], seen[0]);
    }
    EXPECT_EQ(Names(*seen[0]), QStringList{"X"});
}

} // namespace
