// The legacy particle assembly of the managed engine API,
// "DorodEngine.ParticlesLegacyModule.dll": ParticleEmitter, ParticleAnimator
// and ParticleRenderer (LegacyParticles.h), each marked obsolete.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace DorodEngine
{
constexpr const char* kParticlesLegacyModuleAssembly = "DorodEngine.ParticlesLegacyModule.dll";

// The notice every legacy particle class carries as its obsolescence
// attribute.
constexpr const char* kLegacyParticlesObsoleteNotice =
    "This component is part of the legacy particle system, which is deprecated and will be removed in a future "
    "release. Use the ParticleSystem component instead.";

// Builds the assembly's classes, makes them findable by name and answers
// the image: the registration the player enters for
// kParticlesLegacyModuleAssembly. Needs the runtime started. A second call
// changes nothing. Main thread.
vo::ImageInfo* RegisterParticlesLegacyModuleClasses();
} // namespace DorodEngine
