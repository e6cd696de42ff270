/*
 * Wraps an int32 of mask bits, converted both ways without change, and asks the engine for a
 * layer's number by its name.
 */
#include "Managed/DorodEngine/LayerMask.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
int32_t LayerMask_v::get_value()
{
    return m_Mask;
}

void LayerMask_v::set_value(int32_t value)
{
    m_Mask = value;
}

int32_t LayerMask_v::op_Implicit(LayerMask_v mask)
{
    return mask.m_Mask;
}

// Takes the number as mask bits, not as a layer index: 8 sets bit 3 alone.
LayerMask_v LayerMask_v::op_Implicit(int32_t intVal)
{
    LayerMask_v mask;
    mask.m_Mask = intVal;
    return mask;
}

int32_t LayerMask_v::NameToLayer(vo::Vo2ZozString* layerName)
{
    typedef int32_t (*Native)(vo::Vo2ZozString*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.LayerMask::NameToLayer(System.String)")(layerName);
}
} // namespace DorodEngine
