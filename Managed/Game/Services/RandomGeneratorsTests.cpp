// The generators against the reference loops they follow: Marsaglia's
// xorshift-128 and the linear congruential step, each written out as a
// plain C loop, and the hand values of both.
#include "Managed/Game/Services/FastRandom.h"
#include "Managed/Game/Services/LcgRandom.h"
#include "Managed/Game/Services/Testing/ServicesTestFixture.h"

#include <cstdint>

namespace
{
using namespace SpaceShooter;

// Marsaglia, "Xorshift RNGs" (2003), xor128, with the game's seeding.
struct Xor128
{
    uint32_t x, y, z, w;
};
Xor128 Xor128Seeded(uint32_t s)
{
    return Xor128{(s << 5) ^ 123456789u, (s * 13u) ^ 436063629u, (s * 7u) ^ 862952128u, s};
}
uint32_t Xor128Next(Xor128* r)
{
    uint32_t t = r->x ^ (r->x << 11);
    r->x = r->y;
    r->y = r->z;
    r->z = r->w;
    return r->w = r->w ^ (r->w >> 19) ^ (t ^ (t >> 8));
}
uint32_t LcgNext(uint32_t* seed)
{
    *seed = *seed * 214013u + 2531011u;
    return (*seed >> 16) & 0x7FFFu;
}

class RandomGeneratorsTest : public servicestest::ServicesTest
{
};

TEST_F(RandomGeneratorsTest, FastRandomFollowsXorshift128)
{
    struct Case
    {
        const char* name;
        FastRandom_o* random;
        uint32_t seed;
    };
    auto* seededConstructor = vo::New<FastRandom_o>(int32_t{-77});
    auto* reseeded = vo::New<FastRandom_o>();
    reseeded->SetSeed(987654321);
    const Case cases[] = {
        {"default", vo::New<FastRandom_o>(), 51238867u},
        {"seed constructor", seededConstructor, static_cast<uint32_t>(-77)},
        {"SetSeed", reseeded, 987654321u},
    };
    for (const Case& c : cases)
    {
        Xor128 reference = Xor128Seeded(c.seed);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(c.random->Next(), Xor128Next(&reference)) << c.name << " draw " << i;
    }
}

TEST_F(RandomGeneratorsTest, FastRandomHandValues)
{
    // The default words are SetSeed(51238867)'s; its first draw is 1815614040.
    EXPECT_EQ(vo::New<FastRandom_o>()->Next(), 1815614040u);
    auto* zero = vo::New<FastRandom_o>(int32_t{0});
    EXPECT_EQ(zero->Next(), 3656013424u);
    EXPECT_EQ(zero->Next(), 780958053u);

    // Range(5, 5): the span is 0, so the raw draw is added to 5; (0, 1) is
    // always 0; both take exactly one step.
    auto* a = vo::New<FastRandom_o>();
    auto* b = vo::New<FastRandom_o>();
    EXPECT_EQ(a->Range(5, 5), static_cast<int32_t>(5u + b->Next()));
    EXPECT_EQ(a->RangeInt(5, 5), static_cast<int32_t>(5u + b->Next()));
    for (int i = 0; i < 50; ++i)
    {
        EXPECT_EQ(a->Range(0, 1), 0);
        b->Next();
    }
    EXPECT_EQ(a->Next(), b->Next());
    // A negative span works in unsigned arithmetic: 10 + draw mod 2^32 - 20.
    const uint32_t draw = b->Next();
    EXPECT_EQ(a->Range(10, -10), static_cast<int32_t>(10u + draw % static_cast<uint32_t>(-20)));
}

TEST_F(RandomGeneratorsTest, FastRandomFloatRangesWorkInDouble)
{
    auto* a = vo::New<FastRandom_o>(int32_t{12345});
    Xor128 reference = Xor128Seeded(12345u);
    for (int i = 0; i < 200; ++i)
    {
        const double unit = static_cast<double>(Xor128Next(&reference)) / 4294967295.0;
        ASSERT_EQ(a->Range(-2.5f, 7.25f), static_cast<float>(-2.5 + 9.75 * unit)) << i;
        const double unitD = static_cast<double>(Xor128Next(&reference)) / 4294967295.0;
        ASSERT_EQ(a->Range(1.0, 3.0), 1.0 + 2.0 * unitD) << i;
    }
    // Both ends come out exactly: a state whose next draw is 0 gives min, one
    // whose next draw is 4294967295 gives max. With w = 0 the draw is
    // t ^ (t >> 8) for t = x ^ (x << 11); t = 0xFF00FF00 makes it all ones.
    const uint32_t t = 0xFF00FF00u;
    uint32_t x = 0;
    for (int bit = 0; bit < 32; ++bit)
        x |= (((t >> bit) ^ (bit >= 11 ? x >> (bit - 11) : 0u)) & 1u) << bit;
    ASSERT_EQ(x ^ (x << 11), t);
    auto* edge = vo::New<FastRandom_o>();
    edge->x = x;
    edge->w = 0;
    EXPECT_EQ(edge->Range(-1.5f, 3.25f), 3.25f);
    edge->x = 0;
    edge->w = 0;
    EXPECT_EQ(edge->Range(-1.5f, 3.25f), -1.5f);
}

TEST_F(RandomGeneratorsTest, LcgRandomFollowsItsStep)
{
    auto* lcg = vo::New<LcgRandom_o>();
    EXPECT_EQ(lcg->Next(), 11210);
    EXPECT_EQ(lcg->seed, 734667594u);

    uint32_t seed = 42u;
    lcg->SetSeed(42);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(lcg->Next(), static_cast<int32_t>(LcgNext(&seed))) << i;

    // Range(1, 6) is a die: every face, nothing else.
    bool seen[7] = {};
    for (int i = 0; i < 600; ++i)
    {
        const int32_t face = lcg->Range(1, 6);
        ASSERT_GE(face, 1);
        ASSERT_LE(face, 6);
        seen[face] = true;
    }
    for (int face = 1; face <= 6; ++face)
        EXPECT_TRUE(seen[face]) << face;
    // The whole range has a span of 0: the raw step is added.
    uint32_t copy = lcg->seed;
    EXPECT_EQ(lcg->Range(INT32_MIN, INT32_MAX), static_cast<int32_t>(static_cast<uint32_t>(INT32_MIN) + LcgNext(&copy)));
    const int32_t raw = static_cast<int32_t>(LcgNext(&copy));
    EXPECT_EQ(lcg->Range(0.0f, 2.0f), static_cast<float>(2.0 * (raw / 32767.0)));
}
} // namespace
