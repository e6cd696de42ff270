#include "Managed/DorodEngine/WaitForSecondsRealtime.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Time.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace DorodEngine
{
void WaitForSecondsRealtime__ctor(WaitForSecondsRealtime_o* self, float time)
{
    CustomYieldInstruction__ctor(vo::NullCheck(self));
    self->waitTime = Time_get_realtimeSinceStartup() + time;
}

WaitForSecondsRealtime_o* NewWaitForSecondsRealtime(float time)
{
    auto* wait = static_cast<WaitForSecondsRealtime_o*>(vo::ObjectNewChecked(WaitForSecondsRealtime_o::vo_Class()));
    WaitForSecondsRealtime__ctor(wait, time);
    return wait;
}

bool WaitForSecondsRealtime_get_keepWaiting(WaitForSecondsRealtime_o* self)
{
    return Time_get_realtimeSinceStartup() < vo::NullCheck(self)->waitTime;
}

#define WAITFORSECONDSREALTIME_METHODS(METHOD)                                                        \
    METHOD(.ctor, WaitForSecondsRealtime__ctor, vo::kMethodPublic | vo::kMethodSpecialName)          \
    METHOD(get_keepWaiting, WaitForSecondsRealtime_get_keepWaiting,                                   \
           vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodSpecialName)
VO_DEFINE_CLASS(WaitForSecondsRealtime_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "WaitForSecondsRealtime",
                CustomYieldInstruction_o, vo::kClassPublic, DORODENGINE_WAITFORSECONDSREALTIME_FIELDS,
                WAITFORSECONDSREALTIME_METHODS, nullptr)
} // namespace DorodEngine
