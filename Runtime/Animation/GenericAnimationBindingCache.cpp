/*
 * Binds animation curves to addresses or handlers inside live objects, then reads and writes
 * through the result. A bind call picks its route from the binding's customType and typeID and
 * finds the component on the target's game object. For plain fields it then looks the attribute
 * hash up in a table built from the class's type tree on first use. The outcome lands in a
 * BoundCurve, whose kind steers the static read and write functions without the cache or its
 * tables. A failed bind resets the BoundCurve to kind none, so no address from an earlier bind
 * stays behind.
 */
#include "Runtime/Animation/GenericAnimationBindingCache.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Crc32.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace animation
{
namespace
{
// The script reload callback is a plain function without an argument, so it reaches the cache
// through this pointer and does nothing while it is null.
GenericAnimationBindingCache* g_BindingCache = nullptr;

// Offsets of the managed part of a script object carry the top bit; all
// ones means the node has no offset.
const uint32_t kBindingCacheManagedOffsetBit = 0x80000000u;
const uint32_t kBindingCacheNoOffset = 0xFFFFFFFFu;
// Fields with this meta flag are never animated.
const uint32_t kBindingCacheNotAnimatableFlag = 0x800000u;
// A "UInt8" with this meta flag is a bool.
const uint32_t kBindingCacheBoolByteFlag = 0x100u;
const int kBindingCacheAnimatedAwakeMode = 16;
const int32_t kAnimatorParameterCustomType = 8;

// Sorts a node by its serialized type name. The not-animatable flag is tested first and so
// overrides a matching type. Any other type, such as an integer or a struct like m_Color, answers
// none and gets no value entry of its own.
int32_t BindingCacheNodeKind(const TypeTreeIterator& node)
{
    const TypeTreeNode& record = node.GetNode();
    if ((record.m_MetaFlag & kBindingCacheNotAnimatableFlag) != 0)
        return kBoundCurveNone;
    const char* type = node.Type();
    if (std::strcmp(type, "float") == 0)
        return kBoundCurveFloat;
    if (std::strcmp(type, "bool") == 0)
        return kBoundCurveBool;
    if (std::strcmp(type, "UInt8") == 0 && (record.m_MetaFlag & kBindingCacheBoolByteFlag) != 0)
        return kBoundCurveBool;
    return kBoundCurveNone;
}

// The engine class a managed reference field holds, when it is one an
// object curve may write: a class type standing for an engine class other
// than MonoBehaviour and Object.
const TypeRecord* BindingCacheReferencedNativeType(ScriptingClassPtr klass, const char* fieldName, int32_t& offset)
{
    ScriptingFieldPtr field = klass != nullptr ? ScriptingClassGetField(klass, fieldName) : nullptr;
    if (field == nullptr)
        return nullptr;
    ScriptingTypePtr type = ScriptingFieldGetType(field);
    if (type == nullptr || ScriptingTypeGetKind(type) != vo::kTypeClass)
        return nullptr;
    const TypeRecord* native = FindNativeTypeForScriptingClass(ScriptingClassFromType(type));
    if (native == nullptr || native == TypeOf<MonoBehaviour>() || native == TypeOf<Object>())
        return nullptr;
    // The offset is written before its range check, so a caller may use it only when the answer is
    // not null.
    offset = ScriptingFieldGetOffset(field);
    if (offset < 0)
        return nullptr;
    return native;
}

// Walks the tree depth first carrying the CRC state of the dotted path.
void CollectBindingCacheEntries(const TypeTreeIterator& parent, uint32_t parentState, bool underRoot,
                                ScriptingClassPtr scriptClass, std::vector<BoundPropertyEntry>& entries)
{
    // Each child restarts from parentState, so siblings do not disturb each other's hash. The
    // state is extended rather than the path rebuilt as a string: for "m_Color.r" the root level
    // feeds "m_Color", and the level below adds "." and "r".
    for (TypeTreeIterator child = parent.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const char* name = child.Name();
        uint32_t state = parentState;
        // Names directly under the root get no leading dot; one would change each hash and no clip
        // attribute would match.
        if (!underRoot)
            state = CRC32Update(state, ".", 1);
        state = CRC32Update(state, name, std::strlen(name));
        // The finished hash goes into the entry, while the unfinished state is what the children
        // carry on from.
        const uint32_t hash = CRC32End(state);
        const uint32_t offset = static_cast<uint32_t>(child.ByteOffset());
        const int32_t kind = BindingCacheNodeKind(child);
        if (scriptClass == nullptr)
        {
            // Native tables take offsets without the top bit. This one test also drops nodes
            // without an offset, as all ones has that bit set.
            if ((offset & kBindingCacheManagedOffsetBit) == 0 && kind != kBoundCurveNone)
                entries.push_back({hash, offset, kind, nullptr});
        }
        else if ((offset & kBindingCacheManagedOffsetBit) != 0)
        {
            // All ones passes the managed-bit test above, so it has to be excluded by name here.
            // The bit is then stripped to leave a plain distance from the instance: 0x80000018 is
            // stored as 0x18.
            if ((kind == kBoundCurveFloat || kind == kBoundCurveBool) && offset != kBindingCacheNoOffset)
                entries.push_back({hash, offset & ~kBindingCacheManagedOffsetBit, kind, nullptr});
            else if (underRoot)
            {
                // The field is looked up by name on the script class itself, which is why
                // references are taken just below the root: a nested name would be sought on the
                // wrong class. The offset comes from the scripting field, not from the tree node.
                int32_t fieldOffset = -1;
                if (const TypeRecord* native = BindingCacheReferencedNativeType(scriptClass, name, fieldOffset))
                    entries.push_back({hash, static_cast<uint32_t>(fieldOffset), kBoundCurveObjectReference, native});
            }
        }
        // Children are visited whether or not the node got an entry; m_Color has none, yet its r,
        // g, b and a are bound through this call.
        CollectBindingCacheEntries(child, state, false, scriptClass, entries);
    }
}

// Analyses one object and returns a table that serves other objects of its class, since entries
// hold offsets and not addresses. A null instance means a native component; otherwise the managed
// fields of instance are described. The caller owns the block, and null means the allocation
// failed.
BoundPropertyTable* BuildBindingCacheTable(Object& object, ScriptingObjectPtr instance, ScriptingClassPtr scriptClass)
{
    TypeTree tree;
    {
        TypeTreeGenerator generator(0, tree);
        // The generator must know the managed instance before the transfer below runs, because
        // that transfer is what fills the tree.
        if (instance != nullptr)
            generator.SetScriptingObject(instance, ScriptingClassGetInstanceSize(scriptClass));
        object.VirtualRedirectTransfer(generator);
    }
    std::vector<BoundPropertyEntry> entries;
    CollectBindingCacheEntries(tree.Root(), CRC32Begin(), true, instance != nullptr ? scriptClass : nullptr, entries);
    // Lookup is a binary search by hash, so the order is required. The stable sort keeps equal
    // hashes in tree order, which makes the first field in the tree the one that is found.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const BoundPropertyEntry& a, const BoundPropertyEntry& b) { return a.hash < b.hash; });

    // Rounds the header up to a multiple of 16 so that the entries behind it start aligned: 32
    // bytes stay 32, 40 would become 48.
    const size_t headerSize = (sizeof(BoundPropertyTable) + 15u) & ~size_t(15u);
    const size_t size = headerSize + entries.size() * sizeof(BoundPropertyEntry);
    void* block = MemoryAllocate(size, 16, kMemAnimation, 0, __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    BoundPropertyTable* table = static_cast<BoundPropertyTable*>(block);
    // A script table is found again by this class pointer; native tables hold null here and are
    // found by their slot.
    table->klass = instance != nullptr ? scriptClass : nullptr;
    table->type = object.GetType();
    table->entryCount = entries.size();
    // The entries lie inside the same block, so one MemoryFree of the table releases both. With no
    // entries this points at the end of the block and must not be read.
    table->entries = reinterpret_cast<BoundPropertyEntry*>(static_cast<char*>(block) + headerSize);
    if (!entries.empty())
        std::memcpy(table->entries, entries.data(), entries.size() * sizeof(BoundPropertyEntry));
    return table;
}

// Clearing the array as well keeps later lookups from finding a freed table. BoundCurves made
// earlier hold no pointer into a table, as binding copies the values out.
void FreeBindingCacheTables(dynamic_array<BoundPropertyTable*>& tables)
{
    for (BoundPropertyTable* table : tables)
        MemoryFree(table, kMemAnimation);
    tables.clear();
}

void ClearBindingCacheScriptTables()
{
    if (g_BindingCache != nullptr)
        g_BindingCache->ClearScriptClassTables();
}

// Puts bound into the unbound state that the read and write functions answer with 0, none or
// false. Other members, such as propertyIndex, keep their value.
void ResetBoundCurve(BoundCurve& bound)
{
    bound.targetPtr = nullptr;
    bound.kind = kBoundCurveNone;
    bound.customBinding = nullptr;
    bound.targetObject = nullptr;
    bound.referencedType = nullptr;
}

// Fills bound from table's entry for binding's attribute; base is the
// address the entry's offset counts from.
const TypeRecord* ResolveInBindingCacheTable(const BoundPropertyTable* table, const GenericBinding& binding,
                                             char* base, Object& target, BoundCurve& bound)
{
    const BoundPropertyEntry* begin = table->entries;
    const BoundPropertyEntry* end = begin + table->entryCount;
    // Finds the first entry whose hash is not below the attribute. That may be the end, as it is
    // for an empty table, or an entry with a larger hash, so both are checked before use.
    const BoundPropertyEntry* entry = std::lower_bound(
        begin, end, binding.attribute, [](const BoundPropertyEntry& e, uint32_t hash) { return e.hash < hash; });
    if (entry == end || entry->hash != binding.attribute)
    {
        ResetBoundCurve(bound);
        return nullptr;
    }
    // This address is valid only for the object that base belongs to, so each target has to be
    // bound on its own even though the table is shared.
    bound.targetPtr = base + entry->offset;
    bound.kind = entry->kind;
    bound.customBinding = nullptr;
    bound.targetObject = &target;
    bound.referencedType = entry->referencedType;
    // The curve's flavour must agree with the field's kind. An object curve on m_Color.r finds a
    // float entry, matches neither case and falls through to the reset below, which undoes the
    // fields just filled in.
    if (binding.isPPtrCurve == 0)
    {
        if (entry->kind == kBoundCurveBool)
            return &NonObjectTypes::s_Bool;
        if (entry->kind == kBoundCurveFloat)
            return &NonObjectTypes::s_Float;
    }
    else if (entry->kind == kBoundCurveObjectReference)
        return entry->referencedType;
    ResetBoundCurve(bound);
    return nullptr;
}

// When several behaviours on the game object run the same script, the first in component order is
// taken. Components that are not behaviours fail the cast and are skipped.
MonoBehaviour* FindBehaviourWithScript(GameObject& gameObject, InstanceID script)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(gameObject.GetComponentAtIndex(i));
        if (behaviour != nullptr && behaviour->GetScript().GetInstanceID() == script)
            return behaviour;
    }
    return nullptr;
}
} // namespace

GenericAnimationBindingCache::GenericAnimationBindingCache()
    : m_Registrations(kMemDynamicArray)
    , m_CustomBindings(kMemDynamicArray)
    , m_NativeTables(kMemDynamicArray)
    , m_ScriptTables(kMemDynamicArray)
    , m_ActiveHash(ComputeCRC32("m_IsActive", 10))
{
    // Both arrays are filled with null up front: a null slot means no binding registered, or no
    // table built yet.
    m_CustomBindings.resize_initialized(kCustomBindingCount, nullptr);
    m_NativeTables.resize_initialized(GetTypeRegistry().GetRuntimeTypeCount(), nullptr);
}

GenericAnimationBindingCache::~GenericAnimationBindingCache()
{
    FreeBindingCacheTables(m_NativeTables);
    FreeBindingCacheTables(m_ScriptTables);
}

void GenericAnimationBindingCache::RegisterBinding(const TypeRecord& type, int32_t customType,
                                                   IAnimationBinding* binding)
{
    // Refused numbers leave both arrays as they were. A number registered twice keeps the later
    // binding, since the slot is overwritten.
    if (customType < 0 || customType >= kCustomBindingCount)
        return;
    m_Registrations.push_back({&type, customType});
    m_CustomBindings[customType] = binding;
}

const IAnimationBinding* GenericAnimationBindingCache::GetCustomBinding(int32_t customType) const
{
    // Numbers outside the range answer null just like empty slots, so BindCustom needs a single
    // test for both.
    if (customType < 0 || customType >= kCustomBindingCount)
        return nullptr;
    return m_CustomBindings[customType];
}

const TypeRecord* GenericAnimationBindingCache::BindFloatCurve(const GenericBinding& binding, Transform& target,
                                                               BoundCurve& bound)
{
    // A custom number takes precedence over the class checks below. An Animator binding with
    // number 8 therefore goes to BindCustom and does not reach the Animator case.
    if (binding.customType != 0)
        return BindCustom(binding, target, bound);
    if (binding.typeID == TypeOf<GameObject>()->classID)
    {
        // The animator's own game object is never deactivated by its curves.
        if (binding.attribute != m_ActiveHash || binding.path == 0)
        {
            ResetBoundCurve(bound);
            return nullptr;
        }
        // Clears a field address or custom binding left from an earlier use of bound; this kind
        // works through targetObject alone.
        ResetBoundCurve(bound);
        bound.kind = kBoundCurveGameObjectActive;
        bound.targetObject = &target.GetGameObject();
        return &NonObjectTypes::s_Bool;
    }
    // Answers without looking for an Animator component and without touching bound, so the caller
    // must not take bound as filled in here.
    if (binding.typeID == TypeOf<Animator>()->classID)
        return &NonObjectTypes::s_Float;
    if (binding.typeID == TypeOf<MonoBehaviour>()->classID)
        return BindScriptField(binding, target, bound);
    return BindNativeField(binding, target, bound);
}

// Object curves reach script fields or custom bindings. Native components are left out because
// their tables are built without object-reference entries.
const TypeRecord* GenericAnimationBindingCache::BindObjectCurve(const GenericBinding& binding, Transform& target,
                                                                BoundCurve& bound)
{
    if (binding.customType != 0)
        return BindCustom(binding, target, bound);
    if (binding.typeID == TypeOf<MonoBehaviour>()->classID)
        return BindScriptField(binding, target, bound);
    ResetBoundCurve(bound);
    return nullptr;
}

const TypeRecord* GenericAnimationBindingCache::BindCustom(const GenericBinding& binding, Transform& target,
                                                           BoundCurve& bound)
{
    GameObject& gameObject = target.GetGameObject();
    Object* component = nullptr;
    if (binding.typeID == TypeOf<MonoBehaviour>()->classID)
        component = FindBehaviourWithScript(gameObject, binding.script);
    else if (const TypeRecord* type = FindTypeByClassID(binding.typeID))
        component = gameObject.QueryComponentByType(type);
    const IAnimationBinding* implementation = GetCustomBinding(binding.customType);
    if (component == nullptr || implementation == nullptr)
    {
        ResetBoundCurve(bound);
        return nullptr;
    }
    // The binding fills in a local copy, so one that changes some members and then refuses leaves
    // none of them in bound.
    BoundCurve prepared;
    // The custom number doubles as the curve's kind: number 12 gives kind 12, which the read and
    // write functions route to customBinding through their default case.
    prepared.kind = binding.customType;
    prepared.customBinding = implementation;
    prepared.targetObject = component;
    const TypeRecord* answer = implementation->BindValue(*component, binding, prepared);
    if (answer != nullptr)
        bound = prepared;
    else
        ResetBoundCurve(bound);
    return answer;
}

const TypeRecord* GenericAnimationBindingCache::BindScriptField(const GenericBinding& binding, Transform& target,
                                                                BoundCurve& bound)
{
    MonoBehaviour* behaviour = FindBehaviourWithScript(target.GetGameObject(), binding.script);
    // A behaviour may be present without a managed instance or class; there is then no object
    // whose fields could be addressed, and nothing is bound.
    ScriptingObjectPtr instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    ScriptingClassPtr klass = behaviour != nullptr ? behaviour->GetClass() : nullptr;
    if (instance == nullptr || klass == nullptr)
    {
        ResetBoundCurve(bound);
        return nullptr;
    }
    const BoundPropertyTable* table = nullptr;
    // Script classes have no slot index as native types do, so their tables are searched one by
    // one for the class pointer.
    for (const BoundPropertyTable* candidate : m_ScriptTables)
        if (candidate->klass == klass)
        {
            table = candidate;
            break;
        }
    if (table == nullptr)
    {
        // The first behaviour of a class pays for the analysis. A failed build is not recorded, so
        // the next bind tries again.
        BoundPropertyTable* built = BuildBindingCacheTable(*behaviour, instance, klass);
        if (built == nullptr)
        {
            ResetBoundCurve(bound);
            return nullptr;
        }
        m_ScriptTables.push_back(built);
        table = built;
    }
    // Offsets in a script table count from the managed instance, not from the MonoBehaviour, but
    // the behaviour is what bound keeps as its target object.
    return ResolveInBindingCacheTable(table, binding, reinterpret_cast<char*>(instance), *behaviour, bound);
}

const TypeRecord* GenericAnimationBindingCache::BindNativeField(const GenericBinding& binding, Transform& target,
                                                                BoundCurve& bound)
{
    const TypeRecord* type = FindTypeByClassID(binding.typeID);
    Dorod::Component* component = type != nullptr ? target.GetGameObject().QueryComponentByType(type) : nullptr;
    if (component == nullptr)
    {
        ResetBoundCurve(bound);
        return nullptr;
    }
    // The array was sized when the cache was constructed. If the registry has grown since, the new
    // types get null slots here.
    const uint32_t typeCount = GetTypeRegistry().GetRuntimeTypeCount();
    if (m_NativeTables.size() < typeCount)
        m_NativeTables.resize_initialized(typeCount, nullptr);
    // The slot follows the component that was found, not the binding's typeID, so the offsets
    // belong to the class of the object they are applied to.
    const RuntimeTypeIndex index = component->GetRuntimeTypeIndex();
    if (index >= m_NativeTables.size())
    {
        ResetBoundCurve(bound);
        return nullptr;
    }
    if (m_NativeTables[index] == nullptr)
        m_NativeTables[index] = BuildBindingCacheTable(*component, nullptr, nullptr);
    if (m_NativeTables[index] == nullptr)
    {
        ResetBoundCurve(bound);
        return nullptr;
    }
    return ResolveInBindingCacheTable(m_NativeTables[index], binding, reinterpret_cast<char*>(component), *component,
                                      bound);
}

// Looks without building: null can mean that nothing of this class was bound yet or that the type
// has no slot.
const BoundPropertyTable* GenericAnimationBindingCache::GetNativeClassTable(const TypeRecord& type) const
{
    if (type.runtimeTypeIndex >= m_NativeTables.size())
        return nullptr;
    return m_NativeTables[type.runtimeTypeIndex];
}

void GenericAnimationBindingCache::ClearScriptClassTables()
{
    FreeBindingCacheTables(m_ScriptTables);
}

float GenericAnimationBindingCache::GetBoundFloat(const BoundCurve& bound)
{
    // The built-in kinds are handled by name; a custom number lands in the default case. An object
    // reference has no numeric value and reads as 0.
    switch (bound.kind)
    {
        case kBoundCurveNone:
            return 0.0f;
        case kBoundCurveFloat:
            return *static_cast<const float*>(bound.targetPtr);
        case kBoundCurveBool:
            return *static_cast<const uint8_t*>(bound.targetPtr) != 0 ? 1.0f : 0.0f;
        case kBoundCurveGameObjectActive:
            return static_cast<GameObject*>(bound.targetObject)->IsSelfActive() ? 1.0f : 0.0f;
        case kBoundCurveObjectReference:
            return 0.0f;
        default:
            return bound.customBinding != nullptr ? bound.customBinding->GetFloatValue(bound) : 0.0f;
    }
}

bool GenericAnimationBindingCache::SetBoundFloat(const BoundCurve& bound, float value)
{
    // Both comparisons are strict, so exactly 0.001 counts as off and -0.0011 as on. A NaN fails
    // both and is off too.
    const bool on = value < -0.001f || value > 0.001f;
    switch (bound.kind)
    {
        case kBoundCurveNone:
        case kBoundCurveObjectReference:
            return false;
        case kBoundCurveFloat:
        {
            float* field = static_cast<float*>(bound.targetPtr);
            // The comparison is numeric, not bitwise: -0 over 0 is stored but reports no change,
            // while a NaN reports one on every write.
            const bool changed = *field != value;
            *field = value;
            return changed;
        }
        case kBoundCurveBool:
        {
            uint8_t* field = static_cast<uint8_t*>(bound.targetPtr);
            // The float is reduced to 0 or 1 before comparing, so a curve moving from 0.5 to 0.9
            // reports no change.
            const uint8_t stored = on ? 1 : 0;
            const bool changed = *field != stored;
            *field = stored;
            return changed;
        }
        case kBoundCurveGameObjectActive:
        {
            GameObject* gameObject = static_cast<GameObject*>(bound.targetObject);
            // Runs on every write, even when the game object already has the wanted state; the
            // answer is false either way.
            if (on)
                gameObject->Activate();
            else
                gameObject->Deactivate(0);
            return false;
        }
        default:
            if (bound.customBinding != nullptr)
                bound.customBinding->SetFloatValue(bound, value);
            return false;
    }
}

InstanceID GenericAnimationBindingCache::GetBoundObject(const BoundCurve& bound)
{
    if (bound.kind == kBoundCurveObjectReference)
        return GetInstanceIDFromScriptingWrapper(*static_cast<ScriptingObjectPtr*>(bound.targetPtr));
    // The built-in kinds are listed because kind and custom number share one range of values; what
    // is left belongs to a custom binding.
    if (bound.kind == kBoundCurveNone || bound.kind == kBoundCurveFloat || bound.kind == kBoundCurveBool ||
        bound.kind == kBoundCurveGameObjectActive || bound.customBinding == nullptr)
        return kInstanceIDNone;
    return bound.customBinding->GetPPtrValue(bound);
}

// The new value is worked out completely before the field is touched, so each refusal leaves the
// old reference in place. The answer compares wrapper pointers.
bool GenericAnimationBindingCache::SetBoundObject(const BoundCurve& bound, InstanceID id)
{
    if (bound.kind == kBoundCurveObjectReference)
    {
        ScriptingObjectPtr* field = static_cast<ScriptingObjectPtr*>(bound.targetPtr);
        ScriptingObjectPtr wrapper = nullptr;
        // An ID that no longer resolves (its object destroyed) clears the
        // field like None does.
        if (Object* object = id != kInstanceIDNone ? ResolveInstanceID(id) : nullptr)
        {
            // Only an object of the field's class may land in it.
            if (bound.referencedType == nullptr || !object->IsDerivedFrom(bound.referencedType))
                return false;
            wrapper = GetOrCreateScriptingWrapper(object);
            if (wrapper == nullptr)
                return false;
        }
        const bool changed = *field != wrapper;
        *field = wrapper;
        return changed;
    }
    // Float, bool and active-state curves carry a null customBinding and so drop through to false
    // without a write.
    if (bound.kind != kBoundCurveNone && bound.customBinding != nullptr)
        bound.customBinding->SetPPtrValue(bound, id);
    return false;
}

void GenericAnimationBindingCache::NotifyAnimated(Object& target)
{
    target.AwakeAfterLoad(kBindingCacheAnimatedAwakeMode);
}

// Both parts must match, because number 8 on another class is an ordinary custom binding.
bool GenericAnimationBindingCache::IsAnimatorParameterBinding(const GenericBinding& binding)
{
    return binding.typeID == TypeOf<Animator>()->classID && binding.customType == kAnimatorParameterCustomType;
}

GenericAnimationBindingCache* GetGenericAnimationBindingCache()
{
    return g_BindingCache;
}

void CreateGenericAnimationBindingCache()
{
    // A second call keeps the existing cache and does not register the callback twice.
    if (g_BindingCache != nullptr)
        return;
    g_BindingCache = new GenericAnimationBindingCache();
    GlobalCallbacks::Get().scriptAssembliesLoaded.Register(&ClearBindingCacheScriptTables);
}

void DestroyGenericAnimationBindingCache()
{
    if (g_BindingCache == nullptr)
        return;
    // The callback is removed before the delete, as until the pointer is cleared it would still
    // lead to the dying cache.
    GlobalCallbacks::Get().scriptAssembliesLoaded.Unregister(&ClearBindingCacheScriptTables);
    delete g_BindingCache;
    g_BindingCache = nullptr;
}
} // namespace animation
