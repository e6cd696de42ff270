// The list of particle systems that are updated every frame and the
// generator of new seeds. Main thread.
#pragma once

#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Rand.h"

class ParticleSystem;

class ParticleSystemManager
{
public:
    ParticleSystemManager();

    // Appends system (nothing when listed) and records its index.
    void AddSystem(ParticleSystem& system);
    // Moves the last system into the freed slot (nothing when unlisted).
    void RemoveSystem(ParticleSystem& system);
    size_t GetSystemCount() const { return m_Systems.size(); }
    ParticleSystem* GetSystem(size_t index) const { return m_Systems[index]; }
    // One step of the seed generator.
    uint32_t NextRandom() { return m_Random.Get(); }
    void SetSeed(uint32_t seed) { m_Random.SetSeed(seed); }

private:
    dynamic_array<ParticleSystem*> m_Systems;
    Rand m_Random;
};

// The one manager of the process.
ParticleSystemManager& GetParticleSystemManager();
