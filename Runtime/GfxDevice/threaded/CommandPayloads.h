// The payload of every device command: GfxCmd<name> for each line of
// Commands.def, fields in stream order. One Transfer serves CmdWriter,
// CmdReader and anything else with their primitives (CommandStream.h).
//
// Pointers are carried as they are: client proxies, shared records,
// callbacks, result variables, the caller's data. Records copied whole
// (texture bindings, stream and draw-range records, geometry-job records,
// plug-in records) travel as byte runs of their fixed sizes; data pointers
// on the reading side point into the stream (valid until the reader releases
// it) or into the reader's copies of chunked data.
#pragma once

#include <cstdint>

typedef const void* GfxCmdData;

// Sizes of the records copied whole.
enum : int32_t
{
    kGfxCmdTextureBindingSize = 12,
    kGfxCmdVertexStreamSize = 16,
    kGfxCmdDrawRangeSize = 32,
    kGfxCmdGeometryJobSize = 48,
    kGfxCmdBatchMeshRecordSize = 96,
    kGfxCmdChunkHandleSize = 24,
    kGfxCmdDrawRecordSize = 20,
    kGfxCmdAttachmentSize = 40,
    kGfxCmdTextureParamsSize = 40,
    kGfxCmdPluginRecordSize = 32,
    kGfxCmdShaderStages = 6,
    kGfxCmdMaxConstantBuffers = 16,
    kGfxCmdMaxSubPasses = 8,
    // The largest count of any other array a command carries.
    kGfxCmdMaxArray = 1 << 24
};

// Commands without payload.
#define GFX_CMD_EMPTY(name) \
    struct GfxCmd##name \
    { \
        template <class S> void Transfer(S&) {} \
    };
GFX_CMD_EMPTY(InvalidateState)
GFX_CMD_EMPTY(BlendBarrier)
GFX_CMD_EMPTY(UpdateViewProjectionMatrix)
GFX_CMD_EMPTY(SaveStereoEyeConstants)
GFX_CMD_EMPTY(RestoreStereoEyeConstants)
GFX_CMD_EMPTY(DisableScissor)
GFX_CMD_EMPTY(EndGeometryJobFrame)
GFX_CMD_EMPTY(CountSetPassCall)
GFX_CMD_EMPTY(BeginFrame)
GFX_CMD_EMPTY(EndFrame)
GFX_CMD_EMPTY(Flush)
GFX_CMD_EMPTY(FinishRendering)
GFX_CMD_EMPTY(InsertCPUFence)
GFX_CMD_EMPTY(ImmediateEnd)
GFX_CMD_EMPTY(ResetFrameStats)
GFX_CMD_EMPTY(GetFrameStats)
GFX_CMD_EMPTY(GetFrameStatsTiming)
GFX_CMD_EMPTY(SaveFrameStats)
GFX_CMD_EMPTY(RestoreFrameStats)
GFX_CMD_EMPTY(SynchronizeStats)
GFX_CMD_EMPTY(Quit)
GFX_CMD_EMPTY(EndDisplayList)
GFX_CMD_EMPTY(ReleaseThreadOwnership)
GFX_CMD_EMPTY(AcquireThreadOwnership)
GFX_CMD_EMPTY(ClearRandomWriteTargets)
GFX_CMD_EMPTY(NextSubPassImpl)
GFX_CMD_EMPTY(EndRenderPassImpl)
GFX_CMD_EMPTY(CreateGpuProgram)
#undef GFX_CMD_EMPTY

// One int32.
#define GFX_CMD_INT(name, field) \
    struct GfxCmd##name \
    { \
        int32_t field = 0; \
        template <class S> void Transfer(S& s) { s.i32(field); } \
    };
GFX_CMD_INT(SetMaxBufferedFrames, frameCount)
GFX_CMD_INT(SetCullModeOverride, mode)
GFX_CMD_INT(UpdateStereoViewProjectionMatrix, eye)
GFX_CMD_INT(SetStereoActiveEyeMask, mask)
GFX_CMD_INT(PutGeometryJobFence, fenceIndex)
GFX_CMD_INT(EndDynamicBatching, argument)
GFX_CMD_INT(NewDynamicVBOFrame, frameIndex)
GFX_CMD_INT(UnregisterNativeTexture, textureID)
GFX_CMD_INT(DeleteTexture, textureID)
GFX_CMD_INT(SendPluginRenderEvent, eventID)
GFX_CMD_INT(SetStereoTarget, eye)
GFX_CMD_INT(StereoRenderingDone, argument)
GFX_CMD_INT(SetSinglePassStereo, mode)
GFX_CMD_INT(SetActiveDisplay, displayIndex)
#undef GFX_CMD_INT

// A fixed number of int32.
#define GFX_CMD_INTS(name, n) \
    struct GfxCmd##name \
    { \
        int32_t args[n] = {}; \
        template <class S> void Transfer(S& s) \
        { \
            for (int32_t& v : args) \
                s.i32(v); \
        } \
    };
GFX_CMD_INTS(ImmediateBegin, 2)
GFX_CMD_INTS(CopyTexture, 2)
GFX_CMD_INTS(CopyTextureElement, 8)
GFX_CMD_INTS(CopyTextureRegion, 14)
GFX_CMD_INTS(SetComputeBufferCounterValue, 2)
GFX_CMD_INTS(CopyComputeBufferCount, 3)
GFX_CMD_INTS(SetRandomWriteTargetTexture, 2)
GFX_CMD_INTS(SetRandomWriteTargetBuffer, 2)
GFX_CMD_INTS(DrawProceduralInstanced, 3)
GFX_CMD_INTS(DrawProceduralIndirect, 3)
GFX_CMD_INTS(SetStereoEyeTexture, 2)
GFX_CMD_INTS(AsyncResourceUpload, 3)
#undef GFX_CMD_INTS

// One bool in a whole int32 slot.
#define GFX_CMD_BOOL_INT(name) \
    struct GfxCmd##name \
    { \
        bool value = false; \
        template <class S> void Transfer(S& s) { s.bint(value); } \
    };
GFX_CMD_BOOL_INT(SetUserBackfaceMode)
GFX_CMD_BOOL_INT(SetInvertProjectionMatrix)
GFX_CMD_BOOL_INT(SetSRGBWrite)
GFX_CMD_BOOL_INT(SetWireframe)
#undef GFX_CMD_BOOL_INT

// One a8 pointer.
#define GFX_CMD_PTR(name, field) \
    struct GfxCmd##name \
    { \
        const void* field = nullptr; \
        template <class S> void Transfer(S& s) { s.a8(field); } \
    };
GFX_CMD_PTR(CreateBlendState, state)
GFX_CMD_PTR(CreateDepthState, state)
GFX_CMD_PTR(CreateStencilState, state)
GFX_CMD_PTR(CreateRasterState, state)
GFX_CMD_PTR(SetBlendState, state)
GFX_CMD_PTR(SetDepthState, state)
GFX_CMD_PTR(SetRasterState, state)
GFX_CMD_PTR(SetShaderProperties, sheet)
GFX_CMD_PTR(DestroySubProgram, program)
GFX_CMD_PTR(DestroyGpuProgram, program)
GFX_CMD_PTR(DeleteBuffer, buffer)
GFX_CMD_PTR(ReleaseSharedMeshData, data)
GFX_CMD_PTR(ReleaseSharedTextureData, data)
GFX_CMD_PTR(ReleaseThreadSharedObject, object)
GFX_CMD_PTR(CreateGPUSkinPoseBuffer, poseBuffer)
GFX_CMD_PTR(DeleteGPUSkinPoseBuffer, poseBuffer)
GFX_CMD_PTR(DestroyRenderSurfacePlatform, surface)
GFX_CMD_PTR(DeallocRenderSurface, surface)
GFX_CMD_PTR(DiscardContents, surface)
GFX_CMD_PTR(GenerateMips, surface)
GFX_CMD_PTR(DestroyComputeProgram, program)
GFX_CMD_PTR(SetComputeProgram, program)
#undef GFX_CMD_PTR

// Two a8 pointers.
#define GFX_CMD_PTR2(name, a, b) \
    struct GfxCmd##name \
    { \
        const void* a = nullptr; \
        const void* b = nullptr; \
        template <class S> void Transfer(S& s) \
        { \
            s.a8(a); \
            s.a8(b); \
        } \
    };
GFX_CMD_PTR2(UpdateSkinPoseBuffer, poseBuffer, poseRecord)
GFX_CMD_PTR2(CopyRenderSurfaceDesc, destination, source)
GFX_CMD_PTR2(ResolveColorSurface, source, destination)
GFX_CMD_PTR2(ResolveDepthIntoTexture, first, second)
GFX_CMD_PTR2(SetBackBufferColorDepthSurface, color, depth)
#undef GFX_CMD_PTR2

// An a8 pointer and one int32.
#define GFX_CMD_PTR_INT(name, p, v) \
    struct GfxCmd##name \
    { \
        const void* p = nullptr; \
        int32_t v = 0; \
        template <class S> void Transfer(S& s) \
        { \
            s.a8(p); \
            s.i32(v); \
        } \
    };
GFX_CMD_PTR_INT(SetStencilState, state, stencilRef)
// The integer is the platform argument of the creation: the texture dimension.
GFX_CMD_PTR_INT(CreateColorRenderSurfacePlatform, surface, dimension)
GFX_CMD_PTR_INT(CreateDepthRenderSurfacePlatform, surface, dimension)
GFX_CMD_PTR_INT(AliasRenderSurfacePlatform, surface, argument)
GFX_CMD_PTR_INT(RunPluginCallback, callback, argument)
#undef GFX_CMD_PTR_INT

// An a8 pointer and a bool in the first byte of its slot.
#define GFX_CMD_PTR_BYTE(name, p, v) \
    struct GfxCmd##name \
    { \
        const void* p = nullptr; \
        bool v = false; \
        template <class S> void Transfer(S& s) \
        { \
            s.a8(p); \
            s.bbyte(v); \
        } \
    };
GFX_CMD_PTR_BYTE(AllocRenderSurface, surface, colorSurface)
GFX_CMD_PTR_BYTE(SetColorSurfaceOption, surface, option)
GFX_CMD_PTR_BYTE(SetDepthSurfaceOption, surface, option)
#undef GFX_CMD_PTR_BYTE

// A matrix.
#define GFX_CMD_MATRIX(name) \
    struct GfxCmd##name \
    { \
        float matrix[16] = {}; \
        template <class S> void Transfer(S& s) { s.raw(matrix, 64); } \
    };
GFX_CMD_MATRIX(SetWorldMatrix)
GFX_CMD_MATRIX(SetViewMatrix)
GFX_CMD_MATRIX(SetProjectionMatrix)
#undef GFX_CMD_MATRIX

// A rectangle (x, y, width, height).
#define GFX_CMD_RECT(name) \
    struct GfxCmd##name \
    { \
        int32_t rect[4] = {}; \
        template <class S> void Transfer(S& s) { s.raw(rect, 16); } \
    };
GFX_CMD_RECT(SetViewport)
GFX_CMD_RECT(SetScissorRect)
#undef GFX_CMD_RECT

// Three or four float32.
#define GFX_CMD_FLOATS(name, n) \
    struct GfxCmd##name \
    { \
        float values[n] = {}; \
        template <class S> void Transfer(S& s) \
        { \
            for (float& v : values) \
                s.f32(v); \
        } \
    };
GFX_CMD_FLOATS(ImmediateVertex, 3)
GFX_CMD_FLOATS(ImmediateNormal, 3)
GFX_CMD_FLOATS(ImmediateColor, 4)
GFX_CMD_FLOATS(ImmediateTexCoordAll, 3)
GFX_CMD_FLOATS(SetGlobalDepthBias, 2)
#undef GFX_CMD_FLOATS

// An int32 (a size n), then a string of n bytes; names and markers below.
#define GFX_CMD_NAME(name) \
    struct GfxCmd##name \
    { \
        const void* object = nullptr; \
        int32_t length = 0; \
        GfxCmdData text = nullptr; \
        template <class S> void Transfer(S& s) \
        { \
            s.align8(); \
            s.p8(object); \
            s.size32(length); \
            s.gap4(); \
            s.run(text, length > 0 ? uint64_t(length) : 0); \
        } \
    };
GFX_CMD_NAME(SetRenderSurfaceName)
GFX_CMD_NAME(SetBufferName)
GFX_CMD_NAME(SetGpuProgramName)
GFX_CMD_NAME(InsertNamedMarker)
#undef GFX_CMD_NAME

// --- State ---

struct GfxCmdClear
{
    uint32_t flags = 0;
    float color[4] = {};
    float depth = 0;
    int32_t stencil = 0;
    template <class S> void Transfer(S& s)
    {
        s.u32(flags);
        s.raw(color, 16);
        s.f32(depth);
        s.i32(stencil);
    }
};

// --- Transforms, viewports and stereo ---

struct GfxCmdSetStereoMatrix
{
    int32_t eye = 0;
    int32_t kind = 0;
    float matrix[16] = {};
    template <class S> void Transfer(S& s)
    {
        s.i32(eye);
        s.i32(kind);
        s.raw(matrix, 64);
    }
};

struct GfxCmdSetOddNegativeScale
{
    bool value = false;
    template <class S> void Transfer(S& s) { s.bbyte(value); }
};

struct GfxCmdSetStereoViewport
{
    int32_t eye = 0;
    int32_t rect[4] = {};
    template <class S> void Transfer(S& s)
    {
        s.i32(eye);
        s.raw(rect, 16);
    }
};

struct GfxCmdSetStereoScissorRects
{
    int32_t rects[8] = {};
    template <class S> void Transfer(S& s) { s.raw(rects, 32); }
};

struct GfxCmdSetStereoConstantBuffers
{
    int32_t args[3] = {};
    uint64_t fourth = 0;
    template <class S> void Transfer(S& s)
    {
        s.align8();
        for (int32_t& v : args)
            s.i32(v);
        s.gap4();
        s.p8(fourth);
    }
};

// --- Textures, properties and shaders ---

struct GfxCmdSetTextures
{
    int32_t stage = 0;
    int32_t count = 0;
    GfxCmdData bindings = nullptr; // count records of kGfxCmdTextureBindingSize
    template <class S> void Transfer(S& s)
    {
        s.i32(stage);
        if (s.count(count, kGfxCmdMaxArray))
            s.run(bindings, uint64_t(count) * kGfxCmdTextureBindingSize);
    }
};

struct GfxCmdSetTextureSamplerHandles
{
    int32_t stage = 0;
    int32_t count = 0;
    GfxCmdData handles = nullptr; // count p8 values
    template <class S> void Transfer(S& s)
    {
        s.i32(stage);
        if (s.count(count, kGfxCmdMaxArray))
            s.run(handles, uint64_t(count) * 8);
    }
};

struct GfxCmdSetTextureParams
{
    int32_t textureID = 0;
    uint8_t record[kGfxCmdTextureParamsSize] = {};
    template <class S> void Transfer(S& s)
    {
        s.i32(textureID);
        s.raw(record, kGfxCmdTextureParamsSize);
    }
};

struct GfxCmdApplyShaderProperties
{
    uint64_t size = 0;
    GfxCmdData sheet = nullptr; // the sheet's flat form
    template <class S> void Transfer(S& s)
    {
        s.a8Size(size);
        s.run(sheet, size);
    }
};

struct GfxCmdSetShadersMainThread
{
    const void* programs[kGfxCmdShaderStages] = {};
    const void* parameters[kGfxCmdShaderStages] = {};
    int32_t sizes[kGfxCmdShaderStages] = {};
    GfxCmdData values[kGfxCmdShaderStages] = {};
    template <class S> void Transfer(S& s)
    {
        s.align8();
        for (const void*& p : programs)
            s.p8(p);
        for (const void*& p : parameters)
            s.p8(p);
        for (int i = 0; i < kGfxCmdShaderStages; ++i)
        {
            if (programs[i] == nullptr)
                continue;
            s.size32(sizes[i]);
            s.run(values[i], sizes[i] > 0 ? uint64_t(sizes[i]) : 0);
        }
    }
};

struct GfxCmdUpdateConstantBuffer
{
    int32_t bufferID = 0;
    uint64_t size = 0;
    bool hasData = false;
    GfxCmdData bytes = nullptr;
    template <class S> void Transfer(S& s)
    {
        s.align8();
        s.i32(bufferID);
        s.gap4();
        s.p8Size(size);
        s.bbyte(hasData);
        s.gap4();
        if (hasData)
            s.run(bytes, size);
    }
};

// --- Buffers, batching and skinning ---

struct GfxCmdCreateBuffer
{
    const void* buffer = nullptr;
    bool hasData = false;
    int32_t flags = 0;
    uint64_t size = 0; // not in the stream: the buffer's description holds it
    GfxCmdData bytes = nullptr;
    template <class S> void Transfer(S& s)
    {
        s.a8(buffer);
        s.bbyte(hasData);
        s.i32(flags);
        if (hasData)
        {
            s.external(size, buffer);
            s.data(bytes, size, (flags & 1) != 0);
        }
    }
};

struct GfxCmdUpdateBuffer
{
    const void* buffer = nullptr;
    int32_t flags = 0;
    bool hasData = false;
    uint64_t size = 0; // not in the stream: the buffer's description holds it
    GfxCmdData bytes = nullptr;
    template <class S> void Transfer(S& s)
    {
        s.align8();
        s.p8(buffer);
        s.i32(flags);
        s.bint(hasData);
        if (hasData)
        {
            s.external(size, buffer);
            s.data(bytes, size, (flags & 1) != 0);
        }
    }
};

struct GfxCmdEndBufferWrite
{
    const void* buffer = nullptr;
    uint64_t offset = 0;
    uint64_t size = 0;
    GfxCmdData bytes = nullptr;
    template <class S> void Transfer(S& s)
    {
        s.align8();
        s.p8(buffer);
        s.p8(offset);
        s.p8Size(size);
        s.data(bytes, size, false);
    }
};

struct GfxCmdDrawBuffers
{
    const void* indexBuffer = nullptr;
    int32_t streamCount = 0;
    int32_t rangeCount = 0;
    const void* declaration = nullptr;
    int32_t last = 0;
    GfxCmdData streams = nullptr; // kGfxCmdVertexStreamSize each
    GfxCmdData ranges = nullptr;  // kGfxCmdDrawRangeSize each
    template <class S> void Transfer(S& s)
    {
        s.align8();
        s.p8(indexBuffer);
        if (!s.count(streamCount, kGfxCmdMaxArray) || !s.count(rangeCount, kGfxCmdMaxArray))
            return;
        s.p8(declaration);
        s.i32(last);
        s.gap4();
        s.align8();
        s.run(streams, uint64_t(streamCount) * kGfxCmdVertexStreamSize);
        s.run(ranges, uint64_t(rangeCount) * kGfxCmdDrawRangeSize);
    }
};

// This device's cached draw takes draw ranges: the first of the four words
// is their count, the other three are zero, and the ranges follow the
// stream records as a run.
struct GfxCmdDrawBuffersCached
{
    const void* indexBuffer = nullptr;
    int32_t streamCount = 0;
    const void* declaration = nullptr;
    int32_t args[4] = {};
    GfxCmdData streams = nullptr; // kGfxCmdVertexStreamSize each
    GfxCmdData ranges = nullptr;  // args[0] of kGfxCmdDrawRangeSize each
    template <class S> void Transfer(S& s)
    {
        s.align8();
        s.p8(indexBuffer);
        if (!s.count(streamCount, kGfxCmdMaxArray))
            return;
        s.gap4();
        s.p8(declaration);
        if (!s.count(args[0], kGfxCmdMaxArray))
            return;
        // Three fields written out: as a loop they kept its counter and
        // its test at every draw.
        s.i32(args[1]);
        s.i32(args[2]);
        s.i32(args[3]);
        s.align8();
        s.run(streams, uint64_t(streamCount) * kGfxCmdVertexStreamSize);
        s.run(ranges, uint64_t(args[0]) * kGfxCmdDrawRangeSize);
    }
};

struct GfxCmdScheduleGeometryJobs
{
    const void* jobs = nullptr;
    int32_t count = 0;
    GfxCmdData records = nullptr; // kGfxCmdGeometryJobSize each
    template <class S> void Transfer(S& s)
    {
        s.a8(jobs);
        if (!s.count(count, kGfxCmdMaxArray))
            return;
        s.align8();
        s.run(records, uint64_t(count) * kGfxCmdGeometryJobSize);
    }
};

struct GfxCmdScheduleDynamicVBOGeometryJobs
{
    uint64_t first[3] = {};
    int32_t count = 0;
    const void* pointer = nullptr;
    int32_t argument = 0;
    uint8_t chunk[kGfxCmdChunkHandleSize] = {};
    template <class S> void Transfer(S& s)
    {
        for (uint64_t& v : first)
            s.a8(v);
        s.i32(count);
        s.a8(pointer);
        s.i32(argument);
        s.align8();
        s.raw(chunk, kGfxCmdChunkHandleSize);
    }
};

struct GfxCmdBeginDynamicBatching
{
    int32_t args[3] = {};
    const void* declaration = nullptr;
    uint64_t fifth = 0;
    uint64_t sixth = 0;
    int32_t seventh = 0;
    template <class S> void Transfer(S& s)
    {
        s.align8();
        for (int32_t& v : args)
            s.i32(v);
        s.gap4();
        s.p8(declaration);
        s.p8(fifth);
        s.p8(sixth);
        s.i32(seventh);
        s.gap4();
    }
};

struct GfxCmdDynamicBatchMesh
{
    float matrix[16] = {};
    uint8_t record[kGfxCmdBatchMeshRecordSize] = {};
    int32_t third = 0;
    int32_t fourth = 0;
    uint64_t fifth = 0;
    int32_t rest[3] = {};
    template <class S> void Transfer(S& s)
    {
        s.align8();
        s.raw(matrix, 64);
        s.raw(record, kGfxCmdBatchMeshRecordSize);
        s.i32(third);
        s.i32(fourth);
        s.p8(fifth);
        for (int32_t& v : rest)
            s.i32(v);
        s.gap4();
    }
};

struct GfxCmdSkinOnGPU
{
    uint8_t first[16] = {}; // its first 8 bytes are a buffer
    const void* buffer = nullptr;
    const void* poseBuffer = nullptr;
    const void* output = nullptr;
    int32_t args[3] = {};
    bool flag = false;
    template <class S> void Transfer(S& s)
    {
        s.align8();
        s.raw(first, 16);
        s.p8(buffer);
        s.p8(poseBuffer);
        s.p8(output);
        for (int32_t& v : args)
            s.i32(v);
        s.bbyte(flag);
    }
};

struct GfxCmdUploadSkinPoseComputeBuffer
{
    int32_t first = 0;
    const void* pointer = nullptr;
    template <class S> void Transfer(S& s)
    {
        s.i32(first);
        s.a8(pointer);
    }
};

struct GfxCmdReleaseDynamicVBOChunk
{
    int32_t stride = 0;
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
    int32_t fourth = 0;
    uint8_t chunk[kGfxCmdChunkHandleSize] = {};
    GfxCmdData vertices = nullptr;
    GfxCmdData indices = nullptr;
    // The fixed block; the render thread reads it alone and then the two
    // runs straight into the real chunk.
    template <class S> void TransferHeader(S& s)
    {
        s.align8();
        s.factor32(stride);
        s.size32(vertexCount);
        s.size32(indexCount);
        s.i32(fourth);
        s.raw(chunk, kGfxCmdChunkHandleSize);
    }
    uint64_t VertexBytes() const { return stride > 0 && vertexCount > 0 ? uint64_t(stride) * uint64_t(vertexCount) : 0; }
    uint64_t IndexBytes() const { return indexCount > 0 ? uint64_t(indexCount) * 2 : 0; }
    template <class S> void Transfer(S& s)
    {
        TransferHeader(s);
        s.chunked(vertices, VertexBytes());
        if (indexCount != 0)
            s.chunked(indices, IndexBytes());
    }
};

struct GfxCmdDrawDynamicVBOChunk
{
    int32_t args[2] = {};
    const void* declaration = nullptr;
    uint8_t chunk[kGfxCmdChunkHandleSize] = {};
    int32_t drawCount = 0;
    GfxCmdData draws = nullptr; // kGfxCmdDrawRecordSize each
    template <class S> void Transfer(S& s)
    {
        s.align8();
        s.i32(args[0]);
        s.i32(args[1]);
        s.p8(declaration);
        s.raw(chunk, kGfxCmdChunkHandleSize);
        if (!s.count(drawCount, kGfxCmdMaxArray))
            return;
        s.gap4();
        s.run(draws, uint64_t(drawCount) * kGfxCmdDrawRecordSize);
    }
};

// --- Render surfaces and targets ---

struct GfxCmdSetColorSurfaceSampling
{
    const void* surface = nullptr;
    int32_t a = 0;
    int32_t b = 0;
    bool c = false;
    float d = 0;
    template <class S> void Transfer(S& s)
    {
        s.a8(surface);
        s.i32(a);
        s.i32(b);
        s.bbyte(c);
        s.f32(d);
    }
};

struct GfxCmdSetDepthSurfaceSampling
{
    const void* surface = nullptr;
    bool a = false;
    int32_t b = 0;
    int32_t c = 0;
    bool d = false;
    float e = 0;
    template <class S> void Transfer(S& s)
    {
        s.a8(surface);
        s.bbyte(a);
        s.i32(b);
        s.i32(c);
        s.bbyte(d);
        s.f32(e);
    }
};

struct GfxCmdSetRenderTargetsImpl
{
    const void* color[8] = {};
    const void* depth = nullptr;
    int32_t colorCount = 0;
    int32_t mipLevel = 0;
    int32_t cubeFace = 0;
    int32_t depthSlice = 0;
    int32_t flags = 0;
    uint8_t colorLoad[8] = {};
    uint8_t colorStore[8] = {};
    uint8_t depthActions[2] = {}; // load, store
    template <class S> void Transfer(S& s)
    {
        s.align8();
        for (const void*& p : color)
            s.p8(p);
        s.p8(depth);
        s.i32(colorCount);
        s.i32(mipLevel);
        s.i32(cubeFace);
        s.i32(depthSlice);
        s.i32(flags);
        s.raw(colorLoad, 8);
        s.raw(colorStore, 8);
        s.raw(depthActions, 2);
    }
};

struct GfxCmdSetRenderSurfaceFlags
{
    const void* surface = nullptr;
    int32_t flags = 0;
    template <class S> void Transfer(S& s)
    {
        s.align8();
        s.p8(surface);
        s.i32(flags);
        s.gap4();
    }
};

struct GfxCmdBeginRenderPassImpl
{
    struct SubPass
    {
        uint64_t inputCount = 0;
        GfxCmdData inputs = nullptr; // int32 each
        uint64_t colorCount = 0;
        GfxCmdData colors = nullptr; // int32 each
        bool readOnlyDepth = false;
    };
    uint64_t subPassCount = 0;
    SubPass subPasses[kGfxCmdMaxSubPasses];
    uint64_t attachmentCount = 0;
    GfxCmdData attachments = nullptr; // kGfxCmdAttachmentSize each
    int32_t depthIndex = 0;
    template <class S> void Transfer(S& s)
    {
        if (!s.a8Count(subPassCount, kGfxCmdMaxSubPasses))
            return;
        for (uint64_t i = 0; i < subPassCount; ++i)
        {
            SubPass& sub = subPasses[i];
            if (!s.a8Count(sub.inputCount, kGfxCmdMaxArray))
                return;
            s.run(sub.inputs, sub.inputCount * 4);
            if (!s.a8Count(sub.colorCount, kGfxCmdMaxArray))
                return;
            s.run(sub.colors, sub.colorCount * 4);
            s.bbyte(sub.readOnlyDepth);
        }
        if (!s.a8Count(attachmentCount, kGfxCmdMaxArray))
            return;
        if (attachmentCount != 0)
        {
            s.align8();
            s.run(attachments, attachmentCount * kGfxCmdAttachmentSize);
        }
        s.i32(depthIndex);
    }
};

// --- Textures ---

struct GfxCmdRegisterNativeTexture
{
    int32_t textureID = 0;
    uint64_t nativeTexture = 0;
    int32_t third = 0;
    template <class S> void Transfer(S& s)
    {
        s.align8();
        s.i32(textureID);
        s.gap4();
        s.p8(nativeTexture);
        s.i32(third);
        s.gap4();
    }
};

// Uploads: a block of int32 (before and after the size), then a data block
// of the size, by pointer when bit 0 of the argument at byPointerIndex is set.
struct GfxCmdUploadTexture2D
{
    int32_t first[2] = {};
    int32_t size = 0;
    int32_t rest[6] = {}; // arguments 5 to 10; bit 0 of argument 9 (rest[4]) means by pointer
    GfxCmdData bytes = nullptr;
    template <class S> void Transfer(S& s)
    {
        for (int32_t& v : first)
            s.i32(v);
        s.size32(size);
        for (int32_t& v : rest)
            s.i32(v);
        s.data(bytes, size > 0 ? uint64_t(size) : 0, (rest[4] & 1) != 0);
    }
};

struct GfxCmdUploadTextureSubData2D
{
    int32_t first = 0;
    int32_t size = 0;
    int32_t rest[6] = {}; // arguments 4 to 9
    GfxCmdData bytes = nullptr;
    template <class S> void Transfer(S& s)
    {
        s.i32(first);
        s.size32(size);
        for (int32_t& v : rest)
            s.i32(v);
        s.data(bytes, size > 0 ? uint64_t(size) : 0, false);
    }
};

struct GfxCmdUploadTextureCube
{
    int32_t first = 0;
    int32_t size = 0;
    int32_t rest[5] = {}; // arguments 4 to 8; argument 8 (rest[4]) bit 0 by pointer
    GfxCmdData bytes = nullptr;
    template <class S> void Transfer(S& s)
    {
        s.i32(first);
        s.size32(size);
        for (int32_t& v : rest)
            s.i32(v);
        s.data(bytes, size > 0 ? uint64_t(size) : 0, (rest[4] & 1) != 0);
    }
};

struct GfxCmdUploadTexture3D
{
    int32_t first = 0;
    int32_t size = 0;
    int32_t rest[6] = {}; // arguments 4 to 9; argument 9 (rest[5]) bit 0 by pointer
    GfxCmdData bytes = nullptr;
    template <class S> void Transfer(S& s)
    {
        s.i32(first);
        s.size32(size);
        for (int32_t& v : rest)
            s.i32(v);
        s.data(bytes, size > 0 ? uint64_t(size) : 0, (rest[5] & 1) != 0);
    }
};

struct GfxCmdUploadTexture2DArray
{
    int32_t first = 0;
    uint64_t elementSize = 0;
    int32_t rest[6] = {}; // arguments 4 to 9: argument 6 (rest[2]) the element count, argument 9 (rest[5]) bit 0 by pointer
    GfxCmdData bytes = nullptr;
    template <class S> void Transfer(S& s)
    {
        s.align8();
        s.i32(first);
        s.gap4();
        s.p8Size(elementSize);
        s.i32(rest[0]);
        s.i32(rest[1]);
        s.factor32(rest[2]);
        s.i32(rest[3]);
        s.i32(rest[4]);
        s.i32(rest[5]);
        const uint64_t elements = rest[2] > 0 ? uint64_t(rest[2]) : 0;
        s.data(bytes, elementSize * elements, (rest[5] & 1) != 0);
    }
};

struct GfxCmdUploadTextureCubeArray
{
    int32_t first = 0;
    uint64_t faceSize = 0;
    int32_t rest[5] = {}; // arguments 4 to 8: argument 5 (rest[1]) the cube count, argument 8 (rest[4]) bit 0 by pointer
    GfxCmdData bytes = nullptr;
    template <class S> void Transfer(S& s)
    {
        s.align8();
        s.i32(first);
        s.gap4();
        s.p8Size(faceSize);
        s.i32(rest[0]);
        s.factor32(rest[1]);
        s.i32(rest[2]);
        s.i32(rest[3]);
        s.i32(rest[4]);
        s.gap4();
        const uint64_t cubes = rest[1] > 0 ? uint64_t(rest[1]) : 0;
        s.data(bytes, faceSize * cubes * 6, (rest[4] & 1) != 0);
    }
};

struct GfxCmdUploadSparseTextureTile
{
    int32_t first[4] = {};
    int32_t size = 0; // 0 when no data is given
    int32_t seventh = 0;
    GfxCmdData bytes = nullptr;
    template <class S> void Transfer(S& s)
    {
        for (int32_t& v : first)
            s.i32(v);
        s.size32(size);
        s.i32(seventh);
        if (size > 0)
            s.data(bytes, uint64_t(size), false);
    }
};

struct GfxCmdGetSparseTextureTileSize
{
    int32_t args[5] = {};
    const void* result = nullptr; // two int32
    template <class S> void Transfer(S& s)
    {
        s.align8();
        for (int32_t& v : args)
            s.i32(v);
        s.gap4();
        s.p8(result);
    }
};

// --- Frames and presentation ---

struct GfxCmdPresentFrame
{
    bool signal = false;
    int32_t parameter = 0; // -1 from PresentBackBuffer
    uint32_t presentCount = 0;
    template <class S> void Transfer(S& s)
    {
        s.bbyte(signal);
        s.i32(parameter);
        s.u32(presentCount);
    }
};

// --- Immediate mode, readback ---

struct GfxCmdImmediateTexCoord
{
    int32_t unit = 0;
    float values[3] = {};
    template <class S> void Transfer(S& s)
    {
        s.i32(unit);
        for (float& v : values)
            s.f32(v);
    }
};

struct GfxCmdCaptureScreenshot
{
    int32_t args[4] = {};
    const void* pixels = nullptr;
    const void* result = nullptr; // bool
    template <class S> void Transfer(S& s)
    {
        s.align8();
        for (int32_t& v : args)
            s.i32(v);
        s.p8(pixels);
        s.p8(result);
    }
};

struct GfxCmdReadbackImage
{
    const void* image = nullptr;
    int32_t args[6] = {};
    const void* result = nullptr; // bool
    template <class S> void Transfer(S& s)
    {
        s.align8();
        s.p8(image);
        for (int32_t& v : args)
            s.i32(v);
        s.p8(result);
    }
};

struct GfxCmdGrabIntoRenderTexture
{
    const void* color = nullptr;
    const void* depth = nullptr;
    int32_t args[4] = {};
    template <class S> void Transfer(S& s)
    {
        s.align8();
        s.p8(color);
        s.p8(depth);
        for (int32_t& v : args)
            s.i32(v);
    }
};

struct GfxCmdSetBackBufferFromDisplaySurface
{
    const void* display = nullptr;
    const void* color = nullptr;
    const void* depth = nullptr;
    template <class S> void Transfer(S& s)
    {
        s.a8(display);
        s.a8(color);
        s.a8(depth);
    }
};

// --- Plug-ins and callbacks ---

#define GFX_CMD_PLUGIN(name) \
    struct GfxCmd##name \
    { \
        const void* pointer = nullptr; \
        uint8_t record[kGfxCmdPluginRecordSize] = {}; \
        template <class S> void Transfer(S& s) \
        { \
            s.a8(pointer); \
            s.align8(); \
            s.raw(record, kGfxCmdPluginRecordSize); \
        } \
    };
GFX_CMD_PLUGIN(UpdateTextureByPlugin)
GFX_CMD_PLUGIN(InvokePluginCustomBlit)
#undef GFX_CMD_PLUGIN

struct GfxCmdInvokeRenderCallback
{
    const void* callback = nullptr;
    int32_t eventID = 0;
    uint64_t size = 0;
    GfxCmdData data = nullptr; // the copied bytes, or with size 0 the caller's pointer
    template <class S> void Transfer(S& s)
    {
        s.a8(callback);
        s.i32(eventID);
        s.a8Size(size);
        if (size != 0)
            s.run(data, size);
        else
            s.a8(data);
    }
};

// --- Compute, random-write targets and procedural drawing ---

struct GfxCmdSetComputeBufferData
{
    int32_t bufferID = 0;
    uint64_t size = 0;
    uint64_t fourth = 0;
    GfxCmdData bytes = nullptr;
    template <class S> void Transfer(S& s)
    {
        s.i32(bufferID);
        s.a8Size(size);
        s.a8(fourth);
        s.chunked(bytes, size);
    }
};

struct GfxCmdGetComputeBufferData
{
    int32_t bufferID = 0;
    const void* destination = nullptr;
    uint64_t fourth = 0;
    uint64_t second = 0;
    template <class S> void Transfer(S& s)
    {
        s.i32(bufferID);
        s.a8(destination);
        s.a8(fourth);
        s.a8(second);
    }
};

struct GfxCmdCreateComputeProgram
{
    const void* program = nullptr;
    uint64_t size = 0;
    GfxCmdData source = nullptr;
    template <class S> void Transfer(S& s)
    {
        s.a8(program);
        s.a8Size(size);
        s.chunked(source, size);
    }
};

struct GfxCmdResolveComputeProgramResources
{
    const void* handleVariable = nullptr;
    uint64_t second = 0;
    const void* third = nullptr;
    const void* fourth = nullptr;
    bool fifth = false;
    template <class S> void Transfer(S& s)
    {
        s.align8();
        s.p8(handleVariable);
        s.p8(second);
        s.p8(third);
        s.p8(fourth);
        s.bbyte(fifth);
        s.gap4();
    }
};

#define GFX_CMD_CONSTANT_BUFFERS(name) \
    struct GfxCmd##name \
    { \
        int32_t count = 0; \
        const void* handles[kGfxCmdMaxConstantBuffers] = {}; \
        template <class S> void Transfer(S& s) \
        { \
            if (!s.count(count, kGfxCmdMaxConstantBuffers)) \
                return; \
            for (int32_t i = 0; i < count; ++i) \
                s.a8(handles[i]); \
        } \
    };
GFX_CMD_CONSTANT_BUFFERS(CreateComputeConstantBuffers)
GFX_CMD_CONSTANT_BUFFERS(DestroyComputeConstantBuffers)
#undef GFX_CMD_CONSTANT_BUFFERS

struct GfxCmdUpdateComputeConstantBuffers
{
    int32_t count = 0;
    int32_t third = 0;
    const void* handles[kGfxCmdMaxConstantBuffers] = {};
    int32_t values[kGfxCmdMaxConstantBuffers][3] = {}; // element i of arguments 6, 7 and 8
    uint64_t size = 0;
    GfxCmdData bytes = nullptr;
    template <class S> void Transfer(S& s)
    {
        if (!s.count(count, kGfxCmdMaxConstantBuffers))
            return;
        s.i32(third);
        for (int32_t i = 0; i < count; ++i)
        {
            s.a8(handles[i]);
            for (int32_t& v : values[i])
                s.i32(v);
        }
        s.a8Size(size);
        s.chunked(bytes, size);
    }
};

struct GfxCmdUpdateComputeResources
{
    // Per group: the count, then its packed records (12, 4, 16 and 24 bytes).
    int32_t counts[4] = {};
    GfxCmdData records[4] = {};
    template <class S> void Transfer(S& s)
    {
        static const uint32_t kRecordSizes[4] = {12, 4, 16, 24};
        for (int i = 0; i < 4; ++i)
        {
            if (!s.count(counts[i], kGfxCmdMaxArray))
                return;
            s.run(records[i], uint64_t(counts[i]) * kRecordSizes[i]);
        }
    }
};

struct GfxCmdDispatchComputeProgram
{
    const void* program = nullptr;
    int32_t groups[3] = {};
    template <class S> void Transfer(S& s)
    {
        s.a8(program);
        for (int32_t& v : groups)
            s.i32(v);
    }
};

struct GfxCmdDispatchComputeProgramIndirect
{
    const void* program = nullptr;
    int32_t args[2] = {};
    template <class S> void Transfer(S& s)
    {
        s.a8(program);
        s.i32(args[0]);
        s.i32(args[1]);
    }
};

struct GfxCmdDrawIndexedProceduralInstanced
{
    int32_t first = 0;
    const void* indexBuffer = nullptr;
    int32_t args[3] = {};
    template <class S> void Transfer(S& s)
    {
        s.i32(first);
        s.a8(indexBuffer);
        for (int32_t& v : args)
            s.i32(v);
    }
};

struct GfxCmdDrawIndexedProceduralIndirect
{
    int32_t first = 0;
    const void* indexBuffer = nullptr;
    int32_t args[2] = {};
    template <class S> void Transfer(S& s)
    {
        s.i32(first);
        s.a8(indexBuffer);
        s.i32(args[0]);
        s.i32(args[1]);
    }
};

// --- Names, displays and asynchronous uploads ---

struct GfxCmdSetTextureName
{
    int32_t textureID = 0;
    int32_t length = 0; // including the terminating zero
    GfxCmdData text = nullptr;
    template <class S> void Transfer(S& s)
    {
        s.i32(textureID);
        s.size32(length);
        s.run(text, length > 0 ? uint64_t(length) : 0);
    }
};

struct GfxCmdSyncAsyncResourceUpload
{
    int32_t first = 0;
    uint64_t second = 0;
    const void* third = nullptr;
    int32_t fourth = 0;
    template <class S> void Transfer(S& s)
    {
        s.i32(first);
        s.align8();
        s.p8(second);
        s.p8(third);
        s.i32(fourth);
    }
};

// --- Display lists ---

struct GfxCmdCallDisplayList
{
    const void* list = nullptr;
    // Not in the stream: the list's own patch counts (floats, vectors,
    // matrices, textures, buffers).
    uint32_t counts[5] = {};
    GfxCmdData values[5] = {};
    template <class S> void Transfer(S& s)
    {
        static const uint32_t kValueSizes[5] = {4, 16, 64, 12, 4};
        s.a8(list);
        s.externalCounts(counts, list);
        for (int i = 0; i < 5; ++i)
            if (counts[i] != 0)
                s.run(values[i], uint64_t(counts[i]) * kValueSizes[i]);
    }
};
