// The interface through which the engine reaches realtime global illumination. Its module
// object (EnlightenRuntimeManager) fills the slot at module start-up and empties it at
// clean-up (Runtime/BaseClasses/ModuleInterfaceSlots.h); users treat an
// empty slot as an absent module.
#pragma once

class IEnlighten
{
public:
    IEnlighten() = default;
    virtual ~IEnlighten() {}
    IEnlighten(const IEnlighten&) = delete;
    IEnlighten& operator=(const IEnlighten&) = delete;
};
