/*
 * Reads a file through one fixed buffer laid over a C FILE. The constructor opens, measures and
 * rewinds the file; after that FillBuffer does the reading, called by Read and ReadByte once the
 * buffer is used up. The stream's position is bufferStart + bufferPosition, while the FILE itself
 * stands at the end of the buffered bytes. Seek moves the FILE and empties the buffer together to
 * keep the two in step. Dispose zeroes file, which FillBuffer and Seek test before touching the
 * FILE.
 */
#include "Platform/ScriptingRuntime/VoFileStream.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoMemoryStream.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace vo
{
VO_DEFINE_TYPE(FileStream_o);

namespace
{
[[noreturn]] void RaiseFileStreamError(const char* what, Vo2ZozString* path)
{
    // One UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair needs four for its two
    // units, so 10 units reserve 31 bytes. The resize then trims the string to the length actually
    // written.
    std::string name(static_cast<size_t>(path->length) * 3 + 1, '\0');
    name.resize(UTF16ToUTF8(path->chars, static_cast<size_t>(path->length), name.data()));
    Raise(CreateException(corlib::Exception(), (what + name).c_str()));
}
} // namespace

void FileStream_o::Constructor(Vo2ZozString* filePath)
{
    if (filePath == nullptr)
        Raise(CreateArgumentNullException("path"));
    std::string name(static_cast<size_t>(filePath->length) * 3 + 1, '\0');
    name.resize(UTF16ToUTF8(filePath->chars, static_cast<size_t>(filePath->length), name.data()));
    // The buffer first: nothing after the open can fail but the open's own checks.
    buffer = Array<uint8_t>::New(kFileStreamBufferSize);
    FILE* f = std::fopen(name.c_str(), "rb");
    if (f == nullptr)
        RaiseFileStreamError("Could not open file: ", filePath);
    // Stays -1 when the seek to the end fails, so one test below covers a failed seek, a failed
    // ftell and a failed rewind.
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0)
    {
        // The handle is still only a local here, so it must be closed before the raise leaves the
        // constructor.
        std::fclose(f);
        RaiseFileStreamError("Could not read file: ", filePath);
    }
    file = reinterpret_cast<intptr_t>(f);
    path = filePath;
    length = size;
}

bool FileStream_o::FillBuffer()
{
    if (file == 0)
        Raise(CreateException(corlib::ObjectDisposedException(), "Cannot access a closed file."));
    FILE* f = reinterpret_cast<FILE*>(file);
    // Skips the whole previous block, so this is right only once that block is used up or emptied.
    // After a full first block bufferStart goes from 0 to 4096. At the end of the file bufferCount
    // becomes 0, and further calls leave bufferStart where it is.
    bufferStart += bufferCount;
    bufferPosition = 0;
    bufferCount = static_cast<int32_t>(std::fread(buffer->Data(), 1, kFileStreamBufferSize, f));
    // A count of 0 means either the end or a failure, and ferror tells them apart. Bytes that
    // arrived before an error are handed out first.
    if (bufferCount == 0 && std::ferror(f) != 0)
        RaiseFileStreamError("Could not read file: ", path);
    return bufferCount > 0;
}

bool FileStream_o::get_CanRead()
{
    return file != 0;
}

bool FileStream_o::get_CanSeek()
{
    return file != 0;
}

int64_t FileStream_o::get_Length()
{
    return length;
}

int32_t FileStream_o::Read(Array<uint8_t>* array, int32_t offset, int32_t count)
{
    StreamCheckRange(array, offset, count);
    int32_t done = 0;
    // A request for 5000 bytes at the start of a larger file copies 4096, refills, then copies
    // 904. The result falls short of count only when FillBuffer reports the end.
    while (done < count)
    {
        if (bufferPosition >= bufferCount && !FillBuffer())
            break;
        int32_t n = bufferCount - bufferPosition;
        if (n > count - done)
            n = count - done;
        std::memcpy(array->Data() + offset + done, buffer->Data() + bufferPosition, static_cast<size_t>(n));
        bufferPosition += n;
        done += n;
    }
    return done;
}

int64_t FileStream_o::Seek(int64_t offset, int32_t origin)
{
    if (file == 0)
        Raise(CreateException(corlib::ObjectDisposedException(), "Cannot access a closed file."));
    if (origin < 0 || origin > 2)
        Raise(CreateException(corlib::ArgumentException(), "Invalid seek origin."));
    // Origin 1 uses the reader's position and not the FILE's: after 10 bytes of a full first block
    // the base is 10, while the FILE already stands at 4096.
    const int64_t base = origin == 0 ? 0 : origin == 1 ? bufferStart + bufferPosition : length;
    // The upper limit is tested by subtraction, since base + offset could itself overflow. A
    // target beyond length passes this check.
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset))
        Raise(CreateException(corlib::ArgumentOutOfRangeException(),
                              "Specified argument was out of the range of valid values.\nParameter name: offset"));
    const int64_t target = base + offset;
    if (std::fseek(reinterpret_cast<FILE*>(file), static_cast<long>(target), SEEK_SET) != 0)
        RaiseFileStreamError("Could not read file: ", path);
    // Updated only after fseek succeeds, so a failed seek keeps the buffer fields. The zero
    // bufferCount makes the next FillBuffer add nothing to bufferStart and read from target.
    bufferStart = target;
    bufferPosition = 0;
    bufferCount = 0;
    return target;
}

int32_t FileStream_o::ReadByte()
{
    return ReadByteInline();
}

void FileStream_o::Dispose()
{
    if (file != 0)
        std::fclose(reinterpret_cast<FILE*>(file));
    // Zeroing file lets a second Dispose skip fclose. Emptying the buffer sends the next ReadByte
    // into FillBuffer, which raises, instead of serving leftover bytes.
    file = 0;
    bufferPosition = 0;
    bufferCount = 0;
}
} // namespace vo
