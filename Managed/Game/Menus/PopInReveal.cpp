/*
 * Runs a short reveal as a state machine of two timed steps, followed by one direct call. Start
 * enters the first step, Update drives the machine, and each step's update waits for the timer
 * that its enter action set before moving on. The machine holds the per-frame work, so clearing
 * it, as OnDisable does, ends the reveal with the parts as they are.
 */
#include "Managed/Game/Menus/PopInReveal.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;
using DorodEngine::Vector3_v;

namespace
{
constexpr float kRevealStep = 0.06f;

StateAction_o* PopInRevealAction(PopInReveal_o* reveal, const char* method)
{
    // Binds by method name, so the strings passed in must match the METHOD entries of the class;
    // the 0 is the parameter count.
    return static_cast<StateAction_o*>(vo::DelegateCreate(
        StateAction_o::vo_Class(), reveal, vo::ClassGetMethod(PopInReveal_o::vo_Class(), method, 0)));
}

void PopInRevealScale(DorodEngine::Transform_o* part, Vector3_v scale)
{
    if (Object_o::op_Implicit(part))
        part->set_localScale(scale);
}

void PopInRevealActivate(DorodEngine::Component_o* part, bool active)
{
    if (Object_o::op_Implicit(part))
        part->get_gameObject()->SetActive(active);
}
} // namespace

void PopInReveal_o::Start()
{
    states.SetState(PopInRevealAction(this, "EnterStep1"), PopInRevealAction(this, "UpdateStep1"));
}

void PopInReveal_o::Update()
{
    states.Update();
}

void PopInReveal_o::OnDisable()
{
    states.Clear();
}

bool PopInReveal_o::StepDone()
{
    // Overshoot is not carried over, since each timed step sets the full 0.06 again: ending at
    // -0.01 does not shorten the next.
    stepTimer -= DorodEngine::Time_o::get_deltaTime();
    return stepTimer <= 0.0f;
}

void PopInReveal_o::EnterStep1()
{
    stepTimer = kRevealStep;
    PopInRevealActivate(partA, true);
    PopInRevealScale(partA, Vector3_v{0.5f, 1.0f, 1.0f});
    PopInRevealActivate(partB, false);
    PopInRevealActivate(partC, false);
    PopInRevealScale(partD, Vector3_v{0.8f, 0.8f, 0.8f});
}

void PopInReveal_o::UpdateStep1()
{
    if (StepDone())
        states.SetState(PopInRevealAction(this, "EnterStep2"), PopInRevealAction(this, "UpdateStep2"));
}

void PopInReveal_o::EnterStep2()
{
    stepTimer = kRevealStep;
    PopInRevealScale(partA, Vector3_v{1.0f, 1.0f, 1.0f});
    PopInRevealActivate(partB, true);
}

void PopInReveal_o::UpdateStep2()
{
    if (StepDone())
    {
        // The last step has no per-frame action: nothing runs after it.
        states.Clear();
        EnterStep3();
    }
}

void PopInReveal_o::EnterStep3()
{
    PopInRevealActivate(partC, true);
    PopInRevealScale(partD, Vector3_v{1.0f, 1.0f, 1.0f});
}
} // namespace SpaceShooter
