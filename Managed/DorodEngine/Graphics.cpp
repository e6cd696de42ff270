/*
 * Carries managed drawing, blitting and render-target requests to engine natives looked up by
 * their full signatures. Shorter overloads fill in defaults and pass on to the longest one, which
 * does the checks, packs the arguments and makes the call. Structures travel as addresses of
 * locals that live only as long as the call, and booleans are widened to integers where the native
 * expects them so.
 */
#include "Managed/DorodEngine/Graphics.h"

#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

#include <cstring>

namespace DorodEngine
{
int32_t Graphics_o::Internal_GetMaxDrawMeshInstanceCount()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Graphics::Internal_GetMaxDrawMeshInstanceCount()")();
}

void Graphics_o::DrawMesh(Mesh_o* mesh, Matrix4x4_v matrix, Material_o* material, int32_t layer, Camera_o* camera,
                          int32_t submeshIndex, MaterialPropertyBlock_o* properties)
{
    // Without explicit choices, the mesh casts and receives shadows and uses light probes.
    DrawMesh(mesh, matrix, material, layer, camera, submeshIndex, properties, true, true, true);
}

void Graphics_o::DrawMesh(Mesh_o* mesh, Matrix4x4_v matrix, Material_o* material, int32_t layer, Camera_o* camera,
                          int32_t submeshIndex, MaterialPropertyBlock_o* properties, bool castShadows,
                          bool receiveShadows, bool useLightProbes)
{
    // The flag becomes the integer mode of the longest overload, with true as 1 and false as 0.
    // The null transform means no probe anchor, which ends up as instance ID 0.
    DrawMesh(mesh, matrix, material, layer, camera, submeshIndex, properties, castShadows ? 1 : 0, receiveShadows,
             static_cast<Transform_o*>(nullptr), useLightProbes);
}

void Graphics_o::DrawMesh(Mesh_o* mesh, Matrix4x4_v matrix, Material_o* material, int32_t layer, Camera_o* camera,
                          int32_t submeshIndex, MaterialPropertyBlock_o* properties, int32_t castShadows,
                          bool receiveShadows, Transform_o* probeAnchor, bool useLightProbes)
{
    Internal_DrawMeshMatrixArguments_v arguments;
    // Clears the whole structure, padding included, so the native never reads leftover stack bytes
    // from a part that is not assigned below.
    std::memset(static_cast<void*>(&arguments), 0, sizeof(arguments));
    arguments.layer = layer;
    arguments.submeshIndex = submeshIndex;
    arguments.matrix = matrix;
    arguments.castShadows = castShadows;
    arguments.receiveShadows = receiveShadows ? 1 : 0;
    // The test uses the engine's own inequality operator and not a bare pointer comparison.
    // GetInstanceID is called only on an anchor that passes it; otherwise the ID is 0.
    arguments.reflectionProbeAnchorInstanceID =
        DorodEngine::Object_o::op_Inequality(probeAnchor, nullptr) ? probeAnchor->GetInstanceID() : 0;
    arguments.useLightProbes = useLightProbes;
    Internal_DrawMeshMatrix(&arguments, properties, material, mesh, camera);
}

void Graphics_o::Internal_DrawMeshMatrix(GraphicsArgumentsRef arguments, MaterialPropertyBlock_o* properties,
                                         Material_o* material, Mesh_o* mesh, Camera_o* camera)
{
    // The four objects share one pointer type here, so the compiler would not notice two of them
    // swapped. Their order must follow the signature string: properties, material, mesh, camera,
    // which differs from DrawMesh's own parameter order.
    typedef void (*Native)(Internal_DrawMeshMatrixArguments_v*, vo::Vo2ZozObject*, vo::Vo2ZozObject*,
                           vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Graphics::Internal_DrawMeshMatrix(DorodEngine."
                             "Internal_DrawMeshMatrixArguments&,DorodEngine.MaterialPropertyBlock,"
                             "DorodEngine.Material,DorodEngine.Mesh,DorodEngine.Camera)")(arguments, properties,
                                                                                          material, mesh, camera);
}

void Graphics_o::DrawMeshNow(Mesh_o* mesh, Matrix4x4_v matrix)
{
    DrawMeshNow(mesh, matrix, -1);
}

void Graphics_o::DrawMeshNow(Mesh_o* mesh, Matrix4x4_v matrix, int32_t materialIndex)
{
    // The check also goes through the engine's equality operator. It comes first, so the native is
    // not reached without a mesh.
    if (DorodEngine::Object_o::op_Equality(mesh, nullptr))
        vo::Raise(vo::CreateArgumentNullException("mesh"));
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, Matrix4x4_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2(DorodEngine.Mesh,"
                             "System.Int32,DorodEngine.Matrix4x4&)")(mesh, materialIndex, &matrix);
}

void Graphics_o::DrawProceduralIndirect(int32_t topology, ComputeBuffer_o* bufferWithArgs, int32_t argsOffset)
{
    typedef void (*Native)(int32_t, vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Graphics::DrawProceduralIndirect(DorodEngine.MeshTopology,"
                             "DorodEngine.ComputeBuffer,System.Int32)")(topology, bufferWithArgs, argsOffset);
}

void Graphics_o::Blit(Texture_o* source, RenderTexture_o* dest)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Graphics::Blit(DorodEngine.Texture,DorodEngine.RenderTexture)")(source,
                                                                                                        dest);
}

void Graphics_o::Blit(Texture_o* source, RenderTexture_o* dest, Material_o* mat)
{
    Blit(source, dest, mat, -1);
}

void Graphics_o::Blit(Texture_o* source, RenderTexture_o* dest, Material_o* mat, int32_t pass)
{
    // Scale 1 and offset 0 leave the source coordinates as they are: 0.25 * 1 + 0 is still 0.25.
    // They are locals because the native takes both by address.
    Vector2_v scale{1.0f, 1.0f};
    Vector2_v offset{0.0f, 0.0f};
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*, vo::Vo2ZozObject*, int32_t, int32_t, Vector2_v*,
                           Vector2_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Graphics::INTERNAL_CALL_Internal_BlitMaterial(DorodEngine.Texture,"
                             "DorodEngine.RenderTexture,DorodEngine.Material,System.Int32,System.Boolean,"
                             "DorodEngine.Vector2&,DorodEngine.Vector2&)")(source, dest, mat, pass,
                                                                           ToInternalBool(true), &scale, &offset);
}

void Graphics_o::BlitMultiTap(Texture_o* source, RenderTexture_o* dest, Material_o* mat, GraphicsOffsets offsets)
{
    // The offsets go over as a single managed array, so no separate count is passed; the array
    // carries its own length.
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*, vo::Vo2ZozObject*, vo::Vo2ZozArray*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Graphics::Internal_BlitMultiTap(DorodEngine.Texture,"
                             "DorodEngine.RenderTexture,DorodEngine.Material,DorodEngine.Vector2[])")(source, dest,
                                                                                                      mat, offsets);
}

void Graphics_o::SetRenderTarget(RenderTexture_o* rt)
{
    SetRenderTarget(rt, 0, -1, 0);
}

void Graphics_o::SetRenderTarget(RenderTexture_o* rt, int32_t mipLevel, int32_t face, int32_t depthSlice)
{
    // A render texture that fails the engine's truth test selects the native that sets no target.
    // The early return is needed because the lines below call methods on rt; mipLevel, face and
    // depthSlice are then ignored.
    if (!DorodEngine::Object_o::op_Implicit(rt))
    {
        Internal_SetNullRT();
        return;
    }
    // Both buffers come from the same texture and are held in locals, since the native wants their
    // addresses.
    RenderBuffer_v color = rt->get_colorBuffer();
    RenderBuffer_v depth = rt->get_depthBuffer();
    typedef void (*Native)(RenderBuffer_v*, RenderBuffer_v*, int32_t, int32_t, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Graphics::Internal_SetRTSimple(DorodEngine.RenderBuffer&,"
                             "DorodEngine.RenderBuffer&,System.Int32,DorodEngine.CubemapFace,System.Int32)")(
        &color, &depth, mipLevel, face, depthSlice);
}

void Graphics_o::Internal_SetNullRT()
{
    typedef void (*Native)();
    VO_INTERNAL_CALL(Native, "DorodEngine.Graphics::Internal_SetNullRT()")();
}

void Graphics_o::SetRandomWriteTarget(int32_t index, ComputeBuffer_o* uav)
{
    SetRandomWriteTarget(index, uav, false);
}

void Graphics_o::SetRandomWriteTarget(int32_t index, ComputeBuffer_o* uav, bool preserveCounterValue)
{
    // This is a plain pointer test, and it must come before the next one, which reads a field of
    // uav. A buffer object whose m_Ptr is 0 is reported as disposed, not as null, so callers can
    // tell the two mistakes apart.
    if (uav == nullptr)
        vo::Raise(vo::CreateArgumentNullException("uav"));
    if (uav->m_Ptr == 0)
        vo::Raise(vo::CreateException(vo::corlib::ObjectDisposedException(),
                                      "Cannot access a disposed object.\nObject name: 'uav'."));
    typedef void (*Native)(int32_t, vo::Vo2ZozObject*, int32_t);
    // The managed buffer object is passed, not its m_Ptr; the pointer is read here only for the
    // check above.
    VO_INTERNAL_CALL(Native, "DorodEngine.Graphics::Internal_SetRandomWriteTargetBuffer(System.Int32,"
                             "DorodEngine.ComputeBuffer,System.Boolean)")(index, uav,
                                                                          ToInternalBool(preserveCounterValue));
}

void Graphics_o::ClearRandomWriteTargets()
{
    typedef void (*Native)();
    VO_INTERNAL_CALL(Native, "DorodEngine.Graphics::ClearRandomWriteTargets()")();
}
} // namespace DorodEngine
