/*
 * Turns a playable's normalized time into clip time and samples a clip's curves at that time into
 * one flat float array. CreateClipMemory and CreateClipOutput make the two mutable records, which
 * EvaluateClip then takes together with the read-only clip. The memory carries the streamed cache
 * from one evaluation to the next, while the output is overwritten in place. Each record goes back
 * to the allocator that made it through its Destroy function.
 */
#include "Runtime/Animation/Animus/ClipEvaluation.h"

#include "Runtime/Animation/Animus/AnimusMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace animus
{
namespace
{
// Placement new runs T's constructor, so a new record starts from its default member values; an
// allocator refusal comes back as null.
template <class T>
T* NewClipRecord(memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(T), 8);
    return memory != nullptr ? new (memory) T() : nullptr;
}
} // namespace

uint32_t GetClipCurveCount(const Clip& clip)
{
    return clip.GetCurveCount();
}

float ComputeClipTime(bool loop, float& normalizedTime, float& cycle, bool timeIsNegative, float x, float startTime,
                      float stopTime, float cycleOffset, float speed)
{
    const float clamped = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
    float whole = 0.0f;
    // modf truncates toward zero and gives both parts the sign of the sum: -0.25 splits into -0.25
    // and a cycle of -0.0, and 1.25 into 0.25 and 1.
    const float fraction = std::modf(x + cycleOffset, &whole);
    float t = clamped;
    cycle = 0.0f;
    if (loop)
    {
        t = fraction;
        cycle = whole;
        // The caller's flag decides this, not the sign of t: -0.25 becomes 0.75, but 0.9 with the
        // flag set becomes 1.9 and is not wrapped.
        if (timeIsNegative)
            t = t + 1.0f;
    }
    // signbit also catches a speed of -0.0, which a test for less than zero would miss.
    if (std::signbit(speed))
        t = 1.0f - t;
    normalizedTime = t;
    return startTime + (stopTime - startTime) * t;
}

ClipMemory* CreateClipMemory(const Clip& clip, uint32_t total, memory::Allocator& allocator)
{
    ClipMemory* memory = NewClipRecord<ClipMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    // Summed in 64 bits so that two large counts cannot wrap. A total of 5 over 2 streamed and 2
    // dense curves leaves 1 constant; a total below the sum leaves 0.
    const uint64_t sampled = uint64_t(clip.m_StreamedClip.curveCount) + clip.m_DenseClip.m_CurveCount;
    memory->m_ConstantCount = total > sampled ? uint32_t(total - sampled) : 0;
    CreateStreamedClipCache(clip.m_StreamedClip, memory->m_StreamedCache, allocator);
    return memory;
}

ClipMemory* CopyClipMemory(const ClipMemory& source, memory::Allocator& allocator)
{
    ClipMemory* memory = NewClipRecord<ClipMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    memory->m_ConstantCount = source.m_ConstantCount;
    CopyStreamedClipCache(source.m_StreamedCache, memory->m_StreamedCache, allocator);
    return memory;
}

void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The cache goes first, since the record holds what is needed to release it.
    DestroyStreamedClipCache(memory->m_StreamedCache, allocator);
    memory->~ClipMemory();
    allocator.Deallocate(memory);
}

ClipOutput* CreateClipOutput(uint32_t count, memory::Allocator& allocator)
{
    ClipOutput* output = NewClipRecord<ClipOutput>(allocator);
    // A count of 0 still yields a record, with null values, so null means only a failed
    // allocation.
    if (output == nullptr || count == 0)
        return output;
    void* values = allocator.Allocate(sizeof(float) * size_t(count), 4);
    if (values == nullptr)
    {
        allocator.Deallocate(output);
        return nullptr;
    }
    std::memset(values, 0, sizeof(float) * size_t(count));
    output->m_Values = static_cast<float*>(values);
    output->m_Count = count;
    return output;
}

ClipOutput* CreateClipOutputForClip(const Clip& clip, memory::Allocator& allocator)
{
    return CreateClipOutput(GetClipCurveCount(clip), allocator);
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    if (output->m_Values != nullptr)
        allocator.Deallocate(output->m_Values);
    allocator.Deallocate(output);
}

float4 EulerToQuaternion(float x, float y, float z, uint32_t order)
{
    const float (&s)[2][4] = kEulerOrderSigns[order < 6 ? order : 0];
    const float half = 3.14159265358979f / 180.0f * 0.5f;
    const float cx = std::cos(x * half), cy = std::cos(y * half), cz = std::cos(z * half);
    const float sx = std::sin(x * half), sy = std::sin(y * half), sz = std::sin(z * half);
    // For x = 90 and y = z = 0, a is about (0.707, 0, 0, 0.707) and b is all zero; the order's
    // sign rows then weight the two sets.
    const float a[4] = {cy * (sx * cz), cy * (sx * sz), cy * (cx * sz), cy * (cx * cz)};
    const float b[4] = {sy * (cx * sz), sy * (cx * cz), sy * (sx * cz), sy * (sx * sz)};
    float4 q;
    q.x = s[0][0] * a[0] + s[1][0] * b[0];
    q.y = s[0][1] * a[1] + s[1][1] * b[1];
    q.z = s[0][2] * a[2] + s[1][2] * b[2];
    q.w = s[0][3] * a[3] + s[1][3] * b[3];
    return q;
}

void EvaluateClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output)
{
    float* values = output.m_Values;
    // Floats still free from values onward; an output without values has none.
    uint32_t room = values != nullptr ? output.m_Count : 0;
    const StreamedClip& streamed = clip.m_StreamedClip;
    if (streamed.curveCount != 0)
    {
        // The cache was made for this clip's streamed curves.
        const uint32_t curves = memory.m_StreamedCache.curveCount;
        if (curves > room)
            return;
        SampleStreamedClip(streamed, memory.m_StreamedCache, values, time);
        values += streamed.curveCount <= room ? streamed.curveCount : room;
        room -= streamed.curveCount <= room ? streamed.curveCount : room;
    }
    const DenseClip& dense = clip.m_DenseClip;
    if (dense.m_CurveCount != 0)
    {
        // Streamed values are already written here; the dense and constant slots keep their
        // earlier contents.
        if (dense.m_CurveCount > room)
            return;
        SampleDenseClip(dense, values, time);
        values += dense.m_CurveCount;
        room -= dense.m_CurveCount;
    }
    // With 1 constant in the memory, 2 in the clip and 2 floats of room, one is copied and the
    // last slot stays as it was.
    const uint32_t constants = std::min({memory.m_ConstantCount, clip.m_ConstantClip.data.count, room});
    if (constants != 0 && clip.m_ConstantClip.data.begin() != nullptr)
        std::memcpy(values, clip.m_ConstantClip.data.begin(), sizeof(float) * constants);
}
} // namespace animus
