// DorodEngine.Behaviour: the managed base of the wrappers of components that
// can be enabled and disabled.
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
// new Behaviour(): the Component constructor. isActiveAndEnabled: enabled
// and on a game object active in the hierarchy.
VO_MANAGED_CLASS(Behaviour, Component_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    METHOD(Public | SpecialName, bool, get_enabled, ()),
    METHOD(Public | SpecialName, void, set_enabled, (bool value)),
    METHOD(Public | SpecialName, bool, get_isActiveAndEnabled, ()));
} // namespace DorodEngine
