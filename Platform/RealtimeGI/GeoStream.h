// The stand-in realtime-GI kit's stream interfaces, through which its
// readers take precomputed data: an input stream (element reads, the
// position, the end and good-state flags), a stream that also writes, and
// the releasable base of the kit's objects. The engine implements the
// streams over its files (Runtime/GI/Enlighten/DorodGeoStream.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Geo
{
class IGeoReleasable
{
public:
    virtual void Release() = 0;

protected:
    virtual ~IGeoReleasable() {}
};

class IGeoInputStream
{
public:
    virtual ~IGeoInputStream() {}
    // Reads count elements of size bytes into dst; answers how many whole
    // elements were read.
    virtual size_t Read(void* dst, size_t size, size_t count) = 0;
    // Appends the rest of the stream to out in reads of 1024 bytes until the
    // end; answers whether the stream is still good.
    virtual bool ReadAll(std::vector<uint8_t>& out);
    virtual uint64_t Tell() = 0;
    virtual bool Seek(uint64_t position) = 0;
    virtual bool IsEof() = 0;
    virtual bool IsOk() = 0;
    // The stream's length in bytes when it is known (a file's size), else
    // the largest value: readers check what a count promises against it.
    virtual uint64_t GetLength() { return UINT64_MAX; }
};

class IGeoStream : public IGeoInputStream
{
public:
    virtual size_t Write(const void* src, size_t size, size_t count) = 0;
};
} // namespace Geo
