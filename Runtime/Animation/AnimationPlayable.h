// AnimationPlayable: the base of every playable that yields animation
// values (clips, mixers, the pose playable, the controller playable). It
// adds to Playable an allocator for its bindings, the rebinding flags, and
// the operations through which the Animator binds the playables to its
// evaluation context, evaluates them in two passes (root motion, then every
// bound value) and gathers their clips, event windows and playables.
//
// Almost every added operation forwards by default to the playable's
// animation inputs: for port i, the source of port i, passed through every
// non-animation playable by taking the source of its own port i, until a
// playable of data kind 0 (or the end of the chain).
//
// Binding and unbinding run on the main thread; the evaluation and
// collection passes may run in the Animator's jobs, reading the graph and
// writing only the records they are given and the playable's own scratch.
#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animus/AnimusAllocator.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class Animator;
struct GenericBinding;
class Object;
class ObjectUserList;

namespace animus
{
struct AvatarConstant;
struct ValueArray;
struct ValueArrayConstant;
struct ValueArrayMask;
struct MotionOutput;
struct HumanPose;
struct HumanPoseMask;
} // namespace animus

namespace animus
{
struct ClipSet;
}

// What the Animator gives at binding time.
struct AnimationPlayableBindingContext
{
    const animus::ValueArrayConstant* valueConstant = nullptr;
    const animus::ValueArray* defaultValues = nullptr;
    // The clips the bindings were made for, with each one's curve maps.
    const animus::ClipSet* clipSet = nullptr;
    // A clip samples only the curves its map counts, not all of its own.
    bool useEvaluatedCurveCount = false;
    bool rootMotion = false;
    bool human = false;
    // Per entry of valueConstant, the path hash of the transform or object
    // it is bound to (null when not known): a layer's skeleton mask picks
    // values by it.
    const uint32_t* valuePathHashes = nullptr;
    // The avatar's root node's path hash, when it has one.
    bool hasAvatarRoot = false;
    uint32_t avatarRootPathHash = 0;
    Animator* animator = nullptr;
    // Per entry of valueConstant, the binding it was made for (null when not
    // known): a curve bound to the Animator drives the controller parameter
    // of its attribute hash.
    const GenericBinding* genericBindings = nullptr;
};

// What both evaluation passes read of the Animator's bindings and avatar.
struct AnimationPlayableEvaluationContext
{
    const animus::ValueArrayConstant* valueConstant = nullptr;
    const animus::ValueArray* defaultValues = nullptr;
    const animus::AvatarConstant* avatarConstant = nullptr;
    // -1 when the root has no such value.
    int32_t rootPositionIndex = -1;
    int32_t rootRotationIndex = -1;
    int32_t rootScaleIndex = -1;
    bool rootTransformBound = false;
    bool rootMotion = false;
    bool human = false;
    // Per node of the avatar's skeleton, its position, rotation and scale
    // slots in the values (-1 for none), nodeValueMapCount nodes; null when
    // the animator bound no transforms to the skeleton.
    const int32_t* nodeValueMap = nullptr;
    uint32_t nodeValueMapCount = 0;
};

// The body target a pass is asked to reach.
struct AnimationPlayableTargetRequest
{
    // -1 for none.
    int32_t bodyTarget = -1;
    float normalizedTime = 0.0f;
    bool noScaling = false;
};

// What a parent hands down to each input it evaluates.
struct AnimationPlayableEvaluationInput
{
    // The root-motion pass also writes the float values.
    bool floatValues = false;
    const animus::ValueArrayMask* defaultMask = nullptr;
    // The animator's pending target request (none when null): a controller
    // whose first machine completed a transition ends it (body target -1).
    AnimationPlayableTargetRequest* targetRequest = nullptr;
    bool additive = false;
    const animus::ValueArrayMask* layerMask = nullptr;
    // The parts of the motion a mixer blends (null: every part); a layer
    // mixer hands down its layer's.
    const animus::HumanPoseMask* humanMask = nullptr;
    const animus::ValueArray* defaultValuesOverride = nullptr;
    // The values blended so far, which a non-additive input may take as its
    // defaults.
    const animus::ValueArray* baseValues = nullptr;
};

// What a pass writes (also the record a pose playable captures).
struct AnimationPlayableEvaluationOutput
{
    animus::ValueArray* values = nullptr;
    animus::ValueArrayMask* mask = nullptr;
    animus::MotionOutput* motion = nullptr;
    bool hasRootMotion = false;
    animus::HumanPose* humanPose = nullptr;
    animus::HumanPose* humanBasePose = nullptr;
    bool humanValid = false;
};

class AnimationPlayable;
typedef dynamic_array<AnimationPlayable*> AnimationPlayableArray;

class AnimationPlayable : public Playable
{
public:
    // dataKind is the concrete class's (0 for every class of this system).
    explicit AnimationPlayable(int32_t dataKind = kPlayableDataAnimation);
    ~AnimationPlayable() override;

    // Allocates the bindings (never overridden).
    void Bind(const AnimationPlayableBindingContext& context) { AllocateBindings(context); }

    // The root-motion pass (root values, motion output, human root).
    virtual void EvaluateRootMotion(const AnimationPlayableEvaluationContext& context,
                                    const AnimationPlayableEvaluationInput& input,
                                    AnimationPlayableEvaluationOutput& output);
    // The value pass (every bound value, masks, human pose).
    virtual void Evaluate(const AnimationPlayableEvaluationContext& context,
                          const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output);
    virtual void CollectAnimationClips(AnimationClipVector& clips);
    // Clears the inputs-changed flag, then forwards.
    virtual void SetPoseRecord(const AnimationPlayableEvaluationContext& context,
                               const AnimationPlayableEvaluationOutput* record);
    // Forwards to each input with weight times the port's weight.
    virtual void CollectClipEventWindows(dynamic_array<ClipEventWindow>& windows, float weight);
    virtual void CollectControllerPlayables(AnimationPlayableArray& playables);
    virtual void CollectClipPlayables(AnimationPlayableArray& playables);
    virtual void RegisterUser(ObjectUserList& users);
    // Bound, and no longer in need of rebinding.
    virtual void AllocateBindings(const AnimationPlayableBindingContext& context);
    virtual void DeallocateBindings();
    // Whether an input was connected here, or any animation input needs it.
    virtual bool NeedsRebinding();
    // Whether any animation input answers true.
    virtual bool AnyInputFlag(float weight);
    virtual Object* GetAnimationAsset() { return nullptr; }
    virtual void SetClipEventFlags(uint32_t flags) { (void)flags; }

    // Connects and marks the inputs changed, whatever the answer.
    bool ConnectInput(Playable* source, int32_t port) override;
    // Unbinds, then the base's destruction.
    void Destroy() override;

    // The root of playable's output chain of data kind kind: follow output
    // port 0 while a playable has at most one output port; none when one has
    // more or its port 0 holds the marker; a playable whose port 0 is empty
    // (or that has no output port) is the root when of kind kind, else
    // none; a playable whose next is of another kind is the root.
    static Playable* FindOutputRoot(Playable* playable, int32_t kind);
    // Sets playable's needs-rebinding flag and its output root's
    // subtree-needs-rebinding flag when the root is another playable.
    static void MarkNeedsRebinding(AnimationPlayable* playable);
    // The animation input of port by the pass-through rule, or none.
    static AnimationPlayable* FirstAnimationInput(const Playable* playable, int32_t port);
    // Connects as Playable::Connect does, leaving both playables' inputs
    // unchanged for rebinding.
    static bool QuietConnect(Playable* source, Playable* destination, int32_t sourcePort, int32_t destinationPort);
    // Disconnects the input with its neighbour, leaving the inputs unchanged.
    static void QuietDisconnect(AnimationPlayable* playable, int32_t port);

    bool HaveInputsChanged() const { return m_InputsChanged; }
    bool HasGraphChanged() const { return m_GraphChanged; }
    void SetGraphChanged(bool changed) { m_GraphChanged = changed; }
    bool GetNeedsRebinding() const { return m_NeedsRebinding; }
    bool GetSubtreeNeedsRebinding() const { return m_SubtreeNeedsRebinding; }
    void ClearSubtreeNeedsRebinding() { m_SubtreeNeedsRebinding = false; }
    void SetSubtreeNeedsRebinding() { m_SubtreeNeedsRebinding = true; }
    bool AreBindingsAllocated() const { return m_BindingsAllocated; }
    animus::memory::AnimusAllocator& GetAllocator() { return m_Allocator; }
    int32_t GetRegisteredIdentifier() const { return m_RegisteredIdentifier; }

protected:
    void SetNeedsRebinding(bool needs) { m_NeedsRebinding = needs; }
    void SetBindingsAllocated(bool allocated) { m_BindingsAllocated = allocated; }
    void SetInputsChanged(bool changed) { m_InputsChanged = changed; }

private:
    animus::memory::AnimusAllocator m_Allocator{kMemAnimation};
    bool m_InputsChanged = false;
    bool m_GraphChanged = false;
    bool m_NeedsRebinding = false;
    bool m_SubtreeNeedsRebinding = false;
    bool m_BindingsAllocated = false;
    // Non-zero while the playable holds an identifier of the engine's
    // shared table; none is handed out yet.
    int32_t m_RegisteredIdentifier = 0;
};
