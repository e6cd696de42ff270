/*
 * Hands each engine log entry to every living LogCapture through one shared list, which
 * constructors join and destructors leave. Delivery locks the list first and then each capture in
 * turn; the query methods lock only their own capture, so the two locks are not taken in the
 * opposite order.
 */
#include "Runtime/Testing/LogCapture.h"

#include "Runtime/Utilities/GlobalCallbacks.h"

#include <algorithm>

void CaptureLogEntry(const LogEntry& entry, LogType type);

namespace
{
std::mutex s_CapturesMutex;
std::vector<LogCapture*> s_Captures;
std::once_flag s_RegisterOnce;

void OnLogEntry(const LogEntry& entry, LogType type, bool)
{
    CaptureLogEntry(entry, type);
}
}

void CaptureLogEntry(const LogEntry& entry, LogType type)
{
    // Held for the whole loop, so a capture being destroyed on another thread waits in its
    // destructor until this entry is delivered.
    std::lock_guard<std::mutex> lock(s_CapturesMutex);
    for (LogCapture* capture : s_Captures)
    {
        std::lock_guard<std::mutex> entriesLock(capture->m_Mutex);
        // The text is copied into a std::string, with a null message stored as an empty one.
        capture->m_Entries.push_back({type, entry.message ? entry.message : "", entry.instanceID, entry.mode, entry.line});
    }
}

LogCapture::LogCapture()
{
    // One entry in the engine's log list serves every capture, written once
    // (on the first capture).
    std::call_once(s_RegisterOnce, [] { RegisterLogEntryCallback(&OnLogEntry); });
    std::lock_guard<std::mutex> lock(s_CapturesMutex);
    s_Captures.push_back(this);
}

LogCapture::~LogCapture()
{
    std::lock_guard<std::mutex> lock(s_CapturesMutex);
    // Later entries no longer reach this capture; the callback stays registered and finds an empty
    // list once the last one is gone.
    s_Captures.erase(std::remove(s_Captures.begin(), s_Captures.end(), this), s_Captures.end());
}

std::vector<CapturedLogEntry> LogCapture::Entries() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Entries;
}

size_t LogCapture::Count() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Entries.size();
}

// Compares whole strings: "load failed" does not count an entry reading "load failed: x", which
// Contains would find.
size_t LogCapture::Count(LogType type, const std::string& message) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return std::count_if(m_Entries.begin(), m_Entries.end(),
                         [&](const CapturedLogEntry& e) { return e.type == type && e.message == message; });
}

// An empty fragment matches any entry of the type.
bool LogCapture::Contains(LogType type, const std::string& fragment) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return std::any_of(m_Entries.begin(), m_Entries.end(), [&](const CapturedLogEntry& e) {
        return e.type == type && e.message.find(fragment) != std::string::npos;
    });
}

void LogCapture::Clear()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Entries.clear();
}
