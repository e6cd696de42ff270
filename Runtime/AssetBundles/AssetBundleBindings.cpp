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
    if (elementSize != 1)
    {
        RaiseArgumentException("The asset bundle's data must be a byte array.");
        return nullptr;
    }
    const size_t length = ScriptingArrayLength(binary);
    const void* bytes = length != 0 ? ScriptingArrayElementAddress(binary, 0, 1) : nullptr;
    return GetOrCreateScriptingWrapper(LoadAssetBundleFromMemory(bytes != nullptr ? bytes : "", length, crc));
}

// The cached bundle download of DorodEngine.WWW (LoadCachedAssetBundle): data
// null asks the cache only, and *wantsData tells the caller to fetch the
// bytes and call again with them.
ScriptingObjectPtr WWW_CUSTOM_INTERNAL_CALL_LoadCachedAssetBundle(ScriptingStringPtr url, ScriptingStringPtr name,
                                                                 const Hash128* hash, uint32_t crc,
                                                                 ScriptingArrayPtr data, bool* wantsData)
{
    if (wantsData != nullptr)
        *wantsData = false;
    if (data != nullptr && ScriptingArrayClassElementSize(ScriptingObjectGetClass(data)) != 1)
    {
        RaiseArgumentException("The asset bundle's data must be a byte array.");
        return nullptr;
    }
    const core::string urlText = url != nullptr ? ScriptingStringToCppString(url) : core::string();
    const core::string nameText = name != nullptr ? ScriptingStringToCppString(name) : core::string();
    const size_t length = data != nullptr ? ScriptingArrayLength(data) : 0;
    const void* bytes = nullptr;
    if (data != nullptr)
        bytes = length != 0 ? ScriptingArrayElementAddress(data, 0, 1) : "";
    return GetOrCreateScriptingWrapper(LoadCachedAssetBundle(urlText, nameText, hash != nullptr ? *hash : Hash128(),
                                                             crc, bytes, length, wantsData));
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
    DOROD_ENTRY("DorodEngine.WWW::INTERNAL_CALL_LoadCachedAssetBundle", WWW_CUSTOM_INTERNAL_CALL_LoadCachedAssetBundle),
};
#undef DOROD_ENTRY
} // namespace

void RegisterInternalCalls_AssetBundles()
{
    ScriptingAddInternalCalls(s_AssetBundleBindingsEntries, sizeof(s_AssetBundleBindingsEntries) / sizeof(s_AssetBundleBindingsEntries[0]));
}
