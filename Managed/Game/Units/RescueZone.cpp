#include "Managed/Game/Units/RescueZone.h"

#include "Managed/Game/Units/FrameTime.h"

namespace SpaceShooter
{
void RescueZone_o::Attach(DorodEngine::GameObject_o* zone)
{
    zoneObject = zone;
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
