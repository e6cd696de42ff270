// PlayableDirector (ClassID 320): the component that plays a playable asset.
// Playing builds the asset's playable graph, gives its root playable the
// director's time, wrap mode and the asset's duration, binds the graph's
// outputs to scene objects through the director's scene bindings and starts
// it; disabling stops the graph and keeps it, deactivation and the end of a
// wrap-mode-None playback destroy it, and so does an animator it drives
// when that animator's motion is deleted or modified. The exposed-reference
// table maps property ids to objects for the asset's managed code, which
// reaches it through the graph's resolver (the director's wrapper).
//
// Serialized at version 3; versions 1 (the wrap mode under its old name) and
// 2 (scene references per asset) are upgraded by the tolerant reader. Main
// thread only.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Director/ObjectUserList.h"
#include "Runtime/Director/PlayableHandle.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/StoredCountGrowth.h"
#include "Runtime/Utilities/PropertyName.h"

#include <utility>
#include <vector>

class Animator;

// An asset-side key object and the scene object it is bound to.
struct DirectorGenericBinding
{
    PPtr<Object> key;
    PPtr<Object> value;

    static const char* GetTypeString() { return "DirectorGenericBinding"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(key, "key");
        transfer.Transfer(value, "value");
    }
};

// Property id to object, kept sorted by id (signed); stored as a "map".
struct ExposedReferenceArray : std::vector<std::pair<PropertyName, PPtr<Object>>>
{
};

template<>
struct SerializeContainerTraits<ExposedReferenceArray>
    : SerializeContainerDetail::Sequence<std::pair<PropertyName, PPtr<Object>>>
{
    static constexpr bool kIsContiguous = true;
    static const char* GetTypeString() { return "map"; }
};

namespace StoredCountGrowth
{
template<>
struct SequenceAccess<ExposedReferenceArray> : SequenceAccess<ExposedReferenceArray::vector>
{
};
} // namespace StoredCountGrowth

struct ExposedReferenceTable
{
    ExposedReferenceArray m_References;

    static const char* GetTypeString() { return "ExposedReferenceTable"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_References, "m_References");
    }
    // Stable by id, so that equal ids keep their stored order.
    void Sort();
};

class PlayableDirector : public Behaviour
{
    DOROD_DECLARE_OBJECT(PlayableDirector, Behaviour)
    DOROD_DECLARE_SERIALIZE(PlayableDirector)
public:
    enum WrapMode : int32_t
    {
        kWrapHold = 0,
        kWrapLoop = 1,
        kWrapNone = 2
    };

    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    PlayableDirector(MemLabel label, ObjectCreationMode mode);

    // Install the handler of "OnDidDeleteMotion" (the graph destroyed).
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Deactivate(int deactivateMode) override;
    void CleanupBeforeDestroy() override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Builds the graph when there is none (and the game object is active),
    // starts it when the director is enabled; the play state becomes 1.
    void Play();
    // The root playable's time while the graph lives, else the stored time.
    double GetTime() const;
    // Wrap mode none: a finished root playable resets the time and play state
    // to their initial values and destroys the graph.
    void EndOfPlaybackCheck();
    void DestroyGraph();

    // The resolved value bound to key; null for a null key, no binding or a
    // value that does not resolve.
    Object* GetGenericBinding(Object* key) const;
    // Nothing for a null key; replaces the value of key's binding or appends
    // one (value none for a null value).
    void SetGenericBinding(Object* key, Object* value);

    PPtr<Object> GetPlayableAsset() const { return m_PlayableAsset; }
    void SetPlayableAsset(Object* asset) { m_PlayableAsset = asset; }
    int32_t GetInitialState() const { return m_InitialState; }
    void SetInitialState(int32_t state) { m_InitialState = state; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t mode) { m_WrapMode = mode; }
    int32_t GetDirectorUpdateMode() const { return m_DirectorUpdateMode; }
    void SetDirectorUpdateMode(int32_t mode) { m_DirectorUpdateMode = mode; }
    double GetInitialTime() const { return m_InitialTime; }
    void SetInitialTime(double time) { m_InitialTime = time; }
    int32_t GetPlayState() const { return m_PlayState; }
    const std::vector<DirectorGenericBinding>& GetSceneBindings() const { return m_SceneBindings; }
    const ExposedReferenceTable& GetExposedReferences() const { return m_ExposedReferences; }
    ExposedReferenceTable& GetExposedReferences() { return m_ExposedReferences; }
    PlayableGraphHandle GetGraphHandle() const { return m_Graph; }
    PlayableHandle GetRootPlayableHandle() const { return m_RootPlayable; }
    // The animators the graph's animation outputs drive.
    const ObjectUserList& GetAnimatorLinks() const { return m_AnimatorLinks; }

private:
    void Instantiate();
    void BindOutputs();
    // Time and play state taken from the live graph, which is then stopped.
    void SaveStateAndStop();
    const DirectorGenericBinding* FindBinding(InstanceID key) const;
    static void OnMotionDeleted(Object* receiver, int, MessageData*);

    PPtr<Object> m_PlayableAsset;
    int32_t m_InitialState = 1;
    int32_t m_WrapMode = kWrapNone;
    int32_t m_DirectorUpdateMode = 1;
    double m_InitialTime = 0.0;
    std::vector<DirectorGenericBinding> m_SceneBindings;
    ExposedReferenceTable m_ExposedReferences;

    double m_CurrentTime = 0.0;
    int32_t m_PlayState = 1;
    PlayableGraphHandle m_Graph;
    PlayableHandle m_RootPlayable;
    ObjectUserList m_AnimatorLinks{this};
    BehaviourNode m_LateUpdateNode{this};
};
