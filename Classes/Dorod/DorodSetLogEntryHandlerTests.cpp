/*
 * Checks that console text reaches an installed handler, and no longer does once null replaces it.
 */
#include "Classes/Dorod/DorodSetLogEntryHandler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
std::string s_Seen;
int s_Channel = -1;

bool ShellHandler(int32_t channel, const char* format, va_list args)
{
    char buffer[256];
    vsnprintf(buffer, sizeof(buffer), format, args);
    s_Seen += buffer;
    s_Channel = channel;
    // False keeps the text off standard output.
    return false;
}
}

TEST(DorodSetLogEntryHandler, InstallsTheConsoleHandler)
{
    s_Seen.clear();
    DorodSetLogEntryHandler(&ShellHandler);
    LogStringToConsole("to the shell", 0, "", 0, kLogModeWarning, 0, 0, nullptr);
    ConsolePrintf("and %s\n", "printf");
    DorodSetLogEntryHandler(nullptr);
    LogStringToConsole("not to the shell", 0, "", 0, 0, 0, 0, nullptr);
    EXPECT_EQ("to the shell (Filename:  Line: 0)\nand printf\n", s_Seen);
    // Each call overwrites the channel, so 5 is what the ConsolePrintf call, the last one handled,
    // passed.
    EXPECT_EQ(5, s_Channel);
}
