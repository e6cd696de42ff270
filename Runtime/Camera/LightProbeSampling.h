// Light-probe sampling for probe-lit objects: locating a position in the
// probes' tetrahedralization, one probe's or a tetrahedron's interpolated
// spherical harmonics, and the probes' shadowmask occlusion.
//
// The probe data comes from loaded scene data, so every index read through
// it (a sample's tetrahedron or probe, a tetrahedron's probes, a walk's
// neighbours) is checked against its array: an index outside counts as no
// probe data (zero lighting, no occlusion) and is never read. Pure
// functions over the arrays; any thread.
#pragma once

#include "Runtime/Utilities/Math/SphericalHarmonicsL2.h"
#include "Runtime/Utilities/Math/Vector3f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>

// Four barycentric weights, then a tetrahedron index (or, for a node with a
// fixed probe, a probe index); -1 for no probe data.
struct LightProbeSample
{
    float weights[4];
    int32_t index;
};
static_assert(sizeof(LightProbeSample) == 20, "five words a sample");

// One cell of the probes: four probe indices (a negative fourth marks an
// outer cell of three probes: the hull triangle swept outward along its
// corners' hull rays; -1 for a cubic sweep, other values for a quadratic
// one), the neighbours across the faces opposite each corner (-1 none) and a
// 3 x 4 matrix, column by column (element (row r, column c) at c * 3 + r).
// An inner cell's first three columns map (position - corner 3) to the
// first three weights; an outer cell's rows are the coefficients a, b, c of
// its sweep polynomial as affine functions of the position.
struct LightProbeTetrahedron
{
    int32_t indices[4];
    int32_t neighbours[4];
    float matrix[12];
};
static_assert(sizeof(LightProbeTetrahedron) == 20 * 4, "twenty words a tetrahedron");

// Per probe: the lights it records occlusion for (-1 none), their occlusion
// and the shadowmask channel of each (-1 none).
struct LightProbeOcclusion
{
    int32_t lightIndices[4];
    float occlusion[4];
    int8_t channels[4];
};

// What sampling reads of a scene's probes (null arrays and zero counts for
// none): the scene's LightProbes arrays, handed out by the scene-lighting
// source to the render loops and the renderers' node fill.
struct LightProbeData
{
    const Vector3f* positions = nullptr;
    uint32_t probeCount = 0;
    const LightProbeTetrahedron* tetrahedra = nullptr;
    uint32_t tetrahedronCount = 0;
    // The outward ray of each hull probe, indexed like the positions.
    const Vector3f* hullRays = nullptr;
    uint32_t hullRayCount = 0;
    const SphericalHarmonicsL2* bakedCoefficients = nullptr;
    uint32_t bakedCount = 0;
    // Realtime probe lighting, scaled by the lightmap settings'
    // "m_IndirectOutputScale".
    const SphericalHarmonicsL2* realtimeCoefficients = nullptr;
    uint32_t realtimeCount = 0;
    float indirectOutputScale = 1.0f;
    const LightProbeOcclusion* occlusion = nullptr;
    uint32_t occlusionCount = 0;

    bool HasPositions() const { return positions != nullptr && probeCount != 0; }
    bool HasTetrahedra() const { return HasPositions() && tetrahedra != nullptr && tetrahedronCount != 0; }
};

void InitLightProbeSample(int32_t index, LightProbeSample& sample);

// The walk through the cells: from cell index (any value: one outside the
// cells starts at 0) towards the cell containing position, each step
// crossing the face opposite the smallest weight (among equal ones the
// later corner's). It stops inside a cell (every weight >= 0; NaN counts as
// negative), on a cell seen two steps before (an oscillation), at a
// neighbour outside the cells, or after as many cells as there are; index
// and weights then name the last cell examined, and rayParameter holds the
// last outer cell's. Without cells index becomes 0 and nothing else
// changes. Corners and hull rays outside their arrays read as zero.
void FindTetrahedron(const LightProbeData& probes, const Vector3f& position, int32_t& index, float weights[4],
                     float& rayParameter);
// The weights of position in an outer cell with hull corners q[0..2] and
// their rays r[0..2]: behind the hull face (0, 0, 0, -1) with rayParameter
// the (negative) side value; else the sweep parameter t solved from the
// cell's polynomial and the weights of the swept triangle q + t r, the
// fourth 0.
void GetOuterCellCoordinates(const Vector3f q[3], const Vector3f r[3], const Vector3f& position,
                             const LightProbeTetrahedron& cell, float weights[4], float& rayParameter);
// (u, v, w): the weights of a, b and c for p in the plane of the triangle,
// computed in the two axes left after dropping the normal's largest one.
Vector3f TriangleBarycentricCoordinates(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p);
// The root t the outer cells use of t^3 + a t^2 + b t + c (in double: the
// one real root, or the smallest non-negative of three, else their
// largest), and of the quadratic a t^2 + b t + c (in single precision).
float SolveOuterCellCubic(double a, double b, double c);
float SolveOuterCellQuadratic(float a, float b, float c);

// Fills an inner cell's matrix from its corners: the first three columns the
// inverse of [c0 - c3, c1 - c3, c2 - c3], the fourth zero. False, leaving the
// matrix zero, for a flat cell.
bool SetInnerCellMatrix(LightProbeTetrahedron& cell, const Vector3f corners[4]);

// FindTetrahedron from start into a sample: 1, or 0 with index -1 when the
// probes have no cells.
int FindLightProbeTetrahedron(const LightProbeData& probes, const Vector3f& position, int32_t start,
                              LightProbeSample& sample);

// Probe i's baked coefficients (zero beyond them) plus its realtime ones
// times the indirect output scale.
void GetProbeSH(const LightProbeData& probes, int32_t probe, SphericalHarmonicsL2& out);
// The weighted sum over the sample's tetrahedron (three probes for an outer
// one); zero for an invalid sample.
void InterpolateProbeSH(const LightProbeData& probes, const LightProbeSample& sample, SphericalHarmonicsL2& out);

// The occlusion probe i records for light (1 when it lists none for it, for
// a negative light, without data or for a probe outside the data).
float GetProbeOcclusionForLight(const LightProbeData& probes, int32_t probe, int32_t light);
float InterpolateOcclusionForLight(const LightProbeData& probes, const LightProbeSample& sample, int32_t light);
// The occlusion per shadowmask channel; (1, 1, 1, 1) without data.
Vector4f GetProbeOcclusionChannels(const LightProbeData& probes, int32_t probe);
// Weighted over the tetrahedron; a channel that received nothing keeps 1.
Vector4f InterpolateOcclusionChannels(const LightProbeData& probes, const LightProbeSample& sample);

// The per-draw setters: the node's lighting (fixed probe, tetrahedron, or
// the ambient probe when it does not use probes) and its occlusion ((1, 1,
// 1, 1) unless wanted), each handed on only when it differs from last,
// which they update. Answer whether they changed.
bool SelectNodeProbeSH(const LightProbeData& probes, const LightProbeSample& sample, bool fixedProbe,
                       bool usesProbes, const SphericalHarmonicsL2& ambient, SphericalHarmonicsL2& last);
bool SelectNodeProbeOcclusion(const LightProbeData& probes, const LightProbeSample& sample, bool fixedProbe,
                              bool wanted, Vector4f& last);

// Where a position lies among the probes' cells: the cell's weights, the
// last outer cell's ray parameter and the cell index (-1 none).
struct LightProbeSamplingCoordinates
{
    float weights[4] = {0, 0, 0, 0};
    float rayParameter = 0;
    int32_t cellIndex = -1;
};

// The probe data one frame's lighting reads: the rendering ambient probe,
// the realtime scale and the current asset's arrays (empty unless it holds
// at least one probe). Filled by InitLightProbeContext (Runtime/GI) from the
// current lightmap and render settings, or by Init from given values.
struct LightProbeContext
{
    LightProbeContext() { ambientProbe.SetZero(); }

    SphericalHarmonicsL2 ambientProbe;
    float realtimeScale = 1.0f;
    LightProbeData probes;
    bool hasProbePositions = false;
    bool hasProbePositionsAndTetrahedra = false;

    void Init(const LightProbeData& assetProbes, const SphericalHarmonicsL2& ambient, float scale);
    // False with cell index -1 without cells; else the walk from start.
    bool FindSamplingCoordinates(const Vector3f& position, int32_t start, LightProbeSamplingCoordinates& out) const;
    void GetProbeSH(int32_t probe, SphericalHarmonicsL2& out) const;
    // Zero for a cell index outside the cells.
    void InterpolateSH(const LightProbeSamplingCoordinates& coordinates, SphericalHarmonicsL2& out) const;
    // Every channel that receives occlusion takes its weighted sum, the
    // others keep their value; all four become 1 without occlusion data or
    // for a cell index outside the cells.
    void InterpolateOcclusion(const LightProbeSamplingCoordinates& coordinates, float channels[4]) const;
};
