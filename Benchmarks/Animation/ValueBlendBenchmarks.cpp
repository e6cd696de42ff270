// Value arrays of 300 floats and 60 rotations: a mixer's blend of two inputs
// (accumulate both, complete with the defaults) beside a flat float4 loop of
// the same weighted sums, sign alignment and normalization; and an override
// layer at weight 0.4 beside glm::mix over the same values; and a mixer of
// four inputs beside a plain weighted-sum loop over the same floats and
// rotation lanes (one normalization each, no masks, no sign alignment).
#include "Runtime/Animation/Animus/ValueArrayBlend.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <vector>

namespace
{
using namespace animus;

// Has to be a multiple of 4, since the flat arrays pack the floats four to a vector: 300 floats
// make 75 vectors with none left over.
constexpr uint32_t kFloats = 300;
constexpr uint32_t kRotations = 60;

// Holds each input twice, once in the engine's value arrays and once as glm vectors and
// quaternions, so both sides work from equal numbers. The flat copies are taken once at
// construction; a later change to a, b or defaults would not reach them.
struct BlendFixture
{
    memory::AnimusAllocator allocator{kMemAnimation};
    ValueArrayConstant* layout = nullptr;
    ValueArray* a = nullptr;
    ValueArray* b = nullptr;
    ValueArray* defaults = nullptr;
    ValueArray* out = nullptr;
    ValueArrayMask* inputMask = nullptr;
    ValueArrayMask* outMask = nullptr;
    ValueArrayWeight* weights = nullptr;
    // The same values as flat arrays for the baselines.
    std::vector<glm::vec4> fa, fb, fd, fo;
    std::vector<glm::quat> qa, qb, qd, qo;

    BlendFixture()
    {
        layout = CreateValueArrayConstant(kFloatType, kFloats + kRotations, allocator);
        for (uint32_t i = 0; i < kFloats + kRotations; ++i)
        {
            // The layout is created as all floats, then retyped entry by entry. Indices count per
            // type, so entry 299 is float 299 and entry 300 is quaternion 0. This must be finished
            // before the arrays, masks and weights are created from the layout.
            layout->m_ValueArray[i].m_Type = i < kFloats ? kFloatType : kQuaternionType;
            layout->m_ValueArray[i].m_Index = i < kFloats ? i : i - kFloats;
        }
        for (ValueArray** v : {&a, &b, &defaults, &out})
            *v = CreateValueArray(layout, allocator);
        inputMask = CreateValueArrayMask(layout, allocator);
        outMask = CreateValueArrayMask(layout, allocator);
        weights = CreateValueArrayWeight(layout, allocator);
        // All inputs carry every value. The output mask is left for each benchmark to set, since
        // the mixer and the layer start from opposite states.
        SetValueMask(*inputMask, true);
        for (uint32_t i = 0; i < kFloats; ++i)
        {
            a->m_FloatValues[i] = float(i % 7) * 0.5f;
            b->m_FloatValues[i] = float(i % 5) * -0.25f;
            defaults->m_FloatValues[i] = 1.0f;
        }
        for (uint32_t i = 0; i < kRotations; ++i)
        {
            const float angle = float(i) * 0.05f;
            // The first input turns about x, the second about y with its w negated. Their dot
            // product is -cos(angle) squared, which is negative for each of these angles, so
            // aligning the second to the first always needs a change of sign.
            a->m_QuaternionValues[i] = float4{std::sin(angle), 0, 0, std::cos(angle)};
            b->m_QuaternionValues[i] = float4{0, std::sin(angle), 0, -std::cos(angle)};
            defaults->m_QuaternionValues[i] = float4{0, 0, 0, 1};
        }
        fa.resize(kFloats / 4);
        fb.resize(kFloats / 4);
        fd.resize(kFloats / 4);
        fo.resize(kFloats / 4);
        for (uint32_t i = 0; i < kFloats / 4; ++i)
            for (int k = 0; k < 4; ++k)
            {
                // Value i * 4 + k goes to lane k of vector i: value 5 becomes lane 1 of vector 1.
                fa[i][k] = a->m_FloatValues[i * 4 + k];
                fb[i][k] = b->m_FloatValues[i * 4 + k];
                fd[i][k] = defaults->m_FloatValues[i * 4 + k];
            }
        for (uint32_t i = 0; i < kRotations; ++i)
        {
            const float4& x = a->m_QuaternionValues[i];
            const float4& y = b->m_QuaternionValues[i];
            // The quaternion constructor of glm takes w first, while float4 keeps it last.
            qa.push_back(glm::quat(x.w, x.x, x.y, x.z));
            qb.push_back(glm::quat(y.w, y.x, y.y, y.z));
            qd.push_back(glm::quat(1, 0, 0, 0));
        }
        qo.resize(kRotations);
    }
    ~BlendFixture()
    {
        DestroyValueArrayWeight(weights, allocator);
        DestroyValueArrayMask(outMask, allocator);
        DestroyValueArrayMask(inputMask, allocator);
        for (ValueArray* v : {a, b, defaults, out})
            DestroyValueArray(v, allocator);
        DestroyValueArrayConstant(layout, allocator);
    }
};

// Mixes two inputs and gives the defaults whatever weight is left. With weights of 0.25 each, rest
// is 0.5, so floats of 3 and -1 with a default of 1 give 0.75 - 0.25 + 0.5 = 1.
[[gnu::noinline]] void FlatMix(BlendFixture& f, float wa, float wb)
{
    const float rest = 1.0f - (wa + wb);
    // Weights that add up to more than 1 would make rest negative; the clamp then leaves the
    // defaults out and does not subtract them.
    for (uint32_t i = 0; i < kFloats / 4; ++i)
        f.fo[i] = wa * f.fa[i] + wb * f.fb[i] + (rest > 0.0f ? rest : 0.0f) * f.fd[i];
    for (uint32_t i = 0; i < kRotations; ++i)
    {
        glm::quat sum = wa * f.qa[i];
        // A quaternion and its negative are the same rotation, but adding opposite signs would
        // cancel them out. Each input is therefore flipped to the side of the sum so far.
        const glm::quat b = glm::dot(sum, f.qb[i]) < 0.0f ? -f.qb[i] : f.qb[i];
        sum = sum + wb * b;
        if (rest > 0.0f)
        {
            // The default is aligned with the sum too. Here it flips from rotation 32 on, where
            // the angle is 1.6 and its cosine has just turned negative.
            const glm::quat d = glm::dot(sum, f.qd[i]) < 0.0f ? -f.qd[i] : f.qd[i];
            sum = sum + rest * d;
        }
        f.qo[i] = glm::normalize(sum);
    }
}

void BM_MixerBlendBesideFlatLoop(benchmark::State& state)
{
    BlendFixture f;
    BenchmarkRatio::Run(
        state, kFloats + kRotations,
        [&] {
            // The output mask is passed to both accumulations and changes with them, so it is
            // cleared in each round to give all rounds the same start.
            SetValueMask(*f.outMask, false);
            ValueArrayAccumulate(ValueBlendSlots::All(), *f.a, *f.inputMask, *f.out, *f.outMask, *f.weights, 0.25f);
            ValueArrayAccumulate(ValueBlendSlots::All(), *f.b, *f.inputMask, *f.out, *f.outMask, *f.weights, 0.25f);
            ValueArrayCompleteWithDefaults(ValueBlendSlots::All(), f.defaults, *f.outMask, *f.weights, *f.out);
            benchmark::DoNotOptimize(f.out->m_FloatValues.begin());
        },
        [&] {
            FlatMix(f, 0.25f, 0.25f);
            benchmark::DoNotOptimize(f.fo.data());
            benchmark::DoNotOptimize(f.qo.data());
        });
}
BENCHMARK(BM_MixerBlendBesideFlatLoop);

[[gnu::noinline]] void FlatLayer(BlendFixture& f, float w)
{
    for (uint32_t i = 0; i < kFloats / 4; ++i)
        f.fo[i] = glm::mix(f.fd[i], f.fa[i], w);
    for (uint32_t i = 0; i < kRotations; ++i)
    {
        const glm::quat src = glm::dot(f.qd[i], f.qa[i]) < 0.0f ? -f.qa[i] : f.qa[i];
        f.qo[i] = glm::normalize(f.qd[i] + w * (src - f.qd[i]));
    }
}

void BM_OverrideLayerBesideGlmMix(benchmark::State& state)
{
    BlendFixture f;
    // Set once, outside the timed part, in contrast to the mixer benchmarks, which clear their
    // mask in every round.
    SetValueMask(*f.outMask, true);
    BenchmarkRatio::Run(
        state, kFloats + kRotations,
        [&] {
            ValueArrayLayerBlend(ValueBlendSlots::All(), f.defaults, *f.a, *f.inputMask, false, *f.out, *f.outMask,
                                 0.4f);
            benchmark::DoNotOptimize(f.out->m_FloatValues.begin());
        },
        [&] {
            FlatLayer(f, 0.4f);
            benchmark::DoNotOptimize(f.fo.data());
            benchmark::DoNotOptimize(f.qo.data());
        });
}
BENCHMARK(BM_OverrideLayerBesideGlmMix);
// Four inputs of weights summing to 0.8: the mixer's sums, completed with
// the defaults.
constexpr float kFourWeights[4] = {0.1f, 0.2f, 0.3f, 0.2f};

[[gnu::noinline]] void PlainWeightedSum(BlendFixture& f)
{
    // The two inputs are each used twice, in the same order as in the benchmark below, so weight k
    // meets the same data on both sides.
    const std::vector<glm::vec4>* inputs[4] = {&f.fa, &f.fb, &f.fa, &f.fb};
    const std::vector<glm::quat>* rotations[4] = {&f.qa, &f.qb, &f.qa, &f.qb};
    for (uint32_t i = 0; i < kFloats / 4; ++i)
    {
        // The default's share is 1 minus the sum of kFourWeights, written out as a number; it has
        // to be changed along with them. Floats of 3 and -1 with a default of 1 give 0.2 + 0.3 -
        // 0.2 + 0.9 - 0.2 = 1.
        glm::vec4 sum = 0.2f * f.fd[i];
        for (int k = 0; k < 4; ++k)
            sum += kFourWeights[k] * (*inputs[k])[i];
        f.fo[i] = sum;
    }
    for (uint32_t i = 0; i < kRotations; ++i)
    {
        // Without sign alignment the w parts of the two inputs cancel, as each has a total weight
        // of 0.4 and their w are opposite. The default's 0.2 remains, so the sum never has zero
        // length when it is normalized.
        glm::quat sum = 0.2f * f.qd[i];
        for (int k = 0; k < 4; ++k)
            sum = sum + kFourWeights[k] * (*rotations[k])[i];
        f.qo[i] = glm::normalize(sum);
    }
}

void BM_MixerFourInputsBesideWeightedSumLoop(benchmark::State& state)
{
    BlendFixture f;
    ValueArray* inputs[4] = {f.a, f.b, f.a, f.b};
    BenchmarkRatio::Run(
        state, kFloats + kRotations,
        [&] {
            SetValueMask(*f.outMask, false);
            // The weights accumulate over the four calls, so the completion with the defaults has
            // to come after the last of them.
            for (int k = 0; k < 4; ++k)
                ValueArrayAccumulate(ValueBlendSlots::All(), *inputs[k], *f.inputMask, *f.out, *f.outMask, *f.weights,
                                     kFourWeights[k]);
            ValueArrayCompleteWithDefaults(ValueBlendSlots::All(), f.defaults, *f.outMask, *f.weights, *f.out);
            benchmark::DoNotOptimize(f.out->m_FloatValues.begin());
        },
        [&] {
            PlainWeightedSum(f);
            benchmark::DoNotOptimize(f.fo.data());
            benchmark::DoNotOptimize(f.qo.data());
        });
}
BENCHMARK(BM_MixerFourInputsBesideWeightedSumLoop);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
