/*
 * Switches a canvas group between alpha 0 and 1; Awake must find the group before SetHidden can
 * write to it.
 */
#include "Managed/Game/Menus/CanvasGroupHider.h"

#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
void CanvasGroupHider_o::Awake()
{
    group = GetComponent<DorodEngine::CanvasGroup_o>();
    Apply();
}

void CanvasGroupHider_o::OnEnable()
{
    Apply();
}

void CanvasGroupHider_o::Apply()
{
    // alwaysHidden is tested first, so such a group needs no director.
    SetHidden(alwaysHidden || vo::NullCheck(Singleton<GameDirector_o>::get_Instance())->groupsHidden);
}

void CanvasGroupHider_o::SetHidden(bool h)
{
    if (h == hidden)
        return;
    hidden = h;
    vo::NullCheck(group)->set_alpha(h ? 0.0f : 1.0f);
}
} // namespace SpaceShooter
