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
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Rectf.h"

#include <cstring>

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

const ScriptingInternalCallEntry s_ScriptMeshDrawingEntries[] = {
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
