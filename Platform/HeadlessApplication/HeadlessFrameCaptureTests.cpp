// The player's Documents folder and its frame captures: the options, the
// folders made or refused at start-up, and ./play.sh writing the same PNG
// files twice from the same stepped frames.
#include "Classes/DorodPlayerRun.h"
#include "Platform/HeadlessApplication/HeadlessApplication.h"
#include "Platform/HeadlessApplication/Testing/HeadlessPlayerTestFixture.h"
#include "Runtime/Graphics/ScreenCapture.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace
{
std::vector<unsigned char> ReadCaptureTestFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The size in a PNG file's IHDR chunk, read from the bytes as the format lays
// them out: the signature, then the chunk's length and type, then the width
// and height, big-endian.
bool ReadPNGSize(const std::vector<unsigned char>& bytes, unsigned& width, unsigned& height)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24 || !std::equal(kSignature, kSignature + 8, bytes.begin()) ||
        std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR")
        return false;
    auto be32 = [&](size_t at) {
        return (unsigned(bytes[at]) << 24) | (unsigned(bytes[at + 1]) << 16) | (unsigned(bytes[at + 2]) << 8) |
               unsigned(bytes[at + 3]);
    };
    width = be32(16);
    height = be32(20);
    return true;
}

struct RunOutput
{
    int status = -1;
    std::string output;
};

RunOutput RunShell(const std::string& command, const std::string& out)
{
    RunOutput result;
    const int status = system((command + " > '" + out + "' 2>&1").c_str());
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const std::vector<unsigned char> bytes = ReadCaptureTestFile(out);
    result.output.assign(bytes.begin(), bytes.end());
    return result;
}

// ./play.sh on the sample of this test's build folder, on a stepped clock,
// over an empty persistent folder (no earlier run's save in the log).
RunOutput RunPlay(const std::string& root, const std::string& arguments)
{
    const std::string player = DOROD_PLAYER_PROGRAM;
    const std::string build = player.substr(0, player.rfind('/'));
    const std::string persistent = root + "/persistent";
    return RunShell("rm -rf '" + persistent + "' && '" DOROD_PLAY_SCRIPT "' --build '" + build +
                        "' --fixed-step 0.0333 --persistent '" + persistent + "' " + arguments,
                    root + "/play.txt");
}

size_t CountOccurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Every N-th presented frame is a file named by its number; two runs of the
// same stepped frames write the same bytes, each a PNG that pngcheck accepts,
// of the sample's 640 x 1136 screen, and log the same bytes.
TEST_F(HeadlessPlayerTest, PlayScriptCapturesEveryNthFrameAsTheSamePNGFilesOnEachRun)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::vector<std::string> expected = {"frame-000020.png", "frame-000040.png", "frame-000060.png"};
    std::vector<std::vector<unsigned char>> runs[2];
    std::string logs[2];
    for (int run = 0; run < 2; ++run)
    {
        // The folder is made with its missing parents.
        const std::string folder = m_Root + "/run" + std::to_string(run) + "/frames";
        const RunOutput result = RunPlay(m_Root, "--frames 61 --png-dir '" + folder + "' --png-every 20");
        ASSERT_EQ(result.status, 0) << result.output;
        logs[run] = WithoutRunVaryingLines(result.output);
        EXPECT_NE(result.output.find("Presented 62 frames in the 640 x 1136 display\n"), std::string::npos)
            << result.output;
        ASSERT_EQ(ListFolder(folder), expected) << result.output;
        for (const std::string& name : expected)
        {
            const std::string path = folder + "/" + name;
            runs[run].push_back(ReadCaptureTestFile(path));
            unsigned width = 0, height = 0;
            ASSERT_TRUE(ReadPNGSize(runs[run].back(), width, height)) << path;
            EXPECT_EQ(width, 640u);
            EXPECT_EQ(height, 1136u);
            const RunOutput check = RunShell("pngcheck '" + path + "'", m_Root + "/pngcheck.txt");
            EXPECT_EQ(check.status, 0) << check.output;
        }
    }
    EXPECT_TRUE(runs[0] == runs[1]);
    EXPECT_EQ(logs[0], logs[1]);
}

// Without graphics the options are taken, nothing is captured and no folder
// is made; the player says so once.
TEST_F(HeadlessPlayerTest, PlayScriptWithGfxNullCapturesNothing)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::string folder = m_Root + "/frames";
    const RunOutput result = RunPlay(m_Root, "--gfx null --frames 5 --png-dir '" + folder + "' --png-every 1");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(CountOccurrences(result.output, "capture nothing"), 1u) << result.output;
    EXPECT_FALSE(IsFolder(folder));
}

// ./play.sh gives a persistent folder without a social state the sample's
// signed-in player, which the run then uses (its app events beside it); a
// folder with a state of its own keeps it.
TEST_F(HeadlessPlayerTest, PlayScriptSeedsTheSampleSocialStateOnlyWhereThereIsNone)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::string persistent = m_Root + "/persistent";
    const std::vector<unsigned char> sample =
        ReadCaptureTestFile(DOROD_SAMPLE_FOLDER "/Persistent/social/state.json");
    ASSERT_FALSE(sample.empty());
    RunOutput result = RunPlay(m_Root, "--gfx null --frames 5 --input none");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(ReadCaptureTestFile(persistent + "/social/state.json"), sample);
    const std::vector<unsigned char> events = ReadCaptureTestFile(persistent + "/social/events.txt");
    EXPECT_EQ(std::string(events.begin(), events.end()).rfind("activate_app app=space-shooter\n", 0), 0u);

    const std::string own = "{\"appId\":\"own\"}";
    ASSERT_EQ(system(("printf '%s' '" + own + "' > '" + persistent + "/social/state.json'").c_str()), 0);
    const std::string player = DOROD_PLAYER_PROGRAM;
    result = RunShell("'" DOROD_PLAY_SCRIPT "' --build '" + player.substr(0, player.rfind('/')) +
                          "' --gfx null --frames 5 --input none --persistent '" + persistent + "'",
                      m_Root + "/play.txt");
    ASSERT_EQ(result.status, 0) << result.output;
    const std::vector<unsigned char> kept = ReadCaptureTestFile(persistent + "/social/state.json");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), own);
}

// A count that is not a whole number from 1, or one of the pair alone, is an
// option error of the player and of ./play.sh.
TEST(HeadlessFrameCaptureOptions, ABadCountOrAHalfPairIsAnOptionError)
{
    struct Row
    {
        std::vector<const char*> arguments;
        bool ok;
    } rows[] = {
        {{"-png-dir", "frames", "-png-every", "60"}, true},
        {{"-png-dir", "frames", "-png-every", "0"}, false},
        {{"-png-dir", "frames", "-png-every", "-2"}, false},
        {{"-png-dir", "frames", "-png-every", "ten"}, false},
        {{"-png-dir", "frames", "-png-every", "3x"}, false},
        {{"-png-dir", "frames", "-png-every", "4294967297"}, false},
        {{"-png-dir", "frames"}, false},
        {{"-png-every", "2"}, false},
        {{"-documents-folder", "docs"}, true},
    };
    const int oldArgc = GetArgc();
    const char* const* oldArgv = GetArgv();
    for (Row& row : rows)
    {
        row.arguments.insert(row.arguments.begin(), "dorod-player");
        SCOPED_TRACE(row.arguments.back());
        SetupArgv(static_cast<int>(row.arguments.size()), row.arguments.data());
        HeadlessApplicationOptions options;
        EXPECT_EQ(ParseHeadlessApplicationOptions(options), row.ok);
        if (row.ok && options.pngEvery != 0)
        {
            EXPECT_EQ(options.pngEvery, 60);
            EXPECT_EQ(options.pngFolder, "frames");
        }
    }
    SetupArgv(oldArgc, oldArgv);

    const std::string out = testing::TempDir() + "dorod_png_options_" + std::to_string(getpid()) + ".txt";
    for (const char* arguments : {"--png-dir x --png-every 0", "--png-dir x --png-every -1", "--png-every 5"})
    {
        const RunOutput result = RunShell("'" DOROD_PLAY_SCRIPT "' --no-build " + std::string(arguments), out);
        EXPECT_EQ(result.status, 2) << arguments << "\n" << result.output;
        EXPECT_NE(result.output.find("play: --png-"), std::string::npos) << result.output;
    }
    unlink(out.c_str());
}

// What the child saw of the Documents folder while the player ran.
std::string g_DocumentsSeen;
void LookAtTheDocumentsFolder() { g_DocumentsSeen = GetScreenCaptureDocumentsPath().c_str(); }

// The Documents folder: the one given, or "Documents" under the persistent
// data folder; either is made when missing. One that cannot be made ends
// start-up with status 1 before the engine starts.
TEST_F(HeadlessPlayerTest, TheDocumentsFolderIsTheOneGivenOrUnderThePersistentDataFolder)
{
    TestDataFolderLayout layout;
    layout.sceneCount = 1;
    ASSERT_TRUE(WriteTestDataFolderInChild(m_Data, layout));
    const std::string given = m_Root + "/given/docs";
    const std::string xdg = m_Root + "/xdg";
    for (const bool useGiven : {true, false})
    {
        SCOPED_TRACE(useGiven);
        HeadlessApplicationOptions options;
        options.dataFolder = m_Data.c_str();
        options.frames = 1;
        options.fixedStep = 0.02;
        options.graphics = true;
        if (useGiven)
            options.documentsFolder = given.c_str();
        ChildProcessResult result = RunInChildProcess([options, given, xdg, useGiven] {
            setenv("XDG_DATA_HOME", xdg.c_str(), 1);
            GlobalCallbacks::Get().playerQuit.Register(&LookAtTheDocumentsFolder);
            const char* argv[] = {"dorod-player"};
            CHILD_CHECK(DorodRunPlayer(options, 1, argv) == 0, 10);
            if (useGiven)
                CHILD_CHECK(g_DocumentsSeen == given, 11);
            else
            {
                CHILD_CHECK(g_DocumentsSeen.compare(0, xdg.size() + 1, xdg + "/") == 0, 12);
                CHILD_CHECK(g_DocumentsSeen.size() > 10 &&
                                g_DocumentsSeen.compare(g_DocumentsSeen.size() - 10, 10, "/Documents") == 0,
                            13);
            }
            CHILD_CHECK(IsFolder(g_DocumentsSeen), 14);
            // The run leaves no folder behind for a later one.
            CHILD_CHECK(GetScreenCaptureDocumentsPath().c_str() != given, 15);
            return 0;
        });
        EXPECT_EQ(result.status, 0) << result.output;
    }

    // A file where the folder would be, for either option.
    ASSERT_EQ(system(("touch '" + m_Root + "/file'").c_str()), 0);
    for (const bool frames : {true, false})
    {
        HeadlessApplicationOptions options;
        options.frames = 1;
        options.graphics = true;
        if (frames)
        {
            options.pngFolder = (m_Root + "/file").c_str();
            options.pngEvery = 1;
        }
        else
            options.documentsFolder = (m_Root + "/file/docs").c_str();
        ChildProcessResult result = Play(options);
        EXPECT_EQ(result.status, 1) << result.output;
        EXPECT_NE(result.output.find(frames ? "of -png-dir cannot be written: " : "of -documents-folder cannot be written: "),
                  std::string::npos)
            << result.output;
        EXPECT_EQ(result.output.find("Initialize engine version"), std::string::npos) << result.output;
    }
}
} // namespace
