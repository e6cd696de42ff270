// The headless shell's services as scripts reach them: the on-screen
// keyboard, screen recording, controllers and the device language, through
// the core module's wrappers and the engine's natives.
#include "Platform/HeadlessApplication/HeadlessShellServices.h"
#include "Platform/HeadlessApplication/LanguageFallbackFonts.h"
#include "Platform/HeadlessApplication/HeadlessUIKit.h"
#include "Classes/DorodAppController.h"
#include "Classes/UI/KeyboardDelegate.h"
#include "Classes/UI/DorodReplayKit.h"
#include "Modules/TextRendering/FontFaces.h"

#include "Classes/Dorod/DorodNoBackupFlag.h"
#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Input.h"
#include "Managed/DorodEngine/ReplayKit.h"
#include "Managed/DorodEngine/TouchScreenKeyboard.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/Misc/PlatformInfo.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/StringFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

using namespace DorodEngine;

namespace
{
std::string Text(vo::Vo2ZozString* s)
{
    return s == nullptr ? "<null>" : ScriptingStringToCppString(s).c_str();
}

class HeadlessShellServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClassesForTests();
        if (!IsBatchDeleteThreadRunning())
            StartBatchDeleteThread();
        InitializeScriptingRuntime();
        RegisterCoreModuleClasses();
        RegisterAllInternalCalls();
        m_Services.Install();
    }
    // The other tests of this program run players in forked children, which
    // inherit this process's state but none of its threads: a deletion
    // thread left running here would be one that a child's engine shutdown
    // waits for for ever. Each test stops the one it ran with.
    void TearDown() override
    {
        m_Services.Uninstall();
        StopBatchDeleteThread();
    }

    TouchScreenKeyboard_o* Open(const char* text, const char* placeholder)
    {
        return TouchScreenKeyboard_o::Open(vo::StringNew(text), 2, true, false, true, false,
                                           vo::StringNew(placeholder));
    }

    HeadlessShellServices m_Services;
};

TEST_F(HeadlessShellServicesTest, KeyboardIsOpenedTypedIntoAndSubmitted)
{
    // The shell's keyboard over a game view of 320 x 480 points.
    UIView gameView;
    gameView.boundsWidth = 320.0;
    gameView.boundsHeight = 480.0;
    SetHeadlessGLView(&gameView);
    SetHeadlessKeyboardFrame(DorodRect{0.0, 264.0, 320.0, 216.0});
    InstallDorodKeyboard();

    TouchScreenKeyboard_o* keyboard = Open("hello", "Your name");
    ASSERT_NE(keyboard->m_Ptr, 0);
    const DorodKeyboardHolder& holder = *reinterpret_cast<DorodKeyboardHolder*>(keyboard->m_Ptr);
    EXPECT_EQ(holder.keyboardType, 2);
    EXPECT_TRUE(holder.autocorrection && !holder.multiline && holder.secure && !holder.alert);
    EXPECT_STREQ(holder.placeholder.c_str(), "Your name");
    KeyboardDelegate& shell = *KeyboardDelegate::Instance();
    EXPECT_EQ(shell.textField().placeholder, "Your name");
    EXPECT_TRUE(shell.textField().traits.secureTextEntry);

    EXPECT_EQ(Text(keyboard->get_text()), "hello");
    EXPECT_TRUE(keyboard->get_active());
    EXPECT_FALSE(keyboard->get_done());
    // Typing waits for the editor, which the next frame shows.
    EXPECT_FALSE(HeadlessKeyboardType("lost"));
    DorodDeliverUIEvents();
    EXPECT_TRUE(HeadlessKeyboardType(" world"));
    EXPECT_EQ(Text(keyboard->get_text()), "hello world");
    keyboard->set_text(vo::StringNew("h\xC3\xA9llo"));
    EXPECT_EQ(Text(keyboard->get_text()), "h\xC3\xA9llo");
    EXPECT_TRUE(TouchScreenKeyboard_o::get_canGetSelection());
    int32_t start = -1, length = -1;
    TouchScreenKeyboard_o::GetSelectionInternal(&start, &length);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(length, 0);

    // Hidden by the script: lost focus, which counts as done.
    keyboard->set_active(false);
    EXPECT_FALSE(keyboard->get_active());
    EXPECT_TRUE(keyboard->get_done());
    EXPECT_FALSE(HeadlessKeyboardType("ignored while hidden"));
    EXPECT_EQ(Text(keyboard->get_text()), "h\xC3\xA9llo");

    // Opened again and submitted.
    keyboard->Destroy();
    keyboard = Open("again", "");
    DorodDeliverUIEvents();
    TouchScreenKeyboard_o::set_hideInput(true);
    EXPECT_TRUE(shell.inputHidden());
    EXPECT_TRUE(HeadlessKeyboardSubmit());
    EXPECT_TRUE(keyboard->get_done());
    EXPECT_FALSE(keyboard->get_wasCanceled());
    EXPECT_FALSE(keyboard->get_active());

    // Destroyed: the object reads as an empty, inactive keyboard; the shell's
    // keyboard stays as it is.
    TouchScreenKeyboard_o* second = Open("", "");
    DorodDeliverUIEvents();
    second->Destroy();
    second->Destroy();
    EXPECT_EQ(second->m_Ptr, 0);
    EXPECT_EQ(Text(second->get_text()), "");
    EXPECT_FALSE(second->get_active());
    EXPECT_FALSE(second->get_done());
    EXPECT_FALSE(second->get_wasCanceled());
    EXPECT_TRUE(DorodKeyboardIsActive());
    EXPECT_TRUE(HeadlessKeyboardCancel());
    EXPECT_TRUE(keyboard->get_wasCanceled());
    EXPECT_TRUE(keyboard->get_done());
    keyboard->Destroy();

    TouchScreenKeyboard_o::set_hideInput(false);
    KeyboardDelegate::DestroyInstanceForTests();
    UninstallDorodKeyboard();
    SetHeadlessGLView(nullptr);
}

TEST_F(HeadlessShellServicesTest, RecordingControllersAndLanguage)
{
    // Recording through the shell's recorder: the platform answers a pass
    // later, on the main queue.
    SetHeadlessReplayKitAvailableForTests(1);
    InstallDorodReplayKit();
    EXPECT_TRUE(ReplayKit_o::get_APIAvailable());
    EXPECT_TRUE(ReplayKit_o::StartRecordingImpl(false, true));
    EXPECT_TRUE(ReplayKit_o::get_isRecording());
    GetHeadlessMainQueue().Drain();
    EXPECT_FALSE(ReplayKit_o::get_recordingAvailable());
    EXPECT_TRUE(ReplayKit_o::StopRecording());
    EXPECT_FALSE(ReplayKit_o::get_isRecording());
    GetHeadlessMainQueue().Drain();
    EXPECT_TRUE(ReplayKit_o::get_recordingAvailable());
    EXPECT_TRUE(ReplayKit_o::Discard());
    EXPECT_FALSE(ReplayKit_o::get_recordingAvailable());
    EXPECT_TRUE(ReplayKit_o::Discard());
    GetHeadlessMainQueue().Drain();
    UninstallDorodReplayKit();
    DorodReplayKit::sharedInstance()->ResetForTests();
    ResetHeadlessScreenRecorder();
    SetHeadlessReplayKitAvailableForTests(-1);

    Application_o::OpenURL(vo::StringNew("https://example.org"));
    ASSERT_EQ(m_Services.GetOpenedURLs().size(), 1u);
    EXPECT_STREQ(m_Services.GetOpenedURLs()[0].c_str(), "https://example.org");

    // The language is read from LANG once and kept.
    const char* saved = std::getenv("LANG");
    const std::string savedLang = saved != nullptr ? saved : "";
    struct Case
    {
        const char* lang;
        const char* code;
    };
    const Case cases[] = {{"fr_FR.UTF-8", "fr"}, {"DE", "de"}, {"C", nullptr}, {"", nullptr}, {"zz_ZZ", nullptr}};
    for (const Case& c : cases)
    {
        setenv("LANG", c.lang, 1);
        HeadlessShellServices services;
        const int32_t language = services.GetSystemLanguage();
        if (c.code == nullptr)
        {
            EXPECT_EQ(language, kSystemLanguageUnknown) << c.lang;
        }
        else
        {
            EXPECT_STREQ(SystemLanguageToISOCode(language).c_str(), c.code) << c.lang;
        }
        setenv("LANG", "en_US", 1);
        EXPECT_EQ(services.GetSystemLanguage(), language) << "kept";
    }
    if (saved != nullptr)
        setenv("LANG", savedLang.c_str(), 1);
    else
        unsetenv("LANG");
}

// The user-defaults file as the engine reads it: integers only, through the
// installed services.
// Text preferences are stored under the mangled key ("@" as "_", so "a@b"
// and "a_b" are one preference) and reach the file only when synchronised:
// the file is replaced whole, its old lines still read; any text is kept,
// escaped in the file where a line cannot hold it raw, and a write that
// fails keeps the old file.
TEST(HeadlessShellServices, LocalFileFlagsReachTheNoBackupAttributeWhileInstalled)
{
    char folder[] = "/tmp/dorod-flags-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/e";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    if (!DorodUpdateNoBackupFlag(path.c_str(), 1) && errno == ENOTSUP)
    {
        unlink(path.c_str());
        rmdir(folder);
        GTEST_SKIP() << "the temporary file system keeps no user attributes";
    }
    DorodUpdateNoBackupFlag(path.c_str(), 0);

    LocalFileSystemiPhone local;
    FileEntryData entry(path.c_str());
    HeadlessShellServices services;
    services.Install();
    EXPECT_TRUE(local.SetFileFlags(entry, 10, 10));
    EXPECT_TRUE(DorodHasNoBackupFlag(path.c_str()));
    EXPECT_TRUE(local.SetFileFlags(entry, 10, 0));
    EXPECT_FALSE(DorodHasNoBackupFlag(path.c_str()));
    // Removed with the services: the flags no longer reach the file.
    services.Uninstall();
    EXPECT_TRUE(local.SetFileFlags(entry, 10, 10));
    EXPECT_FALSE(DorodHasNoBackupFlag(path.c_str()));
    unlink(path.c_str());
    rmdir(folder);
}

TEST(HeadlessShellUserDefaults, StringsAreKeptUnderTheMangledKeyAndSynchronisedWholeToTheFile)
{
    const std::string folder = ::testing::TempDir() + std::to_string(getpid()) + "_headless_defaults_sync";
    ASSERT_EQ(system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str()), 0);
    const std::string path = folder + "/defaults.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "DorodGraphicsQuality=3\nname=old\n";
    }
    auto readFile = [&path] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    {
        HeadlessShellServices services;
        services.Install();
        ASSERT_TRUE(services.LoadUserDefaults(path.c_str()));
        EXPECT_EQ(PlayerPrefsGetString("name", "none"), "old");
        EXPECT_TRUE(PlayerPrefsSetString("@pilot", "Ace"));
        EXPECT_TRUE(PlayerPrefsSetString("a@b", "1"));
        EXPECT_EQ(PlayerPrefsGetString("_pilot", "none"), "Ace");
        EXPECT_EQ(PlayerPrefsGetString("a_b", "none"), "1");
        EXPECT_EQ(PlayerPrefsGetString("absent", nullptr), "");
        // Not written before the synchronisation.
        EXPECT_EQ(readFile(), "DorodGraphicsQuality=3\nname=old\n");
        PlayerPrefsSync();
        // A text set since that would read as a number on a plain line
        // says its kind.
        EXPECT_EQ(readFile(), "DorodGraphicsQuality=3\n_pilot=Ace\n@string a_b=1\nname=old\n");
        services.Uninstall();
    }
    {
        // The round trip: a new run reads what the last one wrote.
        HeadlessShellServices services;
        services.Install();
        ASSERT_TRUE(services.LoadUserDefaults(path.c_str()));
        EXPECT_EQ(PlayerPrefsGetString("@pilot", "none"), "Ace");
        EXPECT_EQ(PlayerPrefsGetInt("DorodGraphicsQuality", 0), 3);
        // A folder that is gone: the write fails, logged, and nothing else
        // changes.
        ASSERT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0);
        PlayerPrefsSetString("name", "new");
        LogCapture log;
        EXPECT_FALSE(services.SynchronizeUserDefaults());
        EXPECT_TRUE(log.Contains(LogType_Error, "could not be written"));
        services.Uninstall();
    }
    {
        // Without a file read, a set one is made, with its folders, at the
        // first write.
        HeadlessShellServices services;
        services.Install();
        const std::string preferences = folder + "/Library/Preferences";
        services.SetUserDefaultsFile((preferences + "/defaults.txt").c_str(), preferences.c_str());
        PlayerPrefsSync();
        EXPECT_FALSE(std::ifstream(preferences + "/defaults.txt").good());
        PlayerPrefsSetString("pilot", "Ace");
        PlayerPrefsSync();
        std::ifstream in(preferences + "/defaults.txt", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "pilot=Ace\n");
        services.Uninstall();
        ASSERT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0);
    }
}

// Texts a "key=value" line cannot hold raw are kept all the same: set,
// read back at once, written escaped and read back whole by the next run.
TEST(HeadlessShellUserDefaults, AnyTextSurvivesTheFile)
{
    const std::string folder = ::testing::TempDir() + std::to_string(getpid()) + "_headless_defaults_escapes";
    ASSERT_EQ(system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str()), 0);
    const std::string path = folder + "/defaults.txt";
    {
        std::ofstream out(path, std::ios::binary);
        // Written by hand: a lone backslash and an unknown escape read as typed.
        out << "path=C:\\games\\q\n";
    }
    struct Case
    {
        const char* key;
        const char* value;
        const char* line; // as the file holds it
    };
    const Case cases[] = {
        {"two", "lines\nhere", "two=lines\\nhere"},
        {"k=v", "x", "k\\ev=x"},
        {"#tag", "# not a comment", "\\#tag=# not a comment"},
        {" padded ", "  both ends  ", "\\spadded\\s=\\s both ends \\s"},
        {"tabs", "\tin\tand\r\n", "tabs=\\tin\\tand\\r\\n"},
        {"slash", "a\\n is not a line end", "slash=a\\\\n is not a line end"},
        {"", "empty key", "\\0=empty key"},
        {"empty", "", "empty="},
        {"same = sign", "a=b=c", "same \\e sign=a=b=c"},
    };
    {
        HeadlessShellServices services;
        services.Install();
        ASSERT_TRUE(services.LoadUserDefaults(path.c_str()));
        EXPECT_EQ(PlayerPrefsGetString("path", ""), "C:\\games\\q");
        for (const Case& c : cases)
        {
            EXPECT_TRUE(PlayerPrefsSetString(c.key, c.value)) << c.key;
            EXPECT_EQ(PlayerPrefsGetString(c.key, "missing"), c.value) << c.key;
        }
        PlayerPrefsSync();
        services.Uninstall();
    }
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const Case& c : cases)
        EXPECT_NE(file.find(std::string(c.line) + "\n"), std::string::npos) << c.line << " in\n" << file;
    {
        HeadlessShellServices services;
        services.Install();
        LogCapture log;
        ASSERT_TRUE(services.LoadUserDefaults(path.c_str()));
        EXPECT_EQ(log.Count(), 0u);
        for (const Case& c : cases)
            EXPECT_EQ(PlayerPrefsGetString(c.key, "missing"), c.value) << c.key;
        // The lone backslashes of the hand-written line went out doubled.
        EXPECT_EQ(PlayerPrefsGetString("path", ""), "C:\\games\\q");
        services.Uninstall();
    }
    ASSERT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0);
}

TEST(HeadlessShellUserDefaults, FileGivesWholeNumbersAndSkipsBadLines)
{
    // The process's own file: suites of other builds run side by side.
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_headless_user_defaults.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "# saved settings\n"
               "\n"
               "DorodGraphicsQuality = 3\r\n"
               "negative=-7\n"
               "text=high\n"
               "fraction=2.5\n"
               "huge=4294967296\n"
               "empty=\n"
               "no equals sign\n"
               "=5\n"
               "twice=1\n"
               "twice=2";
    }
    HeadlessShellServices services;
    services.Install();
    LogCapture log;
    ASSERT_TRUE(services.LoadUserDefaults(path.c_str()));
    EXPECT_TRUE(log.Contains(LogType_Error, "line 9 is not \"key=value\""));
    EXPECT_TRUE(log.Contains(LogType_Error, "line 10 is not \"key=value\""));
    EXPECT_EQ(log.Count(), 2u);

    struct Case
    {
        const char* key;
        int32_t expected;
    };
    const Case cases[] = {
        {"DorodGraphicsQuality", 3}, {"negative", -7}, {"text", 99}, {"fraction", 99},
        {"huge", 99},                {"empty", 99},    {"twice", 2}, {"absent", 99},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerPrefsGetInt(c.key, 99), c.expected) << c.key;
    EXPECT_EQ(PlayerPrefsGetInt(nullptr, 99), 99);

    // An unreadable file is refused and leaves no defaults behind.
    EXPECT_FALSE(services.LoadUserDefaults("/nonexistent/user_defaults.txt"));
    EXPECT_TRUE(log.Contains(LogType_Error, "User defaults '/nonexistent/user_defaults.txt' could not be read"));
    EXPECT_EQ(PlayerPrefsGetInt("DorodGraphicsQuality", 99), 99);
    services.Uninstall();
    std::remove(path.c_str());
}

// Typed values answer as the device's defaults do: integers and booleans
// read as integers (one beyond 32 bits does not, it would come back cut),
// doubles, texts of a typed line and arrays do not; only texts read as
// texts. Bad typed lines are logged and skipped; every kind survives the
// file's round trip.
TEST(HeadlessShellUserDefaults, TypedValuesKeepTheirKindThroughTheFile)
{
    const std::string folder = ::testing::TempDir() + std::to_string(getpid()) + "_headless_defaults_typed";
    ASSERT_EQ(system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str()), 0);
    const std::string path = folder + "/defaults.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "@integer level=7\n"
               "@integer big=4294967296\n"
               "@integer negative = -2147483648\n"
               "@boolean on=true\n"
               "@boolean off=0\n"
               "@double ratio=2.5\n"
               "@string digits=12\n"
               "plain=12\n"
               "@array AppleLanguages=fr-CA, en\n"
               "@array list=a\\cb, c ,\\0\n"
               "@integer fraction=1.5\n"
               "@boolean maybe=yes\n"
               "@double nothing=nan\n"
               "@float f=1\n"
               "@integer\n"
               "@integer =3\n";
    }
    struct Case
    {
        const char* key;
        int32_t integer; // 99: no integer
        const char* text; // null: no text
    };
    const Case cases[] = {
        {"level", 7, nullptr},       {"big", 99, nullptr},   {"negative", INT32_MIN, nullptr},
        {"on", 1, nullptr},          {"off", 0, nullptr},    {"ratio", 99, nullptr},
        {"digits", 99, "12"},        {"plain", 12, "12"},    {"AppleLanguages", 99, nullptr},
        {"list", 99, nullptr},       {"fraction", 99, nullptr}, {"maybe", 99, nullptr},
    };
    auto checkAll = [&cases](HeadlessShellServices& services, const char* when) {
        for (const Case& c : cases)
        {
            EXPECT_EQ(PlayerPrefsGetInt(c.key, 99), c.integer) << c.key << when;
            EXPECT_EQ(PlayerPrefsGetString(c.key, "none"), c.text != nullptr ? c.text : "none") << c.key << when;
        }
        EXPECT_EQ(services.GetPreferredLanguage(), "fr-CA") << when;
    };
    {
        HeadlessShellServices services;
        services.Install();
        LogCapture log;
        ASSERT_TRUE(services.LoadUserDefaults(path.c_str()));
        for (int line = 11; line <= 16; ++line)
            EXPECT_TRUE(log.Contains(LogType_Error, Format("defaults.txt' line %d ", line).c_str())) << line;
        EXPECT_EQ(log.Count(), 6u);
        checkAll(services, " as read");
        // A change, so that the file is written.
        PlayerPrefsSetString("moved", "x");
        PlayerPrefsSync();
        services.Uninstall();
    }
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "@array AppleLanguages=fr-CA,en\n"
              "@integer big=4294967296\n"
              "@string digits=12\n"
              "@integer level=7\n"
              "@array list=a\\cb,c,\\0\n"
              "moved=x\n"
              "@integer negative=-2147483648\n"
              "@boolean off=false\n"
              "@boolean on=true\n"
              "plain=12\n"
              "@double ratio=2.5\n");
    {
        HeadlessShellServices services;
        services.Install();
        LogCapture log;
        ASSERT_TRUE(services.LoadUserDefaults(path.c_str()));
        EXPECT_EQ(log.Count(), 0u);
        checkAll(services, " after the round trip");
        // A text replaces an integer's kind.
        PlayerPrefsSetString("level", "high");
        EXPECT_EQ(PlayerPrefsGetInt("level", 99), 99);
        EXPECT_EQ(PlayerPrefsGetString("level", "none"), "high");
        services.Uninstall();
    }
    ASSERT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0);
}

// The language fallback families: the preferred language from the user
// defaults, the Korean and Chinese orders, and the list the fonts read.
TEST(HeadlessShellUserDefaults, PreferredLanguageOrdersTheFallbackFamilies)
{
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_headless_languages.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "AppleLanguages = ko-KR , en\n";
    }
    const char* saved = std::getenv("LANG");
    const std::string savedLang = saved != nullptr ? saved : "";
    HeadlessShellServices services;
    // Without "AppleLanguages": the locale's language.
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(services.GetPreferredLanguage(), "de-DE");
    unsetenv("LANG");
    EXPECT_EQ(services.GetPreferredLanguage(), "");
    if (saved != nullptr)
        setenv("LANG", savedLang.c_str(), 1);
    ASSERT_TRUE(services.LoadUserDefaults(path.c_str()));
    EXPECT_EQ(services.GetPreferredLanguage(), "ko-KR");
    std::remove(path.c_str());

    struct Case
    {
        const char* language;
        std::vector<std::string> first;
    };
    const Case cases[] = {
        {"", {"Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "Apple SD Gothic Neo"}},
        {"en-GB", {"Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "Apple SD Gothic Neo"}},
        {"ko-KR", {"Apple SD Gothic Neo", "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC"}},
        {"zh-Hant", {"Heiti TC", "Heiti SC", "Hiragino Kaku Gothic ProN", "Apple SD Gothic Neo"}},
    };
    for (const Case& c : cases)
    {
        const std::vector<std::string> names = MakeLanguageFallbackFontNames(c.language);
        ASSERT_EQ(names.size(), 18u) << c.language;
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4), c.first) << c.language;
        EXPECT_EQ(names[4], ".Sukhumvit Set UI");
        EXPECT_EQ(names.back(), ".LastResort");
    }

    // The fonts' default names take the list before "LastResort".
    InstallLanguageFallbackFonts("zh-Hans");
    const dynamic_array<core::string>& defaults = TextRendering::GetDefaultFontNames();
    ASSERT_EQ(defaults.size(), 9u + 18u + 1u);
    EXPECT_STREQ(defaults[9].c_str(), "Heiti TC");
    EXPECT_STREQ(defaults[9 + 17].c_str(), ".LastResort");
    EXPECT_STREQ(defaults.back().c_str(), "LastResort");
    UninstallLanguageFallbackFonts();
    EXPECT_EQ(TextRendering::GetDefaultFontNames().size(), 10u);
}
// The system language takes the first "AppleLanguages" entry before LANG,
// and LANG's locale name as a language code (script and region kept).
TEST(HeadlessShellUserDefaults, SystemLanguagePrefersAppleLanguagesOverTheLocale)
{
    const char* saved = std::getenv("LANG");
    const std::string savedLang = saved != nullptr ? saved : "";
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_headless_system_language.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "AppleLanguages = zh-Hant-TW , en\n";
    }
    setenv("LANG", "fr_FR.UTF-8", 1);
    {
        HeadlessShellServices services;
        ASSERT_TRUE(services.LoadUserDefaults(path.c_str()));
        EXPECT_EQ(services.GetSystemLanguage(), 41);
    }
    std::remove(path.c_str());

    struct Case
    {
        const char* lang;
        int32_t language;
    };
    const Case cases[] = {{"zh_TW.UTF-8", 41}, {"zh_CN", 6}, {"nb_NO@euro", 26}, {"fr", 14}, {"C.UTF-8", 42}};
    for (const Case& c : cases)
    {
        setenv("LANG", c.lang, 1);
        HeadlessShellServices services;
        EXPECT_EQ(services.GetSystemLanguage(), c.language) << c.lang;
    }
    if (saved != nullptr)
        setenv("LANG", savedLang.c_str(), 1);
    else
        unsetenv("LANG");
}
} // namespace
