// The engine's one log entry and the plain console print. Every engine message
// goes through LogStringToConsole: it classifies the message by its mode word,
// attaches stack traces by the per-type setting, hands the entry to the log
// callbacks and prints it on a console channel, where the shell's console
// handler may intercept it.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

enum LogType : int32_t
{
    LogType_Error = 0,
    LogType_Assert = 1,
    LogType_Warning = 2,
    LogType_Log = 3,
    LogType_Exception = 4
};

// Mode words that engine code passes to LogStringToConsole, and the bits of
// the mode word that the log reads besides the type.
enum LogMode : int32_t
{
    kLogModeError = 1,
    kLogModeAssert = 2,
    kLogModeErrorWithPlace = 17,
    kLogModeWarning = 512,
    kLogModeOutOfMemory = 0x8011,
    kLogModeException = 0x20000,
    // No stack trace is attached.
    kLogModeDontExtractStacktrace = 0x40000,
    // Any of these bits prints the long form with file and line.
    kLogModeLongFormMask = 0x300
};

// The stack-trace setting of a log type.
enum StackTraceLogType : int32_t
{
    kStackTraceLogNone = 0,
    kStackTraceLogScriptOnly = 1,
    kStackTraceLogFull = 2
};

// One setting per LogType and a sixth that the player settings also carry.
enum { kStackTraceLogTypeCount = 6 };

// The console channel of the plain console print.
enum { kConsoleChannelPrintf = 5 };

// The LogType that a mode word selects (first match wins: exception, error,
// assert, warning, else log).
LogType LogTypeFromMode(int32_t mode);

// The console channel an entry prints on: 3 for any of 0x404, else 2 for any
// of 0x280, else 1 for any of 0x200002, else 0.
int32_t ConsoleChannelFromMode(int32_t mode);

// One log entry, built on the stack of LogStringToConsole and handed to the
// log callbacks; every text is valid only during the call.
struct LogEntry
{
    const char* message;
    const char* strippedStackTrace;
    const char* stackTrace;
    int32_t errorNumber;
    const char* file;
    int32_t line;
    int32_t mode;
    int32_t instanceID;
    int32_t identifier;
    void* extra;
    // Always set by LogStringToConsole: the entry goes to the log callbacks.
    bool forwardToCallbacks;
};

// Logs one message. file and line name the place in the engine; mode selects
// the type and form of the entry; instanceID names the object concerned (0 for
// none). A null message or file counts as empty. Any thread; a log call made
// from inside a log callback is printed, one made a level deeper still is
// dropped. Never fails.
void LogStringToConsole(const char* message, int32_t errorNumber, const char* file, int32_t line, int32_t mode,
                        int32_t instanceID, int32_t identifier, void* extra);

// Shorthand for the common form: no error number, identifier or extra data.
inline void LogString(const char* message, const char* file, int32_t line, int32_t mode, int32_t instanceID = 0)
{
    LogStringToConsole(message, 0, file, line, mode, instanceID, 0, nullptr);
}

// The stack-trace setting of each log type (initially error, assert, warning
// and exception 1 "ScriptOnly", log 0 "None", the sixth entry 1). The player
// settings set each type; the command line's "stackTraceLogType" sets all six.
// A type outside 0..5 is ignored. Written during start-up, read on any thread.
void SetStackTraceLogType(int32_t logType, int32_t stackTraceType);
void SetAllStackTraceLogTypes(int stackTraceType);
int32_t GetStackTraceLogType(int32_t logType);

// Installed by the scripting bridge: fills the two stack traces of an entry and
// may replace its file and line with the script's own. Called for types whose
// setting is 1 ("ScriptOnly").
typedef void (*ScriptingStackTraceCallback)(const char* message, core::string& strippedStackTrace,
                                            core::string& stackTrace, int32_t errorNumber, core::string& file,
                                            int32_t& line, int32_t mode, int32_t instanceID);
void SetScriptingStackTraceCallback(ScriptingStackTraceCallback callback);

// The shell's console handler: receives (channel, format, argument list) for
// every console print and answers whether the text should also go to the
// console stream. Null removes it. The list is the handler's own copy.
typedef bool (*ConsoleHandler)(int32_t channel, const char* format, va_list args);
void SetConsoleHandler(ConsoleHandler handler);

// The stream console prints go to (standard output unless changed). Returns
// the previous stream; null restores standard output.
FILE* SetConsoleStream(FILE* stream);

// Listeners offered every entry as a finished text ("%s (Error: %d)\n\n" with
// an error number, "Assertion failed: ..." for asserts, else "%s\n\n").
// Nodes live under label 8 (Log). Any thread; a listener must not add or
// remove listeners.
// The log's entry in the engine-wide callback record (GlobalCallbacks::log):
// every entry, its type and whether the logging thread is the main thread.
// The log invokes a copy of the list taken under its lock, so registration
// goes through these, which write the list under the same lock. Main thread,
// normally before worker threads start. A full list is reported as by
// CallbackArray and the callback is not added (false).
typedef void (*LogEntryCallback)(const LogEntry& entry, LogType type, bool isMainThread);
typedef void (*LogEntryCallbackWithUserData)(const void* userData, const LogEntry& entry, LogType type,
                                             bool isMainThread);
bool RegisterLogEntryCallback(LogEntryCallback callback, LogEntryCallbackWithUserData callbackWithUserData = nullptr,
                              const void* userData = nullptr);
void UnregisterLogEntryCallback(LogEntryCallback callback, const void* userData = nullptr);
void UnregisterLogEntryCallback(LogEntryCallbackWithUserData callback, const void* userData);

typedef void (*LogListener)(LogType type, const char* text, void* userData);
void AddLogListener(LogListener listener, void* userData);
void RemoveLogListener(LogListener listener, void* userData);
// Frees the listener list; the engine's clean-up calls it at shutdown.
void CleanupLogListeners();

// The last step of every entry: receives the handler text (the message with
// the stripped stack trace, prefixed by "Assertion failed: " for asserts) and
// the entry's fields. None is installed by the engine itself; null removes it.
typedef void (*FinalLogEntryHandler)(const char* text, int32_t errorNumber, const char* file, int32_t line,
                                     int32_t mode, int32_t instanceID, int32_t identifier, void* extra);
void SetFinalLogEntryHandler(FinalLogEntryHandler handler);

// printf-style text to the console on channel 5: offered to the console
// handler first, then written to the console stream and flushed unless the
// handler answered false. Any thread.
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same on a given channel, for a prepared argument list.
void ConsolePrintfChannelV(int32_t channel, const char* format, va_list args) __attribute__((format(printf, 2, 0)));

// Prints a long multi-line text line by line with ConsolePrintf ("%s\n" per
// line): carriage returns and line feeds separate lines, and a line longer
// than maxLength characters is printed in pieces of maxLength. maxLength -1
// (or any value below 1) means 1,023. A null text prints nothing. Any thread.
void PrintLines(const char* text, int maxLength = -1);

// The engine's version text, "2017.2.3z3 (726d0ad4idaz)".
const char* GetEngineVersionText();
