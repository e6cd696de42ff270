// The player's -wav: the run's master output at 48,000 Hz in stereo, as many
// frames as the stepped clock's time (read back by sox), and a file that
// cannot be written ending start-up before the engine starts.
#include "Platform/HeadlessApplication/Testing/HeadlessPlayerTestFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
std::string SoxInfo(const std::string& path)
{
    std::string output;
    FILE* pipe = popen(("sox --i '" + path + "' 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[256];
    while (fgets(buffer, sizeof(buffer), pipe) != nullptr)
        output += buffer;
    pclose(pipe);
    return output;
}

TEST_F(HeadlessPlayerTest, TheWavOptionWritesTheRunsMixAndAFileThatCannotBeWrittenEndsStartUp)
{
    TestDataFolderLayout layout;
    layout.sceneCount = 1;
    ASSERT_TRUE(WriteTestDataFolderInChild(m_Data, layout));
    const std::string wav = m_Root + "/run.wav";
    HeadlessApplicationOptions options;
    options.frames = 30;
    options.fixedStep = 0.02;
    options.wavFile = wav.c_str();
    ChildProcessResult result = Play(options);
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string info = SoxInfo(wav);
    EXPECT_NE(info.find("Channels       : 2"), std::string::npos) << info;
    EXPECT_NE(info.find("Sample Rate    : 48000"), std::string::npos) << info;
    EXPECT_NE(info.find("Precision      : 16-bit"), std::string::npos) << info;
    EXPECT_NE(info.find("= 28800 samples"), std::string::npos) << "30 frames of 0.02 s\n" << info;

    ASSERT_EQ(system(("mkdir -p '" + m_Root + "/a-folder'").c_str()), 0);
    options.wavFile = (m_Root + "/a-folder").c_str();
    result = Play(options);
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find("The file '" + m_Root + "/a-folder' of -wav cannot be written: "), std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("Initialize engine version"), std::string::npos) << result.output;
}
} // namespace
