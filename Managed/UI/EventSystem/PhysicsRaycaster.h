// DorodEngine.UI.PhysicsRaycaster: finds the 3D colliders under a pointer
// through its camera's view and appends them, nearest first, to the event
// system's results.
//
// The event camera is the Camera on this object, fetched once and again
// after it was destroyed; without one, the main camera. depth is that
// camera's depth truncated (16777215 without a camera) and finalEventMask its
// culling mask AND eventMask (-1 without a camera).
//
// A cast needs the pointer inside the camera's pixel rectangle (left and
// bottom edges inclusive) and goes from the camera through the pointer, as
// far as |(far - near) / dz| for the ray's direction z dz (unlimited when dz
// is about 0). maxRayIntersections 0 asks PhysicsQueryCache's all-hits
// query for a new array each cast; above 0 the non-allocating query fills an
// array of that many entries, remade only when the setting changed. Only the
// first count entries are sorted (by distance) and read. A stored setting
// below 0 is read as 0, with one warning naming the object.
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/LayerMask.h"
#include "Managed/DorodEngine/Ray.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/UI/Core/PhysicsQueryCache.h"
#include "Managed/UI/EventSystem/BaseRaycaster.h"

#include <algorithm>
#include <cstdint>

namespace DorodEngine::UI
{
VO_MANAGED_CLASS(PhysicsRaycaster, BaseRaycaster_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    FIELD(Protected, Camera_o*, m_EventCamera),
    FIELD(Protected, LayerMask_v, m_EventMask, LayerMask_v{-1}),
    FIELD_ATTRIBUTES(m_EventMask, SerializeField_o),
    FIELD(Protected, int32_t, m_MaxRayIntersections),
    FIELD_ATTRIBUTES(m_MaxRayIntersections, SerializeField_o),
    FIELD(Protected, int32_t, m_LastMaxRayIntersections),
    FIELD(Private, RaycastHitArray*, m_Hits),
    // The warning about a setting below 0 was given.
    FIELD(Private, bool, m_NegativeMaxRayIntersectionsReported),
    CTOR(Protected, ()),
    METHOD(Public | Virtual | SpecialName, Camera_o*, get_eventCamera, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, int32_t, get_depth, ()),
    METHOD(Public | SpecialName, int32_t, get_finalEventMask, ()),
    METHOD(Public | SpecialName, LayerMask_v, get_eventMask, ()),
    METHOD(Public | SpecialName, void, set_eventMask, (LayerMask_v value)),
    METHOD(Public | SpecialName, int32_t, get_maxRayIntersections, ()),
    METHOD(Public | SpecialName, void, set_maxRayIntersections, (int32_t value)),
    METHOD(Protected, void, ComputeRayAndDistance,
           (PointerEventData_o * eventData, Ray_v* ray, float* distanceToClipPlane)),
    METHOD(Public | Virtual, void, Raycast, (PointerEventData_o * eventData, RaycastResultList* resultAppendList)),
    // m_MaxRayIntersections, a value below 0 read as 0 (warned about once).
    CPP(int32_t EffectiveMaxRayIntersections();));

constexpr int32_t kNoEventMaskSet = -1;

// The hits of one cast, the step both physics raycasters share: with the
// size setting 0 the all-hits query's new array (the reused array's size
// then forgotten, so a later size makes its own: the all-hits array, empty
// after a miss, must not be reused); above 0 the non-allocating query into
// the reused array, remade when the setting changed, its count clamped to
// the array. The number of hits in hits, or -1 when the query is missing.
template <class HitArray, class AllQuery, class NonAllocQuery>
int32_t PhysicsRaycaster_CastHits(PhysicsRaycaster_o* self, HitArray*& hits, AllQuery* all, NonAllocQuery* nonAlloc,
                                  const Ray_v& ray, float distance)
{
    const int32_t limit = self->EffectiveMaxRayIntersections();
    if (limit == 0)
    {
        if (all == nullptr)
            return -1;
        hits = all->Invoke(ray, distance, self->get_finalEventMask());
        self->m_LastMaxRayIntersections = 0;
        return hits != nullptr ? static_cast<int32_t>(vo::ArrayLength(hits)) : 0;
    }
    if (nonAlloc == nullptr)
        return -1;
    if (self->m_LastMaxRayIntersections != limit)
    {
        hits = HitArray::New(limit);
        self->m_LastMaxRayIntersections = limit;
    }
    const int32_t count = nonAlloc->Invoke(ray, hits, distance, self->get_finalEventMask());
    return std::clamp<int32_t>(count, 0, static_cast<int32_t>(vo::ArrayLength(hits)));
}
} // namespace DorodEngine::UI
