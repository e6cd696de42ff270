// A clip of 200 curves over two seconds with a cubic key for every curve at
// thirty frames a second: its streamed forward playback at sixty samples a
// second (the playable's cache decoding each frame once) beside dense
// sampling of the same curves at the same times, and beside a binary search
// per curve over the same keys with the same cubic.
#include "Runtime/Animation/Animus/ClipEvaluation.h"
#include "Runtime/Animation/Animus/StreamedClip.h"
#include "Runtime/Animation/Animus/ValueArrayFill.h"

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
using namespace animus;

// Frames 0 to 60 at 30 a second put the last key at 2.0 seconds. The 120 samples at 60 a second
// end at 119/60, about 1.983, so every sample time has a key at or before it and another after it.
constexpr uint32_t kCurves = 200;
constexpr uint32_t kFrames = 61;
constexpr float kRate = 30.0f;
constexpr uint32_t kSamples = 120;

// The stream is one array of 32-bit words that mixes indices, counts and floats, so a float goes
// in by its bit pattern. The copy through memcpy keeps the bits exactly, where a cast to uint32_t
// would turn 0.3 into 0.
uint32_t FloatWord(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, 4);
    return word;
}

// One loop fills both clips, so the dense samples equal the streamed curves at the key times. The
// dense clip holds nothing of the cubic between keys, so the two outputs need not match at the
// samples that fall between frames.
void BM_StreamedPlaybackBesideDenseSampling(benchmark::State& state)
{
    // Every curve a gentle wave through its keys.
    std::vector<uint32_t> words;
    std::vector<float> samples;
    for (uint32_t f = 0; f < kFrames; ++f)
    {
        // Each frame is its time, its key count, then five words a key: the curve index and four
        // coefficients from the cubic term down to the constant. With 200 keys that makes 2 + 200
        // * 5 = 1,002 words a frame.
        words.push_back(FloatWord(float(f) / kRate));
        words.push_back(kCurves);
        for (uint32_t c = 0; c < kCurves; ++c)
        {
            // The values run from 0 to 1.0 in steps of 0.1. Curve 1 at frame 2 gives (7 + 6) % 11
            // = 2, so 0.2.
            const float value = float((c * 7 + f * 3) % 11) * 0.1f;
            words.push_back(c);
            words.push_back(FloatWord(0.01f));
            words.push_back(FloatWord(-0.02f));
            words.push_back(FloatWord(0.3f));
            words.push_back(FloatWord(value));
            samples.push_back(value);
        }
    }
    StreamedClip streamed;
    // The clip points into the vector's storage. It is set only once the loop has finished, since
    // a later push_back could move the words, and the vector has to outlive the clip.
    streamed.data.count = uint32_t(words.size());
    streamed.data.data = words.data();
    streamed.curveCount = kCurves;
    DenseClip dense;
    // The samples lie frame by frame, so curve c of frame f is at f * 200 + c. The curve count is
    // therefore also the stride from one frame to the next.
    dense.m_FrameCount = int32_t(kFrames);
    dense.m_CurveCount = kCurves;
    dense.m_SampleRate = kRate;
    dense.m_SampleArray.count = uint32_t(samples.size());
    dense.m_SampleArray.data = samples.data();

    memory::AnimusAllocator allocator(kMemAnimation);
    StreamedClipCache cache;
    // The cache is made once, outside the timed work, and carries its state from sample to sample
    // and from round to round. Each new round takes it from 119/60 back to 0, so the cost of that
    // step back is part of the measurement.
    CreateStreamedClipCache(streamed, cache, allocator);
    std::vector<float> out(kCurves);
    BenchmarkRatio::Run(
        state, kSamples,
        [&] {
            // From the start each round, as a looping playable's cache does.
            for (uint32_t s = 0; s < kSamples; ++s)
                SampleStreamedClip(streamed, cache, out.data(), float(s) / 60.0f);
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            for (uint32_t s = 0; s < kSamples; ++s)
                SampleDenseClip(dense, out.data(), float(s) / 60.0f);
            benchmark::DoNotOptimize(out.data());
        });
    // The timed lambdas hold the cache by reference, so it is released only after Run has
    // returned, and to the allocator that created it.
    DestroyStreamedClipCache(cache, allocator);
}
BENCHMARK(BM_StreamedPlaybackBesideDenseSampling);

// The same forward playback beside a search per curve: each curve's keys in
// an array of their own, the key in force found by binary search on every
// sample, then the same cubic.
void BM_StreamedPlaybackBesideBinarySearchPerCurve(benchmark::State& state)
{
    struct CurveKey
    {
        float time, c0, c1, c2, c3;
    };
    std::vector<uint32_t> words;
    // Keys are appended in frame order, so each curve's array is sorted by time, which the binary
    // search relies on.
    std::vector<std::vector<CurveKey>> perCurve(kCurves);
    for (uint32_t f = 0; f < kFrames; ++f)
    {
        const float time = float(f) / kRate;
        words.push_back(FloatWord(time));
        words.push_back(kCurves);
        for (uint32_t c = 0; c < kCurves; ++c)
        {
            // The same key feeds the stream and the per-curve array, so both sides evaluate
            // identical coefficients. A change to the wave or the coefficients here reaches both.
            const CurveKey key{time, 0.01f, -0.02f, 0.3f, float((c * 7 + f * 3) % 11) * 0.1f};
            words.push_back(c);
            words.push_back(FloatWord(key.c0));
            words.push_back(FloatWord(key.c1));
            words.push_back(FloatWord(key.c2));
            words.push_back(FloatWord(key.c3));
            perCurve[c].push_back(key);
        }
    }
    StreamedClip streamed;
    streamed.data.count = uint32_t(words.size());
    streamed.data.data = words.data();
    streamed.curveCount = kCurves;

    memory::AnimusAllocator allocator(kMemAnimation);
    StreamedClipCache cache;
    CreateStreamedClipCache(streamed, cache, allocator);
    std::vector<float> out(kCurves);
    BenchmarkRatio::Run(
        state, kSamples,
        [&] {
            for (uint32_t s = 0; s < kSamples; ++s)
                SampleStreamedClip(streamed, cache, out.data(), float(s) / 60.0f);
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            for (uint32_t s = 0; s < kSamples; ++s)
            {
                const float x = float(s) / 60.0f;
                for (uint32_t c = 0; c < kCurves; ++c)
                {
                    const std::vector<CurveKey>& keys = perCurve[c];
                    // This finds the first key later than x, so the key in force is the one before
                    // it. At s = 5, x is about 0.083, between frame 2 at 0.067 and frame 3 at 0.1:
                    // the search returns frame 3 and frame 2 is used. A sample exactly on a key
                    // uses that key with d = 0.
                    auto next = std::upper_bound(keys.begin(), keys.end(), x,
                                                 [](float t, const CurveKey& key) { return t < key.time; });
                    // A time before the first key would have no earlier key to step back to, so
                    // the first key is used instead. With keys from 0 and samples from 0 this
                    // stays a guard.
                    const CurveKey& key = next == keys.begin() ? *next : *(next - 1);
                    const float d = x - key.time;
                    // The cubic in nested form, on the time since the key rather than the clip's
                    // time. Half a frame after a key, d = 1/60 adds about 0.005 to the key's value
                    // c3.
                    out[c] = ((key.c0 * d + key.c1) * d + key.c2) * d + key.c3;
                }
            }
            benchmark::DoNotOptimize(out.data());
        });
    DestroyStreamedClipCache(cache, allocator);
}
BENCHMARK(BM_StreamedPlaybackBesideBinarySearchPerCurve);
// A generic clip of 200 curves (10 transforms of position, rotation and
// scale curves, then 100 floats; the first 100 curves streamed, 80 dense, 20
// constant) evaluated at 60 samples a second and written into its value
// array, beside a flat loop copying 200 floats into a value array.
void BM_ClipEvaluationAndValuesBesideAFlatCopy(benchmark::State& state)
{
    // The two splits have to add up to the same 200 curves: 100 + 80 + 20 by storage, and 10 * 10
    // + 100 by use. The transforms thus take all the streamed curves, and the floats take the
    // dense and constant ones.
    constexpr uint32_t kStreamed = 100, kDense = 80, kConstant = 20;
    constexpr uint32_t kTransforms = 10, kFloats = 100;
    std::vector<uint32_t> words;
    for (uint32_t f = 0; f < kFrames; ++f)
    {
        words.push_back(FloatWord(float(f) / kRate));
        words.push_back(kStreamed);
        for (uint32_t c = 0; c < kStreamed; ++c)
        {
            words.push_back(c);
            words.push_back(FloatWord(0.01f));
            words.push_back(FloatWord(-0.02f));
            words.push_back(FloatWord(0.3f));
            words.push_back(FloatWord(float((c * 7 + f * 3) % 11) * 0.1f));
        }
    }
    std::vector<float> samples;
    for (uint32_t f = 0; f < kFrames; ++f)
        for (uint32_t c = 0; c < kDense; ++c)
            samples.push_back(float((c * 5 + f) % 13) * 0.1f);
    std::vector<float> constants(kConstant, 0.5f);
    Clip clip;
    clip.m_StreamedClip.data.count = uint32_t(words.size());
    clip.m_StreamedClip.data.data = words.data();
    clip.m_StreamedClip.curveCount = kStreamed;
    clip.m_DenseClip.m_FrameCount = int32_t(kFrames);
    clip.m_DenseClip.m_CurveCount = kDense;
    clip.m_DenseClip.m_SampleRate = kRate;
    clip.m_DenseClip.m_SampleArray.count = uint32_t(samples.size());
    clip.m_DenseClip.m_SampleArray.data = samples.data();
    clip.m_ConstantClip.data.count = kConstant;
    clip.m_ConstantClip.data.data = constants.data();

    // Transform i: position at 10 i, rotation at 10 i + 3, scale at 10 i + 7.
    std::vector<int16_t> positions, rotations, eulers(kTransforms, -1), orders(kTransforms, 0), scales, floats;
    // A transform spans ten curves: three for position, four for the quaternion and three for
    // scale. Transform 2 has them at 20, 23 and 27, and the next begins at 30. The euler entries
    // stay at -1, which is no curve's index.
    for (uint32_t i = 0; i < kTransforms; ++i)
    {
        positions.push_back(int16_t(10 * i));
        rotations.push_back(int16_t(10 * i + 3));
        scales.push_back(int16_t(10 * i + 7));
    }
    // The floats follow the transforms' curves, at indices 100 to 199.
    for (uint32_t i = 0; i < kFloats; ++i)
        floats.push_back(int16_t(10 * kTransforms + i));
    ClipValueBinding binding;
    binding.position = positions.data();
    binding.quaternion = rotations.data();
    binding.euler = eulers.data();
    binding.eulerOrder = orders.data();
    binding.scale = scales.data();
    binding.floats = floats.data();
    binding.positionCount = binding.rotationCount = binding.scaleCount = kTransforms;
    binding.floatCount = kFloats;

    std::vector<ValueConstant> entries;
    // The last number of an entry counts within its own type, so it starts again at 0 for the
    // floats. A transform's three entries share its first number, and the floats begin theirs at
    // 100, clear of the transforms' 0 to 9.
    for (uint32_t i = 0; i < kTransforms; ++i)
        for (uint32_t type : {uint32_t(kPositionType), uint32_t(kQuaternionType), uint32_t(kScaleType)})
            entries.push_back(ValueConstant{i, type, i});
    for (uint32_t i = 0; i < kFloats; ++i)
        entries.push_back(ValueConstant{100 + i, uint32_t(kFloatType), i});
    ValueArrayConstant layout;
    layout.m_ValueArray.count = uint32_t(entries.size());
    layout.m_ValueArray.data = entries.data();

    memory::AnimusAllocator allocator(kMemAnimation);
    const uint32_t curves = GetClipCurveCount(clip);
    ClipMemory* memory = CreateClipMemory(clip, curves, allocator);
    ClipOutput* output = CreateClipOutputForClip(clip, allocator);
    // Defaults, values and mask come from one layout, so an entry has the same place in all three
    // when WriteClipValues uses them together.
    ValueArray* defaults = CreateValueArray(&layout, allocator);
    ValueArray* values = CreateValueArray(&layout, allocator);
    ValueArrayMask* mask = CreateValueArrayMask(&layout, allocator);
    std::vector<float> source(curves, 0.25f);
    // The baseline's array has one float for every curve of the clip, so both sides handle the
    // same number of curves a sample.
    std::vector<ValueConstant> floatEntries;
    for (uint32_t i = 0; i < curves; ++i)
        floatEntries.push_back(ValueConstant{i, uint32_t(kFloatType), i});
    ValueArrayConstant floatLayout;
    floatLayout.m_ValueArray.count = uint32_t(floatEntries.size());
    floatLayout.m_ValueArray.data = floatEntries.data();
    ValueArray* flat = CreateValueArray(&floatLayout, allocator);
    BenchmarkRatio::Run(
        state, kSamples,
        [&] {
            for (uint32_t s = 0; s < kSamples; ++s)
            {
                // The evaluation has to come first: it fills the output whose values the next call
                // spreads over the value array.
                EvaluateClip(clip, float(s) / 60.0f, *memory, *output);
                WriteClipValues(*defaults, output->m_Values, output->m_Count, binding, 4, *values, *mask, false,
                                nullptr);
            }
            benchmark::DoNotOptimize(values->m_FloatValues.begin());
        },
        [&] {
            // Locals throughout, so that the copy runs as the plain loop it is.
            const uint32_t n = curves;
            float* to = flat->m_FloatValues.begin();
            float* from = source.data();
            for (uint32_t s = 0; s < kSamples; ++s)
            {
                // One source value changes before each copy, so no two copies in a round are the
                // same work. With 120 samples and 200 curves the writes land on elements 0 to 119.
                from[s % n] = float(s);
                for (uint32_t i = 0; i < n; ++i)
                    to[i] = from[i];
                benchmark::DoNotOptimize(to);
            }
        });
    // Everything goes back to the allocator that made it, in the reverse order of creation.
    DestroyValueArray(flat, allocator);
    DestroyValueArrayMask(mask, allocator);
    DestroyValueArray(values, allocator);
    DestroyValueArray(defaults, allocator);
    DestroyClipOutput(output, allocator);
    DestroyClipMemory(memory, allocator);
}
BENCHMARK(BM_ClipEvaluationAndValuesBesideAFlatCopy);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
