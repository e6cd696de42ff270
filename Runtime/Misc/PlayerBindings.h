// The natives behind the managed classes that describe the application and
// its platform (Application, SystemInfo, Time, Screen, Display, Cursor, the
// iOS Device, notifications and ReplayKit), the logging classes (Debug,
// DebugLogHandler, DorodLogWriter, UnhandledExceptionHandler), Hash128 and
// AndroidJNIHelper. They read the player's managers, the graphics
// capabilities and the shell's services (Classes/Dorod/DorodShellServices.h);
// a manager that does not exist yet reads as zero and ignores what is stored.
// Main thread, except the log natives, which any thread may call.
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

// Registers every native of this file once.
void RegisterInternalCalls_PlayerBindings();

// The mode flags a managed LogType is logged with: error 0x100, assert
// 0x200000, warning 0x200, log 0x400, exception 0x20000, any other value as
// assert; each combined with 0x4000. Pure.
int32_t LogTypeToLogModeFlags(int32_t logType);

// The status callback of a screen-recording broadcast that the shell keeps
// while the broadcast starts: the scripting domain and a strong handle to the
// managed callback object (label ScriptingBindings).
struct BroadcastStatusCallback;
// A holder for callback (null gives a holder without a target). Main thread.
BroadcastStatusCallback* CreateBroadcastStatusCallback(ScriptingObjectPtr callback);
// Called once by the shell, on any thread: attaches the thread to the
// scripting runtime, calls the callback's "Invoke" with success and the error
// text (empty when none) when the handle still has a target, then releases
// the handle and frees the holder. A null holder does nothing. A managed
// exception from the callback is logged, not passed on.
void InvokeBroadcastStatusCallback(BroadcastStatusCallback* holder, bool success, const char* error);

// Where Debug.DrawLine's lines go: a line from start to end in color, kept
// for duration seconds (0: one frame), hidden behind geometry with
// depthTest. The debug-line drawing installs it with the graphics; unfilled
// (or null), the lines are dropped. Main thread.
typedef void (*DebugLineDrawer)(const Vector3f& start, const Vector3f& end, const ColorRGBAf& color, float duration,
                                bool depthTest);
void SetDebugLineDrawer(DebugLineDrawer drawer);
