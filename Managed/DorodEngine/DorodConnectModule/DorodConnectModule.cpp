#include "Managed/DorodEngine/DorodConnectModule/DorodConnectModule.h"

#include "Managed/DorodEngine/DorodConnectModule/AnalyticsSessionInfo.h"
#include "Managed/DorodEngine/DorodConnectModule/RemoteSettings.h"
#include "Platform/ScriptingRuntime/VoAsyncResult.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterDorodConnectModuleClasses()
{
    vo::RegisterAsyncResultClasses();
    vo::RegisterClass(AnalyticsSessionState_v::vo_Class());
    vo::RegisterClass(AnalyticsSessionInfo_o::vo_Class());
    vo::RegisterClass(AnalyticsSessionInfo_SessionStateChanged_o::vo_Class());
    vo::RegisterClass(RemoteSettings_o::vo_Class());
    vo::RegisterClass(RemoteSettings_UpdatedEventHandler_o::vo_Class());
    return vo::ImageGetOrCreate(kDorodConnectModuleAssembly);
}
} // namespace DorodEngine
