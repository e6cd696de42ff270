/*
 * Runs the presentation as three steps that hand over to one another: each enter method notes the
 * time, and its update method watches the seconds since then and asks Step for the next pair.
 * Start gathers the animators, triggers and marked objects once, so objects added later take no
 * part. SetAnimatorFlag and SetObjectsShown work on those stored arrays and skip entries whose
 * object is gone.
 */
#include "Managed/Game/Levels/ShowcaseLoop.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
void OneShotTrigger_o::Fire()
{
    requested = true;
    ++fireCount;
    if (fired)
        return;
    // Set before the action runs, so an action that calls Fire again returns at the check above
    // instead of running twice.
    fired = true;
    if (action != nullptr)
        action->Invoke(get_transform());
    else
        GameLog_o::Log(vo::Format("OneShotTrigger: {0} fired", get_name()));
}

void ShowcaseLoop_o::Start()
{
    animators = DorodEngine::Component_GetComponentsInChildrenOf<DorodEngine::Animator_o>(this);
    triggers = DorodEngine::Component_GetComponentsInChildrenOf<OneShotTrigger_o>(this);
    for (uintptr_t i = 0; i < triggers->maxLength; ++i)
    {
        DorodEngine::Transform_o* trigger = triggers->At(i)->get_transform();
        auto* copy = vo::As<DorodEngine::GameObject_o>(DorodEngine::Object_o::Instantiate(markerPrefab));
        if (!DorodEngine::Object_o::op_Implicit(copy))
            continue;
        // The parent is set first because the local position copied next is relative to it.
        copy->get_transform()->set_parent(trigger->get_parent());
        copy->get_transform()->set_localPosition(trigger->localPosition());
    }
    // Gathered after the copies are made, so copies below this object that carry a SceneMarker are
    // shown and hidden too.
    shownObjects = DorodEngine::Component_GetComponentsInChildrenOf<SceneMarker_o>(this);
    SetObjectsShown(false);
    Step("EnterWait", "UpdateWait");
}

void ShowcaseLoop_o::Step(const char* enter, const char* update)
{
    // The methods are looked up by name with no parameters, so renaming an enter or update method
    // means changing the strings passed to Step as well.
    machine.SetState(StateAction_o::New(this, vo::ClassGetMethod(ShowcaseLoop_o::vo_Class(), enter, 0)),
                     StateAction_o::New(this, vo::ClassGetMethod(ShowcaseLoop_o::vo_Class(), update, 0)));
}

void ShowcaseLoop_o::Update()
{
    machine.Update();
}

void ShowcaseLoop_o::SetAnimatorFlag(bool value)
{
    // Only a change reaches the animators, and flagWrites counts changes, not animators: raising
    // the flag on three animators adds 1.
    if (value == animatorFlag)
        return;
    animatorFlag = value;
    ++flagWrites;
    for (uintptr_t i = 0; animators != nullptr && i < animators->maxLength; ++i)
        if (DorodEngine::Object_o::op_Implicit(animators->At(i)))
            animators->At(i)->SetBool(flagName != nullptr ? flagName : VO_LITERAL("Shown"), value);
}

void ShowcaseLoop_o::SetObjectsShown(bool value)
{
    for (uintptr_t i = 0; shownObjects != nullptr && i < shownObjects->maxLength; ++i)
        if (DorodEngine::Object_o::op_Implicit(shownObjects->At(i)))
            shownObjects->At(i)->get_gameObject()->SetActive(value);
}

void ShowcaseLoop_o::EnterWait()
{
    stepStart = DorodEngine::Time_o::get_time();
}

void ShowcaseLoop_o::UpdateWait()
{
    if (DorodEngine::Time_o::get_time() - stepStart >= 1.0f)
        Step("EnterShow", "UpdateShow");
}

void ShowcaseLoop_o::EnterShow()
{
    stepStart = DorodEngine::Time_o::get_time();
    SetAnimatorFlag(true);
    SetObjectsShown(true);
}

void ShowcaseLoop_o::UpdateShow()
{
    if (DorodEngine::Time_o::get_time() - stepStart < 2.0f)
        return;
    // Only the objects are hidden here. The flag stays raised into Play and falls 5.5 s in, about
    // 7.5 s after it rose.
    SetObjectsShown(false);
    Step("EnterPlay", "UpdatePlay");
}

void ShowcaseLoop_o::EnterPlay()
{
    stepStart = DorodEngine::Time_o::get_time();
}

void ShowcaseLoop_o::UpdatePlay()
{
    // Fire is called every frame of the step, but after a trigger's first call it only sets
    // requested and raises fireCount.
    for (uintptr_t i = 0; triggers != nullptr && i < triggers->maxLength; ++i)
        if (DorodEngine::Object_o::op_Implicit(triggers->At(i)))
            triggers->At(i)->Fire();
    const float elapsed = DorodEngine::Time_o::get_time() - stepStart;
    if (animatorFlag && elapsed >= 5.5f)
        SetAnimatorFlag(false);
    if (elapsed >= 6.0f)
    {
        SetAnimatorFlag(false);
        Step("EnterWait", "UpdateWait");
    }
}
} // namespace SpaceShooter
