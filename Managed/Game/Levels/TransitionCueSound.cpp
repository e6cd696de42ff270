/*
 * Listens to the event hub while enabled and answers the start of one transition phase with a
 * one-shot sound; the other handlers are empty because the listener interface needs them.
 */
#include "Managed/Game/Levels/TransitionCueSound.h"

#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/EventHub.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
void TransitionCueSound_o::OnEnable()
{
    // Paired with OnDisable, which passes the same pointer, so the hub does not go on calling a
    // disabled component.
    PlainSingleton<EventHub_o>::get_Instance()->Register(reinterpret_cast<IEventHubListener_o*>(this));
}

void TransitionCueSound_o::OnDisable()
{
    PlainSingleton<EventHub_o>::get_Instance()->Unregister(reinterpret_cast<IEventHubListener_o*>(this));
}

void TransitionCueSound_o::OnTransitionPhase1(bool, float) {}
void TransitionCueSound_o::OnTransitionPhase2(bool, float) {}
void TransitionCueSound_o::OnTransitionPhase3(bool, float) {}
void TransitionCueSound_o::OnTransitionPhase4(bool, float) {}
void TransitionCueSound_o::OnTransitionPhase5(bool, float) {}
void TransitionCueSound_o::OnTransitionPhase6(bool, float) {}
void TransitionCueSound_o::OnTransitionPhase7(bool, float) {}

void TransitionCueSound_o::OnTransitionPhase8(bool begun, float)
{
    // Calls with begun false are passed over. A null or empty soundPath stays silent, as PlaySound
    // skips it.
    if (begun)
        vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->PlaySound(soundPath);
}

void TransitionCueSound_o::OnStageStarted(float) {}
void TransitionCueSound_o::OnValuePopupShown(float) {}

bool TransitionCueSound_o::IsReadyToContinue()
{
    return true;
}
} // namespace SpaceShooter
