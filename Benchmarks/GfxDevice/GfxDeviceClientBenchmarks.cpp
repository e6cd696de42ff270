// The device client in front of the null device.
// - Buffer updates of 1 MiB (inline in the ring) and 6 MiB (chunked through
//   it) written through the threaded client and run by the render thread
//   until FinishRendering, against memcpy of the same bytes; first each side
//   must have brought every byte to its device's buffer.
// - The mirrored getters (viewport, world matrix, target width) on the
//   threaded client against the same getters on the null device.
// - A 1,000-draw frame (raster state, world matrix, draw per object) through
//   the threaded client against the same calls on the null device: the
//   main thread's submission alone, and end to end through FinishRendering;
//   the writer's stall, the reader's idle time and how often the reader ran
//   out of commands are reported beside.
// - Sixteen such frames back to back with BeginFrame, EndFrame and
//   PresentFrame, the main thread building a frame while the render thread
//   runs the one before, with both threads' busy time per frame.
// - A 64 KiB chunk of the threaded dynamic buffer drawn through the render
//   thread, against the two memcpys of its bytes.
// - A display list of a pass with four values from the global sheet and
//   eight state changes, called through the threaded client, against
//   submitting the same calls live: the main thread's side, and until the
//   render thread has run them.
// The 1 MiB update and the 1,000-draw frame also run a third way, the least
// the threaded device must do (RequiredCommandRing.h: a plain ring, the
// main thread's state copy, the bytes each command carries, a publish after
// each draw and data block, a reader calling the same null device), so that
// what our code adds on top of the required steps shows beside the ratio.
// Counters: engine_ns and baseline_ns per operation, ratio = engine / baseline;
// where the required steps run, required_ns, floor_ratio = required /
// baseline and over_required = engine / required.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/GfxDevice/RequiredCommandRing.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/threaded/ClientProxies.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/Utilities/HostTicks.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
// A threaded client whose render thread owns a null device.
struct ThreadedNullClient
{
    GfxDeviceNull null;
    GfxDeviceClient* client = nullptr;
    ThreadedNullClient()
    {
        SetGfxDeviceCreationMode(1);
        client = new GfxDeviceClient(GfxDeviceClient::kFlagThreaded);
        SetGfxDeviceCreationMode(0);
        client->SetRealDevice(&null);
        client->StartWorkerThread();
    }
    ~ThreadedNullClient()
    {
        delete client;
        SetRealGfxDeviceThreadOwner();
    }
};

// The required steps over a null device of their own, on a reader thread.
struct RequiredThreadedNull
{
    GfxDeviceNull null;
    RequiredSteps::RequiredRing ring{8u << 20};
    RequiredSteps::RequiredClient client{ring};
    std::thread worker;
    RequiredThreadedNull()
    {
        worker = std::thread([this] { RequiredSteps::RunRequiredWorker(ring, null, client.Done()); });
    }
    ~RequiredThreadedNull()
    {
        client.Quit();
        worker.join();
    }
    // Called on the main thread before the reader touches them.
    static void Launder(RequiredSteps::RequiredClient*& client) { benchmark::DoNotOptimize(client); }
};

void BufferUpdate(benchmark::State& state, size_t size)
{
    ThreadedNullClient d;
    GfxBufferDesc desc;
    desc.size = size;
    desc.target = kGfxBufferTargetVertex;
    desc.stride = 4;
    GfxBuffer* buffer = d.client->CreateBuffer(desc);
    // Bytes that differ along the block, so that a check of the device's
    // buffer sees any byte lost or moved.
    std::vector<uint8_t> source(size);
    for (size_t i = 0; i < size; ++i)
        source[i] = uint8_t(i * 131 + i / 4099);
    std::vector<uint8_t> destination(size);
    const int updates = 4;
    // Whether a null device's buffer holds the source's bytes.
    auto holdsSource = [&](GfxDeviceNull& null, GfxBuffer* real) {
        const void* bytes = real != nullptr ? null.BeginBufferWrite(real, 0, size) : nullptr;
        const bool same = bytes != nullptr && std::memcmp(bytes, source.data(), size) == 0;
        if (bytes != nullptr)
            null.EndBufferWrite(real, 0);
        return same;
    };
    auto engine = [&] {
        for (int i = 0; i < updates; ++i)
            d.client->UpdateBuffer(buffer, source.data(), size);
        d.client->FinishRendering();
    };
    auto baseline = [&] {
        for (int i = 0; i < updates; ++i)
        {
            std::memcpy(destination.data(), source.data(), size);
            benchmark::ClobberMemory();
        }
    };
    if (size <= (4u << 20))
    {
        // Inline in the ring: the required steps carry it the same way.
        RequiredThreadedNull r;
        RequiredSteps::RequiredBufferProxy proxy{r.null.CreateBuffer(desc), uint32_t(size)};
        RequiredSteps::RequiredClient* client = &r.client;
        RequiredThreadedNull::Launder(client);
        auto required = [&] {
            for (int i = 0; i < updates; ++i)
                client->UpdateBuffer(&proxy, source.data());
            client->FinishRendering();
        };
        // Both sides bring every byte to their device's buffer.
        engine();
        required();
        if (!holdsSource(d.null, static_cast<ThreadedBuffer*>(buffer)->real) || !holdsSource(r.null, proxy.real))
        {
            state.SkipWithError("a device's buffer does not hold the bytes of the update");
            r.null.DeleteBuffer(proxy.real);
            d.client->DeleteBuffer(buffer);
            return;
        }
        BenchmarkRatio::RunWithRequired(state, updates, engine, baseline, required);
        r.client.FinishRendering();
        r.null.DeleteBuffer(proxy.real);
    }
    else
    {
        engine();
        if (!holdsSource(d.null, static_cast<ThreadedBuffer*>(buffer)->real))
        {
            state.SkipWithError("the device's buffer does not hold the bytes of the update");
            d.client->DeleteBuffer(buffer);
            return;
        }
        BenchmarkRatio::Run(state, updates, engine, baseline);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * updates * int64_t(size) * 2);
    d.client->DeleteBuffer(buffer);
}
void BM_BufferUpdate1MiBInline(benchmark::State& state)
{
    BufferUpdate(state, 1u << 20);
}
void BM_BufferUpdate6MiBChunked(benchmark::State& state)
{
    BufferUpdate(state, 6u << 20);
}
BENCHMARK(BM_BufferUpdate1MiBInline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BufferUpdate6MiBChunked)->Unit(benchmark::kMicrosecond);

void BM_MirroredGetters(benchmark::State& state)
{
    ThreadedNullClient d;
    GfxDeviceNull direct;
    for (GfxDevice* device : {static_cast<GfxDevice*>(d.client), static_cast<GfxDevice*>(&direct)})
    {
        device->SetViewport(RectInt{1, 2, 30, 40});
        Matrix4x4f world;
        world.SetTranslate(Vector3f(1, 2, 3));
        device->SetWorldMatrix(world);
    }
    d.client->FinishRendering();
    const int kCalls = 1000;
    GfxDevice* client = d.client;
    GfxDevice* null = &direct;
    int64_t sink = 0;
    auto round = [&](GfxDevice* device) {
        for (int i = 0; i < kCalls; ++i)
        {
            sink += device->GetViewport().width;
            sink += int64_t(device->GetWorldMatrix().Get(0, 3));
            sink += device->GetActiveRenderTargetWidth();
        }
        benchmark::DoNotOptimize(sink);
    };
    BenchmarkRatio::Run(state, kCalls * 3, [&] { round(client); }, [&] { round(null); });
}
BENCHMARK(BM_MirroredGetters);

// The frame both ways: per object a raster state, a world matrix and a draw.
struct DrawFrameObjects
{
    const DeviceRasterState* raster = nullptr;
    GfxBuffer* indices = nullptr;
    void Make(GfxDevice& device)
    {
        GfxRasterState desc;
        raster = device.CreateRasterState(desc);
        GfxBufferDesc buffer;
        buffer.size = 12;
        buffer.target = kGfxBufferTargetIndex;
        buffer.stride = 2;
        indices = device.CreateBuffer(buffer);
    }
};
const int kDrawsPerFrame = 1000;

// The same frame through the required steps: the client's objects are
// proxies of the reader's null device.
struct RequiredDrawFrameObjects
{
    RequiredSteps::RequiredStateProxy raster;
    RequiredSteps::RequiredBufferProxy indices;
    void Make(GfxDeviceNull& device)
    {
        GfxRasterState desc;
        raster.real = device.CreateRasterState(desc);
        GfxBufferDesc buffer;
        buffer.size = 12;
        buffer.target = kGfxBufferTargetIndex;
        buffer.stride = 2;
        indices.real = device.CreateBuffer(buffer);
        indices.size = 12;
    }
};

void SubmitRequiredDrawFrame(RequiredSteps::RequiredClient& client, RequiredDrawFrameObjects& objects);

void SubmitDrawFrame(GfxDevice& device, const DrawFrameObjects& objects)
{
    const DrawBuffersRange range = {kPrimitiveTriangles, 0, 6, 0, 0, 4, 0};
    Matrix4x4f world;
    for (int i = 0; i < kDrawsPerFrame; ++i)
    {
        device.SetRasterState(objects.raster);
        world.SetTranslate(Vector3f(float(i), 0, 0));
        device.SetWorldMatrix(world);
        device.DrawBuffers(objects.indices, nullptr, 0, &range, 1, nullptr);
    }
}

void SubmitRequiredDrawFrame(RequiredSteps::RequiredClient& client, RequiredDrawFrameObjects& objects)
{
    const DrawBuffersRange range = {kPrimitiveTriangles, 0, 6, 0, 0, 4, 0};
    Matrix4x4f world;
    for (int i = 0; i < kDrawsPerFrame; ++i)
    {
        client.SetRasterState(&objects.raster);
        world.SetTranslate(Vector3f(float(i), 0, 0));
        client.SetWorldMatrix(world);
        client.DrawBuffers(&objects.indices, nullptr, 0, &range, 1, nullptr);
    }
}

// The draws one frame brings to the null device at the end of each side:
// both must reach it with every draw.
bool BothSidesDrawTheFrame(benchmark::State& state, ThreadedNullClient& d, GfxDeviceNull& direct,
                           const DrawFrameObjects& threadedObjects, const DrawFrameObjects& directObjects)
{
    auto draws = [](GfxDeviceNull& device) { return device.GetFrameStatsRecord().GetDrawStats().drawCalls; };
    const uint32_t threadedBefore = draws(d.null);
    SubmitDrawFrame(*d.client, threadedObjects);
    d.client->FinishRendering();
    const uint32_t directBefore = draws(direct);
    SubmitDrawFrame(direct, directObjects);
    const double threadedDraws = double(draws(d.null) - threadedBefore);
    const double directDraws = double(draws(direct) - directBefore);
    state.counters["engine_draws_per_frame"] = threadedDraws;
    state.counters["baseline_draws_per_frame"] = directDraws;
    if (threadedDraws != kDrawsPerFrame || directDraws != kDrawsPerFrame)
    {
        state.SkipWithError("the render thread's device did not draw what the direct device draws");
        return false;
    }
    return true;
}

void DrawFrame(benchmark::State& state, bool endToEnd)
{
    ThreadedNullClient d;
    GfxDeviceNull direct;
    DrawFrameObjects threadedObjects;
    DrawFrameObjects directObjects;
    threadedObjects.Make(*d.client);
    directObjects.Make(direct);
    d.client->FinishRendering();
    if (!BothSidesDrawTheFrame(state, d, direct, threadedObjects, directObjects))
        return;
    RequiredThreadedNull r;
    RequiredDrawFrameObjects requiredObjects;
    requiredObjects.Make(r.null);
    RequiredSteps::RequiredClient* requiredClient = &r.client;
    RequiredThreadedNull::Launder(requiredClient);
    {
        // The required steps draw the frame too.
        const uint32_t before = r.null.GetFrameStatsRecord().GetDrawStats().drawCalls;
        SubmitRequiredDrawFrame(*requiredClient, requiredObjects);
        requiredClient->FinishRendering();
        const double drawn = double(r.null.GetFrameStatsRecord().GetDrawStats().drawCalls - before);
        state.counters["required_draws_per_frame"] = drawn;
        if (drawn != kDrawsPerFrame)
        {
            state.SkipWithError("the required steps' device did not draw the frame");
            return;
        }
    }
    const uint64_t idleBefore = GfxDeviceWorker::GetReaderIdleTicks();
    const uint64_t stallBefore = GfxDeviceWorker::GetWriterStallTicks();
    const uint64_t waitsBefore = GfxDeviceWorker::GetReaderWaits();
    uint64_t frames = 0;
    BenchmarkRatio::RunWithRequired(
        state, kDrawsPerFrame,
        [&] {
            SubmitDrawFrame(*d.client, threadedObjects);
            if (endToEnd)
                d.client->FinishRendering();
            ++frames;
        },
        [&] {
            SubmitDrawFrame(direct, directObjects);
            direct.FinishRendering();
        },
        [&] {
            SubmitRequiredDrawFrame(*requiredClient, requiredObjects);
            if (endToEnd)
                requiredClient->FinishRendering();
        });
    d.client->FinishRendering();
    requiredClient->FinishRendering();
    // The client's stall time stays on its side; the reader's idle time is
    // read after the render thread has stopped reading (FinishRendering).
    const double idleNs = double(TicksToNanoseconds(GfxDeviceWorker::GetReaderIdleTicks() - idleBefore));
    state.counters["reader_idle_us_per_frame"] = frames > 0 ? idleNs / 1000.0 / double(frames) : 0.0;
    state.counters["reader_waits_per_frame"] =
        frames > 0 ? double(GfxDeviceWorker::GetReaderWaits() - waitsBefore) / double(frames) : 0.0;
    state.counters["writer_stall_us_per_frame"] =
        frames > 0 ? double(TicksToNanoseconds(GfxDeviceWorker::GetWriterStallTicks() - stallBefore)) / 1000.0 / double(frames) : 0.0;
}
void BM_DrawFrameSubmission(benchmark::State& state)
{
    DrawFrame(state, false);
}
void BM_DrawFrameEndToEnd(benchmark::State& state)
{
    DrawFrame(state, true);
}
BENCHMARK(BM_DrawFrameSubmission)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawFrameEndToEnd)->Unit(benchmark::kMicrosecond);

// Frames back to back as a game runs them (BeginFrame, the draws, EndFrame,
// PresentFrame), sixteen to a round and the round's last one run to its end:
// the client's BeginFrame waits only for the present of the frame before, so
// the main thread builds frame N+1 while the render thread runs frame N, and
// a frame costs the longer of the two sides, not their sum. Against the same
// frames on the null device. Beside the ratio, each thread's busy time per
// frame: the main thread's outside BeginFrame's wait, the render thread's
// outside its waits for commands.
void BM_DrawFramePipelined(benchmark::State& state)
{
    typedef std::chrono::steady_clock Clock;
    const int kFramesPerRound = 16;
    ThreadedNullClient d;
    GfxDeviceNull direct;
    DrawFrameObjects threadedObjects;
    DrawFrameObjects directObjects;
    threadedObjects.Make(*d.client);
    directObjects.Make(direct);
    d.client->FinishRendering();
    if (!BothSidesDrawTheFrame(state, d, direct, threadedObjects, directObjects))
        return;
    const uint64_t waitBefore = GfxDeviceWorker::GetReaderWaitTicks();
    const uint64_t waitsBefore = GfxDeviceWorker::GetReaderWaits();
    const Clock::time_point start = Clock::now();
    Clock::duration mainBusy{};
    uint64_t frames = 0;
    BenchmarkRatio::Run(
        state, int64_t(kDrawsPerFrame) * kFramesPerRound,
        [&] {
            for (int f = 0; f < kFramesPerRound; ++f)
            {
                d.client->BeginFrame();
                const Clock::time_point built = Clock::now();
                SubmitDrawFrame(*d.client, threadedObjects);
                d.client->EndFrame();
                d.client->PresentFrame(-1);
                mainBusy += Clock::now() - built;
            }
            d.client->FinishRendering();
            frames += kFramesPerRound;
        },
        [&] {
            for (int f = 0; f < kFramesPerRound; ++f)
            {
                direct.BeginFrame();
                SubmitDrawFrame(direct, directObjects);
                direct.EndFrame();
                direct.PresentFrame(-1);
            }
            direct.FinishRendering();
        });
    d.client->FinishRendering();
    // The reader's wait time is read after it has stopped reading.
    const double wallNs = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    const double waitNs = double(TicksToNanoseconds(GfxDeviceWorker::GetReaderWaitTicks() - waitBefore));
    const double perFrame = frames > 0 ? 1.0 / (1000.0 * double(frames)) : 0.0;
    state.counters["main_busy_us_per_frame"] = std::chrono::duration<double, std::nano>(mainBusy).count() * perFrame;
    state.counters["render_busy_us_per_frame"] = (wallNs - waitNs) * perFrame;
    state.counters["reader_waits_per_frame"] = frames > 0 ? double(GfxDeviceWorker::GetReaderWaits() - waitsBefore) / double(frames) : 0.0;
}
BENCHMARK(BM_DrawFramePipelined)->Unit(benchmark::kMicrosecond);

// A 64 KiB chunk of the threaded dynamic buffer (get, write, release, draw)
// until the render thread has drawn it, against the two copies the chunk's
// bytes take (into the staging, then into the ring).
void BM_DynamicChunk64KiB(benchmark::State& state)
{
    ThreadedNullClient d;
    DynamicVBO& vbo = d.client->GetDynamicVBO();
    const uint32_t stride = 16;
    const uint32_t vertices = 4096; // 64 KiB
    std::vector<uint8_t> source(size_t(stride) * vertices, 0x3C);
    std::vector<uint8_t> staging(source.size());
    std::vector<uint8_t> ring(source.size());
    const int chunks = 8;
    uint32_t frame = 0;
    BenchmarkRatio::Run(
        state, chunks,
        [&] {
            // Each round is a frame: the render thread's buffer takes its
            // chunks back as a running game's does (without frames the null
            // device's chunk records would only grow).
            d.client->NewDynamicVBOFrame(++frame);
            for (int i = 0; i < chunks; ++i)
            {
                DynamicVBOChunkHandle handle;
                vbo.GetChunk(stride, vertices, 0, kPrimitiveTriangles, &handle);
                std::memcpy(handle.vertexData, source.data(), source.size());
                vbo.ReleaseChunk(handle, vertices, 0);
                vbo.DrawChunk(handle, 1, 1, nullptr);
            }
            d.client->FinishRendering();
        },
        [&] {
            for (int i = 0; i < chunks; ++i)
            {
                std::memcpy(staging.data(), source.data(), source.size());
                std::memcpy(ring.data(), staging.data(), staging.size());
                benchmark::ClobberMemory();
            }
        });
}
BENCHMARK(BM_DynamicChunk64KiB)->Unit(benchmark::kMicrosecond);

// A null device that takes prepared pass values, as the back ends do.
struct ThreadableNull : GfxDeviceNull
{
    ThreadableNull() { m_IsThreadable = true; }
};

struct DisplayListScene
{
    GpuProgramParameters layout;
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* parameters[kShaderTypeCount] = {};
    ShaderPropertySheet global{kMemShader};
    const DeviceRasterState* raster = nullptr;
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    DisplayListScene(GfxDevice& device)
    {
        const char* names[4] = {"_BenchA", "_BenchB", "_BenchC", "_BenchD"};
        for (int i = 0; i < 4; ++i)
        {
            layout.AddVectorParam(names[i], i * 16, 0, kShaderParamFloat, 4, -1, nullptr);
            const float value[4] = {float(i), 1, 2, 3};
            global.SetVector(ShaderLab_Property(names[i]).index, value);
        }
        layout.Finalize();
        programs[kShaderVertex] = reinterpret_cast<GpuProgram*>(uintptr_t(0x1000)); // never dereferenced
        parameters[kShaderVertex] = &layout;
        raster = device.CreateRasterState(GfxRasterState());
        blend = device.CreateBlendState(GfxBlendState());
        depth = device.CreateDepthState(GfxDepthState());
    }
    void Submit(GfxDevice& device) const
    {
        device.SetRasterState(raster);
        device.SetBlendState(blend);
        device.SetDepthState(depth);
        device.SetWireframe(false);
        device.SetSRGBWrite(false);
        device.SetUserBackfaceMode(false);
        device.SetInvertProjectionMatrix(false);
        device.SetCullModeOverride(0);
        device.SetShadersMainThread(programs, parameters, nullptr, &global);
    }
};

void DisplayListCall(benchmark::State& state, bool endToEnd)
{
    ThreadableNull null;
    SetGfxDeviceCreationMode(1);
    GfxDeviceClient* client = new GfxDeviceClient(GfxDeviceClient::kFlagThreaded);
    SetGfxDeviceCreationMode(0);
    client->SetRealDevice(&null);
    client->StartWorkerThread();
    {
        DisplayListScene scene(*client);
        client->BeginRecording();
        scene.Submit(*client);
        ThreadedDisplayList* list = nullptr;
        client->EndRecording(&list, &scene.global);
        client->FinishRendering();
        const int kCalls = 100;
        BenchmarkRatio::Run(
            state, kCalls,
            [&] {
                for (int i = 0; i < kCalls; ++i)
                    client->CallDisplayList(*list, &scene.global);
                if (endToEnd)
                    client->FinishRendering();
            },
            [&] {
                for (int i = 0; i < kCalls; ++i)
                    scene.Submit(*client);
                if (endToEnd)
                    client->FinishRendering();
            });
        client->FinishRendering();
        if (list != nullptr)
            list->Release();
    }
    delete client;
    SetRealGfxDeviceThreadOwner();
}
// The main thread's side alone, and until the render thread has run it.
void BM_DisplayListCallSubmission(benchmark::State& state)
{
    DisplayListCall(state, false);
}
void BM_DisplayListCallEndToEnd(benchmark::State& state)
{
    DisplayListCall(state, true);
}
BENCHMARK(BM_DisplayListCallSubmission)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DisplayListCallEndToEnd)->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
