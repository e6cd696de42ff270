/*
 * Moves objects along the tube and draws arcs that also act as triggers. FlyAwayEffect and
 * CurveRunner each hold a state machine that their Update ticks: one action sets the state up, the
 * other runs every frame until it clears the machine. ArcShield keeps a half angle that follows
 * the time since its last trigger, and passes it to ArcLine's Show, which rebuilds the line and
 * the collider from the same points.
 */
#include "Managed/Game/Effects/FlyAwayAndArcs.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Weapons/IWeapon.h"

namespace SpaceShooter
{
namespace
{
constexpr int32_t kArcPointCount = 60;
constexpr float kArcRimRadius = 2.7f;
} // namespace

// ---- FlyAwayEffect

void FlyAwayEffect_o::Update()
{
    machine.Update();
}

DorodEngine::Transform_o* FlyAwayEffect_o::get_CachedTransform()
{
    if (!Alive(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

void FlyAwayEffect_o::Launch()
{
    machine.SetState(Action(this, "BeginFlight"), Action(this, "Fly"));
}

void FlyAwayEffect_o::BeginFlight()
{
    acceleration = 3.0f;
    speed = 0.0f;
}

void FlyAwayEffect_o::Fly()
{
    const float dt = DorodEngine::Time_o::get_deltaTime();
    DorodEngine::Transform_o* t = get_CachedTransform();
    const DorodEngine::Vector3_v at = t->position();
    // Moves by the speed from before this frame's gain, so the first frame of a flight covers no
    // distance.
    t->set_position(GameUtil_o::Vector3Of(at.x, at.y, at.z + speed * dt));
    speed += acceleration * dt;
    if (Alive(spinPivot))
    {
        const DorodEngine::Vector3_v e = spinPivot->eulerAngles();
        // The same speed and dt as the move, so the pivot turns 100 degrees for each unit flown,
        // whatever the frame rate.
        spinPivot->set_eulerAngles(GameUtil_o::Vector3Of(e.x, e.y, e.z + speed * 100.0f * dt));
    }
    if (t->position().z >= 100.0f)
    {
        // Cleared before the switch-off, so that an object activated again does not carry on
        // flying until Launch is called.
        machine.Clear();
        get_gameObject()->SetActive(false);
    }
}

// ---- CurveRunner

void CurveRunner_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    if (Alive(weaponObject))
    {
        DorodEngine::Component_o* found = weaponObject->GetComponent(vo::ClassGetSystemType(IWeapon_o::vo_Class()));
        // A dead component becomes a plain null here, because Run tests only the pointer.
        weapon = Alive(found) ? found : nullptr;
    }
    if (Alive(entity))
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&entity->onSpawned),
                     SpawnCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "Begin", 0)));
}

void CurveRunner_o::Update()
{
    machine.Update();
}

DorodEngine::Transform_o* CurveRunner_o::get_CachedTransform()
{
    if (!Alive(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

void CurveRunner_o::Begin()
{
    GameEntity_o* e = vo::NullCheck(entity);
    e->position.radius = kArcRimRadius;
    e->position.ApplyTo(get_CachedTransform(), true);
    // StartPath runs inside this call, so the entity stands at the path's start before the next
    // frame.
    machine.SetState(Action(this, "StartPath"), Action(this, "Run"));
}

void CurveRunner_o::StartPath()
{
    GameEntity_o* e = vo::NullCheck(entity);
    if (path != nullptr)
    {
        // The current angle is the base that the path's own angle is added to: from 30, a quarter
        // turn ends at 120.
        path->Begin(e->position.angle);
        path->Apply(&e->position);
    }
    e->position.ApplyTo(get_CachedTransform(), true);
}

void CurveRunner_o::Run()
{
    GameEntity_o* e = vo::NullCheck(entity);
    // Fires before the move and before the end check, so the path's last frame still gets its
    // shot. Without a path the runner fires once and stops.
    if (weapon != nullptr)
        FireWeapon(weapon, get_gameObject());
    if (path != nullptr)
        path->Apply(&e->position);
    e->position.ApplyTo(get_CachedTransform(), true);
    if (path == nullptr || path->IsFinished())
        machine.Clear();
}

// ---- ArcLine

void ArcLine_o::SetOwner(vo::Vo2ZozObject* owner)
{
    ownerLink = owner;
}

vo::Vo2ZozObject* ArcLine_o::GetOwner()
{
    return ownerLink;
}

int32_t ArcLine_o::GetState()
{
    return 1;
}

DorodEngine::GameObject_o* ArcLine_o::GetGameObject()
{
    return get_gameObject();
}

void ArcLine_o::Awake()
{
    CollisionRelay_o::SetAmountAndAddHandler(
        get_gameObject(), 1, CollisionHandler_o::New(this, vo::ClassGetMethod(vo_Class(), "OnContact", 3)));
    points = ArcPoints::New(kArcPointCount);
    line = GetComponent<DorodEngine::LineRenderer_o>();
    if (Alive(line))
    {
        // The points are local to this object, which Show shifts so that the arc passes through
        // the parent's origin.
        line->set_useWorldSpace(false);
        line->set_enabled(false);
    }
    edge = GetComponent<DorodEngine::EdgeCollider2D_o>();
    if (Alive(edge))
    {
        edge->set_isTrigger(true);
        edge->set_enabled(false);
    }
}

void ArcLine_o::Update()
{
    // The depth may change while the arc is shown, so the width is refreshed each frame.
    if (Alive(line) && line->get_enabled())
        UpdateWidth(get_transform()->position().z);
}

// The arc touches; what it touches decides what that does.
void ArcLine_o::OnContact(DorodEngine::GameObject_o*, DorodEngine::GameObject_o*, int32_t)
{
}

void ArcLine_o::UpdateWidth(float z)
{
    if (!Alive(line))
        return;
    const float width = TubeProjection_o::ScaleAt(z) * 0.5f;
    line->set_startWidth(width);
    line->set_endWidth(width);
}

void ArcLine_o::Show(float r, float b, float c)
{
    // Exact equality is enough for the shield: it passes halfAngle and -halfAngle, which match
    // only at 0, and MoveTowards lands on its target exactly.
    if (b == c)
    {
        if (Alive(line))
            line->set_enabled(false);
        if (Alive(edge))
            edge->set_enabled(false);
        return;
    }
    if (Alive(line))
    {
        line->set_enabled(true);
        UpdateWidth(get_transform()->position().z);
        // The centre lies r above the parent's origin, so the point at -90 degrees falls on that
        // origin.
        line->get_transform()->set_localPosition(GameUtil_o::Vector3Of(0.0f, r, 0.0f));
        line->set_positionCount(kArcPointCount);
    }
    // An arc shown before it woke (on an inactive object) has no points yet.
    if (points == nullptr)
        points = ArcPoints::New(kArcPointCount);
    for (int32_t i = 0; i < kArcPointCount; ++i)
    {
        // The -90 puts angle 0 at the bottom of the circle. For b = 90 and c = -90 the step is -3:
        // the points run from 0 through -90 at i = 30 to -177, one step short of c.
        const float angle = (c - b) / 60.0f * static_cast<float>(i) - 90.0f + b;
        const DorodEngine::Vector3_v v = GameUtil_o::AngleToVector(angle);
        points->At(i) = DorodEngine::Vector2_v{v.x * r, v.y * r};
        if (Alive(line))
            line->SetPosition(i, GameUtil_o::Vector3Of(v.x * r, v.y * r, 0.0f));
    }
    if (Alive(edge))
    {
        edge->set_points(points);
        edge->set_enabled(true);
    }
}

// ---- ArcShield

void ArcShield_o::Awake()
{
    // Without a prefab arc stays null; Redraw and Trigger check for that, and the timing works all
    // the same.
    if (!Alive(arcPrefab))
        return;
    auto* made = static_cast<DorodEngine::GameObject_o*>(DorodEngine::Object_o::Instantiate(arcPrefab));
    made->get_transform()->set_parent(get_transform());
    arc = DorodEngine::GameObject_AddComponentOf<ArcLine_o>(made);
}

void ArcShield_o::Start()
{
    Redraw();
}

void ArcShield_o::Redraw()
{
    if (Alive(arc))
        arc->Show(kArcRimRadius, halfAngle, -halfAngle);
}

void ArcShield_o::Update()
{
    const float e = Now() - lastTriggerTime;
    const float dt = DorodEngine::Time_o::get_deltaTime();
    // The opening rate scales with maxHalfAngle, so a full opening from 0 takes one second for any
    // maximum. The closing rate is fixed: from 200 the angle sinks to about 190 and rests there.
    if (e <= 1.0f)
        halfAngle = DorodEngine::Mathf_v::MoveTowards(halfAngle, maxHalfAngle, maxHalfAngle * dt);
    else if (e < 2.0f)
        halfAngle = DorodEngine::Mathf_v::MoveTowards(halfAngle, 0.0f, 10.0f * dt);
    else
        return;
    Redraw();
}

float ArcShield_o::get_LastTriggerTime()
{
    return lastTriggerTime;
}

void ArcShield_o::set_LastTriggerTime(float value)
{
    lastTriggerTime = value;
}

bool ArcShield_o::Trigger(DorodEngine::GameObject_o* owner)
{
    const float now = Now();
    // Exactly one second is still refused, matching the e <= 1 opening window in Update, so a new
    // trigger cannot cut an opening short.
    if (!(now - lastTriggerTime > 1.0f))
        return false;
    lastTriggerTime = now;
    // The half angle is not reset: a shield resting at 190 opens on from there.
    Redraw();
    if (Alive(arc))
    {
        DorodEngine::Component_o* link =
            arc->get_gameObject()->GetComponent(vo::ClassGetSystemType(IEntityLink_o::vo_Class()));
        if (Alive(link))
        {
            DorodEngine::Component_o* ownerLink =
                Alive(owner) ? owner->GetComponent(vo::ClassGetSystemType(IEntityLink_o::vo_Class())) : nullptr;
            // Slot 0 is SetOwner. An owner that is dead or has no link passes null, which replaces
            // the owner of an earlier trigger.
            vo::CallInterface<void(vo::Vo2ZozObject*)>(link, IEntityLink_o::vo_Class(), 0,
                                                       Alive(ownerLink) ? ownerLink : nullptr);
        }
    }
    return true;
}
} // namespace SpaceShooter
