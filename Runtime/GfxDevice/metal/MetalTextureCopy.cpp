/*
 * Records texture copies and mipmap generation on blit encoders, closing the open render encoder
 * before doing so. The public copy functions resolve two texture ids into a MetalCopyPair, fill a
 * region description and hand both to CopyMetalTextureRegion, which checks, clamps and encodes.
 * There the pair's blitCompatible flag picks the route: a blit per element and level, or the
 * installed shader copy. The bytes move when the command buffer runs, not when these functions
 * return.
 */
#include "Runtime/GfxDevice/metal/MetalTextureCopy.h"

#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace
{
// Metal allows one active encoder per command buffer, so the render encoder must end before a blit
// encoder begins. The flag is a reference to the caller's state, which is why it can be cleared
// through a const target.
void EndPassForCopy(const MetalCopyTarget& target)
{
    target.context.EndRenderEncoder();
    target.renderPassOpen = false;
}

bool IsPartialCopyRegion(const mtl::Texture& texture, uint32_t x, uint32_t y, uint32_t mip, uint32_t width,
                         uint32_t height)
{
    // The size is compared with the level's own size: 128 wide at level 0 of a 256 texture is
    // partial, at level 1 it is whole. A size rounded up to a block is larger than a small level
    // and so still counts as whole.
    return x > 0 || y > 0 || width < (texture.Width() >> mip) || height < (texture.Height() >> mip);
}

uint32_t ShiftAtLeast(uint32_t value, uint32_t shift, uint32_t least)
{
    // Shifting a 32-bit value by 32 or more is undefined in C++, so such shifts count as zero
    // before the minimum applies. With a least of 8, 64 shifted by 3 gives 8, and 64 shifted by 4
    // gives 4, raised to 8.
    return std::max(shift < 32 ? value >> shift : 0u, least);
}
} // namespace

bool IsMetalPVRTCPixelFormat(mtl::PixelFormat format)
{
    return format >= 160 && format <= 167;
}

void CopyMetalTextureRegion(const MetalCopyTarget& target, const MetalCopyPair& pair, const MetalCopyRegionArgs& a)
{
    mtl::Texture* source = pair.source.Get();
    mtl::Texture* destination = pair.destination.Get();
    if (destination == nullptr || source == nullptr)
        return;
    // From here on the pass is closed even if a later check refuses the copy, so the flag already
    // tells the next draw to open a new one.
    EndPassForCopy(target);

    const bool sourcePartial = IsPartialCopyRegion(*source, a.sourceX, a.sourceY, a.sourceMip, a.width, a.height);
    const bool destinationPartial =
        IsPartialCopyRegion(*destination, a.destinationX, a.destinationY, a.destinationMip, a.width, a.height);
    if ((sourcePartial && IsMetalPVRTCPixelFormat(source->GetPixelFormat())) ||
        (destinationPartial && IsMetalPVRTCPixelFormat(destination->GetPixelFormat())))
    {
        ConsolePrintf("Metal: CopyTexture cannot be used with a subregion of a texture that has a PVRTC pixel format\n");
        return;
    }

    // Never more elements or levels than both textures hold past the first
    // ones copied.
    const uint32_t sourceSlices = source->SliceCount(), destinationSlices = destination->SliceCount();
    // The start must lie inside both textures before the subtractions below, which are unsigned
    // and would otherwise wrap to huge counts.
    if (a.sourceElement >= sourceSlices || a.destinationElement >= destinationSlices)
        return;
    const uint32_t elements =
        std::min({a.elementCount, sourceSlices - a.sourceElement, destinationSlices - a.destinationElement});
    const uint32_t sourceLevels = source->MipmapLevelCount(), destinationLevels = destination->MipmapLevelCount();
    if (a.sourceMip >= sourceLevels || a.destinationMip >= destinationLevels)
        return;
    const uint32_t mips = std::min({a.mipCount, sourceLevels - a.sourceMip, destinationLevels - a.destinationMip});

    // The shader copy receives slices and levels but no offsets or size. CopyMetalTextureSubRegion
    // therefore asks its pair for a view, which keeps blitCompatible set and its rectangles away
    // from this branch.
    if (!pair.blitCompatible)
    {
        if (target.shaderCopy == nullptr)
            return;
        for (uint32_t i = 0; i < elements; ++i)
            for (uint32_t j = 0; j < mips; ++j)
                target.shaderCopy(target.shaderCopyUser, source, a.sourceElement + i, a.sourceMip + j, destination,
                                  a.destinationElement + i, a.destinationMip + j);
        return;
    }

    mtl::BlitCommandEncoder* blit = target.context.BeginBlitEncoder();
    if (blit == nullptr)
        return;
    // A block size below 1 counts as 1, so uncompressed formats shrink down to single texels.
    const uint32_t block = uint32_t(std::max(pair.blockSize, 1));
    for (uint32_t i = 0; i < elements; ++i)
    {
        for (uint32_t j = 0; j < mips; ++j)
        {
            // Offsets and sizes are given for the first level copied and halve with each further
            // level: x 8 and width 16 become 4 and 8 at j = 1. Offsets may reach zero, while sizes
            // stop at one block and depth at 1.
            const mtl::Origin from{a.sourceX >> j, a.sourceY >> j, a.sourceZ >> j};
            const mtl::Origin to{a.destinationX >> j, a.destinationY >> j, a.destinationZ >> j};
            const mtl::Size size{ShiftAtLeast(a.width, j, block), ShiftAtLeast(a.height, j, block),
                                 ShiftAtLeast(a.depth, j, 1)};
            blit->CopyFromTexture(source, a.sourceElement + i, a.sourceMip + j, from, size, destination,
                                  a.destinationElement + i, a.destinationMip + j, to);
        }
    }
    blit->EndEncoding();
}

void CopyMetalTexture(const MetalCopyTarget& target, TextureID source, TextureID destination)
{
    const MetalCopyPair pair(source, destination, false);
    if (!pair.valid)
        return;
    MetalCopyRegionArgs args;
    // The source's slice count is passed unclamped, because CopyMetalTextureRegion cuts it to what
    // the destination holds. The mip count is already the smaller of the two textures' counts.
    args.elementCount = uint32_t(pair.sourceSlices);
    args.mipCount = uint32_t(pair.mipCount);
    args.width = pair.source->Width();
    args.height = pair.source->Height();
    args.depth = pair.source->Depth();
    CopyMetalTextureRegion(target, pair, args);
}

void CopyMetalTextureElement(const MetalCopyTarget& target, TextureID source, int sourceElement, int sourceMip,
                             TextureID destination, int destinationElement, int destinationMip)
{
    // Negative values are rejected before the casts below would turn them into very large unsigned
    // ones.
    if (sourceElement < 0 || sourceMip < 0 || destinationElement < 0 || destinationMip < 0)
        return;
    const MetalCopyPair pair(source, destination, false);
    if (!pair.valid)
        return;
    const uint32_t block = uint32_t(std::max(pair.blockSize, 1));
    MetalCopyRegionArgs args;
    args.sourceElement = uint32_t(sourceElement);
    args.sourceMip = uint32_t(sourceMip);
    args.destinationElement = uint32_t(destinationElement);
    args.destinationMip = uint32_t(destinationMip);
    // The region is the whole source level, never smaller than a block: level 4 of a 64 wide
    // texture with blocks of 8 is 4 wide and is copied as 8.
    args.width = ShiftAtLeast(pair.source->Width(), args.sourceMip, block);
    args.height = ShiftAtLeast(pair.source->Height(), args.sourceMip, block);
    args.depth = pair.source->Depth();
    CopyMetalTextureRegion(target, pair, args);
}

void CopyMetalTextureSubRegion(const MetalCopyTarget& target, TextureID source, int sourceElement, int sourceMip,
                               int sourceX, int sourceY, int width, int height, TextureID destination,
                               int destinationElement, int destinationMip, int destinationX, int destinationY)
{
    if (sourceElement < 0 || sourceMip < 0 || sourceX < 0 || sourceY < 0 || width <= 0 || height <= 0 ||
        destinationElement < 0 || destinationMip < 0 || destinationX < 0 || destinationY < 0)
        return;
    // Forcing the view makes a pair of different formats copy raw bytes, unconverted, since the
    // shader copy cannot take a rectangle.
    const MetalCopyPair pair(source, destination, true);
    if (!pair.valid)
        return;
    // Element and mip counts keep their default of 1, so a rectangle is copied in a single slice
    // and level.
    MetalCopyRegionArgs args;
    args.sourceElement = uint32_t(sourceElement);
    args.sourceMip = uint32_t(sourceMip);
    args.sourceX = uint32_t(sourceX);
    args.sourceY = uint32_t(sourceY);
    args.destinationElement = uint32_t(destinationElement);
    args.destinationMip = uint32_t(destinationMip);
    args.destinationX = uint32_t(destinationX);
    args.destinationY = uint32_t(destinationY);
    args.width = uint32_t(width);
    args.height = uint32_t(height);
    CopyMetalTextureRegion(target, pair, args);
}

namespace
{
void GenerateMipsOf(const MetalCopyTarget& target, mtl::Texture* texture)
{
    if (texture == nullptr)
        return;
    target.context.EndRenderEncoder();
    if (mtl::BlitCommandEncoder* blit = target.context.BeginBlitEncoder())
    {
        blit->GenerateMipmapsForTexture(texture);
        blit->EndEncoding();
    }
    // Cleared even if no blit encoder could be made, because the render encoder has ended by then.
    target.renderPassOpen = false;
}
} // namespace

void GenerateMetalSurfaceMips(const MetalCopyTarget& target, const RenderSurfaceMetal* surface)
{
    // Returning here leaves the render encoder and the pass flag untouched, so a surface without
    // mipmaps does not break up the current pass.
    if (surface == nullptr || (surface->flags & kMetalSurfaceCreateMipmap) == 0)
        return;
    GenerateMipsOf(target, surface->mainTexture);
}

void GenerateMetalTextureMips(const MetalCopyTarget& target, TextureID texture)
{
    GenerateMipsOf(target, GetMetalTexture(texture));
}
