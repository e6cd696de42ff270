/*
 * Puts the given root into a save file object of its own, calls Save only for a non-null root, and
 * invokes the callback before Start returns.
 */
#include "Managed/Game/Save/SaveTask.h"

namespace SpaceShooter
{
void SaveTask_o::Constructor()
{
    file = vo::New<SaveFile_o>();
}

void SaveTask_o::Start(SaveRoot_o* root, SaveTaskDone_o* done)
{
    vo::NullCheck(file)->data = root;
    file->state = 1;
    callback = done;
    Run();
}

void SaveTask_o::Run()
{
    if (vo::NullCheck(file)->data != nullptr)
        file->Save();
    Complete();
}

void SaveTask_o::Complete()
{
    if (callback != nullptr)
        callback->Invoke(vo::NullCheck(file)->data);
}
} // namespace SpaceShooter
