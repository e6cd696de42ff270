/*
 * Reads from a byte array that the stream keeps by pointer, with one position shared by Read,
 * ReadByte and Seek. Both reads forward to the inline bodies in the class declaration, and Read's
 * body calls StreamCheckRange just when its own range test fails, to raise the matching exception.
 */
#include "Platform/ScriptingRuntime/VoMemoryStream.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <cstring>

namespace vo
{
VO_DEFINE_TYPE(MemoryStream_o);

namespace
{
[[noreturn]] void RaiseStreamOutOfRange(const char* parameter)
{
    std::string message = "Specified argument was out of the range of valid values.\nParameter name: ";
    message += parameter;
    Raise(CreateException(corlib::ArgumentOutOfRangeException(), message.c_str()));
}
} // namespace

void StreamCheckRange(Array<uint8_t>* buffer, int32_t offset, int32_t count)
{
    if (buffer == nullptr)
        Raise(CreateArgumentNullException("buffer"));
    if (offset < 0)
        RaiseStreamOutOfRange("offset");
    // Both numbers are non-negative once summed, and 64 bits keep the sum from wrapping: 4 +
    // 2147483647 stays large and is refused.
    if (count < 0 || static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) > buffer->maxLength)
        RaiseStreamOutOfRange("count");
}

void MemoryStream_o::Constructor(Array<uint8_t>* buffer)
{
    if (buffer == nullptr)
        Raise(CreateArgumentNullException("buffer"));
    bytes = buffer;
    position = 0;
}

bool MemoryStream_o::get_CanRead()
{
    return true;
}

bool MemoryStream_o::get_CanSeek()
{
    return true;
}

int64_t MemoryStream_o::get_Length()
{
    return static_cast<int64_t>(bytes->maxLength);
}

int32_t MemoryStream_o::Read(Array<uint8_t>* buffer, int32_t offset, int32_t count)
{
    return ReadInline(buffer, offset, count);
}

int64_t MemoryStream_o::Seek(int64_t offset, int32_t origin)
{
    const int64_t base = origin == 0 ? 0 : origin == 1 ? position : static_cast<int64_t>(bytes->maxLength);
    if (origin < 0 || origin > 2)
        Raise(CreateException(corlib::ArgumentException(), "Invalid seek origin."));
    // A target past the end is accepted: over 10 bytes, Seek(5, 2) answers 15, after which
    // ReadByte gives -1 and Read 0.
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset))
        RaiseStreamOutOfRange("offset");
    position = base + offset;
    return position;
}

int32_t MemoryStream_o::ReadByte()
{
    return ReadByteInline();
}
} // namespace vo
