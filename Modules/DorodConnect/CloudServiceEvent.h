// Analytics events as the back end carries them: every event writes itself
// as one line of compact JSON, and a queued event is a reference-counted
// record holding that text and the values the producer and the dispatcher
// read.
//
// Events are temporaries of the thread that sends them. Records are shared
// between the sender and the cloud job thread: their count changes
// atomically and their text is not changed after queueing.
#pragma once

#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <atomic>
#include <cstdint>

class JSONObjectWriter;

namespace DorodEngine::CloudWebService
{
class DataProducer;

// Dispatch flags of an event, copied into its record.
enum CloudServiceEventFlags : uint32_t
{
    // The block receiving the event closes right after it.
    kEventFlagCloseBlock = 1u << 0,
    // The block is saved to disk right after the event is added.
    kEventFlagSaveBlock = 1u << 1,
};

class CloudServiceEvent
{
public:
    CloudServiceEvent(const char* name, int32_t flags);
    CloudServiceEvent(const CloudServiceEvent&) = delete;
    CloudServiceEvent& operator=(const CloudServiceEvent&) = delete;
    virtual ~CloudServiceEvent() = default;

    // The base writes "ts"; a derived event writes the base's members
    // first, then its own.
    virtual void WriteFields(JSONObjectWriter& writer);

    // Writes event as one compact JSON object into out (replacing it).
    // version 0: "type" = the name, then the event's members in the root.
    // Otherwise "type" = "prefix.name.vN" (or "name.vN" without a prefix)
    // and "msg", an object holding the event's members.
    static void ToJson(CloudServiceEvent& event, core::string& out, uint32_t version, const char* prefix);

    const core::string& GetName() const { return m_Name; }
    int32_t GetFlags() const { return m_Flags; }
    int64_t GetTimestamp() const { return m_Timestamp; }
    // Milliseconds since 1970-01-01 UTC; the sender sets it right before
    // serialising.
    void SetTimestamp(int64_t milliseconds) { m_Timestamp = milliseconds; }

protected:
    core::string m_Name;
    int32_t m_Flags;
    int64_t m_Timestamp = 0;
};

struct DataErrorFileEntry
{
    static const char* GetTypeString() { return "DataErrorFileEntry"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(result, "result");
        transfer.Transfer(locked, "locked");
    }
    core::string name;
    int32_t result = 0;
    int32_t locked = 0;
};

struct DataErrorEventParams
{
    static const char* GetTypeString() { return "DataErrorEventParams"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(path, "path");
        transfer.Transfer(folder, "folder");
        transfer.Transfer(files, "files");
    }
    // The archive folder and the block folder's name.
    core::string path;
    core::string folder;
    // Two entries from construction on.
    dynamic_array<DataErrorFileEntry> files;
};

// The dispatcher's report of a block folder it could not delete: "error"
// with flags 1, always serialised at version 0.
class DataErrorEvent : public CloudServiceEvent
{
public:
    DataErrorEvent();
    void WriteFields(JSONObjectWriter& writer) override;

    DataErrorEventParams params;
};

// One queued event. Allocated 16-aligned under the cloud-service label;
// whoever drops the last reference frees it.
class CloudServiceEventRecord
{
public:
    // A record holding one reference (the creator's); null when out of memory.
    static CloudServiceEventRecord* Create();
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    core::string text;
    uint32_t flags = 0;
    DataProducer* owner = nullptr;
    // 0 same dispatch format as before, 1 the configured default format, 2
    // dispatch format 2 (0 and 1 are treated alike).
    int32_t groupKind = 0;

private:
    CloudServiceEventRecord() = default;
    ~CloudServiceEventRecord() = default;
    std::atomic<int32_t> m_RefCount{1};
};
} // namespace DorodEngine::CloudWebService
