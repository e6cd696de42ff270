#include "Runtime/ParticleSystem/ParticleSystemManager.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"

#include <ctime>

ParticleSystemManager::ParticleSystemManager()
    : m_Systems(kMemParticles)
{
    // x = the wall-clock time in seconds, each further word the previous one
    // × 1812433253 + 1.
    const uint32_t seed = static_cast<uint32_t>(std::time(nullptr));
    m_Random.x = seed;
    m_Random.y = m_Random.x * 1812433253U + 1U;
    m_Random.z = m_Random.y * 1812433253U + 1U;
    m_Random.w = m_Random.z * 1812433253U + 1U;
}

void ParticleSystemManager::AddSystem(ParticleSystem& system)
{
    if (system.GetManagerIndex() >= 0)
        return;
    system.SetManagerIndex(static_cast<int32_t>(m_Systems.size()));
    m_Systems.push_back(&system);
}

void ParticleSystemManager::RemoveSystem(ParticleSystem& system)
{
    const int32_t index = system.GetManagerIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_Systems.size() || m_Systems[index] != &system)
        return;
    ParticleSystem* last = m_Systems.back();
    m_Systems[index] = last;
    last->SetManagerIndex(index);
    m_Systems.pop_back();
    system.SetManagerIndex(-1);
}

ParticleSystemManager& GetParticleSystemManager()
{
    static ParticleSystemManager manager;
    return manager;
}
