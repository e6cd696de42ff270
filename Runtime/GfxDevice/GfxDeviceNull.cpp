/*
 * Implements a graphics device that rasterizes nothing but keeps what it is given in ordinary
 * memory. Buffers, textures and render surfaces each own or share a block of bytes, so uploads,
 * clears, resolves and readbacks have results that can be inspected, while draw calls only feed
 * the frame statistics. Target-setting calls fill m_ActiveColor and m_ActiveDepth, which Clear and
 * ReadbackImage then work on. Pixel blocks are shared between aliased surfaces through an owner
 * count, and destroying a surface also unbinds it. The graphics caps have to be in place before a
 * surface is created, because the size limit is read from them.
 */
#include "Runtime/GfxDevice/GfxDeviceNull.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/CPUDynamicVBO.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/Internal/DeviceStateRecords.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The null device's surface record: the shared part, then the pixels. The
// pixels follow a 16-byte header holding how many records share them, since
// an alias shares its source's pixels.
struct NullRenderSurface
{
    // Has to stay the first member: the device receives RenderSurfaceBase pointers and casts them
    // to this struct, which works because both start at the same address.
    RenderSurfaceBase base;
    // Points past the header, not at the start of the allocation, so freeing has to step back by
    // kPixelHeaderBytes. Null when creation failed or the surface was destroyed.
    uint8_t* pixels;
    // Size of the pixels without the header; zero whenever pixels is null.
    size_t pixelBytes;
};

// Equal to the 16-byte alignment requested for the block, so the pixels behind the header are
// 16-byte aligned too.
const size_t kPixelHeaderBytes = 16;

// Returns the count by reference so callers can raise or lower it in place. The pointer must be a
// non-null pixels value from CreateSurfacePixels; any other address has no header in front of it.
int32_t& PixelOwners(uint8_t* pixels)
{
    return *reinterpret_cast<int32_t*>(pixels - kPixelHeaderBytes);
}

// Four bytes per pixel for colour (RGBA8) and depth (a 32-bit float).
const size_t kBytesPerPixel = 4;

// A buffer whose contents live in m_Bytes. The device casts each GfxBuffer it is handed to this
// type without a check, so buffers from another device must not be passed in.
class NullBuffer : public GfxBuffer
{
public:
    explicit NullBuffer(const GfxBufferDesc& desc) : GfxBuffer(desc), m_Bytes(kMemGfxDevice) {}
    dynamic_array<uint8_t> m_Bytes;
    bool m_Writing = false;
};

// The file and line logged are those of this helper, not of the caller, which is why a message
// should say which operation failed.
void LogNullDeviceError(const char* message)
{
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

uint8_t ToByte(float value)
{
    // Written as a negated comparison so that NaN, which compares false with everything, also
    // gives 0 and does not reach lround.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    // Rounds to the nearest step instead of truncating: 0.5 becomes 127.5 and is stored as 128.
    return static_cast<uint8_t>(std::lround(value * 255.0f));
}

// Topology to primitive count, as the frame statistics count them.
uint32_t PrimitiveCount(GfxPrimitiveType topology, uint32_t count)
{
    // Incomplete primitives are dropped by the integer divisions, and strips too short for one
    // primitive give 0 instead of wrapping below zero. Seven triangle-list indices make 2
    // triangles, five strip indices make 3.
    switch (topology)
    {
    case kPrimitiveTriangles: return count / 3;
    case kPrimitiveTriangleStrip: return count >= 2 ? count - 2 : 0;
    // Each complete quad counts as two triangles. The division comes first, so 10 indices give 10
    // / 4 = 2 quads and thus 4 triangles.
    case kPrimitiveQuads: return count / 4 * 2;
    case kPrimitiveLines: return count / 2;
    case kPrimitiveLineStrip: return count >= 1 ? count - 1 : 0;
    case kPrimitivePoints: return count;
    }
    return 0;
}

} // namespace

GraphicsCaps GfxDeviceNull::GetDefaultCaps()
{
    GraphicsCaps caps;
    caps.rendererString = "Null Device";
    caps.vendorString = "Dorod";
    caps.driverVersionString = "1.0";
    caps.fixedVersionString = "NULL 1.0";
    caps.driverLibraryString = "n/a";
    caps.maxTextureSize = 4096;
    caps.maxCubeMapSize = 4096;
    caps.maxRenderTextureSize = 4096;
    caps.usesOpenGLDepth = false;
    caps.usesReversedDepth = false;
    caps.hasMemorylessSurfaces = false;
    // Every render-texture format renders and textures of any size upload,
    // so that temporaries and non-power-of-two targets can be made here.
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = true;
    caps.npotSupport = 2;
    caps.npotRenderTextureSupport = 2;
    return caps;
}

GfxDeviceNull::GfxDeviceNull(const GraphicsCaps* caps, int backBufferWidth, int backBufferHeight)
    : GfxThreadableDevice(kMemGfxDevice)
{
    m_Renderer = kGfxRendererNull;
    // It runs behind the render thread like any threadable back end, but
    // passes keep binding it with SetShadersMainThread (their values are
    // not used here), so it does not ask for prepared values.
    m_IsThreadable = false;
    // Must come before the back buffers are made below, since CreateSurfacePixels checks their
    // size against maxRenderTextureSize from these caps.
    GetGraphicsCaps() = caps != nullptr ? *caps : GetDefaultCaps();

    // The display's surfaces, as a shell would hand them over.
    NullRenderSurface color = {};
    // A requested size of zero or less becomes 1, because CreateSurfacePixels refuses empty
    // surfaces.
    color.base.width = std::max(1, backBufferWidth);
    color.base.height = std::max(1, backBufferHeight);
    color.base.depth = 1;
    color.base.samples = 1;
    color.base.colorSurface = true;
    NullRenderSurface depth = color;
    depth.base.colorSurface = false;
    // These records are locals; the call copies their shared part into records the device
    // allocates, so nothing points at them afterwards. The class name in front makes it plain that
    // no derived override runs during construction.
    GfxDeviceNull::SetBackBufferColorDepthSurface(&color.base, &depth.base);
    m_Viewport.width = color.base.width;
    m_Viewport.height = color.base.height;
}

GfxDeviceNull::~GfxDeviceNull()
{
    GfxDeviceNull::EndGeometryJobFrame();
    ReleaseDynamicVBO();
    DeleteDefaultVertexBuffers();
    // Buffers a caller never deleted die with the device.
    dynamic_array<GfxBuffer*> buffers(kMemTempAlloc);
    // The pointers are gathered first because DeleteBuffer unlinks each buffer, which would change
    // the list while it is being walked.
    ForEachLinkedBuffer([&](GfxBuffer* buffer) { buffers.push_back(buffer); });
    for (GfxBuffer* buffer : buffers)
        DeleteBuffer(buffer);
    for (RenderSurfaceBase* surface : {GetBackBufferColorSurface(), GetBackBufferDepthSurface()})
    {
        if (surface == nullptr)
            continue;
        // Pixels go before the record, since the pointer to them is stored inside the record that
        // the next call frees.
        DestroyRenderSurfacePlatform(surface);
        DeallocRenderSurface(surface);
    }
    m_BackBufferColor = m_BackBufferDepth = nullptr;
    DeleteDeviceStates(m_BlendStates);
    DeleteDeviceStates(m_DepthStates);
    DeleteDeviceStates(m_StencilStates);
    DeleteDeviceStates(m_RasterStates);
    // The native pointers registered by UploadTexture2D are addresses of records in m_Textures, so
    // the registrations are withdrawn before the map goes away with the device.
    for (auto& entry : m_Textures)
        UnregisterNativeTexture(TextureID(entry.first));
}

void GfxDeviceNull::SetInvalidState(bool invalid, bool recovers)
{
    // Simulates a lost device. With recovers set, the next HandleInvalidState call clears the
    // loss; without it, the device stays invalid until this is called again.
    m_Invalid = invalid;
    m_Recovers = recovers;
}

bool GfxDeviceNull::HandleInvalidState()
{
    // Returns true when the device is usable. A recoverable loss is cleared and reported as usable
    // within the same call, so the caller does not see a false in between.
    if (m_Invalid && m_Recovers)
        m_Invalid = false;
    return !m_Invalid;
}

int GfxDeviceNull::GetLiveBufferCount() const
{
    // Counts by walking the linked list, so it covers buffers from creation in CreateBuffer until
    // DeleteBuffer unlinks them.
    int count = 0;
    ForEachLinkedBuffer([&](GfxBuffer*) { ++count; });
    return count;
}

// ---- Frame ------------------------------------------------------------------

void GfxDeviceNull::BeginFrame()
{
    SetInsideFrame(true);
    m_Transforms.GetFrameState().stateDirty = true;
    ++m_FrameCount;
}

void GfxDeviceNull::EndFrame()
{
    SetInsideFrame(false);
    m_Transforms.GetFrameState().stateDirty = true;
}

// ---- State -------------------------------------------------------------------

DeviceBlendState* GfxDeviceNull::CreateBlendState(const GfxBlendState& state)
{
    // Like the other three state creators, this keeps its results in a container of its own, which
    // the destructor empties with DeleteDeviceStates. Callers therefore must not delete the
    // returned state.
    return FindOrMakeDeviceState(m_BlendStates, state);
}

DeviceDepthState* GfxDeviceNull::CreateDepthState(const GfxDepthState& state)
{
    return FindOrMakeDeviceState(m_DepthStates, state);
}

DeviceStencilState* GfxDeviceNull::CreateStencilState(const GfxStencilState& state)
{
    return FindOrMakeDeviceState(m_StencilStates, state);
}

DeviceRasterState* GfxDeviceNull::CreateRasterState(const GfxRasterState& state)
{
    return FindOrMakeDeviceState(m_RasterStates, state);
}

void GfxDeviceNull::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    // The state pointer is kept here, while the reference value goes through the setter so that it
    // is stored apart from the state object.
    m_StencilState = state;
    SetCurrentStencilRef(stencilRef);
}

void GfxDeviceNull::SetUserBackfaceMode(bool enable)
{
    m_Transforms.GetFrameState().userBackfaceMode = enable;
    m_Transforms.GetFrameState().stateDirty = true;
}

void GfxDeviceNull::SetCullModeOverride(int cullMode)
{
    m_Transforms.GetFrameState().cullModeOverride = cullMode;
    m_Transforms.GetFrameState().stateDirty = true;
}

void GfxDeviceNull::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    // Setting a rectangle also switches the scissor test on; there is no separate enable step
    // here.
    m_ScissorEnabled = true;
}

// ---- Textures and programs -----------------------------------------------------

void GfxDeviceNull::SetTextures(ShaderType stage, int count, const GfxTextureParam* textures)
{
    // The stage is used as an array index below, so it is checked first. A count of zero with a
    // null list is valid and unbinds the stage's textures.
    if (stage < 0 || stage >= kShaderTypeCount || count < 0 || (count > 0 && textures == nullptr))
    {
        LogNullDeviceError("SetTextures: invalid shader stage or texture list");
        return;
    }
    dynamic_array<GfxTextureParam>& bound = m_BoundTextures[stage];
    // Each call replaces the stage's whole list, so textures from an earlier, longer list do not
    // remain bound.
    bound.clear();
    for (int i = 0; i < count; ++i)
        bound.push_back(textures[i]);
}

const GfxTextureParam* GfxDeviceNull::GetBoundTextures(ShaderType stage, int& count) const
{
    if (stage < 0 || stage >= kShaderTypeCount)
    {
        count = 0;
        return nullptr;
    }
    count = static_cast<int>(m_BoundTextures[stage].size());
    // Points into the device's own list, so the result is good only until the next SetTextures for
    // the same stage.
    return m_BoundTextures[stage].data();
}

void GfxDeviceNull::SetTextureParams(TextureID texture, TextureDimension, const GfxTextureSamplingParams& params)
{
    // Sampling settings for an id that was not uploaded are dropped silently; no record is made
    // for them.
    auto it = m_Textures.find(texture.m_ID);
    if (it != m_Textures.end())
        it->second.sampling = params;
}

void GfxDeviceNull::ApplyShaderProperties(const ShaderPropertySheet&)
{
}

void GfxDeviceNull::SetShadersMainThread(GpuProgram* const programs[kShaderTypeCount],
                                         const GpuProgramParameters* const[kShaderTypeCount],
                                         const ShaderPropertySheet*, const ShaderPropertySheet*)
{
    // Every slot is overwritten, and a null array unbinds all stages. The parameters and property
    // sheets are ignored because no shader runs here.
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
        m_ActivePrograms[stage] = programs != nullptr ? programs[stage] : nullptr;
}

void GfxDeviceNull::SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                         const GpuProgramParameters* const[kShaderTypeCount],
                                         const uint8_t* const[kShaderTypeCount])
{
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
        m_ActivePrograms[stage] = programs != nullptr ? programs[stage] : nullptr;
}

// The arrays a pass hands over are indexed by ShaderType; slot 0 (compute
// for the binding calls) never holds a program.
bool GfxDeviceNull::IsShaderActive(ShaderType stage) const
{
    return stage >= kShaderVertex && stage < kShaderTypeCount && m_ActivePrograms[stage] != nullptr;
}

void GfxDeviceNull::DestroySubProgram(ShaderLab::SubProgram*)
{
}

void GfxDeviceNull::DestroyGpuProgram(GpuProgram* program)
{
    // Active slots are cleared before the base class handles the program, so IsShaderActive cannot
    // report a destroyed program as bound.
    for (GpuProgram*& active : m_ActivePrograms)
        if (active == program)
            active = nullptr;
    GfxDevice::DestroyGpuProgram(program);
}

// ---- Buffers and drawing ---------------------------------------------------------

GfxBuffer* GfxDeviceNull::CreateBuffer(const GfxBufferDesc& desc)
{
    NullBuffer* buffer = new NullBuffer(desc);
    // Contents start as zeros, so reading a buffer that was not written gives defined bytes.
    buffer->m_Bytes.resize_initialized(desc.size, 0);
    // A failed allocation shows up as a size that did not change to the requested one. The buffer
    // is linked only after this check, so it can be deleted here without unlinking.
    if (buffer->m_Bytes.size() != desc.size)
    {
        LogNullDeviceError("CreateBuffer: out of memory for the buffer's bytes");
        delete buffer;
        return nullptr;
    }
    LinkBuffer(buffer);
    return buffer;
}

void GfxDeviceNull::UpdateBuffer(GfxBuffer* buffer, const void* data, size_t size)
{
    if (buffer == nullptr || (data == nullptr && size != 0))
    {
        LogNullDeviceError("UpdateBuffer: no buffer or no data");
        return;
    }
    NullBuffer& nullBuffer = static_cast<NullBuffer&>(*buffer);
    // Writes start at byte 0. A smaller update is fine and leaves the tail as it was; a larger one
    // is refused whole, not cut short.
    if (size > nullBuffer.m_Bytes.size())
    {
        LogNullDeviceError("UpdateBuffer: more data than the buffer holds; the buffer is left unchanged");
        return;
    }
    if (size != 0)
        std::memcpy(nullBuffer.m_Bytes.data(), data, size);
}

void* GfxDeviceNull::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (buffer == nullptr)
        return nullptr;
    NullBuffer& nullBuffer = static_cast<NullBuffer&>(*buffer);
    const size_t total = nullBuffer.m_Bytes.size();
    // The subtraction is done after offset is known to be within total, so neither test can wrap.
    // With 100 bytes, offset 60 and size 50, 50 > 40 refuses the range; offset + size could
    // overflow for huge values.
    if (offset > total || size > total - offset)
    {
        LogNullDeviceError("BeginBufferWrite: the range lies outside the buffer");
        return nullptr;
    }
    nullBuffer.m_Writing = true;
    // The caller writes straight into the kept bytes, so there is no staging copy to flush and
    // EndBufferWrite needs neither the size nor the data.
    return nullBuffer.m_Bytes.data() + offset;
}

void GfxDeviceNull::EndBufferWrite(GfxBuffer* buffer, size_t)
{
    if (buffer != nullptr)
        static_cast<NullBuffer&>(*buffer).m_Writing = false;
}

void GfxDeviceNull::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnlinkBuffer(buffer);
    // The default streams may refer to this buffer; they are reset so that none keeps a pointer to
    // freed memory.
    for (GfxBuffer*& stream : m_DefaultVertexBuffers)
        if (stream == buffer)
            stream = nullptr;
    // Deleted through its real type so that m_Bytes is released with it.
    delete static_cast<NullBuffer*>(buffer);
}

const dynamic_array<uint8_t>& GfxDeviceNull::GetBufferBytes(const GfxBuffer& buffer)
{
    return static_cast<const NullBuffer&>(buffer).m_Bytes;
}

void GfxDeviceNull::DrawBuffers(GfxBuffer*, const VertexStreamSource*, int, const DrawBuffersRange* ranges,
                                int rangeCount, VertexDeclaration*)
{
    // Checked before BeforeDrawCall, so a refused draw changes no statistics and the before and
    // after hooks stay paired.
    if (rangeCount < 0 || (rangeCount > 0 && ranges == nullptr))
    {
        LogNullDeviceError("DrawBuffers: invalid draw ranges");
        return;
    }
    BeforeDrawCall();
    GfxDeviceStats::DrawStats& stats = m_Stats.GetDrawStats();
    // One draw call is counted per invocation, even with zero ranges, while batches grow by one
    // for each range.
    ++stats.drawCalls;
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        // An instance count of zero means a plain, non-instanced draw, so it counts as one
        // instance.
        const uint32_t instances = range.instanceCount == 0 ? 1 : range.instanceCount;
        // An index count of zero marks a non-indexed range, whose primitives come from its
        // vertices instead.
        const uint32_t count = range.indexCount != 0 ? range.indexCount : range.vertexCount;
        // Example: 36 indices as a triangle list, 24 vertices and 3 instances add 3 * 12 = 36
        // primitives and 3 * 24 = 72 vertices. Lines and points land in the triangle counters as
        // well.
        const uint32_t primitives = instances * PrimitiveCount(range.topology, count);
        ++stats.batches;
        stats.triangles += primitives;
        stats.trianglesSecond += primitives;
        stats.vertices += instances * range.vertexCount;
    }
    AfterDrawCall();
}

void GfxDeviceNull::DrawBuffersCached(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                      const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration)
{
    GfxDeviceNull::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration);
}

// ---- Surfaces and targets -----------------------------------------------------------

size_t GfxDeviceNull::RenderSurfaceStructMemorySize(bool) const
{
    // Surface records need room for the pixel fields behind the shared part, because the methods
    // here cast to NullRenderSurface and write them.
    return sizeof(NullRenderSurface);
}

bool GfxDeviceNull::TakeSurfaceFailure()
{
    // Zero lets creation succeed, a positive value fails that many creations, and a negative value
    // fails every one since it is not counted down. With 2, two creations fail and the third goes
    // through.
    if (m_FailSurfaceCreations == 0)
        return false;
    if (m_FailSurfaceCreations > 0)
        --m_FailSurfaceCreations;
    return true;
}

bool GfxDeviceNull::CreateSurfacePixels(RenderSurfaceBase* surface, bool injectFaults)
{
    NullRenderSurface* record = reinterpret_cast<NullRenderSurface*>(surface);
    // Cleared before anything can fail, so a record whose creation failed can still be passed to
    // DestroyRenderSurfacePlatform or GetSurfaceBytes.
    record->pixels = nullptr;
    record->pixelBytes = 0;
    // Back buffers pass false here, so they neither fail on purpose nor use up one of the
    // requested failures.
    if (injectFaults && TakeSurfaceFailure())
        return false;
    const int maxSize = GetGraphicsCaps().maxRenderTextureSize;
    // Depth and sample counts below 1 are treated as 1 for the size; the record itself keeps the
    // value it was given.
    const int depth = surface->depth < 1 ? 1 : surface->depth;
    const int samples = surface->samples < 1 ? 1 : surface->samples;
    if (surface->width <= 0 || surface->height <= 0 || surface->width > maxSize || surface->height > maxSize ||
        depth > 2048 || samples > 8)
    {
        LogNullDeviceError("Render surface size is not supported by the device");
        return false;
    }
    // Each factor is widened before multiplying, so the product is not formed in int. A 256 x 256
    // surface with depth 1 and 4 samples takes 256 * 256 * 4 * 4 = 1,048,576 bytes, plus the
    // header.
    const size_t bytes = static_cast<size_t>(surface->width) * static_cast<size_t>(surface->height) *
                         static_cast<size_t>(depth) * static_cast<size_t>(samples) * kBytesPerPixel;
    // Asks for null on exhaustion so that the failure can be returned to the caller as false.
    uint8_t* block = static_cast<uint8_t*>(MemoryAllocate(bytes + kPixelHeaderBytes, 16, m_MemLabel,
                                                          kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (block == nullptr)
        return false;
    record->pixels = block + kPixelHeaderBytes;
    // The creating surface is the first owner. AliasRenderSurfacePlatform adds one, and
    // DestroyRenderSurfacePlatform frees the block when the count reaches zero.
    PixelOwners(record->pixels) = 1;
    std::memset(record->pixels, 0, bytes);
    record->pixelBytes = bytes;
    return true;
}

bool GfxDeviceNull::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int)
{
    return CreateSurfacePixels(surface, true);
}

bool GfxDeviceNull::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int)
{
    return CreateSurfacePixels(surface, true);
}

void GfxDeviceNull::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    NullRenderSurface* record = reinterpret_cast<NullRenderSurface*>(surface);
    // The null test comes first because a failed surface has no header to count down. With one
    // alias the count is 2, so the first destroy leaves the block alive and the second frees it,
    // in either order.
    if (record->pixels != nullptr && --PixelOwners(record->pixels) == 0)
        MemoryFree(record->pixels - kPixelHeaderBytes, m_MemLabel);
    // Resetting the record makes a second destroy harmless to the owner count.
    record->pixels = nullptr;
    record->pixelBytes = 0;
    // Bound slots are emptied so that Clear and ReadbackImage do not reach a destroyed surface.
    // m_ActiveColorCount is left alone, so a slot below the count may be null.
    for (int i = 0; i < RenderTargetSetup::kMaxColorSurfaces; ++i)
        if (m_ActiveColor[i] == surface)
            m_ActiveColor[i] = nullptr;
    if (m_ActiveDepth == surface)
        m_ActiveDepth = nullptr;
}

void GfxDeviceNull::AliasRenderSurfacePlatform(RenderSurfaceBase* surface, TextureID)
{
    // The record is a copy of its source's: it shares the source's pixels.
    NullRenderSurface* record = reinterpret_cast<NullRenderSurface*>(surface);
    // Without this the first of the sharing surfaces to be destroyed would free pixels the other
    // still uses. A source without pixels has nothing to count.
    if (record != nullptr && record->pixels != nullptr)
        ++PixelOwners(record->pixels);
}

const uint8_t* GfxDeviceNull::GetSurfaceBytes(const RenderSurfaceBase* surface, size_t* size)
{
    // Accepts null and then gives a null pointer and size 0, which callers rely on instead of
    // checking the surface themselves.
    const NullRenderSurface* record = reinterpret_cast<const NullRenderSurface*>(surface);
    if (size != nullptr)
        *size = record != nullptr ? record->pixelBytes : 0;
    return record != nullptr ? record->pixels : nullptr;
}

void GfxDeviceNull::SetBackBufferColorDepthSurface(const RenderSurfaceBase* color, const RenderSurfaceBase* depth)
{
    // Only the shared part of a record handed in is read (a shell passes
    // plain records); the device's copies get pixels of their own.
    struct Slot
    {
        const RenderSurfaceBase* source;
        // A reference to the device member, so assigning it in the loop updates m_BackBufferColor
        // or m_BackBufferDepth directly.
        RenderSurfaceBase*& copy;
        bool colorSurface;
    } slots[] = {{color, m_BackBufferColor, true}, {depth, m_BackBufferDepth, false}};
    for (Slot& slot : slots)
    {
        // A null source leaves that back buffer as it is, so colour and depth can be replaced
        // separately.
        if (slot.source == nullptr)
            continue;
        // An existing record is reused at the same address, so pointers to the back buffer held
        // elsewhere stay valid across a resize. Its old pixels are released first, which also
        // unbinds it.
        if (slot.copy == nullptr)
            slot.copy = AllocRenderSurface(slot.colorSurface);
        else
            DestroyRenderSurfacePlatform(slot.copy);
        if (slot.copy == nullptr)
            continue;
        std::memcpy(static_cast<void*>(slot.copy), slot.source, sizeof(RenderSurfaceBase));
        // Set again after the copy, which overwrote every shared field with the source's values.
        slot.copy->colorSurface = slot.colorSurface;
        slot.copy->backBuffer = true;
        // A failure is recorded in the flags and the record stays, with null pixels, so clears and
        // reads of it have nothing to touch.
        if (!CreateSurfacePixels(slot.copy, false))
            slot.copy->flags |= kSurfaceCreateFailed;
    }
    // Binds the back buffer at start-up and again after a replacement unbound it above. A user
    // target in slot 0, or a setup with several colour targets, is left in place.
    if (m_ActiveColor[0] == nullptr && m_ActiveColorCount <= 1)
    {
        m_ActiveColor[0] = m_BackBufferColor;
        m_ActiveColorCount = m_BackBufferColor != nullptr ? 1 : 0;
    }
    if (m_ActiveDepth == nullptr)
        m_ActiveDepth = m_BackBufferDepth;
}

RenderSurfaceBase* GfxDeviceNull::GetActiveRenderColorSurface(int index) const
{
    if (index < 0 || index >= m_ActiveColorCount)
        return nullptr;
    return m_ActiveColor[index];
}

void GfxDeviceNull::SetRenderTargetsImpl(const RenderTargetSetup& setup)
{
    m_ActiveColorCount = setup.colorCount;
    // Slots past the count are nulled so that no pointer from an earlier, larger setup remains.
    for (int i = 0; i < RenderTargetSetup::kMaxColorSurfaces; ++i)
        m_ActiveColor[i] = i < setup.colorCount ? setup.color[i] : nullptr;
    m_ActiveDepth = setup.depth;
}

void GfxDeviceNull::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    size_t sourceSize = 0, destinationSize = 0;
    const uint8_t* from = GetSurfaceBytes(source.object, &sourceSize);
    uint8_t* to = const_cast<uint8_t*>(GetSurfaceBytes(destination.object, &destinationSize));
    // Surfaces that alias each other return the same pointer and need no copy; memcpy on
    // overlapping memory would be undefined. The smaller size bounds the copy for both blocks.
    if (from != nullptr && to != nullptr && from != to)
        std::memcpy(to, from, std::min(sourceSize, destinationSize));
}

void GfxDeviceNull::DiscardContents(RenderSurfaceHandle&)
{
}

void GfxDeviceNull::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t)
{
    if (clearFlags & kGfxClearColor)
    {
        // Stored in r, g, b, a byte order, the layout that ReadPixels hands out as RGBA32.
        const uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
        for (int i = 0; i < m_ActiveColorCount; ++i)
        {
            size_t size = 0;
            uint8_t* pixels = const_cast<uint8_t*>(GetSurfaceBytes(m_ActiveColor[i], &size));
            // Fills the whole block, so every slice and sample is cleared. An empty slot gives
            // null pixels and is skipped.
            for (size_t offset = 0; pixels != nullptr && offset + 4 <= size; offset += 4)
                std::memcpy(pixels + offset, rgba, 4);
        }
    }
    if ((clearFlags & kGfxClearDepth) && m_ActiveDepth != nullptr)
    {
        size_t size = 0;
        uint8_t* pixels = const_cast<uint8_t*>(GetSurfaceBytes(m_ActiveDepth, &size));
        // The float's bytes are copied unchanged, with no range clamping. The stencil value is
        // ignored because the surfaces keep no stencil data.
        for (size_t offset = 0; pixels != nullptr && offset + 4 <= size; offset += 4)
            std::memcpy(pixels + offset, &depth, 4);
    }
}

bool GfxDeviceNull::ReadPixels(const RenderSurfaceBase* surface, int left, int bottom, int width, int height,
                               uint8_t* out, int stride)
{
    size_t size = 0;
    const uint8_t* pixels = GetSurfaceBytes(surface, &size);
    // The null test has to come first: it also covers a null surface, which the later tests read.
    // The bounds subtract instead of adding so large values cannot overflow; on a surface 100
    // wide, a width of 30 allows left up to 70.
    if (pixels == nullptr || out == nullptr || width <= 0 || height <= 0 || left < 0 || bottom < 0 ||
        left > surface->width - width || bottom > surface->height - height || stride < width * 4)
    {
        LogNullDeviceError("Reading pixels outside the render target, or into no memory");
        return false;
    }
    for (int row = 0; row < height; ++row)
    {
        // Rows are packed without padding and read from bottom upwards. On a surface 64 wide, with
        // bottom 2, left 5 and row 1, the offset is (3 * 64 + 5) * 4 = 788.
        const size_t from = (static_cast<size_t>(bottom + row) * surface->width + left) * kBytesPerPixel;
        // Only width * 4 bytes of each output row are written; padding up to the stride keeps its
        // contents.
        std::memcpy(out + static_cast<size_t>(row) * stride, pixels + from, static_cast<size_t>(width) * 4);
    }
    return true;
}

bool GfxDeviceNull::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    // Reads the back buffer whatever targets are bound, unlike ReadbackImage, which reads colour
    // slot 0. The output rows are tightly packed.
    return ReadPixels(GetBackBufferColorSurface(), left, bottom, width, height, rgba32, width * 4);
}

bool GfxDeviceNull::ReadbackImage(uint8_t* destination, int stride, int left, int bottom, int width, int height,
                                  int format)
{
    // The surfaces hold RGBA8: a destination of another texture format would
    // take 4 bytes a pixel where its own pixels are narrower or wider.
    if (format != 4)
    {
        LogNullDeviceError("ReadbackImage: the null device reads back into RGBA32 (texture format 4) only");
        return false;
    }
    return ReadPixels(GetActiveRenderColorSurface(0), left, bottom, width, height, destination, stride);
}

void GfxDeviceNull::GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int)
{
}

// ---- Textures ---------------------------------------------------------------------

namespace
{
bool CopyTextureBytes(dynamic_array<uint8_t>& bytes, const uint8_t* data, size_t dataSize)
{
    // Null data is accepted with a size of zero, which leaves an empty list: a texture can be
    // declared without contents.
    if (data == nullptr && dataSize != 0)
        return false;
    bytes.resize_uninitialized(dataSize);
    // As with buffers, an unchanged size reveals a failed allocation, and copying then would run
    // past the list.
    if (bytes.size() != dataSize)
        return false;
    if (dataSize != 0)
        std::memcpy(bytes.data(), data, dataSize);
    return true;
}
} // namespace

void GfxDeviceNull::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data,
                                    size_t dataSize, int width, int height, int format, int mipCount, uint32_t, int)
{
    if (!texture.IsValid() || width < 0 || height < 0)
    {
        LogNullDeviceError("UploadTexture2D: invalid texture id or size");
        return;
    }
    // Makes the record on first upload and reuses it later. The sampling settings are not touched
    // below, so they survive a new upload.
    TextureRecord& record = m_Textures[texture.m_ID];
    record.dimension = dimension;
    record.width = width;
    record.height = height;
    record.depth = 1;
    record.format = format;
    record.mipCount = mipCount;
    if (!CopyTextureBytes(record.bytes, data, dataSize))
        LogNullDeviceError("UploadTexture2D: the texture data could not be kept");
    // The registered pointer is the record's address, the same one GetNativeTexturePointer
    // returns.
    RegisterNativeTexture(texture, &record);
}

void GfxDeviceNull::UploadTextureSubData2D(TextureID texture, const uint8_t* data, size_t dataSize, int mipLevel,
                                           int x, int y, int width, int height, int, int)
{
    // Only the top mip can be updated; any other level is refused along with unknown ids and empty
    // rectangles.
    auto it = m_Textures.find(texture.m_ID);
    if (it == m_Textures.end() || data == nullptr || mipLevel != 0 || x < 0 || y < 0 || width <= 0 || height <= 0)
    {
        LogNullDeviceError("UploadTextureSubData2D: unknown texture or invalid rectangle");
        return;
    }
    TextureRecord& record = it->second;
    // Kept bytes are addressed as tightly packed rows of the top mip; a
    // rectangle or data that does not fit is refused whole.
    if (record.width <= 0 || record.height <= 0 || x > record.width - width || y > record.height - height)
    {
        LogNullDeviceError("UploadTextureSubData2D: the rectangle lies outside the texture");
        return;
    }
    const size_t pixelSize = record.bytes.size() / (static_cast<size_t>(record.width) * record.height);
    const size_t rowBytes = static_cast<size_t>(width) * pixelSize;
    // A pixel size of zero means that fewer bytes are kept than the texture has pixels, as when it
    // was uploaded without data.
    if (pixelSize == 0 || dataSize < rowBytes * height)
    {
        LogNullDeviceError("UploadTextureSubData2D: not enough data for the rectangle");
        return;
    }
    for (int row = 0; row < height; ++row)
    {
        // With 4-byte pixels and a texture 8 wide, a rectangle at x 2, y 3 starts at (3 * 8 + 2) *
        // 4 = 104.
        const size_t to = ((static_cast<size_t>(y) + row) * record.width + x) * pixelSize;
        std::memcpy(record.bytes.data() + to, data + row * rowBytes, rowBytes);
    }
}

void GfxDeviceNull::UploadTextureCube(TextureID texture, const uint8_t* data, size_t dataSize, int, int size,
                                      int format, int mipCount, uint32_t uploadFlags, int colorSpace)
{
    UploadTexture2D(texture, kTexDimCUBE, data, dataSize, size, size, format, mipCount, uploadFlags, colorSpace);
}

void GfxDeviceNull::UploadTexture3D(TextureID texture, const uint8_t* data, size_t dataSize, int width, int height,
                                    int depth, int format, int mipCount, uint32_t uploadFlags)
{
    UploadTexture2D(texture, kTexDim3D, data, dataSize, width, height, format, mipCount, uploadFlags, 0);
    auto it = m_Textures.find(texture.m_ID);
    // Set after the shared upload, which writes a depth of 1 into the record.
    if (it != m_Textures.end())
        it->second.depth = depth;
}

void GfxDeviceNull::DeleteTexture(TextureID texture)
{
    // Unregisters only if a record was erased, so deleting an unknown or already deleted id does
    // nothing.
    if (m_Textures.erase(texture.m_ID) != 0)
        UnregisterNativeTexture(texture);
}

void* GfxDeviceNull::GetNativeTexturePointer(TextureID texture)
{
    auto it = m_Textures.find(texture.m_ID);
    return it != m_Textures.end() ? &it->second : nullptr;
}

// Gives null for an unknown id, but a pointer to an empty list for a known texture that has no
// data, so callers can tell the two apart.
const dynamic_array<uint8_t>* GfxDeviceNull::GetTextureBytes(TextureID texture) const
{
    auto it = m_Textures.find(texture.m_ID);
    return it != m_Textures.end() ? &it->second.bytes : nullptr;
}

DynamicVBO* GfxDeviceNull::CreateDynamicVBO()
{
    // Geometry goes into plain memory; draws are counted like any other.
    return new CPUDynamicVBO(*this);
}
