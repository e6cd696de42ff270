#include "Runtime/Director/PlayableCallbacks.h"

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingApi.h"

#include <cstring>
#include <string>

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
    const int16_t index = static_cast<int16_t>((static_cast<int32_t>(m_Sets.size()) * 4) | m_Generation);
    m_Map[klass] = index;
    return index;
}

const PlayableCallbackSet& PlayableCallbackCache::Get(int16_t index) const
{
    if (index <= 0 || (index & 3) != m_Generation)
        return m_Empty;
    const int32_t position = static_cast<int32_t>(index / 4) - 1;
    if (position < 0 || position >= static_cast<int32_t>(m_Sets.size()))
        return m_Empty;
    return m_Sets[static_cast<size_t>(position)];
}

void PlayableCallbackCache::Clear()
{
    m_Map.clear();
    std::vector<PlayableCallbackSet>().swap(m_Sets);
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
        if (kind != kPlayableFieldValueType || fieldClass == nullptr || ScriptingClassIsEnum(fieldClass))
            return false;
        klass = fieldClass;
        nested = true;
        start = dot + 1;
    }
}

void WritePlayableBoundValue(const PlayableFieldBinding& binding, void* objectAddress, float v)
{
    if (objectAddress == nullptr)
        return;
    char* at = static_cast<char*>(objectAddress) + binding.offset;
    switch (binding.typeCode)
    {
        case kPlayableFieldSingle: std::memcpy(at, &v, sizeof(v)); break;
        case kPlayableFieldDouble:
        {
            const double d = v;
            std::memcpy(at, &d, sizeof(d));
            break;
        }
        case kPlayableFieldBoolean: *at = (v > 0.001f || v < -0.001f) ? 1 : 0; break;
        default: break;
    }
}
