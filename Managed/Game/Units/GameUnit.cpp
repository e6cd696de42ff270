#include "Managed/Game/Units/GameUnit.h"

#include "Managed/DorodEngine/Input.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Gameplay/GameTime.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Levels/GameUtil.h"
#include "Managed/Game/Units/FrameTime.h"
#include "Managed/Game/Weapons/IWeapon.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
const float kUnitOrbitRadius = 2.7f;

SampleHistory<float>* UnitAngles(AngleHistory_o* history)
{
    return history;
}

// sign(0) = +1, as the bump and the push take it.
float UnitSign(float v)
{
    return v < 0.0f ? -1.0f : 1.0f;
}

constexpr float kUnitPushWidth = 11.034741f;
constexpr float kUnitDeg2Rad = 0.0174532924f;
} // namespace

void GameUnit_o::Awake()
{
    orbit = TubeCoord_v{startAngle, kUnitOrbitRadius, 0.0f};
    angleHistory = vo::New<AngleHistory_o>(40, 2.0f);
    UnitAngles(angleHistory)->Record(orbit.angle);
    if (DorodEngine::Object_o::op_Implicit(weaponObject))
        weapon = DorodEngine::GameObject_GetComponentOf<IWeapon_o>(weaponObject);
    if (playerInput)
        control = vo::New<AxisPairControl_o>(axisPrefix != nullptr ? axisPrefix : VO_LITERAL(""));
    PlaceOnOrbit();
}

void GameUnit_o::ReadInput()
{
    if (control == nullptr)
        return;
    InputControl_UpdateVirtual(control);
    bool pressed = firing;
    if (DorodEngine::Input_o::GetKeyDownInt(fireKey))
        pressed = true;
    if (DorodEngine::Input_o::GetKeyUpInt(fireKey))
        pressed = false;
    SetInput(pressed, control->value.x);
}

void GameUnit_o::Update()
{
    if (DorodEngine::Time_o::get_timeScale() == 0.0f)
        return;
    if (playerInput)
        ReadInput();
    UpdateOrbit();
    UnitAngles(angleHistory)->Record(orbit.angle);
    if (firing && hitPoints > 0 && weapon != nullptr && DorodEngine::Object_o::op_Implicit(
                                                            static_cast<DorodEngine::Object_o*>(weapon)))
        FireWeapon(weapon, get_gameObject());
}

DorodEngine::Transform_o* GameUnit_o::get_Transform()
{
    if (DorodEngine::Object_o::op_Equality(cachedTransform, nullptr))
        cachedTransform = get_transform();
    return cachedTransform;
}

bool GameUnit_o::get_IsAlive()
{
    return hitPoints > 0 && get_gameObject()->get_activeInHierarchy();
}

bool GameUnit_o::get_IsOnOrbit()
{
    return DorodEngine::Vector3_v::Distance(get_Transform()->position(), DorodEngine::Vector3_v{0.0f, 0.0f, 0.0f}) <=
           2.727f;
}

void GameUnit_o::SetInput(bool pressed, float axis)
{
    firing = pressed;
    // A device's axis is in [-1, 1]; anything past it counts as full.
    const float clamped = DorodEngine::Mathf_v::Clamp(axis, -1.0f, 1.0f);
    steerInput = UnitSign(clamped) * std::pow(std::fabs(clamped), 1.2f);
}

void GameUnit_o::PlaceOnOrbit()
{
    GameUtil_o::CopyPosition(orbit, get_Transform(), true);
}

float GameUnit_o::AngleAt(float t)
{
    return GameUtil_o::NormalizeAngle(orbit.angle + angularSpeed * t);
}

DorodEngine::Vector3_v GameUnit_o::DirectionAt(float t)
{
    return GameUtil_o::ConvertVector3(AngleAt(t), orbit.radius, orbit.depth);
}

float GameUnit_o::TurnRate(float seconds)
{
    SampleHistory<float>* history = UnitAngles(vo::NullCheck(angleHistory));
    return DorodEngine::Mathf_v::DeltaAngle(history->GetSecondsAgo(seconds), history->Latest());
}

GameUnit_o* GameUnit_o::GetPartner()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (registry == nullptr || registry->get_Count() < 2)
        return nullptr;
    return registry->GetAt((playerIndex + 1) % 2);
}

void GameUnit_o::UpdateOrbit()
{
    using DorodEngine::Mathf_v;
    const float dt = FrameTime_o::get_SmoothDeltaTime();
    angularSpeed = maxAngularSpeed * Mathf_v::Clamp(steerInput + bumpSteer, -1.0f, 1.0f);
    bumpSteer = Mathf_v::MoveTowards(bumpSteer, 0.0f, 4.0f * dt);
    orbit.angle = GameUtil_o::NormalizeAngle(orbit.angle + angularSpeed * dt);
    PlaceOnOrbit();
}

void GameUnit_o::SetBumpSteer(float v)
{
    bumpSteer = DorodEngine::Mathf_v::Clamp(v, -2.0f, 2.0f);
}

void GameUnit_o::SetBump(float duration, float offset)
{
    // A bump of no duration is no bump (rather than a division by 0).
    bumpOffset = duration > 0.0f ? offset : 0.0f;
    bumpDecay = duration > 0.0f ? offset / duration : 0.0f;
}

void GameUnit_o::UpdateBump()
{
    if (!(bumpOffset > 0.0f))
        return;
    bumpOffset = std::max(bumpOffset - bumpDecay * FrameTime_o::get_SmoothDeltaTime(), 0.0f);
    orbit.radius = kUnitOrbitRadius + bumpOffset;
    PlaceOnOrbit();
}

void GameUnit_o::UpdateBob()
{
    bobPhase += 5.0f * FrameTime_o::get_SmoothDeltaTime();
    if (!DorodEngine::Object_o::op_Implicit(modelObject))
        return;
    const float s = std::sin((bobPhase - std::floor(bobPhase)) * 180.0f * kUnitDeg2Rad);
    DorodEngine::Transform_o* model = modelObject->get_transform();
    DorodEngine::Vector3_v local = model->get_localPosition();
    local.y = -0.02f * s;
    model->set_localPosition(local);
}

float GameUnit_o::TrendAngleAt(float t)
{
    const float travel = angleHistory != nullptr ? std::fabs(angleHistory->TravelOver(1.0f)) : 0.0f;
    return GameUtil_o::NormalizeAngle(travel * t + orbit.angle);
}

DorodEngine::Vector3_v GameUnit_o::TrendPositionAt(float t)
{
    const float radians = TrendAngleAt(t) * kUnitDeg2Rad;
    return DorodEngine::Vector3_v{kUnitOrbitRadius * std::cos(radians), kUnitOrbitRadius * std::sin(radians), 0.0f};
}

GameUnit_o* GameUnit_o::UnitOfCollider(DorodEngine::Collider2D_o* collider)
{
    if (!DorodEngine::Object_o::op_Implicit(collider))
        return nullptr;
    return DorodEngine::Component_GetComponentInParentOf<GameUnit_o>(collider);
}

void GameUnit_o::OnContactEnter(DorodEngine::Collider2D_o* other)
{
    ContactEnterUnit(UnitOfCollider(other));
}

void GameUnit_o::ContactEnterUnit(GameUnit_o* unit)
{
    if (unit == nullptr || unit == this || !collidable || !unit->collidable)
        return;
    BumpFromUnit(unit);
}

void GameUnit_o::BumpFrom(DorodEngine::Collider2D_o* other)
{
    BumpFromUnit(UnitOfCollider(other));
}

void GameUnit_o::BumpFromUnit(GameUnit_o* unit)
{
    // A unit that cannot turn has no relative speed to bump by.
    if (unit == nullptr || maxAngularSpeed == 0.0f)
        return;
    float d = (unit->angularSpeed - angularSpeed) / maxAngularSpeed;
    if (std::fabs(d) < 1.5f)
        d = UnitSign(d) * DorodEngine::Mathf_v::Lerp(1.3f, 1.5f, std::fabs(d) / 1.5f);
    SetBumpSteer(d);
}

void GameUnit_o::OnContactStay(DorodEngine::Collider2D_o* other)
{
    PushApart(UnitOfCollider(other));
}

void GameUnit_o::PushApart(GameUnit_o* unit)
{
    if (unit == nullptr || unit == this || !collidable || !unit->collidable)
        return;
    const float d = DorodEngine::Mathf_v::DeltaAngle(orbit.angle, unit->orbit.angle);
    const float push =
        DorodEngine::Mathf_v::Clamp(kUnitPushWidth - std::fabs(d), 0.01f, kUnitPushWidth) * UnitSign(d) * 0.5f;
    orbit.angle -= push;
    unit->orbit.angle += push;
    PlaceOnOrbit();
    unit->PlaceOnOrbit();
}
} // namespace SpaceShooter
