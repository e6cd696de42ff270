#include "Managed/Game/Menus/LocalisedLabel.h"

#include "Managed/Game/Menus/UiRoot.h"

namespace SpaceShooter
{
void LocalisedLabel_o::Apply()
{
    if (textId <= 0)
        return;
    UiRoot_o* root = UiRoot_o::get_Current();
    text = DorodEngine::Object_o::op_Implicit(root) ? root->GetText(textId) : VO_LITERAL("");
}
} // namespace SpaceShooter
