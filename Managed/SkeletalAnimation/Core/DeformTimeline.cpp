/*
 * Writes keyed mesh vertices into a slot's buffer, or blends them with what it holds. Each key
 * pairs a time in frames with the vertex array at the same index of frameVertices, so the two
 * arrays must have equal lengths and the times must ascend. Apply checks the slot, the attachment
 * and the first key's time before touching the buffer, then holds the last key or interpolates
 * between two through the inherited curve.
 */
#include "Managed/SkeletalAnimation/Core/DeformTimeline.h"
#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/Slot.h"
#include "Managed/SkeletalAnimation/Core/TimelineSupport.h"

#include <cstdint>

namespace SkeletalAnimation
{
void DeformTimeline_o::Constructor(int32_t frameCount)
{
    frames = NewTimelineFloats(frameCount);
    frameVertices = vo::Array<vo::Array<float>*>::New(frameCount);
}

void DeformTimeline_o::SetFrame(int32_t frameIndex, float time, vo::Array<float>* vertices)
{
    frames->At(static_cast<uintptr_t>(frameIndex)) = time;
    // Stores the reference, so the key follows later edits of the caller's array.
    frameVertices->At(static_cast<uintptr_t>(frameIndex)) = vertices;
}

void DeformTimeline_o::Apply(Skeleton_o* skeleton, float, float time, EventList*, float alpha)
{
    Slot_o* slot = vo::NullCheck(skeleton)->slots->Items()->At(static_cast<uintptr_t>(slotIndex));
    // Refuses an index that lies beyond Count but still within the list's backing array.
    if (slotIndex >= skeleton->slots->Count)
        vo::RaiseIndexOutOfRangeException();
    // Compared by identity, since the vertices fit only the mesh they were keyed for.
    if (slot->attachment != attachment)
        return;
    const float* f = frames->Data();
    if (time < frames->At(0))
        return;
    const int32_t n = static_cast<int32_t>(frames->maxLength);
    vo::Array<float>** keys = frameVertices->Data();
    // Counts floats, not points, and the first key decides it for all keys.
    const int32_t vertexCount = static_cast<int32_t>(vo::NullCheck(frameVertices->At(0))->maxLength);
    vo::Array<float>* buffer = slot->attachmentVertices;
    if (buffer == nullptr || static_cast<int32_t>(buffer->maxLength) < vertexCount)
        slot->attachmentVertices = buffer = vo::Array<float>::New(vertexCount);
    // A longer buffer is reused but not blended with: 12 floats against 8 keyed ones force alpha
    // to 1, and only the first 8 are written.
    if (static_cast<int32_t>(buffer->maxLength) != vertexCount)
        alpha = 1.0f;
    slot->attachmentVerticesCount = vertexCount;
    float* v = buffer->Data();
    // One length check per key lets the loops below run on raw pointers; surplus floats in a
    // longer key are ignored.
    auto values = [&](int32_t frame) {
        vo::Array<float>* key = vo::NullCheck(keys[frame]);
        if (static_cast<int32_t>(key->maxLength) < vertexCount)
            vo::RaiseIndexOutOfRangeException();
        return key->Data();
    };
    if (time >= f[n - 1])
    {
        const float* last = values(n - 1);
        if (alpha < 1.0f)
        {
            for (int32_t i = 0; i < vertexCount; ++i)
                v[i] += (last[i] - v[i]) * alpha;
        }
        else
        {
            for (int32_t i = 0; i < vertexCount; ++i)
                v[i] = last[i];
        }
        return;
    }
    const int32_t k = SearchKeys(frames, time, 1);
    float percent = KeyPercent(time, f[k - 1], f[k]);
    // Keys take one float each here, so the earlier key's index is also its curve's: k 2 uses
    // curve 1.
    percent = CurvePercent(k - 1, percent);
    const float* prev = values(k - 1);
    const float* next = values(k);
    if (alpha < 1.0f)
    {
        for (int32_t i = 0; i < vertexCount; ++i)
        {
            const float p = prev[i];
            // Interpolates between the keys first and blends second: keys 0 and 10 at percent 0.5
            // give 5, and a buffer value of 1 at alpha 0.25 becomes 1 + 4 * 0.25 = 2.
            v[i] += (p + (next[i] - p) * percent - v[i]) * alpha;
        }
    }
    else
    {
        for (int32_t i = 0; i < vertexCount; ++i)
        {
            const float p = prev[i];
            v[i] = p + (next[i] - p) * percent;
        }
    }
}
int32_t DeformTimeline_o::get_SlotIndex()
{
    return slotIndex;
}
void DeformTimeline_o::set_SlotIndex(int32_t value)
{
    slotIndex = value;
}
vo::Array<float>* DeformTimeline_o::get_Frames()
{
    return frames;
}
void DeformTimeline_o::set_Frames(vo::Array<float>* value)
{
    frames = value;
}
vo::Array<vo::Array<float>*>* DeformTimeline_o::get_Vertices()
{
    return frameVertices;
}
void DeformTimeline_o::set_Vertices(vo::Array<vo::Array<float>*>* value)
{
    frameVertices = value;
}
Attachment_o* DeformTimeline_o::get_Attachment()
{
    return attachment;
}
void DeformTimeline_o::set_Attachment(Attachment_o* value)
{
    attachment = value;
}
} // namespace SkeletalAnimation
