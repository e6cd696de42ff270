/*
 * Samples keyed colours at a given time and writes the result to one slot. The keys lie flat in
 * frames, five floats each in ascending time; SetFrame fills them, and Apply finds the pair around
 * the time, bends the fraction through the inherited curve and interpolates. Before the first key
 * the slot is left alone, and from the last key on that key's colour holds.
 */
#include "Managed/SkeletalAnimation/Core/ColorTimeline.h"
#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/Slot.h"
#include "Managed/SkeletalAnimation/Core/TimelineSupport.h"

#include <cstdint>

namespace SkeletalAnimation
{
void ColorTimeline_o::Constructor(int32_t frameCount)
{
    // Multiplied unsigned because signed overflow is undefined; NewTimelineFloats refuses a
    // negative result.
    frames = NewTimelineFloats(static_cast<int32_t>(static_cast<uint32_t>(frameCount) * 5u));
}

void ColorTimeline_o::SetFrame(int32_t frameIndex, float time, float r, float g, float b, float a)
{
    const intptr_t i = static_cast<intptr_t>(frameIndex) * 5;
    frames->At(static_cast<uintptr_t>(i)) = time;
    frames->At(static_cast<uintptr_t>(i + 1)) = r;
    frames->At(static_cast<uintptr_t>(i + 2)) = g;
    frames->At(static_cast<uintptr_t>(i + 3)) = b;
    frames->At(static_cast<uintptr_t>(i + 4)) = a;
}

void ColorTimeline_o::Apply(Skeleton_o* skeleton, float, float time, EventList*, float alpha)
{
    const float* f = frames->Data();
    const int32_t n = static_cast<int32_t>(frames->maxLength);
    if (frames->At(0) > time)
        return;
    float r, g, b, a;
    if (time >= f[n - 5])
    {
        r = f[n - 4];
        g = f[n - 3];
        b = f[n - 2];
        a = f[n - 1];
    }
    else
    {
        const int32_t k = SearchKeys(frames, time, 5);
        const float prevR = f[k - 4], prevG = f[k - 3], prevB = f[k - 2], prevA = f[k - 1];
        float percent = KeyPercent(time, f[k - 5], f[k]);
        // k is the float index of the later key, and a curve belongs to the earlier one: k 10
        // means keys 1 and 2, and 10 / 5 - 1 picks curve 1.
        percent = CurvePercent(k / 5 - 1, percent);
        r = prevR + (f[k + 1] - prevR) * percent;
        g = prevG + (f[k + 2] - prevG) * percent;
        b = prevB + (f[k + 3] - prevB) * percent;
        a = prevA + (f[k + 4] - prevA) * percent;
    }
    Slot_o* slot = vo::NullCheck(skeleton)->slots->Items()->At(static_cast<uintptr_t>(slotIndex));
    // The backing array can be longer than the list, so an index between Count and its capacity
    // passes At and is refused here.
    if (slotIndex >= skeleton->slots->Count)
        vo::RaiseIndexOutOfRangeException();
    if (alpha < 1.0f)
    {
        // Goes part of the way from the present colour: r 1 towards 0 at alpha 0.25 gives 0.75.
        slot->r += (r - slot->r) * alpha;
        slot->g += (g - slot->g) * alpha;
        slot->b += (b - slot->b) * alpha;
        slot->a += (a - slot->a) * alpha;
    }
    else
    {
        slot->r = r;
        slot->g = g;
        slot->b = b;
        slot->a = a;
    }
}
int32_t ColorTimeline_o::get_SlotIndex()
{
    return slotIndex;
}
void ColorTimeline_o::set_SlotIndex(int32_t value)
{
    slotIndex = value;
}
vo::Array<float>* ColorTimeline_o::get_Frames()
{
    return frames;
}
void ColorTimeline_o::set_Frames(vo::Array<float>* value)
{
    frames = value;
}
} // namespace SkeletalAnimation
