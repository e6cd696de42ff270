// The steering stick and its input sources: the stick maths by hand, the
// chain each platform gets, the mouse region's edges and edges in time, the
// animator parameters set only on changes, the knob recentred once, the
// touch buttons' pressed list, and the detector's controls.
#include "Classes/Dorod/DorodGameControllers.h"
#include "Classes/Dorod/DorodShellServices.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Input/ControlIndicator.h"
#include "Managed/Game/Input/JoystickDetector.h"
#include "Managed/Game/Input/MouseRegionSource.h"
#include "Managed/Game/Input/SteeringStick.h"
#include "Managed/Game/Input/TouchButtonSource.h"
#include "Managed/Game/Input/TouchPicker.h"
#include "Managed/Game/Input/TouchStickSource.h"
#include "Managed/Game/Services/AxisPairControl.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/RemoteContent.h"
#include "Managed/Game/Services/Testing/ServicesTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace steeringsticktest
{
// Runs one source's chain every frame, as the stick does.
VO_MANAGED_CLASS(SourceDriver, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    FIELD(Public, SpaceShooter::InputControl_o*, source),
    METHOD(Private, void, Update, ()));

void SourceDriver_o::Update()
{
    if (source != nullptr)
        SpaceShooter::InputControl_UpdateVirtual(source);
}

// What the animator natives were asked, in order.
std::vector<std::string> g_AnimatorCalls;
int32_t g_Platform = 8;

void RecordSetBool(vo::Vo2ZozObject*, vo::Vo2ZozString* name, int32_t value)
{
    g_AnimatorCalls.push_back(votesting::Utf8(name) + "=" + (value != 0 ? "true" : "false"));
}

void RecordSetFloat(vo::Vo2ZozObject*, vo::Vo2ZozString* name, float value)
{
    g_AnimatorCalls.push_back(votesting::Utf8(name) + "=" + std::to_string(value));
}

int32_t FakePlatform()
{
    return g_Platform;
}
} // namespace steeringsticktest
VO_DEFINE_TYPE(steeringsticktest::SourceDriver_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector2_v;
using DorodEngine::Vector3_v;
using steeringsticktest::g_AnimatorCalls;
using steeringsticktest::g_Platform;
using steeringsticktest::SourceDriver_o;

constexpr const char* kSetBoolCall = "DorodEngine.Animator::SetBoolString";
constexpr const char* kSetFloatCall = "DorodEngine.Animator::SetFloatString";
constexpr const char* kPlatformCall = "DorodEngine.Application::get_platform";

class SteeringStickTest : public servicestest::ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        m_OldSetBool = vo::ResolveInternalCall("DorodEngine.Animator::SetBoolString(System.String,System.Boolean)");
        m_OldSetFloat = vo::ResolveInternalCall("DorodEngine.Animator::SetFloatString(System.String,System.Single)");
        m_OldPlatform = vo::ResolveInternalCall("DorodEngine.Application::get_platform()");
        vo::RegisterInternalCall(kSetBoolCall, reinterpret_cast<void*>(&steeringsticktest::RecordSetBool));
        vo::RegisterInternalCall(kSetFloatCall, reinterpret_cast<void*>(&steeringsticktest::RecordSetFloat));
        vo::RegisterInternalCall(kPlatformCall, reinterpret_cast<void*>(&steeringsticktest::FakePlatform));
        g_AnimatorCalls.clear();
        g_Platform = 7;
        OnScreen(640, 960);
    }
    void TearDown() override
    {
        ServicesTest::TearDown();
        vo::RegisterInternalCall(kSetBoolCall, m_OldSetBool);
        vo::RegisterInternalCall(kSetFloatCall, m_OldSetFloat);
        vo::RegisterInternalCall(kPlatformCall, m_OldPlatform);
        SetControlModeForTesting(0);
        SetScreenManager(nullptr);
        delete m_Screen;
    }
    void OnScreen(int width, int height)
    {
        SetScreenManager(nullptr);
        delete m_Screen;
        m_Screen = new ScreenManagerIPhone(width, height);
        SetScreenManager(m_Screen);
    }
    // A stick object with a knob child and an animator; Start runs on the
    // next frame.
    SteeringStick_o* MakeStick(bool flipped = false)
    {
        GameObject_o* go = MakeObject("Stick");
        m_Knob = MakeObject(SteeringStick_o::kKnobName, go)->get_transform();
        m_Knob->set_localPosition(Vector3_v{0.0f, 0.25f, 0.5f});
        Add<DorodEngine::Animator_o>(go);
        SteeringStick_o* stick = Add<SteeringStick_o>(go);
        stick->flipped = flipped;
        return stick;
    }
    void Mouse(float x, float y) { Input().SetMousePosition(Vector2f(x, y)); }
    void Button(bool down) { Input().SetKeyState(323, down); }

    DorodEngine::Transform_o* m_Knob = nullptr;

private:
    ScreenManager* m_Screen = nullptr;
    void* m_OldSetBool = nullptr;
    void* m_OldSetFloat = nullptr;
    void* m_OldPlatform = nullptr;
};

// Worked by hand with r = 80, d = 20: 3r right drags the origin to 160,
// r back sits on it (0); travel of exactly d is 0 and of exactly r is 1;
// equal coordinates have no sign.
TEST_F(SteeringStickTest, TrackDragsTheOriginAndScalesBetweenDeadAndMax)
{
    const Vector2_v max{80.0f, 0.0f};
    const Vector2_v dead{20.0f, 0.0f};
    Vector2_v origin{0.0f, 0.0f};
    Vector2_v value{0.0f, 0.0f};
    InputControl_o::Track(origin, value, Vector2_v{240.0f, 30.0f}, max, dead);
    EXPECT_EQ(origin.x, 160.0f);
    EXPECT_EQ(origin.y, 30.0f);
    EXPECT_EQ(value.x, 1.0f);
    InputControl_o::Track(origin, value, Vector2_v{160.0f, 30.0f}, max, dead);
    EXPECT_EQ(value.x, 0.0f);
    const struct
    {
        float x;
        float value;
    } cases[] = {{20.0f, 0.0f}, {80.0f, 1.0f}, {50.0f, 0.5f}, {-50.0f, -0.5f}, {0.0f, 0.0f}, {-80.0f, -1.0f}};
    for (const auto& c : cases)
    {
        origin = Vector2_v{0.0f, 0.0f};
        InputControl_o::Track(origin, value, Vector2_v{c.x, 7.0f}, max, dead);
        EXPECT_EQ(value.x, c.value) << c.x;
        EXPECT_EQ(value.y, 0.0f) << c.x;
        EXPECT_EQ(origin.x, 0.0f) << c.x;
    }
}

// The chain each platform gets, and r and d from the fitted width: 640 x
// 1136 fits 640 wide (80, 20); 768 x 1024 fits 682.6667 wide (85.33, 21.33).
TEST_F(SteeringStickTest, ThePlatformChoosesTheChainAndTheScreenItsTravel)
{
    for (int32_t platform : {0, 2, 7})
    {
        g_Platform = platform;
        SteeringStick_o* stick = MakeStick(platform == 2);
        Frame();
        auto* mouse = vo::As<MouseRegionSource_o>(stick->get_Source());
        ASSERT_NE(mouse, nullptr) << platform;
        auto* keys = vo::As<AxisPairControl_o>(mouse->inner);
        ASSERT_NE(keys, nullptr) << platform;
        EXPECT_EQ(votesting::Utf8(keys->xAxisName), platform == 2 ? "P2 Horizontal" : "Horizontal");
    }
    const struct
    {
        int w;
        int h;
        float r;
        float d;
    } screens[] = {{640, 1136, 80.0f, 20.0f}, {768, 1024, 85.333336f, 21.333334f}};
    for (const auto& s : screens)
    {
        OnScreen(s.w, s.h);
        g_Platform = 8;
        SteeringStick_o* stick = MakeStick();
        Frame();
        auto* touch = vo::As<TouchStickSource_o>(stick->get_Source());
        ASSERT_NE(touch, nullptr) << s.w;
        EXPECT_FLOAT_EQ(touch->stickParameters.x, s.r) << s.w;
        EXPECT_FLOAT_EQ(touch->stickParameters.z, s.d) << s.w;
        EXPECT_EQ(touch->stickParameters.y, 0.0f);
        EXPECT_EQ(stick->get_Anchor().y, static_cast<float>(s.h) * 0.12f);
        EXPECT_EQ(touch->area.get_height(), static_cast<float>(s.h) / 2.0f);
    }
    OnScreen(640, 960);
    SetControlModeForTesting(1);
    SteeringStick_o* buttons = MakeStick(true);
    Frame();
    auto* source = vo::As<TouchButtonSource_o>(buttons->get_Source());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->buttonId, 1);
    EXPECT_EQ(buttons->get_transform()->eulerAngles().z, 180.0f);
    EXPECT_EQ(buttons->get_Region().get_y(), 480.0f);
    EXPECT_FLOAT_EQ(buttons->get_Anchor().y, 960.0f * 0.88f);
}

// The mouse region of the lower half (0, 0, 640, 480): left and bottom
// edges start a press, right and top ones do not; a press and release in
// one frame leaves it held until a later button-up; held, it tracks
// outside the region, and every frame even without moving.
TEST_F(SteeringStickTest, TheMouseRegionsEdgesAndButtonEdges)
{
    auto* source = Keep(vo::New<MouseRegionSource_o>(DorodEngine::Rect_v{0.0f, 0.0f, 640.0f, 480.0f},
                                                     Vector2_v{80.0f, 0.0f}, Vector2_v{20.0f, 0.0f}));
    Add<SourceDriver_o>(MakeObject("Driver"))->source = source;
    const struct
    {
        float x;
        float y;
        bool starts;
    } presses[] = {{0.0f, 100.0f, true}, {100.0f, 0.0f, true}, {640.0f, 100.0f, false}, {100.0f, 480.0f, false},
                   {639.5f, 479.5f, true}};
    for (const auto& p : presses)
    {
        Mouse(p.x, p.y);
        Button(true);
        Frame();
        EXPECT_EQ(source->isDown, p.starts) << p.x << "," << p.y;
        EXPECT_EQ(source->pressedNow, p.starts) << p.x << "," << p.y;
        Button(false);
        Frame();
        EXPECT_FALSE(source->isDown);
        EXPECT_EQ(source->origin.x, 0.0f);
    }
    Mouse(300.0f, 100.0f);
    Button(true);
    Button(false);
    Frame();
    EXPECT_TRUE(source->isDown) << "the down edge starts the press";
    Mouse(370.0f, 900.0f);
    Frame();
    EXPECT_TRUE(source->isDown) << "the up edge was in the press's own frame";
    EXPECT_FLOAT_EQ(source->value.x, 5.0f / 6.0f);
    EXPECT_EQ(source->origin.y, 900.0f);
    Mouse(300.0f, 900.0f);
    Frames(2);
    EXPECT_EQ(source->value.x, 0.0f);
    Button(true);
    Frame();
    Button(false);
    Frame();
    EXPECT_FALSE(source->isDown);
}

// A press steers through the stick: the bool parameter only when the active
// state changes, the float only when the value changes; the knob follows
// while held and is recentred once after the release, then left alone. A
// disabled stick reads 0 and inactive at once while its chain still runs;
// the flipped stick negates.
TEST_F(SteeringStickTest, TheStickSetsItsAnimatorOnChangesAndRecentresTheKnobOnce)
{
    SteeringStick_o* stick = MakeStick();
    stick->get_transform()->set_position(Vector3_v{1.0f, 2.0f, 3.0f});
    Frame();
    EXPECT_TRUE(g_AnimatorCalls.empty());
    EXPECT_EQ(stick->get_transform()->position().y, 2.0f) << "no main camera: left where it was";
    Mouse(300.0f, 100.0f);
    Button(true);
    Frame();
    Mouse(350.0f, 100.0f);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(stick->get_Value(), 0.5f);
    EXPECT_FLOAT_EQ(m_Knob->localPosition().x, 0.4f);
    EXPECT_EQ(m_Knob->localPosition().y, 0.25f);
    const std::vector<std::string> pressed = {"Pressed=true", "Value=0.500000"};
    EXPECT_EQ(g_AnimatorCalls, pressed);
    Button(false);
    Frame();
    EXPECT_EQ(m_Knob->localPosition().x, 0.0f);
    m_Knob->set_localPosition(Vector3_v{0.3f, 0.25f, 0.5f});
    Frames(2);
    EXPECT_EQ(m_Knob->localPosition().x, 0.3f) << "recentred once only";
    const std::vector<std::string> released = {"Pressed=true", "Value=0.500000", "Pressed=false", "Value=0.000000"};
    EXPECT_EQ(g_AnimatorCalls, released);

    Mouse(300.0f, 100.0f);
    Button(true);
    Frame();
    Mouse(400.0f, 100.0f);
    Frame();
    EXPECT_EQ(stick->get_Value(), 1.0f);
    stick->SetDisabled(true);
    EXPECT_EQ(stick->get_Value(), 0.0f);
    EXPECT_FALSE(stick->IsActive());
    EXPECT_FALSE(stick->IsPressed());
    g_AnimatorCalls.clear();
    Frames(2);
    EXPECT_TRUE(g_AnimatorCalls.empty()) << "disabled while held: parameters left as they were";
    EXPECT_TRUE(stick->get_Source()->IsActiveInChain()) << "the chain keeps running";
    stick->SetDisabled(false);
    EXPECT_EQ(stick->get_Value(), 1.0f);
    Button(false);
    Frame();

    SteeringStick_o* flipped = MakeStick(true);
    Frame();
    Mouse(300.0f, 700.0f);
    Button(true);
    Frame();
    Mouse(400.0f, 700.0f);
    Frame();
    EXPECT_EQ(flipped->get_Value(), -1.0f);
    EXPECT_EQ(stick->get_Value(), 0.0f) << "the lower stick ignores the upper half";
}

// The chain's queries: the first down source's value from the head, any
// source's began flag.
TEST_F(SteeringStickTest, TheChainAnswersForItsFirstActiveSource)
{
    auto* tail = Keep(vo::New<InputControl_o>(static_cast<InputControl_o*>(nullptr)));
    auto* head = Keep(vo::New<InputControl_o>(tail));
    EXPECT_FALSE(head->IsActiveInChain());
    EXPECT_EQ(head->GetValueInChain().x, 0.0f);
    tail->Press(Vector2_v{-0.5f, 0.0f});
    EXPECT_TRUE(head->IsActiveInChain());
    EXPECT_TRUE(head->HasBegunInChain());
    EXPECT_EQ(head->GetValueInChain().x, -0.5f);
    head->Press(Vector2_v{0.25f, 0.0f});
    EXPECT_EQ(head->GetValueInChain().x, 0.25f);
    head->Release();
    tail->pressedNow = false;
    EXPECT_FALSE(head->HasBegunInChain());
    EXPECT_EQ(head->GetValueInChain().x, -0.5f);
}

// Two pressed buttons of one id: the last pressed wins, the other again
// once it lets go; a button destroyed while pressed is forgotten; the
// touch-button source reads them. In the shipped mode (0) a button
// switches its object off.
TEST_F(SteeringStickTest, TouchButtonsPublishTheLatestPressPerId)
{
    auto* left = Add<TouchPicker_o>(MakeObject("Left"));
    auto* right = Add<TouchPicker_o>(MakeObject("Right"));
    left->value = -1.0f;
    right->value = 1.0f;
    SetControlModeForTesting(1);
    Frame();
    EXPECT_TRUE(left->get_gameObject()->get_activeSelf());
    auto* source = Keep(vo::New<TouchButtonSource_o>(0));
    left->SetPressed(true);
    right->SetPressed(true);
    EXPECT_EQ(TouchPicker_o::GetValue(0), 1.0f);
    EXPECT_EQ(TouchPicker_o::GetValue(1), 0.0f);
    source->Update();
    EXPECT_TRUE(source->isDown);
    EXPECT_EQ(source->value.x, 1.0f);
    right->SetPressed(false);
    EXPECT_EQ(TouchPicker_o::GetValue(0), -1.0f);
    right->SetPressed(true);
    DorodEngine::Object_o::DestroyImmediate(right->get_gameObject(), false);
    EXPECT_EQ(TouchPicker_o::GetValue(0), -1.0f) << "a destroyed button is not read";
    left->get_gameObject()->SetActive(false);
    EXPECT_EQ(TouchPicker_o::GetValue(0), 0.0f) << "nor a disabled one";
    source->Update();
    EXPECT_FALSE(source->isDown);

    SetControlModeForTesting(0);
    auto* off = Add<TouchPicker_o>(MakeObject("Off"));
    Frame();
    EXPECT_FALSE(off->get_gameObject()->get_activeSelf());
}

// The detector: Create replaces an index's control (the first's object
// destroyed), Get answers null for an index never made, the flipped flag
// reaches the stick before its Start, SetAllDisabled reaches every stick,
// and a prefab without a stick is an error that stores nothing.
TEST_F(SteeringStickTest, TheDetectorOwnsOneControlPerPlayer)
{
    GameObject_o* prefab = MakeObject("Stick Prefab");
    MakeObject(SteeringStick_o::kKnobName, prefab);
    Add<SteeringStick_o>(prefab);
    auto* detector = Add<JoystickDetector_o>(MakeObject("Joysticks"));
    detector->controlPrefab = prefab;
    EXPECT_EQ(detector->Get(0), nullptr);
    detector->Create(0, false);
    detector->Create(1, true);
    auto* first = vo::As<SteeringStick_o>(detector->Get(1));
    ASSERT_NE(first, nullptr);
    detector->Create(1, true);
    auto* second = vo::As<SteeringStick_o>(detector->Get(1));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    Frame();
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(first)) << "the replaced control is destroyed";
    EXPECT_EQ(second->get_transform()->get_parent(), detector->get_transform());
    EXPECT_EQ(second->get_Region().get_y(), 480.0f) << "flipped before its Start";
    EXPECT_EQ(detector->slotInputs->At(1), 2);

    Mouse(300.0f, 100.0f);
    Button(true);
    Frame();
    auto* bottom = vo::As<SteeringStick_o>(detector->Get(0));
    EXPECT_TRUE(bottom->IsActive());
    detector->SetAllDisabled(1);
    EXPECT_FALSE(bottom->IsActive());
    EXPECT_FALSE(PlayerControl::IsActive(detector->Get(0)));
    detector->SetAllDisabled(0);
    EXPECT_TRUE(PlayerControl::IsActive(detector->Get(0)));
    detector->SetPaused(true);
    EXPECT_FALSE(bottom->IsActive()) << "pausing disables the controls";
    detector->SetPaused(false);
    EXPECT_TRUE(bottom->IsActive());
    Button(false);
    Frame();

    GameObject_o* bare = MakeObject("Bare Prefab");
    detector->controlPrefab = bare;
    const int32_t before = detector->get_transform()->childCount();
    LogCapture log;
    detector->Create(0, false);
    EXPECT_EQ(detector->Get(0), nullptr);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
    EXPECT_NE(log.Entries()[0].message.find("Bare Prefab"), std::string::npos) << log.Entries()[0].message;
    Frame();
    EXPECT_EQ(detector->get_transform()->childCount(), before - 1) << "the old control went, no bare copy stayed";
}

// An indicator slides with its player's control and follows the pressed
// state; one that started before the controls were made keeps none.
TEST_F(SteeringStickTest, TheIndicatorMirrorsItsPlayersControl)
{
    auto* detector = Add<JoystickDetector_o>(MakeObject("Joysticks"));
    GameObject_o* early = MakeObject("Early Indicator");
    auto* before = Add<ControlIndicator_o>(early);
    Frame();
    GameObject_o* prefab = MakeObject("Stick Prefab");
    Add<SteeringStick_o>(prefab);
    detector->controlPrefab = prefab;
    detector->Create(0, false);
    GameObject_o* go = MakeObject("Indicator");
    GameObject_o* sliderObject = MakeObject(ControlIndicator_o::kSliderName, go);
    Add<DorodEngine::RectTransform_o>(sliderObject);
    Add<DorodEngine::Animator_o>(go);
    auto* indicator = Add<ControlIndicator_o>(go);
    Frame();
    EXPECT_EQ(before->get_Control(), nullptr);
    EXPECT_NE(indicator->get_Control(), nullptr);
    g_AnimatorCalls.clear();
    Mouse(300.0f, 100.0f);
    Button(true);
    Frame();
    Mouse(350.0f, 100.0f);
    Frames(2);
    EXPECT_NE(std::find(g_AnimatorCalls.begin(), g_AnimatorCalls.end(), "Pressed=true"), g_AnimatorCalls.end());
    EXPECT_FLOAT_EQ(sliderObject->get_transform()->localPosition().x, 45.0f);
    Button(false);
    Frames(2);
    EXPECT_EQ(sliderObject->get_transform()->localPosition().x, 0.0f) << "the release centres it";
    sliderObject->get_transform()->set_localPosition(Vector3_v{7.0f, 0.0f, 0.0f});
    Frames(2);
    EXPECT_EQ(sliderObject->get_transform()->localPosition().x, 7.0f) << "then it is left alone";
}

// The connected controllers as the shell names them, one game log line
// each, numbered from 1 in the framework's order.
TEST_F(SteeringStickTest, ControllerNamesAreLoggedNumberedFromOne)
{
    // Three controllers of the game controller framework.
    static std::vector<GCController*> s_Pads;
    GCController padA, padB, wheel;
    padA.vendorName = "Pad A";
    padB.vendorName = "Pad B";
    wheel.vendorName = "Wheel";
    s_Pads = {&padA, &padB, &wheel};
    DorodGameControllerFramework framework;
    framework.load = [] { return true; };
    framework.controllers = []() -> const std::vector<GCController*>* { return &s_Pads; };
    SetDorodGameControllerFramework(&framework);
    GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
    config->logEnabled = true;
    GameConfig_o::vo_GetStatics()->s_Instance = config;
    LogCapture log;
    JoystickDetector_o::LogJoystickNames();
    SetDorodGameControllerFramework(nullptr);
    s_Pads.clear();
    GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
    std::vector<std::string> lines;
    // The log's first line also wakes the director, which logs its own.
    for (const CapturedLogEntry& entry : log.Entries())
        if (entry.message.rfind("GameDirector", 0) != 0 && entry.message.rfind("TubeProjection", 0) != 0)
            lines.push_back(entry.message);
    EXPECT_EQ(lines, (std::vector<std::string>{"1: [basic,wireless] joystick 1 by Pad A",
                                               "2: [basic,wireless] joystick 2 by Pad B",
                                               "3: [basic,wireless] joystick 3 by Wheel"}));
}
} // namespace
