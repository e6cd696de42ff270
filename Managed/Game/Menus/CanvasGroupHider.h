// SpaceShooter.CanvasGroupHider: hides its object's canvas group (alpha 0)
// always, or while the game director's groupsHidden flag is set, applied on
// wake and on each enable. The alpha is written only when the hidden state
// changes, so a group that stays visible is never touched.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/UI/UIModule/CanvasGroup.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(CanvasGroupHider, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, bool, alwaysHidden),
    FIELD(Private | NonSerialized, bool, hidden),
    FIELD(Private | NonSerialized, DorodEngine::CanvasGroup_o*, group),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Public, void, Apply, ()),
    METHOD(Public, void, SetHidden, (bool h)));
} // namespace SpaceShooter
