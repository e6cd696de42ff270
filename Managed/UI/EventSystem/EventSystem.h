// DorodEngine.UI.EventSystem: the component that owns the selection and the
// input modules. Here only what event data reaches through it: the current
// input module and the selected object; the input loop, the raycasts and the
// selection's events come with the input modules.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"

namespace DorodEngine::UI
{
struct BaseEventData_o;

VO_MANAGED_CLASS(EventSystem, UIBehaviour_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    FIELD(Private | NonSerialized, UIBehaviour_o*, m_CurrentInputModule),
    FIELD(Private | NonSerialized, GameObject_o*, m_CurrentSelected),
    // The module that processes input now (null until one is active).
    PROPERTY(Public, UIBehaviour_o*, currentInputModule, get),
    PROPERTY(Public, GameObject_o*, currentSelectedGameObject, get),
    // Makes selected the selected object; pointer is the event data the
    // selection change travels with.
    METHOD(Public, void, SetSelectedGameObject, (GameObject_o * selected, BaseEventData_o* pointer)));
} // namespace DorodEngine::UI
