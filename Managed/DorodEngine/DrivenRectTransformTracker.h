// DorodEngine.DrivenRectTransformTracker: what the UI system records about
// the rectangle transforms it drives. Nothing is recorded in the player.
#pragma once

#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
struct DrivenRectTransformTracker_v
{
    VO_CLASS();
};

void DrivenRectTransformTracker_Add(DrivenRectTransformTracker_v* self, Object_o* driver, Object_o* rectTransform,
                                    int32_t drivenProperties);
void DrivenRectTransformTracker_Clear(DrivenRectTransformTracker_v* self);
} // namespace DorodEngine
