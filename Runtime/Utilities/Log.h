// The engine's one log entry and the plain console print.
#pragma once

#include <cstdint>

enum LogType : int32_t
{
    LogType_Error = 0,
    LogType_Assert = 1,
    LogType_Warning = 2,
    LogType_Log = 3,
    LogType_Exception = 4
};

// Mode words that engine code passes to LogStringToConsole.
enum LogMode : int32_t
{
    kLogModeError = 1,
    kLogModeErrorWithPlace = 17,
    kLogModeWarning = 512,
    kLogModeOutOfMemory = 0x8011
};

// The LogType that a mode word selects (first match wins: exception, error,
// assert, warning, else log).
LogType LogTypeFromMode(int32_t mode);

// Logs one message. file and line name the place in the engine; mode selects
// the type and form of the entry; instanceID names the object concerned (0 for
// none). Any thread. Never fails.
void LogStringToConsole(const char* message, int32_t errorNumber, const char* file, int32_t line, int32_t mode,
                        int32_t instanceID, int32_t identifier, void* extra);

// Shorthand for the common form: no error number, identifier or extra data.
inline void LogString(const char* message, const char* file, int32_t line, int32_t mode, int32_t instanceID = 0)
{
    LogStringToConsole(message, 0, file, line, mode, instanceID, 0, nullptr);
}

// printf-style text to the console. Any thread.
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// What a log observer receives for each entry.
struct LogEntry
{
    const char* message;
    const char* file;
    int32_t errorNumber;
    int32_t line;
    int32_t mode;
    int32_t instanceID;
    int32_t identifier;
    void* extra;
};

// Interim observer hook for the test main's log capture, until the engine's
// log callback list takes its place. One observer; null removes it.
typedef void (*LogEntryObserver)(const LogEntry& entry, LogType type);
void SetLogEntryObserver(LogEntryObserver observer);
