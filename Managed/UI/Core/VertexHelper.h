// DorodEngine.UI.VertexHelper: the mesh builder that graphics fill and mesh
// modifiers edit: eight vertex channels (positions, 8-bit colours, four
// texture-coordinate sets, normals, tangents) and a triangle index list,
// each a pooled list, written into a Mesh in one step by FillMesh (which
// refuses 65000 vertices or more with ArgumentException, leaving the mesh
// empty). The vertex operations keep the channels of equal length; a helper
// made from a mesh pads each channel the mesh lacks to its vertex count
// (colours with opaque white, uvs with zero, normals with (0, 0, -1),
// tangents with (1, 0, 0, -1)). Whole streams of UIVertex records
// are converted by the canvas renderer's natives. Dispose gives the lists
// back; any later use raises NullReferenceException. Main thread.
#pragma once

#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/TextRenderingModule/UIVertex.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/DorodEngine/Vector4.h"
#include "Managed/UI/UIModule.h"
#include "Managed/UI/UIModule/CanvasRenderer.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine::UI
{
// System.IDisposable as INTERFACES names it.
struct IDisposable_o : vo::Vo2ZozObject
{
    static vo::ClassInfo* vo_Class() { return vo::corlib::IDisposable(); }
};

using UIVertexArray = vo::Array<UIVertex_v>;

VO_MANAGED_CLASS(VertexHelper, vo::Object_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IDisposable_o),
    FIELD(Private, Vector3List*, m_Positions),
    FIELD(Private, Color32List*, m_Colors),
    FIELD(Private, Vector2List*, m_Uv0S),
    FIELD(Private, Vector2List*, m_Uv1S),
    FIELD(Private, Vector2List*, m_Uv2S),
    FIELD(Private, Vector2List*, m_Uv3S),
    FIELD(Private, Vector3List*, m_Normals),
    FIELD(Private, Vector4List*, m_Tangents),
    FIELD(Private, Int32List*, m_Indices),
    STATIC_FIELD(Private | InitOnly, Vector4_v, s_DefaultTangent, {1.0f, 0.0f, 0.0f, -1.0f}),
    STATIC_FIELD(Private | InitOnly, Vector3_v, s_DefaultNormal, {0.0f, 0.0f, -1.0f}),
    CTOR(Public, ()),
    CTOR(Public, (Mesh_o * m)),
    METHOD(Public, void, Clear, ()),
    PROPERTY(Public, int32_t, currentVertCount, get),
    PROPERTY(Public, int32_t, currentIndexCount, get),
    METHOD(Public, void, PopulateUIVertex, (UIVertex_v * vertex, int32_t i)),
    METHOD(Public, void, SetUIVertex, (UIVertex_v vertex, int32_t i)),
    METHOD(Public, void, FillMesh, (Mesh_o * mesh)),
    METHOD(Public | Virtual | Final | NewSlot, void, Dispose, ()),
    METHOD(Public, void, AddVert, (Vector3_v position, Color32_v color, Vector2_v uv0, Vector2_v uv1,
                                   Vector3_v normal, Vector4_v tangent)),
    METHOD(Public, void, AddVert, (Vector3_v position, Color32_v color, Vector2_v uv0)),
    METHOD(Public, void, AddVert, (UIVertex_v v)),
    METHOD(Public, void, AddTriangle, (int32_t idx0, int32_t idx1, int32_t idx2)),
    METHOD(Public, void, AddUIVertexQuad, (UIVertexArray * verts)),
    METHOD(Public, void, AddUIVertexStream, (UIVertexList * verts, Int32List* indices)),
    METHOD(Public, void, AddUIVertexTriangleStream, (UIVertexList * verts)),
    METHOD(Public, void, GetUIVertexStream, (UIVertexList * stream)),
    // The channels, for tests and benchmarks.
    CPP(Vector3List* positions() const { return m_Positions; }
        Color32List* colors() const { return m_Colors; }
        Vector2List* uv(int32_t set) const { return set == 0 ? m_Uv0S : set == 1 ? m_Uv1S : set == 2 ? m_Uv2S : m_Uv3S; }
        Vector3List* normals() const { return m_Normals; }
        Vector4List* tangents() const { return m_Tangents; }
        Int32List* indices() const { return m_Indices; }));
} // namespace DorodEngine::UI
