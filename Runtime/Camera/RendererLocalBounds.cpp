/*
 * Moves the renderer's local box by one combined matrix, first to world space and then into its
 * drawing transform's space; the two steps cancel out when both matrices describe the same
 * transform.
 */
#include "Runtime/Camera/RendererLocalBounds.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Transform/Transform.h"

bool CalculateRendererLocalBounds(GameObject& gameObject, AABB& bounds)
{
    bounds = AABB::zero;
    Renderer* renderer = gameObject.QueryComponent<Renderer>();
    if (renderer == nullptr)
        return false;
    const Matrix4x4f world = renderer->GetWorldMatrix();
    const AABB local = renderer->GetLocalAABB();
    if (local.m_Extent == Vector3f::zero)
        return false;
    Transform* transform = renderer->GetTransformForRendering();
    // With no transform, identity leaves the box in world space.
    const Matrix4x4f worldToLocal = transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
    bounds = TransformAABB(local, worldToLocal * world);
    return true;
}
