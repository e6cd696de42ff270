// 10,000 sprite-sized chunks a frame (4 vertices of 24 bytes, 6 indices)
// through GenericDynamicVBO over the null device's buffers: get the chunk,
// write it, release it, draw it; then the frame ends. Mode 1 (a buffer per
// chunk) and mode 2 (chunks one after another in large buffers) side by
// side. The baseline writes the same bytes into one pre-sized vertex and one
// index buffer through the same device calls and draws each sprite with one
// range. Both reach the device through the GfxDevice interface, as every
// producer does: the baseline's calls are not resolved at compile time where
// the buffer's are virtual. Counters: engine_ns and baseline_ns per sprite,
// ratio = engine / baseline.

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
const int kSpritesPerFrame = 10000;
const uint32_t kSpriteStride = 24;

struct SpriteBytes
{
    uint8_t vertices[4 * kSpriteStride];
    uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    SpriteBytes()
    {
        for (size_t i = 0; i < sizeof(vertices); ++i)
            vertices[i] = static_cast<uint8_t>(i);
    }
};

void BM_SpriteChunksAgainstOnePresizedBuffer(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    GfxDeviceNull nullDevice;
    // The interface the compiler cannot see through, as in the buffer.
    GfxDevice* devicePointer = &nullDevice;
    benchmark::DoNotOptimize(devicePointer);
    GfxDevice& device = *devicePointer;
    const SpriteBytes sprite;
    {
        GenericDynamicVBO vbo(device, mode, mode == GenericDynamicVBO::kModeRing ? 1048576u : 0u,
                              mode == GenericDynamicVBO::kModeRing ? 65536u : 0u);
        GfxBufferDesc desc;
        desc.size = size_t(kSpritesPerFrame) * sizeof(sprite.vertices);
        desc.mode = kGfxBufferModeDynamic;
        GfxBuffer* vertexBuffer = device.CreateBuffer(desc);
        desc.size = size_t(kSpritesPerFrame) * sizeof(sprite.indices);
        desc.target = kGfxBufferTargetIndex;
        GfxBuffer* indexBuffer = device.CreateBuffer(desc);

        auto engineFrame = [&] {
            for (int i = 0; i < kSpritesPerFrame; ++i)
            {
                DynamicVBOChunkHandle handle;
                if (!vbo.GetChunk(kSpriteStride, 4, 6, kPrimitiveTriangles, &handle))
                    continue;
                std::memcpy(handle.vertexData, sprite.vertices, sizeof(sprite.vertices));
                std::memcpy(handle.indexData, sprite.indices, sizeof(sprite.indices));
                vbo.ReleaseChunk(handle, 4, 6);
                vbo.DrawChunk(handle, 0x45, 0x45, nullptr);
            }
            vbo.NewFrame(DynamicVBO::AdvanceMainThreadFrame());
        };
        auto baselineFrame = [&] {
            for (int i = 0; i < kSpritesPerFrame; ++i)
            {
                const size_t vertexOffset = size_t(i) * sizeof(sprite.vertices);
                const size_t indexOffset = size_t(i) * sizeof(sprite.indices);
                void* v = device.BeginBufferWrite(vertexBuffer, vertexOffset, sizeof(sprite.vertices));
                std::memcpy(v, sprite.vertices, sizeof(sprite.vertices));
                device.EndBufferWrite(vertexBuffer, sizeof(sprite.vertices));
                void* x = device.BeginBufferWrite(indexBuffer, indexOffset, sizeof(sprite.indices));
                std::memcpy(x, sprite.indices, sizeof(sprite.indices));
                device.EndBufferWrite(indexBuffer, sizeof(sprite.indices));
                VertexStreamSource stream;
                stream.buffer = vertexBuffer;
                stream.stride = kSpriteStride;
                DrawBuffersRange range;
                range.firstIndexByte = static_cast<uint32_t>(indexOffset);
                range.indexCount = 6;
                range.baseVertex = 4u * static_cast<uint32_t>(i);
                range.vertexCount = 4;
                device.DrawBuffers(indexBuffer, &stream, 1, &range, 1, nullptr);
            }
        };
        // Both frames must draw every sprite, or they measure different work.
        auto drawsOf = [&device](auto& frame) {
            const auto before = device.GetFrameStatsRecord().GetDrawStats().drawCalls;
            frame();
            return uint32_t(device.GetFrameStatsRecord().GetDrawStats().drawCalls - before);
        };
        const uint32_t engineDraws = drawsOf(engineFrame);
        const uint32_t baselineDraws = drawsOf(baselineFrame);
        state.counters["engine_draws"] = double(engineDraws);
        state.counters["baseline_draws"] = double(baselineDraws);
        if (engineDraws != uint32_t(kSpritesPerFrame) || baselineDraws != uint32_t(kSpritesPerFrame))
            state.SkipWithError("the chunked frame and the pre-sized frame draw different sprites");
        else
            BenchmarkRatio::Run(state, kSpritesPerFrame, engineFrame, baselineFrame);
        device.DeleteBuffer(vertexBuffer);
        device.DeleteBuffer(indexBuffer);
    }
}
BENCHMARK(BM_SpriteChunksAgainstOnePresizedBuffer)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
