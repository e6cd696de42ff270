/*
 * Tests the option queries on small argument vectors handed to SetupArgv, which replaces
 * process-wide state. The fixture saves that state before each test and restores it afterwards, so
 * a test may call UseArguments as often as it likes. SetupArgv keeps the address it is given, so
 * the fixture holds the pointer array for as long as the test runs. Most checks are tables of
 * cases, each row installing its own command line before the queries run.
 */
#include "Runtime/Utilities/CommandLine.h"

#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Each test sets its own command line; the process's own one, its batch flag
// and the stack-trace settings come back afterwards.
class CommandLineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Argc = GetArgc();
        m_Argv = GetArgv();
        m_Batchmode = IsBatchmode();
        for (int type = 0; type < kStackTraceLogTypeCount; ++type)
            m_StackTrace[type] = GetStackTraceLogType(type);
    }
    void TearDown() override
    {
        // Has to come first: it recomputes the batch flag and may set the stack-trace types from
        // the restored arguments, so the saved values are written over its results.
        SetupArgv(m_Argc, m_Argv);
        SetIsBatchmode(m_Batchmode);
        for (int type = 0; type < kStackTraceLogTypeCount; ++type)
            SetStackTraceLogType(type, m_StackTrace[type]);
    }
    void UseArguments(std::vector<const char*> arguments)
    {
        // Moved into the member before the call, because the parameter's own storage would be gone
        // once this helper returns while the queries still read through the stored pointer.
        m_Arguments = std::move(arguments);
        SetupArgv(static_cast<int>(m_Arguments.size()), m_Arguments.data());
    }
    // Converts to std::string, which gtest can compare with the expected lists and print on
    // failure.
    static std::vector<std::string> Values(const char* name)
    {
        std::vector<std::string> result;
        for (const core::string& value : GetValuesForArgument(name))
            result.push_back(value.c_str());
        return result;
    }

    std::vector<const char*> m_Arguments;
    int m_Argc = 0;
    const char* const* m_Argv = nullptr;
    bool m_Batchmode = false;
    int32_t m_StackTrace[kStackTraceLogTypeCount] = {};
};

typedef std::vector<std::string> Texts;

} // namespace

TEST_F(CommandLineTest, OptionNamesCompareAsciiCaseInsensitively)
{
    // The near misses: "--automated" leaves "-automated" after its first dash, "-runtest" lacks
    // the final letter, and "runEditorTests" has no dash.
    UseArguments({"player", "-BATCHMODE", "-force-gfx-ST", "value", "--automated", "-runtest", "runEditorTests"});
    EXPECT_TRUE(HasCommandLineArgument("batchmode"));
    EXPECT_TRUE(HasCommandLineArgument("BatchMode"));
    EXPECT_TRUE(HasCommandLineArgument("force-gfx-st"));
    EXPECT_FALSE(HasCommandLineArgument("batch"));
    EXPECT_FALSE(HasCommandLineArgument("batchmodes"));
    EXPECT_FALSE(HasCommandLineArgument("automated"));
    EXPECT_FALSE(HasCommandLineArgument("runTests"));
    EXPECT_FALSE(HasCommandLineArgument("runEditorTests"));
    EXPECT_FALSE(HasCommandLineArgument("value"));
    // An empty name could match only a lone "-", which this command line does not contain.
    EXPECT_FALSE(HasCommandLineArgument(""));
    EXPECT_FALSE(HasCommandLineArgument(nullptr));

    // The program name counts as an argument too.
    UseArguments({"-automated"});
    EXPECT_TRUE(HasCommandLineArgument("automated"));
}

TEST_F(CommandLineTest, ValuesFollowTheFirstOccurrence)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> arguments;
        Texts values;
    };
    const Case cases[] = {
        {"number, negative, dash, then an option",
         {"player", "-opt", "12", "-3", "-", "-other", "5"},
         {"12", "-3", "-"}},
        {"option as the last argument", {"player", "-opt"}, {}},
        {"second occurrence is not looked at", {"player", "-opt", "-x", "-opt", "1"}, {}},
        {"an empty argument ends the values", {"player", "-opt", "a", "", "b"}, {"a"}},
        {"dash and a non-digit is an option", {"player", "-opt", "-.5", "7"}, {}},
        {"plain words and paths", {"player", "-OPT", "one", "two/three", "-9x"}, {"one", "two/three", "-9x"}},
        {"absent option", {"player", "-other", "1"}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UseArguments(c.arguments);
        EXPECT_EQ(c.values, Values("opt"));
        core::string first = GetFirstValueForArgument("opt");
        // The single-value getter must agree with the head of the list, or be empty when the list
        // is, so one table covers both functions.
        EXPECT_EQ(c.values.empty() ? std::string() : c.values[0], std::string(first.c_str()));
        // The label is checked for the empty result too, which takes a different return path.
        EXPECT_EQ(kMemString, first.get_memory_label());
    }
}

TEST_F(CommandLineTest, FlagsAndInteractiveSession)
{
    struct Case
    {
        std::vector<const char*> arguments;
        bool batchmode;
        bool interactive;
    };
    // A test run or an automated run ends the interactive session without setting batch mode; a
    // bare "batchmode" without its dash changes neither.
    const Case cases[] = {
        {{"player"}, false, true},
        {{"player", "-batchmode"}, true, false},
        {{"player", "-runTests"}, false, false},
        {{"player", "-runEditorTests"}, false, false},
        {{"player", "-automated"}, false, false},
        {{"player", "-nographics", "batchmode"}, false, true},
    };
    for (const Case& c : cases)
    {
        // The last argument is the one that tells the rows apart, so it names the case.
        SCOPED_TRACE(c.arguments.back());
        UseArguments(c.arguments);
        EXPECT_EQ(c.batchmode, IsBatchmode());
        EXPECT_EQ(c.interactive, IsInteractiveSession());
    }

    // The setter is enough by itself, since IsInteractiveSession reads the cached flag and not the
    // arguments.
    UseArguments({"player"});
    SetIsBatchmode(true);
    EXPECT_TRUE(IsBatchmode());
    EXPECT_FALSE(IsInteractiveSession());
}

TEST_F(CommandLineTest, StackTraceLogTypeTakesExactValuesOnly)
{
    struct Case
    {
        const char* value;
        int32_t expected; // -1: unchanged
    };
    const Case cases[] = {{"None", 0}, {"ScriptOnly", 1}, {"Full", 2},   {"full", -1},
                          {"none", -1}, {"2", -1},        {nullptr, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(no value)");
        // Two different starting values: if a refused value were still applied to all types alike,
        // at least one of the two would change.
        SetStackTraceLogType(LogType_Error, 1);
        SetStackTraceLogType(LogType_Log, 0);
        if (c.value != nullptr)
            UseArguments({"player", "-stackTraceLogType", c.value});
        else
            UseArguments({"player", "-stackTraceLogType"});
        if (c.expected >= 0)
        {
            // An accepted value must reach all log types, not just the two seeded above.
            for (int type = 0; type < kStackTraceLogTypeCount; ++type)
                EXPECT_EQ(c.expected, GetStackTraceLogType(type)) << "type " << type;
        }
        else
        {
            EXPECT_EQ(1, GetStackTraceLogType(LogType_Error));
            EXPECT_EQ(0, GetStackTraceLogType(LogType_Log));
        }
    }
}

TEST_F(CommandLineTest, BrokenArgumentVectorsAreLoggedAndSafe)
{
    // Constructed before the bad calls so that it is there to count their messages, one for each
    // call.
    LogCapture log;
    SetupArgv(-1, nullptr);
    EXPECT_EQ(0, GetArgc());
    SetupArgv(3, nullptr);
    EXPECT_EQ(0, GetArgc());
    EXPECT_FALSE(HasCommandLineArgument("batchmode"));
    EXPECT_EQ(2u, log.Count(LogType_Error, "SetupArgv: invalid argument vector; the command line is left empty"));

    // Null entries never match and end a value list.
    UseArguments({"player", nullptr, "-opt", "1", nullptr, "2"});
    EXPECT_TRUE(HasCommandLineArgument("opt"));
    // "-opt" is at index 2 and its value at 3; the null at 4 ends the list, so "2" is not reached.
    EXPECT_EQ(Texts{"1"}, Values("opt"));

    // An empty vector may hand over a null pointer, which SetupArgv accepts with a count of 0.
    UseArguments({});
    EXPECT_FALSE(HasCommandLineArgument("opt"));
    EXPECT_TRUE(GetFirstValueForArgument("opt").empty());
}
