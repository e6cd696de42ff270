#include "Managed/UI/EventSystem/Physics2DRaycaster.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/RaycastResult.h"

#include <algorithm>

namespace DorodEngine::UI
{
void Physics2DRaycaster_o::Constructor() {}

void Physics2DRaycaster_o::Raycast(PointerEventData_o* eventData, RaycastResultList* resultAppendList)
{
    Camera_o* camera = BaseRaycaster_EventCamera(this);
    if (Object_o::op_Equality(camera, nullptr))
        return;

    Ray_v ray{};
    float distance = 0.0f;
    ComputeRayAndDistance(eventData, &ray, &distance);

    PhysicsQueryCache_o* queries = PhysicsQueryCache_o::get_Singleton();
    const int32_t limit = EffectiveMaxRayIntersections();
    int32_t hitCount = 0;
    if (limit == 0)
    {
        if (queries->m_RayIntersectionAll2D == nullptr)
            return;
        m_Hits = queries->m_RayIntersectionAll2D->Invoke(ray, distance, get_finalEventMask());
        hitCount = m_Hits != nullptr ? static_cast<int32_t>(vo::ArrayLength(m_Hits)) : 0;
        // The array made for a size is gone: a later size, even the one it
        // was made for, makes its own (else that array would be reused at
        // this cast's length, 0 after a miss).
        m_LastMaxRayIntersections = 0;
    }
    else
    {
        if (queries->m_RayIntersectionNonAlloc2D == nullptr)
            return;
        if (m_LastMaxRayIntersections != limit)
        {
            m_Hits = RaycastHit2DRecordArray::New(limit);
            m_LastMaxRayIntersections = limit;
        }
        hitCount = queries->m_RayIntersectionNonAlloc2D->Invoke(ray, m_Hits, distance, get_finalEventMask());
        // A query answers at most the array's length; nothing past it is read.
        hitCount = std::clamp<int32_t>(hitCount, 0, static_cast<int32_t>(vo::ArrayLength(m_Hits)));
    }

    vo::NullCheck(resultAppendList);
    if (hitCount == 0)
        return;
    const Vector3_v cameraPosition = camera->get_transform()->position();
    for (int32_t b = 0; b < hitCount; ++b)
    {
        const RaycastHit2DRecord& hit = m_Hits->Data()[b];
        GameObject_o* hitObject = vo::NullCheck(hit.m_Collider)->get_gameObject();
        Renderer_o* renderer = GameObject_GetComponentOf<Renderer_o>(hitObject);
        const Vector3_v point{hit.m_Point.x, hit.m_Point.y, 0.0f};

        RaycastResult_v result{};
        result.set_gameObject(hitObject);
        result.module = this;
        result.distance = Vector3_v::Distance(cameraPosition, point);
        result.worldPosition = point;
        result.worldNormal = Vector3_v{hit.m_Normal.x, hit.m_Normal.y, 0.0f};
        result.screenPosition = eventData->position();
        result.index = static_cast<float>(resultAppendList->Count());
        const bool hasRenderer = Object_o::op_Inequality(renderer, nullptr);
        result.sortingLayer = hasRenderer ? renderer->get_sortingLayerID() : 0;
        result.sortingOrder = hasRenderer ? renderer->get_sortingOrder() : 0;
        result.depth = 0;
        resultAppendList->Add(result);
    }
}
} // namespace DorodEngine::UI
