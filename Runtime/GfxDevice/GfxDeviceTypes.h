// Plain records and ids that the graphics device interface passes around:
// renderer ids, texture ids, buffers, render surfaces and target sets, state
// descriptions and draw ranges. Back ends extend the surface and buffer
// records with their own fields.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Utilities/Math/IntegerVectors.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The graphics API of a device. The shell's selected rendering API maps to
// these (OpenGL ES 2 to 8, OpenGL ES 3 to 11, Metal to 16, none to 4); 17 is a
// further level the OpenGL ES back end accepts. 4 is the null device, which
// keeps everything in memory and draws nothing.
enum GfxDeviceRenderer : int32_t
{
    kGfxRendererNull = 4,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererMetal = 16,
    kGfxRendererOpenGLES31 = 17,
};

// A device texture id: 0 is no texture.
struct TextureID
{
    uint32_t m_ID = 0;
    TextureID() = default;
    explicit TextureID(uint32_t id) : m_ID(id) {}
    bool IsValid() const { return m_ID != 0; }
    bool operator==(const TextureID& other) const { return m_ID == other.m_ID; }
    bool operator!=(const TextureID& other) const { return m_ID != other.m_ID; }
};

typedef uint32_t ComputeBufferID;

enum TextureDimension : int32_t
{
    kTexDimUnknown = -1,
    kTexDimNone = 0,
    kTexDimAny = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCUBE = 4,
    kTexDim2DArray = 5,
    kTexDimCubeArray = 6,
};

// A program stage, numbered as the serialized pass numbers its programs:
// every six-entry array of programs, parameter layouts or values handed to
// a device is indexed by it, so a pass's arrays reach the device as they
// stand. Slot 0 holds no program; the binding calls (SetTextures and the
// Metal buffer bindings) take it for compute work.
enum ShaderType : int32_t
{
    kShaderNone = 0,
    kShaderCompute = 0,
    kShaderVertex = 1,
    kShaderFragment = 2,
    kShaderGeometry = 3,
    kShaderHull = 4,
    kShaderDomain = 5,
    kShaderTypeCount = 6,
};

// Bits of GfxDevice::Clear.
enum GfxClearFlags : uint32_t
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7,
};


struct ColorRGBAf;

// ---- Buffers -------------------------------------------------------------

enum GfxBufferTarget : int32_t
{
    kGfxBufferTargetVertex = 0,
    kGfxBufferTargetIndex = 1,
    kGfxBufferTargetCompute = 2,
};

enum GfxBufferMode : int32_t
{
    kGfxBufferModeImmutable = 0,
    kGfxBufferModeDynamic = 1,
    kGfxBufferModeStreamOut = 2,
};

// Bits of GfxBufferDesc::flags.
enum GfxBufferFlags : uint32_t
{
    // A flag of the buffer's creator, handed on with the description as it
    // was given (meshes pass their creator-set buffer flag).
    kGfxBufferFlagCreator = 1u << 0,
    // A vertex buffer that GPU skinning also writes; such buffers carry an id
    // from GfxDevice::NewBufferID.
    kGfxBufferFlagSkinWritable = 1u << 1,
};

struct GfxBufferDesc
{
    size_t size = 0;
    GfxBufferTarget target = kGfxBufferTargetVertex;
    GfxBufferMode mode = kGfxBufferModeImmutable;
    uint32_t stride = 0;
    uint32_t flags = 0;
    // 0 unless kGfxBufferFlagSkinWritable is set.
    uint32_t id = 0;
};

// A device buffer. Every live buffer of a device is linked into the device's
// buffer list (GfxDevice::LinkBuffer) by the back end that made it.
class GfxBuffer
{
public:
    explicit GfxBuffer(const GfxBufferDesc& desc) : m_Desc(desc) {}
    virtual ~GfxBuffer() {}
    GfxBuffer(const GfxBuffer&) = delete;
    GfxBuffer& operator=(const GfxBuffer&) = delete;

    const GfxBufferDesc& GetDesc() const { return m_Desc; }
    size_t GetBufferSize() const { return m_Desc.size; }
    GfxBufferTarget GetTarget() const { return m_Desc.target; }

protected:
    GfxBufferDesc m_Desc;

private:
    friend class GfxDevice;
    // The device's buffer list: a ring through a head that the device owns.
    GfxBuffer* m_ListPrev = nullptr;
    GfxBuffer* m_ListNext = nullptr;
};

struct VertexStreamSource
{
    GfxBuffer* buffer = nullptr;
    uint32_t stride = 0;
};

struct DrawBuffersRange
{
    GfxPrimitiveType topology = kPrimitiveTriangles;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t instanceCount = 0;
    // Index of the first instance (instanced draws of a run inside a batch).
    uint32_t baseInstance = 0;
};

// The three constant streams for vertex channels a mesh lacks.
enum GfxDefaultVertexBufferType : int32_t
{
    // Two words per vertex, 0xFFFFFFFF then 0: white vertex colours.
    kDefaultVertexBufferColor = 0,
    // 0x00FF0000 then 0x000000FF: a packed normal and tangent.
    kDefaultVertexBufferNormalTangent = 1,
    // Seven floats 0, 0, -1, 1, 0, 0, -1: normal (0, 0, -1), tangent (1, 0, 0, -1).
    kDefaultVertexBufferFull = 2,
    kDefaultVertexBufferTypeCount = 3,
};

// ---- Render surfaces and targets ----------------------------------------

enum RenderSurfaceFlags : uint32_t
{
    // Set by the device when the platform creation failed; the surface is
    // still handed out. (Code that knows 0x40 as a placeholder without a
    // texture reads it through this meaning.)
    kSurfaceCreateFailed = 0x40,
    kSurfaceCreateMemoryless = 0x2000,
};

// The base part of every back end's surface record (the whole record is
// RenderSurfaceStructMemorySize bytes). Allocated zeroed by the device.
struct RenderSurfaceBase
{
    TextureID textureID;
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t samples;
    uint32_t flags;
    int32_t format;
    uint8_t loadAction;
    uint8_t storeAction;
    bool colorSurface;
    bool backBuffer;
};

struct RenderSurfaceHandle
{
    RenderSurfaceBase* object = nullptr;
    RenderSurfaceHandle() = default;
    explicit RenderSurfaceHandle(RenderSurfaceBase* surface) : object(surface) {}
    bool IsValid() const { return object != nullptr; }
};

enum RenderTargetFlags : int32_t
{
    kRenderTargetReadOnlyDepth = 0x40,
};

struct RenderTargetSetup
{
    enum { kMaxColorSurfaces = 8 };
    RenderSurfaceBase* color[kMaxColorSurfaces] = {};
    RenderSurfaceBase* depth = nullptr;
    int32_t colorCount = 0;
    int32_t mipLevel = 0;
    int32_t cubemapFace = -1;
    int32_t depthSlice = 0;
    int32_t flags = 0;
    uint8_t colorLoadAction[kMaxColorSurfaces] = {};
    uint8_t colorStoreAction[kMaxColorSurfaces] = {};
    uint8_t depthLoadAction = 0;
    uint8_t depthStoreAction = 0;
};

// A render pass: attachments, then subpasses that name them by index.
enum RenderPassLoadAction : int32_t
{
    kRenderPassLoad = 0,
    kRenderPassClear = 1,
    kRenderPassDontCare = 2,
};

enum RenderPassStoreAction : int32_t
{
    kRenderPassStore = 0,
    kRenderPassDontStore = 3,
};

struct RenderPassAttachment
{
    RenderSurfaceBase* surface = nullptr;
    int32_t loadAction = kRenderPassLoad;
    int32_t storeAction = kRenderPassStore;
    // RGBA for colour; depth and stencil for the depth attachment.
    float clearColor[4] = {0, 0, 0, 0};
    float clearDepth = 1.0f;
    uint32_t clearStencil = 0;
    // Bits 0..19 depth slice, 20..27 mip level, 28..31 cube face.
    uint32_t target = 0;
};

struct RenderPassSubpass
{
    std::vector<int32_t> inputAttachments;
    std::vector<int32_t> colorAttachments;
    bool readOnlyDepth = false;
};

struct RenderPassSetup
{
    std::vector<RenderPassAttachment> attachments;
    std::vector<RenderPassSubpass> subpasses;
    int32_t depthAttachment = -1;
};

// ---- Render state descriptions ------------------------------------------
// Descriptions are plain bytes so that a device can cache one state object
// per distinct description.

struct GfxBlendState
{
    uint8_t srcBlend = 1, dstBlend = 0, srcBlendAlpha = 1, dstBlendAlpha = 0;
    uint8_t blendOp = 0, blendOpAlpha = 0, renderTargetWriteMask = 15, alphaToMask = 0;
};

struct GfxDepthState
{
    uint8_t depthWrite = 1;
    uint8_t depthFunc = 4;
};

struct GfxStencilState
{
    uint8_t stencilEnable = 0, readMask = 0xFF, writeMask = 0xFF, padding = 0;
    uint8_t stencilFuncFront = 8, stencilPassOpFront = 0, stencilFailOpFront = 0, stencilZFailOpFront = 0;
    uint8_t stencilFuncBack = 8, stencilPassOpBack = 0, stencilFailOpBack = 0, stencilZFailOpBack = 0;
};

struct GfxRasterState
{
    int32_t cullMode = 2;
    int32_t depthBias = 0;
    float slopeScaledDepthBias = 0.0f;
    uint8_t depthClip = 1, padding[3] = {};
};

// The cached state objects a device hands out: the description it was made
// from (the back end may keep more behind it).
struct DeviceBlendState
{
    GfxBlendState sourceState;
};
struct DeviceDepthState
{
    GfxDepthState sourceState;
};
struct DeviceStencilState
{
    GfxStencilState sourceState;
};
struct DeviceRasterState
{
    GfxRasterState sourceState;
};

struct GfxTextureSamplingParams
{
    int32_t filterMode = 1;
    int32_t wrapU = 0, wrapV = 0, wrapW = 0;
    int32_t anisoLevel = 1;
    float mipBias = 0.0f;
};

// One texture binding of SetTextures.
struct GfxTextureParam
{
    TextureID textureID;
    int32_t bindPoint = 0;
    int32_t samplerBindPoint = -1;
    TextureDimension dimension = kTexDim2D;
};


// Classes of the subsystems above the device that it only passes through.
class GpuProgram;
class GpuProgramParameters;
class ShaderPropertySheet;
class DynamicVBO;
class VertexDeclaration;
struct VertexChannelsLayout;
class ComputeProgram;
class SharedMeshData;
class SharedTextureData;
class SharedObjectBase;
class GPUSkinPoseBuffer;
namespace ShaderLab
{
class SubProgram;
}
