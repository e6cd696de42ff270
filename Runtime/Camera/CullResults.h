// The record a camera culls into and renders from: the handles of its
// culling jobs, the temporary index buffers those jobs write, the per-type
// visible lists, the shadow-culling records of the shadowed lights, the
// culling parameters, and the render data that every render loop of the
// camera shares, built once on first request.
//
// Main thread. The culling jobs write only the index buffers and records
// handed to them; every reader waits for the matching handle first, and the
// destructor waits for every job before it frees anything.
#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/Camera/NodeLightLists.h"
#include "Runtime/Camera/ProbeVolumeRecord.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/ReflectionProbeContext.h"
#include "Runtime/Camera/SceneCullingFilters.h"
#include "Runtime/Threads/JobGroupHandle.h"
#include "Runtime/Utilities/DynamicArray.h"

#include "Runtime/Shaders/ShaderTags.h"

#include <atomic>
#include <cstdint>

// Indices written by a culling job: capacity entries under the temporary-job
// label, 16-byte aligned, of which size are used.
struct CullingIndexBuffer
{
    int32_t* data = nullptr;
    uint32_t size = 0;
    uint32_t capacity = 0;

    IndexList AsList() { return IndexList(data, int32_t(size), int32_t(capacity)); }
};

// Allocates count indices (size 0). When the memory cannot be had the buffer
// stays empty (null, capacity 0) after the memory manager's report, and the
// result is false.
bool AllocateCullingIndexBuffer(CullingIndexBuffer& buffer, uint32_t count);
// Frees the data; the buffer becomes empty.
void FreeCullingIndexBuffer(CullingIndexBuffer& buffer);

// The sources of one culling pass: the static and dynamic renderers of the
// scene, the intermediate renderers, and two sources of other modules.
constexpr int kCullingSourceCount = 5;
bool AllocateSceneIndexBuffers(const uint32_t counts[kCullingSourceCount], CullingIndexBuffer buffers[kCullingSourceCount]);

// One shadowed light's culling: its casters by source and its own job.
struct ShadowCullingRecord
{
    CullingIndexBuffer buffers[kCullingSourceCount];
    // Set when the optional culling interface provided the fifth list.
    bool interfaceProvidedGeneralList = false;
    JobGroupHandle job;
    // The light's index in the camera's culled lights, the bounds of its
    // casters (inverted while none) and the scene parameters with the
    // light's caster planes.
    int32_t lightIndex = -1;
    MinMaxAABB casterBounds;
    SceneCullingParameters cullingParameters;
};
// The four source lists and, unless the interface provided it, a fifth one
// for generalCount entries.
bool AllocateShadowIndexBuffers(ShadowCullingRecord& record, const uint32_t counts[4], uint32_t generalCount);

// What every render loop of one camera render reads. Reference counted
// (atomically); the last release waits for its job and frees it.
class Shader;

class SharedRenderData
{
public:
    // The render nodes of the visible renderers of the scene and of the
    // intermediate renderers, prepared once.
    RenderNodeQueue nodeQueue;
    // The per-type visible lists (see CullResults::GetVisibleList).
    dynamic_array<int32_t> visibleRenderers[kRendererTypeCount];
    // Per published reflection probe, whether the camera sees it.
    dynamic_array<uint8_t> reflectionProbeVisible;
    // The reflection-probe manager's probes and default record as they were
    // when the data was built, for the render loops and their jobs.
    ReflectionProbeContext reflectionProbes;
    // The proxy-volume records as they were then; the nodes' volume indices
    // point into them.
    dynamic_array<ProbeVolumeRecord> probeVolumes;
    JobGroupHandle job;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one destroys the data.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    static SharedRenderData* Create();

private:
    SharedRenderData();
    ~SharedRenderData();

    std::atomic<int32_t> m_RefCount;
};

// Marks, per reflection probe, whether the camera sees it: a probe whose
// culling mask shares no bit with the camera's is not seen, the others when
// their bounds meet the camera's culling planes.
void CullReflectionProbes(const CullingParameters& camera, const AABB* probeBounds, const uint32_t* probeCullingMasks,
                          size_t count, uint8_t* visible);

class CullResults
{
public:
    // The first visible list is the further one; lists 1.. are per type.
    static constexpr int kVisibleListCount = 1 + kRendererTypeCount;
    static constexpr int kJobCount = 4;

    CullResults();
    // Waits for every job, releases the shared render data, frees every
    // index buffer, then the lists.
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    // Waits for every job still attached: the second of the four, the first,
    // the further lists' job, the third, the fourth, then each shadow-culling
    // record's (the record count read again after each wait).
    void WaitForJobs();
    // Creates the shared render data on the first call (its node lists from
    // the visible lists, once the light-culling job is done) and returns it;
    // the same pointer afterwards.
    SharedRenderData* GetSharedRenderData();
    // Drops this record's reference on the shared data.
    void ReleaseSharedRenderData();
    // At the start of culling: without an optional culling interface (never
    // here) the optional output is marked as not filled.
    void PrepareOptionalCullingOutput();

    // The visible list of renderer type t (0..11), filled only for types
    // with callbacks. Each entry is a position in the combined culling
    // sources: a scene node index (static and dynamic nodes as in the whole
    // node array), or the renderer scene's node count plus the index of an
    // intermediate renderer.
    dynamic_array<int32_t>& GetVisibleList(int type) { return visibleLists[1 + type]; }
    // The visible renderers that want "OnWillRenderObject" (same positions).
    dynamic_array<int32_t>& GetWillRenderObjectList() { return visibleLists[0]; }

    JobGroupHandle jobs[kJobCount];
    CullingIndexBuffer optionalOutput;
    bool optionalOutputFilled = false;
    dynamic_array<int32_t> visibleLists[kVisibleListCount];
    // The lights' index lists and the shadowed lights' culling records.
    dynamic_array<int32_t> lightIndexLists;
    dynamic_array<ShadowCullingRecord> shadowCullingRecords;
    SceneCullingParameters sceneCullingParameters;
    ShadowCullData shadowCullData;
    // The scene culling's own buffers and the general one.
    CullingIndexBuffer sceneBuffers[kCullingSourceCount];
    CullingIndexBuffer generalBuffer;
    JobGroupHandle furtherListsJob;

    // What the camera's culling leaves besides the lists.
    CameraCullingParameters cameraCullingParameters;
    int32_t renderingPath = 0;
    uint8_t shadowsWanted = 0;
    uint8_t stereo = 0;
    uint8_t lightmapFlag = 0;
    // The active lights the camera sees, for the render loops.
    CulledLightList visibleLights;
    uint8_t hasVisibleLights = 0;
    uint8_t hasShadowCasters = 0;
    uint32_t lightingWords[2] = {0, 0};
    const void* occlusionData = nullptr;
    // One level-of-detail state per group manager (this system has one).
    LODDataArray lodData;
    Shader* replacementShader = nullptr;
    ShaderTagID replacementTag = kInvalidShaderTagID;
    // Set last by a culling that ran to its end: a recursive or refused
    // cull leaves it clear, and nothing renders from such results.
    bool isValid = false;

    // How often the shared render data was built (for the checks that it
    // is built once).
    int32_t sharedRenderDataBuilds = 0;

private:
    SharedRenderData* m_SharedRenderData = nullptr;
};
