// The legacy multiplayer layer between loopback peers: the bit stream and view
// ID wire forms against bits packed by hand, the manager's settings, packet
// loop and log gating, and the handshake that makes connections players. Far
// ends are bare transport peers unless a second manager plays the server.
#include "Platform/NetTransport/NetPeer.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/PingTime.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Network/ViewIDAllocator.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <map>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Bit strings are compared instead of bytes so that a failed expectation shows where in an
// unaligned stream the difference lies.
std::string Bits(const NetBitStream& stream)
{
    return stream.ToBitString();
}

// Spells each byte from its top bit down, the order in which the stream sends a whole byte: 5
// becomes "00000101". Tests join these strings with loose flag bits to write down an unaligned
// message.
std::string ByteBits(std::initializer_list<uint8_t> bytes)
{
    std::string bits;
    for (uint8_t byte : bytes)
        for (int i = 7; i >= 0; --i)
            bits.push_back(((byte >> i) & 1) != 0 ? '1' : '0');
    return bits;
}

std::vector<uint8_t> Bytes(const NetPeer::SentRecord& record)
{
    return record.data;
}

// The single leading bit puts everything after it off the byte boundary, so the test also shows
// that the later writes do not align first. 1000 is 0x3E8: the low byte E8 goes out whole, then
// the two remaining bits of 0x03, then the word.
TEST(NetBitStreamTest, ValuesOfNBitsGoOutLowByteFirstEachGroupFromItsTopBit)
{
    NetBitStream stream;
    stream.WriteBit(true);
    const uint8_t value[2] = {0xE8, 0x03}; // 1000 in 10 bits
    stream.WriteBits(value, 10);
    stream.WriteU32BE(0x01020304);
    EXPECT_EQ(Bits(stream), "1" "11101000" "11" + ByteBits({1, 2, 3, 4}));

    // The stream holds 1 + 10 + 32 = 43 bits in six bytes. Passing the bit count keeps the five
    // padding bits of the last byte from being readable, which the failing ReadBit at the end
    // depends on.
    NetBitStream reader(stream.GetData(), stream.GetNumberOfBytesUsed(), stream.GetNumberOfBitsUsed());
    bool bit = false;
    uint8_t back[2] = {0, 0};
    uint32_t word = 0;
    ASSERT_TRUE(reader.ReadBit(bit));
    ASSERT_TRUE(reader.ReadBits(back, 10));
    ASSERT_TRUE(reader.ReadU32BE(word));
    EXPECT_TRUE(bit);
    EXPECT_EQ(back[0], 0xE8);
    EXPECT_EQ(back[1], 0x03);
    EXPECT_EQ(word, 0x01020304u);
    EXPECT_FALSE(reader.ReadBit(bit));
}

// A compressed string starts with a 16-bit length, and two separate limits apply to it: a fixed
// maximum and what the packet really holds. Each of the two refused streams breaks just one of
// them.
TEST(NetBitStreamTest, CompressedStringsRefuseLengthsBeyondTheLimitOrThePacket)
{
    NetBitStream stream;
    stream.WriteCompressedString("abc");
    NetBitStream reader(stream.GetData(), stream.GetNumberOfBytesUsed());
    std::string text;
    ASSERT_TRUE(reader.ReadCompressedString(text));
    EXPECT_EQ(text, "abc");

    // All 4097 bytes are present, so the packet itself could satisfy this length; it is the fixed
    // maximum that refuses it.
    NetBitStream hostile;
    hostile.WriteU16BE(4097);
    hostile.WriteBytes(std::string(4097, 'x').data(), 4097);
    NetBitStream hostileReader(hostile.GetData(), hostile.GetNumberOfBytesUsed());
    EXPECT_FALSE(hostileReader.ReadCompressedString(text));

    // Ten bytes are promised and two follow. The length is well under the maximum, so this refusal
    // comes from the end of the stream.
    NetBitStream shortStream;
    shortStream.WriteU16BE(10);
    shortStream.WriteBytes("ab", 2);
    NetBitStream shortReader(shortStream.GetData(), shortStream.GetNumberOfBytesUsed());
    EXPECT_FALSE(shortReader.ReadCompressedString(text));
}

struct PackedCase
{
    NetworkViewID id;
    const char* bits;
};

// The shortest form that fits is chosen. A scene ID takes 2 + 4 + 10 = 16 bits or 3 + 15 + 14 =
// 32, an allocated one 2 + 14 = 16 or 3 + 29 = 32. The cases sit on the borders: number 1024 no
// longer fits 10 bits, prefix 16 no longer fits 4, and 16384 no longer fits 14.
TEST(NetworkViewIDTest, PacksIntoTheFourFormsAndReadsBack)
{
    const PackedCase cases[] = {
        // 0, 0, prefix 3 in 4 bits, id 1000 (0x3E8): low byte, then 2 bits.
        {NetworkViewID::Scene(3, 1000), "00" "0011" "11101000" "11"},
        // 1, 0, 0, prefix in 15 bits (low byte, 7 bits), id in 14 (byte, 6).
        {NetworkViewID::Scene(3, 1024), "100" "00000011" "0000000" "00000000" "000100"},
        {NetworkViewID::Scene(16, 5), "100" "00010000" "0000000" "00000101" "000000"},
        // 0, 1, id in 14 bits.
        {NetworkViewID::Allocated(5), "01" "00000101" "000000"},
        // 1, 0, 1, id in 29 bits: three bytes, then 5 bits.
        {NetworkViewID::Allocated(16384), "101" "00000000" "01000000" "00000000" "00000"},
        {NetworkViewID::Allocated(536870911), "101" "11111111" "11111111" "11111111" "11111"},
    };
    for (const PackedCase& c : cases)
    {
        NetBitStream stream;
        ASSERT_TRUE(c.id.Write(stream)) << c.id.ToString();
        EXPECT_EQ(Bits(stream), c.bits) << c.id.ToString();
        // The exact bit count is handed over so that the padding of the last byte cannot make up
        // for bits that were not written.
        NetBitStream reader(stream.GetData(), stream.GetNumberOfBytesUsed(), stream.GetNumberOfBitsUsed());
        NetworkViewID back;
        ASSERT_TRUE(back.Read(reader)) << c.id.ToString();
        EXPECT_EQ(back, c.id) << c.id.ToString();
    }

    // 536870912 is 2 to the 29th and 16384 is 2 to the 14th, each one past the widest form of its
    // kind. A refused write must leave the stream as it was, otherwise a caller that goes on
    // writing would send half an ID; hence the check for 0 bits used.
    NetBitStream tooLarge;
    EXPECT_FALSE(NetworkViewID::Allocated(536870912).Write(tooLarge));
    EXPECT_FALSE(NetworkViewID::Scene(0, 16384).Write(tooLarge));
    EXPECT_EQ(tooLarge.GetNumberOfBitsUsed(), 0u);
    EXPECT_EQ(NetworkViewID::Scene(3, 1000).ToString(), "SceneID: 1000 Level Prefix: 3");
    EXPECT_EQ(NetworkViewID::Allocated(7).ToString(), "AllocatedID: 7");
}

TEST(NetworkViewIDTest, ShortStreamsFailAndTheWideFormReadsAsZero)
{
    // Fifteen bits are one short of the smallest form. The ID is preset to 9 to show that a failed
    // read leaves its target unchanged.
    NetBitStream fifteen;
    for (int i = 0; i < 15; ++i)
        fifteen.WriteBit(false);
    NetBitStream fifteenReader(fifteen.GetData(), fifteen.GetNumberOfBytesUsed(), 15);
    NetworkViewID id = NetworkViewID::Allocated(9);
    EXPECT_FALSE(id.Read(fifteenReader));
    EXPECT_EQ(id, NetworkViewID::Allocated(9));

    // 1, 1 (wide), kind 1 (allocated), then 61 bits: reads as a zero
    // allocated ID after three bits.
    NetBitStream wide;
    wide.WriteBit(true);
    wide.WriteBit(true);
    wide.WriteBit(true);
    for (int i = 0; i < 61; ++i)
        wide.WriteBit(true);
    // The 61 trailing bits are set to ones so that reading any of them into the ID would show. The
    // read offset of 3 tells a caller that the rest of the wide form is left in the stream.
    NetBitStream wideReader(wide.GetData(), wide.GetNumberOfBytesUsed(), wide.GetNumberOfBitsUsed());
    ASSERT_TRUE(id.Read(wideReader));
    EXPECT_EQ(id, NetworkViewID());
    EXPECT_EQ(wideReader.GetReadOffset(), 3u);

    // A long 32-bit form with only 29 bits after its two leading bits.
    NetBitStream cut;
    cut.WriteBit(true);
    cut.WriteBit(false);
    for (int i = 0; i < 29; ++i)
        cut.WriteBit(false);
    NetBitStream cutReader(cut.GetData(), cut.GetNumberOfBytesUsed(), cut.GetNumberOfBitsUsed());
    EXPECT_FALSE(id.Read(cutReader));
}

// A batch number times the batch size gives its first ID. With batches of 50, batch 2 covers 100
// to 149 and batch 5 covers 250 to 299, so the client (player 7) owns 120 and not 160. A client
// answers 0, the server, for what is not its own, scene IDs included.
TEST(ViewIDAllocatorTest, FindsOwnersOnServerAndClient)
{
    ViewIDAllocator client;
    client.Reset(50, 100, 0, 7);
    client.FeedBatch(2);
    client.FeedBatch(5);
    EXPECT_EQ(client.FindOwner(NetworkViewID::Allocated(120)), 7);
    EXPECT_EQ(client.FindOwner(NetworkViewID::Allocated(160)), 0);
    EXPECT_EQ(client.FindOwner(NetworkViewID::Scene(1, 120)), 0);
    // The two batches are not adjacent, so they stay two free ranges; the second starts at 5 * 50
    // = 250.
    ASSERT_EQ(client.GetFreeRanges().size(), 2u);
    EXPECT_EQ(client.GetFreeRanges()[1].first, 250u);
    EXPECT_EQ(client.GetFreeRanges()[1].count, 50u);

    // The server hands out batches in ascending order and remembers the receiver. ID 75 lies in
    // batch 1, given to player 4. ID 100 would be in batch 2, which nobody has yet, and the server
    // answers -1 where a client would answer 0.
    ViewIDAllocator server;
    server.Reset(50, 100, 0, 0);
    EXPECT_EQ(server.AllocateBatch(3), 0u);
    EXPECT_EQ(server.AllocateBatch(4), 1u);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Allocated(75)), 4);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Allocated(100)), -1);
}

// The script messages the managers sent, in order.
struct SentMessage
{
    std::string name;
    int argument;
    bool hasArgument;
};

// Points at the running fixture's list. The observer is a plain function without access to the
// fixture, so SetUp sets this pointer and TearDown clears it.
std::vector<SentMessage>* s_Messages = nullptr;
// When set, the observer stops this manager's message queue from inside a message, as a script
// could do in its handler. It stays in force for later messages until a test clears it.
NetworkManager* s_StopQueueOf = nullptr;

void RecordMessage(const MessageIdentifier& message, int argument, bool hasArgument, void*)
{
    // Both pointers are tested because the observer is shared by all managers and most tests set
    // no manager to stop.
    if (s_Messages != nullptr)
        s_Messages->push_back({message.messageName, argument, hasArgument});
    if (s_StopQueueOf != nullptr)
        s_StopQueueOf->SetMessageQueueRunning(false);
}

// The managers' real time in seconds, which paces state sending. The transport has a clock of its
// own, set in milliseconds with NetPeer::SetTime; moving one does not move the other.
double s_Now = 0.0;
double TestTime()
{
    return s_Now;
}

class NetworkManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The engine classes have to be registered before NewManager can produce objects by type.
        StartEngineClassesForTests();
        s_Messages = &m_Messages;
        s_StopQueueOf = nullptr;
        s_Now = 0.0;
        // The observer and the time source are static on NetworkManager, so they apply to every
        // manager a test makes, servers and clients alike.
        NetworkManager::SetScriptMessageObserver(&RecordMessage, nullptr);
        NetworkManager::SetRealTimeSource(&TestTime);
    }

    void TearDown() override
    {
        // The managers go first, while the observer and the message list still exist, so a message
        // sent during destruction still has somewhere to go. After that the static hooks are
        // cleared, since they would otherwise outlive the fixture they point into.
        for (NetworkManager* manager : m_Managers)
            DestroySingleObject(manager);
        NetworkManager::SetScriptMessageObserver(nullptr, nullptr);
        NetworkManager::SetRealTimeSource(nullptr);
        NetworkManager::SetStateSendHook(nullptr, nullptr);
        s_Messages = nullptr;
        s_StopQueueOf = nullptr;
    }

    NetworkManager* NewManager()
    {
        NetworkManager* manager = static_cast<NetworkManager*>(Object::Produce(
            TypeOf<NetworkManager>(), TypeOf<NetworkManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // The fixture takes ownership here. Tests must not destroy these managers themselves, or
        // TearDown would destroy them a second time.
        m_Managers.push_back(manager);
        return manager;
    }

    // A server manager on port, and a client manager connected to it after
    // both have handled their packets.
    NetworkManager* NewServer(uint16_t port, int maxConnections = 8)
    {
        // BecomeServer starts the transport as well, so the server can be connected to as soon as
        // this returns.
        NetworkManager* server = NewManager();
        server->BecomeServer(maxConnections, port, 0);
        return server;
    }

    NetworkManager* Join(NetworkManager* server, uint16_t port)
    {
        NetworkManager* client = NewManager();
        // The order of the three updates is the handshake itself: the client has to learn that it
        // is connected before it can introduce itself, and the server has to have read that before
        // it can answer. With one of them left out the client would not become a player. Since the
        // server is updated here, a state send that is due can happen during a join.
        EXPECT_EQ(client->ConnectToServer("127.0.0.1", port, ""), 0);
        client->NetworkUpdate(); // 14: sends 131
        server->NetworkUpdate(); // 17, 131: sends 129
        client->NetworkUpdate(); // 129
        return client;
    }

    size_t CountMessages(const std::string& name) const
    {
        // The list mixes the messages of all managers of the test, so a count of 1 says that one
        // manager sent it, not which one.
        size_t count = 0;
        for (const SentMessage& message : m_Messages)
            count += message.name == name ? 1 : 0;
        return count;
    }

    std::vector<NetworkManager*> m_Managers;
    std::vector<SentMessage> m_Messages;
};

// Pins what a manager is before anyone configures it: the engine's own calls are registered at
// construction, there is no role and no player ID, and no script message has been sent. Other
// tests rely on some of these values, such as the batch size of 50 with a minimum of 100 free IDs,
// and the rate of 15 sends per second.
TEST_F(NetworkManagerTest, ConstructionRegistersTheEngineRPCsAndDefaults)
{
    NetworkManager* manager = NewManager();
    for (const char* name : {"__RPCNetworkInstantiate", "__RPCReceiveViewIDBatch", "__RPCRequestViewIDBatch",
                             "__RPCNetworkDestroy"})
        EXPECT_TRUE(manager->GetPeer().IsRPCRegistered(name)) << name;
    EXPECT_FALSE(manager->GetPeer().IsSecurityOn());
    EXPECT_EQ(manager->GetPeerType(), NetworkManager::kNone);
    EXPECT_EQ(manager->GetOwnPlayerID(), -1);
    EXPECT_EQ(manager->GetSendRate(), 15.0f);
    EXPECT_EQ(manager->GetLastSendTime(), -1.0);
    EXPECT_EQ(manager->GetViewIDAllocator().GetBatchSize(), 50u);
    EXPECT_EQ(manager->GetViewIDAllocator().GetMinimumFreeIDs(), 100u);
    EXPECT_EQ(manager->GetViewIDAllocator().GetOwnPlayer(), -1);
    EXPECT_EQ(manager->GetFacilitatorAddress().port, 50005);
    EXPECT_EQ(manager->GetConnectionTesterAddress().port, 10737);
    EXPECT_EQ(manager->GetProxyAddress().port, 10746);
    EXPECT_EQ(manager->GetConnectionTestStatus(), -1);
    EXPECT_TRUE(m_Messages.empty());
}

TEST_F(NetworkManagerTest, ReadingTheSettingsEmptiesTheMapOrdersItAndKeepsTheFirstOfARepeatedGUID)
{
    NetworkManager* manager = NewManager();
    // An entry that the stream does not contain. It has to be gone after reading, which shows that
    // the map is replaced and not merged.
    manager->GetAssetToPrefab()[GUID(9, 9, 9, 9)] = PPtr<GameObject>();

    std::vector<uint8_t> bytes;
    // Serialized settings are little-endian, low byte first, unlike the network messages in the
    // rest of these tests.
    auto put32 = [&bytes](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    put32(2);          // m_DebugLevel
    float rate = 30.0f; // m_Sendrate
    uint32_t rateBits;
    std::memcpy(&rateBits, &rate, 4);
    put32(rateBits);
    put32(3); // three pairs
    // Each entry is four GUID words and an instance ID. The GUID ending in 2 occurs twice, with 5
    // and then 7, and stands before the one ending in 1, so the data covers both a repeat and a
    // wrong order.
    const uint32_t entries[3][5] = {{0, 0, 0, 2, 5}, {0, 0, 0, 1, 6}, {0, 0, 0, 2, 7}};
    for (const auto& entry : entries)
    {
        for (int i = 0; i < 4; ++i)
            put32(entry[i]);
        put32(entry[4]); // m_FileID: the instance ID outside files
        put32(0);        // m_PathID
        put32(0);
    }
    ReadStreamed(*manager, bytes);
    EXPECT_EQ(manager->GetDebugLevel(), 2);
    EXPECT_EQ(manager->GetSendRate(), 30.0f);
    const auto& map = manager->GetAssetToPrefab();
    // Three pairs leave two entries. The GUID ending in 1 comes first although it was read second,
    // and the one ending in 2 keeps its first value, 5.
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.begin()->first, (GUID(0, 0, 0, 1)));
    EXPECT_EQ(map.begin()->second.GetInstanceID(), 6);
    EXPECT_EQ(map.rbegin()->second.GetInstanceID(), 5);

    // The reverse map, from prefab instance ID to GUID, is expected once the object has awoken
    // after loading.
    manager->AwakeAfterLoad(0);
    ASSERT_EQ(manager->GetPrefabToAsset().size(), 2u);
    EXPECT_EQ(manager->GetPrefabToAsset().at(5), (GUID(0, 0, 0, 2)));

    // Written back ordered, without the repeat.
    std::vector<uint8_t> written(bytes.begin(), bytes.begin() + 8);
    const uint32_t ordered[] = {2, 0, 0, 0, 1, 6, 0, 0, 0, 0, 0, 2, 5, 0, 0};
    // put32 appends to the vector named bytes, so the two are swapped for a moment: the expected
    // output, starting with the 8 bytes of debug level and rate, is built there and swapped back
    // afterwards.
    bytes.swap(written);
    for (uint32_t value : ordered)
        put32(value);
    bytes.swap(written);
    EXPECT_EQ(WriteStreamed(*manager), written);
    manager->Reset();
    EXPECT_EQ(manager->GetDebugLevel(), 0);
    EXPECT_EQ(manager->GetSendRate(), 15.0f);
    EXPECT_TRUE(manager->GetAssetToPrefab().empty());
}

// LogE and LogL come through at each tested level, even -1. Loge needs level 0, LogI level 1 and
// LogF level 2. Other tests in this file raise the debug level for this reason before they look
// for a line.
TEST_F(NetworkManagerTest, LogKindsFollowTheDebugLevel)
{
    struct Case
    {
        int level;
        bool e, i, f;
    };
    const Case cases[] = {{-1, false, false, false}, {0, true, false, false}, {1, true, true, false}, {2, true, true, true}};
    NetworkManager* manager = NewManager();
    for (const Case& c : cases)
    {
        LogCapture log;
        manager->SetDebugLevel(c.level);
        manager->LogE("E");
        manager->Loge("e");
        manager->LogL("L");
        manager->LogI("I");
        manager->LogF("F");
        EXPECT_EQ(log.Count(LogType_Error, "E"), 1u) << c.level;
        EXPECT_EQ(log.Count(LogType_Log, "L"), 1u) << c.level;
        EXPECT_EQ(log.Count(LogType_Error, "e"), c.e ? 1u : 0u) << c.level;
        EXPECT_EQ(log.Count(LogType_Log, "I"), c.i ? 1u : 0u) << c.level;
        EXPECT_EQ(log.Count(LogType_Log, "F"), c.f ? 1u : 0u) << c.level;
    }
}

// A leading 27 announces a timestamp of eight bytes, so the identifier that counts is at byte 9.
// When nothing follows the timestamp, 27 itself is reported as the unhandled one. An empty packet
// is dropped without a word.
TEST_F(NetworkManagerTest, PacketLoopDispatchesOnTheIdentifierAfterATimestamp)
{
    NetworkManager* manager = NewManager();
    NetPeer& peer = manager->GetPeer();
    // Packets are injected straight into the transport, so the peer only has to be started; no
    // connection to the address exists.
    ASSERT_TRUE(peer.Startup(4, 0, 0));
    NetSystemAddress far = NetSystemAddress::Loopback(4242);
    const std::string from = far.ToString();
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* unhandled; // null: nothing logged
    };
    const Case cases[] = {
        {{1}, nullptr},
        {{24}, "Unhandled message 24 from "},
        {{27, 0, 0, 0, 0, 0, 0, 0, 1}, "Unhandled message 27 from "},
        {{27, 0, 0, 0, 0, 0, 0, 0, 1, 24}, "Unhandled message 24 from "},
        {{27, 0, 0, 0, 0, 0, 0, 0, 1, 1}, nullptr},
        {{}, nullptr},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        peer.InjectPacket(c.bytes, far);
        manager->NetworkUpdate();
        if (c.unhandled == nullptr)
            EXPECT_EQ(log.Count(), 0u) << c.bytes.size();
        else
            EXPECT_EQ(log.Count(LogType_Error, c.unhandled + from), 1u) << c.bytes.size();
    }

    // The master server's packets are not the manager's.
    manager->SetMasterServerAddress(far);
    LogCapture log;
    // The same packet that logged an error above is silent now, because the sender's address is
    // compared with the master server's before the identifier is looked at.
    peer.InjectPacket({24}, far);
    manager->NetworkUpdate();
    EXPECT_EQ(log.Count(), 0u);
}

// Stopping takes effect between two packets of one update: the first is delivered and its message
// stops the queue, while the second stays in the peer instead of being lost. A further update with
// the queue stopped takes nothing either.
TEST_F(NetworkManagerTest, AStoppedQueueLeavesTheRestOfTheFramesPacketsInThePeer)
{
    NetworkManager* manager = NewManager();
    NetPeer& peer = manager->GetPeer();
    ASSERT_TRUE(peer.Startup(4, 0, 0));
    NetSystemAddress far = NetSystemAddress::Loopback(4243);
    peer.InjectPacket({15}, far);
    peer.InjectPacket({15}, far);
    s_StopQueueOf = manager;
    LogCapture log;
    manager->NetworkUpdate();
    EXPECT_EQ(CountMessages("OnFailedToConnect"), 1u);
    EXPECT_EQ(peer.QueuedPacketCount(), 1u);
    manager->NetworkUpdate();
    EXPECT_EQ(peer.QueuedPacketCount(), 1u);
    // The hook has to be cleared before the queue runs again, otherwise the second packet's
    // message would stop it once more.
    s_StopQueueOf = nullptr;
    manager->SetMessageQueueRunning(true);
    manager->NetworkUpdate();
    EXPECT_EQ(peer.QueuedPacketCount(), 0u);
    EXPECT_EQ(CountMessages("OnFailedToConnect"), 2u);
}

// Each of these identifiers means that a connection attempt was refused. They share one message,
// OnFailedToConnect, and its argument carries the identifier, so a script can tell the causes
// apart while the text goes to the log.
TEST_F(NetworkManagerTest, RefusalsLogTheirTextAndReportTheIdentifier)
{
    struct Case
    {
        uint8_t identifier;
        LogType type;
        const char* text; // %s is the sender
    };
    const Case cases[] = {
        {15, LogType_Error, "The connection request to %s failed. Are you sure the server can be connected to?"},
        {16, LogType_Error,
         "Failed to connect to %s because this system is already connected. This can occur when the network "
         "connection is disconnected too quickly for the remote system to receive the disconnect notification, for "
         "example when using Network.Disconnect(0)."},
        {18, LogType_Error, "The system we attempted to connect to is not accepting new connections."},
        {21, LogType_Error, "We preset an RSA public key which does not match what the system we connected to is using."},
        {22, LogType_Error, "We are banned from the system we attempted to connect to."},
        {23, LogType_Error,
         "The remote system is using a password and has refused our connection because we did not set the correct "
         "password."},
    };
    NetworkManager* manager = NewManager();
    ASSERT_TRUE(manager->GetPeer().Startup(4, 0, 0));
    NetSystemAddress far = NetSystemAddress::Loopback(4244);
    for (const Case& c : cases)
    {
        // The list is emptied for each case so that the size check below sees this refusal alone.
        m_Messages.clear();
        LogCapture log;
        manager->GetPeer().InjectPacket({c.identifier}, far);
        manager->NetworkUpdate();
        std::string text = c.text;
        // Two of the texts name the sender; the others contain no placeholder and are compared as
        // they stand.
        size_t at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, far.ToString());
        EXPECT_EQ(log.Count(c.type, text), 1u) << int(c.identifier);
        ASSERT_EQ(m_Messages.size(), 1u) << int(c.identifier);
        EXPECT_EQ(m_Messages[0].name, "OnFailedToConnect");
        EXPECT_EQ(m_Messages[0].argument, c.identifier);
    }
}

// The refusals come from the loopback transport here and are not injected. A wrong password is
// answered with 23 and a port without a listener with 15, both delivered in the next update. The
// address outside the loopback is turned down by the call itself with -3.
TEST_F(NetworkManagerTest, RealRefusalsComeBackFromTheTransport)
{
    NetworkManager* server = NewServer(7001, 1);
    server->GetPeer().SetIncomingPassword("secret");
    NetworkManager* client = NewManager();
    EXPECT_EQ(client->ConnectToServer("127.0.0.1", 7001, "wrong"), 0);
    EXPECT_EQ(client->ConnectToServer("127.0.0.1", 7002, ""), 0);
    EXPECT_EQ(client->ConnectToServer("10.1.2.3", 7001, ""), -3);
    LogCapture log;
    client->NetworkUpdate();
    ASSERT_EQ(m_Messages.size(), 3u);
    // The two answers arrive in the order of the calls and follow one message recorded earlier,
    // which is why the checks start at index 1.
    EXPECT_EQ(m_Messages[1].argument, 23);
    EXPECT_EQ(m_Messages[2].argument, 15);
}

// Follows the handshake byte by byte. The client sends 131 and its protocol version. The server
// answers 129 with seven big-endian words, among them the player ID 1, the batch size 50, the
// batch count 2 and the batch numbers 0 and 1. Two batches of 50 cover the default minimum of 100
// free IDs.
TEST_F(NetworkManagerTest, ANewPlayerReceivesTwoBatchesOfFiftyAndBothSidesKnowEachOther)
{
    NetworkManager* server = NewServer(7010);
    // Level 2 lets the protocol, allocation and initialization lines through; at a lower level
    // some of them would be missing from the log.
    server->SetDebugLevel(2);
    NetworkManager* client = NewManager();
    ASSERT_EQ(client->ConnectToServer("127.0.0.1", 7010, ""), 0);
    client->NetworkUpdate();
    ASSERT_EQ(client->GetPeer().GetSentLog().size(), 1u);
    const NetPeer::SentRecord& init = client->GetPeer().GetSentLog()[0];
    EXPECT_EQ(Bytes(init), (std::vector<uint8_t>{131, 0, 0, 0, 1}));
    EXPECT_EQ(init.priority, kNetHighPriority);
    EXPECT_EQ(init.reliability, kNetReliableOrdered);

    LogCapture log;
    server->NetworkUpdate();
    EXPECT_EQ(log.Count(LogType_Log, "Network protocol version 1 connected"), 1u);
    EXPECT_EQ(log.Count(LogType_Log, "Allocated 2 batches of size 50 for player 1"), 1u);
    EXPECT_EQ(log.Count(LogType_Log, "Sent initalization to player 1"), 1u);
    ASSERT_EQ(server->GetPeer().GetSentLog().size(), 1u);
    EXPECT_EQ(Bytes(server->GetPeer().GetSentLog()[0]),
              (std::vector<uint8_t>{129, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 50, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1}));
    ASSERT_EQ(server->GetPlayers().size(), 1u);
    EXPECT_EQ(server->GetPlayers()[0].playerID, 1);
    // Scope indices start at 0 and are separate from player IDs, which start at 1 because 0 is the
    // server.
    EXPECT_EQ(server->GetPlayers()[0].scopeIndex, 0);
    EXPECT_EQ(server->GetPlayers()[0].address, client->GetPeer().GetInternalID());
    // The position in this list is the batch number and the value is its owner: batches 0 and 1
    // belong to player 1.
    EXPECT_EQ(server->GetViewIDAllocator().GetBatchOwners(), (std::vector<int>{1, 1}));

    client->NetworkUpdate();
    EXPECT_EQ(client->GetPeerType(), NetworkManager::kClient);
    EXPECT_EQ(client->GetOwnPlayerID(), 1);
    EXPECT_EQ(client->GetSendGroupMask(), -1);
    EXPECT_EQ(client->GetViewIDAllocator().GetOwnBatches(), (std::vector<int>{0, 1}));
    // The client's one player is the server, under ID 0.
    ASSERT_EQ(client->GetPlayers().size(), 1u);
    EXPECT_EQ(client->GetPlayers()[0].playerID, 0);
    EXPECT_EQ(CountMessages("OnPlayerConnected"), 1u);
    EXPECT_EQ(CountMessages("OnConnectedToServer"), 1u);

    // A further batch through the engine's RPCs: batch 2 comes back.
    NetBitStream none;
    ASSERT_TRUE(client->GetPeer().RPC("__RPCRequestViewIDBatch", none, kNetHighPriority, kNetReliableOrdered, 0,
                                      client->GetServerAddress(), false, false, 0));
    // The server's update answers the request and the client's update takes in the answer, so the
    // order of these two lines matters.
    server->NetworkUpdate();
    client->NetworkUpdate();
    EXPECT_EQ(client->GetViewIDAllocator().GetOwnBatches(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(server->GetViewIDAllocator().GetBatchOwners(), (std::vector<int>{1, 1, 1}));
}

// Scope indices are reused and player IDs are not: the third player gets ID 3 but index 0, freed
// by the first. The view's bits are kept per index, so the one for index 0 has to be cleared on
// reuse, or the newcomer would count as already having the initial state and would be sent only
// changes to it.
TEST_F(NetworkManagerTest, ALeavingPlayersScopeIndexGoesToTheNextWithAFreshInitialState)
{
    NetworkManager* server = NewServer(7020);
    NetworkViewRecord view;
    view.stateSynchronization = 1;
    server->RegisterView(&view);
    NetworkManager* first = Join(server, 7020);
    NetworkManager* second = Join(server, 7020);
    ASSERT_EQ(server->GetPlayers().size(), 2u);
    EXPECT_EQ(server->GetPlayers()[1].scopeIndex, 1);
    // Set by hand, as if both players had already received the view's state.
    view.initialStateSent.set(0, true);
    view.initialStateSent.set(1, true);

    first->Disconnect(100, true);
    // The leaving client reports this by itself at once; the server learns of it in its next
    // update.
    EXPECT_EQ(CountMessages("OnDisconnectedFromServer"), 1u);
    server->NetworkUpdate();
    ASSERT_EQ(server->GetPlayers().size(), 1u);
    EXPECT_EQ(server->GetPlayers()[0].playerID, 2);
    ASSERT_EQ(CountMessages("OnPlayerDisconnected"), 1u);
    EXPECT_FALSE(server->GetUsedScopeIndices().test(0));

    NetworkManager* third = Join(server, 7020);
    (void)third;
    ASSERT_EQ(server->GetPlayers().size(), 2u);
    EXPECT_EQ(server->GetPlayers()[1].playerID, 3);
    EXPECT_EQ(server->GetPlayers()[1].scopeIndex, 0);
    EXPECT_FALSE(view.initialStateSent.test(0));
    // The remaining player's bit must survive, otherwise it would be sent an initial state again.
    EXPECT_TRUE(view.initialStateSent.test(1));
    EXPECT_TRUE(view.scope.test(0));
    (void)second;
    // The view lives on this test's stack while the manager lives until TearDown, so it has to be
    // taken off the manager's list here.
    server->UnregisterView(&view);
}

// A lost connection is handled according to the role. On the server a leaver without a player
// record gives an error and no script message. On the client the loss of the server ends the
// session: the role goes back to none, the player list is emptied and the message carries the
// identifier 20 as the reason.
TEST_F(NetworkManagerTest, UnknownLeaversAndServerLossAreHandledOnTheirSide)
{
    NetworkManager* server = NewServer(7030);
    ASSERT_TRUE(server->GetPeer().IsActive());
    {
        LogCapture log;
        server->GetPeer().InjectPacket({19}, NetSystemAddress::Loopback(4999));
        server->NetworkUpdate();
        EXPECT_EQ(log.Count(LogType_Error, "A client which was not in the connected player list disconnected. ???"), 1u);
        EXPECT_EQ(CountMessages("OnPlayerDisconnected"), 0u);
    }
    NetworkManager* client = Join(server, 7030);
    // Clears what the handshake sent, so that the loss of the server is the one message left to
    // check.
    m_Messages.clear();
    LogCapture log;
    client->GetPeer().InjectDisconnect(client->GetServerAddress(), 20);
    client->NetworkUpdate();
    EXPECT_EQ(log.Count(LogType_Log, "The server has disconnected from the client. Most likely the server has shut down."), 1u);
    ASSERT_EQ(m_Messages.size(), 1u);
    EXPECT_EQ(m_Messages[0].name, "OnDisconnectedFromServer");
    EXPECT_EQ(m_Messages[0].argument, 20);
    EXPECT_EQ(client->GetPeerType(), NetworkManager::kNone);
    EXPECT_TRUE(client->GetPlayers().empty());

    // Disconnecting while not networked sends nothing.
    m_Messages.clear();
    // The session has already ended, so this must not report a second disconnect.
    client->Disconnect(0, true);
    EXPECT_TRUE(m_Messages.empty());
}

TEST_F(NetworkManagerTest, AProxiedClientSends132AndTakesTheProxysAddress)
{
    NetPeer proxy;
    ASSERT_TRUE(proxy.Startup(4, 10746, 0));
    NetworkManager* client = NewManager();
    client->SetUseProxy(true);
    client->SetProxyAddress(NetSystemAddress::Loopback(10746));
    ASSERT_EQ(client->ConnectToServer("127.0.0.1", 0x1E61, "pw"), 0);
    client->NetworkUpdate();
    ASSERT_EQ(client->GetPeer().GetSentLog().size(), 1u);
    // 132, u32 1, ~127.0.0.1, port 7777 big-endian; then bit 1, u64 2, "pw",
    // bit 0 (no NAT), u32 1.
    std::string expected = ByteBits({132, 0, 0, 0, 1, 0x80, 0xFF, 0xFF, 0xFE, 0x1E, 0x61}) + "1" +
                           ByteBits({0, 0, 0, 0, 0, 0, 0, 2, 'p', 'w'}) + "0" + ByteBits({0, 0, 0, 1});
    const NetPeer::SentRecord& sent = client->GetPeer().GetSentLog()[0];
    // The message ends inside a byte: 88 + 1 + 80 + 1 + 32 = 202 bits. The record's bit size is
    // used so that the padding does not enter the comparison.
    NetBitStream sentStream(sent.data.data(), sent.data.size(), sent.bitSize);
    EXPECT_EQ(Bits(sentStream), expected);
    EXPECT_EQ(sent.to, NetSystemAddress::Loopback(10746));

    // The proxy answers with the server's init, and the client's server
    // address becomes the proxy's.
    NetBitStream init;
    init.WriteU8(129);
    // The third word is the player ID, 4, the fourth the batch size and the last a batch count of
    // 0, so no batch numbers follow.
    for (uint32_t value : {1u, 0u, 4u, 50u, 0u})
        init.WriteU32BE(value);

    ASSERT_TRUE(proxy.Send(init, kNetHighPriority, kNetReliableOrdered, 0, client->GetPeer().GetInternalID(), false));
    client->NetworkUpdate();
    EXPECT_EQ(client->GetPeerType(), NetworkManager::kClient);
    EXPECT_EQ(client->GetOwnPlayerID(), 4);
    // From here on the client sends to the proxy as if it were the server.
    EXPECT_EQ(client->GetServerAddress(), NetSystemAddress::Loopback(10746));
    client->Disconnect(0, true);
    proxy.Shutdown(0);
}

// The count of 0x7FFFFFFF batches is followed by a single batch word. It has to be checked against
// the bits left in the packet before anything is taken from it: the client must stay without a
// role and without batches, and log one line.
TEST_F(NetworkManagerTest, AServerInitWithABatchCountBeyondThePacketIsRefused)
{
    NetPeer server;
    ASSERT_TRUE(server.Startup(4, 7040, 0));
    NetworkManager* client = NewManager();
    ASSERT_EQ(client->ConnectToServer("127.0.0.1", 7040, ""), 0);
    client->NetworkUpdate();
    NetBitStream init;
    init.WriteU8(129);
    for (uint32_t value : {1u, 0u, 4u, 50u, 0x7FFFFFFFu, 0u})
        init.WriteU32BE(value);
    ASSERT_TRUE(server.Send(init, kNetHighPriority, kNetReliableOrdered, 0, client->GetPeer().GetInternalID(), false));
    LogCapture log;
    client->NetworkUpdate();
    EXPECT_EQ(client->GetPeerType(), NetworkManager::kNone);
    EXPECT_TRUE(client->GetViewIDAllocator().GetOwnBatches().empty());
    EXPECT_EQ(log.Count(), 1u);
    client->Disconnect(0, true);
    server.Shutdown(0);
}

struct SendRecord
{
    NetworkViewRecord* view;
    NetSystemAddress to;
    bool exceptOwner;
};

void RecordSend(NetworkViewRecord& view, const NetSystemAddress& to, bool exceptOwner, void* userData)
{
    // The user data is the test's own vector, given to SetStateSendHook together with this
    // function.
    static_cast<std::vector<SendRecord>*>(userData)->push_back({&view, to, exceptOwner});
}

// At 15 sends per second the interval is about 0.067 s. After a send at time 1.0, 1.05 is too
// early and 1.07 is late enough. The mask 1 has only bit 0 set, so the view in group 0 passes and
// the one in group 3, which needs bit 3, is held back.
TEST_F(NetworkManagerTest, StatesGoOutAtTheSendRateOnlyWithPlayersAndForGroupsInTheMask)
{
    std::vector<SendRecord> sends;
    NetworkManager::SetStateSendHook(&RecordSend, &sends);
    NetworkManager* server = NewServer(7050);
    NetworkViewRecord inGroup, outOfGroup;
    inGroup.stateSynchronization = 1;
    outOfGroup.stateSynchronization = 1;
    outOfGroup.group = 3;
    server->RegisterView(&inGroup);
    server->RegisterView(&outOfGroup);
    server->SetSendGroupMask(1);

    s_Now = 1.0;
    server->NetworkUpdate();
    EXPECT_TRUE(sends.empty()); // nobody connected
    NetworkManager* client = Join(server, 7050);
    (void)client;
    server->NetworkUpdate();
    // One send has been recorded by the end of the join and this update, although time has stood
    // still at 1.0 throughout.
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].view, &inGroup);
    EXPECT_TRUE(sends[0].exceptOwner);
    s_Now = 1.05;
    server->NetworkUpdate();
    EXPECT_EQ(sends.size(), 1u);
    s_Now = 1.07;
    server->NetworkUpdate();
    EXPECT_EQ(sends.size(), 2u);
    // Both records are locals of this test and must leave the manager's list before they go out of
    // scope.
    server->UnregisterView(&inGroup);
    server->UnregisterView(&outOfGroup);
}
} // namespace

namespace
{
// OnQuit asks the input manager in the manager table whether quitting was really requested.
// Without the flag the server must keep running with its settings; with it, the session ends, the
// proxy setting and the connection limit are reset, and scripts hear of it once.
TEST_F(NetworkManagerTest, TheQuitResetActsOnlyOnceTheQuitFlagIsSet)
{
    InputManager* input = static_cast<InputManager*>(Object::Produce(TypeOf<InputManager>(), TypeOf<InputManager>(),
                                                                     kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    // The previous entry is kept so that it can be put back before this input manager is
    // destroyed; the table would otherwise point at a dead object for later tests.
    GameManager* previous = GetGameManager(kInputManager);
    ASSERT_TRUE(SetGameManager(kInputManager, input));
    NetworkManager* server = NewServer(7060, 4);
    server->SetUseProxy(true);
    server->OnQuit();
    EXPECT_EQ(server->GetPeerType(), NetworkManager::kServer);
    EXPECT_TRUE(server->GetUseProxy());

    input->SetQuitRequested(true);
    server->OnQuit();
    EXPECT_EQ(server->GetPeerType(), NetworkManager::kNone);
    EXPECT_FALSE(server->GetPeer().IsActive());
    EXPECT_FALSE(server->GetUseProxy());
    EXPECT_EQ(server->GetMaxConnections(), 0);
    EXPECT_EQ(CountMessages("OnDisconnectedFromServer"), 1u);
    SetGameManager(kInputManager, previous);
    DestroySingleObject(input);
}
} // namespace

namespace
{
TEST(RPCArgumentsTest, ReadByTheParameterTable)
{
    // An int and a float: 8 big-endian bytes.
    NetBitStream stream;
    // The length is given explicitly because the data contains zero bytes. 00 00 01 02 is the int
    // 0x0102 and 3F 80 00 00 the float 1.0.
    stream.WriteBytes("\x00\x00\x01\x02" "\x3f\x80\x00\x00", 8);
    std::vector<RPCParameter> intFloat = {{RPCParameterKind::kInt}, {RPCParameterKind::kFloat},
                                          {RPCParameterKind::kMessageInfo}};
    RPCMessageInfo info{1.5, 3, NetworkViewID::Allocated(9)};
    RPCArgumentArena arena;
    std::vector<RPCArgument> arguments;
    NetBitStream reader(stream.GetData(), stream.GetNumberOfBytesUsed());
    // The message info takes no bits from the stream and is filled from info, so the three
    // parameters use up exactly the 8 bytes and leave none unread.
    ASSERT_TRUE(ReadRPCArguments(reader, intFloat, info, arena, arguments));
    EXPECT_EQ(*static_cast<int32_t*>(arguments[0].value), 0x0102);
    EXPECT_EQ(*static_cast<float*>(arguments[1].value), 1.0f);
    const RPCMessageInfo& filled = *static_cast<RPCMessageInfo*>(arguments[2].value);
    EXPECT_EQ(filled.timestamp, 1.5);
    EXPECT_EQ(filled.sender, 3);
    EXPECT_EQ(reader.GetNumberOfUnreadBits(), 0u);
    // The three values share one arena block, and the pointers in arguments stay valid as long as
    // the arena does.
    EXPECT_EQ(arena.BlockCount(), 1u);

    // An int array of 3: a big-endian count, then 12 bytes as they lie in
    // memory.
    const int32_t values[3] = {1, -2, 0x01020304};
    NetBitStream arrayStream;
    arrayStream.WriteU32BE(3);
    arrayStream.WriteBytes(values, sizeof(values));
    NetBitStream arrayReader(arrayStream.GetData(), arrayStream.GetNumberOfBytesUsed());
    // The value of an array argument points at the count in native order with the elements right
    // behind it, the layout InvokeNetworkRPC copies from.
    ASSERT_TRUE(ReadRPCArguments(arrayReader, {{RPCParameterKind::kArray, RPCParameterKind::kInt}}, info, arena, arguments));
    const uint8_t* array = static_cast<uint8_t*>(arguments[0].value);
    int32_t count;
    std::memcpy(&count, array, 4);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::memcmp(array + 4, values, sizeof(values)), 0);
}

// Each list must be refused as a whole. The int before the float in the third case can be read,
// but one byte is left for the float and the call still fails. The string claims 0x1000 = 4096
// bytes and has one.
TEST(RPCArgumentsTest, MismatchesReadNothingFurther)
{
    RPCMessageInfo info{0, 0, NetworkViewID()};
    struct Case
    {
        std::vector<uint8_t> bytes;
        std::vector<RPCParameter> parameters;
        const char* what;
    };
    const Case cases[] = {
        {{0, 0, 0, 1}, {{RPCParameterKind::kOther}}, "a type outside the table"},
        {{0, 0, 0, 1}, {{RPCParameterKind::kArray, RPCParameterKind::kString}}, "an array of strings"},
        {{0, 0, 0, 1, 2}, {{RPCParameterKind::kInt}, {RPCParameterKind::kFloat}}, "a float past the end"},
        {{0x7f, 0xff, 0xff, 0xff, 1, 2, 3, 4}, {{RPCParameterKind::kArray, RPCParameterKind::kQuaternion}},
         "an array count beyond the packet"},
        {{0xff, 0xff, 0xff, 0xff}, {{RPCParameterKind::kArray, RPCParameterKind::kInt}}, "a negative count"},
        {{0x10, 0x00, 'a'}, {{RPCParameterKind::kString}}, "a string longer than the packet"},
    };
    for (const Case& c : cases)
    {
        NetBitStream reader(c.bytes.data(), c.bytes.size());
        RPCArgumentArena arena;
        std::vector<RPCArgument> arguments;
        EXPECT_FALSE(ReadRPCArguments(reader, c.parameters, info, arena, arguments)) << c.what;
        // A count such as 0x7FFFFFFF must be refused before memory is set aside for it, so the
        // arena may not grow beyond a single block.
        EXPECT_LE(arena.BlockCount(), 1u) << c.what;
    }
}

struct RPCFixture : NetworkManagerTest
{
    // A server on port with two players.
    void StartWithTwoPlayers(uint16_t port)
    {
        // The order of the joins decides the player IDs: first is player 1 and second is player 2.
        // Tests use these numbers as literals.
        server = NewServer(port);
        server->SetDebugLevel(1);
        first = Join(server, port);
        second = Join(server, port);
    }

    // Reads the client's transport directly instead of updating its manager, so the calls are
    // counted without being run. Every waiting packet is taken out, whatever it is, and those that
    // begin with 11 are counted; the next count therefore starts from an empty queue.
    size_t CallsArrived(NetworkManager* client)
    {
        size_t count = 0;
        while (NetPacket* packet = client->GetPeer().Receive())
        {
            count += !packet->data.empty() && packet->data[0] == 11 ? 1 : 0;
            // Each received packet has to be given back to the peer it came from.
            client->GetPeer().DeallocatePacket(packet);
        }
        return count;
    }

    NetworkManager* server = nullptr;
    NetworkManager* first = nullptr;
    NetworkManager* second = nullptr;
};

// The mode decides two things separately, whether the call is passed on and whether it is kept for
// later players. Of the modes tested, 1, 2, 5 and 6 reach the other player, and 4, 5 and 6 are
// buffered. The sender gets its own call back in none of them.
TEST_F(RPCFixture, TheRelayPassesOnAndBuffersByMode)
{
    StartWithTwoPlayers(7100);
    const NetSystemAddress sender = first->GetPeer().GetInternalID();
    NetBitStream arguments;
    arguments.WriteU32BE(7);
    struct Case
    {
        int mode;
        size_t toSecond, toFirst;
        size_t buffered;
    };
    const Case cases[] = {{0, 0, 0, 0}, {4, 0, 0, 1}, {1, 1, 0, 0}, {2, 1, 0, 0}, {5, 1, 0, 1}, {6, 1, 0, 1}};
    for (const Case& c : cases)
    {
        // The buffer is not emptied between cases, so each case looks at the growth. Three entries
        // are left at the end.
        size_t before = server->GetRPCBuffer().Count();
        server->RelayRPC("Hit", c.mode, NetworkViewID::Allocated(3), 0, 1234, sender, arguments);
        EXPECT_EQ(CallsArrived(second), c.toSecond) << c.mode;
        EXPECT_EQ(CallsArrived(first), c.toFirst) << c.mode;
        EXPECT_EQ(server->GetRPCBuffer().Count() - before, c.buffered) << c.mode;
    }
    // The entry is filed under the sender's player ID, which is what RemoveRPCs later matches.
    EXPECT_EQ(server->GetRPCBuffer().GetEntries().front().playerID, 1);

    // A player who connects later receives the buffered calls' first bytes.
    NetPeer::SetTime(5000);
    NetworkManager* third = NewManager();
    ASSERT_EQ(third->ConnectToServer("127.0.0.1", 7100, ""), 0);
    // Sends the newcomer's introduction. After this its packets are read from the peer directly,
    // because another update of its manager would consume them.
    third->NetworkUpdate();
    server->NetworkUpdate();
    NetPacket* init = third->GetPeer().Receive();
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->data[0], 129);
    third->GetPeer().DeallocatePacket(init);
    size_t calls = 0;
    while (NetPacket* packet = third->GetPeer().Receive())
    {
        std::string name;
        NetBitStream received;
        bool hasTimestamp = false;
        uint64_t timestamp = 0;
        // The buffered calls are stamped with the transport's time when they are sent, 5000, and
        // not with the 1234 that came with the original call.
        ASSERT_TRUE(NetPeer::DecodeRPC(*packet, name, received, hasTimestamp, timestamp));
        EXPECT_EQ(name, "Hit");
        EXPECT_TRUE(hasTimestamp);
        EXPECT_EQ(timestamp, 5000u);
        EXPECT_EQ(received.GetBytes(), arguments.GetBytes());
        third->GetPeer().DeallocatePacket(packet);
        ++calls;
    }
    // Modes 4, 5 and 6 left one entry each, and the initialization packet has been taken out
    // before the loop.
    EXPECT_EQ(calls, 3u);
}

// An entry is removed when its player, view and group all match. A player of -1 and the default
// view ID match anything, and the mask has one bit per group, so a mask of 0 matches nothing.
// Scene(0, 5) must not be taken for Allocated(5) although their numbers are equal.
TEST_F(RPCFixture, RemoveRPCsMatchesGroupViewAndPlayer)
{
    NetworkManager* manager = NewManager();
    manager->SetDebugLevel(1);
    NetBitStream none;
    struct Case
    {
        int player;
        NetworkViewID view;
        uint32_t mask;
        size_t left;
        const char* count;
    };
    const Case cases[] = {
        {-1, NetworkViewID(), 0xFFFFFFFFu, 0, "4 RPC function were removed with RemoveRPC"},
        {-1, NetworkViewID(), 0, 4, "0 RPC function were removed with RemoveRPC"},
        {-1, NetworkViewID::Allocated(5), 0xFFFFFFFFu, 3, "1 RPC function were removed with RemoveRPC"},
        {2, NetworkViewID(), 1u << 31, 3, "1 RPC function were removed with RemoveRPC"},
        {1, NetworkViewID(), 0x3u, 2, "2 RPC function were removed with RemoveRPC"},
    };
    for (const Case& c : cases)
    {
        // Disconnecting empties the buffer, so each case starts from the same four entries
        // whatever the one before left behind.
        manager->Disconnect(0, true);
        manager->AddToRPCBuffer("A", 1, NetworkViewID::Allocated(5), 0, none);
        manager->AddToRPCBuffer("B", 1, NetworkViewID::Scene(0, 5), 1, none);
        // Group 31 uses the top bit of the 32-bit mask, which case four selects with 1u << 31.
        manager->AddToRPCBuffer("C", 2, NetworkViewID(), 31, none);
        manager->AddToRPCBuffer("D", 2, NetworkViewID::Allocated(6), 2, none);
        LogCapture log;
        manager->RemoveRPCs(c.player, c.view, c.mask);
        EXPECT_EQ(manager->GetRPCBuffer().Count(), c.left) << c.count;
        EXPECT_EQ(log.Count(LogType_Log, c.count), 1u) << c.count;
    }
    LogCapture log;
    // The last case removed A and B, so C and D are still there. Bit 2 picks D, and the line for
    // the single entry names its view, player and group.
    manager->RemoveRPCs(-1, NetworkViewID(), 1u << 2);
    EXPECT_EQ(log.Count(LogType_Log, "RPC D with AllocatedID: 6, player ID 2 and group 2, removed from RPC buffer."), 1u);
}

// On a server the command arrives from the network, so the player it names is compared with the
// sender's own record. A client asking for everyone (-1) or for another player changes nothing;
// asking for itself removes its own entry.
TEST_F(RPCFixture, TheRemoveCommandIsAcceptedOnlyForTheSendersOwnPlayer)
{
    StartWithTwoPlayers(7110);
    NetBitStream none;
    server->AddToRPCBuffer("Mine", 1, NetworkViewID(), 0, none);
    server->AddToRPCBuffer("Theirs", 2, NetworkViewID(), 0, none);

    // Player 1 asks for -1 and for player 2: both ignored.
    for (int named : {-1, 2})
    {
        first->GetPeer().ClearSentLog();
        first->RemoveRPCs(named, NetworkViewID(), 0xFFFFFFFFu);
        server->NetworkUpdate();
        EXPECT_EQ(server->GetRPCBuffer().Count(), 2u) << named;
    }
    // The command's bytes: 130, the player ID, the packed empty view ID (kind
    // 0, allocated: 0, 1, then 14 zero bits) and the mask.
    first->GetPeer().ClearSentLog();
    first->RemoveRPCs(1, NetworkViewID(), 0xFFFFFFFFu);
    ASSERT_EQ(first->GetPeer().GetSentLog().size(), 1u);
    // The bits 0, 1 and fourteen zeros make the two bytes 40 00, so the mask after them happens to
    // start on a byte boundary again.
    EXPECT_EQ(first->GetPeer().GetSentLog()[0].data,
              (std::vector<uint8_t>{130, 0, 0, 0, 1, 0x40, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    server->NetworkUpdate();
    ASSERT_EQ(server->GetRPCBuffer().Count(), 1u);
    EXPECT_EQ(server->GetRPCBuffer().GetEntries().front().name, "Theirs");

    // From a sender with no player record.
    server->GetPeer().InjectPacket({130, 0, 0, 0, 2, 0x40, 0, 0xFF, 0xFF, 0xFF, 0xFF}, NetSystemAddress::Loopback(4321));
    // The command names player 2, who does have an entry, yet the sender has no player record to
    // compare with and the entry stays.
    server->NetworkUpdate();
    EXPECT_EQ(server->GetRPCBuffer().Count(), 1u);
    server->Disconnect(0, true);
    EXPECT_EQ(server->GetRPCBuffer().Count(), 0u);
}
} // namespace

namespace
{
// The reply is 136, the proxy's version as a 32-bit word and a 16-bit port. Port 0 means that the
// proxy had none to give and is reported as -1, a usable port as -2; 1E 61 is 7777.
TEST_F(NetworkManagerTest, TheProxysReplyReportsTheRelayPort)
{
    NetworkManager* server = NewServer(7200);
    server->SetDebugLevel(2);
    // Takes the message of the server's own start out of the list.
    m_Messages.clear();
    struct Case
    {
        std::vector<uint8_t> reply;
        int message; // 0: none
        uint16_t relayPort;
        const char* text;
    };
    const Case cases[] = {
        {{136, 0, 0, 0, 3, 0, 0}, -1, 0, "Failed to initialize relay service from proxy server. No available ports reported."},
        {{136, 0, 0, 0, 3, 0x1E, 0x61}, -2, 7777, "Successfully initialized relay service from proxy server. Using port 7777."},
        {{136, 0, 0, 0, 3, 0x1E}, 0, 7777, "Malformed proxy reply from 127.0.0.1:10746"},
    };
    // The order of the cases matters: the cut-off reply must leave the relay port at the 7777 that
    // the case before it set.
    for (const Case& c : cases)
    {
        m_Messages.clear();
        LogCapture log;
        server->GetPeer().InjectPacket(c.reply, NetSystemAddress::Loopback(10746));
        server->NetworkUpdate();
        EXPECT_TRUE(log.Contains(c.message == 0 ? LogType_Error : LogType_Log, c.text)) << c.text;
        if (c.message == 0)
            EXPECT_TRUE(m_Messages.empty());
        else
        {
            ASSERT_EQ(m_Messages.size(), 1u);
            EXPECT_EQ(m_Messages[0].name, "OnServerInitialized");
            EXPECT_EQ(m_Messages[0].argument, c.message);
            EXPECT_TRUE(log.Contains(LogType_Log, "Proxy version 3"));
        }
        EXPECT_EQ(server->GetRelayPort(), c.relayPort);
    }
}

// The server side of a proxied session. The relay puts seven bytes before a client's message: 135,
// the client's address complemented, and its port. The server answers in the same shape with 134,
// sent to the proxy. The player record holds the client's real address, and its proxied mark shows
// that the relay has to be used.
TEST_F(NetworkManagerTest, AServerTalksToProxiedClientsThroughTheRelay)
{
    NetPeer proxy;
    ASSERT_TRUE(proxy.Startup(4, 10746, 0));
    NetworkManager* server = NewServer(7210);
    const NetSystemAddress proxyAddress = NetSystemAddress::Loopback(10746);
    server->SetProxyAddress(proxyAddress);
    {
        // Proxy support off: refused with its message.
        LogCapture log;
        ASSERT_TRUE(server->GetPeer().Connect("127.0.0.1", 10746, "", 12, 500));
        server->NetworkUpdate();
        EXPECT_EQ(log.Count(LogType_Error, "Connected to proxy server but proxy support not enabled."), 1u);
        // Closes the connection so that the Connect after enabling the proxy is a new one and is
        // accepted afresh.
        server->GetPeer().CloseConnection(proxyAddress, false);
    }
    server->SetUseProxy(true);
    server->GetPeer().ClearSentLog();
    ASSERT_TRUE(server->GetPeer().Connect("127.0.0.1", 10746, "", 12, 500));
    server->NetworkUpdate();
    ASSERT_EQ(server->GetPeer().GetSentLog().size(), 1u);
    EXPECT_EQ(server->GetPeer().GetSentLog()[0].data, (std::vector<uint8_t>{136, 0, 0, 0, 1}));

    // A relayed client init from 10.0.0.9:4000 (complemented 245.255.255.246).
    const std::vector<uint8_t> source = {0xF5, 0xFF, 0xFF, 0xF6, 0x0F, 0xA0};
    // Wraps a client message as the proxy would and lets the server handle it at once. A fatal
    // assertion in here ends the lambda, not the test.
    auto relayed = [&](std::vector<uint8_t> inner) {
        std::vector<uint8_t> bytes = {135};
        bytes.insert(bytes.end(), source.begin(), source.end());
        bytes.insert(bytes.end(), inner.begin(), inner.end());
        ASSERT_TRUE(proxy.Send(NetBitStream(bytes.data(), bytes.size()), kNetHighPriority, kNetReliableOrdered, 0,
                               server->GetPeer().GetInternalID(), false));
        server->NetworkUpdate();
    };
    server->GetPeer().ClearSentLog();
    relayed({131, 0, 0, 0, 1, 0, 0, 0, 1});
    ASSERT_EQ(server->GetPlayers().size(), 1u);
    const PlayerRecord& player = server->GetPlayers()[0];
    EXPECT_EQ(player.address.ToString(), "10.0.0.9:4000");
    EXPECT_EQ(player.proxied, 1);
    ASSERT_EQ(server->GetPeer().GetSentLog().size(), 1u);
    std::vector<uint8_t> init = server->GetPeer().GetSentLog()[0].data;
    EXPECT_EQ(server->GetPeer().GetSentLog()[0].to, proxyAddress);
    ASSERT_GE(init.size(), 8u);
    // Only the first eight bytes are compared, the relay header and the inner 129; the rest is the
    // same initialization that the handshake test checks in full.
    EXPECT_EQ(std::vector<uint8_t>(init.begin(), init.begin() + 8),
              (std::vector<uint8_t>{134, 0xF5, 0xFF, 0xFF, 0xF6, 0x0F, 0xA0, 129}));

    // Too short for an inner message, with and without a timestamp: ignored.
    for (std::vector<uint8_t> inner : {std::vector<uint8_t>{}, std::vector<uint8_t>{27, 0, 0, 0, 0, 0, 0, 0, 0}})
    {
        LogCapture log;
        relayed(inner);
        EXPECT_EQ(log.Count(LogType_Error, "Malformed relayed message from 127.0.0.1:10746"), 1u) << inner.size();
    }
    // The inner identifier after a timestamp sits at byte 16: a disconnect.
    relayed({27, 0, 0, 0, 0, 0, 0, 0, 5, 19});
    EXPECT_TRUE(server->GetPlayers().empty());
    EXPECT_EQ(CountMessages("OnPlayerDisconnected"), 1u);
    {
        LogCapture log;
        // Once the wrapping is understood, errors name the client's own address and no longer the
        // proxy's.
        relayed({42});
        EXPECT_EQ(log.Count(LogType_Error, "Unhandled relayed message 42 from 10.0.0.9:4000"), 1u);
    }
    server->Disconnect(0, true);
    proxy.Shutdown(0);
}
} // namespace

namespace
{
// By hand: 27 words of 0x5858, the last word 0x5800 and the first, 0x0800, add up to 0x9B148.
// Folding the carry gives 0xB148 + 9 = 0xB151, and its complement is 0x4EAE. The 55 letters fill
// bytes 8 to 62, and the final 0 is part of the last word.
TEST(PingTimeTest, TheEchoRequestsChecksumMakesTheWordSumAllOnes)
{
    uint8_t packet[PingTime::kPacketSize];
    PingTime::BuildEchoRequest(packet, false);
    EXPECT_EQ(packet[0], 8);
    EXPECT_EQ(packet[1], 0);
    // Worked out by hand for type 8 and 55 'X's: the field is 0x4eae.
    EXPECT_EQ(packet[2], 0x4e);
    EXPECT_EQ(packet[3], 0xae);
    EXPECT_EQ(packet[8], 'X');
    EXPECT_EQ(packet[62], 'X');
    EXPECT_EQ(packet[63], 0);
    uint32_t sum = 0;
    for (size_t i = 0; i < PingTime::kPacketSize; i += 2)
        sum += (uint32_t(packet[i]) << 8) | packet[i + 1];
    // Carries above 16 bits are added back in until none is left, as ones' complement addition
    // requires. With a correct checksum inside the packet the result is 0xFFFF.
    while ((sum >> 16) != 0)
        sum = (sum & 0xFFFF) + (sum >> 16);
    EXPECT_EQ(sum, 0xFFFFu);

    // An IPv6 echo request has type 128. Its checksum also covers a pseudo header with both
    // addresses, which this function is not given, so the field stays 0.
    PingTime::BuildEchoRequest(packet, true);
    EXPECT_EQ(packet[0], 128);
    EXPECT_EQ(packet[2], 0);
    EXPECT_EQ(packet[3], 0);
}

class PingTest : public NetworkManagerTest
{
protected:
    void SetUp() override
    {
        NetworkManagerTest::SetUp();
        // Pings run as jobs. The job system is started only when none exists, and the flag
        // remembers that, so one started elsewhere is not shut down by this fixture.
        if (GetJobScheduler() == nullptr)
        {
            InitializeJobSystem(2);
            m_OwnJobSystem = true;
        }
    }
    void TearDown() override
    {
        // The managers go before the job system, so none of them is left with a job system already
        // taken down.
        NetworkManagerTest::TearDown();
        if (m_OwnJobSystem)
        {
            ShutdownJobSystem();
            DestroyJobSystem();
        }
    }

    // Queues each ping, runs the frames that schedule them one at a time and
    // waits for the last.
    void RunPings(NetworkManager* manager, std::initializer_list<PingTime*> pings)
    {
        for (PingTime* ping : pings)
            manager->QueuePing(ping);
        // Each update takes exactly one ping off the queue, and the wait ends its job before the
        // next update. The results can therefore be read without further waiting once this
        // returns.
        while (manager->GetQueuedPingCount() != 0)
        {
            size_t before = manager->GetQueuedPingCount();
            manager->NetworkUpdate();
            EXPECT_EQ(manager->GetQueuedPingCount(), before - 1);
            manager->WaitForPing();
        }
    }

    bool m_OwnJobSystem = false;
};

// A refused address is logged and the ping is left as it was created, not done and with a time of
// -1. A script that polls it sees no false result.
TEST_F(PingTest, RefusedAddressesStayNotDone)
{
    NetworkManager* manager = NewManager();
    PingTime* mapped = new PingTime("::ffff:127.0.0.1");
    PingTime* empty = new PingTime("");
    LogCapture log;
    RunPings(manager, {mapped, empty});
    EXPECT_EQ(log.Count(LogType_Error, "Ping address is IPv4 mapped to IPv6, but we do not handle mapped addresses."), 1u);
    EXPECT_EQ(log.Count(LogType_Error, "No IP present in PingTime structure."), 1u);
    for (PingTime* ping : {mapped, empty})
    {
        EXPECT_FALSE(ping->IsDone());
        EXPECT_EQ(ping->GetTime(), -1);
        // The test holds a reference of its own to each ping and gives it up here, after the last
        // job has finished.
        ping->Release();
    }
}

TEST_F(PingTest, PingingLoopbackGivesATimeAndDone)
{
    // Opens the kind of socket an unprivileged ping needs on Linux, just to learn whether the
    // kernel allows it. Otherwise the test is skipped, since a failure would say nothing about the
    // code.
    int probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (probe < 0)
        GTEST_SKIP() << "this kernel refuses ICMP datagram sockets to this group (net.ipv4.ping_group_range)";
    close(probe);
    NetworkManager* manager = NewManager();
    PingTime* ping = new PingTime("127.0.0.1");
    RunPings(manager, {ping});
    EXPECT_TRUE(ping->IsDone());
    // On the loopback a round trip can take less than a millisecond, so 0 is a valid time; -1
    // would mean that there was no answer.
    EXPECT_GE(ping->GetTime(), 0);
    ping->Release();
}
} // namespace

namespace
{
class ConnectionTestFixture : public NetworkManagerTest
{
protected:
    void SetUp() override
    {
        NetworkManagerTest::SetUp();
        // A fixed transport time, from which the tests count the timeout.
        NetPeer::SetTime(1000000);
        // 10737 is the manager's default port for the connection tester, so the tests need not set
        // the address for it.
        ASSERT_TRUE(m_Tester.Startup(8, 10737, 0));
        m_Manager = NewManager();
        m_Manager->SetDebugLevel(1);
        // The game's own peer is running but is neither server nor client. The connection tester
        // uses a second peer, and the two must not be mixed up in the tests.
        ASSERT_TRUE(m_Manager->GetPeer().Startup(4, 0, 0));
    }
    void TearDown() override
    {
        // The managers are destroyed before the bare peer that answers them is shut down.
        NetworkManagerTest::TearDown();
        m_Tester.Shutdown(0);
    }

    // The tester's answer to the test's peer.
    void Answer(std::vector<uint8_t> bytes)
    {
        ConnectionTester* tester = m_Manager->GetConnectionTester();
        // The tester object exists only after a test has been started, so Answer has to come after
        // StartConnectionTest.
        ASSERT_NE(tester, nullptr);
        ASSERT_TRUE(m_Tester.Send(NetBitStream(bytes.data(), bytes.size()), kNetHighPriority, kNetReliableOrdered, 0,
                                  tester->GetPeer().GetInternalID(), false));
    }

    NetPeer m_Tester;
    NetworkManager* m_Manager = nullptr;
};

// Kind 1 asks for the type of NAT. The tester answers 108 and a type byte, and the type is mapped
// to a status instead of being passed on: 0 gives 2 and 3 gives 5, for example. A type outside the
// table ends the test as well, with an error and status -2.
TEST_F(ConnectionTestFixture, NatTypesMapToStatuses)
{
    struct Case
    {
        int type;
        int status;
    };
    const Case cases[] = {{0, 2}, {1, 7}, {2, 8}, {3, 5}, {4, 6}, {9, -2}};
    for (const Case& c : cases)
    {
        m_Manager->StartConnectionTest(1);
        LogCapture log;
        // The tester has accepted the connection by now, and the request goes out in this update.
        m_Manager->NetworkUpdate(); // accepted: the NAT type request
        ASSERT_EQ(m_Manager->GetConnectionTester()->GetNatTypeRequests().size(), 1u);
        EXPECT_EQ(m_Manager->GetConnectionTester()->GetNatTypeRequests()[0], NetSystemAddress::Loopback(10737));
        EXPECT_EQ(log.Count(LogType_Log, "Starting NAT connection test."), 1u);
        Answer({108, static_cast<uint8_t>(c.type)});
        m_Manager->NetworkUpdate();
        EXPECT_EQ(m_Manager->GetConnectionTestStatus(), c.status) << c.type;
        // A finished test goes back to mode 0 and closes its peer, so the next case can start a
        // new one.
        EXPECT_EQ(m_Manager->GetConnectionTester()->GetMode(), 0);
        EXPECT_FALSE(m_Manager->GetConnectionTester()->GetPeer().IsActive());
        EXPECT_EQ(log.Count(LogType_Error, "Connection Tester returned invalid NAT type."), c.type == 9 ? 1u : 0u);
        // Drops what the bare peer has received during this case, so nothing is carried into the
        // next.
        while (NetPacket* packet = m_Tester.Receive())
            m_Tester.DeallocatePacket(packet);
    }
}

// The limit is counted from the start at 1000000 ms. At exactly 60 s the test is still running and
// the status undecided, -1; a second later it has ended with -2.
TEST_F(ConnectionTestFixture, ASilentTestTimesOutAfterSixtySeconds)
{
    m_Manager->StartConnectionTest(2);
    m_Manager->NetworkUpdate();
    NetPeer::SetTime(1000000 + 60000);
    m_Manager->NetworkUpdate();
    EXPECT_EQ(m_Manager->GetConnectionTestStatus(), -1);
    LogCapture log;
    NetPeer::SetTime(1000000 + 61000);
    m_Manager->NetworkUpdate();
    EXPECT_EQ(m_Manager->GetConnectionTestStatus(), -2);
    EXPECT_EQ(log.Count(LogType_Log, "Timeout during connection test"), 1u);
}

// Kind 2 asks the tester to connect to the game's port from outside. The answer is not a message
// but the incoming connection itself, which arrives at the game's peer and must be recognized by
// the tester's address.
TEST_F(ConnectionTestFixture, TheReachabilityTestEndsWhenTheTesterConnectsBack)
{
    m_Manager->StartConnectionTest(2);
    m_Manager->NetworkUpdate();
    // The request: 253 and the game peer's port, big-endian, sent reliably.
    NetPacket* request = nullptr;
    // The connection notice comes first and is dropped. The loop also ends when the queue is
    // empty, which leaves request null for the assertion after it.
    while ((request = m_Tester.Receive()) != nullptr && request->data[0] != 253)
        m_Tester.DeallocatePacket(request);
    ASSERT_NE(request, nullptr);
    const uint16_t port = m_Manager->GetPeer().GetInternalID().port;
    // The 16-bit port travels in a 32-bit word, which accounts for the two zero bytes in front of
    // it.
    EXPECT_EQ(request->data, (std::vector<uint8_t>{253, 0, 0, static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port)}));
    m_Tester.DeallocatePacket(request);
    const NetPeer::SentRecord& sent = m_Manager->GetConnectionTester()->GetPeer().GetSentLog().back();
    EXPECT_EQ(sent.reliability, kNetReliable);

    // The tester connects to the game peer from its own address: reachable.
    ASSERT_TRUE(m_Tester.Connect("127.0.0.1", port, "", 12, 500));
    // This update belongs to the game's manager: it sees a connection from the tester's address
    // and ends the test as reachable instead of treating it as a player.
    m_Manager->NetworkUpdate();
    EXPECT_EQ(m_Manager->GetConnectionTestStatus(), 2);
    EXPECT_EQ(m_Manager->GetConnectionTester()->GetMode(), 0);
    // Its leaving is ignored.
    LogCapture log;
    m_Tester.CloseConnection(m_Manager->GetPeer().GetInternalID(), true);
    // The later disconnect must not reach the code that reports unknown leavers, so nothing may be
    // logged.
    m_Manager->NetworkUpdate();
    EXPECT_EQ(log.Count(), 0u);
}
} // namespace

namespace
{
// The client connects to a facilitator and asks it to open a way to the target, known by its GUID.
// The accepted connection must not be taken for the game server's, so a punch-through request goes
// out and the client's introduction does not. The game connection follows later, once 74 says that
// the way is open.
TEST_F(NetworkManagerTest, NatPunchThroughGoesThroughTheFacilitator)
{
    NetPeer facilitator;
    ASSERT_TRUE(facilitator.Startup(4, 50005, 0));
    NetworkManager* client = NewManager();
    client->SetDebugLevel(1);
    ASSERT_TRUE(client->GetPeer().Startup(4, 0, 0));
    client->SetUseNat(true);
    client->SetNatTarget(NetGUID{77});
    client->SetFacilitatorAddress(NetSystemAddress::Loopback(50005));
    ASSERT_TRUE(client->GetPeer().Connect("127.0.0.1", 50005, "", 12, 500));
    {
        LogCapture log;
        client->NetworkUpdate();
        EXPECT_EQ(log.Count(LogType_Log, "Doing NAT punch through to 77 using 127.0.0.1:50005\n"), 1u);
        // The request carries the GUID set as NAT target, 77.
        ASSERT_EQ(client->GetNatClient().GetRequests().size(), 1u);
        EXPECT_EQ(client->GetNatClient().GetRequests()[0].target.g, 77u);
        EXPECT_TRUE(client->GetPeer().GetSentLog().empty()); // no client init to the facilitator
    }

    struct Case
    {
        std::vector<uint8_t> bytes;
        LogType type;
        const char* text;
        int message; // 0: none
    };
    // 69 and 71 carry the target's GUID in eight bytes. A 73 with its first bit set ends an
    // attempt that this side began and is reported to scripts; without the bit the attempt came
    // from the other side and is only logged. Likewise a 74 with flag 0 was begun elsewhere and
    // starts no connection.
    const Case cases[] = {
        {{69, 0, 0, 0, 0, 0, 0, 0, 77}, LogType_Error, "NAT target 77 not connected to NAT facilitator 127.0.0.1:50005\n", 69},
        {{71, 0, 0, 0, 0, 0, 0, 0, 77}, LogType_Error, "Connection to target 77 lost\n", 71},
        {{73, 0x80}, LogType_Error, "Initiating NAT punchthrough attempt to target 0 failed\n", 73},
        {{73}, LogType_Error, "Receiving NAT punchthrough attempt from target 0 failed\n", 0},
        {{74, 0}, LogType_Log, "Successfully accepted NAT punchthrough connection from 127.0.0.1:50005\n", 0},
    };
    for (const Case& c : cases)
    {
        m_Messages.clear();
        LogCapture log;
        client->GetPeer().InjectPacket(c.bytes, NetSystemAddress::Loopback(50005));
        client->NetworkUpdate();
        EXPECT_EQ(log.Count(c.type, c.text), 1u) << c.text;
        if (c.message == 0)
            EXPECT_TRUE(m_Messages.empty()) << c.text;
        else
        {
            ASSERT_EQ(m_Messages.size(), 1u) << c.text;
            EXPECT_EQ(m_Messages[0].argument, c.message);
        }
    }

    // A punch-through this process began: connect to the server it opened.
    NetPeer server;
    ASSERT_TRUE(server.Startup(4, 7300, 0));
    client->GetPeer().InjectPacket({74, 1}, NetSystemAddress::Loopback(7300));
    // With flag 1 the client began the attempt itself, so it connects to the address the packet
    // came from, 7300, and not to the facilitator.
    client->NetworkUpdate(); // connects
    EXPECT_EQ(client->GetServerAddress(), NetSystemAddress::Loopback(7300));
    EXPECT_TRUE(client->GetPeer().IsConnected(NetSystemAddress::Loopback(7300)));
    client->Disconnect(0, true);
    server.Shutdown(0);
    facilitator.Shutdown(0);
}

// Several addresses can be tried at once for a target in the same network, and the first to answer
// wins: a pong, 28, ends the waiting and the client connects to its sender. With no answer the
// waiting ends after five seconds with -5.
TEST_F(NetworkManagerTest, AnInternalConnectEndsWithTheFirstPongOrAfterFiveSeconds)
{
    NetPeer server;
    ASSERT_TRUE(server.Startup(4, 7310, 0));
    NetworkManager* client = NewManager();
    ASSERT_TRUE(client->GetPeer().Startup(4, 0, 0));
    NetPeer::SetTime(2000000);
    client->BeginInternalConnect();
    client->GetPeer().InjectPacket({28}, NetSystemAddress::Loopback(7310));
    client->NetworkUpdate();
    EXPECT_FALSE(client->IsNatConnectPending());
    EXPECT_TRUE(client->GetPeer().IsConnected(NetSystemAddress::Loopback(7310)));

    // A second attempt, started at 2000000 ms and left unanswered. At 2005000 it is still pending,
    // as five seconds must be exceeded; at 2006000 it has failed.
    client->BeginInternalConnect();
    NetPeer::SetTime(2005000);
    client->NetworkUpdate();
    EXPECT_TRUE(client->IsNatConnectPending());
    // The first attempt may have left messages, so the list is emptied before the failure is
    // looked for at index 0.
    m_Messages.clear();
    LogCapture log;
    NetPeer::SetTime(2006000);
    client->NetworkUpdate();
    EXPECT_FALSE(client->IsNatConnectPending());
    EXPECT_EQ(log.Count(LogType_Error, "Unable to connect internally to NAT target(s), no response."), 1u);
    ASSERT_FALSE(m_Messages.empty());
    EXPECT_EQ(m_Messages[0].name, "OnFailedToConnect");
    EXPECT_EQ(m_Messages[0].argument, -5);
    client->Disconnect(0, true);
    server.Shutdown(0);
}

// A server needs its facilitator to stay reachable, so a lost connection is opened again at once.
// A redirect is different: the old address is remembered, its connection closed and the new one
// opened. A late disconnect from the old address must then cause neither a reconnect nor an error
// about an unknown player.
TEST_F(NetworkManagerTest, AServerReconnectsToALostFacilitatorAndMovesWithARedirect)
{
    NetPeer facilitator, next;
    ASSERT_TRUE(facilitator.Startup(4, 50005, 0));
    ASSERT_TRUE(next.Startup(4, 50006, 0));
    NetworkManager* server = NewServer(7320);
    server->SetFacilitatorAddress(NetSystemAddress::Loopback(50005));
    ASSERT_TRUE(server->GetPeer().Connect("127.0.0.1", 50005, "", 12, 500));
    server->NetworkUpdate();
    {
        // The loss is injected with 20 and the bare peer keeps running, so the reconnect can
        // succeed within the same update.
        LogCapture log;
        server->GetPeer().InjectDisconnect(NetSystemAddress::Loopback(50005), 20);
        server->NetworkUpdate();
        EXPECT_EQ(log.Count(LogType_Log, "Connection lost to NAT facilitator, reconnecting.\n"), 1u);
        EXPECT_TRUE(server->GetPeer().IsConnected(NetSystemAddress::Loopback(50005)));
    }
    server->ChangeFacilitator(NetSystemAddress::Loopback(50006));
    EXPECT_EQ(server->GetPreviousFacilitatorAddress(), NetSystemAddress::Loopback(50005));
    EXPECT_FALSE(server->GetPeer().IsConnected(NetSystemAddress::Loopback(50005)));
    EXPECT_TRUE(server->GetPeer().IsConnected(NetSystemAddress::Loopback(50006)));
    // The previous facilitator's late disconnect is ignored.
    LogCapture log;
    server->GetPeer().InjectPacket({19}, NetSystemAddress::Loopback(50005));
    server->NetworkUpdate();
    EXPECT_EQ(log.Count(), 0u);
    server->Disconnect(0, true);
    facilitator.Shutdown(0);
    next.Shutdown(0);
}
} // namespace

namespace
{
std::string FloatBits(float value)
{
    // The float's bits are copied into an integer and then sent from the top byte down: 1.0 is 3F
    // 80 00 00.
    uint32_t word;
    std::memcpy(&word, &value, 4);
    return ByteBits({uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)});
}

// The sender compares with what the other side last received, not with its own last value. If the
// small change were recorded, a value creeping by 5e-6 at a time would never exceed the tolerance
// and the two sides would drift apart.
TEST(StatePackerTest, DeltasAreMeasuredAgainstTheLastValueSentAndMissingBitsTakeThePrevious)
{
    // Writing a float against 0: 5e-6 stays within 1e-5 (one 0 bit, the old
    // value recorded); 1.1e-5 goes out whole.
    std::vector<uint8_t> previous, state;
    float value = 5e-6f;
    {
        NetBitStream stream;
        // The arguments are the stream, the state to be recorded, the previous state with its
        // size, and whether to read. The previous state is empty here, and values beyond its end
        // count as 0.
        StatePacker packer(stream, &state, previous.data(), previous.size(), false);
        packer.Serialize(value, 1e-5f);
        EXPECT_FALSE(packer.HasChanged());
        EXPECT_EQ(Bits(stream), "0");
    }
    EXPECT_EQ(state, std::vector<uint8_t>(4, 0)); // the reference stays 0
    previous = state;
    value = 1.1e-5f;
    int32_t same = 0, other = 0x01020304;
    bool flag = true;
    {
        NetBitStream stream;
        StatePacker packer(stream, &state, previous.data(), previous.size(), false);
        packer.Serialize(value, 1e-5f);
        // The previous state has 4 bytes, all taken by the float. This int lies beyond them, is
        // compared with 0 and counts as unchanged.
        packer.Serialize(same);  // 0 beyond the previous state's end: unchanged
        packer.Serialize(other); // changed: 1 and the big-endian word
        packer.Serialize(flag);  // a bool is always its bit
        EXPECT_TRUE(packer.HasChanged());
        EXPECT_EQ(Bits(stream), "1" + FloatBits(1.1e-5f) + "0" + "1" + ByteBits({1, 2, 3, 4}) + "1");
        // Read back against the same previous state.
        NetBitStream reader(stream.GetData(), stream.GetNumberOfBytesUsed(), stream.GetNumberOfBitsUsed());
        std::vector<uint8_t> readState;
        // Each variable starts with a value other than the expected one, so a value left unwritten
        // by the reader would be noticed.
        float f = -1.0f;
        int32_t a = -1, b = -1;
        bool c = false, missing = true;
        {
            StatePacker unpacker(reader, &readState, previous.data(), previous.size(), true);
            unpacker.Serialize(f, 1e-5f);
            unpacker.Serialize(a);
            unpacker.Serialize(b);
            unpacker.Serialize(c);
            EXPECT_TRUE(unpacker.IsOk());
            // The stream has no bit left for this fifth value. It takes the previous state's
            // value, false, and the packer reports the failure through IsOk from then on.
            unpacker.Serialize(missing); // past the end: the previous value (0)
            EXPECT_FALSE(unpacker.IsOk());
        }
        EXPECT_EQ(f, 1.1e-5f);
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 0x01020304);
        EXPECT_TRUE(c);
        EXPECT_FALSE(missing);
        // The unreadable value was recorded too. The state keeps its full layout, 4 + 4 + 4 + 1 +
        // 1 = 14 bytes, so the offsets of a later message still fit.
        EXPECT_EQ(readState.size(), 4u + 4u + 4u + 1u + 1u);
    }
    // Without a new state every value goes out whole and counts as changed.
    NetBitStream full;
    StatePacker writer(full, nullptr, nullptr, 0, false);
    float zero = 0.0f;
    // A value of 0 with a tolerance of 1 would count as unchanged in a delta. With no state to
    // compare against it is written as 32 bits without a leading flag.
    writer.Serialize(zero, 1.0f);
    EXPECT_TRUE(writer.HasChanged());
    EXPECT_EQ(Bits(full), FloatBits(0.0f));
}

// The length is a 32-bit word in front of the bytes and has to be checked against what the packet
// holds. The blob's old content, 9, must survive the refusal, which shows that it was not resized
// first.
TEST(StatePackerTest, BlobLengthsBeyondThePacketAreRefusedBeforeAnythingIsTaken)
{
    NetBitStream hostile;
    hostile.WriteU32BE(0x7FFFFFFF);
    hostile.WriteBytes("abcd", 4);
    NetBitStream reader(hostile.GetData(), hostile.GetNumberOfBytesUsed());
    StatePacker packer(reader, nullptr, nullptr, 0, true);
    std::vector<uint8_t> blob = {9};
    packer.SerializeBlob(blob);
    EXPECT_FALSE(packer.IsOk());
    EXPECT_EQ(blob, std::vector<uint8_t>{9});

    NetBitStream good;
    StatePacker writer(good, nullptr, nullptr, 0, false);
    std::vector<uint8_t> bytes = {1, 2, 3};
    writer.SerializeBlob(bytes);
    NetBitStream goodReader(good.GetData(), good.GetNumberOfBytesUsed(), good.GetNumberOfBitsUsed());
    StatePacker unpacker(goodReader, nullptr, nullptr, 0, true);
    std::vector<uint8_t> back;
    unpacker.SerializeBlob(back);
    EXPECT_TRUE(unpacker.IsOk());
    EXPECT_EQ(back, bytes);
}

// A server and a joined client, each with a game object whose Transform a
// view with the same scene ID observes (the server owns it).
struct StateFixture : NetworkManagerTest
{
    // The synchronization is 1 for reliable deltas and 2 for unreliable full states. Both views
    // get the same scene ID, because that ID is all a state message says about its target.
    void Start(uint16_t port, int synchronization)
    {
        server = NewServer(port);
        client = Join(server, port);
        serverObject = &CreateGameObject("served", "Transform", nullptr);
        clientObject = &CreateGameObject("mirrored", "Transform", nullptr);
        for (NetworkViewRecord* view : {&serverView, &clientView})
        {
            view->stateSynchronization = synchronization;
            view->instanceID = 1;
        }
        serverView.observed = serverObject->QueryComponent<Transform>();
        clientView.observed = clientObject->QueryComponent<Transform>();
        server->RegisterView(&serverView);
        client->RegisterView(&clientView);
        server->AssignViewID(serverView, NetworkViewID::Scene(0, 1));
        client->AssignViewID(clientView, NetworkViewID::Scene(0, 1));
        // The join has left its messages in the log; removing them lets the first Tick begin with
        // an empty one.
        server->GetPeer().ClearSentLog();
    }

    void TearDown() override
    {
        // A test that fails before Start has nothing to undo. The views are unregistered while the
        // managers still exist, and the base class destroys those last.
        if (server != nullptr)
        {
            server->UnregisterView(&serverView);
            client->UnregisterView(&clientView);
            DestroyObjectHighLevel(serverObject, true);
            DestroyObjectHighLevel(clientObject, true);
        }
        NetworkManagerTest::TearDown();
    }

    // One send time on the server, then the client reads; answers the state
    // messages the server sent.
    std::vector<NetPeer::SentRecord> Tick()
    {
        // A whole second is well beyond the send interval of 1/15 s, so each Tick is exactly one
        // send time.
        s_Now += 1.0;
        server->GetPeer().ClearSentLog();
        server->NetworkUpdate();
        client->NetworkUpdate();
        std::vector<NetPeer::SentRecord> states;
        // State messages start with 27 and a timestamp, which puts the identifier at byte 9: 128
        // for an initial state and 127 for an update. The size is checked before byte 9 is read.
        for (const NetPeer::SentRecord& record : server->GetPeer().GetSentLog())
            if (record.data.size() > 9 && record.data[0] == 27 && (record.data[9] == 127 || record.data[9] == 128))
                states.push_back(record);
        return states;
    }

    // The bits after the header and the view ID (Scene(0, 1): 16 bits).
    static std::string Payload(const NetPeer::SentRecord& record)
    {
        NetBitStream stream(record.data.data(), record.data.size(), record.bitSize);
        // Skips 80 bits of header and the 16 bits of the short view ID, so the text begins with
        // the first bit of the observed component's data.
        return stream.ToBitString().substr(10 * 8 + 16);
    }

    Vector3f ClientPosition() const { return clientObject->QueryComponent<Transform>()->GetLocalPosition(); }
    Transform& ServerTransform() { return *serverObject->QueryComponent<Transform>(); }

    // A state message as the server would send it, for the client.
    void InjectState(uint8_t identifier, const std::string& floats, const NetworkViewID& id = NetworkViewID::Scene(0, 1))
    {
        // floats is a string of '0' and '1' characters, already in the packed form. The packet is
        // passed on in whole bytes, so up to seven zero bits can follow the last value.
        NetBitStream stream;
        stream.WriteU8(27);
        stream.WriteU64BE(1000);
        stream.WriteU8(identifier);
        id.Write(stream);
        for (char bit : floats)
            stream.WriteBit(bit == '1');
        client->GetPeer().InjectPacket(std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed()),
                                       client->GetServerAddress());
        client->NetworkUpdate();
    }

    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
    GameObject* serverObject = nullptr;
    GameObject* clientObject = nullptr;
    NetworkViewRecord serverView, clientView;
};

// Ten values are sent: position, rotation and scale, each with a flag bit in front. The initial
// state is a delta against zeros, so the values equal to 0 take one bit each and the seven others
// 33, which makes 234 bits.
TEST_F(StateFixture, AReliableTransformSendsItsInitialStateThenOnlyWhatMovedBeyondTheTolerance)
{
    Start(7400, 1);
    ServerTransform().SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    std::vector<NetPeer::SentRecord> sent = Tick();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data[9], 128);
    EXPECT_EQ(sent[0].reliability, kNetReliableOrdered);
    // Against an empty state: x, y, z and w of the rotation and the scale
    // differ from 0; the rotation's x, y and z do not.
    EXPECT_EQ(Payload(sent[0]), "1" + FloatBits(1.0f) + "1" + FloatBits(2.0f) + "1" + FloatBits(3.0f) + "000" + "1" +
                                    FloatBits(1.0f) + "1" + FloatBits(1.0f) + "1" + FloatBits(1.0f) + "1" + FloatBits(1.0f));
    EXPECT_EQ(ClientPosition(), Vector3f(1.0f, 2.0f, 3.0f));

    EXPECT_TRUE(Tick().empty()); // still
    // 5e-6 is within the tolerance of 1e-5 and sends nothing.
    ServerTransform().SetLocalPosition(Vector3f(1.0f + 5e-6f, 2.0f, 3.0f));
    EXPECT_TRUE(Tick().empty()); // within the tolerance of the value sent
    // 1.2e-5 is measured from the 1.0 that was sent. Had the step before become the reference, the
    // difference would be about 7e-6 and nothing would go out, so this value proves which one is
    // used.
    const float moved = 1.0f + 1.2e-5f;
    ServerTransform().SetLocalPosition(Vector3f(moved, 2.0f, 3.0f));
    sent = Tick();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data[9], 127);
    // Only x changed: its flag and 32 bits, then nine zero flags for the other values.
    EXPECT_EQ(Payload(sent[0]), "1" + FloatBits(moved) + std::string(9, '0'));
    EXPECT_EQ(ClientPosition(), Vector3f(moved, 2.0f, 3.0f));
}

// A delta would be useless if the message before it could be lost, so each update carries all ten
// values as plain 32-bit floats without flags, even while nothing moves. The initial state still
// goes out reliably; the updates after it are sequenced, so an older one cannot overtake a newer
// one.
TEST_F(StateFixture, AnUnreliableViewSendsItsFullStateEveryTimeSequenced)
{
    Start(7410, 2);
    ServerTransform().SetLocalPosition(Vector3f(4.0f, 5.0f, 6.0f));
    std::vector<NetPeer::SentRecord> initial = Tick();
    ASSERT_EQ(initial.size(), 1u);
    EXPECT_EQ(initial[0].data[9], 128);
    EXPECT_EQ(initial[0].reliability, kNetReliableOrdered);
    for (int i = 0; i < 2; ++i)
    {
        std::vector<NetPeer::SentRecord> sent = Tick();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].data[9], 127);
        EXPECT_EQ(sent[0].reliability, kNetUnreliableSequenced);
        EXPECT_EQ(Payload(sent[0]).size(), 10u * 32u);
    }
    EXPECT_EQ(ClientPosition(), Vector3f(4.0f, 5.0f, 6.0f));
}

// Scope and initial state are kept per player and view. While a player is out of scope its initial
// state stays unsent, so on its return it gets the full 128 while the other player gets a 127 with
// the change.
TEST_F(StateFixture, APlayerOutOfScopeGetsNothingAndItsInitialStateOnceBackInScope)
{
    Start(7450, 1);
    NetworkManager* second = Join(server, 7450);
    const PlayerRecord* secondRecord = server->GetPlayerRecord(second->GetPeer().GetInternalID());
    ASSERT_NE(secondRecord, nullptr);
    const int index = secondRecord->scopeIndex;
    server->SetScope(serverView, index, false);
    // Collects the identifiers sent to one address in this tick, since the log mixes the messages
    // to both players.
    auto sentTo = [&](const std::vector<NetPeer::SentRecord>& sent, const NetSystemAddress& to) {
        std::vector<uint8_t> identifiers;
        for (const NetPeer::SentRecord& record : sent)
            if (record.to == to)
                identifiers.push_back(record.data[9]);
        return identifiers;
    };
    const NetSystemAddress first = client->GetPeer().GetInternalID();
    const NetSystemAddress other = second->GetPeer().GetInternalID();
    std::vector<NetPeer::SentRecord> sent = Tick();
    EXPECT_EQ(sentTo(sent, first), std::vector<uint8_t>{128});
    EXPECT_TRUE(sentTo(sent, other).empty());
    ServerTransform().SetLocalPosition(Vector3f(2.0f, 0.0f, 0.0f));
    server->SetScope(serverView, index, true);
    sent = Tick();
    EXPECT_EQ(sentTo(sent, first), std::vector<uint8_t>{127});
    EXPECT_EQ(sentTo(sent, other), std::vector<uint8_t>{128});
    // An index beyond the view's set is in scope.
    EXPECT_TRUE(server->IsInScope(serverView, 40));
    EXPECT_EQ(serverView.scope.size(), 41u);
}

// The whole state message, timestamp included, travels inside the relay header, so its identifier
// is found at byte 7 + 9 = 16. The client behind the proxy has no connection of its own; the
// relay's source address stands for it in both directions.
TEST_F(NetworkManagerTest, StatesTravelThroughTheProxyBothWays)
{
    NetPeer proxy;
    ASSERT_TRUE(proxy.Startup(4, 10746, 0));
    NetworkManager* server = NewServer(7460);
    const NetSystemAddress proxyAddress = NetSystemAddress::Loopback(10746);
    server->SetProxyAddress(proxyAddress);
    server->SetUseProxy(true);
    ASSERT_TRUE(server->GetPeer().Connect("127.0.0.1", 10746, "", 12, 500));
    server->NetworkUpdate();
    // A proxied client at 10.0.0.9:4000 (complemented 245.255.255.246).
    const std::vector<uint8_t> source = {0xF5, 0xFF, 0xFF, 0xF6, 0x0F, 0xA0};
    auto relayed = [&](const std::vector<uint8_t>& inner) {
        std::vector<uint8_t> bytes = {135};
        bytes.insert(bytes.end(), source.begin(), source.end());
        bytes.insert(bytes.end(), inner.begin(), inner.end());
        proxy.Send(NetBitStream(bytes.data(), bytes.size()), kNetHighPriority, kNetReliableOrdered, 0,
                   server->GetPeer().GetInternalID(), false);
        server->NetworkUpdate();
    };
    relayed({131, 0, 0, 0, 1, 0, 0, 0, 1});
    ASSERT_EQ(server->GetPlayers().size(), 1u);

    GameObject& served = CreateGameObject("served", "Transform", nullptr);
    GameObject& owned = CreateGameObject("owned", "Transform", nullptr);
    NetworkViewRecord serverView, clientView;
    serverView.stateSynchronization = clientView.stateSynchronization = 1;
    serverView.observed = served.QueryComponent<Transform>();
    clientView.observed = owned.QueryComponent<Transform>();
    server->RegisterView(&serverView);
    server->RegisterView(&clientView);
    server->AssignViewID(serverView, NetworkViewID::Scene(0, 1));
    // ID 5 lies in batch 0, which went to the first player when it joined, so the view's owner is
    // that player's real address and not the proxy's.
    server->AssignViewID(clientView, NetworkViewID::Allocated(5)); // batch 0: the client's
    EXPECT_EQ(clientView.owner.ToString(), "10.0.0.9:4000");

    // Out: the whole state message behind the relay header, to the proxy.
    server->GetPeer().ClearSentLog();
    s_Now = 1.0;
    server->NetworkUpdate();
    std::vector<NetPeer::SentRecord> states;
    for (const NetPeer::SentRecord& record : server->GetPeer().GetSentLog())
        if (record.data.size() > 16 && record.data[0] == 134 && record.data[7] == 27)
            states.push_back(record);
    // Two views are registered and one message goes out: the client's own state is not sent back
    // to it.
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].to, proxyAddress);
    EXPECT_EQ(std::vector<uint8_t>(states[0].data.begin() + 1, states[0].data.begin() + 7), source);
    EXPECT_EQ(states[0].data[16], 128);

    // In: the client's initial state of its own view, relayed.
    NetBitStream message;
    message.WriteU8(27);
    message.WriteU64BE(1000);
    message.WriteU8(128);
    NetworkViewID::Allocated(5).Write(message);
    // The flags follow the order position, rotation, scale: three changed, the rotation's x, y and
    // z unchanged, then its w and the scale as four values of 1.
    for (float value : {3.0f, 4.0f, 5.0f})
    {
        message.WriteBit(true);
        message.WriteFloatBE(value);
    }
    for (int i = 0; i < 3; ++i)
        message.WriteBit(false);
    for (int i = 0; i < 4; ++i)
    {
        message.WriteBit(true);
        message.WriteFloatBE(1.0f);
    }
    relayed(std::vector<uint8_t>(message.GetData(), message.GetData() + message.GetNumberOfBytesUsed()));
    // The message was accepted because the source in the relay header matches the owner of the
    // view. It came over the proxy's connection, which owns nothing.
    EXPECT_EQ(owned.QueryComponent<Transform>()->GetLocalPosition(), Vector3f(3.0f, 4.0f, 5.0f));

    server->UnregisterView(&serverView);
    server->UnregisterView(&clientView);
    DestroyObjectHighLevel(&served, true);
    DestroyObjectHighLevel(&owned, true);
    server->Disconnect(0, true);
    proxy.Shutdown(0);
}

// Each refused state differs from an acceptable one in a single respect: no initial state before
// it, a value that is not finite, an unknown view, a view the client owns itself, and a sender
// that is no player. The position has to stay at zero until the well-formed state at the end
// arrives.
TEST_F(StateFixture, TheClientIgnoresStatesItMustNotTake)
{
    Start(7420, 1);
    const std::string position = "1" + FloatBits(7.0f) + "1" + FloatBits(8.0f) + "1" + FloatBits(9.0f);
    // Seven zero flags, for the four rotation and three scale values, so the cases vary the
    // position alone.
    const std::string still = std::string(4 + 3, '0');
    struct Case
    {
        const char* what;
        uint8_t identifier;
        std::string bits;
        const char* message;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"an update before any initial state", 127, position + still, "no initial state has ever been sent"},
        {"a position that is not a number", 128, "1" + FloatBits(nan) + "00" + still, "not a finite number"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        InjectState(c.identifier, c.bits);
        EXPECT_TRUE(log.Contains(LogType_Error, c.message)) << c.what;
        EXPECT_EQ(ClientPosition(), Vector3f(0.0f, 0.0f, 0.0f)) << c.what;
    }
    {
        LogCapture log;
        InjectState(128, position + still, NetworkViewID::Scene(0, 9));
        EXPECT_TRUE(log.Contains(LogType_Error, "but the NetworkView doesn't exist"));
    }
    {
        // A view this client owns.
        clientView.owner = client->GetPeer().GetInternalID();
        LogCapture log;
        InjectState(128, position + still);
        EXPECT_TRUE(log.Contains(LogType_Error, "State update for an object this players owns has been received"));
        // The ownership is taken back, otherwise the remaining cases would be refused for this
        // reason and not for their own.
        clientView.owner = NetSystemAddress();
    }
    {
        // From a peer that is no player of this client.
        NetPeer stranger;
        ASSERT_TRUE(stranger.Startup(1, 7421, 0));
        NetBitStream stream;
        stream.WriteU8(128);
        NetworkViewID::Scene(0, 1).Write(stream);
        for (char bit : position + still)
            stream.WriteBit(bit == '1');
        client->GetPeer().InjectPacket(std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed()),
                                       stranger.GetInternalID());
        // This refusal is an ordinary log line and needs level 1; the ones before it are errors
        // and appeared without it.
        client->SetDebugLevel(1);
        LogCapture log;
        client->NetworkUpdate();
        EXPECT_TRUE(log.Contains(LogType_Log, "and ignored it because the channel 0 is disabled"));
        stranger.Shutdown(0);
    }
    EXPECT_EQ(ClientPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    // And the well-formed initial state is taken.
    InjectState(128, position + still);
    // The same bits that were refused above are accepted now, which shows that the refusals did
    // not come from the data.
    EXPECT_EQ(ClientPosition(), Vector3f(7.0f, 8.0f, 9.0f));
}
} // namespace

namespace
{
// Stands in for the network view component: every Transform of a game object
// whose name starts with "view" is a view of the manager being tested.
struct ViewStandIns
{
    NetworkManager* manager = nullptr;
    // A deque keeps its elements in place when it grows at the end. The manager and the map hold
    // pointers to them, which a vector would invalidate.
    std::deque<NetworkViewRecord> records;
    std::map<Dorod::Component*, NetworkViewRecord*> byComponent;
};
ViewStandIns* s_ViewStandIns = nullptr;

NetworkViewRecord* ResolveStandInView(Dorod::Component& component, void*)
{
    // The comparison with 0 asks whether the name starts with "view". Every other component gets
    // null, meaning that it is no view.
    if (s_ViewStandIns == nullptr || !component.IsDerivedFrom(TypeOf<Transform>()) ||
        std::string(component.GetGameObject().GetName()).rfind("view", 0) != 0)
        return nullptr;
    // The same component must give the same record each time; a second one would be registered as
    // another view.
    auto found = s_ViewStandIns->byComponent.find(&component);
    if (found != s_ViewStandIns->byComponent.end())
        return found->second;
    // Records are made when a component is first asked about, so their order in the deque is the
    // order in which views were found. CloneViewIDs relies on it.
    NetworkViewRecord& record = s_ViewStandIns->records.emplace_back();
    record.gameObject = &component.GetGameObject();
    record.observed = &component;
    s_ViewStandIns->manager->RegisterView(&record);
    s_ViewStandIns->byComponent[&component] = &record;
    return &record;
}

// A prefab "prefab" with three children "view1" to "view3", registered in a
// client's prefab map under one GUID.
struct InstantiateFixture : NetworkManagerTest
{
    void SetUp() override
    {
        NetworkManagerTest::SetUp();
        manager = NewManager();
        standIns.manager = manager;
        s_ViewStandIns = &standIns;
        NetworkManager::SetNetworkViewResolver(&ResolveStandInView, nullptr);
        prefab = &CreateGameObject("prefab", "Transform", nullptr);
        for (const char* name : {"view1", "view2", "view3"})
        {
            // The children are created one by one and attached in name order, which gives the
            // order in which their clones receive IDs.
            GameObject& child = CreateGameObject(name, "Transform", nullptr);
            child.QueryComponent<Transform>()->SetParent(prefab->QueryComponent<Transform>());
        }
        asset.data[0] = 0x11;
        asset.data[3] = 0x44;
        manager->GetAssetToPrefab()[asset] = prefab;
    }

    void TearDown() override
    {
        // The records are unregistered and the resolver removed before any object is destroyed, so
        // the manager no longer looks at the transforms as they go. The base class destroys the
        // manager itself last.
        for (NetworkViewRecord& record : standIns.records)
            manager->UnregisterView(&record);
        NetworkManager::SetNetworkViewResolver(nullptr, nullptr);
        s_ViewStandIns = nullptr;
        for (GameObject* object : clones)
            DestroyObjectHighLevel(object, true);
        DestroyObjectHighLevel(prefab, true);
        NetworkManagerTest::TearDown();
    }

    static NetBitStream Record(const GUID& guid, int idCount, uint8_t component = 255,
                              int32_t declaredCount = std::numeric_limits<int32_t>::min())
    {
        // The order is group, GUID, component index, position, rotation, ID count and IDs. Up to
        // the IDs that makes 4 + 16 + 1 + 28 + 4 = 53 bytes; each ID from 100 upwards adds the 16
        // bits of the short form.
        NetBitStream stream;
        stream.WriteU32BE(0); // group
        for (uint32_t word : guid.data)
            stream.WriteU32BE(word);
        stream.WriteU8(component);
        for (float value : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f})
            stream.WriteFloatBE(value);
        // The smallest int serves as the mark for "declare the real count", so that a negative
        // count such as -5 remains available as a test value.
        stream.WriteU32BE(static_cast<uint32_t>(declaredCount != std::numeric_limits<int32_t>::min() ? declaredCount : idCount));
        for (int i = 0; i < idCount; ++i)
            NetworkViewID::Allocated(uint32_t(100 + i)).Write(stream);
        return NetBitStream(stream.GetData(), stream.GetNumberOfBytesUsed(), stream.GetNumberOfBitsUsed());
    }

    Object* Instantiate(NetBitStream record)
    {
        // The record is taken by value: reading moves the stream's position, and the caller's copy
        // can be used again.
        Object* clone = manager->NetworkInstantiate(record, NetSystemAddress::Loopback(9), 0);
        // A refused record gives null, for which the cast gives null too, so only real clones are
        // noted for TearDown.
        if (GameObject* object = dynamic_cast<GameObject*>(clone))
            clones.push_back(object);
        return clone;
    }

    std::vector<NetworkViewID> CloneViewIDs(Object* clone) const
    {
        std::vector<NetworkViewID> ids;
        for (const NetworkViewRecord& record : standIns.records)
        {
            Transform* parent = record.gameObject->QueryComponent<Transform>()->GetParent();
            // The prefab's own children would also match by name, so the parent is compared with
            // the clone.
            if (parent != nullptr && parent->GetGameObjectPtr() == clone)
                ids.push_back(record.viewID);
        }
        return ids;
    }

    NetworkManager* manager = nullptr;
    ViewStandIns standIns;
    GameObject* prefab = nullptr;
    GUID asset;
    std::vector<GameObject*> clones;
};

// IDs are handed out in the order of the views. With too few, the last view keeps the default ID;
// with too many, the surplus is dropped. Both are logged as errors, but the clone stays, so a
// caller cannot take the error as a sign that nothing was made.
TEST_F(InstantiateFixture, TheCloneStandsAtTheRecordsPlaceAndItsViewsTakeTheIDsInOrder)
{
    struct Case
    {
        int ids;
        bool mismatch;
        std::vector<NetworkViewID> expected;
    };
    const Case cases[] = {
        {3, false, {NetworkViewID::Allocated(100), NetworkViewID::Allocated(101), NetworkViewID::Allocated(102)}},
        {2, true, {NetworkViewID::Allocated(100), NetworkViewID::Allocated(101), NetworkViewID()}},
        {4, true, {NetworkViewID::Allocated(100), NetworkViewID::Allocated(101), NetworkViewID::Allocated(102)}},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        Object* clone = Instantiate(Record(asset, c.ids));
        ASSERT_NE(clone, nullptr) << c.ids;
        GameObject& object = static_cast<GameObject&>(*clone);
        EXPECT_STREQ(object.GetName(), "prefab(Clone)");
        EXPECT_EQ(object.QueryComponent<Transform>()->GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(CloneViewIDs(clone), c.expected) << c.ids;
        EXPECT_EQ(log.Contains(LogType_Error, "non-matching number of view id's"), c.mismatch) << c.ids;
    }
}

// All these records must be refused before a clone exists. The GUID can be unknown or lead to an
// empty reference, the component index can be out of range, and the declared number of IDs can be
// more than the packet holds or negative. The last record stops after 20 bytes, just behind the
// group and the GUID.
TEST_F(InstantiateFixture, RecordsThatCannotBeInstantiatedLeaveNoClone)
{
    GUID unknown;
    unknown.data[1] = 7;
    GUID empty;
    empty.data[2] = 9;
    manager->GetAssetToPrefab()[empty] = PPtr<GameObject>();
    struct Case
    {
        NetBitStream record;
        const char* message;
    };
    const Case cases[] = {
        {Record(unknown, 3), "because the asset couldn't be found in the project"},
        {Record(empty, 3), "found asset is not a prefab."},
        {Record(asset, 3, 1), "component index is out of bounds."},
        // A count of IDs the packet cannot hold: refused before any is read.
        {Record(asset, 3, 255, 0x7FFFFFFF), "malformed record"},
        {Record(asset, 3, 255, -5), "malformed record"},
        {NetBitStream(Record(asset, 0).GetData(), 20), "malformed record"},
    };
    const size_t objects = standIns.records.size();
    for (const Case& c : cases)
    {
        LogCapture log;
        // The manager has to stay usable after a refusal, since all the cases run on the same one.
        EXPECT_EQ(Instantiate(c.record), nullptr) << c.message;
        EXPECT_TRUE(log.Contains(LogType_Error, c.message)) << c.message;
    }
    EXPECT_EQ(standIns.records.size(), objects);
}

// On a server the engine's own call does three things: it makes the clone, passes the call on and
// keeps it for later players. All of this depends on the group being enabled in the sender's
// receive mask, and a disabled one stops everything, the buffering included.
TEST_F(InstantiateFixture, TheRPCInstantiatesForEnabledGroupsAndTheServerRelaysAndBuffersIt)
{
    NetworkManager* server = NewServer(7430);
    NetworkManager* client = Join(server, 7430);
    // The server makes the clone here, so the views have to register with it and not with the
    // fixture's own manager.
    standIns.manager = server;
    server->GetAssetToPrefab()[asset] = prefab;
    // The client's call reaches the server, which makes the clone, passes the
    // call on and buffers it (mode 6).
    NetBitStream record = Record(asset, 3);
    ASSERT_TRUE(client->GetPeer().RPC("__RPCNetworkInstantiate", record, kNetHighPriority, kNetReliableOrdered, 0,
                                      client->GetServerAddress(), false, true, 5000));
    server->NetworkUpdate();
    ASSERT_EQ(server->GetRPCBuffer().Count(), 1u);
    EXPECT_EQ(server->GetRPCBuffer().GetEntries().front().name, "__RPCNetworkInstantiate");
    // The buffered arguments equal the bytes that were sent, so a later player can make the same
    // clone with the same view IDs.
    EXPECT_EQ(server->GetRPCBuffer().GetEntries().front().arguments.GetBytes(), record.GetBytes());
    ASSERT_EQ(standIns.records.size(), 3u);
    // The clone was not made through Instantiate, so it is noted by hand, as the parent of the
    // first view.
    clones.push_back(standIns.records.front().gameObject->QueryComponent<Transform>()->GetParent()->GetGameObjectPtr());

    // With group 0 off in the sender's receive mask nothing happens.
    server->GetPlayerRecord(client->GetPeer().GetInternalID())->receiveGroupMask = ~1;
    server->SetDebugLevel(1);
    LogCapture log;
    ASSERT_TRUE(client->GetPeer().RPC("__RPCNetworkInstantiate", record, kNetHighPriority, kNetReliableOrdered, 0,
                                      client->GetServerAddress(), false, true, 5000));
    server->NetworkUpdate();
    EXPECT_TRUE(log.Contains(LogType_Log, "Network.Instantiate was ignored since the group of the network view is disabled."));
    EXPECT_EQ(server->GetRPCBuffer().Count(), 1u);
    EXPECT_EQ(standIns.records.size(), 3u);
    // TearDown unregisters from the fixture's manager, but these views belong to the server. They
    // are taken off it here and the list is emptied, so nothing is left for TearDown to do.
    for (NetworkViewRecord& view : standIns.records)
        server->UnregisterView(&view);
    standIns.records.clear();
}

// A destroy call carries just a view ID. The server looks up the view, destroys its game object
// and passes the call on to the other players. The sender is left out, since it asked for the
// destruction itself.
TEST_F(InstantiateFixture, ARemoteDestroyRemovesTheViewsGameObjectAndTheServerPassesItOn)
{
    NetworkManager* server = NewServer(7440);
    NetworkManager* client = Join(server, 7440);
    GameObject& doomed = CreateGameObject("doomed", "Transform", nullptr);
    NetworkViewRecord view;
    view.gameObject = &doomed;
    view.viewID = NetworkViewID::Allocated(3);
    view.stateSynchronization = 0;
    server->RegisterView(&view);
    // The ID is kept because the reference cannot be used after the destruction; looking the ID up
    // safely answers null.
    const InstanceID doomedID = doomed.GetInstanceID();
    NetBitStream arguments;
    view.viewID.Write(arguments);
    server->GetPeer().ClearSentLog();
    ASSERT_TRUE(client->GetPeer().RPC("__RPCNetworkDestroy", arguments, kNetHighPriority, kNetReliableOrdered, 0,
                                      client->GetServerAddress(), false, false, 0));
    server->NetworkUpdate();
    EXPECT_EQ(ResolveInstanceID(doomedID), nullptr);
    // The only other player is the sender: nothing goes on.
    EXPECT_TRUE(server->GetPeer().GetSentLog().empty());
    LogCapture log;
    ASSERT_TRUE(client->GetPeer().RPC("__RPCNetworkDestroy", arguments, kNetHighPriority, kNetReliableOrdered, 0,
                                      client->GetServerAddress(), false, false, 0));
    // The view is removed after the second call was sent and before the server handles it, so the
    // ID in the call no longer leads anywhere.
    server->UnregisterView(&view);
    server->NetworkUpdate();
    EXPECT_TRUE(log.Contains(LogType_Error, "could not be located."));
}
} // namespace

namespace
{
std::vector<std::string>* s_FakeInterfaces = nullptr;

// Follows the rules of the real source: fixed entries of 16 bytes, zeroed first, and the number
// filled as the result. A text of 16 characters fills its entry without a terminating zero, so
// readers have to stop at the entry's end.
int FakeInterfaceAddresses(char (*entries)[16])
{
    std::memset(entries, 0, MasterServerInterface::kMaxInterfaceAddresses * 16);
    int count = 0;
    for (const std::string& address : *s_FakeInterfaces)
        std::memcpy(entries[count++], address.data(), std::min<size_t>(address.size(), 16));
    return count;
}

std::vector<uint8_t> AddressBytes(std::initializer_list<const char*> addresses)
{
    std::vector<uint8_t> bytes;
    for (const char* address : addresses)
    {
        const size_t length = strnlen(address, 16);
        bytes.insert(bytes.end(), address, address + length);
        bytes.resize(bytes.size() + 16 - length, 0);
    }
    return bytes;
}

// The game's network manager and master server interface in the manager
// table, and a bare peer playing the master server.
struct MasterServerFixture : NetworkManagerTest
{
    void SetUp() override
    {
        NetworkManagerTest::SetUp();
        NetPeer::SetTime(100000);
        s_FakeInterfaces = &interfaces;
        MasterServerInterface::SetInterfaceAddressSource(&FakeInterfaceAddresses);
        // The table is shared by the whole process, so its entries are kept here and put back in
        // TearDown.
        previousNetwork = GetGameManager(kNetworkManager);
        previousMaster = GetGameManager(kMasterServerInterface);
        master = static_cast<MasterServerInterface*>(Object::Produce(TypeOf<MasterServerInterface>(),
                                                                     TypeOf<MasterServerInterface>(), kInstanceIDNone,
                                                                     kMemBaseObject, kCreateObjectDefault));
        SetGameManager(kMasterServerInterface, master);
    }

    void TearDown() override
    {
        // The table gets its old entries back before the objects are destroyed, so it does not
        // point at a dead one in between.
        SetGameManager(kNetworkManager, previousNetwork);
        SetGameManager(kMasterServerInterface, previousMaster);
        DestroySingleObject(master);
        MasterServerInterface::SetInterfaceAddressSource(nullptr);
        s_FakeInterfaces = nullptr;
        masterPeer.Shutdown(0);
        NetworkManagerTest::TearDown();
    }

    void StartMasterPeer(uint16_t port)
    {
        ASSERT_TRUE(masterPeer.Startup(8, port, 0));
        master->SetMasterServerAddress(NetSystemAddress::Loopback(port));
    }

    NetworkManager* GameServer(uint16_t port)
    {
        NetworkManager* server = NewServer(port);
        SetGameManager(kNetworkManager, server);
        // Sets the address to its own value once more. StartMasterPeer sets it when this server is
        // not yet in the manager table; the repetition happens with the server in place.
        master->SetMasterServerAddress(master->GetMasterServerAddress());
        return server;
    }

    static void InjectFrom(NetPeer& to, const NetSystemAddress& from, const NetBitStream& stream)
    {
        // Passes on whole bytes, so a stream that ends inside a byte arrives with zero bits added.
        to.InjectPacket(std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed()), from);
    }

    std::vector<std::string> interfaces = {"10.0.0.5"};
    NetPeer masterPeer;
    MasterServerInterface* master = nullptr;
    GameManager* previousNetwork = nullptr;
    GameManager* previousMaster = nullptr;
};

TEST(MasterServerAddressesTest, InterfaceListsKeepUpIPv4AddressesButLoopbackAndAtMostTen)
{
    std::vector<sockaddr_in> addresses(14);
    std::vector<ifaddrs> list(14);
    std::vector<std::string> names(14);
    const char* texts[14] = {"127.0.0.1", "10.1.2.3", "10.9.9.9", "10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4",
                             "10.0.0.5", "10.0.0.6", "10.0.0.7", "10.0.0.8", "10.0.0.9", "10.0.0.10", "10.0.0.11"};
    for (size_t i = 0; i < list.size(); ++i)
    {
        names[i] = "if" + std::to_string(i);
        addresses[i].sin_family = AF_INET;
        inet_pton(AF_INET, texts[i], &addresses[i].sin_addr);
        list[i] = ifaddrs();
        list[i].ifa_name = &names[i][0];
        list[i].ifa_flags = i == 2 ? 0 : IFF_UP; // the third is down
        list[i].ifa_addr = reinterpret_cast<sockaddr*>(&addresses[i]);
        // The vectors have their final size from the start, so the pointers between the entries
        // stay valid while the chain is built.
        list[i].ifa_next = i + 1 < list.size() ? &list[i + 1] : nullptr;
    }
    char entries[MasterServerInterface::kMaxInterfaceAddresses][16];
    ASSERT_EQ(CollectInterfaceIPv4Addresses(&list[0], entries), 10);
    EXPECT_STREQ(entries[0], "10.1.2.3");
    EXPECT_STREQ(entries[1], "10.0.0.1");
    EXPECT_STREQ(entries[9], "10.0.0.9");
    // Only the loopback address: nothing.
    list[0].ifa_next = nullptr;
    EXPECT_EQ(CollectInterfaceIPv4Addresses(&list[0], entries), 0);
    // The entries of the call before must be cleared, otherwise a caller that ignores the count
    // would still find an address.
    EXPECT_EQ(entries[0][0], 0);
}

// Registration travels over the game's peer, so that the master server sees the address players
// will use. It is a sequence: RegisterHost connects, the accepted connection is handed over by the
// network manager's update, and only then does the row go out. Later updates carry the row's ID,
// and disconnecting removes the row.
TEST_F(MasterServerFixture, AHostRegistersItsRowOverTheGamePeerOnceConnected)
{
    StartMasterPeer(7500);
    NetworkManager* server = GameServer(7501);
    server->SetDebugLevel(2);
    LogCapture log;
    master->RegisterHost("shooter", "Arena", "fun");
    EXPECT_TRUE(master->IsConnecting());
    EXPECT_TRUE(master->GetRegistrationClient().GetRequests().empty());
    server->NetworkUpdate(); // 14 from the master server, handed over
    EXPECT_FALSE(master->IsConnecting());
    ASSERT_EQ(master->GetRegistrationClient().GetRequests().size(), 1u);
    const NetDatabaseClient::Request& request = master->GetRegistrationClient().GetRequests()[0];
    EXPECT_EQ(request.kind, NetDatabaseClient::kUpdateRow);
    EXPECT_EQ(request.prefix, (std::vector<uint8_t>{2, 0, 0}));
    EXPECT_EQ(request.table, "shooter");
    EXPECT_EQ(request.updateMode, 1);
    EXPECT_FALSE(request.hasRowID);
    EXPECT_EQ(request.to, NetSystemAddress::Loopback(7500));
    // The cells are NAT use, name, connected players, player limit, password, addresses, port and
    // comment. The server counts itself: nobody has joined and the column says 1, and 8
    // connections give a limit of 9.
    const std::vector<NetTableCell> expected = {
        NetTableCell::Numeric(0), NetTableCell::String("Arena"), NetTableCell::Numeric(1), NetTableCell::Numeric(9),
        NetTableCell::Numeric(0), NetTableCell::Binary(AddressBytes({"10.0.0.5"})), NetTableCell::Numeric(7501),
        NetTableCell::String("fun")};
    ASSERT_EQ(request.cells.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_TRUE(request.cells[i].value == expected[i]) << request.cells[i].column;
    EXPECT_EQ(request.cells[5].column, "IP address");
    EXPECT_TRUE(log.Contains(LogType_Log, "Sent host registration to master server, registering a non-NAT assisted "
                                          "game as\n \"Arena\", 1, 9, not password protected, \"fun\""));
    EXPECT_TRUE(master->IsRegistered());

    // A second registration within 2 s is ignored; an update that changes
    // nothing sends nothing.
    NetPeer::SetTime(101000);
    master->RegisterHost("shooter", "Arena", "fun");
    // The row has not changed since it was sent, so the comparison with the last one suppresses
    // this update.
    master->SendHostUpdate();
    EXPECT_EQ(master->GetRegistrationClient().GetRequests().size(), 1u);

    // The row's identifier, then an update of a changed row carries it.
    NetBitStream identifier;
    identifier.WriteU8(200);
    // 200 brings the ID under which the master server stored the row, here 7. Until it arrives an
    // update cannot say which row it means.
    identifier.WriteU32BE(7);
    InjectFrom(server->GetPeer(), NetSystemAddress::Loopback(7500), identifier);
    server->NetworkUpdate();
    EXPECT_EQ(master->GetRowID(), 7);
    EXPECT_EQ(CountMessages("OnMasterServerEvent"), 1u);
    // Without interfaces the address cell becomes empty. That is a change, so the update goes out
    // with the row ID, and the missing address is logged as an error as well.
    interfaces = {};
    master->SendHostUpdate();
    ASSERT_EQ(master->GetRegistrationClient().GetRequests().size(), 2u);
    EXPECT_TRUE(master->GetRegistrationClient().GetRequests()[1].hasRowID);
    EXPECT_EQ(master->GetRegistrationClient().GetRequests()[1].rowID, 7u);
    EXPECT_TRUE(master->GetRegistrationClient().GetRequests()[1].cells[5].value.bytes.empty());
    EXPECT_TRUE(log.Contains(LogType_Error, "Could not retrieve internal IP address. Host registration failed."));

    // The manager's disconnect removes the row.
    server->Disconnect(0, true);
    ASSERT_EQ(master->GetRegistrationClient().GetRequests().size(), 3u);
    EXPECT_EQ(master->GetRegistrationClient().GetRequests()[2].kind, NetDatabaseClient::kRemoveRow);
    EXPECT_FALSE(master->IsRegistered());
}

// The network manager in the table is not a server in any of these cases, yet only the last one
// says so: type and name are judged first. Each refusal logs one error and sends one event whose
// number tells a script the reason.
TEST_F(MasterServerFixture, RegistrationsThatCannotGoOutSayWhy)
{
    StartMasterPeer(7510);
    NetworkManager* idle = NewManager();
    SetGameManager(kNetworkManager, idle);
    struct Case
    {
        const char* type;
        const char* name;
        const char* message;
        int event;
    };
    const Case cases[] = {
        {"", "Arena", "Empty game type given during host registration, aborting", 0},
        {"shooter", "", "Empty game name given during host registration, aborting", 1},
        {"shooter", "Arena", "It's not possible to register a host until it is running.", 2},
    };
    for (const Case& c : cases)
    {
        m_Messages.clear();
        LogCapture log;
        master->RegisterHost(c.type, c.name, "");
        EXPECT_EQ(log.Count(LogType_Error, c.message), 1u) << c.message;
        ASSERT_EQ(m_Messages.size(), 1u) << c.message;
        EXPECT_EQ(m_Messages[0].name, "OnMasterServerEvent");
        EXPECT_EQ(m_Messages[0].argument, c.event);
    }
    EXPECT_FALSE(master->IsRegistered());
}

// A host-list reply: the master server's five columns, then the host's eight
// and the GUID text.
NetBitStream HostListReply(const std::vector<std::vector<NetTableCell>>& rows)
{
    NetTable table;
    const char* names[13] = {"ID", "Last ping", "Next ping", "System", "NAT", "Game name", "Connected players",
                             "Player limit", "Password protected", "IP address", "Port", "Comment", "GUID"};
    const NetTableCell::Type types[13] = {NetTableCell::kNumeric, NetTableCell::kNumeric, NetTableCell::kNumeric,
                                          NetTableCell::kBinary,  NetTableCell::kNumeric, NetTableCell::kString,
                                          NetTableCell::kNumeric, NetTableCell::kNumeric, NetTableCell::kNumeric,
                                          NetTableCell::kBinary,  NetTableCell::kNumeric, NetTableCell::kString,
                                          NetTableCell::kString};
    for (int i = 0; i < 13; ++i)
        table.columns.push_back({names[i], types[i]});
    uint32_t id = 1;
    for (const std::vector<NetTableCell>& cells : rows)
    {
        NetTable::Row row;
        row.id = id++;
        // The first four cells stay empty and the caller's nine fill the rest, so a row has as
        // many cells as there are columns, 13.
        row.cells.resize(4);
        row.cells.insert(row.cells.end(), cells.begin(), cells.end());
        table.rows.push_back(row);
    }
    NetBitStream stream;
    // 78 marks the message as a query result; the serialized table follows directly.
    stream.WriteU8(78);
    table.Serialize(stream);
    return stream;
}

std::vector<NetTableCell> HostRow(const std::vector<uint8_t>& addresses, double port, const char* guid)
{
    // The order is that of a host's registration, with the GUID text added at the end. The comment
    // is an empty cell, and a null guid gives an empty cell too, which the query test uses as a
    // malformed row.
    return {NetTableCell::Numeric(1), NetTableCell::String("Arena"), NetTableCell::Numeric(2),
            NetTableCell::Numeric(8), NetTableCell::Numeric(1), NetTableCell::Binary(addresses),
            NetTableCell::Numeric(port), NetTableCell(), guid != nullptr ? NetTableCell::String(guid) : NetTableCell()};
}

// Queries need no running game: the interface has a peer of its own. Of the four rows two survive.
// One address cell of 20 bytes is not a multiple of 16, so its row is kept without addresses and
// with an error; port 0 and a missing GUID cost the whole row.
TEST_F(MasterServerFixture, AQueryConnectsItsOwnPeerAndDecodesTheHostList)
{
    StartMasterPeer(7520);
    master->QueryHostList("shooter");
    EXPECT_TRUE(master->IsQueryPending());
    // The query waits for the connection and goes out when it is accepted, so nothing is pending
    // afterwards.
    master->NetworkUpdate(); // 14: the query goes out
    EXPECT_FALSE(master->IsQueryPending());
    ASSERT_EQ(master->GetQueryClient().GetRequests().size(), 1u);
    EXPECT_EQ(master->GetQueryClient().GetRequests()[0].kind, NetDatabaseClient::kQueryTable);
    EXPECT_EQ(master->GetQueryClient().GetRequests()[0].table, "shooter");

    const NetSystemAddress from = NetSystemAddress::Loopback(7520);
    LogCapture log;
    InjectFrom(*master->GetPeer(), from,
               HostListReply({HostRow(AddressBytes({"10.0.0.5", "1234567890123456"}), 7501, "42"),
                              HostRow(std::vector<uint8_t>(20, '1'), 7502, "43"), HostRow(AddressBytes({"10.0.0.6"}), 0, "44"),
                              HostRow(AddressBytes({"10.0.0.7"}), 7503, nullptr)}));
    master->NetworkUpdate();
    ASSERT_EQ(master->GetHostList().size(), 2u);
    const HostData& host = master->GetHostList()[0];
    EXPECT_EQ(host.useNat, 1);
    EXPECT_EQ(host.gameType, "shooter");
    EXPECT_EQ(host.gameName, "Arena");
    EXPECT_EQ(host.connectedPlayers, 2);
    EXPECT_EQ(host.playerLimit, 8);
    EXPECT_TRUE(host.passwordProtected);
    EXPECT_EQ(host.port, 7501);
    EXPECT_EQ(host.comment, "");
    EXPECT_EQ(host.guid, "42");
    // The second entry fills its 16 bytes with no terminating zero.
    EXPECT_EQ(host.IP, (std::vector<std::string>{"10.0.0.5", "1234567890123456"}));
    EXPECT_TRUE(master->GetHostList()[1].IP.empty());
    EXPECT_EQ(log.Count(LogType_Error, "Malformed data inside IP information packet. Size was 20.000000"), 1u);
    EXPECT_EQ(log.Count(LogType_Error, "Received malformed data in the host list from the master server\n"), 2u);
    EXPECT_EQ(CountMessages("OnMasterServerEvent"), 1u);

    // An empty list, and a table that does not decode, empty the list.
    for (const NetBitStream& reply : {HostListReply({}), [] {
             NetBitStream hostile;
             hostile.WriteU8(78);
             hostile.WriteU32BE(0xFFFFFFFF);
             return hostile;
         }()})
    {
        // The list is filled again first, so that the emptying by the next reply can be seen. The
        // second of those replies claims 0xFFFFFFFF columns and has none.
        InjectFrom(*master->GetPeer(), from, HostListReply({HostRow(AddressBytes({"10.0.0.5"}), 7501, "42")}));
        master->NetworkUpdate();
        ASSERT_EQ(master->GetHostList().size(), 1u);
        InjectFrom(*master->GetPeer(), from, reply);
        master->NetworkUpdate();
        EXPECT_TRUE(master->GetHostList().empty());
    }
    // One event for the first list, then two for each of the two rounds. The table that cannot be
    // decoded sends its event as well, so a waiting script is not left without an answer.
    EXPECT_EQ(CountMessages("OnMasterServerEvent"), 5u);
    for (const SentMessage& message : m_Messages)
        EXPECT_EQ(message.argument, 4);
}

// A redirect names two addresses, the new master server and the new facilitator. The client takes
// over the first, restarts its own peer and repeats the pending game type there without being
// asked again, so the caller of QueryHostList notices nothing of the move.
TEST_F(MasterServerFixture, AClientsRedirectRepeatsItsQueryAtTheNewMasterServer)
{
    StartMasterPeer(7530);
    NetPeer next;
    ASSERT_TRUE(next.Startup(8, 7531, 0));
    NetworkManager* game = NewManager();
    SetGameManager(kNetworkManager, game);
    master->QueryHostList("shooter");
    master->NetworkUpdate();
    ASSERT_EQ(master->GetQueryClient().GetRequests().size(), 1u);

    NetBitStream redirect;
    redirect.WriteU8(201);
    for (uint16_t port : {7531, 50005})
    {
        NetSystemAddress address = NetSystemAddress::Loopback(port);
        // Addresses are sent complemented, as in the relay messages; the port follows unchanged
        // and big-endian.
        redirect.Write(static_cast<uint32_t>(~address.binaryAddress));
        redirect.WriteU16BE(port);
    }
    InjectFrom(*master->GetPeer(), NetSystemAddress::Loopback(7530), redirect);
    master->NetworkUpdate(); // the redirect: own peer restarted, connecting to 7531
    master->NetworkUpdate(); // 14 from the new master server: the query again
    EXPECT_EQ(master->GetMasterServerAddress(), NetSystemAddress::Loopback(7531));
    // The network manager is told about the old address, so that late packets from it can still be
    // recognized.
    EXPECT_EQ(game->GetPreviousMasterServerAddress(), NetSystemAddress::Loopback(7530));
    ASSERT_EQ(master->GetQueryClient().GetRequests().size(), 2u);
    EXPECT_EQ(master->GetQueryClient().GetRequests()[1].to, NetSystemAddress::Loopback(7531));
    EXPECT_EQ(master->GetQueryClient().GetRequests()[1].table, "shooter");
    next.Shutdown(0);
}

// The text of a 202 has a 32-bit length in front. The first case claims 0x3E8 = 1000 bytes and
// holds three, and the text is cut to those. Errors known by number have fixed texts, and an
// unknown number is logged with the sender's address.
TEST_F(MasterServerFixture, TextsAndUnknownMessagesFromTheMasterServer)
{
    StartMasterPeer(7540);
    master->QueryHostList("shooter");
    master->NetworkUpdate();
    const NetSystemAddress from = NetSystemAddress::Loopback(7540);
    struct Case
    {
        std::vector<uint8_t> bytes;
        LogType type;
        const char* text;
    };
    const Case cases[] = {
        // A length beyond the packet: only the bytes it holds.
        {{202, 0, 0, 3, 0xE8, 'a', 'b', 'c'}, LogType_Log, "Message from master server: abc"},
        {{202, 0, 0, 0, 2, 'h', 'i'}, LogType_Log, "Message from master server: hi"},
        {{79}, LogType_Error, "Unkown game type"},
        {{80}, LogType_Error, "Incorrect master server password"},
        {{99}, LogType_Error, "Unknown message from master server (127.0.0.1:7540) 99"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        master->GetPeer()->InjectPacket(c.bytes, from);
        master->NetworkUpdate();
        EXPECT_EQ(log.Count(c.type, c.text), 1u) << c.text;
    }
    LogCapture log;
    // A text of length 0 and a packet with no bytes at all are both passed over without a log
    // line.
    master->GetPeer()->InjectPacket({202, 0, 0, 0, 0}, from);
    master->GetPeer()->InjectPacket({}, from);
    master->NetworkUpdate();
    EXPECT_EQ(log.Count(), 0u);
}

// The interface's own peer exists for queries and is closed when none has been made for 20 s. The
// query was made at 100000 ms: after 19 s the peer is still open, after 21 s the next update shuts
// it down.
TEST_F(MasterServerFixture, TheOwnPeerIdlesOutTwentySecondsAfterTheLastQuery)
{
    StartMasterPeer(7550);
    master->QueryHostList("shooter");
    master->NetworkUpdate();
    ASSERT_TRUE(master->GetPeer()->IsActive());
    NetPeer::SetTime(100000 + 19000);
    master->NetworkUpdate();
    EXPECT_TRUE(master->GetPeer()->IsActive());
    NetPeer::SetTime(100000 + 21000);
    master->NetworkUpdate();
    EXPECT_FALSE(master->GetPeer()->IsActive());
}
} // namespace
