/*
 * Draws meshes on behalf of scripts, at once or through a queue, and supplies the textured quad
 * for blits. Two script entries turn wrappers into engine objects and pass them on. The immediate
 * path draws with the pass kept in the last-pass record, so a pass must have been set before. The
 * queued path makes a pooled renderer, links it to its mesh and hands it to a list; its render
 * nodes are filled later from that state. The quad takes two calls in order: one writes a chunk,
 * the other draws it.
 */
#include "Runtime/Graphics/ScriptMeshDrawing.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/DrawMeshRoutines.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/LastPassRecord.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Rectf.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Utilities/RuntimeLifetimeStatic.h"

#include <cstring>
#include <new>

namespace
{
// Position and texture coordinate 0.
constexpr uint32_t kQuadChannelMask = 9;
// Three position floats and two texture coordinate floats, 5 * 4 = 20 bytes.
constexpr uint32_t kQuadVertexStride = 20;
constexpr float kQuadDepth = 0.1f;

StaticVertexFormat s_QuadVertexFormat(kQuadChannelMask);

// Blocks are exactly the size of one MeshIntermediateRenderer. That class is final, so no larger
// derived object can ask for one.
struct MeshIntermediateRendererPool : MemoryPool
{
    MeshIntermediateRendererPool()
        : MemoryPool(kMemPoolAlloc, true, "MeshIntermediateRenderer", int(sizeof(MeshIntermediateRenderer)), 65536,
                     16)
    {
    }
};
RuntimeLifetimeStatic<MeshIntermediateRendererPool> s_MeshIntermediateRendererPool(
    "Graphics", "MeshIntermediateRenderer", kRuntimeLifetimeCreateAtInitialize, -1, kMemPoolAlloc, 16);
// Raised only when a block was really handed out and lowered on each release. It is a plain
// integer, in keeping with the main-thread rule.
int s_MeshIntermediateRenderersInUse = 0;

// Copied byte for byte into the vertex chunk, so the order and size of the fields are the vertex
// layout.
struct QuadVertex
{
    float position[3];
    float uv[2];
};
static_assert(sizeof(QuadVertex) == kQuadVertexStride, "a quad vertex is 20 bytes");

// The engine object of type T behind a wrapper; null for a null wrapper, a
// destroyed object or another type.
template <class T> T* ScriptMeshDrawingObjectOf(ScriptingObjectPtr wrapper)
{
    Object* object = wrapper != nullptr ? GetCachedPtrFromScriptingWrapper(wrapper) : nullptr;
    // The type is tested first because static_cast itself checks nothing.
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}

// Graphics.INTERNAL_CALL_Internal_DrawMeshNow2(Mesh mesh, int subsetIndex,
// ref Matrix4x4 matrix).
void Graphics_CUSTOM_INTERNAL_CALL_Internal_DrawMeshNow2(ScriptingObjectPtr mesh, int32_t subMeshIndex,
                                                         const Matrix4x4f* matrix)
{
    // The immediate call uses the throwing lookup, whereas the queued one quietly ignores a mesh
    // it cannot find. The null test still guards the dereference below.
    Mesh* target = ScriptingWrapperToObjectOrThrow<Mesh>(mesh);
    if (target == nullptr || matrix == nullptr)
        return;
    DrawMeshNow(*target, *matrix, subMeshIndex);
}

// Graphics.Internal_DrawMeshMatrix(ref Internal_DrawMeshMatrixArguments arguments,
// MaterialPropertyBlock properties, Material material, Mesh mesh, Camera camera):
// objects that are null or destroyed pass as none; without a mesh nothing is
// queued.
void Graphics_CUSTOM_Internal_DrawMeshMatrix(const Internal_DrawMeshMatrixArguments* arguments,
                                             ScriptingObjectPtr properties, ScriptingObjectPtr material,
                                             ScriptingObjectPtr mesh, ScriptingObjectPtr camera)
{
    Mesh* target = ScriptMeshDrawingObjectOf<Mesh>(mesh);
    if (arguments == nullptr || target == nullptr)
        return;
    // The block is no engine Object: its sheet is read from the wrapper's native pointer field, so
    // the typed lookup used for the other arguments does not apply.
    const ShaderPropertySheet* block = static_cast<const ShaderPropertySheet*>(GetScriptingNativePtrField(properties));
    DrawMeshQueued(*arguments, block, ScriptMeshDrawingObjectOf<Material>(material), *target,
                   ScriptMeshDrawingObjectOf<Camera>(camera));
}

// The casts erase the parameter types, so each function must keep the order and types of its
// script declaration; the compiler will not notice a mismatch.
const ScriptingInternalCallEntry s_ScriptMeshDrawingEntries[] = {
    {"DorodEngine.Graphics::Internal_DrawMeshMatrix",
     reinterpret_cast<const void*>(&Graphics_CUSTOM_Internal_DrawMeshMatrix)},
    {"DorodEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2",
     reinterpret_cast<const void*>(&Graphics_CUSTOM_INTERNAL_CALL_Internal_DrawMeshNow2)},
};
} // namespace

void DrawMeshNow(Mesh& mesh, const Matrix4x4f& matrix, int subMeshIndex)
{
    const LastPassRecord& last = GetLastPassRecord();
    // The record keeps an id and not a pointer, so a material destroyed since its SetPass is
    // noticed here because the id no longer resolves.
    if (last.material == kInstanceIDNone || ResolveInstanceID(last.material) == nullptr)
    {
        LogString("DrawMesh requires material.SetPass before!", __FILE__, __LINE__, kLogModeError);
        return;
    }
    // -1 marks a pass that was not set. Let through, it would turn into 0xFFFFFFFF in the cast
    // below and ask for every channel.
    if (last.channelMask == -1)
    {
        LogString("DrawMesh requires a successful material.SetPass before!", __FILE__, __LINE__, kLogModeError);
        return;
    }
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // Held by value, since the device's matrix may be replaced before the draw and has to be put
    // back afterwards.
    const Matrix4x4f savedView = device->GetViewMatrix();
    RenderManager* renderManager = GetRenderManagerPtr();
    Camera* camera = renderManager != nullptr ? renderManager->GetCurrentCamera() : nullptr;
    if (camera != nullptr)
        device->SetViewMatrix(camera->GetWorldToCameraMatrix());
    DrawMeshImmediate(uint32_t(last.channelMask), mesh, subMeshIndex, matrix, 1);
    device->SetViewMatrix(savedView);
}

// ---- Queued meshes ----------------------------------------------------------------------

void* MeshIntermediateRenderer::operator new(size_t size) noexcept
{
    MeshIntermediateRendererPool* pool = s_MeshIntermediateRendererPool.GetOrCreate();
    void* block = pool != nullptr ? pool->Allocate(size) : nullptr;
    if (block != nullptr)
        ++s_MeshIntermediateRenderersInUse;
    return block;
}

// The destructor is virtual, so deleting through a base pointer also ends up here and the block
// returns to the right pool.
void MeshIntermediateRenderer::operator delete(void* block) noexcept
{
    if (block == nullptr)
        return;
    --s_MeshIntermediateRenderersInUse;
    // Get, unlike the GetOrCreate used for allocation, does not bring a pool into being just to
    // release a block.
    if (MeshIntermediateRendererPool* pool = s_MeshIntermediateRendererPool.Get())
        pool->Deallocate(block);
}

int GetMeshIntermediateRendererCount()
{
    return s_MeshIntermediateRenderersInUse;
}

MeshIntermediateRenderer* MeshIntermediateRenderer::Create(const Matrix4x4f& matrix, Mesh* mesh,
                                                           const AABB& localBounds, InstanceID material,
                                                           int32_t layer, int32_t castShadows, bool receiveShadows,
                                                           int32_t subMeshIndex, uint64_t sceneKey, int32_t cameraID)
{
    MeshIntermediateRenderer* renderer = new MeshIntermediateRenderer();
    if (renderer == nullptr)
        return nullptr;
    renderer->m_Mesh = mesh;
    renderer->m_SubMeshIndex = subMeshIndex;
    if (mesh != nullptr)
    {
        // This link is how the renderer hears that the mesh is destroyed; without it m_Mesh would
        // dangle while the renderer waits in its list.
        mesh->GetAssetUsers().Add(renderer->m_MeshUserNode, *renderer);
        // For a mesh of 3 sub-meshes, both 3 and -1 become 0. So -1 does not mean all sub-meshes
        // here, as it does for DrawMeshNow.
        if (subMeshIndex < 0 || subMeshIndex >= int32_t(mesh->GetSubMeshCount()))
            renderer->m_SubMeshIndex = 0;
    }
    renderer->Initialize(matrix, localBounds, material, layer, sceneKey, castShadows, receiveShadows);
    return AddIntermediateRenderer(renderer, cameraID) ? renderer : nullptr;
}

MeshIntermediateRenderer::~MeshIntermediateRenderer()
{
    // Works on the node alone, as m_Mesh may already have been cleared.
    AssetUserList::Remove(m_MeshUserNode);
}

uint32_t MeshIntermediateRenderer::FillRenderNode(RenderNodeRequest& request)
{
    const uint32_t kNoNode = 0xFFFFFFFFu;
    if (m_Mesh == nullptr || request.pageBuffer == nullptr)
        return kNoNode;
    // Must come before the mesh's data is acquired below, or the node would be given the data from
    // before the edits.
    if ((m_Mesh->GetStateBits() & (Mesh::kVerticesChanged | Mesh::kIndicesChanged)) != 0)
        m_Mesh->UploadToGPU();
    const uint32_t index = BaseRenderer::FillRenderNode(request);
    RenderNode& node = request.nodes[index];
    void* memory = request.pageBuffer->Allocate(sizeof(MeshRenderNodeData));
    if (memory == nullptr)
    {
        // The base class has already filled the node, so what it refers to has to be released
        // before the node is given up.
        ReleaseRenderNodeReferences(node);
        return kNoNode;
    }
    // Built in place in the page buffer's memory, so it must not be deleted on its own.
    MeshRenderNodeData* data = new (memory) MeshRenderNodeData();
    data->sharedData = m_Mesh->AcquireSharedData();
    data->gpuData = m_Mesh->AcquireGPUData();
    data->rendererInstanceID = 0;
    node.staticBatchMeshID = int32_t(m_Mesh->GetMeshID());
    node.staticBatchFirstSubMesh = uint16_t(m_SubMeshIndex);
    node.staticBatchSubMeshCount = 0;
    node.rendererData = data;
    // The same shared data is stored twice, in data and in node.meshData, and the second holder
    // needs its own reference.
    if (data->sharedData != nullptr)
        data->sharedData->AddRefThreadSafe();
    node.meshData = data->sharedData;
    node.batchKeys[0] = 3;
    node.drawCallback = &DrawMeshRenderNode;
    node.batchCallback = nullptr;
    node.drawCustom = nullptr;
    node.cleanup = &CleanupMeshRenderNode;
    return index;
}

MeshIntermediateRenderer* DrawMeshQueued(const Internal_DrawMeshMatrixArguments& arguments,
                                         const ShaderPropertySheet* properties, Material* material, Mesh& mesh,
                                         Camera* camera)
{
    const int32_t cameraID = camera != nullptr ? int32_t(camera->GetInstanceID()) : 0;
    MeshIntermediateRenderer* renderer = MeshIntermediateRenderer::Create(
        arguments.matrix, &mesh, mesh.GetBounds(), material != nullptr ? material->GetInstanceID() : kInstanceIDNone,
        arguments.layer, arguments.castShadows, arguments.receiveShadows != 0, arguments.subMeshIndex,
        kIntermediateNoSceneKey, cameraID);
    if (renderer == nullptr)
        return nullptr;
    uint32_t flags = renderer->GetFlags();
    if (arguments.reflectionProbeAnchorInstanceID != kInstanceIDNone)
    {
        // Turns on all bits of the field, so no clearing is needed first.
        flags |= kRendererReflectionProbeUsageMask;
        renderer->SetProbeAnchor(arguments.reflectionProbeAnchorInstanceID);
    }
    // The field is cleared before 1 is put in. With a plain OR, an earlier value of 2 would become
    // 3.
    if (arguments.useLightProbes)
        flags = (flags & ~kRendererLightProbeUsageMask) | (1u << kRendererLightProbeUsageShift);
    renderer->SetFlags(flags);
    if (properties != nullptr)
    {
        // The block's own hash words are only refreshed here.
        ShaderPropertySheet& block = const_cast<ShaderPropertySheet&>(*properties);
        renderer->SetPropertyBlock(block);
    }
    return renderer;
}

bool FillQuadVertices(GfxDevice& device, bool flip, const Rectf& rectangle, DynamicVBOChunkHandle& chunk)
{
    DynamicVBO& buffer = device.GetDynamicVBO();
    if (!buffer.GetChunk(kQuadVertexStride, 4, 0, kPrimitiveQuads, &chunk) || chunk.vertexData == nullptr)
        return false;
    const float x = rectangle.x;
    const float w = rectangle.width;
    // Flipping swaps the two edges within the rectangle: with y 0.5 and height 0.25, vLow and
    // vHigh are 0.5 and 0.75, or 0.75 and 0.5 when flipped.
    const float vLow = flip ? rectangle.y + rectangle.height : rectangle.y;
    const float vHigh = flip ? rectangle.y : rectangle.y + rectangle.height;
    // The corners run around the edge of the unit square, as a quad primitive needs; a zigzag
    // order would cross its sides.
    const QuadVertex vertices[4] = {
        {{0.0f, 0.0f, kQuadDepth}, {x, vLow}},
        {{0.0f, 1.0f, kQuadDepth}, {x, vHigh}},
        {{1.0f, 1.0f, kQuadDepth}, {x + w, vHigh}},
        {{1.0f, 0.0f, kQuadDepth}, {x + w, vLow}},
    };
    std::memcpy(chunk.vertexData, vertices, sizeof(vertices));
    // The chunk is released with the counts really written, 4 vertices and no indices, before
    // anyone draws it.
    buffer.ReleaseChunk(chunk, 4, 0);
    return true;
}

// The topology is not used: the chunk was already requested as quads when it was filled.
void DrawQuadChunk(GfxDevice& device, GfxPrimitiveType topology, const DynamicVBOChunkHandle& chunk)
{
    (void)topology;
    MeshVertexFormat* format = s_QuadVertexFormat.GetVertexFormat();
    VertexDeclaration* declaration =
        format != nullptr ? format->GetVertexDeclaration(kQuadChannelMask, nullptr, false) : nullptr;
    device.GetDynamicVBO().DrawChunk(chunk, kQuadChannelMask, kQuadChannelMask, declaration);
}

void RegisterScriptMeshDrawingBindings()
{
    ScriptingAddInternalCalls(s_ScriptMeshDrawingEntries,
                              sizeof(s_ScriptMeshDrawingEntries) / sizeof(s_ScriptMeshDrawingEntries[0]));
}
