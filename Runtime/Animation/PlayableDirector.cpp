/*
 * Builds a playable graph from an asset, points its outputs at scene objects and starts, stops or
 * discards it as the component is enabled, disabled and deactivated. Instantiate creates the graph
 * from m_CurrentTime, and BindOutputs then looks up each output's reference object in
 * m_SceneBindings. While a graph lives, its root holds the running time; m_CurrentTime and
 * m_PlayState carry the state from one graph to the next. SaveStateAndStop therefore has to run
 * before DestroyGraph wherever playback should resume.
 */
#include "Runtime/Animation/PlayableDirector.h"

#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableCallbacks.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Crc32.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>
#include <limits>

DOROD_IMPLEMENT_OBJECT(PlayableDirector)

void ExposedReferenceTable::Sort()
{
    // Ordered by the id number; being stable, the sort keeps entries with equal ids in their
    // existing order.
    std::stable_sort(m_References.begin(), m_References.end(),
                     [](const auto& a, const auto& b) { return a.first.id < b.first.id; });
}

namespace
{
// The per-asset scene references of version 2 and below.
struct DirectorSceneReferences
{
    PPtr<Object> asset;
    std::vector<PPtr<GameObject>> sceneReferences;

    static const char* GetTypeString() { return "DirectorSceneReferences"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(asset, "asset");
        transfer.Transfer(sceneReferences, "sceneReferences");
    }
};

// A mask over the two lowest bits of the deactivate mode: 1, 2 or 3 resets the director, while 0
// or 4 (4 & 3 = 0) keeps its state.
constexpr int kDeactivateModeResetBits = 3;
// The audio module's AudioSource, found by its class ID (the module sits
// above this library).
constexpr int32_t kAudioSourceClassID = 82;
// The awake mode of a game object's activation.
constexpr int kActivateAwakeMode = 8;
} // namespace

PlayableDirector::PlayableDirector(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void PlayableDirector::OnMotionDeleted(Object* receiver, int, MessageData*)
{
    // The graph goes without SaveStateAndStop, so m_CurrentTime and m_PlayState keep the values
    // they had. A later Play finds no valid graph and builds a new one.
    static_cast<PlayableDirector*>(receiver)->DestroyGraph();
}

void PlayableDirector::InitializeClass()
{
    GetMessageHandler().SetMessageCallback(TypeOf<PlayableDirector>(), kOnDidDeleteMotion,
                                           &PlayableDirector::OnMotionDeleted, nullptr);
}

void PlayableDirector::CleanupClass()
{
}

// The order of the calls is the order of the stored fields. A remapping transfer visits only
// object references, so the plain values are skipped for it, while the bindings and exposed
// references are still visited.
template<class TransferFunction>
void PlayableDirector::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_PlayableAsset, "m_PlayableAsset");
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_InitialState, "m_InitialState");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            // Version 1 stored the wrap mode under another name. It is read after m_WrapMode, so
            // the old value replaces whatever the newer name gave.
            if (transfer.IsVersionAtMost(1))
                transfer.Transfer(m_WrapMode, "m_ExtrapolationMode");
        }
        transfer.Transfer(m_DirectorUpdateMode, "m_DirectorUpdateMode");
        transfer.Transfer(m_InitialTime, "m_InitialTime");
    }
    transfer.Transfer(m_SceneBindings, "m_SceneBindings");
    transfer.Align();
    transfer.Transfer(m_ExposedReferences, "m_ExposedReferences");
    transfer.Align();
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // Converts the older per-asset lists to bindings. This has to follow the transfer of
        // m_SceneBindings, because a binding already present for the asset wins. Only the first
        // reference is used: an asset with references {A, B} becomes a binding from the asset to
        // A.
        if (transfer.IsVersionAtMost(2))
        {
            std::vector<DirectorSceneReferences> old;
            transfer.Transfer(old, "m_SceneReferences");
            for (const DirectorSceneReferences& entry : old)
            {
                Object* asset = entry.asset.Get();
                if (entry.sceneReferences.empty() || asset == nullptr || FindBinding(asset->GetInstanceID()))
                    continue;
                SetGenericBinding(asset, entry.sceneReferences[0].Get());
            }
        }
    }
    if constexpr (TransferFunction::IsReading())
        m_ExposedReferences.Sort();
    if constexpr (TransferFunction::IsWriting() && !TransferFunction::IsRemapPPtrTransfer())
        m_ExposedReferences.Sort();
}
DOROD_IMPLEMENT_SERIALIZE(PlayableDirector)

void PlayableDirector::AwakeAfterLoad(int awakeMode)
{
    // With mode 0 a live graph takes over a changed wrap mode at once. The root's own time is left
    // alone, so GetTime still reports the running position although m_CurrentTime is reset below.
    if (awakeMode == 0 && m_Graph.IsValid())
        if (Playable* root = m_RootPlayable.Get())
            root->SetWrapMode(m_WrapMode);
    // Activation keeps what deactivation saved, so that the new graph starts
    // where the old one stood; loading, creation and cloning start afresh.
    if (awakeMode != kActivateAwakeMode)
    {
        m_CurrentTime = m_InitialTime;
        m_PlayState = m_InitialState;
    }
    Super::AwakeAfterLoad(awakeMode);
}

void PlayableDirector::CheckConsistency()
{
    Super::CheckConsistency();
    const InstanceID asset = m_PlayableAsset.GetInstanceID();
    // Cleared only when the object resolves and turns out not to be a playable asset. A reference
    // that does not resolve is kept, since its type cannot be judged.
    if (asset != kInstanceIDNone && ResolveInstanceID(asset) != nullptr && !IsPlayableAsset(asset))
        m_PlayableAsset = PPtr<Object>();
}

// Linear search that returns the first match. The pointer leads into m_SceneBindings, so do not
// hold it across SetGenericBinding, which may append to that list.
const DirectorGenericBinding* PlayableDirector::FindBinding(InstanceID key) const
{
    for (const DirectorGenericBinding& binding : m_SceneBindings)
        if (binding.key.GetInstanceID() == key)
            return &binding;
    return nullptr;
}

Object* PlayableDirector::GetGenericBinding(Object* key) const
{
    if (key == nullptr)
        return nullptr;
    const DirectorGenericBinding* binding = FindBinding(key->GetInstanceID());
    // Null can mean that there is no binding, or a binding whose value is null or no longer
    // resolves.
    return binding != nullptr ? binding->value.Get() : nullptr;
}

// Replaces an existing entry in place, so a key is not added twice. A null value leaves the entry
// in the table with nothing bound. Only the table changes here; outputs see the new value when
// BindOutputs next runs.
void PlayableDirector::SetGenericBinding(Object* key, Object* value)
{
    if (key == nullptr)
        return;
    for (DirectorGenericBinding& binding : m_SceneBindings)
        if (binding.key.GetInstanceID() == key->GetInstanceID())
        {
            binding.value = value;
            return;
        }
    DirectorGenericBinding binding;
    binding.key = key;
    binding.value = value;
    m_SceneBindings.push_back(binding);
}

double PlayableDirector::GetTime() const
{
    // The root's clock is ahead of m_CurrentTime while a graph lives, because the member is
    // written only when state is saved or reset.
    if (m_Graph.IsValid())
        if (const Playable* root = m_RootPlayable.Get())
            return root->GetTime();
    return m_CurrentTime;
}

void PlayableDirector::Instantiate()
{
    const InstanceID asset = m_PlayableAsset.GetInstanceID();
    // Returns before DestroyGraph, so an asset that is unset or does not resolve leaves an
    // existing graph untouched.
    if (asset == kInstanceIDNone || ResolveInstanceID(asset) == nullptr)
        return;
    DestroyGraph();
    m_Graph = PlayableGraph::Create();
    PlayableGraph* graph = m_Graph.Get();
    if (graph == nullptr)
        return;
    graph->SetTimeUpdateMode(m_DirectorUpdateMode);
    graph->SetResolver(GetOrCreateScriptingWrapper(this));

    double duration = std::numeric_limits<double>::infinity();
    PlayableHandle root;
    if (IsPlayableAsset(asset))
    {
        ScriptingObjectPtr owner = GetGameObjectPtr() != nullptr ? GetOrCreateScriptingWrapper(GetGameObjectPtr())
                                                                 : ScriptingObjectPtr(nullptr);
        root = CreatePlayableFromAsset(asset, m_Graph, owner);
        if (Playable* playable = root.Get())
        {
            double answered = 0.0;
            // The asset's own answer comes first; the root's duration is used when the asset gives
            // none.
            duration = GetPlayableAssetDuration(asset, answered) ? answered : playable->GetDuration();
        }
    }
    Playable* playable = root.Get();
    if (playable == nullptr)
    {
        // The handle is reset as well, so that callers testing m_Graph.IsValid() after Instantiate
        // see the failure.
        PlayableGraph::Destroy(m_Graph);
        m_Graph = PlayableGraphHandle();
        LogString("PlayableAsset returned a null Playable on Instantiate", __FILE__, __LINE__, kLogModeError,
                  GetInstanceID());
        return;
    }
    m_RootPlayable = root;
    // Continues from the saved position: with m_CurrentTime at 3.5 the new root starts at 3.5, not
    // at m_InitialTime.
    playable->SetTime(m_CurrentTime);
    playable->SetWrapMode(m_WrapMode);
    playable->SetDuration(duration);
    BindOutputs();
    // An asset that created no outputs gets one script output fed by the root. It is added after
    // BindOutputs, so no scene binding is looked up for it.
    if (graph->GetOutputCount() == 0)
    {
        const char* name = "root";
        auto* output = new ScriptPlayableOutput(graph, ComputeCRC32(name, std::strlen(name)));
        graph->AddOutput(output);
        output->SetReferenceObject(asset);
        output->SetSourcePlayable(playable);
        output->SetSourcePort(-1);
    }
}

void PlayableDirector::BindOutputs()
{
    PlayableGraph* graph = m_Graph.Get();
    if (graph == nullptr)
        return;
    // Drops the links to the animators of the previous binding before new ones are added.
    m_AnimatorLinks.Clear();
    graph->GetOutputs().ForEach([this](PlayableOutput* output) {
        // The reference object is the key into the bindings. An output whose reference does not
        // resolve is skipped and keeps its current target.
        Object* reference = ResolveInstanceID(output->GetReferenceObject());
        if (reference == nullptr)
            return;
        const DirectorGenericBinding* binding = FindBinding(reference->GetInstanceID());
        Object* value = binding != nullptr ? binding->value.Get() : nullptr;
        switch (output->GetDataKind())
        {
            case kPlayableDataAnimation:
            {
                // The binding may name the animator itself or a game object that carries one.
                // Anything else gives null, which is still passed on and leaves the output without
                // a target.
                Animator* animator = nullptr;
                if (value != nullptr && value->Is<Animator>())
                    animator = static_cast<Animator*>(value);
                else if (value != nullptr && value->Is<GameObject>())
                    animator = static_cast<GameObject*>(value)->QueryComponent<Animator>();
                static_cast<AnimationPlayableOutput*>(output)->SetTarget(animator);
                if (animator != nullptr)
                    animator->AddUser(m_AnimatorLinks);
                break;
            }
            case kPlayableDataAudio:
            {
                static const TypeRecord* const audioSource = FindTypeByClassID(kAudioSourceClassID);
                // Unlike the animation case, a game object is not searched for its component: the
                // value must itself be an audio source, or the target becomes none.
                const bool isSource = value != nullptr && audioSource != nullptr && value->IsDerivedFrom(audioSource);
                static_cast<AudioPlayableOutput*>(output)->SetTarget(isSource ? value->GetInstanceID()
                                                                               : kInstanceIDNone);
                break;
            }
            case kPlayableDataScript:
                if (value != nullptr)
                    if (ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(value))
                        output->SetUserData(wrapper);
                break;
            default:
                break;
        }
    });
}

// Does nothing without a live graph, so callers need not check first. It leaves m_CurrentTime and
// m_PlayState alone; callers save or reset them before the root is gone.
void PlayableDirector::DestroyGraph()
{
    PlayableGraph* graph = m_Graph.Get();
    if (graph == nullptr)
        return;
    // Outputs let go of their animators and audio sources while the graph still exists to be
    // walked.
    graph->GetOutputs().ForEach([](PlayableOutput* output) {
        if (output->GetDataKind() == kPlayableDataAnimation)
            static_cast<AnimationPlayableOutput*>(output)->SetTarget(nullptr);
        else if (output->GetDataKind() == kPlayableDataAudio)
            static_cast<AudioPlayableOutput*>(output)->SetTarget(kInstanceIDNone);
    });
    PlayableGraph::Destroy(m_Graph);
    m_Graph = PlayableGraphHandle();
    m_RootPlayable = PlayableHandle();
}

void PlayableDirector::Play()
{
    // Discards a finished graph first, so that Play after the end starts over. With m_InitialTime
    // 2 and a root done at 10, the check sets m_CurrentTime to 2 and the graph built below begins
    // there.
    EndOfPlaybackCheck();
    if (!m_Graph.IsValid() && GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
        Instantiate();
    if (PlayableGraph* graph = m_Graph.Get())
        if (GetEnabled())
            graph->Play();
    // Set even when the component is disabled or no graph could be built: AddToManager reads it
    // and starts playback once the director is enabled.
    m_PlayState = 1;
}

void PlayableDirector::EndOfPlaybackCheck()
{
    // Only kWrapNone ends playback here; with other wrap modes the graph stays until something
    // else destroys it.
    if (m_WrapMode != kWrapNone)
        return;
    PlayableGraph* graph = m_Graph.Get();
    Playable* root = m_RootPlayable.Get();
    if (graph == nullptr || !graph->IsPlaying() || root == nullptr || !root->HasFlag(kPlayableDone))
        return;
    // Both members return to their initial values and no new graph is built, so GetTime answers
    // m_InitialTime until the next Instantiate.
    m_PlayState = m_InitialState;
    m_CurrentTime = m_InitialTime;
    DestroyGraph();
}

void PlayableDirector::LateUpdate()
{
    EndOfPlaybackCheck();
}

void PlayableDirector::AddToManager()
{
    // Registered even when nothing plays yet, since a later Play needs LateUpdate to notice the
    // end of playback.
    GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, 0);
    if (m_PlayState != 1)
        return;
    if (!m_Graph.IsValid())
        Instantiate();
    // Instantiate may have failed. Calling Play regardless would make it try to build the graph a
    // second time.
    if (m_Graph.IsValid())
        Play();
}

void PlayableDirector::SaveStateAndStop()
{
    PlayableGraph* graph = m_Graph.Get();
    if (graph == nullptr)
        return;
    // Time and play state are read before Stop, which would otherwise make a playing graph be
    // recorded as stopped. The graph itself survives; the caller decides whether to destroy it.
    if (const Playable* root = m_RootPlayable.Get())
        m_CurrentTime = root->GetTime();
    m_PlayState = graph->IsPlaying() ? 1 : 0;
    graph->Stop();
}

void PlayableDirector::RemoveFromManager()
{
    GetLateBehaviourManager().RemoveBehaviour(m_LateUpdateNode);
    // Still enabled: the game object is going inactive, which Deactivate
    // handles.
    if (m_Graph.IsValid() && !GetEnabled())
        SaveStateAndStop();
}

void PlayableDirector::Deactivate(int deactivateMode)
{
    if ((deactivateMode & kDeactivateModeResetBits) == 0)
    {
        if (m_Graph.IsValid())
        {
            // Must come before DestroyGraph, which takes away the root that holds the time. The
            // saved values outlast the inactive period because AwakeAfterLoad does not reset them
            // for kActivateAwakeMode.
            SaveStateAndStop();
            DestroyGraph();
        }
    }
    else
    {
        // The reset path ignores the running position: the next graph starts as if the director
        // had just been loaded.
        m_PlayState = m_InitialState;
        m_CurrentTime = m_InitialTime;
        DestroyGraph();
    }
    Super::Deactivate(deactivateMode);
}

void PlayableDirector::CleanupBeforeDestroy()
{
    // Links and output targets are released while this object is still whole, before the base
    // class cleans up.
    m_AnimatorLinks.Clear();
    DestroyGraph();
    Super::CleanupBeforeDestroy();
}

void RegisterClass_PlayableDirector()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<PlayableDirector>(320, "PlayableDirector", "");
    // The motion-deletion callback is installed through this hook, not by the registration itself.
    desc.initializeClass = &PlayableDirector::InitializeClass;
    desc.cleanupClass = &PlayableDirector::CleanupClass;
    RegisterEngineClass(desc);
}
