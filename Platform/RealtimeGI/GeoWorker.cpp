/*
 * Moves commands from the issuing thread to the worker as records packed back to back in
 * fixed-size chunks. A push writes into the last filled chunk, the worker takes the whole filled
 * list at once, and chunks that have been run go to a free list for reuse. The queue's mutex also
 * guards the quit flag, while a separate flush mutex guards the count that Flush waits on. Lookups
 * by GUID use binary search, so the tables must stay sorted.
 */
#include "Platform/RealtimeGI/GeoWorker.h"

#include <algorithm>

namespace Enlighten
{
namespace
{
struct CommandRecordHeader
{
    uint32_t size; // the record's bytes, header included, a multiple of 16
};

// Header plus payload, rounded up to 16 so that the next record starts aligned: 40 bytes give 40 +
// 16 + 15 = 71, masked down to 64.
size_t RoundCommandRecord(size_t size)
{
    return (size + CommandQueue::kRecordHeader + 15) & ~size_t(15);
}

template<class TObject>
TObject* FindInSortedTable(const std::vector<std::pair<Geo::GeoGuid, TObject*>>& table, const Geo::GeoGuid& guid)
{
    auto it = std::lower_bound(table.begin(), table.end(), guid,
                               [](const std::pair<Geo::GeoGuid, TObject*>& entry, const Geo::GeoGuid& key) {
                                   return entry.first < key;
                               });
    // The search yields the first entry not below the key, which may be a different GUID, hence
    // the second test.
    if (it == table.end() || it->first != guid)
        return nullptr;
    return it->second;
}

// Inserting where the search ended keeps the order without a sort. Null and a GUID already present
// are refused, and the earlier entry stays.
template<class TObject>
bool AddToSortedTable(std::vector<std::pair<Geo::GeoGuid, TObject*>>& table, TObject* object)
{
    if (object == nullptr)
        return false;
    const Geo::GeoGuid guid = object->GetId();
    auto it = std::lower_bound(table.begin(), table.end(), guid,
                               [](const std::pair<Geo::GeoGuid, TObject*>& entry, const Geo::GeoGuid& key) {
                                   return entry.first < key;
                               });
    if (it != table.end() && it->first == guid)
        return false;
    table.insert(it, std::make_pair(guid, object));
    return true;
}

template<class TObject>
bool RemoveFromSortedTable(std::vector<std::pair<Geo::GeoGuid, TObject*>>& table, const Geo::GeoGuid& guid)
{
    auto it = std::lower_bound(table.begin(), table.end(), guid,
                               [](const std::pair<Geo::GeoGuid, TObject*>& entry, const Geo::GeoGuid& key) {
                                   return entry.first < key;
                               });
    if (it == table.end() || it->first != guid)
        return false;
    table.erase(it);
    return true;
}
} // namespace

void BaseSystem::SetEnvironmentGuid(const Geo::GeoGuid& guid)
{
    if (guid == m_EnvironmentGuid)
        return;
    m_EnvironmentGuid = guid;
    m_InputLightingDirty = true;
}

void BaseSystem::SetAlbedoData(const SystemAlbedoData& data)
{
    m_AlbedoData = data;
    // Set even for an equal record: it holds pointers, so comparing it would not show that the
    // buffers' contents had changed.
    m_AlbedoDirty = true;
}

CommandQueue::~CommandQueue()
{
    // Commands nobody ran are destroyed unrun.
    for (Chunk* chunk : m_Filled)
    {
        for (size_t offset = 0; offset < chunk->used;)
        {
            const auto* header = reinterpret_cast<const CommandRecordHeader*>(chunk->bytes + offset);
            // The payload is read back as a Command, so a queued type must have its Command base
            // at the very start of the object.
            reinterpret_cast<Command*>(chunk->bytes + offset + kRecordHeader)->~Command();
            offset += header->size;
        }
        delete chunk;
    }
    for (Chunk* chunk : m_Free)
        delete chunk;
}

void* CommandQueue::ReserveLocked(size_t size)
{
    const size_t recordSize = RoundCommandRecord(size);
    // A record never spans two chunks. One that ends exactly at the limit still fits: 16320 + 64 =
    // 16384 stays, 16336 + 64 opens another chunk.
    if (m_Filled.empty() || m_Filled.back()->used + recordSize > kChunkBytes)
    {
        Chunk* chunk = nullptr;
        if (!m_Free.empty())
        {
            chunk = m_Free.back();
            m_Free.pop_back();
        }
        else
        {
            chunk = new Chunk;
        }
        chunk->used = 0;
        m_Filled.push_back(chunk);
    }
    Chunk* chunk = m_Filled.back();
    unsigned char* record = chunk->bytes + chunk->used;
    reinterpret_cast<CommandRecordHeader*>(record)->size = uint32_t(recordSize);
    chunk->used += recordSize;
    return record + kRecordHeader;
}

int CommandQueue::ExecuteAll(BaseWorker* worker)
{
    std::vector<Chunk*> batch;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Only the swap needs the lock. Commands run without it, so they may push further
        // commands, which land in other chunks and wait for the next batch.
        batch.swap(m_Filled);
    }
    int count = 0;
    for (Chunk* chunk : batch)
    {
        for (size_t offset = 0; offset < chunk->used;)
        {
            const auto* header = reinterpret_cast<const CommandRecordHeader*>(chunk->bytes + offset);
            Command* command = reinterpret_cast<Command*>(chunk->bytes + offset + kRecordHeader);
            command->Execute(worker);
            command->~Command();
            // The header lies outside the destroyed object, so the size is still readable here.
            offset += header->size;
            ++count;
        }
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (Chunk* chunk : batch)
        m_Free.push_back(chunk);
    return count;
}

bool CommandQueue::WaitForCommands(const bool& quit)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The condition is tested under the mutex that guards quit, so a change made just before the
    // wait is not missed.
    m_Wake.wait(lock, [&] { return quit || !m_Filled.empty(); });
    return !m_Filled.empty();
}

void CommandQueue::WakeAll()
{
    m_Wake.notify_all();
}

bool CommandQueue::IsEmpty()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Filled.empty();
}

void FlushCommand::Execute(BaseWorker*)
{
    // The count changes under the mutex Flush waits with; otherwise the notification could fall
    // between its test and its sleep.
    std::lock_guard<std::mutex> lock(m_Owner->m_FlushMutex);
    ++m_Owner->m_FlushesRun;
    m_Owner->m_FlushDone.notify_all();
}

BaseWorker::~BaseWorker()
{
    StopThread();
}

void BaseWorker::StartThread()
{
    if (m_ThreadRunning)
        return;
    {
        std::lock_guard<std::mutex> lock(m_Queue.GetMutex());
        m_Quit = false;
    }
    m_Thread = std::thread([this] { ThreadMain(); });
    m_ThreadRunning = true;
}

void BaseWorker::StopThread()
{
    if (!m_ThreadRunning)
        return;
    {
        std::lock_guard<std::mutex> lock(m_Queue.GetMutex());
        m_Quit = true;
    }
    m_Queue.WakeAll();
    // Joined with the mutex released, since the thread needs it to see the quit flag.
    m_Thread.join();
    // Cleared before the leftovers run, so that ShouldQueueCommands here no longer sends commands
    // to a thread that has ended.
    m_ThreadRunning = false;
    // What was queued after the thread's last batch still runs, here.
    m_Queue.ExecuteAll(this);
}

void BaseWorker::ThreadMain()
{
    for (;;)
    {
        const bool pending = m_Queue.WaitForCommands(m_Quit);
        // The batch runs before quit is tested, so a stop request does not drop commands already
        // taken.
        if (pending)
            m_Queue.ExecuteAll(this);
        std::lock_guard<std::mutex> lock(m_Queue.GetMutex());
        if (m_Quit)
            return;
    }
}

void BaseWorker::Flush()
{
    uint64_t target = 0;
    {
        std::lock_guard<std::mutex> lock(m_FlushMutex);
        // Read before issuing: with 4 flushes run the target is 5, whereas a read after the worker
        // had run the command would give 6 and wait for a flush nobody issued. The lock ends with
        // this block because the command takes the same mutex, possibly on this very thread.
        target = m_FlushesRun + 1;
    }
    FlushCommand command(this);
    IssueCommand(*this, command);
    std::unique_lock<std::mutex> lock(m_FlushMutex);
    m_FlushDone.wait(lock, [&] { return m_FlushesRun >= target; });
}

bool BaseWorker::AddSystem(BaseSystem* system)
{
    return AddToSortedTable(m_Systems, system);
}

bool BaseWorker::RemoveSystem(const Geo::GeoGuid& guid)
{
    return RemoveFromSortedTable(m_Systems, guid);
}

bool BaseWorker::AddProbeSet(BaseProbeSet* probeSet)
{
    return AddToSortedTable(m_ProbeSets, probeSet);
}

bool BaseWorker::RemoveProbeSet(const Geo::GeoGuid& guid)
{
    return RemoveFromSortedTable(m_ProbeSets, guid);
}

BaseSystem* BaseWorker::FindSystem(const Geo::GeoGuid& guid) const
{
    return FindInSortedTable(m_Systems, guid);
}

BaseProbeSet* BaseWorker::FindProbeSet(const Geo::GeoGuid& guid) const
{
    return FindInSortedTable(m_ProbeSets, guid);
}

void BaseWorker::UpdateLight(const LightUpdateInfo&) {}

void BaseWorker::CopyInputLightingBuffer(const CopyInputLightingBufferInfo&) {}

bool BaseWorker::RunTask(int32_t)
{
    // No task left, so a loop that runs tasks until false ends at once.
    return false;
}
} // namespace Enlighten
