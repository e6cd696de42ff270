// DorodEngine.UI.BaseRaycaster: the base of every raycaster, which appends
// the hits under a pointer to a result list. Its five virtual slots follow
// UIBehaviour's: Raycast and eventCamera (abstract), priority (obsolete:
// "Please use sortOrderPriority and renderOrderPriority"; 0), and
// sortOrderPriority and renderOrderPriority (both the smallest int).
// Enabled, a raycaster is listed in RaycasterManager; disabled, it leaves.
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"

namespace DorodEngine::UI
{
struct PointerEventData_o;
struct RaycastResult_v;
using RaycastResultList = vo::List<RaycastResult_v>;

VO_MANAGED_CLASS(BaseRaycaster, UIBehaviour_o, kUIAssembly, "DorodEngine.UI",
                 vo::kClassPublic | vo::kClassAbstract,
    CTOR(Protected, ()),
    METHOD(Public | Virtual | Abstract | NewSlot, void, Raycast,
           (PointerEventData_o * eventData, RaycastResultList* resultAppendList)),
    METHOD(Public | Virtual | Abstract | NewSlot | SpecialName, Camera_o*, get_eventCamera, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, int32_t, get_priority, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, int32_t, get_sortOrderPriority, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, int32_t, get_renderOrderPriority, ()),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()),
    METHOD(Protected | Virtual, void, OnEnable, ()),
    METHOD(Protected | Virtual, void, OnDisable, ()));

// The receiver's overrides, as the UI calls them (virtual calls).
Camera_o* BaseRaycaster_EventCamera(BaseRaycaster_o* self);
int32_t BaseRaycaster_SortOrderPriority(BaseRaycaster_o* self);
int32_t BaseRaycaster_RenderOrderPriority(BaseRaycaster_o* self);
} // namespace DorodEngine::UI
