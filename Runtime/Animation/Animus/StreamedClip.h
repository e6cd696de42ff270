// Sampling of a clip's streamed curves and dense curves.
//
// The streamed clip is a stream of frames in ascending time, each {f32 time,
// u32 key count n, n keys of {u32 curve, f32 c0, c1, c2, c3}}; a key holds
// for its curve from its frame's time until that curve's next key. A cache
// per playable keeps each curve's current key and where the stream was left,
// so that playing forward decodes every frame once; seeking back restarts
// from the first frame. The dense clip is frame-major samples at a fixed
// rate, interpolated linearly between two rows.
//
// The stream and the samples come from files: a seek never reads past the
// word count, a key for a curve beyond the cache is passed over, and a dense
// clip whose samples do not fill its frames is not sampled. A cache belongs
// to one playable's evaluation job; the clip is shared read-only.
#pragma once

#include "Runtime/Animation/Animus/AnimusAllocator.h"
#include "Runtime/Animation/Animus/ClipMuscle.h"

#include <cstdint>

namespace animus
{
struct StreamedClipCache
{
    // Each streamed curve's current key, zeroed when made: curveCount key
    // times, then curveCount of each coefficient c0, c1, c2 and c3 (by
    // coefficient, so that sampling runs over whole lanes of curves).
    float* keys = nullptr;
    uint32_t curveCount = 0;
    // The time of the last seek (-infinity before the first).
    float time;
    // Where the next frame starts, in bytes from the stream's start.
    int32_t position = 0;

    StreamedClipCache();
};

// Entries for the clip's curves (none for 0 curves), time -infinity, position
// 0; no entries when the memory is not there.
void CreateStreamedClipCache(const StreamedClip& clip, StreamedClipCache& cache, memory::Allocator& allocator);
// A fresh cache of source's curve count.
void CopyStreamedClipCache(const StreamedClipCache& source, StreamedClipCache& cache, memory::Allocator& allocator);
void DestroyStreamedClipCache(StreamedClipCache& cache, memory::Allocator& allocator);

// Brings the cache to time: nothing at the cache's own time, a restart for an
// earlier one, then every frame not later than time.
void SeekStreamedClip(const StreamedClip& clip, StreamedClipCache& cache, float time);
// Seeks, then writes ((c0 d + c1) d + c2) d + c3, d the time past the key, for
// each of the cache's curves into output.
void SampleStreamedClip(const StreamedClip& clip, StreamedClipCache& cache, float* output, float time);

// Writes each dense curve's value at time into output: rows k and k + 1 of
// u = (time - begin) x rate (k its integer part and f its fraction, both with
// the sign of u), each row index limited to the frames, A + f (B - A).
// Nothing for a clip without frames or whose samples do not fill them.
void SampleDenseClip(const DenseClip& clip, float* output, float time);
} // namespace animus
