// DorodEngine.Texture: the managed face of every engine texture. Sizes are
// read through the engine; width and height are virtual (render textures
// override them) and cannot be set on a plain texture. Sampling state goes
// to the engine one call each.
#pragma once

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Vector2.h"

namespace DorodEngine
{
struct Texture_o : Object_o
{
    VO_CLASS();
};

void Texture__ctor(Texture_o* self);
int32_t Texture_Internal_GetWidth(Texture_o* texture);
int32_t Texture_Internal_GetHeight(Texture_o* texture);
// The virtual properties: the base reads the engine's sizes; the setters
// raise System.Exception and change nothing.
int32_t Texture_get_width(Texture_o* self);
void Texture_set_width(Texture_o* self, int32_t value);
int32_t Texture_get_height(Texture_o* self);
void Texture_set_height(Texture_o* self, int32_t value);
// width and height through the receiver's overrides.
int32_t Texture_Width(Texture_o* self);
int32_t Texture_Height(Texture_o* self);
void Texture_SetWidth(Texture_o* self, int32_t value);
void Texture_SetHeight(Texture_o* self, int32_t value);
// FilterMode, TextureWrapMode: their integer codes.
void Texture_set_filterMode(Texture_o* self, int32_t value);
void Texture_set_anisoLevel(Texture_o* self, int32_t value);
int32_t Texture_get_wrapMode(Texture_o* self);
void Texture_set_wrapMode(Texture_o* self, int32_t value);
Vector2_v Texture_get_texelSize(Texture_o* self);
} // namespace DorodEngine
