/*
 * Feeds a timed progress value to a callback: the base Tick calls Apply, which passes it on
 * through OnProgress, ending with exactly 1.
 */
#include "Managed/Game/Models/ProgressStep.h"

namespace SpaceShooter
{
void ProgressStep_o::Constructor(float)
{
}

ProgressStep_o* ProgressStep_o::Create(FloatCallback_o* action, float seconds)
{
    ProgressStep_o* step = vo::New<ProgressStep_o>(seconds);
    step->callback = action;
    return step;
}

void ProgressStep_o::OnProgress(float value)
{
    if (callback != nullptr)
        callback->Invoke(value);
}

void ProgressStep_o::Apply(float t)
{
    OnProgress(t);
}
} // namespace SpaceShooter
