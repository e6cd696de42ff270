#include "Runtime/Serialize/UnloadUnusedAssetsOperation.h"

#include "Runtime/BaseClasses/UnloadUnusedAssets.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/Log.h"

UnloadUnusedAssetsOperation::UnloadUnusedAssetsOperation(MemLabel label, bool includeManagedReferences)
    : PreloadManagerOperation(label)
    , m_IncludeManagedReferences(includeManagedReferences)
{
}

void UnloadUnusedAssetsOperation::Perform()
{
    if (PathNamePersistentManager* manager = GetPersistentManager())
    {
        m_StreamsReleased = manager->UnloadUnusedStreams(&m_StreamsStaying);
        m_StreamsUnloaded = true;
    }
}

void UnloadUnusedAssetsOperation::Integrate()
{
    if (m_StreamsUnloaded)
        ConsolePrintf("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", m_StreamsReleased,
                      m_StreamsStaying);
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
