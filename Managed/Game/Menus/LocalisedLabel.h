// SpaceShooter.LocalisedLabel: a label that shows the UI root's text of its
// text id. A least form: Apply takes the text of an id above 0 from the UI
// root's text table (the empty text without a UI root) and keeps it as the
// label's text, and shows it in the UI text of its object when it has one;
// with id 0 or below the label keeps its own text. SetTextId stores the id
// and applies it.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(LocalisedLabel, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, textId),
    FIELD(Public, vo::Vo2ZozString*, text),
    METHOD(Public, void, Apply, ()),
    METHOD(Public, void, SetTextId, (int32_t id)));
} // namespace SpaceShooter
