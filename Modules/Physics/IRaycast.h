// The interface through which the engine reaches 3D physics ray casts. Its module
// object (PhysXRaycast) fills the slot at module start-up and empties it at
// clean-up (Runtime/BaseClasses/ModuleInterfaceSlots.h); users treat an
// empty slot as an absent module.
#pragma once

class IRaycast
{
public:
    IRaycast() = default;
    virtual ~IRaycast() {}
    IRaycast(const IRaycast&) = delete;
    IRaycast& operator=(const IRaycast&) = delete;
};
