// Sprite render-data generation for 10,000 sprites (the quad mesh, its
// texture coordinates and its GPU buffers on the null device) beside a plain
// loop writing the same 4 vertices and 6 indices per sprite into an array.
// Goal: ratio at most 2.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/SpriteRenderData.h"
#include "Runtime/Graphics/Texture2D.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Builds render data for many sprites through the engine, then writes equal quads into plain
// arrays, and hands both rounds to BenchmarkRatio::Run. The sprites share one texture and differ
// in the x of their rectangle, and everything they need is allocated before timing starts. The
// device is a local that the engine reaches through a global pointer, so the teardown at the end
// has to finish before the function returns.
const int kSprites = 10000;

void BM_SpriteRenderData_Generate10000(benchmark::State& state)
{
    GfxDeviceNull device;
    SetGfxDevice(&device);
    auto* texture = static_cast<Texture2D*>(Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(),
                                                            kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(256, 256, kTexFormatRGBA32, 0);
    std::vector<std::unique_ptr<SpriteRenderData>> records;
    for (int i = 0; i < kSprites; ++i)
    {
        records.emplace_back(new SpriteRenderData());
        records.back()->texture = PPtr<Texture2D>(texture);
        // The wrap at 192 keeps the 64 wide rectangle inside the 256 wide texture: the largest x
        // is 191, and 191 + 64 = 255. Sprite 200 gets x = 8.
        records.back()->textureRect = Rectf(float(i % 192), 16, 64, 32);
    }
    struct Vertex
    {
        float position[3];
        float uv[2];
    };
    std::vector<Vertex> vertices(size_t(kSprites) * 4);
    std::vector<uint16_t> indices(size_t(kSprites) * 6);

    BenchmarkRatio::Run(
        state, kSprites,
        [&] {
            for (int i = 0; i < kSprites; ++i)
            {
                SpriteRenderData& rd = *records[size_t(i)];
                const Rectf rect = rd.textureRect;
                // A 64 x 32 rectangle divided by 32 is 2 x 1 units, the same quad the baseline
                // writes with half sizes 1 and 0.5.
                rd.GenerateQuadMesh(rect, Vector2f(0, 0), 32.0f);
                rd.UpdateUVs(false, Vector2f(0.5f, 0.5f), rect);
                rd.UploadBuffers();
            }
            benchmark::ClobberMemory();
        },
        [&] {
            for (int i = 0; i < kSprites; ++i)
            {
                const float x = float(i % 192), hw = 1.0f, hh = 0.5f;
                Vertex* v = &vertices[size_t(i) * 4];
                // The upper edge is v = 48 / 256 because the rectangle starts at 16 and is 32
                // high. For sprite 200, u runs from 8 / 256 to 72 / 256.
                const Vertex quad[4] = {{{-hw, hh, 0}, {x / 256, 48.0f / 256}},
                                        {{hw, hh, 0}, {(x + 64) / 256, 48.0f / 256}},
                                        {{-hw, -hh, 0}, {x / 256, 16.0f / 256}},
                                        {{hw, -hh, 0}, {(x + 64) / 256, 16.0f / 256}}};
                std::memcpy(v, quad, sizeof(quad));
                // Indices start at 0 for each sprite, as in separate meshes, so no 4 * i is added.
                const uint16_t quadIndices[6] = {0, 1, 2, 2, 1, 3};
                std::memcpy(&indices[size_t(i) * 6], quadIndices, sizeof(quadIndices));
            }
            benchmark::ClobberMemory();
        });

    // The records were filled while this device was current, so they go first, then the texture,
    // and the global pointer is cleared last.
    records.clear();
    DestroyObjectHighLevel(texture);
    SetGfxDevice(nullptr);
}
} // namespace

BENCHMARK(BM_SpriteRenderData_Generate10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, [] { StartEngineClassesForTests(); });
}
