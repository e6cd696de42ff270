// SpaceShooter.MarkerAsset and SpaceShooter.TripleSettings: types that exist
// only as data. MarkerAsset is an asset without content; TripleSettings is
// a behaviour whose first three settings default to 3, 4 and 3 and the
// fourth to 0. Neither has operations. (SceneMarker and EmptyBehaviour, the
// other two marker types, live beside the components that use them.)
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(MarkerAsset, DorodEngine::ScriptableObject_o, kGameAssembly, "SpaceShooter", vo::kClassPublic);

VO_MANAGED_CLASS(TripleSettings, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, first, 3),
    FIELD(Public, int32_t, second, 4),
    FIELD(Public, int32_t, third, 3),
    FIELD(Public, int32_t, fourth));
} // namespace SpaceShooter
