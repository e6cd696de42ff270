/*
 * Plays a video's audio ring through a custom DSP unit on a channel of its own. StartPlayback
 * builds unit and channel and stores them as the data's output; from then on the mixer pulls
 * samples through ReadCallback. StopPlayback or the playback's destructor takes them down, channel
 * before unit.
 */
#include "Modules/Audio/Public/VideoAudioPlayback.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"

#include <cstring>

using namespace audiolowlevel;

namespace
{
const char* const kVideoAudioPlaybackFile = "Modules/Audio/Public/VideoAudioPlayback.cpp";
const int FMOD_CHANNEL_FREE = -1;
} // namespace

VideoAudioPlayback::~VideoAudioPlayback()
{
    if (source != nullptr)
        source->ForgetVideoAudioData(m_Data);
    if (channel.IsValid())
        channel->Stop();
    channel = SoundChannel();
    const AudioManager* manager = GetAudioManager();
    // Closing a system frees its units, so the unit is released only while the system that made it
    // is still the current one.
    if (dsp != nullptr && manager != nullptr && manager->GetFMODSystem() == system)
        DOROD_AUDIO_CHECK(kVideoAudioPlaybackFile, dsp->release());
}

bool VideoAudioData::StartPlayback()
{
    AudioManager* manager = GetAudioManager();
    System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    // An output already in place also refuses, so one ring never feeds two units.
    if (system == nullptr || channelCount == 0 || sampleRate == 0 || output != nullptr)
        return false;
    DSPDescription dspDesc;
    std::strncpy(dspDesc.name, "Video Audio", sizeof(dspDesc.name) - 1);
    dspDesc.channels = channelCount;
    dspDesc.read = &VideoAudioData::ReadCallback;
    // The callback finds its ring through this pointer, so the data must outlive the unit.
    dspDesc.userData = this;
    DSP* customdsp = nullptr;
    if (!DOROD_AUDIO_CHECK(kVideoAudioPlaybackFile, system->createDSP(&dspDesc, &customdsp)))
        return false;
    Channel* customchannel = nullptr;
    // Started paused, so nothing is heard before mode and frequency are set.
    DOROD_AUDIO_CHECK(kVideoAudioPlaybackFile, system->playDSP(FMOD_CHANNEL_FREE, customdsp, true, &customchannel));
    if (customchannel == nullptr)
    {
        // Without a channel nothing else owns the unit yet, so it is released here.
        DOROD_AUDIO_CHECK(kVideoAudioPlaybackFile, customdsp->release());
        return false;
    }
    const uint32_t mode = kModeSoftware | kMode3D | kModeLoopNormal;
    DOROD_AUDIO_CHECK(kVideoAudioPlaybackFile, customchannel->setMode(mode));
    const float m_SampleRate = static_cast<float>(sampleRate);
    DOROD_AUDIO_CHECK(kVideoAudioPlaybackFile, customchannel->setFrequency(m_SampleRate));
    auto playback = std::make_unique<VideoAudioPlayback>(*this);
    playback->system = system;
    playback->dsp = customdsp;
    // The sound handle is empty because the channel plays a unit, not a sound.
    playback->channel = SoundChannel::Create(SoundHandle(), true);
    playback->channel->SetFMODChannel(customchannel);
    playback->channel->SetPaused(false);
    playback->channel->UpdatePauseState();
    output = std::move(playback);
    return true;
}

void VideoAudioData::StopPlayback()
{
    VideoAudioPlayback* playback = GetVideoAudioPlayback(*this);
    if (playback == nullptr)
        return;
    if (playback->channel.IsValid())
        playback->channel->Stop();
    playback->channel = SoundChannel();
    if (DSP* m_Dsp = playback->dsp)
    {
        // Cleared before the release so that the destructor or a second stop does not release the
        // unit again.
        playback->dsp = nullptr;
        DOROD_AUDIO_CHECK(kVideoAudioPlaybackFile, m_Dsp->release());
    }
}

Result VideoAudioData::ReadCallback(DSPState* state, float*, float* out, unsigned int length, int, int outChannels)
{
    DSP* dsp = state != nullptr ? state->instance : nullptr;
    VideoAudioData* data = nullptr;
    if (dsp == nullptr || !DOROD_AUDIO_CHECK(kVideoAudioPlaybackFile, dsp->getUserData((void**)&data)) || data == nullptr)
        return kOk;
    // The count is in samples, not frames: 1024 frames on 2 channels ask for 2048. A negative
    // channel count becomes 0 rather than wrapping to a huge unsigned number.
    data->FillOutput(out, length * static_cast<unsigned int>(outChannels > 0 ? outChannels : 0));
    return kOk;
}
