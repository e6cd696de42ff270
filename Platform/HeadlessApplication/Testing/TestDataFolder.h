// Data folders for the player's tests, written with the serialized-file test
// writer: "boot.config", "globalgamemanagers" with every global manager of the
// build in its slot, "globalgamemanagers.assets" with its PreloadData, and
// scenes "level<i>" of game objects with transforms (a root and its children),
// optionally with one fault planted.
//
// The writer needs the engine's classes started (StartEngineClassesForTests),
// which can happen once per process, while the player's start-up registers
// them itself: tests write folders in a child process (RunInChildProcess).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TestDataFolderLayout
{
    enum Fault
    {
        kNoFault,
        kNoManagers,            // no "globalgamemanagers"
        kManagersDirectory,     // a directory named "globalgamemanagers"
        kWrongInputManager,     // object 2 (the input manager) is a TagManager
        kCorruptManagers,       // "globalgamemanagers" is not a serialized file
        kTruncatedManagers,     // "globalgamemanagers" cut in half
        kNoAssets,              // no "globalgamemanagers.assets"
        kAssetsWithoutPreload,  // its object 1 is not a PreloadData
    };
    Fault fault = kNoFault;
    int sceneCount = 3;
    // Game objects per scene: one root and the rest its children.
    int objectsPerScene = 3;
    // Write "boot.config".
    bool bootConfig = true;
    // The build settings' rendering APIs (8 OpenGL ES 2, 11 OpenGL ES 3, 16
    // Metal), the sample's: Metal where the device has it, else OpenGL ES 3.
    std::vector<int32_t> graphicsAPIs = {16, 11};
};

// Writes the folder (created with its parents). False when a file cannot be
// written. In a process where StartEngineClassesForTests has run.
bool WriteTestDataFolder(const std::string& folder, const TestDataFolderLayout& layout);

// The scene path the build settings list for build index i.
std::string TestScenePath(int index);

struct ChildProcessResult
{
    int status = -1;  // the exit status, or -1 when the child did not exit normally
    std::string output;  // what it wrote to standard output and standard error
};

// Runs body in a child process (fork) with its standard output and error
// going to a file, and answers body's return value as the exit status with
// the output. Under the sanitizers the child looks for leaks before it exits
// (a leak makes the status non-zero). The parent must have no other threads.
ChildProcessResult RunInChildProcess(const std::function<int()>& body, bool checkLeaks = true);

// The player's log without the lines that differ from run to run by
// design (the entry's marker address in the system log), and with the
// made-up names of the runs' own folders (a child's XDG folders, a fresh
// "/tmp/dorod-persistent-XXXXXX") masked, for comparing two runs byte for
// byte.
std::string WithoutRunVaryingLines(const std::string& log);

// Runs a program (arguments[0] its path) in a child process, its output
// caught as RunInChildProcess's; 127 when it cannot be started.
ChildProcessResult RunProgramInChild(const std::vector<std::string>& arguments);

// Writes the folder in a child process; false when that failed.
bool WriteTestDataFolderInChild(const std::string& folder, const TestDataFolderLayout& layout);
