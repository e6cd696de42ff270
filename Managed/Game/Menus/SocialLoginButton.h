// SpaceShooter.SocialLoginButton: the menu button that logs the player in to
// or out of the social network. Its label follows the social service: text
// id 28 logged out, 29 while a log-in or resume runs, 30 logged in. A click
// with the social switch off shows a notice; while the service is busy it
// does nothing; logged in it logs out; otherwise it sends the named
// analytics event and starts the log-in.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/LocalisedLabel.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SocialLoginButton, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, LocalisedLabel_o*, label),
    FIELD(Public, DorodEngine::Component_o*, labelHolder),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, OnClick, ()),
    METHOD(Public, void, Refresh, ()),
    METHOD(Private, void, OnLoginDone, (bool ok)));
} // namespace SpaceShooter
