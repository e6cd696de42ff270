#include "Managed/Game/Models/TimedFloatCallback.h"

namespace SpaceShooter
{
void TimedFloatCallback_o::Constructor(float, FloatCallback_o* action)
{
    callback = action;
}

void TimedFloatCallback_o::Apply(float t)
{
    if (callback != nullptr)
        callback->Invoke(t);
}
} // namespace SpaceShooter
