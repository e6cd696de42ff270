// Level-of-detail groups: the renderers of an object split into detail
// levels, each used while the object's screen-relative height stays above
// the level's threshold; beyond the last level the group is culled.
//
// The manager keeps one compact record per group slot (slot 0 is the slot of
// no group) and, for every camera that culls, one mask byte (bit i: level i
// is drawn; the bit above the last level: culled) and one fade value per
// slot. Culling draws a renderer only when its own level mask shares a bit
// with its group's mask; LODFadeValue turns both masks and the fade into the
// shader's fade value. Main thread.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

class Renderer;
class Transform;

constexpr int kMaximumLODLevels = 8;

enum LODFadeMode : int32_t
{
    kLODFadeModeNone = 0,
    kLODFadeModeCrossFade = 1,
    // Percentage fade toward the next level.
    kLODFadeModePercentage = 2
};

// The fade flags of a group record's levels. A flag that is none of these
// and not 0 is a positive float stored by its bits: the width of a distance
// fade band.
enum LODFadeFlag : uint32_t
{
    kLODFadeFlagNone = 0,
    kLODFadeFlagPercentage = 0x80000000u,
    kLODFadeFlagAnimated = 0x80000001u,
    // An animated cross-fade level beyond the first fading one.
    kLODFadeFlagAnimatedNext = 0x80000003u
};

struct LODGroupLevel
{
    // The screen-relative height below which the next level takes over.
    float screenRelativeHeight = 0.0f;
    float fadeTransitionWidth = 0.0f;
    dynamic_array<InstanceID> renderers;
};

// What the manager reads from a LOD group. The owner of the group fills it,
// adds it to the manager (which gives it a slot) and removes it before
// freeing it.
class LODGroup
{
public:
    InstanceID instanceID = kInstanceIDNone;
    // The transform the group follows; null keeps the reference point and
    // size as given (world space).
    Transform* transform = nullptr;
    Vector3f localReferencePoint = Vector3f(0, 0, 0);
    float size = 1.0f;
    int32_t fadeMode = kLODFadeModeNone;
    uint8_t animateCrossFading = 0;
    // At most kMaximumLODLevels are used.
    dynamic_array<LODGroupLevel> levels;
    // The group's slot; 0 while it has none.
    int32_t lodGroupIndex = 0;
    // The renderers that name this group.
    dynamic_array<Renderer*> cachedRenderers;

    // The group's slot and the levels that list renderer (bit i: level i).
    void GetLODGroupIndexAndMask(InstanceID renderer, uint32_t& index, uint32_t& mask) const;
    // Removes the first entry equal to renderer, moving the last into its
    // place.
    void RemoveFromCachedRenderers(Renderer* renderer);
};

// One group slot, as the masks are computed from it.
struct LODGroupData
{
    Vector3f worldReferencePoint = Vector3f(0, 0, 0);
    float worldSize = 0.0f;
    float maxDistance = 0.0f;
    int32_t lodCount = 0;
    float distances[kMaximumLODLevels] = {};
    uint32_t fadeFlags[kMaximumLODLevels] = {};
    LODGroup* lodGroup = nullptr;
    // 0 = not forced.
    uint8_t forceLODMask = 0;
};

class LODGroupManager
{
public:
    // One zeroed slot; registers the two transform-change systems.
    LODGroupManager();
    // Frees the camera states and unregisters the systems.
    ~LODGroupManager();
    LODGroupManager(const LODGroupManager&) = delete;
    LODGroupManager& operator=(const LODGroupManager&) = delete;

    // Gives group a new slot (every camera state grows by one zeroed entry),
    // computes its parameters from its transform and watches the transform.
    int32_t AddLODGroup(LODGroup& group);
    // Frees group's slot; the last slot's group moves into it (and learns its
    // new index).
    void RemoveLODGroup(LODGroup& group);

    // Recomputes a slot's distances and fade flags from the group's levels.
    void UpdateLODGroupParameters(int32_t slot, LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    // Recomputes the groups whose transforms changed; every camera cull calls
    // it first.
    void UpdateDirtyGroups();
    // The camera's masks, fades and their count (the slot count), computed
    // afresh when more than 0.001 s of real time passed since its last
    // computation (and on its first).
    LODDataArray CalculateCameraLODData(InstanceID camera, const LODParameters& parameters, float deltaTime);
    void RemoveCameraLODData(InstanceID camera);
    // Drops the camera states idle for longer than the fade duration.
    void GarbageCollectCameraLODData();

    void SetLODBias(float bias) { m_LODBias = bias; }
    float GetLODBias() const { return m_LODBias; }
    void SetMaximumLODLevel(int32_t level) { m_MaximumLODLevel = level; }
    int32_t GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetFadeDuration(float seconds) { m_FadeDuration = seconds; }
    float GetFadeDuration() const { return m_FadeDuration; }
    // A mask drawn whatever the distance (0 = not forced).
    void SetForceLODMask(int32_t slot, uint8_t mask);

    size_t GetLODGroupSlotCount() const { return m_Groups.size(); }
    const LODGroupData& GetLODGroupData(int32_t slot) const { return m_Groups[size_t(slot)]; }
    size_t GetCameraStateCount() const { return m_CameraStates.size(); }
    int32_t GetManagerIndex() const { return m_ManagerIndex; }

    // One group's mask and fade for relative distance d, maximum level m
    // (with its bit) and fade step t.
    static void CalculateGroupMask(const LODGroupData& group, int32_t m, uint32_t maximumBit, uint8_t& mask, float& fade,
                                   float d, float t);
    // The animated cross-fade into the level of bit b; false when it declines.
    static bool UpdateAnimatedCrossFade(uint32_t flag, uint32_t b, uint8_t& mask, float& fade, float t);

private:
    struct CameraLODData
    {
        InstanceID camera;
        double lastComputation;
        bool computed;
        dynamic_array<uint8_t> masks;
        dynamic_array<float> fades;
    };

    void CalculateLODMasks(const LODParameters& parameters, uint8_t* masks, float* fades, float deltaTime) const;
    void SetTransformInterest(LODGroup& group, bool interested);
    void DestroyCameraState(size_t index);

    int32_t m_ManagerIndex;
    dynamic_array<LODGroupData> m_Groups;
    float m_LODBias;
    int32_t m_MaximumLODLevel;
    float m_FadeDuration;
    dynamic_array<CameraLODData*> m_CameraStates;
    TransformChangeSystemHandle m_ReferencePointSystem;
    TransformChangeSystemHandle m_FullUpdateSystem;
};

// The manager, or null before the runtime initialisation and after its
// clean-up. Main thread.
LODGroupManager* GetLODGroupManager();
// The managers that culling asks, in order (this system has one).
const dynamic_array<LODGroupManager*>& GetLODGroupManagers();

// The shader's LOD fade value of a renderer with level mask rendererMask in
// a group drawn with groupMask and fade: -fade for a single level still
// fading in or out, 0 outside a cross-fade, and during a cross-fade between
// two levels the fade (kept off 0, 0.5 and 1) for the finer level and one
// minus it for the coarser.
float LODFadeValue(uint32_t rendererMask, uint32_t groupMask, float fade);
