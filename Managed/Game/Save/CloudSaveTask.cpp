/*
 * Runs one save as a chain of callbacks: Start sends the fetch, OnFetched enters Merge, Finish
 * writes the file and then either uploads or completes, and OnUploaded completes. The steps share
 * the file and cloud objects, and cloud->state, not the bool OnFetched receives, decides the road
 * after the fetch.
 */
#include "Managed/Game/Save/CloudSaveTask.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
void CloudSaveTask_o::Constructor()
{
    file = vo::New<SaveFile_o>();
    cloud = vo::New<CloudSync_o>();
}

void CloudSaveTask_o::Start(SaveRoot_o* root, SaveTaskDone_o* done)
{
    vo::NullCheck(file)->data = root;
    file->state = 1;
    callback = done;
    vo::NullCheck(cloud)->state = 0;
    cloud->Fetch(CloudSyncCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnFetched", 1)));
}

bool CloudSaveTask_o::get_CloudUsable()
{
    return cloud != nullptr && (cloud->state == 1 || cloud->state == 2);
}

void CloudSaveTask_o::OnFetched(bool)
{
    Merge();
}

void CloudSaveTask_o::Merge()
{
    // Start sets state 0 before the fetch, so a call with no answer recorded yet neither saves nor
    // completes.
    if (cloud->state == 0)
        return;
    if (cloud->state == 1)
    {
        try
        {
            // The cloud's root is the receiver. If this throws, the next line is skipped and
            // file->data is still the caller's root.
            vo::NullCheck(cloud->data)->MergeFrom(file->data);
            file->data = cloud->data;
        }
        catch (const vo::ManagedException& failure)
        {
            vo::Vo2ZozException* exception = failure.GetException();
            DorodEngine::Debug_o::LogException(exception);
            GameUtil_o::ShowErrorNotice(exception->message, exception->stackTrace, VO_LITERAL(""));
            // The cloud's root may be half merged, so it must not be sent.
            uploadDisabled = true;
        }
    }
    Finish();
}

void CloudSaveTask_o::Finish()
{
    if (file->data != nullptr)
        file->Save();
    if (!uploadDisabled && get_CloudUsable())
    {
        cloud->data = file->data;
        cloud->Upload(CloudSyncCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnUploaded", 1)));
        return;
    }
    Complete();
}

void CloudSaveTask_o::OnUploaded(bool ok)
{
    GameLog_o::Log(ok ? VO_LITERAL("CloudSaveTask: the save is in the cloud")
                      : VO_LITERAL("CloudSaveTask: the upload failed; the save is kept locally"));
    Complete();
}

void CloudSaveTask_o::Complete()
{
    if (completed)
        return;
    completed = true;
    if (callback != nullptr)
        callback->Invoke(file->data);
}
} // namespace SpaceShooter
