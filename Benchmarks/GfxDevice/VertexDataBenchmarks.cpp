// Vertex data conversion and the batching vertex transform.
//
// Convert*: 65,536 vertices converted channel by channel by
// ConvertVertexChannels (Float x 3 positions to Float16 x 4, Float x 4
// colours to Color x 4) against a plain loop doing the same per-component
// maths, and against memcpy of the source bytes (the floor). Counters:
// engine_ns and baseline_ns per vertex, ratio = engine / baseline.
//
// Transform*: TransformVerticesForBatching on 4,096 vertices along its table
// path (position, normal, uv; flags 0) and its sprite path (position, uv;
// colour and generated normal), against its general routine on the same
// arguments. Items are vertices (vertices/s).

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/GfxDevice/TransformVerticesForBatching.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/Utilities/Math/HalfConversion.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
const uint32_t kConvertVertices = 65536;

// The arguments of one ConvertVertexChannels call with the buffers they describe. Streams and
// channels that MakeSetup does not fill stay zeroed. It holds no pointers into itself, so it can
// be returned by value.
struct ConversionSetup
{
    StreamInfo srcStreams[kMaxVertexStreams] = {};
    StreamInfo dstStreams[kMaxVertexStreams] = {};
    ChannelInfo srcChannels[kShaderChannelCount] = {};
    ChannelInfo dstChannels[kShaderChannelCount] = {};
    std::vector<float> source;
    std::vector<uint8_t> destination;
};

// Describes a single channel, tightly packed in stream 0 on both sides. For Float x 3 to Float16 x
// 4 the source stride is 4 * 3 = 12 bytes and the destination stride 2 * 4 = 8, so the buffers
// take 786,432 and 524,288 bytes. Strides are kept in a uint8_t, so a vertex cannot exceed 255
// bytes.
ConversionSetup MakeSetup(int channel, uint8_t srcDimension, uint8_t dstFormat, uint8_t dstDimension)
{
    ConversionSetup s;
    s.srcChannels[channel] = {0, 0, kVertexFormatFloat, srcDimension};
    s.dstChannels[channel] = {0, 0, dstFormat, dstDimension};
    const uint8_t srcStride = uint8_t(4 * srcDimension);
    const uint8_t dstStride = uint8_t(GetVertexFormatSize(dstFormat) * dstDimension);
    s.srcStreams[0] = {1u << channel, 0, srcStride};
    s.dstStreams[0] = {1u << channel, 0, dstStride};
    s.source.resize(size_t(kConvertVertices) * srcDimension);
    // A ramp that repeats every 1,000 floats: i = 0 gives -0.25, i = 250 about 0 and i = 999 about
    // 0.749. The negative quarter exercises the clamp at 0 in the colour conversion; no value
    // reaches the clamp at 1.
    for (size_t i = 0; i < s.source.size(); ++i)
        s.source[i] = float(i % 1000) * 0.001f - 0.25f;
    s.destination.resize(size_t(kConvertVertices) * dstStride);
    return s;
}

// The engine's side of the four Convert benchmarks. The mask holds only this channel's bit, which
// must be the channel given to MakeSetup, since the other entries are zeroed.
void Convert(ConversionSetup& s, int channel)
{
    ConvertVertexChannels(kConvertVertices, 1u << channel, s.srcStreams, s.srcChannels,
                          reinterpret_cast<const uint8_t*>(s.source.data()), s.dstStreams, s.dstChannels,
                          s.destination.data());
    benchmark::DoNotOptimize(s.destination.data());
}

// Reads 3 floats and writes 4 halves per vertex, so the two pointers advance by different steps.
// It relies on a setup made with those dimensions.
void PlainPositionsToHalf(ConversionSetup& s)
{
    uint16_t* out = reinterpret_cast<uint16_t*>(s.destination.data());
    const float* in = s.source.data();
    for (uint32_t v = 0; v < kConvertVertices; ++v, in += 3, out += 4)
    {
        out[0] = FloatToHalf(in[0]);
        out[1] = FloatToHalf(in[1]);
        out[2] = FloatToHalf(in[2]);
        // 1.0 as a half float (sign 0, biased exponent 15, mantissa 0), for the fourth component
        // that the source lacks.
        out[3] = 0x3C00;
    }
    benchmark::DoNotOptimize(s.destination.data());
}

// Clamps to 0..1, then rounds to the nearest of 256 steps: 0.5 gives int(127.5 + 0.5) = 128, and
// 1.5 is clamped and gives 255. The test is written as v >= 0 so that NaN fails it and becomes 0.
inline uint8_t PlainUNorm8(float v)
{
    v = v >= 0.0f ? (v > 1.0f ? 1.0f : v) : 0.0f;
    return uint8_t(int(v * 255.0f + 0.5f));
}

// Both sides have four tightly packed components per vertex, so one flat loop over 262,144
// components needs no strides.
void PlainColorsToBytes(ConversionSetup& s)
{
    uint8_t* out = s.destination.data();
    const float* in = s.source.data();
    for (uint32_t v = 0; v < kConvertVertices * 4; ++v)
        out[v] = PlainUNorm8(in[v]);
    benchmark::DoNotOptimize(s.destination.data());
}

void BM_ConvertPositionsToHalfAgainstPlainLoop(benchmark::State& state)
{
    // Done ahead of the timed rounds, so neither side is charged for building the table.
    InitHalfConversionTable();
    ConversionSetup s = MakeSetup(kShaderChannelVertex, 3, kVertexFormatFloat16, 4);
    BenchmarkRatio::Run(state, kConvertVertices, [&] { Convert(s, kShaderChannelVertex); }, [&] { PlainPositionsToHalf(s); });
}
BENCHMARK(BM_ConvertPositionsToHalfAgainstPlainLoop)->Unit(benchmark::kMicrosecond);

void BM_ConvertPositionsToHalfAgainstMemcpy(benchmark::State& state)
{
    InitHalfConversionTable();
    ConversionSetup s = MakeSetup(kShaderChannelVertex, 3, kVertexFormatFloat16, 4);
    std::vector<float> copy(s.source.size());
    BenchmarkRatio::Run(
        state, kConvertVertices, [&] { Convert(s, kShaderChannelVertex); },
        [&] {
            // Copies the source's 12 bytes per vertex, not the 8 bytes per vertex that the
            // conversion writes.
            std::memcpy(copy.data(), s.source.data(), s.source.size() * 4);
            benchmark::DoNotOptimize(copy.data());
        });
}
BENCHMARK(BM_ConvertPositionsToHalfAgainstMemcpy)->Unit(benchmark::kMicrosecond);

void BM_ConvertColorsToBytesAgainstPlainLoop(benchmark::State& state)
{
    ConversionSetup s = MakeSetup(kShaderChannelColor, 4, kVertexFormatColor, 4);
    BenchmarkRatio::Run(state, kConvertVertices, [&] { Convert(s, kShaderChannelColor); }, [&] { PlainColorsToBytes(s); });
}
BENCHMARK(BM_ConvertColorsToBytesAgainstPlainLoop)->Unit(benchmark::kMicrosecond);

void BM_ConvertColorsToBytesAgainstMemcpy(benchmark::State& state)
{
    ConversionSetup s = MakeSetup(kShaderChannelColor, 4, kVertexFormatColor, 4);
    std::vector<float> copy(s.source.size());
    BenchmarkRatio::Run(
        state, kConvertVertices, [&] { Convert(s, kShaderChannelColor); },
        [&] {
            // Here the source is 16 bytes per vertex, 1 MiB in all, while the conversion writes 4
            // bytes per vertex.
            std::memcpy(copy.data(), s.source.data(), s.source.size() * 4);
            benchmark::DoNotOptimize(copy.data());
        });
}
BENCHMARK(BM_ConvertColorsToBytesAgainstMemcpy)->Unit(benchmark::kMicrosecond);

const uint32_t kTransformVertices = 4096;

// A rotation about z (0.8 * 0.8 + 0.6 * 0.6 = 1, so lengths are kept) with a translation in
// elements 12 to 14, so that the transforms are not given an identity matrix.
Matrix4x4f SomeMatrix()
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.m_Data[0] = 0.8f, m.m_Data[1] = 0.6f, m.m_Data[4] = -0.6f, m.m_Data[5] = 0.8f;
    m.m_Data[12] = 3.0f, m.m_Data[13] = -2.0f, m.m_Data[14] = 1.0f;
    return m;
}

// Both sides must get identical arguments, or the ratio would compare different work. They may
// share the output buffer because the results are not compared.
void BM_TransformTablePathAgainstGeneral(benchmark::State& state)
{
    // Position, normal, uv: 32 bytes; the uv is 2 extra words.
    std::vector<float> source(size_t(kTransformVertices) * 8, 0.5f);
    std::vector<uint8_t> out(size_t(kTransformVertices) * 32);
    const Matrix4x4f m = SomeMatrix();
    BenchmarkRatio::Run(
        state, kTransformVertices,
        [&] {
            // In each 32-byte vertex the position takes bytes 0 to 11, the normal starts at byte
            // 12 and the uv at float 6, which is byte 24. The uv is 8 bytes long.
            TransformVerticesForBatching(out.data(), m, kTransformVertices, source.data(), 12, -1, 32, source.data() + 6, 32,
                                         8, 0, 0);
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            TransformVerticesForBatchingGeneral(out.data(), m, kTransformVertices, source.data(), 12, -1, 32,
                                                source.data() + 6, 32, 8, 0, 0);
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_TransformTablePathAgainstGeneral)->Unit(benchmark::kMicrosecond);

void BM_TransformSpritePathAgainstGeneral(benchmark::State& state)
{
    // Sprite vertices (position, uv: 20 bytes), colour and generated normal.
    std::vector<float> source(size_t(kTransformVertices) * 5, 0.5f);
    // Larger than the 20-byte source vertex because normal and colour are added: 12 for position,
    // 12 for normal, 4 for colour and 8 for uv make 36.
    std::vector<uint8_t> out(size_t(kTransformVertices) * 36);
    const Matrix4x4f m = SomeMatrix();
    const uint32_t flags = kTransformVerticesNegativeSign | kTransformVerticesWriteColor | kTransformVerticesGenerateNormal;
    BenchmarkRatio::Run(
        state, kTransformVertices,
        [&] {
            // Neither offset is present in the source (-1), so the normal comes from the flag
            // instead. The uv starts at float 3, byte 12, and the colour is the same for all
            // vertices.
            TransformVerticesForBatching(out.data(), m, kTransformVertices, source.data(), -1, -1, 20, source.data() + 3, 20,
                                         8, flags, 0xFFFFFFFFu);
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            TransformVerticesForBatchingGeneral(out.data(), m, kTransformVertices, source.data(), -1, -1, 20,
                                                source.data() + 3, 20, 8, flags, 0xFFFFFFFFu);
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_TransformSpritePathAgainstGeneral)->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
