// The interface through which the engine reaches 2D physics. Its module
// object (PhysicsManager2D) fills the slot at module start-up and empties it at
// clean-up (Runtime/BaseClasses/ModuleInterfaceSlots.h); users treat an
// empty slot as an absent module.
#pragma once

class IPhysics2D
{
public:
    IPhysics2D() = default;
    virtual ~IPhysics2D() {}
    IPhysics2D(const IPhysics2D&) = delete;
    IPhysics2D& operator=(const IPhysics2D&) = delete;
};
