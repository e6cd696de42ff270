// ParticleEmitter (ClassID 88, abstract): the legacy emitter. It owns its
// particles and makes new ones, as a stream (minEmission..maxEmission a
// second) or in bursts (one shot: that many at once, only while none lives),
// at most 16250. Every active emitter sits in the legacy emitter list and
// runs its frame from the player loop (Legacy/LegacyParticles.h). A subclass
// places the new particles (SetupParticles). Main thread only.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/ParticleSystem/Legacy/LegacyParticles.h"
#include "Runtime/Utilities/Math/Matrix3x3f.h"

class ParticleEmitter : public Dorod::Component
{
    DOROD_DECLARE_OBJECT(ParticleEmitter, Dorod::Component)
    DOROD_DECLARE_SERIALIZE(ParticleEmitter)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    ParticleEmitter(MemLabel label, ObjectCreationMode mode);
    ~ParticleEmitter() override;

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread: the legacy particles' player-loop step,
    // after-load callbacks and generators.
    static void InitializeClass();
    static void CleanupClass();

    // Re-bases the emitter positions when active, drops a one-shot's
    // particles, joins or leaves the list by the game object's activity.
    void AwakeAfterLoad(int awakeMode) override;
    // Leaves the list and forgets that emission was ever on; the particles
    // stay.
    void Deactivate(int deactivateMode) override;
    bool HasEnabledState() const override { return true; }
    bool GetEnabled() const override { return m_Enabled; }
    void SetEnabled(bool enabled) override { m_Enabled = enabled; }

    // One frame of dt seconds: the info record, emission, then the animator
    // and the renderer of the game object.
    void UpdateEmitterFrame(float dt);
    void EmitForFrame(float dt);
    void SpawnParticles(size_t count, float invDt);

    void SetEmit(bool emit);
    bool GetEmit() const { return m_Emit; }
    void ClearParticles();
    void ResetEmitterPositions();
    void UpdateListMembership(bool active);

    // The script setters: sizes and rates below 0 are stored as 0.
    void SetMinSize(float value) { m_MinSize = value < 0.0f ? 0.0f : value; }
    void SetMaxSize(float value) { m_MaxSize = value < 0.0f ? 0.0f : value; }
    void SetMinEmission(float value) { m_MinEmission = value < 0.0f ? 0.0f : value; }
    void SetMaxEmission(float value) { m_MaxEmission = value < 0.0f ? 0.0f : value; }
    void SetWorldVelocity(const Vector3f& value) { m_WorldVelocity = value; }

    LegacyParticleArray& GetParticles() { return m_Particles; }
    const LegacyParticleArray& GetParticles() const { return m_Particles; }
    LegacyParticleInfo& GetInfo() { return m_Info; }
    float GetEmissionRemainder() const { return m_EmissionRemainder; }
    // The emitter after this one in the legacy emitter list; null at its end
    // or outside it.
    ParticleEmitter* GetNextInList() const { return m_ListNext; }

    // Initialises particles [first, size) from the start velocity and the
    // rotation of the spawn frame.
    virtual void SetupParticles(LegacyParticleArray& particles, const Vector3f& velocity,
                                const Matrix3x3f& rotation, size_t first) = 0;

    // The stored settings, in their stored order.
    bool m_Enabled = true;
    bool m_Emit = true;
    float m_MinSize = 0.1f;
    float m_MaxSize = 0.1f;
    float m_MinEnergy = 3.0f;
    float m_MaxEnergy = 3.0f;
    float m_MinEmission = 50.0f;
    float m_MaxEmission = 50.0f;
    Vector3f m_WorldVelocity{0, 0, 0};
    Vector3f m_LocalVelocity{0, 0, 0};
    Vector3f m_RndVelocity{0, 0, 0};
    float m_EmitterVelocityScale = 0.05f;
    Vector3f m_TangentVelocity{0, 0, 0};
    float m_AngularVelocity = 0.0f;    // degrees per second
    float m_RndAngularVelocity = 0.0f; // degrees per second
    bool m_RndRotation = false;
    bool m_UseWorldSpace = true;
    bool m_OneShot = false;

protected:
    Vector3f m_EmitterPosition{0, 0, 0};
    Vector3f m_PreviousEmitterPosition{0, 0, 0};
    LegacyParticleArray m_Particles;
    LegacyParticleInfo m_Info;
    float m_EmissionRemainder = 0.0f;
    bool m_FirstEmission = true;

private:
    void ComputeSpawnFrame(float invDt, Vector3f& velocity, Matrix3x3f& rotation);

    friend class LegacyEmitterList;
    ParticleEmitter* m_ListPrevious = nullptr;
    ParticleEmitter* m_ListNext = nullptr;
    LegacyEmitterList* m_ListOwner = nullptr;
};

// The legacy components' script natives: the emitter's six, the animator's
// two and the renderer's length scale.
void RegisterInternalCalls_LegacyParticles();
