// A clip of 200 curves over two seconds with a cubic key for every curve at
// thirty frames a second: its streamed forward playback at sixty samples a
// second (the playable's cache decoding each frame once) beside dense
// sampling of the same curves at the same times, and beside a binary search
// per curve over the same keys with the same cubic.
#include "Runtime/Animation/Animus/StreamedClip.h"

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
using namespace animus;

constexpr uint32_t kCurves = 200;
constexpr uint32_t kFrames = 61;
constexpr float kRate = 30.0f;
constexpr uint32_t kSamples = 120;

uint32_t FloatWord(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, 4);
    return word;
}

void BM_StreamedPlaybackBesideDenseSampling(benchmark::State& state)
{
    // Every curve a gentle wave through its keys.
    std::vector<uint32_t> words;
    std::vector<float> samples;
    for (uint32_t f = 0; f < kFrames; ++f)
    {
        words.push_back(FloatWord(float(f) / kRate));
        words.push_back(kCurves);
        for (uint32_t c = 0; c < kCurves; ++c)
        {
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
    streamed.data.count = uint32_t(words.size());
    streamed.data.data = words.data();
    streamed.curveCount = kCurves;
    DenseClip dense;
    dense.m_FrameCount = int32_t(kFrames);
    dense.m_CurveCount = kCurves;
    dense.m_SampleRate = kRate;
    dense.m_SampleArray.count = uint32_t(samples.size());
    dense.m_SampleArray.data = samples.data();

    memory::AnimusAllocator allocator(kMemAnimation);
    StreamedClipCache cache;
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
    std::vector<std::vector<CurveKey>> perCurve(kCurves);
    for (uint32_t f = 0; f < kFrames; ++f)
    {
        const float time = float(f) / kRate;
        words.push_back(FloatWord(time));
        words.push_back(kCurves);
        for (uint32_t c = 0; c < kCurves; ++c)
        {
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
                    auto next = std::upper_bound(keys.begin(), keys.end(), x,
                                                 [](float t, const CurveKey& key) { return t < key.time; });
                    const CurveKey& key = next == keys.begin() ? *next : *(next - 1);
                    const float d = x - key.time;
                    out[c] = ((key.c0 * d + key.c1) * d + key.c2) * d + key.c3;
                }
            }
            benchmark::DoNotOptimize(out.data());
        });
    DestroyStreamedClipCache(cache, allocator);
}
BENCHMARK(BM_StreamedPlaybackBesideBinarySearchPerCurve);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
