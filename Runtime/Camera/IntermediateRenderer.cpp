/*
 * Builds renderers that are queued for drawing and keeps them in lists that own them. A caller
 * initialises a renderer, may give it a property sheet, and passes it to AddIntermediateRenderer,
 * which hands it to one camera's list or the scene's shared list. Each list keeps nodes and bounds
 * in two arrays with matching indices and tells the renderer scene when it changes. Initialize has
 * to come before queuing, because Add copies the layer, scene key, shadow bits and world box.
 */
#include "Runtime/Camera/IntermediateRenderer.h"

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <cmath>

namespace
{
CameraIntermediateRenderersFunction s_CameraIntermediateRenderers = nullptr;
const float kIntermediateScaleTolerance = 1e-5f;

void TellSceneIntermediateListChanged(const IntermediateRenderers& list, bool destroyed)
{
    if (RendererScene* scene = GetRendererScenePtr())
        scene->OnIntermediateListChanged(list, destroyed);
}
} // namespace

// ---- The renderer ----------------------------------------------------------------------

IntermediateRenderer::IntermediateRenderer() : BaseRenderer(kRendererIntermediate)
{
}

IntermediateRenderer::~IntermediateRenderer()
{
    m_Flags &= ~kRendererVisible;
    // The private sheet and the published one are separate references, even when both point at the
    // same sheet, so each is released once.
    if (m_OwnProperties != nullptr)
        m_OwnProperties->Release();
    m_OwnProperties = nullptr;
    ReleasePropertySheet();
}

int32_t ComputeIntermediateTransformType(const Matrix4x4f& matrix)
{
    const Vector3f x(matrix.Get(0, 0), matrix.Get(1, 0), matrix.Get(2, 0));
    const Vector3f y(matrix.Get(0, 1), matrix.Get(1, 1), matrix.Get(2, 1));
    const Vector3f z(matrix.Get(0, 2), matrix.Get(1, 2), matrix.Get(2, 2));
    const float sx = Magnitude(x), sy = Magnitude(y), sz = Magnitude(z);
    // The sign of the triple product shows whether an odd number of axes is mirrored; two mirrored
    // axes cancel out. Scale (2, 2, 2) gives 1, (1, 2, 1) gives 2, (-1, 1, 1) gives 4 and (-1, 2,
    // 1) gives 6.
    const bool oddNegative = Dot(Cross(x, y), z) < 0.0f;
    const bool uniform = std::fabs(sx - sy) <= kIntermediateScaleTolerance &&
                         std::fabs(sx - sz) <= kIntermediateScaleTolerance;
    if (uniform && !oddNegative)
        return std::fabs(sx - 1.0f) > kIntermediateScaleTolerance ? 1 : 0;
    return (uniform ? 0 : 2) | (oddNegative ? 4 : 0);
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, InstanceID material,
                                      int32_t layer, uint64_t sceneKey, int32_t castShadows, bool receiveShadows)
{
    m_Material = material;
    // GetLayerMask shifts 1u by this value, which is defined only for 0 to 31.
    m_Layer = layer < 0 || layer > 31 ? 0 : layer;
    m_SceneKey = sceneKey;
    // The lines below only set bits, so settings from an earlier call would otherwise remain.
    m_Flags &= ~(0x3Fu << 6);
    m_Flags |= (uint32_t(castShadows) & 3u) << kRendererCastShadowsShift;
    if (receiveShadows)
        m_Flags |= kRendererReceiveShadows;
    m_WorldMatrix = matrix;
    // Equal matrices mean the renderer starts with no movement between frames.
    m_PreviousWorldMatrix = matrix;
    m_TransformType = ComputeIntermediateTransformType(matrix);
    m_LocalAABB = localBounds;
    m_WorldAABB = TransformAABB(localBounds, matrix);
    RendererBecameVisible();
}

void IntermediateRenderer::SetPropertyBlock(ShaderPropertySheet& sheet)
{
    const uint32_t hash = sheet.ComputeHash();
    if (m_OwnProperties == nullptr || m_OwnProperties->GetFullHash() != hash)
    {
        // A sheet with other holders is replaced by a copy, so that they keep the values they
        // took. The renderer's own published reference counts as a holder too, so new values after
        // publishing go into a new sheet. If the copy fails, the old values stay in use.
        if (m_OwnProperties == nullptr)
            m_OwnProperties = NewSharedObject<ShaderPropertySheet>(kMemRenderer);
        else if (!m_OwnProperties->IsSoleHolder())
        {
            ShaderPropertySheet* copy = NewSharedObject<ShaderPropertySheet>(kMemRenderer, *m_OwnProperties);
            if (copy == nullptr)
                return;
            m_OwnProperties->Release();
            m_OwnProperties = copy;
        }
        if (m_OwnProperties == nullptr)
            return;
        m_OwnProperties->CopyFrom(sheet);
        m_OwnProperties->ComputeHash();
    }
    if (m_PropertySheet == m_OwnProperties)
        return;
    ReleasePropertySheet();
    // This reference belongs to m_PropertySheet and is released apart from the private one.
    m_OwnProperties->AddRef();
    m_PropertySheet = m_OwnProperties;
}

// ---- Lists -----------------------------------------------------------------------------

IntermediateRenderers::IntermediateRenderers(MemLabel label) : m_Nodes(label), m_Bounds(label)
{
}

IntermediateRenderers::~IntermediateRenderers()
{
    // Emptying a list that holds renderers sends the scene one notice; the next line sends
    // another, saying that the list itself is going away.
    ClearFrom(0);
    TellSceneIntermediateListChanged(*this, true);
}

IntermediateRenderer* IntermediateRenderers::GetRenderer(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return static_cast<IntermediateRenderer*>(m_Nodes[size_t(index)].renderer);
}

void IntermediateRenderers::Add(IntermediateRenderer* renderer)
{
    if (renderer == nullptr)
        return;
    // Both arrays grow together by doubling: 1, 2, 4, 8.
    if (m_Nodes.size() == m_Nodes.capacity())
    {
        const size_t capacity = m_Nodes.capacity() == 0 ? 1 : m_Nodes.capacity() * 2;
        m_Nodes.reserve(capacity);
        m_Bounds.reserve(capacity);
    }
    SceneNode node;
    node.sceneMask = renderer->GetSceneKey();
    node.renderer = renderer;
    node.layer = int32_t(renderer->GetLayer());
    node.occlusionIndex = -1;
    node.flags = renderer->GetFlagField(kRendererCastShadowsMask, kRendererCastShadowsShift) << kSceneNodeCastShadowsShift;
    m_Nodes.push_back(node);
    // The node and this box are copies, so later changes to the renderer's layer or bounds do not
    // reach the list.
    m_Bounds.push_back(renderer->GetCachedWorldAABB());
    if (RendererScene* scene = GetRendererScenePtr())
        scene->OnIntermediateRendererAdded(*this);
}

void IntermediateRenderers::ClearFrom(int index)
{
    // An index at or past the end leaves the list as it is: shortening to it
    // would expose nodes that were never written.
    const size_t from = index < 0 ? 0 : size_t(index);
    if (from >= m_Nodes.size())
        return;
    // Shortening the arrays frees no renderer, so they are deleted while the nodes still hold the
    // pointers. ClearFrom(2) on five entries deletes 2, 3 and 4 and keeps 0 and 1.
    for (size_t i = from; i < m_Nodes.size(); ++i)
        delete static_cast<IntermediateRenderer*>(m_Nodes[i].renderer);
    m_Nodes.resize_uninitialized(from);
    m_Bounds.resize_uninitialized(from);
    TellSceneIntermediateListChanged(*this, false);
}

// ---- Queuing ---------------------------------------------------------------------------

void SetCameraIntermediateRenderersFunction(CameraIntermediateRenderersFunction function)
{
    s_CameraIntermediateRenderers = function;
}

IntermediateRenderers* GetCameraIntermediateRenderers(int32_t cameraID, bool create)
{
    if (cameraID == 0 || s_CameraIntermediateRenderers == nullptr)
        return nullptr;
    return s_CameraIntermediateRenderers(cameraID, create);
}

// Takes over the renderer whatever the answer; after false the caller's pointer must not be used.
bool AddIntermediateRenderer(IntermediateRenderer* renderer, int32_t cameraID)
{
    if (renderer == nullptr)
        return false;
    IntermediateRenderers* list = nullptr;
    // A camera without a list does not fall back to the shared one, which would show the renderer
    // to every camera.
    if (cameraID != 0)
        list = GetCameraIntermediateRenderers(cameraID, true);
    else if (RendererScene* scene = GetRendererScenePtr())
        list = &scene->GetIntermediateRenderers();
    if (list == nullptr)
    {
        delete renderer;
        return false;
    }
    list->Add(renderer);
    return true;
}
