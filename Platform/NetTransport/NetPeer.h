// The transport under the legacy multiplayer layer: peers in one process
// that reach each other at 127.0.0.1 through a registry of ports, with the
// calls the engine makes of a datagram peer (start-up, connect, send with
// priority, reliability and ordering channel, receive, close, named RPCs).
// Delivery is immediate, ordered and lossless; tests inject refusals,
// disconnects and losses, and set the clock. A real transport replaces this
// file pair behind the same calls.
//
// Main thread only: nothing here starts a thread or locks.
#pragma once

#include "Platform/NetTransport/NetBitStream.h"
#include "Platform/NetTransport/NetTable.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

// An IPv4 address (network order, as stored) and a port.
struct NetSystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFFu;
    uint16_t port = 0xFFFF;

    static NetSystemAddress Loopback(uint16_t port);
    bool IsUnassigned() const { return binaryAddress == 0xFFFFFFFFu && port == 0xFFFF; }
    // "a.b.c.d:port"; "a.b.c.d" without the port.
    std::string ToString(bool withPort = true) const;
    // Parses "a.b.c.d" (and "localhost"); false otherwise.
    static bool FromText(const std::string& host, uint32_t& binaryAddress);

    friend bool operator==(const NetSystemAddress& a, const NetSystemAddress& b)
    {
        return a.binaryAddress == b.binaryAddress && a.port == b.port;
    }
    friend bool operator!=(const NetSystemAddress& a, const NetSystemAddress& b) { return !(a == b); }
    friend bool operator<(const NetSystemAddress& a, const NetSystemAddress& b)
    {
        return a.binaryAddress != b.binaryAddress ? a.binaryAddress < b.binaryAddress : a.port < b.port;
    }
};

// A peer's GUID; its text is the decimal value.
struct NetGUID
{
    uint64_t g = 0;
    std::string ToString() const { return std::to_string(g); }
};

struct NetPacket
{
    NetSystemAddress systemAddress;
    NetGUID guid;
    std::vector<uint8_t> data;
    size_t bitSize = 0;

    size_t length() const { return data.size(); }
};

enum NetPriority { kNetSystemPriority = 0, kNetHighPriority = 1, kNetMediumPriority = 2, kNetLowPriority = 3 };
enum NetReliability
{
    kNetUnreliable = 0,
    kNetUnreliableSequenced = 1,
    kNetReliable = 2,
    kNetReliableOrdered = 3,
    kNetReliableSequenced = 4
};

// The transport's own message identifiers the engine reads.
enum NetMessageID : uint8_t
{
    kNetIDConnectedPing = 1,
    kNetIDRPC = 11,
    kNetIDConnectionRequestAccepted = 14,
    kNetIDConnectionAttemptFailed = 15,
    kNetIDAlreadyConnected = 16,
    kNetIDNewIncomingConnection = 17,
    kNetIDNoFreeIncomingConnections = 18,
    kNetIDDisconnectionNotification = 19,
    kNetIDConnectionLost = 20,
    kNetIDRSAPublicKeyMismatch = 21,
    kNetIDConnectionBanned = 22,
    kNetIDInvalidPassword = 23,
    kNetIDModifiedPacket = 26,
    kNetIDTimestamp = 27,
    kNetIDPong = 28,
};

class NetPeer;

// The NAT punch-through plug-in, as a stub: its requests are recorded for
// tests, which inject the facilitator's answers (69, 71, 73, 74) as packets.
class NetNatPunchthroughClient
{
public:
    struct Request
    {
        NetGUID target;
        NetSystemAddress facilitator;
    };
    void Attach(NetPeer* peer) { m_Peer = peer; }
    void Detach() { m_Peer = nullptr; }
    bool IsAttached() const { return m_Peer != nullptr; }
    // Asks the facilitator to open the NAT to target; false while detached.
    bool OpenNAT(const NetGUID& target, const NetSystemAddress& facilitator)
    {
        if (m_Peer == nullptr)
            return false;
        m_Requests.push_back({target, facilitator});
        return true;
    }
    const std::vector<Request>& GetRequests() const { return m_Requests; }

private:
    NetPeer* m_Peer = nullptr;
    std::vector<Request> m_Requests;
};

// The database plug-in's client, as a stub: the table requests it would send
// to a master server are recorded for tests, which inject the answers (78
// with a table, 79, 80) as packets. Requests while detached are dropped.
class NetDatabaseClient
{
public:
    enum RequestKind { kUpdateRow, kRemoveRow, kQueryTable };
    struct Cell
    {
        std::string column;
        NetTableCell value;
    };
    struct Request
    {
        RequestKind kind;
        std::vector<uint8_t> prefix;
        std::string table;
        int updateMode = 0;
        bool hasRowID = false;
        uint32_t rowID = 0;
        std::vector<Cell> cells;
        NetSystemAddress to;
    };
    void Attach(NetPeer* peer) { m_Peer = peer; }
    void Detach() { m_Peer = nullptr; }
    bool IsAttached() const { return m_Peer != nullptr; }
    NetPeer* GetPeer() const { return m_Peer; }
    bool UpdateRow(const std::vector<uint8_t>& prefix, const std::string& table, int updateMode, bool hasRowID,
                   uint32_t rowID, const std::vector<Cell>& cells, const NetSystemAddress& to)
    {
        return Record({kUpdateRow, prefix, table, updateMode, hasRowID, rowID, cells, to});
    }
    bool RemoveRow(const std::vector<uint8_t>& prefix, const std::string& table, uint32_t rowID,
                   const NetSystemAddress& to)
    {
        return Record({kRemoveRow, prefix, table, 0, true, rowID, {}, to});
    }
    bool QueryTable(const std::vector<uint8_t>& prefix, const std::string& table, const NetSystemAddress& to)
    {
        return Record({kQueryTable, prefix, table, 0, false, 0, {}, to});
    }
    const std::vector<Request>& GetRequests() const { return m_Requests; }
    void ClearRequests() { m_Requests.clear(); }

private:
    bool Record(const Request& request)
    {
        if (m_Peer == nullptr)
            return false;
        m_Requests.push_back(request);
        return true;
    }
    NetPeer* m_Peer = nullptr;
    std::vector<Request> m_Requests;
};

// What a registered RPC function receives.
struct NetRPCParameters
{
    const uint8_t* input = nullptr;
    size_t numberOfBitsOfData = 0;
    NetSystemAddress sender;
    uint64_t remoteTimestamp = 0;
    const char* functionName = nullptr;
    NetPeer* recipient = nullptr;
    void* userData = nullptr;
};
typedef void (*NetRPCFunction)(NetRPCParameters* parameters);

class NetPeer
{
public:
    // One send, as tests observe it.
    struct SentRecord
    {
        NetSystemAddress to;
        bool broadcast;
        NetPriority priority;
        NetReliability reliability;
        int channel;
        std::vector<uint8_t> data;
        size_t bitSize;
    };

    NetPeer();
    ~NetPeer();
    NetPeer(const NetPeer&) = delete;
    NetPeer& operator=(const NetPeer&) = delete;

    // Listens on port (0: the next free one from 50000) for at most
    // maxConnections incoming connections; false when the port is taken or
    // the peer already runs.
    bool Startup(int maxConnections, uint16_t port, int sleepMs);
    // Starts a connection to host:port. False for a peer not started, a host
    // that is not a loopback address or an attempt count below 1. The answer
    // arrives as a packet: 14 accepted, 15 nobody listens, 16 already
    // connected, 18 full, 23 wrong password.
    bool Connect(const std::string& host, uint16_t port, const std::string& password, int attempts, int intervalMs);
    // Drops the connection; with notify the far end receives 19.
    void CloseConnection(const NetSystemAddress& address, bool notify, int channel = 0, NetPriority priority = kNetLowPriority);
    // Closes every connection (the far ends receive 19 when waitMs is above
    // 0, 20 otherwise), stops listening and drops queued packets.
    void Shutdown(int waitMs, int channel = 0, NetPriority priority = kNetLowPriority);

    bool IsActive() const { return m_Active; }
    int NumberOfConnections() const { return static_cast<int>(m_Connections.size()); }
    bool IsConnected(const NetSystemAddress& address) const { return m_Connections.count(address) != 0; }
    NetSystemAddress GetInternalID() const;
    NetSystemAddress GetExternalID() const { return GetInternalID(); }
    NetGUID GetGUID() const { return m_GUID; }
    int GetMaximumIncomingConnections() const { return m_MaxConnections; }

    void SetIncomingPassword(const std::string& password) { m_IncomingPassword = password; }
    const std::string& GetIncomingPassword() const { return m_IncomingPassword; }
    void DisableSecurity() { m_Security = false; }
    void EnableSecurity() { m_Security = true; }
    bool IsSecurityOn() const { return m_Security; }

    // Sends the stream to address, or with broadcast to every connection but
    // address (unassigned: all). False when nothing is connected there.
    bool Send(const NetBitStream& stream, NetPriority priority, NetReliability reliability, int channel,
              const NetSystemAddress& address, bool broadcast);
    // The oldest queued packet, or null. Return it with DeallocatePacket.
    NetPacket* Receive();
    void DeallocatePacket(NetPacket* packet);
    size_t QueuedPacketCount() const { return m_Incoming.size(); }

    // Named RPCs: registered functions are called for packets of 11 through
    // HandleRPCPacket (automatic dispatch is off).
    void RegisterRPC(const std::string& name, NetRPCFunction function, void* userData);
    bool IsRPCRegistered(const std::string& name) const { return m_RPCs.count(name) != 0; }
    // Sends a packet of 11 carrying the name, the argument bits and, with
    // includeTimestamp, the timestamp.
    bool RPC(const std::string& name, const NetBitStream& arguments, NetPriority priority, NetReliability reliability,
             int channel, const NetSystemAddress& address, bool broadcast, bool includeTimestamp, uint64_t timestamp);
    // Decodes a packet of 11 and calls its function; false with a failure
    // text for a malformed packet or an unregistered name.
    bool HandleRPCPacket(const NetPacket& packet, std::string& failure);
    // The packet of 11 that RPC sends, for callers that wrap it (a relay).
    static void BuildRPCPacket(const std::string& name, const NetBitStream& arguments, bool includeTimestamp,
                               uint64_t timestamp, NetBitStream& packet);
    // Decodes a packet of 11 without calling anything.
    static bool DecodeRPC(const NetPacket& packet, std::string& name, NetBitStream& arguments, bool& hasTimestamp,
                          uint64_t& timestamp);

    // Test seams: a packet from address arrives as given; the connection to
    // address ends with 19 (disconnect) or 20 (loss) delivered here; every
    // send is recorded.
    void InjectPacket(const std::vector<uint8_t>& bytes, const NetSystemAddress& from);
    void InjectDisconnect(const NetSystemAddress& address, uint8_t identifier);
    const std::vector<SentRecord>& GetSentLog() const { return m_SentLog; }
    void ClearSentLog() { m_SentLog.clear(); }

    // The transport clock in ms; tests set it.
    static uint64_t GetTime();
    static void SetTime(uint64_t milliseconds);
    // Yields the thread for ms (a no-op here: nothing runs beside).
    static void Sleep(int ms) { (void)ms; }

private:
    void Deliver(uint8_t identifier, const NetSystemAddress& from, const NetGUID& guid);
    void DeliverBytes(const std::vector<uint8_t>& bytes, size_t bitSize, const NetSystemAddress& from, const NetGUID& guid);
    void DropConnection(const NetSystemAddress& address);

    bool m_Active = false;
    int m_MaxConnections = 0;
    int m_IncomingCount = 0;
    uint16_t m_Port = 0;
    bool m_Security = true;
    std::string m_IncomingPassword;
    NetGUID m_GUID;
    // Connected far ends by address, with whether they connected to us.
    std::map<NetSystemAddress, bool> m_Connections;
    std::deque<std::unique_ptr<NetPacket>> m_Incoming;
    struct RegisteredRPC
    {
        NetRPCFunction function;
        void* userData;
    };
    std::map<std::string, RegisteredRPC> m_RPCs;
    std::vector<SentRecord> m_SentLog;
};
