// Velocity, force, limit with drag, and rotation over lifetime and by speed:
// the stepped updates, four particles a step, and the closed forms of the
// procedural pass over the integrated curve forms.
#include "Runtime/ParticleSystem/Curves/ModuleCurvePaths.h"
#include "Runtime/ParticleSystem/Curves/ModuleToSimulationMatrix.h"
#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

#include "Runtime/Geometry/Intersection.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Each stream has its own salt, so one particle seed gives unrelated randoms for velocity, force,
// limit, drag and rotation. The stepped and procedural forms of a module share a salt and so pick
// the same point between two curves for a particle.
constexpr uint32_t kVelocitySalt = 0xE0FBD834U;
constexpr uint32_t kForceSalt = 0x12460F3BU;
constexpr uint32_t kLimitSalt = 0x13371337U;
constexpr uint32_t kDragSalt = 0xA6790296U;
constexpr uint32_t kRotationSignSalt = 4281053604U;
constexpr uint32_t kRotationSalt = 1793934638U;
constexpr uint32_t kRotationBySpeedSalt = 3737431713U;

// Four vectors held by component: lane i of x, y and z together is the vector of particle q + i.
struct Vector3x4
{
    float4 x, y, z;
};

// Reads four particles from q on, even where the last group reaches past the caller's end, so the
// arrays must be filled out to whole groups of four.
inline Vector3x4 Load3(const ParticleArray<float>* arrays, size_t q)
{
    return {float4::LoadUnaligned(arrays[0].data() + q), float4::LoadUnaligned(arrays[1].data() + q),
            float4::LoadUnaligned(arrays[2].data() + q)};
}

// Writes all four lanes, including those past the caller's end in the last group.
inline void Store3(ParticleArray<float>* arrays, size_t q, const Vector3x4& v)
{
    v.x.StoreUnaligned(arrays[0].data() + q);
    v.y.StoreUnaligned(arrays[1].data() + q);
    v.z.StoreUnaligned(arrays[2].data() + q);
}

// M·v, four vectors at once.
inline Vector3x4 TransformLanes(const Matrix3x3f& m, float4 vx, float4 vy, float4 vz)
{
    return {vx * float4(m.Get(0, 0)) + vy * float4(m.Get(0, 1)) + vz * float4(m.Get(0, 2)),
            vx * float4(m.Get(1, 0)) + vy * float4(m.Get(1, 1)) + vz * float4(m.Get(1, 2)),
            vx * float4(m.Get(2, 0)) + vy * float4(m.Get(2, 1)) + vz * float4(m.Get(2, 2))};
}

// Turns the stored percentage into the curves' time: 25 percent becomes 0.25. Nothing is clamped,
// so a particle past its end gives more than 1.
inline void NormalizedAges(const ParticleSystemParticles& ps, size_t q, float t[4])
{
    (float4::LoadUnaligned(ps.agePercent.data() + q) * float4(0.01f)).StoreUnaligned(t);
}

// The three randoms of one stream per lane, one vector per axis.
inline void AxisRandoms(const ParticleSystemParticles& ps, size_t q, uint32_t salt, float4 r[3])
{
    ParticleRandomValues4x3(ps.randomSeed.data() + q, salt, r);
}

// One random per particle, for values that have one curve or whose axes share the same random.
inline float4 LaneRandoms(const ParticleSystemParticles& ps, size_t q, uint32_t salt)
{
    return ParticleRandomFactor4(ps.randomSeed.data() + q, salt);
}

// The start lifetimes of four lanes and the mask of those that have one: a
// particle whose lifetime never ends (an inverse of 0) gets no closed-form
// motion.
inline float4 ClosedFormLifetimes(const ParticleSystemParticles& ps, size_t q, float4& has)
{
    // Both ends are excluded: an inverse of 0 is an endless lifetime, an infinite one a lifetime
    // of 0. The mask returned in has is also needed by the callers, which blank the integrals of
    // those lanes with it.
    const float4 inverse = float4::LoadUnaligned(ps.invStartLifetime.data() + q);
    has = float4(_mm_and_ps((inverse > float4(0.0f)).v,
                            (inverse < float4(std::numeric_limits<float>::infinity())).v));
    // Select takes its second value where the mask is set. Lanes without a lifetime divide by 1
    // instead of 0 and then become 0; an inverse of 0.25 gives a lifetime of 4.
    return Select(float4(0.0f), float4(1.0f) / Select(float4(1.0f), inverse, has), has);
}

inline bool NeedsRandoms(CurvePath p) { return PathNeedsRandoms(p); }

// How each of three axis curves is to be evaluated, settled once per call instead of per group. It
// keeps pointers to the curves, so they must outlive it.
struct AxisPaths
{
    const MinMaxCurve* axes[3];
    CurvePath path[3];
    bool randoms;
    AxisPaths(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z) : axes{&x, &y, &z}
    {
        const CurvePath shared = SharedCurvePath(axes, 3);
        randoms = false;
        for (int a = 0; a < 3; ++a)
        {
            path[a] = AxisCurvePath(shared, *axes[a]);
            // One axis that needs randoms is enough: the three are drawn together, and an axis on
            // a constant path ignores its own.
            randoms = randoms || NeedsRandoms(path[a]);
        }
    }
    void Evaluate(const float t[4], const float4 r[3], float4 out[3]) const
    {
        for (int a = 0; a < 3; ++a)
            out[a] = EvaluateCurvePath4(path[a], *axes[a], t, r[a]);
    }
};

// The tag of axes whose paths differ: each axis switches on its own.
struct MixedPaths
{
};

// For three axes on one path the answer is known at compile time, so the test drops out of the
// loop; mixed axes use the flag gathered by AxisPaths.
template <class Tag>
DOROD_PARTICLE_INLINE bool TagNeedsRandoms(const AxisPaths& p)
{
    if constexpr (std::is_same_v<Tag, MixedPaths>)
        return p.randoms;
    else
        return PathNeedsRandoms(Tag::value);
}

// The broadcast forms of the axes on the one-curve path, set once a call.
struct AxisForms
{
    // Set only for axes on the one-curve path. EvaluateAxes reads the forms only when its tag says
    // that all three axes are on that path, so an unset form is never evaluated.
    TwoSegment4 form[3];
    AxisForms(const AxisPaths& p)
    {
        for (int a = 0; a < 3; ++a)
            if (p.path[a] == CurvePath::kOneCurveOptimized)
                form[a].Set(p.axes[a]->maxCurvePtr()->polyCurve);
    }
};

// Three ways to the same values: a switch per axis for mixed paths, the prepared forms for the
// one-curve path, and a path fixed at compile time for the others.
template <class Tag>
DOROD_PARTICLE_INLINE void EvaluateAxes(const AxisPaths& p, const AxisForms& forms, const float t[4],
                                        const float4 r[3], float4 out[3])
{
    if constexpr (std::is_same_v<Tag, MixedPaths>)
        p.Evaluate(t, r, out);
    else if constexpr (Tag::value == CurvePath::kOneCurveOptimized)
        for (int a = 0; a < 3; ++a)
            out[a] = forms.form[a].Evaluate(float4::LoadUnaligned(t));
    else
        for (int a = 0; a < 3; ++a)
            out[a] = EvaluateCurveAs4<Tag::value>(*p.axes[a], t, r[a]);
}

// The path argument matters only under MixedPaths; any other tag already names the path, and it
// must be the one that belongs to this curve.
template <class Tag>
DOROD_PARTICLE_INLINE float4 EvaluateAxis(CurvePath p, const MinMaxCurve& c, const float t[4], float4 r)
{
    if constexpr (std::is_same_v<Tag, MixedPaths>)
        return EvaluateCurvePath4(p, c, t, r);
    else
        return EvaluateCurveAs4<Tag::value>(c, t, r);
}

// Calls f with the shared path as a compile-time tag, or MixedPaths.
template <class F>
void WithAxisPaths(const AxisPaths& p, F&& f)
{
    // The choice is made once, outside the particle loop, so f is compiled per path and its loop
    // runs without a switch. It takes all three axes to agree; a single different one sends them
    // all through MixedPaths.
    if (p.path[0] == p.path[1] && p.path[1] == p.path[2])
        WithCurvePath(p.path[0], f);
    else
        f(MixedPaths());
}

// The box of one axis range per axis times a length, through W's 3×3 when
// asked.
void DisplacementBox(const std::pair<float, float> ranges[3], float length, bool throughMatrix, const Matrix4x4f& w,
                     Vector3f& lo, Vector3f& hi)
{
    // A range of -1 to 2 over a length of 3 gives -3 to 6. The length must not be negative, or the
    // two ends would swap.
    lo = Vector3f(ranges[0].first * length, ranges[1].first * length, ranges[2].first * length);
    hi = Vector3f(ranges[0].second * length, ranges[1].second * length, ranges[2].second * length);
    if (!throughMatrix)
        return;
    // A displacement has no position, so the translation is removed; left in, it would shift the
    // whole box by the system's place in the world.
    Matrix4x4f rotation = w;
    rotation.Get(0, 3) = rotation.Get(1, 3) = rotation.Get(2, 3) = 0.0f;
    // The transformed box is the axis-aligned one around the turned box, so it can be larger than
    // the motion itself but never cuts it off.
    const AABB carried = TransformAABB(AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f), rotation);
    lo = carried.GetMin();
    hi = carried.GetMax();
}

// Returns the length and passes its inverse out, so callers get the direction without a division:
// a square of 25 gives 5 and about 0.2. The lower bound keeps the inverse finite at 0, where the
// length is then 0 * inverse = 0.
inline float4 Length4(float4 sq, float4& inverse)
{
    inverse = RsqrtNewton2(Max(sq, float4(std::numeric_limits<float>::min())));
    return sq * inverse;
}
} // namespace

// ---- Velocity over lifetime ------------------------------------------------------------

void VelocityModule::Update(const ParticleSimulationSpace& space, ParticleSystemParticles& ps, size_t first,
                            size_t end) const
{
    // Built once for the whole range: it takes the curves' vectors from the module's space to the
    // simulation's.
    const Matrix3x3f m = ModuleToSimulationMatrix(space.systemInWorld, inWorldSpace, space.localToWorld,
                                                  space.worldToLocal, space.particleScale);
    const AxisPaths paths(x, y, z);
    const AxisForms forms(paths);
    WithAxisPaths(paths, [&](auto tag) {
        using Tag = decltype(tag);
        for (size_t q = first; q < end; q += 4)
        {
            float t[4];
            NormalizedAges(ps, q, t);
            // Zeros stand in where no path reads a random, which saves the draw.
            float4 r[3] = {float4(0.0f), float4(0.0f), float4(0.0f)};
            if (TagNeedsRandoms<Tag>(paths))
                AxisRandoms(ps, q, kVelocitySalt, r);
            float4 v[3];
            EvaluateAxes<Tag>(paths, forms, t, r, v);
            const Vector3x4 add = TransformLanes(m, v[0], v[1], v[2]);
            // The curve velocity goes to animatedVelocity, added to what is already there. The
            // particle's own velocity, which forces and drag change, stays untouched.
            Vector3x4 animated = Load3(ps.animatedVelocity, q);
            animated.x += add.x;
            animated.y += add.y;
            animated.z += add.z;
            Store3(ps.animatedVelocity, q, animated);
        }
    });
}

// Works out the motion since birth in one go. The position must therefore hold the particle's
// start position on entry; a second call on the same data would add the whole path again.
void VelocityModule::UpdateProcedural(const ParticleSimulationSpace& space, ParticleSystemParticles& ps, size_t first,
                                      size_t end) const
{
    const Matrix3x3f m = ModuleToSimulationMatrix(space.systemInWorld, inWorldSpace, space.localToWorld,
                                                  space.worldToLocal, space.particleScale);
    const AxisPaths paths(x, y, z);
    // The false asks for the single integral, from velocity to distance; ForceModule also prepares
    // the double one with true.
    IntegratedCurvePath integrals[3];
    for (int a = 0; a < 3; ++a)
        integrals[a].Prepare(paths.path[a], *paths.axes[a], false);
    for (size_t q = first; q < end; q += 4)
    {
        float t[4];
        NormalizedAges(ps, q, t);
        float4 r[3] = {float4(0.0f), float4(0.0f), float4(0.0f)};
        if (paths.randoms)
            AxisRandoms(ps, q, kVelocitySalt, r);
        float4 has;
        const float4 life = ClosedFormLifetimes(ps, q, has);
        const float4 time = float4::LoadUnaligned(t);
        float4 d[3];
        // The integral runs over normalized age, so the lifetime turns it into seconds. A constant
        // velocity of 2 at age 0.5 of a 4 second lifetime gives an integral of 1, times 4 a
        // distance of 4, the same as 2 for 2 seconds.
        for (int a = 0; a < 3; ++a)
            d[a] = Select(float4(0.0f), integrals[a].Evaluate4(time, r[a]) * life, has);
        const Vector3x4 move = TransformLanes(m, d[0], d[1], d[2]);
        Vector3x4 p = Load3(ps.position, q);
        p.x += move.x;
        p.y += move.y;
        p.z += move.z;
        Store3(ps.position, q, p);
        float4 v[3];
        // The momentary velocity is still added for code that reads animatedVelocity. Lanes
        // without a finite lifetime get it too, though their position was not moved above.
        paths.Evaluate(t, r, v);
        const Vector3x4 add = TransformLanes(m, v[0], v[1], v[2]);
        Vector3x4 animated = Load3(ps.animatedVelocity, q);
        animated.x += add.x;
        animated.y += add.y;
        animated.z += add.z;
        Store3(ps.animatedVelocity, q, animated);
    }
}

void VelocityModule::GetDisplacementBounds(Vector3f& lo, Vector3f& hi, const Matrix4x4f& worldToLocal,
                                           float lifetime) const
{
    // The ranges are the extremes the integral can reach over a full life, so multiplied by the
    // lifetime they bound the distance on each axis. The matrix is applied only to curves given in
    // world space.
    const std::pair<float, float> ranges[3] = {x.GetIntegratedRange(), y.GetIntegratedRange(), z.GetIntegratedRange()};
    DisplacementBox(ranges, lifetime, inWorldSpace, worldToLocal, lo, hi);
}

// ---- Force over lifetime ---------------------------------------------------------------

void ForceModule::Update(const ParticleSimulationSpace& space, ParticleSystemParticles& ps, size_t first, size_t end,
                         const float* dt, float uniformDt)
{
    // Same frame handling as for velocity, but the result is an acceleration and goes into the
    // particle's own velocity, where it lasts beyond this step.
    const Matrix3x3f m = ModuleToSimulationMatrix(space.systemInWorld, inWorldSpace, space.localToWorld,
                                                  space.worldToLocal, space.particleScale);
    const AxisPaths paths(x, y, z);
    const AxisForms forms(paths);
    WithAxisPaths(paths, [&](auto tag) {
        using Tag = decltype(tag);
        for (size_t q = first; q < end; q += 4)
        {
            float t[4];
            NormalizedAges(ps, q, t);
            float4 r[3] = {float4(0.0f), float4(0.0f), float4(0.0f)};
            // The draws come from the module's own generator, which is why this method isn't
            // const. Drawing even for curves that need no random keeps the sequence independent of
            // the curve modes, but it does depend on the number and order of the groups.
            if (randomizePerFrame)
            {
                // Three draws per group, used or not.
                for (int a = 0; a < 3; ++a)
                {
                    uint32_t raw[4];
                    random.Get(raw);
                    r[a] = ParticleLanes::ToUnitFloat(_mm_loadu_si128(reinterpret_cast<const __m128i*>(raw)));
                }
            }
            else if (TagNeedsRandoms<Tag>(paths))
                AxisRandoms(ps, q, kForceSalt, r);
            float4 f[3];
            EvaluateAxes<Tag>(paths, forms, t, r, f);
            float4 step(uniformDt);
            if (dt != nullptr)
            {
                // dt[0] belongs to particle first, not to particle 0. Lanes past end keep a step
                // of 0, so nothing is read beyond the caller's steps and their velocity doesn't
                // change.
                float steps[4] = {0, 0, 0, 0};
                const size_t lanes = std::min<size_t>(4, end - q);
                for (size_t i = 0; i < lanes; ++i)
                    steps[i] = dt[q - first + i];
                step = float4::LoadUnaligned(steps);
            }
            const Vector3x4 add = TransformLanes(m, f[0], f[1], f[2]);
            Vector3x4 v = Load3(ps.velocity, q);
            // An acceleration of 3 over a step of 0.02 adds 0.06.
            v.x += add.x * step;
            v.y += add.y * step;
            v.z += add.z * step;
            Store3(ps.velocity, q, v);
        }
    });
}

// Adds the whole effect of the force since birth, so position and velocity must hold values
// without it on entry. The randoms come from the particle's seed here even when randomizePerFrame
// is set.
void ForceModule::UpdateProcedural(const ParticleSimulationSpace& space, ParticleSystemParticles& ps, size_t first,
                                   size_t end) const
{
    const Matrix3x3f m = ModuleToSimulationMatrix(space.systemInWorld, inWorldSpace, space.localToWorld,
                                                  space.worldToLocal, space.particleScale);
    const AxisPaths paths(x, y, z);
    IntegratedCurvePath once[3], twice[3];
    // The single integral gives the gained velocity, the double one the distance that velocity has
    // covered.
    for (int a = 0; a < 3; ++a)
    {
        once[a].Prepare(paths.path[a], *paths.axes[a], false);
        twice[a].Prepare(paths.path[a], *paths.axes[a], true);
    }
    for (size_t q = first; q < end; q += 4)
    {
        float t[4];
        NormalizedAges(ps, q, t);
        float4 r[3] = {float4(0.0f), float4(0.0f), float4(0.0f)};
        if (paths.randoms)
            AxisRandoms(ps, q, kForceSalt, r);
        float4 has;
        const float4 life = ClosedFormLifetimes(ps, q, has);
        // Two integrations over normalized age need the lifetime twice. A constant force of 2 at
        // age 0.5 of 4 seconds gives 0.25 * 16 = 4 units of distance and 1 * 4 = 4 of velocity, as
        // 2 seconds at that acceleration would.
        const float4 lifeSquared = life * life;
        const float4 time = float4::LoadUnaligned(t);
        float4 dp[3], dv[3];
        for (int a = 0; a < 3; ++a)
        {
            dp[a] = Select(float4(0.0f), twice[a].Evaluate4(time, r[a]) * lifeSquared, has);
            dv[a] = Select(float4(0.0f), once[a].Evaluate4(time, r[a]) * life, has);
        }
        const Vector3x4 move = TransformLanes(m, dp[0], dp[1], dp[2]);
        const Vector3x4 speed = TransformLanes(m, dv[0], dv[1], dv[2]);
        Vector3x4 p = Load3(ps.position, q);
        p.x += move.x;
        p.y += move.y;
        p.z += move.z;
        Store3(ps.position, q, p);
        Vector3x4 v = Load3(ps.velocity, q);
        v.x += speed.x;
        v.y += speed.y;
        v.z += speed.z;
        Store3(ps.velocity, q, v);
    }
}

void ForceModule::GetDisplacementBounds(Vector3f& lo, Vector3f& hi, const Matrix4x4f& worldToLocal,
                                        float lifetime) const
{
    // Distance under a force grows with the square of time, hence the double integrals and the
    // squared lifetime below.
    const std::pair<float, float> ranges[3] = {x.GetDoubleIntegratedRange(), y.GetDoubleIntegratedRange(),
                                               z.GetDoubleIntegratedRange()};
    DisplacementBox(ranges, lifetime * lifetime, inWorldSpace, worldToLocal, lo, hi);
}

// ---- Limit velocity over lifetime, and drag --------------------------------------------

void ClampVelocityModule::Update(const ParticleSimulationSpace& space, ParticleSystemParticles& ps, size_t first,
                                 size_t end, const float* dt, float uniformDt) const
{
    // A dampen written through the bindings is stored unclamped: above 1 the
    // power below would be of a negative base.
    const float keep = 1.0f - ClampOrDefault(dampen, 0.0f, 1.0f, 0.0f);
    // A dampen of 0 leaves keep at 1, and the limit would then change nothing.
    const bool limit = keep < 1.0f;
    // A scalar of 0 turns drag off whatever mode its curve is in.
    const bool dragOn = drag.scalar != 0.0f;
    if (!limit && !dragOn)
        return;
    // The power makes damping independent of the step length: with a dampen of 0.1, a step of 1/30
    // takes off 0.1 of the excess speed, and two steps of 1/60 take off about 0.051 each, which
    // together leave the same 0.9.
    const float uniformD = limit ? 1.0f - std::pow(keep, uniformDt * 30.0f) : 0.0f;
    const MinMaxCurve* magnitudeAxis[1] = {&magnitude};
    const CurvePath magnitudePath = SharedCurvePath(magnitudeAxis, 1);
    const MinMaxCurve* dragAxis[1] = {&drag};
    const CurvePath dragPath = SharedCurvePath(dragAxis, 1);
    // Needed only for separate axis limits; a limit on the speed as a whole is the same in each
    // direction and needs no change of space.
    const SimulationModuleMatrices spaces =
        SimulationToModuleMatrices(space.systemInWorld, inWorldSpace, space.localToWorld, space.worldToLocal);
    const AxisPaths limits(x, y, z);
    const float4 zero(0.0f);
    // Constant limit and drag, the common case, get a loop of their own.
    auto run = [&](auto constants, auto separate) {
        // Both choices are compile-time constants, so the branches on them vanish from the loop.
        // In the constant form the curves are never evaluated and no randoms are drawn.
        constexpr bool kConstants = decltype(constants)::value;
        constexpr bool kSeparate = decltype(separate)::value;
        for (size_t q = first; q < end; q += 4)
        {
            const size_t lanes = std::min<size_t>(4, end - q);
            float t[4];
            NormalizedAges(ps, q, t);
            float4 step(uniformDt);
            float4 d(uniformD);
            if (dt != nullptr)
            {
                // The power is taken per particle, as each may have a step of its own. Lanes past
                // end keep a step and a damping of 0.
                float steps[4] = {0, 0, 0, 0}, ds[4] = {0, 0, 0, 0};
                for (size_t i = 0; i < lanes; ++i)
                {
                    steps[i] = dt[q - first + i];
                    ds[i] = limit ? 1.0f - std::pow(keep, steps[i] * 30.0f) : 0.0f;
                }
                step = float4::LoadUnaligned(steps);
                d = float4::LoadUnaligned(ds);
            }
            const Vector3x4 animated = Load3(ps.animatedVelocity, q);
            Vector3x4 v = Load3(ps.velocity, q);
            // The speed limit leaves the drag its speed and direction.
            float4 unit[3] = {zero, zero, zero}, limitedSpeed = zero;
            if (limit)
            {
                // The limit applies to the total motion, but only the particle's own velocity is
                // stored. With 3 of its own, 4 animated, a limit of 5 and full damping, the total
                // becomes 5 and the own velocity 5 - 4 = 1.
                float4 V[3] = {v.x + animated.x, v.y + animated.y, v.z + animated.z};
                if constexpr (!kSeparate)
                {
                    const float4 r = !kConstants && NeedsRandoms(magnitudePath) ? LaneRandoms(ps, q, kLimitSalt) : zero;
                    const float4 lim = kConstants ? float4(magnitude.scalar) : EvaluateCurvePath4(magnitudePath, magnitude, t, r);
                    const float4 sq = V[0] * V[0] + V[1] * V[1] + V[2] * V[2];
                    float4 inverse;
                    const float4 s = Length4(sq, inverse);
                    // Below this square the direction counts as zero, so rounding noise in a
                    // particle at rest isn't blown up to a unit vector.
                    const float4 direction = sq > float4(1e-30f);
                    // Only the part above the limit is damped: a speed of 10 with a limit of 4 and
                    // a damping of 0.5 becomes 10 + 0.5 * (4 - 10) = 7. Speeds within the limit
                    // pass unchanged.
                    const float4 limited = Select(s, s + d * (lim - s), s > lim);
                    for (int a = 0; a < 3; ++a)
                    {
                        unit[a] = Select(zero, V[a] * inverse, direction);
                        V[a] = unit[a] * limited;
                    }
                    limitedSpeed = limited;
                }
                else
                {
                    float4 r[3] = {zero, zero, zero};
                    if (limits.randoms)
                        AxisRandoms(ps, q, kLimitSalt, r);
                    float4 lim[3];
                    // Each axis has a limit curve of its own, evaluated on its own path instead of
                    // the shared one.
                    for (int a = 0; a < 3; ++a)
                        lim[a] = EvaluateCurvePath4(OwnCurvePath(*limits.axes[a]), *limits.axes[a], t, r[a]);
                    if (spaces.converted)
                    {
                        // The limits hold along the module's axes, so the velocity is turned into
                        // that space, limited, and turned back below.
                        const Vector3x4 m = TransformLanes(spaces.toModule, V[0], V[1], V[2]);
                        V[0] = m.x;
                        V[1] = m.y;
                        V[2] = m.z;
                    }
                    for (int a = 0; a < 3; ++a)
                    {
                        // The limit bounds the magnitude, so the sign is taken off and put back:
                        // -10 with a limit of 4 and a damping of 0.5 becomes -7. An axis within
                        // its limit keeps its exact value.
                        const float4 negative = V[a] < zero;
                        const float4 c = Select(V[a], zero - V[a], negative);
                        const float4 reduced = c + d * (lim[a] - c);
                        const float4 signedReduced = Select(reduced, zero - reduced, negative);
                        V[a] = Select(V[a], signedReduced, c > lim[a]);
                    }
                    if (spaces.converted)
                    {
                        const Vector3x4 back = TransformLanes(spaces.toSimulation, V[0], V[1], V[2]);
                        V[0] = back.x;
                        V[1] = back.y;
                        V[2] = back.z;
                    }
                }
                // Takes out the animated share added before the limit; stored along with the
                // velocity, it would be counted again in the next step.
                v.x = V[0] - animated.x;
                v.y = V[1] - animated.y;
                v.z = V[2] - animated.z;
            }
            // Drag comes after the limit and so slows the speed that the limit has left.
            if (dragOn)
            {
                const float4 r = !kConstants && NeedsRandoms(dragPath) ? LaneRandoms(ps, q, kDragSalt) : zero;
                float4 k = kConstants ? float4(drag.scalar) : EvaluateCurvePath4(dragPath, drag, t, r);
                float4 s, direction[3];
                // The speed limit has already worked out speed and direction, so a second square
                // root is saved. Separate limits change the direction, and without a limit neither
                // value exists; both cases compute them below.
                if (!kSeparate && limit)
                {
                    // A negative limit left the velocity against its direction.
                    const float4 negative = limitedSpeed < zero;
                    s = Select(limitedSpeed, zero - limitedSpeed, negative);
                    const float4 sign = Select(float4(1.0f), float4(-1.0f), negative);
                    for (int a = 0; a < 3; ++a)
                        direction[a] = unit[a] * sign;
                }
                else
                {
                    const float4 V[3] = {v.x + animated.x, v.y + animated.y, v.z + animated.z};
                    const float4 sq = V[0] * V[0] + V[1] * V[1] + V[2] * V[2];
                    float4 inverse;
                    s = Length4(sq, inverse);
                    for (int a = 0; a < 3; ++a)
                        direction[a] = V[a] * inverse;
                }
                if (multiplyDragByParticleSize)
                {
                    // The largest axis counts as the diameter of a 3D-sized particle, using the
                    // current sizes when they are kept.
                    const ParticleArray<float>* sizes = ps.hasCurrentSize ? ps.currentSize : ps.startSize;
                    float4 size = float4::LoadUnaligned(sizes[0].data() + q);
                    if (ps.has3DSize)
                        size = Max(size, Max(float4::LoadUnaligned(sizes[1].data() + q),
                                             float4::LoadUnaligned(sizes[2].data() + q)));
                    // Drag grows with the area of a disc of that diameter: a size of 2 multiplies
                    // it by pi, a size of 4 by four times as much.
                    const float4 half = size * float4(0.5f);
                    k = k * (float4(3.1415927f) * (half * half));
                }
                // Makes drag grow with the square of the speed: at speed 3 the coefficient is
                // multiplied by 9.
                if (multiplyDragByParticleVelocity)
                    k = k * (s * s);
                // Drag can stop a particle but never reverse it: a speed of 5 with a step of 0.1
                // drops to 3 for a coefficient of 20 and to 0, not -3, for one of 80.
                const float4 slowed = Max(zero, s - step * k);
                const float4 moving = s > float4(1e-15f);
                // The slowed total is rebuilt from the direction and the animated share is taken
                // out again. A fully stopped particle therefore stores the opposite of its
                // animated velocity, so that the two cancel.
                v.x = Select(zero, direction[0], moving) * slowed - animated.x;
                v.y = Select(zero, direction[1], moving) * slowed - animated.y;
                v.z = Select(zero, direction[2], moving) * slowed - animated.z;
            }
            Store3(ps.velocity, q, v);
        }
    };
    // Both curves have to be constant, since the fast loop reads both scalars directly. Separate
    // axis limits come first in the choice below and don't use the magnitude curve.
    const bool constants = magnitudePath == CurvePath::kConstant && dragPath == CurvePath::kConstant;
    if (separateAxis)
        run(std::false_type(), std::true_type());
    else if (constants)
        run(std::true_type(), std::false_type());
    else
        run(std::false_type(), std::false_type());
}

// ---- Rotation over lifetime and by speed -----------------------------------------------

namespace
{
// The threshold is the share of particles that turn backwards: at 0.25 about a quarter get -1. The
// sign comes from the seed through one common salt, so a particle turns the same way in each
// rotation module given the same threshold.
inline float4 RotationSigns(const ParticleSystemParticles& ps, size_t q, float threshold)
{
    return Select(float4(-1.0f), float4(1.0f), LaneRandoms(ps, q, kRotationSignSalt) > float4(threshold));
}

// The axes a rotation module drives: z alone, or x, y and z.
inline int RotationAxes(bool separateAxes, const ParticleSystemParticles& ps, const MinMaxCurve& x,
                        const MinMaxCurve& y, const MinMaxCurve& z, const MinMaxCurve* curves[3], int axes[3])
{
    // Particles without 3D rotation are driven about z alone, even when the module has separate
    // axes. Entries beyond the returned count are left unset and must not be read.
    if (!(separateAxes && ps.has3DRotation))
    {
        curves[0] = &z;
        axes[0] = 2;
        return 1;
    }
    curves[0] = &x;
    curves[1] = &y;
    curves[2] = &z;
    axes[0] = 0;
    axes[1] = 1;
    axes[2] = 2;
    return 3;
}

// Common to rotation over lifetime and by speed: a null speedRange makes normalized age the
// curves' time, otherwise it is the particle's speed within that range.
void AddAngularVelocity(ParticleSystemParticles& ps, size_t first, size_t end, float threshold, bool separateAxes,
                        const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, uint32_t salt,
                        const Vector2f* speedRange)
{
    if (!ps.hasAngularVelocity)
        return;
    const MinMaxCurve* curves[3];
    int axes[3];
    const int count = RotationAxes(separateAxes, ps, x, y, z, curves, axes);
    CurvePath paths[3];
    bool randoms = false;
    for (int a = 0; a < count; ++a)
    {
        paths[a] = OwnCurvePath(*curves[a]);
        randoms = randoms || NeedsRandoms(paths[a]);
    }
    float4 scale(0.0f), offset(0.0f);
    if (speedRange != nullptr)
    {
        // The speed becomes a curve time by scale and offset: with 0.25 and -0.5, a speed of 4
        // gives 0.5, while 10 gives 2 and is clamped to 1 below.
        const std::pair<float, float> so = SpeedRangeToScaleOffset(*speedRange);
        scale = float4(so.first);
        offset = float4(so.second);
    }
    // z alone, the common case, gets the curve's path fixed in its loop.
    auto run = [&](auto tag) {
        using Tag = decltype(tag);
        for (size_t q = first; q < end; q += 4)
        {
            float t[4];
            if (speedRange == nullptr)
                NormalizedAges(ps, q, t);
            else
            {
                // The speed includes the animated velocity as it stands now, so a velocity
                // module's share counts only if that module has already run in this step.
                const Vector3x4 v = Load3(ps.velocity, q);
                const Vector3x4 w = Load3(ps.animatedVelocity, q);
                const float4 V[3] = {v.x + w.x, v.y + w.y, v.z + w.z};
                const float4 sq = V[0] * V[0] + V[1] * V[1] + V[2] * V[2];
                float4 inverse;
                const float4 speed = Length4(sq, inverse);
                Min(Max(speed * scale + offset, float4(0.0f)), float4(1.0f)).StoreUnaligned(t);
            }
            const float4 sign = RotationSigns(ps, q, threshold);
            // The axes share one random, so a particle sits at the same point between the two
            // curves on x, y and z, unlike velocity and force with their three.
            const float4 r = randoms ? LaneRandoms(ps, q, salt) : float4(0.0f);
            for (int a = 0; a < count; ++a)
            {
                float* w = ps.angularVelocity[axes[a]].data() + q;
                (float4::LoadUnaligned(w) + sign * EvaluateAxis<Tag>(paths[a], *curves[a], t, r)).StoreUnaligned(w);
            }
        }
    };
    // The tag replaces paths[0] in the loop. With three axes the paths may differ, so each is
    // switched on its own.
    if (count == 1)
        WithCurvePath(paths[0], run);
    else
        run(MixedPaths());
}
} // namespace

void RotationModule::Update(ParticleSystemParticles& ps, size_t first, size_t end, float directionThreshold) const
{
    // The member curve is the z axis; x and y take part only with separate axes and 3D rotation.
    AddAngularVelocity(ps, first, end, directionThreshold, separateAxes, x, y, curve, kRotationSalt, nullptr);
}

// Adds the angle turned since birth straight to the rotation and leaves the angular velocity
// alone, so the rotation must hold its start value on entry.
void RotationModule::UpdateProcedural(ParticleSystemParticles& ps, size_t first, size_t end,
                                      float directionThreshold) const
{
    const MinMaxCurve* curves[3];
    int axes[3];
    const int count = RotationAxes(separateAxes, ps, x, y, curve, curves, axes);
    IntegratedCurvePath integrals[3];
    for (int a = 0; a < count; ++a)
        integrals[a].Prepare(OwnCurvePath(*curves[a]), *curves[a], false);
    for (size_t q = first; q < end; q += 4)
    {
        float t[4];
        NormalizedAges(ps, q, t);
        const float4 sign = RotationSigns(ps, q, directionThreshold);
        const float4 r = LaneRandoms(ps, q, kRotationSalt);
        float4 has;
        const float4 life = ClosedFormLifetimes(ps, q, has);
        const float4 time = float4::LoadUnaligned(t);
        for (int a = 0; a < count; ++a)
        {
            float* angle = ps.rotation[axes[a]].data() + q;
            // A constant 90 at age 0.5 of a 2 second lifetime integrates to 45, times 2 a turn of
            // 90, negated where the sign is -1. Lanes without a finite lifetime don't turn.
            const float4 turn = Select(float4(0.0f), life * sign * integrals[a].Evaluate4(time, r), has);
            (float4::LoadUnaligned(angle) + turn).StoreUnaligned(angle);
        }
    }
}

void RotationBySpeedModule::Update(ParticleSystemParticles& ps, size_t first, size_t end,
                                   float directionThreshold) const
{
    // The salt differs from that of rotation over lifetime, so the two modules pick their points
    // between curves independently.
    AddAngularVelocity(ps, first, end, directionThreshold, separateAxes, x, y, curve, kRotationBySpeedSalt, &range);
}
