// DorodEngine.CanvasGroup: the managed face of the canvas module's canvas
// groups: alpha, interactable, blocks-raycasts and ignore-parent-groups over
// the "DorodEngine.CanvasGroup::..." natives. As a raycast filter it answers
// blocksRaycasts, whatever the point and camera.
#pragma once

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/UI/UIModule/ICanvasRaycastFilter.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(CanvasGroup, Behaviour_o, kUIModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    INTERFACES(ICanvasRaycastFilter_o),
    CTOR(Public, ()),
    // The setter clamps to 0..1 in the engine.
    EXTERN_PROPERTY(Public, float, alpha, get("DorodEngine.CanvasGroup::get_alpha()"),
                    set("DorodEngine.CanvasGroup::set_alpha(System.Single)")),
    EXTERN_PROPERTY(Public, bool, interactable, get("DorodEngine.CanvasGroup::get_interactable()")),
    EXTERN_PROPERTY(Public, bool, blocksRaycasts, get("DorodEngine.CanvasGroup::get_blocksRaycasts()")),
    EXTERN_PROPERTY(Public, bool, ignoreParentGroups, get("DorodEngine.CanvasGroup::get_ignoreParentGroups()")),
    METHOD(Public, bool, IsRaycastLocationValid, (Vector2_v sp, Camera_o* eventCamera)));
} // namespace DorodEngine
