#include "Runtime/Network/NetworkManager.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Modules/Physics/IPhysics.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkScripting.h"
#include "Runtime/Network/PingTime.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <type_traits>

DOROD_IMPLEMENT_OBJECT(NetworkManager)

namespace
{
const float kDefaultSendRate = 15.0f;
const int kBatchSize = 50;
const int kMinimumFreeViewIDs = 100;
const uint16_t kFacilitatorPort = 50005;
const uint16_t kConnectionTesterPort = 10737;
const uint16_t kProxyPort = 10746;
const int kConnectAttempts = 12;
const int kConnectIntervalMs = 500;
const int kLogModePlain = 4;
const uint32_t kProtocolVersion = 1;

NetworkManager::ScriptMessageObserver s_MessageObserver = nullptr;
void* s_MessageObserverData = nullptr;
NetworkManager::NetworkViewResolver s_ViewResolver = nullptr;
void* s_ViewResolverData = nullptr;
NetworkManager::StateSendHook s_StateSendHook = nullptr;
void* s_StateSendHookData = nullptr;

double TimeManagerRealTime()
{
    TimeManager* timeManager = GetTimeManager();
    return timeManager != nullptr ? timeManager->GetRealtimeSinceStartup() : 0.0;
}
NetworkManager::RealTimeSource s_RealTime = &TimeManagerRealTime;

NetSystemAddress AddressWithPort(uint16_t port)
{
    NetSystemAddress address;
    address.binaryAddress = 0;
    address.port = port;
    return address;
}

// A system address on the wire: the complemented IPv4 bytes as stored, then
// the port big-endian.
void WriteAddress(NetBitStream& stream, const NetSystemAddress& address)
{
    uint32_t complemented = ~address.binaryAddress;
    stream.Write(complemented);
    stream.WriteU16BE(address.port);
}

bool ReadAddress(NetBitStream& stream, NetSystemAddress& address)
{
    uint32_t complemented = 0;
    uint16_t port = 0;
    if (!stream.Read(complemented) || !stream.ReadU16BE(port))
        return false;
    address.binaryAddress = ~complemented;
    address.port = port;
    return true;
}

NetworkManager* ManagerOf(NetRPCParameters* parameters)
{
    return static_cast<NetworkManager*>(parameters->userData);
}

void RPCRequestViewIDBatch(NetRPCParameters* parameters);
void RPCReceiveViewIDBatch(NetRPCParameters* parameters);
void RPCNetworkInstantiate(NetRPCParameters* parameters);
void RPCNetworkDestroy(NetRPCParameters* parameters);

// A map entry as stored: "first" the asset's GUID, "second" the prefab.
struct SerializedPrefabPair
{
    GUID first;
    PPtr<GameObject> second;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
    }
};

struct SerializedPrefabMap
{
    explicit SerializedPrefabMap(MemLabel label) : pairs(label) {}
    dynamic_array<SerializedPrefabPair> pairs;

    static const char* GetTypeString() { return "map"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsTypeTreeGenerator())
        {
            transfer.BeginArrayTransfer("Array", "Array", nullptr, kNoTransferFlags);
            SerializedPrefabPair element;
            transfer.Transfer(element, "data");
            transfer.EndArrayTransfer();
        }
        else
            transfer.TransferSTLStyleArray(pairs);
    }
};
} // namespace

NetworkManager* GetNetworkManagerPtr()
{
    return static_cast<NetworkManager*>(GetGameManager(kNetworkManager));
}

NetworkManager::NetworkManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_MessageQueueRunning(true)
    , m_Sendrate(kDefaultSendRate)
    , m_LastSendTime(-1.0)
    , m_PeerType(kNone)
    , m_OwnPlayerID(-1)
    , m_PlayerIDCounter(0)
    , m_MinimumFreeViewIDs(kMinimumFreeViewIDs)
    , m_Peer(new NetPeer)
    , m_CurrentPacket(nullptr)
    , m_DebugLevel(0)
    , m_SendGroupMask(0)
    , m_UseNat(false)
    , m_FacilitatorAddress(AddressWithPort(kFacilitatorPort))
    , m_NatConnectPending(false)
    , m_NatConnectStart(0.0)
    , m_ConnectionTestStatus(-1)
    , m_ConnectionTesterAddress(AddressWithPort(kConnectionTesterPort))
    , m_MaxConnections(0)
    , m_ProxyAddress(AddressWithPort(kProxyPort))
    , m_UseProxy(false)
    , m_RelayPort(0)
{
    m_Peer->RegisterRPC("__RPCNetworkInstantiate", &RPCNetworkInstantiate, this);
    m_Peer->RegisterRPC("__RPCReceiveViewIDBatch", &RPCReceiveViewIDBatch, this);
    m_Peer->RegisterRPC("__RPCRequestViewIDBatch", &RPCRequestViewIDBatch, this);
    m_Peer->RegisterRPC("__RPCNetworkDestroy", &RPCNetworkDestroy, this);
    Disconnect(0, true);
    m_Allocator.Reset(kBatchSize, kMinimumFreeViewIDs, 0, -1);
}

NetworkManager::~NetworkManager() = default;

void NetworkManager::CleanupBeforeDestroy()
{
    WaitForPing();
    for (PingTime* ping : m_PingQueue)
        ping->Release();
    m_PingQueue.clear();
    m_Peer.reset(new NetPeer);
    m_SyncViews.clear();
    m_OtherViews.clear();
    m_AllViews.clear();
    Super::CleanupBeforeDestroy();
}

template<class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_DebugLevel);
    TRANSFER(m_Sendrate);
    // A data description names no prefab assets: its reader sets the two
    // numbers only.
    if constexpr (!std::is_same_v<TransferFunction, JSONObjectReader>)
        TransferPrefabMap(transfer);
}

template<class TransferFunction>
void NetworkManager::TransferPrefabMap(TransferFunction& transfer)
{
    SerializedPrefabMap map(kMemTempAlloc);
    if constexpr (!TransferFunction::IsReading())
    {
        for (const auto& entry : m_AssetToPrefab)
            map.pairs.push_back({entry.first, entry.second});
    }
    transfer.Transfer(map, "m_AssetToPrefab");
    if constexpr (TransferFunction::IsReading())
    {
        // Ordered by GUID; the first of a repeated GUID stays.
        m_AssetToPrefab.clear();
        for (const SerializedPrefabPair& pair : map.pairs)
            m_AssetToPrefab.emplace(pair.first, pair.second);
    }
}
DOROD_IMPLEMENT_SERIALIZE(NetworkManager)
template void NetworkManager::Transfer(JSONObjectReader& transfer);

void NetworkManager::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    m_PrefabToAsset.clear();
    for (const auto& entry : m_AssetToPrefab)
        m_PrefabToAsset[entry.second.GetInstanceID()] = entry.first;
}

void NetworkManager::Reset()
{
    Super::Reset();
    m_DebugLevel = 0;
    m_Sendrate = kDefaultSendRate;
    m_AssetToPrefab.clear();
}

void NetworkManager::LogE(const std::string& text, int instanceID) const
{
    LogString(text.c_str(), __FILE__, __LINE__, kLogModeError, instanceID);
}

void NetworkManager::Loge(const std::string& text, int instanceID) const
{
    if (m_DebugLevel >= 0)
        LogString(text.c_str(), __FILE__, __LINE__, kLogModeError, instanceID);
}

void NetworkManager::LogL(const std::string& text, int instanceID) const
{
    LogString(text.c_str(), __FILE__, __LINE__, kLogModePlain, instanceID);
}

void NetworkManager::LogI(const std::string& text, int instanceID) const
{
    if (m_DebugLevel >= 1)
        LogString(text.c_str(), __FILE__, __LINE__, kLogModePlain, instanceID);
}

void NetworkManager::LogF(const std::string& text, int instanceID) const
{
    if (m_DebugLevel >= 2)
        LogString(text.c_str(), __FILE__, __LINE__, kLogModePlain, instanceID);
}

void NetworkManager::BroadcastScriptMessage(const MessageIdentifier& message, int argument, bool hasArgument)
{
    MessageData data;
    if (hasArgument)
        data.SetData(argument, &NonObjectTypes::s_Int);
    SendMessageToActiveGameObjects(message, &data);
    if (s_MessageObserver != nullptr)
        s_MessageObserver(message, argument, hasArgument, s_MessageObserverData);
}

void NetworkManager::SetScriptMessageObserver(ScriptMessageObserver observer, void* userData)
{
    s_MessageObserver = observer;
    s_MessageObserverData = userData;
}

void NetworkManager::SetRealTimeSource(RealTimeSource source)
{
    s_RealTime = source != nullptr ? source : &TimeManagerRealTime;
}

void NetworkManager::SetNetworkViewResolver(NetworkViewResolver resolver, void* userData)
{
    s_ViewResolver = resolver;
    s_ViewResolverData = userData;
}

namespace
{
// The network views of a hierarchy, depth first: a game object's components
// in their order, then each child in order. The visitor answers false to stop.
template<class Visitor>
bool NetworkVisitViews(Transform& transform, Visitor& visit)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject != nullptr && s_ViewResolver != nullptr)
    {
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Dorod::Component* component = gameObject->GetComponentAtIndex(i);
            NetworkViewRecord* view = component != nullptr ? s_ViewResolver(*component, s_ViewResolverData) : nullptr;
            if (view != nullptr && !visit(*view))
                return false;
        }
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform* child = transform.GetChild(i);
        if (child != nullptr && !NetworkVisitViews(*child, visit))
            return false;
    }
    return true;
}

// IDs up to this many stay on the stack while a record is read.
const int32_t kInstantiateStackIDs = 166;
} // namespace

void NetworkManager::SendInstantiateMessages(Transform& transform, int32_t senderPlayerID, uint64_t remoteTimestamp)
{
    // The clone's scripts may destroy parts of it: each object is taken by
    // its ID again before its components and children are visited.
    const InstanceID id = transform.GetInstanceID();
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject != nullptr)
    {
        const InstanceID gameObjectID = gameObject->GetInstanceID();
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(gameObject->GetComponentAtIndex(i));
            if (behaviour == nullptr)
                continue;
            if (GetLiveScriptInstance(*behaviour) == nullptr)
                Loge(std::string("Network instantiated object, ") + gameObject->GetName() +
                         ", has a missing script component attached",
                     gameObject->GetInstanceID());
            else if (HasNetworkInstantiateMethod(*behaviour))
                SendNetworkInstantiate(*behaviour, senderPlayerID, remoteTimestamp);
            if (FindObjectInRegistry(gameObjectID) == nullptr || FindObjectInRegistry(id) == nullptr)
                return;
        }
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform* child = transform.GetChild(i);
        if (child != nullptr)
            SendInstantiateMessages(*child, senderPlayerID, remoteTimestamp);
        if (FindObjectInRegistry(id) == nullptr)
            return;
    }
}

Object* NetworkManager::NetworkInstantiate(NetBitStream& input, const NetSystemAddress& sender, uint64_t remoteTimestamp)
{
    StatePacker packer(input, nullptr, nullptr, 0, true);
    int32_t group = 0;
    GUID asset;
    uint8_t componentIndex = 255;
    Vector3f position(0.0f, 0.0f, 0.0f);
    Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
    int32_t count = 0;
    packer.Serialize(group);
    for (uint32_t& word : asset.data)
    {
        int32_t value = 0;
        packer.Serialize(value);
        word = static_cast<uint32_t>(value);
    }
    packer.Serialize(componentIndex);
    packer.Serialize(position);
    packer.Serialize(rotation);
    packer.Serialize(count);
    // A packed ID takes 16 bits at least: a count beyond the bits left is
    // refused before anything is taken.
    if (!packer.IsOk() || count < 0 || static_cast<uint64_t>(count) * 16 > input.GetNumberOfUnreadBits())
    {
        Loge("Network.Instantiate received a malformed record from " + sender.ToString());
        return nullptr;
    }
    NetworkViewID stackIDs[kInstantiateStackIDs];
    std::vector<NetworkViewID> heapIDs;
    NetworkViewID* ids = stackIDs;
    if (count > kInstantiateStackIDs)
    {
        heapIDs.resize(static_cast<size_t>(count));
        ids = heapIDs.data();
    }
    for (int32_t i = 0; i < count; ++i)
        packer.Serialize(ids[i]);
    if (!packer.IsOk())
    {
        Loge("Network.Instantiate received a malformed record from " + sender.ToString());
        return nullptr;
    }

    auto found = m_AssetToPrefab.find(asset);
    if (found == m_AssetToPrefab.end())
    {
        Loge("Network.Instantiate on the receiving client failed because the asset couldn't be found in the project");
        return nullptr;
    }
    GameObject* prefab = found->second;
    if (prefab == nullptr)
    {
        Loge("Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    if (componentIndex != 255)
    {
        if (componentIndex >= prefab->GetComponentCount())
        {
            Loge("Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = prefab->GetComponentAtIndex(componentIndex);
    }

    TempRemapTable table;
    Object* clone = InstantiateObjectNoAwake(source, position, rotation, table);
    if (clone == nullptr)
        return nullptr;
    Transform* root = GetTransformOf(clone);
    int32_t remaining = count;
    auto assign = [&](NetworkViewRecord& view) {
        if (remaining == 0)
        {
            remaining = -1;
            return false;
        }
        AssignViewID(view, ids[count - remaining]);
        --remaining;
        return true;
    };
    if (root != nullptr)
        NetworkVisitViews(*root, assign);
    if (remaining != 0)
        Loge("Network.Instantiate received non-matching number of view id's as contained in prefab");
    AwakeClones(clone, table);
    if (root != nullptr)
    {
        const PlayerRecord* record = GetPlayerRecord(sender);
        SendInstantiateMessages(*root, record != nullptr ? record->playerID : -1, remoteTimestamp);
    }
    return clone;
}

void NetworkManager::SetStateSendHook(StateSendHook hook, void* userData)
{
    s_StateSendHook = hook;
    s_StateSendHookData = userData;
}

void NetworkManager::Disconnect(int timeoutMs, bool resetSecurity)
{
    // Only the game's own manager holds the master server registration.
    if (GetNetworkManagerPtr() == this)
    {
        if (MasterServerInterface* masterServer = GetMasterServerInterfacePtr())
            masterServer->UnregisterHost();
    }
    m_Peer->Shutdown(timeoutMs, 0, kNetLowPriority);
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendScriptMessage(kOnDisconnectedFromServer, kNetIDDisconnectionNotification);
    if (resetSecurity)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword("");
    }
    m_Players.clear();
    m_PeerType = kNone;
    m_MessageQueueRunning = true;
    m_SendGroupMask = 0;
    m_RPCBuffer.Clear();
    m_ServerAddress = NetSystemAddress();
    m_ServerPassword.clear();
    m_OwnPlayerID = -1;
    m_LastSendTime = -1.0;
    m_NatConnectPending = false;
    m_UsedScopeIndices.resize(0);
    for (NetworkViewRecord* view : m_AllViews)
    {
        view->initialStateSent.resize(0);
        view->owner = NetSystemAddress();
    }
}

void NetworkManager::OnQuit()
{
    InputManager* input = GetInputManager();
    if (input == nullptr || !input->GetQuitRequested())
        return;
    Disconnect(100, true);
    m_MinimumFreeViewIDs = kMinimumFreeViewIDs;
    SetUseNat(false);
    m_FacilitatorAddress = AddressWithPort(kFacilitatorPort);
    m_ConnectionTesterAddress = AddressWithPort(kConnectionTesterPort);
    m_ConnectionTester.reset();
    m_ConnectionTestStatus = -1;
    m_MaxConnections = 0;
    WaitForPing();
    m_ProxyAddress = AddressWithPort(kProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

void NetworkManager::StartConnectionTest(int mode)
{
    NetSystemAddress address = m_ConnectionTesterAddress;
    if (address.binaryAddress == 0 || address.IsUnassigned())
        address = NetSystemAddress::Loopback(address.port);
    m_ConnectionTester.reset(new ConnectionTester(*this, address, mode));
    m_ConnectionTestStatus = m_ConnectionTester->GetStatus();
}

void NetworkManager::QueuePing(PingTime* ping)
{
    ping->Retain();
    m_PingQueue.push_back(ping);
}

void NetworkManager::WaitForPing()
{
    WaitForJobGroup(m_PingJob);
}

void NetworkManager::BecomeServer(int maxConnections, uint16_t port, int ownPlayerID)
{
    m_PeerType = kServer;
    m_OwnPlayerID = ownPlayerID;
    m_PlayerIDCounter = ownPlayerID;
    m_MaxConnections = maxConnections;
    m_SendGroupMask = -1;
    m_Allocator.Reset(kBatchSize, static_cast<uint32_t>(m_MinimumFreeViewIDs), ownPlayerID, ownPlayerID);
    m_Peer->Startup(maxConnections, port, 0);
    SendScriptMessage(kOnServerInitialized, ownPlayerID);
}

void NetworkManager::NetworkUpdate()
{
    m_CurrentPacket = nullptr;
    if (m_MessageQueueRunning)
        m_CurrentPacket = m_Peer->Receive();

    if (m_NatConnectPending && ConnectionTester::Now() - m_NatConnectStart > 5.0)
    {
        m_NatConnectPending = false;
        Loge("Unable to connect internally to NAT target(s), no response.");
        SendScriptMessage(kOnFailedToConnect, -5);
    }

    if (m_ConnectionTester != nullptr)
        m_ConnectionTestStatus = m_ConnectionTester->Poll();

    // One ping job at a time: the queue's reference goes to the job.
    if (!m_PingQueue.empty() && IsJobGroupCompleted(m_PingJob))
    {
        PingTime* ping = m_PingQueue.front();
        m_PingQueue.pop_front();
        ScheduleJob(m_PingJob, &PingTime::Job, ping);
    }

    while (m_CurrentPacket != nullptr)
    {
        const NetPacket& packet = *m_CurrentPacket;
        // An empty packet carries no identifier and is dropped.
        if (!packet.data.empty())
        {
            uint8_t identifier = packet.data[0];
            if (identifier == kNetIDTimestamp && packet.data.size() >= 10)
                identifier = packet.data[9];
            if (!m_MasterServerAddress.IsUnassigned() && packet.systemAddress == m_MasterServerAddress)
            {
                // Master-server packets belong to its interface.
                if (MasterServerInterface* masterServer = GetMasterServerInterfacePtr())
                    masterServer->ProcessPacket(packet);
            }
            else
                ProcessPacket(identifier);
        }
        m_Peer->DeallocatePacket(m_CurrentPacket);
        m_CurrentPacket = nullptr;
        if (!m_MessageQueueRunning)
            break;
        m_CurrentPacket = m_Peer->Receive();
    }

    if (!m_Peer->IsActive())
        return;

    double now = s_RealTime();
    if (m_Sendrate > 0.0f && now > m_LastSendTime + 1.0 / m_Sendrate && !m_Players.empty())
    {
        NetSystemAddress self = m_Peer->GetInternalID();
        for (NetworkViewRecord* view : m_SyncViews)
        {
            if (view->group < 0 || view->group > 31 || ((uint32_t(m_SendGroupMask) >> view->group) & 1u) == 0)
                continue;
            if (m_PeerType == kClient)
            {
                if (view->owner == self)
                    SendState(*view, m_ServerAddress, false);
            }
            else if (m_PeerType == kServer)
                SendState(*view, view->owner, true);
        }
        m_LastSendTime = now;
    }
    NetPeer::Sleep(0);
}

bool NetworkManager::IsInScope(NetworkViewRecord& view, int scopeIndex)
{
    if (scopeIndex < 0)
        return false;
    if (static_cast<size_t>(scopeIndex) >= view.scope.size())
    {
        SetScope(view, scopeIndex, true);
        return true;
    }
    return view.scope.test(static_cast<size_t>(scopeIndex));
}

void NetworkManager::SetScope(NetworkViewRecord& view, int scopeIndex, bool inScope)
{
    if (scopeIndex < 0)
        return;
    const size_t index = static_cast<size_t>(scopeIndex);
    const char* state = inScope ? "in" : "out of";
    if (index < view.scope.size())
    {
        view.scope.set(index, inScope);
        LogI("Scope index " + std::to_string(scopeIndex) + " is now " + state + " scope for " + view.viewID.ToString());
        return;
    }
    view.scope.resize(index + 1, false);
    view.scope.set(index, inScope);
    LogI("New scope index " + std::to_string(scopeIndex) + " is now " + state + " scope for " + view.viewID.ToString());
}

void NetworkManager::SetInitialStateSent(NetworkViewRecord& view, int scopeIndex, bool sent)
{
    if (scopeIndex < 0)
        return;
    const size_t index = static_cast<size_t>(scopeIndex);
    if (index < view.initialStateSent.size())
    {
        view.initialStateSent.set(index, sent);
        LogI("Initial state being sent to index " + std::to_string(scopeIndex));
    }
    else if (sent)
    {
        view.initialStateSent.resize(index + 1, false);
        view.initialStateSent.set(index, true);
    }
}

namespace
{
// Found once registered; a module that is absent is looked for again.
const TypeRecord* NetworkCachedType(const TypeRecord*& cache, const char* name)
{
    if (cache == nullptr)
        cache = FindTypeByName(name);
    return cache;
}

bool NetworkStateIsFinite(const float* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (!std::isfinite(values[i]))
            return false;
    }
    return true;
}

const float kPositionTolerance = 1e-5f;
const float kRotationTolerance = 1e-4f;
const float kVelocityTolerance = 1e-5f;
} // namespace

NetworkManager::ObservedKind NetworkManager::KindOf(Object* observed)
{
    if (observed == nullptr)
        return kObservedNone;
    static const TypeRecord* s_Rigidbody = nullptr;
    static const TypeRecord* s_Animation = nullptr;
    static const TypeRecord* s_MonoBehaviour = nullptr;
    // Rigidbody and Transform share no class, so the cheaper test goes first.
    if (observed->IsDerivedFrom(TypeOf<Transform>()))
        return kObservedTransform;
    const TypeRecord* rigidbody = NetworkCachedType(s_Rigidbody, "Rigidbody");
    if (rigidbody != nullptr && observed->IsDerivedFrom(rigidbody))
        return kObservedRigidbody;
    const TypeRecord* animation = NetworkCachedType(s_Animation, "Animation");
    if (animation != nullptr && observed->IsDerivedFrom(animation))
        return kObservedAnimation;
    const TypeRecord* script = NetworkCachedType(s_MonoBehaviour, "MonoBehaviour");
    if (script != nullptr && observed->IsDerivedFrom(script))
        return kObservedScript;
    return kObservedOther;
}

bool NetworkManager::SerializeObserved(Object* observed, ObservedKind kind, StatePacker& packer,
                                       const NetworkViewRecord& view, double timestamp, int32_t senderPlayerID)
{
    switch (kind)
    {
        case kObservedRigidbody:
        {
            IPhysics* physics = GetPhysicsModule();
            if (physics == nullptr)
                return true;
            // A Rigidbody derives from Component alone, so the object is the body.
            Rigidbody& body = *reinterpret_cast<Rigidbody*>(observed);
            IPhysics::RigidbodyState state;
            physics->GetRigidbodyState(body, &state);
            packer.Serialize(state.position, kPositionTolerance);
            packer.Serialize(state.rotation, kRotationTolerance);
            packer.Serialize(state.velocity, kVelocityTolerance);
            packer.Serialize(state.angularVelocity, kVelocityTolerance);
            if (packer.IsReading())
            {
                const float values[13] = {state.position.x, state.position.y, state.position.z,
                                          state.rotation.x, state.rotation.y, state.rotation.z, state.rotation.w,
                                          state.velocity.x, state.velocity.y, state.velocity.z,
                                          state.angularVelocity.x, state.angularVelocity.y, state.angularVelocity.z};
                if (!NetworkStateIsFinite(values, 13))
                {
                    Loge("Received state update for view ID " + view.viewID.ToString() +
                         " holding a value that is not a finite number. Update ignored.", view.instanceID);
                    return false;
                }
                physics->SetRigidbodyState(body, state);
            }
            return true;
        }
        case kObservedTransform:
        {
            Transform& transform = static_cast<Transform&>(*observed);
            Vector3f position = transform.GetLocalPosition();
            Quaternionf rotation = transform.GetLocalRotation();
            Vector3f scale = transform.GetLocalScale();
            packer.Serialize(position, kPositionTolerance);
            packer.Serialize(rotation, kRotationTolerance);
            packer.Serialize(scale, kPositionTolerance);
            if (packer.IsReading())
            {
                const float values[10] = {position.x, position.y, position.z, rotation.x, rotation.y,
                                          rotation.z, rotation.w, scale.x,    scale.y,    scale.z};
                if (!NetworkStateIsFinite(values, 10))
                {
                    Loge("Received state update for view ID " + view.viewID.ToString() +
                         " holding a value that is not a finite number. Update ignored.", view.instanceID);
                    return false;
                }
                transform.SetLocalPositionRotationScale(position, rotation, scale);
            }
            return true;
        }
        case kObservedAnimation:
            // No module offers the legacy animation states: nothing to pack.
            return true;
        case kObservedScript:
            SerializeScriptNetworkState(static_cast<MonoBehaviour&>(*observed), packer,
                                        MakeNetworkMessageInfo(timestamp, senderPlayerID, view.viewID));
            return true;
        default:
            return false;
    }
}

bool NetworkManager::PackState(NetworkViewRecord& view, NetBitStream& stream, std::vector<uint8_t>* newState,
                               const std::vector<uint8_t>& previous, uint8_t identifier)
{
    Object* observed = view.observed;
    const ObservedKind kind = KindOf(observed);
    stream.Reset();
    if (m_PeerType == kClient && m_UseProxy)
        stream.WriteU8(133);
    stream.WriteU8(kNetIDTimestamp);
    stream.WriteU64BE(NetPeer::GetTime());
    stream.WriteU8(identifier);
    view.viewID.Write(stream);
    StatePacker packer(stream, newState, previous.data(), previous.size(), false);
    if (kind == kObservedNone)
        return false;
    if (kind == kObservedOther)
    {
        Loge(std::string("Network View synchronization of  ") + observed->GetType()->className +
                 " is not supported. Pack the state manually from a script.",
             view.instanceID);
        return false;
    }
    SerializeObserved(observed, kind, packer, view, -1.0, -1);
    return packer.HasChanged();
}

void NetworkManager::SendState(NetworkViewRecord& view, const NetSystemAddress& target, bool broadcast)
{
    if (s_StateSendHook != nullptr)
        s_StateSendHook(view, target, broadcast, s_StateSendHookData);

    std::vector<const PlayerRecord*> updates, initials;
    for (const PlayerRecord& player : m_Players)
    {
        if (m_PeerType == kServer)
        {
            if (view.group < 0 || view.group > 31 || ((uint32_t(player.sendGroupMask) >> view.group) & 1u) == 0)
                continue;
            if (broadcast ? player.address == target : player.address != target)
                continue;
        }
        else if (m_PeerType != kClient)
            continue;
        if (!IsInScope(view, player.scopeIndex))
            continue;
        const size_t index = static_cast<size_t>(player.scopeIndex);
        if (index < view.initialStateSent.size() && view.initialStateSent.test(index))
            updates.push_back(&player);
        else
        {
            initials.push_back(&player);
            SetInitialStateSent(view, player.scopeIndex, true);
        }
    }

    const bool reliable = view.stateSynchronization == 1;
    const char* broadcastText = broadcast ? "on" : "off";
    std::vector<uint8_t> newState;
    auto sendTo = [&](const PlayerRecord& player, NetReliability reliability, const char* relayFailure,
                      const char* relayTrace, const char* failure) {
        if (player.proxied != 0)
        {
            NetBitStream relayed;
            relayed.WriteU8(134);
            WriteAddress(relayed, player.address);
            relayed.WriteBits(m_Scratch.GetData(), m_Scratch.GetNumberOfBitsUsed());
            if (!m_Peer->Send(relayed, kNetHighPriority, reliability, 0, m_ProxyAddress, false))
                Loge(relayFailure);
            LogF(relayTrace + player.address.ToString());
        }
        else if (!m_Peer->Send(m_Scratch, kNetHighPriority, reliability, 0, player.address, false))
            Loge(failure);
    };
    if (!updates.empty() && PackState(view, m_Scratch, reliable ? &newState : nullptr, view.lastState, 127))
    {
        const NetReliability reliability = reliable ? kNetReliableOrdered : kNetUnreliableSequenced;
        for (const PlayerRecord* player : updates)
            sendTo(*player, reliability, "Failed to send relayed state update",
                   "Sending state update relay message through proxy, destination is ", "Failed to send state update");
        LogF(std::string("Sending generic state update, broadcast ") + broadcastText + ", view ID '" +
             view.viewID.ToString() + "'\n");
        if (reliable)
            view.lastState.swap(newState);
    }
    if (!initials.empty())
    {
        PackState(view, m_Scratch, reliable ? &newState : nullptr, std::vector<uint8_t>(), 128);
        for (const PlayerRecord* player : initials)
            sendTo(*player, kNetReliableOrdered, "Failed to send relayed initial update",
                   "Sending initial state relay message through proxy, destination is ", "Failed to send initial update");
        LogF(std::string("Sending generic initial state update, broadcast ") + broadcastText + ", view ID '" +
             view.viewID.ToString() + "'\n");
        if (reliable)
            view.lastState.swap(newState);
    }
}

void NetworkManager::ReceiveState(const uint8_t* data, size_t byteCount, size_t bitCount, const NetSystemAddress& sender)
{
    NetBitStream input(data, byteCount, bitCount);
    uint8_t identifier = 0;
    double timestamp = -1.0;
    NetworkViewID viewID;
    bool read = input.ReadU8(identifier);
    if (read && identifier == kNetIDTimestamp)
    {
        uint64_t time = 0;
        read = input.ReadU64BE(time) && input.ReadU8(identifier);
        timestamp = static_cast<double>(time) / 1000.0;
    }
    if (!read || !viewID.Read(input))
    {
        Loge("Malformed state update from " + sender.ToString());
        return;
    }
    NetworkViewRecord* view = LookupNetworkView(viewID);
    if (view == nullptr)
    {
        Loge("Received state update for view id' " + viewID.ToString() + "' but the NetworkView doesn't exist");
        return;
    }
    const PlayerRecord* record = GetPlayerRecord(sender);
    if (record == nullptr || view->group < 0 || view->group > 31 ||
        ((uint32_t(record->receiveGroupMask) >> view->group) & 1u) == 0)
    {
        LogI("Received state update for view '" + viewID.ToString() + "' and ignored it because the channel " +
             std::to_string(view->group) + " is disabled.\n");
        return;
    }
    if (m_PeerType == kClient)
    {
        if (!view->owner.IsUnassigned())
        {
            Loge("State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        if (sender != m_ServerAddress)
        {
            Loge("State update was received from someone else than the server. Packet was ignored. Sender was " +
                 sender.ToString());
            return;
        }
    }
    const bool reliable = view->stateSynchronization == 1;
    if (identifier == 128)
    {
        view->initialStateReceived = true;
        view->lastState.clear();
    }
    else if (reliable && !view->initialStateReceived)
    {
        Loge("Received state update for view ID " + viewID.ToString() +
             " but no initial state has ever been sent. Ignoring message.\n");
        return;
    }
    std::vector<uint8_t> newState;
    {
        StatePacker packer(input, reliable ? &newState : nullptr, view->lastState.data(), view->lastState.size(),
                           true);
        Object* observed = view->observed;
        const ObservedKind kind = KindOf(observed);
        if (kind == kObservedNone)
            LogL("Receiving state for an object whose network view exists but the observed object no longer exists",
                 view->instanceID);
        else if (kind == kObservedOther)
            LogE("Network View synchronization error. Received packet but the observed class is not supported as a "
                 "synchronization type",
                 view->instanceID);
        else if (!SerializeObserved(observed, kind, packer, *view, timestamp, record->playerID))
            return;
    }
    LogF("Received state update for view ID " + viewID.ToString() + "\n");
    if (reliable)
        view->lastState.swap(newState);
}

void NetworkManager::SendRPCToPlayers(const std::string& name, const NetBitStream& arguments, NetPriority priority,
                                      const NetSystemAddress& excluded, bool hasTimestamp, uint64_t timestamp,
                                      int group)
{
    for (const PlayerRecord& player : m_Players)
    {
        if (player.address == excluded || player.disconnecting != 0 || group < 0 || group > 31 ||
            ((uint32_t(player.sendGroupMask) >> group) & 1u) == 0)
            continue;
        if (player.proxied != 0)
        {
            NetBitStream call, relayed;
            NetPeer::BuildRPCPacket(name, arguments, hasTimestamp, timestamp, call);
            relayed.WriteU8(134);
            WriteAddress(relayed, player.address);
            relayed.WriteBits(call.GetData(), call.GetNumberOfBitsUsed());
            if (!m_Peer->Send(relayed, priority, kNetReliableOrdered, 0, m_ProxyAddress, false))
                Loge("Couldn't send RPC function '" + name + "' through proxy\n");
        }
        else if (!m_Peer->RPC(name, arguments, priority, kNetReliableOrdered, 0, player.address, false, hasTimestamp,
                              timestamp))
            Loge("Couldn't send RPC function '" + name + "'\n");
    }
}

void NetworkManager::RelayRPC(const std::string& name, int mode, const NetworkViewID& viewID, int group,
                              uint64_t timestamp, const NetSystemAddress& sender, const NetBitStream& arguments)
{
    LogF("Relay RPC - name: " + name + " - mode " + std::to_string(mode & 3) + " - sender " + sender.ToString());
    if (((mode - 1) & 2) == 0 && m_PeerType == kServer)
        SendRPCToPlayers(name, arguments, kNetHighPriority, sender, true, timestamp, group);
    if ((mode & 4) != 0 && m_PeerType == kServer)
        AddToRPCBuffer(name, GetPlayerIDFromAddress(sender), viewID, group, arguments);
}

void NetworkManager::AddToRPCBuffer(const std::string& name, int playerID, const NetworkViewID& viewID, int group,
                                    const NetBitStream& arguments)
{
    m_RPCBuffer.Add(name, playerID, viewID, group, arguments);
    LogI("Added RPC '" + name + "' to buffer.");
}

void NetworkManager::SendRPCBuffer(const PlayerRecord& player)
{
    const uint64_t now = NetPeer::GetTime();
    for (const RPCBufferEntry& entry : m_RPCBuffer.GetEntries())
    {
        if (player.proxied != 0)
        {
            NetBitStream call, relayed;
            NetPeer::BuildRPCPacket(entry.name, entry.arguments, true, now, call);
            relayed.WriteU8(134);
            WriteAddress(relayed, player.address);
            relayed.WriteBits(call.GetData(), call.GetNumberOfBitsUsed());
            if (!m_Peer->Send(relayed, kNetHighPriority, kNetReliableOrdered, 0, m_ProxyAddress, false))
                LogE("Couldn't send buffered RPCs to proxied client");
        }
        else if (!m_Peer->RPC(entry.name, entry.arguments, kNetHighPriority, kNetReliableOrdered, 0, player.address,
                              false, true, now))
            LogE("Couldn't send buffered RPCs to client");
    }
}

void NetworkManager::RemoveRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (m_PeerType == kClient)
    {
        m_Scratch.Reset();
        m_Scratch.WriteU8(130);
        m_Scratch.WriteU32BE(static_cast<uint32_t>(playerID));
        viewID.Write(m_Scratch);
        m_Scratch.WriteU32BE(groupMask);
        if (m_Peer->Send(m_Scratch, kNetHighPriority, kNetReliableOrdered, 0, m_ServerAddress, false))
            LogI("Sent remove RPCs player command to server");
        else
            Loge("Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    std::list<RPCBufferEntry>& entries = m_RPCBuffer.GetEntries();
    for (auto it = entries.begin(); it != entries.end();)
    {
        bool groupMatches = it->group >= 0 && it->group < 32 && ((groupMask >> it->group) & 1u) != 0;
        bool viewMatches = viewID.IsNone() || viewID == it->viewID;
        bool playerMatches = playerID == -1 || playerID == it->playerID;
        if (groupMatches && viewMatches && playerMatches)
        {
            LogI("RPC " + it->name + " with " + it->viewID.ToString() + ", player ID " + std::to_string(it->playerID) +
                 " and group " + std::to_string(it->group) + ", removed from RPC buffer.");
            it = entries.erase(it);
            ++removed;
        }
        else
            ++it;
    }
    LogI(std::to_string(removed) + " RPC function were removed with RemoveRPC");
}

void NetworkManager::ProcessRemoveRPCs(const NetPacket& packet)
{
    NetBitStream input(packet.data.data(), packet.data.size(), packet.bitSize);
    input.SetReadOffset(8);
    int32_t playerID = 0;
    NetworkViewID viewID;
    uint32_t groupMask = 0;
    if (!input.ReadS32BE(playerID) || !viewID.Read(input) || !input.ReadU32BE(groupMask))
    {
        Loge("Malformed remove RPCs command from " + packet.systemAddress.ToString());
        return;
    }
    // Only a player's own calls: a sender without a record, or naming another
    // player or every player, is ignored.
    const PlayerRecord* sender = GetPlayerRecord(packet.systemAddress);
    if (sender == nullptr || m_PeerType != kServer || playerID != sender->playerID)
        return;
    RemoveRPCs(playerID, viewID, groupMask);
}

int NetworkManager::GetPlayerIDFromAddress(const NetSystemAddress& address) const
{
    for (const PlayerRecord& player : m_Players)
    {
        if (player.address == address)
            return player.playerID;
    }
    return -1;
}

PlayerRecord* NetworkManager::GetPlayerRecord(const NetSystemAddress& address)
{
    for (PlayerRecord& player : m_Players)
    {
        if (player.address == address)
            return &player;
    }
    return nullptr;
}

PlayerRecord* NetworkManager::GetPlayerRecordByID(int playerID)
{
    for (PlayerRecord& player : m_Players)
    {
        if (player.playerID == playerID)
            return &player;
    }
    return nullptr;
}

bool NetworkManager::PlayerHasSendGroup(const NetSystemAddress& address, int group) const
{
    for (const PlayerRecord& player : m_Players)
    {
        if (player.address == address)
            return group >= 0 && group < 32 && ((uint32_t(player.sendGroupMask) >> group) & 1u) != 0;
    }
    LogI("NetworkPlayer instance not found for address " + address.ToString() + ", probably not connected");
    return false;
}

void NetworkManager::RegisterView(NetworkViewRecord* view)
{
    m_AllViews.push_back(view);
    if (view->stateSynchronization != 0)
        m_SyncViews.push_back(view);
    else
        m_OtherViews.push_back(view);
    view->scope.resize(m_UsedScopeIndices.size(), true);
}

void NetworkManager::UnregisterView(NetworkViewRecord* view)
{
    for (std::vector<NetworkViewRecord*>* list : {&m_AllViews, &m_SyncViews, &m_OtherViews})
        list->erase(std::remove(list->begin(), list->end(), view), list->end());
}

NetworkViewRecord* NetworkManager::LookupNetworkView(const NetworkViewID& viewID) const
{
    for (const std::vector<NetworkViewRecord*>* list : {&m_SyncViews, &m_OtherViews})
    {
        for (NetworkViewRecord* view : *list)
        {
            if (view->viewID == viewID)
                return view;
        }
    }
    LogE("View ID " + viewID.ToString() + " not found during lookup. Strange behaviour may occur");
    return nullptr;
}

void NetworkManager::AssignViewID(NetworkViewRecord& view, const NetworkViewID& viewID)
{
    LogF("Assigning a view ID: old view ID '" + view.viewID.ToString() + "', new view ID '" + viewID.ToString() + "'\n",
         view.instanceID);
    int owner = m_Allocator.FindOwner(viewID);
    if (owner == m_Allocator.GetOwnPlayer())
        view.owner = m_Peer->GetInternalID();
    else if (m_PeerType == kServer)
    {
        PlayerRecord* record = GetPlayerRecordByID(owner);
        view.owner = record != nullptr ? record->address : NetSystemAddress();
    }
    else
        view.owner = NetSystemAddress();
    view.scope.resize(m_UsedScopeIndices.size(), true);
    view.viewID = viewID;
}

int NetworkManager::ConnectToServer(const std::string& ip, uint16_t port, const std::string& password)
{
    if (m_UseNat)
        SetUseNat(false);
    if (!m_Peer->IsActive())
        m_Peer->Startup(1, 0, 0);
    if (m_UseProxy)
    {
        if (m_ProxyAddress.binaryAddress == 0 || m_ProxyAddress.IsUnassigned())
        {
            // The default proxy host is this machine.
            uint16_t proxyPort = m_ProxyAddress.port;
            m_ProxyAddress = NetSystemAddress::Loopback(proxyPort);
        }
        if (!m_Peer->Connect(m_ProxyAddress.ToString(false), m_ProxyAddress.port, m_ProxyPassword, kConnectAttempts,
                             kConnectIntervalMs))
        {
            LogE("Failed to connect to proxy server at " + m_ProxyAddress.ToString() + "\n");
            return -2;
        }
        LogI("Sent connect request to proxy at " + m_ProxyAddress.ToString() + "\n");
        uint32_t binary;
        if (NetSystemAddress::FromText(ip, binary))
        {
            m_ServerAddress.binaryAddress = binary;
            m_ServerAddress.port = port;
        }
        if (!password.empty())
            m_ServerPassword = password;
    }
    else if (!m_Peer->Connect(ip, port, password, kConnectAttempts, kConnectIntervalMs))
    {
        LogE("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing "
             "connections.");
        return -3;
    }
    LogI("Running as client. No player ID set yet.");
    return 0;
}

void NetworkManager::ProcessPacket(uint8_t identifier)
{
    const NetPacket& packet = *m_CurrentPacket;
    const NetSystemAddress& sender = packet.systemAddress;
    switch (identifier)
    {
        case kNetIDConnectedPing:
            break;
        case kNetIDRPC:
        {
            std::string failure;
            if (!m_Peer->HandleRPCPacket(packet, failure))
                Loge(failure);
            break;
        }
        case kNetIDConnectionRequestAccepted:
            if (sender == m_FacilitatorAddress && m_UseNat && m_PeerType != kServer)
            {
                LogI("Connected to facilitator at " + sender.ToString() + "\n");
                LogI("Doing NAT punch through to " + m_NatTargetGUID.ToString() + " using " +
                     m_FacilitatorAddress.ToString() + "\n");
                m_NatClient.OpenNAT(m_NatTargetGUID, m_FacilitatorAddress);
            }
            else if (sender == m_FacilitatorAddress && m_PeerType == kServer)
                LogI("Connected to facilitator at " + sender.ToString() + "\n");
            else if (m_PeerType == kServer && sender == m_ProxyAddress)
                ProxyServerInit();
            else
                ClientInit(packet);
            break;
        case kNetIDConnectionAttemptFailed:
            LogE("The connection request to " + sender.ToString() + " failed. Are you sure the server can be connected to?");
            SendScriptMessage(kOnFailedToConnect, identifier);
            break;
        case kNetIDAlreadyConnected:
            Loge("Failed to connect to " + sender.ToString() +
                 " because this system is already connected. This can occur when the network connection is "
                 "disconnected too quickly for the remote system to receive the disconnect notification, for example "
                 "when using Network.Disconnect(0).");
            SendScriptMessage(kOnFailedToConnect, identifier);
            break;
        case kNetIDNewIncomingConnection:
            if (m_ConnectionTester != nullptr && sender.port == m_ConnectionTester->GetAddress().port &&
                sender.binaryAddress == m_ConnectionTester->GetAddress().binaryAddress)
            {
                m_ConnectionTestStatus = 2;
                m_ConnectionTester->EndTest(2);
            }
            else if (m_PeerType == kServer)
                LogI("New connection established (" + sender.ToString() + ")");
            else
            {
                m_Peer->CloseConnection(sender, true, 0, kNetLowPriority);
                Loge("New incoming connection but not a server.");
            }
            break;
        case kNetIDNoFreeIncomingConnections:
            LogE("The system we attempted to connect to is not accepting new connections.");
            SendScriptMessage(kOnFailedToConnect, identifier);
            break;
        case kNetIDDisconnectionNotification:
        case kNetIDConnectionLost:
            if (m_PeerType == kServer &&
                (sender == m_PreviousMasterServerAddress || sender == m_PreviousFacilitatorAddress))
                break;
            if (m_ConnectionTester != nullptr && sender == m_ConnectionTester->GetAddress())
                break;
            if (m_PeerType == kServer && sender == m_FacilitatorAddress)
            {
                if (m_Peer->Connect(m_FacilitatorAddress.ToString(false), m_FacilitatorAddress.port, "",
                                    kConnectAttempts, kConnectIntervalMs))
                    LogL("Connection lost to NAT facilitator, reconnecting.\n");
                else
                    LogE("Failed to reconnect to NAT facilitator at " + m_FacilitatorAddress.ToString() + "\n");
                break;
            }
            if (m_UseProxy && sender == m_ProxyAddress)
            {
                LogF("Lost connection to proxy server at " + sender.ToString());
                if (m_PeerType == kClient)
                    SendScriptMessage(kOnDisconnectedFromServer, identifier);
            }
            else if (m_PeerType == kServer)
            {
                LogI("A client has disconnected from this server. Player ID " +
                     std::to_string(GetPlayerIDFromAddress(sender)) + ", IP " + sender.ToString());
                RemovePlayer(sender);
            }
            else if (m_PeerType == kClient)
            {
                LogL("The server has disconnected from the client. Most likely the server has shut down.");
                ClientDisconnect(identifier);
            }
            break;
        case kNetIDRSAPublicKeyMismatch:
            LogE("We preset an RSA public key which does not match what the system we connected to is using.");
            SendScriptMessage(kOnFailedToConnect, identifier);
            break;
        case kNetIDConnectionBanned:
            LogE("We are banned from the system we attempted to connect to.");
            SendScriptMessage(kOnFailedToConnect, identifier);
            break;
        case kNetIDInvalidPassword:
            if (m_UseProxy && sender == m_ProxyAddress)
                LogE("The proxy server is using a password and has refused our connection because we did not set it "
                     "correctly.");
            else
                LogE("The remote system is using a password and has refused our connection because we did not set "
                     "the correct password.");
            SendScriptMessage(kOnFailedToConnect, identifier);
            break;
        case kNetIDModifiedPacket:
            LogE("A packet has been tampered with in transit.");
            break;
        case kNetIDPong:
            LogL("Received pong from " + sender.ToString());
            if (m_NatConnectPending)
            {
                // The first internal address that answers is the one to use.
                m_NatConnectPending = false;
                ConnectToServer(sender.ToString(false), sender.port, m_ServerPassword);
            }
            break;
        case 69:
        case 71:
        case 73:
        case 74:
            ProcessNatResult(packet, identifier);
            break;
        case 127:
        case 128:
            ReceiveState(packet.data.data(), packet.data.size(), packet.bitSize, sender);
            break;
        case 129:
            ClientServerInit(packet);
            break;
        case 130:
            ProcessRemoveRPCs(packet);
            break;
        case 135:
            ProcessRelayedMessage(packet);
            break;
        case 136:
            ProcessProxyReply(packet);
            break;
        case 131:
        {
            NetBitStream input(packet.data.data(), packet.data.size(), packet.bitSize);
            input.SetReadOffset(8);
            ServerNewPlayer(packet, false, NetSystemAddress(), input);
            break;
        }
        default:
            Loge("Unhandled message " + std::to_string(identifier) + " from " + sender.ToString());
            break;
    }
}

void NetworkManager::SetUseNat(bool useNat)
{
    m_UseNat = useNat;
    if (useNat)
        m_NatClient.Attach(m_Peer.get());
    else
        m_NatClient.Detach();
}

void NetworkManager::BeginInternalConnect()
{
    m_NatConnectPending = true;
    m_NatConnectStart = ConnectionTester::Now();
}

void NetworkManager::ChangeFacilitator(const NetSystemAddress& address)
{
    // Whether the peer was connected to the current facilitator is asked
    // before the close, which our transport completes at once.
    const bool wasConnected = m_Peer->IsConnected(m_FacilitatorAddress);
    m_Peer->CloseConnection(m_FacilitatorAddress, true, 0, kNetLowPriority);
    m_PreviousFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    if (wasConnected && !m_Peer->Connect(address.ToString(false), address.port, "", kConnectAttempts, kConnectIntervalMs))
        LogE("Internal problem connecting to new facilitator address");
}

void NetworkManager::ProcessNatResult(const NetPacket& packet, uint8_t identifier)
{
    NetBitStream input(packet.data.data(), packet.data.size(), packet.bitSize);
    input.SetReadOffset(8);
    const std::string from = packet.systemAddress.ToString();
    if (identifier == 74)
    {
        uint8_t initiated = 0;
        input.ReadU8(initiated);
        if (initiated != 0)
        {
            LogI("Successfully performed NAT punchthrough to " + from + "\n");
            m_ServerAddress = packet.systemAddress;
            if (!m_Peer->Connect(m_ServerAddress.ToString(false), m_ServerAddress.port, m_ServerPassword,
                                 kConnectAttempts, kConnectIntervalMs))
                LogE("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                     "existing connections.");
        }
        else
            LogI("Successfully accepted NAT punchthrough connection from " + from + "\n");
        return;
    }
    if (identifier == 73)
    {
        bool initiated = false;
        input.ReadBit(initiated);
        if (initiated)
        {
            LogE("Initiating NAT punchthrough attempt to target " + packet.guid.ToString() + " failed\n");
            SendScriptMessage(kOnFailedToConnect, identifier);
        }
        else
            LogE("Receiving NAT punchthrough attempt from target " + packet.guid.ToString() + " failed\n");
        return;
    }
    NetGUID target;
    input.ReadU64BE(target.g);
    if (identifier == 69)
        LogE("NAT target " + target.ToString() + " not connected to NAT facilitator " + from + "\n");
    else
        LogE("Connection to target " + target.ToString() + " lost\n");
    SendScriptMessage(kOnFailedToConnect, identifier);
}

void NetworkManager::ProxyServerInit()
{
    if (!m_UseProxy)
    {
        LogE("Connected to proxy server but proxy support not enabled.");
        return;
    }
    m_Scratch.Reset();
    m_Scratch.WriteU8(136);
    m_Scratch.WriteU32BE(1);
    if (!m_Peer->Send(m_Scratch, kNetHighPriority, kNetReliableOrdered, 0, m_ProxyAddress, false))
        LogE("Failed to send server init to proxy server.");
    LogI("Sending init req. to proxy server at " + m_ProxyAddress.ToString());
}

void NetworkManager::ProcessProxyReply(const NetPacket& packet)
{
    NetBitStream input(packet.data.data(), packet.data.size(), packet.bitSize);
    input.SetReadOffset(8);
    uint32_t version = 0;
    uint16_t port = 0;
    if (!input.ReadU32BE(version) || !input.ReadU16BE(port))
    {
        Loge("Malformed proxy reply from " + packet.systemAddress.ToString());
        return;
    }
    LogF("Proxy version " + std::to_string(static_cast<int>(version)));
    if (port != 0)
    {
        m_RelayPort = port;
        LogF("Successfully initialized relay service from proxy server. Using port " + std::to_string(port) + ".");
        SendScriptMessage(kOnServerInitialized, -2);
    }
    else
    {
        LogF("Failed to initialize relay service from proxy server. No available ports reported.");
        SendScriptMessage(kOnServerInitialized, -1);
    }
}

void NetworkManager::ProcessRelayedMessage(const NetPacket& packet)
{
    // [135][source address][inner message]: the inner identifier is byte 7, or
    // byte 16 after a timestamp; shorter packets carry no inner message.
    const std::vector<uint8_t>& bytes = packet.data;
    if (bytes.size() < 8 || (bytes[7] == kNetIDTimestamp && bytes.size() < 17))
    {
        Loge("Malformed relayed message from " + packet.systemAddress.ToString());
        return;
    }
    NetBitStream input(bytes.data(), bytes.size(), packet.bitSize);
    input.SetReadOffset(8);
    NetSystemAddress source;
    ReadAddress(input, source);
    m_ProxyAddress = packet.systemAddress;
    const uint8_t inner = bytes[7] == kNetIDTimestamp ? bytes[16] : bytes[7];
    switch (inner)
    {
        case kNetIDRPC:
        {
            NetPacket call;
            call.systemAddress = source;
            call.guid = packet.guid;
            call.data.assign(bytes.begin() + 7, bytes.end());
            call.bitSize = packet.bitSize - 7 * 8;
            std::string failure;
            if (!m_Peer->HandleRPCPacket(call, failure))
                Loge("Error receiving proxy RPC: " + failure);
            break;
        }
        case kNetIDDisconnectionNotification:
            LogI("A proxied client has disconnected from this server. Player ID " +
                 std::to_string(GetPlayerIDFromAddress(source)) + ", IP " + source.ToString());
            RemovePlayer(source);
            break;
        case 127:
        case 128:
            LogF("State update from client " + source.ToString() + ", through proxy");
            ReceiveState(bytes.data() + 7, bytes.size() - 7, packet.bitSize - 7 * 8, source);
            break;
        case 131:
        {
            input.SetReadOffset(8 * 8);
            uint32_t version = 0;
            input.ReadU32BE(version);
            LogF("Proxy version " + std::to_string(static_cast<int>(version)));
            ServerNewPlayer(packet, true, source, input);
            break;
        }
        default:
            Loge("Unhandled relayed message " + std::to_string(inner) + " from " + source.ToString());
            break;
    }
}

void NetworkManager::ClientInit(const NetPacket& packet)
{
    m_Scratch.Reset();
    bool sent;
    if (!m_UseProxy)
    {
        m_Scratch.WriteU8(131);
        m_Scratch.WriteU32BE(kProtocolVersion);
        m_ServerAddress = packet.systemAddress;
        sent = m_Peer->Send(m_Scratch, kNetHighPriority, kNetReliableOrdered, 0, m_ServerAddress, false);
    }
    else
    {
        m_Scratch.WriteU8(132);
        m_Scratch.WriteU32BE(1);
        WriteAddress(m_Scratch, m_ServerAddress);
        if (!m_ServerPassword.empty())
        {
            m_Scratch.WriteBit(true);
            m_Scratch.WriteU64BE(m_ServerPassword.size());
            m_Scratch.WriteBytes(m_ServerPassword.data(), m_ServerPassword.size());
        }
        else
            m_Scratch.WriteBit(false);
        m_Scratch.WriteBit(m_UseNat);
        m_Scratch.WriteU32BE(1);
        LogI("Sending init req. to " + m_ServerAddress.ToString() + ", relayed through proxy");
        sent = m_Peer->Send(m_Scratch, kNetHighPriority, kNetReliableOrdered, 0, m_ProxyAddress, false);
    }
    if (!sent)
        LogE("Failed to send client init to server.");
    LogI("Connected to " + packet.systemAddress.ToString() + "\n");
}

void NetworkManager::ServerNewPlayer(const NetPacket& packet, bool proxied, const NetSystemAddress& relayedSource,
                                     NetBitStream& input)
{
    if (m_PeerType != kServer)
    {
        Loge("Unhandled message 131 from " + packet.systemAddress.ToString());
        return;
    }
    ++m_PlayerIDCounter;
    int playerID = m_PlayerIDCounter;
    uint32_t version = 0;
    input.ReadU32BE(version);
    LogF("Network protocol version " + std::to_string(static_cast<int>(version)) + " connected");

    PlayerRecord record;
    record.playerID = playerID;
    size_t index = 0;
    while (index < m_UsedScopeIndices.size() && m_UsedScopeIndices.test(index))
        ++index;
    if (index < m_UsedScopeIndices.size())
    {
        for (NetworkViewRecord* view : m_AllViews)
        {
            view->initialStateSent.set(index, false);
            view->scope.set(index, true);
        }
    }
    else
    {
        m_UsedScopeIndices.resize(index + 1);
        for (NetworkViewRecord* view : m_AllViews)
        {
            view->scope.resize(index + 1, true);
            view->initialStateSent.resize(index + 1, false);
        }
    }
    m_UsedScopeIndices.set(index, true);
    record.scopeIndex = static_cast<int>(index);
    record.address = proxied ? relayedSource : packet.systemAddress;
    record.proxied = proxied ? 1 : 0;
    record.guid = packet.guid.ToString();
    m_Scratch.Reset();
    if (proxied)
    {
        LogI("Registering new proxied client " + record.address.ToString());
        m_Scratch.WriteU8(134);
        WriteAddress(m_Scratch, record.address);
    }
    m_Players.push_back(record);

    uint32_t batchSize = m_Allocator.GetBatchSize();
    uint32_t batchCount = batchSize == 0 ? 1 : 1 + (static_cast<uint32_t>(m_MinimumFreeViewIDs) - 1) / batchSize;
    m_Scratch.WriteU8(129);
    m_Scratch.WriteU32BE(1);
    m_Scratch.WriteU32BE(static_cast<uint32_t>(m_OwnPlayerID));
    m_Scratch.WriteU32BE(static_cast<uint32_t>(playerID));
    m_Scratch.WriteU32BE(batchSize);
    m_Scratch.WriteU32BE(batchCount);
    for (uint32_t i = 0; i < batchCount; ++i)
        m_Scratch.WriteU32BE(m_Allocator.AllocateBatch(playerID));
    LogF("Allocated " + std::to_string(batchCount) + " batches of size " + std::to_string(batchSize) + " for player " +
         std::to_string(playerID));
    if (m_Peer->Send(m_Scratch, kNetHighPriority, kNetReliableOrdered, 0, packet.systemAddress, false))
        LogI("Sent initalization to player " + std::to_string(playerID));
    else
        LogE("Failed to send initialization message to new client");
    SendRPCBuffer(m_Players.back());
    SendScriptMessage(kOnPlayerConnected, playerID);
}

void NetworkManager::ClientServerInit(const NetPacket& packet)
{
    // Only a connecting client takes a server's initialization; a server
    // would list the sender as its own server, in no scope.
    if (m_PeerType == kServer)
    {
        Loge("A server initialization reached the server from " + packet.systemAddress.ToString() + ": ignored");
        return;
    }
    NetBitStream input(packet.data.data(), packet.data.size(), packet.bitSize);
    input.SetReadOffset(8);
    uint32_t one = 0, batchSize = 0, batchCount = 0;
    int32_t serverPlayer = 0, ownPlayer = 0;
    if (!input.ReadU32BE(one) || !input.ReadS32BE(serverPlayer) || !input.ReadS32BE(ownPlayer) ||
        !input.ReadU32BE(batchSize) || !input.ReadU32BE(batchCount) ||
        size_t(batchCount) * 32 > input.GetNumberOfUnreadBits())
    {
        // A short init or a batch count beyond the packet: nothing is taken.
        Loge("Malformed server initialization from " + packet.systemAddress.ToString());
        return;
    }
    m_Allocator.Reset(batchSize, static_cast<uint32_t>(m_MinimumFreeViewIDs), serverPlayer, ownPlayer);
    for (uint32_t i = 0; i < batchCount; ++i)
    {
        uint32_t batch = 0;
        input.ReadU32BE(batch);
        m_Allocator.FeedBatch(batch);
    }
    m_OwnPlayerID = ownPlayer;
    PlayerRecord server;
    server.playerID = serverPlayer;
    server.scopeIndex = 0;
    server.address = packet.systemAddress;
    server.guid = packet.guid.ToString();
    m_Players.push_back(server);
    m_PeerType = kClient;
    m_SendGroupMask = -1;
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    SendScriptMessage(kOnConnectedToServer, 0, false);
    LogI("Set player ID to " + std::to_string(ownPlayer) + "\n");
}

void NetworkManager::RemovePlayer(const NetSystemAddress& address)
{
    auto found = std::find_if(m_Players.begin(), m_Players.end(),
                              [&](const PlayerRecord& player) { return player.address == address; });
    if (found == m_Players.end())
    {
        LogE("A client which was not in the connected player list disconnected. ???");
        return;
    }
    found->disconnecting = 1;
    SendScriptMessage(kOnPlayerDisconnected, found->playerID);
    m_UsedScopeIndices.set(static_cast<size_t>(found->scopeIndex), false);
    m_Players.erase(found);
}

void NetworkManager::ClientDisconnect(uint8_t identifier)
{
    SendScriptMessage(kOnDisconnectedFromServer, identifier);
    m_PeerType = kNone;
    m_Players.clear();
}

namespace
{
void RPCRequestViewIDBatch(NetRPCParameters* parameters)
{
    NetworkManager* manager = ManagerOf(parameters);
    int player = manager->GetPlayerIDFromAddress(parameters->sender);
    if (player == -1)
    {
        manager->Loge("Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    ViewIDAllocator& allocator = manager->GetViewIDAllocator();
    uint32_t batch = allocator.AllocateBatch(player);
    NetBitStream arguments;
    arguments.Write(batch);
    if (manager->GetPeer().RPC("__RPCReceiveViewIDBatch", arguments, kNetHighPriority, kNetReliableOrdered, 0,
                               parameters->sender, false, false, 0))
        manager->LogF("Sent batch " + std::to_string(batch) + " of size " + std::to_string(allocator.GetBatchSize()) +
                      " to " + std::to_string(player) + "\n");
    else
        manager->Loge("Failed to send RPC batch to client!");
}

void RPCReceiveViewIDBatch(NetRPCParameters* parameters)
{
    NetworkManager* manager = ManagerOf(parameters);
    NetBitStream arguments(parameters->input, (parameters->numberOfBitsOfData + 7) / 8, parameters->numberOfBitsOfData);
    uint32_t batch = 0;
    if (arguments.Read(batch) && parameters->sender == manager->GetServerAddress())
    {
        manager->GetViewIDAllocator().FeedBatch(batch);
        manager->GetViewIDAllocator().DecrementOutstandingRequests();
    }
    else
        manager->Loge("Failed receiving RPC batch index");
}

void RPCNetworkInstantiate(NetRPCParameters* parameters)
{
    NetworkManager* manager = ManagerOf(parameters);
    NetBitStream arguments(parameters->input, (parameters->numberOfBitsOfData + 7) / 8, parameters->numberOfBitsOfData);
    int32_t group = 0;
    PlayerRecord* sender = manager->GetPlayerRecord(parameters->sender);
    if (!arguments.ReadS32BE(group) || sender == nullptr || group < 0 || group > 31 ||
        ((uint32_t(sender->receiveGroupMask) >> group) & 1u) == 0)
    {
        manager->LogI("Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    arguments.ResetReadPointer();
    manager->NetworkInstantiate(arguments, parameters->sender, parameters->remoteTimestamp);
    arguments.ResetReadPointer();
    manager->RelayRPC("__RPCNetworkInstantiate", 6, NetworkViewID(), group, parameters->remoteTimestamp,
                      parameters->sender, arguments);
}

void RPCNetworkDestroy(NetRPCParameters* parameters)
{
    NetworkManager* manager = ManagerOf(parameters);
    NetBitStream arguments(parameters->input, (parameters->numberOfBitsOfData + 7) / 8, parameters->numberOfBitsOfData);
    NetworkViewID viewID;
    if (!viewID.Read(arguments))
    {
        manager->Loge("Malformed Network.Destroy from " + parameters->sender.ToString());
        return;
    }
    manager->LogF("Network destroying view ID '" + viewID.ToString() + "'");
    int group = 0;
    if (NetworkViewRecord* view = manager->LookupNetworkView(viewID))
    {
        group = view->group;
        if (GameObject* gameObject = view->gameObject)
            DestroyObjectHighLevel(gameObject);
    }
    else
        manager->Loge("Couldn't perform remote Network.Destroy because the network view '" + viewID.ToString() +
                      "' could not be located.");
    arguments.ResetReadPointer();
    if (manager->GetPeerType() == NetworkManager::kServer)
        manager->SendRPCToPlayers("__RPCNetworkDestroy", arguments, kNetHighPriority, parameters->sender, false, 0,
                                  group);
}
} // namespace

void NetworkManager::InitializeClass()
{
}

void NetworkManager::CleanupClass()
{
}

void RegisterClass_NetworkManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<NetworkManager>(149, "NetworkManager", "");
    desc.initializeClass = &NetworkManager::InitializeClass;
    desc.cleanupClass = &NetworkManager::CleanupClass;
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
