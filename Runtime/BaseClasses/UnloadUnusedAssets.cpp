#include "Runtime/BaseClasses/UnloadUnusedAssets.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GenericSlowGarbageCollector.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGCHandle.h"
#include "Runtime/Mono/ScriptingLiveness.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/HostTicks.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <atomic>
#include <bitset>
#include <chrono>
#include <optional>

namespace
{
const size_t kMaxUntraversedClasses = 1024;
std::bitset<kMaxUntraversedClasses> s_UntraversedClasses;
bool s_CollectionRunning = false;
KeptByAssetBundlesCallback s_KeptByAssetBundles = nullptr;

uint64_t NowNanoseconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

double ToMilliseconds(uint64_t nanoseconds)
{
    return static_cast<double>(nanoseconds) / 1.0e6;
}

bool HasUntraversedAttribute(const TypeRecord& type)
{
    const TypeRecord* attributeType = GetUntraversedClassAttributeType();
    for (uint32_t i = 0; type.attributes != nullptr && i < type.attributeCount; ++i)
        if (type.attributes[i].type == attributeType)
            return true;
    return false;
}

void FindLiveObjects(GarbageCollectorSharedState& state)
{
    dynamic_array<Object*> objects(kMemGarbageCollector);
    objects.reserve(GetRegisteredObjectCount());
    FindObjectsOfTypeInRegistry(TypeOf<Object>(), objects, false);

    state.m_Objects.reserve(objects.size());
    for (Object* object : objects)
    {
        uint32_t bits = object->GetRuntimeTypeIndex() & GarbageCollectorEntry::kTypeIndexMask;
        if (object->IsPersistent())
            bits |= GarbageCollectorEntry::kPersistentBit;
        if ((object->GetHideFlags() & kHideFlagDontUnloadUnusedAsset) != 0)
            bits |= GarbageCollectorEntry::kNeverUnloadBit;
        state.m_Objects.push_back(GarbageCollectorEntry{object, bits});
        // The handle an object holds on its own wrapper keeps the wrapper,
        // not the object: the managed walk does not start from it.
        const ScriptingGCHandle& handle = object->GetScriptingHandle();
        if (state.m_IncludeManagedReferences && handle.HasTarget())
            state.m_EngineHandles.push_back(handle.GetHandle());
    }
    std::sort(state.m_EngineHandles.begin(), state.m_EngineHandles.end());
}

// The liveness walk's report: the engine objects behind the wrappers that
// managed references reach are marked (a destroyed one's wrapper has no
// object and marks nothing).
void MarkManagedWrappers(ScriptingObjectPtr* wrappers, int count, void* userData)
{
    GenericSlowGarbageCollector& collector = *static_cast<GenericSlowGarbageCollector*>(userData);
    for (int i = 0; i < count; ++i)
    {
        Object* object = GetCachedPtrFromScriptingWrapper(wrappers[i]);
        MarkReferencedInstanceID(object != nullptr ? object->GetInstanceID() : kInstanceIDNone, collector);
    }
}

// Scene game objects and transforms and every asset bundle leave the table;
// scene components and objects that must never unload become roots.
void FilterTableAndMarkRoots(GarbageCollectorSharedState& state)
{
    const RuntimeTypeIndex gameObjectIndex = TypeOf<GameObject>()->runtimeTypeIndex;
    const RuntimeTypeIndex transformIndex = TypeOf<Transform>()->runtimeTypeIndex;
    const RuntimeTypeIndex monoBehaviourIndex = TypeOf<MonoBehaviour>()->runtimeTypeIndex;
    const RuntimeTypeIndex assetBundleIndex = TypeOf<AssetBundle>()->runtimeTypeIndex;
    const TypeRecord* componentType = TypeOf<Dorod::Component>();

    dynamic_array<GarbageCollectorEntry>& table = state.m_Objects;
    size_t i = 0;
    while (i < table.size())
    {
        GarbageCollectorEntry& entry = table[i];
        const RuntimeTypeIndex typeIndex = entry.GetTypeIndex();
        bool remove = false;
        bool mark = false;
        if (typeIndex == assetBundleIndex)
            remove = true;
        else if (!entry.IsPersistent())
        {
            if (typeIndex == gameObjectIndex || typeIndex == transformIndex)
                remove = true;
            else if (typeIndex == monoBehaviourIndex)
                mark = static_cast<Dorod::Component*>(entry.object)->GetGameObjectPtr() != nullptr;
            else if (componentType->IsBaseOf(typeIndex))
                mark = true;
        }
        if (remove)
        {
            // The last entry takes this place and is examined next.
            entry = table.back();
            table.pop_back();
            continue;
        }
        if (mark || entry.IsNeverUnload())
            MarkObjectIndex(static_cast<uint32_t>(i), state, state.m_PendingRoots);
        ++i;
    }
}

void CreateObjectMapping(GarbageCollectorSharedState& state)
{
    const dynamic_array<GarbageCollectorEntry>& table = state.m_Objects;
    state.m_IndexByInstanceID.resize(table.size() * 2);
    for (size_t i = 0; i < table.size(); ++i)
    {
        if (!table[i].IsMarked())
            state.m_IndexByInstanceID.insert(
                GarbageCollectorIndexMap::value_type(table[i].object->GetInstanceID(), static_cast<uint32_t>(i)));
    }
}

void MarkObjects(GarbageCollectorSharedState& state)
{
    for (int index = 0; index < kGlobalManagerCount; ++index)
    {
        if (GameManager* manager = GetManagerFromContext(index))
            MarkInstanceIDAsRoot(manager->GetInstanceID(), state);
    }

    dynamic_array<InstanceID> bundleKept(kMemGarbageCollector);
    if (s_KeptByAssetBundles != nullptr)
        s_KeptByAssetBundles(bundleKept);
    for (InstanceID id : bundleKept)
        MarkInstanceIDAsRoot(id, state);

    GenericSlowGarbageCollector collector(state);

    // With managed references, what scripts hold keeps engine objects alive:
    // the walk over the managed heap runs from every marked script's instance
    // (in MarkReferencesOf), from every GC handle that is not an object's own
    // handle on its wrapper (coroutines, delegates, handles taken by scripts)
    // and from the static fields. Without a scripting runtime it finds
    // nothing.
    std::optional<ScriptingWrapperLiveness> liveness;
    if (state.m_IncludeManagedReferences)
    {
        liveness.emplace(&MarkManagedWrappers, &collector);
        state.m_ManagedLiveness = &*liveness;
        GetMemoryManager().BeginUnusedAssetsPass();
    }

    InvokeCollectorRootCallbacks(collector);

    if (liveness)
    {
        liveness->FromHandles(state.m_EngineHandles.data(), state.m_EngineHandles.size());
        liveness->FromStatics();
    }

    // The counter walks the roots from the end; it is atomic so that the
    // drain can be shared by several workers, though one thread drains here.
    std::atomic<int64_t> rootsLeft{static_cast<int64_t>(state.m_PendingRoots.size())};
    dynamic_array<uint32_t>& stack = collector.GetPendingStack();
    for (;;)
    {
        // Root callbacks may already have pushed onto the stack.
        while (!stack.empty())
        {
            uint32_t index = stack.back();
            stack.pop_back();
            collector.MarkReferencesOf(index);
        }
        int64_t next = rootsLeft.fetch_sub(1, std::memory_order_relaxed) - 1;
        if (next < 0)
            break;
        collector.MarkReferencesOf(state.m_PendingRoots[static_cast<size_t>(next)]);
    }

    if (state.m_IncludeManagedReferences)
    {
        GetMemoryManager().EndUnusedAssetsPass();
        state.m_ManagedLiveness = nullptr;
        liveness.reset();
    }
}

void DeleteObjects(GarbageCollectorSharedState& state)
{
    dynamic_array<InstanceID> ids(kMemGarbageCollector);
    for (const GarbageCollectorEntry& entry : state.m_Objects)
    {
        if (entry.IsMarked())
            continue;
        // An unloaded asset is not destroyed in its file: its ID stays bound
        // to the file object, so a later reference loads it again. (Marking
        // it unloaded would record it as destroyed there, and the next load
        // of its file, a scene returned to, would go without it.)
        ids.push_back(entry.object->GetInstanceID());
    }
    // Script components would let the scripting bridge release their managed
    // side here; the destruction itself drops their wrappers.
    BatchDeleteObjects(ids.data(), ids.size());
}
}

void BuildUntraversedClassSet()
{
    s_UntraversedClasses.reset();
    TypeRegistry& registry = GetTypeRegistry();
    const uint32_t count = registry.GetRuntimeTypeCount();
    for (uint32_t index = 0; index < count; ++index)
    {
        const TypeRecord* type = registry.GetTypeByRuntimeTypeIndex(index);
        if (type == nullptr || type->runtimeTypeIndex != index || index >= kMaxUntraversedClasses)
            continue;
        if (HasUntraversedAttribute(*type))
            s_UntraversedClasses.set(index);
    }
}

bool IsClassUntraversed(RuntimeTypeIndex index)
{
    return index < kMaxUntraversedClasses && s_UntraversedClasses.test(index);
}

void MarkObjectIndex(uint32_t index, GarbageCollectorSharedState& state, dynamic_array<uint32_t>& pending)
{
    if (index >= state.m_Objects.size())
        return;
    GarbageCollectorEntry& entry = state.m_Objects[index];
    entry.bits |= GarbageCollectorEntry::kMarkedBit;
    if (!IsClassUntraversed(entry.GetTypeIndex()))
        pending.push_back(index);
}

namespace
{
// The unmarked candidate of id, or null.
GarbageCollectorEntry* FindUnmarkedEntry(InstanceID id, GarbageCollectorSharedState& state, uint32_t& index)
{
    // The map's empty and deleted keys, and 0 (no object), are never looked
    // up: they are no candidate.
    if (id == kInstanceIDNone || id == -1 || id == -2)
        return nullptr;
    GarbageCollectorIndexMap::const_iterator it = state.m_IndexByInstanceID.find(id);
    if (it == state.m_IndexByInstanceID.end())
        return nullptr;
    index = it->second;
    GarbageCollectorEntry& entry = state.m_Objects[index];
    return entry.IsMarked() ? nullptr : &entry;
}
}

void MarkInstanceIDAsRoot(InstanceID id, GarbageCollectorSharedState& state)
{
    uint32_t index = 0;
    if (FindUnmarkedEntry(id, state, index) != nullptr)
        MarkObjectIndex(index, state, state.m_PendingRoots);
}

void MarkReferencedInstanceID(InstanceID id, GenericSlowGarbageCollector& collector)
{
    uint32_t index = 0;
    if (FindUnmarkedEntry(id, collector.GetState(), index) != nullptr)
        MarkObjectIndex(index, collector.GetState(), collector.GetPendingStack());
}

void InvokeCollectorRootCallbacks(GenericSlowGarbageCollector& collector)
{
    GlobalCallbacks::Get().collectUnloadRoots.Invoke(collector);
}

void UnloadUnusedAssets(bool includeManagedReferences)
{
    if (s_CollectionRunning)
    {
        // A collection started from inside another (from a root callback or
        // a reference visit) would free objects the outer table still holds.
        LogString("UnloadUnusedAssets can't be called while unloading unused assets.", __FILE__, __LINE__,
                           kLogModeError);
        return;
    }
    s_CollectionRunning = true;

    const size_t objectsBefore = GetRegisteredObjectCount();
    const uint64_t start = NowNanoseconds();

    GarbageCollectorSharedState state;
    state.m_IncludeManagedReferences = includeManagedReferences;

    FindLiveObjects(state);
    FilterTableAndMarkRoots(state);
    const uint64_t afterFind = NowNanoseconds();

    CreateObjectMapping(state);
    const uint64_t afterMapping = NowNanoseconds();

    MarkObjects(state);
    const uint64_t afterMark = NowNanoseconds();

    if (GetRegisteredObjectCount() != objectsBefore)
        LogString(
            "UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.",
            __FILE__, __LINE__, kLogModeError);

    DeleteObjects(state);
    const uint64_t end = NowNanoseconds();

    const size_t objectsAfter = GetRegisteredObjectCount();
    ConsolePrintf("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                  static_cast<int>(objectsBefore) - static_cast<int>(objectsAfter), static_cast<int>(objectsAfter));
    if (AreDurationLogLinesEnabled())
        ConsolePrintf("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  "
                      "DeleteObjects: %f ms)\n\n",
                      ToMilliseconds(end - start), ToMilliseconds(afterFind - start),
                      ToMilliseconds(afterMapping - afterFind), ToMilliseconds(afterMark - afterMapping),
                      ToMilliseconds(end - afterMark));

    s_CollectionRunning = false;
}

void SetKeptByAssetBundlesCallback(KeptByAssetBundlesCallback callback)
{
    s_KeptByAssetBundles = callback;
}
