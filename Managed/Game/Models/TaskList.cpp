#include "Managed/Game/Models/TaskList.h"

namespace SpaceShooter
{
void TaskList_o::Constructor(vo::Vo2ZozObject* listOwner)
{
    owner = listOwner;
}

void TaskList_o::Add(Holder_o* model)
{
    if (model == nullptr || tasks->Contains(model))
        return;
    tasks->Add(model);
    model->SetTargetVirtual(owner);
}

void TaskList_o::Tick()
{
    // A model may add others (appended behind the walk) or clear the list
    // during its tick: each index is checked against the count as it is
    // now, and a finished model is looked up again before it is dropped.
    for (int32_t i = tasks->Count() - 1; i >= 0; --i)
    {
        if (i >= tasks->Count())
            continue;
        Holder_o* model = tasks->At(i);
        model->TickVirtual();
        if (model->IsDone())
        {
            const int32_t at = tasks->IndexOf(model);
            if (at >= 0)
                tasks->RemoveAt(at);
        }
    }
}

void TaskList_o::Clear()
{
    tasks->Clear();
}

int32_t TaskList_o::get_Count()
{
    return tasks->Count();
}
} // namespace SpaceShooter
