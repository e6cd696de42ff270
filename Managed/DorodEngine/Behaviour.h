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
} // namespace DorodEngine
