/*
 * Draws a sorted object list in two stages: base passes under a stencil reference chosen per
 * object, then final passes with the harmonics each node takes. Both stages share one loop, which
 * skips objects it cannot draw, resolves the sub-shader and starts a new batch when material,
 * pass, state or reference changes. During the base stage a callback also diverts objects without
 * a pre-pass sub-shader and gathers shadow receiver bounds. The depth draw repeats the base passes
 * node by node, outside that loop.
 */
#include "Runtime/Camera/LegacyDeferredRenderLoop.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/LightProbeSampling.h"
#include "Runtime/Camera/RenderNodeBatcher.h"
#include "Runtime/Camera/RenderNodeLighting.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/ShaderStateTrackers.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr uint32_t kLegacyOddNegativeScaleBit = 4u;

// With no isPassDisabled service set, no pass counts as disabled; otherwise the material is asked
// by the light mode's tag.
bool IsLegacyPassDisabled(const SharedMaterialData* material, int kind)
{
    const RenderLoopServices& services = GetRenderLoopServices();
    return services.isPassDisabled != nullptr && services.isPassDisabled(material, gShaderLightModeTags[kind]);
}

// The harmonics the final passes light objects with: each probe-lit node's
// blend of the scene's probes, the others the ambient probe.
struct LegacyProbeHarmonics
{
    const LightProbeData* probes;
    // Dereferenced without a check, so it has to be set and outlive the draw.
    const SphericalHarmonicsL2* ambient;
};

// Draws every pass of kind of the objects' pre-pass sub-shaders; the base
// passes set their stencil reference after the pass.
template <class PerObject>
void DrawLegacyPasses(RenderLoopContext& context, const RenderObjectDataList& objects, int kind,
                      DeviceStencilState* stencil, PerObject perObject,
                      const LegacyProbeHarmonics* harmonics = nullptr)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || context.nodeQueue == nullptr)
        return;
    const RenderNodeQueue& queue = *context.nodeQueue;
    GlobalShaderState& passContext = GetGlobalShaderState();
    RenderNodeBatcher batcher(*device, nullptr, queue, false, true, device->GetRenderJobCount() > 1);
    LODFadeTracker lodFade;
    lodFade.Reset(batcher);
    SHTracker sh;
    SphericalHarmonicsL2 lastHarmonics = ZeroSphericalHarmonics();
    // The tracker starts from the ambient probe, which stays in force when probes is null, since
    // the loop then applies nothing else.
    if (harmonics != nullptr)
        sh.Reset(batcher, *harmonics->ambient);
    const SharedMaterialData* lastMaterial = nullptr;
    const ShaderLab::Pass* lastPass = nullptr;
    uint32_t lastState = 0, lastReference = 0;
    bool haveState = false;
    for (const RenderObjectData& object : objects)
    {
        if (object.nodeIndex >= queue.size())
            continue;
        const RenderNode& node = queue[object.nodeIndex];
        uint32_t reference = 0;
        // The callback runs before the sub-shader checks, since the base passes use it to collect
        // objects those checks would drop.
        if (!perObject(object, node, reference))
            continue;
        const int32_t subShader = GetLegacyDeferredSubShader(object);
        const ShaderLab::ParsedShader* form = GetRenderShaderForm(object.shader);
        if (subShader < 0 || form == nullptr || size_t(subShader) >= form->subShaders.size() ||
            node.materials == nullptr || object.materialSlot >= node.materialCount)
            continue;
        const ShaderLab::SubShader& sub = *form->subShaders[size_t(subShader)];
        const SharedMaterialData* material = node.materials[object.materialSlot].sharedData;
        // Packs what must match within a batch: sub-shader in bits 0 to 14, odd negative scale in
        // 15, fading in 16, a negative fade in 17. Sub-shader 2 with odd scale and a fade of -0.5
        // gives 0x38002. Only the fade's sign is kept, so fades of 0.3 and 0.6 do not differ here.
        const uint32_t state = (uint32_t(subShader) & 0x7FFFu) |
                               ((uint32_t(node.transformType) & kLegacyOddNegativeScaleBit) != 0 ? 1u << 15 : 0u) |
                               (node.lodFade != 0.0f ? 1u << 16 : 0u) | (node.lodFade < 0.0f ? 1u << 17 : 0u);
        lodFade.Set(node.lodFade);
        if (harmonics != nullptr && harmonics->probes != nullptr)
        {
            LightProbeSample sample;
            std::memcpy(&sample, node.lightProbeSample, sizeof(sample));
            // Without the scene's probes every node takes the ambient probe.
            const LightProbeData& probes = *harmonics->probes;
            const bool probeLit = IsNodeLitByProbes(node, probes.HasPositions(), probes.HasTetrahedra());
            if (SelectNodeProbeSH(probes, sample, (node.flags & kRendererLightProbesFromHint) != 0, probeLit,
                                  *harmonics->ambient, lastHarmonics))
                sh.Apply(lastHarmonics);
        }
        // Passes run inside the object loop, so the list order holds: two objects with two
        // matching passes draw as A0, A1, B0, B1.
        for (int p = 0; p < sub.GetPassCount(); ++p)
        {
            ShaderLab::Pass* pass = sub.GetPass(p);
            if (pass == nullptr || pass->lightMode != kind || IsLegacyPassDisabled(material, kind))
                continue;
            const uint32_t instancing = uint32_t(node.batchKeys[0]) & 6u;
            if (!haveState || material != lastMaterial || pass != lastPass || state != lastState ||
                reference != lastReference || batcher.CheckPassState(node, instancing) != kPassStateFits)
            {
                // Pending entries belong to the state still set on the device, so they are drawn
                // before any of it changes.
                batcher.Flush();
                haveState = true;
                lastMaterial = material;
                lastPass = pass;
                lastState = state;
                lastReference = reference;
                device->SetOddNegativeScale((state & (1u << 15)) != 0);
                SetLODFadeKeywordMode(passContext, (state & (1u << 16)) == 0 ? 0 : ((state & (1u << 17)) != 0 ? -1 : 1));
                batcher.ApplyPass(passContext, MakeBatcherPass(material, object.shader, pass, p), instancing, false);
                // Set after the pass so that this stencil state holds for the batch; the device's
                // own reference bits are joined to the object's.
                if (stencil != nullptr)
                    device->SetStencilState(stencil, int(reference | device->GetStencilReferenceBits()));
            }
            batcher.Add(BatchEntry{int32_t(object.nodeIndex), int32_t(object.subMeshIndex)});
        }
    }
    batcher.Flush();
    batcher.GetPropertySheet().Discard();
    // Drawing that follows starts without the last object's flipped scale.
    device->SetOddNegativeScale(false);
}
} // namespace

// Asks the deferred order both ways, so the canvas-batch order decides only ties: orders 5 and 2
// put 5 first. Equal orders give false in both directions, as a sort requires. Both node indices
// must lie in the queue, since they are not checked.
bool CompareLegacyDeferredObjects(bool coarse, const RenderNodeQueue& queue, const RenderObjectData& a,
                                  const RenderObjectData& b)
{
    if (CompareDeferredObjects(coarse, queue, a, b))
        return true;
    if (CompareDeferredObjects(coarse, queue, b, a))
        return false;
    return RenderNodeCanvasBatchOrder(queue[a.nodeIndex]) > RenderNodeCanvasBatchOrder(queue[b.nodeIndex]);
}

// An index in the record wins even when the shader names a pre-pass sub-shader. The result is not
// checked against the form's sub-shader count; both draw loops do that before using it.
int32_t GetLegacyDeferredSubShader(const RenderObjectData& object)
{
    if (object.subShaderIndex >= 0)
        return object.subShaderIndex;
    const ShaderLab::ParsedShader* form = GetRenderShaderForm(object.shader);
    return form != nullptr ? form->pathSubShader[ShaderLab::kRenderPathPrePass] : -1;
}

// The callback sees an object at most once, before its passes, so several base passes do not add
// it to leftovers twice. Without a device or node queue the outputs stay as they came.
void DrawLegacyBasePasses(RenderLoopContext& context, const RenderObjectDataList& objects,
                          const LightLayerStencilTable& table, RenderObjectDataList& leftovers, bool& receiverFlag,
                          MinMaxAABB& receiverBounds)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    DeviceStencilState* stencil = device->CreateStencilState(MakeGBufferStencilState());
    const float shadowDistance = context.shadowCullData.shadowDistance;
    // The third row of the view matrix negated: the direction the camera looks, in world space.
    const Vector3f view(-context.worldToCamera.Get(2, 0), -context.worldToCamera.Get(2, 1),
                        -context.worldToCamera.Get(2, 2));
    DrawLegacyPasses(context, objects, kPassLightModePrePassBase, stencil,
                     [&](const RenderObjectData& object, const RenderNode& node, uint32_t& reference) {
                         const Vector3f& e = node.worldBounds.m_Extent;
                         // Half the box's length along the view direction, so subtracting it from
                         // viewDepth tests the box's near side. With extent (1, 2, 3), view (0, 0,
                         // 1), depth 52 and shadow distance 50, reach is 3 and 49 <= 50 receives.
                         const float reach =
                             std::fabs(view.x) * e.x + std::fabs(view.y) * e.y + std::fabs(view.z) * e.z;
                         const bool receives = (node.flags & kRendererReceiveShadows) != 0 &&
                                               object.viewDepth - reach <= shadowDistance;
                         if (GetLegacyDeferredSubShader(object) < 0)
                         {
                             leftovers.push_back(object);
                             if (receives)
                             {
                                 receiverFlag = true;
                                 receiverBounds.Encapsulate(MinMaxAABB(node.worldBounds));
                             }
                             return false;
                         }
                         // The flag is raised for leftovers alone; a drawn receiver only extends
                         // the bounds.
                         if (receives)
                             receiverBounds.Encapsulate(MinMaxAABB(node.worldBounds));
                         reference = DeferredGBufferStencilReference(node, IsNodeLitByProbes(node, true, true), table);
                         return true;
                     });
}

// The callback accepts every object, so those without a pre-pass sub-shader fall out at the loop's
// own check. The null stencil leaves the stencil state to the passes.
void DrawLegacyFinalPasses(RenderLoopContext& context, const RenderObjectDataList& objects,
                           const LightProbeData* probes, const SphericalHarmonicsL2& ambient)
{
    const LegacyProbeHarmonics harmonics{probes, &ambient};
    DrawLegacyPasses(
        context, objects, kPassLightModePrePassFinal, nullptr,
        [](const RenderObjectData&, const RenderNode&, uint32_t&) { return true; }, &harmonics);
}

// Keeps no state between objects: fade keyword and scale are set anew for each one drawn, and
// DrawNodeWithPass takes one node at a time, so there is no batch to flush at the end.
void DrawLegacyBasePassDepth(RenderLoopContext& context, const RenderObjectDataList& objects)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || context.nodeQueue == nullptr)
        return;
    const RenderNodeQueue& queue = *context.nodeQueue;
    GlobalShaderState& passContext = GetGlobalShaderState();
    RenderNodeBatcher batcher(*device, nullptr, queue, false, false, false);
    for (const RenderObjectData& object : objects)
    {
        const int32_t subShader = GetLegacyDeferredSubShader(object);
        const ShaderLab::ParsedShader* form = GetRenderShaderForm(object.shader);
        if (object.nodeIndex >= queue.size() || subShader < 0 || form == nullptr ||
            size_t(subShader) >= form->subShaders.size())
            continue;
        const RenderNode& node = queue[object.nodeIndex];
        if (node.materials == nullptr || object.materialSlot >= node.materialCount)
            continue;
        const ShaderLab::SubShader& sub = *form->subShaders[size_t(subShader)];
        const SharedMaterialData* material = node.materials[object.materialSlot].sharedData;
        SetLODFadeKeywordMode(passContext, node.lodFade == 0.0f ? 0 : (node.lodFade < 0.0f ? -1 : 1));
        device->SetOddNegativeScale((uint32_t(node.transformType) & kLegacyOddNegativeScaleBit) != 0);
        for (int p = 0; p < sub.GetPassCount(); ++p)
        {
            ShaderLab::Pass* pass = sub.GetPass(p);
            if (pass == nullptr || pass->lightMode != kPassLightModePrePassBase ||
                IsLegacyPassDisabled(material, kPassLightModePrePassBase))
                continue;
            batcher.DrawNodeWithPass(passContext, MakeBatcherPass(material, object.shader, pass, p),
                                     object.nodeIndex, int(object.subMeshIndex), false);
        }
    }
    batcher.GetPropertySheet().Discard();
    device->SetOddNegativeScale(false);
}
