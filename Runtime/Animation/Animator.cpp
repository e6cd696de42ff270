/*
 * Ties an animator component to the playable graphs that drive it. Outputs attach through the
 * hooks installed by InitializeClass; from the attached outputs the animator gathers the
 * controller playables, and parameter and state calls are forwarded to those. It also owns one
 * graph with its own output and controller playable, built when it is added to the manager.
 * Renderer events feed a visibility flag that decides, with the culling mode, whether the bound
 * sources play. Graph objects are held by handle, since a graph can destroy them at any time.
 */
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Animus/MuscleBindingNames.h"

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/AnimationPlayableOutput.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"

#include "Runtime/BaseClasses/BaseClassesMessages.h"
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Director/DirectorScheduler.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Utilities/Crc32.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

DOROD_IMPLEMENT_OBJECT(Animator)

namespace
{
void AnimatorAttachOutput(Animator* animator, PlayableOutput* output)
{
    animator->AddBoundOutput(*output);
}

void AnimatorDetachOutput(Animator* animator, PlayableOutput* output)
{
    animator->RemoveBoundOutput(*output);
}

void AnimatorSourceChanged(Animator* animator, Playable* source, int32_t port)
{
    animator->OnBoundGraphChanged(source, port);
}

int32_t AnimatorUpdateModeOf(const Animator* animator)
{
    return animator->GetUpdateMode();
}

// A renderer added to the game object joins the watched ones.
void AnimatorComponentAdded(Object* receiver, int, MessageData* data)
{
    Object* added = data != nullptr ? data->GetData<Object*>() : nullptr;
    // Other components are ignored. SetupCulling rebuilds the whole list, so a renderer already
    // watched is not entered twice.
    if (added != nullptr && added->Is<Renderer>())
        static_cast<Animator*>(receiver)->SetupCulling();
}

// Walks the transform and its descendants depth first, the parent ahead of its children, taking at
// most one renderer from a game object.
void AnimatorCollectRenderers(Transform& transform, dynamic_array<Renderer*>& output)
{
    if (Renderer* renderer = transform.GetGameObject().QueryComponent<Renderer>())
        output.push_back(renderer);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            AnimatorCollectRenderers(*child, output);
}

// The first animation playable from source: through the playables of
// other data kinds by the input of the output's port.
AnimationPlayable* AnimatorRootAnimationPlayable(Playable* source, int32_t port)
{
    if (source == nullptr)
        return nullptr;
    if (source->GetDataKind() == kPlayableDataAnimation)
        return static_cast<AnimationPlayable*>(source);
    return AnimationPlayable::FirstAnimationInput(source, port);
}
} // namespace

Animator::Animator(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void Animator::InitializeClass()
{
    // Older avatar constants named their skeleton and its pose without the
    // "Avatar" prefix.
    RegisterFieldRename("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterFieldRename("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
    RegisterStateMachineBehaviourMessages();
    animus::InitializeMuscleBindingNames();
    // A local table is enough because SetAnimatorPlayableHooks copies it.
    AnimatorPlayableHooks hooks;
    hooks.attach = &AnimatorAttachOutput;
    hooks.detach = &AnimatorDetachOutput;
    hooks.sourceChanged = &AnimatorSourceChanged;
    hooks.updateMode = &AnimatorUpdateModeOf;
    hooks.firstPass = &Animator::PreparePassCallback;
    hooks.secondPass = &Animator::WritePassCallback;
    SetAnimatorPlayableHooks(&hooks);
    GetMessageHandler().SetMessageCallback(TypeOf<Animator>(), kOnDidAddComponent, &AnimatorComponentAdded,
                                           TypeOf<Dorod::Component>());
    GetMessageHandler().SetMessageCallback(TypeOf<Animator>(), kOnDidModifyAnimatorController,
                                           &Animator::OnControllerModified, nullptr);
    GetMessageHandler().SetMessageCallback(TypeOf<Animator>(), kOnDidModifyAvatar, &Animator::OnAvatarModified,
                                           nullptr);
    GetMessageHandler().SetMessageCallback(TypeOf<Animator>(), kOnDidModifyMotion, &Animator::OnMotionModified,
                                           nullptr);
    GetMessageHandler().SetMessageCallback(TypeOf<Animator>(), kOnDidDeleteMotion, &Animator::OnMotionModified,
                                           nullptr);
    GetMessageHandler().SetMessageCallback(TypeOf<Animator>(), kOnDidModifyOverrideClip,
                                           &Animator::OnOverrideClipModified, nullptr);
    CallbackArray<>& rebindAll = GlobalCallbacks::Get().animatorEvent;
    // The check keeps a repeated class initialization from registering the callback twice, which
    // would rebind the animators twice per event.
    if (!rebindAll.IsRegistered(&Animator::RebindAllAnimators))
        rebindAll.Register(&Animator::RebindAllAnimators);
}

void Animator::CleanupClass()
{
    GlobalCallbacks::Get().animatorEvent.Unregister(&Animator::RebindAllAnimators);
    // Outputs that outlive the class find an empty hook table and no longer call into the
    // animator.
    SetAnimatorPlayableHooks(nullptr);
    animus::CleanupMuscleBindingNames();
}

void Animator::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // While m_WritingProperties is set, an awake ends after the base's part, so neither the
    // bindings nor the watched renderers are rebuilt in the middle of a write.
    if (m_WritingProperties)
        return;
    Rebind();
    SetupCulling();
}

// Renderers are remembered by instance ID and looked up here, since one may have been destroyed in
// the meantime. The graph is not touched; stopping it is the work of RemoveFromManager.
void Animator::Deactivate(int deactivateMode)
{
    Super::Deactivate(deactivateMode);
    // The material properties the curves wrote go with the renderers' own
    // property data.
    for (InstanceID id : m_MaterialRenderers)
        if (Renderer* renderer = ObjectCast<Renderer>(FindObjectInRegistry(id)))
            renderer->ReleasePropertySheet();
    m_MaterialRenderers.clear();
    ClearBindings();
    StopWatchingRenderers();
}

void Animator::StopWatchingRenderers()
{
    for (InstanceID id : m_VisibilityRenderers)
        if (Object* renderer = FindObjectInRegistry(id))
            GetEventManager().RemoveEvent(*renderer, &Animator::OnRendererEvent, this);
    m_VisibilityRenderers.clear();
}

// An empty list gives false, so an animator without renderers counts as not visible unless its
// mode is kCullAlwaysAnimate.
bool Animator::AnyWatchedRendererVisible() const
{
    for (InstanceID id : m_VisibilityRenderers)
        if (Renderer* renderer = ObjectCast<Renderer>(FindObjectInRegistry(id)))
            if (renderer->IsVisibleInScene())
                return true;
    return false;
}

void Animator::SetupCulling()
{
    if (GetGameObjectPtr() == nullptr || !GetGameObjectPtr()->IsActive())
        return;
    // The old registrations are dropped before the new collection; otherwise a renderer found both
    // times would be registered twice.
    StopWatchingRenderers();
    if (m_CullingMode == kCullAlwaysAnimate)
    {
        SetVisible(true);
        return;
    }
    dynamic_array<Renderer*> renderers(kMemTempAlloc);
    if (Transform* transform = GetGameObject().QueryComponent<Transform>())
        AnimatorCollectRenderers(*transform, renderers);
    for (Renderer* renderer : renderers)
    {
        m_VisibilityRenderers.push_back(renderer->GetInstanceID());
        GetEventManager().AddEvent(*renderer, &Animator::OnRendererEvent, this);
    }
    // Events report later changes only, so the starting value is worked out from the renderers
    // now.
    SetVisible(AnyWatchedRendererVisible());
}

void Animator::OnRendererEvent(void* userData, Object* sender, int eventKind)
{
    Animator* animator = static_cast<Animator*>(userData);
    switch (eventKind)
    {
        case 0:
            animator->SetVisible(true);
            break;
        case 1:
            // One renderer going out of sight isn't enough to hide the animator, because another
            // watched one may still be visible.
            animator->SetVisible(animator->AnyWatchedRendererVisible());
            break;
        case 2:
        {
            dynamic_array<InstanceID>& ids = animator->m_VisibilityRenderers;
            const InstanceID gone = sender != nullptr ? sender->GetInstanceID() : kInstanceIDNone;
            for (size_t i = 0; i < ids.size(); ++i)
                if (ids[i] == gone)
                {
                    // The last entry fills the gap: if 10 leaves 10, 20, 30, the list becomes 30,
                    // 20. Order has no meaning here, as the list is only asked whether some
                    // renderer is visible.
                    ids[i] = ids.back();
                    ids.pop_back();
                    break;
                }
            // The destroyed renderer no longer counts.
            bool visible = false;
            for (InstanceID id : ids)
                if (Renderer* renderer = ObjectCast<Renderer>(FindObjectInRegistry(id)))
                    if (renderer != sender && renderer->IsVisibleInScene())
                        visible = true;
            animator->SetVisible(visible);
            break;
        }
        default:
            break;
    }
}

// Takes the animator apart from the inside out: bindings and renderer events, then the own graph,
// then outputs of other graphs. The base's clean-up comes last, when nothing should still lead
// back to this object.
void Animator::CleanupBeforeDestroy()
{
    m_WritingProperties = false;
    ClearBindings();
    StopWatchingRenderers();
    if (m_Graph.IsValid())
    {
        ReleaseControllerPlayable();
        if (PlayableOutput* output = m_OwnOutput.Get())
        {
            // ReleaseControllerPlayable clears the source only if the own playable was still
            // valid, so it is cleared here for the remaining cases. ReleaseReference then makes
            // the output forget this animator before its graph is destroyed.
            output->SetSourcePlayable(nullptr);
            output->ReleaseReference(this);
        }
        PlayableGraph::Destroy(m_Graph);
        m_Graph = PlayableGraphHandle();
        m_OwnOutput = PlayableOutputHandle();
    }
    // Every output that feeds this animator forgets it; each detaches and so
    // leaves the array.
    dynamic_array<BoundOutput> outputs(m_BoundOutputs);
    // The loop walks a copy because ReleaseReference can end in RemoveBoundOutput, which erases
    // from m_BoundOutputs.
    for (const BoundOutput& bound : outputs)
        if (PlayableOutput* output = bound.output.Get())
            output->ReleaseReference(this);
    m_BoundOutputs.clear();
    m_ControllerPlayables.clear();
    m_ControllerHandles.clear();
    m_MaxLayerCount = 0;
    m_Users.Clear();
    Super::CleanupBeforeDestroy();
}

void Animator::RebindAllAnimators()
{
    dynamic_array<Object*> animators(kMemTempAlloc);
    FindObjectsOfTypeInRegistry(TypeOf<Animator>(), animators, false);
    for (Object* object : animators)
    {
        Animator* animator = static_cast<Animator*>(object);
        animator->Rebind();
        animator->SetupCulling();
    }
}

const dynamic_array<InstanceID>* Animator::GetBehaviourInstances() const
{
    AnimatorControllerPlayable* own = GetOwnControllerPlayable();
    if (m_Controller.GetInstanceID() == kInstanceIDNone || own == nullptr)
        return nullptr;
    // The array belongs to the own controller playable, so the pointer must not be kept beyond
    // that playable's life.
    return &own->GetStateMachineBehaviours();
}

Avatar* Animator::GetAvatar() const
{
    return m_Avatar.Get();
}

// Called through the sourceChanged hook. Defaults are written while the old bindings still stand,
// then those are released and Rebind builds new ones. The controller list is gathered again even
// when no rebinding was needed, as the new topology may hold other controllers.
void Animator::OnBoundGraphChanged(Playable* source, int32_t sourcePort)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObjectPtr()->IsActive())
        return;
    AnimationPlayable* root = AnimatorRootAnimationPlayable(source, sourcePort);
    if (root != nullptr && root->NeedsRebinding() && IsInitialized())
    {
        WriteDefaultValues();
        ReleaseControllerBindings();
        Rebind();
    }
    CollectControllerPlayables();
}

void Animator::AddBoundOutput(PlayableOutput& output)
{
    const PlayableOutputHandle handle = output.GetHandle();
    // Node and version are compared together, so an output that reuses a node under a new version
    // isn't mistaken for the earlier one.
    for (const BoundOutput& bound : m_BoundOutputs)
        if (bound.output.node == handle.node && bound.output.version == handle.version)
            return;
    Playable* source = output.GetUsableSource();
    // The source is stored as it is at attach. Changing it detaches and attaches the output, which
    // makes a new entry, and PushCullingToPlayables relies on that.
    m_BoundOutputs.push_back({handle, source != nullptr ? source->GetHandle() : NullPlayableHandle(),
                              output.GetSourcePort()});
    ReleaseControllerBindings();
    PushCullingToPlayables();
    CollectControllerPlayables();
}

void Animator::RemoveBoundOutput(PlayableOutput& output)
{
    const PlayableOutputHandle handle = output.GetHandle();
    for (size_t i = 0; i < m_BoundOutputs.size(); ++i)
        if (m_BoundOutputs[i].output.node == handle.node && m_BoundOutputs[i].output.version == handle.version)
        {
            // The own controller playable stops being this animator's once its
            // output no longer feeds it.
            if (output.GetRawSource() != nullptr && m_OwnControllerPlayable.IsValid() &&
                output.GetRawSource() == m_OwnControllerPlayable.Get())
            {
                m_OwnControllerPlayable = PlayableHandle();
                m_ControllerUser.Unlink();
            }
            m_BoundOutputs.erase(m_BoundOutputs.begin() + i);
            CollectControllerPlayables();
            return;
        }
}

void Animator::DropStaleOutputs()
{
    bool changed = false;
    // Runs backwards so that an erase moves only entries already checked.
    for (size_t i = m_BoundOutputs.size(); i-- > 0;)
        if (!m_BoundOutputs[i].output.IsValid())
        {
            m_BoundOutputs.erase(m_BoundOutputs.begin() + i);
            changed = true;
        }
    // m_ControllerPlayables holds raw pointers and can't tell when one is dead. The handles kept
    // beside it can, and one invalid handle has the list rebuilt before a pointer is used.
    for (const PlayableHandle& handle : m_ControllerHandles)
        if (!handle.IsValid())
            changed = true;
    if (changed)
        CollectControllerPlayables();
}

// Rebuilds both controller arrays from the bound outputs; they are filled in step, so equal
// indexes mean the same playable. The layer maximum is derived anew as well: controllers with 2
// and 5 layers give 5, and no controller gives 0.
void Animator::CollectControllerPlayables()
{
    m_ControllerPlayables.clear();
    m_ControllerHandles.clear();
    AnimationPlayableArray found(kMemTempAlloc);
    for (const BoundOutput& bound : m_BoundOutputs)
    {
        PlayableOutput* output = bound.output.Get();
        AnimationPlayable* root =
            output != nullptr ? AnimatorRootAnimationPlayable(output->GetUsableSource(), output->GetSourcePort()) : nullptr;
        if (root != nullptr)
            root->CollectControllerPlayables(found);
    }
    m_MaxLayerCount = 0;
    for (AnimationPlayable* playable : found)
    {
        // The cast relies on the collecting call adding nothing but controller playables to the
        // array.
        AnimatorControllerPlayable* controller = static_cast<AnimatorControllerPlayable*>(playable);
        m_ControllerPlayables.push_back(controller);
        m_ControllerHandles.push_back(controller->GetHandle());
        m_MaxLayerCount = std::max(m_MaxLayerCount, controller->GetLayerCount());
    }
}

void Animator::PushCullingToPlayables()
{
    DropStaleOutputs();
    // State 0 needs both conditions: an invisible animator in kCullCompletely gets 0, while a
    // visible one, or an invisible one in another mode, gets 1.
    const int32_t state = !m_Visible && m_CullingMode == kCullCompletely ? 0 : 1;
    for (const BoundOutput& bound : m_BoundOutputs)
        if (Playable* source = bound.source.Get())
            source->SetPlayState(state);
}

// Sets the parameter on every gathered controller playable. Their codes are merged with a bitwise
// or, so the result tells what happened but not in which controller. DropStaleOutputs must come
// first, since the loop uses raw pointers.
int32_t Animator::SetFloatID(uint32_t id, float value)
{
    DropStaleOutputs();
    if (m_BoundOutputs.empty())
        return kAnimatorParameterNoBoundOutput;
    int32_t code = kAnimatorParameterNoControllerPlayable;
    for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
        code |= playable->SetFloat(id, value);
    return code;
}

int32_t Animator::SetBoolID(uint32_t id, bool value)
{
    DropStaleOutputs();
    if (m_BoundOutputs.empty())
        return kAnimatorParameterNoBoundOutput;
    int32_t code = kAnimatorParameterNoControllerPlayable;
    for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
        code |= playable->SetBool(id, value);
    return code;
}

// Follows the same steps as SetFloatID, including the merged code.
int32_t Animator::SetTriggerID(uint32_t id)
{
    DropStaleOutputs();
    if (m_BoundOutputs.empty())
        return kAnimatorParameterNoBoundOutput;
    int32_t code = kAnimatorParameterNoControllerPlayable;
    for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
        code |= playable->SetTrigger(id);
    return code;
}

int32_t Animator::ResetTriggerID(uint32_t id)
{
    DropStaleOutputs();
    if (m_BoundOutputs.empty())
        return kAnimatorParameterNoBoundOutput;
    int32_t code = kAnimatorParameterNoControllerPlayable;
    for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
        code |= playable->ResetTrigger(id);
    return code;
}

// Setters reach all gathered controllers, but queries are answered by the first alone. The value
// is set to false beforehand, so a caller that ignores the code still reads a defined result.
int32_t Animator::GetBoolID(uint32_t id, bool& value)
{
    value = false;
    if (!CanQueryControllers())
        return kAnimatorParameterNoBoundOutput;
    return m_ControllerPlayables[0]->GetBool(id, value);
}

int32_t Animator::GetLayerCount()
{
    return CanQueryControllers() ? m_ControllerPlayables[0]->GetLayerCount() : 0;
}

float Animator::GetLayerWeight(int32_t layer)
{
    // With no controller to ask, the answer is -1, which sets it apart from a layer whose weight
    // is 0.
    return CanQueryControllers() ? m_ControllerPlayables[0]->GetLayerWeight(layer) : -1.0f;
}

bool Animator::GetAnimatorStateInfo(int32_t layer, int32_t kind, AnimatorStateInfo& info)
{
    return CanQueryControllers() && m_ControllerPlayables[0]->GetAnimatorStateInfo(layer, kind, info);
}

bool Animator::GetAnimatorClipInfo(int32_t layer, bool current, dynamic_array<AnimatorClipInfo>& infos)
{
    return CanQueryControllers() && m_ControllerPlayables[0]->GetAnimatorClipInfo(layer, current, infos);
}

void Animator::Play(int32_t layer, uint32_t stateHash, float normalizedTime, float transitionDuration,
                    float transitionTime)
{
    DropStaleOutputs();
    // The own controller must be assigned and its playable alive, although the request then goes
    // to every gathered controller playable, those of other graphs included.
    if (m_Controller.GetInstanceID() == kInstanceIDNone || !m_OwnControllerPlayable.IsValid() ||
        m_ControllerPlayables.empty())
        return;
    for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
        playable->Play(layer, stateHash, normalizedTime, transitionDuration, transitionTime);
}

core::string Animator::ReportParameterError(const Animator&, int32_t code, const char* name)
{
    // A null name becomes an empty text, because formatting a null pointer with %s is undefined.
    const char* text = name != nullptr ? name : "";
    switch (code)
    {
        case kAnimatorParameterDrivenByCurve:
            return Format("Parameter '%s' is controlled by a curve.", text);
        case kAnimatorParameterMissing:
            return Format("Parameter '%s' does not exist.", text);
        case kAnimatorParameterTypeMismatch:
            return Format("Parameter type '%s' does not match.", text);
        default:
            // Codes without a message of their own give an empty string.
            return core::string();
    }
}

void Animator::AddToManager()
{
    // The graph has to exist first, because CreateControllerPlayable returns at once without it.
    // On a later call both keep what is still valid, and the graph merely plays again.
    CreateGraph();
    CreateControllerPlayable();
    if (PlayableGraph* graph = m_Graph.Get())
        graph->Play();
}

// Stops the graph but keeps it with its playables, so that AddToManager can resume it.
void Animator::RemoveFromManager()
{
    if (PlayableGraph* graph = m_Graph.Get())
        graph->Stop();
}

AnimatorControllerPlayable* Animator::GetOwnControllerPlayable() const
{
    return static_cast<AnimatorControllerPlayable*>(m_OwnControllerPlayable.Get());
}

void Animator::CreateGraph()
{
    // Graphs live in the director; without it there is nothing to play.
    if (m_Graph.IsValid() || GetDirectorScheduler() == nullptr)
        return;
    m_Graph = PlayableGraph::Create();
    PlayableGraph* graph = m_Graph.Get();
    if (graph == nullptr)
        return;
    // The 13 is the number of characters in the literal, so the two must change together. Being
    // static, the hash is computed once.
    static const uint32_t kOwnOutputName = ComputeCRC32("AnimatorOuput", 13);
    AnimationPlayableOutput* output = new AnimationPlayableOutput(graph, kOwnOutputName);
    // The graph takes charge of the output and destroys it with itself; the animator keeps a
    // handle, not the pointer.
    graph->AddOutput(output);
    m_OwnOutput = output->GetHandle();
    output->SetTarget(this);
    if (AnimatorControllerPlayable* own = GetOwnControllerPlayable())
        output->SetSourcePlayable(own);
    graph->SetTimeUpdateMode(m_UpdateMode == kUpdateUnscaledTime ? 2 : 1);
    ApplyUpdateModeToGraph();
}

void Animator::ApplyUpdateModeToGraph()
{
    PlayableGraph* graph = m_Graph.Get();
    // The stage is changed only while the graph isn't playing, so a new mode has no effect here
    // until it stops. Stages 0 and 3 equal the first-pass stages that
    // AnimationPlayableOutput::GetStageCallbacks picks for the same modes.
    if (graph != nullptr && !graph->IsPlaying())
        graph->SetUpdateStage(m_UpdateMode == kUpdateAnimatePhysics ? 0 : 3);
}

void Animator::CreateControllerPlayable()
{
    PlayableGraph* graph = m_Graph.Get();
    if (graph == nullptr || m_OwnControllerPlayable.IsValid())
        return;
    RuntimeAnimatorController* controller = m_Controller.Get();
    if (controller == nullptr)
        return;
    AnimatorControllerPlayable* playable = new AnimatorControllerPlayable();
    graph->AddPlayable(playable);
    // The controller is set before the playable becomes a source, because attaching gathers the
    // controllers and reads their layer counts.
    playable->SetAnimatorController(controller);
    m_OwnControllerPlayable = playable->GetHandle();
    // Enters the animator in the controller's user list; ReleaseControllerPlayable and
    // RemoveBoundOutput take it out again.
    controller->GetUserList().AddUser(m_ControllerUser);
    if (PlayableOutput* output = m_OwnOutput.Get())
        output->SetSourcePlayable(playable);
    if (IsAddedToManager())
        graph->Play();
}

void Animator::ReleaseControllerPlayable()
{
    PlayableGraph* graph = m_Graph.Get();
    // The handle is copied because the member is cleared before the output detaches.
    // RemoveBoundOutput then finds no own playable to reset, and the copy still names the one to
    // destroy.
    const PlayableHandle own = m_OwnControllerPlayable;
    m_OwnControllerPlayable = PlayableHandle();
    m_ControllerUser.Unlink();
    if (graph != nullptr && own.IsValid())
    {
        // The output lets go of the playable before it is destroyed, so its detach still sees a
        // living source.
        if (PlayableOutput* output = m_OwnOutput.Get())
            output->SetSourcePlayable(nullptr);
        graph->DestroyPlayable(own);
    }
}

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = kCullAlwaysAnimate;
    m_UpdateMode = kUpdateNormal;
    m_ApplyRootMotion = false;
    m_HasTransformHierarchy = true;
}

template<class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    // The JSON kinds see the enabled flag but no owner link.
    if constexpr (kIsJSONTransfer<TransferFunction>)
        transfer.Transfer(m_Enabled, "m_Enabled");
    else
        Super::Transfer(transfer);
    // This version goes with the check for older records below. The order of the transfers is the
    // stored layout, so fields can't be moved freely.
    transfer.SetVersion(3);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    // A transfer that only remaps references needs just the avatar and the controller above.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_CullingMode, "m_CullingMode");
        // Records before version 3 kept a flag for the fixed-step update.
        bool readOldMode = false;
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            // A version 2 record with m_AnimatePhysics true gives kUpdateAnimatePhysics, and false
            // gives kUpdateNormal. readOldMode then skips m_UpdateMode, so the converted value
            // stands.
            if (transfer.IsVersionAtMost(2))
            {
                bool animatePhysics = false;
                transfer.Transfer(animatePhysics, "m_AnimatePhysics");
                m_UpdateMode = animatePhysics ? kUpdateAnimatePhysics : kUpdateNormal;
                readOldMode = true;
            }
        }
        if (!readOldMode)
            transfer.Transfer(m_UpdateMode, "m_UpdateMode");
        transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kDontAnimate);
        transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", kDontAnimate);
        // Pads the stream after the flags; both Align calls belong to the stored layout.
        transfer.Align();
        transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kDontAnimate);
        transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization",
                          kDontAnimate);
        transfer.Align();
    }
}
DOROD_IMPLEMENT_SERIALIZE(Animator)
// Data builders give an animator's fields in JSON.
template void Animator::Transfer(JSONObjectReader& transfer);

void RegisterClass_Animator()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Animator>(95, "Animator", "");
    // The two class functions form a pair: the first installs the output hooks, without which no
    // output could attach to an animator, and the second removes them.
    desc.initializeClass = &Animator::InitializeClass;
    desc.cleanupClass = &Animator::CleanupClass;
    RegisterEngineClass(desc);
}
