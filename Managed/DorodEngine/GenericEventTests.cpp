/*
 * Drives the one- and two-argument events, the calls they hold and the delegates beneath them, and
 * checks the outcome as text. Each listener method except Count appends a line to a shared list,
 * and Joined turns that list into one string, so a single comparison covers which listeners ran,
 * in what order and with what value. The fixture empties the list and makes a fresh listener
 * before each test; a test that fires in stages clears the list in between. Failures are compared
 * through Raised, which gives the exception's type and message, or an empty string when nothing
 * was raised.
 */
#include "Managed/DorodEngine/CachedInvokableCall.h"
#include "Managed/DorodEngine/DorodEvent1.h"
#include "Managed/DorodEngine/DorodEventN.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/InvokableCall.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/PersistentListenerMode.h"
#include "Platform/ScriptingRuntime/VoGenericClasses.h"
#include "Platform/ScriptingRuntime/VoReflectionIdentity.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace DorodEngine;
using events_test::Raised;
using events_test::Utf8;

constexpr const char* kGenericEventAssembly = "GenericEventTests.dll";

// The list is built on first use and outlives the single test, which is why SetUp clears it. It
// has no lock, so a listener that may run on several threads at once must not write to it; Count
// keeps to an atomic counter instead.
std::vector<std::string>& GenericEventCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}
std::string Joined()
{
    std::string out;
    // The separator goes in only once something has been written, so "A" and "B" give "A, B" and
    // an empty list gives an empty string.
    for (const std::string& c : GenericEventCalls())
        out += (out.empty() ? "" : ", ") + c;
    return out;
}

// The methods are declared through the macro so that the tests can find them by name and parameter
// count. AddExtra, RemoveExtra and ChangeAndReenter dereference m_Event, so a test must set
// m_Event and m_Extra before it fires an event that holds one of them.
VO_MANAGED_CLASS(TypedListener, Object_o, kGenericEventAssembly, "Tests", vo::kClassPublic,
    FIELD(Public, DorodEvent1_o*, m_Event),
    FIELD(Public, DorodAction1_o*, m_Extra),
    FIELD(Public, int32_t, m_Depth),
    FIELD(Public, int32_t, m_Count),
    METHOD(Public, void, SetInt, (int32_t v)),
    METHOD(Public, void, Other, (int32_t v)),
    METHOD(Public, void, SetFloat, (float v)),
    METHOD(Public, void, SetString, (vo::Vo2ZozString * v)),
    METHOD(Public, void, SetObject, (vo::Vo2ZozObject * v)),
    METHOD(Public, void, Ping, ()),
    STATIC_METHOD(Public, void, StaticInt, (int32_t v)),
    METHOD(Public, void, Pair, (vo::Vo2ZozString * s, Object_o* o)),
    METHOD(Public, void, Count, (int32_t)),
    // Adds m_Extra to m_Event while the event runs.
    METHOD(Public, void, AddExtra, (int32_t v)),
    METHOD(Public, void, RemoveExtra, (int32_t v)),
    // The first time: adds m_Extra, then fires the event again (with v + 100).
    METHOD(Public, void, ChangeAndReenter, (int32_t v)));
VO_DEFINE_TYPE(TypedListener_o);

void TypedListener_o::SetInt(int32_t v) { GenericEventCalls().push_back("SetInt " + std::to_string(v)); }
void TypedListener_o::Other(int32_t v) { GenericEventCalls().push_back("Other " + std::to_string(v)); }
void TypedListener_o::SetFloat(float v)
{
    char text[32];
    // %g drops trailing zeros, so 2.5f is recorded as "SetFloat 2.5", the form the expected
    // strings use.
    std::snprintf(text, sizeof(text), "SetFloat %g", v);
    GenericEventCalls().push_back(text);
}
void TypedListener_o::SetString(vo::Vo2ZozString* v) { GenericEventCalls().push_back("SetString " + Utf8(v)); }
void TypedListener_o::SetObject(vo::Vo2ZozObject* v)
{
    // Records the class of the value and not the value itself: boxed 3 and boxed 4 both read
    // "SetObject System.Int32".
    GenericEventCalls().push_back(v == nullptr ? "SetObject null"
                                               : std::string("SetObject ") + vo::ClassGetFullName(v->klass));
}
void TypedListener_o::Ping() { GenericEventCalls().push_back("Ping"); }
void TypedListener_o::StaticInt(int32_t v) { GenericEventCalls().push_back("StaticInt " + std::to_string(v)); }
void TypedListener_o::Pair(vo::Vo2ZozString* s, Object_o* o)
{
    GenericEventCalls().push_back("Pair " + Utf8(s) + (o == nullptr ? " null" : " object"));
}
// The atomic reference lets m_Count stay a plain field, which tests read and reset directly, while
// increments from several threads would still all be counted.
void TypedListener_o::Count(int32_t) { std::atomic_ref<int32_t>(m_Count).fetch_add(1); }
void TypedListener_o::AddExtra(int32_t v)
{
    GenericEventCalls().push_back("AddExtra " + std::to_string(v));
    m_Event->AddListener(m_Extra);
}
void TypedListener_o::RemoveExtra(int32_t v)
{
    GenericEventCalls().push_back("RemoveExtra " + std::to_string(v));
    m_Event->RemoveListener(m_Extra);
}
void TypedListener_o::ChangeAndReenter(int32_t v)
{
    GenericEventCalls().push_back("Reenter " + std::to_string(v));
    // The first call sees 0 and goes on; the nested one sees 1 and returns, which ends the
    // recursion. The depth is never lowered, so a listener object takes the long path once in its
    // life.
    if (m_Depth++ != 0)
        return;
    m_Event->AddListener(m_Extra);
    int32_t inner = v + 100;
    // The event takes the address of its argument, so the value needs a local that lives until the
    // nested firing returns. With v = 1 the nested listeners receive 101, which tells their lines
    // apart from the outer ones.
    DorodEvent1_Invoke(m_Event, &inner);
}

// Only the address matters: it gives listeners a non-null m_CachedPtr.
int g_GenericEventFakeNative;

class GenericEventTest : public events_test::ManagedTest
{
protected:
    void SetUp() override
    {
        ManagedTest::SetUp();
        // The class is registered after the base set-up and before the first listener is created
        // from it.
        vo::RegisterClass(TypedListener_o::vo_Class());
        GenericEventCalls().clear();
        listener = NewListener();
        // The strong handle keeps the listener alive through the whole test, whether or not the
        // collector can see the fixture's own pointer. TearDown frees it.
        handle = vo::GCHandleNew(listener, vo::kGCHandleKindStrong);
    }
    void TearDown() override { vo::GCHandleFree(handle); }

    static TypedListener_o* NewListener()
    {
        auto* o = static_cast<TypedListener_o*>(vo::ObjectNew(TypedListener_o::vo_Class()));
        // A target whose m_CachedPtr is null counts as destroyed and its listeners are skipped, so
        // without this line the expected calls would not appear.
        o->m_CachedPtr = &g_GenericEventFakeNative;
        return o;
    }
    // The parameter count is part of the lookup. The default of 1 suits most listeners; Ping has
    // to be asked for with 0 and Pair with 2.
    static const vo::MethodInfo* Method(const char* name, int parameters = 1)
    {
        return vo::ClassGetMethod(TypedListener_o::vo_Class(), name, parameters);
    }
    static DorodAction1_o* Action(vo::ClassInfo* argument, vo::Vo2ZozObject* target, const char* method)
    {
        // Closes the generic action over the argument class, then binds the named method. This
        // helper does not compare the two, so the caller must pair them correctly, such as Int()
        // with "SetInt".
        vo::ClassInfo* klass = vo::GenericClassGet(DorodAction1_o::vo_Class(), argument);
        return static_cast<DorodAction1_o*>(vo::DelegateCreate(klass, target, Method(method)));
    }
    // Builds a serialized listener by hand and appends it straight to the event's persistent list.
    // The tests do this before the event's first invocation. intArgument matters in Int mode; in
    // EventDefined mode the listener receives the event's own value.
    static void AddPersistent(DorodEventBase_o* e, Object_o* target, const char* method, PersistentListenerMode mode,
                              int32_t intArgument = 0)
    {
        PersistentCall_o* call = PersistentCall_New();
        call->m_Target = target;
        call->m_MethodName = vo::StringNew(method);
        call->m_Mode = mode;
        call->m_Arguments->m_IntArgument = intArgument;
        e->m_PersistentCalls->m_Calls->Add(call);
    }
    // The by-value parameter gives the event an address to read from that stays valid until the
    // invocation returns.
    static void Fire(DorodEvent1_o* e, int32_t value) { DorodEvent1_Invoke(e, &value); }

    TypedListener_o* listener = nullptr;
    uint32_t handle = 0;
};

vo::ClassInfo* Int() { return vo::corlib::Int32(); }

TEST_F(GenericEventTest, SerializedListenersRunFirstThenRuntimeListenersInTheirOrder)
{
    DorodEvent1_o* e = DorodEvent1_New(Int());
    e->AddListener(Action(Int(), listener, "Other"));
    e->AddListener(Action(Int(), listener, "SetInt"));
    // Although these two are added after the runtime listeners, they run ahead of them: the order
    // of adding counts only within each kind.
    AddPersistent(e, listener, "SetInt", PersistentListenerMode::Int, 9);
    AddPersistent(e, listener, "Other", PersistentListenerMode::EventDefined);
    Fire(e, 5);
    // The stored int argument replaces the event's; the event-defined one
    // gets the event's value.
    EXPECT_EQ(Joined(), "SetInt 9, Other 5, Other 5, SetInt 5");
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(GenericEventTest, ACallableAddedTwiceRunsTwiceAndOneRemovalTakesBoth)
{
    DorodEvent1_o* e = DorodEvent1_New(Int());
    DorodAction1_o* set = Action(Int(), listener, "SetInt");
    e->AddListener(set);
    e->AddListener(set);
    e->AddListener(Action(Int(), listener, "Other"));
    Fire(e, 1);
    EXPECT_EQ(Joined(), "SetInt 1, SetInt 1, Other 1");
    // A callable that was never added changes nothing.
    e->RemoveListener(Action(Int(), NewListener(), "SetInt"));
    // A different delegate object over the same target and method matches.
    e->RemoveListener(Action(Int(), listener, "SetInt"));
    // The single matching removal has dropped both SetInt entries, so only Other is left for the
    // second firing. Compare remove_Delegate on a call, which takes off one occurrence.
    GenericEventCalls().clear();
    Fire(e, 2);
    EXPECT_EQ(Joined(), "Other 2");
    // A null callable raises, whereas a delegate that matches nothing is accepted quietly.
    EXPECT_EQ(Raised([&] { e->RemoveListener(nullptr); }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(GenericEventTest, ListenersAddedOrRemovedWhileInvokingTakeEffectFromTheNextInvocation)
{
    DorodEvent1_o* e = DorodEvent1_New(Int());
    listener->m_Event = e;
    listener->m_Extra = Action(Int(), listener, "Other");
    e->AddListener(Action(Int(), listener, "AddExtra"));
    Fire(e, 1);
    EXPECT_EQ(Joined(), "AddExtra 1");
    GenericEventCalls().clear();
    // The Other added during the first firing runs now. AddExtra adds it once more in this pass,
    // but that second entry has to wait for a later firing, so Other 2 appears once and not twice.
    Fire(e, 2);
    EXPECT_EQ(Joined(), "AddExtra 2, Other 2");

    DorodEvent1_o* r = DorodEvent1_New(Int());
    listener->m_Event = r;
    r->AddListener(Action(Int(), listener, "RemoveExtra"));
    r->AddListener(listener->m_Extra);
    GenericEventCalls().clear();
    // RemoveExtra takes Other out while the pass is under way, yet Other 3 still runs; only the
    // next firing goes without it.
    Fire(r, 3);
    EXPECT_EQ(Joined(), "RemoveExtra 3, Other 3");
    GenericEventCalls().clear();
    Fire(r, 4);
    EXPECT_EQ(Joined(), "RemoveExtra 4");
}

TEST_F(GenericEventTest, ANestedInvocationAfterAChangeRefillsTheListTheOuterOneGoesOnWith)
{
    DorodEvent1_o* e = DorodEvent1_New(Int());
    listener->m_Event = e;
    listener->m_Extra = Action(Int(), listener, "Other");
    // Adding a listener would not by itself lengthen the pass under way, as the test before this
    // one shows. Here the nested firing refills the list, and the outer pass has to look at the
    // list's present length at each step, or "Other 1" would be missing at the end.
    e->AddListener(Action(Int(), listener, "ChangeAndReenter"));
    e->AddListener(Action(Int(), listener, "SetInt"));
    Fire(e, 1);
    // Inner: the refilled list [Reenter, SetInt, Other]; the outer goes on at
    // index 1 of the same list.
    EXPECT_EQ(Joined(), "Reenter 1, Reenter 101, SetInt 101, Other 101, SetInt 1, Other 1");
}

TEST_F(GenericEventTest, ADestroyedTargetIsSkippedAndTheListenersAfterItRun)
{
    DorodEvent1_o* e = DorodEvent1_New(Int());
    TypedListener_o* gone = NewListener();
    e->AddListener(Action(Int(), gone, "SetInt"));
    e->AddListener(Action(Int(), listener, "Other"));
    // Clearing the pointer makes the object look destroyed while the delegate still refers to it.
    // The call is passed over without an exception, and the pass goes on to Other.
    gone->m_CachedPtr = nullptr;
    Fire(e, 7);
    EXPECT_EQ(Joined(), "Other 7");
}

TEST_F(GenericEventTest, AListenerExceptionEndsTheInvocation)
{
    DorodEvent1_o* e = DorodEvent1_New(Int());
    // The null callable is accepted here and fails only when the event fires. It stands first, so
    // the exception leaves the pass before Other is reached and nothing is recorded.
    e->AddListener(nullptr);
    e->AddListener(Action(Int(), listener, "Other"));
    EXPECT_EQ(Raised([&] { Fire(e, 1); }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");
    EXPECT_TRUE(GenericEventCalls().empty());
}

TEST_F(GenericEventTest, UntypedInvokeOfAnIntCallChecksItsArguments)
{
    InvokableCall1_o* call = InvokableCall1_NewWithAction(Int(), Action(Int(), listener, "SetInt"));
    // Wraps the elements in a managed array and returns the text of what was raised, empty on
    // success. nullArray tells a missing array apart from one of length zero, which an empty
    // vector would produce.
    auto invoke = [&](std::vector<vo::Vo2ZozObject*> elements, bool nullArray = false) {
        vo::Array<vo::Vo2ZozObject*>* args = nullptr;
        if (!nullArray)
        {
            args = vo::Array<vo::Vo2ZozObject*>::New(static_cast<intptr_t>(elements.size()));
            for (size_t i = 0; i < elements.size(); ++i)
                args->Data()[i] = elements[i];
        }
        return Raised([&] { BaseInvokableCall_InvokeVirtual(call, args); });
    };
    int32_t five = 5;
    vo::Vo2ZozObject* boxed = vo::Box(Int(), &five);
    const std::string nullReference =
        "System.NullReferenceException: Object reference not set to an instance of an object.";
    EXPECT_EQ(invoke({boxed}), "");
    // Null has no int value to unbox, so it raises; the string call further down takes null as an
    // ordinary argument.
    EXPECT_EQ(invoke({nullptr}), nullReference);
    EXPECT_EQ(invoke({vo::StringNew("x")}),
              "System.ArgumentException: Passed argument 'args[0]' is of the wrong type. Type:System.String "
              "Expected:System.Int32");
    // Both elements are valid ints, so the array's length is the only thing that can be refused.
    EXPECT_EQ(invoke({boxed, boxed}),
              "System.ArgumentException: Passed argument 'args' is invalid size. Expected size is 1");
    EXPECT_EQ(invoke({}, true), nullReference);
    // Five invocations leave one line, which shows that the refused ones fail before the delegate
    // runs.
    EXPECT_EQ(Joined(), "SetInt 5");

    // A string call passes a null element on.
    InvokableCall1_o* strings =
        InvokableCall1_NewWithAction(vo::corlib::String(), Action(vo::corlib::String(), listener, "SetString"));
    // A new managed array starts with null elements, so nothing has to be stored in it.
    auto* one = vo::Array<vo::Vo2ZozObject*>::New(1);
    BaseInvokableCall_InvokeVirtual(strings, one);
    EXPECT_EQ(GenericEventCalls().back(), "SetString <null>");
}

TEST_F(GenericEventTest, ACachedCallPassesItsStoredArgumentHoweverItIsInvoked)
{
    float stored = 2.5f;
    CachedInvokableCall_o* call = CachedInvokableCall_New(vo::corlib::Single(), listener,
                                                          vo::MethodGetObject(Method("SetFloat")),
                                                          vo::Box(vo::corlib::Single(), &stored));
    float other = 9.0f;
    // The caller offers 9.0 by three routes: the typed invocation, the untyped one with a boxed
    // value, and an event holding the call. Each must still deliver the stored 2.5.
    InvokableCall1_InvokeTyped(call, &other);
    auto* args = vo::Array<vo::Vo2ZozObject*>::New(1);
    args->Data()[0] = vo::Box(vo::corlib::Single(), &other);
    BaseInvokableCall_InvokeVirtual(call, args);
    DorodEvent1_o* e = DorodEvent1_New(vo::corlib::Single());
    e->AddCall(call);
    DorodEvent1_Invoke(e, &other);
    EXPECT_EQ(Joined(), "SetFloat 2.5, SetFloat 2.5, SetFloat 2.5");
}

TEST_F(GenericEventTest, OtherKindsOfCallsGetNoArgumentOrTheReusedArgumentArray)
{
    // A bool event holding a parameterless call calls it without the value.
    DorodEvent1_o* flags = DorodEvent1_New(vo::corlib::Boolean());
    auto* ping = static_cast<DorodAction_o*>(
        vo::DelegateCreate(DorodAction_o::vo_Class(), listener, Method("Ping", 0)));
    flags->AddCall(InvokableCall_NewWithAction(ping));
    bool yes = true;
    DorodEvent1_Invoke(flags, &yes);
    EXPECT_EQ(Joined(), "Ping");
    // A call without parameters needs no argument array, so the event has not made one.
    EXPECT_EQ(flags->m_InvokeArguments, nullptr);

    // An int event holding a call over objects passes the value boxed in a
    // one-element array that is kept for the next invocation.
    DorodEvent1_o* e = DorodEvent1_New(Int());
    // The call is closed over Object while the event carries an Int32, so the event cannot hand
    // over its value directly and falls back on the untyped route.
    e->AddCall(InvokableCall1_NewWithAction(vo::corlib::Object(),
                                                           Action(vo::corlib::Object(), listener, "SetObject")));
    GenericEventCalls().clear();
    Fire(e, 3);
    vo::Array<vo::Vo2ZozObject*>* first = e->m_InvokeArguments;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->maxLength, 1u);
    Fire(e, 4);
    // The second firing reuses the same array and replaces its element, which now unboxes to 4.
    // Anything that keeps the array sees later values, not the one it was called with.
    EXPECT_EQ(e->m_InvokeArguments, first);
    EXPECT_EQ(*static_cast<int32_t*>(vo::Unbox(first->Data()[0])), 4);
    EXPECT_EQ(Joined(), "SetObject System.Int32, SetObject System.Int32");
}

TEST_F(GenericEventTest, FindMatchesTheTargetByIdentityAndTheMethod)
{
    vo::ClassInfo* actionClass = vo::GenericClassGet(DorodAction1_o::vo_Class(), Int());
    auto* staticAction =
        static_cast<DorodAction1_o*>(vo::DelegateCreate(actionClass, nullptr, Method("StaticInt")));
    InvokableCall1_o* staticCall = InvokableCall1_NewWithAction(Int(), staticAction);
    // Both calls name the same static method; they differ only in that this one carries a target,
    // so the checks below isolate the comparison of targets.
    InvokableCall1_o* instanceCall = InvokableCall1_NewWithAction(Int(), Action(Int(), listener, "StaticInt"));
    vo::Vo2ZozReflectionMethod* method = vo::MethodGetObject(Method("StaticInt"));
    EXPECT_TRUE(BaseInvokableCall_FindVirtual(staticCall, nullptr, method));
    EXPECT_FALSE(BaseInvokableCall_FindVirtual(instanceCall, nullptr, method));
    EXPECT_TRUE(BaseInvokableCall_FindVirtual(instanceCall, listener, method));
    // Another listener of the same class does not match, because targets are compared as objects.
    EXPECT_FALSE(BaseInvokableCall_FindVirtual(instanceCall, NewListener(), method));
    EXPECT_FALSE(BaseInvokableCall_FindVirtual(instanceCall, listener, vo::MethodGetObject(Method("SetInt"))));
    int32_t v = 8;
    // A null target on a static method is not mistaken for a destroyed one: the call runs.
    InvokableCall1_InvokeTyped(staticCall, &v);
    EXPECT_EQ(Joined(), "StaticInt 8");
}

TEST_F(GenericEventTest, ADelegatesMethodAndTargetAreItsLastEntrysAndMethodsCompareByWhatTheyName)
{
    DorodAction1_o* set = Action(Int(), listener, "SetInt");
    TypedListener_o* other = NewListener();
    // The combined delegate has two entries and reports the later one, here Other on the second
    // listener. The first delegate is left as it was and still reports its own target.
    auto* both = vo::DelegateCombine(set, Action(Int(), other, "Other"));
    EXPECT_EQ(vo::DelegateGetTarget(set), listener);
    EXPECT_EQ(vo::DelegateGetTarget(both), other);
    EXPECT_TRUE(vo::MethodEquals(vo::DelegateGetMethod(both), vo::MethodGetObject(Method("Other"))));
    EXPECT_FALSE(vo::MethodEquals(vo::DelegateGetMethod(set), vo::DelegateGetMethod(both)));
    EXPECT_TRUE(vo::MethodEquals(nullptr, nullptr));
    EXPECT_EQ(vo::DelegateGetMethod(nullptr), nullptr);
    // A method seen through two closings of its generic class is one method.
    const vo::MethodInfo* viaInt = vo::ClassGetMethod(vo::GenericClassGet(InvokableCall1_o::vo_Class(), Int()), "Find", 2);
    const vo::MethodInfo* viaString =
        vo::ClassGetMethod(vo::GenericClassGet(InvokableCall1_o::vo_Class(), vo::corlib::String()), "Find", 2);
    EXPECT_TRUE(vo::MethodEquals(vo::MethodGetObject(viaInt), vo::MethodGetObject(viaString)));
}

TEST_F(GenericEventTest, ConcurrentAddsToACallsDelegateAreNotLost)
{
    // The call starts without a delegate, so the count at the end comes entirely from the adds
    // made by the threads.
    InvokableCall1_o* call = InvokableCall1_NewWithAction(Int(), nullptr);
    uint32_t callHandle = vo::GCHandleNew(call, vo::kGCHandleKindStrong);
    constexpr int kThreads = 4;
    constexpr int kAddsEach = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            // A thread must be attached to the runtime before it creates managed objects, and each
            // add creates a delegate.
            vo::ThreadAttach(vo::GetDomain());
            for (int i = 0; i < kAddsEach; ++i)
                call->add_Delegate(Action(Int(), listener, "Count"));
        });
    // All threads must have finished before the call is invoked, or the count would be taken on a
    // chain still growing.
    for (auto& thread : threads)
        thread.join();
    int32_t v = 0;
    InvokableCall1_InvokeTyped(call, &v);
    // 4 threads with 50 adds each give 200. If add_Delegate read, combined and stored without
    // guarding against other threads, one store could overwrite another and the count would fall
    // short.
    EXPECT_EQ(listener->m_Count, kThreads * kAddsEach);
    // Removal takes one occurrence of the target and method off the chain.
    call->remove_Delegate(Action(Int(), listener, "Count"));
    listener->m_Count = 0;
    InvokableCall1_InvokeTyped(call, &v);
    // One occurrence fewer leaves 199. The delegate used for the removal is a new object, so the
    // match is by target and method.
    EXPECT_EQ(listener->m_Count, kThreads * kAddsEach - 1);
    vo::GCHandleFree(callHandle);
}

TEST_F(GenericEventTest, UnderGCStressListenersAndCallsSurviveBeingReachableOnlyThroughTheEvent)
{
    vo::SetGCStressMode(true);
    DorodEvent1_o* e = DorodEvent1_New(Int());
    // Only the event and the listener have handles. The delegates and calls made below are kept
    // alive by the event's own references, which the collector must be able to follow.
    uint32_t eventHandle = vo::GCHandleNew(e, vo::kGCHandleKindStrong);
    e->AddListener(Action(Int(), listener, "SetInt"));
    AddPersistent(e, listener, "Other", PersistentListenerMode::Int, 3);
    e->AddCall(InvokableCall1_NewWithAction(vo::corlib::Object(),
                                                           Action(vo::corlib::Object(), listener, "SetObject")));
    Fire(e, 1);
    Fire(e, 2);
    vo::SetGCStressMode(false);
    // The call given to AddCall runs after the listener added before it, and the serialized one
    // comes first in both firings.
    EXPECT_EQ(Joined(), "Other 3, SetInt 1, SetObject System.Int32, Other 3, SetInt 2, SetObject System.Int32");
    vo::GCHandleFree(eventHandle);
}

TEST_F(GenericEventTest, TwoArgumentEventsRunTheirSerializedListenersThroughUntypedCalls)
{
    // The order must follow Pair's parameters: the string first, then the object. The cast on the
    // next statement relies on there being exactly two classes.
    vo::ClassInfo* arguments[2] = {vo::corlib::String(), Object_o::vo_Class()};
    auto* e = static_cast<DorodEvent2_o*>(DorodEventN_New(arguments, 2));
    AddPersistent(e, listener, "Pair", PersistentListenerMode::EventDefined);
    vo::List<BaseInvokableCall_o*>* calls = e->PrepareInvoke();
    ASSERT_EQ(calls->Count(), 1);
    BaseInvokableCall_o* call = calls->At(0);
    // The prepared call must be of a class closed from the two-argument call, whichever argument
    // classes were used.
    EXPECT_NE(vo::ClassFindGenericInstanceOf(call->klass, InvokableCall2_o::vo_Class()), nullptr);

    auto invoke = [&](std::vector<vo::Vo2ZozObject*> elements) {
        auto* args = vo::Array<vo::Vo2ZozObject*>::New(static_cast<intptr_t>(elements.size()));
        for (size_t i = 0; i < elements.size(); ++i)
            args->Data()[i] = elements[i];
        return Raised([&] { BaseInvokableCall_InvokeVirtual(call, args); });
    };
    EXPECT_EQ(invoke({vo::StringNew("a"), listener}), "");
    // Both parameters are reference types, so null passes the type check in either place.
    EXPECT_EQ(invoke({nullptr, nullptr}), "");
    EXPECT_EQ(invoke({vo::StringNew("a")}),
              "System.ArgumentException: Passed argument 'args' is invalid size. Expected size is 2");
    // The first element is valid, so the message names args[1], the first one that fails.
    EXPECT_EQ(invoke({vo::StringNew("a"), vo::StringNew("b")}),
              "System.ArgumentException: Passed argument 'args[1]' is of the wrong type. Type:System.String "
              "Expected:DorodEngine.Object");
    EXPECT_EQ(Joined(), "Pair a object, Pair <null> null");
    // The call was invoked by hand with arrays of the test's own; preparing the event does not
    // create its argument array.
    EXPECT_EQ(e->m_InvokeArguments, nullptr);

    EXPECT_EQ(Raised([&] { InvokableCallN_New(arguments, 2, nullptr, vo::MethodGetObject(Method("Pair", 2))); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: target");
    // The target is valid this time, so the missing function is what gets reported.
    EXPECT_EQ(Raised([&] { InvokableCallN_New(arguments, 2, listener, nullptr); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: function");
}
} // namespace

