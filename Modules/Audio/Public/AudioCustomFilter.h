// A script filter: the DSP through which a behaviour whose script has
// OnAudioFilterRead processes the samples of what it is attached to. The read
// callback runs inside the mix; it hands the block to the script as a managed
// float array and takes the script's result back, or leaves the block as it
// was when the behaviour is disabled or the script throws.
#pragma once

#include "Platform/AudioLowLevel/AudioLowLevel.h"

class AudioListener;
class AudioSource;
class MonoBehaviour;

class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(MonoBehaviour* behaviour);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    audiolowlevel::DSP* GetOrCreateDSP();
    audiolowlevel::DSP* GetDSP() const { return m_DSP; }
    // Stops a source playing the filter, then releases the DSP.
    void Cleanup();
    MonoBehaviour* GetBehaviour() const { return m_Behaviour; }
    bool IsInCallback() const { return m_InCallback; }
    AudioListener* GetListener() const { return m_Listener; }
    void SetListener(AudioListener* listener) { m_Listener = listener; }
    AudioSource* GetPlayingSource() const { return m_PlayingSource; }
    // The source that plays the filter as its own sound (no clip), or none.
    void SetPlayingSource(AudioSource* source) { m_PlayingSource = source; }
    bool m_SavedBypassState = false;

    // Every live filter lets go of its DSP before the audio system shuts
    // down (its bypass kept), and makes it again after a restart.
    static void ReleaseAllDSPs();
    static void RestoreAllDSPs();

    static audiolowlevel::Result ReadCallback(audiolowlevel::DSPState* state, float* in, float* out, unsigned int length, int inChannels,
                                              int outChannels);

private:
    void CreateDSP();

    audiolowlevel::DSP* m_DSP = nullptr;
    MonoBehaviour* m_Behaviour;
    bool m_InCallback = false;
    AudioSource* m_PlayingSource = nullptr;
    AudioListener* m_Listener = nullptr;
};
