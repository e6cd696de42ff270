// ParticleAnimator (ClassID 12): the legacy animator. The emitter of its game
// object runs it inside the emitter's frame: it ages the particles and
// removes the dead ones, fades their colour through five keys over their
// life, applies force, random force, damping and a turn around an axis,
// moves them, grows their size and rotation, and rebuilds the particle
// bounds. Armed, it destroys its game object once no particle is left.
// Main thread only.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/ParticleSystem/Legacy/LegacyParticles.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

class ParticleAnimator : public Dorod::Component
{
    DOROD_DECLARE_OBJECT(ParticleAnimator, Dorod::Component)
    DOROD_DECLARE_SERIALIZE(ParticleAnimator)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    ParticleAnimator(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    // One frame of dt seconds over the emitter's particles and info.
    void UpdateAnimator(LegacyParticleArray& particles, LegacyParticleInfo& info, float dt);
    void SimulateParticles(LegacyParticleArray& particles, LegacyParticleInfo& info, float dt);
    // Armed, and particles have existed or emission went off after being on.
    bool IsAutodestructDue(const LegacyParticleInfo& info) const;

    // 0 off, 1 armed, 2 armed and particles have existed.
    int32_t GetAutodestructState() const { return m_Autodestruct; }
    void SetAutodestructState(int32_t state) { m_Autodestruct = state; }

    // Channel by channel from a toward b by w/256 (w in 0..255), two
    // channels per 32-bit step.
    static uint32_t LerpPacked(uint32_t a, uint32_t b, uint32_t w);

    Vector3f m_WorldRotationAxis{0, 0, 0}; // radians a second about it
    Vector3f m_LocalRotationAxis{0, 0, 0};
    Vector3f m_RndForce{0, 0, 0};
    Vector3f m_Force{0, 0, 0};
    float m_Damping = 1.0f; // velocity kept per second, within [0, 1]
    float m_SizeGrow = 0.0f;
    ColorRGBA32 m_ColorAnimation[5] = {{255, 255, 255, 10}, {255, 255, 255, 180}, {255, 255, 255, 255},
                                       {255, 255, 255, 180}, {255, 255, 255, 10}};
    bool m_DoesAnimateColor = true;
    bool m_StopSimulation = false;

private:
    int32_t m_Autodestruct = 0;
};
