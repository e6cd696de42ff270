// The particle assembly of the managed engine API,
// "DorodEngine.ParticleSystemModule.dll": ParticleSystem with its particle
// record and ParticleSystemRenderer, each member over one internal call.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace DorodEngine
{
constexpr const char* kParticleSystemModuleAssembly = "DorodEngine.ParticleSystemModule.dll";

// Builds the assembly's classes, makes them findable by name and answers
// the image: the registration the player enters for
// kParticleSystemModuleAssembly. Needs the runtime started. A second call
// changes nothing. Main thread.
vo::ImageInfo* RegisterParticleSystemModuleClasses();
} // namespace DorodEngine
