/*
 * Poses a skeleton from the engine animator's layers. Reset fills a table from name hash to
 * skeleton animation; each Update walks the layers in order and hands their clips to PoseState,
 * which finds the animation through the clip's own name hash and writes it over what earlier clips
 * left. Layer and clip order therefore affect the result. lastTime links one Update to the next,
 * giving the stretch of time each clip is played over.
 */
#include "Managed/SkeletalAnimation/Components/SkeletonAnimator.h"

#include "Managed/DorodEngine/Time.h"
#include "Managed/SkeletalAnimation/Core/AnimationState.h"
#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"
#include "Managed/SkeletalAnimation/Core/SkeletonData.h"
#include "Runtime/Utilities/XXHash.h"

#include <algorithm>
#include <string>

namespace SkeletalAnimation
{
using namespace DorodEngine;

// The cast keeps all 32 bits, so hashes of 0x80000000 and above become negative keys. Both the
// table and the clip lookup use this function, so their keys agree.
int32_t SkeletonNameHash(vo::Vo2ZozString* name)
{
    const std::string bytes = Utf8Of(vo::NullCheck(name));
    return static_cast<int32_t>(ComputeXXHash32(bytes.data(), bytes.size(), 0));
}

void SkeletonAnimator_o::Reset()
{
    SkeletonRenderer_o::Reset();
    if (!isValid)
        return;
    // Reset can run again with other data, so old animations must go; clearing the cached clip
    // hashes also lets renamed clips be hashed anew.
    animationTable->Clear();
    clipNameHashes->Clear();
    SkeletonData_o* data = skeletonDataAsset->GetSkeletonData(true);
    ExposedList<Animation_o*>* animations = data->animations;
    for (int32_t i = 0; i < animations->Count; ++i)
    {
        Animation_o* animation = animations->Data()[i];
        const int32_t hash = SkeletonNameHash(animation->name);
        // A second name of the same hash fails the set-up: the component
        // stays invalid rather than pose from half a table.
        if (animationTable->ContainsKey(hash))
            isValid = false;
        animationTable->Add(hash, animation);
    }
    animator = GetComponent<Animator_o>();
    // Starts the clock here, so the first Update covers only the time since Reset.
    lastTime = Time_o::get_time();
}

void SkeletonAnimator_o::LateUpdate()
{
    SkeletonRenderer_o::LateUpdate();
}

// Reads and hashes a clip's name only on first use. A clip renamed later keeps its old hash until
// Reset clears the cache.
int32_t SkeletonAnimator_o::ClipNameHash(AnimationClip_o* clip)
{
    int32_t hash = 0;
    if (clipNameHashes->TryGetValue(vo::NullCheck(clip), &hash))
        return hash;
    hash = SkeletonNameHash(clip->get_name());
    clipNameHashes->Add(clip, hash);
    return hash;
}

// Of the clips with weight, the first one replaces the pose at full strength when applyFirst is
// set, whatever its weight; the others blend in by clip weight times layer weight, such as 0.5 *
// 0.5 = 0.25.
void SkeletonAnimator_o::PoseState(AnimatorStateInfo_v state, vo::Array<AnimatorClipInfo_v>* clips, float layerWeight,
                                   float deltaTime, bool applyFirst)
{
    bool first = applyFirst;
    for (uintptr_t i = 0; i < vo::NullCheck(clips)->maxLength; ++i)
    {
        AnimatorClipInfo_v info = clips->Data()[i];
        const float weight = info.get_weight() * layerWeight;
        // Skipped before the lookup and before first is used up, so a weightless clip needs no
        // matching animation and the apply passes to the next clip.
        if (weight == 0.0f)
            continue;
        AnimationClip_o* clip = info.get_clip();
        const float time = state.get_normalizedTime() * vo::NullCheck(clip)->length();
        // At time 0.5 with a delta of 0.25 this gives 0.25; at time 0.1 it stops at 0 instead of
        // going negative.
        const float from = std::max(0.0f, time - deltaTime);
        Animation_o* animation = animationTable->Get(ClipNameHash(clip));
        if (first)
        {
            animation->Apply(skeleton, from, time, state.get_loop(), nullptr);
            first = false;
        }
        else
            animation->Mix(skeleton, from, time, state.get_loop(), nullptr, weight);
    }
}

void SkeletonAnimator_o::Update()
{
    if (!isValid)
        return;
    const int32_t layerCount = Object_o::op_Implicit(animator) ? animator->layerCount() : 0;
    if (layerMixModes == nullptr || int32_t(layerMixModes->maxLength) != layerCount)
    {
        // New entries start at 0, which is MixAll. Going from one layer to three keeps entry 0 and
        // adds two zeros.
        auto* resized = vo::Array<int32_t>::New(uintptr_t(std::max(0, layerCount)));
        const uintptr_t kept = layerMixModes != nullptr ? std::min(layerMixModes->maxLength, resized->maxLength) : 0;
        for (uintptr_t i = 0; i < kept; ++i)
            resized->Data()[i] = layerMixModes->Data()[i];
        layerMixModes = resized;
    }
    // Measured from the last Update that reached its end: one stopped by an error leaves lastTime
    // alone, so the next covers the longer gap.
    const float deltaTime = Time_o::get_time() - lastTime;
    skeleton->Update(Time_o::get_deltaTime());

    for (int32_t i = 0; i < layerCount; ++i)
    {
        int32_t mode = layerMixModes->Data()[i];
        if (mode < 0)
            continue;
        // Only the local copy changes; a stored 7 acts as 1 but stays 7 in the array.
        if (mode > int32_t(LayerMixMode::ApplyFirstAndNext))
            mode = int32_t(LayerMixMode::ApplyFirst);
        const float layerWeight = i == 0 ? 1.0f : animator->GetLayerWeight(i);
        AnimatorStateInfo_v current = animator->GetCurrentAnimatorStateInfo(i);
        AnimatorStateInfo_v next = animator->GetNextAnimatorStateInfo(i);
        // A path hash of 0 means the layer has no next state, so no transition is running.
        const bool hasNext = next.get_fullPathHash() != 0;
        vo::Array<AnimatorClipInfo_v>* currentClips = animator->GetCurrentAnimatorClipInfo(i);
        vo::Array<AnimatorClipInfo_v>* nextClips = animator->GetNextAnimatorClipInfo(i);
        // The current state goes first, so the next state's clips blend over it or replace it.
        PoseState(current, currentClips, layerWeight, deltaTime, mode != int32_t(LayerMixMode::MixAll));
        if (hasNext)
            PoseState(next, nextClips, layerWeight, deltaTime, mode == int32_t(LayerMixMode::ApplyFirstAndNext));
    }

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
    lastTime = Time_o::get_time();
}

Skeleton_o* SkeletonAnimator_o::get_Skeleton()
{
    return skeleton;
}

void SkeletonAnimator_o::add_UpdateLocal(SkeletonUpdateHandler_o* value)
{
    ListenerAdd(&UpdateLocal, value);
}
void SkeletonAnimator_o::remove_UpdateLocal(SkeletonUpdateHandler_o* value)
{
    ListenerRemove(&UpdateLocal, value);
}
void SkeletonAnimator_o::add_UpdateWorld(SkeletonUpdateHandler_o* value)
{
    ListenerAdd(&UpdateWorld, value);
}
void SkeletonAnimator_o::remove_UpdateWorld(SkeletonUpdateHandler_o* value)
{
    ListenerRemove(&UpdateWorld, value);
}
void SkeletonAnimator_o::add_UpdateComplete(SkeletonUpdateHandler_o* value)
{
    ListenerAdd(&UpdateComplete, value);
}
void SkeletonAnimator_o::remove_UpdateComplete(SkeletonUpdateHandler_o* value)
{
    ListenerRemove(&UpdateComplete, value);
}
} // namespace SkeletalAnimation
