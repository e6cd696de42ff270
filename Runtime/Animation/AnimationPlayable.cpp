/*
 * Gives playables of an animation graph their default behaviour: a call on one goes to the nearest
 * animation playable behind each input port, whose own override decides whether it travels
 * further. Two flags track rebinding. ConnectInput raises m_InputsChanged, NeedsRebinding gathers
 * it from the inputs and SetPoseRecord lowers it, while MarkNeedsRebinding raises m_NeedsRebinding
 * and AllocateBindings lowers it.
 */
#include "Runtime/Animation/AnimationPlayable.h"

#include "Runtime/Animation/AnimationClip.h"

AnimationPlayable::AnimationPlayable(int32_t dataKind) : Playable(dataKind)
{
}

AnimationPlayable::~AnimationPlayable()
{
    m_RegisteredIdentifier = 0;
}

AnimationPlayable* AnimationPlayable::FirstAnimationInput(const Playable* playable, int32_t port)
{
    if (playable == nullptr)
        return nullptr;
    // Connections refuse cycles, so the chain ends.
    Playable* source = playable->GetInput(port);
    // The port number is kept across hops: for port 1, a non-animation source is replaced by its
    // own input 1, not its input 0.
    while (IsRealPlayable(source) && source->GetDataKind() != kPlayableDataAnimation)
        source = source->GetInput(port);
    // A kind-0 playable of another class has no animation operations.
    return IsRealPlayable(source) ? dynamic_cast<AnimationPlayable*>(source) : nullptr;
}

// Each forwarding operation visits the ports in order, the count read again
// from the connections after every call.
#define DOROD_FORWARD_TO_ANIMATION_INPUTS(call)                                  \
    for (int32_t port = 0; port < GetInputCount(); ++port)                       \
        if (AnimationPlayable* animationInput = FirstAnimationInput(this, port)) \
            animationInput->call;

void AnimationPlayable::EvaluateRootMotion(const AnimationPlayableEvaluationContext& context,
                                           const AnimationPlayableEvaluationInput& input,
                                           AnimationPlayableEvaluationOutput& output)
{
    DOROD_FORWARD_TO_ANIMATION_INPUTS(EvaluateRootMotion(context, input, output))
}

void AnimationPlayable::Evaluate(const AnimationPlayableEvaluationContext& context,
                                 const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output)
{
    // Every input gets the same output record and no weight is applied, so where two inputs write
    // one slot, the higher port's value stays.
    DOROD_FORWARD_TO_ANIMATION_INPUTS(Evaluate(context, input, output))
}

void AnimationPlayable::CollectAnimationClips(AnimationClipVector& clips)
{
    DOROD_FORWARD_TO_ANIMATION_INPUTS(CollectAnimationClips(clips))
}

void AnimationPlayable::SetPoseRecord(const AnimationPlayableEvaluationContext& context,
                                      const AnimationPlayableEvaluationOutput* record)
{
    // AllocateBindings leaves this flag alone, so after a connection NeedsRebinding keeps
    // answering true until a record has been passed through here.
    m_InputsChanged = false;
    DOROD_FORWARD_TO_ANIMATION_INPUTS(SetPoseRecord(context, record))
}

void AnimationPlayable::CollectClipEventWindows(dynamic_array<ClipEventWindow>& windows, float weight)
{
    // Weights multiply down the graph: called with 0.5, a port of weight 0.4 hands on 0.2. A port
    // of weight 0 is still visited.
    for (int32_t port = 0; port < GetInputCount(); ++port)
        if (AnimationPlayable* input = FirstAnimationInput(this, port))
            input->CollectClipEventWindows(windows, weight * GetInputWeight(port));
}

void AnimationPlayable::CollectControllerPlayables(AnimationPlayableArray& playables)
{
    DOROD_FORWARD_TO_ANIMATION_INPUTS(CollectControllerPlayables(playables))
}

void AnimationPlayable::CollectClipPlayables(AnimationPlayableArray& playables)
{
    DOROD_FORWARD_TO_ANIMATION_INPUTS(CollectClipPlayables(playables))
}

void AnimationPlayable::RegisterUser(ObjectUserList& users)
{
    DOROD_FORWARD_TO_ANIMATION_INPUTS(RegisterUser(users))
}

#undef DOROD_FORWARD_TO_ANIMATION_INPUTS

void AnimationPlayable::AllocateBindings(const AnimationPlayableBindingContext& context)
{
    (void)context;
    m_BindingsAllocated = true;
    m_NeedsRebinding = false;
}

void AnimationPlayable::DeallocateBindings()
{
    m_BindingsAllocated = false;
}

bool AnimationPlayable::NeedsRebinding()
{
    bool needs = m_InputsChanged;
    // The call stands left of the || so that every input is asked, even once the answer is known
    // to be true.
    for (int32_t port = 0; port < GetInputCount(); ++port)
        if (AnimationPlayable* input = FirstAnimationInput(this, port))
            needs = input->NeedsRebinding() || needs;
    return needs;
}

bool AnimationPlayable::AnyInputFlag(float weight)
{
    bool any = false;
    for (int32_t port = 0; port < GetInputCount(); ++port)
        if (AnimationPlayable* input = FirstAnimationInput(this, port))
            any = input->AnyInputFlag(weight) || any;
    return any;
}

bool AnimationPlayable::ConnectInput(Playable* source, int32_t port)
{
    const bool connected = Playable::ConnectInput(source, port);
    m_InputsChanged = true;
    return connected;
}

void AnimationPlayable::Destroy()
{
    // Unbinding comes first, while the object is still whole. Being virtual, the call reaches a
    // derived class's DeallocateBindings, which it could not do from ~AnimationPlayable.
    DeallocateBindings();
    Playable::Destroy();
}

Playable* AnimationPlayable::FindOutputRoot(Playable* playable, int32_t kind)
{
    Playable* current = playable;
    while (current != nullptr)
    {
        if (current->GetOutputCount() > 1)
            return nullptr;
        Playable* next = current->GetOutputCount() == 1 ? current->GetOutput(0) : nullptr;
        // The marker is ruled out by address before next is dereferenced below.
        if (next == PlayableMarker())
            return nullptr;
        if (next == nullptr)
            return current->GetDataKind() == kind ? current : nullptr;
        // The walk only steps onto playables of the wanted kind, but the starting one is returned
        // here without its own kind being tested.
        if (next->GetDataKind() != kind)
            return current;
        current = next;
    }
    return nullptr;
}

void AnimationPlayable::MarkNeedsRebinding(AnimationPlayable* playable)
{
    if (playable == nullptr)
        return;
    playable->m_NeedsRebinding = true;
    // With several outputs on the way there is no root, and only the playable's own flag is set.
    Playable* root = FindOutputRoot(playable, kPlayableDataAnimation);
    if (root != nullptr && root != playable)
        if (auto* animationRoot = dynamic_cast<AnimationPlayable*>(root))
            animationRoot->m_SubtreeNeedsRebinding = true;
}

bool AnimationPlayable::QuietConnect(Playable* source, Playable* destination, int32_t sourcePort,
                                     int32_t destinationPort)
{
    const bool connected = Playable::Connect(source, destination, sourcePort, destinationPort);
    // Clearing must follow Connect, since ConnectInput raises the flag. It also drops a change
    // that was already pending on either end.
    for (Playable* end : {source, destination})
        if (IsRealPlayable(end))
            if (auto* animation = dynamic_cast<AnimationPlayable*>(end))
                animation->m_InputsChanged = false;
    return connected;
}

void AnimationPlayable::QuietDisconnect(AnimationPlayable* playable, int32_t port)
{
    if (playable == nullptr)
        return;
    Playable::DisconnectInputWithNeighbour(playable, port);
    playable->m_InputsChanged = false;
}
