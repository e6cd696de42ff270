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

void TaskList_o::Remove(Holder_o* model)
{
    const int32_t at = tasks->IndexOf(model);
    if (at >= 0)
        tasks->RemoveAt(at);
}

void TaskList_o::Tick()
{
    // A model may add others (appended behind the walk), remove others or
    // clear the list during its tick. The walk goes on from where the
    // ticked model stands now, so that none is skipped or ticked twice; a
    // model that is gone leaves the walk at the same index, within the
    // count as it is now.
    for (int32_t i = tasks->Count() - 1; i >= 0; --i)
    {
        if (i >= tasks->Count())
        {
            i = tasks->Count();
            continue;
        }
        Holder_o* model = tasks->At(i);
        model->TickVirtual();
        const int32_t count = tasks->Count();
        const int32_t at = i < count && tasks->At(i) == model ? i : tasks->IndexOf(model);
        if (at < 0)
        {
            i = i < count ? i : count;
            continue;
        }
        if (model->IsDone())
            tasks->RemoveAt(at);
        i = at;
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
