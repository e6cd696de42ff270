// The OnGUI pass with recording scripts on scripted input: the layout event
// before each input and repaint event, depth order front to back for input
// (stopping at the first that uses it) and back to front for repaint, used
// events gone from the queue, scripts popping the queue during the pass,
// Tab cycling across behaviours, exceptions, display masks and the
// registration. The managed GUIUtility and GUITargetAttribute are
// stand-ins of the test's own in the IMGUI assembly.
#include "Managed/DorodEngine/IMGUIModule/Testing/ReleaseManagedEvents.h"
#include "Runtime/IMGUI/IMGUIModule.h"

#include "Managed/DorodEngine/IMGUIModule/GUISkin.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/IMGUI/GUIEventManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIBindings.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Modules/TextRendering/Font.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
using DorodEngine::MonoBehaviour_o;

// The test classes are defined under the engine's own GUI assembly name, since the native pass
// looks its managed helpers up there by name.
const char* const kIMGUIModuleTestAssembly = "DorodEngine.IMGUIModule.dll";

// What a recording script does in its OnGUI, by its game object's name.
struct IMGUIScriptPlan
{
    // A smaller depth is nearer the front: a script at -1 gets input before one left at 1 and is
    // repainted after it.
    int32_t depth = 1;
    // The default -1 equals none of the event types, so a plan left alone never uses an event.
    int32_t useType = -1;      // uses the event when it has this type
    // Input here means neither layout nor repaint, so a throwing script still takes part in the
    // layout pass and gets its depth sorted.
    bool throwOn = false;      // throws on every input event
    bool popQueue = false;     // pops the queue's front on a key down of 'p'
    bool focusable = false;    // declares one keyboard-focusable control
    // The window is declared in every pass, so the first layout already creates it.
    bool modalWindow = false;  // declares modal window 1 at (0, 0, 50, 50)
    // The inner dispatch runs a layout pass of its own, in which the same script nests again, so
    // one outer repaint recurses until a dispatch is refused or the script's own bound stops it.
    bool nest = false;         // dispatches a repaint from inside its layout
};
// Counts the dispatches started from inside OnGUI, refused ones included. SetUp does not reset it;
// the nesting test does so itself.
int g_IMGUINestings = 0;
// A std::map, whose elements do not move: OnGUI holds a reference to its plan while nested
// dispatches look up plans again.
std::map<std::string, IMGUIScriptPlan> g_IMGUIPlans;
// One "name:type" entry per OnGUI call in call order, the type being the number the script saw on
// entry: "Back:8" is a layout, "Front:0" a mouse down, "Front:4" a key down, "Back:7" a repaint.
std::vector<std::string> g_IMGUICalls;
std::vector<std::string> g_IMGUIManaged;
// The control ID each focusable script was given in its latest pass, so a test must read it after
// the dispatch.
std::map<std::string, int32_t> g_IMGUIControls;
// The mask is read when a script is added and then kept by that behaviour, so a test sets it
// before AddScript and may change it afterwards. -1 stands for no choice.
int32_t g_IMGUITargetMask = -1;

// Goes from the managed object to its native behaviour through m_CachedPtr. A wrapper without a
// native object gives "?", which would show up in the recorded calls instead of crashing the test.
std::string IMGUIScriptName(vo::Vo2ZozObject* self)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(static_cast<MonoBehaviour_o*>(self)->m_CachedPtr);
    return behaviour != nullptr ? std::string(behaviour->GetName()) : std::string("?");
}

// The recorder has no fields: everything that varies between two scripts comes from the plan found
// under their names, so one class serves all the tests.
struct GUIRecorder_o : MonoBehaviour_o
{
    VO_CLASS();
};
// The call is recorded before anything else, so a pass that ends in an exception still leaves its
// entry. The steps then run in a fixed order: depth, control, queue, exception, nesting, window
// and last the use of the event.
void GUIRecorder_OnGUI(GUIRecorder_o* self)
{
    const std::string name = IMGUIScriptName(self);
    // A name without a plan gets a default one here, which records and does nothing more.
    const IMGUIScriptPlan& plan = g_IMGUIPlans[name];
    // This is the state of the display on top of the display stack, so in a nested dispatch it
    // belongs to the inner one.
    GUIState& state = GetCurrentGUIState();
    GUIEvent& event = state.GetCurrentEvent();
    // The type is copied once; the checks below compare what the script was called with, whatever
    // nested dispatches or the window call do to the event meanwhile.
    const int32_t type = event.GetType();
    g_IMGUICalls.push_back(name + ":" + std::to_string(type));
    // Set in every pass, the layout included, because the manager sorts the behaviours by depth
    // after the layout pass and before it delivers the event itself.
    state.GetSettings().depth = plan.depth;
    // The control is asked for in every pass, so the layout pass already declares it and the key
    // pass that follows can cycle to it.
    if (plan.focusable)
        g_IMGUIControls[name] = state.GetControlID(77, 1, Rectf(0, 0, 10, 10));
    if (plan.popQueue && type == kGUIStateKeyDown && event.character == 'p')
    {
        // The popped event is dropped; what counts is that the live queue changes while the
        // manager is still working through its snapshot.
        GUIEvent popped;
        GetGUIEventManager()->PopEvent(popped);
    }
    // Layout and repaint are let through, so a single mouse down raises exactly one exception.
    if (plan.throwOn && type != kGUIStateLayout && type != kGUIEventRepaint)
    {
        Vector2f scroll(0, 0);
        // The clip is pushed and deliberately never popped: the exception leaves the stack
        // unbalanced, and the test then expects the dispatch to have emptied it.
        state.GetClipState().Push(event, Rectf(0, 0, 10, 10), scroll, Vector2f(0, 0));
        vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "thrown in OnGUI"));
    }
    // The bound of 200 lies above the 128 dispatches the display stack takes, so the refusal ends
    // the recursion first; without a refusal the bound would still end it and the count would show
    // the difference.
    if (plan.nest && type == kGUIStateLayout && g_IMGUINestings < 200)
    {
        // Counted before the dispatch, so that the refused attempt is in the total too.
        ++g_IMGUINestings;
        GUIEvent inner(0);
        // The inner event is a repaint, but the script nests from the layout pass that precedes
        // it, not from the repaint pass itself.
        inner.SetType(kGUIEventRepaint);
        GetGUIManager()->DoGUIEvent(inner, false);
    }
    if (plan.modalWindow)
        GUIWindows::DoWindow(state, 1, 0, Rectf(0, 0, 50, 50), nullptr, GUIWindowContent(), nullptr, nullptr, false,
                             true);
    // Writing the type into the state's current event is how a script uses it; the dispatch sees
    // the change and offers the event to no behaviour further back.
    if (type == plan.useType)
        event.SetType(kGUIEventUsed);
}
// OnGUI is private here, and the behaviour must join the GUI all the same: the engine finds the
// method by its name, not by its access.
#define GUIRECORDER_METHODS(METHOD) METHOD(OnGUI, GUIRecorder_OnGUI, vo::kMethodPrivate)
VO_DEFINE_CLASS(GUIRecorder_o, vo::NoStatics, kIMGUIModuleTestAssembly, "IMGUITests", "GUIRecorder", MonoBehaviour_o,
                vo::kClassPublic, VO_NO_FIELDS, GUIRECORDER_METHODS, nullptr)

// A script without OnGUI.
struct NoGUIScript_o : MonoBehaviour_o
{
    VO_CLASS();
};
// An empty method of another name, so that the class is an ordinary script that differs from the
// recorder in having no OnGUI.
void NoGUIScript_Update(NoGUIScript_o*) {}
#define NOGUISCRIPT_METHODS(METHOD) METHOD(Update, NoGUIScript_Update, vo::kMethodPrivate)
VO_DEFINE_CLASS(NoGUIScript_o, vo::NoStatics, kIMGUIModuleTestAssembly, "IMGUITests", "NoGUIScript", MonoBehaviour_o,
                vo::kClassPublic, VO_NO_FIELDS, NOGUISCRIPT_METHODS, nullptr)

// Stand-ins of the managed GUI classes the native pass calls by name.
struct IMGUITestUtility_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
// Records the skin mode and the layout flag, giving "Begin 0 1" for skin mode 0 with layout on.
// The middle argument is left out of the text.
void IMGUITestUtility_BeginGUI(int32_t skinMode, int32_t, int32_t layout)
{
    g_IMGUIManaged.push_back("Begin " + std::to_string(skinMode) + " " + std::to_string(layout));
}
void IMGUITestUtility_EndGUI(int32_t layout)
{
    g_IMGUIManaged.push_back("End " + std::to_string(layout));
}
// Takes the place of EndGUI for a pass that ended in an exception. With false returned, the
// exception test finds the exception in the log.
bool IMGUITestUtility_EndGUIFromException(vo::Vo2ZozObject*)
{
    g_IMGUIManaged.push_back("EndFromException");
    return false;
}
// Called when the hot control is set to a control, also when that control already is the hot one.
void IMGUITestUtility_TakeCapture()
{
    g_IMGUIManaged.push_back("TakeCapture");
}
// The counterpart for setting the hot control to 0.
void IMGUITestUtility_RemoveCapture()
{
    g_IMGUIManaged.push_back("RemoveCapture");
}
#define IMGUITESTUTILITY_METHODS(METHOD)                                                                        \
    METHOD(BeginGUI, IMGUITestUtility_BeginGUI, vo::kMethodPublic | vo::kMethodStatic)                          \
    METHOD(EndGUI, IMGUITestUtility_EndGUI, vo::kMethodPublic | vo::kMethodStatic)                              \
    METHOD(EndGUIFromException, IMGUITestUtility_EndGUIFromException, vo::kMethodPublic | vo::kMethodStatic)    \
    METHOD(TakeCapture, IMGUITestUtility_TakeCapture, vo::kMethodPublic | vo::kMethodStatic)                    \
    METHOD(RemoveCapture, IMGUITestUtility_RemoveCapture, vo::kMethodPublic | vo::kMethodStatic)
// The C++ type has a test name, but it is registered as DorodEngine.GUIUtility, the name under
// which the native side finds it. Method names and parameters have to match what the native pass
// calls.
VO_DEFINE_CLASS(IMGUITestUtility_o, vo::NoStatics, kIMGUIModuleTestAssembly, "DorodEngine", "GUIUtility",
                vo::ObjectParent, vo::kClassPublic, VO_NO_FIELDS, IMGUITESTUTILITY_METHODS, nullptr)

struct IMGUITestTarget_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
// Ignores the class and method it is asked about and answers with the global, so one value applies
// to every script added while it is set.
int32_t IMGUITestTarget_GetGUITargetAttrValue(vo::Vo2ZozObject*, vo::Vo2ZozString*)
{
    return g_IMGUITargetMask;
}
#define IMGUITESTTARGET_METHODS(METHOD) \
    METHOD(GetGUITargetAttrValue, IMGUITestTarget_GetGUITargetAttrValue, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(IMGUITestTarget_o, vo::NoStatics, kIMGUIModuleTestAssembly, "DorodEngine", "GUITargetAttribute",
                vo::ObjectParent, vo::kClassPublic, VO_NO_FIELDS, IMGUITESTTARGET_METHODS, nullptr)

// An object with a native record in its first field, as Event, GUIStyle
// and GUIStyleState keep theirs.
struct IMGUITestHolder_o : vo::Vo2ZozObject
{
// This has to stay the first field: the bindings take any object handed to them and read the
// native record from that place, so one holder class can serve as an Event, a GUIStyle or a
// GUIStyleState.
#define IMGUITESTHOLDER_FIELDS(FIELD, STATIC) FIELD(intptr_t, m_NativePtr, vo::kFieldPrivate)
    VO_FIELDS(IMGUITESTHOLDER_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(IMGUITestHolder_o, vo::NoStatics, kIMGUIModuleTestAssembly, "IMGUITests", "Holder", vo::ObjectParent,
                vo::kClassPublic, IMGUITESTHOLDER_FIELDS, VO_NO_METHODS, nullptr)

// The managed GUIContent's layout: text, image, tooltip.
struct IMGUITestContent_o : vo::Vo2ZozObject
{
// The label binding is given this object as if it were a GUIContent, so the order and types of the
// fields must stay as they are. The image stays null in these tests.
#define IMGUITESTCONTENT_FIELDS(FIELD, STATIC)                 \
    FIELD(vo::Vo2ZozString*, m_Text, vo::kFieldPrivate)       \
    FIELD(vo::Vo2ZozObject*, m_Image, vo::kFieldPrivate)      \
    FIELD(vo::Vo2ZozString*, m_Tooltip, vo::kFieldPrivate)
    VO_FIELDS(IMGUITESTCONTENT_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(IMGUITestContent_o, vo::NoStatics, kIMGUIModuleTestAssembly, "IMGUITests", "Content",
                vo::ObjectParent, vo::kClassPublic, IMGUITESTCONTENT_FIELDS, VO_NO_METHODS, nullptr)

ScriptingAssemblyPtr RegisterIMGUIModuleTestAssembly()
{
    for (vo::ClassInfo* k : {GUIRecorder_o::vo_Class(), NoGUIScript_o::vo_Class(), IMGUITestUtility_o::vo_Class(),
                             IMGUITestTarget_o::vo_Class(),
                             IMGUITestHolder_o::vo_Class(), IMGUITestContent_o::vo_Class()})
        vo::RegisterClass(k);
    // All the classes carry the same assembly name, so the image of any one of them stands for the
    // whole assembly.
    return GUIRecorder_o::vo_Class()->image;
}

std::string g_IMGUIConsole;
// Appends each message to one string, so a test can search for a text without knowing how many
// messages were written. A message is cut at 511 characters, well above the length of the one
// looked for.
bool IMGUIConsoleHandler(int32_t, const char* format, va_list args)
{
    char text[512];
    vsnprintf(text, sizeof(text), format, args);
    g_IMGUIConsole += text;
    return false;
}

// Each test gets a freshly started module, an empty event queue and empty recorders. Scripting
// itself is started once per suite, so classes and engine state outlive a single test while the
// GUI manager does not.
class IMGUIModuleTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite() { StartEngineScripting(kIMGUIModuleTestAssembly, &RegisterIMGUIModuleTestAssembly); }

    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        // The engine already registers its own GUI assembly, so the stand-ins
        // are added to that image here and its class table looked up again.
        RegisterIMGUIModuleTestAssembly();
        RebuildScriptingClassTables();
        g_IMGUIPlans.clear();
        g_IMGUICalls.clear();
        g_IMGUIManaged.clear();
        g_IMGUIControls.clear();
        // Back to no choice, so scripts go to display 0 unless a test sets another mask.
        g_IMGUITargetMask = -1;
        InitializeIMGUIModule();
        ASSERT_NE(GetGUIManager(), nullptr);
        ASSERT_NE(GetGUIEventManager(), nullptr);
        // Events left in the queue from elsewhere would be dispatched by the first
        // ProcessInputEvents and add calls no test expects.
        GetGUIEventManager()->Clear();
    }
    void TearDown() override
    {
        ReleaseManagedEvents();
        // The base class tears down while the module still runs, so whatever it takes apart can
        // still reach the GUI manager. CleanupIMGUIModule therefore comes after it.
        EngineScriptingTest::TearDown();
        CleanupIMGUIModule();
        GetGUIEventManager()->Clear();
    }

    // Makes a game object of the given name with the script on it. The behaviours join the manager
    // in the order of these calls, which is the order of the layout pass. A failure is reported
    // with the engine's error text, but null is still returned.
    MonoBehaviour* AddScript(const char* name, vo::ClassInfo* klass, const IMGUIScriptPlan& plan = IMGUIScriptPlan())
    {
        // The plan is stored before the component exists, so the script finds its own plan from
        // its very first call.
        g_IMGUIPlans[name] = plan;
        // Own hands the object to the fixture, so a test need not destroy it.
        GameObject& go = *Own(&CreateGameObject(name, "Transform", nullptr));
        core::string error;
        MonoBehaviour* behaviour =
            static_cast<MonoBehaviour*>(AddComponentByType(go, TypeOf<MonoBehaviour>(), klass, &error));
        EXPECT_NE(behaviour, nullptr) << error.c_str();
        return behaviour;
    }

    // Builds an event for display 0 at (5, 5), a point inside both the 10 by 10 control and the 50
    // by 50 window of the recorder; a test that wants to miss them sets another position.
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
        // Swapping with an empty vector leaves the recorder empty, so consecutive checks each see
        // only the calls made since the previous one.
        calls.swap(g_IMGUICalls);
        return calls;
    }
};

typedef std::vector<std::string> IMGUICalls;

TEST_F(IMGUIModuleTest, InputGoesFrontToBackUntilUsedAndRepaintBackToFrontEachAfterALayout)
{
    IMGUIScriptPlan front;
    // Front is added second but lies in front of Back's default depth 1, so list order and depth
    // order differ and the expected calls can tell them apart.
    front.depth = -1;
    front.useType = kGUIStateKeyDown;
    AddScript("Back", GUIRecorder_o::vo_Class());
    AddScript("Front", GUIRecorder_o::vo_Class(), front);
    ASSERT_EQ(GetGUIManager()->GetBehaviourCount(), 2u);

    // A mouse move is never dispatched; a mouse down nobody uses reaches
    // both, front first; a key down the front one uses stops there.
    GUIEventManager& queue = *GetGUIEventManager();
    // The mouse move comes first in the queue to show that it is skipped in place and neither
    // blocks nor loses the events behind it.
    queue.QueueEvent(MakeEvent(kGUIEventMouseMove));
    queue.QueueEvent(MakeEvent(kGUIEventMouseDown));
    queue.QueueEvent(MakeEvent(kGUIStateKeyDown, 'a'));
    GetGUIManager()->ProcessInputEvents();
    // Mouse down: the layout runs in list order (Back:8, Front:8), then the input goes front to
    // back (Front:0, Back:0). Key down: both layouts again, then Front:4 uses it and Back never
    // sees a 4. The mouse move adds nothing, hence seven entries.
    EXPECT_EQ(TakeCalls(), (IMGUICalls{"Back:8", "Front:8", "Front:0", "Back:0", "Back:8", "Front:8", "Front:4"}));
    // The used key down left the queue; the others are still readable.
    ASSERT_EQ(queue.GetEventCount(), 2u);
    EXPECT_EQ(queue.GetEventAt(0).GetType(), kGUIEventMouseMove);
    EXPECT_EQ(queue.GetEventAt(1).GetType(), kGUIEventMouseDown);

    GetGUIManager()->RepaintDisplay(0);
    // After the layouts Back is drawn first and Front last, so the nearer GUI ends up on top; this
    // is the reverse of the input order.
    EXPECT_EQ(TakeCalls(), (IMGUICalls{"Back:8", "Front:8", "Back:7", "Front:7"}));
    // Every call ran between the managed BeginGUI (skin mode 0, layout on)
    // and EndGUI.
    ASSERT_FALSE(g_IMGUIManaged.empty());
    // Only the first and last entries are compared, so the number of passes in between does not
    // matter here.
    EXPECT_EQ(g_IMGUIManaged.front(), "Begin 0 1");
    EXPECT_EQ(g_IMGUIManaged.back(), "End 1");

    // The reported type of a dispatched event: 12 when used.
    GUIEvent key = MakeEvent(kGUIStateKeyDown, 'b');
    // The event is passed by reference and the caller reads the outcome from it; no queue is
    // involved in this call.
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
    // Both settings act on the same key down: 'p' first pops the queue's front and is then used
    // itself. 'y' is only used.
    popper.popQueue = true;
    popper.useType = kGUIStateKeyDown;
    AddScript("Popper", GUIRecorder_o::vo_Class(), popper);
    GUIEventManager& queue = *GetGUIEventManager();
    // Traced: the mouse down is dispatched and stays queued, unused. During 'p' the script pops
    // that mouse down, then 'p' leaves as used. The mouse up stays, 'y' leaves as used, the drag
    // stays. So mouse up and drag are left, in that order.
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
    // Neither script uses the key itself, and it is the Tab left unused by both that moves the
    // focus.
    focusable.focusable = true;
    AddScript("First", GUIRecorder_o::vo_Class(), focusable);
    AddScript("Second", GUIRecorder_o::vo_Class(), focusable);
    GUIManager& manager = *GetGUIManager();

    GUIEvent tab = MakeEvent(kGUIStateKeyDown, 9);
    manager.DoGUIEvent(tab, true);
    // No control had the focus, so the first Tab goes to the first control in behaviour order. The
    // map is read after the dispatch because the ID is only recorded during it.
    EXPECT_EQ(manager.GetPersistentState(0).keyboardControl, g_IMGUIControls["First"]);
    // A new event is made each time, since a dispatch can hand the old one back with its type
    // changed to used.
    tab = MakeEvent(kGUIStateKeyDown, 9);
    manager.DoGUIEvent(tab, true);
    EXPECT_EQ(manager.GetPersistentState(0).keyboardControl, g_IMGUIControls["Second"]);
    // Shift-Tab goes back; the controls kept their IDs.
    GUIEvent back = MakeEvent(kGUIStateKeyDown, 25, 1);
    manager.DoGUIEvent(back, true);
    EXPECT_EQ(manager.GetPersistentState(0).keyboardControl, g_IMGUIControls["First"]);
    // With equal IDs the three focus checks above would pass without the focus ever moving.
    EXPECT_NE(g_IMGUIControls["First"], g_IMGUIControls["Second"]);

    GUIEvent click = MakeEvent(kGUIEventMouseDown);
    // The click is at (5, 5), over both controls, but neither script uses it, so the focus goes
    // back to 0, meaning no control.
    manager.DoGUIEvent(click, true);
    EXPECT_EQ(manager.GetPersistentState(0).keyboardControl, 0);
}

TEST_F(IMGUIModuleTest, EachBehaviourKeepsItsOwnObjectStateUntilItIsForgotten)
{
    // More IDs than the manager remembers answers for, so that some share a
    // remembered slot; 0 and negative IDs among them.
    GUIManager& manager = *GetGUIManager();
    // From -40 to 3000 are 3041 IDs for a table of 1024 recent answers, so many slots must be
    // shared.
    constexpr InstanceID kFirst = -40;
    constexpr InstanceID kLast = 3000;
    // nextIndex serves as a mark: each state carries its own ID, so an answer that belongs to
    // another behaviour is recognised at once.
    for (InstanceID id = kFirst; id <= kLast; ++id)
        manager.GetObjectState(id).nextIndex = id;
    // By now many slots hold a later ID than the one asked for. Such an entry must count as a miss
    // and the state be found in the map again, not made anew.
    for (InstanceID id = kFirst; id <= kLast; ++id)
        ASSERT_EQ(manager.GetObjectState(id).nextIndex, id) << id;
    // Drops -40, -38 and so on up to 3000. The recent entry has to be cleared with the state,
    // since it holds a plain pointer to an object the map owns and has just destroyed.
    for (InstanceID id = kFirst; id <= kLast; id += 2)
        manager.ForgetObjectState(id);
    // A forgotten behaviour's next state is a new one; the others kept theirs
    // (the latest asked for first).
    for (InstanceID id = kLast; id >= kFirst; --id)
        ASSERT_EQ(manager.GetObjectState(id).nextIndex, (id - kFirst) % 2 == 0 ? 0 : id) << id;
    // Asking for a forgotten state made it again, so all the IDs are forgotten here, not only the
    // ones skipped above.
    for (InstanceID id = kFirst; id <= kLast; ++id)
        manager.ForgetObjectState(id);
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
    // The windows hang on the display's persistent record between dispatches, which is why the
    // repaint's window is still there when the click arrives.
    ASSERT_NE(GetGUIManager()->GetPersistentState(0).windows, nullptr);
    ASSERT_NE(GetGUIManager()->GetPersistentState(0).windows->modalWindow, nullptr);
    // Throws away the calls of the preparing repaint, so that only the click is compared below.
    TakeCalls();
    GUIEvent down = MakeEvent(kGUIEventMouseDown);
    // The point lies outside the 50 by 50 window; a modal window keeps the click from the scripts
    // behind it wherever the click falls.
    down.mousePosition = Vector2f(80, 80);
    GetGUIManager()->DoGUIEvent(down, true);
    // Both scripts are still called, but with 11 (ignore) in place of 0. That includes Owner,
    // whose OnGUI body lies behind the very window it declares.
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
    // This outer repaint is the first dispatch on the stack and is not in the count. The script's
    // attempts 1 to 127 fill the stack up to 128; attempt 128 is refused and returns, after which
    // every level goes on to its repaint pass, which does not nest.
    GetGUIManager()->RepaintDisplay(0);
    // 128 dispatches stand on the stack; the next is refused, once.
    EXPECT_EQ(g_IMGUINestings, 128);
    EXPECT_EQ(log.Count(LogType_Error, "GUI: more than 128 nested GUI dispatches; the event is not dispatched"), 1u);
    // The stack has unwound completely, and outside a dispatch the current display reads as 0.
    EXPECT_EQ(GetCurrentGUIDisplay(), 0);
    TakeCalls();
    // The count stands at 128, below the script's bound of 200, so it would nest again if this
    // were left on.
    g_IMGUIPlans["Nester"].nest = false;
    GetGUIManager()->RepaintDisplay(0);
    // A plain layout and repaint show that the refusal left nothing behind that disturbs later
    // dispatches.
    EXPECT_EQ(TakeCalls(), (IMGUICalls{"Nester:8", "Nester:7"}));
}

TEST_F(IMGUIModuleTest, AnExceptionInOneOnGUIIsLoggedAndTheOthersStillRunWithACleanClipStack)
{
    IMGUIScriptPlan thrower;
    thrower.throwOn = true;
    // In front of Calm, so the exception comes before Calm's turn and could keep the event from
    // it.
    thrower.depth = -1;
    AddScript("Thrower", GUIRecorder_o::vo_Class(), thrower);
    AddScript("Calm", GUIRecorder_o::vo_Class());
    LogCapture log;
    GUIEvent down = MakeEvent(kGUIEventMouseDown);
    GetGUIManager()->DoGUIEvent(down, true);
    // Throwing does not use the event: it goes on to Calm as the same mouse down.
    EXPECT_EQ(TakeCalls(), (IMGUICalls{"Thrower:8", "Calm:8", "Thrower:0", "Calm:0"}));
    EXPECT_TRUE(log.Contains(LogType_Exception, "thrown in OnGUI")) << log.Count();
    // Once only, because the thrower's layout pass ends normally through EndGUI.
    EXPECT_EQ(std::count(g_IMGUIManaged.begin(), g_IMGUIManaged.end(), "EndFromException"), 1);
    // The thrower left one clip pushed, so 0 shows that the dispatch restored the stack itself.
    EXPECT_EQ(GetGUIState(0)->GetClipState().GetCount(), 0u);
    // The behaviour's object state is closed as well, although its OnGUI did not return normally.
    EXPECT_EQ(GetGUIState(0)->GetObjectState(), nullptr);
}

TEST_F(IMGUIModuleTest, RegistrationFollowsOnGUIAndTheTargetDisplays)
{
    // A script without OnGUI never joins.
    AddScript("Plain", NoGUIScript_o::vo_Class());
    EXPECT_EQ(GetGUIManager()->GetBehaviourCount(), 0u);
    // With no behaviour a dispatch still moves the persistent state, and no
    // managed code runs.
    GetGUIManager()->GetPersistentState(0).keyboardControl = 42;
    GUIEvent down = MakeEvent(kGUIEventMouseDown);
    GetGUIManager()->DoGUIEvent(down, true);
    // The record is moved into the GUI state and back, so the 42 has to survive the trip. Unlike
    // in the focus test, the unused click does not clear it here, where no behaviour took part.
    EXPECT_EQ(GetGUIManager()->GetPersistentState(0).keyboardControl, 42);
    EXPECT_TRUE(g_IMGUIManaged.empty());

    // The attribute's mask 2: display 1 only; -1 keeps the default 1.
    g_IMGUITargetMask = 2;
    MonoBehaviour* second = AddScript("OnSecond", GUIRecorder_o::vo_Class());
    // Bit n stands for display n: 2 is 1 << 1, display 1 alone, while the default 1 is 1 << 0,
    // display 0.
    EXPECT_EQ(second->GetGUITargetDisplays(), 2);
    g_IMGUITargetMask = -1;
    MonoBehaviour* first = AddScript("OnFirst", GUIRecorder_o::vo_Class());
    EXPECT_EQ(first->GetGUITargetDisplays(), 1);
    GetGUIManager()->RepaintDisplay(0);
    // OnSecond does not even get the layout event: behaviours of other displays are left out
    // before the first pass.
    EXPECT_EQ(TakeCalls(), (IMGUICalls{"OnFirst:8", "OnFirst:7"}));
    GetGUIManager()->RepaintDisplay(1);
    // The global mask is -1 again by now, yet OnSecond still answers for display 1, since its mask
    // was stored when it was added.
    EXPECT_EQ(TakeCalls(), (IMGUICalls{"OnSecond:8", "OnSecond:7"}));

    // Without the module the behaviour is not called and says why.
    CleanupIMGUIModule();
    g_IMGUIConsole.clear();
    // The handler is in place only while the script is added, so the string holds that step's
    // messages and no others.
    SetConsoleHandler(&IMGUIConsoleHandler);
    AddScript("Stripped", GUIRecorder_o::vo_Class());
    SetConsoleHandler(nullptr);
    EXPECT_NE(g_IMGUIConsole.find("OnGUI function detected on MonoBehaviour, but not called, because IMGUI module "
                                  "is stripped."),
              std::string::npos);
    // Started again so that the fixture's TearDown finds a running module to stop.
    InitializeIMGUIModule();
}

TEST_F(IMGUIModuleTest, EventsOfDisplaysOutsideTheEightAreNotDispatched)
{
    AddScript("Any", GUIRecorder_o::vo_Class());
    LogCapture log;
    GUIEvent event = MakeEvent(kGUIEventMouseDown);
    // Valid display indices are 0 to 7, one for each of the eight GUI states, so 9 must be turned
    // away before it is used as an index.
    event.displayIndex = 9;
    GetGUIEventManager()->QueueEvent(event);
    GetGUIManager()->ProcessInputEvents();
    // A negative index is refused as well, here by way of the repaint instead of the queue.
    GetGUIManager()->RepaintDisplay(-1);
    EXPECT_TRUE(TakeCalls().empty());
    // An upper bound, not an exact count: the check is that the warning is not repeated for such
    // events.
    EXPECT_LE(log.Count(LogType_Warning, "GUI: an event for display 9 (outside 0 to 7) is not dispatched"), 1u);
}

// ---- The internal calls ---------------------------------------------------------------

template <class Fn> Fn IMGUICall(const char* name)
{
    // The cast is not checked: Fn has to match the registered function's parameters and return
    // type exactly, or the call goes wrong without any message.
    return reinterpret_cast<Fn>(const_cast<void*>(ScriptingResolveInternalCall(name)));
}

// The new holder's native pointer is still zero. A test gives it a record by calling the Init of
// the class it is to stand for, and has to call the matching Cleanup afterwards.
IMGUITestHolder_o* NewIMGUIHolder()
{
    return static_cast<IMGUITestHolder_o*>(vo::ObjectNewChecked(IMGUITestHolder_o::vo_Class()));
}

// The same fixture under a second name, which makes the binding tests a suite of their own; the
// suite set-up then runs for each of the two names.
typedef IMGUIModuleTest IMGUIBindingsTest;

// The 78 calls by the full signatures their managed wrappers look them up
// with.
const char* const kIMGUIWrapperSignatures[] = {
    "DorodEngine.Event::Init(System.Int32)",
    "DorodEngine.Event::Cleanup()",
    "DorodEngine.Event::get_rawType()",
    "DorodEngine.Event::get_type()",
    "DorodEngine.Event::set_type(DorodEngine.EventType)",
    "DorodEngine.Event::Internal_GetMousePosition(DorodEngine.Vector2&)",
    "DorodEngine.Event::get_modifiers()",
    "DorodEngine.Event::set_modifiers(DorodEngine.EventModifiers)",
    "DorodEngine.Event::get_clickCount()",
    "DorodEngine.Event::get_character()",
    "DorodEngine.Event::set_character(System.Char)",
    "DorodEngine.Event::get_commandName()",
    "DorodEngine.Event::get_keyCode()",
    "DorodEngine.Event::set_keyCode(DorodEngine.KeyCode)",
    "DorodEngine.Event::Internal_SetNativeEvent(System.IntPtr)",
    "DorodEngine.Event::set_displayIndex(System.Int32)",
    "DorodEngine.Event::Internal_Use()",
    "DorodEngine.Event::PopEvent(DorodEngine.Event)",
    "DorodEngine.GUI::set_changed(System.Boolean)",
    "DorodEngine.GUI::set_depth(System.Int32)",
    "DorodEngine.GUI::INTERNAL_CALL_DoLabel(DorodEngine.Rect&,DorodEngine.GUIContent,System.IntPtr)",
    "DorodEngine.GUI::INTERNAL_CALL_DoButton(DorodEngine.Rect&,DorodEngine.GUIContent,System.IntPtr)",
    "DorodEngine.GUI::INTERNAL_CALL_Internal_DoModalWindow(System.Int32,System.Int32,DorodEngine.Rect&,"
    "DorodEngine.GUI/WindowFunction,DorodEngine.GUIContent,DorodEngine.GUIStyle,DorodEngine.GUISkin,"
    "DorodEngine.Rect&)",
    "DorodEngine.GUI::INTERNAL_CALL_Internal_DoWindow(System.Int32,System.Int32,DorodEngine.Rect&,"
    "DorodEngine.GUI/WindowFunction,DorodEngine.GUIContent,DorodEngine.GUIStyle,DorodEngine.GUISkin,"
    "System.Boolean,DorodEngine.Rect&)",
    "DorodEngine.GUI::INTERNAL_CALL_DragWindow(DorodEngine.Rect&)",
    "DorodEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect(System.Int32,DorodEngine.Rect&)",
    "DorodEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(System.Int32,DorodEngine.Rect&)",
    "DorodEngine.GUISettings::Internal_GetCursorFlashSpeed()",
    "DorodEngine.GUIStyleState::Init()",
    "DorodEngine.GUIStyleState::Cleanup()",
    "DorodEngine.GUIStyleState::SetBackgroundInternal(DorodEngine.Texture2D)",
    "DorodEngine.GUIStyleState::GetBackgroundInternal()",
    "DorodEngine.GUIStyleState::INTERNAL_set_textColor(DorodEngine.Color&)",
    "DorodEngine.GUIStyle::Init()",
    "DorodEngine.GUIStyle::Cleanup()",
    "DorodEngine.GUIStyle::get_name()",
    "DorodEngine.GUIStyle::INTERNAL_CALL_GetStyleStatePtr(DorodEngine.GUIStyle,System.Int32,System.IntPtr&)",
    "DorodEngine.GUIStyle::INTERNAL_CALL_GetRectOffsetPtr(DorodEngine.GUIStyle,System.Int32,System.IntPtr&)",
    "DorodEngine.GUIStyle::AssignRectOffset(System.Int32,System.IntPtr)",
    "DorodEngine.GUIStyle::get_imagePosition()",
    "DorodEngine.GUIStyle::set_alignment(DorodEngine.TextAnchor)",
    "DorodEngine.GUIStyle::get_wordWrap()",
    "DorodEngine.GUIStyle::set_wordWrap(System.Boolean)",
    "DorodEngine.GUIStyle::INTERNAL_get_contentOffset(DorodEngine.Vector2&)",
    "DorodEngine.GUIStyle::INTERNAL_set_contentOffset(DorodEngine.Vector2&)",
    "DorodEngine.GUIStyle::INTERNAL_set_Internal_clipOffset(DorodEngine.Vector2&)",
    "DorodEngine.GUIStyle::get_fixedWidth()",
    "DorodEngine.GUIStyle::get_fixedHeight()",
    "DorodEngine.GUIStyle::get_stretchWidth()",
    "DorodEngine.GUIStyle::set_stretchWidth(System.Boolean)",
    "DorodEngine.GUIStyle::get_stretchHeight()",
    "DorodEngine.GUIStyle::set_stretchHeight(System.Boolean)",
    "DorodEngine.GUIStyle::set_fontSize(System.Int32)",
    "DorodEngine.GUIStyle::GetFontInternal()",
    "DorodEngine.GUIStyle::Internal_GetLineHeight(System.IntPtr)",
    "DorodEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2(System.IntPtr,DorodEngine.Rect&,DorodEngine.GUIContent,"
    "System.Int32,System.Boolean)",
    "DorodEngine.GUIStyle::Internal_GetCursorFlashOffset()",
    "DorodEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor(System.IntPtr,DorodEngine.Rect&,"
    "DorodEngine.GUIContent,System.Int32,DorodEngine.Color&)",
    "DorodEngine.GUIStyle::Internal_DrawWithTextSelection(DorodEngine.GUIContent,"
    "DorodEngine.Internal_DrawWithTextSelectionArguments&)",
    "DorodEngine.GUIStyle::SetDefaultFont(DorodEngine.Font)",
    "DorodEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition(System.IntPtr,DorodEngine.Rect&,"
    "DorodEngine.GUIContent,System.Int32,DorodEngine.Vector2&)",
    "DorodEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex(System.IntPtr,DorodEngine.Rect&,"
    "DorodEngine.GUIContent,DorodEngine.Vector2&)",
    "DorodEngine.GUIStyle::Internal_CalcSize(System.IntPtr,DorodEngine.GUIContent,DorodEngine.Vector2&)",
    "DorodEngine.GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints(System.IntPtr,DorodEngine.GUIContent,"
    "DorodEngine.Vector2&,DorodEngine.Vector2&)",
    "DorodEngine.GUIStyle::Internal_CalcHeight(System.IntPtr,DorodEngine.GUIContent,System.Single)",
    "DorodEngine.GUIStyle::Internal_CalcMinMaxWidth(System.IntPtr,DorodEngine.GUIContent,System.Single&,"
    "System.Single&)",
    "DorodEngine.GUIUtility::Internal_GetPixelsPerPoint()",
    "DorodEngine.GUIUtility::GetControlID(System.Int32,DorodEngine.FocusType)",
    "DorodEngine.GUIUtility::Internal_GetHotControl()",
    "DorodEngine.GUIUtility::Internal_SetHotControl(System.Int32)",
    "DorodEngine.GUIUtility::Internal_GetKeyboardControl()",
    "DorodEngine.GUIUtility::Internal_SetKeyboardControl(System.Int32)",
    "DorodEngine.GUIUtility::get_systemCopyBuffer()",
    "DorodEngine.GUIUtility::set_systemCopyBuffer(System.String)",
    "DorodEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)",
    "DorodEngine.GUIUtility::Internal_ExitGUI()",
    "DorodEngine.GUIUtility::Internal_GetGUIDepth()",
    "DorodEngine.GUIUtility::set_textFieldInput(System.Boolean)",
};

TEST_F(IMGUIBindingsTest, All78AreReachedByTheirNamesAndTheirFullSignatures)
{
    size_t count = 0;
    const ScriptingInternalCallEntry* entries = GetIMGUIInternalCalls(&count);
    ASSERT_EQ(count, 78u);
    std::map<std::string, const void*> registered;
    for (size_t i = 0; i < count; ++i)
    {
        registered[entries[i].name] = entries[i].function;
        EXPECT_EQ(ScriptingResolveInternalCall(entries[i].name), entries[i].function) << entries[i].name;
    }
    // A name registered twice would take one map entry and make the size smaller than the count,
    // so this shows that the names are unique.
    EXPECT_EQ(registered.size(), 78u);
    // Each wrapper's signature reaches the call registered under its name,
    // and the wrappers' names are the registered ones.
    std::set<std::string> wrapped;
    for (const char* signature : kIMGUIWrapperSignatures)
    {
        const std::string text = signature;
        // Cuts the parameter list off: "DorodEngine.Event::Init(System.Int32)" becomes
        // "DorodEngine.Event::Init".
        const std::string name = text.substr(0, text.find('('));
        wrapped.insert(name);
        const auto found = registered.find(name);
        ASSERT_NE(found, registered.end()) << signature;
        EXPECT_EQ(ScriptingResolveInternalCall(signature), found->second) << signature;
    }
    EXPECT_EQ(std::size(kIMGUIWrapperSignatures), 78u);
    // There are 78 different wrapper names, each found among 78 different registered names, so the
    // two sets are equal; neither side can have a call the other lacks.
    EXPECT_EQ(wrapped.size(), 78u);
}

// A font whose engine object is gone is no font: the default font becomes
// none, and a style still holding its ID hands out no wrapper.
TEST_F(IMGUIBindingsTest, ADestroyedFontSetsNoDefaultFontAndAStyleReturnsNoneForIt)
{
    Object* font = Object::Produce(TypeOf<TextRendering::Font>(), TypeOf<TextRendering::Font>(), kInstanceIDNone,
                                   kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(font, nullptr);
    const InstanceID fontID = font->GetInstanceID();
    // The managed wrapper is a separate object that outlives the font, which is what the second
    // half of the test relies on.
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(font);
    ASSERT_NE(wrapper, nullptr);
    typedef void (*SetFontFn)(ScriptingObjectPtr);
    typedef ScriptingObjectPtr (*GetFontFn)(vo::Vo2ZozObject*);
    IMGUICall<SetFontFn>("DorodEngine.GUIStyle::SetDefaultFont")(wrapper);
    // The default font is kept as an instance ID, not as a pointer, so holding it does not keep
    // the font alive.
    EXPECT_EQ(GetGUIDefaultFont(), fontID);
    IMGUITestHolder_o* styleObject = NewIMGUIHolder();
    IMGUICall<void (*)(vo::Vo2ZozObject*)>("DorodEngine.GUIStyle::Init")(styleObject);
    // Written straight into the record, since the test needs the style to go on holding this ID
    // after the font is gone.
    reinterpret_cast<GUIStyle*>(styleObject->m_NativePtr)->font = fontID;
    EXPECT_EQ(IMGUICall<GetFontFn>("DorodEngine.GUIStyle::GetFontInternal")(styleObject), wrapper);

    DestroySingleObject(font);
    // The wrapper is not null, but no engine object stands behind it any more. The default still
    // holds the old ID at this point, so the check below shows that the call cleared it.
    IMGUICall<SetFontFn>("DorodEngine.GUIStyle::SetDefaultFont")(wrapper);
    EXPECT_EQ(GetGUIDefaultFont(), kInstanceIDNone);
    // The style's ID is unchanged; the getter looks the font up, finds none and returns null
    // instead of the stale wrapper.
    EXPECT_EQ(IMGUICall<GetFontFn>("DorodEngine.GUIStyle::GetFontInternal")(styleObject), nullptr);
    IMGUICall<SetFontFn>("DorodEngine.GUIStyle::SetDefaultFont")(nullptr);
    EXPECT_EQ(GetGUIDefaultFont(), kInstanceIDNone);
    IMGUICall<void (*)(vo::Vo2ZozObject*)>("DorodEngine.GUIStyle::Cleanup")(styleObject);
}

// A skin stored while its custom styles were still called "customStyles"
// reads them into m_CustomStyles.
TEST_F(IMGUIModuleTest, ASkinStoredUnderTheOlderCustomStylesNameReadsIntoItsCustomStyles)
{
    // Makes an object of the given type and hands it to the fixture, which is why the lambda
    // captures this.
    auto produce = [this](const TypeRecord* type) {
        Object* object = Object::Produce(type, type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        return Own(object);
    };
    // The suite's scripting started before the module, whose style class the
    // field transfers take in when their tables are built.
    RegisterEngineFieldCallbackTables();
    auto* script = static_cast<MonoScript*>(produce(TypeOf<MonoScript>()));
    // Names the class the script stands for. This has to come before AwakeAfterLoad, after which
    // the class is expected to be resolved.
    script->Init(core::string("DorodEngine.IMGUIModule.dll"), core::string("DorodEngine"), core::string("GUISkin"));
    script->AwakeAfterLoad(0);
    ASSERT_NE(script->GetClass(), nullptr);
    auto* stored = static_cast<MonoBehaviour*>(produce(TypeOf<MonoBehaviour>()));
    // Assigning the script gives the behaviour its managed instance, the GUISkin that is filled
    // below.
    stored->AssignScript(PPtr<MonoScript>(script));
    auto* skin = static_cast<DorodEngine::GUISkin_o*>(vo::IsInst(stored->GetInstance(), DorodEngine::GUISkin_o::vo_Class()));
    ASSERT_NE(skin, nullptr);
    skin->m_CustomStyles = DorodEngine::GUISkinStyleArray::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        DorodEngine::GUIStyle_o* style = DorodEngine::NewGUIStyle();
        // Two different names, so the checks at the end notice swapped elements as well as lost
        // ones.
        reinterpret_cast<GUIStyle*>(style->m_NativePtr)->name = i == 0 ? "heading" : "caption";
        skin->m_CustomStyles->At(i) = style;
    }

    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    // The tree describes the object with today's field names; it is then altered to look like that
    // of an older file.
    generator.TransferRoot(*stored);
    bool renamed = false;
    for (TypeTreeIterator field = tree.Root().FirstChild(); !field.IsNull(); field = field.NextSibling())
        if (std::string(field.Name()) == "m_CustomStyles")
        {
            // Only the description changes. The streamed bytes carry no field names, so data
            // written from the current object fits the renamed tree.
            tree.SetName(field, "customStyles");
            renamed = true;
        }
    // Without the rename the test would only read the current layout back and prove nothing about
    // the older name.
    ASSERT_TRUE(renamed);
    const std::vector<uint8_t> data = WriteStreamed(*stored);

    // No script is assigned to this one: it has to come from the stored script reference before
    // the skin's own fields can be read.
    auto* read = static_cast<MonoBehaviour*>(produce(TypeOf<MonoBehaviour>()));
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data.data(), data.data() + data.size());
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    // The reader compares the tree with the fields the object has now. No field is called
    // "customStyles" any more, so the styles arrive only if that name is accepted for
    // m_CustomStyles.
    reader.TransferRoot(*read);
    reader.End();
    auto* readSkin = static_cast<DorodEngine::GUISkin_o*>(vo::IsInst(read->GetInstance(), DorodEngine::GUISkin_o::vo_Class()));
    ASSERT_NE(readSkin, nullptr);
    DorodEngine::GUISkinStyleArray* styles = readSkin->get_customStyles();
    ASSERT_NE(styles, nullptr);
    ASSERT_EQ(vo::ArrayLength(styles), 2u);
    ASSERT_NE(styles->At(0), nullptr);
    ASSERT_NE(styles->At(1), nullptr);
    EXPECT_EQ(reinterpret_cast<GUIStyle*>(styles->At(0)->m_NativePtr)->name, "heading");
    EXPECT_EQ(reinterpret_cast<GUIStyle*>(styles->At(1)->m_NativePtr)->name, "caption");
}

TEST_F(IMGUIBindingsTest, EventRecordsRoundTripAndARecordlessEventRaisesGetRef)
{
    typedef void (*InitFn)(vo::Vo2ZozObject*, int32_t);
    typedef void (*SelfFn)(vo::Vo2ZozObject*);
    typedef int32_t (*GetIntFn)(vo::Vo2ZozObject*);
    typedef void (*SetIntFn)(vo::Vo2ZozObject*, int32_t);
    typedef uint16_t (*GetShortFn)(vo::Vo2ZozObject*);
    typedef void (*SetShortFn)(vo::Vo2ZozObject*, uint16_t);
    IMGUITestHolder_o* event = NewIMGUIHolder();
    // The argument becomes the record's display index, here 3 to differ from the usual 0.
    IMGUICall<InitFn>("DorodEngine.Event::Init")(event, 3);
    GUIEvent* record = reinterpret_cast<GUIEvent*>(event->m_NativePtr);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->displayIndex, 3);
    // A new event is of type ignore until a type is set, so GUI code reacts to nothing by
    // accident.
    EXPECT_EQ(IMGUICall<GetIntFn>("DorodEngine.Event::get_rawType")(event), kGUIEventIgnore);
    IMGUICall<SetIntFn>("DorodEngine.Event::set_type")(event, kGUIStateKeyDown);
    IMGUICall<SetIntFn>("DorodEngine.Event::set_modifiers")(event, 5);
    IMGUICall<SetShortFn>("DorodEngine.Event::set_character")(event, 'q');
    IMGUICall<SetShortFn>("DorodEngine.Event::set_keyCode")(event, 113);
    // Back to display 0, whose GUI state is examined further down.
    IMGUICall<SetIntFn>("DorodEngine.Event::set_displayIndex")(event, 0);
    EXPECT_EQ(IMGUICall<GetIntFn>("DorodEngine.Event::get_type")(event), kGUIStateKeyDown);
    EXPECT_EQ(IMGUICall<GetIntFn>("DorodEngine.Event::get_modifiers")(event), 5);
    EXPECT_EQ(IMGUICall<GetShortFn>("DorodEngine.Event::get_character")(event), 'q');
    EXPECT_EQ(IMGUICall<GetShortFn>("DorodEngine.Event::get_keyCode")(event), 113);
    EXPECT_EQ(IMGUICall<GetIntFn>("DorodEngine.Event::get_clickCount")(event), 0);
    EXPECT_EQ(managedtesting::Utf8(IMGUICall<vo::Vo2ZozString* (*)(vo::Vo2ZozObject*)>(
                  "DorodEngine.Event::get_commandName")(event)),
              "");
    IMGUICall<SelfFn>("DorodEngine.Event::Internal_Use")(event);
    EXPECT_EQ(record->GetType(), kGUIEventUsed);

    // The oldest queued event moves into the record; an empty queue changes
    // nothing.
    typedef bool (*PopFn)(vo::Vo2ZozObject*);
    // With nothing queued the call returns false and the record keeps the used type from the step
    // before.
    EXPECT_FALSE(IMGUICall<PopFn>("DorodEngine.Event::PopEvent")(event));
    EXPECT_EQ(record->GetType(), kGUIEventUsed);
    GUIEvent queued = MakeEvent(kGUIEventMouseDrag);
    queued.SetCommandName("Copy");
    queued.mousePosition = Vector2f(7, 9);
    GetGUIEventManager()->QueueEvent(queued);
    EXPECT_TRUE(IMGUICall<PopFn>("DorodEngine.Event::PopEvent")(event));
    EXPECT_EQ(GetGUIEventManager()->GetEventCount(), 0u);
    Vector2f mouse(0, 0);
    IMGUICall<void (*)(vo::Vo2ZozObject*, Vector2f*)>("DorodEngine.Event::Internal_GetMousePosition")(event, &mouse);
    EXPECT_EQ(mouse, Vector2f(7, 9));
    EXPECT_EQ(std::string(record->GetCommandName()), "Copy");

    // Made current for its display's GUI state, the record is what GUI code reads.
    IMGUICall<void (*)(void*)>("DorodEngine.Event::Internal_SetNativeEvent")(record);
    // The addresses are compared: the state works on the record itself, not on a copy, so a use by
    // GUI code shows in the managed event.
    EXPECT_EQ(&GetGUIState(0)->GetCurrentEvent(), record);
    // Must come before Cleanup, which releases the record; otherwise display 0's state would keep
    // pointing at it.
    GetGUIState(0)->SetExternalEvent(nullptr);
    IMGUICall<SelfFn>("DorodEngine.Event::Cleanup")(event);

    // No record: every instance binding raises GetRef; Cleanup does nothing.
    IMGUITestHolder_o* empty = NewIMGUIHolder();
    // The rows cover both ways to have no record, a holder that was never initialised and a null
    // object, on events, styles and style states. Both must end in the same managed exception.
    const std::vector<std::function<void()>> rows = {
        [&] { IMGUICall<GetIntFn>("DorodEngine.Event::get_rawType")(empty); },
        [&] { IMGUICall<GetIntFn>("DorodEngine.Event::get_type")(empty); },
        [&] { IMGUICall<SetIntFn>("DorodEngine.Event::set_type")(empty, 1); },
        [&] { IMGUICall<SelfFn>("DorodEngine.Event::Internal_Use")(empty); },
        [&] { IMGUICall<PopFn>("DorodEngine.Event::PopEvent")(empty); },
        [&] { IMGUICall<PopFn>("DorodEngine.Event::PopEvent")(nullptr); },
        [&] { IMGUICall<GetIntFn>("DorodEngine.GUIStyle::get_imagePosition")(empty); },
        [&] { IMGUICall<SetIntFn>("DorodEngine.GUIStyle::set_fontSize")(nullptr, 3); },
        [&] {
            using SetObjectFn = void (*)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
            IMGUICall<SetObjectFn>("DorodEngine.GUIStyleState::SetBackgroundInternal")(empty, nullptr);
        },
    };
    // Each row runs on its own under Raised, so one that raises nothing is reported with its index
    // and the rest still run.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(managedtesting::Raised(rows[i]), "System.NullReferenceException: GetRef") << "row " << i;
    EXPECT_EQ(managedtesting::Raised([&] { IMGUICall<SelfFn>("DorodEngine.Event::Cleanup")(empty); }), "");
}

TEST_F(IMGUIBindingsTest, StylesAndStatesReadAndWriteTheirNativeRecords)
{
    IMGUITestHolder_o* styleObject = NewIMGUIHolder();
    IMGUICall<void (*)(vo::Vo2ZozObject*)>("DorodEngine.GUIStyle::Init")(styleObject);
    GUIStyle* style = reinterpret_cast<GUIStyle*>(styleObject->m_NativePtr);
    ASSERT_NE(style, nullptr);
    IMGUICall<void (*)(vo::Vo2ZozObject*, bool)>("DorodEngine.GUIStyle::set_wordWrap")(styleObject, true);
    IMGUICall<void (*)(vo::Vo2ZozObject*, bool)>("DorodEngine.GUIStyle::set_stretchHeight")(styleObject, true);
    IMGUICall<void (*)(vo::Vo2ZozObject*, int32_t)>("DorodEngine.GUIStyle::set_fontSize")(styleObject, 19);
    IMGUICall<void (*)(vo::Vo2ZozObject*, int32_t)>("DorodEngine.GUIStyle::set_alignment")(styleObject, 4);
    // The two components differ in size and sign, so swapped or dropped ones would show when the
    // offset is read back.
    const Vector2f offset(3, -2);
    IMGUICall<void (*)(vo::Vo2ZozObject*, const Vector2f*)>("DorodEngine.GUIStyle::INTERNAL_set_contentOffset")(
        styleObject, &offset);
    EXPECT_TRUE(style->wordWrap != 0 && style->stretchHeight != 0);
    EXPECT_EQ(style->fontSize, 19);
    EXPECT_EQ(style->alignment, 4);
    Vector2f back(0, 0);
    IMGUICall<void (*)(vo::Vo2ZozObject*, Vector2f*)>("DorodEngine.GUIStyle::INTERNAL_get_contentOffset")(styleObject,
                                                                                                         &back);
    EXPECT_EQ(back, offset);
    EXPECT_TRUE(IMGUICall<bool (*)(vo::Vo2ZozObject*)>("DorodEngine.GUIStyle::get_wordWrap")(styleObject));
    void* statePointer = nullptr;
    IMGUICall<void (*)(vo::Vo2ZozObject*, int32_t, void**)>("DorodEngine.GUIStyle::INTERNAL_CALL_GetStyleStatePtr")(
        styleObject, 5, &statePointer);
    // The pointer leads into the style's own array. It belongs to the style, needs no Cleanup and
    // is valid only as long as the style's record.
    EXPECT_EQ(statePointer, &style->states[5]);
    const RectOffset padding{1, 2, 3, 4};
    // The values are copied into the style's slot: the pointer read back below is the style's own,
    // not that of the local padding, and bottom is the last of 1, 2, 3, 4.
    IMGUICall<void (*)(vo::Vo2ZozObject*, int32_t, const void*)>("DorodEngine.GUIStyle::AssignRectOffset")(
        styleObject, kGUIStylePadding, &padding);
    void* offsetPointer = nullptr;
    IMGUICall<void (*)(vo::Vo2ZozObject*, int32_t, void**)>("DorodEngine.GUIStyle::INTERNAL_CALL_GetRectOffsetPtr")(
        styleObject, kGUIStylePadding, &offsetPointer);
    ASSERT_EQ(offsetPointer, &style->offsets[kGUIStylePadding]);
    EXPECT_EQ(static_cast<RectOffset*>(offsetPointer)->bottom, 4);
    EXPECT_EQ(IMGUICall<float (*)()>("DorodEngine.GUISettings::Internal_GetCursorFlashSpeed")(), 2.0f);

    // A state made on its own starts with no background and opaque black.
    IMGUITestHolder_o* stateObject = NewIMGUIHolder();
    IMGUICall<void (*)(vo::Vo2ZozObject*)>("DorodEngine.GUIStyleState::Init")(stateObject);
    GUIStyleState* state = reinterpret_cast<GUIStyleState*>(stateObject->m_NativePtr);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->textColor.a, 1.0f);
    // Any ID other than none will do; it is set so that clearing the background with null makes a
    // visible difference.
    state->background = 1234;
    IMGUICall<void (*)(vo::Vo2ZozObject*, vo::Vo2ZozObject*)>("DorodEngine.GUIStyleState::SetBackgroundInternal")(
        stateObject, nullptr);
    EXPECT_EQ(state->background, kInstanceIDNone);
    EXPECT_EQ(IMGUICall<vo::Vo2ZozObject* (*)(vo::Vo2ZozObject*)>("DorodEngine.GUIStyleState::GetBackgroundInternal")(
                  stateObject),
              nullptr);
    const ColorRGBAf red{1, 0, 0, 0.5f};
    IMGUICall<void (*)(vo::Vo2ZozObject*, const ColorRGBAf*)>("DorodEngine.GUIStyleState::INTERNAL_set_textColor")(
        stateObject, &red);
    EXPECT_EQ(state->textColor.a, 0.5f);

    // The label with a null content warns; with a content it converts it.
    LogCapture log;
    GUIEvent layout = MakeEvent(kGUIStateLayout);
    // No dispatch is running, so the test gives display 0's state its current event itself.
    GetGUIState(0)->SetEvent(layout);
    const Rectf rect(0, 0, 20, 10);
    typedef void (*LabelFn)(const Rectf*, vo::Vo2ZozObject*, void*);
    // The last argument is the native style, not the managed holder, as the wrappers pass style
    // pointers.
    IMGUICall<LabelFn>("DorodEngine.GUI::INTERNAL_CALL_DoLabel")(&rect, nullptr, style);
    EXPECT_EQ(log.Count(LogType_Warning, "GUIContent is null. Use GUIContent.none."), 1u);
    auto* content = static_cast<IMGUITestContent_o*>(vo::ObjectNewChecked(IMGUITestContent_o::vo_Class()));
    content->m_Text = vo::StringNew("Play");
    content->m_Tooltip = vo::StringNew("tip");
    IMGUICall<LabelFn>("DorodEngine.GUI::INTERNAL_CALL_DoLabel")(&rect, content, style);
    // The content is converted into one shared static record that the next conversion overwrites,
    // so its text has to be read before another label is made.
    EXPECT_EQ(GetGUIStaticContent().text, u"Play");
    EXPECT_EQ(GetGUIStaticContent().tooltip, u"tip");
    // One record converts each content in turn: shorter, longer, past its
    // capacity, empty and null texts leave exactly the new text.
    const struct
    {
        const char* text;
        std::u16string expected;
    } texts[] = {{"Go", u"Go"},
                 {"Quit", u"Quit"},
                 {"A much longer label than the record held", u"A much longer label than the record held"},
                 {"Back", u"Back"},
                 {"", u""},
                 {nullptr, u""},
                 {"Play", u"Play"}};
    // The order matters, since each text meets what the last one left. "Go" after "Play" must not
    // end in "ay", and "Back" after the 40-character label must not keep its tail.
    for (const auto& c : texts)
    {
        content->m_Text = c.text != nullptr ? vo::StringNew(c.text) : nullptr;
        IMGUICall<LabelFn>("DorodEngine.GUI::INTERNAL_CALL_DoLabel")(&rect, content, style);
        EXPECT_EQ(GetGUIStaticContent().text, c.expected) << (c.text != nullptr ? c.text : "null");
        // The managed tooltip is never changed in the loop, so it must come through every
        // conversion, also when the text is null.
        EXPECT_EQ(GetGUIStaticContent().tooltip, u"tip");
    }

    IMGUICall<void (*)(vo::Vo2ZozObject*)>("DorodEngine.GUIStyleState::Cleanup")(stateObject);
    IMGUICall<void (*)(vo::Vo2ZozObject*)>("DorodEngine.GUIStyle::Cleanup")(styleObject);
}

TEST_F(IMGUIBindingsTest, UtilityCallsActOnTheCurrentGUIState)
{
    // Outside a dispatch the display stack is empty and the current display is 0, so the calls
    // below work on this state.
    GUIState& state = *GetGUIState(0);
    // Setting the hot control asks the managed capture calls first, again
    // for the same value.
    typedef void (*SetFn)(int32_t);
    IMGUICall<SetFn>("DorodEngine.GUIUtility::Internal_SetHotControl")(5);
    IMGUICall<SetFn>("DorodEngine.GUIUtility::Internal_SetHotControl")(5);
    IMGUICall<SetFn>("DorodEngine.GUIUtility::Internal_SetHotControl")(0);
    // Three sets give three entries: the second 5 asks for the capture again, although the value
    // does not change.
    EXPECT_EQ(g_IMGUIManaged, (std::vector<std::string>{"TakeCapture", "TakeCapture", "RemoveCapture"}));
    IMGUICall<SetFn>("DorodEngine.GUIUtility::Internal_SetKeyboardControl")(9);
    EXPECT_EQ(IMGUICall<int32_t (*)()>("DorodEngine.GUIUtility::Internal_GetKeyboardControl")(), 9);
    EXPECT_EQ(state.GetKeyboardControl(), 9);
    EXPECT_EQ(IMGUICall<int32_t (*)()>("DorodEngine.GUIUtility::Internal_GetHotControl")(), 0);
    EXPECT_EQ(IMGUICall<float (*)()>("DorodEngine.GUIUtility::Internal_GetPixelsPerPoint")(),
              state.GetPixelsPerPoint());

    ControlIDState object;
    GUIEvent layout = MakeEvent(kGUIStateLayout);
    // The order is needed: the state must have an event and an open object state before a control
    // ID can be handed out.
    state.SetEvent(layout);
    state.BeginObjectState(object);
    const int32_t first = IMGUICall<int32_t (*)(int32_t, int32_t)>("DorodEngine.GUIUtility::GetControlID")(12, 2);
    EXPECT_GT(first, 0);
    EXPECT_EQ(IMGUICall<int32_t (*)()>("DorodEngine.GUIUtility::Internal_GetGUIDepth")(), state.GetGUIDepth());
    IMGUICall<void (*)(int32_t)>("DorodEngine.GUI::set_depth")(-3);
    EXPECT_EQ(state.GetSettings().depth, -3);
    // The object state is a local of this test, so the GUI state has to let go of it before the
    // test ends.
    state.EndObjectState();

    // The copy buffer keeps what was stored last.
    using GetStringFn = vo::Vo2ZozString* (*)();
    EXPECT_EQ(managedtesting::Utf8(IMGUICall<GetStringFn>("DorodEngine.GUIUtility::get_systemCopyBuffer")()), "");
    IMGUICall<void (*)(vo::Vo2ZozString*)>("DorodEngine.GUIUtility::set_systemCopyBuffer")(vo::StringNew("clip"));
    EXPECT_EQ(managedtesting::Utf8(IMGUICall<GetStringFn>("DorodEngine.GUIUtility::get_systemCopyBuffer")()), "clip");
    IMGUICall<void (*)(vo::Vo2ZozString*)>("DorodEngine.GUIUtility::set_systemCopyBuffer")(vo::StringNew(""));

    // Windows that do not exist: the zero rectangle, and moving changes nothing.
    Rectf out(1, 1, 1, 1);
    // The rectangle starts as all ones, so the zeros below show that the call wrote to it for the
    // unknown window 4.
    IMGUICall<void (*)(int32_t, Rectf*)>("DorodEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect")(4, &out);
    EXPECT_EQ(out, Rectf(0, 0, 0, 0));
}
} // namespace
