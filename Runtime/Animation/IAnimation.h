// The interface through which the engine reaches the animation module. The
// module's object fills the slot at module start-up and empties it at
// clean-up; every user reads the slot when it needs the module and treats
// null as "module absent".
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"
#include <cstddef>

#include <cstdint>

class IAnimatedPropertyEvaluator;
class IAnimationBinding;
class Matrix4x4f;
class Object;
struct TransformHierarchy;
struct AnimatorSkinJobData;
struct FloatCurve;
struct TypeRecord;

// One skinning job: the skin matrices of boneCount bones from the evaluated
// skeleton of an animator that does not keep its transform hierarchy. The
// caller owns the record and what it points to.
struct SkinningJobRecord
{
    Object* animator = nullptr;
    // The skeleton node of every bone (GetSkeletonBoneIndices).
    const int16_t* boneIndices = nullptr;
    // The skeleton node of the mesh's root bone.
    int32_t rootIndex = 0;
    int32_t boneCount = 0;
    // One per bone, applied on the right; null for none.
    const Matrix4x4f* bindPoses = nullptr;
    // Set: the outputs are the bones' global matrices unchanged.
    uint8_t rawGlobalMatrices = 0;
    TransformHierarchy* hierarchy = nullptr;
    int32_t transformIndex = -1;
    // boneCount matrices, 16-byte aligned.
    Matrix4x4f* output = nullptr;
};
typedef void (*SkinningJobFunction)(const SkinningJobRecord& record);
// Null until the animation module starts. The skinning job may run on a
// worker thread.
SkinningJobFunction GetSkinningJobFunction();
void SetSkinningJobFunction(SkinningJobFunction function);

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

    // The address of the animator's job fence (null for an object that is
    // not an animator).
    virtual void* GetAnimatorJobFence(Object& animator) { return nullptr; }
    // An evaluator driving fields of object from the count curves at curves
    // (null when curves is null); destroyed through DestroyAnimatedPropertyEvaluator, which
    // clears the holder's pointer.
    virtual IAnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(const FloatCurve* curves, size_t count,
                                                                        ScriptingObjectPtr object)
    {
        return nullptr;
    }
    virtual void DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator** evaluator) {}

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
