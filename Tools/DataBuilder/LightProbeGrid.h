// A scene's light probes laid out on a regular grid, as the description's
// "lightProbes" key gives them, and their coefficients baked from the
// scene's baked lights and ambient.
//
// The grid's cells are split into six tetrahedra each along the cell's main
// diagonal (the same split in every cell, so neighbouring cells share their
// faces); every face of the grid's box becomes an outer cell of the hull
// with averaged outward rays at its corners and the rows of its sweep
// polynomial. Pure functions; any thread.
#pragma once

#include "Runtime/Camera/LightProbeSampling.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/SphericalHarmonicsL2.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>
#include <vector>

// The probes and cells of a grid: inner cells first (six per grid cell, in
// x-fastest cell order), then the outer cells of the hull.
struct LightProbeGridMesh
{
    std::vector<Vector3f> positions;
    // One per probe: the averaged outward normal of the hull faces it
    // belongs to, zero for an inner probe.
    std::vector<Vector3f> hullRays;
    std::vector<LightProbeTetrahedron> cells;
    size_t innerCellCount = 0;
};

// The most probes a grid may hold.
constexpr int64_t kMaxLightProbeGridProbes = 65536;

// Probes at origin + (i, j, k) * spacing for i below counts[0] and so on,
// x fastest. False, leaving mesh empty, unless every count is at least 2,
// every spacing positive and finite, and the probes at most
// kMaxLightProbeGridProbes.
bool BuildLightProbeGrid(const Vector3f& origin, const Vector3f& spacing, const int32_t counts[3],
                         LightProbeGridMesh& mesh);

// A light as the probes record it: its type (0 spot, 1 directional, 2
// point), position, the direction it shines along, its colour times its
// intensity (linear), range and spot angle in degrees.
struct LightProbeBakeLight
{
    int32_t type = 2;
    Vector3f position;
    Vector3f direction;
    ColorRGBAf color;
    float range = 10.0f;
    float spotAngle = 30.0f;
};

// Each probe's coefficients: the ambient, plus each light as a directional
// light from the probe towards it, point and spot lights attenuated as the
// realtime lights fall off over their range (a spot light only inside its
// cone).
std::vector<SphericalHarmonicsL2> BakeLightProbeCoefficients(const std::vector<Vector3f>& positions,
                                                            const std::vector<LightProbeBakeLight>& lights,
                                                            const SphericalHarmonicsL2& ambient);
