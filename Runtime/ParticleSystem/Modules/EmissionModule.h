// How many particles a system emits: rates over time and over distance and
// up to eight bursts.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Utilities/DynamicArray.h"

// A system's running emission: the spacing of the last count's particles
// within a step (1 / the fractional rate count, 1 below 0.0001), the carried
// fraction of a particle and the generator of the rate and count factors.
struct ParticleSystemEmissionState
{
    float interval = 0.0f;
    float accumulator = 0.0f;
    Rand random = Rand(0);
    void Clear(uint32_t seed)
    {
        interval = 0.0f;
        accumulator = 0.0f;
        random.SetSeed(seed);
    }
};

struct ParticleSystemEmissionBurst
{
    float time = 0.0f;
    MinMaxCurve countCurve;
    uint32_t cycleCount = 1;
    float repeatInterval = 0.01f;

    void Reset();
    // The particles of one firing at normalized time t.
    int64_t GetCount(Rand& random, float t) const;
    static const char* GetTypeString() { return "ParticleSystemEmissionBurst"; }
    // Version 2; version-1 elements carry "minCount" and "maxCount".
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class EmissionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxNumBursts = 8;

    EmissionModule();
    void Reset();
    // Burst times are kept within the system's duration.
    void CheckConsistency(float lengthInSec);

    int GetBurstCount() const { return m_BurstCount; }
    // Clamped to 0..8.
    void SetBurstCount(int count);

    // The particles of the cycle interval (from, to] (to below from: the
    // cycle wrapped): rateCount gets those of the continuous rate; the rest
    // of the result are burst particles.
    uint64_t EmitOverTime(ParticleSystemEmissionState& state, uint64_t& rateCount, float fromTime, float toTime,
                          float duration) const;
    // The particles of a step dt moving at velocity, at cycle time time.
    uint64_t EmitOverDistance(ParticleSystemEmissionState& state, const Vector3f& velocity, float time, float dt,
                              float duration) const;
    int64_t AccumulateBursts(Rand& random, bool includeRepeats, float duration, float fromTime, float toTime) const;

    static const char* GetTypeString() { return "EmissionModule"; }
    // Version 4; the tolerant reader converts versions 1 to 3.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve rateOverTime;
    MinMaxCurve rateOverDistance;
    ParticleSystemEmissionBurst m_Bursts[kMaxNumBursts];
    int32_t m_BurstCount;

private:
    template <class TransferFunction>
    void TransferBursts(TransferFunction& transfer);
    template <class TransferFunction>
    void UpgradeOldData(TransferFunction& transfer);
};

// Logs that a stored count lies outside its limit, naming the field and
// what the reader kept instead.
void LogParticleCountOutOfRange(const char* field, int64_t count, int64_t limit, const char* outcome);

template <class TransferFunction>
void ParticleSystemEmissionBurst::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(countCurve, "countCurve");
        return;
    }
    else
    {
        transfer.Transfer(time, "time");
        bool oldCounts = false;
        if constexpr (TransferFunction::IsSafeBinaryRead())
            oldCounts = transfer.IsVersionAtMost(1);
        if (oldCounts)
        {
            uint32_t minCount = 0, maxCount = 0;
            transfer.Transfer(minCount, "minCount");
            transfer.Transfer(maxCount, "maxCount");
            if (minCount == maxCount)
                countCurve.Reset(kMMCScalar, static_cast<float>(minCount));
            else
            {
                countCurve.Reset(kMMCTwoConstants, static_cast<float>(maxCount));
                countCurve.minScalar = static_cast<float>(minCount);
                RebuildCurve(countCurve);
            }
        }
        else
            transfer.Transfer(countCurve, "countCurve");
        transfer.Transfer(cycleCount, "cycleCount");
        transfer.Transfer(repeatInterval, "repeatInterval");
    }
}

template <class TransferFunction>
void EmissionModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(4);
    TransferEnabled(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(rateOverTime, "rateOverTime");
        transfer.Transfer(rateOverDistance, "rateOverDistance");
        for (ParticleSystemEmissionBurst& burst : m_Bursts)
            transfer.Transfer(burst.countCurve, "countCurve");
        return;
    }
    else
    {
        transfer.Transfer(rateOverTime, "rateOverTime");
        transfer.Transfer(rateOverDistance, "rateOverDistance");
        transfer.Transfer(m_BurstCount, "m_BurstCount");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            if (m_BurstCount < 0 || m_BurstCount > kMaxNumBursts)
            {
                LogParticleCountOutOfRange("m_BurstCount", m_BurstCount, kMaxNumBursts, "it is clamped");
                m_BurstCount = std::clamp(m_BurstCount, 0, static_cast<int32_t>(kMaxNumBursts));
            }
        }
        TransferBursts(transfer);
        transfer.Align();
        if constexpr (TransferFunction::IsSafeBinaryRead())
            UpgradeOldData(transfer);
    }
}

template <class TransferFunction>
void EmissionModule::TransferBursts(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
    {
        // The eight slots as the array the stored one is read into: fields
        // the data lacks keep the slots' values.
        dynamic_array<ParticleSystemEmissionBurst> bursts(kMemParticles);
        bursts.assign(m_Bursts, m_Bursts + kMaxNumBursts);
        transfer.Transfer(bursts, "m_Bursts");
        if (bursts.size() > static_cast<size_t>(kMaxNumBursts))
        {
            LogParticleCountOutOfRange("m_Bursts", static_cast<int64_t>(bursts.size()), kMaxNumBursts,
                                       "the bursts stay as they were");
            return;
        }
        for (size_t i = 0; i < bursts.size(); ++i)
            m_Bursts[i] = bursts[i];
    }
    else
    {
        const int count = std::clamp(static_cast<int>(m_BurstCount), 0, static_cast<int>(kMaxNumBursts));
        dynamic_array<ParticleSystemEmissionBurst> bursts(kMemParticles);
        bursts.assign(m_Bursts, m_Bursts + count);
        transfer.Transfer(bursts, "m_Bursts");
    }
}

template <class TransferFunction>
void EmissionModule::UpgradeOldData(TransferFunction& transfer)
{
    if (transfer.IsVersionAtMost(2))
    {
        int32_t mode = 0;
        MinMaxCurve rate = rateOverTime; // kept when the data has none
        transfer.Transfer(mode, "m_Type");
        transfer.Transfer(rate, "rate");
        if (mode != 0)
        {
            rateOverDistance = rate;
            rateOverTime.Reset(kMMCScalar, 0.0f);
            m_BurstCount = 0;
        }
        else
        {
            rateOverTime = rate;
            rateOverDistance.Reset(kMMCScalar, 0.0f);
        }
    }
    if (transfer.IsVersionAtMost(3))
    {
        static const char* const kCount[] = {"cnt0", "cnt1", "cnt2", "cnt3"};
        static const char* const kCountMax[] = {"cntmax0", "cntmax1", "cntmax2", "cntmax3"};
        static const char* const kTime[] = {"time0", "time1", "time2", "time3"};
        const bool countsOnly = transfer.IsVersionAtMost(1);
        for (int i = 0; i < 4; ++i)
        {
            int32_t count = 0, countMax = 0;
            transfer.Transfer(count, kCount[i]);
            if (!countsOnly)
                transfer.Transfer(countMax, kCountMax[i]);
            ParticleSystemEmissionBurst& burst = m_Bursts[i];
            if (countsOnly || count == countMax)
                burst.countCurve.Reset(kMMCScalar, static_cast<float>(count));
            else
            {
                burst.countCurve.Reset(kMMCTwoConstants, static_cast<float>(countMax));
                burst.countCurve.minScalar = static_cast<float>(count);
                RebuildCurve(burst.countCurve);
            }
            transfer.Transfer(burst.time, kTime[i]);
        }
    }
}
