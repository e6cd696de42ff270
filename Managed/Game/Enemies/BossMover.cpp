/*
 * Carries out one timed move of the target at a time. Each starter stores its parameters and gives
 * StartWith a pair of enter and update actions; Update runs the state machine, whose update action
 * reads Progress, changes one coordinate of point and calls Apply. The other coordinates keep what
 * the move before left there, so a distance move relies on an angle set earlier.
 */
#include "Managed/Game/Enemies/BossMover.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/EnemyActions.h"
#include "Managed/Game/Core/GameUtil.h"

#include <cmath>

namespace SpaceShooter
{
void BossMover_o::MoveAlongCurve(float seconds)
{
    duration = seconds;
    StartWith(EnemyAction(this, "EnterCurve"), EnemyAction(this, "UpdateCurve"));
}

void BossMover_o::MoveToDistance(float seconds, float distance)
{
    duration = seconds;
    targetDistance = distance;
    StartWith(EnemyAction(this, "EnterDistance"), EnemyAction(this, "UpdateDistance"));
}

void BossMover_o::RotateBy(float seconds, float degrees)
{
    duration = seconds;
    angleDelta = degrees;
    StartWith(EnemyAction(this, "EnterRotate"), EnemyAction(this, "UpdateRotate"));
}

void BossMover_o::StartWith(StateAction_o* enter, StateAction_o* update)
{
    // Set before the actions are handed over, so Progress measures the new move from its own
    // start.
    startTime = DorodEngine::Time_o::get_time();
    active = true;
    stateMachine.SetState(enter, update);
}

void BossMover_o::Stop()
{
    stateMachine.Clear();
    active = false;
}

void BossMover_o::Update()
{
    stateMachine.Update();
}

bool BossMover_o::get_IsActive()
{
    return active;
}

float BossMover_o::Progress()
{
    if (duration <= 0.0f)
        return 1.0f;
    // A move begun at 10 with duration 4 gives 0.25 at time 11.
    return DorodEngine::Mathf_v::Clamp01((DorodEngine::Time_o::get_time() - startTime) / duration);
}

void BossMover_o::Apply()
{
    GameUtil_o::CopyPosition(point, target, false);
    GameUtil_o::RotateTowardsTarget(target, 1000.0f, DorodEngine::Vector3_v{0.0f, 0.0f, 0.0f});
}

void BossMover_o::EnterCurve()
{
    point = TubeCoord_v{135.0f, 10.0f, 0.0f};
    Apply();
}

void BossMover_o::UpdateCurve()
{
    const float t = Progress();
    // Without a curve the radius stays as EnterCurve set it, and the move still ends on time.
    if (curve != nullptr)
        point.radius = curve->Evaluate(t);
    Apply();
    if (t >= 1.0f)
        Stop();
}

void BossMover_o::EnterDistance()
{
    const DorodEngine::Vector3_v p = vo::NullCheck(target)->position();
    startDistance = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
}

void BossMover_o::UpdateDistance()
{
    const float t = Progress();
    point.radius = startDistance + t * (targetDistance - startDistance);
    Apply();
    // Stopping after Apply lets the target reach the exact end position at t = 1.
    if (t >= 1.0f)
        Stop();
}

void BossMover_o::EnterRotate()
{
    startAngle = GameUtil_o::Angle360(vo::NullCheck(target)->position());
}

void BossMover_o::UpdateRotate()
{
    const float t = Progress();
    // From 350 by 40 degrees, t = 0.5 gives 370, hence the normalising; a negative angleDelta
    // turns the other way.
    point.angle = GameUtil_o::NormalizeAngle(startAngle + t * angleDelta);
    Apply();
    if (t >= 1.0f)
        Stop();
}
} // namespace SpaceShooter
