/*
 * Moves the save root to and from one named cloud record, as text. A fetch runs from Fetch through
 * the bridge or CloudSave to OnFetched, which parses recordText into data and sets state. An
 * upload runs from Upload, which serializes data, to OnUploaded. Both ends then invoke the stored
 * callback. recordText is the hand-over between the stages, so it has to be set before OnFetched
 * runs with the success code and before the bridge is invoked for an upload.
 */
#include "Managed/Game/Gameplay/CloudSync.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/Game/Gameplay/SaveSerializer.h"
#include "Managed/Game/Save/CloudSave.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
bool CloudSyncReachable()
{
    return DorodEngine::Application_o::get_internetReachability() != 0;
}
} // namespace

void CloudSync_o::Fetch(CloudSyncCallback_o* callback)
{
    GameLog_o::Log(vo::Format("CloudSync: fetching {0}", recordName));
    // Stored before the request goes out, because the answer may arrive inside the Invoke below
    // and OnFetched reads this field.
    fetchCallback = callback;
    state = 0;
    try
    {
        if (CloudSyncReachable())
        {
            // A bridge set in the static field takes precedence; CloudSave is asked only without
            // one, and its answer passes through OnCloudFetched first, to have the text read.
            if (CloudBridge_o* bridge = vo_GetStatics()->bridge)
                bridge->Invoke(this, false);
            else
                vo::NullCheck(CloudSave_o::get_Instance())
                    ->Fetch(recordName,
                            CloudSaveCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnCloudFetched", 3)));
            // The chosen route now owes the answer; falling through would report a network failure
            // besides.
            return;
        }
    }
    catch (const vo::ManagedException& failure)
    {
        DorodEngine::Debug_o::LogException(failure.GetException());
    }
    // Reached when offline or when starting the request raised. Code 3 is neither success nor
    // kNoSuchRecord, so OnFetched sets state 3 and the callback gets false.
    OnFetched(vo_GetStatics()->kNetworkUnavailable, recordName, VO_LITERAL(""));
}

void CloudSync_o::OnCloudFetched(int32_t code, vo::Vo2ZozString* name, vo::Vo2ZozString* type)
{
    // Cleared first, so that text left by an earlier fetch or upload cannot be taken for this
    // answer.
    recordText = nullptr;
    if (code == vo_GetStatics()->kSuccess)
    {
        try
        {
            CloudSave_o* cloud = vo::NullCheck(CloudSave_o::get_Instance());
            // The format is read for the log only; a record without one is fetched all the same.
            vo::Vo2ZozString* format = cloud->GetString(name, vo_GetStatics()->kFormatKey);
            GameLog_o::Log(vo::Format("CloudSync: record {0} of format {1}", name,
                                      format != nullptr ? format : VO_LITERAL("(none)")));
            recordText = cloud->GetDataText(name, vo_GetStatics()->kDataKey);
        }
        catch (const vo::ManagedException& failure)
        {
            DorodEngine::Debug_o::LogException(failure.GetException());
            recordText = nullptr;
        }
    }
    OnFetched(code, name, type);
}

void CloudSync_o::OnFetched(int32_t code, vo::Vo2ZozString* name, vo::Vo2ZozString* message)
{
    bool ok = false;
    if (code != vo_GetStatics()->kSuccess)
    {
        data = nullptr;
        // Keeps "nothing stored yet" apart from "could not be found out": code 11 gives state 2,
        // while code 3 gives state 3.
        state = code == vo_GetStatics()->kNoSuchRecord ? 2 : 3;
        GameLog_o::Log(vo::Format("CloudSync: no record {0} (code {1}) {2}", name, code, message));
    }
    else
    {
        try
        {
            bool failed = false;
            SaveRoot_o* root =
                SaveSerializer_o::Parse(recordText != nullptr ? recordText : VO_LITERAL(""), &failed);
            if (failed)
            {
                // Unreadable cloud data is a failed fetch: merging its
                // defaults and uploading them would replace the cloud copy.
                data = nullptr;
                state = 3;
                GameLog_o::LogWarning(vo::Format("CloudSync: the record {0} does not read as a save; it is left alone", name));
            }
            else
            {
                state = 1;
                data = root;
                ok = true;
                GameLog_o::Log(vo::Format("CloudSync: fetched {0}", name));
            }
        }
        catch (const vo::ManagedException& failure)
        {
            DorodEngine::Debug_o::LogException(failure.GetException());
            data = nullptr;
            state = 3;
        }
    }
    // Runs last, when state and data are settled and can be read by the callback, and outside the
    // try above, so that an exception from the callback does not turn a good fetch into state 3.
    if (fetchCallback != nullptr)
        fetchCallback->Invoke(ok);
}

void CloudSync_o::Upload(CloudSyncCallback_o* callback)
{
    GameLog_o::Log(vo::Format("CloudSync: uploading {0}", recordName));
    uploadCallback = callback;
    try
    {
        vo::Vo2ZozString* text = nullptr;
        if (CloudSyncReachable() && SaveSerializer_o::Serialize(data, true, &text))
        {
            // The bridge is handed only this object and a flag, so the text travels in the field.
            recordText = text;
            if (CloudBridge_o* bridge = vo_GetStatics()->bridge)
            {
                bridge->Invoke(this, true);
                return;
            }
            CloudSave_o* cloud = vo::NullCheck(CloudSave_o::get_Instance());
            if (cloud->CreateRecord(recordName, recordType))
            {
                // The three fields are filled in before the single Save call that stores the
                // record.
                cloud->SetString(recordName, vo_GetStatics()->kVersionKey, DorodEngine::Application_o::get_version());
                cloud->SetString(recordName, vo_GetStatics()->kFormatKey, SaveSerializer_o::vo_GetStatics()->currentTag);
                cloud->SetDataText(recordName, vo_GetStatics()->kDataKey, text);
                cloud->Save(recordName, CloudSaveCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnUploaded", 3)));
                return;
            }
            GameLog_o::Log(vo::Format("CloudSync: no cloud database for {0}", recordName));
        }
    }
    catch (const vo::ManagedException& failure)
    {
        DorodEngine::Debug_o::LogException(failure.GetException());
    }
    // The common end of an upload that never got under way: offline, not serialized, no record
    // created, or an exception. Each is reported as code 3.
    OnUploaded(vo_GetStatics()->kNetworkUnavailable, recordName, VO_LITERAL(""));
}

void CloudSync_o::OnUploaded(int32_t code, vo::Vo2ZozString* name, vo::Vo2ZozString* message)
{
    // The outcome reaches the caller through the callback only; state and data stay as they were.
    if (code != vo_GetStatics()->kSuccess)
        GameLog_o::Log(vo::Format("CloudSync: upload of {0} failed (code {1})", name, code));
    else
        GameLog_o::Log(vo::Format("CloudSync: uploaded {0} {1}", name, message));
    if (uploadCallback != nullptr)
        uploadCallback->Invoke(code == vo_GetStatics()->kSuccess);
}
} // namespace SpaceShooter
