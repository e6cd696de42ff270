/*
 * Runs models in order, with index marking the current one. set_Target and Advance start a step by
 * handing it the sequence's own target; Tick drives the current step and calls Advance when it is
 * done. Rewind and Skip only move the index and start nothing. An empty sequence is done as soon
 * as it is started.
 */
#include "Managed/Game/Models/TaskSequence.h"

namespace SpaceShooter
{
TaskSequence_o* TaskSequence_o::Create()
{
    return vo::New<TaskSequence_o>();
}

TaskSequence_o* TaskSequence_o::Create(Holder_o* a)
{
    TaskSequence_o* sequence = Create();
    sequence->Add(a);
    return sequence;
}

TaskSequence_o* TaskSequence_o::Create(Holder_o* a, Holder_o* b)
{
    TaskSequence_o* sequence = Create(a);
    sequence->Add(b);
    return sequence;
}

TaskSequence_o* TaskSequence_o::Create(Holder_o* a, Holder_o* b, Holder_o* c)
{
    TaskSequence_o* sequence = Create(a, b);
    sequence->Add(c);
    return sequence;
}

void TaskSequence_o::Add(Holder_o* model)
{
    // Create(a, a) therefore holds one step.
    if (model == nullptr || steps->Contains(model))
        return;
    steps->Add(model);
}

void TaskSequence_o::set_Target(vo::Vo2ZozObject* owner)
{
    // The base call comes first because StartTask hands target on to the first step.
    Holder_o::set_Target(owner);
    index = 0;
    StartTask(get_Current());
}

void TaskSequence_o::Tick()
{
    Holder_o* current = get_Current();
    if (current == nullptr)
        return;
    current->TickVirtual();
    if (current->IsDone())
        Advance();
}

bool TaskSequence_o::IsDone()
{
    return index == steps->Count();
}

void TaskSequence_o::Advance()
{
    ++index;
    StartTask(get_Current());
}

Holder_o* TaskSequence_o::get_Current()
{
    if (index < 0 || index >= steps->Count())
        return nullptr;
    return steps->At(index);
}

void TaskSequence_o::StartTask(Holder_o* model)
{
    if (model != nullptr)
        model->SetTargetVirtual(target);
}

void TaskSequence_o::Rewind()
{
    index = 0;
}

void TaskSequence_o::Skip()
{
    ++index;
}
} // namespace SpaceShooter
