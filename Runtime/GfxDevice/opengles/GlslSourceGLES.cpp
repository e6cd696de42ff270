/*
 * Cuts combined GLSL text into stage texts, patches those texts in place, and scans them for clip
 * distance numbers and attribute names. The patches share one header scanner, so successive
 * insertions land at a point recomputed from the current text. Attribute work runs from a word
 * scan to a bit mask of table rows, and from that mask to a location plan. The constant attribute
 * table is the only state the functions share, and its row order affects the results.
 */
#include "Runtime/GfxDevice/opengles/GlslSourceGLES.h"

#include "Runtime/GfxDevice/ShaderSourceStages.h"
#include "Runtime/GfxDevice/opengles/ContextLevelGLES.h"

#include <cstring>
#include <string_view>

namespace
{
struct GlslAttributeRowGLES
{
    const char* name;
    int channel;
};

// A row's index is also its bit in the masks built below, so the table can't outgrow 32 rows, and
// channels must stay below kGlslVertexChannelsGLES because they index an array of that size.
// Raising the row constant without adding a row would leave a null name for the scan to compare
// against. Where rows share a channel, the earlier one wins the binding: of rows 0 to 3, all
// channel 0, "_glesVertex" comes first.
const GlslAttributeRowGLES kGLESVertexAttributes[kGlslVertexAttributeRowsGLES] = {
    {"_glesVertex", 0},         {"in_POSITION0", 0},        {"_glesInternalTessPos", 0}, {"in_INTERNALTESSPOS0", 0},
    {"_glesNormal", 1},         {"in_NORMAL0", 1},          {"_glesColor", 2},           {"in_COLOR0", 2},
    {"_glesMultiTexCoord0", 3}, {"in_TEXCOORD0", 3},        {"_glesMultiTexCoord1", 4},  {"in_TEXCOORD1", 4},
    {"_glesMultiTexCoord2", 5}, {"in_TEXCOORD2", 5},        {"_glesMultiTexCoord3", 6},  {"in_TEXCOORD3", 6},
    {"_glesTANGENT", 7},        {"in_TANGENT0", 7}};

// Carriage return is not in this set, so "a\r\n" trims to "a\r", whereas the header scanner does
// skip it.
bool IsTrimmedGLES(char c)
{
    return c == ' ' || c == '\n' || c == '\t';
}

core::string TrimGLES(const core::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && IsTrimmedGLES(text[begin]))
        ++begin;
    while (end > begin && IsTrimmedGLES(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool IsIdentifierCharGLES(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

core::string JoinGLES(const core::string& a, const core::string& b)
{
    core::string result;
    result.reserve(a.size() + b.size());
    result += a;
    result += b;
    return result;
}

bool Contains(const core::string& text, const char* what)
{
    return text.find(what) != core::string::npos;
}
} // namespace

void SplitGlslProgramSourceGLES(const char* code, size_t size, GlslStageTextsGLES& out)
{
    core::string rest;
    if (code != nullptr && size != 0)
        rest.assign(code, size);
    core::string* stages[5] = {&out.vertex, &out.fragment, &out.geometry, &out.domain, &out.hull};
    const char* const names[5] = {"VERTEX", "FRAGMENT", "GEOMETRY", "DOMAIN", "HULL"};
    for (int i = 0; i < 5; ++i)
    {
        // A separate string receives the remainder, so the extraction doesn't write into the text
        // it is reading.
        core::string left;
        *stages[i] = ExtractDefineBlocks(core::string(names[i]), rest, &left);
        rest = left;
    }
    out.vertex = TrimGLES(JoinGLES(rest, out.vertex));
    out.fragment = TrimGLES(JoinGLES(rest, out.fragment));
    // The length is tested before trimming. A block holding just a line feed therefore stays
    // without common text and trims to empty; with the common text joined on, it would look like a
    // real stage.
    for (int i = 2; i < 5; ++i)
        *stages[i] = TrimGLES(stages[i]->size() > 2 ? JoinGLES(rest, *stages[i]) : *stages[i]);
}

size_t SplitShaderHeaderGLES(const core::string& text)
{
    const size_t n = text.size();
    size_t i = 0;
    while (i < n)
    {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
        {
            ++i;
        }
        else if (c == '#')
        {
            while (i < n && text[i] != '\n' && text[i] != '\r')
            {
                if (text[i] == '/' && i + 1 < n && text[i + 1] == '*')
                {
                    const size_t close = text.find("*/", i + 2);
                    i = close == core::string::npos ? n : close + 2;
                }
                else
                    ++i;
            }
        }
        else if (c == '/' && i + 1 < n && text[i + 1] == '/')
        {
            while (i < n && text[i] != '\n' && text[i] != '\r')
                ++i;
        }
        else if (c == '/' && i + 1 < n && text[i + 1] == '*')
        {
            const size_t close = text.find("*/", i + 2);
            i = close == core::string::npos ? n : close + 2;
        }
        else
            break;
    }
    return i;
}

// An inserted "#" line becomes part of the header for the next call, but a precision statement
// does not. A define added after the precision statement thus still ends up above it.
void InsertAfterHeaderGLES(core::string& text, const char* line)
{
    const size_t header = SplitShaderHeaderGLES(text);
    core::string result = text.substr(0, header);
    result += line;
    result += text.substr(header);
    text = result;
}

uint32_t ScanClipDistancesGLES(const core::string& vertex)
{
    static const char kMarker[] = "HLSLcc_ClipDistances_";
    const size_t markerLength = sizeof(kMarker) - 1;
    uint32_t mask = 0;
    size_t at = vertex.find(kMarker);
    while (at != core::string::npos)
    {
        size_t i = at + markerLength;
        uint64_t value = 0;
        bool overflow = false;
        while (i < vertex.size() && vertex[i] >= '0' && vertex[i] <= '9')
        {
            value = value * 10 + uint64_t(vertex[i] - '0');
            // The clamp keeps the next multiplication by ten within 64 bits however many digits
            // follow, and the flag stays set so the whole number is dropped. A marker with no
            // digits contributes 0; markers followed by 1 and 6 give 7.
            if (value > 0xFFFFFFFFull)
                overflow = true, value = 0xFFFFFFFFull;
            ++i;
        }
        if (!overflow)
            mask |= uint32_t(value);
        at = vertex.find(kMarker, i);
    }
    return mask;
}

void AddFragmentPrecisionGLES(core::string& fragment, int level, bool highp)
{
    if (!IsContextLevelES(level))
        return;
    // An existing statement wins even if it disagrees with highp: a mediump text stays mediump.
    if (Contains(fragment, "precision highp float") || Contains(fragment, "precision mediump float"))
        return;
    InsertAfterHeaderGLES(fragment, highp ? "precision highp float;\n" : "precision mediump float;\n");
}

void AddAdrenoES3DefineGLES(core::string& text)
{
    InsertAfterHeaderGLES(text, "#define DOROD_ADRENO_ES3 1\n");
}

void RemoveExternalImageExtensionGLES(core::string& text)
{
    const size_t mention = text.find("GL_OES_EGL_image_external");
    if (mention == core::string::npos)
        return;
    // Walks forward to the last "#extension" before the mention, so earlier directives survive.
    // The line feed is kept, so the lines below keep their numbers.
    size_t extension = core::string::npos;
    for (size_t at = text.find("#extension"); at != core::string::npos && at < mention;
         at = text.find("#extension", at + 1))
        extension = at;
    if (extension == core::string::npos)
        return;
    const size_t lineEnd = text.find('\n', extension);
    core::string result = text.substr(0, extension);
    if (lineEnd != core::string::npos)
        result += text.substr(lineEnd);
    text = result;
}

const char* GetGlslVertexAttributeNameGLES(int row)
{
    return row >= 0 && row < kGlslVertexAttributeRowsGLES ? kGLESVertexAttributes[row].name : nullptr;
}

int GetGlslVertexAttributeChannelGLES(int row)
{
    return row >= 0 && row < kGlslVertexAttributeRowsGLES ? kGLESVertexAttributes[row].channel : -1;
}

uint32_t FindGlslVertexAttributeRowsGLES(const core::string& text)
{
    uint32_t rows = 0;
    const size_t n = text.size();
    size_t i = 0;
    while (i < n)
    {
        const char c = text[i];
        if (c == '/' && i + 1 < n && text[i + 1] == '/')
        {
            while (i < n && text[i] != '\n')
                ++i;
        }
        else if (c == '/' && i + 1 < n && text[i + 1] == '*')
        {
            const size_t close = text.find("*/", i + 2);
            i = close == core::string::npos ? n : close + 2;
        }
        else if (IsIdentifierCharGLES(c))
        {
            const size_t begin = i;
            // Taking the longest run of identifier characters before comparing is what keeps
            // "in_POSITION0x" and "my_glesVertex" from matching. The view points into text, so no
            // word is copied.
            while (i < n && IsIdentifierCharGLES(text[i]))
                ++i;
            const std::string_view word(text.data() + begin, i - begin);
            for (int row = 0; row < kGlslVertexAttributeRowsGLES; ++row)
            {
                if (word == kGLESVertexAttributes[row].name)
                    rows |= 1u << row;
            }
        }
        else
            ++i;
    }
    return rows;
}

GlslAttributeBindingGLES PlanGlslAttributeBindingGLES(const core::string& vertex, int maxAttributes)
{
    GlslAttributeBindingGLES plan;
    for (int32_t& row : plan.rowOfLocation)
        row = -1;
    plan.locationCount = 0;
    plan.channelMask = 0;
    plan.duplicateRows = 0;
    plan.tooMany = false;

    const uint32_t rows = FindGlslVertexAttributeRowsGLES(vertex);
    // Holds the lowest row found per channel, with -1 for a channel not read, since 0 is a valid
    // row. Reading "_glesVertex", "in_POSITION0" and "in_TEXCOORD0" (rows 0, 1 and 9) leaves row 0
    // for channel 0 and row 9 for channel 3, and marks row 1 as duplicate.
    int firstRow[kGlslVertexChannelsGLES];
    for (int& row : firstRow)
        row = -1;
    for (int row = 0; row < kGlslVertexAttributeRowsGLES; ++row)
    {
        if ((rows & (1u << row)) == 0)
            continue;
        const int channel = kGLESVertexAttributes[row].channel;
        if (firstRow[channel] < 0)
            firstRow[channel] = row;
        else
            plan.duplicateRows |= 1u << row;
    }
    for (int channel = 0; channel < kGlslVertexChannelsGLES; ++channel)
    {
        if (firstRow[channel] < 0)
            continue;
        // Checked before the write, so locationCount never passes a non-negative maxAttributes,
        // and a limit of 0 sets tooMany at the first channel read. Unread channels take no
        // location: with channels 0 and 3 read, channel 3 gets location 1 and the mask is 9.
        if (plan.locationCount >= maxAttributes)
        {
            plan.tooMany = true;
            break;
        }
        plan.rowOfLocation[plan.locationCount++] = firstRow[channel];
        plan.channelMask |= 1u << channel;
    }
    return plan;
}
