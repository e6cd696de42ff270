// The one kind of draw the layer rasterises: a textured copy of a source
// texture over a quad of the render target (the shape of a final blit onto a
// drawable). The functions are told apart by their source text when they are
// made; at a draw of such a pipeline the layer reads the quad's corners from
// the bound vertex buffer and, when they form an axis-aligned rectangle whose
// texture coordinates follow the position linearly, fills the viewport's
// pixels with the source sampled nearest or linearly (clamped to the edge).
// Bytes are filtered as stored: sRGB formats count as their unorm kin, as the
// layer's clears write them. Anything else is recorded only.
#include "Platform/Metal/MetalInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace mtl
{
namespace
{
// The source as tokens: runs of letters, digits, '_' and '.' (so "in.uv"
// and "0.0" are one token each) and single other characters; spaces and
// comments dropped. Linear, without recursion.
std::vector<std::string> CopyTokens(const std::string& source)
{
    std::vector<std::string> tokens;
    // The casts to unsigned char matter because the cctype functions are undefined for negative
    // char values, which bytes outside ASCII can give.
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.'; };
    for (size_t at = 0; at < source.size();)
    {
        const char c = source[at];
        if (std::isspace(static_cast<unsigned char>(c)) != 0)
            ++at;
        else if (c == '/' && at + 1 < source.size() && source[at + 1] == '/')
        {
            // The newline itself stays unread and is dropped as white space on the next turn. A
            // comment on the last line, with no newline after it, ends the scan.
            const size_t end = source.find('\n', at);
            at = end == std::string::npos ? source.size() : end;
        }
        else if (c == '/' && at + 1 < source.size() && source[at + 1] == '*')
        {
            const size_t end = source.find("*/", at + 2);
            at = end == std::string::npos ? source.size() : end + 2;
        }
        else if (word(c))
        {
            size_t end = at;
            while (end < source.size() && word(source[end]))
                ++end;
            tokens.push_back(source.substr(at, end - at));
            at = end;
        }
        else
        {
            // Punctuation is never joined, so "::" becomes two ":" tokens and "[[" two "[" tokens.
            // The matchers below are written for that.
            tokens.emplace_back(1, c);
            ++at;
        }
    }
    return tokens;
}

// The index past the token closing the bracket opened at open, or 0.
size_t CopyClose(const std::vector<std::string>& tokens, size_t open, const char* opening, const char* closing)
{
    // The token at open has to be the opening bracket itself, which brings depth to 1. For "( a (
    // b ) )" opened at 0, depth falls to 1 at the inner bracket and to 0 at token 5, giving 6. A
    // match gives at least 1, which leaves 0 free to mean unclosed.
    int depth = 0;
    for (size_t at = open; at < tokens.size(); ++at)
    {
        if (tokens[at] == opening)
            ++depth;
        else if (tokens[at] == closing && --depth == 0)
            return at + 1;
    }
    return 0;
}

// The parameter and body tokens of the function name declared with the
// qualifier ("vertex", "fragment"), or false.
bool FindCopyFunction(const std::vector<std::string>& tokens, const std::string& name, const char* qualifier,
                      std::vector<std::string>& parameters, std::vector<std::string>& body)
{
    // A name followed by "(" may also be a call or a function of another kind, so the search goes
    // on until one carries the qualifier.
    for (size_t at = 0; at + 1 < tokens.size(); ++at)
    {
        if (tokens[at] != name || tokens[at + 1] != "(")
            continue;
        bool qualified = false;
        // Walks back over the tokens of the same declaration, stopping where the previous
        // statement or block ended, so that a qualifier belonging to an earlier function is not
        // picked up. The decrement inside the test lets the unsigned index reach 0 without
        // wrapping.
        for (size_t back = at; back-- > 0;)
        {
            const std::string& t = tokens[back];
            if (t == ";" || t == "{" || t == "}")
                break;
            qualified = qualified || t == qualifier;
        }
        if (!qualified)
            continue;
        // Attributes such as "[[texture(0)]]" put brackets of their own inside the parameter list,
        // so the first ")" need not be the end and the depth has to be counted.
        const size_t close = CopyClose(tokens, at + 1, "(", ")");
        // A qualified name whose list is not followed directly by a body, such as a prototype
        // ending in ";", ends the search with false.
        if (close == 0 || close >= tokens.size() || tokens[close] != "{")
            return false;
        const size_t end = CopyClose(tokens, close, "{", "}");
        if (end == 0)
            return false;
        // Both ranges leave out their brackets: at + 2 skips the name and "(", and close - 1 and
        // end - 1 are the positions of ")" and "}".
        parameters.assign(tokens.begin() + long(at + 2), tokens.begin() + long(close - 1));
        body.assign(tokens.begin() + long(close + 1), tokens.begin() + long(end - 1));
        return true;
    }
    return false;
}

// The text must be strictly longer than the ending, so a match guarantees a non-empty part in
// front for callers that strip the ending off.
bool CopyEndsWith(const std::string& text, const std::string& end)
{
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether tokens hold "<name> [ [ <attribute> ( <number> ) ] ]" (any name
// when name is empty); the number goes to index.
bool CopyAttributeOf(const std::vector<std::string>& tokens, const std::string& name, const char* attribute,
                     int32_t& index)
{
    // The pattern is nine tokens long, hence the bound of at + 8. The attribute has to follow the
    // name directly, and the first place that fits wins.
    for (size_t at = 0; at + 8 < tokens.size(); ++at)
    {
        if ((!name.empty() && tokens[at] != name) || tokens[at + 1] != "[" || tokens[at + 2] != "[" ||
            tokens[at + 3] != attribute || tokens[at + 4] != "(" || tokens[at + 6] != ")" || tokens[at + 7] != "]" ||
            tokens[at + 8] != "]")
            continue;
        const std::string& number = tokens[at + 5];
        // Digits only, and at most two of them, so std::stoi can neither throw nor overflow.
        if (number.empty() || number.size() > 2 ||
            !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        index = int32_t(std::stoi(number));
        return true;
    }
    return false;
}

// Recognises a fragment function by the exact shape of its body, then ties the sampled names to
// their declarations. The texture must be a parameter with an index. The sampler may be a
// parameter, whose filter is looked up at the draw, or a constexpr one, whose filter is read here.
bool CopyFragmentTraits(const std::vector<std::string>& tokens, const std::string& name, TextureCopyTraits& traits)
{
    std::vector<std::string> parameters, b;
    if (!FindCopyFunction(tokens, name, "fragment", parameters, b))
        return false;
    // "Out out; out.color = tex.sample(s, in.uv); return out;" or
    // "return tex.sample(s, in.uv);", nothing else.
    size_t call = 0;
    // The exact sizes leave no room for further statements and keep the b[call + 5] below in
    // range: the longer form has its ".sample" token at 5 and ")" at 10, the shorter at 1 and 6.
    if (b.size() == 15 && b[2] == ";" && b[3].rfind(b[1] + ".", 0) == 0 && b[4] == "=" && b[12] == "return" &&
        b[13] == b[1] && b[14] == ";" && b[11] == ";")
        call = 5;
    else if (b.size() == 8 && b[0] == "return" && b[7] == ";")
        call = 1;
    else
        return false;
    // tex.sample ( s , in.uv )
    if (!CopyEndsWith(b[call], ".sample") || b[call + 1] != "(" || b[call + 3] != "," ||
        b[call + 4].find('.') == std::string::npos || b[call + 5] != ")")
        return false;
    // The 7 characters cut off are ".sample", so "tex.sample" leaves "tex".
    const std::string texture = b[call].substr(0, b[call].size() - 7), sampler = b[call + 2];
    // A name that still holds a dot is a member of something, not a parameter that can be found by
    // name below.
    if (texture.find('.') != std::string::npos)
        return false;
    // texture2d < T > tex [[texture(N)]]
    int32_t textureIndex = -1;
    // The type between the angle brackets must be one token, whichever it is. With a second
    // template argument the ">" no longer stands at at + 3 and the function is refused.
    bool isTexture2D = false;
    for (size_t at = 0; at + 4 < parameters.size(); ++at)
        isTexture2D = isTexture2D || (parameters[at] == "texture2d" && parameters[at + 1] == "<" &&
                                      parameters[at + 3] == ">" && parameters[at + 4] == texture);
    if (!isTexture2D || !CopyAttributeOf(parameters, texture, "texture", textureIndex))
        return false;
    int32_t samplerIndex = -1;
    if (CopyAttributeOf(parameters, sampler, "sampler", samplerIndex))
        traits.samplerIndex = samplerIndex;
    else
    {
        // constexpr sampler s ( ... filter::linear ... )
        bool found = false;
        for (size_t at = 0; at + 3 < tokens.size() && !found; ++at)
        {
            if (tokens[at] != "constexpr" || tokens[at + 1] != "sampler" || tokens[at + 2] != sampler ||
                tokens[at + 3] != "(")
                continue;
            // Finding the declaration is enough for success. Without a linear filter in its
            // argument list, traits.linear keeps the value it came with.
            found = true;
            const size_t end = CopyClose(tokens, at + 3, "(", ")");
            // The added "_" lets the bare word "filter" pass CopyEndsWith, which wants something
            // before the ending; "mag_filter" passes as well.
            for (size_t i = at + 4; i + 3 < end; ++i)
                if (CopyEndsWith("_" + tokens[i], "filter") && tokens[i + 1] == ":" && tokens[i + 2] == ":" &&
                    tokens[i + 3] == "linear")
                    traits.linear = true;
        }
        if (!found)
            return false;
    }
    traits.textureIndex = textureIndex;
    return true;
}

// The whole token has to be a number, with at most one "f" or "h" after it: "1", "1.0" and "1.0f"
// all equal 1, while "1.0fx" or a variable's name does not.
bool CopyNumberIs(const std::string& text, double value)
{
    char* end = nullptr;
    const double read = std::strtod(text.c_str(), &end);
    return end != text.c_str() && (*end == '\0' || ((*end == 'f' || *end == 'h') && end[1] == '\0')) && read == value;
}

// Decides whether a vertex function hands the four floats of one attribute straight on, the first
// two as the position and the last two as the texture coordinates. Run relies on this when it
// reads corners from the buffer without executing the shader.
bool CopyVertexTraits(const std::vector<std::string>& tokens, const std::string& name)
{
    std::vector<std::string> parameters, b;
    if (!FindCopyFunction(tokens, name, "vertex", parameters, b))
        return false;
    // "= float4 ( in.p.xy , 0.0 , 1.0 ) ;" then "= in.p.zw ;", p being
    // attribute 0.
    for (size_t at = 0; at + 9 < b.size(); ++at)
    {
        if (b[at] != "=" || b[at + 1] != "float4" || b[at + 2] != "(" || !CopyEndsWith(b[at + 3], ".xy") ||
            b[at + 4] != "," || !CopyNumberIs(b[at + 5], 0) || b[at + 6] != "," || !CopyNumberIs(b[at + 7], 1) ||
            b[at + 8] != ")" || b[at + 9] != ";")
            continue;
        // For "in.position.xy" this leaves "in.position", and the part after its last dot,
        // "position", is the member whose attribute is looked up.
        const std::string input = b[at + 3].substr(0, b[at + 3].size() - 3);
        const size_t dot = input.rfind('.');
        if (dot == std::string::npos)
            return false;
        bool coordinates = false;
        // The coordinates may be assigned before or after the position, so the whole body is
        // searched, but they must come from the same input.
        for (size_t i = 0; i + 2 < b.size(); ++i)
            coordinates = coordinates || (b[i] == "=" && b[i + 1] == input + ".zw" && b[i + 2] == ";");
        int32_t index = -1;
        // The attribute is searched in all tokens because it stands in the declaration of the
        // input struct, outside the function. Only index 0 will do, since the draw takes its
        // layout from the pipeline's attribute0 fields.
        return coordinates && CopyAttributeOf(tokens, input.substr(dot + 1), "attribute", index) && index == 0;
    }
    return false;
}

// 8-bit four-channel formats: whether red and blue are swapped.
bool CopyFormat(PixelFormat format, bool& bgra)
{
    // The flag is written even when the format is refused; it means something only together with a
    // true result.
    bgra = format == kPixelFormatBGRA8Unorm || format == kPixelFormatBGRA8Unorm_sRGB;
    return bgra || format == kPixelFormatRGBA8Unorm || format == kPixelFormatRGBA8Unorm_sRGB;
}

// One vertex as it lies in the buffer: position in normalised device coordinates, then texture
// coordinates. Run copies 16 bytes over it, so the order and the size of the four floats must
// stay.
struct CopyCorner
{
    float x, y, u, v;
};

// u = ax * x + bx and v = ay * y + by over every corner of an axis-aligned
// rectangle: false when the corners are not such a rectangle.
bool CopyMapping(const std::vector<CopyCorner>& corners, double& ax, double& bx, double& ay, double& by,
                 double box[4])
{
    if (corners.size() < 3)
        return false;
    double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const CopyCorner& c : corners)
    {
        // Non-finite values have to go first: comparisons with NaN are false, so NaN texture
        // coordinates would pass the error test at the end.
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.u) || !std::isfinite(c.v))
            return false;
        minX = std::min<double>(minX, c.x);
        maxX = std::max<double>(maxX, c.x);
        minY = std::min<double>(minY, c.y);
        maxY = std::max<double>(maxY, c.y);
    }
    // Refuses quads without area and keeps the divisions below away from zero.
    if (maxX - minX < 1e-6 || maxY - minY < 1e-6)
        return false;
    const CopyCorner* atMinX = nullptr;
    const CopyCorner* atMaxX = nullptr;
    const CopyCorner* atMinY = nullptr;
    const CopyCorner* atMaxY = nullptr;
    for (const CopyCorner& c : corners)
    {
        // Each corner must lie on a vertical and on a horizontal edge of the bounding box at once.
        // A rotated quad fails here.
        const bool edgeX = std::fabs(c.x - minX) < 1e-6 || std::fabs(c.x - maxX) < 1e-6;
        const bool edgeY = std::fabs(c.y - minY) < 1e-6 || std::fabs(c.y - maxY) < 1e-6;
        if (!edgeX || !edgeY)
            return false;
        (std::fabs(c.x - minX) < 1e-6 ? atMinX : atMaxX) = &c;
        (std::fabs(c.y - minY) < 1e-6 ? atMinY : atMaxY) = &c;
    }
    if (atMinX == nullptr || atMaxX == nullptr || atMinY == nullptr || atMaxY == nullptr)
        return false;
    // A line through two points, for each axis. With x from -1 to 1 and u from 0 to 1, ax is 0.5
    // and bx is 0.5. With v falling from 1 to 0 as y rises from -1 to 1, ay is -0.5 and by is 0.5.
    ax = (atMaxX->u - atMinX->u) / (maxX - minX);
    bx = atMinX->u - ax * minX;
    ay = (atMaxY->v - atMinY->v) / (maxY - minY);
    by = atMinY->v - ay * minY;
    // The lines were fitted to single corners, so all are checked against them. A texture turned
    // by 90 degrees gives two corners of equal x different u and is refused here.
    for (const CopyCorner& c : corners)
        if (std::fabs(ax * c.x + bx - c.u) > 1e-5 || std::fabs(ay * c.y + by - c.v) > 1e-5)
            return false;
    box[0] = minX;
    box[1] = maxX;
    box[2] = minY;
    box[3] = maxY;
    return true;
}

// A draw gathered at encoding time: TextureCopyDrawWork fills it in, and Run works from these
// fields alone, without going back to the encoder.
struct CopyDraw
{
    Ref<Texture> source, destination;
    // Both belong to the destination; the source is read at level 0, slice 0.
    uint32_t level = 0, slice = 0;
    Ref<Buffer> vertices, indices;
    uint64_t vertexOffset = 0, stride = 0, attributeOffset = 0;
    IndexType indexType = kIndexTypeUInt16;
    // first matters only to a draw without indices. An indexed one starts at indexOffset and takes
    // its vertices from the index values.
    uint64_t indexOffset = 0, count = 0, first = 0;
    int64_t baseVertex = 0;
    bool indexed = false, linear = false;
    Viewport viewport;

    void Run() const;
};

// Collects the distinct corners, fits the mapping to them, then fills the covered pixels by row
// copies or by sampling. The early returns all come before the first write, so a refused draw
// leaves the destination's bytes and its writeGeneration alone.
void CopyDraw::Run() const
{
    bool sourceSwap = false, destinationSwap = false;
    if (!CopyFormat(source->GetPixelFormat(), sourceSwap) || !CopyFormat(destination->GetPixelFormat(), destinationSwap))
        return;
    // The corners, read as the GPU would: out-of-range reads draw nothing.
    std::vector<CopyCorner> corners;
    const uint8_t* vertexBytes = static_cast<const uint8_t*>(vertices->Contents());
    for (uint64_t i = 0; i < count; ++i)
    {
        int64_t vertex = int64_t(first + i);
        if (indexed)
        {
            const uint64_t size = indexType == kIndexTypeUInt16 ? 2 : 4;
            const uint64_t at = indexOffset + i * size;
            if (at + size > indices->Length())
                return;
            const uint8_t* index = static_cast<const uint8_t*>(indices->Contents()) + at;
            uint32_t value = 0;
            if (size == 2)
            {
                // Copied by bytes because the address need not be aligned for the index type.
                uint16_t small = 0;
                std::memcpy(&small, index, 2);
                value = small;
            }
            else
                std::memcpy(&value, index, 4);
            // Signed arithmetic, since baseVertex may be negative. A sum below zero is refused
            // before it is turned into an unsigned offset.
            vertex = int64_t(value) + baseVertex;
        }
        if (vertex < 0)
            return;
        const uint64_t at = vertexOffset + uint64_t(vertex) * stride + attributeOffset;
        if (at + 16 > vertices->Length())
            return;
        CopyCorner corner;
        std::memcpy(&corner, vertexBytes + at, 16);
        // Two triangles share corners, so six vertices come down to four. The comparison is exact,
        // which fits repeated indices or repeated vertex data.
        const bool known = std::any_of(corners.begin(), corners.end(), [&](const CopyCorner& c) {
            return c.x == corner.x && c.y == corner.y && c.u == corner.u && c.v == corner.v;
        });
        if (!known)
            corners.push_back(corner);
    }
    double ax = 0, bx = 0, ay = 0, by = 0, box[4];
    if (!CopyMapping(corners, ax, bx, ay, by, box))
        return;

    const uint8_t* from = source->LevelBytes(0, 0);
    uint8_t* to = destination->LevelBytes(level, slice);
    if (from == nullptr || to == nullptr)
        return;
    const int64_t sourceWidth = source->Width(), sourceHeight = source->Height();
    const int64_t width = destination->LevelWidth(level), height = destination->LevelHeight(level);
    // The viewport's pixels the rectangle covers (pixel centres inside).
    const double vx = viewport.originX, vy = viewport.originY, vw = viewport.width, vh = viewport.height;
    // Written as negations so that a NaN size is refused too.
    if (!(vw > 0) || !(vh > 0))
        return;
    // Device coordinates run from -1 to 1: in a viewport 100 wide at origin 0, x = -1 falls on 0
    // and x = 1 on 100. For y the direction turns round, because device y points up and pixel rows
    // count down.
    auto pixelOfX = [&](double x) { return vx + (x + 1.0) * 0.5 * vw; };
    auto pixelOfY = [&](double y) { return vy + (1.0 - y) * 0.5 * vh; };
    // The first pixel whose centre is at or past the edge; x1 is found the same way and is
    // exclusive. Edges at 10 and 20 give pixels 10 to 19, and two quads meeting at an edge do not
    // both fill its pixels. The results are held within the destination.
    const int64_t x0 = std::max<int64_t>(0, int64_t(std::ceil(pixelOfX(box[0]) - 0.5)));
    const int64_t x1 = std::min<int64_t>(width, int64_t(std::ceil(pixelOfX(box[1]) - 0.5)));
    // The top row comes from box[3], the largest y, because of the turned direction.
    const int64_t y0 = std::max<int64_t>(0, int64_t(std::ceil(pixelOfY(box[3]) - 0.5)));
    const int64_t y1 = std::min<int64_t>(height, int64_t(std::ceil(pixelOfY(box[2]) - 0.5)));
    // Gives a channel in red, green, blue, alpha order whatever the source's byte order, by
    // exchanging 0 and 2 for a swapped format. The clamping here is what lets the sampling below
    // ask for neighbours outside the texture.
    auto texel = [&](int64_t x, int64_t y, int channel) {
        x = std::clamp<int64_t>(x, 0, sourceWidth - 1);
        y = std::clamp<int64_t>(y, 0, sourceHeight - 1);
        const int c = sourceSwap && channel != 3 ? 2 - channel : channel;
        return double(from[(y * sourceWidth + x) * 4 + c]);
    };
    // Pixel centres landing on texel centres one texel apart take the
    // texels as they are, whatever the filter: rows are copied.
    if (x0 < x1 && y0 < y1)
    {
        // Pixel centre back to device coordinate, to texture coordinate, to texels. With source
        // and viewport both 100 wide and ax = bx = 0.5, pixel 0 gives -0.99, then 0.005, then 0.5,
        // the centre of texel 0.
        auto sourceXAt = [&](int64_t px) { return (ax * ((double(px) + 0.5 - vx) / vw * 2.0 - 1.0) + bx) * double(sourceWidth); };
        auto sourceYAt = [&](int64_t py) { return (ay * (1.0 - (double(py) + 0.5 - vy) / vh * 2.0) + by) * double(sourceHeight); };
        const double s0 = sourceXAt(x0), t0 = sourceYAt(y0);
        // A span of a single pixel has no second sample to measure, so its step counts as 1.
        const double ds = x1 - x0 > 1 ? sourceXAt(x0 + 1) - s0 : 1.0;
        const double dt = y1 - y0 > 1 ? sourceYAt(y0 + 1) - t0 : 1.0;
        const int64_t sx = int64_t(std::floor(s0)), sy = int64_t(std::floor(t0));
        const bool centred = std::fabs(s0 - double(sx) - 0.5) < 1e-4 && std::fabs(t0 - double(sy) - 0.5) < 1e-4;
        // A mirrored copy has a step of -1 and goes to the general loop. The range test is needed
        // because the row copy reads the source without clamping.
        if (centred && std::fabs(ds - 1.0) < 1e-6 && std::fabs(dt - 1.0) < 1e-6 && sx >= 0 && sy >= 0 &&
            sx + (x1 - x0) <= sourceWidth && sy + (y1 - y0) <= sourceHeight)
        {
            for (int64_t py = y0; py < y1; ++py)
            {
                const uint8_t* in = from + ((sy + py - y0) * sourceWidth + sx) * 4;
                uint8_t* out = to + (py * width + x0) * 4;
                if (sourceSwap == destinationSwap)
                    std::memcpy(out, in, size_t(x1 - x0) * 4);
                else
                    for (int64_t i = 0; i < x1 - x0; ++i)
                    {
                        // The formats differ only in byte order, so red and blue change places
                        // while green and alpha stay.
                        out[i * 4 + 0] = in[i * 4 + 2];
                        out[i * 4 + 1] = in[i * 4 + 1];
                        out[i * 4 + 2] = in[i * 4 + 0];
                        out[i * 4 + 3] = in[i * 4 + 3];
                    }
            }
            // Raised after the bytes are written, so a thread that acquires the new value also
            // sees them. The general loop below ends with the same step.
            destination->GetGpuUse().writeGeneration.fetch_add(1, std::memory_order_acq_rel);
            return;
        }
    }
    for (int64_t py = y0; py < y1; ++py)
    {
        // Since v depends on the row alone, it is worked out once per row.
        const double ndcY = 1.0 - (double(py) + 0.5 - vy) / vh * 2.0;
        const double v = ay * ndcY + by;
        uint8_t* row = to + py * width * 4;
        for (int64_t px = x0; px < x1; ++px)
        {
            const double ndcX = (double(px) + 0.5 - vx) / vw * 2.0 - 1.0;
            const double u = ax * ndcX + bx;
            const double s = u * double(sourceWidth), t = v * double(sourceHeight);
            double rgba[4];
            if (!linear)
            {
                const int64_t sx = int64_t(std::floor(s)), sy = int64_t(std::floor(t));
                for (int c = 0; c < 4; ++c)
                    rgba[c] = texel(sx, sy, c);
            }
            else
            {
                // Texel centres lie at halves, so the shift makes whole numbers stand for centres.
                // For s = 3.25, fx is 2.75, and texel 2 weighs 0.25 and texel 3 weighs 0.75. Floor
                // is needed rather than a cast: s = 0.25 gives sx = -1 and wx = 0.75, and both
                // neighbours clamp to texel 0.
                const double fx = s - 0.5, fy = t - 0.5;
                const int64_t sx = int64_t(std::floor(fx)), sy = int64_t(std::floor(fy));
                const double wx = fx - double(sx), wy = fy - double(sy);
                for (int c = 0; c < 4; ++c)
                    rgba[c] = (texel(sx, sy, c) * (1 - wx) + texel(sx + 1, sy, c) * wx) * (1 - wy) +
                              (texel(sx, sy + 1, c) * (1 - wx) + texel(sx + 1, sy + 1, c) * wx) * wy;
            }
            uint8_t* out = row + px * 4;
            for (int c = 0; c < 4; ++c)
            {
                // The values are in red-first order, so a swapped destination takes red at byte 2
                // and blue at byte 0.
                const int at = destinationSwap && c != 3 ? 2 - c : c;
                out[at] = uint8_t(std::clamp(std::lround(rgba[c]), 0L, 255L));
            }
        }
    }
    destination->GetGpuUse().writeGeneration.fetch_add(1, std::memory_order_acq_rel);
}

// The object of the last call with this selector whose second integer (the
// index) is index; null when none.
template <class T>
T* BoundAt(const std::vector<RecordedCall>& calls, const char* selector, int64_t index, int64_t* offset = nullptr)
{
    // Walks from the newest call backwards, so a later binding of the same index hides earlier
    // ones.
    for (auto call = calls.rbegin(); call != calls.rend(); ++call)
    {
        if (call->selector != selector)
            continue;
        // Buffer bindings record offset and index, so the index is the second integer; texture and
        // sampler bindings record the index alone. A call without integers counts as -1.
        const int64_t at = call->ints.size() >= 2 ? call->ints[1] : (call->ints.empty() ? -1 : call->ints[0]);
        if (at != index)
            continue;
        if (offset != nullptr && !call->ints.empty())
            *offset = call->ints[0];
        // The newest binding of the index decides even if it holds no object or one of another
        // type: the result is then null, not an older binding.
        return call->objects.empty() ? nullptr : dynamic_cast<T*>(call->objects[0].Get());
    }
    return nullptr;
}
} // namespace

TextureCopyTraits ReadTextureCopyTraits(const std::string& source, const std::string& name, FunctionType type)
{
    TextureCopyTraits traits;
    // The plain text search is cheap and spares most other functions the tokenising; the same goes
    // for ".zw" below.
    if (type == kFunctionTypeFragment && source.find(".sample") != std::string::npos)
    {
        // Read into a separate object, so a function that is refused keeps the default traits.
        TextureCopyTraits read;
        if (CopyFragmentTraits(CopyTokens(source), name, read))
            traits = read;
    }
    else if (type == kFunctionTypeVertex && source.find(".zw") != std::string::npos)
        traits.passesQuad = CopyVertexTraits(CopyTokens(source), name);
    return traits;
}

// Checks the encoder's state as it stands at this draw and returns the work to run later, or an
// empty function when the draw is not a copy this code handles. Bindings are settled here; buffer
// and texture bytes are read only when the work runs.
std::function<void()> TextureCopyDrawWork(const RenderCommandEncoder& encoder, PrimitiveType type, bool indexed,
                                          uint64_t first, uint64_t count, IndexType indexType, Buffer* indexBuffer,
                                          uint64_t indexOffset, int64_t baseVertex)
{
    // A child of a parallel encoder has no command buffer to run work in.
    if (type != kPrimitiveTypeTriangle || count < 3 || encoder.GetCommandBuffer() == nullptr)
        return {};
    const std::vector<RecordedCall>& calls = encoder.Calls();
    const RecordedCall* pipelineCall = encoder.LastCall("setRenderPipelineState:");
    RenderPipelineState* pipeline =
        pipelineCall != nullptr && !pipelineCall->objects.empty()
            ? dynamic_cast<RenderPipelineState*>(pipelineCall->objects[0].Get())
            : nullptr;
    if (pipeline == nullptr || !pipeline->vertexFunction || !pipeline->fragmentFunction)
        return {};
    const TextureCopyTraits& fragment = pipeline->fragmentFunction->CopyTraits();
    // A negative textureIndex means the fragment function was not recognised. The stride has to
    // hold at least the 16 bytes Run reads for each corner.
    if (fragment.textureIndex < 0 || !pipeline->vertexFunction->CopyTraits().passesQuad ||
        pipeline->attribute0Format != 31 || pipeline->attribute0Stride < 16)
        return {};
    const RenderPassColorAttachmentDescriptor* color = encoder.PassDescriptor().ColorAttachment(0);
    CopyDraw draw;
    draw.destination = color->texture;
    draw.level = color->level;
    draw.slice = color->slice;
    draw.source = BoundAt<Texture>(calls, "setFragmentTexture:atIndex:", fragment.textureIndex);
    int64_t vertexOffset = 0;
    draw.vertices = BoundAt<Buffer>(calls, "setVertexBuffer:offset:atIndex:", pipeline->attribute0Buffer, &vertexOffset);
    if (!draw.destination || !draw.source || !draw.vertices || (indexed && indexBuffer == nullptr))
        return {};
    if (draw.source->GetTextureType() != kTextureType2D || draw.source->SampleCount() != 1)
        return {};
    draw.linear = fragment.linear;
    // A sampler passed as a parameter is known only now, and its magnification filter replaces the
    // trait. With none bound the copy samples nearest.
    if (fragment.samplerIndex >= 0)
    {
        SamplerState* sampler = BoundAt<SamplerState>(calls, "setFragmentSamplerState:atIndex:", fragment.samplerIndex);
        draw.linear = sampler != nullptr && sampler->Descriptor().magFilter == kSamplerMinMagFilterLinear;
    }
    // A negative offset becomes 0 before the conversion, which would otherwise turn it into a huge
    // unsigned one.
    draw.vertexOffset = uint64_t(std::max<int64_t>(0, vertexOffset));
    draw.stride = pipeline->attribute0Stride;
    draw.attributeOffset = pipeline->attribute0Offset;
    draw.indexed = indexed;
    draw.indices = indexBuffer;
    draw.indexType = indexType;
    draw.indexOffset = indexOffset;
    draw.count = count;
    draw.first = first;
    draw.baseVertex = baseVertex;
    // Without a setViewport: call the viewport covers the whole attached level, whose size may be
    // smaller than the texture's.
    draw.viewport = Viewport{0, 0, double(draw.destination->LevelWidth(draw.level)),
                             double(draw.destination->LevelHeight(draw.level)), 0, 1};
    if (const RecordedCall* viewport = encoder.LastCall("setViewport:"))
        if (viewport->floats.size() >= 4)
            draw.viewport = Viewport{viewport->floats[0], viewport->floats[1], viewport->floats[2],
                                     viewport->floats[3], 0, 1};
    // The draw is captured by value, so the work does not depend on this function's locals or on
    // bindings made after it.
    return [draw] { draw.Run(); };
}

} // namespace mtl
