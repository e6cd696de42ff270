// Ogg Vorbis samples, decoded by libvorbisfile from the bank's bytes in
// memory through callbacks of our own.
#include "Platform/AudioStudio/BankFile.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace audiostudio
{
namespace
{
// The read position that the three callbacks share through the source pointer. It borrows the
// caller's bytes, and `at` stays between 0 and size because reads clamp and seeks refuse anything
// outside, so size - at cannot wrap.
struct OggMemory
{
    const uint8_t* bytes;
    size_t size;
    size_t at;
};

// Counts whole items as fread does: with 10 bytes left, size 4 and count 3 give 2 items, and the
// last 2 bytes stay unread.
size_t OggMemoryRead(void* to, size_t size, size_t count, void* source)
{
    OggMemory* memory = static_cast<OggMemory*>(source);
    if (size == 0 || count == 0)
        return 0;
    const size_t left = memory->size - memory->at;
    // Dividing what is left avoids the product size * count, which could overflow.
    const size_t items = count < left / size ? count : left / size;
    if (items == 0)
        return 0; // also an empty sample, whose bytes may be null
    std::memcpy(to, memory->bytes + memory->at, items * size);
    memory->at += items * size;
    return items;
}

// A target equal to size is accepted, since seeking to the end is how libvorbisfile learns the
// length. A refused seek leaves the position as it was.
int OggMemorySeek(void* source, ogg_int64_t offset, int whence)
{
    OggMemory* memory = static_cast<OggMemory*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(memory->at);
    else if (whence == SEEK_END)
        base = static_cast<ogg_int64_t>(memory->size);
    else if (whence != SEEK_SET)
        return -1;
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(memory->size))
        return -1;
    memory->at = static_cast<size_t>(to);
    return 0;
}

long OggMemoryTell(void* source)
{
    return static_cast<long>(static_cast<OggMemory*>(source)->at);
}

bool OggFail(std::string& error, const std::string& reason)
{
    error = reason;
    return false;
}
} // namespace

bool DecodeOgg(const uint8_t* bytes, size_t size, uint32_t& channelsOut, uint32_t& rateOut, SampleSink& sink, std::string& error)
{
    OggMemory memory{bytes, size, 0};
    // The close callback is null because the bytes belong to the caller.
    const ov_callbacks callbacks = {&OggMemoryRead, &OggMemorySeek, nullptr, &OggMemoryTell};
    OggVorbis_File file;
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0)
        return OggFail(error, "not an Ogg Vorbis stream");
    // Declared only after a successful open, as libvorbisfile cleans up a failed one itself; from
    // here every return clears the decoder.
    struct Closer
    {
        OggVorbis_File* file;
        ~Closer() { ov_clear(file); }
    } closer{&file};
    const vorbis_info* info = ov_info(&file, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate < 1 || info->rate > 384000)
        return OggFail(error, "the Ogg Vorbis stream is not one or two channels at 1 to 384000 Hz");
    const uint32_t channels = static_cast<uint32_t>(info->channels);
    const uint32_t rate = static_cast<uint32_t>(info->rate);
    // The stated length is a hint only (bounded by the limit and by what
    // the input's size could hold), so a false one costs nothing.
    const ogg_int64_t total = ov_pcm_total(&file, -1);
    if (total > 0)
    {
        uint64_t hint = std::min<uint64_t>(static_cast<uint64_t>(total), kMaxOggFrames);
        // For example, 1,000 stereo bytes claiming 8,000,000 frames reserve 256,000 frames, or
        // 512,000 floats.
        hint = std::min<uint64_t>(hint, static_cast<uint64_t>(size) * 256u);
        sink.Reserve(static_cast<size_t>(hint) * channels);
    }
    // The sink may already hold samples, so the frame limit counts only what this call adds.
    const size_t start = sink.Size();
    int link = 0;
    for (;;)
    {
        float** pcm = nullptr;
        // Gives at most 4096 frames, often fewer; zero is the end and a negative value an error.
        // The pcm arrays belong to the decoder and last only until the next read, so each block is
        // copied out at once.
        const long frames = ov_read_float(&file, &pcm, 4096, &link);
        if (frames == 0)
            break;
        if (frames < 0)
            return OggFail(error, "the Ogg Vorbis stream is damaged");
        // A chained file can change format from link to link, while the sink takes a single
        // channel count and rate.
        const vorbis_info* now = ov_info(&file, link);
        if (now == nullptr || static_cast<uint32_t>(now->channels) != channels || static_cast<uint32_t>(now->rate) != rate)
            return OggFail(error, "the Ogg Vorbis stream's links differ in channels or rate");
        // Tested before Grow, so the sink never receives more than the limit.
        if ((sink.Size() - start) / channels + static_cast<uint64_t>(frames) > kMaxOggFrames)
            return OggFail(error, "the Ogg Vorbis stream is longer than " + std::to_string(kMaxOggFrames) + " frames");
        float* out = sink.Grow(static_cast<size_t>(frames) * channels);
        for (long i = 0; i < frames; ++i)
            for (uint32_t c = 0; c < channels; ++c)
            {
                // The decoder keeps one array per channel; this order interleaves them, left
                // before right. NaN and infinity become silence.
                const float value = pcm[c][i];
                *out++ = std::isfinite(value) ? value : 0.0f;
            }
    }
    channelsOut = channels;
    rateOut = rate;
    return true;
}

// Decodes into locals and moves the result over at the end, so a failure leaves sample untouched.
bool DecodeOgg(const uint8_t* bytes, size_t size, DecodedSample& sample, std::string& error)
{
    struct VectorSink final : SampleSink
    {
        std::vector<float> frames;
        void Reserve(size_t count) override { frames.reserve(count); }
        // The resize may move the storage, so a returned pointer holds only until the next Grow;
        // the decoder asks for a new one per block.
        float* Grow(size_t count) override
        {
            const size_t at = frames.size();
            frames.resize(at + count);
            return frames.data() + at;
        }
        size_t Size() const override { return frames.size(); }
    } sink;
    DecodedSample decoded;
    if (!DecodeOgg(bytes, size, decoded.channels, decoded.rate, sink, error))
        return false;
    decoded.frames = std::move(sink.frames);
    sample = std::move(decoded);
    return true;
}
} // namespace audiostudio
