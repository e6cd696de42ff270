// MasterServerInterface (ClassID 155, game manager 14): the legacy
// networking's master-server client. A running server registers its row
// (eight cells) in the table of its game type over the game's own peer, so
// that the master server sees the game's address; any process queries the
// host list of a game type over a peer of the interface's own. The master
// server's database is reached through the transport's database client.
#pragma once

#include "Platform/NetTransport/NetPeer.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"

#include <memory>
#include <string>
#include <vector>

struct ifaddrs;
class NetworkManager;

// One host of the list.
struct HostData
{
    int useNat = 0;
    std::string gameType;
    std::string gameName;
    int connectedPlayers = 0;
    int playerLimit = 0;
    std::vector<std::string> IP;
    int port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};

// The interface list's up IPv4 addresses as text, one 16-byte entry each
// (zero-padded), "127.0.0.1" left out, 10 at most; answers the count.
int GetInterfaceIPv4Addresses(char (*entries)[16]);
// The same over a given interface list.
int CollectInterfaceIPv4Addresses(const ifaddrs* list, char (*entries)[16]);

class MasterServerInterface : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(MasterServerInterface, GlobalGameManager)
public:
    static const int kMaxInterfaceAddresses = 10;
    static const uint16_t kDefaultMasterServerPort = 23466;

    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    MasterServerInterface(MemLabel label, ObjectCreationMode mode);
    ~MasterServerInterface() override;

    // Destroys the own peer. Main thread.
    void CleanupBeforeDestroy() override;
    // The quit reset: the own peer shut down, the host list, the address and
    // the registration forgotten. Main thread, at quit.
    void OnQuit() override;
    // Slot 71, once per frame while playing.
    void FrameUpdate() override { NetworkUpdate(); }
    void NetworkUpdate();

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void SendHostUpdate();
    void QueryHostList(const std::string& gameType);
    // Removes the row and forgets the registration (the network manager's
    // disconnect calls it).
    void UnregisterHost();
    // A packet from the master server, on either peer.
    void ProcessPacket(const NetPacket& packet);

    // Resolves the master server's address when it is unset; false (logged)
    // when it cannot be.
    bool ResolveMasterServerAddress();
    void SetMasterServerAddress(const NetSystemAddress& address);
    const NetSystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }

    NetPeer* GetPeer() { return m_Peer.get(); }
    NetDatabaseClient& GetQueryClient() { return m_QueryClient; }
    NetDatabaseClient& GetRegistrationClient() { return m_RegistrationClient; }
    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    const std::vector<NetDatabaseClient::Cell>& GetCells() const { return m_Cells; }
    bool IsRegistered() const { return m_Registered; }
    bool IsConnecting() const { return m_Connecting; }
    bool IsQueryPending() const { return m_QueryPending; }
    bool IsHostUpdateWaiting() const { return m_HostUpdateWaiting; }
    void SetHostUpdateWaiting(bool waiting) { m_HostUpdateWaiting = waiting; }
    int GetRowID() const { return m_RowID; }
    int GetUpdateInterval() const { return m_UpdateInterval; }
    void SetUpdateInterval(int seconds) { m_UpdateInterval = seconds; }
    bool GetDedicatedServer() const { return m_DedicatedServer; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    const std::string& GetGameType() const { return m_GameType; }

    // Where interface addresses come from (GetInterfaceIPv4Addresses unless
    // replaced); tests replace it.
    typedef int (*InterfaceAddressSource)(char (*entries)[16]);
    static void SetInterfaceAddressSource(InterfaceAddressSource source);
    // The default master server host (this machine).
    static const char* const kDefaultMasterServerHost;

private:
    bool GamePeerConnected();
    bool RefreshCells();
    void ProcessHostList(NetBitStream& input);
    void ProcessRedirect(NetBitStream& input);
    void SendEvent(const class MessageIdentifier& message, int argument);
    void LogE(const std::string& text) const;
    void Loge(const std::string& text) const;
    void LogL(const std::string& text) const;
    void LogI(const std::string& text) const;
    void LogF(const std::string& text) const;
    int DebugLevel() const;

    std::unique_ptr<NetPeer> m_Peer;
    NetDatabaseClient m_QueryClient;
    NetDatabaseClient m_RegistrationClient;
    bool m_Connecting;
    bool m_QueryPending;
    bool m_HostUpdateWaiting;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int m_RowID;
    bool m_Registered;
    double m_LastUpdateTime;
    NetSystemAddress m_MasterServerAddress;
    std::vector<uint8_t> m_RequestPrefix;
    int m_UpdateInterval;
    std::vector<NetDatabaseClient::Cell> m_Cells;
    bool m_DedicatedServer;
    double m_LastActivityTime;
};

// The interface of the game-manager table, or null.
MasterServerInterface* GetMasterServerInterfacePtr();
