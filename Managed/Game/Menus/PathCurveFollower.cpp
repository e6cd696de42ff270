/*
 * Each frame turns the time since enabling into a fraction of the path and places the object
 * there.
 */
#include "Managed/Game/Menus/PathCurveFollower.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"

#include <cmath>

namespace SpaceShooter
{
void PathCurveFollower_o::OnEnable()
{
    // Moving the start back gives the head start: with an offset of 1 and a duration of 4, the
    // first fraction is 0.25.
    startTime = DorodEngine::Time_o::get_time() - startOffset;
}

float PathCurveFollower_o::FractionAt(float time)
{
    const float f = (time - startTime) / duration;
    return loop ? std::fmod(f, 1.0f) : GameUtil_o::ClampBetween(f, 0.0f, 1.0f);
}

void PathCurveFollower_o::Update()
{
    // Keeps the division in FractionAt from a zero duration; the negated form turns away NaN as
    // well.
    if (!(duration > 0.0f) || !DorodEngine::Object_o::op_Implicit(path))
        return;
    const float a = FractionAt(DorodEngine::Time_o::get_time());
    DorodEngine::Transform_o* t = get_transform();
    // The position comes first because LookAt aims from where the object now stands.
    t->set_position(path->GetPosition(a));
    if (DorodEngine::Object_o::op_Implicit(lookTarget))
        t->LookAt(lookTarget->position());
    else
        t->set_eulerAngles(path->GetEuler(a));
}
} // namespace SpaceShooter
