#include "Managed/Game/Gameplay/CloudSync.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/Game/Gameplay/SaveSerializer.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
CloudBridge_o* ReachableBridge()
{
    CloudBridge_o* bridge = CloudSync_o::vo_GetStatics()->bridge;
    if (bridge == nullptr || DorodEngine::Application_o::get_internetReachability() == 0)
        return nullptr;
    return bridge;
}
} // namespace

void CloudSync_o::Fetch(DorodEngine::DorodAction_o* callback)
{
    GameLog_o::Log(vo::Format("CloudSync: fetching {0}", recordName));
    fetchCallback = callback;
    state = 0;
    try
    {
        if (CloudBridge_o* bridge = ReachableBridge())
        {
            bridge->Invoke(this, false);
            return;
        }
    }
    catch (const vo::ManagedException& failure)
    {
        DorodEngine::Debug_o::LogException(failure.GetException());
    }
    OnFetched(vo_GetStatics()->kNetworkUnavailable, recordName, VO_LITERAL(""));
}

void CloudSync_o::OnFetched(int32_t code, vo::Vo2ZozString* name, vo::Vo2ZozString* message)
{
    if (code != vo_GetStatics()->kSuccess)
    {
        data = nullptr;
        state = code == vo_GetStatics()->kNoSuchRecord ? 2 : 3;
        GameLog_o::Log(vo::Format("CloudSync: no record {0} (code {1}) {2}", name, code, message));
    }
    else
    {
        try
        {
            state = 1;
            data = SaveSerializer_o::Parse(recordText != nullptr ? recordText : VO_LITERAL(""));
            GameLog_o::Log(vo::Format("CloudSync: fetched {0}", name));
        }
        catch (const vo::ManagedException& failure)
        {
            DorodEngine::Debug_o::LogException(failure.GetException());
            data = nullptr;
            state = 3;
        }
    }
    if (fetchCallback != nullptr)
        fetchCallback->Invoke();
}

void CloudSync_o::Upload(CloudSyncCallback_o* callback)
{
    GameLog_o::Log(vo::Format("CloudSync: uploading {0}", recordName));
    uploadCallback = callback;
    try
    {
        CloudBridge_o* bridge = ReachableBridge();
        vo::Vo2ZozString* text = nullptr;
        if (bridge != nullptr && SaveSerializer_o::Serialize(data, true, &text))
        {
            recordText = text;
            bridge->Invoke(this, true);
            return;
        }
    }
    catch (const vo::ManagedException& failure)
    {
        DorodEngine::Debug_o::LogException(failure.GetException());
    }
    OnUploaded(vo_GetStatics()->kNetworkUnavailable, recordName, VO_LITERAL(""));
}

void CloudSync_o::OnUploaded(int32_t code, vo::Vo2ZozString* name, vo::Vo2ZozString* message)
{
    if (code != vo_GetStatics()->kSuccess)
        GameLog_o::Log(vo::Format("CloudSync: upload of {0} failed (code {1})", name, code));
    else
        GameLog_o::Log(vo::Format("CloudSync: uploaded {0} {1}", name, message));
    if (uploadCallback != nullptr)
        uploadCallback->Invoke(code == vo_GetStatics()->kSuccess);
}
} // namespace SpaceShooter
