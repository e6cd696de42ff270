#include "Runtime/ParticleSystem/Modules/EmissionModule.h"

#include "Runtime/Utilities/Log.h"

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
    SetBurstCount(m_BurstCount);
    for (int i = 0; i < m_BurstCount; ++i)
    {
        ParticleSystemEmissionBurst& burst = m_Bursts[i];
        burst.time = ClampOrDefault(burst.time, 0.0f, lengthInSec, 0.0f);
        burst.countCurve.SetScalar(std::max(0.0f, std::trunc(AtLeastOrDefault(burst.countCurve.scalar, 0.0f, 30.0f))));
        burst.countCurve.minScalar = std::max(0.0f, std::trunc(AtLeastOrDefault(burst.countCurve.minScalar, 0.0f, 30.0f)));
        if (burst.cycleCount >= 0x80000000u)
            burst.cycleCount = 0;
        burst.repeatInterval = AtLeastOrDefault(burst.repeatInterval, 0.01f, 0.01f);
    }
}
