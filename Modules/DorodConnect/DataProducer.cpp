#include "Modules/DorodConnect/DataProducer.h"

#include "Runtime/Utilities/TimeSinceStartup.h"

namespace DorodEngine::CloudWebService
{
bool DataProducer::Initialize(const core::string& archiveFolder, ICloudJobScheduler* scheduler)
{
    if (m_State.load() != kStateNotInitialized)
        return false;
    m_Scheduler = scheduler;
    m_OpenBlock.store(kNoOpenBlock);
    for (int i = 0; i < kBlockCount; ++i)
    {
        m_Blocks[i].Reset();
        m_Blocks[i].Initialize(archiveFolder, this, static_cast<uint16_t>(i));
    }
    m_State.store(kStateStopped);
    return true;
}

bool DataProducer::Shutdown()
{
    if (m_State.load() == kStateNotInitialized)
        return false;
    m_State.store(kStateNotInitialized);
    return true;
}

bool DataProducer::Start(const core::string& header, int32_t maxEventsPerBlock, int32_t blockTimeoutSeconds)
{
    const int32_t state = m_State.load();
    if (state == kStateNotInitialized)
        return false;
    if (state == kStateRunning)
        return true;
    m_MaxEventsPerBlock = maxEventsPerBlock;
    m_BlockTimeout = blockTimeoutSeconds;
    {
        ScopedMutexLock lock(m_HeaderLock);
        m_Header = header;
    }
    m_TimerActive.store(0);
    m_ArmedKey.store(0);
    m_TimerKey = 0;
    m_State.store(kStateRunning);
    return true;
}

bool DataProducer::Pause(bool flush)
{
    if (m_State.load() != kStateRunning)
        return false;
    m_State.store(kStatePaused);
    if (flush && m_Scheduler != nullptr)
        m_Scheduler->ScheduleJob([this] { FlushOpenBlock(); });
    return true;
}

bool DataProducer::Stop()
{
    if (!IsActive())
        return false;
    m_State.store(kStateStopped);
    m_TimerActive.store(0);
    const int32_t open = m_OpenBlock.load();
    if (m_PendingAdds.load() == 0 && open != kNoOpenBlock)
        CloseBlock(m_Blocks[open]);
    return true;
}

bool DataProducer::QueueEvent(CloudServiceEventRecord* record)
{
    if (!IsActive() || record == nullptr || m_Scheduler == nullptr)
        return false;
    m_PendingAdds.fetch_add(1);
    record->owner = this;
    record->Retain();
    const bool scheduled = m_Scheduler->ScheduleJob([this, record] {
        AddEvent(record);
        record->Release();
        m_PendingAdds.fetch_sub(1);
    });
    if (!scheduled)
    {
        record->Release();
        m_PendingAdds.fetch_sub(1);
    }
    return true;
}

bool DataProducer::Flush()
{
    if (m_State.load() != kStateNotInitialized && m_Scheduler != nullptr)
        m_Scheduler->ScheduleJob([this] { FlushOpenBlock(); });
    return true;
}

bool DataProducer::PickFreeBlock()
{
    for (int i = 0; i < kBlockCount; ++i)
    {
        DataBlock& block = m_Blocks[i];
        if (block.inUse)
            continue;
        {
            ScopedMutexLock lock(m_HeaderLock);
            block.inUse = true;
            block.m_Header = m_Header;
            block.headerDirty = true;
        }
        m_OpenBlock.exchange(i);
        return true;
    }
    m_OpenBlock.store(kNoOpenBlock);
    return false;
}

bool DataProducer::AddEvent(CloudServiceEventRecord* record)
{
    for (;;)
    {
        if (m_OpenBlock.load() == kNoOpenBlock && !PickFreeBlock())
            return false; // every block is taken: the event is dropped
        DataBlock& block = m_Blocks[m_OpenBlock.load()];
        const core::string key(record->groupKind == 2 ? "2" : "");
        if (!key.empty() || !block.m_GroupKey.empty())
        {
            if (block.m_Events.empty())
            {
                block.m_GroupKey = key;
                block.headerDirty = true;
            }
            else if (key != block.m_GroupKey)
            {
                m_TimerActive.store(0);
                CloseBlock(block);
                continue;
            }
        }
        block.AppendEvent(record);
        const int32_t count = static_cast<int32_t>(block.m_Events.size());
        bool full = count >= m_MaxEventsPerBlock;
        if (IsActive())
        {
            if ((record->flags & kEventFlagCloseBlock) != 0)
                full = true;
            else if ((record->flags & kEventFlagSaveBlock) != 0)
            {
                block.Save();
                if (count == 1 && m_Listener != nullptr)
                    m_Listener->OnBlockOpened(&block);
            }
            if (!block.timerArmed.load() && !full)
            {
                m_ArmedKey.store(static_cast<uint64_t>(block.m_Index) | (static_cast<uint64_t>(block.m_CreationTime) << 32));
                block.timerArmed.store(true);
                block.timerFired.store(false);
                m_TimerActive.store(1);
            }
            if (full)
            {
                m_TimerActive.store(0);
                CloseBlock(block);
            }
        }
        else if (count >= m_MaxEventsPerBlock || m_PendingAdds.load() <= 1)
        {
            // Stopped while the job waited: the last pending add closes the block.
            m_TimerActive.store(0);
            CloseBlock(block);
        }
        return true;
    }
}

void DataProducer::CloseBlock(DataBlock& block)
{
    int32_t expected = block.m_Index;
    m_OpenBlock.compare_exchange_strong(expected, kNoOpenBlock);
    block.timerArmed.store(false);
    block.timerFired.store(false);
    if (block.eventsDirty)
        block.Save();
    if (m_Listener != nullptr && IsActive())
        m_Listener->OnBlockReady(&block);
    if (!block.retained)
        block.Reset();
}

void DataProducer::FlushOpenBlock()
{
    const int32_t open = m_OpenBlock.load();
    if (open == kNoOpenBlock)
        return;
    m_TimerActive.store(0);
    CloseBlock(m_Blocks[open]);
}

void DataProducer::UpdateTimer()
{
    if (m_State.load() != kStateRunning || m_TimerActive.load() == 0)
        return;
    const uint32_t now = static_cast<uint32_t>(GetTimeSinceStartup());
    const uint64_t armed = m_ArmedKey.load();
    if (armed != m_TimerKey)
    {
        m_TimerKey = armed;
        m_TimerStart = now;
    }
    if (static_cast<int32_t>(now - m_TimerStart) < m_BlockTimeout)
        return;
    m_TimerActive.store(0);
    DataBlock& block = m_Blocks[armed & 0xFFFFu & 3u];
    block.timerFired.store(true);
    if (m_Scheduler != nullptr)
        m_Scheduler->ScheduleJob([this, &block] {
            if (block.timerArmed.load() && block.timerFired.load() && IsActive())
                CloseBlock(block);
        });
}
} // namespace DorodEngine::CloudWebService
