// SpaceShooter.PointerDragRelay: turns the UI pointer events over its
// object into at most one notification a frame, given out in LateUpdate:
// the drag handlers get the movement since the last report, in the canvas
// scaler's reference units (reference width over screen width; unscaled
// without a scaler), while the pointer is down; the release handlers once
// it was let go. The press reports a zero movement; movements arriving
// while the pointer is down add up until the next report, so each frame's
// report carries that frame's movement.
//
// The UI's pointer interfaces route press, drag and release here;
// MakeEntry builds an event-trigger entry that hands a kind's pointer
// events to any callable taking pointer event data (events of other data
// kinds are not passed on).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/UI/EventSystem/EventInterfaces.h"
#include "Managed/UI/EventSystem/EventTrigger.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/Layout/CanvasScaler.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
void PointerDragRelay_DragHandler_Hook(vo::ClassInfo* klass);
void PointerDragRelay_ReleaseHandler_Hook(vo::ClassInfo* klass);
// PointerDragRelay/DragHandler: void (Vector2 delta).
VO_MANAGED_DELEGATE(PointerDragRelay_DragHandler, kGameAssembly, "", vo::kClassNestedPublic,
                    void(DorodEngine::Vector2_v), PointerDragRelay_DragHandler_Hook);
// PointerDragRelay/ReleaseHandler: void ().
VO_MANAGED_DELEGATE(PointerDragRelay_ReleaseHandler, kGameAssembly, "", vo::kClassNestedPublic, void(),
                    PointerDragRelay_ReleaseHandler_Hook);

struct PointerDragRelay_o;

// PointerDragRelay/EntryForwarder: the callback target of a MakeEntry
// entry, holding the callable it hands pointer event data to.
VO_MANAGED_CLASS(PointerDragRelay_EntryForwarder, vo::Object_o, kGameAssembly, "",
                 vo::kClassNestedPublic | vo::kClassSealed,
    NESTED(PointerDragRelay_o, "EntryForwarder"),
    FIELD(Public, DorodEngine::DorodAction1_o*, target),
    METHOD(Public, void, Forward, (DorodEngine::UI::BaseEventData_o * data)));

VO_MANAGED_CLASS(PointerDragRelay, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(DorodEngine::UI::IPointerDownHandler_o, DorodEngine::UI::IPointerUpHandler_o,
               DorodEngine::UI::IBeginDragHandler_o, DorodEngine::UI::IDragHandler_o,
               DorodEngine::UI::IEndDragHandler_o),
    FIELD(Private, DorodEngine::UI::CanvasScaler_o*, canvasScaler),
    FIELD(Private, DorodEngine::Vector2_v, delta),
    FIELD(Private, bool, pointerDown),
    FIELD(Private, bool, flushPending),
    FIELD(Private, PointerDragRelay_DragHandler_o*, onDrag),
    FIELD(Private, PointerDragRelay_ReleaseHandler_o*, onRelease),
    // callback: a DorodAction<PointerEventData>.
    STATIC_METHOD(Public, DorodEngine::UI::EventTrigger_Entry_o*, MakeEntry,
                  (DorodEngine::UI::EventTriggerType type, DorodEngine::DorodAction1_o* callback)),
    METHOD(Public, void, AddListeners, (PointerDragRelay_DragHandler_o * drag, PointerDragRelay_ReleaseHandler_o* release)),
    METHOD(Public, void, RemoveListeners,
           (PointerDragRelay_DragHandler_o * drag, PointerDragRelay_ReleaseHandler_o* release)),
    METHOD(Private, void, Awake, ()),
    METHOD(Public, void, SetDelta, (DorodEngine::Vector2_v value)),
    METHOD(Public, void, OnPress, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnRelease, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnPointerDown, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnPointerUp, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnBeginDrag, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnDrag, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnEndDrag, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, Move, (DorodEngine::Vector2_v v)),
    METHOD(Private, void, LateUpdate, ()),
    METHOD(Public, void, Flush, ()));
} // namespace SpaceShooter
