#include "Runtime/Serialize/CachedReader.h"

#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace
{
// Stands in for a block the source could not hand out (beyond the stream),
// so that the cursor's pointers are never null and every read there takes
// the checked path.
uint8_t s_ReaderNoBlock[1];

// The mode of the corruption message: an error with its place.
const int32_t kCorruptionLogMode = 0x8011;

core::string CorruptionMessage(const CacheReaderBase* source)
{
    core::string message("The file '");
    if (source != nullptr)
        message += source->GetPathName();
    message += "' is corrupted! Remove it and launch dorod again!\n[Position out of bounds!]";
    return message;
}
} // namespace

CachedReader::CachedReader()
    : m_ResourceImages{nullptr, nullptr, nullptr}
    , m_CachePosition(s_ReaderNoBlock)
    , m_CacheStart(s_ReaderNoBlock)
    , m_CacheEnd(s_ReaderNoBlock)
    , m_Cacher(nullptr)
    , m_Block(-1)
    , m_BlockSize(0)
    , m_MinimumPosition(0)
    , m_MaximumPosition(0)
    , m_OutOfBoundsError(false)
{
}

void CachedReader::InitRead(CacheReaderBase& source, uint64_t rangeStart, uint64_t rangeSize)
{
    m_Cacher = &source;
    m_BlockSize = source.GetBlockSize();
    m_MinimumPosition = rangeStart;
    // A size that would wrap reads up to the end of the stream at most.
    m_MaximumPosition = rangeSize > UINT64_MAX - rangeStart ? UINT64_MAX : rangeStart + rangeSize;
    m_OutOfBoundsError = false;
    m_Block = -1;
    m_CacheStart = m_CacheEnd = m_CachePosition = s_ReaderNoBlock;
    if (m_BlockSize == 0)
    {
        ReportCorruption();
        return;
    }
    // Check the start before asking the source for its block: a start past
    // the stream must not make a file source read (or a block index wrap).
    CheckBounds(rangeStart, 0);
    if (m_OutOfBoundsError)
        return;
    if (rangeStart / m_BlockSize > static_cast<uint64_t>(INT32_MAX))
    {
        ReportCorruption();
        return;
    }
    LockBlock(static_cast<int32_t>(rangeStart / m_BlockSize));
    SetAbsolutePosition(rangeStart);
}

uint64_t CachedReader::End()
{
    uint64_t position = GetAbsolutePosition();
    CheckBounds(position, 0);
    UnlockBlock();
    return position;
}

void CachedReader::ReportCorruption()
{
    if (m_OutOfBoundsError)
        return;
    LogString(CorruptionMessage(m_Cacher).c_str(), __FILE__, __LINE__, kCorruptionLogMode);
    m_OutOfBoundsError = true;
}

void CachedReader::LockBlock(int32_t block)
{
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    m_Cacher->LockBlock(static_cast<size_t>(block), &start, &end);
    m_Block = block;
    const uint64_t blockBegin = static_cast<uint64_t>(block) * m_BlockSize;
    if (start == nullptr || end == nullptr || end < start)
    {
        m_CacheStart = m_CacheEnd = m_CachePosition = s_ReaderNoBlock;
        // Beyond the stream a missing block is expected (reads there fail
        // their bounds check); inside it the source failed to read it, and
        // the bytes it should have held are not there.
        if (blockBegin < m_Cacher->GetFileLength())
            ReportCorruption();
        return;
    }
    m_CacheStart = start;
    m_CacheEnd = end;
    m_CachePosition = start;
    // Every block ends at the range end at the latest, so that no inline
    // read leaves the range.
    const uint64_t blockLength = static_cast<uint64_t>(end - start);
    if (m_MaximumPosition < blockBegin)
        m_CacheEnd = start;
    else if (m_MaximumPosition - blockBegin < blockLength)
        m_CacheEnd = start + (m_MaximumPosition - blockBegin);
}

void CachedReader::UnlockBlock()
{
    if (m_Block >= 0 && m_Cacher != nullptr)
        m_Cacher->UnlockBlock(static_cast<size_t>(m_Block));
    m_Block = -1;
    m_CacheStart = m_CacheEnd = m_CachePosition = s_ReaderNoBlock;
}

void CachedReader::CheckBounds(uint64_t position, uint64_t count)
{
    if (m_OutOfBoundsError || m_Cacher == nullptr)
        return;
    uint64_t length = m_Cacher->GetFileLength();
    bool pastFile = count > length || position > length - count;
    bool pastRange = count > m_MaximumPosition || position > m_MaximumPosition - count;
    bool beforeRange = position < m_MinimumPosition;
    if (!pastFile && !pastRange && !beforeRange)
        return;
    const core::string message = CorruptionMessage(m_Cacher);
    for (bool violated : {pastFile, pastRange, beforeRange})
    {
        if (violated)
            LogString(message.c_str(), __FILE__, __LINE__, kCorruptionLogMode);
    }
    m_OutOfBoundsError = true;
}

void CachedReader::SetAbsolutePosition(uint64_t position)
{
    CheckBounds(position, 0);
    if (m_OutOfBoundsError || m_Cacher == nullptr)
        return;
    if (position / m_BlockSize > static_cast<uint64_t>(INT32_MAX))
    {
        ReportCorruption();
        return;
    }
    int32_t block = static_cast<int32_t>(position / m_BlockSize);
    if (block != m_Block)
    {
        if (m_Block >= 0)
            m_Cacher->UnlockBlock(static_cast<size_t>(m_Block));
        LockBlock(block);
    }
    if (m_CacheStart == s_ReaderNoBlock || m_OutOfBoundsError)
        return;
    m_CachePosition = m_CacheStart + (position - static_cast<uint64_t>(block) * m_BlockSize);
}

void CachedReader::CopyAcrossBlocks(uint8_t* destination, size_t count)
{
    // The caller has checked the whole range: each block it touches exists.
    uint64_t position = GetAbsolutePosition();
    while (count > 0)
    {
        SetAbsolutePosition(position);
        ptrdiff_t available = m_CacheEnd - m_CachePosition;
        if (m_OutOfBoundsError || available <= 0)
        {
            // A source whose blocks are shorter than its length claims.
            ReportCorruption();
            std::memset(destination, 0, count);
            return;
        }
        size_t take = std::min(count, static_cast<size_t>(available));
        std::memcpy(destination, m_CachePosition, take);
        m_CachePosition += take;
        destination += take;
        position += take;
        count -= take;
    }
}

void CachedReader::ReadSlow(void* destination, size_t count)
{
    uint64_t position = GetAbsolutePosition();
    CheckBounds(position, count);
    if (m_OutOfBoundsError)
    {
        std::memset(destination, 0, count);
        return;
    }
    CopyAcrossBlocks(static_cast<uint8_t*>(destination), count);
}

void CachedReader::ReadAtSlow(void* destination, size_t count, uint64_t position)
{
    SetAbsolutePosition(position);
    if (m_OutOfBoundsError)
    {
        // Refused (logged) or already corrupt: zeros, as for any read out of
        // range, rather than the bytes at the old cursor.
        std::memset(destination, 0, count);
        return;
    }
    ReadSlow(destination, count);
}

void CachedReader::ReadLarge(void* destination, size_t count)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t position = GetAbsolutePosition();
    CheckBounds(position, count);
    if (m_OutOfBoundsError)
    {
        std::memset(out, 0, count);
        return;
    }
    // The head up to the next block boundary through the blocks.
    uint64_t inBlock = position % m_BlockSize;
    if (inBlock != 0)
    {
        size_t head = static_cast<size_t>(std::min<uint64_t>(m_BlockSize - inBlock, count));
        CopyAcrossBlocks(out, head);
        out += head;
        position += head;
        count -= head;
    }
    // Whole blocks straight from the source into the destination.
    uint64_t limit = std::min<uint64_t>(m_Cacher->GetFileLength(), position + count);
    uint64_t whole = limit > position ? (limit - position) / m_BlockSize * m_BlockSize : 0;
    if (whole > 0)
    {
        m_Cacher->DirectRead(out, position, static_cast<size_t>(whole));
        if (!m_Cacher->LastDirectReadSucceeded())
        {
            // The source could not deliver bytes inside the stream: the
            // stream is corrupt, and the whole rest of the read is zeros.
            ReportCorruption();
            std::memset(out, 0, count);
            return;
        }
        out += whole;
        position += whole;
        count -= static_cast<size_t>(whole);
        SetAbsolutePosition(position);
    }
    if (count > 0)
        CopyAcrossBlocks(out, count);
}

void CachedReader::Skip(uint64_t count)
{
    const uint64_t from = GetAbsolutePosition();
    if (count <= static_cast<uint64_t>(PTRDIFF_MAX) && m_CacheEnd - m_CachePosition >= static_cast<ptrdiff_t>(count))
    {
        m_CachePosition += count;
        return;
    }
    // A count that wraps the stream position would move the cursor back.
    if (count > UINT64_MAX - from)
    {
        ReportCorruption();
        return;
    }
    SetAbsolutePosition(from + count);
}

void CachedReader::AlignSlow()
{
    // On the absolute position, whatever the source's block size.
    uint64_t padding = (4 - (GetAbsolutePosition() & 3)) & 3;
    if (m_CacheStart == s_ReaderNoBlock)
    {
        SetAbsolutePosition(GetAbsolutePosition() + padding);
        return;
    }
    m_CachePosition += padding;
}
