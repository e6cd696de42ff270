// Video playback's audio side: per track of a playing video a ring buffer of
// 32-bit float sample frames that the media loader's decode thread fills and
// the audio output reads. Each side advances only its own byte counter, with
// an atomic add; a reader never sees bytes that are not yet counted.
#pragma once

#include "Runtime/Utilities/DynamicArray.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// The ring: capacity a power of two, counters that only grow (the position
// is the counter modulo the capacity).
struct VideoAudioRing
{
    dynamic_array<uint8_t> buffer;
    uint32_t capacity = 0;
    std::atomic<uint32_t> readCounter{0};
    std::atomic<uint32_t> writeCounter{0};

    // Stores the whole frames of samples (sampleCount floats of channels per
    // frame) that fit, in at most two spans; returns the samples stored. The
    // write counter advances by the bytes copied only.
    static uint32_t Write(VideoAudioRing& ring, const float* samples, uint32_t sampleCount, uint32_t channels);
    // The reader's side: copies up to size bytes that are counted and
    // advances the read counter by them.
    static uint32_t Read(VideoAudioRing& ring, void* out, uint32_t size);
};

// The largest power of two below channels x sampleRate x 8 bytes, computed in
// 64 bits and at most 16 MiB (0 when that is below 2: no channels or rate).
uint32_t ComputeVideoAudioRingCapacity(uint32_t channels, uint32_t sampleRate);

// The fades of the audio side: 64 gains 0.5 - 0.5 cos(i pi / 64), a rising
// half-cosine from 0 to just under 1, built once.
const float* GetAudioFadeTable();
// Scales the first min(frames, 64) frames of samples in place by the rising
// table (interpolated when fewer than 64).
void AudioFadeIn(float* samples, uint32_t sampleCount, uint32_t channels);
// Writes to out the samples with their last min(frames, 64) frames scaled by
// the falling table (out may be samples).
void AudioFadeOut(const float* samples, float* out, uint32_t sampleCount, uint32_t channels);

namespace audiolowlevel
{
struct DSPState;
enum Result : int;
}

// What plays a ring in the audio engine (its unit and channel), made by the
// audio side's StartPlayback; destroyed with the data.
class VideoAudioOutput
{
public:
    virtual ~VideoAudioOutput() = default;
};

struct VideoAudioData
{
    VideoAudioRing ring;
    uint16_t channelCount = 0;
    uint32_t sampleRate = 0;
    // Set when the audio source that plays the data is gone: the media side
    // stops writing.
    std::atomic<bool> stopped{false};
    std::atomic<uint64_t> frameCounter{0};
    // Frames the reader drops on a restart (the media side adds, the reader
    // takes away).
    std::atomic<int64_t> framesToDiscard{0};
    // Reader only: the last data faded out (set until data first arrives),
    // and the frames of silence written since (64 before data comes back,
    // over several blocks when they are shorter).
    bool fadedOut = true;
    uint32_t silentFrames = 0;

    // False when the capacity is 0 or the buffer cannot be had.
    bool Init(uint16_t channels, uint32_t sampleRate);
    // The media side restarted from time zero: what is buffered is dropped
    // by the reader (faded out first).
    void RequestFlush();
    // The audio side: fills a block of sampleCount samples (whole frames)
    // from the ring: silence for an exactly empty ring; a fade-out over what
    // a flush drops; 64 frames of silence and a fade-in when data comes back
    // after running dry; a fade-out and silence when it runs dry again.
    // Allocates nothing.
    void FillOutput(float* out, uint32_t sampleCount);

    // The audio engine's side (in the audio library; main thread): a custom
    // unit "Video Audio" reading the ring, played paused and then let go on
    // a channel at the track's rate; false (nothing kept) when the unit or
    // the channel cannot be had. StopPlayback stops the channel and releases
    // the unit.
    bool StartPlayback();
    void StopPlayback();
    // The unit's read callback (the mix thread): FillOutput on the block.
    static audiolowlevel::Result ReadCallback(audiolowlevel::DSPState* state, float* in, float* out, unsigned int length, int inChannels,
                                              int outChannels);
    std::unique_ptr<VideoAudioOutput> output;
};

// Whatever gives a track its audio; the media loader's own kinds derive.
class VideoAudioProvider
{
public:
    virtual ~VideoAudioProvider() = default;
};

struct VideoAudioTrack
{
    VideoAudioProvider* provider = nullptr;
    std::unique_ptr<VideoAudioData> data;
    uint16_t channelCount = 0;
    bool enabled = false;
    bool output = false;
};

// The tracks of one playing video (owned by the media loader).
class VideoAudioTrackList
{
public:
    std::vector<VideoAudioTrack>& GetTracks() { return m_Tracks; }

private:
    std::vector<VideoAudioTrack> m_Tracks;
};

namespace VideoPlayback
{
bool HasAudioProvider(VideoAudioTrackList& tracks, int track);
bool IsAudioTrackEnabled(VideoAudioTrackList& tracks, int track);
// 0 channels or rate: true, nothing made. Otherwise stores the channel count;
// without a provider true; else whether the track's audio data was made.
bool ConfigureAudioTrack(VideoAudioTrackList& tracks, int track, uint16_t channels, uint32_t sampleRate);
// False for a bad index, a track without output, without audio data or
// stopped; true at once for nothing to write. Samples that do not fit are
// dropped with the warning "VideoPlayback audio buffer overflow.  %u sample
// frames discarded." (the count is of samples).
bool SubmitAudioSamples(VideoAudioTrackList& tracks, int track, const float* samples, uint32_t frames);
// Adds each track's whole buffered frames to its frame counter.
void CountBufferedFrames(VideoAudioTrackList& tracks);
} // namespace VideoPlayback
