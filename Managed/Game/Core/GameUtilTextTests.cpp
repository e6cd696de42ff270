// GameUtil's texts and files: digit groups built from the lowest group, the
// kind texts, the integer parse with its default, text files in UTF-8 and
// both UTF-16 orders (and one that is missing), the feedback mail's link
// against Python's urllib.parse.quote of the same UTF-8 texts, and the
// feedback body's placeholders.
#include "Classes/Dorod/DorodShellServices.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/UiRoot.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Runtime/Files/DataPaths.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace SpaceShooter
{
namespace gameutiltexttest
{
// Tests GameUtil's text helpers with real files, a managed delegate and a replaced shell. File
// reads are observed through a probe: Handler binds its Take method to a delegate, ReadTextFile
// invokes that, and Take appends the text to this list, which SetUp empties before each test. The
// fixture also installs a config with logging on as the shared instance and makes a temporary
// folder; TearDown removes both and resets the director. A test that replaces the shell services
// or the persistent path puts them back itself.
std::vector<std::string> g_Read;
}

// Keeps the texts a file read hands it.
VO_MANAGED_CLASS(TextFileProbe, vo::Object_o, kGameAssembly, "SpaceShooterTests", vo::kClassPublic,
    METHOD(Public, bool, Take, (vo::Vo2ZozString * text)));

// Handler finds this method by name and parameter count. It keeps a UTF-8 copy, so the list holds
// no managed strings.
bool TextFileProbe_o::Take(vo::Vo2ZozString* text)
{
    gameutiltexttest::g_Read.push_back(votesting::Utf8(text));
    return true;
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::TextFileProbe_o);

namespace
{
using namespace SpaceShooter;
using gameutiltexttest::g_Read;
using votesting::Utf8;

class GameUtilTextTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        g_Read.clear();
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        config->logEnabled = true;
        GameConfig_o::vo_GetStatics()->s_Instance = config;
        GameLog_o::ClearConsole();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_Dir = std::filesystem::temp_directory_path() / ("gameutil_text_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_Dir);
        // A director left in place would carry its UI root into a later test, where FormatKindText
        // may be expected to find none.
        Singleton<GameDirector_o>::ResetForTests();
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        GameTest::TearDown();
    }
    vo::Vo2ZozString* Write(const char* name, const std::string& bytes)
    {
        const std::string path = (m_Dir / name).string();
        // Binary mode and an explicit size keep the bytes exact: the UTF-16 texts hold zero bytes
        // and bare line feeds.
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return vo::StringNew(path.c_str());
    }
    GameUtil_TextHandler_o* Handler()
    {
        auto* probe = Keep(vo::New<TextFileProbe_o>());
        return GameUtil_TextHandler_o::New(probe, vo::ClassGetMethod(TextFileProbe_o::vo_Class(), "Take", 1));
    }
    std::filesystem::path m_Dir;
};

TEST_F(GameUtilTextTest, NumbersGroupFromTheLowestGroupUp)
{
    // 999 and 1000 stand on either side of the first separator. 1002003 splits into 3, 2 and 1,
    // and the inner groups keep their zeros. INT32_MIN has no positive int32, so its sign is
    // dropped in 64 bits.
    const struct
    {
        int32_t n;
        const char* grouped;
    } cases[] = {{0, "0"}, {-1500, "-1500"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"},
                 {1002003, "1,002,003"}, {2147483647, "2,147,483,647"}, {INT32_MIN, "-2147483648"}};
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(GameUtil_o::GroupThousands(c.n)), c.grouped) << c.n;
    EXPECT_EQ(Utf8(GameUtil_o::FormatNumber(1234567)), "1,234,567");
}

TEST_F(GameUtilTextTest, KindTextsComeFromTheUiRootsTable)
{
    // Without a UI root the text is empty rather than a failure.
    EXPECT_EQ(Utf8(GameUtil_o::FormatKindText(0, vo::StringNew("x"), false)), " x");

    auto* root = Add<UiRoot_o>(MakeObject("UI Root"));
    root->texts = vo::Array<vo::Vo2ZozString*>::New(40);
    // 28 to 30 are the login button's labels, which the announcements leave alone.
    root->texts->Data()[28] = vo::StringNew("Log in");
    root->texts->Data()[29] = vo::StringNew("Logging in");
    root->texts->Data()[34] = vo::StringNew("Saved");
    root->texts->Data()[35] = vo::StringNew("Loaded");
    root->texts->Data()[39] = vo::StringNew("Other");
    Add<GameDirector_o>(MakeObject("Director"));
    // The root is found through the director, so it has to be hung there before the lookups below.
    Singleton<GameDirector_o>::get_Instance()->uiRoot = root;
    const struct
    {
        int32_t kind;
        bool wrap;
        const char* text;
    } cases[] = {{0, false, "Saved 7"}, {1, true, "[Loaded 7]"}, {2, false, "Other 7"}, {5, false, "Other 7"}};
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(GameUtil_o::FormatKindText(c.kind, vo::StringNew("7"), c.wrap)), c.text) << c.kind;
}

TEST_F(GameUtilTextTest, IntegersParseOrFallBack)
{
    // Outer white space is accepted, a blank between digits is not. 2147483648 is one above the
    // largest int32. The default of -1 differs from each value that parses.
    const struct
    {
        const char* text;
        int32_t value;
    } cases[] = {{"42", 42}, {" 42\t", 42}, {"-7", -7}, {"", -1}, {"12a", -1}, {"1 2", -1}, {"2147483648", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(GameUtil_o::ParseIntOrDefault(vo::StringNew(c.text), -1), c.value) << c.text;
    EXPECT_EQ(GameUtil_o::ParseIntOrDefault(nullptr, 3), 3);
}

TEST_F(GameUtilTextTest, TextFilesReadByTheirMarkAndFailuresEndInOneLogLine)
{
    // "é\n" in each encoding.
    GameUtil_o::ReadTextFile(Write("plain", "\xC3\xA9\n"), Handler());
    GameUtil_o::ReadTextFile(Write("utf8", "\xEF\xBB\xBF\xC3\xA9\n"), Handler());
    // The length is given because the text has zero bytes and would end at the first one. The mark
    // FF FE puts the low byte first, so E9 00 is é; the next line swaps each pair.
    GameUtil_o::ReadTextFile(Write("le", std::string("\xFF\xFE\xE9\x00\n\x00", 6)), Handler());
    GameUtil_o::ReadTextFile(Write("be", std::string("\xFE\xFF\x00\xE9\x00\n", 6)), Handler());
    EXPECT_EQ(g_Read, (std::vector<std::string>(4, "\xC3\xA9\n")));

    g_Read.clear();
    // The first game-log line sets the director up; let it log first.
    GameLog_o::Log(vo::StringNew("ready"));
    // Starts after the first log line, so the count below covers just the three failing reads.
    LogCapture capture;
    GameUtil_o::ReadTextFile(vo::StringNew((m_Dir / "missing").string().c_str()), Handler());
    GameUtil_o::ReadTextFile(nullptr, Handler());
    // This file can be read; the failure comes from calling the null handler, still inside the try
    // of ReadTextFile.
    GameUtil_o::ReadTextFile(Write("nobody", "text"), nullptr);
    EXPECT_TRUE(g_Read.empty());
    const std::vector<CapturedLogEntry> entries = capture.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_NE(entries[0].message.find("System.Exception: Could not open file: "), std::string::npos) << entries[0].message;
    EXPECT_NE(entries[1].message.find("System.ArgumentNullException"), std::string::npos) << entries[1].message;
    EXPECT_NE(entries[2].message.find("System.NullReferenceException"), std::string::npos) << entries[2].message;
}

TEST_F(GameUtilTextTest, ADataPathTooShortToCutGivesTheNameInThePersistentFolder)
{
    // No file system here: the data path is empty.
    ASSERT_TRUE(GetDataPath().empty());
    // An empty data path has nothing to cut, so the name lands in the persistent folder, which
    // points at the test's own folder until the override is cleared below.
    SetPersistentDataPathOverride(core::string(m_Dir.string().c_str()));
    EXPECT_EQ(Utf8(GameUtil_o::DocumentsPath(vo::StringNew("save.json"))), (m_Dir / "save.json").string());
    SetPersistentDataPathOverride(core::string());
}

TEST_F(GameUtilTextTest, TheMailLinkEscapesSubjectAndBodyAsUtf8)
{
    // urllib.parse.quote(text, safe='') of each text, its hex digits in lower
    // case as EscapeURL writes them.
    EXPECT_EQ(Utf8(GameUtil_o::MailLink(vo::StringNew("Save failed: 100% & more?"),
                                        vo::StringNew("Line 1\nLine 2 + \xC3\xA9"))),
              "mailto:support@dorod-game.example?subject=Save%20failed%3a%20100%25%20%26%20more%3f"
              "&body=Line%201%0aLine%202%20%2b%20%c3%a9");
    EXPECT_EQ(Utf8(GameUtil_o::MailLink(nullptr, vo::StringNew(""))), "mailto:support@dorod-game.example?subject=&body=");
}

// Keeps the addresses handed to the system.
class UrlShell : public DorodShellServices
{
public:
    void OpenURL(const char* url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

TEST_F(GameUtilTextTest, TheFeedbackBodyFillsEmptyTextsAndNoHudAsksNothing)
{
    DorodShellServices* old = &GetDorodShellServices();
    UrlShell shell;
    SetDorodShellServices(&shell);
    // The player's yes sends the mail; no sends nothing.
    auto* request = vo::New<GameUtil_FeedbackRequest_o>();
    request->text1 = vo::StringNew("disk full");
    request->OnAnswer(false);
    EXPECT_TRUE(shell.opened.empty());
    request->OnAnswer(true);
    // Put back before the assertions: a failed ASSERT leaves the test at once, and the services
    // would still point at the local shell.
    SetDorodShellServices(old);
    ASSERT_EQ(shell.opened.size(), 1u);
    // rfind from position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(shell.opened[0].rfind("mailto:support@dorod-game.example?subject=Dorod%20feedback&body=", 0), 0u)
        << shell.opened[0];
    EXPECT_NE(shell.opened[0].find("Detail%3a%20disk%20full%0a"), std::string::npos) << shell.opened[0];

    const std::string body = Utf8(GameUtil_o::FeedbackBody(vo::StringNew("disk full"), nullptr, vo::StringNew("")));
    EXPECT_NE(body.find("Detail: disk full\n"), std::string::npos) << body;
    EXPECT_NE(body.find("Where: -\n"), std::string::npos) << body;
    EXPECT_NE(body.find("Context: -\n"), std::string::npos) << body;
    EXPECT_NE(body.find("Version: "), std::string::npos) << body;
    // No HUD exists here, so the call returns before a notice is shown; getting through it without
    // a failure is the check.
    GameUtil_o::AskToSendFeedback(vo::StringNew("a"), nullptr, nullptr);
}
} // namespace
