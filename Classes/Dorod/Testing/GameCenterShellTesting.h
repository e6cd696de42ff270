// The shell's game centre in tests of scripts that use it, as the player
// has it: the natives registered, the delivery step in player-loop slot 111
// and the service's stand-in over a folder of the tests' own. The service's
// answers wait in a stand-in of the main queue, which a fixture runs a pass
// at a time (the answers posted before the pass began), so that an answer
// arrives a frame after it was asked for, as in the player.
//
//     StartShellGameCenter();          // once a suite, runtime started
//     RunShellGameCenterAnswers();     // each frame, at its start
//     DeliverShellGameCenterResult();  // each frame, at its end (slot 111)
//     ResetShellGameCenter();          // after each test
//     StopShellGameCenter();           // before the runtime stops
//
// Main thread only.
#pragma once

#include <cstddef>
#include <string>

namespace gamecentretest
{
// A second call changes nothing.
void StartShellGameCenter();
// The waiting answers and records dropped (their references released), the
// hooks given back and the folder removed.
void StopShellGameCenter();
// The folder the service keeps its state under ("gamekit/state.txt").
const std::string& ShellGameCenterFolder();

// One pass of the main queue: the answers that were waiting when it began.
void RunShellGameCenterAnswers();
// Slot 111's step: the oldest queued result, if any.
void DeliverShellGameCenterResult();
// Answers waiting in the main queue.
size_t ShellGameCenterAnswerCount();

// The device's player as the managed platform finds it on its next use:
// the service's local player (signed in or not) and the platform's local
// user forgotten, so that it is read again.
void SetShellGameCenterPlayer(const std::string& id, const std::string& name, bool signedIn);

// Everything back to the start: answers and records dropped, the natives,
// the service and the managed platform reset, and the service loaded again
// over the folder's state file (so that what a test sets on it next stays).
void ResetShellGameCenter();
} // namespace gamecentretest
