// Float-to-half conversion for vertex, particle and texture data: table
// driven, rounding to nearest with ties away from zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Indexed by a float's 8-bit biased exponent: the half-float pattern shifted
// left by one (the extra low bit takes part in rounding) in the low 16 bits,
// and the right shift of the float's mantissa in bits 16..20. Written once by
// InitHalfConversionTable during runtime initialisation, read-only afterwards;
// until then it is all zero and every conversion yields signed zero.
extern uint32_t HalfConversionTable[256];

// Fills HalfConversionTable. Registered with the runtime initialise-and-cleanup
// list at order 0 (no cleanup), so the player's start-up runs it. Idempotent;
// main thread, before any other thread converts. userData is unused (the
// registration's calling form).
void InitHalfConversionTable(void* userData = nullptr);

// The half-precision bit pattern of f: rounded to nearest, ties away from
// zero; magnitudes of 65520 and above become infinity, magnitudes from 2^-25
// up to the smallest subnormal become the smallest subnormal, smaller ones
// signed zero; a NaN stays a NaN. Any thread once the table is filled.
inline uint16_t FloatToHalf(float f)
{
    uint32_t bits;
    memcpy(&bits, &f, sizeof(bits));
    uint32_t entry = HalfConversionTable[(bits >> 23) & 0xFF];
    uint32_t v = (entry & 0xFFFF) | ((bits & 0x7FFFFF) >> ((entry >> 16) & 0x1F));
    uint32_t h;
    if ((bits & 0x7FFFFFFF) > 0x7F800000)
        h = ((v >> 1) & 0x7FFF) | 0x100;
    else
        h = ((v & 0xFFFF) + 1) >> 1;
    return static_cast<uint16_t>(((bits >> 16) & 0x8000) | h);
}

// FloatToHalf over count floats. On processors with the F16C conversion
// instructions (checked once) eight floats (four without AVX2) are converted
// at a time by them, with the same results as the table bit for bit;
// elsewhere the table path below. Any thread once the table is filled.
void FloatToHalfArray(const float* in, uint16_t* out, size_t count);

// The two ways FloatToHalfArray chooses between, for tests and benchmarks.
// The F16C one returns false and writes nothing when the processor lacks it;
// with wide false it converts four at a time even where AVX2 would allow
// eight (so that tests reach both widths on one machine).
void FloatToHalfArrayTable(const float* in, uint16_t* out, size_t count);
bool FloatToHalfArrayF16C(const float* in, uint16_t* out, size_t count, bool wide = true);
bool HasF16CHalfConversion();
