// The data folder in every form a user types: with "..", with "." and a
// trailing '/', relative to the working directory, through a symbolic link.
// Each names the same folder, so start-up opens every required file in it and
// nothing is refused as lying outside it.
#include "Classes/DorodPlayerRun.h"
#include "Platform/HeadlessApplication/HeadlessApplication.h"
#include "Platform/HeadlessApplication/Testing/TestDataFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
class HeadlessDataFolderPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Root = testing::TempDir() + "dorod_datapath_" + std::to_string(getpid()) + "_" + info->name();
        for (char& c : m_Root)
        {
            if (!isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '/' && c != '.' && c != '-')
                c = '_';
        }
    }
    void TearDown() override { system(("rm -rf '" + m_Root + "'").c_str()); }

    std::string m_Root;
};
}

TEST_F(HeadlessDataFolderPathTest, EveryFormOfTheFolderStartsThePlayer)
{
    // The sample's managers name "globalgamemanagers.assets" as an external,
    // which is opened by a path built from the folder.
    const std::string data = DOROD_SAMPLE_DATA_FOLDER;
    const std::string game = data.substr(0, data.rfind('/'));
    const std::string samples = game.substr(0, game.rfind('/'));
    const std::string gameName = game.substr(samples.size() + 1);
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    ASSERT_EQ(symlink(data.c_str(), (m_Root + "/linked").c_str()), 0);

    struct Case
    {
        std::string workingDirectory;
        std::string dataFolder;
    };
    const Case cases[] = {
        {game, "../" + gameName + "/Data"},
        {data, "../../" + gameName + "/./Data/"},
        {game, "./Data"},
        {"/", data + "/../Data"},
        {m_Root, "linked"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.workingDirectory + " : " + c.dataFolder);
        ChildProcessResult result = RunInChildProcess(
            [&c] {
                if (chdir(c.workingDirectory.c_str()) != 0)
                    return 3;
                HeadlessApplicationOptions options;
                options.dataFolder = c.dataFolder.c_str();
                options.frames = 2;
                options.fixedStep = 0.02;
                const char* argv[] = {"dorod-player"};
                return DorodRunPlayer(options, 1, argv);
            },
            false);
        EXPECT_EQ(result.status, 0) << result.output;
        EXPECT_EQ(result.output.find("lies outside the data folder"), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("is missing"), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("Played 4 frames"), std::string::npos) << result.output;
    }
}
