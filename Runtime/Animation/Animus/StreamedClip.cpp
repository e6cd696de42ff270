/*
 * Turns a clip's two kinds of curves into float values at a given time. Streamed curves go through
 * a cache, which has to be created first: a seek decodes frames into it up to the wanted time, and
 * sampling seeks and then evaluates one cubic per curve. Dense curves keep no state, because their
 * two rows follow directly from the time.
 */
#include "Runtime/Animation/Animus/StreamedClip.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace animus
{
StreamedClipCache::StreamedClipCache() : time(-std::numeric_limits<float>::infinity())
{
}

namespace
{
// Entries the cache already held are overwritten, not freed, so a cache in use has to be destroyed
// first. A failed allocation leaves the same empty cache as a count of 0.
void MakeStreamedKeys(StreamedClipCache& cache, uint32_t count, memory::Allocator& allocator)
{
    cache.keys = nullptr;
    cache.curveCount = 0;
    cache.time = -std::numeric_limits<float>::infinity();
    cache.position = 0;
    if (count == 0)
        return;
    const size_t bytes = sizeof(float) * 5 * size_t(count);
    void* memory = allocator.Allocate(bytes, 16);
    if (memory == nullptr)
        return;
    // With all coefficients zero, a curve that has not met a key yet samples as 0.
    std::memset(memory, 0, bytes);
    cache.keys = static_cast<float*>(memory);
    cache.curveCount = count;
}

float WordAsFloat(uint32_t word)
{
    // Copying the bytes reads the float's bits without breaking the aliasing rules.
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}
} // namespace

void CreateStreamedClipCache(const StreamedClip& clip, StreamedClipCache& cache, memory::Allocator& allocator)
{
    MakeStreamedKeys(cache, clip.curveCount, allocator);
}

void CopyStreamedClipCache(const StreamedClipCache& source, StreamedClipCache& cache, memory::Allocator& allocator)
{
    MakeStreamedKeys(cache, source.curveCount, allocator);
}

void DestroyStreamedClipCache(StreamedClipCache& cache, memory::Allocator& allocator)
{
    if (cache.keys != nullptr)
        allocator.Deallocate(cache.keys);
    cache.keys = nullptr;
    cache.curveCount = 0;
}

void SeekStreamedClip(const StreamedClip& clip, StreamedClipCache& cache, float time)
{
    if (time == cache.time)
        return;
    if (time < cache.time)
    {
        cache.time = -std::numeric_limits<float>::infinity();
        cache.position = 0;
    }
    const uint32_t* words = clip.data.begin();
    const uint64_t count = words != nullptr ? clip.data.count : 0;
    // The position is in bytes and the words are four bytes each, so position 48 is word 12.
    uint64_t at = uint64_t(cache.position < 0 ? 0 : cache.position) / 4;
    while (at + 2 <= count)
    {
        const float frameTime = WordAsFloat(words[at]);
        if (frameTime > time)
            break;
        // The loop condition keeps the subtraction below from wrapping. With 12 words left, (12 -
        // 2) / 5 allows 2 keys, and a count of 3 ends the stream.
        const uint64_t keys = words[at + 1];
        // A frame whose keys run past the words ends the stream.
        if (keys > (count - at - 2) / 5)
        {
            at = count;
            break;
        }
        const uint32_t* key = &words[at + 2];
        const uint32_t curves = cache.curveCount;
        float* times = cache.keys;
        for (uint64_t k = 0; k < keys; ++k, key += 5)
        {
            // This check also covers a cache without memory: its curve count is 0, so no key is
            // written through the null pointer.
            const uint32_t curve = key[0];
            if (curve >= curves)
                continue;
            // Later frames overwrite earlier ones. With 3 curves, curve 1 has its time at index 1
            // and its coefficients at 4, 7, 10 and 13.
            times[curve] = frameTime;
            for (uint32_t c = 0; c < 4; ++c)
                times[size_t(c + 1) * curves + curve] = WordAsFloat(key[1 + c]);
        }
        at += 2 + 5 * keys;
    }
    cache.time = time;
    // The stream's byte offsets fit the cache while the words do; a longer
    // stream keeps the last offset that fits and reads on from there.
    const uint64_t bytes = at * 4;
    cache.position = bytes <= uint64_t(std::numeric_limits<int32_t>::max()) ? int32_t(bytes)
                                                                            : std::numeric_limits<int32_t>::max() & ~3;
}

// Output needs room for the cache's curve count and must not overlap the keys. A key at 1.0 with
// coefficients 2, 0, 1, 3 gives 3.75 at time 1.5.
void SampleStreamedClip(const StreamedClip& clip, StreamedClipCache& cache, float* output, float time)
{
    SeekStreamedClip(clip, cache, time);
    const uint32_t curves = cache.curveCount;
    const float* __restrict times = cache.keys;
    const float* __restrict c0 = times + curves;
    const float* __restrict c1 = c0 + curves;
    const float* __restrict c2 = c1 + curves;
    const float* __restrict c3 = c2 + curves;
    float* __restrict out = output;
    for (uint32_t i = 0; i < curves; ++i)
    {
        const float d = time - times[i];
        out[i] = ((c0[i] * d + c1[i]) * d + c2[i]) * d + c3[i];
    }
}

void SampleDenseClip(const DenseClip& clip, float* output, float time)
{
    const uint32_t curves = clip.m_CurveCount;
    if (clip.m_FrameCount <= 0 || curves == 0 || clip.m_SampleArray.begin() == nullptr ||
        uint64_t(clip.m_FrameCount) * curves > clip.m_SampleArray.count)
        return;
    const int32_t last = clip.m_FrameCount - 1;
    const float u = (time - clip.m_BeginTime) * clip.m_SampleRate;
    // The integer part and the fraction keep the sign of u; rows outside the
    // frames are the first or the last (and so is a time that is not a number).
    const float whole = std::trunc(u);
    // The range is tested as a float, since converting a float outside int32_t's range is
    // undefined. With 4 frames, u 1.25 blends rows 1 and 2 by 0.25, and u 5 gives row 3 alone.
    int32_t k = 0;
    float f = 0.0f;
    if (whole >= float(last))
        k = last;
    else if (whole >= -1.0f)
    {
        k = int32_t(whole);
        f = u - whole;
    }
    else if (!(whole < -1.0f))
        k = 0;
    else
        k = -2;
    const int32_t a = k < 0 ? 0 : (k > last ? last : k);
    const int32_t b = k + 1 < 0 ? 0 : (k + 1 > last ? last : k + 1);
    const float* rowA = clip.m_SampleArray.begin() + size_t(a) * curves;
    const float* rowB = clip.m_SampleArray.begin() + size_t(b) * curves;
    for (uint32_t i = 0; i < curves; ++i)
        output[i] = rowA[i] + f * (rowB[i] - rowA[i]);
}
} // namespace animus
