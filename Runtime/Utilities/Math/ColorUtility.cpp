/*
 * Turns temperatures and text into colours and passes on the project's colour space. The colour
 * space goes through one shared function pointer, which must be installed before a real answer
 * comes back. The temperature conversion evaluates fitted ratios in thousands of kelvin and clamps
 * what they yield. The text parser splits on the first character: "#" leads to hex digits,
 * anything else to a search of the name table.
 */
#include "Runtime/Utilities/Math/ColorUtility.h"

#include "Runtime/Utilities/StringFormat.h"

#include <cmath>

namespace
{
struct NamedColor
{
    // Must be lower case: the comparison lowers only the text side, so a capital here would never
    // match.
    const char* name;
    ColorRGBA32 color;
};

// Searched in this order; the first match wins.
const NamedColor kNamedColors[] = {
    {"red", ColorRGBA32(255, 0, 0, 255)},         {"cyan", ColorRGBA32(0, 255, 255, 255)},
    {"blue", ColorRGBA32(0, 0, 255, 255)},        {"darkblue", ColorRGBA32(0, 0, 160, 255)},
    {"lightblue", ColorRGBA32(173, 216, 230, 255)}, {"purple", ColorRGBA32(128, 0, 128, 255)},
    {"yellow", ColorRGBA32(255, 255, 0, 255)},    {"lime", ColorRGBA32(0, 255, 0, 255)},
    {"fuchsia", ColorRGBA32(255, 0, 255, 255)},   {"white", ColorRGBA32(255, 255, 255, 255)},
    {"silver", ColorRGBA32(192, 192, 192, 255)},  {"grey", ColorRGBA32(128, 128, 128, 255)},
    {"black", ColorRGBA32(0, 0, 0, 255)},         {"orange", ColorRGBA32(255, 165, 0, 255)},
    {"brown", ColorRGBA32(165, 42, 42, 255)},     {"maroon", ColorRGBA32(128, 0, 0, 255)},
    {"green", ColorRGBA32(0, 128, 0, 255)},       {"olive", ColorRGBA32(128, 128, 0, 255)},
    {"navy", ColorRGBA32(0, 0, 128, 255)},        {"teal", ColorRGBA32(0, 128, 128, 255)},
    {"aqua", ColorRGBA32(0, 255, 255, 255)},      {"magenta", ColorRGBA32(255, 0, 255, 255)},
};

// Changes only A to Z, whatever the locale; other bytes, UTF-8 ones included, pass through.
char ToLowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whole-text comparison without regard to ASCII case; lower is lower case.
bool EqualsIgnoringCase(const core::string& text, const char* lower)
{
    size_t length = strlen(lower);
    // Comparing sizes first keeps text[i] in range and rejects text with a NUL after the name,
    // where strlen would stop.
    if (text.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (ToLowerAscii(text[i]) != lower[i])
            return false;
    return true;
}


float Clamp01Channel(float value)
{
    // NaN fails both tests and is returned unchanged.
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}
}

namespace
{
ActiveColorSpaceQuery s_ActiveColorSpaceQuery = nullptr;
}

void SetActiveColorSpaceQuery(ActiveColorSpaceQuery query)
{
    s_ActiveColorSpaceQuery = query;
}

int GetActiveColorSpace()
{
    return s_ActiveColorSpaceQuery != nullptr ? s_ActiveColorSpaceQuery() : kUninitializedColorSpace;
}

ColorRGBAf CorrelatedColorTemperatureToRGB(float kelvin)
{
    // A NaN kelvin fails the first test and fmin turns it into 40000 K.
    float t = kelvin < 1000.0f ? 1.0f : std::fmin(kelvin, 40000.0f) / 1000.0f;
    float t2 = t * t;
    float r, g, b;
    // The hot-side denominators reach zero near t = 3.53 and 2.72, so those ratios hold only well
    // above that.
    if (t < 6.57f)
    {
        r = 1.0f;
        g = (414.271f * t - 399.809f + 111.543f * t2) / (164.143f * t + 2779.24f + 84.7356f * t2);
    }
    else
    {
        r = (0.216422f * t + 1.35651f + 0.000633715f * t2) / (0.918711f * t - 3.24223f);
        g = (734.616f * t + 1370.38f + 0.689955f * t2) / (1699.87f * t - 4625.69f);
    }
    // Blue dips below 0 between about t = 1.06 and 1.79 (at 1.5 the numerator is about -23), so
    // the clamp below is needed.
    if (t <= 6.57f)
        b = (348.963f - 523.53f * t + 183.62f * t2) / (2848.82f - 214.52f * t + 78.8614f * t2);
    else
        b = 1.0f;
    return ColorRGBAf(Clamp01Channel(r), Clamp01Channel(g), Clamp01Channel(b), 1.0f);
}

bool ParseHtmlColor(const core::string& text, ColorRGBA32& out)
{
    out = ColorRGBA32(255, 255, 255, 255);

    // Empty text takes the name branch, which keeps text[0] from being read and ends in false.
    if (text.size() == 0 || text[0] != '#')
    {
        for (const NamedColor& named : kNamedColors)
        {
            if (EqualsIgnoringCase(text, named.name))
            {
                out = named.color;
                return true;
            }
        }
        return false;
    }

    const size_t length = text.size();
    // Bounds the digit loop: "#" and eight digits fill digits exactly.
    if (length > 9)
        return false;
    int digits[8];
    for (size_t i = 1; i < length; ++i)
    {
        digits[i - 1] = HexDigitValue(text[i]);
        if (digits[i - 1] < 0)
            return false;
    }

    // One digit per channel is doubled (#F0A reads as #FF00AA).
    int pairs[8];
    size_t channels;
    if (length == 4 || length == 5)
    {
        channels = length - 1;
        for (size_t c = 0; c < channels; ++c)
            pairs[2 * c] = pairs[2 * c + 1] = digits[c];
    }
    else if (length == 7 || length == 9)
    {
        channels = (length - 1) / 2;
        for (size_t i = 0; i < length - 1; ++i)
            pairs[i] = digits[i];
    }
    else
    {
        return false;
    }

    // With three channels the loop leaves bytes[3] at 255, so alpha is opaque. "#F0A" gives 15 *
    // 16 + 15 = 255, 0 and 10 * 16 + 10 = 170.
    uint8_t bytes[4] = {255, 255, 255, 255};
    for (size_t c = 0; c < channels; ++c)
        bytes[c] = static_cast<uint8_t>(pairs[2 * c] * 16 + pairs[2 * c + 1]);
    out = ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}
