// The per-renderer-type update table: world matrices and bounds of renderers
// are not recomputed when a transform moves, but in one batched pass per
// renderer type for exactly the transforms whose changed bits are set (or on
// demand for one renderer). Each renderer kind registers its update function
// once, when its class is initialised; kinds that share the same functions
// share one transform-change system.
//
// Main thread only.
#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

#include <cstdint>

class Renderer;
class RendererScene;

// What an update pass hands to a type's update function: where renderers in
// the scene write their world bounds, and the frame being updated (-1 until
// the pass stores it).
struct RendererUpdateJobData
{
    AABB* sceneBounds;
    int32_t frame;
};

// The renderers of the changed transforms are refreshed: for each node, the
// renderers of the type on its game object compute their matrix and bounds.
typedef void RendererUpdateFunction(RendererUpdateJobData& data, const TransformNodeRef* nodes, uint32_t count,
                                    RendererType type);
typedef RendererUpdateJobData* RendererCreateJobDataFunction(RendererScene& scene, int32_t count);
typedef RendererUpdateJobData* RendererCreateJobDataExtraFunction(RendererScene& scene, int32_t count, void* extra);
typedef void RendererDestroyJobDataFunction(RendererUpdateJobData* data);
typedef void RendererFrameFunction(RendererScene& scene, int32_t frame);

class RendererUpdateManager
{
public:
    struct Entry
    {
        RendererFrameFunction* frameFunction = nullptr;
        TransformChangeSystemHandle system = kInvalidTransformChangeSystem;
        RendererCreateJobDataFunction* createJobData = nullptr;
        RendererCreateJobDataExtraFunction* createJobDataExtra = nullptr;
        RendererDestroyJobDataFunction* destroyJobData = nullptr;
        RendererUpdateFunction* update = nullptr;
        bool ownsSystem = false;
    };

    RendererUpdateManager() = default;
    // Unregisters the transform-change systems its entries own.
    ~RendererUpdateManager();
    RendererUpdateManager(const RendererUpdateManager&) = delete;
    RendererUpdateManager& operator=(const RendererUpdateManager&) = delete;

    // Stores the functions of a renderer type. A type whose functions equal
    // another entry's shares that entry's transform-change system; otherwise
    // it registers a system for kinds 0-3 (position, rotation, scale and the
    // renderers' own kind). A type past 11 is logged and ignored.
    void RegisterDispatchUpdate(RendererType type, RendererUpdateFunction* update,
                                RendererCreateJobDataFunction* create, RendererCreateJobDataExtraFunction* createExtra,
                                RendererDestroyJobDataFunction* destroy);
    // The same, under the other name its callers know it by.
    void RegisterRendererTransformHandlers(RendererType type, RendererUpdateFunction* update,
                                           RendererCreateJobDataFunction* create,
                                           RendererCreateJobDataExtraFunction* createExtra,
                                           RendererDestroyJobDataFunction* destroy)
    {
        RegisterDispatchUpdate(type, update, create, createExtra, destroy);
    }
    void SetFrameFunction(RendererType type, RendererFrameFunction* function);

    void RunFrameCallbacks(RendererScene& scene);
    // Refreshes every renderer whose transform changed, type by type, then,
    // once per step of the frame counter, the scene's previous matrices.
    void UpdateAll(RendererScene& scene);
    // Brings one renderer's cached matrix and bounds up to date; nothing when
    // they are current.
    void UpdateSingleRenderer(Renderer& renderer, RendererScene& scene);

    // The renderer's transform joins (or leaves) its type's system.
    void SetTransformInterested(Renderer& renderer, bool interested);
    // Marks the renderer's transform changed for the renderer systems.
    void MarkTransformDirty(Renderer& renderer);

    const Entry& GetEntry(RendererType type) const { return m_Entries[type]; }
    uint64_t GetCombinedMask() const { return m_CombinedMask; }
    int32_t GetFrameCounter() const { return m_FrameCounter; }
    // The player loop steps it before each frame's rendering.
    void AdvanceFrameCounter() { ++m_FrameCounter; }

    // The job-data functions every renderer kind registers.
    static RendererUpdateJobData* CreateJobData(RendererScene& scene, int32_t count);
    static RendererUpdateJobData* CreateJobDataExtra(RendererScene& scene, int32_t count, void* extra);
    static void DestroyJobData(RendererUpdateJobData* data);

private:
    Entry m_Entries[kRendererTypeCount];
    uint64_t m_CombinedMask = 0;
    int32_t m_LastMaintainedFrame = 0;
    int32_t m_FrameCounter = 0;
};

// The one manager (made at start-up, destroyed at shut-down; made on first
// use when asked for earlier). Main thread.
RendererUpdateManager& GetRendererUpdateManager();
// The table under its other name.
typedef RendererUpdateManager RendererTypeHooks;

// The common part of a type's update: the renderer's drawing transform gives
// the world matrix, the local bounds give the world bounds (also written to
// the renderer's scene slot when it is registered), for frame data.frame.
void UpdateRendererTransformInfo(Renderer& renderer, const AABB& localBounds, RendererUpdateJobData& data);
