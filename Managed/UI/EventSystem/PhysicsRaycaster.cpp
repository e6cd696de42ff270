/*
 * Finds 3D colliders under the pointer and holds the camera, mask and ray logic that the 2D
 * raycaster inherits. Raycast rejects pointers outside the camera's pixels, computes the ray, has
 * the shared cast step fill m_Hits, then sorts and appends. A missing camera yields a fallback
 * value or an early return, except in ComputeRayAndDistance, whose callers must have checked for
 * one.
 */
#include "Managed/UI/EventSystem/PhysicsRaycaster.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/RaycastResult.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace DorodEngine::UI
{
namespace
{
// Ascending hit distance as float.CompareTo orders it (NaN first): the one
// comparison every sort of 3D hits uses.
bool RaycastHitNearer(const RaycastHit_v& a, const RaycastHit_v& b)
{
    // A plain < is false both ways for NaN, which would break the strict weak ordering std::sort
    // requires. With this branch 5, NaN, 7, 1 sorts to NaN, 1, 5, 7.
    if (std::isnan(a.m_Distance))
        return !std::isnan(b.m_Distance);
    return a.m_Distance < b.m_Distance;
}
} // namespace

void PhysicsRaycaster_o::Constructor() {}

Camera_o* PhysicsRaycaster_o::get_eventCamera()
{
    if (Object_o::op_Equality(m_EventCamera, nullptr))
        m_EventCamera = GetComponent<Camera_o>();
    // The main camera is returned without being stored, so a Camera added to this object later is
    // still picked up.
    return m_EventCamera != nullptr ? m_EventCamera : Camera_o::main();
}

int32_t PhysicsRaycaster_o::get_depth()
{
    Camera_o* camera = BaseRaycaster_EventCamera(this);
    if (Object_o::op_Equality(camera, nullptr))
        return 0xFFFFFF;
    return SaturatingFloatToInt32(camera->depth());
}

int32_t PhysicsRaycaster_o::get_finalEventMask()
{
    Camera_o* camera = BaseRaycaster_EventCamera(this);
    if (Object_o::op_Equality(camera, nullptr))
        return kNoEventMaskSet;
    // A layer must be in both masks: 1011 and 0110 leave 0010.
    return camera->cullingMask() & m_EventMask.m_Mask;
}

LayerMask_v PhysicsRaycaster_o::get_eventMask()
{
    return m_EventMask;
}

void PhysicsRaycaster_o::set_eventMask(LayerMask_v value)
{
    m_EventMask = value;
}

int32_t PhysicsRaycaster_o::get_maxRayIntersections()
{
    return m_MaxRayIntersections;
}

void PhysicsRaycaster_o::set_maxRayIntersections(int32_t value)
{
    // Stored as given, even below 0; the hit array is only remade at the next cast.
    m_MaxRayIntersections = value;
}

int32_t PhysicsRaycaster_o::EffectiveMaxRayIntersections()
{
    if (m_MaxRayIntersections >= 0)
        return m_MaxRayIntersections;
    // An array of negative length cannot be made: such a setting would end
    // every cast in an exception and the raycaster would never hit.
    if (!m_NegativeMaxRayIntersectionsReported)
    {
        // Stays set, so a later, different negative value gives no second warning.
        m_NegativeMaxRayIntersectionsReported = true;
        Debug_o::LogWarning(vo::Concat(klass->name, " on '", get_name(),
                                       "': maxRayIntersections ", m_MaxRayIntersections,
                                       " is below 0 and is read as 0 (all hits)"),
                            this);
    }
    return 0;
}

void PhysicsRaycaster_o::ComputeRayAndDistance(PointerEventData_o* eventData, Ray_v* ray, float* distanceToClipPlane)
{
    Camera_o* camera = BaseRaycaster_EventCamera(this);
    const Vector2_v position = vo::NullCheck(eventData)->position();
    *ray = vo::NullCheck(camera)->ScreenPointToRay(Vector3_v{position.x, position.y, 0.0f});
    // The z of the world-space direction. With planes 0.3 and 1000 and dz 0.8 the reach is 999.7 /
    // 0.8, about 1249.6; fabs gives the same for -0.8.
    const float dz = ray->get_direction().z;
    *distanceToClipPlane = Mathf_v::Approximately(0.0f, dz)
                               ? std::numeric_limits<float>::infinity()
                               : std::fabs((camera->farClipPlane() - camera->nearClipPlane()) / dz);
}

void PhysicsRaycaster_o::Raycast(PointerEventData_o* eventData, RaycastResultList* resultAppendList)
{
    Camera_o* camera = BaseRaycaster_EventCamera(this);
    if (Object_o::op_Equality(camera, nullptr))
        return;
    Rect_v pixels = camera->pixelRect();
    if (!pixels.Contains(vo::NullCheck(eventData)->position()))
        return;

    Ray_v ray{};
    float distance = 0.0f;
    ComputeRayAndDistance(eventData, &ray, &distance);

    PhysicsQueryCache_o* queries = PhysicsQueryCache_o::get_Singleton();
    const int32_t hitCount =
        PhysicsRaycaster_CastHits(this, m_Hits, queries->m_RaycastAll3D, queries->m_RaycastNonAlloc3D, ray, distance);
    if (hitCount < 0)
        return;

    // m_Hits may be null when the query returned no array; the count is then 0, and neither the
    // sort nor the loop touches it.
    if (hitCount > 1)
        std::sort(m_Hits->Data(), m_Hits->Data() + hitCount, &RaycastHitNearer);

    vo::NullCheck(resultAppendList);
    for (int32_t b = 0; b < hitCount; ++b)
    {
        const RaycastHit_v& hit = m_Hits->Data()[b];
        RaycastResult_v result{};
        result.set_gameObject(vo::NullCheck(hit.m_Collider)->get_gameObject());
        result.module = this;
        result.distance = hit.m_Distance;
        result.worldPosition = hit.m_Point;
        result.worldNormal = hit.m_Normal;
        result.screenPosition = eventData->position();
        // Hits are already sorted, so index rises with distance within this cast, continuing from
        // the entries already in the list.
        result.index = static_cast<float>(resultAppendList->Count());
        result.sortingLayer = 0;
        result.sortingOrder = 0;
        resultAppendList->Add(result);
    }
}
} // namespace DorodEngine::UI
