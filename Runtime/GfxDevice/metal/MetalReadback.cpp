/*
 * Copies rendered pixels out of Metal render targets, into CPU images or into another texture. The
 * CPU paths meet in ReadMetalSurfacePixels, which flushes the GPU work and fetches the rows;
 * ReadMetalSurfaceIntoImage then flips and converts them for the screenshot and the image
 * readback. The grab picks among a GPU blit, a texture copy and a CPU read with conversion. A CPU
 * read leaves its command buffer committed, so the screenshot and image readback acquire a new one
 * whether or not the read succeeded.
 */
#include "Runtime/GfxDevice/metal/MetalReadback.h"

#include "Runtime/GfxDevice/metal/MetalFormats.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>

namespace
{
void LogReadbackError(const char* message)
{
    LogStringToConsole(message, 0, "", 0, kLogModeError, 0, 0, nullptr);
}

// A multisampled surface is read through its resolve texture, which holds one sample per pixel.
// The result is null for a null surface or one with neither texture, so callers test it.
mtl::Texture* ReadTextureOf(const RenderSurfaceMetal* surface)
{
    if (surface == nullptr)
        return nullptr;
    mtl::Texture* resolve = surface->ResolveTexture();
    return resolve != nullptr ? resolve : surface->mainTexture;
}

// Empty rectangles are refused as well. The sums are made in 64 bits because x + width can exceed
// an int when x is large. With an area 8 wide, x = 5 and width = 4 reach 9 and fail, while x = 4
// and width = 4 just fit.
bool RectInside(int x, int y, int width, int height, int areaWidth, int areaHeight)
{
    return x >= 0 && y >= 0 && width > 0 && height > 0 && int64_t(x) + width <= areaWidth &&
           int64_t(y) + height <= areaHeight;
}

// A memoryless texture keeps its contents in tile memory during a pass, so there is nothing to
// read from it afterwards.
bool IsMemorylessSurface(const RenderSurfaceMetal* surface)
{
    return surface != nullptr && (surface->flags & kMetalSurfaceCreateMemoryless) != 0;
}
} // namespace

TextureFormat GetMetalReadbackTextureFormat(mtl::PixelFormat format)
{
    switch (format)
    {
    case mtl::kPixelFormatRGBA8Unorm:
    case mtl::kPixelFormatRGBA8Unorm_sRGB:
        return kTexFormatRGBA32;
    case mtl::kPixelFormatRGBA16Float:
        return kTexFormatRGBAHalf;
    case mtl::kPixelFormatRGBA32Float:
        return kTexFormatRGBAFloat;
    default:
        return kTexFormatBGRA32;
    }
}

// Unlike the readback mapping, an unlisted format has no fallback: the result describes bytes
// written straight into a texture, so a wrong guess would corrupt it.
TextureFormat GetMetalUploadTextureFormat(mtl::PixelFormat format)
{
    switch (format)
    {
    case mtl::kPixelFormatA8Unorm: return kTexFormatAlpha8;
    case mtl::kPixelFormatR8Unorm: return kTexFormatR8;
    case mtl::kPixelFormatRG8Unorm: return kTexFormatRG16;
    case mtl::kPixelFormatR16Float: return kTexFormatRHalf;
    case mtl::kPixelFormatRG16Float: return kTexFormatRGHalf;
    case mtl::kPixelFormatR32Float: return kTexFormatRFloat;
    case mtl::kPixelFormatRG32Float: return kTexFormatRGFloat;
    case mtl::kPixelFormatRGBA8Unorm:
    case mtl::kPixelFormatRGBA8Unorm_sRGB: return kTexFormatRGBA32;
    case mtl::kPixelFormatBGRA8Unorm:
    case mtl::kPixelFormatBGRA8Unorm_sRGB: return kTexFormatBGRA32;
    case mtl::kPixelFormatRGBA16Float: return kTexFormatRGBAHalf;
    case mtl::kPixelFormatRGBA32Float: return kTexFormatRGBAFloat;
    default: return 0;
    }
}

void KeepMetalActiveTargetContents(const MetalReadbackState& state)
{
    for (RenderSurfaceMetal* surface : {state.color, state.depth})
    {
        if (surface == nullptr)
            continue;
        // The reads and grabs below break off the current pass. If the next pass on the same
        // targets cleared or discarded them, what was drawn before the break would be lost.
        surface->loadAction = uint8_t(kRenderPassLoad);
        surface->storeAction = uint8_t(kRenderPassStore);
    }
}

bool ReadMetalSurfacePixels(const MetalReadbackState& state, const RenderSurfaceMetal* surface, int x, int y,
                            int width, int height, Image& image)
{
    // Done ahead of the checks, so the targets are marked even when the read then fails.
    KeepMetalActiveTargetContents(state);
    mtl::Texture* texture = ReadTextureOf(surface);
    if (texture == nullptr)
        return false;
    MetalCommandContext& context = state.copy.context;
    // A command buffer cannot be committed while an encoder on it is still open.
    if (context.GetRenderEncoder() != nullptr)
        context.EndRenderEncoder();
    // The texture may be written by a command buffer committed earlier and
    // still running (a frame in flight) while nothing is being encoded now:
    // one committed and waited for here completes after every earlier one,
    // so the read comes after all the writes that were asked for.
    context.AcquireCommandBuffer();
    context.Commit(2);

    const int textureHeight = int(texture->Height());
    // Texture rows count from the top. In a texture 8 rows high, y = 1 and height = 4 from the
    // bottom become row 8 - 1 - 4 = 3.
    if (!state.invertProjection)
        y = textureHeight - y - height;
    // Checked after the flip, against the texture's own size. The GPU has been flushed by now, so
    // a refusal here still costs the wait.
    if (!RectInside(x, y, width, height, int(texture->Width()), textureHeight))
        return false;
    if (texture->FramebufferOnly())
    {
        LogReadbackError("Metal: Cannot read pixels from restricted buffer. Uncheck 'Metal Restricted backbuffer "
                         "Use' in PlayerSettings.");
        return false;
    }
    const TextureFormat format = GetMetalReadbackTextureFormat(texture->GetPixelFormat());
    // The image takes the readback format, and the row size used for the copy comes from it. The
    // refusals above come first, so they leave the caller's image as it was.
    image.SetImage(width, height, format, false);
    const mtl::Region region = mtl::Region::Make2D(uint32_t(x), uint32_t(y), uint32_t(width), uint32_t(height));
    const size_t rowBytes = size_t(image.GetRowBytes());
    const bool cube = surface->dimension == kTexDimCUBE && state.cubeFace >= 0;
    // A cube face is a slice of the texture, and selecting one takes the longer overload, which
    // also wants the size of a whole image.
    if (cube)
        texture->GetBytes(image.GetImageData(), rowBytes, rowBytes * size_t(height), region, 0,
                          uint32_t(state.cubeFace));
    else
        texture->GetBytes(image.GetImageData(), rowBytes, region, 0);
    return true;
}

bool ReadMetalSurfaceIntoImage(const MetalReadbackState& state, const ImageReference& destination,
                               const RenderSurfaceMetal* surface, int x, int y, int width, int height)
{
    Image pixels;
    if (!ReadMetalSurfacePixels(state, surface, x, y, width, height, pixels))
        return false;
    // GetBytes delivers the top row first, while engine images start with the bottom row.
    pixels.FlipImageY();
    destination.BlitImage(pixels, kBlitCopy);
    return true;
}

bool CaptureMetalScreenshot(const MetalReadbackState& state, const RenderSurfaceMetal* backBuffer, int x, int y,
                            int width, int height, uint8_t* rgba)
{
    if (rgba == nullptr || width <= 0 || height <= 0)
        return false;
    // The reference wraps the caller's memory with tightly packed rows, so the blit writes
    // straight into rgba. The buffer must hold 4 * width * height bytes.
    const ImageReference destination(width, height, 4 * width, kTexFormatRGBA32, rgba);
    const bool read = ReadMetalSurfaceIntoImage(state, destination, backBuffer, x, y, width, height);
    state.copy.context.AcquireCommandBuffer();
    return read;
}

bool ReadbackMetalImage(const MetalReadbackState& state, const ImageReference& image, int x, int y, int width,
                        int height, int dx, int dy)
{
    const RenderSurfaceMetal* color = state.color;
    // The null test comes first because the rectangle test reads the surface's size. These checks
    // run before any GPU work, so a bad rectangle does not cause a wait.
    if (color == nullptr || !RectInside(x, y, width, height, color->width, color->height) ||
        !RectInside(dx, dy, width, height, image.GetWidth(), image.GetHeight()) || image.GetImageData() == nullptr)
    {
        LogReadbackError("Reading pixels out of bounds of the current active render texture");
        return false;
    }
    if (IsMemorylessSurface(color))
        return false;
    const TextureFormat format = image.GetFormat();
    // The destination is a window into the image at (dx, dy). For RGBA32, dx = 4 and dy = 2 start
    // 16 bytes into row 2. Keeping the full row size of the image makes the blit step over the
    // pixels beside the window.
    uint8_t* start = image.GetRowPtr(dy) + GetRowBytesFromWidthAndFormat(dx, format);
    const ImageReference destination(width, height, image.GetRowBytes(), format, start);
    const bool read = ReadMetalSurfaceIntoImage(state, destination, color, x, y, width, height);
    state.copy.context.AcquireCommandBuffer();
    // The read ended the render encoder, so the shared flag has to say that no pass is open.
    state.copy.renderPassOpen = false;
    return read;
}

void GrabMetalIntoRenderTexture(const MetalReadbackState& state, const RenderSurfaceMetal* destination, int x, int y,
                                int width, int height)
{
    // The refusals up to KeepMetalActiveTargetContents come before anything is changed, so a
    // refused grab leaves the render pass open and drawing can go on.
    MetalCommandContext& context = state.copy.context;
    if (context.GetRenderEncoder() == nullptr || state.color == nullptr)
        return;
    if (IsMemorylessSurface(state.color))
    {
        LogReadbackError("Metal: Cannot grab pixels into RenderTexture from memoryless texture. Remove memoryless "
                         "flag from Texture.");
        return;
    }
    mtl::Texture* source = ReadTextureOf(state.color);
    mtl::Texture* target = destination != nullptr ? destination->mainTexture : nullptr;
    if (source == nullptr || target == nullptr)
        return;
    if (source->FramebufferOnly())
    {
        LogReadbackError("Metal: Cannot grab pixels into RenderTexture from restricted buffer. Uncheck 'Metal "
                         "Restricted backbuffer Use' in PlayerSettings.");
        return;
    }
    const int sourceHeight = int(source->Height());
    // The rectangle lands at (0, 0) of the target, so the target has to be at least as large as
    // the rectangle.
    if (!RectInside(x, y, width, height, int(source->Width()), sourceHeight) ||
        !RectInside(0, 0, width, height, int(target->Width()), int(target->Height())))
    {
        LogReadbackError("Metal: grab rectangle lies outside the render target or the render texture");
        return;
    }
    KeepMetalActiveTargetContents(state);

    if (source->GetPixelFormat() == target->GetPixelFormat())
    {
        // Metal allows one open encoder per command buffer, so the render encoder must end before
        // the blit encoder begins.
        context.EndRenderEncoder();
        state.copy.renderPassOpen = false;
        if (mtl::BlitCommandEncoder* blit = context.BeginBlitEncoder())
        {
            // A blit copies texels without converting them, hence the equal formats. The source
            // origin counts from the top: height 8, y = 1 and a 4-row rectangle start at row 3.
            blit->CopyFromTexture(source, 0, 0, mtl::Origin{uint32_t(x), uint32_t(sourceHeight - y - height), 0},
                                  mtl::Size{uint32_t(width), uint32_t(height), 1}, target, 0, 0, mtl::Origin{});
            blit->EndEncoding();
        }
        return;
    }
    // The formats differ here, so the copy has to draw into the target, which therefore must be
    // colour-renderable and exactly as large as the rectangle.
    if (x == 0 && y == 0 && IsColorRenderablePixelFormat(target->GetPixelFormat()) &&
        target->Width() == uint32_t(width) && target->Height() == uint32_t(height))
    {
        CopyMetalTexture(state.copy, state.color->textureID, destination->textureID);
        return;
    }
    // Through the CPU, converted into the format the destination holds.
    const TextureFormat targetFormat = GetMetalUploadTextureFormat(target->GetPixelFormat());
    // Found out before the read, so an unsupported format neither ends the pass nor waits for the
    // GPU.
    if (targetFormat == 0)
    {
        char message[160];
        std::snprintf(message, sizeof message, "Metal: Cannot grab pixels into a RenderTexture of pixel format %u",
                      target->GetPixelFormat());
        LogReadbackError(message);
        return;
    }
    Image pixels;
    if (!ReadMetalSurfacePixels(state, state.color, x, y, width, height, pixels))
        return;
    Image converted(width, height, targetFormat);
    converted.BlitImage(pixels, kBlitCopy);
    // The pixels are still top row first, which is the texture's own order, so no flip is needed.
    // ReplaceRegion writes from the CPU at once and takes no encoder.
    target->ReplaceRegion(mtl::Region::Make2D(0, 0, uint32_t(width), uint32_t(height)), 0, 0,
                          converted.GetImageData(), size_t(converted.GetRowBytes()),
                          size_t(converted.GetRowBytes()) * size_t(height));
    context.AcquireCommandBuffer();
    state.copy.renderPassOpen = false;
}
