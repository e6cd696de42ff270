// DorodEngine.UI.RaycasterManager: the raycasters the event system walks,
// in the order they were enabled. A raycaster is listed exactly while it is
// enabled (BaseRaycaster's OnEnable and OnDisable), never twice.
//
// GetRaycasters gives the list itself: callers read it and do not copy it.
// Main thread only; the list is unguarded.
#pragma once

#include "Managed/UI/EventSystem/BaseRaycaster.h"

namespace DorodEngine::UI
{
using RaycasterList = vo::List<BaseRaycaster_o*>;

VO_MANAGED_CLASS(RaycasterManager, vo::Object_o, kUIAssembly, "DorodEngine.UI",
                 vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    STATIC_FIELD(Private | InitOnly, RaycasterList*, s_Raycasters, RaycasterList::New()),
    STATIC_METHOD(Public, void, AddRaycaster, (BaseRaycaster_o * baseRaycaster)),
    STATIC_METHOD(Public, RaycasterList*, GetRaycasters, ()),
    STATIC_METHOD(Public, void, RemoveRaycasters, (BaseRaycaster_o * baseRaycaster)));
} // namespace DorodEngine::UI
