// Back-off after a lost compare-and-swap of the lock-free containers: the
// loser waits a little before it reads the head again, so that the threads
// that share a head stop taking its cache line from each other on every try.
// The wait doubles with each loss up to a cap, and is spread by a per-thread
// random number so that losers of one race do not collide again.
#pragma once

#include <cstdint>

class AtomicBackoff
{
public:
    void Wait()
    {
        uint32_t spins = m_Limit;
        // A random part of the limit (at least half of it).
        uint32_t random = Next();
        spins = spins / 2 + (random & (spins / 2 | 1));
        for (uint32_t i = 0; i < spins; ++i)
            Pause();
        if (m_Limit < kMaxSpins)
            m_Limit *= 2;
    }

private:
    static const uint32_t kMaxSpins = 4096;

    static void Pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        __asm__ __volatile__("yield");
#endif
    }

    static uint32_t Next()
    {
        static thread_local uint32_t state = 0;
        if (state == 0)
            state = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&state) >> 4) | 1u;
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    uint32_t m_Limit = 4;
};
