// Vertex input on OpenGL ES. A declaration is a copy of the channel layout;
// the work happens at draw time in SetVertexStateGLES, which turns the
// layout, the draw's vertex streams and the channels the program reads into
// enabled vertex attribute arrays. The k-th channel of the program's channel
// set, counted in channel order, is attribute location k (GLSL programs bind
// their attribute names the same way). GL thread only.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

#include <cstddef>
#include <cstdint>

class BufferGLES;

class VertexDeclarationGLES : public VertexDeclaration
{
public:
    explicit VertexDeclarationGLES(const VertexChannelsLayout& layout) : m_Layout(layout) {}
    ~VertexDeclarationGLES() override {}

    const VertexChannelsLayout& GetLayout() const { return m_Layout; }

    VertexChannelsLayout m_Layout;
};

class VertexDeclarationCacheGLES : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheGLES() override { Clear(); }

protected:
    // A VertexDeclarationGLES in graphics-device memory, 16-byte aligned.
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

// Where the device's default vertex buffers come from: kind 1 for normals
// and tangents, kind 0 for the other channels, holding at least vertexCount
// vertices of 8 bytes. Null when none can be had.
class DefaultVertexBuffersGLES
{
public:
    virtual ~DefaultVertexBuffersGLES() {}
    virtual BufferGLES* GetDefaultVertexBuffer(int kind, size_t vertexCount) = 0;
};

// Binds the channels of channelSet (bit c: channel c, 0..7; a set below 1
// binds nothing) at locations 0, 1, ... in channel order through the current
// call wrapper. Streams are indexed by the channels' stream numbers and hold
// BufferGLES buffers; a channel whose stream is streamCount reads the default
// vertex buffer when defaultVertexCount is not 0 (and defaults is given),
// else it is skipped, as is a channel beyond the streams. Each location
// consumes its place whether bound or not; locations from 1 up that were not
// bound are disabled, location 0 never. firstVertex moves every pointer by
// firstVertex strides.
void SetVertexStateGLES(int32_t channelSet, const VertexDeclarationGLES* declaration,
                        const VertexStreamSource* streams, uint32_t firstVertex, uint32_t streamCount,
                        uint32_t defaultVertexCount, DefaultVertexBuffersGLES* defaults);
