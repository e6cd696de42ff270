// The engine's stream over an open GI data file for the realtime-GI kit's
// readers: small reads are served from a 4096-byte block cache at aligned
// file offsets; a read that does not fit one aligned block goes straight to
// the file in pieces of at most 512 MiB. Writes gather in the same buffer
// and are flushed by a later write that does not fit it. The stream does not
// own the accessor and flushes nothing when destroyed. One thread.
#pragma once

#include "Platform/RealtimeGI/GeoStream.h"

#include <cstddef>
#include <cstdint>

class FileAccessor;

class DorodGeoStream : public Geo::IGeoStream
{
public:
    static constexpr size_t kBufferSize = 4096;
    static constexpr uint64_t kDirectChunk = 0x20000000;

    explicit DorodGeoStream(FileAccessor& accessor);

    // All count elements or none: a failed refill, or a direct read that
    // stops short, clears the ok flag and answers 0. The end flag is set
    // once the position reaches the file's end, or by a short read.
    size_t Read(void* dst, size_t size, size_t count) override;
    // The rest of the file in reads of at most 1024 bytes, none of them
    // across the end.
    bool ReadAll(std::vector<uint8_t>& out) override;
    uint64_t Tell() override { return m_Position; }
    // Stores the position; the buffer is kept.
    bool Seek(uint64_t position) override;
    bool IsEof() override { return m_End; }
    bool IsOk() override { return m_Ok; }
    uint64_t GetLength() override { return m_FileSize; }
    size_t Write(const void* src, size_t size, size_t count) override;

private:
    bool Flush();
    void NoteEnd();

    FileAccessor* m_Accessor;
    bool m_Ok = true;
    bool m_End = false;
    uint64_t m_Position = 0;
    uint64_t m_BufferStart = 0;
    uint64_t m_BufferLength = 0;
    uint64_t m_FileSize = 0;
    uint8_t m_Buffer[kBufferSize];
};
