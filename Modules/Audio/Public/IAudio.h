// The interface through which the engine reaches the audio module. Its module
// object (AudioModule) fills the slot at module start-up and empties it at
// clean-up (Runtime/BaseClasses/ModuleInterfaceSlots.h); users treat an
// empty slot as an absent module.
#pragma once

#include <cstdint>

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

    // The device's DSP clock: samples played so far, the output sample rate
    // and the DSP buffer length in samples. A module without a mixer has no
    // clock and answers 0 for all three, which the director's audio-clock
    // sampler takes as no audio module. Main thread.
    virtual uint64_t GetDSPClock() const { return 0; }
    virtual uint32_t GetOutputSampleRate() const { return 0; }
    virtual uint32_t GetDSPBufferLength() const { return 0; }
};
