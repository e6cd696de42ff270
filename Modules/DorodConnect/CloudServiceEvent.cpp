/*
 * Turns events into compact JSON and manages the memory of the reference-counted records that
 * carry queued events. ToJson writes the type, then has the event's virtual WriteFields add its
 * members, either straight into the root or through an adapter that nests them under "msg".
 */
#include "Modules/DorodConnect/CloudServiceEvent.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/JSONObjectWriter.h"
#include "Runtime/Utilities/StringFormat.h"

#include <new>

namespace DorodEngine::CloudWebService
{
namespace
{
// Fills the "msg" member's object with an event's members.
struct CloudEventMessageFields
{
    static const char* GetTypeString() { return "CloudEventMessageFields"; }
    void Transfer(JSONObjectWriter& writer) { event->WriteFields(writer); }
    CloudServiceEvent* event;
};
} // namespace

CloudServiceEvent::CloudServiceEvent(const char* name, int32_t flags) : m_Name(name != nullptr ? name : ""), m_Flags(flags)
{
}

void CloudServiceEvent::WriteFields(JSONObjectWriter& writer)
{
    writer.Transfer(m_Timestamp, "ts");
}

void CloudServiceEvent::ToJson(CloudServiceEvent& event, core::string& out, uint32_t version, const char* prefix)
{
    JSONObjectWriter writer(0);
    if (version != 0)
    {
        // Prefix "analytics", name "error" and version 1 give "analytics.error.v1". Only a null
        // prefix is left out: an empty one still leaves its dot, as in ".error.v1".
        core::string type = prefix != nullptr ? Format("%s.%s.v%u", prefix, event.m_Name.c_str(), version)
                                              : Format("%s.v%u", event.m_Name.c_str(), version);
        writer.Transfer(type, "type");
        CloudEventMessageFields fields{&event};
        writer.Transfer(fields, "msg");
    }
    else
    {
        core::string type = event.m_Name;
        writer.Transfer(type, "type");
        event.WriteFields(writer);
    }
    out.clear();
    writer.OutputToString(out, false);
}

DataErrorEvent::DataErrorEvent() : CloudServiceEvent("error", 1)
{
    // Entries a sender leaves unfilled are still written, with an empty name and zeros.
    params.files.resize_initialized(2);
}

void DataErrorEvent::WriteFields(JSONObjectWriter& writer)
{
    writer.Transfer(m_Timestamp, "ts");
    core::string name("delete_failed");
    writer.Transfer(name, "name");
    writer.Transfer(params, "custom_params");
}

CloudServiceEventRecord* CloudServiceEventRecord::Create()
{
    // With this option a failed allocation comes back as null, which callers must check for.
    void* memory = MemoryAllocate(sizeof(CloudServiceEventRecord), 16, kMemCloudService,
                                  kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    return new (memory) CloudServiceEventRecord();
}

void CloudServiceEventRecord::Release()
{
    // fetch_sub returns the count before the subtraction: with two holders, the first sees 2 and
    // leaves, the second sees 1 and frees. Acquire-release ordering makes the other holders'
    // earlier writes visible before the destructor runs.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    this->~CloudServiceEventRecord();
    MemoryFree(this, kMemCloudService);
}
} // namespace DorodEngine::CloudWebService
