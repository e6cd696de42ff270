// The event trigger: entries of one kind run in list order, each kind's
// operation reaches its own value, the list is made on first use, and the
// count read once makes appended entries wait and a shortened list fail.
#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/UI/EventSystem/EventTrigger.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/Testing/UITestFixture.h"
#include "Platform/ScriptingRuntime/VoReflection.h"
#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace DorodEngine;
using namespace DorodEngine::UI;

namespace eventtriggertest
{
// One log shared by the listeners and the tests, in the order of the calls. SetUp empties it, and
// a test that sends several events clears it between them to judge each event alone.
std::vector<std::string> g_Heard;
// Runs inside Hear, after the tag is logged, so a test can change the entry list while the trigger
// is still walking it.
std::function<void(int32_t tag)> g_OnHeard;

// A listener that logs its tag and the event data's class.
VO_MANAGED_CLASS(TriggerListener, vo::Object_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    FIELD(Public, int32_t, m_Tag),
    METHOD(Public, void, Hear, (BaseEventData_o * eventData)));
VO_DEFINE_TYPE(eventtriggertest::TriggerListener_o);
// Logs the class of the object that arrives, not of the parameter: tag 1 with pointer data gives
// "1:DorodEngine.UI.PointerEventData", and null data would give "1:null".
void TriggerListener_o::Hear(BaseEventData_o* eventData)
{
    g_Heard.push_back(std::to_string(m_Tag) + ":" +
                      (eventData != nullptr ? vo::ClassGetFullName(eventData->klass) : "null"));
    // Calling an empty std::function throws, and most tests leave the hook empty.
    if (g_OnHeard)
        g_OnHeard(m_Tag);
}
} // namespace eventtriggertest

using eventtriggertest::g_Heard;

// One object with one trigger, and pointer data to send to it. Events go through the dispatcher
// instead of straight to the trigger's methods, so its interfaces and the dispatcher's functions
// are exercised as well.
class EventTriggerTest : public uitest::UITest
{
protected:
    void SetUp() override
    {
        uitest::UITest::SetUp();
        g_Heard.clear();
        eventtriggertest::g_OnHeard = nullptr;
        m_Object = MakeObject("Trigger");
        m_Trigger = Add<EventTrigger_o>(m_Object);
        m_Pointer = Keep(vo::New<PointerEventData_o>(static_cast<EventSystem_o*>(nullptr)));
    }
    void TearDown() override
    {
        // The hook is a global and a test's lambda holds that test's fixture, so it must not
        // outlive the fixture.
        eventtriggertest::g_OnHeard = nullptr;
        uitest::UITest::TearDown();
    }
    // A new entry of kind id whose callback calls a listener of that tag.
    EventTrigger_Entry_o* AddEntry(EventTriggerType id, int32_t tag)
    {
        auto* entry = vo::New<EventTrigger_Entry_o>();
        entry->eventID = id;
        auto* listener = vo::New<eventtriggertest::TriggerListener_o>();
        listener->m_Tag = tag;
        // The delegate's class is made at run time by closing the one-argument action over
        // BaseEventData, the argument type of the entry's callback. Hear is then found by its name
        // and its one parameter.
        vo::ClassInfo* actionClass = vo::GenericClassGet(DorodAction1_o::vo_Class(), BaseEventData_o::vo_Class());
        auto* action = static_cast<DorodAction1_o*>(vo::DelegateCreate(
            actionClass, listener, vo::ClassGetMethod(eventtriggertest::TriggerListener_o::vo_Class(), "Hear", 1)));
        // Works without any set-up because a new entry already has an empty callback.
        entry->callback->AddListener(action);
        // Reading triggers makes the list on the first call. Entries go to the end, so the order
        // of AddEntry calls is the order in which they run.
        m_Trigger->triggers()->Add(entry);
        return entry;
    }
    // Sends one pointer-down event. The answer only says that the object had an eligible handler,
    // which is the trigger itself, so it is true even when no entry matches or the walk fails.
    bool Down()
    {
        return ExecuteEvents_Execute<IPointerDownHandler_o>(m_Object, m_Pointer, ExecuteEvents_o::pointerDownHandler());
    }
    GameObject_o* m_Object = nullptr;
    EventTrigger_o* m_Trigger = nullptr;
    PointerEventData_o* m_Pointer = nullptr;
};

TEST_F(EventTriggerTest, ANewEntryIsAPointerClickWithAnEmptyCallbackAndTheListIsMadeOnFirstUse)
{
    auto* entry = vo::New<EventTrigger_Entry_o>();
    EXPECT_EQ(EventTriggerType::PointerClick, entry->eventID);
    ASSERT_NE(nullptr, entry->callback);
    // Each entry needs a callback of its own, or a listener added to one entry would also run for
    // the other.
    EXPECT_NE(entry->callback, vo::New<EventTrigger_Entry_o>()->callback);
    // The callback is an engine event of BaseEventData.
    EXPECT_EQ(BaseEventData_o::vo_Class(), entry->callback->vo_TypeArgument(0));

    ASSERT_NE(nullptr, m_Trigger);
    // Reads the field, because the property would make the list and hide that it was null.
    EXPECT_EQ(nullptr, m_Trigger->m_Delegates);
    // An event makes the list too, even though there is no entry to run.
    EXPECT_TRUE(ExecuteEvents_Execute<IPointerClickHandler_o>(m_Object, m_Pointer,
                                                              ExecuteEvents_o::pointerClickHandler()));
    ASSERT_NE(nullptr, m_Trigger->m_Delegates);
    EXPECT_EQ(0, m_Trigger->m_Delegates->Count());
    EXPECT_EQ(m_Trigger->m_Delegates, m_Trigger->triggers());
    EXPECT_TRUE(g_Heard.empty());
}

// Of the four entries only 1 and 4 may be heard: 2 is of another kind and 3 has no callback.
// Hearing 4 shows that a null callback is passed over and does not end the walk.
TEST_F(EventTriggerTest, EntriesOfTheEventsKindRunInListOrderAndANullCallbackIsSkipped)
{
    AddEntry(EventTriggerType::PointerDown, 1);
    AddEntry(EventTriggerType::PointerUp, 2);
    AddEntry(EventTriggerType::PointerDown, 3)->callback = nullptr;
    AddEntry(EventTriggerType::PointerDown, 4);
    EXPECT_TRUE(Down());
    EXPECT_EQ((std::vector<std::string>{"1:DorodEngine.UI.PointerEventData", "4:DorodEngine.UI.PointerEventData"}),
              g_Heard);
}

// All seventeen entries sit on one trigger, so an operation wired to the wrong kind would log
// another tag, and one that ran too much would log several.
TEST_F(EventTriggerTest, EachHandlerOperationRunsTheEntriesOfItsOwnKind)
{
    // One row: the kind, the dispatcher for its interface, the getter of its function and the
    // event data to send. With both flags false, plain base data is sent.
    struct KindCase
    {
        EventTriggerType id;
        bool (*execute)(GameObject_o*, BaseEventData_o*, EventFunction1_o*);
        EventFunction1_o* (*function)();
        bool pointer;
        bool axis;
    };
    const KindCase kinds[] = {
        {EventTriggerType::PointerEnter, &ExecuteEvents_Execute<IPointerEnterHandler_o>, &ExecuteEvents_o::pointerEnterHandler, true, false},
        {EventTriggerType::PointerExit, &ExecuteEvents_Execute<IPointerExitHandler_o>, &ExecuteEvents_o::pointerExitHandler, true, false},
        {EventTriggerType::PointerDown, &ExecuteEvents_Execute<IPointerDownHandler_o>, &ExecuteEvents_o::pointerDownHandler, true, false},
        {EventTriggerType::PointerUp, &ExecuteEvents_Execute<IPointerUpHandler_o>, &ExecuteEvents_o::pointerUpHandler, true, false},
        {EventTriggerType::PointerClick, &ExecuteEvents_Execute<IPointerClickHandler_o>, &ExecuteEvents_o::pointerClickHandler, true, false},
        {EventTriggerType::InitializePotentialDrag, &ExecuteEvents_Execute<IInitializePotentialDragHandler_o>, &ExecuteEvents_o::initializePotentialDragHandler, true, false},
        {EventTriggerType::BeginDrag, &ExecuteEvents_Execute<IBeginDragHandler_o>, &ExecuteEvents_o::beginDragHandler, true, false},
        {EventTriggerType::Drag, &ExecuteEvents_Execute<IDragHandler_o>, &ExecuteEvents_o::dragHandler, true, false},
        {EventTriggerType::EndDrag, &ExecuteEvents_Execute<IEndDragHandler_o>, &ExecuteEvents_o::endDragHandler, true, false},
        {EventTriggerType::Drop, &ExecuteEvents_Execute<IDropHandler_o>, &ExecuteEvents_o::dropHandler, true, false},
        {EventTriggerType::Scroll, &ExecuteEvents_Execute<IScrollHandler_o>, &ExecuteEvents_o::scrollHandler, true, false},
        {EventTriggerType::UpdateSelected, &ExecuteEvents_Execute<IUpdateSelectedHandler_o>, &ExecuteEvents_o::updateSelectedHandler, false, false},
        {EventTriggerType::Select, &ExecuteEvents_Execute<ISelectHandler_o>, &ExecuteEvents_o::selectHandler, false, false},
        {EventTriggerType::Deselect, &ExecuteEvents_Execute<IDeselectHandler_o>, &ExecuteEvents_o::deselectHandler, false, false},
        {EventTriggerType::Move, &ExecuteEvents_Execute<IMoveHandler_o>, &ExecuteEvents_o::moveHandler, false, true},
        {EventTriggerType::Submit, &ExecuteEvents_Execute<ISubmitHandler_o>, &ExecuteEvents_o::submitHandler, false, false},
        {EventTriggerType::Cancel, &ExecuteEvents_Execute<ICancelHandler_o>, &ExecuteEvents_o::cancelHandler, false, false}
    };
    for (const KindCase& k : kinds)
        AddEntry(k.id, static_cast<int32_t>(k.id));
    // The class must suit the kind: base data sent to a pointer or move kind would fail its
    // conversion, and the trigger would hear nothing.
    auto* base = vo::New<BaseEventData_o>(static_cast<EventSystem_o*>(nullptr));
    auto* axis = vo::New<AxisEventData_o>(static_cast<EventSystem_o*>(nullptr));
    int32_t value = 0;
    for (const KindCase& k : kinds)
    {
        // The values are the dispatcher's order from 0.
        EXPECT_EQ(value++, static_cast<int32_t>(k.id));
        g_Heard.clear();
        BaseEventData_o* data = k.pointer ? static_cast<BaseEventData_o*>(m_Pointer)
                                : k.axis  ? static_cast<BaseEventData_o*>(axis)
                                          : base;
        EXPECT_TRUE(k.execute(m_Object, data, k.function()));
        // For Scroll, value 10 with pointer data, this expects exactly
        // "10:DorodEngine.UI.PointerEventData".
        EXPECT_EQ(std::vector<std::string>{std::to_string(static_cast<int32_t>(k.id)) + ":" +
                                           vo::ClassGetFullName(data->klass)},
                  g_Heard);
    }
    // The count rose once per row, from PointerEnter 0 to Cancel 16. A row missing at the end of
    // the table would show only here.
    EXPECT_EQ(17, value);
}

TEST_F(EventTriggerTest, TheCountIsReadOnceAppendedEntriesWaitAndAShortenedListFails)
{
    // A callback appending an entry of the same kind: it runs at the next
    // event.
    AddEntry(EventTriggerType::PointerDown, 1);
    eventtriggertest::g_OnHeard = [this](int32_t tag) {
        // The count is 1 only during the first event, so the second event does not append a third
        // entry.
        if (tag == 1 && m_Trigger->triggers()->Count() == 1)
            AddEntry(EventTriggerType::PointerDown, 2);
    };
    EXPECT_TRUE(Down());
    // Entry 2 is in the list by now, but at index 1, outside the count of 1 read when the walk
    // began.
    EXPECT_EQ((std::vector<std::string>{"1:DorodEngine.UI.PointerEventData"}), g_Heard);
    g_Heard.clear();
    EXPECT_TRUE(Down());
    EXPECT_EQ((std::vector<std::string>{"1:DorodEngine.UI.PointerEventData", "2:DorodEngine.UI.PointerEventData"}),
              g_Heard);

    // A callback removing the entries after it: the walk fails at the first
    // index past the new end, the dispatcher logs it and answers true.
    m_Trigger->triggers()->Clear();
    AddEntry(EventTriggerType::PointerDown, 10);
    AddEntry(EventTriggerType::PointerDown, 11);
    AddEntry(EventTriggerType::PointerDown, 12);
    // Entry 10 cuts the list from 3 entries to 1 by removing from the end, which leaves itself at
    // index 0. The walk still counts to 3, so its next read, at index 1, is out of range.
    eventtriggertest::g_OnHeard = [this](int32_t tag) {
        if (tag == 10)
            while (m_Trigger->triggers()->Count() > 1)
                m_Trigger->triggers()->RemoveAt(m_Trigger->triggers()->Count() - 1);
    };
    g_Heard.clear();
    LogCapture log;
    // True despite the exception: it is caught around the handler's call, and the dispatcher's own
    // handler list still holds the trigger.
    EXPECT_TRUE(Down());
    EXPECT_EQ((std::vector<std::string>{"10:DorodEngine.UI.PointerEventData"}), g_Heard);
    EXPECT_TRUE(log.Contains(LogType_Exception, "ArgumentOutOfRangeException"));
}

TEST_F(EventTriggerTest, EntriesStoredUnderTheFormerKeyAreFound)
{
    size_t count = 0;
    // Checks the registered rename only; no scene data is loaded. The class is looked up without
    // its namespace.
    const char* const* former = FindFieldRenames("EventTrigger", "m_Delegates", count);
    // Asserts, since the next line reads the first element.
    ASSERT_EQ(1u, count);
    EXPECT_STREQ("delegates", former[0]);
}
