/*
 * Stores one tint and flags its controller; the repainting waits for the controller's LateUpdate.
 */
#include "Managed/Game/Services/TintLayer.h"

#include "Managed/Game/Services/TintController.h"

namespace SpaceShooter
{
namespace
{
void TintLayerMarkOwner(vo::Vo2ZozObject* owner)
{
    // The cast is unchecked, so owner must be a TintController_o or null; without an owner the
    // values are only stored.
    auto* controller = static_cast<TintController_o*>(owner);
    if (controller != nullptr)
        controller->dirty = true;
}
} // namespace

void TintLayer_o::Set(DorodEngine::Color_v value, float mix)
{
    color = value;
    amount = mix;
    cleared = false;
    TintLayerMarkOwner(owner);
}

void TintLayer_o::Clear()
{
    color = DorodEngine::Color_v{1.0f, 1.0f, 1.0f, 1.0f};
    amount = 0.0f;
    cleared = true;
    TintLayerMarkOwner(owner);
}
} // namespace SpaceShooter
