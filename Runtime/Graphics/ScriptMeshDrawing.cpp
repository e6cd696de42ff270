#include "Runtime/Graphics/ScriptMeshDrawing.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/Graphics/DrawMeshRoutines.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Shaders/LastPassRecord.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Rectf.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <cstring>
#include <new>

namespace
{
// Position and texture coordinate 0.
constexpr uint32_t kQuadChannelMask = 9;
constexpr uint32_t kQuadVertexStride = 20;
constexpr float kQuadDepth = 0.1f;

StaticVertexFormat s_QuadVertexFormat(kQuadChannelMask);

struct QuadVertex
{
    float position[3];
    float uv[2];
};
static_assert(sizeof(QuadVertex) == kQuadVertexStride, "a quad vertex is 20 bytes");

// Graphics.Internal_DrawMeshNow2(Mesh mesh, ref Matrix4x4 matrix, int subsetIndex).
void Graphics_CUSTOM_INTERNAL_CALL_Internal_DrawMeshNow2(ScriptingObjectPtr mesh, const Matrix4x4f* matrix,
                                                         int32_t subMeshIndex)
{
    Mesh* target = ScriptingWrapperToObjectOrThrow<Mesh>(mesh);
    if (target == nullptr || matrix == nullptr)
        return;
    DrawMeshNow(*target, *matrix, subMeshIndex);
}

constexpr uint64_t kAllCamerasCullingMask = uint64_t(1) << 63;

// Graphics.Internal_DrawMeshMatrix(ref Internal_DrawMeshMatrixArguments arguments,
// MaterialPropertyBlock properties, Material material, Mesh mesh, Camera camera).
void Graphics_CUSTOM_Internal_DrawMeshMatrix(const Internal_DrawMeshMatrixArguments* arguments,
                                             ScriptingObjectPtr properties, ScriptingObjectPtr material,
                                             ScriptingObjectPtr mesh, ScriptingObjectPtr camera)
{
    if (arguments == nullptr)
        return;
    Mesh* target = ScriptingWrapperToObjectOrThrow<Mesh>(mesh);
    if (target == nullptr)
        return;
    Material* drawnMaterial = material != nullptr ? ScriptingWrapperToObjectOrThrow<Material>(material) : nullptr;
    Camera* onlyCamera = camera != nullptr ? ScriptingWrapperToObjectOrThrow<Camera>(camera) : nullptr;
    const ShaderPropertySheet* block =
        properties != nullptr ? GetScriptingNativeDataOrThrow<ShaderPropertySheet>(properties) : nullptr;
    DrawMeshQueued(*arguments, block, drawnMaterial, *target, onlyCamera);
}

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
    if (last.material == kInstanceIDNone || ResolveInstanceID(last.material) == nullptr)
    {
        LogString("DrawMesh requires material.SetPass before!", __FILE__, __LINE__, kLogModeError);
        return;
    }
    if (last.channelMask == -1)
    {
        LogString("DrawMesh requires a successful material.SetPass before!", __FILE__, __LINE__, kLogModeError);
        return;
    }
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    const Matrix4x4f savedView = device->GetViewMatrix();
    RenderManager* renderManager = GetRenderManagerPtr();
    Camera* camera = renderManager != nullptr ? renderManager->GetCurrentCamera() : nullptr;
    if (camera != nullptr)
        device->SetViewMatrix(camera->GetWorldToCameraMatrix());
    DrawMeshImmediate(uint32_t(last.channelMask), mesh, subMeshIndex, matrix, 1);
    device->SetViewMatrix(savedView);
}

MeshIntermediateRenderer::~MeshIntermediateRenderer()
{
    if (properties != nullptr)
        properties->ReleaseThreadSafe();
}

MeshIntermediateRenderer* DrawMeshQueued(const Internal_DrawMeshMatrixArguments& arguments,
                                         const ShaderPropertySheet* properties, Material* material, Mesh& mesh,
                                         Camera* camera)
{
    const InstanceID cameraID = camera != nullptr ? camera->GetInstanceID() : kInstanceIDNone;
    IntermediateRenderers* list = nullptr;
    if (cameraID != kInstanceIDNone)
    {
        IntermediateRendererManager* store = GetIntermediateRendererManager();
        list = store != nullptr ? &store->GetIntermediateRenderers(cameraID) : nullptr;
    }
    else
        list = GetSceneIntermediateRenderers();
    if (list == nullptr)
        return nullptr;

    auto* renderer = new MeshIntermediateRenderer();
    renderer->matrix = arguments.matrix;
    renderer->mesh = mesh.GetInstanceID();
    renderer->bounds = mesh.GetBounds();
    renderer->material = material != nullptr ? material->GetInstanceID() : kInstanceIDNone;
    renderer->layer = arguments.layer;
    renderer->castShadows = arguments.castShadows;
    renderer->receiveShadows = arguments.receiveShadows != 0;
    const int subMeshCount = int(mesh.GetSubMeshCount());
    renderer->subMeshIndex =
        arguments.subMeshIndex < 0 || arguments.subMeshIndex >= subMeshCount ? 0 : arguments.subMeshIndex;
    // Cameras have no culling record of their own yet: every renderer carries
    // the all-cameras bit.
    renderer->cullingMask = kAllCamerasCullingMask;
    if (arguments.reflectionProbeAnchorInstanceID != kInstanceIDNone)
    {
        renderer->reflectionProbeUsage = 3;
        renderer->reflectionProbeAnchor = arguments.reflectionProbeAnchorInstanceID;
    }
    if (arguments.useLightProbes)
        renderer->lightProbeUsage = 1;
    if (properties != nullptr)
    {
        renderer->properties = new (MemoryAllocate(sizeof(ShaderPropertySheet), alignof(ShaderPropertySheet),
                                                   kMemRenderer, 0, __FILE__, __LINE__))
            ShaderPropertySheet(kMemRenderer, *properties);
        renderer->propertiesHash = renderer->properties->ComputeHash();
    }
    list->Add(renderer);
    return renderer;
}

bool FillQuadVertices(GfxDevice& device, bool flip, const Rectf& rectangle, DynamicVBOChunkHandle& chunk)
{
    DynamicVBO& buffer = device.GetDynamicVBO();
    if (!buffer.GetChunk(kQuadVertexStride, 4, 0, kPrimitiveQuads, &chunk) || chunk.vertexData == nullptr)
        return false;
    const float x = rectangle.x;
    const float w = rectangle.width;
    const float vLow = flip ? rectangle.y + rectangle.height : rectangle.y;
    const float vHigh = flip ? rectangle.y : rectangle.y + rectangle.height;
    const QuadVertex vertices[4] = {
        {{0.0f, 0.0f, kQuadDepth}, {x, vLow}},
        {{0.0f, 1.0f, kQuadDepth}, {x, vHigh}},
        {{1.0f, 1.0f, kQuadDepth}, {x + w, vHigh}},
        {{1.0f, 0.0f, kQuadDepth}, {x + w, vLow}},
    };
    std::memcpy(chunk.vertexData, vertices, sizeof(vertices));
    buffer.ReleaseChunk(chunk, 4, 0);
    return true;
}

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
