/*
 * Moves bytes between the kit's readers and a file accessor, through one buffer where the request
 * fits and directly where it does not. Reads and writes share the position, the buffer and the
 * known file size. The ok flag, once cleared, is not set again by any method, while the end flag
 * is recomputed by a seek. The size is taken once at construction and afterwards grows only
 * through writes.
 */
#include "Runtime/GI/Enlighten/DorodGeoStream.h"

#include "Runtime/Files/FileAccessor.h"

#include <algorithm>
#include <cstring>

DorodGeoStream::DorodGeoStream(FileAccessor& accessor) : m_Accessor(&accessor)
{
    m_FileSize = accessor.Size();
}

void DorodGeoStream::NoteEnd()
{
    if (m_Position >= m_FileSize)
        m_End = true;
}

size_t DorodGeoStream::Read(void* dst, size_t size, size_t count)
{
    // The product in 64 bits: an element size times a count from corrupt
    // data must not wrap.
    if (size == 0 || count == 0)
        return 0;
    // Dividing instead of multiplying makes the test itself free of overflow.
    if (count > UINT64_MAX / size)
    {
        m_Ok = false;
        return 0;
    }
    const uint64_t bytes = uint64_t(size) * uint64_t(count);
    // The distance into the buffer is checked before it is subtracted from the length, as the
    // unsigned subtraction would wrap for a position behind the buffered bytes.
    const bool buffered = m_Position >= m_BufferStart && m_Position - m_BufferStart <= m_BufferLength &&
                          bytes <= m_BufferLength - (m_Position - m_BufferStart);
    if (!buffered)
    {
        // Rounds down to a multiple of 4096. Position 5000 gives block 4096, so 100 bytes fit and
        // trigger a refill; 10 bytes at 4090 would cross into the next block and go direct.
        const uint64_t block = m_Position & ~uint64_t(kBufferSize - 1);
        if (m_Position + bytes <= block + kBufferSize)
        {
            uint64_t got = 0;
            if (!m_Accessor->ReadAt(block, kBufferSize, m_Buffer, got))
            {
                m_BufferLength = 0;
                m_Ok = false;
                return 0;
            }
            m_BufferStart = block;
            m_BufferLength = got;
        }
    }
    // Tested again because a refill near the end of the file can bring fewer bytes than asked for;
    // the request then falls through to the direct read.
    if (m_Position >= m_BufferStart && m_Position - m_BufferStart <= m_BufferLength &&
        bytes <= m_BufferLength - (m_Position - m_BufferStart))
    {
        std::memcpy(dst, m_Buffer + (m_Position - m_BufferStart), size_t(bytes));
        m_Position += bytes;
        NoteEnd();
        return count;
    }

    // Straight to the file; a piece that delivers nothing (an error or the
    // end of the file) ends the read.
    uint64_t done = 0;
    uint8_t* out = static_cast<uint8_t*>(dst);
    while (done < bytes)
    {
        uint64_t got = 0;
        const uint64_t piece = std::min(bytes - done, kDirectChunk);
        if (!m_Accessor->ReadAt(m_Position, piece, out + done, got) || got == 0)
        {
            // The position has already moved past the pieces that did arrive, although the caller
            // is told 0.
            m_Ok = false;
            m_End = true;
            return 0;
        }
        done += got;
        m_Position += got;
    }
    NoteEnd();
    return count;
}

bool DorodGeoStream::ReadAll(std::vector<uint8_t>& out)
{
    uint8_t chunk[1024];
    while (m_Ok && m_Position < m_FileSize)
    {
        // Clamped to what is left, so reaching the end does not count as a failed read: 2500
        // remaining bytes are read as 1024, 1024 and 452. The data is appended to whatever out
        // already holds.
        const size_t piece = size_t(std::min<uint64_t>(sizeof(chunk), m_FileSize - m_Position));
        if (Read(chunk, 1, piece) != piece)
            break;
        out.insert(out.end(), chunk, chunk + piece);
    }
    m_End = true;
    return m_Ok;
}

bool DorodGeoStream::Seek(uint64_t position)
{
    // Any position is accepted, even one past the end, which just sets the end flag.
    m_Position = position;
    m_End = m_Position >= m_FileSize;
    return true;
}

bool DorodGeoStream::Flush()
{
    if (m_BufferLength == 0)
        return true;
    uint64_t written = 0;
    // A short write counts as failure and keeps the buffered bytes and their length.
    if (!m_Accessor->WriteAt(m_BufferStart, m_BufferLength, m_Buffer, written) || written != m_BufferLength)
        return false;
    m_BufferLength = 0;
    return true;
}

size_t DorodGeoStream::Write(const void* src, size_t size, size_t count)
{
    if (size == 0 || count == 0)
        return 0;
    if (count > UINT64_MAX / size)
    {
        m_Ok = false;
        return 0;
    }
    const uint64_t bytes = uint64_t(size) * uint64_t(count);
    // The last condition keeps the buffered bytes contiguous: starting beyond their end would
    // leave a gap of undefined bytes that a flush would write out.
    if (m_Position < m_BufferStart || m_Position + bytes > m_BufferStart + kBufferSize ||
        m_Position > m_BufferStart + m_BufferLength)
    {
        if (!Flush())
        {
            m_Ok = false;
            return 0;
        }
        m_BufferStart = m_Position;
    }
    if (m_Position + bytes <= m_BufferStart + kBufferSize && m_Position <= m_BufferStart + m_BufferLength)
    {
        std::memcpy(m_Buffer + (m_Position - m_BufferStart), src, size_t(bytes));
        // Rewriting bytes in the middle must not shorten the buffer. With 100 bytes held, 50 more
        // at offset 100 give 150, but 50 at offset 0 leave 100.
        m_BufferLength = std::max(m_BufferLength, m_Position + bytes - m_BufferStart);
        m_Position += bytes;
        m_FileSize = std::max(m_FileSize, m_Position);
        return count;
    }
    // Reached by a write larger than the whole buffer, which was flushed above, so earlier bytes
    // are in the file before these.
    uint64_t done = 0;
    const uint8_t* in = static_cast<const uint8_t*>(src);
    while (done < bytes)
    {
        uint64_t written = 0;
        const uint64_t piece = std::min(bytes - done, kDirectChunk);
        if (!m_Accessor->WriteAt(m_Position, piece, in + done, written) || written == 0)
        {
            m_Ok = false;
            return 0;
        }
        done += written;
        m_Position += written;
    }
    m_FileSize = std::max(m_FileSize, m_Position);
    return count;
}
