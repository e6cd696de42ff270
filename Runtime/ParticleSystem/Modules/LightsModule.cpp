// Which new particles carry a light.
#include "Runtime/ParticleSystem/Modules/LightsModule.h"

#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

#include <bit>

void LightsModule::FlagNewParticles(ParticleSystemParticles& ps, size_t first, size_t count)
{
    if (!ps.hasLightBits)
        return;
    const size_t end = std::min(ps.count(), ps.lightBits.size());
    if (!randomDistribution)
    {
        for (size_t i = first; i < end; ++i)
        {
            bool lit = false;
            if (count > 0)
            {
                --count;
                ratioAccumulator += ratio;
                if (ratioAccumulator >= 1.0f)
                {
                    lit = true;
                    ratioAccumulator -= 1.0f;
                }
            }
            ps.lightBits.set(i, lit);
        }
        return;
    }
    for (size_t i = first; i < end; ++i)
    {
        bool lit = false;
        if (ratio != 0.0f)
        {
            const float r = static_cast<float>(random.Get() & 0x7FFFFFU) * std::bit_cast<float>(0x34000001U);
            lit = ratio >= r;
        }
        ps.lightBits.set(i, lit);
    }
}
