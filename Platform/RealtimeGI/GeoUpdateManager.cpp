/*
 * Computes indirect light on the CPU in repeated passes and keeps the calling side apart from the
 * solving side. BaseUpdateManager holds its own maps of systems and probe sets and turns calls
 * into commands; UpdateManagerWorker applies them to its own lists, lights and environments. A
 * pass solves the systems first, from direct light to cluster radiance to point irradiance, and
 * then the probe sets, which read that radiance. Removed objects travel back through the worker's
 * retired lists, under a mutex, and are released on the manager's side.
 */
#include "Platform/RealtimeGI/GeoUpdateManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace Enlighten
{
namespace
{
// Counts from files are checked against these caps before anything is sized by them. Each cap is
// below 2^31, so the later casts of the counts to int32_t keep their value.
constexpr uint32_t kMaxSolverPoints = 1u << 24;
constexpr uint32_t kMaxSolverClusters = 1u << 20;
constexpr uint32_t kMaxSolverEntries = 1u << 28;
constexpr uint32_t kMaxSolverProbes = 1u << 20;
// Three floats of position, three of normal and a uint32 cluster index: 12 + 12 + 4.
constexpr size_t kStoredPointBytes = 28;
// A 16-byte system id, a uint32 cluster index and nine floats of transfer: 16 + 4 + 36.
constexpr size_t kStoredTransferBytes = 56;

// The normalised distance of each falloff-table entry (entries 0 and 1 lie
// at and beyond the range's fade, entry 15 at the light).
constexpr float kFalloffDistances[16] = {1.0f,        0.9f,       0.68138516f, 0.5345225f,  0.44320264f, 0.37796447f,
                                         0.32732683f, 0.2857143f, 0.25f,       0.2182179f,  0.18898223f, 0.1611646f,
                                         0.13363062f, 0.10482848f, 0.071428575f, 0.0f};

void ReportSolverError(const std::string& message)
{
    Geo::ReportError(message.c_str());
}

uint32_t ReadU32(const uint8_t* bytes)
{
    // Copied rather than read through a cast pointer, which the aliasing rules for a byte buffer
    // would not allow. The bytes are taken in the machine's own order.
    uint32_t value = 0;
    std::memcpy(&value, bytes, 4);
    return value;
}

float ReadF32(const uint8_t* bytes)
{
    float value = 0;
    std::memcpy(&value, bytes, 4);
    return value;
}

// Gives null for a block the reader skipped as well as for one that does not exist. A loaded block
// of length zero is returned with null data, so callers must check the length before they read.
// The index must not be negative.
const Geo::GeoDataBlock* LoadedBlock(const PrecomputedData* data, int index)
{
    if (data == nullptr || index >= data->blockCount)
        return nullptr;
    const Geo::GeoDataBlock& block = data->blocks[index];
    if (!block.loaded || block.length < 0 || (block.length > 0 && block.data == nullptr))
        return nullptr;
    return &block;
}

// A compressed table {uint32 rows, uint32 entries, uint32 offsets[rows + 1],
// entries of entryBytes}: false unless it has exactly rows rows, offsets that
// start at 0, never fall and end at entries, and the bytes for all of it.
bool ReadOffsetTable(const Geo::GeoDataBlock& block, uint32_t rows, size_t entryBytes,
                     std::vector<uint32_t>& offsets, const uint8_t*& entries, uint32_t& entryCount)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(block.data);
    const uint64_t length = uint64_t(block.length);
    // Covers the two header words read here and below, and turns away an empty block before its
    // null data is touched.
    if (length < 8 || ReadU32(bytes) != rows)
        return false;
    entryCount = ReadU32(bytes + 4);
    if (entryCount > kMaxSolverEntries)
        return false;
    // Worked out in 64 bits, where the capped counts cannot overflow. Two rows and three entries
    // of 8 bytes need 8 + 12 + 24 = 44 bytes.
    const uint64_t need = 8 + 4 * (uint64_t(rows) + 1) + uint64_t(entryCount) * entryBytes;
    if (need > length)
        return false;
    offsets.resize(size_t(rows) + 1);
    std::memcpy(offsets.data(), bytes + 8, offsets.size() * 4);
    // Row r owns the entries from offsets[r] up to offsets[r + 1]. Offsets {0, 1, 3} give entry 0
    // to row 0 and entries 1 and 2 to row 1. The end and order checks let the solvers walk rows
    // without testing an index again.
    if (offsets.front() != 0 || offsets.back() != entryCount)
        return false;
    for (size_t i = 1; i < offsets.size(); ++i)
        if (offsets[i] < offsets[i - 1])
            return false;
    // Points into the block and copies nothing, so the block has to stay alive while the caller
    // reads the entries.
    entries = bytes + 8 + offsets.size() * 4;
    return true;
}

float Luminance(const float* rgb)
{
    // The Rec. 709 weights for linear colour; they add up to 1, so a grey keeps its value.
    return 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2];
}

// The light one point of the given normal receives from a stored light.
void AddDirectLight(const StoredLight& light, const float* position, const float* normal, float* rgb)
{
    float lightDir[3];
    float scale = 0.0f;
    const float* color = nullptr;
    if (light.kind == kLightKindDirectional)
    {
        const DirectionalLight& d = light.directional;
        std::copy(d.direction, d.direction + 3, lightDir);
        // A directional light has no position, so neither range nor falloff applies.
        scale = 1.0f;
        color = d.color;
    }
    else
    {
        const bool spot = light.kind == kLightKindSpot;
        const float* from = spot ? light.spot.position : light.point.position;
        const float range = spot ? light.spot.range : light.point.range;
        float offset[3] = {position[0] - from[0], position[1] - from[1], position[2] - from[2]};
        const float distance = std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]);
        // The negated comparisons also turn away NaN. A point exactly at the light has no
        // direction and would divide by zero below.
        if (!(range > 0.0f) || !(distance > 0.0f) || distance >= range)
            return;
        for (float& c : offset)
            c /= distance;
        std::copy(offset, offset + 3, lightDir);
        scale = SampleLightFalloff(spot ? light.spot.falloffTable : light.point.falloffTable, distance / range);
        color = spot ? light.spot.color : light.point.color;
        if (spot)
        {
            // The angles are full cone angles in radians, hence the halves. With 60 degrees
            // outside and 40 inside, the cosines are about 0.866 and 0.940, and a point at cosine
            // 0.9 gets about 0.46 of the light. When the inner cone is not narrower than the outer
            // one, the edge is hard and the division is skipped.
            const float* axis = light.spot.direction;
            const float cosine = offset[0] * axis[0] + offset[1] * axis[1] + offset[2] * axis[2];
            const float outer = std::cos(light.spot.angle * 0.5f);
            const float inner = std::cos(light.spot.innerAngle * 0.5f);
            if (cosine <= outer)
                return;
            if (cosine < inner && inner > outer)
                scale *= (cosine - outer) / (inner - outer);
        }
    }
    // Lambert: the light travels along lightDir onto the surface.
    const float lambert = -(normal[0] * lightDir[0] + normal[1] * lightDir[1] + normal[2] * lightDir[2]);
    // Surfaces facing away get nothing, as negative light would otherwise be taken from the sum.
    if (!(lambert > 0.0f) || !(scale > 0.0f))
        return;
    // Adds to rgb and does not clear it: the caller starts at zero and calls once per light.
    for (int c = 0; c < 3; ++c)
        rgb[c] += color[c] * lambert * scale;
}

// The float4 of a cluster in an albedo or emissive buffer of clusters
// clusters, or null when the buffer does not match.
template<class TBuffer>
const float* ClusterValues(const TBuffer* buffer, int32_t clusters)
{
    // A buffer made for another number of clusters is treated as absent, since indexing it by this
    // system's clusters could run past its end.
    if (buffer == nullptr || int64_t(buffer->clusterCount) != clusters)
        return nullptr;
    // The values start 16 bytes into the buffer, four floats per cluster, so cluster 2 begins at
    // byte 48.
    return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(buffer) + 16);
}

const float kNoEnvironment[3] = {0, 0, 0};

// The result is never null, so the solvers multiply by it without a test: an unknown environment
// is black. Otherwise it points at the three floats in the worker's map that
// DoUpdateEnvironmentTexels stored, and the entry must not change while a solve uses it.
const float* EnvironmentOf(const SolveSettings& settings, const Geo::GeoGuid& guid)
{
    if (settings.environments == nullptr)
        return kNoEnvironment;
    auto it = settings.environments->find(guid);
    return it != settings.environments->end() && it->second.size() == 3 ? it->second.data() : kNoEnvironment;
}
} // namespace

// The distances fall as the index rises, so the first entry not above t closes the segment that
// holds it. For t = 0.95 that is entry 1 at 0.9; the span to entry 0 is 0.1, w is 0.5, and the
// result lies halfway between table[1] and table[0].
float SampleLightFalloff(const float* table, float t)
{
    // Written as a negation so that NaN also ends in darkness.
    if (!(t < 1.0f))
        return 0.0f;
    // Without a table the light keeps its full strength up to its range.
    if (table == nullptr)
        return 1.0f;
    // The last distance is 0, so a clamped t always finds its segment in the loop.
    t = std::max(t, 0.0f);
    for (int i = 1; i < 16; ++i)
    {
        if (t >= kFalloffDistances[i])
        {
            const float span = kFalloffDistances[i - 1] - kFalloffDistances[i];
            const float w = span > 0.0f ? (t - kFalloffDistances[i]) / span : 0.0f;
            return table[i] + (table[i - 1] - table[i]) * w;
        }
    }
    return table[15];
}

// The system's own id arrives with a successful Init. The manager's maps are keyed by id, so Init
// has to come before AddSystem.
CpuSystem::CpuSystem(int32_t) : BaseSystem(Geo::GeoGuid{0, 0}) {}

CpuSystem::~CpuSystem() = default;

// Reads the points into a local vector and checks them all before it changes a member, so a
// workspace that is turned away leaves the system as it was. Everything sized per point or per
// cluster is then set up here, and Solve relies on those sizes.
bool CpuSystem::Init(const InputWorkspace* workspace, const VisibilityData* visibility)
{
    const Geo::GeoDataBlock* block = LoadedBlock(workspace, 0);
    if (block == nullptr || block->length < 8)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(block->data);
    const uint32_t points = ReadU32(bytes);
    const uint32_t clusters = ReadU32(bytes + 4);
    // The product is formed in 64 bits; two points need 8 + 56 = 64 bytes. Empty workspaces are
    // refused, so an initialised system has at least one point and one cluster.
    if (points == 0 || points > kMaxSolverPoints || clusters == 0 || clusters > kMaxSolverClusters ||
        8 + uint64_t(points) * kStoredPointBytes > uint64_t(block->length))
        return false;
    std::vector<Point> read(points);
    for (uint32_t i = 0; i < points; ++i)
    {
        const uint8_t* p = bytes + 8 + size_t(i) * kStoredPointBytes;
        for (int c = 0; c < 3; ++c)
        {
            read[i].position[c] = ReadF32(p + 4 * c);
            read[i].normal[c] = ReadF32(p + 12 + 4 * c);
        }
        read[i].cluster = ReadU32(p + 24);
        // Solve and the sums below index cluster arrays with this value and do not check it again.
        if (read[i].cluster >= clusters)
            return false;
    }
    m_Points.swap(read);
    m_ClusterCount = int32_t(clusters);
    // One float of sky visibility per point. Data that is missing or too short for all points is
    // ignored as a whole, and the zeros then keep the environment out of this system.
    m_Sky.assign(points, 0.0f);
    if (points > 0 && visibility != nullptr && visibility->data != nullptr &&
        uint64_t(visibility->length) >= uint64_t(points) * 4)
        std::memcpy(m_Sky.data(), visibility->data, size_t(points) * 4);
    m_ClusterCentre.assign(size_t(clusters) * 3, 0.0f);
    m_ClusterPoints.assign(clusters, 0);
    for (const Point& p : m_Points)
    {
        for (int c = 0; c < 3; ++c)
            m_ClusterCentre[p.cluster * 3 + size_t(c)] += p.position[c];
        ++m_ClusterPoints[p.cluster];
    }
    // Turns the position sums into means. A cluster without points keeps a centre of zero and is
    // not divided.
    for (uint32_t c = 0; c < clusters; ++c)
        for (int k = 0; k < 3 && m_ClusterPoints[c] > 0; ++k)
            m_ClusterCentre[c * 3 + size_t(k)] /= float(m_ClusterPoints[c]);
    // Zero irradiance means the first pass has no bounced light to reuse, and zero radiance is
    // what probes read from a system not yet solved.
    m_Radiance.assign(size_t(clusters) * 3, 0.0f);
    m_Irradiance.assign(size_t(points) * 3, 0.0f);
    m_InputLighting.assign(size_t(points) * 4, 0.0f);
    SetId(workspace->GetGuid());
    return true;
}

// Builds the solution in the caller's object and leaves the system untouched, so it can run on the
// manager's side while the worker still uses the old one. A null space succeeds with an empty
// solution, which detaches the system from its output.
bool CpuSystem::PrepareSolution(SystemSolutionSpace* space, const RadSystemCore* core, Solution& solution) const
{
    solution = Solution();
    if (space == nullptr)
        return true;
    int32_t width = 0, height = 0;
    const Geo::GeoDataBlock* map = LoadedBlock(core, 0);
    // In a system core this is the optional block with selection bit 4, so a core read without
    // that bit fails below.
    const Geo::GeoDataBlock* factors = LoadedBlock(core, 2);
    const uint32_t points = uint32_t(m_Points.size());
    // The map holds one int32 point index per texel, row by row, and must cover the whole output
    // space.
    if (!GetTextureSize(core, 0, width, height) || width != space->GetWidth() || height != space->GetHeight() ||
        map == nullptr || uint64_t(map->length) < uint64_t(width) * uint64_t(height) * 4)
    {
        ReportSolverError("SetSystemSolutionSpace: the texel map does not fit the output");
        return false;
    }
    solution.texelPoints.resize(size_t(width) * size_t(height));
    if (!solution.texelPoints.empty())
        std::memcpy(solution.texelPoints.data(), map->data, solution.texelPoints.size() * 4);
    for (int32_t& point : solution.texelPoints)
    {
        // An index past the last point is an error, while all negative values are folded into -1,
        // the mark for a texel that Solve leaves alone.
        if (point >= int32_t(points))
        {
            ReportSolverError("SetSystemSolutionSpace: a texel maps to no point of the system");
            return false;
        }
        point = std::max(point, -1);
    }
    const uint8_t* entries = nullptr;
    uint32_t entryCount = 0;
    // One row per point, each entry a uint32 cluster and a float factor.
    if (factors == nullptr || !ReadOffsetTable(*factors, points, 8, solution.factorOffsets, entries, entryCount))
    {
        ReportSolverError("SetSystemSolutionSpace: the form factors do not fit the system");
        return false;
    }
    solution.factorClusters.resize(entryCount);
    solution.factors.resize(entryCount);
    for (uint32_t i = 0; i < entryCount; ++i)
    {
        solution.factorClusters[i] = ReadU32(entries + 8 * size_t(i));
        solution.factors[i] = ReadF32(entries + 8 * size_t(i) + 4);
        // A factor that is not finite would spoil the irradiance, and since the next pass feeds
        // irradiance back as bounced light, the damage would never fade.
        if (solution.factorClusters[i] >= uint32_t(m_ClusterCount) || !std::isfinite(solution.factors[i]))
        {
            ReportSolverError("SetSystemSolutionSpace: the form factors do not fit the system");
            return false;
        }
    }
    // Set last, so a solution that failed a check above does not name a space.
    solution.space = space;
    return true;
}

void CpuSystem::SetSolution(const Solution& solution)
{
    m_Solution = solution;
    m_Space = solution.space;
    m_LastOutput.clear(); // a new output is written whole at the next pass
}

// Three floats, or null for an index out of range. Probe sets depend on the null, because the
// cluster indices in their transfers are not checked when they are loaded.
const float* CpuSystem::GetClusterRadiance(int32_t cluster) const
{
    return cluster >= 0 && cluster < m_ClusterCount ? &m_Radiance[size_t(cluster) * 3] : nullptr;
}

const float* CpuSystem::GetPointIrradiance(int32_t point) const
{
    return point >= 0 && point < GetPointCount() ? &m_Irradiance[size_t(point) * 3] : nullptr;
}

// One step of an iteration that goes on from pass to pass. Direct light and the irradiance of the
// previous pass give each cluster its radiance, the form factors carry that radiance back to the
// points, and the new irradiance waits for the next pass. Light therefore travels one bounce
// further per pass, and a system has to be solved several times to settle.
void CpuSystem::Solve(const SolveSettings& settings)
{
    const size_t points = m_Points.size();
    const size_t clusters = size_t(m_ClusterCount);
    // Direct light per point and its mean per cluster.
    std::vector<float> direct(clusters * 3, 0.0f);
    std::vector<float> bounce(clusters * 3, 0.0f);
    for (size_t i = 0; i < points; ++i)
    {
        float rgb[3] = {0, 0, 0};
        if (settings.lights != nullptr)
            for (const StoredLight& light : *settings.lights)
                AddDirectLight(light, m_Points[i].position, m_Points[i].normal, rgb);
        const size_t c = m_Points[i].cluster;
        for (int k = 0; k < 3; ++k)
        {
            // Keeps the direct light alone, four floats per point, for CopyInputLightingBuffer and
            // the debug views.
            m_InputLighting[i * 4 + size_t(k)] = rgb[k];
            direct[c * 3 + size_t(k)] += rgb[k];
            // This is still the irradiance of the previous pass; the gathering loop further down
            // overwrites it.
            bounce[c * 3 + size_t(k)] += m_Irradiance[i * 3 + size_t(k)];
        }
        m_InputLighting[i * 4 + 3] = 1.0f;
    }
    // Without a matching albedo buffer the clusters reflect nothing, and without an emissive one
    // they emit nothing.
    const float* albedo = ClusterValues(GetAlbedoData().albedoBuffer, m_ClusterCount);
    const float* emission = ClusterValues(GetAlbedoData().emissiveBuffer, m_ClusterCount);
    for (size_t c = 0; c < clusters; ++c)
    {
        // An empty cluster has sums of zero, so dividing by 1 leaves it at its emission.
        const float count = m_ClusterPoints[c] > 0 ? float(m_ClusterPoints[c]) : 1.0f;
        for (size_t k = 0; k < 3; ++k)
        {
            const float a = albedo != nullptr ? albedo[c * 4 + k] : 0.0f;
            const float e = emission != nullptr ? emission[c * 4 + k] : 0.0f;
            // Two points with direct light 1 and 3 average 2; with a mean bounce of 0.5, albedo
            // 0.5, scale 1 and emission 0.1 the radiance is 0.5 * 2.5 + 0.1 = 1.35. The scale acts
            // on direct and bounced light alike, but not on emission.
            m_Radiance[c * 3 + k] =
                a * (direct[c * 3 + k] / count + bounce[c * 3 + k] / count) * settings.bounceScale + e;
        }
    }
    // Gathered irradiance and its direction per point.
    const float* environment = EnvironmentOf(settings, GetEnvironmentGuid());
    // A system without a solution has no offsets to walk. It still computes its radiance for the
    // probes, and its points gather sky light alone.
    const bool solved = !m_Solution.factorOffsets.empty();
    std::vector<float> directions(points * 3, 0.0f);
    for (size_t i = 0; i < points; ++i)
    {
        float e[3] = {0, 0, 0};
        float dir[3] = {0, 0, 0};
        float weight = 0.0f;
        if (solved)
        {
            for (uint32_t f = m_Solution.factorOffsets[i]; f < m_Solution.factorOffsets[i + 1]; ++f)
            {
                const size_t c = m_Solution.factorClusters[f];
                const float factor = m_Solution.factors[f];
                const float* b = &m_Radiance[c * 3];
                for (int k = 0; k < 3; ++k)
                    e[k] += factor * b[k];
                float to[3];
                float length = 0.0f;
                for (int k = 0; k < 3; ++k)
                {
                    // The incoming direction is judged from the cluster's centre, not from its
                    // single points.
                    to[k] = m_ClusterCentre[c * 3 + size_t(k)] - m_Points[i].position[k];
                    length += to[k] * to[k];
                }
                length = std::sqrt(length);
                // Directions are weighted by brightness, so a strong cluster turns the result
                // further than a dim one. A cluster centred on the point itself has no direction
                // and is left out, though its light was counted above.
                const float flux = factor * Luminance(b);
                if (length > 0.0f && flux > 0.0f)
                {
                    for (int k = 0; k < 3; ++k)
                        dir[k] += flux * to[k] / length;
                    weight += flux;
                }
            }
        }
        for (int k = 0; k < 3; ++k)
        {
            // Sky light is the point's visibility times the mean environment colour. It adds to
            // the irradiance but has no part in the direction.
            e[k] += m_Sky[i] * environment[k];
            m_Irradiance[i * 3 + size_t(k)] = e[k];
            // The length tells how one-sided the light is, from 0 to about 1. A flux of 3 from one
            // side and 1 from the opposite side gives (3 - 1) / 4 = 0.5.
            directions[i * 3 + size_t(k)] = weight > 0.0f ? dir[k] / weight : 0.0f;
        }
    }
    // The texels are written when the output moved (or everything was marked
    // for update), so that a settled system leaves its textures alone.
    std::vector<float> output(points * 6);
    for (size_t i = 0; i < points; ++i)
        for (size_t k = 0; k < 3; ++k)
        {
            // The output scale is applied to this copy and not to m_Irradiance; otherwise it would
            // be multiplied in again with every bounce.
            output[i * 6 + k] = m_Irradiance[i * 3 + k] * settings.indirectOutputScale;
            output[i * 6 + 3 + k] = directions[i * 3 + k];
        }
    // The comparison is exact. After SetSolution m_LastOutput is empty and so differs from any
    // output of at least one point, which makes a new space receive all its texels.
    const bool changed = settings.forceOutput || m_SolveCount == 0 || output != m_LastOutput;
    // Swapped before the writing, because the loop below reads the new values from m_LastOutput.
    m_LastOutput.swap(output);
    if (m_Space != nullptr && changed)
    {
        const int32_t width = m_Space->GetWidth();
        for (size_t t = 0; t < m_Solution.texelPoints.size(); ++t)
        {
            const int32_t p = m_Solution.texelPoints[t];
            if (p < 0)
                continue;
            // With a width of 4, texel 11 is x = 3, y = 2. An output of no texels never gets here,
            // so the width is not zero.
            const int32_t x = int32_t(t % size_t(width)), y = int32_t(t / size_t(width));
            const float* o = &m_LastOutput[size_t(p) * 6];
            m_Space->WriteIrradiance(x, y, o[0], o[1], o[2]);
            m_Space->WriteDirectionality(x, y, o[3], o[4], o[5]);
        }
    }
    m_InputLightingReady = true;
    ++m_SolveCount;
    OnSystemSolved();
}

// Checks the whole core and the output size before it creates the object, so a failure leaves
// nothing to free. The set copies what it needs from the core, but keeps the output pointer: that
// memory stays the caller's and must outlive the set's solving.
CpuProbeSet* CpuProbeSet::Create(const RadProbeSetCore* core, float* output, int32_t outputBytes)
{
    // The first 16 fixed bytes are the identifier and the next four the number of probes, hence
    // 20.
    if (core == nullptr || core->fixedLength < 20)
        return nullptr;
    const uint32_t probes = ReadU32(core->fixed + 16);
    // In a probe-set core, block 0 is read under selection bit 1 and the sky transfer in block 2
    // under bit 2.
    const Geo::GeoDataBlock* block = LoadedBlock(core, 0);
    std::vector<uint32_t> offsets;
    const uint8_t* entries = nullptr;
    uint32_t entryCount = 0;
    if (probes > kMaxSolverProbes || block == nullptr ||
        !ReadOffsetTable(*block, probes, kStoredTransferBytes, offsets, entries, entryCount))
    {
        ReportSolverError("AllocateProbeSet: the probe transfer does not fit the probe set");
        return nullptr;
    }
    // A probe takes 27 floats, nine coefficients for each of three colour channels, so ten probes
    // need 1080 bytes.
    if (outputBytes < 0 || uint64_t(outputBytes) < uint64_t(probes) * 27 * 4 || (probes > 0 && output == nullptr))
    {
        ReportSolverError("AllocateProbeSet: the output is smaller than the probe set");
        return nullptr;
    }
    CpuProbeSet* set = new CpuProbeSet(core->GetGuid());
    set->m_ProbeCount = int32_t(probes);
    set->m_Offsets.swap(offsets);
    set->m_Transfers.resize(entryCount);
    for (uint32_t i = 0; i < entryCount; ++i)
    {
        const uint8_t* e = entries + size_t(i) * kStoredTransferBytes;
        Transfer& t = set->m_Transfers[i];
        std::memcpy(&t.system, e, 16);
        // Stored unchecked, because the system it refers to may not be present yet. Solve looks
        // both up in each pass.
        t.cluster = ReadU32(e + 16);
        std::memcpy(t.transfer, e + 20, sizeof(t.transfer));
    }
    // Nine floats per probe. If the block is missing or too short the zeros stay, and the
    // environment does not reach these probes.
    set->m_SkyTransfer.assign(size_t(probes) * 9, 0.0f);
    const Geo::GeoDataBlock* sky = LoadedBlock(core, 2);
    if (probes > 0 && sky != nullptr && uint64_t(sky->length) >= uint64_t(probes) * 36)
        std::memcpy(set->m_SkyTransfer.data(), sky->data, set->m_SkyTransfer.size() * 4);
    set->m_Output = output;
    return set;
}

// Rebuilds each probe from cluster radiance, so it must run after the systems of the same pass.
void CpuProbeSet::Solve(const SolveSettings& settings, const BaseWorker& worker)
{
    // Zero means stopped, even when output is forced. A positive counter allows that many more
    // solves, so 2 gives two and then rest, and a negative one is never counted down and has no
    // limit.
    if (m_UpdateCounter == 0)
        return;
    if (m_UpdateCounter > 0)
        --m_UpdateCounter;
    const float* environment = EnvironmentOf(settings, GetEnvironmentGuid());
    bool changed = settings.forceOutput;
    for (int32_t p = 0; p < m_ProbeCount; ++p)
    {
        float sh[27] = {};
        for (uint32_t i = m_Offsets[size_t(p)]; i < m_Offsets[size_t(p) + 1]; ++i)
        {
            const Transfer& t = m_Transfers[i];
            // Looked up by id in each pass, so a system that was removed or never added just
            // contributes no light.
            const CpuSystem* system = dynamic_cast<const CpuSystem*>(worker.FindSystem(t.system));
            const float* b = system != nullptr ? system->GetClusterRadiance(int32_t(t.cluster)) : nullptr;
            if (b == nullptr)
                continue;
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 9; ++k)
                    sh[c * 9 + k] += t.transfer[k] * b[c];
        }
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 9; ++k)
            {
                float& v = sh[c * 9 + k];
                v = (v + m_SkyTransfer[size_t(p) * 9 + size_t(k)] * environment[c]) * settings.indirectOutputScale;
            }
        float* out = m_Output + size_t(p) * 27;
        // Compares bytes, so a probe that did not move is not rewritten and a settled set leaves
        // m_UpdateCount as it is.
        if (std::memcmp(out, sh, sizeof(sh)) != 0)
        {
            std::memcpy(out, sh, sizeof(sh));
            changed = true;
        }
    }
    if (changed)
        m_UpdateCount.fetch_add(1, std::memory_order_release);
}

// Stores a copy of the light, with the kind deciding which member of StoredLight is filled.
// info.light must really point to the type that info.kind names, as the casts cannot check it. A
// known id is replaced in place, a new one is appended, and an unknown kind is ignored.
void UpdateManagerWorker::UpdateLight(const LightUpdateInfo& info)
{
    if (info.light == nullptr)
        return;
    StoredLight stored;
    stored.id = info.id;
    stored.kind = info.kind;
    if (info.kind == kLightKindDirectional)
        stored.directional = *static_cast<const DirectionalLight*>(info.light);
    else if (info.kind == kLightKindSpot)
        stored.spot = *static_cast<const Spotlight*>(info.light);
    else if (info.kind == kLightKindPoint)
        stored.point = *static_cast<const PointLight*>(info.light);
    else
        return;
    for (StoredLight& light : m_Lights)
    {
        if (light.id == info.id)
        {
            light = stored;
            return;
        }
    }
    m_Lights.push_back(stored);
}

void UpdateManagerWorker::DoRemoveLight(const Geo::GeoGuid& guid)
{
    m_Lights.erase(std::remove_if(m_Lights.begin(), m_Lights.end(),
                                  [&](const StoredLight& light) { return light.id == guid; }),
                   m_Lights.end());
}

void UpdateManagerWorker::CopyInputLightingBuffer(const CopyInputLightingBufferInfo& info)
{
    const CpuSystem* system = dynamic_cast<const CpuSystem*>(FindSystem(info.system));
    if (system == nullptr || info.destination == nullptr || info.destinationSize <= 0)
        return;
    const std::vector<float>& buffer = system->GetInputLightingBuffer();
    // destinationSize counts floats, not bytes: the lighting of ten points takes 40. A smaller
    // destination gets the beginning of the buffer.
    const size_t count = std::min(buffer.size(), size_t(info.destinationSize));
    std::copy(buffer.begin(), buffer.begin() + std::ptrdiff_t(count), info.destination);
}

// Solves at most one object per call and answers false once this thread's share of the phase is
// used up. Each thread starts at its own index and steps by the number of threads, so shares do
// not overlap and need no lock: of eight systems, thread 1 of 3 takes 1, 4 and 7.
bool UpdateManagerWorker::RunTask(int32_t threadIndex)
{
    if (threadIndex < 0 || size_t(threadIndex) >= m_NextIndex.size())
        return false;
    int32_t& next = m_NextIndex[size_t(threadIndex)];
    if (m_Phase == 0)
    {
        const auto& systems = GetSystems();
        while (size_t(next) < systems.size())
        {
            CpuSystem* system = dynamic_cast<CpuSystem*>(systems[size_t(next)].second);
            // Moved on before the skip test, so that a stopped system is passed over instead of
            // being met again.
            next += m_ThreadCount;
            if (system == nullptr || system->GetUpdateCounter() == 0)
                continue;
            // The counter works as in CpuProbeSet::Solve: 0 is stopped, above 0 counts down, below
            // 0 has no limit.
            if (system->GetUpdateCounter() > 0)
                system->SetUpdateCounter(system->GetUpdateCounter() - 1);
            system->Solve(m_Settings);
            return true;
        }
        return false;
    }
    const auto& probeSets = GetProbeSets();
    while (size_t(next) < probeSets.size())
    {
        CpuProbeSet* set = dynamic_cast<CpuProbeSet*>(probeSets[size_t(next)].second);
        next += m_ThreadCount;
        if (set == nullptr)
            continue;
        // The set looks after its own counter, so this call may return without solving and still
        // counts as a task done.
        set->Solve(m_Settings, *this);
        return true;
    }
    return false;
}

// Gathers the settings for one pass and runs both phases. Lights and environments are passed by
// pointer and not copied, so neither may change until the pass is over.
void UpdateManagerWorker::DoRunPass()
{
    m_Settings.indirectOutputScale = m_Properties.m_IndirectOutputScale;
    m_Settings.bounceScale = m_Properties.m_BounceScale;
    m_Settings.lights = &m_Lights;
    m_Settings.environments = &m_Environments;
    m_Settings.forceOutput = m_ForceOutput;
    // The thread group is used once StartThreads has flagged it as started; before that the
    // calling thread does all the work itself as thread 0.
    const bool grouped = m_Threads != nullptr && m_ThreadsStarted;
    m_ThreadCount = grouped ? std::max(1, int(m_Threads->GetNumThreads())) : 1;
    std::vector<TaskRecord> records(static_cast<size_t>(m_ThreadCount));
    for (int i = 0; i < m_ThreadCount; ++i)
        records[size_t(i)] = TaskRecord{this, nullptr, i};
    // Systems first, then the probe sets that read their radiance. A phase
    // with nothing to solve wakes no thread.
    for (m_Phase = 0; m_Phase < 2; ++m_Phase)
    {
        if (m_Phase == 0 ? GetSystems().empty() : GetProbeSets().empty())
            continue;
        m_NextIndex.assign(size_t(m_ThreadCount), 0);
        for (int i = 0; i < m_ThreadCount; ++i)
            m_NextIndex[size_t(i)] = i;
        // The next phase resets the cursors and reads the systems' results, so RunTasks must not
        // return before the tasks of this phase are finished.
        if (grouped)
            m_Threads->RunTasks(records.data());
        else
            while (RunTask(0))
            {
            }
    }
    // Cleared after both phases, so a request to update everything reaches systems and probe sets
    // alike and lasts for one pass.
    m_ForceOutput = false;
    passesRun.fetch_add(1, std::memory_order_acq_rel);
    // Comes last, because it lets Update issue another pass. Whoever sees the pending count fall
    // can already see the higher passesRun.
    passesPending.fetch_sub(1, std::memory_order_acq_rel);
}

void UpdateManagerWorker::DoAddSystem(BaseSystem* const& system)
{
    AddSystem(system);
}

void UpdateManagerWorker::DoAddProbeSet(BaseProbeSet* const& probeSet)
{
    AddProbeSet(probeSet);
}

// Takes the system out of the worker's list but does not release it. The pointer is fetched first,
// since the id no longer finds it after the removal, and is then parked for the manager's side to
// free.
void UpdateManagerWorker::DoRemoveSystem(const RemoveInfo& info)
{
    BaseSystem* system = FindSystem(info.guid);
    if (system == nullptr)
        return;
    RemoveSystem(info.guid);
    std::lock_guard<std::mutex> lock(m_RetiredMutex);
    m_RetiredSystems.push_back(system);
}

void UpdateManagerWorker::DoRemoveProbeSet(const RemoveInfo& info)
{
    BaseProbeSet* set = FindProbeSet(info.guid);
    if (set == nullptr)
        return;
    RemoveProbeSet(info.guid);
    std::lock_guard<std::mutex> lock(m_RetiredMutex);
    m_RetiredProbeSets.push_back(set);
}

// Swaps the lists with those passed in, which should be empty, so the lock is held briefly and the
// releasing happens outside it.
void UpdateManagerWorker::TakeRetired(std::vector<BaseSystem*>& systems, std::vector<BaseProbeSet*>& probeSets)
{
    std::lock_guard<std::mutex> lock(m_RetiredMutex);
    systems.swap(m_RetiredSystems);
    probeSets.swap(m_RetiredProbeSets);
}

void UpdateManagerWorker::DoSetSolution(const SolutionInfo& info)
{
    // Found by id and not by pointer, so a solution that arrives after its system was removed is
    // dropped.
    CpuSystem* system = dynamic_cast<CpuSystem*>(FindSystem(info.system));
    if (system != nullptr)
        system->SetSolution(info.solution);
}

// Detaches every system that writes to one of these spaces before it releases them; the other
// order would leave a later pass writing into a freed space.
void UpdateManagerWorker::DoReleaseSolutionSpaces(const ReleaseSpacesInfo& info)
{
    for (const auto& entry : GetSystems())
    {
        CpuSystem* system = dynamic_cast<CpuSystem*>(entry.second);
        if (system != nullptr && system->GetSolutionSpace() != nullptr &&
            std::find(info.spaces.begin(), info.spaces.end(), system->GetSolutionSpace()) != info.spaces.end())
            system->SetSolution(CpuSystem::Solution());
    }
    for (SystemSolutionSpace* space : info.spaces)
        ReleaseSystemSolutionSpace(space);
}

// Reduces the environment to the plain mean colour of its texels, the one value the solvers use.
// The fourth float of a texel is ignored, the sums are doubles so that many texels do not lose
// precision, and no texels give black.
void UpdateManagerWorker::DoUpdateEnvironmentTexels(const EnvironmentInfo& info)
{
    double sum[3] = {0, 0, 0};
    const size_t texels = info.texels.size() / 4;
    for (size_t i = 0; i < texels; ++i)
        for (int c = 0; c < 3; ++c)
            sum[c] += double(info.texels[i * 4 + size_t(c)]);
    std::vector<float> mean(3, 0.0f);
    for (int c = 0; c < 3 && texels > 0; ++c)
        mean[size_t(c)] = float(sum[c] / double(texels));
    m_Environments[info.guid] = mean;
}

void UpdateManagerWorker::DoRemoveEnvironment(const Geo::GeoGuid& guid)
{
    m_Environments.erase(guid);
}

void UpdateManagerWorker::DoSetWorkerProperties(const UpdateManagerWorkerProperties& properties)
{
    m_Properties = properties;
}

void UpdateManagerWorker::DoMarkEverythingForUpdate()
{
    m_ForceOutput = true;
}

// Reaches the objects in the worker's lists at this moment; one added later keeps its own counter.
// Zero stops solving, a positive number allows that many solves and a negative one lifts the
// limit.
void UpdateManagerWorker::DoSetAllUpdateCounters(const int32_t& counter)
{
    for (const auto& entry : GetSystems())
        if (CpuSystem* system = dynamic_cast<CpuSystem*>(entry.second))
            system->SetUpdateCounter(counter);
    for (const auto& entry : GetProbeSets())
        if (CpuProbeSet* set = dynamic_cast<CpuProbeSet*>(entry.second))
            set->SetUpdateCounter(counter);
}

BaseUpdateManager::BaseUpdateManager(const UpdateManagerProperties& properties)
    : m_Properties(properties), m_Worker(properties.m_ThreadGroup)
{
}

BaseUpdateManager::~BaseUpdateManager()
{
    // What is still queued runs first; then nothing else touches the objects.
    m_Worker.StopThread();
    // The group goes after the worker, because a pass still queued may need its threads.
    if (m_Properties.m_ThreadGroup != nullptr)
    {
        m_Properties.m_ThreadGroup->StopThreads();
        m_Properties.m_ThreadGroup->Release();
        m_Properties.m_ThreadGroup = nullptr;
    }
    // A removal takes an object out of the manager's maps, so the retired objects and those still
    // in the maps are separate and each is released once.
    FreeRetired();
    for (auto& entry : m_Systems)
        entry.second->Release();
    for (auto& entry : m_ProbeSets)
        entry.second->Release();
}

// Wraps a worker method and its argument in a command. The method must take its argument by const
// reference, which is why DoAddSystem is declared with a reference to a const pointer.
template<class TParameter>
void BaseUpdateManager::IssueWorkerFunction(void (UpdateManagerWorker::*function)(const TParameter&),
                                            const TParameter& parameter)
{
    WorkerFunctionParameterCommand<TParameter> command(
        static_cast<typename WorkerFunctionParameterCommand<TParameter>::Function>(function), parameter);
    IssueCommand(m_Worker, command);
}

// The flag makes a second call leave a running group alone. The group starts before the worker
// thread, so the worker's first pass already finds it ready.
void BaseUpdateManager::StartThreads(bool workerThread)
{
    if (m_Properties.m_ThreadGroup != nullptr && !m_Worker.m_ThreadsStarted)
    {
        m_Properties.m_ThreadGroup->StartThreads();
        m_Worker.m_ThreadsStarted = true;
    }
    if (workerThread)
        m_Worker.StartThread();
}

void BaseUpdateManager::FreeRetired()
{
    std::vector<BaseSystem*> systems;
    std::vector<BaseProbeSet*> probeSets;
    m_Worker.TakeRetired(systems, probeSets);
    for (BaseSystem* system : systems)
        system->Release();
    for (BaseProbeSet* set : probeSets)
        set->Release();
}

// Asks for one pass and drops the request when one is still pending, so three calls during a slow
// pass add none. Retired objects are freed in either case.
void BaseUpdateManager::Update()
{
    FreeRetired();
    if (IsFull())
        return;
    // Counted before the command is issued, since the pass may finish and subtract itself before
    // IssueCommand returns.
    m_Worker.passesPending.fetch_add(1, std::memory_order_acq_rel);
    WorkerFunctionCommand command(static_cast<WorkerFunctionCommand::Function>(&UpdateManagerWorker::DoRunPass));
    IssueCommand(m_Worker, command);
}

void BaseUpdateManager::Flush()
{
    m_Worker.Flush();
}

void BaseUpdateManager::ReleaseRetiredObjects()
{
    FreeRetired();
}

bool BaseUpdateManager::IsFull() const
{
    return m_Worker.passesPending.load(std::memory_order_acquire) >= 1;
}

// Looks in the manager's own map, which runs ahead of the worker: a system is found as soon as
// AddSystem returns and is gone as soon as RemoveSystem does.
BaseSystem* BaseUpdateManager::FindSystem(const Geo::GeoGuid& guid) const
{
    auto it = m_Systems.find(guid);
    return it != m_Systems.end() ? it->second : nullptr;
}

BaseProbeSet* BaseUpdateManager::FindProbeSet(const Geo::GeoGuid& guid) const
{
    auto it = m_ProbeSets.find(guid);
    return it != m_ProbeSets.end() ? it->second : nullptr;
}

CpuSystem* BaseUpdateManager::CreateSystemObject()
{
    return new CpuSystem(0);
}

// The caller owns the result until AddSystem takes it over; one that is never added goes back
// through ReleaseSystem.
BaseSystem* BaseUpdateManager::AllocateSystem(const InputWorkspace* workspace, const VisibilityData* visibility,
                                              int32_t)
{
    CpuSystem* system = CreateSystemObject();
    if (system == nullptr)
        return nullptr;
    if (!system->Init(workspace, visibility))
    {
        ReportSolverError("AllocateSystem: the input workspace holds no valid points");
        system->Release();
        return nullptr;
    }
    return system;
}

void BaseUpdateManager::ReleaseSystem(BaseSystem* system)
{
    if (system != nullptr)
        system->Release();
}

CpuProbeSet* BaseUpdateManager::AllocateProbeSet(const RadProbeSetCore* core, int32_t, const float*,
                                                 int32_t coefficients, void* output, int32_t outputBytes)
{
    // The transfers and the output layout are fixed at nine coefficients per channel, so other
    // counts are refused.
    if (coefficients != 9)
        return nullptr;
    return CpuProbeSet::Create(core, static_cast<float*>(output), outputBytes);
}

void BaseUpdateManager::ReleaseProbeSet(BaseProbeSet* probeSet)
{
    if (probeSet != nullptr)
        probeSet->Release();
}

// The checks run here, so the caller learns at once whether the core fits. The change itself is
// queued when the worker may be using the system, and takes effect when the command runs.
bool BaseUpdateManager::SetSystemSolutionSpace(BaseSystem* system, SystemSolutionSpace* space,
                                               const RadSystemCore* core)
{
    CpuSystem* cpu = dynamic_cast<CpuSystem*>(system);
    if (cpu == nullptr)
        return false;
    UpdateManagerWorker::SolutionInfo info;
    info.system = cpu->GetId();
    if (!cpu->PrepareSolution(space, core, info.solution))
        return false;
    if (FindSystem(cpu->GetId()) != cpu)
        cpu->SetSolution(info.solution); // not in the worker: nobody else touches it
    else
        IssueWorkerFunction(&UpdateManagerWorker::DoSetSolution, info);
    return true;
}

// From here on the manager owns the system and releases it after a removal or in the destructor. A
// null system or an id already in use is refused, and the caller then remains the owner.
bool BaseUpdateManager::AddSystem(BaseSystem* system)
{
    if (system == nullptr || m_Systems.count(system->GetId()) != 0)
        return false;
    m_Systems[system->GetId()] = system;
    IssueWorkerFunction(&UpdateManagerWorker::DoAddSystem, system);
    return true;
}

bool BaseUpdateManager::AddProbeSet(BaseProbeSet* probeSet)
{
    if (probeSet == nullptr || m_ProbeSets.count(probeSet->GetId()) != 0)
        return false;
    m_ProbeSets[probeSet->GetId()] = probeSet;
    IssueWorkerFunction(&UpdateManagerWorker::DoAddProbeSet, probeSet);
    return true;
}

// The id leaves the map at once, while the object lives on until the worker has retired it and a
// later Update, ReleaseRetiredObjects or the destructor frees it. The caller must not release it
// as well.
void BaseUpdateManager::RemoveSystem(const Geo::GeoGuid& guid, int32_t flags)
{
    if (m_Systems.erase(guid) == 0)
        return;
    IssueWorkerFunction(&UpdateManagerWorker::DoRemoveSystem, RemoveInfo{guid, flags});
}

void BaseUpdateManager::RemoveProbeSet(const Geo::GeoGuid& guid, int32_t flags)
{
    if (m_ProbeSets.erase(guid) == 0)
        return;
    IssueWorkerFunction(&UpdateManagerWorker::DoRemoveProbeSet, RemoveInfo{guid, flags});
}

// Null entries are dropped, and nothing is sent when none are left. The spaces are released on the
// worker's side, after the systems let go of them.
void BaseUpdateManager::ReleaseSystemSolutionSpaces(SystemSolutionSpace* const* spaces, int32_t count, int32_t flags)
{
    UpdateManagerWorker::ReleaseSpacesInfo info;
    info.flags = flags;
    for (int32_t i = 0; spaces != nullptr && i < count; ++i)
        if (spaces[i] != nullptr)
            info.spaces.push_back(spaces[i]);
    if (!info.spaces.empty())
        IssueWorkerFunction(&UpdateManagerWorker::DoReleaseSolutionSpaces, info);
}

void BaseUpdateManager::RemoveLight(const Geo::GeoGuid& guid)
{
    IssueWorkerFunction(&UpdateManagerWorker::DoRemoveLight, guid);
}

// Expects six square faces of four floats per texel, so a resolution of 16 means 6 * 256 * 4 =
// 6144 floats behind data. A missing or out-of-range image removes the environment instead, and is
// counted as a removal and not as an update.
void BaseUpdateManager::UpdateEnvironment(const Geo::GeoGuid& guid, int32_t resolution, const float* data)
{
    if (resolution <= 0 || resolution > 1024 || data == nullptr)
    {
        RemoveEnvironment(guid);
        return;
    }
    ++m_Sent.environmentUpdates;
    UpdateManagerWorker::EnvironmentInfo info;
    info.guid = guid;
    info.resolution = resolution;
    // Copied here, so the caller may free or reuse data as soon as the call returns.
    info.texels.assign(data, data + size_t(6) * size_t(resolution) * size_t(resolution) * 4);
    IssueWorkerFunction(&UpdateManagerWorker::DoUpdateEnvironmentTexels, info);
}

void BaseUpdateManager::RemoveEnvironment(const Geo::GeoGuid& guid)
{
    ++m_Sent.environmentRemovals;
    IssueWorkerFunction(&UpdateManagerWorker::DoRemoveEnvironment, guid);
}

void BaseUpdateManager::SetWorkerProperties(const UpdateManagerWorkerProperties& properties)
{
    ++m_Sent.workerProperties;
    IssueWorkerFunction(&UpdateManagerWorker::DoSetWorkerProperties, properties);
}

void BaseUpdateManager::MarkEverythingForUpdate()
{
    WorkerFunctionCommand command(
        static_cast<WorkerFunctionCommand::Function>(&UpdateManagerWorker::DoMarkEverythingForUpdate));
    IssueCommand(m_Worker, command);
}

void BaseUpdateManager::SetAllUpdateCounters(int32_t counter)
{
    ++m_Sent.updateCounters;
    IssueWorkerFunction(&UpdateManagerWorker::DoSetAllUpdateCounters, counter);
}

MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties,
                                                         bool workerThread)
    : CpuUpdateManager(properties)
{
    StartThreads(workerThread);
}

// Gives -1 for a workspace that is missing or too short for its points. An empty one counts as 0
// here, although CpuSystem::Init refuses it.
int32_t GetNumberOfPointsInInputWorkspace(const InputWorkspace* workspace)
{
    const Geo::GeoDataBlock* block = LoadedBlock(workspace, 0);
    if (block == nullptr || block->length < 8)
        return -1;
    const uint32_t points = ReadU32(static_cast<const uint8_t*>(block->data));
    if (points > kMaxSolverPoints || 8 + uint64_t(points) * kStoredPointBytes > uint64_t(block->length))
        return -1;
    return int32_t(points);
}

bool GetInputWorkspaceDebugPoint(const InputWorkspace* workspace, int32_t index, InputWorkspaceDebugPoint& point)
{
    const int32_t points = GetNumberOfPointsInInputWorkspace(workspace);
    // An invalid workspace has -1 points, so this turns away every index for it, and block 0 can
    // be read below without another check.
    if (index < 0 || index >= points)
        return false;
    const uint8_t* p = static_cast<const uint8_t*>(workspace->blocks[0].data) + 8 + size_t(index) * kStoredPointBytes;
    for (int c = 0; c < 3; ++c)
    {
        point.position[c] = ReadF32(p + 4 * c);
        point.normal[c] = ReadF32(p + 12 + 4 * c);
    }
    // The fourth component is 1 for a position and 0 for a direction, as usual for homogeneous
    // coordinates.
    point.position[3] = 1.0f;
    point.normal[3] = 0.0f;
    point.cluster = int32_t(ReadU32(p + 24));
    point.index = index;
    return true;
}

// inputLighting must be laid out like the buffer from CopyInputLightingBuffer, with four floats
// for each point of this workspace. Its length is not passed in, so the caller answers for it.
bool GetInputWorkspaceLitDebugPoint(const InputWorkspace* workspace, int32_t index, const float* inputLighting,
                                    float litColour[3])
{
    if (inputLighting == nullptr || index < 0 || index >= GetNumberOfPointsInInputWorkspace(workspace))
        return false;
    for (int c = 0; c < 3; ++c)
        litColour[c] = inputLighting[size_t(index) * 4 + size_t(c)];
    return true;
}
} // namespace Enlighten
