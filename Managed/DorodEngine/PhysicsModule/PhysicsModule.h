// The 3D physics assembly of the managed engine API,
// "DorodEngine.PhysicsModule.dll": bodies, colliders, joints and the Physics
// queries over their internal calls (Modules/Physics/PhysicsBindings.cpp).
// One header a class beside this one.
#pragma once

#include "Platform/ScriptingRuntime/VoApi.h"

namespace DorodEngine
{
constexpr const char* kPhysicsModuleAssembly = "DorodEngine.PhysicsModule.dll";

// Builds the assembly's classes, makes them findable by name and answers
// the image. Needs the runtime started. A second call changes nothing. Main
// thread.
vo::ImageInfo* RegisterPhysicsModuleClasses();
} // namespace DorodEngine
