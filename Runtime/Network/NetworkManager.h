// NetworkManager (ClassID 149, game manager 13): the legacy multiplayer peer.
// It owns a transport peer and turns its packets into engine behaviour: the
// handshake that makes a connection a player, the players, the view-ID
// batches, and the script messages of connections. A process is not
// networked, a server, or a client of one server.
#pragma once

#include "Platform/NetTransport/NetPeer.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Network/RPCBuffer.h"
#include "Runtime/Threads/JobGroupHandle.h"
#include "Runtime/Network/ViewIDAllocator.h"
#include "Runtime/Utilities/DynamicBitset.h"
#include "Runtime/Utilities/GUID.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GameObject;
class Object;
namespace Dorod
{
class Component;
}
class PingTime;
class Transform;
class StatePacker;
class ConnectionTester;
class MessageIdentifier;

// The engine side of a network view, as far as the manager needs it; the
// component that would own one is absent, so callers register records.
struct NetworkViewRecord
{
    NetworkViewID viewID;
    NetSystemAddress owner;
    int group = 0;
    // 0 off, 1 reliable delta compressed, 2 unreliable.
    int stateSynchronization = 0;
    int instanceID = 0;
    // What the view synchronises: a Rigidbody, a Transform, a legacy
    // animation or a script; null when it is gone.
    PPtr<Object> observed;
    // The game object the view belongs to (destroyed by a remote destroy).
    PPtr<GameObject> gameObject;
    // The state last sent by the owner, or last received by a receiver.
    std::vector<uint8_t> lastState;
    bool initialStateReceived = false;
    // Per scope index: whether the player at that index sees the view, and
    // whether it was sent the initial state.
    DynamicBitset scope{kMemDefault};
    DynamicBitset initialStateSent{kMemDefault};
};

// One connected player (on a client: the server).
struct PlayerRecord
{
    int playerID = -1;
    int scopeIndex = 0;
    NetSystemAddress address;
    int receiveGroupMask = -1;
    int sendGroupMask = -1;
    uint8_t disconnecting = 0;
    uint8_t proxied = 0;
    std::string guid;
};

class NetworkManager : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(NetworkManager, GlobalGameManager)
    DOROD_DECLARE_SERIALIZE(NetworkManager)
public:
    enum PeerType { kNone = 0, kServer = 1, kClient = 2 };

    NetworkManager(MemLabel label, ObjectCreationMode mode);
    ~NetworkManager() override;

    // Destroys the peer and empties the view lists. Main thread.
    void CleanupBeforeDestroy() override;
    // Rebuilds the prefab-to-asset map from m_AssetToPrefab.
    void AwakeAfterLoad(int awakeMode) override;
    // Debug level 0, send rate 15, no prefabs.
    void Reset() override;

    // The quit hook: acts only while the input manager's quit flag is set.
    void OnQuit() override;
    void NetworkOnApplicationQuit() { OnQuit(); }
    // Slot 70, once per frame while playing.
    void FrameUpdate() override { NetworkUpdate(); }
    void NetworkUpdate();

    void Disconnect(int timeoutMs, bool resetSecurity);
    // 0 on success, -2 when the proxy connect fails, -3 when the direct one
    // does.
    int ConnectToServer(const std::string& ip, uint16_t port, const std::string& password);
    void ProcessPacket(uint8_t identifier);

    // Sends the call to every player but excluded that has the group in its
    // send mask and is not leaving (proxied players through the proxy).
    void SendRPCToPlayers(const std::string& name, const NetBitStream& arguments, NetPriority priority,
                          const NetSystemAddress& excluded, bool hasTimestamp, uint64_t timestamp, int group);
    // The server's relay: modes 1, 2, 5 and 6 pass the call on, modes with
    // bit 4 buffer it with the sender's player ID.
    void RelayRPC(const std::string& name, int mode, const NetworkViewID& viewID, int group, uint64_t timestamp,
                  const NetSystemAddress& sender, const NetBitStream& arguments);
    void AddToRPCBuffer(const std::string& name, int playerID, const NetworkViewID& viewID, int group,
                        const NetBitStream& arguments);
    // A client asks the server; the server (or a process not networked)
    // removes the matching buffered calls.
    void RemoveRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask);
    const RPCBuffer& GetRPCBuffer() const { return m_RPCBuffer; }

    // NAT: the facilitator's address, the server to reach through it, and
    // an internal connect that the first pong ends (the scripting entry
    // points that would set these are absent).
    void SetUseNat(bool useNat);
    void SetNatTarget(const NetGUID& target) { m_NatTargetGUID = target; }
    void SetFacilitatorAddress(const NetSystemAddress& address) { m_FacilitatorAddress = address; }
    void SetServerPassword(const std::string& password) { m_ServerPassword = password; }
    void BeginInternalConnect();
    bool IsNatConnectPending() const { return m_NatConnectPending; }
    // Moves to a new facilitator (the master server's redirect).
    void ChangeFacilitator(const NetSystemAddress& address);
    NetNatPunchthroughClient& GetNatClient() { return m_NatClient; }
    const NetSystemAddress& GetPreviousFacilitatorAddress() const { return m_PreviousFacilitatorAddress; }

    // Starts a connection test against the tester's address (mode 1: the
    // NAT type; others: reachability); NetworkUpdate polls it.
    void StartConnectionTest(int mode);
    ConnectionTester* GetConnectionTester() { return m_ConnectionTester.get(); }
    void SetConnectionTesterAddress(const NetSystemAddress& address) { m_ConnectionTesterAddress = address; }

    // Queues a ping (taking a reference); NetworkUpdate runs one at a time
    // as a job, in queue order.
    void QueuePing(PingTime* ping);
    size_t GetQueuedPingCount() const { return m_PingQueue.size(); }
    // Waits for the running ping job. Main thread.
    void WaitForPing();

    // Player look-ups by address.
    int GetPlayerIDFromAddress(const NetSystemAddress& address) const;
    PlayerRecord* GetPlayerRecord(const NetSystemAddress& address);
    PlayerRecord* GetPlayerRecordByID(int playerID);
    bool PlayerHasSendGroup(const NetSystemAddress& address, int group) const;

    // The view lists; callers own the records.
    void RegisterView(NetworkViewRecord* view);
    void UnregisterView(NetworkViewRecord* view);
    NetworkViewRecord* LookupNetworkView(const NetworkViewID& viewID) const;
    void AssignViewID(NetworkViewRecord& view, const NetworkViewID& viewID);

    // Creates the prefab a peer's instantiate record names at its place and
    // gives its network views the record's IDs; null (logged) when the
    // prefab cannot be found or the record is short.
    Object* NetworkInstantiate(NetBitStream& record, const NetSystemAddress& sender, uint64_t remoteTimestamp);
    // The network view a component stands for, or null; the component that
    // owns views sets it (tests stand in for it).
    typedef NetworkViewRecord* (*NetworkViewResolver)(Dorod::Component& component, void* userData);
    static void SetNetworkViewResolver(NetworkViewResolver resolver, void* userData);

    // Scopes per scope index (a view is in scope for indices beyond its set).
    bool IsInScope(NetworkViewRecord& view, int scopeIndex);
    void SetScope(NetworkViewRecord& view, int scopeIndex, bool inScope);
    void SetInitialStateSent(NetworkViewRecord& view, int scopeIndex, bool sent);
    // Writes the state message of the view (identifier 127 or 128) into
    // stream, with delta against previous when newState is given; answers
    // whether anything changed.
    bool PackState(NetworkViewRecord& view, NetBitStream& stream, std::vector<uint8_t>* newState,
                   const std::vector<uint8_t>& previous, uint8_t identifier);
    // Sends the view's state to its receivers (on a server: everybody but
    // target with broadcast, else target only).
    void SendState(NetworkViewRecord& view, const NetSystemAddress& target, bool broadcast);
    // A state message (127 or 128, or 27 and a time first) from sender.
    void ReceiveState(const uint8_t* data, size_t byteCount, size_t bitCount, const NetSystemAddress& sender);

    // Log kinds by debug level: E and L always, e unless the level is
    // negative, I from 1, F from 2.
    void LogE(const std::string& text, int instanceID = 0) const;
    void Loge(const std::string& text, int instanceID = 0) const;
    void LogL(const std::string& text, int instanceID = 0) const;
    void LogI(const std::string& text, int instanceID = 0) const;
    void LogF(const std::string& text, int instanceID = 0) const;

    // Sends a script message to every active game object (with an int
    // argument unless hasArgument is false); the observer, when set, sees it.
    void SendScriptMessage(const MessageIdentifier& message, int argument, bool hasArgument = true)
    {
        BroadcastScriptMessage(message, argument, hasArgument);
    }
    // The same for the layer's other managers.
    static void BroadcastScriptMessage(const MessageIdentifier& message, int argument, bool hasArgument = true);
    typedef void (*ScriptMessageObserver)(const MessageIdentifier& message, int argument, bool hasArgument, void* userData);
    static void SetScriptMessageObserver(ScriptMessageObserver observer, void* userData);

    // For the server start-up that a scripting layer would drive, and tests.
    void BecomeServer(int maxConnections, uint16_t port, int ownPlayerID);

    NetPeer& GetPeer() { return *m_Peer; }
    PeerType GetPeerType() const { return m_PeerType; }
    int GetOwnPlayerID() const { return m_OwnPlayerID; }
    int GetPlayerIDCounter() const { return m_PlayerIDCounter; }
    const std::vector<PlayerRecord>& GetPlayers() const { return m_Players; }
    const DynamicBitset& GetUsedScopeIndices() const { return m_UsedScopeIndices; }
    ViewIDAllocator& GetViewIDAllocator() { return m_Allocator; }
    const NetSystemAddress& GetServerAddress() const { return m_ServerAddress; }
    bool IsMessageQueueRunning() const { return m_MessageQueueRunning; }
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    int GetSendGroupMask() const { return m_SendGroupMask; }
    void SetSendGroupMask(int mask) { m_SendGroupMask = mask; }
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    int GetMinimumFreeViewIDs() const { return m_MinimumFreeViewIDs; }
    int GetMaxConnections() const { return m_MaxConnections; }
    int GetConnectionTestStatus() const { return m_ConnectionTestStatus; }
    double GetLastSendTime() const { return m_LastSendTime; }
    const NetSystemAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    const NetSystemAddress& GetConnectionTesterAddress() const { return m_ConnectionTesterAddress; }
    const NetSystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    void SetProxyAddress(const NetSystemAddress& address) { m_ProxyAddress = address; }
    bool GetUseProxy() const { return m_UseProxy; }
    void SetUseProxy(bool useProxy) { m_UseProxy = useProxy; }
    bool GetUseNat() const { return m_UseNat; }
    uint16_t GetRelayPort() const { return m_RelayPort; }
    // Where master-server packets come from (set by the master server's
    // interface); those never reach ProcessPacket.
    void SetMasterServerAddress(const NetSystemAddress& address) { m_MasterServerAddress = address; }
    // The master server left after a redirect (its disconnect is not ours).
    void SetPreviousMasterServerAddress(const NetSystemAddress& address) { m_PreviousMasterServerAddress = address; }
    const NetSystemAddress& GetPreviousMasterServerAddress() const { return m_PreviousMasterServerAddress; }

    const std::map<GUID, PPtr<GameObject>>& GetAssetToPrefab() const { return m_AssetToPrefab; }
    std::map<GUID, PPtr<GameObject>>& GetAssetToPrefab() { return m_AssetToPrefab; }
    const std::map<int, GUID>& GetPrefabToAsset() const { return m_PrefabToAsset; }

    // The real time that paces state sends; tests replace it.
    typedef double (*RealTimeSource)();
    static void SetRealTimeSource(RealTimeSource source);
    // What the send step ran for, so tests see its pacing: called per
    // synchronised view that would send, with the destination (unassigned
    // for everybody but the owner on a server).
    typedef void (*StateSendHook)(NetworkViewRecord& view, const NetSystemAddress& to, bool exceptOwner, void* userData);
    static void SetStateSendHook(StateSendHook hook, void* userData);

    static void InitializeClass();
    static void CleanupClass();

private:
    template<class TransferFunction>
    void TransferPrefabMap(TransferFunction& transfer);
    void ClientInit(const NetPacket& packet);
    void ServerNewPlayer(const NetPacket& packet, bool proxied, const NetSystemAddress& relayedSource, NetBitStream& input);
    void ClientServerInit(const NetPacket& packet);
    void RemovePlayer(const NetSystemAddress& address);
    void ClientDisconnect(uint8_t identifier);
    void SendRPCBuffer(const PlayerRecord& player);
    void ProcessRemoveRPCs(const NetPacket& packet);
    void ProxyServerInit();
    void ProcessNatResult(const NetPacket& packet, uint8_t identifier);
    void ProcessProxyReply(const NetPacket& packet);
    void ProcessRelayedMessage(const NetPacket& packet);
    // Packs or unpacks the observed object; false for a kind that cannot be
    // synchronised (logged by the caller). A script receives the timestamp
    // (seconds, -1 when packing) and the sender's player ID (-1 when packing).
    enum ObservedKind { kObservedNone, kObservedRigidbody, kObservedTransform, kObservedAnimation, kObservedScript, kObservedOther };
    static ObservedKind KindOf(Object* observed);
    bool SerializeObserved(Object* observed, ObservedKind kind, StatePacker& packer, const NetworkViewRecord& view,
                           double timestamp, int32_t senderPlayerID);
    // "OnNetworkInstantiate" to every script of the clone's hierarchy, depth
    // first in component order.
    void SendInstantiateMessages(Transform& transform, int32_t senderPlayerID, uint64_t remoteTimestamp);

    bool m_MessageQueueRunning;
    float m_Sendrate;
    double m_LastSendTime;
    PeerType m_PeerType;
    int m_OwnPlayerID;
    int m_PlayerIDCounter;
    int m_MinimumFreeViewIDs;
    std::unique_ptr<NetPeer> m_Peer;
    NetPacket* m_CurrentPacket;
    NetBitStream m_Scratch;
    NetSystemAddress m_ServerAddress;
    std::string m_ServerPassword;
    NetGUID m_NatTargetGUID;
    RPCBuffer m_RPCBuffer;
    std::vector<NetworkViewRecord*> m_SyncViews;
    std::vector<NetworkViewRecord*> m_OtherViews;
    std::vector<NetworkViewRecord*> m_AllViews;
    std::vector<PlayerRecord> m_Players;
    int m_DebugLevel;
    ViewIDAllocator m_Allocator;
    int m_SendGroupMask;
    bool m_UseNat;
    NetNatPunchthroughClient m_NatClient;
    NetSystemAddress m_FacilitatorAddress;
    bool m_NatConnectPending;
    double m_NatConnectStart;
    NetSystemAddress m_PreviousMasterServerAddress;
    NetSystemAddress m_PreviousFacilitatorAddress;
    NetSystemAddress m_MasterServerAddress;
    DynamicBitset m_UsedScopeIndices{kMemDefault};
    std::unique_ptr<ConnectionTester> m_ConnectionTester;
    int m_ConnectionTestStatus;
    NetSystemAddress m_ConnectionTesterAddress;
    int m_MaxConnections;
    NetSystemAddress m_ProxyAddress;
    bool m_UseProxy;
    std::string m_ProxyPassword;
    std::deque<PingTime*> m_PingQueue;
    JobGroupHandle m_PingJob;
    uint16_t m_RelayPort;
    std::map<GUID, PPtr<GameObject>> m_AssetToPrefab;
    std::map<int, GUID> m_PrefabToAsset;
};

// The manager of the game-manager table, or null.
NetworkManager* GetNetworkManagerPtr();
