// The display link's pace for the engine's target frame rate on a 60 Hz
// display, and whether the frame loop lets the run loop take input each
// frame. Pure functions; the frame loop applies their answers.
#pragma once

// The frame rate to use when none is passed: the engine's target frame rate
// limited to at most 60, or 30 when the engine sets none (0 or negative).
int DorodTargetFPSFromEngine(int engineTargetFrameRate);

struct DorodFramePace
{
    int frameInterval; // display refreshes per callback, at least 1
    bool pumpRunLoop;  // the run loop takes pending input every frame
};

// The pace for a target frame rate: a target of 0 or less takes
// DorodTargetFPSFromEngine(engineTargetFrameRate); the interval is 60 / target
// truncated (computed in single precision); above 1 it is the frame interval
// and the pump is off, else the frame interval is 1 and the pump runs when
// the device has more than one processor.
DorodFramePace DorodFramePaceForTarget(int target, int engineTargetFrameRate, int processorCount);
