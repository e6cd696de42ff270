/*
 * Animates scene objects in step with the stage transition. Apart from PhaseEffect, the components
 * register with the shared event hub in OnEnable; its phase calls then bring a first-call flag and
 * a progress value, which curves turn into depth, position, scale, colour or effect parameters.
 * PhaseTweener and PhaseDepthMover deactivate their own object yet must go on hearing the hub, so
 * they set a flag first that makes OnDisable keep the registration. The exit signal is only
 * latched, and later phase calls or Update act on it. PhaseCurveDriver writes parameters into a
 * PhaseEffect, whose Update turns them into a look.
 */
#include "Managed/Game/Levels/PhaseListeners.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Core/EventHub.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <algorithm>

namespace SpaceShooter
{
namespace
{
EventHub_o* Hub()
{
    return PlainSingleton<EventHub_o>::get_Instance();
}

template <class T> IEventHubListener_o* AsListener(T* self)
{
    // The cast leaves the address unchanged and the compiler checks nothing, so T must list
    // IEventHubListener_o among its INTERFACES.
    return reinterpret_cast<IEventHubListener_o*>(self);
}

bool ListenerAlive(DorodEngine::Object_o* object)
{
    // Asks the engine object's own conversion to bool instead of comparing the pointer with null.
    return DorodEngine::Object_o::op_Implicit(object);
}

float Clamp01(float t)
{
    return std::clamp(t, 0.0f, 1.0f);
}

DorodEngine::Vector3_v Lerp3(DorodEngine::Vector3_v a, DorodEngine::Vector3_v b, float t)
{
    // Clamping stops a curve that overshoots from carrying the object past its end point: a value
    // of 1.2 still gives b.
    return DorodEngine::Vector3_v::Lerp(a, b, Clamp01(t));
}

// A required curve that is missing: one error for the component, then the
// step is skipped.
void LogMissing(DorodEngine::Object_o* owner, bool* logged, const char* what)
{
    // The flag belongs to the calling component, so each one reports once, even though a phase
    // repeats its call with new progress.
    if (*logged)
        return;
    *logged = true;
    DorodEngine::Debug::LogError(vo::Format("{0}: {1}; the step is skipped", owner->get_name(), what), owner);
}

void Despawn(DorodEngine::GameObject_o* go)
{
    vo::NullCheck(Singleton<ObjectPool_o>::get_Instance())->Despawn(go);
}
} // namespace

// ---- PhaseTweener

void PhaseTweener_o::OnEnable()
{
    hiding = false;
    sprites = DorodEngine::Component_GetComponentsInChildrenOf<DorodEngine::SpriteRenderer_o>(this, true);
    Hub()->Register(AsListener(this));
}

void PhaseTweener_o::OnDisable()
{
    // A self-hidden object keeps its registration, because phase 7 has to reach it to show it
    // again.
    if (!hiding)
        Hub()->Unregister(AsListener(this));
}

void PhaseTweener_o::OnDestroy()
{
    // Unregisters whatever the flag says, since OnDisable skips it for an object that hid itself
    // and the hub would otherwise keep the listener.
    Hub()->Unregister(AsListener(this));
}

void PhaseTweener_o::SetColor(float r, float g, float b, float a)
{
    // The null test sits in the loop condition, so a call before OnEnable has collected the
    // sprites does nothing.
    for (uintptr_t i = 0; sprites != nullptr && i < sprites->maxLength; ++i)
        if (ListenerAlive(sprites->At(i)))
            sprites->At(i)->set_color(DorodEngine::Color_v{r, g, b, a});
}

void PhaseTweener_o::OnTransitionPhase1(bool first, float)
{
    if (!first)
        return;
    // Must come before SetActive, so that the OnDisable this causes already sees the flag.
    hiding = true;
    get_gameObject()->SetActive(false);
}

void PhaseTweener_o::OnTransitionPhase2(bool, float) {}
void PhaseTweener_o::OnTransitionPhase3(bool, float) {}
void PhaseTweener_o::OnTransitionPhase4(bool, float) {}

void PhaseTweener_o::OnTransitionPhase5(bool, float progress)
{
    if (!exiting)
        return;
    DorodEngine::Transform_o* t = get_transform();
    // Starts from positionTo and scaleTo, where phase 7 ends once its curve reaches 1. With x
    // going from 2 to 10, progress 0.5 gives 6.
    t->set_localPosition(Lerp3(positionTo, exitPosition, progress));
    t->set_localScale(Lerp3(scaleTo, exitScale, progress));
    if (progress >= 1.0f)
        Despawn(get_gameObject());
}

void PhaseTweener_o::OnTransitionPhase6(bool, float) {}

void PhaseTweener_o::OnTransitionPhase7(bool first, float progress)
{
    if (exiting)
        return;
    if (first)
    {
        // Shown before the curve is checked, so an object without a curve still becomes visible.
        get_gameObject()->SetActive(true);
        hiding = false;
    }
    if (curve == nullptr)
    {
        LogMissing(this, &curveMissingLogged, "PhaseTweener has no curve");
        return;
    }
    const float b = curve->Evaluate(progress);
    // The same curve value blends colour, position and scale, which keeps the three in step.
    const DorodEngine::Color_v c = DorodEngine::Color_v::Lerp(colorFrom, colorTo, Clamp01(b));
    SetColor(c.r, c.g, c.b, c.a);
    DorodEngine::Transform_o* t = get_transform();
    t->set_localPosition(Lerp3(positionFrom, positionTo, b));
    t->set_localScale(Lerp3(scaleFrom, scaleTo, b));
}

void PhaseTweener_o::OnTransitionPhase8(bool, float) {}
void PhaseTweener_o::OnStageStarted(float) {}

void PhaseTweener_o::OnValuePopupShown(float)
{
    // Only latches the signal: from here phase 7 is ignored and the next phase 5 call starts the
    // move out.
    exiting = true;
}

bool PhaseTweener_o::IsReadyToContinue()
{
    return true;
}

// ---- PhaseDepthMover

void PhaseDepthMover_o::OnEnable()
{
    hiding = false;
    // ApplyDepth null-checks this field, so OnEnable has to run before any depth is applied.
    target = get_transform();
    Hub()->Register(AsListener(this));
}

void PhaseDepthMover_o::OnDisable()
{
    if (!hiding)
        Hub()->Unregister(AsListener(this));
}

void PhaseDepthMover_o::OnDestroy()
{
    Hub()->Unregister(AsListener(this));
}

bool PhaseDepthMover_o::Curve(DorodEngine::AnimationCurve_o* curve, float t, float* value)
{
    // On a missing curve *value is left untouched, so callers must use it only when this returns
    // true.
    if (curve == nullptr)
    {
        LogMissing(this, &curveMissingLogged, "PhaseDepthMover is missing a curve");
        return false;
    }
    *value = curve->Evaluate(t);
    return true;
}

void PhaseDepthMover_o::Update()
{
    // The exit flight runs on the clock, not on phase progress, and stops once exitDone is set.
    if (exiting && !exitDone)
    {
        const float f = (DorodEngine::Time_o::get_time() - exitStart) / exitDuration;
        float b = 0.0f;
        // Runs from exitDepth at curve value 0 to depth 50 at 1. With the default exitDepth of -2,
        // a value of 0.5 gives -2 + 0.5 * 52 = 24.
        if (Curve(exitCurve, f, &b))
            ApplyDepth(exitDepth + b * (50.0f - exitDepth));
        // Tested outside the curve branch, so a mover without an exit curve still finishes and
        // does not hold up the stage.
        if (f >= 1.0f)
            exitDone = true;
    }
    // Runs the settle state that phase 8 installs.
    machine.Update();
}

void PhaseDepthMover_o::ApplyDepth(float d)
{
    // Depth 50 is the reference plane, where the offset is 0 and the scale 1.
    const float s = GameUtil_o::PerspectiveScale(d - 50.0f);
    DorodEngine::Transform_o* t = vo::NullCheck(target);
    t->set_localScale(GameUtil_o::Vector3Of(s, s, s));
    // Replaces z alone, so x and y keep whatever placement the object has.
    t->set_localPosition(GameUtil_o::WithZ(get_transform()->localPosition(), d));
}

void PhaseDepthMover_o::EnterSettle()
{
    exitStart = DorodEngine::Time_o::get_time();
}

void PhaseDepthMover_o::UpdateSettle()
{
    float b = 0.0f;
    // The curve's input reaches 1 five seconds after EnterSettle. Without a curve the state is
    // dropped at once, not retried every frame.
    if (!Curve(settleCurve, (DorodEngine::Time_o::get_time() - exitStart) / 5.0f, &b))
    {
        machine.Clear();
        return;
    }
    // The curve scales the distance from depth 50. With nearDepth 60, a value of 0.5 gives 55 and
    // 0 gives 50, which ends the settle; with the default nearDepth of 50 the result is 50 on the
    // first update.
    const float d = b * (nearDepth - 50.0f) + 50.0f;
    ApplyDepth(d);
    if (d <= 50.0f)
        machine.Clear();
}

void PhaseDepthMover_o::OnTransitionPhase1(bool first, float)
{
    if (!first)
        return;
    // Set ahead of SetActive for the same reason as in PhaseTweener: OnDisable must not unregister
    // the mover.
    hiding = true;
    get_gameObject()->SetActive(false);
    ApplyDepth(farDepth);
    // Drops a settle still in progress, so it cannot move the object again when phase 7
    // reactivates it.
    machine.Clear();
}

void PhaseDepthMover_o::OnTransitionPhase2(bool, float) {}
void PhaseDepthMover_o::OnTransitionPhase3(bool, float) {}
void PhaseDepthMover_o::OnTransitionPhase4(bool, float) {}
void PhaseDepthMover_o::OnTransitionPhase5(bool, float) {}
void PhaseDepthMover_o::OnTransitionPhase6(bool, float) {}

void PhaseDepthMover_o::OnTransitionPhase7(bool first, float progress)
{
    if (first)
    {
        get_gameObject()->SetActive(true);
        hiding = false;
    }
    float b = 0.0f;
    // Curve value 1 means farDepth and 0 means nearDepth, so an entrance needs a curve that falls.
    // The value is not clamped: with the defaults, 1.1 gives 50 + 1.1 * 450 = 545.
    if (Curve(enterCurve, progress, &b))
        ApplyDepth(nearDepth + b * (farDepth - nearDepth));
}

void PhaseDepthMover_o::OnTransitionPhase8(bool, float progress)
{
    float b = 0.0f;
    if (Curve(leaveCurve, progress, &b))
        ApplyDepth(nearDepth + b * (farDepth - nearDepth));
    // The methods are looked up by name and parameter count, so these strings must match the
    // METHOD entries in the class declaration.
    if (progress >= 1.0f)
        machine.SetState(StateAction_o::New(this, vo::ClassGetMethod(PhaseDepthMover_o::vo_Class(), "EnterSettle", 0)),
                         StateAction_o::New(this, vo::ClassGetMethod(PhaseDepthMover_o::vo_Class(), "UpdateSettle", 0)));
}

void PhaseDepthMover_o::OnStageStarted(float) {}

void PhaseDepthMover_o::OnValuePopupShown(float)
{
    exiting = true;
    // Restarts the clock that Update measures the exit flight from.
    exitStart = DorodEngine::Time_o::get_time();
}

bool PhaseDepthMover_o::IsReadyToContinue()
{
    // Asking has a side effect: once the flight is over, the question itself hands the object to
    // the pool.
    if (exitDone)
        Despawn(get_gameObject());
    return exitDone;
}

// ---- LevelIconSwap

void LevelIconSwap_o::OnEnable()
{
    Hub()->Register(AsListener(this));
}

void LevelIconSwap_o::OnDisable()
{
    Hub()->Unregister(AsListener(this));
}

void LevelIconSwap_o::OnTransitionPhase1(bool, float) {}
void LevelIconSwap_o::OnTransitionPhase2(bool, float) {}
void LevelIconSwap_o::OnTransitionPhase3(bool, float) {}

void LevelIconSwap_o::OnTransitionPhase4(bool first, float)
{
    if (!first)
        return;
    GameDirector_o* director = vo::NullCheck(Singleton<GameDirector_o>::get_Instance());
    // Stored before the range check, so the error below can name the level that has no picture.
    levelIndex = vo::NullCheck(director->get_LevelController())->get_LevelIndex();
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // one.
    if (levelSprites == nullptr || levelIndex < 0 || static_cast<uintptr_t>(levelIndex) >= levelSprites->maxLength)
    {
        if (!missingLogged)
        {
            missingLogged = true;
            DorodEngine::Debug::LogError(
                vo::Format("LevelIconSwap: no picture for level {0}; the swap is skipped", levelIndex), this);
        }
        return;
    }
    incomingImage->set_sprite(levelSprites->At(static_cast<uintptr_t>(levelIndex)));
    incomingImage->set_enabled(true);
    // Full alpha again, since an earlier phase 6 may have left this image faded.
    outgoingImage->set_color(DorodEngine::Color_v{1.0f, 1.0f, 1.0f, 1.0f});
    outgoingImage->set_enabled(true);
}

void LevelIconSwap_o::OnTransitionPhase5(bool, float) {}

void LevelIconSwap_o::OnTransitionPhase6(bool, float progress)
{
    if (fadeCurve == nullptr)
        return;
    // The curve value is the alpha itself, so fading out takes a curve that falls from 1 to 0.
    outgoingImage->set_color(DorodEngine::Color_v{1.0f, 1.0f, 1.0f, fadeCurve->Evaluate(progress)});
}

void LevelIconSwap_o::OnTransitionPhase7(bool, float)
{
    // Copied before the incoming image is disabled, so the new picture stays on screen. Later
    // calls of this phase repeat the same result.
    outgoingImage->set_sprite(incomingImage->get_sprite());
    outgoingImage->set_color(DorodEngine::Color_v{1.0f, 1.0f, 1.0f, 1.0f});
    incomingImage->set_enabled(false);
}

void LevelIconSwap_o::OnTransitionPhase8(bool, float) {}
void LevelIconSwap_o::OnStageStarted(float) {}
void LevelIconSwap_o::OnValuePopupShown(float) {}

bool LevelIconSwap_o::IsReadyToContinue()
{
    return true;
}

// ---- PhaseEffect

void PhaseEffect_o::Awake()
{
    sprite = GetComponent<DorodEngine::SpriteRenderer_o>();
}

void PhaseEffect_o::Update()
{
    // Parameters written while the effect is off are kept and show at the first Update after it is
    // switched on.
    if (on)
        ApplyLook(paramA, paramB, paramC);
}

void PhaseEffect_o::SetOn(bool value)
{
    on = value;
    // Applied here because Update no longer touches the look once the effect is off; the three
    // parameters keep their values.
    if (!value)
        ApplyLook(1.0f, 1.0f, 0.0f);
}

void PhaseEffect_o::ApplyLook(float alpha, float scale, float turn)
{
    if (ListenerAlive(sprite))
        sprite->set_color(DorodEngine::Color_v{1.0f, 1.0f, 1.0f, alpha});
    DorodEngine::Transform_o* t = get_transform();
    t->set_localScale(GameUtil_o::Vector3Of(scale, scale, 1.0f));
    t->set_localEulerAngles(GameUtil_o::Vector3Of(0.0f, 0.0f, turn));
}

// ---- PhaseCurveSet and PhaseCurveDriver

void PhaseCurveSet_o::Constructor()
{
}

void PhaseCurveSet_o::Apply(PhaseEffect_o* target, float t)
{
    PhaseEffect_o* effect = vo::NullCheck(target);
    // Each curve is optional, and a missing one leaves its value alone. A position curve drives z
    // and puts x and y at 0.
    if (position != nullptr)
        effect->get_transform()->set_localPosition(GameUtil_o::Vector3Of(0.0f, 0.0f, position->Evaluate(t)));
    if (paramA != nullptr)
        effect->paramA = paramA->Evaluate(t);
    if (paramB != nullptr)
        effect->paramB = paramB->Evaluate(t);
    if (paramC != nullptr)
        effect->paramC = paramC->Evaluate(t);
}

void PhaseCurveDriver_o::OnEnable()
{
    // Needs a PhaseEffect on the same object; the first calls of phases 4 and 8 null-check it.
    effect = GetComponent<PhaseEffect_o>();
    Hub()->Register(AsListener(this));
}

void PhaseCurveDriver_o::OnDisable()
{
    Hub()->Unregister(AsListener(this));
}

void PhaseCurveDriver_o::ApplySet(PhaseCurveSet_o* set, float t)
{
    if (set != nullptr)
        set->Apply(effect, t);
}

void PhaseCurveDriver_o::OnTransitionPhase1(bool, float) {}
void PhaseCurveDriver_o::OnTransitionPhase2(bool, float) {}
void PhaseCurveDriver_o::OnTransitionPhase3(bool, float) {}

void PhaseCurveDriver_o::OnTransitionPhase4(bool first, float progress)
{
    // Switched off before the set is applied, so the effect rests in its plain look while phases 4
    // to 7 prepare its parameters.
    if (first)
        vo::NullCheck(effect)->SetOn(false);
    ApplySet(phase3Curves, progress);
}

void PhaseCurveDriver_o::OnTransitionPhase5(bool, float progress)
{
    ApplySet(phase4Curves, progress);
}

void PhaseCurveDriver_o::OnTransitionPhase6(bool, float progress)
{
    ApplySet(phase5Curves, progress);
}

void PhaseCurveDriver_o::OnTransitionPhase7(bool, float progress)
{
    ApplySet(phase6Curves, progress);
}

void PhaseCurveDriver_o::OnTransitionPhase8(bool first, float progress)
{
    // From the next Update the effect draws with the parameters, including those left by earlier
    // phases.
    if (first)
        vo::NullCheck(effect)->SetOn(true);
    ApplySet(phase7Curves, progress);
}

void PhaseCurveDriver_o::OnStageStarted(float) {}
void PhaseCurveDriver_o::OnValuePopupShown(float) {}

bool PhaseCurveDriver_o::IsReadyToContinue()
{
    return true;
}
} // namespace SpaceShooter
