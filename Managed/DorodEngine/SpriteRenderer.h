// DorodEngine.SpriteRenderer: the renderer that draws a sprite; its colour
// tints the sprite (its alpha fades it).
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Renderer.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(SpriteRenderer, Renderer_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    EXTERN_PROPERTY(Public, Color_v, color, get("DorodEngine.SpriteRenderer::INTERNAL_get_color(DorodEngine.Color&)"),
                    set("DorodEngine.SpriteRenderer::INTERNAL_set_color(DorodEngine.Color&)")));
} // namespace DorodEngine
