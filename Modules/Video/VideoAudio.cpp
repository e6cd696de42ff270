#include "Modules/Video/VideoAudio.h"

#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// The length of a span at the write position: to the buffer's end, within
// the free space and what is wanted, cut to whole frames.
uint32_t VideoAudioSpan(const VideoAudioRing& ring, uint32_t write, uint32_t read, uint32_t wanted, uint32_t frameBytes)
{
    const uint32_t position = write & (ring.capacity - 1);
    const uint32_t free = ring.capacity - (write - read);
    const uint32_t span = std::min({ring.capacity - position, free, wanted});
    return span - span % frameBytes;
}

VideoAudioTrack* FindVideoTrack(VideoAudioTrackList& tracks, int track)
{
    std::vector<VideoAudioTrack>& list = tracks.GetTracks();
    return track >= 0 && size_t(track) < list.size() ? &list[size_t(track)] : nullptr;
}
} // namespace

uint32_t ComputeVideoAudioRingCapacity(uint32_t channels, uint32_t sampleRate)
{
    const uint64_t bytes = uint64_t(channels) * sampleRate * 8u;
    if (bytes < 2)
        return 0;
    uint64_t capacity = 1;
    while (capacity * 2 < bytes && capacity < (1ull << 31))
        capacity *= 2;
    return uint32_t(capacity);
}

uint32_t VideoAudioRing::Write(VideoAudioRing& ring, const float* samples, uint32_t sampleCount, uint32_t channels)
{
    if (ring.capacity == 0 || channels == 0 || samples == nullptr)
        return 0;
    const uint32_t frameBytes = channels * 4u;
    const uint64_t wanted64 = uint64_t(sampleCount) * 4u;
    const uint32_t wanted = uint32_t(std::min<uint64_t>(wanted64, ring.capacity));
    const uint8_t* source = reinterpret_cast<const uint8_t*>(samples);
    uint32_t copied = 0;
    for (int span = 0; span < 2 && copied < wanted; ++span)
    {
        const uint32_t write = ring.writeCounter.load(std::memory_order_relaxed);
        const uint32_t read = ring.readCounter.load(std::memory_order_acquire);
        const uint32_t length = VideoAudioSpan(ring, write, read, wanted - copied, frameBytes);
        if (length == 0)
            break;
        std::memcpy(ring.buffer.data() + (write & (ring.capacity - 1)), source + copied, length);
        ring.writeCounter.fetch_add(length, std::memory_order_seq_cst);
        copied += length;
    }
    return copied / 4u;
}

uint32_t VideoAudioRing::Read(VideoAudioRing& ring, void* out, uint32_t size)
{
    if (ring.capacity == 0)
        return 0;
    uint8_t* target = static_cast<uint8_t*>(out);
    uint32_t done = 0;
    while (done < size)
    {
        const uint32_t read = ring.readCounter.load(std::memory_order_relaxed);
        const uint32_t write = ring.writeCounter.load(std::memory_order_acquire);
        const uint32_t position = read & (ring.capacity - 1);
        const uint32_t length = std::min({write - read, ring.capacity - position, size - done});
        if (length == 0)
            break;
        std::memcpy(target + done, ring.buffer.data() + position, length);
        ring.readCounter.fetch_add(length, std::memory_order_seq_cst);
        done += length;
    }
    return done;
}

bool VideoAudioData::Init(uint16_t channels, uint32_t sampleRate)
{
    const uint32_t capacity = ComputeVideoAudioRingCapacity(channels, sampleRate);
    if (capacity == 0)
        return false;
    ring.buffer.clear();
    ring.buffer.resize_initialized(capacity, 0);
    ring.capacity = capacity;
    channelCount = channels;
    return true;
}

namespace VideoPlayback
{
bool HasAudioProvider(VideoAudioTrackList& tracks, int track)
{
    VideoAudioTrack* t = FindVideoTrack(tracks, track);
    return t != nullptr && t->provider != nullptr;
}

bool IsAudioTrackEnabled(VideoAudioTrackList& tracks, int track)
{
    VideoAudioTrack* t = FindVideoTrack(tracks, track);
    return t != nullptr && t->enabled;
}

bool ConfigureAudioTrack(VideoAudioTrackList& tracks, int track, uint16_t channels, uint32_t sampleRate)
{
    if (channels == 0 || sampleRate == 0)
        return true;
    VideoAudioTrack* t = FindVideoTrack(tracks, track);
    if (t == nullptr)
        return false;
    t->channelCount = channels;
    if (t->provider == nullptr)
        return true;
    auto data = std::make_unique<VideoAudioData>();
    if (!data->Init(channels, sampleRate))
        return false;
    t->data = std::move(data);
    return true;
}

bool SubmitAudioSamples(VideoAudioTrackList& tracks, int track, const float* samples, uint32_t frames)
{
    VideoAudioTrack* t = FindVideoTrack(tracks, track);
    if (t == nullptr || !t->output || t->data == nullptr || t->data->stopped.load())
        return false;
    const uint64_t sampleCount = uint64_t(frames) * t->channelCount;
    if (sampleCount == 0)
        return true;
    const uint32_t wanted = uint32_t(std::min<uint64_t>(sampleCount, UINT32_MAX));
    const uint32_t written = VideoAudioRing::Write(t->data->ring, samples, wanted, t->channelCount);
    if (written < sampleCount)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "VideoPlayback audio buffer overflow.  %u sample frames discarded.",
                      unsigned(sampleCount - written));
        LogString(message, __FILE__, __LINE__, kLogModeWarning);
    }
    return true;
}

void CountBufferedFrames(VideoAudioTrackList& tracks)
{
    for (VideoAudioTrack& t : tracks.GetTracks())
    {
        if (t.data == nullptr || t.data->channelCount == 0)
            continue;
        const VideoAudioRing& ring = t.data->ring;
        const uint32_t buffered = ring.writeCounter.load() - ring.readCounter.load();
        t.data->frameCounter.fetch_add(buffered / (uint32_t(t.data->channelCount) * 4u));
    }
}
} // namespace VideoPlayback
