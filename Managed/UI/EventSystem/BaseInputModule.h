// DorodEngine.UI.BaseInputModule: the base of the input modules, which turn
// raw input into UI events for the event system on their game object. It
// requires that event system (adding a module adds one), binds to it on
// enable and refreshes its module list on enable and disable.
//
// input: the override when set, else the first BaseInput of the game object
// whose class is exactly BaseInput (a derived one is not taken), else one
// added. GetBaseEventData and GetAxisEventData hand out one object each,
// reset on every use.
//
// Its nine virtual slots follow UIBehaviour's thirteen: Process (abstract),
// GetAxisEventData, GetBaseEventData, IsPointerOverGameObject (false),
// ShouldActivateModule (enabled and active in the hierarchy),
// DeactivateModule, ActivateModule, UpdateModule (empty), IsModuleSupported
// (true). The BaseInputModule_* functions call the receiver's override.
//
// HandlePointerExitAndEnter moves a pointer's hover to a new target: exits
// from the old entered object up to (not including) the common root of old
// and new, enters from the new target up to the common root, each deepest
// first, entered objects appended to hovered. A null target exits
// everything hovered.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/BaseEventData.h"
#include "Managed/UI/EventSystem/BaseInput.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/RaycastResult.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"

namespace DorodEngine::UI
{
void BaseInputModule_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(BaseInputModule, UIBehaviour_o, kUIAssembly, "DorodEngine.UI",
                 vo::kClassPublic | vo::kClassAbstract,
    FIELD(Protected | NonSerialized, RaycastResultList*, m_RaycastResultCache, RaycastResultList::New()),
    FIELD(Private, AxisEventData_o*, m_AxisEventData),
    FIELD(Private, EventSystem_o*, m_EventSystem),
    FIELD(Private, BaseEventData_o*, m_BaseEventData),
    FIELD(Protected, BaseInput_o*, m_InputOverride),
    FIELD(Private, BaseInput_o*, m_DefaultInput),
    CTOR(Protected, ()),
    PROPERTY(Public, BaseInput_o*, input, get),
    PROPERTY(Protected, EventSystem_o*, eventSystem, get),
    ABSTRACT(Public, void, Process, ()),
    METHOD(Protected | Virtual | NewSlot, AxisEventData_o*, GetAxisEventData, (float x, float y, float moveDeadZone)),
    METHOD(Protected | Virtual | NewSlot, BaseEventData_o*, GetBaseEventData, ()),
    METHOD(Public | Virtual | NewSlot, bool, IsPointerOverGameObject, (int32_t pointerId)),
    METHOD(Public | Virtual | NewSlot, bool, ShouldActivateModule, ()),
    METHOD(Public | Virtual | NewSlot, void, DeactivateModule, ()),
    METHOD(Public | Virtual | NewSlot, void, ActivateModule, ()),
    METHOD(Public | Virtual | NewSlot, void, UpdateModule, ()),
    METHOD(Public | Virtual | NewSlot, bool, IsModuleSupported, ()),
    METHOD(Protected | Virtual, void, OnEnable, ()),
    METHOD(Protected | Virtual, void, OnDisable, ()),
    // The first hit whose object still exists; the default result without.
    STATIC_METHOD(Protected, RaycastResult_v, FindFirstRaycast, (RaycastResultList * candidates)),
    // With the dead zone 0.6.
    STATIC_METHOD(Protected, MoveDirection, DetermineMoveDirection, (float x, float y)),
    STATIC_METHOD(Protected, MoveDirection, DetermineMoveDirection, (float x, float y, float deadZone)),
    // The nearest ancestor (or self) of g1 that is also one of g2; null
    // when either is null or the chains never meet.
    STATIC_METHOD(Protected, GameObject_o*, FindCommonRoot, (GameObject_o * g1, GameObject_o* g2)),
    METHOD(Protected, void, HandlePointerExitAndEnter, (PointerEventData_o * currentPointerData, GameObject_o* newEnterTarget)),
    HOOK(BaseInputModule_Hook));

// The receiver's overrides (virtual calls).
void BaseInputModule_Process(BaseInputModule_o* self);
BaseEventData_o* BaseInputModule_GetBaseEventData(BaseInputModule_o* self);
AxisEventData_o* BaseInputModule_GetAxisEventData(BaseInputModule_o* self, float x, float y, float moveDeadZone);
bool BaseInputModule_IsPointerOverGameObject(BaseInputModule_o* self, int32_t pointerId);
bool BaseInputModule_ShouldActivateModule(BaseInputModule_o* self);
void BaseInputModule_DeactivateModule(BaseInputModule_o* self);
void BaseInputModule_ActivateModule(BaseInputModule_o* self);
void BaseInputModule_UpdateModule(BaseInputModule_o* self);
bool BaseInputModule_IsModuleSupported(BaseInputModule_o* self);
} // namespace DorodEngine::UI
