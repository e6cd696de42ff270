/*
 * Drives one coordinate of the object's local position from a curve, using the time since
 * startTime, which Start and OnEnable both reset. Awake caches the transform that Update moves.
 */
#include "Managed/Game/Levels/CurveOffsetX.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"

namespace SpaceShooter
{
void CurveOffsetX_o::Awake()
{
    cachedTransform = GetComponent<DorodEngine::Transform_o>();
}

void CurveOffsetX_o::Start()
{
    startTime = DorodEngine::Time_o::get_time();
}

// On first activation this runs before Start, which then sets the time again; on later activations
// only this one runs.
void CurveOffsetX_o::OnEnable()
{
    startTime = DorodEngine::Time_o::get_time();
}

void CurveOffsetX_o::Update()
{
    if (curve == nullptr || !DorodEngine::Object_o::op_Implicit(cachedTransform))
        return;
    // A period of 0 would hand the curve an infinite or undefined time.
    const float t = period == 0.0f ? 0.0f : (DorodEngine::Time_o::get_time() - startTime) / period;
    // Starts from the current local position, so y and z set elsewhere are kept.
    cachedTransform->set_localPosition(GameUtil_o::WithX(cachedTransform->localPosition(), curve->Evaluate(t)));
}
} // namespace SpaceShooter
