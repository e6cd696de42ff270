/*
 * Reshapes progress for a wrapped model and passes its start on; with no inner model, only the
 * timing runs.
 */
#include "Managed/Game/Models/EasedStep.h"

namespace SpaceShooter
{
void EasedStep_o::Constructor(TimedModel_o* wrapped)
{
    inner = wrapped;
}

void EasedStep_o::set_Target(vo::Vo2ZozObject* owner)
{
    TimedModel_o::set_Target(owner);
    if (inner != nullptr)
        inner->SetTargetVirtual(owner);
}

void EasedStep_o::Apply(float t)
{
    if (inner != nullptr)
        inner->Apply(Ease(t));
}
} // namespace SpaceShooter
