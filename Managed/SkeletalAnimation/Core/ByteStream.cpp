/*
 * Reads a whole file into memory and serves it as a stream with one int32 read position, which
 * ReadByte and Read advance and Remaining subtracts from the array length.
 */
#include "Managed/SkeletalAnimation/Core/ByteStream.h"

#include "Managed/SkeletalAnimation/Core/LineReader.h"
#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace SkeletalAnimation
{
void ByteStream_o::Constructor(vo::Array<uint8_t>* buffer)
{
    if (buffer == nullptr)
        RaiseArgumentNull("buffer");
    // Kept by reference, so later changes to the array show up in the stream.
    bytes = buffer;
    position = 0;
}

ByteStream_o* ByteStream_o::FromFile(vo::Vo2ZozString* path)
{
    if (path == nullptr)
        RaiseArgumentNull("path");
    std::string read;
    {
        FILE* file = std::fopen(Utf8Of(path).c_str(), "rb");
        if (file == nullptr)
            RaiseGeneral({"Could not open file: ", path});
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && read.size() < 0x7FFFFFFFu)
            read.append(buffer, n);
        // The position is an int32, so a longer file counts as failed; the loop stops appending
        // once that size is reached.
        const bool failed = std::ferror(file) != 0 || read.size() > 0x7FFFFFFFu;
        // Closed ahead of the raise below, which would otherwise skip it.
        std::fclose(file);
        if (failed)
            RaiseGeneral({"Could not read file: ", path});
    }
    vo::Array<uint8_t>* array = vo::Array<uint8_t>::New(static_cast<intptr_t>(read.size()));
    if (!read.empty())
        std::memcpy(array->Data(), read.data(), read.size());
    return vo::New<ByteStream_o>(array);
}

int32_t ByteStream_o::Remaining()
{
    return static_cast<int32_t>(bytes->maxLength - static_cast<uintptr_t>(position));
}
} // namespace SkeletalAnimation
