#include "Managed/DorodEngine/ParticlesLegacyModule/ParticlesLegacyModule.h"

#include "Managed/DorodEngine/ParticlesLegacyModule/LegacyParticles.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterParticlesLegacyModuleClasses()
{
    return vo::RegisterAssemblyClasses(kParticlesLegacyModuleAssembly);
}
} // namespace DorodEngine

// The metadata of the classes of this module's headers, built here once.
VO_DEFINE_TYPE(DorodEngine::ParticleEmitter_o);
VO_DEFINE_TYPE(DorodEngine::ParticleAnimator_o);
VO_DEFINE_TYPE(DorodEngine::ParticleRenderer_o);
