#pragma once

// The CPU image vocabulary: a view of pixel memory (ImageReference), an image
// that owns its memory (Image), and the whole-image operations every texture,
// codec and capture path uses: blit (copy, convert, scale), clear, vertical
// flip and sub-image. Images keep their bottom row first in memory.

#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"

#include <cstddef>
#include <cstdint>

enum BlitMode : int
{
    // No scaling: the overlapping top-left rectangle is copied, converting
    // formats when they differ.
    kBlitCopy = 0,
    kBlitPointScale = 1,
    kBlitBilinearScale = 2,
    // The filtered resampler (stb_image_resize).
    kBlitHighQualityScale = 3
};

enum ClearMode : int
{
    kClearColor = 1,
    kClearAlpha = 2,
    kClearAll = 3
};

// The formats the image layer handles: 1 to 8, 13 to 23, 62, 63, 1000, 1002.
bool IsImageLayerFormat(TextureFormat format);

// A view of pixel memory; copied freely, never owns. Its data is null unless
// it was built with data, a positive size and a format of the image layer;
// every operation does nothing on a side whose data is null.
class ImageReference
{
public:
    ImageReference() = default;
    ImageReference(int width, int height, int rowBytes, TextureFormat format, void* data);

    TextureFormat GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Image; }
    uint8_t* GetRowPtr(int row) const { return m_Image + static_cast<intptr_t>(row) * m_RowBytes; }

    // The view of the rectangle at (x, y): x is clamped to [0, width], y to
    // [0, height], and the size is cut at the image's edges. The requested
    // size is added to the clamped corner, so a negative corner does not
    // shorten the view.
    ImageReference ClipImage(int x, int y, int width, int height) const;

    // Blits source into this view; mode 3 scales with the filtered resampler.
    void BlitImage(const ImageReference& source, BlitMode mode = kBlitCopy) const;
    // Unscaled blit of source with its top-left corner at (x, y) of this view.
    void BlitImage(const ImageReference& source, int x, int y) const;
    void ClearImage(ColorRGBA32 color, ClearMode mode = kClearAll) const;
    void FlipImageY() const;

protected:
    TextureFormat m_Format = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_RowBytes = 0;
    uint8_t* m_Image = nullptr;
};

// An image owning its pixels: width x bytes per pixel a row, rows packed,
// followed by 16 zeroed bytes (the scalers may read one pixel past a row's
// end where it carries no weight). The pixels themselves start
// uninitialised. Memory under the new/delete label, 16-byte aligned.
class Image : public ImageReference
{
public:
    Image() = default;
    Image(int width, int height, TextureFormat format);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Takes the new size and format; the old buffer stays when it is at
    // least as large (or, with shrink, exactly as large), else a new one is
    // allocated. A kept buffer is not cleared, but its 16 bytes after the new
    // last row are zeroed again.
    void SetImage(int width, int height, TextureFormat format, bool shrink);
    // Takes source's size and format and copies its pixels; nothing when
    // source is this image.
    void SetImage(const ImageReference& source, bool shrink);
    // Blits the image into a new buffer of the new size and format with mode
    // and takes it over; nothing when size and format are unchanged.
    void ReformatImage(int width, int height, TextureFormat format, BlitMode mode = kBlitCopy);

private:
    void Allocate();
    void Free();
    size_t m_Capacity = 0;
};

// Modes 0 to 2 from source into destination; equal sizes always copy.
// Unsupported pairs log "Remapping between formats %d -> %d is not supported".
void BlitImage(const ImageReference& source, const ImageReference& destination, BlitMode mode);
// Mode 0 of source placed at (x, y) of destination, clipped to both.
void BlitImageAt(const ImageReference& source, const ImageReference& destination, int x, int y);
// Mode 3: equal sizes copy; otherwise through an intermediate format the
// resampler takes (nothing when there is none).
void BlitImageHighQuality(const ImageReference& source, const ImageReference& destination);
// The filtered resize of source into destination, of the same format: cubic
// B-spline where a direction grows or keeps its size, Mitchell where it
// shrinks (for float formats the Mitchell kernel lifted to have no negative
// lobe); edges clamp, alpha is taken as premultiplied, linear colour.
void ResizeImageHighQuality(const ImageReference& source, const ImageReference& destination);
// Sets the channels clearMode selects to color, narrowed to each channel's
// bits; float and half images are refused with an error.
void ClearImage(const ImageReference& image, ColorRGBA32 color, ClearMode clearMode);
void FlipImageY(const ImageReference& image);
