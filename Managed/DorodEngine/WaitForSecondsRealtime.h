// DorodEngine.WaitForSecondsRealtime: a wait in real time, unaffected by the
// time scale. The wait-until time is fixed when the instruction is made, so
// one made early and yielded later waits less.
#pragma once

#include "Managed/DorodEngine/CustomYieldInstruction.h"

namespace DorodEngine
{
#define DORODENGINE_WAITFORSECONDSREALTIME_FIELDS(FIELD, STATIC) FIELD(float, waitTime, vo::kFieldPrivate)
struct WaitForSecondsRealtime_o : CustomYieldInstruction_o
{
    VO_FIELDS(DORODENGINE_WAITFORSECONDSREALTIME_FIELDS)
    VO_CLASS();
};

// waitTime = Time.realtimeSinceStartup + time.
void WaitForSecondsRealtime__ctor(WaitForSecondsRealtime_o* self, float time);
WaitForSecondsRealtime_o* NewWaitForSecondsRealtime(float time);
// Time.realtimeSinceStartup < waitTime.
bool WaitForSecondsRealtime_get_keepWaiting(WaitForSecondsRealtime_o* self);
} // namespace DorodEngine
