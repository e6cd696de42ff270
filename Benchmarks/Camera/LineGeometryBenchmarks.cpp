// 1,000 lines of 100 points (round corners and caps on half of them) widened
// by LineRenderer::PrepareGeometry in the device's geometry jobs at 1, 2 and
// 8 workers, beside a single-threaded loop writing the same number of plain
// strip vertices (two per point, no corners) into one array. A second run
// takes the corner-free lines alone.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/Camera/LineRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Threads/JobSystem.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Builds a fixed set of random lines as engine objects, then times two ways of turning their
// points into vertices. LineBenchWorld owns the lines and gives the same objects to both sides: as
// renderer pointers to PrepareGeometry, and as positions to WritePlainStrips. RunLineBenchmark
// sets up the job system, a null device and the world, in that order, around the timed rounds. The
// two benchmarks differ only in the flag that gives even-numbered lines corner and cap vertices.
constexpr int kLineBenchLines = 1000;
constexpr int kLineBenchPoints = 100;

struct LineBenchWorld
{
    std::vector<LineRenderer*> lines;
    // The same objects as in lines, held again because PrepareGeometry takes an array of
    // BaseRenderer pointers, which an array of LineRenderer pointers can't replace.
    std::vector<BaseRenderer*> renderers;

    explicit LineBenchWorld(bool roundHalf)
    {
        StartEngineClassesForTests();
        // The fixed seed gives the same points on every run, and roundHalf draws no numbers, so
        // both benchmarks widen identical paths.
        std::mt19937 random(5);
        std::uniform_real_distribution<float> step(-0.5f, 0.5f);
        for (int i = 0; i < kLineBenchLines; ++i)
        {
            auto* line = static_cast<LineRenderer*>(Object::Produce(TypeOf<LineRenderer>(), TypeOf<LineRenderer>(), 0,
                                                                    kMemBaseObject, kCreateObjectDefault));
            line->Reset();
            std::vector<Vector3f> points;
            Vector3f p(step(random) * 20, step(random) * 20, 10);
            for (int k = 0; k < kLineBenchPoints; ++k)
            {
                points.push_back(p);
                p += Vector3f(1.0f, step(random), step(random) * 0.1f);
            }
            line->SetPositions(points.data(), points.size());
            LineParameters& parameters = line->GetWritableParameters();
            parameters.widthMultiplier = 0.2f;
            if (roundHalf && i % 2 == 0)
            {
                parameters.numCornerVertices = 4;
                parameters.numCapVertices = 4;
            }
            lines.push_back(line);
            renderers.push_back(line);
        }
    }
    ~LineBenchWorld()
    {
        for (LineRenderer* line : lines)
            DestroySingleObject(line);
    }
};

// Two vertices a point, offset across a fixed normal: the cheapest strip.
void WritePlainStrips(const LineBenchWorld& world, std::vector<uint8_t>& out)
{
    // Writes through a raw pointer without growing the array, so out must already hold two
    // vertices for each point: 1,000 * 100 * 2 = 200,000 strides here.
    uint8_t* v = out.data();
    const uint32_t white = 0xFFFFFFFFu;
    for (const LineRenderer* line : world.lines)
    {
        const Vector3f* points = line->GetPositions();
        const size_t n = line->GetPositionCount();
        for (size_t k = 0; k < n; ++k)
        {
            // Runs from 0 at the first point to 99 / 99 = 1 at the last. A line needs at least two
            // points, since a single one would divide zero by zero.
            const float u = float(k) / float(n - 1);
            for (int side = 0; side < 2; ++side)
            {
                const float record[5] = {points[k].x, points[k].y + (side == 0 ? -0.1f : 0.1f), points[k].z, u,
                                         float(1 - side)};
                // The five floats are split around the colour: position in bytes 0 to 11, colour
                // in 12 to 15, u and the side's coordinate in 16 to 23.
                std::memcpy(v, record, 12);
                std::memcpy(v + 12, &white, 4);
                std::memcpy(v + 16, record + 3, 8);
                v += kLineVertexStridePlain;
            }
        }
    }
}

void RunLineBenchmark(benchmark::State& state, bool roundHalf)
{
    InitializeJobSystem(int(state.range(0)));
    {
        GfxDeviceNull device;
        GfxDevice* previous = GetGfxDevice();
        SetGfxDevice(&device);
        // Locals die in reverse order, so the lines are destroyed before the device, and the inner
        // scope ends before DestroyJobSystem.
        LineBenchWorld world(roundHalf);
        std::vector<uint8_t> plain(size_t(kLineBenchLines) * kLineBenchPoints * 2 * kLineVertexStridePlain);
        CameraCullingParameters culling;
        Matrix4x4f worldToCamera;
        worldToCamera.SetTranslate(Vector3f(0, 0, 5));
        uint32_t frame = 0;
        BenchmarkRatio::Run(
            state, kLineBenchLines,
            [&] {
                // Each round is a frame of its own, so the chunks of the last
                // one are recycled.
                device.GetDynamicVBO().NewFrame(frame++);
                LineRenderer::PrepareGeometry(world.renderers.data(), int(world.renderers.size()), culling,
                                              worldToCamera);
                device.FinishPendingDynamicChunk();
                benchmark::DoNotOptimize(world.lines[0]->GetCurrentDrawData().vertexCount);
            },
            [&] {
                WritePlainStrips(world, plain);
                benchmark::DoNotOptimize(plain.data());
            });
        device.GetDynamicVBO().NewFrame(frame++);
        SetGfxDevice(previous);
    }
    DestroyJobSystem();
}

void BM_LineGeometryHalfRoundAgainstPlainStrips(benchmark::State& state)
{
    RunLineBenchmark(state, true);
}
// Wall time is needed here: the library's default, the calling thread's CPU time, would leave out
// what the workers do.
BENCHMARK(BM_LineGeometryHalfRoundAgainstPlainStrips)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LineGeometryCornerFreeAgainstPlainStrips(benchmark::State& state)
{
    RunLineBenchmark(state, false);
}
BENCHMARK(BM_LineGeometryCornerFreeAgainstPlainStrips)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
