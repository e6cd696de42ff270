// The asset bundle manager as far as the object model uses it: what the
// loaded asset bundles keep alive. Loading bundles builds on it; until then
// no bundle is ever loaded and it keeps nothing.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/DynamicArray.h"

class AssetBundleManager
{
public:
    AssetBundleManager() = default;
    AssetBundleManager(const AssetBundleManager&) = delete;
    AssetBundleManager& operator=(const AssetBundleManager&) = delete;

    // Appends the instance IDs that the loaded bundles keep alive (for each
    // bundle that keeps its objects, the IDs of its two object lists) to
    // output, which keeps its own label. Main thread.
    void CollectKeptInstanceIDs(dynamic_array<InstanceID>& output) const;
    // The number of loaded bundles.
    size_t GetLoadedBundleCount() const { return 0; }
};

// The engine-wide instance (static storage, never destroyed). Main thread.
AssetBundleManager& GetAssetBundleManager();
