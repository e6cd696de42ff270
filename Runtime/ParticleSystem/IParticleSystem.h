// The interface through which the engine reaches the particle system module. Its module
// object (ParticlesModule) fills the slot at module start-up and empties it at
// clean-up (Runtime/BaseClasses/ModuleInterfaceSlots.h); users treat an
// empty slot as an absent module.
#pragma once

class IParticleSystem
{
public:
    IParticleSystem() = default;
    virtual ~IParticleSystem() {}
    IParticleSystem(const IParticleSystem&) = delete;
    IParticleSystem& operator=(const IParticleSystem&) = delete;

    // Completes every listed system's update job, so that no particle job
    // is still writing when rendering begins (the player loop's renderer
    // preparation, once a frame).
    virtual void SyncAllJobs() {}
};
