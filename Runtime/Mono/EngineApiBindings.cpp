/*
 * Gives managed script logging its native: one static function turns a managed message and an
 * optional context object into an engine log entry, and a table-driven routine adds it to the
 * internal-call table. That routine has to run before any managed code does.
 */
#include "Runtime/Mono/EngineApiBindings.h"

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingApi.h"

namespace
{
// ---- DorodEngine.Debug

// Level 0 a log entry, anything else an error; the context object names the
// entry's instance.
void Debug_CUSTOM_Internal_Log(int32_t level, ScriptingStringPtr message, ScriptingObjectPtr context)
{
    // A null message is logged as the text Null, so the conversion never sees a null string.
    const core::string text = message != nullptr ? ScriptingStringToCppString(message) : core::string("Null");
    const InstanceID id = context != nullptr ? GetInstanceIDFromScriptingWrapper(context) : kInstanceIDNone;
    if (level == 0)
        LogBindingMessage(text.c_str(), id);
    else
        LogBindingError(text.c_str(), id);
}

#define DOROD_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
const ScriptingInternalCallEntry s_Entries[] = {
    DOROD_ENTRY("DorodEngine.Debug::Internal_Log", Debug_CUSTOM_Internal_Log),
};
#undef DOROD_ENTRY
} // namespace

void RegisterInternalCalls_EngineApi()
{
    ScriptingAddInternalCalls(s_Entries, sizeof(s_Entries) / sizeof(s_Entries[0]));
}
