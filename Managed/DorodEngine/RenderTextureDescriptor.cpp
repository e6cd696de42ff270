/*
 * Fills and edits the eleven integers of a render-texture request. Both constructors end in the
 * four-argument one, which writes every field, and the setters then overwrite single fields
 * without a range check. Depth is the exception to plain storage: it is kept as an index into a
 * shared table, so a write rounds the request to one of three entries and a read looks that entry
 * up. The two flag setters share one helper that changes only their own bit of creationFlags.
 */
#include "Managed/DorodEngine/RenderTextureDescriptor.h"

namespace DorodEngine
{
namespace
{
const int32_t kDescriptorDefaultFormat = 7;
} // namespace

// Entry order is tied to RenderTextureDescriptor_DepthBitsIndexOf, which returns 0, 1 or 2:
// reordering the entries here would change the depth that stored indices stand for.
vo::Array<int32_t>* NewRenderTextureDepthBitsTable()
{
    vo::Array<int32_t>* bits = vo::Array<int32_t>::New(3);
    bits->Data()[0] = 0;
    bits->Data()[1] = 16;
    bits->Data()[2] = 24;
    return bits;
}

void RenderTextureDescriptor_v::Constructor(int32_t width, int32_t height)
{
    Constructor(width, height, kDescriptorDefaultFormat, 0);
}

void RenderTextureDescriptor_v::Constructor(int32_t width, int32_t height, int32_t colorFormat, int32_t depthBufferBits)
{
    this->width = width;
    this->height = height;
    sampleCount = 1;
    sliceCount = 1;
    this->colorFormat = colorFormat;
    // The exact request is lost here: 20 becomes index 2, which get_depthBufferBits reports as 24.
    depthBitsIndex = RenderTextureDescriptor_DepthBitsIndexOf(depthBufferBits);
    dimension = 2;
    shadowSamplingMode = 2;
    vrUsage = 0;
    creationFlags = kRenderTextureCreationFlagsDefault;
    memorylessMode = 0;
}

int32_t RenderTextureDescriptor_v::get_width()
{
    return width;
}

void RenderTextureDescriptor_v::set_width(int32_t value)
{
    width = value;
}

int32_t RenderTextureDescriptor_v::get_height()
{
    return height;
}

void RenderTextureDescriptor_v::set_height(int32_t value)
{
    height = value;
}

int32_t RenderTextureDescriptor_v::get_sampleCount()
{
    return sampleCount;
}

void RenderTextureDescriptor_v::set_sampleCount(int32_t value)
{
    sampleCount = value;
}

int32_t RenderTextureDescriptor_v::get_sliceCount()
{
    return sliceCount;
}

void RenderTextureDescriptor_v::set_sliceCount(int32_t value)
{
    sliceCount = value;
}

void RenderTextureDescriptor_v::set_colorFormat(int32_t value)
{
    colorFormat = value;
}

void RenderTextureDescriptor_v::set_dimension(int32_t value)
{
    dimension = value;
}

void RenderTextureDescriptor_v::set_shadowSamplingMode(int32_t value)
{
    shadowSamplingMode = value;
}

void RenderTextureDescriptor_v::set_vrUsage(int32_t value)
{
    vrUsage = value;
}

void RenderTextureDescriptor_v::set_memorylessMode(int32_t value)
{
    memorylessMode = value;
}

int32_t RenderTextureDescriptor_v::get_depthBufferBits()
{
    vo::Array<int32_t>* bits = vo_GetStatics()->depthFormatBits;
    vo::NullCheck(bits);
    // Widening through intptr_t keeps the sign, so a negative index turns into a huge unsigned one
    // and fails the same check as an index past the end.
    vo::BoundsCheck(bits, static_cast<uintptr_t>(static_cast<intptr_t>(depthBitsIndex)));
    return bits->Data()[depthBitsIndex];
}

void RenderTextureDescriptor_v::set_depthBufferBits(int32_t value)
{
    depthBitsIndex = RenderTextureDescriptor_DepthBitsIndexOf(value);
}

void RenderTextureDescriptor_v::set_sRGB(bool value)
{
    SetOrClearRenderTextureCreationFlag(value, kRenderTextureCreationFlagSRGB);
}

void RenderTextureDescriptor_v::set_createdFromScript(bool value)
{
    SetOrClearRenderTextureCreationFlag(value, kRenderTextureCreationFlagCreatedFromScript);
}

// Starting from the default 0x82, setting 0x04 gives 0x86 and clearing it gives 0x82 again.
// Repeating either call changes nothing further.
void RenderTextureDescriptor_v::SetOrClearRenderTextureCreationFlag(bool value, int32_t flag)
{
    if (value)
        creationFlags |= flag;
    else
        creationFlags &= ~flag;
}

int32_t RenderTextureDescriptor_DepthBitsIndexOf(int32_t depthBufferBits)
{
    if (depthBufferBits < 1)
        return 0;
    // Only requests from 1 up get here: 16 still gives index 1, 17 gives 2, and 32 also gives 2,
    // the table's largest depth.
    return depthBufferBits <= 16 ? 1 : 2;
}
} // namespace DorodEngine
