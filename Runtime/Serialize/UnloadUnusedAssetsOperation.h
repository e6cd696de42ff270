// The queued operation that frees what nothing uses any more: on the loading
// thread it closes the serialized files no longer in use, on the main thread
// it unloads the assets nothing references. Scripts start one through
// Resources.UnloadUnusedAssets; a single-mode scene load queues one right
// after itself. The loading thread waits until it is integrated before it
// takes up the next operation.
#pragma once

#include "Runtime/Serialize/PreloadManager.h"

class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    UnloadUnusedAssetsOperation(MemLabel label, bool includeManagedReferences, bool mustCompleteNextFrame = false);

    // PathNamePersistentManager::UnloadUnusedStreams. Loading thread; for a
    // script's collection nothing (its integration does it).
    void Perform() override;
    // A script's collection's UnloadUnusedStreams, then UnloadUnusedAssets
    // with the stored flag, then progress 1. Main thread.
    void Integrate() override;
    bool AllowsLoadingAhead() override { return false; }
    // A script's collection is finished in the next frame's integration, so
    // that it lands on the same frame of every run (the frame's wait covers
    // whatever is queued before it).
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }
    core::string GetDebugName() const override;

    bool GetIncludeManagedReferences() const { return m_IncludeManagedReferences; }

private:
    void UnloadStreams();

    bool m_IncludeManagedReferences;
    bool m_MustCompleteNextFrame;
    // The files Perform closed and kept, reported by Integrate on the main
    // thread so that the line stands in the same place of the log each run.
    bool m_StreamsUnloaded = false;
    int m_StreamsReleased = 0;
    int m_StreamsStaying = 0;
};

// Creates the operation, queues it on the preload manager and answers it with
// one reference for the caller (null when it could not be made). Main thread.
UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(bool includeManagedReferences,
                                                                bool mustCompleteNextFrame = false);

// The native half of the script call "Resources.UnloadUnusedAssets": the
// queued operation (managed references included; it completes in the next
// frame's integration step), with the reference the
// managed wrapper takes over. Main thread.
UnloadUnusedAssetsOperation* Resources_UnloadUnusedAssets();
