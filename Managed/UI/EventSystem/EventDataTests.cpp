// Event data and raycast results: the constructor values, the press rule,
// the movement tests, the event cameras, validity and both diagnostic texts
// against values worked out by hand.
#include "Managed/DorodEngine/Camera.h"
#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/RaycastResult.h"
#include "Managed/UI/EventSystem/RaycasterManager.h"
#include "Managed/UI/Testing/UITestFixture.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

#include <gtest/gtest.h>

#include <string>

using namespace DorodEngine;
using namespace DorodEngine::UI;

namespace eventdatatest
{
// A raycaster with a camera of its own choosing and fixed priorities.
VO_MANAGED_CLASS(FixedRaycaster, BaseRaycaster_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    FIELD(Public, Camera_o*, m_Camera),
    METHOD(Public | Virtual, void, Raycast, (PointerEventData_o * eventData, RaycastResultList* resultAppendList)),
    METHOD(Public | Virtual | SpecialName, Camera_o*, get_eventCamera, ()),
    METHOD(Public | Virtual | SpecialName, int32_t, get_sortOrderPriority, ()),
    METHOD(Public | Virtual | SpecialName, int32_t, get_renderOrderPriority, ()));
VO_DEFINE_TYPE(eventdatatest::FixedRaycaster_o);
// Adds no hits; the tests build their RaycastResult_v values by hand.
void FixedRaycaster_o::Raycast(PointerEventData_o*, RaycastResultList*) {}
// Null until a test sets m_Camera, which the diagnostic texts then show as an empty camera entry.
Camera_o* FixedRaycaster_o::get_eventCamera()
{
    return m_Camera;
}
// 5 here and -7 below differ from each other and from the base class's smallest int, so a text
// that swapped the two priorities or missed an override would not match.
int32_t FixedRaycaster_o::get_sortOrderPriority()
{
    return 5;
}
int32_t FixedRaycaster_o::get_renderOrderPriority()
{
    return -7;
}

// Narrows each character to one byte, which keeps ASCII text intact. A null string gives the same
// empty text as an empty one, so a comparison with "" cannot tell the two apart.
std::string Text(vo::Vo2ZozString* s)
{
    std::string text;
    for (int32_t i = 0; s != nullptr && i < s->length; ++i)
        text.push_back(static_cast<char>(s->chars[i]));
    return text;
}

// Compares exactly, without a tolerance, which suits values that are assigned and not computed.
bool Equal(Vector3_v a, Vector3_v b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
} // namespace eventdatatest

using eventdatatest::Text;

class EventDataTest : public uitest::UITest
{
protected:
    // The cast gives the null a type, so that the constructor taking an event system is chosen.
    // Tests using this pointer must stay away from members that need an event system.
    PointerEventData_o* NewPointer() { return vo::New<PointerEventData_o>(static_cast<EventSystem_o*>(nullptr)); }
};

TEST_F(EventDataTest, ANewPointerHasItsConstructorValues)
{
    PointerEventData_o* p = NewPointer();
    // The same id that EventSystem_o::IsPointerOverGameObject passes on when called without one.
    EXPECT_EQ(-1, p->pointerId());
    EXPECT_TRUE(p->useDragThreshold());
    EXPECT_EQ(PointerEventData_InputButton::Left, p->button());
    // An assertion that stops the test, because the next line dereferences the list.
    ASSERT_NE(nullptr, p->hovered);
    EXPECT_EQ(0, p->hovered->Count());
    EXPECT_EQ(nullptr, p->pointerEnter());
    EXPECT_EQ(nullptr, p->pointerPress());
    EXPECT_EQ(nullptr, p->lastPress());
    EXPECT_FALSE(p->eligibleForClick());
    EXPECT_FALSE(p->dragging());
    EXPECT_FALSE(p->get_used());
    EXPECT_EQ(0, p->clickCount());
    EXPECT_EQ(0.0f, p->clickTime());
    EXPECT_FALSE(p->pointerCurrentRaycast().isValid());
    // Two pointers do not share their hovered lists.
    EXPECT_NE(p->hovered, NewPointer()->hovered);

    AxisEventData_o* axis = vo::New<AxisEventData_o>(static_cast<EventSystem_o*>(nullptr));
    EXPECT_EQ(MoveDirection::None, axis->moveDir());
    EXPECT_EQ(0.0f, axis->moveVector().x);
    EXPECT_EQ(0.0f, axis->moveVector().y);

    // Use marks the data consumed, Reset clears only that.
    p->set_pointerId(3);
    // The id is set before Use and Reset, so the last check can show that Reset leaves the other
    // fields alone.
    p->Use();
    EXPECT_TRUE(p->get_used());
    p->Reset();
    EXPECT_FALSE(p->get_used());
    EXPECT_EQ(3, p->pointerId());
}

TEST_F(EventDataTest, SettingThePressKeepsThePreviousDistinctTargetInLastPress)
{
    GameObject_o* a = MakeObject("A");
    GameObject_o* b = MakeObject("B");
    PointerEventData_o* p = NewPointer();
    struct Step
    {
        GameObject_o* press;
        GameObject_o* expectedLast;
    };
    // Each step gives the target to set and the lastPress expected after it. The old press moves
    // to lastPress only when the new one differs: A after A changes nothing, B after A leaves A,
    // null after B leaves B, and a second null keeps B. The final A follows a null press, so
    // lastPress becomes null.
    const Step steps[] = {{a, nullptr}, {a, nullptr}, {b, a}, {nullptr, b}, {nullptr, b}, {a, nullptr}};
    int i = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(i++);
        p->set_pointerPress(step.press);
        EXPECT_EQ(step.press, p->pointerPress());
        EXPECT_EQ(step.expectedLast, p->lastPress());
    }
    // A destroyed press target equals null: setting null keeps lastPress.
    p->set_pointerPress(b);
    // Before this line the press is B and lastPress is A. The destroyed B compares equal to the
    // null set next, so no change is seen; a raw pointer comparison would have moved B into
    // lastPress.
    DorodEngine::Object_o::DestroyImmediate(b);
    p->set_pointerPress(nullptr);
    EXPECT_EQ(a, p->lastPress());
}

TEST_F(EventDataTest, MovingAndScrollingTestTheSquaredLength)
{
    struct Case
    {
        Vector2_v value;
        bool expected;
    };
    // There is no minimum distance: 0.001 squared is about 0.000001, still above zero, so it
    // counts as moving. A negative component squares to a positive value, and negative zero
    // squares to zero.
    const Case cases[] = {{{0.0f, 0.0f}, false}, {{0.001f, 0.0f}, true}, {{0.0f, -0.5f}, true}, {{-0.0f, 0.0f}, false}};
    PointerEventData_o* p = NewPointer();
    for (const Case& c : cases)
    {
        // Both properties get the same value, so one table serves both tests.
        p->set_delta(c.value);
        p->set_scrollDelta(c.value);
        EXPECT_EQ(c.expected, p->IsPointerMoving()) << c.value.x << "," << c.value.y;
        EXPECT_EQ(c.expected, p->IsScrolling()) << c.value.x << "," << c.value.y;
    }
}

TEST_F(EventDataTest, EventCamerasComeFromTheHitsRaycasters)
{
    GameObject_o* cameraObject = MakeObject("Camera");
    Camera_o* camera = Add<Camera_o>(cameraObject);
    ASSERT_NE(nullptr, camera);
    auto* raycaster = Add<eventdatatest::FixedRaycaster_o>(MakeObject("Raycaster"));
    ASSERT_NE(nullptr, raycaster);
    raycaster->m_Camera = camera;

    PointerEventData_o* p = NewPointer();
    EXPECT_EQ(nullptr, p->enterEventCamera());
    EXPECT_EQ(nullptr, p->pressEventCamera());
    // Only the module is filled in. The hit has no game object and so is not valid, yet its camera
    // is still found.
    RaycastResult_v hit{};
    hit.module = raycaster;
    p->set_pointerCurrentRaycast(hit);
    EXPECT_EQ(camera, p->enterEventCamera());
    // The two cameras come from separate hits: enterEventCamera from the current raycast,
    // pressEventCamera from the press raycast, which is still empty here.
    EXPECT_EQ(nullptr, p->pressEventCamera());
    p->set_pointerPressRaycast(hit);
    EXPECT_EQ(camera, p->pressEventCamera());
    // A destroyed raycaster counts as none.
    DorodEngine::Object_o::DestroyImmediate(raycaster);
    // The pointer still holds its copy of the hit with the module set, so the destroyed raycaster
    // has to be recognised when the camera is read.
    EXPECT_EQ(nullptr, p->enterEventCamera());
}

TEST_F(EventDataTest, ARaycastResultIsValidWithModuleAndObjectAndClearsToAnUpNormal)
{
    GameObject_o* hitObject = MakeObject("Hit");
    auto* raycaster = Add<eventdatatest::FixedRaycaster_o>(MakeObject("Raycaster"));
    RaycastResult_v result{};
    EXPECT_FALSE(result.isValid());
    // An invalid result prints as an empty text, with no labels.
    EXPECT_EQ("", Text(result.ToString()));
    result.set_gameObject(hitObject);
    // The object alone is not enough; the module set on the next line completes the result.
    EXPECT_FALSE(result.isValid());
    result.module = raycaster;
    EXPECT_TRUE(result.isValid());

    // The fields get values that differ from one another, so a label printed with a neighbour's
    // value fails the comparison.
    result.distance = 2.5f;
    result.index = 3.0f;
    result.depth = 4;
    result.sortingLayer = 11;
    result.sortingOrder = -2;
    result.worldPosition = {1.0f, 2.0f, 3.0f};
    result.worldNormal = {0.0f, 0.0f, -1.0f};
    result.screenPosition = {640.0f, 360.5f};
    // Single floats print in their shortest form, 2.5 and 3, while vector components print with
    // one decimal, 640.0 and 360.5. The object and raycaster parts are taken from their own
    // ToString, so this test fixes only how they are put together.
    const std::string expected = "Hit object: " + Text(hitObject->ToString()) + "\n" +
                                 "Raycaster: " + Text(raycaster->ToString()) + "\n" +
                                 "Distance: 2.5\n"
                                 "Index: 3\n"
                                 "Depth: 4\n"
                                 "World normal: (0.0, 0.0, -1.0)\n"
                                 "World position: (1.0, 2.0, 3.0)\n"
                                 "Screen position: (640.0, 360.5)\n"
                                 "Raycaster sort order priority: 5\n"
                                 "Raycaster render order priority: -7\n"
                                 "Sorting layer: 11\n"
                                 "Sorting order: -2";
    EXPECT_EQ(expected, Text(result.ToString()));

    result.Clear();
    EXPECT_EQ(nullptr, result.gameObject());
    EXPECT_EQ(nullptr, result.module);
    EXPECT_EQ(0.0f, result.distance);
    EXPECT_EQ(0, result.sortingOrder);
    // The normal goes back to up, not to zero as the position does.
    EXPECT_TRUE(eventdatatest::Equal(Vector3_v{0.0f, 1.0f, 0.0f}, result.worldNormal));
    EXPECT_TRUE(eventdatatest::Equal(Vector3_v{0.0f, 0.0f, 0.0f}, result.worldPosition));

    // A destroyed module makes the result invalid though its object lives.
    result.set_gameObject(hitObject);
    result.module = raycaster;
    DorodEngine::Object_o::DestroyImmediate(raycaster);
    EXPECT_FALSE(result.isValid());
    EXPECT_EQ("", Text(result.ToString()));
}

TEST_F(EventDataTest, APointersTextListsItsItemsAndBothHits)
{
    GameObject_o* entered = MakeObject("Entered");
    GameObject_o* pressed = MakeObject("Pressed");
    GameObject_o* dragged = MakeObject("Dragged");
    auto* raycaster = Add<eventdatatest::FixedRaycaster_o>(MakeObject("Raycaster"));
    PointerEventData_o* p = NewPointer();
    p->set_position({10.0f, 20.5f});
    p->set_delta({-1.0f, 0.25f});
    p->set_eligibleForClick(true);
    p->set_pointerEnter(entered);
    // Set twice on purpose of the text below: the second call pushes the first target into
    // lastPress, so the "Last pressed" entry has an object to show.
    p->set_pointerPress(entered);
    p->set_pointerPress(pressed);
    p->set_pointerDrag(dragged);
    p->set_useDragThreshold(false);
    // Starts zeroed, so the fields left unset print as 0 in the expected text.
    RaycastResult_v hit{};
    hit.set_gameObject(entered);
    hit.module = raycaster;
    hit.distance = 1.0f;
    hit.worldNormal = {0.0f, 1.0f, 0.0f};
    p->set_pointerCurrentRaycast(hit);
    const std::string enteredText = Text(entered->ToString());
    const std::string hitText = "Hit object: " + enteredText + "\n" + "Raycaster: " + Text(raycaster->ToString()) +
                                "\n"
                                "Distance: 1\n"
                                "Index: 0\n"
                                "Depth: 0\n"
                                "World normal: (0.0, 1.0, 0.0)\n"
                                "World position: (0.0, 0.0, 0.0)\n"
                                "Screen position: (0.0, 0.0)\n"
                                "Raycaster sort order priority: 5\n"
                                "Raycaster render order priority: -7\n"
                                "Sorting layer: 0\n"
                                "Sorting order: 0";
    // The delta's 0.25 prints as 0.3, one decimal with the half rounded away from zero. The press
    // raycast was never set, so its invalid hit adds nothing after the heading.
    const std::string expected = "Position: (10.0, 20.5)\n"
                                 "Delta: (-1.0, 0.3)\n"
                                 "Eligible for click: True\n"
                                 "Entered: " + enteredText + "\n" +
                                 "Pressed: " + Text(pressed->ToString()) + "\n" +
                                 "Last pressed: " + enteredText + "\n" +
                                 "Dragged: " + Text(dragged->ToString()) + "\n" +
                                 "Use drag threshold: False\n"
                                 "Current raycast:\n" + hitText + "\n" +
                                 "Press raycast:\n";
    EXPECT_EQ(expected, Text(p->ToString()));
}

TEST_F(EventDataTest, TheEventSystemsMembersOfEventDataNeedAnEventSystem)
{
    BaseEventData_o* data = vo::New<BaseEventData_o>(static_cast<EventSystem_o*>(nullptr));
    // Each read runs separately, so a failure in one does not keep the others from being tried.
    const std::function<void()> reads[] = {
        [&] { data->currentInputModule(); },
        [&] { data->selectedObject(); },
        [&] { data->set_selectedObject(nullptr); },
    };
    for (const auto& read : reads)
    {
        try
        {
            read();
            // Reached when the read returns normally, which is the failing outcome here.
            ADD_FAILURE() << "no failure without an event system";
        }
        catch (const vo::ManagedException& e)
        {
            // Compares the exact class, so a different managed exception fails too.
            EXPECT_EQ(vo::corlib::NullReferenceException(), e.GetException()->klass);
        }
    }
}

TEST_F(EventDataTest, ARaycasterIsListedOnceWhileEnabledAndItsTextNamesItsObjectAndPriorities)
{
    RaycasterList* raycasters = RaycasterManager_o::GetRaycasters();
    // The list is shared by all raycasters, so the test counts from its starting size instead of
    // assuming it is empty.
    const int32_t before = raycasters->Count();
    GameObject_o* go = MakeObject("Caster");
    auto* caster = Add<eventdatatest::FixedRaycaster_o>(go);
    auto* other = Add<eventdatatest::FixedRaycaster_o>(go);
    ASSERT_EQ(before + 2, raycasters->Count());
    // Raycasters are appended in the order they are enabled, here the order in which they were
    // added to the object.
    EXPECT_EQ(caster, raycasters->At(before));
    EXPECT_EQ(other, raycasters->At(before + 1));

    // Enabled again after a disable it moves to the end, listed once.
    caster->set_enabled(false);
    EXPECT_FALSE(raycasters->Contains(caster));
    caster->set_enabled(true);
    ASSERT_EQ(before + 2, raycasters->Count());
    // With the first caster gone, the other moved up one place.
    EXPECT_EQ(other, raycasters->At(before));
    EXPECT_EQ(caster, raycasters->At(before + 1));
    // Adding a listed one or removing an unlisted one changes nothing.
    RaycasterManager_o::AddRaycaster(caster);
    EXPECT_EQ(before + 2, raycasters->Count());
    // Disabling already takes it off the list, so the explicit removal that follows finds nothing.
    other->set_enabled(false);
    RaycasterManager_o::RemoveRaycasters(other);
    EXPECT_EQ(before + 1, raycasters->Count());

    // The camera entry is blank because m_Camera was never set. The name is the game object's
    // text, not the raycaster's.
    EXPECT_EQ("Name: Caster (DorodEngine.GameObject)\n"
              "eventCamera: \n"
              "sortOrderPriority: 5\n"
              "renderOrderPriority: -7",
              Text(caster->ToString()));

    // Destroying the object also takes the raycaster that is still enabled off the list, which
    // brings the count back to the start.
    DorodEngine::Object_o::DestroyImmediate(go);
    EXPECT_EQ(before, raycasters->Count());
}
