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

// The largest power of two below channels x sampleRate x 8 bytes (0 when
// that is below 2).
uint32_t ComputeVideoAudioRingCapacity(uint32_t channels, uint32_t sampleRate);

struct VideoAudioData
{
    VideoAudioRing ring;
    uint16_t channelCount = 0;
    std::atomic<bool> stopped{false};
    std::atomic<uint64_t> frameCounter{0};

    // False when the capacity is 0 or the buffer cannot be had.
    bool Init(uint16_t channels, uint32_t sampleRate);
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
