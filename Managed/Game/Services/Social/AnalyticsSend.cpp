/*
 * Logs the event's name, then passes name, value and parameters on unchanged to the SDK's app
 * event call.
 */
#include "Managed/Game/Services/Social/AnalyticsSend.h"

#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Social/SocialSdk.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
void AnalyticsSend_o::Send()
{
    GameLog_o::Log(vo::Concat("Analytics: ", name));
    SocialSdk_o::LogAppEvent(name, value, parameters);
}
} // namespace SpaceShooter
