/*
 * Turns a playback time into the one key in force at that time and rewrites the skeleton's draw
 * order from it. The two arrays run in parallel, index i of both describing key i, and SetFrame
 * fills them pairwise. Apply searches the times, so they must be stored in ascending order.
 */
#include "Managed/SkeletalAnimation/Core/DrawOrderTimeline.h"
#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/Slot.h"
#include "Managed/SkeletalAnimation/Core/TimelineSupport.h"

#include <cstdint>

namespace SkeletalAnimation
{
void DrawOrderTimeline_o::Constructor(int32_t frameCount)
{
    frames = NewTimelineFloats(frameCount);
    drawOrders = vo::Array<vo::Array<int32_t>*>::New(frameCount);
}

int32_t DrawOrderTimeline_o::get_FrameCount()
{
    return static_cast<int32_t>(frames->maxLength);
}

void DrawOrderTimeline_o::SetFrame(int32_t frameIndex, float time, vo::Array<int32_t>* drawOrder)
{
    frames->At(static_cast<uintptr_t>(frameIndex)) = time;
    drawOrders->At(static_cast<uintptr_t>(frameIndex)) = drawOrder;
}

void DrawOrderTimeline_o::Apply(Skeleton_o* skeleton, float, float time, EventList*, float)
{
    const float* f = frames->Data();
    // The checked At(0) comes first: an empty timeline fails here, before f[n - 1] reads through
    // the raw pointer.
    if (time < frames->At(0))
        return;
    const int32_t n = static_cast<int32_t>(frames->maxLength);
    // Steps back from the first later key to the one in force. With keys 0, 1, 2, time 1.5 finds
    // index 2 and uses key 1; time 2 takes the last key without a search.
    const int32_t frame = time >= f[n - 1] ? n - 1 : Animation_o::BinarySearch(frames, time) - 1;
    ExposedList<Slot_o*>* drawOrder = vo::NullCheck(skeleton)->drawOrder;
    ExposedList<Slot_o*>* slots = skeleton->slots;
    vo::Array<int32_t>* order = drawOrders->At(static_cast<uintptr_t>(frame));
    if (order == nullptr)
    {
        drawOrder->Clear();
        for (int32_t i = 0; i < slots->Count; ++i)
            drawOrder->Add(slots->Data()[i]);
        return;
    }
    auto* items = drawOrder->Items();
    auto* from = slots->Items();
    // Writes in place, leaving drawOrder's Count and version alone. Order {2, 0, 1} yields slots
    // 2, 0, 1.
    for (uintptr_t i = 0, count = order->maxLength; i < count; ++i)
        items->At(i) = from->At(static_cast<uintptr_t>(order->Data()[i]));
}
vo::Array<float>* DrawOrderTimeline_o::get_Frames()
{
    return frames;
}
void DrawOrderTimeline_o::set_Frames(vo::Array<float>* value)
{
    frames = value;
}
vo::Array<vo::Array<int32_t>*>* DrawOrderTimeline_o::get_DrawOrders()
{
    return drawOrders;
}
void DrawOrderTimeline_o::set_DrawOrders(vo::Array<vo::Array<int32_t>*>* value)
{
    drawOrders = value;
}
} // namespace SkeletalAnimation
