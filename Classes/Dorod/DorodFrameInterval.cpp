/*
 * Converts a target frame rate into a refresh interval and a pump flag, with no stored state.
 */
#include "Classes/Dorod/DorodFrameInterval.h"

int DorodTargetFPSFromEngine(int engineTargetFrameRate)
{
    if (engineTargetFrameRate > 0)
        return engineTargetFrameRate < 60 ? engineTargetFrameRate : 60;
    return 30;
}

DorodFramePace DorodFramePaceForTarget(int target, int engineTargetFrameRate, int processorCount)
{
    if (target <= 0)
        target = DorodTargetFPSFromEngine(engineTargetFrameRate);
    // Truncation favours the faster rate: 25 gives 2.4 and so 2, 40 gives 1.5 and so 1. A target
    // of 120 gives 0, which the last return turns into 1.
    const int interval = static_cast<int>(60.0f / static_cast<float>(target));
    if (interval > 1)
        return DorodFramePace{interval, false};
    return DorodFramePace{1, processorCount > 1};
}
