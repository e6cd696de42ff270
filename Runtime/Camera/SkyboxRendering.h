// The skybox's geometry and projection: the 36-vertex cube of a six-sided
// skybox (one pass per face), the sphere any other skybox material is drawn
// on, the infinite projection it is drawn with and which passes draw.
// Pure functions; any thread.
#pragma once

#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

// 24 bytes: position, opaque white, (u, v).
struct SkyboxCubeVertex
{
    float position[3];
    uint32_t color;
    float uv[2];
};
static_assert(sizeof(SkyboxCubeVertex) == 24, "24 bytes a cube vertex");

// 28 bytes: position, opaque white, a three-component coordinate equal to
// the position.
struct SkyboxSphereVertex
{
    Vector3f position;
    uint32_t color;
    Vector3f uvw;
};
static_assert(sizeof(SkyboxSphereVertex) == 28, "28 bytes a sphere vertex");

constexpr int kSkyboxCubeVertexCount = 36;
// Face k is vertices 6k to 6k + 5, two triangles.
const SkyboxCubeVertex* GetSkyboxCubeVertices();

// The sphere's triangles as vertex triples: the octahedron subdivided
// subdivisions times (at most 3), then the horizon passes (thresholds 0.5
// and 0.25) when horizonPasses.
void BuildSkyboxSphereVertices(dynamic_array<SkyboxSphereVertex>& out, int subdivisions = 3,
                               bool horizonPasses = true);

// The skybox projection: projection (a perspective camera's recomputed with
// its reduced near plane, the identity for an orthographic one) made
// infinite with e = 0.000001 x depthEpsilonFactor: (2,2) = e - 1,
// (2,3) = reducedNear x (e - 2), (3,2) = -1.
Matrix4x4f MakeSkyboxInfiniteProjection(const Matrix4x4f& projection, float reducedNear, float depthEpsilonFactor);

// A material of exactly six passes draws one face each unless its shader
// aggregates the sub-shader flag; anything else is drawn on the sphere.
bool SkyboxDrawsSixFaces(int passCount, bool aggregatedSubShaderFlag);
// The sphere's passes: light modes ALWAYS, VERTEX and FORWARDBASE of the
// drawing kind (0).
bool IsSkyboxSpherePass(int lightMode, int passKind);
