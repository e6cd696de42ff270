// Curve evaluation through the segment cache beside the uncached Hermite path
// over the same keys and times.
#include "Runtime/Utilities/Math/AnimationCurve.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
AnimationCurve MakeCurve(int wrapMode)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Keyframe> keys;
    for (int i = 0; i < 16; ++i)
    {
        Keyframe key(i * 0.25f, unit(random));
        key.inSlope = unit(random) - 0.5f;
        key.outSlope = unit(random) - 0.5f;
        keys.push_back(key);
    }
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    curve.SetPreInfinityInternal(wrapMode);
    curve.SetPostInfinityInternal(wrapMode);
    return curve;
}

// Times as a particle or an animation asks for them: small steps forward, so
// that most evaluations fall in the segment of the one before (state 0), or
// scattered over the curve and its repeats (state 1).
std::vector<float> MakeTimes(bool scattered)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> times(4096);
    float t = 0.0f;
    for (float& time : times)
    {
        if (scattered)
        {
            time = unit(random) * 12.0f - 4.0f;
        }
        else
        {
            t += 0.004f;
            time = t;
        }
    }
    return times;
}

void BM_CurveCached(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve(state.range(1) ? kWrapRepeat : kWrapClamp);
    std::vector<float> times = MakeTimes(state.range(0) != 0);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float t : times)
            sum += curve.Evaluate(t);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * times.size());
}

void BM_CurveUncached(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve(state.range(1) ? kWrapRepeat : kWrapClamp);
    std::vector<float> times = MakeTimes(state.range(0) != 0);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float t : times)
            sum += curve.EvaluateWithoutCache(t);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * times.size());
}
}

// Arguments: {scattered times, repeat wrap}.
BENCHMARK(BM_CurveCached)->ArgsProduct({{0, 1}, {0, 1}});
BENCHMARK(BM_CurveUncached)->ArgsProduct({{0, 1}, {0, 1}});

BENCHMARK_MAIN();
