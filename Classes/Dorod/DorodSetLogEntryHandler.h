// The shell's hook into the engine console.
#pragma once

#include "Runtime/Utilities/Log.h"

// Installs the shell's console handler (SetConsoleHandler): it receives
// (console channel, format, argument list) of every console print and answers
// whether the text is also written to standard output. Null removes it. Main
// thread, at start-up.
void DorodSetLogEntryHandler(ConsoleHandler handler);
