// DorodEngine.DrivenRectTransformTracker: what the UI system records about
// the rectangle transforms it drives. Nothing is recorded in the player.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
VO_MANAGED_STRUCT(DrivenRectTransformTracker, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    METHOD(Public, void, Add, (Object_o * driver, Object_o* rectTransform, int32_t drivenProperties)),
    METHOD(Public, void, Clear, ()));
} // namespace DorodEngine
