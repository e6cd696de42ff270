// DorodEngine.UI.EventSystem: the component that runs UI input each frame.
// It owns the selection, picks which input module of its game object is
// active and lets it process, and raycasts a pointer through every active
// raycaster with the hits in one sorted order.
//
// The enabled event systems are listed in the order they were enabled; the
// first is current, and only it updates. Setting current moves a listed
// system to the front (an unlisted one changes nothing).
//
// Update, each frame: tick every module (UpdateModule); choose the first
// module that is supported and wants to be active (else keep the current
// one; with none, the first supported one); a frame in which the current
// module changes processes nothing, the next frame processes.
//
// SetSelectedGameObject sends deselect to the old object and select to the
// new one with the same event data; a selection change asked for from
// inside one of those handlers is refused with an error ("Selection of
// '<name>' refused: a selection change is already running") and the outer
// change completes. Without event data it passes baseEventDataCache, made
// once and never reset.
//
// RaycastComparer orders hits: between different raycasters, the camera of
// greater depth first (both cameras present), then greater sort order
// priority, then greater render order priority; then the higher sorting
// layer (by its value), higher sorting order, greater depth, nearer
// distance (NaN below every number), earlier index.
//
// m_FirstSelected is also read from data stored as "m_Selected".
// lastSelectedGameObject is obsolete ("lastSelectedGameObject is no longer
// supported") and always null.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/UI/EventSystem/AbstractEventData.h"
#include "Managed/UI/EventSystem/RaycastResult.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Platform/ScriptingRuntime/VoComparison.h"

namespace DorodEngine::UI
{
struct BaseEventData_o;
struct BaseInputModule_o;
struct EventSystem_o;
struct PointerEventData_o;

using BaseInputModuleList = vo::List<BaseInputModule_o*>;
using EventSystemList = vo::List<EventSystem_o*>;
using RaycastResultComparison = vo::Comparison<RaycastResult_v>;

RaycastResultComparison* EventSystem_NewRaycastComparer();
BaseInputModuleList* EventSystem_NewModuleList();

VO_MANAGED_CLASS(EventSystem, UIBehaviour_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    // The active input modules of this game object, in component order.
    FIELD(Private | NonSerialized, BaseInputModuleList*, m_SystemInputModules, EventSystem_NewModuleList()),
    // A BaseInputModule (the field is typed by a base the header knows
    // complete: the module classes are defined after this one).
    FIELD(Private | NonSerialized, UIBehaviour_o*, m_CurrentInputModule),
    // Selected when a module activates and nothing is selected.
    FIELD(Private, GameObject_o*, m_FirstSelected),
    FIELD_ATTRIBUTES(m_FirstSelected, SerializeField_o),
    FIELD(Private, bool, m_SendNavigationEvents, true),
    FIELD_ATTRIBUTES(m_SendNavigationEvents, SerializeField_o),
    // Pixels a pointer moves before a drag starts.
    FIELD(Private, int32_t, m_DragThreshold, 5),
    FIELD_ATTRIBUTES(m_DragThreshold, SerializeField_o),
    FIELD(Private | NonSerialized, GameObject_o*, m_CurrentSelected),
    FIELD(Private | NonSerialized, bool, m_HasFocus, true),
    FIELD(Private | NonSerialized, bool, m_SelectionGuard),
    // A BaseEventData (typed by its base, as above).
    FIELD(Private | NonSerialized, AbstractEventData_o*, m_DummyData),
    STATIC_FIELD(Private, EventSystemList*, s_EventSystems, EventSystemList::New()),
    STATIC_FIELD(Private | InitOnly, RaycastResultComparison*, s_RaycastComparer, EventSystem_NewRaycastComparer()),
    CTOR(Protected, ()),
    STATIC_PROPERTY(Public, EventSystem_o*, current, get, set),
    PROPERTY(Public, bool, sendNavigationEvents, get, set),
    PROPERTY(Public, int32_t, pixelDragThreshold, get, set),
    PROPERTY(Public, BaseInputModule_o*, currentInputModule, get),
    PROPERTY(Public, GameObject_o*, firstSelectedGameObject, get, set),
    PROPERTY(Public, GameObject_o*, currentSelectedGameObject, get),
    PROPERTY(Public, GameObject_o*, lastSelectedGameObject, get),
    PROPERTY(Public, bool, isFocused, get),
    PROPERTY(Public, bool, alreadySelecting, get),
    PROPERTY(Public, BaseEventData_o*, baseEventDataCache, get),
    METHOD(Public, void, UpdateModules, ()),
    METHOD(Public, void, SetSelectedGameObject, (GameObject_o * selected, BaseEventData_o* pointer)),
    METHOD(Public, void, SetSelectedGameObject, (GameObject_o * selected)),
    STATIC_METHOD(Private, int32_t, RaycastComparer, (RaycastResult_v lhs, RaycastResult_v rhs)),
    METHOD(Public, void, RaycastAll, (PointerEventData_o * eventData, RaycastResultList* raycastResults)),
    METHOD(Public, bool, IsPointerOverGameObject, ()),
    METHOD(Public, bool, IsPointerOverGameObject, (int32_t pointerId)),
    METHOD(Protected | Virtual, void, OnEnable, ()),
    METHOD(Protected | Virtual, void, OnDisable, ()),
    METHOD(Private, void, TickModules, ()),
    METHOD(Protected | Virtual | NewSlot, void, OnApplicationFocus, (bool hasFocus)),
    METHOD(Protected | Virtual | NewSlot, void, Update, ()),
    METHOD(Private, void, ChangeEventModule, (BaseInputModule_o * module)),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
} // namespace DorodEngine::UI

