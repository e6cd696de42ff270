// The player connection's entry points as the engine calls them: messages
// reach the subscribers of their type with one shared record, sizes and
// player identifiers convert as the engine passes them, and the connection
// object is made again after it was destroyed.
#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/PlayerConnection.h"
#include "Platform/ScriptingRuntime/VoReflection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;
using events_test::Raised;

constexpr const char* kConnectionTestAssembly = "PlayerConnectionTests.dll";
// Only its address matters: stored in m_CachedPtr, it makes a connection count as alive.
int g_ConnectionNative;

// What the listeners and the replaced engine calls saw during one test, in the order it happened.
struct ConnectionTestRecord
{
    std::vector<std::string> calls;
    std::vector<MessageEventData_o*> received;
    std::vector<int32_t> hideFlags;
};
// Listener methods and internal calls have no access to the fixture, so they write through this
// pointer. It is valid only between SetUp and TearDown.
ConnectionTestRecord* g_ConnectionRecord = nullptr;

// A managed class, so that its methods can be found by name and bound to delegates. The tag tells
// listeners apart in the record and also seeds the GUID that OnMessageSubscribing registers.
VO_MANAGED_CLASS(ConnectionTestListener, PlayerConnectionRoot, kConnectionTestAssembly, "Tests", vo::kClassPublic,
    FIELD(Public, int32_t, tag),
    METHOD(Public, void, OnMessage, (MessageEventData_o * data)),
    // Records the message, then subscribes a type of its own.
    METHOD(Public, void, OnMessageSubscribing, (MessageEventData_o * data)),
    METHOD(Public, void, OnPlayer, (int32_t playerId)));
VO_DEFINE_TYPE(ConnectionTestListener_o);

void ConnectionTestListener_o::OnMessage(MessageEventData_o* data)
{
    g_ConnectionRecord->calls.push_back("message " + std::to_string(tag) + " player " + std::to_string(data->playerId));
    // The pointer itself is kept, so a test can check that two listeners got the very same object.
    g_ConnectionRecord->received.push_back(data);
}

void ConnectionTestListener_o::OnMessageSubscribing(MessageEventData_o* data)
{
    OnMessage(data);
    // The GUID differs per tag. The first registration adds a subscription and so changes the
    // list; later ones find it and only raise subscriberCount.
    const vo::Guid own{tag, 0, 0, {}};
    PlayerConnection_Register(PlayerConnection_o::get_instance(), own);
}

void ConnectionTestListener_o::OnPlayer(int32_t playerId)
{
    g_ConnectionRecord->calls.push_back("player " + std::to_string(tag) + " " + std::to_string(playerId));
}

// Takes the place of the engine's instance creation. It sets m_CachedPtr itself, since a
// connection without it would compare equal to null and get_instance would make another on the
// next call.
vo::Vo2ZozObject* ConnectionCreateInstance(vo::Vo2ZozReflectionType* type)
{
    EXPECT_EQ(type->type->klass, PlayerConnection_o::vo_Class());
    auto* connection = static_cast<PlayerConnection_o*>(vo::ObjectNewChecked(PlayerConnection_o::vo_Class()));
    connection->m_CachedPtr = &g_ConnectionNative;
    vo::ConstructorThunk<&PlayerConnection_o::Constructor>::Call(connection);
    return connection;
}
void ConnectionBindScriptableObject(vo::Vo2ZozObject*) {}
void ConnectionSetHideFlags(vo::Vo2ZozObject*, int32_t flags)
{
    g_ConnectionRecord->hideFlags.push_back(flags);
}

class PlayerConnectionTest : public events_test::ManagedTest
{
protected:
    // The static s_Instance outlives a test. Clearing its native pointer makes the first use in
    // the next test build a new connection, with empty lists and its hide flags noted in this
    // test's record.
    void SetUp() override
    {
        ManagedTest::SetUp();
        g_ConnectionRecord = &record;
        vo::RegisterClass(ConnectionTestListener_o::vo_Class());
        vo::RegisterInternalCall("DorodEngine.ScriptableObject::CreateInstanceFromType",
                                 reinterpret_cast<void*>(&ConnectionCreateInstance));
        vo::RegisterInternalCall("DorodEngine.ScriptableObject::Internal_CreateScriptableObject",
                                 reinterpret_cast<void*>(&ConnectionBindScriptableObject));
        vo::RegisterInternalCall("DorodEngine.Object::set_hideFlags", reinterpret_cast<void*>(&ConnectionSetHideFlags));
        // A connection of an earlier test counts as destroyed.
        if (PlayerConnection_o* old = PlayerConnection_o::vo_GetStatics()->s_Instance)
            old->m_CachedPtr = nullptr;
    }
    void TearDown() override
    {
        for (uint32_t handle : handles)
            vo::GCHandleFree(handle);
        g_ConnectionRecord = nullptr;
    }
    // The strong handle keeps the listener alive while the test holds it by raw pointer; TearDown
    // frees the handle.
    ConnectionTestListener_o* Listener(int32_t tag)
    {
        auto* listener = static_cast<ConnectionTestListener_o*>(vo::ObjectNewChecked(ConnectionTestListener_o::vo_Class()));
        listener->tag = tag;
        handles.push_back(vo::GCHandleNew(listener, vo::kGCHandleKindStrong));
        return listener;
    }
    // Closes the generic action over the argument type and binds it to the listener's
    // one-parameter method of that name.
    static DorodAction1_o* Action(vo::ClassInfo* argument, ConnectionTestListener_o* target, const char* method)
    {
        vo::ClassInfo* klass = vo::GenericClassGet(DorodAction1_o::vo_Class(), argument);
        return static_cast<DorodAction1_o*>(
            vo::DelegateCreate(klass, target, vo::ClassGetMethod(ConnectionTestListener_o::vo_Class(), method, 1)));
    }
    // Subscribing twice to one type adds two listeners to the same event, because Register returns
    // the existing subscription's callback.
    void Subscribe(const vo::Guid& id, int32_t tag, const char* method = "OnMessage")
    {
        vo::NullCheck(PlayerConnection_Register(PlayerConnection_o::get_instance(), id))
            ->AddListener(Action(MessageEventData_o::vo_Class(), Listener(tag), method));
    }
    static void Deliver(const void* data, uint64_t size, uint64_t player, const char* id)
    {
        PlayerConnection_o::MessageCallbackInternal(reinterpret_cast<intptr_t>(data), size, player, vo::StringNew(id));
    }

    ConnectionTestRecord record;
    std::vector<uint32_t> handles;
    const vo::Guid typeA{0x00112233, 0x4455, 0x6677, {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}};
    // In text form this is 00000001-0002-0003-0405-060708090a0b, the identifier the tests deliver
    // for it.
    const vo::Guid typeB{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
};

TEST_F(PlayerConnectionTest, SubscribersOfTheTypeShareOneRecordInListOrder)
{
    // Tags 1 and 3 end up as two listeners on the single typeA subscription; tag 2 must stay
    // silent.
    Subscribe(typeA, 1);
    Subscribe(typeB, 2);
    Subscribe(typeA, 3);
    const uint8_t bytes[3] = {7, 8, 9};
    // The player identifier arrives as its low 32 bits.
    Deliver(bytes, 3, 0x1'8000'0005ull, "{00112233-4455-6677-8899-AABBCCDDEEFF}");
    // 0x180000005 keeps its low half 0x80000005, which as a signed 32-bit number is 2147483653 -
    // 4294967296 = -2147483643.
    ASSERT_EQ((std::vector<std::string>{"message 1 player -2147483643", "message 3 player -2147483643"}), record.calls);
    ASSERT_EQ(2u, record.received.size());
    EXPECT_EQ(record.received[0], record.received[1]);
    vo::Array<uint8_t>* data = record.received[0]->data;
    ASSERT_NE(nullptr, data);
    ASSERT_EQ(3u, data->maxLength);
    EXPECT_EQ(0, std::memcmp(bytes, data->Data(), 3));

    record.calls.clear();
    record.received.clear();
    // An empty message carries no array.
    Deliver(nullptr, 0, 4, "00000001000200030405060708090a0b");
    // The identifier came without dashes, and in braces before that, so both spellings have to
    // parse to the same GUID the subscription holds.
    ASSERT_EQ(1u, record.received.size());
    EXPECT_EQ(nullptr, record.received[0]->data);
}

TEST_F(PlayerConnectionTest, TypeQueryFollowsTheSubscriptionsText)
{
    Subscribe(typeA, 1);
    const char* textA = "00112233-4455-6677-8899-aabbccddeeff";
    const char* textB = "00000001-0002-0003-0405-060708090a0b";
    Deliver(nullptr, 0, 1, textA);
    ASSERT_EQ(1u, record.calls.size());
    // The parsed type is remembered per text: a subscription whose text
    // changes answers to the new type only, and a text that does not parse
    // raises on every read.
    MessageTypeSubscription_o* subscription =
        PlayerConnection_o::get_instance()->connectionEvents->messageSubscriptions->At(0);
    // A new string object no longer matches m_ParsedTypeIdText, so the next read parses again
    // instead of using the value kept for typeA.
    subscription->messageTypeId = vo::StringNew(textB);
    EXPECT_EQ(typeB, MessageTypeSubscription_get_MessageTypeId(subscription));
    // Drops whatever was logged so far, so the count after the next delivery covers that delivery
    // alone.
    TakeLog();
    Deliver(nullptr, 0, 1, textA);
    // The one entry is the missing-subscriber error: nothing answers to typeA any more.
    EXPECT_EQ(1u, TakeLog().size());
    Deliver(nullptr, 0, 1, textB);
    // One call from the first delivery and one from this one; the typeA delivery in between added
    // none.
    EXPECT_EQ(2u, record.calls.size());
    subscription->messageTypeId = vo::StringNew("not-a-guid");
    // The parser raises before the kept value and text are updated, so a failed read leaves
    // nothing behind that could satisfy the second one.
    for (int read = 0; read < 2; ++read)
        EXPECT_EQ("System.FormatException: Unrecognized Guid format.",
                  Raised([&] { MessageTypeSubscription_get_MessageTypeId(subscription); }));
}

TEST_F(PlayerConnectionTest, BadIdentifiersUnknownTypesAndOversizedMessages)
{
    Subscribe(typeA, 1);
    TakeLog();
    // The identifier is parsed before the subscriptions are walked, so no listener runs and no
    // missing-subscriber error is logged.
    EXPECT_EQ("System.FormatException: Unrecognized Guid format.",
              Raised([] { Deliver(nullptr, 0, 1, "not-a-guid"); }));
    Deliver(nullptr, 0, 1, "00000001-0002-0003-0405-060708090a0b");
    EXPECT_TRUE(record.calls.empty());
    const std::vector<events_test::CapturedLog> log = TakeLog();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(0, log[0].type);
    EXPECT_EQ("PlayerConnection: no subscriber for message type 00000001-0002-0003-0405-060708090a0b", log[0].text);
    // Sizes past what a byte array holds overflow before anything is read.
    const char* id = "00112233-4455-6677-8899-aabbccddeeff";
    // One past the limit, a size beyond 32 bits, and all bits set. The size test precedes the
    // copy, so the made-up address 16 is never read.
    for (uint64_t size : {uint64_t(INT32_MAX) + 1, uint64_t(1) << 40, ~uint64_t(0)})
        EXPECT_EQ("System.OverflowException: Arithmetic operation resulted in an overflow.",
                  Raised([&] { Deliver(reinterpret_cast<const void*>(16), size, 1, id); }))
            << size;
    EXPECT_TRUE(record.calls.empty());
}

TEST_F(PlayerConnectionTest, SubscribingDuringDeliveryEndsTheWalkAndANullAddressRaises)
{
    // The filter walks the subscription list lazily: a listener that adds a
    // subscription changes the list under it. The event it runs in goes on
    // to its other listener; the walk then ends before the next subscription
    // of the type, and also when none follows.
    Subscribe(typeA, 1, "OnMessageSubscribing");
    // Joins the event of tag 1 and runs after it, inside the same invocation.
    Subscribe(typeA, 2);
    // Added to the list directly, since Register would return the existing typeA subscription
    // instead of making a second one.
    MessageTypeSubscription_o* second = NewMessageTypeSubscription(typeA);
    PlayerConnection_o::get_instance()->connectionEvents->messageSubscriptions->Add(second);
    second->callback->AddListener(Action(MessageEventData_o::vo_Class(), Listener(3), "OnMessage"));
    const char* textA = "00112233-4455-6677-8899-aabbccddeeff";
    const std::string modified =
        "System.InvalidOperationException: Collection was modified; enumeration operation may not execute.";
    // Tag 1 registers {1, 0, 0} and so changes the list's version. Tag 2 still runs, as its event
    // is already being invoked, but the version test raises before the subscription of tag 3 is
    // reached.
    EXPECT_EQ(modified, Raised([&] { Deliver(nullptr, 0, 1, textA); }));
    EXPECT_EQ((std::vector<std::string>{"message 1 player 1", "message 2 player 1"}), record.calls);
    // Its own type there already, the listener changes nothing the next time.
    record.calls.clear();
    // {1, 0, 0} is now in the list, so registering it again leaves the version alone and the walk
    // gets to tag 3.
    Deliver(nullptr, 0, 1, textA);
    EXPECT_EQ((std::vector<std::string>{"message 1 player 1", "message 2 player 1", "message 3 player 1"}),
              record.calls);
    record.calls.clear();
    // This subscription goes to the end of the list, so no later one is left to visit. The walk
    // still raises, because it tests the version before it tests for the end.
    Subscribe(typeB, 7, "OnMessageSubscribing");
    EXPECT_EQ(modified, Raised([&] { Deliver(nullptr, 0, 1, "00000001-0002-0003-0405-060708090a0b"); }));
    EXPECT_EQ(std::vector<std::string>{"message 7 player 1"}, record.calls);

    // Bytes announced at no address: the copy's null test.
    record.calls.clear();
    // A size of 4 requires a copy, and the null address raises before the connection is even
    // looked up. With size 0 the same null address is accepted.
    EXPECT_EQ("System.ArgumentNullException: Value cannot be null.\nParameter name: source",
              Raised([&] { Deliver(nullptr, 4, 1, textA); }));
    EXPECT_TRUE(record.calls.empty());
}

TEST_F(PlayerConnectionTest, ConnectionIsHiddenAndMadeAgainAfterDestruction)
{
    PlayerConnection_o* first = PlayerConnection_o::get_instance();
    EXPECT_EQ(first, PlayerConnection_o::get_instance());
    // Two get_instance calls but one entry: the flags are set only when the object is created.
    EXPECT_EQ(std::vector<int32_t>{61}, record.hideFlags);
    first->connectionEvents->connected->AddListener(Action(vo::corlib::Int32(), Listener(5), "OnPlayer"));
    first->connectionEvents->disconnected->AddListener(Action(vo::corlib::Int32(), Listener(6), "OnPlayer"));
    PlayerConnection_o::ConnectedCallbackInternal(42);
    PlayerConnection_o::DisconnectedCallback(42);
    EXPECT_EQ((std::vector<std::string>{"player 5 42", "player 6 42"}), record.calls);
    // DisconnectedCallback raises its event without touching connectedPlayers, so the identifier
    // 42 is still listed.
    ASSERT_EQ(1, first->connectedPlayers->Count());
    EXPECT_EQ(42, first->connectedPlayers->At(0));

    // Stands for destruction by the engine: the managed object remains, but compares equal to
    // null.
    first->m_CachedPtr = nullptr;
    // The callback itself has to replace the connection, before any get_instance call. Player 43
    // therefore lands in the new object's list, which starts out empty.
    PlayerConnection_o::ConnectedCallbackInternal(43);
    PlayerConnection_o* second = PlayerConnection_o::get_instance();
    EXPECT_NE(first, second);
    EXPECT_EQ((std::vector<int32_t>{61, 61}), record.hideFlags);
    ASSERT_EQ(1, second->connectedPlayers->Count());
    EXPECT_EQ(43, second->connectedPlayers->At(0));
    // The engine finds its entry points by name.
    const std::pair<const char*, int> entries[] = {
        {"ConnectedCallbackInternal", 1}, {"DisconnectedCallback", 1}, {"MessageCallbackInternal", 4}};
    // The lookup uses name and parameter count together, so a renamed entry point or a changed
    // signature length fails here.
    for (const auto& entry : entries)
        EXPECT_NE(nullptr, vo::ClassGetMethod(PlayerConnection_o::vo_Class(), entry.first, entry.second)) << entry.first;
}
} // namespace
