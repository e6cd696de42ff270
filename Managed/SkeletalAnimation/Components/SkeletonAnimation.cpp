/*
 * Plays named animations on a rendered skeleton. Reset builds a fresh state and starts the
 * serialized name on track 0; after that each frame's Update goes through the virtual UpdateBy,
 * which moves time, poses bones and calls the listeners. Everything depends on isValid, which the
 * base Reset settles first, because skeleton and state are used without further checks.
 */
#include "Managed/SkeletalAnimation/Components/SkeletonAnimation.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/SkeletalAnimation/Components/ComponentSupport.h"
#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/TrackEntry.h"
#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace SkeletalAnimation
{
using namespace DorodEngine;

void SkeletonAnimation_Update(SkeletonAnimation_o* self, float deltaTime)
{
    // Looked up once and kept; the call then goes through the receiver's own class, so an override
    // of the delta version also runs for frame updates and for Reset.
    static const vo::MethodInfo* s_Method =
        vo::FindMethod<void(float)>(SkeletonAnimation_o::vo_Class(), "Update");
    vo::CallVirtual<void(float)>(vo::NullCheck(self), s_Method, deltaTime);
}

void SkeletonAnimation_o::Reset()
{
    SkeletonRenderer_o::Reset();
    if (!isValid)
        return;
    // A new state on each Reset drops all earlier tracks, so only animationName decides what plays
    // next.
    state = vo::New<AnimationState_o>(skeletonDataAsset->GetAnimationStateData());
    if (!IsNullOrEmpty(animationName))
    {
        state->SetAnimationByName(0, animationName, loop);
        // A zero delta poses the skeleton at the animation's start without moving its clock, and
        // it also calls any listeners already added.
        SkeletonAnimation_Update(this, 0.0f);
    }
}

void SkeletonAnimation_o::LateUpdate()
{
    SkeletonRenderer_o::LateUpdate();
}

void SkeletonAnimation_o::Update()
{
    SkeletonAnimation_Update(this, Time_o::get_deltaTime());
}

void SkeletonAnimation_o::UpdateBy(float deltaTime)
{
    if (!isValid)
        return;
    deltaTime *= timeScale;
    skeleton->Update(deltaTime);
    state->Update(deltaTime);
    // Bones must be posed before UpdateLocal, so that its handlers can adjust local values that
    // the world transform then picks up.
    state->Apply(skeleton);
    if (UpdateLocal != nullptr)
        UpdateLocal->Invoke(this);
    skeleton->UpdateWorldTransform();
    if (UpdateWorld != nullptr)
    {
        UpdateWorld->Invoke(this);
        skeleton->UpdateWorldTransform();
    }
    if (UpdateComplete != nullptr)
        UpdateComplete->Invoke(this);
}

vo::Vo2ZozString* SkeletonAnimation_o::get_AnimationName()
{
    if (!isValid)
    {
        Debug_o::LogWarning(vo::StringNew(kAnimationNameReadInvalid), this);
        return nullptr;
    }
    TrackEntry_o* entry = state->GetCurrent(0);
    return entry != nullptr ? vo::NullCheck(entry->animation)->name : nullptr;
}

void SkeletonAnimation_o::set_AnimationName(vo::Vo2ZozString* value)
{
    // Compared by text, so setting the current name again does not restart the track.
    if (vo::StringTextEquals(value, animationName))
        return;
    // Stored before the validity check, so a name set on an invalid component is started by the
    // next successful Reset.
    animationName = value;
    if (!isValid)
    {
        Debug_o::LogWarning(vo::StringNew(kAnimationNameWriteInvalid), this);
        return;
    }
    if (IsNullOrEmpty(value))
        state->ClearTrack(0);
    else
        state->SetAnimationByName(0, value, loop);
}

Skeleton_o* SkeletonAnimation_o::get_Skeleton()
{
    return skeleton;
}

void SkeletonAnimation_o::add_UpdateLocal(SkeletonUpdateHandler_o* value)
{
    ListenerAdd(&UpdateLocal, value);
}
void SkeletonAnimation_o::remove_UpdateLocal(SkeletonUpdateHandler_o* value)
{
    ListenerRemove(&UpdateLocal, value);
}
void SkeletonAnimation_o::add_UpdateWorld(SkeletonUpdateHandler_o* value)
{
    ListenerAdd(&UpdateWorld, value);
}
void SkeletonAnimation_o::remove_UpdateWorld(SkeletonUpdateHandler_o* value)
{
    ListenerRemove(&UpdateWorld, value);
}
void SkeletonAnimation_o::add_UpdateComplete(SkeletonUpdateHandler_o* value)
{
    ListenerAdd(&UpdateComplete, value);
}
void SkeletonAnimation_o::remove_UpdateComplete(SkeletonUpdateHandler_o* value)
{
    ListenerRemove(&UpdateComplete, value);
}
} // namespace SkeletalAnimation
