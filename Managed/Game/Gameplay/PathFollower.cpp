/*
 * Each frame advances progress along the path and places the object there, but only when the value
 * changed, so an object held at an end is not repositioned. Aiming at the look target runs every
 * tick, even at zero speed.
 */
#include "Managed/Game/Gameplay/PathFollower.h"

#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"

#include <cmath>

namespace SpaceShooter
{
void PathFollower_o::Awake()
{
    cachedTransform = get_transform();
}

void PathFollower_o::Start()
{
    // Read before SetProgress moves the object, otherwise the offset would already include a path
    // point.
    startOffset = get_transform()->position();
    SetProgress(progress);
}

void PathFollower_o::Update()
{
    Tick();
}

void PathFollower_o::Tick()
{
    if (speed != 0.0f)
    {
        progress = progress + speed * DorodEngine::Time_o::get_deltaTime();
        // From 0.98 with a step of 0.05, looping gives 0.03 and clamping gives 1.
        progress = loop ? std::fmod(progress, 1.0f) : GameUtil_o::ClampBetween(progress, 0.0f, 1.0f);
        if (progress != lastApplied)
            SetProgress(progress);
    }
    if (DorodEngine::Object_o::op_Implicit(lookTarget))
        get_transform()->LookAt(lookTarget);
}

void PathFollower_o::SetProgress(float x)
{
    progress = lastApplied = x;
    if (!DorodEngine::Object_o::op_Implicit(path))
        return;
    const float a = loop ? std::fmod(x, 1.0f) : GameUtil_o::ClampBetween(x, 0.0f, 1.0f);
    DorodEngine::Transform_o* own = get_transform();
    own->set_position(path->PositionAt(a) + startOffset);
    if (!DorodEngine::Object_o::op_Implicit(lookTarget))
        own->set_eulerAngles(path->RotationAt(a) - path->get_transform()->localEulerAngles());
}
} // namespace SpaceShooter
