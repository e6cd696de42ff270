// Registration of the natives of the managed ParticleSystem: the main
// module's start size and speed, the capacity, the particles copied out and
// back and the alive test; and ParticleSystemRenderer's length scale.
#pragma once

// Registers each native once. Main thread, at start-up.
void RegisterInternalCalls_ParticleSystem();
