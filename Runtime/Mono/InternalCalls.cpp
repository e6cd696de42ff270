/*
 * Puts native functions into the scripting runtime's internal-call table and looks them up again.
 * List registration, including the bridge's own, goes through the single-entry function, so the
 * argument check, the hook and the table change happen there for each name. The hook is a plain
 * global without locking, so it belongs to the thread that registers and must be set before the
 * names it should see.
 */
#include "Runtime/Mono/InternalCalls.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// "DorodEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject" (static):
// managed code reads an object's ID at that offset from its native pointer.
int32_t Object_CUSTOM_GetOffsetOfInstanceIDInCPlusPlusObject()
{
    return GetOffsetOfInstanceIDInCPlusPlusObject();
}

const ScriptingInternalCallEntry s_BridgeEntries[] = {
    {"DorodEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject",
     reinterpret_cast<const void*>(&Object_CUSTOM_GetOffsetOfInstanceIDInCPlusPlusObject)},
};

ScriptingInternalCallAddHook s_InternalCallAddHook = nullptr;
} // namespace

void SetScriptingInternalCallAddHook(ScriptingInternalCallAddHook hook)
{
    s_InternalCallAddHook = hook;
}

void ScriptingAddInternalCall(const char* name, const void* function)
{
    // The null test comes first because name[0] would read through a null pointer. A refused entry
    // returns before the hook, which hears only of names that are registered.
    if (name == nullptr || name[0] == '\0' || function == nullptr)
    {
        LogString(name == nullptr || name[0] == '\0' ? "An internal call without a name was not registered."
                                                     : "An internal call without a function was not registered.",
                  __FILE__, __LINE__, kLogModeError);
        return;
    }
    if (s_InternalCallAddHook != nullptr)
        s_InternalCallAddHook(name);
    vo::RegisterInternalCall(name, const_cast<void*>(function));
}

void ScriptingAddInternalCalls(const ScriptingInternalCallEntry* entries, size_t count)
{
    if (entries == nullptr)
        return;
    // A refused entry is logged and skipped; the entries after it are still registered.
    for (size_t i = 0; i < count; ++i)
        ScriptingAddInternalCall(entries[i].name, entries[i].function);
}

const void* ScriptingResolveInternalCall(const char* signature)
{
    return vo::ResolveInternalCall(signature);
}

void RegisterInternalCalls_ScriptingBridge()
{
    ScriptingAddInternalCalls(s_BridgeEntries, sizeof(s_BridgeEntries) / sizeof(s_BridgeEntries[0]));
}
