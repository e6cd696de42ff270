// SpaceShooter.NoticeSlots: the HUD's notice slots. A least form: the reset
// (dirty, every slot -1, no selection).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(NoticeSlots, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Array<int32_t>*, slots),
    FIELD(Public | NonSerialized, int32_t, selection),
    FIELD(Public | NonSerialized, bool, dirty),
    METHOD(Public, void, Reset, ()));
} // namespace SpaceShooter
