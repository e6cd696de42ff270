// The interface through which the engine reaches 3D physics. Its module
// object (PhysicsModule) fills the slot at module start-up and empties it at
// clean-up (Runtime/BaseClasses/ModuleInterfaceSlots.h); users treat an
// empty slot as an absent module.
#pragma once

class IPhysics
{
public:
    IPhysics() = default;
    virtual ~IPhysics() {}
    // Pushes changed Transforms into the 3D world when automatic sync is on;
    // nothing here (the particle systems ask for it before their updates).
    virtual void SyncTransformsIfAuto() {}
    IPhysics(const IPhysics&) = delete;
    IPhysics& operator=(const IPhysics&) = delete;
};
