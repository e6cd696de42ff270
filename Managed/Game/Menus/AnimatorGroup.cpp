/*
 * Turns method calls into one boolean written to a set of animators. Enabling gathers them from
 * targets, and the reactions decide whether value or its inverse goes to Send, which does the
 * writing. Hub registration lasts from enable to disable, but the hub events themselves have empty
 * handlers here.
 */
#include "Managed/Game/Menus/AnimatorGroup.h"

#include "Managed/Game/Core/EventHub.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
void AnimatorGroup_o::OnEnable()
{
    // Registering comes before the targets check, so a group without targets still listens and
    // answers the hub.
    PlainSingleton<EventHub_o>::get_Instance()->Register(reinterpret_cast<IEventHubListener_o*>(this));
    if (targets == nullptr)
        return;
    for (uintptr_t i = 0; i < targets->maxLength; ++i)
    {
        DorodEngine::GameObject_o* target = targets->At(i);
        if (!DorodEngine::Object_o::op_Implicit(target))
            continue;
        auto* animator = DorodEngine::GameObject_GetComponentOf<DorodEngine::Animator_o>(target);
        if (DorodEngine::Object_o::op_Implicit(animator))
            animators->Add(animator);
    }
}

void AnimatorGroup_o::OnDisable()
{
    PlainSingleton<EventHub_o>::get_Instance()->Unregister(reinterpret_cast<IEventHubListener_o*>(this));
}

void AnimatorGroup_o::Send(bool v)
{
    lastSent = v;
    for (int32_t i = 0; i < animators->Count(); ++i)
    {
        DorodEngine::Animator_o* animator = animators->At(i);
        // Inactive animators are skipped, not queued: one enabled later gets nothing until the
        // next Send.
        if (DorodEngine::Object_o::op_Implicit(animator) && animator->get_isActiveAndEnabled())
            animator->SetBool(parameterName, v);
    }
}

void AnimatorGroup_o::SendInverseOnGameOver()
{
    HudController_o* hud = HudController_o::get_Current();
    if (DorodEngine::Object_o::op_Implicit(hud) && hud->busy)
        Send(!value);
}

void AnimatorGroup_o::SendValueWhen(bool flag)
{
    if (flag)
        Send(value);
}

void AnimatorGroup_o::SendInverseFrom(float fraction)
{
    // With value false, a call at 0.82 sends true and sets lastSent, so calls at 0.9 and 1.0 send
    // nothing more until a false has been sent.
    if (fraction >= kAnimatorGroupFractionFrom && !lastSent)
        Send(!value);
}

void AnimatorGroup_o::SendInverse()
{
    Send(!value);
}

void AnimatorGroup_o::OnTransitionPhase1(bool, float) {}
void AnimatorGroup_o::OnTransitionPhase2(bool, float) {}
void AnimatorGroup_o::OnTransitionPhase3(bool, float) {}
void AnimatorGroup_o::OnTransitionPhase4(bool, float) {}
void AnimatorGroup_o::OnTransitionPhase5(bool, float) {}
void AnimatorGroup_o::OnTransitionPhase6(bool, float) {}
void AnimatorGroup_o::OnTransitionPhase7(bool, float) {}
void AnimatorGroup_o::OnTransitionPhase8(bool, float) {}
void AnimatorGroup_o::OnStageStarted(float) {}
void AnimatorGroup_o::OnValuePopupShown(float) {}

bool AnimatorGroup_o::IsReadyToContinue()
{
    return true;
}
} // namespace SpaceShooter
