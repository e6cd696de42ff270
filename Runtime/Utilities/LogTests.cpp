/*
 * Tests the log by its outputs: a capturing console handler stores each console line with its
 * channel and format, other recorders store what callbacks and listeners receive, and the tests
 * compare the stored texts exactly. The recorders are plain functions, so they write to file-level
 * variables that outlive a test and must be cleared where old content would disturb a count. The
 * fixture installs the handler and afterwards puts the process-wide settings back, which keeps the
 * tests independent of their order.
 */
#include "Runtime/Utilities/Log.h"

#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/StringFormat.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Holds the raw format beside the finished text, so that a test can check that the handler
// receives the format unexpanded.
struct ConsoleLine
{
    int32_t channel;
    std::string format;
    std::string text;
};

std::vector<ConsoleLine> s_ConsoleLines;
// What the handler answers. False keeps the text off the console stream; the stream test switches
// it to true to let text through.
bool s_HandlerAnswer = false;

bool CapturingConsoleHandler(int32_t channel, const char* format, va_list args)
{
    char buffer[4096];
    // Text beyond 4,095 characters would be cut here. The longest line these tests print is 1,023
    // characters and a newline.
    vsnprintf(buffer, sizeof(buffer), format, args);
    s_ConsoleLines.push_back({channel, format, buffer});
    return s_HandlerAnswer;
}

std::string ReadWholeStream(FILE* stream)
{
    std::string text;
    // After writing, the position stands at the end, and the C library requires a reposition
    // between writing to a stream and reading from it.
    rewind(stream);
    char buffer[512];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), stream)) > 0)
        text.append(buffer, got);
    return text;
}

// Installs the capturing console handler and restores the log's process-wide
// settings afterwards, so tests cannot leak settings into each other.
class LogConsoleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_ConsoleLines.clear();
        s_HandlerAnswer = false;
        // Saved before the test body can change them, because TearDown writes the same six values
        // back.
        for (int i = 0; i < kStackTraceLogTypeCount; ++i)
            m_SavedSettings[i] = GetStackTraceLogType(i);
        SetConsoleHandler(&CapturingConsoleHandler);
    }

    void TearDown() override
    {
        // TearDown also runs when an ASSERT ends the test body early, so these three hooks do not
        // stay installed for the next test.
        SetConsoleHandler(nullptr);
        SetScriptingStackTraceCallback(nullptr);
        SetFinalLogEntryHandler(nullptr);
        for (int i = 0; i < kStackTraceLogTypeCount; ++i)
            SetStackTraceLogType(i, m_SavedSettings[i]);
    }

    int32_t m_SavedSettings[kStackTraceLogTypeCount];
};
}

TEST_F(LogConsoleTest, InitialStackTraceSettings)
{
    // Indexed by log type: only index 3, LogType_Log, starts at 0. The saved copy is compared
    // because SetUp read it before this test could change anything.
    const int32_t expected[kStackTraceLogTypeCount] = {1, 1, 1, 0, 1, 1};
    for (int i = 0; i < kStackTraceLogTypeCount; ++i)
        EXPECT_EQ(expected[i], m_SavedSettings[i]) << "log type " << i;
}

TEST_F(LogConsoleTest, ModeWordSelectsTypeChannelAndForm)
{
    // The long form is "%s %s(%sFilename: %s Line: %i)%s"; with the initial
    // settings every type but log has a non-zero setting and so prints it.
    struct Case
    {
        int32_t mode;
        LogType type;
        int32_t channel;
        bool longForm;
    };
    // Type and channel are decided by different bits, so they need not agree: 0x1000 is a warning
    // but prints on channel 0, while 0x80 is a warning on channel 2. 0x20100 also holds the error
    // bit 0x100, yet the exception bit wins.
    const Case cases[] = {
        {0x20100, LogType_Exception, 0, true}, {1, LogType_Error, 0, true},      {17, LogType_Error, 0, true},
        {0x8011, LogType_Error, 0, true},      {2, LogType_Assert, 1, true},     {512, LogType_Warning, 2, true},
        {0x80, LogType_Warning, 2, true},      {0x1000, LogType_Warning, 0, true}, {0, LogType_Log, 0, false},
        {4, LogType_Log, 3, false},            {0x400, LogType_Log, 3, false},   {0x100, LogType_Error, 0, true},
        {0x200000, LogType_Assert, 1, true},   {0x100000, LogType_Error, 0, true},
    };
    for (const Case& c : cases)
    {
        s_ConsoleLines.clear();
        // Made anew for each case, so the count of 1 below covers this case's entry alone.
        LogCapture capture;
        LogStringToConsole("the message", 0, "File.cpp", 12, c.mode, 7, 0, nullptr);
        EXPECT_EQ(c.type, LogTypeFromMode(c.mode)) << "mode " << c.mode;
        ASSERT_EQ(1u, capture.Count()) << "mode " << c.mode;
        EXPECT_EQ(c.type, capture.Entries()[0].type) << "mode " << c.mode;
        EXPECT_EQ(7, capture.Entries()[0].instanceID);
        ASSERT_EQ(1u, s_ConsoleLines.size()) << "mode " << c.mode;
        EXPECT_EQ(c.channel, s_ConsoleLines[0].channel) << "mode " << c.mode;
        EXPECT_EQ(c.longForm ? "the message (Filename: File.cpp Line: 12)\n" : "the message\n", s_ConsoleLines[0].text)
            << "mode " << c.mode;
    }
}

TEST_F(LogConsoleTest, LongAndShortFormsFollowSettingAndModeBits)
{
    // With both settings at 0 the setting no longer asks for the long form, so the mode bits alone
    // decide it.
    SetStackTraceLogType(LogType_Error, kStackTraceLogNone);
    SetStackTraceLogType(LogType_Exception, kStackTraceLogNone);
    LogStringToConsole("plain", 0, "F.cpp", 3, kLogModeError, 0, 0, nullptr);
    // 0x201 carries an error bit and a warning bit. Error is matched first, so the setting
    // consulted is still the error one.
    LogStringToConsole("forced long", 0, "F.cpp", 4, kLogModeError | 0x200, 0, 0, nullptr);
    LogStringToConsole("numbered", 5, "F.cpp", 5, kLogModeError | 0x100, 0, 0, nullptr);
    // A line break in the message moves the place to a line of its own and adds a blank line after
    // it.
    LogStringToConsole("line one\nline two", 0, "F.cpp", 6, kLogModeError | 0x100, 0, 0, nullptr);
    // The exception bit alone does not force the long form here; bit 0x100 in 0x20100 does.
    LogStringToConsole("thrown", 0, "F.cpp", 7, 0x20100, 0, 0, nullptr);
    ASSERT_EQ(5u, s_ConsoleLines.size());
    EXPECT_EQ("plain\n", s_ConsoleLines[0].text);
    EXPECT_EQ("forced long (Filename: F.cpp Line: 4)\n", s_ConsoleLines[1].text);
    EXPECT_EQ("numbered (Error: 5 Filename: F.cpp Line: 5)\n", s_ConsoleLines[2].text);
    EXPECT_EQ("line one\nline two \n(Filename: F.cpp Line: 6)\n\n", s_ConsoleLines[3].text);
    EXPECT_EQ("thrown (Filename: F.cpp Line: 7)\n", s_ConsoleLines[4].text);
}

TEST_F(LogConsoleTest, FullSettingAttachesThePlatformStackTraceText)
{
    SetStackTraceLogType(LogType_Warning, kStackTraceLogFull);
    LogStringToConsole("warned", 0, "W.cpp", 9, kLogModeWarning, 0, 0, nullptr);
    ASSERT_EQ(1u, s_ConsoleLines.size());
    // The stack trace text follows the message on a new line, so the entry takes the multi-line
    // layout although the message is a single line.
    EXPECT_EQ("warned\nStacktrace is not supported on this platform. \n(Filename: W.cpp Line: 9)\n\n",
              s_ConsoleLines[0].text);

    // Bit 0x40000 keeps both stack traces empty whatever the setting.
    s_ConsoleLines.clear();
    // Without a trace the single-line layout returns. The place is still printed, because the
    // setting is not 0 and 512 is itself one of the long-form bits.
    LogStringToConsole("warned", 0, "W.cpp", 9, kLogModeWarning | kLogModeDontExtractStacktrace, 0, 0, nullptr);
    ASSERT_EQ(1u, s_ConsoleLines.size());
    EXPECT_EQ("warned (Filename: W.cpp Line: 9)\n", s_ConsoleLines[0].text);
}

namespace
{
// The two traces differ, so a test can tell which output uses which. The file name is built from
// the message, which shows that the message reaches the callback.
void ScriptStackTrace(const char* message, core::string& stripped, core::string& full, int32_t, core::string& file,
                      int32_t& line, int32_t, int32_t)
{
    stripped.assign("at Script.Update()");
    full.assign("at Script.Update() [0x0001]");
    file.assign(Format("Assets/%s.cs", message).c_str());
    line = 42;
}

std::string s_FinalText;
void RecordFinalText(const char* text, int32_t, const char*, int32_t, int32_t, int32_t, int32_t, void*)
{
    s_FinalText = text;
}
}

TEST_F(LogConsoleTest, ScriptingCallbackFillsTracesAndReplacesPlace)
{
    SetScriptingStackTraceCallback(&ScriptStackTrace);
    SetFinalLogEntryHandler(&RecordFinalText);
    LogCapture capture;
    LogStringToConsole("Player", 0, "Engine.cpp", 1, kLogModeError, 0, 0, nullptr);
    ASSERT_EQ(1u, s_ConsoleLines.size());
    // The console prints the full trace with the script's file and line in place of Engine.cpp and
    // 1.
    EXPECT_EQ("Player\nat Script.Update() [0x0001] \n(Filename: Assets/Player.cs Line: 42)\n\n", s_ConsoleLines[0].text);
    EXPECT_EQ(42, capture.Entries()[0].line);
    // The final handler gets the stripped trace, without the [0x0001] part and without the place.
    EXPECT_EQ("Player\nat Script.Update()", s_FinalText);

    // The log type's setting 0 skips the callback.
    s_ConsoleLines.clear();
    LogStringToConsole("Plain", 0, "Engine.cpp", 2, 0, 0, 0, nullptr);
    EXPECT_EQ("Plain\n", s_ConsoleLines[0].text);
}

TEST_F(LogConsoleTest, AssertHandlerTextIsPrefixed)
{
    // The prefix belongs to the handler text, so the final handler is what shows it.
    SetFinalLogEntryHandler(&RecordFinalText);
    LogStringToConsole("x > 0", 0, "A.cpp", 1, kLogModeAssert, 0, 0, nullptr);
    EXPECT_EQ("Assertion failed: x > 0", s_FinalText);
    ASSERT_EQ(1u, s_ConsoleLines.size());
    EXPECT_EQ(1, s_ConsoleLines[0].channel);
    // The console text itself is not prefixed.
    EXPECT_EQ("x > 0 (Filename: A.cpp Line: 1)\n", s_ConsoleLines[0].text);
}

namespace
{
std::vector<std::string> s_ListenerTexts;
void RecordListenerText(LogType, const char* text, void*)
{
    s_ListenerTexts.push_back(text);
}
}

TEST_F(LogConsoleTest, ListenersReceiveTheFinishedTexts)
{
    // The list outlives a test run, so it is emptied in case the test is repeated in one process.
    s_ListenerTexts.clear();
    AddLogListener(&RecordListenerText, nullptr);
    LogStringToConsole("numbered", 3, "", 0, kLogModeError, 0, 0, nullptr);
    LogStringToConsole("checked", 0, "", 0, kLogModeAssert, 0, 0, nullptr);
    LogStringToConsole("said", 0, "", 0, 0, 0, 0, nullptr);
    RemoveLogListener(&RecordListenerText, nullptr);
    // Logged after the removal, so a fourth text in the list would mean that the listener was
    // still called.
    LogStringToConsole("unheard", 0, "", 0, 0, 0, 0, nullptr);
    const std::vector<std::string> expected = {"numbered (Error: 3)\n\n", "Assertion failed: checked\n\n", "said\n\n"};
    EXPECT_EQ(expected, s_ListenerTexts);
    CleanupLogListeners();
}

TEST_F(LogConsoleTest, HandlerAnswerDecidesWhetherTheStreamGetsTheText)
{
    FILE* stream = tmpfile();
    ASSERT_NE(nullptr, stream);
    FILE* previous = SetConsoleStream(stream);

    // A message with conversion characters reaches both as text, untouched.
    s_HandlerAnswer = true;
    // If the message were used as a format, %s and %n would each take an argument that was never
    // passed.
    LogStringToConsole("100% %s %n done", 0, "", 0, 0, 0, 0, nullptr);
    ConsolePrintf("value %d\n", 17);
    s_HandlerAnswer = false;
    ConsolePrintf("suppressed %d\n", 18);

    // The stream is taken back before it is read and closed, so no later print can reach a closed
    // file.
    SetConsoleStream(previous);
    // The suppressed line is missing here although the handler received it, as the third captured
    // line below shows.
    EXPECT_EQ("100% %s %n done\nvalue 17\n", ReadWholeStream(stream));
    fclose(stream);

    ASSERT_EQ(3u, s_ConsoleLines.size());
    EXPECT_EQ("100% %s %n done\n", s_ConsoleLines[0].text);
    EXPECT_EQ(5, s_ConsoleLines[1].channel);
    EXPECT_EQ("value %d\n", s_ConsoleLines[1].format);
    EXPECT_EQ("value 17\n", s_ConsoleLines[1].text);
    EXPECT_EQ("suppressed 18\n", s_ConsoleLines[2].text);
}

namespace
{
int s_NestingCalls = 0;
// Logs on every call and has no stop of its own; the log's nesting limit is what ends the
// recursion.
void LogAgainFromCallback(const LogEntry&, LogType, bool)
{
    ++s_NestingCalls;
    LogStringToConsole("nested", 0, "", 0, 0, 0, 0, nullptr);
}
}

TEST_F(LogConsoleTest, ThirdNestingLevelIsDropped)
{
    s_NestingCalls = 0;
    RegisterLogEntryCallback(&LogAgainFromCallback);
    LogStringToConsole("outer", 0, "", 0, 0, 0, 0, nullptr);
    // Removed before the first check, so a failed ASSERT cannot leave a callback that logs again
    // for every entry.
    UnregisterLogEntryCallback(&LogAgainFromCallback);
    // outer's callback logs "nested" (printed); nested's callback logs again,
    // and that third level is dropped before its callbacks or printing.
    EXPECT_EQ(2, s_NestingCalls);
    ASSERT_EQ(2u, s_ConsoleLines.size());
    // The inner entry comes first because an entry's callbacks run before the entry itself is
    // printed.
    EXPECT_EQ("nested\n", s_ConsoleLines[0].text);
    EXPECT_EQ("outer\n", s_ConsoleLines[1].text);
}

TEST_F(LogConsoleTest, PrintLinesCutsAndSplits)
{
    struct Case
    {
        std::string text;
        int maxLength;
        std::vector<size_t> pieces;
    };
    // 3,000 characters make 1,023 + 1,023 + 954, and a maxLength of 0 falls back to 1,023. Runs of
    // \r and \n produce no empty pieces, so text made only of them prints nothing.
    const Case cases[] = {
        {std::string(3000, 'x'), -1, {1023, 1023, 954}},
        {std::string(10, 'x'), 0, {10}},
        {"\r\n\nab\r\ncde\n\nf", -1, {2, 3, 1}},
        {"abcdefg\nhi", 3, {3, 3, 1, 2}},
        {"\n\r\n", -1, {}},
    };
    for (const Case& c : cases)
    {
        s_ConsoleLines.clear();
        PrintLines(c.text.c_str(), c.maxLength);
        ASSERT_EQ(c.pieces.size(), s_ConsoleLines.size()) << c.text.substr(0, 20);
        for (size_t i = 0; i < c.pieces.size(); ++i)
        {
            // The extra character is the newline printed after each piece.
            EXPECT_EQ(c.pieces[i] + 1, s_ConsoleLines[i].text.size());
            EXPECT_EQ('\n', s_ConsoleLines[i].text.back());
        }
    }
    s_ConsoleLines.clear();
    PrintLines("abcdefg\nhi", 3);
    ASSERT_EQ(4u, s_ConsoleLines.size());
    EXPECT_EQ("abc\n", s_ConsoleLines[0].text);
    EXPECT_EQ("def\n", s_ConsoleLines[1].text);
    EXPECT_EQ("g\n", s_ConsoleLines[2].text);
    EXPECT_EQ("hi\n", s_ConsoleLines[3].text);
}

TEST_F(LogConsoleTest, SetAllAndBadTypes)
{
    SetAllStackTraceLogTypes(kStackTraceLogFull);
    for (int i = 0; i < kStackTraceLogTypeCount; ++i)
        EXPECT_EQ(kStackTraceLogFull, GetStackTraceLogType(i));
    // Types just outside 0..5 must be ignored on writing, and reading type 6 gives None. Type 5
    // still being Full shows that the neighbouring entry was not overwritten.
    SetStackTraceLogType(6, kStackTraceLogNone);
    SetStackTraceLogType(-1, kStackTraceLogNone);
    EXPECT_EQ(kStackTraceLogNone, GetStackTraceLogType(6));
    EXPECT_EQ(kStackTraceLogFull, GetStackTraceLogType(5));
}

TEST_F(LogConsoleTest, NullTextsAreEmpty)
{
    LogCapture capture;
    LogStringToConsole(nullptr, 0, nullptr, 1, kLogModeError, 0, 0, nullptr);
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("", capture.Entries()[0].message);
    // The empty message leaves the leading space and the empty file the double space: the long
    // form is kept even with nothing to show.
    EXPECT_EQ(" (Filename:  Line: 1)\n", s_ConsoleLines[0].text);
}

TEST(Log, EngineVersionText)
{
    EXPECT_STREQ("2017.2.3z3 (726d0ad4idaz)", GetEngineVersionText());
}
