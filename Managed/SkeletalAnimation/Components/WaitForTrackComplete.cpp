/*
 * Turns a track entry's completion callback into a flag that a coroutine polls. Subscribing
 * happens at construction or through NowWaitFor; the callback sets the flag and MoveNext consumes
 * it.
 */
#include "Managed/SkeletalAnimation/Components/WaitForTrackComplete.h"

namespace SkeletalAnimation
{
void WaitForTrackComplete_o::Constructor(TrackEntry_o* trackEntry)
{
    SafeSubscribe(trackEntry);
}

void WaitForTrackComplete_o::HandleComplete(AnimationState_o*, int32_t, int32_t)
{
    m_WasFired = true;
}

WaitForTrackComplete_o* WaitForTrackComplete_o::NowWaitFor(TrackEntry_o* trackEntry)
{
    SafeSubscribe(trackEntry);
    return this;
}

void WaitForTrackComplete_o::SafeSubscribe(TrackEntry_o* trackEntry)
{
    // With no entry no callback could come, so the wait counts as done at once.
    if (trackEntry == nullptr)
    {
        m_WasFired = true;
        return;
    }
    // Looked up on the first subscription and then reused; 3 is HandleComplete's parameter count.
    static const vo::MethodInfo* s_Handler = vo::ClassGetMethod(vo_Class(), "HandleComplete", 3);
    trackEntry->add_Complete(CompleteDelegate_o::New(this, s_Handler));
}

bool WaitForTrackComplete_o::MoveNext()
{
    if (m_WasFired)
    {
        // Cleared so that the object can be yielded again.
        Reset();
        return false;
    }
    return true;
}

void WaitForTrackComplete_o::Reset()
{
    m_WasFired = false;
}

vo::Vo2ZozObject* WaitForTrackComplete_o::get_Current()
{
    return nullptr;
}
} // namespace SkeletalAnimation
