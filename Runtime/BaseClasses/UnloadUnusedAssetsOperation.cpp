/*
 * Runs a single unused-asset collection on the main thread, with m_Progress doubling as the done
 * flag that blocks a repeat.
 */
#include "Runtime/BaseClasses/UnloadUnusedAssetsOperation.h"

#include "Runtime/BaseClasses/UnloadUnusedAssets.h"

UnloadUnusedAssetsOperation::UnloadUnusedAssetsOperation(bool includeManagedReferences)
    : m_IncludeManagedReferences(includeManagedReferences)
    , m_Progress(0.0f)
{
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    if (IsDone())
        return;
    UnloadUnusedAssets(m_IncludeManagedReferences);
    m_Progress = 1.0f;
}
