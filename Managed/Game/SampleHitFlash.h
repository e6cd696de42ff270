// SpaceShooter.SampleHitFlash: the sample's hit flash on an object the shot
// can hit. It keeps a flash tint over its object's renderers and runs it
// every frame; Flash() starts a flash (a hit during one extends it) and
// logs "HitFlash: <object> flashes". The game's entities flash from their
// own hit events; the sample's demo shot reports its hits here instead.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/HitFlash.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SampleHitFlash, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, HitFlash_o*, m_Flash),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Flash, ()));
} // namespace SpaceShooter
