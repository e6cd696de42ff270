// The natives behind the managed classes that describe the application and
// its platform (Application, SystemInfo, Time, Screen, Display, Cursor, the
// iOS Device, notifications and ReplayKit), the logging classes (Debug,
// DebugLogHandler, DorodLogWriter, UnhandledExceptionHandler), Hash128 and
// AndroidJNIHelper. They read the player's managers, the graphics
// capabilities and the shell's services (Classes/Dorod/DorodShellServices.h);
// a manager that does not exist yet reads as zero and ignores what is stored.
// Main thread, except the log natives, which any thread may call.
#pragma once

#include <cstdint>

// Registers every native of this file once.
void RegisterInternalCalls_PlayerBindings();

// The mode flags a managed LogType is logged with: error 0x100, assert
// 0x200000, warning 0x200, log 0x400, exception 0x20000, any other value as
// assert; each combined with 0x4000. Pure.
int32_t LogTypeToLogModeFlags(int32_t logType);
