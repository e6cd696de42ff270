// The 2D physics assembly of the managed engine API,
// "DorodEngine.Physics2DModule.dll": the queries of Physics2D with their
// filter, hit and collision records, and the colliders, bodies and joints
// over their internal calls. One header a class beside this one.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace DorodEngine
{
constexpr const char* kPhysics2DModuleAssembly = "DorodEngine.Physics2DModule.dll";

// Builds the assembly's classes, makes them findable by name and answers
// the image: the registration the player enters for kPhysics2DModuleAssembly.
// Needs the runtime started. A second call changes nothing. Main thread.
vo::ImageInfo* RegisterPhysics2DModuleClasses();
} // namespace DorodEngine
