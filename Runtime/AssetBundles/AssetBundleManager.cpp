#include "Runtime/AssetBundles/AssetBundleManager.h"

void AssetBundleManager::CollectKeptInstanceIDs(dynamic_array<InstanceID>& output) const
{
    // No bundle can be loaded yet, so none keeps anything.
    (void)output;
}

AssetBundleManager& GetAssetBundleManager()
{
    static AssetBundleManager s_Manager;
    return s_Manager;
}
