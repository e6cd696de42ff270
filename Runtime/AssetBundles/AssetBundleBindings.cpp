/*
 * Gives managed code a blocking bundle load from a byte array and access to a loaded bundle's main
 * asset. Each entry turns its managed arguments into native ones, calls the runtime and hands back
 * a managed wrapper. The table at the end ties the managed names to these functions and is
 * registered in a single call.
 */
#include "Runtime/AssetBundles/AssetBundleBindings.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/Mono/BindingReceivers.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>

namespace
{
// Blocks until the bundle is loaded; failure is only a null result (the
// load logs why). The length is the array's own, so nothing past its end is
// read.
ScriptingObjectPtr AssetBundle_CUSTOM_LoadFromMemory(ScriptingArrayPtr binary, uint32_t crc)
{
    if (binary == nullptr)
        return nullptr;
    const int32_t elementSize = ScriptingArrayClassElementSize(ScriptingObjectGetClass(binary));
    // The length taken below counts elements, so it is a byte count only while each element is one
    // byte wide.
    if (elementSize != 1)
    {
        RaiseArgumentException("The asset bundle's data must be a byte array.");
        return nullptr;
    }
    const size_t length = ScriptingArrayLength(binary);
    const void* bytes = length != 0 ? ScriptingArrayElementAddress(binary, 0, 1) : nullptr;
    // An empty array still passes a non-null pointer, because LoadAssetBundleFromMemory returns at
    // once on null, before there is an operation that could set a result and log it.
    return GetOrCreateScriptingWrapper(LoadAssetBundleFromMemory(bytes != nullptr ? bytes : "", length, crc));
}

ScriptingObjectPtr AssetBundle_CUSTOM_get_mainAsset(ScriptingObjectPtr self)
{
    AssetBundle* bundle = ScriptingReceiverOrThrow<AssetBundle>(self);
    if (bundle == nullptr)
        return nullptr;
    return ScriptingWrapperForInstanceID(bundle->m_MainAsset.asset.GetInstanceID());
}

#define DOROD_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
const ScriptingInternalCallEntry s_AssetBundleBindingsEntries[] = {
    DOROD_ENTRY("DorodEngine.AssetBundle::LoadFromMemory", AssetBundle_CUSTOM_LoadFromMemory),
    DOROD_ENTRY("DorodEngine.AssetBundle::get_mainAsset", AssetBundle_CUSTOM_get_mainAsset),
};
#undef DOROD_ENTRY
} // namespace

void RegisterInternalCalls_AssetBundles()
{
    ScriptingAddInternalCalls(s_AssetBundleBindingsEntries, sizeof(s_AssetBundleBindingsEntries) / sizeof(s_AssetBundleBindingsEntries[0]));
}
