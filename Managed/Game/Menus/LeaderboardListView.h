// SpaceShooter.LeaderboardListView: the menus' leaderboard list. It shows
// one of the director's leaderboard sources by kind (0 own results, 1
// friends, 2 sample): Reload refreshes the source and, once it answers,
// replaces the rows under the scroll content with one copy of the row
// prefab per entry: index, rank (1000 and beyond shown as none), score
// and name (the social kind in its own style, names hidden otherwise),
// the player's own row highlighted, the icons cleared and then set when
// the source hands them over while the row still lives. ShowKind switches
// the kind and reloads. An unknown kind or a missing prefab logs and shows
// nothing.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Hud/LeaderboardRow.h"
#include "Managed/Game/Menus/ILeaderboardSource.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(LeaderboardListView, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, kind),
    FIELD(Public, DorodEngine::RectTransform_o*, content),
    FIELD(Public, DorodEngine::GameObject_o*, rowPrefab),
    FIELD(Private | NonSerialized, vo::List<LeaderboardRow_o*>*, rows, vo::List<LeaderboardRow_o*>::New()),
    FIELD(Private | NonSerialized, vo::Vo2ZozObject*, source),
    FIELD(Private | NonSerialized, LeaderboardLoaded_o*, loadedHandler),
    FIELD(Private | NonSerialized, IconsLoaded_o*, iconsHandler),
    METHOD(Public, void, Reload, ()),
    METHOD(Public, void, ShowKind, (int32_t value)),
    METHOD(Public, void, OnLoaded, (vo::Vo2ZozObject * loaded)),
    METHOD(Public, void, OnIcons, (int32_t index, DorodEngine::Sprite_o* first, DorodEngine::Sprite_o* second)),
    METHOD(Public | SpecialName, int32_t, get_RowCount, ()),
    METHOD(Public, LeaderboardRow_o*, GetRow, (int32_t index)),
    CPP(void ClearRows();));
} // namespace SpaceShooter
