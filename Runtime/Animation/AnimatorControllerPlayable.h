// The playable that runs an animator controller: it owns the controller's
// run-time records (input, memory, workspace), builds beneath itself one
// branch per layer (a layer mixer over, per layer, a state-machine mixer of
// the current and next state mixers and a pose; each state mixer as many
// clip playables as the machine's largest blend tree and a closing pose) and
// every frame lets each state machine place clips and weights into its
// branch, then sets the layer weights. Scripts reach it through the
// Animator: parameters by name hash, layer weights, state information and
// state requests.
//
// Graph building and the requests run on the main thread; the frame runs
// wherever the graph is evaluated, on worker threads only when the
// controller lets its state machines run there.
#pragma once

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/Animus/BlendTree.h"
#include "Runtime/Animation/Animus/ControllerMemory.h"
#include "Runtime/Animation/Animus/StateMachine.h"

#include <cstdint>
#include <vector>

class AnimationClip;
class AnimationLayerMixerPlayable;
class AnimationStateMachineMixerPlayable;
class Animator;
class AnimatorControllerPlayable;
class RuntimeAnimatorController;
struct StateMachineBehaviourVectorDescription;

// What the behaviour message sender asks of the playable whose behaviours
// it sends to.
class IStateMachineBehaviourSender
{
public:
    // The controller memory exists.
    virtual bool IsValid() const = 0;
    virtual bool HasStateMachineBehaviours() const = 0;
    // The instances, index-parallel to the controller's templates.
    virtual const dynamic_array<InstanceID>& GetStateMachineBehaviours() const = 0;
    virtual const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() const = 0;

protected:
    ~IStateMachineBehaviourSender() = default;
};

// Sends the state and state machine messages to the behaviours of (state
// or machine hash, layer), in the order of the controller's description:
// the script method of the message with the base arguments (the animator's
// managed object, the state information or the machine's hash, the layer),
// and the controller playable's handle for a method taking one more.
// Disabled behaviours, behaviours without the method and instances out of
// range are passed over; it stops as soon as a call left the playable not
// valid. True when a call returned without an exception. Main thread.
struct StateMachineBehaviourMessageSender
{
    // Set when the playable's bindings are allocated.
    Animator* animator = nullptr;
    AnimatorControllerPlayable* playable = nullptr;
    IStateMachineBehaviourSender* sender = nullptr;
    // The playable's handle: its validity is asked before the playable.
    PlayableHandle handle;

    bool SendStateMessage(const AnimatorStateInfo& info, int32_t layerIndex, uint32_t message) const;
    bool SendStateMachineMessage(uint32_t fullPathID, int32_t layerIndex, uint32_t message) const;
    // The playable is still there and valid (a behaviour may have destroyed
    // or reset the animator).
    bool IsPlayableValid() const;
};

// Fills the script message slots of the seven behaviour messages with their
// names and parameter checks (the animator's class initialisation).
void RegisterStateMachineBehaviourMessages();

// The answers of the parameter operations.
enum AnimatorParameterResult : int32_t
{
    kParameterDone = 1,
    kParameterMismatchedType = 2,
    kParameterNotFound = 4,
    kParameterInvalidPlayable = 8,
    kParameterDrivenByCurve = 16,
};

class AnimatorControllerPlayable : public AnimationPlayable,
                                   public IStateMachineBehaviourSender,
                                   private animus::statemachine::BehaviourSender
{
public:
    struct Memory
    {
        virtual ~Memory() = default;
        const animus::ControllerConstant* constant = nullptr;
        animus::ControllerInput* input = nullptr;
        animus::ControllerMemory* memory = nullptr;
        animus::ControllerWorkspace* workspace = nullptr;
        // 0 while the memory is a tree of allocations, else the byte size of
        // its one compact block.
        uint64_t snapshotSize = 0;
    };

    AnimatorControllerPlayable();
    ~AnimatorControllerPlayable() override;

    // Nothing for the controller already set. Otherwise the memory from its
    // constant (a warning and no memory when it has none), the sub-graph,
    // a rebinding request, and the controller's threading choice.
    void SetAnimatorController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetAnimatorController() const { return m_Controller; }
    // Every state machine for one frame, then the consumed triggers reset
    // and the layer weights set; stops where a behaviour removed the
    // controller.
    void UpdateGraph(float deltaTime);
    void AdvanceFirstEval();
    bool IsValid() const override { return m_Memory.memory != nullptr; }

    // The controller's behaviour templates turned into this playable's
    // instances: a template without a script class, or whose class carries
    // SharedBetweenAnimatorsAttribute, stands for itself; any other is
    // copied ("(Clone)", hide flags 61; its Awake runs here). Nothing when
    // not valid or already made; an animator reset during an Awake drops
    // the instances and the memory with an error. Whether there are
    // instances. Main thread.
    bool CreateStateMachineBehaviours();
    // Destroys the copies at once (shared templates stay), then forgets the
    // instances.
    void ReleaseStateMachineBehaviours();
    bool HasStateMachineBehaviours() const override { return !m_Behaviours.empty(); }
    const dynamic_array<InstanceID>& GetStateMachineBehaviours() const override { return m_Behaviours; }
    const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() const override;
    const StateMachineBehaviourMessageSender& GetMessageSender() const { return m_MessageSender; }

    bool CanRunInJob() const override { return m_JobSafe; }
    void PrepareFrame(const PlayableVisitInfo& visit) override;
    ScriptingClassPtr GetScriptClass() const override;
    void Destroy() override;
    void CollectAnimationClips(AnimationClipVector& clips) override;
    void CollectControllerPlayables(AnimationPlayableArray& playables) override;
    Object* GetAnimationAsset() override;
    // Each layer's branch takes the layer mixer's output of that layer;
    // clears the graph-changed flag.
    void SetPoseRecord(const AnimationPlayableEvaluationContext& context,
                       const AnimationPlayableEvaluationOutput* record) override;
    // The clips of the current and next states of every layer of weight,
    // weighted by layer, state and input; a state entered or left in this
    // frame reports its clips even at weight 0.
    void CollectClipEventWindows(dynamic_array<ClipEventWindow>& windows, float weight) override;
    // The users become users of the controller too.
    void RegisterUser(ObjectUserList& users) override;
    // The parameters that curves bound to the Animator drive: their map,
    // their defaults laid out like the bound values, the layer masks.
    void AllocateBindings(const AnimationPlayableBindingContext& context) override;
    void DeallocateBindings() override;
    // Curve-driven parameters take part in the pass as values with the
    // controller's values as defaults, and the root-motion pass copies
    // their evaluated values back into the parameters.
    void EvaluateRootMotion(const AnimationPlayableEvaluationContext& context,
                            const AnimationPlayableEvaluationInput& input,
                            AnimationPlayableEvaluationOutput& output) override;
    void Evaluate(const AnimationPlayableEvaluationContext& context, const AnimationPlayableEvaluationInput& input,
                  AnimationPlayableEvaluationOutput& output) override;
    // The clips of a layer's current (or next) state with non-zero input
    // weight, each weighted by its state's weight: {clip instance ID,
    // weight} appended. False for an invalid layer, and for the current
    // state while the layer holds an interrupted transition's pose.
    bool GetAnimatorClipInfo(int32_t layer, bool current, dynamic_array<AnimatorClipInfo>& infos);
    // The current and next states' clip playables take the controller's
    // clips again (after a clip was overridden).
    void ReassignClips();
    // Per parameter, the bound value that drives it, or -1.
    const std::vector<int32_t>& GetParameterCurveMap() const { return m_ParameterCurveMap; }

    // Parameters by name hash (AnimatorParameterResult); a getter's value
    // is 0 on failure. Bools and triggers answer to either.
    int32_t GetFloat(uint32_t id, float& value) const;
    int32_t SetFloat(uint32_t id, float value);
    int32_t GetInteger(uint32_t id, int32_t& value) const;
    int32_t SetInteger(uint32_t id, int32_t value);
    int32_t GetBool(uint32_t id, bool& value) const;
    int32_t SetBool(uint32_t id, bool value);
    int32_t SetTrigger(uint32_t id) { return SetBool(id, true); }
    int32_t ResetTrigger(uint32_t id) { return SetBool(id, false); }

    int32_t GetLayerCount() const;
    // False without a message on an invalid playable; a warning for an
    // index out of range.
    bool ValidateLayerIndex(int32_t layer) const;
    // 1 for layer 0 and 0 for others when the index is not valid.
    float GetLayerWeight(int32_t layer) const;
    bool IsInTransition(int32_t layer) const;
    // kind 0 current, 1 next (only in a transition), 2 exit, 3 interrupted.
    bool GetAnimatorStateInfo(int32_t layer, int32_t kind, AnimatorStateInfo& info) const;
    // Layer -1 searches the layers that own their machine (hash 0: layer
    // 0); a time offset of -infinity keeps the current state playing when it
    // is the one asked for. Whether the request was taken.
    bool GotoState(int32_t layer, uint32_t stateHash, bool fixedTime, float timeOffset, float transitionDuration,
                   float transitionTime);
    void Play(int32_t layer, uint32_t stateHash, float normalizedTime, float transitionDuration = 0.0f,
              float transitionTime = 0.0f)
    {
        GotoState(layer, stateHash, false, normalizedTime, transitionDuration, transitionTime);
    }

    // The memory turned into one compact block of the playable's allocator
    // (nothing when it already is one).
    void SaveMemorySnapshot();
    // A recorded frame's memory copied over this one: in place when the
    // block holds it, else into a new block of the recorded size; the
    // mixers then take the arrangement the memory describes. A frame of
    // another controller's shape is refused with an error.
    bool RestoreMemorySnapshot(const animus::ControllerMemory& recorded);

    const Memory& GetMemory() const { return m_Memory; }
    AnimationLayerMixerPlayable* GetLayerMixer() const { return m_LayerMixer; }
    AnimationStateMachineMixerPlayable* GetStateMachineMixer(uint32_t machine, uint32_t motionSet) const;
    bool IsJobSafe() const { return m_JobSafe; }

private:
    // The behaviour sender the state machines ask.
    bool IsMultiThreaded() const override { return m_JobSafe; }
    bool SendStateMachineMessage(uint32_t fullPathID, int32_t layerIndex, uint32_t message) override;

    void AllocateMemory();
    void ReleaseMemory();
    void BuildGraph();
    void ReleaseGraph();
    void UpdateLayerWeights();
    // The owning layer's request and index, the timing weights of machine s.
    void FillStateMachineInput(uint32_t machine, float deltaTime, float speed,
                               animus::statemachine::StateMachineInput& input);
    void ReleaseCurveBindings();
    bool HasCurveDrivenParameters() const;
    // Each curve-driven parameter's value of parameters into its bound
    // value of bound (values of one kind only).
    void CopyParametersToBoundValues(const animus::ValueArray& parameters, animus::ValueArray& bound) const;
    // The pass mask: defaults' entries, the curve-driven values on or off.
    void PreparePassMask(const animus::ValueArrayMask* defaults, bool curvesOn);
    // The parameter entry of id, or null.
    const animus::ValueConstant* FindParameter(uint32_t id) const;
    animus::ValueArray* Values() const;

    RuntimeAnimatorController* m_Controller = nullptr;
    Memory m_Memory;
    // -1 for a parameter no curve drives.
    std::vector<int32_t> m_ParameterCurveMap;
    // The bound values' layout, with the curve-driven parameters' values:
    // the defaults of the curves when a clip leaves them alone.
    const animus::ValueArrayConstant* m_BoundValues = nullptr;
    animus::ValueArray* m_CurveDefaultValues = nullptr;
    // A pass's default mask with the curve-driven values set or cleared.
    animus::ValueArrayMask* m_PassMask = nullptr;
    AnimationLayerMixerPlayable* m_LayerMixer = nullptr;
    // Per state machine, its mixer of each motion set.
    std::vector<std::vector<AnimationStateMachineMixerPlayable*>> m_StateMachineMixers;
    // The controller's clips by clip index, and their constants.
    std::vector<AnimationClip*> m_ClipObjects;
    std::vector<const animus::ClipMuscleConstant*> m_ClipConstants;
    animus::AnimationSetClips m_AnimationSet;
    // Per behaviour template of the controller, its instance.
    dynamic_array<InstanceID> m_Behaviours{kMemAnimation};
    StateMachineBehaviourMessageSender m_MessageSender;
    bool m_JobSafe = true;
};
