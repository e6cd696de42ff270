#include "Runtime/Network/MasterServerInterface.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Utilities/Log.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cmath>
#include <cstdio>
#include <cstring>

DOROD_IMPLEMENT_OBJECT(MasterServerInterface)

const char* const MasterServerInterface::kDefaultMasterServerHost = "127.0.0.1";

namespace
{
const int kMasterLogModePlain = 4;
const int kMasterConnectAttempts = 12;
const int kMasterConnectIntervalMs = 500;
const double kMasterRegisterSpacing = 2.0;
const double kMasterIdleSeconds = 20.0;

MasterServerInterface::InterfaceAddressSource s_InterfaceSource = &GetInterfaceIPv4Addresses;

// The eight user columns of a host's row, in order.
const char* const kMasterColumnNames[8] = {"NAT", "Game name", "Connected players", "Player limit",
                                           "Password protected", "IP address", "Port", "Comment"};
const NetTableCell::Type kMasterColumnTypes[8] = {
    NetTableCell::kNumeric, NetTableCell::kString, NetTableCell::kNumeric, NetTableCell::kNumeric,
    NetTableCell::kNumeric, NetTableCell::kBinary, NetTableCell::kNumeric, NetTableCell::kString};

// A system address on the wire: the complemented IPv4 bytes as stored, then
// the port big-endian.
bool MasterReadAddress(NetBitStream& stream, NetSystemAddress& address)
{
    uint32_t complemented = 0;
    uint16_t port = 0;
    if (!stream.Read(complemented) || !stream.ReadU16BE(port))
        return false;
    address.binaryAddress = ~complemented;
    address.port = port;
    return true;
}

// A numeric cell as an int; values that are no finite int read as 0.
int MasterCellInt(const NetTableCell* cell)
{
    if (cell == nullptr || cell->isEmpty || cell->type != NetTableCell::kNumeric || !std::isfinite(cell->number) ||
        cell->number < -2147483648.0 || cell->number > 2147483647.0)
        return 0;
    return static_cast<int>(cell->number);
}

const NetTableCell* MasterCell(const NetTable::Row& row, const NetTable& table, size_t index, NetTableCell::Type type)
{
    if (index >= row.cells.size() || index >= table.columns.size() || table.columns[index].type != type ||
        row.cells[index].isEmpty)
        return nullptr;
    return &row.cells[index];
}

double MasterNow()
{
    return ConnectionTester::Now();
}
} // namespace

int CollectInterfaceIPv4Addresses(const ifaddrs* list, char (*entries)[16])
{
    std::memset(entries, 0, MasterServerInterface::kMaxInterfaceAddresses * 16);
    int count = 0;
    for (const ifaddrs* entry = list; entry != nullptr && count < MasterServerInterface::kMaxInterfaceAddresses;
         entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0)
            continue;
        const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        char text[16] = {};
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)) == nullptr)
        {
            std::fprintf(stderr, "%s: inet_ntop failed!\n", entry->ifa_name != nullptr ? entry->ifa_name : "");
            continue;
        }
        if (std::strcmp(text, "127.0.0.1") == 0)
            continue;
        std::memcpy(entries[count], text, sizeof(text));
        ++count;
    }
    return count;
}

int GetInterfaceIPv4Addresses(char (*entries)[16])
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        std::memset(entries, 0, MasterServerInterface::kMaxInterfaceAddresses * 16);
        std::fprintf(stderr, "Error getting interface addresses\n");
        return 0;
    }
    const int count = CollectInterfaceIPv4Addresses(list, entries);
    freeifaddrs(list);
    return count;
}

MasterServerInterface* GetMasterServerInterfacePtr()
{
    return static_cast<MasterServerInterface*>(GetGameManager(kMasterServerInterface));
}

MasterServerInterface::MasterServerInterface(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Peer(new NetPeer)
    , m_Connecting(false)
    , m_QueryPending(false)
    , m_HostUpdateWaiting(false)
    , m_RowID(-1)
    , m_Registered(false)
    , m_LastUpdateTime(-1.0e9)
    , m_RequestPrefix{2, 0, 0}
    , m_UpdateInterval(10)
    , m_DedicatedServer(false)
    , m_LastActivityTime(MasterNow())
{
    m_MasterServerAddress.binaryAddress = 0;
    m_MasterServerAddress.port = kDefaultMasterServerPort;
    for (int i = 0; i < 8; ++i)
    {
        NetDatabaseClient::Cell cell;
        cell.column = kMasterColumnNames[i];
        cell.value.type = kMasterColumnTypes[i];
        m_Cells.push_back(cell);
    }
}

MasterServerInterface::~MasterServerInterface() = default;

void MasterServerInterface::SetInterfaceAddressSource(InterfaceAddressSource source)
{
    s_InterfaceSource = source != nullptr ? source : &GetInterfaceIPv4Addresses;
}

int MasterServerInterface::DebugLevel() const
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetDebugLevel() : 0;
}

void MasterServerInterface::LogE(const std::string& text) const
{
    LogString(text.c_str(), __FILE__, __LINE__, kLogModeError, GetInstanceID());
}

void MasterServerInterface::Loge(const std::string& text) const
{
    if (DebugLevel() >= 0)
        LogString(text.c_str(), __FILE__, __LINE__, kLogModeError, GetInstanceID());
}

void MasterServerInterface::LogL(const std::string& text) const
{
    LogString(text.c_str(), __FILE__, __LINE__, kMasterLogModePlain, GetInstanceID());
}

void MasterServerInterface::LogI(const std::string& text) const
{
    if (DebugLevel() >= 1)
        LogString(text.c_str(), __FILE__, __LINE__, kMasterLogModePlain, GetInstanceID());
}

void MasterServerInterface::LogF(const std::string& text) const
{
    if (DebugLevel() >= 2)
        LogString(text.c_str(), __FILE__, __LINE__, kMasterLogModePlain, GetInstanceID());
}

void MasterServerInterface::SendEvent(const MessageIdentifier& message, int argument)
{
    NetworkManager::BroadcastScriptMessage(message, argument);
}

void MasterServerInterface::CleanupBeforeDestroy()
{
    m_QueryClient.Detach();
    m_RegistrationClient.Detach();
    m_Peer.reset();
    Super::CleanupBeforeDestroy();
}

void MasterServerInterface::OnQuit()
{
    if (m_Peer != nullptr)
        m_Peer->Shutdown(100, 0, kNetLowPriority);
    m_HostList.clear();
    m_MasterServerAddress.binaryAddress = 0;
    m_MasterServerAddress.port = kDefaultMasterServerPort;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Connecting = false;
    m_QueryPending = false;
    m_HostUpdateWaiting = false;
    m_RowID = -1;
    m_Registered = false;
    m_UpdateInterval = 10;
    m_DedicatedServer = false;
}

void MasterServerInterface::SetMasterServerAddress(const NetSystemAddress& address)
{
    m_MasterServerAddress = address;
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->SetMasterServerAddress(address);
}

bool MasterServerInterface::ResolveMasterServerAddress()
{
    if (m_MasterServerAddress.binaryAddress == 0)
    {
        uint32_t binary = 0;
        bool resolved = NetSystemAddress::FromText(kDefaultMasterServerHost, binary);
        if (!resolved)
        {
            addrinfo hints = {};
            hints.ai_family = AF_INET;
            addrinfo* found = nullptr;
            if (getaddrinfo(kDefaultMasterServerHost, nullptr, &hints, &found) == 0 && found != nullptr)
            {
                binary = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
                resolved = true;
            }
            if (found != nullptr)
                freeaddrinfo(found);
        }
        if (!resolved)
        {
            LogE("Cannot resolve master server address, you must be connected to the internet before using it or set "
                 "the address to something accessible to you.");
            return false;
        }
        NetSystemAddress address = m_MasterServerAddress;
        address.binaryAddress = binary;
        SetMasterServerAddress(address);
    }
    else if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->SetMasterServerAddress(m_MasterServerAddress);
    return true;
}

bool MasterServerInterface::GamePeerConnected()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return false;
    NetPeer& peer = manager->GetPeer();
    if (peer.IsActive() && peer.IsConnected(m_MasterServerAddress))
        return true;
    if (!peer.Connect(m_MasterServerAddress.ToString(false), m_MasterServerAddress.port, "", kMasterConnectAttempts,
                      kMasterConnectIntervalMs))
    {
        LogE("Internal error while attempting to connect to master server\n");
        SendEvent(kOnFailedToConnectToMasterServer, -5);
    }
    LogI("Attempting to connect to master server at " + m_MasterServerAddress.ToString(false) + ":" +
         std::to_string(m_MasterServerAddress.port));
    m_Connecting = true;
    return false;
}

bool MasterServerInterface::RefreshCells()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return false;
    char entries[kMaxInterfaceAddresses][16];
    const int count = s_InterfaceSource(entries);
    if (count <= 0)
        LogE("Could not retrieve internal IP address. Host registration failed.");
    const int extra = m_DedicatedServer ? 0 : 1;
    NetPeer& peer = manager->GetPeer();
    std::vector<NetTableCell> values = {
        NetTableCell::Numeric(manager->GetUseNat() ? 1.0 : 0.0),
        NetTableCell::String(m_GameName),
        NetTableCell::Numeric(double(manager->GetPlayers().size()) + extra),
        NetTableCell::Numeric(double(manager->GetMaxConnections()) + extra),
        NetTableCell::Numeric(peer.GetIncomingPassword().empty() ? 0.0 : 1.0),
        NetTableCell::Binary(std::vector<uint8_t>(&entries[0][0], &entries[0][0] + (count > 0 ? count : 0) * 16)),
        NetTableCell::Numeric(double(peer.GetInternalID().port)),
        NetTableCell::String(m_Comment),
    };
    bool changed = false;
    for (size_t i = 0; i < values.size(); ++i)
        changed = changed || !(m_Cells[i].value == values[i]);
    if (!changed)
        return false;
    for (size_t i = 0; i < values.size(); ++i)
        m_Cells[i].value = values[i];
    return true;
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    const double now = MasterNow();
    if (m_Connecting || m_LastUpdateTime > now - kMasterRegisterSpacing)
        return;
    NetworkManager* manager = GetNetworkManagerPtr();
    if (gameType.empty())
    {
        LogE("Empty game type given during host registration, aborting");
        SendEvent(kOnMasterServerEvent, 0);
        return;
    }
    if (gameName.empty())
    {
        LogE("Empty game name given during host registration, aborting");
        SendEvent(kOnMasterServerEvent, 1);
        return;
    }
    if (manager == nullptr || !manager->GetPeer().IsActive() || manager->GetPeer().GetInternalID().port == 0)
    {
        LogE("It's not possible to register a host until it is running.");
        SendEvent(kOnMasterServerEvent, 2);
        return;
    }
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    if (!ResolveMasterServerAddress())
        return;
    m_RegistrationClient.Attach(&manager->GetPeer());
    if (!GamePeerConnected())
        return;

    RefreshCells();
    m_LastUpdateTime = now;
    m_RegistrationClient.UpdateRow(m_RequestPrefix, m_GameType, 1, false, 0, m_Cells, m_MasterServerAddress);
    const bool nat = m_Cells[0].value.number != 0.0;
    const bool password = m_Cells[4].value.number != 0.0;
    LogF(std::string("Sent host registration to master server, registering a ") + (nat ? "" : "non-") +
         "NAT assisted game as\n \"" + m_GameName + "\", " + std::to_string(MasterCellInt(&m_Cells[2].value)) + ", " +
         std::to_string(MasterCellInt(&m_Cells[3].value)) + ", " +
         (password ? "password protected" : "not password protected") + ", \"" + m_Comment + "\"");
    m_Registered = true;
}

void MasterServerInterface::SendHostUpdate()
{
    if (m_HostUpdateWaiting)
    {
        LogI("Still waiting for a master server reponse to another host update, ignoring this update.");
        return;
    }
    if (!GamePeerConnected() || !RefreshCells())
        return;
    m_LastUpdateTime = MasterNow();
    if (m_RowID != -1)
    {
        m_RegistrationClient.UpdateRow(m_RequestPrefix, m_GameType, 1, true, static_cast<uint32_t>(m_RowID), m_Cells,
                                       m_MasterServerAddress);
        LogI("Sent host update to master server with identifier " + std::to_string(m_RowID));
    }
    else
    {
        m_RegistrationClient.UpdateRow(m_RequestPrefix, m_GameType, 1, false, 0, m_Cells, m_MasterServerAddress);
        LogI("Sent new host update to master server");
    }
    m_Registered = true;
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    m_LastActivityTime = MasterNow();
    if (m_QueryPending || m_Peer == nullptr)
        return;
    if (gameType.empty())
    {
        LogE("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    if (!ResolveMasterServerAddress())
        return;
    if (m_Peer->IsActive() && m_Peer->IsConnected(m_MasterServerAddress))
    {
        m_QueryClient.QueryTable(m_RequestPrefix, m_GameType, m_MasterServerAddress);
        return;
    }
    if (!m_Peer->IsActive() && !m_Peer->Startup(1, 0, 30))
    {
        SendEvent(kOnFailedToConnectToMasterServer, -2);
        return;
    }
    m_QueryClient.Attach(m_Peer.get());
    if (!m_Peer->Connect(m_MasterServerAddress.ToString(false), m_MasterServerAddress.port, "", kMasterConnectAttempts,
                         kMasterConnectIntervalMs))
    {
        if (m_Peer->NumberOfConnections() < m_Peer->GetMaximumIncomingConnections())
        {
            LogE("Internal error while attempting to connect to master server.");
            SendEvent(kOnFailedToConnectToMasterServer, -3);
        }
        else
            LogE("Internal error while connecting to master server. Too many connected peers.");
    }
    m_QueryPending = true;
}

void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        if (manager->GetPeer().IsConnected(m_MasterServerAddress))
            m_RegistrationClient.RemoveRow(m_RequestPrefix, m_GameType, static_cast<uint32_t>(m_RowID),
                                           m_MasterServerAddress);
        if (manager->GetPeerType() == NetworkManager::kServer)
            m_RegistrationClient.Detach();
    }
    m_RowID = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::NetworkUpdate()
{
    if (m_Peer == nullptr)
        return;
    const double now = MasterNow();
    if (m_UpdateInterval > 0 && m_Registered && now - m_LastUpdateTime > m_UpdateInterval && m_GameName.size() >= 2 &&
        !m_Connecting)
        SendHostUpdate();
    if (!m_Peer->IsActive())
        return;
    if (!m_Registered && !m_Connecting && now > m_LastActivityTime + kMasterIdleSeconds)
        m_Peer->Shutdown(50, 0, kNetLowPriority);
    while (m_Peer != nullptr)
    {
        NetPacket* packet = m_Peer->Receive();
        if (packet == nullptr)
            break;
        ProcessPacket(*packet);
        // A handler may have shut the peer down (a redirect restarts it).
        m_Peer->DeallocatePacket(packet);
    }
}

void MasterServerInterface::ProcessPacket(const NetPacket& packet)
{
    // An empty packet carries no identifier.
    if (packet.data.empty())
        return;
    NetBitStream input(packet.data.data(), packet.data.size(), packet.bitSize);
    uint8_t identifier = 0;
    input.ReadU8(identifier);
    if (identifier == kNetIDTimestamp)
    {
        uint64_t time = 0;
        if (!input.ReadU64BE(time) || !input.ReadU8(identifier))
        {
            Loge("Unknown message from master server (" + packet.systemAddress.ToString() + ") 27");
            return;
        }
    }
    const std::string from = packet.systemAddress.ToString();
    NetworkManager* manager = GetNetworkManagerPtr();
    switch (identifier)
    {
        case kNetIDConnectionRequestAccepted:
            LogI("Connected to master server at " + from);
            if (m_Connecting)
            {
                m_Connecting = false;
                const std::string type = m_GameType, name = m_GameName, comment = m_Comment;
                RegisterHost(type, name, comment);
            }
            if (m_QueryPending)
            {
                m_QueryPending = false;
                const std::string type = m_GameType;
                QueryHostList(type);
            }
            if (m_HostUpdateWaiting)
            {
                m_HostUpdateWaiting = false;
                SendHostUpdate();
            }
            break;
        case kNetIDConnectionAttemptFailed:
            LogE("Failed to connect to master server at " + from);
            SendEvent(kOnFailedToConnectToMasterServer, kNetIDConnectionAttemptFailed);
            m_Connecting = false;
            m_HostUpdateWaiting = false;
            break;
        case kNetIDAlreadyConnected:
            Loge("Already connected to the master server, the server probably hasn't cleaned up because of an abrupt "
                 "disconnection.");
            SendEvent(kOnFailedToConnectToMasterServer, kNetIDAlreadyConnected);
            m_QueryPending = false;
            break;
        case kNetIDDisconnectionNotification:
            LogI("Disconnected from master server");
            SendEvent(kOnDisconnectedFromMasterServer, kNetIDDisconnectionNotification);
            m_QueryPending = false;
            break;
        case kNetIDConnectionLost:
            if (manager != nullptr && manager->GetPeerType() == NetworkManager::kServer)
            {
                LogI("Lost connection to master server, reconnecting and resending host info");
                m_Connecting = false;
                m_HostUpdateWaiting = false;
                SendHostUpdate();
            }
            else
            {
                LogE("Connection with master server lost");
                SendEvent(kOnDisconnectedFromMasterServer, kNetIDConnectionLost);
                m_QueryPending = false;
            }
            break;
        case kNetIDConnectionBanned:
            LogE("Temporarily banned from the master server");
            SendEvent(kOnFailedToConnectToMasterServer, kNetIDConnectionBanned);
            break;
        case 78:
            ProcessHostList(input);
            break;
        case 79:
            LogE("Unkown game type");
            break;
        case 80:
            LogE("Incorrect master server password");
            break;
        case 200:
        {
            uint32_t rowID = 0;
            if (!input.ReadU32BE(rowID))
            {
                Loge("Unknown message from master server (" + from + ") 200");
                break;
            }
            LogI("Received identifier " + std::to_string(rowID) + " from master server");
            SendEvent(kOnMasterServerEvent, 3);
            m_RowID = static_cast<int>(rowID);
            break;
        }
        case 201:
            ProcessRedirect(input);
            break;
        case 202:
        {
            int32_t length = 0;
            if (!input.ReadS32BE(length) || length < 1)
                break;
            // The text is at most what the packet holds.
            const size_t left = input.GetNumberOfUnreadBits() / 8;
            std::string text(static_cast<size_t>(length) < left ? static_cast<size_t>(length) : left, '\0');
            if (!text.empty())
                input.ReadBytes(&text[0], text.size());
            LogL("Message from master server: " + text);
            break;
        }
        default:
            Loge("Unknown message from master server (" + from + ") " + std::to_string(identifier));
            break;
    }
}

void MasterServerInterface::ProcessHostList(NetBitStream& input)
{
    LogI("Incoming host list query response from master server.");
    NetTable table;
    const bool decoded = table.Deserialize(input);
    m_HostList.clear();
    if (decoded)
    {
        for (const NetTable::Row& row : table.rows)
        {
            const NetTableCell* name = MasterCell(row, table, 5, NetTableCell::kString);
            const NetTableCell* addresses = MasterCell(row, table, 9, NetTableCell::kBinary);
            const NetTableCell* port = MasterCell(row, table, 10, NetTableCell::kNumeric);
            const NetTableCell* guid = MasterCell(row, table, 12, NetTableCell::kString);
            if (name == nullptr || addresses == nullptr || MasterCellInt(port) == 0 || guid == nullptr)
            {
                LogE("Received malformed data in the host list from the master server\n");
                continue;
            }
            HostData host;
            host.useNat = MasterCellInt(MasterCell(row, table, 4, NetTableCell::kNumeric));
            host.gameType = m_GameType;
            host.gameName = name->text;
            host.connectedPlayers = MasterCellInt(MasterCell(row, table, 6, NetTableCell::kNumeric));
            host.playerLimit = MasterCellInt(MasterCell(row, table, 7, NetTableCell::kNumeric));
            host.passwordProtected = MasterCellInt(MasterCell(row, table, 8, NetTableCell::kNumeric)) != 0;
            host.port = MasterCellInt(port);
            if (const NetTableCell* comment = MasterCell(row, table, 11, NetTableCell::kString))
                host.comment = comment->text;
            host.guid = guid->text;
            const std::vector<uint8_t>& bytes = addresses->bytes;
            if (bytes.size() % 16 != 0)
            {
                char text[96];
                std::snprintf(text, sizeof(text), "Malformed data inside IP information packet. Size was %f",
                              static_cast<double>(bytes.size()));
                LogE(text);
            }
            else
            {
                // An entry may fill its 16 bytes without a terminating zero.
                for (size_t at = 0; at < bytes.size(); at += 16)
                {
                    const char* entry = reinterpret_cast<const char*>(bytes.data() + at);
                    host.IP.emplace_back(entry, strnlen(entry, 16));
                }
            }
            m_HostList.push_back(host);
        }
    }
    SendEvent(kOnMasterServerEvent, 4);
}

void MasterServerInterface::ProcessRedirect(NetBitStream& input)
{
    NetSystemAddress master, facilitator;
    if (!MasterReadAddress(input, master) || !MasterReadAddress(input, facilitator))
    {
        Loge("Unknown message from master server (" + m_MasterServerAddress.ToString() + ") 201");
        return;
    }
    NetworkManager* manager = GetNetworkManagerPtr();
    const NetSystemAddress previous = m_MasterServerAddress;
    if (manager != nullptr)
    {
        manager->ChangeFacilitator(facilitator);
        manager->SetPreviousMasterServerAddress(previous);
    }
    SetMasterServerAddress(master);
    m_Connecting = false;
    m_HostUpdateWaiting = false;
    if (manager != nullptr && manager->GetPeerType() == NetworkManager::kServer)
    {
        manager->GetPeer().CloseConnection(previous, true, 0, kNetLowPriority);
        LogI("Redirecting master server host updates to " + master.ToString());
        LogI("Changing facilitator location to " + facilitator.ToString());
        SendHostUpdate();
        return;
    }
    LogI("Redirecting master server host list queries to " + master.ToString());
    LogI("Changing facilitator location to " + facilitator.ToString());
    if (m_Peer != nullptr)
        m_Peer->Shutdown(200, 0, kNetLowPriority);
    m_QueryClient.Detach();
    m_QueryPending = false;
    const std::string type = m_GameType;
    QueryHostList(type);
}

void RegisterClass_MasterServerInterface()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<MasterServerInterface>(155, "MasterServerInterface", "");
    RegisterEngineClass(desc);
}
