// DorodEngine.Graphics: meshes drawn without a renderer (queued for the
// frame's cameras, or at once with the last Material.SetPass), blits, render
// targets and random-write targets. Arguments the engine cannot take raise
// here, before any native work.
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/ComputeBuffer.h"
#include "Managed/DorodEngine/Internal_DrawMeshMatrixArguments.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MaterialPropertyBlock.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/RenderBuffer.h"
#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Transform.h"

namespace DorodEngine
{
using GraphicsArgumentsRef = Internal_DrawMeshMatrixArguments_v*;
using GraphicsOffsets = vo::Array<Vector2_v>*;

VO_MANAGED_CLASS(Graphics, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    // The largest instance count of one instanced draw, read once.
    STATIC_FIELD(Private | InitOnly, int32_t, kMaxDrawMeshInstanceCount, Internal_GetMaxDrawMeshInstanceCount()),
    STATIC_METHOD(Private, int32_t, Internal_GetMaxDrawMeshInstanceCount, ()),
    // Shadows cast and received, light probes used.
    STATIC_METHOD(Public, void, DrawMesh,
                  (Mesh_o* mesh, Matrix4x4_v matrix, Material_o* material, int32_t layer, Camera_o* camera,
                   int32_t submeshIndex, MaterialPropertyBlock_o* properties)),
    STATIC_METHOD(Public, void, DrawMesh,
                  (Mesh_o* mesh, Matrix4x4_v matrix, Material_o* material, int32_t layer, Camera_o* camera,
                   int32_t submeshIndex, MaterialPropertyBlock_o* properties, bool castShadows, bool receiveShadows,
                   bool useLightProbes)),
    STATIC_METHOD(Private, void, DrawMesh,
                  (Mesh_o* mesh, Matrix4x4_v matrix, Material_o* material, int32_t layer, Camera_o* camera,
                   int32_t submeshIndex, MaterialPropertyBlock_o* properties, int32_t castShadows,
                   bool receiveShadows, Transform_o* probeAnchor, bool useLightProbes)),
    STATIC_METHOD(Private, void, Internal_DrawMeshMatrix,
                  (GraphicsArgumentsRef arguments, MaterialPropertyBlock_o* properties, Material_o* material,
                   Mesh_o* mesh, Camera_o* camera)),
    // Every sub-mesh, with the last Material.SetPass.
    STATIC_METHOD(Public, void, DrawMeshNow, (Mesh_o* mesh, Matrix4x4_v matrix)),
    // A null or destroyed mesh raises ArgumentNullException.
    STATIC_METHOD(Public, void, DrawMeshNow, (Mesh_o* mesh, Matrix4x4_v matrix, int32_t materialIndex)),
    STATIC_METHOD(Public, void, DrawProceduralIndirect,
                  (int32_t topology, ComputeBuffer_o* bufferWithArgs, int32_t argsOffset)),
    STATIC_METHOD(Public, void, Blit, (Texture_o* source, RenderTexture_o* dest)),
    // Every pass of the material (-1).
    STATIC_METHOD(Public, void, Blit, (Texture_o* source, RenderTexture_o* dest, Material_o* mat)),
    STATIC_METHOD(Public, void, Blit, (Texture_o* source, RenderTexture_o* dest, Material_o* mat, int32_t pass)),
    STATIC_METHOD(Public, void, BlitMultiTap,
                  (Texture_o* source, RenderTexture_o* dest, Material_o* mat, GraphicsOffsets offsets)),
    // Mip 0, no cube face, slice 0.
    STATIC_METHOD(Public, void, SetRenderTarget, (RenderTexture_o* rt)),
    // A destroyed or null texture makes the back buffer the target.
    STATIC_METHOD(Public, void, SetRenderTarget,
                  (RenderTexture_o* rt, int32_t mipLevel, int32_t face, int32_t depthSlice)),
    STATIC_METHOD(Private, void, Internal_SetNullRT, ()),
    // The counter is reset.
    STATIC_METHOD(Public, void, SetRandomWriteTarget, (int32_t index, ComputeBuffer_o* uav)),
    // ArgumentNullException for a null buffer, ObjectDisposedException for a
    // released one.
    STATIC_METHOD(Public, void, SetRandomWriteTarget,
                  (int32_t index, ComputeBuffer_o* uav, bool preserveCounterValue)),
    STATIC_METHOD(Public, void, ClearRandomWriteTargets, ()));
} // namespace DorodEngine
