/*
 * Turns file calls into reads and writes on a reference-counted data object and keeps a file
 * position beside it. Read and Write are the positioned calls made at the current position, which
 * then moves on by the bytes transferred. Close gives up the data pointer, and that null pointer
 * is the closed state the other methods test. MakeMemoryFileEntry wraps a caller's buffer in such
 * a file and hands it to an entry.
 */
#include "Runtime/Files/MemoryFile.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/IFileAdapter.h"
#include "Runtime/Files/MultiBlocksMemoryFileData.h"
#include "Runtime/Files/SingleBlockMemoryFileData.h"

#include <new>

MemoryFile::MemoryFile(MemLabel label, MemoryFileData* data, FilePermission permission)
    : m_Data(data), m_Permission(permission), m_Label(label), m_Position(0)
{
    if (m_Data != nullptr)
        m_Data->AddRef();
    else
        m_Data = NewSharedObject<MultiBlocksMemoryFileData>(label, MultiBlocksMemoryFileData::kDefaultBlockSize);
}

MemoryFile::~MemoryFile()
{
    Close();
}

bool MemoryFile::IsValid()
{
    return m_Data != nullptr;
}

bool MemoryFile::Close()
{
    // The pointer is cleared with the release, so a second Close, or the destructor after a Close,
    // finds nothing left to release.
    if (m_Data != nullptr)
    {
        m_Data->Release();
        m_Data = nullptr;
    }
    return true;
}

bool MemoryFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    if (m_Data == nullptr || (m_Permission != kFilePermissionRead && m_Permission != kFilePermissionReadWrite))
        return false;
    bytesRead = 0;
    // This early return leaves m_Position where it was, even when the caller named another
    // position.
    if (position >= m_Data->Size())
        return true;
    const uint64_t count = m_Data->Read(position, size, buffer);
    m_Position = position + count;
    bytesRead = count;
    return true;
}

bool MemoryFile::Read(uint64_t size, void* buffer, uint64_t& bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool MemoryFile::WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    if (m_Data == nullptr || m_Permission == kFilePermissionRead)
        return false;
    if (!m_Data->AcceptsWrite(position, size))
    {
        bytesWritten = 0;
        return false;
    }
    const uint64_t count = m_Data->Write(position, size, data);
    m_Position = position + count;
    bytesWritten = count;
    // A write that took none of its bytes (no memory for a block, or a
    // caller's buffer already full) has failed; a partial one reports its
    // count.
    return count != 0 || size == 0;
}

bool MemoryFile::Write(uint64_t size, const void* data, uint64_t& bytesWritten)
{
    return WriteAt(m_Position, size, data, bytesWritten);
}

bool MemoryFile::Seek(int64_t offset, FileOrigin origin)
{
    const uint64_t size = Size();
    // The base and the offset are combined without wrapping, so no offset can
    // land a huge target back inside the file.
    const uint64_t base = origin == kFileOriginEnd ? size : (origin == kFileOriginCurrent ? m_Position : 0);
    // The end origin counts backwards: with size 100, offset 30 gives 100 - 30 = 70, while a
    // negative offset would pass the end and is refused below.
    const bool forward = origin == kFileOriginEnd ? offset < 0 : offset >= 0;
    // Subtracting from unsigned zero also gives the right magnitude (2^63) for the lowest int64_t,
    // whose signed negation would overflow.
    const uint64_t magnitude = offset < 0 ? uint64_t(0) - static_cast<uint64_t>(offset) : static_cast<uint64_t>(offset);
    uint64_t target;
    if (forward)
    {
        // Testing magnitude against size first keeps size - magnitude from wrapping.
        if (magnitude > size || base > size - magnitude)
            return false;
        target = base + magnitude;
    }
    else
    {
        if (magnitude > base)
            return false;
        target = base - magnitude;
    }
    m_Position = target;
    return true;
}

uint64_t MemoryFile::Position()
{
    return m_Position;
}

bool MemoryFile::SetLength(uint64_t length)
{
    if (m_Data == nullptr || m_Permission == kFilePermissionRead)
        return false;
    // A length no block list can reach is refused like a write ending there.
    if (!m_Data->AcceptsWrite(0, length))
        return false;
    m_Data->SetLength(length);
    return true;
}

uint64_t MemoryFile::Size()
{
    return m_Data != nullptr ? m_Data->Size() : 0;
}

FileEntryData MakeMemoryFileEntry(MemLabel label, FilePermission permission, void* bytes, uint64_t length,
                                  bool takeOwnership)
{
    SingleBlockMemoryFileData* data = NewSharedObject<SingleBlockMemoryFileData>(label, bytes, length, takeOwnership);
    // Stops here because the MemoryFile constructor takes null data as a request for new, empty
    // blocks, which would hide the failure and ignore the caller's bytes.
    if (data == nullptr)
        return MakeIFileEntry(label, nullptr, false);
    void* memory = MemoryAllocate(sizeof(MemoryFile), 16, label, kAllocateOptionNone, __FILE__, __LINE__);
    MemoryFile* file = memory != nullptr ? new (memory) MemoryFile(label, data, permission) : nullptr;
    // The file holds the data now; the reference made with it goes.
    data->Release();
    return MakeIFileEntry(label, file, true);
}
