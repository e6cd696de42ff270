// Animation events sent to script methods: the argument a method receives by
// its parameter, the managed event record, the errors for signatures that
// cannot take an event, the component walk and coroutines; and a clip firing
// its events through the call.
#include "Managed/DorodEngine/AnimationModule/AnimationEvent.h"
#include "Managed/DorodEngine/AnimationModule/AnimationModule.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EventTests
{
constexpr const char* kAssembly = "AnimationEventTests.dll";

// What the methods received, in call order.
std::vector<std::string> g_Calls;
// The execution restrictions in force while TakeEvent ran. They are recorded inside the method
// because the sender puts the caller's restrictions back before Send returns.
uint32_t g_RestrictionsSeen = 0;
// The event TakeEvent received last. Each delivery overwrites it, and SetUp clears it so that a
// test cannot pass on an event from an earlier one.
DorodEngine::AnimationEvent_o* g_LastEvent = nullptr;

// Right is 7 to match the intParameter that Event() fills in, so TakeEnum receives a declared
// value.
VO_MANAGED_ENUM(Side, int32_t, kAssembly, "EventTests", vo::kClassPublic, VALUE(Left, 0), VALUE(Right, 7));

// Steps once per MoveNext until remaining is used up.
VO_MANAGED_CLASS(Ticker, vo::Object_o, kAssembly, "EventTests", vo::kClassPublic,
    INTERFACES(vo::IEnumerator_o),
    FIELD(Public, int32_t, remaining),
    METHOD(Public | Virtual | Final | SpecialName, vo::Vo2ZozObject*, get_Current, ()),
    METHOD(Public | Virtual | Final, bool, MoveNext, ()),
    METHOD(Public | Virtual | Final, void, Reset, ()));

// Each Take method has a different parameter type, so the function name in an event selects the
// conversion under test. TakeSide takes a managed class that is no engine object, which an event
// cannot supply. Shared, Grow and Spin take no parameter.
VO_MANAGED_CLASS(Taker, DorodEngine::MonoBehaviour_o, kAssembly, "EventTests", vo::kClassPublic,
    FIELD(Public, int32_t, tag),
    METHOD(Public, void, TakeInt, (int32_t value)),
    METHOD(Public, void, TakeEnum, (Side value)),
    METHOD(Public, void, TakeFloat, (float value)),
    METHOD(Public, void, TakeString, (vo::Vo2ZozString* value)),
    METHOD(Public, void, TakeGameObject, (DorodEngine::GameObject_o* value)),
    METHOD(Public, void, TakeObject, (DorodEngine::Object_o* value)),
    METHOD(Public, void, TakeEvent, (DorodEngine::AnimationEvent_o* value)),
    METHOD(Public, void, TakeSide, (Ticker_o* value)),
    METHOD(Public, void, Shared, ()),
    METHOD(Public, void, Grow, ()),
    METHOD(Public, vo::IEnumerator_o*, Spin, ()));

// Has Shared too, with two parameters.
VO_MANAGED_CLASS(Wide, DorodEngine::MonoBehaviour_o, kAssembly, "EventTests", vo::kClassPublic,
    METHOD(Public, void, Shared, (int32_t a, int32_t b)));

// Puts the script's tag before the text so the log shows which component was called: tag 3 and
// "shared" give "3 shared".
std::string Tagged(Taker_o* self, const std::string& text)
{
    return std::to_string(self->tag) + " " + text;
}
// Answers "null" both for a null reference and for a wrapper with no native object behind it.
std::string NameOf(DorodEngine::Object_o* value)
{
    Object* object = value != nullptr ? GetCachedPtrFromScriptingWrapper(value) : nullptr;
    return object != nullptr ? std::string(object->GetName()) : "null";
}

vo::Vo2ZozObject* Ticker_o::get_Current() { return nullptr; }
// Logs the count before it drops. Starting from 2, successive calls log "tick 2", "tick 1" and
// "tick 0" and return true, true and false; the last one leaves remaining at -1.
bool Ticker_o::MoveNext()
{
    g_Calls.push_back("tick " + std::to_string(remaining));
    return remaining-- > 0;
}
void Ticker_o::Reset() {}

void Taker_o::TakeInt(int32_t value) { g_Calls.push_back(Tagged(this, "int " + std::to_string(value))); }
void Taker_o::TakeEnum(Side value) { g_Calls.push_back(Tagged(this, "enum " + std::to_string(int32_t(value)))); }
void Taker_o::TakeFloat(float value) { g_Calls.push_back(Tagged(this, "float " + std::to_string(value))); }
void Taker_o::TakeString(vo::Vo2ZozString* value)
{
    g_Calls.push_back(Tagged(this, "string " + std::string(ScriptingStringToCppString(value).c_str())));
}
void Taker_o::TakeGameObject(DorodEngine::GameObject_o* value) { g_Calls.push_back(Tagged(this, "go " + NameOf(value))); }
void Taker_o::TakeObject(DorodEngine::Object_o* value) { g_Calls.push_back(Tagged(this, "object " + NameOf(value))); }
void Taker_o::TakeEvent(DorodEngine::AnimationEvent_o* value)
{
    g_RestrictionsSeen = GetExecutionRestrictions();
    g_LastEvent = value;
    g_Calls.push_back(Tagged(this, "event"));
}
// Logs like the others so that an unwanted call would show up in g_Calls; the test that sends to
// it expects no entry.
void Taker_o::TakeSide(Ticker_o*) { g_Calls.push_back(Tagged(this, "ticker")); }
void Taker_o::Shared() { g_Calls.push_back(Tagged(this, "shared")); }
void Taker_o::Grow()
{
    // A new script with the same method joins the game object mid-walk.
    g_Calls.push_back(Tagged(this, "grow"));
    // Goes from the managed wrapper to the native behaviour, which knows the game object to
    // extend.
    MonoBehaviour* self = static_cast<MonoBehaviour*>(GetCachedPtrFromScriptingWrapper(this));
    // Nothing sets a tag on the added script, so it keeps 0 and its calls can be told from those
    // of the script tagged 1.
    AddComponentByType(*self->GetGameObjectPtr(), TypeOf<MonoBehaviour>(), Taker_o::vo_Class(), nullptr);
}
vo::IEnumerator_o* Taker_o::Spin()
{
    g_Calls.push_back(Tagged(this, "spin"));
    Ticker_o* ticker = vo::New<Ticker_o>();
    // With two steps left the first MoveNext returns true, so the coroutine is still pending when
    // the test looks at the script's list.
    ticker->remaining = 2;
    // Ticker's declared base is vo::Object_o and IEnumerator_o is only listed as an interface,
    // hence the reinterpret_cast.
    return reinterpret_cast<vo::IEnumerator_o*>(ticker);
}
void Wide_o::Shared(int32_t, int32_t) { g_Calls.push_back("wide"); }

// The entries of type error whose text starts with prefix, as instance IDs.
std::vector<int32_t> ErrorsStartingWith(const LogCapture& log, const std::string& prefix)
{
    std::vector<int32_t> ids;
    // rfind with position 0 matches only at the start of the message. An empty prefix matches
    // every error, which the tests use to check that none was logged.
    for (const CapturedLogEntry& entry : log.Entries())
        if (entry.type == LogType_Error && entry.message.rfind(prefix, 0) == 0)
            ids.push_back(entry.instanceID);
    return ids;
}

ScriptingAssemblyPtr RegisterTestClasses()
{
    return vo::RegisterAssemblyClasses(kAssembly);
}
} // namespace EventTests

// These sit outside the EventTests namespace and name the types in full. A managed type added to
// this test needs its own line here.
VO_DEFINE_TYPE(EventTests::Side_v);
VO_DEFINE_TYPE(EventTests::Ticker_o);
VO_DEFINE_TYPE(EventTests::Taker_o);
VO_DEFINE_TYPE(EventTests::Wide_o);

namespace
{
using namespace EventTests;
// Lets expected calls be written as a braced list. A list with a comma needs extra parentheses
// inside EXPECT_EQ, since the preprocessor would otherwise split it into several macro arguments.
typedef std::vector<std::string> Calls;

// Each test starts with cleared records and a new game object "Animated" holding a Transform and
// an Animator. Scripts are added by the test itself, and the order of the AddScript calls is the
// order in which an event reaches them.
class AnimationEventTest : public EngineScriptingTest
{
protected:
    // Runs once before the first test of the suite, so the test classes are registered before any
    // script is added.
    static void SetUpTestSuite() { StartEngineScripting(kAssembly, &RegisterTestClasses); }
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use the
        // game object and animator without checking them.
        ASSERT_NE(s_Manager, nullptr);
        g_Calls.clear();
        g_LastEvent = nullptr;
        g_RestrictionsSeen = 0;
        m_GameObject = Own(&CreateGameObject("Animated", "Transform", nullptr));
        m_Animator = AddComponent<Animator>(*m_GameObject);
        ASSERT_NE(m_Animator, nullptr);
    }

    // Adds a script of the given class to the test's game object. The tag applies only to Taker
    // and is ignored for other classes. A failed add records a test failure with the engine's
    // error text and returns null.
    MonoBehaviour* AddScript(vo::ClassInfo* klass, int32_t tag = 0)
    {
        core::string error;
        MonoBehaviour* behaviour =
            static_cast<MonoBehaviour*>(AddComponentByType(*m_GameObject, TypeOf<MonoBehaviour>(), klass, &error));
        EXPECT_NE(behaviour, nullptr) << error.c_str();
        // The class is compared before the cast because Wide has no tag field.
        if (behaviour != nullptr && klass == Taker_o::vo_Class())
            static_cast<Taker_o*>(GetLiveScriptInstance(*behaviour))->tag = tag;
        return behaviour;
    }
    AnimationClip* NewClip()
    {
        return Own(static_cast<AnimationClip*>(Object::Produce(TypeOf<AnimationClip>(), TypeOf<AnimationClip>(),
                                                               kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
    }
    // Fills the string, float and int values together, so the parameter of the receiving method
    // alone decides which one arrives. The object reference is left for the test to set.
    AnimationEvent Event(const char* function)
    {
        AnimationEvent event;
        event.functionName = function;
        event.data = "text";
        event.floatParameter = 2.5f;
        event.intParameter = 7;
        return event;
    }
    // Sends with the fixture's animator; a null state or clip means the event carries no such
    // information. The result is not a count of calls: the tests get 1 for an active game object
    // even when no method ran, and 0 for an inactive one.
    int Send(AnimationEvent& event, const AnimatorStateInfo* state = nullptr, const AnimatorClipInfo* clip = nullptr)
    {
        return InvokeAnimationEvent(event, m_Animator, nullptr, state, clip);
    }

    GameObject* m_GameObject = nullptr;
    Animator* m_Animator = nullptr;
};

TEST_F(AnimationEventTest, OneParameterTakesTheEventValueOfItsKind)
{
    AddScript(Taker_o::vo_Class(), 1);
    GameObject* other = Own(&CreateGameObject("Other", "Transform", nullptr));
    struct Case
    {
        const char* function;
        Object* reference;
        std::string expected;
    };
    // Only the object parameters need a reference, as Event() supplies the rest. std::to_string
    // prints six decimals, so 2.5 is expected as "2.500000".
    const Case cases[] = {
        {"TakeInt", nullptr, "1 int 7"},
        {"TakeEnum", nullptr, "1 enum 7"},
        {"TakeFloat", nullptr, "1 float 2.500000"},
        {"TakeString", nullptr, "1 string text"},
        {"TakeGameObject", other, "1 go Other"},
        {"TakeGameObject", nullptr, "1 go null"},
        // An object parameter takes any engine object, a script component
        // by its script's class.
        {"TakeObject", m_Animator, "1 object Animated"},
    };
    for (const Case& c : cases)
    {
        // All cases share one script and one log, so the calls of the previous case must go first.
        g_Calls.clear();
        AnimationEvent event = Event(c.function);
        event.objectReferenceParameter = c.reference;
        LogCapture log;
        EXPECT_EQ(Send(event), 1);
        EXPECT_EQ(g_Calls, Calls{c.expected}) << c.function;
        EXPECT_TRUE(ErrorsStartingWith(log, "").empty()) << c.function;
    }
}

TEST_F(AnimationEventTest, ParametersThatCannotTakeTheEventLogTheErrorAndCallNothing)
{
    MonoBehaviour* taker = AddScript(Taker_o::vo_Class());
    struct Case
    {
        const char* function;
        bool referencesComponent;
    };
    // A game object parameter given a component; a class that is no engine
    // object.
    const Case cases[] = {{"TakeGameObject", true}, {"TakeSide", false}};
    // In both cases the method exists but its argument cannot be made, so the expected outcome is
    // one error and no call, while Send still answers 1.
    for (const Case& c : cases)
    {
        g_Calls.clear();
        AnimationEvent event = Event(c.function);
        if (c.referencesComponent)
            event.objectReferenceParameter = m_Animator;
        LogCapture log;
        EXPECT_EQ(Send(event), 1);
        EXPECT_TRUE(g_Calls.empty()) << c.function;
        const std::string message = std::string("Failed to call AnimationEvent ") + c.function +
                                    " of class Taker.\nThe function must have either 0 or 1 parameters and the "
                                    "parameter can only be: string, float, int, enum, Object and AnimationEvent.";
        // Comparing the whole list checks two things at once: the error is logged exactly once,
        // and it carries the instance ID of the script at fault.
        EXPECT_EQ(ErrorsStartingWith(log, message), std::vector<int32_t>{taker->GetInstanceID()}) << c.function;
    }
}

TEST_F(AnimationEventTest, EveryScriptWithTheMethodIsCalledInComponentOrderAndAWrongOneLogs)
{
    AddScript(Taker_o::vo_Class(), 1);
    // The script with the wrong signature stands between two good ones, so the "3 shared" entry
    // proves that its error does not end the walk.
    MonoBehaviour* wide = AddScript(Wide_o::vo_Class());
    AddScript(Taker_o::vo_Class(), 3);
    AnimationEvent event = Event("Shared");
    LogCapture log;
    EXPECT_EQ(Send(event), 1);
    EXPECT_EQ(g_Calls, (Calls{"1 shared", "3 shared"}));
    EXPECT_EQ(ErrorsStartingWith(log, "Failed to call AnimationEvent Shared of class Wide.\n"),
              std::vector<int32_t>{wide->GetInstanceID()});
    // A name no script has reaches nobody, silently.
    g_Calls.clear();
    AnimationEvent missing = Event("Nowhere");
    EXPECT_EQ(Send(missing), 1);
    EXPECT_TRUE(g_Calls.empty());
    // The capture still holds the Wide error from the first send, so a total of 1 means that the
    // unknown name added none.
    EXPECT_EQ(ErrorsStartingWith(log, "").size(), 1u);
}

TEST_F(AnimationEventTest, AnInactiveGameObjectReceivesNothing)
{
    AddScript(Taker_o::vo_Class(), 1);
    m_GameObject->Deactivate(0);
    AnimationEvent event = Event("Shared");
    // The 0 sets this case apart from an active object without a matching method, which answers 1.
    EXPECT_EQ(Send(event), 0);
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(AnimationEventTest, AScriptAddedDuringTheWalkWaitsForTheNextEvent)
{
    AddScript(Taker_o::vo_Class(), 1);
    AnimationEvent event = Event("Grow");
    EXPECT_EQ(Send(event), 1);
    EXPECT_EQ(g_Calls, (Calls{"1 grow"}));
    g_Calls.clear();
    // Now both scripts run Grow and each adds another, taking the object from two Takers to four.
    // Only the two present when the walk began appear in the log.
    EXPECT_EQ(Send(event), 1);
    EXPECT_EQ(g_Calls, (Calls{"1 grow", "0 grow"}));
}

TEST_F(AnimationEventTest, TheManagedEventCarriesTheRecordAndTheWindowsInfos)
{
    AddScript(Taker_o::vo_Class(), 1);
    AnimationClip* clip = NewClip();
    AnimationEvent event = Event("TakeEvent");
    event.time = 0.25f;
    event.messageOptions = 1;
    event.objectReferenceParameter = m_GameObject;
    // The fields get different values, such as 11 for the name hash and 33 for the path hash, so a
    // record with swapped or shifted fields would fail the checks below.
    AnimatorStateInfo state;
    state.nameHash = 11;
    state.fullPathHash = 33;
    state.normalizedTime = 0.5f;
    state.loop = 1;
    AnimatorClipInfo clipInfo{clip->GetInstanceID(), 0.75f};

    // An outer restriction is set on purpose. The method must see only the restriction of the
    // event call, and the outer one must be back afterwards.
    SetExecutionRestrictions(kDisallowSendMessage);
    EXPECT_EQ(Send(event, &state, &clipInfo), 1);
    EXPECT_EQ(g_RestrictionsSeen, uint32_t(kDisallowImmediateDestruction));
    EXPECT_EQ(GetExecutionRestrictions(), uint32_t(kDisallowSendMessage));
    // Lifted before the test destroys the clip and sends again.
    SetExecutionRestrictions(kNoRestriction);

    ASSERT_NE(g_LastEvent, nullptr);
    const DorodEngine::AnimationEvent_o& managed = *g_LastEvent;
    EXPECT_EQ(managed.m_Time, 0.25f);
    EXPECT_EQ(std::string(ScriptingStringToCppString(managed.m_FunctionName).c_str()), "TakeEvent");
    EXPECT_EQ(std::string(ScriptingStringToCppString(managed.m_StringParameter).c_str()), "text");
    EXPECT_EQ(NameOf(managed.m_ObjectReferenceParameter), "Animated");
    EXPECT_EQ(managed.m_FloatParameter, 2.5f);
    EXPECT_EQ(managed.m_IntParameter, 7);
    EXPECT_EQ(managed.m_MessageOptions, 1);
    // The source is 2 when state and clip information are given; the last send of this test, with
    // neither, expects 0.
    EXPECT_EQ(managed.m_Source, 2);
    EXPECT_EQ(managed.m_StateSender, nullptr);
    EXPECT_EQ(managed.m_AnimatorStateInfo.m_Name, 11);
    EXPECT_EQ(managed.m_AnimatorStateInfo.m_FullPath, 33);
    EXPECT_EQ(managed.m_AnimatorStateInfo.m_NormalizedTime, 0.5f);
    EXPECT_EQ(managed.m_AnimatorStateInfo.m_Loop, 1);
    EXPECT_EQ(managed.m_AnimatorClipInfo.m_ClipInstanceID, clip->GetInstanceID());
    EXPECT_EQ(managed.m_AnimatorClipInfo.m_Weight, 0.75f);
    // The links to the sender's context last only for the calls.
    EXPECT_EQ(event.stateInfo, nullptr);
    EXPECT_EQ(event.clipInfo, nullptr);

    // Without infos: source 0 and zero records; a clip that is gone is ID 0.
    AnimatorClipInfo gone{clip->GetInstanceID(), 1.0f};
    // The clip is destroyed after its ID was stored in gone, so the send carries an ID that no
    // longer leads to a clip. The weight must still arrive.
    DestroyObjectHighLevel(clip);
    EXPECT_EQ(Send(event, nullptr, &gone), 1);
    // Read through g_LastEvent again, because managed still refers to the event of the first send.
    EXPECT_EQ(g_LastEvent->m_AnimatorClipInfo.m_ClipInstanceID, 0);
    EXPECT_EQ(g_LastEvent->m_AnimatorClipInfo.m_Weight, 1.0f);
    EXPECT_EQ(g_LastEvent->m_AnimatorStateInfo.m_FullPath, 0);
    EXPECT_EQ(Send(event), 1);
    EXPECT_EQ(g_LastEvent->m_Source, 0);
    EXPECT_EQ(g_LastEvent->m_AnimatorClipInfo.m_Weight, 0.0f);
}

TEST_F(AnimationEventTest, AManagedEventMadeByScriptsHasEmptyStrings)
{
    DorodEngine::AnimationEvent_o* made = vo::New<DorodEngine::AnimationEvent_o>();
    // Fatal checks, since the length calls below need real strings.
    ASSERT_NE(made->m_FunctionName, nullptr);
    ASSERT_NE(made->m_StringParameter, nullptr);
    EXPECT_EQ(ScriptingStringGetLength(made->m_FunctionName), 0);
    EXPECT_EQ(ScriptingStringGetLength(made->m_StringParameter), 0);
    EXPECT_EQ(made->m_Source, 0);
    // Looking the class up by name must give the same class that the C++ type reports. Registering
    // again here is harmless, as a second call changes nothing.
    EXPECT_EQ(vo::ClassFromName(DorodEngine::RegisterAnimationModuleClasses(), "DorodEngine", "AnimationEvent"),
              DorodEngine::AnimationEvent_o::vo_Class());
}

TEST_F(AnimationEventTest, AnEnumeratorResultRunsAsACoroutine)
{
    // The coroutine waits for its next step in the delayed-call manager.
    GameManager* oldTime = GetGameManager(kTimeManager);
    // Both current managers are kept so they can be put back at the end; the test replaces them
    // with its own.
    GameManager* oldCalls = GetGameManager(kDelayedCallManager);
    auto* time = static_cast<TimeManager*>(Object::Produce(TypeOf<TimeManager>(), TypeOf<TimeManager>(),
                                                          kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    auto* calls = static_cast<DelayedCallManager*>(Object::Produce(
        TypeOf<DelayedCallManager>(), TypeOf<DelayedCallManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(SetGameManager(kTimeManager, time));
    ASSERT_TRUE(SetGameManager(kDelayedCallManager, calls));

    MonoBehaviour* taker = AddScript(Taker_o::vo_Class(), 1);
    AnimationEvent event = Event("Spin");
    EXPECT_EQ(Send(event), 1);
    // The coroutine's first step runs at its start.
    EXPECT_EQ(g_Calls, (Calls{"1 spin", "tick 2"}));
    // The first step returned true with one step left, so the script must still hold the
    // coroutine.
    EXPECT_FALSE(taker->GetCoroutineList().IsEmpty());

    // The coroutine waits in the delayed-call manager, so it is stopped before that manager is
    // destroyed.
    taker->StopAllCoroutines();
    DestroySingleObject(calls);
    DestroySingleObject(time);
    SetGameManager(kTimeManager, oldTime);
    SetGameManager(kDelayedCallManager, oldCalls);
}

TEST_F(AnimationEventTest, AClipFiresItsEventsThroughTheCall)
{
    AddScript(Taker_o::vo_Class(), 1);
    AnimationClip* clip = NewClip();
    for (float time : {0.25f, 0.5f, 0.75f})
    {
        // The float value repeats the event's time, so the log shows which events fired.
        AnimationEvent event = Event("TakeFloat");
        event.time = time;
        event.floatParameter = time;
        clip->GetEvents().push_back(event);
    }
    ClipEventWindow window;
    window.clip = clip;
    // The window runs from 0.3 to 0.8, so the event at 0.25 is already past and stays silent,
    // while those at 0.5 and 0.75 fire in that order.
    window.previousTime = 0.3f;
    window.currentTime = 0.8f;
    clip->FireAnimationEvents(window, m_Animator);
    EXPECT_EQ(g_Calls, (Calls{"1 float 0.500000", "1 float 0.750000"}));
}
} // namespace
