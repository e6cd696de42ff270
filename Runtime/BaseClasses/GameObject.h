// A game object: the node of the scene. It owns an ordered list of
// components (its Transform first), a name, a layer, a tag and its own
// active flag; whether it is active in the hierarchy also depends on its
// parents. Active game objects are kept in two lists (tagged and untagged)
// in the order in which they became active.
//
// Everything here runs on the main thread. Component callbacks run during
// activation and message delivery may add or remove components: the list is
// walked by index with its length read again after every call.
#pragma once

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/InternedString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

namespace Dorod
{
class Component;
}
class AwakeFromLoadQueue;
class GameObject;
class MessageHandler;
class MessageIdentifier;
class Transform;
struct MessageData;

// One entry of a game object's component list: the component's class index
// beside the component, so that class tests and message support bits need no
// visit of the component itself.
struct ComponentPair
{
    RuntimeTypeIndex typeIndex = 0;
    Dorod::Component* component = nullptr;

    static ComponentPair FromComponent(Dorod::Component* component);
    RuntimeTypeIndex GetTypeIndex() const { return typeIndex; }
    Dorod::Component* GetComponentPtr() const { return component; }

    // Stored as the one reference "component"; reading resolves it and takes
    // the class index from the component (0 for a reference to nothing).
    static const char* GetTypeString() { return "ComponentPair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A node of the active game-object lists: circular, with a sentinel head
// whose gameObject is null; both links are null while the node is in no
// list.
struct GameObjectListNode
{
    GameObjectListNode* prev = nullptr;
    GameObjectListNode* next = nullptr;
    GameObject* gameObject = nullptr;

    bool IsInList() const { return next != nullptr; }
};

// The heads of the active-tagged and active-untagged lists; null before
// GameObject::InitializeClass and after GameObject::CleanupClass. Walks go
// from head->next (the oldest member) until they are back at the head.
// Main thread.
GameObjectListNode* GetActiveTaggedGameObjects();
GameObjectListNode* GetActiveUntaggedGameObjects();

class GameObject : public EditorExtension
{
    DOROD_DECLARE_OBJECT(GameObject, EditorExtension)
    DOROD_DECLARE_SERIALIZE(GameObject)
public:
    typedef dynamic_array<ComponentPair> Container;

    // Inactive, in no list, empty component list under label, layer and tag
    // 0. Constructed by the class factory; main thread, or the loading thread
    // for mode 1.
    GameObject(MemLabel label, ObjectCreationMode mode);
    ~GameObject() override;

    // Class callbacks: allocate (BaseObject) and free the active lists.
    // Engine start-up and shutdown, main thread.
    static void InitializeClass();
    static void CleanupClass();

    // Mode 3 recomputes the active state; every mode updates the message
    // mask and the active lists.
    void AwakeAfterLoad(int awakeMode) override;
    // The load repairs: duplicate, missing and foreign components are
    // removed, broken owner links fixed, a missing Transform added, several
    // transforms merged (not for persistent game objects), the Transform
    // moved to the front. Each repair is logged as an error with this
    // object's instance ID.
    void CheckConsistency() override;
    // Layer 0, tag 0; the active flag, the name and the components stay.
    void Reset() override;
    // Leaves the active lists (the destructor may run on another thread).
    void CleanupBeforeDestroy() override;
    const char* GetName() const override { return m_Name.c_str(); }
    // Takes a copy of name under this object's label (null: empty).
    void SetName(const char* name) override;
    // Stores the flags and passes them to every component.
    void SetHideFlags(int flags) override;

    // Component list. Indices outside the list give null / are refused with
    // an error.
    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    Dorod::Component* GetComponentAtIndex(int index) const;
    RuntimeTypeIndex GetComponentTypeIndexAtIndex(int index) const;
    // The index of component in the list, or -1.
    int FindComponentIndex(const Dorod::Component* component) const;
    const Container& GetComponentContainer() const { return m_Component; }
    // The first component of class type or a class derived from it / of
    // exactly class type; null when there is none.
    Dorod::Component* QueryComponentByType(const TypeRecord* type) const;
    Dorod::Component* QueryComponentExactType(const TypeRecord* type) const;
    template<class T>
    T* QueryComponent() const
    {
        return static_cast<T*>(QueryComponentByType(TypeOf<T>()));
    }
    Transform* QueryTransform() const;

    // Append (or insert as entry 0) and attach: the component's game object
    // becomes this one, it takes this object's hide flags, the message mask
    // is updated and the component is awoken (mode 8 when this object is
    // active in the hierarchy, else 0). Null is refused with an error.
    void AddComponentInternal(Dorod::Component* component);
    void AddComponentAtFront(Dorod::Component* component);
    // Appends and sets the component's game object, nothing else (objects
    // whose awakening comes later).
    void AppendComponentQuietly(Dorod::Component* component);
    // Inserts as entry 0 and sets the component's game object, nothing else
    // (a new transform whose one awake its creator runs).
    void AddComponentAtFrontQuietly(Dorod::Component* component);
    // Takes the entry out (later entries move down), clears the component's
    // game object, sends "OnDidRemoveComponent" with the component, then
    // updates the message mask.
    void RemoveComponentAtIndex(int index);
    // Puts transform in the place of the Transform at entry 0: it takes over
    // the parent link or scene root place, the children, the block node and
    // the pose; then it is attached and the old one destroyed. Refused with
    // an error for null, a non-transform, a transform that has a parent,
    // children or another game object, or when entry 0 holds no transform.
    // Main thread.
    void ReplaceTransformComponent(Transform* transform);
    // Copies layer, tag, active flag and name (sharing the name); the active
    // state will be computed again. Used by cloning.
    void CopyNameLayerTagActive(const GameObject& source);

    // Activation.
    // Active in the hierarchy: its own flag, not persistent, and every
    // parent active. Cached until the next activation pass.
    bool IsActive() const;
    bool IsSelfActive() const { return m_IsActive != 0; }
    void Activate();
    // deactivateMode: 0 plain, 1 a component is being destroyed, 2 this game
    // object is being destroyed.
    void Deactivate(int deactivateMode);
    void SetActive(bool active);
    // One activation pass from this game object down; the components that
    // become active are queued in queue, to be awoken by the caller.
    void ActivateAwakeRecursively(int deactivateMode, AwakeFromLoadQueue& queue);
    // After a parent change: a new activation pass when the active state was
    // computed before; otherwise nothing.
    void ReevaluateActivation();
    // State 16 and GameObjectWillBeDestroyed on every component.
    void MarkBeingDestroyed();
    bool IsBeingDestroyed() const { return (m_ActivationState & kBeingDestroyed) != 0; }
    bool IsActivating() const { return (m_ActivationState & kActivationInProgressMask) != 0; }
    // In the first phase of an activation change (its children are being
    // visited), as opposed to the second (its own components are).
    bool IsInFirstActivationPhase() const
    {
        return (m_ActivationState & (kActivatingFirstPhase | kDeactivatingFirstPhase)) != 0;
    }

    // Layer, tag, mask.
    uint32_t GetLayer() const { return m_Layer; }
    // A layer of 32 or more is refused with an error; otherwise stored and
    // "OnLayersChanged" is sent.
    void SetLayer(uint32_t layer);
    uint16_t GetTag() const { return m_Tag; }
    // Stores the tag and moves an active game object into the list its tag
    // belongs in.
    void SetTag(uint16_t tag);
    // The culling mask of the scene of this object's root, else of the
    // active scene; all bits when there is neither. Main thread.
    uint64_t GetCullSceneMask() const;
    // The OR of every component's GetMessageMask.
    uint32_t GetMessageMask() const { return m_SupportedMessages; }
    void UpdateMessageMask();
    const GameObjectListNode& GetActiveListNode() const { return m_ActiveGONode; }

    // Message delivery: every component whose class supports message gets it,
    // in list order; components added by a receiver are reached in the same
    // pass. data may be null for a message that carries nothing.
    void SendMessageAny(const MessageIdentifier& message, MessageData* data);
    // True when some component supports message and would act on it.
    bool WillHandleMessage(const MessageIdentifier& message) const;

private:
    friend class Dorod::Component;

    enum : uint32_t
    {
        kActivatingFirstPhase = 1,
        kActivatingSecondPhase = 2,
        kDeactivatingFirstPhase = 4,
        kDeactivatingSecondPhase = 8,
        kActivationInProgressMask = 15,
        kBeingDestroyed = 16,
    };
    enum : uint8_t
    {
        kActiveNotComputed = 255
    };

    void AttachComponent(Dorod::Component* component);
    // Runs an activation pass and awakes what it queued (mode 8).
    void RunActivationPass(int deactivateMode);
    void UpdateActiveGONode();
    void RemoveFromActiveList();
    // The transform check of CheckConsistency: true when more than one
    // transform was found.
    bool CheckTransformConsistency();
    void MergeTransformInto(Transform* source, Transform* destination, bool copyPose);
    void EraseComponentEntry(int index);
    void LogRepair(const char* message) const;

    Container m_Component;
    uint64_t m_Reserved;
    uint32_t m_Layer;
    uint16_t m_Tag;
    uint8_t m_IsActive;
    mutable uint8_t m_IsActiveCached;
    uint32_t m_ActivationState;
    uint32_t m_SupportedMessages;
    InternedString m_Name;
    GameObjectListNode m_ActiveGONode;
    // Which active list the node is in (0 none, 1 tagged, 2 untagged), so
    // that an object already in the right list keeps its place.
    uint8_t m_ActiveListKind;
};

// Delivers message to component alone when its class supports it.
void SendMessageToComponent(Dorod::Component& component, const MessageIdentifier& message, MessageData* data);
