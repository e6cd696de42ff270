// SkeletalAnimation.SkeletonAnimation: the skeleton renderer posed by an
// animation state in Update (the mesh follows in its LateUpdate). Update
// scales the frame's delta by timeScale, advances the skeleton's clock and
// the state, applies it, then runs the hooks: UpdateLocal before the world
// transform, UpdateWorld after it (the transform computed again after its
// handlers), UpdateComplete at the end. AnimationName reads or changes the
// animation of track 0 with the loop flag; on an invalid component it warns
// and does nothing else.
#pragma once

#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/SkeletalAnimation/Components/IAnimatedSkeleton.h"
#include "Managed/SkeletalAnimation/Components/SkeletonRenderer.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUpdateHandler.h"
#include "Managed/SkeletalAnimation/Core/AnimationState.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(SkeletonAnimation, SkeletonRenderer_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic,
    INTERFACES(IAnimatedSkeleton_o),
    FIELD(Public | NonSerialized, AnimationState_o*, state),
    FIELD(Private | NonSerialized, SkeletonUpdateHandler_o*, UpdateLocal),
    FIELD(Private | NonSerialized, SkeletonUpdateHandler_o*, UpdateWorld),
    FIELD(Private | NonSerialized, SkeletonUpdateHandler_o*, UpdateComplete),
    FIELD(Private, vo::Vo2ZozString*, animationName),
    FIELD_ATTRIBUTES(animationName, DorodEngine::SerializeField_o),
    FIELD(Public, bool, loop),
    FIELD(Public, float, timeScale, 1.0f),
    METHOD(Public | Virtual, void, Reset, ()),
    METHOD(Public | Virtual, void, LateUpdate, ()),
    METHOD(Public, void, Update, ()),
    METHOD_AS(Public | Virtual | NewSlot, void, UpdateBy, Update, (float deltaTime)),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_AnimationName, ()),
    METHOD(Public | SpecialName, void, set_AnimationName, (vo::Vo2ZozString * value)),
    METHOD(Public | SpecialName, Skeleton_o*, get_Skeleton, ()),
    METHOD(Public, void, add_UpdateLocal, (SkeletonUpdateHandler_o * value)),
    METHOD(Public, void, remove_UpdateLocal, (SkeletonUpdateHandler_o * value)),
    METHOD(Public, void, add_UpdateWorld, (SkeletonUpdateHandler_o * value)),
    METHOD(Public, void, remove_UpdateWorld, (SkeletonUpdateHandler_o * value)),
    METHOD(Public, void, add_UpdateComplete, (SkeletonUpdateHandler_o * value)),
    METHOD(Public, void, remove_UpdateComplete, (SkeletonUpdateHandler_o * value)));

// Update(delta) through the receiver's override.
void SkeletonAnimation_Update(SkeletonAnimation_o* self, float deltaTime);

inline constexpr const char* kAnimationNameReadInvalid = "You tried access AnimationName but the SkeletonAnimation was not valid. Try checking your Skeleton Data for errors.";
inline constexpr const char* kAnimationNameWriteInvalid = "You tried to change AnimationName but the SkeletonAnimation was not valid. Try checking your Skeleton Data for errors.";
} // namespace SkeletalAnimation
