/*
 * Fixes a deadline on the real-time clock at construction and compares the clock with it on each
 * poll.
 */
#include "Managed/DorodEngine/WaitForSecondsRealtime.h"

#include "Managed/DorodEngine/Time.h"

namespace DorodEngine
{
void WaitForSecondsRealtime_o::Constructor(float time)
{
    // Made at 12.0 with a time of 3, it waits until 15.0; at exactly 15.0 the strict comparison
    // ends the wait.
    waitTime = Time_o::get_realtimeSinceStartup() + time;
}

bool WaitForSecondsRealtime_o::get_keepWaiting()
{
    return Time_o::get_realtimeSinceStartup() < waitTime;
}

WaitForSecondsRealtime_o* NewWaitForSecondsRealtime(float time)
{
    auto* wait = static_cast<WaitForSecondsRealtime_o*>(vo::ObjectNewChecked(WaitForSecondsRealtime_o::vo_Class()));
    vo::ConstructorThunk<&WaitForSecondsRealtime_o::Constructor>::Call(wait, time);
    return wait;
}
} // namespace DorodEngine
