// The skeletal runtime beside flat loops doing the same arithmetic over
// plain arrays in the same run:
// - Skeleton::UpdateWorldTransform over 30 and 100 bones with 0 and 2
//   one-bone IK constraints, against the same bone updates (in the bone
//   cache's order, the constrained bones twice) and solves over flat arrays;
//   managed allocations a call are counted (goal: none);
// - WeightedMeshAttachment::ComputeWorldVertices of 1,000 vertices of 2 to 4
//   influences and RegionAttachment::ComputeWorldVertices of 1,000 regions
//   against flat loops of the same products and sums over the same arrays
//   (and, reported, the regions' offsets packed in one array);
// - ExposedList add and indexed read loops of 10,000 references against
//   std::vector<T*>;
// - SkeletonBinary::ReadSkeletonData of a skeleton of 60 bones and slots and
//   an animation of a rotate and a translate timeline of 10 Bezier keys a
//   bone, against a plain big-endian and varint decode loop of the same
//   bytes into flat arrays (goal: within 3x).
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/SkeletalAnimation/FlatSkeletonDecoder.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Managed/SkeletalAnimation/Core/IkConstraint.h"
#include "Managed/SkeletalAnimation/Core/IkConstraintData.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/SkeletonBinary.h"
#include "Managed/SkeletalAnimation/Core/AttachmentLoader.h"
#include "Managed/SkeletalAnimation/Core/Atlas.h"
#include "Managed/SkeletalAnimation/Core/BoundingBoxAttachment.h"
#include "Managed/SkeletalAnimation/Core/MeshAttachment.h"
#include "Managed/SkeletalAnimation/Core/Skin.h"
#include "Managed/SkeletalAnimation/Core/SkeletonData.h"
#include "Managed/SkeletalAnimation/Core/Slot.h"
#include "Managed/SkeletalAnimation/Core/SlotData.h"
#include "Managed/SkeletalAnimation/Core/WeightedMeshAttachment.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
using namespace SkeletalAnimation;

// Each benchmark builds its input once, then hands BenchmarkRatio::Run two lambdas, the runtime's
// work first and the flat baseline second, over the same values. Every path to a managed object
// passes through StartRuntime, directly or by way of MakePoseWorld and PosedSkeleton. Managed
// objects that must last are held with Keep, since pointers in std::vector or in static variables
// are not relied on to hold them. The list, mesh and region benchmarks share the one skeleton of
// PosedSkeleton, so a change to it reaches all of them.
void StartRuntime()
{
    // The static initializer runs once per process, however many benchmarks call this. Classes are
    // registered after the runtime is initialized.
    static const bool s_Started = [] {
        vo::Initialize();
        RegisterSkeletalAnimationClasses();
        return true;
    }();
    (void)s_Started;
}

// A skeleton held by a strong handle for the life of the program.
template <class T> T* Keep(T* object)
{
    // The handle itself is dropped, so nothing can free it later: use this for setup objects, not
    // inside a timed loop, where each pass would add another lasting object.
    vo::GCHandleNew(object, vo::kGCHandleKindStrong);
    return object;
}

// The flat form of one bone: its local values and world results.
struct FlatBone
{
    // Index into the same array, or -1 for the root. A parent's index is lower than its child's.
    int32_t parent;
    // FlatUpdate reads ikRotation, never rotation; rotation is the unsolved value that ikRotation
    // is reset to and mixed from.
    float x, y, rotation, ikRotation, scaleX, scaleY;
    bool flipX, flipY, inheritScale, inheritRotation;
    float m00, m01, m10, m11, worldX, worldY, worldRotation, worldScaleX, worldScaleY;
    bool worldFlipX, worldFlipY;
};

// Reads the parent's world values as they stand, so the parent has to be updated first; the order
// of PoseWorld::sequence sees to that.
void FlatUpdate(FlatBone* bones, int32_t i)
{
    FlatBone& b = bones[i];
    if (b.parent >= 0)
    {
        const FlatBone& p = bones[b.parent];
        // The parent's 2x2 matrix turns and scales the local position, then the parent's world
        // position is added.
        b.worldX = (b.x * p.m00 + b.y * p.m01) + p.worldX;
        b.worldY = (b.x * p.m10 + b.y * p.m11) + p.worldY;
        b.worldScaleX = b.inheritScale ? p.worldScaleX * b.scaleX : b.scaleX;
        b.worldScaleY = b.inheritScale ? p.worldScaleY * b.scaleY : b.scaleY;
        b.worldRotation = b.inheritRotation ? p.worldRotation + b.ikRotation : b.ikRotation;
        // On bools != is an exclusive or, so a flip under a flipped parent cancels out.
        b.worldFlipX = p.worldFlipX != b.flipX;
        b.worldFlipY = p.worldFlipY != b.flipY;
    }
    else
    {
        b.worldX = b.x;
        b.worldY = b.y;
        b.worldScaleX = b.scaleX;
        b.worldScaleY = b.scaleY;
        b.worldRotation = b.ikRotation;
        b.worldFlipX = b.flipX;
        b.worldFlipY = b.flipY;
    }
    const float radians = (b.worldRotation * 3.1415927f) / 180.0f;
    // The cosine and sine are taken in double and narrowed to float; the float overloads could
    // round differently and would cost a different amount.
    const float cos = static_cast<float>(std::cos(static_cast<double>(radians)));
    const float sin = static_cast<float>(std::sin(static_cast<double>(radians)));
    // The X scale goes into m00 and m10, the Y scale into m01 and m11. A flip on X negates the top
    // row, one on Y the bottom row. With a rotation of 90, scaleX 2 and no flips, m00 is about 0
    // and m10 about 2: the bone's x axis points along world y at twice the length.
    b.m00 = b.worldFlipX ? -cos * b.worldScaleX : cos * b.worldScaleX;
    b.m01 = b.worldFlipX ? sin * b.worldScaleY : -sin * b.worldScaleY;
    b.m10 = b.worldFlipY ? -sin * b.worldScaleX : sin * b.worldScaleX;
    b.m11 = b.worldFlipY ? -cos * b.worldScaleY : cos * b.worldScaleY;
}

// Turns one bone towards the target by changing ikRotation alone. Both bones need current world
// positions beforehand, and the bone's matrix stays as it was until FlatUpdate runs on it again.
void FlatSolve(FlatBone* bones, int32_t bone, int32_t target)
{
    FlatBone& b = bones[bone];
    const float parentRotation = (b.inheritRotation && b.parent >= 0) ? bones[b.parent].worldRotation : 0.0f;
    float r = static_cast<float>(std::atan2(static_cast<double>(bones[target].worldY - b.worldY),
                                            static_cast<double>(bones[target].worldX - b.worldX))) *
              kRadDeg;
    // One flip mirrors the bone and reverses the sense of its rotation; two flips together amount
    // to a half turn and keep it.
    if (b.worldFlipX != b.worldFlipY)
        r = -r;
    // The angle so far is a world angle, while ikRotation is relative to the parent, to which
    // FlatUpdate adds the parent's rotation again.
    r -= parentRotation;
    // Full mix: a rotation of 30 and an r of 90 give 30 + 60 * 1 = 90.
    b.ikRotation = b.rotation + (r - b.rotation) * 1.0f;
}

// A random chain-and-branch hierarchy of boneCount bones, in the runtime and
// flat, with constraintCount one-bone constraints near the middle.
struct PoseWorld
{
    Skeleton_o* skeleton = nullptr;
    // In the order of the skeleton data's bones, so one index serves both forms.
    std::vector<FlatBone> flat;
    // The bone cache's walk: a bone index, or -1 - i for constraint i.
    std::vector<int32_t> sequence;
    // Bone index first, target index second, in the order of the data's constraints.
    std::vector<std::pair<int32_t, int32_t>> constraints;
};

PoseWorld MakePoseWorld(int32_t boneCount, int32_t constraintCount)
{
    StartRuntime();
    // The seed comes from the arguments, 302 for 30 bones and 2 constraints, so a given pair
    // builds the same hierarchy each time.
    std::mt19937 random(static_cast<uint32_t>(boneCount * 10 + constraintCount));
    std::uniform_real_distribution<float> position(-20, 20), angle(-180, 180), scale(0.5f, 2);
    PoseWorld world;
    SkeletonData_o* data = vo::New<SkeletonData_o>();
    for (int32_t i = 0; i < boneCount; ++i)
    {
        // The parent is one of up to three bones just before: bone 5 picks from 2 to 4, bone 1 can
        // only take 0. It therefore already exists when it is looked up on the next line.
        const int32_t parent = i == 0 ? -1 : std::uniform_int_distribution<int32_t>(std::max(0, i - 3), i - 1)(random);
        BoneData_o* bone = vo::New<BoneData_o>(vo::StringNew(("b" + std::to_string(i)).c_str()),
                                               parent < 0 ? nullptr : data->bones->Data()[parent]);
        bone->x = position(random);
        bone->y = position(random);
        bone->rotation = angle(random);
        // One draw serves both axes, so the scaling is uniform.
        bone->scaleX = bone->scaleY = scale(random);
        data->bones->Add(bone);
        // The values follow the field order of FlatBone, so moving a field there means moving its
        // value here. The rotation appears twice because ikRotation starts equal to it. The flip
        // and inherit flags are fixed here, not copied from the bone, and have to agree with those
        // a new BoneData_o holds.
        world.flat.push_back(FlatBone{parent, bone->x, bone->y, bone->rotation, bone->rotation, bone->scaleX,
                                      bone->scaleY, false, false, true, true, 0, 0, 0, 0, 0, 0, 0, 0, 0, false,
                                      false});
    }
    for (int32_t c = 0; c < constraintCount; ++c)
    {
        // With 30 bones the constraints take bones 10 and 20 with targets 29 and 28; with 100
        // bones, 33 and 66 with targets 99 and 98. A third constraint on 30 bones would ask for
        // index 30, one past the end, so two is the limit at that size.
        const int32_t bone = boneCount / 3 + c * (boneCount / 3);
        const int32_t target = boneCount - 1 - c;
        IkConstraintData_o* ik = vo::New<IkConstraintData_o>(vo::StringNew(("ik" + std::to_string(c)).c_str()));
        ik->bones->Add(data->bones->Data()[bone]);
        ik->target = data->bones->Data()[target];
        data->ikConstraints->Add(ik);
        world.constraints.push_back({bone, target});
    }
    world.skeleton = Keep(vo::New<Skeleton_o>(data));
    BoneCache* cache = world.skeleton->GetBoneCache();
    for (int32_t i = 0; i < cache->Count; ++i)
    {
        // Constraint i - 1 is solved between lists i - 1 and i. Its code -1 - (i - 1) is just -i,
        // so the entry before list 1 is -1 and stands for constraint 0.
        if (i > 0)
            world.sequence.push_back(-i);
        BoneList* list = cache->Data()[i];
        // The lists hold bone pointers; IndexOf turns them into indices that fit the flat array. A
        // bone found in two lists gets two steps.
        for (int32_t j = 0; j < list->Count; ++j)
            world.sequence.push_back(world.skeleton->bones->IndexOf(list->Data()[j]));
    }
    return world;
}

void BM_SkeletonUpdateWorldTransform(benchmark::State& state)
{
    // Keeps the worlds after the function returns. Adding one may move the others, so the
    // reference is good only until the next emplace_back, which comes with the next call of this
    // function.
    static std::vector<PoseWorld> s_Worlds;
    PoseWorld& world = s_Worlds.emplace_back(
        MakePoseWorld(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1))));
    constexpr int kCalls = 100;
    Skeleton_o* skeleton = world.skeleton;
    // The counters are read right around a single call, outside the timed part, so nothing else
    // here adds to the difference. One allocation is enough to fail the benchmark.
    const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
    skeleton->UpdateWorldTransform();
    const vo::GCAllocationCounters after = vo::GetGCAllocationCounters();
    state.counters["managed_allocations"] = static_cast<double>(after.allocations - before.allocations);
    if (after.allocations != before.allocations)
        state.SkipWithError("UpdateWorldTransform allocated");
    // Taken after the world has reached its final place for this run; FlatUpdate and FlatSolve
    // write through it.
    FlatBone* flat = world.flat.data();
    BenchmarkRatio::Run(
        state, kCalls,
        [&] {
            for (int call = 0; call < kCalls; ++call)
                skeleton->UpdateWorldTransform();
            benchmark::DoNotOptimize(skeleton->bones->Data()[skeleton->bones->Count - 1]->m00);
        },
        [&] {
            for (int call = 0; call < kCalls; ++call)
            {
                // Without this reset, the first update of a constrained bone would start from the
                // angle solved in the previous call.
                for (FlatBone& b : world.flat)
                    b.ikRotation = b.rotation;
                for (int32_t step : world.sequence)
                {
                    if (step >= 0)
                        FlatUpdate(flat, step);
                    else
                        FlatSolve(flat, world.constraints[-step - 1].first, world.constraints[-step - 1].second);
                }
            }
            benchmark::DoNotOptimize(world.flat.back().m00);
        });
}
// Each pair is the bone count, then the constraint count.
BENCHMARK(BM_SkeletonUpdateWorldTransform)->Args({30, 0})->Args({30, 2})->Args({100, 0})->Args({100, 2});

// A skeleton of 20 bones posed once, and one slot on its root.
Skeleton_o* PosedSkeleton()
{
    static Skeleton_o* s_Skeleton = [] {
        PoseWorld world = MakePoseWorld(20, 0);
        SkeletonData_o* data = world.skeleton->data;
        // The slot goes into the data before the second skeleton is made from it; that skeleton's
        // slot list is where the mesh benchmark finds its slot.
        data->slots->Add(vo::New<SlotData_o>(vo::StringNew("slot"), data->bones->Data()[0]));
        Skeleton_o* skeleton = Keep(vo::New<Skeleton_o>(data));
        // An offset other than zero, which both sides of the mesh and region benchmarks have to
        // add to their vertices.
        skeleton->x = 3;
        skeleton->y = -2;
        return skeleton;
    }();
    return s_Skeleton;
}

void BM_WeightedMeshComputeWorldVertices(benchmark::State& state)
{
    Skeleton_o* skeleton = PosedSkeleton();
    Slot_o* slot = skeleton->slots->Data()[0];
    constexpr int32_t kVertices = 1000;
    // A fixed seed gives every run the same influences.
    std::mt19937 random(120);
    std::vector<int32_t> bones;
    std::vector<float> weights;
    for (int32_t v = 0; v < kVertices; ++v)
    {
        const int32_t n = std::uniform_int_distribution<int32_t>(2, 4)(random);
        // Layout of bones: a vertex's influence count, then that many bone indices. The weights
        // array has no counts, just x, y and weight for each influence, so both have to be filled
        // in step.
        bones.push_back(n);
        for (int32_t k = 0; k < n; ++k)
        {
            bones.push_back(std::uniform_int_distribution<int32_t>(0, skeleton->bones->Count - 1)(random));
            // Equal shares that sum to about 1 for each vertex: four influences get 0.25 each. The
            // braces evaluate left to right, so x is drawn before y.
            weights.insert(weights.end(), {std::uniform_real_distribution<float>(-30, 30)(random),
                                           std::uniform_real_distribution<float>(-30, 30)(random), 1.0f / n});
        }
    }
    WeightedMeshAttachment_o* mesh = Keep(vo::New<WeightedMeshAttachment_o>(vo::StringNew("weighted")));
    // The runtime reads these managed copies while the baseline reads the vectors they were copied
    // from, so the values match.
    mesh->bones = vo::Array<int32_t>::New(static_cast<intptr_t>(bones.size()));
    std::copy(bones.begin(), bones.end(), mesh->bones->Data());
    mesh->weights = vo::Array<float>::New(static_cast<intptr_t>(weights.size()));
    std::copy(weights.begin(), weights.end(), mesh->weights->Data());
    vo::Array<float>* out = Keep(vo::Array<float>::New(kVertices * 2));
    std::vector<float> flatOut(kVertices * 2);
    // A pointer into the list's own storage, good as long as no bone is added.
    Bone_o* const* skeletonBones = skeleton->bones->Data();
    BenchmarkRatio::Run(
        state, kVertices,
        [&] {
            mesh->ComputeWorldVertices(slot, out);
            benchmark::DoNotOptimize(out->Data()[0]);
        },
        [&] {
            const float x = skeleton->x, y = skeleton->y;
            size_t w = 0, v = 0, b = 0;
            // Three cursors run at different speeds: v over counts and indices, b over weight
            // triples, w over output pairs. A first vertex stored as 2, 5, 7 leaves v at 3, b at 6
            // and w at 2.
            while (v < bones.size())
            {
                const int32_t n = bones[v++];
                float wx = 0, wy = 0;
                for (int32_t k = 0; k < n; ++k, ++v, b += 3)
                {
                    const Bone_o* bone = skeletonBones[bones[v]];
                    const float vx = weights[b], vy = weights[b + 1], weight = weights[b + 2];
                    wx += (vx * bone->m00 + vy * bone->m01 + bone->worldX) * weight;
                    wy += (vx * bone->m10 + vy * bone->m11 + bone->worldY) * weight;
                }
                // The skeleton's position is added once a vertex, after the weighted sum, not once
                // an influence.
                flatOut[w] = wx + x;
                flatOut[w + 1] = wy + y;
                w += 2;
            }
            benchmark::DoNotOptimize(flatOut[0]);
        });
}
BENCHMARK(BM_WeightedMeshComputeWorldVertices);

// packed: the baseline reads one contiguous copy of all offsets instead of
// each attachment's own offset array.
void RegionComputeWorldVertices(benchmark::State& state, bool packed)
{
    Skeleton_o* skeleton = PosedSkeleton();
    constexpr int32_t kRegions = 1000;
    std::vector<RegionAttachment_o*> regions;
    std::vector<Bone_o*> regionBones;
    std::vector<float> offsets;
    // The collector does not look into the std::vector of regions; this managed array, itself held
    // by a strong handle, is what keeps them alive.
    vo::Array<RegionAttachment_o*>* kept = Keep(vo::Array<RegionAttachment_o*>::New(kRegions));
    for (int32_t i = 0; i < kRegions; ++i)
    {
        RegionAttachment_o* region = vo::New<RegionAttachment_o>(vo::StringNew("region"));
        // The three widths are equal, as are the three heights below, so no region is trimmed.
        // Widths run from 40 to 46 and heights from 30 to 34.
        region->width = region->regionWidth = region->regionOriginalWidth = 40.0f + static_cast<float>(i % 7);
        region->height = region->regionHeight = region->regionOriginalHeight = 30.0f + static_cast<float>(i % 5);
        region->rotation = static_cast<float>(i);
        // Has to follow the size and rotation settings and come before the offsets are copied for
        // the packed baseline, or the two sides would work on different corners.
        region->UpdateOffset();
        kept->Data()[i] = region;
        regions.push_back(region);
        regionBones.push_back(skeleton->bones->Data()[i % skeleton->bones->Count]);
        offsets.insert(offsets.end(), region->offset->Data(), region->offset->Data() + 8);
    }
    // Room for one region, four corners of x and y; each region overwrites the one before.
    vo::Array<float>* out = Keep(vo::Array<float>::New(8));
    float flatOut[8];
    BenchmarkRatio::Run(
        state, kRegions,
        [&] {
            for (int32_t i = 0; i < kRegions; ++i)
                regions[i]->ComputeWorldVertices(regionBones[i], out);
            benchmark::DoNotOptimize(out->Data()[0]);
        },
        [&] {
            for (int32_t i = 0; i < kRegions; ++i)
            {
                const Bone_o* bone = regionBones[i];
                // Skeleton and bone position are summed once and reused for the four corners.
                const float ox = skeleton->x + bone->worldX, oy = skeleton->y + bone->worldY;
                // Eight floats a region: region 3 starts at 24 in the packed copy. Otherwise the
                // pointer is fetched from the attachment, which costs the baseline the same
                // scattered reads as the runtime.
                const float* o = packed ? &offsets[static_cast<size_t>(i) * 8] : regions[i]->offset->Data();
                for (int k = 0; k < 8; k += 2)
                {
                    flatOut[k] = ox + (o[k] * bone->m00 + o[k + 1] * bone->m01);
                    flatOut[k + 1] = oy + (o[k] * bone->m10 + o[k + 1] * bone->m11);
                }
                // Inside the loop because the next region writes over the same eight floats, and
                // results nobody reads could be dropped.
                benchmark::DoNotOptimize(flatOut[0]);
            }
        });
}
void BM_RegionComputeWorldVertices(benchmark::State& state)
{
    RegionComputeWorldVertices(state, false);
}
BENCHMARK(BM_RegionComputeWorldVertices);
// Reported: the same against offsets packed in one array, which the
// attachments' own arrays cannot be.
void BM_RegionComputeWorldVerticesPacked(benchmark::State& state)
{
    RegionComputeWorldVertices(state, true);
}
BENCHMARK(BM_RegionComputeWorldVerticesPacked);

constexpr int32_t kListItems = 10000;

// Pointers that cycle over the skeleton's 20 bones, so each bone appears 500 times and reads
// through them stay within a few objects.
vo::Array<Bone_o*>* ListItems()
{
    static vo::Array<Bone_o*>* s_Items = [] {
        Skeleton_o* skeleton = PosedSkeleton();
        vo::Array<Bone_o*>* items = Keep(vo::Array<Bone_o*>::New(kListItems));
        for (int32_t i = 0; i < kListItems; ++i)
            items->Data()[i] = skeleton->bones->Data()[i % skeleton->bones->Count];
        return items;
    }();
    return s_Items;
}

void BM_ExposedListAdd(benchmark::State& state)
{
    Bone_o* const* items = ListItems()->Data();
    BoneList* list = Keep(BoneList::New());
    std::vector<Bone_o*> vector;
    BenchmarkRatio::Run(
        state, kListItems,
        [&] {
            // The list and the vector both live across passes. vector.clear() keeps its capacity,
            // so the baseline pays for growth in its first pass and later ones measure the adds
            // alone.
            list->Clear(false);
            for (int32_t i = 0; i < kListItems; ++i)
                list->Add(items[i]);
            benchmark::DoNotOptimize(list->Data());
        },
        [&] {
            vector.clear();
            for (int32_t i = 0; i < kListItems; ++i)
                vector.push_back(items[i]);
            benchmark::DoNotOptimize(vector.data());
        });
}
BENCHMARK(BM_ExposedListAdd);

void BM_ExposedListIndexedRead(benchmark::State& state)
{
    Bone_o* const* items = ListItems()->Data();
    // Created with the item count and filled before timing, so the timed part only reads.
    BoneList* list = Keep(BoneList::New(kListItems));
    std::vector<Bone_o*> vector;
    for (int32_t i = 0; i < kListItems; ++i)
    {
        list->Add(items[i]);
        vector.push_back(items[i]);
    }
    BenchmarkRatio::Run(
        state, kListItems,
        [&] {
            float sum = 0;
            // The data pointer is fetched once, while Count is read through the list at each step,
            // as size() is in the baseline.
            Bone_o* const* data = list->Data();
            for (int32_t i = 0; i < list->Count; ++i)
                sum += data[i]->m00;
            // Using the sum keeps the loop from being removed as dead code.
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            float sum = 0;
            for (size_t i = 0; i < vector.size(); ++i)
                sum += vector[i]->m00;
            benchmark::DoNotOptimize(sum);
        });
}
BENCHMARK(BM_ExposedListIndexedRead);
} // namespace
namespace
{
// The binary skeleton of the reader benchmark.
std::vector<uint8_t> BinarySkeletonBytes(int32_t bones, int32_t keys)
{
    // The order of writes below has to match the order in which FlatSkeletonDecoder::Decode reads;
    // a field added on one side only moves everything behind it.
    std::vector<uint8_t> out;
    // The reverse of FlatSkeletonDecoder::Var: 300 becomes AC 02, and values up to 127 take one
    // byte.
    auto var = [&](uint32_t v) {
        while (v > 0x7F)
        {
            out.push_back(static_cast<uint8_t>((v & 0x7F) | 0x80));
            v >>= 7;
        }
        out.push_back(static_cast<uint8_t>(v));
    };
    auto f = [&](float value) {
        uint32_t v;
        std::memcpy(&v, &value, 4);
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(v >> shift));
    };
    // Writes the length plus one, so "walk" is 5 and four characters; a bare var(0) stands for no
    // string.
    auto str = [&](const std::string& t) {
        var(static_cast<uint32_t>(t.size() + 1));
        out.insert(out.end(), t.begin(), t.end());
    };
    str("hash");
    str("3.0");
    f(100);
    f(200);
    // The editor flag is off, so neither the extra string nor the additional bytes a bone may
    // follow.
    out.push_back(0);
    var(static_cast<uint32_t>(bones));
    for (int32_t i = 0; i < bones; ++i)
    {
        str("bone" + std::to_string(i));
        var(static_cast<uint32_t>(i == 0 ? 0 : i));
        for (float v : {1.0f, 2.0f, 1.0f, 1.0f, 15.0f, 10.0f})
            f(v);
        // The four single bytes that the flat decoder steps over after a bone's six floats.
        out.insert(out.end(), {0, 0, 1, 1});
    }
    var(0);
    var(static_cast<uint32_t>(bones));
    for (int32_t i = 0; i < bones; ++i)
    {
        str("slot" + std::to_string(i));
        var(static_cast<uint32_t>(i));
        // These four bytes are passed over by the flat decoder; the two zeros after them are a
        // missing string and an integer.
        f(1);
        var(0);
        var(0);
    }
    var(0); // default skin
    var(0); // skins
    var(0); // events
    var(1);
    str("walk");
    // No slot timelines, so the bone timelines follow at once.
    var(0);
    var(static_cast<uint32_t>(bones));
    for (int32_t i = 0; i < bones; ++i)
    {
        var(static_cast<uint32_t>(i));
        var(2);
        for (int type : {1, 2})
        {
            // Type 1 keys hold a time and one value, type 2 keys a time and two. With ten keys,
            // the first timeline takes 10 * 8 bytes of keys and 9 * 17 of curves, 233 in all,
            // besides its type and count.
            out.push_back(static_cast<uint8_t>(type));
            var(static_cast<uint32_t>(keys));
            for (int32_t k = 0; k < keys; ++k)
            {
                f(static_cast<float>(k) * 0.1f);
                f(static_cast<float>(k));
                if (type == 2)
                    f(static_cast<float>(-k));
                // No curve after the last key, as the decoder expects.
                if (k < keys - 1)
                {
                    out.push_back(2);
                    for (float c : {0.25f, 0.1f, 0.75f, 0.9f})
                        f(c);
                }
            }
        }
    }
    // Four empty sections close the animation: constraint, skin, slot order and event keys. Each
    // still needs its zero count.
    var(0);
    var(0);
    var(0);
    var(0);
    return out;
}

// Exists to give the reader the loader it is constructed with. The benchmark's skeleton has an
// empty default skin and no others, so no attachment is ever requested; a skeleton with
// attachments would need a loader that returns real ones.
VO_MANAGED_CLASS(BenchNullLoader, vo::Object_o, "SkeletalAnimationBenchmarks.dll", "SkeletalAnimation.Benchmarks",
                 vo::kClassPublic,
    INTERFACES(AttachmentLoader_o),
    METHOD(Public, RegionAttachment_o*, NewRegionAttachment, (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, MeshAttachment_o*, NewMeshAttachment, (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, WeightedMeshAttachment_o*, NewWeightedMeshAttachment,
           (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, BoundingBoxAttachment_o*, NewBoundingBoxAttachment, (Skin_o * skin, vo::Vo2ZozString* name)));
} // namespace
VO_DEFINE_TYPE(BenchNullLoader_o);
namespace
{
RegionAttachment_o* BenchNullLoader_o::NewRegionAttachment(Skin_o*, vo::Vo2ZozString*, vo::Vo2ZozString*)
{
    return nullptr;
}
MeshAttachment_o* BenchNullLoader_o::NewMeshAttachment(Skin_o*, vo::Vo2ZozString*, vo::Vo2ZozString*)
{
    return nullptr;
}
WeightedMeshAttachment_o* BenchNullLoader_o::NewWeightedMeshAttachment(Skin_o*, vo::Vo2ZozString*, vo::Vo2ZozString*)
{
    return nullptr;
}
BoundingBoxAttachment_o* BenchNullLoader_o::NewBoundingBoxAttachment(Skin_o*, vo::Vo2ZozString*)
{
    return nullptr;
}

void BM_SkeletonBinaryRead(benchmark::State& state)
{
    StartRuntime();
    const std::vector<uint8_t> bytes = BinarySkeletonBytes(60, 10);
    // The runtime's stream needs a managed array; the flat decoder reads the vector with the same
    // bytes.
    vo::Array<uint8_t>* array = Keep(vo::Array<uint8_t>::New(static_cast<intptr_t>(bytes.size())));
    std::memcpy(array->Data(), bytes.data(), bytes.size());
    SkeletonBinary_o* reader =
        Keep(vo::New<SkeletonBinary_o>(reinterpret_cast<AttachmentLoader_o*>(vo::New<BenchNullLoader_o>())));
    // Checks the input before any timing: the flat decoder must stop exactly at the last byte and
    // the runtime must find the one animation. Otherwise the two sides would not be doing the same
    // work.
    skelbench::FlatSkeletonDecoder check{bytes.data()};
    check.Decode();
    if (check.p != bytes.data() + bytes.size() ||
        reader->ReadSkeletonData(vo::New<vo::MemoryStream_o>(array))->animations->Count != 1)
        state.SkipWithError("the skeleton did not read to its end");
    BenchmarkRatio::Run(
        state, 1,
        [&] { benchmark::DoNotOptimize(reader->ReadSkeletonData(vo::New<vo::MemoryStream_o>(array))); },
        [&] {
            // A new decoder each pass starts with empty arrays, so the baseline's time includes
            // growing them.
            skelbench::FlatSkeletonDecoder decoder{bytes.data()};
            decoder.Decode();
            benchmark::DoNotOptimize(decoder.floats.data());
            benchmark::DoNotOptimize(decoder.texts.data());
        });
}
BENCHMARK(BM_SkeletonBinaryRead);
} // namespace

BENCHMARK_MAIN();
