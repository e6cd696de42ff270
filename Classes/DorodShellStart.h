// The process entry's preparation of the shell: the console probe that
// routes the engine's console to the system log when standard output is not
// a file, and the safe-area fallback for views that have no insets.
#pragma once

#include <cstdarg>
#include <cstdint>

// Writes one newline to standard output and reads the stream's position:
// when it is negative (a terminal or a pipe, not a seekable file) installs
// DorodLogToSystemLog as the engine's console handler and answers true.
bool DorodProbeConsole();
// The console handler: the engine's line to the system log (HeadlessNSLog's
// standard error); true, so that the engine writes it to standard output too.
// Where standard error is the same terminal or pipe as standard output (same
// device and inode when probed) the line is not mirrored: it would show twice.
bool DorodLogToSystemLog(int32_t channel, const char* format, va_list args);

// A view's safe-area insets. The device's views answer them on systems 11.0
// and later (SetDorodSafeAreaInsetsFunction: the device's implementation;
// null where views do not answer); DorodInstallSafeAreaFallback then gives
// views that do not answer all-zero insets, so shell code may ask any view.
struct DorodEdgeInsets
{
    double top, left, bottom, right;
};
using DorodSafeAreaInsetsFunction = DorodEdgeInsets (*)(const void* view);
DorodEdgeInsets DorodSafeAreaInsets(const void* view);
void SetDorodSafeAreaInsetsFunction(DorodSafeAreaInsetsFunction function);
bool DorodViewsAnswerSafeAreaInsets();
void DorodInstallSafeAreaFallback();

// The UTF-8 text of a platform string as an engine string; a null string
// gives the empty string (its callers always pass one).
#include "Runtime/Utilities/CoreString.h"
core::string DorodNSStringToString(const char* utf8);
