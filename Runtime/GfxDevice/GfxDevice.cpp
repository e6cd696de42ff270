#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceAsyncCommand.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/GfxDevice/SharedTextureData.h"
#include "Runtime/GfxDevice/SkinPoseRecord.h"
#include "Runtime/GfxDevice/Internal/GfxDeviceBatchingState.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>
#include <utility>

namespace
{
GfxDevice* g_MainGfxDevice = nullptr;
GfxDevice* g_RealGfxDevice = nullptr;
// The render thread sets it while the main thread may ask.
std::atomic<ThreadId> g_RealGfxDeviceThreadOwner{Thread::GetCurrentThreadID()};
int g_GfxDeviceCreationMode = 0;

// Ids up to 10 are never issued by the counter: the first id is 11.
std::atomic<uint32_t> s_TextureIDCounter{10};
std::atomic<uint32_t> s_ComputeBufferIDCounter{0};

// Guards the first creation of each device's dynamic vertex buffer.
Mutex& GetDynamicVBOCreationMutex()
{
    static Mutex mutex;
    return mutex;
}

// The texture id map from ids to the back end's native textures. Readers are
// the back ends binding textures; writers register and unregister.
// Standard-container allocations under the device's label.
template<class T>
struct GfxDeviceLabelAllocator
{
    typedef T value_type;
    GfxDeviceLabelAllocator() = default;
    template<class U>
    GfxDeviceLabelAllocator(const GfxDeviceLabelAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t count)
    {
        void* memory = MemoryAllocate(count * sizeof(T), alignof(T), kMemGfxDevice, kAllocateOptionNone, __FILE__,
                                      __LINE__);
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, size_t) noexcept { MemoryFreeNoThrow(memory, kMemGfxDevice); }
    template<class U>
    bool operator==(const GfxDeviceLabelAllocator<U>&) const noexcept
    {
        return true;
    }
    template<class U>
    bool operator!=(const GfxDeviceLabelAllocator<U>&) const noexcept
    {
        return false;
    }
};

// Texture id to the back end's native texture. Read on every bind from the
// rendering thread, written wherever textures are created and destroyed.
typedef std::unordered_map<uint32_t, void*, std::hash<uint32_t>, std::equal_to<uint32_t>,
                           GfxDeviceLabelAllocator<std::pair<const uint32_t, void*>>>
    NativeTextureMap;
struct TextureIdMap
{
    ReadWriteSpinLock lock;
    NativeTextureMap map;
};
TextureIdMap& GetTextureIdMap()
{
    static TextureIdMap s_Map;
    return s_Map;
}

void LogDeviceError(const char* message)
{
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

template<class T, class... Args>
T* NewDeviceRecord(MemLabel label, Args&&... args)
{
    void* memory = MemoryAllocate(sizeof(T), alignof(T) > 16 ? alignof(T) : 16, label, kAllocateOptionNone, __FILE__,
                                  __LINE__);
    return new (memory) T(std::forward<Args>(args)...);
}

template<class T>
void DeleteDeviceRecord(T*& record, MemLabel label)
{
    if (record == nullptr)
        return;
    record->~T();
    MemoryFree(record, label);
    record = nullptr;
}

// The immediate-mode vertex: position, normal, colour, texture coordinates
// 0 to 3 as floats in one stream.
void BuildImmediateLayout(VertexChannelsLayout& layout)
{
    layout = VertexChannelsLayout();
    layout.channels[0] = {0, 0, 0, 3};
    layout.channels[1] = {0, 12, 0, 3};
    layout.channels[2] = {0, 24, 0, 4};
    for (int unit = 0; unit < 4; ++unit)
        layout.channels[3 + unit] = {0, static_cast<uint8_t>(40 + 12 * unit), 0, 3};
}

} // namespace

// ---- Construction ----------------------------------------------------------------

GfxDevice::GfxDevice(MemLabel label) : m_MemLabel(label), m_FrameJobFences(label)
{
    m_Stats.ResetCounters();
    m_SavedStats.ResetCounters();
    m_Stereo.Attach(m_Transforms, nullptr, this);
    m_Stereo.SetEnabled(false);
    // The buffer list is a ring through a head record that is never a buffer
    // of its own; the head is raw memory so that no buffer constructor runs.
    void* head = MemoryAllocate(sizeof(GfxBuffer), alignof(GfxBuffer) > 16 ? alignof(GfxBuffer) : 16, m_MemLabel,
                                kAllocateOptionNone, __FILE__, __LINE__);
    m_BufferListHead = new (head) GfxBuffer(GfxBufferDesc());
    m_BufferListHead->m_ListPrev = m_BufferListHead;
    m_BufferListHead->m_ListNext = m_BufferListHead;
    m_Immediate = NewDeviceRecord<ImmediateModeState>(m_MemLabel);
    BuildImmediateLayout(m_Immediate->layout);
    ResetImmediateVertex();
    m_DynamicBatching = NewDeviceRecord<DynamicBatchingState>(m_MemLabel);
    m_GeometryJobs = NewDeviceRecord<GeometryJobManager>(m_MemLabel, m_MemLabel);
}

GfxDevice::~GfxDevice()
{
    // The back end has ended the geometry-job frame while it could still
    // unmap its buffers; what a back end left is only waited for here.
    AbandonGeometryJobs();
    GfxDevice::ReleaseFrameJobFences();
    ReleaseDynamicVBO();
    // Vertex formats cache declarations this device made and is about to free.
    ForgetMeshVertexDeclarations();
    DeleteDeviceRecord(m_Immediate, m_MemLabel);
    DeleteDeviceRecord(m_DynamicBatching, m_MemLabel);
    DeleteDeviceRecord(m_GeometryJobs, m_MemLabel);
    // Buffers still linked belong to the back end; they are only detached.
    GfxBuffer* b = m_BufferListHead->m_ListNext;
    while (b != m_BufferListHead)
    {
        GfxBuffer* next = b->m_ListNext;
        b->m_ListPrev = b->m_ListNext = nullptr;
        b = next;
    }
    m_BufferListHead->~GfxBuffer();
    MemoryFree(m_BufferListHead, m_MemLabel);
    m_BufferListHead = nullptr;
}

// ---- Lifetime, plug-ins, capabilities ---------------------------------------------

void GfxDevice::InvalidateState()
{
    GfxDeviceFrameState& frame = m_Transforms.GetFrameState();
    frame.userBackfaceMode = false;
    frame.cullModeOverride = -1;
    frame.stateDirty = true;
    ResetImmediateVertex();
}

void GfxDevice::BeginPluginRendering()
{
    InvalidateState();
}

void GfxDevice::EndPluginRendering()
{
    InvalidateState();
}

int GfxDevice::GetRendererLevel() const
{
    return 0;
}

void GfxDevice::SetActiveGraphicsTier(int tier)
{
    GetGraphicsCaps().activeTier = tier;
}

void GfxDevice::SetMaxBufferedFrames(int frames)
{
    m_MaxBufferedFrames = frames;
}

void GfxDevice::SetInvertProjectionMatrix(bool invert)
{
    m_Transforms.SetInvertProjectionMatrix(invert);
}

void GfxDevice::BlendBarrier()
{
}

int GfxDevice::GetRenderJobCount() const
{
    // Render loops run on one job until multi-threaded render loops exist.
    return 1;
}

int GfxDevice::GetMinRenderNodesPerJob() const
{
    return 128;
}

void GfxDevice::SetCurrentStencilRef(int stencilRef)
{
    m_CurrentStencilRef = stencilRef;
}

// ---- Transforms --------------------------------------------------------------------

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType)
{
    SetWorldMatrix(matrix);
    SetOddNegativeScale((transformType & kOddNegativeScaleTransform) != 0);
}

void GfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_Transforms.SetWorldMatrix(matrix);
}

void GfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_Transforms.SetViewMatrix(matrix);
}

void GfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    // The adaptation follows the back end (no back end overrides it, so the
    // shared body over the capabilities is the real device's).
    m_Transforms.SetProjectionMatrix(matrix);
}

void GfxDevice::UpdateViewProjectionMatrix()
{
    m_Transforms.UpdateViewProjectionMatrix();
}

// ---- Stereo ------------------------------------------------------------------------

namespace
{
StereoRect ToStereoRect(const RectInt& rect)
{
    return StereoRect{rect.x, rect.y, rect.width, rect.height};
}
} // namespace

void GfxDevice::UpdateStereoViewProjectionMatrix()
{
    m_Stereo.UpdateStereoViewProjectionMatrix(kStereoEyeLeft, false);
    m_Stereo.UpdateStereoViewProjectionMatrix(kStereoEyeRight, false);
}

void GfxDevice::SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix)
{
    m_Stereo.SetStereoMatrix(eye, kind, matrix);
}

bool GfxDevice::GetStereoMatrix(int eye, int kind, Matrix4x4f& out) const
{
    return m_Stereo.GetStereoMatrix(eye, kind, out);
}

void GfxDevice::SetStereoViewport(int eye, const RectInt& viewport)
{
    m_Stereo.SetStereoViewport(eye, ToStereoRect(viewport));
}

void GfxDevice::SetStereoScissorRects(const RectInt rects[2])
{
    if (rects != nullptr)
        m_Stereo.SetStereoScissorRects(ToStereoRect(rects[0]), ToStereoRect(rects[1]));
}

void GfxDevice::SetStereoConstantBuffers(int, int, int, int)
{
}

void GfxDevice::SetStereoEnabled(bool enabled)
{
    if (enabled)
        AttachStereoConstantBuffers();
    m_Stereo.SetEnabled(enabled);
}

void GfxDevice::AttachStereoConstantBuffers()
{
    if (m_StereoConstantBuffersAttached)
        return;
    m_StereoConstantBuffersAttached = true;
    const int32_t zero[4] = {0, 0, 0, 0};
    const int32_t right[4] = {1, 0, 0, 0};
    const int eyeIndex = ShaderLab_Property("DorodStereoEyeIndex").index;
    const int eyeIndexLeft = ShaderLab_Property("DorodEyeIndex_Left").index;
    const int eyeIndexRight = ShaderLab_Property("DorodEyeIndex_Right").index;
    UpdateConstantBuffer(eyeIndex, zero, sizeof(zero));
    UpdateConstantBuffer(eyeIndexLeft, zero, sizeof(zero));
    UpdateConstantBuffer(eyeIndexRight, right, sizeof(right));
    const int leftRight = ShaderLab_Property("DorodStereoGlobals_LeftRight").index;
    SetStereoConstantBuffers(leftRight, leftRight, ShaderLab_Property("DorodStereoGlobals").index,
                             int(sizeof(StereoConstantBlock)));
    SetStereoConstantBuffers(eyeIndexLeft, eyeIndexRight, eyeIndex, int(sizeof(zero)));
}

void GfxDevice::SetStereoActiveEyeMask(int mask)
{
    m_Stereo.SetStereoActiveEyeMask(mask);
}

void GfxDevice::SaveStereoEyeConstants()
{
    m_Stereo.SaveStereoEyeConstants();
}

void GfxDevice::RestoreStereoEyeConstants()
{
    m_Stereo.RestoreStereoEyeConstants();
}

// ---- Matrix queries ------------------------------------------------------------------

const Matrix4x4f& GfxDevice::GetWorldViewMatrix() const
{
    // The cache belongs to the transform state; const only to callers.
    return const_cast<GfxDeviceTransforms&>(m_Transforms).GetWorldViewMatrix();
}

const Matrix4x4f& GfxDevice::GetWorldMatrix() const
{
    return m_Transforms.GetWorldMatrix();
}

const Matrix4x4f& GfxDevice::GetViewMatrix() const
{
    return m_Transforms.GetViewMatrix();
}

const Matrix4x4f& GfxDevice::GetProjectionMatrix() const
{
    return m_Transforms.GetProjectionMatrix();
}

const Matrix4x4f& GfxDevice::GetDeviceProjectionMatrix() const
{
    return m_Transforms.GetDeviceProjectionMatrix();
}

void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool usesOpenGLDepth, bool invertY) const
{
    ::CalculateDeviceProjectionMatrix(m, usesOpenGLDepth, invertY, GetGraphicsCaps().usesReversedDepth);
}

RectInt GfxDevice::GetRenderViewport() const
{
    return GetViewport();
}

// ---- Textures and programs --------------------------------------------------------------

void GfxDevice::SetTextureSamplerHandles(ShaderType, int, const uint64_t*)
{
}

void GfxDevice::SetShaderProperties(const ShaderPropertySheet& properties)
{
    ApplyShaderProperties(properties);
}

GpuProgram* GfxDevice::CreateGpuProgram(int programType, const uint8_t* code, size_t codeSize,
                                        GpuProgramCreateInfo& info)
{
    return ::CreateGpuProgram(programType, code, codeSize, info);
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    delete program;
}

void GfxDevice::UpdateConstantBuffer(int, const void*, size_t)
{
}

// ---- Buffers and drawing ------------------------------------------------------------

VertexDeclaration* GfxDevice::GetVertexDeclaration(const VertexChannelsLayout&)
{
    return nullptr;
}

void GfxDevice::DrawBuffers(GfxBuffer*, const VertexStreamSource*, int, const DrawBuffersRange*, int,
                            VertexDeclaration*)
{
}

void GfxDevice::DrawBuffersCached(GfxBuffer*, const VertexStreamSource*, int, const DrawBuffersRange*, int,
                                  VertexDeclaration*)
{
}

void GfxDevice::LinkBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr || buffer == m_BufferListHead)
        return;
    UnlinkBuffer(buffer);
    GfxBuffer* last = m_BufferListHead->m_ListPrev;
    buffer->m_ListPrev = last;
    buffer->m_ListNext = m_BufferListHead;
    last->m_ListNext = buffer;
    m_BufferListHead->m_ListPrev = buffer;
}

void GfxDevice::UnlinkBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr || buffer->m_ListNext == nullptr)
        return;
    buffer->m_ListPrev->m_ListNext = buffer->m_ListNext;
    buffer->m_ListNext->m_ListPrev = buffer->m_ListPrev;
    buffer->m_ListPrev = buffer->m_ListNext = nullptr;
}

GfxBuffer* GfxDevice::GetDefaultVertexBuffer(GfxDefaultVertexBufferType type, size_t vertexCount, uint32_t& stride)
{
    if (type < 0 || type >= kDefaultVertexBufferTypeCount)
    {
        LogDeviceError("GetDefaultVertexBuffer: unknown default stream kind");
        stride = 0;
        return nullptr;
    }
    stride = type == kDefaultVertexBufferFull ? 28 : 8;
    const size_t wanted = vertexCount == 0 ? 1 : vertexCount;
    // A count whose buffer size would not fit is refused rather than wrapped.
    if (wanted > (SIZE_MAX / 2) / stride)
    {
        LogDeviceError("GetDefaultVertexBuffer: vertex count too large");
        return nullptr;
    }
    GfxBuffer*& slot = m_DefaultVertexBuffers[type];
    if (slot != nullptr && slot->GetBufferSize() >= wanted * stride)
        return slot;

    size_t vertices = 1;
    while (vertices < wanted)
        vertices <<= 1;
    if (slot != nullptr)
    {
        DeleteBuffer(slot);
        slot = nullptr;
    }
    const size_t size = vertices * stride;
    uint8_t* contents = static_cast<uint8_t*>(MemoryAllocate(size, 16, m_MemLabel, kAllocateOptionNone, __FILE__, __LINE__));
    if (contents == nullptr)
        return nullptr;
    for (size_t v = 0; v < vertices; ++v)
    {
        uint8_t* vertex = contents + v * stride;
        if (type == kDefaultVertexBufferColor)
        {
            const uint32_t words[2] = {0xFFFFFFFFu, 0u};
            std::memcpy(vertex, words, sizeof(words));
        }
        else if (type == kDefaultVertexBufferNormalTangent)
        {
            const uint32_t words[2] = {0x00FF0000u, 0x000000FFu};
            std::memcpy(vertex, words, sizeof(words));
        }
        else
        {
            const float values[7] = {0.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.0f, -1.0f};
            std::memcpy(vertex, values, sizeof(values));
        }
    }
    GfxBufferDesc desc;
    desc.size = size;
    desc.target = kGfxBufferTargetVertex;
    desc.mode = kGfxBufferModeImmutable;
    desc.stride = stride;
    slot = CreateBuffer(desc);
    if (slot != nullptr)
        UpdateBuffer(slot, contents, size);
    MemoryFree(contents, m_MemLabel);
    return slot;
}

void GfxDevice::DeleteDefaultVertexBuffers()
{
    for (GfxBuffer*& buffer : m_DefaultVertexBuffers)
    {
        if (buffer != nullptr)
            DeleteBuffer(buffer);
        buffer = nullptr;
    }
}

// ---- Geometry jobs, batching, shared data, skinning -----------------------------------

void GfxDevice::ReleaseFrameJobFences()
{
    for (size_t i = m_FrameJobFences.size(); i-- > 0;)
        if (m_FrameJobFences[i].IsValid())
            WaitForJobGroup(m_FrameJobFences[i]);
    m_FrameJobFences.clear();
    if (UsesGraphicsJobs())
        EndOfFrameMaintenance();
}

void GfxDevice::CountSetPassCall()
{
    ++m_Stats.GetDrawStats().setPassCalls;
}

void GfxDevice::ReleaseThreadSharedObject(SharedObjectBase* object)
{
    if (object != nullptr)
        object->ReleaseThreadSafe();
}

// The decrement orders every holder's last use before the destruction by the
// one that drops the count to 0 (release for those who go on, acquire for the
// last); the records' destructors free their arrays under their labels.
void GfxDevice::ReleaseSharedMeshData(SharedMeshData* data)
{
    if (data != nullptr)
        data->ReleaseThreadSafe();
}

uint32_t GfxDevice::NewBufferID()
{
    static std::atomic<uint32_t> s_NextBufferID{0};
    uint32_t id = s_NextBufferID.fetch_add(1, std::memory_order_relaxed) + 1;
    // The counter wraps after 2^32 ids; 0 stays "no id".
    if (id == 0)
        id = s_NextBufferID.fetch_add(1, std::memory_order_relaxed) + 1;
    return id;
}

void GfxDevice::ReleaseSharedTextureData(SharedTextureData* data)
{
    if (data != nullptr)
        data->ReleaseThreadSafe();
}

void GfxDevice::UploadSkinPoseComputeBuffer(ComputeBufferID buffer, SkinPoseRecord* poses)
{
    if (poses == nullptr)
        return;
    if (poses->poseJob.IsValid())
        WaitForJobGroup(poses->poseJob);
    if (poses->boneCount > 0 && poses->matrices != nullptr)
        SetComputeBufferData(buffer, poses->matrices, static_cast<size_t>(poses->boneCount) * kSkinPoseBytesPerBone,
                             0);
    FreeSkinPoseRecord(poses);
}

GPUSkinPoseBuffer* GfxDevice::CreateGPUSkinPoseBuffer()
{
    return nullptr;
}

void GfxDevice::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer*)
{
}

void GfxDevice::UpdateSkinPoseBuffer(GPUSkinPoseBuffer*, const Matrix4x4f*, int)
{
}

void GfxDevice::SkinOnGPU(GfxBuffer*, GfxBuffer*, int, GPUSkinPoseBuffer*, int)
{
}

void GfxThreadableDevice::OnCreate(bool)
{
}

void GfxThreadableDevice::SetShadersMainThread(GpuProgram* const[kShaderTypeCount],
                                               const GpuProgramParameters* const[kShaderTypeCount],
                                               const ShaderPropertySheet*, const ShaderPropertySheet*)
{
    LogDeviceError("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

// ---- Defaults the back ends keep ------------------------------------------------------

int GfxDevice::GetContextLevel() const
{
    return 0;
}

void GfxDevice::SetCapsValue(uint32_t value)
{
    GetGraphicsCaps().deviceValue = value;
}

void GfxDevice::SetFrameResourceCount(int count)
{
    m_FrameResourceCount = count;
}

void GfxDevice::SetStencilReferenceBits(uint32_t bits)
{
    m_StencilReferenceBits = bits;
}

RectInt GfxDevice::GetCurrentViewport() const
{
    return GetViewport();
}

void GfxDevice::SetStageBindings(ShaderType, int, const uint64_t*)
{
}

void GfxDevice::SetConstantBufferInfo(int, int, const void*)
{
}

void GfxDevice::SetSurfaceOption(RenderSurfaceBase*, uint32_t)
{
}

void GfxDevice::SetSurfaceOptionSecondary(RenderSurfaceBase*, uint32_t)
{
}

void GfxDevice::SetSurfaceRect(RenderSurfaceBase*, int, int, int)
{
}

void GfxDevice::SetSurfaceBox(RenderSurfaceBase*, int, int, int, int)
{
}

void GfxDevice::CreateSparseTexture(TextureID, int, int, int, int, int& tileWidth, int& tileHeight)
{
    tileWidth = 1;
    tileHeight = 1;
}

void GfxDevice::FlushVertexDeclarationCache()
{
}

void GfxDevice::RealDeviceHook()
{
}

void GfxDevice::AttachContextToThread()
{
}

void GfxDevice::DetachContextFromThread()
{
}

void GfxDevice::SetActiveContext(void*)
{
}

void GfxDevice::SendDeviceEvent(const void*, const char*)
{
}

void GfxDevice::BeginDeviceHook()
{
}

void GfxDevice::NotifyComputeDispatch(int, const void*, int, int, int)
{
}

intptr_t GfxDevice::ResolveObjectName(intptr_t value)
{
    return value;
}

void GfxDevice::InvokeRenderEvent(GfxRenderEventAndDataFunc callback, void* data)
{
    InvokeRenderCallback(callback, 6, data);
}

void GfxDevice::DiscardDefaultFramebuffer()
{
}

bool GfxDevice::IsDeviceFeatureEnabled() const
{
    return true;
}

bool GfxDevice::IsDeviceReady() const
{
    return true;
}

uint32_t GfxDevice::GetDeviceCounter() const
{
    return 0;
}

uint64_t GfxDevice::GetDeviceValue() const
{
    return 0;
}

void* GfxDevice::CreateDeviceRecord()
{
    return nullptr;
}

namespace
{
bool CheckDeviceRecordSlot(int slot)
{
    if (slot >= 0 && slot < GfxDevice::kDeviceRecordSlotCount)
        return true;
    char message[96];
    std::snprintf(message, sizeof(message), "Device record slot %d is out of range (0..%d)", slot,
                  GfxDevice::kDeviceRecordSlotCount - 1);
    LogDeviceError(message);
    return false;
}
} // namespace

void GfxDevice::FillDeviceRecord(int slot, void* record, uint64_t)
{
    if (CheckDeviceRecordSlot(slot))
        m_DeviceRecords[slot] = record;
}

void GfxDevice::FreeDeviceRecord(int slot)
{
    if (CheckDeviceRecordSlot(slot))
        m_DeviceRecords[slot] = nullptr;
}

void* GfxDevice::GetDeviceRecord(int slot) const
{
    return slot >= 0 && slot < kDeviceRecordSlotCount ? m_DeviceRecords[slot] : nullptr;
}

// ---- Render surfaces and targets --------------------------------------------------------

namespace
{
void FillSurface(RenderSurfaceBase& surface, TextureID texture, int width, int height, int samples, int depth,
                 int format, uint32_t flags)
{
    surface.textureID = texture;
    surface.width = width;
    surface.height = height;
    surface.depth = depth;
    surface.samples = samples;
    surface.flags = flags;
    surface.format = format;
    surface.backBuffer = false;
    if ((flags & kSurfaceCreateMemoryless) && GetGraphicsCaps().hasMemorylessSurfaces)
    {
        surface.loadAction = 2;
        surface.storeAction = 3;
    }
}
} // namespace

RenderSurfaceHandle GfxDevice::CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                        int depth, int format, int dimension, uint32_t flags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(true);
    if (surface == nullptr)
        return RenderSurfaceHandle();
    FillSurface(*surface, texture, width, height, samples, depth, format, flags);
    if (!CreateColorRenderSurfacePlatform(surface, dimension))
        surface->flags |= kSurfaceCreateFailed;
    return RenderSurfaceHandle(surface);
}

RenderSurfaceHandle GfxDevice::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                        int depth, int format, int dimension, uint32_t flags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(false);
    if (surface == nullptr)
        return RenderSurfaceHandle();
    FillSurface(*surface, texture, width, height, samples, depth, format, flags);
    if (!CreateDepthRenderSurfacePlatform(surface, dimension))
        surface->flags |= kSurfaceCreateFailed;
    return RenderSurfaceHandle(surface);
}

void GfxDevice::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    RenderSurfaceBase* surface = handle.object;
    if (surface == nullptr || surface->backBuffer)
        return;
    // No job of this frame may still render into the surface.
    if (this == g_MainGfxDevice)
        ReleaseFrameJobFences();
    DestroyRenderSurfacePlatform(surface);
    DeallocRenderSurface(surface);
    handle.object = nullptr;
}

void GfxDevice::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle)
{
}

RenderSurfaceHandle CreateRenderSurfaceAlias(GfxDevice& device, TextureID texture, const RenderSurfaceBase* source)
{
    if (source == nullptr)
    {
        LogDeviceError("CreateRenderSurfaceAlias: source surface is NULL");
        return RenderSurfaceHandle();
    }
    RenderSurfaceBase* surface = device.AllocRenderSurface(source->colorSurface);
    if (surface == nullptr)
        return RenderSurfaceHandle();
    device.CopyRenderSurfaceDesc(surface, source);
    surface->textureID = texture;
    device.AliasRenderSurfacePlatform(surface, source->textureID);
    return RenderSurfaceHandle(surface);
}

void GfxDevice::ResetActiveSurfaceFlags()
{
}

void GfxDevice::ResetSurfaceFlag(RenderSurfaceBase*)
{
}

int GfxDevice::GetActiveRenderTargets(RenderSurfaceBase** colors, RenderSurfaceBase** depth) const
{
    int count = GetActiveRenderTargetCount();
    if (count > RenderTargetSetup::kMaxColorSurfaces)
        count = RenderTargetSetup::kMaxColorSurfaces;
    if (count < 0)
        count = 0;
    for (int i = 0; i < count; ++i)
        colors[i] = GetActiveRenderColorSurface(i);
    *depth = GetActiveRenderDepthSurface();
    return count;
}

int GfxDevice::GetActiveRenderTargetWidth() const
{
    const RenderSurfaceBase* surface = GetActiveRenderColorSurface(0);
    return surface != nullptr ? surface->width : 0;
}

int GfxDevice::GetActiveRenderTargetHeight() const
{
    const RenderSurfaceBase* surface = GetActiveRenderColorSurface(0);
    return surface != nullptr ? surface->height : 0;
}

bool GfxDevice::IsActiveRenderTargetBackBuffer() const
{
    const RenderSurfaceBase* surface = GetActiveRenderColorSurface(0);
    return surface != nullptr && surface->backBuffer;
}

RenderSurfaceBase* GfxDevice::GetBackBufferColorSurface()
{
    return m_BackBufferColor;
}

RenderSurfaceBase* GfxDevice::GetBackBufferDepthSurface()
{
    return m_BackBufferDepth;
}

void GfxDevice::SetBackBufferColorDepthSurface(const RenderSurfaceBase* color, const RenderSurfaceBase* depth)
{
    if (color != nullptr)
    {
        if (m_BackBufferColor == nullptr)
            m_BackBufferColor = AllocRenderSurface(true);
        if (m_BackBufferColor != nullptr)
        {
            CopyRenderSurfaceDesc(m_BackBufferColor, color);
            m_BackBufferColor->backBuffer = true;
        }
    }
    if (depth != nullptr)
    {
        if (m_BackBufferDepth == nullptr)
            m_BackBufferDepth = AllocRenderSurface(false);
        if (m_BackBufferDepth != nullptr)
        {
            CopyRenderSurfaceDesc(m_BackBufferDepth, depth);
            m_BackBufferDepth->backBuffer = true;
        }
    }
}

RenderSurfaceBase* GfxDevice::AllocRenderSurface(bool colorSurface)
{
    size_t size = RenderSurfaceStructMemorySize(colorSurface);
    if (size < sizeof(RenderSurfaceBase))
        size = sizeof(RenderSurfaceBase);
    void* memory = MemoryAllocate(size, 16, m_MemLabel, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, size);
    RenderSurfaceBase* surface = static_cast<RenderSurfaceBase*>(memory);
    surface->samples = 1;
    surface->colorSurface = colorSurface;
    return surface;
}

void GfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    MemoryFree(surface, m_MemLabel);
}

void GfxDevice::SetColorSurfaceOption(RenderSurfaceBase*, uint8_t)
{
}

void GfxDevice::SetDepthSurfaceOption(RenderSurfaceBase*, uint8_t)
{
}

void GfxDevice::SetColorSurfaceSampling(RenderSurfaceBase*, const GfxTextureSamplingParams&)
{
}

void GfxDevice::SetDepthSurfaceSampling(RenderSurfaceBase*, const GfxTextureSamplingParams&)
{
}

void GfxDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (destination == nullptr || source == nullptr || destination == source)
        return;
    // Both records are of the source's kind; a colour record is never copied
    // over a depth record of another size.
    const size_t size = RenderSurfaceStructMemorySize(source->colorSurface);
    const size_t destinationSize = RenderSurfaceStructMemorySize(destination->colorSurface);
    size_t bytes = size < destinationSize ? size : destinationSize;
    if (bytes < sizeof(RenderSurfaceBase))
        bytes = sizeof(RenderSurfaceBase);
    std::memcpy(static_cast<void*>(destination), source, bytes);
}

void GfxDevice::AliasRenderSurfacePlatform(RenderSurfaceBase*, TextureID)
{
}

bool GfxDevice::IsRenderTargetSizeSupported(int width, int height) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int maxSize = caps.gles.maxRenderbufferSize > 0 ? caps.gles.maxRenderbufferSize : caps.maxRenderTextureSize;
    return width <= maxSize && height <= maxSize;
}

void GfxDevice::SetSurfaceFlags(RenderSurfaceBase*, uint32_t)
{
}

void GfxDevice::SetRenderTargets(const RenderTargetSetup& setup)
{
    if (setup.colorCount < 0 || setup.colorCount > RenderTargetSetup::kMaxColorSurfaces)
    {
        LogDeviceError("SetRenderTargets: the colour surface count must be 0 to 8");
        return;
    }
    for (int i = 0; i < setup.colorCount; ++i)
    {
        if (setup.color[i] != nullptr && !setup.color[i]->colorSurface)
        {
            LogDeviceError("SetRenderTargets: Cannot set a depth surface as a color render target");
            return;
        }
    }
    if (setup.depth != nullptr && setup.depth->colorSurface)
    {
        LogDeviceError("SetRenderTargets: Cannot set a color surface as a depth render target");
        return;
    }
    GfxDeviceFrameState& frame = m_Transforms.GetFrameState();
    frame.activeCubeFace = setup.cubemapFace;
    frame.activeMipLevel = setup.mipLevel;
    frame.activeDepthSlice = setup.depthSlice;
    frame.stateDirty = true;
    SetRenderTargetsImpl(setup);
}

// ---- Render passes -----------------------------------------------------------------

namespace
{
RenderPassInputBinder s_RenderPassInputBinder = nullptr;

const char* const kFramebufferInputNames[8] = {"_DorodFBInput0", "_DorodFBInput1", "_DorodFBInput2",
                                               "_DorodFBInput3", "_DorodFBInput4", "_DorodFBInput5",
                                               "_DorodFBInput6", "_DorodFBInput7"};

bool IsAttachmentIndex(const RenderPassSetup& setup, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < setup.attachments.size();
}

void DecodeTargetWord(uint32_t word, int& depthSlice, int& mipLevel, int& cubeFace)
{
    depthSlice = static_cast<int>(word & 0xFFFFFu);
    mipLevel = static_cast<int>((word >> 20) & 0xFFu);
    // Four bits of face: all ones is "no face".
    const int face = static_cast<int>((word >> 28) & 0xFu);
    cubeFace = face == 0xF ? -1 : face;
}
} // namespace

void SetRenderPassInputBinder(RenderPassInputBinder binder)
{
    s_RenderPassInputBinder = binder;
}

void GfxDevice::BeginRenderPass(const RenderPassSetup& setup)
{
    if (setup.attachments.empty())
    {
        LogDeviceError("BeginRenderPass: No attachments specified");
        return;
    }
    if (setup.subpasses.empty())
    {
        LogDeviceError("BeginRenderPass: No subpasses specified");
        return;
    }
    const RenderSurfaceBase* reference = nullptr;
    for (size_t i = 0; i < setup.attachments.size(); ++i)
    {
        const RenderSurfaceBase* surface = setup.attachments[i].surface;
        if (surface == nullptr)
        {
            LogDeviceError("BeginRenderPass: Attachment surface == NULL");
            return;
        }
        if (surface->width == 0 || surface->height == 0)
            continue;
        if (reference == nullptr)
        {
            reference = surface;
            continue;
        }
        if (surface->width != reference->width || surface->height != reference->height)
        {
            char message[160];
            std::snprintf(message, sizeof(message),
                          "BeginRenderPass: Attachment resolutions must match: (%dx%d) vs (%dx%d) in attachment %d",
                          reference->width, reference->height, surface->width, surface->height, static_cast<int>(i));
            LogDeviceError(message);
            return;
        }
        if (surface->samples != reference->samples)
        {
            LogDeviceError("BeginRenderPass: Attachment AA sample counts must match");
            return;
        }
    }
    // Indices are checked before anything reads through them.
    if (setup.depthAttachment != -1 && !IsAttachmentIndex(setup, setup.depthAttachment))
    {
        LogDeviceError("BeginRenderPass: Attachment index out of range");
        return;
    }
    if (setup.depthAttachment != -1 && setup.attachments[setup.depthAttachment].surface->colorSurface)
    {
        LogDeviceError("BeginRenderPass: Cannot use color surface as depth attachment");
        return;
    }
    for (const RenderPassSubpass& subpass : setup.subpasses)
    {
        if (subpass.colorAttachments.size() > RenderTargetSetup::kMaxColorSurfaces ||
            subpass.inputAttachments.size() > 8)
        {
            LogDeviceError("BeginRenderPass: A subpass has more than 8 color or input attachments");
            return;
        }
        for (int32_t index : subpass.inputAttachments)
        {
            if (!IsAttachmentIndex(setup, index))
            {
                LogDeviceError("BeginRenderPass: Attachment index out of range");
                return;
            }
        }
        for (int32_t index : subpass.colorAttachments)
        {
            if (!IsAttachmentIndex(setup, index))
            {
                LogDeviceError("BeginRenderPass: Attachment index out of range");
                return;
            }
            if (!setup.attachments[index].surface->colorSurface)
            {
                LogDeviceError("BeginRenderPass: Cannot use depth surface as color attachment");
                return;
            }
        }
    }
    if (&setup != &m_RenderPass)
        m_RenderPass = setup;
    m_CurrentSubpass = 0;
    BeginRenderPassImpl(m_RenderPass);
}

void GfxDevice::NextSubPass()
{
    if (m_CurrentSubpass < 0)
    {
        LogDeviceError("NextSubPass: Not inside a renderpass");
        return;
    }
    if (static_cast<size_t>(m_CurrentSubpass) + 1 >= m_RenderPass.subpasses.size())
    {
        LogDeviceError("NextSubPass: Already at the last subpass");
        return;
    }
    ++m_CurrentSubpass;
    NextSubPassImpl();
}

void GfxDevice::EndRenderPass()
{
    if (m_CurrentSubpass < 0)
    {
        LogDeviceError("EndRenderPass: Not inside a renderpass");
        return;
    }
    EndRenderPassImpl();
    m_CurrentSubpass = -1;
}

void GfxDevice::BeginRenderPassImpl(const RenderPassSetup& setup)
{
    const size_t attachmentCount = setup.attachments.size();
    std::vector<bool> readAsInput(attachmentCount, false);
    for (const RenderPassSubpass& subpass : setup.subpasses)
        for (int32_t index : subpass.inputAttachments)
            readAsInput[index] = true;

    std::vector<bool> used(attachmentCount, false);
    m_SubpassActions.assign(setup.subpasses.size(), SubpassActions());
    auto actionsFor = [&](int32_t index, uint8_t& load, uint8_t& store) {
        const RenderPassAttachment& attachment = setup.attachments[index];
        // Cleared by the first subpass that uses it, loaded after that.
        load = (!used[index] && attachment.loadAction == kRenderPassClear) ? kRenderPassClear : kRenderPassLoad;
        used[index] = true;
        // A later subpass reads it, so its contents must survive.
        store = static_cast<uint8_t>(readAsInput[index] ? static_cast<int32_t>(kRenderPassStore) : attachment.storeAction);
    };
    for (size_t s = 0; s < setup.subpasses.size(); ++s)
    {
        const RenderPassSubpass& subpass = setup.subpasses[s];
        SubpassActions& actions = m_SubpassActions[s];
        for (size_t i = 0; i < subpass.colorAttachments.size(); ++i)
            actionsFor(subpass.colorAttachments[i], actions.colorLoad[i], actions.colorStore[i]);
        if (setup.depthAttachment >= 0)
            actionsFor(setup.depthAttachment, actions.depthLoad, actions.depthStore);
    }
    NextSubPassImpl();
}

void GfxDevice::NextSubPassImpl()
{
    if (m_CurrentSubpass < 0 || static_cast<size_t>(m_CurrentSubpass) >= m_RenderPass.subpasses.size() ||
        m_SubpassActions.size() != m_RenderPass.subpasses.size())
        return;
    const RenderPassSubpass& subpass = m_RenderPass.subpasses[m_CurrentSubpass];
    const SubpassActions& actions = m_SubpassActions[m_CurrentSubpass];

    RenderTargetSetup targets;
    targets.colorCount = static_cast<int32_t>(subpass.colorAttachments.size());
    bool clearColor = false;
    const float* clearValue = nullptr;
    for (size_t i = 0; i < subpass.colorAttachments.size(); ++i)
    {
        const RenderPassAttachment& attachment = m_RenderPass.attachments[subpass.colorAttachments[i]];
        targets.color[i] = attachment.surface;
        targets.colorLoadAction[i] = actions.colorLoad[i];
        targets.colorStoreAction[i] = actions.colorStore[i];
        if (actions.colorLoad[i] == kRenderPassClear)
        {
            clearColor = true;
            clearValue = attachment.clearColor;
        }
    }
    const RenderPassAttachment* depth =
        m_RenderPass.depthAttachment >= 0 ? &m_RenderPass.attachments[m_RenderPass.depthAttachment] : nullptr;
    const RenderPassAttachment* targetSource =
        !subpass.colorAttachments.empty() ? &m_RenderPass.attachments[subpass.colorAttachments[0]] : depth;
    if (targetSource != nullptr)
        DecodeTargetWord(targetSource->target, targets.depthSlice, targets.mipLevel, targets.cubemapFace);
    bool clearDepth = false;
    if (depth != nullptr)
    {
        targets.depth = depth->surface;
        targets.depthLoadAction = actions.depthLoad;
        targets.depthStoreAction = actions.depthStore;
        clearDepth = actions.depthLoad == kRenderPassClear;
    }
    if (subpass.readOnlyDepth)
        targets.flags |= kRenderTargetReadOnlyDepth;
    SetRenderTargets(targets);

    if (clearColor || clearDepth)
    {
        ColorRGBAf color;
        color.r = clearValue != nullptr ? clearValue[0] : 0.0f;
        color.g = clearValue != nullptr ? clearValue[1] : 0.0f;
        color.b = clearValue != nullptr ? clearValue[2] : 0.0f;
        color.a = clearValue != nullptr ? clearValue[3] : 0.0f;
        const uint32_t flags = (clearColor ? kGfxClearColor : 0u) | (clearDepth ? kGfxClearDepth | kGfxClearStencil : 0u);
        Clear(flags, color, clearDepth ? depth->clearDepth : 0.0f, clearDepth ? depth->clearStencil : 0u);
    }
    for (size_t i = 0; i < subpass.inputAttachments.size() && i < 8; ++i)
    {
        const RenderSurfaceBase* input = m_RenderPass.attachments[subpass.inputAttachments[i]].surface;
        if (s_RenderPassInputBinder != nullptr)
            s_RenderPassInputBinder(static_cast<int>(i), kFramebufferInputNames[i], input->textureID);
    }
}

void GfxDevice::EndRenderPassImpl()
{
}

// ---- Textures ----------------------------------------------------------------------

TextureID GfxDevice::CreateTextureID()
{
    return TextureID(s_TextureIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1);
}

void GfxDevice::FreeTextureID(TextureID)
{
}

void GfxDevice::RegisterNativeTexture(TextureID texture, void* nativeTexture)
{
    TextureIdMap& map = GetTextureIdMap();
    WriteSpinLockScope lock(map.lock);
    map.map[texture.m_ID] = nativeTexture;
}

void GfxDevice::UnregisterNativeTexture(TextureID texture)
{
    TextureIdMap& map = GetTextureIdMap();
    WriteSpinLockScope lock(map.lock);
    map.map.erase(texture.m_ID);
}

void* FindNativeTexture(TextureID texture)
{
    TextureIdMap& map = GetTextureIdMap();
    ReadSpinLockScope lock(map.lock);
    auto it = map.map.find(texture.m_ID);
    return it != map.map.end() ? it->second : nullptr;
}

void GfxDevice::UploadTexture2DArray(TextureID, const uint8_t*, size_t, int, int, int, int, int, uint32_t, int)
{
}

void GfxDevice::UploadTextureCubeArray(TextureID, const uint8_t*, size_t, int, int, int, int, uint32_t, int)
{
}

void GfxDevice::GenerateMips(TextureID)
{
}

void GfxDevice::CopyTexture(TextureID, TextureID)
{
}

void GfxDevice::CopyTextureElement(TextureID, int, int, TextureID, int, int)
{
}

void GfxDevice::CopyTextureRegion(TextureID, int, int, int, int, int, int, TextureID, int, int, int, int)
{
}

void GfxDevice::GetSparseTextureTileSize(int, int& tileWidth, int& tileHeight) const
{
    tileWidth = 1;
    tileHeight = 1;
}

void GfxDevice::UploadSparseTextureTile(TextureID, int, int, int, const uint8_t*, int, int)
{
}

// ---- Frame, presentation, fences and ownership -------------------------------------

void GfxDevice::EndOfFrameMaintenance()
{
}

void GfxDevice::PresentFrame(int)
{
    PresentBackBuffer();
}

void GfxDevice::NewDynamicVBOFrame(uint32_t frameNumber)
{
    GetDynamicVBO().NewFrame(frameNumber);
}

bool GfxDevice::HandleInvalidState()
{
    return true;
}

void GfxDevice::ResetDynamicResources()
{
}

void GfxDevice::Flush()
{
}

uint32_t GfxDevice::InsertCPUFence()
{
    return 0;
}

uint32_t GfxDevice::GetNextCPUFence()
{
    return 0;
}

void GfxDevice::WaitOnCPUFence(uint32_t)
{
}

void GfxDevice::AcquireThreadOwnership()
{
}

void GfxDevice::ReleaseThreadOwnership()
{
}

DynamicVBO& GfxDevice::GetDynamicVBO()
{
    // Published with release after construction and read with acquire, so a
    // thread that sees the pointer also sees the finished object.
    DynamicVBO* vbo = m_DynamicVBO.load(std::memory_order_acquire);
    if (vbo != nullptr)
        return *vbo;
    ScopedMutexLock lock(GetDynamicVBOCreationMutex());
    vbo = m_DynamicVBO.load(std::memory_order_acquire);
    if (vbo == nullptr)
    {
        vbo = CreateDynamicVBO();
        // A back end that cannot make one still gets a buffer that counts
        // its frames, so that no caller holds a null reference.
        if (vbo == nullptr)
        {
            LogDeviceError("GetDynamicVBO: the device could not create its dynamic vertex buffer");
            vbo = new EmptyDynamicVBO();
        }
        m_DynamicVBO.store(vbo, std::memory_order_release);
    }
    return *vbo;
}

void GfxDevice::ReleaseDynamicVBO()
{
    // Jobs may still write into the pending geometry chunk.
    ReleasePendingGeometryChunk();
    ScopedMutexLock lock(GetDynamicVBOCreationMutex());
    DynamicVBO* vbo = m_DynamicVBO.exchange(nullptr, std::memory_order_acq_rel);
    delete vbo;
}

// ---- Draw-call hooks, statistics, depth bias, names --------------------------------

void GfxDevice::AfterDrawCall()
{
}

void GfxDevice::SetBackBufferFromDisplaySurface(void*)
{
}

void GfxDevice::ResetFrameStats()
{
    m_Stats.ResetCounters();
}

void GfxDevice::GetFrameStats()
{
    m_Stats.BeginFrameTiming();
}

void GfxDevice::GetFrameStatsTiming()
{
    m_Stats.EndClientFrameTiming();
}

void GfxDevice::SaveFrameStats()
{
    GfxDeviceStats::CopyDrawStats(m_SavedStats, m_Stats);
    GfxDeviceStats::CopyClientStats(m_SavedStats, m_Stats);
}

void GfxDevice::RestoreFrameStats()
{
    GfxDeviceStats::CopyDrawStats(m_Stats, m_SavedStats);
    GfxDeviceStats::CopyClientStats(m_Stats, m_SavedStats);
}

void GfxDevice::SynchronizeStats()
{
}

void GfxDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDeviceFrameState& frame = m_Transforms.GetFrameState();
    frame.globalDepthBias = bias;
    frame.globalSlopeDepthBias = slopeBias;
    frame.stateDirty = true;
}

void GfxDevice::GetGlobalDepthBias(float& bias, float& slopeBias) const
{
    bias = m_Transforms.GetFrameState().globalDepthBias;
    slopeBias = m_Transforms.GetFrameState().globalSlopeDepthBias;
}

void GfxDevice::SetTextureName(TextureID, const char*)
{
}

void GfxDevice::SetRenderSurfaceName(RenderSurfaceBase*, const char*)
{
}

void GfxDevice::SetBufferName(GfxBuffer*, const char*)
{
}

void GfxDevice::SetGpuProgramName(GpuProgram*, const char*)
{
}

void GfxDevice::InsertNamedMarker(const void*, const char*)
{
}

void GfxDevice::SetBatchingScope(int)
{
}

void GfxDevice::ReservedOperation()
{
}

int GfxDevice::GetDefaultRTFormat() const
{
    return 0;
}

int GfxDevice::GetDefaultHDRRTFormat() const
{
    return 2;
}

// ---- Native access and plug-ins -------------------------------------------------

void* GfxDevice::GetNativeGfxDevice()
{
    return nullptr;
}

void* GfxDevice::GetNativeTexturePointer(TextureID)
{
    return nullptr;
}

void* GfxDevice::GetNativeVertexBufferPointer(GfxBuffer*)
{
    return nullptr;
}

void* GfxDevice::GetNativeIndexBufferPointer(GfxBuffer*)
{
    return nullptr;
}

void* GfxDevice::GetNativeComputeBufferPointer(ComputeBufferID)
{
    return nullptr;
}

RenderSurfaceBase* GfxDevice::GetRealRenderSurface(RenderSurfaceBase* surface)
{
    return surface;
}

void GfxDevice::InvokeRenderCallback(GfxRenderEventAndDataFunc callback, int eventID, void* data)
{
    if (callback != nullptr)
        callback(eventID, data);
}

void GfxDevice::InvokePluginCustomBlit(void* callback, void* commandData)
{
    // A custom blit is render event 6 of the plug-in's callback.
    InvokeRenderCallback(reinterpret_cast<GfxRenderEventAndDataFunc>(callback), 6, commandData);
}

void GfxDevice::UpdateTextureByPlugin(void*, int, void*)
{
}

void GfxDevice::SendPluginRenderEvent(int eventID)
{
    if (GetGfxDevice() != nullptr)
        IssueGfxPluginRenderEvent(eventID);
}

void GfxDevice::RunPluginCallback(GfxRenderEventAndDataFunc callback, int eventID, void* data)
{
    if (callback == nullptr)
        return;
    BeginPluginRendering();
    callback(eventID, data);
    EndPluginRendering();
}

// ---- Compute -----------------------------------------------------------------------

ComputeBufferID GfxDevice::CreateComputeBufferID()
{
    return s_ComputeBufferIDCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void GfxDevice::FreeComputeBufferID(ComputeBufferID)
{
}

void GfxDevice::SetComputeBufferData(ComputeBufferID, const void*, size_t, size_t)
{
}

void GfxDevice::GetComputeBufferData(ComputeBufferID, void*, size_t, size_t)
{
}

void GfxDevice::SetComputeBufferCounterValue(ComputeBufferID, uint32_t)
{
}

void GfxDevice::CopyComputeBufferCount(ComputeBufferID, ComputeBufferID, uint32_t)
{
}

void GfxDevice::SetRandomWriteTargetTexture(int, TextureID)
{
}

void GfxDevice::SetRandomWriteTargetBuffer(int, ComputeBufferID)
{
}

void GfxDevice::ClearRandomWriteTargets()
{
}

bool GfxDevice::HasRandomWriteTargets() const
{
    return false;
}

ComputeProgram* GfxDevice::CreateComputeProgram(const uint8_t*, size_t)
{
    return nullptr;
}

void GfxDevice::DestroyComputeProgram(ComputeProgram*&)
{
}

void GfxDevice::ResolveComputeProgramResources(ComputeProgram*)
{
}

void GfxDevice::CreateComputeConstantBuffers(int, const uint32_t*, ComputeBufferID*)
{
}

void GfxDevice::DestroyComputeConstantBuffers(int, ComputeBufferID*)
{
}

void GfxDevice::SetComputeUniform(ComputeProgram*, int, int, int, const void*)
{
}

void GfxDevice::UpdateComputeConstantBuffers(int, ComputeBufferID*, uint32_t)
{
}

void GfxDevice::UpdateComputeResources(ComputeProgram*)
{
}

void GfxDevice::SetComputeProgram(ComputeProgram*)
{
}

void GfxDevice::DispatchComputeProgram(ComputeProgram*, int, int, int)
{
}

void GfxDevice::DispatchComputeProgramIndirect(ComputeProgram*, ComputeBufferID, uint32_t)
{
}

void GfxDevice::DrawProceduralInstanced(GfxPrimitiveType, int, int)
{
}

void GfxDevice::DrawProceduralIndirect(GfxPrimitiveType, ComputeBufferID, uint32_t)
{
}

void GfxDevice::DrawIndexedProceduralInstanced(GfxPrimitiveType, GfxBuffer*, int, int)
{
}

void GfxDevice::DrawIndexedProceduralIndirect(GfxPrimitiveType, GfxBuffer*, ComputeBufferID, uint32_t)
{
}

// ---- Stereo targets and displays ----------------------------------------------------

void GfxDevice::SetStereoTarget(int)
{
}

void GfxDevice::StereoRenderingDone()
{
}

void GfxDevice::SetSinglePassStereo(int mode)
{
    if (mode != kSinglePassStereoNone)
        AttachStereoConstantBuffers();
    m_Stereo.SetSinglePassStereo(mode, ToStereoRect(GetRenderViewport()));
}

void GfxDevice::SetStereoEyeTexture(int, TextureID)
{
}

bool GfxDevice::SupportsStereoInstancing() const
{
    return true;
}

intptr_t GfxDevice::GetStereoDeviceHandle() const
{
    return 0;
}

bool GfxDevice::IsDisplayBackBufferHDR() const
{
    return false;
}

void GfxDevice::SetActiveDisplay(int)
{
}

// ---- Asynchronous work and state transfer ---------------------------------------------

void GfxDevice::AsyncResourceUpload(int timeSliceMs, int bufferSizeMB, int mode)
{
    const AsyncUploadDeviceHooks* hooks = GetAsyncUploadDeviceHooks();
    if (hooks != nullptr && hooks->uploadStep != nullptr)
        hooks->uploadStep(*this, timeSliceMs, bufferSizeMB, mode);
}

void GfxDevice::SyncAsyncResourceUpload(int timeSliceMs, AsyncUploadRequest* request, uint32_t requestStep,
                                        int bufferSizeMB)
{
    const AsyncUploadDeviceHooks* hooks = GetAsyncUploadDeviceHooks();
    if (hooks == nullptr || hooks->isRequestStepDone == nullptr || hooks->advance == nullptr)
        return;
    while (!hooks->isRequestStepDone(request, requestStep))
    {
        AsyncResourceUpload(timeSliceMs, bufferSizeMB, kAsyncUploadModeSync);
        // A manager with nothing left to move would spin here for ever.
        if (!hooks->advance() && !hooks->isRequestStepDone(request, requestStep))
        {
            LogDeviceError("SyncAsyncResourceUpload: the upload request cannot complete (nothing left to upload)");
            return;
        }
    }
}

bool GfxDevice::UsesGraphicsJobs() const
{
    return false;
}

bool GfxDevice::FinishesFrameInRenderStep() const
{
    return true;
}

void GfxDevice::SaveTransformState(GfxDeviceTransformState& block) const
{
    m_Transforms.SaveTransformState(block);
}

void GfxDevice::RestoreTransformState(const GfxDeviceTransformState& block)
{
    m_Transforms.RestoreTransformState(block);
}

void GfxDevice::CopyTransformStateFrom(const GfxDevice& other)
{
    GfxDeviceTransformState block;
    other.SaveTransformState(block);
    RestoreTransformState(block);
}

void GfxDevice::ExecuteAsync(int count, GfxDeviceAsyncFunction function, GfxDeviceAsyncCommand::ArgScratch** scratches,
                             GfxDeviceAsyncCommand::Arg* argument, const JobGroupHandle& dependency)
{
    if (dependency.IsValid())
    {
        JobGroupHandle wait = dependency;
        WaitForJobGroup(wait);
    }
    if (function == nullptr || (count > 0 && scratches == nullptr))
        return;
    for (int i = 0; i < count; ++i)
    {
        GfxDeviceAsyncCommand::ArgScratch* scratch = scratches[i];
        if (scratch == nullptr)
            continue;
        scratch->device = this;
        function(scratch, argument);
        scratch->ReleaseScratch();
    }
}

RenderSurfaceBase* GfxDevice::CreateRenderSurfaceProxy()
{
    return nullptr;
}

void GfxDevice::InitRenderSurfaceProxy(RenderSurfaceHandle& handle, RenderSurfaceBase* surface)
{
    handle.object = surface;
}

void GfxDevice::FreeRenderSurfaceProxy(RenderSurfaceHandle& handle)
{
    handle.object = nullptr;
}

// ---- Process-wide devices ----------------------------------------------------------

GfxDevice* GetGfxDevice()
{
    return g_MainGfxDevice;
}

GfxDevice* GetGfxDevicePtr()
{
    return g_MainGfxDevice;
}

bool IsGfxDevice()
{
    return g_MainGfxDevice != nullptr;
}

void SetGfxDevice(GfxDevice* device)
{
    g_MainGfxDevice = device;
}

void DestroyGfxDevice()
{
    if (GfxDevice* device = g_MainGfxDevice)
    {
        g_MainGfxDevice = nullptr;
        // A direct device is both; the real slot must not keep a freed one.
        if (g_RealGfxDevice == device)
            g_RealGfxDevice = nullptr;
        device->~GfxDevice();
        MemoryFree(device, kMemGfxDevice);
    }
    // The five texts of the capabilities go with the device.
    GetGraphicsCaps().ClearStrings();
    DestroyTextureIdMap();
}

void CreateTextureIdMap()
{
    TextureIdMap& map = GetTextureIdMap();
    WriteSpinLockScope lock(map.lock);
    map.map.clear();
    map.map.reserve(32);
}

void DestroyTextureIdMap()
{
    TextureIdMap& map = GetTextureIdMap();
    WriteSpinLockScope lock(map.lock);
    NativeTextureMap().swap(map.map);
}

GfxDevice* GetRealGfxDevice()
{
    return g_RealGfxDevice;
}

void SetRealGfxDevice(GfxDevice* device)
{
    g_RealGfxDevice = device;
}

void DestroyRealGfxDevice()
{
    if (GfxDevice* device = g_RealGfxDevice)
    {
        g_RealGfxDevice = nullptr;
        if (g_MainGfxDevice == device)
            g_MainGfxDevice = nullptr;
        device->~GfxDevice();
        MemoryFree(device, kMemGfxDevice);
    }
}

void SetRealGfxDeviceThreadOwner()
{
    g_RealGfxDeviceThreadOwner.store(Thread::GetCurrentThreadID(), std::memory_order_release);
}

bool IsRealGfxDeviceThreadOwner()
{
    return pthread_equal(g_RealGfxDeviceThreadOwner.load(std::memory_order_acquire), Thread::GetCurrentThreadID()) != 0;
}

void SetGfxDeviceCreationMode(int mode)
{
    g_GfxDeviceCreationMode = mode;
}

int GetGfxDeviceCreationMode()
{
    return g_GfxDeviceCreationMode;
}

void ReleaseGfxDeviceFrameJobFences()
{
    if (g_MainGfxDevice != nullptr)
        g_MainGfxDevice->ReleaseFrameJobFences();
}

uint32_t GetNextDynamicVBOFrameNumber()
{
    return DynamicVBO::AdvanceMainThreadFrame();
}

void FinishGfxDeviceFrameWithoutRender()
{
    GfxDevice* device = g_MainGfxDevice;
    if (device == nullptr || device->FinishesFrameInRenderStep())
        return;
    device->ReleaseFrameJobFences();
    device->NewDynamicVBOFrame(GetNextDynamicVBOFrameNumber());
}

// ---- The player's names ---------------------------------------------------------------

void GfxDevice::EndRenderBookkeeping()
{
    EndGeometryJobFrame();
    if (UsesGraphicsJobs())
        ReleaseFrameJobFences();
}

void GfxDeviceWaitForOutstandingJobs()
{
    ReleaseGfxDeviceFrameJobFences();
}
