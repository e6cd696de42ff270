// Pixel access of Texture2D: the checks, the choice of image and level and
// the messages around the pixel routines of TexturePixels.h, whole-level
// reads and writes, read-back from the active render target, and the
// extraction of a level into an image of another size or format.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Graphics/TexturePixels.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/LogStringOnce.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Returned by the single-pixel reads whenever they refuse a call. A caller can't tell a refusal
// from a texel that really is opaque white except by the logged error.
const ColorRGBAf kTexture2DPixelsWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Logs on each call, with the texture's instance ID attached. CheckPixelAccess goes through
// LogStringOnce instead, so a script that touches a locked texture in a loop leaves one line
// there, while a wrong index or level is reported each time.
void LogTexture2DPixelsError(const std::string& message, const Object& texture)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, texture.GetInstanceID());
}

// "<operation> called on an undefined image (valid values are 0 - <last>"
// (the text has no closing parenthesis).
void LogUndefinedImage(const char* operation, int imageCount, const Object& texture)
{
    // The last valid index is the count less one, so a texture with a single image prints "0 - 0".
    // The tests compare the whole text, so a change of wording has to be made in both places.
    LogTexture2DPixelsError(std::string(operation) + " called on an undefined image (valid values are 0 - " +
                                std::to_string(imageCount - 1),
                            texture);
}

// Integer division drops the remainder after multiple - 1 has been added: 6 with multiple 4 gives
// 9 / 4 * 4 = 8, and 8 gives 11 / 4 * 4 = 8. The test for multiple <= 1 also keeps a zero from
// becoming a divisor.
int RoundUpToMultiple(int value, int multiple)
{
    return multiple <= 1 ? value : (value + multiple - 1) / multiple * multiple;
}

// Repeats the last column of the source's rectangle (the top-left
// sourceWidth x sourceHeight of image) to the right and its last row
// downwards, over the rest of image.
void RepeatEdgesBeyond(const ImageReference& image, int sourceWidth, int sourceHeight)
{
    if (image.GetImageData() == nullptr)
        return;
    const int width = image.GetWidth(), height = image.GetHeight();
    // The source may be larger than image, in which case the blit has already filled it and both
    // loops below have nothing to do.
    const int columns = std::min(sourceWidth, width), rows = std::min(sourceHeight, height);
    // With no source column or row there is nothing to repeat, and columns - 1 or rows - 1 would
    // address memory before the image.
    if (columns <= 0 || rows <= 0)
        return;
    const size_t bpp = static_cast<size_t>(GetBytesPerPixel(image.GetFormat()));
    // Columns go first and only in the rows the source covers. The second loop then copies the
    // completed last row at full width, which fills the corner too. A 2 x 2 source 10 20 / 30 40
    // in a 3 x 3 image becomes 10 20 20 / 30 40 40 / 30 40 40. In the other order the corner would
    // keep its old bytes.
    for (int row = 0; row < rows; ++row)
    {
        uint8_t* line = image.GetRowPtr(row);
        const uint8_t* last = line + (columns - 1) * bpp;
        for (int x = columns; x < width; ++x)
            std::memcpy(line + x * bpp, last, bpp);
    }
    for (int row = rows; row < height; ++row)
        std::memcpy(image.GetRowPtr(row), image.GetRowPtr(rows - 1), static_cast<size_t>(width) * bpp);
}
} // namespace

// Gate for most of the pixel methods. On true, m_ImageData is set, has pixels and has no zero
// dimension, so callers go on to read m_ImageData without a null test. It says nothing about
// image, level or format, which each caller checks itself.
bool Texture2D::CheckPixelAccess() const
{
    // This comes before the test for pixels so that a 0 x 4 texture is reported by its dimensions
    // and not as one that has no data.
    if (m_ImageData != nullptr && (m_ImageData->width == 0 || m_ImageData->height == 0))
    {
        char message[256];
        std::snprintf(message, sizeof(message), "Texture '%s' is degenerate (dimensions %dx%d)", GetName(),
                      m_ImageData->width, m_ImageData->height);
        // The instance ID takes part in the once-only test: two textures with the same name and
        // the same trouble get one message each.
        LogStringOnce(message, kLogModeError, GetInstanceID());
        return false;
    }
    if (m_ImageData != nullptr && m_ImageData->HasPixels())
        return true;
    const std::string message =
        IsReadable() ? std::string("Texture '") + GetName() + "' has no data"
                     : std::string("Texture '") + GetName() +
                           "' is not readable, the texture memory can not be accessed from scripts. You can make the "
                           "texture readable in the Texture Import Settings.";
    LogStringOnce(message.c_str(), kLogModeError, GetInstanceID());
    return false;
}

// Finds one level of one image without logging, and gives nullptr for an index out of range or a
// level that doesn't fit in the data. A bad index leaves width and height untouched, which is why
// callers start them at 0. Since the pointer may lead into data shared with another holder, it is
// for reading; writers go through GetImageDataForWriting.
const uint8_t* Texture2D::GetLevelPixels(int image, int level, int& width, int& height) const
{
    const TextureImageData* data = m_ImageData;
    if (data == nullptr || !data->HasPixels() || image < 0 || image >= data->imageCount || level < 0 ||
        level >= data->mipCount)
        return nullptr;
    // Each level halves the one before and never drops below 1: an 8 x 2 texture has 2 x 1 at
    // level 2, where 2 >> 2 alone would give 0.
    width = std::max(1, data->width >> level);
    height = std::max(1, data->height >> level);
    const int64_t offset = CalculateMipOffset(data->width, data->height, data->format, level);
    const int64_t bytes = CalculateLevelSize(width, height, data->format);
    // The whole level must lie within one image's imageSize. Level 2 of an 8 x 8 RGBA32 texture
    // starts at (64 + 16) * 4 = 320 and takes 16 bytes, so imageSize must be at least 336. The
    // sign tests come first because the cast to unsigned would turn a negative sum into a huge
    // number.
    if (offset < 0 || bytes <= 0 || static_cast<uint64_t>(offset + bytes) > data->imageSize)
        return nullptr;
    return data->GetImageData(image) + offset;
}

// Gives a writable view of a level, or an empty reference for compressed formats, formats outside
// the image layer and bad indices. Callers must test GetImageData() before they use it.
ImageReference Texture2D::GetImageReference(int image, int level)
{
    int width = 0, height = 0;
    if (m_ImageData == nullptr || IsCompressedTextureFormat(m_ImageData->format) ||
        !IsImageLayerFormat(m_ImageData->format) || GetLevelPixels(image, level, width, height) == nullptr)
        return ImageReference();
    // All refusals come before this call because it may replace a shared record with a copy; a
    // call that is going to fail should not cost one. The pointer GetLevelPixels returned belongs
    // to the old record, so the address is worked out again from data.
    TextureImageData* data = GetImageDataForWriting();
    if (data == nullptr)
        return ImageReference();
    uint8_t* pixels = data->GetImageData(image) + CalculateMipOffset(data->width, data->height, data->format, level);
    return ImageReference(width, height, GetRowBytesFromWidthAndFormat(width, data->format), data->format, pixels);
}

// ---- Single pixels ----------------------------------------------------------------------

ColorRGBAf Texture2D::GetPixel(int image, int x, int y) const
{
    if (!CheckPixelAccess())
        return kTexture2DPixelsWhite;
    if (image < 0 || image >= m_ImageData->imageCount)
    {
        LogUndefinedImage("GetPixel", m_ImageData->imageCount, *this);
        return kTexture2DPixelsWhite;
    }
    int width = 0, height = 0;
    const uint8_t* pixels = GetLevelPixels(image, 0, width, height);
    if (pixels == nullptr)
    {
        LogTexture2DPixelsError("Unable to retrieve image reference", *this);
        return kTexture2DPixelsWhite;
    }
    // Wrap mode 0 repeats and any other value clamps, separately for each axis. On a width of 4, x
    // = 5 reads column 1 when repeating and column 3 when clamped.
    return GetImagePixel(pixels, width, height, m_ImageData->format, m_TextureSettings.m_WrapU != 0,
                         m_TextureSettings.m_WrapV != 0, x, y);
}

void Texture2D::SetPixel(int image, int x, int y, const ColorRGBAf& color)
{
    if (!CheckPixelAccess())
        return;
    if (image < 0 || image >= m_ImageData->imageCount)
    {
        LogUndefinedImage("SetPixel", m_ImageData->imageCount, *this);
        return;
    }
    // Unlike GetPixel, which hands the format to a routine that can decode, a write needs the
    // ImageReference and so has no way into a compressed level. The branch below only picks the
    // message that fits the reason.
    const ImageReference level = GetImageReference(image, 0);
    if (level.GetImageData() == nullptr)
    {
        if (m_ImageData != nullptr && IsCompressedTextureFormat(m_ImageData->format))
            LogTexture2DPixelsError(
                "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats",
                *this);
        else
            LogTexture2DPixelsError("Unable to retrieve image reference", *this);
        return;
    }
    SetImagePixel(level, x, y, m_TextureSettings.m_WrapU != 0, m_TextureSettings.m_WrapV != 0, color);
}

ColorRGBAf Texture2D::GetPixelBilinear(int image, float u, float v) const
{
    if (!CheckPixelAccess())
        return kTexture2DPixelsWhite;
    if (image < 0 || image >= m_ImageData->imageCount)
    {
        LogUndefinedImage("GetPixelBilinear", m_ImageData->imageCount, *this);
        return kTexture2DPixelsWhite;
    }
    int width = 0, height = 0;
    const uint8_t* pixels = GetLevelPixels(image, 0, width, height);
    if (pixels == nullptr)
    {
        LogTexture2DPixelsError("Unable to retrieve image reference", *this);
        return kTexture2DPixelsWhite;
    }
    return GetImagePixelBilinear(pixels, width, height, m_ImageData->format, m_TextureSettings.m_WrapU != 0,
                                 m_TextureSettings.m_WrapV != 0, u, v);
}

// ---- Rectangles -------------------------------------------------------------------------

void Texture2D::SetPixels(int x, int y, int width, int height, int64_t colorCount, const ColorRGBAf* colors,
                          int level, int image)
{
    // An empty rectangle is a silent no-op before any check, so even a bad level, a bad image or
    // null colors go unreported. Negative sizes pass on and are refused by SetImagePixels.
    if (width == 0 || height == 0)
        return;
    if (!CheckPixelAccess())
        return;
    if (level < 0 || level >= m_ImageData->mipCount)
    {
        LogTexture2DPixelsError("Invalid mip level", *this);
        return;
    }
    if (image < 0 || image >= m_ImageData->imageCount)
    {
        LogUndefinedImage("SetPixels", m_ImageData->imageCount, *this);
        return;
    }
    int levelWidth = 0, levelHeight = 0;
    const TextureFormat format = m_ImageData->format;
    if (IsCompressedTextureFormat(format))
    {
        // The routine refuses compressed levels before it writes anything.
        const uint8_t* pixels = GetLevelPixels(image, level, levelWidth, levelHeight);
        // Called only for its error message. The const_cast is acceptable because nothing is
        // written on this path, and since GetImageDataForWriting is skipped, a shared record isn't
        // copied for a write that can't happen.
        SetImagePixels(const_cast<uint8_t*>(pixels), levelWidth, levelHeight, format, x, y, width, height,
                       colorCount, colors);
        return;
    }
    if (GetLevelPixels(image, level, levelWidth, levelHeight) == nullptr)
    {
        LogTexture2DPixelsError("Unable to retrieve image reference", *this);
        return;
    }
    // From here on data has to be used instead of the pointer tested above: when the record was
    // shared, this call swaps in a copy, and writing through the old pointer would change the
    // other holder's pixels.
    TextureImageData* data = GetImageDataForWriting();
    if (data == nullptr)
        return;
    uint8_t* pixels = data->GetImageData(image) + CalculateMipOffset(data->width, data->height, format, level);
    SetImagePixels(pixels, levelWidth, levelHeight, format, x, y, width, height, colorCount, colors);
}

// Shared front half of the two rectangle reads: access, level, image, then the lookup, with one
// message for the first check that fails. A non-null result means that width and height are set
// and m_ImageData may be used.
const uint8_t* Texture2D::GetLevelPixelsForRead(int image, int level, int& width, int& height) const
{
    if (!CheckPixelAccess())
        return nullptr;
    if (level < 0 || level >= m_ImageData->mipCount)
    {
        LogTexture2DPixelsError("Invalid mip level", *this);
        return nullptr;
    }
    if (image < 0 || image >= m_ImageData->imageCount)
    {
        // GetPixels32 reports it in the same words as GetPixels.
        LogUndefinedImage("GetPixels", m_ImageData->imageCount, *this);
        return nullptr;
    }
    const uint8_t* pixels = GetLevelPixels(image, level, width, height);
    if (pixels == nullptr)
        LogTexture2DPixelsError("Unable to retrieve image reference", *this);
    return pixels;
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int level, ColorRGBAf* out, int image) const
{
    // An empty rectangle counts as read: the result is true, out isn't touched and may be null,
    // and level and image aren't checked.
    if (width == 0 || height == 0)
        return true;
    int levelWidth = 0, levelHeight = 0;
    const uint8_t* pixels = GetLevelPixelsForRead(image, level, levelWidth, levelHeight);
    return pixels != nullptr &&
           GetImagePixels(pixels, levelWidth, levelHeight, m_ImageData->format, x, y, width, height, out);
}

bool Texture2D::GetPixels32(int x, int y, int width, int height, int level, ColorRGBA32* out, int image) const
{
    if (width == 0 || height == 0)
        return true;
    int levelWidth = 0, levelHeight = 0;
    const uint8_t* pixels = GetLevelPixelsForRead(image, level, levelWidth, levelHeight);
    return pixels != nullptr &&
           GetImagePixels32(pixels, levelWidth, levelHeight, m_ImageData->format, x, y, width, height, out);
}

// ---- Whole levels -------------------------------------------------------------------------

void Texture2D::SetPixels32(int level, const ColorRGBA32* colors, int64_t colorCount)
{
    if (!CheckPixelAccess())
        return;
    if (level < 0 || level >= m_ImageData->mipCount)
    {
        LogTexture2DPixelsError("Invalid mip level", *this);
        return;
    }
    int width = 0, height = 0;
    if (GetLevelPixels(0, level, width, height) == nullptr)
    {
        LogTexture2DPixelsError("Unable to retrieve image reference", *this);
        return;
    }
    // The count must match exactly, not just suffice: a 2 x 2 level takes 4 colors and refuses
    // both 3 and 5. The product is formed in 64 bits so that large levels can't overflow int.
    if (colors == nullptr || colorCount != static_cast<int64_t>(width) * height)
    {
        LogTexture2DPixelsError("SetPixels32 called with invalid number of pixels in the array", *this);
        return;
    }
    // Only image 0 is written. The reference is fetched after the count check, so a refused call
    // leaves a shared record uncopied. It comes back empty for compressed formats, which end in
    // the message below.
    const ImageReference destination = GetImageReference(0, level);
    if (destination.GetImageData() == nullptr)
    {
        LogTexture2DPixelsError("Unable to retrieve image reference", *this);
        return;
    }
    // The caller's array is wrapped as a tightly packed RGBA32 image, and BlitImage converts it to
    // the texture's format. The const_cast is there for the constructor; the array is only the
    // source of the blit.
    const ImageReference source(width, height, width * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colors));
    destination.BlitImage(source, kBlitCopy);
}

// Whole-level read of image 0. It doesn't go through CheckPixelAccess: a texture with no pixels
// returns false without a message, and a degenerate one is reported at each call.
bool Texture2D::GetPixels32(int level, ColorRGBA32* out, int64_t capacity) const
{
    const TextureImageData* data = m_ImageData;
    if (data == nullptr)
        return false;
    if (data->width == 0 || data->height == 0)
    {
        char message[160];
        std::snprintf(message, sizeof(message), "GetPixels32 called on a degenerate image (dimensions %dx%d)",
                      data->width, data->height);
        LogTexture2DPixelsError(message, *this);
        return false;
    }
    if (!data->HasPixels())
        return false;
    if (level < 0 || level >= data->mipCount)
    {
        LogTexture2DPixelsError("Invalid mip level", *this);
        return false;
    }
    int levelWidth = 0, levelHeight = 0;
    const uint8_t* pixels = GetLevelPixels(0, level, levelWidth, levelHeight);
    const TextureFormat format = data->format;
    const bool compressed = IsCompressedTextureFormat(format);
    // Smallest width and height a compressed level is returned in. For ETC it is 4, so a 2 x 2
    // level is handed out as the 4 x 4 pixels of its block, and the caller's buffer needs 16
    // entries, not 4.
    const int minimum = compressed ? std::max(1, GetMinimumTextureLevelSize(format)) : 1;
    // What the caller receives: compressed levels decode whole blocks.
    const int outWidth = compressed ? std::max(data->width >> level, minimum) : levelWidth;
    const int outHeight = compressed ? std::max(data->height >> level, minimum) : levelHeight;
    if (pixels == nullptr)
    {
        LogTexture2DPixelsError("Unable to retrieve image reference", *this);
        return false;
    }
    // capacity counts pixels, not bytes. The message gives the size that is needed, which for
    // small compressed levels is larger than the level itself.
    if (out == nullptr || capacity < static_cast<int64_t>(outWidth) * outHeight)
    {
        char message[200];
        std::snprintf(message, sizeof(message),
                      "GetPixels32 failed: insufficent pixel buffer size (%lld), must be at least %d x %d",
                      static_cast<long long>(capacity), outWidth, outHeight);
        LogTexture2DPixelsError(message, *this);
        return false;
    }

    const ImageReference destination(outWidth, outHeight, outWidth * 4, kTexFormatRGBA32, out);
    if (!compressed)
    {
        const ImageReference source(levelWidth, levelHeight, GetRowBytesFromWidthAndFormat(levelWidth, format),
                                    format, const_cast<uint8_t*>(pixels));
        if (source.GetImageData() == nullptr)
        {
            LogTexture2DPixelsError("Unable to retrieve image reference", *this);
            return false;
        }
        destination.BlitImage(source, kBlitCopy);
        return true;
    }

    // Sized from the level's own dimensions and not from outWidth x outHeight, because it tells
    // the decoder how many source bytes there are.
    const size_t levelBytes = static_cast<size_t>(CalculateLevelSize(levelWidth, levelHeight, format));
    bool decoded = false;
    // Sizes made of whole blocks decode straight into the caller's buffer. Others would spill over
    // its edge: with blocks of 4, a 6 x 6 level decodes as 8 x 8. That goes into a temporary
    // image, and only the 6 x 6 corner is copied out.
    if (outWidth % minimum == 0 && outHeight % minimum == 0)
        decoded = DecompressTextureImage(format, outWidth, outHeight, pixels, levelBytes, outWidth, outHeight,
                                         reinterpret_cast<uint8_t*>(out));
    else
    {
        Image whole(RoundUpToMultiple(outWidth, minimum), RoundUpToMultiple(outHeight, minimum), kTexFormatRGBA32);
        decoded = whole.GetImageData() != nullptr &&
                  DecompressTextureImage(format, outWidth, outHeight, pixels, levelBytes, whole.GetWidth(),
                                         whole.GetHeight(), whole.GetImageData());
        if (decoded)
            destination.BlitImage(whole.ClipImage(0, 0, outWidth, outHeight), kBlitCopy);
    }
    if (!decoded)
    {
        // The decoders cover PVRTC, ETC, ETC2 and ASTC; the destination of
        // any other format would hold no pixels of the texture.
        LogTexture2DPixelsError("GetPixels32 failed: texture format " + std::to_string(format) +
                                    " cannot be decompressed",
                                *this);
        return false;
    }
    return true;
}

// ---- Read-back ------------------------------------------------------------------------------

void Texture2D::ReadPixels(int image, int sourceX, int sourceY, int width, int height, int destX, int destY,
                           uint32_t flags)
{
    // Only the start of the destination is checked here; a rectangle that begins inside and runs
    // past the edge is clipped further down. The size comes from GetDataWidth and GetDataHeight
    // because m_ImageData hasn't been tested yet.
    if (destX < 0 || destY < 0 || destX >= GetDataWidth() || destY >= GetDataHeight())
    {
        LogTexture2DPixelsError("Trying to read pixels out of bounds", *this);
        return;
    }
    if (width < 0 || height < 0)
    {
        LogTexture2DPixelsError("Negative read pixels rectangle width|height", *this);
        return;
    }
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // There is no return here on purpose as far as the tests go: the misuse is reported and the
    // read still takes place.
    if (!device->IsInsideFrame() && device->IsActiveRenderTargetBackBuffer())
        LogTexture2DPixelsError(
            "ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.", *this);
    if (image < 0 || image >= GetImageCount())
    {
        char message[160];
        std::snprintf(message, sizeof(message), "ReadPixels called on undefined image %d (valid values are 0 - %d",
                      image, GetImageCount() - 1);
        LogTexture2DPixelsError(message, *this);
        return;
    }
    const TextureFormat format = GetTextureFormat();
    if (!CanReadPixelsIntoFormat(format, device->GetRenderer()))
    {
        LogTexture2DPixelsError(
            "Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24, RGBAFloat or RGBAHalf",
            *this);
        return;
    }
    // Taking the writable reference here copies a shared record before the device writes into it.
    const ImageReference level = GetImageReference(image, 0);
    if (level.GetImageData() == nullptr)
    {
        LogTexture2DPixelsError("Unable to retrieve image reference", *this);
        return;
    }

    // A negative source start shortens the rectangle, and the read then begins at 0. The
    // destination doesn't move: source x -10 with width 100 puts 90 columns at destX. This has to
    // precede the clip to the texture: for width 200 into 128 columns, 190 is clipped to 128,
    // while the other order would leave 118.
    if (sourceX < 0)
        width += sourceX;
    if (sourceY < 0)
        height += sourceY;
    width = std::min(width, level.GetWidth() - destX);
    // Rows past the end of the level are dropped: a height of 10 at destY 2 of a 4-row texture
    // becomes 2. If nothing is left, the method returns silently, without flipping or rebuilding
    // levels.
    height = std::min(height, level.GetHeight() - destY);
    if (width <= 0 || height <= 0)
        return;
    uint8_t* target = level.GetRowPtr(destY) + static_cast<int64_t>(destX) * GetBytesPerPixel(format);
    device->ReadbackImage(target, level.GetRowBytes(), std::max(0, sourceX), std::max(0, sourceY), width, height,
                          format);
    // Each flag fills a byte of its own, and any bit set in that byte turns it on. The flip covers
    // just the rectangle that was read and comes before RebuildMipMap, so that the smaller levels
    // are made from the final rows.
    if ((flags & 0xFFu) != 0)
        level.ClipImage(destX, destY, width, height).FlipImageY();
    if ((flags & 0xFF00u) != 0)
        RebuildMipMap();
}

// ---- Extraction --------------------------------------------------------------------------------

bool Texture2D::ExtractImage(const ImageReference& destination, BlitMode mode, bool nearestLevel, int image) const
{
    const TextureImageData* data = m_ImageData;
    if (data == nullptr || !data->HasPixels())
    {
        LogTexture2DPixelsError("Texture is not accessible.", *this);
        return false;
    }
    int level = 0;
    // Picks the level closest to the destination's size, held within the chain: 8 x 8 into 2 x 2
    // uses level 2. Without nearestLevel the full-size level is taken.
    if (nearestLevel)
        level = std::min(data->mipCount - 1, CalculateMipSkipToSize(data->width, data->height,
                                                                    destination.GetWidth(), destination.GetHeight()));
    int levelWidth = 0, levelHeight = 0;
    const uint8_t* pixels = GetLevelPixels(image, std::max(0, level), levelWidth, levelHeight);
    if (pixels == nullptr)
    {
        LogTexture2DPixelsError("Unable to retrieve image reference", *this);
        return false;
    }

    const TextureFormat format = data->format;
    // Declared outside the branch because source may point into its pixels; it has to live until
    // the blit at the end is done.
    Image decoded;
    ImageReference source;
    if (!IsCompressedTextureFormat(format))
        source = ImageReference(levelWidth, levelHeight, GetRowBytesFromWidthAndFormat(levelWidth, format), format,
                                const_cast<uint8_t*>(pixels));
    else
    {
        // The decoders give 8-bit RGBA (BC6H has none here and fails).
        decoded.SetImage(RoundUpToMultiple(levelWidth, 4), RoundUpToMultiple(levelHeight, 4), kTexFormatRGBA32,
                         false);
        const size_t levelBytes = static_cast<size_t>(CalculateLevelSize(levelWidth, levelHeight, format));
        if (decoded.GetImageData() == nullptr ||
            !DecompressTextureImage(format, levelWidth, levelHeight, pixels, levelBytes, decoded.GetWidth(),
                                    decoded.GetHeight(), decoded.GetImageData()))
            return false;
        // Cuts the padding off again. A 6 x 6 level was decoded into 8 x 8, and without the clip
        // the two extra columns and rows would be copied or scaled as if they belonged to the
        // picture.
        source = decoded.ClipImage(0, 0, levelWidth, levelHeight);
    }
    if (source.GetImageData() == nullptr)
    {
        LogTexture2DPixelsError("Unable to retrieve image reference", *this);
        return false;
    }
    // The other modes are left to BlitImage entirely. Only a plain copy can leave part of a larger
    // destination unfilled, so only that one goes on to repeat its edges.
    if (mode != kBlitCopy)
    {
        destination.BlitImage(source, mode);
        return true;
    }
    destination.BlitImage(source, kBlitCopy);
    RepeatEdgesBeyond(destination, source.GetWidth(), source.GetHeight());
    return true;
}
