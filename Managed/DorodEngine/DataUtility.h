// DorodEngine.Sprites.DataUtility: the sprite coordinates UI meshes are made
// of, each an internal call. Vectors of four are (left, bottom, right, top).
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector4.h"

namespace DorodEngine::Sprites
{
VO_MANAGED_CLASS(DataUtility, vo::Object_o, kCoreModuleAssembly, "DorodEngine.Sprites",
                 vo::kClassPublic | vo::kClassSealed,
    // The texture coordinates of the sprite without its border.
    STATIC_EXTERN(Public, Vector4_v, GetInnerUV, (Sprite_o*),
                  "DorodEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV(DorodEngine.Sprite,DorodEngine.Vector4&)"),
    // The texture coordinates of the whole sprite.
    STATIC_EXTERN(Public, Vector4_v, GetOuterUV, (Sprite_o*),
                  "DorodEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV(DorodEngine.Sprite,DorodEngine.Vector4&)"),
    // The margins between the sprite's rectangle and the part its texture
    // stores, in sprite pixels.
    STATIC_EXTERN(Public, Vector4_v, GetPadding, (Sprite_o*),
                  "DorodEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding(DorodEngine.Sprite,DorodEngine.Vector4&)"),
    // (left + right border, bottom + top border).
    STATIC_EXTERN(Public, Vector2_v, GetMinSize, (Sprite_o*),
                  "DorodEngine.Sprites.DataUtility::Internal_GetMinSize(DorodEngine.Sprite,DorodEngine.Vector2&)"));
} // namespace DorodEngine::Sprites
