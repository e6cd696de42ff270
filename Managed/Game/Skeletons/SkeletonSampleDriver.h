// SpaceShooter.SkeletonSampleDriver: the sample's skeleton helper. At start
// it listens to its skeleton's animation state and logs every event and
// every completion ("Skeleton: enemy walk complete, loop 2"). With a hold
// key it plays holdAnimation while the key is down and idleAnimation again
// once it is released.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/SkeletalAnimation/Components/SkeletonAnimation.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SkeletonSampleDriver, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, SkeletalAnimation::SkeletonAnimation_o*, skeletonAnimation),
    FIELD(Public, vo::Vo2ZozString*, label),
    FIELD(Public, int32_t, holdKey),
    FIELD(Public, vo::Vo2ZozString*, holdAnimation),
    FIELD(Public, vo::Vo2ZozString*, idleAnimation),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnEvent, (SkeletalAnimation::AnimationState_o * state, int32_t trackIndex,
                                    SkeletalAnimation::SkeletonEvent_o* e)),
    METHOD(Private, void, OnComplete, (SkeletalAnimation::AnimationState_o * state, int32_t trackIndex,
                                       int32_t loopCount)));
} // namespace SpaceShooter
