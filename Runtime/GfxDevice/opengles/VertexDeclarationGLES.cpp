/*
 * Creates and destroys vertex declarations, and turns a declaration plus its vertex streams into
 * GL attribute bindings for a draw. SetVertexStateGLES walks the requested channels in ascending
 * order, gives each the next attribute location, and finds its buffer in the caller's streams or
 * among the default buffers. Locations it did not bind are then disabled, from 1 upwards, so
 * arrays left by an earlier draw are not read.
 */
#include "Runtime/GfxDevice/opengles/VertexDeclarationGLES.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/BuffersGLES.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <new>

// Constructs in place in memory from the engine allocator, so the result must go back through
// DestroyVertexDeclaration, not delete. Null when the allocation fails.
VertexDeclaration* VertexDeclarationCacheGLES::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    void* memory = MemoryAllocate(sizeof(VertexDeclarationGLES), 16, kMemGfxDevice, kAllocateOptionNone, __FILE__,
                                  __LINE__);
    return memory != nullptr ? new (memory) VertexDeclarationGLES(layout) : nullptr;
}

void VertexDeclarationCacheGLES::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    if (declaration == nullptr)
        return;
    // Placement new needs an explicit destructor call, and the memory is then freed under the
    // label it was allocated with.
    declaration->~VertexDeclaration();
    MemoryFree(declaration, kMemGfxDevice);
}

void SetVertexStateGLES(int32_t channelSet, const VertexDeclarationGLES* declaration,
                        const VertexStreamSource* streams, uint32_t firstVertex, uint32_t streamCount,
                        uint32_t defaultVertexCount, DefaultVertexBuffersGLES* defaults)
{
    CallWrapperGLES* api = GetCurrentCallWrapperGLES();
    // Null streams are accepted when streamCount is 0, since channels can then only use default
    // buffers. This return leaves the attributes as the previous call set them.
    if (api == nullptr || declaration == nullptr || (streamCount != 0 && streams == nullptr))
    {
        LogStringToConsole("GLES: vertex state set without a call wrapper, a declaration or streams; nothing bound", 0,
                           __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
        return;
    }
    // The limit also bounds the shifts into bound, a 32-bit mask, so it must not exceed 32.
    const int maxAttributes =
        std::clamp(GetGraphicsCaps().gles.maxVertexAttributes, 0, static_cast<int>(kStateCacheVertexAttributesGLES));
    const VertexChannelsLayout& layout = declaration->GetLayout();
    uint32_t bound = 0;
    int location = 0;
    for (int c = 0; c < kShaderChannelCount && (int32_t{1} << c) <= channelSet; ++c)
    {
        if ((channelSet & (int32_t{1} << c)) == 0)
            continue;
        const ChannelInfo& channel = layout.channels[c];
        // Dimension 0 marks a channel the layout lacks. With streamCount 2, streams 0 and 1 come
        // from the caller, 2 means the default buffer, and anything higher stays unbound.
        if (channel.dimension != 0 && channel.stream <= streamCount)
        {
            const BufferGLES* buffer = nullptr;
            uint32_t stride = 0;
            if (channel.stream == streamCount)
            {
                if (defaultVertexCount != 0 && defaults != nullptr)
                {
                    const int kind = c == kShaderChannelNormal || c == kShaderChannelTangent ? 1 : 0;
                    buffer = defaults->GetDefaultVertexBuffer(kind, defaultVertexCount);
                    stride = 8;
                }
            }
            else
            {
                // The downcast is unchecked: every stream's buffer must be a BufferGLES or null.
                buffer = static_cast<const BufferGLES*>(streams[channel.stream].buffer);
                stride = streams[channel.stream].stride;
            }
            if (buffer != nullptr && buffer->GetGLName() != 0)
            {
                if (location < maxAttributes)
                {
                    // A record the GL layer cannot read (a layout from a
                    // corrupt file) leaves its location unbound.
                    if (channel.format >= kVertexFormatCount || channel.dimension > 4)
                        LogStringToConsole("GLES: a vertex channel has a format or dimension the device cannot "
                                           "read; its attribute is not bound",
                                           0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
                    else
                    {
                        // Widened to 64 bits before multiplying so a large product cannot wrap.
                        // Channel offset 12, firstVertex 100 and stride 32 give 3212.
                        const uint64_t offset = channel.offset + static_cast<uint64_t>(firstVertex) * stride;
                        api->EnableVertexAttribute(location, buffer->GetGLName(), channel.format,
                                                   channel.dimension, stride, offset);
                        bound |= 1u << location;
                    }
                }
                else
                    ConsolePrintf("OpenGL warning: Trying to bind too many vertex attributes (got %i max is %i).\n",
                                  location, maxAttributes);
            }
        }
        // Advances for each requested channel, bound or not, so locations depend on channelSet
        // alone: channels 0, 1 and 3 get locations 0, 1 and 2 even if channel 1 has no data.
        ++location;
    }
    // With four attributes and locations 0 and 2 bound, this disables 1 and 3. Location 0 is never
    // disabled here, even when nothing was bound to it.
    for (int i = 1; i < maxAttributes; ++i)
        if ((bound & (1u << i)) == 0)
            api->DisableVertexAttribute(i);
}
