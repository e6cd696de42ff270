/*
 * Reads strings and raw byte blocks from the cache, checking a string's stored count before making
 * room for it.
 */
#include "Runtime/Serialize/StreamedBinaryReader.h"

bool StreamedBinaryReader::ReportBadCount(uint64_t count, size_t elementSize)
{
    // The same report as a read past the data; the count is not trusted with
    // an allocation.
    m_Cache.CheckBounds(m_Cache.GetAbsolutePosition(), count * elementSize);
    return false;
}

void StreamedBinaryReader::TransferString(core::string& data)
{
    int32_t count = 0;
    m_Cache.Read(count);
    if (count <= 0 || !CheckCount(static_cast<uint64_t>(count), 1))
    {
        // One byte at the range's end is out of bounds, so a negative count is reported while a
        // zero count just gives an empty string.
        if (count < 0)
            m_Cache.CheckBounds(m_Cache.GetRangeEnd(), 1);
        data.clear();
        return;
    }
    data.resize(static_cast<size_t>(count));
    if (data.size() != static_cast<size_t>(count))
    {
        data.clear();
        return;
    }
    ReadDirect(data.begin(), static_cast<size_t>(count));
}

void StreamedBinaryReader::TransferTypelessDataSize(int32_t& count)
{
    m_Cache.Read(count);
}

void StreamedBinaryReader::TransferTypelessData(int32_t count, void* destination)
{
    if (count > 0)
    {
        // Without a destination the bytes are skipped, so the cursor ends up in the same place
        // either way.
        if (destination != nullptr)
            ReadDirect(destination, static_cast<size_t>(count));
        else
            m_Cache.Skip(static_cast<uint64_t>(count));
    }
    Align();
}
