// The whole-sample plays that several checks of this program read. A play of
// the sample's 6,911 frames costs minutes under the sanitizers, so each is
// played once per process, by the first check that asks for it, into a
// folder kept until the process ends; the checks that read one play run in
// one ctest entry (an ALONE group of dorod_test), so the suite plays it
// once. A check run by itself plays it itself.
#pragma once

#include "Platform/HeadlessApplication/Testing/TestDataFolder.h"

#include <string>

// Runs ./play.sh on the sample of this test's build folder, on a stepped
// clock, with more arguments, over an empty persistent folder (so that no
// earlier run's save changes the log: root/persistent unless given, emptied
// first); status and log (kept in root/play.txt).
ChildProcessResult RunPlayScript(const std::string& root, const std::string& arguments);
ChildProcessResult RunPlayScript(const std::string& root, const std::string& arguments, const std::string& persistent);

// The sample on a stepped clock, as ./play.sh runs it, in batch mode, keeping
// its save in persistentFolder (on a local network, so that it reaches the
// cloud stand-in there too); as play.sh does, a folder without a social state
// gets the sample's signed-in player first.
ChildProcessResult PlaySample(const std::string& persistentFolder);

// The sample to its input script's quit through ./play.sh on the OpenGL ES
// device (RunPlayScript's "--frames quit"), with each culling pass logged
// ("-log-culls"), and the persistent folder it played over (which the log
// names): a run to compare with it plays over the same folder.
struct GlesSamplePlay
{
    ChildProcessResult result;
    std::string persistentFolder;
};
const GlesSamplePlay& SharedGlesSamplePlay();

// PlaySample over a new empty persistent folder, and that folder as the run
// left it: read it or copy it, never write to it.
struct BatchSamplePlay
{
    ChildProcessResult result;
    std::string persistentFolder;
};
const BatchSamplePlay& SharedBatchSamplePlay();
