/*
 * Times an unbroken touch on a zone object. Attach hands three handlers to the zone's relay; these
 * two-argument methods drop the zone's object and pass the collider to the one-argument versions,
 * which do the timing. The downed ship's state switches the zone on and off and polls contactTime
 * instead of being called back.
 */
#include "Managed/Game/Units/RescueZone.h"

#include "Managed/DorodEngine/Object.h"

#include "Managed/Game/Entity/TriggerEvents.h"
#include "Managed/Game/Units/FrameTime.h"
#include "Platform/ScriptingRuntime/VoApi.h"

namespace SpaceShooter
{
namespace
{
TriggerHandler_o* ZoneHandler(RescueZone_o* zone, const char* name)
{
    // The 2 is the parameter count: it picks the overload taking the zone's object and the
    // collider, not the one-argument method of the same name.
    return TriggerHandler_o::New(zone, vo::ClassGetMethod(RescueZone_o::vo_Class(), name, 2));
}
} // namespace

void RescueZone_o::Attach(DorodEngine::GameObject_o* zone)
{
    zoneObject = zone;
    if (DorodEngine::Object_o::op_Implicit(zone))
    {
        TriggerEvents_o* relay = DorodEngine::GameObject_GetComponentOf<TriggerEvents_o>(zone);
        if (DorodEngine::Object_o::op_Implicit(relay))
            relay->AddListeners(ZoneHandler(this, "OnZoneEnter"), ZoneHandler(this, "OnZoneStay"),
                                ZoneHandler(this, "OnZoneExit"));
    }
    // Done even without a zone or relay; stays add nothing until the zone is switched on.
    active = false;
    contactTime = 0.0f;
}

void RescueZone_o::SetActive(bool on)
{
    active = on;
    contactTime = 0.0f;
}

void RescueZone_o::OnZoneEnter(DorodEngine::Collider2D_o*)
{
    // Colliders are not told apart, so a second one entering restarts the time while the first is
    // still inside.
    contactTime = 0.0f;
}

void RescueZone_o::OnZoneStay(DorodEngine::Collider2D_o*)
{
    if (active)
        contactTime += FrameTime_o::get_SmoothDeltaTime();
}

void RescueZone_o::OnZoneExit(DorodEngine::Collider2D_o*)
{
    contactTime = 0.0f;
}

void RescueZone_o::OnZoneEnter(DorodEngine::GameObject_o*, DorodEngine::Collider2D_o* other)
{
    OnZoneEnter(other);
}

void RescueZone_o::OnZoneStay(DorodEngine::GameObject_o*, DorodEngine::Collider2D_o* other)
{
    OnZoneStay(other);
}

void RescueZone_o::OnZoneExit(DorodEngine::GameObject_o*, DorodEngine::Collider2D_o* other)
{
    OnZoneExit(other);
}

DorodEngine::GameObject_o* RescueZone_o::get_ZoneObject()
{
    return zoneObject;
}

void RescueZone_o::set_ZoneObject(DorodEngine::GameObject_o* value)
{
    zoneObject = value;
}

bool RescueZone_o::get_Active()
{
    return active;
}

void RescueZone_o::set_Active(bool value)
{
    // Unlike SetActive, this leaves contactTime as it stands.
    active = value;
}

float RescueZone_o::get_ContactTime()
{
    return contactTime;
}

void RescueZone_o::set_ContactTime(float value)
{
    contactTime = value;
}
} // namespace SpaceShooter
