#include "Runtime/Camera/LightProbeSampling.h"

#include <cmath>
#include <cstring>

namespace
{
// A weight this far below zero still counts as inside (shared faces).
constexpr float kProbeWalkTolerance = -1e-4f;

bool ValidTetrahedron(const LightProbeData& probes, int32_t index)
{
    return probes.tetrahedra != nullptr && index >= 0 && uint32_t(index) < probes.tetrahedronCount;
}

// The probes a tetrahedron interpolates: 3 for an outer one, else 4.
int TetrahedronProbeCount(const LightProbeTetrahedron& t)
{
    return t.indices[3] < 0 ? 3 : 4;
}

double Det3(double a0, double a1, double a2, double b0, double b1, double b2, double c0, double c1, double c2)
{
    return a0 * (b1 * c2 - b2 * c1) - a1 * (b0 * c2 - b2 * c0) + a2 * (b0 * c1 - b1 * c0);
}

// Barycentric weights of p in t; false for a degenerate tetrahedron or an
// index outside the positions.
bool TetrahedronWeights(const LightProbeData& probes, const LightProbeTetrahedron& t, const Vector3f& p,
                        float weights[4])
{
    const int n = TetrahedronProbeCount(t);
    for (int i = 0; i < n; ++i)
        if (t.indices[i] < 0 || uint32_t(t.indices[i]) >= probes.probeCount)
            return false;
    const Vector3f& a = probes.positions[t.indices[0]];
    const Vector3f& b = probes.positions[t.indices[1]];
    const Vector3f& c = probes.positions[t.indices[2]];
    if (n == 3)
    {
        // Outer: the weights of p projected onto the hull face.
        const double e0[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
        const double e1[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
        const double q[3] = {double(p.x) - a.x, double(p.y) - a.y, double(p.z) - a.z};
        const double d00 = e0[0] * e0[0] + e0[1] * e0[1] + e0[2] * e0[2];
        const double d01 = e0[0] * e1[0] + e0[1] * e1[1] + e0[2] * e1[2];
        const double d11 = e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2];
        const double q0 = q[0] * e0[0] + q[1] * e0[1] + q[2] * e0[2];
        const double q1 = q[0] * e1[0] + q[1] * e1[1] + q[2] * e1[2];
        const double det = d00 * d11 - d01 * d01;
        if (std::fabs(det) < 1e-20)
            return false;
        const double v = (d11 * q0 - d01 * q1) / det;
        const double w = (d00 * q1 - d01 * q0) / det;
        weights[0] = float(1.0 - v - w);
        weights[1] = float(v);
        weights[2] = float(w);
        weights[3] = 0.0f;
        return true;
    }
    const Vector3f& d = probes.positions[t.indices[3]];
    const double m[3][3] = {{double(a.x) - d.x, double(b.x) - d.x, double(c.x) - d.x},
                            {double(a.y) - d.y, double(b.y) - d.y, double(c.y) - d.y},
                            {double(a.z) - d.z, double(b.z) - d.z, double(c.z) - d.z}};
    const double r[3] = {double(p.x) - d.x, double(p.y) - d.y, double(p.z) - d.z};
    const double det = Det3(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]);
    if (std::fabs(det) < 1e-20)
        return false;
    const double w0 = Det3(r[0], m[0][1], m[0][2], r[1], m[1][1], m[1][2], r[2], m[2][1], m[2][2]) / det;
    const double w1 = Det3(m[0][0], r[0], m[0][2], m[1][0], r[1], m[1][2], m[2][0], r[2], m[2][2]) / det;
    const double w2 = Det3(m[0][0], m[0][1], r[0], m[1][0], m[1][1], r[1], m[2][0], m[2][1], r[2]) / det;
    weights[0] = float(w0);
    weights[1] = float(w1);
    weights[2] = float(w2);
    weights[3] = float(1.0 - w0 - w1 - w2);
    return true;
}

const LightProbeOcclusion* OcclusionOf(const LightProbeData& probes, int32_t probe)
{
    if (probes.occlusion == nullptr || probe < 0 || uint32_t(probe) >= probes.occlusionCount)
        return nullptr;
    return &probes.occlusion[probe];
}
} // namespace

void InitLightProbeSample(int32_t index, LightProbeSample& sample)
{
    std::memset(sample.weights, 0, sizeof(sample.weights));
    sample.index = index;
}

int FindLightProbeTetrahedron(const LightProbeData& probes, const Vector3f& position, int32_t start,
                              LightProbeSample& sample)
{
    if (probes.tetrahedra == nullptr || probes.tetrahedronCount == 0 || probes.positions == nullptr)
    {
        InitLightProbeSample(-1, sample);
        return 0;
    }
    int32_t current = ValidTetrahedron(probes, start) ? start : 0;
    InitLightProbeSample(current, sample);
    // Each step crosses one face; a walk longer than the tetrahedra (a
    // cycle in broken data) stops where it is.
    for (uint32_t step = 0; step <= probes.tetrahedronCount; ++step)
    {
        const LightProbeTetrahedron& t = probes.tetrahedra[current];
        float weights[4];
        if (!TetrahedronWeights(probes, t, position, weights))
            break;
        std::memcpy(sample.weights, weights, sizeof(weights));
        sample.index = current;
        const int n = TetrahedronProbeCount(t);
        int worst = -1;
        float lowest = kProbeWalkTolerance;
        for (int i = 0; i < n; ++i)
            if (weights[i] < lowest)
            {
                lowest = weights[i];
                worst = i;
            }
        if (worst < 0)
            break;
        const int32_t next = t.neighbours[worst];
        if (!ValidTetrahedron(probes, next))
            break;
        current = next;
    }
    return 1;
}

void GetProbeSH(const LightProbeData& probes, int32_t probe, SphericalHarmonicsL2& out)
{
    out.SetZero();
    if (probe < 0)
        return;
    if (probes.bakedCoefficients != nullptr && uint32_t(probe) < probes.bakedCount)
        out = probes.bakedCoefficients[probe];
    if (probes.realtimeCoefficients != nullptr && uint32_t(probe) < probes.realtimeCount)
        out.AddWeighted(probes.realtimeCoefficients[probe], probes.indirectOutputScale);
}

void InterpolateProbeSH(const LightProbeData& probes, const LightProbeSample& sample, SphericalHarmonicsL2& out)
{
    out.SetZero();
    if (!ValidTetrahedron(probes, sample.index))
        return;
    const LightProbeTetrahedron& t = probes.tetrahedra[sample.index];
    const int n = TetrahedronProbeCount(t);
    for (int i = 0; i < n; ++i)
    {
        SphericalHarmonicsL2 probe;
        GetProbeSH(probes, t.indices[i], probe);
        out.AddWeighted(probe, sample.weights[i]);
    }
}

float GetProbeOcclusionForLight(const LightProbeData& probes, int32_t probe, int32_t light)
{
    const LightProbeOcclusion* record = light >= 0 ? OcclusionOf(probes, probe) : nullptr;
    if (record == nullptr)
        return 1.0f;
    for (int i = 0; i < 4; ++i)
        if (record->lightIndices[i] == light)
            return record->occlusion[i];
    return 1.0f;
}

float InterpolateOcclusionForLight(const LightProbeData& probes, const LightProbeSample& sample, int32_t light)
{
    if (light < 0 || probes.occlusion == nullptr || !ValidTetrahedron(probes, sample.index))
        return 1.0f;
    const LightProbeTetrahedron& t = probes.tetrahedra[sample.index];
    const int n = TetrahedronProbeCount(t);
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += sample.weights[i] * GetProbeOcclusionForLight(probes, t.indices[i], light);
    return sum;
}

Vector4f GetProbeOcclusionChannels(const LightProbeData& probes, int32_t probe)
{
    if (probes.occlusion == nullptr)
        return Vector4f(1, 1, 1, 1);
    const LightProbeOcclusion* record = OcclusionOf(probes, probe);
    if (record == nullptr)
        return Vector4f(1, 1, 1, 1);
    float channels[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        if (record->channels[i] >= 0 && record->channels[i] < 4)
            channels[record->channels[i]] += record->occlusion[i];
    return Vector4f(channels[0], channels[1], channels[2], channels[3]);
}

Vector4f InterpolateOcclusionChannels(const LightProbeData& probes, const LightProbeSample& sample)
{
    if (probes.occlusion == nullptr || !ValidTetrahedron(probes, sample.index))
        return Vector4f(1, 1, 1, 1);
    const LightProbeTetrahedron& t = probes.tetrahedra[sample.index];
    const int n = TetrahedronProbeCount(t);
    float channels[4] = {0, 0, 0, 0};
    bool received[4] = {false, false, false, false};
    for (int i = 0; i < n; ++i)
    {
        const LightProbeOcclusion* record = OcclusionOf(probes, t.indices[i]);
        if (record == nullptr)
            continue;
        for (int k = 0; k < 4; ++k)
        {
            const int channel = record->channels[k];
            if (channel < 0 || channel >= 4)
                continue;
            channels[channel] += sample.weights[i] * record->occlusion[k];
            received[channel] = true;
        }
    }
    for (int c = 0; c < 4; ++c)
        if (!received[c])
            channels[c] = 1.0f;
    return Vector4f(channels[0], channels[1], channels[2], channels[3]);
}

bool SelectNodeProbeSH(const LightProbeData& probes, const LightProbeSample& sample, bool fixedProbe,
                       bool usesProbes, const SphericalHarmonicsL2& ambient, SphericalHarmonicsL2& last)
{
    SphericalHarmonicsL2 wanted;
    if (!usesProbes)
        wanted = ambient;
    else if (fixedProbe)
        GetProbeSH(probes, sample.index, wanted);
    else
        InterpolateProbeSH(probes, sample, wanted);
    if (std::memcmp(&wanted, &last, sizeof(wanted)) == 0)
        return false;
    last = wanted;
    return true;
}

bool SelectNodeProbeOcclusion(const LightProbeData& probes, const LightProbeSample& sample, bool fixedProbe,
                              bool wanted, Vector4f& last)
{
    Vector4f value(1, 1, 1, 1);
    if (wanted)
        value = fixedProbe ? GetProbeOcclusionChannels(probes, sample.index)
                           : InterpolateOcclusionChannels(probes, sample);
    if (value.x == last.x && value.y == last.y && value.z == last.z && value.w == last.w)
        return false;
    last = value;
    return true;
}
