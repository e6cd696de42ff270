// The pointer drag relay: movements scaled from screen pixels to the canvas
// scaler's reference units, one report a frame, the release reported alone,
// and the event-trigger entries that hand pointer events to a callable.
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/Game/Menus/PointerDragRelay.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Managed/UI/EventSystem/BaseEventData.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/Layout/CanvasScaler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SpaceShooter
{
namespace dragrelaytest
{
// Everything the probe hears, in order and as text. It is global, so it outlives a single test and
// has to be emptied between them.
std::vector<std::string> g_Heard;
}

// Hears the relay's reports and the entries' pointer events.
VO_MANAGED_CLASS(DragRelayProbe, vo::Object_o, kGameAssembly, "SpaceShooterTests", vo::kClassPublic,
    METHOD(Public, void, OnDragDelta, (DorodEngine::Vector2_v delta)),
    METHOD(Public, void, OnReleased, ()),
    METHOD(Public, void, OnPointer, (DorodEngine::UI::PointerEventData_o * data)));

void DragRelayProbe_o::OnDragDelta(DorodEngine::Vector2_v delta)
{
    // std::to_string writes six decimals, so a movement of 5 is heard as 5.000000; the expected
    // strings below depend on that.
    dragrelaytest::g_Heard.push_back("drag " + std::to_string(delta.x) + " " + std::to_string(delta.y));
}

void DragRelayProbe_o::OnReleased()
{
    dragrelaytest::g_Heard.push_back("release");
}

void DragRelayProbe_o::OnPointer(DorodEngine::UI::PointerEventData_o* data)
{
    dragrelaytest::g_Heard.push_back("pointer " + std::to_string(data->get_delta().x));
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::DragRelayProbe_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::Vector2_v;
using dragrelaytest::g_Heard;

// Sets up a screen of known size and a relay under a canvas with a known reference width, so the
// scale factor is fixed at 640 / 1280 = 0.5.
class PointerDragRelayTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        gametest::GameTest::SetUp();
        g_Heard.clear();
        SetScreenManager(&m_Screen);
    }
    void TearDown() override
    {
        // The screen is a member of the fixture, so the global pointer to it is reset before the
        // fixture is destroyed and the pointer would dangle.
        SetScreenManager(nullptr);
        gametest::GameTest::TearDown();
    }
    PointerDragRelay_o* MakeRelay()
    {
        DorodEngine::GameObject_o* canvas = MakeObject("Canvas");
        // The scaler is in place before the relay is added below it, because the relay looks for
        // one among its parents in Awake and keeps the result.
        Add<DorodEngine::UI::CanvasScaler_o>(canvas)->set_referenceResolution(Vector2_v{640.0f, 960.0f});
        auto* relay = Add<PointerDragRelay_o>(MakeObject("Pad", canvas));
        auto* probe = Keep(vo::New<DragRelayProbe_o>());
        // The probe's methods are bound by name and parameter count: one for the movement, none
        // for the release.
        auto* drag = static_cast<PointerDragRelay_DragHandler_o*>(vo::DelegateCreate(
            PointerDragRelay_DragHandler_o::vo_Class(), probe, vo::ClassGetMethod(DragRelayProbe_o::vo_Class(), "OnDragDelta", 1)));
        auto* release = static_cast<PointerDragRelay_ReleaseHandler_o*>(vo::DelegateCreate(
            PointerDragRelay_ReleaseHandler_o::vo_Class(), probe, vo::ClassGetMethod(DragRelayProbe_o::vo_Class(), "OnReleased", 0)));
        relay->AddListeners(drag, release);
        return relay;
    }
    // Builds an event that carries only a movement in screen pixels, which is all the relay reads.
    // The null event system is cast to give the constructor argument its type.
    DorodEngine::UI::PointerEventData_o* Event(float dx, float dy)
    {
        auto* event = Keep(vo::New<DorodEngine::UI::PointerEventData_o>(static_cast<DorodEngine::UI::EventSystem_o*>(nullptr)));
        event->set_delta(Vector2_v{dx, dy});
        return event;
    }
    ScreenManagerIPhone m_Screen{1280, 1920};
};

TEST_F(PointerDragRelayTest, MovementsAreReportedInReferenceUnitsOnceAFrame)
{
    PointerDragRelay_o* relay = MakeRelay();
    Frame(0.02f);
    relay->OnPress(Event(0.0f, 0.0f));
    // This frame gives out the press's zero movement by itself; without it the press and the drag
    // would merge into one report.
    Frame(0.02f);
    // 640 reference units over 1280 pixels: (10, 4) pixels are (5, 2).
    relay->OnDrag(Event(10.0f, 4.0f));
    Frame(0.02f);
    Frame(0.02f); // nothing moved: no report
    relay->OnRelease(Event(0.0f, 0.0f));
    Frame(0.02f);
    relay->OnRelease(Event(0.0f, 0.0f)); // not down: nothing more
    Frame(0.02f);
    // Comparing the whole list also shows that the idle frame and the second release added
    // nothing.
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"drag 0.000000 0.000000", "drag 5.000000 2.000000", "release"}));

    // A press and a release within one frame report the release only.
    g_Heard.clear();
    relay->OnPress(Event(0.0f, 0.0f));
    // These 8 pixels become 4 units in the pending sum, which the release sets back to zero before
    // LateUpdate can report them.
    relay->OnDrag(Event(8.0f, 0.0f));
    // Ends the press through the end-drag event this time, which leads to the same release code.
    relay->OnEndDrag(Event(0.0f, 0.0f));
    Frame(0.02f);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"release"}));
}

TEST_F(PointerDragRelayTest, EntriesHandOnlyPointerEventsToTheirCallable)
{
    auto* probe = Keep(vo::New<DragRelayProbe_o>());
    // The callable is an action over pointer event data, the type MakeEntry expects, and not over
    // the base type that the entry itself passes.
    vo::ClassInfo* actionClass =
        vo::GenericClassGet(DorodEngine::DorodAction1_o::vo_Class(), DorodEngine::UI::PointerEventData_o::vo_Class());
    auto* action = static_cast<DorodEngine::DorodAction1_o*>(
        vo::DelegateCreate(actionClass, probe, vo::ClassGetMethod(DragRelayProbe_o::vo_Class(), "OnPointer", 1)));
    DorodEngine::UI::EventTrigger_Entry_o* entry =
        Keep(PointerDragRelay_o::MakeEntry(DorodEngine::UI::EventTriggerType::Drag, action));
    EXPECT_EQ(entry->eventID, DorodEngine::UI::EventTriggerType::Drag);
    entry->callback->Invoke(Event(3.0f, 0.0f));
    // Base event data fails the forwarder's type check, so the probe is not called and the list
    // keeps its single line.
    entry->callback->Invoke(Keep(vo::New<DorodEngine::UI::BaseEventData_o>(static_cast<DorodEngine::UI::EventSystem_o*>(nullptr))));
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"pointer 3.000000"}));
}
} // namespace
