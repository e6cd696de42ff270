// Animation clips beside plain baselines of the same work: decoding 10,000
// compressed rotation keys beside copying their 52-byte keys; building the
// binding set of 50 clips of 200 bindings beside gathering the same
// bindings in a std::unordered_set and sorting them; firing the events of a
// 1,000-event clip over windows beside finding each window's events with
// std::lower_bound over their times.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ClipBindingSet.h"
#include "Runtime/Utilities/Math/CompressedAnimationCurve.h"

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <unordered_set>
#include <vector>

namespace
{
// Both sides of each comparison work on inputs prepared once, before any timing, with fixed random
// seeds where random data is used. BenchmarkRatio::Run gets two callables, the engine's way first
// and the plain way second, and the number of items that one call of either handles. Both
// callables capture the prepared data by reference, so it has to outlive the Run call.
constexpr int kKeys = 10000;

void BM_DecodeCompressedRotationsBesideKeyCopy(benchmark::State& state)
{
    // The fixed seed makes every run draw the same keys, so figures from different runs compare
    // the same data.
    std::mt19937 random(1);
    std::normal_distribution<float> normal;
    std::vector<AnimationCurveQuat::Keyframe> keys;
    for (int i = 0; i < kKeys; ++i)
    {
        // Four normal samples divided by their length give a unit quaternion with no preferred
        // direction, so neighbouring keys are unrelated rotations. The slopes below are raw
        // samples, as they need no unit length.
        Quaternionf q(normal(random), normal(random), normal(random), normal(random));
        const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        AnimationCurveQuat::Keyframe key(float(i) * 0.01f, Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length));
        key.inSlope = key.outSlope = Quaternionf(normal(random), normal(random), normal(random), normal(random));
        keys.push_back(key);
    }
    AnimationCurveQuat curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    CompressedAnimationCurve packed;
    // Compression happens once, outside the timed callables; only the decoding back into keys is
    // measured.
    packed.CompressRotationCurve(curve, core::string("Body", kMemString));
    AnimationCurveQuat decoded;
    core::string path(kMemString);
    // The buffer holds 10,000 * 52 = 520,000 zero bytes. The baseline measures only how fast that
    // many bytes move, so their values play no part.
    std::vector<uint8_t> stored(keys.size() * 52);
    std::vector<AnimationCurveQuat::Keyframe> copied(keys.size());
    BenchmarkRatio::Run(
        state, kKeys,
        [&] {
            packed.DecompressRotationCurve(decoded, path);
            benchmark::DoNotOptimize(decoded.GetKeys().data());
        },
        [&] {
            // The stored keys (time, value, in- and out-slope: 52 bytes each)
            // into the curve's keys.
            for (size_t i = 0; i < keys.size(); ++i)
                std::memcpy(&copied[i], &stored[i * 52], 52);
            // Makes the copied keys count as used, so that the compiler cannot drop the copies.
            benchmark::DoNotOptimize(copied.data());
        });
}
BENCHMARK(BM_DecodeCompressedRotationsBesideKeyCopy);

// Lets the baseline's set use the engine's own entry hash; paired with BindingEqual, it makes both
// ways agree on which bindings are duplicates. Entries that compare equal must hash alike, so the
// two functions have to change together.
struct BindingHash
{
    size_t operator()(const GenericBinding& b) const { return ClipBindingEntryHash(b); }
};
struct BindingEqual
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const { return SameClipBindingEntry(a, b); }
};

// Fills 50 clips with overlapping random bindings, then times building and releasing the engine's
// set against deduplicating and sorting the same 10,000 bindings. Both sides include their own
// teardown: the engine's set is released in its callable and the unordered set dies at the end of
// the other.
void BM_BuildClipBindingSetBesideUnorderedSetAndSort(benchmark::State& state)
{
    constexpr int kClips = 50;
    constexpr int kBindings = 200;
    std::mt19937 random(2);
    std::vector<AnimationClip*> clips;
    for (int c = 0; c < kClips; ++c)
    {
        AnimationClip* clip = new AnimationClip(kMemAnimation, kCreateObjectDefault);
        animus::ClipMuscleConstant* muscle = animus::CreateClipMuscleConstant(clip->GetBlobAllocator());
        animus::Clip* runtime = animus::CreateClip(clip->GetBlobAllocator());
        uint32_t curves = 0;
        for (int i = 0; i < kBindings; ++i)
        {
            GenericBinding b;
            // Paths come from only 400 values, so clips share bindings and both ways have
            // duplicates to remove. Three of four bindings have type 4 and attribute 1 to 3: at
            // most 400 * 3 = 1,200 distinct entries among the 7,500 drawn.
            b.path = random() % 400;
            // Every fourth binding (i = 3, 7, ...) takes an attribute from 100 to 163; the others
            // cycle through 1 to 3, so i = 4 gives 1 + 4 % 3 = 2.
            b.attribute = i % 4 == 3 ? random() % 64 + 100 : 1 + i % 3;
            b.typeID = i % 4 == 3 ? 212 : 4;
            clip->GetBindingConstant().genericBindings.push_back(b);
            // A binding can stand for more than one curve, so the clip's curve count is summed
            // from the bindings rather than taken as 200.
            curves += uint32_t(GenericBindingCurveCount(b));
        }
        runtime->m_StreamedClip.curveCount = curves;
        muscle->m_Clip = runtime;
        clip->SetMuscleClip(muscle, 4096);
        clips.push_back(clip);
    }
    animus::memory::AnimusAllocator allocator(kMemAnimation);
    // Kept outside the callable, so after the first round assign reuses the capacity instead of
    // allocating again.
    std::vector<GenericBinding> sorted;
    BenchmarkRatio::Run(
        state, kClips * kBindings,
        [&] {
            ClipBindingSet* set = BuildClipBindingSet(clips.data(), kClips, allocator);
            benchmark::DoNotOptimize(set);
            // Released with the allocator that built it, within the round, so that sets do not
            // pile up over the iterations.
            ReleaseClipBindingSet(set, allocator);
        },
        [&] {
            std::unordered_set<GenericBinding, BindingHash, BindingEqual> unique;
            for (AnimationClip* clip : clips)
                for (const GenericBinding& b : clip->GetBindingConstant().genericBindings)
                    unique.insert(b);
            sorted.assign(unique.begin(), unique.end());
            // Orders by type, then attribute, then path: type 4 with attribute 3 comes before type
            // 212 with attribute 100, and paths decide only between equal pairs.
            std::sort(sorted.begin(), sorted.end(), [](const GenericBinding& a, const GenericBinding& b) {
                return a.typeID != b.typeID ? a.typeID < b.typeID : a.attribute != b.attribute ? a.attribute < b.attribute : a.path < b.path;
            });
            benchmark::DoNotOptimize(sorted.data());
        });
    // The clips can go only now, since both callables read them in every round.
    for (AnimationClip* clip : clips)
        delete clip;
}
BENCHMARK(BM_BuildClipBindingSetBesideUnorderedSetAndSort);

// The event callback for both ways: the engine receives it as a function pointer and the baseline
// calls it directly with null for the arguments it ignores. Returning 1 lets the baseline add up
// the events it found.
int CountEvent(AnimationEvent& event, Animator*, const void*, const AnimatorStateInfo*, const AnimatorClipInfo*)
{
    benchmark::DoNotOptimize(event.time);
    return 1;
}

void BM_FireEventsBesideLowerBound(benchmark::State& state)
{
    constexpr int kEvents = 1000;
    constexpr int kWindows = 100;
    AnimationClip clip(kMemAnimation, kCreateObjectDefault);
    animus::ClipMuscleConstant* muscle = animus::CreateClipMuscleConstant(clip.GetBlobAllocator());
    // The clip's length matches the windows: 100 windows of 0.1 cover 0 to 10, and the last event
    // lies at 9.99.
    muscle->m_StopTime = 10.0f;
    clip.SetMuscleClip(muscle, 4096);
    std::vector<float> times;
    for (int i = 0; i < kEvents; ++i)
    {
        AnimationEvent event;
        // Times rise with i, which keeps the parallel times vector sorted, as the baseline's
        // binary searches require.
        event.time = float(i) * 0.01f;
        clip.GetEvents().push_back(event);
        times.push_back(event.time);
    }
    int fired = 0;
    BenchmarkRatio::Run(
        state, kWindows,
        [&] {
            for (int w = 0; w < kWindows; ++w)
            {
                ClipEventWindow window;
                window.clip = &clip;
                // Both ends are computed from w instead of being accumulated, so one window ends
                // on exactly the float where the next begins and no event falls between two
                // windows.
                window.previousTime = float(w) * 0.1f;
                window.currentTime = float(w + 1) * 0.1f;
                clip.FireAnimationEvents(window, nullptr, &CountEvent);
            }
        },
        [&] {
            for (int w = 0; w < kWindows; ++w)
            {
                const float p = float(w) * 0.1f, c = float(w + 1) * 0.1f;
                // Using upper_bound at both ends excludes an event at p and includes one at c, so
                // an event on a shared border is found once. The event at time 0 falls in no
                // window, which leaves 999 of the 1,000 for each round.
                auto first = std::upper_bound(times.begin(), times.end(), p);
                auto last = std::upper_bound(first, times.end(), c);
                for (auto it = first; it != last; ++it)
                {
                    // The position in times is also the index in the clip's events, as both were
                    // filled in the same loop.
                    AnimationEvent& event = clip.GetEvents()[size_t(it - times.begin())];
                    fired += CountEvent(event, nullptr, nullptr, nullptr, nullptr);
                }
            }
            benchmark::DoNotOptimize(fired);
        });
}
BENCHMARK(BM_FireEventsBesideLowerBound);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
