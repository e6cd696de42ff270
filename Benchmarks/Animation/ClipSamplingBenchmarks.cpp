// A clip of 200 curves over two seconds with a cubic key for every curve at
// thirty frames a second: its streamed forward playback at sixty samples a
// second (the playable's cache decoding each frame once) beside dense
// sampling of the same curves at the same times.
#include "Runtime/Animation/Animus/StreamedClip.h"

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include <benchmark/benchmark.h>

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
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
