// The game-centre stand-in over a folder of its own: the state file written
// by reports and read back, the sign-in setting, refusals, and the reader
// of outside state files.
#include "Platform/GameKit/GameKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
using namespace gamekit;

class GameKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/gamekit-XXXXXX";
        m_Folder = mkdtemp(pattern);
    }
    void TearDown() override
    {
        TheGameKit().Reset();
        std::filesystem::remove_all(m_Folder);
    }
    void WriteState(const std::string& text)
    {
        std::filesystem::create_directories(m_Folder / "gamekit");
        std::ofstream(m_Folder / "gamekit" / "state.txt", std::ios::binary) << text;
    }
    std::string ReadState()
    {
        std::ifstream in(m_Folder / "gamekit" / "state.txt", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path m_Folder;
};

TEST_F(GameKitTest, ReportsAreKeptInTheStateFileAndReadByTheNextRun)
{
    std::string error;
    ASSERT_TRUE(TheGameKit().Open(m_Folder.string(), error)) << error;
    EXPECT_FALSE(TheGameKit().Player().authenticated);
    EXPECT_FALSE(TheGameKit().ReportScore("board.main", 1));
    ASSERT_TRUE(TheGameKit().Authenticate());
    EXPECT_TRUE(TheGameKit().ReportAchievement("stage.1", 12.5));
    EXPECT_TRUE(TheGameKit().ReportAchievement("stage.1", 10.0)); // never lowered
    EXPECT_TRUE(TheGameKit().ReportScore("board.main", 900));
    EXPECT_TRUE(TheGameKit().ReportScore("board.main", 300));
    EXPECT_EQ(ReadState(), "dorod-gamekit-state 1\nsignedIn 1\nplayer G:1000 Player One\n"
                           "achievement stage.1 12.5\nscore board.main 900\nscore board.main 300\n");
    TheGameKit().Reset();
    ASSERT_TRUE(TheGameKit().Open(m_Folder.string(), error)) << error;
    State state = TheGameKit().Snapshot();
    EXPECT_EQ(state.achievements["stage.1"], 12.5);
    EXPECT_EQ(state.scores["board.main"], (std::vector<int64_t>{900, 300}));
}

TEST_F(GameKitTest, TheSettingDecidesTheSignInAtStartAndRefusalsAreScripted)
{
    WriteState("dorod-gamekit-state 1\nsignedIn 0\nplayer A:7 Ann B\n");
    std::string error;
    ASSERT_TRUE(TheGameKit().Open(m_Folder.string(), error)) << error;
    EXPECT_FALSE(TheGameKit().Player().authenticated);
    EXPECT_EQ(TheGameKit().Player().name, "Ann B");
    // No account on the device: authentication fails.
    EXPECT_FALSE(TheGameKit().Authenticate());
    TheGameKit().SetPlayer("A:7", "Ann B", false);
    WriteState("dorod-gamekit-state 1\nsignedIn 1\nplayer A:7 Ann B\n");
    ASSERT_TRUE(TheGameKit().Open(m_Folder.string(), error)) << error;
    TheGameKit().ScriptRefusal();
    EXPECT_FALSE(TheGameKit().Authenticate());
    EXPECT_TRUE(TheGameKit().Authenticate());
    TheGameKit().ScriptRefusal();
    EXPECT_FALSE(TheGameKit().ReportScore("board", 1));
    EXPECT_TRUE(TheGameKit().ReportScore("board", 1));
    EXPECT_FALSE(TheGameKit().ReportAchievement("with space", 1.0));
}

TEST_F(GameKitTest, AStateFileThatDoesNotReadIsLeftAloneAndDefaultsUsed)
{
    const char* const texts[] = {
        "", "dorod-gamekit-state 2\n", "dorod-gamekit-state 1\nsignedIn 2\n",
        "dorod-gamekit-state 1\nachievement a 101\n", "dorod-gamekit-state 1\nachievement a nan\n",
        "dorod-gamekit-state 1\nscore b 1.5\n", "dorod-gamekit-state 1\nscore b 99999999999999999999\n",
        "dorod-gamekit-state 1\nplayer \n", "dorod-gamekit-state 1\nunknown line\n",
    };
    for (const char* text : texts)
    {
        WriteState(text);
        std::string error;
        EXPECT_FALSE(TheGameKit().Open(m_Folder.string(), error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(TheGameKit().Player().id, "G:1000") << text;
        // Reports still answer but nothing is written over the file.
        EXPECT_TRUE(TheGameKit().Authenticate()) << text;
        EXPECT_TRUE(TheGameKit().ReportScore("board", 5)) << text;
        EXPECT_EQ(ReadState(), text);
        TheGameKit().Reset();
    }
}
} // namespace
