/*
 * Serves reads of one archive node by translating node-relative positions into offsets in the
 * reader's data stream. Sequential reads go through the positioned read, which also moves the
 * shared position, so mixing the two changes where the next sequential read starts. Writes and
 * length changes are refused.
 */
#include "Runtime/Files/ArchiveReadFile.h"

#include "Runtime/Files/ArchiveStorageReader.h"

#include <algorithm>

ArchiveReadFile::ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveNode* node)
    : m_Reader(reader), m_Node(node), m_Position(0)
{
    if (m_Reader != nullptr)
        m_Reader->AddRef();
}

ArchiveReadFile::~ArchiveReadFile()
{
    Close();
}

bool ArchiveReadFile::IsValid()
{
    return m_Reader != nullptr;
}

bool ArchiveReadFile::Close()
{
    if (m_Reader != nullptr)
    {
        // The file is given back before the reference, since dropping the last reference may
        // destroy the reader.
        m_Reader->ReleaseFile();
        m_Reader->Release();
        m_Reader = nullptr;
    }
    return true;
}

bool ArchiveReadFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    // Checking the position first keeps the subtraction below from wrapping.
    if (m_Reader == nullptr || position > m_Node->size)
    {
        bytesRead = 0;
        return false;
    }
    // With a node of 100 bytes, 50 bytes asked at 90 become 10.
    uint64_t want = std::min(size, m_Node->size - position);
    // At the node's end there is nothing to read, wherever the node lies in
    // the stream (the reader refuses an offset at the stream's own end).
    if (want == 0)
    {
        bytesRead = 0;
        m_Position = position;
        return true;
    }
    uint64_t got = 0;
    bool result = m_Reader->Read(m_Node->offset + position, want, buffer, got);
    if (result)
    {
        bytesRead = got;
        m_Position = position + got;
    }
    else
    {
        bytesRead = 0;
        // A failed read still moves the position to the one asked for.
        m_Position = position;
    }
    return result;
}

bool ArchiveReadFile::Read(uint64_t size, void* buffer, uint64_t& bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool ArchiveReadFile::WriteAt(uint64_t, uint64_t, const void*, uint64_t&)
{
    return false;
}

bool ArchiveReadFile::Write(uint64_t, const void*, uint64_t&)
{
    return false;
}

bool ArchiveReadFile::Seek(int64_t offset, FileOrigin origin)
{
    // Unsigned arithmetic: a target before the start wraps past the size and
    // is refused with the rest.
    uint64_t target;
    if (origin == kFileOriginEnd)
        target = m_Node->size - static_cast<uint64_t>(offset);
    else if (origin == kFileOriginCurrent)
        target = m_Position + static_cast<uint64_t>(offset);
    else
        target = static_cast<uint64_t>(offset);
    // Reading can leave the position exactly at the size, but seeking there is refused: with size
    // 100, offset 0 from the end fails and 10 gives 90.
    if (target >= m_Node->size)
        return false;
    m_Position = target;
    return true;
}

uint64_t ArchiveReadFile::Position()
{
    return m_Position;
}

bool ArchiveReadFile::SetLength(uint64_t)
{
    return false;
}

uint64_t ArchiveReadFile::Size()
{
    return m_Node->size;
}
