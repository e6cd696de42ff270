// Remote procedure calls reaching script methods: arguments read from bit
// strings packed by hand, the message info filled by the receiver, the
// mismatches and a managed exception.
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/NetworkTypes.h"
#include "Platform/NetTransport/NetBitStream.h"
#include "Platform/NetTransport/NetPeer.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingStringConversions.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkScripting.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using DorodEngine::MonoBehaviour_o;
using DorodEngine::NetworkMessageInfo_v;
using DorodEngine::NetworkPlayer_v;
using DorodEngine::NetworkViewID_v;

// The script methods below read the managed struct through its native mirror by reinterpret_cast,
// which needs both to have the same layout; a change in size stops the build here.
static_assert(sizeof(NetworkMessageInfo_v) == sizeof(NetworkMessageInfoValue), "the native mirror's size");

// What the script methods received, in order.
std::vector<std::string> g_RPCCalls;

// Declared apart from its definition because the format attribute belongs on a declaration. With
// it the compiler checks the arguments against the format string.
std::string NetRPCText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string NetRPCText(const char* format, ...)
{
    // Longer text is cut to 255 characters and the terminator by vsnprintf, which is ample for the
    // short lines logged here.
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

// System.Collections.IEnumerator as a declared return type, and an
// enumerator that logs each step and ends after its count.
struct NetRPCEnumeratorRef_o : vo::Vo2ZozObject
{
    // Stands in for the class in a method signature: Spin declares this return type, so its
    // signature names IEnumerator and not the concrete countdown.
    static vo::ClassInfo* vo_Class() { return vo::corlib::IEnumerator(); }
};
#define NETCOUNTDOWN_FIELDS(FIELD, STATIC) FIELD(int32_t, remaining, vo::kFieldPrivate)
struct NetCountdown_o : vo::Vo2ZozObject
{
    VO_FIELDS(NETCOUNTDOWN_FIELDS)
    VO_CLASS();
};
bool NetCountdown_MoveNext(NetCountdown_o* self)
{
    // Logs the count before lowering it, and answers true while that count was above 0. A
    // countdown of 2 logs "tick 2", "tick 1" and "tick 0" and ends on the third call; one of 0
    // logs "tick 0" and ends at once.
    g_RPCCalls.push_back("tick " + std::to_string(self->remaining));
    return self->remaining-- > 0;
}
vo::Vo2ZozObject* NetCountdown_get_Current(NetCountdown_o*)
{
    return nullptr;
}
void NetCountdown_Reset(NetCountdown_o*) {}
void NetCountdown_Hook(vo::ClassInfo* k)
{
    // Static because the class keeps a pointer to this array after the hook returns; a local array
    // would leave that pointer dangling.
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = vo::corlib::IEnumerator();
    k->interfaces = s_Interfaces;
    k->interfaceCount = 1;
}
#define NETCOUNTDOWN_METHODS(METHOD)                                                       \
    METHOD(MoveNext, NetCountdown_MoveNext, vo::kMethodPublic | vo::kMethodVirtual)        \
    METHOD(get_Current, NetCountdown_get_Current, vo::kMethodPublic | vo::kMethodVirtual)  \
    METHOD(Reset, NetCountdown_Reset, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(NetCountdown_o, vo::NoStatics, "NetScriptTests.dll", "NetScriptTests", "NetCountdown", vo::ObjectParent,
                vo::kClassPublic, NETCOUNTDOWN_FIELDS, NETCOUNTDOWN_METHODS, &NetCountdown_Hook)

struct RPCTarget_o : MonoBehaviour_o
{
    VO_CLASS();
};
// The methods that the tests invoke as RPCs. Each logs its name, and where it matters the
// arguments it got, so a test can compare whole calls and their order as text.
void RPCTarget_IntFloat(RPCTarget_o*, int32_t i, float f)
{
    g_RPCCalls.push_back(NetRPCText("IntFloat %d %g", i, double(f)));
}
void RPCTarget_Ints(RPCTarget_o*, vo::Array<int32_t>* values)
{
    std::string text = "Ints";
    // A null array logs the bare name, and so does an empty one.
    for (uintptr_t i = 0; values != nullptr && i < values->maxLength; ++i)
        text += " " + std::to_string(values->Data()[i]);
    g_RPCCalls.push_back(text);
}
// The message info comes last and is not read from the stream: the receiver fills it in. The bar
// in the logged text divides the sent arguments from that info.
void RPCTarget_Tail(RPCTarget_o*, bool flag, vo::Vo2ZozString* name, NetworkPlayer_v player, NetworkMessageInfo_v info)
{
    const NetworkMessageInfoValue& raw = reinterpret_cast<const NetworkMessageInfoValue&>(info);
    g_RPCCalls.push_back(NetRPCText("Tail %d %s %d | %g %d %d/%d/%d", flag ? 1 : 0,
                                    ScriptingStringToCppString(name).c_str(), player.index, raw.timestamp, raw.sender,
                                    raw.viewID[0], raw.viewID[1], raw.viewID[2]));
}
// Exists for its signature: three view IDs need more bits than the mismatch test supplies, so a
// logged "Views" would mean that it ran with arguments missing.
void RPCTarget_Views(RPCTarget_o*, NetworkViewID_v, NetworkViewID_v, NetworkViewID_v)
{
    g_RPCCalls.push_back("Views");
}
// Exists for its parameter type, which the argument reader does not support, so a test expects
// this call to be refused.
void RPCTarget_Double(RPCTarget_o*, double)
{
    g_RPCCalls.push_back("Double");
}
void RPCTarget_Throw(RPCTarget_o*)
{
    // Logged before the exception is raised, which lets the test tell a method that ran and threw
    // from one that was never entered.
    g_RPCCalls.push_back("Throw");
    vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "thrown by an RPC"));
}
NetRPCEnumeratorRef_o* RPCTarget_Spin(RPCTarget_o*, int32_t steps)
{
    g_RPCCalls.push_back("Spin");
    NetCountdown_o* countdown = static_cast<NetCountdown_o*>(vo::ObjectNewChecked(NetCountdown_o::vo_Class()));
    countdown->remaining = steps;
    // Only the static type changes here. The object is still a NetCountdown_o, and its class lists
    // IEnumerator among its interfaces through NetCountdown_Hook.
    return reinterpret_cast<NetRPCEnumeratorRef_o*>(countdown);
}
#define RPCTARGET_METHODS(METHOD)                              \
    METHOD(Spin, RPCTarget_Spin, vo::kMethodPublic)            \
    METHOD(IntFloat, RPCTarget_IntFloat, vo::kMethodPublic)    \
    METHOD(Ints, RPCTarget_Ints, vo::kMethodPublic)            \
    METHOD(Tail, RPCTarget_Tail, vo::kMethodPublic)            \
    METHOD(Views, RPCTarget_Views, vo::kMethodPublic)          \
    METHOD(Double, RPCTarget_Double, vo::kMethodPublic)        \
    METHOD(Throw, RPCTarget_Throw, vo::kMethodPublic)
VO_DEFINE_CLASS(RPCTarget_o, vo::NoStatics, "NetScriptTests.dll", "NetScriptTests", "RPCTarget", MonoBehaviour_o,
                vo::kClassPublic, VO_NO_FIELDS, RPCTARGET_METHODS, nullptr)

std::string NetInfoText(const NetworkMessageInfo_v& info)
{
    const NetworkMessageInfoValue& raw = reinterpret_cast<const NetworkMessageInfoValue&>(info);
    // Seconds, the sender's player ID and the three numbers of the view ID: 2.5 s from player 4
    // for Scene(3, 1000) gives "2.5 4 3/1000/1".
    return NetRPCText("%g %d %d/%d/%d", raw.timestamp, raw.sender, raw.viewID[0], raw.viewID[1], raw.viewID[2]);
}

// A script that packs one int of its own through the stream it is handed,
// and keeps the last stream to show that it reaches no packer afterwards.
#define STATESCRIPT_FIELDS(FIELD, STATIC)       \
    FIELD(int32_t, value, vo::kFieldPublic)     \
    FIELD(vo::Vo2ZozObject*, kept, vo::kFieldPublic)
struct StateScript_o : MonoBehaviour_o
{
    VO_FIELDS(STATESCRIPT_FIELDS)
    VO_CLASS();
};
// One method serves both directions, as the packer knows whether it is reading. Serialize puts the
// value on the wire when packing and overwrites it when reading, so both sides must call it in the
// same order.
void StateScript_OnSerializeNetworkView(StateScript_o* self, DorodEngine::BitStream_o* stream, NetworkMessageInfo_v info)
{
    self->kept = stream;
    // The managed stream holds nothing but the address of the native packer, which is valid only
    // during this call.
    StatePacker* packer = reinterpret_cast<StatePacker*>(stream->m_Ptr);
    g_RPCCalls.push_back(std::string(packer->IsReading() ? "read " : "write ") + NetInfoText(info));
    packer->Serialize(self->value);
}
#define STATESCRIPT_METHODS(METHOD) \
    METHOD(OnSerializeNetworkView, StateScript_OnSerializeNetworkView, vo::kMethodPublic)
VO_DEFINE_CLASS(StateScript_o, vo::NoStatics, "NetScriptTests.dll", "NetScriptTests", "StateScript", MonoBehaviour_o,
                vo::kClassPublic, STATESCRIPT_FIELDS, STATESCRIPT_METHODS, nullptr)

// A script told it was network-instantiated.
struct InstantiateScript_o : MonoBehaviour_o
{
    VO_CLASS();
};
void InstantiateScript_OnNetworkInstantiate(InstantiateScript_o* self, NetworkMessageInfo_v info)
{
    // Goes from the managed object back to its native component, so the log shows which game
    // object of the hierarchy was told.
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(GetCachedPtrFromScriptingWrapper(self));
    g_RPCCalls.push_back(std::string(behaviour->GetGameObject().GetName()) + " " + NetInfoText(info));
}
#define INSTANTIATESCRIPT_METHODS(METHOD) \
    METHOD(OnNetworkInstantiate, InstantiateScript_OnNetworkInstantiate, vo::kMethodPublic)
VO_DEFINE_CLASS(InstantiateScript_o, vo::NoStatics, "NetScriptTests.dll", "NetScriptTests", "InstantiateScript",
                MonoBehaviour_o, vo::kClassPublic, VO_NO_FIELDS, INSTANTIATESCRIPT_METHODS, nullptr)

class NetworkScriptTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The script runtime starts once for the whole suite. The callback hands over the test
        // assembly's classes, and the component hooks follow once the manager exists.
        s_Manager = StartMonoManagerForTests("NetScriptTests.dll", &RegisterTestAssembly);
        ASSERT_NE(nullptr, s_Manager);
        InstallScriptComponentHooks();
    }
    static ScriptingAssemblyPtr RegisterTestAssembly()
    {
        for (vo::ClassInfo* k : {NetCountdown_o::vo_Class(), RPCTarget_o::vo_Class(), StateScript_o::vo_Class(), InstantiateScript_o::vo_Class()})
            vo::RegisterClass(k);
        // The classes are all defined for "NetScriptTests.dll", so the image of one of them stands
        // for the assembly.
        return RPCTarget_o::vo_Class()->image;
    }
    static void TearDownTestSuite()
    {
        // Undone in the reverse order of SetUpTestSuite: the hooks go while the manager is still
        // there.
        RemoveScriptComponentHooks();
        StopMonoManagerForTests(s_Manager);
    }
    void SetUp() override
    {
        // A failed ASSERT in SetUpTestSuite leaves only that function, so the manager is checked
        // again before a test uses it.
        ASSERT_NE(nullptr, s_Manager);
        g_RPCCalls.clear();
        // Saved for TearDown. With fatal exceptions turned off, the method that throws yields a
        // log entry and a failed call that a test can check.
        m_WasFatal = GetScriptingExceptionsFatal();
        SetScriptingExceptionsFatal(false);
        m_Behaviour = AddScript(NewGameObject("Target"), RPCTarget_o::vo_Class());
        ASSERT_NE(nullptr, m_Behaviour);
    }
    void TearDown() override
    {
        // Objects are looked up again by ID because destroying a parent takes its children along.
        // After "prefab" is gone the lookup of "child" finds nothing, where a stored pointer would
        // dangle.
        for (InstanceID id : m_GameObjects)
            if (Object* o = FindObjectInRegistry(id))
                DestroyObjectHighLevel(o);
        SetScriptingExceptionsFatal(m_WasFatal);
    }
    GameObject& NewGameObject(const char* name, GameObject* parent = nullptr)
    {
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        // Remembered for TearDown, so a test need not destroy what it makes through this helper.
        m_GameObjects.push_back(go.GetInstanceID());
        if (parent != nullptr)
            go.QueryTransform()->SetParent(parent->QueryTransform());
        return go;
    }
    // A script of klass (nullptr: a script component without a script).
    MonoBehaviour* AddScript(GameObject& go, vo::ClassInfo* klass)
    {
        // The route by type and class needs a script class, so a component without one is added
        // directly. It acts as a component whose script is missing.
        if (klass == nullptr)
            return static_cast<MonoBehaviour*>(AddComponentWithoutChecks(go, TypeOf<MonoBehaviour>()));
        core::string error;
        MonoBehaviour* behaviour =
            static_cast<MonoBehaviour*>(AddComponentByType(go, TypeOf<MonoBehaviour>(), klass, &error));
        EXPECT_NE(nullptr, behaviour) << error.c_str();
        return behaviour;
    }
    // Finds the method by name on RPCTarget and invokes it on the fixture's behaviour with
    // arguments read from stream. The sender, view and timestamp do not come from the stream; they
    // fill the message info of methods that declare one. The timestamp is in milliseconds, while
    // the script sees seconds.
    bool Invoke(const char* method, NetBitStream& stream, int32_t sender = 0,
                NetworkViewID view = NetworkViewID(), uint32_t timestamp = 0)
    {
        ScriptingMethodPtr m = ScriptingClassFindMethod(RPCTarget_o::vo_Class(), method);
        EXPECT_NE(nullptr, m) << method;
        return InvokeNetworkRPC(*m_Behaviour, m, stream, sender, view, timestamp, m_Behaviour);
    }

    static inline MonoManager* s_Manager = nullptr;
    MonoBehaviour* m_Behaviour = nullptr;
    std::vector<InstanceID> m_GameObjects;
    bool m_WasFatal = true;
};

NetBitStream NetRPCBytes(std::initializer_list<uint8_t> bytes, size_t bits = SIZE_MAX)
{
    std::vector<uint8_t> data(bytes);
    return NetBitStream(data.data(), data.size(), bits);
}

// Ends with the opening quote, so a test appends the method's name directly and then "' of
// 'RPCTarget'.".
const char* const kMismatch = "Failed to invoke arriving RPC method because the parameters didn't match the function "
                              "declaration. '";

TEST_F(NetworkScriptTest, ArgumentsAreReadInTheirWireForms)
{
    // An int and a float as 8 big-endian bytes: 7 and 1.5.
    NetBitStream intFloat = NetRPCBytes({0, 0, 0, 7, 0x3f, 0xc0, 0, 0});
    EXPECT_TRUE(Invoke("IntFloat", intFloat));

    // An int array of 3: the count big-endian, then 12 bytes as they lie in
    // memory on this (little-endian) machine.
    NetBitStream ints = NetRPCBytes({0, 0, 0, 3, 1, 0, 0, 0, 2, 0, 0, 0, 0xff, 0xff, 0xff, 0xff});
    EXPECT_TRUE(Invoke("Ints", ints));

    // A bit, a compressed string (16-bit length 2, "hi"), a player (5) and
    // the message info from the wire's nothing: 1234 ms from player 9 for
    // the allocated view 17.
    NetBitStream tail;
    // The writes follow the order of Tail's parameters. Nothing pads the single bit, so the fields
    // after it do not start on byte boundaries, and the reader has to consume the same widths.
    tail.WriteBit(true);
    tail.WriteCompressedString("hi");
    tail.WriteU32BE(5);
    EXPECT_TRUE(Invoke("Tail", tail, 9, NetworkViewID::Allocated(17), 1234));

    // The four 0xff bytes of the array read as -1, and 1234 ms becomes 1.234 s. An allocated view
    // shows as 0/17/0; the last number is 1 for a scene view.
    EXPECT_EQ((std::vector<std::string>{"IntFloat 7 1.5", "Ints 1 2 -1", "Tail 1 hi 5 | 1.234 9 0/17/0"}),
              g_RPCCalls);
}

TEST_F(NetworkScriptTest, MismatchesInvokeNothingAndNameTheMethod)
{
    struct Case
    {
        const char* method;
        std::vector<uint8_t> bytes;
    };
    // In numbers: IntFloat has 56 bits and its int takes 32, leaving 24 for a float of 32. The
    // first Ints asks for 3 elements, 96 bits, with 32 left. 0x80000000 is -2147483648 as a count.
    // 0x7fffffff asks for 2147483647 elements, over 8 GB, so a count has to be checked against the
    // remaining bits before anything is allocated, in arithmetic that cannot wrap. Views finds 32
    // bits for two IDs and none for the third.
    const Case cases[] = {
        // A float missing its last byte.
        {"IntFloat", {0, 0, 0, 7, 0x3f, 0xc0, 0}},
        // An array count beyond the bits left, and a negative one.
        {"Ints", {0, 0, 0, 3, 1, 0, 0, 0}},
        {"Ints", {0x80, 0, 0, 0}},
        {"Ints", {0x7f, 0xff, 0xff, 0xff}},
        // Three views against two packed IDs (scene IDs of 16 bits each).
        {"Views", {0x60, 0x10, 0x60, 0x11}},
        // A parameter type no row carries.
        {"Double", {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        // A new capture for each case, so the error found below belongs to this case and not to an
        // earlier one of the same method.
        LogCapture log;
        NetBitStream stream(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(Invoke(c.method, stream));
        EXPECT_TRUE(log.Contains(LogType_Error, std::string(kMismatch) + c.method + "' of 'RPCTarget'."));
    }
    // Arguments are read completely before the call, so a method whose first argument was good,
    // such as IntFloat, is not entered either.
    EXPECT_TRUE(g_RPCCalls.empty());
}

TEST_F(NetworkScriptTest, AReturnedEnumeratorRunsAsACoroutine)
{
    // A countdown of 0 ends in its first step, which runs as the coroutine
    // starts.
    NetBitStream steps = NetRPCBytes({0, 0, 0, 0});
    EXPECT_TRUE(Invoke("Spin", steps));
    // Spin itself only builds the enumerator. The tick shows that its first step ran before Invoke
    // returned, and there is one tick because that step answered false.
    EXPECT_EQ((std::vector<std::string>{"Spin", "tick 0"}), g_RPCCalls);
}

TEST_F(NetworkScriptTest, AManagedExceptionIsLoggedAndFails)
{
    LogCapture log;
    NetBitStream none;
    // False covers more than mismatched arguments: here the method was found and entered, and the
    // exception makes the call fail.
    EXPECT_FALSE(Invoke("Throw", none));
    EXPECT_EQ((std::vector<std::string>{"Throw"}), g_RPCCalls);
    EXPECT_TRUE(log.Contains(LogType_Exception, "thrown by an RPC"));
}
TEST_F(NetworkScriptTest, AScriptPacksAndReadsItsOwnStateThroughTheStream)
{
    MonoBehaviour* sender = AddScript(NewGameObject("Sender"), StateScript_o::vo_Class());
    MonoBehaviour* receiver = AddScript(NewGameObject("Receiver"), StateScript_o::vo_Class());
    ASSERT_TRUE(sender != nullptr && receiver != nullptr);
    // The managed instances behind the two components, so the test can set and read the script's
    // fields without going through the engine.
    StateScript_o* out = static_cast<StateScript_o*>(GetLiveScriptInstance(*sender));
    StateScript_o* in = static_cast<StateScript_o*>(GetLiveScriptInstance(*receiver));
    out->value = 42;
    const NetworkViewID view = NetworkViewID::Scene(3, 1000);

    NetBitStream wire;
    {
        // The last argument picks the direction: false packs, true reads. The scope ends the
        // packer's life, so the check of the kept streams further down runs when no packer is
        // left.
        StatePacker packer(wire, nullptr, nullptr, 0, false);
        SerializeScriptNetworkState(*sender, packer, MakeNetworkMessageInfo(-1.0, -1, view));
    }
    // 42 whole, big-endian: no previous state to delta against.
    EXPECT_EQ("00000000000000000000000000101010", wire.ToBitString());
    {
        // Reads the same stream that was just written. Reading keeps a position of its own, so it
        // starts at the first bit of the 42.
        StatePacker packer(wire, nullptr, nullptr, 0, true);
        SerializeScriptNetworkState(*receiver, packer, MakeNetworkMessageInfo(2.5, 4, view));
        EXPECT_TRUE(packer.IsOk());
    }
    EXPECT_EQ(42, in->value);
    // The packing side is told -1 for time and sender, since nothing was received; the reading
    // side gets the values passed above. Both see the same view.
    EXPECT_EQ((std::vector<std::string>{"write -1 -1 3/1000/1", "read 2.5 4 3/1000/1"}), g_RPCCalls);
    // The streams the script kept point at no packer any more.
    ASSERT_NE(nullptr, out->kept);
    // The packers were locals and are gone. A script may hold on to its stream, so the address has
    // to be cleared after each call, or a later use would reach freed stack memory.
    EXPECT_EQ(0, static_cast<DorodEngine::BitStream_o*>(out->kept)->m_Ptr);
    EXPECT_EQ(0, static_cast<DorodEngine::BitStream_o*>(in->kept)->m_Ptr);

    // An inactive game object packs nothing.
    g_RPCCalls.clear();
    sender->GetGameObject().SetActive(false);
    NetBitStream none;
    {
        StatePacker packer(none, nullptr, nullptr, 0, false);
        SerializeScriptNetworkState(*sender, packer, MakeNetworkMessageInfo(-1.0, -1, view));
    }
    // The script is not even called while its object is inactive, so no bits are written and the
    // log stays empty.
    EXPECT_EQ(0u, none.GetNumberOfBitsUsed());
    EXPECT_TRUE(g_RPCCalls.empty());
}

TEST_F(NetworkScriptTest, InstantiatedScriptsHearOfItDepthFirstAndAMissingScriptIsNamed)
{
    // Neither a server nor a client, so it has no players and the sender below resolves to player
    // ID -1.
    NetworkManager* manager = static_cast<NetworkManager*>(Object::Produce(
        TypeOf<NetworkManager>(), TypeOf<NetworkManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    GameObject& prefab = NewGameObject("prefab");
    GameObject& child = NewGameObject("child", &prefab);
    GameObject& grandchild = NewGameObject("grandchild", &child);
    AddScript(prefab, InstantiateScript_o::vo_Class());
    // Placed before the child's real script, which shows that a missing script is reported and
    // then passed over: the child's next script still hears the message.
    AddScript(child, nullptr);
    AddScript(child, InstantiateScript_o::vo_Class());
    AddScript(grandchild, InstantiateScript_o::vo_Class());
    GUID asset;
    asset.data[0] = 0x51;
    // The manager finds the prefab by this key, so the record below must carry the same words.
    manager->GetAssetToPrefab()[asset] = &prefab;

    // Packed by hand in the order NetworkInstantiate reads it; a record that ends early would give
    // null and no clone.
    NetBitStream record;
    record.WriteU32BE(0);
    for (uint32_t word : asset.data)
        record.WriteU32BE(word);
    record.WriteU8(255);
    // The place of the clone: three zeros for the position, then the identity rotation 0, 0, 0, 1.
    for (float value : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        record.WriteFloatBE(value);
    record.WriteU32BE(0);
    LogCapture log;
    Object* clone = manager->NetworkInstantiate(record, NetSystemAddress::Loopback(9), 2500);
    ASSERT_NE(nullptr, clone);
    // The clone was not made by NewGameObject, so it is added by hand for TearDown; its children
    // go with it.
    m_GameObjects.push_back(clone->GetInstanceID());
    // 2500 ms from a sender that is no player; no view.
    EXPECT_EQ((std::vector<std::string>{"prefab(Clone) 2.5 -1 0/0/0", "child 2.5 -1 0/0/0", "grandchild 2.5 -1 0/0/0"}),
              g_RPCCalls);
    // A count of 1 shows that the component without a script is reported once, under the name of
    // the object that holds it.
    EXPECT_EQ(1u, log.Count(LogType_Error, "Network instantiated object, child, has a missing script component attached"));
    // The manager is not in m_GameObjects, so TearDown would not reach it.
    DestroySingleObject(manager);
}
} // namespace
