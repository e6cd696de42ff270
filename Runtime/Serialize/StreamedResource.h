// A serialized reference to a byte range of a resource file: the path of the
// file (m_Source), where the range starts (m_Offset) and how long it is
// (m_Size). Audio clips find their sample data through one. A source read
// from a serialized file that names a place outside the data folder is
// refused (ResourcePathFromFile.h).
#pragma once

#include "Runtime/Serialize/ResourcePathFromFile.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstdint>

struct StreamedResource
{
    static const char* GetTypeString() { return "StreamedResource"; }

    // Streamed layout: the string (its 32-bit length and bytes), alignment
    // to 4, then the two 64-bit values. The tolerant reader finds each field
    // by name (and swaps the two UInt64 for data of the other byte order);
    // the reference-remapping transfer has nothing to do.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
            return;
        else
        {
            transfer.Transfer(m_Source, "m_Source", kAlignBytesFlag);
            transfer.Transfer(m_Offset, "m_Offset");
            transfer.Transfer(m_Size, "m_Size");
            if constexpr (TransferFunction::IsReading())
            {
                if (transfer.IsSerializingForFile())
                    RestrictResourcePathFromFile(m_Source);
            }
        }
    }

    friend bool operator==(const StreamedResource& a, const StreamedResource& b)
    {
        return a.m_Source == b.m_Source && a.m_Offset == b.m_Offset && a.m_Size == b.m_Size;
    }
    friend bool operator!=(const StreamedResource& a, const StreamedResource& b) { return !(a == b); }

    core::string m_Source;
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;
};
