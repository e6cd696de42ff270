/*
 * Reads text from memory with one cursor, position, which ReadLine and Read advance and Dispose
 * sets to the end. FromFile loads and closes the file first, then hands the text to a new reader,
 * so no file handle outlives that call. Because the cursor is shared, lines and single units can
 * be read in turn from the same reader.
 */
#include "Managed/SkeletalAnimation/Core/LineReader.h"

#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"

#include <cstdio>
#include <string>

namespace SkeletalAnimation
{
std::string Utf8Of(const vo::Vo2ZozString* s)
{
    if (s == nullptr)
        return {};
    // Three bytes per UTF-16 unit is the worst case in UTF-8: a surrogate pair takes four bytes
    // but spends two units. The string is then cut to the length the conversion reports.
    std::string out(static_cast<size_t>(s->length) * 3 + 1, '\0');
    out.resize(vo::UTF16ToUTF8(s->chars, static_cast<size_t>(s->length), out.data()));
    return out;
}

void LineReader_o::Constructor(vo::Vo2ZozString* value)
{
    if (value == nullptr)
        RaiseArgumentNull("s");
    text = value;
    position = 0;
}

LineReader_o* LineReader_o::FromFile(vo::Vo2ZozString* path)
{
    if (path == nullptr)
        RaiseArgumentNull("path");
    const std::string name = Utf8Of(path);
    std::string bytes;
    {
        FILE* file = std::fopen(name.c_str(), "rb");
        if (file == nullptr)
            RaiseGeneral({"Could not open file: ", path});
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.append(buffer, n);
        // The error flag has to be read while the file is still open, and the file is closed
        // before raising so that a failed read does not leak the handle.
        const bool failed = std::ferror(file) != 0;
        std::fclose(file);
        if (failed)
            RaiseGeneral({"Could not read file: ", path});
    }
    size_t start = 0;
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
        start = 3;
    return vo::New<LineReader_o>(vo::StringNewLength(bytes.data() + start, bytes.size() - start));
}

vo::Vo2ZozString* LineReader_o::ReadLine()
{
    const int32_t length = text->length;
    if (position >= length)
        return nullptr;
    const char16_t* chars = text->chars;
    int32_t end = position;
    while (end < length && chars[end] != u'\n' && chars[end] != u'\r')
        ++end;
    vo::Vo2ZozString* line = vo::StringNewUTF16(chars + position, end - position);
    if (end < length)
    {
        // Steps over the terminator, taking "\r\n" as one. In "a\r\nb" end stops at 1, moves to 2,
        // sees '\n' and moves to 3, so the next line is "b". A terminator at the very end of the
        // text adds no empty last line.
        ++end;
        if (chars[end - 1] == u'\r' && end < length && chars[end] == u'\n')
            ++end;
    }
    position = end;
    return line;
}

void LineReader_o::Dispose()
{
    if (text != nullptr)
        position = text->length;
}

int32_t LineReader_o::Peek()
{
    return PeekUnit();
}

int32_t LineReader_o::Read()
{
    return ReadUnit();
}
} // namespace SkeletalAnimation
