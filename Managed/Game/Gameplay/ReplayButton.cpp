/*
 * Sets an absolute anchored position, so calling Place repeatedly with the same argument does not
 * move the button further.
 */
#include "Managed/Game/Gameplay/ReplayButton.h"

#include "Managed/DorodEngine/RectTransform.h"

namespace SpaceShooter
{
void ReplayButton_o::Place(bool raised)
{
    auto* rect = DorodEngine::GameObject_GetComponentOf<DorodEngine::RectTransform_o>(vo::NullCheck(button));
    vo::NullCheck(rect)->set_anchoredPosition(DorodEngine::Vector2_v{-10.0f, raised ? -90.0f : -10.0f});
}
} // namespace SpaceShooter
