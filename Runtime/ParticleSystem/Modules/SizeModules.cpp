// Size over lifetime and size by speed: currentSize from a source size and a
// curve at each particle's age or speed, four particles a step.
#include "Runtime/ParticleSystem/Curves/ModuleCurvePaths.h"
#include "Runtime/ParticleSystem/Curves/ModuleToSimulationMatrix.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

#include <limits>

namespace
{
constexpr uint32_t kPassSizeSalt = 2368504881U;
constexpr uint32_t kPassSizeBySpeedSalt = 4085612399U;

// Where a size pass writes: x alone, or all three axes with 3D sizes, each by
// its own curve only under separateAxes.
struct PassSizeAxes
{
    int count;
    const MinMaxCurve* curves[3];
    CurvePath paths[3];
    bool randoms;
    PassSizeAxes(const ParticleSystemParticles& ps, bool separateAxes, const MinMaxCurve& x, const MinMaxCurve& y,
             const MinMaxCurve& z)
        : count(ps.has3DSize ? 3 : 1), curves{&x, separateAxes ? &y : &x, separateAxes ? &z : &x}, randoms(false)
    {
        for (int a = 0; a < count; ++a)
        {
            paths[a] = OwnCurvePath(*curves[a]);
            randoms = randoms || PathNeedsRandoms(paths[a]);
        }
    }
};

// The pass itself; T writes the four parameters of the group at q.
template <class T>
void PassScaleSizes(ParticleSystemParticles& ps, size_t first, size_t end, const PassSizeAxes& axes,
                const ParticleArray<float>* source, uint32_t salt, T&& parameters)
{
    if (!ps.hasCurrentSize)
        return;
    auto run = [&](auto tag) {
        using Tag = decltype(tag);
        for (size_t q = first; q < end; q += 4)
        {
            float t[4];
            parameters(q, t);
            // One random per particle, shared by its axes.
            const float4 r = axes.randoms ? ParticleRandomFactor4(ps.randomSeed.data() + q, salt) : float4(0.0f);
            for (int a = 0; a < axes.count; ++a)
            {
                float4 value;
                if constexpr (std::is_same_v<Tag, std::nullptr_t>)
                    value = EvaluateCurvePath4(axes.paths[a], *axes.curves[a], t, r);
                else
                    value = EvaluateCurveAs4<Tag::value>(*axes.curves[a], t, r);
                const float4 base = float4::LoadUnaligned(source[a].data() + q);
                (base * Max(value, float4(0.0f))).StoreUnaligned(ps.currentSize[a].data() + q);
            }
        }
    };
    // One axis, or three on one path, get the path fixed in the loop.
    if (axes.count == 1 || (axes.paths[0] == axes.paths[1] && axes.paths[1] == axes.paths[2]))
        WithCurvePath(axes.paths[0], run);
    else
        run(nullptr);
}
} // namespace

void SizeModule::Update(ParticleSystemParticles& ps, size_t first, size_t end) const
{
    const PassSizeAxes axes(ps, separateAxes, curve, y, z);
    PassScaleSizes(ps, first, end, axes, ps.startSize, kPassSizeSalt, [&](size_t q, float t[4]) {
        (float4::LoadUnaligned(ps.agePercent.data() + q) * float4(0.01f)).StoreUnaligned(t);
    });
}

void SizeBySpeedModule::Update(ParticleSystemParticles& ps, size_t first, size_t end, bool sizeWritten) const
{
    const PassSizeAxes axes(ps, separateAxes, curve, y, z);
    const std::pair<float, float> so = SpeedRangeToScaleOffset(range);
    const float4 scale(so.first), offset(so.second);
    PassScaleSizes(ps, first, end, axes, sizeWritten ? ps.currentSize : ps.startSize, kPassSizeBySpeedSalt,
               [&](size_t q, float t[4]) {
                   float4 sq(0.0f);
                   for (int c = 0; c < 3; ++c)
                   {
                       const float4 v = float4::LoadUnaligned(ps.velocity[c].data() + q) +
                                        float4::LoadUnaligned(ps.animatedVelocity[c].data() + q);
                       sq = sq + v * v;
                   }
                   // A zero length stays 0 through the floor of the estimate.
                   const float4 speed = sq * RsqrtNewton2(Max(sq, float4(std::numeric_limits<float>::min())));
                   Min(Max(speed * scale + offset, float4(0.0f)), float4(1.0f)).StoreUnaligned(t);
               });
}
