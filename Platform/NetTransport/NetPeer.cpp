/*
 * Simulates a network inside one process: started peers register under their port, and a connect,
 * send or close finds the other peer in that registry and changes it directly. Results come back
 * as packets queued on the receiving peer, which its owner collects with Receive. Startup has to
 * come before Connect and Send, and Shutdown, which the destructor also runs, takes the peer out
 * of the registry. Remote calls are ordinary packets built by BuildRPCPacket and unpacked by
 * HandleRPCPacket. The clock is shared by all peers and moves only through SetTime.
 */
#include "Platform/NetTransport/NetPeer.h"

#include <cstdio>
#include <cstring>

namespace
{
// 127.0.0.1 as stored: network order in memory.
uint32_t LoopbackBinary()
{
    const uint8_t bytes[4] = {127, 0, 0, 1};
    uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

std::map<uint16_t, NetPeer*>& PortRegistry()
{
    // Holds plain pointers to peers it does not own; an entry is valid only because Shutdown
    // erases it before its peer is gone.
    static std::map<uint16_t, NetPeer*> registry;
    return registry;
}

uint64_t& Clock()
{
    static uint64_t milliseconds = 0;
    return milliseconds;
}

uint64_t& GUIDCounter()
{
    // Incremented before use, so the first peer gets 0x1001 and no two peers in a process share a
    // number.
    static uint64_t counter = 0x1000;
    return counter;
}

const uint16_t kFirstFreePort = 50000;
} // namespace

NetSystemAddress NetSystemAddress::Loopback(uint16_t port)
{
    NetSystemAddress address;
    address.binaryAddress = LoopbackBinary();
    address.port = port;
    return address;
}

std::string NetSystemAddress::ToString(bool withPort) const
{
    uint8_t bytes[4];
    std::memcpy(bytes, &binaryAddress, 4);
    char text[32];
    if (withPort)
        std::snprintf(text, sizeof(text), "%u.%u.%u.%u:%u", bytes[0], bytes[1], bytes[2], bytes[3], unsigned(port));
    else
        std::snprintf(text, sizeof(text), "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

bool NetSystemAddress::FromText(const std::string& host, uint32_t& binaryAddress)
{
    if (host == "localhost")
    {
        binaryAddress = LoopbackBinary();
        return true;
    }
    unsigned parts[4];
    char tail = 0;
    if (std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4)
        return false;
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
    {
        if (parts[i] > 255)
            return false;
        bytes[i] = static_cast<uint8_t>(parts[i]);
    }
    // Written only once all four parts have passed, so a failed parse leaves the caller's value
    // alone.
    std::memcpy(&binaryAddress, bytes, 4);
    return true;
}

NetPeer::NetPeer()
{
    m_GUID.g = ++GUIDCounter();
}

NetPeer::~NetPeer()
{
    // Needed so that the registry keeps no pointer to a destroyed peer. The wait of 0 makes the
    // connected peers see a lost connection, not a polite disconnect.
    Shutdown(0);
}

bool NetPeer::Startup(int maxConnections, uint16_t port, int sleepMs)
{
    (void)sleepMs;
    // A running peer keeps its port and connections; it has to be shut down before it can start on
    // another port.
    if (m_Active)
        return false;
    std::map<uint16_t, NetPeer*>& registry = PortRegistry();
    if (port == 0)
    {
        port = kFirstFreePort;
        // With 50000 and 50001 taken, this picks 50002. Stopping at 0xFFFF keeps the 16-bit port
        // from wrapping to 0, and if that last port is taken too, the check below fails the start.
        while (registry.count(port) != 0 && port != 0xFFFF)
            ++port;
    }
    if (registry.count(port) != 0)
        return false;
    registry[port] = this;
    m_Port = port;
    // Limits incoming connections only. A negative limit counts as 0, so such a peer can still
    // connect out but accepts nobody.
    m_MaxConnections = maxConnections < 0 ? 0 : maxConnections;
    m_IncomingCount = 0;
    m_Active = true;
    return true;
}

NetSystemAddress NetPeer::GetInternalID() const
{
    if (!m_Active)
        return NetSystemAddress();
    return NetSystemAddress::Loopback(m_Port);
}

bool NetPeer::Connect(const std::string& host, uint16_t port, const std::string& password, int attempts, int intervalMs)
{
    (void)intervalMs;
    uint32_t binary;
    // False means that no attempt was made and no packet will come. Past this point the call
    // returns true, even for a refusal, and the outcome is the packet queued on this peer.
    if (!m_Active || attempts < 1 || !NetSystemAddress::FromText(host, binary) || binary != LoopbackBinary())
        return false;
    NetSystemAddress target = NetSystemAddress::Loopback(port);
    std::map<uint16_t, NetPeer*>& registry = PortRegistry();
    auto found = registry.find(port);
    NetGUID none;
    // Nobody on the port and the peer's own port are answered alike, so a peer never holds a
    // connection to itself.
    if (found == registry.end() || found->second == this)
    {
        Deliver(kNetIDConnectionAttemptFailed, target, none);
        return true;
    }
    NetPeer* remote = found->second;
    // The refusals are tested in a fixed order: an existing connection is reported before a full
    // peer, and a full peer before a wrong password.
    if (IsConnected(target))
    {
        Deliver(kNetIDAlreadyConnected, target, remote->m_GUID);
        return true;
    }
    if (remote->m_IncomingCount >= remote->m_MaxConnections)
    {
        Deliver(kNetIDNoFreeIncomingConnections, target, remote->m_GUID);
        return true;
    }
    if (password != remote->m_IncomingPassword)
    {
        Deliver(kNetIDInvalidPassword, target, remote->m_GUID);
        return true;
    }
    NetSystemAddress self = GetInternalID();
    // The flag records who was called: false on the side that connected out, true on the side that
    // accepted. Only entries marked true count against the incoming limit, so both maps and the
    // remote's count have to change together.
    m_Connections[target] = false;
    remote->m_Connections[self] = true;
    ++remote->m_IncomingCount;
    remote->Deliver(kNetIDNewIncomingConnection, self, m_GUID);
    Deliver(kNetIDConnectionRequestAccepted, target, remote->m_GUID);
    return true;
}

void NetPeer::DropConnection(const NetSystemAddress& address)
{
    auto found = m_Connections.find(address);
    if (found == m_Connections.end())
        return;
    // Gives back an incoming slot only for a connection that took one; dropping an outgoing one
    // leaves the count alone.
    if (found->second)
        --m_IncomingCount;
    m_Connections.erase(found);
}

void NetPeer::CloseConnection(const NetSystemAddress& address, bool notify, int channel, NetPriority priority)
{
    (void)channel;
    (void)priority;
    if (!IsConnected(address))
        return;
    // Both ends are removed here, whatever notify says; without notify, the remote's entry
    // disappears but no packet tells it so. This peer gets no packet in either case.
    DropConnection(address);
    auto found = PortRegistry().find(address.port);
    if (found == PortRegistry().end())
        return;
    NetPeer* remote = found->second;
    NetSystemAddress self = GetInternalID();
    remote->DropConnection(self);
    if (notify)
        remote->Deliver(kNetIDDisconnectionNotification, self, m_GUID);
}

void NetPeer::Shutdown(int waitMs, int channel, NetPriority priority)
{
    if (!m_Active)
        return;
    std::map<NetSystemAddress, bool> connections = m_Connections;
    // Taken while the peer is still active, since GetInternalID answers a blank address afterwards
    // and the remotes could not find their entry for this peer.
    NetSystemAddress self = GetInternalID();
    for (const auto& entry : connections)
    {
        (void)channel;
        (void)priority;
        auto found = PortRegistry().find(entry.first.port);
        if (found != PortRegistry().end())
        {
            found->second->DropConnection(self);
            // Only the sign of waitMs matters: nothing waits, but a positive value announces a
            // disconnect and 0 a lost connection.
            found->second->Deliver(waitMs > 0 ? kNetIDDisconnectionNotification : kNetIDConnectionLost, self, m_GUID);
        }
    }
    m_Connections.clear();
    m_IncomingCount = 0;
    // Packets not yet received are thrown away, while RPC registrations stay for a later Startup.
    m_Incoming.clear();
    // Has to come before m_Port is zeroed, or the old port would stay registered to this peer.
    PortRegistry().erase(m_Port);
    m_Port = 0;
    m_Active = false;
}

bool NetPeer::Send(const NetBitStream& stream, NetPriority priority, NetReliability reliability, int channel,
                   const NetSystemAddress& address, bool broadcast)
{
    if (!m_Active || stream.GetNumberOfBitsUsed() == 0)
        return false;
    // Logged before any recipient is looked up, so the log also holds sends that reached nobody.
    // Priority, reliability and channel are recorded here but do not affect delivery.
    m_SentLog.push_back({address, broadcast, priority, reliability, channel, stream.GetBytes(), stream.GetNumberOfBitsUsed()});
    NetSystemAddress self = GetInternalID();
    bool sent = false;
    for (const auto& entry : m_Connections)
    {
        // The address changes meaning with broadcast: it is the one recipient without it and the
        // one peer left out with it.
        bool target = broadcast ? entry.first != address : entry.first == address;
        if (!target)
            continue;
        auto found = PortRegistry().find(entry.first.port);
        if (found == PortRegistry().end())
            continue;
        found->second->DeliverBytes(stream.GetBytes(), stream.GetNumberOfBitsUsed(), self, m_GUID);
        sent = true;
    }
    // A broadcast succeeds even with no one connected; a direct send succeeds only if it was
    // queued on a peer.
    return sent || broadcast;
}

NetPacket* NetPeer::Receive()
{
    if (m_Incoming.empty())
        return nullptr;
    // Ownership passes to the caller, who hands the packet back through DeallocatePacket. Packets
    // come out in the order they were queued.
    NetPacket* packet = m_Incoming.front().release();
    m_Incoming.pop_front();
    return packet;
}

void NetPeer::DeallocatePacket(NetPacket* packet)
{
    delete packet;
}

void NetPeer::RegisterRPC(const std::string& name, NetRPCFunction function, void* userData)
{
    // Registering a name again replaces its function and user data.
    m_RPCs[name] = {function, userData};
}

// Packet 11: the identifier, a compressed string holding the name, a
// timestamp bit (and the 64-bit time), the argument bit count as u32 and the
// argument bits.
void NetPeer::BuildRPCPacket(const std::string& name, const NetBitStream& arguments, bool includeTimestamp,
                             uint64_t timestamp, NetBitStream& stream)
{
    // Clears the target first, so arguments and stream must be different objects.
    stream.Reset();
    stream.WriteU8(kNetIDRPC);
    stream.WriteCompressedString(name);
    // This single bit leaves the rest of the packet off byte boundaries. A 3-letter name with 12
    // argument bits and no timestamp takes 8 + 16 + 24 + 1 + 32 + 12 = 93 bits, or 12 bytes.
    stream.WriteBit(includeTimestamp);
    if (includeTimestamp)
        stream.WriteU64BE(timestamp);
    stream.WriteU32BE(static_cast<uint32_t>(arguments.GetNumberOfBitsUsed()));
    stream.WriteBits(arguments.GetData(), arguments.GetNumberOfBitsUsed());
}

bool NetPeer::RPC(const std::string& name, const NetBitStream& arguments, NetPriority priority,
                  NetReliability reliability, int channel, const NetSystemAddress& address, bool broadcast,
                  bool includeTimestamp, uint64_t timestamp)
{
    NetBitStream stream;
    BuildRPCPacket(name, arguments, includeTimestamp, timestamp, stream);
    return Send(stream, priority, reliability, channel, address, broadcast);
}

bool NetPeer::DecodeRPC(const NetPacket& packet, std::string& name, NetBitStream& arguments, bool& hasTimestamp,
                        uint64_t& timestamp)
{
    NetBitStream stream(packet.data.data(), packet.data.size(), packet.bitSize);
    uint8_t identifier;
    uint32_t bitCount;
    timestamp = 0;
    // The fields are read in wire order, and the chain stops at the first failure. The last test
    // bounds the claimed bit count by what is left, before memory is sized from it. On failure,
    // name may already have been filled in.
    if (!stream.ReadU8(identifier) || identifier != kNetIDRPC || !stream.ReadCompressedString(name) ||
        !stream.ReadBit(hasTimestamp) || (hasTimestamp && !stream.ReadU64BE(timestamp)) || !stream.ReadU32BE(bitCount) ||
        bitCount > stream.GetNumberOfUnreadBits())
        return false;
    std::vector<uint8_t> bytes((bitCount + 7) / 8);
    // Moves the arguments to a fresh stream starting at bit 0, since in the packet they begin in
    // mid-byte. With 12 bits, the last 4 sit in the low half of the second byte, where WriteBits
    // expects them.
    stream.ReadBits(bytes.data(), bitCount);
    arguments = NetBitStream();
    arguments.WriteBits(bytes.data(), bitCount);
    return true;
}

bool NetPeer::HandleRPCPacket(const NetPacket& packet, std::string& failure)
{
    std::string name;
    NetBitStream arguments;
    bool hasTimestamp;
    uint64_t timestamp;
    if (!DecodeRPC(packet, name, arguments, hasTimestamp, timestamp))
    {
        failure = "Malformed RPC packet from " + packet.systemAddress.ToString();
        return false;
    }
    auto found = m_RPCs.find(name);
    if (found == m_RPCs.end())
    {
        failure = "RPC " + name + " is not registered";
        return false;
    }
    NetRPCParameters parameters;
    // Points into the local argument stream, so the handler must copy what it wants to keep after
    // it returns.
    parameters.input = arguments.GetData();
    parameters.numberOfBitsOfData = arguments.GetNumberOfBitsUsed();
    parameters.sender = packet.systemAddress;
    // Is 0 when the packet carried no timestamp; the handler is not told which of the two it was.
    parameters.remoteTimestamp = timestamp;
    parameters.functionName = found->first.c_str();
    parameters.recipient = this;
    parameters.userData = found->second.userData;
    // Runs on the caller's stack, so the handler has finished by the time this returns true.
    found->second.function(&parameters);
    return true;
}

void NetPeer::InjectPacket(const std::vector<uint8_t>& bytes, const NetSystemAddress& from)
{
    NetGUID none;
    // Queues the bytes as if they had arrived; the sender need not be connected or even exist, and
    // its GUID stays blank. Whole bytes only, so 3 bytes count as 24 bits.
    DeliverBytes(bytes, bytes.size() * 8, from, none);
}

void NetPeer::InjectDisconnect(const NetSystemAddress& address, uint8_t identifier)
{
    auto found = PortRegistry().find(address.port);
    NetGUID guid;
    if (found != PortRegistry().end())
    {
        // Taken from the registry when a peer is bound to that port; otherwise the packet carries
        // a blank GUID.
        guid = found->second->m_GUID;
        found->second->DropConnection(GetInternalID());
    }
    // The remote end was dropped without a packet; only this peer is told, with the identifier the
    // caller chose, even if there was no connection to drop.
    DropConnection(address);
    Deliver(identifier, address, guid);
}

void NetPeer::Deliver(uint8_t identifier, const NetSystemAddress& from, const NetGUID& guid)
{
    DeliverBytes(std::vector<uint8_t>(1, identifier), 8, from, guid);
}

void NetPeer::DeliverBytes(const std::vector<uint8_t>& bytes, size_t bitSize, const NetSystemAddress& from, const NetGUID& guid)
{
    std::unique_ptr<NetPacket> packet(new NetPacket);
    packet->systemAddress = from;
    packet->guid = guid;
    // The packet keeps its own copy of the bytes, so the sender may reuse or destroy its stream at
    // once.
    packet->data = bytes;
    packet->bitSize = bitSize;
    m_Incoming.push_back(std::move(packet));
}

uint64_t NetPeer::GetTime()
{
    return Clock();
}

void NetPeer::SetTime(uint64_t milliseconds)
{
    // Sets the time outright for every peer, so it can also go backwards.
    Clock() = milliseconds;
}
