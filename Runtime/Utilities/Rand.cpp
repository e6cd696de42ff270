#include "Runtime/Utilities/Rand.h"

#include "Runtime/Utilities/Log.h"

#include <cstdlib>
#include <ctime>

void Rand::ReportUnseeded()
{
    // Mode 2: an assert entry.
    LogStringToConsole("Rand was used before it was seeded: an all-zero xorshift state only ever returns zeros", 0,
                       __FILE__, __LINE__, 2, 0, 0, nullptr);
    abort();
}

Rand& GetGlobalRand()
{
    // Seeded on first use; the initialiser below makes that first use happen
    // while the program loads, and a caller running during static
    // initialisation still gets a seeded state.
    static Rand s_GlobalRand(static_cast<uint32_t>(time(nullptr)));
    return s_GlobalRand;
}

namespace
{
struct GlobalRandSeeder
{
    GlobalRandSeeder() { GetGlobalRand(); }
} s_GlobalRandSeeder;
}
