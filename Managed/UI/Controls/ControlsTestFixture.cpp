#include "Managed/UI/Controls/ControlsTestFixture.h"

#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Modules/UI/Canvas.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoReflection.h"
#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/DorodActionN.h"
#include "Runtime/Mono/ScriptingWrapper.h"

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
    static std::vector<std::string> s_Heard;
    return s_Heard;
}

namespace
{
std::string ControlsUtf8(vo::Vo2ZozString* s)
{
    std::string out;
    for (int32_t i = 0; s != nullptr && i < s->length; ++i)
        out += static_cast<char>(s->chars[i]);
    return out;
}
} // namespace

void ControlListener_o::Clicked()
{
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
    snprintf(text, sizeof(text), " %g", static_cast<double>(value));
    Heard().push_back(ControlsUtf8(m_Tag) + text);
}

void ControlsTest::SetUp()
{
    uitest::UITest::SetUp();
    Heard().clear();
    CanvasUpdateRegistry_o::get_instance();
    Canvas_o::SendWillRenderCanvases();
    m_EventSystem = Add<EventSystem_o>(MakeObject("EventSystem"));
    m_Canvas = MakeObject("canvas");
    Add<RectTransform_o>(m_Canvas);
    Canvas_o* canvas = Add<Canvas_o>(m_Canvas);
    dynamic_cast<::UI::Canvas*>(GetCachedPtrFromScriptingWrapper(canvas))->SetRenderMode(::UI::kScreenSpaceOverlay);
}

void ControlsTest::TearDown()
{
    Canvas_o::SendWillRenderCanvases();
    Heard().clear();
    uitest::UITest::TearDown();
}

GameObject_o* ControlsTest::MakeRect(const char* name, GameObject_o* parent, float x, float y, float w, float h)
{
    GameObject_o* go = MakeObject(name, parent != nullptr ? parent : m_Canvas);
    auto* rect = Add<RectTransform_o>(go);
    if (rect == nullptr)
        rect = Component_GetComponentOf<RectTransform_o>(go->get_transform());
    rect->set_anchorMin(Vector2_v{0.0f, 0.0f});
    rect->set_anchorMax(Vector2_v{0.0f, 0.0f});
    rect->set_pivot(Vector2_v{0.0f, 0.0f});
    rect->set_sizeDelta(Vector2_v{w, h});
    rect->set_anchoredPosition(Vector2_v{x, y});
    return go;
}

Color_v ControlsTest::Shown(Selectable_o* control)
{
    return vo::NullCheck(control->targetGraphic())->canvasRenderer()->GetColor();
}

PointerEventData_o* ControlsTest::Pointer(float x, float y, GameObject_o* press)
{
    auto* pointer = vo::New<PointerEventData_o>(m_EventSystem);
    pointer->set_position(Vector2_v{x, y});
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

ControlListener_o* ControlsTest::Listener(const char* tag)
{
    auto* listener = Keep(vo::New<ControlListener_o>());
    listener->m_Tag = vo::StringNew(tag);
    return listener;
}

ControlListener_o* ControlsTest::ListenClick(DorodEvent_o* event, const char* tag)
{
    ControlListener_o* listener = Listener(tag);
    auto* action = static_cast<DorodAction_o*>(vo::DelegateCreate(
        DorodAction_o::vo_Class(), listener, vo::ClassGetMethod(ControlListener_o::vo_Class(), "Clicked", 0)));
    vo::NullCheck(event)->AddListener(action);
    return listener;
}

void ControlsTest::ListenBool(DorodEvent1_o* event, const char* tag)
{
    vo::ClassInfo* klass = vo::GenericClassGet(DorodAction1_o::vo_Class(), vo::corlib::Boolean());
    auto* action = static_cast<DorodAction1_o*>(
        vo::DelegateCreate(klass, Listener(tag), vo::ClassGetMethod(ControlListener_o::vo_Class(), "Switched", 1)));
    vo::NullCheck(event)->AddListener(action);
}

void ControlsTest::ListenFloat(DorodEvent1_o* event, const char* tag)
{
    vo::ClassInfo* klass = vo::GenericClassGet(DorodAction1_o::vo_Class(), vo::corlib::Single());
    auto* action = static_cast<DorodAction1_o*>(
        vo::DelegateCreate(klass, Listener(tag), vo::ClassGetMethod(ControlListener_o::vo_Class(), "Moved", 1)));
    vo::NullCheck(event)->AddListener(action);
}

Vector2_v ControlsTest::ScreenOf(GameObject_o* go, float localX, float localY)
{
    const Vector3_v world = go->get_transform()->TransformPoint(Vector3_v{localX, localY, 0.0f});
    return Vector2_v{world.x, world.y};
}
} // namespace controlstest

VO_DEFINE_TYPE(controlstest::ControlQuad_o);
VO_DEFINE_TYPE(controlstest::ControlListener_o);
