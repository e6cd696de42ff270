/*
 * Carries audio from the side that submits samples to the side that fills output blocks, through
 * one byte ring per track. ConfigureAudioTrack builds the ring, SubmitAudioSamples copies
 * interleaved float frames in, and FillOutput takes them out, with fades around silence and
 * flushes. The writing side advances writeCounter and the reading side readCounter, so one thread
 * on each side needs no lock; RequestFlush merely raises a count that FillOutput works off. The
 * counters are not wrapped at the capacity: their difference is the fill level in bytes, and
 * masking one gives its place in the buffer.
 */
#include "Modules/Video/VideoAudio.h"

#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
const uint64_t kVideoAudioRingMaxBytes = 16ull << 20;

// The length of a span at the write position: to the buffer's end, within
// the free space and what is wanted, cut to whole frames.
uint32_t VideoAudioSpan(const VideoAudioRing& ring, uint32_t write, uint32_t read, uint32_t wanted, uint32_t frameBytes)
{
    // The capacity is a power of two, so the mask acts as a modulo and stays right when the 32-bit
    // counter overflows.
    const uint32_t position = write & (ring.capacity - 1);
    // Unsigned subtraction gives the fill level even when write has passed 2^32 and read has not.
    const uint32_t free = ring.capacity - (write - read);
    const uint32_t span = std::min({ring.capacity - position, free, wanted});
    return span - span % frameBytes;
}

VideoAudioTrack* FindVideoTrack(VideoAudioTrackList& tracks, int track)
{
    std::vector<VideoAudioTrack>& list = tracks.GetTracks();
    // Negative and too large indices both give null, which the callers test for.
    return track >= 0 && size_t(track) < list.size() ? &list[size_t(track)] : nullptr;
}
} // namespace

// Two seconds of floats take channels x rate x 8 bytes; the result is the largest power of two
// strictly below that, at most 16 MiB. 128 bytes give 64, not 128. Zero channels or a zero rate
// give 0.
uint32_t ComputeVideoAudioRingCapacity(uint32_t channels, uint32_t sampleRate)
{
    const uint64_t bytes = uint64_t(channels) * sampleRate * 8u;
    if (bytes < 2)
        return 0;
    uint64_t capacity = 1;
    while (capacity * 2 < bytes && capacity < kVideoAudioRingMaxBytes)
        capacity *= 2;
    return uint32_t(capacity);
}

const float* GetAudioFadeTable()
{
    // Built on the first call; C++ makes that initialisation thread-safe, and the pointer handed
    // out stays valid.
    static const std::array<float, 64> table = [] {
        std::array<float, 64> t{};
        for (int i = 0; i < 64; ++i)
            t[size_t(i)] = float(0.5 - 0.5 * std::cos(double(i) * M_PI / 64.0));
        return t;
    }();
    return table.data();
}

namespace
{
// The gain of fade frame i of k: the table read at x = i × 64 / k, between
// entry j = floor(x) and entry floor(j + step), backwards for a fade-out.
float VideoAudioFadeGain(uint32_t i, uint32_t k, bool falling)
{
    const float* t = GetAudioFadeTable();
    const float step = 64.0f / float(k);
    const float x = float(i) * step;
    const int j = std::min(63, int(x));
    // With k = 48 the step is 1.33: frame 1 reads x = 1.33, a third of the way from entry 1 to
    // entry 2. With k = 16 each x is a whole number and nothing is blended. The limit of 63 keeps
    // the last frames inside the table.
    const int next = std::min(63, int(float(j) + step));
    const float a = falling ? t[63 - j] : t[j];
    const float b = falling ? t[63 - next] : t[next];
    return a + (x - float(j)) * (b - a);
}
} // namespace

void AudioFadeIn(float* samples, uint32_t sampleCount, uint32_t channels)
{
    if (channels == 0)
        return;
    // Fewer than 64 frames get the whole curve squeezed into them rather than its beginning.
    const uint32_t k = std::min(sampleCount / channels, 64u);
    for (uint32_t i = 0; i < k; ++i)
    {
        const float gain = VideoAudioFadeGain(i, k, false);
        for (uint32_t c = 0; c < channels; ++c)
            samples[i * channels + c] *= gain;
    }
}

void AudioFadeOut(const float* samples, float* out, uint32_t sampleCount, uint32_t channels)
{
    if (channels == 0)
        return;
    const uint32_t frames = sampleCount / channels;
    const uint32_t k = std::min(frames, 64u);
    // Copies just the frames ahead of the fade; the loop below writes the others. In place there
    // is nothing to move.
    if (out != samples)
        std::memmove(out, samples, size_t(frames - k) * channels * sizeof(float));
    for (uint32_t i = 0; i < k; ++i)
    {
        const float gain = VideoAudioFadeGain(i, k, true);
        const size_t frame = size_t(frames - k + i) * channels;
        for (uint32_t c = 0; c < channels; ++c)
            out[frame + c] = samples[frame + c] * gain;
    }
}

void VideoAudioData::RequestFlush()
{
    if (channelCount == 0)
        return;
    // Counts what is readable now. The ring itself is left alone, since readCounter belongs to the
    // reading side.
    const uint32_t readable = ring.writeCounter.load(std::memory_order_acquire) - ring.readCounter.load(std::memory_order_acquire);
    framesToDiscard.fetch_add(int64_t(readable / (uint32_t(channelCount) * 4u)), std::memory_order_seq_cst);
}

void VideoAudioData::FillOutput(float* out, uint32_t sampleCount)
{
    const uint32_t c = channelCount;
    if (c == 0 || ring.capacity == 0)
    {
        std::memset(out, 0, size_t(sampleCount) * sizeof(float));
        return;
    }
    const uint32_t frameBytes = c * 4u;
    // An incomplete last frame, such as one sample of 1025 in stereo, is silenced and left out of
    // the steps below, so the channels stay in line.
    const uint32_t block = sampleCount - sampleCount % c;
    std::memset(out + block, 0, size_t(sampleCount - block) * sizeof(float));
    // The acquire makes the bytes counted here visible to this thread. Its own counter needs no
    // ordering.
    auto readable = [&] { return ring.writeCounter.load(std::memory_order_acquire) - ring.readCounter.load(std::memory_order_relaxed); };
    // Whole frames of up to wanted samples out of the ring.
    auto readSamples = [&](float* to, uint32_t wanted) {
        const uint32_t bytes = std::min(wanted / c * frameBytes, readable() / frameBytes * frameBytes);
        return VideoAudioRing::Read(ring, to, bytes) / 4u;
    };
    // 1. An exactly empty ring: silence, nothing else.
    if (readable() == 0)
    {
        // Returns before the flush is looked at, so a pending count waits for the next data.
        std::memset(out, 0, size_t(block) * sizeof(float));
        return;
    }
    const uint32_t fade = 64u * c;
    uint32_t position = 0;
    const int64_t pending = framesToDiscard.load(std::memory_order_acquire);
    if (pending > 0)
    {
        // 2. A flush: the first of what it drops fades out, the rest goes.
        const uint32_t wanted = uint32_t(std::min<uint64_t>({uint64_t(fade), uint64_t(pending) * c, uint64_t(block)}));
        const uint32_t faded = readSamples(out, wanted);
        AudioFadeOut(out, out, faded, c);
        fadedOut = true;
        silentFrames = 0;
        position = faded;
        const uint64_t left = uint64_t(pending) - faded / c;
        const uint64_t dropped = std::min<uint64_t>(left, readable() / frameBytes);
        // Dropping is just moving the counter on, which hands the space back to the writer.
        ring.readCounter.fetch_add(uint32_t(dropped * frameBytes), std::memory_order_seq_cst);
        // Subtracts rather than stores, so a flush requested in the meantime is not lost.
        framesToDiscard.fetch_sub(int64_t(faded / c + dropped), std::memory_order_seq_cst);
    }
    else if (fadedOut && silentFrames < 64u)
    {
        // 3. Data after silence starts after 64 silent frames (counted over
        // several blocks when they are shorter).
        position = std::min((64u - silentFrames) * c, block);
        // The ring is not read here: the samples wait until the silence is over.
        std::memset(out, 0, size_t(position) * sizeof(float));
        silentFrames += position / c;
    }
    (void)fade;
    // 4. The rest of the block.
    const uint32_t got = readSamples(out + position, block - position);
    if (got > 0 && fadedOut)
    {
        // A flush leaves fadedOut set, so frames that survive it fade in right after the dropped
        // ones, in the same block.
        AudioFadeIn(out + position, got, c);
        fadedOut = false;
        silentFrames = 0;
    }
    // 5. Running dry: a fade-out over the last frames read, then silence.
    if (readable() < frameBytes || got < block - position)
    {
        // Applies even when the block was filled but less than a frame is left: the next block may
        // find nothing, and by then it would be too late to fade.
        AudioFadeOut(out + position, out + position, got, c);
        if (got > 0)
            silentFrames = 0;
        fadedOut = true;
        std::memset(out + position + got, 0, size_t(block - position - got) * sizeof(float));
    }
}

// Returns the samples taken, which may be fewer than offered. Two spans are enough: one up to the
// buffer's end, one from its front.
uint32_t VideoAudioRing::Write(VideoAudioRing& ring, const float* samples, uint32_t sampleCount, uint32_t channels)
{
    if (ring.capacity == 0 || channels == 0 || samples == nullptr)
        return 0;
    const uint32_t frameBytes = channels * 4u;
    const uint64_t wanted64 = uint64_t(sampleCount) * 4u;
    // More than the capacity can never fit, and the limit brings the byte count back into 32 bits.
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
        // Advanced after the copy, so the reader never sees a count that covers bytes not yet
        // written.
        ring.writeCounter.fetch_add(length, std::memory_order_seq_cst);
        copied += length;
    }
    return copied / 4u;
}

// Takes and returns bytes, where Write deals in samples, and does not cut to whole frames: callers
// ask for multiples of a frame.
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
        // Advanced after the copy, since the writer may overwrite these bytes from here on.
        ring.readCounter.fetch_add(length, std::memory_order_seq_cst);
        done += length;
    }
    return done;
}

bool VideoAudioData::Init(uint16_t channels, uint32_t sampleRate)
{
    // Zero channels or a zero rate fail here, before a member has changed.
    const uint32_t capacity = ComputeVideoAudioRingCapacity(channels, sampleRate);
    if (capacity == 0)
        return false;
    ring.buffer.clear();
    ring.buffer.resize_initialized(capacity, 0);
    ring.capacity = capacity;
    channelCount = channels;
    this->sampleRate = sampleRate;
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
    // Built aside and moved in once Init has succeeded, so a failure leaves the track's former
    // data in place.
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
    // In 64 bits, as frames times channels can exceed 32.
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
        // Adds the current fill level in whole frames to the running count; 12 bytes at 3 channels
        // add 1.
        t.data->frameCounter.fetch_add(buffered / (uint32_t(t.data->channelCount) * 4u));
    }
}
} // namespace VideoPlayback
