// The reading cursor over the blocks of a CacheReaderBase, embedded in every
// reading transfer.
//
// Reads that stay inside the locked block are inline copies; the rest goes
// out of line through ReadSlow, which also checks the reader's range. A read
// outside [range start, range end) or past the stream's length logs
//   "The file '<path>' is corrupted! Remove it and launch dorod again!\n[Position out of bounds!]"
// once per violated bound, sets the error state for good, and fills the
// destination with zeros; from then on every out-of-block read only fills
// zeros and no bytes count as left (counts read later size nothing), so a
// Transfer function runs to its end on corrupt data and leaves zeros and
// empty containers in what it could not read.
//
// A cursor belongs to one thread; its source is not owned.
#pragma once

#include "Runtime/Serialize/CacheReaderBase.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class ResourceImage;

class CachedReader
{
public:
    CachedReader();

    // Reads [rangeStart, rangeStart + rangeSize) of source, cursor at the
    // start. Every block the cursor locks ends at the range end at the
    // latest, so that inline reads can never take the bytes that follow the
    // range (the next object's). A range start past the stream is reported
    // before anything is locked; the reader then yields only zeros.
    void InitRead(CacheReaderBase& source, uint64_t rangeStart, uint64_t rangeSize);
    // Checks the final position, unlocks the block and answers the position.
    uint64_t End();

    // Copies count bytes at the cursor and advances (see the class comment
    // for reads out of range). Large reads bypass the blocks.
    void Read(void* destination, size_t count)
    {
        // A count too large for a pointer difference always takes the
        // checked path.
        if (static_cast<ptrdiff_t>(count) >= 0 && m_CacheEnd - m_CachePosition >= static_cast<ptrdiff_t>(count))
        {
            std::memcpy(destination, m_CachePosition, count);
            m_CachePosition += count;
            return;
        }
        ReadLarge(destination, count);
    }
    // A basic value at the cursor, kept in line at every call: for readers
    // of many fields where the compiler would call Read out of line.
    template<class T>
    __attribute__((always_inline)) void ReadInline(T& value)
    {
        if (m_CacheEnd - m_CachePosition >= static_cast<ptrdiff_t>(sizeof(T)))
        {
            std::memcpy(&value, m_CachePosition, sizeof(T));
            m_CachePosition += sizeof(T);
            return;
        }
        ReadSlow(&value, sizeof(T));
    }
    // A basic value at the cursor (the compiler decides whether in line).
    template<class T>
    void Read(T& value)
    {
        ReadInline(value);
    }
    // The out-of-line read at the cursor, across a block boundary if needed.
    void ReadSlow(void* destination, size_t count);
    // A basic value (1, 2, 4 or 8 bytes) at an absolute position, as it lies
    // (no byte-order change); the cursor is left right behind it. The value
    // is copied straight from the locked block when it lies wholly inside
    // it (and inside the range); otherwise the cursor is moved there and the
    // value read out of line, which reports a position out of range as
    // corruption and yields zeros.
    template<class T>
    void ReadAt(T& value, uint64_t position)
    {
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8, "basic values only");
        // Unsigned differences: a position before the locked block wraps to
        // a huge offset, and no block (index -1) has length 0, so one
        // comparison each keeps the copy inside the block.
        const uint64_t length = static_cast<uint64_t>(m_CacheEnd - m_CacheStart);
        const uint64_t offset = position - static_cast<uint64_t>(m_Block) * m_BlockSize;
        if (length >= sizeof(T) && offset <= length - sizeof(T) && position >= m_MinimumPosition)
        {
            std::memcpy(&value, m_CacheStart + offset, sizeof(T));
            m_CachePosition = m_CacheStart + offset + sizeof(T);
            return;
        }
        ReadAtSlow(&value, sizeof(T), position);
    }

    // Moves the cursor by count bytes forward.
    void Skip(uint64_t count);
    // Moves the cursor past count bytes when the cached bytes at the cursor
    // are exactly these; otherwise the cursor stays and the answer is false.
    bool SkipIfNext(const void* bytes, size_t count)
    {
        if (m_CacheEnd - m_CachePosition >= static_cast<ptrdiff_t>(count) && std::memcmp(m_CachePosition, bytes, count) == 0)
        {
            m_CachePosition += count;
            return true;
        }
        return false;
    }
    // Moves the cursor past a stored 32-bit count of 0 in the cached bytes;
    // otherwise the cursor stays and the answer is false. In line at every
    // call: readers of many record lists, most of them empty, take this
    // before the general container read.
    __attribute__((always_inline)) bool SkipIfNextCountIsZero()
    {
        uint32_t count;
        if (m_CacheEnd - m_CachePosition >= static_cast<ptrdiff_t>(sizeof(count)))
        {
            std::memcpy(&count, m_CachePosition, sizeof(count));
            if (count == 0)
            {
                m_CachePosition += sizeof(count);
                return true;
            }
        }
        return false;
    }
    // Moves the cursor to the next multiple of 4 of the absolute stream
    // position (not of the offset in the range: objects in serialized files
    // start at multiples of 4, so both agree there). Padding inside a locked
    // block (which, unlike the stand-in for a missing one, is not empty)
    // moves the cursor in line, at every call: out of line (the compiler's
    // choice where a reader takes many fields) the call costs more than
    // the step.
    __attribute__((always_inline)) void Align()
    {
        const ptrdiff_t padding = static_cast<ptrdiff_t>((4 - (GetAbsolutePosition() & 3)) & 3);
        if (m_CacheStart != m_CacheEnd && m_CacheEnd - m_CachePosition >= padding)
        {
            m_CachePosition += padding;
            return;
        }
        AlignSlow();
    }

    uint64_t GetAbsolutePosition() const
    {
        return static_cast<uint64_t>(m_Block) * m_BlockSize + static_cast<uint64_t>(m_CachePosition - m_CacheStart);
    }
    // Locks the block of position when it differs and points the cursor
    // there; nothing but the bounds message when position is out of range.
    void SetAbsolutePosition(uint64_t position);

    // Bytes left before the range end (0 at or beyond it): the bound for
    // allocations sized by counts read from the stream. Once the data is
    // known corrupt nothing is left: out-of-block reads then neither read
    // nor move the cursor, so the bytes ahead would bound every later count
    // again and again, each container of a damaged object as large as the
    // rest of the range.
    uint64_t GetRemainingBytes() const
    {
        if (m_OutOfBoundsError)
            return 0;
        const uint64_t position = GetAbsolutePosition();
        return position < m_MaximumPosition ? m_MaximumPosition - position : 0;
    }
    // Checks [position, position + count) against the stream and the range;
    // logs each violated bound once and sets the error state.
    void CheckBounds(uint64_t position, uint64_t count);
    bool HasOutOfBoundsError() const { return m_OutOfBoundsError; }

    CacheReaderBase* GetCacher() const { return m_Cacher; }
    uint64_t GetRangeStart() const { return m_MinimumPosition; }
    uint64_t GetRangeEnd() const { return m_MaximumPosition; }

    // The resource images beside the file being read (three slots, each may
    // be null): set by the serialized-file reader for the objects it
    // streams, none otherwise. Not owned.
    void SetResourceImages(ResourceImage* const images[3])
    {
        for (int slot = 0; slot < 3; ++slot)
            m_ResourceImages[slot] = images != nullptr ? images[slot] : nullptr;
    }
    ResourceImage* GetResourceImage(int slot) const
    {
        return slot >= 0 && slot < 3 ? m_ResourceImages[slot] : nullptr;
    }

    // Set by the serialized-file reader for the objects it streams.
    ResourceImage* m_ResourceImages[3];

private:
    // Locks block and clips its end to the range end. A block inside the
    // stream that the source could not deliver is reported as corruption.
    void LockBlock(int32_t block);
    // Logs the corruption message (unless the error state is already set)
    // and sets the error state.
    void ReportCorruption();
    void ReadAtSlow(void* destination, size_t count, uint64_t position);
    void AlignSlow();
    void UnlockBlock();
    void ReadLarge(void* destination, size_t count);
    void CopyAcrossBlocks(uint8_t* destination, size_t count);

    uint8_t* m_CachePosition;
    uint8_t* m_CacheStart;
    uint8_t* m_CacheEnd;
    CacheReaderBase* m_Cacher;
    int32_t m_Block;
    uint64_t m_BlockSize;
    uint64_t m_MinimumPosition;
    uint64_t m_MaximumPosition;
    bool m_OutOfBoundsError;
};
