// The game-centre stand-in over a folder of its own: the state file written
// by reports and read back, the sign-in setting, refusals, and the reader
// of outside state files.
#include "Platform/GameKit/GameKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
using namespace gamekit;

// TheGameKit() hands every test the same object, so a sign-in, a score or a scripted refusal would
// carry over into the next test. Each test therefore gets a new folder, and TearDown resets the
// object.
class GameKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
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
        // A test may write before any Open has made the folder, or write twice; create_directories
        // accepts both. The stream is a temporary that closes at the end of its statement, so the
        // whole text is in the file before the next Open reads it.
        std::filesystem::create_directories(m_Folder / "gamekit");
        std::ofstream(m_Folder / "gamekit" / "state.txt", std::ios::binary) << text;
    }
    std::string ReadState()
    {
        // A file that is not there reads as empty text, the same as an empty file.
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
    // Opening a folder without a state file succeeds but signs nobody in, so the score of 1 is
    // refused until Authenticate has run.
    EXPECT_FALSE(TheGameKit().Player().authenticated);
    EXPECT_FALSE(TheGameKit().ReportScore("board.main", 1));
    ASSERT_TRUE(TheGameKit().Authenticate());
    EXPECT_TRUE(TheGameKit().ReportAchievement("stage.1", 12.5));
    EXPECT_TRUE(TheGameKit().ReportAchievement("stage.1", 10.0)); // never lowered
    EXPECT_TRUE(TheGameKit().ReportScore("board.main", 900));
    EXPECT_TRUE(TheGameKit().ReportScore("board.main", 300));
    // An achievement has one line with its highest value, so the accepted 10.0 leaves 12.5
    // standing. Scores are a list in the order reported, 900 before 300, and the refused 1 is not
    // among them.
    EXPECT_EQ(ReadState(), "dorod-gamekit-state 1\nsignedIn 1\nplayer G:1000 Player One\n"
                           "achievement stage.1 12.5\nscore board.main 900\nscore board.main 300\n");
    // Reset and a second Open play the part of the next run: what Snapshot returns below has come
    // back from the file.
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
    // The player's id ends at the first space and the name is the rest of the line, so "A:7 Ann B"
    // gives "Ann B" with its space kept.
    EXPECT_EQ(TheGameKit().Player().name, "Ann B");
    // No account on the device: authentication fails.
    EXPECT_FALSE(TheGameKit().Authenticate());
    TheGameKit().SetPlayer("A:7", "Ann B", false);
    // Written after SetPlayer, so that the second Open starts from signedIn 1 whatever the file
    // held before.
    WriteState("dorod-gamekit-state 1\nsignedIn 1\nplayer A:7 Ann B\n");
    ASSERT_TRUE(TheGameKit().Open(m_Folder.string(), error)) << error;
    // One scripted refusal is used up by one call: the first Authenticate fails and the second
    // succeeds. Reports use it up in the same way below.
    TheGameKit().ScriptRefusal();
    EXPECT_FALSE(TheGameKit().Authenticate());
    EXPECT_TRUE(TheGameKit().Authenticate());
    TheGameKit().ScriptRefusal();
    EXPECT_FALSE(TheGameKit().ReportScore("board", 1));
    EXPECT_TRUE(TheGameKit().ReportScore("board", 1));
    // No refusal is waiting here, so it is the name that is refused. A space ends the name in a
    // state line, and this one could not be read back whole.
    EXPECT_FALSE(TheGameKit().ReportAchievement("with space", 1.0));
}

TEST_F(GameKitTest, AStateFileThatDoesNotReadIsLeftAloneAndDefaultsUsed)
{
    // The first two texts fail at the header; the others follow a good header with one bad line,
    // such as a percentage above 100 or not a number, a flag other than 0 or 1, or a score too
    // large for 64 bits.
    const char* const texts[] = {
        "", "dorod-gamekit-state 2\n", "dorod-gamekit-state 1\nsignedIn 2\n",
        "dorod-gamekit-state 1\nachievement a 101\n", "dorod-gamekit-state 1\nachievement a nan\n",
        "dorod-gamekit-state 1\nscore b 1.5\n", "dorod-gamekit-state 1\nscore b 99999999999999999999\n",
        "dorod-gamekit-state 1\nplayer \n", "dorod-gamekit-state 1\nunknown line\n",
        "dorod-gamekit-state 1\nfriend\n", "dorod-gamekit-state 1\ndescription d x 0 Title\n",
        "dorod-gamekit-state 1\ndescription d 99999999999 0 Title\n", "dorod-gamekit-state 1\ndescription d 1 2 T\n",
        "dorod-gamekit-state 1\nachievementDate a -5\n", "dorod-gamekit-state 1\nunderage yes\n",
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
        // After a good Open the sign-in and the score would have changed the file; here it must
        // still match byte for byte.
        EXPECT_EQ(ReadState(), text);
        // Without this the sign-in and the score of 5 would still be there when the next text is
        // opened.
        TheGameKit().Reset();
    }
}

TEST_F(GameKitTest, PlayersDescriptionsAndBoardsAreReadBackAndCounted)
{
    // The lines stand in the order WriteStateText puts them, because the text is compared whole
    // after the round trip. A new kind of line has to go where the writer places it.
    const std::string text = "dorod-gamekit-state 1\nsignedIn 1\nplayer G:1 Ace\nunderage 1\nsignInView 1\n"
                             "friend G:2 Bea Bo\nother G:3 Cid\ndescription d.1 25 1 The First One\n"
                             "achievementDate a 1600000000\nboard weekly The Weekly\nachievement a 50\n";
    State state;
    std::string error;
    ASSERT_TRUE(ReadStateText(text, state, error)) << error;
    EXPECT_TRUE(state.underage);
    EXPECT_TRUE(state.signInView);
    ASSERT_EQ(state.friends.size(), 1u);
    EXPECT_EQ(state.friends[0].alias, "Bea Bo");
    ASSERT_EQ(state.descriptions.size(), 1u);
    // The line "description d.1 25 1 The First One" holds the id, the points, the hidden flag and
    // then the title, which runs to the end of the line.
    EXPECT_EQ(state.descriptions[0].points, 25);
    EXPECT_TRUE(state.descriptions[0].hidden);
    EXPECT_EQ(state.descriptions[0].title, "The First One");
    EXPECT_EQ(state.boardTitles["weekly"], "The Weekly");
    EXPECT_EQ(WriteStateText(state), text);

    // Every list is bounded.
    std::string many = "dorod-gamekit-state 1\n";
    for (int i = 0; i < 1025; ++i)
        many += "other G:" + std::to_string(i) + " P\n";
    EXPECT_FALSE(ReadStateText(many, state, error));
    EXPECT_EQ(error, "line 1026: too many other lines");
}

TEST_F(GameKitTest, AnswersArePostedInTheOrderAskedAndPicturesStayInTheirFolder)
{
    std::vector<std::function<void()>> posted;
    // This queue only stores the blocks, so the test decides when the answers are delivered.
    TheGameKit().SetAnswerQueue([&](std::function<void()> block) { posted.push_back(std::move(block)); });
    std::string error;
    ASSERT_TRUE(TheGameKit().Open(m_Folder.string(), error)) << error;
    std::vector<std::string> heard;
    TheGameKit().AuthenticateAsync([&](View view, const Error& e) { heard.push_back("signed in " + e); });
    TheGameKit().ReportScoreAsync("board", 7, [&](const Error& e) { heard.push_back("score " + e); });
    TheGameKit().LoadPhotoAsync("../../etc/passwd", [&](std::string bytes, const Error& e) {
        heard.push_back("photo " + std::to_string(bytes.size()) + " " + e.substr(0, 17));
    });
    EXPECT_TRUE(heard.empty());
    // The callbacks must not ask for anything more, since that would add to the vector while this
    // loop walks it.
    for (auto& block : posted)
        block();
    // An empty error means success, which is why the first two entries end after their space. The
    // photo's name climbs out of the folder and gets no bytes, only an error, of which the first
    // 17 characters are compared.
    EXPECT_EQ(heard, (std::vector<std::string>{"signed in ", "score ", "photo 0 No picture can be"}));
}
} // namespace
