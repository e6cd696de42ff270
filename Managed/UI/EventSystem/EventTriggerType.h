// DorodEngine.UI.EventTriggerType: the kind of an event trigger's entry, in
// the dispatcher's order: PointerEnter 0, PointerExit 1, PointerDown 2,
// PointerUp 3, PointerClick 4, InitializePotentialDrag 5, BeginDrag 6,
// Drag 7, EndDrag 8, Drop 9, Scroll 10, UpdateSelected 11, Select 12,
// Deselect 13, Move 14, Submit 15, Cancel 16. Scene data stores the value.
#pragma once

#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace DorodEngine::UI
{
VO_MANAGED_ENUM(EventTriggerType, int32_t, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    VALUE(PointerEnter, 0), VALUE(PointerExit, 1), VALUE(PointerDown, 2), VALUE(PointerUp, 3), VALUE(PointerClick, 4), VALUE(InitializePotentialDrag, 5), VALUE(BeginDrag, 6), VALUE(Drag, 7), VALUE(EndDrag, 8), VALUE(Drop, 9), VALUE(Scroll, 10), VALUE(UpdateSelected, 11), VALUE(Select, 12), VALUE(Deselect, 13), VALUE(Move, 14), VALUE(Submit, 15), VALUE(Cancel, 16));
} // namespace DorodEngine::UI
