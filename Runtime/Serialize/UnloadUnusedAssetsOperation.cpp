/*
 * Closes unused serialized files and then unloads unused assets, as one operation on the preload
 * queue. The two functions at the end create and queue it. m_MustCompleteNextFrame decides whether
 * Perform or Integrate calls UnloadStreams, so one run of both steps closes the files once. The
 * counts pass through members, and Integrate logs them in either mode.
 */
#include "Runtime/Serialize/UnloadUnusedAssetsOperation.h"

#include "Runtime/BaseClasses/UnloadUnusedAssets.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/Log.h"

UnloadUnusedAssetsOperation::UnloadUnusedAssetsOperation(MemLabel label, bool includeManagedReferences,
                                                         bool mustCompleteNextFrame)
    : PreloadManagerOperation(label)
    , m_IncludeManagedReferences(includeManagedReferences)
    , m_MustCompleteNextFrame(mustCompleteNextFrame)
{
}

void UnloadUnusedAssetsOperation::UnloadStreams()
{
    // Without a manager m_StreamsUnloaded stays false, so Integrate skips its log line instead of
    // reporting zero files.
    if (PathNamePersistentManager* manager = GetPersistentManager())
    {
        m_StreamsReleased = manager->UnloadUnusedStreams(&m_StreamsStaying);
        m_StreamsUnloaded = true;
    }
}

void UnloadUnusedAssetsOperation::Perform()
{
    if (!m_MustCompleteNextFrame)
        UnloadStreams();
}

void UnloadUnusedAssetsOperation::Integrate()
{
    // A script's collection closes the files on the main thread, at the
    // frame's integration step, where what is in use is the same on every
    // run; on the loading thread it would race the frame's own loads.
    if (m_MustCompleteNextFrame)
        UnloadStreams();
    if (m_StreamsUnloaded)
        ConsolePrintf("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", m_StreamsReleased,
                      m_StreamsStaying);
    // Comes after the streams in both modes, so the logged counts were taken before this call
    // unloads anything.
    UnloadUnusedAssets(m_IncludeManagedReferences);
    SetProgress(1.0f);
}

core::string UnloadUnusedAssetsOperation::GetDebugName() const
{
    return core::string("UnloadUnusedAssets");
}

UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(bool includeManagedReferences,
                                                                bool mustCompleteNextFrame)
{
    UnloadUnusedAssetsOperation* operation = NewSharedObject<UnloadUnusedAssetsOperation>(
        kMemSerialization, includeManagedReferences, mustCompleteNextFrame);
    if (operation != nullptr)
        GetPreloadManager().AddToQueue(operation);
    return operation;
}

UnloadUnusedAssetsOperation* Resources_UnloadUnusedAssets()
{
    // With the second flag true, Perform does nothing and Integrate does all the work.
    return CreateUnloadUnusedAssetsOperation(true, true);
}
