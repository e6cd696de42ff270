#include "Managed/Game/Menus/LocalisedLabel.h"

#include "Managed/Game/Menus/UiRoot.h"
#include "Managed/UI/Core/Text.h"

namespace SpaceShooter
{
void LocalisedLabel_o::Apply()
{
    if (textId <= 0)
        return;
    UiRoot_o* root = UiRoot_o::get_Current();
    text = DorodEngine::Object_o::op_Implicit(root) ? root->GetText(textId) : VO_LITERAL("");
    auto* shown = GetComponent<DorodEngine::UI::Text_o>();
    if (DorodEngine::Object_o::op_Implicit(shown))
        shown->set_text(text);
}

void LocalisedLabel_o::SetTextId(int32_t id)
{
    textId = id;
    Apply();
}
} // namespace SpaceShooter
