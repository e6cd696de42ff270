/*
 * Runs one save synchronisation driven by two answers, the local load and the cloud fetch. Both
 * lead to TryMerge, which goes on only once neither state is 0. A finished merge passes through
 * Finish to Complete; an exception goes straight to Complete. From the merge on, local->data holds
 * the result.
 */
#include "Managed/Game/Services/SaveSync.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
const char* LocalStateText(int32_t state)
{
    return state == 1 ? "local save loaded" : state == 2 ? "no local save" : "local save unreadable";
}
const char* CloudStateText(int32_t state)
{
    return state == 1 ? "cloud record fetched" : state == 2 ? "no cloud record" : "cloud unreachable";
}
} // namespace

void SaveSync_o::Sync(SaveSyncDone_o* done)
{
    onDone = done;
    merging = false;
    // Both states must be 0 before the fetch starts, since the answer may come inside Fetch:
    // TryMerge then finds the local state still 0 and leaves the merge to LoadLocal.
    vo::NullCheck(local)->state = 0;
    vo::NullCheck(cloud)->state = 0;
    StartCloudFetch();
    LoadLocal();
}

bool SaveSync_o::get_IsCloudReachable()
{
    // State 2 counts as reachable, so a player without a record still gets a first upload.
    return cloud != nullptr && (cloud->state == 1 || cloud->state == 2);
}

void SaveSync_o::StartCloudFetch()
{
    cloud->Fetch(CloudSyncCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnCloudFetched", 1)));
}

void SaveSync_o::LoadLocal()
{
    local->Load();
    // If the cloud answered inside Load once the local state was set, the merge is already done
    // and merging stops this call.
    TryMerge();
}

void SaveSync_o::OnCloudFetched(bool)
{
    TryMerge();
}

void SaveSync_o::TryMerge()
{
    if (merging || local->state == 0 || cloud->state == 0)
        return;
    merging = true;
    try
    {
        fresh = true;
        if (local->state == 1)
            fresh = false;
        else
        {
            // The first save data of this device: its language from the
            // device's.
            local->data = SaveRoot_o::CreateDefault();
            vo::NullCheck(local->data->settings)->UseSystemLanguage();
        }
        if (cloud->state == 1)
        {
            fresh = false;
            GameLog_o::Log(VO_LITERAL("SaveSync: the cloud copy:"));
            vo::NullCheck(cloud->data)->LogContents();
            // Must precede CountStart: cloud counter 5 with local 2 stays 5 here and ends as 6.
            vo::NullCheck(cloud->data)->MergeFrom(local->data);
            local->data = cloud->data;
        }
        PlayRecord_o* play = vo::NullCheck(vo::NullCheck(local->data)->play);
        play->CountStart();
        play->MarkLastStart();
        GameLog_o::Log(vo::Format("SaveSync: {0}, {1}, {2} saved (sync {3})", LocalStateText(local->state),
                                  CloudStateText(cloud->state), fresh ? "defaults" : "merged data", play->startCount));
        GameLog_o::Log(VO_LITERAL("SaveSync: the synchronised save:"));
        local->data->LogContents();
    }
    catch (const vo::ManagedException& failure)
    {
        vo::Vo2ZozException* exception = failure.GetException();
        DorodEngine::Debug_o::LogException(exception);
        GameUtil_o::ShowErrorNotice(exception->message, exception->stackTrace, VO_LITERAL(""));
        // Skipping Finish leaves the save file and the cloud record unwritten.
        Complete();
        return;
    }
    // Outside the try, so an exception from the caller's callback cannot reach the catch and run
    // Complete again.
    Finish(true);
}

void SaveSync_o::Finish(bool upload)
{
    if (local->data != nullptr)
        local->Save();
    if (upload && get_IsCloudReachable())
    {
        cloud->data = local->data;
        cloud->Upload(CloudSyncCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnCloudUploaded", 1)));
        // OnCloudUploaded completes instead, whether or not the upload succeeded.
        return;
    }
    Complete();
}

void SaveSync_o::OnCloudUploaded(bool ok)
{
    GameLog_o::Log(ok ? VO_LITERAL("SaveSync: the save is in the cloud")
                      : VO_LITERAL("SaveSync: the cloud upload failed; the save is kept locally"));
    Complete();
}

void SaveSync_o::Complete()
{
    if (onDone != nullptr)
        onDone->Invoke(local->data, fresh);
}
} // namespace SpaceShooter
