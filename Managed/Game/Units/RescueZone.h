// SpaceShooter.RescueZone: how long the partner has been inside a downed
// ship's rescue zone. contactTime grows by the smoothed frame time on each
// stay while the zone is active, and starts again at 0 on every enter, exit,
// SetActive and Attach. Attach takes the zone's object (the instantiated
// rescue-zone prefab) and, when it carries a trigger relay (TriggerEvents),
// listens to it: OnZoneEnter, OnZoneStay and OnZoneExit.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(RescueZone, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, DorodEngine::GameObject_o*, zoneObject),
    FIELD(Private, bool, active),
    FIELD(Private, float, contactTime),
    METHOD(Public, void, Attach, (DorodEngine::GameObject_o * zone)),
    METHOD(Public, void, SetActive, (bool on)),
    METHOD(Public, void, OnZoneEnter, (DorodEngine::Collider2D_o * other)),
    METHOD(Public, void, OnZoneStay, (DorodEngine::Collider2D_o * other)),
    METHOD(Public, void, OnZoneExit, (DorodEngine::Collider2D_o * other)),
    // The zone's trigger relay calls these with the zone's object.
    METHOD(Public, void, OnZoneEnter, (DorodEngine::GameObject_o * own, DorodEngine::Collider2D_o* other)),
    METHOD(Public, void, OnZoneStay, (DorodEngine::GameObject_o * own, DorodEngine::Collider2D_o* other)),
    METHOD(Public, void, OnZoneExit, (DorodEngine::GameObject_o * own, DorodEngine::Collider2D_o* other)),
    PROPERTY(Public, DorodEngine::GameObject_o*, ZoneObject, get, set),
    PROPERTY(Public, bool, Active, get, set),
    PROPERTY(Public, float, ContactTime, get, set));
} // namespace SpaceShooter
