// The process's command line, kept as the argument vector the program entry
// was given and queried by option name ("-name", ASCII case-insensitive).
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <vector>

// Stores the argument vector (the strings are used in place, not copied; they
// must outlive every query, which the process's own arguments do) and sets the
// batch-mode, test-run and automated-run flags from it. "-stackTraceLogType"
// with a first value of "None", "ScriptOnly" or "Full" (exact case) sets the
// stack-trace setting of every log type to 0, 1 or 2; any other value changes
// nothing. A negative count, or a null vector with a positive count, is logged
// as an error and leaves an empty command line; null entries never match an
// option and are no value. Called once by the program entry on the main thread
// before other threads exist; allocates nothing.
void SetupArgv(int argc, const char* const* argv);

// True when some argument (the program name included) is '-' followed by name,
// compared ASCII case-insensitively. A null name is false. Any thread once
// SetupArgv has run; allocates nothing, so the memory manager may call it
// before its allocators are routed.
bool HasCommandLineArgument(const char* name);

// The values that follow the first argument equal to "-" + name: each following
// argument that is non-empty and does not begin with '-', or is '-' alone, or
// '-' followed by an ASCII digit, up to the first that is not a value. Later
// occurrences of the option are not looked at. Empty when the option is absent
// or has no value. The list (global new, label 9) reserves room for the
// argument count; its strings are copies under label 68. Any thread.
std::vector<core::string> GetValuesForArgument(const char* name);

// The first of GetValuesForArgument (name), else the empty string. The result
// is a copy under label 68 (inline, so without allocation, up to 15
// characters). Any thread; works before the memory manager routes its labels.
core::string GetFirstValueForArgument(const char* name);

// The batch-mode flag ("-batchmode"); the iOS shell may set it. Main thread.
bool IsBatchmode();
void SetIsBatchmode(bool value);

// True when none of batch mode, test run ("-runTests" or "-runEditorTests") and
// automated run ("-automated") is set.
bool IsInteractiveSession();

// The stored argument vector (count 0 and null before SetupArgv).
int GetArgc();
const char* const* GetArgv();
