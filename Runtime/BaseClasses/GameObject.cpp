/*
 * Keeps a game object's component list, works out whether it is active, passes messages to its
 * components, and repairs and serializes it. The object's own flag is m_IsActive; the effective
 * state, which also depends on the parents, is cached in m_IsActiveCached. Changes of that state
 * run as a pass over the transform tree, which deactivates components on the spot but queues the
 * ones to wake until the walk is done. Active objects are linked into one of two shared lists, by
 * whether they have a tag, and InitializeClass must have run before any can be linked. After
 * loading, CheckConsistency brings the list into the form the other methods expect, with one
 * transform at the front.
 */
#include "Runtime/BaseClasses/GameObject.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseClassesMessages.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/BaseClasses/RuntimeSceneManager.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <new>

DOROD_IMPLEMENT_OBJECT(GameObject)

namespace
{
// The awake mode of components attached to, or activated with, an active
// game object.
const int kActivateAwakeMode = 8;
// The awake mode after which a game object computes its active state anew.
const int kAwakeModeRecomputeActive = 3;
// Hide flags of a component that belongs to another game object and was
// dropped from this one's list while loading.
const int kHideFlagsOfForeignComponent = 61;
// The serialized version of GameObject.
const int kGameObjectVersion = 5;
const uint32_t kComponentListMetaFlags = kHideInEditorMask | kStrongPPtrMask;

// Kept beside the list node, because a linked node does not show which of the two lists it is in.
enum ActiveListKind : uint8_t
{
    kInNoList = 0,
    kInTaggedList = 1,
    kInUntaggedList = 2,
};

// The record of both active lists, each a circular list around its sentinel.
struct ActiveGameObjectLists
{
    // The nodes are members of the game objects, so linking and unlinking allocate nothing.
    GameObjectListNode tagged;
    GameObjectListNode untagged;
};
// Null before InitializeClass and after CleanupClass; code that reaches for a list tests it first.
ActiveGameObjectLists* s_ActiveLists = nullptr;

// An empty list is a sentinel that points to itself, so Append and Unlink need no case for the
// empty list. The null gameObject tells the sentinel from a member.
void InitializeSentinel(GameObjectListNode& head)
{
    head.prev = &head;
    head.next = &head;
    head.gameObject = nullptr;
}

// Both pointers are cleared so that the node counts as unlinked and a second call returns at the
// top.
void Unlink(GameObjectListNode& node)
{
    if (!node.IsInList())
        return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node.prev = nullptr;
    node.next = nullptr;
}

// Inserts just before the sentinel, which is the end of the list, so a walk from head.next meets
// the objects in the order they were linked. The node must be unlinked beforehand, or its old
// neighbours would go on pointing to it.
void Append(GameObjectListNode& head, GameObjectListNode& node)
{
    node.prev = head.prev;
    node.next = &head;
    head.prev->next = &node;
    head.prev = &node;
}

// The list layout of older versions: {an ignored int, the reference}.
struct LegacyComponentPair
{
    // Read only to get past it in the data; the type index is taken from the component itself.
    int32_t first = 0;
    PPtr<Dorod::Component> second;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
    }
};
} // namespace

GameObjectListNode* GetActiveTaggedGameObjects()
{
    return s_ActiveLists != nullptr ? &s_ActiveLists->tagged : nullptr;
}

GameObjectListNode* GetActiveUntaggedGameObjects()
{
    return s_ActiveLists != nullptr ? &s_ActiveLists->untagged : nullptr;
}

// The type index is stored next to the pointer so that searches and message dispatch can compare
// types without touching the component. A null component gets index 0.
ComponentPair ComponentPair::FromComponent(Dorod::Component* component)
{
    ComponentPair pair;
    pair.component = component;
    pair.typeIndex = component != nullptr ? component->GetRuntimeTypeIndex() : 0;
    return pair;
}

template<class TransferFunction>
void ComponentPair::Transfer(TransferFunction& transfer)
{
    // Only the reference is serialized. The type index is not stored but derived again from the
    // component found, so data cannot bring in an index that disagrees with it.
    PPtr<Dorod::Component> reference(component);
    InstanceID before = reference.GetInstanceID();
    transfer.Transfer(reference, "component");
    // A reference that resolves to nothing gives an empty pair; the entry stays in the list until
    // CheckConsistency removes it.
    if constexpr (TransferFunction::IsReading())
        *this = FromComponent(ResolvePPtrWhileReading(reference, transfer));
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // A remapper that only looks leaves the ID alone; the link stays even
        // for a component that is not registered.
        if (reference.GetInstanceID() != before)
            *this = FromComponent(reference.Get());
    }
}

// Starts inactive by its own flag, with the effective state not yet computed, and in neither list.
// Linking waits for an activation pass or AwakeAfterLoad.
GameObject::GameObject(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Component(label)
    , m_Reserved(uint64_t(1) << 63)
    , m_Layer(0)
    , m_Tag(0)
    , m_IsActive(0)
    , m_IsActiveCached(kActiveNotComputed)
    , m_ActivationState(0)
    , m_SupportedMessages(0)
    , m_ActiveListKind(kInNoList)
{
    // Lets a walk over an active list get from the node back to its game object.
    m_ActiveGONode.gameObject = this;
}

GameObject::~GameObject()
{
    // Normally done by CleanupBeforeDestroy; an object deleted without it
    // must still not stay linked.
    RemoveFromActiveList();
    m_Name.Release();
}

void GameObject::InitializeClass()
{
    if (s_ActiveLists != nullptr)
        return;
    // Raw memory plus placement new, matched in CleanupClass by an explicit destructor call and a
    // free under the same label.
    void* memory = MemoryAllocate(sizeof(ActiveGameObjectLists), 16, kMemBaseObject, 0, __FILE__, __LINE__);
    s_ActiveLists = new (memory) ActiveGameObjectLists();
    InitializeSentinel(s_ActiveLists->tagged);
    InitializeSentinel(s_ActiveLists->untagged);
}

void GameObject::CleanupClass()
{
    if (s_ActiveLists == nullptr)
        return;
    // Clearing the lists leaves every member unlinked, so that a game object
    // destroyed later does not touch the freed record.
    for (GameObjectListNode* head : {&s_ActiveLists->tagged, &s_ActiveLists->untagged})
    {
        // Takes the first member until the sentinel points to itself again.
        while (head->next != head)
        {
            GameObjectListNode* node = head->next;
            Unlink(*node);
            // Reset together with the node, so that the recorded list does not contradict an
            // unlinked node.
            if (node->gameObject != nullptr)
                node->gameObject->m_ActiveListKind = kInNoList;
        }
    }
    s_ActiveLists->~ActiveGameObjectLists();
    MemoryFree(s_ActiveLists, kMemBaseObject);
    s_ActiveLists = nullptr;
}

void GameObject::CleanupBeforeDestroy()
{
    RemoveFromActiveList();
    // Components outlive their game object only detached: none may keep a
    // pointer to it once it is gone.
    for (const ComponentPair& pair : m_Component)
    {
        // Only components that still name this object are detached; one that meanwhile belongs to
        // another game object keeps its owner.
        if (pair.component != nullptr && pair.component->m_GameObject == this)
            pair.component->m_GameObject = nullptr;
    }
    // Drops the entries only. Destroying the components is not done here.
    m_Component.clear();
    Super::CleanupBeforeDestroy();
}

// Name, own active flag and components are left as they are.
void GameObject::Reset()
{
    Super::Reset();
    m_Layer = 0;
    m_Tag = 0;
    m_Reserved = uint64_t(1) << 63;
}

void GameObject::SetName(const char* name)
{
    // Null is stored as an empty name.
    m_Name.Assign(name != nullptr ? name : "", GetMemoryLabel());
}

void GameObject::SetHideFlags(int flags)
{
    Super::SetHideFlags(flags);
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Dorod::Component* component = m_Component[i].component)
            component->SetHideFlags(flags);
    }
}

// Null stands both for an index out of range and for an entry whose component is missing.
Dorod::Component* GameObject::GetComponentAtIndex(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Component.size())
        return nullptr;
    return m_Component[static_cast<size_t>(index)].component;
}

RuntimeTypeIndex GameObject::GetComponentTypeIndexAtIndex(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Component.size())
        return kObjectTypeIndexUnset;
    return m_Component[static_cast<size_t>(index)].typeIndex;
}

int GameObject::FindComponentIndex(const Dorod::Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].component == component)
            return static_cast<int>(i);
    }
    return -1;
}

// Accepts derived classes and returns the first match in list order, so a search for Transform
// also finds a RectTransform.
Dorod::Component* GameObject::QueryComponentByType(const TypeRecord* type) const
{
    for (const ComponentPair& pair : m_Component)
    {
        if (type->IsBaseOf(pair.typeIndex))
            return pair.component;
    }
    return nullptr;
}

// Compares the type index for equality, so a RectTransform is not found when Transform is asked
// for.
Dorod::Component* GameObject::QueryComponentExactType(const TypeRecord* type) const
{
    for (const ComponentPair& pair : m_Component)
    {
        if (pair.typeIndex == type->runtimeTypeIndex)
            return pair.component;
    }
    return nullptr;
}

// Searches the list on each call. It usually ends at the first entry, as CheckConsistency moves
// the transform to the front.
Transform* GameObject::QueryTransform() const
{
    return static_cast<Transform*>(QueryComponentByType(TypeOf<Transform>()));
}

// The component must already be in m_Component, because UpdateMessageMask collects the mask from
// the list. The owner is set first and the awake call comes last, so that the component wakes with
// its owner, hide flags and message mask in place.
void GameObject::AttachComponent(Dorod::Component* component)
{
    component->m_GameObject = this;
    component->SetHideFlags(GetHideFlags());
    UpdateMessageMask();
    component->AwakeAfterLoad(IsActive() ? kActivateAwakeMode : 0);
}

void GameObject::AddComponentInternal(Dorod::Component* component)
{
    if (component == nullptr)
    {
        LogString("GameObject::AddComponentInternal was given no component.", __FILE__, __LINE__, kLogModeError,
                  GetInstanceID());
        return;
    }
    m_Component.push_back(ComponentPair::FromComponent(component));
    AttachComponent(component);
}

// Used for a transform that is added late, since index 0 is where ReplaceTransformComponent looks
// for it.
void GameObject::AddComponentAtFront(Dorod::Component* component)
{
    if (component == nullptr)
    {
        LogString("GameObject::AddComponentAtFront was given no component.", __FILE__, __LINE__, kLogModeError,
                  GetInstanceID());
        return;
    }
    ComponentPair pair = ComponentPair::FromComponent(component);
    m_Component.insert(m_Component.begin(), pair);
    AttachComponent(component);
}

// Sets only the entry and the owner. Hide flags, message mask and awake call are left out, so the
// new component's messages are missing from the mask until UpdateMessageMask runs, for example
// through AwakeAfterLoad.
void GameObject::AppendComponentQuietly(Dorod::Component* component)
{
    if (component == nullptr)
        return;
    m_Component.push_back(ComponentPair::FromComponent(component));
    component->m_GameObject = this;
}

void GameObject::AddComponentAtFrontQuietly(Dorod::Component* component)
{
    if (component == nullptr)
        return;
    m_Component.insert(m_Component.begin(), ComponentPair::FromComponent(component));
    component->m_GameObject = this;
}

// No range check; the callers pass indices they have tested. The order is kept and later entries
// move down by one, so a loop that erases at i must look at i again.
void GameObject::EraseComponentEntry(int index)
{
    m_Component.erase(m_Component.begin() + index);
}

void GameObject::RemoveComponentAtIndex(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Component.size())
    {
        core::string message = Format("GameObject::RemoveComponentAtIndex: index %d is outside the %d components.",
                                      index, GetComponentCount());
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    // Fetched before the entry is erased, since it is still needed for detaching and for the
    // message. The component is not destroyed here.
    Dorod::Component* component = m_Component[static_cast<size_t>(index)].component;
    EraseComponentEntry(index);
    if (component != nullptr)
        component->m_GameObject = nullptr;
    MessageData data;
    data.SetData(component, TypeOf<Dorod::Component>());
    // Sent after the entry is gone, so the remaining components hear of the removal and the
    // removed one does not.
    SendMessageAny(kOnDidRemoveComponent, &data);
    UpdateMessageMask();
}

// Copies stored fields only, with no activation pass and no change of list. The cached state is
// dropped because it was computed from the old flag; the next IsActive combines the copied flag
// with this object's own parents.
void GameObject::CopyNameLayerTagActive(const GameObject& source)
{
    m_Layer = source.m_Layer;
    m_Tag = source.m_Tag;
    m_IsActive = source.m_IsActive;
    m_Name.CopyFrom(source.m_Name);
    m_IsActiveCached = kActiveNotComputed;
}

// Active means the object's own flag is set, it is not persistent, and each parent up the tree is
// active too. The result is computed once and cached, and asking a parent fills the parent's cache
// as well. Whoever changes an input must drop the cache or run a pass.
bool GameObject::IsActive() const
{
    if (m_IsActiveCached != kActiveNotComputed)
        return m_IsActiveCached != 0;

    // An object that belongs to a file on disk (a prefab) is never active.
    bool active = m_IsActive != 0 && !IsPersistent();
    // Stored already here, so that the early returns below leave a valid cache. With the own flag
    // set and an inactive parent it is first 1 and then becomes 0 further down.
    m_IsActiveCached = active ? 1 : 0;

    Transform* transform = QueryTransform();
    if (transform == nullptr)
        return active;
    Transform* parent = transform->GetParent();
    if (parent == nullptr || parent->GetGameObjectPtr() == nullptr)
        return active;
    // The own flag decides alone when it is off, and the parents need not be asked.
    if (!active)
        return false;
    active = parent->GetGameObjectPtr()->IsActive();
    m_IsActiveCached = active ? 1 : 0;
    return active;
}

// Under an inactive parent this only records the wish: the flag becomes 1, the pass finds the
// state still inactive, and no component wakes. The object then becomes active when a pass over
// the parent reaches it.
void GameObject::Activate()
{
    if (IsActive())
        return;
    if (IsBeingDestroyed())
    {
        LogString("GameObjects can not be made active when they are being destroyed.", __FILE__, __LINE__,
                  kLogModeError, GetInstanceID());
        return;
    }
    // A pass of this object is running: refused before the flag is touched,
    // so that the object's own flag keeps agreeing with its state.
    if (IsActivating())
    {
        LogString("GameObject is already being activated or deactivated.", __FILE__, __LINE__, kLogModeError,
                  GetInstanceID());
        return;
    }
    m_IsActive = 1;
    RunActivationPass(0);
}

void GameObject::Deactivate(int deactivateMode)
{
    // Already inactive, perhaps because of a parent, so there is no component to deactivate.
    // Clearing the flag keeps the object inactive once the parent is activated again.
    if (!IsActive())
    {
        m_IsActive = 0;
        return;
    }
    if (IsActivating())
    {
        LogString("GameObject is already being activated or deactivated.", __FILE__, __LINE__, kLogModeError,
                  GetInstanceID());
        return;
    }
    m_IsActive = 0;
    RunActivationPass(deactivateMode);
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(0);
}

// Walks the tree first and wakes components afterwards, so a waking component sees the new state
// throughout the subtree. Deactivation does not use the queue and happens during the walk.
void GameObject::RunActivationPass(int deactivateMode)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    ActivateAwakeRecursively(deactivateMode, queue);
    queue.AwakeFromLoad(kActivateAwakeMode, false);
}

void GameObject::ReevaluateActivation()
{
    // With nothing cached there is no earlier state to compare with, and the next IsActive
    // computes it anyway.
    if (m_IsActiveCached != kActiveNotComputed)
        RunActivationPass(0);
}

// Recomputes the state of this object and its descendants, and tells the components only where the
// state really changed. If a parent is switched on and a child's own flag is off, the child goes
// from inactive to inactive and its components are left alone. The queue is shared by the whole
// walk and emptied by RunActivationPass.
void GameObject::ActivateAwakeRecursively(int deactivateMode, AwakeFromLoadQueue& queue)
{
    if (IsActivating())
    {
        LogString("GameObject is already being activated or deactivated.", __FILE__, __LINE__, kLogModeError,
                  GetInstanceID());
        return;
    }

    bool changed;
    bool active;
    if (m_IsActiveCached == kActiveNotComputed)
    {
        active = IsActive();
        // A state computed for the first time counts as changed, so the components are told even
        // if the object turns out inactive.
        changed = true;
    }
    else
    {
        bool wasActive = m_IsActiveCached != 0;
        // The old value is saved, then the cache is dropped so that IsActive computes anew. It may
        // rely on the parent's cache, because the walk updates a parent before it goes down to the
        // children.
        m_IsActiveCached = kActiveNotComputed;
        active = IsActive();
        changed = wasActive != active;
    }

    // The being-destroyed mark survives the pass: a game object that is
    // deactivated on its way out must go on refusing activation.
    const uint32_t kept = m_ActivationState & kBeingDestroyed;
    // Marks the pass as running, so that a call back into Activate or Deactivate of this object is
    // refused until the mark is taken off below.
    m_ActivationState = kept | (active ? kActivatingFirstPhase : kDeactivatingFirstPhase);

    // Children first, so that their components are queued before ours.
    if (Transform* transform = QueryTransform())
    {
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Transform* child = transform->GetChild(i);
            if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                child->GetGameObjectPtr()->ActivateAwakeRecursively(deactivateMode, queue);
        }
    }

    if (changed)
    {
        // Entered only when the state changed; an unchanged object goes from the children straight
        // to the end.
        m_ActivationState = kept | (active ? kActivatingSecondPhase : kDeactivatingSecondPhase);
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Dorod::Component* component = m_Component[i].component;
            if (component == nullptr)
                continue;
            if (active)
            {
                // The owner is set again before queueing, so that it is in place when the
                // component is woken.
                component->m_GameObject = this;
                queue.Add(component);
            }
            else
                component->Deactivate(deactivateMode);
        }
        // Reads the cache filled above, so the active lists follow the state just computed.
        if (active)
            UpdateActiveGONode();
        else
            RemoveFromActiveList();
    }

    // Cleared before RunActivationPass empties the queue, so code run by a waking component may
    // change this object's active state again.
    m_ActivationState = kept;
}

void GameObject::MarkBeingDestroyed()
{
    // Replaces any phase mark. From here on Activate refuses and UpdateMessageMask leaves the mask
    // at 0. The mark is set before the components are told, so they already see it.
    m_ActivationState = kBeingDestroyed;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Dorod::Component* component = m_Component[i].component)
            component->GameObjectWillBeDestroyed();
    }
}

void GameObject::RemoveFromActiveList()
{
    Unlink(m_ActiveGONode);
    m_ActiveListKind = kInNoList;
}

void GameObject::UpdateActiveGONode()
{
    // Without the lists, before InitializeClass or after CleanupClass, the object simply stays
    // unlinked.
    if (s_ActiveLists == nullptr)
        return;
    if (!IsActive())
    {
        RemoveFromActiveList();
        return;
    }
    // Tag 0 means untagged. An active object whose tag goes from 0 to 5 is recorded as
    // kInUntaggedList but wants kInTaggedList, so it is unlinked and appended to the other list.
    uint8_t wanted = m_Tag != 0 ? kInTaggedList : kInUntaggedList;
    // An object already in the right list keeps its place; without this test each call would move
    // it to the end.
    if (m_ActiveGONode.IsInList() && m_ActiveListKind == wanted)
        return;
    RemoveFromActiveList();
    Append(wanted == kInTaggedList ? s_ActiveLists->tagged : s_ActiveLists->untagged, m_ActiveGONode);
    m_ActiveListKind = wanted;
}

void GameObject::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Dropped before UpdateActiveGONode, which calls IsActive and so would otherwise choose the
    // list by the old state.
    if (awakeMode == kAwakeModeRecomputeActive)
        m_IsActiveCached = kActiveNotComputed;
    UpdateMessageMask();
    UpdateActiveGONode();
}

void GameObject::SetLayer(uint32_t layer)
{
    // The parameter is unsigned, so a negative number passed by a caller arrives as a large one
    // and is refused as well. The old layer stays.
    if (layer >= 32)
    {
        LogString("A game object can only be in one layer. The layer needs to be in the range [0...31]", __FILE__,
                  __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    m_Layer = layer;
    MessageData data;
    // Sent on each accepted call, even when the layer is the same as before.
    SendMessageAny(kOnLayersChanged, &data);
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    // An unlinked object needs nothing here, because the tag is read when it is linked later.
    if (m_ActiveGONode.IsInList())
        UpdateActiveGONode();
}

uint64_t GameObject::GetCullSceneMask() const
{
    // The scene of the object's root, else the active scene; an object with
    // neither is in every culling scene.
    Scene* scene = nullptr;
    if (Transform* transform = QueryComponent<Transform>())
        scene = transform->GetRootScene();
    if (scene == nullptr)
        scene = GetActiveSceneIfAny();
    // All 64 bits set matches any culling mask that has a bit set.
    return scene != nullptr ? scene->GetCullingMask() : ~uint64_t(0);
}

// The mask is the union of what the components handle: masks 0b001 and 0b100 give 0b101. It must
// be computed again whenever the list changes.
void GameObject::UpdateMessageMask()
{
    uint32_t oldMask = m_SupportedMessages;
    m_SupportedMessages = 0;
    // Leaves the mask at 0 without telling the components.
    if (IsBeingDestroyed())
        return;
    for (const ComponentPair& pair : m_Component)
    {
        if (pair.component != nullptr)
            m_SupportedMessages |= pair.component->GetMessageMask();
    }
    if (m_SupportedMessages == oldMask)
        return;
    // Only a real change is announced, and each component gets the union for the whole object
    // rather than its own part.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Dorod::Component* component = m_Component[i].component)
            component->MessageMaskChanged(m_SupportedMessages);
    }
}

void GameObject::SendMessageAny(const MessageIdentifier& message, MessageData* data)
{
    MessageHandler& handler = GetMessageHandler();
    MessageData empty;
    if (data == nullptr)
        data = &empty;
    // The size is read again at each step and the pair is copied, because a handler may change the
    // component list while the message is being sent; a reference into the list could then dangle.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        ComponentPair pair = m_Component[i];
        if (pair.component != nullptr && handler.HasMessageCallback(pair.typeIndex, message))
            handler.HandleMessage(pair.component, pair.typeIndex, message, data);
    }
}

bool GameObject::WillHandleMessage(const MessageIdentifier& message) const
{
    // Asks two things: whether the class has a callback for the message, and whether this
    // particular component would take it. The first component that agrees settles the answer.
    const MessageHandler& handler = GetMessageHandler();
    for (const ComponentPair& pair : m_Component)
    {
        if (pair.component != nullptr && handler.HasMessageCallback(pair.typeIndex, message) &&
            handler.WillHandleMessage(pair.component, pair.typeIndex, message))
            return true;
    }
    return false;
}

// Reaches this one component only. Its type index comes from the component, so it need not be in
// any game object's list.
void SendMessageToComponent(Dorod::Component& component, const MessageIdentifier& message, MessageData* data)
{
    MessageHandler& handler = GetMessageHandler();
    MessageData empty;
    RuntimeTypeIndex typeIndex = component.GetRuntimeTypeIndex();
    if (handler.HasMessageCallback(typeIndex, message))
        handler.HandleMessage(&component, typeIndex, message, data != nullptr ? data : &empty);
}

void GameObject::LogRepair(const char* message) const
{
    LogString(message, __FILE__, __LINE__, kLogModeError, GetInstanceID());
}

// The order of the steps matters. Missing components must be gone before the ownership step, which
// dereferences each entry, and the type indices must be fresh before the transform check, which
// goes by them alone.
void GameObject::CheckConsistency()
{
    Super::CheckConsistency();

    // Duplicates: a later entry of the same component goes.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        for (size_t j = i + 1; j < m_Component.size();)
        {
            if (m_Component[j].component != m_Component[i].component)
            {
                ++j;
                continue;
            }
            const TypeRecord* type = GetTypeRegistry().GetTypeByRuntimeTypeIndex(m_Component[i].typeIndex);
            core::string message =
                Format("Object %s (named '%s') has multiple entries of the same %s component. Removing it!",
                       GetType()->className, GetName(), type != nullptr ? type->className : "");
            LogRepair(message.c_str());
            // j is not advanced, as the next entry has moved into its place. From A, B, A the
            // entry at index 2 goes and A, B remains.
            EraseComponentEntry(static_cast<int>(j));
        }
    }

    // Missing: references that resolve to nothing.
    for (size_t i = 0; i < m_Component.size();)
    {
        Dorod::Component* component = m_Component[i].component;
        if (component != nullptr && IsObjectAvailable(component->GetInstanceID()))
        {
            ++i;
            continue;
        }
        LogRepair("Component could not be loaded when loading game object. Cleaning up!");
        EraseComponentEntry(static_cast<int>(i));
    }

    // The types are read again from the live components, so a stale index cannot mislead the
    // searches.
    for (ComponentPair& pair : m_Component)
        pair = ComponentPair::FromComponent(pair.component);

    // Ownership.
    for (size_t i = 0; i < m_Component.size();)
    {
        Dorod::Component* component = m_Component[i].component;
        if (component->m_GameObject == this)
        {
            ++i;
            continue;
        }
        if (component->m_GameObject == nullptr)
        {
            // A component that names no owner is adopted, since this object's list is the only
            // claim on it known here.
            component->m_GameObject = this;
            core::string message =
                Format("Component (%s) has a broken GameObject reference. Fixing!", component->GetType()->className);
            LogRepair(message.c_str());
            ++i;
            continue;
        }
        core::string message = Format("Failed to load component (%s)! Removing it!", component->GetType()->className);
        LogRepair(message.c_str());
        // The component belongs to another game object, so it is marked and dropped from this list
        // but not destroyed.
        component->SetHideFlags(kHideFlagsOfForeignComponent);
        EraseComponentEntry(static_cast<int>(i));
    }

    // The answer is true whenever several transforms were found, whether they were merged or, for
    // a persistent object, left in place.
    if (CheckTransformConsistency())
    {
        LogRepair(IsPersistent() ? "Prefab has multiple Transform components! Removing them automatically would not be safe."
                                 : "GameObject has multiple Transform components! Merged into single one.");
    }
}

// Leaves one transform at index 0, creating it if there is none, and returns whether there had
// been more than one. Extra transforms are merged pairwise into a keeper, and a RectTransform is
// preferred over a plain Transform.
bool GameObject::CheckTransformConsistency()
{
    const TypeRecord* transformType = TypeOf<Transform>();
    const TypeRecord* rectTransformType = TypeOf<UI::RectTransform>();
    int keeperIndex = -1;
    bool multiple = false;
    bool merged = false;

    for (size_t i = 0; i < m_Component.size();)
    {
        if (!transformType->IsBaseOf(m_Component[i].typeIndex))
        {
            ++i;
            continue;
        }
        if (keeperIndex < 0)
        {
            keeperIndex = static_cast<int>(i);
            ++i;
            continue;
        }
        multiple = true;
        // A persistent object is left as it is, with neither merging nor moving the transform to
        // the front.
        if (IsPersistent())
            return true;

        Transform* keeper = static_cast<Transform*>(m_Component[static_cast<size_t>(keeperIndex)].component);
        Transform* other = static_cast<Transform*>(m_Component[i].component);
        bool sameClass = m_Component[static_cast<size_t>(keeperIndex)].typeIndex == m_Component[i].typeIndex;
        // The earlier transform stays if both have the same class, if a merge was already done, or
        // if it is a RectTransform. Otherwise the later one takes over: with Transform at 0 and
        // RectTransform at 1, the entry at 0 goes and the keeper index becomes 1 - 1 = 0.
        if (sameClass || merged || rectTransformType->IsBaseOf(m_Component[static_cast<size_t>(keeperIndex)].typeIndex))
        {
            // The pose is copied only at the first merge of two different classes; otherwise the
            // keeper's own pose stands.
            MergeTransformInto(other, keeper, !sameClass && !merged);
            // Erased before the object is destroyed, so the list does not hold a dead pointer. i
            // stays, because the next entry has moved into its place.
            EraseComponentEntry(static_cast<int>(i));
            DestroySingleObject(other);
        }
        else
        {
            MergeTransformInto(keeper, other, true);
            EraseComponentEntry(keeperIndex);
            DestroySingleObject(keeper);
            // The entries moved down by one; the new keeper is at i - 1.
            keeperIndex = static_cast<int>(i) - 1;
        }
        merged = true;
    }

    if (keeperIndex < 0)
    {
        LogRepair("Transform component could not be found on game object. Adding one!");
        Object* created =
            Object::Produce(transformType, transformType, kInstanceIDNone, GetMemoryLabel(), kCreateObjectDefault);
        if (Transform* transform = ObjectCast<Transform>(created))
        {
            AddComponentAtFront(transform);
            // A transform that had to be added is not a case of several, so the caller logs
            // nothing more.
            return false;
        }
        return false;
    }

    if (keeperIndex != 0)
    {
        // Copied before the erase, which moves other entries over its slot. Index 0 is where
        // ReplaceTransformComponent expects the transform.
        ComponentPair keeper = m_Component[static_cast<size_t>(keeperIndex)];
        EraseComponentEntry(keeperIndex);
        m_Component.insert(m_Component.begin(), keeper);
    }
    return multiple;
}

// Moves the source's parent or root place and its children to the destination, and its local pose
// too when copyPose is set. The caller erases the entry and destroys the source.
void GameObject::MergeTransformInto(Transform* source, Transform* destination, bool copyPose)
{
    // Remembered so that only an object that was active is activated again at the end; an inactive
    // one stays inactive.
    bool wasActive = IsActive();
    if (wasActive)
        Deactivate(0);

    // The keeper takes the other's place in the tree; local values are kept
    // so that the merged pose is the stored one.
    const uint32_t keepLocal = Transform::kLocalPositionStays;
    if (Transform* parent = source->GetParent())
    {
        // The source leaves the parent before the destination enters, so the parent does not hold
        // two transforms of one game object.
        source->SetParent(nullptr, keepLocal);
        destination->SetParent(parent, keepLocal);
    }
    else if (source->IsSceneRoot())
    {
        // The scene is read while the source is still a root, because it is needed again after the
        // removal.
        Scene* scene = source->GetScene();
        Scene::RemoveRootTransform(source);
        if (destination->GetParent() != nullptr)
            destination->SetParent(nullptr, keepLocal);
        // Taken out before being added, so a destination that was already a root is not listed
        // twice.
        Scene::RemoveRootTransform(destination);
        if (scene != nullptr)
            scene->AddRootTransform(destination);
    }
    // The children are collected first, because SetParent changes the source's child list while it
    // would be walked.
    dynamic_array<Transform*> children(kMemTempAlloc);
    for (int i = 0; i < source->GetChildrenCount(); ++i)
        children.push_back(source->GetChild(i));
    for (Transform* child : children)
    {
        // The destination may itself be a child of the source and must not become its own parent.
        // A child that has moved elsewhere in the meantime is left there.
        if (child != destination && child->GetParent() == source)
            child->SetParent(destination, keepLocal);
    }
    if (copyPose)
        destination->SetLocalPositionRotationScale(source->GetLocalPosition(), source->GetLocalRotation(),
                                                   source->GetLocalScale());
    source->m_GameObject = nullptr;

    if (wasActive)
        Activate();
}

// Puts the new transform exactly where the old one was by rewriting the links directly, rather
// than by reparenting. Parent, children and hierarchy node are handed over and the old transform
// is then destroyed. The checks demand a replacement without parent, children, root place or other
// owner, because its own links would be overwritten.
void GameObject::ReplaceTransformComponent(Transform* transform)
{
    Transform* old = m_Component.empty() ? nullptr : ObjectCast<Transform>(m_Component[0].component);
    if (transform == nullptr || old == nullptr || transform == old || transform->m_Father != nullptr ||
        !transform->m_Children.empty() || transform->IsSceneRoot() ||
        (transform->GetGameObjectPtr() != nullptr && transform->GetGameObjectPtr() != this))
    {
        LogRepair("GameObject::ReplaceTransformComponent: the replacement must be a free transform and the game "
                  "object must have a Transform; nothing was replaced.");
        return;
    }
    // A replacement that built a block of its own as a lone root gives it up.
    if (transform->hierarchy != nullptr && transform->nodeIndex == 0)
        TransformHierarchy::Destroy(transform->hierarchy);
    transform->hierarchy = nullptr;
    transform->nodeIndex = Transform::kNoNode;

    // The old transform must have its node before the node can be handed over below.
    old->EnsureHierarchy();
    if (Transform* parent = old->m_Father)
    {
        const size_t slot = parent->FindChildSlot(old);
        // Taking over the same slot keeps the order among the siblings.
        if (slot < parent->m_Children.size())
            parent->m_Children[slot] = transform;
        transform->m_Father = parent;
        old->m_Father = nullptr;
    }
    else if (old->IsSceneRoot())
    {
        Scene* scene = old->GetScene();
        Scene::RemoveRootTransform(old);
        if (scene != nullptr)
            scene->AddRootTransform(transform);
    }
    // The replacement's list was tested to be empty, so the swap leaves the old transform without
    // children. Each child's parent pointer must then follow.
    transform->m_Children.swap(old->m_Children);
    for (Transform* child : transform->m_Children)
        child->m_Father = transform;
    transform->hierarchy = old->hierarchy;
    transform->nodeIndex = old->nodeIndex;
    // The block points back to the transform of each node, so that link has to change along with
    // the node's new holder.
    if (transform->hierarchy != nullptr)
        transform->hierarchy->owners[transform->nodeIndex] = transform;

    // Replaces pointer and type index together, since the new transform may be of another class.
    m_Component[0] = ComponentPair::FromComponent(transform);
    old->m_GameObject = nullptr;
    // Cuts the old transform off from the block that the new one now uses, before it is destroyed.
    old->hierarchy = nullptr;
    old->nodeIndex = Transform::kNoNode;
    // The pose came with the node, so the transform's own fields are brought into line with it.
    transform->StoreLocalPoseToFields();
    // A rect transform keeps the old transform's place through its anchored
    // position, which otherwise would move it back to its anchors.
    if (UI::RectTransform* rectTransform = ObjectCast<UI::RectTransform>(transform))
    {
        const Vector3f local = transform->GetLocalPosition();
        rectTransform->StoreAnchoredPosition(Vector2f(local.x, local.y));
    }
    // Comes after all links are set, because it may wake the component, which must find its final
    // place in the tree.
    AttachComponent(transform);
    DestroySingleObject(old);
}

template<class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kGameObjectVersion);

    // The component list is an owner link: copies of one object's data onto
    // another leave it out.
    if (!transfer.IgnoresOwnerReferences())
    {
        // Set by a branch that has already transferred the list, so that the general path does not
        // transfer it a second time.
        bool done = false;
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            // Up to version 4 each entry was a pair with a leading number. The list is read in
            // that form and rebuilt; a reference that finds no component becomes an empty entry
            // for CheckConsistency to remove.
            if (transfer.IsVersionAtMost(4))
            {
                dynamic_array<LegacyComponentPair> legacy(kMemTempAlloc);
                transfer.Transfer(legacy, "m_Component");
                m_Component.clear();
                for (LegacyComponentPair& pair : legacy)
                    m_Component.push_back(ComponentPair::FromComponent(pair.second.Get()));
                done = true;
            }
        }
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            // While remapping, the flags are pushed around the whole list, so that they also hold
            // for the references nested in its entries.
            transfer.PushMetaFlag(kComponentListMetaFlags);
            transfer.Transfer(m_Component, "m_Component");
            transfer.PopMetaFlag();
            done = true;
        }
        if (!done)
            transfer.Transfer(m_Component, "m_Component", kComponentListMetaFlags);
        transfer.Align();
    }

    transfer.Transfer(m_Layer, "m_Layer");

    // The name passes through a temporary string, and m_Name is assigned from it only when
    // reading. Writing and remapping leave the member untouched.
    core::string name(m_Name.c_str(), kMemTempAlloc);
    transfer.Transfer(name, "m_Name");
    if constexpr (TransferFunction::IsReading())
        m_Name.Assign(name.c_str(), GetMemoryLabel());

    transfer.Transfer(m_Tag, "m_Tag");

    // Stored as a bool, so any value other than 0 comes back as 1.
    bool isActive = m_IsActive != 0;
    transfer.Transfer(isActive, "m_IsActive");
    if constexpr (TransferFunction::IsReading())
        m_IsActive = isActive ? 1 : 0;

    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // For data up to version 3 the stored flag of a persistent object is overridden with 1.
        // IsActive still answers false for it as long as it is persistent.
        if (transfer.IsVersionAtMost(3) && IsPersistent())
            m_IsActive = 1;
    }
}
DOROD_IMPLEMENT_SERIALIZE(GameObject)

void RegisterClass_GameObject()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<GameObject>(1, "GameObject", "");
    // These hooks create and free the active lists. Without the first one the lists stay null and
    // UpdateActiveGONode links nothing.
    desc.initializeClass = &GameObject::InitializeClass;
    desc.cleanupClass = &GameObject::CleanupClass;
    RegisterEngineClass(desc);
}
