// DorodEngine.Behaviour: the managed base of the wrappers of components that
// can be enabled and disabled.
#pragma once

#include "Managed/DorodEngine/Component.h"

namespace DorodEngine
{
struct Behaviour_o : Component_o
{
    VO_CLASS();
};

// new Behaviour(): the Component constructor.
void Behaviour__ctor(Behaviour_o* self);
bool Behaviour_get_enabled(Behaviour_o* self);
void Behaviour_set_enabled(Behaviour_o* self, bool value);
// Enabled and on a game object active in the hierarchy.
bool Behaviour_get_isActiveAndEnabled(Behaviour_o* self);
} // namespace DorodEngine
