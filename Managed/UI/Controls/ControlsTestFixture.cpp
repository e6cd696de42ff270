/*
 * Implements the helpers that let the control tests compare behaviour as lines of text. Listeners
 * and the recording button append to one shared log, Heard(), in the order things happen, and the
 * event helpers connect a listener's methods to a control's events through runtime delegates. The
 * rest builds the scene: a canvas, rectangles placed in pixels, pointer and move events, and for
 * input tests a replacement screen that must be installed before the event system and taken out
 * after the base teardown.
 */
#include "Managed/UI/Controls/ControlsTestFixture.h"

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/Logger.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Core/GraphicRaycaster.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasManager.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoReflection.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <cstdio>

namespace controlstest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

void ControlQuad_o::Constructor()
{
    set_useLegacyMeshGeneration(false);
}

std::vector<std::string>& Heard()
{
    // One list for the whole test process, created at first use. It outlives each test, so the
    // fixture clears it in both SetUp and TearDown.
    static std::vector<std::string> s_Heard;
    return s_Heard;
}

namespace
{
std::string ControlsUtf8(vo::Vo2ZozString* s)
{
    std::string out;
    // Each UTF-16 unit becomes one char, so tags are to be plain ASCII. A null string gives "".
    for (int32_t i = 0; s != nullptr && i < s->length; ++i)
        out += static_cast<char>(s->chars[i]);
    return out;
}
} // namespace

void ControlListener_o::Clicked()
{
    // Logged before the control is disabled, so the click line stands ahead of the "state 3" that
    // disabling a recording button logs.
    Heard().push_back("click " + ControlsUtf8(m_Tag));
    if (m_DisableOnClick != nullptr)
        m_DisableOnClick->set_interactable(false);
}

void ControlListener_o::Switched(bool value)
{
    Heard().push_back(ControlsUtf8(m_Tag) + (value ? " True" : " False"));
}

void ControlListener_o::Moved(float value)
{
    char text[64];
    // %g drops trailing zeros, so 0.25 is logged as " 0.25" and 1.0 as " 1"; expected lines must
    // be written that way.
    snprintf(text, sizeof(text), " %g", static_cast<double>(value));
    Heard().push_back(ControlsUtf8(m_Tag) + text);
}

void RecordingButton_o::DoStateTransition(Selectable_SelectionState state, bool instant)
{
    // The number is the enum's value, so expected lines depend on the order of
    // Selectable_SelectionState. The base call after it still performs the real transition.
    Heard().push_back("state " + std::to_string(static_cast<int>(state)));
    Button_o::DoStateTransition(state, instant);
}

namespace
{
std::vector<std::string> ControlsLogged(const LogCapture& capture, LogType engineType, int32_t scriptType)
{
    std::vector<std::string> found;
    for (const CapturedLogEntry& entry : capture.Entries())
        if (entry.type == engineType)
            found.push_back(entry.message);
    // Held over both the reading and the clearing, so an entry logged from another thread cannot
    // slip in between and be lost unread.
    std::lock_guard<std::mutex> lock(events_test::LogMutex());
    for (const events_test::CapturedLog& entry : events_test::Logged())
        if (static_cast<int32_t>(entry.type) == scriptType)
            found.push_back(entry.text);
    events_test::Logged().clear();
    return found;
}
} // namespace

std::vector<std::string> ControlsWarnings(const LogCapture& capture)
{
    return ControlsLogged(capture, LogType_Warning, static_cast<int32_t>(DorodEngine::kLogTypeWarning));
}

std::vector<std::string> ControlsErrors(const LogCapture& capture)
{
    return ControlsLogged(capture, LogType_Error, static_cast<int32_t>(DorodEngine::kLogTypeError));
}

void ForgetWarnings()
{
    std::lock_guard<std::mutex> lock(events_test::LogMutex());
    events_test::Logged().clear();
}

void ControlsSetUpCanvas(GameObject_o* canvasObject)
{
    CanvasUpdateRegistry_o::get_instance();
    // Sent while the new canvas object has no canvas yet, so work left waiting by earlier tests is
    // handled before this test's scene exists.
    Canvas_o::SendWillRenderCanvases();
    GameObject_AddComponentOf<RectTransform_o>(canvasObject);
    Canvas_o* canvas = GameObject_AddComponentOf<Canvas_o>(canvasObject);
    // The script object is only a wrapper; the render mode is set on the engine's own canvas
    // behind it.
    dynamic_cast<::UI::Canvas*>(GetCachedPtrFromScriptingWrapper(canvas))->SetRenderMode(::UI::kScreenSpaceOverlay);
}

void ControlsPlaceRect(GameObject_o* go, float x, float y, float w, float h)
{
    auto* rect = GameObject_AddComponentOf<RectTransform_o>(go);
    // No component comes back when the object already has a rect transform, as one with a canvas
    // does; the existing one is then placed instead.
    if (rect == nullptr)
        rect = Component_GetComponentOf<RectTransform_o>(go->get_transform());
    // With both anchors and the pivot at the parent's lower-left corner, sizeDelta is the size
    // itself and anchoredPosition the lower-left corner. Placing (100, 50, 20, 20) covers x 100 to
    // 120 and y 50 to 70.
    rect->set_anchorMin(Vector2_v{0.0f, 0.0f});
    rect->set_anchorMax(Vector2_v{0.0f, 0.0f});
    rect->set_pivot(Vector2_v{0.0f, 0.0f});
    rect->set_sizeDelta(Vector2_v{w, h});
    rect->set_anchoredPosition(Vector2_v{x, y});
}

ControlListener_o* ControlsNewListener(const char* tag)
{
    auto* listener = vo::New<ControlListener_o>();
    listener->m_Tag = vo::StringNew(tag);
    return listener;
}

void ControlsListenClick(DorodEvent_o* event, ControlListener_o* listener)
{
    // The method is looked up by name and parameter count at run time, so renaming Clicked
    // compiles but breaks this lookup.
    auto* action = static_cast<DorodAction_o*>(vo::DelegateCreate(
        DorodAction_o::vo_Class(), listener, vo::ClassGetMethod(ControlListener_o::vo_Class(), "Clicked", 0)));
    vo::NullCheck(event)->AddListener(action);
}

void ControlsListenBool(DorodEvent1_o* event, ControlListener_o* listener)
{
    // The generic action has to be closed over the event's argument type before a delegate can be
    // made from it: Boolean here, Single for the float events.
    vo::ClassInfo* klass = vo::GenericClassGet(DorodAction1_o::vo_Class(), vo::corlib::Boolean());
    auto* action = static_cast<DorodAction1_o*>(
        vo::DelegateCreate(klass, listener, vo::ClassGetMethod(ControlListener_o::vo_Class(), "Switched", 1)));
    vo::NullCheck(event)->AddListener(action);
}

void ControlsListenFloat(DorodEvent1_o* event, ControlListener_o* listener)
{
    vo::ClassInfo* klass = vo::GenericClassGet(DorodAction1_o::vo_Class(), vo::corlib::Single());
    auto* action = static_cast<DorodAction1_o*>(
        vo::DelegateCreate(klass, listener, vo::ClassGetMethod(ControlListener_o::vo_Class(), "Moved", 1)));
    vo::NullCheck(event)->AddListener(action);
}

void ControlsTest::SetUp()
{
    // The base creates the canvas and readies the log first; the event system is added to that
    // scene.
    ControlsTestOf<uitest::UITest>::SetUp();
    m_EventSystem = Add<EventSystem_o>(MakeObject("EventSystem"));
}

Color_v ControlsTest::Shown(Selectable_o* control)
{
    return vo::NullCheck(control->targetGraphic())->canvasRenderer()->GetColor();
}

PointerEventData_o* ControlsTest::Pointer(float x, float y, GameObject_o* press)
{
    auto* pointer = vo::New<PointerEventData_o>(m_EventSystem);
    pointer->set_position(Vector2_v{x, y});
    // The press position equals the current one, so the event starts with no distance dragged.
    pointer->set_pressPosition(Vector2_v{x, y});
    pointer->set_pointerPress(press);
    return pointer;
}

AxisEventData_o* ControlsTest::Move(MoveDirection direction)
{
    auto* move = vo::New<AxisEventData_o>(m_EventSystem);
    move->set_moveDir(direction);
    return move;
}

Vector2_v ControlsTest::ScreenOf(GameObject_o* go, float localX, float localY)
{
    // On a screen-space overlay canvas world units are screen pixels, so x and y are the screen
    // point and z is dropped.
    const Vector3_v world = go->get_transform()->TransformPoint(Vector3_v{localX, localY, 0.0f});
    return Vector2_v{world.x, world.y};
}

void ControlsInputTest::SetUp()
{
    ControlsTestOf<uitest::UIInputTest>::SetUp();
    // The old manager is remembered before the swap, and the 640 x 480 one is in place before the
    // event system and the raycaster are created. The raycaster goes on m_Canvas, which the base
    // SetUp has made.
    m_OldScreen = GetScreenManagerPtr();
    m_Screen = new ScreenManagerIPhone(640, 480);
    SetScreenManager(m_Screen);
    MakeEventSystem();
    Add<GraphicRaycaster_o>(m_Canvas);
}

void ControlsInputTest::TearDown()
{
    // The base teardown still sends the canvases once more, so the test screen stays installed
    // until it is done. The old manager is put back before the delete, so the global pointer never
    // refers to a freed object.
    ControlsTestOf<uitest::UIInputTest>::TearDown();
    SetScreenManager(m_OldScreen);
    delete m_Screen;
    m_Screen = nullptr;
}

void ControlsInputTest::Draw()
{
    ::UI::GetCanvasManager().UpdateCanvasRectTransforms();
    // The step comes after the fitting, so input handled in this frame meets rectangles that
    // already match the screen.
    Step();
}
} // namespace controlstest

VO_DEFINE_TYPE(controlstest::ControlQuad_o);
VO_DEFINE_TYPE(controlstest::ControlListener_o);
VO_DEFINE_TYPE(controlstest::RecordingButton_o);
