/*
 * Sorts a node's ranked lights into a main light, per-pixel lights, vertex lights and spherical
 * harmonics, and turns such choices, along with shadow, fog and ambient settings, into built-in
 * shader values and keywords. AssignObjectLights appends one packed block per call to a byte
 * buffer and returns its offset; GetObjectLightsBlock turns the offset back into a block for the
 * setup functions. Blocks hold pointers into the culled light list, so that list must stay in
 * place while they are used. Settings and services owned elsewhere come in through the file-level
 * hooks, which have fallbacks when unset.
 */
#include "Runtime/Camera/ForwardLights.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Camera/SceneCullingFilters.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TransformState.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// These hooks are filled by the setters below. A null store or source makes the getters return
// default-constructed values.
RenderSettingsLightingStore* s_LightingStore = nullptr;
RenderSettingsFogSetters s_FogSetters;
ShadowMapServices s_ShadowMapServices;
SceneLightingDataSource* s_SceneLightingSource = nullptr;

// Built-in vector ids of the values written here.
enum
{
    kVecLightModelAmbient = 33,
    kVecShadowColor = 62,
    kVecFogStart = 82,
    kVecFogEnd = 83,
    kVecFogDensity = 84,
    kVecFogColor = 85,
    kVecFogParams = 86,
    kVecAmbientSky = 93,
    kVecAmbientEquator = 94,
    kVecAmbientGround = 95,
    kVecIndirectSpecColor = 96
};

// Matches the four lanes SetupBaseVertexLights packs into one vector per coordinate; raising it
// alone would leave lights without a lane.
constexpr int kMaxVertexLights = 4;
// Matches the eight records and shader slots used by SetupVertexLitLights and UploadVertexLights.
constexpr int kMaxVertexLitLights = 8;

// Converts colour channels only; alpha passes through unchanged.
ColorRGBAf LinearisedColor(const ColorRGBAf& c, bool linear)
{
    if (!linear)
        return c;
    return ColorRGBAf(LightGammaToLinear(c.r), LightGammaToLinear(c.g), LightGammaToLinear(c.b), c.a);
}

Vector4f ColorToVector(const ColorRGBAf& c)
{
    return Vector4f(c.r, c.g, c.b, c.a);
}

// The light's type from its record (the culled copy's fields besides).
bool ObjectLightIsDirectional(const CulledLight& light)
{
    return light.light != nullptr ? light.light->m_Type == kLightDirectional : light.type == kLightDirectional;
}

bool ObjectLayerLit(const CulledLight& light, const RenderNode& node)
{
    // Masking with 31 keeps the shift within the 32-bit mask. Layer 5 tests bit 0x20.
    return (light.cullingMask & (1u << (node.layer & 31))) != 0;
}

// Tells how far entry k stands above its successor, relative to the gap between its two
// neighbours. Importances 10, 6, 2 give 4 / 8.001, about 0.5; if entry k drops to 2 the result is
// 0. It reads k - 1 and k + 1, so ObjectLightsBlends has to accept k first. The 0.001 keeps equal
// neighbours from dividing by zero.
float ObjectLightsBlend(const LightImportance* list, uint32_t n, uint32_t k)
{
    const float gap = list[k - 1].importance - list[k + 1].importance;
    const float f = (list[k].importance - list[k + 1].importance) / (gap + 0.001f);
    return std::min(std::max(f, 0.0f), 1.0f);
}

// Whether position k of a list of n has neighbours close enough in
// importance to blend (the render-mode bias of 1000 separates the rest).
bool ObjectLightsBlends(const LightImportance* list, uint32_t n, int64_t k)
{
    // The position is signed so that -1, meaning no candidate, can be passed straight in. The
    // first and last entries lack a neighbour and do not blend.
    return k >= 1 && k + 1 < int64_t(n) && list[k - 1].importance - list[k + 1].importance < 1000.0f;
}

// A small list on the stack, growing onto the heap past its room.
template <class T, size_t N>
struct ObjectLightsScratch
{
    T local[N];
    dynamic_array<T> heap{kMemTempAlloc};
    // Points into the object itself until Reserve switches it to the heap, so a scratch must not
    // be copied: the copy would still point at the original's array.
    T* data = local;
    void Reserve(size_t count)
    {
        // Nothing already written to local is carried over, so Reserve has to come before the
        // first write. Up to N elements no allocation happens.
        if (count > N)
        {
            heap.resize_uninitialized(count);
            data = heap.data();
        }
    }
};
} // namespace

// ---- blocks

size_t ObjectLightsBlock::GetSize() const
{
    // The header is followed by one pointer and one float per light, rounded up to 8 bytes so that
    // the next block's pointers stay aligned. With 8-byte pointers, three lights add 24 + 12 = 36
    // bytes, padded to 40.
    const size_t lights = size_t(GetLightCount());
    const size_t size = sizeof(ObjectLightsBlock) + lights * sizeof(const CulledLight*) + lights * sizeof(float);
    return (size + 7) & ~size_t(7);
}

// Appends the node's block to buffer and returns its byte offset. The order of importances decides
// which lights get the better classes, so it has to arrive ranked. A null ranking counts as empty
// and still produces a block.
uint32_t AssignObjectLights(dynamic_array<uint8_t>& buffer, const LightImportance* importances, uint32_t count,
                            const CulledLightList& lights, const RenderNode& node, bool skipOffScreen,
                            const ObjectLightsSettings& settings, float occlusionBias)
{
    const uint32_t flags = settings.flags;
    const bool vertexLitMode = (flags & kObjectLightsVertexLit) != 0;
    const bool probeLit = (flags & kObjectLightsProbeLit) != 0;
    const bool noVertexLights = (flags & kObjectLightsNoVertexLights) != 0;
    const size_t lightTotal = lights.lights.size();

    // The ranking this node works on: entries naming no culled light (or one
    // without its record) never count, and off-screen lights are left out when asked.
    ObjectLightsScratch<LightImportance, 32> filtered;
    const LightImportance* list = importances;
    uint32_t n = importances != nullptr ? count : 0;
    // Indices arrive here as unsigned, so a negative light index becomes a huge one and fails the
    // range test. Vertex-lit mode keeps off-screen lights even when skipping is asked for.
    auto leftOut = [&](uint32_t index) {
        return index >= lightTotal || lights.lights[index].light == nullptr ||
               (skipOffScreen && !vertexLitMode && lights.lights[index].offScreen != 0);
    };
    // Looks for a first entry to drop; a ranking with none is used in place without a copy.
    bool needsCopy = false;
    for (uint32_t i = 0; i < n && !needsCopy; ++i)
    {
        const uint32_t index = uint32_t(importances[i].lightIndex);
        needsCopy = leftOut(index);
    }
    if (needsCopy)
    {
        filtered.Reserve(n);
        uint32_t kept = 0;
        for (uint32_t i = 0; i < n; ++i)
        {
            const uint32_t index = uint32_t(importances[i].lightIndex);
            if (leftOut(index))
                continue;
            filtered.data[kept++] = importances[i];
        }
        list = filtered.data;
        n = kept;
    }
    // Does no checks of its own. It relies on the filter above having removed indices out of range
    // and lights without a record.
    auto lightAt = [&](uint32_t k) -> const CulledLight* { return &lights.lights[size_t(list[k].lightIndex)]; };

    ObjectLightsBlock block;
    // Clearing the whole struct also settles its padding, as the header is later copied out byte
    // for byte. The three factors set next are neutral: 1 means full weight.
    std::memset(&block, 0, sizeof(block));
    block.mainLightFactor = 1.0f;
    block.pixelBlend = 1.0f;
    block.vertexBlend = 1.0f;
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    ObjectLightsScratch<const CulledLight*, 16> pixel;
    const CulledLight* vertex[kMaxVertexLitLights] = {};
    int32_t pixelCount = 0;
    int32_t vertexCount = 0;

    if (vertexLitMode)
    {
        // The first eight in ranking order, no main light, no harmonics.
        vertexCount = int32_t(std::min<uint32_t>(n, kMaxVertexLitLights));
        for (int32_t i = 0; i < vertexCount; ++i)
            vertex[i] = lightAt(uint32_t(i));
    }
    else
    {
        // The list's first light can be the main light without appearing in the ranking, but it
        // still has to light this node's layer and carry no cookie.
        const CulledLight* main = nullptr;
        if (lights.firstIsMainLight && !lights.lights.empty())
        {
            const CulledLight& candidate = lights.lights[0];
            // A lightmapped node has a baked main light in its lightmaps
            // already, as the node's light list leaves out its other baked
            // lights.
            const bool bakedHere = candidate.baked != 0 && !IsLightmapIndexNone(node.lightmapIndex);
            if (ObjectLayerLit(candidate, node) && candidate.hasCookie == 0 && !bakedHere)
                main = &candidate;
        }
        // Probe-lit nodes start from zero because their probes' harmonics are added further down;
        // starting from the ambient as well would count it twice.
        if (!probeLit)
            sh = settings.ambient;

        if ((flags & kObjectLightsMainLightAndSHOnly) == 0)
        {
            // Room for the entire ranking suffices, since an entry adds at most one pixel light.
            pixel.Reserve(n);
            const int32_t maximum = settings.maximumPixelLights;
            const bool noPixelLights = (flags & kObjectLightsNoPixelLights) != 0;
            // Ranking position of the automatic light that took the last pixel slot, or -1 if none
            // did.
            int64_t lastAutoPixel = -1;
            for (uint32_t k = 0; k < n; ++k)
            {
                const CulledLight* light = lightAt(k);
                if (list[k].lightIndex == 0 && main != nullptr)
                    continue;
                const bool directional = ObjectLightIsDirectional(*light);
                // Without a main light so far, the first suitable directional light in the ranking
                // takes the role. It uses up no pixel slot.
                if (main == nullptr && directional && light->renderMode != kLightRenderModeNotImportant &&
                    light->hasCookie == 0)
                {
                    main = light;
                    continue;
                }
                const int32_t mode = light->renderMode;
                // Important lights go per pixel even past the maximum, yet they count towards it.
                // With a maximum of 2, two important lights ahead of an automatic one push the
                // automatic one down to the vertex lights.
                const bool perPixel = !noPixelLights && (mode == kLightRenderModeImportant ||
                                                         (mode == kLightRenderModeAuto && pixelCount < maximum));
                if (perPixel)
                {
                    pixel.data[pixelCount++] = light;
                    // An important light keeps its slot whatever its rank, so only an automatic
                    // one can be about to change class and need a blend.
                    if (pixelCount == maximum && mode != kLightRenderModeImportant)
                        lastAutoPixel = int64_t(k);
                    continue;
                }
                // Leaves before the harmonics too, so with this flag the lights beyond the pixel
                // lights contribute nothing here.
                if (noVertexLights)
                    continue;
                // The vertex lanes take positions, which a directional light does not have, so it
                // goes to the harmonics, as do lights past the fourth lane.
                if (directional || vertexCount >= kMaxVertexLights)
                    AddLightToObjectSH(node.worldBounds, *light->light, sh, 1.0f);
                else
                    vertex[vertexCount++] = light;
            }

            // Blends between the classes, so that lights change class
            // smoothly as their ranking changes.
            const int32_t vertexBefore = vertexCount;
            bool fellOff = false;
            if (lastAutoPixel >= 0 && ObjectLightsBlends(list, n, lastAutoPixel))
            {
                // As this light's importance nears that of the next one, the blend goes to 0 and
                // its share as a vertex or harmonics light goes to 1. When the two swap ranks, the
                // change of class is then already complete.
                block.pixelBlend = ObjectLightsBlend(list, n, uint32_t(lastAutoPixel));
                if (!noVertexLights)
                {
                    const CulledLight* light = lightAt(uint32_t(lastAutoPixel));
                    if (ObjectLightIsDirectional(*light))
                        AddLightToObjectSH(node.worldBounds, *light->light, sh, 1.0f - block.pixelBlend);
                    else
                    {
                        // Shifts the lanes up by one so the fading pixel light gets lane 0, which
                        // SetupBaseVertexLights weights by 1 - pixelBlend. Full lanes A, B, C, D
                        // become L, A, B, C, and D is dropped.
                        fellOff = vertexCount == kMaxVertexLights;
                        for (int32_t i = std::min(vertexCount, kMaxVertexLights - 1); i > 0; --i)
                            vertex[i] = vertex[i - 1];
                        vertex[0] = light;
                        vertexCount = std::min(vertexCount + 1, kMaxVertexLights);
                    }
                }
            }
            if (vertexCount > 0)
            {
                // In a ranking of pixel lights followed directly by vertex lights, this is the
                // last vertex light kept: 2 pixel and 4 vertex lights with one pushed out give 2 +
                // 4 - 1 - 1 = 4.
                const int64_t j = int64_t(pixelCount) + vertexBefore - 1 - (fellOff ? 1 : 0);
                if (ObjectLightsBlends(list, n, j))
                    block.vertexBlend = ObjectLightsBlend(list, n, uint32_t(j));
            }
        }
        // Also recorded when the flags ask for main light and harmonics alone; in vertex-lit mode
        // it stays null.
        block.mainLight = main;
    }

    // Probe-lit nodes add their probes' harmonics.
    if (probeLit && !vertexLitMode && settings.probeHarmonics != nullptr)
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            sh.sh[i] += settings.probeHarmonics->sh[i];

    block.pixelLightCount = pixelCount;
    block.vertexLightCount = vertexCount;
    std::memcpy(block.sh, sh.sh, sizeof(block.sh));

    // Blocks are addressed by offset: the buffer moves as it grows.
    const size_t offset = (buffer.size() + 7) & ~size_t(7);
    const size_t size = block.GetSize();
    // Growing to at least twice the capacity keeps a long run of appended blocks from reallocating
    // each time.
    if (offset + size > buffer.capacity())
        buffer.reserve(std::max(buffer.capacity() * 2, offset + size));
    // Alignment gaps between blocks stay uninitialised, so compare blocks field by field, as
    // ObjectLightsBlocksEqual does, and not as raw bytes.
    buffer.resize_uninitialized(offset + size);
    uint8_t* out = buffer.data() + offset;
    // The header goes in first, because the light counts in it determine the extent of the arrays
    // written behind it.
    std::memcpy(out, &block, sizeof(block));
    ObjectLightsBlock* written = reinterpret_cast<ObjectLightsBlock*>(out);
    const CulledLight** pointers = const_cast<const CulledLight**>(written->GetLights());
    // Pixel lights come first and vertex lights after them; SetupBaseVertexLights relies on this
    // when it starts reading at pixelLightCount.
    for (int32_t i = 0; i < pixelCount; ++i)
        pointers[i] = pixel.data[i];
    for (int32_t i = 0; i < vertexCount; ++i)
        pointers[pixelCount + i] = vertex[i];
    // Nodes that are not probe-lit get a factor of 1 per light, and their main light keeps the 1
    // set at the start.
    if (probeLit)
        ComputeLightOcclusionFactors(*written, written->GetLightCount(), lights, node, settings, occlusionBias);
    else
    {
        float* factors = const_cast<float*>(written->GetOcclusionFactors());
        for (int32_t i = 0; i < written->GetLightCount(); ++i)
            factors[i] = 1.0f;
    }
    return uint32_t(offset);
}

// Fills the main light's factor and one factor per listed light. The block's light pointers have
// to be written already, since they are read back here.
void ComputeLightOcclusionFactors(ObjectLightsBlock& block, int32_t lightCount, const CulledLightList& lights,
                                  const RenderNode& node, const ObjectLightsSettings& settings, float occlusionBias)
{
    const bool fromHint = (node.flags & kRendererLightProbesFromHint) != 0;
    auto occlusionOf = [&](const CulledLight* light) -> float {
        // The light's place in the culled list is its index into probeOcclusion, so the pointer
        // must come from this list. Without occlusion data the light counts as unoccluded.
        const size_t index = size_t(light - lights.lights.data());
        if (settings.probeOcclusion == nullptr || index >= lights.lights.size())
            return 1.0f;
        return settings.probeOcclusion[index];
    };
    // A missing light gives 1. With the hint flag, listed lights take their occlusion as it is,
    // while the main light first passes the -1 test. Without the flag, an index of -1 gives 1 and
    // other lights get the bias added and clamped: occlusion 0.9 with bias 0.25 ends at 1, not
    // 1.15.
    auto factorOf = [&](const CulledLight* light, bool isMain) -> float {
        if (light == nullptr)
            return 1.0f;
        if (fromHint && !isMain)
            return occlusionOf(light);
        if (light->probeOcclusionLightIndex == -1)
            return 1.0f;
        if (fromHint)
            return occlusionOf(light);
        return std::min(std::max(occlusionOf(light) + occlusionBias, 0.0f), 1.0f);
    };
    block.mainLightFactor = factorOf(block.mainLight, true);
    const CulledLight* const* listed = block.GetLights();
    float* factors = const_cast<float*>(block.GetOcclusionFactors());
    for (int32_t i = 0; i < lightCount; ++i)
        factors[i] = factorOf(listed[i], false);
}

const ObjectLightsBlock* GetObjectLightsBlock(const dynamic_array<uint8_t>& buffer, uint32_t offset)
{
    // The header must fit and be aligned before its counts can be read; the second test then uses
    // those counts to check the full block. The returned pointer goes stale once the buffer grows.
    if (size_t(offset) + sizeof(ObjectLightsBlock) > buffer.size() || (offset & 7) != 0)
        return nullptr;
    const ObjectLightsBlock* block = reinterpret_cast<const ObjectLightsBlock*>(buffer.data() + offset);
    if (block->pixelLightCount < 0 || block->vertexLightCount < 0 || size_t(offset) + block->GetSize() > buffer.size())
        return nullptr;
    return block;
}

// Lights are compared by address, so equality makes sense for blocks built from the same culled
// list. The harmonics take no part: two blocks that compare equal can still differ in sh.
bool ObjectLightsBlocksEqual(const ObjectLightsBlock& a, const ObjectLightsBlock& b)
{
    if (a.mainLight != b.mainLight || a.mainLightFactor != b.mainLightFactor ||
        a.pixelLightCount != b.pixelLightCount || a.vertexLightCount != b.vertexLightCount ||
        a.pixelBlend != b.pixelBlend || a.vertexBlend != b.vertexBlend)
        return false;
    // Both counts matched above, so one length serves both arrays. Per-light factors get a small
    // tolerance, unlike the main factor and the blends.
    const int32_t n = a.GetLightCount();
    for (int32_t i = 0; i < n; ++i)
        if (a.GetLights()[i] != b.GetLights()[i] ||
            std::fabs(a.GetOcclusionFactors()[i] - b.GetOcclusionFactors()[i]) > 1e-6f)
            return false;
    return true;
}

// ---- shadow maps

namespace
{
// Binary search that depends on the entries being sorted by light id, an order Insert maintains.
// As a template it serves both const and mutable callers.
template <class Entries>
auto* LowerBoundShadowEntry(Entries& entries, InstanceID light)
{
    return std::lower_bound(entries.begin(), entries.end(), light,
                            [](const auto& entry, InstanceID id) { return entry.light < id; });
}
} // namespace

// The result points into the entry array, so it must not be held across an Insert or Clear.
const CachedShadowMap* ShadowMapCache::Find(InstanceID light) const
{
    const Entry* it = LowerBoundShadowEntry(m_Entries, light);
    return it != m_Entries.end() && it->light == light ? &it->data : nullptr;
}

// A light already present keeps its old entry and the call returns false; the data passed in is
// then not stored, and Clear will not release its texture.
bool ShadowMapCache::Insert(InstanceID light, const CachedShadowMap& data)
{
    Entry* it = LowerBoundShadowEntry(m_Entries, light);
    if (it != m_Entries.end() && it->light == light)
        return false;
    // Kept as an index because push_back may move the storage and leave the pointer dangling.
    const size_t at = size_t(it - m_Entries.begin());
    m_Entries.push_back(Entry{light, data});
    // Rotates the appended entry into its sorted place: inserting 7 into 2, 5, 9 gives 2, 5, 9, 7
    // and then 2, 5, 7, 9.
    std::rotate(m_Entries.begin() + at, m_Entries.end() - 1, m_Entries.end());
    return true;
}

// Hands the stored textures back to the buffer manager before forgetting them, so textures in the
// cache must not be released elsewhere as well.
void ShadowMapCache::Clear()
{
    RenderBufferManager* buffers = GetRenderBufferManager();
    for (const Entry& entry : m_Entries)
        if (entry.data.texture != nullptr && buffers != nullptr)
            buffers->ReleaseTempBuffer(entry.data.texture);
    m_Entries.clear();
}

// ---- shadow maps and shadow keywords

void SetShadowMapServices(const ShadowMapServices* services)
{
    // The services are copied, so the caller's struct need not outlive the call. Null goes back to
    // the defaults.
    s_ShadowMapServices = services != nullptr ? *services : ShadowMapServices();
}

const ShadowMapServices& GetShadowMapServices()
{
    return s_ShadowMapServices;
}

void* ScheduleShadowJob(const CulledLight& light, const MinMaxAABB& receivers, RenderLoopContext& context)
{
    // A null result stands for no job: either no receivers were found or no scheduler is
    // installed.
    if (!receivers.IsValid() || s_ShadowMapServices.scheduleShadowJob == nullptr)
        return nullptr;
    return s_ShadowMapServices.scheduleShadowJob(light, receivers, context);
}

namespace
{
void SetShadowKeywordState(ShaderKeywordSet& keywords, int index, bool on)
{
    if (on)
        keywords.Enable(index);
    else
        keywords.Disable(index);
}
} // namespace

void SetShadowKeywords(ShaderKeywordSet& keywords, int lightType, int shadowType, int shadowProjection,
                       bool screenSpace, bool softAllowed)
{
    // Shadow type 2 is the soft one; when soft shadows are not allowed its keyword is switched off
    // and the shadow map keyword below is still chosen.
    SetShadowKeywordState(keywords, kKeywordShadowsSoft, shadowType == 2 && softAllowed);
    SetShadowKeywordState(keywords, kKeywordShadowsSplitSpheres,
               shadowProjection == 1 && shadowType != 0 && lightType == kLightDirectional);
    // Screen-space shadows take precedence over the light's type. The loop then also switches off
    // the rest of the range, so nothing lingers from the previous light.
    const int chosen = screenSpace ? kKeywordShadowsScreen
                                   : (lightType == kLightPoint ? kKeywordShadowsCube : kKeywordShadowsDepth);
    for (int k = kKeywordShadowsDepth; k <= kKeywordShadowsCube; ++k)
        SetShadowKeywordState(keywords, k, k == chosen);
}

void ClearShadowKeywords(ShaderKeywordSet& keywords)
{
    // Walks a range of keyword indices, so the shadow keywords have to stay consecutive between
    // these two ends.
    for (int k = kKeywordShadowsDepth; k <= kKeywordShadowsSingleCascade; ++k)
        keywords.Disable(k);
}

bool SoftShadowsAllowed(bool hasShadows, bool hasSoftShadows, int qualityShadows, float shadowDistance)
{
    return hasShadows && hasSoftShadows && !GetGraphicsCaps().forceHardShadows && qualityShadows > 1 &&
           shadowDistance > 0.0f;
}

// Packs 1 - strength, the far clip in shadow distances, and a line z * d + w that rises from 0 to
// 1 over the last fifth of the shadow distance before fadeEnd. With shadowDistance and fadeEnd
// both 100 the fade starts at 80, z is 0.05 and w is -4, so d = 90 gives 0.5.
Vector4f CalculateLightShadowData(float farClip, float strength, float shadowDistance, float fadeEnd)
{
    // Written as a negated comparison so that NaN also lands here. The line is then constantly 1.
    if (!(fadeEnd > 0.0f))
        return Vector4f(1.0f - strength, std::numeric_limits<float>::infinity(), 0.0f, 1.0f);
    const float fadeStart = fadeEnd - 0.2f * shadowDistance;
    const float z = 1.0f / (fadeEnd - fadeStart);
    return Vector4f(1.0f - strength, farClip / shadowDistance, z, -fadeStart * z);
}

ShadowFadeCenterAndType GetShadowFadeCenterAndType(const ShadowCullData& cullData)
{
    ShadowFadeCenterAndType out;
    // A sphere fade is measured from its own centre and ends at its own distance; otherwise both
    // come from the camera and the shadow distance. The w component records which one applies.
    const bool sphere = cullData.isSphereFade;
    const Vector3f centre = sphere ? cullData.fadeCenter : cullData.cameraPosition;
    out.centerAndType = Vector4f(centre.x, centre.y, centre.z, sphere ? 1.0f : 0.0f);
    out.shadowDistance = cullData.shadowDistance;
    out.fadeEnd = sphere ? cullData.fadeDistance : cullData.shadowDistance;
    return out;
}

// ---- fog and ambient

void SetRenderSettingsLightingStore(RenderSettingsLightingStore* store)
{
    // The store is a function that is called on each read, so the settings it points to may change
    // between reads.
    s_LightingStore = store;
}

RenderSettingsLighting* GetRenderSettingsLightingWritable()
{
    return s_LightingStore != nullptr ? s_LightingStore() : nullptr;
}

void SetRenderSettingsFogSetters(const RenderSettingsFogSetters& setters)
{
    s_FogSetters = setters;
}

const RenderSettingsFogSetters& GetRenderSettingsFogSetters()
{
    return s_FogSetters;
}

RenderSettingsLighting GetRenderSettingsLighting()
{
    const RenderSettingsLighting* values = GetRenderSettingsLightingWritable();
    // Returns a copy, so later edits through the writable pointer do not affect it.
    return values != nullptr ? *values : RenderSettingsLighting();
}

void ApplyFogValues(GfxDevice& device, const RenderSettingsLighting& values, bool linearColorSpace)
{
    // Used when fog is off or has mode 0: density 0 and a far-away range.
    float start = 10000.0f, end = 20000.0f, density = 0.0f;
    Vector4f params(0, 0, 0, 0);
    if (values.fog && values.fogMode != 0)
    {
        start = values.linearFogStart;
        end = values.linearFogEnd;
        density = values.fogDensity;
        const bool linearFog = values.fogMode == 1;
        const float d = end - start;
        // Equal start and end would divide by zero; an inverse of 0 makes both linear terms 0
        // instead.
        const float inv = std::fabs(d) > 0.0001f ? 1.0f / d : 0.0f;
        // For linear fog, z * d + w equals (end - d) / (end - start). Start 10 and end 60 give
        // -0.02 and 1.2, so distance 35 yields 0.5.
        params = Vector4f(density * 1.2011224f, density * 1.4426950f, linearFog ? -inv : 0.0f,
                          linearFog ? end * inv : 0.0f);
    }
    BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
    builtins.vectors[kVecFogStart] = Vector4f(start, start, start, start);
    builtins.vectors[kVecFogEnd] = Vector4f(end, end, end, end);
    builtins.vectors[kVecFogDensity] = Vector4f(density, density, density, density);
    builtins.vectors[kVecFogParams] = params;
    builtins.vectors[kVecFogColor] = ColorToVector(LinearisedColor(values.fogColor, linearColorSpace));
    builtins.dirty = true;
}

void UploadAmbientValues(GfxDevice& device, const RenderSettingsLighting& values, bool linearColorSpace)
{
    BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
    const ColorRGBAf sky = LinearisedColor(values.ambientSky, linearColorSpace);
    // This slot takes half the sky colour, alpha included, while the sky slot gets the full value.
    builtins.vectors[kVecLightModelAmbient] = Vector4f(sky.r * 0.5f, sky.g * 0.5f, sky.b * 0.5f, sky.a * 0.5f);
    builtins.vectors[kVecAmbientSky] = ColorToVector(sky);
    builtins.vectors[kVecAmbientEquator] = ColorToVector(LinearisedColor(values.ambientEquator, linearColorSpace));
    builtins.vectors[kVecAmbientGround] = ColorToVector(LinearisedColor(values.ambientGround, linearColorSpace));
    // Written as stored, without the conversion the other colours go through.
    builtins.vectors[kVecIndirectSpecColor] = ColorToVector(values.indirectSpecularColor);
    builtins.vectors[kVecShadowColor] = ColorToVector(LinearisedColor(values.subtractiveShadowColor, linearColorSpace));
    builtins.dirty = true;
}

void SetupFogAndAmbient(GfxDevice& device)
{
    // One copy of the settings and one colour space serve both calls, so fog and ambient cannot
    // disagree.
    const RenderSettingsLighting values = GetRenderSettingsLighting();
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    ApplyFogValues(device, values, linear);
    UploadAmbientValues(device, values, linear);
}

SphericalHarmonicsL2 ComputeRenderingAmbientProbe(const RenderSettingsLighting& values)
{
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    // Mode 0 uses the stored probe scaled by intensity if there is a skybox material; without one
    // it falls through and is treated as a flat colour, like mode 3.
    if (values.ambientMode == 0 && values.hasSkyboxMaterial)
    {
        sh.AddWeighted(values.ambientProbe, LightGammaToLinear(values.ambientIntensity));
        return sh;
    }
    if (values.ambientMode == 4)
        return values.ambientProbe;
    const ColorRGBAf sky = LinearisedColor(values.ambientSky, true);
    ColorRGBAf equator = LinearisedColor(values.ambientEquator, true);
    ColorRGBAf ground = LinearisedColor(values.ambientGround, true);
    if (values.ambientMode == 3 || values.ambientMode == 0)
        equator = ground = sky;
    // The equator colour forms the even base, and two opposite vertical lights add what sky and
    // ground differ from it. The differences can be negative, which darkens that side. With three
    // equal colours they vanish and the flat base remains.
    sh.AddAmbient(equator);
    sh.AddDirectionalLight(Vector3f(0, 1, 0), ColorRGBAf(sky.r - equator.r, sky.g - equator.g, sky.b - equator.b, 1));
    sh.AddDirectionalLight(Vector3f(0, -1, 0),
                           ColorRGBAf(ground.r - equator.r, ground.g - equator.g, ground.b - equator.b, 1));
    return sh;
}

void SetSceneLightingDataSource(SceneLightingDataSource* source)
{
    s_SceneLightingSource = source;
}

SceneLightingData GetSceneLightingData()
{
    SceneLightingData data;
    // A source that reports failure may have filled in part of the data, so the struct is reset to
    // defaults.
    if (s_SceneLightingSource != nullptr && !s_SceneLightingSource(data))
        data = SceneLightingData();
    return data;
}

// ---- light values of the forward passes --------------------------------------

Vector2f ComputeLightFadeScaleOffset(float shadowDistance, float fadeEnd)
{
    // Scale 0 with offset 1 gives a fade of 1 at whatever distance. Negating the comparisons
    // catches NaN too.
    if (!(fadeEnd > 0.0f) || !(shadowDistance > 0.0f))
        return Vector2f(0.0f, 1.0f);
    const float fadeStart = fadeEnd - 0.2f * shadowDistance;
    const float scale = 1.0f / (fadeEnd - fadeStart);
    return Vector2f(scale, -fadeStart * scale);
}

// Runs from 1 near the camera to 0 at the shadow distance. For 50 the scale is 0.1 and the offset
// -4, so an object 45 away gives t = 0.5 and a result of 0.5. A shadow distance of 0 gives 0.
float ComputeShadowmaskFade(const Vector3f& camera, const Vector3f& centre, float shadowDistance)
{
    const Vector2f fade = ComputeLightFadeScaleOffset(shadowDistance, shadowDistance);
    const float t = std::sqrt(SqrMagnitude(centre - camera)) * fade.x + fade.y;
    return 1.0f - std::min(std::max(t, 0.0f), 1.0f);
}

void SetLightTypeKeywords(const SharedLightData& light, ShaderKeywordSet& keywords)
{
    // Clears the range first so that at most one type keyword is on afterwards; a type not handled
    // below leaves them off.
    for (int k = kLightKeywordSpot; k <= kLightKeywordPointCookie; ++k)
        keywords.Disable(k);
    const bool cookie = light.cookieInfo.textureID != 0;
    switch (light.m_Type)
    {
    case kLightSpot:
        keywords.Enable(kLightKeywordSpot);
        break;
    case kLightDirectional:
        keywords.Enable(cookie ? kLightKeywordDirectionalCookie : kLightKeywordDirectional);
        break;
    case kLightPoint:
        keywords.Enable(cookie ? kLightKeywordPointCookie : kLightKeywordPoint);
        break;
    default:
        break;
    }
}

// Returns false and leaves out untouched for an area light or a directional light without a
// cookie, so callers must test the result before using the matrix.
bool ComputeWorldToLightMatrix(const SharedLightData& light, Matrix4x4f& out)
{
    Matrix4x4f scale;
    switch (light.m_Type)
    {
    case kLightPoint:
    case kLightSpot:
    {
        // Scales light space so that the range becomes length 1: with range 10, a point 5 away
        // ends up at 0.5. Range 0 collapses the scale to 0 instead of dividing by it.
        const float inverseRange = light.m_Range > 0.0f ? 1.0f / light.m_Range : 0.0f;
        scale.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
        out = scale * light.worldToLight;
        if (light.m_Type == kLightSpot)
        {
            // The projected w is 2 tan(half angle) z.
            Matrix4x4f projection = Matrix4x4f::identity;
            // Dividing by this w puts the cone's edge at 0.5 from the axis. A half angle of 45
            // degrees has cotangent 1, so w = 2z, and an edge point with x = z gives 0.5.
            projection.Get(3, 2) = light.spotCotangent != 0.0f ? 2.0f / light.spotCotangent : 0.0f;
            projection.Get(3, 3) = 0.0f;
            out = projection * out;
        }
        return true;
    }
    case kLightDirectional:
    {
        if (light.cookieInfo.textureID == 0)
            return false;
        // A cookie of size 0 is taken as size 1, as the deferred lights do.
        const float inverseSize = light.m_CookieSize != 0.0f ? 1.0f / light.m_CookieSize : 1.0f;
        // The shift by 0.5 comes after the scale and centres the cookie on the light's axis. With
        // size 10, a point 5 to the side lands on 1, the texture's edge. Depth is flattened to 0.
        Matrix4x4f translate;
        translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        scale.SetScale(Vector3f(inverseSize, inverseSize, 0.0f));
        out = translate * scale * light.worldToLight;
        return true;
    }
    default:
        return false;
    }
}

namespace
{
// The inverse of the light colours' sRGB-to-linear curve.
float LightLinearToGamma(float x)
{
    // Zero and negative input end in this linear branch, so pow does not see a negative base.
    // Values above 1 are kept and follow a plain power curve further down.
    if (x <= 0.0031308f)
        return x * 12.92f;
    if (x < 1.0f)
        return 1.055f * std::pow(x, 1.0f / 2.4f) - 0.055f;
    if (x == 1.0f)
        return 1.0f;
    return std::pow(x, 1.0f / 2.2f);
}
} // namespace

// Serves pixel lights as well, through SetupLightColorAndTexture. The final colour is linear, so
// it is converted back when the active colour space is 0.
ColorRGBAf GetVertexLightColor(const SharedLightData& light)
{
    const ColorRGBAf& c = light.finalColor;
    if (GetActiveColorSpace() != 0)
        return c;
    return ColorRGBAf(LightLinearToGamma(c.r), LightLinearToGamma(c.g), LightLinearToGamma(c.b), c.a);
}

namespace
{
// What the main light and an additional light share: the position vector,
// the world-to-light matrix and the type keywords.
void WriteLightValues(const SharedLightData& data, const Vector4f& position, GfxDevice& device,
                      GlobalShaderState& context)
{
    BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
    builtins.vectors[kShaderVecWorldSpaceLightPos0] = position;
    Matrix4x4f worldToLight;
    // When the light needs no matrix, the one from an earlier light stays in the slot.
    if (ComputeWorldToLightMatrix(data, worldToLight))
        builtins.matrices[kShaderMatWorldToLight] = worldToLight;
    builtins.dirty = true;
    SetLightTypeKeywords(data, context.keywords);
}

// The four vertex-light lanes of a base pass.
void SetupBaseVertexLights(const ObjectLightsBlock& block, GfxDevice& device, GlobalShaderState& context)
{
    // Negative counts are treated as 0, and vertex lights past the fourth are ignored because
    // there is no lane for them.
    const int p = std::max(block.pixelLightCount, 0);
    const int v = std::min(std::max(block.vertexLightCount, 0), 4);
    if (v == 0)
    {
        // The vectors keep their old contents; switching the keyword off is what marks them as
        // unused.
        context.keywords.Disable(kLightKeywordVertexLightOn);
        return;
    }
    const CulledLight* const* lights = block.GetLights();
    const float* fades = block.GetOcclusionFactors();
    const float a = block.pixelBlend;
    const float b = block.vertexBlend;
    // Empty lanes keep a black colour and attenuation 1, so a skipped light adds nothing. Each
    // array becomes one vector holding the same coordinate of four lights.
    float x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0}, z[4] = {0, 0, 0, 0}, atten[4] = {1, 1, 1, 1};
    Vector4f colors[4] = {Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0)};
    for (int i = 0; i < v; ++i)
    {
        const CulledLight* light = lights[p + i];
        if (light == nullptr || light->light == nullptr)
            continue;
        const SharedLightData& data = *light->light;
        float weight = 1.0f;
        if (a != 1.0f && i == 0)
            weight = 1.0f - a;
        else if (i == v - 1)
            weight = b;
        weight *= fades[p + i];
        const Vector3f position = data.GetPosition();
        x[i] = position.x;
        y[i] = position.y;
        z[i] = position.z;
        const float range = data.GetEffectiveRange();
        // A factor for the squared distance, the same 25 / range² that AddLightToObjectSH uses.
        // Range 10 gives 0.25; range 0 takes 1 to avoid the division.
        atten[i] = range > 0.0f ? 25.0f / (range * range) : 1.0f;
        const ColorRGBAf c = GetVertexLightColor(data);
        colors[i] = Vector4f(c.r * weight, c.g * weight, c.b * weight, c.a * weight);
    }
    BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
    builtins.vectors[kShaderVecForward4LightPosX0] = Vector4f(x[0], x[1], x[2], x[3]);
    builtins.vectors[kShaderVecForward4LightPosX0 + 1] = Vector4f(y[0], y[1], y[2], y[3]);
    builtins.vectors[kShaderVecForward4LightPosX0 + 2] = Vector4f(z[0], z[1], z[2], z[3]);
    builtins.vectors[kShaderVecForward4LightPosX0 + 3] = Vector4f(atten[0], atten[1], atten[2], atten[3]);
    // The four light colours sit at vector ids 0 to 3.
    for (int i = 0; i < 4; ++i)
        builtins.vectors[i] = colors[i];
    builtins.dirty = true;
    context.keywords.Enable(kLightKeywordVertexLightOn);
}

// The main light of a base pass, its colour scaled by its occlusion factor.
void SetupBaseMainLight(const CulledLight* light, float factor, const ForwardLightTextures& textures,
                        GfxDevice& device, GlobalShaderState& context)
{
    // Without a main light the slots are cleared, or the light of an earlier draw would still
    // shine.
    if (light == nullptr || light->light == nullptr)
    {
        ClearLightProperties(device, context);
        return;
    }
    const SharedLightData& data = *light->light;
    const Vector3f forward = data.GetDirection();
    // The negated forward axis points towards the light, and w = 0 marks it as a direction.
    WriteLightValues(data, Vector4f(-forward.x, -forward.y, -forward.z, 0.0f), device, context);
    SetupLightColorAndTexture(data, textures, factor, device, context);
}
} // namespace

void SetupForwardBaseLights(const ObjectLightsBlock& block, const ForwardLightTextures& textures, GfxDevice& device,
                            GlobalShaderState& context)
{
    // The block's pixel lights are not set here; SetupForwardAddLight handles one such light per
    // call.
    SetupBaseVertexLights(block, device, context);
    SetupBaseMainLight(block.mainLight, block.mainLightFactor, textures, device, context);
}

namespace
{
// Applies the upper 3x3 part alone, as directions must not pick up the view's translation;
// positions add it separately.
Vector3f RotateByView(const Matrix4x4f& view, const Vector3f& v)
{
    return Vector3f(view.Get(0, 0) * v.x + view.Get(0, 1) * v.y + view.Get(0, 2) * v.z,
                    view.Get(1, 0) * v.x + view.Get(1, 1) * v.y + view.Get(1, 2) * v.z,
                    view.Get(2, 0) * v.x + view.Get(2, 1) * v.y + view.Get(2, 2) * v.z);
}
} // namespace

void SetupVertexLitLights(const ObjectLightsBlock& block, GfxDevice& device, GlobalShaderState& context)
{
    const int count = std::min(std::max(block.GetLightCount(), 0), 8);
    const CulledLight* const* lights = block.GetLights();
    const float* factors = block.GetOcclusionFactors();
    LightVertexParams records[8];
    int written = 0;
    for (int l = 0; l < count; ++l)
    {
        const CulledLight* light = lights[l];
        if (light == nullptr || light->light == nullptr)
            continue;
        LightVertexParams& record = records[written++];
        // Copied before scaling, so the shared light record keeps its own colour. Skipped lights
        // leave no gap, since records fill up by written and not by l.
        record = light->light->vertexParams;
        // The culled light's fade at the view times its occlusion here.
        const float fade = light->fade * factors[l];
        record.color = Vector4f(record.color.x * fade, record.color.y * fade, record.color.z * fade, 1.0f);
    }
    UploadVertexLights(written, records, device, context);
}

void UploadVertexLights(int count, const LightVertexParams* lights, GfxDevice& device, GlobalShaderState& context)
{
    count = std::min(std::max(count, 0), 8);
    BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
    // The device's view matrix has to be set before this call, because positions and directions
    // are stored in view space.
    const Matrix4x4f view = builtins.matrices[kShaderMatView];
    bool anySpot = false, anyLocal = false;
    for (int i = 0; i < count; ++i)
    {
        const LightVertexParams& light = lights[i];
        builtins.vectors[kShaderVecLightColor0 + i] = light.color;
        const Vector3f position(light.position.x, light.position.y, light.position.z);
        if (light.type == kLightDirectional)
        {
            // The position field holds the forward axis.
            const Vector3f d = RotateByView(view, position);
            builtins.vectors[kShaderVecLightPosition0 + i] = Vector4f(-d.x, -d.y, -d.z, 0.0f);
        }
        else
        {
            // A position needs the view's translation on top of the rotation.
            const Vector3f v = RotateByView(view, position) + view.GetPosition();
            builtins.vectors[kShaderVecLightPosition0 + i] = Vector4f(v.x, v.y, v.z, 1.0f);
            anyLocal = true;
        }
        float c2 = -1.0f, k = 1.0f;
        if (light.type == kLightSpot && light.spotAngle > 0.0f)
        {
            anySpot = true;
            const Vector3f d =
                RotateByView(view, Vector3f(light.spotDirection.x, light.spotDirection.y, light.spotDirection.z));
            builtins.vectors[kShaderVecSpotDirection0 + i] = Vector4f(-d.x, -d.y, -d.z, 0.0f);
            const float angle = light.spotAngle * 3.14159265358979f / 180.0f;
            // The cone term (cos - c2) * k runs from 0 at the outer edge to 1 at half that angle.
            // For a 60 degree spot c2 is 0.866, c4 is 0.966 and k about 10.
            c2 = std::cos(angle * 0.5f);
            const float c4 = std::cos(angle * 0.25f);
            k = c4 != c2 ? 1.0f / (c4 - c2) : 1.0f;
        }
        else
            builtins.vectors[kShaderVecSpotDirection0 + i] = Vector4f(0, 0, 1, 0);
        builtins.vectors[kShaderVecLightAtten0 + i] =
            Vector4f(c2, k, light.quadraticAttenuation, light.range * light.range);
    }
    // Slots past the count are blacked out, so lights from a previous, longer list do not remain.
    for (int i = count; i < 8; ++i)
    {
        builtins.vectors[kShaderVecLightColor0 + i] = Vector4f(0, 0, 0, 0);
        builtins.vectors[kShaderVecLightPosition0 + i] = Vector4f(0, 0, 1, 0);
    }
    builtins.vectors[kShaderVecVertexLightParams] = Vector4f(float(count), 0, 1, 0);
    builtins.dirty = true;
    for (int kw = kLightKeywordSpot; kw <= kLightKeywordPointCookie; ++kw)
        context.keywords.Disable(kw);
    // One spot light is enough to select the spot keyword, which outranks the point one. With
    // directional lights alone neither is set.
    if (anySpot)
        context.keywords.Enable(kLightKeywordSpot);
    else if (anyLocal)
        context.keywords.Enable(kLightKeywordPoint);
}

// Zeroes the light's position and colour and drops its type keywords. The world-to-light matrix
// and the light texture are left as they are.
void ClearLightProperties(GfxDevice& device, GlobalShaderState& context)
{
    BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
    builtins.vectors[kShaderVecWorldSpaceLightPos0] = Vector4f(0, 0, 0, 0);
    builtins.vectors[kShaderVecForwardLightColor0] = Vector4f(0, 0, 0, 0);
    builtins.dirty = true;
    for (int k = kLightKeywordSpot; k <= kLightKeywordPointCookie; ++k)
        context.keywords.Disable(k);
}

void SetupLightColorAndTexture(const SharedLightData& light, const ForwardLightTextures& textures, float scale,
                               GfxDevice& device, GlobalShaderState& context)
{
    static const FastPropertyName s_LightTexture0 = ShaderLab_Property("_LightTexture0");
    BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
    const ColorRGBAf c = GetVertexLightColor(light);
    builtins.vectors[kShaderVecForwardLightColor0] = Vector4f(c.r * scale, c.g * scale, c.b * scale, c.a * scale);
    builtins.dirty = true;
    const LightTextureInfo& cookie = light.cookieInfo;
    TextureID texture;
    int32_t dimension = kTexDim2D;
    // The light's own cookie comes first, except on area lights. Otherwise spot and point lights
    // get their shared default textures, while a directional light gets none and the property
    // keeps its earlier value.
    if (cookie.textureID != 0 && light.m_Type != kLightArea)
    {
        texture = TextureID(cookie.textureID);
        if (cookie.dimension != 0)
            dimension = cookie.dimension;
    }
    else if (light.m_Type == kLightSpot)
        texture = textures.spotCookie;
    else if (light.m_Type == kLightPoint)
        texture = textures.attenuation;
    if (texture.IsValid())
        context.GetProperties().SetTextureID(s_LightTexture0.index, texture, dimension);
}

void SetupForwardAddLight(const CulledLight& light, float fade, const ForwardLightTextures& textures,
                          GfxDevice& device, GlobalShaderState& context)
{
    if (light.light == nullptr)
    {
        ClearLightProperties(device, context);
        return;
    }
    const SharedLightData& data = *light.light;
    Vector4f position;
    if (data.m_Type == kLightDirectional)
    {
        const Vector3f forward = data.GetDirection();
        position = Vector4f(-forward.x, -forward.y, -forward.z, 0.0f);
    }
    else
    {
        const Vector3f p = data.GetPosition();
        // Here w = 1 marks a position, against 0 for the direction of a directional light.
        position = Vector4f(p.x, p.y, p.z, 1.0f);
    }
    WriteLightValues(data, position, device, context);
    SetupLightColorAndTexture(data, textures, fade, device, context);
}

void SetForwardPassLight(const CulledLight* light, float fade, int kind, const ForwardLightTextures& textures,
                         GfxDevice& device, GlobalShaderState& context)
{
    // Vertex kinds are left untouched, since SetupVertexLitLights supplies their lights and
    // clearing would undo part of that.
    if (kind == kPassLightModeForwardBase)
        SetupBaseMainLight(light, fade, textures, device, context);
    else if (kind == kPassLightModeForwardAdd && light != nullptr)
        SetupForwardAddLight(*light, fade, textures, device, context);
    else if (kind < kPassLightModeVertex || kind > kPassLightModeVertexLMRGBM)
        ClearLightProperties(device, context);
}

// The light's screen rectangle is in fractions of the viewport. In one of 800 x 600, (0.25, 0.5,
// 0.5, 0.25) becomes x 200, y 300, width 400, height 150. The origin is added before rounding, so
// the whole sum is rounded once.
RectInt ComputeLightScissorRect(const CulledLight& light, const RectInt& viewport, bool addViewportOrigin)
{
    const float w = float(viewport.width);
    const float h = float(viewport.height);
    Rectf rect(light.screenRect.x * w, light.screenRect.y * h, light.screenRect.width * w,
               light.screenRect.height * h);
    if (addViewportOrigin)
    {
        rect.x += float(viewport.x);
        rect.y += float(viewport.y);
    }
    const CameraPixelRect pixels = RoundToPixelRect(rect);
    return RectInt{pixels.x, pixels.y, pixels.width, pixels.height};
}

void SetLightScissorRect(const CulledLight& light, const RectInt& viewport, bool addViewportOrigin,
                         GfxDevice& device)
{
    device.SetScissorRect(ComputeLightScissorRect(light, viewport, addViewportOrigin));
}

void EnableLightScissor(bool on, const RectInt& rectangle, GfxDevice& device)
{
    if (on)
        device.SetScissorRect(rectangle);
    else
        device.DisableScissor();
}

void RestoreScissorRect(GfxDevice& device, bool wasEnabled, const RectInt& previous)
{
    // The previous rectangle matters only if the scissor was on; otherwise the scissor is just
    // disabled.
    EnableLightScissor(wasEnabled, previous, device);
}

// Treats the light as a directional one seen from the centre of the bounds, with one attenuation
// for the whole object. The weight lets AssignObjectLights add just the faded share of a pixel
// light.
void AddLightToObjectSH(const AABB& bounds, const SharedLightData& light, SphericalHarmonicsL2& sh, float weight)
{
    Vector3f direction;
    ColorRGBAf color = light.finalColor;
    if (light.m_Type == kLightDirectional)
        direction = -light.GetDirection();
    else
    {
        const Vector3f delta = light.GetPosition() - bounds.GetCenter();
        const float d2 = Dot(delta, delta);
        // A light at the centre has no direction to normalise, so a zero vector stands in.
        direction = d2 > 1e-30f ? delta / std::sqrt(d2) : Vector3f(0, 0, 0);
        const float r2 = light.GetEffectiveRange() * light.GetEffectiveRange();
        // Taking the larger of squared distance and squared extent keeps a light inside the bounds
        // from counting at full strength. Range 10 and a light 5 away from a smaller object give 1
        // / (0.25 * 25 + 1), about 0.14.
        const float e2 = Dot(bounds.GetExtent(), bounds.GetExtent());
        // A light of range 0 reaches nothing (25 / 0 would give 0 x inf at
        // the light's own position).
        float attenuation = r2 > 0.0f ? 1.0f / (25.0f / r2 * std::max(d2, e2) + 1.0f) : 0.0f;
        // Bounds larger than the light's reach take the light's share of them.
        if (e2 > r2)
            attenuation *= r2 / e2;
        color = color * attenuation;
    }
    sh.AddDirectionalLight(direction, color * weight);
}
