// DorodEngine.ParticleEmitter, ParticleAnimator and ParticleRenderer: the
// legacy particle components as scripts set them. Each setter is one
// internal call; the vectors cross by reference through a local copy.
// Each class carries System.ObsoleteAttribute with the legacy notice.
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/ParticlesLegacyModule/ParticlesLegacyModule.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Vector3.h"

namespace DorodEngine
{
// Named in the HOOK entry of each class below, so it must be declared before them. It takes the
// class as its argument, which lets one function serve all three.
void LegacyParticles_Hook(vo::ClassInfo* klass);

// The scalar settings are bound straight to their internal calls, and only setters are declared,
// so scripts cannot read the values back through this class. The velocity needs a written pair
// instead: the public method takes a value, the private one a pointer. Unlike the other two
// classes, this one is not sealed.
VO_MANAGED_CLASS(ParticleEmitter, Component_o, kParticlesLegacyModuleAssembly, "DorodEngine", vo::kClassPublic,
    EXTERN_PROPERTY(Public, bool, emit, set("DorodEngine.ParticleEmitter::set_emit(System.Boolean)")),
    EXTERN_PROPERTY(Public, float, minSize, set("DorodEngine.ParticleEmitter::set_minSize(System.Single)")),
    EXTERN_PROPERTY(Public, float, maxSize, set("DorodEngine.ParticleEmitter::set_maxSize(System.Single)")),
    EXTERN_PROPERTY(Public, float, minEmission, set("DorodEngine.ParticleEmitter::set_minEmission(System.Single)")),
    EXTERN_PROPERTY(Public, float, maxEmission, set("DorodEngine.ParticleEmitter::set_maxEmission(System.Single)")),
    METHOD(Public | SpecialName, void, set_worldVelocity, (Vector3_v value)),
    METHOD(Private, void, INTERNAL_set_worldVelocity, (Vector3_v* value)),
    HOOK(LegacyParticles_Hook));

// Both settings are vectors, so each has a public method by value and a private one by pointer,
// and no property is bound directly.
VO_MANAGED_CLASS(ParticleAnimator, Component_o, kParticlesLegacyModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    METHOD(Public | SpecialName, void, set_worldRotationAxis, (Vector3_v value)),
    METHOD(Private, void, INTERNAL_set_worldRotationAxis, (Vector3_v* value)),
    METHOD(Public | SpecialName, void, set_force, (Vector3_v value)),
    METHOD(Private, void, INTERNAL_set_force, (Vector3_v* value)),
    HOOK(LegacyParticles_Hook));

// Derives from the renderer class, not straight from the component class as the other two do.
VO_MANAGED_CLASS(ParticleRenderer, Renderer_o, kParticlesLegacyModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    EXTERN_PROPERTY(Public, float, lengthScale, set("DorodEngine.ParticleRenderer::set_lengthScale(System.Single)")),
    HOOK(LegacyParticles_Hook));
} // namespace DorodEngine
