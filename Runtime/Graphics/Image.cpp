/*
 * Implements pixel views, images that own their pixels, and the copy, convert, scale, clear and
 * flip operations on them. The view's methods forward to the free functions, where the work is
 * done. A blit first settles whether it must scale, then goes to a plain row copy, the float path,
 * the integer scaler or a per-row format converter. Filtered resizes go through temporary images
 * when the resampler can't take both formats directly. An owning image sets its size and format
 * before it allocates, and its data pointer stays null when that fails, which the operations treat
 * as nothing to do.
 */
#include "Runtime/Graphics/Image.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/BlitterConverter.h"
#include "Runtime/Graphics/ImageScaling.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

namespace
{
const size_t kImageTailBytes = 16;

bool ImageOpHasData(const ImageReference& image)
{
    return image.GetImageData() != nullptr && image.GetWidth() > 0 && image.GetHeight() > 0;
}

// width x bytes per pixel, or -1 when it does not fit a row's 32 bits.
int64_t ImageOpRowBytes(int width, TextureFormat format)
{
    // The cast comes before the multiplication, so the product is formed in 64 bits. At 16 bytes
    // per pixel a width of 200,000,000 gives 3,200,000,000, which is above INT_MAX, so the result
    // is -1.
    const int64_t bytes = static_cast<int64_t>(width) * GetBytesPerPixel(format);
    return bytes > INT_MAX ? -1 : bytes;
}

void ImageOpLogError(const char* message)
{
    LogStringToConsole(message, 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
}

// Copies the overlap of two views row by row, each with its own stride. Both must have the same
// format, because the byte count comes from the source's alone. memmove lets a source row and its
// destination row overlap.
void ImageOpCopyRows(const ImageReference& source, const ImageReference& destination)
{
    const size_t bytes = static_cast<size_t>(std::min(source.GetWidth(), destination.GetWidth())) *
                         static_cast<size_t>(GetBytesPerPixel(source.GetFormat()));
    const int rows = std::min(source.GetHeight(), destination.GetHeight());
    for (int r = 0; r < rows; ++r)
        std::memmove(destination.GetRowPtr(r), source.GetRowPtr(r), bytes);
}

// Rewrites the bits in writeMask and keeps the others. With four bytes, value 0x11223344 and
// writeMask 0xFF000000 turn the pixel 0xAABBCCDD into 0x11BBCCDD. Bytes must equal the format's
// pixel size, or the walk along the row goes out of step.
template<int Bytes>
void ImageOpFillRows(const ImageReference& image, uint32_t value, uint32_t writeMask)
{
    const uint32_t keepMask = ~writeMask;
    const uint32_t written = value & writeMask;
    for (int r = 0; r < image.GetHeight(); ++r)
    {
        uint8_t* p = image.GetRowPtr(r);
        for (int i = 0; i < image.GetWidth(); ++i, p += Bytes)
        {
            // Little-endian, byte by byte for the 3-byte pixels.
            uint32_t pixel = 0;
            for (int b = 0; b < Bytes; ++b)
                pixel |= static_cast<uint32_t>(p[b]) << (8 * b);
            pixel = written | (pixel & keepMask);
            for (int b = 0; b < Bytes; ++b)
                p[b] = static_cast<uint8_t>(pixel >> (8 * b));
        }
    }
}

// Keeps the top bits of an 8-bit value and moves them to the channel's place; the low bits are
// cut, not rounded. For 200 in a 5-bit channel at shift 11, 200 >> 3 is 25, and 25 << 11 is
// 0xC800. A channel that is absent or wider than 8 bits gives 0.
uint32_t ImageOpNarrowChannel(uint8_t value, const ChannelDesc& channel)
{
    if (channel.mask == 0 || channel.bits == 0 || channel.bits > 8)
        return 0;
    return (static_cast<uint32_t>(value) >> (8 - channel.bits)) << channel.shift;
}

bool ImageOpIsFloatOrHalf(TextureFormat f)
{
    return IsFloatFormat(f) || IsHalfFormat(f);
}

// The intermediate format of a filtered resize, or 0 when there is none.
TextureFormat ChooseHighQualityFormat(TextureFormat source, TextureFormat destination)
{
    // The order decides when both formats are listed: the earlier one wins. RGB24 to RGBA32
    // therefore resizes in RGB24.
    static const TextureFormat kOrder[] = {kTexFormatAlpha8,  kTexFormatRGB24,     kTexFormatBGR24,
                                           kTexFormatRGBA32,  kTexFormatBGRA32,    kTexFormatARGB32,
                                           kTexFormatRGBFloat, kTexFormatARGBFloat, kTexFormatRGBAFloat};
    // A destination without alpha isn't chosen for a source that has it. RGBA32 to RGB24 resizes
    // in RGBA32, although RGB24 comes earlier in the list.
    const bool destinationAllowed = !(HasAlphaTextureFormat(source) && !HasAlphaTextureFormat(destination));
    for (TextureFormat f : kOrder)
        if (f == source || (destinationAllowed && f == destination))
            return f;
    // Packed 16-bit formats widen to 8 bits a channel. ARGB4444 to RGB24 also ends here, since the
    // list refuses that destination, and resizes in ARGB32.
    if (source == kTexFormatARGB4444 || destination == kTexFormatARGB4444)
        return kTexFormatARGB32;
    if (source == kTexFormatRGBA4444 || destination == kTexFormatRGBA4444)
        return kTexFormatRGBA32;
    if (source == kTexFormatRGB565 || destination == kTexFormatRGB565)
        return kTexFormatRGB24;
    return 0;
}
} // namespace

bool IsImageLayerFormat(TextureFormat f)
{
    return (f >= 1 && f <= 8) || (f >= 13 && f <= 23) || f == 62 || f == 63 || f == 1000 || f == 1002;
}

// ---- ImageReference ----------------------------------------------------------

ImageReference::ImageReference(int width, int height, int rowBytes, TextureFormat format, void* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes), m_Image(nullptr)
{
    // Only the data pointer depends on this test. Width, height, row bytes and format keep the
    // values passed in, so a view can report a size and still have no data.
    if (data != nullptr && width > 0 && height > 0 && format > 0 && IsImageLayerFormat(format))
        m_Image = static_cast<uint8_t*>(data);
}

ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const
{
    if (m_Image == nullptr)
        return ImageReference(0, 0, 0, m_Format, nullptr);
    // The corner is 64-bit, so adding the size to it can't overflow. In an image 100 wide, x = -10
    // with width 30 gives columns 0 to 29, and x = 90 with width 30 gives the last 10.
    const int64_t cx = std::clamp<int64_t>(x, 0, m_Width);
    const int64_t cy = std::clamp<int64_t>(y, 0, m_Height);
    const int64_t w = std::max<int64_t>(0, std::min<int64_t>(cx + width, m_Width) - cx);
    const int64_t h = std::max<int64_t>(0, std::min<int64_t>(cy + height, m_Height) - cy);
    // A corner on the far edge points past the pixels, but the size is then 0 and the constructor
    // drops the pointer. The view keeps the parent's row stride.
    uint8_t* data = GetRowPtr(static_cast<int>(cy)) + cx * GetBytesPerPixel(m_Format);
    return ImageReference(static_cast<int>(w), static_cast<int>(h), m_RowBytes, m_Format, data);
}

void ImageReference::BlitImage(const ImageReference& source, BlitMode mode) const
{
    ::BlitImage(source, *this, mode);
}

void ImageReference::BlitImage(const ImageReference& source, int x, int y) const
{
    if (x == 0 && y == 0)
        ::BlitImage(source, *this, kBlitCopy);
    else
        BlitImageAt(source, *this, x, y);
}

void ImageReference::ClearImage(ColorRGBA32 color, ClearMode mode) const
{
    ::ClearImage(*this, color, mode);
}

void ImageReference::FlipImageY() const
{
    ::FlipImageY(*this);
}

// ---- Image -------------------------------------------------------------------

Image::Image(int width, int height, TextureFormat format)
{
    // Allocate reads these three fields, so they must be set first.
    m_Format = format;
    m_Width = width;
    m_Height = height;
    Allocate();
}

Image::~Image()
{
    Free();
}

void Image::Free()
{
    if (m_Image != nullptr)
        MemoryFree(m_Image, kMemNewDelete);
    m_Image = nullptr;
    m_Capacity = 0;
}

// Overwrites the buffer pointer without freeing it, so a caller must free or set aside the old
// buffer first. When the size, the format or the allocation fails, the data stays null while size
// and format keep what was asked for.
void Image::Allocate()
{
    m_Image = nullptr;
    m_Capacity = 0;
    const int64_t rowBytes = ImageOpRowBytes(m_Width, m_Format);
    m_RowBytes = rowBytes < 0 ? 0 : static_cast<int>(rowBytes);
    if (m_Width <= 0 || m_Height <= 0 || m_Format <= 0 || !IsImageLayerFormat(m_Format))
        return;
    if (rowBytes < 0)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "Image of %d x %d pixels in format %d is too large", m_Width, m_Height,
                      m_Format);
        ImageOpLogError(message);
        return;
    }
    // Three by two RGB24 pixels take 9 bytes a row and 18 in all, so 34 bytes are allocated with
    // the tail.
    const size_t pixels = static_cast<size_t>(rowBytes) * static_cast<size_t>(m_Height);
    m_Image = static_cast<uint8_t*>(
        MemoryAllocate(pixels + kImageTailBytes, 16, kMemNewDelete, kAllocateOptionNone, __FILE__, __LINE__));
    if (m_Image == nullptr)
        return;
    m_Capacity = pixels + kImageTailBytes;
    std::memset(m_Image + pixels, 0, kImageTailBytes);
}

void Image::SetImage(int width, int height, TextureFormat format, bool shrink)
{
    // Must be worked out before the fields change below. Both sizes count one extra pixel of their
    // own format.
    const int64_t oldSize = static_cast<int64_t>(m_Height) * m_RowBytes + GetBytesPerPixel(m_Format);
    const int64_t rowBytes = ImageOpRowBytes(width, format);
    const bool valid = width > 0 && height > 0 && format > 0 && IsImageLayerFormat(format) && rowBytes >= 0;
    m_Format = format;
    m_Width = width;
    m_Height = height;
    if (!valid || m_Image == nullptr)
    {
        // An empty size or unknown format holds no memory at all.
        Free();
        Allocate();
        return;
    }
    m_RowBytes = static_cast<int>(rowBytes);
    // Going from 4 x 4 to 2 x 2 in RGBA32 compares 68 with 20: the buffer stays without shrink and
    // is replaced with it.
    const int64_t newSize = static_cast<int64_t>(height) * rowBytes + GetBytesPerPixel(format);
    const size_t pixels = static_cast<size_t>(rowBytes) * static_cast<size_t>(height);
    // The buffer kept must also hold the new rows and their tail bytes.
    const bool keep = (shrink ? oldSize == newSize : oldSize >= newSize) && m_Capacity >= pixels + kImageTailBytes;
    if (keep)
    {
        std::memset(m_Image + pixels, 0, kImageTailBytes);
        return;
    }
    // The new buffer is made before the old one goes, so the two never share
    // an address.
    uint8_t* old = std::exchange(m_Image, nullptr);
    Allocate();
    // The old pixels aren't carried over, and the old buffer goes even when the new allocation
    // failed.
    MemoryFree(old, kMemNewDelete);
}

void Image::SetImage(const ImageReference& source, bool shrink)
{
    if (&source == this)
        return;
    const uint8_t* data = source.GetImageData();
    if (data != nullptr && m_Image != nullptr && data >= m_Image && data < m_Image + m_Capacity)
    {
        // A view of this image's own pixels: copy it out before the buffer
        // changes under it.
        Image copy(source.GetWidth(), source.GetHeight(), source.GetFormat());
        ::BlitImage(source, copy, kBlitCopy);
        // The copy lies outside this buffer, so the nested call takes the ordinary path below.
        SetImage(copy, shrink);
        return;
    }
    // The rows become packed here whatever the source's stride is; the blit then goes row by row
    // to bridge the two.
    SetImage(source.GetWidth(), source.GetHeight(), source.GetFormat(), shrink);
    if (m_Image != nullptr && data != nullptr)
        ::BlitImage(source, *this, kBlitCopy);
}

void Image::ReformatImage(int width, int height, TextureFormat format, BlitMode mode)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    Image replacement(width, height, format);
    // The pixels must be blitted before Free, as this image is the source.
    replacement.BlitImage(*this, mode);
    Free();
    m_Format = replacement.m_Format;
    m_Width = replacement.m_Width;
    m_Height = replacement.m_Height;
    m_RowBytes = replacement.m_RowBytes;
    // Taking the pointer out leaves the replacement with null, so its destructor doesn't free the
    // buffer that now belongs to this image. If the replacement couldn't be allocated, this image
    // ends up without data.
    m_Image = std::exchange(replacement.m_Image, nullptr);
    m_Capacity = std::exchange(replacement.m_Capacity, 0);
}

// ---- Free functions ------------------------------------------------------------

void BlitImage(const ImageReference& source, const ImageReference& destination, BlitMode mode)
{
    if (mode < kBlitCopy || mode > kBlitHighQualityScale)
        return;
    if (!ImageOpHasData(source) || !ImageOpHasData(destination))
        return;
    const TextureFormat sf = source.GetFormat();
    const TextureFormat df = destination.GetFormat();
    const bool sizesDiffer =
        source.GetWidth() != destination.GetWidth() || source.GetHeight() != destination.GetHeight();
    if (mode == kBlitHighQualityScale)
    {
        // The high-quality blit calls back here only in copy mode, so the two functions can't
        // recurse endlessly.
        if (sizesDiffer)
        {
            BlitImageHighQuality(source, destination);
            return;
        }
        mode = kBlitCopy;
    }
    // Copy mode with different sizes isn't scaling: only the overlap is written, and the rest of
    // the destination keeps its pixels.
    const bool scale = sizesDiffer && (mode == kBlitPointScale || mode == kBlitBilinearScale);
    if (!scale && sf == df)
    {
        ImageOpCopyRows(source, destination);
        return;
    }
    // Tested before the integer scaler, so a float or half format on either side keeps the pair
    // away from it, scaled or not.
    if (ImageOpIsFloatOrHalf(sf) || ImageOpIsFloatOrHalf(df))
    {
        BlitFloatImage(source, destination, mode);
        return;
    }
    if (scale)
    {
        BlitScaledIntegerImage(source, destination, mode);
        return;
    }
    BlitConverter converter = GetFormatConverter(sf, df);
    if (!converter.CanConvert())
    {
        LogImageRemappingError(sf, df);
        return;
    }
    const int rows = std::min(source.GetHeight(), destination.GetHeight());
    BlitSpan span = {};
    // The pixel count holds for the whole blit; only the two row pointers change in the loop.
    span.count = static_cast<uint64_t>(std::min(source.GetWidth(), destination.GetWidth()));
    for (int r = 0; r < rows; ++r)
    {
        span.src = source.GetRowPtr(r);
        span.dst = destination.GetRowPtr(r);
        RunBlitConverter(converter, span);
    }
}

void BlitImageAt(const ImageReference& source, const ImageReference& destination, int x, int y)
{
    if (!ImageOpHasData(source) || !ImageOpHasData(destination))
        return;
    // Clips in destination coordinates, in 64 bits so that position plus size can't overflow. A
    // source 10 wide at x = -3 in a destination 100 wide gives left 0, right 7 and width 7.
    const int64_t left = std::max<int64_t>(0, x);
    const int64_t top = std::max<int64_t>(0, y);
    const int64_t right = std::min<int64_t>(destination.GetWidth(), static_cast<int64_t>(x) + source.GetWidth());
    const int64_t bottom = std::min<int64_t>(destination.GetHeight(), static_cast<int64_t>(y) + source.GetHeight());
    const int64_t width = std::max<int64_t>(0, right - left);
    const int64_t height = std::max<int64_t>(0, bottom - top);
    if (width == 0 || height == 0)
        return;
    // What was cut off at the left and top is skipped in the source: at x = -3 reading starts at
    // column 3.
    uint8_t* from = source.GetRowPtr(static_cast<int>(top - y)) + (left - x) * GetBytesPerPixel(source.GetFormat());
    uint8_t* to = destination.GetRowPtr(static_cast<int>(top)) + left * GetBytesPerPixel(destination.GetFormat());
    const ImageReference part(static_cast<int>(width), static_cast<int>(height), source.GetRowBytes(), source.GetFormat(),
                              from);
    const ImageReference target(static_cast<int>(width), static_cast<int>(height), destination.GetRowBytes(),
                                destination.GetFormat(), to);
    BlitImage(part, target, kBlitCopy);
}

void BlitImageHighQuality(const ImageReference& source, const ImageReference& destination)
{
    if (!ImageOpHasData(source) || !ImageOpHasData(destination))
        return;
    if (source.GetWidth() == destination.GetWidth() && source.GetHeight() == destination.GetHeight())
    {
        BlitImage(source, destination, kBlitCopy);
        return;
    }
    const TextureFormat sf = source.GetFormat();
    const TextureFormat df = destination.GetFormat();
    const TextureFormat g = ChooseHighQualityFormat(sf, df);
    // Without a usable intermediate format the destination stays untouched and nothing is logged.
    if (g == 0)
        return;
    if (g == sf && g == df)
    {
        ResizeImageHighQuality(source, destination);
        return;
    }
    // Resizing first needs only one temporary image, of the destination's size.
    if (g == sf)
    {
        Image resized(destination.GetWidth(), destination.GetHeight(), g);
        if (resized.GetImageData() == nullptr)
            return;
        ResizeImageHighQuality(source, resized);
        BlitImage(resized, destination, kBlitCopy);
        return;
    }
    // Here the source must be converted before it can be filtered. RGB565 to RGB24 converts at the
    // source's size and then resizes straight into the destination. ARGB4444 to RGB24 works in
    // ARGB32 and needs a second temporary image before the last conversion.
    Image converted(source.GetWidth(), source.GetHeight(), g);
    if (converted.GetImageData() == nullptr)
        return;
    BlitImage(source, converted, kBlitCopy);
    if (g == df)
    {
        ResizeImageHighQuality(converted, destination);
        return;
    }
    Image resized(destination.GetWidth(), destination.GetHeight(), g);
    if (resized.GetImageData() == nullptr)
        return;
    ResizeImageHighQuality(converted, resized);
    BlitImage(resized, destination, kBlitCopy);
}

void ClearImage(const ImageReference& image, ColorRGBA32 color, ClearMode clearMode)
{
    if (!ImageOpHasData(image))
        return;
    const TextureFormat format = image.GetFormat();
    if (ImageOpIsFloatOrHalf(format))
    {
        ImageOpLogError("Clearing float images not supported in player");
        return;
    }
    const BlitterFormatDesc& desc = GetBlitterFormatDesc(format);
    const int bytes = static_cast<int>(desc.bytesPerPixel);
    // The fill steps by the descriptor's pixel size while rows are laid out by GetBytesPerPixel,
    // so the two must agree. Formats where they differ, or above 4 bytes, are left unchanged.
    if (bytes != GetBytesPerPixel(format) || bytes < 1 || bytes > 4)
        return;
    const uint32_t value = ImageOpNarrowChannel(color.r, desc.red) | ImageOpNarrowChannel(color.g, desc.green) |
                           ImageOpNarrowChannel(color.b, desc.blue) | ImageOpNarrowChannel(color.a, desc.alpha);
    // Bits outside the selected channels keep their old value, so clearing only the alpha leaves
    // the colour alone. A format whose alpha mask is 0 isn't changed by kClearAlpha.
    uint32_t writeMask = 0;
    if (clearMode & kClearColor)
        writeMask |= desc.red.mask | desc.green.mask | desc.blue.mask;
    if (clearMode & kClearAlpha)
        writeMask |= desc.alpha.mask;
    switch (bytes)
    {
        case 1: ImageOpFillRows<1>(image, value, writeMask); break;
        case 2: ImageOpFillRows<2>(image, value, writeMask); break;
        case 3: ImageOpFillRows<3>(image, value, writeMask); break;
        // Only 4 gets here, since the check above limits the size to 1 to 4.
        default: ImageOpFillRows<4>(image, value, writeMask); break;
    }
}

void FlipImageY(const ImageReference& image)
{
    if (!ImageOpHasData(image))
        return;
    // Whole rows are exchanged; swapping bytes moves every pixel, half and
    // float component alike.
    const size_t bytes = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(GetBytesPerPixel(image.GetFormat()));
    // With 5 rows, 0 swaps with 4 and 1 with 3, while row 2 stays. Only the view's own pixel bytes
    // move, so a view cut from a wider image leaves the pixels beside it alone.
    for (int upper = 0, lower = image.GetHeight() - 1; upper < lower; ++upper, --lower)
        std::swap_ranges(image.GetRowPtr(upper), image.GetRowPtr(upper) + bytes, image.GetRowPtr(lower));
}
