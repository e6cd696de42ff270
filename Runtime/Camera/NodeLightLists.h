// Per camera and frame, the lights that can touch each render node, with
// their importance, most important first: the forward loop (and the forward
// objects of the deferred loops) take a node's per-object lights from here.
// The lists are built by jobs of the job system in units of 500 light-node
// pairs (at most 16 jobs) and combined by the group's completion; readers
// wait on the fence first.
//
// Also the visible-light list that light culling hands to the loops: the
// culled lights in five consecutive groups.
#pragma once

#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Threads/JobGroupHandle.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/Rectf.h"

#include <cstdint>

class RenderNodeQueue;
class SharedLightData;
class SharedMaterialData;
struct RenderNode;
namespace ShaderLab
{
class ParsedShader;
}

// One culled light as the render loops see it.
struct VisibleLight
{
    // Held by the list's owner for the frame.
    SharedLightData* light = nullptr;
    // -1: no shadow data.
    int32_t shadowIndex = -1;
    uint8_t castsShadows = 0;
    uint8_t drawn = 0;
    // 1: the light's contribution is in the lightmaps (lightmapped nodes
    // ignore it).
    uint8_t baked = 0;
    // The camera is inside the light's volume (both set: draw as a quad).
    uint8_t insideVolume[2] = {0, 0};
    uint32_t cullingMask = 0xFFFFFFFFu;
    AABB worldBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    int32_t renderMode = 0;
    Sphere boundingSphere = Sphere(Vector3f(0, 0, 0), 0.0f);
    float sortIntensity = 0.0f;
    // The light's screen rectangle (height as a fraction of the viewport).
    Rectf screenRect;
};

// The groups, in storage order.
enum VisibleLightGroup
{
    kVisibleLightsDirectional = 0,
    kVisibleLightsSpot = 1,
    kVisibleLightsPoint = 2,
    kVisibleLightsSpotOther = 3,
    kVisibleLightsPointOther = 4,
    kVisibleLightGroupCount = 5
};

struct VisibleLightList
{
    VisibleLightList() : lights(kMemRenderer) {}

    dynamic_array<VisibleLight> lights;
    int32_t groupSizes[kVisibleLightGroupCount] = {0, 0, 0, 0, 0};
    // The sum of the group sizes, which lights holds.
    int32_t total = 0;
    // Set when lights[0] is the frame's main light.
    bool firstIsMainLight = false;

    // Appends light at the end of group (groups must be filled in order).
    void Append(int group, const VisibleLight& light);
    // The first index of group.
    int32_t GroupStart(int group) const;
};

struct NodeLightEntry
{
    int32_t lightIndex;
    float importance;
};

enum : uint32_t
{
    // In an offset: the node received a light of the fourth or fifth group.
    kNodeLightListOtherGroupsBit = 0x80000000u,
    kNodeLightListOffsetMask = 0x7FFFFFFFu
};

struct NodeLightLists
{
    NodeLightLists() : entries(kMemRenderer), offsets(kMemRenderer) {}
    // Waits for the jobs still attached.
    ~NodeLightLists();
    NodeLightLists(const NodeLightLists&) = delete;
    NodeLightLists& operator=(const NodeLightLists&) = delete;

    // Completed when the lists below are final.
    JobGroupHandle fence;
    dynamic_array<NodeLightEntry> entries;
    // One value per node and one more (see kNodeLightListOffsetMask); empty
    // when nothing was scheduled.
    dynamic_array<uint32_t> offsets;

    // Waits for the fence. Any thread but the jobs'.
    void Wait();
    // The entries of node (after Wait): none for a node the offsets do not
    // cover.
    const NodeLightEntry* GetNodeLights(size_t node, uint32_t& count, bool* otherGroups = nullptr) const;
};

// The shader a node's material draws with, for the deferred paths' test of
// queue and deferred passes. Installed by the materials; unfilled (or null),
// a material counts as drawn forward.
typedef const ShaderLab::ParsedShader* NodeLightListShaderQuery(const SharedMaterialData* material);
void SetNodeLightListShaderQuery(NodeLightListShaderQuery* query);

// The two flag-word bits of a node that ask for per-object lights on the
// deferred paths (no renderer kind of this system sets them).
constexpr uint32_t kNodeLightListForwardFlagBits = (1u << 19) | (1u << 20);

// Schedules the jobs that fill output from the queue's nodes and the visible
// lights. Nothing is scheduled (and output stays as it is) when the queue or
// the light list is empty. The queue and the lights must stay unchanged
// until the fence completes. Main thread.
void ScheduleNodeLightLists(int renderPath, const RenderNodeQueue& queue, const VisibleLightList& lights,
                            NodeLightLists& output);

// How much a light matters to a node: the sort intensity (times 16 for a
// shadowed directional light), attenuated by distance for the other kinds,
// plus 1000 for an important light and minus 1000 for a not important one.
float ComputeLightImportance(const VisibleLight& light, const RenderNode& node);
// Whether a spot light (of the second or third group) misses node.
bool SpotLightMissesNode(const VisibleLight& light, const RenderNode& node);
