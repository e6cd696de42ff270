// The tiled sprite mesh at the vertex limit: 16,383 one-unit tiles, 65,532
// vertices and 98,298 indices, sized and written by the mesh job (run on the
// calling thread), beside a plain loop writing the same positions, texture
// coordinates and indices into arrays. Goal: ratio at most 1.5.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/MeshSharedData.h"
#include "Runtime/Graphics/SlicedSpriteMesh.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
// Four vertices per tile put the highest index at 65,531, which still fits the uint16_t indices of
// the plain loop.
const int kSlicedBenchTiles = 16383;

void BM_SlicedSpriteMesh_TiledAtTheLimit(benchmark::State& state)
{
    // A stack object installed as the current device, so it has to be uninstalled before this
    // function returns.
    GfxDeviceNull device;
    SetGfxDevice(&device);
    auto* texture = static_cast<Texture2D*>(Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(),
                                                            kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(100, 100, kTexFormatRGBA32, 0);
    auto* sprite = static_cast<Sprite*>(
        Object::Produce(TypeOf<Sprite>(), TypeOf<Sprite>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    sprite->Reset();
    sprite->AwakeAfterLoad(4);
    // The 100-texel rectangle at 100 pixels per unit makes the sprite one unit square, so a size
    // of 16,383 by 1 needs exactly kSlicedBenchTiles tiles.
    sprite->Initialize(texture, Rectf(0, 0, 100, 100), Vector2f(0.5f, 0.5f), 0, kSpriteMeshTypeFullRect, Vector4f(),
                       false, 100.0f, -1.0f);
    MeshSharedData* mesh = NewSharedObject<MeshSharedData>(kMemDefault);
    mesh->Acquire();
    const Vector2f size(float(kSlicedBenchTiles), 1.0f);

    struct Vertex
    {
        float position[3];
        float uv[2];
    };
    // Allocated once, ahead of the timing, so that the baseline measures only the writes.
    std::vector<Vertex> vertices(size_t(kSlicedBenchTiles) * 4);
    std::vector<uint16_t> indices(size_t(kSlicedBenchTiles) * 6);

    // The count is 1 because each body builds the whole mesh once per call.
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            mesh->Acquire();
            JobGroupHandle handle;
            GenerateSlicedSpriteMesh(handle, mesh, size, 2, false, *sprite, 0.5f);
            // Waiting inside the measured body counts the job's own work, and keeps the next pass
            // from starting while the mesh is still being written.
            WaitForJobGroup(handle);
            benchmark::ClobberMemory();
        },
        [&] {
            // Centres the strip on the origin: the left edges run from -8191.5 to 8190.5, all
            // exact in a float.
            const float x0 = -0.5f * size.x;
            for (int i = 0; i < kSlicedBenchTiles; ++i)
            {
                const float x = x0 + float(i);
                const Vertex quad[4] = {{{x, -0.5f, 0}, {0, 0}},
                                        {{x + 1, -0.5f, 0}, {1, 0}},
                                        {{x + 1, 0.5f, 0}, {1, 1}},
                                        {{x, 0.5f, 0}, {0, 1}}};
                std::memcpy(&vertices[size_t(i) * 4], quad, sizeof(quad));
                const uint16_t k = uint16_t(i * 4);
                // Both triangles wind the same way, clockwise with y up; tile 1 gives 4, 6, 5 and
                // 4, 7, 6.
                const uint16_t quadIndices[6] = {k, uint16_t(k + 2), uint16_t(k + 1),
                                                 k, uint16_t(k + 3), uint16_t(k + 2)};
                std::memcpy(&indices[size_t(i) * 6], quadIndices, sizeof(quadIndices));
            }
            // Makes the compiler treat the arrays as read, so it cannot drop the loop's stores.
            benchmark::ClobberMemory();
        });

    mesh->Release();
    // The sprite goes before the texture it was initialised with, and both go while the device is
    // still installed.
    DestroyObjectHighLevel(sprite);
    DestroyObjectHighLevel(texture);
    SetGfxDevice(nullptr);
}
} // namespace

BENCHMARK(BM_SlicedSpriteMesh_TiledAtTheLimit)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, [] { StartEngineClassesForTests(); });
}
