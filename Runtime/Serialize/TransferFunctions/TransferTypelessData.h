// A raw data block ("TypelessData") whose size the class knows only at run
// time, as one call for every transfer kind: an array node of type
// "TypelessData" with "size" ("int") and "data" ("UInt8"); in the streamed
// layout a signed 32-bit byte count, the bytes, and alignment to 4.
//
// Readers check the stored count against the bytes left before the block is
// resized: a negative or too large count is reported as corruption and
// leaves the block empty.
#pragma once

#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <type_traits>

template<class TransferFunction, size_t A>
void TransferTypelessData(TransferFunction& transfer, const char* name, dynamic_array<uint8_t, A>& data,
                          uint32_t metaFlags = kNoTransferFlags)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeGenerator>)
    {
        transfer.TransferTypelessData(name, metaFlags);
    }
    else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryWriter>)
    {
        int32_t count = static_cast<int32_t>(data.size());
        transfer.TransferTypelessDataSize(count);
        transfer.TransferTypelessData(count, data.data());
    }
    else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryReader>)
    {
        int32_t count = 0;
        transfer.TransferTypelessDataSize(count);
        CachedReader& cursor = transfer.GetCachedReader();
        if (count < 0 || static_cast<uint64_t>(count) > cursor.GetRemainingBytes())
        {
            cursor.CheckBounds(cursor.GetRangeEnd(), 1);
            count = 0;
        }
        data.resize_uninitialized(static_cast<size_t>(count));
        if (data.size() != static_cast<size_t>(count))
        {
            data.clear();
            count = 0;
        }
        transfer.TransferTypelessData(count, count != 0 ? data.data() : nullptr);
    }
    else if constexpr (std::is_same_v<TransferFunction, SafeBinaryReader>)
    {
        int32_t count = 0;
        transfer.TransferTypelessDataSize(count, name);
        data.resize_uninitialized(static_cast<size_t>(count));
        if (data.size() != static_cast<size_t>(count))
        {
            data.clear();
            count = 0;
        }
        transfer.TransferTypelessData(count, count != 0 ? data.data() : nullptr);
    }
    else if constexpr (std::is_same_v<TransferFunction, PPtrRemapper>)
    {
        // Raw bytes hold no references.
    }
    else
    {
        static_assert(!sizeof(TransferFunction), "an unknown transfer kind");
    }
}
