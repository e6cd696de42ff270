/*
 * Turns projectors from the render manager's list into render nodes and draws them.
 * InstallProjectorNodeSource hands the node queue a count and an append callback; the append finds
 * the projector record and camera state, tests them, collects the covered nodes and fills one slot
 * of the queue. The payload lives in the queue's pages and refers to the covered nodes by index,
 * so the draw callback needs queue and pages alive. A material reference taken while appending is
 * given back by the node's clean-up callback. The function that applies a pass is one static
 * pointer shared by the draws.
 */
#include "Runtime/GI/ProjectorNodes.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
// The material call answers a number, of which a negative one means that the pass was not applied;
// the draw only needs to know yes or no.
bool ApplyProjectorPassByDefault(const SharedMaterialData& material, Shader* shader, ShaderLab::Pass* pass,
                                 int passIndex)
{
    return ApplySharedMaterialPass(material, GetGlobalShaderState(), shader, pass, passIndex, nullptr, nullptr,
                                   nullptr) >= 0;
}

// Not null at any time: it starts with the default, and SetProjectorPassApplier turns null into
// the default. DrawProjectorNode therefore calls it without a check.
ProjectorPassApplier s_ProjectorPassApplier = &ApplyProjectorPassByDefault;

Matrix4x4f ProjectorScale(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}

Matrix4x4f ProjectorTranslate(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

// The identity with (0, 0, 1, 0) as its first row: z goes to x.
Matrix4x4f ProjectorDepthToFirstRow()
{
    Matrix4x4f m = Matrix4x4f::identity;
    // Only the first row changes: for the point (7, 8, 5) the result is (5, 8, 5), so a shader can
    // read the depth from x.
    m.Get(0, 0) = 0.0f;
    m.Get(0, 2) = 1.0f;
    return m;
}

// How many sub-meshes a node draws: its mesh's, else one per material slot.
int32_t ProjectorNodeSubMeshCount(const RenderNode& node)
{
    if (node.meshData != nullptr)
        return int32_t(node.meshData->subMeshes.size());
    return node.materialCount;
}

// A slot refuses projection only when its shader's form is found and says ignoreProjector. A slot
// without shared data, or with a shader that has no form, still receives it.
bool ProjectorSlotTakesProjection(const RenderNodeMaterial& slot)
{
    if (slot.sharedData == nullptr)
        return true;
    const ShaderLab::ParsedShader* form = GetRenderShaderForm(slot.sharedData->shader);
    return form == nullptr || !form->ignoreProjector;
}

// Draws the covered nodes again through their own draw callbacks, with the projector's pass bound
// in place of their materials. The shader form is looked up again here rather than kept from the
// append, which is why sub-shader and pass counts are tested once more.
void DrawProjectorNode(GfxDevice& device, const RenderNode& node, int)
{
    const ProjectorDrawData* data = static_cast<const ProjectorDrawData*>(node.rendererData);
    if (data == nullptr || data->queue == nullptr || data->sharedMaterial == nullptr)
        return;
    Shader* shader = data->sharedMaterial->shader;
    const ShaderLab::ParsedShader* form = GetRenderShaderForm(shader);
    if (form == nullptr || form->GetSubShaderCount() <= data->subShaderIndex)
        return;
    const ShaderLab::SubShader& subShader = form->GetSubShader(data->subShaderIndex);
    // The recorded count and the present one can differ if the form changed since the append; the
    // smaller keeps GetPass in range.
    const int32_t passCount = std::min(data->passCount, int32_t(subShader.GetPassCount()));

    // SetObjectMatrix and the callbacks work on the device's matrices, so both are saved here and
    // put back after the loop for whatever draws next.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const RenderNodeQueue& queue = *data->queue;
    for (int32_t c = 0; c < data->coveredCount; ++c)
    {
        const int32_t index = data->covered[c];
        // Indices were taken when the node was appended; one that no longer fits the queue is
        // skipped instead of read.
        if (index < 0 || size_t(index) >= queue.size())
            continue;
        const RenderNode& covered = queue[size_t(index)];
        const int32_t subMeshCount = ProjectorNodeSubMeshCount(covered);
        // Nothing to draw: no "last sub-mesh" to fall back on.
        if (subMeshCount <= 0 || covered.drawCallback == nullptr)
            continue;
        BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
        // The projector matrices start from world space. Multiplying by the node's world matrix on
        // the right lets the shader feed them object-space vertices, so they have to be set anew
        // for each covered node.
        builtins.matrices[kShaderMatProjector] = data->projectorMatrix * covered.worldMatrix;
        builtins.matrices[kShaderMatProjectorDistance] = data->distanceMatrix * covered.worldMatrix;
        builtins.matrices[kShaderMatProjectorClip] = data->clipMatrix * covered.worldMatrix;
        // Marks the values as changed, since they were written straight into the array.
        builtins.dirty = true;
        SetObjectMatrix(covered, uint32_t(covered.transformType));
        for (int32_t p = 0; p < passCount; ++p)
        {
            // A pass that could not be applied is skipped and the next one is still tried.
            if (!s_ProjectorPassApplier(*data->sharedMaterial, shader, subShader.GetPass(p), p))
                continue;
            // The loop runs over material slots, not sub-meshes. With 3 slots and 2 sub-meshes it
            // draws sub-meshes 0, 1 and 1 again; with 1 slot and 2 sub-meshes it draws only
            // sub-mesh 0.
            for (int32_t slot = 0; slot < covered.materialCount; ++slot)
            {
                if (covered.materials != nullptr && !ProjectorSlotTakesProjection(covered.materials[slot]))
                    continue;
                covered.drawCallback(device, covered, slot < subMeshCount ? slot : subMeshCount - 1);
            }
        }
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

// Releases the reference that AppendProjectorNodeFor acquired. Clearing the pointer makes a second
// call harmless and makes a later draw return early. The payload's memory is not freed here,
// because it belongs to the pages.
void CleanupProjectorNode(RenderNodeQueue& queue, int32_t nodeIndex)
{
    RenderNode& node = queue[size_t(nodeIndex)];
    ProjectorDrawData* data = static_cast<ProjectorDrawData*>(node.rendererData);
    if (data != nullptr && data->sharedMaterial != nullptr)
    {
        data->sharedMaterial->Release();
        data->sharedMaterial = nullptr;
    }
}

int32_t GetProjectorCountOfManager()
{
    return GetProjectorCount();
}
} // namespace

// Reads from right to left: a world point goes into the projector's space, is scaled or flipped,
// and is then projected. All tests come before the first write to out.
bool CalculateProjectorMatrices(const Projector& projector, const Matrix4x4f& worldToLocalNoScale,
                                ProjectorMatrices& out)
{
    const float n = projector.nearClipPlane, f = projector.farClipPlane;
    // NaN and infinity are refused first, because an infinite far plane would pass the
    // far-beyond-near test below.
    const bool finite = std::isfinite(n) && std::isfinite(f) && std::isfinite(projector.aspectRatio) &&
                        std::isfinite(projector.orthographicSize) && std::isfinite(projector.fieldOfView);
    // The frustum must have depth and area: otherwise the projections and
    // the 1/far and 1/(far - near) scales are infinite or NaN.
    if (!finite || !(f > n) || f == 0.0f || projector.aspectRatio == 0.0f ||
        (projector.orthographic ? projector.orthographicSize == 0.0f : projector.fieldOfView == 0.0f))
        return false;

    Matrix4x4f projection;
    if (projector.orthographic)
    {
        const float size = projector.orthographicSize;
        // The size is half the height: size 2 with aspect 1.5 gives x from -3 to 3 and y from -2
        // to 2.
        projection.SetOrtho(-size * projector.aspectRatio, size * projector.aspectRatio, -size, size, n, f);
    }
    else
        projection.SetPerspective(projector.fieldOfView, projector.aspectRatio, n, f);
    const Matrix4x4f& w = worldToLocalNoScale;
    // The projector looks along its +z axis while the projection expects depth along -z, hence the
    // flip.
    const Matrix4x4f z = ProjectorScale(1.0f, 1.0f, -1.0f);
    const Matrix4x4f a = ProjectorDepthToFirstRow();

    // Halving x and y before the projection and adding 0.5 after it maps -1..1 to 0..1. An
    // orthographic edge at x = 1 becomes 0.5, then 1. The translation scales with w, so it still
    // means 0.5 after a perspective divide.
    out.projector = ProjectorTranslate(0.5f, 0.5f, 0.0f) * projection * z * ProjectorScale(0.5f, 0.5f, 1.0f) * w;
    // Depth as a fraction of the far distance: with far 10, a point at depth 5 gives 0.5 in x.
    out.distance = a * ProjectorScale(1.0f / f, 1.0f / f, 1.0f / f) * w;
    const float depth = 1.0f / (f - n);
    // Depth from near to far as 0 to 1: with near 2 and far 10, depth 6 gives (6 - 2) / 8 = 0.5.
    out.clip = a * ProjectorScale(depth, depth, depth) * ProjectorTranslate(-n, -n, -n) * w;
    // Keeps the plain -1..1 range without the texture remap, as the plane extraction needs it.
    out.culling = projection * z * w;
    return true;
}

// The slot at nodeIndex must already exist in the queue; this function fills it but does not grow
// the queue. The material reference is acquired after the tests that can reject the projector, so
// no early return has one to give back. On 0 the slot is left untouched.
int32_t AppendProjectorNodeFor(Projector& projector, int32_t key, uint32_t cullingMask, bool hasReplacement,
                               int32_t nodeIndex, RenderNodeQueue& queue, RenderNodePageBuffer& pages)
{
    if (hasReplacement || projector.gameObject == nullptr || nodeIndex < 0 ||
        size_t(nodeIndex) >= queue.GetNodes().size())
        return 0;
    const uint32_t layer = projector.gameObject->GetLayer();
    // A layer of 32 or more has no bit in the mask, and shifting by it would be undefined.
    if (layer >= 32 || (cullingMask & (1u << layer)) == 0)
        return 0;
    Material* material = projector.material;
    if (material == nullptr)
        return 0;
    Transform* transform = projector.gameObject->QueryComponent<Transform>();
    if (transform == nullptr)
        return 0;

    ProjectorMatrices matrices;
    if (!CalculateProjectorMatrices(projector, transform->GetWorldToLocalMatrixNoScale(), matrices))
    {
        // Appending is repeated as queues are built, so the flag in the record keeps the log to
        // one message.
        if (!projector.warnedDegenerate)
        {
            projector.warnedDegenerate = true;
            LogString("Projector has a degenerate frustum (far clip not beyond near clip, or a zero size, aspect or "
                      "field of view): it projects nothing.",
                      __FILE__, __LINE__, kLogModeWarning, projector.gameObject->GetInstanceID());
        }
        return 0;
    }
    Plane planes[6];
    // The culling matrix starts from world space, so the planes are in world space too and can be
    // tested against worldBounds directly.
    ExtractProjectionPlanes(matrices.culling, planes);

    // The nodes the frustum covers, outside the ignored layers, in one pass
    // over the queue; the list moves to the pages once its length is known.
    const uint32_t ignored = uint32_t(projector.ignoreLayers);
    // Looks only at nodes that lie before the new slot and within the counted nodes, so a
    // projector is not drawn onto itself or onto appended nodes.
    const int32_t existing = std::min<int32_t>(queue.nodeCount, nodeIndex);
    dynamic_array<int32_t> found(kMemTempAlloc);
    // Sized for the worst case, in which all the nodes are covered; the unwritten rest is not
    // read.
    found.resize_uninitialized(size_t(std::max(existing, 0)));
    int32_t* next = found.data();
    for (int32_t i = 0; i < existing; ++i)
    {
        const RenderNode& node = queue[size_t(i)];
        if (node.layer < 32 && (ignored & (1u << node.layer)) != 0)
            continue;
        if (IntersectAABBFrustum(node.worldBounds, planes))
            *next++ = i;
    }
    const int32_t written = int32_t(next - found.data());
    if (written == 0)
        return 0;
    int32_t* indices = static_cast<int32_t*>(pages.Allocate(sizeof(int32_t) * size_t(written)));
    void* memory = pages.Allocate(sizeof(ProjectorDrawData));
    if (indices == nullptr || memory == nullptr)
        return 0;
    std::memcpy(indices, found.data(), sizeof(int32_t) * size_t(written));

    // Built in place in page memory, so no delete may follow; what it owns must be released by the
    // clean-up.
    ProjectorDrawData* data = new (memory) ProjectorDrawData();
    data->sharedMaterial = material->AcquireSharedMaterialData();
    if (data->sharedMaterial == nullptr)
        return 0;
    data->projectorMatrix = matrices.projector;
    data->distanceMatrix = matrices.distance;
    data->clipMatrix = matrices.clip;
    data->cullingMatrix = matrices.culling;
    data->material = material;
    data->subShaderIndex = 0;
    const ShaderLab::ParsedShader* form = GetRenderShaderForm(data->sharedMaterial->shader);
    // Without a form the count is 0: the node is still appended but draws nothing.
    data->passCount = form != nullptr && form->GetSubShaderCount() > 0 ? form->GetSubShader(0).GetPassCount() : 0;
    data->coveredCount = written;
    data->covered = indices;
    // Queue pointer plus indices stay usable when the node array moves, which pointers to nodes
    // would not.
    data->queue = &queue;

    RenderNode& node = queue[size_t(nodeIndex)];
    // The slot may hold leftover bytes. Zeroing leaves materials, mesh data and counts empty, so
    // only the fields set below carry meaning.
    std::memset(static_cast<void*>(&node), 0, sizeof(RenderNode));
    node.nodeKind = 1;
    // For this node the field holds the projector's key from the manager's list, not its
    // GameObject's layer.
    node.layer = uint32_t(key);
    node.drawCallback = &DrawProjectorNode;
    node.cleanup = &CleanupProjectorNode;
    node.rendererData = data;
    return 1;
}

// Answers 0 without a render manager, so that no projector is asked for.
int32_t GetProjectorCount()
{
    const RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? int32_t(manager->GetProjectorCount()) : 0;
}

int32_t AppendProjectorNode(int32_t index, int32_t nodeIndex, RenderNodeQueue& queue, RenderNodePageBuffer& pages)
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr || index < 0)
        return 0;
    int32_t key = 0;
    Projector* projector = static_cast<Projector*>(manager->GetProjectorAt(size_t(index), &key));
    // The mask and the replacement shader come from the camera that is current at this moment, so
    // the call belongs inside that camera's render.
    const Camera* camera = manager->GetCurrentCamera();
    if (projector == nullptr || camera == nullptr)
        return 0;
    return AppendProjectorNodeFor(*projector, key, camera->GetCullingMask(),
                                  camera->GetReplacementShader() != kInstanceIDNone, nodeIndex, queue, pages);
}

void InstallProjectorNodeSource()
{
    RenderNodeProjectorSource source;
    source.count = &GetProjectorCountOfManager;
    source.append = &AppendProjectorNode;
    SetRenderNodeProjectorSource(source);
}

void RemoveProjectorNodeSource()
{
    // A default-constructed source takes the place of the two callbacks.
    SetRenderNodeProjectorSource(RenderNodeProjectorSource());
}

void SetProjectorPassApplier(ProjectorPassApplier applier)
{
    s_ProjectorPassApplier = applier != nullptr ? applier : &ApplyProjectorPassByDefault;
}
