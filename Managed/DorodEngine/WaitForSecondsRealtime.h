// DorodEngine.WaitForSecondsRealtime: a wait in real time, unaffected by the
// time scale. The wait-until time is fixed when the instruction is made, so
// one made early and yielded later waits less.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/CustomYieldInstruction.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(WaitForSecondsRealtime, CustomYieldInstruction_o, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic,
    FIELD(Private, float, waitTime),
    // waitTime = Time.realtimeSinceStartup + time.
    CTOR(Public, (float time)),
    // Time.realtimeSinceStartup < waitTime.
    METHOD(Public | Virtual | SpecialName, bool, get_keepWaiting, ()));

// new WaitForSecondsRealtime(time).
WaitForSecondsRealtime_o* NewWaitForSecondsRealtime(float time);
} // namespace DorodEngine
