#include "Runtime/BaseClasses/GenericSlowGarbageCollector.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/UnloadUnusedAssets.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingLiveness.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// The remap transfer's flags for reference collection.
const uint32_t kCollectorTransferFlags = 0x2002000u;

InstanceID IDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : kInstanceIDNone;
}
}

GarbageCollectorSharedState::GarbageCollectorSharedState()
    : m_Objects(kMemGarbageCollector)
    , m_PendingRoots(kMemDynamicArray)
    , m_IncludeManagedReferences(false)
    , m_EngineHandles(kMemGarbageCollector)
    , m_ManagedLiveness(nullptr)
{
    m_IndexByInstanceID.set_empty_key(-1);
    m_IndexByInstanceID.set_deleted_key(-2);
}

GenericSlowGarbageCollector::GenericSlowGarbageCollector(GarbageCollectorSharedState& state)
    : m_State(state)
    , m_PendingStack(kMemGarbageCollector)
    , m_RemapTransfer(*this, kCollectorTransferFlags, false)
{
    m_PendingStack.reserve(state.m_Objects.size());
}

InstanceID GenericSlowGarbageCollector::GenerateInstanceID(InstanceID id, uint32_t metaFlags)
{
    (void)metaFlags;
    MarkReferencedInstanceID(id, *this);
    return id;
}

void GenericSlowGarbageCollector::MarkReferencesOf(uint32_t index)
{
    if (index >= m_State.m_Objects.size())
        return;
    const GarbageCollectorEntry entry = m_State.m_Objects[index];
    const RuntimeTypeIndex typeIndex = entry.GetTypeIndex();
    Object* object = entry.object;

    // The common scene classes are walked without running a transfer. The
    // classes are compared exactly: derived classes may store more.
    if (typeIndex == TypeOf<GameObject>()->runtimeTypeIndex)
    {
        // A scene game object's components are roots of their own; only a
        // prefab's game object keeps its components.
        if (!entry.IsPersistent())
            return;
        GameObject* gameObject = static_cast<GameObject*>(object);
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            MarkReferencedInstanceID(IDOf(gameObject->GetComponentAtIndex(i)), *this);
        return;
    }
    if (typeIndex == TypeOf<Transform>()->runtimeTypeIndex)
    {
        Transform* transform = static_cast<Transform*>(object);
        if (entry.IsPersistent())
            MarkReferencedInstanceID(IDOf(transform->GetGameObjectPtr()), *this);
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            MarkReferencedInstanceID(IDOf(transform->GetChild(i)), *this);
        MarkReferencedInstanceID(IDOf(transform->GetParent()), *this);
        return;
    }
    if (typeIndex == TypeOf<MonoBehaviour>()->runtimeTypeIndex && m_State.m_IncludeManagedReferences &&
        m_State.m_ManagedLiveness != nullptr && m_State.m_ManagedLiveness->IsActive())
    {
        // With managed references the walk from the managed instance stands
        // for the serialized fields, and finds what the script holds in its
        // other fields too. Coroutines are held by GC handles of their own,
        // which the collection walks from as roots.
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
        if (entry.IsPersistent())
            MarkReferencedInstanceID(IDOf(behaviour->GetGameObjectPtr()), *this);
        MarkReferencedInstanceID(behaviour->GetScriptInstanceID(), *this);
        m_State.m_ManagedLiveness->FromObject(behaviour->GetInstance());
        return;
    }
    // Every other class (renderers, filters, colliders and materials
    // included, whose transfers list the same references) shows each stored
    // reference to GenerateInstanceID.
    object->VirtualRedirectTransfer(m_RemapTransfer);
}
