/*
 * Turns a percentage into a flat curved band of two triangles per step and hands it to the
 * object's mesh. Awake finds the components and sizes the arrays through Allocate, SetValue
 * computes the whole band, and Rebuild uploads it at the end of the frame. Because Rebuild
 * finishes by switching vertices and uvs to the other pair of arrays, what they point at
 * afterwards is not the band just uploaded. A caller that changes single vertices through
 * SetVertex must therefore not count on the rest of the band being current.
 */
#include "Managed/Game/Effects/ArcGaugeMesh.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/Game/Entity/TubeCoord.h"
#include "Managed/Game/Services/GameLog.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

namespace
{
// More steps than any gauge draws; a larger count from scene data is refused.
constexpr int32_t kArcGaugeMaxSegments = 1 << 20;

// Takes the angle in degrees. The coordinate's other fields stay zero, and the tube projection
// decides the final position.
DorodEngine::Vector3_v ArcPoint(float angle, float radius)
{
    TubeCoord_v coord{};
    coord.angle = angle;
    coord.radius = radius;
    return coord.GetProjectedPosition();
}
} // namespace

void ArcGaugeMesh_o::Awake()
{
    meshFilter = GetComponent<DorodEngine::MeshFilter_o>();
    meshRenderer = GetComponent<DorodEngine::Renderer_o>();
    // Without a filter the mesh stays null here, and Rebuild makes one when it is first needed.
    mesh = Object_o::op_Implicit(meshFilter) ? meshFilter->get_mesh() : nullptr;
    Allocate(segments);
}

void ArcGaugeMesh_o::LateUpdate()
{
    // However often SetValue runs in a frame, the mesh is uploaded once.
    if (!dirty)
        return;
    dirty = false;
    Rebuild();
}

void ArcGaugeMesh_o::Allocate(int32_t n)
{
    // The upper bound also keeps 2 * n + 2 and 6 * n far inside int32_t. A refused count clears
    // the arrays, which SetVertex and Rebuild check for.
    if (n < 1 || n > kArcGaugeMaxSegments)
    {
        DorodEngine::Debug::LogError(vo::Format("ArcGaugeMesh: {0} segments is no gauge", n));
        segments = 0;
        vertexCount = 0;
        vertices = verticesA = verticesB = normals = nullptr;
        colours = nullptr;
        uvs = uvsA = uvsB = nullptr;
        triangles = nullptr;
        return;
    }
    segments = n;
    // n steps have n + 1 edges of two vertices each.
    vertexCount = 2 * n + 2;
    // An unchanged size keeps the arrays, their contents and the current set.
    if (verticesA != nullptr && static_cast<int32_t>(verticesA->maxLength) == vertexCount)
        return;
    verticesA = GridVertexArray::New(vertexCount);
    verticesB = GridVertexArray::New(vertexCount);
    uvsA = GridUvArray::New(vertexCount);
    uvsB = GridUvArray::New(vertexCount);
    normals = GridVertexArray::New(vertexCount);
    colours = vo::Array<DorodEngine::Color32_v>::New(vertexCount);
    for (int32_t i = 0; i < vertexCount; ++i)
    {
        // Normals and colours are the same for both sets, so one array of each is enough.
        normals->Data()[i] = DorodEngine::Vector3_v{0.0f, 0.0f, -1.0f};
        colours->Data()[i] = DorodEngine::Color32_v{255, 255, 255, 255};
    }
    triangles = vo::Array<int32_t>::New(6 * n);
    vertices = verticesA;
    uvs = uvsA;
}

void ArcGaugeMesh_o::SetValue(float v)
{
    value = v;
    if (Object_o::op_Implicit(meshRenderer))
        meshRenderer->set_enabled(v > DorodEngine::Mathf_v::vo_GetStatics()->Epsilon);
    // 50 percent spans 184 degrees, from 88 to 272.
    const float span = v * 368.0f * 0.01f;
    const float start = 180.0f - span / 2.0f;
    const float end = start + span;
    const float outer = radius + thickness * 0.5f;
    const float inner = radius - thickness * 0.5f;
    for (int32_t i = 0; i <= segments; ++i)
    {
        const float a = start + (static_cast<float>(i) / static_cast<float>(segments)) * span;
        // A factor of 0.2 per degree completes the ramp in 5 degrees. At 50 percent, step 1 lies
        // 1.84 degrees in, so u is 0.5 x 0.368 = 0.184. A span under 10 degrees never reaches the
        // middle value 0.5.
        const float u = a < 180.0f ? DorodEngine::Mathf_v::Lerp(0.0f, 0.5f, (a - start) * 0.2f)
                                   : DorodEngine::Mathf_v::Lerp(1.0f, 0.5f, (end - a) * 0.2f);
        SetVertex(2 * i, ArcPoint(a, outer), DorodEngine::Vector2_v{u, 0.0f});
        SetVertex(2 * i + 1, ArcPoint(a, inner), DorodEngine::Vector2_v{u, 1.0f});
    }
    dirty = true;
}

void ArcGaugeMesh_o::SetVertex(int32_t index, DorodEngine::Vector3_v position, DorodEngine::Vector2_v uv)
{
    // Null arrays count as length 0, so any index is then refused and logged.
    const int32_t length = vertices != nullptr ? static_cast<int32_t>(vertices->maxLength) : 0;
    if (index >= 0 && index < length)
    {
        vertices->Data()[index] = position;
        uvs->Data()[index] = uv;
        dirty = true;
        return;
    }
    GameLog_o::Log(vo::Format("{0} outside the gauge's vertices, length {1}", index, length));
}

void ArcGaugeMesh_o::Rebuild()
{
    if (vertices == nullptr || triangles == nullptr)
        return;
    if (!Object_o::op_Implicit(mesh))
    {
        mesh = vo::New<DorodEngine::Mesh_o>();
        if (Object_o::op_Implicit(meshFilter))
            meshFilter->set_mesh(mesh);
    }
    int32_t* t = triangles->Data();
    for (int32_t k = 0; k < segments; ++k)
    {
        const int32_t j = 2 * k;
        // Both triangles of a step share the edge j + 1 to j + 2 and wind the same way. The even
        // and odd indices rely on SetValue's order of outer before inner.
        t[6 * k + 0] = j;
        t[6 * k + 1] = j + 1;
        t[6 * k + 2] = j + 2;
        t[6 * k + 3] = j + 2;
        t[6 * k + 4] = j + 1;
        t[6 * k + 5] = j + 3;
    }
    mesh->set_vertices(vertices);
    mesh->set_uv(uvs);
    mesh->set_normals(normals);
    mesh->set_colors32(colours);
    mesh->set_triangles(triangles);
    SwapBuffers();
}

void ArcGaugeMesh_o::SwapBuffers()
{
    // Both pointers move together, so positions and texture coordinates stay from the same set.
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

void ArcGaugeMesh_o::SetAlpha(float alpha)
{
    if (!Object_o::op_Implicit(meshRenderer))
        return;
    auto* material = vo::As<DorodEngine::Material_o>(meshRenderer->get_material());
    if (!Object_o::op_Implicit(material))
        return;
    // Reads the colour first, so that only its alpha changes.
    DorodEngine::Color_v colour = material->get_color();
    colour.a = alpha;
    material->set_color(colour);
}
} // namespace SpaceShooter
