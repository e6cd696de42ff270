// CreateMipMap beside stb_image_resize's box filter making the same chain
// level by level from the level above. stb reads neither RGB565 nor halves:
// its baselines for those are the same pixels as RGB24 bytes and as RGBA
// floats. For the volume the baseline halves both slices of every pair with
// the box filter (the slice averaging is extra work of ours). Goal: ratio at
// most 1.5. Then mode 3 (the filtered resize) against modes 1 and 2 on the
// same 2048 x 2048 -> 512 x 512 images, reported as ratios.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/MipMap.h"
#include "Runtime/Utilities/Math/HalfConversion.h"

#include <benchmark/benchmark.h>
#include <stb/stb_image_resize.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
struct MipChain
{
    std::vector<uint8_t> bytes;
    std::vector<size_t> offsets; // of each level
    std::vector<int> sizes;      // side of each level (square images, cubes)
};

MipChain MakeChain(int side, int depth, int bpp)
{
    MipChain chain;
    size_t offset = 0;
    int s = side, d = depth;
    const int count = CalculateMipMapCount(side, side, depth);
    for (int i = 0; i < count; ++i)
    {
        chain.offsets.push_back(offset);
        chain.sizes.push_back(s);
        offset += size_t(s) * s * d * bpp;
        s = std::max(s / 2, 1);
        d = std::max(d / 2, 1);
    }
    chain.bytes.resize(offset + 16);
    uint32_t seed = 12345;
    for (size_t i = 0; i < chain.offsets[1 < count ? 1 : 0]; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        chain.bytes[i] = uint8_t(seed >> 16);
    }
    return chain;
}

void FillHalves(MipChain& chain)
{
    uint16_t* h = reinterpret_cast<uint16_t*>(chain.bytes.data());
    for (size_t i = 0; i < chain.offsets[1] / 2; ++i)
        h[i] = FloatToHalf(float(i % 1021) / 1021.0f);
}

// stb's box halving of every level from the one above; depth slices each.
void StbBoxChain(MipChain& chain, int depth, stbir_datatype type, int channels, int bpp)
{
    int d = depth;
    for (size_t level = 1; level < chain.offsets.size(); ++level)
    {
        const int s = chain.sizes[level - 1], n = chain.sizes[level];
        const int nd = std::max(d / 2, 1);
        // A volume level halves both slices of each pair (into the same
        // target slice, without averaging them).
        const int slices = d > 1 ? 2 * nd : 1;
        for (int slice = 0; slice < slices; ++slice)
            stbir_resize(chain.bytes.data() + chain.offsets[level - 1] + size_t(s) * s * bpp * slice, s, s, s * bpp,
                         chain.bytes.data() + chain.offsets[level] + size_t(n) * n * bpp * (d > 1 ? slice / 2 : 0), n, n,
                         n * bpp, type, channels, STBIR_ALPHA_CHANNEL_NONE, STBIR_FLAG_ALPHA_PREMULTIPLIED,
                         STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX, STBIR_FILTER_BOX,
                         STBIR_COLORSPACE_LINEAR, nullptr);
        d = nd;
    }
}

void RunMipMap(benchmark::State& state, int side, int depth, TextureFormat format, int bpp, stbir_datatype stbType,
               int stbChannels, int stbBpp)
{
    InitHalfConversionTable();
    MipChain ours = MakeChain(side, depth, bpp);
    if (format == kTexFormatRGBAHalf)
        FillHalves(ours);
    MipChain theirs = MakeChain(side, depth, stbBpp);
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            CreateMipMap(ours.bytes.data(), side, side, depth, format);
            benchmark::ClobberMemory();
        },
        [&] {
            StbBoxChain(theirs, depth, stbType, stbChannels, stbBpp);
            benchmark::ClobberMemory();
        });
}

void BM_CreateMipMap_RGBA32_2048(benchmark::State& state)
{
    RunMipMap(state, 2048, 1, kTexFormatRGBA32, 4, STBIR_TYPE_UINT8, 4, 4);
}
void BM_CreateMipMap_RGB565_2048(benchmark::State& state)
{
    RunMipMap(state, 2048, 1, kTexFormatRGB565, 2, STBIR_TYPE_UINT8, 3, 3);
}
void BM_CreateMipMap_RGBAHalf_2048(benchmark::State& state)
{
    RunMipMap(state, 2048, 1, kTexFormatRGBAHalf, 8, STBIR_TYPE_FLOAT, 4, 16);
}
void BM_CreateMipMap_RGBA32_Volume128(benchmark::State& state)
{
    RunMipMap(state, 128, 128, kTexFormatRGBA32, 4, STBIR_TYPE_UINT8, 4, 4);
}
BENCHMARK(BM_CreateMipMap_RGBA32_2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateMipMap_RGB565_2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateMipMap_RGBAHalf_2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateMipMap_RGBA32_Volume128)->Unit(benchmark::kMillisecond);

// Mode 3 against the blit of mode baselineMode, 2048 x 2048 into 512 x 512.
void RunResize(benchmark::State& state, TextureFormat format, BlitMode baselineMode)
{
    Image source(2048, 2048, format);
    uint32_t seed = 99;
    const size_t bytes = size_t(source.GetRowBytes()) * source.GetHeight();
    if (format == kTexFormatRGBAFloat)
    {
        float* f = reinterpret_cast<float*>(source.GetImageData());
        for (size_t i = 0; i < bytes / 4; ++i)
            f[i] = float(i % 997) / 997.0f;
    }
    else
        for (size_t i = 0; i < bytes; ++i)
        {
            seed = seed * 1103515245u + 12345u;
            source.GetImageData()[i] = uint8_t(seed >> 16);
        }
    Image filtered(512, 512, format), plain(512, 512, format);
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            filtered.BlitImage(source, kBlitHighQualityScale);
            benchmark::ClobberMemory();
        },
        [&] {
            plain.BlitImage(source, baselineMode);
            benchmark::ClobberMemory();
        });
}

void BM_HighQualityVsPoint_RGBA32(benchmark::State& state)
{
    RunResize(state, kTexFormatRGBA32, kBlitPointScale);
}
void BM_HighQualityVsBilinear_RGBA32(benchmark::State& state)
{
    RunResize(state, kTexFormatRGBA32, kBlitBilinearScale);
}
void BM_HighQualityVsPoint_RGBAFloat(benchmark::State& state)
{
    RunResize(state, kTexFormatRGBAFloat, kBlitPointScale);
}
void BM_HighQualityVsBilinear_RGBAFloat(benchmark::State& state)
{
    RunResize(state, kTexFormatRGBAFloat, kBlitBilinearScale);
}
BENCHMARK(BM_HighQualityVsPoint_RGBA32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HighQualityVsBilinear_RGBA32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HighQualityVsPoint_RGBAFloat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HighQualityVsBilinear_RGBAFloat)->Unit(benchmark::kMillisecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
