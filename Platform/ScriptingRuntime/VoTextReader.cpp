/*
 * Reads text from a string in memory or from a file, through one window of UTF-16 units that
 * position and count delimit. The peek, read and line calls take units from that window and call
 * Fill when it runs out. A string then has nothing more to give, while a file decodes its next
 * block in FillBuffer and resets the window. Bytes that stop in the middle of a character stay at
 * the front of the byte buffer for the next round. Once the end is met the file is closed, and
 * later calls keep finding the end.
 */
#include "Platform/ScriptingRuntime/VoTextReader.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace vo
{
VO_DEFINE_TYPE(TextReader_o);
VO_DEFINE_TYPE(StringReader_o);
VO_DEFINE_TYPE(StreamReader_o);

namespace
{
std::string TextReaderUtf8(const Vo2ZozString* s)
{
    // One UTF-16 unit needs at most three UTF-8 bytes (a surrogate pair takes four for two units),
    // so a length of 2 reserves 7; resize then cuts to the bytes written.
    std::string out(static_cast<size_t>(s->length) * 3 + 1, '\0');
    out.resize(UTF16ToUTF8(s->chars, static_cast<size_t>(s->length), out.data()));
    return out;
}

[[noreturn]] void RaiseFileError(const char* what, Vo2ZozString* path)
{
    Raise(CreateException(corlib::Exception(), (what + TextReaderUtf8(path)).c_str()));
}
} // namespace

void TextReader_o::SetString(Vo2ZozString* s)
{
    text = s;
    chars = nullptr;
    units = reinterpret_cast<intptr_t>(s->chars);
    position = 0;
    count = s->length;
}

void TextReader_o::SetBuffer(Array<char16_t>* buffer)
{
    // A non-null chars marks a stream reader: Fill and Dispose cast on that test alone. The zero
    // count makes the first read call Fill.
    text = nullptr;
    chars = buffer;
    units = reinterpret_cast<intptr_t>(buffer->Data());
    position = 0;
    count = 0;
}

void TextReader_o::SetEnd()
{
    position = 0;
    count = 0;
}

bool TextReader_o::Fill()
{
    if (chars == nullptr)
        return false;
    return static_cast<StreamReader_o*>(this)->FillBuffer();
}

int32_t TextReader_o::Peek()
{
    return PeekUnit();
}

int32_t TextReader_o::Read()
{
    return ReadUnit();
}

Vo2ZozString* TextReader_o::ReadLine()
{
    // A text ending in a line break gives no extra empty line: "a\n" reads as "a", then null.
    if (position >= count && !Fill())
        return nullptr;
    // The line's units in this buffer; a line crossing buffers is gathered.
    std::u16string gathered;
    bool crossed = false;
    for (;;)
    {
        const char16_t* units = Units();
        int32_t end = position;
        while (end < count && units[end] != u'\n' && units[end] != u'\r')
            ++end;
        if (end < count)
        {
            const char16_t ending = units[end];
            Vo2ZozString* line = nullptr;
            if (crossed)
            {
                gathered.append(units + position, static_cast<size_t>(end - position));
                line = StringNewUTF16(gathered.data(), static_cast<int32_t>(gathered.size()));
            }
            else
                line = StringNewUTF16(units + position, end - position);
            // The line is already copied, because PeekUnit may refill the buffer and overwrite its
            // units. Position moves first so that the peek sees the unit after the carriage
            // return; if that refilled, position is 0 and the step skips the line feed there.
            position = end + 1;
            if (ending == u'\r' && PeekUnit() == u'\n')
                ++position;
            return line;
        }
        gathered.append(units + position, static_cast<size_t>(count - position));
        crossed = true;
        position = count;
        if (!Fill())
            return StringNewUTF16(gathered.data(), static_cast<int32_t>(gathered.size()));
    }
}

void TextReader_o::Dispose()
{
    if (chars != nullptr)
        static_cast<StreamReader_o*>(this)->Close();
    SetEnd();
}

void StringReader_o::Constructor(Vo2ZozString* s)
{
    if (s == nullptr)
        Raise(CreateArgumentNullException("s"));
    SetString(s);
}

void StreamReader_o::Constructor(Vo2ZozString* filePath)
{
    if (filePath == nullptr)
        Raise(CreateArgumentNullException("path"));
    // The buffers first: nothing after the open can fail.
    bytes = Array<uint8_t>::New(kStreamReaderBufferSize + 3);
    // At most one unit a byte.
    SetBuffer(Array<char16_t>::New(kStreamReaderBufferSize + 3));
    // Kept for the message of a read error, which can come long after the open.
    path = filePath;
    FILE* f = std::fopen(TextReaderUtf8(filePath).c_str(), "rb");
    if (f == nullptr)
        RaiseFileError("Could not open file: ", filePath);
    file = reinterpret_cast<intptr_t>(f);
}

void StreamReader_o::Close()
{
    if (file != 0)
        std::fclose(reinterpret_cast<FILE*>(file));
    file = 0;
    carried = 0;
}

bool StreamReader_o::FillBuffer()
{
    // The window is emptied first, so a false result or a raised error leaves the reader at the
    // end.
    SetEnd();
    while (file != 0)
    {
        FILE* f = reinterpret_cast<FILE*>(file);
        uint8_t* b = bytes->Data();
        // New bytes land behind the carried ones: at most 3 + 4096 bytes, the size of the array.
        const size_t n = std::fread(b + carried, 1, kStreamReaderBufferSize, f);
        if (n == 0 && std::ferror(f) != 0)
        {
            Close();
            RaiseFileError("Could not read file: ", path);
        }
        const int32_t total = carried + static_cast<int32_t>(n);
        const bool last = n == 0;
        int32_t start = 0;
        if (!started)
        {
            // The byte-order mark is told once three bytes are here.
            if (total < 3 && !last)
            {
                carried = total;
                continue;
            }
            started = true;
            if (total >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
                start = 3;
            else if (total >= 2 && b[0] == 0xFF && b[1] == 0xFE)
                encoding = 1, start = 2;
            else if (total >= 2 && b[0] == 0xFE && b[1] == 0xFF)
                encoding = 2, start = 2;
        }
        if (encoding != 0)
        {
            // Whole units now; an odd byte waits, or ends the file as U+FFFD.
            const int32_t pairs = (total - start) / 2;
            char16_t* out = chars->Data();
            for (int32_t i = 0; i < pairs; ++i)
            {
                // Bytes 41 00 in little endian and 00 41 in big endian both give U+0041.
                const uint8_t lo = b[start + 2 * i + (encoding == 1 ? 0 : 1)];
                const uint8_t hi = b[start + 2 * i + (encoding == 1 ? 1 : 0)];
                out[i] = static_cast<char16_t>(lo | (hi << 8));
            }
            int32_t units = pairs;
            const int32_t decoded = start + 2 * pairs;
            carried = total - decoded;
            if (carried > 0)
                std::memmove(b, b + decoded, static_cast<size_t>(carried));
            if (last)
            {
                if (carried > 0)
                    out[units++] = u'\uFFFD';
                Close();
            }
            // True promises at least one unit, since PeekUnit indexes the window right after Fill;
            // an empty result reads on.
            if (units > 0)
            {
                SetCount(units);
                return true;
            }
            continue;
        }
        // A sequence whose lead byte is among the last three and whose
        // continuation bytes are not all here waits for the next buffer.
        int32_t decoded = total;
        if (!last)
        {
            // Walks back over continuation bytes to the last lead byte. With total 4096 and final
            // bytes E2 82, i stops at 4094, need is 3 and 4097 exceeds 4096, so decoded is 4094
            // and two bytes are carried.
            for (int32_t i = total - 1; i >= start && i >= total - 3; --i)
            {
                if ((b[i] & 0xC0) == 0x80)
                    continue;
                const int32_t need = (b[i] & 0xE0) == 0xC0 ? 2 : (b[i] & 0xF0) == 0xE0 ? 3 : (b[i] & 0xF8) == 0xF0 ? 4 : 1;
                if (i + need > total)
                    decoded = i;
                break;
            }
        }
        const size_t units = UTF8ToUTF16(reinterpret_cast<const char*>(b + start),
                                         static_cast<size_t>(decoded - start), chars->Data());
        carried = total - decoded;
        if (carried > 0)
            std::memmove(b, b + decoded, static_cast<size_t>(carried));
        if (last)
            Close();
        if (units > 0)
        {
            SetCount(static_cast<int32_t>(units));
            return true;
        }
    }
    return false;
}
} // namespace vo
