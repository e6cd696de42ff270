/*
 * Runs several steps as if they were one, handing them a shared target and dropping each as it
 * finishes.
 */
#include "Managed/Game/Core/StepGroup.h"

namespace SpaceShooter
{
StepGroup_o* StepGroup_o::Create()
{
    return vo::New<StepGroup_o>();
}

StepGroup_o* StepGroup_o::Create(Holder_o* a)
{
    StepGroup_o* group = Create();
    group->Add(a);
    return group;
}

StepGroup_o* StepGroup_o::Create(Holder_o* a, Holder_o* b)
{
    StepGroup_o* group = Create(a);
    group->Add(b);
    return group;
}

StepGroup_o* StepGroup_o::Create(Holder_o* a, Holder_o* b, Holder_o* c)
{
    StepGroup_o* group = Create(a, b);
    group->Add(c);
    return group;
}

void StepGroup_o::Add(Holder_o* step)
{
    // A missing member would stop the group on its first tick.
    if (step != nullptr)
        steps->Add(step);
}

void StepGroup_o::Begin(vo::Vo2ZozObject* target)
{
    // The base version is named outright, because this class's set_Target calls Begin and would
    // recurse.
    Holder_o::set_Target(target);
    for (int32_t i = 0; i < steps->Count(); ++i)
        steps->At(i)->SetTargetVirtual(target);
}

void StepGroup_o::set_Target(vo::Vo2ZozObject* owner)
{
    Begin(owner);
}

void StepGroup_o::Tick()
{
    for (int32_t i = steps->Count() - 1; i >= 0; --i)
    {
        // The list may have shrunk during a member's tick: with one step left, i = 1 is skipped
        // and 0 still runs.
        if (i >= steps->Count())
            continue;
        Holder_o* step = steps->At(i);
        step->TickVirtual();
        if (step->IsDone())
        {
            // Searched afresh, since the tick may have moved or removed the step.
            const int32_t at = steps->IndexOf(step);
            if (at >= 0)
                steps->RemoveAt(at);
        }
    }
}

bool StepGroup_o::IsDone()
{
    // A group with no members is done before its first tick.
    return steps->Count() == 0;
}
} // namespace SpaceShooter
