// The animator's binding and its two evaluation passes.
//
// Binding (main thread): the clips of the bound outputs are bound under the
// avatar root through the generic binding cache; the animator keeps the
// binding set's value table, the defaults captured at binding, the arrays
// each pass evaluates into and the avatar memory (the root's world pose, the
// first-evaluation flag).
//
// A pass gathers one job per animator over the outputs of a director stage,
// runs the per-animator work on the worker threads (one invocation per job)
// and the script-facing steps (events, behaviour messages, root motion,
// property writes) on the main thread between them. Transform writes run one
// job per group of animators that share a transform hierarchy, so no two
// jobs write one hierarchy.
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/AnimationPlayableOutput.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/AnimatorRootMotion.h"
#include "Runtime/Animation/AnimatorSkinning.h"
#include "Runtime/Animation/AnimatorTransformBindings.h"
#include "Runtime/Animation/Animus/AvatarConstant.h"
#include "Runtime/Animation/Animus/ClipMotion.h"
#include "Runtime/Animation/Animus/ControllerMemory.h"
#include "Runtime/Animation/Animus/ControllerConstant.h"
#include "Runtime/Animation/Animus/MotionOutput.h"
#include "Runtime/Animation/Animus/MotionOutputBlend.h"
#include "Runtime/Animation/Animus/SkeletonPose.h"
#include "Runtime/Animation/Animus/HumanIK.h"
#include "Runtime/Animation/Animus/HumanRetarget.h"
#include "Runtime/Animation/Animus/HumanRootMotion.h"
#include "Runtime/Animation/Animus/RuntimeMemories.h"
#include "Runtime/Animation/Animus/ValueArray.h"
#include "Runtime/Animation/Animus/ValueArrayBlend.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/ClipBindingSet.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Director/DirectorScheduler.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformWorldMath.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <algorithm>
#include <cmath>
#include <new>

// What an animator holds while initialized.
struct AnimatorBindingData
{
    // The destructor frees the arrays, poses, human records and the clip set built by the animator
    // through this allocator, so whatever is stored in those pointers has to be allocated from it.
    animus::memory::AnimusAllocator allocator{kMemAnimation};
    // The set the bindings were made for; ownSet when the animator built it.
    const ClipBindingSet* set = nullptr;
    // Stays null when the set is the controller's own. The destructor releases this pointer and
    // not set, so a set borrowed from the controller is left to the controller.
    ClipBindingSet* ownSet = nullptr;
    animation::ControllerBindings bindings;
    // A humanoid rig's bone transforms (empty for generic rigs).
    animation::AvatarBindings avatarBindings;
    // The avatar made for an animator without one (with a transform
    // hierarchy): no skeleton, no human, no root-motion node, an identity
    // root.
    animus::AvatarConstant genericAvatar;
    // The transform the clips' bindings are resolved under. It can be the animator's own transform
    // or another one, and ApplyRootMotion compares the two before it writes root values to the
    // animator's transform.
    Transform* avatarRoot = nullptr;
    // One entry per value table entry, constructed in place in a raw block. The destructor hands
    // the block back without running destructors on the entries.
    GenericBinding* valueBindings = nullptr;
    // The set's value table without the dropped bindings' values, when
    // any were dropped.
    animus::ValueArrayConstant* keptTable = nullptr;
    // The starting point of both passes: it is copied over values before the playables run, so a
    // value no playable writes keeps what the bound object held at binding.
    animus::ValueArray* defaults = nullptr;
    animus::ValueArray* values = nullptr;
    // Set to false throughout before an evaluation and passed along with values, both to the
    // playables and to the layer blend.
    animus::ValueArrayMask* mask = nullptr;
    // Used when an animator has several inputs or a single one whose weight is not 1. A lone input
    // at weight 1 evaluates straight into values and leaves this untouched.
    animus::ValueArray* scratch = nullptr;
    animus::ValueArrayMask* scratchMask = nullptr;
    animus::MotionOutput motion;
    animus::MotionOutput scratchMotion;
    // Holds pointers to the table, the defaults and valueBindings of this object, so it is good
    // only as long as the object lives. It is kept after Rebind because EvaluateInputs binds newly
    // connected playables with it later.
    AnimationPlayableBindingContext bindingContext;
    // Its avatarConstant can point at genericAvatar inside this very object, so the object has to
    // stay at one address while the context is in use.
    AnimationPlayableEvaluationContext evaluationContext;
    // The avatar input and memory.
    float deltaTime = 0.0f;
    // Copied from the animator at the start of a prepare pass. When false, the clips' velocities
    // are the frame's move and are divided by the delta time before use.
    bool linearVelocityBlending = false;
    // World pose of the animator. StoreWorldPose reads it from the transform at the start of a
    // job, EvaluateRootMotion then advances position and rotation by the frame's move, and
    // ApplyBuiltinRootMotion writes the result back to the transform.
    Vector3f avatarPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf avatarRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3f avatarScale = Vector3f(1.0f, 1.0f, 1.0f);
    // Cleared only by a pass with a non-zero time: in WriteProperties, or at the end of the
    // prepare pass for a hidden animator. While it is true, a completely culled animator still
    // gets its prepare pass.
    bool firstEval = true;
    // True from the moment WriteSkeletonPose has filled both poses until the next prepare pass.
    // Skinning reads globalPose while it is set and falls back to the default pose otherwise.
    bool skeletonPoseOutputReady = false;
    // The workspace flag: the write pass evaluated a pose to write.
    bool transformsNeedWriting = false;
    // The root motion of the prepare pass, in world space.
    Vector3f deltaPosition = Vector3f(0.0f, 0.0f, 0.0f);
    // Besides being reported to callers, a velocity and angular velocity of exactly zero tell
    // ApplyBuiltinRootMotion that there is nothing to write.
    Vector3f velocity = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f angularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    // The values of each kind in the form the writers take.
    dynamic_array<Vector3f> positions{kMemAnimation};
    dynamic_array<Quaternionf> rotations{kMemAnimation};
    dynamic_array<Vector3f> scales{kMemAnimation};
    // Sized at binding from the same table as values, like the other four arrays here, which is
    // why the write loops index values without a bounds check.
    dynamic_array<float> floats{kMemAnimation};
    // The value table carries object references as integers; they are converted back to instance
    // ids just before the properties are written.
    dynamic_array<InstanceID> objects{kMemAnimation};
    // Without a transform hierarchy: per skeleton node its position,
    // rotation and scale value indices (-1 for none), and the skeleton pose
    // the write pass evaluates (local, and global under the avatar root).
    dynamic_array<int32_t> nodeValues{kMemAnimation};
    // Created only for a rig without a transform hierarchy whose avatar has both a skeleton with
    // nodes and a default pose. WriteSkeletonPose does nothing when either pose is null.
    animus::SkeletonPose* localPose = nullptr;
    animus::SkeletonPose* globalPose = nullptr;
    // A humanoid rig's evaluation records: the human pose the write pass
    // evaluates (the workspace's), its retargeting onto the human skeleton
    // (the output's poses) and the avatar skeleton pose its bones are
    // written from (the workspace's); null for generic rigs.
    bool humanoid = false;
    // The four records below exist together or not at all: if one of them, or a pose inside the
    // workspace, could not be made, Rebind releases the whole group.
    animus::AvatarEvaluationInput* avatarInput = nullptr;
    animus::AvatarEvaluationOutput* avatarOutput = nullptr;
    animus::AvatarEvaluationWorkspace* avatarWorkspace = nullptr;
    animus::AvatarMemory* avatarMemory = nullptr;
    // The workspace flags of the IK passes.
    bool firstIKPass = false;
    // Tells HumanIKJob whether to solve this animator. It is true for the solve that follows
    // retargeting, then set per layer to whether that layer has an IK pass.
    bool ikNeeded = false;

    bool HasHumanRecords() const
    {
        return avatarInput != nullptr && avatarOutput != nullptr && avatarWorkspace != nullptr &&
               avatarMemory != nullptr;
    }
    // Destroys the records in the reverse order of their creation and nulls the pointers, so
    // HasHumanRecords turns false and the destructor's later call finds nothing to free twice.
    // Generic rigs come through here with null pointers.
    void ReleaseHumanRecords()
    {
        animus::DestroyAvatarMemory(avatarMemory, allocator);
        animus::DestroyAvatarEvaluationWorkspace(avatarWorkspace, allocator);
        animus::DestroyAvatarEvaluationOutput(avatarOutput, allocator);
        animus::DestroyAvatarEvaluationInput(avatarInput, allocator);
        avatarMemory = nullptr;
        avatarWorkspace = nullptr;
        avatarOutput = nullptr;
        avatarInput = nullptr;
    }

    // The value arrays go before keptTable, the table they may have been created from, and the
    // owned clip set goes last because its value table is the one used when no binding was
    // dropped.
    ~AnimatorBindingData()
    {
        ReleaseHumanRecords();
        animus::DestroySkeletonPose(globalPose, allocator);
        animus::DestroySkeletonPose(localPose, allocator);
        animus::DestroyValueArrayMask(scratchMask, allocator);
        animus::DestroyValueArray(scratch, allocator);
        animus::DestroyValueArrayMask(mask, allocator);
        animus::DestroyValueArray(values, allocator);
        animus::DestroyValueArray(defaults, allocator);
        animus::DestroyValueArrayConstant(keptTable, allocator);
        if (valueBindings != nullptr)
            allocator.Deallocate(valueBindings);
        ReleaseClipBindingSet(ownSet, allocator);
    }
};

namespace
{
// The first animation playable below source by the output's port.
AnimationPlayable* EvaluationRootPlayable(Playable* source, int32_t port)
{
    if (source == nullptr)
        return nullptr;
    // An animation playable is its own evaluation root; for another kind the port picks the input
    // to search below. Binding, unbinding and both passes resolve the root through here, so they
    // agree on the tree.
    if (source->GetDataKind() == kPlayableDataAnimation)
        return static_cast<AnimationPlayable*>(source);
    return AnimationPlayable::FirstAnimationInput(source, port);
}

// Unbinds playable and every animation playable below it.
void EvaluationUnbindTree(Playable* playable)
{
    if (playable == nullptr)
        return;
    if (playable->GetDataKind() == kPlayableDataAnimation)
        static_cast<AnimationPlayable*>(playable)->DeallocateBindings();
    // Recursion goes through playables of other kinds too, so an animation playable behind one of
    // them is reached. An unconnected input arrives as null and ends at the test above.
    for (int32_t port = 0; port < playable->GetInputCount(); ++port)
        EvaluationUnbindTree(playable->GetInput(port));
}

// Binds playable and every animation playable below it; only those that
// ask for it unless all.
void EvaluationBindTree(Playable* playable, const AnimationPlayableBindingContext& context, bool all)
{
    if (playable == nullptr)
        return;
    if (playable->GetDataKind() == kPlayableDataAnimation)
    {
        AnimationPlayable* animation = static_cast<AnimationPlayable*>(playable);
        // With all false, a playable that is bound and unflagged is left alone. Connect one new
        // clip beside three bound ones and only the new clip passes this test, through its missing
        // bindings.
        if (all || animation->GetNeedsRebinding() || !animation->AreBindingsAllocated())
        {
            // Old bindings are dropped before new ones are made, so Bind starts from an unbound
            // playable whether this is a first binding or a repeat.
            animation->DeallocateBindings();
            animation->Bind(context);
        }
        // The flag can be cleared before the inputs are visited because the loop below walks the
        // whole subtree in this same call, whether or not this playable itself was bound again.
        animation->ClearSubtreeNeedsRebinding();
    }
    for (int32_t port = 0; port < playable->GetInputCount(); ++port)
        EvaluationBindTree(playable->GetInput(port), context, all);
}

// A change below marks the root's subtree flag, so the root answers for
// its tree.
bool EvaluationTreeNeedsRebinding(const AnimationPlayable& root)
{
    // A test of three flags on the root, cheap enough for EvaluateInputs to make in both passes;
    // the tree is walked only when it says yes.
    return root.GetNeedsRebinding() || root.GetSubtreeNeedsRebinding() || !root.AreBindingsAllocated();
}

// Returns a unit quaternion, or identity when the length is near zero. The comparison is negated
// so that a NaN length also ends in identity. Example: (0, 0, 0, 2) has squared length 4 and
// inverse 0.5, which gives (0, 0, 0, 1).
Quaternionf EvaluationNormalizedOrIdentity(const Quaternionf& q)
{
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(lengthSquared > 1e-30f))
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    const float inverse = 1.0f / std::sqrt(lengthSquared);
    return Quaternionf(q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse);
}

// Expects a unit quaternion; another length would scale the result. Example: a quarter turn about
// y, q = (0, 0.7071, 0, 0.7071), on (0, 0, 1) gives c = (0.7071, 0, 0) and cc = (0, 0, -0.5), so
// the result is (1, 0, 0).
Vector3f EvaluationRotate(const Quaternionf& q, const Vector3f& v)
{
    // v + 2w (u x v) + 2 u x (u x v), u the vector part.
    const Vector3f u(q.x, q.y, q.z);
    const Vector3f c(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    const Vector3f cc(u.y * c.z - u.z * c.y, u.z * c.x - u.x * c.z, u.x * c.y - u.y * c.x);
    return Vector3f(v.x + 2.0f * (q.w * c.x + cc.x), v.y + 2.0f * (q.w * c.y + cc.y), v.z + 2.0f * (q.w * c.z + cc.z));
}

// The change-message interest bit of transforms animated in the physics
// update mode.
constexpr uint32_t kAnimatorPhysicsInterestFlag = 0x40;

// The custom binding number of a renderer's material properties.
constexpr int32_t kAnimatorMaterialPropertyBinding = 22;

// The 2D and 3D bodies read this record from "OnAnimatorMoveBuiltin".
struct AnimatorBuiltinRootMotion
{
    Vector3f deltaPosition;
    // The rotation the root should have after the move, not a turn to add, whereas deltaPosition
    // is the move alone.
    Quaternionf rotation;
    float gravityWeight;
    // Starts false. A receiver that sets it has taken the motion over, and ApplyBuiltinRootMotion
    // then leaves the transform alone.
    bool handled;
};
} // namespace

// One animator's work in one pass.
struct AnimatorEvaluationJob
{
    // The key WriteTransformGroups sorts and groups by. It is null when the game object has no
    // transform, and such jobs fall into one common group.
    TransformHierarchy* hierarchy = nullptr;
    uint32_t index = 0;
    // Passed to the transform setters with each write, and non-zero only for an animator that
    // animates physics.
    uint64_t extraChangeBits = 0;
    Animator* animator = nullptr;
    // The root is kept as a handle and resolved again where it is used, so an input whose playable
    // no longer resolves is skipped instead of followed through a dangling pointer.
    struct Input
    {
        float weight;
        PlayableHandle root;
    };
    dynamic_array<Input> inputs{kMemTempJobAlloc};
    // Filled by PrepareJob on a worker, then read and emptied by FireAnimationEvents on the main
    // thread once the job group has been waited for.
    dynamic_array<ClipEventWindow> events{kMemTempJobAlloc};
};

// The steps of both passes, without state of its own: state lives in the jobs and in the
// animators' binding data. Prepare runs PrepareJob, events, behaviour messages and root motion.
// Write runs WritePoseJob, then for humanoids retargeting, IK and bone writes, then the remaining
// transforms and the properties. The main-thread steps call into scripts, which may drop an
// animator's bindings, so the functions test IsInitialized again before they touch binding data.
struct AnimatorEvaluationPass
{
    static void BuildJobList(PlayableOutput* const* outputs, int32_t count, bool prepare, bool forced,
                             dynamic_array<AnimatorEvaluationJob>& jobs);
    static void PrepareJob(void* userData, uint32_t index);
    static void WritePoseJob(void* userData, uint32_t index);
    static void WriteTransformsJob(void* userData, uint32_t index);
    static void WriteTransformGroups(dynamic_array<AnimatorEvaluationJob>& jobs,
                                     const dynamic_array<uint32_t>& members);
    static void RetargetJob(void* userData, uint32_t index);
    static void HumanIKJob(void* userData, uint32_t index);
    static void EvaluateInputs(AnimatorEvaluationJob& job, bool prepare);
    static void StoreWorldPose(AnimatorEvaluationJob& job);
    static void WriteTransforms(AnimatorEvaluationJob& job);
    static void WriteSkeletonPose(Animator& animator, uint64_t extraChangeBits);
    static void WriteProperties(Animator& animator, float passTime);
    static void FireAnimationEvents(Animator& animator, AnimatorEvaluationJob& job);
    static bool SendBehaviourMessages(Animator& animator, uint32_t mask);
    static void ApplyRootMotion(Animator& animator);
    static void EvaluateRootMotion(AnimatorBindingData& data);
    static void ApplyBuiltinRootMotion(Animator& animator);
    static void DoIKPass(Animator& animator, int32_t layer);
    static bool IsHumanoid(const Animator& animator);
    static bool AnyLayerHasIKPass(Animator& animator, int32_t layer);
    static float PassTime(const Animator& animator, float graphTime);
};

Animator::~Animator()
{
    // Destroyed without its clean-up (a failed load): the bindings go.
    m_WritingProperties = false;
    delete m_BindingData;
    m_BindingData = nullptr;
}

// Stores the flag and, when a hidden animator becomes visible, evaluates its own output at once
// instead of leaving the old pose up until the next pass. An animator that is not in the manager
// only gets the flag.
void Animator::SetVisible(bool visible)
{
    const bool becameVisible = visible && !m_Visible;
    m_Visible = visible;
    if (!IsAddedToManager())
        return;
    // A newly visible animator shows its pose at once.
    const DirectorScheduler* director = GetDirectorScheduler();
    if (becameVisible)
    {
        // A still frame or a graph gone: nothing to show, and the playables
        // keep their culling.
        if (director == nullptr || director->GetFrameSample().deltaTime == 0.0f || !m_Graph.IsValid())
            return;
        if (!IsInitialized())
            Rebind();
        if (IsInitialized())
        {
            // Read before firstEval is set to true on the next line, or it would come out true in
            // every case. A completely culled animator got no prepare pass while hidden, so it
            // needs one now; the other modes kept preparing and need just the write.
            const bool prepare = m_CullingMode == kCullCompletely || GetFirstEval();
            m_BindingData->firstEval = true;
            m_BindingData->skeletonPoseOutputReady = false;
            PlayableOutput* own = m_OwnOutput.Get();
            if (own != nullptr && m_OwnControllerPlayable.IsValid())
            {
                // Only the animator's own output is evaluated here, and forced, so the enabled and
                // manager tests in BuildJobList are passed over.
                PlayableOutput* outputs[1] = {own};
                EvaluateBoundOutputs(outputs, 1, prepare, true, true);
            }
        }
    }
    PushCullingToPlayables();
}

bool Animator::IsInitialized() const
{
    return m_BindingData != nullptr;
}

Vector3f Animator::GetDeltaPosition() const
{
    return m_BindingData != nullptr ? m_BindingData->deltaPosition : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f Animator::GetVelocity() const
{
    return m_BindingData != nullptr ? m_BindingData->velocity : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f Animator::GetAngularVelocity() const
{
    return m_BindingData != nullptr ? m_BindingData->angularVelocity : Vector3f(0.0f, 0.0f, 0.0f);
}

bool Animator::GetFirstEval() const
{
    return m_BindingData != nullptr && m_BindingData->firstEval;
}

// The values of the last pass, or the defaults before the first one; null while unbound. The
// pointer dies with the bindings, so a caller should not keep it across a rebind.
const animus::ValueArray* Animator::GetEvaluatedValues() const
{
    return m_BindingData != nullptr ? m_BindingData->values : nullptr;
}

// Drops the binding data and unbinds the playables but leaves the graph, the outputs and the
// controller playable standing, so Rebind can bind the same playables again.
void Animator::ReleaseControllerBindings()
{
    // The fence's jobs read what goes now.
    WaitForJobGroup(m_JobFence);
    if (m_BindingData != nullptr)
    {
        AnimatorBindingData* data = m_BindingData;
        // The member is nulled before the delete, so IsInitialized already answers false while the
        // data is being torn down.
        m_BindingData = nullptr;
        delete data;
    }
    m_MotionUsers.Clear();
    // The own controller playable is unbound explicitly because it need not be the source of a
    // bound output; the loop below covers the trees that are.
    if (AnimatorControllerPlayable* own = GetOwnControllerPlayable())
        EvaluationUnbindTree(own);
    for (const BoundOutput& bound : m_BoundOutputs)
        if (PlayableOutput* output = bound.output.Get())
            EvaluationUnbindTree(EvaluationRootPlayable(output->GetUsableSource(), output->GetSourcePort()));
}

// Takes the animator back to the unbound state. Nothing binds it again here: BuildJobList calls
// Rebind when the next pass meets an unbound animator.
void Animator::ClearBindings()
{
    // WriteBoundProperties reads the arrays of the binding data while this flag is set. A property
    // write that leads back here must not free those arrays under it, so the call is ignored.
    if (m_WritingProperties)
        return;
    // Whatever took something from the animator lets go of it first.
    GetEventManager().InvokeEvent(*this, 3);
    DropStaleOutputs();
    ReleaseControllerBindings();
    // Outside the manager the animator no longer takes part in unforced passes, so its graph is
    // stopped and its controller playable released as well. Inside the manager both are kept for
    // the next binding.
    if (!IsAddedToManager() && m_Graph.IsValid())
    {
        if (PlayableGraph* graph = m_Graph.Get())
            graph->Stop();
        ReleaseControllerPlayable();
    }
    m_AvatarUser.Unlink();
}

// Builds the complete binding data in a local object and stores it in m_BindingData only when
// nothing can fail any more. An early return leaves the animator unbound, and a later pass tries
// again. It does nothing for an inactive game object or while properties are being written.
void Animator::Rebind()
{
    if (m_WritingProperties || GetGameObjectPtr() == nullptr || !GetGameObjectPtr()->IsActive())
        return;
    ClearBindings();
    Avatar* avatar = m_Avatar.Get();
    const animus::AvatarConstant* avatarConstant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    // Linked before the checks that can end the binding, so the avatar knows of this animator even
    // when it stays unbound. ClearBindings removes the link.
    if (avatar != nullptr)
        avatar->GetUserList().AddUser(m_AvatarUser);
    // Without an avatar the animator's own hierarchy is the rig.
    if (avatarConstant == nullptr && !m_HasTransformHierarchy)
        return;
    Transform* transform = GetGameObject().QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    // The graph and the controller playable have to exist before the bound outputs are read below,
    // since the own output may be the one that decides which clip set is used.
    CreateGraph();
    CreateControllerPlayable();
    DropStaleOutputs();
    animation::GenericAnimationBindingCache* cache = animation::GetGenericAnimationBindingCache();
    if (cache == nullptr)
        return;

    AnimatorBindingData* data = new AnimatorBindingData();
    // One bound output, the own one: the controller's set; otherwise one of
    // every bound output's clips.
    RuntimeAnimatorController* controller = m_Controller.Get();
    // The controller's set covers the controller's clips and nothing else. As soon as a second
    // output is bound, m_BoundOutputs.size() is 2 and a set is built from the clips of both trees
    // instead.
    if (m_BoundOutputs.size() == 1 && controller != nullptr && m_OwnControllerPlayable.IsValid() &&
        m_BoundOutputs[0].output.node == m_OwnOutput.node)
        data->set = controller->GetBindingSet();
    // Also reached when the controller was asked but had no set to give.
    if (data->set == nullptr)
    {
        AnimationClipVector clips(kMemTempAlloc);
        for (const BoundOutput& bound : m_BoundOutputs)
            if (PlayableOutput* output = bound.output.Get())
                if (AnimationPlayable* root =
                        EvaluationRootPlayable(output->GetUsableSource(), output->GetSourcePort()))
                {
                    root->CollectAnimationClips(clips);
                    // A change of what the trees play clears this set.
                    root->RegisterUser(m_MotionUsers);
                }
        dynamic_array<AnimationClip*> list(kMemTempAlloc);
        // A clip that does not resolve is still added, as null, so the list keeps the number and
        // order of the collected clips; only resolved clips are linked to the animator.
        for (const PPtr<AnimationClip>& clip : clips)
        {
            AnimationClip* resolved = clip.Get();
            list.push_back(resolved);
            if (resolved != nullptr)
                resolved->AddUser(m_MotionUsers);
        }
        data->ownSet = BuildClipBindingSet(list.data(), uint32_t(list.size()), data->allocator);
        data->set = data->ownSet;
    }
    // From here on a non-null table implies a non-null clipSet, which is why clipSet is read
    // without a test further down.
    const animus::ClipSet* clipSet = data->set != nullptr ? data->set->clipSet : nullptr;
    const animus::ValueArrayConstant* table = clipSet != nullptr ? clipSet->valueTable : nullptr;
    if (table == nullptr)
    {
        delete data;
        return;
    }

    const animus::Skeleton* skeleton = avatarConstant != nullptr ? avatarConstant->m_AvatarSkeleton.Get() : nullptr;
    // Without a transform hierarchy only the exposed transforms exist: the
    // root is the one whose children carry the most skeleton names.
    if (!m_HasTransformHierarchy && avatarConstant != nullptr)
        data->avatarRoot = &animation::FindAvatarRootByNames(*transform, avatarConstant->m_SkeletonNameIDArray.begin(),
                                                             avatarConstant->m_SkeletonNameIDArray.count);
    else
        data->avatarRoot = &animation::FindAvatarRoot(*transform, skeleton);
    // The avatar memory starts at the animator's world pose.
    data->avatarPosition = transform->GetPosition();
    data->avatarRotation = transform->GetRotation();
    data->avatarScale = transform->GetLossyScale();
    // A humanoid rig's bones are the human pose's, not its curves'.
    const bool humanoid = m_HasTransformHierarchy && avatar != nullptr && avatar->IsHuman();
    if (humanoid)
    {
        // The bone transforms have to be known before BuildControllerBindings runs, as it receives
        // them for a humanoid.
        animation::BuildAvatarBindings(*data->avatarRoot, *avatarConstant, data->avatarBindings);
        data->humanoid = true;
        // The human pose is retargeted only onto a skeleton of nodes.
        if (animus::HumanSkeletonWithNodes(*avatarConstant) != nullptr && skeleton != nullptr &&
            skeleton->m_NodeCount > 0)
        {
            data->avatarInput = animus::CreateAvatarEvaluationInput(*avatarConstant, data->allocator);
            data->avatarOutput = animus::CreateAvatarEvaluationOutput(*avatarConstant, data->allocator);
            data->avatarWorkspace = animus::CreateAvatarEvaluationWorkspace(*avatarConstant, true, data->allocator);
            data->avatarMemory = animus::CreateAvatarMemory(*avatarConstant, data->allocator);
            // If part of the group is missing the whole group goes. The rig stays marked humanoid
            // and keeps its bone bindings, but it evaluates no human pose and the retarget and IK
            // jobs pass it over.
            if (!data->HasHumanRecords() || data->avatarWorkspace->m_HumanPose == nullptr ||
                data->avatarWorkspace->m_SkeletonPose == nullptr)
                data->ReleaseHumanRecords();
        }
    }
    animation::BuildControllerBindings(*data->set, *data->avatarRoot, *cache, m_AllowConstantClipSamplingOptimization,
                                       data->bindings, m_HasTransformHierarchy ? nullptr : avatarConstant,
                                       humanoid ? &data->avatarBindings : nullptr, skeleton);
    animation::WatchBoundObjects(data->bindings);
    // The renderers whose material properties the curves drive.
    for (const BoundCurve& curve : data->bindings.floatBindings)
        if (curve.kind == kAnimatorMaterialPropertyBinding && curve.targetObject != nullptr)
        {
            // Several curves can drive one renderer, one per property for instance, so the id is
            // searched first and stored once.
            const InstanceID id = curve.targetObject->GetInstanceID();
            if (std::find(m_MaterialRenderers.begin(), m_MaterialRenderers.end(), id) == m_MaterialRenderers.end())
                m_MaterialRenderers.push_back(id);
        }

    // The transforms come last in the table and the dropped ones last among
    // them: the kept table is the table's first entries.
    const uint32_t dropped = data->bindings.droppedTransformBindings;
    // Example: a table of 10 entries with 3 dropped bindings is cloned down to its first 7. The
    // arrays created below then have no slots for the dropped transforms. A dropped count beyond
    // the table's size leaves the full table in use.
    if (dropped > 0 && dropped <= table->m_ValueArray.count)
    {
        data->keptTable = animus::CloneValueArrayConstant(*table, table->m_ValueArray.count - dropped, data->allocator);
        if (data->keptTable == nullptr)
        {
            delete data;
            return;
        }
        table = data->keptTable;
    }
    // All five are created from one table, so their per-kind counts match and values can be copied
    // between them or indexed with a shared index.
    data->defaults = animus::CreateValueArray(table, data->allocator);
    data->values = animus::CreateValueArray(table, data->allocator);
    data->mask = animus::CreateValueArrayMask(table, data->allocator);
    data->scratch = animus::CreateValueArray(table, data->allocator);
    data->scratchMask = animus::CreateValueArrayMask(table, data->allocator);
    // Deleting the half-built data is enough here: its destructor releases whatever was created so
    // far, and m_BindingData is still null from ClearBindings.
    if (data->defaults == nullptr || data->values == nullptr || data->mask == nullptr || data->scratch == nullptr ||
        data->scratchMask == nullptr)
    {
        delete data;
        return;
    }
    // The defaults are what the bound objects held.
    animus::ValueArray& defaults = *data->defaults;
    const animation::ControllerBindings& bound = data->bindings;
    // Both limits are tested because the captured defaults and the value array are sized by
    // different code; the shorter one ends the loop. The four loops below do the same.
    for (size_t i = 0; i < bound.defaultPositions.size() && i < defaults.m_PositionValues.count; ++i)
        defaults.m_PositionValues[i] =
            animus::float3{bound.defaultPositions[i].x, bound.defaultPositions[i].y, bound.defaultPositions[i].z, 0.0f};
    for (size_t i = 0; i < bound.defaultRotations.size() && i < defaults.m_QuaternionValues.count; ++i)
        defaults.m_QuaternionValues[i] = animus::float4{bound.defaultRotations[i].x, bound.defaultRotations[i].y,
                                                        bound.defaultRotations[i].z, bound.defaultRotations[i].w};
    for (size_t i = 0; i < bound.defaultScales.size() && i < defaults.m_ScaleValues.count; ++i)
        defaults.m_ScaleValues[i] =
            animus::float3{bound.defaultScales[i].x, bound.defaultScales[i].y, bound.defaultScales[i].z, 0.0f};
    for (size_t i = 0; i < bound.defaultFloats.size() && i < defaults.m_FloatValues.count; ++i)
        defaults.m_FloatValues[i] = bound.defaultFloats[i];
    for (size_t i = 0; i < bound.defaultObjects.size() && i < defaults.m_IntValues.count; ++i)
        defaults.m_IntValues[i] = int32_t(bound.defaultObjects[i]);
    // Before the first pass the evaluated values equal the defaults, so reading them, or
    // WriteDefaultValues writing the properties, gives what the objects held.
    animus::ValueArrayCopy(defaults, *data->values);

    // Per table entry, the binding it stands for (the floats, then the
    // object references, then the transforms, as the set lays them out).
    const uint32_t entries = table->m_ValueArray.count;
    if (entries > 0)
    {
        data->valueBindings =
            static_cast<GenericBinding*>(data->allocator.Allocate(sizeof(GenericBinding) * entries, alignof(GenericBinding)));
        if (data->valueBindings != nullptr)
        {
            // k runs on through the three loops. With 4 floats, 1 object and 9 entries, the floats
            // take 0 to 3, the object takes 4, and 5 to 8 become default bindings for the
            // transforms. Testing k against entries keeps a shortened table from being overrun.
            uint32_t k = 0;
            for (uint32_t i = 0; i < data->set->floatBindingCount && k < entries; ++i)
                new (&data->valueBindings[k++]) GenericBinding(data->set->floatBindings[i]);
            for (uint32_t i = 0; i < data->set->objectBindingCount && k < entries; ++i)
                new (&data->valueBindings[k++]) GenericBinding(data->set->objectBindings[i]);
            while (k < entries)
                new (&data->valueBindings[k++]) GenericBinding();
        }
    }
    // An optimised rig evaluates its skeleton pose: which values drive
    // which node, and the exposed transforms it writes.
    const animus::SkeletonPose* defaultPose = avatarConstant != nullptr ? avatarConstant->m_DefaultPose.Get() : nullptr;
    if (!m_HasTransformHierarchy && skeleton != nullptr && skeleton->m_NodeCount > 0 && defaultPose != nullptr)
    {
        // Three indices per node in the order position, rotation, scale, pointing into the value
        // arrays; WriteSkeletonPose reads them in that layout.
        data->nodeValues.assign(bound.nodeValues.begin(), bound.nodeValues.end());
        data->localPose = animus::CreateSkeletonPose(*skeleton, data->allocator);
        data->globalPose = animus::CreateSkeletonPose(*skeleton, data->allocator);
    }
    data->positions.resize_initialized(defaults.m_PositionValues.count, Vector3f(0.0f, 0.0f, 0.0f));
    data->rotations.resize_initialized(defaults.m_QuaternionValues.count, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    data->scales.resize_initialized(defaults.m_ScaleValues.count, Vector3f(1.0f, 1.0f, 1.0f));
    data->floats.resize_initialized(defaults.m_FloatValues.count, 0.0f);
    data->objects.resize_initialized(defaults.m_IntValues.count, kInstanceIDNone);

    AnimationPlayableBindingContext& binding = data->bindingContext;
    binding.valueConstant = table;
    binding.defaultValues = data->defaults;
    binding.clipSet = clipSet;
    binding.animator = this;
    binding.genericBindings = data->valueBindings;
    // Root motion needs both the animator's setting and a clip set that contains some. The result
    // is fixed at binding and copied into the evaluation context, so the playables' bindings and
    // their evaluation agree.
    binding.rootMotion = m_ApplyRootMotion && clipSet->rootMotion != 0;
    // A humanoid with its records evaluates its clips' human poses too.
    binding.human = data->HasHumanRecords();
    AnimationPlayableEvaluationContext& evaluation = data->evaluationContext;
    evaluation.valueConstant = table;
    evaluation.defaultValues = data->defaults;
    // This keeps avatarConstant non-null for a bound animator, so EvaluateRootMotion and the
    // retarget and IK jobs dereference it without a test.
    evaluation.avatarConstant = avatarConstant != nullptr ? avatarConstant : &data->genericAvatar;
    evaluation.rootPositionIndex = bound.rootPositionIndex;
    evaluation.rootRotationIndex = bound.rootRotationIndex;
    evaluation.rootScaleIndex = bound.rootScaleIndex;
    evaluation.rootTransformBound =
        bound.rootPositionIndex >= 0 || bound.rootRotationIndex >= 0 || bound.rootScaleIndex >= 0;
    evaluation.rootMotion = binding.rootMotion;
    evaluation.human = binding.human;
    // Published here because nothing below can fail any more; up to this line the other ways out
    // delete the data and leave the animator unbound.
    m_BindingData = data;

    // The playables' contexts.
    for (const BoundOutput& boundOutput : m_BoundOutputs)
        if (PlayableOutput* output = boundOutput.output.Get())
            if (AnimationPlayable* root = EvaluationRootPlayable(output->GetUsableSource(), output->GetSourcePort()))
            {
                // Binds with all set: bindings a playable may still hold belong to an earlier
                // table, even if nothing marked it for rebinding.
                EvaluationBindTree(root, binding, true);
                root->SetPoseRecord(evaluation, nullptr);
            }
}

// Bindings go first because they may use the controller's own clip set. The playable built for the
// old controller goes too, so the next Rebind creates a fresh one.
void Animator::OnControllerModified(Object* receiver, int, MessageData*)
{
    Animator& animator = *static_cast<Animator*>(receiver);
    animator.ClearBindings();
    animator.ReleaseControllerPlayable();
}

// Clears without binding again; the next pass that finds the animator unbound does that against
// the changed avatar.
void Animator::OnAvatarModified(Object* receiver, int, MessageData*)
{
    static_cast<Animator*>(receiver)->ClearBindings();
}

// While bound this is the constant the passes evaluate with, including the empty one made for an
// animator without an avatar. Unbound, such an animator gets null.
const animus::AvatarConstant* Animator::GetAvatarConstant() const
{
    if (m_BindingData != nullptr)
        return m_BindingData->evaluationContext.avatarConstant;
    const Avatar* avatar = m_Avatar.Get();
    return avatar != nullptr ? avatar->GetAsset() : nullptr;
}

// The users are told after the bindings are gone, so a receiver that asks the animator already
// sees it unbound.
void Animator::OnMotionModified(Object* receiver, int, MessageData*)
{
    Animator& animator = *static_cast<Animator*>(receiver);
    animator.ClearBindings();
    animator.m_Users.SendMessage(kOnDidDeleteMotion, nullptr);
}

// Swaps clips inside the existing controller playables and binds again at once, where
// OnControllerModified throws the playable away. An animator that was not bound gets the clips and
// is bound by a later pass.
void Animator::OnOverrideClipModified(Object* receiver, int, MessageData*)
{
    Animator& animator = *static_cast<Animator*>(receiver);
    // The controller playables put the controller's present clips into the
    // clip playables of the states they play.
    animator.DropStaleOutputs();
    // Iterates over a copy, so a change to the animator's own list during the calls does not
    // disturb the loop. The second loop below does the same.
    const dynamic_array<AnimatorControllerPlayable*> playables(animator.m_ControllerPlayables);
    for (AnimatorControllerPlayable* playable : playables)
        playable->ReassignClips();
    if (!animator.IsInitialized())
        return;
    // Done separately because Rebind can return before it clears anything, for example on an
    // inactive game object, and bindings to the replaced clips must not survive that.
    animator.ReleaseControllerBindings();
    animator.Rebind();
    AnimatorBindingData* data = animator.m_BindingData;
    if (data == nullptr)
        return;
    // Every controller playable binds its tree and takes the evaluation
    // context, the nested ones too.
    animator.DropStaleOutputs();
    const dynamic_array<AnimatorControllerPlayable*> rebound(animator.m_ControllerPlayables);
    for (AnimatorControllerPlayable* playable : rebound)
    {
        // With all false, the trees Rebind has just bound are skipped, and controller playables it
        // did not reach through a bound output are bound now.
        EvaluationBindTree(playable, data->bindingContext, false);
        playable->SetPoseRecord(data->evaluationContext, nullptr);
    }
}

// Restores the transforms to the state captured at binding but writes the properties from the last
// evaluated values, not from the defaults. Does nothing while unbound.
void Animator::WriteDefaultValues()
{
    AnimatorBindingData* data = m_BindingData;
    if (data == nullptr)
        return;
    // The properties keep what was last evaluated; the transforms go back.
    const animus::ValueArray& values = *data->values;
    for (size_t i = 0; i < data->floats.size(); ++i)
        data->floats[i] = values.m_FloatValues[i];
    for (size_t i = 0; i < data->objects.size(); ++i)
        data->objects[i] = InstanceID(values.m_IntValues[i]);
    m_WritingProperties = true;
    animation::WriteBoundProperties(data->bindings, data->floats.data(), data->objects.data());
    m_WritingProperties = false;
    // Writing properties can run code that releases the bindings by a way that does not honour the
    // flag, so the member is tested before the data is used again.
    if (m_BindingData == nullptr)
        return;
    // A humanoid's bones go back to their bind pose.
    animation::WriteAvatarBindPose(data->avatarBindings);
    const animation::ControllerBindings& bound = data->bindings;
    // With root motion on, the animator's own transform is passed along to be set apart from the
    // defaults, since its place comes from the motion applied so far. Null means no transform is
    // set apart.
    const Transform* own = m_ApplyRootMotion ? GetGameObject().QueryComponent<Transform>() : nullptr;
    animation::WriteTransformValues(bound, bound.defaultPositions.data(), bound.defaultRotations.data(),
                                    bound.defaultScales.data(), own, 0);
}

// Gives the delta time an animator advances by. In unscaled mode a graph delta of 0 with an
// unscaled delta of 0.016 still yields 0.016, so the animator keeps moving and its first
// evaluation counts as done. Without a time manager the graph's time is used.
float AnimatorEvaluationPass::PassTime(const Animator& animator, float graphTime)
{
    if (animator.GetUpdateMode() == Animator::kUpdateUnscaledTime)
        if (TimeManager* time = GetTimeManager())
            return time->GetUnscaledDeltaTime();
    return graphTime;
}

// Turns the outputs of a stage into jobs, binding unbound animators and pushing the playback speed
// on the way, so it has to run before any worker starts. Outputs without a target, a source or an
// animation root add nothing, and an animator that stays unbound is left out.
void AnimatorEvaluationPass::BuildJobList(PlayableOutput* const* outputs, int32_t count, bool prepare, bool forced,
                                          dynamic_array<AnimatorEvaluationJob>& jobs)
{
    for (int32_t i = 0; i < count; ++i)
    {
        PlayableOutput* output = outputs[i];
        if (output == nullptr || output->GetDataKind() != kPlayableDataAnimation)
            continue;
        Animator* animator = static_cast<AnimationPlayableOutput*>(output)->GetTarget();
        Playable* source = output->GetUsableSource();
        if (animator == nullptr || source == nullptr)
            continue;
        // A forced call, as SetVisible makes for its own output, skips the enabled and manager
        // tests but none of the others.
        if (!forced && !(animator->GetEnabled() && animator->IsAddedToManager()))
            continue;
        if (!animator->IsInitialized())
            animator->Rebind();
        // The speed is written into the controller's input here, ahead of the evaluation that
        // reads it, so a change made since the last pass takes effect in this one.
        if (animator->m_Controller.GetInstanceID() != kInstanceIDNone)
            if (AnimatorControllerPlayable* own = animator->GetOwnControllerPlayable())
                if (animus::ControllerInput* controllerInput = own->GetMemory().input)
                    controllerInput->m_Speed = animator->m_PlaybackSpeed;
        if (!animator->IsInitialized())
            continue;
        AnimatorBindingData& data = *animator->m_BindingData;
        // Hidden animators are culled per pass. Complete culling skips the prepare pass once the
        // first evaluation is over; a mode other than kCullAlwaysAnimate skips the write pass. A
        // mode that is neither of the two therefore keeps its state and root motion advancing
        // without writing a pose.
        if (!animator->IsVisible())
        {
            if (prepare && animator->GetCullingMode() == Animator::kCullCompletely && !data.firstEval)
                continue;
            if (!prepare && animator->GetCullingMode() != Animator::kCullAlwaysAnimate)
                continue;
        }
        AnimationPlayable* root = EvaluationRootPlayable(source, output->GetSourcePort());
        if (root == nullptr)
            continue;
        const AnimatorEvaluationJob::Input input{output->GetWeight(), root->GetHandle()};
        // With one bound output an animator can have no earlier job to join, so the search through
        // the job list is saved for those with more.
        if (animator->GetBoundOutputCount() > 1)
        {
            AnimatorEvaluationJob* existing = nullptr;
            for (AnimatorEvaluationJob& job : jobs)
                if (job.animator == animator)
                    existing = &job;
            if (existing != nullptr)
            {
                // The own controller's pose goes first and the others are laid over it in output
                // order. Outputs A, own, B make the job [A], then [own, A], then [own, A, B].
                if (root == static_cast<Playable*>(animator->GetOwnControllerPlayable()))
                    existing->inputs.insert(existing->inputs.begin(), input);
                else
                    existing->inputs.push_back(input);
                continue;
            }
        }
        // The reference is used only within this iteration, because the next emplace_back may move
        // the jobs in memory.
        AnimatorEvaluationJob& job = jobs.emplace_back();
        Transform* transform = animator->GetGameObject().QueryComponent<Transform>();
        job.hierarchy = transform != nullptr ? transform->GetHierarchy() : nullptr;
        job.index = transform != nullptr ? transform->GetNodeIndex() : 0;
        // Animating physics, its writes tell the systems of that kind.
        if (animator->GetUpdateMode() == Animator::kUpdateAnimatePhysics)
            job.extraChangeBits = GetTransformChangeDispatch().GetCombinedMask(1ull << kTransformChangeAnimatePhysics);
        job.animator = animator;
        job.inputs.push_back(input);
    }
}

// Reads the pose anew at the start of a job because scripts, physics or the root motion just
// applied may have moved the transform since it was last stored. Without a transform the previous
// pose stays.
void AnimatorEvaluationPass::StoreWorldPose(AnimatorEvaluationJob& job)
{
    AnimatorBindingData& data = *job.animator->m_BindingData;
    Transform* transform = job.animator->GetGameObject().QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    data.avatarPosition = transform->GetPosition();
    data.avatarRotation = transform->GetRotation();
    data.avatarScale = transform->GetLossyScale();
}

// Evaluates the job's inputs into values, mask and motion of the binding data. The caller has
// reset values and mask before, since the blend adds onto what is there. The prepare flag chooses
// between the playables' root motion evaluation and their full pose evaluation.
void AnimatorEvaluationPass::EvaluateInputs(AnimatorEvaluationJob& job, bool prepare)
{
    AnimatorBindingData& data = *job.animator->m_BindingData;
    const AnimationPlayableEvaluationContext& context = data.evaluationContext;
    AnimationPlayableEvaluationOutput output;
    output.values = data.values;
    output.mask = data.mask;
    output.motion = &data.motion;
    // A humanoid's pose pass evaluates its human pose as well.
    if (!prepare && data.HasHumanRecords())
    {
        // The human poses are reset here and not in WritePoseJob, so they are cleared only for
        // rigs whose records exist; the base pose is optional.
        output.humanPose = data.avatarWorkspace->m_HumanPose;
        output.humanBasePose = data.avatarWorkspace->m_BaseHumanPose;
        animus::HumanPoseReset(*output.humanPose);
        if (output.humanBasePose != nullptr)
            animus::HumanPoseReset(*output.humanBasePose);
    }
    auto run = [prepare, &context](AnimationPlayable& playable, AnimationPlayableEvaluationOutput& into) {
        if (prepare)
            playable.EvaluateRootMotion(context, AnimationPlayableEvaluationInput(), into);
        else
            playable.Evaluate(context, AnimationPlayableEvaluationInput(), into);
    };
    auto ready = [prepare, &data](AnimationPlayable& playable) {
        // New pose records are handed out in the prepare pass only. The binding check below runs
        // in both passes, because scripts run between them and can connect new playables.
        if (prepare && playable.HaveInputsChanged())
            playable.SetPoseRecord(data.evaluationContext, nullptr);
        if (EvaluationTreeNeedsRebinding(playable))
            EvaluationBindTree(&playable, data.bindingContext, false);
    };
    // Saves the scratch copy and the blend in the common case. The test is for exactly 1: a lone
    // input at 0.5 takes the path below and is laid over the defaults with weight 0.5.
    if (job.inputs.size() == 1 && job.inputs[0].weight == 1.0f)
    {
        if (AnimationPlayable* playable = static_cast<AnimationPlayable*>(job.inputs[0].root.Get()))
        {
            ready(*playable);
            run(*playable, output);
        }
        return;
    }
    // Each input into the scratch pose, then laid over the output with its
    // weight, in input order.
    for (const AnimatorEvaluationJob::Input& input : job.inputs)
    {
        AnimationPlayable* playable = static_cast<AnimationPlayable*>(input.root.Get());
        if (playable == nullptr)
            continue;
        ready(*playable);
        // The scratch arrays serve the inputs one after another, so they are reset for each one;
        // otherwise values and mask bits of the previous input would be blended in again with this
        // one's weight.
        animus::ValueArrayCopy(*data.defaults, *data.scratch);
        animus::SetValueMask(*data.scratchMask, false);
        animus::ResetMotionOutput(data.scratchMotion);
        AnimationPlayableEvaluationOutput scratch;
        scratch.values = data.scratch;
        scratch.mask = data.scratchMask;
        scratch.motion = &data.scratchMotion;
        run(*playable, scratch);
        animus::ValueArrayLayerBlend(animus::ValueBlendSlots::All(),
                                     data.defaults, *data.scratch, *data.scratchMask, false, *data.values, *data.mask,
                                     input.weight);
        // The prepare pass carries the root motion too, blended with the
        // same weight.
        if (prepare && context.rootMotion)
            animus::MotionOutputLerp(data.motion, data.scratchMotion, true, false, animus::FullHumanPoseMask(),
                                     input.weight);
    }
}

// Copies the animator's state into a frame record, lets the shared function below advance it and
// copies the results back. Needs deltaTime and linearVelocityBlending set for this pass and the
// world pose stored beforehand.
void AnimatorEvaluationPass::EvaluateRootMotion(AnimatorBindingData& data)
{
    animation::AnimatorRootMotionFrame frame;
    frame.deltaTime = data.deltaTime;
    frame.linearVelocityBlending = data.linearVelocityBlending;
    frame.firstEval = data.firstEval;
    frame.position = data.avatarPosition;
    frame.rotation = data.avatarRotation;
    frame.scale = data.avatarScale;
    animation::EvaluateAnimatorRootMotion(*data.evaluationContext.avatarConstant, data.motion, data.avatarInput,
                                          data.avatarOutput, data.avatarMemory, data.avatarWorkspace, frame);
    data.avatarPosition = frame.position;
    data.avatarRotation = frame.rotation;
    data.deltaPosition = frame.deltaPosition;
    data.velocity = frame.velocity;
    data.angularVelocity = frame.angularVelocity;
}

namespace animation
{
// Turns the blended motion output into a world space delta, velocities and a new root pose. The
// order matters: velocities become rates, the root correction adjusts them, the delta is measured
// with the starting rotation, and only then does the root move. The four human records may be null
// for a generic rig.
void EvaluateAnimatorRootMotion(const animus::AvatarConstant& avatar, animus::MotionOutput& motion,
                                animus::AvatarEvaluationInput* humanInput, animus::AvatarEvaluationOutput* humanOutput,
                                animus::AvatarMemory* humanMemory, const animus::AvatarEvaluationWorkspace* humanWorkspace,
                                AnimatorRootMotionFrame& frame)
{
    const float dt = frame.deltaTime;
    motion.m_DeltaTime = dt;
    // The clips leave the frame's move and turn in the velocities (already
    // rates when velocities are blended); as rates they give the frame's
    // delta back through the motion's delta time (0 for a still frame).
    if (!frame.linearVelocityBlending)
    {
        // Example: a move of 0.1 in a 0.02 second frame becomes a rate of 5, and 5 times 0.02
        // gives the 0.1 back. A zero delta time yields zero rates instead of a division by zero.
        const float inverse = dt != 0.0f ? 1.0f / dt : 0.0f;
        const animus::float4& v = motion.m_Velocity;
        const animus::float4& a = motion.m_AngularVelocity;
        motion.m_Velocity = animus::float4{v.x * inverse, v.y * inverse, v.z * inverse, 0.0f};
        motion.m_AngularVelocity = animus::float4{a.x * inverse, a.y * inverse, a.z * inverse, 0.0f};
    }
    // A generic rig has no lasting records, so these locals serve for the call and are lost at its
    // end; what has to survive goes back through frame.
    animus::AvatarEvaluationInput localInput;
    animus::AvatarEvaluationOutput localOutput;
    animus::AvatarMemory localMemory;
    animus::AvatarEvaluationInput& input = humanInput != nullptr ? *humanInput : localInput;
    animus::AvatarEvaluationOutput& output = humanOutput != nullptr ? *humanOutput : localOutput;
    animus::AvatarMemory& memory = humanMemory != nullptr ? *humanMemory : localMemory;
    // A copy of the caller's workspace, so that pointing m_MotionOutput at this motion on the copy
    // leaves the caller's workspace unchanged.
    animus::AvatarEvaluationWorkspace workspace;
    if (humanWorkspace != nullptr)
        workspace = *humanWorkspace;
    workspace.m_MotionOutput = &motion;
    input.m_DeltaTime = dt;
    memory.m_FirstEval = frame.firstEval;
    const Vector3f& s = frame.scale;
    // The root pose is loaded from the frame on each call, so a transform moved by something else
    // since the last pass is where the motion continues from.
    memory.m_AvatarX.t = animus::float3{frame.position.x, frame.position.y, frame.position.z, 0.0f};
    memory.m_AvatarX.q = animus::float4{frame.rotation.x, frame.rotation.y, frame.rotation.z, frame.rotation.w};
    memory.m_AvatarX.s = animus::float3{s.x, s.y, s.z, 0.0f};
    // The feet pivot corrects the velocity (humanoids only).
    animus::AvatarComputeRootX(avatar, input, memory, output, workspace);
    // The animator's own record of the move, in world space: the human's
    // scale, then the root's scale and rotation.
    const animus::Human* human = animus::HumanSkeletonWithNodes(avatar) != nullptr ? avatar.m_Human.Get() : nullptr;
    // Human motion is scaled by the human's own scale; a generic rig uses 1, which leaves the
    // clip's distances as they are.
    const float k = human != nullptr ? human->m_Scale : 1.0f;
    const animus::float3 move = animus::GetDeltaPosition(motion);
    // Example: k = 1, a root scale of 2 and a move of (0, 0, 0.1) give (0, 0, 0.2), and a root
    // turned a quarter about y carries that to (0.2, 0, 0). frame.rotation still holds the
    // rotation before this frame's turn here.
    frame.deltaPosition =
        EvaluationRotate(frame.rotation, Vector3f(k * move.x * s.x, k * move.y * s.y, k * move.z * s.z));
    const animus::float4& v = motion.m_Velocity;
    frame.velocity = EvaluationRotate(frame.rotation, Vector3f(k * v.x * s.x, k * v.y * s.y, k * v.z * s.z));
    const animus::float4& a = motion.m_AngularVelocity;
    // A turn has no length, so neither the human scale nor the root scale is applied to it, unlike
    // the linear velocity above.
    frame.angularVelocity = EvaluationRotate(frame.rotation, Vector3f(a.x, a.y, a.z));
    // The root moves by the frame's delta in the avatar memory.
    animus::AvatarIntegrateRootMotion(avatar, input, workspace, memory, output);
    const animus::xform& x = memory.m_AvatarX;
    frame.position = Vector3f(x.t.x, x.t.y, x.t.z);
    // Normalized so that rounding from repeated integration does not build up in the stored
    // rotation, and a degenerate one becomes identity.
    frame.rotation = EvaluationNormalizedOrIdentity(Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w));
}
} // namespace animation

// Worker side of the prepare pass for one animator: evaluates the root motion and collects the
// event windows, but writes no transform. The main thread fires the events and applies the motion
// after all jobs are done.
void AnimatorEvaluationPass::PrepareJob(void* userData, uint32_t index)
{
    AnimatorEvaluationJob& job = (*static_cast<dynamic_array<AnimatorEvaluationJob>*>(userData))[index];
    if (!job.animator->IsInitialized())
        return;
    StoreWorldPose(job);
    AnimatorBindingData& data = *job.animator->m_BindingData;
    // Zeroed before evaluation so that an animator without root motion, or with no playable left,
    // reports no movement instead of last frame's.
    data.deltaPosition = data.velocity = data.angularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    animus::ValueArrayCopy(*data.defaults, *data.values);
    animus::SetValueMask(*data.mask, false);
    animus::ResetMotionOutput(data.motion);
    EvaluateInputs(job, true);
    if (data.evaluationContext.rootMotion)
        EvaluateRootMotion(data);
    // The flag is set while this animator's events are being fired. A pass started from inside an
    // event handler collects no windows, which keeps events from firing within events.
    if (!job.animator->m_EventPass)
        for (const AnimatorEvaluationJob::Input& input : job.inputs)
            if (AnimationPlayable* playable = static_cast<AnimationPlayable*>(input.root.Get()))
                playable->CollectClipEventWindows(job.events, 1.0f);
}

// Worker side of the write pass for one animator. It evaluates the pose from the defaults again,
// because the prepare pass used the same arrays for its root motion evaluation.
void AnimatorEvaluationPass::WritePoseJob(void* userData, uint32_t index)
{
    AnimatorEvaluationJob& job = (*static_cast<dynamic_array<AnimatorEvaluationJob>*>(userData))[index];
    if (!job.animator->IsInitialized())
        return;
    StoreWorldPose(job);
    AnimatorBindingData& data = *job.animator->m_BindingData;
    animus::ValueArrayCopy(*data.defaults, *data.values);
    animus::SetValueMask(*data.mask, false);
    EvaluateInputs(job, false);
    // Set only after the evaluation has finished; WriteTransforms consumes the flag, so one
    // evaluated pose is written once.
    data.transformsNeedWriting = true;
}

// Pose output for a rig without transform hierarchy: evaluates the whole skeleton in memory, then
// writes the exposed transforms alone. The poses stay behind for GetSkeletonPoseForSkinning.
void AnimatorEvaluationPass::WriteSkeletonPose(Animator& animator, uint64_t extraChangeBits)
{
    AnimatorBindingData& data = *animator.m_BindingData;
    const animus::AvatarConstant* avatar = data.evaluationContext.avatarConstant;
    const animus::Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    const animus::SkeletonPose* defaultPose = avatar != nullptr ? avatar->m_DefaultPose.Get() : nullptr;
    if (skeleton == nullptr || defaultPose == nullptr || data.localPose == nullptr || data.globalPose == nullptr ||
        data.localPose->m_X.count == 0)
        return;
    // The default pose with the evaluated values over it, the root node at
    // the avatar root.
    const animus::ValueArray& values = *data.values;
    animus::SkeletonPoseCopy(*defaultPose, *data.localPose);
    // nodeValues holds three indices per node, so its size is divided by 3; the smaller count wins
    // if pose and indices disagree.
    const uint32_t nodes = std::min<uint32_t>(data.localPose->m_X.count, uint32_t(data.nodeValues.size() / 3));
    for (uint32_t n = 0; n < nodes; ++n)
    {
        animus::xform& x = data.localPose->m_X[n];
        // Node 2, for example, reads entries 6, 7 and 8. An index of -1 leaves that part of the
        // node at the default pose copied in above.
        const int32_t position = data.nodeValues[size_t(n) * 3];
        const int32_t rotation = data.nodeValues[size_t(n) * 3 + 1];
        const int32_t scale = data.nodeValues[size_t(n) * 3 + 2];
        if (position >= 0 && uint32_t(position) < values.m_PositionValues.count)
            x.t = values.m_PositionValues[uint32_t(position)];
        if (rotation >= 0 && uint32_t(rotation) < values.m_QuaternionValues.count)
            x.q = values.m_QuaternionValues[uint32_t(rotation)];
        if (scale >= 0 && uint32_t(scale) < values.m_ScaleValues.count)
            x.s = values.m_ScaleValues[uint32_t(scale)];
    }
    // The root node is set to identity after the loop, overriding whatever a curve gave it, so the
    // global pose comes out relative to the avatar root and not to the world.
    data.localPose->m_X[0] = animus::XFormIdentity();
    animus::SkeletonPoseLocalToGlobal(*skeleton, *data.localPose, *data.globalPose);
    for (const animation::ControllerBindings::ExposedTransform& entry : data.bindings.exposedTransforms)
    {
        if (entry.transform == nullptr || entry.node < 0 || uint32_t(entry.node) >= data.globalPose->m_X.count)
            continue;
        // The node's pose relative to the avatar root becomes the transform's local pose, so the
        // nodes between the two need no transforms of their own.
        const animus::xform& x = data.globalPose->m_X[uint32_t(entry.node)];
        entry.transform->SetLocalPosition(Vector3f(x.t.x, x.t.y, x.t.z), extraChangeBits);
        entry.transform->SetLocalRotation(EvaluationNormalizedOrIdentity(Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w)),
                                          extraChangeBits);
        // Scale is written only for entries marked for it; the others keep the local scale they
        // have.
        if (entry.scale)
            entry.transform->SetLocalScale(Vector3f(x.s.x, x.s.y, x.s.z), extraChangeBits);
    }
    data.skeletonPoseOutputReady = true;
}

void AnimatorEvaluationPass::WriteTransforms(AnimatorEvaluationJob& job)
{
    Animator& animator = *job.animator;
    if (!animator.IsInitialized())
        return;
    AnimatorBindingData& data = *animator.m_BindingData;
    // An animator whose pose was not evaluated, or was already written, has nothing to do.
    // Humanoids are written early, and this test lets them pass through the final round over all
    // jobs without a second write.
    if (!data.transformsNeedWriting)
        return;
    data.transformsNeedWriting = false;
    const animus::ValueArray& values = *data.values;
    if (!animator.m_HasTransformHierarchy)
    {
        WriteSkeletonPose(animator, job.extraChangeBits);
        return;
    }
    for (size_t i = 0; i < data.positions.size(); ++i)
        data.positions[i] = Vector3f(values.m_PositionValues[i].x, values.m_PositionValues[i].y,
                                     values.m_PositionValues[i].z);
    for (size_t i = 0; i < data.rotations.size(); ++i)
        data.rotations[i] = Quaternionf(values.m_QuaternionValues[i].x, values.m_QuaternionValues[i].y,
                                        values.m_QuaternionValues[i].z, values.m_QuaternionValues[i].w);
    for (size_t i = 0; i < data.scales.size(); ++i)
        data.scales[i] = Vector3f(values.m_ScaleValues[i].x, values.m_ScaleValues[i].y, values.m_ScaleValues[i].z);
    // A humanoid's bones from the avatar skeleton pose, all but its first
    // node.
    if (data.HasHumanRecords())
    {
        const animus::SkeletonPose& pose = *data.avatarWorkspace->m_SkeletonPose;
        // The bone list and the skeleton pose should be parallel; taking the smaller count keeps
        // both lookups in range. A node without a transform is null in the list and skipped.
        const uint32_t nodes = std::min<uint32_t>(pose.m_X.count, uint32_t(data.avatarBindings.transforms.size()));
        for (uint32_t n = 1; n < nodes; ++n)
            if (Transform* bone = data.avatarBindings.transforms[n])
            {
                const animus::xform& x = pose.m_X[n];
                bone->SetLocalPosition(Vector3f(x.t.x, x.t.y, x.t.z), job.extraChangeBits);
                bone->SetLocalRotation(Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), job.extraChangeBits);
            }
    }
    // The animator's own transform belongs to the root motion.
    const Transform* own = animator.GetGameObject().QueryComponent<Transform>();
    animation::WriteTransformValues(data.bindings, data.positions.data(), data.rotations.data(), data.scales.data(),
                                    own, job.extraChangeBits);
}

namespace
{
struct AnimatorTransformGroups
{
    dynamic_array<AnimatorEvaluationJob>* jobs;
    // Group g is jobs[order[starts[g]] .. order[starts[g + 1] - 1]].
    dynamic_array<uint32_t> order{kMemTempAlloc};
    // Has one entry more than there are groups, so the last group has an end too. Example: order
    // [2, 0, 1] with starts [0, 2, 3] is the two groups {2, 0} and {1}.
    dynamic_array<uint32_t> starts{kMemTempAlloc};
};
} // namespace

// Writes the members of one group one after another on a single worker, which is what keeps a
// shared hierarchy from being written by two threads.
void AnimatorEvaluationPass::WriteTransformsJob(void* userData, uint32_t index)
{
    AnimatorTransformGroups& groups = *static_cast<AnimatorTransformGroups*>(userData);
    for (uint32_t k = groups.starts[index]; k < groups.starts[index + 1]; ++k)
        WriteTransforms((*groups.jobs)[groups.order[k]]);
}

void AnimatorEvaluationPass::WriteTransformGroups(dynamic_array<AnimatorEvaluationJob>& jobs,
                                                  const dynamic_array<uint32_t>& members)
{
    // Groups of the jobs of one hierarchy, in hierarchy address order: no
    // two jobs write one hierarchy at once.
    AnimatorTransformGroups groups;
    groups.jobs = &jobs;
    for (uint32_t member : members)
        groups.order.push_back(member);
    // The stable sort keeps jobs of one hierarchy in job order, so the later one still writes
    // last. With H1 below H2 and jobs on H2, H1, H2, order becomes [1, 0, 2] and starts [0, 1],
    // then [0, 1, 3] once the end is added.
    std::stable_sort(groups.order.begin(), groups.order.end(), [&jobs](uint32_t a, uint32_t b) {
        return reinterpret_cast<uintptr_t>(jobs[a].hierarchy) < reinterpret_cast<uintptr_t>(jobs[b].hierarchy);
    });
    for (uint32_t k = 0; k < groups.order.size(); ++k)
        if (k == 0 || jobs[groups.order[k]].hierarchy != jobs[groups.order[k - 1]].hierarchy)
            groups.starts.push_back(k);
    // Counted before the end entry is appended, which is not a group of its own.
    const int32_t groupCount = int32_t(groups.starts.size());
    groups.starts.push_back(uint32_t(groups.order.size()));
    if (groupCount == 0)
        return;
    if (groupCount == 1)
        WriteTransformsJob(&groups, 0);
    else
    {
        JobGroupHandle group;
        // The jobs point at groups on this function's stack, so the wait that follows is required
        // before returning, not merely a way to keep the passes in order.
        ScheduleParallelJob(group, &WriteTransformsJob, &groups, groupCount, 0);
        WaitForJobGroup(group);
    }
}

namespace
{
// The humanoid jobs of a write pass and whether each retargets its whole
// pose alone.
struct AnimatorHumanoidJobs
{
    dynamic_array<AnimatorEvaluationJob>* jobs;
    dynamic_array<uint32_t> members{kMemTempAlloc};
    // Parallel to members: entry i belongs to job members[i], and RetargetJob reads both with its
    // job index, so the two have to be appended together.
    dynamic_array<uint8_t> fullPose{kMemTempAlloc};
};

// Runs the given step once per humanoid and returns when all are finished. A single humanoid runs
// on the calling thread without a job group, and an empty list does nothing.
void RunHumanoidJobs(AnimatorHumanoidJobs& humanoids, void (*job)(void*, uint32_t))
{
    if (humanoids.members.size() == 1)
        job(&humanoids, 0);
    else if (!humanoids.members.empty())
    {
        JobGroupHandle group;
        ScheduleParallelJob(group, job, &humanoids, int32_t(humanoids.members.size()), 0);
        WaitForJobGroup(group);
    }
}
} // namespace

void AnimatorEvaluationPass::RetargetJob(void* userData, uint32_t index)
{
    AnimatorHumanoidJobs& humanoids = *static_cast<AnimatorHumanoidJobs*>(userData);
    AnimatorEvaluationJob& job = (*humanoids.jobs)[humanoids.members[index]];
    if (!job.animator->IsInitialized())
        return;
    AnimatorBindingData& data = *job.animator->m_BindingData;
    if (!data.HasHumanRecords())
        return;
    // The human records keep their own copy of the root pose. It is loaded from the world pose
    // WritePoseJob stored, so retargeting works from where the animator stands now.
    animus::xform& root = data.avatarMemory->m_AvatarX;
    root.t = animus::float3{data.avatarPosition.x, data.avatarPosition.y, data.avatarPosition.z, 0.0f};
    root.q = animus::float4{data.avatarRotation.x, data.avatarRotation.y, data.avatarRotation.z, data.avatarRotation.w};
    root.s = animus::float3{data.avatarScale.x, data.avatarScale.y, data.avatarScale.z, 0.0f};
    animus::AvatarRetargetStep(*data.evaluationContext.avatarConstant, *data.avatarInput, *data.avatarWorkspace,
                               *data.avatarMemory, *data.avatarOutput, humanoids.fullPose[index] != 0);
}

// Solves IK for one humanoid and writes the result into the skeleton pose, which WriteTransforms
// then copies to the bones. It runs once after retargeting and once per layer, so an animator with
// no IK pass on the current layer leaves at the ikNeeded test and keeps its pose.
void AnimatorEvaluationPass::HumanIKJob(void* userData, uint32_t index)
{
    AnimatorHumanoidJobs& humanoids = *static_cast<AnimatorHumanoidJobs*>(userData);
    AnimatorEvaluationJob& job = (*humanoids.jobs)[humanoids.members[index]];
    if (!job.animator->IsInitialized())
        return;
    // Stored again because the IK callbacks of the main thread may have moved the animator since
    // the pose was evaluated.
    StoreWorldPose(job);
    AnimatorBindingData& data = *job.animator->m_BindingData;
    if (!data.HasHumanRecords() || !data.ikNeeded)
        return;
    const animus::AvatarConstant& avatar = *data.evaluationContext.avatarConstant;
    animus::AvatarIKStep(avatar, *data.avatarInput, *data.avatarWorkspace, *data.avatarMemory, *data.avatarOutput,
                         data.firstIKPass);
    animus::AvatarWriteSkeletonPose(avatar, *data.avatarInput, *data.avatarWorkspace, *data.avatarMemory,
                                    *data.avatarOutput);
}

// Last main-thread step of the write pass. Floats and object references are written here and not
// on the workers, and the change messages for the transforms follow once the transform jobs are
// done. An inactive object gets neither.
void AnimatorEvaluationPass::WriteProperties(Animator& animator, float passTime)
{
    if (!animator.IsInitialized() || !animator.GetGameObject().IsActive())
        return;
    AnimatorBindingData& data = *animator.m_BindingData;
    const animus::ValueArray& values = *data.values;
    for (size_t i = 0; i < data.floats.size(); ++i)
        data.floats[i] = values.m_FloatValues[i];
    for (size_t i = 0; i < data.objects.size(); ++i)
        data.objects[i] = InstanceID(values.m_IntValues[i]);
    // Guards the arrays for the length of the call: while the flag is up, ClearBindings and Rebind
    // return without doing anything.
    animator.m_WritingProperties = true;
    animation::WriteBoundProperties(data.bindings, data.floats.data(), data.objects.data());
    animator.m_WritingProperties = false;
    // The transforms the pass wrote tell their listeners; animating physics,
    // with that mode's interest bit.
    if (Transform* transform = animator.GetGameObject().QueryComponent<Transform>())
        transform->DeliverPendingChangeMessages(
            animator.GetUpdateMode() == Animator::kUpdateAnimatePhysics ? kAnimatorPhysicsInterestFlag : 0);
    // A pass with zero time shows a pose but does not use up the first evaluation, so the next
    // pass that really advances still counts as the first.
    if (passTime != 0.0f)
        data.firstEval = false;
}

// Fires the collected windows in order with m_EventPass raised, and does nothing when called while
// that flag is already up.
void AnimatorEvaluationPass::FireAnimationEvents(Animator& animator, AnimatorEvaluationJob& job)
{
    if (animator.m_EventPass)
        return;
    animator.m_EventPass = true;
    for (const ClipEventWindow& window : job.events)
    {
        // An event handler can disable or unbind the animator. The remaining windows are then
        // dropped instead of being fired for it.
        if (!animator.IsInitialized())
            break;
        if (window.clip != nullptr)
            window.clip->FireAnimationEvents(window, &animator);
    }
    animator.m_EventPass = false;
    job.events.clear();
}

// Sends the state machine messages selected by mask to the behaviours of the animator's controller
// playables. The callers use 7 in the prepare pass, 8 for root motion and 16 for IK. The result is
// true when at least one send reported true, and ApplyRootMotion uses that to leave the motion to
// the behaviour.
bool AnimatorEvaluationPass::SendBehaviourMessages(Animator& animator, uint32_t mask)
{
    bool sent = false;
    // Nothing without behaviours.
    bool anyBehaviours = false;
    for (AnimatorControllerPlayable* playable : animator.GetControllerPlayables())
        anyBehaviours = anyBehaviours || playable->HasStateMachineBehaviours();
    if (!anyBehaviours)
        return false;
    // Behaviours run arbitrary code, so the loop goes over a copy of the list, and the handles
    // tell whether a playable in that copy still exists before its pointer is used.
    const dynamic_array<AnimatorControllerPlayable*> playables(animator.GetControllerPlayables());
    dynamic_array<PlayableHandle> handles(kMemTempAlloc);
    for (AnimatorControllerPlayable* playable : playables)
        handles.push_back(playable->GetHandle());
    for (size_t p = 0; p < playables.size(); ++p)
    {
        if (!handles[p].IsValid() || !playables[p]->HasStateMachineBehaviours())
            continue;
        AnimatorControllerPlayable& playable = *playables[p];
        const AnimatorControllerPlayable::Memory& memory = playable.GetMemory();
        if (memory.memory == nullptr || memory.workspace == nullptr || memory.constant == nullptr)
            continue;
        const animus::ControllerConstant& constant = *memory.constant;
        for (uint32_t layer = 0; layer < constant.m_LayerArray.count; ++layer)
        {
            // Tested anew for each layer because a message sent for the previous one may have
            // destroyed the playable or unbound the animator, and constant and memory would be
            // gone with it.
            if (!animator.IsInitialized() || !handles[p].IsValid())
                return sent;
            const uint32_t machine = constant.m_LayerArray[layer].Get()->m_StateMachineIndex;
            if (machine >= constant.m_StateMachineArray.count)
                continue;
            const animus::statemachine::StateMachineOutput* output = memory.workspace->m_StateMachineOutput[machine];
            if (output == nullptr)
                continue;
            const uint32_t sets[3] = {output->m_CurrentStateMessage, output->m_NextStateMessage,
                                      output->m_InterruptedStateMessage};
            // The current state (0), the next (1), the interrupted (3); a
            // transition ended this frame swaps them: its first set (the
            // exit) goes to the state it left (2), its second to the new
            // current state.
            const bool swapped = output->m_TransitionEnded;
            // Example: on the frame a transition from Walk to Run ends, Run is already current.
            // sets[0], Walk's messages, goes out as kind 2 and sets[1], Run's, as kind 0; without
            // the swap Walk's exit would be reported for Run.
            const int32_t kinds[3] = {swapped ? 2 : 0, swapped ? 0 : 1, 3};
            for (int k = 0; k < 3; ++k)
            {
                // The marker for no message is compared against the unmasked set, since after
                // masking it could look like a real message.
                const uint32_t message = sets[k] & mask;
                if (sets[k] == animus::statemachine::kNoStateMachineMessage || message == 0)
                    continue;
                AnimatorStateInfo info;
                if (!playable.GetAnimatorStateInfo(int32_t(layer), kinds[k], info))
                    continue;
                if (!handles[p].IsValid() || !animator.IsInitialized())
                    return sent;
                // Combined with |= on the call's result, so the remaining messages are sent even
                // after one has returned true.
                sent |= playable.GetMessageSender().SendStateMessage(info, int32_t(layer), message);
            }
        }
    }
    return sent;
}

// Offers the move to the bodies on the game object first and moves the transform itself only when
// none of them took it. Works only inside ApplyRootMotion, which raises m_RootMotionPass.
void AnimatorEvaluationPass::ApplyBuiltinRootMotion(Animator& animator)
{
    if (!animator.m_RootMotionPass || !animator.IsInitialized())
        return;
    AnimatorBindingData& data = *animator.m_BindingData;
    // The message carries a pointer to this local, so receivers can set handled on it but must not
    // keep it beyond the call.
    AnimatorBuiltinRootMotion record{data.deltaPosition, EvaluationNormalizedOrIdentity(data.avatarRotation),
                                     data.motion.m_GravityWeight, false};
    MessageData message;
    message.SetData<AnimatorBuiltinRootMotion*>(&record, &NonObjectTypes::s_RootMotionData);
    animator.GetGameObject().SendMessageAny(kOnAnimatorMoveBuiltin, &message);
    const Vector3f zero(0.0f, 0.0f, 0.0f);
    // The bindings are tested again before data is read, since a receiver may have dropped them.
    // With both velocities zero the transform is not written, so an animator standing still causes
    // no change notifications here.
    if (record.handled || !animator.IsInitialized() ||
        (data.velocity == zero && data.angularVelocity == zero))
        return;
    // Writes the root pose already advanced by EvaluateRootMotion as an absolute pose; adding
    // deltaPosition as well would apply the move twice.
    if (Transform* transform = animator.GetGameObject().QueryComponent<Transform>())
        transform->SetPositionAndRotation(data.avatarPosition, EvaluationNormalizedOrIdentity(data.avatarRotation));
}

// Asks the avatar alone, so it is also true for a human rig without transform hierarchy. The jobs
// therefore still test HasHumanRecords before they use the human records.
bool AnimatorEvaluationPass::IsHumanoid(const Animator& animator)
{
    const Avatar* avatar = animator.GetAvatar();
    return avatar != nullptr && avatar->IsHuman();
}

// Controller playables can have different layer counts, so one without this layer is skipped and
// the search goes on with the next.
bool AnimatorEvaluationPass::AnyLayerHasIKPass(Animator& animator, int32_t layer)
{
    for (AnimatorControllerPlayable* playable : animator.GetControllerPlayables())
    {
        const animus::ControllerConstant* constant = playable != nullptr ? playable->GetMemory().constant : nullptr;
        if (constant == nullptr || layer < 0 || uint32_t(layer) >= constant->m_LayerArray.count)
            continue;
        const animus::LayerConstant* layerConstant = constant->m_LayerArray[uint32_t(layer)].Get();
        if (layerConstant != nullptr && layerConstant->m_IKPass)
            return true;
    }
    return false;
}

// Runs the IK callbacks of one layer: the scripts on the game object first, then the state machine
// behaviours, provided the scripts left the animator bound. The goals they set are picked up by
// the HumanIKJob that follows.
void AnimatorEvaluationPass::DoIKPass(Animator& animator, int32_t layer)
{
    animator.m_IKPass = true;
    if (animator.GetGameObject().WillHandleMessage(kOnAnimatorIK))
    {
        MessageData data;
        data.SetData<int>(layer, &NonObjectTypes::s_Int);
        animator.GetGameObject().SendMessageAny(kOnAnimatorIK, &data);
    }
    if (animator.IsInitialized())
    {
        // The earlier restrictions are saved and put back afterwards, so a pass that runs under
        // restrictions of its own does not lose them here.
        const uint32_t restrictions =
            SetExecutionRestrictions(GetExecutionRestrictions() | kDisallowImmediateDestruction);
        SendBehaviourMessages(animator, 16);
        SetExecutionRestrictions(restrictions);
    }
    animator.m_IKPass = false;
}

// Decides who moves the root. A script or behaviour that handles the move takes precedence;
// otherwise the built-in motion applies if root motion is on. With root motion off, the curve
// values of the root are written instead. The animator may be unbound by any of the callbacks,
// hence the repeated tests.
void AnimatorEvaluationPass::ApplyRootMotion(Animator& animator)
{
    animator.m_RootMotionPass = true;
    bool scriptOwnsMotion = false;
    // Having a handler is enough for a script to own the motion: nothing is asked back from it,
    // and a handler that does nothing leaves the animator in place.
    if (animator.GetGameObject().WillHandleMessage(kOnAnimatorMove))
    {
        animator.GetGameObject().SendMessageAny(kOnAnimatorMove, nullptr);
        scriptOwnsMotion = true;
    }
    const uint32_t restrictions = SetExecutionRestrictions(GetExecutionRestrictions() | kDisallowImmediateDestruction);
    const bool behaviourMoved = SendBehaviourMessages(animator, 8);
    SetExecutionRestrictions(restrictions);
    if (animator.IsInitialized() && !scriptOwnsMotion && !behaviourMoved && animator.GetApplyRootMotion())
        ApplyBuiltinRootMotion(animator);
    // The root's own values: without root motion, as bound; animating
    // physics, they tell the systems of that kind.
    const uint64_t extraChangeBits =
        animator.GetUpdateMode() == Animator::kUpdateAnimatePhysics
            ? GetTransformChangeDispatch().GetCombinedMask(1ull << kTransformChangeAnimatePhysics)
            : 0;
    if (animator.IsInitialized() && !animator.GetApplyRootMotion())
    {
        AnimatorBindingData& data = *animator.m_BindingData;
        Transform* transform = animator.GetGameObject().QueryComponent<Transform>();
        const animation::ControllerBindings& bound = data.bindings;
        const animus::ValueArray& values = *data.values;
        // Position and rotation go to the animator's own transform only when that is the avatar
        // root the curves were bound to. WriteTransforms sets the own transform apart, so without
        // this block its curves would have no effect.
        if (transform != nullptr && data.avatarRoot == transform)
        {
            if (bound.rootPositionIndex >= 0 && uint32_t(bound.rootPositionIndex) < values.m_PositionValues.count)
            {
                const animus::float3& p = values.m_PositionValues[bound.rootPositionIndex];
                transform->SetLocalPosition(Vector3f(p.x, p.y, p.z), extraChangeBits);
            }
            if (bound.rootRotationIndex >= 0 && uint32_t(bound.rootRotationIndex) < values.m_QuaternionValues.count)
            {
                const animus::float4& q = values.m_QuaternionValues[bound.rootRotationIndex];
                transform->SetLocalRotation(Quaternionf(q.x, q.y, q.z, q.w), extraChangeBits);
            }
        }
    }
    // Scale is no part of the root motion, so it is written with root motion on or off. The avatar
    // root is compared first because a root other than the own transform is written with the rest
    // of the hierarchy.
    if (animator.IsInitialized() && animator.m_BindingData->avatarRoot ==
                                        animator.GetGameObject().QueryComponent<Transform>())
    {
        AnimatorBindingData& data = *animator.m_BindingData;
        const animation::ControllerBindings& bound = data.bindings;
        const animus::ValueArray& values = *data.values;
        if (bound.rootScaleIndex >= 0 && uint32_t(bound.rootScaleIndex) < values.m_ScaleValues.count)
        {
            const animus::float3& s = values.m_ScaleValues[bound.rootScaleIndex];
            data.avatarRoot->SetLocalScale(Vector3f(s.x, s.y, s.z), extraChangeBits);
        }
    }
    if (animator.IsInitialized())
        if (Transform* transform = animator.GetGameObject().QueryComponent<Transform>())
            transform->DeliverPendingChangeMessages(
                animator.GetUpdateMode() == Animator::kUpdateAnimatePhysics ? kAnimatorPhysicsInterestFlag : 0);
    animator.m_RootMotionPass = false;
}

// Runs the prepare part, the write part or both over a set of outputs. Within a call, prepare has
// to come first: it sets the delta time and moves the root that the write part reads. Workers and
// main thread alternate, and a job group is waited for before the main thread touches the
// animators again.
void Animator::EvaluateBoundOutputs(PlayableOutput* const* outputs, int32_t count, bool prepare, bool write,
                                    bool forced)
{
    // The time of the first output's graph stands for the whole call, so the outputs passed in
    // should belong to one graph. Without a graph the time is 0 and the call acts as a still
    // frame.
    const float graphTime =
        count > 0 && outputs[0] != nullptr && outputs[0]->GetGraph() != nullptr
            ? float(outputs[0]->GetGraph()->GetLastDeltaTime())
            : 0.0f;
    if (prepare)
    {
        // Animators whose output has no source yet still bind.
        for (int32_t i = 0; i < count; ++i)
            if (outputs[i] != nullptr && outputs[i]->GetDataKind() == kPlayableDataAnimation &&
                outputs[i]->GetUsableSource() == nullptr)
                if (Animator* target = static_cast<AnimationPlayableOutput*>(outputs[i])->GetTarget())
                    if (!target->IsInitialized())
                        target->Rebind();
        // The job list lives for one part of the call only. The write part builds its own, since
        // events and messages may have destroyed, unbound or hidden animators in between.
        dynamic_array<AnimatorEvaluationJob> jobs(kMemTempAlloc);
        AnimatorEvaluationPass::BuildJobList(outputs, count, true, forced, jobs);
        for (AnimatorEvaluationJob& job : jobs)
        {
            AnimatorBindingData& data = *job.animator->m_BindingData;
            data.deltaTime = AnimatorEvaluationPass::PassTime(*job.animator, graphTime);
            data.linearVelocityBlending = job.animator->GetLinearVelocityBlending();
            data.skeletonPoseOutputReady = false;
        }
        if (jobs.size() == 1)
            AnimatorEvaluationPass::PrepareJob(&jobs, 0);
        else if (!jobs.empty())
        {
            JobGroupHandle group;
            ScheduleParallelJob(group, &AnimatorEvaluationPass::PrepareJob, &jobs, int32_t(jobs.size()), 0);
            WaitForJobGroup(group);
        }
        // While events and behaviour messages run, immediate destruction is disallowed on top of
        // the present restrictions, so the objects the job list points at are not deleted during
        // the loop.
        const uint32_t restrictions =
            SetExecutionRestrictions(GetExecutionRestrictions() | kDisallowImmediateDestruction);
        for (AnimatorEvaluationJob& job : jobs)
        {
            if (job.animator->IsInitialized())
                AnimatorEvaluationPass::FireAnimationEvents(*job.animator, job);
            if (job.animator->IsInitialized())
                AnimatorEvaluationPass::SendBehaviourMessages(*job.animator, 7);
        }
        SetExecutionRestrictions(restrictions);
        // A second loop, so events and state messages of all animators are out before the first
        // root moves. It runs after the restrictions are restored; ApplyRootMotion sets them
        // itself around the behaviour messages.
        for (AnimatorEvaluationJob& job : jobs)
        {
            Animator& animator = *job.animator;
            const dynamic_array<AnimatorControllerPlayable*>& playables = animator.GetControllerPlayables();
            for (size_t p = 0; p < playables.size(); ++p)
                playables[p]->AdvanceFirstEval();
            if (animator.IsInitialized())
                AnimatorEvaluationPass::ApplyRootMotion(animator);
            // A hidden animator may be culled from the write pass, where the flag is otherwise
            // cleared. Without this it would stay on its first evaluation for as long as it is
            // hidden and escape complete culling.
            if (animator.IsInitialized() && !animator.IsVisible() &&
                AnimatorEvaluationPass::PassTime(animator, graphTime) != 0.0f)
                animator.m_BindingData->firstEval = false;
        }
    }
    if (write)
    {
        dynamic_array<AnimatorEvaluationJob> jobs(kMemTempAlloc);
        AnimatorEvaluationPass::BuildJobList(outputs, count, false, forced, jobs);
        if (jobs.empty())
            return;
        if (jobs.size() == 1)
            AnimatorEvaluationPass::WritePoseJob(&jobs, 0);
        else
        {
            JobGroupHandle group;
            ScheduleParallelJob(group, &AnimatorEvaluationPass::WritePoseJob, &jobs, int32_t(jobs.size()), 0);
            WaitForJobGroup(group);
        }
        // The humanoids: their human poses retargeted, solved and written
        // into their skeleton poses on the workers, their bones written by
        // hierarchy group; then the IK passes on the main thread, every
        // layer index that has its IK pass set in any of an animator's
        // controller playables, in layer order, each followed by another
        // solve and write.
        AnimatorHumanoidJobs humanoids;
        humanoids.jobs = &jobs;
        int32_t layers = 0;
        for (uint32_t i = 0; i < jobs.size(); ++i)
        {
            Animator& animator = *jobs[i].animator;
            if (!animator.IsInitialized() || !AnimatorEvaluationPass::IsHumanoid(animator))
                continue;
            humanoids.members.push_back(i);
            // One layer in every controller playable, one controller
            // playable per bound output: the pose is retargeted whole.
            const size_t outputs = animator.GetBoundOutputCount();
            const dynamic_array<AnimatorControllerPlayable*>& playables = animator.GetControllerPlayables();
            // Example: two bound outputs with two controller playables of one layer each qualify,
            // while a third, nested controller playable or a second layer on one of them does not.
            bool single = playables.size() == outputs;
            for (AnimatorControllerPlayable* playable : playables)
                single = single && playable->GetLayerCount() <= 1;
            humanoids.fullPose.push_back(single ? 1 : 0);
            // Both flags are raised before the workers start, so the first HumanIKJob solves each
            // humanoid that has records, whether or not a layer asks for an IK pass.
            animator.m_BindingData->firstIKPass = true;
            animator.m_BindingData->ikNeeded = true;
            // The loop over layers runs to the largest count among the humanoids; animators with
            // fewer layers simply find no IK pass at the higher ones.
            layers = std::max(layers, animator.GetMaxLayerCount());
        }
        if (!humanoids.members.empty())
        {
            // Each step uses the result of the one before: retargeting fills the human records,
            // the IK job solves and writes the skeleton pose, and the group write copies it to the
            // bones. The bones are thus in place when the IK callbacks below read them.
            RunHumanoidJobs(humanoids, &AnimatorEvaluationPass::RetargetJob);
            RunHumanoidJobs(humanoids, &AnimatorEvaluationPass::HumanIKJob);
            AnimatorEvaluationPass::WriteTransformGroups(jobs, humanoids.members);
        }
        for (int32_t layer = 0; layer < layers; ++layer)
        {
            for (uint32_t member : humanoids.members)
            {
                Animator& animator = *jobs[member].animator;
                if (!animator.IsInitialized())
                    continue;
                const bool pass = AnimatorEvaluationPass::AnyLayerHasIKPass(animator, layer);
                if (pass)
                    AnimatorEvaluationPass::DoIKPass(animator, layer);
                // Fetched again after the callbacks, which may have released or replaced the
                // binding data.
                if (AnimatorBindingData* data = animator.m_BindingData)
                {
                    // With an IK pass on layer 1 of two, round 0 sets both flags false and the
                    // jobs skip this animator; round 1 sets them true and it is solved and written
                    // once more.
                    data->ikNeeded = pass;
                    data->transformsNeedWriting = pass;
                    data->firstIKPass = false;
                }
            }
            RunHumanoidJobs(humanoids, &AnimatorEvaluationPass::HumanIKJob);
            AnimatorEvaluationPass::WriteTransformGroups(jobs, humanoids.members);
        }
        // Then the transforms of every job.
        dynamic_array<uint32_t> everyJob(kMemTempAlloc);
        for (uint32_t i = 0; i < jobs.size(); ++i)
            everyJob.push_back(i);
        // Humanoids written above had their flag cleared by WriteTransforms, so this round
        // effectively writes the animators that have not been written yet.
        AnimatorEvaluationPass::WriteTransformGroups(jobs, everyJob);
        // Properties come after the transform jobs because WriteProperties also delivers the
        // transforms' change messages, and a listener should see the finished pose.
        const uint32_t restrictions =
            SetExecutionRestrictions(GetExecutionRestrictions() | kDisallowImmediateDestruction);
        for (AnimatorEvaluationJob& job : jobs)
            AnimatorEvaluationPass::WriteProperties(*job.animator,
                                                    AnimatorEvaluationPass::PassTime(*job.animator, graphTime));
        SetExecutionRestrictions(restrictions);
    }
}

// The director's prepare stage: state, events and root motion, without a pose. It is not forced,
// so disabled animators and those outside the manager are left out.
void Animator::PreparePassCallback(PlayableOutput* const* outputs, int32_t count, int32_t)
{
    EvaluateBoundOutputs(outputs, count, true, false, false);
}

// The write stage of the same frame. It relies on the delta time and root motion the prepare stage
// left in the binding data.
void Animator::WritePassCallback(PlayableOutput* const* outputs, int32_t count, int32_t)
{
    EvaluateBoundOutputs(outputs, count, false, true, false);
}

// Fills pose for a renderer that skins from the skeleton instead of from transforms, and returns
// false when the caller has to use transforms. Before a pose has been evaluated for the frame, it
// falls back to the avatar's default pose at the present world pose.
bool Animator::GetSkeletonPoseForSkinning(int32_t nodeIndex, const TransformHierarchy* hierarchy,
                                          int32_t transformIndex, animation::SkinningPose& pose) const
{
    // Only an animator without transform hierarchy keeps a global skeleton
    // pose: an animator with one skins from its transforms.
    const AnimatorBindingData* data = m_BindingData;
    if (data == nullptr || m_HasTransformHierarchy)
        return false;
    const animus::AvatarConstant* avatar = data->evaluationContext.avatarConstant;
    const animus::Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    const animus::SkeletonPose* defaultPose = avatar != nullptr ? avatar->m_DefaultPose.Get() : nullptr;
    if (skeleton == nullptr || defaultPose == nullptr)
        return false;
    // The write pass evaluated the pose: its global matrices (under the
    // avatar root) and the node's local rotation.
    if (data->skeletonPoseOutputReady && data->globalPose != nullptr && data->localPose != nullptr &&
        data->globalPose->m_X.count > 0)
    {
        const animus::SkeletonPose& global = *data->globalPose;
        // The elements need no initial value, because the loop below sets each of them.
        pose.global.resize_uninitialized(global.m_X.count);
        for (uint32_t i = 0; i < global.m_X.count; ++i)
        {
            const animus::xform& x = global.m_X[i];
            pose.global[i].SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w),
                                  Vector3f(x.s.x, x.s.y, x.s.z));
        }
        // A node index outside the pose, -1 included, falls back to node 0, whose rotation
        // WriteSkeletonPose has set to identity.
        const uint32_t node = nodeIndex >= 0 && uint32_t(nodeIndex) < data->localPose->m_X.count ? uint32_t(nodeIndex) : 0;
        const animus::float4& q = data->localPose->m_X[node].q;
        pose.rootRotation = Quaternionf(q.x, q.y, q.z, q.w);
        return true;
    }
    // The pose stored by the last job serves as a fallback; when a hierarchy and a valid index are
    // given, the block below replaces it with the transform's current world pose.
    Vector3f position = data->avatarPosition;
    Quaternionf rotation = data->avatarRotation;
    Vector3f scale = data->avatarScale;
    // The index is checked against the hierarchy's capacity before the world pose is computed from
    // its arrays, and a negative index is refused before the unsigned cast.
    if (hierarchy != nullptr && transformIndex >= 0 && uint32_t(transformIndex) < hierarchy->capacity)
    {
        TransformWorldMath::GetPositionAndRotation(*hierarchy, uint32_t(transformIndex), position, rotation);
        scale = TransformWorldMath::GetLossyScale(*hierarchy, uint32_t(transformIndex));
    }
    return animation::BuildDefaultSkinningPose(*skeleton, *defaultPose, position, rotation, scale, nodeIndex, pose);
}
