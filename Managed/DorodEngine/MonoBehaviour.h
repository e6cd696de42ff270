// DorodEngine.MonoBehaviour: the base class of script components. A script's
// managed instance is made by the script machinery, never as a generic wrapper.
#pragma once

#include "Managed/DorodEngine/Behaviour.h"

namespace DorodEngine
{
struct MonoBehaviour_o : Behaviour_o
{
    VO_CLASS();
};
} // namespace DorodEngine
