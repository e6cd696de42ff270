/*
 * Makes the module's two event classes, their delegate types and the session state enumeration
 * findable in the scripting runtime, and hands back the image that holds them. The definitions
 * after the function supply the metadata its vo_Class() calls ask for.
 */
#include "Managed/DorodEngine/DorodConnectModule/DorodConnectModule.h"

#include "Managed/DorodEngine/DorodConnectModule/AnalyticsSessionInfo.h"
#include "Managed/DorodEngine/DorodConnectModule/RemoteSettings.h"
#include "Platform/ScriptingRuntime/VoAsyncResult.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterDorodConnectModuleClasses()
{
    // BeginInvoke on this module's delegates returns an object of these class library classes, so
    // they are registered along with the module's own.
    vo::RegisterAsyncResultClasses();
    vo::RegisterClass(AnalyticsSessionState_v::vo_Class());
    vo::RegisterClass(AnalyticsSessionInfo_o::vo_Class());
    vo::RegisterClass(AnalyticsSessionInfo_SessionStateChanged_o::vo_Class());
    vo::RegisterClass(RemoteSettings_o::vo_Class());
    vo::RegisterClass(RemoteSettings_UpdatedEventHandler_o::vo_Class());
    return vo::ImageGetOrCreate(kDorodConnectModuleAssembly);
}
} // namespace DorodEngine

// The metadata of the classes of this module's headers, built here once.
VO_DEFINE_TYPE(DorodEngine::AnalyticsSessionState_v);
VO_DEFINE_TYPE(DorodEngine::AnalyticsSessionInfoNested::SessionStateChanged_o);
VO_DEFINE_TYPE(DorodEngine::AnalyticsSessionInfo_o);
VO_DEFINE_TYPE(DorodEngine::RemoteSettingsNested::UpdatedEventHandler_o);
VO_DEFINE_TYPE(DorodEngine::RemoteSettings_o);
