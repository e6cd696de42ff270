/*
 * Calls a filter through slot 0 of the interface, its single method, after a null check on the
 * object.
 */
#include "Managed/UI/UIModule/ICanvasRaycastFilter.h"

namespace DorodEngine
{
bool ICanvasRaycastFilter_IsRaycastLocationValid(vo::Vo2ZozObject* filter, Vector2_v sp, Camera_o* eventCamera)
{
    return vo::CallInterface<bool(Vector2_v, Camera_o*)>(vo::NullCheck(filter), ICanvasRaycastFilter_o::vo_Class(), 0,
                                                         sp, eventCamera);
}
} // namespace DorodEngine
