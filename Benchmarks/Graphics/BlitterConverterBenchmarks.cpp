// The blitter's converters over a 1024 x 1024 image, row by row as the image
// blits run them, beside two baselines in alternating rounds: memcpy of the
// bytes the conversion writes (the ceiling) and a plain per-pixel loop doing
// the same conversion (the floor). Goals: the byte permutations (RGBA32 into
// ARGB32, and the chain of RGBA32 into BGRA32 through ARGB32) at most 0.5 of
// the plain loop's time and within 3x memcpy; the others reported. Then the
// float-to-half converter in ns per value beside F16C's _cvtss_sh (different
// rounding; the speed is compared): goal ratio at most 4. The ratio counter is
// engine time over baseline time.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Graphics/BlitterConverter.h"
#include "Runtime/Utilities/Math/HalfConversion.h"

#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr size_t kBlitBenchSide = 1024;
constexpr size_t kBlitBenchPixels = kBlitBenchSide * kBlitBenchSide;

std::vector<uint8_t> BlitBenchRandomBytes(size_t size)
{
    std::mt19937 random(7);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes)
        b = uint8_t(random());
    return bytes;
}

// Our converter over the image, one row of 1024 pixels at a time.
void BlitBenchConvertImage(BlitConverter& converter, const uint8_t* src, size_t srcBpp, uint8_t* dst, size_t dstBpp)
{
    for (size_t row = 0; row < kBlitBenchSide; ++row)
    {
        BlitSpan span = {};
        span.src = src + row * kBlitBenchSide * srcBpp;
        span.dst = dst + row * kBlitBenchSide * dstBpp;
        span.count = kBlitBenchSide;
        RunBlitConverter(converter, span);
    }
}

void BlitBenchPlainRGBA32ToARGB32(const uint8_t* s, uint8_t* d)
{
    for (size_t i = 0; i < kBlitBenchPixels; ++i, s += 4, d += 4)
    {
        d[0] = s[3];
        d[1] = s[0];
        d[2] = s[1];
        d[3] = s[2];
    }
}

void BlitBenchPlainRGBA32ToBGRA32(const uint8_t* s, uint8_t* d)
{
    for (size_t i = 0; i < kBlitBenchPixels; ++i, s += 4, d += 4)
    {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        d[3] = s[3];
    }
}

void BlitBenchPlainRGB565ToRGBA32(const uint8_t* s, uint8_t* d)
{
    for (size_t i = 0; i < kBlitBenchPixels; ++i, s += 2, d += 4)
    {
        const uint32_t w = uint32_t(s[0]) | (uint32_t(s[1]) << 8);
        const uint32_t r = (w >> 11) & 31, g = (w >> 5) & 63, b = w & 31;
        d[0] = uint8_t((r << 3) | (r >> 2));
        d[1] = uint8_t((g << 2) | (g >> 4));
        d[2] = uint8_t((b << 3) | (b >> 2));
        d[3] = 255;
    }
}

void BlitBenchPlainRGBA32ToRGBAHalf(const uint8_t* s, uint8_t* d)
{
    uint16_t* out = reinterpret_cast<uint16_t*>(d);
    for (size_t i = 0; i < kBlitBenchPixels * 4; ++i)
        out[i] = FloatToHalf(s[i] * (1.0f / 255.0f));
}

typedef void (*BlitBenchPlainLoop)(const uint8_t*, uint8_t*);

// baseline 0: memcpy of the destination's bytes; 1: the plain loop.
void BlitBenchConversion(benchmark::State& state, TextureFormat from, TextureFormat to, size_t srcBpp, size_t dstBpp,
                         BlitBenchPlainLoop plain)
{
    InitHalfConversionTable();
    const std::vector<uint8_t> src = BlitBenchRandomBytes(kBlitBenchPixels * srcBpp);
    const std::vector<uint8_t> copySource = BlitBenchRandomBytes(kBlitBenchPixels * dstBpp);
    std::vector<uint8_t> ours(kBlitBenchPixels * dstBpp);
    std::vector<uint8_t> theirs(kBlitBenchPixels * dstBpp);
    BlitConverter converter = GetFormatConverter(from, to);
    if (!converter.CanConvert())
    {
        state.SkipWithError("no converter");
        return;
    }
    BlitBenchConvertImage(converter, src.data(), srcBpp, ours.data(), dstBpp);
    plain(src.data(), theirs.data());
    if (ours != theirs)
    {
        state.SkipWithError("the converter and the plain loop disagree");
        return;
    }
    auto engine = [&] {
        BlitBenchConvertImage(converter, src.data(), srcBpp, ours.data(), dstBpp);
        benchmark::DoNotOptimize(ours.data());
        benchmark::ClobberMemory();
    };
    if (state.range(0) == 0)
        BenchmarkRatio::Run(state, int64_t(kBlitBenchPixels), engine, [&] {
            std::memcpy(theirs.data(), copySource.data(), theirs.size());
            benchmark::DoNotOptimize(theirs.data());
            benchmark::ClobberMemory();
        });
    else
        BenchmarkRatio::Run(state, int64_t(kBlitBenchPixels), engine, [&] {
            plain(src.data(), theirs.data());
            benchmark::DoNotOptimize(theirs.data());
            benchmark::ClobberMemory();
        });
    state.SetBytesProcessed(int64_t(state.iterations() * kBlitBenchPixels * dstBpp * 2));
}

void BM_BlitRGBA32ToARGB32(benchmark::State& state)
{
    BlitBenchConversion(state, kTexFormatRGBA32, kTexFormatARGB32, 4, 4, &BlitBenchPlainRGBA32ToARGB32);
}

void BM_BlitRGB565ToRGBA32(benchmark::State& state)
{
    BlitBenchConversion(state, kTexFormatRGB565, kTexFormatRGBA32, 2, 4, &BlitBenchPlainRGB565ToRGBA32);
}

void BM_BlitRGBA32ToRGBAHalf(benchmark::State& state)
{
    BlitBenchConversion(state, kTexFormatRGBA32, kTexFormatRGBAHalf, 4, 8, &BlitBenchPlainRGBA32ToRGBAHalf);
}

// No direct converter: RGBA32 into ARGB32, then ARGB32 into BGRA32.
void BM_BlitChainRGBA32ToBGRA32(benchmark::State& state)
{
    BlitBenchConversion(state, kTexFormatRGBA32, kTexFormatBGRA32, 4, 4, &BlitBenchPlainRGBA32ToBGRA32);
}

constexpr size_t kHalfBenchValues = 4096;

std::vector<float> HalfBenchValues()
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> range(-2.0f, 2.0f);
    std::vector<float> values(kHalfBenchValues);
    for (float& v : values)
        v = range(random) * (random() % 4 == 0 ? 1000.0f : 1.0f);
    return values;
}

__attribute__((target("f16c"), noinline)) void HalfBenchF16C(const float* in, uint16_t* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out[i] = _cvtss_sh(in[i], _MM_FROUND_TO_NEAREST_INT);
}

// The RFloat into RHalf converter over one row, ns per value.
void BM_BlitFloatToHalfVsF16C(benchmark::State& state)
{
    InitHalfConversionTable();
    if (!HasF16CHalfConversion())
    {
        state.SkipWithError("the processor has no F16C");
        return;
    }
    const std::vector<float> values = HalfBenchValues();
    std::vector<uint16_t> ours(kHalfBenchValues);
    std::vector<uint16_t> theirs(kHalfBenchValues);
    BlitFunction convert = GetFloatBlitFunction(kTexFormatRFloat, kTexFormatRHalf);
    BlitSpan span = {};
    span.src = reinterpret_cast<const uint8_t*>(values.data());
    span.dst = reinterpret_cast<uint8_t*>(ours.data());
    span.count = kHalfBenchValues;
    BenchmarkRatio::Run(
        state, int64_t(kHalfBenchValues),
        [&] {
            convert(span);
            benchmark::DoNotOptimize(ours.data());
            benchmark::ClobberMemory();
        },
        [&] {
            HalfBenchF16C(values.data(), theirs.data(), kHalfBenchValues);
            benchmark::DoNotOptimize(theirs.data());
            benchmark::ClobberMemory();
        });
}
} // namespace

BENCHMARK(BM_BlitRGBA32ToARGB32)->ArgName("plainloop")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitChainRGBA32ToBGRA32)->ArgName("plainloop")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitRGB565ToRGBA32)->ArgName("plainloop")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitRGBA32ToRGBAHalf)->ArgName("plainloop")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitFloatToHalfVsF16C);

DOROD_ENGINE_BENCHMARK_MAIN()
