/*
 * Passes the filter question on to the blocksRaycasts native at every call.
 */
#include "Managed/UI/UIModule/CanvasGroup.h"

namespace DorodEngine
{
void CanvasGroup_o::Constructor() {}

bool CanvasGroup_o::IsRaycastLocationValid(Vector2_v, Camera_o*)
{
    return blocksRaycasts();
}
} // namespace DorodEngine
