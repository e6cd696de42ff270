/*
 * Builds mesh data in parallel lists, one per vertex channel plus one of triangle indices, so that
 * entry i of each channel belongs to vertex i. Construction takes nine lists from ListPool, either
 * empty or filled from a mesh; the add and set methods edit them and FillMesh writes them out.
 * Dispose hands the lists back and nulls the fields, so it has to come last. The per-vertex
 * methods null-check just m_Positions, which stands for the other channels because the fields are
 * set and nulled together.
 */
#include "Managed/UI/Core/VertexHelper.h"

#include "Managed/UI/Utility/ListPool.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace DorodEngine::UI
{
namespace
{
// An exclusive bound: FillMesh compares with >=, so 64999 is the largest count that passes.
constexpr int32_t kMaxVertices = 65000;

// Copies element by element, so the list shares no storage with the array. A null array counts as
// empty and leaves the list as it was.
template <class T> void AppendArray(vo::List<T>* list, vo::Array<T>* array)
{
    if (array == nullptr)
        return;
    for (uintptr_t i = 0; i < array->maxLength; ++i)
        list->Add(array->Data()[i]);
}

// list grown to count with value.
template <class T> void PadTo(vo::List<T>* list, int32_t count, T value)
{
    // A list that already has count entries gets nothing, so channels the mesh did supply keep
    // their own values.
    while (list->Count() < count)
        list->Add(value);
}
} // namespace

void VertexHelper_o::Constructor()
{
    m_Positions = ListPool<Vector3_v>::Get();
    m_Colors = ListPool<Color32_v>::Get();
    m_Uv0S = ListPool<Vector2_v>::Get();
    m_Uv1S = ListPool<Vector2_v>::Get();
    m_Uv2S = ListPool<Vector2_v>::Get();
    m_Uv3S = ListPool<Vector2_v>::Get();
    m_Normals = ListPool<Vector3_v>::Get();
    m_Tangents = ListPool<Vector4_v>::Get();
    m_Indices = ListPool<int32_t>::Get();
}

// The parameterless constructor runs first because the appends need lists to write into. Only
// index set 0 is read, which is also the one FillMesh writes.
void VertexHelper_o::Constructor(Mesh_o* m)
{
    Constructor();
    Mesh_o* mesh = vo::NullCheck(m);
    AppendArray(m_Positions, mesh->get_vertices());
    AppendArray(m_Colors, mesh->get_colors32());
    AppendArray(m_Uv0S, mesh->get_uv());
    AppendArray(m_Uv1S, mesh->get_uv2());
    AppendArray(m_Uv2S, mesh->get_uv3());
    AppendArray(m_Uv3S, mesh->get_uv4());
    AppendArray(m_Normals, mesh->get_normals());
    AppendArray(m_Tangents, mesh->get_tangents());
    AppendArray(m_Indices, mesh->GetIndices(0));
    // A channel the mesh lacks would leave later vertices misaligned: every
    // channel is padded to the positions with the defaults of AddVert.
    const int32_t count = m_Positions->Count();
    const vo_Statics* statics = vo_GetStatics();
    PadTo(m_Colors, count, Color32_v{255, 255, 255, 255});
    PadTo(m_Uv0S, count, Vector2_v{0.0f, 0.0f});
    PadTo(m_Uv1S, count, Vector2_v{0.0f, 0.0f});
    PadTo(m_Uv2S, count, Vector2_v{0.0f, 0.0f});
    PadTo(m_Uv3S, count, Vector2_v{0.0f, 0.0f});
    PadTo(m_Normals, count, statics->s_DefaultNormal);
    PadTo(m_Tangents, count, statics->s_DefaultTangent);
}

// Empties the lists but keeps them, so the helper can be filled again without another trip to the
// pool.
void VertexHelper_o::Clear()
{
    vo::NullCheck(m_Positions)->Clear();
    vo::NullCheck(m_Colors)->Clear();
    vo::NullCheck(m_Uv0S)->Clear();
    vo::NullCheck(m_Uv1S)->Clear();
    vo::NullCheck(m_Uv2S)->Clear();
    vo::NullCheck(m_Uv3S)->Clear();
    vo::NullCheck(m_Normals)->Clear();
    vo::NullCheck(m_Tangents)->Clear();
    vo::NullCheck(m_Indices)->Clear();
}

// Gives 0 rather than raising when the list is null, as it is after Dispose; the index count does
// the same.
int32_t VertexHelper_o::get_currentVertCount()
{
    return m_Positions != nullptr ? m_Positions->Count() : 0;
}

int32_t VertexHelper_o::get_currentIndexCount()
{
    return m_Indices != nullptr ? m_Indices->Count() : 0;
}

// The position is read first, so a disposed helper or an index past the end raises before any
// field of vertex is written.
void VertexHelper_o::PopulateUIVertex(UIVertex_v* vertex, int32_t i)
{
    vertex->position = vo::NullCheck(m_Positions)->At(i);
    vertex->color = m_Colors->At(i);
    vertex->uv0 = m_Uv0S->At(i);
    vertex->uv1 = m_Uv1S->At(i);
    vertex->uv2 = m_Uv2S->At(i);
    vertex->uv3 = m_Uv3S->At(i);
    vertex->normal = m_Normals->At(i);
    vertex->tangent = m_Tangents->At(i);
}

// Overwrites an existing entry in every channel, uv2 and uv3 included, which AddVert can only set
// to zero.
void VertexHelper_o::SetUIVertex(UIVertex_v vertex, int32_t i)
{
    vo::NullCheck(m_Positions)->At(i) = vertex.position;
    m_Colors->At(i) = vertex.color;
    m_Uv0S->At(i) = vertex.uv0;
    m_Uv1S->At(i) = vertex.uv1;
    m_Uv2S->At(i) = vertex.uv2;
    m_Uv3S->At(i) = vertex.uv3;
    m_Normals->At(i) = vertex.normal;
    m_Tangents->At(i) = vertex.tangent;
}

void VertexHelper_o::FillMesh(Mesh_o* mesh)
{
    Mesh_o* target = vo::NullCheck(mesh);
    // Cleared ahead of the count check, so a refused fill does not leave the mesh with its former
    // contents.
    target->Clear();
    if (vo::NullCheck(m_Positions)->Count() >= kMaxVertices)
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(),
                                      "Mesh can not have more than 65000 vertices"));
    target->SetVertices(m_Positions);
    target->SetColors(m_Colors);
    target->SetUVs(0, m_Uv0S);
    target->SetUVs(1, m_Uv1S);
    target->SetUVs(2, m_Uv2S);
    target->SetUVs(3, m_Uv3S);
    target->SetNormals(m_Normals);
    target->SetTangents(m_Tangents);
    target->SetTriangles(m_Indices, 0);
    target->RecalculateBounds();
}

void VertexHelper_o::Dispose()
{
    // One test covers all nine lists. The fields are null after the first call, so a second
    // Dispose releases nothing twice.
    if (m_Positions != nullptr)
    {
        ListPool<Vector3_v>::Release(m_Positions);
        ListPool<Color32_v>::Release(m_Colors);
        ListPool<Vector2_v>::Release(m_Uv0S);
        ListPool<Vector2_v>::Release(m_Uv1S);
        ListPool<Vector2_v>::Release(m_Uv2S);
        ListPool<Vector2_v>::Release(m_Uv3S);
        ListPool<Vector3_v>::Release(m_Normals);
        ListPool<Vector4_v>::Release(m_Tangents);
        ListPool<int32_t>::Release(m_Indices);
    }
    m_Positions = nullptr;
    m_Colors = nullptr;
    m_Uv0S = nullptr;
    m_Uv1S = nullptr;
    m_Uv2S = nullptr;
    m_Uv3S = nullptr;
    m_Normals = nullptr;
    m_Tangents = nullptr;
    m_Indices = nullptr;
}

void VertexHelper_o::AddVert(Vector3_v position, Color32_v color, Vector2_v uv0, Vector2_v uv1, Vector3_v normal,
                             Vector4_v tangent)
{
    vo::NullCheck(m_Positions)->Add(position);
    m_Colors->Add(color);
    m_Uv0S->Add(uv0);
    m_Uv1S->Add(uv1);
    // Zeros are added because the overload has no parameters for these sets; skipping them would
    // leave both lists one entry short of the positions.
    m_Uv2S->Add(Vector2_v{0.0f, 0.0f});
    m_Uv3S->Add(Vector2_v{0.0f, 0.0f});
    m_Normals->Add(normal);
    m_Tangents->Add(tangent);
}

void VertexHelper_o::AddVert(Vector3_v position, Color32_v color, Vector2_v uv0)
{
    const vo_Statics* statics = vo_GetStatics();
    AddVert(position, color, uv0, Vector2_v{0.0f, 0.0f}, statics->s_DefaultNormal, statics->s_DefaultTangent);
}

// uv2 and uv3 of v are not passed on: a vertex with uv2 (7, 7) is stored with (0, 0).
void VertexHelper_o::AddVert(UIVertex_v v)
{
    AddVert(v.position, v.color, v.uv0, v.uv1, v.normal, v.tangent);
}

void VertexHelper_o::AddTriangle(int32_t idx0, int32_t idx1, int32_t idx2)
{
    vo::NullCheck(m_Indices)->Add(idx0);
    m_Indices->Add(idx1);
    m_Indices->Add(idx2);
}

void VertexHelper_o::AddUIVertexQuad(UIVertexArray* verts)
{
    // Taken before any vertex is added, since the quad's indices count from here.
    const int32_t start = get_currentVertCount();
    UIVertexArray* quad = vo::NullCheck(verts);
    for (int32_t i = 0; i < 4; ++i)
    {
        // Data() is indexed raw, so the bound is tested by hand. The test runs per element: an
        // array of three adds three vertices, then raises before any triangle.
        if (static_cast<uintptr_t>(i) >= quad->maxLength)
            vo::Raise(vo::CreateException(vo::corlib::IndexOutOfRangeException(),
                                          "Index was outside the bounds of the array."));
        const UIVertex_v& v = quad->Data()[i];
        AddVert(v.position, v.color, v.uv0, v.uv1, v.normal, v.tangent);
    }
    // The two triangles share the diagonal from the first to the third vertex. With four vertices
    // already present, start is 4 and the indices are 4, 5, 6 and 6, 7, 4.
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper_o::AddUIVertexStream(UIVertexList* verts, Int32List* indices)
{
    if (verts != nullptr)
        CanvasRenderer_o::AddUIVertexStream(verts, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Uv2S, m_Uv3S, m_Normals,
                                            m_Tangents);
    // Indices are appended as given, with no offset for vertices the helper held before.
    if (indices != nullptr)
        for (int32_t i = 0; i < indices->Count(); ++i)
            vo::NullCheck(m_Indices)->Add(indices->At(i));
}

// Each stream entry becomes a vertex with its own index, so six entries give indices 0 to 5 in an
// empty helper.
void VertexHelper_o::AddUIVertexTriangleStream(UIVertexList* verts)
{
    if (verts == nullptr)
        return;
    CanvasRenderer_o::SplitUIVertexStreams(verts, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Uv2S, m_Uv3S, m_Normals,
                                           m_Tangents, m_Indices);
}

// Expands the indexed mesh into index order, repeating shared vertices: a quad of four vertices
// and six indices yields six entries.
void VertexHelper_o::GetUIVertexStream(UIVertexList* stream)
{
    if (stream == nullptr)
        return;
    CanvasRenderer_o::CreateUIVertexStream(stream, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Uv2S, m_Uv3S, m_Normals,
                                           m_Tangents, m_Indices);
}
} // namespace DorodEngine::UI
