// DorodEngine.UI.Physics2DRaycaster: finds the 2D colliders under a pointer
// and appends them to the event system's results, unsorted: the event
// system orders them by their renderers' sorting layer and order first and
// by distance within equal sorting.
//
// As PhysicsRaycaster, with the 2D ray intersection queries, its own hit
// array and no pixel-rectangle test. A result's distance runs from the
// event camera's position to the hit point (z 0); its sortingLayer (the id)
// and sortingOrder are those of the first Renderer on the collider's object,
// 0 without one.
#pragma once

#include "Managed/UI/EventSystem/PhysicsRaycaster.h"

namespace DorodEngine::UI
{
VO_MANAGED_CLASS(Physics2DRaycaster, PhysicsRaycaster_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    FIELD(Private, RaycastHit2DRecordArray*, m_Hits),
    CTOR(Protected, ()),
    METHOD(Public | Virtual, void, Raycast, (PointerEventData_o * eventData, RaycastResultList* resultAppendList)));
} // namespace DorodEngine::UI
