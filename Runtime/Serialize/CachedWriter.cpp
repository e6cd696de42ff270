/*
 * Copies a byte stream into blocks that a sink lends out one at a time. SetPosition does the
 * locking, and WriteSlow, WriteLarge and Align advance through it, directly or by way of each
 * other. A block that cannot be locked sets a failure flag that lasts until the next InitWrite,
 * drops further writes and makes CompleteWriting answer false.
 */
#include "Runtime/Serialize/CachedWriter.h"

#include <algorithm>

namespace
{
// Stands in for a block the sink could not hand out: zero bytes long, so
// every write there takes the slow path and is dropped.
uint8_t s_WriterNoBlock[1];
} // namespace

CachedWriter::CachedWriter()
    : m_CachePosition(s_WriterNoBlock)
    , m_CacheStart(s_WriterNoBlock)
    , m_CacheEnd(s_WriterNoBlock)
    , m_Block(-1)
    , m_Cacher(nullptr)
    , m_BlockSize(0)
    , m_Failed(false)
{
}

// A block still locked from an earlier run is forgotten here, not unlocked, so CompleteWriting
// must come first.
void CachedWriter::InitWrite(CacheWriterBase& sink)
{
    m_Cacher = &sink;
    m_BlockSize = sink.GetBlockSize();
    m_Failed = false;
    m_Block = -1;
    SetPosition(0);
}

void CachedWriter::SetPosition(size_t position)
{
    if (m_Failed || m_Cacher == nullptr)
        return;
    int32_t block = static_cast<int32_t>(position / m_BlockSize);
    if (block != m_Block)
    {
        if (m_Block >= 0)
            m_Cacher->UnlockBlock(static_cast<size_t>(m_Block));
        uint8_t* start = nullptr;
        uint8_t* end = nullptr;
        m_Cacher->LockBlock(static_cast<size_t>(block), &start, &end);
        m_Block = block;
        if (start == nullptr || end == nullptr || end <= start)
        {
            m_Failed = true;
            m_CacheStart = m_CacheEnd = m_CachePosition = s_WriterNoBlock;
            return;
        }
        m_CacheStart = start;
        m_CacheEnd = end;
    }
    m_CachePosition = m_CacheStart + (position - static_cast<size_t>(block) * m_BlockSize);
}

// Needs count to be at most one block, since the rest is copied into a single further block. With
// 256-byte blocks, 10 bytes at 250 put 6 in block 0; the cursor moves to 260 and the other 4 land
// at 256.
void CachedWriter::WriteSlow(const void* source, size_t count)
{
    if (m_Failed)
        return;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    size_t position = GetPosition();
    size_t fits = std::min(count, static_cast<size_t>(m_CacheEnd - m_CachePosition));
    std::memcpy(m_CachePosition, in, fits);
    SetPosition(position + count);
    if (m_Failed || fits == count)
        return;
    // The rest goes to the start of the newly locked block, which ends where
    // the cursor now stands.
    size_t rest = count - fits;
    std::memcpy(m_CachePosition - rest, in + fits, rest);
}

void CachedWriter::WriteLarge(const void* source, size_t count)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    while (count > 0 && !m_Failed)
    {
        size_t chunk = std::min(count, m_BlockSize);
        WriteSlow(in, chunk);
        in += chunk;
        count -= chunk;
    }
}

// Pads with zeros, counting from the block start: offset 5 takes three.
void CachedWriter::Align()
{
    const uint8_t zero = 0;
    while (!m_Failed && ((m_CachePosition - m_CacheStart) & 3) != 0)
        Write(zero);
}

bool CachedWriter::CompleteWriting()
{
    if (m_Cacher == nullptr)
        return false;
    // Taken before the block and cursor it depends on are reset.
    size_t position = m_Failed ? 0 : GetPosition();
    if (m_Block >= 0)
        m_Cacher->UnlockBlock(static_cast<size_t>(m_Block));
    m_Block = -1;
    m_CacheStart = m_CacheEnd = m_CachePosition = s_WriterNoBlock;
    if (m_Failed)
        return false;
    return m_Cacher->CompleteWriting(position);
}
