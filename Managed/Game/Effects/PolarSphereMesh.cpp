/*
 * Fills a mesh with a sphere whose poles lie on the local z axis. Awake makes the mesh and hands
 * it to the object's filter, Start calls Build, and Build computes positions, normals and texture
 * coordinates row by row, then the triangles, and assigns them all. Build writes into the mesh
 * from Awake and makes none itself, so it does nothing before Awake has run.
 */
#include "Managed/Game/Effects/PolarSphereMesh.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/Game/Effects/RingGrid.h"

#include <cmath>

namespace SpaceShooter
{
using DorodEngine::Object_o;
using DorodEngine::Vector2_v;
using DorodEngine::Vector3_v;

namespace
{
constexpr float kSphereDegToRad = 0.017453292f;
} // namespace

void PolarSphereMesh_o::Awake()
{
    mesh = vo::New<DorodEngine::Mesh_o>();
    auto* filter = GetComponent<DorodEngine::MeshFilter_o>();
    if (Object_o::op_Implicit(filter))
        filter->set_mesh(mesh);
}

void PolarSphereMesh_o::Start()
{
    Build();
}

DorodEngine::Mesh_o* PolarSphereMesh_o::get_Mesh() { return mesh; }

void PolarSphereMesh_o::Build()
{
    // The bands and segments are those of a ring grid of the same counts.
    if (!RingGridCountsValid(rings, segments, get_gameObject(), "PolarSphereMesh") || !Object_o::op_Implicit(mesh))
        return;
    const int32_t a = rings;
    const int32_t b = segments;
    // Both end rows and both end columns are stored: 4 rings and 6 segments give 5 x 7 = 35
    // vertices. The counts check above keeps this product within 65,535.
    const int32_t count = (a + 1) * (b + 1);
    auto* vertices = vo::Array<Vector3_v>::New(count);
    auto* normals = vo::Array<Vector3_v>::New(count);
    auto* uvs = vo::Array<Vector2_v>::New(count);
    Vector3_v* v = vertices->Data();
    Vector3_v* n = normals->Data();
    Vector2_v* uv = uvs->Data();
    const float R = radius;
    for (int32_t i = 0; i <= a; ++i)
    {
        // The angle is measured from the -z pole: 0 at row 0, 180 degrees at row a, so h climbs
        // from -R to R.
        const float t = 180.0f * static_cast<float>(i) / static_cast<float>(a) * kSphereDegToRad;
        const float r = std::sin(t) * R;
        const float h = -std::cos(t) * R;
        for (int32_t j = 0; j <= b; ++j)
        {
            const int32_t g = i * (b + 1) + j;
            const float m = 360.0f * static_cast<float>(j) / static_cast<float>(b);
            // The seam column copies the row's first position, so rounding at 360 degrees opens no
            // gap; its uv still comes from its own m.
            if (j == b)
                v[g] = v[i * (b + 1)];
            else
            {
                const float longitude = (directLongitude ? m : 360.0f - m) * kSphereDegToRad;
                v[g] = Vector3_v{std::cos(longitude) * r, std::sin(longitude) * r, h};
            }
            n[g] = Vector3_v::Normalize(v[g]);
            // r / R is sin(t), so disc grows from 0 at a pole to 0.5 at the equator. A zero radius
            // would give 0 / 0, hence the test.
            const float disc = (R != 0.0f ? r / R : 0.0f) * 0.5f;
            uv[g] = Vector2_v{0.5f + std::cos(m * kSphereDegToRad) * disc, 0.5f + std::sin(m * kSphereDegToRad) * disc};
        }
    }
    auto* triangles = vo::Array<int32_t>::New(static_cast<intptr_t>(a) * b * 6);
    int32_t* index = triangles->Data();
    int32_t w = 0;
    for (int32_t j = 1; j <= a; ++j)
        for (int32_t k = 0; k < b; ++k)
        {
            const int32_t e = k + (b + 1) * (j - 1);
            const int32_t f = k + j * (b + 1);
            index[w++] = e;
            index[w++] = f;
            index[w++] = e + 1;
            index[w++] = e + 1;
            index[w++] = f;
            index[w++] = f + 1;
        }
    mesh->set_vertices(vertices);
    mesh->set_uv(uvs);
    mesh->set_normals(normals);
    mesh->set_triangles(triangles);
}
} // namespace SpaceShooter
