// The end of a test program's managed objects: the core module's curves,
// gradients and offsets free their engine values from their finalisers, and
// a leak check sees the collector's heap as no root, so the tests collect
// their garbage and run its finalisers before the check.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

#include <cstddef>

namespace testgarbage
{
// Zeroes the stack below the caller: the collector scans the stack
// conservatively, and addresses that finished calls left there would keep
// their objects alive.
[[gnu::noinline]] inline void ClearStackBelow()
{
    volatile unsigned char area[64 * 1024];
    for (size_t i = 0; i < sizeof(area); ++i)
        area[i] = 0;
}

// Collects and runs the finalisers until a collection finds nothing more to
// finalise (a finaliser may leave garbage behind it). Main thread.
inline void CollectTestGarbage()
{
    for (int round = 0; round < 8; ++round)
    {
        ClearStackBelow();
        vo::Collect();
        if (vo::RunPendingFinalizers() == 0 && round > 0)
            break;
    }
}
} // namespace testgarbage
