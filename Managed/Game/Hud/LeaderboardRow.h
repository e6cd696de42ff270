// SpaceShooter.LeaderboardRow: one row of the scrolling leaderboard: rank,
// name, score and one icon or a pair. Rows stack from the content's top,
// one row height apart. The player's own (highlighted) row stays in sight:
// once its place scrolls above the viewport's top or below its bottom it is
// re-parented to the viewport and pinned 2 units past that edge, and put
// back into the content when its place is in view again; it is re-parented
// only when that state changes. A highlighted row draws above the others.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/UI/Core/Image.h"
#include "Managed/UI/Core/Text.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(LeaderboardRow, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, normalBackground),
    FIELD(Public, DorodEngine::GameObject_o*, highlightBackground),
    FIELD(Public, DorodEngine::UI::Text_o*, rankText),
    FIELD(Public, DorodEngine::UI::Image_o*, singleIcon),
    FIELD(Public, DorodEngine::UI::Image_o*, pairIconFirst),
    FIELD(Public, DorodEngine::UI::Image_o*, pairIconSecond),
    FIELD(Public, DorodEngine::UI::Text_o*, nameText),
    FIELD(Public, DorodEngine::UI::Text_o*, scoreText),
    FIELD(Public, DorodEngine::UI::Text_o*, scoreTextSocial),
    FIELD(Private | NonSerialized, DorodEngine::RectTransform_o*, rowRect),
    FIELD(Private | NonSerialized, DorodEngine::RectTransform_o*, viewportRect),
    FIELD(Private | NonSerialized, DorodEngine::RectTransform_o*, contentRect),
    FIELD(Private | NonSerialized, int32_t, rowIndex),
    FIELD(Private | NonSerialized, bool, highlighted),
    FIELD(Private | NonSerialized, int32_t, pinState, -1),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, SetIndex, (int32_t index)),
    METHOD(Public, void, SetHighlighted, (bool value)),
    METHOD(Public, void, SetRank, (int32_t rank)),
    METHOD(Public, void, SetName, (bool hide, vo::Vo2ZozString* text)),
    METHOD(Public, void, SetScore, (bool localStyle, int32_t score)),
    METHOD(Public, void, SetIcons, (bool nativeSize, DorodEngine::Sprite_o* first, DorodEngine::Sprite_o* second)),
    METHOD(Public, void, UpdatePin, ()),
    METHOD(Public | SpecialName, int32_t, get_PinState, ()));
} // namespace SpaceShooter
