// DorodEngine.Component: the managed base of the wrappers of components.
#pragma once

#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
struct Component_o : Object_o
{
    VO_CLASS();
};
} // namespace DorodEngine
