// Helpers the particle system's sources share: the clock, the fixed step and
// the sub-emitter list of a system.
#pragma once

#include "Runtime/ParticleSystem/ParticleSystem.h"

// The time manager's current time; 0 without one.
double ParticleSystemNow();
// The fixed time step while the world plays, 0.02 otherwise.
float ParticleSystemFixedStep();
// Fills context's sub-emitter entries from system's sub-emitter module (birth,
// collision, death); entries whose system is gone are skipped.
void FillSubEmitters(ParticleSystem& system, ParticleSystemUpdateContext& context);
