/*
 * Reads, seeks and measures a managed stream for a caller that passes the address for the result.
 * Each of the three operations checks that address, then the stream, then calls the stream and
 * copies the result out last, so a raise at any step leaves the result untouched.
 */
#include "Managed/DorodEngine/ManagedStreamHelpers.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoStream.h"

#include <cstring>
#include <string>

namespace DorodEngine
{
namespace
{
// The parameter's name goes in twice: into the message text, and into paramName for code that
// reads the field.
[[noreturn]] void RaiseArgument(const char* message, const char* parameterName)
{
    std::string text = std::string(message) + "\nParameter name: " + parameterName;
    auto* e = reinterpret_cast<vo::Vo2ZozArgumentException*>(
        vo::CreateException(vo::corlib::ArgumentException(), text.c_str()));
    e->paramName = vo::StringNew(parameterName);
    vo::Raise(e);
}

void CheckResultAddress(void* returnValueAddress)
{
    if (returnValueAddress == nullptr)
        RaiseArgument("Return value address cannot be 0.", "returnValueAddress");
}
} // namespace

// The null test must come first, as the other two call into the stream. A stream that can neither
// read nor seek is reported as not readable.
void ManagedStreamHelpers_o::ValidateLoadFromStream(vo::Vo2ZozObject* stream)
{
    if (stream == nullptr)
        vo::Raise(vo::CreateArgumentNullException("stream"));
    if (!vo::StreamCanRead(stream))
        RaiseArgument("Stream was not readable.", "stream");
    if (!vo::StreamCanSeek(stream))
        RaiseArgument("Stream does not support seeking.", "stream");
}

void ManagedStreamHelpers_o::ManagedStreamRead(vo::Array<uint8_t>* buffer, int32_t offset, int32_t count,
                                               vo::Vo2ZozObject* stream, void* returnValueAddress)
{
    CheckResultAddress(returnValueAddress);
    ManagedStreamHelpers_o::ValidateLoadFromStream(stream);
    // This may be less than count; the number is passed on and no second read is tried.
    int32_t read = vo::StreamRead(stream, buffer, offset, count);
    // Writes four bytes, while seek and length write eight. Copying with memcpy asks no alignment
    // of the address.
    std::memcpy(returnValueAddress, &read, sizeof(read));
}

void ManagedStreamHelpers_o::ManagedStreamSeek(int64_t offset, uint32_t origin, vo::Vo2ZozObject* stream,
                                               void* returnValueAddress)
{
    CheckResultAddress(returnValueAddress);
    ManagedStreamHelpers_o::ValidateLoadFromStream(stream);
    // The origin keeps the numbers of System.IO.SeekOrigin: 0 start, 1 current position, 2 end.
    int64_t position = vo::StreamSeek(stream, offset, static_cast<int32_t>(origin));
    std::memcpy(returnValueAddress, &position, sizeof(position));
}

void ManagedStreamHelpers_o::ManagedStreamLength(vo::Vo2ZozObject* stream, void* returnValueAddress)
{
    CheckResultAddress(returnValueAddress);
    ManagedStreamHelpers_o::ValidateLoadFromStream(stream);
    int64_t length = vo::StreamLength(stream);
    std::memcpy(returnValueAddress, &length, sizeof(length));
}
} // namespace DorodEngine
