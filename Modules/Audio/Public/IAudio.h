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

    // Stores the audio manager's player-paused flag: while it (or the
    // manager's own pause flag) is set, the sources stay paused. Called by
    // SetPlayerPause on the main thread. A module without an audio manager
    // has nothing to pause, which is what the default does.
    virtual void SetPlayerPaused(bool paused) { (void)paused; }
};
