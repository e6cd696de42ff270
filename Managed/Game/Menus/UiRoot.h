// SpaceShooter.UiRoot: the game's UI root. A least form: the stage labels by
// kind code (0, 48 and 42; 42's a format text with one placeholder), the
// empty text for any other kind; the text table (a text by id, the empty
// text for an id it does not hold) and the text-refresh event its labels
// listen to.
#pragma once

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(UiRoot, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, openLabel),
    FIELD(Public, vo::Vo2ZozString*, savedLabel),
    FIELD(Public, vo::Vo2ZozString*, progressLabel),
    METHOD(Public, vo::Vo2ZozString*, GetStageLabel, (int32_t kind)),
    FIELD(Public, vo::Array<vo::Vo2ZozString*>*, texts),
    FIELD(Public | NonSerialized, DorodEngine::DorodAction_o*, onTextRefresh),
    METHOD(Public, vo::Vo2ZozString*, GetText, (int32_t id)),
    // The language the saved settings chose (null until set).
    FIELD(Public | NonSerialized, vo::Vo2ZozString*, language),
    METHOD(Public | SpecialName, void, set_Language, (vo::Vo2ZozString * value)),
    // The game director's UI root, or null.
    STATIC_METHOD(Public | SpecialName, UiRoot_o*, get_Current, ()));
} // namespace SpaceShooter
