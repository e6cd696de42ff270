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

#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Threads/JobGroupHandle.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>

class RenderNodeQueue;
class SharedMaterialData;
struct RenderNode;
namespace ShaderLab
{
class ParsedShader;
}

// One light as one camera's culling sees it: what the render loops, the
// per-object light assignment and the shadow code read of it, copied from its
// record when the camera culled, and the record itself (the list that holds
// the light keeps one reference on it).
struct CulledLight
{
    SharedLightData* light = nullptr;
    int32_t probeOcclusionLightIndex = -1;
    int32_t occlusionMaskChannel = -1;
    int32_t lightmappingMask = 0;
    // Index in the cull results' shadowed lights; -1: no shadow data.
    int32_t shadowIndex = -1;
    // Casts shadows the camera can see.
    uint8_t castsShadows = 0;
    // The light's volume reaches the view.
    uint8_t visible = 1;
    uint8_t drawn = 0;
    // 1: the light's contribution is in the lightmaps (lightmapped nodes
    // ignore it).
    uint8_t baked = 0;
    // The light's volume crosses the near and the far plane (local lights;
    // both set: draw as a quad).
    uint8_t insideVolume[2] = {0, 0};
    int32_t bakeMode = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    // The world-space box of the light's volume.
    AABB worldBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // In viewport units (0..1); the second one for a second eye, filled only
    // with hasSecondRect.
    Rectf screenRect = Rectf(0, 0, 1, 1);
    Rectf secondScreenRect = Rectf(0, 0, 0, 0);
    uint8_t hasSecondRect = 0;
    uint8_t hasCookie = 0;
    LightTextureInfo cookieTexture;
    int32_t renderMode = 0;
    int32_t type = 1;
    Sphere boundingSphere = Sphere(Vector3f(0, 0, 0), 0.0f);
    Vector3f position = Vector3f(0, 0, 0);
    // The area range for area lights, else the range (local lights).
    float range = 0.0f;
    // Intensity times the luminance of the authored colour.
    float sortIntensity = 0.0f;
    uint8_t offScreen = 0;
    // 1, or how far into the light's outer sphere the view reaches.
    float fade = 1.0f;
};

// The groups, in storage order.
enum CulledLightGroup
{
    kCulledLightsDirectional = 0,
    kCulledLightsSpot = 1,
    kCulledLightsPoint = 2,
    kCulledLightsSpotOther = 3,
    kCulledLightsPointOther = 4,
    kCulledLightGroupCount = 5
};

// One camera's culled lights in their five groups. The list holds one
// reference on each light's record from Append until Clear (or its end).
struct CulledLightList
{
    CulledLightList() : lights(kMemRenderer) {}
    ~CulledLightList() { Clear(); }
    CulledLightList(const CulledLightList&) = delete;
    CulledLightList& operator=(const CulledLightList&) = delete;

    dynamic_array<CulledLight> lights;
    int32_t groupSizes[kCulledLightGroupCount] = {0, 0, 0, 0, 0};
    // The sum of the group sizes, which lights holds.
    int32_t total = 0;
    // Set when lights[0] is the frame's main light.
    bool firstIsMainLight = false;
    // Some directional light has shadows.
    bool directionalShadows = false;
    // Some directional, and some visible local, record has bit 3 of its
    // lightmapping mask set.
    bool directionalMaskBit3 = false;
    bool localMaskBit3 = false;

    // Appends light at the end of group (groups must be filled in order),
    // taking a reference on its record.
    void Append(int group, const CulledLight& light);
    // The first index of group.
    int32_t GroupStart(int group) const;
    // Releases every record and empties the list and its flags.
    void Clear();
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
void ScheduleNodeLightLists(int renderPath, const RenderNodeQueue& queue, const CulledLightList& lights,
                            NodeLightLists& output);

// How much a light matters to a node: the sort intensity (times 16 for a
// shadowed directional light), attenuated by distance for the other kinds,
// plus 1000 for an important light and minus 1000 for a not important one.
float ComputeLightImportance(const CulledLight& light, const RenderNode& node);
// The ranking's bias by render mode: 0 automatic 0, 1 always per pixel
// +1000, 2 always per vertex -1000, 3 (and any other value) 0.
float GetRenderModeImportanceBias(int32_t renderMode);
// Four lanes at once: 1 / (1 + (25 / r^2) x d^2).
Vector4f LightAttenuation4(const Vector4f& rangesSquared, const Vector4f& distancesSquared);
// Whether a spot light (of the second or third group) misses node.
bool SpotLightMissesNode(const CulledLight& light, const RenderNode& node);
