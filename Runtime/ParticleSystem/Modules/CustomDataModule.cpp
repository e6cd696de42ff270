// The custom data streams: curves over the particles' age or a float colour,
// four particles a step.
#include "Runtime/ParticleSystem/Modules/CustomDataModule.h"

#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/PolynomialCurve.h"
#include "Runtime/Utilities/Math/Gradient.h"

#include <algorithm>

namespace
{
// Vector components count up from their salt (4 × stream + component) and colours count down from
// theirs, so the ten salts in use are distinct. Changing either base needs the same care.
constexpr uint32_t kVectorSalt = 1940387771U;
constexpr uint32_t kColorSalt = 1940387770U;

GradientColors4 EvaluateGradientFloat4(const Gradient& g, const float t[4])
{
    return g.GetMode() == Gradient::kGradientModeBlend ? Gradient::Evaluate4(g, t) : Gradient::EvaluateFixed4(g, t);
}

// The colours of four particles by the gradient's state, as floats.
void EvaluateColorFloat4(const MinMaxGradient& gradient, const float t[4], const float r[4], float out[4][4])
{
    // The output is indexed by channel first and lane second, matching the separate component
    // arrays Update copies it into.
    const ColorRGBAf& lo = gradient.minColor;
    const ColorRGBAf& hi = gradient.maxColor;
    auto fromColor = [&](int lane, const ColorRGBAf& c) {
        out[0][lane] = c.r;
        out[1][lane] = c.g;
        out[2][lane] = c.b;
        out[3][lane] = c.a;
    };
    auto fromColors4 = [&](const GradientColors4& c) {
        for (int lane = 0; lane < 4; ++lane)
        {
            out[0][lane] = c.r[lane];
            out[1][lane] = c.g[lane];
            out[2][lane] = c.b[lane];
            out[3][lane] = c.a[lane];
        }
    };
    const Gradient* maxGradient = gradient.maxGradientPtr();
    const Gradient* minGradient = gradient.minGradientPtr();
    // States that miss a gradient they need break out of the switch and end, like the default, at
    // the maximum colour for the four lanes.
    switch (gradient.minMaxState)
    {
    case kMMGGradient:
        if (maxGradient != nullptr)
        {
            fromColors4(EvaluateGradientFloat4(*maxGradient, t));
            return;
        }
        break;
    case kMMGTwoColors:
        // A factor of 0 gives minColor and 1 gives maxColor. Nothing is clamped here, so
        // components above 1 survive.
        for (int lane = 0; lane < 4; ++lane)
            fromColor(lane, ColorRGBAf(lo.r + r[lane] * (hi.r - lo.r), lo.g + r[lane] * (hi.g - lo.g),
                                       lo.b + r[lane] * (hi.b - lo.b), lo.a + r[lane] * (hi.a - lo.a)));
        return;
    case kMMGTwoGradients:
        if (maxGradient != nullptr && minGradient != nullptr)
        {
            const GradientColors4 a = EvaluateGradientFloat4(*minGradient, t);
            const GradientColors4 b = EvaluateGradientFloat4(*maxGradient, t);
            for (int lane = 0; lane < 4; ++lane)
            {
                out[0][lane] = a.r[lane] + r[lane] * (b.r[lane] - a.r[lane]);
                out[1][lane] = a.g[lane] + r[lane] * (b.g[lane] - a.g[lane]);
                out[2][lane] = a.b[lane] + r[lane] * (b.b[lane] - a.b[lane]);
                out[3][lane] = a.a[lane] + r[lane] * (b.a[lane] - a.a[lane]);
            }
            return;
        }
        break;
    case kMMGRandomColor:
        if (maxGradient != nullptr)
        {
            // Samples the gradient at the random factor instead of the age, so the colour does not
            // change as the particle grows older.
            fromColors4(EvaluateGradientFloat4(*maxGradient, r));
            return;
        }
        break;
    default:
        break;
    }
    for (int lane = 0; lane < 4; ++lane)
        fromColor(lane, hi);
}
} // namespace

// Works stream by stream, evaluating groups of four through small local arrays. The seed and a
// fixed salt determine the random factor, so repeated updates of a particle use the same one.
void CustomDataModule::Update(ParticleSystemParticles& ps, size_t from, size_t to) const
{
    const size_t count = ps.count();
    // An end beyond the buffer is cut to the particle count; a start at or past the end then
    // writes nothing in vector mode.
    to = std::min(to, count);
    for (int s = 0; s < kNumStreams; ++s)
    {
        // Skips streams the particle buffer does not flag as present, before their arrays are
        // touched.
        if (!ps.hasCustomData[s])
            continue;
        ParticleArray<float>* streams = s == 0 ? ps.customData1 : ps.customData2;
        if (mode[s] == 1)
        {
            // The count is a public field and may hold a value CheckConsistency has not seen, so
            // it is held to 1..4 again to keep the component index within the arrays.
            const int components = std::clamp(vectorComponentCount[s], 1, kNumComponents);
            for (int c = 0; c < components; ++c)
            {
                const MinMaxCurve& curve = vector[s][c];
                // Each component has its own random factor: component 2 of stream 1 adds 4 × 1 + 2
                // = 6 to the base.
                const uint32_t salt = kVectorSalt + uint32_t(4 * s + c);
                float* out = streams[c].data();
                for (size_t i = from; i < to; i += 4)
                {
                    // The last group may be partial: from 0 to 6 runs as four lanes and then two.
                    // Unused lanes evaluate at zero inputs and are not stored, so particles from
                    // index to onwards keep their values.
                    const size_t lanes = std::min<size_t>(4, to - i);
                    float t[4] = {0, 0, 0, 0};
                    float r[4] = {0, 0, 0, 0};
                    for (size_t k = 0; k < lanes; ++k)
                    {
                        t[k] = ps.agePercent[i + k] * 0.01f;
                        r[k] = ParticleRandomFactor(ps.randomSeed[i + k], salt);
                    }
                    float values[4];
                    curve.Evaluate4(t, r, values);
                    for (size_t k = 0; k < lanes; ++k)
                        out[i + k] = values[k];
                }
            }
        }
        else if (mode[s] == 2)
        {
            // Every particle of the buffer, whatever range was named.
            const uint32_t salt = kColorSalt - uint32_t(s);
            for (size_t i = 0; i < count; i += 4)
            {
                // Here the tail is measured against the whole particle count, not to, in keeping
                // with the loop's bounds.
                const size_t lanes = std::min<size_t>(4, count - i);
                float t[4] = {0, 0, 0, 0};
                float r[4] = {0, 0, 0, 0};
                for (size_t k = 0; k < lanes; ++k)
                {
                    t[k] = ps.agePercent[i + k] * 0.01f;
                    r[k] = ParticleRandomFactor(ps.randomSeed[i + k], salt);
                }
                float colors[4][4];
                EvaluateColorFloat4(color[s], t, r, colors);
                for (int c = 0; c < 4; ++c)
                    for (size_t k = 0; k < lanes; ++k)
                        streams[c][i + k] = colors[c][k];
            }
        }
    }
}
