// SpaceShooter.ScatterDrift: the drift of a scattered object, in its least
// form: what the scatter spawner hands it as it places the object (a
// counter started at 0 and the two extents of the spawner's volume). Its
// own motion is to come.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(ScatterDrift, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, int32_t, counter),
    FIELD(Public | NonSerialized, float, extent),
    FIELD(Public | NonSerialized, float, secondExtent));
} // namespace SpaceShooter
