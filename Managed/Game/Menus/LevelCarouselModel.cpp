#include "Managed/Game/Menus/LevelCarouselModel.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Screen.h"
#include "Managed/DorodEngine/Time.h"

#include <cmath>
#include <limits>

namespace SpaceShooter
{
using DorodEngine::Vector2_v;
using DorodEngine::Vector3_v;

void LevelCarouselModel_IndexChangedHandler_Hook(vo::ClassInfo* klass)
{
    klass->name = "IndexChangedHandler";
    klass->declaringType = LevelCarouselModel_o::vo_Class();
}

namespace
{
constexpr float kSnapSpeed = 0.3f;
constexpr float kDragScale = -0.01f;
constexpr float kFlickLookAhead = 0.1f;

StateAction_o* ModelAction(LevelCarouselModel_o* model, const char* method)
{
    return StateAction_o::New(model, vo::ClassGetMethod(LevelCarouselModel_o::vo_Class(), method, 0));
}
} // namespace

void LevelCarouselModel_o::Init(ChildCurvePath_o* curve, int32_t levelCount, float dragSensitivity)
{
    path = curve;
    count = levelCount;
    sensitivity = dragSensitivity;
    pathTransform = DorodEngine::Object_o::op_Implicit(curve) ? curve->get_transform() : nullptr;
    SetPosition(0.0f);
}

void LevelCarouselModel_o::SetPosition(float x)
{
    position = x;
    if (DorodEngine::Object_o::op_Implicit(path))
    {
        point = path->PositionAt(x);
        const Vector3_v rotation = path->RotationAt(x);
        const Vector3_v own = DorodEngine::Object_o::op_Implicit(pathTransform) ? pathTransform->get_localEulerAngles() : Vector3_v{};
        angles = Vector3_v{rotation.x - own.x, rotation.y - own.y, rotation.z - own.z};
    }
    const int32_t i = IndexAt(x);
    if (i != index)
    {
        index = i;
        if (indexChanged != nullptr)
            indexChanged->Invoke(i);
    }
}

int32_t LevelCarouselModel_o::IndexAt(float x)
{
    if (count <= 0)
        return 0;
    const float at = (0.5f / static_cast<float>(count) + x) * static_cast<float>(count - 1);
    // Truncated towards zero; a position beyond any index (or none at all)
    // selects the first level.
    if (!(std::fabs(at) < 2147483520.0f))
        return 0;
    return static_cast<int32_t>(at);
}

float LevelCarouselModel_o::PositionOf(int32_t i)
{
    if (count <= 1)
        return 0.0f;
    return static_cast<float>(i) / static_cast<float>(count - 1);
}

void LevelCarouselModel_o::SetPositionOfIndex(int32_t i)
{
    SetPosition(PositionOf(i));
}

void LevelCarouselModel_o::SetIndex(int32_t i)
{
    if (i < 0 || i >= count)
        return;
    MoveTo(PositionOf(i));
}

void LevelCarouselModel_o::MoveTo(float t)
{
    target = t;
    stateMachine.SetState(ModelAction(this, "EnterSnap"), ModelAction(this, "UpdateSnap"));
}

void LevelCarouselModel_o::BeginDrag()
{
    stateMachine.SetState(ModelAction(this, "EnterDrag"), ModelAction(this, "UpdateDrag"));
}

void LevelCarouselModel_o::OnDrag(DorodEngine::UI::PointerEventData_o* eventData)
{
    delta = vo::NullCheck(eventData)->get_delta();
    const int32_t width = DorodEngine::Screen_o::get_width();
    if (DorodEngine::Object_o::op_Implicit(canvasScaler) && width > 0)
    {
        const float k = canvasScaler->get_referenceResolution().x / static_cast<float>(width);
        delta = Vector2_v{delta.x * k, delta.y * k};
    }
    dragged = true;
}

void LevelCarouselModel_o::Snap()
{
    if (count <= 0)
        return;
    const float v = velocity.get_Rate() * kFlickLookAhead;
    const int32_t p = IndexAt(position + v);
    const int32_t next = p > index ? index + 1 : (p < index ? index - 1 : index);
    SetIndex(next);
}

void LevelCarouselModel_o::Update()
{
    stateMachine.Update();
}

void LevelCarouselModel_o::EnterDrag()
{
    velocity.Clear();
    dragged = false;
    delta = Vector2_v{0.0f, 0.0f};
    busy = true;
}

void LevelCarouselModel_o::UpdateDrag()
{
    if (dragged)
    {
        const float s = delta.x * kDragScale / sensitivity;
        velocity.Add(DorodEngine::Time_o::get_deltaTime(), s);
        SetPosition(DorodEngine::Mathf_v::Clamp01(position + s));
    }
    else
        velocity.Clear();
    dragged = false;
    delta = Vector2_v{0.0f, 0.0f};
}

void LevelCarouselModel_o::EnterSnap()
{
    busy = true;
}

void LevelCarouselModel_o::UpdateSnap()
{
    const float moved =
        DorodEngine::Mathf_v::MoveTowards(position, target, DorodEngine::Time_o::get_deltaTime() * kSnapSpeed);
    SetPosition(DorodEngine::Mathf_v::Clamp01(moved));
    if (position == target)
    {
        stateMachine.Clear();
        busy = false;
    }
}

float LevelCarouselModel_o::get_Position()
{
    return position;
}

void LevelCarouselModel_o::set_Position(float value)
{
    position = value;
}

int32_t LevelCarouselModel_o::get_Index()
{
    return index;
}

void LevelCarouselModel_o::set_Index(int32_t value)
{
    index = value;
}

int32_t LevelCarouselModel_o::get_Count()
{
    return count;
}

void LevelCarouselModel_o::set_Count(int32_t value)
{
    count = value;
}

float LevelCarouselModel_o::get_Target()
{
    return target;
}

bool LevelCarouselModel_o::get_Busy()
{
    return busy;
}

float LevelCarouselModel_o::get_Spare()
{
    return spare;
}

void LevelCarouselModel_o::set_Spare(float value)
{
    spare = value;
}

Vector2_v LevelCarouselModel_o::get_Delta()
{
    return delta;
}

Vector3_v LevelCarouselModel_o::get_Point()
{
    return point;
}

Vector3_v LevelCarouselModel_o::get_Angles()
{
    return angles;
}
} // namespace SpaceShooter
