// Canvas geometry beside its baselines:
// - FillCanvasGeometry of 100,000 vertices at stride 52 (normals and
//   tangents) against a plain matrix-times-vertex loop writing the same
//   output, and against memcpy of the same bytes;
// - the batch job chain of one canvas of 5,000 elements at 1, 2 and 8
//   workers against the same stages run one after another on the main
//   thread.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Modules/UI/CanvasGeometryJobs.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Together these sizes give 100,000 vertices in 2,500 commands of 40 vertices each. The
// per-command count must stay a multiple of 4, because the index arithmetic counts whole quads,
// and must divide the total, because the output buffers are sized to the exact sum.
const uint32_t kGeometryBenchQuads = 25000;
const uint32_t kGeometryBenchVerticesPerCommand = 40;

// Returns the mesh with one reference that the caller must drop with Release. Both sizes used
// here, 12,500 and 5,000 quads, give at most 50,000 vertices, so the 16-bit indices never wrap.
MeshSharedData* GeometryBenchMesh(uint32_t quads)
{
    MeshSharedData* mesh = NewSharedObject<MeshSharedData>(kMemDefault);
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    mesh->GetVertexData().Resize(quads * 4, mask, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats);
    // The fixed seed feeds the same sequence of coordinates on each run, so timings are compared
    // over the same data.
    std::mt19937 rng(52);
    std::uniform_real_distribution<float> coord(0.0f, 1000.0f);
    for (uint32_t v = 0; v < quads * 4; ++v)
    {
        uint32_t stride = 0;
        const float p[3] = {coord(rng), coord(rng), 0.0f};
        std::memcpy(mesh->GetVertexData().GetChannelDataAndStride(kShaderChannelVertex, v, stride), p, sizeof(p));
        const uint8_t c[4] = {200, 128, 64, 255};
        std::memcpy(mesh->GetVertexData().GetChannelDataAndStride(kShaderChannelColor, v, stride), c, sizeof(c));
        // Copies 8 of the 12 bytes of p, so x and y double as the texture coordinates.
        std::memcpy(mesh->GetVertexData().GetChannelDataAndStride(kShaderChannelTexCoord0, v, stride), p, 8);
    }
    for (uint32_t q = 0; q < quads; ++q)
        for (uint16_t i : {0, 1, 2, 2, 3, 0})
            mesh->indices.push_back(uint16_t((q * 4 + i) % 65536));
    mesh->UpdateVertexView();
    return mesh;
}

// Each command covers 10 quads of source and output. The commands refer to the mesh, so it has to
// outlive their use.
std::vector<CanvasGeometryCommand> GeometryBenchCommands(MeshSharedData* mesh)
{
    std::vector<CanvasGeometryCommand> commands;
    const uint32_t total = kGeometryBenchQuads * 4;
    for (uint32_t first = 0; first < total; first += kGeometryBenchVerticesPerCommand)
    {
        CanvasGeometryCommand c;
        c.meshData = mesh;
        // Wraps the source range inside the 50,000-vertex mesh. 40,000 is a multiple of 40, so no
        // command straddles the wrap: the last start is 39,960 and its range ends at 40,000.
        c.sourceFirstVertex = first % 40000;
        c.vertexCount = kGeometryBenchVerticesPerCommand;
        // A quad has six 16-bit indices, 12 bytes. A source start of vertex 40 is quad 10, so byte
        // 120.
        c.sourceFirstIndexByte = (c.sourceFirstVertex / 4) * 12;
        c.indexCount = kGeometryBenchVerticesPerCommand / 4 * 6;
        c.matrix.SetTranslate(Vector3f(float(first % 100), 3.0f, 0.0f));
        c.colour[0] = c.colour[1] = c.colour[2] = 1.0f;
        c.colour[3] = 0.5f;
        // Starts a new sub-batch at output vertex 60,000 so that rebased indices fit 16 bits: they
        // reach 59,999 in the first sub-batch and 39,999 in the second.
        c.subBatchFirstVertex = (first / 60000) * 60000;
        c.active = 1;
        commands.push_back(c);
    }
    return commands;
}

// The baseline: the same output written by a loop that knows the layout and
// does nothing else.
void PlainCanvasGeometryLoop(uint8_t* out, uint16_t* indices, const std::vector<CanvasGeometryCommand>& commands,
                             const float* linear)
{
    // Both cursors run on across commands, so the output is packed without gaps in command order.
    size_t vertexCursor = 0, indexCursor = 0;
    for (const CanvasGeometryCommand& c : commands)
    {
        const VertexData& data = c.meshData->GetVertexData();
        uint32_t ps = 0, cs = 0, us = 0;
        const uint8_t* pos = data.GetChannelDataAndStride(kShaderChannelVertex, c.sourceFirstVertex, ps);
        const uint8_t* col = data.GetChannelDataAndStride(kShaderChannelColor, c.sourceFirstVertex, cs);
        const uint8_t* uv = data.GetChannelDataAndStride(kShaderChannelTexCoord0, c.sourceFirstVertex, us);
        // The matrix is constant within a command, so normal and tangent are transformed once and
        // copied to its 40 vertices.
        const Vector3f n = c.matrix.MultiplyVector3(Vector3f(0, 0, -1));
        const Vector3f t = c.matrix.MultiplyVector3(Vector3f(1, 0, 0));
        for (uint32_t i = 0; i < c.vertexCount; ++i)
        {
            // The 52 bytes are position at 0, normal at 12, colour at 24, texture coordinate at 28
            // and tangent at 36.
            uint8_t* v = out + (vertexCursor + i) * 52;
            Vector3f p;
            std::memcpy(&p, pos + i * ps, 12);
            const Vector3f q = c.matrix.MultiplyPoint3(p);
            std::memcpy(v, &q, 12);
            std::memcpy(v + 12, &n, 12);
            const uint8_t* s = col + i * cs;
            for (int ch = 0; ch < 4; ++ch)
            {
                // Red, green and blue go through the linear table, while alpha is just scaled. The
                // product is capped at 1 and rounded: alpha 255 with a tint of 0.5 gives 127.5 +
                // 0.5, stored as 128.
                const float f = (ch < 3 ? linear[s[ch]] : s[ch] / 255.0f) * c.colour[ch];
                v[24 + ch] = uint8_t((f > 1.0f ? 1.0f : f) * 255.0f + 0.5f);
            }
            std::memcpy(v + 28, uv + i * us, 8);
            const float w[4] = {t.x, t.y, t.z, -1.0f};
            std::memcpy(v + 36, w, 16);
        }
        const uint16_t* src = c.meshData->indices.data() + c.sourceFirstIndexByte / 2;
        // Rebases indices from the source mesh to the sub-batch, so the shift may be negative. At
        // output vertex 60,040 the source start is 20,040 and the sub-batch start 60,000: the
        // shift is 40 - 20,040 = -20,000, and source index 20,040 becomes 40.
        const int32_t shift = int32_t(vertexCursor - c.subBatchFirstVertex) - int32_t(c.sourceFirstVertex);
        for (uint32_t i = 0; i < c.indexCount; ++i)
            indices[indexCursor + i] = uint16_t(src[i] + shift);
        vertexCursor += c.vertexCount;
        indexCursor += c.indexCount;
    }
}

// Owns one mesh reference, so it must not be copied: a copy's destructor would release the same
// reference again. The mesh is declared before the commands because their initialiser reads it.
struct GeometryBenchData
{
    MeshSharedData* mesh = GeometryBenchMesh(kGeometryBenchQuads / 2);
    std::vector<CanvasGeometryCommand> commands = GeometryBenchCommands(mesh);
    std::vector<uint8_t> vertices = std::vector<uint8_t>(size_t(kGeometryBenchQuads) * 4 * 52);
    std::vector<uint16_t> indices = std::vector<uint16_t>(size_t(kGeometryBenchQuads) * 6);
    float linear[256];
    GeometryBenchData()
    {
        for (int i = 0; i < 256; ++i)
        {
            const float v = i / 255.0f;
            // The sRGB decoding curve, tabulated once outside the timed loop. Entries 0 to 10 fall
            // on the straight part; entry 128 comes out near 0.216.
            linear[i] = v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
        }
    }
    ~GeometryBenchData() { mesh->Release(); }
};

void BM_CanvasFillGeometryVsPlainLoop(benchmark::State& state)
{
    GeometryBenchData d;
    const int32_t channels = kCanvasChannelNormal | kCanvasChannelTangent;
    // Engine and baseline write into the same buffers, so neither gains from a different memory
    // placement. The index size is passed in bytes, hence the factor of 2.
    auto engine = [&] {
        FillCanvasGeometry(d.vertices.data(), d.vertices.size(), d.indices.data(), d.indices.size() * 2,
                           d.commands.data(), d.commands.size(), channels, true);
        benchmark::DoNotOptimize(d.vertices.data());
    };
    auto baseline = [&] {
        PlainCanvasGeometryLoop(d.vertices.data(), d.indices.data(), d.commands, d.linear);
        benchmark::DoNotOptimize(d.vertices.data());
    };
    BenchmarkRatio::Run(state, int64_t(kGeometryBenchQuads) * 4, engine, baseline);
}

void BM_CanvasFillGeometryVsMemcpy(benchmark::State& state)
{
    GeometryBenchData d;
    // Holds 5,200,000 vertex bytes followed by 300,000 index bytes. The value 7 has no effect on
    // the copy; filling the buffer touches its memory before timing starts.
    std::vector<uint8_t> source(d.vertices.size() + d.indices.size() * 2, 7);
    const int32_t channels = kCanvasChannelNormal | kCanvasChannelTangent;
    auto engine = [&] {
        FillCanvasGeometry(d.vertices.data(), d.vertices.size(), d.indices.data(), d.indices.size() * 2,
                           d.commands.data(), d.commands.size(), channels, true);
        benchmark::DoNotOptimize(d.vertices.data());
    };
    auto baseline = [&] {
        std::memcpy(d.vertices.data(), source.data(), d.vertices.size());
        std::memcpy(d.indices.data(), source.data() + d.vertices.size(), d.indices.size() * 2);
        benchmark::DoNotOptimize(d.vertices.data());
    };
    BenchmarkRatio::Run(state, int64_t(kGeometryBenchQuads) * 4, engine, baseline);
}

// One canvas of 5,000 quads: the job chain on state.range(0) workers against
// the same stages on the main thread.
void BM_CanvasJobChainVsMainThread(benchmark::State& state)
{
    // The worker count comes from the registered Arg. The inner scope ends before
    // DestroyJobSystem, so the device and the batch data are destroyed while the job system still
    // exists.
    InitializeJobSystem(int32_t(state.range(0)));
    {
        GfxDeviceNull device;
        MeshSharedData* mesh = GeometryBenchMesh(5000);
        // A plain GameObject supplies the instance ID for the material slot; no Material is
        // created.
        GameObject* material = static_cast<GameObject*>(
            Object::Produce(TypeOf<GameObject>(), TypeOf<GameObject>(), 0, kMemBaseObject, kCreateObjectDefault));
        std::vector<CanvasRenderData> records(5000);
        for (uint32_t i = 0; i < records.size(); ++i)
        {
            CanvasRenderData& r = records[i];
            r.meshData = mesh;
            r.materials[0] = material->GetInstanceID();
            r.usedCount = 1;
            r.subMeshes[0].firstIndexByte = i * 12;
            r.subMeshes[0].indexCount = 6;
            r.subMeshes[0].firstVertex = i * 4;
            r.subMeshes[0].vertexCount = 4;
            // Lays the elements out 50 to a row at a step of 40: element 51 lands at (40, 40). The
            // bounds set below are 30 wide, so neighbours do not overlap. They are given by hand
            // and ignore the mesh's random positions.
            r.matrix.SetTranslate(Vector3f(float(i % 50) * 40.0f, float(i / 50) * 40.0f, 0));
            r.localMin = Vector3f(0, 0, 0);
            r.localMax = Vector3f(30, 30, 0);
            r.UpdateCanvasBounds();
        }
        CanvasBatchSettings settings;
        settings.screenSpace = 1;
        CanvasBatchData batches;
        CanvasBatchData direct;
        std::vector<CanvasRenderInstruction> gathered(records.size()), sorted(records.size());
        std::vector<CanvasGeometryCommand> commands(records.size());
        // 24 bytes is position, colour and one texture coordinate, matching the channel mask of 0
        // passed to FillCanvasGeometry.
        std::vector<uint8_t> vertices(records.size() * 4 * 24);
        std::vector<uint16_t> indices(records.size() * 6);
        const float white[4] = {1, 1, 1, 1};
        auto engine = [&] {
            ScheduleCanvasBatchJobs(device, batches, int32_t(records.size()), records.data(),
                                    int32_t(records.size() * 4), int32_t(records.size() * 6), settings, 1.0f);
            // Waiting inside the timed body makes the measurement cover the finished chain and not
            // just its scheduling.
            WaitForCanvasBatchJobs(&device, batches);
        };
        auto baseline = [&] {
            size_t n = 0;
            // n advances only when a record yields an instruction, so a rejected record's slot is
            // reused and the array stays dense for the stages below.
            for (const CanvasRenderData& r : records)
                if (FillCanvasRenderInstruction(gathered[n], r, 0, true, true))
                {
                    gathered[n].gatheredIndex = int32_t(n);
                    ++n;
                }
            const int32_t bucket =
                ComputeCanvasBucketSize(gathered.data(), n, settings.bucketRatio, settings.bucketSize);
            SortCanvasInstructions(gathered.data(), n, sorted.data(), bucket);
            BuildCanvasBatches(direct, sorted.data(), commands.data(), n, white);
            FillCanvasGeometry(vertices.data(), vertices.size(), indices.data(), indices.size() * 2, commands.data(), n,
                               0, false);
            // Gives up one mesh reference per gathered instruction. This comes last because the
            // geometry stage still reads the mesh through the commands.
            for (size_t i = 0; i < n; ++i)
                gathered[i].meshData->Release();
        };
        BenchmarkRatio::Run(state, int64_t(records.size()), engine, baseline);
        // Teardown goes from user to owner: batch geometry while the device is alive, then the
        // records' pointers, then the mesh reference taken at creation.
        ReleaseCanvasGeometry(&device, batches);
        for (CanvasRenderData& r : records)
            r.meshData = nullptr;
        mesh->Release();
        DestroyObjectHighLevel(material);
    }
    DestroyJobSystem();
}
} // namespace

BENCHMARK(BM_CanvasFillGeometryVsPlainLoop);
BENCHMARK(BM_CanvasFillGeometryVsMemcpy);
// Wall-clock time is used because the default CPU time follows the main thread and would miss work
// done on the workers.
BENCHMARK(BM_CanvasJobChainVsMainThread)->Arg(1)->Arg(2)->Arg(8)->UseRealTime();

int main(int argc, char** argv)
{
    // The engine classes are needed for Object::Produce in the job chain benchmark. That benchmark
    // starts the job system itself, since its worker count varies.
    return RunEngineBenchmarks(argc, argv, [] { StartEngineClassesForTests(); });
}
