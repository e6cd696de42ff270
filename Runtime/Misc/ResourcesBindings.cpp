/*
 * Connects the script calls for loading by path, fetching a built-in resource and unloading unused
 * assets to their native functions. The wrappers turn native results into managed objects, and the
 * lookups themselves happen elsewhere.
 */
#include "Runtime/Misc/ResourcesBindings.h"

#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/AsyncOperationBindings.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/UnloadUnusedAssetsOperation.h"

namespace
{
// A null type raises "(null)"; a missing resource is null, never raised.
ScriptingObjectPtr Resources_CUSTOM_Load(ScriptingStringPtr path, ScriptingObjectPtr systemType)
{
    return GetOrCreateScriptingWrapper(Resources_Load(path, systemType));
}

// The type comes first and the path second, the reverse of Load.
ScriptingObjectPtr Resources_CUSTOM_GetBuiltinResource(ScriptingObjectPtr systemType, ScriptingStringPtr path)
{
    return GetOrCreateScriptingWrapper(Resources_GetBuiltinResource(systemType, path));
}

ScriptingObjectPtr Resources_CUSTOM_UnloadUnusedAssets()
{
    UnloadUnusedAssetsOperation* operation = Resources_UnloadUnusedAssets();
    // No operation means nothing to wrap or release.
    if (operation == nullptr)
        return nullptr;
    ScriptingObjectPtr wrapper = CreateScriptingAsyncOperation(operation);
    // The managed object took a reference of its own.
    operation->Release();
    return wrapper;
}

// The cast drops the function's signature, so the compiler cannot check it against the managed
// declaration; parameters and their order have to be matched by hand.
#define DOROD_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
const ScriptingInternalCallEntry s_ResourcesBindingsEntries[] = {
    DOROD_ENTRY("DorodEngine.Resources::Load", Resources_CUSTOM_Load),
    DOROD_ENTRY("DorodEngine.Resources::GetBuiltinResource", Resources_CUSTOM_GetBuiltinResource),
    DOROD_ENTRY("DorodEngine.Resources::UnloadUnusedAssets", Resources_CUSTOM_UnloadUnusedAssets),
};
#undef DOROD_ENTRY
} // namespace

void RegisterInternalCalls_Resources()
{
    ScriptingAddInternalCalls(s_ResourcesBindingsEntries, sizeof(s_ResourcesBindingsEntries) / sizeof(s_ResourcesBindingsEntries[0]));
}
