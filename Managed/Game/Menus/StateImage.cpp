/*
 * Applies the state set in the scene by passing it through SetState.
 */
#include "Managed/Game/Menus/StateImage.h"

#include "Managed/DorodEngine/Object.h"

namespace SpaceShooter
{
void StateImage_o::Start()
{
    SetState(state);
}

void StateImage_o::SetState(int32_t s)
{
    state = s;
    // The state is already stored, so a missing image skips only the drawing.
    if (!DorodEngine::Object_o::op_Implicit(image) || (s != 0 && s != 1))
        return;
    image->set_sprite(s == 0 ? sprite0 : sprite1);
}
} // namespace SpaceShooter
