/*
 * Decides for each camera which levels of every LOD group are drawn and how far a fade between two
 * levels has come. Groups lie in a dense array whose slot 0 is a placeholder, and each camera's
 * mask and fade arrays run parallel to it, so adding or removing a group must change all of them
 * together. Level heights are turned into distances once, and UpdateDirtyGroups refreshes them
 * after transforms change; it has to run before the masks are calculated for them to see the new
 * positions. CalculateCameraLODData then fills a camera's arrays, and LODFadeValue turns a group's
 * entry into one renderer's fade.
 */
#include "Runtime/Camera/LODGroupManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RuntimeLifetimeStatic.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
RuntimeLifetimeStatic<LODGroupManager> s_LODGroupManagerInstance("Camera", "LODGroupManager",
                                                                 kRuntimeLifetimeCreateAtInitialize, 0, kMemRenderer, 16);

// A function-local static is built on first use, so the list exists when the first manager's
// constructor adds itself, whatever the order of static initialization.
dynamic_array<LODGroupManager*>& LODGroupManagerList()
{
    static dynamic_array<LODGroupManager*> s_Managers(kMemRenderer);
    return s_Managers;
}

// Interest in world position and rotation: the reference point moves.
constexpr uint64_t kLODReferencePointKinds = 3;
// Interest in world scale: the size changes too.
constexpr uint64_t kLODFullUpdateKinds = 4;

// A camera recomputes its masks at most this often (seconds of real time).
constexpr double kLODRecomputeInterval = 0.001;

// Installed as a plain function pointer, so it looks the manager up at each call and does nothing
// while there is none.
void LODApplyBias(float bias)
{
    if (LODGroupManager* manager = GetLODGroupManager())
        manager->SetLODBias(bias);
}

void LODApplyMaximumLevel(int32_t level)
{
    if (LODGroupManager* manager = GetLODGroupManager())
        manager->SetMaximumLODLevel(level);
}

// A destroyed camera's state goes with it.
void LODRemoveDestroyedCamera(const Camera& camera)
{
    if (LODGroupManager* manager = GetLODGroupManager())
        manager->RemoveCameraLODData(camera.GetInstanceID());
}

// Fade widths share a 32-bit field with the fade marks. Copying the bytes reads the bits as a
// float without breaking the aliasing rules, which a pointer cast would.
float LODFloatFromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

uint32_t LODBitsFromFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Gives the factor for a group's size under uneven or mirrored scale: (-3, 1, 2) yields 3, never a
// negative size.
float LODLargestAbsComponent(const Vector3f& v)
{
    return std::max(std::max(std::fabs(v.x), std::fabs(v.y)), std::fabs(v.z));
}
} // namespace

LODGroupManager* GetLODGroupManager()
{
    return s_LODGroupManagerInstance.Get();
}

const dynamic_array<LODGroupManager*>& GetLODGroupManagers()
{
    return LODGroupManagerList();
}

void LODGroup::GetLODGroupIndexAndMask(InstanceID renderer, uint32_t& index, uint32_t& mask) const
{
    // Bit i stands for level i, so a renderer listed in levels 0 and 2 gets mask 5. A renderer in
    // no level gets 0, and levels past the maximum are ignored.
    index = uint32_t(lodGroupIndex);
    mask = 0;
    const size_t count = std::min(levels.size(), size_t(kMaximumLODLevels));
    for (size_t i = 0; i < count; ++i)
        for (InstanceID id : levels[i].renderers)
            if (id == renderer)
            {
                mask |= 1u << i;
                break;
            }
}

void LODGroup::RemoveFromCachedRenderers(Renderer* renderer)
{
    // The last entry fills the gap, so the order of the cache is not kept. The first match ends
    // the search, and an absent renderer changes nothing.
    for (size_t i = 0; i < cachedRenderers.size(); ++i)
        if (cachedRenderers[i] == renderer)
        {
            cachedRenderers[i] = cachedRenderers.back();
            cachedRenderers.pop_back();
            return;
        }
}

LODGroupManager::LODGroupManager()
    : m_ManagerIndex(int32_t(LODGroupManagerList().size()))
    , m_Groups(kMemRenderer)
    , m_LODBias(1.0f)
    , m_MaximumLODLevel(0)
    , m_FadeDuration(0.5f)
    , m_CameraStates(kMemRenderer)
{
    // Occupies slot 0, so an index of 0 on a group can mean that it is in no manager. Loops over
    // the groups start at 1 for this reason.
    m_Groups.emplace_back();
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    // Two separate systems let a group that merely moved get a new reference point, while a change
    // of scale recomputes its distances too.
    m_ReferencePointSystem = dispatch.RegisterSystem(kLODReferencePointKinds);
    m_FullUpdateSystem = dispatch.RegisterSystem(kLODFullUpdateKinds);
    LODGroupManagerList().push_back(this);

    // The quality level's bias and maximum level reach the manager.
    QualitySettingsApplyHooks hooks = GetQualitySettingsApplyHooks();
    // The hooks are read, changed and written back as a whole, so entries set by others stay in
    // place; the camera hooks below are treated the same way.
    hooks.setLODBias = &LODApplyBias;
    hooks.setMaximumLODLevel = &LODApplyMaximumLevel;
    SetQualitySettingsApplyHooks(hooks);

    CameraHooks cameraHooks = GetCameraHooks();
    cameraHooks.removeCameraLODData = &LODRemoveDestroyedCamera;
    SetCameraHooks(&cameraHooks);
}

LODGroupManager::~LODGroupManager()
{
    // Clears the hook just when it is still this one and no other manager remains. The size is
    // compared with 1 because this manager leaves the list further down.
    if (GetCameraHooks().removeCameraLODData == &LODRemoveDestroyedCamera && LODGroupManagerList().size() == 1)
    {
        CameraHooks cameraHooks = GetCameraHooks();
        cameraHooks.removeCameraLODData = nullptr;
        SetCameraHooks(&cameraHooks);
    }
    while (!m_CameraStates.empty())
        DestroyCameraState(m_CameraStates.size() - 1);
    dynamic_array<LODGroupManager*>& list = LODGroupManagerList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == this)
        {
            list.erase(list.begin() + i);
            break;
        }
    // Groups can outlive the manager. Resetting their index to 0 keeps them from naming slots that
    // no longer exist.
    for (size_t slot = 1; slot < m_Groups.size(); ++slot)
        if (m_Groups[slot].lodGroup != nullptr)
            m_Groups[slot].lodGroup->lodGroupIndex = 0;
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    dispatch.UnregisterSystem(m_ReferencePointSystem);
    dispatch.UnregisterSystem(m_FullUpdateSystem);
}

// Switches both systems together for the group's transform node. A group without a transform, or
// whose transform is in no hierarchy, is skipped and gets no change reports.
void LODGroupManager::SetTransformInterest(LODGroup& group, bool interested)
{
    if (group.transform == nullptr)
        return;
    TransformNodeRef node = group.transform->GetTransformAccess();
    if (node.hierarchy == nullptr)
        return;
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    dispatch.SetSystemInterested(*node.hierarchy, node.nodeIndex, m_ReferencePointSystem, interested);
    dispatch.SetSystemInterested(*node.hierarchy, node.nodeIndex, m_FullUpdateSystem, interested);
}

int32_t LODGroupManager::AddLODGroup(LODGroup& group)
{
    // Adding a group twice returns its present slot. The index alone isn't enough: the slot must
    // also point back at this group, since the index may be stale or come from another manager.
    if (group.lodGroupIndex > 0 && size_t(group.lodGroupIndex) < m_Groups.size() &&
        m_Groups[size_t(group.lodGroupIndex)].lodGroup == &group)
        return group.lodGroupIndex;
    const int32_t slot = int32_t(m_Groups.size());
    m_Groups.emplace_back();
    // Every camera's arrays grow along with the groups. Mask 0 means the new group is not drawn
    // for an existing camera until its masks are next recalculated.
    for (CameraLODData* state : m_CameraStates)
    {
        state->masks.push_back(0);
        state->fades.push_back(0.0f);
    }
    group.lodGroupIndex = slot;
    // Without a transform, the local point and size are taken as world values.
    Vector3f reference = group.localReferencePoint;
    float worldSize = group.size;
    if (group.transform != nullptr)
    {
        reference = group.transform->TransformPoint(group.localReferencePoint);
        worldSize = group.size * LODLargestAbsComponent(group.transform->GetLossyScale());
    }
    UpdateLODGroupParameters(slot, group, reference, worldSize);
    SetTransformInterest(group, true);
    return slot;
}

void LODGroupManager::RemoveLODGroup(LODGroup& group)
{
    const int32_t slot = group.lodGroupIndex;
    // A group that isn't in this manager, or was removed before, is left alone.
    if (slot <= 0 || size_t(slot) >= m_Groups.size() || m_Groups[size_t(slot)].lodGroup != &group)
        return;
    SetTransformInterest(group, false);
    const size_t last = m_Groups.size() - 1;
    if (size_t(slot) != last)
    {
        // The last group moves into the gap and must learn its new index. Removing slot 2 of slots
        // 1 to 4 puts the group of slot 4 into slot 2.
        m_Groups[size_t(slot)] = m_Groups[last];
        if (m_Groups[size_t(slot)].lodGroup != nullptr)
            m_Groups[size_t(slot)].lodGroup->lodGroupIndex = slot;
    }
    m_Groups.pop_back();
    for (CameraLODData* state : m_CameraStates)
    {
        // The same move for each camera, so the moved group keeps its mask and any running fade.
        // When the removed slot is the last, it copies onto itself and is then popped.
        state->masks[size_t(slot)] = state->masks[last];
        state->fades[size_t(slot)] = state->fades[last];
        state->masks.pop_back();
        state->fades.pop_back();
    }
    group.lodGroupIndex = 0;
}

// A mask other than 0 overrides the distances from the next calculation on; 0 hands the choice
// back to them.
void LODGroupManager::SetForceLODMask(int32_t slot, uint8_t mask)
{
    if (slot > 0 && size_t(slot) < m_Groups.size())
        m_Groups[size_t(slot)].forceLODMask = mask;
}

void LODGroupManager::UpdateLODGroupParameters(int32_t slot, LODGroup& group, const Vector3f& worldReferencePoint,
                                               float worldSize)
{
    if (slot <= 0 || size_t(slot) >= m_Groups.size())
        return;
    LODGroupData& data = m_Groups[size_t(slot)];
    data.worldReferencePoint = worldReferencePoint;
    data.worldSize = worldSize;
    data.lodGroup = &group;
    // Levels beyond the maximum are ignored, and the arrays are cleared whole below so that a
    // group with fewer levels than before keeps no old distances or flags.
    const int n = int(std::min(group.levels.size(), size_t(kMaximumLODLevels)));
    data.lodCount = n;
    data.maxDistance = 0.0f;
    std::fill(data.distances, data.distances + kMaximumLODLevels, 0.0f);
    std::fill(data.fadeFlags, data.fadeFlags + kMaximumLODLevels, 0u);

    // In percentage mode the last level is left out, as it has no next level to blend towards.
    // Three levels give 2, so levels 0 and 1 carry the percentage flag.
    const int percentageCount = group.fadeMode == kLODFadeModePercentage ? std::max(n - 1, 0) : 0;
    for (int i = 0; i < n; ++i)
    {
        const LODGroupLevel& level = group.levels[size_t(i)];
        // The distance at which the group has shrunk to the level's height: size 2 at height 0.5
        // gives 4. It is compared with a camera distance already scaled by field of view and bias,
        // not with raw world units.
        data.distances[i] = worldSize / level.screenRelativeHeight;
        data.fadeFlags[i] = kLODFadeFlagNone;
        data.maxDistance = std::max(data.maxDistance, data.distances[i]);
        // A size of almost 0 would give empty bands, so its levels switch without a fade. Written
        // as a negation, the test also catches NaN.
        if (!(std::fabs(worldSize) > 0.000001f))
            continue;
        if (i < percentageCount)
        {
            data.fadeFlags[i] = kLODFadeFlagPercentage;
            continue;
        }
        if (group.fadeMode == kLODFadeModeNone)
            continue;
        // Levels after percentageCount have a neighbour on the finer side they may fade in from.
        // In cross-fade mode the count is 0, so level 0 gets the plain flag and the later levels
        // the other one.
        if (group.animateCrossFading)
            data.fadeFlags[i] = i > percentageCount ? kLODFadeFlagAnimatedNext : kLODFadeFlagAnimated;
        if (i == kMaximumLODLevels - 1)
        {
            // The last level has no culled state to fade into.
            if (!level.renderers.empty())
            {
                char message[64];
                std::snprintf(message, sizeof(message), "Cross-fading from LOD%d to Culled is disabled.", i);
                LogString(message, __FILE__, __LINE__, kLogModeWarning, group.instanceID);
            }
            break;
        }
        if (group.animateCrossFading)
            continue;
        if (level.fadeTransitionWidth > 0.00001f)
        {
            // Level 0 has no finer neighbour, so its band is measured from a height of 1, the full
            // screen.
            const float previousHeight = i == 0 ? 1.0f : group.levels[size_t(i - 1)].screenRelativeHeight;
            // The band is the stretch before the level's end where it blends with the next. With
            // size 3, height 0.25, previous height 0.5 and width 0.5, the level ends at 12, the
            // blend starts at 3 / 0.375 = 8, and the band is 4.
            const float band =
                data.distances[i] -
                worldSize / (level.screenRelativeHeight +
                             level.fadeTransitionWidth * (previousHeight - level.screenRelativeHeight));
            // A positive float has its top bit clear, which is how CalculateGroupMask tells a
            // width from the fade marks. An empty band is stored as 0, meaning no fade.
            data.fadeFlags[i] = band > 0.0f ? LODBitsFromFloat(band) : 0u;
        }
    }
}

void LODGroupManager::UpdateDirtyGroups()
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    dynamic_array<TransformNodeRef> changed(kMemTempAlloc);
    // Pass 0 handles moves and pass 1 scale changes. A transform reported to both is updated
    // twice, the second time in full, with the same reference point.
    for (int pass = 0; pass < 2; ++pass)
    {
        const bool full = pass == 1;
        changed.clear();
        if (dispatch.GetChangedTransforms(full ? m_FullUpdateSystem : m_ReferencePointSystem, changed) == 0)
            continue;
        for (const TransformNodeRef& node : changed)
        {
            Transform* transform = node.hierarchy->owners[node.nodeIndex];
            if (transform == nullptr)
                continue;
            // Several groups may hang on one transform, so the search goes on after a match. The
            // cost is changed transforms times groups.
            for (size_t slot = 1; slot < m_Groups.size(); ++slot)
            {
                LODGroupData& data = m_Groups[slot];
                LODGroup* group = data.lodGroup;
                if (group == nullptr || group->transform != transform)
                    continue;
                const Vector3f reference = transform->TransformPoint(group->localReferencePoint);
                if (full)
                    UpdateLODGroupParameters(int32_t(slot), *group, reference,
                                             group->size * LODLargestAbsComponent(transform->GetLossyScale()));
                else
                    data.worldReferencePoint = reference;
            }
        }
    }
}

bool LODGroupManager::UpdateAnimatedCrossFade(uint32_t flag, uint32_t b, uint8_t& mask, float& fade, float t)
{
    // Advances a fade by t, where mask and fade hold the camera's previous state and b is the
    // wanted level's bit. In both directions fade is the finer level's weight. False means no fade
    // applies, and the caller switches at once, as it does for a step of 0 or NaN.
    if (!(t > 0.0f))
        return false;
    // For level 0 the finer bit would be 0, the same as a culled mask, so this branch depends on
    // the flag to keep it out.
    if (flag & 2u)
    {
        const uint32_t finer = b >> 1;
        if (mask == finer)
        {
            // Starts with both levels drawn and the finer one at full weight. Going from mask 1 to
            // level bit 2 with t = 0.25, the mask becomes 3 at fade 1, then 0.75, 0.5 and 0.25
            // follow, and at 0 the mask is 2.
            mask = uint8_t(b | finer);
            fade = 1.0f;
            return true;
        }
        if (mask == (b | finer))
        {
            fade -= t;
            if (!(fade > 0.0f))
            {
                mask = uint8_t(b);
                fade = 0.0f;
            }
            return true;
        }
    }
    // The highest bit has no coarser one left in an 8-bit mask.
    if (b == 0x80u)
        return false;
    // For the last level this is the culled bit CalculateGroupMask sets, so a group coming back
    // into range fades in by the same path.
    const uint32_t coarser = (b << 1) & 0xFFu;
    if (mask == coarser)
    {
        mask = uint8_t(b | coarser);
        fade = 0.0f;
        return true;
    }
    // This also catches a fade towards the coarser level whose target has switched back. It turns
    // round from its current value, so nothing jumps.
    if (mask == (b | coarser))
    {
        fade += t;
        if (fade >= 1.0f)
        {
            mask = uint8_t(b);
            fade = 0.0f;
        }
        return true;
    }
    // Neither neighbour matches: the mask already is b, or more than one level was skipped, as
    // from mask 1 to bit 4.
    return false;
}

void LODGroupManager::CalculateGroupMask(const LODGroupData& group, int32_t m, uint32_t maximumBit, uint8_t& mask,
                                         float& fade, float d, float t)
{
    if (group.forceLODMask != 0)
    {
        mask = group.forceLODMask;
        fade = 0.0f;
        return;
    }
    const int n = group.lodCount;
    // No level is left once the maximum level reaches the count, or the camera is past the
    // farthest distance. The negated comparison sends a NaN distance here as well.
    if (n <= m || !(d < group.maxDistance))
    {
        // The culled state takes the bit after the last level, so at most 7 levels leave room for
        // it in 8 bits.
        if (n >= 1 && n <= 7 && (group.fadeFlags[n - 1] & ~2u) == kLODFadeFlagAnimated)
        {
            // Fade the last level out into the culled state.
            const uint32_t culled = 1u << n;
            const uint32_t last = 1u << (n - 1);
            if (t > 0.0f && mask == last)
            {
                mask = uint8_t(last | culled);
                fade = 1.0f;
            }
            else if (t > 0.0f && mask == (last | culled))
            {
                fade -= t;
                if (!(fade > 0.0f))
                {
                    mask = uint8_t(culled);
                    fade = 0.0f;
                }
            }
            else
            {
                // The bit lies past the group's levels, so no renderer in them matches it and
                // nothing is drawn. Unlike 0, it lets UpdateAnimatedCrossFade fade the last level
                // in again.
                mask = uint8_t(culled);
                fade = 0.0f;
            }
        }
        else
        {
            mask = 0;
            fade = 0.0f;
        }
        return;
    }

    // The index and its bit start at the maximum level and move on together: with m = 1 the loop
    // begins at level 1 and bit 2, and level 0 is never chosen.
    const int first = std::max(m, 0);
    uint32_t b = maximumBit;
    for (int i = first; i < n; ++i, b <<= 1)
    {
        // The first level reaching beyond d wins. With distances 4 and 10, d = 5 picks level 1.
        if (!(group.distances[i] > d))
            continue;
        const uint32_t f = group.fadeFlags[i];
        if (f != 0 && (f & 0x80000000u) == 0)
        {
            const float width = LODFloatFromBits(f);
            // Inside the band both levels are drawn and fade falls towards 0 at the level's end:
            // distance 12, width 4 and d = 11 give 0.25. For the last level the second bit is the
            // culled state.
            if (group.distances[i] - d < width)
            {
                mask = uint8_t(b | (b << 1));
                fade = (group.distances[i] - d) / width;
            }
            else
            {
                mask = uint8_t(b);
                fade = 0.0f;
            }
        }
        else if (f == kLODFadeFlagPercentage)
        {
            // The fade is the position inside the level: between 4 and 10, d = 7 gives 0.5. Level
            // 0 starts at worldSize, where the group fills the screen. Nearer than that the fade
            // turns negative, which LODFadeValue treats as 0.
            const float previous = i > 0 ? group.distances[i - 1] : group.worldSize;
            mask = uint8_t(b);
            fade = (d - previous) / (group.distances[i] - previous);
        }
        else if ((f & ~2u) == kLODFadeFlagAnimated)
        {
            if (!UpdateAnimatedCrossFade(f, b, mask, fade, t))
            {
                mask = uint8_t(b);
                fade = 0.0f;
            }
        }
        else
        {
            mask = uint8_t(b);
            fade = 0.0f;
        }
        return;
    }
    // Reached when the levels still allowed all end before d although a finer, excluded one
    // extends further.
    mask = 0;
    fade = 0.0f;
}

void LODGroupManager::CalculateLODMasks(const LODParameters& parameters, uint8_t* masks, float* fades,
                                        float deltaTime) const
{
    const float s = parameters.isOrthographic ? parameters.orthoSize
                                              : std::tan(parameters.fieldOfView * 0.5f * 3.14159265358979f / 180.0f);
    // Brings a camera's distance into the units of the level distances. At 90 degrees and bias 1
    // the scale is 2, so 5 units away counts as 10. A bias of 2 halves that, and finer levels last
    // longer.
    const float scale = 2.0f * s / m_LODBias;
    // The share of a whole fade this frame covers: 0.1 s of a 0.5 s fade is 0.2.
    const float step = deltaTime / m_FadeDuration;
    const int32_t maximumLevel = std::max(m_MaximumLODLevel, 0);
    const uint32_t maximumBit = 1u << std::min(maximumLevel, 7);
    for (size_t slot = 1; slot < m_Groups.size(); ++slot)
    {
        const LODGroupData& group = m_Groups[slot];
        // Under an orthographic camera size on screen doesn't depend on distance, so every group
        // gets the same value.
        const float d = parameters.isOrthographic
                            ? scale
                            : scale * Magnitude(parameters.cameraPosition - group.worldReferencePoint);
        CalculateGroupMask(group, maximumLevel, maximumBit, masks[slot], fades[slot], d, step);
    }
}

LODDataArray LODGroupManager::CalculateCameraLODData(InstanceID camera, const LODParameters& parameters,
                                                     float deltaTime)
{
    // Returns the camera's masks and fades, creating its state at the first call. The state is
    // what carries an animated fade from one frame to the next.
    CameraLODData* state = nullptr;
    for (CameraLODData* candidate : m_CameraStates)
        if (candidate->camera == camera)
        {
            state = candidate;
            break;
        }
    if (state == nullptr)
    {
        void* memory = MemoryAllocate(sizeof(CameraLODData), 16, kMemRenderer, 0, __FILE__, __LINE__);
        if (memory == nullptr)
            return LODDataArray();
        state = new (memory) CameraLODData{camera, 0.0, false, dynamic_array<uint8_t>(kMemRenderer),
                                          dynamic_array<float>(kMemRenderer)};
        // Sized to all slots including the placeholder, so a group's index addresses its entry
        // directly.
        state->masks.resize_initialized(m_Groups.size(), 0);
        state->fades.resize_initialized(m_Groups.size(), 0.0f);
        m_CameraStates.push_back(state);
    }
    const double now = GetTimeSinceStartup();
    // A new state computes at once: the clock may still read 0 at the first
    // cull, and a group left at mask 0 would be culled.
    if (!state->computed || now - state->lastComputation > kLODRecomputeInterval)
    {
        // A call within 0.001 s of the last calculation skips this. Its parameters and deltaTime
        // are not used, and fades don't advance twice in one frame's quick succession of culls.
        CalculateLODMasks(parameters, state->masks.data(), state->fades.data(), deltaTime);
        state->lastComputation = now;
        state->computed = true;
    }
    // The pointers lead into the state's own arrays. Adding a group may reallocate them and
    // dropping the camera's state frees them, so callers must not keep the result across either.
    LODDataArray result;
    result.masks = state->masks.data();
    result.fades = state->fades.data();
    result.count = state->masks.size();
    return result;
}

void LODGroupManager::DestroyCameraState(size_t index)
{
    CameraLODData* state = m_CameraStates[index];
    // The last state fills the gap, so indices held by a caller's loop change meaning. The state
    // was built by placement new, hence the explicit destructor before its memory is freed.
    m_CameraStates[index] = m_CameraStates.back();
    m_CameraStates.pop_back();
    state->~CameraLODData();
    MemoryFree(state, kMemRenderer);
}

void LODGroupManager::RemoveCameraLODData(InstanceID camera)
{
    for (size_t i = 0; i < m_CameraStates.size(); ++i)
        if (m_CameraStates[i]->camera == camera)
        {
            DestroyCameraState(i);
            return;
        }
}

void LODGroupManager::GarbageCollectCameraLODData()
{
    const double now = GetTimeSinceStartup();
    for (size_t i = 0; i < m_CameraStates.size();)
    {
        // Drops cameras not calculated for longer than a fade takes. The index stays put after a
        // removal, since another state now sits there. A dropped camera that culls again starts at
        // mask 0 and switches without a fade.
        if (now - m_CameraStates[i]->lastComputation > double(m_FadeDuration))
            DestroyCameraState(i);
        else
            ++i;
    }
}

float LODFadeValue(uint32_t rendererMask, uint32_t groupMask, float fade)
{
    // A single bit means one level is drawn, and a fade above 0 then is its percentage. It is
    // returned negative, which sets it apart from the positive cross-fade values below.
    const int bits = std::popcount(groupMask);
    if (bits == 1)
        return fade > 0.0f ? -fade : 0.0f;
    // A renderer in both levels must stay fully drawn and gets 0, as does every renderer when more
    // than two bits are set, which a forced mask can do. An empty group mask ends here too.
    if ((groupMask & rendererMask) == groupMask || bits > 2)
        return 0.0f;
    // Keeps the value away from 0, 1 and the exact middle. At 0.5 the finer level gets 0.499 and
    // the coarser 0.501, so the two never come out equal.
    const float clamped = fade <= 0.5f ? std::clamp(fade, 0.001f, 0.499f) : std::clamp(fade, 0.501f, 0.999f);
    // The finer of the two levels takes the fade, the coarser its complement.
    const uint32_t finer = groupMask & (~groupMask + 1u);
    // The finer level is the lowest set bit, 2 for a group mask of 6. At fade 0.25 its renderers
    // get 0.25 and those of the coarser level 0.75.
    return (rendererMask & finer) != 0 ? clamped : 1.0f - clamped;
}
