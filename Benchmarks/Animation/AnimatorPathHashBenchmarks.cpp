// The animator's path hashes of a 1,000-transform hierarchy (each child's
// CRC-32 continuing its parent's running state) beside zlib's crc32 over
// each transform's joined path text, the texts built beforehand.
#include "Runtime/Animation/AnimatorTransformBindings.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Transform/Transform.h"

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace
{
// One hierarchy is built once, along with the joined path text of each transform in the order the
// engine visits them. The engine's side then walks the live hierarchy and hashes as it goes, while
// zlib's side hashes the ready texts in sequence. The engine's figure therefore includes the
// traversal, and the baseline's leaves out joining the strings.
constexpr int kPathHashTransforms = 1000;

// A tree of 1,000 transforms, four children a node, named "bone_<n>".
struct PathHashWorld
{
    Transform* root = nullptr;
    std::vector<std::string> paths;

    PathHashWorld()
    {
        StartEngineClassesForTests();
        root = CreateGameObject("root", "Transform", nullptr).QueryComponent<Transform>();
        // The two vectors run in parallel by creation index; entry 0 is the root, whose path is
        // empty.
        std::vector<Transform*> transforms{root};
        std::vector<std::string> texts{""};
        for (int i = 1; i < kPathHashTransforms; ++i)
        {
            // Gives nodes 1 to 4 parent 0, nodes 5 to 8 parent 1, and node 999 parent 249. The
            // parent's index is always below i, so its transform and text already exist.
            const int parent = (i - 1) / 4;
            const std::string name = "bone_" + std::to_string(i);
            Transform* t = CreateGameObject(name.c_str(), "Transform", nullptr).QueryComponent<Transform>();
            t->SetParent(transforms[parent]);
            transforms.push_back(t);
            // The root adds neither a name nor a slash: node 1 is "bone_1" and node 5 is
            // "bone_1/bone_5".
            texts.push_back(parent == 0 ? name : texts[parent] + "/" + name);
        }
        // In the animator's depth-first order.
        dynamic_array<animation::PathTransform> order(kMemTempAlloc);
        animation::CollectPathTransforms(*root, nullptr, order);
        // Rearranges the texts from creation order into visiting order by a linear search for each
        // entry; the quadratic cost falls only on the untimed setup.
        for (const animation::PathTransform& entry : order)
            for (size_t k = 0; k < transforms.size(); ++k)
                if (transforms[k] == entry.transform)
                    paths.push_back(texts[k]);
    }
};

void BM_PathHashesBesideZlibOverJoinedPaths(benchmark::State& state)
{
    // Static, because the library may call this function several times while it settles the
    // iteration count; the hierarchy is built only once.
    static PathHashWorld world;
    dynamic_array<animation::PathTransform> output(kMemTempAlloc);
    std::vector<uint32_t> hashes(world.paths.size());
    BenchmarkRatio::Run(
        state, kPathHashTransforms,
        [&] {
            // Empties the list kept from the previous round, so that each round collects the
            // hierarchy anew.
            output.clear();
            animation::CollectPathTransforms(*world.root, nullptr, output);
            benchmark::DoNotOptimize(output.data());
        },
        [&] {
            // Each path is hashed from its first character with zlib's starting value 0, so a
            // parent's text is hashed again for each of its descendants.
            for (size_t i = 0; i < world.paths.size(); ++i)
                hashes[i] = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(world.paths[i].data()),
                                           uInt(world.paths[i].size())));
            benchmark::DoNotOptimize(hashes.data());
        });
}
BENCHMARK(BM_PathHashesBesideZlibOverJoinedPaths);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
