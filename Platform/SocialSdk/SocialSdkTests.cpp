// The social SDK stand-in over a folder of its own: the state file read and
// written back, the graph answers from its score lists, the events file, and
// the bounded reader of outside state texts.
#include "Platform/SocialSdk/SocialSdk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
using namespace socialsdk;

// Reads bytes unchanged, so comparisons also see line ends. A missing file gives an empty string,
// the same as an empty one.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test a fresh folder. The SDK is one shared object reached through TheSocialSdk(), so
// it has to be pointed at the folder before a test and reset after it, or one test's state would
// reach the next.
class SocialSdkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/socialsdk-XXXXXX";
        m_Folder = mkdtemp(pattern);
        // Output streams do not create folders, so WriteState relies on this one being there.
        std::filesystem::create_directories(m_Folder / "social");
        TheSocialSdk().SetFolder(m_Folder.string());
    }
    void TearDown() override
    {
        TheSocialSdk().Reset();
        std::filesystem::remove_all(m_Folder);
    }
    void WriteState(const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test calls Initialize.
        std::ofstream(m_Folder / "social" / "state.json", std::ios::binary) << text;
    }
    std::filesystem::path m_Folder;
};

// The raw strings join into one line with no breaks. The tests lean on its details: it starts
// logged out but holds a token, its permissions lack user_friends, u9 appears only in appScores,
// and only u2 has a picture. As Unix seconds the expiry is the start of the year 2100.
const char kState[] =
    R"({"appId":"app-1","user":{"id":"u1","name":"Ann"},"loggedIn":false,"token":"tok","expires":4102444800,)"
    R"("permissions":["public_profile"],)"
    R"("friendScores":[{"id":"u1","name":"Ann","score":40},{"id":"u2","name":"Bo","score":90}],)"
    R"("appScores":[{"id":"u9","name":"Cy","score":7}],"pictures":{"u2":"u2.png"}})";

TEST(SocialJsonTest, ReadsOrRefusesTexts)
{
    struct Case
    {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {R"({"a":[1,-2.5e3,"x\u00e9\ud83d\ude00",true,null],"b":{}})", true},
        {"  {}  ", true},
        {"[]", false},                 // not an object
        {"", false},
        {"{", false},
        {R"({"a":1,})", false},
        {R"({"a":"\x"})", false},
        {R"({"a":tru})", false},
        {R"({"a":1} x)", false},
        {R"({"a":"line
break"})", false},
        {R"({"a":-})", false},
        {R"({"a":"\u12"})", false},
    };
    for (const Case& c : cases)
    {
        JsonValue state;
        std::string error;
        EXPECT_EQ(SocialSdk::ReadState(c.text, state, error), c.ok) << c.text;
        // The error text must be empty exactly when the text is accepted, so a refusal without a
        // reason fails here too.
        EXPECT_EQ(error.empty(), c.ok) << c.text;
    }
    // Nesting beyond the limit is refused, not recursed into.
    std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    JsonValue state;
    std::string error;
    EXPECT_FALSE(SocialSdk::ReadState(deep, state, error));
    // The brackets balance, so the message has to name the depth to show that the limit caused the
    // refusal and not some other fault.
    EXPECT_NE(error.find("deep"), std::string::npos);
}

TEST(SocialJsonTest, WritesWhatItReads)
{
    JsonValue value;
    std::string error;
    ASSERT_TRUE(ParseSocialJson(R"({"s":"q\"\\\n\u0001é","n":12,"l":[true,false,null]})", value, error));
    EXPECT_EQ(WriteSocialJson(value), R"({"s":"q\"\\\u000a\u0001é","n":12,"l":[true,false,null]})");
}

TEST_F(SocialSdkTest, LogsInAndAnswersFromTheStateFile)
{
    WriteState(kState);
    std::string error;
    bool hidden = false;
    SocialSdk& sdk = TheSocialSdk();
    // Starting takes two steps: Initialize alone succeeds without making the SDK initialized, and
    // FinishInitialization completes it.
    ASSERT_TRUE(sdk.Initialize(error, hidden)) << error;
    EXPECT_FALSE(sdk.IsInitialized());
    sdk.FinishInitialization();
    EXPECT_FALSE(sdk.IsLoggedIn());
    EXPECT_EQ(sdk.AppId(), "app-1");
    // Graph requests are refused while logged out, even though the state file already holds the
    // scores.
    EXPECT_FALSE(sdk.Graph("u1/scores", false, {}, nullptr).error.empty());

    Answer login = sdk.LogIn({"public_profile", "user_friends"}, false);
    EXPECT_TRUE(login.error.empty());
    EXPECT_TRUE(sdk.IsLoggedIn());
    Token token = sdk.CurrentToken();
    EXPECT_EQ(token.text, "tok");
    EXPECT_EQ(token.userId, "u1");
    EXPECT_EQ(token.expiryUnixSeconds, 4102444800);
    // The permissions asked for are merged with the stored ones: public_profile is in both lists
    // and appears once.
    EXPECT_EQ(token.permissions, (std::vector<std::string>{"public_profile", "user_friends"}));

    // The entries follow the file's order, not the score, so 40 comes before 90.
    EXPECT_EQ(sdk.Graph("u1/scores", false, {}, nullptr).raw,
              R"({"data":[{"score":40,"user":{"id":"u1","name":"Ann"}},{"score":90,"user":{"id":"u2","name":"Bo"}}]})");
    // The id in front of /scores picks the list: the user's id answers from friendScores, the app
    // id from appScores.
    EXPECT_EQ(sdk.Graph("app-1/scores", false, {}, nullptr).raw,
              R"({"data":[{"score":7,"user":{"id":"u9","name":"Cy"}}]})");
    EXPECT_EQ(sdk.Graph("u2/picture?redirect=false", false, {}, nullptr).raw,
              R"({"data":{"url":"file://)" + (m_Folder / "social" / "u2.png").string() + "\"}}");
    // u1 has no entry under pictures, which is an error and not an empty address.
    EXPECT_FALSE(sdk.Graph("u1/picture?redirect=false", false, {}, nullptr).error.empty());
    // A score must be a number to its end: 12x is refused whole, not taken as 12.
    EXPECT_FALSE(sdk.Graph("me/scores", true, {{"score", "12x"}}, nullptr).error.empty());
    EXPECT_EQ(sdk.Graph("me/scores", true, {{"score", "55"}}, nullptr).raw, R"({"success":true})");

    // The state went back to the file: a new SDK over it is logged in with
    // the posted score.
    sdk.SetFolder(m_Folder.string());
    ASSERT_TRUE(sdk.Initialize(error, hidden));
    sdk.FinishInitialization();
    EXPECT_TRUE(sdk.IsLoggedIn());
    // Only Ann's entry is searched for: the posted 55 has replaced her 40.
    EXPECT_NE(sdk.Graph("u1/scores", false, {}, nullptr).raw.find(R"({"score":55,"user":{"id":"u1")"),
              std::string::npos);
    sdk.LogOut();
    EXPECT_FALSE(sdk.IsLoggedIn());
    EXPECT_TRUE(sdk.CurrentToken().userId.empty());
    // The token hand-over logs back in with the stored, unexpired token only;
    // whatever the text, even empty, it becomes the current token.
    Token handed;
    // Nothing has been handed over yet, so there is no token to report, and the login and logout
    // above do not count as one.
    EXPECT_FALSE(sdk.HandedOverToken(handed));
    // The stale id shows that a successful call overwrites the fields and does not merely leave
    // them alone.
    handed.userId = "stale";
    sdk.SetAccessToken("", 0);
    ASSERT_TRUE(sdk.HandedOverToken(handed));
    EXPECT_EQ(handed.text, "");
    EXPECT_EQ(handed.userId, "");
    EXPECT_TRUE(handed.permissions.empty());
    EXPECT_EQ(handed.expiryUnixSeconds, 0);
    EXPECT_FALSE(sdk.IsLoggedIn());
    sdk.SetAccessToken("other", 0);
    ASSERT_TRUE(sdk.HandedOverToken(handed));
    EXPECT_EQ(handed.text, "other");
    EXPECT_FALSE(sdk.IsLoggedIn());
    // The text alone does not decide the login: this call and the next differ only in their second
    // argument, and only the one with 0 logs in.
    sdk.SetAccessToken("tok", 4102444800);
    EXPECT_FALSE(sdk.IsLoggedIn());
    sdk.SetAccessToken("tok", 0);
    EXPECT_TRUE(sdk.IsLoggedIn());
}

TEST_F(SocialSdkTest, ScriptedAnswersChangeNothing)
{
    WriteState(kState);
    std::string error;
    bool hidden = false;
    SocialSdk& sdk = TheSocialSdk();
    // The script holds for one Initialize: the first call fails and reports itself hidden, the
    // second succeeds.
    sdk.ScriptHiddenInit();
    EXPECT_FALSE(sdk.Initialize(error, hidden));
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(sdk.IsInitialized());
    ASSERT_TRUE(sdk.Initialize(error, hidden));
    sdk.FinishInitialization();
    // The scripted answer is returned in place of one from the state file, so LogIn reports a
    // cancel and logs nobody in.
    sdk.ScriptAnswer({"", true, ""});
    Answer answer = sdk.LogIn({"public_profile"}, false);
    EXPECT_TRUE(answer.cancelled);
    EXPECT_FALSE(sdk.IsLoggedIn());
    // Comparing the bytes also catches a save that changes only the formatting.
    EXPECT_EQ(ReadFile(m_Folder / "social" / "state.json"), kState);
    // The hidden attempt is recorded like the successful one, hence init twice.
    EXPECT_EQ(sdk.Calls(), (std::vector<std::string>{"init", "init", "login-read"}));
}

TEST_F(SocialSdkTest, AnUnreadableStateIsKeptAndNeverWritten)
{
    // The text stops after a key, so it cannot be read as an object.
    WriteState("{\"user\":");
    std::string error;
    bool hidden = false;
    SocialSdk& sdk = TheSocialSdk();
    EXPECT_FALSE(sdk.Initialize(error, hidden));
    EXPECT_NE(error.find("state.json"), std::string::npos);
    sdk.FinishInitialization();
    // LogIn fails and LogOut runs on the unreadable state, and the last check shows that neither
    // replaced the file.
    EXPECT_FALSE(sdk.LogIn({"a"}, false).error.empty());
    sdk.LogOut();
    EXPECT_EQ(ReadFile(m_Folder / "social" / "state.json"), "{\"user\":");
}

TEST_F(SocialSdkTest, AppendsEventsWithParametersInKeyOrder)
{
    SocialSdk& sdk = TheSocialSdk();
    std::string error;
    bool hidden = false;
    // No state file was written here: a missing one is accepted, unlike an unreadable one.
    ASSERT_TRUE(sdk.Initialize(error, hidden));
    sdk.FinishInitialization();
    sdk.ActivateApp();
    // The keys are passed as mode, count, kind and come out sorted. The line break in a\nb becomes
    // a space, which keeps each event on one line.
    sdk.LogAppEvent("play_end", {{"mode", "solo"}, {"count", "2"}, {"kind", "a\nb"}});
    sdk.LogAppEvent("named", {});
    EXPECT_EQ(ReadFile(m_Folder / "social" / "events.txt"),
              "activate_app app=dorod-space-shooter\nplay_end count=2 kind=a b mode=solo\nnamed\n");
}
} // namespace
