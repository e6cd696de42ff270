/*
 * Moves a value towards a target as a damped spring, using an implicit Euler step. The constructor
 * or SetByDecay sets damping and frequency; Step then carries the velocity from call to call,
 * while the caller keeps the position and passes it back in.
 */
#include "Managed/SkeletalAnimation/Core/DampedSpring.h"

#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"

#include <cmath>

namespace SkeletalAnimation
{
namespace
{
constexpr float kPi = 3.1415927f;
} // namespace

void DampedSpring_v::Constructor(float zeta, float omega)
{
    dampingRatio = zeta;
    angularFrequency = omega;
}

void DampedSpring_v::SetByDecay(float ratio, float duration, float frequency)
{
    // Negated comparisons refuse NaN too, and all checks precede the writes, so a raise leaves the
    // spring unchanged.
    if (!(ratio > 0.0f && ratio <= 1.0f))
        RaiseArgumentOutOfRange("ratio");
    if (!(duration > 0.0f))
        RaiseArgumentOutOfRange("duration");
    if (!(frequency > 0.0f))
        RaiseArgumentOutOfRange("frequency");
    angularFrequency = 2.0f * kPi * frequency;
    // Solves exp(-zeta * omega * duration) = ratio: ratio 0.5 with duration and frequency 1 gives
    // 0.693 / 6.283, about 0.11.
    dampingRatio = static_cast<float>(std::log(static_cast<double>(ratio))) / (-2.0f * kPi * frequency * duration);
}

float DampedSpring_v::Step(float x, float target, float dt)
{
    StepValue(&x, &velocity, target, dampingRatio, angularFrequency, dt);
    return x;
}

void DampedSpring_v::StepValue(float* x, float* v, float target, float zeta, float omega, float dt)
{
    const float f = 1.0f + 2.0f * dt * zeta * omega;
    const float k = omega * omega;
    const float dt2 = dt * dt;
    const float det = 1.0f / (f + dt2 * k);
    // Copied first because the velocity formula needs the position from before the step.
    const float oldX = *x, oldV = *v;
    *x = (f * oldX + dt * oldV + dt2 * k * target) * det;
    *v = (oldV + dt * k * (target - oldX)) * det;
}
} // namespace SkeletalAnimation
