// GameUtil's placement in the tube.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/UI/Controls/Selectable.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
// Places objects in the tube from polar coordinates (angle in degrees, radius, depth), turns
// transforms about z toward a point, and offers small helpers over child objects, cameras and
// animators. A depth's scale shrinks x and y, while the depth itself becomes z. The turning
// methods share one convention: the direction's angle plus 90 degrees goes into z, and x and y are
// set to zero. The gradual turns keep no state of their own and need a call each frame.
float PolarCos(float degrees)
{
    return static_cast<float>(std::cos(static_cast<double>(degrees * 0.017453292f)));
}
float PolarSin(float degrees)
{
    return static_cast<float>(std::sin(static_cast<double>(degrees * 0.017453292f)));
}
// Angle from one point to the other in the x-y plane, z ignored: -180 to 180, with 0 along +x. Two
// points at the same place give 0.
float PolarDirectionDegrees(DorodEngine::Vector3_v from, DorodEngine::Vector3_v to)
{
    const double radians = std::atan2(static_cast<double>(to.y - from.y), static_cast<double>(to.x - from.x));
    return static_cast<float>(radians) * 57.29578f;
}
} // namespace

float GameUtil_o::DepthScale(float depth)
{
    return TubeProjection_o::ScaleAt(depth);
}

float GameUtil_o::PerspectiveScale(float d)
{
    const float f = TubeProjection_o::vo_GetStatics()->focal;
    // The guard keeps f - d at about -0.3 or below, so the division cannot meet zero. With a focal
    // of -10, d = 0 gives 1 and d = 10 gives 0.5.
    if (d < f + 0.3f)
        return 0.0f;
    return f / (f - d);
}

DorodEngine::Vector3_v GameUtil_o::ConvertVector3(TubeCoord_v coord)
{
    return ConvertVector3(coord.angle, coord.radius, coord.depth);
}

DorodEngine::Vector3_v GameUtil_o::ConvertVector3(float angle, float radius, float depth)
{
    const float s = DepthScale(depth);
    return Vector3Of(radius * PolarCos(angle) * s, radius * PolarSin(angle) * s, depth);
}

void GameUtil_o::CopyPosition(TubeCoord_v coord, DorodEngine::Transform_o* transform, bool rotate)
{
    DorodEngine::Transform_o* t = vo::NullCheck(transform);
    const float x = coord.radius * PolarCos(coord.angle);
    const float y = coord.radius * PolarSin(coord.angle);
    const float s = DepthScale(coord.depth);
    // A zero scale would collapse the object onto the axis, so it goes far outside at full size,
    // in world space. Both branches write the scale, so none is left over when an object moves
    // between them.
    if (s == 0.0f)
    {
        t->set_position(Vector3Of(x * 10000.0f, y * 10000.0f, -100.0f));
        t->set_localScale(Vector3Of(1.0f, 1.0f, 1.0f));
    }
    else
    {
        t->set_localPosition(Vector3Of(x * s, y * s, coord.depth));
        t->set_localScale(Vector3Of(s, s, 1.0f));
    }
    // Angle 270, the bottom of the tube, becomes 360, so an object there stands upright.
    if (rotate)
        t->set_rotation(DorodEngine::Quaternion_v::Euler(0.0f, 0.0f, coord.angle + 90.0f));
}

float GameUtil_o::Angle360(DorodEngine::Vector3_v v)
{
    return Angle360(v.x, v.y);
}

// Covers the fraction deltaTime * speed of the remaining angle, so the turn slows as it closes in:
// with 90 degrees left, speed 5 and a 0.02 s frame turn it by 9.
void GameUtil_o::RotateTowardsTarget(DorodEngine::Transform_o* transform, float speed, DorodEngine::Vector3_v point)
{
    if (DorodEngine::Object_o::op_Equality(transform, nullptr))
        return;
    const float current = transform->localEulerAngles().z;
    const float wanted = PolarDirectionDegrees(transform->position(), point) + 90.0f;
    const float z = DorodEngine::Mathf_v::LerpAngle(current, wanted, DorodEngine::Time_o::get_deltaTime() * speed);
    transform->set_localEulerAngles(Vector3Of(0.0f, 0.0f, z));
}

void GameUtil_o::TurnTowardsTarget(DorodEngine::Transform_o* transform, float rate, DorodEngine::Vector3_v point)
{
    if (!DorodEngine::Object_o::op_Implicit(transform))
        return;
    const float current = transform->localEulerAngles().z;
    const float wanted = PolarDirectionDegrees(transform->position(), point) + 90.0f;
    const float z = DorodEngine::Mathf_v::MoveTowardsAngle(current, wanted, DorodEngine::Time_o::get_deltaTime() * rate);
    transform->set_localEulerAngles(Vector3Of(0.0f, 0.0f, z));
}

// The easing of RotateTowardsTarget on world angles, which differ from the local ones once a
// parent is rotated.
void GameUtil_o::RotateTowardsTargetWorld(DorodEngine::Transform_o* transform, float speed, DorodEngine::Vector3_v point)
{
    if (DorodEngine::Object_o::op_Equality(transform, nullptr))
        return;
    const float current = transform->get_eulerAngles().z;
    const float wanted = PolarDirectionDegrees(transform->position(), point) + 90.0f;
    const float z = DorodEngine::Mathf_v::LerpAngle(current, wanted, DorodEngine::Time_o::get_deltaTime() * speed);
    transform->set_eulerAngles(Vector3Of(0.0f, 0.0f, z));
}

void GameUtil_o::FaceTarget(DorodEngine::Transform_o* transform, DorodEngine::Vector3_v point)
{
    if (DorodEngine::Object_o::op_Equality(transform, nullptr))
        return;
    const DorodEngine::Vector3_v from = transform->position();
    const DorodEngine::Vector3_v d{point.x - from.x, point.y - from.y, point.z - from.z};
    transform->set_eulerAngles(Vector3Of(0.0f, 0.0f, AngleBetween(d) + 90.0f));
}
} // namespace SpaceShooter

namespace SpaceShooter
{
void GameUtil_o::SetChildrenActive(DorodEngine::Transform_o* transform, bool flag)
{
    DorodEngine::Transform_o* t = vo::NullCheck(transform);
    for (int32_t i = 0; i < t->childCount(); ++i)
        t->GetChild(i)->get_gameObject()->SetActive(flag);
}

// The root's own control is left as it is. The walk goes on through children without a control, so
// one nested below plain containers is reached too.
void GameUtil_o::SetInteractableRecursive(DorodEngine::Transform_o* transform, bool flag)
{
    DorodEngine::Transform_o* t = vo::NullCheck(transform);
    for (int32_t i = 0; i < t->childCount(); ++i)
    {
        DorodEngine::Transform_o* child = t->GetChild(i);
        auto* selectable = child->GetComponent<DorodEngine::UI::Selectable_o>();
        if (DorodEngine::Object_o::op_Inequality(selectable, nullptr))
            selectable->set_interactable(flag);
        SetInteractableRecursive(child, flag);
    }
}

DorodEngine::Camera_o* GameUtil_o::CameraForLayer(int32_t layer)
{
    DorodEngine::Camera_o* result = DorodEngine::Camera_o::main();
    const int32_t count = DorodEngine::Camera_o::allCamerasCount();
    vo::Array<DorodEngine::Camera_o*>* cameras = DorodEngine::Camera_o::allCameras();
    const int32_t listed = cameras != nullptr ? static_cast<int32_t>(cameras->maxLength) : 0;
    for (int32_t i = 0; i < count && i < listed; ++i)
    {
        DorodEngine::Camera_o* camera = cameras->At(i);
        // No break here: a later camera replaces an earlier one, and the main camera stays when
        // none draws the layer. The mask keeps the shift within 0 to 31, so layer 40 tests bit 8.
        if (DorodEngine::Object_o::op_Implicit(camera) && (camera->cullingMask() >> (layer & 31) & 1) != 0)
            result = camera;
    }
    return result;
}

bool GameUtil_o::IsAnimationFinished(DorodEngine::Animator_o* animator, int32_t layerIndex, vo::Vo2ZozString* stateName)
{
    DorodEngine::AnimatorStateInfo_v state = vo::NullCheck(animator)->GetCurrentAnimatorStateInfo(layerIndex);
    // A different current state gives false however far it has played, so waiting for a state not
    // yet entered does not end early.
    return state.IsName(stateName) && state.get_normalizedTime() >= 1.0f;
}
} // namespace SpaceShooter
