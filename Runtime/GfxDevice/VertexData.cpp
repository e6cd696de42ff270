/*
 * Builds the layout of interleaved vertex streams, owns or borrows the buffer behind them, and
 * converts channels when the layout or a component format changes. ComputeLayout is the central
 * step: it places channels into streams and sets the sizes, touching no vertex bytes; its callers
 * then allocate and hand old and new records to ConvertVertexChannels, which moves each channel
 * with whichever of its loops fits. Stored data goes through SetStoredLayout first and
 * AllocateStoredBytes second, since the second compares its byte count with the layout's size.
 * Buffers marked external are used but not freed.
 */
#include "Runtime/GfxDevice/VertexData.h"

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/HalfConversion.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>
#include <cstring>
#include <utility>

// Indexed by channel number: position, normal, colour, four texture coordinates, tangent. With all
// eight present a vertex takes 12 + 12 + 4 + 4 * 8 + 16 = 76 bytes.
const VertexChannelFormat kDefaultVertexChannelFormats[kShaderChannelCount] = {
    {kVertexFormatFloat, 3}, {kVertexFormatFloat, 3}, {kVertexFormatColor, 4}, {kVertexFormatFloat, 2},
    {kVertexFormatFloat, 2}, {kVertexFormatFloat, 2}, {kVertexFormatFloat, 2}, {kVertexFormatFloat, 4},
};

const uint32_t kDefaultVertexStreamMasks[kMaxVertexStreams] = {0xFFu, 0u, 0u, 0u};

namespace
{
const uint32_t kAllChannelsMask = (1u << kShaderChannelCount) - 1u;
const uint32_t kMaxChannelDimension = 4;

void LogVertexDataError(const char* message)
{
    LogStringToConsole(message, 0, "", 0, kLogModeError, 0, 0, nullptr);
}

// Rounds up by division, so alignment need not be a power of two but must not be 0. For 33 and 16
// the result is 48.
inline size_t AlignUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// A record that can be laid out: a known format and 1 to 4 components.
inline bool IsUsableFormat(uint8_t format, uint8_t dimension)
{
    return format < kVertexFormatCount && dimension >= 1 && dimension <= kMaxChannelDimension;
}

// Returns zeroed memory with kSpareBytes behind the requested size, or null on failure. The spare
// bytes are not part of m_DataSize. The block has to be released with MemoryFree under the same
// label.
uint8_t* AllocateVertexBuffer(size_t dataSize)
{
    const size_t bytes = dataSize + VertexData::kSpareBytes;
    if (bytes < dataSize)
        return nullptr;
    void* memory = MemoryAllocate(bytes, VertexData::kBufferAlignment, kMemVertexData,
                                  kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
    {
        LogVertexDataError(Format("Could not allocate %llu bytes of vertex data", static_cast<unsigned long long>(bytes)).c_str());
        return nullptr;
    }
    std::memset(memory, 0, bytes);
    return static_cast<uint8_t*>(memory);
}

// ---- Component conversions --------------------------------------------------

inline float ReadFloat(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

inline uint16_t ReadU16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Clamps to 0..1, then rounds to nearest by adding one half before truncation: 0.5 gives 127.5 +
// 0.5 = 128. The clamp has to come first, because converting an out-of-range float or a NaN to int
// is undefined.
inline uint8_t FloatToUNorm8(float v)
{
    if (!(v >= 0.0f)) // NaN too
        v = 0.0f;
    if (v > 1.0f)
        v = 1.0f;
    return static_cast<uint8_t>(static_cast<int>(v * 255.0f + 0.5f));
}

// The rounding takes floor(v): the truncation of v - 0.99999994 in single
// precision rounds -63.99999994 to -64 and gives -64 for -0.5.
inline int8_t FloatToSNorm8(float v)
{
    // Written as a negated comparison so that a NaN enters the branch too, where it becomes 0
    // while a value that is really too small becomes -1.
    if (!(v >= -1.0f)) // NaN and below -1
        v = std::isnan(v) ? 0.0f : -1.0f;
    if (v > 1.0f)
        v = 1.0f;
    // Scaling by 127 maps -1 to -127: -127 + 0.5 = -126.5, whose floor is -127. The byte -128 is
    // therefore not produced. For -0.5 the sum is exactly -63 and stays there.
    const float scaled = v * 127.0f + 0.5f;
    return static_cast<int8_t>(static_cast<int>(std::floor(scaled)));
}

// clang before 15 has no _Float16 on x86; its __fp16 storage type converts
// with the same rounding.
#if defined(__clang__) && __clang_major__ < 15
typedef __fp16 VertexDataCompilerHalf;
#else
typedef _Float16 VertexDataCompilerHalf;
#endif

// The half nearest to value: the compiler's correctly rounded conversion
// from double (exact ties cannot occur for the byte ratios).
uint16_t NearestHalf(double value)
{
    const VertexDataCompilerHalf half = static_cast<VertexDataCompilerHalf>(value);
    uint16_t bits;
    std::memcpy(&bits, &half, 2);
    return bits;
}

// Holds the half for each byte value, indexed by the raw byte. In the signed table index 0x81
// stands for -127 and holds the half of -1.
struct ByteToHalfTables
{
    uint16_t unorm[256];
    uint16_t snorm[256];
    ByteToHalfTables()
    {
        for (int b = 0; b < 256; ++b)
        {
            unorm[b] = NearestHalf(b / 255.0);
            snorm[b] = NearestHalf(static_cast<int8_t>(b) / 127.0);
        }
    }
};

// Built on the first call; the language guarantees that threads arriving at once share a single
// initialization.
const ByteToHalfTables& GetByteToHalfTables()
{
    static const ByteToHalfTables tables;
    return tables;
}

// A range test, so it depends on the integer formats lying next to each other in the enum, from
// UInt8 to SInt32.
inline bool IsIntegerFormat(uint8_t format)
{
    return format >= kVertexFormatUInt8 && format <= kVertexFormatSInt32;
}

// 64 bits hold both the full unsigned and the full signed 32-bit range, so the sign survives until
// WriteInteger cuts the value to size.
int64_t ReadInteger(const uint8_t* p, uint8_t format)
{
    switch (format)
    {
        case kVertexFormatUInt8: return p[0];
        case kVertexFormatSInt8: return static_cast<int8_t>(p[0]);
        case kVertexFormatUInt16: return ReadU16(p);
        case kVertexFormatSInt16: return static_cast<int16_t>(ReadU16(p));
        case kVertexFormatUInt32: { uint32_t v; std::memcpy(&v, p, 4); return v; }
        default: { int32_t v; std::memcpy(&v, p, 4); return v; }
    }
}

// Low bytes of value in the destination's size (little-endian order of the
// stored components).
void WriteInteger(uint8_t* p, uint8_t format, int64_t value)
{
    // Narrowing wraps instead of clamping: 300 written as UInt8 becomes 44. Widening keeps the
    // sign bits, so -1 read from SInt8 becomes 0xFFFF in a 16-bit destination.
    const uint32_t size = GetVertexFormatSize(format);
    const uint32_t bits = static_cast<uint32_t>(static_cast<uint64_t>(value));
    if (size == 1)
        p[0] = static_cast<uint8_t>(bits);
    else if (size == 2)
    {
        const uint16_t v = static_cast<uint16_t>(bits);
        std::memcpy(p, &v, 2);
    }
    else
        std::memcpy(p, &bits, 4);
}

// Source float formats (Float, Float16) read as single.
inline float ReadAsFloat(const uint8_t* p, uint8_t format)
{
    return format == kVertexFormatFloat ? ReadFloat(p) : HalfToFloat(ReadU16(p));
}

// Writes one destination component converted from single.
inline void WriteFromFloat(uint8_t* p, uint8_t format, float v)
{
    switch (format)
    {
        case kVertexFormatFloat: std::memcpy(p, &v, 4); break;
        case kVertexFormatFloat16: { const uint16_t h = FloatToHalf(v); std::memcpy(p, &h, 2); break; }
        case kVertexFormatColor:
        case kVertexFormatUNorm8: p[0] = FloatToUNorm8(v); break;
        default: p[0] = static_cast<uint8_t>(FloatToSNorm8(v)); break;
    }
}

// Decides for the conversion functions below which pairs exist. Equal formats pass, floats go to
// floats and normalized bytes, normalized bytes only to floats, and integers among themselves. Two
// different byte formats, such as Color and UNorm8, are no pair, and neither is an integer with a
// float.
bool IsSupportedPair(uint8_t src, uint8_t dst)
{
    if (src >= kVertexFormatCount || dst >= kVertexFormatCount)
        return false;
    if (src == dst)
        return true;
    switch (src)
    {
        case kVertexFormatFloat:
            return dst == kVertexFormatFloat16 || dst == kVertexFormatColor || dst == kVertexFormatUNorm8 ||
                   dst == kVertexFormatSNorm8;
        case kVertexFormatFloat16:
            return dst == kVertexFormatFloat || dst == kVertexFormatColor || dst == kVertexFormatUNorm8 ||
                   dst == kVertexFormatSNorm8;
        case kVertexFormatColor:
        case kVertexFormatUNorm8:
        case kVertexFormatSNorm8:
            return dst == kVertexFormatFloat || dst == kVertexFormatFloat16;
        default:
            return IsIntegerFormat(src) && IsIntegerFormat(dst);
    }
}

void ConvertComponent(const uint8_t* s, uint8_t src, uint8_t* d, uint8_t dst)
{
    if (IsIntegerFormat(src))
    {
        WriteInteger(d, dst, ReadInteger(s, src));
        return;
    }
    if (src == kVertexFormatFloat || src == kVertexFormatFloat16)
    {
        if (src == kVertexFormatFloat16 && dst == kVertexFormatFloat)
        {
            const float f = HalfToFloat(ReadU16(s));
            std::memcpy(d, &f, 4);
            return;
        }
        WriteFromFloat(d, dst, ReadAsFloat(s, src));
        return;
    }
    // Normalized bytes to Float or Float16.
    const bool snorm = src == kVertexFormatSNorm8;
    if (dst == kVertexFormatFloat)
    {
        const float f = snorm ? static_cast<float>(static_cast<int8_t>(s[0])) * 0.007874016f : s[0] / 255.0f;
        std::memcpy(d, &f, 4);
    }
    else
    {
        // Table values are rounded straight from the ratio in double, without a detour through
        // single that would round a second time.
        const ByteToHalfTables& t = GetByteToHalfTables();
        const uint16_t h = snorm ? t.snorm[s[0]] : t.unorm[s[0]];
        std::memcpy(d, &h, 2);
    }
}

// The value for a component the source does not have. One is written as the format's own 1: 0x3C00
// as a half, 255 for unsigned normalized bytes, 127 for signed ones. Integer formats get 0
// whatever one says.
void WriteFill(uint8_t* d, uint8_t dst, bool one)
{
    switch (dst)
    {
        case kVertexFormatFloat: { const float f = one ? 1.0f : 0.0f; std::memcpy(d, &f, 4); break; }
        case kVertexFormatFloat16: { const uint16_t h = one ? 0x3C00u : 0u; std::memcpy(d, &h, 2); break; }
        case kVertexFormatColor:
        case kVertexFormatUNorm8: d[0] = one ? 255 : 0; break;
        case kVertexFormatSNorm8: d[0] = one ? 127 : 0; break;
        default: std::memset(d, 0, GetVertexFormatSize(dst)); break;
    }
}

// Loops per format pair of the float and normalized formats: the component
// rule is chosen at compile time, only the dimensions at run time.
template <int S, int D>
inline void ConvertOne(const uint8_t* s, uint8_t* d)
{
    if constexpr (S == kVertexFormatFloat || S == kVertexFormatFloat16)
    {
        const float v = S == kVertexFormatFloat ? ReadFloat(s) : HalfToFloat(ReadU16(s));
        if constexpr (D == kVertexFormatFloat)
            std::memcpy(d, &v, 4);
        else if constexpr (D == kVertexFormatFloat16)
        {
            const uint16_t h = FloatToHalf(v);
            std::memcpy(d, &h, 2);
        }
        else if constexpr (D == kVertexFormatColor || D == kVertexFormatUNorm8)
            d[0] = FloatToUNorm8(v);
        else
            d[0] = static_cast<uint8_t>(FloatToSNorm8(v));
    }
    else
        ConvertComponent(s, S, d, D);
}

template <int S, int D, uint32_t N>
void ConvertPairLoopOf(const uint8_t* in, uint32_t inStride, uint8_t* out, uint32_t outStride, uint32_t count,
                       uint32_t fillBytes, const uint8_t* fill)
{
    constexpr uint32_t ss = S == kVertexFormatFloat ? 4 : (S == kVertexFormatFloat16 ? 2 : 1);
    constexpr uint32_t ds = D == kVertexFormatFloat ? 4 : (D == kVertexFormatFloat16 ? 2 : 1);
    // Possible only if the channel fills its stride on both sides and no component is missing:
    // three floats to three halves need strides of 12 and 6.
    if (fillBytes == 0 && inStride == N * ss && outStride == N * ds)
    {
        // Both sides packed: one run of components.
        const size_t components = size_t(count) * N;
        for (size_t i = 0; i < components; ++i)
            ConvertOne<S, D>(in + i * ss, out + i * ds);
        return;
    }
    for (uint32_t v = 0; v < count; ++v, in += inStride, out += outStride)
    {
        for (uint32_t i = 0; i < N; ++i)
            ConvertOne<S, D>(in + i * ss, out + i * ds);
        // Whole components of a size known here, so no call per vertex.
        for (uint32_t i = 0; i * ds < fillBytes; ++i)
            std::memcpy(out + (N + i) * ds, fill + i * ds, ds);
    }
}

template <int S, int D>
void ConvertPairLoop(const uint8_t* in, uint32_t inStride, uint8_t* out, uint32_t outStride, uint32_t count, uint32_t n,
                     uint32_t fillBytes, const uint8_t* fill)
{
    // Turns the run-time count into a template argument. The default stands for 4, so n must be 1
    // to 4.
    switch (n)
    {
        case 1: ConvertPairLoopOf<S, D, 1>(in, inStride, out, outStride, count, fillBytes, fill); break;
        case 2: ConvertPairLoopOf<S, D, 2>(in, inStride, out, outStride, count, fillBytes, fill); break;
        case 3: ConvertPairLoopOf<S, D, 3>(in, inStride, out, outStride, count, fillBytes, fill); break;
        default: ConvertPairLoopOf<S, D, 4>(in, inStride, out, outStride, count, fillBytes, fill); break;
    }
}

typedef void (*ConvertPairFunc)(const uint8_t*, uint32_t, uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, const uint8_t*);

// Rows and columns are format numbers, so this table fixes the order of the first five formats in
// the enum.
#define DOROD_VD_PAIR_ROW(s)                                                                                            \
    {                                                                                                                   \
        ConvertPairLoop<s, 0>, ConvertPairLoop<s, 1>, ConvertPairLoop<s, 2>, ConvertPairLoop<s, 3>, ConvertPairLoop<s, 4> \
    }
// [source][destination] over Float, Float16, Color, UNorm8 and SNorm8; only
// the supported pairs are reached.
const ConvertPairFunc kConvertPairLoops[5][5] = {DOROD_VD_PAIR_ROW(0), DOROD_VD_PAIR_ROW(1), DOROD_VD_PAIR_ROW(2),
                                                 DOROD_VD_PAIR_ROW(3), DOROD_VD_PAIR_ROW(4)};
#undef DOROD_VD_PAIR_ROW

inline uint16_t Swap16(uint16_t v)
{
    return static_cast<uint16_t>((v >> 8) | (v << 8));
}

} // namespace

// ---- Free functions ------------------------------------------------------------

const char* GetShaderChannelScriptName(int channel)
{
    static const char* const kNames[kShaderChannelCount] = {"vertices", "normals", "colors", "uv",
                                                             "uv2",      "uv3",     "uv4",    "tangents"};
    return channel >= 0 && channel < kShaderChannelCount ? kNames[channel] : "";
}

// Rebuilds the bits of a single. The exponent is rebased by 127 - 15 = 112: for 0x3C00 it is 15 +
// 112 = 127, which is 1.0. Every half fits in a single, so nothing is rounded.
float HalfToFloat(uint16_t half)
{
    const uint32_t sign = uint32_t(half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1Fu;
    uint32_t mantissa = half & 0x3FFu;
    uint32_t bits;
    // Infinity has mantissa 0 and stays infinity; a NaN keeps its payload in the upper mantissa
    // bits.
    if (exponent == 0x1F)
        bits = sign | 0x7F800000u | (mantissa << 13);
    else if (exponent != 0)
        bits = sign | ((exponent + 112u) << 23) | (mantissa << 13);
    else if (mantissa == 0)
        bits = sign;
    else
    {
        // A subnormal half is a normal single: shift the leading one up.
        uint32_t e = 113;
        // Each doubling of the mantissa is paid for by lowering the exponent. For 0x0001 ten
        // shifts take e from 113 to 103, which is 2^-24, the smallest half above zero.
        while ((mantissa & 0x400u) == 0)
        {
            mantissa <<= 1;
            --e;
        }
        bits = sign | (e << 23) | ((mantissa & 0x3FFu) << 13);
    }
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Packs the channels of mask in channel order without padding and returns the vertex size. Mask
// 0x0B with the default formats puts position at 0, normal at 12 and the first uv at 24 and
// returns 32. Entries of offsets for absent channels are left as they were.
uint32_t CalculateChannelOffsets(uint32_t mask, const VertexChannelFormat formats[kShaderChannelCount], uint32_t* offsets)
{
    uint32_t offset = 0;
    for (int c = 0; c < kShaderChannelCount && (mask >> c) != 0; ++c)
    {
        if ((mask & (1u << c)) == 0)
            continue;
        if (offsets != nullptr)
            offsets[c] = offset;
        offset += GetVertexFormatSize(formats[c].format) * formats[c].dimension;
    }
    return offset;
}

// Lays out the union of both masks in stream 0, taking the format from the override where its bit
// is set and from the defaults elsewhere. Records of channels in neither mask are not written, so
// the caller has to initialize the array.
uint32_t BuildSingleStreamChannelLayoutOverride(uint32_t overrideMask,
                                                const VertexChannelFormat overrideFormats[kShaderChannelCount],
                                                uint32_t mask, const VertexChannelFormat defaultFormats[kShaderChannelCount],
                                                ChannelInfo channels[kShaderChannelCount])
{
    const uint32_t all = (mask | overrideMask) & kAllChannelsMask;
    uint32_t offset = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((all & (1u << c)) == 0)
            continue;
        const VertexChannelFormat& f = (overrideMask & (1u << c)) != 0 ? overrideFormats[c] : defaultFormats[c];
        channels[c].stream = 0;
        channels[c].offset = static_cast<uint8_t>(offset);
        channels[c].format = f.format;
        channels[c].dimension = f.dimension;
        offset += GetVertexFormatSize(f.format) * f.dimension;
    }
    return offset;
}

uint32_t BuildSingleStreamChannelLayout(uint32_t mask, const VertexChannelFormat formats[kShaderChannelCount],
                                        ChannelInfo channels[kShaderChannelCount])
{
    return BuildSingleStreamChannelLayoutOverride(0, formats, mask, formats, channels);
}

// Converts one channel of one vertex. An unsupported pair returns false before anything is
// written. A source with more components than the destination loses the surplus; one with fewer is
// completed: a float position of 2 components widened to 4 gets z = 0 and w = 1.
bool ConvertVertexComponents(const uint8_t* src, uint8_t srcFormat, uint8_t srcDimension, uint8_t* dst, uint8_t dstFormat,
                             uint8_t dstDimension, bool isPosition)
{
    if (!IsSupportedPair(srcFormat, dstFormat))
        return false;
    const uint32_t srcSize = GetVertexFormatSize(srcFormat);
    const uint32_t dstSize = GetVertexFormatSize(dstFormat);
    const uint32_t n = srcDimension < dstDimension ? srcDimension : dstDimension;
    if (srcFormat == dstFormat)
        std::memcpy(dst, src, n * srcSize);
    else
        for (uint32_t i = 0; i < n; ++i)
            ConvertComponent(src + i * srcSize, srcFormat, dst + i * dstSize, dstFormat);
    // Missing components: zero, but a position's w is 1 (also when only the
    // dimension grows).
    for (uint32_t i = n; i < dstDimension; ++i)
        WriteFill(dst + i * dstSize, dstFormat, i == 3 && isPosition && !IsIntegerFormat(dstFormat));
    return true;
}

namespace
{
// Bytes bytes a vertex from in to out, each side at its own stride.
template <uint32_t Bytes>
void CopyVertexUnits(const uint8_t* in, uint32_t inStride, uint8_t* out, uint32_t outStride, uint32_t vertexCount)
{
    for (uint32_t v = 0; v < vertexCount; ++v, in += inStride, out += outStride)
        std::memcpy(out, in, Bytes);
}
} // namespace

// Moves the masked channels between two layouts, one channel at a time across all vertices.
// Channels missing on either side are skipped, and an unsupported pair is logged and skipped
// without stopping the rest; destination bytes of skipped channels keep their content. The buffers
// must not overlap, since the copies use memcpy, and both must hold vertexCount vertices because
// the count is not checked here.
void ConvertVertexChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo srcStreams[kMaxVertexStreams],
                           const ChannelInfo srcChannels[kShaderChannelCount], const uint8_t* srcData,
                           const StreamInfo dstStreams[kMaxVertexStreams],
                           const ChannelInfo dstChannels[kShaderChannelCount], uint8_t* dstData)
{
    if (srcData == nullptr || dstData == nullptr)
        return;
    for (int c = 0; c < kShaderChannelCount && (channelMask >> c) != 0; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        const ChannelInfo& s = srcChannels[c];
        const ChannelInfo& d = dstChannels[c];
        if (!s.IsValid() || !d.IsValid() || s.stream >= kMaxVertexStreams || d.stream >= kMaxVertexStreams)
            continue;
        if (!IsSupportedPair(s.format, d.format))
        {
            LogVertexDataError(Format("Unsupported conversion of vertex data (format %d to %d, dimensions %d to %d)",
                                      int(s.format), int(d.format), int(s.dimension), int(d.dimension)).c_str());
            continue;
        }
        const StreamInfo& ss = srcStreams[s.stream];
        const StreamInfo& ds = dstStreams[d.stream];
        const uint8_t* in = srcData + ss.offset + s.offset;
        uint8_t* out = dstData + ds.offset + d.offset;
        const bool position = c == kShaderChannelVertex;
        // Same format and size means same dimension, so no fill is needed. Sizes such as 3 bytes
        // (three SNorm8) or 6 (three Float16) fail the multiple-of-4 test and take the per-vertex
        // loop at the end.
        if (s.format == d.format && s.CalcSize() == d.CalcSize() && (s.CalcSize() & 3u) == 0)
        {
            // Whole 4-byte units: one block when both sides are packed, else
            // a copy of a fixed size a vertex (the common channel sizes),
            // which the compiler turns into plain loads and stores.
            const uint32_t bytes = s.CalcSize();
            if (ss.stride == bytes && ds.stride == bytes)
            {
                std::memcpy(out, in, size_t(vertexCount) * bytes);
                continue;
            }
            switch (bytes)
            {
            case 4:
                CopyVertexUnits<4>(in, ss.stride, out, ds.stride, vertexCount);
                break;
            case 8:
                CopyVertexUnits<8>(in, ss.stride, out, ds.stride, vertexCount);
                break;
            case 12:
                CopyVertexUnits<12>(in, ss.stride, out, ds.stride, vertexCount);
                break;
            case 16:
                CopyVertexUnits<16>(in, ss.stride, out, ds.stride, vertexCount);
                break;
            default:
                for (uint32_t v = 0; v < vertexCount; ++v, in += ss.stride, out += ds.stride)
                    std::memcpy(out, in, bytes);
                break;
            }
            continue;
        }
        if (s.format != d.format && s.format <= kVertexFormatSNorm8 && d.format <= kVertexFormatSNorm8)
        {
            // The filled components are the same for every vertex.
            const uint32_t n = s.dimension < d.dimension ? s.dimension : d.dimension;
            // At most three components of 4 bytes can be missing, so 16 bytes suffice. The buffer
            // starts with the first missing component: for a position going from 3 to 4 components
            // it holds only the w of 1.
            uint8_t fill[16] = {};
            const uint32_t dstSize = GetVertexFormatSize(d.format);
            for (uint32_t i = n; i < d.dimension; ++i)
                WriteFill(fill + (i - n) * dstSize, d.format, i == 3 && position);
            kConvertPairLoops[s.format][d.format](in, ss.stride, out, ds.stride, vertexCount, n, (d.dimension - n) * dstSize,
                                                  fill);
            continue;
        }
        // What remains is equal formats with different or odd sizes, and integer pairs. The result
        // can be ignored because the pair was checked above.
        for (uint32_t v = 0; v < vertexCount; ++v, in += ss.stride, out += ds.stride)
            ConvertVertexComponents(in, s.format, s.dimension, out, d.format, d.dimension, position);
    }
}

// ---- VertexData -------------------------------------------------------------------

VertexData::VertexData() = default;

// Copies only those channels of channelMask that source has, keeping their formats and their split
// into streams. Dropping a channel closes its gap, so strides may shrink. If the allocation fails
// or source has no data, the object keeps the layout but has no buffer.
VertexData::VertexData(const VertexData& source, uint32_t channelMask, uint32_t ownerLabel)
    : m_OwnerLabel(ownerLabel)
{
    VertexChannelFormat formats[kShaderChannelCount];
    source.GetChannelFormats(formats);
    uint32_t masks[kMaxVertexStreams];
    source.GetStreamChannelMasks(masks);
    const uint32_t kept = channelMask & source.m_CurrentChannels;
    ComputeLayout(source.m_VertexCount, kept, 0, masks, formats);
    if (m_VertexCount == 0 || source.m_Data == nullptr)
        return;
    m_Data = AllocateVertexBuffer(m_DataSize);
    if (m_Data == nullptr)
        return;
    // The bytes are the same only when every record is: two layouts of the
    // same size can interleave differently.
    bool sameLayout = m_DataSize == source.m_DataSize;
    for (int c = 0; c < kShaderChannelCount && sameLayout; ++c)
        sameLayout = m_Channels[c] == source.m_Channels[c];
    for (int s = 0; s < kMaxVertexStreams && sameLayout; ++s)
        sameLayout = m_Streams[s] == source.m_Streams[s];
    if (sameLayout)
        std::memcpy(m_Data, source.m_Data, m_DataSize);
    else
        ConvertVertexChannels(m_VertexCount, kept, source.m_Streams, source.m_Channels, source.m_Data, m_Streams,
                              m_Channels, m_Data);
}

VertexData::~VertexData()
{
    Deallocate();
}

// Frees only an owned buffer; an external one is forgotten and stays with its owner. The layout,
// the vertex count and m_DataSize are left alone, which Resize and AllocateStoredBytes depend on.
void VertexData::Deallocate()
{
    if (m_Data != nullptr && !m_External)
        MemoryFree(m_Data, kMemVertexData);
    m_Data = nullptr;
    m_External = false;
}

// The flag is true when position, normal and tangent are each absent or Float and the texture
// coordinates together fill whole 4-byte words. Only the sum counts: two one-component Float16
// coordinates make 4 bytes and pass. Has to run again after a change to m_Channels.
void VertexData::RecomputeFloatLayout()
{
    static const int kTransformed[] = {kShaderChannelVertex, kShaderChannelNormal, kShaderChannelTangent};
    for (int c : kTransformed)
    {
        if (m_Channels[c].IsValid() && m_Channels[c].format != kVertexFormatFloat)
        {
            m_FloatLayout = false;
            return;
        }
    }
    uint32_t texCoordBytes = 0;
    for (int c = kShaderChannelTexCoord0; c <= kShaderChannelTexCoord3; ++c)
        texCoordBytes += m_Channels[c].CalcSize();
    m_FloatLayout = texCoordBytes % 4 == 0;
}

// Computes records, strides and sizes for the new channel set but moves no vertex bytes; a caller
// that still has data to convert must save the old records first. An added channel takes its
// format from formats, one that merely stays keeps its current format. A channel that no stream
// mask names drops out of the set.
void VertexData::ComputeLayout(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                               const uint32_t streamMasks[kMaxVertexStreams],
                               const VertexChannelFormat formats[kShaderChannelCount])
{
    addChannels &= kAllChannelsMask;
    // A channel whose format or dimension cannot be laid out is not added.
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((addChannels & (1u << c)) != 0 && !IsUsableFormat(formats[c].format, formats[c].dimension))
        {
            LogVertexDataError(Format("Vertex channel %d has an invalid format %d or dimension %d and is left out", c,
                                      int(formats[c].format), int(formats[c].dimension)).c_str());
            addChannels &= ~(1u << c);
        }
    }
    const uint32_t channels = ((m_CurrentChannels & ~removeChannels) | addChannels) & kAllChannelsMask;
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    m_VertexSize = 0;
    size_t offset = 0;
    uint32_t assigned = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamInfo& stream = m_Streams[s];
        stream = StreamInfo();
        // A channel lies in one stream only: the first that names it.
        const uint32_t mask = streamMasks[s] & channels & ~assigned;
        if (mask == 0)
            continue;
        assigned |= mask;
        m_CurrentChannels |= mask;
        uint32_t stride = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if ((mask & (1u << c)) == 0)
                continue;
            ChannelInfo& info = m_Channels[c];
            info.stream = static_cast<uint8_t>(s);
            // Eight channels of at most four 4-byte components make 128 bytes, so offset and
            // stride fit in 8 bits.
            info.offset = static_cast<uint8_t>(stride);
            if ((addChannels & (1u << c)) != 0)
            {
                info.format = formats[c].format;
                info.dimension = formats[c].dimension;
            }
            stride += info.CalcSize();
        }
        stream.channelMask = mask;
        stream.stride = static_cast<uint8_t>(stride);
        // Each non-empty stream starts on an aligned offset; the gap before it counts towards
        // m_DataSize but not towards m_VertexSize.
        offset = AlignUp(offset, kStreamAlignment);
        stream.offset = static_cast<uint32_t>(offset);
        m_VertexSize += stride;
        offset += size_t(stride) * vertexCount;
    }
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((m_CurrentChannels & (1u << c)) == 0)
            m_Channels[c] = ChannelInfo();
    m_DataSize = offset;
    RecomputeFloatLayout();
}

// Changes count and channels and carries over the vertices and channels that both layouts share;
// bytes that receive no old data are zero. A count of 0 frees the buffer and succeeds. On failure
// it returns false, and the object has the new layout but no buffer.
bool VertexData::Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                        const uint32_t streamMasks[kMaxVertexStreams],
                        const VertexChannelFormat formats[kShaderChannelCount])
{
    // ComputeLayout overwrites the members, so the old records, channel set, count and size are
    // saved first; the conversion below reads the old buffer through them.
    ChannelInfo oldChannels[kShaderChannelCount];
    StreamInfo oldStreams[kMaxVertexStreams];
    std::memcpy(oldChannels, m_Channels, sizeof(oldChannels));
    std::memcpy(oldStreams, m_Streams, sizeof(oldStreams));
    uint8_t* oldData = m_Data;
    const bool oldExternal = m_External;
    const uint32_t oldSet = m_CurrentChannels;
    const uint32_t oldCount = m_VertexCount;
    const size_t oldSize = m_DataSize;

    ComputeLayout(vertexCount, addChannels, removeChannels, streamMasks, formats);
    if (m_VertexCount == 0)
    {
        Deallocate();
        return true;
    }
    // With one stream a new count alone leaves the records equal, and the buffer can simply be
    // reallocated. With several, the offset of a later stream usually moves with the count, so the
    // channels have to be copied into a new buffer.
    const bool same = std::memcmp(oldChannels, m_Channels, sizeof(oldChannels)) == 0 &&
                      std::memcmp(oldStreams, m_Streams, sizeof(oldStreams)) == 0;
    if (oldData != nullptr && !oldExternal && same)
    {
        void* grown = MemoryReallocate(oldData, m_DataSize + kSpareBytes, kBufferAlignment, kMemVertexData,
                                       kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (grown == nullptr)
        {
            LogVertexDataError("Could not grow the vertex data buffer");
            // Freed here because the old block would otherwise be lost with the pointer.
            MemoryFree(oldData, kMemVertexData);
            m_Data = nullptr;
            return false;
        }
        m_Data = static_cast<uint8_t*>(grown);
        const size_t keep = oldSize < m_DataSize ? oldSize : m_DataSize;
        // Clears from the end of the kept bytes through the spare bytes. When the buffer shrinks,
        // keep is the new size and only the spare bytes are cleared.
        std::memset(m_Data + keep, 0, m_DataSize + kSpareBytes - keep);
        return true;
    }
    uint8_t* fresh = AllocateVertexBuffer(m_DataSize);
    if (fresh != nullptr && oldData != nullptr)
    {
        const uint32_t count = oldCount < m_VertexCount ? oldCount : m_VertexCount;
        ConvertVertexChannels(count, oldSet & m_CurrentChannels, oldStreams, oldChannels, oldData, m_Streams, m_Channels,
                              fresh);
    }
    // Only now, after the conversion has read it, may the old buffer go. Deallocate also resets
    // m_External, so the fresh buffer counts as owned.
    Deallocate();
    m_Data = fresh;
    return fresh != nullptr;
}

// Gives the channel's address in vertex firstVertex; the following vertices lie stride bytes
// apart. firstVertex is not checked against the count. A missing channel or a missing buffer gives
// null with a stride of 1.
uint8_t* VertexData::GetChannelDataAndStride(int channel, uint32_t firstVertex, uint32_t& stride) const
{
    if (channel < 0 || channel >= kShaderChannelCount || m_Data == nullptr || !m_Channels[channel].IsValid())
    {
        stride = 1;
        return nullptr;
    }
    const ChannelInfo& info = m_Channels[channel];
    const StreamInfo& s = m_Streams[info.stream];
    stride = s.stride;
    return m_Data + s.offset + info.offset + size_t(firstVertex) * s.stride;
}

void VertexData::GetChannelFormats(VertexChannelFormat formats[kShaderChannelCount]) const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        formats[c].format = m_Channels[c].format;
        formats[c].dimension = m_Channels[c].dimension;
    }
}

void VertexData::GetStreamChannelMasks(uint32_t masks[kMaxVertexStreams]) const
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        masks[s] = m_Streams[s].channelMask;
}

// Clamps to the smaller of both vertex counts, the bound that ConvertVertexChannels leaves to its
// caller. Channels that only one side has are skipped there.
void VertexData::CopyChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source, VertexData& destination)
{
    if (vertexCount > source.m_VertexCount)
        vertexCount = source.m_VertexCount;
    if (vertexCount > destination.m_VertexCount)
        vertexCount = destination.m_VertexCount;
    ConvertVertexChannels(vertexCount, channelMask, source.m_Streams, source.m_Channels, source.m_Data,
                          destination.m_Streams, destination.m_Channels, destination.m_Data);
}

void VertexData::FillDefaults(uint32_t first, uint32_t count, uint32_t channelMask)
{
    if (m_Data == nullptr || first >= m_VertexCount)
        return;
    // Compared by subtraction, since first + count could wrap for a large count; first <
    // m_VertexCount is already known here. With 10 vertices, a first of 8 and a count of 5, 2 are
    // filled.
    if (count > m_VertexCount - first)
        count = m_VertexCount - first;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0 || !m_Channels[c].IsValid())
            continue;
        uint32_t stride;
        uint8_t* p = GetChannelDataAndStride(c, first, stride);
        const uint32_t bytes = m_Channels[c].CalcSize();
        const int value = c == kShaderChannelColor ? 0xFF : 0;
        for (uint32_t v = 0; v < count; ++v, p += stride)
            std::memset(p, value, bytes);
    }
}

// Points the object at one tightly packed array of a single channel without copying it. The caller
// keeps ownership, and the array must outlive its use here. Invalid arguments leave an empty
// object, because the previous contents are cleared before the check.
void VertexData::AttachExternalChannel(void* array, uint32_t vertexCount, int channel, uint8_t format, uint8_t dimension)
{
    Deallocate();
    for (ChannelInfo& info : m_Channels)
        info = ChannelInfo();
    for (StreamInfo& s : m_Streams)
        s = StreamInfo();
    m_CurrentChannels = 0;
    m_VertexSize = 0;
    m_VertexCount = 0;
    m_DataSize = 0;
    if (channel < 0 || channel >= kShaderChannelCount || !IsUsableFormat(format, dimension) || array == nullptr)
    {
        LogVertexDataError("AttachExternalChannel: invalid channel, format, dimension or array");
        RecomputeFloatLayout();
        return;
    }
    const uint32_t stride = GetVertexFormatSize(format) * dimension;
    m_Channels[channel] = {0, 0, format, dimension};
    m_Streams[0].channelMask = 1u << channel;
    m_Streams[0].stride = static_cast<uint8_t>(stride);
    m_CurrentChannels = 1u << channel;
    m_VertexSize = stride;
    m_VertexCount = vertexCount;
    m_DataSize = size_t(vertexCount) * stride;
    m_Data = static_cast<uint8_t*>(array);
    m_External = true;
    RecomputeFloatLayout();
}

void VertexData::DetachExternalChannel()
{
    if (m_External)
    {
        m_Data = nullptr;
        m_External = false;
    }
}

// Reverses the bytes of each Float and Float16 component in place, so a second call restores the
// first state.
void VertexData::SwapEndianness()
{
    if (m_Data == nullptr)
        return;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = m_Channels[c];
        if (!info.IsValid() || (info.format != kVertexFormatFloat && info.format != kVertexFormatFloat16))
            continue;
        uint32_t stride;
        uint8_t* p = GetChannelDataAndStride(c, 0, stride);
        for (uint32_t v = 0; v < m_VertexCount; ++v, p += stride)
        {
            for (uint32_t i = 0; i < info.dimension; ++i)
            {
                if (info.format == kVertexFormatFloat)
                {
                    uint32_t w;
                    std::memcpy(&w, p + i * 4, 4);
                    w = __builtin_bswap32(w);
                    std::memcpy(p + i * 4, &w, 4);
                }
                else
                {
                    const uint16_t h = Swap16(ReadU16(p + i * 2));
                    std::memcpy(p + i * 2, &h, 2);
                }
            }
        }
    }
}

void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_FloatLayout, other.m_FloatLayout);
    // m_External has to travel with m_Data: otherwise one object would free a buffer it does not
    // own and the other would leak its own.
    std::swap(m_External, other.m_External);
    std::swap(m_OwnerLabel, other.m_OwnerLabel);
}

// Rebuilds the layout from eight, six or no stored records. Only the stream, format and dimension
// of a record are used; offsets are computed afresh by ComputeLayout. Usable records decide the
// channel set, and storedChannels counts only if there are none. m_Data is not touched, but
// m_DataSize becomes the size that AllocateStoredBytes checks against.
void VertexData::SetStoredLayout(uint32_t storedChannels, uint32_t vertexCount, const ChannelInfo* records, size_t recordCount)
{
    ChannelInfo channels[kShaderChannelCount];
    uint32_t current = storedChannels;
    if (recordCount == kShaderChannelCount && records != nullptr)
    {
        for (int c = 0; c < kShaderChannelCount; ++c)
            channels[c] = records[c];
    }
    else if (recordCount == 6 && records != nullptr)
    {
        // Six records are the first five channels followed by the tangent, which belongs at index
        // 7 in the eight-channel order. Channels 5 and 6 stay empty.
        for (int c = 0; c < 5; ++c)
            channels[c] = records[c];
        channels[kShaderChannelTangent] = records[5];
        if (channels[kShaderChannelColor].format == kVertexFormatColor)
            channels[kShaderChannelColor].dimension = 4;
    }
    else if (recordCount == 0)
    {
        // The same six-channel order as bits: bits 0 to 4 stay and bit 5 moves to bit 7, the
        // tangent. 0x2B becomes 0x0B | 0x80 = 0x8B.
        current = (storedChannels & 0x1Fu) | ((storedChannels & 0x20u) << 2);
    }
    else
    {
        LogVertexDataError("Unknown shader channel count");
        current = 0;
    }

    // Records that cannot be laid out are dropped rather than trusted.
    uint32_t recordMask = 0;
    uint32_t streamMasks[kMaxVertexStreams] = {};
    VertexChannelFormat formats[kShaderChannelCount];
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = channels[c];
        if (info.dimension == 0)
            continue;
        if (!IsUsableFormat(info.format, info.dimension) || info.stream >= kMaxVertexStreams)
        {
            LogVertexDataError(Format("Vertex channel %d has an invalid stream %d, format %d or dimension %d and is left out",
                                      c, int(info.stream), int(info.format), int(info.dimension)).c_str());
            continue;
        }
        recordMask |= 1u << c;
        streamMasks[info.stream] |= 1u << c;
        formats[c] = {info.format, info.dimension};
    }

    m_CurrentChannels = 0;
    for (ChannelInfo& info : m_Channels)
        info = ChannelInfo();
    if (recordMask != 0)
        ComputeLayout(vertexCount, recordMask, kAllChannelsMask, streamMasks, formats);
    else
        ComputeLayout(vertexCount, current & kAllChannelsMask, kAllChannelsMask, kDefaultVertexStreamMasks,
                      kDefaultVertexChannelFormats);
}

// Call after SetStoredLayout. Allocates a zeroed buffer of byteCount bytes and sets m_DataSize to
// the stored size, which may exceed the layout's. Returns false for 0 bytes as well as for a
// failed allocation.
bool VertexData::AllocateStoredBytes(size_t byteCount)
{
    Deallocate();
    const size_t layoutSize = m_DataSize;
    m_DataSize = 0;
    if (byteCount != 0)
    {
        m_Data = AllocateVertexBuffer(byteCount);
        if (m_Data == nullptr)
            byteCount = 0;
        m_DataSize = byteCount;
    }
    // A failed allocation has set byteCount to 0 and so lands here too: a layout of 320 bytes
    // without data loses its channels in the same way.
    if (layoutSize > byteCount)
    {
        // Nothing may read past the stored bytes: the layout is dropped, the
        // bytes are kept.
        LogVertexDataError(Format("Vertex data of %llu bytes is smaller than its layout of %llu bytes; its channels are dropped",
                                  static_cast<unsigned long long>(byteCount), static_cast<unsigned long long>(layoutSize)).c_str());
        for (ChannelInfo& info : m_Channels)
            info = ChannelInfo();
        for (StreamInfo& s : m_Streams)
            s = StreamInfo();
        m_CurrentChannels = 0;
        m_VertexSize = 0;
        m_VertexCount = 0;
        RecomputeFloatLayout();
    }
    return m_Data != nullptr;
}
