// SpaceShooter.AchievementsButton: tints a menu graphic by whether the local
// player is signed in to the game centre (following the achievements
// service's sign-in event while enabled), and the two static button
// handlers that open the achievements or leaderboard screens, or show a
// notice in the editor or with the configuration's achievements switch off.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/UI/Core/Graphic.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(AchievementsButton, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, ::DorodEngine::UI::Graphic_o*, graphic),
    METHOD_AS(Private, void, OnEnableButton, OnEnable, ()),
    METHOD_AS(Private, void, OnDisableButton, OnDisable, ()),
    METHOD(Public, void, SetSignedIn, (bool signedIn)),
    STATIC_METHOD(Public, void, ShowAchievements, ()),
    STATIC_METHOD(Public, void, ShowLeaderboard, ()));
} // namespace SpaceShooter
