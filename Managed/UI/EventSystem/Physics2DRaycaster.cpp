/*
 * Converts one pointer position into results for the 2D colliders under it. The inherited code
 * supplies the camera, the ray and its reach, the shared cast step fills m_Hits, and a single loop
 * turns each hit into an appended result. Entries already in the caller's list stay in place.
 */
#include "Managed/UI/EventSystem/Physics2DRaycaster.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/RaycastResult.h"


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
    const int32_t hitCount =
        PhysicsRaycaster_CastHits(this, m_Hits, queries->m_RayIntersectionAll2D, queries->m_RayIntersectionNonAlloc2D,
                                  ray, distance);
    // A missing query (-1) leaves before the list is checked; once a query has run, the list is
    // checked even with zero hits.
    if (hitCount < 0)
        return;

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
        // Measured from the camera, not along the ray: camera (0, 0, -10) and hit (3, 4) give
        // sqrt(9 + 16 + 100), about 11.18.
        result.distance = Vector3_v::Distance(cameraPosition, point);
        result.worldPosition = point;
        result.worldNormal = Vector3_v{hit.m_Normal.x, hit.m_Normal.y, 0.0f};
        result.screenPosition = eventData->position();
        // Taken before Add, so a list already holding one entry numbers these hits 1, 2, 3.
        result.index = static_cast<float>(resultAppendList->Count());
        const bool hasRenderer = Object_o::op_Inequality(renderer, nullptr);
        result.sortingLayer = hasRenderer ? renderer->get_sortingLayerID() : 0;
        result.sortingOrder = hasRenderer ? renderer->get_sortingOrder() : 0;
        result.depth = 0;
        resultAppendList->Add(result);
    }
}
} // namespace DorodEngine::UI
