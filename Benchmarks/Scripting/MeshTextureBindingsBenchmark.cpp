// The bulk members scripts use to build meshes and fill textures, each beside
// the engine call it forwards to: Mesh.vertices set with 10,000 vertices
// against Mesh::SetVertices from the same floats, and read (the managed
// array's allocation included) against Mesh::GetVertices into a preallocated
// array; Texture2D.SetPixels and GetPixels of 256 x 256 against
// Texture2D::SetPixels and GetPixels called directly.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Also fixes the shape of the test data: BulkPositions lays the vertices out in rows of 100, so
// 10,000 of them make 100 rows.
constexpr uint32_t kBulkVertexCount = 10000;
constexpr int kBulkTextureSide = 256;

// Each benchmark calls this before it makes its first managed object. The library may enter a
// benchmark function several times while it settles the iteration count, so this has to bear
// repeated calls.
void StartBulkBindingBenchmarks()
{
    StartBenchmarkScripting();
}

// A script's mesh (made through the managed constructor) and the engine mesh
// behind it, destroyed with the scope.
struct BulkMesh
{
    DorodEngine::Mesh_o* managed = nullptr;
    Mesh* mesh = nullptr;
    // Allocation and construction are separate steps: ObjectNewChecked only makes the managed
    // object, and the thunk then runs its constructor. The cached engine pointer is read last,
    // because the engine mesh comes from that constructor.
    BulkMesh()
    {
        managed = static_cast<DorodEngine::Mesh_o*>(vo::ObjectNewChecked(DorodEngine::Mesh_o::vo_Class()));
        vo::ConstructorThunk<&DorodEngine::Mesh_o::Constructor>::Call(managed);
        mesh = ObjectCast<Mesh>(GetCachedPtrFromScriptingWrapper(managed));
    }
    // Destroys the engine mesh through the raw pointer. Use the struct as a local and don't copy
    // it, since a copy's destructor would destroy the same mesh again.
    ~BulkMesh() { DestroyObjectHighLevel(mesh); }
};

struct BulkTexture
{
    DorodEngine::Texture2D_o* managed = nullptr;
    Texture2D* texture = nullptr;
    BulkTexture()
    {
        managed = static_cast<DorodEngine::Texture2D_o*>(vo::ObjectNewChecked(DorodEngine::Texture2D_o::vo_Class()));
        // The constructor is a template argument here, so the cast must pick one overload by its
        // exact signature: three int32_t and a bool.
        vo::ConstructorThunk<static_cast<void (DorodEngine::Texture2D_o::*)(int32_t, int32_t, int32_t, bool)>(
            &DorodEngine::Texture2D_o::Constructor)>::Call(managed, kBulkTextureSide, kBulkTextureSide,
                                                           kTexFormatRGBA32, false);
        texture = ObjectCast<Texture2D>(GetCachedPtrFromScriptingWrapper(managed));
    }
    ~BulkTexture() { DestroyObjectHighLevel(texture); }
};

// Fills the caller's vector and the returned managed array with the same positions, so the script
// side and the direct side upload equal data. The vector is resized here and may arrive empty.
vo::Array<DorodEngine::Vector3_v>* BulkPositions(std::vector<Vector3f>& floats)
{
    auto* positions = vo::Array<DorodEngine::Vector3_v>::New(kBulkVertexCount);
    floats.resize(kBulkVertexCount);
    for (uint32_t i = 0; i < kBulkVertexCount; ++i)
    {
        // The division is done on integers before the conversion to float: vertex 1234 becomes
        // (34, 12, 0.5).
        floats[i] = Vector3f(float(i % 100), float(i / 100), 0.5f);
        positions->Data()[i] = DorodEngine::Vector3_v{floats[i].x, floats[i].y, floats[i].z};
    }
    return positions;
}

void BM_MeshSetVertices(benchmark::State& state)
{
    StartBulkBindingBenchmarks();
    // Each side writes to a mesh of its own, so neither finds state left by the other's last call.
    BulkMesh script;
    BulkMesh direct;
    std::vector<Vector3f> floats;
    vo::Array<DorodEngine::Vector3_v>* positions = BulkPositions(floats);
    // The operation count is 1 because a whole bulk call is the unit measured, not a single
    // vertex.
    BenchmarkRatio::Run(
        state, 1, [&] { script.managed->set_vertices(positions); },
        [&] { benchmark::DoNotOptimize(direct.mesh->SetVertices(floats.data(), kBulkVertexCount)); });
}
BENCHMARK(BM_MeshSetVertices);

void BM_MeshGetVertices(benchmark::State& state)
{
    StartBulkBindingBenchmarks();
    BulkMesh mesh;
    std::vector<Vector3f> floats;
    // The mesh must hold its vertices before the timed reads. Both sides then read this one mesh,
    // and the direct side writes into a buffer sized for all of them.
    mesh.managed->set_vertices(BulkPositions(floats));
    std::vector<Vector3f> out(kBulkVertexCount);
    BenchmarkRatio::Run(
        state, 1, [&] { benchmark::DoNotOptimize(mesh.managed->get_vertices()); },
        [&] {
            mesh.mesh->GetVertices(out.data());
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_MeshGetVertices);

void BM_TextureSetPixels(benchmark::State& state)
{
    StartBulkBindingBenchmarks();
    BulkTexture script;
    BulkTexture direct;
    const size_t count = size_t(kBulkTextureSide) * kBulkTextureSide;
    auto* colors = vo::Array<DorodEngine::Color_v>::New(count);
    std::vector<ColorRGBAf> floats(count);
    for (size_t i = 0; i < count; ++i)
    {
        // Red climbs from 0 to 1 along each row of 256 pixels and starts again on the next: pixel
        // 300 gets 44 / 255, about 0.17. The other channels are constant.
        floats[i] = ColorRGBAf(float(i % 256) / 255.0f, 0.5f, 0.25f, 1.0f);
        colors->Data()[i] = DorodEngine::Color_v{floats[i].r, floats[i].g, floats[i].b, floats[i].a};
    }
    BenchmarkRatio::Run(
        state, 1, [&] { script.managed->SetPixels(colors); },
        [&] {
            // The direct call states the block explicitly, the full 256 x 256 from the corner (0,
            // 0), and passes the number of colors, 65,536, along with the pointer.
            direct.texture->SetPixels(0, 0, kBulkTextureSide, kBulkTextureSide, int64_t(count), floats.data(), 0);
        });
}
BENCHMARK(BM_TextureSetPixels);

void BM_TextureGetPixels(benchmark::State& state)
{
    StartBulkBindingBenchmarks();
    BulkTexture texture;
    // One entry per pixel, allocated before timing starts. Nothing writes to the texture first, so
    // both sides read the pixels as its constructor left them.
    std::vector<ColorRGBAf> out(size_t(kBulkTextureSide) * kBulkTextureSide);
    BenchmarkRatio::Run(
        state, 1, [&] { benchmark::DoNotOptimize(texture.managed->GetPixels()); },
        [&] {
            benchmark::DoNotOptimize(
                texture.texture->GetPixels(0, 0, kBulkTextureSide, kBulkTextureSide, 0, out.data()));
        });
}
BENCHMARK(BM_TextureGetPixels);
} // namespace
BENCHMARK_MAIN();
