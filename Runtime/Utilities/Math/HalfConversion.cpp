#include "Runtime/Utilities/Math/HalfConversion.h"

#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <cpuid.h>
#include <immintrin.h>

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

void FloatToHalfArrayTable(const float* in, uint16_t* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out[i] = FloatToHalf(in[i]);
}

namespace
{
// CPUID leaf 1: ECX bit 29 F16C, bit 28 AVX (the instructions use its
// encoding), bit 27 OSXSAVE; and the operating system must save the vector
// registers (XCR0 bits 1 and 2).
bool DetectF16C()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    const unsigned needed = (1u << 29) | (1u << 28) | (1u << 27);
    if ((ecx & needed) != needed)
        return false;
    unsigned xcr0Low = 0, xcr0High = 0;
    __asm__("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
    return (xcr0Low & 6u) == 6u;
}

// The table rounds to nearest with ties away from zero, which the hardware
// does not offer. The same result comes from adding half a step of the
// half-float grid at the float's magnitude (2^(e-11), or 2^-25 in the
// subnormal range; the sum is exact where it matters) and converting with
// truncation. What truncation gets wrong is fixed around it: magnitudes below
// 2^-25 become zero, magnitudes from 65520 up become infinity (truncation
// would stop at 65504), and a group holding a NaN goes through the table,
// which marks NaNs differently from the hardware.
__attribute__((target("f16c,sse4.1"))) void ConvertF16C(const float* in, uint16_t* out, size_t count)
{
    const __m128i magnitudeMask = _mm_set1_epi32(0x7FFFFFFF);
    const __m128i exponentMask = _mm_set1_epi32(0x7F800000);
    const __m128i gridShift = _mm_set1_epi32(11 << 23);
    const __m128i subnormalHalfStep = _mm_set1_epi32(102 << 23); // 2^-25
    const __m128i belowHalfStep = _mm_set1_epi32((102 << 23) - 1);
    const __m128i overflowFrom = _mm_set1_epi32(0x477FF000 - 1); // 65520
    const __m128i infinity = _mm_set1_epi32(0x7F800000);
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        __m128i magnitude = _mm_and_si128(bits, magnitudeMask);
        if (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(magnitude, infinity))) != 0)
        {
            FloatToHalfArrayTable(in + i, out + i, 4);
            continue;
        }
        __m128i sign = _mm_andnot_si128(magnitudeMask, bits);
        __m128i halfStep =
            _mm_max_epi32(_mm_sub_epi32(_mm_and_si128(magnitude, exponentMask), gridShift), subnormalHalfStep);
        __m128 rounded = _mm_add_ps(_mm_castsi128_ps(magnitude), _mm_castsi128_ps(halfStep));
        __m128i tiny = _mm_cmpgt_epi32(magnitude, belowHalfStep);
        __m128i large = _mm_cmpgt_epi32(magnitude, overflowFrom);
        __m128i value = _mm_and_si128(_mm_castps_si128(rounded), tiny);
        value = _mm_blendv_epi8(value, infinity, large);
        __m128i halves = _mm_cvtps_ph(_mm_castsi128_ps(_mm_or_si128(value, sign)), _MM_FROUND_TO_ZERO);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), halves);
    }
    FloatToHalfArrayTable(in + i, out + i, count - i);
}

// The same eight at a time, where the processor also has AVX2.
__attribute__((target("avx2,f16c"))) void ConvertF16CAvx2(const float* in, uint16_t* out, size_t count)
{
    const __m256i magnitudeMask = _mm256_set1_epi32(0x7FFFFFFF);
    const __m256i exponentMask = _mm256_set1_epi32(0x7F800000);
    const __m256i gridShift = _mm256_set1_epi32(11 << 23);
    const __m256i subnormalHalfStep = _mm256_set1_epi32(102 << 23);
    const __m256i belowHalfStep = _mm256_set1_epi32((102 << 23) - 1);
    const __m256i overflowFrom = _mm256_set1_epi32(0x477FF000 - 1);
    const __m256i infinity = _mm256_set1_epi32(0x7F800000);
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        __m256i bits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        __m256i magnitude = _mm256_and_si256(bits, magnitudeMask);
        if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(magnitude, infinity))) != 0)
        {
            FloatToHalfArrayTable(in + i, out + i, 8);
            continue;
        }
        __m256i sign = _mm256_andnot_si256(magnitudeMask, bits);
        __m256i halfStep = _mm256_max_epi32(_mm256_sub_epi32(_mm256_and_si256(magnitude, exponentMask), gridShift),
                                            subnormalHalfStep);
        __m256 rounded = _mm256_add_ps(_mm256_castsi256_ps(magnitude), _mm256_castsi256_ps(halfStep));
        __m256i tiny = _mm256_cmpgt_epi32(magnitude, belowHalfStep);
        __m256i large = _mm256_cmpgt_epi32(magnitude, overflowFrom);
        __m256i value = _mm256_and_si256(_mm256_castps_si256(rounded), tiny);
        value = _mm256_blendv_epi8(value, infinity, large);
        __m128i halves = _mm256_cvtps_ph(_mm256_castsi256_ps(_mm256_or_si256(value, sign)), _MM_FROUND_TO_ZERO);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), halves);
    }
    ConvertF16C(in + i, out + i, count - i);
}

bool DetectAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

void ConvertWithF16C(const float* in, uint16_t* out, size_t count)
{
    static const bool hasAvx2 = DetectAvx2();
    if (hasAvx2)
        ConvertF16CAvx2(in, out, count);
    else
        ConvertF16C(in, out, count);
}

}

bool HasF16CHalfConversion()
{
    static const bool hasF16C = DetectF16C();
    return hasF16C;
}

bool FloatToHalfArrayF16C(const float* in, uint16_t* out, size_t count, bool wide)
{
    if (!HasF16CHalfConversion())
        return false;
    if (wide)
        ConvertWithF16C(in, out, count);
    else
        ConvertF16C(in, out, count);
    return true;
}

void FloatToHalfArray(const float* in, uint16_t* out, size_t count)
{
    if (HasF16CHalfConversion())
        ConvertWithF16C(in, out, count);
    else
        FloatToHalfArrayTable(in, out, count);
}

namespace
{
RegisterRuntimeInitializeAndCleanup s_HalfConversionTableRegistration(InitHalfConversionTable, nullptr, 0);
}
