// The payload records of the command stream, one per kind, laid out byte for
// byte as the stream stores them. The recorder and the executor share them;
// the executor copies each payload out of the stream before reading it.
#pragma once

#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <cstddef>
#include <cstdint>

namespace RenderCommandRecords
{
// Sizes the three colour arrays of SetRenderTargetMulti. That record is 3 * 8 * 4 = 96 bytes of
// arrays plus seven 4-byte fields, 124 in all; another value here breaks the size assertion and
// the table entry that repeats it.
constexpr int kMaxColorTargets = 8;

struct DrawRenderer
{
    int32_t materialIndex;
    int16_t subMesh;
    int16_t pass;
    int32_t drawSetupIndex;
};
struct DrawMesh
{
    // These 64 bytes need only 4-byte alignment, so 4 + 2 + 2 + 4 + 4 more bytes end the record at
    // 80 without padding.
    Matrix4x4f matrix;
    int32_t materialIndex;
    int16_t subMesh;
    int16_t pass;
    int32_t sheetIndex;
    int32_t drawSetupIndex;
};
struct DrawProcedural
{
    Matrix4x4f matrix;
    int32_t materialIndex;
    int32_t pass;
    int32_t topology;
    int32_t vertexCount;
    int32_t instanceCount;
    int32_t sheetIndex;
};
struct DrawProceduralIndirect
{
    Matrix4x4f matrix;
    int32_t materialIndex;
    int32_t pass;
    int32_t topology;
    // A buffer word and an offset stand where DrawProcedural keeps its vertex and instance counts,
    // so both records take 88 bytes.
    uint32_t argsBuffer;
    uint32_t argsOffset;
    int32_t sheetIndex;
};
struct DrawMeshInstanced
{
    int32_t materialIndex;
    int16_t subMesh;
    int16_t pass;
    int32_t sheetIndex;
    int32_t drawSetupIndex;
};
struct DrawMeshInstancedIndirect
{
    int32_t materialIndex;
    int16_t subMesh;
    int16_t pass;
    uint32_t argsBuffer;
    uint32_t argsOffset;
    int32_t sheetIndex;
    int32_t drawSetupIndex;
};
// Followed by byteCount bytes of value.
struct SetComputeValueParam
{
    InstanceID computeShader;
    int32_t nameID;
    // Counts the bytes after the 12-byte head, so a reader must step over 12 + byteCount. A tail
    // of 5 ends at 17, which is off the 4-byte boundary that the shape table asks of most
    // payloads.
    int32_t byteCount;
};
struct SetComputeTextureParam
{
    InstanceID computeShader;
    int32_t kernel;
    int32_t nameID;
    InstanceID texture;
    int32_t type;
    int32_t tempNameID;
};
struct SetComputeBufferParam
{
    InstanceID computeShader;
    int32_t kernel;
    int32_t nameID;
    uint32_t buffer;
};
struct DispatchCompute
{
    InstanceID computeShader;
    int32_t kernel;
    int32_t x, y, z;
    uint32_t argsBuffer;
    uint32_t argsOffset;
};
struct CopyCounterValue
{
    // The record holds bare addresses: copying it into or out of the stream takes no reference, so
    // the buffers must still exist when the command is executed. The 8-byte pointers also raise
    // the alignment from 4 to 8.
    ComputeBuffer* source;
    ComputeBuffer* destination;
    int32_t destinationOffset;
    int32_t padding;
};
struct SetRenderTarget
{
    RenderTargetIdentifier target;
    int32_t mip;
    int32_t face;
    int32_t slice;
};
struct SetRenderTargetMulti
{
    int32_t colorCount;
    int32_t colorIndices[kMaxColorTargets];
    int32_t colorTypes[kMaxColorTargets];
    int32_t colorNameIDs[kMaxColorTargets];
    int32_t depthIndex;
    int32_t depthType;
    int32_t depthNameID;
    int32_t mip;
    int32_t face;
    int32_t slice;
};
struct SetRandomWriteTarget
{
    int32_t slot;
    int32_t renderTextureIndex;
};
struct SetRandomWriteTargetBuffer
{
    int32_t slot;
    uint8_t preserveCounter;
    // Brings the pointer to offset 8, as asserted below: 4 + 1 + 3.
    uint8_t padding[3];
    ComputeBuffer* buffer;
};
struct SetViewport
{
    int32_t x, y, width, height;
};
struct CopyTexture
{
    RenderTargetIdentifier source;
    int32_t sourceElement;
    int32_t sourceMip;
    int32_t sourceX;
    int32_t sourceY;
    int32_t width;
    int32_t height;
    RenderTargetIdentifier destination;
    int32_t destinationElement;
    int32_t destinationMip;
    int32_t destinationX;
    int32_t destinationY;
    int32_t mode;
};
struct Blit
{
    RenderTargetIdentifier source;
    RenderTargetIdentifier destination;
    int32_t materialIndex;
    int32_t pass;
    float scale[2];
    float offset[2];
};
struct ClearRenderTarget
{
    float color[4];
    uint32_t clearFlags;
    float depth;
    uint32_t stencil;
};
struct GetTemporaryRT
{
    int32_t nameID;
    // Embedded whole at offset 4. Its eleven 4-byte fields end at 48, where filterMode must start,
    // so a field added to the descriptor moves the rest and fails the offset assertion.
    RenderTextureDescriptor descriptor;
    int32_t filterMode;
    uint8_t defaultUsage;
    uint8_t padding[3];
};
struct ReleaseTemporaryRT
{
    int32_t nameID;
};
struct SetGlobalFloat
{
    int32_t nameID;
    float value;
};
struct SetGlobalVector
{
    int32_t nameID;
    float value[4];
};
struct SetGlobalMatrix
{
    int32_t nameID;
    Matrix4x4f value;
};
struct SetGlobalTexture
{
    int32_t nameID;
    RenderTargetIdentifier texture;
};
struct SetGlobalBuffer
{
    int32_t nameID;
    uint32_t buffer;
};
// Followed by count elements of 4, 16 or 64 bytes.
struct SetGlobalArray
{
    int32_t nameID;
    // Counts elements, not bytes, and the record does not say how large they are; the command's
    // kind does, through TailElementSize. Three vectors make a tail of 3 * 16 = 48 bytes.
    int32_t count;
};
struct SetShaderKeyword
{
    int32_t keyword;
    uint8_t enable;
    uint8_t padding[3];
};
struct SetViewProjectionMatrices
{
    Matrix4x4f projection;
    Matrix4x4f view;
    uint8_t setProjection;
    uint8_t setView;
    uint8_t padding[2];
};
struct SetGlobalDepthBias
{
    float bias;
    float slopeBias;
};
struct SetShadowSamplingMode
{
    RenderTargetIdentifier shadowMap;
    int32_t mode;
};
struct IssuePluginEvent
{
    void* callback;
    int32_t eventID;
    int32_t padding;
};
struct Reserved
{
    uint8_t bytes[8];
};
struct IssuePluginEventAndData
{
    void* callback;
    int32_t eventID;
    int32_t padding;
    void* data;
};
struct IssuePluginCustomBlit
{
    void* callback;
    int32_t command;
    PluginTextureIdentifier source;
    PluginTextureIdentifier destination;
    int32_t userData;
    int32_t argument;
    int32_t padding;
};
struct IssuePluginCustomTextureUpdate
{
    void* callback;
    int32_t first;
    int32_t second;
};

// A changed field stops the build here, before a recorder and an executor can disagree about the
// stored bytes. The sizes hold for 8-byte pointers; with 4-byte ones CopyCounterValue would come
// to 16 instead of 24.
static_assert(sizeof(DrawRenderer) == 12, "");
static_assert(sizeof(DrawMesh) == 80, "");
static_assert(sizeof(DrawProcedural) == 88, "");
static_assert(sizeof(DrawProceduralIndirect) == 88, "");
static_assert(sizeof(DrawMeshInstanced) == 16, "");
static_assert(sizeof(DrawMeshInstancedIndirect) == 24, "");
static_assert(sizeof(SetComputeValueParam) == 12, "");
static_assert(sizeof(SetComputeTextureParam) == 24, "");
static_assert(sizeof(SetComputeBufferParam) == 16, "");
static_assert(sizeof(DispatchCompute) == 28, "");
static_assert(sizeof(CopyCounterValue) == 24 && alignof(CopyCounterValue) == 8, "");
static_assert(sizeof(SetRenderTarget) == 24, "");
static_assert(sizeof(SetRenderTargetMulti) == 124, "");
static_assert(sizeof(SetRandomWriteTarget) == 8, "");
static_assert(sizeof(SetRandomWriteTargetBuffer) == 16 && offsetof(SetRandomWriteTargetBuffer, buffer) == 8, "");
static_assert(sizeof(SetViewport) == 16, "");
static_assert(sizeof(CopyTexture) == 68, "");
static_assert(sizeof(Blit) == 48, "");
static_assert(sizeof(ClearRenderTarget) == 28, "");
static_assert(sizeof(GetTemporaryRT) == 56 && offsetof(GetTemporaryRT, filterMode) == 48, "");
static_assert(sizeof(SetGlobalMatrix) == 68, "");
static_assert(sizeof(SetGlobalTexture) == 16, "");
static_assert(sizeof(SetViewProjectionMatrices) == 132, "");
static_assert(sizeof(SetShadowSamplingMode) == 16, "");
static_assert(sizeof(IssuePluginEvent) == 16, "");
static_assert(sizeof(IssuePluginEventAndData) == 24 && offsetof(IssuePluginEventAndData, data) == 16, "");
static_assert(sizeof(IssuePluginCustomBlit) == 48 && offsetof(IssuePluginCustomBlit, userData) == 36, "");
static_assert(sizeof(IssuePluginCustomTextureUpdate) == 16, "");

// The alignment and fixed size of each kind's payload; kinds with a
// variable tail (6, 27 to 29) give their head's size.
struct PayloadShape
{
    uint8_t alignment;
    // One byte is enough while the largest head is 132; a record above 255 bytes would need a
    // wider type.
    uint8_t size;
};
// Indexed by the number of the command kind, so the entries must keep the order of that
// enumeration. Entry 15 has size 0, a kind without payload, and entry 6 is the 12-byte head of
// SetComputeValueParam. A record that changes size needs its entry changed by hand, because the
// assertions above do not read this table.
constexpr PayloadShape kPayloadShapes[kRenderCommandTypeCount] = {
    {4, 12}, {4, 80}, {4, 88}, {4, 88}, {4, 16}, {4, 24}, {4, 12}, {4, 24}, {4, 16}, {4, 28},
    {8, 24}, {4, 24}, {4, 124}, {4, 8}, {8, 16}, {4, 0}, {4, 16}, {4, 68}, {4, 48}, {4, 28},
    {4, 56}, {4, 4}, {4, 8}, {4, 20}, {4, 68}, {4, 16}, {4, 8}, {4, 8}, {4, 8}, {4, 8},
    {4, 8}, {4, 132}, {4, 8}, {4, 16}, {8, 16}, {8, 8}, {8, 8}, {8, 24}, {8, 48}, {8, 16}};

// The element size of the variable tail of kind (0 for fixed kinds).
inline int TailElementSize(int kind)
{
    switch (kind)
    {
    // The head already counts bytes here, so the factor is 1.
    case kRenderCommandSetComputeValueParam: return 1;
    case kRenderCommandSetGlobalFloatArray: return 4;
    case kRenderCommandSetGlobalVectorArray: return 16;
    case kRenderCommandSetGlobalMatrixArray: return 64;
    default: return 0;
    }
}

inline size_t AlignUp(size_t value, size_t alignment)
{
    // Works for powers of two only, since the mask clears the low bits: 13 with alignment 8 gives
    // 20 & ~7 = 16, and 16 stays 16. An alignment of 0 would make the mask 0 and return 0.
    return (value + alignment - 1) & ~(alignment - 1);
}
} // namespace RenderCommandRecords
