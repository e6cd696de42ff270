// Writing and reading device commands (ids of GfxDeviceCommand.h, payloads of
// CommandPayloads.h) in a ThreadedStreamBuffer: the live ring (mode 0) or a
// growable recording buffer (mode 2).
//
// Every payload has one Transfer(S&) that both CmdWriter and CmdReader run,
// so the two cannot disagree on a layout. The field rules:
// - i32/u32/f32: 4 bytes; bbyte: a 4-byte slot whose first byte is 0 or 1
//   (the reader looks at that byte only); bint: the whole slot 0 or 1.
// - a8: 8 bytes at the next multiple of 8; p8: 8 bytes where the cursor is.
//   align8 starts a block at a multiple of 8; gap4 is a 4-byte hole.
// - raw: a record of fixed size, padded to a multiple of 4.
// - run: a variable-length byte run, padded to a multiple of 4; in the ring a
//   run larger than half the ring goes chunked, as a data block does (a run
//   that large could never be reserved inline).
// - data: a data block by pointer (an a8 pointer), chunked (the ring, larger
//   than half of it) or inline (a run).
// - chunked: always chunked: uint32 size, then chunks of at most 4,096 bytes.
// Every byte the format leaves undefined is written as zero, so recorded
// streams are deterministic.
//
// A writer or reader that fails (an item that cannot be placed, a count out
// of range) logs once and stops touching the stream; ok() tells.
#pragma once

#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// Values the reader learns from the objects a command names rather than from
// the stream (the size of a buffer proxy's description, the patch counts of a
// display list); installed by whoever reads.
struct CmdReaderResolver
{
    // The size in bytes of a buffer proxy's description.
    uint64_t (*bufferSize)(const void* buffer);
    // The patch counts of a display list: floats, vectors, matrices, textures, buffers.
    void (*displayListPatchCounts)(const void* list, uint32_t counts[5]);
};

// A writer that may live across many commands (a state record's creation,
// the end of a buffer write, a recording). Write and WriteId put each command
// through a CmdCommandWriter, which holds the cursor in registers for that
// command; the field calls below are the stream's own path, one reservation
// a field, which the one-command writer takes wherever it leaves its fast
// path and whose bytes it must match. The field calls are forced inline: a
// payload's Transfer then compiles to plain stores (or loads) of fixed sizes
// into the stream.
class CmdWriter
{
public:
    static constexpr bool kReading = false;
    static constexpr uint32_t kChunkSize = 4096;

    explicit CmdWriter(ThreadedStreamBuffer& stream) : m_Stream(stream) {}

    bool ok() const { return m_Ok; }
    ThreadedStreamBuffer& stream() { return m_Stream; }

    // The id, then the payload, as one command (see CmdCommandWriter). A
    // writer that has failed writes nothing more.
    template <class Payload>
    bool Write(uint32_t id, Payload& payload);
    bool WriteId(uint32_t id);
    // Makes everything written visible to the reader.
    void Publish() { m_Stream.PublishWrites(); }

    __attribute__((always_inline)) void i32(int32_t& v) { Put(&v, 4); }
    __attribute__((always_inline)) void u32(uint32_t& v) { Put(&v, 4); }
    __attribute__((always_inline)) void f32(float& v) { Put(&v, 4); }
    __attribute__((always_inline)) void bbyte(bool& v)
    {
        uint8_t* slot = Reserve(4);
        if (slot)
        {
            slot[0] = v ? 1 : 0;
            slot[1] = slot[2] = slot[3] = 0;
        }
    }
    __attribute__((always_inline)) void bint(bool& v)
    {
        uint32_t word = v ? 1 : 0;
        Put(&word, 4);
    }
    template <class T>
    __attribute__((always_inline)) void a8(T& v)
    {
        static_assert(sizeof(T) == 8, "a8 fields are 8 bytes");
        align8();
        Put(&v, 8);
    }
    template <class T>
    __attribute__((always_inline)) void p8(T& v)
    {
        static_assert(sizeof(T) == 8, "p8 fields are 8 bytes");
        Put(&v, 8);
    }
    __attribute__((always_inline)) void align8()
    {
        if (m_Ok && (m_Stream.GetWriteOffset() & 7) != 0)
            gap4();
    }
    __attribute__((always_inline)) void gap4()
    {
        uint32_t zero = 0;
        Put(&zero, 4);
    }
    __attribute__((always_inline)) void raw(void* record, uint32_t size)
    {
        // Records of whole words (every record the protocol has) are plain
        // fields; the rest takes the run's path and its padding.
        if (size != 0 && (size & 3) == 0 && size <= ThreadedStreamBuffer::kMaxBufferSize && record != nullptr)
            Put(record, size);
        else
            Inline(record, size);
    }

    // Sizes and counts: plain fields here (the test filler gives them chosen values).
    __attribute__((always_inline)) void size32(int32_t& v) { i32(v); }
    __attribute__((always_inline)) void size32(uint32_t& v) { u32(v); }
    __attribute__((always_inline)) void factor32(int32_t& v) { i32(v); }
    __attribute__((always_inline)) void a8Size(uint64_t& v) { a8(v); }
    __attribute__((always_inline)) void p8Size(uint64_t& v) { p8(v); }
    __attribute__((always_inline)) bool count(int32_t& n, int32_t maximum)
    {
        if (n < 0 || n > maximum)
        {
            Fail("a count out of range");
            return false;
        }
        i32(n);
        return m_Ok;
    }
    bool a8Count(uint64_t& n, uint64_t maximum);
    void external(uint64_t&, const void*) {}
    void externalCounts(uint32_t (&)[5], const void*) {}

    // Small runs of whole words that stay inline (a draw's stream records
    // and ranges) take the field path: one reservation and a copy.
    __attribute__((always_inline)) void run(const void*& data, uint64_t size)
    {
        if (size == 0)
            return;
        if ((size & 3) == 0 && size <= kSmallRun && data != nullptr &&
            !(m_Stream.GetMode() == ThreadedStreamBuffer::kModeThreaded && size > m_Stream.GetHalfSize()))
            Put(data, static_cast<uint32_t>(size));
        else
            RunSlow(data, size);
    }
    void data(const void*& data, uint64_t size, bool byPointer);
    void chunked(const void*& data, uint64_t size);

private:
    static constexpr uint64_t kSmallRun = 512;
    void RunSlow(const void*& data, uint64_t size);
    // The fields' path, inline at every field so that each copy is a store
    // of the field's fixed size.
    __attribute__((always_inline)) uint8_t* Reserve(uint32_t size)
    {
        if (!m_Ok)
            return nullptr;
        void* slot = m_Stream.ReserveWrite4(size);
        if (slot == nullptr)
            Fail("a field could not be placed");
        return static_cast<uint8_t*>(slot);
    }
    __attribute__((always_inline)) void Put(const void* value, uint32_t size)
    {
        if (uint8_t* slot = Reserve(size))
            std::memcpy(slot, value, size);
    }
    void Inline(const void* data, uint64_t size);
    void Fail(const char* what);

    ThreadedStreamBuffer& m_Stream;
    bool m_Ok = true;
};

// The writer of one command that keeps the stream's write cursor to itself
// while it writes: nothing else knows where it stands, so a field's bytes
// stored into the stream cannot change it, and each field is a check and a
// store with no reload of the stream between fields. The bytes are exactly
// those of CmdWriter's field calls; whatever is not a plain field below the
// limit (a wrap, a wait for room, a growth, a large run, a data block) hands
// the cursor back and runs through CmdWriter's field calls on the stream.
// Write once, then drop it; nothing else may touch the stream's writer side
// before Write has returned.
class CmdCommandWriter
{
public:
    static constexpr bool kReading = false;
    static constexpr uint32_t kChunkSize = CmdWriter::kChunkSize;

    explicit CmdCommandWriter(ThreadedStreamBuffer& stream) : m_Stream(stream) {}

    bool ok() const { return m_Ok; }

    // The id, then the payload; the cursor goes back to the stream at the end.
    // The fields run on a copy of this writer whose address never leaves
    // here, so the compiler keeps its cursor in registers (this writer
    // itself could lie anywhere, the ring included).
    //
    // A command made of plain fields only (no data block, chunked or large
    // run, no count out of range) is first measured from the cursor by
    // CmdCommandSizer; when it fits below the limit it is stored by
    // CmdPlainWriter with one limit check for the whole command instead of
    // one a field. The bytes are those of the field path either way.
    template <class Payload>
    __attribute__((flatten)) bool Write(uint32_t id, Payload& payload);

    // A command that is its id alone (the state commands): below the limit,
    // a check and a store straight at the stream's cursor.
    __attribute__((always_inline)) bool WriteId(uint32_t id)
    {
        const uint32_t position = m_Stream.GetWriteOffset();
        const uint64_t end = uint64_t(position) + 4;
        if ((position & 3) == 0 && end <= m_Stream.GetWriteLimit()) [[likely]]
        {
            std::memcpy(m_Stream.GetWriteBuffer() + position, &id, 4);
            m_Stream.SetWritePosition(static_cast<uint32_t>(end));
            return m_Ok;
        }
        CmdCommandWriter local(m_Stream);
        local.Load();
        local.u32(id);
        m_Stream.SetWritePosition(local.m_Position);
        m_Ok = local.m_Ok;
        return m_Ok;
    }

    __attribute__((always_inline)) void i32(int32_t& v) { Put(&v, 4); }
    __attribute__((always_inline)) void u32(uint32_t& v) { Put(&v, 4); }
    __attribute__((always_inline)) void f32(float& v) { Put(&v, 4); }
    __attribute__((always_inline)) void bbyte(bool& v)
    {
        uint8_t* slot = Reserve(4);
        if (slot)
        {
            slot[0] = v ? 1 : 0;
            slot[1] = slot[2] = slot[3] = 0;
        }
    }
    __attribute__((always_inline)) void bint(bool& v)
    {
        uint32_t word = v ? 1 : 0;
        Put(&word, 4);
    }
    template <class T>
    __attribute__((always_inline)) void a8(T& v)
    {
        static_assert(sizeof(T) == 8, "a8 fields are 8 bytes");
        align8();
        Put(&v, 8);
    }
    template <class T>
    __attribute__((always_inline)) void p8(T& v)
    {
        static_assert(sizeof(T) == 8, "p8 fields are 8 bytes");
        Put(&v, 8);
    }
    // A failed writer's gap goes to Put's slow path, which writes nothing.
    __attribute__((always_inline)) void align8()
    {
        if ((m_Position & 7) != 0)
            gap4();
    }
    __attribute__((always_inline)) void gap4()
    {
        uint32_t zero = 0;
        Put(&zero, 4);
    }
    __attribute__((always_inline)) void raw(void* record, uint32_t size)
    {
        if (size != 0 && (size & 3) == 0 && size <= ThreadedStreamBuffer::kMaxBufferSize && record != nullptr)
            Put(record, size);
        else if (m_Ok)
            {
            HandBack();
            Resume(RawOnStream(m_Stream, record, size));
        }
    }
    __attribute__((always_inline)) void size32(int32_t& v) { i32(v); }
    __attribute__((always_inline)) void size32(uint32_t& v) { u32(v); }
    __attribute__((always_inline)) void factor32(int32_t& v) { i32(v); }
    __attribute__((always_inline)) void a8Size(uint64_t& v) { a8(v); }
    __attribute__((always_inline)) void p8Size(uint64_t& v) { p8(v); }
    // One unsigned test takes both ends (the maxima are constants >= 0).
    __attribute__((always_inline)) bool count(int32_t& n, int32_t maximum)
    {
        if (maximum < 0 || static_cast<uint32_t>(n) > static_cast<uint32_t>(maximum))
        {
            Fail("a count out of range");
            return false;
        }
        i32(n);
        return m_Ok;
    }
    __attribute__((always_inline)) bool a8Count(uint64_t& n, uint64_t maximum)
    {
        if (n > maximum)
        {
            Fail("a count out of range");
            return false;
        }
        a8(n);
        return m_Ok;
    }
    void external(uint64_t&, const void*) {}
    void externalCounts(uint32_t (&)[5], const void*) {}
    __attribute__((always_inline)) void run(const void*& data, uint64_t size)
    {
        if (size == 0)
            return;
        if ((size & 3) == 0 && size <= kSmallRun && data != nullptr &&
            !(m_Stream.GetMode() == ThreadedStreamBuffer::kModeThreaded && size > m_Stream.GetHalfSize()))
            PutRun(data, static_cast<uint32_t>(size));
        else if (m_Ok)
            {
            HandBack();
            Resume(RunOnStream(m_Stream, data, size));
        }
    }
    void data(const void*& data, uint64_t size, bool byPointer)
    {
        if (m_Ok)
            {
            HandBack();
            Resume(DataOnStream(m_Stream, data, size, byPointer));
        }
    }
    void chunked(const void*& data, uint64_t size)
    {
        if (m_Ok)
            {
            HandBack();
            Resume(ChunkedOnStream(m_Stream, data, size));
        }
    }

private:
    static constexpr uint64_t kSmallRun = 512;
    // The slow paths take the stream only (the writer's own state never
    // leaves it, which is what lets it stay in registers) and answer
    // whether the stream's writer is still fine.
    static bool RawOnStream(ThreadedStreamBuffer& stream, void* record, uint32_t size);
    static bool RunOnStream(ThreadedStreamBuffer& stream, const void*& data, uint64_t size);
    static bool DataOnStream(ThreadedStreamBuffer& stream, const void*& data, uint64_t size, bool byPointer);
    static bool ChunkedOnStream(ThreadedStreamBuffer& stream, const void*& data, uint64_t size);
    static uint8_t* ReserveOnStream(ThreadedStreamBuffer& stream, uint32_t size);
    static void LogFailure(const char* what);

    __attribute__((always_inline)) void Load()
    {
        m_Buffer = m_Stream.GetWriteBuffer();
        m_Position = m_Stream.GetWriteOffset();
        // A cursor off the word grid takes the stream's path, which aligns it.
        m_Limit = (m_Position & 3) == 0 ? m_Stream.GetWriteLimit() : 0;
    }
    // Around a slow path: the cursor back to the stream, then taken again.
    __attribute__((always_inline)) void HandBack() { m_Stream.SetWritePosition(m_Position); }
    __attribute__((always_inline)) void Resume(bool ok)
    {
        Load();
        if (!ok)
            Stop();
    }
    // A failed writer's limit is 0: no field fits below it, so the fast
    // paths need no test of the failure and the slow path sees it.
    __attribute__((always_inline)) void Stop()
    {
        m_Ok = false;
        m_Limit = 0;
    }
    // Fields are never empty (size > 0).
    __attribute__((always_inline)) uint8_t* Reserve(uint32_t size)
    {
        const uint64_t end = uint64_t(m_Position) + size;
        if (end <= m_Limit) [[likely]]
        {
            uint8_t* slot = reinterpret_cast<uint8_t*>(m_Buffer) + m_Position;
            m_Position = static_cast<uint32_t>(end);
            return slot;
        }
        return ReserveSlow(size);
    }
    __attribute__((always_inline)) uint8_t* ReserveSlow(uint32_t size)
    {
        if (!m_Ok)
            return nullptr;
        HandBack();
        uint8_t* slot = ReserveOnStream(m_Stream, size);
        Resume(slot != nullptr);
        return slot;
    }
    __attribute__((always_inline)) void Put(const void* value, uint32_t size)
    {
        const uint64_t end = uint64_t(m_Position) + size;
        if (end <= m_Limit) [[likely]]
        {
            std::memcpy(reinterpret_cast<uint8_t*>(m_Buffer) + m_Position, value, size);
            m_Position = static_cast<uint32_t>(end);
            return;
        }
        if (uint8_t* slot = ReserveSlow(size))
            std::memcpy(slot, value, size);
    }
    __attribute__((always_inline)) void Fail(const char* what)
    {
        if (m_Ok)
            LogFailure(what);
        Stop();
    }
    // A small run (4 to kSmallRun bytes of whole words) as Put writes it;
    // runs of 16 to 64 bytes (a draw's records) are copied in two
    // overlapping halves, without a call.
    __attribute__((always_inline)) void PutRun(const void* value, uint32_t size)
    {
        const uint64_t end = uint64_t(m_Position) + size;
        if (end <= m_Limit && size >= 16 && size <= 64) [[likely]]
        {
            uint8_t* to = reinterpret_cast<uint8_t*>(m_Buffer) + m_Position;
            const uint8_t* from = static_cast<const uint8_t*>(value);
            if (size <= 32)
                CopyHalves<16>(to, from, size);
            else
                CopyHalves<32>(to, from, size);
            m_Position = static_cast<uint32_t>(end);
            return;
        }
        Put(value, size);
    }
    // half <= size <= 2 * half.
    template <uint32_t half>
    __attribute__((always_inline)) static void CopyHalves(uint8_t* to, const uint8_t* from, uint32_t size)
    {
        uint8_t head[half];
        uint8_t tail[half];
        std::memcpy(head, from, half);
        std::memcpy(tail, from + size - half, half);
        std::memcpy(to, head, half);
        std::memcpy(to + size - half, tail, half);
    }

    ThreadedStreamBuffer& m_Stream;
    char* m_Buffer = nullptr;
    uint32_t m_Position = 0;
    uint32_t m_Limit = 0;
    bool m_Ok = true;
};

// Measures a command as CmdCommandWriter's fast paths would write it from a
// given cursor: the end it would reach, and whether every field is a plain
// one (a field that would take a slow path, or fail, clears plain()). It
// writes nothing; its decisions are CmdCommandWriter's, field for field.
class CmdCommandSizer
{
public:
    static constexpr bool kReading = false;
    static constexpr uint32_t kChunkSize = CmdWriter::kChunkSize;

    CmdCommandSizer(const ThreadedStreamBuffer& stream, uint32_t position) : m_Stream(stream), m_End(position) {}

    bool ok() const { return m_Plain; }
    bool plain() const { return m_Plain; }
    uint64_t end() const { return m_End; }

    __attribute__((always_inline)) void i32(int32_t&) { m_End += 4; }
    __attribute__((always_inline)) void u32(uint32_t&) { m_End += 4; }
    __attribute__((always_inline)) void f32(float&) { m_End += 4; }
    __attribute__((always_inline)) void bbyte(bool&) { m_End += 4; }
    __attribute__((always_inline)) void bint(bool&) { m_End += 4; }
    template <class T>
    __attribute__((always_inline)) void a8(T&)
    {
        align8();
        m_End += 8;
    }
    template <class T>
    __attribute__((always_inline)) void p8(T&) { m_End += 8; }
    __attribute__((always_inline)) void align8()
    {
        if ((m_End & 7) != 0)
            m_End += 4;
    }
    __attribute__((always_inline)) void gap4() { m_End += 4; }
    __attribute__((always_inline)) void raw(void* record, uint32_t size)
    {
        if (size != 0 && (size & 3) == 0 && size <= ThreadedStreamBuffer::kMaxBufferSize && record != nullptr)
            m_End += size;
        else
            m_Plain = false;
    }
    __attribute__((always_inline)) void size32(int32_t& v) { i32(v); }
    __attribute__((always_inline)) void size32(uint32_t& v) { u32(v); }
    __attribute__((always_inline)) void factor32(int32_t& v) { i32(v); }
    __attribute__((always_inline)) void a8Size(uint64_t& v) { a8(v); }
    __attribute__((always_inline)) void p8Size(uint64_t& v) { p8(v); }
    __attribute__((always_inline)) bool count(int32_t& n, int32_t maximum)
    {
        if (maximum < 0 || static_cast<uint32_t>(n) > static_cast<uint32_t>(maximum))
        {
            m_Plain = false;
            return false;
        }
        m_End += 4;
        return true;
    }
    __attribute__((always_inline)) bool a8Count(uint64_t& n, uint64_t maximum)
    {
        if (n > maximum)
        {
            m_Plain = false;
            return false;
        }
        a8(n);
        return true;
    }
    void external(uint64_t&, const void*) {}
    void externalCounts(uint32_t (&)[5], const void*) {}
    __attribute__((always_inline)) void run(const void*& data, uint64_t size)
    {
        if (size == 0)
            return;
        if ((size & 3) == 0 && size <= kSmallRun && data != nullptr &&
            !(m_Stream.GetMode() == ThreadedStreamBuffer::kModeThreaded && size > m_Stream.GetHalfSize()))
            m_End += size;
        else
            m_Plain = false;
    }
    __attribute__((always_inline)) void data(const void*&, uint64_t, bool) { m_Plain = false; }
    __attribute__((always_inline)) void chunked(const void*&, uint64_t) { m_Plain = false; }

private:
    static constexpr uint64_t kSmallRun = 512;
    const ThreadedStreamBuffer& m_Stream;
    uint64_t m_End;
    bool m_Plain = true;
};

// Stores a command that CmdCommandSizer found plain and below the limit:
// every field is a store at the cursor, with no check (the measure made it).
// Only CmdCommandWriter::Write uses it, right after the measure.
class CmdPlainWriter
{
public:
    static constexpr bool kReading = false;
    static constexpr uint32_t kChunkSize = CmdWriter::kChunkSize;

    CmdPlainWriter(char* buffer, uint32_t position) : m_Buffer(buffer), m_Position(position) {}
    uint32_t position() const { return m_Position; }
    bool ok() const { return true; }

    __attribute__((always_inline)) void i32(int32_t& v) { Put(&v, 4); }
    __attribute__((always_inline)) void u32(uint32_t& v) { Put(&v, 4); }
    __attribute__((always_inline)) void f32(float& v) { Put(&v, 4); }
    __attribute__((always_inline)) void bbyte(bool& v)
    {
        uint8_t* slot = reinterpret_cast<uint8_t*>(m_Buffer) + m_Position;
        slot[0] = v ? 1 : 0;
        slot[1] = slot[2] = slot[3] = 0;
        m_Position += 4;
    }
    __attribute__((always_inline)) void bint(bool& v)
    {
        uint32_t word = v ? 1 : 0;
        Put(&word, 4);
    }
    template <class T>
    __attribute__((always_inline)) void a8(T& v)
    {
        align8();
        Put(&v, 8);
    }
    template <class T>
    __attribute__((always_inline)) void p8(T& v) { Put(&v, 8); }
    __attribute__((always_inline)) void align8()
    {
        if ((m_Position & 7) != 0)
            gap4();
    }
    __attribute__((always_inline)) void gap4()
    {
        uint32_t zero = 0;
        Put(&zero, 4);
    }
    // Plain here: a whole-word record (the measure saw to it).
    __attribute__((always_inline)) void raw(void* record, uint32_t size) { Put(record, size); }
    __attribute__((always_inline)) void size32(int32_t& v) { i32(v); }
    __attribute__((always_inline)) void size32(uint32_t& v) { u32(v); }
    __attribute__((always_inline)) void factor32(int32_t& v) { i32(v); }
    __attribute__((always_inline)) void a8Size(uint64_t& v) { a8(v); }
    __attribute__((always_inline)) void p8Size(uint64_t& v) { p8(v); }
    // In range here (the measure saw to it).
    __attribute__((always_inline)) bool count(int32_t& n, int32_t)
    {
        i32(n);
        return true;
    }
    __attribute__((always_inline)) bool a8Count(uint64_t& n, uint64_t)
    {
        a8(n);
        return true;
    }
    void external(uint64_t&, const void*) {}
    void externalCounts(uint32_t (&)[5], const void*) {}
    // A small run of whole words here (the measure saw to it); runs of 16
    // to 64 bytes are copied as CmdCommandWriter copies them.
    __attribute__((always_inline)) void run(const void*& data, uint64_t size)
    {
        if (size == 0)
            return;
        uint8_t* to = reinterpret_cast<uint8_t*>(m_Buffer) + m_Position;
        const uint8_t* from = static_cast<const uint8_t*>(data);
        const uint32_t bytes = static_cast<uint32_t>(size);
        if (bytes >= 16 && bytes <= 32)
            CopyHalves<16>(to, from, bytes);
        else if (bytes > 32 && bytes <= 64)
            CopyHalves<32>(to, from, bytes);
        else
            std::memcpy(to, from, bytes);
        m_Position += bytes;
    }
    // Never reached: a command with these is not plain.
    void data(const void*&, uint64_t, bool) {}
    void chunked(const void*&, uint64_t) {}

private:
    __attribute__((always_inline)) void Put(const void* value, uint32_t size)
    {
        std::memcpy(m_Buffer + m_Position, value, size);
        m_Position += size;
    }
    template <uint32_t half>
    __attribute__((always_inline)) static void CopyHalves(uint8_t* to, const uint8_t* from, uint32_t size)
    {
        uint8_t head[half];
        uint8_t tail[half];
        std::memcpy(head, from, half);
        std::memcpy(tail, from + size - half, half);
        std::memcpy(to, head, half);
        std::memcpy(to + size - half, tail, half);
    }

    char* m_Buffer;
    uint32_t m_Position;
};

template <class Payload>
__attribute__((flatten)) inline bool CmdCommandWriter::Write(uint32_t id, Payload& payload)
{
    CmdCommandWriter local(m_Stream);
    local.Load();
    {
        CmdCommandSizer measure(m_Stream, local.m_Position);
        measure.u32(id);
        payload.Transfer(measure);
        if (measure.plain() && measure.end() <= local.m_Limit) [[likely]]
        {
            CmdPlainWriter plain(local.m_Buffer, local.m_Position);
            plain.u32(id);
            payload.Transfer(plain);
            m_Stream.SetWritePosition(plain.position());
            m_Ok = true;
            return true;
        }
    }
    local.u32(id);
    payload.Transfer(local);
    m_Stream.SetWritePosition(local.m_Position);
    m_Ok = local.m_Ok;
    return m_Ok;
}

// Flattened, so that the command's fields are inline here, whatever the
// compiler makes of CmdCommandWriter::Write's other callers.
template <class Payload>
__attribute__((flatten)) inline bool CmdWriter::Write(uint32_t id, Payload& payload)
{
    if (m_Ok && !CmdCommandWriter(m_Stream).Write(id, payload))
        m_Ok = false;
    return m_Ok;
}

inline bool CmdWriter::WriteId(uint32_t id)
{
    if (m_Ok && !CmdCommandWriter(m_Stream).WriteId(id))
        m_Ok = false;
    return m_Ok;
}

class CmdReader
{
public:
    static constexpr bool kReading = true;
    static constexpr uint32_t kChunkSize = CmdWriter::kChunkSize;
    // The largest data or run the reader copies out of chunks.
    static constexpr uint64_t kMaxChunkedCopy = ThreadedStreamBuffer::kMaxBufferSize;

    explicit CmdReader(ThreadedStreamBuffer& stream) : m_Stream(stream) {}

    bool ok() const { return m_Ok; }
    ThreadedStreamBuffer& stream() { return m_Stream; }
    void SetResolver(const CmdReaderResolver& resolver) { m_Resolver = resolver; }

    // The next command's id (0 once the reader has failed). Starts a new
    // command: the previous command's data (its inline runs in the stream,
    // its copies of chunked data) is given up, and its room is given back to
    // the writer once a sixteenth of the ring has gathered. Within a
    // command, everything before its first inline run is given back before
    // a large run (the fields are copies), so a run of up to half the ring
    // always fits.
    uint32_t ReadId()
    {
        if (!m_Copies.empty())
            m_Copies.clear();
        m_HoldsRun = false;
        m_ScratchTaken = false;
        m_ScratchBulk = false;
        // The previous command is done with: give its room back once enough
        // has gathered (a release is a full barrier; one per command would
        // halve the reader's speed).
        if (!m_Ok) [[unlikely]]
            return 0;
        if (m_Unreleased >= ReleaseStep())
            Release();
        // The id below the limit: a check and a load at the cursor.
        const uint32_t position = m_Stream.GetReadOffset();
        const uint64_t end = uint64_t(position) + 4;
        if ((position & 3) == 0 && end <= m_Stream.GetReadLimit()) [[likely]]
        {
            uint32_t id;
            std::memcpy(&id, m_Stream.GetReadBuffer() + position, 4);
            m_Stream.SetReadPosition(static_cast<uint32_t>(end));
            m_Unreleased += 4;
            return id;
        }
        uint32_t id = 0;
        u32(id);
        return m_Ok ? id : 0;
    }
    // The payload through a CmdCommandReader, which holds the cursor in
    // registers for this one command (the same fields, the same checks).
    template <class Payload>
    bool Read(Payload& payload);
    // Gives the room of everything read back to the writer.
    void ReleaseReads() { Release(); }

    __attribute__((always_inline)) void i32(int32_t& v) { Get(&v, 4); }
    __attribute__((always_inline)) void u32(uint32_t& v) { Get(&v, 4); }
    __attribute__((always_inline)) void f32(float& v) { Get(&v, 4); }
    __attribute__((always_inline)) void bbyte(bool& v)
    {
        const uint8_t* slot = Reserve(4);
        v = slot != nullptr && slot[0] != 0;
    }
    __attribute__((always_inline)) void bint(bool& v)
    {
        uint32_t word = 0;
        Get(&word, 4);
        v = word != 0;
    }
    template <class T>
    __attribute__((always_inline)) void a8(T& v)
    {
        static_assert(sizeof(T) == 8, "a8 fields are 8 bytes");
        align8();
        Get(&v, 8);
    }
    template <class T>
    __attribute__((always_inline)) void p8(T& v)
    {
        static_assert(sizeof(T) == 8, "p8 fields are 8 bytes");
        Get(&v, 8);
    }
    __attribute__((always_inline)) void align8()
    {
        if (m_Ok && (m_Stream.GetReadOffset() & 7) != 0)
            gap4();
    }
    __attribute__((always_inline)) void gap4() { Reserve(4); }
    __attribute__((always_inline)) void raw(void* record, uint32_t size)
    {
        // Whole-word records are fields of the command; like any inline run
        // they first give back what came before (see Inline).
        if (m_Ok && size != 0 && (size & 3) == 0 && size <= ThreadedStreamBuffer::kMaxBufferSize)
        {
            NoteRun(size);
            Get(record, size);
        }
        else
        {
            RawSlow(record, size);
        }
    }

    __attribute__((always_inline)) void size32(int32_t& v) { i32(v); }
    __attribute__((always_inline)) void size32(uint32_t& v) { u32(v); }
    __attribute__((always_inline)) void factor32(int32_t& v) { i32(v); }
    __attribute__((always_inline)) void a8Size(uint64_t& v) { a8(v); }
    __attribute__((always_inline)) void p8Size(uint64_t& v) { p8(v); }
    __attribute__((always_inline)) bool count(int32_t& n, int32_t maximum)
    {
        i32(n);
        if (m_Ok && (n < 0 || n > maximum))
        {
            Fail("a count out of range");
            n = 0;
        }
        return m_Ok;
    }
    bool a8Count(uint64_t& n, uint64_t maximum);
    void external(uint64_t& value, const void* buffer)
    {
        value = m_Resolver.bufferSize != nullptr && buffer != nullptr ? m_Resolver.bufferSize(buffer) : 0;
    }
    void externalCounts(uint32_t (&counts)[5], const void* list)
    {
        std::memset(counts, 0, sizeof(counts));
        if (m_Resolver.displayListPatchCounts != nullptr && list != nullptr)
            m_Resolver.displayListPatchCounts(list, counts);
    }

    // Small runs that stay inline are read where they lie, as the writer's
    // field path puts them.
    __attribute__((always_inline)) void run(const void*& data, uint64_t size)
    {
        if (size <= kSmallRun &&
            !(m_Stream.GetMode() == ThreadedStreamBuffer::kModeThreaded && size > m_Stream.GetHalfSize()))
        {
            if (size == 0 || !m_Ok)
            {
                data = nullptr;
                return;
            }
            NoteRun(size);
            data = Reserve(static_cast<uint32_t>((size + 3) & ~uint64_t(3)));
            return;
        }
        RunSlow(data, size);
    }
    void data(const void*& data, uint64_t size, bool byPointer);
    void chunked(const void*& data, uint64_t size);
    // A chunked run read into destination, which holds size bytes (null:
    // the run is read and dropped).
    void chunkedInto(void* destination, uint64_t size);

    // Storage that outlives commands for the copies of chunked runs: a
    // command's first chunked run goes into it (grown when too small, never
    // shrunk here), any further one of the same command into a copy of its
    // own. The owner keeps it alive while the reader reads.
    void SetScratch(std::vector<uint8_t>* scratch) { m_Scratch = scratch; }
    // True when this command's bulk run (a data block or run over half the
    // ring, rather than a run that always goes chunked) sits in the scratch:
    // its owner gives that storage back once the command has run.
    bool HoldsBulkScratch() const { return m_ScratchBulk; }

private:
    friend class CmdCommandReader;
    static constexpr uint64_t kSmallRun = 512;
    void RunSlow(const void*& data, uint64_t size);
    __attribute__((always_inline)) const uint8_t* Reserve(uint32_t size)
    {
        if (!m_Ok)
            return nullptr;
        m_Unreleased += size;
        const void* slot = m_Stream.ReserveRead4(size);
        if (slot == nullptr)
            Fail("a field lies beyond the data");
        return static_cast<const uint8_t*>(slot);
    }
    __attribute__((always_inline)) void Get(void* value, uint32_t size)
    {
        if (const uint8_t* slot = Reserve(size))
            std::memcpy(value, slot, size);
        else
            std::memset(value, 0, size);
    }
    // The first inline run of a command: everything before it has been
    // copied out, so when the run would pass the release step, give that
    // back first, and the writer has the whole ring but this run.
    void NoteRun(uint64_t size)
    {
        if (!m_HoldsRun)
        {
            if (m_Unreleased + size >= ReleaseStep())
                Release();
            m_HoldsRun = true;
        }
    }
    void RawSlow(void* record, uint32_t size);
    const void* Inline(uint64_t size);
    void ReadChunkedCopy(const void*& data, uint64_t size, bool bulk);
    void Fail(const char* what);
    uint32_t ReleaseStep() const { return m_Stream.GetHalfSize() / 8; }
    void Release();

    ThreadedStreamBuffer& m_Stream;
    uint64_t m_Unreleased = 0;
    CmdReaderResolver m_Resolver = {nullptr, nullptr};
    std::vector<std::unique_ptr<char[]>> m_Copies;
    std::vector<uint8_t>* m_Scratch = nullptr;
    bool m_ScratchTaken = false;
    bool m_ScratchBulk = false;
    bool m_HoldsRun = false;
    bool m_Ok = true;
};

// The reader of one command's payload, the counterpart of CmdCommandWriter:
// it keeps the stream's read cursor (and the reader's count of bytes not yet
// given back) to itself while the payload's fields are read, so a field
// below the limit is a compare and a load with no reload of the stream or of
// the reader between fields. Whatever is not a plain field below the limit
// (a wrap, a wait for data, a field beyond the data, a chunked run, a failed
// reader) hands the cursor back and runs through CmdReader on the stream; a
// failed reader's limit is 0, so every field of it takes that path. Made by
// CmdReader::Read only; nothing else touches the reader or the stream's
// reader side while it reads.
class CmdCommandReader
{
public:
    static constexpr bool kReading = true;
    static constexpr uint32_t kChunkSize = CmdReader::kChunkSize;

    bool ok() const { return m_Ok; }

    __attribute__((always_inline)) void i32(int32_t& v) { Get(&v, 4); }
    __attribute__((always_inline)) void u32(uint32_t& v) { Get(&v, 4); }
    __attribute__((always_inline)) void f32(float& v) { Get(&v, 4); }
    __attribute__((always_inline)) void bbyte(bool& v)
    {
        const uint8_t* slot = Reserve(4);
        v = slot != nullptr && slot[0] != 0;
    }
    __attribute__((always_inline)) void bint(bool& v)
    {
        uint32_t word = 0;
        Get(&word, 4);
        v = word != 0;
    }
    template <class T>
    __attribute__((always_inline)) void a8(T& v)
    {
        static_assert(sizeof(T) == 8, "a8 fields are 8 bytes");
        align8();
        Get(&v, 8);
    }
    template <class T>
    __attribute__((always_inline)) void p8(T& v)
    {
        static_assert(sizeof(T) == 8, "p8 fields are 8 bytes");
        Get(&v, 8);
    }
    // A failed reader's gap goes to the slow path, which reads nothing.
    __attribute__((always_inline)) void align8()
    {
        if ((m_Position & 7) != 0)
            gap4();
    }
    __attribute__((always_inline)) void gap4() { Reserve(4); }
    __attribute__((always_inline)) void raw(void* record, uint32_t size)
    {
        if (m_Ok && size != 0 && (size & 3) == 0 && size <= ThreadedStreamBuffer::kMaxBufferSize)
        {
            NoteRun(size);
            Get(record, size);
            return;
        }
        HandBack();
        RawOnReader(m_Reader, record, size);
        Load();
    }
    __attribute__((always_inline)) void size32(int32_t& v) { i32(v); }
    __attribute__((always_inline)) void size32(uint32_t& v) { u32(v); }
    __attribute__((always_inline)) void factor32(int32_t& v) { i32(v); }
    __attribute__((always_inline)) void a8Size(uint64_t& v) { a8(v); }
    __attribute__((always_inline)) void p8Size(uint64_t& v) { p8(v); }
    // One unsigned test takes both ends (the maxima are constants >= 0).
    // A failed reader reads 0, which is in range, so the test needs no look
    // at the failure.
    __attribute__((always_inline)) bool count(int32_t& n, int32_t maximum)
    {
        int32_t value;
        i32(value);
        if (maximum < 0 || static_cast<uint32_t>(value) > static_cast<uint32_t>(maximum))
        {
            Fail("a count out of range");
            value = 0;
        }
        n = value;
        return m_Ok;
    }
    __attribute__((always_inline)) bool a8Count(uint64_t& n, uint64_t maximum)
    {
        a8(n);
        if (m_Ok && n > maximum)
        {
            Fail("a count out of range");
            n = 0;
        }
        return m_Ok;
    }
    void external(uint64_t& value, const void* buffer) { m_Reader.external(value, buffer); }
    void externalCounts(uint32_t (&counts)[5], const void* list) { m_Reader.externalCounts(counts, list); }
    __attribute__((always_inline)) void run(const void*& data, uint64_t size)
    {
        if (size <= CmdReader::kSmallRun &&
            !(m_Stream.GetMode() == ThreadedStreamBuffer::kModeThreaded && size > m_Stream.GetHalfSize()))
        {
            if (size == 0 || !m_Ok)
            {
                data = nullptr;
                return;
            }
            NoteRun(size);
            data = Reserve(static_cast<uint32_t>((size + 3) & ~uint64_t(3)));
            return;
        }
        HandBack();
        RunOnReader(m_Reader, data, size);
        Load();
    }
    __attribute__((always_inline)) void data(const void*& data, uint64_t size, bool byPointer)
    {
        if (byPointer)
            a8(data);
        else
            run(data, size);
    }
    void chunked(const void*& data, uint64_t size)
    {
        HandBack();
        ChunkedOnReader(m_Reader, data, size);
        Load();
    }
    void chunkedInto(void* destination, uint64_t size)
    {
        HandBack();
        ChunkedIntoOnReader(m_Reader, destination, size);
        Load();
    }

private:
    friend class CmdReader;
    explicit CmdCommandReader(CmdReader& reader) : m_Reader(reader), m_Stream(reader.m_Stream) {}

    // The slow paths take the reader only (this reader's own state never
    // leaves it, which is what lets it stay in registers).
    static const uint8_t* ReserveOnReader(CmdReader& reader, uint32_t size);
    static void RawOnReader(CmdReader& reader, void* record, uint32_t size);
    static void RunOnReader(CmdReader& reader, const void*& data, uint64_t size);
    static void ChunkedOnReader(CmdReader& reader, const void*& data, uint64_t size);
    static void ChunkedIntoOnReader(CmdReader& reader, void* destination, uint64_t size);
    static void ReleaseOnReader(CmdReader& reader);
    static void FailOnReader(CmdReader& reader, const char* what);

    __attribute__((always_inline)) void Load()
    {
        m_Buffer = m_Stream.GetReadBuffer();
        m_Position = m_Stream.GetReadOffset();
        m_Unreleased = m_Reader.m_Unreleased;
        m_HoldsRun = m_Reader.m_HoldsRun;
        m_Ok = m_Reader.m_Ok;
        // A cursor off the word grid takes the stream's path, which reports it.
        m_Limit = m_Ok && (m_Position & 3) == 0 ? m_Stream.GetReadLimit() : 0;
    }
    __attribute__((always_inline)) void HandBack()
    {
        m_Stream.SetReadPosition(m_Position);
        m_Reader.m_Unreleased = m_Unreleased;
        m_Reader.m_HoldsRun = m_HoldsRun;
    }
    // Fields are never empty (size > 0).
    __attribute__((always_inline)) const uint8_t* Reserve(uint32_t size)
    {
        const uint64_t end = uint64_t(m_Position) + size;
        if (end <= m_Limit) [[likely]]
        {
            const uint8_t* slot = reinterpret_cast<const uint8_t*>(m_Buffer) + m_Position;
            m_Position = static_cast<uint32_t>(end);
            m_Unreleased += size;
            return slot;
        }
        HandBack();
        const uint8_t* slot = ReserveOnReader(m_Reader, size);
        Load();
        return slot;
    }
    // The copy sits in the fast path, where the slot is known.
    __attribute__((always_inline)) void Get(void* value, uint32_t size)
    {
        const uint64_t end = uint64_t(m_Position) + size;
        if (end <= m_Limit) [[likely]]
        {
            std::memcpy(value, m_Buffer + m_Position, size);
            m_Position = static_cast<uint32_t>(end);
            m_Unreleased += size;
            return;
        }
        HandBack();
        const uint8_t* slot = ReserveOnReader(m_Reader, size);
        Load();
        if (slot != nullptr)
            std::memcpy(value, slot, size);
        else
            std::memset(value, 0, size);
    }
    // As CmdReader::NoteRun.
    __attribute__((always_inline)) void NoteRun(uint64_t size)
    {
        if (!m_HoldsRun)
        {
            if (m_Unreleased + size >= m_Stream.GetHalfSize() / 8)
            {
                HandBack();
                ReleaseOnReader(m_Reader);
                Load();
            }
            m_HoldsRun = true;
        }
    }
    __attribute__((always_inline)) void Fail(const char* what)
    {
        HandBack();
        FailOnReader(m_Reader, what);
        Load();
    }

    CmdReader& m_Reader;
    ThreadedStreamBuffer& m_Stream;
    const char* m_Buffer = nullptr;
    uint64_t m_Unreleased = 0;
    uint32_t m_Position = 0;
    uint32_t m_Limit = 0;
    bool m_HoldsRun = false;
    bool m_Ok = true;
};

// Flattened, so that the payload's fields are inline here, and inline at
// the caller (the worker's handler of the command).
template <class Payload>
__attribute__((flatten, always_inline)) inline bool CmdReader::Read(Payload& payload)
{
    CmdCommandReader local(*this);
    local.Load();
    payload.Transfer(local);
    local.HandBack();
    return m_Ok;
}
