// SpaceShooter.SpeedLines: shapes a particle system of streaks from two
// inputs in 0..1 that other components or animations set: speedAmount
// stretches the streaks (the renderer's length scale from 0 to -10), and
// turnAmount tilts the emitter (0 to 20 degrees about y), lengthens it (its
// y scale from 1 to 3) and pushes every live particle sideways each frame.
//
// After each frame's updates (LateUpdate) the inputs are applied, and only
// when one of them differs from the values applied last (both start at -1).
// The sideways push, drift, is 20 x turn x the frame time of the frame in
// which the inputs changed, so it stays the same each frame until the next
// change. While drift is not zero the live particles are read into buffer
// (grown to exactly the system's maximum when it is smaller), moved by drift
// and written back with the same count; a turn of 0 touches no particle.
// Main thread.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/ParticleSystemModule/ParticleSystem.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SpeedLines, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, DorodEngine::ParticleSystem_o*, particles),
    FIELD(Public | NonSerialized, DorodEngine::ParticleSystemRenderer_o*, particleRenderer),
    FIELD(Public | NonSerialized, vo::Array<DorodEngine::ParticleSystem_Particle_v>*, buffer),
    FIELD(Public, float, speedAmount),
    FIELD(Public, float, turnAmount),
    FIELD(Public | NonSerialized, float, lastSpeed, -1.0f),
    FIELD(Public | NonSerialized, float, lastTurn, -1.0f),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, drift),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, LateUpdate, ()),
    // Stores and applies the inputs when either differs from the last ones.
    METHOD(Public, void, Apply, (float speed, float turn)),
    // Adds drift to every live particle (nothing while drift is zero).
    METHOD(Public, void, Drift, ()));
} // namespace SpaceShooter
