/*
 * Carries a content rectangle between snap points, one Step a frame. Start gathers the points and
 * hooks up the drag callbacks; a drag only records a velocity, and Step turns it into movement,
 * settles the result and reports the index. position is the master copy: ApplyPosition pushes it
 * to the content, so content moved by other code is put back on the next Step. A target takes
 * precedence over the nearest point until it is reached, cleared or cancelled by a drag.
 */
#include "Managed/Game/Menus/SnapScroller.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Menus/PointerDragRelay.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;
using DorodEngine::Vector2_v;
using DorodEngine::Vector3_v;

// Registers the delegate type as PositionChanged nested in SnapScroller, since the C++ name
// carries the outer class only as a prefix.
void SnapScroller_PositionChanged_Hook(vo::ClassInfo* klass)
{
    klass->name = "PositionChanged";
    klass->declaringType = SnapScroller_o::vo_Class();
}

void SnapScroller_IndexChanged_Hook(vo::ClassInfo* klass)
{
    klass->name = "IndexChanged";
    klass->declaringType = SnapScroller_o::vo_Class();
}

namespace
{
// Within this distance the content jumps onto its point.
constexpr float kJumpDistance = 2.0f;
// Times dt this is the longest jump: 2000 units at dt 0.02, far more than kJumpDistance, so one
// frame closes the gap.
constexpr float kJumpRate = 100000.0f;
// Both speeds are in units a frame, like velocity itself.
constexpr float kStoppedSpeed = 0.001f;
constexpr float kSlowSpeed = 0.5f;
} // namespace

bool SnapScroller_o::get_Dragging()
{
    return dragging;
}

void SnapScroller_o::set_Dragging(bool value)
{
    dragging = value;
}

Vector2_v SnapScroller_o::get_Velocity()
{
    return velocity;
}

void SnapScroller_o::set_Velocity(Vector2_v value)
{
    velocity = value;
}

void SnapScroller_o::AddSnapPoint(float x, float y)
{
    pointSet->AddPoint(x, y);
}

void SnapScroller_o::set_TargetIndex(int32_t k)
{
    // Points must be added before they can be targeted. A rejected index leaves an earlier target
    // standing.
    if (k < 0 || k >= pointSet->get_Count())
        return;
    targetIndex = k;
}

void SnapScroller_o::ClearTarget()
{
    targetIndex = -1;
}

int32_t SnapScroller_o::get_CurrentIndex()
{
    return currentIndex;
}

bool SnapScroller_o::get_HasTarget()
{
    return targetIndex >= 0;
}

Vector2_v SnapScroller_o::get_Position()
{
    return position;
}

SnapPointSet_o* SnapScroller_o::get_PointSet()
{
    return pointSet;
}

void SnapScroller_o::Start()
{
    ownTransform = get_transform();
    PointerDragRelay_o* relay = DorodEngine::Component_GetComponentOf<PointerDragRelay_o>(this);
    if (Object_o::op_Implicit(relay))
    {
        auto* drag = static_cast<PointerDragRelay_DragHandler_o*>(vo::DelegateCreate(
            PointerDragRelay_DragHandler_o::vo_Class(), this, vo::ClassGetMethod(vo_Class(), "OnDragDelta", 1)));
        auto* release = static_cast<PointerDragRelay_ReleaseHandler_o*>(vo::DelegateCreate(
            PointerDragRelay_ReleaseHandler_o::vo_Class(), this, vo::ClassGetMethod(vo_Class(), "OnRelease", 0)));
        relay->AddListeners(drag, release);
    }
    if (snapTargets != nullptr)
    {
        for (uintptr_t i = 0; i < snapTargets->maxLength; ++i)
        {
            // Content at -300 brings a target at 300 to where the content's origin was, hence the
            // signs. Points added before Start keep the lower indices, so these follow them.
            const Vector2_v at = vo::NullCheck(snapTargets->At(i))->get_anchoredPosition();
            pointSet->AddPoint(-at.x, -at.y);
        }
    }
    velocity = Vector2_v{0.0f, 0.0f};
}

void SnapScroller_o::OnDragDelta(Vector2_v delta)
{
    if (!dragEnabled)
        return;
    Vector2_v d = delta;
    if (Object_o::op_Implicit(ownTransform))
    {
        // The inverse transform takes out rotation and scale, and the factor puts the scale back:
        // at a uniform scale of 2, a delta of 10 becomes 5, then 10 again.
        const Vector3_v local = ownTransform->InverseTransformVector(Vector3_v{delta.x, delta.y, 0.0f});
        const float scale = ownTransform->lossyScale().x;
        d = Vector2_v{local.x * scale, local.y * scale};
    }
    dragging = true;
    // Each report replaces the velocity instead of adding to it, and an axis switched off stays at
    // zero.
    velocity = Vector2_v{0.0f, 0.0f};
    if (horizontal)
        velocity.x += d.x;
    if (vertical)
        velocity.y += d.y;
    // Step follows a target even while dragging is set, so a target kept here would pull against
    // the drag.
    targetIndex = -1;
}

// Leaves velocity alone, so the content glides on with what remains of the last report.
void SnapScroller_o::OnRelease()
{
    dragging = false;
    ApplyPosition();
}

void SnapScroller_o::Update()
{
    Step(DorodEngine::Time_o::get_deltaTime());
}

// Lands exactly on p, which a Lerp need not do, so that the dist == 0 tests in Step can succeed.
void SnapScroller_o::MoveOnto(Vector2_v p, float dt)
{
    position = Vector2_v::MoveTowards(position, p, dt * kJumpRate);
}

void SnapScroller_o::Step(float dt)
{
    // Bounds: damp (or clamp) a velocity that would carry the content out.
    const Vector2_v next{position.x + velocity.x, position.y + velocity.y};
    const float outside = pointSet->OutsideDistance(next).get_magnitude();
    if (outside > 0.0f)
    {
        if (elasticity > 0.0f)
        {
            // An overshoot of 100 with elasticity 400 keeps 0.75 of the velocity, on both axes
            // even if only one overshoots.
            const float keep = DorodEngine::Mathf_v::Lerp(1.0f, 0.0f, outside / elasticity);
            velocity = Vector2_v{velocity.x * keep, velocity.y * keep};
        }
        else
        {
            // Velocity becomes the way left to the bound, so the shared move below ends on it:
            // from -50 with velocity 200 and a bound at 0, it becomes 50.
            const Vector2_v clamped = pointSet->ClampToBounds(next);
            velocity = Vector2_v{clamped.x - position.x, clamped.y - position.y};
        }
    }
    // Velocity is added without dt, but deceleration is per second: 160 at dt 0.02 takes 3.2 off
    // the speed each frame.
    position = Vector2_v{position.x + velocity.x, position.y + velocity.y};
    velocity = Vector2_v::MoveTowards(velocity, Vector2_v{0.0f, 0.0f}, dt * deceleration);

    // Settling. The nearest point's index holds for the index step below
    // while the content stays where it was searched from.
    int32_t nearest = -1;
    Vector2_v searchedAt{};
    if (targetIndex >= 0 && targetIndex < pointSet->get_Count())
    {
        const Vector2_v p = pointSet->GetPoint(targetIndex);
        const float dist = Vector2_v{p.x - position.x, p.y - position.y}.get_magnitude();
        // The target is dropped on a later frame than the one that lands on it, once the distance
        // is found to be zero.
        if (dist == 0.0f)
            targetIndex = -1;
        else if (dist <= kJumpDistance)
            MoveOnto(p, dt);
        else
            position = Vector2_v::Lerp(position, p, dt * snapSpeed);
    }
    else
    {
        searchedAt = position;
        nearest = pointSet->NearestIndex(position);
        const Vector2_v p = nearest >= 0 ? pointSet->GetPoint(nearest) : position;
        const float dist = Vector2_v{p.x - position.x, p.y - position.y}.get_magnitude();
        const float speed = velocity.get_magnitude();
        // Both flags are false during a drag, so content held still is not pulled to a point.
        const bool stopped = !dragging && speed < kStoppedSpeed;
        const bool slow = !dragging && speed < kSlowSpeed;
        if (dist == 0.0f)
        {
        }
        else if (stopped)
        {
            if (dist <= kJumpDistance)
                MoveOnto(p, dt);
            else
                position = Vector2_v::Lerp(position, p, dt * snapSpeed);
        }
        else if (slow)
        {
            if (dist <= kJumpDistance)
                MoveOnto(p, dt);
            else if (dist <= captureDistance)
                position = Vector2_v::Lerp(position, p, dt * snapSpeed * 0.5f);
        }
    }

    ApplyPosition();

    int32_t k = targetIndex;
    // An active target is reported while the content is still on its way. Otherwise the earlier
    // search is reused only if settling did not move the content.
    if (k < 0)
        k = nearest >= 0 && searchedAt.x == position.x && searchedAt.y == position.y ? nearest
                                                                                   : pointSet->NearestIndex(position);
    if (k != currentIndex)
    {
        // Stored before the call, so a handler reading get_CurrentIndex sees the new value. The
        // field starts at 0, so a first result of 0 raises no event.
        currentIndex = k;
        if (indexChanged != nullptr)
            indexChanged->Invoke(k);
    }
}

void SnapScroller_o::ApplyPosition()
{
    // Without content, position still advances in Step but positionChanged stays silent.
    if (!Object_o::op_Implicit(content))
        return;
    if (content->get_anchoredPosition() != position)
    {
        content->set_anchoredPosition(position);
        if (positionChanged != nullptr)
            positionChanged->Invoke(position);
    }
}
} // namespace SpaceShooter
