// One camera-facing strip of 10,000 points (a zigzag in front of the eye,
// 20,000 vertices of 24 bytes) built by BuildLineStrip, against a memcpy of
// the same vertex bytes, and against the builder as it stood before
// (PreviousLineBuilder.h) on the same points.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/GI/PreviousLineBuilder.h"
#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Camera/LineGeometry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr int kLineStripBenchPoints = 10000;

// Each benchmark builds its own set, so the two share no buffers. vertices takes the output of
// BuildLineStrip, and copy, of the same size, takes whatever the baseline writes.
struct LineStripBenchData
{
    LineParameters parameters{kMemDefault};
    std::vector<Vector3f> points;
    Matrix4x4f toStrip = Matrix4x4f::identity;
    Matrix4x4f fromStrip = Matrix4x4f::identity;
    std::vector<uint8_t> vertices;
    std::vector<uint8_t> copy;

    LineStripBenchData()
    {
        parameters.widthMultiplier = 0.2f;
        // x runs from -50 to 49.99 while y flips between -0.5 and 0.5, so each step is about 1.0
        // long. That is more than twice the width of 0.2, which keeps the previous builder out of
        // its blending of normals on short steps.
        for (int i = 0; i < kLineStripBenchPoints; ++i)
            points.push_back(Vector3f(float(i) * 0.01f - 50.0f, (i & 1) != 0 ? 0.5f : -0.5f, 20.0f));
        // Sized for an open strip without corner or cap vertices. The builders get a bare pointer
        // and no size, so giving parameters rounded corners or caps, or closing the loop, means
        // changing this call as well.
        const uint64_t count = CalculateLineVertexCount(points.size(), false, 0, 0);
        vertices.resize(size_t(count) * kLineVertexStridePlain);
        copy.resize(vertices.size());
    }
};

void BM_LineStripAgainstMemcpy(benchmark::State& state)
{
    LineStripBenchData data;
    auto engine = [&] {
        BuildLineStrip(data.vertices.data(), data.parameters, data.toStrip, data.fromStrip, data.points.data(),
                       kLineStripBenchPoints, false);
        // Makes the written vertices count as used, so that the optimiser cannot drop the build.
        benchmark::DoNotOptimize(data.vertices.data());
        benchmark::ClobberMemory();
    };
    auto baseline = [&] {
        std::memcpy(data.copy.data(), data.vertices.data(), data.vertices.size());
        benchmark::DoNotOptimize(data.copy.data());
        benchmark::ClobberMemory();
    };
    BenchmarkRatio::Run(state, kLineStripBenchPoints, engine, baseline);
}
BENCHMARK(BM_LineStripAgainstMemcpy)->Unit(benchmark::kMicrosecond);

void BM_LineStripAgainstPreviousBuilder(benchmark::State& state)
{
    LineStripBenchData data;
    auto engine = [&] {
        BuildLineStrip(data.vertices.data(), data.parameters, data.toStrip, data.fromStrip, data.points.data(),
                       kLineStripBenchPoints, false);
        benchmark::DoNotOptimize(data.vertices.data());
        benchmark::ClobberMemory();
    };
    auto baseline = [&] {
        PreviousLineBuilder::BuildLineGeometry(data.copy.data(), data.parameters, data.toStrip, data.fromStrip,
                                               data.points.data(), kLineStripBenchPoints, false);
        benchmark::DoNotOptimize(data.copy.data());
        benchmark::ClobberMemory();
    };
    BenchmarkRatio::Run(state, kLineStripBenchPoints, engine, baseline);
    // Both builders write the same strip (up to the rounding of u, which
    // the new builder takes through a reciprocal).
    for (size_t offset = 0; offset < data.vertices.size(); offset += kLineVertexStridePlain)
    {
        // Six floats span one 24-byte vertex: position in 0 to 2, the packed colour in 3, uv in 4
        // and 5. The colour's bytes mean nothing as a float, so index 3 is left out of the
        // comparison.
        float a[6], b[6];
        std::memcpy(a, data.vertices.data() + offset, sizeof(a));
        std::memcpy(b, data.copy.data() + offset, sizeof(b));
        // The tolerance grows with the value: near 0 it is 0.0001, at x = -50 about 0.005.
        for (int k : {0, 1, 2, 4, 5})
            if (std::fabs(a[k] - b[k]) > 1e-4f * (1.0f + std::fabs(b[k])))
            {
                state.SkipWithError("the builders' strips differ");
                return;
            }
    }
}
BENCHMARK(BM_LineStripAgainstPreviousBuilder)->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
