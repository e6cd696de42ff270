// Start-up errors of the player that a user meets first: the first scene's
// files missing or damaged, an input script that was asked for and cannot be
// read (from the player and from ./play.sh), and the measured durations that
// a stepped run leaves out of its log unless asked for them.
#include "Platform/HeadlessApplication/Testing/HeadlessPlayerTestFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
std::vector<char> ReadStartupTestFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteStartupTestFile(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each of the first scene's two files, missing, empty, cut in half or
// replaced by random bytes of its own size: start-up ends with the reason,
// the shell's line and status 1, before any frame is played.
TEST_F(HeadlessPlayerTest, EachDamagedFirstSceneFileEndsStartUpWithStatusOne)
{
    enum Damage
    {
        kMissing,
        kEmpty,
        kTruncated,
        kRandom
    };
    const char* const damageNames[] = {"missing", "empty", "truncated", "random"};
    const char* const files[] = {"level0", "sharedassets0.assets"};
    std::mt19937 random(7);
    // The folder is written once; each damage is done to a fresh copy of it.
    const std::string pristine = m_Root + "/pristine";
    TestDataFolderLayout layout;
    layout.sceneCount = 1;
    ASSERT_TRUE(WriteTestDataFolderInChild(pristine, layout));
    for (const char* file : files)
    {
        for (Damage damage : {kMissing, kEmpty, kTruncated, kRandom})
        {
            SCOPED_TRACE(std::string(file) + " " + damageNames[damage]);
            ASSERT_EQ(system(("rm -rf '" + m_Data + "' && cp -R '" + pristine + "' '" + m_Data + "'").c_str()), 0);
            const std::string path = m_Data + "/" + file;
            std::vector<char> bytes = ReadStartupTestFile(path);
            ASSERT_GT(bytes.size(), 64u);
            switch (damage)
            {
            case kMissing: ASSERT_EQ(unlink(path.c_str()), 0); break;
            case kEmpty: WriteStartupTestFile(path, {}); break;
            case kTruncated:
                bytes.resize(bytes.size() / 2);
                WriteStartupTestFile(path, bytes);
                break;
            case kRandom:
                for (char& byte : bytes)
                    byte = static_cast<char>(random() & 0xff);
                WriteStartupTestFile(path, bytes);
                break;
            }
            HeadlessApplicationOptions options;
            options.frames = 3;
            options.fixedStep = 0.02;
            ChildProcessResult result = Play(options);
            EXPECT_EQ(result.status, 1) << result.output;
            EXPECT_NE(result.output.find(std::string("PlayerLoadFirstScene: The first scene's file '") + file +
                                         "' could not be read."),
                      std::string::npos)
                << result.output;
            EXPECT_NE(result.output.find("first scene intialization failed\n"), std::string::npos) << result.output;
            EXPECT_EQ(result.output.find("Played "), std::string::npos) << result.output;
        }
    }
}

// The program itself: a fatal stage prints its line in the shell's form
// after the life lines that came before it, and the process ends with status
// 1 before any frame: without the global managers the launch stage fails
// (the application never becomes active); without the first scene the
// start after the first activation does.
TEST_F(HeadlessPlayerTest, TheProgramsFatalStagesPrintTheirLineAndExitWithStatusOne)
{
    TestDataFolderLayout layout;
    layout.sceneCount = 1;
    ASSERT_TRUE(WriteTestDataFolderInChild(m_Data, layout));
    ASSERT_EQ(unlink((m_Data + "/level0").c_str()), 0);
    const std::string empty = m_Root + "/Empty/Data";
    ASSERT_EQ(system(("mkdir -p '" + empty + "'").c_str()), 0);
    const struct
    {
        std::string folder;
        std::vector<std::string> lines; // in this order
        bool activated;
    } cases[] = {
        {empty, {"-> applicationDidFinishLaunching()\n", "   engine intialization failed\n"}, false},
        {m_Data,
         {"-> applicationDidFinishLaunching()\n", "-> applicationDidBecomeActive()\n",
          "first scene intialization failed\n"},
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.folder);
        const std::string folder = c.folder;
        ChildProcessResult result = RunInChildProcess(
            [&folder] {
                execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-batchmode", "-data-folder", folder.c_str(),
                      "-frames", "3", "-fixed-step", "0.02", static_cast<char*>(nullptr));
                return 127;
            },
            false);
        EXPECT_EQ(result.status, 1) << result.output;
        size_t at = 0;
        for (const std::string& line : c.lines)
        {
            const size_t found = result.output.find(line, at);
            EXPECT_NE(found, std::string::npos) << line << result.output;
            at = found == std::string::npos ? at : found + line.size();
        }
        EXPECT_EQ(result.output.find("-> applicationDidBecomeActive()") != std::string::npos, c.activated);
        EXPECT_EQ(result.output.find("Played "), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("-> applicationWillTerminate()"), std::string::npos) << result.output;
    }
}

// The program reads "boot.config" from the bundle's "Data" folder, or from a
// data folder given elsewhere; without one it logs its line once and plays
// on the defaults.
TEST_F(HeadlessPlayerTest, TheProgramReadsBootConfigFromTheDataFolderOrPlaysOnDefaults)
{
    TestDataFolderLayout layout;
    layout.sceneCount = 1;
    ASSERT_TRUE(WriteTestDataFolderInChild(m_Data, layout));
    const std::string elsewhere = m_Root + "/Elsewhere";
    ASSERT_EQ(system(("cp -r '" + m_Data + "' '" + elsewhere + "'").c_str()), 0);
    const std::string bare = m_Root + "/Bare/Data";
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "/Bare' && cp -r '" + m_Data + "' '" + bare + "'").c_str()), 0);
    ASSERT_EQ(unlink((bare + "/boot.config").c_str()), 0);
    const std::string noBootConfig = "no boot config - using default values\n";
    const struct
    {
        std::string folder;
        size_t bootLines;
    } cases[] = {{m_Data, 0}, {elsewhere, 0}, {bare, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.folder);
        const std::string folder = c.folder;
        ChildProcessResult result = RunInChildProcess(
            [&folder] {
                execl(DOROD_PLAYER_PROGRAM, DOROD_PLAYER_PROGRAM, "-batchmode", "-data-folder", folder.c_str(),
                      "-frames", "2", "-fixed-step", "0.02", static_cast<char*>(nullptr));
                return 127;
            },
            false);
        EXPECT_EQ(result.status, 0) << result.output;
        size_t lines = 0;
        for (size_t at = result.output.find(noBootConfig); at != std::string::npos;
             at = result.output.find(noBootConfig, at + 1))
            ++lines;
        EXPECT_EQ(lines, c.bootLines) << result.output;
        EXPECT_NE(result.output.find("Played 4 frames"), std::string::npos) << result.output;
    }
}

// -error-log copies the run's errors, and only them, into its file, emptied
// first: the missing first scene's errors are there, the ordinary lines are
// not. A file that cannot be written ends start-up before the engine starts.
TEST_F(HeadlessPlayerTest, TheErrorLogHoldsTheRunsErrorsAndNothingElse)
{
    TestDataFolderLayout layout;
    layout.sceneCount = 1;
    ASSERT_TRUE(WriteTestDataFolderInChild(m_Data, layout));
    ASSERT_EQ(unlink((m_Data + "/level0").c_str()), 0);
    const std::string errors = m_Root + "/errors.txt";
    const std::string stale = "a line of an earlier run\n";
    WriteStartupTestFile(errors, std::vector<char>(stale.begin(), stale.end()));
    HeadlessApplicationOptions options;
    options.frames = 3;
    options.fixedStep = 0.02;
    options.errorLog = errors.c_str();
    ChildProcessResult result = Play(options);
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find("Initialize engine version"), std::string::npos) << result.output;
    const std::vector<char> bytes = ReadStartupTestFile(errors);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("The serialized file '" + m_Data + "/level0' does not exist."), std::string::npos) << text;
    EXPECT_EQ(text.find("an earlier run"), std::string::npos) << text;
    EXPECT_EQ(text.find("Initialize engine version"), std::string::npos) << text;

    ASSERT_EQ(system(("mkdir -p '" + m_Root + "/a-folder'").c_str()), 0);
    options.errorLog = (m_Root + "/a-folder").c_str();
    result = Play(options);
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find("The error log '" + m_Root + "/a-folder' cannot be written: "), std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("Initialize engine version"), std::string::npos) << result.output;
}

// A missing script, and a folder in its place, end the player's start-up
// with status 1 and the script's error; nothing of the engine starts.
TEST_F(HeadlessPlayerTest, AnInputScriptThatCannotBeReadEndsStartUpWithStatusOne)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "/folder.txt'").c_str()), 0);
    for (const std::string& script : {m_Root + "/missing.txt", m_Root + "/folder.txt"})
    {
        HeadlessApplicationOptions options;
        options.frames = 3;
        options.inputScript = script.c_str();
        ChildProcessResult result = Play(options);
        EXPECT_EQ(result.status, 1) << script << "\n" << result.output;
        EXPECT_NE(result.output.find("Input script '" + script + "' could not be read."), std::string::npos)
            << result.output;
        EXPECT_EQ(result.output.find("Initialize engine version"), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("Played "), std::string::npos) << result.output;
    }
}

// ./play.sh refuses the same before it starts the player: status 2.
TEST_F(HeadlessPlayerTest, PlayScriptEndsWithStatusTwoOnAnInputScriptThatCannotBeRead)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Data + "'").c_str()), 0);
    const std::string command = "'" DOROD_PLAY_SCRIPT "' --no-build --data '" + m_Data + "' --input '" + m_Root +
                                "/missing.txt' > '" + m_Root + "/out.txt' 2>&1";
    const int status = system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::vector<char> out = ReadStartupTestFile(m_Root + "/out.txt");
    EXPECT_NE(std::string(out.begin(), out.end()).find("play: the input script '" + m_Root + "/missing.txt' cannot be read"),
              std::string::npos);
}

// A stepped run leaves its measured durations out of the log (the runs that
// repeat exactly are compared byte for byte by the other suites); asked for
// them, it prints the unload times and the wall time.
TEST_F(HeadlessPlayerTest, ASteppedRunLogsItsDurationsOnlyWhenAskedFor)
{
    TestDataFolderLayout layout;
    layout.sceneCount = 1;
    ASSERT_TRUE(WriteTestDataFolderInChild(m_Data, layout));
    HeadlessApplicationOptions options;
    options.frames = 2;
    options.fixedStep = 0.02;
    options.logTimings = true;
    ChildProcessResult result = Play(options);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("UnloadTime: "), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(" ms wall time\n"), std::string::npos) << result.output;
}
} // namespace
