// DorodEngine.Sprite: the managed face of the engine's sprite asset. Every
// query is an internal call; the short creation form supplies the defaults.
#pragma once

#include "Managed/DorodEngine/Bounds.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector4.h"

namespace DorodEngine
{
struct Sprite_o : Object_o
{
    VO_CLASS();
};

// new Sprite(): the base constructors only.
void Sprite__ctor(Sprite_o* self);
// Pixels per unit 100, extrusion 0, mesh type 1 (tight), no border.
Sprite_o* Sprite_Create(Texture2D_o* texture, Rect_v rect, Vector2_v pivot);
Sprite_o* Sprite_Create(Texture2D_o* texture, Rect_v rect, Vector2_v pivot, float pixelsPerUnit, uint32_t extrude,
                        int32_t meshType, Vector4_v border);
Bounds_v Sprite_get_bounds(Sprite_o* self);
Rect_v Sprite_get_rect(Sprite_o* self);
Rect_v Sprite_get_textureRect(Sprite_o* self);
Vector4_v Sprite_get_border(Sprite_o* self);
Texture2D_o* Sprite_get_texture(Sprite_o* self);
Texture2D_o* Sprite_get_associatedAlphaSplitTexture(Sprite_o* self);
bool Sprite_get_packed(Sprite_o* self);
int32_t Sprite_get_packingMode(Sprite_o* self);
int32_t Sprite_get_packingRotation(Sprite_o* self);
float Sprite_get_pixelsPerUnit(Sprite_o* self);
} // namespace DorodEngine
