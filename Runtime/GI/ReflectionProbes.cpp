/*
 * Keeps the registered reflection probes, renders the realtime ones through a hidden camera and
 * publishes bounds, textures and decode values for a render context to copy. A refresh becomes
 * jobs that render faces, filter mips and finish; they share the pool entry held by the probe from
 * the first job until the finish. After the cameras, the frame step queues the probes that refresh
 * each frame, rebuilds the published arrays and then runs jobs. One global manager connects all
 * this to the frame step, the context source and the global callbacks. Probes are held by pointer
 * and belong to their registrants.
 */
#include "Runtime/GI/ReflectionProbes.h"

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/ReflectionProbeContext.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/TextureDecodeValues.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/CubemapRendering.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TextureCopy.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/SpookyHash.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/GfxDevice/GfxDeviceAliases.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Null before CreateReflectionProbes and after DestroyReflectionProbes, so the free functions
// below test it before use.
ReflectionProbes* g_ReflectionProbesManager = nullptr;
// Null means that there is nothing to wait for: ProcessJobs then takes the lighting as converged.
ReflectionProbes::RealtimeGIConvergedTest* g_RealtimeGIConvergedTest = nullptr;

constexpr int kReflectionProbeHideFlags = 61;
constexpr uint32_t kReflectionProbeCameraType = 16;
// CreateProbeTexture brings sizes into this range with a warning: 8 becomes 16 and 4096 becomes
// 2048.
constexpr int kMinCubemapResolution = 16;
constexpr int kMaxCubemapResolution = 2048;

// File and line in the log are those of this helper, so the message and the instance ID have to
// identify the probe.
void ReflectionProbeLog(const char* message, InstanceID instanceID, int mode)
{
    LogString(message, __FILE__, __LINE__, mode, instanceID);
}

int32_t ReflectionProbeFrameCount()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// Looked up from the instance ID on each call and not kept, so a GameObject that is gone gives
// null, which callers must handle.
Transform* ReflectionProbeTransform(const ReflectionProbeDesc& probe)
{
    GameObject* object = PPtr<GameObject>(probe.gameObject).Get();
    return object != nullptr ? object->QueryTransform() : nullptr;
}

// Falls back to an empty string, so the result can go into the log formats and SetName without a
// null test.
const char* ReflectionProbeName(const ReflectionProbeDesc& probe)
{
    GameObject* object = PPtr<GameObject>(probe.gameObject).Get();
    return object != nullptr ? object->GetName() : "";
}

bool ReflectionProbeLinearSpace()
{
    return GetActiveColorSpace() == kLinearColorSpace;
}

// Without a manager the context is emptied, so it does not keep entries from an earlier fill.
void PublishedContextFromManager(ReflectionProbeContext& context)
{
    if (g_ReflectionProbesManager != nullptr)
        g_ReflectionProbesManager->FillContext(context);
    else
        context.Clear();
}

void ReflectionProbesAfterCamerasStep()
{
    if (g_ReflectionProbesManager != nullptr)
        g_ReflectionProbesManager->UpdateAfterCameras();
}

void ReflectionProbesOnActiveSceneChanged(Scene*, Scene*)
{
    // Only entries that no probe holds are released, here together with their textures; a probe in
    // the middle of a refresh keeps its targets over the scene change.
    if (g_ReflectionProbesManager != nullptr)
        g_ReflectionProbesManager->ReleaseFreePoolEntries(true);
}

void ReflectionProbesRefreshAll()
{
    if (g_ReflectionProbesManager != nullptr)
        g_ReflectionProbesManager->RefreshAllProbes();
}

// A published entry's 15 words: bounds, texture, decode values, then the
// probe position and box-projection flag (zero for the default entries).
void ReflectionProbeToBlendEntry(const Vector3f& center, const Vector3f& extents, TextureID texture,
                                 const Vector4f& decode, const Vector4f& tail, ReflectionProbeBlendEntry& out)
{
    std::memset(&out, 0, sizeof(out));
    out.boundsCenter[0] = center.x;
    out.boundsCenter[1] = center.y;
    out.boundsCenter[2] = center.z;
    out.boundsExtent[0] = extents.x;
    out.boundsExtent[1] = extents.y;
    out.boundsExtent[2] = extents.z;
    out.texture = uint32_t(texture.m_ID);
    const float d[4] = {decode.x, decode.y, decode.z, decode.w};
    std::memcpy(out.textureDecodeValues, d, sizeof(d));
    out.value2[0] = tail.x;
    out.value2[1] = tail.y;
    // Copies the float's bits unchanged into the word instead of converting its number.
    std::memcpy(&out.value, &tail.z, sizeof(float));
    out.boxProjection = tail.w;
}

// Takes the pointer by reference and clears it, so the owner is not left with a destroyed texture
// and a second call does nothing.
void DestroyReflectionProbeTexture(RenderTexture*& texture)
{
    if (texture == nullptr)
        return;
    DestroySingleObject(texture);
    texture = nullptr;
}

// Swaps the current quality level's shadow distance for a probe's while it
// renders.
class ScopedProbeShadowDistance
{
public:
    // Writes into the live quality settings, so other readers see the probe's distance too while
    // the object exists. It must stay in scope until the render call has returned.
    explicit ScopedProbeShadowDistance(float distance)
    {
        if (QualitySettings* quality = GetQualitySettings())
        {
            m_Setting = &quality->GetCurrentWritable();
            m_Saved = m_Setting->shadowDistance;
            m_Setting->shadowDistance = distance;
        }
    }
    ~ScopedProbeShadowDistance()
    {
        // Restores the setting it changed through the stored pointer, even if another quality
        // level has become current since. Without quality settings there is nothing to restore.
        if (m_Setting != nullptr)
            m_Setting->shadowDistance = m_Saved;
    }
    ScopedProbeShadowDistance(const ScopedProbeShadowDistance&) = delete;
    ScopedProbeShadowDistance& operator=(const ScopedProbeShadowDistance&) = delete;

private:
    QualitySetting* m_Setting = nullptr;
    float m_Saved = 0.0f;
};

// Clamps and rounds to steps of 1/255 and forces alpha to 1: 0.5 becomes 128/255, about 0.502, and
// 1.7 becomes 1.
ColorRGBAf ReflectionProbeBackground(const ColorRGBAf& colour)
{
    const auto to8 = [](float c) { return std::round(std::clamp(c, 0.0f, 1.0f) * 255.0f) / 255.0f; };
    return ColorRGBAf(to8(colour.r), to8(colour.g), to8(colour.b), 1.0f);
}

// Decides from the format that the target really has. The probe's own hdr wish is not enough,
// since an unsupported HDR format falls back to the other one. Codes not listed count as not HDR.
bool ReflectionProbeIsHDRFormat(int format)
{
    switch (format)
    {
    case 2:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 22:
        return true;
    default:
        return false;
    }
}
} // namespace

ReflectionProbes::ReflectionProbes()
    : m_Probes(kMemRenderer), m_TargetPool(kMemRenderer), m_OrderedJobs(kMemRenderer), m_ProbeBounds(kMemRenderer),
      m_ProbeShaderData(kMemRenderer)
{
    // Gives both default entries defined values, so a context filled before the first
    // UpdateProbeData copies no leftover memory.
    for (ReflectionProbeData& entry : m_DefaultProbeData)
        entry = ReflectionProbeData{Vector3f(0, 0, 0), Vector3f(0, 0, 0), TextureID(), Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0)};
}

ReflectionProbes::~ReflectionProbes()
{
    // Clean-up leaves the textures to the object model, which destroys the
    // remaining objects itself.
    ReleaseFreePoolEntries(false);
    for (ReflectionProbePoolEntry* entry : m_TargetPool)
        delete entry;
    m_TargetPool.clear();
    // The probes live on after the manager, so their pointers to the deleted entries are cleared.
    for (ReflectionProbeDesc* probe : m_Probes)
        probe->poolEntry = nullptr;
}

// The test is shared by all managers. The previous one is returned so that a caller can put it
// back.
ReflectionProbes::RealtimeGIConvergedTest* ReflectionProbes::SetRealtimeGIConvergedTest(RealtimeGIConvergedTest* test)
{
    RealtimeGIConvergedTest* previous = g_RealtimeGIConvergedTest;
    g_RealtimeGIConvergedTest = test;
    return previous;
}

// ---- registration -------------------------------------------------------------------

void ReflectionProbes::RegisterProbe(ReflectionProbeDesc& probe)
{
    // A second registration is ignored, which keeps one list entry per probe. The pointer is
    // stored without ownership, so the probe must be unregistered before it is destroyed. It
    // appears in the published data at the next UpdateProbeData.
    if (IsRegistered(probe))
        return;
    m_Probes.push_back(&probe);
}

// Undoes what the manager holds for the probe: list entry, queued jobs, pool entry and own
// texture. A probe that is not registered is left alone. The published arrays still hold its
// values until they are rebuilt.
void ReflectionProbes::UnregisterProbe(ReflectionProbeDesc& probe)
{
    auto it = std::find(m_Probes.begin(), m_Probes.end(), &probe);
    if (it == m_Probes.end())
        return;
    m_Probes.erase(it);
    // Jobs hold a bare pointer to the probe, so none may stay queued after it leaves the list.
    DropJobsOf(probe);
    if (probe.poolEntry != nullptr)
        probe.poolEntry->free = true;
    probe.poolEntry = nullptr;
    DestroyReflectionProbeTexture(probe.realtimeTexture);
    probe.refreshScheduled = false;
    probe.rendering = false;
    probe.textureReady = false;
    // A negative index makes FillProbeEntries and the one-bounce step pass over the probe.
    probe.index = -1;
}

bool ReflectionProbes::IsRegistered(const ReflectionProbeDesc& probe) const
{
    return std::find(m_Probes.begin(), m_Probes.end(), &probe) != m_Probes.end();
}

// Goes through both queues, because the single-call jobs and the stepwise ones wait in different
// lists.
void ReflectionProbes::DropJobsOf(const ReflectionProbeDesc& probe)
{
    m_OrderedJobs.erase(std::remove_if(m_OrderedJobs.begin(), m_OrderedJobs.end(),
                                       [&](const ReflectionProbeJob& job) { return job.probe == &probe; }),
                        m_OrderedJobs.end());
    m_StepQueue.erase(std::remove_if(m_StepQueue.begin(), m_StepQueue.end(),
                                     [&](const ReflectionProbeJob& job) { return job.probe == &probe; }),
                      m_StepQueue.end());
}

// ---- published data -----------------------------------------------------------------

void ReflectionProbes::SetDefaultReflection(InstanceID texture, float intensity)
{
    m_DefaultTexture = texture;
    m_DefaultIntensity = intensity;
    // Published at once, so the new default does not wait for the next frame step.
    UpdateProbeData();
}

Texture* ReflectionProbes::GetTextureOrBlack(Texture* texture, bool& usedFallback)
{
    // The flag tells that the black cube was chosen. The result can still be null if the builtin
    // cube is missing, so callers test it again.
    usedFallback = texture == nullptr;
    return texture != nullptr ? texture : GetBuiltinBlackCubeTexture();
}

// The usage mode tells how the texture's values are encoded; a missing texture counts as mode 0.
// The default reflection's own intensity is used here, not a probe's.
Vector4f ReflectionProbes::GetDefaultDecodeValues(const Texture* texture) const
{
    const bool linear = ReflectionProbeLinearSpace();
    const int usage = texture != nullptr ? texture->GetUsageMode() : 0;
    return GetTextureDecodeValuesWithIntensity(usage, linear, linear, m_DefaultIntensity);
}

Vector4f ReflectionProbes::GetProbeDecodeValues(const ReflectionProbeDesc& probe) const
{
    const Texture* texture = GetProbeTexture(probe);
    const bool linear = ReflectionProbeLinearSpace();
    const int usage = texture != nullptr ? texture->GetUsageMode() : 0;
    return GetTextureDecodeValuesWithIntensity(usage, linear, linear, probe.intensity);
}

// The absolute value keeps the extents from going negative: a size of -4 gives 2, as 4 does.
Vector3f ReflectionProbes::GetBoxHalfExtents(const ReflectionProbeDesc& probe)
{
    return Vector3f(std::fabs(probe.boxSize.x) * 0.5f, std::fabs(probe.boxSize.y) * 0.5f,
                    std::fabs(probe.boxSize.z) * 0.5f);
}

ReflectionProbeBounds ReflectionProbes::GetProbeWorldBounds(const ReflectionProbeDesc& probe)
{
    ReflectionProbeBounds bounds;
    Transform* transform = ReflectionProbeTransform(probe);
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    // The offset is added along the world axes; the probe's rotation and scale do not enter.
    // Position (10, 0, 0) with offset (0, 1, 0) and size 4 gives centre (10, 1, 0) and half
    // extents of 2.
    bounds.center = position + probe.boxOffset;
    bounds.halfExtents = GetBoxHalfExtents(probe);
    return bounds;
}

// Chooses the texture by mode: 0 baked, 1 realtime, 2 custom. Null means that there is nothing to
// show, and FillProbeEntries then publishes the black cube.
Texture* ReflectionProbes::GetProbeTexture(const ReflectionProbeDesc& probe) const
{
    switch (probe.mode)
    {
    case 0:
        return PPtr<Texture>(probe.bakedTexture).Get();
    case 1:
        // A target texture given with the refresh comes before the probe's own, and is returned
        // even while a refresh is still running.
        if (Texture* target = PPtr<Texture>(probe.targetTexture).Get())
            return target;
        // The own texture counts only after a first Finish. RefreshProbe leaves textureReady as it
        // is, so the last finished image stays visible during a new refresh.
        return probe.realtimeTexture != nullptr && probe.textureReady ? probe.realtimeTexture : nullptr;
    case 2:
        return PPtr<Texture>(probe.customTexture).Get();
    default:
        ReflectionProbeLog(Format("Unknown probe mode: %d", probe.mode).c_str(), probe.instanceID, kLogModeError);
        return nullptr;
    }
}

// Rewrites the probe's slot in both arrays in place. UpdateProbeData calls it while rebuilding,
// and Finish calls it to show a new texture without a full rebuild. An index outside the arrays is
// ignored.
void ReflectionProbes::FillProbeEntries(ReflectionProbeDesc& probe)
{
    if (probe.index < 0 || size_t(probe.index) >= m_ProbeShaderData.size())
        return;
    // The transform and the texture are looked up once for both entries.
    Transform* transform = ReflectionProbeTransform(probe);
    ReflectionProbeBounds& bounds = m_ProbeBounds[size_t(probe.index)];
    bounds.center = (transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0)) + probe.boxOffset;
    bounds.halfExtents = GetBoxHalfExtents(probe);
    ReflectionProbeShaderData& data = m_ProbeShaderData[size_t(probe.index)];
    // The probe's own texture and the one shown are kept apart: a missing texture publishes the
    // black cube's ID but no texture instance ID.
    Texture* own = GetProbeTexture(probe);
    bool fallback = false;
    Texture* texture = GetTextureOrBlack(own, fallback);
    data.texture = texture != nullptr ? texture->GetTextureID() : TextureID();
    const bool linear = ReflectionProbeLinearSpace();
    // Worked out here from the texture already found; calling GetProbeDecodeValues would look it
    // up again and repeat the error for an unknown mode.
    data.decodeValues =
        GetTextureDecodeValuesWithIntensity(own != nullptr ? own->GetUsageMode() : 0, linear, linear, probe.intensity);
    data.boxOffset = probe.boxOffset;
    data.blendDistance = probe.blendDistance;
    data.localToWorld = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    data.importance = probe.importance;
    data.textureInstanceID = own != nullptr ? own->GetInstanceID() : kInstanceIDNone;
    data.boxProjection = probe.boxProjection ? 1 : 0;
    data.probeInstanceID = probe.instanceID;
    data.valid = 1;
    const Scene* scene = transform != nullptr ? transform->GetScene() : nullptr;
    // Without a scene all bits are set, so no scene mask excludes the probe.
    data.sceneCullingMask = scene != nullptr ? scene->GetCullingMask() : ~uint64_t(0);
}

// Rebuilds both arrays from the list. They run in parallel, so slot i in one belongs to slot i in
// the other, and the indices handed out before are replaced.
void ReflectionProbes::UpdateProbeData()
{
    m_ProbeBounds.clear();
    m_ProbeShaderData.clear();
    m_ProbeBounds.reserve(m_Probes.size());
    m_ProbeShaderData.reserve(m_Probes.size());

    Texture* defaultTexture = PPtr<Texture>(m_DefaultTexture).Get();
    // A cube that has not reached the device yet reflects nothing either.
    if (defaultTexture != nullptr && !defaultTexture->GetTextureID().IsValid())
        defaultTexture = nullptr;
    bool fallback = false;
    Texture* shown = GetTextureOrBlack(defaultTexture, fallback);
    // Remembered for FillContext, which publishes a different sky entry when no default reflection
    // is set.
    m_DefaultIsFallback = fallback;
    const float infinity = std::numeric_limits<float>::infinity();
    for (ReflectionProbeData& entry : m_DefaultProbeData)
    {
        entry.center = Vector3f(0, 0, 0);
        // Infinite extents make the default entries reach any position, so they serve where no
        // probe does.
        entry.extents = Vector3f(infinity, infinity, infinity);
        entry.texture = shown != nullptr ? shown->GetTextureID() : TextureID();
        // Uses the texture actually shown, so the values fit the black cube when that is the one
        // in use.
        entry.decodeValues = GetDefaultDecodeValues(shown);
        entry.zero = Vector4f(0, 0, 0, 0);
    }

    for (ReflectionProbeDesc* probe : m_Probes)
    {
        if (probe->type != 0)
        {
            probe->index = 0;
            continue;
        }
        // The index is the slot about to be appended: with 2 probes already in the arrays the next
        // gets 2.
        probe->index = int32_t(m_ProbeShaderData.size());
        m_ProbeBounds.push_back(ReflectionProbeBounds());
        m_ProbeShaderData.push_back(ReflectionProbeShaderData());
        // Checks that both arrays really grew, since writing into a slot that was not added would
        // go past their end.
        if (m_ProbeShaderData.size() != size_t(probe->index) + 1 || m_ProbeBounds.size() != m_ProbeShaderData.size())
        {
            // Out of memory: the arrays keep what they could take.
            probe->index = -1;
            // Cuts both arrays to the shorter length so that they stay parallel.
            m_ProbeBounds.resize_uninitialized(std::min(m_ProbeBounds.size(), m_ProbeShaderData.size()));
            m_ProbeShaderData.resize_uninitialized(m_ProbeBounds.size());
            break;
        }
        FillProbeEntries(*probe);
    }
}

// Copies the published state into a context, which needs nothing from the probes afterwards. The
// arrays must be up to date, because no probe is looked at here.
void ReflectionProbes::FillContext(ReflectionProbeContext& context) const
{
    context.Clear();
    const size_t count = std::min(m_ProbeBounds.size(), m_ProbeShaderData.size());
    context.probeBounds.resize_uninitialized(count);
    context.probes.resize_uninitialized(count);
    // Counts only what both context arrays could take, so a failed resize shortens the result
    // instead of writing past it.
    const size_t filled = std::min(context.probeBounds.size(), context.probes.size());
    for (size_t i = 0; i < filled; ++i)
    {
        const ReflectionProbeBounds& bounds = m_ProbeBounds[i];
        const ReflectionProbeShaderData& data = m_ProbeShaderData[i];
        context.probeBounds[i] = AABB(bounds.center, bounds.halfExtents);
        ReflectionProbeRecord record;
        // The probe's own position, not the centre of its box: with a box offset the two differ,
        // and the entry carries both.
        const Vector3f position = data.localToWorld.GetPosition();
        ReflectionProbeToBlendEntry(bounds.center, bounds.halfExtents, data.texture, data.decodeValues,
                                    Vector4f(position.x, position.y, position.z, data.boxProjection ? 1.0f : 0.0f),
                                    record.entry);
        // The record has 16 bits for the importance, so it should stay between -32768 and 32767.
        record.importance = int16_t(data.importance);
        context.probes[i] = record;
    }
    context.probeBounds.resize_uninitialized(filled);
    context.probes.resize_uninitialized(filled);
    ReflectionProbeToBlendEntry(m_DefaultProbeData[0].center, m_DefaultProbeData[0].extents,
                                m_DefaultProbeData[0].texture, m_DefaultProbeData[0].decodeValues,
                                m_DefaultProbeData[0].zero, context.defaultRecord.probe0);
    ReflectionProbeToBlendEntry(m_DefaultProbeData[1].center, m_DefaultProbeData[1].extents,
                                m_DefaultProbeData[1].texture, m_DefaultProbeData[1].decodeValues,
                                m_DefaultProbeData[1].zero, context.defaultRecord.probe1);
    context.defaultRecord.blendFactor = 1.0f;
    context.sky.isFallback = m_DefaultIsFallback;
    // With the fallback in use the sky names no texture and gets fixed decode values, while the
    // default record above still carries the black cube.
    context.sky.texture = m_DefaultIsFallback ? 0u : uint32_t(m_DefaultProbeData[0].texture.m_ID);
    context.sky.decodeValues = m_DefaultIsFallback ? Vector4f(1, 1, 0, 0) : m_DefaultProbeData[0].decodeValues;
}

// ---- refreshing ---------------------------------------------------------------------

int32_t ReflectionProbes::RefreshProbe(ReflectionProbeDesc& probe, int32_t timeSlicing, InstanceID target, bool force)
{
    if (!IsRegistered(probe))
    {
        // Its jobs would be dropped: leave its state alone, so that a later
        // refresh after registration is not taken for a pending one.
        ReflectionProbeLog("Attempting to update a disabled Reflection Probe. Action will be ignored.", probe.instanceID,
                        kLogModeWarning);
        return probe.requestFrame;
    }
    // A request during a pending refresh joins it and gets the frame of the earlier request; only
    // force starts over.
    if (probe.refreshScheduled && !force)
        return probe.requestFrame;
    probe.refreshScheduled = false;
    // A forced restart gives back the targets of the unfinished refresh, and the next job acquires
    // them anew.
    if (probe.poolEntry != nullptr)
        probe.poolEntry->free = true;
    probe.poolEntry = nullptr;
    // Set before the jobs run, because the target decides the size of the render textures and
    // where Finish copies the result. Without a target the result goes to the probe's own texture.
    probe.targetTexture = target;
    probe.rendering = true;
    // Mode 2 does the whole refresh in one job. Mode 1 queues six single faces, the first filter
    // step and the last one, 8 jobs in all; any other mode queues 3. ProcessJobs runs one of these
    // per call, so the mode sets over how many calls the cost is spread.
    if (timeSlicing == 2)
        ScheduleJob(3, probe, 63);
    else
    {
        if (timeSlicing == 1)
            for (int face = 0; face < 6; ++face)
                ScheduleJob(0, probe, 1 << face);
        else
            ScheduleJob(0, probe, 63);
        ScheduleJob(1, probe, 63);
        ScheduleJob(2, probe, 63);
        // Cleared by Finish; until then, requests without force are answered by the test at the
        // top.
        probe.refreshScheduled = true;
    }
    // The caller can compare this frame with the probe's finishFrame to see whether its request
    // was served.
    probe.requestFrame = ReflectionProbeFrameCount();
    return probe.requestFrame;
}

void ReflectionProbes::RefreshEveryFrameProbes()
{
    // A refresh never changes the list, but a copy keeps the walk safe.
    dynamic_array<ReflectionProbeDesc*> probes(m_Probes);
    for (ReflectionProbeDesc* probe : probes)
        if (probe->mode == 1 && probe->refreshMode == 1)
            RefreshProbe(*probe, probe->timeSlicingMode, kInstanceIDNone, false);
}

// Forces a whole refresh for the registered probes of any mode, without a target texture: the
// results go to the probes' own textures and pending requests are replaced.
void ReflectionProbes::RefreshAllProbes()
{
    dynamic_array<ReflectionProbeDesc*> probes(m_Probes);
    for (ReflectionProbeDesc* probe : probes)
        RefreshProbe(*probe, 2, kInstanceIDNone, true);
}

// Puts step jobs and whole-refresh jobs (kind 3) into separate queues, since ProcessJobs treats
// them differently. A probe that is not registered gets no job.
void ReflectionProbes::ScheduleJob(int32_t kind, ReflectionProbeDesc& probe, int32_t faceMask)
{
    if (!IsRegistered(probe))
        return;
    // False while ProcessJobs runs. Rendering a probe runs a camera, which may ask for refreshes
    // itself; accepting those would let the work feed itself.
    if (!m_JobsAllowed)
    {
        ReflectionProbeLog(Format("Reflection Probe '%s' cannot schedule a refresh at this point. Recursive rendering "
                               "has been detected.",
                               ReflectionProbeName(probe))
                            .c_str(),
                        probe.instanceID, kLogModeWarning);
        return;
    }
    ReflectionProbeJob job;
    job.probe = &probe;
    job.faceMask = faceMask;
    job.kind = kind;
    if (kind == 3)
    {
        // One whole-refresh job per probe is enough, as a second would only render the same again.
        for (const ReflectionProbeJob& queued : m_OrderedJobs)
            if (queued.kind == 3 && queued.probe == &probe)
                return;
        probe.refreshScheduled = true;
        m_OrderedJobs.push_back(job);
        return;
    }
    // Step jobs are not merged: they depend on running in the order faces, first filter, rest and
    // finish.
    m_StepQueue.push_back(job);
}

// Runs all the whole-refresh jobs that are ready, then at most one step job. Answers whether a
// refresh was completed, which for step jobs means that the finishing one ran.
bool ReflectionProbes::ProcessJobs()
{
    const QualitySettings* quality = GetQualitySettings();
    const int32_t setting = quality != nullptr && quality->GetCurrent().realtimeReflectionProbes ? 1 : 0;
    if (m_RealtimeProbesSetting == -1 || m_RealtimeProbesSetting != setting)
        m_RealtimeProbesSetting = setting;
    // With realtime probes switched off the jobs stay queued and go on once the setting is back.
    if (setting == 0)
        return false;

    // Set back to true at the end of the function. The early return above comes before this line,
    // so it cannot leave scheduling blocked.
    m_JobsAllowed = false;
    bool finished = false;
    const bool converged = g_RealtimeGIConvergedTest == nullptr || g_RealtimeGIConvergedTest();
    // Jobs are copied out before they run: a job may unregister probes,
    // which edits the lists.
    for (size_t i = 0; i < m_OrderedJobs.size();)
    {
        const ReflectionProbeJob job = m_OrderedJobs[i];
        // Probes with refresh mode 0 wait until the lighting has converged, so they do not capture
        // an unfinished state. They keep their place while later jobs go ahead.
        if (job.probe->refreshMode == 0 && !converged)
        {
            ++i;
            continue;
        }
        // Erased before it runs, so the job is not queued any more while its probe renders. The
        // index stays put because the next job moves into this place: of A, B, C with B waiting, A
        // runs, B is passed and C runs.
        m_OrderedJobs.erase(m_OrderedJobs.begin() + i);
        ExecuteJob(job);
        finished = true;
    }
    // One step per call is what spreads a time-sliced refresh over frames.
    if (!m_StepQueue.empty())
    {
        const ReflectionProbeJob job = m_StepQueue.front();
        m_StepQueue.pop_front();
        ExecuteJob(job);
        finished = finished || job.kind == 2;
    }
    m_JobsAllowed = true;
    return finished;
}

void ReflectionProbes::UpdateAfterCameras()
{
    // The order matters: requests are queued first, the arrays are then rebuilt from the present
    // transforms and textures, and the jobs run last so that their cameras see this data. A whole
    // refresh queued here can run in the same call.
    RefreshEveryFrameProbes();
    UpdateProbeData();
    ProcessJobs();
}

void ReflectionProbes::ExecuteJob(const ReflectionProbeJob& job)
{
    ReflectionProbeDesc& probe = *job.probe;
    // The probe may have left the list after the job was copied out of its queue.
    if (!IsRegistered(probe))
        return;
    const RenderSettings* settings = GetRenderSettings();
    const int32_t bounces = settings != nullptr ? settings->GetReflectionBounces() : 1;
    switch (job.kind)
    {
    case 0:
        RenderFaces(probe, job.faceMask);
        break;
    case 1:
        FilterMips(probe, true);
        break;
    case 2:
        FilterMips(probe, false);
        Finish(probe);
        break;
    case 3:
        // Each round ends with Finish, which publishes the new texture, so the next round can show
        // this probe's reflection from the round before. Finish also frees the pool entry, and the
        // next round can find it again by its key.
        for (int32_t bounce = 0; bounce < bounces; ++bounce)
        {
            RenderFaces(probe, 63);
            FilterMips(probe, true);
            FilterMips(probe, false);
            Finish(probe);
        }
        break;
    default:
        break;
    }
}

// Renders the faces in the mask into the first texture of the probe's pool entry. Steps that
// render one face at a time share that entry, so earlier faces are still there when later ones are
// added.
void ReflectionProbes::RenderFaces(ReflectionProbeDesc& probe, int32_t faceMask)
{
    const RenderSettings* settings = GetRenderSettings();
    // Without render settings one bounce is assumed, the same default as in ExecuteJob.
    const bool oneBounce = settings == nullptr || settings->GetReflectionBounces() == 1;
    if (oneBounce)
    {
        // With one bounce the probes must not see each other.
        const Cubemap* black = GetBuiltinBlackCubeTexture();
        const TextureID blackID = black != nullptr ? black->GetTextureID() : TextureID();
        const Vector4f decode = GetDefaultDecodeValues(black);
        for (ReflectionProbeDesc* other : m_Probes)
        {
            if (other->type != 0 || other->index < 0 || size_t(other->index) >= m_ProbeShaderData.size())
                continue;
            // Changes only the published copy. The probes stay as they are, so the UpdateProbeData
            // at the end brings the real textures back.
            m_ProbeShaderData[size_t(other->index)].texture = blackID;
            m_ProbeShaderData[size_t(other->index)].decodeValues = decode;
        }
    }
    ReflectionProbePoolEntry* entry = AcquirePoolEntry(probe);
    // The entry can exist without textures when their creation failed; nothing is rendered then.
    if (entry != nullptr && entry->textureA != nullptr)
    {
        if (probe.type == 0)
            RenderCube(probe, *entry->textureA, faceMask);
        else if (probe.type == 1)
            RenderCard(probe, *entry->textureA);
    }
    if (oneBounce)
        UpdateProbeData();
}

// Filters the rendered cube into its smaller mip levels in two parts, level 1 alone and then level
// 2 to the last, so that a sliced refresh can spread the cost. The second part has to follow the
// first.
void ReflectionProbes::FilterMips(ReflectionProbeDesc& probe, bool firstLevel)
{
    ReflectionProbePoolEntry* entry = AcquirePoolEntry(probe);
    // Needs both textures of the entry, and more than one mip level, as level 0 is the rendered
    // image itself.
    if (entry == nullptr || entry->textureA == nullptr || entry->textureB == nullptr ||
        entry->textureA->GetMipmapCount() <= 1)
        return;
    if (firstLevel)
        CubemapConvolve(entry->textureA, entry->textureB, 0, 63, 1, 1, false);
    else
        CubemapConvolve(entry->textureA, entry->textureB, 0, 63, 2, std::numeric_limits<int>::max(), true);
}

// Copies the result out of the pool, publishes it and gives the entry back. The copy is needed
// because another probe may render into the pooled texture as soon as it is free.
void ReflectionProbes::Finish(ReflectionProbeDesc& probe)
{
    ReflectionProbePoolEntry* entry = AcquirePoolEntry(probe);
    RenderTexture* rendered = entry != nullptr ? entry->textureA : nullptr;
    if (Texture* target = PPtr<Texture>(probe.targetTexture).Get())
    {
        if (rendered != nullptr)
            CopyTexture(rendered, target);
        // With a target in use the probe's own texture would only take memory.
        DestroyReflectionProbeTexture(probe.realtimeTexture);
    }
    else if (rendered != nullptr)
    {
        // Created on the first finish and reused by later ones. CreateProbeTexture can answer
        // null, in which case nothing is copied.
        if (probe.realtimeTexture == nullptr)
        {
            bool hdr = false;
            probe.realtimeTexture = CreateProbeTexture(probe, hdr);
        }
        if (probe.realtimeTexture != nullptr)
            CopyTexture(rendered, probe.realtimeTexture);
    }
    // Must come before FillProbeEntries: GetProbeTexture holds back the probe's own texture until
    // this is set, and the black cube would be published instead.
    probe.textureReady = true;
    probe.refreshScheduled = false;
    probe.finishFrame = ReflectionProbeFrameCount();
    FillProbeEntries(probe);
    probe.rendering = false;
    // Freed only after the copy. Clearing the probe's pointer as well makes its next refresh
    // acquire an entry again.
    if (entry != nullptr)
        entry->free = true;
    probe.poolEntry = nullptr;
    ++m_FinishCount;
}

// ---- targets ------------------------------------------------------------------------

RenderTexture* ReflectionProbes::CreateProbeTexture(const ReflectionProbeDesc& probe, bool& hdrOut)
{
    // Makes one render texture for a probe, used both for pool targets and for its own result.
    // Answers null if the object or its device resource cannot be created, and the callers test
    // for that.
    GfxDevice* device = GetGfxDevicePtr();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int hdrFormat = device != nullptr ? device->GetDefaultHDRRTFormat() : 2;
    const int ldrFormat = device != nullptr ? device->GetDefaultRTFormat() : 0;
    // The range is tested before the format is used as an index into the table.
    const bool hdrSupported =
        hdrFormat >= 0 && hdrFormat < kGraphicsCapsRenderTextureFormatCount && caps.supportsRenderTextureFormat[hdrFormat];
    const bool hdr = probe.hdr && hdrSupported;
    hdrOut = hdr;
    const Texture* target = PPtr<Texture>(probe.targetTexture).Get();
    // A target decides the size in place of the probe's setting, so that the finished image fits
    // the texture it is copied to.
    int resolution = target != nullptr ? target->GetDataWidth() : probe.resolution;
    // Mip levels are left out if the device cannot render to them or if the target has only one
    // level; FilterMips then has nothing to do.
    const bool mips = caps.hasMipmappedRenderTextures && (target == nullptr || target->GetMipmapCount() > 1);
    if (resolution < kMinCubemapResolution)
    {
        ReflectionProbeLog(Format("The minimum cubemap resolution is %d. The reflection probe '%s' will use this "
                               "resolution instead when baking the cubemap.",
                               kMinCubemapResolution, ReflectionProbeName(probe))
                            .c_str(),
                        probe.instanceID, kLogModeWarning);
        resolution = kMinCubemapResolution;
    }
    else if (resolution > kMaxCubemapResolution)
    {
        ReflectionProbeLog(Format("The maximum cubemap resolution is %d. The reflection probe '%s' will use this "
                               "resolution instead when baking the cubemap.",
                               kMaxCubemapResolution, ReflectionProbeName(probe))
                            .c_str(),
                        probe.instanceID, kLogModeWarning);
        resolution = kMaxCubemapResolution;
    }
    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(
        TypeOf<RenderTexture>(), TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kReflectionProbeHideFlags);
    texture->SetName(ReflectionProbeName(probe));
    texture->SetWidth(resolution);
    texture->SetHeight(resolution);
    texture->SetColorFormat(hdr ? hdrFormat : ldrFormat);
    texture->SetDepthFormat(0);
    texture->SetDimension(probe.type == 1 ? kTexDim2D : kTexDimCUBE);
    // Conversion to sRGB applies only to non-HDR textures in linear colour space. AcquirePoolEntry
    // works out the same flag for its key, so the two must be changed together.
    texture->SetSRGBReadWrite(!hdr && ReflectionProbeLinearSpace());
    texture->SetMipMap(mips);
    // FilterMips writes the smaller levels, and automatic generation would replace them with plain
    // reductions.
    texture->SetAutoGenerateMips(false);
    texture->SetFilterMode(mips ? 2 : 1);
    texture->SetAnisoLevel(0);
    // The object exists by now, so it has to be destroyed if the device part fails.
    if (!texture->Create())
    {
        DestroySingleObject(texture);
        return nullptr;
    }
    return texture;
}

// Answers the entry the probe already holds, else a free one with the same key, else a new one.
// The first rule lets the separate jobs of a refresh work on the same textures. The entry stays
// with the probe until Finish, a restart or unregistering gives it back.
ReflectionProbePoolEntry* ReflectionProbes::AcquirePoolEntry(ReflectionProbeDesc& probe)
{
    if (probe.poolEntry != nullptr)
        return probe.poolEntry;
    const Texture* target = PPtr<Texture>(probe.targetTexture).Get();
    GfxDevice* device = GetGfxDevicePtr();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int hdrFormat = device != nullptr ? device->GetDefaultHDRRTFormat() : 2;
    const bool hdr = probe.hdr && hdrFormat >= 0 && hdrFormat < kGraphicsCapsRenderTextureFormatCount &&
                     caps.supportsRenderTextureFormat[hdrFormat];
    // The key's bytes, in order: the device's value (0 on our devices), the
    // type, the resolution, the HDR decision, the colour space and the sRGB
    // flag.
    uint8_t bytes[8 + 4 + 4 + 1 + 4 + 1];
    const uint64_t deviceValue = 0;
    const int32_t type = probe.type;
    // The requested size, before CreateProbeTexture limits it: requests for 8 and 16 get different
    // keys although both textures are 16 wide.
    const int32_t resolution = target != nullptr ? target->GetDataWidth() : probe.resolution;
    const uint8_t hdrByte = hdr ? 1 : 0;
    const int32_t colorSpace = GetActiveColorSpace();
    const uint8_t srgb = ReflectionProbeLinearSpace() && !hdr ? 1 : 0;
    // The fields are packed by hand into 22 bytes without gaps, so no undefined padding gets into
    // the hash and equal settings give equal keys.
    std::memcpy(bytes, &deviceValue, 8);
    std::memcpy(bytes + 8, &type, 4);
    std::memcpy(bytes + 12, &resolution, 4);
    std::memcpy(bytes + 16, &hdrByte, 1);
    std::memcpy(bytes + 17, &colorSpace, 4);
    std::memcpy(bytes + 21, &srgb, 1);
    uint64_t h1 = 0;
    uint64_t h2 = 0;
    SpookyHash::Hash128(bytes, sizeof(bytes), &h1, &h2);
    Hash128 key;
    key.hashData.u64[0] = h1;
    key.hashData.u64[1] = h2;
    for (ReflectionProbePoolEntry* entry : m_TargetPool)
    {
        // An entry in use is passed over even with the same key, since sharing it would mix the
        // images of two probes.
        if (entry->free && entry->key == key)
        {
            entry->free = false;
            probe.poolEntry = entry;
            return entry;
        }
    }
    ReflectionProbePoolEntry* entry = new ReflectionProbePoolEntry();
    entry->key = key;
    bool hdrA = false;
    // Two textures of the same kind: the first takes the rendering, and the filter uses both.
    // Either may be null, and the entry is kept even so.
    entry->textureA = CreateProbeTexture(probe, hdrA);
    bool hdrB = false;
    entry->textureB = CreateProbeTexture(probe, hdrB);
    m_TargetPool.push_back(entry);
    probe.poolEntry = entry;
    return entry;
}

// Deletes the entries that no probe holds. Without destroyTextures the texture objects are left
// alone, which the destructor relies on.
void ReflectionProbes::ReleaseFreePoolEntries(bool destroyTextures)
{
    for (size_t i = 0; i < m_TargetPool.size();)
    {
        ReflectionProbePoolEntry* entry = m_TargetPool[i];
        if (!entry->free)
        {
            ++i;
            continue;
        }
        // Textures are destroyed only if the entry owns them.
        if (destroyTextures && entry->ownsTextures)
        {
            DestroyReflectionProbeTexture(entry->textureA);
            DestroyReflectionProbeTexture(entry->textureB);
        }
        delete entry;
        // The index is not advanced, because the following entry moves into this place.
        m_TargetPool.erase(m_TargetPool.begin() + i);
    }
}

// ---- rendering ----------------------------------------------------------------------

Camera* ReflectionProbes::GetHiddenCamera()
{
    // One camera serves all probes. It is found by instance ID, so if it was destroyed in the
    // meantime the lookup gives null and a new one is made.
    if (Camera* camera = PPtr<Camera>(m_HiddenCamera).Get())
        return camera;
    GameObject& object =
        CreateGameObjectWithHideFlags("Reflection Probes Camera", true, kReflectionProbeHideFlags, "Camera", nullptr);
    Camera* camera = object.QueryComponent<Camera>();
    if (camera == nullptr)
        return nullptr;
    m_HiddenCamera = camera->GetInstanceID();
    // Disabled, so that it renders only when RenderCube or RenderCard calls it and not along with
    // the ordinary cameras.
    camera->SetEnabled(false);
    camera->SetCameraKind(kReflectionProbeCameraType);
    return camera;
}

// Only looks; unlike GetHiddenCamera it does not create the camera.
bool ReflectionProbes::HasHiddenCamera() const
{
    return PPtr<Camera>(m_HiddenCamera).Get() != nullptr;
}

// Renders the cube faces from the probe's position. RenderCard uses the same camera and leaves it
// orthographic, so the settings are written again on each call.
void ReflectionProbes::RenderCube(ReflectionProbeDesc& probe, RenderTexture& target, int32_t faceMask)
{
    Camera* camera = GetHiddenCamera();
    if (camera == nullptr)
        return;
    // The last argument is true only when all six faces are drawn. With a single face the other
    // five may hold the results of earlier steps, which must survive.
    RenderTexture::DiscardContents(&target, true, faceMask == 63);
    Transform* cameraTransform = camera->GetGameObject().QueryTransform();
    if (cameraTransform != nullptr)
        cameraTransform->SetRotation(Quaternionf::identity);
    camera->SetOrthographic(false);
    camera->SetHDR(ReflectionProbeIsHDRFormat(target.GetColorFormat()));
    ++m_ProbeRenderCount;
    Transform* probeTransform = ReflectionProbeTransform(probe);
    if (cameraTransform != nullptr)
        cameraTransform->SetPosition(probeTransform != nullptr ? probeTransform->GetPosition() : Vector3f(0, 0, 0));
    // Lives until the end of the function and so covers the render call in the last line.
    ScopedProbeShadowDistance shadows(probe.shadowDistance);
    camera->SetNear(probe.nearClip);
    camera->SetFar(probe.farClip);
    camera->SetClearFlags(uint32_t(probe.clearFlags));
    camera->SetCullingMask(probe.cullingMask);
    camera->SetBackgroundColor(ReflectionProbeBackground(probe.backgroundColor));
    // Cube faces are square.
    camera->SetAspect(1.0f);
    camera->SetOcclusionCulling(probe.occlusionCulling);
    RenderCameraToCubemap(*camera, &target, faceMask, nullptr, nullptr, 1);
}

// Renders a flat image for a probe of type 1: an orthographic view whose size comes from the
// probe's scale. Without a transform there is no plane to look at, so nothing is drawn.
void ReflectionProbes::RenderCard(ReflectionProbeDesc& probe, RenderTexture& target)
{
    Camera* camera = GetHiddenCamera();
    Transform* probeTransform = ReflectionProbeTransform(probe);
    if (camera == nullptr || probeTransform == nullptr)
        return;
    Transform* cameraTransform = camera->GetGameObject().QueryTransform();
    const Matrix4x4f frame = probeTransform->GetLocalToWorldMatrixNoScale();
    const Vector3f forward = NormalizeSafe(frame.GetAxisZ());
    const Vector3f up = NormalizeSafe(frame.GetAxisY());
    if (cameraTransform != nullptr)
    {
        // The camera stands nearClip in front of the probe along its forward axis and looks back,
        // which puts its near plane on the probe's own plane.
        cameraTransform->SetPosition(frame.GetPosition() + forward * probe.nearClip);
        Quaternionf rotation;
        // If no rotation can be formed from the two directions, the camera keeps the one it had.
        if (LookRotationToQuaternion(-forward, -up, rotation))
            cameraTransform->SetRotation(rotation);
    }
    ++m_ProbeRenderCount;
    ScopedProbeShadowDistance shadows(probe.shadowDistance);
    camera->SetNear(probe.nearClip);
    camera->SetFar(probe.farClip);
    camera->SetClearFlags(uint32_t(probe.clearFlags));
    camera->SetCullingMask(probe.cullingMask);
    camera->SetBackgroundColor(ReflectionProbeBackground(probe.backgroundColor));
    camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    const Vector3f scale = probeTransform->GetLossyScale();
    // The lower limit keeps the view from having no area and the aspect from dividing by zero;
    // negative scales end up at 0.01 as well.
    const float sx = std::max(scale.x, 0.01f);
    const float sy = std::max(scale.y, 0.01f);
    camera->SetOrthographic(true);
    // The size is half the height: scale (4, 2) gives size 2 and aspect 2, so the view reaches 4
    // to each side and 2 up and down.
    camera->SetOrthographicSize(sy);
    camera->SetAspect(sx / sy);
    camera->SetOcclusionCulling(probe.occlusionCulling);
    camera->SetTargetTexture(target.GetInstanceID());
    camera->Render(4, kInstanceIDNone, "");
    // Detached after the render, because the texture belongs to the pool and may be reused or
    // destroyed while the camera lives on.
    camera->SetTargetTexture(kInstanceIDNone);
}

// ---- the global manager -------------------------------------------------------------

void CreateReflectionProbes()
{
    // A second call changes nothing, so the callbacks are not registered twice.
    if (g_ReflectionProbesManager != nullptr)
        return;
    g_ReflectionProbesManager = new ReflectionProbes();
    // Filled before the context source is set, so the first context already gets the default
    // reflection entries.
    g_ReflectionProbesManager->UpdateProbeData();
    SetReflectionProbeContextSource(&PublishedContextFromManager);
    SetReflectionProbesFrameStep(&ReflectionProbesAfterCamerasStep);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.activeSceneChanged.Register(&ReflectionProbesOnActiveSceneChanged);
    callbacks.reflectionProbesAfterCulling.Register(&ReflectionProbesRefreshAll);
}

// Takes the hooks away before deleting the manager, so none of them is called for a manager that
// is going. Does nothing if there is none.
void DestroyReflectionProbes()
{
    if (g_ReflectionProbesManager == nullptr)
        return;
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.activeSceneChanged.Unregister(&ReflectionProbesOnActiveSceneChanged);
    callbacks.reflectionProbesAfterCulling.Unregister(&ReflectionProbesRefreshAll);
    SetReflectionProbeContextSource(nullptr);
    SetReflectionProbesFrameStep(nullptr);
    delete g_ReflectionProbesManager;
    // The free functions above test this pointer, so it must not keep the deleted address; it also
    // allows a new manager to be created later.
    g_ReflectionProbesManager = nullptr;
}

// Null when no manager exists, which callers have to check.
ReflectionProbes* GetReflectionProbes()
{
    return g_ReflectionProbesManager;
}
