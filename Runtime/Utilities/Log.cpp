// Interim log: classifies each entry, tells the observer and prints to
// standard error, until the console with its channels and stack-trace
// settings takes its place.
#include "Runtime/Utilities/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace
{
std::atomic<LogEntryObserver> s_Observer{nullptr};
}

LogType LogTypeFromMode(int32_t mode)
{
    if (mode & 0x20000)
        return LogType_Exception;
    if (mode & 0x102951)
        return LogType_Error;
    if (mode & 0x200002)
        return LogType_Assert;
    if (mode & 0x1280)
        return LogType_Warning;
    return LogType_Log;
}

void LogStringToConsole(const char* message, int32_t errorNumber, const char* file, int32_t line, int32_t mode,
                        int32_t instanceID, int32_t identifier, void* extra)
{
    LogType type = LogTypeFromMode(mode);
    if (LogEntryObserver observer = s_Observer.load(std::memory_order_acquire))
    {
        LogEntry entry = {message, file, errorNumber, line, mode, instanceID, identifier, extra};
        observer(entry, type);
    }
    fprintf(stderr, "%s\n", message);
}

void ConsolePrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
}

void SetLogEntryObserver(LogEntryObserver observer)
{
    s_Observer.store(observer, std::memory_order_release);
}
