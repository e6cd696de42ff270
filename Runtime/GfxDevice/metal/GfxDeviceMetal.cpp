/*
 * Implements the graphics device on Metal: it creates the device, fills the capability tables,
 * runs the frame cycle, tracks render state and shader constants, and passes textures, surfaces
 * and readback on to helper functions. State setters mostly record a value and raise a dirty flag.
 * Shader constants are laid out as one group in a ring when programs are bound, and BeforeDrawCall
 * completes them for a draw. A write can move the group to a new place, so the ring's generation
 * is compared with the last bound one to decide whether buffers must be bound again. Frames are
 * limited by a semaphore that CommitFrame takes and the GPU's completion handler gives back.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalClearShader.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/Graphics/TextureFormat.h"

#include "Platform/EAGL/EAGLShell.h"
#include "Platform/Metal/MetalShell.h"
#include "Runtime/GfxDevice/BuiltinConstantBufferNames.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/Internal/DeviceStateRecords.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace
{
// Shared by the whole process and reset by InitCaps; until that has run it holds the default
// values.
GraphicsCapsMetal s_GraphicsCapsMetal;

// The Metal feature sets the capabilities ask about.
enum : uint32_t
{
    kFeatureSetFamily1v3 = 5,
    kFeatureSetFamily2v1 = 1,
    kFeatureSetFamily3v1 = 4,
    kFeatureSetFamily3v2 = 7,
};

// Just the device name is lowered, so vendor must be given in lower case: "Apple A8 GPU" matches
// "apple" but would not match "Apple".
bool NameContains(const std::string& name, const char* vendor)
{
    std::string lower(name);
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which bytes above 127 would become where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(vendor) != std::string::npos;
}

// Runs as the context's commit callback; the constructor registers it with the device as user,
// which is what makes the cast valid.
void DropConstantBlockOnCommit(void* user)
{
    // The committed block is no longer bound; the next write carries the
    // group into a new block.
    static_cast<GfxDeviceMetal*>(user)->GetConstantRing().EndFrame();
}
} // namespace

GraphicsCapsMetal& GetGraphicsCapsMetal()
{
    return s_GraphicsCapsMetal;
}

// ---- Creation ----------------------------------------------------------------

GfxDevice* CreateGfxDeviceMetal()
{
    const bool classes = LoadMetalClasses();
    DorodInitMainScreenRendering();
    mtl::Device* device = DorodGetMetalDevice();
    if (device == nullptr)
        return nullptr;
    // Every descriptor is made from the looked-up classes: without one of
    // them the device cannot work.
    if (!classes)
    {
        MetalConsolePrintf("the Metal framework lacks descriptor classes; no Metal device is made\n");
        return nullptr;
    }
    // The global device must be set before the object is built, because the constructor and its
    // member initializers read it through GetMetalDevice(). If no object can be made, the global
    // is cleared again below.
    SetMetalDevice(device);
    GfxDeviceMetal::InitCaps(device);
    GfxDeviceMetal* metal = NewGfxDevice<GfxDeviceMetal>();
    if (metal == nullptr)
        SetMetalDevice(nullptr);
    return metal;
}

namespace
{
// Has the signature the factory table wants. The renderer argument is ignored, as the function is
// registered for kGfxRendererMetal alone.
GfxDevice* CreateGfxDeviceMetalForRenderer(GfxDeviceRenderer)
{
    return CreateGfxDeviceMetal();
}

// Lets GetMetalCurrentCommandBuffer, which gets no device, find the context. Set near the end of
// the constructor; the destructor clears it if it still names the device being destroyed, so a
// device made later keeps its entry.
GfxDeviceMetal* s_CurrentMetalDevice = nullptr;
} // namespace

// The plug-in table is registered with the factory, whatever renderer is
// chosen later (and so this object file always brings its registration).
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"

void InstallGfxDeviceFactoryMetal()
{
    SetGfxDeviceFactory(kGfxRendererMetal, &CreateGfxDeviceMetalForRenderer);
    RegisterMetalPluginInterface();
    // Behind a threaded client every command runs in a pool of its own.
    GfxDeviceWorker::SetAutoreleasePoolHooks({&mtl::AutoreleasePoolPush, &mtl::AutoreleasePoolPop});
}

// Takes back the factory entry and the pool hooks. The plug-in interface registration is left as
// it is.
void RemoveGfxDeviceFactoryMetal()
{
    SetGfxDeviceFactory(kGfxRendererMetal, nullptr);
    GfxDeviceWorker::SetAutoreleasePoolHooks({nullptr, nullptr});
}

// Gives the caller a borrowed pointer, or null when there is no device or no open command buffer.
mtl::CommandBuffer* GetMetalCurrentCommandBuffer()
{
    if (s_CurrentMetalDevice == nullptr)
        return nullptr;
    mtl::CommandBuffer* commandBuffer = s_CurrentMetalDevice->GetCommandContext().GetCommandBuffer();
    if (commandBuffer == nullptr)
        return nullptr;
    // Retain with Autorelease keeps the command buffer valid until the caller's autorelease pool
    // drains, even if the context commits it and drops its own reference before that. The caller
    // must retain it to hold it longer.
    commandBuffer->Retain();
    commandBuffer->Autorelease();
    return commandBuffer;
}

// ---- Capabilities --------------------------------------------------------------

void GfxDeviceMetal::InitCaps(mtl::Device* device)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    GraphicsCapsMetal& metal = s_GraphicsCapsMetal;
    // Starts from defaults so that no flag of an earlier device survives. The general caps get no
    // such reset: they are overwritten field by field, and fields not named here keep their value.
    metal = GraphicsCapsMetal();
    const std::string& name = device->Name();
    ConsolePrintf("Initializing Metal device caps: %s\n", name.c_str());

    // Family 1 version 3 is asked first, as the system does, and not used.
    device->SupportsFeatureSet(kFeatureSetFamily1v3);
    const bool f2 = device->SupportsFeatureSet(kFeatureSetFamily2v1);
    const bool f3 = device->SupportsFeatureSet(kFeatureSetFamily3v1);
    const bool f3b = device->SupportsFeatureSet(kFeatureSetFamily3v2);

    metal.isAMD = NameContains(name, "amd");
    metal.isApple = NameContains(name, "apple");
    metal.isIntel = NameContains(name, "intel");
    metal.isNVIDIA = NameContains(name, "nvidia");
    caps.rendererString = name.c_str();
    caps.vendorString = "Apple";
    caps.driverVersionString = "Metal";
    caps.fixedVersionString = "Metal";
    caps.driverLibraryString = "Metal";

    caps.shaderCaps = 0xCFF7u | (f2 ? 0x200000u : 0u);
    caps.videoMemoryMB = static_cast<float>(DorodGetGraphicsMemoryMB());
    caps.maxAnisoLevel = 16;
    caps.maxTexUnits = 31;
    caps.maxTextureSize = 4096;
    caps.maxCubeMapSize = 4096;
    caps.maxRenderTextureSize = 4096;
    caps.maxTextureArraySlices = 2048;
    caps.maxMRTs = f2 ? 8 : 4;
    caps.maxRandomWriteTargets = 8;
    caps.copyTextureSupport = 31;

    const int iosVersion = DorodGetIOSVersionNumber();
    metal.memorylessAllowed = iosVersion > 99999;
    caps.hasMemorylessSurfaces = metal.memorylessAllowed;
    metal.hasDepthResolve = f3;
    metal.hasStoreAndMultisampleResolve = f3b;
    metal.hasIndirectDraws = f3;
    metal.hasDeferredStoreActions = false;
    metal.neitherFamily3 = !f3 && !f3b;
    // When set, the front and back stencil faces depend on the winding, which is why a change of
    // the projection's inversion also makes the depth-stencil state dirty.
    metal.stencilFacesSwappedByWinding = iosVersion < 80100;
    // These methods and the usage property are looked up in the running framework, because older
    // systems may lack them and sending an unknown selector raises an exception.
    metal.hasSetVertexBufferOffset =
        mtl::ProtocolHasInstanceMethod("MTLRenderCommandEncoder", "setVertexBufferOffset:atIndex:");
    metal.hasTextureViewLevelsSlices =
        mtl::ProtocolHasInstanceMethod("MTLTexture", "newTextureViewWithPixelFormat:textureType:levels:slices:");
    metal.hasTextureUsage = mtl::ClassHasProperty(GetMetalClass(kMetalClassTextureDescriptor), "usage");
    metal.gpuFamily2 = f2;
    caps.metalHasFullFeatureFamily = f2;

    // Texture formats sampled, by the engine's texture format numbers.
    auto sampled = [&](int first, int last, bool value) {
        // Both ends are included: sampled(48, 59, f2) sets twelve entries. Numbers outside the
        // ranges listed below, such as 23 or 28, keep the value they already had.
        for (int f = first; f <= last; ++f)
            caps.supportsTextureFormat[f] = value;
    };
    sampled(1, 9, true);
    sampled(13, 22, true);
    sampled(30, 33, true);
    sampled(41, 47, true);
    sampled(62, 63, true);
    sampled(48, 59, f2);
    sampled(10, 12, false);
    sampled(24, 27, false);
    // Render-texture formats.
    auto renderable = [&](int first, int last, bool value) {
        for (int f = first; f <= last; ++f)
            caps.supportsRenderTextureFormat[f] = value;
    };
    renderable(0, 6, true);
    renderable(8, 8, true);
    renderable(10, 19, true);
    renderable(22, 25, true);
    renderable(26, 27, f3b);

    // Sample counts 1..32: a device that cannot be asked takes them all.
    uint64_t mask = 0;
    const bool canAsk = device->RespondsToSelector("supportsTextureSampleCount:");
    // Bit n stands for n samples, so bit 0 stays clear. A device that takes 1, 2 and 4 samples
    // gets 2 + 4 + 16 = 0x16. The 64-bit shift is needed because bit 32 does not fit into 32 bits.
    for (uint32_t n = 1; n <= 32; ++n)
        if (!canAsk || device->SupportsTextureSampleCount(n))
            mask |= uint64_t(1) << n;
    metal.sampleCountMask = mask;
    // The device is asked about sample counts without a format, so each entry gets the same mask.
    for (uint64_t& entry : caps.supportedSampleCounts)
        entry = mask;

    // The values that are the same on every Metal device.
    caps.fixedCapsWords[0] = 134;
    caps.fixedCapsWords[2] = 1;
    caps.fixedCapsWords[3] = 1;
    metal.fixedPair[0] = 2;
    metal.fixedPair[1] = 2;
    // Textures and render textures of any size (full support).
    caps.npotSupport = metal.fixedPair[0];
    caps.npotRenderTextureSupport = metal.fixedPair[1];
    // Depth shadow maps with comparison sampling, soft filtering.
    caps.useNativeShadowmapFormat = true;
    caps.softShadowFiltering = true;
    static const int32_t kVertexFormatSupport[kGraphicsCapsVertexFormatCount] = {15, 14, 14, 14, 14, 14, 14,
                                                                                 14, 14, 14, 14, 15, 15};
    // The size comes from the local table, so caps.vertexFormatSupport must be at least as long.
    // If the count constant grew, the entries after the thirteen listed values would be copied as
    // zero.
    std::memcpy(caps.vertexFormatSupport, kVertexFormatSupport, sizeof kVertexFormatSupport);
    caps.gpuProgramTypes[0] = 23;
    caps.gpuProgramTypes[1] = 24;
    caps.gpuProgramTypeCount = 2;
    caps.hasClearPartialViewport = false;
    caps.usesOpenGLDepth = false;
}

// ---- Construction and destruction ----------------------------------------------

GfxDeviceMetal::GfxDeviceMetal()
    : m_Context(this), m_FrameSemaphore(4), m_TextureBindings(GetMetalDevice())
{
    // Order matters in this constructor: the scratch buffer must exist before the constant ring
    // that is built on it, and the device makes itself current before it announces itself to
    // plug-ins.
    InstallGpuProgramFactoryMetal();
    m_Renderer = kGfxRendererMetal;
    m_FramesInFlight = 4;
    m_MaxBufferedFrames = m_FramesInFlight;
    // One signal for each frame that may be in flight. CommitFrame takes one and the completion
    // handler returns it, which holds the CPU back when the GPU falls behind.
    for (int i = 0; i < m_FramesInFlight; ++i)
        m_FrameSemaphore.Signal(1);

    // The back-buffer records live as long as the device.
    m_BackBufferColorRecord = AllocRenderSurface(true);
    m_BackBufferDepthRecord = AllocRenderSurface(false);
    for (RenderSurfaceBase* record : {m_BackBufferColorRecord, m_BackBufferDepthRecord})
    {
        if (record == nullptr)
            continue;
        record->samples = 1;
        record->backBuffer = true;
    }
    // The device's own records stand in as the back buffer until other surfaces are set. The
    // destructor compares the pointers with the records to see whether they are still in use.
    m_BackBufferColor = m_BackBufferColorRecord;
    m_BackBufferDepth = m_BackBufferDepthRecord;

    m_ScratchBuffer = NewMetalObject<MetalScratchBuffer>(0, 0x400000u, 16u, 4u);
    m_Constants = NewMetalObject<MetalConstantRing>(m_ScratchBuffer);
    m_Constants->BeginFrameBlock();
    m_Context.SetCommitCallback(&DropConstantBlockOnCommit, this);
    ClearRandomWriteTargets();
    // Marks everything as not yet set, so the first draw sets all its state.
    InvalidateState();
    ResetFrameStats();

    static const float kOnes[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (mtl::Device* device = GetMetalDevice())
        m_ConstantColorBuffer = device->NewBuffer(kOnes, sizeof kOnes, 0);

    m_Stereo.Attach(m_Transforms, this, this);
    s_CurrentMetalDevice = this;
    // Sent last, when the members are ready and s_CurrentMetalDevice is set, so a plug-in can ask
    // for the current command buffer from inside the event.
    SendGfxDeviceEvent(GetMetalDevice(), kGfxRendererMetal, 0);
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    // A committed frame's completion handler signals this device's frame
    // semaphore from the GPU thread: let every committed buffer complete
    // before the device goes.
    mtl::WaitUntilGpuIdle();
    // Plug-ins are told while the context and the global device still exist, and after the GPU is
    // idle, so they can release their own Metal objects here.
    SendGfxDeviceEvent(nullptr, kGfxRendererMetal, 1);
    DestroyMetalClearShader(*this, m_ClearShader);
    m_ClearShader = nullptr;
    ReleaseDynamicVBO();
    DeleteDefaultVertexBuffers();
    m_VertexDeclarations.Clear();
    // The ring was built on the scratch buffer, so it goes first.
    DeleteMetalObject(m_Constants);
    m_Constants = nullptr;
    DeleteMetalObject(m_ScratchBuffer);
    m_ScratchBuffer = nullptr;
    // True here and false in BeginNextFrame: the GPU is idle by now, so no chunk has to be held
    // back for a frame still running.
    ReleaseDeferredChunks(true);
    DeleteDeviceStates(m_BlendStates);
    DeleteDeviceStates(m_DepthStates);
    DeleteDeviceStates(m_StencilStates);
    DeleteDeviceStates(m_RasterStates);
    m_PipelineCache.Clear();
    m_DepthStencilStates.clear();
    m_Context.ReleaseObjects();
    m_ConstantColorBuffer = nullptr;
    // The pointer is dropped if it names the device's own record, which is freed just below. A
    // surface set from outside does not belong to the device and is left alone.
    if (m_BackBufferColor == m_BackBufferColorRecord)
        m_BackBufferColor = nullptr;
    if (m_BackBufferDepth == m_BackBufferDepthRecord)
        m_BackBufferDepth = nullptr;
    DeallocRenderSurface(m_BackBufferColorRecord);
    DeallocRenderSurface(m_BackBufferDepthRecord);
    // Textures the engine never deleted (built-in ones live until the end)
    // go with the device.
    DeleteAllMetalTextureRecords();
    if (s_CurrentMetalDevice == this)
        s_CurrentMetalDevice = nullptr;
    SetMetalCommandQueue(nullptr);
    SetMetalDevice(nullptr);
}

// ---- State ---------------------------------------------------------------------

void GfxDeviceMetal::InvalidateState()
{
    // With the full-binding byte always set, only the stage 1 and 2
    // bindings are forgotten.
    for (int stage = 1; stage <= 2; ++stage)
        for (BufferBinding& binding : m_BufferBindings[stage])
            binding = BufferBinding();
    // Nothing that an earlier encoder was given can be relied on in a new one. The dirty flags and
    // the null pipelines make the next draw set these again rather than skip them as unchanged.
    m_RasterStateDirty = true;
    m_DepthStencilStateDirty = true;
    m_LastRenderPipeline = nullptr;
    m_LastComputePipeline = nullptr;
    m_Compute.ForgetPipeline();
    // -1 differs from real reference values, so the next SetStencilState gets past its early
    // return even with the same state object.
    m_StencilRef = -1;
    // A new encoder has none of the constant buffers bound.
    m_BoundConstantGeneration = ~0u;
}

// Marks the frame as begun and nothing more. Command buffers and the frame number move on in
// PresentBackBuffer, through CommitFrame and BeginNextFrame.
void GfxDeviceMetal::BeginFrame()
{
    SetInsideFrame(true);
    m_Transforms.GetFrameState().stateDirty = true;
}

void GfxDeviceMetal::EndFrame()
{
    SetInsideFrame(false);
    m_Transforms.GetFrameState().stateDirty = true;
}

// The open pass is closed first, since Metal does not allow a command buffer to be committed while
// an encoder is open. The statistics are filled before the frame number advances. The next frame's
// surfaces are asked for after DorodStartFrameRendering, so that they belong to the new frame.
void GfxDeviceMetal::PresentBackBuffer()
{
    CloseRenderPass();
    DorodFrameStats stats;
    FillDorodFrameStats(m_Stats, GetMetalFrameNumber(), stats);
    DorodPresentFrame(stats);
    DorodEndFrameRendering();
    CommitFrame();
    DorodStartFrameRendering();
    BeginNextFrame(DorodGetMainScreenSurface(), DorodGetMainScreenDepthSurface());
}

// Blocks while the allowed number of frames is still on the GPU, then commits the current command
// buffer with a handler that reports the frame as complete.
void GfxDeviceMetal::CommitFrame()
{
    m_FrameSemaphore.Wait();
    mtl::CommandBuffer* commandBuffer = m_Context.GetCommandBuffer();
    if (commandBuffer != nullptr)
    {
        // Copied now, because the handler runs later on another thread, when the global number has
        // already moved on. If frame 7 is committed here, 7 is what gets stored, even if the CPU
        // is recording frame 9 by then.
        const uint32_t frame = GetMetalFrameNumber();
        // The handler keeps this pointer into the device, which is why the destructor waits for
        // the GPU before anything is torn down. Metal wants completion handlers added before the
        // commit.
        MetalFrameSemaphore* semaphore = &m_FrameSemaphore;
        commandBuffer->AddCompletedHandler([frame, semaphore](mtl::CommandBuffer*) {
            StoreMetalCompletedFrame(frame);
            semaphore->Signal(1);
        });
    }
    else
        m_FrameSemaphore.Signal(1);
    // With no command buffer there is no handler to signal, so the slot was given back just above;
    // otherwise it would be lost and after a few such frames Wait would block for good.
    m_Context.Commit(0);
}

// Opens the next frame. Null for both surfaces keeps the present back buffer; otherwise both are
// replaced, even if one of them is null.
void GfxDeviceMetal::BeginNextFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // Comes first, so that whatever is stamped during the set-up below carries the new frame's
    // number.
    AdvanceMetalFrameNumber();
    m_Context.AcquireCommandBuffer();
    if (color != nullptr || depth != nullptr)
        GfxDevice::SetBackBufferColorDepthSurface(color, depth);
    // InitCaps sets hasDepthResolve from the family 3 query alone, so the flag can serve as the
    // family test here.
    const bool family3 = GetGraphicsCapsMetal().hasDepthResolve;
    for (RenderSurfaceBase* record : {m_BackBufferColor, m_BackBufferDepth})
    {
        if (record == nullptr)
            continue;
        record->loadAction = 1;
        if (family3)
            record->flags = 0;
    }
    // Target the back buffer: the pending actions go into the binding and
    // the pending load returns to "load".
    RenderTargetSetup setup;
    // The actions are copied into the setup before they are reset on the surface. In the other
    // order the new pass would load the old contents instead of following the action set above.
    setup.color[0] = m_BackBufferColor;
    setup.colorCount = m_BackBufferColor != nullptr ? 1 : 0;
    setup.depth = m_BackBufferDepth;
    setup.mipLevel = 0;
    setup.cubemapFace = -1;
    setup.depthSlice = 0;
    if (m_BackBufferColor != nullptr)
    {
        setup.colorLoadAction[0] = m_BackBufferColor->loadAction;
        setup.colorStoreAction[0] = m_BackBufferColor->storeAction;
        m_BackBufferColor->loadAction = 0;
    }
    if (m_BackBufferDepth != nullptr)
    {
        setup.depthLoadAction = m_BackBufferDepth->loadAction;
        m_BackBufferDepth->loadAction = 0;
    }
    SetActiveRenderTargets(setup, nullptr, nullptr, nullptr);
    // The scratch buffer moves to the new frame before the ring opens a block, because the ring is
    // built on it.
    if (m_ScratchBuffer != nullptr)
        m_ScratchBuffer->Update();
    m_Constants->BeginFrameBlock();
    ReleaseDeferredChunks(false);
}

void GfxDeviceMetal::Flush()
{
    // The pass has to be closed before the commit. This leaves the context without a fresh command
    // buffer; FinishRendering is the variant that acquires one so that encoding can go on.
    CloseRenderPass();
    m_Context.Commit(0);
}

void GfxDeviceMetal::FinishRendering()
{
    Flush();
    m_Context.AcquireCommandBuffer();
}

void GfxDeviceMetal::SetBackBufferColorDepthSurface(const RenderSurfaceBase* color, const RenderSurfaceBase* depth)
{
    // The base class stores the surfaces first, since the setup below reads them from the members.
    // An open pass still draws to the old surfaces, so it is closed before the targets change.
    GfxDevice::SetBackBufferColorDepthSurface(color, depth);
    CloseRenderPass();
    RenderTargetSetup setup;
    setup.color[0] = m_BackBufferColor;
    setup.colorCount = m_BackBufferColor != nullptr ? 1 : 0;
    setup.depth = m_BackBufferDepth;
    SetRenderTargetsImpl(setup);
}

int GfxDeviceMetal::GetDefaultRTFormat() const
{
    return DorodMetalWideColorGamutActive() ? 27 : 0;
}

RenderSurfaceBase* GfxDeviceMetal::GetActiveRenderColorSurface(int index) const
{
    // An index outside the active targets gives null: with one colour target, 0 is valid while -1
    // and 1 are not.
    return index >= 0 && index < m_ActiveTargets.colorCount ? m_ActiveTargets.color[index] : nullptr;
}

RenderSurfaceBase* GfxDeviceMetal::GetActiveRenderDepthSurface() const
{
    return m_ActiveTargets.depth;
}

int GfxDeviceMetal::GetActiveRenderTargetCount() const
{
    return m_ActiveTargets.colorCount;
}

DeviceBlendState* GfxDeviceMetal::CreateBlendState(const GfxBlendState& state)
{
    return FindOrMakeDeviceState(m_BlendStates, state);
}

DeviceDepthState* GfxDeviceMetal::CreateDepthState(const GfxDepthState& state)
{
    return FindOrMakeDeviceState(m_DepthStates, state);
}

DeviceStencilState* GfxDeviceMetal::CreateStencilState(const GfxStencilState& state)
{
    return FindOrMakeDeviceState(m_StencilStates, state);
}

DeviceRasterState* GfxDeviceMetal::CreateRasterState(const GfxRasterState& state)
{
    return FindOrMakeDeviceState(m_RasterStates, state);
}

void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    // Compares addresses, not contents. That is enough because state objects come from the Create
    // methods, which look in the device's tables before making a new one.
    if (state == m_RasterState)
        return;
    m_RasterState = state;
    m_RasterStateDirty = true;
}

void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    if (state == m_DepthState)
        return;
    m_DepthState = state;
    m_DepthStencilStateDirty = true;
}

void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    // Both parts must match. A new reference value with the same state object still has to reach
    // the encoder, so it counts as a change.
    if (state == m_StencilState && stencilRef == m_StencilRef)
        return;
    m_StencilState = state;
    m_StencilRef = stencilRef;
    SetCurrentStencilRef(stencilRef);
    m_DepthStencilStateDirty = true;
}

void GfxDeviceMetal::SetUserBackfaceMode(bool enable)
{
    if (enable == m_UserBackface)
        return;
    m_UserBackface = enable;
    m_Transforms.GetFrameState().stateDirty = true;
    m_RasterStateDirty = true;
}

void GfxDeviceMetal::SetCullModeOverride(int cullMode)
{
    if (cullMode == m_CullOverride)
        return;
    m_CullOverride = cullMode;
    m_Transforms.GetFrameState().stateDirty = true;
    m_RasterStateDirty = true;
}

void GfxDeviceMetal::SetWireframe(bool wireframe)
{
    if (wireframe == m_Wireframe)
        return;
    m_Wireframe = wireframe;
    m_RasterStateDirty = true;
}

void GfxDeviceMetal::SetOddNegativeScale(bool negative)
{
    // A mirrored object has its triangle winding reversed, so the raster state must be set again
    // or the wrong faces would be culled.
    if (negative == m_OddNegativeScale)
        return;
    m_OddNegativeScale = negative;
    m_RasterStateDirty = true;
}

void GfxDeviceMetal::SetInvertProjectionMatrix(bool invert)
{
    if (invert == GetInvertProjectionMatrix())
        return;
    // The new value is stored first, so that the stereo upload below works with it.
    GfxDevice::SetInvertProjectionMatrix(invert);
    if (m_Stereo.IsEnabled())
        m_Stereo.UploadMonoProjection();
    // Inverting the projection reverses the winding on screen. That concerns the raster state, and
    // also the depth-stencil state, where the stencil faces can be swapped by winding.
    m_RasterStateDirty = true;
    m_DepthStencilStateDirty = true;
}

void GfxDeviceMetal::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    m_RasterStateDirty = true;
}

void GfxDeviceMetal::DestroyGpuProgram(GpuProgram* program)
{
    if (program == nullptr)
        return;
    // Cached pipelines are looked up by program, so they are dropped before the program is
    // destroyed. A program allocated later at the same address could otherwise find them.
    m_PipelineCache.EraseProgram(program);
    GfxDevice::DestroyGpuProgram(program);
    // From here on the pointer is compared but no longer dereferenced. Clearing the slots keeps
    // the next draw or property update from using the destroyed program.
    for (int i = 0; i < kShaderTypeCount; ++i)
        if (m_BoundPrograms[i] == program)
        {
            m_BoundPrograms[i] = nullptr;
            m_BoundParameters[i] = nullptr;
        }
}

// ---- Textures, samplers, surfaces and programs -----------------------------------

void GfxDeviceMetal::SetTextures(ShaderType stage, int count, const GfxTextureParam* textures)
{
    if (count <= 0 || textures == nullptr)
        return;
    m_TextureBindings.SetTextures(stage, count, textures, m_Context.GetRenderEncoder(),
                                  m_Context.GetComputeEncoder());
}

void GfxDeviceMetal::SetTextureParams(TextureID texture, TextureDimension, const GfxTextureSamplingParams& params)
{
    SetMetalTextureSamplerParams(texture, params);
}

void GfxDeviceMetal::ApplyShaderProperties(const ShaderPropertySheet& properties)
{
    if (properties.GetPropertyCount() == 0)
        return;
    // Binding constant buffers needs a render encoder, so the pass is opened before values are
    // written.
    EnsureRenderPass();
    for (int i = 0; i < kShaderTypeCount; ++i)
    {
        // The cast gives null for an empty slot as well as for a program of another kind, and both
        // are skipped.
        GpuProgramMetal* program = dynamic_cast<GpuProgramMetal*>(m_BoundPrograms[i]);
        if (program == nullptr || m_BoundParameters[i] == nullptr)
            continue;
        // The sheet's values are first packed into a temporary stream in the form ApplyParameters
        // reads. An empty stream means that this stage uses none of the properties.
        dynamic_array<uint8_t> values(kMemTempAlloc);
        m_BoundParameters[i]->WriteSheetValues(properties, values);
        if (!values.empty())
            program->ApplyParameters(*this, *this, *m_BoundParameters[i], values.data(), values.size());
    }
    // Writing may have moved the group to a new block. If the generation is unchanged, the buffers
    // bound on the encoder are still the right ones.
    if (m_Constants->GetGeneration() != m_BoundConstantGeneration)
        BindConstantBuffers();
}

bool GfxDeviceMetal::IsShaderActive(ShaderType stage) const
{
    return stage >= 0 && stage < kShaderTypeCount && m_BoundPrograms[stage] != nullptr;
}

// Nothing is kept per sub-program; cached pipelines go when their GpuProgram is destroyed.
void GfxDeviceMetal::DestroySubProgram(ShaderLab::SubProgram*) {}

// Binds a pass's programs and lays out their constants. Room is reserved for each constant buffer
// first, FinishLayout then fixes the slots, and after that the slots can be looked up and written.
// A null programs or parameters array unbinds all stages. A null data array leaves the values to
// later writes.
void GfxDeviceMetal::SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                          const GpuProgramParameters* const parameters[kShaderTypeCount],
                                          const uint8_t* const data[kShaderTypeCount])
{
    EnsureRenderPass();
    m_Constants->NewGroup();
    // The arrays are indexed by ShaderType, which is also the ring's stage
    // number; slot 0 (compute in the ring) never holds a pass's program.
    m_BoundPrograms[kShaderNone] = nullptr;
    m_BoundParameters[kShaderNone] = nullptr;
    for (int i = kShaderVertex; i < kShaderTypeCount; ++i)
    {
        m_BoundPrograms[i] = programs != nullptr ? programs[i] : nullptr;
        m_BoundParameters[i] = parameters != nullptr ? parameters[i] : nullptr;
        // A stage with a program but no parameters stays bound, yet gets no constant slots.
        if (m_BoundPrograms[i] == nullptr || m_BoundParameters[i] == nullptr)
            continue;
        // A negative bind index means that the buffer is not bound in this stage. A negative size
        // is reserved as 0, since the unsigned conversion would make it huge.
        for (const auto& buffer : m_BoundParameters[i]->GetConstantBuffers())
            if (buffer.bindIndex >= 0)
                m_Constants->Reserve(i, uint32_t(std::max(buffer.size, 0)), buffer.bindIndex);
    }
    m_Constants->FinishLayout();
    FindDeviceSuppliedSlots();
    // The new group holds no matrices yet. The stale flag makes the next draw write view and
    // projection even if the camera has not moved.
    m_BuiltinMatricesStale = true;
    // One bit per matrix kind that some bound stage uses: kind 3 sets 0x8. WriteBuiltinMatrix
    // tests it to return early, and BeforeDrawCall uses it to avoid an unneeded matrix inversion.
    m_BuiltinMatrixMask = 0;
    for (int i = kShaderVertex; i < kShaderTypeCount; ++i)
        if (m_BoundPrograms[i] != nullptr && m_BoundParameters[i] != nullptr)
            for (int kind = 0; kind < kBuiltinMatrixParamCount; ++kind)
                if (m_BoundParameters[i]->GetBuiltinMatrixParam(kind).index >= 0)
                    m_BuiltinMatrixMask |= 1u << kind;
    if (data != nullptr)
        for (int i = 0; i < kShaderTypeCount; ++i)
        {
            // The streams arrive without a length, so the size estimate of the parameters is
            // passed in its place.
            GpuProgramMetal* program = dynamic_cast<GpuProgramMetal*>(m_BoundPrograms[i]);
            if (program != nullptr && m_BoundParameters[i] != nullptr && data[i] != nullptr)
                program->ApplyParameters(*this, *this, *m_BoundParameters[i], data[i],
                                         size_t(m_BoundParameters[i]->GetValueStreamSizeEstimate()));
        }
    BindConstantBuffers();
}

// Returns where size bytes of a constant buffer can be written, or null if the slot was not
// reserved, size is negative or the bytes do not fit. With slots at 0, 64 and 192 in a group of
// 256 bytes, the slot at 64 ends at 192: 128 bytes are accepted and 129 refused.
uint8_t* GfxDeviceMetal::GetConstantDestination(int stage, int bindIndex, int size)
{
    const int32_t slot = m_Constants->GetSlot(stage, bindIndex);
    if (slot < 0 || size < 0)
        return nullptr;
    // The slot must hold size bytes: the next slot or the group end bounds it.
    uint32_t end = m_Constants->GetPendingSize();
    // Slots of all stages share one group, so the nearest following slot may belong to a different
    // stage.
    for (int s = 0; s < MetalConstantRing::kStageCount; ++s)
        for (int b = 0; b < MetalConstantRing::kBindIndexCount; ++b)
        {
            const int32_t other = m_Constants->GetSlot(s, b);
            if (other > slot && uint32_t(other) < end)
                end = uint32_t(other);
        }
    if (uint32_t(slot) + uint32_t(size) > end)
        return nullptr;
    // BeginWrite comes after the checks, because it may move the group to a new block; a refused
    // request leaves the group where it is.
    return m_Constants->BeginWrite(stage, bindIndex);
}

void GfxDeviceMetal::BindComputeBuffer(int stage, int bindPoint, uint32_t bufferId)
{
    BufferMetal* buffer = FindComputeBuffer(bufferId);
    mtl::RenderCommandEncoder* encoder = m_Context.GetRenderEncoder();
    if (buffer == nullptr || encoder == nullptr || bindPoint < 0)
        return;
    // Shaders see the data, not the counter in front of it. A slice at offset 256 with a data
    // offset of 4 is bound at 260.
    const uint64_t offset = uint64_t(buffer->GetAllocation().offset) + buffer->GetDataOffset();
    // Stage 1 is the vertex stage; other stage numbers go to the fragment stage.
    if (stage == 1)
        encoder->SetVertexBuffer(buffer->GetMetalBuffer(), offset, uint32_t(bindPoint));
    else
        encoder->SetFragmentBuffer(buffer->GetMetalBuffer(), offset, uint32_t(bindPoint));
}

// Binds all reserved slots of the vertex and fragment stages, not just a changed one: the slots
// share one group, so a move changes the place of each of them.
void GfxDeviceMetal::BindConstantBuffers()
{
    mtl::RenderCommandEncoder* encoder = m_Context.GetRenderEncoder();
    if (encoder == nullptr)
        return;
    // Stage 1 is vertex and 2 is fragment. Stage 0 is the ring's compute stage and has no place on
    // a render encoder.
    for (int stage = 1; stage <= 2; ++stage)
        for (int index = 0; index < MetalConstantRing::kBindIndexCount; ++index)
        {
            mtl::Buffer* buffer = nullptr;
            uint32_t offset = 0;
            if (!m_Constants->GetBinding(stage, index, &buffer, &offset))
                continue;
            if (stage == 1)
                encoder->SetVertexBuffer(buffer, offset, uint32_t(index));
            else
                encoder->SetFragmentBuffer(buffer, offset, uint32_t(index));
        }
    // Recorded after the binding is done. Without an encoder the method has returned before this,
    // so the old value stays and a later call tries again.
    m_BoundConstantGeneration = m_Constants->GetGeneration();
}

// Copies one built-in matrix into the constant buffers of the stages that use it. The mask gives a
// quick way out when no bound program needs this kind.
void GfxDeviceMetal::WriteBuiltinMatrix(int kind, const Matrix4x4f& matrix)
{
    if ((m_BuiltinMatrixMask & (1u << kind)) == 0)
        return;
    for (int stage = kShaderVertex; stage < kShaderTypeCount; ++stage)
    {
        const GpuProgramParameters* parameters = m_BoundParameters[stage];
        if (m_BoundPrograms[stage] == nullptr || parameters == nullptr)
            continue;
        const BuiltinMatrixParam& param = parameters->GetBuiltinMatrixParam(kind);
        if (param.index < 0)
            continue;
        // The low 16 bits of the word name the constant buffer, and they are compared with the low
        // 16 bits of each buffer's name id: 0x00020015 matches a buffer with id 0x15.
        const int32_t nameId = int32_t(uint32_t(param.bufferWord) & 0xFFFFu);
        for (const auto& buffer : parameters->GetConstantBuffers())
        {
            // The last test keeps the 64 bytes of a matrix inside the buffer: at index 64 the
            // buffer must have at least 128 bytes.
            if ((uint32_t(buffer.nameId) & 0xFFFFu) != uint32_t(nameId) || buffer.bindIndex < 0 ||
                param.index + int32_t(sizeof(Matrix4x4f)) > buffer.size)
                continue;
            if (uint8_t* at = m_Constants->BeginWrite(stage, buffer.bindIndex))
                std::memcpy(at + param.index, &matrix, sizeof(Matrix4x4f));
            // The first buffer that matches is taken; the search then goes on with the next stage.
            break;
        }
    }
}

// Lists the slots whose contents the device provides itself, so that draws walk a short table
// instead of all constant buffers. It must run after FinishLayout, because it asks the ring for
// the final slot positions.
void GfxDeviceMetal::FindDeviceSuppliedSlots()
{
    m_DeviceSuppliedSlotCount = 0;
    m_HasStereoSlots = false;
    const BuiltinConstantBufferNames& names = GetBuiltinConstantBufferNames();
    const int maxSlots = int(sizeof m_DeviceSuppliedSlots / sizeof m_DeviceSuppliedSlots[0]);
    for (int stage = kShaderVertex; stage < kShaderTypeCount; ++stage)
    {
        if (m_BoundPrograms[stage] == nullptr || m_BoundParameters[stage] == nullptr)
            continue;
        for (const auto& buffer : m_BoundParameters[stage]->GetConstantBuffers())
        {
            // Buffers beyond the table's capacity are left out and get no device-supplied values.
            if (buffer.bindIndex < 0 || buffer.nameId < 0 || m_DeviceSuppliedSlotCount == maxSlots)
                continue;
            DeviceSuppliedSlot::Kind kind;
            // The draw call buffer is recognised by its name alone, while the stereo buffers must
            // also be marked as device supplied.
            if (buffer.nameId == names.drawCallInfo)
                kind = DeviceSuppliedSlot::kDrawCallInfo;
            else if (buffer.kind == kConstantBufferDeviceSupplied && buffer.nameId == names.stereoGlobals)
                kind = DeviceSuppliedSlot::kStereoGlobals;
            else if (buffer.kind == kConstantBufferDeviceSupplied && buffer.nameId == names.stereoEyeIndex)
                kind = DeviceSuppliedSlot::kStereoEyeIndex;
            else
                continue;
            const int32_t slot = m_Constants->GetSlot(stage, buffer.bindIndex);
            if (slot < 0)
                continue;
            // What the slot holds: the buffer's size, bounded by the next slot
            // of the group (a bind index reserved twice keeps its first size).
            uint32_t end = m_Constants->GetPendingSize();
            for (int s = 0; s < MetalConstantRing::kStageCount; ++s)
                for (int b = 0; b < MetalConstantRing::kBindIndexCount; ++b)
                {
                    const int32_t other = m_Constants->GetSlot(s, b);
                    if (other > slot && uint32_t(other) < end)
                        end = uint32_t(other);
                }
            // A buffer declared with 128 bytes whose slot starts at 64 while the next starts at
            // 128 gets size 64, so later writes cannot run into its neighbour. The subtraction
            // cannot wrap as long as the slot lies inside the group.
            const uint32_t size = std::min(uint32_t(std::max(buffer.size, 0)), end - uint32_t(slot));
            m_DeviceSuppliedSlots[m_DeviceSuppliedSlotCount++] = {kind, uint8_t(stage), uint8_t(buffer.bindIndex),
                                                                  size};
            // Lets SetStereoEyeConstants return at once for programs without stereo constants.
            m_HasStereoSlots = m_HasStereoSlots || kind != DeviceSuppliedSlot::kDrawCallInfo;
        }
    }
}

void GfxDeviceMetal::WriteConstantSlot(const DeviceSuppliedSlot& slot, const void* bytes, uint32_t size)
{
    // Takes the smaller of the two sizes: 32 bytes offered to a slot of 16 write the first 16. A
    // slot of size 0 is skipped.
    const uint32_t n = std::min(size, slot.size);
    if (n == 0)
        return;
    // Equal bytes are not written again: the group stays where encoded draws
    // read it.
    if (const uint8_t* current = m_Constants->Peek(slot.stage, slot.bindIndex))
        if (std::memcmp(current, bytes, n) == 0)
            return;
    if (uint8_t* at = m_Constants->BeginWrite(slot.stage, slot.bindIndex))
        std::memcpy(at, bytes, n);
}

void GfxDeviceMetal::SetDrawCallInfo(uint32_t firstInstance, uint32_t instanceCount)
{
    // A draw that gives 0 instances is reported to the shader as 1.
    const int32_t values[2] = {int32_t(firstInstance), int32_t(std::max<uint32_t>(instanceCount, 1))};
    // A slot too small for both integers is skipped rather than given the first one alone.
    for (int i = 0; i < m_DeviceSuppliedSlotCount; ++i)
        if (m_DeviceSuppliedSlots[i].kind == DeviceSuppliedSlot::kDrawCallInfo &&
            m_DeviceSuppliedSlots[i].size >= sizeof values)
            WriteConstantSlot(m_DeviceSuppliedSlots[i], values, sizeof values);
    // The write may have moved the group after the buffers were bound, so the encoder must be
    // given the new place.
    if (m_Constants->GetGeneration() != m_BoundConstantGeneration)
        BindConstantBuffers();
}

// Fills the stereo constants for one eye, or for both when eye is neither left nor right. In that
// case the mono block is used and the eye index is 0.
void GfxDeviceMetal::SetStereoEyeConstants(int eye)
{
    if (!m_HasStereoSlots)
        return;
    const bool both = eye != kStereoEyeLeft && eye != kStereoEyeRight;
    const StereoConstantBlock* block = both ? &m_Stereo.GetMonoBlock() : &m_Stereo.GetStereoBlock();
    // Instanced and multiview stereo with one eye masked: the other eye's
    // projections are zero, so it draws nothing.
    StereoConstantBlock masked;
    const int mode = GetSinglePassStereo();
    const int mask = GetStereoActiveEyeMask();
    if (!both && (mode == kSinglePassStereoInstancing || mode == kSinglePassStereoMultiview) &&
        (mask == 1 || mask == 2))
    {
        // Works on a copy, so the projections kept in the stereo state stay intact for later
        // draws.
        masked = *block;
        // Mask 1 shows eye 0 and hides eye 1; mask 2 does the reverse. With other masks this
        // branch is not entered and both projections stay.
        const int hidden = mask == 1 ? 1 : 0;
        masked.projection[hidden].SetZero();
        masked.viewProjection[hidden].SetZero();
        block = &masked;
    }
    // The index sits in the first of four integers, so the slot gets a full 16 bytes.
    const int32_t eyeIndex[4] = {both ? 0 : eye, 0, 0, 0};
    for (int i = 0; i < m_DeviceSuppliedSlotCount; ++i)
    {
        const DeviceSuppliedSlot& slot = m_DeviceSuppliedSlots[i];
        if (slot.kind == DeviceSuppliedSlot::kStereoGlobals)
            WriteConstantSlot(slot, block, sizeof *block);
        else if (slot.kind == DeviceSuppliedSlot::kStereoEyeIndex)
            WriteConstantSlot(slot, eyeIndex, sizeof eyeIndex);
    }
    if (m_Constants->GetGeneration() != m_BoundConstantGeneration)
        BindConstantBuffers();
}

void GfxDeviceMetal::SetActiveEye(int eye, bool)
{
    SetStereoEyeConstants(eye);
}

void GfxDeviceMetal::SetViewMatrix(const Matrix4x4f& matrix)
{
    // The base class updates the transforms first. The stereo state was attached to these
    // transforms, so an upload before this call would still carry the old view.
    GfxDevice::SetViewMatrix(matrix);
    m_Stereo.UploadMonoView();
}

void GfxDeviceMetal::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetProjectionMatrix(matrix);
    m_Stereo.UploadMonoProjection();
}

void GfxDeviceMetal::UpdateViewProjectionMatrix()
{
    GfxDevice::UpdateViewProjectionMatrix();
    m_Stereo.UploadMonoViewProjection();
}

// Completes the constants for the next draw and binds them. The pass is opened first because
// binding needs its encoder. The matrices and stereo values follow, and the generation is compared
// after them, since each of these writes can move the constant group.
void GfxDeviceMetal::BeforeDrawCall()
{
    EnsureRenderPass();
    WriteBuiltinMatrix(kShaderInstanceMatM, m_Transforms.GetWorldMatrix());
    // The inverse costs time on each draw, so it is computed only when a bound program uses it. A
    // world matrix without an inverse, such as one with zero scale, yields the identity.
    if ((m_BuiltinMatrixMask & (1u << kShaderInstanceMatInvM)) != 0)
    {
        Matrix4x4f inverseWorld;
        if (!InvertMatrix4x4_General3D(m_Transforms.GetWorldMatrix(), inverseWorld))
            inverseWorld = Matrix4x4f::identity;
        WriteBuiltinMatrix(kShaderInstanceMatInvM, inverseWorld);
    }
    // A group fresh from a program change has none of the view-dependent
    // matrices yet.
    uint32_t changes = m_Transforms.GetTransformChangeBits();
    // Bit 1 stands for the view and bit 2 for the projection; 3 requests both.
    if (m_BuiltinMatricesStale)
        changes |= 3u;
    if (changes != 0)
    {
        const BuiltinShaderValues& builtins = m_Transforms.GetBuiltins();
        if ((changes & 1u) != 0)
        {
            WriteBuiltinMatrix(kShaderInstanceMatV, builtins.matrices[kShaderMatView]);
            WriteBuiltinMatrix(kShaderInstanceMatInvV, builtins.matrices[kShaderMatInvView]);
        }
        if ((changes & 2u) != 0)
            WriteBuiltinMatrix(kShaderInstanceMatP, builtins.matrices[kShaderMatProj]);
        // The combined matrix depends on both, so it is written whichever of the two has changed.
        WriteBuiltinMatrix(kShaderInstanceMatVP, builtins.matrices[kShaderMatViewProj]);
        // Cleared so that following draws with the same camera and programs skip this block.
        // Programs bound later get the matrices through the stale flag instead.
        m_Transforms.ClearTransformChangeBits();
        m_BuiltinMatricesStale = false;
    }
    // The stereo state's per-draw values: the current eye's constants.
    m_Stereo.BeforeDraw();
    if (m_Constants->GetBlockBuffer() == nullptr || m_Constants->GetGeneration() != m_BoundConstantGeneration)
        BindConstantBuffers();
    // Bound for each draw on the encoder in use at that moment, as a new pass starts without them.
    if (m_Compute.HasRandomWriteTargets())
        m_Compute.BindRandomWriteTargets(m_Context.GetRenderEncoder());
}

// Memory for a surface must have room for the whole Metal struct, because the methods below cast
// the base pointer to RenderSurfaceMetal.
size_t GfxDeviceMetal::RenderSurfaceStructMemorySize(bool colorSurface) const
{
    return GetMetalSurfaceStructSize(colorSurface);
}

bool GfxDeviceMetal::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int dimension)
{
    if (surface == nullptr)
        return false;
    RenderSurfaceMetal* metal = static_cast<RenderSurfaceMetal*>(surface);
    // The create function gets no dimension argument, so the value has to be on the surface before
    // the call.
    metal->dimension = dimension;
    return CreateMetalColorSurface(GetMetalDevice(), GetMetalSurfaceSupport(), metal, surface->format);
}

bool GfxDeviceMetal::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int dimension)
{
    if (surface == nullptr)
        return false;
    RenderSurfaceMetal* metal = static_cast<RenderSurfaceMetal*>(surface);
    metal->dimension = dimension;
    return CreateMetalDepthSurface(GetMetalDevice(), GetMetalSurfaceSupport(), metal, surface->format);
}

void GfxDeviceMetal::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    // The back-buffer records hold the display's textures (the last drawable,
    // the depth texture) until the device goes.
    ReleaseMetalSurfaceTextures(static_cast<RenderSurfaceMetal*>(surface));
    // The base class frees the struct, so the textures it refers to are released before this.
    GfxDevice::DeallocRenderSurface(surface);
}

void GfxDeviceMetal::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    DestroyMetalSurface(static_cast<RenderSurfaceMetal*>(surface));
}

// The whole-texture uploads share one helper and differ in the kind and the extent they pass. A 2D
// texture has depth 1.
void GfxDeviceMetal::UploadTexture2D(TextureID texture, TextureDimension, const uint8_t* data, size_t dataSize,
                                     int width, int height, int format, int mipCount, uint32_t, int)
{
    UploadMetalTextureFromDevice(GetMetalDevice(), kMetalUpload2D, texture, data, dataSize, width, height, 1, format,
                                 mipCount);
}

void GfxDeviceMetal::UploadTextureSubData2D(TextureID texture, const uint8_t* data, size_t dataSize, int mipLevel,
                                            int x, int y, int width, int height, int format, int)
{
    // The format arrives as a graphics format number and is converted first, because the row size
    // and the region update work with texture formats.
    const int textureFormat = GetTextureFormat(uint32_t(format));
    // The data must cover width times height without row padding: a 16 x 8 region with 4 bytes per
    // pixel has rows of 64 bytes and needs 512, so 511 bytes are refused.
    const int64_t rowBytes = GetRowBytesFromWidthAndFormat(width, textureFormat);
    // Only the top level is written; a short buffer would be read past.
    if (mipLevel != 0 || width <= 0 || height <= 0 || rowBytes <= 0 || data == nullptr ||
        uint64_t(dataSize) < uint64_t(rowBytes) * uint64_t(height))
    {
        MetalConsolePrintf("texture region upload refused (level %d, %d x %d, %zu bytes)\n", mipLevel, width,
                           height, dataSize);
        return;
    }
    UpdateMetalTextureRegion(texture, data, x, y, width, height, textureFormat);
}

void GfxDeviceMetal::UploadTextureCube(TextureID texture, const uint8_t* data, size_t dataSize, int, int size,
                                       int format, int mipCount, uint32_t, int)
{
    // Cube faces are square, so the one size serves as width and height.
    UploadMetalTextureFromDevice(GetMetalDevice(), kMetalUploadCube, texture, data, dataSize, size, size, 1, format,
                                 mipCount);
}

void GfxDeviceMetal::UploadTexture3D(TextureID texture, const uint8_t* data, size_t dataSize, int width, int height,
                                     int depth, int format, int mipCount, uint32_t)
{
    UploadMetalTextureFromDevice(GetMetalDevice(), kMetalUpload3D, texture, data, dataSize, width, height, depth,
                                 format, mipCount);
}

void GfxDeviceMetal::UploadTexture2DArray(TextureID texture, const uint8_t* data, size_t dataSize, int width,
                                          int height, int depth, int format, int mipCount, uint32_t, int)
{
    UploadMetalTextureFromDevice(GetMetalDevice(), kMetalUpload2DArray, texture, data, dataSize, width, height, depth,
                                 format, mipCount);
}

void GfxDeviceMetal::UploadTextureCubeArray(TextureID texture, const uint8_t* data, size_t dataSize, int width,
                                            int count, int format, int mipCount, uint32_t, int)
{
    // The faces are square here too, and the number of cubes goes in as the depth.
    UploadMetalTextureFromDevice(GetMetalDevice(), kMetalUploadCubeArray, texture, data, dataSize, width, width,
                                 count, format, mipCount);
}

void GfxDeviceMetal::DeleteTexture(TextureID texture)
{
    DeleteMetalTextureRecord(texture);
}

// The pointer is borrowed: it stays valid until the caller's autorelease pool drains, even if the
// texture is deleted before that. A caller that wants to keep it must retain it.
void* GfxDeviceMetal::GetNativeTexturePointer(TextureID texture)
{
    mtl::Texture* metal = GetMetalTexture(texture);
    if (metal != nullptr)
    {
        metal->Retain();
        metal->Autorelease();
    }
    return metal;
}

void GfxDeviceMetal::RegisterNativeTexture(TextureID texture, void* nativeTexture)
{
    RegisterMetalTexture(texture, static_cast<mtl::Texture*>(nativeTexture));
}

void GfxDeviceMetal::UnregisterNativeTexture(TextureID texture)
{
    DeleteMetalTextureRecord(texture);
}

// Runs one texture update with a plug-in in two calls. Event 7 hands over the texture's format and
// size and lets the callback set record.data; the pixels are then copied to the texture; event 8
// tells the callback that the data is no longer needed.
void GfxDeviceMetal::IssuePluginTextureUpdate(PluginTextureUpdateCallbackMetal callback,
                                              PluginTextureUpdateMetal& record)
{
    mtl::Texture* texture = GetMetalTexture(record.textureID);
    if (texture == nullptr || callback == nullptr)
        return;
    record.format = GetTextureFormatForMetalPixelFormat(uint32_t(texture->GetPixelFormat()));
    record.width = texture->Width();
    record.height = texture->Height();
    record.bytesPerPixel = uint32_t(GetRowBytesFromWidthAndFormat(1, TextureFormat(record.format)));
    // Cleared before the call, so that a pointer left over from an earlier update is not uploaded
    // when the callback supplies nothing.
    record.data = nullptr;
    callback(7, &record);
    // A format without a plain row size (none known, or compressed) cannot
    // be written row by row.
    if (record.data != nullptr && record.bytesPerPixel != 0)
        UpdateMetalTextureRegion(record.textureID, static_cast<const uint8_t*>(record.data), 0, 0,
                                 int(texture->Width()), int(texture->Height()), record.format);
    // Sent even when nothing was uploaded, so the callback gets a matching end for each event 7.
    callback(8, &record);
}

namespace
{
// Labels texture with the name (" MSAA" added when multisampled) and its
// resolve texture with that label and " resolved".
void LabelMetalTextures(mtl::Texture* texture, mtl::Texture* resolve, const char* name)
{
    if (texture == nullptr)
        return;
    // A texture "Main" with 4 samples becomes "Main MSAA" and its resolve texture "Main MSAA
    // resolved"; with one sample the name stays plain.
    std::string label = name;
    if (texture->SampleCount() > 1)
        label += " MSAA";
    // The resolve texture is labelled first, because the last line moves the string away.
    if (resolve != nullptr)
        resolve->SetLabel(label + " resolved");
    texture->SetLabel(std::move(label));
}
} // namespace

void GfxDeviceMetal::SetTextureName(TextureID texture, const char* name)
{
    const MetalTextureRecord* record = FindMetalTextureRecord(texture);
    if (record != nullptr && name != nullptr)
        LabelMetalTextures(record->texture.Get(), record->resolveTexture.Get(), name);
}

void GfxDeviceMetal::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    // Placeholder surfaces are passed over, as are calls without a surface or a name.
    if (surface == nullptr || name == nullptr || (surface->flags & kMetalSurfaceCreatePlaceholder) != 0)
        return;
    RenderSurfaceMetal* metal = static_cast<RenderSurfaceMetal*>(surface);
    if (metal->colorSurface)
    {
        LabelMetalTextures(metal->mainTexture, metal->ResolveTexture(), name);
        return;
    }
    // A surface that is not a colour surface was made as the depth variant, which is what allows
    // this cast. Its stencil texture and both resolve textures are labelled from the same name.
    RenderSurfaceMetalDepth* depth = static_cast<RenderSurfaceMetalDepth*>(metal);
    LabelMetalTextures(depth->mainTexture, depth->depthResolveTexture, name);
    LabelMetalTextures(depth->StencilTexture(), depth->stencilResolveTexture, name);
}

void GfxDeviceMetal::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (GpuProgramMetal* metal = dynamic_cast<GpuProgramMetal*>(program))
        metal->SetDebugName(name);
}

// ---- Readback and grab (MetalReadback.h) ----------------------------------
// Kept together with their includes, so that this block stays apart from the
// drawing code around it.
#include "Runtime/GfxDevice/metal/MetalFinalBlit.h"
#include "Runtime/GfxDevice/metal/MetalReadback.h"

namespace
{
// Collects what the readback functions need from the device. The pass flag is taken by reference,
// so that a copy which ends the pass can change the device's own flag. The state refers to the
// device's context, so it is built for one call and not stored.
MetalReadbackState MakeMetalReadbackState(MetalCommandContext& context, bool& renderPassOpen,
                                          const RenderTargetSetup& targets, bool invertProjection)
{
    MetalReadbackState state{MetalCopyTarget{context, renderPassOpen, &MetalFinalBlitShaderCopy, &context}};
    // Without a colour target the entry in color[0] is not looked at and the state gets null.
    state.color = targets.colorCount > 0 ? static_cast<RenderSurfaceMetal*>(targets.color[0]) : nullptr;
    state.depth = static_cast<RenderSurfaceMetal*>(targets.depth);
    state.cubeFace = targets.cubemapFace;
    state.invertProjection = invertProjection;
    return state;
}
} // namespace

bool GfxDeviceMetal::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    // The picture comes from the back buffer, which is passed on its own; the state describes the
    // targets active at the moment, which may be others.
    MetalReadbackState state =
        MakeMetalReadbackState(m_Context, m_RenderPassOpen, m_ActiveTargets, GetInvertProjectionMatrix());
    return CaptureMetalScreenshot(state, static_cast<RenderSurfaceMetal*>(m_BackBufferColor), left, bottom, width,
                                  height, rgba32);
}

bool GfxDeviceMetal::ReadbackImage(uint8_t* destination, int stride, int left, int bottom, int width, int height,
                                   int format)
{
    // Describes the caller's memory, so the pixels go straight to destination with stride bytes
    // from row to row.
    const ImageReference image(width, height, stride, TextureFormat(format), destination);
    return ReadbackMetalImage(
        MakeMetalReadbackState(m_Context, m_RenderPassOpen, m_ActiveTargets, GetInvertProjectionMatrix()), image,
        left, bottom, width, height, 0, 0);
}

// Copies from the active targets into the colour surface; the depth handle is not used.
void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width,
                                           int height)
{
    // The grab reads what the pass drew so far: a pass is opened when none
    // is; without a render encoder afterwards the grab does nothing.
    EnsureRenderPass();
    GrabMetalIntoRenderTexture(
        MakeMetalReadbackState(m_Context, m_RenderPassOpen, m_ActiveTargets, GetInvertProjectionMatrix()),
        static_cast<RenderSurfaceMetal*>(color.object), x, y, width, height);
}
