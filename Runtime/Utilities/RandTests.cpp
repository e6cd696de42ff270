/*
 * Checks seeding and stepping of the generator against fixed numbers, then compares the four-lane
 * form lane by lane with single generators. In builds with assertions it also draws from all-zero
 * states in a child process that has to die with the expected message.
 */
#include "Runtime/Utilities/Rand.h"

#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <cstdio>

TEST(Rand, SeedingFollowsTheFourMultipliers)
{
    // Seed 0 cancels the multipliers and leaves the bare increments.
    Rand zero(0);
    EXPECT_EQ(zero.x, 0U);
    EXPECT_EQ(zero.y, 1U);
    EXPECT_EQ(zero.z, 1812433254U);
    EXPECT_EQ(zero.w, 1900727103U);

    // Worked out by hand modulo 2^32.
    Rand r(12345);
    EXPECT_EQ(r.x, 12345U);
    // 12345 · 1812433253 + 1 is 22374488508286; taking off 5209 times 2^32 leaves this value.
    EXPECT_EQ(r.y, 2003863422U);
    EXPECT_EQ(r.z, 878305975U);
    EXPECT_EQ(r.w, 684417332U);
}

TEST(Rand, StepsMatchMarsagliasPublishedSequence)
{
    // The seeds and first outputs of xor128 in Marsaglia's paper.
    Rand r;
    r.x = 123456789U;
    r.y = 362436069U;
    r.z = 521288629U;
    r.w = 88675123U;
    const uint32_t expected[] = {3701687786U, 458299110U, 2500872618U, 3633119408U, 516391518U};
    for (uint32_t value : expected)
        EXPECT_EQ(r.Get(), value);
}

TEST(Rand, FourLanesAreFourSeededGenerators)
{
    // The seed lies 512 below 2^32: lane 1 (+367) stays below it, lane 2 (+734) starts over at 222
    // and lane 3 (+1101) at 589.
    const uint32_t seed = 0xfffffe00U; // lane 3 wraps past 2^32
    Rand4 four(seed);
    Rand lanes[4];
    for (int i = 0; i < 4; ++i)
    {
        lanes[i].SetSeed(seed + 367U * i);
        EXPECT_EQ(four.x[i], lanes[i].x);
        EXPECT_EQ(four.y[i], lanes[i].y);
        EXPECT_EQ(four.z[i], lanes[i].z);
        EXPECT_EQ(four.w[i], lanes[i].w);
    }
    for (int step = 0; step < 3; ++step)
    {
        uint32_t out[4];
        four.Get(out);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out[i], lanes[i].Get());
    }
}

TEST(Rand, GlobalStateIsSeeded)
{
    Rand& global = GetGlobalRand();
    EXPECT_EQ(&global, &GetGlobalRand());
    EXPECT_NE(global.x | global.y | global.z | global.w, 0U);
}

#if !defined(NDEBUG)
// The dying process prints its console to standard error, where the death
// test looks for the assertion's text.
TEST(RandDeathTest, DrawingFromAnUnseededStateAsserts)
{
    // In this style the child runs the test program afresh instead of continuing from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SetConsoleStream(stderr);
            Rand unseeded;
            unseeded.Get();
        },
        "used before it was seeded");
    EXPECT_DEATH(
        {
            SetConsoleStream(stderr);
            Rand4 unseeded;
            uint32_t out[4];
            unseeded.Get(out);
        },
        "used before it was seeded");
}
#endif
