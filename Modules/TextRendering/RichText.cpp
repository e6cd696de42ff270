/*
 * Turns the tags embedded in a 16-bit text into a list of format changes and replays such changes
 * on a stack of formats. The parser looks for each "<", matches a name from a fixed table, reads
 * the values into a change and finally checks the nesting of the whole list. A list that does not
 * nest is dropped entirely, so a caller gets either paired changes in text order or none. Applying
 * them one by one in that order pushes a format for an opening and pops it for a closing. No state
 * is kept between calls.
 */
#include "Modules/TextRendering/RichText.h"

#include "Runtime/Utilities/Math/ColorUtility.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace TextRendering
{

namespace
{

// The tag names in matching order; 6 ... 9 are the attributes of "quad".
const char* const kRichTextNames[] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};
// Parallel to the names above, entry for entry: the parser adds these lengths to find the
// character after a name.
const int32_t kRichTextNameLengths[] = {1, 1, 5, 4, 8, 4, 1, 1, 5, 6};
// Covers just the six tag names, so an index must be checked against kRichTextFirstAttribute
// before it is used here.
const int32_t kRichTextOpeningFlags[] = {kFormatBold, kFormatItalic, kFormatColor, kFormatSize, kFormatMaterial,
                                         kFormatImage};
enum
{
    kRichTextColor = 2,
    kRichTextSize = 3,
    kRichTextMaterial = 4,
    kRichTextQuad = 5,
    kRichTextFirstAttribute = 6,
};

char RichTextFolded(uint16_t unit)
{
    const char c = char(unit & 0xFF);
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Whether the name's letters stand at text[at].
bool RichTextNameAt(const uint16_t* text, int32_t length, int32_t at, const char* name)
{
    // Only the text is folded to lower case, so the names in the table must be lower case
    // themselves. The bound is tested before each read, so a name cut off by the end of the text
    // does not match.
    for (; *name != '\0'; ++name, ++at)
        if (at >= length || RichTextFolded(text[at]) != *name)
            return false;
    return true;
}

// A value's span text[from, to) less one pair of enclosing quotes.
struct RichTextSpan
{
    const uint16_t* text;
    int32_t from, to;
};

RichTextSpan RichTextValue(const uint16_t* text, int32_t from, int32_t to)
{
    // A value of two characters or fewer keeps its quotes. With "red" in double quotes at from 7
    // and to 12, the span becomes 8 to 11.
    if (to - from > 2)
    {
        const char first = char(text[from] & 0xFF), last = char(text[to - 1] & 0xFF);
        if ((first == '"' || first == '\'') && last == first)
            return RichTextSpan{text, from + 1, to - 1};
    }
    return RichTextSpan{text, from, to};
}

// The decimal integer at the start of the value (after blanks and a sign),
// saturated to 32 bits; 0 when there is none.
int32_t RichTextInteger(const RichTextSpan& value)
{
    int32_t i = value.from;
    while (i < value.to && ((value.text[i] & 0xFF) == ' ' || (value.text[i] & 0xFF) == '\t'))
        ++i;
    bool negative = false;
    if (i < value.to && ((value.text[i] & 0xFF) == '-' || (value.text[i] & 0xFF) == '+'))
        negative = (value.text[i++] & 0xFF) == '-';
    int64_t number = 0;
    for (; i < value.to; ++i)
    {
        const char c = char(value.text[i] & 0xFF);
        if (c < '0' || c > '9')
            break;
        // Capping at every step keeps a long run of digits from overflowing 64 bits. The cap 2^32
        // lies outside the 32-bit range, so the final clamp still yields INT32_MAX or INT32_MIN.
        number = std::min<int64_t>(number * 10 + (c - '0'), int64_t(1) << 32);
    }
    number = negative ? -number : number;
    return int32_t(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, number)));
}

// Sets the field of name index from value, with its flag.
void RichTextApplyValue(int32_t index, const RichTextSpan& value, TextFormatChange& change)
{
    // The index must be colour, size, material or one of 6 to 9; others would index outside the
    // fields array in the default case.
    switch (index)
    {
    case kRichTextColor:
    {
        // No colour name or hex form is longer than this.
        char buffer[32];
        const int32_t length = value.to - value.from;
        bool parsed = false;
        // Leaves room for the terminator, so at most 31 characters are parsed; a longer value
        // counts as unparsable.
        if (length < int32_t(sizeof(buffer)))
        {
            for (int32_t i = 0; i < length; ++i)
                buffer[i] = char(value.text[value.from + i] & 0xFF);
            buffer[length] = '\0';
            parsed = ParseHtmlColor(core::string(static_cast<const char*>(buffer)), change.color);
        }
        // An unreadable colour becomes opaque white and still sets the flag, so the tag overrides
        // the enclosing colour instead of inheriting it.
        if (!parsed)
            change.color = ColorRGBA32(255, 255, 255, 255);
        change.flags |= kFormatColor;
        break;
    }
    case kRichTextSize:
        change.size = std::max(0, std::min(RichTextInteger(value), 500));
        change.flags |= kFormatSize;
        break;
    case kRichTextMaterial:
        change.material = RichTextInteger(value);
        change.flags |= kFormatMaterial;
        break;
    default:
    {
        // The copy gives strtof a terminated string of at most 64 characters. Text that is no
        // number gives 0, while "nan" and "inf" are accepted, which is why the rectangle is
        // checked afterwards.
        std::string number;
        for (int32_t i = value.from; i < value.to && i - value.from < 64; ++i)
            number.push_back(char(value.text[i] & 0xFF));
        // Same order as names 6 to 9: "width" is index 8 and lands in entry 2.
        float* fields[] = {&change.imageX, &change.imageY, &change.imageWidth, &change.imageHeight};
        *fields[index - kRichTextFirstAttribute] = std::strtof(number.c_str(), nullptr);
        break;
    }
    }
}

// A quad's texture rectangle: coordinates beyond this magnitude, and an
// aspect ratio beyond this either way, draw nothing an image could show and
// only push the layout's numbers toward infinity.
constexpr float kRichTextQuadMaxCoordinate = 65536.0f;
constexpr float kRichTextQuadMaxAspect = 10000.0f;

// Whether the quad's rectangle makes a quad: finite coordinates in range and
// a positive width and height whose ratio the layout can scale its size by.
bool RichTextQuadIsDrawable(const TextFormatChange& change)
{
    const float x = change.imageX, y = change.imageY, w = change.imageWidth, h = change.imageHeight;
    const float limit = kRichTextQuadMaxCoordinate;
    // Written so that NaN fails every comparison.
    if (!(std::fabs(x) <= limit && std::fabs(y) <= limit && w > 0.0f && w <= limit && h > 0.0f && h <= limit))
        return false;
    // For example, width 65536 with height 1 is within the coordinate limit but fails here, as
    // 65536 exceeds 1 * 10000.
    return w <= h * kRichTextQuadMaxAspect && h <= w * kRichTextQuadMaxAspect;
}

// Whether changes open and close in order, nothing left open.
bool RichTextBalanced(const dynamic_array<TextFormatChange>& changes)
{
    std::vector<int32_t> open;
    open.reserve(changes.size());
    for (const TextFormatChange& change : changes)
    {
        if ((change.flags & kFormatClosing) == 0)
            open.push_back(change.flags);
        else
        {
            // The whole flag set must match, not just one bit, so a quad's closing has to carry
            // the same colour, size and material flags as its opening.
            if (open.empty() || open.back() != (change.flags & ~kFormatClosing))
                return false;
            open.pop_back();
        }
    }
    return open.empty();
}

} // namespace

void ParseRichText(const uint16_t* text, int32_t length, dynamic_array<TextFormatChange>& changes)
{
    changes.clear();
    for (int32_t i = 0; text != nullptr && i < length; ++i)
    {
        // Without a further "<", i becomes length and the test below ends the scan, as it does for
        // a "<" that is the last character.
        i = int32_t(std::find(text + i, text + length, uint16_t('<')) - text);
        if (i + 1 >= length)
            break;
        const bool closing = text[i + 1] == '/';
        const int32_t nameAt = i + (closing ? 2 : 1);
        int32_t index = -1;
        int32_t after = 0;
        const char first = nameAt < length ? RichTextFolded(text[nameAt]) : '\0';
        for (int32_t n = 0; n < int32_t(sizeof(kRichTextNames) / sizeof(kRichTextNames[0])) && index < 0; ++n)
        {
            if (kRichTextNames[n][0] != first || !RichTextNameAt(text, length, nameAt, kRichTextNames[n]))
                continue;
            after = nameAt + kRichTextNameLengths[n];
            const uint16_t next = after < length ? text[after] : 0;
            // The character after the name decides: "<bold>" matches "b" but is followed by "o",
            // so it stays text. A value is accepted on opening tags only, and a blank only after
            // "quad".
            if ((next == '=' && !closing) || next == '>' || (n == kRichTextQuad && next == ' '))
                index = n;
        }
        if (index < 0)
            continue; // the "<" is text

        TextFormatChange& change = changes.emplace_back();
        change.startIndex = i;
        change.flags = closing ? kFormatClosing : 0;
        int32_t end = after;
        if (!closing && index == kRichTextQuad)
        {
            change.flags |= kFormatImage;
            while (end < length && text[end] != '>')
            {
                int32_t attribute = -1, valueAt = 0;
                for (int32_t n : {int32_t(kRichTextColor), int32_t(kRichTextSize), int32_t(kRichTextMaterial), 6, 7, 8, 9})
                {
                    const int32_t nameEnd = end + kRichTextNameLengths[n];
                    if (RichTextNameAt(text, length, end, kRichTextNames[n]) && nameEnd < length &&
                        text[nameEnd] == '=')
                    {
                        attribute = n;
                        valueAt = nameEnd + 1;
                        break;
                    }
                }
                if (attribute < 0)
                {
                    // No attribute starts here, so blanks and unknown words are skipped one
                    // character at a time.
                    ++end;
                    continue;
                }
                int32_t valueEnd = valueAt;
                // Inside a quad a blank ends the value, even between quotes; for the other tags
                // the value runs up to ">".
                while (valueEnd < length && text[valueEnd] != ' ' && text[valueEnd] != '>')
                    ++valueEnd;
                RichTextApplyValue(attribute, RichTextValue(text, valueAt, valueEnd), change);
                end = valueEnd;
            }
        }
        else
        {
            int32_t valueEnd = end;
            while (valueEnd < length && text[valueEnd] != '>')
                ++valueEnd;
            if (!closing && end < length && text[end] == '=' &&
                (index == kRichTextColor || index == kRichTextSize || index == kRichTextMaterial))
                RichTextApplyValue(index, RichTextValue(text, end + 1, valueEnd), change);
            end = valueEnd;
            if (index < kRichTextFirstAttribute)
                change.flags |= kRichTextOpeningFlags[index];
            // An attribute name used as a tag, such as "<x>", becomes a closing of no kind. It
            // matches no opening, so the balance check rejects the whole list.
            if (index >= kRichTextFirstAttribute)
                change.flags = kFormatClosing;
        }
        // Counts from "<" through ">": "<size=20>" at i = 4 has end = 12 and length 9. The minimum
        // covers a tag that the text ends before ">".
        change.length = std::min(end + 1, length) - i;
        if (!closing && index == kRichTextQuad)
        {
            if (!RichTextQuadIsDrawable(change))
            {
                // Like an unknown tag, the "<" is text.
                changes.pop_back();
                continue;
            }
            // A quad encloses no text, so its zero-length closing follows at once. It is copied to
            // a local first because push_back may move the elements that change refers to.
            TextFormatChange closer = change;
            closer.length = 0;
            closer.flags |= kFormatClosing;
            changes.push_back(closer);
        }
        // Leaves i on the ">" so that the loop's increment steps past the tag.
        i = std::min(end, length - 1);
    }
    if (!RichTextBalanced(changes))
        changes.clear();
}

void ApplyFormatChange(dynamic_array<TextFormat>& stack, const TextFormatChange& change)
{
    if ((change.flags & kFormatClosing) != 0)
    {
        // The bottom entry is the base format and is never popped, so surplus closings have no
        // effect.
        if (stack.size() > 1)
            stack.pop_back();
        return;
    }
    // Starting from a copy of the top makes nested tags add up: bold then italic gives style 1 | 2
    // = 3, and closing the italic uncovers style 1 again. Colour, size and material replace the
    // inherited value instead.
    TextFormat format = stack.empty() ? TextFormat() : stack.back();
    if ((change.flags & kFormatBold) != 0)
        format.style |= 1;
    if ((change.flags & kFormatItalic) != 0)
        format.style |= 2;
    if ((change.flags & kFormatColor) != 0)
        format.color = change.color;
    if ((change.flags & kFormatSize) != 0)
        format.size = change.size;
    if ((change.flags & kFormatMaterial) != 0)
        format.material = change.material;
    stack.push_back(format);
}

} // namespace TextRendering
