/*
 * Connects one skeleton animation to the log and to a key. Start subscribes OnEvent and OnComplete
 * to the animation state, which calls them back with a track index, and both turn that index into
 * an animation name through one shared helper. Update is independent of the callbacks and only
 * switches animations by name.
 */
#include "Managed/Game/Skeletons/SkeletonSampleDriver.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Input.h"
#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/EventData.h"
#include "Managed/SkeletalAnimation/Core/SkeletonEvent.h"
#include "Managed/SkeletalAnimation/Core/TrackEntry.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
using namespace DorodEngine;
using namespace SkeletalAnimation;

namespace
{
vo::Vo2ZozString* TrackAnimationName(AnimationState_o* state, int32_t trackIndex)
{
    // A null state, an empty track or an entry without an animation gives a null name, so the
    // callbacks can log without checking the chain themselves.
    TrackEntry_o* entry = state != nullptr ? state->GetCurrent(trackIndex) : nullptr;
    return entry != nullptr && entry->animation != nullptr ? entry->animation->name : nullptr;
}
} // namespace

void SkeletonSampleDriver_o::Start()
{
    // The skeleton is tested before its state is read through it. Leaving here skips only the
    // subscriptions; Update makes its own check.
    if (!Object_o::op_Implicit(skeletonAnimation) || skeletonAnimation->state == nullptr)
    {
        Debug_o::LogWarning(vo::Concat("Skeleton: ", label, " has no animated skeleton"), this);
        return;
    }
    AnimationState_o* state = skeletonAnimation->state;
    // The handler is looked up by name and parameter count, so the string and the 3 must change
    // together with OnEvent's declaration.
    state->add_Event(EventDelegate_o::New(this, vo::ClassGetMethod(SkeletonSampleDriver_o::vo_Class(), "OnEvent", 3)));
    state->add_Complete(
        CompleteDelegate_o::New(this, vo::ClassGetMethod(SkeletonSampleDriver_o::vo_Class(), "OnComplete", 3)));
}

void SkeletonSampleDriver_o::Update()
{
    if (holdKey == 0 || !Object_o::op_Implicit(skeletonAnimation))
        return;
    if (Input_o::GetKeyDown(holdKey))
        skeletonAnimation->set_AnimationName(holdAnimation);
    else if (Input_o::GetKeyUp(holdKey))
        skeletonAnimation->set_AnimationName(idleAnimation);
}

void SkeletonSampleDriver_o::OnEvent(AnimationState_o* state, int32_t trackIndex, SkeletonEvent_o* e)
{
    vo::Vo2ZozString* name = e != nullptr && e->get_Data() != nullptr ? e->get_Data()->get_Name() : nullptr;
    Debug_o::Log(vo::Concat("Skeleton: ", label, " ", TrackAnimationName(state, trackIndex), " event ", name, " (",
                            e != nullptr ? e->intValue : 0, ")"),
                 this);
}

void SkeletonSampleDriver_o::OnComplete(AnimationState_o* state, int32_t trackIndex, int32_t loopCount)
{
    Debug_o::Log(vo::Concat("Skeleton: ", label, " ", TrackAnimationName(state, trackIndex), " complete, loop ",
                            loopCount),
                 this);
}
} // namespace SpaceShooter
