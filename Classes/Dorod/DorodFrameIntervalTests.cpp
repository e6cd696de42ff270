// The display link's pace: target frame rates to frame intervals (60 Hz
// display) and the input pump on one and on four processors.
#include "Classes/Dorod/DorodFrameInterval.h"

#include <gtest/gtest.h>

namespace
{
TEST(DorodFrameInterval, TargetsGiveIntervalsAndThePumpRunsOnlyAtFullRateOnManyCores)
{
    struct Case
    {
        int target;
        int engineTarget;
        int interval;
    };
    const Case cases[] = {
        {30, 0, 2}, {25, 0, 2}, {20, 0, 3}, {40, 0, 1}, {60, 0, 1}, {61, 0, 1}, {120, 0, 1}, {1, 0, 60},
        // No target given: the engine's, at most 60, else 30.
        {-1, 0, 2}, {0, -1, 2}, {-1, 20, 3}, {-1, 90, 1},
    };
    for (const Case& c : cases)
    {
        for (int processors : {1, 4})
        {
            const DorodFramePace pace = DorodFramePaceForTarget(c.target, c.engineTarget, processors);
            EXPECT_EQ(pace.frameInterval, c.interval) << c.target << " " << c.engineTarget;
            EXPECT_EQ(pace.pumpRunLoop, c.interval == 1 && processors > 1) << c.target << " on " << processors;
        }
    }
    EXPECT_EQ(DorodTargetFPSFromEngine(0), 30);
    EXPECT_EQ(DorodTargetFPSFromEngine(45), 45);
    EXPECT_EQ(DorodTargetFPSFromEngine(240), 60);
}
} // namespace
