/*
 * Start-up sorting for a group of renderers, and per-frame scrolling of one material's texture.
 * The scroller looks its material up once in Start and keeps it for Update, so a later change of
 * materialIndex has no effect.
 */
#include "Managed/Game/Effects/RendererAdjusters.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Time.h"

#include <cmath>

namespace SpaceShooter
{
using DorodEngine::Object_o;

void ChildSortingApplier_o::Start()
{
    Apply();
}

void ChildSortingApplier_o::Apply()
{
    // The flag is tested here and not in Start, so a direct call to Apply also does nothing while
    // it is clear.
    if (!applyOnStart)
        return;
    vo::Array<DorodEngine::Renderer_o*>* found = DorodEngine::Component_GetComponentsInChildrenOf<DorodEngine::Renderer_o>(this);
    const int32_t count = found != nullptr ? static_cast<int32_t>(found->maxLength) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        DorodEngine::Renderer_o* r = found->Data()[i];
        if (!Object_o::op_Implicit(r))
            continue;
        r->set_sortingLayerID(sortingLayerId);
        r->set_sortingOrder(sortingOrder);
    }
}

void TextureScroller_o::Start()
{
    scrolledRenderer = GetComponent<DorodEngine::Renderer_o>();
    scrolledMaterial = nullptr;
    if (!Object_o::op_Implicit(scrolledRenderer))
        return;
    vo::Array<Object_o*>* materials = scrolledRenderer->get_materials();
    // An index out of range leaves the material null, and Update then returns at once.
    if (materials != nullptr && materialIndex >= 0 && materialIndex < static_cast<int32_t>(materials->maxLength))
        scrolledMaterial = vo::As<DorodEngine::Material_o>(materials->Data()[materialIndex]);
}

void TextureScroller_o::Update()
{
    if (!Object_o::op_Implicit(scrolledMaterial))
        return;
    // Scaling by the frame's time makes the speed per second: 0.9 at speed 2 over 0.1 s reaches
    // 1.1 and wraps to 0.1.
    const float dt = DorodEngine::Time_o::get_deltaTime();
    const DorodEngine::Vector2_v offset = scrolledMaterial->get_mainTextureOffset();
    // The remainder keeps the sign of the offset, as the speed gives it.
    const float x = std::fmod(offset.x + scrollSpeed.x * dt, 1.0f);
    const float y = std::fmod(offset.y + scrollSpeed.y * dt, 1.0f);
    scrolledMaterial->set_mainTextureOffset(DorodEngine::Vector2_v{x, y});
}
} // namespace SpaceShooter
