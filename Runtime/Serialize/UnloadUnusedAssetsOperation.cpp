#include "Runtime/Serialize/UnloadUnusedAssetsOperation.h"

#include "Runtime/BaseClasses/UnloadUnusedAssets.h"
#include "Runtime/Serialize/PersistentManager.h"

UnloadUnusedAssetsOperation::UnloadUnusedAssetsOperation(MemLabel label, bool includeManagedReferences)
    : PreloadManagerOperation(label)
    , m_IncludeManagedReferences(includeManagedReferences)
{
}

void UnloadUnusedAssetsOperation::Perform()
{
    if (PathNamePersistentManager* manager = GetPersistentManager())
        manager->UnloadUnusedStreams();
}

void UnloadUnusedAssetsOperation::Integrate()
{
    UnloadUnusedAssets(m_IncludeManagedReferences);
    SetProgress(1.0f);
}

core::string UnloadUnusedAssetsOperation::GetDebugName() const
{
    return core::string("UnloadUnusedAssets");
}

UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(bool includeManagedReferences)
{
    UnloadUnusedAssetsOperation* operation =
        NewSharedObject<UnloadUnusedAssetsOperation>(kMemSerialization, includeManagedReferences);
    if (operation != nullptr)
        GetPreloadManager().AddToQueue(operation);
    return operation;
}

UnloadUnusedAssetsOperation* Resources_UnloadUnusedAssets()
{
    return CreateUnloadUnusedAssetsOperation(true);
}
