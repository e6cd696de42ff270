// The dispatcher over real game objects and the test recorder: who is
// called, in which order, what a failing handler changes, and that a warm
// dispatch allocates nothing.
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/Testing/UIEventRecorder.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace DorodEngine;
using namespace DorodEngine::UI;

namespace executeeventstest
{
// A managed component that is no behaviour (it cannot be switched off) and
// handles pointer-down.
VO_MANAGED_CLASS(PlainDownHandler, DorodEngine::Component_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    INTERFACES(IPointerDownHandler_o),
    METHOD(Public, void, OnPointerDown, (PointerEventData_o * eventData)));
VO_DEFINE_TYPE(executeeventstest::PlainDownHandler_o);
// The body stays empty because the tests use this type just for questions about it: whether it is
// eligible for a kind and which interface it can be cast to.
void PlainDownHandler_o::OnPointerDown(PointerEventData_o*) {}

// Raises a managed exception for a handler to fail with. The throwing case of the dispatch table
// searches the log for this same text, so the two have to change together.
[[noreturn]] void Throw()
{
    vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "handler failed"));
}
} // namespace executeeventstest

// Gives the tests an empty recorder log and one pointer event with no event system behind it. The
// base fixture is set up first and torn down last, so the log is cleared while the base is still
// in place.
class ExecuteEventsTest : public uitest::UITest
{
protected:
    void SetUp() override
    {
        uitest::UITest::SetUp();
        uitest::ClearRecordedEvents();
        // The cast gives the null a pointer type for the constructor's event system argument. The
        // result is stored in a raw member and used for the whole test, hence the Keep around it.
        m_Pointer = Keep(vo::New<PointerEventData_o>(static_cast<EventSystem_o*>(nullptr)));
    }
    void TearDown() override
    {
        uitest::ClearRecordedEvents();
        uitest::UITest::TearDown();
    }
    uitest::UIEventRecorder_o* Recorder(GameObject_o* go) { return Add<uitest::UIEventRecorder_o>(go); }
    // Sends pointer-down to the target alone, without climbing, and returns what the dispatcher
    // answered. The data parameter has the base type so that a case can pass data that is not
    // pointer data; null stands for m_Pointer.
    bool Down(GameObject_o* target, BaseEventData_o* data = nullptr)
    {
        return ExecuteEvents_Execute<IPointerDownHandler_o>(target, data != nullptr ? data : m_Pointer,
                                                            ExecuteEvents_o::pointerDownHandler());
    }
    PointerEventData_o* m_Pointer = nullptr;
};

namespace
{
// Picks the exception entries out of a capture, in the order they were logged. Entries of other
// types are dropped, so an ordinary message does not upset the count of failures.
std::vector<std::string> ExceptionsIn(const LogCapture& log)
{
    std::vector<std::string> out;
    for (const CapturedLogEntry& entry : log.Entries())
        if (entry.type == LogType_Exception)
            out.push_back(entry.message);
    return out;
}
} // namespace

// One dispatch case: builds its objects, runs the dispatch and says what it
// answered; then the recorder's log and the exceptions logged are compared.
struct DispatchCase
{
    const char* name;
    // Runs inside the loop below, while that case's log capture exists, and not when the table is
    // built.
    std::function<std::string()> run;
    // A text and not a bool, because some cases answer with an object's name or with several
    // answers joined by commas, such as "true,true".
    std::string answer;
    // The recorder entries expected, written as kind, colon, object name, in the order of the
    // calls.
    std::vector<std::string> calls;
    // Fragments of the exception entries logged, in order.
    std::vector<std::string> exceptions;
};

// The cases run one after another in a single fixture and share m_Pointer. Their lambdas capture
// the local helpers by reference, so the table must not be kept beyond this function.
TEST_F(ExecuteEventsTest, DispatchCases)
{
    auto yes = [](bool b) { return std::string(b ? "true" : "false"); };
    // Turns the object a walk returned into text, with "null" for no object. The name's characters
    // are narrowed one by one, which is enough for the plain ASCII names used here.
    auto nameOf = [](GameObject_o* go) {
        if (go == nullptr)
            return std::string("null");
        std::string text;
        vo::Vo2ZozString* name = go->get_name();
        for (int32_t i = 0; i < name->length; ++i)
            text.push_back(static_cast<char>(name->chars[i]));
        return text;
    };
    const std::vector<DispatchCase> cases = {
        {"a null target has no handlers", [&] { return yes(Down(nullptr)); }, "false", {}, {}},
        {"an inactive target is not called",
         [&] {
             GameObject_o* a = MakeObject("A", nullptr, false);
             // The recorder itself is left enabled, so the missing call comes from the state of
             // its object and not from the recorder.
             Recorder(a);
             return yes(Down(a));
         },
         "false", {}, {}},
        {"an object without handlers of the kind",
         [&] { return yes(Down(MakeObject("A"))); }, "false", {}, {}},
        {"a disabled behaviour is skipped, the enabled one after it called",
         [&] {
             GameObject_o* a = MakeObject("A");
             // Two recorders on one object write the same text, "PointerDown:A". One entry in the
             // log therefore means that one of them was skipped.
             Recorder(a)->set_enabled(false);
             Recorder(a);
             return yes(Down(a));
         },
         "true", {"PointerDown:A"}, {}},
        {"a destroyed target is null",
         [&] {
             GameObject_o* a = MakeObject("A");
             Recorder(a);
             // The C++ pointer keeps its value after this, so the dispatcher is handed something
             // that is not nullptr. It must still answer false, with no call and no logged
             // exception.
             DorodEngine::Object_o::DestroyImmediate(a);
             return yes(Down(a));
         },
         "false", {}, {}},
        {"a throwing first handler: the second still runs and the dispatch answers true",
         [&] {
             GameObject_o* a = MakeObject("A");
             // The first recorder's entry is expected although its action throws, so the log holds
             // two entries from this one dispatch. The exception must end up in the log and must
             // not leave Down.
             uitest::SetRecorderAction(Recorder(a), [](const std::string&, BaseEventData_o*) { executeeventstest::Throw(); });
             Recorder(a);
             return yes(Down(a));
         },
         "true", {"PointerDown:A", "PointerDown:A"}, {"handler failed"}},
        {"a handler disabling the next: the next is still called in this dispatch",
         [&] {
             GameObject_o* a = MakeObject("A");
             uitest::UIEventRecorder_o* first = Recorder(a);
             uitest::UIEventRecorder_o* second = Recorder(a);
             // Eligibility is settled before the first handler runs. The first dispatch calls both
             // recorders although the second is switched off on the way, and the next dispatch
             // calls just the first: 2 + 1 = 3 entries.
             uitest::SetRecorderAction(first, [second](const std::string&, BaseEventData_o*) { second->set_enabled(false); });
             const bool first_ = Down(a);
             const bool again = Down(a);
             return yes(first_) + "," + yes(again);
         },
         "true,true", {"PointerDown:A", "PointerDown:A", "PointerDown:A"}, {}},
        {"plain event data for a pointer kind: the handler is found, the data refused",
         [&] {
             GameObject_o* a = MakeObject("A");
             Recorder(a);
             // The answer tells whether a handler was found, not whether it ran, so it is true
             // here. The data's type is checked before the recorder is reached, which leaves the
             // calls empty and gives one logged exception naming both types.
             return yes(Down(a, vo::New<BaseEventData_o>(static_cast<EventSystem_o*>(nullptr))));
         },
         "true", {},
         {"ArgumentException", "DorodEngine.UI.BaseEventData", "DorodEngine.UI.PointerEventData"}},
        {"a null function: the failure is logged as a handler's",
         [&] {
             GameObject_o* a = MakeObject("A");
             Recorder(a);
             // With a handler present the answer stays true. The failed call through the null
             // function is caught and logged like a handler's own exception and does not reach the
             // caller.
             return yes(ExecuteEvents_Execute<IPointerDownHandler_o>(a, m_Pointer, nullptr));
         },
         "true", {}, {"NullReferenceException"}},
        {"up the hierarchy: only the nearest object with handlers is called",
         [&] {
             GameObject_o* grandparent = MakeObject("Grandparent");
             GameObject_o* parent = MakeObject("Parent", grandparent);
             GameObject_o* child = MakeObject("Child", parent);
             Recorder(grandparent);
             Recorder(parent);
             // The walk starts at the child, finds nothing there, and stops at the parent. It
             // returns the object that handled the event, and the grandparent's recorder must stay
             // silent.
             return nameOf(ExecuteEvents_ExecuteHierarchy<IPointerDownHandler_o>(child, m_Pointer,
                                                                                  ExecuteEvents_o::pointerDownHandler()));
         },
         "Parent", {"PointerDown:Parent"}, {}},
        {"up the hierarchy of a chain without handlers",
         [&] {
             GameObject_o* parent = MakeObject("Parent");
             GameObject_o* child = MakeObject("Child", parent);
             // With no handler on the child or its parent, the walk runs off the root and answers
             // null.
             return nameOf(ExecuteEvents_ExecuteHierarchy<IPointerDownHandler_o>(child, m_Pointer,
                                                                                  ExecuteEvents_o::pointerDownHandler()));
         },
         "null", {}, {}},
        {"finding the handler calls nothing; a disabled one does not count",
         [&] {
             GameObject_o* grandparent = MakeObject("Grandparent");
             GameObject_o* parent = MakeObject("Parent", grandparent);
             GameObject_o* child = MakeObject("Child", parent);
             Recorder(grandparent);
             Recorder(parent)->set_enabled(false);
             // The search passes over the parent, whose recorder is disabled, and reaches the
             // grandparent. CanHandleEvent looks at the given object alone, so it is false for the
             // child even though an ancestor would handle the event.
             return nameOf(ExecuteEvents_GetEventHandler<IPointerDownHandler_o>(child)) + "," +
                    nameOf(ExecuteEvents_GetEventHandler<IPointerDownHandler_o>(nullptr)) + "," +
                    yes(ExecuteEvents_CanHandleEvent<IPointerDownHandler_o>(child));
         },
         "Grandparent,null,false", {}, {}},
        {"a nested dispatch from a handler, and a nested hierarchy walk",
         [&] {
             GameObject_o* top = MakeObject("Top");
             GameObject_o* middle = MakeObject("Middle", top);
             GameObject_o* bottom = MakeObject("Bottom", middle);
             GameObject_o* otherTop = MakeObject("OtherTop");
             GameObject_o* other = MakeObject("Other", otherTop);
             Recorder(top);
             Recorder(otherTop);
             uitest::UIEventRecorder_o* handler = Recorder(middle);
             // A local copy for the lambda below: [=] would capture this and read the member
             // through it, not copy the member's value.
             PointerEventData_o* pointer = m_Pointer;
             uitest::SetRecorderAction(handler, [=](const std::string& kind, BaseEventData_o*) {
                 // The action runs for whichever kind the recorder receives, so it has to pick out
                 // the one that starts the nested dispatches.
                 if (kind != "PointerDown")
                     return;
                 // The object has no recorder and Execute does not climb, so this adds no entry.
                 // The click that follows does climb and is logged at OtherTop.
                 ExecuteEvents_Execute<IPointerUpHandler_o>(other, pointer, ExecuteEvents_o::pointerUpHandler());
                 ExecuteEvents_ExecuteHierarchy<IPointerClickHandler_o>(other, pointer,
                                                                        ExecuteEvents_o::pointerClickHandler());
             });
             // Both nested calls run in the middle of this walk. Its result must still be Middle
             // and Top must stay uncalled, which would fail if the calls disturbed each other's
             // working state.
             return nameOf(ExecuteEvents_ExecuteHierarchy<IPointerDownHandler_o>(bottom, pointer,
                                                                                  ExecuteEvents_o::pointerDownHandler()));
         },
         "Middle", {"PointerDown:Middle", "PointerClick:OtherTop"}, {}},
    };
    for (const DispatchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        uitest::ClearRecordedEvents();
        // A capture of its own per case, so an exception logged by one case is not counted in the
        // next.
        LogCapture log;
        // The dispatch happens in this line, so it has to come before the comparisons of the calls
        // and the exceptions.
        EXPECT_EQ(c.answer, c.run());
        EXPECT_EQ(c.calls, uitest::RecordedEvents());
        const std::vector<std::string> exceptions = ExceptionsIn(log);
        if (c.exceptions.empty())
            EXPECT_TRUE(exceptions.empty()) << (exceptions.empty() ? "" : exceptions[0]);
        else
        {
            // A case's fragments are sought in one entry: the three of the plain data case must
            // all stand in the same message. The assertion leaves the test on a wrong count, since
            // the first entry is read next.
            ASSERT_EQ(1u, exceptions.size());
            for (const std::string& fragment : c.exceptions)
                EXPECT_NE(std::string::npos, exceptions[0].find(fragment)) << exceptions[0] << " lacks " << fragment;
        }
        uitest::ClearRecordedEvents();
    }
}

// One recorder handles the whole table of kinds and logs which operation was invoked. A function
// wired to the wrong operation would still find a handler and answer true, but the logged kind
// would differ.
TEST_F(ExecuteEventsTest, EachKindsFunctionCallsItsOwnOperationWithItsData)
{
    // Which of the three event data objects a kind is sent with.
    enum class DataKind { Pointer, Base, Axis };
    struct KindCase
    {
        const char* kind;
        // A plain function pointer, so that instantiations for different handler interfaces fit in
        // one table.
        bool (*execute)(GameObject_o*, BaseEventData_o*, EventFunction1_o*);
        // The getter and not its result, so that the loop can call it twice and compare what it
        // hands out.
        EventFunction1_o* (*function)();
        DataKind data;
    };
    const KindCase kinds[] = {
        {"PointerEnter", &ExecuteEvents_Execute<IPointerEnterHandler_o>, &ExecuteEvents_o::pointerEnterHandler, DataKind::Pointer},
        {"PointerExit", &ExecuteEvents_Execute<IPointerExitHandler_o>, &ExecuteEvents_o::pointerExitHandler, DataKind::Pointer},
        {"PointerDown", &ExecuteEvents_Execute<IPointerDownHandler_o>, &ExecuteEvents_o::pointerDownHandler, DataKind::Pointer},
        {"PointerUp", &ExecuteEvents_Execute<IPointerUpHandler_o>, &ExecuteEvents_o::pointerUpHandler, DataKind::Pointer},
        {"PointerClick", &ExecuteEvents_Execute<IPointerClickHandler_o>, &ExecuteEvents_o::pointerClickHandler, DataKind::Pointer},
        {"InitializePotentialDrag", &ExecuteEvents_Execute<IInitializePotentialDragHandler_o>, &ExecuteEvents_o::initializePotentialDragHandler, DataKind::Pointer},
        {"BeginDrag", &ExecuteEvents_Execute<IBeginDragHandler_o>, &ExecuteEvents_o::beginDragHandler, DataKind::Pointer},
        {"Drag", &ExecuteEvents_Execute<IDragHandler_o>, &ExecuteEvents_o::dragHandler, DataKind::Pointer},
        {"EndDrag", &ExecuteEvents_Execute<IEndDragHandler_o>, &ExecuteEvents_o::endDragHandler, DataKind::Pointer},
        {"Drop", &ExecuteEvents_Execute<IDropHandler_o>, &ExecuteEvents_o::dropHandler, DataKind::Pointer},
        {"Scroll", &ExecuteEvents_Execute<IScrollHandler_o>, &ExecuteEvents_o::scrollHandler, DataKind::Pointer},
        {"UpdateSelected", &ExecuteEvents_Execute<IUpdateSelectedHandler_o>, &ExecuteEvents_o::updateSelectedHandler, DataKind::Base},
        {"Select", &ExecuteEvents_Execute<ISelectHandler_o>, &ExecuteEvents_o::selectHandler, DataKind::Base},
        {"Deselect", &ExecuteEvents_Execute<IDeselectHandler_o>, &ExecuteEvents_o::deselectHandler, DataKind::Base},
        {"Move", &ExecuteEvents_Execute<IMoveHandler_o>, &ExecuteEvents_o::moveHandler, DataKind::Axis},
        {"Submit", &ExecuteEvents_Execute<ISubmitHandler_o>, &ExecuteEvents_o::submitHandler, DataKind::Base},
        {"Cancel", &ExecuteEvents_Execute<ICancelHandler_o>, &ExecuteEvents_o::cancelHandler, DataKind::Base}
    };
    GameObject_o* a = MakeObject("A");
    Recorder(a);
    auto* base = vo::New<BaseEventData_o>(static_cast<EventSystem_o*>(nullptr));
    auto* axis = vo::New<AxisEventData_o>(static_cast<EventSystem_o*>(nullptr));
    for (const KindCase& k : kinds)
    {
        SCOPED_TRACE(k.kind);
        uitest::ClearRecordedEvents();
        // The branches are cast to the base type because a conditional expression needs one common
        // type for pointer, axis and base data.
        BaseEventData_o* data = k.data == DataKind::Pointer ? static_cast<BaseEventData_o*>(m_Pointer)
                                : k.data == DataKind::Axis  ? static_cast<BaseEventData_o*>(axis)
                                                            : base;
        EXPECT_TRUE(k.execute(a, data, k.function()));
        // The whole log is compared, so a kind that also triggered a second operation would fail
        // here.
        EXPECT_EQ(std::vector<std::string>{std::string(k.kind) + ":A"}, uitest::RecordedEvents());
        // The same function is handed out every time.
        EXPECT_EQ(k.function(), k.function());
    }
}

TEST_F(ExecuteEventsTest, EligibilityAndTheHandlerListsArguments)
{
    // A component that is no behaviour is always eligible; one that does
    // not implement the kind never is.
    auto* plain = vo::New<executeeventstest::PlainDownHandler_o>();
    EXPECT_TRUE(ExecuteEvents_ShouldSendToComponent<IPointerDownHandler_o>(plain));
    EXPECT_FALSE(ExecuteEvents_ShouldSendToComponent<IPointerUpHandler_o>(plain));

    try
    {
        ExecuteEvents_GetEventList<IPointerDownHandler_o>(MakeObject("A"), nullptr);
        // Reached when the call above did not throw; without it a missing exception would pass
        // unnoticed.
        ADD_FAILURE() << "a null results list was taken";
    }
    catch (const vo::ManagedException& e)
    {
        vo::Vo2ZozException* exception = e.GetException();
        // Compares the exact class: an exception of a class derived from it would not match.
        EXPECT_EQ(vo::corlib::ArgumentNullException(), exception->klass);
        std::string message;
        for (int32_t i = 0; i < exception->message->length; ++i)
            message.push_back(static_cast<char>(exception->message->chars[i]));
        // The message must name the parameter that was null.
        EXPECT_NE(std::string::npos, message.find("results")) << message;
    }

    try
    {
        // Missing data raises a null reference error, unlike data of the wrong type, which the
        // dispatch table expects as an ArgumentException.
        ExecuteEvents_ValidateEventData<PointerEventData_o>(nullptr);
        ADD_FAILURE() << "null event data was taken";
    }
    catch (const vo::ManagedException& e)
    {
        EXPECT_EQ(vo::corlib::NullReferenceException(), e.GetException()->klass);
    }
    // Pointer data is accepted where base data is asked for, and the very same object comes back.
    EXPECT_EQ(m_Pointer, ExecuteEvents_ValidateEventData<BaseEventData_o>(m_Pointer));
}

// Builds a chain of Top, six links and Target, with four recorders at either end, and compares the
// managed allocation counters around ten repeated rounds.
TEST_F(ExecuteEventsTest, AWarmDispatchAllocatesNoManagedMemory)
{
    GameObject_o* top = MakeObject("Top");
    GameObject_o* parent = top;
    // Leaves parent at the lowest link, six levels below Top, so the walks below have empty
    // objects to climb through.
    for (int i = 0; i < 6; ++i)
        parent = MakeObject("Link", parent);
    for (int i = 0; i < 4; ++i)
        Recorder(top);
    GameObject_o* target = MakeObject("Target", parent);
    for (int i = 0; i < 4; ++i)
        Recorder(target);
    // One round logs 8 entries: four recorders on Target, then four on Top, which the drag reaches
    // by climbing from the lowest link. The scroll search climbs the same way but calls nothing.
    auto warm = [&] {
        ExecuteEvents_Execute<IPointerDownHandler_o>(target, m_Pointer, ExecuteEvents_o::pointerDownHandler());
        ExecuteEvents_ExecuteHierarchy<IDragHandler_o>(parent, m_Pointer, ExecuteEvents_o::dragHandler());
        ExecuteEvents_GetEventHandler<IScrollHandler_o>(parent);
    };
    // The first round may allocate what later rounds reuse, so it runs before the counters are
    // read.
    warm();
    // The recorder's log and names are C++ memory; the log is cleared
    // without forgetting the names.
    const size_t warmCalls = uitest::RecordedEvents().size();
    const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
    for (int i = 0; i < 10; ++i)
        warm();
    // Read before the checks, so that nothing they do is counted.
    const vo::GCAllocationCounters after = vo::GetGCAllocationCounters();
    EXPECT_EQ(before.bytes, after.bytes);
    EXPECT_EQ(before.allocations, after.allocations);
    // The warm round and ten measured ones: 8 * 11 = 88 entries. This proves that the measured
    // rounds really dispatched.
    EXPECT_EQ(warmCalls * 11, uitest::RecordedEvents().size());
    EXPECT_EQ(8u, warmCalls);
}

// Uses a genuine cast failure as the inner exception and checks the single log entry made from it.
TEST_F(ExecuteEventsTest, AFailedConversionIsLoggedNamingBothTypesWithTheFailureInside)
{
    vo::Vo2ZozObject* entry = vo::New<executeeventstest::PlainDownHandler_o>();
    vo::Vo2ZozException* failure = nullptr;
    try
    {
        // Throws because the type implements pointer-down and not pointer-up. If it did not throw,
        // failure would stay null and the assertion below would stop the test.
        vo::CastClass(entry, IPointerUpHandler_o::vo_Class());
    }
    catch (const vo::ManagedException& e)
    {
        failure = e.GetException();
    }
    ASSERT_NE(nullptr, failure);
    // Starts after the cast, so the one entry counted comes from the logging call.
    LogCapture log;
    ExecuteEvents_LogConversionFailure(IPointerUpHandler_o::vo_Class(), entry, failure);
    const std::vector<std::string> exceptions = ExceptionsIn(log);
    ASSERT_EQ(1u, exceptions.size());
    for (const char* fragment : {"DorodEngine.UI.IPointerUpHandler", "UITests.PlainDownHandler", "InvalidCastException"})
        EXPECT_NE(std::string::npos, exceptions[0].find(fragment)) << exceptions[0] << " lacks " << fragment;
}
