/*
 * Turns the pointer's state into mouse messages, one pass for each call of DoSendMouseEvents. A
 * pass empties currentHits, lets the cameras fill its three slots in turn, then compares each slot
 * with the same slot of lastHits and pressHits to choose the messages. Those two arrays carry
 * hover and press from one frame to the next, so all hits must be settled before the dispatch
 * starts. The helpers ending in AfterConstructor rely on Object's class constructor having run,
 * which DoSendMouseEvents and DispatchHitEvents both see to.
 */
#include "Managed/DorodEngine/SendMouseEvents.h"

#include "Managed/DorodEngine/Display.h"
#include "Managed/DorodEngine/GUILayer.h"
#include "Managed/DorodEngine/Input.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Screen.h"

#include <cmath>
#include <limits>

namespace DorodEngine
{
using HitInfo_v = SendMouseEvents_HitInfo_v;

namespace
{
HitInfo_v EmptyHit()
{
    return HitInfo_v{nullptr, nullptr};
}

// IsSet and SameHit, inline for the dispatch's own tests.
inline bool HitIsSet(const HitInfo_v& hit)
{
    // A destroyed object converts to false just as null does, so a remembered hit becomes unset
    // when its target or camera dies.
    return DorodEngine::Object_o::op_Implicit(hit.target) && DorodEngine::Object_o::op_Implicit(hit.camera);
}

inline bool HitsAreSame(const HitInfo_v& lhs, const HitInfo_v& rhs)
{
    return DorodEngine::Object_o::op_Equality(lhs.target, rhs.target) &&
           DorodEngine::Object_o::op_Equality(lhs.camera, rhs.camera);
}

// Object's == and != once its class constructor has run (the dispatch runs
// it on entry, as its first comparison would): the comparisons of the loop
// then skip the constructor check that each operator call makes.
inline bool SameObjectAfterConstructor(Object_o* lhs, Object_o* rhs)
{
    return DorodEngine::Object_o::CompareBaseObjects(lhs, rhs);
}

inline bool HitsAreSameAfterConstructor(const HitInfo_v& lhs, const HitInfo_v& rhs)
{
    return SameObjectAfterConstructor(lhs.target, rhs.target) && SameObjectAfterConstructor(lhs.camera, rhs.camera);
}

// The GUI layer's System.Type, asked once (System.Type objects live for the
// process).
vo::Vo2ZozReflectionType* GUILayerType()
{
    static vo::Vo2ZozReflectionType* const s_Type = vo::ClassGetSystemType(GUILayer_o::vo_Class());
    return s_Type;
}

// The camera's GetComponent<GUILayer>(), with the type the dispatch holds:
// the component query's fast single lookup, inline in the camera loop.
inline GUILayer_o* GUILayerOf(Camera_o* camera, vo::Vo2ZozReflectionType* layerType)
{
    // The lookup receives the address of placeholder and writes its answer into the slot just
    // before it, which is read back here as result.
    ComponentFastPathRecord record{nullptr, nullptr};
    vo::MemberThunk<&Component_o::GetComponentFastPath>::Call(camera, layerType, &record.placeholder);
    return static_cast<GUILayer_o*>(record.result);
}

// HitTestGUILayer over the camera's GUI layer (or null).
inline void HitTestGUILayerWith(GUILayer_o* layer, Camera_o* camera, Vector3_v mousePosition, HitInfo_v* hitInfo)
{
    // No layer leaves the slot alone, so an earlier camera's GUI hit survives; a layer that finds
    // no element empties it.
    if (!DorodEngine::Object_o::op_Implicit(layer))
        return;
    Object_o* element = layer->HitTest(mousePosition);
    if (DorodEngine::Object_o::op_Implicit(element))
        *hitInfo = HitInfo_v{static_cast<Component_o*>(element)->gameObject(), camera};
    else
        *hitInfo = EmptyHit();
}

// The smallest difference Mathf.Approximately allows (Epsilon * 8; Epsilon
// is set once, by Mathf's class constructor), which a dispatch reads once.
float ApproximatelySmallest()
{
    return Mathf_v::vo_GetStatics()->Epsilon * 8.0f;
}

void SendMouseMessage(GameObject_o* target, vo::Vo2ZozString* message)
{
    target->SendMessage(message, nullptr, SendMessageOptions_DontRequireReceiver);
}

// A raycast's answer into slot i: a live object wins; nothing hit empties the
// slot only when the camera paints its whole background (clear flags 1 or 2).
inline void TakeRaycastHit(HitInfo_v& slot, GameObject_o* hit, Camera_o* camera)
{
    if (DorodEngine::Object_o::op_Implicit(hit))
        slot = HitInfo_v{hit, camera};
    else
    {
        // With other flags, such as 3 or 4, the hit of an earlier camera stays in the slot.
        const int32_t clearFlags = camera->clearFlags().value__;
        if (clearFlags == 1 || clearFlags == 2)
            slot = EmptyHit();
    }
}
} // namespace

bool SendMouseEvents_HitInfo_v::IsSet()
{
    return HitIsSet(*this);
}

bool SendMouseEvents_HitInfo_v::SameHit(HitInfo_v lhs, HitInfo_v rhs)
{
    return HitsAreSame(lhs, rhs);
}

// The dispatch writes slots 0 to 2 by fixed index and uses the same index in lastHits and
// pressHits, so the three arrays must keep equal lengths.
HitInfoArray* NewEmptyHitInfoArray()
{
    // Zero-filled: three (null, null) hits.
    return HitInfoArray::New(3);
}

void SendMouseEvents_o::SetMouseMoved()
{
    vo_GetStatics()->mouseUsedThisFrame = true;
}

void SendMouseEvents_o::HitTestGUILayer(Camera_o* camera, Vector3_v mousePosition, HitInfo_v* hitInfo)
{
    HitTestGUILayerWith(Component_GetComponentOf<GUILayer_o>(camera), camera, mousePosition, hitInfo);
}

namespace
{
// DispatchHitEvents over the class's statics, which the dispatch has at hand.
// Object's class constructor has run.
inline void DispatchHitEventsWith(SendMouseEvents_o::vo_Statics* statics, int32_t i, HitInfo_v hit)
{
    const bool pressedThisFrame = Input_o::GetMouseButtonDown(0);
    const bool held = Input_o::GetMouseButton(0);

    HitInfo_v& pressed = statics->pressHits->At(uintptr_t(i));
    // The press is tested first: in its first frame the button is also held, and only the pressed
    // message goes out.
    if (pressedThisFrame)
    {
        if (HitIsSet(hit))
        {
            pressed = hit;
            SendMouseMessage(pressed.target, VO_LITERAL("OnMousePressed"));
        }
    }
    else if (!held)
    {
        if (HitIsSet(pressed))
        {
            // A click needs the release over the same target seen by the same camera; the release
            // message goes to the pressed object wherever the pointer is now.
            if (HitsAreSameAfterConstructor(hit, pressed))
                SendMouseMessage(pressed.target, VO_LITERAL("OnMouseClicked"));
            SendMouseMessage(pressed.target, VO_LITERAL("OnMouseReleased"));
            pressed = EmptyHit();
        }
    }
    else if (HitIsSet(pressed))
        SendMouseMessage(pressed.target, VO_LITERAL("OnMouseHeld"));

    HitInfo_v& last = statics->lastHits->At(uintptr_t(i));
    if (HitsAreSameAfterConstructor(hit, last))
    {
        // Two empty hits also compare equal, so equality alone does not mean there is an object to
        // hover.
        if (HitIsSet(hit))
            SendMouseMessage(hit.target, VO_LITERAL("OnMouseHovering"));
    }
    else
    {
        if (HitIsSet(last))
            SendMouseMessage(last.target, VO_LITERAL("OnMouseExited"));
        if (HitIsSet(hit))
        {
            SendMouseMessage(hit.target, VO_LITERAL("OnMouseEntered"));
            SendMouseMessage(hit.target, VO_LITERAL("OnMouseHovering"));
        }
    }
    // Stored only after the comparison above, since it becomes the previous hit for the next
    // frame.
    last = hit;
}
} // namespace

void SendMouseEvents_o::DoSendMouseEvents(int32_t skipRTCameras)
{
    vo_Statics* statics = vo_GetStatics();
    vo::RunClassConstructor(Object_o::vo_Class());
    const Vector3_v mousePosition = Input_o::get_mousePosition();

    const int32_t cameraCount = Camera_o::allCamerasCount();
    // The buffer is kept while the camera count stays the same; its length must match because the
    // loop below runs over all of it.
    if (statics->cameraBuffer == nullptr || int64_t(statics->cameraBuffer->maxLength) != cameraCount)
        statics->cameraBuffer = CameraArray::New(cameraCount);
    Camera_o::GetAllCameras(statics->cameraBuffer);

    HitInfoArray* current = statics->currentHits;
    // If the mouse was used elsewhere these empty hits go straight to the dispatch: hovered
    // objects get their exit, and a release sends no click.
    for (uintptr_t i = 0; i < current->maxLength; ++i)
        current->Data()[i] = EmptyHit();

    if (!statics->mouseUsedThisFrame)
    {
        vo::Vo2ZozReflectionType* const layerType = GUILayerType();
        // Mathf's smallest difference, read at the first ray.
        bool haveSmallest = false;
        float smallest = 0.0f;
        CameraArray* cameras = statics->cameraBuffer;
        for (uintptr_t c = 0; c < cameras->maxLength; ++c)
        {
            Camera_o* camera = cameras->Data()[c];
            // A destroyed camera compares equal to null and is skipped too. The target texture is
            // asked for only when skipRTCameras is nonzero.
            if (SameObjectAfterConstructor(camera, nullptr) ||
                (skipRTCameras != 0 && !SameObjectAfterConstructor(camera->targetTexture(), nullptr)))
                continue;

            const int32_t targetDisplay = camera->targetDisplay();
            const Vector3_v relative = Display_o::RelativeMouseAt(mousePosition);
            Vector3_v eventPosition;
            // An all-zero answer counts as no relative position and falls back to the camera's
            // pixel rectangle. Otherwise z is the display index: (50, 60, 1) is skipped by a
            // camera on display 0.
            if (relative.x != 0.0f || relative.y != 0.0f || relative.z != 0.0f)
            {
                if (vo::ConvertToInt32(relative.z) != targetDisplay)
                    continue;
                // The screen's size serves display 0 and any index outside the display list; other
                // displays use their own system size.
                float w = float(Screen_o::get_width());
                float h = float(Screen_o::get_height());
                vo::Array<Display_o*>* displays = Display_o::get_displays();
                if (targetDisplay > 0 && uintptr_t(targetDisplay) < displays->maxLength)
                {
                    Display_o* display = displays->At(uintptr_t(targetDisplay));
                    w = float(display->get_systemWidth());
                    h = float(display->get_systemHeight());
                }
                const float vx = relative.x / w;
                const float vy = relative.y / h;
                // Both ends are allowed here: on a screen 100 wide x = 100 gives 1 and passes,
                // while 150 gives 1.5 and is skipped.
                if (vx < 0.0f || vx > 1.0f || vy < 0.0f || vy > 1.0f)
                    continue;
                eventPosition = relative;
            }
            else
            {
                eventPosition = mousePosition;
                const Rect_v rect = camera->pixelRect();
                // The upper edges are excluded, unlike above: with a rectangle from 0 to 100, x =
                // 100 is outside.
                if (!(eventPosition.x >= rect.m_XMin && eventPosition.x < rect.m_XMin + rect.m_Width &&
                      eventPosition.y >= rect.m_YMin && eventPosition.y < rect.m_YMin + rect.m_Height))
                    continue;
            }

            HitTestGUILayerWith(GUILayerOf(camera, layerType), camera, eventPosition, &current->Data()[0]);

            // Tested after the GUI layer, so a camera with an empty event mask still takes part in
            // slot 0 but leaves both raycast slots untouched.
            if (camera->eventMask() == 0)
                continue;

            const Ray_v ray = camera->ScreenPointToRay(eventPosition);
            const float dz = ray.m_Direction.z;
            if (!haveSmallest)
            {
                smallest = ApproximatelySmallest();
                haveSmallest = true;
            }
            // Stretches the near-to-far depth along a slanted ray: planes at 1 and 11 with dz 0.5
            // give 10 / 0.5 = 20. A dz of nearly zero would make the division meaningless, so the
            // length is infinite.
            const float distance = MathfApproximatelyWithin(0.0f, dz, smallest)
                                       ? std::numeric_limits<float>::infinity()
                                       : std::fabs((camera->farClipPlane() - camera->nearClipPlane()) / dz);

            TakeRaycastHit(current->Data()[1],
                           camera->RaycastTry(ray, distance, camera->cullingMask() & camera->eventMask()),
                           camera);
            TakeRaycastHit(current->Data()[2],
                           camera->RaycastTry2D(ray, distance,
                                               camera->cullingMask() & camera->eventMask()),
                           camera);
        }
    }

    // Runs even when no camera was tested, because exits and releases depend on the remembered
    // hits.
    for (int32_t i = 0; i < int32_t(current->maxLength); ++i)
        DispatchHitEventsWith(statics, i, current->Data()[i]);

    // Cleared last, so one SetMouseMoved blanks a single dispatch.
    statics->mouseUsedThisFrame = false;
}

void SendMouseEvents_o::DispatchHitEvents(int32_t i, HitInfo_v hit)
{
    vo_Statics* statics = vo_GetStatics();
    vo::RunClassConstructor(Object_o::vo_Class());
    DispatchHitEventsWith(statics, i, hit);
}
} // namespace DorodEngine
