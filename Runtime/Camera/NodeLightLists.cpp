/*
 * Works out, for one camera, which culled lights reach each render node and ranks them by
 * importance. ScheduleNodeLightLists marks the nodes that need a list, cuts the queue into ranges
 * and starts one NodeLightListJob per range. A job writes only its own entry list and its own
 * slice of the shared offsets, so jobs need no locks. CombineNodeLightLists then joins the pieces
 * into the output and frees the shared block. Readers call Wait before GetNodeLights, and the
 * queue, lights and output must stay alive and in place until then.
 */
#include "Runtime/Camera/NodeLightLists.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Threads/JobSystem.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

namespace
{
// Read only while ScheduleNodeLightLists marks the nodes, on the calling thread; the jobs see just
// the resulting bits.
NodeLightListShaderQuery* s_NodeLightShaderQuery = nullptr;

constexpr int32_t kLightPairsPerUnit = 500;
// A first guess for the reserve, not a limit: a list grows when its nodes receive more lights.
constexpr int32_t kEntriesReservedPerNode = 5;
constexpr uint16_t kNoLightmap = 0xFFFF;
constexpr uint16_t kSpecialLightmap = 0xFFFE;

// What the jobs of one schedule share, under the per-frame job label; the
// completion frees it.
struct NodeLightListJobData
{
    NodeLightListJobData()
        : nodeBits(kMemTempJobAlloc), offsets(kMemTempJobAlloc)
    {
        for (dynamic_array<NodeLightEntry>& list : entries)
            list.set_memory_label(kMemTempJobAlloc);
    }

    // Bit i: node i gets a list.
    dynamic_array<uint32_t> nodeBits;
    const RenderNodeQueue* queue = nullptr;
    const CulledLightList* lights = nullptr;
    NodeLightLists* output = nullptr;
    int32_t renderPath = 0;
    int32_t nodeCount = 0;
    int32_t jobCount = 0;
    JobRange ranges[kMaxJobRanges];
    // Paired with ranges by index: job j appends to entries[j] alone and stores offsets relative
    // to that list's start.
    dynamic_array<NodeLightEntry> entries[kMaxJobRanges];
    // One value per node: each job writes its own range's slice.
    dynamic_array<uint32_t> offsets;
};

// Decides whether a node needs per-object lights at all. Paths other than 2 and 3 give a list to
// every node; on those two, one reason is enough, and a node that passes all tests, or has no
// materials, ends up with an empty range.
bool NodeGetsList(bool fewRenderTargets, bool mainLightBaked, int renderPath, const RenderNode& node)
{
    if (renderPath != 2 && renderPath != 3)
        return true;
    if (fewRenderTargets && node.lightmapIndex != kNoLightmap)
        return true;
    if (mainLightBaked && node.lightmapIndex < kSpecialLightmap)
        return true;
    if ((node.flags & kNodeLightListForwardFlagBits) != 0)
        return true;
    // One forward material is enough: its draw needs the lights even if the node's other materials
    // do not.
    for (int32_t m = 0; m < node.materialCount; ++m)
    {
        const RenderNodeMaterial& material = node.materials[m];
        const ShaderLab::ParsedShader* shader =
            s_NodeLightShaderQuery != nullptr ? s_NodeLightShaderQuery(material.sharedData) : nullptr;
        // Without a shader the material draws with the error shader: forward.
        if (shader == nullptr)
            return true;
        // A negative custom queue means the shader's own queue applies.
        const int32_t queue = material.customRenderQueue >= 0 ? material.customRenderQueue : shader->queue;
        // 2500 itself still counts as opaque; 2501 is the first queue that forces a list.
        if (queue > 2500)
            return true;
        // The slot is one above the path number: path 2 looks at slot 3, path 3 at slot 4. -1
        // means the shader has nothing for that path.
        if (shader->pathSubShader[renderPath == 2 ? 3 : 4] == -1)
            return true;
    }
    return false;
}

// Both top values, 0xFFFE and 0xFFFF, count as not lightmapped, so such nodes still take baked
// lights.
bool Lightmapped(const RenderNode& node)
{
    return node.lightmapIndex <= 0xFFFD;
}

bool LayerLit(const CulledLight& light, const RenderNode& node)
{
    // Masking with 31 keeps the shift defined for a 32-bit mask; layer 33 would test bit 1.
    return (light.cullingMask & (1u << (node.layer & 31))) != 0;
}

// Orders by importance, largest first; a NaN importance sorts last, so the
// order stays a strict weak one whatever the lights hold.
float SortKey(float importance)
{
    return std::isnan(importance) ? -FLT_MAX : importance;
}

// Fills the lists of one range of nodes, in node order. That order matters: a node's end is not
// stored but read from the next node's start.
void NodeLightListJob(void* userData, uint32_t jobIndex)
{
    NodeLightListJobData& data = *static_cast<NodeLightListJobData*>(userData);
    const JobRange& range = data.ranges[jobIndex];
    dynamic_array<NodeLightEntry>& list = data.entries[jobIndex];
    list.reserve(size_t(range.count) * kEntriesReservedPerNode);
    const CulledLightList& lights = *data.lights;
    const RenderNodeQueue& queue = *data.queue;
    // Running sums of the group sizes: sizes 1, 0, 2, 0, 1 give starts 0, 1, 1, 3, 3, 4, so group
    // g covers groupStart[g] up to groupStart[g + 1] and an empty group loops zero times.
    int32_t groupStart[kCulledLightGroupCount + 1];
    groupStart[0] = 0;
    for (int g = 0; g < kCulledLightGroupCount; ++g)
        groupStart[g + 1] = groupStart[g] + lights.groupSizes[g];

    for (int32_t n = range.start; n < range.start + range.count; ++n)
    {
        // Taken before anything is added. A node whose bit is clear adds nothing, so its start
        // equals the next node's and its range is empty.
        const uint32_t first = uint32_t(list.size());
        bool otherGroups = false;
        if ((data.nodeBits[size_t(n) >> 5] & (1u << (n & 31))) != 0)
        {
            const RenderNode& node = queue[size_t(n)];
            const bool lightmapped = Lightmapped(node);
            for (int g = 0; g < kCulledLightGroupCount; ++g)
            {
                const size_t sizeBefore = list.size();
                for (int32_t i = groupStart[g]; i < groupStart[g + 1]; ++i)
                {
                    const CulledLight& light = lights.lights[size_t(i)];
                    // Directional lights have no volume to test. Spot lights do their own baked,
                    // layer and volume tests. Point lights first try the world box, which is
                    // cheap, and only then the node's local box under its matrix, which is tighter
                    // for a rotated node.
                    bool add;
                    if (g == kCulledLightsDirectional)
                        add = !(lightmapped && light.baked != 0) && LayerLit(light, node);
                    else if (g == kCulledLightsSpot || g == kCulledLightsSpotOther)
                        add = !SpotLightMissesNode(light, node);
                    else
                        add = !(lightmapped && light.baked != 0) && LayerLit(light, node) &&
                              IntersectAABBSphere(node.worldBounds, light.boundingSphere) &&
                              IntersectTransformedAABBSphere(node.localBounds, node.worldMatrix,
                                                             uint32_t(node.transformType), light.boundingSphere);
                    // The stored index points into the whole light list, not into the group, so
                    // the lights may not be reordered while these entries are in use.
                    if (add)
                        list.push_back(NodeLightEntry{i, ComputeLightImportance(light, node)});
                }
                if (g >= kCulledLightsSpotOther && list.size() != sizeBefore)
                    otherGroups = true;
            }
            // Sorts only the tail this node added; earlier nodes' entries stay where their offsets
            // say. Lights of equal importance come out in no fixed order.
            if (list.size() != first)
                std::sort(list.begin() + first, list.end(), [](const NodeLightEntry& a, const NodeLightEntry& b) {
                    return SortKey(a.importance) > SortKey(b.importance);
                });
        }
        // The top bit carries the flag and the lower 31 bits the start, so a list must stay below
        // 2^31 entries.
        data.offsets[size_t(n)] = first | (otherGroups ? kNodeLightListOtherGroupsBit : 0u);
    }
}

// Runs as the group's completion, after the last job. It turns each job's local starts into
// positions in the joined array: if job 0 produced 7 entries, a start of 2 in job 1 becomes 9.
void CombineNodeLightLists(void* userData)
{
    NodeLightListJobData* data = static_cast<NodeLightListJobData*>(userData);
    NodeLightLists& output = *data->output;
    size_t total = 0;
    for (int32_t j = 0; j < data->jobCount; ++j)
        total += data->entries[j].size();
    output.entries.clear();
    output.entries.reserve(total);
    output.offsets.resize_uninitialized(size_t(data->nodeCount) + 1);
    // Must go in job order, since the ranges follow node order and each node ends where the next
    // one starts.
    for (int32_t j = 0; j < data->jobCount; ++j)
    {
        const JobRange& range = data->ranges[j];
        const uint32_t base = uint32_t(output.entries.size());
        for (int32_t n = range.start; n < range.start + range.count; ++n)
        {
            const uint32_t value = data->offsets[size_t(n)];
            // The flag is split off before adding the base and put back after, so the sum cannot
            // disturb it.
            output.offsets[size_t(n)] = ((value & kNodeLightListOffsetMask) + base) | (value & kNodeLightListOtherGroupsBit);
        }
        const dynamic_array<NodeLightEntry>& list = data->entries[j];
        output.entries.insert(output.entries.end(), list.data(), list.size());
    }
    // The extra last value closes the range of the last node; it never carries the flag.
    output.offsets[size_t(data->nodeCount)] = uint32_t(output.entries.size());
    // The block came from placement new, so the destructor is called by hand before the memory is
    // returned. Nothing may touch data afterwards.
    data->~NodeLightListJobData();
    MemoryFree(data, kMemTempJobAlloc);
}
} // namespace

void CulledLightList::Append(int group, const CulledLight& light)
{
    if (group < 0 || group >= kCulledLightGroupCount)
        return;
    // Inserts at the end of the group, not of the array: with sizes 1, 0, 2 a new light of group 2
    // goes to index 3. Lights of later groups move up by one, so indices taken earlier can go
    // stale.
    lights.insert(lights.begin() + GroupStart(group) + groupSizes[group], light);
    if (light.light != nullptr)
        light.light->AddRef();
    ++groupSizes[group];
    ++total;
}

void CulledLightList::Clear()
{
    // Mirrors Append, which takes a reference only on a record that is not null. The records must
    // be released before the array that points to them is emptied.
    for (CulledLight& light : lights)
        if (light.light != nullptr)
            light.light->Release();
    lights.clear();
    std::fill(groupSizes, groupSizes + kCulledLightGroupCount, 0);
    total = 0;
    firstIsMainLight = false;
    directionalShadows = false;
    directionalMaskBit3 = false;
    localMaskBit3 = false;
}

// A group past the last one yields the sum of all sizes, and a negative one yields 0.
int32_t CulledLightList::GroupStart(int group) const
{
    int32_t start = 0;
    for (int g = 0; g < group && g < kCulledLightGroupCount; ++g)
        start += groupSizes[g];
    return start;
}

// The completion writes into this object's arrays, so they may not be destroyed while jobs are
// pending.
NodeLightLists::~NodeLightLists()
{
    Wait();
}

void NodeLightLists::Wait()
{
    if (fence.IsValid())
        WaitForJobGroup(fence);
}

const NodeLightEntry* NodeLightLists::GetNodeLights(size_t node, uint32_t& count, bool* otherGroups) const
{
    count = 0;
    if (otherGroups != nullptr)
        *otherGroups = false;
    // Reading a range needs two neighbouring offsets, so the extra last value is not a node of its
    // own. Offsets that were never filled also end here.
    if (node + 1 >= offsets.size())
        return nullptr;
    const uint32_t begin = offsets[node] & kNodeLightListOffsetMask;
    const uint32_t end = offsets[node + 1] & kNodeLightListOffsetMask;
    if (end < begin || end > entries.size())
        return nullptr;
    count = end - begin;
    if (otherGroups != nullptr)
        *otherGroups = (offsets[node] & kNodeLightListOtherGroupsBit) != 0;
    // For an empty range this pointer may be non-null, so callers must go by count.
    return entries.data() + begin;
}

void SetNodeLightListShaderQuery(NodeLightListShaderQuery* query)
{
    s_NodeLightShaderQuery = query;
}

float GetRenderModeImportanceBias(int32_t renderMode)
{
    static const float kBias[4] = {0.0f, 1000.0f, -1000.0f, 0.0f};
    // The mode comes from the light's stored data: others count as automatic.
    return renderMode >= 0 && renderMode < 4 ? kBias[renderMode] : 0.0f;
}

// Falls from 1 at the light to 1/26 at its range. Range 10 and distance 4 give 25 / 100 x 16 = 4,
// hence 0.2. The squared ranges must not be zero; ComputeLightImportance clamps its value first.
Vector4f LightAttenuation4(const Vector4f& rangesSquared, const Vector4f& distancesSquared)
{
    const Vector4f& r2 = rangesSquared;
    const Vector4f& d2 = distancesSquared;
    return Vector4f(1.0f / (1.0f + 25.0f / r2.x * d2.x), 1.0f / (1.0f + 25.0f / r2.y * d2.y),
                    1.0f / (1.0f + 25.0f / r2.z * d2.z), 1.0f / (1.0f + 25.0f / r2.w * d2.w));
}

float ComputeLightImportance(const CulledLight& visible, const RenderNode& node)
{
    const SharedLightData& light = *visible.light;
    float importance;
    if (light.m_Type == kLightDirectional)
        importance = visible.sortIntensity * (light.m_Shadows.m_Type != 0 ? 16.0f : 1.0f);
    else
    {
        // Distance is measured to the centre of the node's world box, so a large node may rank a
        // light low that touches its edge.
        const Vector3f delta = node.worldBounds.GetCenter() - light.GetPosition();
        const float d2 = delta.x * delta.x + delta.y * delta.y + delta.z * delta.z;
        const float range = light.GetEffectiveRange();
        // A light of range 0 would divide by zero: its reach is kept at
        // least 0.001.
        const float r2 = std::max(range * range, 1e-6f);
        importance = visible.sortIntensity * LightAttenuation4(Vector4f(r2, r2, r2, r2), Vector4f(d2, d2, d2, d2)).x;
    }
    return importance + GetRenderModeImportanceBias(visible.renderMode);
}

// Tests run from cheap to costly: baked and layer, then the two world boxes, then the cone's
// planes.
bool SpotLightMissesNode(const CulledLight& visible, const RenderNode& node)
{
    if (node.lightmapIndex < kSpecialLightmap && visible.baked != 0)
        return true;
    if (!LayerLit(visible, node))
        return true;
    if (!IntersectAABBAABB(visible.worldBounds, node.worldBounds))
        return true;
    const SharedLightData& light = *visible.light;
    const float range = light.GetEffectiveRange();
    // Keeps 0 < near < far for any range: range 0 gives 0.0001 and 0.0002, which the projection
    // can still divide by.
    const float nearPlane = std::max(range * 0.00001f, 0.0001f);
    const float farPlane = std::max(range, nearPlane + 0.0001f);
    Matrix4x4f projection;
    projection.SetPerspectiveCotan(light.spotCotangent, nearPlane, farPlane);
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    // Read from right to left: node space to world, to light, z mirrored because the light faces
    // +z, then projected. Planes taken from this product lie in the node's own space, which is why
    // they are tested against localBounds and not the world box.
    const Matrix4x4f toSpot = projection * flip * light.worldToLight * node.worldMatrix;
    Plane planes[6];
    ExtractProjectionPlanes(toSpot, planes);
    return !IntersectAABBPlaneBounds(node.localBounds, planes, 6);
}

void ScheduleNodeLightLists(int renderPath, const RenderNodeQueue& queue, const CulledLightList& lights,
                            NodeLightLists& output)
{
    const int32_t nodeCount = int32_t(queue.size());
    const int32_t lightCount = int32_t(lights.lights.size());
    if (nodeCount <= 0 || lightCount <= 0)
        return;
    // An earlier schedule on the same output may still be writing its arrays and using its fence.
    output.Wait();

    void* memory = MemoryAllocate(sizeof(NodeLightListJobData), alignof(NodeLightListJobData), kMemTempJobAlloc,
                                  kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    NodeLightListJobData* data = new (memory) NodeLightListJobData();
    data->queue = &queue;
    data->lights = &lights;
    data->output = &output;
    data->renderPath = renderPath;
    data->nodeCount = nodeCount;
    // One bit per node, rounded up to whole words: 33 nodes take 2 words. The words start at zero
    // because only set bits are written below.
    data->nodeBits.resize_initialized((size_t(nodeCount) + 31) / 32, 0u);
    data->offsets.resize_uninitialized(size_t(nodeCount));

    const bool fewRenderTargets = GetGraphicsCaps().maxMRTs <= 4;
    // lights[0] exists here, since an empty light list has already returned.
    const bool mainLightBaked = lights.firstIsMainLight && lights.lights[0].baked == 1;
    for (int32_t n = 0; n < nodeCount; ++n)
        if (NodeGetsList(fewRenderTargets, mainLightBaked, renderPath, queue[size_t(n)]))
            data->nodeBits[size_t(n) >> 5] |= 1u << (n & 31);

    // 64-bit, because nodes times lights can exceed 32 bits. For 3000 nodes and 13 lights: 39000
    // pairs, 78 units, 38 nodes per job.
    const int64_t pairs = int64_t(nodeCount) * int64_t(lightCount);
    const int64_t units = (pairs + kLightPairsPerUnit - 1) / kLightPairsPerUnit;
    const int32_t nodesPerJob = std::max<int32_t>(1, int32_t(int64_t(nodeCount) / std::max<int64_t>(units, 1)));
    data->jobCount = SplitJobRanges(data->ranges, nodeCount, nodesPerJob);
    // From here the completion owns data and may already have freed it, so nothing may read it
    // after this call.
    ScheduleParallelJob(output.fence, &NodeLightListJob, data, data->jobCount, &CombineNodeLightLists);
}
