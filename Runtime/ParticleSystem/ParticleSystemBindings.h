// Registration of the natives of the managed ParticleSystem: the main
// module's start size and speed and the alive test.
#pragma once

// Registers each native once. Main thread, at start-up.
void RegisterInternalCalls_ParticleSystem();
