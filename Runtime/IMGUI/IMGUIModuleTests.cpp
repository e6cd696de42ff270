// The OnGUI pass with recording scripts on scripted input: the layout event
// before each input and repaint event, depth order front to back for input
// (stopping at the first that uses it) and back to front for repaint, used
// events gone from the queue, scripts popping the queue during the pass,
// Tab cycling across behaviours, exceptions, display masks and the
// registration. The managed GUIUtility, Event and GUITargetAttribute are
// stand-ins of the test's own in the IMGUI assembly.
#include "Runtime/IMGUI/IMGUIModule.h"

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/IMGUI/GUIEventManager.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
using DorodEngine::MonoBehaviour_o;

const char* const kIMGUIModuleTestAssembly = "DorodEngine.IMGUIModule.dll";

// What a recording script does in its OnGUI, by its game object's name.
struct IMGUIScriptPlan
{
    int32_t depth = 1;
    int32_t useType = -1;      // uses the event when it has this type
    bool throwOn = false;      // throws on every input event
    bool popQueue = false;     // pops the queue's front on a key down of 'p'
    bool focusable = false;    // declares one keyboard-focusable control
    bool modalWindow = false;  // declares modal window 1 at (0, 0, 50, 50)
    bool nest = false;         // dispatches a repaint from inside its layout
};
int g_IMGUINestings = 0;
std::map<std::string, IMGUIScriptPlan> g_IMGUIPlans;
std::vector<std::string> g_IMGUICalls;
std::vector<std::string> g_IMGUIManaged;
std::map<std::string, int32_t> g_IMGUIControls;
int32_t g_IMGUITargetMask = -1;

std::string IMGUIScriptName(vo::Vo2ZozObject* self)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(static_cast<MonoBehaviour_o*>(self)->m_CachedPtr);
    return behaviour != nullptr ? std::string(behaviour->GetName()) : std::string("?");
}

struct GUIRecorder_o : MonoBehaviour_o
{
    VO_CLASS();
};
void GUIRecorder_OnGUI(GUIRecorder_o* self)
{
    const std::string name = IMGUIScriptName(self);
    const IMGUIScriptPlan& plan = g_IMGUIPlans[name];
    GUIState& state = GetCurrentGUIState();
    GUIEvent& event = state.GetCurrentEvent();
    const int32_t type = event.GetType();
    g_IMGUICalls.push_back(name + ":" + std::to_string(type));
    state.GetSettings().depth = plan.depth;
    if (plan.focusable)
        g_IMGUIControls[name] = state.GetControlID(77, 1, Rectf(0, 0, 10, 10));
    if (plan.popQueue && type == kGUIStateKeyDown && event.character == 'p')
    {
        GUIEvent popped;
        GetGUIEventManager()->PopEvent(popped);
    }
    if (plan.throwOn && type != kGUIStateLayout && type != kGUIEventRepaint)
    {
        Vector2f scroll(0, 0);
        state.GetClipState().Push(event, Rectf(0, 0, 10, 10), scroll, Vector2f(0, 0));
        vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "thrown in OnGUI"));
    }
    if (plan.nest && type == kGUIStateLayout && g_IMGUINestings < 200)
    {
        ++g_IMGUINestings;
        GUIEvent inner(0);
        inner.SetType(kGUIEventRepaint);
        GetGUIManager()->DoGUIEvent(inner, false);
    }
    if (plan.modalWindow)
        GUIWindows::DoWindow(state, 1, 0, Rectf(0, 0, 50, 50), nullptr, GUIWindowContent(), nullptr, nullptr, false,
                             true);
    if (type == plan.useType)
        event.SetType(kGUIEventUsed);
}
#define GUIRECORDER_METHODS(METHOD) METHOD(OnGUI, GUIRecorder_OnGUI, vo::kMethodPrivate)
VO_DEFINE_CLASS(GUIRecorder_o, vo::NoStatics, kIMGUIModuleTestAssembly, "IMGUITests", "GUIRecorder", MonoBehaviour_o,
                vo::kClassPublic, VO_NO_FIELDS, GUIRECORDER_METHODS, nullptr)

// A script without OnGUI.
struct NoGUIScript_o : MonoBehaviour_o
{
    VO_CLASS();
};
void NoGUIScript_Update(NoGUIScript_o*) {}
#define NOGUISCRIPT_METHODS(METHOD) METHOD(Update, NoGUIScript_Update, vo::kMethodPrivate)
VO_DEFINE_CLASS(NoGUIScript_o, vo::NoStatics, kIMGUIModuleTestAssembly, "IMGUITests", "NoGUIScript", MonoBehaviour_o,
                vo::kClassPublic, VO_NO_FIELDS, NOGUISCRIPT_METHODS, nullptr)

// Stand-ins of the managed GUI classes the native pass calls by name.
struct IMGUITestUtility_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
void IMGUITestUtility_BeginGUI(int32_t skinMode, int32_t, int32_t layout)
{
    g_IMGUIManaged.push_back("Begin " + std::to_string(skinMode) + " " + std::to_string(layout));
}
void IMGUITestUtility_EndGUI(int32_t layout)
{
    g_IMGUIManaged.push_back("End " + std::to_string(layout));
}
bool IMGUITestUtility_EndGUIFromException(vo::Vo2ZozObject*)
{
    g_IMGUIManaged.push_back("EndFromException");
    return false;
}
void IMGUITestUtility_TakeCapture() {}
void IMGUITestUtility_RemoveCapture() {}
#define IMGUITESTUTILITY_METHODS(METHOD)                                                                        \
    METHOD(BeginGUI, IMGUITestUtility_BeginGUI, vo::kMethodPublic | vo::kMethodStatic)                          \
    METHOD(EndGUI, IMGUITestUtility_EndGUI, vo::kMethodPublic | vo::kMethodStatic)                              \
    METHOD(EndGUIFromException, IMGUITestUtility_EndGUIFromException, vo::kMethodPublic | vo::kMethodStatic)    \
    METHOD(TakeCapture, IMGUITestUtility_TakeCapture, vo::kMethodPublic | vo::kMethodStatic)                    \
    METHOD(RemoveCapture, IMGUITestUtility_RemoveCapture, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(IMGUITestUtility_o, vo::NoStatics, kIMGUIModuleTestAssembly, "DorodEngine", "GUIUtility",
                vo::ObjectParent, vo::kClassPublic, VO_NO_FIELDS, IMGUITESTUTILITY_METHODS, nullptr)

struct IMGUITestEvent_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
void IMGUITestEvent_MakeMasterEventCurrent(int32_t) {}
#define IMGUITESTEVENT_METHODS(METHOD) \
    METHOD(Internal_MakeMasterEventCurrent, IMGUITestEvent_MakeMasterEventCurrent, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(IMGUITestEvent_o, vo::NoStatics, kIMGUIModuleTestAssembly, "DorodEngine", "Event", vo::ObjectParent,
                vo::kClassPublic, VO_NO_FIELDS, IMGUITESTEVENT_METHODS, nullptr)

struct IMGUITestTarget_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
int32_t IMGUITestTarget_GetGUITargetAttrValue(vo::Vo2ZozObject*, vo::Vo2ZozString*)
{
    return g_IMGUITargetMask;
}
#define IMGUITESTTARGET_METHODS(METHOD) \
    METHOD(GetGUITargetAttrValue, IMGUITestTarget_GetGUITargetAttrValue, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(IMGUITestTarget_o, vo::NoStatics, kIMGUIModuleTestAssembly, "DorodEngine", "GUITargetAttribute",
                vo::ObjectParent, vo::kClassPublic, VO_NO_FIELDS, IMGUITESTTARGET_METHODS, nullptr)

ScriptingAssemblyPtr RegisterIMGUIModuleTestAssembly()
{
    for (vo::ClassInfo* k : {GUIRecorder_o::vo_Class(), NoGUIScript_o::vo_Class(), IMGUITestUtility_o::vo_Class(),
                             IMGUITestEvent_o::vo_Class(), IMGUITestTarget_o::vo_Class()})
        vo::RegisterClass(k);
    return GUIRecorder_o::vo_Class()->image;
}

std::string g_IMGUIConsole;
bool IMGUIConsoleHandler(int32_t, const char* format, va_list args)
{
    char text[512];
    vsnprintf(text, sizeof(text), format, args);
    g_IMGUIConsole += text;
    return false;
}

class IMGUIModuleTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite() { StartEngineScripting(kIMGUIModuleTestAssembly, &RegisterIMGUIModuleTestAssembly); }

    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        g_IMGUIPlans.clear();
        g_IMGUICalls.clear();
        g_IMGUIManaged.clear();
        g_IMGUIControls.clear();
        g_IMGUITargetMask = -1;
        InitializeIMGUIModule();
        ASSERT_NE(GetGUIManager(), nullptr);
        ASSERT_NE(GetGUIEventManager(), nullptr);
        GetGUIEventManager()->Clear();
    }
    void TearDown() override
    {
        EngineScriptingTest::TearDown();
        CleanupIMGUIModule();
        GetGUIEventManager()->Clear();
    }

    MonoBehaviour* AddScript(const char* name, vo::ClassInfo* klass, const IMGUIScriptPlan& plan = IMGUIScriptPlan())
    {
        g_IMGUIPlans[name] = plan;
        GameObject& go = *Own(&CreateGameObject(name, "Transform", nullptr));
        core::string error;
        MonoBehaviour* behaviour =
            static_cast<MonoBehaviour*>(AddComponentByType(go, TypeOf<MonoBehaviour>(), klass, &error));
        EXPECT_NE(behaviour, nullptr) << error.c_str();
        return behaviour;
    }

    static GUIEvent MakeEvent(int32_t type, uint16_t character = 0, int32_t modifiers = 0)
    {
        GUIEvent event(0);
        event.SetType(type);
        event.character = character;
        event.modifiers = modifiers;
        event.mousePosition = Vector2f(5, 5);
        return event;
    }

    // The calls since the last look, then forgotten.
    static std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        calls.swap(g_IMGUICalls);
        return calls;
    }
};

typedef std::vector<std::string> IMGUICalls;

TEST_F(IMGUIModuleTest, InputGoesFrontToBackUntilUsedAndRepaintBackToFrontEachAfterALayout)
{
    IMGUIScriptPlan front;
    front.depth = -1;
    front.useType = kGUIStateKeyDown;
    AddScript("Back", GUIRecorder_o::vo_Class());
    AddScript("Front", GUIRecorder_o::vo_Class(), front);
    ASSERT_EQ(GetGUIManager()->GetBehaviourCount(), 2u);

    // A mouse move is never dispatched; a mouse down nobody uses reaches
    // both, front first; a key down the front one uses stops there.
    GUIEventManager& queue = *GetGUIEventManager();
    queue.QueueEvent(MakeEvent(kGUIEventMouseMove));
    queue.QueueEvent(MakeEvent(kGUIEventMouseDown));
    queue.QueueEvent(MakeEvent(kGUIStateKeyDown, 'a'));
    GetGUIManager()->ProcessInputEvents();
    EXPECT_EQ(TakeCalls(), (IMGUICalls{"Back:8", "Front:8", "Front:0", "Back:0", "Back:8", "Front:8", "Front:4"}));
    // The used key down left the queue; the others are still readable.
    ASSERT_EQ(queue.GetEventCount(), 2u);
    EXPECT_EQ(queue.GetEventAt(0).GetType(), kGUIEventMouseMove);
    EXPECT_EQ(queue.GetEventAt(1).GetType(), kGUIEventMouseDown);

    GetGUIManager()->RepaintDisplay(0);
    EXPECT_EQ(TakeCalls(), (IMGUICalls{"Back:8", "Front:8", "Back:7", "Front:7"}));
    // Every call ran between the managed BeginGUI (skin mode 0, layout on)
    // and EndGUI.
    ASSERT_FALSE(g_IMGUIManaged.empty());
    EXPECT_EQ(g_IMGUIManaged.front(), "Begin 0 1");
    EXPECT_EQ(g_IMGUIManaged.back(), "End 1");

    // The reported type of a dispatched event: 12 when used.
    GUIEvent key = MakeEvent(kGUIStateKeyDown, 'b');
    GetGUIManager()->DoGUIEvent(key, true);
    EXPECT_EQ(key.GetType(), kGUIEventUsed);
}

TEST_F(IMGUIModuleTest, AScriptPoppingTheQueueDuringThePassLeavesOnlyTheUsedEventsRemoved)
{
    // The script uses key downs and pops the queue's front during the one
    // of 'p': the dispatch works on its snapshot, so the used events are
    // found again by identity (queue positions would now name the mouse up
    // and the drag).
    IMGUIScriptPlan popper;
    popper.popQueue = true;
    popper.useType = kGUIStateKeyDown;
    AddScript("Popper", GUIRecorder_o::vo_Class(), popper);
    GUIEventManager& queue = *GetGUIEventManager();
    queue.QueueEvent(MakeEvent(kGUIEventMouseDown));
    queue.QueueEvent(MakeEvent(kGUIStateKeyDown, 'p'));
    queue.QueueEvent(MakeEvent(kGUIEventMouseUp));
    queue.QueueEvent(MakeEvent(kGUIStateKeyDown, 'y'));
    queue.QueueEvent(MakeEvent(kGUIEventMouseDrag));
    GetGUIManager()->ProcessInputEvents();
    ASSERT_EQ(queue.GetEventCount(), 2u);
    EXPECT_EQ(queue.GetEventAt(0).GetType(), kGUIEventMouseUp);
    EXPECT_EQ(queue.GetEventAt(1).GetType(), kGUIEventMouseDrag);
    // Every event was dispatched from the snapshot, each after a layout.
    EXPECT_EQ(TakeCalls().size(), 10u);
}

TEST_F(IMGUIModuleTest, TabCyclesKeyboardFocusAcrossBehavioursAndAnUnusedClickClearsIt)
{
    IMGUIScriptPlan focusable;
    focusable.focusable = true;
    AddScript("First", GUIRecorder_o::vo_Class(), focusable);
    AddScript("Second", GUIRecorder_o::vo_Class(), focusable);
    GUIManager& manager = *GetGUIManager();

    GUIEvent tab = MakeEvent(kGUIStateKeyDown, 9);
    manager.DoGUIEvent(tab, true);
    EXPECT_EQ(manager.GetPersistentState(0).keyboardControl, g_IMGUIControls["First"]);
    tab = MakeEvent(kGUIStateKeyDown, 9);
    manager.DoGUIEvent(tab, true);
    EXPECT_EQ(manager.GetPersistentState(0).keyboardControl, g_IMGUIControls["Second"]);
    // Shift-Tab goes back; the controls kept their IDs.
    GUIEvent back = MakeEvent(kGUIStateKeyDown, 25, 1);
    manager.DoGUIEvent(back, true);
    EXPECT_EQ(manager.GetPersistentState(0).keyboardControl, g_IMGUIControls["First"]);
    EXPECT_NE(g_IMGUIControls["First"], g_IMGUIControls["Second"]);

    GUIEvent click = MakeEvent(kGUIEventMouseDown);
    manager.DoGUIEvent(click, true);
    EXPECT_EQ(manager.GetPersistentState(0).keyboardControl, 0);
}

TEST_F(IMGUIModuleTest, AModalWindowTakesTheClickAndEverythingBehindItReadsIgnore)
{
    IMGUIScriptPlan owner;
    owner.modalWindow = true;
    AddScript("Owner", GUIRecorder_o::vo_Class(), owner);
    AddScript("Behind", GUIRecorder_o::vo_Class());
    // The first layout declares the modal window; the next dispatch routes
    // around it.
    GetGUIManager()->RepaintDisplay(0);
    ASSERT_NE(GetGUIManager()->GetPersistentState(0).windows, nullptr);
    ASSERT_NE(GetGUIManager()->GetPersistentState(0).windows->modalWindow, nullptr);
    TakeCalls();
    GUIEvent down = MakeEvent(kGUIEventMouseDown);
    down.mousePosition = Vector2f(80, 80);
    GetGUIManager()->DoGUIEvent(down, true);
    EXPECT_EQ(TakeCalls(), (IMGUICalls{"Owner:8", "Behind:8", "Owner:11", "Behind:11"}));
    // Persistent between events, owned by the display's record.
    EXPECT_EQ(GetGUIState(0)->GetWindowState(), nullptr);
}

TEST_F(IMGUIModuleTest, DispatchesNestedBeyondTheDisplayStackAreRefused)
{
    IMGUIScriptPlan nester;
    nester.nest = true;
    AddScript("Nester", GUIRecorder_o::vo_Class(), nester);
    g_IMGUINestings = 0;
    LogCapture log;
    GetGUIManager()->RepaintDisplay(0);
    // 128 dispatches stand on the stack; the next is refused, once.
    EXPECT_EQ(g_IMGUINestings, 128);
    EXPECT_EQ(log.Count(LogType_Error, "GUI: more than 128 nested GUI dispatches; the event is not dispatched"), 1u);
    EXPECT_EQ(GetCurrentGUIDisplay(), 0);
    TakeCalls();
    g_IMGUIPlans["Nester"].nest = false;
    GetGUIManager()->RepaintDisplay(0);
    EXPECT_EQ(TakeCalls(), (IMGUICalls{"Nester:8", "Nester:7"}));
}

TEST_F(IMGUIModuleTest, AnExceptionInOneOnGUIIsLoggedAndTheOthersStillRunWithACleanClipStack)
{
    IMGUIScriptPlan thrower;
    thrower.throwOn = true;
    thrower.depth = -1;
    AddScript("Thrower", GUIRecorder_o::vo_Class(), thrower);
    AddScript("Calm", GUIRecorder_o::vo_Class());
    LogCapture log;
    GUIEvent down = MakeEvent(kGUIEventMouseDown);
    GetGUIManager()->DoGUIEvent(down, true);
    EXPECT_EQ(TakeCalls(), (IMGUICalls{"Thrower:8", "Calm:8", "Thrower:0", "Calm:0"}));
    EXPECT_TRUE(log.Contains(LogType_Exception, "thrown in OnGUI")) << log.Count();
    EXPECT_EQ(std::count(g_IMGUIManaged.begin(), g_IMGUIManaged.end(), "EndFromException"), 1);
    EXPECT_EQ(GetGUIState(0)->GetClipState().GetCount(), 0u);
    EXPECT_EQ(GetGUIState(0)->GetObjectState(), nullptr);
}

TEST_F(IMGUIModuleTest, RegistrationFollowsOnGUIAndTheTargetDisplays)
{
    // A script without OnGUI never joins.
    AddScript("Plain", NoGUIScript_o::vo_Class());
    EXPECT_EQ(GetGUIManager()->GetBehaviourCount(), 0u);
    // With no behaviour a dispatch still moves the persistent state.
    GetGUIManager()->GetPersistentState(0).keyboardControl = 42;
    GUIEvent down = MakeEvent(kGUIEventMouseDown);
    GetGUIManager()->DoGUIEvent(down, true);
    EXPECT_EQ(GetGUIManager()->GetPersistentState(0).keyboardControl, 42);
    EXPECT_TRUE(g_IMGUIManaged.empty());

    // The attribute's mask 2: display 1 only; -1 keeps the default 1.
    g_IMGUITargetMask = 2;
    MonoBehaviour* second = AddScript("OnSecond", GUIRecorder_o::vo_Class());
    EXPECT_EQ(second->GetGUITargetDisplays(), 2);
    g_IMGUITargetMask = -1;
    MonoBehaviour* first = AddScript("OnFirst", GUIRecorder_o::vo_Class());
    EXPECT_EQ(first->GetGUITargetDisplays(), 1);
    GetGUIManager()->RepaintDisplay(0);
    EXPECT_EQ(TakeCalls(), (IMGUICalls{"OnFirst:8", "OnFirst:7"}));
    GetGUIManager()->RepaintDisplay(1);
    EXPECT_EQ(TakeCalls(), (IMGUICalls{"OnSecond:8", "OnSecond:7"}));

    // Without the module the behaviour is not called and says why.
    CleanupIMGUIModule();
    g_IMGUIConsole.clear();
    SetConsoleHandler(&IMGUIConsoleHandler);
    AddScript("Stripped", GUIRecorder_o::vo_Class());
    SetConsoleHandler(nullptr);
    EXPECT_NE(g_IMGUIConsole.find("OnGUI function detected on MonoBehaviour, but not called, because IMGUI module "
                                  "is stripped."),
              std::string::npos);
    InitializeIMGUIModule();
}

TEST_F(IMGUIModuleTest, EventsOfDisplaysOutsideTheEightAreNotDispatched)
{
    AddScript("Any", GUIRecorder_o::vo_Class());
    LogCapture log;
    GUIEvent event = MakeEvent(kGUIEventMouseDown);
    event.displayIndex = 9;
    GetGUIEventManager()->QueueEvent(event);
    GetGUIManager()->ProcessInputEvents();
    GetGUIManager()->RepaintDisplay(-1);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_LE(log.Count(LogType_Warning, "GUI: an event for display 9 (outside 0 to 7) is not dispatched"), 1u);
}
} // namespace
