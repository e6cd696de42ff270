// DorodEngine.DrivenRectTransformTracker: what the UI system records about
// the rectangle transforms it drives. Nothing is recorded in the player.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
// DorodEngine.DrivenTransformProperties: the property bits a driver names.
enum : int32_t
{
    kDrivenNone = 0,
    kDrivenAnchoredPositionX = 0x2,
    kDrivenAnchoredPositionY = 0x4,
    kDrivenAnchorMinX = 0x100,
    kDrivenAnchorMinY = 0x200,
    kDrivenAnchorMaxX = 0x400,
    kDrivenAnchorMaxY = 0x800,
    kDrivenSizeDeltaX = 0x1000,
    kDrivenSizeDeltaY = 0x2000,
    kDrivenAnchors = 0xF00,
    kDrivenAnchoredPosition = 0x6,
    kDrivenSizeDelta = 0x3000,
};

VO_MANAGED_STRUCT(DrivenRectTransformTracker, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    METHOD(Public, void, Add, (Object_o * driver, Object_o* rectTransform, int32_t drivenProperties)),
    METHOD(Public, void, Clear, ()));
} // namespace DorodEngine
