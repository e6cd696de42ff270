// DorodEngine.ContactPoint2D: the contact record of 2D collisions, a value
// type the engine looks up by name; nothing here reads it.
#pragma once

#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
VO_MANAGED_STRUCT(ContactPoint2D, kPhysics2DModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed);
} // namespace DorodEngine
