// A reference to bytes kept outside the serialized file (a resource file
// beside it): offset and size in that file, and its path.
//
// Stored as "StreamingInfo" {"offset" "unsigned int", "size" "unsigned int",
// "path" "string"}: in the streamed layout 4 + 4 bytes, then the string
// (count, bytes, alignment to 4). The tolerant reader finds each part by
// name (converting the numbers) and leaves missing parts unchanged. A path
// read from a serialized file that names a place outside the data folder is
// refused (ResourcePathFromFile.h).
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Serialize/ResourcePathFromFile.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstdint>

struct StreamingInfo
{
    uint32_t offset = 0;
    uint32_t size = 0;
    core::string path;

    StreamingInfo() = default;
    explicit StreamingInfo(MemLabel label) : path(label) {}

    bool IsValid() const { return !path.empty(); }
    void Reset()
    {
        offset = 0;
        size = 0;
        path.clear();
    }

    static const char* GetTypeString() { return "StreamingInfo"; }
    // The tolerant reader opens the node whatever its stored type name.
    static constexpr bool kAcceptAnyStoredType = true;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(offset, "offset");
        transfer.Transfer(size, "size");
        transfer.Transfer(path, "path");
        if constexpr (TransferFunction::IsReading())
        {
            if (transfer.IsSerializingForFile())
                RestrictResourcePathFromFile(path);
        }
    }
};

bool operator==(const StreamingInfo& a, const StreamingInfo& b);
inline bool operator!=(const StreamingInfo& a, const StreamingInfo& b)
{
    return !(a == b);
}
