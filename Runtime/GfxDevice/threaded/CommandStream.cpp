/*
 * Holds the out-of-line half of the command stream: the paths taken when a field, run or data
 * block can't be handled by the header's inline fast paths. CmdWriter and CmdReader do the work on
 * the stream's own cursor, while the static helpers of CmdCommandWriter and CmdCommandReader only
 * forward to them. Those one-command classes keep a private cursor, so they must store it back
 * before calling a helper and load it again afterwards. Writer and reader choose between inline
 * and chunked by the same test, which keeps both in step on the byte layout.
 */
#include "Runtime/GfxDevice/threaded/CommandStream.h"

#include "Runtime/Utilities/Log.h"

#include <cstdio>

namespace
{
// Rounds up to whole words: 5 becomes 8, and 8 stays 8. Working in 64 bits keeps a size just below
// 4 GiB from wrapping to 0 before it is compared with the buffer maximum.
inline uint64_t AlignUp4(uint64_t size)
{
    return (size + 3) & ~uint64_t(3);
}

// Whether a run of size bytes goes chunked: only in the fixed ring, and only
// above half of it.
inline bool GoesChunked(const ThreadedStreamBuffer& stream, uint64_t size)
{
    // The comparison is strict: with a half size of 1024, a run of 1024 bytes stays inline and one
    // of 1025 goes chunked.
    return stream.GetMode() == ThreadedStreamBuffer::kModeThreaded && size > stream.GetHalfSize();
}
} // namespace

// --- CmdWriter ---

void CmdWriter::Fail(const char* what)
{
    if (m_Ok)
    {
        char message[160];
        snprintf(message, sizeof(message), "Gfx command stream: %s; the rest of the command is not written.", what);
        LogString(message, __FILE__, __LINE__, kLogModeError);
    }
    m_Ok = false;
}

void CmdWriter::Inline(const void* data, uint64_t size)
{
    if (size == 0 || !m_Ok)
        return;
    if (data == nullptr)
        return Fail("a run without data");
    // Must precede the casts below, which would cut a larger size down to its low 32 bits.
    if (AlignUp4(size) > ThreadedStreamBuffer::kMaxBufferSize)
        return Fail("a run larger than any buffer");
    const uint32_t length = static_cast<uint32_t>(size);
    const uint32_t padded = static_cast<uint32_t>(AlignUp4(size));
    uint8_t* slot = Reserve(padded);
    if (slot == nullptr)
        return;
    ThreadedStreamBuffer::CopyIn(slot, data, length);
    // Clears the tail of the last word: a 5-byte run takes 8 bytes, of which the last 3 are zeroed
    // here.
    std::memset(slot + length, 0, padded - length);
}

bool CmdWriter::a8Count(uint64_t& n, uint64_t maximum)
{
    // Tested before a8, so a rejected count leaves neither an alignment gap nor a value in the
    // stream.
    if (n > maximum)
    {
        Fail("a count out of range");
        return false;
    }
    a8(n);
    return m_Ok;
}

void CmdWriter::chunked(const void*& data, uint64_t size)
{
    if (!m_Ok)
        return;
    if (size > ThreadedStreamBuffer::kMaxBufferSize)
        return Fail("a chunked run larger than any buffer");
    if (data == nullptr && size != 0)
        return Fail("a chunked run without data");
    // An empty run is still written, since the reader expects its size; this byte gives
    // WriteChunked a non-null source for it.
    static const char empty = 0;
    if (!m_Stream.WriteChunked(size != 0 ? data : &empty, static_cast<uint32_t>(size), 4, kChunkSize))
        Fail("a chunk could not be placed");
}

void CmdWriter::RunSlow(const void*& data, uint64_t size)
{
    if (GoesChunked(m_Stream, size))
        chunked(data, size);
    else
        Inline(data, size);
}

void CmdWriter::data(const void*& data, uint64_t size, bool byPointer)
{
    if (byPointer)
    {
        // Only the 8-byte address enters the stream, so the block itself must stay valid until the
        // reader has finished with it.
        a8(data);
    }
    else
    {
        // An inline block is published before it is copied as well as
        // after: the reader takes everything before it meanwhile, and a
        // sleeping reader is woken while the copy runs rather than after it.
        if (m_Ok && !GoesChunked(m_Stream, size))
            m_Stream.PublishWrites();
        run(data, size);
    }
    if (m_Ok)
        m_Stream.PublishWrites();
}

// --- CmdCommandWriter ---

void CmdCommandWriter::LogFailure(const char* what)
{
    char message[160];
    snprintf(message, sizeof(message), "Gfx command stream: %s; the rest of the command is not written.", what);
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

uint8_t* CmdCommandWriter::ReserveOnStream(ThreadedStreamBuffer& stream, uint32_t size)
{
    void* slot = stream.ReserveWrite4(size);
    if (slot == nullptr)
        LogFailure("a field could not be placed");
    return static_cast<uint8_t*>(slot);
}

bool CmdCommandWriter::RawOnStream(ThreadedStreamBuffer& stream, void* record, uint32_t size)
{
    // This temporary writer starts out ok, so callers must not come here after a failure; its own
    // failure survives only as the returned flag.
    CmdWriter writer(stream);
    writer.raw(record, size);
    return writer.ok();
}

bool CmdCommandWriter::RunOnStream(ThreadedStreamBuffer& stream, const void*& data, uint64_t size)
{
    CmdWriter writer(stream);
    writer.run(data, size);
    return writer.ok();
}

bool CmdCommandWriter::DataOnStream(ThreadedStreamBuffer& stream, const void*& data, uint64_t size, bool byPointer)
{
    CmdWriter writer(stream);
    writer.data(data, size, byPointer);
    return writer.ok();
}

bool CmdCommandWriter::ChunkedOnStream(ThreadedStreamBuffer& stream, const void*& data, uint64_t size)
{
    CmdWriter writer(stream);
    writer.chunked(data, size);
    return writer.ok();
}

// --- CmdReader ---

void CmdReader::Fail(const char* what)
{
    if (m_Ok)
    {
        char message[160];
        snprintf(message, sizeof(message), "Gfx command stream: %s; reading stops.", what);
        LogString(message, __FILE__, __LINE__, kLogModeError);
    }
    m_Ok = false;
}

void CmdReader::Release()
{
    // Gives back everything read so far, including any inline run still pointed to, so it may only
    // run before a command's first run or after the command is done.
    m_Stream.ReleaseReads();
    m_Unreleased = 0;
}

void CmdReader::RawSlow(void* record, uint32_t size)
{
    const void* source = Inline(size);
    // On failure the record is zeroed, so the payload never sees uninitialised bytes.
    if (source != nullptr)
        std::memcpy(record, source, size);
    else
        std::memset(record, 0, size);
}

const void* CmdReader::Inline(uint64_t size)
{
    if (size == 0 || !m_Ok)
        return nullptr;
    if (AlignUp4(size) > ThreadedStreamBuffer::kMaxBufferSize)
    {
        Fail("a run larger than any buffer");
        return nullptr;
    }
    // Has to come before Reserve: it may release all that was read, and afterwards that would
    // include this run's own bytes.
    NoteRun(size);
    return Reserve(static_cast<uint32_t>(AlignUp4(size)));
}

bool CmdReader::a8Count(uint64_t& n, uint64_t maximum)
{
    a8(n);
    if (m_Ok && n > maximum)
    {
        Fail("a count out of range");
        n = 0;
    }
    return m_Ok;
}

void CmdReader::chunked(const void*& data, uint64_t size)
{
    ReadChunkedCopy(data, size, false);
}

void CmdReader::ReadChunkedCopy(const void*& data, uint64_t size, bool bulk)
{
    // Stays null on every failure below, and for an empty run too.
    data = nullptr;
    if (!m_Ok)
        return;
    if (size > kMaxChunkedCopy)
        return Fail("a chunked run larger than any buffer");
    char* copy = nullptr;
    // Only one run per command may use the scratch; a second resize could move or overwrite the
    // bytes the first run's pointer refers to.
    if (size != 0 && m_Scratch != nullptr && !m_ScratchTaken)
    {
        // resize keeps the storage when it is large enough already.
        m_Scratch->resize(static_cast<size_t>(size));
        copy = reinterpret_cast<char*>(m_Scratch->data());
        m_ScratchTaken = true;
        m_ScratchBulk = bulk;
    }
    else if (size != 0)
    {
        // Owned by m_Copies until the next ReadId clears it. Growth of the vector moves the owning
        // pointers, not the arrays, so earlier results stay valid.
        m_Copies.emplace_back(new char[size]);
        copy = m_Copies.back().get();
    }
    // Called for size 0 as well, with a null copy, because the writer put a size there that must
    // be consumed.
    if (!m_Stream.ReadChunked(copy, static_cast<uint32_t>(size), 4, kChunkSize))
        return Fail("a chunked run does not match its size");
    data = copy;
}

void CmdReader::chunkedInto(void* destination, uint64_t size)
{
    if (!m_Ok)
        return;
    if (size > kMaxChunkedCopy)
        return Fail("a chunked run larger than any buffer");
    if (!m_Stream.ReadChunked(destination, static_cast<uint32_t>(size), 4, kChunkSize))
        Fail("a chunked run does not match its size");
}

void CmdReader::RunSlow(const void*& data, uint64_t size)
{
    // Must give the writer's answer for the same size, or size words and chunks would be read as
    // plain data.
    if (GoesChunked(m_Stream, size))
        ReadChunkedCopy(data, size, true);
    else
        data = Inline(size);
}

void CmdReader::data(const void*& data, uint64_t size, bool byPointer)
{
    if (byPointer)
        a8(data);
    else
        run(data, size);
}

// --- CmdCommandReader's slow paths ---

const uint8_t* CmdCommandReader::ReserveOnReader(CmdReader& reader, uint32_t size)
{
    // Reserve adds to the reader's unreleased count and may fail it, which is why the caller
    // stores its state first and loads it again after.
    return reader.Reserve(size);
}

void CmdCommandReader::RawOnReader(CmdReader& reader, void* record, uint32_t size)
{
    reader.raw(record, size);
}

void CmdCommandReader::RunOnReader(CmdReader& reader, const void*& data, uint64_t size)
{
    reader.run(data, size);
}

void CmdCommandReader::ChunkedOnReader(CmdReader& reader, const void*& data, uint64_t size)
{
    reader.chunked(data, size);
}

void CmdCommandReader::ChunkedIntoOnReader(CmdReader& reader, void* destination, uint64_t size)
{
    reader.chunkedInto(destination, size);
}

void CmdCommandReader::ReleaseOnReader(CmdReader& reader)
{
    reader.Release();
}

void CmdCommandReader::FailOnReader(CmdReader& reader, const char* what)
{
    // The failure is recorded in the reader; the caller's next Load picks it up and sets its limit
    // to 0.
    reader.Fail(what);
}
