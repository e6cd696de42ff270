#include "Runtime/GfxDevice/ShaderSourceStages.h"

#include <string_view>

namespace
{
const std::string_view kEndif = "#endif";
const std::string_view kIf = "#if";

bool IsBlockNameEnd(std::string_view text, size_t position)
{
    // The end of the text does not end a name: a marker there opens nothing.
    if (position >= text.size())
        return false;
    switch (text[position])
    {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
        return true;
    default:
        return false;
    }
}

// The position of the "#endif" that closes a block whose body starts at
// body, counting every "#if..." directive in between as one more level; npos
// when the block is never closed. Each directive is searched for once, so a
// text full of unclosed "#if" costs one pass rather than one per directive.
size_t FindMatchingEndif(std::string_view text, size_t body)
{
    size_t position = body;
    size_t depth = 1;
    size_t nextEndif = text.find(kEndif, position);
    size_t nextIf = text.find(kIf, position);
    for (;;)
    {
        if (nextEndif == std::string_view::npos)
            return std::string_view::npos;
        if (nextIf != std::string_view::npos && nextIf < nextEndif)
        {
            ++depth;
            position = nextIf + 1;
            nextIf = text.find(kIf, position);
        }
        else
        {
            if (--depth == 0)
                return nextEndif;
            position = nextEndif + 1;
            nextEndif = text.find(kEndif, position);
            if (nextIf != std::string_view::npos && nextIf < position)
                nextIf = text.find(kIf, position);
        }
    }
}
} // namespace

core::string ExtractDefineBlocks(const core::string& defineName, const core::string& source,
                                 core::string* remainder)
{
    // The remainder is emptied first: when it is also the source (or the
    // name), both are read from a copy.
    if (remainder != nullptr && (remainder == &source || remainder == &defineName))
    {
        const core::string sourceCopy(source);
        const core::string nameCopy(defineName);
        return ExtractDefineBlocks(nameCopy, sourceCopy, remainder);
    }
    core::string result(source.get_memory_label());
    if (remainder != nullptr)
        remainder->clear();

    core::string marker("#ifdef ");
    marker += defineName;
    const std::string_view text = source.view();
    const std::string_view open = marker.view();

    // One past the start of the last extracted block's "#endif"; 0 before the
    // first block.
    size_t last = 0;
    size_t found = text.find(open);
    while (found != std::string_view::npos)
    {
        const size_t body = found + open.size();
        if (!IsBlockNameEnd(text, body))
        {
            // A longer name that only starts with this one.
            found = text.find(open, body);
            continue;
        }
        const size_t endif = FindMatchingEndif(text, body);
        if (endif == std::string_view::npos)
            break;
        result.append(text.data() + body, endif - body);
        if (remainder != nullptr)
        {
            // The shared text since the previous block, which took its
            // "#endif" and one more character. A block that follows that
            // "#endif" at once has nothing between, and the one character is
            // its own marker, which stays where it is.
            size_t from = last == 0 ? 0 : last + kEndif.size();
            if (from > found)
                from = found;
            remainder->append(text.data() + from, found - from);
        }
        last = endif + 1;
        found = text.find(open, last);
    }

    if (remainder != nullptr)
    {
        if (result.empty())
            remainder->assign(source.data(), source.size());
        else if (last != 0 && last + kEndif.size() < text.size())
            remainder->append(text.data() + last + kEndif.size(), text.size() - (last + kEndif.size()));
    }
    return result;
}

FitRect FitRectKeepingAspect(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth, int32_t targetHeight)
{
    // Worked in 64 bits: the 32-bit products of large sizes would overflow.
    const int64_t a = sourceWidth, b = sourceHeight, c = targetWidth, d = targetHeight;
    auto divide = [](int64_t numerator, int64_t denominator) -> int64_t {
        return denominator == 0 ? 0 : numerator / denominator;
    };
    int64_t width, height;
    if (a * d < b * c)
    {
        width = divide(a * d, b);
        height = d;
    }
    else
    {
        width = c;
        height = divide(b * c, a);
    }
    FitRect rect;
    rect.width = static_cast<int32_t>(width);
    rect.height = static_cast<int32_t>(height);
    rect.x = static_cast<int32_t>((c - width) / 2);
    rect.y = static_cast<int32_t>((d - height) / 2);
    return rect;
}
