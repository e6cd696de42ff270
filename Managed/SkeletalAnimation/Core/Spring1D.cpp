/*
 * Advances a number towards a target as a damped spring. SetByDecay turns a decay description into
 * the two stored settings, and Step feeds them with the kept velocity to StepValue, which does the
 * arithmetic on values the caller owns.
 */
#include "Managed/SkeletalAnimation/Core/Spring1D.h"

#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"

#include <cmath>

namespace SkeletalAnimation
{
namespace
{
constexpr float kPi = 3.1415927f;
} // namespace

void Spring1D_v::Constructor(float zeta, float omega)
{
    dampingRatio = zeta;
    angularFrequency = omega;
}

void Spring1D_v::SetByDecay(float ratio, float duration, float frequency)
{
    // Written as a negation so that NaN, for which every comparison is false, is refused as well.
    if (!(ratio > 0.0f && ratio <= 1.0f))
        RaiseArgumentOutOfRange("ratio");
    if (!(duration > 0.0f))
        RaiseArgumentOutOfRange("duration");
    if (!(frequency > 0.0f))
        RaiseArgumentOutOfRange("frequency");
    angularFrequency = 2.0f * kPi * frequency;
    // Solves exp(-zeta * omega * duration) = ratio for zeta. Ratio 0.5 over 1 second at frequency
    // 1 gives -0.6931 / -6.2832 = 0.1103.
    dampingRatio = static_cast<float>(std::log(static_cast<double>(ratio))) / (-2.0f * kPi * frequency * duration);
}

void Spring1D_v::Configure(float ratio, float duration, float frequency)
{
    SetByDecay(ratio, duration, frequency);
}

float Spring1D_v::Step(float x, float target, float dt)
{
    StepValue(&x, &velocity, target, dampingRatio, angularFrequency, dt);
    return x;
}

void Spring1D_v::StepValue(float* x, float* v, float target, float zeta, float omega, float dt)
{
    // The game pins its motions to these numbers: keep the order of the
    // operations.
    const float k = 1.0f + 2.0f * dt * zeta * omega;
    const float m = omega * omega * dt * dt;
    // Both old values are copied first: *v is overwritten before the new position is computed from
    // the old velocity.
    const float oldX = *x, oldV = *v;
    *v = (oldV + (target - oldX) * omega * omega * dt) / (k + m);
    *x = (k * oldX + dt * oldV + m * target) / (k + m);
}
} // namespace SkeletalAnimation
