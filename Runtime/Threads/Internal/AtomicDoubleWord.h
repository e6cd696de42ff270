// The 128-bit compare-and-swap of the lock-free containers.
//
// The __sync builtin with -mcx16 compiles to an inline lock cmpxchg16b (the
// __atomic forms would call into libatomic, which may take a lock). Only the
// swap is 128-bit: each half is read with its own 64-bit atomic load, and a
// torn pair simply fails the following swap.
#pragma once

#include <cstdint>

typedef unsigned __int128 AtomicDoubleWord;

#if !defined(__GCC_HAVE_SYNC_COMPARE_AND_SWAP_16)
#error "The lock-free containers need the 128-bit compare-and-swap (build with -mcx16)."
#endif

// Swaps *target from expected to desired when it holds expected; full barrier.
// target must be 16-byte aligned.
inline bool AtomicCompareExchangeDoubleWord(AtomicDoubleWord* target, AtomicDoubleWord expected, AtomicDoubleWord desired)
{
    return __sync_bool_compare_and_swap(target, expected, desired);
}

inline AtomicDoubleWord MakeDoubleWord(const void* low, uint64_t high)
{
    return static_cast<AtomicDoubleWord>(reinterpret_cast<uintptr_t>(low)) | (static_cast<AtomicDoubleWord>(high) << 64);
}
