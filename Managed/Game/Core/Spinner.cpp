/*
 * Adds angular velocity times frame time to the local Euler angles on each hub tick.
 */
#include "Managed/Game/Core/Spinner.h"

#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/TickHub.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
void Spinner_o::OnEnable()
{
    cachedTransform = get_transform();
    if (TickHub_o* hub = Singleton<TickHub_o>::get_Instance())
        hub->RegisterA(reinterpret_cast<ITickA_o*>(this));
}

void Spinner_o::OnDisable()
{
    if (Singleton<TickHub_o>::get_Exists())
        Singleton<TickHub_o>::get_Instance()->UnregisterA(reinterpret_cast<ITickA_o*>(this));
}

void Spinner_o::Tick()
{
    // The engine's conversion also catches a destroyed transform.
    if (!DorodEngine::Object_o::op_Implicit(cachedTransform))
        return;
    // At 90 degrees per second, a frame of 1/60 second adds 1.5 degrees.
    cachedTransform->set_localEulerAngles(cachedTransform->localEulerAngles() +
                                          angularVelocity * DorodEngine::Time_o::get_deltaTime());
}
} // namespace SpaceShooter
