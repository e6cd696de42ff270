/*
 * Listens to the event hub between enabling and disabling, and sets its own object's active state
 * when certain transition phases begin.
 */
#include "Managed/Game/Menus/SignalVisibility.h"

#include "Managed/Game/Core/EventHub.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
void SignalVisibility_o::OnEnable()
{
    // The hub is given this object as its listener interface; OnDisable must pass the same pointer
    // for the entry to be matched.
    PlainSingleton<EventHub_o>::get_Instance()->Register(reinterpret_cast<IEventHubListener_o*>(this));
}

void SignalVisibility_o::OnDisable()
{
    PlainSingleton<EventHub_o>::get_Instance()->Unregister(reinterpret_cast<IEventHubListener_o*>(this));
}

void SignalVisibility_o::OnTransitionPhase1(bool begun, float)
{
    // Calls with begun false are ignored, so progress reports do not touch the object.
    if (begun)
        get_gameObject()->SetActive(false);
}

// Empty because the listener interface covers every phase, including those that mean nothing to
// this object.
void SignalVisibility_o::OnTransitionPhase2(bool, float) {}

void SignalVisibility_o::OnTransitionPhase3(bool begun, float)
{
    if (begun)
        get_gameObject()->SetActive(false);
}

void SignalVisibility_o::OnTransitionPhase4(bool, float) {}
void SignalVisibility_o::OnTransitionPhase5(bool, float) {}
void SignalVisibility_o::OnTransitionPhase6(bool, float) {}

void SignalVisibility_o::OnTransitionPhase7(bool begun, float)
{
    if (begun)
        get_gameObject()->SetActive(true);
}

void SignalVisibility_o::OnTransitionPhase8(bool, float) {}
void SignalVisibility_o::OnStageStarted(float) {}
void SignalVisibility_o::OnValuePopupShown(float) {}

bool SignalVisibility_o::IsReadyToContinue()
{
    return true;
}
} // namespace SpaceShooter
