/*
 * Runs a cloud fetch or upload on demand and turns its outcome into lines of the game log. Awake
 * has to run before either test, since it makes the CloudSync both of them use and OnFetched later
 * reads the fetched data from.
 */
#include "Managed/Game/Hud/CloudSyncDebugPanel.h"

#include "Managed/Game/Gameplay/SaveRoot.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoApi.h"

namespace SpaceShooter
{
void CloudSyncDebugPanel_o::Awake()
{
    GameLog_o::vo_GetStatics()->consoleText = logOutput;
    cloudSync = vo::New<CloudSync_o>();
}

void CloudSyncDebugPanel_o::ClearLog()
{
    GameLog_o::ClearConsole();
}

void CloudSyncDebugPanel_o::TestFetch()
{
    GameLog_o::Log(fetchText);
    vo::NullCheck(cloudSync)->Fetch(CloudSyncCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnFetched", 1)));
}

void CloudSyncDebugPanel_o::TestUpload()
{
    GameLog_o::Log(uploadText);
    vo_Statics* statics = vo_GetStatics();
    // OnUploaded is static, so one callback without a target serves all panels. OnFetched needs
    // the panel's own texts and cloudSync, so each fetch makes a callback bound to this panel.
    if (statics->s_Uploaded == nullptr)
        statics->s_Uploaded = CloudSyncCallback_o::New(nullptr, vo::ClassGetMethod(vo_Class(), "OnUploaded", 1));
    vo::NullCheck(cloudSync)->Upload(statics->s_Uploaded);
}

void CloudSyncDebugPanel_o::OnFetched(bool ok)
{
    if (!ok)
    {
        GameLog_o::Log(fetchFailedText);
        return;
    }
    GameLog_o::Log(fetchedText);
    // A fetch that found no record succeeds without a root.
    if (cloudSync->data != nullptr)
        cloudSync->data->LogContents();
}

void CloudSyncDebugPanel_o::OnUploaded(bool ok)
{
    GameLog_o::Log(ok ? VO_LITERAL("Cloud test: uploaded") : VO_LITERAL("Cloud test: upload failed"));
}
} // namespace SpaceShooter
