// The interface through which the engine reaches the animation module. The
// module's object fills the slot at module start-up and empties it at
// clean-up; every user reads the slot when it needs the module and treats
// null as "module absent".
#pragma once

#include <cstdint>

class IAnimationBinding;
class Matrix4x4f;
class Object;
struct AnimatorSkinJobData;
struct TypeRecord;

class IAnimation
{
public:
    IAnimation() = default;
    virtual ~IAnimation() {}
    IAnimation(const IAnimation&) = delete;
    IAnimation& operator=(const IAnimation&) = delete;

    // Records binding under customBindingType for the class type (e.g. the
    // rect transform's binding under 28). The module does not own binding;
    // the registering class keeps it alive while the module runs. Main
    // thread, during start-up.
    virtual void RegisterBinding(const TypeRecord& type, int32_t customBindingType, IAnimationBinding* binding) = 0;

    // ---- Skeletons, for skinning. A module without avatars answers false.
    // The skeleton node of every bone path hash (count of them) of
    // animator's avatar: false for an animator that keeps its transform
    // hierarchy, without an avatar skeleton, or when a bone is missing (the
    // search stops at the first -1, an error names the avatar); true for no
    // bones.
    virtual bool GetSkeletonBoneIndices(Object& animator, const uint32_t* boneHashes, uint32_t count,
                                        int16_t* indices)
    {
        return false;
    }
    // The node of animator's skeleton whose name hash is nameHash.
    virtual bool FindSkeletonNode(Object& animator, uint32_t nameHash, int32_t& node) { return false; }
    // One skeleton node per bone-name hash (count of each); false when any
    // is missing.
    virtual bool FindSkeletonNodes(Object& animator, const uint32_t* nameHashes, int32_t* nodes, uint32_t count)
    {
        return false;
    }
    // Whether EvaluateSkinMatrices can run (the skeleton evaluation
    // callback is installed).
    virtual bool HasSkeletonEvaluation() const { return false; }
    // Fills job.boneCount matrices at job.outputMatrices from the animator's
    // evaluated skeleton.
    virtual bool EvaluateSkinMatrices(const AnimatorSkinJobData& job) { return false; }
    // callback(userData) runs when animator goes away; removed by the same
    // pair.
    virtual void AddAnimatorDestroyCallback(Object& animator, void (*callback)(void*), void* userData) {}
    virtual void RemoveAnimatorDestroyCallback(Object& animator, void (*callback)(void*), void* userData) {}
};

// The slot: null until the animation module starts and after its clean-up.
// The setter stores the pointer it is given (null clears) and does not take
// ownership. Main thread, during start-up and shutdown.
IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* animation);
