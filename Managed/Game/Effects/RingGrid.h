// The grid that the funnel and the flat ring fill: (rings + 1) rows of
// (segments + 1) vertices from an inner to an outer radius, row 0 the inner
// edge, the last column of each row repeating its first. A row on a
// neighbour's edge takes that edge's points, resampled in reverse; the
// others lie on circles. Plain code over the engine mesh, main thread.
#pragma once

#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"

#include <cstdint>

namespace SpaceShooter
{
// The most vertices one mesh holds (16-bit indices).
inline constexpr int64_t kRingGridMaxVertices = 65535;

struct RingGridShape
{
    int32_t rings = 1;
    int32_t segments = 1;
    float outerRadius = 20.0f; // the generated outer radius before a neighbour narrows it, and the uv scale
    float depth = 0.0f;        // z of the outer row; row i lies at (i / rings)^2 x depth
    bool counterClockwise = false;
    vo::Vo2ZozObject* outerEdge = nullptr; // IRingEdge whose inner ring is the outer row (narrows the radius)
    vo::Vo2ZozObject* innerEdge = nullptr; // IRingEdge whose outer ring is row 0 (widens the inner radius)
    vo::Vo2ZozObject* sideEdge = nullptr;  // IRingEdge whose outer ring is the outer row when there is no outer edge
};

// Whether the counts make a grid a mesh can hold; otherwise an error naming
// the owner is logged and false answered.
bool RingGridCountsValid(int32_t rings, int32_t segments, DorodEngine::Object_o* owner, const char* kind);

// The neighbour's ring vertex for column j of a row of segments + 1 columns:
// number n - 1 - (j x n) / (segments + 1) of its n points.
int32_t RingGridResampledIndex(int32_t j, int32_t n, int32_t segments);

// The arrays a piece last handed its mesh, kept in the piece's own fields
// (so the collector sees them) and written again by the next build of the
// same mesh rather than read back from it.
struct RingGridArrays
{
    vo::Array<DorodEngine::Vector3_v>*& vertices;
    vo::Array<DorodEngine::Vector2_v>*& uvs;
    vo::Array<DorodEngine::Vector3_v>*& normals;
    vo::Array<int32_t>*& triangles;
    DorodEngine::Mesh_o*& filled; // the mesh they were handed to
};

// Fills the mesh (counts already valid): reuses `mesh` when all four of its
// arrays have the grid's lengths, else makes a new mesh and gives it to the
// filter. Assigns vertices, uv, normals and triangles in that order and
// answers the mesh filled.
DorodEngine::Mesh_o* BuildRingGrid(const RingGridShape& shape, DorodEngine::Mesh_o* mesh,
                                   DorodEngine::MeshFilter_o* filter, RingGridArrays kept);

// The vertex at index of the mesh, zero when out of range or without one.
DorodEngine::Vector3_v RingGridVertex(DorodEngine::Mesh_o* mesh, int32_t index);
} // namespace SpaceShooter
