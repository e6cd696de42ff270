// The least natives of the managed 3D physics assembly
// ("DorodEngine.PhysicsModule.dll") until the 3D physics subsystem simulates
// anything: bodies, colliders and joints keep what scripts set on them and
// answer it back, a body stands where its transform is, kinematic moves
// and collision filters do nothing, and every query hits nothing. The
// subsystem's issue replaces these with the real ones.
#pragma once

// Registers the natives above under their internal-call names. Main thread,
// while the scripting runtime starts (RegisterAllInternalCalls).
void RegisterInternalCalls_Physics();
