/*
 * Checks that a seed fixes the sequence of draws, that results stay in range, and that the seed
 * moves even when the range is 0.
 */
#include "foundation/tools/process_random.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

std::vector<qint32> draws(qint32 seed, int count, qint32 range)
{
    TProcessRandom::SetSeed(seed);
    std::vector<qint32> out;
    for (int i = 0; i < count; ++i)
        out.push_back(TProcessRandom::Random(range));
    return out;
}

} // namespace

TEST(ProcessRandom, RestoringTheSeedRepeatsTheDraws)
{
    const auto first = draws(4711, 50, 7);
    const qint32 after = TProcessRandom::Seed();
    EXPECT_EQ(draws(4711, 50, 7), first);
    // Equal end seeds mean that both sequences would also continue alike.
    EXPECT_EQ(TProcessRandom::Seed(), after);
    EXPECT_NE(draws(4712, 50, 7), first);
}

TEST(ProcessRandom, DrawsStayInRangeAndReachEveryValue)
{
    std::set<qint32> seen;
    for (qint32 v : draws(1, 2000, 5)) {
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 5);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);
    // With range 1 the product stays below 2^32, so the shift leaves 0.
    EXPECT_EQ(draws(99, 20, 1), std::vector<qint32>(20, 0));
    EXPECT_EQ(draws(99, 3, 0), std::vector<qint32>(3, 0));
}

TEST(ProcessRandom, EveryDrawAdvancesTheSeed)
{
    // As unsigned, -1 is 4294967295; one step wraps modulo 2^32 and leaves -134775812.
    TProcessRandom::SetSeed(-1);
    TProcessRandom::Random(10);
    const qint32 s1 = TProcessRandom::Seed();
    TProcessRandom::Random(0);
    EXPECT_NE(TProcessRandom::Seed(), s1);
    EXPECT_NE(s1, -1);
}
