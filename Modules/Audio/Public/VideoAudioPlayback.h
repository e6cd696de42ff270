// The audio engine's side of a video's audio track: the unit and channel
// that play a VideoAudioData's ring, and the audio source that placed them.
// Main thread, except the unit's read callback (the mix thread).
#pragma once

#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Video/VideoAudio.h"

class AudioSource;

class VideoAudioPlayback final : public VideoAudioOutput
{
public:
    explicit VideoAudioPlayback(VideoAudioData& data) : m_Data(data) {}
    // Data destroyed while it still plays: the channel stops and the unit
    // goes before the ring does; the source forgets it.
    ~VideoAudioPlayback() override;

    audiolowlevel::System* system = nullptr; // the unit's; a system since closed freed it
    audiolowlevel::DSP* dsp = nullptr;
    SoundChannel channel;
    AudioSource* source = nullptr;

private:
    VideoAudioData& m_Data;
};

// The playback StartPlayback made, or null.
inline VideoAudioPlayback* GetVideoAudioPlayback(VideoAudioData& data)
{
    return static_cast<VideoAudioPlayback*>(data.output.get());
}
