#include "Runtime/Camera/BaseRenderer.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/Camera/GlobalCallbacks.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

BaseRenderer::BaseRenderer(RendererType type)
    : m_TransformUpdateFrame(-1)
    , m_WorldMatrix(Matrix4x4f::identity)
    , m_PreviousWorldMatrix(Matrix4x4f::identity)
    , m_WorldAABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0))
    , m_LocalAABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0))
    , m_TransformType(0)
    , m_StaticBatchFirstSubMesh(0)
    , m_StaticBatchSubMeshCount(0)
    , m_SortingKey(kRendererDefaultSortingKey)
    , m_SortingGroupWord(kRendererDefaultSortingGroupWord)
    , m_PropertySheet(nullptr)
    , m_LightmapST(1, 1, 0, 0)
    , m_DynamicLightmapST(1, 1, 0, 0)
    , m_LightmapIndex(kRendererNoLightmap)
    , m_DynamicLightmapIndex(kRendererNoLightmap)
    , m_LightProbeHint(-1)
    , m_Flags((uint32_t(type) & kRendererTypeMask) | (1u << kRendererCastShadowsShift) | kRendererReceiveShadows |
              (1u << kRendererMotionVectorsShift) | kRendererDynamicOccludee)
    , m_LightProbeVolumeOverride(0)
    , m_ProbeAnchor(0)
{
}

BaseRenderer::~BaseRenderer()
{
    ReleasePropertySheet();
}

void BaseRenderer::ReleasePropertySheet()
{
    if (m_PropertySheet != nullptr)
    {
        m_PropertySheet->Release();
        m_PropertySheet = nullptr;
    }
}

InstanceID BaseRenderer::GetOwnerInstanceID() const
{
    if (GetRendererType() > kRendererLastComponentType)
        return InstanceID(0);
    return static_cast<const Renderer*>(this)->GetInstanceID();
}

void BaseRenderer::InvokeRendererTypeCallbacks()
{
    // Without a current camera (there is no render manager with cameras yet)
    // the record stays unfilled and the matrix is the identity.
    CameraCullingParameters parameters;
    BaseRenderer* renderers[1] = {this};
    GlobalCallbacks::Get().rendererTypeCallbacks[GetRendererType()].Invoke(renderers, 1, parameters,
                                                                          Matrix4x4f::identity);
}

void BaseRenderer::SetTransformInfo(const Matrix4x4f& world, const AABB& worldBounds, const AABB& localBounds,
                                    int32_t transformType, int32_t frame)
{
    if (m_TransformUpdateFrame == -1)
        m_PreviousWorldMatrix = world;
    else if (m_TransformUpdateFrame != frame)
        m_PreviousWorldMatrix = m_WorldMatrix;
    m_WorldMatrix = world;
    m_WorldAABB = worldBounds;
    m_LocalAABB = localBounds;
    m_TransformType = transformType;
    m_TransformUpdateFrame = frame;
}
