/*
 * Writes the start values of newborn particles and later applies gravity to the living ones.
 * InitializeNewParticles handles ordinary emission, while EmitBatch replays a recorded batch as
 * particles that have already aged; both place a group of up to four, set its lifetime and leave
 * the rest to InitializeGroupValues. The groups share one generator whose draws come in a set
 * order, so adding, dropping or moving a draw changes the later random values. Update also clears
 * the animated velocity, which other modules then add to.
 */
#include "Runtime/ParticleSystem/Modules/InitialModule.h"

#include "Runtime/ParticleSystem/Modules/ParticleSystemMainSettings.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

// The generator is seeded here and not in Reset, so a reset doesn't rewind the random sequence.
InitialModule::InitialModule()
    : random(MakeUniformZeroSeededRand4())
{
    Reset();
}

// Restores the serialized-style settings only; the generator and the values from SetEmitParams are
// left as they are.
void InitialModule::Reset()
{
    enabled = true;
    startLifetime.Reset(kMMCScalar, 5.0f);
    startSpeed.Reset(kMMCScalar, 5.0f);
    startColor.Reset(kMMGColor);
    startSize.Reset(kMMCScalar, 1.0f);
    startSizeY.Reset(kMMCScalar, 1.0f);
    startSizeZ.Reset(kMMCScalar, 1.0f);
    startRotationX.Reset(kMMCScalar, 0.0f);
    startRotationY.Reset(kMMCScalar, 0.0f);
    startRotation.Reset(kMMCScalar, 0.0f);
    randomizeRotationDirection = 0.0f;
    legacyInheritVelocity = 0.0f;
    maxNumParticles = 1000;
    size3D = false;
    rotation3D = false;
    gravityModifier.Reset(kMMCScalar, 0.0f);
}

// Each curve's last argument repeats its default from Reset. The lifetime's lower bound is above 0
// because particles store the inverse of their lifetime. Rotations are not limited here.
void InitialModule::CheckConsistency()
{
    ClampCurveScalar(startLifetime, 0.05f, 100000.0f, 5.0f);
    ClampCurveScalar(startSpeed, -100000.0f, 100000.0f, 5.0f);
    ClampCurveScalar(startSize, 0.0f, 100000.0f, 1.0f);
    ClampCurveScalar(startSizeY, 0.0f, 100000.0f, 1.0f);
    ClampCurveScalar(startSizeZ, 0.0f, 100000.0f, 1.0f);
    ClampCurveScalar(gravityModifier, -100000.0f, 100000.0f, 0.0f);
    maxNumParticles = std::max(maxNumParticles, 0);
    randomizeRotationDirection = ClampOrDefault(randomizeRotationDirection, 0.0f, 1.0f, 0.0f);
}

namespace
{
// A lane's random float in [0, 1] from one raw draw.
inline float LaneRandom(uint32_t raw)
{
    // Keeps the low 23 bits and scales them by the float just above 2^-23. That extra bit lets the
    // largest input, 0x7FFFFF, round to exactly 1; plain 2^-23 would stop just short of it.
    return static_cast<float>(raw & 0x7FFFFFU) * std::bit_cast<float>(0x34000001U);
}

// One draw for four lanes, kept in two forms: the raw bits serve as particle seeds, the floats as
// curve randoms.
struct LaneDraw
{
    uint32_t raw[4];
    float value[4];
    void Next(Rand4& random)
    {
        // Draws for all four lanes even when the group is shorter, so the generator's advance
        // doesn't depend on the lane count.
        random.Get(raw);
        for (int i = 0; i < 4; ++i)
            value[i] = LaneRandom(raw[i]);
    }
};

// Computes a * b / 255, rounded, without a division. For 255 * 255, v is 65153, v >> 8 is 254, and
// 65407 >> 8 gives 255, so white leaves a channel unchanged.
inline uint8_t MultiplyChannel(uint8_t a, uint8_t b)
{
    const uint32_t v = uint32_t(a) * uint32_t(b) + 128U;
    return static_cast<uint8_t>((v + (v >> 8)) >> 8);
}

// Shared by all systems and atomic, so the gravity warning is logged once even if several threads
// update at the same time.
std::atomic<bool> s_GravityWarningGiven{false};
} // namespace

// The values stay in force until the next call. InitializeNewParticles reads them, so they have to
// be set before it; EmitBatch uses neutral values instead.
void InitialModule::SetEmitParams(ColorRGBA32 tint, const Vector3f& sizeFactor, const Vector3f& rotationOffset,
                                  const Vector3f& axis, float lifetimeFactor)
{
    emitTint = tint;
    emitSizeFactor = sizeFactor;
    emitRotationOffset = rotationOffset;
    emitAxisOfRotation = axis;
    emitLifetimeFactor = lifetimeFactor;
}

// What a newborn group's start values take beside the module's settings:
// the emit overrides for ordinary emission, the neutral values and the
// emitter velocity for a recorded batch.
struct InitialModule::GroupValues
{
    // Four curve times, one per lane. The array is borrowed and has to outlive the group's
    // initialization.
    const float* times;
    Vector3f sizeFactor;
    Vector3f rotationOffset;
    ColorRGBA32 tint;
    // False for a white tint, which saves four multiplications per particle.
    bool tinted;
    Vector3f axis;
    Vector3f birthVelocity;
    // Ordinary emission clears the trigger bits of its slots; a recorded batch leaves them as they
    // are.
    bool clearTriggerBits;
};

// Sizes, rotations, cleared arrays and colour of the lanes [q, q + lanes),
// whose seeds are written: the draws after the seed and the lifetime.
void InitialModule::InitializeGroupValues(ParticleSystemParticles& ps, size_t q, size_t lanes, const GroupValues& v)
{
    // The draws come in the order size, size Y, size Z, rotation Z, rotation X, rotation Y,
    // colour. The extra size and rotation draws are made only when both the storage and the module
    // are 3D, so switching either one shifts the randoms that follow.
    const float* times = v.times;
    LaneDraw draw;
    float out[4];
    draw.Next(random);
    // Evaluate4 fills all four outputs, but only the first lanes are copied, so a short last group
    // doesn't write past its slots. A negative curve value counts as size 0.
    startSize.Evaluate4(times, draw.value, out);
    for (size_t i = 0; i < lanes; ++i)
        ps.startSize[0][q + i] = v.sizeFactor.x * std::max(0.0f, out[i]);
    if (ps.has3DSize)
    {
        if (size3D)
        {
            draw.Next(random);
            startSizeY.Evaluate4(times, draw.value, out);
            for (size_t i = 0; i < lanes; ++i)
                ps.startSize[1][q + i] = v.sizeFactor.y * std::max(0.0f, out[i]);
            draw.Next(random);
            startSizeZ.Evaluate4(times, draw.value, out);
            for (size_t i = 0; i < lanes; ++i)
                ps.startSize[2][q + i] = v.sizeFactor.z * std::max(0.0f, out[i]);
        }
        else
            for (size_t i = 0; i < lanes; ++i)
            {
                ps.startSize[1][q + i] = v.sizeFactor.y * ps.startSize[0][q + i];
                ps.startSize[2][q + i] = v.sizeFactor.z * ps.startSize[0][q + i];
            }
    }
    float sign[4];
    // The setting is the share of particles that turn the other way: at 0.25, a factor of 0.1
    // gives -1 and one of 0.6 gives 1. The factor comes from the particle's seed, so the seeds
    // have to be stored before this, and no draw is spent.
    for (size_t i = 0; i < lanes; ++i)
        sign[i] = ParticleRandomFactor(ps.randomSeed[q + i], 0xFF2BB1A4U) > randomizeRotationDirection ? 1.0f : -1.0f;
    // Copied once the start sizes of all axes are final, so the particle has a valid current size
    // from birth.
    if (ps.hasCurrentSize)
        for (size_t i = 0; i < lanes; ++i)
            for (int axisIndex = 0; axisIndex < (ps.has3DSize ? 3 : 1); ++axisIndex)
                ps.currentSize[axisIndex][q + i] = ps.startSize[axisIndex][q + i];
    draw.Next(random);
    startRotation.Evaluate4(times, draw.value, out);
    // The sign flips the offset together with the curve's value: offset 0.5 and value 1 give 1.5
    // or -1.5. The same sign is used for X and Y below.
    for (size_t i = 0; i < lanes; ++i)
        ps.rotation[2][q + i] = sign[i] * (v.rotationOffset.z + out[i]);
    if (ps.has3DRotation)
    {
        if (rotation3D)
        {
            draw.Next(random);
            startRotationX.Evaluate4(times, draw.value, out);
            for (size_t i = 0; i < lanes; ++i)
                ps.rotation[0][q + i] = sign[i] * (v.rotationOffset.x + out[i]);
            draw.Next(random);
            startRotationY.Evaluate4(times, draw.value, out);
            for (size_t i = 0; i < lanes; ++i)
                ps.rotation[1][q + i] = sign[i] * (v.rotationOffset.y + out[i]);
        }
        else
            for (size_t i = 0; i < lanes; ++i)
                ps.rotation[0][q + i] = ps.rotation[1][q + i] = 0.0f;
    }
    // Optional arrays are touched only when their flag is set. Their values are written out even
    // when zero, so nothing here relies on a new slot being blank.
    for (size_t i = 0; i < lanes; ++i)
    {
        const size_t p = q + i;
        if (ps.hasAngularVelocity)
        {
            ps.angularVelocity[2][p] = 0.0f;
            if (ps.has3DRotation)
                ps.angularVelocity[0][p] = ps.angularVelocity[1][p] = 0.0f;
        }
        if (ps.hasBirthEmitterVelocity)
        {
            ps.birthEmitterVelocity[0][p] = v.birthVelocity.x;
            ps.birthEmitterVelocity[1][p] = v.birthVelocity.y;
            ps.birthEmitterVelocity[2][p] = v.birthVelocity.z;
        }
        if (ps.hasNoiseSum)
            for (auto& a : ps.noiseSum)
                a[p] = 0.0f;
        if (ps.hasNoiseImpulse)
            for (auto& a : ps.noiseImpulse)
                a[p] = 0.0f;
    }
    draw.Next(random);
    ColorRGBA32 colors[4];
    startColor.Evaluate4(times, draw.value, colors);
    for (size_t i = 0; i < lanes; ++i)
    {
        ColorRGBA32 c = colors[i];
        // The tint is applied once, to the stored start colour, alpha included.
        if (v.tinted)
            c = ColorRGBA32(MultiplyChannel(c.r, v.tint.r), MultiplyChannel(c.g, v.tint.g), MultiplyChannel(c.b, v.tint.b),
                            MultiplyChannel(c.a, v.tint.a));
        ps.color[q + i] = c;
    }
    for (size_t i = 0; i < lanes; ++i)
    {
        const size_t p = q + i;
        if (ps.hasRotationAxis)
        {
            ps.rotationAxis[0][p] = v.axis.x;
            ps.rotationAxis[1][p] = v.axis.y;
            ps.rotationAxis[2][p] = v.axis.z;
        }
        // The count comes from the storage, but no more than two accumulators are cleared.
        for (int32_t k = 0; k < ps.emitAccumulatorCount && k < 2; ++k)
            ps.emitAccumulator[k][p] = 0.0f;
        // The bit set's size is checked separately, as it may be shorter than the particle arrays.
        if (ps.hasLightBits && p < ps.lightBits.size())
            ps.lightBits.set(p, false);
        if (v.clearTriggerBits && ps.hasTriggerStateBits && p < ps.triggerStateBits.size())
            ps.triggerStateBits.set(p, false);
        for (int stream = 0; stream < 2; ++stream)
            if (ps.hasCustomData[stream])
                for (auto& a : (stream == 0 ? ps.customData1 : ps.customData2))
                    a[p] = 0.0f;
    }
}

namespace
{
// An axis of almost no length, as from a zero scale, gives a zero direction instead of a division
// by zero; the particle then starts with no velocity.
Vector3f InitialEmitDirection(const Matrix4x4f& frame)
{
    const Vector3f direction = frame.GetAxisZ();
    const float lengthSq = Dot(direction, direction);
    return lengthSq > 1e-30f ? direction / std::sqrt(lengthSq) : Vector3f(0.0f, 0.0f, 0.0f);
}

// Stores the unit direction as the velocity; startSpeed doesn't enter into it here. The seed
// written here is what InitializeGroupValues later reads for the rotation sign.
void InitialPlaceLane(ParticleSystemParticles& ps, size_t p, uint32_t seed, const Vector3f& position,
                      const Vector3f& direction, float agePercent)
{
    ps.randomSeed[p] = seed;
    ps.position[0][p] = position.x;
    ps.position[1][p] = position.y;
    ps.position[2][p] = position.z;
    ps.velocity[0][p] = direction.x;
    ps.velocity[1][p] = direction.y;
    ps.velocity[2][p] = direction.z;
    for (auto& a : ps.animatedVelocity)
        a[p] = 0.0f;
    ps.agePercent[p] = agePercent;
}
} // namespace

// The particles from first up to the storage's count have to exist already; this fills them and
// adds none. All lanes use the same curve time t and start at age 0. Nothing happens when first is
// not below the count.
void InitialModule::InitializeNewParticles(ParticleSystemParticles& ps, const Matrix4x4f& frame, size_t first, float t)
{
    const size_t end = ps.count();
    const Vector3f direction = InitialEmitDirection(frame);
    const Vector3f position = frame.GetPosition();
    const float times[4] = {t, t, t, t};
    GroupValues values;
    values.times = times;
    values.sizeFactor = emitSizeFactor;
    values.rotationOffset = emitRotationOffset;
    values.tint = emitTint;
    values.tinted = emitTint.r != 255 || emitTint.g != 255 || emitTint.b != 255 || emitTint.a != 255;
    values.axis = emitAxisOfRotation;
    // An axis too short to give a direction, with a squared length up to 1e-5, is replaced by Z.
    if (Dot(values.axis, values.axis) <= 1e-5f)
        values.axis = Vector3f(0.0f, 0.0f, 1.0f);
    values.birthVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    values.clearTriggerBits = true;
    LaneDraw draw;
    for (size_t q = first; q < end; q += 4)
    {
        const size_t lanes = std::min<size_t>(4, end - q);
        // The seeds are drawn first and the lifetimes second. EmitBatch does it the other way
        // round, so the two don't give the same particles from the same generator state.
        draw.Next(random);
        for (size_t i = 0; i < lanes; ++i)
            InitialPlaceLane(ps, q + i, draw.raw[i], position, direction, 0.0f);
        draw.Next(random);
        float out[4];
        // Lifetimes are stored inverted: factor 0.5 and curve value 4 give 1 / 2 = 0.5. The lower
        // limit keeps the inverse finite for a zero or negative product.
        startLifetime.Evaluate4(times, draw.value, out);
        for (size_t i = 0; i < lanes; ++i)
            ps.invStartLifetime[q + i] = 1.0f / std::max(1e-5f, emitLifetimeFactor * out[i]);
        InitializeGroupValues(ps, q, lanes, values);
    }
}

// Writes into storage that is already large enough, starting at count, and moves count past what
// it wrote. The caller reads from it how many slots are in use. The settings' length is a divisor
// and must not be 0.
void InitialModule::EmitBatch(const ParticleSystemMainSettings& settings, ParticleSystemParticles& ps,
                              const Matrix4x4f& frame, const Vector3f& emitterVelocity, const EmissionBatch& batch,
                              size_t& count)
{
    const float t = batch.emissionTime / settings.lengthInSec;
    const float times[4] = {t, t, t, t};
    const Vector3f direction = InitialEmitDirection(frame);
    const Vector3f position = frame.GetPosition();
    GroupValues values;
    values.times = times;
    values.sizeFactor = Vector3f(1.0f, 1.0f, 1.0f);
    values.rotationOffset = Vector3f(0.0f, 0.0f, 0.0f);
    values.tint = ColorRGBA32(255, 255, 255, 255);
    values.tinted = false;
    values.axis = Vector3f(0.0f, 0.0f, 1.0f);
    values.birthVelocity = emitterVelocity;
    values.clearTriggerBits = false;
    // Never more than the storage holds past the running count.
    const uint64_t room = ps.count() > count ? ps.count() - count : 0;
    // count grows by no more than total, so the writes stay inside the storage. With 100 slots, a
    // count of 96 and a batch of 10, total is 4.
    const uint64_t total = std::min(batch.count, room);
    LaneDraw draw;
    for (uint64_t k = 0; k < total; k += 4)
    {
        const size_t lanes = static_cast<size_t>(std::min<uint64_t>(4, total - k));
        draw.Next(random);
        float lifetime[4], remaining[4];
        startLifetime.Evaluate4(times, draw.value, lifetime);
        bool alive = false;
        for (size_t i = 0; i < lanes; ++i)
        {
            const uint64_t lane = k + static_cast<uint64_t>(i);
            // Keeps the division by the lifetime below finite.
            lifetime[i] = std::max(1e-6f, lifetime[i]);
            const float spread =
                lane < batch.spreadCount ? batch.spacing * (batch.indexOffset + static_cast<float>(lane)) : 0.0f;
            // Lanes under spreadCount were born at staggered moments. With spacing 0.1 and
            // indexOffset 0.5, lane 2 gets a spread of 0.25; a lifetime of 5 and a batch age of 1
            // then leave 3.75.
            remaining[i] = lifetime[i] - batch.age - spread;
            alive = alive || remaining[i] > 0.0f;
        }
        // A group whose lanes have all expired takes no slots and costs only its lifetime draw.
        // From then on count lags behind k, so the slot index has to come from count.
        if (!alive)
            continue;
        const size_t q = count;
        draw.Next(random);
        for (size_t i = 0; i < lanes; ++i)
        {
            // A remainder of 3.75 out of 5 gives an age of 25 percent. One living lane keeps the
            // whole group, so an expired neighbour is stored with 100 percent or more.
            InitialPlaceLane(ps, q + i, draw.raw[i], position, direction, (1.0f - remaining[i] / lifetime[i]) * 100.0f);
            ps.invStartLifetime[q + i] = 1.0f / lifetime[i];
        }
        InitializeGroupValues(ps, q, lanes, values);
        count += lanes;
    }
}

// Returns gravity in world space and without the modifier, which Update multiplies in. A zero
// scalar returns early, so systems without gravity don't set off the warning.
Vector3f InitialModule::GetGravity() const
{
    if (gravityModifier.scalar == 0.0f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    // The 3D physics module answers no gravity yet: the fallback applies.
    if (!s_GravityWarningGiven.exchange(true))
        LogString("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default "
                  "value  of 9.81m/sec/sec for gravity. Disable stripping in Player Settings to fix this.",
                  __FILE__, __LINE__, kLogModeWarning);
    return Vector3f(0.0f, -9.81f, 0.0f);
}

// When one modifier fits all particles, a single vector is worked out and added in a plain loop;
// the two random modes need a modifier per particle and go through the groups below. The range
// isn't checked against the storage, so end must not exceed its count.
void InitialModule::Update(const ParticleSystemMainSettings& settings, float cycleTime, const Matrix4x4f& worldToLocal,
                           ParticleSystemParticles& ps, size_t first, size_t end, const float* dt, float uniformDt,
                           bool clearAngular) const
{
    const Vector3f g = GetGravity();
    const float u = cycleTime / settings.lengthInSec;
    const MinMaxCurveState mode = gravityModifier.GetState();
    const bool randomMode = mode == kMMCTwoCurves || mode == kMMCTwoConstants;
    const bool world = settings.moveWithTransform == kSimulationSpaceWorld;
    const float times[4] = {u, u, u, u};
    // The random modes go through the group loop even with zero gravity, because that loop also
    // clears their animated velocity.
    const bool apply = randomMode || Dot(g, g) > 1e-8f;
    const bool clearAngularVelocity = clearAngular && ps.hasAngularVelocity;
    if (!randomMode)
    {
        // One modifier for all particles: the velocity change of a time step
        // is the same vector for each.
        Vector3f perSecond(0.0f, 0.0f, 0.0f);
        if (apply)
        {
            // Velocity change per second, turned into the system's space once for all particles.
            // With modifier 2 and a step of 0.02, y changes by -9.81 * 2 * 0.02 = -0.3924.
            perSecond = g * gravityModifier.Evaluate(u, 1.0f);
            if (!world)
                perSecond = worldToLocal.MultiplyVector3(perSecond);
        }
        float* vx = ps.velocity[0].data();
        float* vy = ps.velocity[1].data();
        float* vz = ps.velocity[2].data();
        if (apply && dt == nullptr)
        {
            const float dx = perSecond.x * uniformDt, dy = perSecond.y * uniformDt, dz = perSecond.z * uniformDt;
            for (size_t p = first; p < end; ++p)
            {
                vx[p] += dx;
                vy[p] += dy;
                vz[p] += dz;
            }
        }
        else if (apply)
            for (size_t p = first; p < end; ++p)
            {
                // The steps start at the range's first particle, not at slot 0.
                const float step = dt[p - first];
                vx[p] += perSecond.x * step;
                vy[p] += perSecond.y * step;
                vz[p] += perSecond.z * step;
            }
        // Runs even without gravity: InheritVelocityModule adds to these arrays, so what the last
        // update left would otherwise pile up.
        for (auto& a : ps.animatedVelocity)
            std::fill(a.data() + first, a.data() + end, 0.0f);
    }
    // Skipped altogether when the modifier is shared and no angular velocity has to be cleared.
    for (size_t q = first; q < end && (randomMode || clearAngularVelocity); q += 4)
    {
        const size_t lanes = std::min<size_t>(4, end - q);
        if (randomMode)
        {
            float randoms[4] = {0, 0, 0, 0}, m[4];
            // Taken from the particle's seed rather than the generator, which a const method
            // couldn't advance; unused lanes stay 0.
            for (size_t i = 0; i < lanes; ++i)
                randoms[i] = ParticleRandomFactor(ps.randomSeed[q + i], 0xE2B7C3C3U);
            gravityModifier.Evaluate4(times, randoms, m);
            for (size_t i = 0; i < lanes; ++i)
            {
                const size_t p = q + i;
                const float step = dt != nullptr ? dt[p - first] : uniformDt;
                Vector3f dv = g * (step * m[i]);
                if (!world)
                    dv = worldToLocal.MultiplyVector3(dv);
                ps.velocity[0][p] += dv.x;
                ps.velocity[1][p] += dv.y;
                ps.velocity[2][p] += dv.z;
                // The fill above covers only the shared modifier, so the random modes clear their
                // particles here.
                for (auto& a : ps.animatedVelocity)
                    a[p] = 0.0f;
            }
        }
        // Independent of the gravity mode. X and Y are touched only with 3D rotation, as at birth.
        if (clearAngularVelocity)
            for (size_t i = 0; i < lanes; ++i)
            {
                const size_t p = q + i;
                ps.angularVelocity[2][p] = 0.0f;
                if (ps.has3DRotation)
                    ps.angularVelocity[0][p] = ps.angularVelocity[1][p] = 0.0f;
            }
    }
}
