/*
 * Both methods are empty, so any arguments, null included, and any call order are accepted.
 */
#include "Managed/DorodEngine/DrivenRectTransformTracker.h"

namespace DorodEngine
{
void DrivenRectTransformTracker_v::Add(Object_o*, Object_o*, int32_t)
{
}

void DrivenRectTransformTracker_v::Clear()
{
}
} // namespace DorodEngine
