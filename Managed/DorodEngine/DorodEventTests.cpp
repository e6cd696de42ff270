#include "Managed/DorodEngine/ArgumentCache.h"
#include "Managed/DorodEngine/DorodEvent.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/InvokableCall.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Vector3.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;
using events_test::Raised;
using events_test::Utf8;

constexpr const char* kDorodEventAssembly = "DorodEventTests.dll";

// What the listeners did, in order.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

// A script-like engine object with methods the events call by name.
VO_MANAGED_CLASS(Listener, Object_o, kDorodEventAssembly, "Tests", vo::kClassPublic,
    FIELD(Public, DorodEvent_o*, m_Event),
    FIELD(Public, DorodAction_o*, m_Extra),
    FIELD(Public, int32_t, m_Depth),
    METHOD(Public, void, Ping, ()),
    METHOD(Private, void, Pong, ()),
    METHOD(Public, void, SetInt, (int32_t v)),
    METHOD(Public, void, SetFloat, (float v)),
    METHOD(Public, void, SetString, (vo::Vo2ZozString * v)),
    METHOD(Public, void, SetBool, (bool v)),
    METHOD(Public, void, SetTarget, (Object_o * v)),
    METHOD(Public, void, SetPoint, (Vector3_v p)),
    STATIC_METHOD(Public, void, StaticPing, ()),
    METHOD(Public, void, Pick, (int32_t v)),
    METHOD(Public, void, Throw, ()),
    // Adds m_Extra as a runtime listener of m_Event while the event fires.
    METHOD(Public, void, AddExtra, ()),
    // Removes m_Extra while the event fires.
    METHOD(Public, void, RemoveExtra, ()),
    // Fires m_Event again from inside one of its listeners, once.
    METHOD(Public, void, Reenter, ()));
VO_DEFINE_TYPE(Listener_o);

void Listener_o::Ping() { Calls().push_back("Ping"); }
void Listener_o::Pong() { Calls().push_back("Pong"); }
void Listener_o::SetInt(int32_t v) { Calls().push_back("SetInt " + std::to_string(v)); }
void Listener_o::SetFloat(float v)
{
    char text[32];
    std::snprintf(text, sizeof(text), "SetFloat %g", v);
    Calls().push_back(text);
}
void Listener_o::SetString(vo::Vo2ZozString* v) { Calls().push_back("SetString " + Utf8(v)); }
void Listener_o::SetBool(bool v) { Calls().push_back(std::string("SetBool ") + (v ? "true" : "false")); }
void Listener_o::SetTarget(Object_o* v)
{
    Calls().push_back(v == nullptr ? "SetTarget null" : v == this ? "SetTarget self" : "SetTarget other");
}
void Listener_o::SetPoint(Vector3_v p)
{
    char text[64];
    std::snprintf(text, sizeof(text), "SetPoint %g,%g,%g", p.x, p.y, p.z);
    Calls().push_back(text);
}
void Listener_o::StaticPing() { Calls().push_back("StaticPing"); }
void Listener_o::Pick(int32_t v) { Calls().push_back("Pick int " + std::to_string(v)); }
void Listener_o::Throw()
{
    Calls().push_back("Throw");
    vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "listener failed"));
}
void Listener_o::AddExtra()
{
    Calls().push_back("AddExtra");
    m_Event->AddListener(m_Extra);
}
void Listener_o::RemoveExtra()
{
    Calls().push_back("RemoveExtra");
    m_Event->RemoveListener(m_Extra);
}
void Listener_o::Reenter()
{
    Calls().push_back("Reenter " + std::to_string(m_Depth));
    if (m_Depth++ == 0)
        m_Event->Invoke();
}

// A subclass whose own Pick takes an object: a lookup for an int argument
// may offer it, and it must be passed over for the base's Pick(int).
VO_MANAGED_CLASS(PickyListener, Listener_o, kDorodEventAssembly, "Tests", vo::kClassPublic,
    METHOD(Public, void, Pick, (vo::Vo2ZozObject*)));
VO_DEFINE_TYPE(PickyListener_o);
void PickyListener_o::Pick(vo::Vo2ZozObject*) { Calls().push_back("Pick object"); }

int g_FakeNative;

class DorodEventTest : public events_test::ManagedTest
{
protected:
    void SetUp() override
    {
        ManagedTest::SetUp();
        vo::RegisterClass(Listener_o::vo_Class());
        vo::RegisterClass(PickyListener_o::vo_Class());
        Calls().clear();
    }
    template <class T = Listener_o> static T* NewListener()
    {
        T* o = static_cast<T*>(vo::ObjectNew(T::vo_Class()));
        o->m_CachedPtr = &g_FakeNative;
        return o;
    }
    static PersistentCall_o* AddPersistent(DorodEvent_o* e, Object_o* target, const char* method,
                                           PersistentListenerMode mode)
    {
        PersistentCall_o* call = PersistentCall_New();
        call->m_Target = target;
        call->m_MethodName = method != nullptr ? vo::StringNew(method) : nullptr;
        call->m_Mode = mode;
        e->m_PersistentCalls->m_Calls->Add(call);
        return call;
    }
    static DorodAction_o* Action(vo::Vo2ZozObject* target, const char* method)
    {
        const vo::MethodInfo* m = vo::ClassGetMethod(target->klass, method, 0);
        return static_cast<DorodAction_o*>(vo::DelegateCreate(DorodAction_o::vo_Class(), target, m));
    }
    static std::string Joined()
    {
        std::string out;
        for (const std::string& c : Calls())
            out += (out.empty() ? "" : ", ") + c;
        return out;
    }
};

TEST_F(DorodEventTest, PersistentCallsRunBeforeRuntimeCallsWithTheirStoredArguments)
{
    DorodEvent_o* e = DorodEvent_New();
    Listener_o* a = NewListener();
    Listener_o* other = NewListener();
    // The runtime listener is added first, and still runs last.
    e->AddListener(Action(a, "Pong"));
    AddPersistent(e, a, "Ping", PersistentListenerMode::Void);
    AddPersistent(e, a, "SetInt", PersistentListenerMode::Int)->m_Arguments->m_IntArgument = -7;
    AddPersistent(e, a, "SetFloat", PersistentListenerMode::Float)->m_Arguments->m_FloatArgument = 2.5f;
    AddPersistent(e, a, "SetString", PersistentListenerMode::String)->m_Arguments->m_StringArgument = vo::StringNew("hi");
    AddPersistent(e, a, "SetBool", PersistentListenerMode::Bool)->m_Arguments->m_BoolArgument = true;
    PersistentCall_o* obj = AddPersistent(e, a, "SetTarget", PersistentListenerMode::Object);
    obj->m_Arguments->m_ObjectArgument = other;
    obj->m_Arguments->m_ObjectArgumentAssemblyTypeName = vo::StringNew("DorodEngine.Object, DorodEngine.CoreModule");
    AddPersistent(e, a, "Ping", PersistentListenerMode::EventDefined);

    e->Invoke();
    EXPECT_EQ(Joined(), "Ping, SetInt -7, SetFloat 2.5, SetString hi, SetBool true, SetTarget other, Ping, Pong");
    // The persistent calls are built once: edits to the stored group after
    // the rebuild wait for the next deserialization.
    AddPersistent(e, a, "Pong", PersistentListenerMode::Void);
    Calls().clear();
    e->Invoke();
    EXPECT_EQ(Calls().size(), 8u);
    e->OnAfterDeserialize();
    Calls().clear();
    e->Invoke();
    EXPECT_EQ(Joined(), "Ping, SetInt -7, SetFloat 2.5, SetString hi, SetBool true, SetTarget other, Ping, Pong, Pong");
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(DorodEventTest, TheBoolArgumentReachesTheMethodAsZeroOrOne)
{
    DorodEvent_o* e = DorodEvent_New();
    Listener_o* a = NewListener();
    AddPersistent(e, a, "SetBool", PersistentListenerMode::Bool);
    // A stored byte other than 0 and 1 still reads as true.
    reinterpret_cast<uint8_t&>(e->m_PersistentCalls->m_Calls->At(0)->m_Arguments->m_BoolArgument) = 0x40;
    e->Invoke();
    EXPECT_EQ(Joined(), "SetBool true");
}

TEST_F(DorodEventTest, CallsThatCannotBeBuiltAreLeftOutAndAnUnknownNameIsLoggedOnce)
{
    Listener_o* a = NewListener();
    for (int round = 0; round < 2; ++round)
    {
        DorodEvent_o* e = DorodEvent_New();
        AddPersistent(e, a, "Missing", PersistentListenerMode::Void);
        AddPersistent(e, a, "StaticPing", PersistentListenerMode::Void); // static methods are never found
        AddPersistent(e, a, "SetInt", PersistentListenerMode::String);   // no SetInt(string)
        AddPersistent(e, a, "", PersistentListenerMode::Void);           // no name: silently invalid
        AddPersistent(e, nullptr, "Ping", PersistentListenerMode::Void); // no target: silently invalid
        AddPersistent(e, a, "Ping", static_cast<PersistentListenerMode>(9)); // mode out of range
        AddPersistent(e, a, "Ping", PersistentListenerMode::Void)->m_CallState = DorodEventCallState::Off;
        AddPersistent(e, a, "Ping", PersistentListenerMode::Void)->m_CallState = DorodEventCallState::EditorAndRuntime;
        e->Invoke();
        e->OnAfterDeserialize();
        e->Invoke();
    }
    EXPECT_EQ(Joined(), "Ping, Ping, Ping, Ping");
    std::vector<events_test::CapturedLog> log = TakeLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].type, 2);
    EXPECT_EQ(log[0].text,
              "Persistent listener method 'Missing' (mode Void) was not found on 'Tests.Listener': the listener is left out.");
    EXPECT_NE(log[1].text.find("'StaticPing' (mode Void)"), std::string::npos);
    EXPECT_NE(log[2].text.find("'SetInt' (mode String)"), std::string::npos);
}

TEST_F(DorodEventTest, StoredStateReadWithNullPartsFiresWithWhatIsThere)
{
    Listener_o* a = NewListener();
    DorodEvent_o* e = DorodEvent_New();
    AddPersistent(e, a, "SetInt", PersistentListenerMode::Int)->m_Arguments = nullptr;
    AddPersistent(e, a, "Ping", PersistentListenerMode::Void)->m_Arguments = nullptr;
    e->m_PersistentCalls->m_Calls->Add(nullptr);
    e->Invoke();
    EXPECT_EQ(Joined(), "SetInt 0, Ping");

    DorodEvent_o* noGroup = DorodEvent_New();
    noGroup->m_PersistentCalls = nullptr;
    noGroup->AddListener(Action(a, "Pong"));
    DorodEvent_o* noList = DorodEvent_New();
    noList->m_PersistentCalls->m_Calls = nullptr;
    noList->AddListener(Action(a, "Pong"));
    Calls().clear();
    noGroup->Invoke();
    noList->Invoke();
    EXPECT_EQ(Joined(), "Pong, Pong");
}

TEST_F(DorodEventTest, AnIntLookupPassesOverAnObjectParameterForThePrimitiveOneOfTheBase)
{
    DorodEvent_o* e = DorodEvent_New();
    PickyListener_o* picky = NewListener<PickyListener_o>();
    AddPersistent(e, picky, "Pick", PersistentListenerMode::Int)->m_Arguments->m_IntArgument = 3;
    AddPersistent(e, picky, "Pick", PersistentListenerMode::Object); // the object form is found for an object argument
    e->Invoke();
    EXPECT_EQ(Joined(), "Pick int 3, Pick object");
}

TEST_F(DorodEventTest, DestroyedTargetsAreLeftOutBeforeTheFirstFiringAndSkippedAfterIt)
{
    DorodEvent_o* e = DorodEvent_New();
    Listener_o* goneEarly = NewListener();
    Listener_o* goneLater = NewListener();
    Listener_o* runtimeTarget = NewListener();
    AddPersistent(e, goneEarly, "Ping", PersistentListenerMode::Void);
    AddPersistent(e, goneLater, "Pong", PersistentListenerMode::Void);
    e->AddListener(Action(runtimeTarget, "Ping"));
    goneEarly->m_CachedPtr = nullptr;
    e->Invoke();
    EXPECT_EQ(Joined(), "Pong, Ping");
    EXPECT_EQ(e->m_Calls->m_PersistentCalls->Count(), 1);

    goneLater->m_CachedPtr = nullptr;
    runtimeTarget->m_CachedPtr = nullptr;
    Calls().clear();
    e->Invoke();
    EXPECT_EQ(Joined(), "");
    // Still in the list, skipped without error.
    EXPECT_EQ(e->m_Calls->m_PersistentCalls->Count(), 1);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(DorodEventTest, ListenersAddedOrRemovedDuringAFiringTakeEffectFromTheNextOne)
{
    DorodEvent_o* e = DorodEvent_New();
    Listener_o* a = NewListener();
    a->m_Event = e;
    a->m_Extra = Action(a, "Pong");
    e->AddListener(Action(a, "AddExtra"));
    e->Invoke();
    EXPECT_EQ(Joined(), "AddExtra");
    Calls().clear();
    e->Invoke();
    EXPECT_EQ(Joined(), "AddExtra, Pong");

    // Removing: both Pong listeners go with one call, from inside the firing;
    // the firing under way still runs them.
    e->RemoveListener(Action(a, "AddExtra"));
    e->AddListener(Action(a, "RemoveExtra"));
    Calls().clear();
    e->Invoke();
    EXPECT_EQ(Joined(), "Pong, Pong, RemoveExtra");
    Calls().clear();
    e->Invoke();
    EXPECT_EQ(Joined(), "RemoveExtra");
}

TEST_F(DorodEventTest, RemoveListenerLeavesPersistentCallsAndOtherMethods)
{
    DorodEvent_o* e = DorodEvent_New();
    Listener_o* a = NewListener();
    Listener_o* b = NewListener();
    AddPersistent(e, a, "Ping", PersistentListenerMode::Void);
    e->AddListener(Action(a, "Ping"));
    e->AddListener(Action(b, "Ping"));
    e->AddListener(Action(a, "Pong"));
    e->RemoveListener(Action(a, "Ping"));
    e->Invoke();
    EXPECT_EQ(Joined(), "Ping, Ping, Pong");
    EXPECT_EQ(e->m_Calls->m_RuntimeCalls->Count(), 2);
}

TEST_F(DorodEventTest, AnEventFiredFromItsOwnListenerRebuildsTheSharedListInPlace)
{
    DorodEvent_o* e = DorodEvent_New();
    Listener_o* a = NewListener();
    a->m_Event = e;
    e->AddListener(Action(a, "Reenter"));
    e->AddListener(Action(a, "Ping"));
    e->Invoke();
    EXPECT_EQ(Joined(), "Reenter 0, Reenter 1, Ping, Ping");
}

TEST_F(DorodEventTest, AListenersExceptionEndsTheFiringAndLeavesTheListsAsTheyWere)
{
    DorodEvent_o* e = DorodEvent_New();
    Listener_o* a = NewListener();
    e->AddListener(Action(a, "Throw"));
    e->AddListener(Action(a, "Ping"));
    EXPECT_EQ(Raised([&] { e->Invoke(); }), "System.InvalidOperationException: listener failed");
    EXPECT_EQ(Joined(), "Throw");
    EXPECT_EQ(e->m_Calls->m_RuntimeCalls->Count(), 2);
}

TEST_F(DorodEventTest, AnEventWithoutListenersAllocatesNoArgumentArray)
{
    DorodEvent_o* e = DorodEvent_New();
    e->Invoke();
    EXPECT_EQ(e->m_InvokeArray, nullptr);
    // A call that is not parameterless gets the shared empty array.
    AddPersistent(e, NewListener(), "SetInt", PersistentListenerMode::Int);
    e->OnAfterDeserialize();
    e->Invoke();
    ASSERT_NE(e->m_InvokeArray, nullptr);
    EXPECT_EQ(e->m_InvokeArray->maxLength, 0u);
    EXPECT_NE(Utf8(e->m_TypeName).find("DorodEngine.Events.DorodEvent, DorodEngine.CoreModule, Version=0.0.0.0"),
              std::string::npos);
}

TEST_F(DorodEventTest, TheReflectiveCallConstructorChecksTargetThenMethod)
{
    Listener_o* a = NewListener();
    vo::Vo2ZozReflectionMethod* ping = vo::MethodGetObject(vo::ClassGetMethod(a->klass, "Ping", 0));
    EXPECT_EQ(Raised([&] { InvokableCall_New(nullptr, nullptr); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: target");
    EXPECT_EQ(Raised([&] { InvokableCall_New(a, nullptr); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: function");
    // A method that takes an argument does not make a parameterless call.
    vo::Vo2ZozReflectionMethod* setInt = vo::MethodGetObject(vo::ClassGetMethod(a->klass, "SetInt", 1));
    EXPECT_EQ(Raised([&] { InvokableCall_New(a, setInt); }),
              "System.ArgumentException: method arguments are incompatible");
    InvokableCall_o* call = InvokableCall_New(a, ping);
    EXPECT_TRUE(BaseInvokableCall_FindVirtual(call, a, ping));
    EXPECT_FALSE(BaseInvokableCall_FindVirtual(call, NewListener(), ping));
}

TEST_F(DorodEventTest, TheObjectArgumentIsTypedByItsStoredTypeName)
{
    Listener_o* a = NewListener();
    Object_o* plain = static_cast<Object_o*>(vo::ObjectNew(Object_o::vo_Class()));
    plain->m_CachedPtr = &g_FakeNative;
    Object_o* destroyed = static_cast<Object_o*>(vo::ObjectNew(Object_o::vo_Class()));
    struct Case
    {
        const char* typeName;
        Object_o* argument;
        const char* expected;
        const char* method;
    };
    const Case cases[] = {
        // A live argument of the wrong type is passed as null.
        {"Tests.Listener, DorodEventTests", plain, "SetTarget null"},
        // A destroyed one is passed on as it is (it is not null as a reference).
        {"Tests.Listener, DorodEventTests", destroyed, "SetTarget other"},
        {"Tests.Listener, DorodEventTests", a, "SetTarget self"},
        // A name no lookup resolves falls back to DorodEngine.Object.
        {"No.Such.Type, Nowhere", plain, "SetTarget other"},
        {"", a, "SetTarget self"},
        {"DorodEngine.Object", plain, "SetTarget other"},
        // A value type argument that cannot be stored runs with its default.
        {"DorodEngine.Vector3", a, "SetPoint 0,0,0", "SetPoint"},
    };
    for (const Case& c : cases)
    {
        DorodEvent_o* e = DorodEvent_New();
        PersistentCall_o* call = AddPersistent(e, a, c.method != nullptr ? c.method : "SetTarget", PersistentListenerMode::Object);
        call->m_Arguments->m_ObjectArgument = c.argument;
        call->m_Arguments->m_ObjectArgumentAssemblyTypeName = vo::StringNew(c.typeName);
        Calls().clear();
        e->Invoke();
        EXPECT_EQ(Joined(), c.expected) << c.typeName;
    }
}

TEST_F(DorodEventTest, TidyingCutsTheAssemblyDetailsAndNamesModulesByTheEngineAssembly)
{
    struct Case
    {
        const char* stored;
        const char* tidied;
    };
    const Case cases[] = {
        {"DorodEngine.Object, DorodEngine.CoreModule, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
         "DorodEngine.Object, DorodEngine"},
        {"Tests.Listener, Game, Culture=neutral, Version=1.2.3.4", "Tests.Listener, Game"},
        {"Tests.Listener, Game, PublicKeyToken=null", "Tests.Listener, Game"},
        {"Tests.Listener, Game", "Tests.Listener, Game"},
        {"DorodEngine.AudioClip, DorodEngine.AudioModule", "DorodEngine.AudioClip, DorodEngine"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        ArgumentCache_o* cache = ArgumentCache_New();
        cache->m_ObjectArgumentAssemblyTypeName = vo::StringNew(c.stored);
        cache->OnBeforeSerialize();
        EXPECT_EQ(Utf8(cache->m_ObjectArgumentAssemblyTypeName), c.tidied) << c.stored;
    }
    ArgumentCache_o* empty = ArgumentCache_New();
    empty->OnAfterDeserialize();
    EXPECT_EQ(empty->m_ObjectArgumentAssemblyTypeName, nullptr);
    // The tidied engine name still resolves, through the core module.
    EXPECT_EQ(ResolveArgumentType(vo::StringNew("DorodEngine.Events.DorodEvent, DorodEngine")),
              DorodEvent_o::vo_Class());
}
} // namespace

