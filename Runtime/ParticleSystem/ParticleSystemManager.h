// The list of particle systems that are updated every frame and the
// generator of new seeds. Main thread.
#pragma once

#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Rand.h"

class ParticleSystem;

// One system of a root's update order: its parent (whose update it waits
// for; null for the root) and its depth below the root. An entry whose
// system is null was replaced by a deeper appearance of the same system.
struct ParticleSystemUpdateOrderEntry
{
    ParticleSystem* system;
    ParticleSystem* parent;
    int32_t depth;
};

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
    // Clears every listed system's sub-emitter mark, then marks the
    // sub-emitters of the listed systems (and, through unlisted ones, theirs)
    // as sub-emitters that emit only on request. Appends the listed systems
    // left unmarked, in list order, to roots.
    void MarkSubEmitters(dynamic_array<ParticleSystem*>& roots);
    // The update order of root: the root, then depth first its sub-emitters,
    // each after its parent; a system met again deeper down moves there. A
    // system already on the current path is not followed again.
    static void CollectUpdateOrder(ParticleSystem& root, dynamic_array<ParticleSystemUpdateOrderEntry>& order);

    // Spreads this frame's world raycasts over the listed systems with world
    // collisions: high quality queries every particle; medium and low share
    // budget (the current quality level's particleRaycastBudget without an
    // argument), low only every fifth frame.
    void AssignRaycastBudgets();
    void AssignRaycastBudgets(int32_t budget);

    // One step of the seed generator.
    uint32_t NextRandom() { return m_Random.Get(); }
    void SetSeed(uint32_t seed) { m_Random.SetSeed(seed); }
    // The generator's words from a clock reading in seconds: x = seconds,
    // each further word the previous one × 1812433253 + 1.
    void SeedFromClock(uint32_t seconds);

private:
    dynamic_array<ParticleSystem*> m_Systems;
    Rand m_Random;
};

// The clock the manager's generator is seeded from, in seconds: the wall
// clock by default (null restores it). Setting it reseeds the manager, so
// that a player on a stepped clock draws the same seeds in every run.
typedef uint32_t (*ParticleSeedClock)();
void SetParticleSeedClock(ParticleSeedClock clock);

// The one manager of the process.
ParticleSystemManager& GetParticleSystemManager();
