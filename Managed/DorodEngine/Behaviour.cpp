/*
 * Forwards the enabled state to engine natives, each called with this wrapper as its first
 * argument. Booleans cross as 32-bit integers, so results and arguments go through
 * FromInternalBool and ToInternalBool, and no state is kept here.
 */
#include "Managed/DorodEngine/Behaviour.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
bool Behaviour_o::get_enabled()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Behaviour::get_enabled()")(this));
}

void Behaviour_o::set_enabled(bool value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    // The name string selects the native by its full managed signature, so it must match exactly,
    // parameter types included.
    VO_INTERNAL_CALL(Native, "DorodEngine.Behaviour::set_enabled(System.Boolean)")(this, ToInternalBool(value));
}

bool Behaviour_o::get_isActiveAndEnabled()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Behaviour::get_isActiveAndEnabled()")(this));
}
} // namespace DorodEngine
