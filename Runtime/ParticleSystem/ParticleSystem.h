// ParticleSystem (ClassID 198, final): one particle effect. It owns its main
// settings, its module set and its particle storage; the set and the storage
// are shared with the geometry jobs through the storage's reference count.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemMainSettings.h"

struct ParticleSystemModules;
class ParticleSystemParticles;

class ParticleSystem final : public Dorod::Component
{
    DOROD_DECLARE_OBJECT(ParticleSystem, Dorod::Component)
    DOROD_DECLARE_SERIALIZE(ParticleSystem)
public:
    // Constructed by the class factory (or a subclass) under label with the
    // modules' defaults and an empty storage; not registered. Main thread,
    // or the loading thread for mode 1.
    ParticleSystem(MemLabel label, ObjectCreationMode mode);
    ~ParticleSystem() override;

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread: the "speed" → "simulationSpeed" rename.
    static void InitializeClass();
    static void CleanupClass();

    // The main settings and every module to their defaults; a fresh seed
    // from the global generator.
    void Reset() override;

    // The system's content as a field named name (type name
    // "ParticleSystem"), for callers that embed it in their own data.
    template <class TransferFunction>
    void TransferAsField(TransferFunction& transfer, const char* name);

    const ParticleSystemMainSettings& GetMainSettings() const { return m_Settings; }
    ParticleSystemMainSettings& GetMainSettings() { return m_Settings; }
    const ParticleSystemModules& GetModules() const { return *m_Modules; }
    ParticleSystemModules& GetModules() { return *m_Modules; }
    ParticleSystemParticles& GetParticles() { return *m_Particles; }

    // Set by every read; the playback state takes them when it next runs.
    bool GetStateChanged() const { return m_StateChanged; }
    bool GetScalingModeChanged() const { return m_ScalingModeChanged; }

private:
    template <class TransferFunction>
    void TransferModules(TransferFunction& transfer);

    ParticleSystemMainSettings m_Settings;
    ParticleSystemModules* m_Modules;
    ParticleSystemParticles* m_Particles;
    bool m_StateChanged;
    bool m_ScalingModeChanged;
};
