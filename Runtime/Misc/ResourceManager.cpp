/*
 * Finds assets by path and loads what they depend on. Resources_Load maps the managed class to a
 * native type, FindResource tries the entries stored under the path, and PreloadDependencies walks
 * the dependency records of each entry that resolves. Those records must stay sorted by instance
 * ID because FindDependencies bisects them, so both reading and AddDependencies end with a sort.
 */
#include "Runtime/Misc/ResourceManager.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cstring>

DOROD_IMPLEMENT_OBJECT(ResourceManager)

bool ResourcePathLess::operator()(const core::string& a, const core::string& b) const
{
    // Compares the shared length as unsigned bytes, then puts the shorter string first: "ab" comes
    // before "abc", and bytes from 0x80 up come after ASCII.
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    const int order = common != 0 ? std::memcmp(a.data(), b.data(), common) : 0;
    if (order != 0)
        return order < 0;
    return a.size() < b.size();
}

const TypeRecord* ResourceObjectLoader::GetClassWithoutLoading(InstanceID id)
{
    // An object already in memory answers for itself; otherwise the type comes from the serialized
    // data, without creating the object. Null means neither source was available or knew the type.
    if (Object* object = FindObjectInRegistry(id))
        return object->GetType();
    if (PathNamePersistentManager* manager = GetPersistentManager())
        return manager->GetSerializedType(id);
    return nullptr;
}

Object* ResourceObjectLoader::Load(InstanceID id)
{
    return ResolveInstanceID(id);
}

ResourceManager::ResourceManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_DependentAssets(label)
{
}

template<class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    transfer.Align();
    // Lookups bisect the records: sorted after every read, whatever the file
    // held (and also when the tolerant reader found neither field).
    if constexpr (TransferFunction::IsReading())
        SortDependencies();
}
DOROD_IMPLEMENT_SERIALIZE(ResourceManager)

void ResourceManager::SortDependencies()
{
    // The sort is stable, so records with the same ID keep their relative order and the bisection
    // lands on the first of them.
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(),
                     [](const ResourceManager_Dependency& a, const ResourceManager_Dependency& b) {
                         return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
                     });
}

ResourceManager::Range ResourceManager::GetPathRange(const core::string& path) const
{
    // Lowers a copy of the path, and only the letters A to Z: 'R' (82) becomes 'r' (114), while
    // bytes of accented letters pass unchanged.
    core::string key(path);
    for (size_t i = 0; i < key.size(); ++i)
    {
        const char c = key[i];
        if (c >= 'A' && c <= 'Z')
            key[i] = static_cast<char>(c + 32);
    }
    return m_Container.equal_range(key);
}

const ResourceManager_Dependency* ResourceManager::FindDependencies(InstanceID id) const
{
    // Yields the first record whose ID is not below the one sought, which need not be a match.
    // With records 10, 20 and 30, a search for 25 stops at 30, and the equality test turns that
    // into null.
    const ResourceManager_Dependency* found = std::lower_bound(
        m_DependentAssets.begin(), m_DependentAssets.end(), id,
        [](const ResourceManager_Dependency& record, InstanceID value) { return record.m_Object.GetInstanceID() < value; });
    if (found == m_DependentAssets.end() || found->m_Object.GetInstanceID() != id)
        return nullptr;
    return found;
}

void ResourceManager::PreloadDependencies(InstanceID id)
{
    ResourceObjectLoader loader;
    PreloadDependencies(id, loader);
}

void ResourceManager::PreloadDependencies(InstanceID id, ResourceObjectLoader& loader)
{
    // The walk keeps its own stack of (record, next dependency) so that a
    // deep or long chain of records cannot exhaust the thread's stack; the
    // order is that of a depth-first walk in list order. Only ids with a
    // record are entered, so a flag per record marks the visited ones: a
    // byte each, cleared per pass, costs far less than a hash set's node per
    // record entered.
    struct Frame
    {
        const ResourceManager_Dependency* record;
        size_t next;
    };
    const TypeRecord* scriptType = TypeOf<MonoScript>();
    dynamic_array<uint8_t> visited(kMemTempAlloc);
    visited.resize_initialized(m_DependentAssets.size(), 0);
    dynamic_array<Frame> stack(kMemTempAlloc);

    // The first pass loads only scripts and the second loads everything, so scripts reachable
    // through the records are loaded before the objects around them. If A lists B and S, and B
    // lists T, with S and T scripts, the passes load T, S and then B, T, S. A itself is not loaded
    // here unless some record lists it.
    for (int pass = 0; pass < 2; ++pass)
    {
        const bool scriptsOnly = pass == 0;
        if (pass != 0)
            std::fill(visited.begin(), visited.end(), 0);
        auto enter = [&](InstanceID current) {
            const ResourceManager_Dependency* record = FindDependencies(current);
            if (record == nullptr)
                return;
            // The record's position in the sorted list picks its flag. Flags and frames both refer
            // to that list, so it must not change during the walk.
            uint8_t& seen = visited[static_cast<size_t>(record - m_DependentAssets.begin())];
            if (seen != 0)
                return;
            // Marked on entry rather than on leaving, so a cycle such as A to B to A ends when A
            // is refused the second time.
            seen = 1;
            stack.push_back(Frame{record, 0});
        };
        enter(id);
        while (!stack.empty())
        {
            Frame& frame = stack.back();
            if (frame.next == frame.record->m_Dependencies.size())
            {
                stack.pop_back();
                continue;
            }
            // The position moves on before enter is called, because enter may push a frame and
            // relocate the stack, after which the frame reference is no longer valid.
            const InstanceID dependency = frame.record->m_Dependencies[frame.next++].GetInstanceID();
            if (scriptsOnly)
            {
                // The type is asked for without loading, so this pass does not load other objects
                // itself. The match is exact; a type derived from MonoScript would wait for the
                // second pass.
                if (loader.GetClassWithoutLoading(dependency) == scriptType)
                    loader.Load(dependency);
            }
            else
                loader.Load(dependency);
            // Entered in the script pass even when it is no script, since scripts may lie further
            // down its records.
            enter(dependency);
        }
    }
}

Object* ResourceManager::FindResource(const core::string& path, const TypeRecord* type)
{
    core::string slashed(path);
    for (size_t i = 0; i < slashed.size(); ++i)
        if (slashed[i] == '\\')
            slashed[i] = '/';
    if (type == nullptr)
        return nullptr;
    const Range range = GetPathRange(slashed);
    // Several assets can share one path, and the first that fits the type wins. An entry that does
    // not resolve is skipped, but one that resolves has its dependencies loaded even if its type
    // then fails to match.
    for (Iterator entry = range.first; entry != range.second; ++entry)
    {
        const InstanceID id = entry->second.GetInstanceID();
        Object* object = ResolveInstanceID(id);
        if (object == nullptr)
            continue;
        PreloadDependencies(id);
        if (object->GetType()->IsDerivedFrom(type))
            return object;
        // A request for a component type can be met by a game object stored under the path; the
        // component is returned in its place.
        if (GameObject* gameObject = ObjectCast<GameObject>(object))
        {
            if (Dorod::Component* component = gameObject->QueryComponentByType(type))
                return component;
        }
    }
    return nullptr;
}

void ResourceManager::AddResource(const core::string& path, InstanceID id)
{
    // The path is stored as given, whereas lookups use lower case and forward slashes, so it must
    // be passed in that form.
    m_Container.insert(std::make_pair(path, PPtr<Object>(id)));
}

void ResourceManager::AddDependencies(InstanceID id, const InstanceID* dependencies, size_t count)
{
    ResourceManager_Dependency record;
    record.m_Object.SetInstanceID(id);
    record.m_Dependencies = dynamic_array<PPtr<Object>>(GetMemoryLabel());
    for (size_t i = 0; i < count; ++i)
        record.m_Dependencies.push_back(PPtr<Object>(dependencies[i]));
    // A second record for the same ID does not merge with the first: the sort leaves it behind,
    // and FindDependencies keeps returning the earlier one.
    m_DependentAssets.push_back(std::move(record));
    SortDependencies();
}

ResourceManager* GetResourceManager()
{
    return static_cast<ResourceManager*>(GetGameManager(kResourceManager));
}

void RegisterClass_ResourceManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<ResourceManager>(147, "ResourceManager", "");
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}

namespace
{
bool IsEngineNamespace(ScriptingClassPtr klass)
{
    const char* namespaze = ScriptingClassGetNamespace(klass);
    // The whole namespace must match, so a game's own class that shares its name with an engine
    // class is not taken for it.
    return namespaze != nullptr && std::strcmp(namespaze, "DorodEngine") == 0;
}

bool IsEngineClass(ScriptingClassPtr klass, const char* name)
{
    return IsEngineNamespace(klass) && std::strcmp(ScriptingClassGetName(klass), name) == 0;
}

// The native class that klass itself (not a base) stands for, or null.
const TypeRecord* OwnNativeType(ScriptingClassPtr klass)
{
    if (!IsEngineNamespace(klass))
        return nullptr;
    const char* name = ScriptingClassGetName(klass);
    // This managed name is mapped by hand to MonoBehaviour; other names are looked up as they
    // stand.
    if (std::strcmp(name, "ScriptableObject") == 0)
        return TypeOf<MonoBehaviour>();
    return FindTypeByName(name);
}
} // namespace

const TypeRecord* FindNativeTypeForManagedClass(ScriptingClassPtr klass)
{
    // Classes outside the engine's Object hierarchy are refused first, even if their name would
    // match a native type.
    bool derivesFromObject = false;
    for (ScriptingClassPtr c = klass; c != nullptr && !derivesFromObject; c = ScriptingClassGetParent(c))
        derivesFromObject = IsEngineClass(c, "Object");
    if (!derivesFromObject)
        return nullptr;
    // The nearest class with a native type decides. For a game class Settings derived from
    // ScriptableObject, Settings itself gives null and its parent gives MonoBehaviour.
    for (ScriptingClassPtr c = klass; c != nullptr; c = ScriptingClassGetParent(c))
    {
        if (const TypeRecord* type = OwnNativeType(c))
            return type;
    }
    return nullptr;
}

bool ManagedClassMayWrap(ScriptingClassPtr klass, const Object* object)
{
    if (object == nullptr)
        return false;
    // A class without a native type of its own was searched for under a base class's type, which
    // unrelated objects may match as well, so only a MonoBehaviour is accepted for it.
    return OwnNativeType(klass) != nullptr || object->Is<MonoBehaviour>();
}

Object* Resources_Load(ScriptingStringPtr path, ScriptingObjectPtr systemType)
{
    // A null type raises a managed exception, while an unmapped class, an absent manager or an
    // unmatched path just gives null.
    if (systemType == nullptr)
    {
        RaiseNullReferenceException("(null)");
        return nullptr;
    }
    ScriptingClassPtr klass = ScriptingClassFromSystemType(systemType);
    const TypeRecord* type = FindNativeTypeForManagedClass(klass);
    ResourceManager* manager = GetResourceManager();
    if (manager == nullptr || type == nullptr)
        return nullptr;
    Object* object = manager->FindResource(ScriptingStringToCppString(path), type);
    return ManagedClassMayWrap(klass, object) ? object : nullptr;
}
