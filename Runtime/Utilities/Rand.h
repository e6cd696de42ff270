// The engine's pseudo-random generator: Marsaglia's xorshift128, one state of
// four words, and a four-lane form for per-particle randomness.
#pragma once

#include <cstdint>

class Rand
{
public:
    // The unseeded, all-zero state. Drawing from it is a fault (the generator
    // would return zeros forever): builds with assertions stop there.
    Rand() = default;
    explicit Rand(uint32_t seed) { SetSeed(seed); }

    // x = seed, y = seed·1812433253 + 1, z = seed·88293849 + 1812433254,
    // w = seed·1790253981 + 1900727103 (modulo 2^32). Every seed, 0 included,
    // gives a usable state.
    void SetSeed(uint32_t seed)
    {
        x = seed;
        y = seed * 1812433253U + 1U;
        z = seed * 88293849U + 1812433254U;
        w = seed * 1790253981U + 1900727103U;
    }

    // One xorshift128 step; the result is the new w. A state that was never
    // seeded asserts (log entry of type assert, then abort) in builds with
    // assertions. Not synchronised: one thread per state.
    uint32_t Get()
    {
#if !defined(NDEBUG)
        if ((x | y | z | w) == 0)
            ReportUnseeded();
#endif
        uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    [[noreturn]] static void ReportUnseeded();

    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t z = 0;
    uint32_t w = 0;
};

// Four xorshift128 generators side by side: lane i of x, y, z and w together is
// one generator, so that four-wide code steps all lanes at once.
class Rand4
{
public:
    Rand4() = default;
    explicit Rand4(uint32_t seed) { SetSeed(seed); }

    // Lane i (0..3) is seeded as Rand::SetSeed(seed + 367·i).
    void SetSeed(uint32_t seed)
    {
        for (int i = 0; i < 4; ++i)
        {
            Rand lane(seed + 367U * static_cast<uint32_t>(i));
            x[i] = lane.x;
            y[i] = lane.y;
            z[i] = lane.z;
            w[i] = lane.w;
        }
    }

    // One step of every lane; out[i] is lane i's new w. An unseeded lane
    // asserts as Rand::Get does.
    void Get(uint32_t out[4])
    {
        for (int i = 0; i < 4; ++i)
        {
#if !defined(NDEBUG)
            if ((x[i] | y[i] | z[i] | w[i]) == 0)
                Rand::ReportUnseeded();
#endif
            uint32_t t = x[i] ^ (x[i] << 11);
            x[i] = y[i];
            y[i] = z[i];
            z[i] = w[i];
            w[i] = w[i] ^ (w[i] >> 19) ^ t ^ (t >> 8);
            out[i] = w[i];
        }
    }

    uint32_t x[4] = {};
    uint32_t y[4] = {};
    uint32_t z[4] = {};
    uint32_t w[4] = {};
};

// The shared state behind the script random functions, seeded when the
// program is loaded with the calendar time in seconds. Unsynchronised: main
// thread only.
Rand& GetGlobalRand();
