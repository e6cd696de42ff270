// DorodEngine.ScriptableObject: the base class of script assets, which the
// engine keeps as MonoBehaviour objects without a game object.
#pragma once

#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
struct ScriptableObject_o : Object_o
{
    VO_CLASS();
};
} // namespace DorodEngine
