// The interface through which the engine reaches the audio module. Its module
// object (AudioModule) fills the slot at module start-up and empties it at
// clean-up (Runtime/BaseClasses/ModuleInterfaceSlots.h); users treat an
// empty slot as an absent module.
#pragma once

class IAudio
{
public:
    IAudio() = default;
    virtual ~IAudio() {}
    IAudio(const IAudio&) = delete;
    IAudio& operator=(const IAudio&) = delete;
};
