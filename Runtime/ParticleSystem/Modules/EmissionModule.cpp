/*
 * Turns a step of cycle time or of movement into a whole number of particles to emit. EmitOverTime
 * integrates the rate, adds the burst firings from AccumulateBursts and reports the continuous
 * part separately; EmitOverDistance does the same for the path travelled, without bursts. Both
 * carry the fraction of a particle in the state's accumulator and overwrite its interval, so with
 * one shared state the order of the calls matters. The random draws also come from that state,
 * which makes their order part of the result for a given seed.
 */
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"

#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

void LogParticleCountOutOfRange(const char* field, int64_t count, int64_t limit, const char* outcome)
{
    char message[192];
    snprintf(message, sizeof(message), "ParticleSystem: stored \"%s\" of %lld lies outside 0..%lld; %s", field,
             static_cast<long long>(count), static_cast<long long>(limit), outcome);
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

void ParticleSystemEmissionBurst::Reset()
{
    time = 0.0f;
    countCurve.Reset(kMMCScalar, 30.0f);
    cycleCount = 1;
    repeatInterval = 0.01f;
}

EmissionModule::EmissionModule()
{
    Reset();
}

// Resets the eight slots as well as the count, so raising the count afterwards exposes default
// bursts.
void EmissionModule::Reset()
{
    enabled = true;
    rateOverTime.Reset(kMMCScalar, 10.0f);
    rateOverDistance.Reset(kMMCScalar, 0.0f);
    for (ParticleSystemEmissionBurst& burst : m_Bursts)
        burst.Reset();
    m_BurstCount = 0;
}

void EmissionModule::SetBurstCount(int count)
{
    m_BurstCount = std::clamp(count, 0, static_cast<int>(kMaxNumBursts));
}

void EmissionModule::CheckConsistency(float lengthInSec)
{
    rateOverTime.SetScalar(AtLeastOrDefault(rateOverTime.scalar, 0.0f, 10.0f));
    rateOverDistance.SetScalar(AtLeastOrDefault(rateOverDistance.scalar, 0.0f, 0.0f));
    // The count must be clamped before the loop below uses it to index m_Bursts.
    SetBurstCount(m_BurstCount);
    for (int i = 0; i < m_BurstCount; ++i)
    {
        ParticleSystemEmissionBurst& burst = m_Bursts[i];
        burst.time = ClampOrDefault(burst.time, 0.0f, lengthInSec, 0.0f);
        burst.countCurve.SetScalar(std::max(0.0f, std::trunc(AtLeastOrDefault(burst.countCurve.scalar, 0.0f, 30.0f))));
        burst.countCurve.minScalar = std::max(0.0f, std::trunc(AtLeastOrDefault(burst.countCurve.minScalar, 0.0f, 30.0f)));
        // Counts of 2^31 and above become 0, which AccumulateBursts treats as repeating without a
        // limit.
        if (burst.cycleCount >= 0x80000000u)
            burst.cycleCount = 0;
        burst.repeatInterval = AtLeastOrDefault(burst.repeatInterval, 0.01f, 0.01f);
    }
}

namespace
{
inline float EmissionRandom(uint32_t raw)
{
    // Scales the low 23 bits by a float one step above 2^-23, so the largest value rounds to
    // exactly 1 and the range includes both ends.
    return static_cast<float>(raw & 0x7FFFFFU) * std::bit_cast<float>(0x34000001U);
}

// A count of particles from a float sum: truncated, 0 for NaN and negative,
// at most 2^31 - 1 so that hostile counts and rates (the bindings store them
// unclamped) cannot overflow the counters.
inline uint64_t TruncateCount(float v)
{
    // Written as a negated comparison so that NaN also lands here.
    if (!(v > 0.0f))
        return 0;
    return v >= 2147483648.0f ? 2147483647ULL : static_cast<uint64_t>(v);
}

// The bindings store the repeat interval unclamped; repeats never come closer
// than the stored form allows.
inline float RepeatIntervalOf(const ParticleSystemEmissionBurst& burst)
{
    // NaN fails the comparison and yields 0.01 too, so the divisions by the interval never see
    // zero.
    return burst.repeatInterval >= 0.01f ? burst.repeatInterval : 0.01f;
}
} // namespace

int64_t ParticleSystemEmissionBurst::GetCount(Rand& random, float t) const
{
    switch (countCurve.GetState())
    {
    case kMMCScalar:
        // A constant count draws nothing from the generator, while the other states draw once per
        // firing.
        return static_cast<int64_t>(TruncateCount(countCurve.scalar));
    case kMMCTwoConstants: {
        const int64_t lo = static_cast<int64_t>(TruncateCount(std::min(countCurve.minScalar, countCurve.scalar)));
        const int64_t hi = static_cast<int64_t>(TruncateCount(std::max(countCurve.minScalar, countCurve.scalar)));
        const uint32_t r = random.Get();
        // Both ends are included: 2 and 5 give r % 4, so 2 to 5. The limit in TruncateCount keeps
        // hi - lo + 1 between 1 and 2^31.
        return lo + static_cast<int64_t>(r % static_cast<uint64_t>(hi - lo + 1));
    }
    default: {
        const uint32_t r = random.Get();
        return static_cast<int64_t>(TruncateCount(countCurve.Evaluate(t, EmissionRandom(r))));
    }
    }
}

int64_t EmissionModule::AccumulateBursts(Rand& random, bool includeRepeats, float duration, float fromTime,
                                         float toTime) const
{
    int64_t sum = 0;
    const float t = toTime / duration;
    const int count = std::clamp(static_cast<int>(m_BurstCount), 0, static_cast<int>(kMaxNumBursts));
    for (int i = 0; i < count; ++i)
    {
        const ParticleSystemEmissionBurst& burst = m_Bursts[i];
        // The first firing belongs to a half-open span, so a burst at exactly toTime waits for the
        // step that starts there.
        if (fromTime <= burst.time && burst.time < toTime)
            sum += burst.GetCount(random, t);
        else if (includeRepeats && burst.time < fromTime && burst.cycleCount != 1)
        {
            const float interval = RepeatIntervalOf(burst);
            const float k0 = (fromTime - burst.time) / interval;
            // The first firing counts as a cycle. Three cycles from time 1 at interval 0.5 fire at
            // 1, 1.5 and 2, so from 2 on k0 is at least 2 and the burst is finished.
            if (burst.cycleCount != 0 && k0 >= static_cast<float>(burst.cycleCount) - 1.0f)
                continue;
            // Fires when the step reaches a new multiple of the interval: with the same burst, 1.4
            // to 1.6 goes from 0.8 to 1.2 intervals.
            if (std::trunc((toTime - burst.time) / interval) > std::trunc(k0))
                sum += burst.GetCount(random, t);
        }
    }
    return sum;
}

uint64_t EmissionModule::EmitOverTime(ParticleSystemEmissionState& state, uint64_t& rateCount, float fromTime,
                                      float toTime, float duration) const
{
    // Drawn even when the rate is zero, so the bursts below see the same generator position either
    // way.
    const float r = EmissionRandom(state.random.Get());
    float amount = 0.0f;
    const float f = std::max(fromTime, 0.0f);
    const float e = std::max(toTime, 0.0f);
    if (rateOverTime.scalar > 0.0f)
    {
        float segmentEnd = e;
        // The cycle wrapped, so the rate is integrated in two parts. With duration 5, a step from
        // 4.9 to 0.1 covers 0.1 at the start and 0.1 at the end.
        if (e < f)
        {
            amount = e * std::max(0.0f, rateOverTime.Evaluate(e / duration, r));
            segmentEnd = duration;
        }
        amount += (segmentEnd - f) * std::max(0.0f, rateOverTime.Evaluate(segmentEnd / duration, r));
    }
    int64_t first = 0, second = 0;
    if (e < f)
    {
        first = AccumulateBursts(state.random, true, duration, 0.0f, toTime);
        // The small extension lets a burst placed exactly at the duration pass the half-open test.
        second = AccumulateBursts(state.random, false, duration, fromTime, duration + 1e-4f);
    }
    else
        second = AccumulateBursts(state.random, true, duration, fromTime, toTime);
    const float v = amount + state.accumulator;
    rateCount = TruncateCount(v);
    // Carries the remainder: 2.5 new particles and 0.3 carried emit 2 and leave 0.8.
    state.accumulator = v - static_cast<float>(rateCount);
    // Also catches NaN and the large remainder left when TruncateCount hits its limit.
    if (!(state.accumulator >= 0.0f && state.accumulator < 1.0f))
        state.accumulator = 0.0f;
    state.interval = amount < 1e-4f ? 1.0f : 1.0f / amount;
    return rateCount + static_cast<uint64_t>(first) + static_cast<uint64_t>(second);
}

uint64_t EmissionModule::EmitOverDistance(ParticleSystemEmissionState& state, const Vector3f& velocity, float time,
                                          float dt, float duration) const
{
    // Returns before drawing a random number or touching the state, so the interval from
    // EmitOverTime survives.
    if (rateOverDistance.scalar == 0.0f)
        return 0;
    const float r = EmissionRandom(state.random.Get());
    // Rate × step × speed: a rate of 2, a step of 0.5 and velocity (3, 4, 0) give 2 × 0.5 × 5 = 5
    // particles.
    const float amount =
        std::max(0.0f, rateOverDistance.Evaluate(time / duration, r)) * dt * std::sqrt(Dot(velocity, velocity));
    const float v = state.accumulator + amount;
    const uint64_t count = TruncateCount(v);
    state.accumulator = v - static_cast<float>(count);
    if (!(state.accumulator >= 0.0f && state.accumulator < 1.0f))
        state.accumulator = 0.0f;
    state.interval = amount < 1e-4f ? 1.0f : 1.0f / amount;
    return count;
}
