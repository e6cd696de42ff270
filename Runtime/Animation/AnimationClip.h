// AnimationClip (ClassID 74): keyframed animation. It holds the editable
// curve lists (rotation, Euler, position and scale curves by transform path,
// float curves by path, class and attribute, object-reference curves), its
// events in ascending time, and the runtime form, the muscle clip constant,
// built in the clip's own chained allocator, with the binding constant that
// names what each runtime curve drives.
//
// Users (animators, controllers) link with the motion's user list and are
// told "OnDidModifyMotion" after every load and every rename that changes the
// name, and "OnDidDeleteMotion" before the clip goes. Main thread; reading
// may run on the loading thread before the clip is handed over.
#pragma once

#include "Runtime/Animation/AnimationClipBindingConstant.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Animus/AnimusAllocator.h"
#include "Runtime/Animation/Animus/ClipMuscle.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/AnimationCurve.h"
#include "Runtime/Utilities/Math/CompressedAnimationCurve.h"

#include <cstdint>
#include <utility>

class AnimationClip;
class Animator;
class MonoScript;
struct TypeRecord;

// The stored forms of the curve records: AnimationClip.cpp.
struct QuaternionCurve
{
    AnimationCurveQuat curve{kMemAnimation};
    core::string path;

    static const char* GetTypeString() { return "QuaternionCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct Vector3Curve
{
    AnimationCurveVec3 curve{kMemAnimation};
    core::string path;

    static const char* GetTypeString() { return "Vector3Curve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct FloatCurve
{
    static const char* GetTypeString() { return "FloatCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    AnimationCurve curve{kMemAnimation};
    core::string attribute;
    core::string path;
    // The owning class; null for none.
    const TypeRecord* classID = nullptr;
    PPtr<MonoScript> script;
};

struct PPtrKeyframe
{
    float time = 0.0f;
    PPtr<Object> value;

    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct PPtrCurve
{
    static const char* GetTypeString() { return "PPtrCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    dynamic_array<PPtrKeyframe> curve{kMemAnimation};
    core::string attribute;
    core::string path;
    const TypeRecord* classID = nullptr;
    PPtr<MonoScript> script;
};

// The stretch of clip time an animator advanced a clip over this frame, and
// what the fired events hand on.
struct ClipEventWindow
{
    AnimationClip* clip = nullptr;
    // May exceed the duration when the clip loops.
    float currentTime = 0.0f;
    float previousTime = 0.0f;
    AnimatorStateInfo stateInfo;
    AnimatorClipInfo clipInfo;
    // Signed playback speed; only its sign bit matters here.
    float speed = 1.0f;
    bool fireZeroTimeEventsOnLastLoopPass = false;
};

// Sends one event to the receiver's scripts (the animation event call);
// answers 0 when the receiver's game object is inactive, else 1.
typedef int (*AnimationEventInvoker)(AnimationEvent& event, Animator* receiver, const void* legacyState,
                                     const AnimatorStateInfo* stateInfo, const AnimatorClipInfo* clipInfo);

class AnimationClip : public Motion
{
    DOROD_DECLARE_OBJECT(AnimationClip, Motion)
    DOROD_DECLARE_SERIALIZE(AnimationClip)
public:
    typedef dynamic_array<QuaternionCurve> QuaternionCurves;
    typedef dynamic_array<Vector3Curve> Vector3Curves;
    typedef dynamic_array<FloatCurve> FloatCurves;
    typedef dynamic_array<PPtrCurve> PPtrCurves;
    typedef dynamic_array<AnimationEvent> Events;

    // Constructed by the class factory (16-byte aligned) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    AnimationClip(MemLabel label, ObjectCreationMode mode);
    // Clears the muscle clip, frees the blob allocator's blocks, then the
    // binding arrays, the events and the curve lists.
    ~AnimationClip() override;

    static void InitializeClass();
    static void CleanupClass();

    // "OnDidDeleteMotion" to the users, then unlinks them.
    void CleanupBeforeDestroy() override;
    // "OnDidModifyMotion" to the users; the range is computed afresh.
    void AwakeAfterLoad(int awakeMode) override;
    // "OnDidModifyMotion" when the name changes.
    void SetName(const char* name) override;

    // The muscle clip's figures; 0, zero vectors and false without one.
    float GetDuration() override;
    float GetAverageAngularSpeed() override;
    Vector3f GetAverageSpeed() override;
    // length(v) x (1 + (w / 2)^2) with v the average speed and w the
    // angular speed.
    float GetEffectiveSpeed() override;
    // Whether humanoid curves (past the motion and root curves) animate.
    bool HasMuscleCurves() override;
    bool IsLoopTime() override;
    bool IsLegacy() override { return m_Legacy; }

    // A new array under label 70 holding the clip's instance ID.
    dynamic_array<int32_t> CollectAnimationClips();

    // (start, stop), computed once after each load from the muscle clip
    // (unless legacy), the curves and the events; (0, 1) when empty.
    std::pair<float, float> GetRange();
    float GetLength() { return GetRange().second; }

    // The constant when it is set and its size is not 0.
    const animus::ClipMuscleConstant* GetMuscleClip() const;
    bool HasMuscleClip() const { return GetMuscleClip() != nullptr; }

    // Fires through invoke (the animation event call unless a caller gives
    // another) the events that fall inside window; see AnimationClip.cpp for
    // the passes of a looping clip.
    void FireAnimationEvents(const ClipEventWindow& window, Animator* receiver,
                             AnimationEventInvoker invoke = &InvokeAnimationEvent);

    // Record i from rotation curve i; logs once per call when a curve
    // starts below 0 (the stored form cannot keep negative times).
    void CompressRotationCurves(dynamic_array<CompressedAnimationCurve>& output) const;
    // m_RotationCurves becomes the decoded records.
    void DecompressRotationCurves(const dynamic_array<CompressedAnimationCurve>& records);

    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetEulerCurves() { return m_EulerCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    PPtrCurves& GetPPtrCurves() { return m_PPtrCurves; }
    Events& GetEvents() { return m_Events; }
    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }
    animus::memory::ChainedAllocator& GetBlobAllocator() { return m_BlobAllocator; }

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    bool IsCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    void SetLegacy(bool legacy) { m_Legacy = legacy; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    const AABB& GetBounds() const { return m_Bounds; }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }

    // Places constant (built in the blob allocator) as the muscle clip with
    // its stored size.
    void SetMuscleClip(animus::ClipMuscleConstant* constant, uint32_t size)
    {
        m_MuscleClip = constant;
        m_MuscleClipSize = size;
    }
    // The constant whether or not its size is 0 (the Motion queries).
    animus::ClipMuscleConstant* GetMuscleClipConstant() { return m_MuscleClip; }

private:
    template<class TransferFunction>
    void TransferMuscleClip(TransferFunction& transfer);
    void CheckMuscleClip();
    // "MotionT.x" ... "MotionQ.w" of Animator curves become "RootT.x" ...
    void RenameMotionCurvesToRoot();

    animus::memory::ChainedAllocator m_BlobAllocator;
    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int32_t m_WrapMode = 0;
    QuaternionCurves m_RotationCurves{kMemAnimation};
    Vector3Curves m_EulerCurves{kMemAnimation};
    Vector3Curves m_PositionCurves{kMemAnimation};
    Vector3Curves m_ScaleCurves{kMemAnimation};
    FloatCurves m_FloatCurves{kMemAnimation};
    PPtrCurves m_PPtrCurves{kMemAnimation};
    Events m_Events{kMemAnimation};
    bool m_Legacy = false;
    animus::ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
    AnimationClipBindingConstant m_ClipBindingConstant;
    std::pair<float, float> m_CachedRange{0.0f, 0.0f};
    AABB m_Bounds{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};
};
