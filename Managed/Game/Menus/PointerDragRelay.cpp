/*
 * Gathers pointer events into one pending state, made up of a summed movement, a down flag and a
 * flush request, and reports it from LateUpdate. Press, begin and drag events go through Move, up
 * and end events through OnRelease; both only change that state. Flush then calls either the drag
 * or the release handlers, depending on the flag at that moment, and empties the sum. MakeEntry is
 * separate from this and uses none of the state.
 */
#include "Managed/Game/Menus/PointerDragRelay.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Screen.h"

namespace SpaceShooter
{
using DorodEngine::Vector2_v;

// Gives the delegate class its plain nested name and its enclosing class, in place of the joined
// C++ name.
void PointerDragRelay_DragHandler_Hook(vo::ClassInfo* klass)
{
    klass->name = "DragHandler";
    klass->declaringType = PointerDragRelay_o::vo_Class();
}

void PointerDragRelay_ReleaseHandler_Hook(vo::ClassInfo* klass)
{
    klass->name = "ReleaseHandler";
    klass->declaringType = PointerDragRelay_o::vo_Class();
}

void PointerDragRelay_o::AddListeners(PointerDragRelay_DragHandler_o* drag, PointerDragRelay_ReleaseHandler_o* release)
{
    // The field's address is passed because adding a handler replaces the delegate stored in it.
    vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&onDrag), drag);
    vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&onRelease), release);
}

void PointerDragRelay_o::RemoveListeners(PointerDragRelay_DragHandler_o* drag, PointerDragRelay_ReleaseHandler_o* release)
{
    vo::EventRemove(reinterpret_cast<vo::Vo2ZozDelegate**>(&onDrag), drag);
    vo::EventRemove(reinterpret_cast<vo::Vo2ZozDelegate**>(&onRelease), release);
}

void PointerDragRelay_o::Awake()
{
    canvasScaler = DorodEngine::Component_GetComponentInParentOf<DorodEngine::UI::CanvasScaler_o>(this);
}

void PointerDragRelay_EntryForwarder_o::Forward(DorodEngine::UI::BaseEventData_o* data)
{
    auto* pointer = vo::As<DorodEngine::UI::PointerEventData_o>(data);
    if (pointer == nullptr || target == nullptr)
        return;
    void* slots[] = {pointer};
    target->InvokeWithSlots(slots);
}

// The entry's callback passes base event data while the given callable expects pointer data, so a
// forwarder stands between them and does the type check.
DorodEngine::UI::EventTrigger_Entry_o* PointerDragRelay_o::MakeEntry(DorodEngine::UI::EventTriggerType type,
                                                                     DorodEngine::DorodAction1_o* callback)
{
    auto* entry = vo::New<DorodEngine::UI::EventTrigger_Entry_o>();
    entry->eventID = type;
    auto* forwarder = vo::New<PointerDragRelay_EntryForwarder_o>();
    forwarder->target = callback;
    vo::ClassInfo* actionClass =
        vo::GenericClassGet(DorodEngine::DorodAction1_o::vo_Class(), DorodEngine::UI::BaseEventData_o::vo_Class());
    auto* forward = static_cast<DorodEngine::DorodAction1_o*>(vo::DelegateCreate(
        actionClass, forwarder, vo::ClassGetMethod(PointerDragRelay_EntryForwarder_o::vo_Class(), "Forward", 1)));
    entry->callback->AddListener(forward);
    return entry;
}

// Replaces the sum without asking for a report; the value goes out with the next one, plus any
// movement added until then.
void PointerDragRelay_o::SetDelta(Vector2_v value)
{
    delta = value;
}

void PointerDragRelay_o::OnPress(DorodEngine::UI::PointerEventData_o*)
{
    Move(Vector2_v{0.0f, 0.0f});
}

void PointerDragRelay_o::OnPointerDown(DorodEngine::UI::PointerEventData_o* eventData)
{
    OnPress(eventData);
}

void PointerDragRelay_o::OnBeginDrag(DorodEngine::UI::PointerEventData_o*)
{
    Move(Vector2_v{0.0f, 0.0f});
}

void PointerDragRelay_o::OnDrag(DorodEngine::UI::PointerEventData_o* eventData)
{
    Move(vo::NullCheck(eventData)->get_delta());
}

void PointerDragRelay_o::OnPointerUp(DorodEngine::UI::PointerEventData_o* eventData)
{
    OnRelease(eventData);
}

void PointerDragRelay_o::OnEndDrag(DorodEngine::UI::PointerEventData_o* eventData)
{
    OnRelease(eventData);
}

void PointerDragRelay_o::Move(Vector2_v v)
{
    float k = 1.0f;
    const int32_t width = DorodEngine::Screen_o::get_width();
    // Both axes use the width ratio: 800 reference units on a 1600 pixel screen give 0.5, so 12
    // pixels become 6. A width of 0 keeps the factor at 1 and avoids the division.
    if (DorodEngine::Object_o::op_Implicit(canvasScaler) && width > 0)
        k = canvasScaler->get_referenceResolution().x / static_cast<float>(width);
    const Vector2_v scaled{v.x * k, v.y * k};
    // While the pointer is down, moves of 3 and 4 units in one frame add up to 7. The first move
    // of a new press replaces the sum, so nothing older leaks into it.
    if (pointerDown)
        delta = Vector2_v{delta.x + scaled.x, delta.y + scaled.y};
    else
        delta = scaled;
    pointerDown = true;
    flushPending = true;
}

void PointerDragRelay_o::OnRelease(DorodEngine::UI::PointerEventData_o*)
{
    // A drag that ends can bring both a pointer-up and an end-drag event; the second one stops
    // here, so each press gives one release.
    if (!pointerDown)
        return;
    pointerDown = false;
    delta = Vector2_v{0.0f, 0.0f};
    flushPending = true;
}

void PointerDragRelay_o::LateUpdate()
{
    if (!flushPending)
        return;
    Flush();
    flushPending = false;
}

void PointerDragRelay_o::Flush()
{
    // The flag is read at report time, so a press let go within the same frame gives a release and
    // no drag.
    if (pointerDown)
    {
        if (onDrag != nullptr)
            onDrag->Invoke(delta);
    }
    else if (onRelease != nullptr)
        onRelease->Invoke();
    delta = Vector2_v{0.0f, 0.0f};
}
} // namespace SpaceShooter
