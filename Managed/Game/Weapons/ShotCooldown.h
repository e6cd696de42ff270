// SpaceShooter.ShotCooldown: a gun's last shot time and interval, due every
// interval of game time. Check returns true once per interval and moves the
// last time on by one interval, so late checks catch up one interval at a
// time. Restart on a running cooldown that is not yet due stretches only the
// interval; otherwise it leaves it due by 0.001 s, so the next Check is true.
#pragma once

#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_STRUCT(ShotCooldown, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, float, lastTime),
    FIELD(Public, float, interval),
    CTOR(Public, (float interval)),
    METHOD(Public, void, Restart, (float interval)),
    METHOD(Public, bool, Check, ()));

// Inline: a gun checks it on every fire call.
inline bool ShotCooldown_v::Check()
{
    if (DorodEngine::Time_o::get_time() - lastTime >= interval)
    {
        lastTime += interval;
        return true;
    }
    return false;
}
} // namespace SpaceShooter
