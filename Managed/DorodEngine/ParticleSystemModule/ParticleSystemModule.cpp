#include "Managed/DorodEngine/ParticleSystemModule/ParticleSystemModule.h"

#include "Managed/DorodEngine/ParticleSystemModule/ParticleSystem.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterParticleSystemModuleClasses()
{
    return vo::RegisterAssemblyClasses(kParticleSystemModuleAssembly);
}
} // namespace DorodEngine

// The metadata of the classes of this module's headers, built here once.
VO_DEFINE_TYPE(DorodEngine::ParticleSystem_o);
VO_DEFINE_TYPE(DorodEngine::ParticleSystem_Particle_v);
VO_DEFINE_TYPE(DorodEngine::ParticleSystemRenderer_o);
