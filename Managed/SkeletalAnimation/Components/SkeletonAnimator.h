// SkeletalAnimation.SkeletonAnimator: the skeleton renderer posed by the
// engine's Animator on its object in place of an animation state. Every
// Update reads each animator layer's current (and, during a transition,
// next) state and their clips, and applies or mixes the skeleton animation
// named as each clip at the clip's time (normalized time times length), from
// where it was at the previous update; the layer's LayerMixMode says which:
// MixAll mixes every clip by its weight, ApplyFirst applies the first
// weighted clip of the current state and mixes the rest, ApplyFirstAndNext
// applies the next state's first clip too. Layer 0 weighs 1 whatever the
// animator says; clips of weight 0 are skipped; no skeleton events fire.
// Then the hooks run around the world transform as in SkeletonAnimation.
//
// Animations are found by the xxHash32 (seed 0) of their names' UTF-8
// bytes; two names of one hash fail Reset with the duplicate-key error (the
// component stays invalid). A clip named as no animation stops the frame's
// update with a key-not-found error. Without an Animator only the hooks and
// the world transform run.
#pragma once

#include "Managed/DorodEngine/AnimationModule/AnimationClip.h"
#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/SkeletalAnimation/Components/IAnimatedSkeleton.h"
#include "Managed/SkeletalAnimation/Components/SkeletonRenderer.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUpdateHandler.h"
#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace SkeletalAnimation
{
// A value above 2 acts as ApplyFirst; a negative one leaves its layer out.
VO_MANAGED_ENUM(LayerMixMode, int32_t, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    VALUE(MixAll, 0), VALUE(ApplyFirst, 1), VALUE(ApplyFirstAndNext, 2));

using AnimationHashTable = vo::Dictionary<int32_t, Animation_o*>;
using ClipHashTable = vo::Dictionary<DorodEngine::AnimationClip_o*, int32_t>;

VO_MANAGED_CLASS(SkeletonAnimator, SkeletonRenderer_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic,
    INTERFACES(IAnimatedSkeleton_o),
    FIELD(Public, vo::Array<int32_t>*, layerMixModes, vo::Array<int32_t>::New(0)),
    FIELD(Private | NonSerialized, SkeletonUpdateHandler_o*, UpdateLocal),
    FIELD(Private | NonSerialized, SkeletonUpdateHandler_o*, UpdateWorld),
    FIELD(Private | NonSerialized, SkeletonUpdateHandler_o*, UpdateComplete),
    FIELD(Private | NonSerialized, AnimationHashTable*, animationTable, AnimationHashTable::New()),
    FIELD(Private | NonSerialized, ClipHashTable*, clipNameHashes, ClipHashTable::New()),
    FIELD(Private | NonSerialized, DorodEngine::Animator_o*, animator),
    FIELD(Private | NonSerialized, float, lastTime),
    METHOD(Public | Virtual, void, Reset, ()),
    METHOD(Public | Virtual, void, LateUpdate, ()),
    METHOD(Public, void, Update, ()),
    METHOD(Private, int32_t, ClipNameHash, (DorodEngine::AnimationClip_o * clip)),
    METHOD(Public | SpecialName, Skeleton_o*, get_Skeleton, ()),
    METHOD(Public, void, add_UpdateLocal, (SkeletonUpdateHandler_o * value)),
    METHOD(Public, void, remove_UpdateLocal, (SkeletonUpdateHandler_o * value)),
    METHOD(Public, void, add_UpdateWorld, (SkeletonUpdateHandler_o * value)),
    METHOD(Public, void, remove_UpdateWorld, (SkeletonUpdateHandler_o * value)),
    METHOD(Public, void, add_UpdateComplete, (SkeletonUpdateHandler_o * value)),
    METHOD(Public, void, remove_UpdateComplete, (SkeletonUpdateHandler_o * value)),
    CPP(AnimationHashTable* AnimationTable() const { return animationTable; }
        // One state's clip infos: apply the first weighted one when
        // applyFirst, mix the others (weights of 0 skipped).
        void PoseState(DorodEngine::AnimatorStateInfo_v state, vo::Array<DorodEngine::AnimatorClipInfo_v>* clips,
                       float layerWeight, float deltaTime, bool applyFirst);));

// The runtime's name hash: xxHash32 with seed 0 of the text's UTF-8 bytes.
int32_t SkeletonNameHash(vo::Vo2ZozString* name);
} // namespace SkeletalAnimation
