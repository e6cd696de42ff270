#include "Runtime/Utilities/Math/HalfConversion.h"

#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <cpuid.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

// clang before 15 has no _Float16 on x86; its __fp16 storage type converts
// with the same rounding.
#if defined(__clang__) && __clang_major__ < 15
typedef __fp16 CompilerHalf;
#else
typedef _Float16 CompilerHalf;
#endif

namespace
{
float FromBits(uint32_t bits)
{
    float f;
    memcpy(&f, &bits, sizeof(f));
    return f;
}

uint16_t CompilerHalfBits(float f)
{
    CompilerHalf h = static_cast<CompilerHalf>(f);
    uint16_t bits;
    memcpy(&bits, &h, sizeof(bits));
    return bits;
}

// The magnitude a half pattern stands for, with the pattern above the largest
// finite half standing for 65536 (where rounding up from 65504 lands).
double HalfMagnitude(uint16_t bits)
{
    uint16_t magnitude = bits & 0x7FFF;
    if (magnitude >= 0x7C00)
        return 65536.0;
    CompilerHalf h;
    memcpy(&h, &magnitude, sizeof(h));
    return static_cast<double>(h);
}

class HalfConversion : public testing::Test
{
protected:
    static void SetUpTestSuite() { InitHalfConversionTable(); }
};
}

TEST_F(HalfConversion, TableIsRegisteredForRuntimeInitialisationAtOrderZero)
{
    RuntimeInitializeTable& table = RegisterRuntimeInitializeAndCleanup::GetTable();
    int found = 0;
    for (int i = 0; i < table.GetCount(); ++i)
    {
        const RuntimeInitializeTable::Entry& entry = table.GetEntry(i);
        if (entry.initialize == &InitHalfConversionTable)
        {
            ++found;
            EXPECT_EQ(entry.order, 0);
            EXPECT_EQ(entry.cleanup, nullptr);
        }
    }
    EXPECT_EQ(found, 1);
}

TEST_F(HalfConversion, TableEntriesAtTheRangeBoundaries)
{
    struct Case
    {
        int e;
        uint32_t base;
        uint32_t shift;
    };
    const Case cases[] = {
        {-127, 0, 24},    {-26, 0, 24},     {-25, 1, 23},     {-20, 0x20, 18}, {-15, 0x400, 13},
        {-14, 0x800, 12}, {0, 0x7800, 12},  {15, 0xF000, 12}, {16, 0xF800, 24}, {127, 0xF800, 24},
        {128, 0xF800, 12},
    };
    for (const Case& c : cases)
    {
        uint32_t entry = HalfConversionTable[c.e + 127];
        EXPECT_EQ(entry & 0xFFFF, c.base) << "e = " << c.e;
        EXPECT_EQ((entry >> 16) & 0x1F, c.shift) << "e = " << c.e;
    }
}

TEST_F(HalfConversion, ValuesWorkedOutByHand)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    const Case cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {65504.0f, 0x7BFF},
        {65519.996f, 0x7BFF},
        {65520.0f, 0x7C00},
        {1.0e10f, 0x7C00},
        {-0.0f, 0x8000},
        {0.0f, 0x0000},
        {std::ldexp(1.0f, -25), 0x0001},           // ties with zero: away
        {std::ldexp(1.0f, -26), 0x0000},
        {std::ldexp(1.0f, -24), 0x0001},           // smallest subnormal
        {std::ldexp(1.0f, -14), 0x0400},           // smallest normal
        {1.0f + std::ldexp(1.0f, -11), 0x3C01},    // tie: away from zero (even would give 0x3C00)
        {-(1.0f + std::ldexp(1.0f, -11)), 0xBC01},
        {std::numeric_limits<float>::infinity(), 0x7C00},
        {-std::numeric_limits<float>::infinity(), 0xFC00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalf(c.value), c.half) << "value " << c.value;

    for (uint32_t nanBits : {0x7FC00000u, 0x7F800001u, 0xFFFFFFFFu})
    {
        uint16_t h = FloatToHalf(FromBits(nanBits));
        EXPECT_EQ(h & 0x7C00, 0x7C00);
        EXPECT_NE(h & 0x03FF, 0) << std::hex << nanBits;
        EXPECT_EQ(h & 0x8000, (nanBits >> 16) & 0x8000);
    }
}

// Every 32-bit pattern, split into 16 slices (spread over the test shards)
// and each slice over threads. The compiler's _Float16 conversion rounds to
// nearest even, so the two must agree everywhere except on exact ties, where
// ours rounds away from zero; NaNs must stay NaNs of the same sign.
namespace
{
// The exhaustive passes check every float; sanitizer builds, many times
// slower, check one run of kSampleRun floats in every kSampleStride runs, an
// odd count so that the runs fall on both values of the bits above a run (and
// so on the rounding ties), which keeps them within the suite's time.
#if defined(DOROD_SANITIZE) || defined(DOROD_TSAN)
constexpr uint64_t kSampleStride = 251;
#else
constexpr uint64_t kSampleStride = 1;
#endif
constexpr uint64_t kSampleRun = 4096;

struct RangeResult
{
    uint64_t mismatches = 0;
    uint64_t ties = 0;
    uint64_t firstBad = UINT64_MAX;
};

// One input against the reference pattern; false for a disagreement that is
// not an exact tie settled away from zero.
inline bool CheckOne(uint32_t bits, uint16_t ours, uint16_t reference, RangeResult& result)
{
    if ((bits & 0x7FFFFFFF) > 0x7F800000)
        return (ours & 0x7C00) == 0x7C00 && (ours & 0x03FF) != 0 && (ours & 0x8000) == ((bits >> 16) & 0x8000);
    if (ours == reference)
        return true;
    double magnitude = std::fabs(static_cast<double>(FromBits(bits)));
    bool tie = (ours & 0x8000) == (reference & 0x8000) && (ours & 0x7FFF) == (reference & 0x7FFF) + 1 &&
               magnitude * 2.0 == HalfMagnitude(ours) + HalfMagnitude(reference);
    result.ties += tie ? 1 : 0;
    return tie;
}

template <class Reference>
inline void CheckRangeWith(uint64_t begin, uint64_t end, RangeResult& result, Reference reference)
{
    for (uint64_t i = begin; i < end; i = (i % kSampleRun == kSampleRun - 1) ? i + 1 + kSampleRun * (kSampleStride - 1) : i + 1)
    {
        uint32_t bits = static_cast<uint32_t>(i);
        float f = FromBits(bits);
        if (!CheckOne(bits, FloatToHalf(f), reference(f), result))
        {
            ++result.mismatches;
            result.firstBad = std::min(result.firstBad, i);
        }
    }
}

// The same loop compiled for processors with the F16C conversion
// instructions, which the compiler then uses for _Float16; much faster than
// its software conversion, which the other version keeps for processors
// without them.
__attribute__((target("f16c"))) void CheckRangeF16C(uint64_t begin, uint64_t end, RangeResult& result)
{
    CheckRangeWith(begin, end, result, [](float f) {
        CompilerHalf h = static_cast<CompilerHalf>(f);
        uint16_t bits;
        memcpy(&bits, &h, sizeof(bits));
        return bits;
    });
}

void CheckRangeSoftware(uint64_t begin, uint64_t end, RangeResult& result)
{
    CheckRangeWith(begin, end, result, CompilerHalfBits);
}
}

class HalfConversionExhaustive : public HalfConversion, public testing::WithParamInterface<uint32_t>
{
};

TEST_P(HalfConversionExhaustive, AgreesWithTheCompilerExceptOnTies)
{
    const uint64_t kSliceSize = uint64_t(1) << 28;
    const uint64_t sliceBegin = uint64_t(GetParam()) * kSliceSize;
    const unsigned threadCount = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    // CPUID leaf 1, ECX bit 29 (clang 14 does not know "f16c" as a
    // __builtin_cpu_supports feature).
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    const bool f16c = __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & (1u << 29)) != 0;

    std::vector<RangeResult> results(threadCount);
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < threadCount; ++w)
    {
        threads.emplace_back([&, w] {
            uint64_t begin = sliceBegin + kSliceSize * w / threadCount;
            uint64_t end = sliceBegin + kSliceSize * (w + 1) / threadCount;
            if (f16c)
                CheckRangeF16C(begin, end, results[w]);
            else
                CheckRangeSoftware(begin, end, results[w]);
        });
    }
    RangeResult total;
    for (unsigned w = 0; w < threadCount; ++w)
    {
        threads[w].join();
        total.mismatches += results[w].mismatches;
        total.ties += results[w].ties;
        total.firstBad = std::min(total.firstBad, results[w].firstBad);
    }

    EXPECT_EQ(total.mismatches, 0u) << "first bad input 0x" << std::hex << total.firstBad;
    // Ties that rounding to even settles differently lie only where a half
    // has a mantissa: biased float exponents 102 to 142, in slices 3 and 4 of
    // each sign. The other slices convert to zero or infinity throughout.
    uint32_t sliceOfSign = GetParam() & 7;
    if (sliceOfSign == 3 || sliceOfSign == 4)
        EXPECT_GT(total.ties, 0u);
    else
        EXPECT_EQ(total.ties, 0u);
}

INSTANTIATE_TEST_SUITE_P(Slices, HalfConversionExhaustive, testing::Range(0u, 16u));

// The array conversions against FloatToHalf on every 32-bit pattern, bit for
// bit: the F16C path (where the processor has it) eight and four at a time,
// and the table path, in chunks whose odd lengths also walk the tails.
class HalfConversionArrays : public HalfConversion, public testing::WithParamInterface<uint32_t>
{
};


TEST_P(HalfConversionArrays, BothPathsMatchTheScalarConversionOnEveryFloat)
{
    const uint64_t kSliceSize = uint64_t(1) << 28;
    const uint64_t sliceBegin = uint64_t(GetParam()) * kSliceSize;
    const unsigned threadCount = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    const bool f16c = HasF16CHalfConversion();
    std::vector<uint64_t> firstBad(threadCount, UINT64_MAX);
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < threadCount; ++w)
    {
        threads.emplace_back([&, w] {
            const size_t kChunk = 4093;
            std::vector<float> in(kChunk);
            std::vector<uint16_t> viaF16C(kChunk), viaNarrow(kChunk), viaTable(kChunk);
            uint64_t end = sliceBegin + kSliceSize * (w + 1) / threadCount;
            for (uint64_t at = sliceBegin + kSliceSize * w / threadCount; at < end;)
            {
                size_t count = static_cast<size_t>(std::min<uint64_t>(kChunk - (at & 3), end - at));
                for (size_t i = 0; i < count; ++i)
                    in[i] = FromBits(static_cast<uint32_t>(at + i));
                FloatToHalfArrayTable(in.data(), viaTable.data(), count);
                if (f16c)
                {
                    EXPECT_TRUE(FloatToHalfArrayF16C(in.data(), viaF16C.data(), count));
                    EXPECT_TRUE(FloatToHalfArrayF16C(in.data(), viaNarrow.data(), count, false));
                }
                else
                {
                    FloatToHalfArray(in.data(), viaF16C.data(), count);
                    FloatToHalfArray(in.data(), viaNarrow.data(), count);
                }
                for (size_t i = 0; i < count && firstBad[w] == UINT64_MAX; ++i)
                {
                    uint16_t expected = FloatToHalf(in[i]);
                    if (viaF16C[i] != expected || viaNarrow[i] != expected || viaTable[i] != expected)
                        firstBad[w] = at + i;
                }
                // Instrumented builds check one chunk in every kSampleStride
                // (still every region of every exponent); the others check
                // every float.
                at += count * kSampleStride;
            }
        });
    }
    for (unsigned w = 0; w < threadCount; ++w)
    {
        threads[w].join();
        EXPECT_EQ(firstBad[w], UINT64_MAX) << "first bad input 0x" << std::hex << firstBad[w];
    }
}

INSTANTIATE_TEST_SUITE_P(Slices, HalfConversionArrays, testing::Range(0u, 16u));

TEST_F(HalfConversion, ArrayConversionOfNothingWritesNothing)
{
    uint16_t out[2] = {0xABCD, 0xABCD};
    const float in[2] = {1.0f, 2.0f};
    FloatToHalfArray(in, out, 0);
    EXPECT_EQ(out[0], 0xABCD);
    FloatToHalfArray(in, out, 1);
    EXPECT_EQ(out[0], 0x3C00);
    EXPECT_EQ(out[1], 0xABCD);
}
