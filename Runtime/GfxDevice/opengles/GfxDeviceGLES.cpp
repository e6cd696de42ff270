/*
 * Implements the graphics device on a GL wrapper, a render-state cache and the framebuffer cache
 * of the current context. State setters forward to the render-state cache, which calls back into
 * the device for rectangles and texture records. Setting render targets records a request that a
 * later flush carries out, so work that needs the target bound flushes or prepares first. Init has
 * to succeed before context calls take effect, and switching, invalidating or rebuilding a context
 * resets the cached state so that it agrees with GL again. Textures live as records by ID and
 * buffers as linked objects, which lets the destructor and a device reset find what is left.
 */
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/EAGLShell.h"
#include "Platform/EAGL/GLESShellHooks.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/SinglePassStereoState.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/BuffersGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// The level last asked of Init. It is written before the context is made and stays when Init
// fails; GetContextLevel answers from the graphics caps instead.
int s_ContextLevelGLES = kContextLevelNone;
bool s_RepeatableContextHandleInLogGLES = false;
// Not owned: it names the cache of the device last initialized, and that device's destructor
// clears it if it is still the one named.
RenderStateCacheGLES* s_CurrentRenderStateCacheGLES = nullptr;

const GfxDeviceRenderer kDeviceRenderersGLES[] = {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x,
                                                  kGfxRendererOpenGLES31};

// Where the plug-in checks say the errors were found.
const char* const kPluginCheckFileGLES = "Runtime/GfxDevice/opengles/GfxDeviceGLES";
const char* const kPluginCheckPrefixGLES = "OPENGL NATIVE PLUG-IN ERROR";

// The GL labels of the wrapper's label table.
const int kLabelKindBufferGLES = 0;
const int kLabelKindProgramGLES = 2;
const int kLabelKindTextureGLES = 7;

// Desktop stereo draw buffers, which the ES headers do not name.
const GLenum kBackLeftGLES = 0x0402;
const GLenum kBackRightGLES = 0x0403;


void LogDeviceErrorGLES(const core::string& message, int line)
{
    LogString(message.c_str(), __FILE__, line, kLogModeError);
}

// Makes an object under the graphics device's memory label. It has to be released with
// DeleteDeviceObjectGLES, since the memory does not come from operator new. Null when the
// allocation fails.
template<class T>
T* NewDeviceObjectGLES()
{
    // The alignment is at least 16: a type aligned to 8 gets 16, one aligned to 32 keeps 32.
    void* memory = MemoryAllocate(sizeof(T), alignof(T) > 16 ? alignof(T) : 16, kMemGfxDevice, kAllocateOptionNone,
                                  __FILE__, __LINE__);
    return memory != nullptr ? new (memory) T() : nullptr;
}

template<class T>
void DeleteDeviceObjectGLES(T* object)
{
    if (object == nullptr)
        return;
    // Placement new has no matching delete, so the destructor is called by hand before the memory
    // goes back under the label it was taken with.
    object->~T();
    MemoryFree(object, kMemGfxDevice);
}

// Gives the GL target that follows from the dimension alone. Dimensions not listed count as 2D, so
// there is a usable target for every input.
uint32_t TargetForDimensionGLES(int dimension)
{
    switch (dimension)
    {
        case kTexDim3D:
            return GL_TEXTURE_3D;
        case kTexDimCUBE:
            return GL_TEXTURE_CUBE_MAP;
        case kTexDim2DArray:
            return GL_TEXTURE_2D_ARRAY;
        case kTexDimCubeArray:
            return GL_TEXTURE_CUBE_MAP_ARRAY;
        default:
            return GL_TEXTURE_2D;
    }
}
} // namespace

// ---- Level and factory ----------------------------------------------------------

int ChooseContextLevelGLES(GfxDeviceRenderer renderer, int shellAPI)
{
    switch (renderer)
    {
        case kGfxRendererOpenGLES20:
            return kContextLevelES20;
        case kGfxRendererOpenGLES31:
            return kContextLevelGL45;
        case kGfxRendererOpenGLES3x:
            // Shell APIs 2 to 5 become the level numbers 1 to 4. Any other value, such as 0 or 6,
            // gets the ES 3.1 AEP level.
            return shellAPI >= 2 && shellAPI <= 5 ? shellAPI - 1 : kContextLevelES31AEP;
        default:
            return kContextLevelNone;
    }
}

// Goes from a level back to the renderer, the reverse of ChooseContextLevelGLES. In both
// directions kGfxRendererOpenGLES31 stands for the desktop levels, whatever its name suggests,
// while ES 3.1 levels belong to kGfxRendererOpenGLES3x.
GfxDeviceRenderer GetRendererForContextLevelGLES(int level)
{
    if (level == kContextLevelES20)
        return kGfxRendererOpenGLES20;
    if (level >= kContextLevelES30 && level <= kContextLevelES31AEP)
        return kGfxRendererOpenGLES3x;
    if (IsContextLevelDesktop(level))
        return kGfxRendererOpenGLES31;
    return static_cast<GfxDeviceRenderer>(0);
}

int GetCurrentContextLevelGLES()
{
    return s_ContextLevelGLES;
}

RenderStateCacheGLES* GetCurrentRenderStateCacheGLES()
{
    return s_CurrentRenderStateCacheGLES;
}

void SetRepeatableContextHandleInLogGLES(bool repeatable)
{
    s_RepeatableContextHandleInLogGLES = repeatable;
}

GfxDevice* CreateGfxDeviceGLES(GfxDeviceRenderer renderer)
{
    const int level = ChooseContextLevelGLES(renderer, DorodGetSelectedRenderingAPI());
    GfxDeviceGLES* device = NewGfxDevice<GfxDeviceGLES>();
    if (device == nullptr)
        return nullptr;
    // A device that fails here is only partly set up. Its destructor can still run, because the
    // steps that need a live device are tied to m_Initialized and the others accept what was never
    // made.
    if (!device->Init(level))
    {
        device->~GfxDeviceGLES();
        MemoryFree(device, kMemGfxDevice);
        return nullptr;
    }
    return device;
}

void InstallGfxDeviceFactoryGLES()
{
    // One creator serves all the renderers in the list; the level is worked out when a device is
    // made, from the renderer and the API the shell has selected then.
    for (GfxDeviceRenderer renderer : kDeviceRenderersGLES)
        SetGfxDeviceFactory(renderer, &CreateGfxDeviceGLES);
}

void RemoveGfxDeviceFactoryGLES()
{
    for (GfxDeviceRenderer renderer : kDeviceRenderersGLES)
        SetGfxDeviceFactory(renderer, nullptr);
}

// ---- Creation and destruction ------------------------------------------------------

GfxDeviceGLES::GfxDeviceGLES()
{
    // The device passes itself in two roles, as framebuffer binding and as texture records, and
    // the cache calls back through them. It is made here and not in Init because the state methods
    // use m_RenderState without a null check.
    m_RenderState = std::make_unique<RenderStateCacheGLES>(m_Api, static_cast<FramebufferBindingGLES&>(*this),
                                                           static_cast<TextureRecordsGLES&>(*this));
}

bool GfxDeviceGLES::Init()
{
    return Init(ChooseContextLevelGLES(kGfxRendererOpenGLES3x, DorodGetSelectedRenderingAPI()));
}

bool GfxDeviceGLES::Init(int level)
{
    // A second Init is a success that changes nothing, even when it names another level.
    if (m_Initialized)
        return true;
    s_ContextLevelGLES = level;
    // Only the ES 2.0 level asks the shell for API 2; every other level, desktop ones included,
    // asks for 3.
    const int api = level == kContextLevelES20 ? 2 : 3;
    // Without a context every GL call below would go nowhere.
    if (!DorodGLESDeviceInit(api) || DorodGetCurrentContext() == nullptr)
    {
        LogDeviceErrorGLES(Format("OpenGL ES device: the shell made no GL context current for API %d", api),
                           __LINE__);
        return false;
    }

    s_CurrentRenderStateCacheGLES = m_RenderState.get();
    m_Renderer = GetRendererForContextLevelGLES(level);

    m_Contexts = std::make_unique<ContextTableGLES>(m_Api);
    int levelInUse = level;
    m_Api.Init(DorodGetCurrentContext(), levelInUse);
    // A context that answers no version string is treated as unusable. The return comes before
    // m_Initialized is set, so the destructor sends no shutdown event and leaves the buffer pool
    // and the blitter alone.
    if (m_Api.GetDriverString(kDriverStringVersion) == nullptr)
    {
        LogDeviceErrorGLES("OpenGL ES device: the driver answers no version string", __LINE__);
        return false;
    }
    // Has to be set before the SetActiveContext call below, which returns at once while it is
    // false.
    m_Initialized = true;
    // From here on, users of the process-wide seam reach this device's constant blocks. The
    // destructor withdraws it again.
    SetUniformBlockCacheSeamGLES(&m_UniformBlocks);
    CreateComputeSide();

    GfxDeviceGLES::SetActiveContext(reinterpret_cast<void*>(kCurrentThreadContextHandleGLES));

    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.gles.hasDebugKHR && m_Api.gl.glDebugMessageInsert != nullptr)
        m_Api.gl.glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 0,
                                      GL_DEBUG_SEVERITY_NOTIFICATION, -1,
                                      "OPENGL LOG: GfxDeviceGLES::Init - CreateMasterGraphicsContext\n");
    const ContextLevelInfoGLES info = GetContextLevelInfo(caps.gles.level);
    // With the repeatable flag the log line shows the context's ordinal in place of its handle.
    const int contextHandle = s_RepeatableContextHandleInLogGLES ? static_cast<int>(m_Contexts->GetCurrentOrdinal())
                                                                 : static_cast<int>(m_Contexts->GetCurrentHandle());
    ConsolePrintf("OPENGL LOG: Creating OpenGL%s%d.%d graphics device ; Context level %s ; Context handle %d\n",
                  IsContextLevelES(caps.gles.level) ? " ES " : " ", info.majorVersion, info.minorVersion,
                  GetContextLevelDisplayString(caps.gles.level), contextHandle);

    m_RenderState->ResetDeviceStateAll(m_Contexts->GetCurrentDefaults());
    GfxDeviceGLES::InvalidateState();

    m_Transforms.GetFrameState().stateDirty = true;
    // The bias is kept both in the cache and in the base class, and SetGlobalDepthBias writes both
    // as well; setting one alone would let them disagree.
    m_RenderState->SetGlobalDepthBias(0.0f, 0.0f);
    GfxDevice::SetGlobalDepthBias(0.0f, 0.0f);
    m_UserBackface = false;
    m_RenderState->SetUserBackfaceMode(false);

    CreateStereoConstantBuffers();
    AttachStereoGLES();
    m_StereoConstantsSaved = false;

    // Sent last, when the device can already be used. The destructor sends the matching event,
    // with 1 in place of 0, before it takes anything down.
    SendGfxDeviceEvent(nullptr, m_Renderer, 0);
    return true;
}

// Registers the two stereo blocks with their starting contents: all zero except for the
// scale-offset values.
void GfxDeviceGLES::CreateStereoConstantBuffers()
{
    // The per-eye scale-offset pair closes the block.
    const size_t kBlockSize = sizeof(StereoConstantBlock);
    const size_t kScaleOffset = offsetof(StereoConstantBlock, scaleOffset);
    uint8_t globals[kBlockSize] = {};
    uint8_t leftRight[kBlockSize] = {};
    // Four floats per eye: scale x and y, then offset x and y. Here both eyes cover the whole
    // target.
    const float globalsScaleOffset[8] = {1, 1, 0, 0, 1, 1, 0, 0};
    // Here the eyes share one target side by side. With x * scale + offset, an x of 0.5 becomes
    // 0.25 for the left eye and 0.75 for the right, whose offset is 0.5.
    const float leftRightScaleOffset[8] = {0.5f, 1, 0, 0, 0.5f, 1, 0.5f, 0};
    std::memcpy(globals + kScaleOffset, globalsScaleOffset, sizeof(globalsScaleOffset));
    std::memcpy(leftRight + kScaleOffset, leftRightScaleOffset, sizeof(leftRightScaleOffset));
    m_StereoGlobalsID = ShaderLab_Property("DorodStereoGlobals").index;
    m_StereoGlobalsLeftRightID = ShaderLab_Property("DorodStereoGlobals_LeftRight").index;
    // The blocks are keyed by the property index of their name, the same kind of number the other
    // constant buffer methods take as nameID.
    m_ConstantBuffers.AddBlock(static_cast<uint32_t>(m_StereoGlobalsID), kBlockSize, globals);
    m_ConstantBuffers.AddBlock(static_cast<uint32_t>(m_StereoGlobalsLeftRightID), kBlockSize, leftRight);
    // The eye-index buffers and both pairings.
    AttachStereoConstantBuffers();
}

// Takes the device down in order of dependence: what holds pool buffers goes before the pool, and
// textures go before the render-state cache and the contexts.
GfxDeviceGLES::~GfxDeviceGLES()
{
    if (m_Initialized)
    {
        // The deletions below are GL calls and need the context current on this thread. The event
        // goes out while every part of the device still exists.
        DorodGLESMakeMainContextCurrent();
        SendGfxDeviceEvent(nullptr, m_Renderer, 1);
    }
    GfxDeviceGLES::EndGeometryJobFrame();
    DeleteDefaultVertexBuffers();
    // Another device may have installed its own blocks since; only this device's are withdrawn.
    if (GetUniformBlockCacheSeamGLES() == &m_UniformBlocks)
        SetUniformBlockCacheSeamGLES(nullptr);
    // The constant blocks and the dynamic buffer hold storage from the buffer pool, so they let go
    // of it before the pool is destroyed further down.
    m_ConstantBuffers.Clear();
    ReleaseDynamicVBO();
    // Buffers a caller never deleted die with the device, before the pool.
    dynamic_array<GfxBuffer*> leftBuffers(kMemTempAlloc);
    // Collected into a list first, because DeleteBuffer unlinks each buffer and would change the
    // chain while it is being walked.
    ForEachLinkedBuffer([&](GfxBuffer* buffer) { leftBuffers.push_back(buffer); });
    for (GfxBuffer* buffer : leftBuffers)
        GfxDeviceGLES::DeleteBuffer(buffer);
    // The compute object's counter buffer goes back to the pool first.
    DestroyComputeSide();
    if (m_Initialized)
        BufferManagerGLES::Destroy();
    m_VertexDeclarations.Clear();
    // The texture records still in the map, with their GL textures.
    while (!m_TextureRecords.empty())
    {
        // The ID is copied because the map entry it comes from is erased in this turn. That erase,
        // inside RemoveTextureRecord, is also what ends the loop.
        const TextureID texture(m_TextureRecords.begin()->first);
        TextureRecordGLES* record = m_TextureRecords.begin()->second;
        // Both names are used before RemoveTextureRecord frees the record that holds them.
        m_Api.DeleteTexture(record->name);
        m_Api.DeleteTexture(record->linearView);
        RemoveTextureRecord(texture, record);
    }
    if (s_CurrentRenderStateCacheGLES == m_RenderState.get())
        s_CurrentRenderStateCacheGLES = nullptr;
    // Not earlier: deleting a texture through the wrapper also updates this cache's record of the
    // texture units.
    m_RenderState.reset();
    m_Contexts.reset();
    if (m_Initialized)
        DorodGLESReleaseBlitter();
    // Each pointer is nulled after its release, so that nothing running later finds a freed
    // surface.
    for (RenderSurfaceBase** surface : {&m_BackBufferColor, &m_BackBufferDepth})
    {
        if (*surface != nullptr)
            DeallocRenderSurface(*surface);
        *surface = nullptr;
    }
}

// ---- Contexts and state -------------------------------------------------------------

FramebufferCacheGLES* GfxDeviceGLES::CurrentFramebuffers() const
{
    // Null before Init has made the context table and after the destructor has dropped it. Callers
    // test for that and then do nothing.
    return m_Contexts != nullptr ? m_Contexts->GetCurrentFramebufferCache() : nullptr;
}

void GfxDeviceGLES::SetActiveContext(void* nativeContext)
{
    if (!m_Initialized)
        return;
    // Comes first because the defaults and the framebuffer cache read below are those of whichever
    // context is current.
    m_Contexts->MakeCurrent(reinterpret_cast<uint64_t>(nativeContext));
    // The wrapper's reset unbinds every unit in GL: the device's own unit
    // record is forgotten with it, or a texture it still names would not be
    // bound again.
    m_RenderState->ResetDeviceStateAll(m_Contexts->GetCurrentDefaults());
    if (FramebufferCacheGLES* framebuffers = CurrentFramebuffers())
    {
        // The framebuffer cache must know its device and be set up before
        // PublishBackBufferSurfaces asks it for its default surfaces.
        framebuffers->SetDevice(this);
        framebuffers->SetupContext();
    }
    PublishBackBufferSurfaces();
}

void GfxDeviceGLES::PublishBackBufferSurfaces()
{
    FramebufferCacheGLES* framebuffers = CurrentFramebuffers();
    if (framebuffers == nullptr)
        return;
    // The context's default records become the device's back-buffer
    // surfaces, which the default binding then uses.
    framebuffers->SetDefaultSurfaces(nullptr, nullptr);
    // With the device's surfaces taken out by the call above, the getters answer the context's own
    // default records.
    const RenderSurfaceBase* color = framebuffers->GetDefaultColorSurface();
    const RenderSurfaceBase* depth = framebuffers->GetDefaultDepthSurface();
    // The base version is called because this class's override would first write the surfaces into
    // the cache's records, which are the source here.
    GfxDevice::SetBackBufferColorDepthSurface(color, depth);
    framebuffers->SetDefaultSurfaces(m_BackBufferColor, m_BackBufferDepth);
    framebuffers->RequestDefault();
    // Follows the request, since it reads the requested setup and passes its facts on to the
    // render-state cache.
    TellRequestedTargets();
}

// Drops what the device believes about GL state, for use after foreign code has issued GL calls or
// the context has changed.
void GfxDeviceGLES::InvalidateState()
{
    GfxDevice::InvalidateState();
    // Stands before the early return, so the matrices count as dirty on a device that is not
    // initialized too.
    m_MatricesDirty = kAllMatricesDirtyGLES;
    if (!m_Initialized)
        return;
    // The base invalidation clears the user back-face mode and the cull
    // override; the render-state cache follows it.
    m_UserBackface = false;
    m_RenderState->SetUserBackfaceMode(false);
    // -1 means no override, the value the base invalidation has just gone back to.
    m_RenderState->SetCullModeOverride(-1);
    // The reset re-applies the default objects and the winding of the
    // odd-negative-scale and user-backface flags, and forgets the rectangles
    // sent; the texture units are forgotten as on a context switch.
    m_RenderState->ResetDeviceStateAll(m_Contexts->GetCurrentDefaults());
    // The framebuffer binding is cached as well, so it is marked to be bound again rather than
    // taken as still in place.
    if (FramebufferCacheGLES* framebuffers = CurrentFramebuffers())
        framebuffers->MarkForRebind();
}

void GfxDeviceGLES::BeginPluginRendering()
{
    // Targets are only requested until something needs them. Without this step the plug-in's GL
    // calls would land in the framebuffer bound before.
    if (FramebufferCacheGLES* framebuffers = CurrentFramebuffers())
        framebuffers->Prepare();
    m_Api.CheckError(kPluginCheckPrefixGLES, kPluginCheckFileGLES, 368);
}

void GfxDeviceGLES::EndPluginRendering()
{
    m_Api.CheckError(kPluginCheckPrefixGLES, kPluginCheckFileGLES, 373);
    // The plug-in may have changed any GL state behind the caches, so nothing they hold can be
    // relied on after it.
    GfxDeviceGLES::InvalidateState();
}

int GfxDeviceGLES::GetContextLevel() const
{
    return GetGraphicsCaps().gles.level;
}

void GfxDeviceGLES::SetInvertProjectionMatrix(bool)
{
}

void GfxDeviceGLES::BlendBarrier()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The barrier matters only where advanced blending exists without its coherent form; with the
    // coherent form, overlapping blends are ordered without one.
    if (!caps.hasBlendAdvanced || caps.hasBlendAdvancedCoherent)
        return;
    if (m_Api.gl.glBlendBarrierKHR != nullptr)
        m_Api.gl.glBlendBarrierKHR();
}

// Carries out a clear on the requested target: it may first relax the load actions, then binds the
// target and leaves the clearing to ClearBoundTargets.
void GfxDeviceGLES::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    FramebufferCacheGLES* framebuffers = CurrentFramebuffers();
    if (!m_Initialized || framebuffers == nullptr)
        return;
    // Where "contents not needed" is a clear, a clear of the whole pending
    // target stands in for it.
    if (framebuffers->Options().clearWhenNotNeeded && framebuffers->IsPending())
    {
        const RenderTargetSetup& requested = framebuffers->GetRequested();
        RenderSurfaceBase* first = requested.colorCount > 0 ? requested.color[0] : nullptr;
        const RectInt& viewport = framebuffers->GetRequestedViewport();
        // Only a viewport over the whole first color surface qualifies. On a surface of 1024x768,
        // a viewport of 0, 0, 1024, 768 does, while 0, 0, 512, 768 does not, as its clear would
        // leave the other half with whatever was there.
        if (first != nullptr && viewport.x == 0 && viewport.y == 0 && viewport.width == first->width &&
            viewport.height == first->height)
        {
            // The load actions have to change before the Flush below, which carries out the
            // pending request.
            first->loadAction = 0;
            if (requested.depth != nullptr)
                requested.depth->loadAction = 0;
        }
    }
    // Binds the requested target; without it the clear would hit the target bound earlier.
    framebuffers->Flush();
    ClearBoundTargets(clearFlags, color, depth, stencil);
}

// Clears the targets that are bound now, not the requested ones, and does not flush; Clear flushes
// beforehand for that reason. Parts of the request that have no buffer behind them are dropped.
void GfxDeviceGLES::ClearBoundTargets(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    FramebufferCacheGLES* framebuffers = CurrentFramebuffers();
    if (framebuffers == nullptr)
        return;
    const RenderTargetSetup& bound = framebuffers->GetBound();
    const RenderSurfaceBase* first = bound.colorCount > 0 ? bound.color[0] : nullptr;
    const RenderSurfaceBase* depthSurface = bound.depth;
    const bool colorBuffer = first != nullptr && (first->flags & kSurfaceNoStorageGLES) == 0;
    const bool depthBuffer = depthSurface != nullptr && (depthSurface->flags & kSurfaceNoStorageGLES) == 0;
    // The back buffer's depth surface counts as having stencil whatever its format says; other
    // surfaces are judged by their format.
    const bool stencilBuffer =
        depthBuffer && (depthSurface->backBuffer || IsStencilFormat(static_cast<uint32_t>(depthSurface->format)));
    // Asking for color and depth on a target without a depth surface leaves clearColor alone true,
    // and the mask becomes GL_COLOR_BUFFER_BIT.
    const bool clearColor = (clearFlags & kGfxClearColor) != 0 && colorBuffer;
    const bool clearDepth = (clearFlags & kGfxClearDepth) != 0 && depthBuffer;
    const bool clearStencil = (clearFlags & kGfxClearStencil) != 0 && stencilBuffer;

    // The clear writes what the current state would mask: the clear
    // variants stand in for the call, and the state is put back after.
    const DeviceBlendState* blend = m_RenderState->GetCurrentBlendState();
    // The current states are read before the clear variants below replace them; afterwards the
    // getters would answer the variants.
    const DeviceDepthState* depthState = m_RenderState->GetCurrentDepthState();
    const DeviceStencilState* stencilState = m_RenderState->GetCurrentStencilState();
    const int stencilRef = m_RenderState->GetCurrentStencilRef();
    uint32_t mask = 0;
    if (clearColor)
    {
        mask |= GL_COLOR_BUFFER_BIT;
        if (GetGraphicsCaps().gles.hasNVCoverageSample)
            mask |= 0x00008000u; // GL_COVERAGE_BUFFER_BIT_NV
        // glClear obeys the color write mask, which belongs to the blend state. A state that masks
        // out alpha would otherwise leave alpha uncleared.
        m_RenderState->SetBlendState(m_RenderState->GetClearBlendState());
    }
    if (clearDepth)
    {
        mask |= GL_DEPTH_BUFFER_BIT;
        // A depth state with writes off would make glClear skip the depth buffer in the same way.
        m_RenderState->SetDepthState(m_RenderState->GetClearDepthState());
    }
    if (clearStencil)
    {
        mask |= GL_STENCIL_BUFFER_BIT;
        // The reference in use is passed along, so that the switch to the clear variant and back
        // does not change it.
        m_RenderState->SetStencilState(m_RenderState->GetClearStencilState(), stencilRef);
    }
    // With no bit set none of the states was switched, so there is nothing to put back.
    if (mask == 0)
        return;
    const float rgba[4] = {color.r, color.g, color.b, color.a};
    m_Api.Clear(mask, rgba, depth, false, static_cast<int>(stencil));
    if (clearColor && blend != nullptr)
        m_RenderState->SetBlendState(blend);
    if (clearDepth && depthState != nullptr)
        m_RenderState->SetDepthState(depthState);
    if (clearStencil && stencilState != nullptr)
        m_RenderState->SetStencilState(stencilState, stencilRef);
}

void GfxDeviceGLES::ClearForLoadAction(uint32_t clearFlags)
{
    // Fixed values stand in for a caller's: opaque black, the far depth of 1 and stencil 0.
    ClearBoundTargets(clearFlags, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
}

// Tells the render-state cache which buffers the requested target has. Call it after every new
// request, or the cache goes on judging by the previous target.
void GfxDeviceGLES::TellRequestedTargets()
{
    const FramebufferCacheGLES* framebuffers = CurrentFramebuffers();
    if (framebuffers == nullptr)
        return;
    const RenderTargetSetup& requested = framebuffers->GetRequested();
    const RenderSurfaceBase* first = requested.colorCount > 0 ? requested.color[0] : nullptr;
    const bool colorHasNoBuffer = first == nullptr || (first->flags & kSurfaceNoStorageGLES) != 0;
    const bool depthHasNoBuffer = requested.depth == nullptr || (requested.depth->flags & kSurfaceNoStorageGLES) != 0;
    // The count is kept between 1 and the maximum. A depth-only setup with colorCount 0 is told as
    // one color target that has no buffer.
    m_RenderState->SetRequestedTargets(colorHasNoBuffer, depthHasNoBuffer,
                                       std::clamp<int>(requested.colorCount, 1, RenderTargetSetup::kMaxColorSurfaces));
}

// Describes a texture for attaching to a framebuffer. On false the result is left as it was.
bool GfxDeviceGLES::FindFramebufferTexture(TextureID texture, FramebufferTextureGLES& result)
{
    const TextureRecordGLES* record = FindTextureRecord(texture);
    if (record == nullptr)
        return false;
    result.name = record->name;
    result.target = record->target;
    // A record that gives 0 mips still has its base level, so 0 becomes 1.
    result.mipCount = std::max(record->mipCount, 1);
    result.format = record->format;
    return true;
}

// ---- Render state: the render-state cache ---------------------------------------------

DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state)
{
    return m_RenderState->CreateBlendState(state);
}

DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state)
{
    return m_RenderState->CreateDepthState(state);
}

DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state)
{
    return m_RenderState->CreateStencilState(state);
}

DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state)
{
    return m_RenderState->CreateRasterState(state);
}

void GfxDeviceGLES::SetBlendState(const DeviceBlendState* state)
{
    m_RenderState->SetBlendState(state);
}

void GfxDeviceGLES::SetRasterState(const DeviceRasterState* state)
{
    m_RenderState->SetRasterState(state);
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state)
{
    m_RenderState->SetDepthState(state);
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    m_RenderState->SetStencilState(state, stencilRef);
    // The device's own copy of the reference is kept in step with the one in the cache.
    m_CurrentStencilRef = stencilRef;
}

void GfxDeviceGLES::SetSRGBWrite(bool enable)
{
    m_RenderState->SetSRGBWrite(enable);
}

bool GfxDeviceGLES::GetSRGBWrite()
{
    return m_RenderState->GetSRGBWrite();
}

void GfxDeviceGLES::SetUserBackfaceMode(bool enable)
{
    // The mode is kept in three places: this flag, the frame state and the render-state cache. A
    // change has to reach all three.
    m_UserBackface = enable;
    m_Transforms.GetFrameState().userBackfaceMode = enable;
    m_RenderState->SetUserBackfaceMode(enable);
}

void GfxDeviceGLES::SetCullModeOverride(int cullMode)
{
    // Recorded in the frame state as well as in the cache, so that both see the same override.
    m_Transforms.GetFrameState().cullModeOverride = cullMode;
    m_RenderState->SetCullModeOverride(cullMode);
}

void GfxDeviceGLES::SetWireframe(bool)
{
}

bool GfxDeviceGLES::GetWireframe() const
{
    return false;
}

void GfxDeviceGLES::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    m_RenderState->SetGlobalDepthBias(bias, slopeBias);
}

void GfxDeviceGLES::SetOddNegativeScale(bool negative)
{
    m_OddNegativeScale = negative;
    m_RenderState->SetOddNegativeScale(negative);
}

void GfxDeviceGLES::SetViewport(const RectInt& rect)
{
    // The rectangle comes back through ApplyViewport below, which hands it to the current
    // context's framebuffer cache. Scissor rectangles take the same way through ApplyScissor.
    m_RenderState->SetViewport(rect);
}

RectInt GfxDeviceGLES::GetViewport() const
{
    return m_RenderState->GetViewport();
}

void GfxDeviceGLES::SetScissorRect(const RectInt& rect)
{
    m_RenderState->SetScissorRect(rect);
}

void GfxDeviceGLES::DisableScissor()
{
    m_RenderState->DisableScissor();
}

bool GfxDeviceGLES::IsScissorEnabled() const
{
    return m_RenderState->IsScissorEnabled();
}

RectInt GfxDeviceGLES::GetScissorRect() const
{
    return m_RenderState->GetScissorRect();
}

void GfxDeviceGLES::SetTextures(ShaderType stage, int count, const GfxTextureParam* textures)
{
    m_RenderState->SetTextures(stage, count, textures);
}

void GfxDeviceGLES::SetTextureParams(TextureID texture, TextureDimension dimension,
                                     const GfxTextureSamplingParams& params)
{
    m_RenderState->SetTextureParams(texture, dimension, params);
}

// The framebuffer side of the render-state cache is the current context's
// framebuffer cache.
void GfxDeviceGLES::ApplyViewport(const RectInt& rect)
{
    if (FramebufferCacheGLES* framebuffers = CurrentFramebuffers())
        framebuffers->ApplyViewport(rect);
}

void GfxDeviceGLES::ApplyScissor(const RectInt& rect)
{
    if (FramebufferCacheGLES* framebuffers = CurrentFramebuffers())
        framebuffers->ApplyScissor(rect);
}

void GfxDeviceGLES::ForgetAppliedRectangles()
{
    // After this the framebuffer cache has no rectangle it could compare a new one with, so the
    // next one is sent even if it is equal.
    if (FramebufferCacheGLES* framebuffers = CurrentFramebuffers())
        framebuffers->ForgetAppliedRectangles();
}

// ---- Constant buffers and programs ----------------------------------------------------

void GfxDeviceGLES::SetStereoConstantBuffers(int leftNameID, int rightNameID, int combinedNameID, int size)
{
    m_ConstantBuffers.LinkEyeBlocks(static_cast<uint32_t>(leftNameID), static_cast<uint32_t>(rightNameID),
                                    static_cast<uint32_t>(combinedNameID), static_cast<uint32_t>(size));
}

void GfxDeviceGLES::UpdateConstantBuffer(int nameID, const void* data, size_t size)
{
    // Goes through AddBlock just as SetConstantBufferInfo does, so both ways of filling a block
    // end in the same place.
    m_ConstantBuffers.AddBlock(static_cast<uint32_t>(nameID), static_cast<uint32_t>(size), data);
}

void GfxDeviceGLES::SetConstantBufferInfo(int nameID, int size, const void* data)
{
    // Refused before the cast to unsigned, where a size of -1 would become 4294967295 bytes.
    if (size < 0)
    {
        LogDeviceErrorGLES(Format("SetConstantBufferInfo: a constant buffer of %d bytes is refused", size), __LINE__);
        return;
    }
    m_ConstantBuffers.AddBlock(static_cast<uint32_t>(nameID), static_cast<uint32_t>(size), data);
}

void GfxDeviceGLES::UniformBlocksGLES::SetConstantBufferInfo(int nameId, int size)
{
    // The seam's version declares a block without contents, hence the null data. A negative size
    // is ignored without a message.
    if (size >= 0)
        m_Set.AddBlock(static_cast<uint32_t>(nameId), static_cast<uint32_t>(size), nullptr);
}

// Hands out a block as an opaque pointer into the device's set. SetBlockBinding and WriteBlock
// take that pointer back. Null for a negative argument or when no block fits the name and size.
void* GfxDeviceGLES::UniformBlocksGLES::FindBlock(int nameId, int size)
{
    if (nameId < 0 || size < 0)
        return nullptr;
    const int index = m_Set.FindBlock(static_cast<uint32_t>(nameId), static_cast<uint32_t>(size));
    return index >= 0 ? &m_Set.GetBlock(index) : nullptr;
}

void GfxDeviceGLES::UniformBlocksGLES::SetBlockBinding(void* block, int binding)
{
    if (block != nullptr && binding >= 0)
        static_cast<ConstantBlockGLES*>(block)->binding = static_cast<int16_t>(binding);
}

void GfxDeviceGLES::UniformBlocksGLES::WriteBlock(void* block, int offset, const void* data, int size)
{
    if (offset < 0 || size < 0)
        return;
    // UpdateBlock wants an index, so the pointer is compared with the address of each block in the
    // set. A pointer that matches none, null included, writes nothing.
    for (size_t i = 0; i < m_Set.GetBlockCount(); ++i)
        if (&m_Set.GetBlock(static_cast<int>(i)) == block)
        {
            m_Set.UpdateBlock(static_cast<int>(i), static_cast<uint32_t>(offset), data, static_cast<uint32_t>(size));
            return;
        }
}

void GfxDeviceGLES::UniformBlocksGLES::BindComputeBuffer(int binding, uint32_t handle, int counterBinding,
                                                         int counterOffset)
{
    // Without a compute object there is nothing to bind to, and the request is dropped.
    if (ComputeGLES* compute = m_Device.GetCompute())
        compute->BindComputeBuffer(ComputeBufferID(handle), binding, counterBinding, counterOffset, true, false);
}

// ---- Buffers ----------------------------------------------------------------------------

GfxBuffer* GfxDeviceGLES::CreateBuffer(const GfxBufferDesc& desc)
{
    // Allocated by hand under the device's label, which is why the buffer must end in DeleteBuffer
    // and not in a plain delete.
    void* memory = MemoryAllocate(sizeof(BufferGLES), 16, kMemGfxDevice, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    BufferGLES* buffer = new (memory) BufferGLES(MakeBufferDescGLES(desc), nullptr, GetCompute());
    // The link is how the destructor finds buffers nobody deleted and how OnDeviceReset finds the
    // storage it must give back.
    LinkBuffer(buffer);
    return buffer;
}

void GfxDeviceGLES::UpdateBuffer(GfxBuffer* buffer, const void* data, size_t size)
{
    if (buffer == nullptr)
        return;
    BufferGLES& gles = static_cast<BufferGLES&>(*buffer);
    // All or nothing: a size over the buffer's is refused whole. A smaller one is allowed and is
    // written from offset 0.
    if (size > gles.GetDescGLES().size)
    {
        LogDeviceErrorGLES(Format("UpdateBuffer: %zu bytes do not fit the %llu-byte buffer; nothing was written", size,
                                  static_cast<unsigned long long>(gles.GetDescGLES().size)),
                           __LINE__);
        return;
    }
    // Storage is requested for the buffer's full size, not for this update's, so a short first
    // update does not leave it too small for a longer one.
    gles.EnsureDataBuffer(gles.m_Data, gles.GetDescGLES().size, gles.GetUsage());
    if (gles.m_Data != nullptr && data != nullptr && size > 0)
        gles.m_Data->Upload(0, size, data);
}

// Opens a write and answers where the caller puts the bytes: in mapped GL memory where range
// mapping exists, otherwise in a staging copy. EndBufferWrite must follow, as it is what makes the
// bytes reach the buffer.
void* GfxDeviceGLES::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (buffer == nullptr)
        return nullptr;
    BufferGLES& gles = static_cast<BufferGLES&>(*buffer);
    const uint64_t total = gles.GetDescGLES().size;
    // Written with a subtraction so that a huge size cannot wrap around in offset + size. For 100
    // bytes and offset 80, a size of 20 passes and 21 is refused.
    if (offset > total || (size != 0 && size > total - offset))
    {
        LogDeviceErrorGLES(Format("BeginBufferWrite: %zu bytes at offset %zu are outside the %llu-byte buffer", size,
                                  offset, static_cast<unsigned long long>(total)),
                           __LINE__);
        return nullptr;
    }
    // Size 0 means the rest of the buffer: with 100 bytes and offset 80 it becomes 20.
    if (size == 0)
        size = static_cast<size_t>(total - offset);
    // EndBufferWrite is not given the offset, so the staging path reads it from here.
    gles.m_WriteOffset = offset;
    if (GetGraphicsCaps().gles.hasMapBufferRange)
    {
        void* pointer = nullptr;
        const uint32_t mode = gles.GetDescGLES().usageMode;
        if (mode == kBufferUsageModeDynamicGLES)
        {
            // The mapping below invalidates the whole buffer, so bytes outside the range are
            // undefined afterwards. It is also unsynchronized: the driver does not wait for draws
            // that still read the buffer.
            gles.EnsureDataBuffer(gles.m_Data, offset + size, gles.GetUsage());
            if (gles.m_Data != nullptr)
                pointer = gles.m_Data->Map(offset, size,
                                           GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_FLUSH_EXPLICIT_BIT |
                                               GL_MAP_UNSYNCHRONIZED_BIT);
        }
        else if (mode == kBufferUsageModeStreamGLES)
        {
            // A write at offset 0 starts a new round: the old storage, which earlier draws may
            // still be reading, goes back and fresh storage is taken. Writes at later offsets go
            // on in the same storage without waiting for the GPU, so they must stay clear of bytes
            // already in use.
            if (offset == 0 && gles.m_Data != nullptr)
            {
                gles.m_Data->Release();
                gles.m_Data = nullptr;
            }
            gles.EnsureDataBuffer(gles.m_Data, total, gles.GetUsage());
            if (gles.m_Data != nullptr)
                pointer = gles.m_Data->Map(offset, size,
                                           GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
        }
        // Tells EndBufferWrite that there is a mapping to flush and unmap.
        gles.m_Mapped = pointer != nullptr;
        return pointer;
    }
    // The staging copy has the full size of the buffer, so the same offsets apply to both. It is
    // not initialized; only the bytes reported to EndBufferWrite are uploaded.
    gles.m_Staging.resize_uninitialized(static_cast<size_t>(total));
    return gles.m_Staging.data() + offset;
}

void GfxDeviceGLES::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (buffer == nullptr)
        return;
    BufferGLES& gles = static_cast<BufferGLES&>(*buffer);
    if (gles.m_Mapped)
    {
        gles.m_Mapped = false;
        if (gles.m_Data != nullptr)
        {
            // The mapping was made with explicit flushing, so bytes not flushed here may never
            // reach the buffer. The 0 counts from the start of the mapped range, not of the
            // buffer.
            gles.m_Data->FlushMapped(0, bytesWritten);
            gles.m_Data->Unmap();
        }
        return;
    }
    const uint64_t offset = gles.m_WriteOffset;
    // Also catches an end without a begin, when the staging copy is empty. The offset is tested
    // before the subtraction, which would wrap around if the offset were larger than the copy.
    if (gles.m_Staging.empty() || offset > gles.m_Staging.size() || bytesWritten > gles.m_Staging.size() - offset)
    {
        LogDeviceErrorGLES("EndBufferWrite: the bytes written are not inside the write begun; nothing was uploaded",
                           __LINE__);
        return;
    }
    gles.EnsureDataBuffer(gles.m_Data, std::max<uint64_t>(offset + bytesWritten, gles.GetDescGLES().size),
                          gles.GetUsage());
    if (gles.m_Data != nullptr && bytesWritten > 0)
        gles.m_Data->Upload(offset, bytesWritten, gles.m_Staging.data() + offset);
    // Static buffers give their staging memory back after the write; the other modes keep it for
    // the next one.
    if (gles.GetDescGLES().usageMode == kBufferUsageModeStaticGLES)
        gles.m_Staging.clear_dealloc();
}

void GfxDeviceGLES::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Unlinked while the object still exists, so the chain never holds a freed buffer. The rest
    // undoes CreateBuffer: destructor by hand, then the memory under its label.
    UnlinkBuffer(buffer);
    BufferGLES* gles = static_cast<BufferGLES*>(buffer);
    gles->~BufferGLES();
    MemoryFree(gles, kMemGfxDevice);
}

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_VertexDeclarations.GetVertexDeclaration(layout);
}

GPUSkinPoseBuffer* GfxDeviceGLES::CreateGPUSkinPoseBuffer()
{
    return nullptr;
}

DynamicVBO* GfxDeviceGLES::CreateDynamicVBO()
{
    return CreateGenericDynamicVBO(*this);
}

void* GfxDeviceGLES::GetNativeVertexBufferPointer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return nullptr;
    // The pointer carries the GL buffer name as a number and must not be dereferenced.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<BufferGLES*>(buffer)->GetGLName()));
}

void* GfxDeviceGLES::GetNativeIndexBufferPointer(GfxBuffer* buffer)
{
    return GetNativeVertexBufferPointer(buffer);
}

void GfxDeviceGLES::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (buffer != nullptr && name != nullptr)
        m_Api.ObjectLabel(kLabelKindBufferGLES, static_cast<BufferGLES*>(buffer)->GetGLName(), name);
}

void GfxDeviceGLES::SetGpuProgramName(GpuProgram* program, const char* name)
{
    // Null and programs of another kind come out of the cast as null and are passed over.
    const GlslGpuProgramGLES* glsl = dynamic_cast<const GlslGpuProgramGLES*>(program);
    if (glsl != nullptr && name != nullptr && glsl->IsSupported())
        m_Api.ObjectLabel(kLabelKindProgramGLES, glsl->GetProgramName(), name);
}

// ---- Framebuffers and render targets ---------------------------------------------------------

void GfxDeviceGLES::IssueFramebufferBarrierIfWritten(const TextureRecordGLES* record)
{
    // A random write since the last framebuffer barrier must be visible to
    // the framebuffer operation. The write marks of the texture records are
    // the compute side's barrier counter, so the compute side decides.
    if (record == nullptr)
        return;
    if (ComputeGLES* compute = GetCompute())
        compute->IssueBarrierIfNeeded(kBarrierFramebufferGLES, record->lastWriteCounter);
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle& handle)
{
    if (FramebufferCacheGLES* framebuffers = CurrentFramebuffers())
        framebuffers->DiscardContents(handle.object);
}

RenderSurfaceBase* GfxDeviceGLES::GetActiveRenderColorSurface(int index) const
{
    const FramebufferCacheGLES* framebuffers = CurrentFramebuffers();
    if (framebuffers == nullptr)
        return nullptr;
    // Answers come from the requested setup, so a target just set is seen at once, even before a
    // flush has bound it.
    const RenderTargetSetup& requested = framebuffers->GetRequested();
    return index >= 0 && index < requested.colorCount && index < RenderTargetSetup::kMaxColorSurfaces
               ? requested.color[index]
               : nullptr;
}

RenderSurfaceBase* GfxDeviceGLES::GetActiveRenderDepthSurface() const
{
    const FramebufferCacheGLES* framebuffers = CurrentFramebuffers();
    return framebuffers != nullptr ? framebuffers->GetRequested().depth : nullptr;
}

int GfxDeviceGLES::GetActiveRenderTargetCount() const
{
    const FramebufferCacheGLES* framebuffers = CurrentFramebuffers();
    return framebuffers != nullptr ? framebuffers->GetRequested().colorCount : 0;
}

void GfxDeviceGLES::SetBackBufferColorDepthSurface(const RenderSurfaceBase* color, const RenderSurfaceBase* depth)
{
    FramebufferCacheGLES* framebuffers = CurrentFramebuffers();
    if (framebuffers == nullptr)
        return;
    // A caller may hand plain records: the cache's default records take
    // their shared part, and the base copies those whole.
    framebuffers->SetDefaultSurfaces(nullptr, nullptr);
    framebuffers->SetBackBufferSurfaces(color, depth);
    // A surface the caller left out stays null for the base, although the cache has a default
    // record for it.
    GfxDevice::SetBackBufferColorDepthSurface(color != nullptr ? framebuffers->GetDefaultColorSurface() : nullptr,
                                              depth != nullptr ? framebuffers->GetDefaultDepthSurface() : nullptr);
    // The device's own surfaces become the defaults again; they were taken out above so that the
    // getters would answer the cache's records.
    framebuffers->SetDefaultSurfaces(m_BackBufferColor, m_BackBufferDepth);
}

size_t GfxDeviceGLES::RenderSurfaceStructMemorySize(bool) const
{
    return sizeof(SurfaceRecordGLES);
}

// Records new targets with the framebuffer cache and updates what depends on them: the target
// facts, the linear color setting and the stereo viewport. Binding waits for a flush unless the
// setup asks for it now.
void GfxDeviceGLES::SetRenderTargetsImpl(const RenderTargetSetup& setup)
{
    FramebufferCacheGLES* framebuffers = CurrentFramebuffers();
    if (framebuffers == nullptr)
        return;
    // Bit 0x10 asks for the binding at once: it bypasses the check for an unchanged target and
    // flushes below.
    const bool now = (setup.flags & 0x10) != 0;
    // Compared with the last request, not with what is bound. Asking again for the same targets
    // costs nothing, is not counted as a change and leaves the viewport alone.
    if (!now && MakeFramebufferKeyGLES(setup) == MakeFramebufferKeyGLES(framebuffers->GetRequested()))
        return;
    ++m_Stats.GetDrawStats().renderTargetChanges;
    framebuffers->Request(setup);
    TellRequestedTargets();
    if (now)
        framebuffers->Flush();
    if (framebuffers->Options().sRGBFollowsTarget)
    {
        // True only for a first color target that is not the back buffer, with no sRGB surface
        // among the colors. Two plain textures give true; if one of them has the sRGB flag, or
        // there is no color at all, the result is false.
        bool linear = setup.colorCount > 0 && setup.color[0] != nullptr && !setup.color[0]->backBuffer;
        for (int i = 0; i < setup.colorCount && i < RenderTargetSetup::kMaxColorSurfaces; ++i)
            if (setup.color[i] != nullptr && (setup.color[i]->flags & kSurfaceSRGBGLES) != 0)
                linear = false;
        m_RenderState->SetLinearColorTargets(linear);
    }
    // The request made the target's whole size the viewport: one eye after
    // the other starts again with the left eye in its own viewport.
    if (GetSinglePassStereo() == kSinglePassStereoSideBySide)
    {
        // From the right eye a switch leads back to the left; when the left eye is already
        // current, its viewport alone is set again.
        if (m_Stereo.GetCurrentEye() == kStereoEyeRight)
            m_Stereo.SwitchEye(IsScissorEnabled());
        else
            m_Stereo.SetStereoViewport(kStereoEyeLeft, m_Stereo.GetEyeViewport(kStereoEyeLeft));
    }
}

void GfxDeviceGLES::DiscardDefaultFramebuffer()
{
    if (FramebufferCacheGLES* framebuffers = CurrentFramebuffers())
        framebuffers->DiscardDefault();
}

void GfxDeviceGLES::SetStereoTarget(int eye)
{
    if (!GetGraphicsCaps().gles.hasStereo)
        return;
    FramebufferCacheGLES* framebuffers = CurrentFramebuffers();
    // The back-left and back-right buffers belong to the default framebuffer; a framebuffer object
    // does not have them.
    if (framebuffers == nullptr || !framebuffers->IsDefaultBound())
        return;
    // Eye 1 is the right one; every other value selects the left.
    const GLenum buffer = eye == 1 ? kBackRightGLES : kBackLeftGLES;
    // ES has only the array form of the call, while desktop GL also has the single one.
    if (IsContextLevelES(GetGraphicsCaps().gles.level))
    {
        if (m_Api.gl.glDrawBuffers != nullptr)
            m_Api.gl.glDrawBuffers(1, &buffer);
    }
    else if (m_Api.gl.glDrawBuffer != nullptr)
        m_Api.gl.glDrawBuffer(buffer);
}

// ---- Frames --------------------------------------------------------------------------------

void GfxDeviceGLES::BeginFrame()
{
    SetInsideFrame(true);
    m_Transforms.GetFrameState().stateDirty = true;
    if (FramebufferCacheGLES* framebuffers = CurrentFramebuffers())
    {
        framebuffers->SetDefaultLoadActions(2, 2);
        framebuffers->RequestDefault();
    }
}

void GfxDeviceGLES::EndFrame()
{
    if (FramebufferCacheGLES* framebuffers = CurrentFramebuffers())
        framebuffers->DiscardDefault();
    // Asks only for a pool that already exists, so that ending a frame does not create one.
    if (BufferManagerGLES* manager = BufferManagerGLES::GetIfExists())
        manager->AdvanceFrame();
    // Arms the wait again for the coming frame. PrepareTextureUpload uses it up at the first
    // upload, so the GPU is waited for at most once between two EndFrame calls.
    m_FinishBeforeUploadArmed = m_FinishBeforeUpload;
    SetInsideFrame(false);
    m_Transforms.GetFrameState().stateDirty = true;
}

void GfxDeviceGLES::PresentBackBuffer()
{
    FramebufferCacheGLES* framebuffers = CurrentFramebuffers();
    if (m_ClearAlphaBeforePresent && framebuffers != nullptr)
    {
        // The clear has to hit the back buffer, so it is requested and bound first, whatever
        // target was last in use.
        framebuffers->RequestDefault();
        framebuffers->Prepare();
        // glClear obeys the color mask, so only alpha is written: a pixel (r, g, b, a) becomes (r,
        // g, b, 1) and the picture itself is kept.
        m_Api.gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        m_Api.gl.glClearColor(0, 0, 0, 1);
        m_Api.gl.glClear(GL_COLOR_BUFFER_BIT);
        m_Api.gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    DorodGLESPresentFrame();
}

void GfxDeviceGLES::Flush()
{
    m_Api.Submit(0);
}

void GfxDeviceGLES::FinishRendering()
{
    m_Api.Submit(1);
}

void GfxDeviceGLES::AttachContextToThread()
{
    DorodGLESMakeMainContextCurrent();
}

void GfxDeviceGLES::DetachContextFromThread()
{
    // Commands still queued are submitted while the context is current; after the next call this
    // thread can no longer do so.
    if (IsValidState())
        m_Api.Submit(0);
    EAGLContext::SetCurrentContext(nullptr);
}

bool GfxDeviceGLES::HandleInvalidState()
{
    bool recreated = false;
    // False means there is no usable context and the device should not be used. On true the cached
    // state has been reset, whether or not the context had to be made anew.
    if (!DorodGLESCheckContext(&recreated))
        return false;
    // A new context has none of the old one's objects, so they are dealt with before the state is
    // invalidated.
    if (recreated)
        OnDeviceReset();
    GfxDeviceGLES::InvalidateState();
    return true;
}

// Moves the device to a newly made context: storage goes back to the pool, the pool forgets its
// names, resources are reloaded, and the context table starts again with the context that is
// current now.
void GfxDeviceGLES::OnDeviceReset()
{
    // The pool is forgotten with the old context's GL names; nothing may
    // still hold one of its buffers then. The dynamic buffer and the live
    // buffers' storage go back to the pool first (the live buffers take new
    // storage at their next write).
    ReleaseDynamicVBO();
    for (size_t i = 0; i < m_ConstantBuffers.GetBlockCount(); ++i)
    {
        ConstantBlockGLES& block = m_ConstantBuffers.GetBlock(static_cast<int>(i));
        if (block.buffer != nullptr)
            block.buffer->Release();
        block.buffer = nullptr;
        // The storage is gone, so the block is marked to be uploaded again at its next use.
        block.dirty = true;
    }
    ForEachLinkedBuffer([](GfxBuffer* buffer) {
        BufferGLES& gles = static_cast<BufferGLES&>(*buffer);
        // A buffer may hold two pieces of storage, its data and its counter, and neither may keep
        // a pointer into the pool that is about to be forgotten.
        for (DataBufferGLES** slot : {&gles.m_Data, &gles.m_Counter})
            if (*slot != nullptr)
            {
                (*slot)->Release();
                *slot = nullptr;
            }
    });
    // Forgotten and not destroyed: the names belonged to the old context, and deleting them now
    // could hit new objects with the same numbers.
    BufferManagerGLES::Forget();
    GetDynamicVBO();
    ReloadGraphicsResources(7);
    // The records were of the old context; the one current now becomes the
    // new master.
    if (m_Contexts != nullptr)
        m_Contexts->Clear();
    // Has to follow the clearing of the table, so that the current context gets a new entry and
    // not its old records.
    GfxDeviceGLES::SetActiveContext(reinterpret_cast<void*>(kCurrentThreadContextHandleGLES));
    GfxDeviceGLES::InvalidateState();
}

int GfxDeviceGLES::GetDefaultRTFormat() const
{
    return 0;
}

int GfxDeviceGLES::GetDefaultHDRRTFormat() const
{
    return GetGraphicsCaps().IsFormatSupported(kFormatR16G16B16A16_SFloat, 0, 0) ? 2 : GetDefaultRTFormat();
}

// ---- Texture records ------------------------------------------------------------------------

TextureRecordGLES* GfxDeviceGLES::FindTextureRecord(TextureID texture) const
{
    void* native = FindNativeTexture(texture);
    if (native == nullptr)
        return nullptr;
    // The map is process-wide: only records this device made are its own.
    auto it = m_TextureRecords.find(texture.m_ID);
    // Both maps must agree. If another device has registered the same ID since, the process-wide
    // pointer differs from this device's record and the answer is null.
    return it != m_TextureRecords.end() && it->second == native ? it->second : nullptr;
}

TextureRecordGLES* GfxDeviceGLES::GetOrCreateTextureRecord(TextureID texture)
{
    if (TextureRecordGLES* record = FindTextureRecord(texture))
        return record;
    TextureRecordGLES* record = NewDeviceObjectGLES<TextureRecordGLES>();
    if (record == nullptr)
        return nullptr;
    // Another device's record under the same id is replaced.
    auto it = m_TextureRecords.find(texture.m_ID);
    if (it != m_TextureRecords.end())
    {
        // FindTextureRecord has just refused this entry, so the process-wide map names something
        // else. The stale record is freed before a new one takes its place.
        DeleteDeviceObjectGLES(it->second);
        m_TextureRecords.erase(it);
    }
    // The record goes into the device's map and the process-wide one with the same pointer;
    // FindTextureRecord answers it only while the two match.
    m_TextureRecords[texture.m_ID] = record;
    GfxDevice::RegisterNativeTexture(texture, record);
    return record;
}

// Takes the record out of both maps before freeing it, so that neither is left with a dangling
// pointer. The GL textures are not deleted here; that is up to the caller, who must have read the
// names before.
void GfxDeviceGLES::RemoveTextureRecord(TextureID texture, TextureRecordGLES* record)
{
    GfxDevice::UnregisterNativeTexture(texture);
    m_TextureRecords.erase(texture.m_ID);
    DeleteDeviceObjectGLES(record);
}

bool GfxDeviceGLES::FindTexture(TextureID texture, TextureBindingGLES& binding)
{
    const TextureRecordGLES* record = FindTextureRecord(texture);
    if (record == nullptr)
        return false;
    binding.name = record->name;
    binding.target = record->target;
    binding.hasMipmaps = record->hasMipmaps;
    binding.shadowCompare = record->shadowCompare;
    // The write marks are the compute side's counter, and so are the
    // barriers they are compared with.
    const ComputeGLES* compute = GetCompute();
    // Without a compute object there are no random writes to wait for, and the answer is false.
    binding.writtenSinceFetchBarrier =
        compute != nullptr && compute->IsWrittenSinceBarrier(kBarrierTextureFetchGLES, record->lastWriteCounter);
    return true;
}

TextureBindingGLES GfxDeviceGLES::GetOrCreateTexture(TextureID texture, uint32_t target)
{
    TextureBindingGLES binding;
    TextureRecordGLES* record = GetOrCreateTextureRecord(texture);
    if (record == nullptr)
        return binding;
    // The target is recorded together with the new name. A later call with another target gets the
    // first one back, as a GL texture keeps the target it was first bound to.
    if (record->name == 0)
    {
        record->name = m_Api.GenTexture();
        record->target = target;
    }
    binding.name = record->name;
    binding.target = record->target;
    binding.hasMipmaps = record->hasMipmaps;
    binding.shadowCompare = record->shadowCompare;
    return binding;
}

void GfxDeviceGLES::RegisterNativeTexture(TextureID texture, void* nativeTexture)
{
    // The pointer carries a GL texture name as a number. No dimension comes with it, so 2D is
    // assumed.
    RegisterNativeTextureGLES(texture, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(nativeTexture)), kTexDim2D);
}

void GfxDeviceGLES::RegisterNativeTextureGLES(TextureID texture, uint32_t name, int dimension)
{
    TextureRecordGLES* record = GetOrCreateTextureRecord(texture);
    if (record == nullptr)
        return;
    record->name = name;
    // The wrapper is asked first, as it is given the name itself; only when it answers 0 does the
    // dimension decide.
    const uint32_t target = m_Api.GetTextureTarget(dimension, name);
    record->target = target != 0 ? target : TargetForDimensionGLES(dimension);
}

void GfxDeviceGLES::UnregisterNativeTexture(TextureID texture)
{
    // Drops the record and leaves the GL texture alone, unlike DeleteTexture, which deletes both.
    if (TextureRecordGLES* record = FindTextureRecord(texture))
        RemoveTextureRecord(texture, record);
}

void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    // Render surfaces: a sparse texture's tiles are forgotten with it.
    ForgetSparseTexture(texture);
    TextureRecordGLES* record = FindTextureRecord(texture);
    if (record == nullptr)
        return;
    // The wrapper's delete unbinds the texture from every unit, in GL and in
    // the render-state cache's unit record, so that a later texture of the
    // same GL name is bound again.
    uint32_t name = record->name;
    // Both names are copied out because the record is freed before they are deleted.
    uint32_t view = record->linearView;
    RemoveTextureRecord(texture, record);
    m_Api.DeleteTexture(name);
    m_Api.DeleteTexture(view);
}

void* GfxDeviceGLES::GetNativeTexturePointer(TextureID texture)
{
    const TextureRecordGLES* record = FindTextureRecord(texture);
    // A texture without a record gives 0, which the caller sees as a null pointer.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(record != nullptr ? record->name : 0));
}

void GfxDeviceGLES::SetTextureName(TextureID texture, const char* name)
{
    const TextureRecordGLES* record = FindTextureRecord(texture);
    if (record != nullptr && name != nullptr)
        m_Api.ObjectLabel(kLabelKindTextureGLES, record->name, name);
}

// Brings a record to the point where it can be written: it has a GL name, the armed wait has been
// done, and earlier random writes are covered by a barrier.
void GfxDeviceGLES::PrepareTextureUpload(TextureRecordGLES& record, uint32_t target)
{
    if (record.name == 0)
    {
        record.name = m_Api.GenTexture();
        record.target = target;
    }
    if (m_FinishBeforeUploadArmed)
    {
        // Disarmed before the wait, so the following uploads go through without one until EndFrame
        // arms it again.
        m_FinishBeforeUploadArmed = false;
        m_Api.Submit(1);
    }
    if (ComputeGLES* compute = GetCompute())
        compute->AddBarrierIfNeeded(kBarrierTextureUpdateGLES, record.lastWriteCounter);
}

void GfxDeviceGLES::UploadTexture2D(TextureID texture, TextureDimension, const uint8_t* data, size_t dataSize,
                                    int width, int height, int format, int mipCount, uint32_t, int)
{
    // The two numbers before the format are depth and slice count. A 2D texture passes 1 and 1, a
    // cube 1 and 6, a volume its depth and 1, an array 1 and its layer count.
    UploadTextureGLES(texture, GL_TEXTURE_2D, data, dataSize, width, height, 1, 1, format, mipCount);
}

void GfxDeviceGLES::UploadTextureCube(TextureID texture, const uint8_t* data, size_t dataSize, int faceDataSize,
                                      int size, int format, int mipCount, uint32_t, int)
{
    // Bytes after the sixth face are cut off: with 100 bytes a face, 700 bytes become 600. Data
    // that is shorter is passed on with its own size. The cast makes the product 64 bits wide on
    // 64-bit platforms.
    if (faceDataSize > 0 && static_cast<size_t>(faceDataSize) * 6 < dataSize)
        dataSize = static_cast<size_t>(faceDataSize) * 6;
    UploadTextureGLES(texture, GL_TEXTURE_CUBE_MAP, data, dataSize, size, size, 1, 6, format, mipCount);
}

void GfxDeviceGLES::UploadTexture3D(TextureID texture, const uint8_t* data, size_t dataSize, int width, int height,
                                    int depth, int format, int mipCount, uint32_t)
{
    UploadTextureGLES(texture, GL_TEXTURE_3D, data, dataSize, width, height, depth, 1, format, mipCount);
}

void GfxDeviceGLES::UploadTexture2DArray(TextureID texture, const uint8_t* data, size_t dataSize, int width,
                                         int height, int depth, int format, int mipCount, uint32_t, int)
{
    UploadTextureGLES(texture, GL_TEXTURE_2D_ARRAY, data, dataSize, width, height, 1, depth, format, mipCount);
}

void GfxDeviceGLES::UploadTextureCubeArray(TextureID texture, const uint8_t* data, size_t dataSize, int width,
                                           int count, int format, int mipCount, uint32_t, int)
{
    // The upper limit keeps 6 * count inside an int: 357913941 cubes give 2147483646 layers, and
    // one more cube would overflow.
    if (count < 1 || count > INT32_MAX / 6)
    {
        LogDeviceErrorGLES(Format("Cube array upload of %d cubes refused", count), __LINE__);
        return;
    }
    UploadTextureGLES(texture, GL_TEXTURE_CUBE_MAP_ARRAY, data, dataSize, width, width, 1, 6 * count, format,
                      mipCount);
}

void GfxDeviceGLES::GenerateMips(TextureID texture)
{
    TextureRecordGLES* record = FindTextureRecord(texture);
    if (record != nullptr && record->name != 0)
        m_Api.GenerateMipmaps(record->name, record->target, record->format);
}

// Runs a plug-in's texture update in three steps: event 7 asks for the pixels, the pixels are
// uploaded if there are any, and event 8 closes the update.
void GfxDeviceGLES::IssuePluginTextureUpdate(PluginTextureUpdateCallbackGLES callback,
                                             PluginTextureUpdateGLES& update)
{
    TextureRecordGLES* record = FindTextureRecord(update.textureID);
    if (record == nullptr || callback == nullptr)
        return;
    update.width = static_cast<uint32_t>(record->width);
    update.height = static_cast<uint32_t>(record->height);
    update.format = record->format;
    // The size of one row in the record's format, with a negative answer taken as 0.
    update.bytesPerRow = static_cast<uint32_t>(
        std::max<int64_t>(0, ComputeTextureSize(record->width, 1, static_cast<uint32_t>(record->format))));
    // Cleared before the callback, so that a plug-in which supplies nothing is told apart by the
    // null that remains.
    update.data = nullptr;
    callback(7, &update);
    if (update.data != nullptr && record->name != 0)
    {
        // Multiplied in 64 bits and capped below: 65536 bytes a row times 65536 rows is
        // 4294967296, which would wrap to 0 in 32 bits but is passed as 4294967295.
        const uint64_t bytes = static_cast<uint64_t>(update.bytesPerRow) * update.height;
        m_Api.UploadTextureRegion(record->name, record->target, record->format, 0, 0, 0, 0, record->width,
                                  record->height, 1, static_cast<uint32_t>(std::min<uint64_t>(bytes, UINT32_MAX)),
                                  update.data);
    }
    // Sent even when no data came, so each event 7 is followed by an event 8 and the plug-in can
    // release what it prepared.
    callback(8, &update);
}

// ---- Copies ---------------------------------------------------------------------------------

bool GfxDeviceGLES::FindCopyRecords(TextureID source, TextureID destination, TextureRecordGLES*& sourceRecord,
                                    TextureRecordGLES*& destinationRecord)
{
    // Both outputs are written before the checks, so after a false answer they may be null or
    // unusable and callers must not go on.
    sourceRecord = FindTextureRecord(source);
    destinationRecord = FindTextureRecord(destination);
    if (sourceRecord == nullptr || sourceRecord->name == 0)
    {
        LogDeviceErrorGLES("Graphics.CopyTexture could not find source GL texture object. Maybe it is a RenderTexture "
                           "that is not created yet?",
                           __LINE__);
        return false;
    }
    if (destinationRecord == nullptr || destinationRecord->name == 0)
    {
        LogDeviceErrorGLES("Graphics.CopyTexture could not find destination GL texture object. Maybe it is a "
                           "RenderTexture that is not created yet?",
                           __LINE__);
        return false;
    }
    // Formats need not be equal, only their block sizes. Two formats of 4 bytes a block can be
    // copied into each other; 4 bytes into 8 is refused.
    const int sourceBlock = GetGraphicsFormatDesc(static_cast<uint32_t>(sourceRecord->format)).blockSize;
    const int destinationBlock = GetGraphicsFormatDesc(static_cast<uint32_t>(destinationRecord->format)).blockSize;
    if (sourceBlock != destinationBlock)
    {
        const FormatDescGLES* formats = m_Api.translate.formats;
        // Looks up the GL format for the message alone; without a table, or for a format outside
        // it, the message shows 0.
        const auto internalFormat = [formats](int format) {
            return formats != nullptr && format >= 0 && format < static_cast<int>(kGraphicsFormatCount)
                       ? static_cast<int>(formats[format].internalFormat)
                       : 0;
        };
        LogDeviceErrorGLES(Format("Graphics.CopyTexture can only copy between same texture format groups (OpenGL "
                                  "internal formats: src=%i, blockSize=%i ; dst=%i, blockSize=%i)",
                                  internalFormat(sourceRecord->format), sourceBlock,
                                  internalFormat(destinationRecord->format), destinationBlock),
                           __LINE__);
        return false;
    }
    return true;
}

void GfxDeviceGLES::CopyTexture(TextureID source, TextureID destination)
{
    TextureRecordGLES* from = nullptr;
    TextureRecordGLES* to = nullptr;
    if (!FindCopyRecords(source, destination, from, to))
        return;
    // A volume passes its depth as depth and one slice; other textures pass a depth of 1 and their
    // layers as slices.
    const bool volume = from->target == GL_TEXTURE_3D;
    // A cube map has six faces whatever its record's depth says (render
    // textures record 6, uploaded cubemaps 0).
    const int slices = volume ? 1 : from->target == GL_TEXTURE_CUBE_MAP ? 6 : std::max(1, from->depth);
    // Sizes come from the source, and only levels present in both are copied: 10 levels into a
    // texture with 1 copies 1. A recorded mip count of 0 still copies the base level.
    m_Api.CopyImage(from->name, from->target, 0, 0, 0, 0, to->name, to->target, 0, 0, 0, 0, from->width,
                    from->height, volume ? from->depth : 1, slices, std::max(1, std::min(from->mipCount, to->mipCount)));
}

void GfxDeviceGLES::CopyTextureElement(TextureID source, int sourceElement, int sourceMip, TextureID destination,
                                       int destinationElement, int destinationMip)
{
    TextureRecordGLES* from = nullptr;
    TextureRecordGLES* to = nullptr;
    if (!FindCopyRecords(source, destination, from, to))
        return;
    // The level is used as a shift count below, so it has to stay within the bits of an int.
    if (sourceMip < 0 || sourceMip >= 31)
        return;
    // The size is that of the source at this level, never below 1: a 256x64 texture at level 7
    // gives 2 by 1, since 64 >> 7 is 0. The element goes in as the third coordinate, and exactly
    // one slice of one level is copied.
    m_Api.CopyImage(from->name, from->target, sourceMip, 0, 0, sourceElement, to->name, to->target, destinationMip, 0,
                    0, destinationElement, std::max(1, from->width >> sourceMip),
                    std::max(1, from->height >> sourceMip), 1, 1, 1);
}

void GfxDeviceGLES::CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceX, int sourceY,
                                      int width, int height, TextureID destination, int destinationElement,
                                      int destinationMip, int destinationX, int destinationY)
{
    TextureRecordGLES* from = nullptr;
    TextureRecordGLES* to = nullptr;
    if (!FindCopyRecords(source, destination, from, to))
        return;
    // The caller's rectangle is passed on unchanged, in texels of the given level and not of the
    // base level.
    m_Api.CopyImage(from->name, from->target, sourceMip, sourceX, sourceY, sourceElement, to->name, to->target,
                    destinationMip, destinationX, destinationY, destinationElement, width, height, 1, 1, 1);
}
