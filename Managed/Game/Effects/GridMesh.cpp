/*
 * Keeps the arrays of a grid mesh and hands them to an engine mesh. Setup sizes them, Refresh
 * fills the current pair, and Apply builds the indices, passes everything on and swaps pairs when
 * there are two. The fields vertices and uvs only point at set A or set B, so filling and handing
 * over need not know which is in use.
 */
#include "Managed/Game/Effects/GridMesh.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Material.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

namespace
{
// 4,194,304 vertices; below this limit the six indices a cell also stay well within int32_t.
constexpr int64_t kGridMeshMaxVertices = 1 << 22;
} // namespace

DorodEngine::Mesh_o* GridMesh_o::get_Mesh() { return mesh; }
void GridMesh_o::set_Mesh(DorodEngine::Mesh_o* value) { mesh = value; }
DorodEngine::MeshFilter_o* GridMesh_o::get_MeshFilter() { return meshFilter; }
void GridMesh_o::set_MeshFilter(DorodEngine::MeshFilter_o* value) { meshFilter = value; }
DorodEngine::Renderer_o* GridMesh_o::get_Renderer() { return meshRenderer; }
void GridMesh_o::set_Renderer(DorodEngine::Renderer_o* value) { meshRenderer = value; }

void GridMesh_o::Awake()
{
    meshFilter = GetComponent<DorodEngine::MeshFilter_o>();
    meshRenderer = GetComponent<DorodEngine::Renderer_o>();
    if (!useFlatGrid)
        return;
    // Makes the size test in Setup fail, so a mesh is made and given to the filter just found even
    // if Setup ran earlier with this size.
    verticesA = nullptr;
    Setup(startColumns, startRows, false);
    Refresh();
}

void GridMesh_o::Setup(int32_t columnCount, int32_t rowCount, bool secondBuffer)
{
    // The arrays stay only for the very grid they were made for: the same
    // vertex count with another shape needs another number of triangle
    // entries, and a second buffer asked for later needs its set.
    const bool same = verticesA != nullptr && columnCount == columns && rowCount == rows && secondBuffer == doubleBuffer;
    // Widened before multiplying, since the product of two int32_t counts can overflow.
    const int64_t cells = static_cast<int64_t>(columnCount) * rowCount;
    const int64_t count = (static_cast<int64_t>(columnCount) + 1) * (static_cast<int64_t>(rowCount) + 1);
    // A size from scene data too large for a mesh makes no mesh.
    const bool tooLarge = columnCount > 0 && rowCount > 0 && count > kGridMeshMaxVertices;
    if (tooLarge)
        DorodEngine::Debug::LogError(vo::Format("GridMesh: {0} x {1} is too large a grid; no mesh", columnCount, rowCount));
    rows = rowCount;
    columns = columnCount;
    vertexCount = tooLarge ? 0 : static_cast<int32_t>(count);
    doubleBuffer = secondBuffer;
    // A kept grid also keeps its current set, so the A and B turns go on undisturbed.
    if (same)
        return;
    if (columnCount <= 0 || rowCount <= 0 || tooLarge)
    {
        // A null mesh stops Refresh and Apply, and a null verticesA makes the next Setup allocate.
        mesh = nullptr;
        vertices = verticesA = verticesB = nullptr;
        uvs = uvsA = uvsB = nullptr;
        normals = nullptr;
        triangles = nullptr;
    }
    else
    {
        mesh = vo::New<DorodEngine::Mesh_o>();
        verticesA = GridVertexArray::New(vertexCount);
        uvsA = GridUvArray::New(vertexCount);
        verticesB = secondBuffer ? GridVertexArray::New(vertexCount) : nullptr;
        uvsB = secondBuffer ? GridUvArray::New(vertexCount) : nullptr;
        normals = GridVertexArray::New(vertexCount);
        // The normals are the same for any shape of grid, so they are written once here and
        // Refresh leaves them alone.
        DorodEngine::Vector3_v* n = normals->Data();
        for (int32_t i = 0; i < vertexCount; ++i)
            n[i] = DorodEngine::Vector3_v{0.0f, 0.0f, -1.0f};
        triangles = vo::Array<int32_t>::New(cells * 6);
        vertices = verticesA;
        uvs = uvsA;
    }
    // Runs for a null mesh too, so the filter does not go on holding the previous grid.
    if (Object_o::op_Implicit(meshFilter))
        meshFilter->set_mesh(mesh);
}

void GridMesh_o::Refresh()
{
    if (!Object_o::op_Implicit(mesh) || vertices == nullptr)
        return;
    // The flat layout wins over a generator. With neither, the return skips Apply, so nothing is
    // handed over and the sets do not swap.
    if (useFlatGrid)
        FillFlat(vertices, uvs, columns, rows);
    else if (generator != nullptr)
        generator->Invoke(vertices, uvs, columns, rows);
    else
        return;
    Apply();
}

void GridMesh_o::FillFlat(GridVertexArray* vertexArray, GridUvArray* uvArray, int32_t columnCount, int32_t rowCount)
{
    for (int32_t r = 0; r <= rowCount; ++r)
        for (int32_t c = 0; c <= columnCount; ++c)
        {
            const uintptr_t i = static_cast<uintptr_t>(c + r * (columnCount + 1));
            const float u = static_cast<float>(c) / static_cast<float>(columnCount);
            const float v = static_cast<float>(r) / static_cast<float>(rowCount);
            vo::NullCheck(vertexArray)->At(i) = DorodEngine::Vector3_v{u, v, 0.0f};
            vo::NullCheck(uvArray)->At(i) = DorodEngine::Vector2_v{u, v};
        }
}

void GridMesh_o::Apply()
{
    if (!Object_o::op_Implicit(mesh) || triangles == nullptr)
        return;
    // Exactly rows x columns x 6 entries are written, the length Setup gave the array.
    int32_t* t = triangles->Data();
    int32_t k = 0;
    for (int32_t r = 1; r <= rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
        {
            // a lies in row r - 1 and b straight above it in row r. In a grid one column wide the
            // first cell has a = 0 and b = 2, giving 0, 2, 1 and 1, 2, 3.
            const int32_t a = c + (columns + 1) * (r - 1);
            const int32_t b = c + (columns + 1) * r;
            t[k++] = a;
            t[k++] = b;
            t[k++] = a + 1;
            t[k++] = a + 1;
            t[k++] = b;
            t[k++] = b + 1;
        }
    mesh->set_vertices(vertices);
    mesh->set_uv(uvs);
    mesh->set_normals(normals);
    mesh->set_triangles(triangles);
    // Swapped only after the hand-over, so the next fill goes to the set the mesh was not just
    // given.
    if (doubleBuffer)
        SwapBuffers();
}

void GridMesh_o::SwapBuffers()
{
    // Needs a second set: without one, a call would leave vertices null and Refresh idle.
    if (vertices != nullptr && vertices != verticesB)
    {
        vertices = verticesB;
        uvs = uvsB;
    }
    else
    {
        vertices = verticesA;
        uvs = uvsA;
    }
}

void GridMesh_o::SetColor(float r, float g, float b, float a)
{
    if (!Object_o::op_Implicit(meshRenderer))
        return;
    auto* material = vo::As<DorodEngine::Material_o>(meshRenderer->get_material());
    if (Object_o::op_Implicit(material))
        material->set_color(DorodEngine::Color_v{r, g, b, a});
}
} // namespace SpaceShooter
