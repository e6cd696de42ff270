// The writing cursor over the blocks of a CacheWriterBase, embedded in the
// streamed writer. Writes inside the locked block are inline copies; block
// crossings go through WriteSlow. When the sink cannot hand out a block
// (out of memory) the writer drops the rest of the data and CompleteWriting
// reports the failure.
//
// A cursor belongs to one thread; its sink is not owned.
#pragma once

#include "Runtime/Serialize/CacheWriterBase.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class CachedWriter
{
public:
    CachedWriter();

    // Locks block 0 of sink and puts the cursor at its start.
    void InitWrite(CacheWriterBase& sink);
    // Unlocks the block and asks the sink to fix the written length; false
    // when the sink refuses or a block could not be had.
    bool CompleteWriting();

    void Write(const void* source, size_t count)
    {
        if (m_CacheEnd - m_CachePosition > static_cast<ptrdiff_t>(count))
        {
            std::memcpy(m_CachePosition, source, count);
            m_CachePosition += count;
            return;
        }
        WriteLarge(source, count);
    }
    template<class T>
    void Write(const T& value)
    {
        if (m_CacheEnd - m_CachePosition > static_cast<ptrdiff_t>(sizeof(T)))
        {
            std::memcpy(m_CachePosition, &value, sizeof(T));
            m_CachePosition += sizeof(T);
            return;
        }
        WriteSlow(&value, sizeof(T));
    }
    // The out-of-line write of at most one block of bytes.
    void WriteSlow(const void* source, size_t count);
    // Zero bytes up to the next multiple of 4 of the stream position.
    void Align();

    size_t GetPosition() const
    {
        return static_cast<size_t>(m_Block) * m_BlockSize + static_cast<size_t>(m_CachePosition - m_CacheStart);
    }
    bool HasFailed() const { return m_Failed; }

private:
    void WriteLarge(const void* source, size_t count);
    void SetPosition(size_t position);

    uint8_t* m_CachePosition;
    uint8_t* m_CacheStart;
    uint8_t* m_CacheEnd;
    int32_t m_Block;
    CacheWriterBase* m_Cacher;
    size_t m_BlockSize;
    bool m_Failed;
};
