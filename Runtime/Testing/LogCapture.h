// Captures the log entries made while it lives, for tests to check the type,
// the exact text and the instance ID of what the engine logged.
#pragma once

#include "Runtime/Utilities/Log.h"

#include <mutex>
#include <string>
#include <vector>

struct CapturedLogEntry
{
    LogType type;
    std::string message;
    int32_t instanceID;
    int32_t mode;
    int32_t line;
};

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A copy of what was captured so far (entries may arrive from any thread).
    std::vector<CapturedLogEntry> Entries() const;
    size_t Count() const;
    // How many captured entries have this type and exactly this text.
    size_t Count(LogType type, const std::string& message) const;
    // True when some entry of this type contains the text.
    bool Contains(LogType type, const std::string& fragment) const;
    void Clear();

private:
    friend void CaptureLogEntry(const LogEntry& entry, LogType type);
    mutable std::mutex m_Mutex;
    std::vector<CapturedLogEntry> m_Entries;
};
