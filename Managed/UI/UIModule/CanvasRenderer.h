// DorodEngine.CanvasRenderer: the managed face of the canvas module's
// canvas renderers: colour, rect clipping, material and pop-material slots,
// texture, mesh, cull and depth over the "DorodEngine.CanvasRenderer::..."
// natives. Managed logic: SetMaterial (material, texture), which keeps at
// least one slot, and the three static vertex-stream conversions between
// UIVertex lists and channel lists, done by the natives.
#pragma once

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/Texture.h"
#include "Managed/DorodEngine/TextRenderingModule/UIVertex.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/DorodEngine/Vector4.h"
#include "Managed/UI/UIModule/UIModule.h"

namespace DorodEngine
{
using UIVertexList = vo::List<UIVertex_v>;
using Vector3List = vo::List<Vector3_v>;
using Vector2List = vo::List<Vector2_v>;
using Vector4List = vo::List<Vector4_v>;
using Color32List = vo::List<Color32_v>;
using Int32List = vo::List<int32_t>;

VO_MANAGED_CLASS(CanvasRenderer, Component_o, kUIModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    CTOR(Public, ()),
    METHOD(Public, void, SetColor, (Color_v color)),
    METHOD(Public, Color_v, GetColor, ()),
    METHOD(Public, void, EnableRectClipping, (Rect_v rect)),
    EXTERN(Public, void, DisableRectClipping, (), "DorodEngine.CanvasRenderer::DisableRectClipping()"),
    EXTERN_PROPERTY(Public, bool, hasPopInstruction,
                    set("DorodEngine.CanvasRenderer::set_hasPopInstruction(System.Boolean)")),
    EXTERN_PROPERTY(Public, int32_t, materialCount, get("DorodEngine.CanvasRenderer::get_materialCount()"),
                    set("DorodEngine.CanvasRenderer::set_materialCount(System.Int32)")),
    EXTERN(Public, void, SetMaterial, (Material_o*, int32_t),
           "DorodEngine.CanvasRenderer::SetMaterial(DorodEngine.Material,System.Int32)"),
    // materialCount at least 1, the material into slot 0, then the texture.
    METHOD_AS(Public, void, SetMaterialAndTexture, SetMaterial, (Material_o * material, Texture_o* texture)),
    EXTERN_PROPERTY(Public, int32_t, popMaterialCount,
                    set("DorodEngine.CanvasRenderer::set_popMaterialCount(System.Int32)")),
    EXTERN(Public, void, SetPopMaterial, (Material_o*, int32_t),
           "DorodEngine.CanvasRenderer::SetPopMaterial(DorodEngine.Material,System.Int32)"),
    EXTERN(Public, void, SetTexture, (Texture_o*), "DorodEngine.CanvasRenderer::SetTexture(DorodEngine.Texture)"),
    EXTERN(Public, void, SetAlphaTexture, (Texture_o*),
           "DorodEngine.CanvasRenderer::SetAlphaTexture(DorodEngine.Texture)"),
    EXTERN(Public, void, SetMesh, (Mesh_o*), "DorodEngine.CanvasRenderer::SetMesh(DorodEngine.Mesh)"),
    EXTERN(Public, void, Clear, (), "DorodEngine.CanvasRenderer::Clear()"),
    EXTERN_PROPERTY(Public, bool, cull, get("DorodEngine.CanvasRenderer::get_cull()"),
                    set("DorodEngine.CanvasRenderer::set_cull(System.Boolean)")),
    EXTERN_PROPERTY(Public, int32_t, absoluteDepth, get("DorodEngine.CanvasRenderer::get_absoluteDepth()")),
    EXTERN_PROPERTY(Public, bool, hasMoved, get("DorodEngine.CanvasRenderer::get_hasMoved()")),
    // verts into the eight channel lists, and indices 0..n-1.
    STATIC_METHOD(Public, void, SplitUIVertexStreams,
                  (UIVertexList * verts, Vector3List* positions, Color32List* colors, Vector2List* uv0S,
                   Vector2List* uv1S, Vector2List* uv2S, Vector2List* uv3S, Vector3List* normals,
                   Vector4List* tangents, Int32List* indices)),
    // One UIVertex per index, gathered from the channels.
    STATIC_METHOD(Public, void, CreateUIVertexStream,
                  (UIVertexList * verts, Vector3List* positions, Color32List* colors, Vector2List* uv0S,
                   Vector2List* uv1S, Vector2List* uv2S, Vector2List* uv3S, Vector3List* normals,
                   Vector4List* tangents, Int32List* indices)),
    // verts into the eight channel lists.
    STATIC_METHOD(Public, void, AddUIVertexStream,
                  (UIVertexList * verts, Vector3List* positions, Color32List* colors, Vector2List* uv0S,
                   Vector2List* uv1S, Vector2List* uv2S, Vector2List* uv3S, Vector3List* normals,
                   Vector4List* tangents)));
} // namespace DorodEngine
