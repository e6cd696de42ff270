// Animator (ClassID 95): the component that animates a game object and its
// children from a controller and an avatar. Its serialized record (version
// 3: avatar, controller, culling and update modes, root-motion and
// optimisation flags; older records' animate-physics flag becomes update
// mode 1) and its registration; binding (AnimatorTransformBindings.h,
// GenericAnimationBindingCache.h) is built beside it.
#pragma once

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AvatarPlayback.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Director/ObjectUserList.h"
#include "Runtime/Director/PlayableHandle.h"
#include "Runtime/Threads/JobGroupHandle.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

class AnimatorControllerPlayable;
class Avatar;
struct AnimatorBindingData;
class Playable;
class PlayableGraph;
class PlayableOutput;
class RuntimeAnimatorController;
struct TransformHierarchy;
namespace animus
{
struct AvatarConstant;
struct ValueArray;
}
namespace animation
{
struct SkinningPose;
}

// Parameter call results, bit values ORed over the controller playables.
enum AnimatorParameterCode : int32_t
{
    kAnimatorParameterNoControllerPlayable = 0,
    kAnimatorParameterDone = 1,
    kAnimatorParameterTypeMismatch = 2,
    kAnimatorParameterMissing = 4,
    kAnimatorParameterInvalidPlayable = 8,
    kAnimatorParameterDrivenByCurve = 16,
    kAnimatorParameterNoBoundOutput = 64,
};

class Animator : public Behaviour
{
    DOROD_DECLARE_OBJECT(Animator, Behaviour)
    DOROD_DECLARE_SERIALIZE(Animator)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Animator(MemLabel label, ObjectCreationMode mode);
    ~Animator() override;

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    void AddToManager() override;
    void RemoveFromManager() override;
    // Culling and update modes 0, no root motion, a transform hierarchy;
    // the other fields stay.
    void Reset() override;

    enum CullingMode
    {
        kCullAlwaysAnimate = 0,
        // While invisible only the prepare pass runs.
        kCullUpdateTransforms = 1,
        // While invisible nothing runs.
        kCullCompletely = 2,
    };
    enum UpdateMode
    {
        kUpdateNormal = 0,
        kUpdateAnimatePhysics = 1,
        kUpdateUnscaledTime = 2,
    };

    PPtr<Avatar> GetAvatarReference() const { return m_Avatar; }
    void SetAvatarReference(PPtr<Avatar> avatar) { m_Avatar = avatar; }
    PPtr<RuntimeAnimatorController> GetControllerReference() const { return m_Controller; }
    void SetControllerReference(PPtr<RuntimeAnimatorController> controller) { m_Controller = controller; }
    int32_t GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int32_t mode) { m_CullingMode = mode; }
    int32_t GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int32_t mode) { m_UpdateMode = mode; }
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetLinearVelocityBlending() const { return m_LinearVelocityBlending; }
    // The playback speed (1 at construction), handed to the own controller
    // playable before every evaluation.
    float GetPlaybackSpeed() const { return m_PlaybackSpeed; }
    void SetPlaybackSpeed(float speed) { m_PlaybackSpeed = speed; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }

    // ---- The animation outputs that feed this animator (its own and those
    // of other graphs that name it as their target).
    // Called by an output that gets a usable source and this target; an
    // output already bound is ignored.
    void AddBoundOutput(PlayableOutput& output);
    void RemoveBoundOutput(PlayableOutput& output);
    bool HasBoundPlayables()
    {
        DropStaleOutputs();
        return !m_BoundOutputs.empty();
    }
    size_t GetBoundOutputCount()
    {
        DropStaleOutputs();
        return m_BoundOutputs.size();
    }
    // Every controller playable reachable from the bound outputs, the own
    // one first when its output was bound first.
    void CollectControllerPlayables();
    const dynamic_array<AnimatorControllerPlayable*>& GetControllerPlayables()
    {
        DropStaleOutputs();
        return m_ControllerPlayables;
    }
    int32_t GetMaxLayerCount() const { return m_MaxLayerCount; }
    // Pauses the sources of the bound outputs while the animator is
    // invisible with culling mode 2, plays them otherwise.
    void PushCullingToPlayables();
    bool IsVisible() const { return m_Visible; }
    void SetVisibleFlag(bool visible) { m_Visible = visible; }

    // ---- Culling over the renderers under the animator. Culling mode 0:
    // always visible, no renderer watched. Otherwise every renderer of the
    // game object and those below it is watched (became visible, became
    // invisible, destroyed) and the animator is visible while any of them
    // is visible in the renderer scene. At awake and when a renderer is
    // added.
    void SetupCulling();
    // Stores visibility and, when added to the manager, pushes it to the
    // playables.
    void SetVisible(bool visible);
    size_t GetWatchedRendererCount() const { return m_VisibilityRenderers.size(); }
    // The renderers whose material properties the animator's curves drive
    // (gathered at each bind, distinct); deactivation releases their
    // property data and forgets them.
    const dynamic_array<InstanceID>& GetMaterialRenderers() const { return m_MaterialRenderers; }

    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;

    // ---- Parameters by name hash: 64 without a bound output, 0 without a
    // controller playable, else the OR of every controller playable's code.
    int32_t SetFloatID(uint32_t id, float value);
    int32_t SetBoolID(uint32_t id, bool value);
    int32_t SetTriggerID(uint32_t id);
    int32_t ResetTriggerID(uint32_t id);
    // value starts false; the first controller playable answers.
    int32_t GetBoolID(uint32_t id, bool& value);
    // The first controller playable's answers; 0, -1.0, false and no clips
    // without a bound output or a controller playable.
    int32_t GetLayerCount();
    float GetLayerWeight(int32_t layer);
    bool GetAnimatorStateInfo(int32_t layer, int32_t kind, AnimatorStateInfo& info);
    bool GetAnimatorClipInfo(int32_t layer, bool current, dynamic_array<AnimatorClipInfo>& infos);
    // Every controller playable jumps to the state, when a controller is set
    // and the own controller playable exists.
    void Play(int32_t layer, uint32_t stateHash, float normalizedTime, float transitionDuration = 0.0f,
              float transitionTime = 0.0f);
    // The message of code for the parameter name (codes 16, 4 and 2; empty
    // for every other value). The text is built and shown nowhere.
    static core::string ReportParameterError(const Animator& animator, int32_t code, const char* name);

    void CleanupBeforeDestroy() override;

    // ---- Users. Another object's user list joins the animator's own, so
    // that the animator's notices ("OnDidDeleteMotion") reach it.
    void AddUser(ObjectUserList& user) { ObjectUserList::LinkLists(m_Users, user); }
    ObjectUserList& GetUserList() { return m_Users; }
    // The clips the animator's own binding set was built from know the
    // animator through this list: their change clears its bindings.
    ObjectUserList& GetMotionUserList() { return m_MotionUsers; }
    // The state machine behaviour instances of the own controller playable,
    // when a controller is set and that playable exists; else null.
    const dynamic_array<InstanceID>* GetBehaviourInstances() const;
    int32_t ReturnsZero() const { return 0; }
    // The avatar (loaded when needed; null without) and the constant the
    // animator evaluates with: once bound, its avatar's, or a generic one
    // (no skeleton, no human, no root-motion node) made for an animator with
    // a transform hierarchy and no avatar; before, the avatar's or null.
    Avatar* GetAvatar() const;
    const animus::AvatarConstant* GetAvatarConstant() const;
    // The graph behind a bound output changed (its output's source and
    // port): when the animation playable under it asks for rebinding and the
    // animator is initialized, the last values are written back and the
    // bindings built again; the controller playables are collected again.
    // Nothing while the game object is inactive.
    void OnBoundGraphChanged(Playable* source, int32_t sourcePort);
    // Every animator in the registry binds again and sets up its culling
    // (the engine's animator callback list).
    static void RebindAllAnimators();

    // ---- Binding (AnimatorEvaluation.cpp). The animator is initialized
    // once its controller's clips are bound to the transforms and
    // properties under it; evaluation rebinds an animator that is not.
    bool IsInitialized() const;
    // Clears, then binds the bound outputs' clips (the controller's own
    // binding set when only the own output feeds the animator, else a set
    // built from every bound output's clips) under the avatar root. Refused
    // while properties are written, without a game object or when it is
    // inactive; without an avatar and without a transform hierarchy the
    // animator stays uninitialized.
    void Rebind();
    // Tells the animator's listeners (event kind 3), releases the bindings,
    // unbinds the playables; stops the graph and releases the controller
    // playable when the animator is not added to its manager. Refused while
    // properties are written.
    void ClearBindings();
    // Frees the controller bindings alone (the bound outputs changed): the
    // next evaluation binds again.
    void ReleaseControllerBindings();
    // Before bindings are rebuilt: every bound property takes the value last
    // evaluated, every bound transform the value it held when bound (the
    // animator's own transform left alone when root motion is applied).
    void WriteDefaultValues();
    bool IsWritingProperties() const { return m_WritingProperties; }

    // ---- Evaluation (AnimatorEvaluation.cpp): the prepare pass advances
    // and fires events, messages and root motion, the write pass writes
    // the pose; both run their per-animator work in worker jobs. forced
    // evaluates disabled animators too.
    static void EvaluateBoundOutputs(PlayableOutput* const* outputs, int32_t count, bool prepare, bool write,
                                     bool forced);
    // The stage callbacks of the animation outputs.
    // The controller or avatar changed or is going away.
    static void OnControllerModified(Object* receiver, int, MessageData*);
    static void OnAvatarModified(Object* receiver, int, MessageData*);
    // A clip changed or is going away: the bindings go, and the animator's
    // users hear "OnDidDeleteMotion".
    static void OnMotionModified(Object* receiver, int, MessageData*);
    // A clip of an override changed: the bindings are built again.
    static void OnOverrideClipModified(Object* receiver, int, MessageData*);
    static void PreparePassCallback(PlayableOutput* const* outputs, int32_t count, int32_t stage);
    static void WritePassCallback(PlayableOutput* const* outputs, int32_t count, int32_t stage);
    // The root motion of the last prepare pass, in world space.
    Vector3f GetDeltaPosition() const;
    Vector3f GetVelocity() const;
    Vector3f GetAngularVelocity() const;
    bool GetFirstEval() const;
    // The values of the last evaluation (null when not initialized).
    const animus::ValueArray* GetEvaluatedValues() const;
    AnimatorBindingData* GetBindingData() const { return m_BindingData; }

    // ---- The animator's own graph: one output "AnimatorOuput" that plays
    // the controller playable of m_Controller. Made when the animator is
    // added to its manager (played then, stopped when removed), destroyed
    // with the animator.
    void CreateGraph();
    void CreateControllerPlayable();
    void ReleaseControllerPlayable();
    // The graph's update stage: 0 for animate physics, 3 otherwise (only
    // while the graph is stopped).
    void ApplyUpdateModeToGraph();
    PlayableGraph* GetGraph() const { return m_Graph.Get(); }
    PlayableOutput* GetOwnOutput() const { return m_OwnOutput.Get(); }
    AnimatorControllerPlayable* GetOwnControllerPlayable() const;
    // The skeleton pose a skinning job reads (any thread, inside the job
    // fence): false for an animator with a transform hierarchy (its skin
    // follows the transforms), one that is not initialized or whose avatar
    // has no skeleton and default pose. Otherwise the avatar's default pose
    // with the root at the world pose of the animator's transform (node
    // transformIndex of hierarchy; the last evaluated root pose without one),
    // made global, and the rotation of nodeIndex in it.
    bool GetSkeletonPoseForSkinning(int32_t nodeIndex, const TransformHierarchy* hierarchy, int32_t transformIndex,
                                    animation::SkinningPose& pose) const;
    // What jobs reading the animator's pose are grouped under.
    JobGroupHandle* GetJobFence() { return &m_JobFence; }
    // The recorder buffer (not prepared until something records).
    AvatarPlayback& GetRecorderBuffer() { return m_RecorderBuffer; }

private:
    friend struct AnimatorBindingData;
    friend struct AnimatorEvaluationPass;
    struct BoundOutput
    {
        PlayableOutputHandle output;
        PlayableHandle source;
        int32_t sourcePort;
    };
    // Forgets the outputs and controller playables that were destroyed
    // without telling the animator (a whole graph going away).
    void DropStaleOutputs();
    static void OnRendererEvent(void* userData, Object* sender, int eventKind);
    void StopWatchingRenderers();
    bool AnyWatchedRendererVisible() const;
    bool CanQueryControllers()
    {
        DropStaleOutputs();
        return !m_BoundOutputs.empty() && !m_ControllerPlayables.empty();
    }

    dynamic_array<BoundOutput> m_BoundOutputs{kMemAnimation};
    dynamic_array<AnimatorControllerPlayable*> m_ControllerPlayables{kMemAnimation};
    dynamic_array<PlayableHandle> m_ControllerHandles{kMemAnimation};
    int32_t m_MaxLayerCount = 0;
    bool m_Visible = true;
    dynamic_array<InstanceID> m_VisibilityRenderers{kMemAnimation};
    dynamic_array<InstanceID> m_MaterialRenderers{kMemAnimation};
    PlayableGraphHandle m_Graph;
    PlayableOutputHandle m_OwnOutput;
    PlayableHandle m_OwnControllerPlayable;
    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    int32_t m_CullingMode = kCullAlwaysAnimate;
    int32_t m_UpdateMode = kUpdateNormal;
    bool m_ApplyRootMotion = false;
    bool m_LinearVelocityBlending = false;
    float m_PlaybackSpeed = 1.0f;
    bool m_HasTransformHierarchy = true;
    bool m_AllowConstantClipSamplingOptimization = true;
    AnimatorBindingData* m_BindingData = nullptr;
    // The animator's places in its controller's and avatar's user lists: a
    // change (or the asset's destruction) clears the bindings.
    ObjectUserNode m_ControllerUser{this};
    ObjectUserNode m_AvatarUser{this};
    ObjectUserList m_Users{this};
    ObjectUserList m_MotionUsers{this};
    bool m_WritingProperties = false;
    bool m_EventPass = false;
    bool m_RootMotionPass = false;
    bool m_IKPass = false;
    AvatarPlayback m_RecorderBuffer{kMemAnimation};
    JobGroupHandle m_JobFence;
};
