// The analytics client of this player: the singleton over
// BaseDorodConnectClient that owns the persistent values and the remote
// settings scripts read, follows the session tracker's announcements, reads
// the connect and player settings, asks for the advertising identifier once
// a session and fills the player loop's connect-client step (which has no
// work). Made at module initialize after the session tracker, destroyed at
// module clean-up before it. Main thread.
#pragma once

#include "Modules/DorodConnect/BaseDorodConnectClient.h"
#include "Runtime/Misc/AdsIdHandler.h"

namespace DorodEngine::Connect
{
class DorodConnectClient : public BaseDorodConnectClient, public IAdsIdListener
{
public:
    // Makes the client (once), registers OnSessionStateChanged on the
    // analytics-session list and the "prefs" reader, and installs Tick.
    static void Create();
    // Undoes all three, clears the step and frees the client.
    static void Destroy();
    // The singleton; null outside Create and Destroy.
    static DorodConnectClient* Get();

    // The analytics-session list's entry: user data is the client.
    static void OnSessionStateChanged(const void* client, int32_t state, uint64_t sessionId, uint64_t elapsed);
    // The connect-client step.
    static void Tick();

    DorodConnectClient();
    ~DorodConnectClient() override;

    void OnSessionState(int32_t state, uint64_t sessionId);
    // Reads the connect and player settings and requests state 1; false
    // without connect settings, or outside test mode in a session that is
    // not interactive or with the analytics record switched off.
    bool ReadSettings();
    void RequestAdvertisingIdentifier();

    CloudWebService::CloudServiceHandler* CreateServiceHandler() override;
    void OnStarted() override;
    void SendAppRunningEvent() override;
    void OnAdvertisingIdentifier(const core::string& identifier, bool trackingEnabled,
                                 const core::string& error) override;

    PersistentValues& GetValues() { return m_Values; }
    RemoteSettingsStore& GetRemoteSettings() { return m_RemoteSettings; }

private:
    PersistentValues m_Values;
    RemoteSettingsStore m_RemoteSettings;
};
} // namespace DorodEngine::Connect
