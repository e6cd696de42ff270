#include "Runtime/Utilities/Math/HalfConversion.h"

#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

uint32_t HalfConversionTable[256];

void InitHalfConversionTable(void*)
{
    for (int biased = 0; biased < 256; ++biased)
    {
        int e = biased - 127;
        uint32_t base;
        uint32_t shift;
        if (e < -25)
        {
            // Below half the smallest subnormal: zero.
            base = 0;
            shift = 24;
        }
        else if (e <= -15)
        {
            // Subnormal halves: the implicit one lands at bit 0 (e = -25) up
            // to bit 10 (e = -15) of the doubled pattern.
            base = 0x400u >> (-15 - e);
            shift = static_cast<uint32_t>(-2 - e);
        }
        else if (e <= 15)
        {
            base = static_cast<uint32_t>(e + 15) << 11;
            shift = 12;
        }
        else if (e <= 127)
        {
            // Too large: infinity, the mantissa shifted out entirely.
            base = 0xF800;
            shift = 24;
        }
        else
        {
            // Infinity and NaN keep the top mantissa bits.
            base = 0xF800;
            shift = 12;
        }
        HalfConversionTable[biased] = base | (shift << 16);
    }
}

namespace
{
RegisterRuntimeInitializeAndCleanup s_HalfConversionTableRegistration(InitHalfConversionTable, nullptr, 0);
}
