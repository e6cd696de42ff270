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

// One tetrahedron of the probes: four probe indices (a negative fourth marks
// an outer tetrahedron of three probes, open beyond its hull face), the
// neighbours across the faces opposite each vertex (-1 none) and twelve
// words of its precomputed transform, which sampling does not need.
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

// Walks from tetrahedron start (any value: an invalid one starts at 0) to the
// one containing position and stores its weights and index; 1 when found
// (the last one reached when the walk leaves the hull or runs out of
// steps), 0 with index -1 without a tetrahedralization.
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
