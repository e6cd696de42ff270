// DorodEngine.SpriteRenderer: the renderer that draws a sprite; its colour
// tints the sprite (its alpha fades it); sprite is the one it draws.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Sprite.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(SpriteRenderer, Renderer_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    EXTERN_PROPERTY(Public, Color_v, color, get("DorodEngine.SpriteRenderer::INTERNAL_get_color(DorodEngine.Color&)"),
                    set("DorodEngine.SpriteRenderer::INTERNAL_set_color(DorodEngine.Color&)")),
    EXTERN_PROPERTY(Public, Sprite_o*, sprite, get("DorodEngine.SpriteRenderer::GetSprite_INTERNAL()"),
                    set("DorodEngine.SpriteRenderer::SetSprite_INTERNAL(DorodEngine.Sprite)")));
} // namespace DorodEngine
