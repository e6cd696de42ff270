// The EXR writer beside OpenEXR: SaveEXRImageToMemory of a 1024 x 1024 RGBA
// image stored as HALF, fed four float planes (A, B, G, R) the way
// EncodeImageToEXR feeds it, beside Imf::RgbaOutputFile writing the same
// pixels as Imf::Rgba halves with the same compression into memory, for each
// compression (none, RLE, ZIPS, ZIP, PIZ). Ratios reported; goal for ZIP:
// ratio at most 1.5. Both write single-threaded. Counters: engine_bytes and
// baseline_bytes, the sizes of the two files.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Graphics/OpenEXRWriter.h"

#include <benchmark/benchmark.h>

#include <Imath/half.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfRgbaFile.h>
#include <OpenEXR/ImfThreading.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
const int kSize = 1024;

// An OpenEXR output stream into a growing byte vector, so that neither side
// pays for the file system.
class MemoryOStream : public Imf::OStream
{
public:
    MemoryOStream() : Imf::OStream("memory") {}

    void write(const char c[], int n) override
    {
        const size_t end = m_Position + static_cast<size_t>(n);
        if (end > m_Bytes.size())
            m_Bytes.resize(end);
        std::memcpy(m_Bytes.data() + m_Position, c, static_cast<size_t>(n));
        m_Position = end;
    }
    uint64_t tellp() override { return m_Position; }
    void seekp(uint64_t pos) override { m_Position = static_cast<size_t>(pos); }

    void Clear()
    {
        m_Bytes.clear();
        m_Position = 0;
    }
    size_t Size() const { return m_Bytes.size(); }

private:
    std::vector<char> m_Bytes;
    size_t m_Position = 0;
};

// Smooth gradients per channel with a little noise from a fixed-seed
// generator, in [0, 1.5]: neither trivial nor incompressible. Planes in the
// writer's channel order A, B, G, R, rows from the top.
struct BenchmarkImage
{
    std::vector<float> planes[4];
    std::vector<Imf::Rgba> rgba;

    BenchmarkImage()
    {
        const size_t count = static_cast<size_t>(kSize) * kSize;
        for (std::vector<float>& plane : planes)
            plane.resize(count);
        rgba.resize(count);
        uint32_t seed = 20261217;
        for (int y = 0; y < kSize; ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                const float u = static_cast<float>(x) / kSize, v = static_cast<float>(y) / kSize;
                float values[4] = {1.5f * u, 0.5f + 0.5f * std::sin(6.0f * v), u * v, 1.0f - 0.25f * v};  // R, G, B, A
                for (float& value : values)
                {
                    seed = seed * 1664525u + 1013904223u;
                    value += static_cast<float>((seed >> 24) & 0xFF) * (0.01f / 255.0f);
                }
                const size_t at = static_cast<size_t>(y) * kSize + x;
                planes[0][at] = values[3];
                planes[1][at] = values[2];
                planes[2][at] = values[1];
                planes[3][at] = values[0];
                rgba[at] = Imf::Rgba(values[0], values[1], values[2], values[3]);
            }
        }
    }
};

const BenchmarkImage& Image()
{
    static const BenchmarkImage image;
    return image;
}

struct CompressionPair
{
    int ours;
    Imf::Compression theirs;
};

const CompressionPair kCompressions[] = {
    {kEXRCompressionNone, Imf::NO_COMPRESSION}, {kEXRCompressionRLE, Imf::RLE_COMPRESSION},
    {kEXRCompressionZIPS, Imf::ZIPS_COMPRESSION}, {kEXRCompressionZIP, Imf::ZIP_COMPRESSION},
    {kEXRCompressionPIZ, Imf::PIZ_COMPRESSION},
};

void BM_WriteEXR_RGBAHalf_1024(benchmark::State& state)
{
    const CompressionPair compression = kCompressions[state.range(0)];
    const BenchmarkImage& image = Image();
    Imf::setGlobalThreadCount(0);

    static const char* const kNames[4] = {"A", "B", "G", "R"};
    const unsigned char* planes[4];
    int inputTypes[4];
    int storedTypes[4];
    for (int c = 0; c < 4; ++c)
    {
        planes[c] = reinterpret_cast<const unsigned char*>(image.planes[c].data());
        inputTypes[c] = kEXRPixelFloat;
        storedTypes[c] = kEXRPixelHalf;
    }
    const EXRImage exrImage = {planes, kSize, kSize};
    const EXRHeader exrHeader = {4, kNames, inputTypes, storedTypes, compression.ours, 0, nullptr};
    size_t engineBytes = 0;
    bool engineFailed = false;
    auto engine = [&] {
        unsigned char* file = nullptr;
        const char* error = nullptr;
        engineBytes = SaveEXRImageToMemory(&exrImage, &exrHeader, &file, &error);
        engineFailed |= engineBytes == 0;
        benchmark::DoNotOptimize(file);
        std::free(file);
    };

    MemoryOStream stream;
    size_t baselineBytes = 0;
    auto baseline = [&] {
        stream.Clear();
        Imf::Header header(kSize, kSize, 1.0f, Imath::V2f(0, 0), 1.0f, Imf::INCREASING_Y, compression.theirs);
        {
            Imf::RgbaOutputFile file(stream, header, Imf::WRITE_RGBA, 0);
            file.setFrameBuffer(image.rgba.data(), 1, kSize);
            file.writePixels(kSize);
        }
        baselineBytes = stream.Size();
        benchmark::ClobberMemory();
    };

    BenchmarkRatio::Run(state, 1, engine, baseline);
    if (engineFailed)
        state.SkipWithError("SaveEXRImageToMemory failed");
    state.counters["engine_bytes"] = static_cast<double>(engineBytes);
    state.counters["baseline_bytes"] = static_cast<double>(baselineBytes);
}
}

BENCHMARK(BM_WriteEXR_RGBAHalf_1024)
    ->ArgName("none_rle_zips_zip_piz")
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond);

DOROD_ENGINE_BENCHMARK_MAIN()
