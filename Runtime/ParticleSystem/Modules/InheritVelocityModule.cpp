/*
 * Adds a share of the emitter's velocity to the animated velocity of world-space particles, four
 * at a time to suit the curve's evaluation. In mode 1 the source is the emitter's present
 * velocity, otherwise the one stored for the particle at birth; the curve gives the share.
 * InitialModule::Update sets the animated velocity to zero, so this has to run after it.
 */
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"

#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/PolynomialCurve.h"

#include <algorithm>

void InheritVelocityModule::Update(bool worldSpace, const Vector3f& emitterVelocity, ParticleSystemParticles& ps,
                                   size_t first, size_t end) const
{
    if (!worldSpace || first >= end)
        return;
    const MinMaxCurveState state = m_Curve.GetState();
    const bool constant = state == kMMCScalar || state == kMMCTwoConstants;
    const bool current = m_Mode == 1;
    // With the birth velocity, a constant curve adds nothing here.
    if (!current && (constant || !ps.hasBirthEmitterVelocity))
        return;
    end = std::min(end, ps.count());
    for (size_t q = first; q < end; q += 4)
    {
        const size_t lanes = std::min<size_t>(4, end - q);
        float factor[4];
        if (current && state == kMMCScalar)
            std::fill(factor, factor + 4, m_Curve.scalar);
        else
        {
            // Lanes past the end stay 0, so the curve gets four defined inputs in a short last
            // group.
            float ages[4] = {0, 0, 0, 0}, randoms[4] = {0, 0, 0, 0};
            for (size_t i = 0; i < lanes; ++i)
            {
                // Age is stored in percent: 25 becomes curve time 0.25.
                ages[i] = std::clamp(ps.agePercent[q + i] / 100.0f, 0.0f, 1.0f);
                randoms[i] = ParticleRandomFactor(ps.randomSeed[q + i], 3401255U);
            }
            m_Curve.Evaluate4(ages, randoms, factor);
        }
        for (size_t i = 0; i < lanes; ++i)
        {
            const size_t p = q + i;
            const Vector3f source = current ? emitterVelocity
                                            : Vector3f(ps.birthEmitterVelocity[0][p], ps.birthEmitterVelocity[1][p],
                                                       ps.birthEmitterVelocity[2][p]);
            ps.animatedVelocity[0][p] += source.x * factor[i];
            ps.animatedVelocity[1][p] += source.y * factor[i];
            ps.animatedVelocity[2][p] += source.z * factor[i];
        }
    }
}
