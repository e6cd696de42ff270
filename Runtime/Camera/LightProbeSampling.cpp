/*
 * Finds the cell of a light probe mesh that holds a position and blends its probes' harmonics and
 * occlusion by the weights found. The search walks from a starting cell across the face with the
 * smallest weight; inner cells take weights from a stored matrix, outer ones from a hull triangle
 * pushed out along rays. Index and weights then go to the interpolation functions, which give zero
 * harmonics or an occlusion of 1 for an invalid cell. LightProbeContext runs the same steps on its
 * own probe record, and the Select functions report whether a node's value differs from the last.
 */
#include "Runtime/Camera/LightProbeSampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
bool ValidTetrahedron(const LightProbeData& probes, int32_t index)
{
    return probes.tetrahedra != nullptr && index >= 0 && uint32_t(index) < probes.tetrahedronCount;
}

// The probes a cell interpolates: 3 for an outer one, else 4.
int TetrahedronProbeCount(const LightProbeTetrahedron& t)
{
    return t.indices[3] < 0 ? 3 : 4;
}

// Element (row, column) of a cell's matrix, stored column by column.
float CellMatrix(const LightProbeTetrahedron& cell, int row, int column)
{
    return cell.matrix[column * 3 + row];
}

Vector3f PositionOf(const LightProbeData& probes, int32_t probe)
{
    return probes.positions != nullptr && uint32_t(probe) < probes.probeCount ? probes.positions[probe]
                                                                               : Vector3f(0, 0, 0);
}

Vector3f HullRayOf(const LightProbeData& probes, int32_t probe)
{
    return probes.hullRays != nullptr && uint32_t(probe) < probes.hullRayCount ? probes.hullRays[probe]
                                                                                : Vector3f(0, 0, 0);
}

// True only for a number >= 0: NaN is not.
bool NotNegative(float weight)
{
    return weight >= 0.0f;
}

// The signed doubled area of (p, q, r) in coordinates i and j.
float ProjectedArea(const Vector3f& p, const Vector3f& q, const Vector3f& r, int i, int j)
{
    return (p[i] - q[i]) * (q[j] - r[j]) - (q[i] - r[i]) * (p[j] - q[j]);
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

// Projects along the normal's largest component, which keeps the divisor as far from 0 as the
// triangle allows. For a = (0, 0, 0), b = (1, 0, 0), c = (0, 1, 0) and p = (0.25, 0.5, 0) the
// normal is (0, 0, 1), z is dropped, and the result is (0.25, 0.25, 0.5).
Vector3f TriangleBarycentricCoordinates(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p)
{
    const Vector3f n = Cross(b - a, c - a);
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // The dropped axis, then the two left in cyclic order after it.
    const int dropped = ax >= ay && ax >= az ? 0 : (ay >= ax && ay >= az ? 1 : 2);
    const int i = (dropped + 1) % 3, j = (dropped + 2) % 3;
    const float u = ProjectedArea(p, b, c, i, j) / n[dropped];
    const float v = ProjectedArea(p, c, a, i, j) / n[dropped];
    return Vector3f(u, v, 1.0f - u - v);
}

// Solves t^3 + a t^2 + b t + c = 0. Substituting t = y - A removes the square term, leaving y^3 +
// 3By + 2D = 0, and the sign of Q tells one real root from three. Of three roots the smallest >= 0
// is returned, or the largest when all are negative; a single root is returned whatever its sign.
// For a = 0, b = -7, c = 6 the roots are 2, 1 and -3, and 1 is returned.
float SolveOuterCellCubic(double a, double b, double c)
{
    const double third = 0.3333333333333333;
    const double A = a * third;
    const double B = b * third - A * A;
    const double D = A * A * A - A * b * 0.5 + c * 0.5;
    const double Q = B * B * B + D * D;
    if (Q > 0.0)
    {
        // One real root. R takes the sign of -D so that no cancellation (and
        // no division by a zero E when B is 0) can occur.
        const double R = -D - (D < 0.0 ? -1.0 : 1.0) * std::sqrt(Q);
        const double E = std::cbrt(R);
        return float(E == 0.0 ? -A : E - B / E - A);
    }
    // Q <= 0 forces B <= 0 here, so the square root's argument is not negative.
    const double C = std::sqrt(-B * B * B);
    // A triple root.
    if (C < 1e-12)
        return float(-A);
    // Rounding can push the quotient just past 1 or -1, where acos would give NaN.
    const double phi = std::acos(std::clamp(-D / C, -1.0, 1.0));
    const double cubeRootC = std::cbrt(C);
    const double K = cubeRootC - B / cubeRootC;
    const double roots[3] = {K * std::cos(phi * third) - A, K * std::cos((phi + 6.2831854820251465) * third) - A,
                             K * std::cos((phi + 12.566370964050293) * third) - A};
    double result = std::max(roots[0], std::max(roots[1], roots[2]));
    for (double root : roots)
        if (root >= 0.0 && root < result)
            result = root;
    return float(result);
}

// Takes the root with the plus sign: a = 1, b = -3, c = 2 gives 2, not 1. A nearly zero a is
// treated as linear, since 0.5 / a would blow up, and the result is 0 when there is no real root
// or b vanishes too.
float SolveOuterCellQuadratic(float a, float b, float c)
{
    if (std::fabs(a) < 1e-5f)
        return std::fabs(b) > 1e-5f ? -c / b : 0.0f;
    const float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f)
        return 0.0f;
    return (0.5f / a) * (std::sqrt(discriminant) - b);
}

// Finds t such that the position lies in the plane of the hull triangle q moved by t along its
// rays r, then takes barycentric weights in that moved triangle. rayParameter returns t, or the
// negative side value when the position is behind the hull face.
void GetOuterCellCoordinates(const Vector3f q[3], const Vector3f r[3], const Vector3f& position,
                             const LightProbeTetrahedron& cell, float weights[4], float& rayParameter)
{
    const float side = Dot(position - q[0], Cross(q[2] - q[0], q[1] - q[0]));
    rayParameter = side;
    if (side < 0.0f)
    {
        // Inside the hull: the walk crosses neighbours[3] into the inner cell.
        weights[0] = weights[1] = weights[2] = 0.0f;
        weights[3] = -1.0f;
        return;
    }
    // The matrix's three rows times (position, 1) give the polynomial's coefficients for this
    // position.
    float coefficients[3];
    for (int row = 0; row < 3; ++row)
        coefficients[row] = CellMatrix(cell, row, 0) * position.x + CellMatrix(cell, row, 1) * position.y +
                            CellMatrix(cell, row, 2) * position.z + CellMatrix(cell, row, 3);
    const float t = cell.indices[3] == -1
                        ? SolveOuterCellCubic(coefficients[0], coefficients[1], coefficients[2])
                        : SolveOuterCellQuadratic(coefficients[0], coefficients[1], coefficients[2]);
    rayParameter = t;
    const Vector3f uvw =
        TriangleBarycentricCoordinates(q[0] + r[0] * t, q[1] + r[1] * t, q[2] + r[2] * t, position);
    weights[0] = uvw.x;
    weights[1] = uvw.y;
    weights[2] = uvw.z;
    weights[3] = 0.0f;
}

// Stores the inverse of the matrix whose columns are corners 0 to 2 minus corner 3, so that
// multiplying it by position minus corner 3 yields the first three weights. With corner 3 at the
// origin and the others at 1 on the x, y and z axes, the position (0.2, 0.3, 0.1) has weights 0.2,
// 0.3, 0.1 and 0.4.
bool SetInnerCellMatrix(LightProbeTetrahedron& cell, const Vector3f corners[4])
{
    std::memset(cell.matrix, 0, sizeof(cell.matrix));
    double m[3][3];
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m[row][column] = double(corners[column][row]) - double(corners[3][row]);
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // Written as a negated comparison so that a NaN determinant fails as well; the matrix then
    // stays all zero.
    if (!(std::fabs(det) > 1e-30))
        return false;
    // The inverse by cofactors: (row r, column c) = cofactor (c, r) / det.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            const double cofactor = m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1];
            cell.matrix[c * 3 + r] = float(cofactor / det);
        }
    return true;
}

// Starts at the given index, or at 0 when that is out of range, so passing the previous result
// back shortens the walk for a position that moved little. With no cells, index becomes 0 and the
// weights are not written. An inner cell does not write rayParameter.
void FindTetrahedron(const LightProbeData& probes, const Vector3f& position, int32_t& index, float weights[4],
                     float& rayParameter)
{
    const uint32_t count = probes.tetrahedra != nullptr ? probes.tetrahedronCount : 0;
    if (index < 0 || uint32_t(index) >= count)
        index = 0;
    if (count == 0)
        return;
    int32_t current = index;
    int32_t previous = -1, beforePrevious = -1;
    // No more steps are taken than the mesh has cells, so a walk that circles still ends.
    for (uint32_t examined = 0; examined < count; ++examined)
    {
        const LightProbeTetrahedron& cell = probes.tetrahedra[current];
        // Index and weights always name the same cell: the last examined.
        index = current;
        if (cell.indices[3] >= 0)
        {
            const Vector3f d = position - PositionOf(probes, cell.indices[3]);
            for (int row = 0; row < 3; ++row)
                weights[row] = CellMatrix(cell, row, 0) * d.x + CellMatrix(cell, row, 1) * d.y +
                               CellMatrix(cell, row, 2) * d.z;
            weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
        }
        else
        {
            const Vector3f q[3] = {PositionOf(probes, cell.indices[0]), PositionOf(probes, cell.indices[1]),
                                   PositionOf(probes, cell.indices[2])};
            const Vector3f r[3] = {HullRayOf(probes, cell.indices[0]), HullRayOf(probes, cell.indices[1]),
                                   HullRayOf(probes, cell.indices[2])};
            GetOuterCellCoordinates(q, r, position, cell, weights, rayParameter);
        }
        if (NotNegative(weights[0]) && NotNegative(weights[1]) && NotNegative(weights[2]) &&
            NotNegative(weights[3]))
            return;
        // Back in the cell of two steps ago: the walk swings between two neighbours, as rounding
        // near a shared face can cause, and would not settle.
        if (current == beforePrevious)
            return;
        // Strict comparisons: among equal smallest weights the later corner
        // wins; a NaN weight compares false and so loses to the others.
        int face;
        if (weights[0] < weights[1] && weights[0] < weights[2] && weights[0] < weights[3])
            face = 0;
        else if (weights[1] < weights[2] && weights[1] < weights[3])
            face = 1;
        else if (weights[2] < weights[3])
            face = 2;
        else
            face = 3;
        // The most negative weight names the face to cross towards the position: weights 0.6, 0.7,
        // -0.4 and 0.1 leave through neighbours[2].
        const int32_t next = cell.neighbours[face];
        // Stored meshes are closed; a missing neighbour ends the walk here.
        if (next < 0 || uint32_t(next) >= count)
            return;
        beforePrevious = previous;
        previous = current;
        current = next;
    }
}

// Returns 1 when a cell was searched for and 0 without a mesh; index -1 then makes the
// interpolation functions give their defaults.
int FindLightProbeTetrahedron(const LightProbeData& probes, const Vector3f& position, int32_t start,
                              LightProbeSample& sample)
{
    if (!probes.HasTetrahedra())
    {
        InitLightProbeSample(-1, sample);
        return 0;
    }
    InitLightProbeSample(start, sample);
    float rayParameter = 0.0f;
    FindTetrahedron(probes, position, sample.index, sample.weights, rayParameter);
    return 1;
}

// Baked coefficients replace and realtime ones add, scaled: baked 1, realtime 0.5 and a scale of 2
// make 2. A probe beyond both arrays gives zero.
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

// Gives 1 unless one of the record's four entries names the light; the first match wins.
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

// A probe without an entry for the light counts as 1: two probes weighted 0.5 each, one with
// occlusion 0.2 and one without an entry, give 0.6.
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
    // Entries naming the same channel add up, and a channel the record does not name comes out 0.
    float channels[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        if (record->channels[i] >= 0 && record->channels[i] < 4)
            channels[record->channels[i]] += record->occlusion[i];
    return Vector4f(channels[0], channels[1], channels[2], channels[3]);
}

namespace
{
// Adds weight x occlusion of the cell's probes into the channels their
// channel numbers name, marking each channel that received a value.
void AccumulateOcclusionChannels(const LightProbeData& probes, const LightProbeTetrahedron& t, const float weights[4],
                                 float channels[4], bool received[4])
{
    const int n = TetrahedronProbeCount(t);
    for (int i = 0; i < n; ++i)
    {
        const LightProbeOcclusion* record = OcclusionOf(probes, t.indices[i]);
        // Such a probe marks no channel, and its weight does not enter the sums.
        if (record == nullptr)
            continue;
        for (int k = 0; k < 4; ++k)
        {
            const int channel = record->channels[k];
            if (channel < 0 || channel >= 4)
                continue;
            channels[channel] += weights[i] * record->occlusion[k];
            received[channel] = true;
        }
    }
}
} // namespace

Vector4f InterpolateOcclusionChannels(const LightProbeData& probes, const LightProbeSample& sample)
{
    if (probes.occlusion == nullptr || !ValidTetrahedron(probes, sample.index))
        return Vector4f(1, 1, 1, 1);
    float channels[4] = {0, 0, 0, 0};
    bool received[4] = {false, false, false, false};
    AccumulateOcclusionChannels(probes, probes.tetrahedra[sample.index], sample.weights, channels, received);
    // The flags tell a channel that summed to 0, which is kept, from one no probe named, which
    // becomes 1.
    for (int c = 0; c < 4; ++c)
        if (!received[c])
            channels[c] = 1.0f;
    return Vector4f(channels[0], channels[1], channels[2], channels[3]);
}

void LightProbeContext::Init(const LightProbeData& assetProbes, const SphericalHarmonicsL2& ambient, float scale)
{
    ambientProbe = ambient;
    realtimeScale = scale;
    probes = assetProbes.HasPositions() ? assetProbes : LightProbeData();
    // Written after the copy, which would otherwise overwrite it with the asset's own scale.
    probes.indirectOutputScale = scale;
    hasProbePositions = probes.HasPositions();
    hasProbePositionsAndTetrahedra = probes.HasTetrahedra();
}

// Without a mesh only cellIndex is written, so the weights may be read only after a true result.
bool LightProbeContext::FindSamplingCoordinates(const Vector3f& position, int32_t start,
                                                LightProbeSamplingCoordinates& out) const
{
    if (!hasProbePositionsAndTetrahedra)
    {
        out.cellIndex = -1;
        return false;
    }
    int32_t index = start;
    FindTetrahedron(probes, position, index, out.weights, out.rayParameter);
    out.cellIndex = index;
    return true;
}

void LightProbeContext::GetProbeSH(int32_t probe, SphericalHarmonicsL2& out) const
{
    ::GetProbeSH(probes, probe, out);
}

void LightProbeContext::InterpolateSH(const LightProbeSamplingCoordinates& coordinates, SphericalHarmonicsL2& out) const
{
    LightProbeSample sample;
    std::memcpy(sample.weights, coordinates.weights, sizeof(sample.weights));
    sample.index = coordinates.cellIndex;
    InterpolateProbeSH(probes, sample, out);
}

// Unlike InterpolateOcclusionChannels, this leaves a channel no probe names at the value the
// caller had in it, so channels should be filled before the call.
void LightProbeContext::InterpolateOcclusion(const LightProbeSamplingCoordinates& coordinates, float channels[4]) const
{
    if (probes.occlusion == nullptr || !ValidTetrahedron(probes, coordinates.cellIndex))
    {
        for (int c = 0; c < 4; ++c)
            channels[c] = 1.0f;
        return;
    }
    float sums[4] = {0, 0, 0, 0};
    bool received[4] = {false, false, false, false};
    AccumulateOcclusionChannels(probes, probes.tetrahedra[coordinates.cellIndex], coordinates.weights, sums, received);
    for (int c = 0; c < 4; ++c)
        if (received[c])
            channels[c] = sums[c];
}

// The index in sample names a probe when fixedProbe is set and a cell otherwise. One last value is
// carried from node to node as both comparison and output, and false means the harmonics in use
// still fit.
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
    // A bytewise comparison: 0 and -0 count as different, which costs at most a needless update.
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
    // A NaN never equals itself, so a value holding one is reported as changed each time.
    if (value.x == last.x && value.y == last.y && value.z == last.z && value.w == last.w)
        return false;
    last = value;
    return true;
}
