// The canvas update registry's pass over test elements that record their
// calls: one entry per element, depth order in every layout stage,
// registrations and removals while stages run, the sweep of destroyed
// elements, failures logged without stopping the pass (completions too),
// a nested pass skipped, the clippers run between layout and graphics, and
// rectangle intersections.
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Core/ClipperRegistry.h"
#include "Managed/UI/Core/Clipping.h"
#include "Managed/UI/Testing/UITestFixture.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace events_test
{
// What the script log's natives captured since the last call, when an
// engine-less suite bound them.
inline std::vector<CapturedLog> ManagedTestLog()
{
    // Swapping under the lock empties the shared capture and hands each line out once, so a second
    // call returns only what was logged in between.
    std::lock_guard<std::mutex> lock(LogMutex());
    std::vector<CapturedLog> out;
    out.swap(Logged());
    return out;
}
} // namespace events_test

namespace registrytest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

// One "Name.Step" entry for each recorded call, in call order. Tests compare the whole list, so a
// missing, extra or misplaced call fails them.
std::vector<std::string> g_Calls;
// What an element does inside its rebuild of a stage (by element name).
std::map<std::string, std::function<void(int32_t stage)>> g_During;

// Indexed by the stage value that Rebuild receives, so the order must match the enumeration: 0 is
// Prelayout, 1 Layout, 3 PreRender. The bare stage numbers in the hooks below follow the same
// order.
const char* const kStageNames[] = {"Prelayout", "Layout", "PostLayout", "PreRender", "LatePreRender"};

// A test element that is canvas element and clipper in one, so a single recorder shows how
// rebuilds, completions and clipping interleave. IsDestroyed answers from m_Destroyed, which lets
// a case make a queued element count as destroyed by setting a flag.
VO_MANAGED_CLASS(RecordingElement, vo::Object_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    INTERFACES(ICanvasElement_o, IClipper_o),
    FIELD(Public, Transform_o*, m_Transform),
    FIELD(Public, vo::Vo2ZozString*, m_Name),
    FIELD(Public, bool, m_Destroyed),
    // A stage whose rebuild throws (-1 none); 5 throws in LayoutComplete, 6 in GraphicUpdateComplete.
    FIELD(Public, int32_t, m_Throws, -1),
    METHOD(Public, void, Rebuild, (CanvasUpdate_v executing)),
    METHOD(Public | SpecialName, Transform_o*, get_transform, ()),
    METHOD(Public, void, LayoutComplete, ()),
    METHOD(Public, void, GraphicUpdateComplete, ()),
    METHOD(Public, bool, IsDestroyed, ()),
    METHOD(Public, void, PerformClipping, ()),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
VO_DEFINE_TYPE(registrytest::RecordingElement_o);

std::string NameOf(RecordingElement_o* e)
{
    return managedtesting::Utf8(e->m_Name);
}
// Raises a managed exception, the kind a failing element would raise. The cases search the log for
// its text, so the two must change together.
void Throw()
{
    vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "element failed"));
}
void RecordingElement_o::Rebuild(CanvasUpdate_v executing)
{
    const std::string name = NameOf(this);
    // Recorded before the hook and the throw, so a stage that fails still appears in the list, and
    // calls made by the hook are listed after it.
    g_Calls.push_back(name + "." + kStageNames[executing.value__]);
    // Hooks are found by name, so elements that share a name would share the hook.
    if (auto it = g_During.find(name); it != g_During.end())
        it->second(executing.value__);
    if (m_Throws == executing.value__)
        Throw();
}
Transform_o* RecordingElement_o::get_transform()
{
    return m_Transform;
}
void RecordingElement_o::LayoutComplete()
{
    g_Calls.push_back(NameOf(this) + ".LayoutComplete");
    // 5 and 6 lie beyond the stage values 0 to 4, so with them Rebuild does not throw and only the
    // matching completion fails.
    if (m_Throws == 5)
        Throw();
}
void RecordingElement_o::GraphicUpdateComplete()
{
    g_Calls.push_back(NameOf(this) + ".GraphicUpdateComplete");
    if (m_Throws == 6)
        Throw();
}
bool RecordingElement_o::IsDestroyed()
{
    return m_Destroyed;
}
void RecordingElement_o::PerformClipping()
{
    g_Calls.push_back(NameOf(this) + ".Clip");
}
vo::Vo2ZozString* RecordingElement_o::ToString()
{
    return m_Name;
}

// The log lines while it lives: the engine's log by type, and the script
// log's natives where an engine-less suite of this program bound them to its
// capture first (their lines count for any type).
class LogLines
{
public:
    // The captured lines are drained and dropped first, so that only what is logged during this
    // object's lifetime counts.
    LogLines()
    {
        events_test::ManagedTestLog();
        AddLogListener(&LogLines::Listen, this);
    }
    // The listener holds a raw pointer to this object, so it must be removed with the same
    // function and pointer before the object goes.
    ~LogLines() { RemoveLogListener(&LogLines::Listen, this); }
    // The engine's log pushes its lines through Listen, while the script capture has to be
    // fetched; hence the gathering before every answer.
    size_t Count()
    {
        Gather();
        return m_Lines.size();
    }
    bool Contains(LogType type, const char* fragment)
    {
        Gather();
        for (const auto& [t, text] : m_Lines)
            if ((t == type || t == kCapturedAnyType) && text.find(fragment) != std::string::npos)
                return true;
        return false;
    }

private:
    // Self is the pointer given to AddLogListener. A null message is stored as empty text, because
    // building a std::string from null is undefined.
    static void Listen(LogType type, const char* message, void* self)
    {
        static_cast<LogLines*>(self)->m_Lines.emplace_back(type, message != nullptr ? message : "");
    }
    // Draining takes the lines away from any other LogLines alive at the time, so an outer one
    // must be read before an inner one is made.
    void Gather()
    {
        for (const auto& entry : events_test::ManagedTestLog())
            m_Lines.emplace_back(kCapturedAnyType, entry.text);
    }
    static constexpr LogType kCapturedAnyType = static_cast<LogType>(-1);
    std::vector<std::pair<LogType, std::string>> m_Lines;
};

// Casts in two steps by way of the object base type, the same route the clipper test takes to
// IClipper_o. A static_cast checks nothing at run time, so the element must really implement the
// interface.
ICanvasElement_o* AsElement(RecordingElement_o* e)
{
    return static_cast<ICanvasElement_o*>(static_cast<vo::Vo2ZozObject*>(e));
}

// Starts and ends every test with drained queues, no hooks and an empty call list, since the
// registry and the two globals outlive a single test.
class CanvasUpdateRegistryTest : public uitest::UITest
{
public:
    void SetUp() override
    {
        uitest::UITest::SetUp();
        // The singleton must exist before the send below: making it is what subscribes the pass,
        // and without it nothing would be flushed.
        CanvasUpdateRegistry_o::get_instance();
        // Whatever an earlier suite left queued goes now.
        Canvas_o::SendWillRenderCanvases();
        // Cleared after the flush, so that calls made by leftover elements do not enter this
        // test's list.
        g_Calls.clear();
        g_During.clear();
    }
    void TearDown() override
    {
        // The hooks go before the flush. They hold pointers to the test's elements and would
        // otherwise run again for whatever is still queued.
        g_During.clear();
        Canvas_o::SendWillRenderCanvases();
        g_Calls.clear();
        uitest::UITest::TearDown();
    }

    // An element named name, with a transform at depth levels below a new root.
    RecordingElement_o* Element(const char* name, int depth = 0)
    {
        auto* e = Keep(vo::New<RecordingElement_o>());
        e->m_Name = vo::StringNew(name);
        GameObject_o* go = MakeObject(name);
        // Each turn hangs a new object below the last, so depth 2 makes three objects and the
        // element gets the transform of the lowest. Every call builds its own chain, so two
        // elements are never related; only their number of ancestors can order them.
        for (int i = 0; i < depth; ++i)
            go = MakeObject(name, go);
        e->m_Transform = go->get_transform();
        return e;
    }
    // Passes on whether the element was newly queued, which the cases check for duplicates and
    // refusals.
    static bool Layout(RecordingElement_o* e)
    {
        return CanvasUpdateRegistry_o::TryRegisterCanvasElementForLayoutRebuild(AsElement(e));
    }
    static bool Graphic(RecordingElement_o* e)
    {
        return CanvasUpdateRegistry_o::TryRegisterCanvasElementForGraphicRebuild(AsElement(e));
    }
    static void Pass() { Canvas_o::SendWillRenderCanvases(); }
};

using Calls = std::vector<std::string>;

// Runs a table of cases, each with one pass, and compares the full call list, the log and the
// state left behind.
TEST_F(CanvasUpdateRegistryTest, APassRebuildsEachQueuedElementOncePerStageInItsOrder)
{
    struct Case
    {
        const char* what;
        std::function<void(CanvasUpdateRegistryTest&)> arrange;
        Calls expected;
        // At most one of error and exception is set in a case. It is a fragment that the single
        // expected log line must contain; with both null the pass must log nothing.
        const char* error = nullptr;
        const char* exception = nullptr;
    };
    const std::vector<Case> cases = {
        {"a second registration is refused and changes nothing",
         [](CanvasUpdateRegistryTest& t) {
             RecordingElement_o* a = t.Element("A");
             EXPECT_TRUE(Layout(a));
             EXPECT_FALSE(Layout(a));
             // The two queues are separate: being queued for layout does not stop the element from
             // being queued for graphics.
             EXPECT_TRUE(Graphic(a));
             EXPECT_FALSE(Graphic(a));
         },
         {"A.Prelayout", "A.Layout", "A.PostLayout", "A.LayoutComplete", "A.PreRender", "A.LatePreRender",
          "A.GraphicUpdateComplete"}},
        {"parents before children in every layout stage",
         [](CanvasUpdateRegistryTest& t) {
             // Queued deepest first, so the expected order can come only from the sort by depth.
             Layout(t.Element("Child", 3));
             Layout(t.Element("Parent", 2));
             Layout(t.Element("Root", 0));
         },
         {"Root.Prelayout", "Parent.Prelayout", "Child.Prelayout", "Root.Layout", "Parent.Layout", "Child.Layout",
          "Root.PostLayout", "Parent.PostLayout", "Child.PostLayout", "Root.LayoutComplete",
          "Parent.LayoutComplete", "Child.LayoutComplete"}},
        {"an element queued during Layout is rebuilt in the rest of the layout stages",
         [](CanvasUpdateRegistryTest& t) {
             RecordingElement_o* a = t.Element("A");
             RecordingElement_o* b = t.Element("B", 1);
             Layout(a);
             // The hook runs after arrange has returned, so it captures the element pointer by
             // value. B has missed Prelayout by then, but still gets Layout in the stage that
             // queued it.
             g_During["A"] = [b](int32_t stage) {
                 if (stage == 1)
                 {
                         EXPECT_TRUE(Layout(b));
                 }
             };
         },
         {"A.Prelayout", "A.Layout", "B.Layout", "A.PostLayout", "B.PostLayout", "A.LayoutComplete",
          "B.LayoutComplete"}},
        {"a graphic registration during the graphic stages is refused with an error",
         [](CanvasUpdateRegistryTest& t) {
             RecordingElement_o* a = t.Element("A");
             Graphic(a);
             // A is queued already, so a false result alone would prove little. A plain duplicate
             // logs nothing, as the first case shows, so the expected error line proves that the
             // running stage is what refuses.
             g_During["A"] = [a](int32_t stage) {
                 if (stage == 3)
                 {
                         EXPECT_FALSE(Graphic(a));
                 }
             };
         },
         {"A.PreRender", "A.LatePreRender", "A.GraphicUpdateComplete"},
         "Graphic rebuild of A refused"},
        {"a graphic registration during layout is rebuilt in the same pass",
         [](CanvasUpdateRegistryTest& t) {
             RecordingElement_o* a = t.Element("A");
             Layout(a);
             // The graphic queue is idle while layout runs, so it accepts A and its stages follow
             // later in this pass.
             g_During["A"] = [a](int32_t stage) {
                 if (stage == 1)
                 {
                         EXPECT_TRUE(Graphic(a));
                 }
             };
         },
         {"A.Prelayout", "A.Layout", "A.PostLayout", "A.LayoutComplete", "A.PreRender", "A.LatePreRender",
          "A.GraphicUpdateComplete"}},
        {"a removal during layout is refused and the element still completes",
         [](CanvasUpdateRegistryTest& t) {
             RecordingElement_o* a = t.Element("A");
             Layout(a);
             g_During["A"] = [a](int32_t stage) {
                 if (stage == 1)
                     CanvasUpdateRegistry_o::UnRegisterCanvasElementForRebuild(AsElement(a));
             };
         },
         // The removal is refused from the layout queue; from the (idle) graphic queue it completes at once.
         {"A.Prelayout", "A.Layout", "A.GraphicUpdateComplete", "A.PostLayout", "A.LayoutComplete"},
         "A cannot leave the rebuild queues"},
        {"a removal between passes completes the element and leaves the queues",
         [](CanvasUpdateRegistryTest& t) {
             RecordingElement_o* a = t.Element("A");
             Layout(a);
             Graphic(a);
             // The completions are called here and not by the pass, which then finds both queues
             // empty. Each therefore appears once.
             CanvasUpdateRegistry_o::UnRegisterCanvasElementForRebuild(AsElement(a));
         },
         {"A.LayoutComplete", "A.GraphicUpdateComplete"}},
        {"a destroyed element is swept with its completions and never rebuilt",
         [](CanvasUpdateRegistryTest& t) {
             RecordingElement_o* a = t.Element("A");
             Layout(a);
             Graphic(a);
             // Marked after queueing, so that the element is in both queues when the pass starts
             // and its sweep has to find it.
             a->m_Destroyed = true;
         },
         {"A.LayoutComplete", "A.GraphicUpdateComplete"}},
        {"a throwing Prelayout is logged and still asked for the later stages",
         [](CanvasUpdateRegistryTest& t) {
             RecordingElement_o* a = t.Element("A");
             // 0 is Prelayout. The exception costs only that one call, so Layout and PostLayout
             // are still recorded.
             a->m_Throws = 0;
             Layout(a);
         },
         {"A.Prelayout", "A.Layout", "A.PostLayout", "A.LayoutComplete"},
         nullptr,
         "element failed"},
        {"a throwing layout completion is logged and the graphic stages still run",
         [](CanvasUpdateRegistryTest& t) {
             RecordingElement_o* a = t.Element("A");
             RecordingElement_o* b = t.Element("B");
             // A fails in LayoutComplete ahead of B, so B's completion shows that the loop goes
             // on, and B's graphic entries show that the later stages still run.
             a->m_Throws = 5;
             Layout(a);
             Layout(b);
             Graphic(b);
         },
         {"A.Prelayout", "B.Prelayout", "A.Layout", "B.Layout", "A.PostLayout", "B.PostLayout",
          "A.LayoutComplete", "B.LayoutComplete", "B.PreRender", "B.LatePreRender", "B.GraphicUpdateComplete"},
         nullptr,
         "element failed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All cases run inside one test, where SetUp has run only once, so each has to clear the
        // globals itself.
        g_Calls.clear();
        g_During.clear();
        // Made before arrange, so that lines logged while registering or removing count as well.
        LogLines log;
        c.arrange(*this);
        Pass();
        EXPECT_EQ(c.expected, g_Calls);
        // Each expectation that is set adds one, so the total is 0 or 1. It covers lines of every
        // type, and an unexpected warning fails the case too.
        EXPECT_EQ(size_t(c.error != nullptr) + size_t(c.exception != nullptr), log.Count());
        if (c.error != nullptr)
        {
            EXPECT_TRUE(log.Contains(LogType_Error, c.error));
        }
        if (c.exception != nullptr)
        {
            EXPECT_TRUE(log.Contains(LogType_Exception, c.exception));
        }
        // Checked after every case, since the failing and refusing ones must leave the flags
        // cleared and the queues empty too.
        EXPECT_FALSE(CanvasUpdateRegistry_o::IsRebuildingLayout());
        EXPECT_FALSE(CanvasUpdateRegistry_o::IsRebuildingGraphics());
        EXPECT_EQ(0, CanvasUpdateRegistry_o::get_instance()->layoutQueue()->Count());
        EXPECT_EQ(0, CanvasUpdateRegistry_o::get_instance()->graphicQueue()->Count());
    }
}

// Fails the last step of a pass, then checks that no flag stayed set: a leftover one would make
// the registration or the removal below be refused with an error.
TEST_F(CanvasUpdateRegistryTest, AfterAThrowingCompletionTheNextPassStillRegistersAndRemoves)
{
    RecordingElement_o* a = Element("A");
    a->m_Throws = 6;
    Graphic(a);
    {
        LogLines log;
        Pass();
        EXPECT_TRUE(log.Contains(LogType_Exception, "element failed"));
    }
    EXPECT_FALSE(CanvasUpdateRegistry_o::IsRebuildingGraphics());
    // The removal below calls the completions itself, so the element must stop throwing first.
    a->m_Throws = -1;
    g_Calls.clear();
    LogLines log;
    EXPECT_TRUE(Graphic(a));
    CanvasUpdateRegistry_o::UnRegisterCanvasElementForRebuild(AsElement(a));
    Pass();
    EXPECT_EQ(0u, log.Count());
    // LayoutComplete appears although A was queued for graphics only: a removal completes the
    // element for both queues. The absence of PreRender shows that the pass found nothing left.
    EXPECT_EQ((Calls{"A.LayoutComplete", "A.GraphicUpdateComplete"}), g_Calls);
}

TEST_F(CanvasUpdateRegistryTest, APassReachedInsideAPassIsSkippedWithOneWarningPerRun)
{
    RecordingElement_o* a = Element("A");
    RecordingElement_o* b = Element("B");
    // B is queued before the forced update, so a nested pass that did run would have work to do
    // and would add extra entries to the list.
    g_During["A"] = [b](int32_t stage) {
        if (stage == 1)
        {
            Layout(b);
            Canvas_o::ForceUpdateCanvases();
        }
    };
    Layout(a);
    LogLines log;
    Pass();
    EXPECT_EQ((Calls{"A.Prelayout", "A.Layout", "B.Layout", "A.PostLayout", "B.PostLayout", "A.LayoutComplete",
                     "B.LayoutComplete"}),
              g_Calls);
    // The warning comes once per run (an earlier test may have had it).
    EXPECT_LE(log.Count(), 1u);
    // A's hook is still in place and forces a second nested pass. By now the warning has been
    // given, so this time none may come.
    Layout(a);
    // The first LogLines is still alive but has been counted already, so the lines dropped here
    // are not missed.
    LogLines again;
    Pass();
    EXPECT_EQ(0u, again.Count());
}

TEST_F(CanvasUpdateRegistryTest, ClippersRunOnceEachBetweenTheLayoutAndTheGraphicStages)
{
    RecordingElement_o* a = Element("A");
    // Never queued for a rebuild, so the only entry it can add is its clipping.
    RecordingElement_o* clipper = Element("Clipper");
    auto* asClipper = static_cast<IClipper_o*>(static_cast<vo::Vo2ZozObject*>(clipper));
    ClipperRegistry_o::Register(asClipper);
    // The second registration must not lead to a second Clip entry, and the null one must add
    // nothing.
    ClipperRegistry_o::Register(asClipper);
    ClipperRegistry_o::Register(nullptr);
    Layout(a);
    Graphic(a);
    Pass();
    // The clipper registry outlives the test, so the clipper has to leave it or later passes would
    // go on running it.
    ClipperRegistry_o::Unregister(asClipper);
    EXPECT_EQ((Calls{"A.Prelayout", "A.Layout", "A.PostLayout", "A.LayoutComplete", "Clipper.Clip", "A.PreRender",
                     "A.LatePreRender", "A.GraphicUpdateComplete"}),
              g_Calls);
    EXPECT_EQ(0, ClipperRegistry_o::get_instance()->Count());
}

// Needs no fixture, since the function works on its arguments alone.
TEST(Clipping, RectanglesThatOnlyTouchIntersectWithZeroWidthAndDisjointOnesInNothing)
{
    struct Case
    {
        Rect_v a, b, expected;
    };
    // In the second case x runs from 0 to 10 and from 10 to 15, so the result starts at 10 with
    // width 0 and keeps its height of 5. In the fourth the larger start, 20, lies past the smaller
    // end, 10, which gives all zeros.
    const Case cases[] = {
        {MakeRect(0, 0, 10, 10), MakeRect(5, 5, 10, 10), MakeRect(5, 5, 5, 5)},
        {MakeRect(0, 0, 10, 10), MakeRect(10, 0, 5, 5), MakeRect(10, 0, 0, 5)},
        {MakeRect(0, 0, 10, 10), MakeRect(2, 10, 3, 3), MakeRect(2, 10, 3, 0)},
        {MakeRect(0, 0, 10, 10), MakeRect(20, 20, 5, 5), MakeRect(0, 0, 0, 0)},
        {MakeRect(-50, -50, 100, 100), MakeRect(-10, -20, 5, 5), MakeRect(-10, -20, 5, 5)},
    };
    for (const Case& c : cases)
    {
        const Rect_v r = Clipping_o::RectIntersect(c.a, c.b);
        // Exact comparison works because these small whole numbers and their sums are exact in a
        // float.
        EXPECT_EQ(c.expected.m_XMin, r.m_XMin);
        EXPECT_EQ(c.expected.m_YMin, r.m_YMin);
        EXPECT_EQ(c.expected.m_Width, r.m_Width);
        EXPECT_EQ(c.expected.m_Height, r.m_Height);
    }
}
} // namespace registrytest
