// SpaceShooter.ElapsedTimeText: a HUD text showing the run's elapsed time
// (the stage state's value 3, whole seconds) as minutes and seconds,
// "2:05" for 125 s. Main thread.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/UI/Core/Text.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(ElapsedTimeText, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, DorodEngine::UI::Text_o*, label),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    STATIC_METHOD(Public, vo::Vo2ZozString*, FormatElapsed, ()),
    STATIC_METHOD(Public, vo::Vo2ZozString*, FormatSeconds, (int32_t elapsed)));
} // namespace SpaceShooter
