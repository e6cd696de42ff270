/*
 * Answers option queries by scanning the stored argument vector afresh on each call. SetupArgv has
 * to run first: it stores the vector, then derives the cached flags and the stack-trace setting
 * through the same query functions that other callers use. FindOption picks the argument an option
 * name refers to, IsValue decides what may follow it, and the value getters combine the two.
 */
#include "Runtime/Utilities/CommandLine.h"

#include "Runtime/Utilities/Log.h"

#include <cstring>

namespace
{
// Set once by the program entry before other threads exist, read afterwards.
int s_Argc = 0;
const char* const* s_Argv = nullptr;
bool s_IsBatchmode = false;
bool s_IsTestRun = false;
bool s_IsAutomated = false;

char ToLowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether argument is '-' followed by name, ASCII case-insensitively (the
// locale plays no part).
bool IsOption(const char* argument, const char* name)
{
    if (argument == nullptr || argument[0] != '-')
        return false;
    const char* a = argument + 1;
    const char* b = name;
    while (*a != '\0' && *b != '\0')
    {
        if (ToLowerAscii(*a) != ToLowerAscii(*b))
            return false;
        ++a;
        ++b;
    }
    // Both strings must end together, so "batch" and "batchmodes" both miss "-batchmode".
    return *a == '\0' && *b == '\0';
}

// A value is non-empty and does not begin with '-', or is '-' alone, or '-'
// followed by a digit (a negative number).
bool IsValue(const char* argument)
{
    if (argument == nullptr || argument[0] == '\0')
        return false;
    if (argument[0] != '-')
        return true;
    // Just the character after the dash is tested: "-3" and "-9x" are values, "-.5" is an option.
    return argument[1] == '\0' || (argument[1] >= '0' && argument[1] <= '9');
}

// Returns the first match, so both value getters ignore a repeated option.
int FindOption(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int i = 0; i < s_Argc; ++i)
    {
        if (IsOption(s_Argv[i], name))
            return i;
    }
    return -1;
}
} // namespace

void SetupArgv(int argc, const char* const* argv)
{
    if (argc < 0 || (argc > 0 && argv == nullptr))
    {
        LogString("SetupArgv: invalid argument vector; the command line is left empty", __FILE__, __LINE__,
                  kLogModeError);
        argc = 0;
        argv = nullptr;
    }
    // Stored before the flags are derived, because HasCommandLineArgument scans these two
    // variables.
    s_Argc = argc;
    s_Argv = argv;
    s_IsBatchmode = HasCommandLineArgument("batchmode");
    s_IsTestRun = HasCommandLineArgument("runTests") || HasCommandLineArgument("runEditorTests");
    s_IsAutomated = HasCommandLineArgument("automated");

    if (HasCommandLineArgument("stackTraceLogType"))
    {
        // Exact case: "full" or "none" change nothing.
        core::string value = GetFirstValueForArgument("stackTraceLogType");
        if (value == "None")
            SetAllStackTraceLogTypes(0);
        else if (value == "ScriptOnly")
            SetAllStackTraceLogTypes(1);
        else if (value == "Full")
            SetAllStackTraceLogTypes(2);
    }
}

bool HasCommandLineArgument(const char* name)
{
    return FindOption(name) >= 0;
}

std::vector<core::string> GetValuesForArgument(const char* name)
{
    std::vector<core::string> values;
    int option = FindOption(name);
    if (option < 0)
        return values;
    values.reserve(static_cast<size_t>(s_Argc));
    // For "-opt 12 -3 - -other 5" the values of "opt" are "12", "-3" and "-"; "-other" ends the
    // loop.
    for (int i = option + 1; i < s_Argc && IsValue(s_Argv[i]); ++i)
        values.emplace_back(s_Argv[i], kMemString);
    return values;
}

core::string GetFirstValueForArgument(const char* name)
{
    int option = FindOption(name);
    if (option >= 0 && option + 1 < s_Argc && IsValue(s_Argv[option + 1]))
        return core::string(s_Argv[option + 1], kMemString);
    return core::string(kMemString);
}

bool IsBatchmode()
{
    return s_IsBatchmode;
}

void SetIsBatchmode(bool value)
{
    // Changes the cached flag alone: HasCommandLineArgument("batchmode") still answers from the
    // arguments, and a later SetupArgv overwrites the flag.
    s_IsBatchmode = value;
}

bool IsInteractiveSession()
{
    return !s_IsBatchmode && !s_IsAutomated && !s_IsTestRun;
}

int GetArgc()
{
    return s_Argc;
}

const char* const* GetArgv()
{
    return s_Argv;
}
