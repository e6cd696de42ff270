// The shape's share of a bounds estimate made from the settings.
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"

#include <cmath>
#include <limits>

namespace
{
// Plain comparisons: a NaN candidate keeps the current value.
inline void BoundsTakeLower(float& value, float candidate)
{
    if (candidate < value)
        value = candidate;
}
inline void BoundsTakeHigher(float& value, float candidate)
{
    if (candidate > value)
        value = candidate;
}
} // namespace

void ShapeModule::EstimateBounds(Vector3f& boxMin, Vector3f& boxMax, const Vector3f& shapeScale, float travel[2]) const
{
    const float R = radius.value;
    const float D = donutRadius;
    const float L = length;
    const float A = angle / 360.0f * 6.2831853071795864f;
    const float sinA = std::sin(A);
    switch (type)
    {
    case kShapeSphere:
        boxMin = Vector3f(-R, -R, -R);
        boxMax = Vector3f(R, R, R);
        break;
    case kShapeHemisphere:
        boxMin = Vector3f(-R, -R, 0.0f);
        boxMax = Vector3f(R, R, R);
        break;
    case kShapeCone:
        boxMin = Vector3f(-R, -R, 0.0f);
        boxMax = Vector3f(R, R, 0.0f);
        break;
    case kShapeBox:
    case kShapeBoxShell:
    case kShapeBoxEdge:
        boxMin = Vector3f(-0.5f, -0.5f, -0.5f);
        boxMax = Vector3f(0.5f, 0.5f, 0.5f);
        break;
    case kShapeMesh:
    case kShapeMeshRenderer:
    case kShapeSkinnedMeshRenderer:
        boxMin = meshBoundsCenter - meshBoundsExtent;
        boxMax = meshBoundsCenter + meshBoundsExtent;
        break;
    case kShapeConeVolume:
    {
        const float E = R + L * sinA;
        boxMin = Vector3f(-E, -E, 0.0f);
        boxMax = Vector3f(E, E, L * std::cos(A));
        break;
    }
    case kShapeCircle:
        boxMin = Vector3f(-R, -R, -0.1f);
        boxMax = Vector3f(R, R, 0.1f);
        break;
    case kShapeEdge:
        boxMin = Vector3f(-R, -0.1f, -0.1f);
        boxMax = Vector3f(R, 0.1f, 0.1f);
        break;
    case kShapeDonut:
        boxMin = Vector3f(-(R + D), -(R + D), -D);
        boxMax = Vector3f(R + D, R + D, D);
        break;
    default:
        break;
    }
    boxMin = Vector3f(boxMin.x * m_Scale.x * shapeScale.x, boxMin.y * m_Scale.y * shapeScale.y,
                      boxMin.z * m_Scale.z * shapeScale.z);
    boxMax = Vector3f(boxMax.x * m_Scale.x * shapeScale.x, boxMax.y * m_Scale.y * shapeScale.y,
                      boxMax.z * m_Scale.z * shapeScale.z);

    const float inf = std::numeric_limits<float>::infinity();
    Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
    const Vector3f unitLo(-1.0f, -1.0f, -1.0f), unitHi(1.0f, 1.0f, 1.0f);
    if (randomDirectionAmount > 0.0f)
    {
        if (type == kShapeCone)
        {
            lo = Vector3f(-sinA, -sinA, 0.0f);
            hi = Vector3f(sinA, sinA, 1.0f);
        }
        else if (type != kShapeConeShell)
        {
            lo = unitLo;
            hi = unitHi;
            travel[0] = std::fabs(travel[0]);
            travel[1] = std::fabs(travel[1]);
        }
    }
    else
        switch (type)
        {
        case kShapeSphere:
        case kShapeMesh:
        case kShapeCircle:
        case kShapeMeshRenderer:
        case kShapeSkinnedMeshRenderer:
        case kShapeDonut:
            lo = unitLo;
            hi = unitHi;
            break;
        case kShapeHemisphere:
            lo = Vector3f(-1.0f, -1.0f, 0.0f);
            hi = unitHi;
            break;
        case kShapeCone:
        case kShapeConeVolume:
            lo = Vector3f(-sinA, -sinA, 0.0f);
            hi = Vector3f(sinA, sinA, 1.0f);
            break;
        case kShapeBox:
        case kShapeBoxShell:
        case kShapeBoxEdge:
            lo = Vector3f(0.0f, 0.0f, 0.0f);
            hi = Vector3f(0.0f, 0.0f, 1.0f);
            break;
        case kShapeEdge:
            lo = Vector3f(0.0f, 0.0f, 0.0f);
            hi = Vector3f(0.0f, 1.0f, 0.0f);
            break;
        default:
            break;
        }

    // The largest travel moves the box along the direction range; the
    // smallest adds its two points about the origin.
    const float far = travel[1], near = travel[0];
    float* mins[3] = {&boxMin.x, &boxMin.y, &boxMin.z};
    float* maxs[3] = {&boxMax.x, &boxMax.y, &boxMax.z};
    const float los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        BoundsTakeLower(*mins[axis], *mins[axis] + los[axis] * far);
        BoundsTakeHigher(*maxs[axis], *maxs[axis] + his[axis] * far);
    }
    for (int axis = 0; axis < 3; ++axis)
    {
        BoundsTakeLower(*mins[axis], los[axis] * near);
        BoundsTakeLower(*mins[axis], his[axis] * near);
        BoundsTakeHigher(*maxs[axis], los[axis] * near);
        BoundsTakeHigher(*maxs[axis], his[axis] * near);
    }
}
