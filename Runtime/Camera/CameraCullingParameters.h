// The culling parameters of one camera as the per-renderer-type callbacks
// and the lighting code receive them (Camera::FillCullingParameters). A
// record that no camera filled reads as zero.
#pragma once

#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

class Scene;

struct CameraCullingParameters
{
    // The camera's pixel rectangle.
    Rectf pixelRect = Rectf(0, 0, 0, 0);
    uint32_t cullingMask = 0;
    int32_t cameraInstanceID = 0;

    // The camera's culling parameters, its culling matrix and position.
    CullingParameters culling;
    Matrix4x4f cullingMatrix = Matrix4x4f::identity;
    Vector3f cullingPosition = Vector3f(0, 0, 0);
    float farClipPlane = 0.0f;
    // 4, plus 2 with occlusion culling on.
    uint32_t cullFlags = 0;

    Vector3f viewDirection = Vector3f(0, 0, 0);
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float nearClipPlane = 0.0f;
    float aspect = 0.0f;
    Matrix4x4f cameraToWorld = Matrix4x4f::identity;
    Matrix4x4f worldToClip = Matrix4x4f::identity;
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    Vector3f up = Vector3f(0, 0, 0);
    Vector3f right = Vector3f(0, 0, 0);
    Vector3f forward = Vector3f(0, 0, 0);
    Vector3f position = Vector3f(0, 0, 0);
    Vector3f velocity = Vector3f(0, 0, 0);
    float farPlaneWidth = 0.0f;

    // The shadow part: the projection and planes whose far plane lies at the
    // shadow distance (clamped to the far clip plane), the layer distances.
    Matrix4x4f shadowProjection = Matrix4x4f::identity;
    Plane shadowCullingPlanes[6] = {};
    float shadowDistance = 0.0f;
    float layerCullDistances[32] = {};
    uint8_t layerCullSpherical = 0;
    Matrix4x4f stereoCulling[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    Scene* scene = nullptr;
};
