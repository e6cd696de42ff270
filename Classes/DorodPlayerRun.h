// The player's run: what dorod-player's main does once the process is
// prepared and the headless options are read, also for test programs that
// run the player in a process of their own.
#pragma once

#include "Platform/HeadlessApplication/HeadlessApplication.h"

// The shell's entry steps (the exception logger, the version flags, the
// console probe, the safe-area fallback), the command line and boot options
// with the runtime, then the application's run loop with DorodAppController
// as its delegate: the launch, the two engine stages, the frames from the
// display link and the life events of the input script, until the script
// quits or ends, the frame count is reached or the game quits. The summary
// lines are printed and, when summary is given, filled. The exit status: 0
// after a run, 1 when start-up failed (an input script or a user-defaults
// file that was asked for and cannot be read, a Documents or frame-capture
// folder that cannot be made or written, an error log or a WAV file that
// cannot be written, or after "engine intialization failed", "gfx device
// intialization failed", "gfx intialization failed" or "first scene
// intialization failed"). argv is what the boot options take after
// "boot.config". Once per process: the engine starts once. Main thread, with
// the memory manager's main-thread allocators in place.
int DorodRunPlayer(const HeadlessApplicationOptions& options, int argc, const char* const* argv,
                   HeadlessRunSummary* summary = nullptr);
