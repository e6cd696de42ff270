/*
 * Keeps one static list of raycasters: adding skips one already present, so a single removal is
 * enough to take it out.
 */
#include "Managed/UI/EventSystem/RaycasterManager.h"

namespace DorodEngine::UI
{
void RaycasterManager_o::AddRaycaster(BaseRaycaster_o* baseRaycaster)
{
    RaycasterList* raycasters = vo_GetStatics()->s_Raycasters;
    if (!raycasters->Contains(baseRaycaster))
        raycasters->Add(baseRaycaster);
}

RaycasterList* RaycasterManager_o::GetRaycasters()
{
    return vo_GetStatics()->s_Raycasters;
}

void RaycasterManager_o::RemoveRaycasters(BaseRaycaster_o* baseRaycaster)
{
    vo_GetStatics()->s_Raycasters->Remove(baseRaycaster);
}
} // namespace DorodEngine::UI
