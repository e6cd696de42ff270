/*
 * Compares the object's world z with minZ at each Update and turns the renderer found in Awake on
 * or off, writing its enabled flag only when that has to change and doing nothing without a
 * renderer or transform.
 */
#include "Managed/Game/Menus/DepthRendererSwitch.h"

#include "Managed/DorodEngine/Object.h"

namespace SpaceShooter
{
void DepthRendererSwitch_o::Awake()
{
    cachedTransform = get_transform();
    sprite = GetComponent<DorodEngine::Renderer_o>();
}

void DepthRendererSwitch_o::Update()
{
    if (!DorodEngine::Object_o::op_Implicit(sprite) || !DorodEngine::Object_o::op_Implicit(cachedTransform))
        return;
    const float z = cachedTransform->position().z;
    if (sprite->get_enabled())
    {
        if (z < minZ)
            sprite->set_enabled(false);
    }
    else if (z >= minZ)
        sprite->set_enabled(true);
}
} // namespace SpaceShooter
