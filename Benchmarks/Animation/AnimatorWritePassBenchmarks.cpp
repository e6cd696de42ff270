// The write pass of one animator, 200 bound transforms (positions,
// rotations and scales of 67, 67 and 66 transforms) and 100 float properties
// (the colours of 25 sprite renderers), beside a plain loop writing the same
// values through the same setters and fields.
#include "Runtime/Animation/AnimatorTransformBindings.h"
#include "Runtime/Animation/ClipBindingSet.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Crc32.h"

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A static world binds one animator's transforms and colours once; each round then writes one
// shared set of values, first prepared by an untimed step, through the engine's binding tables and
// through a plain loop. The value arrays are packed by kind, so both ways depend on the records,
// the floats and the values having been filled in the same order.
constexpr int kWritePassTransforms = 200;
constexpr int kWritePassRenderers = 25;

// Hashes object paths and property names alike, so the bindings are matched by CRC-32 rather than
// by text.
uint32_t WritePassHash(const std::string& text)
{
    return ComputeCRC32(text.data(), text.size());
}

// Owns the objects, the binding descriptions and the values. The set only points into records and
// floats, so neither vector may grow or be destroyed while the set is in use.
struct WritePassWorld
{
    std::vector<Transform*> transforms;
    std::vector<SpriteRenderer*> renderers;
    std::vector<TransformBindingRecord> records;
    std::vector<GenericBinding> floats;
    ClipBindingSet set;
    animation::GenericAnimationBindingCache* cache = nullptr;
    animation::ControllerBindings bindings;
    std::vector<Vector3f> positions, scales;
    std::vector<Quaternionf> rotations;
    std::vector<float> floatValues;

    WritePassWorld()
    {
        StartEngineClassesForTests();
        Transform* root = CreateGameObject("root", "Transform", nullptr).QueryComponent<Transform>();
        for (int i = 0; i < kWritePassTransforms; ++i)
        {
            const std::string name = "t" + std::to_string(i);
            // The first 25 objects also carry a sprite renderer, so they receive both a transform
            // write and four colour writes.
            GameObject& go = i < kWritePassRenderers ? CreateGameObject(name.c_str(), "Transform", "SpriteRenderer", nullptr)
                                                     : CreateGameObject(name.c_str(), "Transform", nullptr);
            Transform* t = go.QueryComponent<Transform>();
            t->SetParent(root);
            transforms.push_back(t);
            // The kinds rotate with i: 1 is a position, 2 a rotation and 3 a scale. Over 200
            // transforms that gives 67, 67 and 66.
            const uint32_t attribute = i % 3 == 0 ? 1u : i % 3 == 1 ? 2u : 3u;
            // Each transform is a direct child of the root, so its path is just its name, with no
            // slash.
            records.push_back({WritePassHash(name), attribute});
            if (i < kWritePassRenderers)
            {
                renderers.push_back(go.QueryComponent<SpriteRenderer>());
                // The order r, g, b, a matters: the baseline reads each renderer's four
                // consecutive floats in this order.
                for (const char* channel : {"m_Color.r", "m_Color.g", "m_Color.b", "m_Color.a"})
                {
                    GenericBinding binding;
                    binding.path = WritePassHash(name);
                    binding.typeID = TypeOf<SpriteRenderer>()->classID;
                    binding.attribute = WritePassHash(channel);
                    floats.push_back(binding);
                }
            }
        }
        // Taken only after the loop has finished, since a later push_back could move the vectors'
        // storage and leave these pointers dangling.
        set.transformBindings = records.data();
        set.transformBindingCount = uint32_t(records.size());
        // Each transform has exactly one binding here, so the two counts agree.
        set.animatedTransformCount = set.transformBindingCount;
        set.floatBindings = floats.data();
        set.floatBindingCount = uint32_t(floats.size());
        cache = new animation::GenericAnimationBindingCache();
        animation::BuildControllerBindings(set, *root, *cache, false, bindings);
        for (int i = 0; i < kWritePassTransforms; ++i)
        {
            // Appends to the array of the transform's kind, following the records: transform 4 (4
            // % 3 = 1) owns rotations[1]. A rotation takes the sine and cosine of one angle as z
            // and w, so it has unit length.
            if (i % 3 == 0)
                positions.push_back(Vector3f(float(i), 1.0f, 2.0f));
            else if (i % 3 == 1)
                rotations.push_back(Quaternionf(0.0f, 0.0f, std::sin(0.01f * i), std::cos(0.01f * i)));
            else
                scales.push_back(Vector3f(1.0f, 1.0f + 0.01f * i, 1.0f));
        }
        for (size_t i = 0; i < floats.size(); ++i)
            floatValues.push_back(0.01f * float(i));
    }
};

void BM_WritePassBesidePlainSetters(benchmark::State& state)
{
    static WritePassWorld world;
    // New values before every round (untimed), so that every write of
    // either way changes its property.
    auto nextValues = [] {
        // The static world is reachable without a capture, and both ways read these same arrays.
        for (Vector3f& p : world.positions)
            p.y += 1.0f;
        for (Vector3f& s : world.scales)
            s.x += 0.001f;
        for (float& f : world.floatValues)
            f += 1.0f;
    };
    auto engine = [&] {
            animation::WriteTransformValues(world.bindings, world.positions.data(), world.rotations.data(),
                                            world.scales.data(), nullptr, 0);
            animation::WriteBoundProperties(world.bindings, world.floatValues.data(), nullptr);
        };
    auto baseline = [&] {
            // One cursor for each packed array, advanced only when its kind comes up, so the loop
            // consumes the values in the order the constructor stored them.
            size_t p = 0, r = 0, s = 0;
            for (int i = 0; i < kWritePassTransforms; ++i)
            {
                Transform* t = world.transforms[size_t(i)];
                if (i % 3 == 0)
                    t->SetLocalPosition(world.positions[p++], 0);
                else if (i % 3 == 1)
                    t->SetLocalRotation(world.rotations[r++], 0);
                else
                    t->SetLocalScale(world.scales[s++], 0);
            }
            size_t f = 0;
            for (SpriteRenderer* renderer : world.renderers)
            {
                // Gathers the four channel floats into one colour, so the baseline sets each
                // renderer once where the bindings list four separate properties.
                ColorRGBAf color(world.floatValues[f], world.floatValues[f + 1], world.floatValues[f + 2],
                                 world.floatValues[f + 3]);
                f += 4;
                renderer->SetColor(color);
                renderer->AwakeAfterLoad(16);
            }
        };
    // Alternate is called directly because it takes a step to run before the rounds, here
    // nextValues. One round counts as 200 + 25 * 4 = 300 property writes.
    BenchmarkRatio::Internal::Alternate(state, kWritePassTransforms + kWritePassRenderers * 4,
                                        benchmark::Counter::kDefaults, nextValues, engine, baseline);
}
BENCHMARK(BM_WritePassBesidePlainSetters);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
