// DorodEngine.Sprite: the managed face of the engine's sprite asset. Every
// query is an internal call; the short creation form supplies the defaults.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Bounds.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector4.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(Sprite, Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    // Pixels per unit 100, extrusion 0, mesh type 1 (tight), no border.
    STATIC_METHOD(Public, Sprite_o*, Create, (Texture2D_o* texture, Rect_v rect, Vector2_v pivot)),
    STATIC_METHOD(Public, Sprite_o*, Create, (Texture2D_o* texture, Rect_v rect, Vector2_v pivot, float pixelsPerUnit,
                                              uint32_t extrude, int32_t meshType, Vector4_v border)),
    METHOD(Public | SpecialName, Bounds_v, get_bounds, ()),
    METHOD(Public | SpecialName, Rect_v, get_rect, ()),
    METHOD(Public | SpecialName, Rect_v, get_textureRect, ()),
    METHOD(Public | SpecialName, Vector4_v, get_border, ()),
    METHOD(Public | SpecialName, Texture2D_o*, get_texture, ()),
    METHOD(Public | SpecialName, Texture2D_o*, get_associatedAlphaSplitTexture, ()),
    METHOD(Public | SpecialName, bool, get_packed, ()),
    METHOD(Public | SpecialName, int32_t, get_packingMode, ()),
    METHOD(Public | SpecialName, int32_t, get_packingRotation, ()),
    METHOD(Public | SpecialName, float, get_pixelsPerUnit, ()));
} // namespace DorodEngine
