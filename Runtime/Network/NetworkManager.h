// NetworkManager (ClassID 149, game manager 13): the legacy networking
// peer. The transport itself belongs to the networking layer; what is kept
// here is whether a connection is up and the settings a quit resets.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"

class NetworkManager : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(NetworkManager, GlobalGameManager)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    NetworkManager(MemLabel label, ObjectCreationMode mode);

    // Shuts the connection down and restores the default settings. Main
    // thread, at quit.
    void OnQuit() override;
    // Per-frame network work: nothing while no connection is up. Main
    // thread.
    void FrameUpdate() override;

    bool IsConnected() const { return m_Connected; }
    int GetSendRate() const { return m_Sendrate; }
    int GetDebugLevel() const { return m_DebugLevel; }
    // The number of frames updated while connected.
    uint32_t GetConnectedFrameCount() const { return m_ConnectedFrames; }

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

private:
    bool m_Connected;
    int m_Sendrate;
    int m_DebugLevel;
    uint32_t m_ConnectedFrames;
};
