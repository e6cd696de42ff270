// What the shader records share: the explicit instantiation of a record's
// Transfer for the five transfer kinds, the record-vector rule of the readers
// and the one-byte fields that are wider in memory.
#pragma once

#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TransferFunctionsFwd.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

// After a record's Transfer template definition: instantiates it for every
// transfer kind, so that records in other sources can nest it.
#define DOROD_INSTANTIATE_SHADER_RECORD(TYPE)                  \
    template void TYPE::Transfer(StreamedBinaryWriter&);       \
    template void TYPE::Transfer(StreamedBinaryReader&);       \
    template void TYPE::Transfer(PPtrRemapper&);               \
    template void TYPE::Transfer(TypeTreeGenerator&);          \
    template void TYPE::Transfer(SafeBinaryReader&);

// A vector field of the shader records, followed by alignment. The readers
// resize it to the stored count; whenever that changes its size, it ends up
// holding exactly its elements (no spare capacity), while a vector that keeps
// its size keeps its capacity.
template<class TransferFunction, class T>
void TransferShaderVector(TransferFunction& transfer, std::vector<T>& data, const char* name)
{
    const size_t before = data.size();
    if constexpr (std::is_same_v<TransferFunction, StreamedBinaryReader>)
    {
        // The stored records keep the position on a multiple of 4, so the
        // align after them mostly has nothing to pass over: at a multiple
        // of 4 it would leave the cursor where it is in every state.
        // Most record lists are empty: a stored count of 0 is taken in
        // line, leaving the vector empty as the container read does.
        if (transfer.GetCachedReader().SkipIfNextCountIsZero())
            data.clear();
        else
            transfer.Transfer(data, name);
        if ((transfer.GetCachedReader().GetAbsolutePosition() & 3) != 0)
            transfer.Align();
    }
    else
        transfer.Transfer(data, name, kAlignBytesFlag);
    if constexpr (TransferFunction::IsReading())
    {
        if (data.size() != before && data.capacity() != data.size())
        {
            std::vector<T> exact;
            exact.reserve(data.size());
            for (T& element : data)
                exact.push_back(std::move(element));
            data.swap(exact);
        }
    }
}

// A field stored as one signed byte and held wider in memory: the readers
// sign-extend what they find (a field the stored data lacks keeps its value),
// the writer stores the low byte.
template<class TransferFunction, class Wide>
void TransferSignedByte(TransferFunction& transfer, Wide& value, const char* name, uint32_t metaFlags = 0)
{
    int8_t narrow = static_cast<int8_t>(value);
    transfer.Transfer(narrow, name, metaFlags);
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        if (transfer.DidReadLastProperty())
            value = static_cast<Wide>(narrow);
    }
    else if constexpr (TransferFunction::IsReading())
        value = static_cast<Wide>(narrow);
}
