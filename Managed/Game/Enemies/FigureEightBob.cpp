/*
 * Moves a transform along a closed curve by writing its local x and y from one phase each frame.
 */
#include "Managed/Game/Enemies/FigureEightBob.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"

namespace SpaceShooter
{
void FigureEightBob_o::Awake()
{
    target = get_transform();
}

void FigureEightBob_o::OnEnable()
{
    phase = 0.0f;
}

void FigureEightBob_o::Update()
{
    phase += DorodEngine::Time_o::get_deltaTime() * speed;
    const float x = DorodEngine::Mathf_v::Sin((phase - 0.5f) * 180.0f * 0.017453292f) * amplitudeX;
    const float y = DorodEngine::Mathf_v::Sin(2.0f * phase * 180.0f * 0.017453292f) * amplitudeY;
    const DorodEngine::Vector3_v p = target->localPosition();
    // x and y are overwritten, not added to, so the curve centres on the parent's origin.
    target->set_localPosition(DorodEngine::Vector3_v{x, y, p.z});
}
} // namespace SpaceShooter
