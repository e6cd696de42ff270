/*
 * Scales images by point sampling or bilinear blending, one row at a time, and converts between
 * pixel formats on the way. Positions run in unsigned 16.16 fixed point: CalculateImageScaleStep
 * gives a start and a step, the high 16 bits of the running value pick the source pixel and the
 * low 16 bits weigh it against the next one. BlitScaledIntegerImage fills a BlitSpan for each
 * destination row and, when formats differ, scales in one working format with scratch rows for the
 * conversions. Float and half images are blended in float by a loop of their own. BlitFloatImage
 * chooses the order of scaling and converting, and puts an intermediate image between them when
 * both are needed.
 */
#include "Runtime/Graphics/ImageScaling.h"

#include "Runtime/Graphics/BlitterConverter.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/HalfConversion.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// ---- Row functions ---------------------------------------------------------

template<int Bytes>
void ImageScalePointRow(const BlitSpan& span)
{
    const uint8_t* src = span.src;
    uint8_t* dst = span.dst;
    // Nothing here checks x against the row width, so start, step and count must come from the
    // same pair of sizes. For 4 pixels to 2 the start is 0x10000 and the step 0x20000, which
    // copies source pixels 1 and 3.
    uint32_t x = span.xStart;
    const uint32_t step = static_cast<uint32_t>(span.xStep);
    for (uint64_t i = 0; i < span.count; ++i)
    {
        std::memcpy(dst, src + static_cast<size_t>(x >> 16) * Bytes, Bytes);
        dst += Bytes;
        x += step;
    }
}

// Channels of 8 bits, Channels a pixel.
template<int Channels>
void ImageScaleBilinear8Row(const BlitSpan& span)
{
    const uint8_t* top = span.src;
    const uint8_t* bottom = span.src2;
    uint8_t* dst = span.dst;
    uint32_t x = span.xStart;
    const uint32_t step = static_cast<uint32_t>(span.xStep);
    // Only the top 8 of the 16 fraction bits are used. The two weights sum to 256, not 255, so a
    // fraction of 0 gives gy = 256 and (v * 256) >> 8 returns v unchanged.
    const uint32_t fy = span.yFrac >> 8;
    const uint32_t gy = 256 - fy;
    // Locals: a store through dst could otherwise be the span's count.
    const uint64_t count = span.count;
#if defined(__SSE2__)
    if constexpr (Channels == 4)
    {
        // The four channels side by side in 16-bit lanes: a channel times a
        // weight is at most 255 x 256 and a weighted pair sums to the same
        // bound, so every step fits the lane as it fits the scalar sum.
        const __m128i zero = _mm_setzero_si128();
        const __m128i wy0 = _mm_set1_epi16(static_cast<int16_t>(gy));
        const __m128i wy1 = _mm_set1_epi16(static_cast<int16_t>(fy));
        // memcpy reads the four bytes at any alignment; a pixel in a row need not start on a
        // boundary the vector unit would want.
        auto word = [](const uint8_t* p) {
            int32_t w;
            std::memcpy(&w, p, 4);
            return _mm_cvtsi32_si128(w);
        };
        // Two pixels' neighbours, the first in the low four lanes.
        auto pair = [&zero, &word](const uint8_t* a, const uint8_t* b) {
            return _mm_unpacklo_epi8(_mm_unpacklo_epi32(word(a), word(b)), zero);
        };
        // Same arithmetic as the scalar loop below: each row is blended horizontally and cut to 8
        // bits, then the two results are blended vertically. Both paths must keep the same shifts
        // in the same places, or four-channel images would round differently from the others.
        auto blend = [&](__m128i tl, __m128i tr, __m128i bl, __m128i br, __m128i wx0, __m128i wx1) {
            // Products reach 65280, beyond a signed lane. That does no harm, because mullo keeps
            // the low 16 bits whatever the sign and srli shifts in zeros; an arithmetic shift
            // would turn bright values negative.
            const __m128i ht = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(tl, wx0), _mm_mullo_epi16(tr, wx1)), 8);
            const __m128i hb = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(bl, wx0), _mm_mullo_epi16(br, wx1)), 8);
            const __m128i v = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(ht, wy0), _mm_mullo_epi16(hb, wy1)), 8);
            // The lanes hold at most 255 here, so the saturating pack does not alter them. The
            // result lies in both halves of the register; the callers take the low 8 bytes for two
            // pixels or the low 4 for one.
            return _mm_packus_epi16(v, v);
        };
        uint64_t i = 0;
        for (; i + 2 <= count; i += 2)
        {
            const uint32_t xb = x + step;
            const size_t leftA = static_cast<size_t>(x >> 16) * 4;
            // A zero fraction reuses the left pixel, so the last column is not read past its end.
            // Both pixels of the pair need their own test, as they may lie far apart when
            // shrinking.
            const size_t rightA = (x & 0xFFFF) != 0 ? leftA + 4 : leftA;
            const size_t leftB = static_cast<size_t>(xb >> 16) * 4;
            const size_t rightB = (xb & 0xFFFF) != 0 ? leftB + 4 : leftB;
            const int16_t fxA = static_cast<int16_t>((x >> 8) & 0xFF);
            const int16_t fxB = static_cast<int16_t>((xb >> 8) & 0xFF);
            // _mm_set_epi16 lists lanes from the highest down, so pixel A's weights come last to
            // land in the low four lanes, where pair puts pixel A.
            const __m128i wx1 = _mm_set_epi16(fxB, fxB, fxB, fxB, fxA, fxA, fxA, fxA);
            const __m128i wx0 = _mm_sub_epi16(_mm_set1_epi16(256), wx1);
            const __m128i out = blend(pair(top + leftA, top + leftB), pair(top + rightA, top + rightB),
                                      pair(bottom + leftA, bottom + leftB), pair(bottom + rightA, bottom + rightB),
                                      wx0, wx1);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), out);
            dst += 8;
            x = xb + step;
        }
        // An odd count leaves one pixel. It is loaded and stored as 4 bytes, so neither the source
        // rows nor dst are touched beyond that pixel.
        if (i < count)
        {
            const size_t left = static_cast<size_t>(x >> 16) * 4;
            const size_t right = (x & 0xFFFF) != 0 ? left + 4 : left;
            const int16_t fx = static_cast<int16_t>((x >> 8) & 0xFF);
            const __m128i wx1 = _mm_set1_epi16(fx);
            const __m128i wx0 = _mm_sub_epi16(_mm_set1_epi16(256), wx1);
            auto one = [&zero, &word](const uint8_t* p) { return _mm_unpacklo_epi8(word(p), zero); };
            const int32_t w = _mm_cvtsi128_si32(
                blend(one(top + left), one(top + right), one(bottom + left), one(bottom + right), wx0, wx1));
            std::memcpy(dst, &w, 4);
        }
        return;
    }
#endif
    for (uint64_t i = 0; i < count; ++i)
    {
        const size_t left = static_cast<size_t>(x >> 16) * Channels;
        // The right neighbour only where it has weight: the last column's
        // neighbour lies past the row.
        const size_t right = (x & 0xFFFF) != 0 ? left + Channels : left;
        const uint32_t fx = (x >> 8) & 0xFF;
        const uint32_t gx = 256 - fx;
        // Every channel of the pixel is worked out before any is stored, so
        // that no channel's loads wait behind the store of the one before
        // (the compiler cannot tell the rows from dst).
        uint32_t out[Channels];
#pragma GCC unroll 4
        for (int c = 0; c < Channels; ++c)
        {
            // Shifting drops the remainder instead of rounding: 100 and 101 with fx = 128 give
            // (12800 + 12928) >> 8 = 100. The horizontal and the vertical pass each lose up to one
            // step this way.
            const uint32_t ht = (top[left + c] * gx + top[right + c] * fx) >> 8;
            const uint32_t hb = (bottom[left + c] * gx + bottom[right + c] * fx) >> 8;
            out[c] = (ht * gy + hb * fy) >> 8;
        }
#pragma GCC unroll 4
        for (int c = 0; c < Channels; ++c)
            dst[c] = static_cast<uint8_t>(out[c]);
        dst += Channels;
        x += step;
    }
}

// Goes through memcpy so that a 16-bit pixel can be read from a byte pointer without alignment or
// aliasing trouble.
inline uint16_t ImageScaleLoad16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// 16-bit pixels whose fields are given by Shifts and Widths, with weights of
// WeightBits bits.
template<int WeightBits, int Fields>
inline uint16_t ImageScaleBilinearPacked(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t fx, uint32_t fy,
                                         const int (&shifts)[Fields], const uint32_t (&masks)[Fields])
{
    // The weights one - fx and fx sum to one, so a blended field can't exceed its mask and shifts
    // back without spilling into its neighbour. Red 31 beside red 0 with 5-bit weights and fx = 16
    // gives (31 * 16) >> 5 = 15.
    constexpr uint32_t one = 1u << WeightBits;
    uint32_t result = 0;
    for (int f = 0; f < Fields; ++f)
    {
        const int s = shifts[f];
        const uint32_t m = masks[f];
        const uint32_t ht = (((tl >> s) & m) * (one - fx) + ((tr >> s) & m) * fx) >> WeightBits;
        const uint32_t hb = (((bl >> s) & m) * (one - fx) + ((br >> s) & m) * fx) >> WeightBits;
        result |= ((ht * (one - fy) + hb * fy) >> WeightBits) << s;
    }
    return static_cast<uint16_t>(result);
}

// Blends 16-bit pixels field by field, with the weight precision set by Kind: 5 bits for RGB565, 4
// for nibbles. The 6-bit green field also gets only 5-bit weights.
template<int Kind> // 0: RGB565, 1: four nibbles
void ImageScaleBilinear16Row(const BlitSpan& span)
{
    static const int kShifts565[3] = {11, 5, 0};
    static const uint32_t kMasks565[3] = {31, 63, 31};
    static const int kShifts4444[4] = {12, 8, 4, 0};
    static const uint32_t kMasks4444[4] = {15, 15, 15, 15};
    constexpr int weightBits = Kind == 0 ? 5 : 4;
    constexpr int fracShift = 16 - weightBits;
    constexpr uint32_t fracMask = (1u << weightBits) - 1;
    const uint8_t* top = span.src;
    const uint8_t* bottom = span.src2;
    uint8_t* dst = span.dst;
    uint32_t x = span.xStart;
    const uint32_t step = static_cast<uint32_t>(span.xStep);
    // yFrac must stay below 0x10000: it is shifted but not masked, and a larger value would make
    // one - fy wrap below zero.
    const uint32_t fy = span.yFrac >> fracShift;
    for (uint64_t i = 0; i < span.count; ++i)
    {
        const size_t left = static_cast<size_t>(x >> 16) * 2;
        const size_t right = (x & 0xFFFF) != 0 ? left + 2 : left;
        // For RGB565 the shift is 11 and the mask 31: x = 0x18000 is pixel 1 with fx = 48 & 31 =
        // 16, halfway to pixel 2.
        const uint32_t fx = (x >> fracShift) & fracMask;
        const uint32_t tl = ImageScaleLoad16(top + left), tr = ImageScaleLoad16(top + right);
        const uint32_t bl = ImageScaleLoad16(bottom + left), br = ImageScaleLoad16(bottom + right);
        uint16_t v;
        if constexpr (Kind == 0)
            v = ImageScaleBilinearPacked<5, 3>(tl, tr, bl, br, fx, fy, kShifts565, kMasks565);
        else
            v = ImageScaleBilinearPacked<4, 4>(tl, tr, bl, br, fx, fy, kShifts4444, kMasks4444);
        std::memcpy(dst, &v, 2);
        dst += 2;
        x += step;
    }
}

// ---- Whole-image helpers ---------------------------------------------------

bool ImageScaleHasData(const ImageReference& image)
{
    return image.GetImageData() != nullptr && image.GetWidth() > 0 && image.GetHeight() > 0;
}

// Runs converter over min(heights) rows of min(widths) pixels.
void ImageScaleConvertRows(BlitConverter& converter, const ImageReference& source, const ImageReference& destination)
{
    // Nothing is scaled: pixels are paired from the first row and column, and the span covers just
    // the area both images share. The span is reused, with src and dst set anew for each row.
    const int rows = std::min(source.GetHeight(), destination.GetHeight());
    BlitSpan span = {};
    span.count = static_cast<uint64_t>(std::min(source.GetWidth(), destination.GetWidth()));
    for (int r = 0; r < rows; ++r)
    {
        span.src = source.GetRowPtr(r);
        span.dst = destination.GetRowPtr(r);
        RunBlitConverter(converter, span);
    }
}

bool ImageScaleIsFloatOrHalf(TextureFormat f)
{
    return IsFloatFormat(f) || IsHalfFormat(f);
}

// Float components a pixel and whether they are halves.
struct ImageFloatLayout
{
    int components;
    bool half;
};

// A component count of 0 marks a format the float blitter can't handle. RGBA and ARGB floats share
// one entry because the blend treats the components alike and keeps their order.
ImageFloatLayout GetImageFloatLayout(TextureFormat f)
{
    switch (f)
    {
        case kTexFormatRFloat: return {1, false};
        case kTexFormatRGFloat: return {2, false};
        case kTexFormatRGBFloat: return {3, false};
        case kTexFormatRGBAFloat:
        case kTexFormatARGBFloat: return {4, false};
        case kTexFormatRHalf: return {1, true};
        case kTexFormatRGHalf: return {2, true};
        case kTexFormatRGBAHalf: return {4, true};
        default: return {0, false};
    }
}

inline float ImageFloatLoad(const uint8_t* row, size_t index)
{
    float v;
    std::memcpy(&v, row + index * 4, 4);
    return v;
}

template<bool Half, int components>
void ImageBilinearFloatRows(const ImageReference& source, const ImageReference& destination)
{
    const int sw = source.GetWidth(), sh = source.GetHeight();
    const int dw = destination.GetWidth(), dh = destination.GetHeight();
    const ImageScaleStep sx = CalculateImageScaleStep(sw, dw, kBlitBilinearScale);
    const ImageScaleStep sy = CalculateImageScaleStep(sh, dh, kBlitBilinearScale);
    // Turns the 16-bit fraction into a weight from 0 to just under 1; 0x8000 becomes 0.5.
    const float kFrac = 1.0f / 65536.0f;

    // Half rows are read as floats: each source row is converted once into
    // one of two cached rows (the conversion is exact).
    const size_t rowFloats = static_cast<size_t>(sw) * components;
    dynamic_array<uint8_t> converted(kMemNewDelete);
    if constexpr (Half)
        converted.resize_uninitialized(2 * rowFloats * sizeof(float));
    // -1 matches no row number, so both slots start out empty.
    int slotRow[2] = {-1, -1};
    // Returns the row as floats. For halves the pointer leads into a slot that a later call may
    // overwrite, so the caller passes as keep the other row it needs at the same time.
    auto floatRow = [&](int row, int keep) -> const uint8_t* {
        if constexpr (!Half)
            return source.GetRowPtr(row);
        for (int k = 0; k < 2; ++k)
            if (slotRow[k] == row)
                return converted.data() + k * rowFloats * sizeof(float);
        // Slot 0 is replaced unless it holds the row to keep. Moving from rows 0 and 1 to rows 1
        // and 2, row 1 is found in slot 1 and row 2 replaces row 0 in slot 0; the next move to
        // rows 2 and 3 keeps slot 0 and fills slot 1.
        const int victim = (keep >= 0 && slotRow[0] == keep) ? 1 : 0;
        uint8_t* out = converted.data() + victim * rowFloats * sizeof(float);
        const uint8_t* in = source.GetRowPtr(row);
        for (size_t i = 0; i < rowFloats; ++i)
        {
            const float f = ImageHalfToFloat(ImageScaleLoad16(in + i * 2));
            std::memcpy(out + i * 4, &f, 4);
        }
        slotRow[victim] = row;
        return out;
    };

    uint32_t y = sy.start;
    for (int r = 0; r < dh; ++r, y += sy.step)
    {
        const int topRow = std::min(static_cast<int>(y >> 16), sh - 1);
        // The last row is its own lower neighbour, so the vertical blend there mixes a row with
        // itself.
        const int bottomRow = topRow + 1 < sh ? topRow + 1 : topRow;
        const uint8_t* top = floatRow(topRow, bottomRow != topRow ? bottomRow : -1);
        const uint8_t* bottom = bottomRow == topRow ? top : floatRow(bottomRow, topRow);
        uint8_t* dst = destination.GetRowPtr(r);
        const float fy = static_cast<float>(y & 0xFFFF) * kFrac;
        uint32_t x = sx.start;
        for (int i = 0; i < dw; ++i, x += sx.step)
        {
            const int c = std::min(static_cast<int>(x >> 16), sw - 1);
            // The right neighbour is clamped to the last column rather than skipped at zero
            // fraction, as the integer rows do, so its value is read even when its weight is 0.
            const int c1 = c + 1 < sw ? c + 1 : c;
            const float fx = static_cast<float>(x & 0xFFFF) * kFrac;
            for (int k = 0; k < components; ++k)
            {
                const size_t l = static_cast<size_t>(c) * components + k;
                const size_t rr = static_cast<size_t>(c1) * components + k;
                const float value = (1.0f - fy) * ((1.0f - fx) * ImageFloatLoad(top, l) + fx * ImageFloatLoad(top, rr)) +
                                    fy * ((1.0f - fx) * ImageFloatLoad(bottom, l) + fx * ImageFloatLoad(bottom, rr));
                const size_t o = static_cast<size_t>(i) * components + k;
                if constexpr (Half)
                {
                    // Halves are blended in float and narrowed once, at the store, so the passes
                    // in between don't round to half precision.
                    const uint16_t h = FloatToHalf(value);
                    std::memcpy(dst + o * 2, &h, 2);
                }
                else
                    std::memcpy(dst + o * 4, &value, 4);
            }
        }
    }
}

void LogImageScalingError(const char* message)
{
    // __FILE__ and __LINE__ expand here, so messages from different callers carry this same
    // location; the text has to tell them apart.
    LogStringToConsole(message, 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
}

const char* const kImageBilinearFloatError = "Bilinear floating-point blitter is not supported for different pixel formats";

// The working format of a bilinear blit between different formats.
const TextureFormat kImageBilinearWorkingFormats[] = {
    kTexFormatARGB32, kTexFormatABGR32, kTexFormatBGRA32,   kTexFormatRGBA32, kTexFormatRGB24,     kTexFormatBGR24,
    kTexFormatRGB565, kTexFormatARGB4444, kTexFormatRGBA4444, kTexFormatAlpha8, kTexFormatLuminance8};
} // namespace

void LogImageRemappingError(TextureFormat source, TextureFormat destination)
{
    // The fixed text takes 47 characters and two ints at most 11 each, so with the terminator 70
    // bytes suffice. A longer text needs a larger buffer, or snprintf cuts it short.
    char message[96];
    std::snprintf(message, sizeof(message), "Remapping between formats %d -> %d is not supported", source, destination);
    LogImageScalingError(message);
}

// Gives the first position and the advance per destination pixel, for either axis. The source size
// must stay below 65536, as s << 16 has no room for more. A destination size of 0 yields a zero
// step instead of a division by zero.
ImageScaleStep CalculateImageScaleStep(int sourceSize, int destinationSize, int mode)
{
    const uint32_t s = static_cast<uint32_t>(sourceSize);
    const uint32_t d = static_cast<uint32_t>(destinationSize);
    ImageScaleStep result = {0, 0};
    if (d == 0)
        return result;
    if (mode == kBlitPointScale)
    {
        // Starts half a step in, so each destination pixel samples the middle of the stretch it
        // covers. Two pixels to 4 gives step 0x8000 and start 0x4000, which picks 0, 0, 1, 1.
        result.step = (s << 16) / d;
        result.start = result.step >> 1;
    }
    else if (d < s)
    {
        // Centres are aligned, and the 0x8000 taken off turns a centre into a left pixel plus
        // fraction. Four pixels to 2 gives positions 0.5 and 2.5, the averages of pixels 0 and 1
        // and of 2 and 3. As d < s, the step is at least 0x10000: the start can't drop below 0,
        // and the last position can't pass pixel s - 1.
        result.step = (s << 16) / d;
        result.start = (result.step >> 1) - 0x8000;
    }
    else
    {
        // Growing maps the end pixels onto the end pixels: 3 to 5 gives step 0x8000 and positions
        // 0, 0.5, 1, 1.5, 2. The last position never passes s - 1, which the row functions depend
        // on. Equal sizes above 1 give a step of exactly one pixel, and the guard avoids dividing
        // by zero when d is 1.
        result.step = ((s << 16) - 0x10000) / (d > 1 ? d - 1 : 1);
        result.start = 0;
    }
    return result;
}

// Chosen by pixel size alone, since copying whole pixels needs no knowledge of their channels.
// Sizes outside 1 to 4 get nullptr.
BlitFunction GetPointScaler(int bytesPerPixel)
{
    switch (bytesPerPixel)
    {
        case 1: return &ImageScalePointRow<1>;
        case 2: return &ImageScalePointRow<2>;
        case 3: return &ImageScalePointRow<3>;
        case 4: return &ImageScalePointRow<4>;
        default: return nullptr;
    }
}

// Formats that differ only in channel order share a function, because every channel of a pixel
// gets the same weights. A format without a bilinear row function gets nullptr.
BlitFunction GetBilinearScaler(TextureFormat format)
{
    switch (format)
    {
        case kTexFormatAlpha8:
        case kTexFormatLuminance8: return &ImageScaleBilinear8Row<1>;
        case kTexFormatRGB24:
        case kTexFormatBGR24: return &ImageScaleBilinear8Row<3>;
        case kTexFormatARGB32:
        case kTexFormatABGR32:
        case kTexFormatBGRA32:
        case kTexFormatRGBA32: return &ImageScaleBilinear8Row<4>;
        case kTexFormatRGB565: return &ImageScaleBilinear16Row<0>;
        case kTexFormatARGB4444:
        case kTexFormatRGBA4444: return &ImageScaleBilinear16Row<1>;
        default: return nullptr;
    }
}

void BlitScaledIntegerImage(const ImageReference& source, const ImageReference& destination, BlitMode mode)
{
    if (!ImageScaleHasData(source) || !ImageScaleHasData(destination))
        return;
    if (mode != kBlitPointScale && mode != kBlitBilinearScale)
        return;
    const TextureFormat sf = source.GetFormat();
    const TextureFormat df = destination.GetFormat();
    const int sw = source.GetWidth(), sh = source.GetHeight();
    const int dw = destination.GetWidth(), dh = destination.GetHeight();

    // 0 stands for no working format yet and leads to the ARGB32 fallback below.
    TextureFormat h = 0;
    if (sf == df)
        h = sf;
    else if (mode == kBlitPointScale)
        h = dw < sw ? sf : df;
    else
    {
        // The first listed format that either side has wins, so the order of the list is a
        // priority. RGB24 to RGB565 works in RGB24, blending at 8 bits a channel before the result
        // is packed down.
        for (TextureFormat f : kImageBilinearWorkingFormats)
            if (f == sf || f == df)
            {
                h = f;
                break;
            }
    }
    BlitFunction scaler = h != 0 ? GetBlitFunction(h, h, mode) : nullptr;
    // Reached when neither side is in the list or the chosen format has no scaler. Both convertIn
    // and convertOut may then be true, so they are worked out only after h is final.
    if (scaler == nullptr)
    {
        h = kTexFormatARGB32;
        scaler = GetBlitFunction(h, h, mode);
    }

    const bool convertIn = h != sf;
    const bool convertOut = h != df;
    BlitConverter input, output;
    if (convertIn)
        input = GetFormatConverter(sf, h);
    if (convertOut)
        output = GetFormatConverter(h, df);
    // Checked before any row is written, so a refused pair leaves the destination as it was.
    if ((convertIn && !input.CanConvert()) || (convertOut && !output.CanConvert()))
    {
        LogImageRemappingError(sf, df);
        return;
    }

    // Converted source rows (one for point, two for bilinear) and one output
    // row, each one pixel longer than needed.
    const size_t bpp = GetBlitterFormatDesc(h).bytesPerPixel;
    // One row size serves both uses, so it takes the wider of the source and destination widths
    // among the conversions that are needed.
    const size_t rowPixels = static_cast<size_t>(std::max(convertIn ? sw : 0, convertOut ? dw : 0)) + 1;
    const size_t rowBytes = rowPixels * bpp;
    const int sourceRows = convertIn ? (mode == kBlitPointScale ? 1 : 2) : 0;
    dynamic_array<uint8_t> scratch(kMemNewDelete);
    if (convertIn || convertOut)
    {
        scratch.resize_uninitialized(rowBytes * (sourceRows + (convertOut ? 1 : 0)));
        std::memset(scratch.data(), 0, scratch.size());
    }
    uint8_t* const base = scratch.data();
    // The source slots come first and the output row follows them. With point scaling there is one
    // source slot, and slots[1] then points past it; sourceRow stays off it because sourceRows
    // limits both the search and the choice of victim.
    uint8_t* slots[2] = {base, base != nullptr ? base + rowBytes : nullptr};
    int slotRow[2] = {-1, -1};
    uint8_t* outRow = base != nullptr ? base + rowBytes * sourceRows : nullptr;

    // A source row, converted into a slot other than keep's when needed.
    auto sourceRow = [&](int row, int keep) -> const uint8_t* {
        if (!convertIn)
            return source.GetRowPtr(row);
        // A row already converted is reused. Doubling the height of a 2-row image by point
        // sampling asks for rows 0, 0, 1, 1 but converts only twice.
        for (int k = 0; k < sourceRows; ++k)
            if (slotRow[k] == row)
                return slots[k];
        const int victim = (sourceRows == 2 && keep >= 0 && slotRow[0] == keep) ? 1 : 0;
        BlitSpan span = {};
        span.dst = slots[victim];
        span.src = source.GetRowPtr(row);
        span.count = static_cast<uint64_t>(sw);
        RunBlitConverter(input, span);
        slotRow[victim] = row;
        return slots[victim];
    };

    const ImageScaleStep stepX = CalculateImageScaleStep(sw, dw, mode);
    const ImageScaleStep stepY = CalculateImageScaleStep(sh, dh, mode);
    uint32_t y = stepY.start;
    for (int r = 0; r < dh; ++r, y += stepY.step)
    {
        const int row0 = std::min(static_cast<int>(y >> 16), sh - 1);
        // Point scaling and the last source row use a single row. src2 then equals src, and
        // blending a row with itself at any yFrac returns the same values.
        const int row1 = (mode == kBlitBilinearScale && row0 + 1 < sh) ? row0 + 1 : row0;
        BlitSpan span = {};
        // Each request names the other row as the one to keep, so fetching the lower row can't
        // overwrite the upper one that span.src already points to.
        span.src = sourceRow(row0, row1 != row0 ? row1 : -1);
        span.src2 = row1 == row0 ? span.src : sourceRow(row1, row0);
        span.dst = convertOut ? outRow : destination.GetRowPtr(r);
        span.count = static_cast<uint64_t>(dw);
        span.xStart = stepX.start;
        span.xStep = static_cast<int32_t>(stepX.step);
        span.yFrac = y & 0xFFFF;
        scaler(span);
        if (convertOut)
        {
            // outRow is overwritten by the next destination row, so it must be converted out
            // before the loop goes on.
            BlitSpan out = {};
            out.dst = destination.GetRowPtr(r);
            out.src = outRow;
            out.count = static_cast<uint64_t>(dw);
            RunBlitConverter(output, out);
        }
    }
}

// Blends within one float or half format; it doesn't convert. Differing formats are logged, while
// a format that is neither float nor half returns without a message.
void BlitBilinearFloat(const ImageReference& source, const ImageReference& destination)
{
    if (!ImageScaleHasData(source) || !ImageScaleHasData(destination))
        return;
    if (source.GetFormat() != destination.GetFormat())
    {
        LogImageScalingError(kImageBilinearFloatError);
        return;
    }
    const ImageFloatLayout layout = GetImageFloatLayout(source.GetFormat());
    if (layout.components == 0)
        return;
    // The sign carries the half flag: RGHalf becomes -2. The default case is only reached by -4,
    // since GetImageFloatLayout has no three-component half; a new layout there needs its own case
    // here.
    switch (layout.components * (layout.half ? -1 : 1))
    {
        case 1: ImageBilinearFloatRows<false, 1>(source, destination); break;
        case 2: ImageBilinearFloatRows<false, 2>(source, destination); break;
        case 3: ImageBilinearFloatRows<false, 3>(source, destination); break;
        case 4: ImageBilinearFloatRows<false, 4>(source, destination); break;
        case -1: ImageBilinearFloatRows<true, 1>(source, destination); break;
        case -2: ImageBilinearFloatRows<true, 2>(source, destination); break;
        default: ImageBilinearFloatRows<true, 4>(source, destination); break;
    }
}

// Converts the shared area without scaling. A source other than ARGB32 goes through ARGB32 as a
// bridge, so its channels are held in 8 bits before they become floats.
void BlitIntegerToFloat(const ImageReference& source, const ImageReference& destination)
{
    if (!ImageScaleHasData(source) || !ImageScaleHasData(destination))
        return;
    BlitConverter converter;
    if (source.GetFormat() == kTexFormatARGB32)
        converter.direct = GetFloatBlitFunction(kTexFormatARGB32, destination.GetFormat());
    else
    {
        converter.toARGB32 = GetBlitFunction(source.GetFormat(), kTexFormatARGB32, 0);
        converter.fromARGB32 = GetFloatBlitFunction(kTexFormatARGB32, destination.GetFormat());
    }
    if (!converter.CanConvert())
    {
        LogImageRemappingError(source.GetFormat(), destination.GetFormat());
        return;
    }
    ImageScaleConvertRows(converter, source, destination);
}

// The reverse of BlitIntegerToFloat, with ARGB32 again as the bridge. Other destinations therefore
// receive values already reduced to 8 bits a channel.
void BlitFloatToInteger(const ImageReference& source, const ImageReference& destination)
{
    if (!ImageScaleHasData(source) || !ImageScaleHasData(destination))
        return;
    BlitConverter converter;
    if (destination.GetFormat() == kTexFormatARGB32)
        converter.direct = GetFloatBlitFunction(source.GetFormat(), kTexFormatARGB32);
    else
    {
        converter.toARGB32 = GetFloatBlitFunction(source.GetFormat(), kTexFormatARGB32);
        converter.fromARGB32 = GetBlitFunction(kTexFormatARGB32, destination.GetFormat(), 0);
    }
    if (!converter.CanConvert())
    {
        LogImageRemappingError(source.GetFormat(), destination.GetFormat());
        return;
    }
    ImageScaleConvertRows(converter, source, destination);
}

void BlitFloatImage(const ImageReference& source, const ImageReference& destination, BlitMode mode)
{
    if (!ImageScaleHasData(source) || !ImageScaleHasData(destination))
        return;
    const TextureFormat sf = source.GetFormat();
    const TextureFormat df = destination.GetFormat();
    // Differing sizes count as scaling only in the two scale modes; in other modes the shared area
    // is converted pixel for pixel. Both modes scale bilinearly here, since BlitBilinearFloat
    // takes no mode.
    const bool scale = (source.GetWidth() != destination.GetWidth() || source.GetHeight() != destination.GetHeight()) &&
                       (mode == kBlitPointScale || mode == kBlitBilinearScale);
    const bool sourceFloat = ImageScaleIsFloatOrHalf(sf);
    const bool destinationFloat = ImageScaleIsFloatOrHalf(df);
    if (sourceFloat && destinationFloat)
    {
        if (scale)
        {
            if (sf == df)
                BlitBilinearFloat(source, destination);
            else
                LogImageScalingError(kImageBilinearFloatError);
            return;
        }
        if (sf == df)
        {
            const size_t bytes = static_cast<size_t>(std::min(source.GetWidth(), destination.GetWidth())) *
                                 GetBlitterFormatDesc(sf).bytesPerPixel;
            const int rows = std::min(source.GetHeight(), destination.GetHeight());
            // memmove lets a row be copied onto itself or onto memory it overlaps.
            for (int r = 0; r < rows; ++r)
                std::memmove(destination.GetRowPtr(r), source.GetRowPtr(r), bytes);
            return;
        }
        BlitConverter converter;
        // Float pairs need a direct function. There is no detour through ARGB32, which would cut
        // them to 8 bits a channel.
        converter.direct = GetFloatBlitFunction(sf, df);
        if (!converter.CanConvert())
        {
            LogImageRemappingError(sf, df);
            return;
        }
        ImageScaleConvertRows(converter, source, destination);
        return;
    }
    if (sourceFloat)
    {
        if (!scale)
        {
            BlitFloatToInteger(source, destination);
            return;
        }
        // The intermediate has the destination's size but the source's format, because
        // BlitBilinearFloat needs equal formats. Scaling first keeps the blend in float and leaves
        // the reduction to integers for last.
        Image scaled(destination.GetWidth(), destination.GetHeight(), sf);
        BlitBilinearFloat(source, scaled);
        BlitFloatToInteger(scaled, destination);
        return;
    }
    // Two integer formats match none of the branches, so such a call returns without writing or
    // logging.
    if (destinationFloat)
    {
        if (!scale)
        {
            BlitIntegerToFloat(source, destination);
            return;
        }
        // A pair without a way through ARGB32 is refused before anything is
        // scaled: the intermediate image would stay unwritten.
        const bool convertible = sf == kTexFormatARGB32 ? GetFloatBlitFunction(sf, df) != nullptr
                                                        : GetBlitFunction(sf, kTexFormatARGB32, 0) != nullptr &&
                                                              GetFloatBlitFunction(kTexFormatARGB32, df) != nullptr;
        if (!convertible)
        {
            LogImageRemappingError(sf, df);
            return;
        }
        // Here the order is reversed: the source is converted at its own size into the
        // destination's format, and the blend then runs in that format straight into the
        // destination.
        Image converted(source.GetWidth(), source.GetHeight(), df);
        BlitIntegerToFloat(source, converted);
        BlitBilinearFloat(converted, destination);
    }
}
