/*
 * Draws the depth texture and shader-replacement views of a camera from its render node queue or
 * from a ready object list. A build step picks a shader and sub-shader for each node and material
 * slot and writes the survivors as records with packed sort keys; a build that ends with no
 * records returns null. The run step schedules a sort of those records, splits them into ranges
 * and starts one device job per range behind the sort's fence. Depth jobs draw one shadow-caster
 * pass per record and merge neighbours of equal state, while replacement jobs draw each pass of
 * the chosen sub-shader. A pass is reference counted: building it hands the caller one reference,
 * and running it gives that reference up. Records hold indices into the node queue, so the queue
 * must stay alive and unchanged until the jobs are done.
 */
#include "Runtime/Camera/DepthPassRenderLoop.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderLoopSort.h"
#include "Runtime/Camera/RenderNodeBatcher.h"
#include "Runtime/Camera/RenderNodeLighting.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/ShaderStateTrackers.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>
#include <cstring>

// ---- Keys, orders and job splits ---------------------------------------------

uint64_t MakeDepthPassSortKey(uint32_t meshKey, uint32_t firstSubMesh, uint32_t subMeshCount, int32_t materialID,
                              float depth, int32_t subShader)
{
    // Fields from the top bit down: sub-shader (8 bits), static batch (14), depth (10), material
    // (8), first sub-mesh (8), mesh (16). The higher field decides first, so depth orders records
    // only within one sub-shader and batch. The narrow fields can collide, which costs grouping
    // but not correctness, because the jobs compare the real material and shader.
    uint32_t depthBits;
    // The top ten bits of the float are its sign, its exponent and one mantissa bit, so there are
    // two depth steps per power of two. View depths of -6 and -7 both give 771, while -5 gives
    // 770. For negative depths a larger magnitude gives a larger value, so in ascending order
    // nearer nodes come before farther ones.
    std::memcpy(&depthBits, &depth, sizeof(depthBits));
    // Nodes outside a static batch share 0x3FFF here, which leaves depth as their next criterion;
    // batched nodes are held together by mesh before depth is looked at.
    const uint64_t batched = subMeshCount != 0 ? uint64_t(meshKey & 0x3FFFu) : 0x3FFFu;
    return uint64_t(meshKey & 0xFFFFu) | (uint64_t(firstSubMesh & 0xFFu) << 16) |
           (uint64_t((uint32_t(materialID) >> 1) & 0xFFu) << 24) | (uint64_t(depthBits >> 22) << 32) |
           (batched << 42) | (uint64_t(uint32_t(subShader) & 0xFFu) << 56);
}

// Gives one job per started block of kDepthPassRecordsPerJob records, capped by the device. An
// exact multiple still adds one: twice the block size asks for 3 jobs. Zero records or a device
// count of zero or less gives 1, so the result is never below one.
int GetDepthPassJobCount(uint32_t records, int deviceJobs)
{
    const uint32_t byRecords = records / kDepthPassRecordsPerJob + 1;
    const uint32_t device = deviceJobs > 0 ? uint32_t(deviceJobs) : 1u;
    return int(std::min(device, byRecords));
}

// Covers [0, records) with adjoining ranges and gives the remainder to the last one: 10 records
// over 4 jobs become [0,2), [2,4), [4,6) and [6,10). With fewer records than jobs the share is 0,
// so the earlier ranges are empty and the last takes everything. A job count of zero or less
// counts as one.
void SplitDepthPassJobs(uint32_t records, int jobs, dynamic_array<RenderJobRange>& ranges)
{
    ranges.clear();
    const uint32_t count = jobs > 0 ? uint32_t(jobs) : 1u;
    const uint32_t each = records / count;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t first = i * each;
        ranges.push_back(RenderJobRange{first, i + 1 == count ? records : first + each});
    }
}

template <class Record>
DepthOrReplacementPassBase<Record>::~DepthOrReplacementPassBase()
{
    // The sort works in place on the records this object owns, so it has to finish before they are
    // freed. The fence is still valid here when a pass is dropped after its sort was scheduled but
    // before its jobs took the fence over.
    if (sortFence.IsValid())
        WaitForJobGroup(sortFence);
    // Balances the AddRef made in NewPass.
    if (shared != nullptr)
        shared->Release();
}

// The destructor's body is in this file, so both record types are instantiated here for other
// source files to link against.
template class DepthOrReplacementPassBase<DepthPassRecord>;
template class DepthOrReplacementPassBase<ReplacementPassRecord>;

DepthOrReplacementPassScratch::DepthOrReplacementPassScratch(MemLabel label, const GlobalShaderState& passContext)
    : RenderLoopScratch(label, passContext, nullptr)
{
}

// Adds no reference on the shared data; NewPass does that once a pass is really created.
DepthPassSource DepthPassSourceOf(const RenderLoopContext& context)
{
    return DepthPassSource{context.sharedData, context.nodeQueue, context.worldToCamera};
}

// ---- Building the records ------------------------------------------------------

namespace
{
// "m_CastShadows" in bits 6-7 of a node's flag word: 3 casts shadows only.
constexpr uint32_t kDepthPassCastShadowsShift = 6;
// Flags of 0xC0 give 3 and the node is left out of depth passes; flags of 0x40 give 1 and it
// stays. The replacement builders do not make this test.
constexpr uint32_t kDepthPassShadowsOnly = 3u;

// What one (node, material slot) draws with in a pass; false when it is left
// out.
struct DepthPassChoice
{
    // The replacement shader when one is set, else the material's own.
    Shader* shader;
    // The runtime form of shader.
    const ShaderLab::ParsedShader* form;
    // An index into form, which must therefore belong to the same shader.
    int32_t subShader;
    // Goes into the sort key only; the jobs tell materials apart by their shared data.
    int32_t materialID;
};

// Picks the sub-shader through the replacement lookup and pairs it with the shader it indexes. The
// queue, when asked for, is written before the later tests, so it can be set even though the
// result is false. If the material cannot be described, neither queue nor out is touched.
bool ChooseDepthPassShader(const RenderNodeMaterial& slot, const RenderReplacementShader& replacement,
                           DepthPassChoice& out, int* queue)
{
    const RenderLoopServices& services = GetRenderLoopServices();
    RenderMaterialInfo material;
    if (services.describeMaterial == nullptr || !services.describeMaterial(slot.sharedData, material))
        return false;
    const ShaderLab::ParsedShader* own = GetRenderShaderForm(material.shader);
    // The slot's own queue wins when it is zero or more, then the shader's, then the default for a
    // material whose shader has no runtime form.
    if (queue != nullptr)
        *queue = slot.customRenderQueue >= 0 ? slot.customRenderQueue
                                             : (own != nullptr ? own->queue : ShaderLab::kDefaultRenderQueue);
    ShaderReplacement lookup;
    lookup.shader = GetRenderShaderForm(replacement.shader);
    lookup.tagName = replacement.tag;
    // A replacement shader without a runtime form leaves the slot out; it does not fall back to
    // the material's own shader.
    if (replacement.shader != nullptr && lookup.shader == nullptr)
        return false;
    out.subShader = FindReplacementSubShader(own, lookup, material.tags);
    if (out.subShader < 0)
        return false;
    out.shader = replacement.shader != nullptr ? replacement.shader : material.shader;
    out.form = replacement.shader != nullptr ? lookup.shader : own;
    out.materialID = int32_t(material.instanceID);
    return true;
}

// The shadow-caster pass of sub-shader index of a shader's form: its own, else the
// first one of the shader's sub-shaders (what the sub-shader inherits); null
// for a sub-shader that casts no shadows.
ShaderLab::Pass* FindDepthPassCaster(const ShaderLab::ParsedShader* form, int subShader, int& passIndex)
{
    // Zero is just a placeholder: the index means something only when the returned pass is not
    // null.
    passIndex = 0;
    if (form == nullptr || subShader < 0 || subShader >= form->GetSubShaderCount())
        return nullptr;
    const ShaderLab::SubShader& sub = form->GetSubShader(subShader);
    if (!sub.castsShadows)
        return nullptr;
    if (sub.shadowCasterPass >= 0 && sub.shadowCasterPass < sub.GetPassCount())
    {
        passIndex = sub.shadowCasterPass;
        return sub.GetPass(sub.shadowCasterPass);
    }
    // The pass found here may come from another sub-shader than the one asked for, and passIndex
    // then counts within that one.
    return Shader::FindShadowCasterPass(form, passIndex);
}

// Takes the camera-space z of the bounds' centre with its sign kept, since the sort key uses the
// raw float bits.
float NodeViewDepth(const DepthPassSource& source, const RenderNode& node)
{
    return source.worldToCamera.MultiplyPoint3(node.worldBounds.m_Center).z;
}

// Dynamic batching needs the build setting and a device with at most one render job. Missing build
// settings turn it off; a missing device counts as not parallel.
bool BatchingAllowed()
{
    const BuildSettings* build = GetBuildSettings();
    const GfxDevice* device = GetGfxDevice();
    const bool parallel = device != nullptr && device->GetRenderJobCount() > 1;
    return build != nullptr && build->GetEnableDynamicBatching() && !parallel;
}

// Creates an empty pass that holds its own reference on the shared data, released by the
// destructor. The queue is stored as a plain pointer without a reference.
template <class Pass>
Pass* NewPass(const DepthPassSource& source, size_t reserve)
{
    Pass* pass = NewSharedObject<Pass>(kMemTempJobAlloc);
    if (pass == nullptr)
        return nullptr;
    if (source.shared != nullptr)
        source.shared->AddRef();
    pass->shared = source.shared;
    pass->queue = source.queue;
    pass->worldToCamera = source.worldToCamera;
    // A size hint: building from the queue reserves one record per node, and nodes with several
    // materials can make the array grow. Building from a list adds at most one record per object.
    pass->records.reserve(reserve);
    return pass;
}

// Turns a pass without records into null, so the run functions have a single case for nothing to
// draw. Releasing it also gives back the reference on the shared data.
template <class Pass>
Pass* KeepIfAny(Pass* pass)
{
    if (pass != nullptr && pass->records.empty())
    {
        pass->ReleaseThreadSafe();
        return nullptr;
    }
    return pass;
}

// Fills the settings the depth jobs read. Without quality settings the shadow projection is 0.
void InitDepthPass(DepthPass& pass, uint32_t options)
{
    const QualitySettings* quality = GetQualitySettings();
    pass.shadowProjection = quality != nullptr ? quality->GetCurrent().shadowProjection : 0;
    pass.batchingAllowed = (options & kDepthPassNoBatching) == 0 && BatchingAllowed() ? 1 : 0;
    // Stays on even under kDepthPassNoBatching, which switches off dynamic batching alone.
    pass.instancingRequested = 1;
}

// The choices of the materials already met while one pass is built: a
// material's description, its shader's form and the sub-shader chosen do
// not change during a build, so each material is looked up once (the
// entries are direct-mapped by the material's address; a collision looks
// up again).
class DepthPassChoiceCache
{
public:
    // ChooseDepthPassShader for slot, with the shader's own queue in
    // shaderQueue and whether the chosen sub-shader casts in casts.
    bool Choose(const RenderNodeMaterial& slot, const RenderReplacementShader& replacement, DepthPassChoice& out,
                int& shaderQueue, bool& casts)
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(slot.sharedData);
        // Addresses differ mostly in their middle bits, so the multiplication spreads them upward
        // and the shift keeps the top 6 bits, an index from 0 to 63. The replacement is not part
        // of the key, so one cache must serve one build with one replacement.
        Entry& entry = m_Entries[(uint64_t(address) * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
        // The used flag is needed because a slot with null shared data would otherwise match an
        // entry that was never filled.
        if (!entry.used || entry.material != slot.sharedData)
        {
            // The shader's queue, whatever the slot's own.
            RenderNodeMaterial shaderSlot = slot;
            // One material can sit in two slots with different custom queues. If the first slot's
            // queue were cached, the second slot would be tested against it, so the slot's own
            // queue is applied later, in AddDepthRecord.
            shaderSlot.customRenderQueue = -1;
            entry.used = true;
            entry.material = slot.sharedData;
            // A failed choice is stored as well, so a material that cannot be drawn is not looked
            // up again for each of its slots.
            entry.chosen = ChooseDepthPassShader(shaderSlot, replacement, entry.choice, &entry.shaderQueue);
            int passIndex;
            // The chosen test has to come first: after a failed lookup the entry's choice may
            // still be that of the material it held before. The pass index is dropped, because the
            // job finds the caster pass again.
            entry.casts = entry.chosen &&
                          FindDepthPassCaster(entry.choice.form, entry.choice.subShader, passIndex) != nullptr;
        }
        // Copied even when the choice failed, so callers must test the result before they use it.
        out = entry.choice;
        shaderQueue = entry.shaderQueue;
        casts = entry.casts;
        return entry.chosen;
    }

private:
    static constexpr int kBits = 6;
    struct Entry
    {
        // Tells a filled entry from a fresh one, whose material is null.
        bool used = false;
        bool chosen = false;
        bool casts = false;
        int shaderQueue = 0;
        const SharedMaterialData* material = nullptr;
        DepthPassChoice choice{};
    };
    Entry m_Entries[1 << kBits];
};

// Appends the depth record of (node, slot) when it enters the texture.
void AddDepthRecord(DepthPass& pass, DepthPassChoiceCache& cache, const RenderReplacementShader& replacement,
                    const RenderNode& node, uint32_t nodeIndex, int slot, float depth, const int* listQueue)
{
    DepthPassChoice choice;
    int shaderQueue = 0;
    bool casts = false;
    const RenderNodeMaterial& material = node.materials[slot];
    if (!cache.Choose(material, replacement, choice, shaderQueue, casts))
        return;
    // A list object's queue overrides both others. Otherwise a custom queue of zero or more on the
    // slot beats the shader's, so a slot set to 2000 counts as 2000 whatever its shader says, and
    // one set to -1 takes the shader's queue.
    const int queue =
        listQueue != nullptr ? *listQueue : (material.customRenderQueue >= 0 ? material.customRenderQueue : shaderQueue);
    // A queue equal to kDepthPassLastQueue still enters the texture. Materials without a
    // shadow-caster pass stay out, since that is the pass the depth job draws with.
    if (queue > kDepthPassLastQueue || !casts)
        return;
    DepthPassRecord& record = pass.records.emplace_back();
    record.sortKey = MakeDepthPassSortKey(RenderNodeMeshKey(node), node.staticBatchFirstSubMesh,
                                          node.staticBatchSubMeshCount, choice.materialID, depth, choice.subShader);
    record.nodeIndex = nodeIndex;
    record.subShaderIndex = choice.subShader;
    record.shader = choice.shader;
    record.materialSlot = slot;
}

// Unlike AddDepthRecord it tests neither the queue nor the caster pass: a slot enters whenever a
// sub-shader was found for it.
void AddReplacementRecord(ReplacementPass& pass, DepthPassChoiceCache& cache,
                          const RenderReplacementShader& replacement, const RenderNode& node, uint32_t nodeIndex,
                          int slot, float depth)
{
    DepthPassChoice choice;
    int shaderQueue = 0;
    bool casts = false;
    if (!cache.Choose(node.materials[slot], replacement, choice, shaderQueue, casts))
        return;
    ReplacementPassRecord& record = pass.records.emplace_back();
    record.sortKey = MakeDepthPassSortKey(RenderNodeMeshKey(node), node.staticBatchFirstSubMesh,
                                          node.staticBatchSubMeshCount, choice.materialID, depth, choice.subShader);
    record.nodeIndex = nodeIndex;
    record.subShaderIndex = choice.subShader;
    record.shader = choice.shader;
    record.materialSlot = slot;
    // The sort compares two records without access to the queue, so the node's ordering values are
    // copied in. The job also reads the fade from here, whereas the depth job reads it from the
    // node.
    record.lodFade = node.lodFade;
    record.sortingKey = node.sortingKey;
    record.sortingGroupWord = node.sortingGroupWord;
    record.canvasBatchOrder = uint16_t(RenderNodeCanvasBatchOrder(node));
}

// The node of a list object, null when the object points outside the queue.
const RenderNode* ListNode(const DepthPassSource& source, const RenderObjectData& object)
{
    // The callers have already checked that the queue is not null. A slot beyond the node's
    // materials is rejected in the same way as a bad node index.
    if (object.nodeIndex >= source.queue->size())
        return nullptr;
    const RenderNode& node = (*source.queue)[object.nodeIndex];
    if (node.materials == nullptr || object.materialSlot >= node.materialCount)
        return nullptr;
    return &node;
}
} // namespace

// Considers each material slot of each queued node. The caller owns the returned pass and normally
// hands it to RunDepthPass, which consumes it.
DepthPass* BuildDepthPass(const DepthPassSource& source, const RenderReplacementShader& replacement, uint32_t options)
{
    if (source.queue == nullptr || source.queue->size() == 0)
        return nullptr;
    DepthPass* pass = NewPass<DepthPass>(source, source.queue->size());
    if (pass == nullptr)
        return nullptr;
    InitDepthPass(*pass, options);
    DepthPassChoiceCache cache;
    for (size_t i = 0; i < source.queue->size(); ++i)
    {
        const RenderNode& node = (*source.queue)[i];
        if (((node.flags >> kDepthPassCastShadowsShift) & 3u) == kDepthPassShadowsOnly || node.materials == nullptr)
            continue;
        const float depth = NodeViewDepth(source, node);
        for (int slot = 0; slot < node.materialCount; ++slot)
            AddDepthRecord(*pass, cache, replacement, node, uint32_t(i), slot, depth, nullptr);
    }
    return KeepIfAny(pass);
}

// Considers just the listed node and slot pairs, and takes queue and depth from the list object
// instead of working them out from the node.
DepthPass* BuildDepthPassFromList(const DepthPassSource& source, const RenderObjectDataList& list,
                                  const RenderReplacementShader& replacement, uint32_t options)
{
    if (source.queue == nullptr || list.empty())
        return nullptr;
    DepthPass* pass = NewPass<DepthPass>(source, list.size());
    if (pass == nullptr)
        return nullptr;
    InitDepthPass(*pass, options);
    DepthPassChoiceCache cache;
    for (const RenderObjectData& object : list)
    {
        const RenderNode* node = ListNode(source, object);
        if (node == nullptr || ((node->flags >> kDepthPassCastShadowsShift) & 3u) == kDepthPassShadowsOnly)
            continue;
        const int queue = object.renderQueue;
        AddDepthRecord(*pass, cache, replacement, *node, object.nodeIndex, object.materialSlot, object.sortDistance,
                       &queue);
    }
    return KeepIfAny(pass);
}

// Keeps nodes that only cast shadows, which BuildDepthPass skips.
ReplacementPass* BuildReplacementPass(const DepthPassSource& source, const RenderReplacementShader& replacement)
{
    if (source.queue == nullptr || source.queue->size() == 0)
        return nullptr;
    ReplacementPass* pass = NewPass<ReplacementPass>(source, source.queue->size());
    if (pass == nullptr)
        return nullptr;
    pass->batchingAllowed = BatchingAllowed() ? 1 : 0;
    DepthPassChoiceCache cache;
    for (size_t i = 0; i < source.queue->size(); ++i)
    {
        const RenderNode& node = (*source.queue)[i];
        if (node.materials == nullptr)
            continue;
        const float depth = NodeViewDepth(source, node);
        for (int slot = 0; slot < node.materialCount; ++slot)
            AddReplacementRecord(*pass, cache, replacement, node, uint32_t(i), slot, depth);
    }
    return KeepIfAny(pass);
}

// Objects that ListNode rejects are passed over; the rest use the list's sort distance as their
// depth.
ReplacementPass* BuildReplacementPassFromList(const DepthPassSource& source, const RenderObjectDataList& list,
                                              const RenderReplacementShader& replacement)
{
    if (source.queue == nullptr || list.empty())
        return nullptr;
    ReplacementPass* pass = NewPass<ReplacementPass>(source, list.size());
    if (pass == nullptr)
        return nullptr;
    pass->batchingAllowed = BatchingAllowed() ? 1 : 0;
    DepthPassChoiceCache cache;
    for (const RenderObjectData& object : list)
        if (const RenderNode* node = ListNode(source, object))
            AddReplacementRecord(*pass, cache, replacement, *node, object.nodeIndex, object.materialSlot,
                                 object.sortDistance);
    return KeepIfAny(pass);
}

// ---- Drawing -------------------------------------------------------------------

namespace
{
// A bit of a node's transformType; both jobs turn it into the device's odd-negative-scale state.
constexpr uint32_t kDepthPassOddNegativeScale = 4u;

// The sub-mesh of a record's slot: statically batched nodes clamp the slot
// to their sub-mesh count.
int DepthPassSubMesh(const RenderNode& node, int slot)
{
    const int count = node.staticBatchSubMeshCount;
    // With first sub-mesh 10 and a count of 3, slot 5 gives 10 + min(5, 2) = 12. A count of 0
    // means no static batch, and the slot is added unclamped, giving 15.
    return int(node.staticBatchFirstSubMesh) + (count != 0 ? std::min(slot, count - 1) : slot);
}

int LODFadeSign(uint32_t stateWord)
{
    return (stateWord & (1u << 16)) == 0 ? 0 : ((stateWord & (1u << 17)) != 0 ? -1 : 1);
}

// Draws one range of sorted records. Records are gathered in the batcher while their state stays
// equal, and a change of state flushes them and applies the pass again. It runs after the sort, so
// it may read the records by index.
void DepthPassJob(DepthOrReplacementPassScratch& scratch, DepthPass& pass)
{
    GfxDevice* device = scratch.device != nullptr ? scratch.device : GetGfxDevice();
    if (device == nullptr || pass.queue == nullptr)
        return;
    const RenderNodeQueue& queue = *pass.queue;
    GlobalShaderState& passContext = scratch.passContext;
    const bool parallel = device->GetRenderJobCount() > 1;
    RenderNodeBatcher batcher(*device, &scratch, queue, pass.batchingAllowed != 0, pass.instancingRequested != 0,
                              parallel);
    LODFadeTracker lodFade;
    lodFade.Reset(batcher);
    // Each job sets the view itself, since it may run on a device of its own, taken from its
    // scratch.
    device->SetViewMatrix(pass.worldToCamera);
    BuiltinShaderValues& builtins = device->GetBuiltinParamValues();
    // The shadow-caster passes are used here to write camera depth, so the light's bias is zeroed
    // to keep a value left from a shadow map from shifting it. The dirty flag marks the changed
    // values.
    builtins.vectors[kBuiltinVectorLightShadowBias] = Vector4f(0, 0, 0, 0);
    builtins.dirty = true;
    SetShadowKeywords(passContext.keywords, kLightDirectional, 1, pass.shadowProjection, false, false);

    bool haveState = false;
    const SharedMaterialData* lastMaterial = nullptr;
    const Shader* lastShader = nullptr;
    uint32_t lastState = 0;
    const int32_t end = scratch.first + scratch.count;
    for (int32_t i = scratch.first; i < end; ++i)
    {
        const DepthPassRecord& record = pass.records[size_t(i)];
        const RenderNode& node = queue[record.nodeIndex];
        const SharedMaterialData* material = node.materials[record.materialSlot].sharedData;
        // Packs what forces a new pass setup: sub-shader in bits 0-14, mirrored scale in bit 15,
        // fading in bit 16 and a negative fade in bit 17. Sub-shader 1, mirrored, with a fade of
        // -0.5 gives 0x38001. Fades of 0.5 and 0.3 give equal words; the amount itself goes
        // through the fade tracker.
        const uint32_t state = (uint32_t(record.subShaderIndex) & 0x7FFFu) |
                               ((uint32_t(node.transformType) & kDepthPassOddNegativeScale) != 0 ? 1u << 15 : 0u) |
                               (node.lodFade != 0.0f ? 1u << 16 : 0u) | (node.lodFade < 0.0f ? 1u << 17 : 0u);
        int passIndex;
        ShaderLab::Pass* caster = FindDepthPassCaster(GetRenderShaderForm(record.shader), record.subShaderIndex, passIndex);
        // Skipped before any tracked state is touched, so the next record is still compared with
        // the last one drawn.
        if (caster == nullptr)
            continue;
        lodFade.Set(node.lodFade);
        const uint32_t instancing = uint32_t(node.batchKeys[0]) & 6u;
        bool changed = !haveState || material != lastMaterial || record.shader != lastShader || state != lastState;
        // Asked only when the tracked values agree, to catch differences between nodes that the
        // state word does not hold.
        if (!changed && batcher.CheckPassState(node, instancing) != kPassStateFits)
            changed = true;
        if (changed)
        {
            // The waiting entries were gathered under the old state, so they must be drawn before
            // keywords, scale or pass change.
            batcher.Flush();
            haveState = true;
            lastMaterial = material;
            lastShader = record.shader;
            lastState = state;
            SetLODFadeKeywordMode(passContext, LODFadeSign(state));
            device->SetOddNegativeScale((state & (1u << 15)) != 0);
            batcher.ApplyPass(passContext, MakeBatcherPass(material, record.shader, caster, passIndex), instancing,
                              false);
        }
        batcher.Add(BatchEntry{int32_t(record.nodeIndex), DepthPassSubMesh(node, record.materialSlot)});
    }
    // The last run of equal records has no following change to flush it, so without this call it
    // would not be drawn.
    batcher.Flush();
    batcher.GetPropertySheet().Discard();
    // Restores the default, as the last record may have left the mirrored scale set.
    device->SetOddNegativeScale(false);
}

// Draws each record by itself, without the state comparison of DepthPassJob; the batcher is given
// the pass with each node.
void ReplacementPassJob(DepthOrReplacementPassScratch& scratch, ReplacementPass& pass)
{
    GfxDevice* device = scratch.device != nullptr ? scratch.device : GetGfxDevice();
    if (device == nullptr || pass.queue == nullptr)
        return;
    const RenderNodeQueue& queue = *pass.queue;
    GlobalShaderState& passContext = scratch.passContext;
    const bool parallel = device->GetRenderJobCount() > 1;
    RenderNodeBatcher batcher(*device, &scratch, queue, pass.batchingAllowed != 0, true, parallel);
    LODFadeTracker lodFade;
    lodFade.Reset(batcher);
    device->SetViewMatrix(pass.worldToCamera);
    const int32_t end = scratch.first + scratch.count;
    for (int32_t i = scratch.first; i < end; ++i)
    {
        const ReplacementPassRecord& record = pass.records[size_t(i)];
        const RenderNode& node = queue[record.nodeIndex];
        const ShaderLab::ParsedShader* form = GetRenderShaderForm(record.shader);
        // Only the upper bound needs a test, because negative sub-shader indices were refused when
        // the record was built.
        if (form == nullptr || record.subShaderIndex >= form->GetSubShaderCount())
            continue;
        lodFade.Set(record.lodFade);
        device->SetOddNegativeScale((uint32_t(node.transformType) & kDepthPassOddNegativeScale) != 0);
        const SharedMaterialData* material = node.materials[record.materialSlot].sharedData;
        const ShaderLab::SubShader& sub = form->GetSubShader(record.subShaderIndex);
        // A sub-shader with two passes draws the node twice in a row before the next record is
        // reached.
        for (int p = 0; p < sub.GetPassCount(); ++p)
            batcher.DrawNodeWithPass(passContext, MakeBatcherPass(material, record.shader, sub.GetPass(p), p),
                                     record.nodeIndex, DepthPassSubMesh(node, record.materialSlot), false);
    }
    batcher.GetPropertySheet().Discard();
    device->SetOddNegativeScale(false);
}

// The casts hold because RunDepthPass pairs this function with a DepthPass and
// ExecuteDepthOrReplacementPass allocates the matching scratch type. RunReplacementPass has to
// keep the same pairing.
void DepthPassJobFunction(GfxDeviceAsyncCommand::ArgScratch* scratch, GfxDeviceAsyncCommand::Arg* argument)
{
    DepthPassJob(*static_cast<DepthOrReplacementPassScratch*>(scratch), *static_cast<DepthPass*>(argument));
}

void ReplacementPassJobFunction(GfxDeviceAsyncCommand::ArgScratch* scratch, GfxDeviceAsyncCommand::Arg* argument)
{
    ReplacementPassJob(*static_cast<DepthOrReplacementPassScratch*>(scratch),
                       *static_cast<ReplacementPass*>(argument));
}

// Splits the sorted records over the device's jobs and runs them after the
// sort; drops the caller's reference on the pass.
template <class Pass>
void ExecuteDepthOrReplacementPass(Pass& pass, GfxDeviceAsyncFunction function)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
    {
        // The sort may still be running at this point; if this was the last reference, the
        // destructor waits for it.
        pass.ReleaseThreadSafe();
        return;
    }
    const uint32_t n = uint32_t(pass.records.size());
    dynamic_array<RenderJobRange> ranges(kMemTempJobAlloc);
    SplitDepthPassJobs(n, GetDepthPassJobCount(n, device->GetRenderJobCount()), ranges);
    const size_t count = ranges.size();
    void* memory = MemoryAllocate(sizeof(GfxDeviceAsyncCommand::ArgScratch*) * count, alignof(void*),
                                  kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
    {
        pass.ReleaseThreadSafe();
        return;
    }
    GfxDeviceAsyncCommand::ArgScratch** scratches = static_cast<GfxDeviceAsyncCommand::ArgScratch**>(memory);
    const GlobalShaderState& passContext = GetGlobalShaderState();
    for (size_t i = 0; i < count; ++i)
    {
        // The jobs change keywords in their pass context, so each range gets a scratch of its own.
        DepthOrReplacementPassScratch* scratch =
            NewSharedObject<DepthOrReplacementPassScratch>(kMemTempJobAlloc, passContext);
        scratches[i] = scratch;
        if (scratch == nullptr)
            continue;
        scratch->first = int32_t(ranges[i].first);
        // Ranges are half open, so [6,10) becomes first 6 and count 4.
        scratch->count = int32_t(ranges[i].end - ranges[i].first);
    }
    // Drawing starts after the sort; the device waits for it.
    ExecuteRenderJobs(*device, function, scratches, int(count), &pass, pass.sortFence);
    // The jobs have taken the fence over; with it cleared the destructor does not wait on it.
    pass.sortFence = JobGroupHandle();
    // The pass may be gone after this call and must not be used again.
    pass.ReleaseThreadSafe();
}
} // namespace

// Consumes the caller's reference and accepts null. The sort runs asynchronously on the record
// array, so nothing may add, move or read records until its fence has passed.
void RunDepthPass(DepthPass* pass)
{
    if (pass == nullptr)
        return;
    pass->sortFence = ScheduleRenderLoopSort(pass->records.data(), pass->records.data() + pass->records.size(),
                                             [](const DepthPassRecord& a, const DepthPassRecord& b) {
                                                 return DepthPassRecordLess(a, b);
                                             },
                                             false);
    ExecuteDepthOrReplacementPass(*pass, DepthPassJobFunction);
}

// Follows the same ownership and ordering rules as RunDepthPass, with the comparison made for
// replacement records.
void RunReplacementPass(ReplacementPass* pass)
{
    if (pass == nullptr)
        return;
    pass->sortFence = ScheduleRenderLoopSort(pass->records.data(), pass->records.data() + pass->records.size(),
                                             [](const ReplacementPassRecord& a, const ReplacementPassRecord& b) {
                                                 return ReplacementPassRecordLess(a, b);
                                             },
                                             false);
    ExecuteDepthOrReplacementPass(*pass, ReplacementPassJobFunction);
}

// An empty build gives null, which RunDepthPass ignores, so no check is needed in between.
void RenderDepthPass(const DepthPassSource& source, const RenderReplacementShader& replacement, uint32_t options)
{
    RunDepthPass(BuildDepthPass(source, replacement, options));
}

void RenderDepthPassFromList(const DepthPassSource& source, const RenderObjectDataList& list,
                             const RenderReplacementShader& replacement, uint32_t options)
{
    RunDepthPass(BuildDepthPassFromList(source, list, replacement, options));
}

void RenderReplacementPass(const DepthPassSource& source, Shader* shader, const char* tag)
{
    RenderReplacementShader replacement;
    replacement.shader = shader;
    // A null or empty tag becomes the invalid ID, so no tag name takes part in the lookup.
    replacement.tag = tag != nullptr && tag[0] != '\0' ? GetShaderTagID(tag) : kInvalidShaderTagID;
    RunReplacementPass(BuildReplacementPass(source, replacement));
}

void RenderReplacementPassFromList(const DepthPassSource& source, const RenderObjectDataList& list,
                                   const RenderReplacementShader& replacement)
{
    RunReplacementPass(BuildReplacementPassFromList(source, list, replacement));
}

// ---- Depth textures of a list ----------------------------------------------------

namespace
{
DepthTextureListServices gDepthTextureListServices;
}

void SetDepthTextureListServices(const DepthTextureListServices* services)
{
    // The services are copied, so the caller's structure need not outlive the call. Null puts back
    // the default-constructed set.
    gDepthTextureListServices = services != nullptr ? *services : DepthTextureListServices();
}

void RenderDepthTexturesFromList(RenderLoopContext& context, void* depthTexture, void* depthNormalsTexture,
                                 const RenderObjectDataList& list, bool textureAlone, bool skipDepth, bool setupFlag)
{
    // Without a depth texture nothing is drawn, not even the depth-normals texture.
    if (depthTexture == nullptr || list.empty() || context.camera == nullptr)
        return;
    Camera& camera = *context.camera;
    const DepthTextureListServices& services = gDepthTextureListServices;
    const uint32_t renderFlags = setupFlag ? 4u : 36u;
    const DepthPassSource source = DepthPassSourceOf(context);
    const uint32_t mode = camera.GetDepthTextureMode();
    // Needs both the device capability and the camera's depth mode bit. The depth-normals part
    // below depends on neither this capability nor skipDepth.
    if (!skipDepth && GetGraphicsCaps().hasStencilInDepthTexture && (mode & kCameraDepthTextureDepth) != 0)
    {
        // An unset service is skipped, and the pass then draws into whatever target is bound
        // already.
        if (services.bindTexture != nullptr)
            services.bindTexture(camera, depthTexture, textureAlone);
        RenderDepthPassFromList(source, list, context.noReplacement, 0);
        // Called after the draw, and separately for each texture that was drawn.
        if (services.setupCamera != nullptr)
            services.setupCamera(camera, renderFlags);
    }
    const GraphicsSettings* settings = GetGraphicsSettings();
    Shader* depthNormals =
        settings != nullptr ? settings->GetBuiltinShaderSettings(kBuiltinShaderDepthNormals).m_Shader.Get() : nullptr;
    // Needs a target, the camera's mode bit and the built-in shader; a missing shader skips this
    // texture and leaves the depth texture's result as it is.
    if (depthNormalsTexture != nullptr && (mode & kCameraDepthTextureDepthNormals) != 0 && depthNormals != nullptr)
    {
        if (services.bindTexture != nullptr)
            services.bindTexture(camera, depthNormalsTexture, false);
        RenderReplacementShader replacement;
        replacement.shader = depthNormals;
        // The sub-shader is matched by each material's RenderType tag, so materials for which no
        // sub-shader is found are left out of this texture.
        replacement.tag = GetShaderTagID("RenderType");
        RenderReplacementPassFromList(source, list, replacement);
        if (services.setupCamera != nullptr)
            services.setupCamera(camera, renderFlags);
    }
}
