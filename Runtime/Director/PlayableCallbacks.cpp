/*
 * Connects native playables to managed scripts: it finds which callbacks a behaviour class
 * overrides, turns a dotted field path into a byte offset for direct writes, and asks managed
 * assets for a duration or a playable. Callback lookups share one process-wide cache, where
 * Resolve turns a class into a small index and Get turns that index back into methods. A field
 * write relies on an earlier successful BindPlayableFieldPath, since the write does not check the
 * object's class. The asset calls hand managed code the address of a local, which is read once the
 * invocation returns.
 */
#include "Runtime/Director/PlayableCallbacks.h"

#include "Runtime/Director/DirectorScheduler.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Mono/ScriptingApi.h"

#include <cstring>
#include <limits>
#include <string>

// The order must follow the PlayableCallback enum, because Resolve stores the method found for
// name i in slot i: slot 2 holds OnPlayableDestroy.
const char* const kPlayableCallbackNames[kPlayableCallbackCount] = {
    "PrepareFrame",     "ProcessFrame",     "OnPlayableDestroy", "OnPlayableCreate",
    "OnBehaviourPlay",  "OnBehaviourPause", "OnGraphStart",      "OnGraphStop"};

namespace
{
PlayableCallbackCache s_PlayableCallbackCache;
}

PlayableCallbackCache& GetPlayableCallbackCache()
{
    return s_PlayableCallbackCache;
}

int16_t PlayableCallbackCache::Resolve(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return 0;
    // A stored -1 counts as found too, so a class without callbacks is not searched again until
    // Clear.
    auto found = m_Map.find(klass);
    if (found != m_Map.end())
        return found->second;
    // Methods that PlayableBehaviour itself declares never count: the walk
    // stops before it (or at the root for a class not derived from it).
    ScriptingClassPtr behaviourClass = GetCoreScriptingClasses().playableBehaviour;
    ScriptingClassPtr stop = nullptr;
    for (ScriptingClassPtr k = klass; k != nullptr; k = ScriptingClassGetParent(k))
        if (k == behaviourClass)
        {
            stop = k;
            break;
        }
    PlayableCallbackSet set;
    bool any = false;
    for (int i = 0; i < kPlayableCallbackCount; ++i)
    {
        set.methods[i] = ScriptingClassFindMethodBelow(kPlayableCallbackNames[i], klass, stop);
        any = any || set.methods[i] != nullptr;
    }
    // Indices are 16-bit: past the last one a class is treated as having no
    // callbacks rather than wrapping onto another class's set.
    if (!any || m_Sets.size() >= 8000)
    {
        m_Map[klass] = -1;
        return -1;
    }
    m_Sets.push_back(set);
    // The size is read after the push, so it already equals position + 1. The second set in
    // generation 1 gets 2 * 4 | 1 = 9. With at most 8000 sets the largest index is 8000 * 4 + 3 =
    // 32003, which fits in 16 bits.
    const int16_t index = static_cast<int16_t>((static_cast<int32_t>(m_Sets.size()) * 4) | m_Generation);
    m_Map[klass] = index;
    return index;
}

// The result may refer into m_Sets, so it must not be kept across a Resolve that adds a set or
// across Clear.
const PlayableCallbackSet& PlayableCallbackCache::Get(int16_t index) const
{
    // The sign test has to stand beside the generation test: -1 & 3 is 3, so "no callbacks" would
    // otherwise pass in generation 3.
    if (index <= 0 || (index & 3) != m_Generation)
        return m_Empty;
    // Index 9 gives 9 / 4 - 1 = 1, the second set. Values 1 to 3 give -1 and end at the empty set.
    const int32_t position = static_cast<int32_t>(index / 4) - 1;
    if (position < 0 || position >= static_cast<int32_t>(m_Sets.size()))
        return m_Empty;
    return m_Sets[static_cast<size_t>(position)];
}

void PlayableCallbackCache::Clear()
{
    m_Map.clear();
    // Swapping with a temporary releases the storage as well, which clear() would not do.
    std::vector<PlayableCallbackSet>().swap(m_Sets);
    // The generation runs 0, 1, 2, 3 and back to 0 to fit the two low bits of an index, so an
    // index taken just before this clear fails the comparison in Get.
    m_Generation = static_cast<uint8_t>((m_Generation + 1) & 3);
}

namespace
{
const int32_t kPlayableFieldBoolean = 2;
const int32_t kPlayableFieldSingle = 12;
const int32_t kPlayableFieldDouble = 13;
const int32_t kPlayableFieldValueType = 0x11;
const int32_t kManagedObjectHeaderSize = 16;

// The first field named name among klass's own fields and its bases', up to
// the stop classes.
ScriptingFieldPtr FindBindableField(ScriptingClassPtr klass, const std::string& name)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    for (ScriptingClassPtr k = klass; k != nullptr; k = ScriptingClassGetParent(k))
    {
        if (k == core.playableBehaviour || k == core.scriptableObject)
            break;
        dynamic_array<ScriptingFieldPtr> fields;
        ScriptingClassGetFields(k, fields);
        for (ScriptingFieldPtr f : fields)
            if (name == ScriptingFieldGetName(f))
                return f;
    }
    return nullptr;
}
} // namespace

// Each pass handles one component of the path, adding its offset and stepping into its type. The
// binding is written only on success, so a failed call leaves the caller's previous values in
// place.
bool BindPlayableFieldPath(const char* path, ScriptingObjectPtr object, PlayableFieldBinding& binding)
{
    if (path == nullptr || object == nullptr)
        return false;
    ScriptingClassPtr klass = ScriptingObjectGetClass(object);
    const std::string text(path);
    int32_t offset = 0;
    bool nested = false;
    size_t start = 0;
    while (true)
    {
        const size_t dot = text.find('.', start);
        const std::string component = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        ScriptingFieldPtr field = FindBindableField(klass, component);
        if (field == nullptr)
            return false;
        // A field of a value type counts from the value, not from an object
        // header.
        offset += ScriptingFieldGetOffset(field) - (nested ? kManagedObjectHeaderSize : 0);
        ScriptingTypePtr type = ScriptingFieldGetType(field);
        const int32_t kind = ScriptingTypeGetKind(type);
        if (dot == std::string::npos)
        {
            if (kind != kPlayableFieldBoolean && kind != kPlayableFieldSingle && kind != kPlayableFieldDouble)
                return false;
            binding.typeCode = kind;
            binding.offset = offset;
            binding.reserved = 0;
            return true;
        }
        ScriptingClassPtr fieldClass = ScriptingClassFromType(type);
        // Enums are tested separately because they are value types as well, yet are not accepted
        // as a step in a path.
        if (kind != kPlayableFieldValueType || fieldClass == nullptr || ScriptingClassIsEnum(fieldClass))
            return false;
        klass = fieldClass;
        nested = true;
        start = dot + 1;
    }
}

// The address must belong to an object of the class that was bound, since the offset is applied
// unchecked. A default binding has type code 0 and writes nothing.
void WritePlayableBoundValue(const PlayableFieldBinding& binding, void* objectAddress, float v)
{
    if (objectAddress == nullptr)
        return;
    char* at = static_cast<char*>(objectAddress) + binding.offset;
    switch (binding.typeCode)
    {
        // Copying bytes avoids any assumption about the alignment or the declared type of the
        // target address.
        case kPlayableFieldSingle: std::memcpy(at, &v, sizeof(v)); break;
        case kPlayableFieldDouble:
        {
            const double d = v;
            std::memcpy(at, &d, sizeof(d));
            break;
        }
        // Exactly 0.001 still gives 0, and so does NaN, because both comparisons are then false.
        case kPlayableFieldBoolean: *at = (v > 0.001f || v < -0.001f) ? 1 : 0; break;
        default: break;
    }
}

namespace
{
MonoBehaviour* PlayableAssetObject(InstanceID asset)
{
    MonoBehaviour* behaviour = PPtr<MonoBehaviour>(asset).Get();
    if (behaviour == nullptr)
        return nullptr;
    ScriptingClassPtr klass = behaviour->GetClass();
    ScriptingClassPtr assetClass = GetCoreScriptingClasses().playableAsset;
    if (klass == nullptr || assetClass == nullptr || !ScriptingClassIsSubclassOf(klass, assetClass))
        return nullptr;
    return behaviour;
}

void LogPlayableAssetError(const char* message)
{
    LogStringToConsole(message, 0, "", 0, kLogModeError, 0, 0, nullptr);
}

// The managed callee reads and writes this structure by address, so the order and size of its
// fields must stay as they are.
struct ManagedPlayableHandle
{
    VersionedHandleNode* node;
    uint32_t version;
};
} // namespace

bool IsPlayableAsset(InstanceID asset)
{
    return PlayableAssetObject(asset) != nullptr;
}

// The duration is left untouched when the result is false.
bool GetPlayableAssetDuration(InstanceID asset, double& duration)
{
    MonoBehaviour* behaviour = PlayableAssetObject(asset);
    if (behaviour == nullptr)
        return false;
    ScriptingMethodPtr method = GetCoreScriptingClasses().playableAssetInternalGetPlayableAssetDuration;
    if (method == nullptr)
    {
        LogPlayableAssetError("Could not find GetPlayableAssetDuration method");
        return false;
    }
    // The managed method writes through this address. If it throws before writing, the exception
    // is logged and the call still returns true with infinity.
    double result = std::numeric_limits<double>::infinity();
    ScriptingMethodCall call(method);
    call.Arguments().AddObject(GetOrCreateScriptingWrapper(behaviour));
    call.Arguments().AddIntPtr(&result);
    call.SetLogExceptions(true);
    call.SetLogContext(asset);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
    duration = result;
    return true;
}

// The exception is not examined after the call: success is judged only by the handle that managed
// code left behind.
PlayableHandle CreatePlayableFromAsset(InstanceID asset, PlayableGraphHandle graph, ScriptingObjectPtr owner)
{
    const PlayableHandle none = NullPlayableHandle();
    if (!graph.IsValid())
        return none;
    MonoBehaviour* behaviour = PlayableAssetObject(asset);
    if (behaviour == nullptr)
        return none;
    ScriptingMethodPtr method = GetCoreScriptingClasses().playableAssetInternalCreatePlayable;
    if (method == nullptr)
    {
        LogPlayableAssetError("Could not find Create Playable method");
        return none;
    }
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(behaviour);
    if (wrapper == nullptr)
        return none;
    ManagedPlayableHandle graphValue = {graph.node, graph.version};
    // The managed playable wraps one handle: {node, version}, the version
    // preset to 0 so that an asset that makes nothing gives no handle.
    ManagedPlayableHandle made = {nullptr, 0};
    ScriptingMethodCall call(method);
    call.Arguments().AddObject(wrapper);
    call.Arguments().AddStruct(&graphValue);
    call.Arguments().AddObject(owner);
    call.Arguments().AddIntPtr(&made);
    call.SetLogExceptions(true);
    call.SetLogContext(asset);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
    PlayableHandle result;
    result.node = made.node;
    result.version = made.version;
    // The node and version come from managed code, so they are checked as a pair before being
    // returned; a playable destroyed during the call is rejected here.
    if (made.node == nullptr || !DirectorIsHandleNodeValid(made.node, made.version))
        return none;
    return result;
}
