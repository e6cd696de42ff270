// The stored forms of the two 128-bit identifiers, the same under every
// transfer kind:
//   GUID     "GUID":    "data[0]" to "data[3]", "unsigned int" each (16 bytes)
//   Hash128  "Hash128": "bytes[0]" to "bytes[15]", "UInt8" each (16 bytes;
//                       single bytes, so never byte-swapped)
// The tolerant reader finds each part by name, converts it when stored as
// another type and leaves a missing part unchanged.
#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/Hash128.h"

template<>
struct SerializeTraits<GUID>
{
    static const char* GetTypeString() { return "GUID"; }

    template<class TransferFunction>
    static void Transfer(GUID& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.data[0], "data[0]");
        transfer.Transfer(data.data[1], "data[1]");
        transfer.Transfer(data.data[2], "data[2]");
        transfer.Transfer(data.data[3], "data[3]");
    }
};

template<>
struct SerializeTraits<Hash128>
{
    static const char* GetTypeString() { return "Hash128"; }

    template<class TransferFunction>
    static void Transfer(Hash128& data, TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]",
                                               "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
                                               "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(data.hashData.bytes[i], kNames[i]);
    }
};
