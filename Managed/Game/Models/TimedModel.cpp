/*
 * Keeps the clock for timed steps: set_Target starts it, Tick stores the progress and passes it to
 * Apply, and IsDone reads only that stored value.
 */
#include "Managed/Game/Models/TimedModel.h"

#include "Managed/DorodEngine/Time.h"

namespace SpaceShooter
{
void TimedModel_o::Constructor(float seconds)
{
    duration = seconds;
}

float TimedModel_o::get_Duration()
{
    return duration;
}

void TimedModel_o::set_Duration(float value)
{
    duration = value;
}

void TimedModel_o::set_Target(vo::Vo2ZozObject* owner)
{
    Holder_o::set_Target(owner);
    startTime = DorodEngine::Time_o::get_time();
    // Cleared so that a step started again is not still done from its last run.
    progress = 0.0f;
}

void TimedModel_o::Tick()
{
    progress = GetProgress();
    Apply(progress);
}

bool TimedModel_o::IsDone()
{
    return progress >= 1.0f;
}

float TimedModel_o::GetProgress()
{
    const float elapsed = DorodEngine::Time_o::get_time() - startTime;
    // Duration 2 with 0.5 elapsed gives 0.25.
    if (elapsed < duration && duration > 0.0f)
        return elapsed / duration;
    return 1.0f;
}

float TimedModel_o::get_Progress()
{
    return progress;
}
} // namespace SpaceShooter
