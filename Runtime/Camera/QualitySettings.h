// QualitySettings (ClassID 47): its registration and its place in the class
// tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"

class QualitySettings : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(QualitySettings, GlobalGameManager)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    QualitySettings(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    // The current quality level's asynchronous-upload settings: the time
    // slice per frame in milliseconds and the ring buffer in megabytes. Until
    // the levels are read with the manager these are the default level's
    // values, 2 and 4.
    int GetCurrentAsyncUploadTimeSlice() const { return m_AsyncUploadTimeSlice; }
    int GetCurrentAsyncUploadBufferSize() const { return m_AsyncUploadBufferSize; }

private:
    int m_AsyncUploadTimeSlice = 2;
    int m_AsyncUploadBufferSize = 4;
};

// The quality settings of the game-manager table (entry 11), or null before
// the global game managers are loaded. Main thread.
inline QualitySettings* GetQualitySettingsPtr()
{
    return static_cast<QualitySettings*>(GetGameManager(kQualitySettingsManager));
}
