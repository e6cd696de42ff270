/*
 * Finds the graphics of one canvas that lie under a pointer and appends a result for each to the
 * caller's list. Raycast first rejects a pointer on another display or outside the view, then
 * finds how far away a physics blocker is, and only then lets RaycastGraphics gather and
 * depth-sort the candidates. Those are filtered again by facing and distance before they become
 * results. The canvas is looked up on demand and drives both the camera choice and the two
 * priorities. The scratch containers in RaycastGraphics are static and unlocked, so calls on
 * different raycasters must not overlap.
 */
#include "Managed/UI/Core/GraphicRaycaster.h"

#include "Managed/DorodEngine/CoreAttributes.h"
#include "Managed/DorodEngine/Display.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Ray.h"
#include "Managed/DorodEngine/Screen.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Core/Graphic.h"
#include "Managed/UI/Core/PhysicsQueryCache.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/RaycastResult.h"
#include "Managed/UI/UIModule/RectTransformUtility.h"
#include "Managed/UI/Utility/EngineObjectNull.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace DorodEngine::UI
{
namespace
{
constexpr int32_t kScreenSpaceOverlay = 0;
constexpr int32_t kScreenSpaceCamera = 1;
// The smallest int32, so no sorting or render order can rank below a canvas that reports it.
constexpr int32_t kLowestPriority = std::numeric_limits<int32_t>::min();

// Builds the attribute array that tells the engine a raycaster needs a Canvas on its object. The
// array has the base Attribute type as its element type and holds one entry.
vo::Vo2ZozArray* GraphicRaycasterRequiredComponents()
{
    vo::Vo2ZozArray* array = vo::ArrayNew(vo::corlib::Attribute(), 1);
    auto* required = vo::New<RequiredComponentAttribute_o>(vo::ClassGetSystemType(Canvas_o::vo_Class()));
    reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(array))[0] = required;
    return array;
}

bool GraphicRaycastTarget(Graphic_o* graphic)
{
    // The method is looked up once and kept, but the call is still dispatched virtually, so a
    // subclass that overrides the getter is honoured.
    static const vo::MethodInfo* s_Method = vo::FindMethod<bool()>(Graphic_o::vo_Class(), "get_raycastTarget");
    return vo::CallVirtual<bool()>(vo::NullCheck(graphic), s_Method);
}

bool GraphicRaycast(Graphic_o* graphic, Vector2_v point, Camera_o* eventCamera)
{
    static const vo::MethodInfo* s_Method =
        vo::FindMethod<bool(Vector2_v, Camera_o*)>(Graphic_o::vo_Class(), "Raycast");
    return vo::CallVirtual<bool(Vector2_v, Camera_o*)>(vo::NullCheck(graphic), s_Method, point, eventCamera);
}

// All matches either kind, while a single kind matches only itself: TwoD against ThreeD is false,
// All against ThreeD is true.
bool Has(GraphicRaycaster_BlockingObjects blocking, GraphicRaycaster_BlockingObjects kind)
{
    return blocking == kind || blocking == GraphicRaycaster_BlockingObjects::All;
}
} // namespace

void GraphicRaycaster_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &GraphicRaycasterRequiredComponents);
}

void GraphicRaycaster_o::Constructor() {}

bool GraphicRaycaster_o::get_ignoreReversedGraphics()
{
    return m_IgnoreReversedGraphics;
}

void GraphicRaycaster_o::set_ignoreReversedGraphics(bool value)
{
    m_IgnoreReversedGraphics = value;
}

GraphicRaycaster_BlockingObjects GraphicRaycaster_o::get_blockingObjects()
{
    return m_BlockingObjects;
}

void GraphicRaycaster_o::set_blockingObjects(GraphicRaycaster_BlockingObjects value)
{
    m_BlockingObjects = value;
}

// The lookup is repeated for as long as the cached canvas tests null, so a Canvas added later is
// still found. The result can be null: Raycast returns early then, while the priority and camera
// getters insist on a canvas through NullCheck.
Canvas_o* GraphicRaycaster_o::get_canvas()
{
    if (!IsNull(m_Canvas))
        return m_Canvas;
    m_Canvas = GetComponent<Canvas_o>();
    return m_Canvas;
}

int32_t GraphicRaycaster_o::get_sortOrderPriority()
{
    Canvas_o* c = vo::NullCheck(get_canvas());
    if (c->renderMode().value__ == kScreenSpaceOverlay)
        return c->sortingOrder();
    return kLowestPriority;
}

int32_t GraphicRaycaster_o::get_renderOrderPriority()
{
    Canvas_o* c = vo::NullCheck(get_canvas());
    if (c->renderMode().value__ == kScreenSpaceOverlay)
        return vo::NullCheck(c->rootCanvas())->renderOrder();
    // Only overlay canvases are ranked by order here. In the overlay case the order comes from the
    // root canvas, so a nested canvas reports the same value as its root.
    return kLowestPriority;
}

Camera_o* GraphicRaycaster_o::get_eventCamera()
{
    Canvas_o* c = vo::NullCheck(get_canvas());
    const int32_t mode = c->renderMode().value__;
    Camera_o* world = c->worldCamera();
    // A null camera means that screen coordinates are used directly. That holds for overlay mode,
    // and for camera mode with no camera assigned; world space without one falls back to the main
    // camera instead.
    if (mode == kScreenSpaceOverlay || (mode == kScreenSpaceCamera && IsNull(world)))
        return nullptr;
    return !IsNull(world) ? world : Camera_o::main();
}

void GraphicRaycaster_o::Raycast(PointerEventData_o* eventData, RaycastResultList* resultAppendList)
{
    Canvas_o* c = get_canvas();
    if (IsNull(c))
        return;
    GraphicSet* foundGraphics = GraphicRegistry_o::GetGraphicsForCanvas(c);
    if (foundGraphics == nullptr || foundGraphics->Count() == 0)
        return;

    Camera_o* cam = BaseRaycaster_EventCamera(this);
    const bool overlay = c->renderMode().value__ == kScreenSpaceOverlay;
    const bool noCamera = IsNull(cam);
    const int32_t displayIndex = overlay || noCamera ? c->targetDisplay() : cam->targetDisplay();

    const Vector2_v position = vo::NullCheck(eventData)->position();
    Vector3_v eventPosition = Display_o::RelativeMouseAt(Vector3_v{position.x, position.y, 0.0f});
    // A zero vector is taken as no per-display answer, so the raw pointer position is used and the
    // display check is skipped. Otherwise z carries the display index, and a pointer on another
    // display ends the raycast.
    if (Vector3_v::op_Inequality(eventPosition, Vector3_v{0.0f, 0.0f, 0.0f}))
    {
        if (vo::ConvertToInt32(eventPosition.z) != displayIndex)
            return;
    }
    else
    {
        eventPosition = Vector3_v{position.x, position.y, 0.0f};
    }

    Vector2_v pos{};
    if (noCamera)
    {
        float w = static_cast<float>(Screen_o::get_width());
        float h = static_cast<float>(Screen_o::get_height());
        vo::Array<Display_o*>* displays = Display_o::get_displays();
        // Display 0 keeps the Screen size; a higher index uses that display's own size, provided
        // it is within the array.
        if (displayIndex > 0 && displays != nullptr &&
            static_cast<uintptr_t>(displayIndex) < vo::ArrayLength(displays))
        {
            Display_o* display = vo::NullCheck(displays->Data()[displayIndex]);
            w = static_cast<float>(display->get_systemWidth());
            h = static_cast<float>(display->get_systemHeight());
        }
        pos = Vector2_v{eventPosition.x / w, eventPosition.y / h};
    }
    else
    {
        const Vector3_v viewport = cam->ScreenToViewportPoint(eventPosition);
        pos = Vector2_v{viewport.x, viewport.y};
    }
    // The position is now a fraction of the view, with both edges included: x = 960 on a width of
    // 1920 gives 0.5, and x = 1930 gives about 1.005 and is rejected.
    if (pos.x < 0.0f || pos.x > 1.0f || pos.y < 0.0f || pos.y > 1.0f)
        return;

    // Starts at the largest float so that, with no blocker found, the distance test below rejects
    // no ordinary graphic.
    float hitDistance = std::numeric_limits<float>::max();
    Ray_v ray{};
    if (!noCamera)
        ray = cam->ScreenPointToRay(eventPosition);

    if (!overlay && m_BlockingObjects != GraphicRaycaster_BlockingObjects::None)
    {
        float distanceToClipPlane = 100.0f;
        if (!noCamera)
        {
            const float dz = ray.get_direction().z;
            // The clip range is a depth along z, so it is divided by the ray's z component to get
            // a length along the ray: planes at 1 and 101 with dz = -0.5 give 200. A ray with
            // almost no z component gets an infinite length instead of a division by zero.
            distanceToClipPlane = Mathf_v::Approximately(0.0f, dz)
                                      ? std::numeric_limits<float>::infinity()
                                      : std::fabs((cam->farClipPlane() - cam->nearClipPlane()) / dz);
        }
        PhysicsQueryCache_o* queries = PhysicsQueryCache_o::get_Singleton();
        // The entries called are the ones tested: a module may offer the
        // all-hits query without the single-cast one, or the other way round.
        if (Has(m_BlockingObjects, GraphicRaycaster_BlockingObjects::ThreeD) && queries->m_RaycastAll3D != nullptr)
        {
            RaycastHitArray* hits = queries->m_RaycastAll3D->Invoke(ray, distanceToClipPlane, m_BlockingMask.m_Mask);
            const uintptr_t count = hits != nullptr ? vo::ArrayLength(hits) : 0;
            // The all-hits order is not defined: the nearest hit blocks.
            if (count > 0)
            {
                float nearest = hits->Data()[0].m_Distance;
                for (uintptr_t i = 1; i < count; ++i)
                    nearest = std::fmin(nearest, hits->Data()[i].m_Distance);
                hitDistance = nearest;
            }
        }
        if (Has(m_BlockingObjects, GraphicRaycaster_BlockingObjects::TwoD) &&
            queries->m_RayIntersectionAll2D != nullptr)
        {
            RaycastHit2DRecordArray* hits =
                queries->m_RayIntersectionAll2D->Invoke(ray, distanceToClipPlane, m_BlockingMask.m_Mask);
            if (hits != nullptr && vo::ArrayLength(hits) > 0)
                hitDistance = hits->Data()[0].m_Distance;
        }
    }

    // RaycastGraphics only appends, so hits left from the previous call must be cleared first.
    m_RaycastResults->Clear();
    RaycastGraphics(c, cam, Vector2_v{eventPosition.x, eventPosition.y}, foundGraphics, m_RaycastResults);

    vo::NullCheck(resultAppendList);
    const int32_t count = m_RaycastResults->Count();
    for (int32_t index = 0; index < count; ++index)
    {
        Graphic_o* graphic = m_RaycastResults->At(index);
        GameObject_o* go = graphic->get_gameObject();
        Transform_o* transform = go->get_transform();
        if (m_IgnoreReversedGraphics)
        {
            const Vector3_v dir = transform->rotation() * Vector3_v{0.0f, 0.0f, 1.0f};
            const Vector3_v view = noCamera ? Vector3_v{0.0f, 0.0f, 1.0f}
                                            : cam->get_transform()->rotation() * Vector3_v{0.0f, 0.0f, 1.0f};
            // Compares the graphic's forward axis with the view direction. Turned 180 degrees
            // about y the product is -1 and the graphic is skipped; edge-on it is 0 and is skipped
            // too.
            if (!(Vector3_v::Dot(view, dir) > 0.0f))
                continue;
        }
        float distance = 0.0f;
        if (!noCamera && !overlay)
        {
            const Vector3_v forward = transform->forward();
            // Distance along the ray from the camera position to the graphic's plane. With the
            // camera at the origin, a graphic at z = 10 facing along z and a ray z component of
            // 0.8, it is 10 / 0.8 = 12.5. A negative value means the plane is behind the camera.
            // Overlay graphics keep 0.
            distance = Vector3_v::Dot(forward, transform->position() - cam->get_transform()->position()) /
                       Vector3_v::Dot(forward, ray.get_direction());
            if (distance < 0.0f)
                continue;
        }
        // A graphic at exactly the blocker's distance counts as blocked.
        if (distance >= hitDistance)
            continue;

        RaycastResult_v result{};
        result.set_gameObject(go);
        result.module = this;
        result.distance = distance;
        result.screenPosition = Vector2_v{eventPosition.x, eventPosition.y};
        // The index is the entry's position in the caller's list, which may already hold results,
        // so it need not start at 0 for this canvas.
        result.index = static_cast<float>(resultAppendList->Count());
        result.depth = graphic->depth();
        result.sortingLayer = c->sortingLayerID();
        result.sortingOrder = c->sortingOrder();
        resultAppendList->Add(result);
    }
}

// Appends the graphics that pass every test to results, deepest value first: depths 3, 7, 5 come
// out as 7, 5, 3. It does not clear results.
void GraphicRaycaster_o::RaycastGraphics(Canvas_o*, Camera_o* eventCamera, Vector2_v pointerPosition,
                                         GraphicSet* foundGraphics, GraphicList* results)
{
    GraphicList* sorted = vo_GetStatics()->s_SortedGraphics;
    // Each passing graphic's depth beside it, read once: the sort compares
    // depths (which cannot change during the call) without asking the
    // renderer again for every comparison.
    static std::vector<std::pair<int32_t, Graphic_o*>> s_ByDepth;
    s_ByDepth.clear();
    const int32_t total = vo::NullCheck(foundGraphics)->Count();
    for (int32_t i = 0; i < total; ++i)
    {
        Graphic_o* graphic = foundGraphics->Get(i);
        const int32_t depth = graphic->depth();
        // Depth -1, a graphic that is not a raycast target and a culled renderer are ruled out
        // before the geometric tests.
        if (depth == -1 || !GraphicRaycastTarget(graphic) || graphic->canvasRenderer()->cull())
            continue;
        if (!RectTransformUtility_o::RectangleContainsScreenPoint(graphic->rectTransform(), pointerPosition,
                                                                  eventCamera))
            continue;
        // The rectangle test alone is not enough: the graphic's own virtual Raycast has the last
        // word and can still refuse the point.
        if (!GraphicRaycast(graphic, pointerPosition, eventCamera))
            continue;
        sorted->Add(graphic);
        s_ByDepth.emplace_back(depth, graphic);
    }
    // Highest depth first; graphics of equal depth in no defined order.
    std::sort(s_ByDepth.begin(), s_ByDepth.end(),
              [](const std::pair<int32_t, Graphic_o*>& a, const std::pair<int32_t, Graphic_o*>& b) {
                  return a.first > b.first;
              });
    vo::NullCheck(results);
    for (const auto& entry : s_ByDepth)
        results->Add(entry.second);
    sorted->Clear();
    s_ByDepth.clear();
}
} // namespace DorodEngine::UI
