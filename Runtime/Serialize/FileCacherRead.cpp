#include "Runtime/Serialize/FileCacherRead.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>

namespace
{
const size_t kDefaultBlockSize = 7168;
}

FileCacherRead::FileCacherRead(MemLabel label, const core::string& path, size_t blockSize, bool readAhead)
    : m_Label(label)
    , m_BlockSize(blockSize == 0 ? kDefaultBlockSize : (static_cast<uint64_t>(blockSize) + 3) / 4 * 4)
    , m_FileSize(0)
    , m_Path(ToAbsolutePath(path))
    , m_ReadAhead(readAhead)
    , m_DirectReadSucceeded(true)
{
    m_FileSize = ::GetFileLength(m_Path);
    for (Slot& slot : m_Slots)
    {
        slot.buffer = static_cast<uint8_t*>(
            MemoryAllocate(static_cast<size_t>(m_BlockSize), 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
        slot.command.path = m_Path;
        slot.command.buffer = slot.buffer;
    }
    m_DirectCommand.path = m_Path;
}

FileCacherRead::~FileCacherRead()
{
    for (Slot& slot : m_Slots)
    {
        Wait(slot.command);
        if (slot.buffer != nullptr)
            MemoryFree(slot.buffer, m_Label);
        slot.buffer = nullptr;
    }
    if (AsyncReadManager* manager = GetAsyncReadManager())
        manager->CloseCachedFile(m_Path);
}

bool FileCacherRead::IsPending(const Slot& slot) const
{
    return slot.command.status.load(std::memory_order_acquire) == kAsyncReadInProgress;
}

void FileCacherRead::Wait(FileReadCommand& command)
{
    if (command.status.load(std::memory_order_acquire) != kAsyncReadInProgress)
        return;
    // Only the manager makes a command pending, and it completes every
    // command it took (or fails it) before it goes away.
    if (AsyncReadManager* manager = GetAsyncReadManager())
        manager->WaitForCompletion(&command);
}

void FileCacherRead::Run(FileReadCommand& command, bool synchronous)
{
    AsyncReadManager* manager = GetAsyncReadManager();
    if (manager == nullptr)
    {
        // No background reader in this process: read here, with the same
        // outcome a synchronous request would have.
        File file;
        uint32_t status = kAsyncReadFailed;
        if (file.Open(command.path, kFilePermissionRead))
        {
            if (file.Read(command.offset, command.buffer, command.size) == command.size)
                status = kAsyncReadDone;
            file.Close();
        }
        else
        {
            LogString(("Could not open file " + command.path + " for read").c_str(), __FILE__, __LINE__,
                      kLogModeError);
        }
        command.status.store(status, std::memory_order_release);
        return;
    }
    if (synchronous)
        manager->SyncRequest(&command);
    else
        manager->Request(&command);
}

void FileCacherRead::IssueBlockRead(size_t index, int slotIndex, bool synchronous)
{
    Slot& slot = m_Slots[slotIndex];
    const uint64_t offset = static_cast<uint64_t>(index) * m_BlockSize;
    if (offset >= m_FileSize || slot.buffer == nullptr)
        return;
    slot.command.buffer = slot.buffer;
    slot.command.size = std::min(m_BlockSize, m_FileSize - offset);
    slot.command.offset = offset;
    slot.block = static_cast<int64_t>(index);
    slot.issued = true;
    slot.readAhead = !synchronous;
    Run(slot.command, synchronous);
}

int FileCacherRead::FindOrLoadBlock(size_t index)
{
    if (static_cast<uint64_t>(index) >= m_FileSize / m_BlockSize + 1 ||
        static_cast<uint64_t>(index) * m_BlockSize >= m_FileSize)
        return -1;
    for (int i = 0; i < kSlotCount; ++i)
    {
        if (m_Slots[i].issued && m_Slots[i].block == static_cast<int64_t>(index))
            return i;
    }
    // A slot with no read in flight and not locked by the cursor; when both
    // are free the second one, so that the first keeps the block a value
    // crossing into this one still needs.
    int chosen = -1;
    for (int i = kSlotCount - 1; i >= 0; --i)
    {
        if (!IsPending(m_Slots[i]) && !m_Slots[i].locked)
        {
            chosen = i;
            break;
        }
    }
    if (chosen < 0)
    {
        // Both reads in flight: wait for the first slot's.
        for (int i = 0; i < kSlotCount; ++i)
        {
            if (!m_Slots[i].locked)
            {
                chosen = i;
                break;
            }
        }
    }
    if (chosen < 0)
        chosen = 0;
    Wait(m_Slots[chosen].command);
    m_Slots[chosen].locked = false;
    m_Slots[chosen].issued = false;
    m_Slots[chosen].block = -1;
    IssueBlockRead(index, chosen, true);
    return m_Slots[chosen].issued ? chosen : -1;
}

void FileCacherRead::LockBlock(size_t index, uint8_t** start, uint8_t** end)
{
    *start = nullptr;
    *end = nullptr;
    const int slotIndex = FindOrLoadBlock(index);
    if (slotIndex < 0)
        return;
    Slot& slot = m_Slots[slotIndex];
    Wait(slot.command);
    if (slot.readAhead && slot.command.status.load(std::memory_order_acquire) != kAsyncReadDone)
    {
        // A read-ahead can fail for reasons of its own (the manager shut
        // down with it queued): read once more, here, before giving up.
        IssueBlockRead(index, slotIndex, true);
    }
    if (slot.command.status.load(std::memory_order_acquire) != kAsyncReadDone)
    {
        // A failed read leaves the buffer in no known state: hand out no
        // bytes, and forget the block so that a later lock tries again.
        slot.issued = false;
        slot.block = -1;
        return;
    }
    slot.locked = true;
    *start = slot.buffer;
    *end = slot.buffer + slot.command.size;

    if (!m_ReadAhead)
        return;
    const int other = 1 - slotIndex;
    Slot& next = m_Slots[other];
    const size_t nextIndex = index + 1;
    if (!IsPending(next) && !next.locked && !(next.issued && next.block == static_cast<int64_t>(nextIndex)) &&
        static_cast<uint64_t>(nextIndex) * m_BlockSize < m_FileSize)
    {
        next.issued = false;
        next.block = -1;
        IssueBlockRead(nextIndex, other, false);
    }
}

void FileCacherRead::UnlockBlock(size_t index)
{
    for (Slot& slot : m_Slots)
    {
        if (slot.block == static_cast<int64_t>(index))
            slot.locked = false;
    }
}

void FileCacherRead::DirectRead(void* destination, uint64_t position, size_t count)
{
    m_DirectReadSucceeded = true;
    if (count == 0)
        return;
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t readable = count;
    if (position > m_FileSize || m_FileSize - position < count)
    {
        LogString("m_FileSize - position < size", __FILE__, __LINE__, kLogModeError);
        readable = position >= m_FileSize ? 0 : m_FileSize - position;
    }
    bool complete = false;
    if (readable > 0)
    {
        Wait(m_DirectCommand);
        m_DirectCommand.buffer = out;
        m_DirectCommand.size = readable;
        m_DirectCommand.offset = position;
        Run(m_DirectCommand, true);
        complete = m_DirectCommand.status.load(std::memory_order_acquire) == kAsyncReadDone && readable == count;
        if (m_DirectCommand.status.load(std::memory_order_acquire) != kAsyncReadDone)
            readable = 0;
    }
    if (readable < count)
        std::memset(out + readable, 0, static_cast<size_t>(count - readable));
    m_DirectReadSucceeded = complete;
}
