// DorodEngine.Texture: the managed face of every engine texture. Sizes are
// read through the engine; width and height are virtual (render textures
// override them) and cannot be set on a plain texture. Sampling state goes
// to the engine one call each.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Vector2.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(Texture, Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    STATIC_METHOD(Private, int32_t, Internal_GetWidth, (Texture_o* texture)),
    STATIC_METHOD(Private, int32_t, Internal_GetHeight, (Texture_o* texture)),
    // The virtual properties: the base reads the engine's sizes; the setters
    // raise System.Exception and change nothing.
    METHOD(Public | Virtual | NewSlot | SpecialName, int32_t, get_width, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, void, set_width, (int32_t)),
    METHOD(Public | Virtual | NewSlot | SpecialName, int32_t, get_height, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, void, set_height, (int32_t)),
    // FilterMode, TextureWrapMode: their integer codes.
    METHOD(Public | SpecialName, void, set_filterMode, (int32_t value)),
    METHOD(Public | SpecialName, void, set_anisoLevel, (int32_t value)),
    METHOD(Public | SpecialName, int32_t, get_wrapMode, ()),
    METHOD(Public | SpecialName, void, set_wrapMode, (int32_t value)),
    METHOD(Public | SpecialName, Vector2_v, get_texelSize, ()));

// width and height through the receiver's overrides.
int32_t Texture_Width(Texture_o* self);
int32_t Texture_Height(Texture_o* self);
void Texture_SetWidth(Texture_o* self, int32_t value);
void Texture_SetHeight(Texture_o* self, int32_t value);
} // namespace DorodEngine
