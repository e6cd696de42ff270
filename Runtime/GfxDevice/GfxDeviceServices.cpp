/*
 * Connects the device base to code that lies above it through installable hooks, and does the
 * device-independent work for skinning, skin pose records and rectangle flipping. Installed hook
 * records are kept by pointer in file-level variables and looked up at each call, so with nothing
 * installed the calls do nothing beyond logging. Skinning picks a kernel, loads the shader once
 * and caches it until other services are installed. A skin pose record and its matrices share one
 * allocation, which has to be released by FreeSkinPoseRecord.
 */
#include "Runtime/GfxDevice/GfxDeviceServices.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/SkinPoseRecord.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace
{
GfxPluginRenderEventIssuer s_PluginRenderEventIssuer = nullptr;
GfxDeviceEventSender s_GfxDeviceEventSender = nullptr;

std::atomic<const SkinningComputeServices*> s_SkinningServices{nullptr};
std::atomic<void*> s_SkinningShader{nullptr};
std::atomic<const AsyncUploadDeviceHooks*> s_AsyncUploadHooks{nullptr};

// The matrices follow the record in its block, 16-byte aligned.
constexpr size_t kSkinPoseMatricesOffset = (sizeof(SkinPoseRecord) + 15) & ~size_t(15);

struct SkinningNames
{
    int32_t bones, sourceVBO, sourceSkin, meshVertsOut, vertCount;
};

const SkinningNames& GetSkinningNames()
{
    // Resolved once, on the first call; initialisation of a function-level static is thread-safe.
    // The initialisers must follow the order of the members: all are int32_t, so a swapped pair
    // would compile and bind the wrong buffers.
    static const SkinningNames s_Names = {
        ShaderLab_Property("g_mBones").index,       ShaderLab_Property("g_SourceVBO").index,
        ShaderLab_Property("g_SourceSkin").index,   ShaderLab_Property("g_MeshVertsOut").index,
        ShaderLab_Property("g_VertCount").index,
    };
    return s_Names;
}
} // namespace

void SetPluginRenderEventIssuer(GfxPluginRenderEventIssuer issuer)
{
    s_PluginRenderEventIssuer = issuer;
}

void IssueGfxPluginRenderEvent(int eventID)
{
    // The pointer is copied first, so the value tested is the value called.
    if (GfxPluginRenderEventIssuer issuer = s_PluginRenderEventIssuer)
        issuer(eventID);
}

void SetGfxDeviceEventSender(GfxDeviceEventSender sender)
{
    s_GfxDeviceEventSender = sender;
}

void SendGfxDeviceEvent(void* nativeDevice, int renderer, int event)
{
    if (GfxDeviceEventSender sender = s_GfxDeviceEventSender)
        sender(nativeDevice, renderer, event);
}

// Kernels are laid out in groups of four per bone count. Four bones with position and tangent give
// 8 + 0 + 2 = 10.
int GetSkinningComputeKernel(int bonesPerVertex, uint32_t channels)
{
    const uint32_t allowed = kSkinningChannelPosition | kSkinningChannelNormal | kSkinningChannelTangent;
    // Position is required and any bit outside the three is refused, so the sum below can only
    // land on an existing kernel.
    if (!(channels & kSkinningChannelPosition) || (channels & ~allowed) != 0)
        return -1;
    int first;
    switch (bonesPerVertex)
    {
    case 1: first = 0; break;
    case 2: first = 4; break;
    case 4: first = 8; break;
    default: return -1;
    }
    return first + ((channels & kSkinningChannelNormal) ? 1 : 0) + ((channels & kSkinningChannelTangent) ? 2 : 0);
}

void SetSkinningComputeServices(const SkinningComputeServices* services)
{
    s_SkinningServices.store(services);
    // The cached shader came from the previous services, so the next skin has to load it again
    // through the new ones.
    s_SkinningShader.store(nullptr);
}

void SkinOnGPUCompute(ComputeBufferID sourceVertices, ComputeBufferID skin, ComputeBufferID bonePoses,
                      ComputeBufferID destinationVertices, int vertexCount, int bonesPerVertex, uint32_t channels)
{
    // Loaded once and used for the whole call, so all calls go to the same record even if another
    // is installed meanwhile.
    const SkinningComputeServices* services = s_SkinningServices.load();
    if (services == nullptr || services->loadShader == nullptr || services->setInt == nullptr ||
        services->setBuffer == nullptr || services->dispatch == nullptr)
        return;
    void* shader = s_SkinningShader.load();
    if (shader == nullptr)
    {
        shader = services->loadShader();
        // A failed load is not cached, which is why the next call tries again.
        if (shader == nullptr)
            return;
        s_SkinningShader.store(shader);
    }
    const SkinningNames& names = GetSkinningNames();
    const uint32_t allowed = kSkinningChannelPosition | kSkinningChannelNormal | kSkinningChannelTangent;
    // The channels are tested before the kernel is asked for. A negative kernel below can then
    // only mean a bad bone count, which is what the message reports.
    if (!(channels & kSkinningChannelPosition) || (channels & ~allowed) != 0)
        return;
    const int kernel = GetSkinningComputeKernel(bonesPerVertex, channels);
    if (kernel < 0)
    {
        LogString(Format("GPU skinning: %d bones per vertex is not supported (1, 2 or 4)", bonesPerVertex).c_str(),
                  __FILE__, __LINE__, kLogModeError);
        return;
    }
    if (vertexCount < 0)
    {
        LogString(Format("GPU skinning: invalid vertex count %d", vertexCount).c_str(), __FILE__, __LINE__,
                  kLogModeError);
        return;
    }
    services->setInt(shader, kernel, names.vertCount, vertexCount);
    services->setBuffer(shader, kernel, names.bones, bonePoses);
    services->setBuffer(shader, kernel, names.sourceVBO, sourceVertices);
    services->setBuffer(shader, kernel, names.sourceSkin, skin);
    services->setBuffer(shader, kernel, names.meshVertsOut, destinationVertices);
    // Rounds up to whole groups of 64: 64 vertices give 127 / 64 = 1, 65 give 128 / 64 = 2 and 0
    // gives no groups. The sum is 64-bit because adding 63 to a count near the int maximum would
    // overflow.
    const int groups = int((int64_t(vertexCount) + 63) / 64);
    services->dispatch(shader, kernel, groups, 1, 1);
}

namespace
{
const GraphicsReloadHooks* s_ReloadHooks = nullptr;
}

void SetGraphicsReloadHooks(const GraphicsReloadHooks* hooks)
{
    s_ReloadHooks = hooks;
}

void ReloadGraphicsResources(uint32_t flags)
{
    const GraphicsReloadHooks* hooks = s_ReloadHooks;
    if ((flags & kReloadTexturesAndMeshes) && hooks != nullptr && hooks->reloadTexturesAndMeshes != nullptr)
        hooks->reloadTexturesAndMeshes();
    if (flags & kReloadShaders)
        LogString("Cannot reload shaders on this platform", __FILE__, __LINE__, kLogModeError);
    if ((flags & kReloadRenderTextures) && hooks != nullptr && hooks->recreateRenderTextures != nullptr)
        hooks->recreateRenderTextures();
}

RectInt FlipRectY(const RectInt& rect, int targetHeight)
{
    RectInt result = rect;
    // Worked out in 64 bits, since the subtraction can leave the int32 range. For y 90 and height
    // 20 in a target of 100, y becomes -10 and the far edge 10; clamping y to 0 leaves a height of
    // 10.
    int64_t y = int64_t(targetHeight) - rect.y - rect.height;
    int64_t farEdge = y + rect.height;
    if (y < 0)
        y = 0;
    const int64_t height = std::max<int64_t>(farEdge - y, 0);
    // A strongly negative rect.y can push the flipped value above the int32 maximum, so it is
    // capped before narrowing.
    result.y = int32_t(std::min<int64_t>(y, INT32_MAX));
    result.height = int32_t(std::min<int64_t>(height, INT32_MAX));
    return result;
}

// ---- Asynchronous uploads --------------------------------------------------------

void SetAsyncUploadDeviceHooks(const AsyncUploadDeviceHooks* hooks)
{
    // The release store pairs with the acquire load in the getter: a thread that sees the pointer
    // also sees the fields written before it was installed.
    s_AsyncUploadHooks.store(hooks, std::memory_order_release);
}

const AsyncUploadDeviceHooks* GetAsyncUploadDeviceHooks()
{
    return s_AsyncUploadHooks.load(std::memory_order_acquire);
}

// ---- Skin pose records --------------------------------------------------------------

SkinPoseRecord* CreateSkinPoseRecord(int32_t boneCount, MemLabel label)
{
    if (boneCount < 0)
    {
        LogString(Format("Skin pose record: bone count %d is negative", boneCount).c_str(), __FILE__, __LINE__,
                  kLogModeError);
        return nullptr;
    }
    // One block holds the record, padding up to a multiple of 16 and then the matrices, so there
    // is a single allocation to check and free.
    const size_t size = kSkinPoseMatricesOffset + static_cast<size_t>(boneCount) * sizeof(Matrix4x4f);
    void* memory = MemoryAllocate(size, 16, label, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    // Only the record is constructed. The matrices stay uninitialised until whoever fills the pose
    // writes them.
    SkinPoseRecord* record = new (memory) SkinPoseRecord();
    record->label = label;
    record->matrices = reinterpret_cast<Matrix4x4f*>(static_cast<uint8_t*>(memory) + kSkinPoseMatricesOffset);
    record->boneCount = boneCount;
    return record;
}

void FreeSkinPoseRecord(SkinPoseRecord* record)
{
    if (record == nullptr)
        return;
    // The label is copied out first because the record is already destroyed when MemoryFree needs
    // it. The record sits at the start of its block, so its address is the one to free.
    const MemLabel label = record->label;
    record->~SkinPoseRecord();
    MemoryFree(record, label);
}
