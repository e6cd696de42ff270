#include "Runtime/Mono/PropertyNameBindings.h"

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingApi.h"

#include <map>
#include <mutex>
#include <string>

namespace
{
std::mutex& NamesMutex()
{
    static std::mutex s_Mutex;
    return s_Mutex;
}

std::map<std::string, int32_t>& Names()
{
    static std::map<std::string, int32_t>* s_Names = new std::map<std::string, int32_t>();
    return *s_Names;
}

// Written to the result and returned.
int32_t PropertyNameUtils_CUSTOM_PropertyNameFromString_Injected(ScriptingStringPtr name, void* result)
{
    int32_t id = name == nullptr ? 0 : PropertyNameIdFromString(ScriptingStringToCppString(name).c_str());
    *static_cast<int32_t*>(result) = id;
    return id;
}

#define DOROD_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
const ScriptingInternalCallEntry s_PropertyNameBindingsEntries[] = {
    DOROD_ENTRY("DorodEngine.PropertyNameUtils::PropertyNameFromString_Injected",
                PropertyNameUtils_CUSTOM_PropertyNameFromString_Injected),
};
#undef DOROD_ENTRY
} // namespace

int32_t PropertyNameIdFromString(const char* name)
{
    if (name == nullptr || *name == '\0')
        return 0;
    std::lock_guard<std::mutex> lock(NamesMutex());
    auto& names = Names();
    auto it = names.find(name);
    if (it != names.end())
        return it->second;
    const int32_t id = static_cast<int32_t>(names.size()) + 1;
    names.emplace(name, id);
    return id;
}

void RegisterInternalCalls_PropertyNames()
{
    ScriptingAddInternalCalls(s_PropertyNameBindingsEntries, sizeof(s_PropertyNameBindingsEntries) / sizeof(s_PropertyNameBindingsEntries[0]));
}
