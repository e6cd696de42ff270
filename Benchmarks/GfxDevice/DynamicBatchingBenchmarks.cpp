// Dynamic batching on the null device (whose dynamic vertex buffer is plain
// memory, so only the CPU work is timed).
//
// BatchAppend: 64 meshes of 120 vertices (position and uv, 20 bytes) and 360
// indices appended into one batch and drawn, against the vertex kernel alone
// over the same vertices, and against memcpy of the same vertex bytes.
// Counters: engine_ns and baseline_ns per vertex, ratio = engine / baseline;
// items are vertices (vertices/s).
//
// RenderNodes: 1,000 small render nodes (24 vertices, 36 indices) through
// BatchRenderNodes with dynamic batching (jobs on the job system's workers)
// against the same nodes drawn each alone. Counters per 1,000 nodes:
// engine_ns and baseline_ns, ratio, and the draw calls of either way.

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/GfxDevice/CPUDynamicVBO.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/RenderNodeBatching.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/Math/TransformVertices.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
// Three position floats (12 bytes) and two uv floats (8 bytes). The channel offsets in MakeMesh
// and the in + 12 passed to the vertex kernel depend on this layout, so they must change together.
const uint32_t kStride = 20;

// The caller holds the returned mesh by raw pointer and must call ReleaseThreadSafe on every way
// out. vertexCount must not be 0 when indices are asked for, because it is the divisor of the
// index pattern, and must not exceed 65,536, because indices are stored in 16 bits.
SharedMeshData* MakeMesh(uint32_t vertexCount, uint32_t indexCount)
{
    SharedMeshData* mesh = NewSharedObject<SharedMeshData>(kMemVertexData);
    // Sized once, before its address is stored in source.streams[0] below; growing it later could
    // move the bytes and leave that pointer dangling.
    mesh->vertexBytes.resize_initialized(size_t(kStride) * vertexCount, 0);
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        float* v = reinterpret_cast<float*>(mesh->vertexBytes.data() + size_t(i) * kStride);
        v[0] = float(i);
        v[1] = float(i % 7);
        v[2] = 1.0f;
        v[3] = float(i) * 0.5f;
        v[4] = 0.25f;
    }
    BatchVertexSource& source = mesh->vertices;
    source.streams[0] = mesh->vertexBytes.data();
    source.strides[0] = kStride;
    source.vertexCount = vertexCount;
    source.layout.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
    source.layout.channels[kShaderChannelTexCoord0] = {0, 12, kVertexFormatFloat, 2};
    // Wraps round the vertices so that each index stays in range. With 120 vertices and 360
    // indices, index 120 goes back to vertex 0 and the last one, 359, is vertex 119, so the list
    // passes over the mesh three times.
    for (uint32_t i = 0; i < indexCount; ++i)
        mesh->indices.push_back(static_cast<uint16_t>(i % vertexCount));
    SubMeshRange sub;
    sub.indexCount = indexCount;
    sub.vertexCount = vertexCount;
    mesh->subMeshes.push_back(sub);
    return mesh;
}

Matrix4x4f Translation(float x)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 3) = x;
    return m;
}

const int kMeshes = 64;
const uint32_t kMeshVertices = 120;
const uint32_t kMeshIndices = 360;
// 64 * 120 = 7,680 vertices, or 153,600 bytes at 20 bytes each, which is the size of the
// baselines' output buffers.
const int64_t kAppendVertices = int64_t(kMeshes) * kMeshVertices;

void AppendBatch(GfxDeviceNull& device, const SharedMeshData& mesh)
{
    // The totals given here, 7,680 vertices and 23,040 indices, are exactly what the loop appends.
    // A change to the loop's counts must be made here too.
    device.BeginDynamicBatching(0x09u, 0x09u, kStride, nullptr, kMeshes * kMeshVertices, kMeshes * kMeshIndices,
                                kPrimitiveTriangles);
    for (int i = 0; i < kMeshes; ++i)
        device.DynamicBatchMesh(Translation(float(i)), mesh.vertices, 0, kMeshVertices, mesh.indices.data(),
                                kMeshIndices);
    device.EndDynamicBatching(0);
}

// The vertices one batch of AppendBatch draws: every appended vertex, or
// the batch measures less work than its baselines.
bool AppendBatchDrawsEveryVertex(benchmark::State& state, GfxDeviceNull& device, const SharedMeshData& mesh)
{
    // The device's counter keeps running, so the batch's share is the difference between the
    // readings before and after it.
    const uint32_t before = device.GetFrameStatsRecord().GetDrawStats().vertices;
    AppendBatch(device, mesh);
    const uint32_t drawn = device.GetFrameStatsRecord().GetDrawStats().vertices - before;
    state.counters["batch_vertices_drawn"] = double(drawn);
    if (drawn == uint32_t(kAppendVertices))
        return true;
    // SkipWithError does not leave the benchmark function, so the false result tells the caller to
    // release its mesh and return before anything is timed.
    state.SkipWithError("the batch does not draw every appended vertex");
    return false;
}

// Both sides apply the same 64 translations to the same vertices. The engine side also begins and
// ends the batch and handles the indices, so the ratio shows what that adds to the bare kernel.
void BM_BatchAppendAgainstVertexKernel(benchmark::State& state)
{
    GfxDeviceNull device;
    SharedMeshData* mesh = MakeMesh(kMeshVertices, kMeshIndices);
    std::vector<uint8_t> out(size_t(kAppendVertices) * kStride);
    const uint8_t* in = mesh->vertexBytes.data();
    if (!AppendBatchDrawsEveryVertex(state, device, *mesh))
    {
        mesh->ReleaseThreadSafe();
        return;
    }
    BenchmarkRatio::Run(
        state, kAppendVertices, [&] { AppendBatch(device, *mesh); },
        [&] {
            for (int i = 0; i < kMeshes; ++i)
            {
                const Matrix4x4f m = Translation(float(i));
                // Mesh i is written at i * 2,400 bytes, so the results lie one after another as in
                // a batch: mesh 1 starts at byte 2,400 and mesh 63 ends at byte 153,600.
                kTransformVerticesKernels[0][2](in, in + size_t(kMeshVertices) * kStride, in + 12, &m,
                                                out.data() + size_t(i) * kMeshVertices * kStride, kStride, nullptr);
            }
            // Nothing reads the output, so its pointer is handed over to keep the writes from
            // being dropped as dead.
            benchmark::DoNotOptimize(out.data());
        });
    state.SetItemsProcessed(state.iterations() * kAppendVertices);
    mesh->ReleaseThreadSafe();
}
BENCHMARK(BM_BatchAppendAgainstVertexKernel)->Unit(benchmark::kMicrosecond);

// The baseline neither transforms vertices nor touches indices, so the ratio includes the cost of
// the transform as well as that of batching.
void BM_BatchAppendAgainstMemcpy(benchmark::State& state)
{
    GfxDeviceNull device;
    SharedMeshData* mesh = MakeMesh(kMeshVertices, kMeshIndices);
    std::vector<uint8_t> out(size_t(kAppendVertices) * kStride);
    if (!AppendBatchDrawsEveryVertex(state, device, *mesh))
    {
        mesh->ReleaseThreadSafe();
        return;
    }
    BenchmarkRatio::Run(
        state, kAppendVertices, [&] { AppendBatch(device, *mesh); },
        [&] {
            for (int i = 0; i < kMeshes; ++i)
                std::memcpy(out.data() + size_t(i) * kMeshVertices * kStride, mesh->vertexBytes.data(),
                            size_t(kMeshVertices) * kStride);
            benchmark::DoNotOptimize(out.data());
        });
    state.SetItemsProcessed(state.iterations() * kAppendVertices);
    mesh->ReleaseThreadSafe();
}
BENCHMARK(BM_BatchAppendAgainstMemcpy)->Unit(benchmark::kMicrosecond);

const int kNodes = 1000;

// Draws one submesh with a single range that starts at the range's default offsets. subMesh
// indexes the mesh's list unchecked, and MakeMesh adds one entry, so only 0 is valid here.
void DrawNodeAlone(GfxDevice& device, const RenderNode& node, int subMesh)
{
    const SharedMeshData& mesh = *node.meshData;
    const SubMeshRange& sub = mesh.subMeshes[subMesh];
    DrawBuffersRange range;
    range.indexCount = sub.indexCount;
    range.vertexCount = sub.vertexCount;
    device.DrawBuffers(mesh.indexBuffer, mesh.vertexStreams, mesh.vertexStreamCount, &range, 1, nullptr);
}

void BM_BatchThousandRenderNodesAgainstDrawingEachAlone(benchmark::State& state)
{
    // The job system starts before the device exists and is destroyed after the inner scope has
    // ended, so the device never outlives the workers its batching uses.
    InitializeJobSystem();
    {
        GfxDeviceNull device;
        SharedMeshData* mesh = MakeMesh(24, 36);
        std::vector<RenderNode> nodes(kNodes);
        std::vector<RenderNodeDrawEntry> entries(kNodes);
        for (int i = 0; i < kNodes; ++i)
        {
            // All the nodes share one mesh without taking a reference here, so it is released
            // once, after both sides have run.
            nodes[i].meshData = mesh;
            nodes[i].worldMatrix = Translation(float(i));
            nodes[i].drawCallback = DrawNodeAlone;
            entries[i].nodeIndex = i;
        }
        // Each round overwrites these instead of adding to them, so the counters report the draws
        // of a single pass over the nodes.
        uint32_t batchedDraws = 0, aloneDraws = 0;
        BenchmarkRatio::Run(
            state, 1,
            [&] {
                const uint32_t before = device.GetFrameStatsRecord().GetDrawStats().drawCalls;
                BatchRenderNodes(device, nodes.data(), entries.data(), kNodes, 0x09u, true);
                // Closing the frame is part of the timed work. The geometry jobs' frame ends
                // before the dynamic buffer moves on to its next one, and each round then starts
                // in a new frame.
                device.EndGeometryJobFrame();
                device.NewDynamicVBOFrame(GetNextDynamicVBOFrameNumber());
                batchedDraws = device.GetFrameStatsRecord().GetDrawStats().drawCalls - before;
            },
            [&] {
                const uint32_t before = device.GetFrameStatsRecord().GetDrawStats().drawCalls;
                // The same nodes and entries go through the same function with only the last
                // argument changed, so the cost of walking the list falls on both sides.
                BatchRenderNodes(device, nodes.data(), entries.data(), kNodes, 0x09u, false);
                aloneDraws = device.GetFrameStatsRecord().GetDrawStats().drawCalls - before;
            });
        state.counters["draws_batched"] = batchedDraws;
        state.counters["draws_alone"] = aloneDraws;
        // Run is told that a round is one operation, which makes its times per 1,000 nodes, while
        // the items here are single nodes.
        state.SetItemsProcessed(state.iterations() * kNodes);
        mesh->ReleaseThreadSafe();
    }
    DestroyJobSystem();
}
// Part of the work runs on worker threads, which the main thread's CPU time would leave out, so
// wall time is used.
BENCHMARK(BM_BatchThousandRenderNodesAgainstDrawingEachAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
